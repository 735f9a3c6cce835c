/*
 * Converts the contest record to and from a keyed archive, an ADIF record and named values, and
 * builds one from a DX spot. Tables of keys and member pointers drive the lookup, the archive and
 * the comparison, while a separate table drives the ADIF exchange. Archive bytes pass through
 * fromArchive, which checks the class, and then through initWithCoder, which checks the kind of
 * each value and gives no record at the first mismatch. Throughout, a null text stands for absent
 * and is kept apart from an empty one.
 */
#include "contest/store/C_QsoClass.h"

#include <QDebug>

#include "adif/ContestAdifQso.h"
#include "common/OneDxSpotClass.h"

namespace tvk::contest {

namespace {

// Not null, unlike a default QString, so a field holding it is written to the archive and differs
// from an absent one.
const QString kContestQsoEmpty = QLatin1String("");

// Pairs a key with a pointer to member, so one loop can serve all text fields. valueForKey, both
// archive directions and operator== walk the table; a text field missing from it would be skipped
// by all of them.
struct ContestQsoTextField {
    const char *key;
    QString C_QsoClass::*field;
};
// Text fields in the order the archive writes them.
const ContestQsoTextField kContestQsoTexts[] = {
    {"dateString", &C_QsoClass::dateString}, {"timeString", &C_QsoClass::timeString},
    {"callsign", &C_QsoClass::callsign},     {"myCallsign", &C_QsoClass::myCallsign},
    {"band", &C_QsoClass::band},             {"qrgString", &C_QsoClass::qrgString},
    {"mode", &C_QsoClass::mode},             {"rstTx", &C_QsoClass::rstTx},
    {"rstRx", &C_QsoClass::rstRx},           {"dxcc", &C_QsoClass::dxcc},
    {"cq", &C_QsoClass::cq},                 {"itu", &C_QsoClass::itu},
    {"cnt", &C_QsoClass::cnt},               {"state", &C_QsoClass::state},
    {"note", &C_QsoClass::note},             {"locator", &C_QsoClass::locator},
    {"prefix", &C_QsoClass::prefix},         {"clublog", &C_QsoClass::clublog},
    {"numAllTx", &C_QsoClass::numAllTx},     {"num1Tx", &C_QsoClass::num1Tx},
    {"num2Tx", &C_QsoClass::num2Tx},         {"num3Tx", &C_QsoClass::num3Tx},
    {"m1", &C_QsoClass::m1},                 {"m2", &C_QsoClass::m2},
    {"m3", &C_QsoClass::m3},                 {"pm1", &C_QsoClass::pm1},
    {"pm2", &C_QsoClass::pm2},               {"pm3", &C_QsoClass::pm3},
    {"numAllRx", &C_QsoClass::numAllRx},     {"num1Rx", &C_QsoClass::num1Rx},
    {"num2Rx", &C_QsoClass::num2Rx},         {"num3Rx", &C_QsoClass::num3Rx},
    {"op", &C_QsoClass::op},                 {"station", &C_QsoClass::station},
    {"iota", &C_QsoClass::iota},             {"lotw", &C_QsoClass::lotw},
};

struct ContestQsoIntField {
    const char *key;
    qint64 C_QsoClass::*field;
};
// The numeric tables work like the text one but are split by type, since a pointer to member has
// one fixed type. dateTime and dupe are in no table and are handled by hand wherever the tables
// are walked.
const ContestQsoIntField kContestQsoInts[] = {
    {"rowid", &C_QsoClass::rowid},     {"adif", &C_QsoClass::adif},         {"points1", &C_QsoClass::points1},
    {"points2", &C_QsoClass::points2}, {"callArea", &C_QsoClass::callArea},
};

struct ContestQsoDoubleField {
    const char *key;
    double C_QsoClass::*field;
};
const ContestQsoDoubleField kContestQsoDoubles[] = {
    {"qrg", &C_QsoClass::qrg}, {"vfoA", &C_QsoClass::vfoA}, {"vfoB", &C_QsoClass::vfoB}};

// Kept apart because the tables above group fields by type and so cannot give the declaration
// order. A new field needs an entry here as well as in its table.
const char *const kContestQsoFieldOrder[] = {
    "rowid",    "dateString", "timeString", "callsign", "myCallsign", "band",     "qrgString", "qrg",
    "vfoA",     "vfoB",       "mode",       "rstTx",    "rstRx",      "dxcc",     "cq",        "itu",
    "cnt",      "state",      "note",       "locator",  "dateTime",   "adif",     "prefix",    "clublog",
    "numAllTx", "num1Tx",     "num2Tx",     "num3Tx",   "m1",         "m2",       "m3",        "pm1",
    "pm2",      "pm3",        "numAllRx",   "num1Rx",   "num2Rx",     "num3Rx",   "points1",   "points2",
    "callArea", "op",         "station",    "iota",     "dupe",       "lotw"};

void logContestQsoDecodeFailure(const QString &reason)
{
    qWarning("Got exception in C_QsoClass: %s    Reason: %s", "NSInvalidUnarchiveOperationException",
             qPrintable(reason));
}

void logWrongKind(const QString &key, const char *expected)
{
    logContestQsoDecodeFailure(QStringLiteral("value for key '%1' is not of class %2").arg(key, QLatin1String(expected)));
}

// QString's == treats null and empty as equal, so the null state is compared separately.
bool sameText(const QString &a, const QString &b) { return a == b && a.isNull() == b.isNull(); }

// A text that the default record holds as empty keeps that when ADIF has none.
QString orEmpty(const QString &v) { return v.isNull() ? kContestQsoEmpty : v; }

} // namespace

// Texts not named here stay null, for example rstTx, cq and lotw. The numbers come from the
// initialisers in the class.
C_QsoClass::C_QsoClass()
{
    callsign = band = mode = dxcc = note = locator = kContestQsoEmpty;
    numAllTx = num1Tx = num2Tx = num3Tx = kContestQsoEmpty;
    numAllRx = num1Rx = num2Rx = num3Rx = kContestQsoEmpty;
    m1 = m2 = m3 = pm1 = pm2 = pm3 = kContestQsoEmpty;
}

// The tag constructor leaves every text null, but the class initialisers still set rowid and
// callArea to -1, so both are put to 0 here.
C_QsoClass C_QsoClass::blank()
{
    C_QsoClass q{BlankTag{}};
    q.rowid = 0;
    q.callArea = 0;
    return q;
}

C_QsoClass C_QsoClass::initWithDxSpot(const common::OneDxSpotClass &spot)
{
    C_QsoClass q;
    q.callsign = common::OneDxSpotClass::stripMarks(spot.dxCall);
    q.band = spot.band;
    q.mode = spot.mode;
    // Turns the spot's general mode into one that can be logged; a mode other than these two
    // passes through unchanged.
    if (q.mode == QLatin1String("Phone"))
        q.mode = QStringLiteral("SSB");
    else if (q.mode == QLatin1String("Data"))
        q.mode = QStringLiteral("RTTY");
    q.adif = spot.adif;
    q.dxcc = spot.dxcc;
    q.cnt = spot.dxContinent;
    // The zones are numbers in the spot but texts in the record, so a zone of 0 becomes "0" and
    // not an absent text.
    q.cq = QString::number(spot.dxCQ);
    q.itu = QString::number(spot.dxITU);
    // Fewer than three characters is not taken as a reference: "EU" falls back to spotIota, while
    // "EU-005" is kept.
    q.iota = spot.iota.size() < 3 ? spot.spotIota : spot.iota;
    q.note = spot.note;
    return q;
}

// The names are matched exactly, including case. An absent text still gives a valid QVariant
// holding a null QString, so only an unknown name gives an invalid one.
QVariant C_QsoClass::valueForKey(const QString &name) const
{
    for (const auto &t : kContestQsoTexts)
        if (name == QLatin1String(t.key))
            return QVariant(this->*t.field);
    for (const auto &i : kContestQsoInts)
        if (name == QLatin1String(i.key))
            return QVariant::fromValue<qint64>(this->*i.field);
    for (const auto &d : kContestQsoDoubles)
        if (name == QLatin1String(d.key))
            return QVariant(this->*d.field);
    if (name == QLatin1String("dateTime"))
        return QVariant(dateTime);
    if (name == QLatin1String("dupe"))
        return QVariant(dupe);
    return QVariant();
}

QStringList C_QsoClass::fieldNames()
{
    QStringList names;
    for (const char *n : kContestQsoFieldOrder)
        names << QLatin1String(n);
    return names;
}

// Numbers and dupe are always written, even when 0 or false; only texts can be missing from the
// archive.
void C_QsoClass::encodeWithCoder(platform::ArchiveEncoder &coder) const
{
    coder.encodeDate(QStringLiteral("dateTime"), dateTime);
    for (const auto &i : kContestQsoInts)
        coder.encodeInt(QLatin1String(i.key), this->*i.field);
    for (const auto &d : kContestQsoDoubles)
        coder.encodeDouble(QLatin1String(d.key), this->*d.field);
    coder.encodeBool(QStringLiteral("dupe"), dupe);
    // An absent text is left out, so that it reads back as absent.
    for (const auto &t : kContestQsoTexts)
        if (!(this->*t.field).isNull())
            coder.encodeString(QLatin1String(t.key), this->*t.field);
}

// Starts from blank(), so a text whose key is missing stays null instead of taking the empty
// default of a new record. Nothing half-read is returned: the first value of a wrong kind ends the
// decoding.
std::optional<C_QsoClass> C_QsoClass::initWithCoder(const platform::ArchiveDecoder &coder)
{
    C_QsoClass q = blank();
    const QString dateKey = QStringLiteral("dateTime");
    // No date can mean a missing key or a value of another kind. Only the second is an error,
    // which hasNonNullValueForKey tells apart.
    if (auto v = coder.decodeDate(dateKey))
        q.dateTime = *v;
    else if (coder.hasNonNullValueForKey(dateKey))
        return logWrongKind(dateKey, "NSDate"), std::nullopt;

    // A missing or null key passes, so an archive lacking a number can still be read. The check
    // has to come before decodeInt, decodeDouble or decodeBool, whose plain results show no wrong
    // kind here.
    auto checkNumber = [&](const QString &key) {
        if (coder.hasNonNullValueForKey(key) && !platform::isArchivedNumber(coder.decodeObject(key))) {
            logWrongKind(key, "NSNumber");
            return false;
        }
        return true;
    };
    for (const auto &i : kContestQsoInts) {
        const QString key = QLatin1String(i.key);
        if (!checkNumber(key))
            return std::nullopt;
        q.*i.field = coder.decodeInt(key);
    }
    for (const auto &d : kContestQsoDoubles) {
        const QString key = QLatin1String(d.key);
        if (!checkNumber(key))
            return std::nullopt;
        q.*d.field = coder.decodeDouble(key);
    }
    if (!checkNumber(QStringLiteral("dupe")))
        return std::nullopt;
    q.dupe = coder.decodeBool(QStringLiteral("dupe"));

    for (const auto &t : kContestQsoTexts) {
        const QString key = QLatin1String(t.key);
        // A key that decodes as text counts as present, so a null result is stored as empty and
        // not as absent.
        if (auto v = coder.decodeString(key))
            q.*t.field = v->isNull() ? kContestQsoEmpty : *v;
        else if (coder.hasNonNullValueForKey(key))
            return logWrongKind(key, "NSString"), std::nullopt;
    }
    return q;
}

QByteArray C_QsoClass::archivedData(QString *error) const { return platform::archivedData(*this, error); }

std::optional<C_QsoClass> C_QsoClass::fromArchive(const QByteArray &data)
{
    QString error;
    auto root = platform::unarchive(data, {archiveClass()}, &error);
    if (!root) {
        // The log line needs a reason even when the unarchiver gave none.
        logContestQsoDecodeFailure(error.isEmpty() ? QStringLiteral("the archive cannot be read") : error);
        return std::nullopt;
    }
    return initWithCoder(*root);
}

namespace {

// The texts ADIF carries, under the same names on both sides; the second
// flag marks those a new contest record holds as empty rather than absent.
struct ContestAdifText {
    QString C_QsoClass::*record;
    QString adif::ContestAdifQso::*adif;
    bool emptyByDefault;
};
// Walked in both directions, so a pair added here is exported and imported at once. Fields outside
// it, such as num1Tx, m1, station and the points, do not survive a trip through ADIF.
const ContestAdifText kContestAdifTexts[] = {
    {&C_QsoClass::dateString, &adif::ContestAdifQso::dateString, false},
    {&C_QsoClass::timeString, &adif::ContestAdifQso::timeString, false},
    {&C_QsoClass::callsign, &adif::ContestAdifQso::callsign, true},
    {&C_QsoClass::band, &adif::ContestAdifQso::band, true},
    {&C_QsoClass::qrgString, &adif::ContestAdifQso::qrgString, false},
    {&C_QsoClass::mode, &adif::ContestAdifQso::mode, true},
    {&C_QsoClass::rstTx, &adif::ContestAdifQso::rstTx, false},
    {&C_QsoClass::rstRx, &adif::ContestAdifQso::rstRx, false},
    {&C_QsoClass::dxcc, &adif::ContestAdifQso::dxcc, true},
    {&C_QsoClass::cq, &adif::ContestAdifQso::cq, false},
    {&C_QsoClass::itu, &adif::ContestAdifQso::itu, false},
    {&C_QsoClass::cnt, &adif::ContestAdifQso::cnt, false},
    {&C_QsoClass::state, &adif::ContestAdifQso::state, false},
    {&C_QsoClass::note, &adif::ContestAdifQso::note, true},
    {&C_QsoClass::locator, &adif::ContestAdifQso::locator, true},
    {&C_QsoClass::prefix, &adif::ContestAdifQso::prefix, false},
    {&C_QsoClass::clublog, &adif::ContestAdifQso::clublog, false},
    {&C_QsoClass::numAllTx, &adif::ContestAdifQso::numAllTx, true},
    {&C_QsoClass::numAllRx, &adif::ContestAdifQso::numAllRx, true},
    {&C_QsoClass::op, &adif::ContestAdifQso::op, false},
    {&C_QsoClass::iota, &adif::ContestAdifQso::iota, false},
    {&C_QsoClass::lotw, &adif::ContestAdifQso::lotw, false},
};

} // namespace

// Absent texts are copied as null; the empty defaults matter only on the way back.
adif::ContestAdifQso C_QsoClass::toContestAdifQso() const
{
    adif::ContestAdifQso a;
    for (const auto &t : kContestAdifTexts)
        a.*t.adif = this->*t.record;
    a.rowid = rowid;
    a.qrg = qrg;
    a.vfoA = vfoA;
    a.vfoB = vfoB;
    a.dateTime = dateTime;
    a.adif = adif;
    return a;
}

C_QsoClass C_QsoClass::fromContestAdifQso(const adif::ContestAdifQso &a)
{
    C_QsoClass q;
    // With both missing in ADIF, callsign becomes empty and rstTx stays null, just as in a newly
    // constructed record. Without the flag, an imported record would differ from a new one under
    // operator==.
    for (const auto &t : kContestAdifTexts)
        q.*t.record = t.emptyByDefault ? orEmpty(a.*t.adif) : a.*t.adif;
    q.rowid = a.rowid;
    q.qrg = a.qrg;
    q.vfoA = a.vfoA;
    q.vfoB = a.vfoB;
    q.dateTime = a.dateTime;
    q.adif = a.adif;
    return q;
}

// Doubles are compared exactly, so 14025.0 and 14025.1 kHz make two different records. Row ids
// count too: a stored QSO differs from its unsaved copy with rowid -1.
bool C_QsoClass::operator==(const C_QsoClass &o) const
{
    for (const auto &t : kContestQsoTexts)
        if (!sameText(this->*t.field, o.*t.field))
            return false;
    for (const auto &i : kContestQsoInts)
        if (this->*i.field != o.*i.field)
            return false;
    for (const auto &d : kContestQsoDoubles)
        if (this->*d.field != o.*d.field)
            return false;
    // QDateTime compares moments, so 12:00 UTC equals 14:00 at UTC+2. The validity test keeps a
    // missing date apart from a set one.
    return dateTime == o.dateTime && dateTime.isValid() == o.dateTime.isValid() && dupe == o.dupe;
}

} // namespace tvk::contest
