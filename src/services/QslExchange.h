#pragma once
// The wire forms and the rules of the LoTW and eQSL exchange: query texts,
// the upload document and its multipart body, what a service page means,
// matching downloaded confirmations against the logbook and the status
// letters that follow. Pure functions over a store interface, so that they
// can be tested, fuzzed and measured without a network.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

#include "common/OneDxSpotClass.h"
#include "logbook/QsoClass.h"
#include "logbook/WriteTally.h"

class QObject;

namespace tvk::logbook {
class LogModel;
}

namespace tvk::services::qsl {

using QueryItems = QList<QPair<QString, QString>>;

// Body caps: a report or inbox file, and a card page or image.
inline constexpr qint64 kMaxAdifBytes = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxImageBytes = 8LL * 1024 * 1024;
inline constexpr int kShortTimeoutMs = 15000;
inline constexpr int kUploadTimeoutMs = 300000;

// Host settings (scheme and host, https; plain http only to this machine).
inline const QString kLotwHostKey = QStringLiteral("LotwHost");
inline const QString kLotwSiteKey = QStringLiteral("LotwSiteHost");
inline const QString kEqslHostKey = QStringLiteral("EqslWebHost");

// Names and values percent-encoded as query components; then "+" becomes
// "%2B" and "%20" becomes "+".
QByteArray encodeQuery(const QueryItems &items);
// base (scheme://host[:port]) + path + "?" + query; invalid when the base
// is not an allowed web address.
QUrl serviceUrl(const QString &base, const QString &path, const QueryItems &items);
// The URL as it may be shown or logged: every value of a key named like a
// password replaced by asterisks.
QString maskedUrl(const QUrl &url);

// "yyyy-MM-dd HH:mm:ss" read and written in UTC, whatever the process zone.
QDateTime utcFromSql(const QString &text);
QString sqlUtc(const QDateTime &date);

// ----- LoTW report -----
QueryItems lotwReportQuery(const QVariantMap &lotwPrefs, const QString &myCall);
// APP_LoTW_LASTQSL of the header, only when it has exactly 19 characters.
QString lotwLastQsl(const QString &report);
inline const QString kLotwReportHead = QStringLiteral("ARRL Logbook of the World Status Report");

// The facts of an entity the correction writes.
struct EntityFacts {
    QString dxcc;  // prefix code, "" when unknown
    QString cnt;
    qint64 cq = 0;
    qint64 itu = 0;
};

// What matching needs of the logbook.
class QslStore {
public:
    virtual ~QslStore() = default;
    virtual std::optional<logbook::QsoClass> matchLotw(const logbook::QsoClass &c) = 0;
    // rowid -1 when no QSO; otherwise the QSO's rowid and eqsl letter.
    virtual logbook::QsoClass matchEqsl(const logbook::QsoClass &c) = 0;
    virtual bool dxCfd(qint64 adif) = 0;
    virtual bool dxCfdLotw(qint64 adif) = 0;
    virtual bool bandCfd(const common::OneDxSpotClass &s) = 0;
    virtual bool bandCfdLotw(const common::OneDxSpotClass &s) = 0;
    virtual bool modeCfd(const common::OneDxSpotClass &s) = 0;
    virtual bool modeCfdLotw(const common::OneDxSpotClass &s) = 0;
    virtual bool bandModeCfd(const common::OneDxSpotClass &s) = 0;
    virtual bool bandModeCfdLotw(const common::OneDxSpotClass &s) = 0;
    virtual QString iotaStatus(const QString &iota) = 0;
    virtual QString locatorStatus(const QString &locator, const QString &band) = 0;
    virtual QString vuccField() = 0;  // "user_n" or null
    virtual EntityFacts entity(qint64 adif) = 0;
    virtual void updateField(const QString &column, const logbook::QsoClass &q, const QString &value) = 0;
    virtual void updateLotwInfo(const common::OneDxSpotClass &s, bool is60m, bool isSat) = 0;
    virtual void updateDxInfoFromExtern(const logbook::QsoClass &q) = 0;
    // Field writes may be held until here (one transaction for a whole report).
    virtual void flush() {}
    // The QSL marks ("lotwqsl", "eqsl") written so far: how many were to be
    // stored and how many were (after flush), and why the others were not.
    virtual logbook::WriteTally marks() const { return {}; }
};

// The store over an open logbook and the country database.
std::unique_ptr<QslStore> makeLogStore(logbook::LogModel &log);

// A report of many thousand confirmations takes minutes to match, so the
// matching runs on the logbook's read queue, through a logbook object of its
// own (the same file, or the synced logbook) and a store over it. work stores
// what it matched and answers what the window shows; that part runs on the
// main thread while receiver still exists. What work stored stays stored
// when the window is closed meanwhile.
using MatchWork = std::function<std::function<void()>(logbook::LogModel &, QslStore &)>;
void matchOffMainThread(const logbook::LogModel &log, QObject *receiver, MatchWork work);

// Row markers of the LoTW list.
inline constexpr double kMarkNotInLog = 2.0;
inline constexpr double kMarkCorrected = 1.0;

struct EntityMismatch {
    QString inLog;
    QString onQsl;
    QString call;         // the logbook QSO's
    QString sqlDateTime;
};

struct LotwOutcome {
    bool isReport = false;   // false: an error page, nothing done
    qint64 announced = 0;    // APP_LoTW_NUMREC
    logbook::QsoList rows;   // confirmations; qrg = marker, note = tags
    logbook::QsoList matched;
    int notInLog = 0;
    int corrected = 0;
    QList<EntityMismatch> mismatches;
    QString lastQsl;         // 19 characters or empty
    logbook::WriteTally marks;  // the confirmations stored in the logbook
    QString status;
    bool statusIsError = false;
};

LotwOutcome processLotwReport(const QString &text, bool details, QslStore &store);
// "only n of m QSOs could be marked ...: why" for marks that were not all stored.
QString marksNotStored(const logbook::WriteTally &marks);

// Tags DXCC to Slot from the store's answers (before the confirmation is stored).
QString lotwCreditTags(QslStore &store, const common::OneDxSpotClass &s);

// ----- eQSL inbox -----
QueryItems eqslInboxQuery(const QVariantMap &eqslPrefs);

struct InboxPage {
    enum Kind { File, NoEntries, Error, Unknown } kind = Unknown;
    QString value;  // the file path (File) or the error sentence (Error)
};
InboxPage readInboxPage(const QString &page);
// The second step's address: the endpoint's "/qslcard/" + the file path, on
// the same host over https (or the loopback test host); invalid otherwise.
QUrl inboxFileUrl(const QString &base, const QString &filePath);

struct EqslOutcome {
    logbook::QsoList cards;   // listener reports removed; rowid -1 = not in log
    logbook::QsoList swl;
    int notInLog = 0;
    bool empty = true;        // no record at all: the last-download date stays
    logbook::WriteTally marks;  // the confirmations stored in the logbook
    QString status;
    bool statusIsError = false;
};
// The new letter for a QSO that a card confirms.
QString eqslLetterOnCard(const QString &current);
EqslOutcome processEqslFile(const QString &text, QslStore &store);

// ----- eQSL upload -----
// The letter after an accepted upload.
QString eqslLetterAfterUpload(const QString &current);
// The QSL letter (paper, LoTW or eQSL member) of each QSO as the logbook holds
// it now, found by row or UUID: a mark an upload or print builds on may have
// changed since its QSOs were read (a card booked meanwhile in another window
// or from another station).
void takeStoredLetters(logbook::LogModel &log, logbook::QsoList &qsos, QString logbook::QsoClass::*letter);
// Null when a header field holds a CR or LF (it would break the document).
QString eqslUploadDocument(const QVariantMap &eqslPrefs, const logbook::QsoList &qsos,
                           const QList<qint64> &userFieldTargets);
inline constexpr char kEqslBoundary[] = "---------------------------14737809831466499882746641449";
QByteArray eqslMultipartBody(const QString &document);

// ----- eQSL cards -----
QueryItems eqslCardQuery(const QVariantMap &eqslPrefs, const logbook::QsoClass &qso);
// The first <img src> of a card page resolved against the page's address;
// invalid when there is none or it is not on the same host over https (or
// the loopback test host).
QUrl cardImageUrl(const QByteArray &page, const QUrl &pageUrl);
// "CALL_band_mode_yyyy-MM-dd_HHmmss" with every part cut to letters,
// digits, "-" and "_" ("/" becomes "-").
QString cardFileStem(const logbook::QsoClass &qso);

} // namespace tvk::services::qsl
