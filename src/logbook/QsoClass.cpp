/*
 * Archives, restores, compares and measures QSO records. Tables of member pointers pair the names
 * with the fields, and loops over them do the work, so the archive code and the comparison cover
 * the same texts and dates. Restoring starts from blank(), fills in what the archive holds and
 * gives up on the whole record at the first value of a wrong kind. A separate table names the
 * logbook columns and says which are percent-encoded; the length checks rest on it.
 */
#include "logbook/QsoClass.h"

#include <QDebug>

#include "logbook/PercentCoding.h"

namespace tvk::logbook {

namespace {
const QString kEmpty = QLatin1String("");

// NSUUID in a keyed archive: 16 raw bytes under "NS.uuidbytes".
class UuidBox : public platform::Archivable {
public:
    explicit UuidBox(const QUuid &u) : uuid(u) {}
    QString archiveClassName() const override { return QStringLiteral("NSUUID"); }
    QStringList archiveClassChain() const override { return {QStringLiteral("NSUUID"), QStringLiteral("NSObject")}; }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override
    {
        coder.encodeData(QStringLiteral("NS.uuidbytes"), uuid.toRfc4122());
    }
    QUuid uuid;
};

// Text properties after the fixed leading keys, in declaration order.
struct TextKey {
    const char *key;
    QString QsoClass::*field;
};
// One row serves encoding, decoding and comparison. A text property without a row here or in
// kLeadingTexts is lost in the archive and ignored by operator==.
const TextKey kTexts[] = {
    {"dateString", &QsoClass::dateString},   {"timeString", &QsoClass::timeString},
    {"callsign", &QsoClass::callsign},       {"myCallsign", &QsoClass::myCallsign},
    {"band", &QsoClass::band},               {"qrgString", &QsoClass::qrgString},
    {"mode", &QsoClass::mode},               {"rsttx", &QsoClass::rsttx},
    {"rstrx", &QsoClass::rstrx},             {"qsl", &QsoClass::qsl},
    {"lotwqsl", &QsoClass::lotwqsl},         {"eqsl", &QsoClass::eqsl},
    {"dxcc", &QsoClass::dxcc},               {"cq", &QsoClass::cq},
    {"itu", &QsoClass::itu},                 {"cnt", &QsoClass::cnt},
    {"state", &QsoClass::state},             {"note", &QsoClass::note},
    {"locator", &QsoClass::locator},         {"manager", &QsoClass::manager},
    {"iota", &QsoClass::iota},               {"satName", &QsoClass::satName},
    {"satMode", &QsoClass::satMode},         {"satRxBand", &QsoClass::satRxBand},
    {"power", &QsoClass::power},             {"contestNumRx", &QsoClass::contestNumRx},
    {"contestNumTx", &QsoClass::contestNumTx}, {"name", &QsoClass::name},
    {"qth", &QsoClass::qth},                 {"prefix", &QsoClass::prefix},
    {"county", &QsoClass::county},           {"clublog", &QsoClass::clublog},
    {"user_1", &QsoClass::user_1},           {"user_2", &QsoClass::user_2},
    {"user_3", &QsoClass::user_3},           {"user_4", &QsoClass::user_4},
    {"credits", &QsoClass::credits},         {"iotaCredits", &QsoClass::iotaCredits},
};
// Kept apart from kTexts because these are written before the uuid and the numbers, the others
// after them.
const TextKey kLeadingTexts[] = {
    {"qslInDate", &QsoClass::qslInDate},
    {"qslOutDate", &QsoClass::qslOutDate},
    {"sqlDateTime", &QsoClass::sqlDateTime},
};
struct DateKey {
    const char *key;
    QDateTime QsoClass::*field;
};
const DateKey kDates[] = {
    {"qslOutNsdate", &QsoClass::qslOutNsdate},
    {"qslInNsdate", &QsoClass::qslInNsdate},
    {"dateTime", &QsoClass::dateTime},
};

// A value is there but it is not of the kind the key takes.
bool presentButForeign(const platform::ArchiveDecoder &coder, const QString &key)
{
    if (!coder.containsValueForKey(key))
        return false;
    const QVariant v = coder.decodeObject(key);
    return v.isValid() && !v.isNull();
}

void logFailure(const QString &key, const char *expected)
{
    qWarning("Got exception in QsoClass: %s    Reason: value for key '%s' is not of class %s", "NSInvalidUnarchiveOperationException",
             qPrintable(key), expected);
}
} // namespace

// Defaults for a QSO about to be filled in, valid until told otherwise. Fields not named here keep
// what their declaration gives them.
QsoClass::QsoClass()
{
    qslInDate = qslOutDate = satName = satMode = satRxBand = kEmpty;
    checked = false;
    callsign = name = qth = cq = itu = locator = manager = state = county = iota = kEmpty;
    qrg = 0.0;
    opIsValid = true;
    clublog = kEmpty;
    colorCode = 0;
    credits = iotaCredits = user_1 = user_2 = user_3 = user_4 = power = kEmpty;
}

// The starting point for restoring: made through the tagged constructor and marked not valid,
// unlike a default-constructed QSO.
QsoClass QsoClass::blank()
{
    QsoClass q{BlankTag{}};
    q.opIsValid = false;
    return q;
}

void QsoClass::encodeWithCoder(platform::ArchiveEncoder &coder) const
{
    for (const auto &d : kDates)
        coder.encodeDate(QLatin1String(d.key), this->*d.field);
    for (const auto &t : kLeadingTexts)
        coder.encodeOptionalString(QLatin1String(t.key), this->*t.field);
    // A null uuid is written as an empty object, so the key is present in either case; reading it
    // back leaves the uuid of blank() in place.
    if (uuid.isNull()) {
        coder.encodeArchivable(QStringLiteral("uuid"), nullptr);
    } else {
        const UuidBox box(uuid);
        coder.encodeArchivable(QStringLiteral("uuid"), &box);
    }
    coder.encodeInt(QStringLiteral("rowid"), rowid);
    coder.encodeInt(QStringLiteral("adif"), adif);
    coder.encodeInt(QStringLiteral("colorCode"), colorCode);
    coder.encodeDouble(QStringLiteral("qrg"), qrg);
    coder.encodeBool(QStringLiteral("opIsValid"), opIsValid);
    coder.encodeBool(QStringLiteral("checked"), checked);
    for (const auto &t : kTexts)
        coder.encodeOptionalString(QLatin1String(t.key), this->*t.field);
}

// Reads the keys in the order encodeWithCoder writes them. A missing date, text or uuid keeps its
// value from blank(); a foreign one logs the key and yields no record, never a half-filled one.
std::optional<QsoClass> QsoClass::initWithCoder(const platform::ArchiveDecoder &coder)
{
    QsoClass q = blank();
    for (const auto &d : kDates) {
        const QString key = QLatin1String(d.key);
        if (auto v = coder.decodeDate(key))
            q.*d.field = *v;
        else if (presentButForeign(coder, key))
            return logFailure(key, "NSDate"), std::nullopt;
    }
    auto readText = [&](const TextKey &t) {
        const QString key = QLatin1String(t.key);
        if (auto v = coder.decodeString(key)) {
            // A text decoded as null becomes empty, so it differs from a key that was absent,
            // which leaves the field untouched.
            q.*t.field = v->isNull() ? kEmpty : *v;
            return true;
        }
        if (presentButForeign(coder, key)) {
            logFailure(key, "NSString");
            return false;
        }
        return true;
    };
    for (const auto &t : kLeadingTexts)
        if (!readText(t))
            return std::nullopt;
    if (coder.containsValueForKey(QStringLiteral("uuid"))) {
        if (auto box = coder.decodeArchivable(QStringLiteral("uuid"), {QStringLiteral("NSUUID")})) {
            // Missing bytes become an empty array and fail the same length test as a UUID of the
            // wrong size.
            const QByteArray bytes = box->decodeData(QStringLiteral("NS.uuidbytes")).value_or(QByteArray());
            if (bytes.size() != 16)
                return logFailure(QStringLiteral("uuid"), "NSUUID"), std::nullopt;
            q.uuid = QUuid::fromRfc4122(bytes);
        } else if (presentButForeign(coder, QStringLiteral("uuid"))) {
            return logFailure(QStringLiteral("uuid"), "NSUUID"), std::nullopt;
        }
    }
    // The decode calls below write straight into the fields and report no failure here, so the
    // kind of each number is checked beforehand.
    for (const char *key : {"rowid", "adif", "colorCode", "qrg"}) {
        const QString k = QLatin1String(key);
        if (presentButForeign(coder, k) && !platform::isArchivedNumber(coder.decodeObject(k)))
            return logFailure(k, "NSNumber"), std::nullopt;
    }
    q.rowid = coder.decodeInt(QStringLiteral("rowid"));
    q.adif = coder.decodeInt(QStringLiteral("adif"));
    q.colorCode = coder.decodeInt(QStringLiteral("colorCode"));
    q.qrg = coder.decodeDouble(QStringLiteral("qrg"));
    q.opIsValid = coder.decodeBool(QStringLiteral("opIsValid"));
    q.checked = coder.decodeBool(QStringLiteral("checked"));
    for (const auto &t : kTexts)
        if (!readText(t))
            return std::nullopt;
    return q;
}

// Stricter than comparing texts: Qt holds a null and an empty QString equal, so isNull is compared
// as well, and a null note differs from an empty one. The identity fields count too, so the same
// contact under another rowid is unequal. QDateTime compares instants, not time zones.
bool QsoClass::operator==(const QsoClass &o) const
{
    for (const auto &t : kTexts)
        if (this->*t.field != o.*t.field || (this->*t.field).isNull() != (o.*t.field).isNull())
            return false;
    for (const auto &t : kLeadingTexts)
        if (this->*t.field != o.*t.field || (this->*t.field).isNull() != (o.*t.field).isNull())
            return false;
    for (const auto &d : kDates)
        if (this->*d.field != o.*d.field)
            return false;
    return rowid == o.rowid && uuid == o.uuid && qrg == o.qrg && adif == o.adif && colorCode == o.colorCode
           && checked == o.checked && opIsValid == o.opIsValid;
}

namespace {
// UTF-8 bytes of a text; a lone surrogate goes out as U+FFFD.
qsizetype utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80)
            bytes += 1;
        else if (u < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate())
            bytes += 4, ++i;
        else
            bytes += 3;
    }
    return bytes;
}

// A logbook column, the field that fills it and whether the column holds the percent-encoded form,
// which is then the form whose length counts.
struct StoredField {
    const char *column;
    QString QsoClass::*field;
    bool encoded;
};
// The order decides which column overlongField names first. A text without a row, such as
// qrgString, is not measured.
const StoredField kStoredFields[] = {
    {"date", &QsoClass::dateString, false},  {"time", &QsoClass::timeString, false},
    {"callsign", &QsoClass::callsign, false}, {"band", &QsoClass::band, false},
    {"mode", &QsoClass::mode, false},         {"rsttx", &QsoClass::rsttx, false},
    {"rstrx", &QsoClass::rstrx, false},       {"qsl", &QsoClass::qsl, false},
    {"lotwqsl", &QsoClass::lotwqsl, false},   {"eqsl", &QsoClass::eqsl, false},
    {"dxcc", &QsoClass::dxcc, false},         {"cq", &QsoClass::cq, false},
    {"itu", &QsoClass::itu, false},           {"cnt", &QsoClass::cnt, false},
    {"state", &QsoClass::state, false},       {"note", &QsoClass::note, true},
    {"locator", &QsoClass::locator, false},   {"manager", &QsoClass::manager, true},
    {"qslindate", &QsoClass::qslInDate, false}, {"qsloutdate", &QsoClass::qslOutDate, false},
    {"datetime", &QsoClass::sqlDateTime, false}, {"iota", &QsoClass::iota, false},
    {"satname", &QsoClass::satName, false},   {"satmode", &QsoClass::satMode, false},
    {"satrxband", &QsoClass::satRxBand, false}, {"power", &QsoClass::power, false},
    {"name", &QsoClass::name, true},          {"qth", &QsoClass::qth, true},
    {"prefix", &QsoClass::prefix, false},     {"county", &QsoClass::county, true},
    {"clublog", &QsoClass::clublog, false},   {"user_1", &QsoClass::user_1, true},
    {"user_2", &QsoClass::user_2, true},      {"user_3", &QsoClass::user_3, true},
    {"user_4", &QsoClass::user_4, true},      {"credits", &QsoClass::credits, false},
    {"iotacredits", &QsoClass::iotaCredits, false},
};
} // namespace

// Tells whether the text, in its stored form, stays within kMaxFieldLength bytes; exactly the
// limit still fits. Were the limit 900, an encoded text of up to 100 units would pass at once (100
// * 9 = 900), one of 901 units would fail at once, and only those between would be counted.
bool fitsField(QStringView text, bool encoded)
{
    // A UTF-16 unit takes at most three bytes, nine encoded: only a long text is counted.
    if (text.size() * (encoded ? 9 : 3) <= kMaxFieldLength)
        return true;
    // Each UTF-16 unit takes at least one byte, so more units than the limit cannot fit in either
    // form.
    if (text.size() > kMaxFieldLength)
        return false;
    return (encoded ? percentEncodedSize(text) : utf8Size(text)) <= kMaxFieldLength;
}

// The name must match exactly, case included. "note" gives true, "callsign" and an unknown column
// give false.
bool isPercentEncodedColumn(QStringView column)
{
    for (const StoredField &f : kStoredFields)
        if (f.encoded && column == QLatin1StringView(f.column))
            return true;
    return false;
}

// Returns the first column in table order whose text is too long, or a null QString when all fit.
// With both note and name too long it returns "note".
QString overlongField(const QsoClass &q)
{
    for (const StoredField &f : kStoredFields)
        if (!fitsField(q.*(f.field), f.encoded))
            return QString::fromLatin1(f.column);
    return QString();
}

QString overlongFieldReason(const QString &column)
{
    // The division drops any remainder, so the figure is exact only for a limit that is a multiple
    // of 1024; 1536 would read as 1 KiB.
    return QStringLiteral("the field %1 is longer than %2 KiB").arg(column).arg(kMaxFieldLength / 1024);
}

} // namespace tvk::logbook
