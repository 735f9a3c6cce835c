#pragma once
// What the contest window sends to the two online score boards: the score
// documents ("dynamicresults"), the gzipped Cabrillo log of the second board,
// the Basic authorisation, which endpoints may carry it, the reading of the
// first board's answer and the 30-minute spacing of Cabrillo uploads. No
// widgets and no network here.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

#include "contest/store/C_QsoClass.h"

namespace tvk::contest {

class Contests;

// Settings of the boards; the endpoints are ours to choose, the paths are fixed.
inline const QString kScoreBoardEndpointKey = QStringLiteral("SB_Endpoint");
inline const QString kScoreBoardEndpointKey2 = QStringLiteral("SB_Endpoint_2");
inline const QString kScoreBoardDefaultEndpoint = QStringLiteral("https://contestonlinescore.com");
// The contest-log setting of the last Cabrillo upload the second board accepted.
inline const QString kLastCabrilloUploadKey = QStringLiteral("LastCabrilloUpload_2");
inline constexpr qint64 kCabrilloUploadSpacingSeconds = 1800;
inline constexpr int kScoreBoardUploadIntervalMs = 300 * 1000;
// Answers larger than this are cut off: a board has no reason to send more.
inline constexpr qint64 kScoreBoardAnswerLimit = 1024 * 1024;

struct ScoreBoardInput {
    C_QsoList qsos;          // the window's QSOs of the open log
    QString modeTitle;       // the mode pop-up's title (asked when the log is empty)
    QString contestName;     // the log's contest ("Dx-Pedition" counts QSOs)
    QString myCall;
    QString myLocator;
    QString version;         // the application's short version
    QDateTime now;
    // A setting's stored text; nothing when it was never stored.
    std::function<std::optional<QString>(const QString &key)> setting;
};

// Score document 1 or 2 as UTF-8 XML; nothing when the module offers no board name.
std::optional<QByteArray> scoreBoardDocument1(Contests &module, const ScoreBoardInput &in);
std::optional<QByteArray> scoreBoardDocument2(Contests &module, const ScoreBoardInput &in);
// The Cabrillo 3.0 text for the second board; nothing without a board name.
std::optional<QString> scoreBoardCabrillo(Contests &module, const ScoreBoardInput &in);
// gzip (RFC 1952) of the bytes.
QByteArray gzipBytes(const QByteArray &data);

// The board's own score: points times the multipliers, 0 multipliers counting as 1.
qint64 scoreBoardPoints(const C_QsoList &qsos, const QString &contestName);
qint64 scoreBoardScore(Contests &module, const C_QsoList &qsos, const QString &contestName);

// "Basic <base64 of user:password>".
QByteArray scoreBoardAuthorization(const QString &user, const QString &password);
// Why an endpoint may not carry the account (credentials go over https only;
// plain http to this machine is allowed); nothing when it may.
std::optional<QString> scoreBoardEndpointRefusal(const QUrl &url);
// The endpoint with the path replaced (board 1: "/post/", board 2: "/").
QUrl scoreBoardUrl(const QString &endpoint, const QString &path);

// The first board's answer: the JSON object cut from the first "{" through
// the last "}" (the whole answer when there is no such pair).
QByteArray cutJsonObject(const QByteArray &answer);
struct ScoreBoardAnswer {
    bool isObject = false;  // false: not JSON (labels keep the raw text)
    QString parseError;
    std::optional<qint64> status;
    std::optional<QString> statusMessage;
    // "data": the header row and the result rows; nothing when absent or its first row is empty.
    std::optional<QStringList> header;
    QList<QStringList> rows;
};
ScoreBoardAnswer readScoreBoardAnswer(const QByteArray &answer);
// The answer as text for a label: UTF-8, control characters dropped, bounded.
QString scoreBoardAnswerText(const QByteArray &answer);

// Whether the Cabrillo log goes out now, given the stored time of the last
// accepted upload ("yyyy-MM-dd HH:mm:ss", UTC).
bool cabrilloUploadDue(const QString &lastUpload, const QDateTime &now);
QString scoreBoardSqlTime(const QDateTime &when);

} // namespace tvk::contest
