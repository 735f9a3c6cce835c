// The single-record forms sent to the QSL services and the parsers of what
// the services send back.
#include "adif/Adif.h"
#include "adif/AdifText.h"
#include "adif/UserFields.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "platform/UserDefaults.h"

namespace tvk::adif {

using namespace detail;
using common::MyCommonFucs;

namespace {

// Builds records as text. Field lengths in UTF-16 code units; the records
// handed to tqsl count UTF-8 bytes, as tqsl's own reader does.
struct Rec {
    QByteArray out;
    // Has to be set before the first field is added, as it applies only to fields written
    // afterwards.
    bool lengthsInBytes = false;
    void field(const char *name, const QString &v)
    {
        if (lengthsInBytes)
            appendFieldByBytes(out, name, v);
        else
            appendField(out, name, v);
    }
    void spaced(const char *name, const QString &v)
    {
        out += ' ';
        field(name, v);
    }
    // Appends text as it stands. A length inside it is not computed, so "<prop_mode:3>SAT " must
    // be kept right by hand.
    void lit(const char *t) { out += t; }
    QString text() const { return QString::fromUtf8(out); }
};

// qso_date / time_on from a "yyyy-MM-dd HH:mm:ss" text.
void dateFields(Rec &r, const QString &sql)
{
    // Cuts by fixed positions: year, month and day at 0, 5 and 8, and hour, minute and second at
    // 11, 14 and 17. Shorter than 10 characters nothing is written, and from 10 to 18 only the
    // date.
    if (sql.size() >= 10) {
        r.field("qso_date", sql.mid(0, 4) + sql.mid(5, 2) + sql.mid(8, 2));
        if (sql.size() >= 19)
            r.field("time_on", sql.mid(11, 2) + sql.mid(14, 2) + sql.mid(17, 2));
    }
}

bool hasBand(const QString &b) { return !b.isEmpty() && b != QLatin1String("??"); }
QString mhz(double kHz) { return QString::fromLatin1(rules::mhzText(kHz)); }

QString userFieldByColumn(const QsoClass &q, const QString &column)
{
    if (column == QLatin1String("user_1")) return q.user_1;
    if (column == QLatin1String("user_2")) return q.user_2;
    if (column == QLatin1String("user_3")) return q.user_3;
    if (column == QLatin1String("user_4")) return q.user_4;
    // An unknown column gives no text, which lets makeOneClublogRecord fall back to the locator.
    return QString();
}

// Rows 11 and 11' of the service records: satellite or propagation from a user field.
void propagation(Rec &r, const QsoClass &q, const QStringList &map)
{
    // A satellite name wins over any user field: prop_mode is then fixed to SAT and the function
    // ends, so the tag is not written twice.
    if (q.satName.size() >= 2) {
        r.lit("<prop_mode:3>SAT ");
        r.field("sat_name", q.satName);
        r.field("band_rx", q.satRxBand);
        return;
    }
    // The map counts from 0, the user fields from 1. The first field that is mapped to prop_mode
    // and not empty is used; a shorter map simply ends the search.
    for (int n = 1; n <= 4 && n <= map.size(); ++n)
        if (map.at(n - 1) == QLatin1String("prop_mode") && !userField(q, n).isEmpty()) {
            r.field("prop_mode", userField(q, n));
            return;
        }
}

// The ADIF mode of a logbook mode, with the logbook mode as submode where
// they differ; a mode ADIF does not know stands as mode (and as submode too
// when unknownAsSubmode).
void modeAndSubmode(Rec &r, const QString &mode, common::MyFunctions &f, bool unknownAsSubmode)
{
    // Three outcomes: the same name gives mode alone; another name gives that as mode and the
    // logbook's own as submode, for example MFSK with FT4 if f maps it so; no result leaves the
    // logbook mode as it is.
    const auto m = f.logModeToAdifMode(mode);
    if (m && *m == mode) {
        r.spaced("mode", mode);
    } else if (m) {
        r.spaced("mode", *m);
        r.spaced("submode", mode);
    } else {
        r.spaced("mode", mode);
        if (unknownAsSubmode)
            r.spaced("submode", mode);
    }
}

void clublogDxcc(Rec &r, qint64 adif)
{
    // Without a positive number the field is still written, with the value 0, rather than left
    // out.
    if (adif >= 1)
        r.field("dxcc", QString::number(adif));
    else
        r.lit("<dxcc:1>0 ");
}

// What the logbook and the contest forms of a Club Log record share: call to dxcc.
template <class Q>
void clublogHead(Rec &r, const Q &q, const QString &sqlDateTime, const QString &rstRx, const QString &rstTx,
                 common::MyFunctions &f)
{
    // Q may be any type with callsign, band, qrg, mode and adif members. Date and reports are
    // passed in because the two callers hold them in different forms.
    r.field("call", q.callsign);
    dateFields(r, sqlDateTime);
    if (hasBand(q.band)) r.field("band", q.band);
    if (q.qrg > 0) r.field("freq", mhz(q.qrg));
    if (q.mode.size() >= 2) {
        const auto m = f.logModeToAdifMode(q.mode);
        // Unlike modeAndSubmode this writes no submode: only the mapped mode goes out, or the
        // logbook mode when there is no mapping.
        r.field("mode", m ? *m : q.mode);
    }
    if (!rstRx.isEmpty()) r.field("rst_rcvd", rstRx);
    if (!rstTx.isEmpty()) r.field("rst_sent", rstTx);
    clublogDxcc(r, q.adif);
}

} // namespace

QString Adif::makeOneClublogRecord(const QsoClass *qso)
{
    if (!qso)
        return emptyText();
    const QsoClass &q = *qso;
    Rec r;
    clublogHead(r, q, q.sqlDateTime, q.rstrx, q.rsttx, *m_myFucs);
    // Any of these three marks counts as a received paper card; for LoTW below only X does.
    const bool paper = q.qsl == QLatin1String("X") || q.qsl == QLatin1String("R") || q.qsl == QLatin1String("G");
    r.lit(paper ? "<qsl_rcvd:1>Y " : "<qsl_rcvd:1>N ");
    r.lit(q.lotwqsl == QLatin1String("X") ? "<lotw_qsl_rcvd:1>Y " : "<lotw_qsl_rcvd:1>N ");
    propagation(r, q, m_mapArray);
    if (!q.credits.isEmpty()) r.field("credit_granted", q.credits);
    // m_vuccField names the user column that holds the grid list. If it is unset or the column is
    // empty, the locator is sent as gridsquare, so a record carries one of the two at most.
    const QString vucc = m_vuccField.isEmpty() ? QString() : userFieldByColumn(q, m_vuccField);
    if (!vucc.isEmpty())
        r.field("vucc_grids", vucc);
    else if (q.locator.size() >= 4)
        r.field("gridsquare", q.locator);
    if (!q.note.isEmpty()) r.field("notes", q.note);
    r.lit("<eor>\r\n");
    return r.text();
}

QString Adif::makeOneClublogRecordFromContest(const ContestAdifQso *qso)
{
    if (!qso)
        return emptyText();
    const ContestAdifQso &q = *qso;
    Rec r;
    // Turns the contest time into the text layout dateFields cuts by position.
    clublogHead(r, q, utcSqlDateTime(q.dateTime), q.rstRx, q.rstTx, *m_myFucs);
    if (q.locator.size() >= 4) r.field("gridsquare", q.locator);
    r.lit("<eor>\r\n");
    return r.text();
}

QString Adif::makeOneClublogRecordToDelete(const QsoClass *qso, const QString &myCall)
{
    // Checked here as well, since otherwise a null QSO would yield a lone qslcall field without a
    // record end.
    if (!qso)
        return emptyText();
    Rec r;
    // The record to delete is the ordinary upload record with the own call placed before it, so
    // changes to makeOneClublogRecord show up here too.
    r.field("qslcall", myCall);
    return r.text() + makeOneClublogRecord(qso);
}

// Builds the mapping for each call; a caller with many QSOs can make it once and use the other
// overload.
QString Adif::makeOneLotwRecord(const QsoClass &q) { return makeOneLotwRecord(q, makeMappingInfo()); }

QString Adif::makeOneLotwRecord(const QsoClass &q, const QStringList &map)
{
    common::MyFunctions fucs;
    Rec r;
    r.lengthsInBytes = true;
    r.field("call", q.callsign);
    dateFields(r, q.sqlDateTime);
    if (q.qrg > 0) r.field("freq", mhz(q.qrg));
    if (hasBand(q.band)) r.field("band", q.band);
    // With false, a mode that has no mapping goes out as mode only.
    if (q.mode.size() >= 2)
        modeAndSubmode(r, q.mode, fucs, false);
    propagation(r, q, map);
    r.lit("<eor>\n");
    return r.text();
}

QString Adif::makeOneLotwRecordFromContest(const ContestAdifQso &q)
{
    Rec r;
    r.lengthsInBytes = true;
    r.field("call", q.callsign);
    dateFields(r, utcSqlDateTime(q.dateTime));
    if (q.qrg > 0) r.field("freq", mhz(q.qrg));
    if (hasBand(q.band)) r.field("band", q.band);
    // The contest mode is written as it stands, without the mapping used for logbook QSOs.
    if (q.mode.size() >= 2) r.field("mode", q.mode);
    r.lit("<eor>\n");
    return r.text();
}

QString Adif::makeADIF4eQSLfromQSO(const QsoClass &q, const QString &note, const QList<qint64> &targetIndexes)
{
    QStringList map;
    // Gives four names whatever the length of targetIndexes; missing entries count as index 0.
    for (int n = 1; n <= 4; ++n)
        map << targetNameForIndex(n <= targetIndexes.size() ? targetIndexes.at(n - 1) : 0, n);
    Rec r;
    r.field("call", q.callsign);
    dateFields(r, q.sqlDateTime);
    if (hasBand(q.band)) r.field("band", q.band);
    if (q.mode.size() >= 2) r.field("mode", q.mode);
    if (!q.rsttx.isEmpty()) r.field("rst_sent", q.rsttx);
    QString message = note;
    for (int n = 1; n <= 4 && n <= targetIndexes.size(); ++n)
        if (targetIndexes.at(n - 1) == 23)
            message = userField(q, n);
    if (message.size() >= 2) r.field("qslmsg", message);
    propagation(r, q, map);
    r.lit("  <eor>\r\n");
    return r.text();
}

QString Adif::makeGlobalQslAdifFile(const QsoList &qsos)
{
    common::MyFunctions fucs;
    auto &defaults = platform::UserDefaults::standard();
    // Slot 0 holds the general text, slots 1 to 12 come from the keys ending in 901 to 912, and
    // slot 20 from 915. The other slots stay empty and lead to the general text below.
    QStringList rig(22);
    rig[0] = defaults.stringForKey(QStringLiteral("QslRigPerBandText_900"));
    for (int b = 1; b <= 12; ++b)
        rig[b] = defaults.stringForKey(QStringLiteral("QslRigPerBandText_%1").arg(900 + b));
    rig[20] = defaults.stringForKey(QStringLiteral("QslRigPerBandText_915"));
    Rec r;
    r.out = makeAdifHeadUtf8();
    for (const QsoClass &q : qsos) {
        r.field("call", q.callsign);
        const Stamp s = stampOf(q.dateTime);
        if (s.valid) {
            // The lengths 8 and 6 are fixed in the tags, so the two helpers must return exactly
            // that many characters.
            r.out += " <qso_date:8>" + yyyyMMdd(s);
            r.out += " <time_on:6>" + hhmmss(s);
        }
        if (hasBand(q.band)) r.spaced("band", q.band);
        if (q.qrg > 0) r.spaced("freq", mhz(q.qrg));
        if (q.mode.size() >= 2)
            modeAndSubmode(r, q.mode, fucs, true);
        if (!q.rsttx.isEmpty()) r.spaced("rst_sent", q.rsttx);
        const bool paper = q.qsl == QLatin1String("X") || q.qsl == QLatin1String("R") || q.qsl == QLatin1String("G");
        r.lit(paper ? " <qsl_rcvd:1>Y" : " <qsl_rcvd:1>N");
        const qint64 b = MyCommonFucs::band2xBand(q.band);
        // The band number is checked against the 22 slots before it is used as an index. Band
        // number 3 reads the text of key 903; a number outside the range, or an empty slot, takes
        // slot 0.
        QString text = (b >= 0 && b < 22) ? rig.at(b) : QString();
        if (text.isEmpty())
            text = rig.at(0);
        if (text.size() >= 2) {
            // The same text goes out twice, as card message and as notes.
            r.spaced("qslmsg", text);
            r.spaced("notes", text);
        }
        if (!q.manager.isEmpty()) r.field("qsl_via", q.manager);
        r.lit("  <eor>\r\n");
    }
    return r.text();
}

// ----- downloads -----

namespace {

// Splits at every record end, any case; the piece after the last one holds no record.
QStringList splitRecords(const QString &text)
{
    // "A<eor>B<eor>" splits into A, B and an empty rest, which is dropped. A last record without
    // its "<eor>" is dropped as well, and a text with none gives an empty list. Anything before
    // the first record, such as a header, stays in the first piece.
    QStringList pieces = text.split(QStringLiteral("<eor>"), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (!pieces.isEmpty())
        pieces.removeLast();
    return pieces;
}

struct Picker {
    // Must be declared before fields: members are initialised in this order, and the fields are
    // views into scan.text.
    AdifScan scan;
    std::vector<ScannedField> fields;
    explicit Picker(const QString &record)
        : scan(scanAdifRecords(record.toUtf8(), false, true))
        , fields(scan.fieldsPickedFrom(0, scan.text.size()))
    {
    }
    QString get(std::string_view lowerName) const
    {
        // The first field of that name wins, and a missing one gives emptyText(), so callers need
        // no check of their own.
        for (const ScannedField &f : fields)
            if (equalsIgnoreCase(f.name, lowerName))
                return fromUtf8(f.value);
        return emptyText();
    }
};

void commonFields(const Picker &p, QsoClass &q)
{
    // Blanks inside the call are removed too, so the later length test counts real characters
    // only.
    q.callsign = p.get("call").toUpper().remove(QLatin1Char(' '));
    q.band = p.get("band").toLower();
    q.mode = p.get("mode").toUpper();
    QString time = p.get("time_on");
    // Four digits are hours and minutes; "1705" becomes "170500" so that parseStamp gets seconds
    // as well.
    if (time.size() == 4)
        time += QStringLiteral("00");
    q.dateTime = parseStamp(p.get("qso_date"), time);
    // With an unreadable date the two display texts are not set here, but the QSO is still passed
    // on; the parsers drop QSOs by call length alone.
    if (q.dateTime.isValid()) {
        q.dateString = logbook::myUsedDateString(q.dateTime);
        q.timeString = logbook::timeHHmm(q.dateTime);
    }
}

} // namespace

QsoList Adif::makeQsosFromLotwFile(const QString &text)
{
    QsoList out;
    for (const QString &rec : splitRecords(text)) {
        const Picker p(rec);
        QsoClass q;
        commonFields(p, q);
        // Takes sqlDate, as the OQRS parser does, whereas the eQSL parser uses sqlDateTime.
        q.sqlDateTime = logbook::sqlDate(q.dateTime);
        q.adif = leadingInt(p.get("dxcc"));
        q.cnt = rules::normaliseContinentAnyCase(p.get("cont"));
        q.cq = rules::dropOneLeadingZero(p.get("cqz"));
        q.itu = rules::dropOneLeadingZero(p.get("ituz"));
        q.iota = p.get("iota");
        q.locator = MyCommonFucs::normalizedLocator(p.get("gridsquare"));
        q.state = p.get("state");
        q.county = p.get("cnty");
        // The grid list travels in the note of the returned QSO, so readers of this list must not
        // take it for a remark.
        q.note = p.get("vucc_grids").toUpper();
        // Fewer than three characters cannot be a usable call; this also discards pieces that hold
        // no call field.
        if (q.callsign.size() >= 3)
            out.append(q);
    }
    return out;
}

QString Adif::getLastQslFromLotw(const QString &text) { return getTag(QStringLiteral("<APP_LoTW_LASTQSL:"), text); }

qint64 Adif::getNumberOfLotwRecords(const QString &text)
{
    // Searches the whole text rather than the split records, as this count belongs to the download
    // and not to one QSO.
    return leadingInt(getTag(QStringLiteral("APP_LoTW_NUMREC:"), text));
}

QsoList Adif::makeQsosFromOqrs(const QString &text)
{
    QsoList out;
    for (const QString &rec : splitRecords(text)) {
        const Picker p(rec);
        QsoClass q;
        commonFields(p, q);
        q.sqlDateTime = logbook::sqlDate(q.dateTime);
        // The field named exactly QSL_SENT; a LOTW_QSL_SENT before it is another status.
        q.qsl = p.get("qsl_sent").toUpper();
        if (q.callsign.size() >= 3)
            out.append(q);
    }
    return out;
}

QsoList Adif::makeQsosFromEqslFile(const QString &text)
{
    QsoList out;
    for (const QString &rec : splitRecords(text)) {
        const Picker p(rec);
        QsoClass q;
        commonFields(p, q);
        q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
        q.note = p.get("qslmsg");
        // Only a capital "Y" sets the mark; a missing field leaves it false.
        q.checked = p.get("app_eqsl_swl") == QLatin1String("Y");
        if (q.callsign.size() >= 3)
            out.append(q);
    }
    return out;
}

} // namespace tvk::adif
