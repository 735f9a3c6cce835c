#pragma once
// The rules of the network status window without its widgets: the stations
// on the network (one row per station name and program), their links, the
// automatic-answer switches, the liveness check and the status log.
// Main thread only; the window shows what this holds.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

#include "network/NetStationClass.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::network {

class NetClock;

class NetStationTable : public QObject, public TcpClientDelegate {
    Q_OBJECT
public:
    enum class Kind { Wsjtx, Jtdx, Stemlab, Js8Call, Station };
    static Kind kindOf(const QString &dbName);
    // Whether a check-in or check-out record names this row.
    static bool sameRow(const NetStationClass &row, const NetStationClass &record);

    explicit NetStationTable(NetClock *clock = nullptr, QObject *parent = nullptr);
    ~NetStationTable() override;

    const QList<std::shared_ptr<NetStationClass>> &stations() const { return m_stations; }

    // ---- from the listeners (main thread)
    void stationCheckedIn(std::shared_ptr<NetStationClass> record);
    void stationCheckedOut(const NetStationClass &record);
    void radioInfoRcvd(const NetStationClass &record);
    void newQsoLogged(const QString &text, const QString &stationName);
    void qsoChanged(const QString &text, const QString &stationName);
    void qsoDeleted(const QString &text, const QString &stationName);
    // The automatic-answer switch of the program row of that address, id and port.
    bool autoAnswerForHost(const QString &host, const QString &key, quint16 port) const;
    void disableWsjt();
    void askForBlockedSN();

    // ---- liveness (every 15 s)
    void checkIfLiving();

    // ---- operator actions
    // A cell edit of a check-box column ("sync" or "wsjtAnswer"); false when refused.
    bool setCheckBox(int row, const QString &column, bool on);
    bool syncEditable(int row) const;
    bool wsjtAnswerEditable(int row) const;
    bool requestNewQsosEnabled(int row) const;
    void menuRequestNewQs(int row);
    QString toolTip(int row) const;
    // The operator's sort: a column (a record property) and its direction;
    // the rows follow it now and after every change.
    void setSortOrder(const QString &column, bool ascending);

    // ---- status log
    void addStatusMessage(const QString &text);
    void addDebugLine(const QString &text);
    void clearLog();
    const QString &logText() const { return m_log; }
    bool debugLines() const { return m_debug; }
    void setDebugLines(bool on);
    // The log is trimmed to its last kKeepChars characters once it grows beyond kMaxChars.
    static constexpr qsizetype kMaxChars = 100000;
    static constexpr qsizetype kKeepChars = 50000;

    // TcpClientDelegate
    void tcpConnected(NetStationClass *station) override;
    void tcpDisconnected(NetStationClass *station, const QString &error) override;
    void postStatusMessage(const QString &line) override { addStatusMessage(line); }
    void askToDeleteQsos(NetStationClass *station, const QString &sender, const QString &address, qsizetype count,
                         std::function<void(bool)> answer) override;
    // Shows a yes/no question (title, text) and calls back once with the
    // answer; empty: nothing can be asked and the deletions are refused.
    std::function<void(const QString &, const QString &, std::function<void(bool)>)> askOperator;

    // The newest QSO of the open logbook as "yyyy-MM-dd HH:mm:ss" (replaceable for tests).
    std::function<QString()> latestQsoDate;

signals:
    void rowsChanged();
    void logAppended(const QString &text);
    void logReset();
    // An alert to show on the window.
    void warning(const QString &message, const QString &information);

private:
    void line(const QString &tagAndText);
    void sortRows();
    NetStationClass *row(int index) const;
    static bool isWsjtOrJtdx(Kind k) { return k == Kind::Wsjtx || k == Kind::Jtdx; }
    static QString syncKey(const NetStationClass &s);
    // The address Sync was paired with, stored beside the Sync setting.
    static QString pairKey(const NetStationClass &s);
    static bool sameAddress(const QString &a, const QString &b);
    // Sync, stranger and waiting-for-a-tick of a station row, from its settings.
    static void readPairing(NetStationClass &s);
    static QString pairedAddress(const NetStationClass &s);
    void setSync(NetStationClass &row, bool on);
    // The rows of that station name read their pairing again; links follow.
    void followPairing(const QString &stationName);
    void sayWhenNotSynced(const QString &stationName);

    NetClock *m_clock;
    QList<std::shared_ptr<NetStationClass>> m_stations;
    QString m_log;
    bool m_debug = false;
    QString m_sortColumn = QStringLiteral("stationName");
    bool m_sortAscending = true;
};

} // namespace tvk::network
