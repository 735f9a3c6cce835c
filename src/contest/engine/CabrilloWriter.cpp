/*
 * Builds Cabrillo text from a layout held as data. The whole-log function sorts the QSOs and has
 * each line start with frequency, mode code and UTC time, then walks the layout's fields. A
 * field's value is fetched, cut, swapped for its filler where the layout says so, set off by a
 * blank and padded to a column. No state is kept between calls. The header choices at the end are
 * independent of the line building.
 */
#include "contest/engine/CabrilloWriter.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/MyCommonFucs.h"

namespace tvk::contest::engine {

CabField cabField(CabSource source, int padTo, int cutTo, int cutFrom)
{
    CabField field;
    field.source = source;
    field.padTo = padTo;
    field.cutTo = cutTo;
    field.cutFrom = cutFrom;
    return field;
}

// The codes bring their own blanks on both sides, because cabrilloLine puts nothing between the
// frequency, the code and the date.
std::vector<CabModeCode> standardCabrilloModes()
{
    return {{QStringLiteral("CW"), QStringLiteral(" CW ")},
            {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
            {QStringLiteral("PSK"), QStringLiteral(" PS ")}};
}

// The stops are columns counted from the start of the line, not field widths. The last one, 0,
// adds no padding.
CabrilloSpec referenceCabrillo()
{
    CabrilloSpec shape;
    shape.modes = standardCabrilloModes();
    shape.fields = {
        cabField(CabSource::OwnCall, 44),
        cabField(CabSource::RstTx, 48, 3, 4),
        cabField(CabSource::NumAllTx, 55, 6, 7),
        cabField(CabSource::Callsign, 69),
        cabField(CabSource::RstRx, 73, 3, 4),
        cabField(CabSource::NumAllRx, 80),
        cabField(CabSource::Transmitter, 0),
    };
    return shape;
}

namespace {

struct CabBandText {
    const char *band;
    const char *text;
};

// Only bands from 6m upwards have a text; for a lower band the search finds nothing, even with a
// set that accepts every band.
constexpr CabBandText kCabFullBandTexts[] = {
    {"6m", "50"},    {"1.25m", "222"}, {"2m", "144"}, {"70cm", "432"}, {"33cm", "902"},   {"23cm", "1.2G"},
    {"13cm", "2.3G"}, {"9cm", "3.4G"}, {"6cm", "5.7G"}, {"3cm", "10G"}, {"1.25cm", "24G"},
};

std::optional<QString> cabBandText(CabBandTexts set, const QString &band)
{
    auto among = [&band](std::initializer_list<const char *> bands) {
        for (const char *b : bands) {
            if (band == QLatin1String(b))
                return true;
        }
        return false;
    };
    bool listed = false;
    switch (set) {
    case CabBandTexts::None: return std::nullopt;
    case CabBandTexts::Vhf3: listed = among({"6m", "2m", "70cm"}); break;
    case CabBandTexts::Vhf3And23cm: listed = among({"6m", "2m", "70cm", "23cm"}); break;
    case CabBandTexts::SixAndTwo: listed = among({"6m", "2m"}); break;
    case CabBandTexts::TwoOnly: listed = among({"2m"}); break;
    case CabBandTexts::Only23cm: listed = among({"23cm"}); break;
    case CabBandTexts::Full:
    case CabBandTexts::WordsOnly: listed = true; break;
    // Tested by exclusion, so HF bands pass here too and drop out at the table search.
    case CabBandTexts::UpTo6cm:
    case CabBandTexts::WordsUpTo6cm: listed = !among({"3cm", "1.25cm"}); break;
    }
    if (!listed)
        return std::nullopt;
    for (const CabBandText &t : kCabFullBandTexts) {
        if (band == QLatin1String(t.band))
            return QString::fromLatin1(t.text);
    }
    return std::nullopt;
}

// Text longer than the width is returned whole, never cut.
QString cabPadLeft(const QString &text, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), u' ') + text;
}

QString cabFieldValue(const CabField &field, const C_QsoClass &q, const QString &myCall, const QString &transmitter)
{
    switch (field.source) {
    case CabSource::OwnCall: return myCall;
    case CabSource::RstTx: return q.rstTx;
    case CabSource::RstRx: return q.rstRx;
    // Exchanges go out in capitals, the sent one as typed included.
    case CabSource::NumAllTx: return q.numAllTx.toUpper();
    case CabSource::Num1Tx: return q.num1Tx.toUpper();
    case CabSource::Num2Tx: return q.num2Tx.toUpper();
    case CabSource::Num3Tx: return q.num3Tx.toUpper();
    case CabSource::NumAllRx: return q.numAllRx.toUpper();
    case CabSource::Num1Rx: return q.num1Rx.toUpper();
    case CabSource::Num2Rx: return q.num2Rx.toUpper();
    case CabSource::Num3Rx: return q.num3Rx.toUpper();
    case CabSource::Callsign: return q.callsign;
    case CabSource::Locator: return q.locator;
    case CabSource::Transmitter: return transmitter;
    case CabSource::Literal: return field.filler;
    }
    return {};
}

// Digits are collected last first and written out backwards: 7 at width 2 gives "07". The width is
// a minimum, and the sign is dropped.
void cabAppendDigits(QString &out, qint64 value, int width)
{
    char buf[24];
    int n = 0;
    qint64 v = value < 0 ? -value : value;
    do {
        buf[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 20);
    for (int i = n; i < width; ++i)
        out += u'0';
    while (n > 0)
        out += QChar(char16_t(buf[--n]));
}

// "yyyy-MM-dd HHmm " in UTC from the instant itself: formatting through
// QDateTime::toString costs more than the rest of the line.
void cabAppendUtcDateTime(QString &line, const QDateTime &when)
{
    // Nothing is written for an invalid time, not even blanks; the first padded field then takes
    // up the gap.
    if (!when.isValid())
        return;
    const qint64 ms = when.toMSecsSinceEpoch();
    qint64 days = ms / 86400000;
    qint64 msOfDay = ms % 86400000;
    // Division truncates towards zero, so an instant before 1970 leaves a negative remainder. For
    // -60000 ms, day 0 becomes day -1 and the time 86340000 ms, which is 1969-12-31 2359.
    if (msOfDay < 0) {
        msOfDay += 86400000;
        --days;
    }
    const QDate date = QDate::fromJulianDay(2440588 + days);
    cabAppendDigits(line, date.year(), 4);
    line += u'-';
    cabAppendDigits(line, date.month(), 2);
    line += u'-';
    cabAppendDigits(line, date.day(), 2);
    line += u' ';
    const qint64 minutes = msOfDay / 60000;
    cabAppendDigits(line, minutes / 60, 2);
    cabAppendDigits(line, minutes % 60, 2);
    line += u' ';
}

// QSOs without a valid time get the smallest key and so come first in the log.
qint64 cabSortTime(const C_QsoClass &q)
{
    return q.dateTime.isValid() ? q.dateTime.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

} // namespace

QString cabrilloFrequency(const CabFrequency &policy, double qrgKHz, const QString &band)
{
    // NaN and infinity become 0, which sends them to the band's frequency just below.
    double khz = std::isfinite(qrgKHz) ? qrgKHz : 0.0;
    if (khz < 1800.0)
        khz = common::MyCommonFucs::mBand2qrg(band);
    const bool textAllowed = !policy.bandTextsAbove30MHzOnly || khz > 30000.0;
    if (textAllowed) {
        if (std::optional<QString> text = cabBandText(policy.bandTexts, band))
            return cabPadLeft(*text, policy.width);
    }
    if (policy.bandTexts == CabBandTexts::WordsOnly || policy.bandTexts == CabBandTexts::WordsUpTo6cm)
        return cabPadLeft(QStringLiteral("??"), policy.width);
    // Half to even, as the "* #####" formatter rounds.
    const double rounded = std::nearbyint(std::clamp(khz, 0.0, 1.0e12));
    return cabPadLeft(QString::number(qint64(rounded)), policy.width);
}

// The first matching entry wins, so a prefix entry must come after any longer mode name it would
// also match.
QString cabrilloModeCode(const CabrilloSpec &shape, const QString &mode)
{
    for (const CabModeCode &m : shape.modes) {
        if (m.prefix ? mode.startsWith(m.mode) : mode == m.mode)
            return m.code;
    }
    return shape.otherMode;
}

QString cabrilloLine(const CabrilloSpec &shape, const C_QsoClass &q, const QString &myCall, const QString &transmitter)
{
    QString line;
    line.reserve(100);
    line += QStringLiteral("QSO:");
    const QString frequency = cabrilloFrequency(shape.frequency, q.qrg, q.band);
    // With the tight option "144200" follows the colon directly, while " 14025" still gets the
    // extra blank because it starts with one.
    if (!(shape.frequency.tightBeforeSixDigits && frequency.size() >= 6 && !frequency.startsWith(u' ')))
        line += u' ';
    line += frequency;
    line += cabrilloModeCode(shape, q.mode);
    cabAppendUtcDateTime(line, q.dateTime);
    for (const CabField &field : shape.fields) {
        QString value = cabFieldValue(field, q, myCall, transmitter);
        // Cutting comes before the filler test, so the filler itself is never shortened. With
        // cutTo 3 and cutFrom 4, "5999" becomes "599" and "59" stays.
        if (field.cutFrom > 0 && value.size() >= field.cutFrom)
            value.truncate(field.cutTo);
        const bool fill = (field.fillWhen == CabFillWhen::Empty && value.isEmpty()) ||
                          (field.fillWhen == CabFillWhen::ShorterThan2 && value.size() < 2);
        if (fill)
            value = field.filler;
        // Two fields never run together, however long the first one is.
        if (!value.isEmpty() && !line.endsWith(u' '))
            line += u' ';
        line += value;
        if (field.trailingBlank)
            line += u' ';
        // Padding only lengthens the line: an overlong value pushes later fields right until a
        // stop lies beyond the text again. An empty value still fills its column.
        if (line.size() < field.padTo)
            line.resize(field.padTo, u' ');
    }
    return line;
}

QString cabrilloLines(const CabrilloSpec &shape, QList<C_QsoClass> qsos, const QString &myCall,
                      const TransmitterOf &transmitterOf)
{
    // Equal times are ordered by rowid, so the output does not depend on the order the QSOs arrive
    // in. The list was passed by value, so the caller's order is untouched.
    std::stable_sort(qsos.begin(), qsos.end(), [](const C_QsoClass &a, const C_QsoClass &b) {
        const qint64 ta = cabSortTime(a), tb = cabSortTime(b);
        return ta != tb ? ta < tb : a.rowid < b.rowid;
    });
    QString out;
    out.reserve(qsos.size() * 96);
    for (const C_QsoClass &q : qsos) {
        out += cabrilloLine(shape, q, myCall, transmitterOf ? transmitterOf(q) : QStringLiteral("0"));
        out += QStringLiteral("\r\n");
    }
    return out;
}

// "Not applicable" drops the line only when it stands alone; in a longer list it is an ordinary
// entry.
CabHeaderChoice cabHeaderChoice(const QStringList &list)
{
    CabHeaderChoice choice;
    choice.offered = list;
    if (list.isEmpty() || (list.size() == 1 && list.first() == QLatin1String("Not applicable"))) {
        choice.written = false;
        return choice;
    }
    choice.optional = list.first() == QLatin1String("Do not use");
    // The value is an index into the offered texts. A lone "Do not use" is therefore both optional
    // and preselected; with two or more entries nothing is chosen.
    if (list.size() == 1)
        choice.preselected = 0;
    return choice;
}

std::array<CabHeaderChoice, kCabHeaderCount> cabHeaderChoices(const CabHeaderLists &lists)
{
    std::array<CabHeaderChoice, kCabHeaderCount> out;
    for (size_t i = 0; i < lists.size(); ++i)
        out[i] = cabHeaderChoice(lists[i]);
    return out;
}

} // namespace tvk::contest::engine
