#pragma once
// The two online score boards of the contest window: their windows (status,
// answer text and the first board's results table) and the requests that
// report the score and upload the Cabrillo log. Requests never block; their
// answers land on the main thread, and a board going away aborts them.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "contestwindow/ScoreBoardReports.h"

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QTableWidget;

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

class C_LogModel;
class Contests;

// One board's window. Board 2 also shows the Cabrillo upload's labels.
class ScoreBoardWindow : public QWidget {
public:
    ScoreBoardWindow(int board, QWidget *parent = nullptr);
    int board() const { return m_board; }
    // Adds columns (60 wide, named by their index) until the table has `count`; never removes one.
    void addTableColumnsTo(int count);
    // The header row titles the columns; the rows replace the table's rows.
    // A row holding the own call stands out in green.
    void showResults(const QStringList &header, const QList<QStringList> &rows, const QString &myCall = QString());

    QTableWidget *tableScoreboard = nullptr;
    QLabel *labelSbStatus = nullptr, *labelSbResult = nullptr;
    QLabel *labelSbStatus_22 = nullptr, *labelSbResult_22 = nullptr;  // board 2: the Cabrillo upload

private:
    int m_board;
};

class ContestScoreBoards : public QObject {
public:
    // The windows are top-level windows of their own, made hidden.
    ContestScoreBoards(platform::UserDefaults &defaults, QObject *parent = nullptr);
    ~ContestScoreBoards() override;

    ScoreBoardWindow *window(int board) const { return board == 2 ? m_win2 : m_win1; }
    void showWindow(int board);

    // Every enabled upload; `log` keeps the time of the last accepted Cabrillo upload.
    void uploadSbNow(Contests &module, const ScoreBoardInput &in, const std::shared_ptr<C_LogModel> &log);
    void uploadContestOnline(int board, Contests &module, const ScoreBoardInput &in);
    void uploadCabrillo(Contests &module, const ScoreBoardInput &in, const std::shared_ptr<C_LogModel> &log);
    // Requests still waiting for their answer.
    int pendingRequests() const;
    void abortAll();
    // The second board's name in the network window's status lines.
    static QString secondBoardName() { return QStringLiteral("Score board 2"); }

private:
    struct Account {
        QString user, password;
    };
    Account account(int board) const;
    // Sends a request; `done` gets the transport error (empty when none), the status and the answer.
    void send(const QUrl &url, const QByteArray &method, const QByteArray &authorization, const QByteArray &type,
              const QByteArray &body, std::function<void(const QString &error, int status, const QByteArray &answer)> done);
    void answerOfBoard(int board, const QString &error, int status, const QByteArray &answer, const QString &myCall);
    void postStatusLine(const QString &text);

    platform::UserDefaults &m_defaults;
    QNetworkAccessManager *m_nam = nullptr;
    QPointer<ScoreBoardWindow> m_win1, m_win2;
    QList<QPointer<QNetworkReply>> m_replies;
};

} // namespace tvk::contest
