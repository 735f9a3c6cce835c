/*
 * Builds the requests to LoTW and eQSL, reads their answers and enters the confirmations in the
 * logbook. The process functions parse a download, match its records through a QslStore, request
 * the changes and return an outcome with rows, counts and a status text. LogQslStore holds changes
 * back and writes them in one transaction on flush, so its tally is complete only after that.
 * ReportRun wraps a store during a LoTW report and answers as if the held confirmations were
 * already stored. matchOffMainThread runs such work on the read queue and passes the display step
 * to the main thread.
 */
#include "services/QslExchange.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QUrlQuery>

#include <algorithm>
#include <memory>
#include <utility>

#include "adif/Adif.h"
#include "common/MyCommonFucs.h"
#include "logbook/LogModel.h"
#include "logbook/PercentCoding.h"
#include "logbook/SqliteDb.h"
#include "platform/Queues.h"
#include "platform/WebAddress.h"
#include "reference/DXCCModel.h"

namespace tvk::services::qsl {

using common::MyCommonFucs;
using logbook::QsoClass;
using logbook::QsoList;

namespace {

// Gives exactly 19 characters, the length the LoTW date checks below ask for.
const QString kSqlFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

bool isOn(const QVariant &v)
{
    // QVariant's own conversion takes nearly any non-empty text as true, even "no"; here a text
    // counts as on only when it is "1", "yes" or "true".
    if (v.typeId() == QMetaType::QString)
        return v.toString() == QLatin1String("1") || v.toString().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
               || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return v.toBool();
}

// A missing key gives a null string, which the queries send as an empty value.
QString text(const QVariantMap &m, const char *key) { return m.value(QLatin1String(key)).toString(); }

// The tag for an IOTA or grid status letter: none when LoTW has it already.
QString statusTag(const QString &letter, const char *plain)
{
    if (letter == QLatin1String("X") || letter == QLatin1String("L"))
        return QString();
    // "P" gives "IOTA-L, " and any letter left over gives "IOTA, ". The closing comma and blank
    // let tags be strung together; processLotwReport cuts the last pair off.
    return QLatin1String(plain) + (letter == QLatin1String("P") ? QStringLiteral("-L, ") : QStringLiteral(", "));
}

// The detail fields a confirmation may bring, by column name.
const QString &takeOverField(const QsoClass &q, const QString &column)
{
    if (column == QLatin1String("cq")) return q.cq;
    if (column == QLatin1String("itu")) return q.itu;
    if (column == QLatin1String("cnt")) return q.cnt;
    if (column == QLatin1String("iota")) return q.iota;
    if (column == QLatin1String("state")) return q.state;
    if (column == QLatin1String("county")) return q.county;
    // Any name not listed above ends here as the locator, so a new column in kTakeOver needs its
    // own branch or it would be compared with the wrong field. The reference points into q and
    // lives no longer than q.
    return q.locator;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // port() is -1 when the address names none, so a host with an explicit :443 does not equal the
    // same host without it.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port() == b.port();
}

// A second address fetched on behalf of a first: same host, and https
// unless both are the loopback test host.
QUrl checkedFollowUp(const QUrl &origin, const QUrl &target)
{
    // An empty QUrl is the refusal; inboxFileUrl and cardImageUrl pass it on unchanged.
    if (!target.isValid() || !sameOrigin(origin, target) || !platform::isAllowedWebAddress(target))
        return QUrl();
    return target;
}

} // namespace

QByteArray encodeQuery(const QueryItems &items)
{
    QByteArray out;
    for (const auto &[name, value] : items) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    // A "%20" in the result can stem only from a blank, since a percent sign in a value has itself
    // become "%25" and a plus "%2B". So "a b+c" gives "a+b%2Bc", and the two stay distinct.
    return out.replace("%20", "+");
}

QUrl serviceUrl(const QString &base, const QString &path, const QueryItems &items)
{
    QString b = base.trimmed();
    // The paths passed in begin with their own slash; without this a base ending in "/" would give
    // a double one.
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    QUrl url(b);
    // Tested before the query is attached, so a refused base never yields an address carrying
    // login data.
    if (b.isEmpty() || !url.isValid() || !platform::isAllowedWebAddress(url))
        return QUrl();
    // Appended to the path the base already has: a base ending in "/x" with the path "/qslcard/"
    // gives "/x/qslcard/".
    url.setPath(url.path() + path);
    if (!items.isEmpty())
        url.setQuery(QString::fromLatin1(encodeQuery(items)), QUrl::StrictMode);
    return url;
}

QString maskedUrl(const QUrl &url)
{
    QUrl shown = url;
    // Split in the encoded form, where an ampersand or equals sign inside a value is still "%26"
    // or "%3D" and cannot cut it in two.
    const QString query = url.query(QUrl::FullyEncoded);
    if (!query.isEmpty()) {
        QStringList parts = query.split(QLatin1Char('&'));
        for (QString &p : parts) {
            const qsizetype eq = p.indexOf(QLatin1Char('='));
            // The name alone decides, in any case and at any position in it, so LoTW's "password"
            // and eQSL's "Password" are both covered. "Password=abc" becomes "Password=****"; the
            // user name stays readable.
            if (eq > 0 && p.left(eq).contains(QLatin1String("password"), Qt::CaseInsensitive))
                p = p.left(eq + 1) + QStringLiteral("****");
        }
        shown.setQuery(parts.join(QLatin1Char('&')), QUrl::StrictMode);
    }
    // Covers a password in the user part of the address, which the query loop does not reach.
    shown.setPassword(QString());
    return shown.toString(QUrl::FullyEncoded);
}

QDateTime utcFromSql(const QString &text)
{
    QDateTime d = QDateTime::fromString(text, kSqlFormat);
    if (!d.isValid())
        return QDateTime();
    // fromString yields local time. Setting the zone keeps the clock reading and declares it UTC,
    // whereas toUTC() would shift it by the local offset.
    d.setTimeZone(QTimeZone::utc());
    return d;
}

// The counterpart of utcFromSql: a time in any zone is converted first, so the text is always in
// UTC.
QString sqlUtc(const QDateTime &date) { return date.toUTC().toString(kSqlFormat); }

// ----- LoTW -----

QueryItems lotwReportQuery(const QVariantMap &p, const QString &myCall)
{
    QueryItems q{{QStringLiteral("login"), text(p, "lotwuser")},
                 {QStringLiteral("password"), text(p, "lotwpassword")},
                 {QStringLiteral("qso_query"), QStringLiteral("1")},
                 {QStringLiteral("qso_qsl"), QStringLiteral("yes")}};
    const QString last = text(p, "lotwlastqsl");
    // A stored value of another length or without a valid date adds no start time; the request
    // then goes out without that limit.
    if (last.size() == 19) {
        const QDateTime since = utcFromSql(last);
        // One second later than the last known QSL, so the request starts behind it: 23:59:59
        // becomes 00:00:00 of the next day.
        if (since.isValid())
            q.append({QStringLiteral("qso_qslsince"), sqlUtc(since.addSecs(1))});
    }
    if (isOn(p.value(QStringLiteral("lotwqsodetails"))))
        q.append({QStringLiteral("qso_qsldetail"), QStringLiteral("yes")});
    if (isOn(p.value(QStringLiteral("lotwowncallonly"))) && !myCall.isEmpty())
        q.append({QStringLiteral("qso_owncall"), myCall});
    return q;
}

QString lotwLastQsl(const QString &report)
{
    const QString last = adif::Adif::getLastQslFromLotw(report);
    // Lets through just what lotwReportQuery can use as its start; anything else becomes an empty
    // string.
    return last.size() == 19 && utcFromSql(last).isValid() ? last : QString();
}

QString lotwCreditTags(QslStore &store, const common::OneDxSpotClass &s)
{
    // For an entity without any confirmation this single tag stands for all that follows from it;
    // band, mode and slot are not listed as well.
    if (!store.dxCfd(s.adif))
        return QStringLiteral("DXCC, ");
    QString tags;
    // The plain queries count a confirmation from any source, those ending in Lotw count LoTW
    // alone. All of them must be asked before the QSL at hand is registered as confirmed, or it
    // would find itself.
    const bool dl = store.dxCfdLotw(s.adif);
    const bool m = store.modeCfd(s);
    const bool ml = store.modeCfdLotw(s);
    const bool b = store.bandCfd(s);
    const bool bl = store.bandCfdLotw(s);
    if (!dl)
        tags += QStringLiteral("DXCC-L, ");
    if (!m)
        tags += QStringLiteral("Mode, ");
    else if (dl && !ml)
        tags += QStringLiteral("Mode-L, ");
    // Turned off once "Slot" has been given, so the same band and mode combination does not get
    // "Slot-L" on top.
    bool slotL = true;
    if (!b) {
        tags += QStringLiteral("Band, ");
    } else {
        if (dl && !bl)
            tags += QStringLiteral("Band-L, ");
        if (m && !store.bandModeCfd(s)) {
            tags += QStringLiteral("Slot, ");
            slotL = false;
        }
    }
    // Reached only when entity, band and mode are each confirmed through LoTW, but not yet
    // together in one QSO.
    if (slotL && dl && bl && ml && !store.bandModeCfdLotw(s))
        tags += QStringLiteral("Slot-L, ");
    return tags;
}

namespace {

// The store as it answers while a report is processed: its writes are held
// until the end, so the confirmations of this report count as confirmed
// already (a second QSL of a new entity brings no second "DXCC").
class ReportRun : public QslStore {
public:
    // Keeps a reference only: the wrapped store has to outlive this object.
    explicit ReportRun(QslStore &s) : m_s(s) {}
    void confirmed(const common::OneDxSpotClass &s, const QString &iota, const QStringList &grids)
    {
        const QString a = QString::number(s.adif);
        // Entity 291 with xBand 9 and xMode 2 leaves the keys "291", "291/b9", "291/m2" and
        // "291/b9/m2". The has functions below build the same texts, so a change of form must be
        // made in both places. One set serves the plain and the Lotw queries, since a LoTW
        // confirmation counts for both.
        m_keys << a << a + QStringLiteral("/b%1").arg(s.xBand) << a + QStringLiteral("/m%1").arg(s.xMode)
               << a + QStringLiteral("/b%1/m%2").arg(s.xBand).arg(s.xMode);
        if (!iota.isEmpty())
            m_keys << QStringLiteral("iota:") + iota;
        // Cut to four letters and tied to the band: JO30ab on 2m gives "grid:JO30:2m".
        // locatorStatus cuts its argument in the same way.
        for (const QString &g : grids)
            m_keys << QStringLiteral("grid:%1:%2").arg(g.left(4).toUpper(), s.band);
    }
    std::optional<QsoClass> matchLotw(const QsoClass &c) override { return m_s.matchLotw(c); }
    QsoClass matchEqsl(const QsoClass &c) override { return m_s.matchEqsl(c); }
    bool dxCfd(qint64 a) override { return has(a) || m_s.dxCfd(a); }
    bool dxCfdLotw(qint64 a) override { return has(a) || m_s.dxCfdLotw(a); }
    bool bandCfd(const common::OneDxSpotClass &s) override { return hasBand(s) || m_s.bandCfd(s); }
    bool bandCfdLotw(const common::OneDxSpotClass &s) override { return hasBand(s) || m_s.bandCfdLotw(s); }
    bool modeCfd(const common::OneDxSpotClass &s) override { return hasMode(s) || m_s.modeCfd(s); }
    bool modeCfdLotw(const common::OneDxSpotClass &s) override { return hasMode(s) || m_s.modeCfdLotw(s); }
    bool bandModeCfd(const common::OneDxSpotClass &s) override { return hasSlot(s) || m_s.bandModeCfd(s); }
    bool bandModeCfdLotw(const common::OneDxSpotClass &s) override { return hasSlot(s) || m_s.bandModeCfdLotw(s); }
    QString iotaStatus(const QString &i) override
    {
        // "L" makes statusTag return nothing, so a second QSL for the same island group within one
        // report gets no tag.
        return m_keys.contains(QStringLiteral("iota:") + i) ? QStringLiteral("L") : m_s.iotaStatus(i);
    }
    QString locatorStatus(const QString &l, const QString &b) override
    {
        return m_keys.contains(QStringLiteral("grid:%1:%2").arg(l.left(4).toUpper(), b)) ? QStringLiteral("L")
                                                                                        : m_s.locatorStatus(l, b);
    }
    QString vuccField() override { return m_s.vuccField(); }
    EntityFacts entity(qint64 adif) override { return m_s.entity(adif); }
    void updateField(const QString &column, const QsoClass &q, const QString &value) override
    {
        m_s.updateField(column, q, value);
    }
    void updateLotwInfo(const common::OneDxSpotClass &s, bool is60m, bool isSat) override
    {
        m_s.updateLotwInfo(s, is60m, isSat);
    }
    // The entity's strings are rebuilt from the logbook: the corrections go first.
    void updateDxInfoFromExtern(const QsoClass &q) override
    {
        m_s.flush();
        m_s.updateDxInfoFromExtern(q);
    }
    void flush() override { m_s.flush(); }
    logbook::WriteTally marks() const override { return m_s.marks(); }

private:
    bool has(qint64 a) const { return m_keys.contains(QString::number(a)); }
    bool hasBand(const common::OneDxSpotClass &s) const
    {
        return m_keys.contains(QStringLiteral("%1/b%2").arg(s.adif).arg(s.xBand));
    }
    bool hasMode(const common::OneDxSpotClass &s) const
    {
        return m_keys.contains(QStringLiteral("%1/m%2").arg(s.adif).arg(s.xMode));
    }
    bool hasSlot(const common::OneDxSpotClass &s) const
    {
        return m_keys.contains(QStringLiteral("%1/b%2/m%3").arg(s.adif).arg(s.xBand).arg(s.xMode));
    }
    QslStore &m_s;
    QSet<QString> m_keys;
};

} // namespace

QString marksNotStored(const logbook::WriteTally &marks)
{
    const QString text = QObject::tr("only %1 of %2 QSOs could be marked as confirmed in the logbook")
                             .arg(marks.stored)
                             .arg(marks.tried);
    // The reason is appended only when the tally has one; otherwise the counts stand alone.
    return marks.failure.isEmpty() ? text : text + QStringLiteral(": ") + marks.failure;
}

// Works through the report row by row: match, collect the credit tags, mark the QSO, then either
// refresh the LoTW information or correct the entity, and finally register the confirmation. The
// returned rows double as display data: qrg carries the sort mark instead of a frequency, and note
// carries the tags.
LotwOutcome processLotwReport(const QString &text, bool details, QslStore &logStore)
{
    ReportRun store(logStore);
    LotwOutcome out;
    // Anything that does not begin with the report head, such as an error page, ends here with
    // isReport still false and nothing written.
    if (!text.startsWith(kLotwReportHead)) {
        out.status = QObject::tr("Error while downloading data");
        return out;
    }
    out.isReport = true;
    out.announced = adif::Adif::getNumberOfLotwRecords(text);
    out.lastQsl = lotwLastQsl(text);
    out.rows = adif::Adif::makeQsosFromLotwFile(text);
    // Null when the logbook has no field for the grid list; the list then goes into the note.
    const QString vucc = store.vuccField();
    static const char *const kTakeOver[] = {"cq", "itu", "cnt", "iota", "state", "county", "locator"};

    for (QsoClass &c : out.rows) {
        // Zero means nothing special to show; the marks set below lift a row in the final sort.
        c.qrg = 0.0;
        std::optional<QsoClass> found = store.matchLotw(c);
        if (!found) {
            ++out.notInLog;
            c.qrg = kMarkNotInLog;
            c.note.clear();
            continue;
        }
        QsoClass q = *found;
        // Changed in the copy, so the matched list already shows the letter that the store has yet
        // to write. The other fields of q keep the logbook's former values, which the comparisons
        // below rely on.
        q.lotwqsl = QStringLiteral("X");
        out.matched.append(q);
        common::OneDxSpotClass s;
        // The entity LoTW reports goes first; the logbook's own is used when the report names
        // none.
        s.adif = c.adif >= 1 ? c.adif : q.adif;
        s.band = c.band;
        s.mode = c.mode;
        QString tags;
        if (s.adif >= 1) {
            s.xMode = MyCommonFucs::mode2xMode(c.mode);
            s.xBand = MyCommonFucs::band2xBand(c.band);
            // Asked before store.confirmed() at the end of the row, otherwise the QSO would count
            // as its own predecessor and earn no tag.
            tags += lotwCreditTags(store, s);
        }
        store.updateField(QStringLiteral("lotwqsl"), q, QStringLiteral("X"));
        s.dxcc = store.entity(s.adif).dxcc;
        const bool is60m = q.band == QLatin1String("60m");
        const bool isSat = q.satName.size() > 1;
        // A report without an entity number corrects nothing.
        if (!details || c.adif < 1 || c.adif == q.adif) {
            store.updateLotwInfo(s, is60m, isSat);
        } else {
            ++out.corrected;
            c.qrg = kMarkCorrected;
            const EntityFacts l = store.entity(c.adif);
            // q still has its old number, because the corrections below go to the store and not
            // into this copy.
            const QString former = store.entity(q.adif).dxcc;
            store.updateField(QStringLiteral("cq"), q, QString::number(l.cq));
            store.updateField(QStringLiteral("itu"), q, QString::number(l.itu));
            store.updateField(QStringLiteral("cnt"), q, l.cnt);
            store.updateField(QStringLiteral("dxccadif"), q, QString::number(c.adif));
            store.updateField(QStringLiteral("dxcc"), q, l.dxcc);
            // Both entities are affected: q still carries the former number, c the reported one.
            // ReportRun flushes before each of these calls, so the corrected record is written
            // first.
            store.updateDxInfoFromExtern(q);
            store.updateDxInfoFromExtern(c);
            out.mismatches.append({former, l.dxcc, q.callsign, q.sqlDateTime});
        }
        if (details) {
            if (c.iota.size() == 6)
                tags += statusTag(store.iotaStatus(c.iota), "IOTA");
            if (c.locator.size() >= 4 && s.xBand >= 9)
                tags += statusTag(store.locatorStatus(c.locator, c.band), "Grid");
            if (c.note.size() >= 9 && s.xBand >= 9) {
                // The note of a report row lists grids separated by commas, and "JN48,JN49" with
                // nine characters is the shortest pair. The copy is needed because remove()
                // changes its string in place and c.note is read again further down.
                const QStringList grids = QString(c.note).remove(QLatin1Char(' ')).split(QLatin1Char(','));
                for (const QString &g : grids)
                    if (g.size() >= 4)
                        tags += statusTag(store.locatorStatus(g, c.band), "Grid");
            }
            for (const char *name : kTakeOver) {
                const QString column = QLatin1String(name);
                const QString mine = takeOverField(c, column);
                // An empty value in the report never erases one in the logbook. After a
                // correction, cq, itu and cnt may be written a second time here; being later, the
                // value from the report replaces the one taken from the entity.
                if (!mine.isEmpty() && mine != takeOverField(q, column))
                    store.updateField(column, q, mine);
            }
            if (c.note.size() >= 9) {
                // A field of its own is replaced by the new list, while the note keeps its text
                // and has the list added at the end.
                if (!vucc.isNull())
                    store.updateField(vucc, q, c.note);
                else
                    store.updateField(QStringLiteral("note"), q,
                                      q.note.isEmpty() ? QStringLiteral("VUCC_Grids: %1").arg(c.note)
                                                       : q.note + QStringLiteral(" VUCC_Grids: %1").arg(c.note));
            }
        }
        if (s.adif >= 1)
            store.confirmed(s, details && c.iota.size() == 6 ? c.iota : QString(),
                            details && s.xBand >= 9
                                ? QString(c.locator + QLatin1Char(',') + c.note).remove(QLatin1Char(' ')).split(QLatin1Char(','))
                                : QStringList());
        c.rowid = q.rowid;
        // Cuts the trailing comma and blank: "DXCC, Mode, " becomes "DXCC, Mode".
        c.note = tags.size() >= 3 ? tags.left(tags.size() - 2) : QString();
    }
    // The tally is filled while writing, so marks() would be short if it were read before this.
    store.flush();
    out.marks = store.marks();
    if (out.notInLog > 0 || out.corrected > 0)
        std::stable_sort(out.rows.begin(), out.rows.end(),
                         [](const QsoClass &a, const QsoClass &b) { return a.qrg > b.qrg; });
    // The count shown is the number the report itself states, not the number of rows parsed from
    // it.
    out.status = out.announced != 0
                     ? QObject::tr("%1 QSL(s) rcvd, %2 QSO(s) not in log, %3 QSO(s) corrected")
                           .arg(out.announced)
                           .arg(out.notInLog)
                           .arg(out.corrected)
                     : QObject::tr("No new QSLs!  :-(");
    if (!out.marks.complete()) {
        out.status += QStringLiteral(" - ") + marksNotStored(out.marks);
        out.statusIsError = true;
    }
    return out;
}

// ----- eQSL inbox -----

QueryItems eqslInboxQuery(const QVariantMap &p)
{
    QueryItems q{{QStringLiteral("UserName"), text(p, "eqsluser")}, {QStringLiteral("Password"), text(p, "eqslpassword")}};
    const QString qth = text(p, "eqslqth");
    if (!qth.isEmpty())
        q.append({QStringLiteral("QTHNickname"), qth});
    const QString last = text(p, "eqsllastqsl");
    if (last.size() >= 16) {
        // Takes the digits of "yyyy-MM-dd HH:mm" by position and joins them to yyyyMMddHHmm.
        // Seconds are left out, so the request starts at the beginning of that minute.
        const QString since = last.mid(0, 4) + last.mid(5, 2) + last.mid(8, 2) + last.mid(11, 2) + last.mid(14, 2);
        static const QRegularExpression twelveDigits(QStringLiteral("^[0-9]{12}$"));
        // The separators are skipped unseen, so this test catches a text of another layout; the
        // request then goes out without a start time.
        if (twelveDigits.match(since).hasMatch())
            q.append({QStringLiteral("RcvdSince"), since});
    }
    return q;
}

InboxPage readInboxPage(const QString &page)
{
    const QString built = QStringLiteral("Your ADIF log file has been built");
    // Tested first: a page announcing a file counts as such even if the word "Error" occurs
    // elsewhere in it.
    const qsizetype at = page.indexOf(built);
    if (at >= 0) {
        // The path is the first quoted text after the sentence: in <a href="x.adi"> the piece at
        // index 0 ends with the equals sign and the piece at index 1 is x.adi.
        const QStringList pieces = page.mid(at + built.size()).split(QLatin1Char('"'));
        if (pieces.size() >= 2 && !pieces.at(1).trimmed().isEmpty())
            return {InboxPage::File, pieces.at(1).trimmed()};
        return {InboxPage::Unknown, QString()};
    }
    if (page.contains(QLatin1String("You have no log entries")))
        return {InboxPage::NoEntries, QString()};
    const qsizetype e = page.indexOf(QLatin1String("Error"));
    if (e >= 0) {
        const qsizetype lt = page.indexOf(QLatin1Char('<'), e);
        // The message runs to the next tag and is capped at 200 characters, also when no tag
        // follows.
        return {InboxPage::Error, page.mid(e, lt < 0 ? 200 : qMin<qsizetype>(lt - e, 200)).simplified()};
    }
    return {InboxPage::Unknown, QString()};
}

QUrl inboxFileUrl(const QString &base, const QString &filePath)
{
    // The closing slash matters: resolved() replaces whatever follows the last one, so without it
    // the folder name would be lost.
    const QUrl folder = serviceUrl(base, QStringLiteral("/qslcard/"), {});
    if (!folder.isValid() || filePath.contains(QLatin1Char('\r')) || filePath.contains(QLatin1Char('\n')))
        return QUrl();
    // The path may be relative, such as "../x.adi", or a full address; the latter passes only when
    // it points to the same origin as the folder.
    return checkedFollowUp(folder, folder.resolved(QUrl(filePath)));
}

QString eqslLetterOnCard(const QString &current)
{
    // The mirror of eqslLetterAfterUpload. Sent first and received later goes from "S" to "X";
    // received first and sent later goes from "R" to "X".
    return current == QLatin1String("S") || current == QLatin1String("X") ? QStringLiteral("X") : QStringLiteral("R");
}

EqslOutcome processEqslFile(const QString &text, QslStore &store)
{
    EqslOutcome out;
    QString body = text;
    const qsizetype eoh = body.indexOf(QLatin1String("<EOH>"), 0, Qt::CaseInsensitive);
    // Skips the five characters of the tag too. A text without a header is parsed from its
    // beginning.
    if (eoh >= 0)
        body = body.mid(eoh + 5);
    QsoList all = adif::Adif::makeQsosFromEqslFile(body);
    if (all.isEmpty()) {
        out.status = QObject::tr("No new QSLs!  :-(");
        return out;
    }
    out.empty = false;
    for (QsoClass &c : all) {
        // These rows go to a list of their own: they are neither matched nor marked and do not
        // enter the counts.
        if (c.checked) {
            out.swl.append(c);
            continue;
        }
        const QsoClass found = store.matchEqsl(c);
        // A match may be known by its row number or by its uuid; it takes the absence of both to
        // call the QSO unknown.
        if (found.rowid < 1 && found.uuid.isNull()) {
            ++out.notInLog;
            // Serves as the mark for "not in log" and puts the row in front of positive row
            // numbers in the sort below.
            c.rowid = -1;
        } else {
            store.updateField(QStringLiteral("eqsl"), found, eqslLetterOnCard(found.eqsl));
            c.rowid = found.rowid;
            c.uuid = found.uuid;
        }
        out.cards.append(c);
    }
    // Writes the held letters now, because the tally read next counts only what has been tried.
    store.flush();
    out.marks = store.marks();
    if (out.notInLog >= 1)
        std::stable_sort(out.cards.begin(), out.cards.end(),
                         [](const QsoClass &a, const QsoClass &b) { return a.rowid < b.rowid; });
    out.status = QObject::tr("%1 QSL(s) rcvd, %2 QSO(s) not in log").arg(out.cards.size()).arg(out.notInLog);
    if (!out.marks.complete()) {
        out.status += QStringLiteral(" - ") + marksNotStored(out.marks);
        out.statusIsError = true;
    }
    return out;
}

// ----- eQSL upload -----

void takeStoredLetters(logbook::LogModel &log, logbook::QsoList &qsos, QString logbook::QsoClass::*letter)
{
    // The logbook is read once per callsign, however many QSOs of that call are in the list.
    QHash<QString, logbook::QsoList> byCall;
    for (logbook::QsoClass &q : qsos) {
        auto it = byCall.find(q.callsign);
        if (it == byCall.end())
            it = byCall.insert(q.callsign, log.getAllQSOsWith(q.callsign));
        // The uuid identifies a QSO when it has one, the row number otherwise. A QSO without a
        // counterpart in the logbook keeps the letter it came with.
        for (const logbook::QsoClass &s : std::as_const(*it))
            if (q.uuid.isNull() ? s.rowid == q.rowid : s.uuid == q.uuid) {
                q.*letter = s.*letter;
                break;
            }
    }
}

QString eqslLetterAfterUpload(const QString &current)
{
    // Only these two letters say that a card has come in; the upload adds the sent half to it. All
    // others become "S".
    return current == QLatin1String("R") || current == QLatin1String("X") ? QStringLiteral("X") : QStringLiteral("S");
}

QString eqslUploadDocument(const QVariantMap &p, const QsoList &qsos, const QList<qint64> &targets)
{
    const QString user = text(p, "eqsluser");
    const QString password = text(p, "eqslpassword");
    const QString nickname = text(p, "eqslqth");
    // A line break in these values would split the header lines they are placed in. The null
    // result tells the caller that there is no document to send.
    for (const QString &v : {user, password, nickname})
        if (v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n')))
            return QString();
    const QString crlf = QStringLiteral("\r\n");
    // The 8 is the length of the program name and has to change with it.
    QString doc = QStringLiteral("<programid:8>Tavrikon") + crlf;
    doc += QStringLiteral("<EQSL_USER:");
    // The tag is left open after the colon; appendAdifPart has to complete it with the value.
    adif::Adif::appendAdifPart(user, doc);
    doc += crlf + QStringLiteral("<EQSL_PSWD:");
    adif::Adif::appendAdifPart(password, doc);
    doc += crlf + QStringLiteral("<APP_EQSL_QTH_NICKNAME:");
    adif::Adif::appendAdifPart(nickname, doc);
    doc += crlf + QStringLiteral("<eoh>") + crlf;
    // Chooses between the note of the individual QSO and one common comment for all.
    const bool useNote = isOn(p.value(QStringLiteral("eQSLuseNote")));
    const QString comment = text(p, "eqslcomment");
    for (const QsoClass &q : qsos)
        doc += adif::Adif::makeADIF4eQSLfromQSO(q, useNote ? q.note : comment, targets);
    // The file part has no length: the boundary must not occur inside it.
    if (doc.contains(QLatin1String(kEqslBoundary)))
        return QString();
    return doc;
}

QByteArray eqslMultipartBody(const QString &document)
{
    QByteArray b;
    // Part headers end with an empty line, and the final boundary carries two more hyphens. The
    // line break after the document belongs to that boundary, not to the file.
    b += QByteArrayLiteral("--") + kEqslBoundary + "\r\n";
    b += "Content-Disposition: form-data; name=\"Filename\"; filename=\"NoFile.adif\"\r\n";
    b += "Content-Type: application/octet-stream\r\n\r\n";
    b += document.toUtf8();
    b += "\r\n";
    b += QByteArrayLiteral("--") + kEqslBoundary + "--\r\n";
    return b;
}

// ----- eQSL cards -----

QueryItems eqslCardQuery(const QVariantMap &p, const QsoClass &q)
{
    // The times the logbook holds, as the upload sent them: the process zone,
    // which is the operator's own when he logs in local time.
    const QDateTime t = q.dateTime.toLocalTime();
    // Numbers go out without leading zeros: 07:05 gives hour 7 and minute 5.
    return {{QStringLiteral("Username"), text(p, "eqsluser")},
            {QStringLiteral("Password"), text(p, "eqslpassword")},
            {QStringLiteral("CallsignFrom"), q.callsign},
            {QStringLiteral("QSOBand"), q.band},
            {QStringLiteral("QSOMode"), q.mode},
            {QStringLiteral("QSOYear"), QString::number(t.date().year())},
            {QStringLiteral("QSOMonth"), QString::number(t.date().month())},
            {QStringLiteral("QSODay"), QString::number(t.date().day())},
            {QStringLiteral("QSOHour"), QString::number(t.time().hour())},
            {QStringLiteral("QSOMinute"), QString::number(t.time().minute())}};
}

QUrl cardImageUrl(const QByteArray &page, const QUrl &pageUrl)
{
    // The lower-cased copy is for searching only; the address is cut from the original, because
    // paths can be case-sensitive.
    const QByteArray lower = page.toLower();
    qsizetype at = 0;
    while ((at = lower.indexOf("<img", at)) >= 0) {
        const qsizetype end = lower.indexOf('>', at);
        // A tag that is never closed runs to the end of the page.
        const QByteArray tag = page.mid(at, end < 0 ? -1 : end - at);
        const QByteArray tagLower = tag.toLower();
        // The blank demanded before src keeps names like data-src out. Groups 2, 3 and 4 hold the
        // value in double quotes, in single quotes or without any.
        static const QRegularExpression src(QStringLiteral(R"re(\ssrc\s*=\s*("([^"]*)"|'([^']*)'|([^\s>]+)))re"));
        const auto m = src.match(QString::fromLatin1(tagLower));
        if (m.hasMatch()) {
            int group = 2;
            // A group that took no part starts at -1, while an empty src="" has a real position.
            // The empty value is therefore found in group 2 and ends the search instead of moving
            // on to the next group.
            while (group <= 4 && m.capturedStart(group) < 0)
                ++group;
            // Positions of the lower-cased copy hold in the original (Latin-1, same length).
            const QString value =
                QString::fromLatin1(tag.mid(m.capturedStart(group), m.capturedLength(group))).trimmed();
            if (value.isEmpty())
                return QUrl();
            // The first image with a src decides, even if its address is refused; later images are
            // not tried.
            return checkedFollowUp(pageUrl, pageUrl.resolved(QUrl(value)));
        }
        // Steps over "<img" itself; otherwise a tag without src would be found again forever.
        at += 4;
    }
    return QUrl();
}

QString cardFileStem(const QsoClass &q)
{
    const auto clean = [](QString part) {
        // Replaced before the filter so that the parts of a call stay apart: "A1B/P" gives
        // "A1B-P". The filter then drops everything but ASCII letters, digits, hyphen and
        // underscore, including dots and path separators.
        part.replace(QLatin1Char('/'), QLatin1Char('-'));
        QString out;
        for (const QChar c : part)
            if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_'))
                out += c;
        return out;
    };
    QString when = q.sqlDateTime;
    // Done before clean(), which would drop the blank and join date and time: "12:30:00" becomes
    // "123000" after an underscore.
    when.remove(QLatin1Char(':')).replace(QLatin1Char(' '), QLatin1Char('_'));
    return clean(q.callsign) + QLatin1Char('_') + clean(q.band) + QLatin1Char('_') + clean(q.mode) + QLatin1Char('_')
           + clean(when);
}

// ----- the store over the logbook -----

namespace {

// Answers queries directly from the log model but collects changes in m_held. The model does not
// know of a held change until flush, which is why a report is processed through ReportRun.
class LogQslStore : public QslStore {
public:
    explicit LogQslStore(logbook::LogModel &log) : m_log(log) {}
    // Writes what is still held, so the model behind m_log has to be alive when the store goes.
    ~LogQslStore() override { flush(); }
    std::optional<QsoClass> matchLotw(const QsoClass &c) override { return m_log.getQsoFromLotwQso(c); }
    QsoClass matchEqsl(const QsoClass &c) override { return m_log.getIdAndEqslFromQso(c); }
    bool dxCfd(qint64 a) override { return m_log.dxCfd(a); }
    bool dxCfdLotw(qint64 a) override { return m_log.dxCfdLotw(a); }
    bool bandCfd(const common::OneDxSpotClass &s) override { return m_log.bandCfd(s); }
    bool bandCfdLotw(const common::OneDxSpotClass &s) override { return m_log.bandCfdLotw(s); }
    bool modeCfd(const common::OneDxSpotClass &s) override { return m_log.modeCfd(s); }
    bool modeCfdLotw(const common::OneDxSpotClass &s) override { return m_log.modeCfdLotw(s); }
    bool bandModeCfd(const common::OneDxSpotClass &s) override { return m_log.bandModeCfd(s); }
    bool bandModeCfdLotw(const common::OneDxSpotClass &s) override { return m_log.bandModeCfdLotw(s); }
    QString iotaStatus(const QString &iota) override { return m_log.getIotaStatus(iota); }
    QString locatorStatus(const QString &l, const QString &b) override { return m_log.getLocatorStatus(l, b); }
    QString vuccField() override { return m_log.findFieldNameForAdifIdx(17); }
    EntityFacts entity(qint64 adif) override
    {
        // Created at the first question about an entity and kept for the following ones.
        if (!m_dx)
            m_dx = std::make_unique<reference::DXCCModel>();
        const reference::CountryClass c = m_dx->adifToCountry(adif);
        return {c.dxcc, c.cnt, c.cq, c.itu};
    }
    void updateField(const QString &column, const QsoClass &q, const QString &value) override
    {
        // Only the columns this exchange writes; the name becomes part of a statement.
        if (m_log.isSyncLog() || !kHeldColumns.contains(column)) {
            // Written at once for a synchronised log and for columns outside the list. Marks are
            // counted here on this path and in flush() on the other, so none is counted twice.
            const bool ok = m_log.updateLogbookField(column, q, value);
            if (isMark(column)) {
                ++m_marks.tried;
                if (ok)
                    ++m_marks.stored;
                else if (m_marks.failure.isEmpty())
                    m_marks.failure = m_log.lastSaveFailure();
            }
        } else {
            m_held.append({column, q, value});
        }
    }
    logbook::WriteTally marks() const override { return m_marks; }
    void updateLotwInfo(const common::OneDxSpotClass &s, bool is60m, bool isSat) override
    {
        // Joins the same queue as the field changes, but without a column; the info flag at the
        // end keeps it out of the SQL loop.
        m_held.append({QString(), QsoClass(), QString(), s, is60m, isSat, true});
    }
    void updateDxInfoFromExtern(const QsoClass &q) override { m_log.updateDxInfoStringFromExtern(q); }
    void flush() override
    {
        if (m_held.isEmpty())
            return;
        // The member is emptied before anything is written, so a batch that fails is not repeated
        // by the next flush or by the destructor.
        const QList<Held> held = std::exchange(m_held, {});
        logbook::WriteTally batch;
        // Counted before the job starts, so the number stands even if the job never runs.
        for (const Held &h : held)
            if (!h.info && isMark(h.column))
                ++batch.tried;
        qint64 marked = 0;
        QString failure;
        // The job uses local variables by reference and its results are read right after the call,
        // so writeJob must not return before the job has ended.
        const bool ran = m_log.writeJob([&](logbook::sql::Connection &db) {
            const bool committed = logbook::sql::inTransaction(db, [&] {
                for (const Held &h : held) {
                    if (h.info)
                        continue;
                    // Free-text columns are stored percent-encoded. In the others a null string is
                    // exchanged for an empty one before it is bound.
                    const QString stored = kEncodedColumns.contains(h.column) ? logbook::percentEncode(h.value)
                                                                              : (h.value.isNull() ? QString(QLatin1String("")) : h.value);
                    // A column name cannot be a bound parameter; it is inserted as text and comes
                    // from kHeldColumns, which updateField checks. A failed statement is logged
                    // and the loop goes on, so one bad record does not hold up the rest.
                    if (!db.exec(QStringLiteral("update logbook set %1=? where id=?").arg(h.column), {stored, h.qso.rowid})) {
                        qWarning("Error while updating field in logbook: %s", qPrintable(db.errorMessage()));
                        if (failure.isEmpty())
                            failure = m_log.saveFailureReason(db.errorCode(), db.errorMessage());
                        if (!db.inTransaction())
                            return false;  // SQLite gave the transaction up (a full disk): nothing is stored
                    } else if (isMark(h.column)) {
                        // The statement also succeeds when no row has this id, so the number of
                        // changed rows tells whether the mark really arrived.
                        if (db.changes() > 0)
                            ++marked;
                        else if (failure.isEmpty())
                            failure = QStringLiteral("the QSO is no longer in the logbook");
                    }
                }
                return true;
            });
            // Marks count as stored only after the commit. With five tried and four set, a commit
            // reports four; a failed transaction leaves zero, whatever the loop had counted.
            if (committed)
                batch.stored = marked;
            else
                failure = m_log.saveFailureReason(db.failureCode(), db.failureMessage());
        });
        if (!ran)
            failure = m_log.saveFailureReason(0, QString());
        // The reason is passed on only when marks are missing; trouble with other columns alone
        // shows in the warning output.
        if (batch.stored < batch.tried)
            batch.failure = failure;
        m_marks.add(batch);
        // The DX information strings follow the stored letters; each slot once.
        QSet<QString> done;
        for (const Held &h : held) {
            const QString slot = QStringLiteral("%1/%2/%3/%4/%5")
                                     .arg(h.spot.adif)
                                     .arg(h.spot.xBand)
                                     .arg(h.spot.xMode)
                                     .arg(int(h.is60m))
                                     .arg(int(h.isSat));
            // Field changes carry a default spot and are passed over. Ten QSLs for the same
            // entity, band, mode and flags lead to one update.
            if (h.info && !done.contains(slot)) {
                done.insert(slot);
                m_log.updateLotwQslInfoString(h.spot, h.is60m, h.isSat);
            }
        }
    }

private:
    // Holds one of two things: a field change in column, qso and value, or, with info set, a
    // request to refresh the strings for spot. The order of the members matters, because both are
    // filled by position.
    struct Held {
        QString column;
        QsoClass qso;
        QString value;
        common::OneDxSpotClass spot;
        bool is60m = false;
        bool isSat = false;
        bool info = false;
    };
    static bool isMark(const QString &column)
    {
        // These two letters are what the tally counts; other columns are written without being
        // counted.
        return column == QLatin1String("lotwqsl") || column == QLatin1String("eqsl");
    }
    // Decides which columns may be held and so which names can become part of a statement. A new
    // free-text column that is stored encoded has to be entered in kEncodedColumns as well.
    static inline const QStringList kHeldColumns = {
        QStringLiteral("lotwqsl"), QStringLiteral("eqsl"),    QStringLiteral("cq"),     QStringLiteral("itu"),
        QStringLiteral("cnt"),     QStringLiteral("dxccadif"), QStringLiteral("dxcc"),  QStringLiteral("iota"),
        QStringLiteral("state"),   QStringLiteral("county"),  QStringLiteral("locator"), QStringLiteral("note"),
        QStringLiteral("user_1"),  QStringLiteral("user_2"),  QStringLiteral("user_3"), QStringLiteral("user_4")};
    static inline const QStringList kEncodedColumns = {QStringLiteral("county"), QStringLiteral("note"),
                                                       QStringLiteral("user_1"), QStringLiteral("user_2"),
                                                       QStringLiteral("user_3"), QStringLiteral("user_4")};
    logbook::LogModel &m_log;
    QList<Held> m_held;
    logbook::WriteTally m_marks;
    std::unique_ptr<reference::DXCCModel> m_dx;
};

} // namespace

std::unique_ptr<QslStore> makeLogStore(logbook::LogModel &log) { return std::make_unique<LogQslStore>(log); }

void matchOffMainThread(const logbook::LogModel &log, QObject *receiver, MatchWork work)
{
    // Read here, before the job is queued, so the job does not touch the caller's model, which may
    // be gone or in use by then.
    const bool synced = log.isSyncLog();
    const QString path = log.logFilePath();
    // Becomes null when the receiver is destroyed; the main thread checks it just before the
    // display step.
    QPointer<QObject> target(receiver);
    logbook::LogModel::readQueue().async([synced, path, target, work = std::move(work)] {
        // The job works on a model of its own. It is declared outside the inner block because the
        // store's destructor still writes through it.
        auto model = synced ? std::make_unique<logbook::LogModel>() : std::make_unique<logbook::LogModel>(path);
        std::function<void()> show;
        {
            auto store = makeLogStore(*model);
            // The returned function runs later on the main thread, when model and store may
            // already be destroyed, so it must own the data it shows. It may be empty when there
            // is nothing to show.
            show = work(*model, *store);
        }  // the store writes what it still holds as it goes
        platform::runOnMain([target, show = std::move(show)] {
            if (target && show)
                show();
        });
    });
}

} // namespace tvk::services::qsl
