/*
 * Turns logbook and contest QSOs into ADIF text and scanned ADIF records back into QSOs.
 * appendLogbookRecord writes from a QsoClass, while LogbookRowWriter writes the same fields
 * straight from an SQLite row and falls back to the record path for rows that are not plain ASCII.
 * On the way in, RecordFields hands slices of the scan to fillQsoFromScan or
 * makeContestQsoFromScan, which complete band, frequency and entity. Large jobs are split among
 * threads, each with its own reader or mode lookup, because the caches in them have no lock.
 */
#include "adif/Adif.h"

#include <QCoreApplication>
#include <QDateTime>

#include <QThread>

#include <algorithm>
#include <charconv>
#include <thread>
#include <unordered_map>

#include <sqlite3.h>

#include "adif/AdifText.h"
#include "adif/UserFields.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/RowTexts.h"
#include "platform/LargeLists.h"
#include "platform/UserDefaults.h"
#include "reference/CountryClass.h"
#include "reference/DXCCModel.h"

namespace tvk::adif {

using namespace detail;
using common::MyCommonFucs;

namespace {

// The position in this table is the index the logbook keeps for a user field's target, so entries
// must hold their places and new ones go at the end. Slot 0 is a null pointer; targetNameForIndex
// tests for 1 or more before it reads the table.
const char *const kTargets[24] = {
    nullptr, "my_gridsquare", "sota_ref", "my_sota_ref", "my_state", "contest_id", "operator",
    "station_callsign", "time_on", "my_sig", "my_sig_info", "sig", "sig_info", "ten_ten", "fists",
    "prop_mode", "skcc", "vucc_grids", "wwff_ref", "my_wwff_ref", "pota_ref", "my_pota_ref", "email", "qslmsg"};

QString programVersion()
{
    // An unset application version would put an empty PROGRAMVERSION into the header, so a fixed
    // text takes its place.
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral("0.1") : v;
}

// These converters share one signature so that cached() can take each of them as its make
// argument. Their result must depend on the text alone, since a stored value is handed out again
// for later records.
QString makeLower(std::string_view v) { return lower(v); }
QString makePlain(std::string_view v) { return fromUtf8(v); }
// ADIF's enumerations are of any case; the log, the awards and the writer
// know modes in capitals ("cw" would count as a data mode).
QString makeMode(std::string_view v) { return fromUtf8(v).toUpper(); }
QString makeZone(std::string_view v) { return rules::dropOneLeadingZero(fromUtf8(v)); }
QString makeCont(std::string_view v) { return rules::normaliseContinentAnyCase(fromUtf8(v)); }

// A flag must be exactly one letter: "y" matches 'Y', while "Yes" and an empty value do not.
bool anyCaseIs(std::string_view v, char c) { return v.size() == 1 && asciiLower(v[0]) == asciiLower(c); }

// "HHmm" reads as "HHmm00"; the answer may point into buf.
std::string_view padTime(std::string_view time, char (&buf)[6])
{
    // Times of other lengths pass unchanged, so "183" or "18305" still fails the callers' test for
    // six digits. The buffer belongs to the caller and must live as long as the returned view.
    if (time.size() != 4)
        return time;
    std::memcpy(buf, time.data(), 4);
    buf[4] = buf[5] = '0';
    return std::string_view(buf, 6);
}

QString prefixOf(const RecordFields &r, const QString &call)
{
    // A PFX given in the record wins; the prefix is worked out from the call sign when that field
    // is empty.
    const QString pfx = r.text(F_PFX);
    return pfx.isEmpty() ? MyCommonFucs::getPrefix(call) : pfx;
}

// The grid square, with its extension only on an 8-character square.
QString locatorOf(const RecordFields &r)
{
    // An extension of 2 or 4 characters completes the square to 10 or 12; other lengths are
    // dropped. appendLogbookRecord splits at the same 8, so a 10-character locator goes out as 8
    // plus 2 and comes back joined.
    QString loc = MyCommonFucs::normalizedLocator(fromUtf8(r.raw(F_GRIDSQUARE)));
    if (loc.size() == 8) {
        const std::string_view ext = r.raw(F_GRIDSQUARE_EXT);
        if (ext.size() == 2 || ext.size() == 4)
            loc += MyCommonFucs::normalizedLocator(fromUtf8(ext));
    }
    return loc;
}

// A record that misses what every QSO needs is kept out (rowid -1) with the reasons as its note.
template <class Q>
void markIncomplete(Q &q, bool dateMissing, bool dateInvalid)
{
    // Messages are strung together, so a record with several gaps names them all in one note. The
    // test runs on the filled QSO, after band and frequency have completed each other.
    QString messages;
    if (dateMissing)
        messages += QCoreApplication::translate("Adif", "Date or time not found: ");
    else if (dateInvalid)
        messages += QCoreApplication::translate("Adif", "Date or time not valid: ");
    if (q.callsign.size() < 3)
        messages += QCoreApplication::translate("Adif", "Callsign not found: ");
    if (q.mode.size() < 2)
        messages += QCoreApplication::translate("Adif", "Operating Mode not found: ");
    // Both tests must fail together: a band such as "2m" has just two characters and passes as
    // long as the frequency is not zero.
    if (q.band.size() < 3 && q.qrg == 0)
        messages += QCoreApplication::translate("Adif", "Frequency not found: ");
    if (!messages.isEmpty()) {
        // The reasons replace the comment read from the record, so this check has to stay the last
        // step of a fill.
        q.rowid = -1;
        q.note = messages;
    }
}

// A single record text read as one record: its own scan error (if any) decides.
ScannedRecord wholeRecordOf(const AdifScan &scan)
{
    // Fields are taken from the whole text, whatever record borders the scan found in it. The
    // first scan error is carried over, and the fill methods then reject the text before reading a
    // field.
    ScannedRecord all;
    all.end = scan.text.size();
    for (const ScannedRecord &r : scan.records)
        if (!r.error.isEmpty()) {
            all.error = r.error;
            break;
        }
    return all;
}

// Looks modes up once per document.
class ModeLookup {
public:
    explicit ModeLookup(common::MyFunctions &f) : m_f(f) {}
    std::optional<QString> adifMode(const QString &mode)
    {
        auto it = m_cache.constFind(mode);
        if (it != m_cache.constEnd())
            return *it;
        // A mode the list does not know is stored as an empty optional, so that answer is
        // remembered too and not looked up again.
        const auto r = m_f.logModeToAdifMode(mode);
        m_cache.insert(mode, r);
        return r;
    }

private:
    common::MyFunctions &m_f;
    // No lock guards this hash, so a lookup belongs to one thread.
    QHash<QString, std::optional<QString>> m_cache;
};

} // namespace

// ----- settings -----

WriteSettings WriteSettings::current()
{
    // Mapping and setting are read once here, so all records of a document follow the same choices
    // even if a setting changes while it is written.
    WriteSettings s;
    s.mapArray = Adif::makeMappingInfo();
    s.popRealTime = platform::UserDefaults::standard().integerForKey(QStringLiteral("PopRealTime"));
    return s;
}

// ----- the object -----

Adif::Adif()
    : m_mapArray(makeMappingInfo())
    , m_preferQsoDate(platform::UserDefaults::standard().integerForKey(QStringLiteral("AdifPreferQsoDate")))
    , m_myFucs(std::make_unique<common::MyFunctions>())
    , m_myDX(std::make_unique<reference::DXCCModel>())
{
    logbook::LogModel log;
    // 17 is the place of vucc_grids in kTargets; the log is asked which of its fields is mapped to
    // it.
    m_vuccField = log.findFieldNameForAdifIdx(17);
    prepareTargets();
}

// Takes the mapping and the VUCC field from the caller and makes no LogModel of its own, which is
// what cloneReader uses on worker threads.
Adif::Adif(const QStringList &mapArray, const QString &vuccField)
    : m_mapArray(mapArray)
    , m_vuccField(vuccField)
    , m_preferQsoDate(platform::UserDefaults::standard().integerForKey(QStringLiteral("AdifPreferQsoDate")))
    , m_myFucs(std::make_unique<common::MyFunctions>())
    , m_myDX(std::make_unique<reference::DXCCModel>())
{
    prepareTargets();
}

// A table with one value per slot: a new text that falls on a used slot replaces what was there.
// Kind -1 marks an unused slot, as known field ids are zero or more.
struct Adif::ValueCache {
    struct Entry {
        int kind = -1;
        std::string key;
        QString value;
    };
    Entry entries[512];
};

// Defined here because the owned ValueCache is a complete type just from this point on, and
// destroying a unique_ptr needs that.
Adif::~Adif() = default;

QString Adif::cached(int kind, std::string_view raw, QString (*make)(std::string_view))
{
    // Longer texts bypass the table, so big values are not kept and the keys stay short.
    if (raw.size() > 15)
        return make(raw);
    if (!m_values)
        m_values = std::make_unique<ValueCache>();
    // The kind goes into both the hash and the comparison, because the same text reads differently
    // per field: "05" becomes "5" as a zone but stays "05" as a signal report.
    quint32 h = 2166136261u ^ quint32(kind);
    for (char c : raw)
        h = (h ^ quint8(c)) * 16777619u;
    // The low nine bits pick one of the 512 slots. Different texts can share a slot, so kind and
    // key are compared in full before the stored value is used.
    ValueCache::Entry &e = m_values->entries[h & 511];
    if (e.kind != kind || e.key != raw) {
        e.kind = kind;
        e.key.assign(raw.data(), raw.size());
        e.value = make(raw);
    }
    return e.value;
}

void Adif::prepareTargets()
{
    // Names are lower-cased and matched to field ids once, not per record. A target the reader has
    // no id for gets a negative one and is later fetched by name. Entries past the fourth are
    // ignored.
    for (int n = 0; n < 4 && n < m_mapArray.size(); ++n) {
        m_userNames[n] = m_mapArray.at(n).toLatin1().toLower();
        m_userIds[n] = fieldIdForName(std::string_view(m_userNames[n].constData(), size_t(m_userNames[n].size())));
    }
}

std::unique_ptr<Adif> Adif::cloneReader() const
{
    // The clone starts with empty caches and lookup objects of its own. The date preference is
    // copied over the value its constructor read from the settings, so all threads of one run
    // choose dates alike.
    auto a = std::make_unique<Adif>(m_mapArray, m_vuccField);
    a->m_preferQsoDate = m_preferQsoDate;
    return a;
}

QsoList Adif::makeQsosFromScan(const AdifScan &scan)
{
    const qsizetype total = qsizetype(scan.records.size());
    constexpr qsizetype kPerThread = 4000;
    // One thread per full 4000 records, capped by what the machine offers: 7999 records give 1,
    // 8000 give 2. Below 4000 the quotient is 0, which the test for one thread or fewer also
    // catches.
    const qsizetype threads = std::min<qsizetype>(std::max(1, QThread::idealThreadCount()), total / kPerThread);
    // The records are made in place in the one list the caller gets: a list
    // per thread joined afterwards would write every record twice.
    QsoList out;
    platform::reserveLarge(out, total);
    out.resize(total);
    // data() detaches the list before the threads start. They then write through the plain pointer
    // to separate elements, so the list must not be touched or resized until all are joined.
    QsoClass *records = out.data();
    auto readRange = [&scan, records](Adif &reader, qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            reader.fillQsoFromScan(scan, scan.records[size_t(i)], records[i]);
    };
    if (threads <= 1) {
        readRange(*this, 0, total);
        return out;
    }
    std::vector<std::thread> workers;
    // Rounding up leaves no remainder over: 10001 records on 2 threads make a chunk of 5001, read
    // as 0 to 5000 and 5001 to 10000.
    const qsizetype chunk = (total + threads - 1) / threads;
    for (qsizetype t = 1; t < threads; ++t)
        workers.emplace_back([&, t] {
            // Cloned inside the worker, so the reader's lookup objects are made, used and
            // destroyed on one thread.
            auto reader = cloneReader();
            readRange(*reader, t * chunk, std::min(total, (t + 1) * chunk));
        });
    // The calling thread reads the first chunk with this reader itself; the list is complete after
    // the joins below.
    readRange(*this, 0, std::min(total, chunk));
    for (auto &w : workers)
        w.join();
    return out;
}

QString Adif::targetNameForIndex(qint64 index, int userField)
{
    if (index >= 1 && index < 24)
        return QString::fromLatin1(kTargets[index]);
    // Past the list (a mapping stored by a later version): a name of its own, never another field's.
    if (index >= 24)
        return QStringLiteral("??");
    // An index of 0 or less means no ADIF target is chosen. The field then gets a private name by
    // its own number: field 3 becomes app_tavrik_userfield_3.
    return QStringLiteral("app_tavrik_userfield_%1").arg(userField);
}

QStringList Adif::makeMappingInfo()
{
    logbook::LogModel log;
    return makeMappingInfo(log);
}

QStringList Adif::makeMappingInfo(logbook::LogModel &log)
{
    // Entry n - 1 belongs to user field n; writer and reader both rely on that offset.
    QStringList out;
    for (int n = 1; n <= 4; ++n)
        out << targetNameForIndex(log.getUserFieldAdifIdxForNumber(n), n);
    return out;
}

QByteArray Adif::makeAdifHeadUtf8()
{
    // The number in each tag is the byte length of the value behind it: 15 is eight date digits, a
    // space and six time digits. The program version varies, so its length is counted on its UTF-8
    // bytes.
    QByteArray h;
    h += "ADIF Export from Tavrikon by QQ9TVK\r\n\r\n";
    h += "<ADIF_VER:5>3.1.5\r\n";
    const Stamp now = stampOf(QDateTime::currentDateTime());
    h += "<CREATED_TIMESTAMP:15>" + yyyyMMdd(now) + ' ' + hhmmss(now) + "\r\n";
    h += "<PROGRAMID:8>Tavrikon\r\n";
    const QByteArray v = programVersion().toUtf8();
    h += "<PROGRAMVERSION:" + QByteArray::number(v.size()) + '>' + v + "\r\n";
    h += "<EOH>\r\n\r\n\r\n";
    return h;
}

QString Adif::makeAdifHead() { return QString::fromUtf8(makeAdifHeadUtf8()); }

// ----- shared value rules -----

namespace rules {

// The logbook's own rule: every road into it stores these forms.
QString normaliseContinentExact(const QString &cont) { return logbook::LogModel::storedContinent(cont); }

QString normaliseContinentAnyCase(const QString &cont) { return normaliseContinentExact(cont.toUpper()); }

QString dropOneLeadingZero(const QString &zone)
{
    // At most one zero goes: "05" becomes "5", "005" becomes "05", and a lone "0" stays.
    if (zone.size() >= 2 && zone.at(0) == QLatin1Char('0'))
        return zone.mid(1);
    return zone;
}

QByteArray mhzText(double kHz)
{
    // std::to_chars ignores the locale, so the decimal point stays a point in every language
    // setting. 14074.5 kHz gives "14.074500".
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, kHz / 1000.0, std::chars_format::fixed, 6);
    return QByteArray(buf, r.ptr - buf);
}

QString qrgText(double kHz)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, kHz, std::chars_format::fixed, 1);
    return QString::fromLatin1(buf, r.ptr - buf);
}

} // namespace rules

// ----- ADI writer -----

namespace {

struct DateFields {
    QByteArray startDate, startTime, endDate, endTime;
};

// Start and end of a logbook QSO from its stored time, "PopRealTime" and a
// user field holding the start time.
DateFields deriveDates(const QsoClass &q, const QStringList &map, qint64 popRealTime)
{
    DateFields f;
    const Stamp s = stampOf(q.dateTime);
    // An invalid stamp answers four empty texts, and appendLogbookRecord then writes no date or
    // time field.
    if (!s.valid)
        return f;
    const QByteArray D = yyyyMMdd(s), T = hhmmss(s);
    // The stored time fills one end of the QSO: the start when the setting is 1, otherwise the
    // end. The steps below derive the other end.
    if (popRealTime == 1) {
        f.startDate = D;
        f.startTime = T;
    } else {
        f.endDate = D;
        f.endTime = T;
    }
    for (int n = 1; n <= 4 && n <= map.size(); ++n) {
        const QString v = userField(q, n);
        // "18:30:05" becomes "183005" and replaces a start time set above; texts of other lengths
        // are passed over. If several fields map to time_on, the last usable one counts.
        if (!v.isEmpty() && map.at(n - 1) == QLatin1String("time_on") && v.size() == 8)
            f.startTime = QString(v).remove(QLatin1Char(':')).toLatin1();
    }
    if (!f.startTime.isEmpty() && !f.endTime.isEmpty() && !f.endDate.isEmpty() && f.startDate.isEmpty()) {
        // A start later than the end means the QSO ran over midnight. With an end of 000500 on
        // 20240517 and a start of 235500, 235500 is greater than 500, so the start date is
        // 20240516. Equal times count as the same day.
        if (f.startTime.toLongLong() <= f.endTime.toLongLong())
            f.startDate = f.endDate;
        else
            f.startDate = yyyyMMdd(stampOf(q.dateTime.addSecs(-86400)));
    }
    // Each missing half copies the other one. This has to wait until after the midnight test,
    // which needs to see that the start date is still empty.
    if (f.startDate.isEmpty()) f.startDate = f.endDate;
    if (f.endDate.isEmpty()) f.endDate = f.startDate;
    if (f.startTime.isEmpty()) f.startTime = f.endTime;
    if (f.endTime.isEmpty()) f.endTime = f.startTime;
    return f;
}

void paperLetters(const QString &qsl, const char *&rcvd, const char *&sent)
{
    // Both letters are set first, so an unlisted code goes out as N and N. G counts as received
    // like R; W gives the sent letter R and "-" gives I, ADIF's letters for requested and ignored.
    rcvd = "N";
    sent = "N";
    if (qsl == QLatin1String("X")) { rcvd = "Y"; sent = "Y"; }
    else if (qsl == QLatin1String("R") || qsl == QLatin1String("G")) { rcvd = "Y"; }
    else if (qsl == QLatin1String("S")) { sent = "Y"; }
    else if (qsl == QLatin1String("W")) { sent = "R"; }
    else if (qsl == QLatin1String("-")) { sent = "I"; }
}

// Mode and submode by the mode list.
template <class Emit>
void modeFields(ModeLookup &modes, const QString &mode, Emit &&put)
{
    if (mode.size() < 2)
        return;
    const auto adifMode = modes.adifMode(mode);
    // A mode that is its own ADIF mode is written alone. If the list answers another mode, that
    // one goes out with the log's mode as submode, and an unlisted mode fills both fields. The
    // reader prefers the submode, so in all three cases the log's mode comes back.
    if (adifMode && *adifMode == mode) {
        put("mode", mode);
    } else if (adifMode) {
        put("mode", *adifMode);
        put("submode", mode);
    } else {
        put("mode", mode);
        put("submode", mode);
    }
}

QString ymdFromIsoDate(const QString &d)
{
    // Cuts by position and tests just the length: "2024-05-17" gives "20240517", a text of another
    // length gives a null one.
    return d.size() == 10 ? d.mid(0, 4) + d.mid(5, 2) + d.mid(8, 2) : QString();
}

} // namespace

namespace {

// The view points into the array, which must outlive it; a temporary would leave it dangling.
std::string_view sv(const QByteArray &b) { return std::string_view(b.constData(), size_t(b.size())); }

// LogbookRowWriter::append repeats these rules and this order of fields on raw cells. A change
// here needs the same change there, or the export of a QSO would depend on whether its row is
// plain ASCII. targetNames must hold four entries.
void appendLogbookRecord(QByteArray &out, const QsoClass &q, ModeLookup &modes, const QStringList &map,
                         qint64 popRealTime, const QList<QByteArray> &targetNames)
{
    appendField(out, "call", q.callsign);
    const DateFields d = deriveDates(q, map, popRealTime);
    if (!d.startDate.isEmpty()) appendFieldLatin1(out, "qso_date", sv(d.startDate));
    if (!d.startTime.isEmpty()) appendFieldLatin1(out, "time_on", sv(d.startTime));
    if (!d.endDate.isEmpty()) appendFieldLatin1(out, "qso_date_off", sv(d.endDate));
    if (!d.endTime.isEmpty()) appendFieldLatin1(out, "time_off", sv(d.endTime));
    if (!q.band.isEmpty() && q.band != QLatin1String("??"))
        appendField(out, "band", q.band);
    if (q.qrg > 0) {
        const QByteArray f = rules::mhzText(q.qrg);
        appendFieldLatin1(out, "freq", std::string_view(f.constData(), size_t(f.size())));
    }
    modeFields(modes, q.mode, [&](const char *n, const QString &v) { appendField(out, n, v); });
    if (!q.rsttx.isEmpty()) appendField(out, "rst_sent", q.rsttx);
    if (!q.rstrx.isEmpty()) appendField(out, "rst_rcvd", q.rstrx);
    if (!q.qsl.isEmpty()) {
        const char *r, *s;
        paperLetters(q.qsl, r, s);
        // The reader takes this field before the two standard flags, so a code they cannot tell
        // apart, such as G beside R, survives export and import.
        appendField(out, "app_tavrik_qsl", q.qsl);
        appendFieldLatin1(out, "qsl_rcvd", r);
        appendFieldLatin1(out, "qsl_sent", s);
    }
    if (q.qslOutDate.size() == 10) appendField(out, "qslsdate", ymdFromIsoDate(q.qslOutDate));
    if (q.qslInDate.size() == 10) appendField(out, "qslrdate", ymdFromIsoDate(q.qslInDate));
    // For entity 230 the state text goes out as darc_dok. The reader puts that field back into
    // state and prefers it to a STATE field.
    if (q.state.size() >= 2) appendField(out, q.adif == 230 ? "darc_dok" : "state", q.state);
    {
        // Written for each record, 0 included, and without the sign of a negative number. On
        // import a number below 1 makes completeEntity look the entity up by call sign and date.
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, q.adif < 0 ? -q.adif : q.adif);
        appendFieldLatin1(out, "dxcc", std::string_view(buf, size_t(r.ptr - buf)));
    }
    // The zone goes out as stored, provided it starts with a number of 1 or more; a "0" is not
    // exported.
    if (leadingInt(q.cq) >= 1) appendField(out, "cqz", q.cq);
    if (leadingInt(q.itu) >= 1) appendField(out, "ituz", q.itu);
    if (q.cnt.size() >= 2) appendField(out, "cont", q.cnt.toUpper());
    if (!q.name.isEmpty()) appendField(out, "name", q.name);
    if (!q.qth.isEmpty()) appendField(out, "qth", q.qth);
    if (!q.note.isEmpty()) appendField(out, "comment", q.note);
    if (!q.manager.isEmpty()) appendField(out, "qsl_via", q.manager);
    if (!q.locator.isEmpty()) {
        appendField(out, "gridsquare", q.locator.left(8));
        const QString rest = q.locator.mid(8);
        // A rest of another length is left out, since locatorOf accepts the same two lengths on
        // import.
        if (rest.size() == 2 || rest.size() == 4)
            appendField(out, "gridsquare_ext", rest);
    }
    if (!q.iota.isEmpty()) appendField(out, "iota", q.iota);
    if (!q.county.isEmpty()) appendField(out, "cnty", q.county);
    // tx_pwr takes the bare number, so 5 gives "<tx_pwr:1>5 ". The full text follows in
    // app_tavrik_power, which the reader prefers.
    if (const qint64 pwr = leadingInt(q.power); pwr >= 1) {
        out += "<tx_pwr:";
        QByteArray n;
        appendNumber(n, pwr);
        appendNumber(out, n.size());
        out += '>' + n + ' ';
    }
    if (!q.power.isEmpty()) appendField(out, "app_tavrik_power", q.power);
    if (!q.satName.isEmpty()) {
        out += "<prop_mode:3>SAT ";
        appendField(out, "sat_name", q.satName);
        appendField(out, "sat_mode", q.satMode);
        appendField(out, "band_rx", q.satRxBand);
    } else {
        for (int n = 1; n <= 4 && n <= map.size(); ++n) {
            const QString v = userField(q, n);
            if (map.at(n - 1) == QLatin1String("prop_mode") && !v.isEmpty()) {
                appendField(out, "prop_mode", v);
                break;
            }
        }
    }
    const bool eqslRcvd = q.eqsl == QLatin1String("X") || q.eqsl == QLatin1String("R");
    const bool eqslSent = q.eqsl == QLatin1String("X") || q.eqsl == QLatin1String("S");
    appendFieldLatin1(out, "eqsl_qsl_rcvd", eqslRcvd ? "Y" : "N");
    appendFieldLatin1(out, "eqsl_qsl_sent", eqslSent ? "Y" : "N");
    // Unlike eQSL, LoTW has no code for received but not sent: X sets both flags, S just the sent
    // one.
    const bool lotwRcvd = q.lotwqsl == QLatin1String("X");
    const bool lotwSent = lotwRcvd || q.lotwqsl == QLatin1String("S");
    appendFieldLatin1(out, "lotw_qsl_rcvd", lotwRcvd ? "Y" : "N");
    appendFieldLatin1(out, "lotw_qsl_sent", lotwSent ? "Y" : "N");
    if (!q.prefix.isEmpty()) appendField(out, "pfx", q.prefix);
    // X goes out as Y, W and Q as M; with other values the field is left out.
    if (q.clublog == QLatin1String("X"))
        appendFieldLatin1(out, "clublog_qso_upload_status", "Y");
    else if (q.clublog == QLatin1String("W") || q.clublog == QLatin1String("Q"))
        appendFieldLatin1(out, "clublog_qso_upload_status", "M");
    if (!q.credits.isEmpty()) appendField(out, "credit_granted", q.credits);
    for (int n = 1; n <= 4; ++n) {
        const QString v = userField(q, n);
        if (v.isEmpty())
            continue;
        const QByteArray &target = targetNames.at(n - 1);
        // deriveDates has already used this text as the start time; written again here, the record
        // would hold two time_on fields.
        if (target == "time_on")
            continue;
        appendField(out, target, v);
    }
    // One digit is enough for 0 to 9. The reader sets -1 when the field is missing, and that
    // writes nothing.
    if (q.colorCode >= 0 && q.colorCode <= 9) {
        const char c[1] = {char('0' + q.colorCode)};
        appendFieldLatin1(out, "app_tavrik_colorcode", std::string_view(c, 1));
    }
    out += "<eor>\r\n";
}

} // namespace

QByteArray Adif::makeAdifFromQsosUtf8(const QsoList &qsos, const WriteSettings &settings)
{
    return makeAdifHeadUtf8() + makeAdifRecordsUtf8(qsos, settings);
}

QByteArray Adif::makeAdifRecordsUtf8(const QsoList &qsos, const WriteSettings &settings)
{
    QByteArray out;
    const QStringList &map = settings.mapArray;
    QList<QByteArray> targetNames;
    // A mapping shorter than four is filled up with the private names, because appendLogbookRecord
    // indexes this list for all four user fields.
    for (int n = 0; n < 4; ++n)
        targetNames << (n < map.size() ? map.at(n).toUtf8() : QStringLiteral("app_tavrik_userfield_%1").arg(n + 1).toUtf8());
    auto writeRange = [&](QByteArray &into, qsizetype from, qsizetype to) {
        // Made inside the lambda, so each thread has its own functions object and mode cache.
        common::MyFunctions fucs;
        ModeLookup modes(fucs);
        // Room is reserved at 640 bytes per record; longer records just make the array grow.
        into.reserve(into.size() + (to - from) * 640);
        for (qsizetype i = from; i < to; ++i)
            appendLogbookRecord(into, qsos.at(i), modes, map, settings.popRealTime, targetNames);
    };
    constexpr qsizetype kPerThread = 4000;
    const qsizetype threads =
        std::min<qsizetype>(std::max(1, QThread::idealThreadCount()), qsos.size() / kPerThread);
    if (threads <= 1) {
        writeRange(out, 0, qsos.size());
        return out;
    }
    // Big documents: pieces on several threads, joined in order.
    std::vector<QByteArray> parts;
    // Sized before the threads start and not resized while they run, so each worker can append to
    // its own element.
    parts.resize(size_t(threads));
    std::vector<std::thread> workers;
    const qsizetype chunk = (qsos.size() + threads - 1) / threads;
    for (qsizetype t = 1; t < threads; ++t)
        workers.emplace_back([&, t] { writeRange(parts[size_t(t)], t * chunk, std::min(qsos.size(), (t + 1) * chunk)); });
    // Piece 0 is written on the calling thread. The joins must come before the sizes are summed,
    // as the workers are still appending until then.
    writeRange(parts[0], 0, std::min(qsos.size(), chunk));
    for (auto &w : workers)
        w.join();
    qsizetype total = out.size();
    for (const auto &p : parts)
        total += p.size();
    out.reserve(total);
    for (const auto &p : parts)
        out += p;
    return out;
}

// ----- ADI records from logbook rows -----

namespace {

// One text of a row as the reader would make it: its bytes (pointing into
// the row or into a decoding buffer), empty for NULL and "(null)".
struct Cell {
    // The default points at an empty literal, so an empty cell still has a valid pointer. The cell
    // owns nothing: its bytes last until the statement steps on or the column's decoding buffer is
    // filled again.
    const char *p = "";
    size_t n = 0;
    std::string_view sv() const { return std::string_view(p, n); }
    bool empty() const { return n == 0; }
    bool is(char c) const { return n == 1 && p[0] == c; }
    bool is(std::string_view s) const { return sv() == s; }
};

bool isAscii(const char *p, size_t n)
{
    // In pure ASCII one byte is one character, and UTF-8 and Latin-1 agree. Length tests on cells
    // therefore mean the same as those on QString in the record path.
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Date and time digits in small buffers (the record's four date fields).
struct Digits {
    // Eight bytes hold a full yyyyMMdd date and leave no room for a closing zero, so the content
    // must be read with its length, through sv().
    char b[8];
    int n = 0;
    bool empty() const { return n == 0; }
    std::string_view sv() const { return std::string_view(b, size_t(n)); }
    void set(const QByteArray &v)
    {
        n = int(std::min<qsizetype>(v.size(), 8));
        std::memcpy(b, v.constData(), size_t(n));
    }
};

void putDigits(char *d, int v, int digits)
{
    // Filled from the right, so short numbers get leading zeros: 5 in two digits is "05".
    for (int i = digits - 1; i >= 0; --i) {
        d[i] = char('0' + v % 10);
        v /= 10;
    }
}

} // namespace

struct LogbookRowWriter::State {
    State(const WriteSettings &s, bool syncedRows)
        : settings(s), synced(syncedRows), modes(fucs), reader(0, QLocale::c(), syncedRows), utc(processZoneIsUtc())
    {
        const QStringList &map = settings.mapArray;
        // Places past the end of the mapping get the private name and inMap stays false. Loops
        // that stop at the first false inMap thus end where the record path stops at map.size().
        for (int n = 0; n < 4; ++n) {
            targetNames[n] = n < map.size() ? map.at(n).toUtf8()
                                            : QStringLiteral("app_tavrik_userfield_%1").arg(n + 1).toUtf8();
            inMap[n] = n < map.size();
            timeOn[n] = inMap[n] && map.at(n) == QLatin1String("time_on");
            propMode[n] = inMap[n] && map.at(n) == QLatin1String("prop_mode");
        }
    }

    // The text of a column; false when the row must go the record's way
    // (a text that is not ASCII, as stored or once decoded).
    bool cell(sqlite3_stmt *row, int col, Cell &c)
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(row, col));
        // Asked for after the text: SQLite may convert the value when the text is fetched, and the
        // count then belongs to the converted form.
        const size_t n = size_t(sqlite3_column_bytes(row, col));
        c = Cell();
        if (!p || n == 0 || (n == 6 && std::memcmp(p, "(null)", 6) == 0))
            return true;
        if (!isAscii(p, n))
            return false;
        // Unless the rows are synced ones, the note, manager, name, QTH, county and user field
        // columns may hold percent-encoded text. A cell without % needs no decoding and is used in
        // place.
        const bool encoded = !synced && (col == 17 || col == 19 || col == 29 || col == 30 || col == 32 || (col >= 35 && col <= 38));
        if (!encoded || !std::memchr(p, '%', n)) {
            c.p = p;
            c.n = n;
            return true;
        }
        // One buffer per column, because append holds the cells of a row all at once and their
        // pointers must stay valid together.
        std::string &out = decoded[size_t(col)];
        out.clear();
        for (size_t i = 0; i < n; ++i) {
            if (p[i] != '%') {
                out += p[i];
                continue;
            }
            // Both hex digits must lie within the text: "A%20B" gives "A B", while in "100%" the
            // escape is cut short and the whole cell counts as undecodable.
            const int hi = i + 2 < n ? hexDigit(p[i + 1]) : -1;
            const int lo = i + 2 < n ? hexDigit(p[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return true;  // does not decode: the empty text
            out += char((hi << 4) | lo);
            i += 2;
        }
        // Escapes can bring in bytes of 0x80 and above, as "%C3%A4" does, so the test is repeated
        // on the decoded text.
        if (!isAscii(out.data(), out.size()))
            return false;
        c.p = out.data();
        c.n = out.size();
        return true;
    }

    const QByteArray &modeBytesOf(const Cell &mode)
    {
        // Keeps the finished mode and submode bytes, so each distinct mode text is worked out
        // once. Elements of an unordered_map stay in place when it grows, which allows the answer
        // to be a reference.
        std::string key(mode.sv());
        auto it = modeTexts.find(key);
        if (it != modeTexts.end())
            return it->second;
        QByteArray bytes;
        modeFields(modes, QString::fromLatin1(mode.p, qsizetype(mode.n)),
                   [&](const char *n, const QString &v) { appendField(bytes, n, v); });
        return modeTexts.emplace(std::move(key), std::move(bytes)).first->second;
    }

    WriteSettings settings;
    bool synced;
    // Must be declared before modes, which takes a reference to it: members are built in the order
    // of declaration.
    common::MyFunctions fucs;
    ModeLookup modes;
    QByteArray targetNames[4];
    bool inMap[4] = {}, timeOn[4] = {}, propMode[4] = {};
    // The rows that are not plain ASCII are read into a record and written from it.
    logbook::QsoRowReader reader;
    QList<QByteArray> targetList;
    std::unordered_map<std::string, QByteArray> modeTexts;
    std::string decoded[41];
    // Asked once when the writer is made, not per row.
    bool utc;
};

LogbookRowWriter::LogbookRowWriter(const WriteSettings &settings, bool synced)
    : d(std::make_unique<State>(settings, synced))
{
    // The same four names as a list, the form appendLogbookRecord takes on the fallback path.
    for (const QByteArray &t : d->targetNames)
        d->targetList << t;
}

LogbookRowWriter::~LogbookRowWriter() = default;

void LogbookRowWriter::append(QByteArray &out, const logbook::sql::Statement &st)
{
    State &s = *d;
    sqlite3_stmt *row = st.handle();
    // Writes the entire record by way of a QsoClass. It may run just as long as nothing has been
    // appended to out, or half a record would stand before the full one. That is why all cells are
    // fetched before the first field is written.
    auto byRecord = [&] {
        QsoClass q;
        s.reader.readInto(st, q);
        appendLogbookRecord(out, q, s.modes, s.settings.mapArray, s.settings.popRealTime, s.targetList);
    };
    // Columns are addressed by number below, so a narrower result goes through the record reader.
    if (st.columnCount() < 41)
        return byRecord();
    // The texts in the order the reader asks for them.
    Cell call, band, mode, rsttx, rstrx, qsl, lotw, eqsl, cq, itu, cnt, state, note, locator, manager, qslIn, qslOut,
        iota, satName, satMode, satRx, power, name, qth, prefix, county, clublog, user[4], credits;
    // The date column is taken raw, without the ASCII test of cell(), since parseSqlStamp decides
    // whether its form is usable.
    const auto *dtp = reinterpret_cast<const char *>(sqlite3_column_text(row, 22));
    const int dtn = sqlite3_column_bytes(row, 22);
    if (!s.cell(row, 3, call) || !s.cell(row, 4, band))
        return byRecord();
    const double qrg = sqlite3_column_double(row, 5);
    if (!s.cell(row, 6, mode) || !s.cell(row, 7, rsttx) || !s.cell(row, 8, rstrx) || !s.cell(row, 9, qsl) ||
        !s.cell(row, 10, lotw) || !s.cell(row, 11, eqsl) || !s.cell(row, 13, cq) || !s.cell(row, 14, itu) ||
        !s.cell(row, 15, cnt) || !s.cell(row, 16, state) || !s.cell(row, 17, note) || !s.cell(row, 18, locator) ||
        !s.cell(row, 19, manager) || !s.cell(row, 20, qslIn) || !s.cell(row, 21, qslOut) || !s.cell(row, 23, iota) ||
        !s.cell(row, 24, satName) || !s.cell(row, 25, satMode) || !s.cell(row, 26, satRx) || !s.cell(row, 27, power))
        return byRecord();
    const qint64 adif = sqlite3_column_int64(row, 28);
    if (!s.cell(row, 29, name) || !s.cell(row, 30, qth) || !s.cell(row, 31, prefix) || !s.cell(row, 32, county) ||
        !s.cell(row, 33, clublog))
        return byRecord();
    const qint64 colorCode = sqlite3_column_int64(row, 34);
    for (int n = 0; n < 4; ++n)
        if (!s.cell(row, 35 + n, user[n]))
            return byRecord();
    if (!s.cell(row, 39, credits))
        return byRecord();

    // From here on out is written to, so the record has to be finished on this path.
    auto field = [&](const char *n, const Cell &c) { appendFieldLatin1(out, n, c.sv()); };
    field("call", call);

    // Start and end, as deriveDates makes them from the record.
    Digits startDate, startTime, endDate, endTime;
    logbook::SqlStamp t{};
    QDateTime at;  // only outside UTC
    bool dated = false;
    Stamp stamp;
    // If the text is no valid date and time, dated stays false and the four date fields are left
    // out, as deriveDates does for an invalid stamp.
    if (dtp && logbook::parseSqlStamp(dtp, dtn, t)) {
        const QDate day(t.year, t.month, t.day);
        const QTime time(t.hour, t.minute, t.second);
        if (day.isValid() && time.isValid()) {
            // Where the process runs on UTC, the stored digits are the stamp and no QDateTime is
            // needed. Elsewhere they are taken as local time and converted by stampOf; at is kept
            // for the step back over midnight.
            if (s.utc) {
                stamp = Stamp{t.year, t.month, t.day, t.hour, t.minute, t.second, true};
                dated = true;
            } else if (const QDateTime local(day, time, Qt::LocalTime); local.isValid()) {
                at = local;
                stamp = stampOf(at);
                dated = true;
            }
        }
    }
    if (dated) {
        Digits D, T;
        putDigits(D.b, stamp.year, 4);
        putDigits(D.b + 4, stamp.month, 2);
        putDigits(D.b + 6, stamp.day, 2);
        D.n = 8;
        putDigits(T.b, stamp.hour, 2);
        putDigits(T.b + 2, stamp.minute, 2);
        putDigits(T.b + 4, stamp.second, 2);
        T.n = 6;
        if (s.settings.popRealTime == 1) {
            startDate = D;
            startTime = T;
        } else {
            endDate = D;
            endTime = T;
        }
        for (int n = 0; n < 4 && s.inMap[n]; ++n) {
            // Accepting exactly 8 bytes keeps the copy within the 8-byte buffer; "18:30:05" leaves
            // six digits. The length is reset first, since the start time may already be set.
            if (!user[n].empty() && s.timeOn[n] && user[n].n == 8) {
                startTime.n = 0;
                for (size_t i = 0; i < user[n].n; ++i)
                    if (user[n].p[i] != ':')
                        startTime.b[startTime.n++] = user[n].p[i];
            }
        }
        if (!startTime.empty() && !endTime.empty() && !endDate.empty() && startDate.empty()) {
            const QByteArray from(startTime.b, startTime.n), to(endTime.b, endTime.n);
            // Compared as numbers, so 000500 counts as 500.
            if (from.toLongLong() <= to.toLongLong()) {
                startDate = endDate;
            } else if (s.utc) {
                // On UTC a calendar day back equals 86400 seconds back, and QDate takes care of
                // month ends: 20240301 gives 20240229.
                const QDate before = QDate(stamp.year, stamp.month, stamp.day).addDays(-1);
                startDate.set(yyyyMMdd(Stamp{before.year(), before.month(), before.day(), 0, 0, 0, true}));
            } else {
                startDate.set(yyyyMMdd(stampOf(at.addSecs(-86400))));
            }
        }
        if (startDate.empty()) startDate = endDate;
        if (endDate.empty()) endDate = startDate;
        if (startTime.empty()) startTime = endTime;
        if (endTime.empty()) endTime = startTime;
        if (!startDate.empty()) appendFieldLatin1(out, "qso_date", startDate.sv());
        if (!startTime.empty()) appendFieldLatin1(out, "time_on", startTime.sv());
        if (!endDate.empty()) appendFieldLatin1(out, "qso_date_off", endDate.sv());
        if (!endTime.empty()) appendFieldLatin1(out, "time_off", endTime.sv());
    }
    if (!band.empty() && !band.is("??"))
        field("band", band);
    if (qrg > 0) {
        const QByteArray f = rules::mhzText(qrg);
        appendFieldLatin1(out, "freq", std::string_view(f.constData(), size_t(f.size())));
    }
    if (mode.n >= 2)
        out += s.modeBytesOf(mode);
    if (!rsttx.empty()) field("rst_sent", rsttx);
    if (!rstrx.empty()) field("rst_rcvd", rstrx);
    if (!qsl.empty()) {
        // The same codes as in paperLetters; both tables must be kept alike.
        const char *r = "N", *snt = "N";
        if (qsl.is('X')) { r = "Y"; snt = "Y"; }
        else if (qsl.is('R') || qsl.is('G')) { r = "Y"; }
        else if (qsl.is('S')) { snt = "Y"; }
        else if (qsl.is('W')) { snt = "R"; }
        else if (qsl.is('-')) { snt = "I"; }
        field("app_tavrik_qsl", qsl);
        appendFieldLatin1(out, "qsl_rcvd", r);
        appendFieldLatin1(out, "qsl_sent", snt);
    }
    auto isoDay = [&](const char *n, const Cell &c) {
        // Leaves out positions 4 and 7, the hyphens: "2024-05-17" gives "20240517". It reads up to
        // index 9, hence the callers' test for 10 bytes.
        const char ymd[8] = {c.p[0], c.p[1], c.p[2], c.p[3], c.p[5], c.p[6], c.p[8], c.p[9]};
        appendFieldLatin1(out, n, std::string_view(ymd, 8));
    };
    if (qslOut.n == 10) isoDay("qslsdate", qslOut);
    if (qslIn.n == 10) isoDay("qslrdate", qslIn);
    if (state.n >= 2) field(adif == 230 ? "darc_dok" : "state", state);
    {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, adif < 0 ? -adif : adif);
        appendFieldLatin1(out, "dxcc", std::string_view(buf, size_t(r.ptr - buf)));
    }
    // The number tests look at no more than the first 63 bytes; the field itself is still written
    // in full.
    auto head = [](const Cell &c) { return c.sv().substr(0, 63); };
    if (leadingInt(head(cq)) >= 1) field("cqz", cq);
    if (leadingInt(head(itu)) >= 1) field("ituz", itu);
    if (cnt.n >= 2) {
        // Up to 64 bytes are converted on the stack, longer texts in the string, which is declared
        // out here so that its memory lasts until the field is written. Mapping a to z is enough,
        // as cells are ASCII.
        char up[64];
        std::string upper;
        char *u = cnt.n <= sizeof up ? up : (upper.resize(cnt.n), upper.data());
        for (size_t i = 0; i < cnt.n; ++i)
            u[i] = (cnt.p[i] >= 'a' && cnt.p[i] <= 'z') ? char(cnt.p[i] - 'a' + 'A') : cnt.p[i];
        appendFieldLatin1(out, "cont", std::string_view(u, cnt.n));
    }
    if (!name.empty()) field("name", name);
    if (!qth.empty()) field("qth", qth);
    if (!note.empty()) field("comment", note);
    if (!manager.empty()) field("qsl_via", manager);
    if (!locator.empty()) {
        appendFieldLatin1(out, "gridsquare", locator.sv().substr(0, 8));
        // 10 or 12 in total is the rest of 2 or 4 that appendLogbookRecord tests for.
        if (locator.n == 10 || locator.n == 12)
            appendFieldLatin1(out, "gridsquare_ext", locator.sv().substr(8));
    }
    if (!iota.empty()) field("iota", iota);
    if (!county.empty()) field("cnty", county);
    if (const qint64 pwr = leadingInt(head(power)); pwr >= 1) {
        char num[24];
        const auto r = std::to_chars(num, num + sizeof num, pwr);
        appendFieldLatin1(out, "tx_pwr", std::string_view(num, size_t(r.ptr - num)));
    }
    if (!power.empty()) field("app_tavrik_power", power);
    if (!satName.empty()) {
        out += "<prop_mode:3>SAT ";
        field("sat_name", satName);
        field("sat_mode", satMode);
        field("band_rx", satRx);
    } else {
        for (int n = 0; n < 4 && s.inMap[n]; ++n) {
            if (s.propMode[n] && !user[n].empty()) {
                field("prop_mode", user[n]);
                break;
            }
        }
    }
    const bool eqslRcvd = eqsl.is('X') || eqsl.is('R');
    const bool eqslSent = eqsl.is('X') || eqsl.is('S');
    appendFieldLatin1(out, "eqsl_qsl_rcvd", eqslRcvd ? "Y" : "N");
    appendFieldLatin1(out, "eqsl_qsl_sent", eqslSent ? "Y" : "N");
    const bool lotwRcvd = lotw.is('X');
    const bool lotwSent = lotwRcvd || lotw.is('S');
    appendFieldLatin1(out, "lotw_qsl_rcvd", lotwRcvd ? "Y" : "N");
    appendFieldLatin1(out, "lotw_qsl_sent", lotwSent ? "Y" : "N");
    if (!prefix.empty()) field("pfx", prefix);
    if (clublog.is('X'))
        appendFieldLatin1(out, "clublog_qso_upload_status", "Y");
    else if (clublog.is('W') || clublog.is('Q'))
        appendFieldLatin1(out, "clublog_qso_upload_status", "M");
    if (!credits.empty()) field("credit_granted", credits);
    for (int n = 0; n < 4; ++n) {
        // As in the record path, a start time has already gone out with the dates.
        if (user[n].empty() || s.targetNames[n] == "time_on")
            continue;
        field(s.targetNames[n].constData(), user[n]);
    }
    if (colorCode >= 0 && colorCode <= 9) {
        const char c[1] = {char('0' + colorCode)};
        appendFieldLatin1(out, "app_tavrik_colorcode", std::string_view(c, 1));
    }
    out += "<eor>\r\n";
}

QString Adif::makeAdifFromQsos(const QsoList &qsos)
{
    return QString::fromUtf8(makeAdifFromQsosUtf8(qsos, WriteSettings::current()));
}

QString Adif::makeAdifFromContestQsos(const ContestQsoList &qsos, const QString &contest, const QString &myLocator)
{
    QByteArray out = makeAdifHeadUtf8();
    common::MyFunctions fucs;
    ModeLookup modes(fucs);
    for (const ContestAdifQso &q : qsos) {
        appendField(out, "call", q.callsign);
        const QString sql = utcSqlDateTime(q.dateTime);
        // "2024-05-17 18:30:05" gives the date 20240517 and 183005 for both start and end. A text
        // of 10 to 18 characters yields just the date, a shorter one neither.
        if (sql.size() >= 10) {
            appendField(out, "qso_date", sql.mid(0, 4) + sql.mid(5, 2) + sql.mid(8, 2));
            if (sql.size() >= 19) {
                const QString t = sql.mid(11, 2) + sql.mid(14, 2) + sql.mid(17, 2);
                appendField(out, "time_on", t);
                appendField(out, "time_off", t);
            }
        }
        if (!q.band.isEmpty() && q.band != QLatin1String("??")) appendField(out, "band", q.band);
        // vfoA is the receiving and vfoB the sending frequency, as makeContestQsoFromScan sets
        // them, so freq comes from B and freq_rx from A. If either is not above zero, the single
        // frequency is used.
        if (q.vfoA > 0 && q.vfoB > 0) {
            appendField(out, "freq", QString::fromLatin1(rules::mhzText(q.vfoB)));
            appendField(out, "freq_rx", QString::fromLatin1(rules::mhzText(q.vfoA)));
        } else if (q.qrg > 0) {
            appendField(out, "freq", QString::fromLatin1(rules::mhzText(q.qrg)));
        }
        modeFields(modes, q.mode, [&](const char *n, const QString &v) {
            out += ' ';
            appendField(out, n, v);
        });
        if (!q.rstTx.isEmpty()) appendField(out, "rst_sent", q.rstTx);
        if (!q.rstRx.isEmpty()) appendField(out, "rst_rcvd", q.rstRx);
        if (q.state.size() >= 2) appendField(out, q.adif == 230 ? "darc_dok" : "state", q.state);
        // A negative entity is left out here, where the logbook writer drops its sign instead.
        if (q.adif >= 0) appendField(out, "dxcc", QString::number(q.adif));
        if (leadingInt(q.cq) >= 1) appendField(out, "cqz", q.cq);
        if (leadingInt(q.itu) >= 1) appendField(out, "ituz", q.itu);
        if (q.cnt.size() >= 2) appendField(out, "cont", q.cnt.toUpper());
        if (!q.note.isEmpty()) appendField(out, "comment", q.note);
        if (!q.locator.isEmpty()) appendField(out, "gridsquare", q.locator);
        if (!myLocator.isEmpty()) {
            appendField(out, "my_gridsquare", myLocator.left(8));
            const QString rest = myLocator.mid(8);
            if (rest.size() == 2 || rest.size() == 4)
                appendField(out, "my_gridsquare_ext", rest);
        }
        if (!q.iota.isEmpty()) appendField(out, "iota", q.iota);
        if (!q.prefix.isEmpty()) appendField(out, "pfx", q.prefix);
        // Each contest QSO gets a status: X goes out as Y, all else as M.
        appendFieldLatin1(out, "clublog_qso_upload_status", q.clublog == QLatin1String("X") ? "Y" : "M");
        if (!contest.isEmpty()) appendField(out, "contest_id", contest);
        if (!q.numAllRx.isEmpty()) appendField(out, "srx_string", q.numAllRx);
        if (!q.numAllTx.isEmpty()) appendField(out, "stx_string", q.numAllTx);
        if (!q.op.isEmpty()) appendField(out, "operator", q.op);
        const bool rcvd = q.lotw == QLatin1String("X");
        appendFieldLatin1(out, "lotw_qsl_sent", rcvd || q.lotw == QLatin1String("S") ? "Y" : "N");
        appendFieldLatin1(out, "lotw_qsl_rcvd", rcvd ? "Y" : "N");
        out += "<eor>\r\n";
    }
    return QString::fromUtf8(out);
}

void Adif::appendAdifPart(const QString &value, QString &text)
{
    // With an empty name appendField starts "<:3>abc" for "abc". Cutting two characters leaves
    // "3>abc", so the length is counted by the same code as in other fields.
    QByteArray b;
    appendField(b, "", value);
    // appendField wrote "<:" first; the caller has already written "<name:".
    text += QString::fromUtf8(b.mid(2));
}

QString Adif::addTags(const AdifTagList &tags, const QString &adifText)
{
    QString insertion;
    for (const auto &[key, value] : tags) {
        // A key may come as operator, <operator, <operator: or <operator>; all four end up as
        // "<operator:".
        QString k = key;
        k.replace(QLatin1Char('>'), QLatin1Char(':'));
        if (!k.startsWith(QLatin1Char('<')))
            k.prepend(QLatin1Char('<'));
        if (!k.endsWith(QLatin1Char(':')))
            k.append(QLatin1Char(':'));
        insertion += k;
        appendAdifPart(value, insertion);
    }
    insertion += QStringLiteral("<eor>");
    QString out = adifText;
    // Each lower-case <eor> is replaced, so in a text of several records every one of them gets
    // the tags. Without an <eor> the text comes back unchanged.
    out.replace(QStringLiteral("<eor>"), insertion);
    return out;
}

// ----- ADI reader -----

QString Adif::getTag(const QString &tag, const QString &record)
{
    // A leading "<" asks for the exact name; without it a name that ends in the tag matches too,
    // so "date" finds qso_date and "<date" does not. Case is ignored and the first match in the
    // text wins.
    QString name = tag;
    const bool anchored = name.startsWith(QLatin1Char('<'));
    if (anchored)
        name.remove(0, 1);
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    const QByteArray want = name.toLatin1().toLower();
    const std::string_view w(want.constData(), size_t(want.size()));
    const AdifScan scan = scanAdifRecords(record.toUtf8(), false, true);
    for (const ScannedField &f : scan.fieldsPickedFrom(0, scan.text.size())) {
        if (anchored ? equalsIgnoreCase(f.name, w)
                     : (f.name.size() >= w.size() && equalsIgnoreCase(f.name.substr(f.name.size() - w.size()), w)))
            return fromUtf8(f.value);
    }
    return emptyText();
}

const reference::CountryClass &Adif::entity(qint64 adif)
{
    // The hash holds shared pointers, so an entity stays in place when the hash grows and a
    // reference handed out earlier remains valid.
    auto it = m_entities.constFind(adif);
    if (it == m_entities.constEnd())
        it = m_entities.insert(adif, std::make_shared<reference::CountryClass>(m_myDX->adifToCountry(adif)));
    return **it;
}

void Adif::completeEntity(QString &call, const QDateTime &at, qint64 &adif, QString &dxcc, QString &cnt, QString &cq,
                          QString &itu, QString &iota)
{
    // Holds the looked-up entity until the end of the method, since c may point to it.
    reference::CountryClass resolved;
    const reference::CountryClass *c;
    if (adif < 1) {
        resolved = m_myDX->getDXCC(call, at);
        adif = resolved.adif;
        c = &resolved;
    } else {
        c = &entity(adif);
    }
    // Values from the record win; the entity fills just the blanks.
    if (cnt.isEmpty()) cnt = c->cnt;
    if (cq.isEmpty()) cq = QString::number(c->cq);
    if (itu.isEmpty()) itu = QString::number(c->itu);
    // Taken from the entity in every case, so the name fits the number. The IOTA test below
    // replaces texts of up to 5 characters; a full reference such as "EU-005" has 6 and is kept.
    dxcc = c->dxcc;
    // An entity without islands has no IOTA: an empty text, which the
    // logbook stores as such (a null one would be stored as "(null)").
    if (iota.size() <= 5) iota = c->iota.isNull() ? emptyText() : c->iota;
}

QString Adif::dateStringFor(const QDateTime &dt, int ymd)
{
    auto it = m_dateStrings.constFind(ymd);
    if (it != m_dateStrings.constEnd())
        return *it;
    const QString s = logbook::myUsedDateString(dt);
    // Past 20000 different days new texts are still made but no longer stored, which bounds the
    // size of the cache.
    if (m_dateStrings.size() < 20000)
        m_dateStrings.insert(ymd, s);
    return s;
}

// Band and frequency, each filled from the other when missing; answers the
// frequency as the record gave it.
double Adif::readBandAndQrg(const RecordFields &r, QString &band, double &qrg)
{
    band = cached(F_BAND, r.raw(F_BAND), makeLower);
    // ADIF gives MHz and the log keeps kHz: "14.074" becomes 14074.
    qrg = leadingDouble(r.raw(F_FREQ)) * 1000.0;
    if (qrg < 0)
        qrg = 0;
    // Taken before the band fills a gap. The contest reader stores it as a VFO frequency, where a
    // value worked out from the band must not pass for one the record gave.
    const double given = qrg;
    if (band.isEmpty() && qrg > 0)
        band = m_myFucs->qrg2mBand(qrg);
    else if (!band.isEmpty() && qrg == 0)
        qrg = MyCommonFucs::mBand2qrg(band);
    return given;
}

QsoClass Adif::makeQsoFromScan(const AdifScan &scan, const ScannedRecord &record)
{
    QsoClass q;
    fillQsoFromScan(scan, record, q);
    return q;
}

QString overlongAdifField(const AdifScan &scan, const ScannedRecord &record)
{
    // A quick pass over the lengths the scanner noted: if none is above the limit, the record's
    // fields need not be collected at all. A record without a valid piece goes straight to the
    // loop below.
    if (record.piece >= 0 && size_t(record.piece) < scan.pieces.size()) {
        const auto &fields = scan.pieces[size_t(record.piece)];
        bool any = false;
        for (quint32 k = 0; k < record.fieldCount && !any; ++k)
            any = fields[record.firstField + k].valueLength > quint32(logbook::kMaxFieldLength);
        if (!any)
            return QString();
    }
    // Just fields with a known id count here; an unknown one does not reject the record, however
    // long it is. The name of the first that is too long is answered in capitals.
    for (const ScannedField &f : scan.fieldsOf(record))
        if (f.id >= 0 && qsizetype(f.value.size()) > logbook::kMaxFieldLength)
            return QString::fromLatin1(f.name.data(), qsizetype(f.name.size())).toUpper();
    return QString();
}

QString overlongFieldMessage(const QString &field)
{
    return QCoreApplication::translate("Adif", "The field %1 is longer than %2 KiB: ")
        .arg(field)
        .arg(logbook::kMaxFieldLength / 1024);
}

void Adif::fillQsoFromScan(const AdifScan &scan, const ScannedRecord &record, QsoClass &q)
{
    // A rejected record carries rowid -1 and the reason as its note, the same signal
    // markIncomplete gives. The other members stay as they came in.
    if (!record.error.isEmpty()) {
        q.rowid = -1;
        q.note = record.error;
        return;
    }
    // A field of megabytes would be drawn in every window the QSO reaches.
    if (const QString field = overlongAdifField(scan, record); !field.isEmpty()) {
        q.rowid = -1;
        q.note = overlongFieldMessage(field);
        return;
    }
    const RecordFields r(scan, record);
    // 1-2: call and prefix
    q.callsign = r.text(F_CALL).remove(QLatin1Char(' '));
    q.prefix = prefixOf(r, q.callsign);
    // 3-4: date and time
    std::string_view date, time;
    // A setting other than 0 prefers the start of the QSO, 0 the end. Date and time each fall back
    // to the other end when they have 3 characters or fewer, so a record with just QSO_DATE and
    // TIME_ON reads under both settings.
    if (m_preferQsoDate != 0) {
        date = r.raw(F_QSO_DATE).size() <= 3 ? r.raw(F_QSO_DATE_OFF) : r.raw(F_QSO_DATE);
        time = r.raw(F_TIME_ON).size() <= 3 ? r.raw(F_TIME_OFF) : r.raw(F_TIME_ON);
    } else {
        date = r.raw(F_QSO_DATE_OFF).size() <= 3 ? r.raw(F_QSO_DATE) : r.raw(F_QSO_DATE_OFF);
        time = r.raw(F_TIME_OFF).size() <= 3 ? r.raw(F_TIME_ON) : r.raw(F_TIME_OFF);
    }
    char timeBuf[6];
    time = padTime(time, timeBuf);
    const bool dateMissing = date.size() < 4 || time.size() < 6;
    bool dateInvalid = false;
    if (!dateMissing) {
        Stamp st;
        q.dateTime = parseStamp(date, time, &st);
        if (q.dateTime.isValid()) {
            q.sqlDateTime = sqlDateTimeOf(st);
            // The key is the day as a number: 2024 * 10000 + 5 * 100 + 17 is 20240517, the same
            // for all QSOs of that day.
            q.dateString = dateStringFor(q.dateTime, st.year * 10000 + st.month * 100 + st.day);
            q.timeString = hhmmOf(st);
        } else {
            dateInvalid = true;
        }
    }
    // 5-6: band and frequency
    readBandAndQrg(r, q.band, q.qrg);
    q.qrgString = rules::qrgText(q.qrg);
    // 7-8
    q.mode = r.raw(F_SUBMODE).empty() ? cached(F_MODE, r.raw(F_MODE), makeMode)
                                       : cached(F_SUBMODE, r.raw(F_SUBMODE), makeMode);
    q.rstrx = cached(F_RST_RCVD, r.raw(F_RST_RCVD), makePlain);
    q.rsttx = cached(F_RST_SENT, r.raw(F_RST_SENT), makePlain);
    // 9: locator
    q.locator = locatorOf(r);
    // 10-14
    q.state = r.raw(F_DARC_DOK).empty() ? r.text(F_STATE) : r.text(F_DARC_DOK);
    q.manager = r.text(F_QSL_VIA);
    q.iota = r.text(F_IOTA);
    q.name = r.text(F_NAME);
    q.qth = r.text(F_QTH);
    q.county = r.text(F_CNTY);
    q.power = r.raw(F_APP_POWER).empty() ? cached(F_TX_PWR, r.raw(F_TX_PWR), makePlain)
                                         : cached(F_APP_POWER, r.raw(F_APP_POWER), makePlain);
    q.note = r.text(F_COMMENT);
    if (!r.raw(F_NOTES).empty()) {
        // Breaks are replaced one by one, so "\r\n" leaves two hyphens. The notes then follow the
        // comment: "tnx" and "dipole" give "tnx-dipole".
        QString notes = r.text(F_NOTES);
        notes.replace(QLatin1Char('\n'), QLatin1Char('-')).replace(QLatin1Char('\r'), QLatin1Char('-'));
        q.note = q.note.isEmpty() ? notes : q.note + QLatin1Char('-') + notes;
    }
    q.satName = r.text(F_SAT_NAME);
    q.satMode = r.text(F_SAT_MODE);
    q.satRxBand = cached(F_BAND_RX, r.raw(F_BAND_RX), makeLower);
    q.contestNumRx = r.text(F_SRX_STRING);
    q.contestNumTx = r.text(F_STX_STRING);
    // 15: paper QSL dates
    Stamp st;
    // Midnight is added because parseStamp takes a date and a time. An unreadable date leaves the
    // QSL date unset.
    if (r.raw(F_QSLSDATE).size() >= 2 && parseStamp(r.raw(F_QSLSDATE), "000000", &st).isValid())
        q.qslOutDate = sqlDateOf(st);
    if (r.raw(F_QSLRDATE).size() >= 2 && parseStamp(r.raw(F_QSLRDATE), "000000", &st).isValid())
        q.qslInDate = sqlDateOf(st);
    // 16-17: entity
    q.adif = leadingInt(r.raw(F_DXCC));
    q.cq = cached(F_CQZ, r.raw(F_CQZ), makeZone);
    q.itu = cached(F_ITUZ, r.raw(F_ITUZ), makeZone);
    q.cnt = cached(F_CONT, r.raw(F_CONT), makeCont);
    // Has to follow the lines that read call, date, number, zones, continent and IOTA, as it looks
    // the entity up from the first ones and fills gaps in the others.
    completeEntity(q.callsign, q.dateTime, q.adif, q.dxcc, q.cnt, q.cq, q.itu, q.iota);
    // 18: paper QSL
    q.qsl = r.text(F_APP_QSL);
    // Without the program's own code the letter is derived from the standard fields. A date of 2
    // or more characters counts as a confirmation even if its flag says otherwise, and V counts as
    // received like Y.
    if (q.qsl.isEmpty()) {
        const std::string_view rc = r.raw(F_QSL_RCVD);
        const bool rcvd = anyCaseIs(rc, 'Y') || anyCaseIs(rc, 'V') || r.raw(F_QSLRDATE).size() >= 2;
        const bool sent = anyCaseIs(r.raw(F_QSL_SENT), 'Y') || r.raw(F_QSLSDATE).size() >= 2;
        q.qsl = rcvd && sent ? QStringLiteral("X") : rcvd ? QStringLiteral("R") : sent ? QStringLiteral("S") : emptyText();
    }
    // 19: LoTW, eQSL, Club Log
    auto parses = [](std::string_view v) { return parseStamp(v, "000000").isValid(); };
    {
        const std::string_view rc = r.raw(F_LOTW_QSL_RCVD);
        const bool rcvd = anyCaseIs(rc, 'Y') || anyCaseIs(rc, 'V') || parses(r.raw(F_LOTWRDATE));
        const bool sent = anyCaseIs(r.raw(F_LOTW_QSL_SENT), 'Y') || parses(r.raw(F_LOTWSDATE));
        // Received alone gives X, as sending is implied; a record with neither is W. Unlike paper
        // QSL dates, a LoTW date counts just if it parses.
        q.lotwqsl = rcvd ? QStringLiteral("X") : sent ? QStringLiteral("S") : QStringLiteral("W");
    }
    {
        const bool rcvd = anyCaseIs(r.raw(F_EQSL_QSL_RCVD), 'Y') || parses(r.raw(F_EQSLRDATE));
        const bool sent = anyCaseIs(r.raw(F_EQSL_QSL_SENT), 'Y') || parses(r.raw(F_EQSLSDATE));
        // Here received without sent has a code of its own, R, so X needs both.
        q.eqsl = rcvd && sent ? QStringLiteral("X") : rcvd ? QStringLiteral("R") : sent ? QStringLiteral("S")
                                                                                        : QStringLiteral("W");
    }
    q.clublog = r.raw(F_CLUBLOG_STATUS) == "Y" ? QStringLiteral("X") : QStringLiteral("W");
    // 20: user fields
    if (m_mapArray.size() >= 4) {
        // A target with a known id is fetched by it, another one by name. A time is converted
        // first, because deriveDates accepts a start time from a user field just in its
        // 8-character form.
        for (int n = 1; n <= 4; ++n) {
            const QByteArray &tb = m_userNames[n - 1];
            const int id = m_userIds[n - 1];
            QString v = id >= 0 ? r.text(id) : fromUtf8(r.rawByName(std::string_view(tb.constData(), size_t(tb.size()))));
            if (id == F_TIME_ON)
                v = timeOnToUserField(v);
            userFieldRef(q, n) = v;
        }
    } else {
        // With fewer than four mappings the private fields are read instead.
        q.user_1 = r.text(F_APP_USER_1);
        q.user_2 = r.text(F_APP_USER_2);
        q.user_3 = r.text(F_APP_USER_3);
        q.user_4 = r.text(F_APP_USER_4);
    }
    // 21-22
    q.colorCode = r.raw(F_APP_COLORCODE).empty() ? -1 : leadingInt(r.raw(F_APP_COLORCODE));
    q.credits = r.text(F_CREDIT_GRANTED);
    // 23: checks
    markIncomplete(q, dateMissing, dateInvalid);
}

QsoClass Adif::makeQsoFromOneAdifRecord(const QString &record)
{
    // The scan must stay alive while the QSO is filled, since the raw values are views into it.
    const AdifScan scan = scanAdifRecords(record.toUtf8(), false);
    return makeQsoFromScan(scan, wholeRecordOf(scan));
}

ContestAdifQso Adif::makeContestQsoFromScan(const AdifScan &scan, const ScannedRecord &record)
{
    ContestAdifQso q;
    // 0 stands until a check rejects the record with -1.
    q.rowid = 0;
    if (!record.error.isEmpty()) {
        q.rowid = -1;
        q.note = record.error;
        return q;
    }
    if (const QString field = overlongAdifField(scan, record); !field.isEmpty()) {
        q.rowid = -1;
        q.note = overlongFieldMessage(field);
        return q;
    }
    const RecordFields r(scan, record);
    q.callsign = r.text(F_CALL).remove(QLatin1Char(' '));
    q.prefix = prefixOf(r, q.callsign);
    // Start date and start time come first here whatever the date preference says, and the result
    // is read as UTC.
    std::string_view date = r.raw(F_QSO_DATE).size() < 4 ? r.raw(F_QSO_DATE_OFF) : r.raw(F_QSO_DATE);
    std::string_view time = r.raw(F_TIME_ON).size() < 4 ? r.raw(F_TIME_OFF) : r.raw(F_TIME_ON);
    char timeBuf[6];
    time = padTime(time, timeBuf);
    const bool dateMissing = date.size() < 4 || time.size() < 6;
    bool dateInvalid = false;
    if (!dateMissing) {
        q.dateTime = parseStampUtc(date, time);
        dateInvalid = !q.dateTime.isValid();
    }
    // vfoA gets the frequency as the record gave it, while qrg may have been filled from the band.
    q.vfoA = readBandAndQrg(r, q.band, q.qrg);
    const double rx = leadingDouble(r.raw(F_FREQ_RX)) * 1000.0;
    // With FREQ 14.195 and FREQ_RX 14.200, vfoA becomes 14200 for receiving and vfoB 14195 for
    // sending; qrg stays 14195. A value of 100 kHz or less counts as no split.
    if (rx > 100) {
        q.vfoB = q.vfoA;
        q.vfoA = rx;
    }
    q.qrgString = rules::qrgText(q.qrg);
    q.mode = r.raw(F_SUBMODE).empty() ? cached(F_MODE, r.raw(F_MODE), makeMode)
                                       : cached(F_SUBMODE, r.raw(F_SUBMODE), makeMode);
    q.rstRx = r.text(F_RST_RCVD);
    q.rstTx = r.text(F_RST_SENT);
    q.numAllRx = r.text(F_SRX_STRING);
    q.numAllTx = r.text(F_STX_STRING);
    q.locator = locatorOf(r);
    q.state = r.text(F_STATE);
    q.iota = r.text(F_IOTA);
    q.note = r.text(F_COMMENT);
    q.op = r.text(F_OPERATOR);
    q.adif = leadingInt(r.raw(F_DXCC));
    q.cq = cached(F_CQZ, r.raw(F_CQZ), makeZone);
    q.itu = cached(F_ITUZ, r.raw(F_ITUZ), makeZone);
    q.cnt = cached(F_CONT, r.raw(F_CONT), makeCont);
    completeEntity(q.callsign, q.dateTime, q.adif, q.dxcc, q.cnt, q.cq, q.itu, q.iota);
    q.clublog = r.raw(F_CLUBLOG_STATUS) == "Y" ? QStringLiteral("X") : QStringLiteral("W");
    const std::string_view rc = r.raw(F_LOTW_QSL_RCVD);
    // The flags alone decide here; the LoTW dates the logbook reader also looks at are not used.
    q.lotw = anyCaseIs(rc, 'Y') || anyCaseIs(rc, 'V') ? QStringLiteral("X")
             : anyCaseIs(r.raw(F_LOTW_QSL_SENT), 'Y') ? QStringLiteral("S")
                                                      : QStringLiteral("W");
    markIncomplete(q, dateMissing, dateInvalid);
    return q;
}

ContestAdifQso Adif::makeContestQsoFromOneAdifRecord(const QString &record)
{
    // The whole text is one record, so a second <eor> in it does not make a second QSO.
    const AdifScan scan = scanAdifRecords(record.toUtf8(), false);
    return makeContestQsoFromScan(scan, wholeRecordOf(scan));
}

} // namespace tvk::adif
