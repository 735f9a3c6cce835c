/*
 * Holds the parts of a contest with QTC traffic that need more than a plain rule set: weighted
 * multipliers, QTC messages for the operator and QTC lines for the Cabrillo file. One table of
 * band weights drives both the score query and the statistics layout, so the two agree. The
 * message functions come in pairs, a pure one that turns counts into text and colour and a
 * store-reading one that fetches the counts and calls it. Functions that read the store and return
 * an optional give no value when a query they depend on fails.
 */
#include "contest/modules/dx9/WaeQtc.h"

#include <algorithm>
#include <array>

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest {

namespace {

// Typed from another station's report: a line break or tab inside a
// field would break the file's lines, so it becomes a blank.
QString waeQtcPrintable(const QString &text)
{
    QString value = text;
    for (QChar &c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return value;
}

// Appends a field and pads the line to `stop` characters (0: no padding);
// a field that ran past the previous stop is still set off by one blank.
void waeQtcField(QString &line, const QString &text, qsizetype stop)
{
    // Cleaning replaces characters one for one, so the length, and with it the column arithmetic,
    // is unchanged.
    const QString value = waeQtcPrintable(text);
    if (!value.isEmpty() && !line.endsWith(u' '))
        line += u' ';
    line += value;
    // `stop` is a length of the whole line, not of the field. If a field ends at 47 with a stop of
    // 44, the next one starts after a single blank and is padded to its own stop, which brings the
    // later columns back into place.
    if (line.size() < stop)
        line.resize(stop, u' ');
}

// What a band's multipliers weigh, in the order of WaeQtc::bands().
constexpr std::array<int, 5> kWaeBandWeights{4, 3, 2, 2, 2};

} // namespace

// Built on first use and then shared. Its order must match kWaeBandWeights, which is read with the
// same index; a sixth band would read past the end of that array.
const QStringList &WaeQtc::bands()
{
    static const QStringList list = presets::fiveContestBands();
    return list;
}

bool WaeQtc::isCallAreaEntity(qint64 adif)
{
    static constexpr std::array<qint64, 8> entities{291, 1, 150, 170, 462, 339, 108, 15};
    return std::find(entities.begin(), entities.end(), adif) != entities.end();
}

// Sums the weights of the log rows that hold a first multiplier. One such row on the first band
// and two on the third give 1 * 4 + 2 * 2 = 8. A band outside the list weighs 0, and ifnull turns
// the NULL that sum() yields for no rows into 0.
std::optional<qint64> WaeQtc::weightedMultipliers(C_LogModel &store)
{
    // Each credited country weighs what its band gives it.
    QString sql = QStringLiteral("SELECT ifnull(sum(CASE band");
    QVariantList values;
    for (int b = 0; b < bands().size(); ++b) {
        // The weight is written into the text and the band name is bound, so the names must be
        // appended in the same order as the WHEN parts.
        sql += QStringLiteral(" WHEN ? THEN %1").arg(kWaeBandWeights[size_t(b)]);
        values << bands()[b];
    }
    sql += QStringLiteral(" ELSE 0 END), 0) FROM logbook WHERE ") + C_LogModel::hasValue(QStringLiteral("m1"));
    return store.countFromQuery(sql, values);
}

// Replaces the rows of a layout that a preset has already set up, so it has to run after the
// preset. In a band of weight 3 with 5 multipliers the Multi cell adds column 1 three times: 5 + 5
// + 5 = 15.
void WaeQtc::weightedStatistics(ContestRules &r, const QString &firstTitle)
{
    using namespace engine;
    using C = StatCell;
    r.stats = StatsSources{};
    StatLayout &layout = r.statistics.layout;
    const QStringList titles{firstTitle, QStringLiteral("Multi"), QStringLiteral("QSOs"), QStringLiteral("Dupes"),
                             QStringLiteral("Total")};
    // Titles start at column 1 because column 0 belongs to the row labels.
    for (int i = 0; i < titles.size(); ++i)
        layout.columns[size_t(i + 1)].title = titles[i];
    layout.rows.clear();
    for (int b = 0; b < bands().size(); ++b) {
        // The weighted figure adds the band's multiplier count `weight` times.
        const std::vector<StatRef> weighted(size_t(kWaeBandWeights[size_t(b)]), StatRef{-1, 1});
        layout.rows.push_back({.label = bands()[b] + u':',
                               .bands = {bands()[b]},
                               .cells = {C::credited(0), C::sumOf(weighted), C::count(), C::count(DupeFilter::Dupe),
                                         C::sumOf({{-1, 3}, {-1, 4}})},
                               .summed = true});
    }
    layout.rows.push_back({.cells = std::vector<StatCell>(5)});
    layout.rows.push_back({.label = QStringLiteral("Total:"), .cells = {C::distinctCredits(0), C{}, C{}, C{}, C{}}});
    // Only the band rows are marked as summed, which keeps the distinct count of the "Total:" row
    // out of this one.
    layout.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<StatCell>(5, C::columnSum())});
}

// Replaces the multiplier counts with one weighted figure in the first slot and adds the QTC
// points as a bonus; the other inputs pass through. A failed multiplier query gives no inputs at
// all, a failed QTC count adds 0.
std::optional<engine::ScoreInputs> WaeQtc::scoreInputs(C_LogModel &store, const engine::ScoreInputs &in)
{
    const std::optional<qint64> weighted = weightedMultipliers(store);
    if (!weighted)
        return std::nullopt;
    engine::ScoreInputs mine = in;
    mine.credited = {*weighted, 0, 0};
    mine.extraBonus = qtcPoints(store).value_or(0);
    return mine;
}

// The first half opens the asterisks and the QTC half closes them, so the two texts join into one
// banner. A dupe stays red whatever the QTC half says; otherwise the QTC half sets the colour.
Banner WaeQtc::stationBanner(bool dupe, const std::optional<Banner> &qtc)
{
    const Banner first = dupe ? Banner{QStringLiteral("*** DUPE station    "), Colour::Red}
                              : Banner{QStringLiteral("*** Needed station    "), Colour::Green};
    if (!qtc)
        return first;
    return Banner{first.text + qtc->text, dupe ? Colour::Red : qtc->colour};
}

// Shows how many QTCs the station may still exchange against how many are at hand. With a limit of
// 10, 7 valid and 2 available read "3/2" in orange, as 3 is more than 2. A negative count is taken
// as 0, so the first figure never exceeds the limit.
Banner WaeQtc::exchangePart(qint64 valid, qint64 available)
{
    if (valid >= kQtcsPerStation)
        return {QStringLiteral("QTC exchange cmpltd ***"), Colour::Red};
    const qint64 left = kQtcsPerStation - qMax<qint64>(valid, 0);
    return {QStringLiteral("%1/%2 QTCs available ***").arg(left).arg(available),
            left > available ? Colour::Orange : Colour::Green};
}

// The second count is skipped when the first fails. Without a value stationBanner() shows only its
// own half.
std::optional<Banner> WaeQtc::exchangePartFor(C_LogModel &store, const QString &call)
{
    const std::optional<qint64> valid = store.countValidQtcsFrom(call);
    const std::optional<qint64> available = valid ? store.countAvailQtcsTo(call) : std::nullopt;
    if (!valid || !available)
        return std::nullopt;
    return exchangePart(*valid, *available);
}

std::optional<qint64> WaeQtc::qtcPoints(C_LogModel &store) { return store.countAllQtcPoints(); }

Banner WaeQtc::receivingPart(qint64 valid)
{
    if (valid <= 0)
        return {QStringLiteral("No QTCs exchanged yet *** "), Colour::Green};
    if (valid < kQtcsPerStation)
        return {QStringLiteral("%1 QTCs received ***").arg(valid), Colour::Orange};
    return {QStringLiteral("QTC exchange cmpltd ***"), Colour::Red};
}

// Unlike exchangePart() it names only the available QTCs, and the open rest shows in the colour.
// With a limit of 10 and 6 valid, 4 available are enough and green, 3 are orange.
Banner WaeQtc::sendingPart(qint64 valid, qint64 available)
{
    if (valid >= kQtcsPerStation)
        return {QStringLiteral("QTC exchange cmpltd ***"), Colour::Red};
    // Enough QSOs left to fill the station's remaining QTCs.
    if (kQtcsPerStation - valid <= available)
        return {QStringLiteral("%1 QTCs available *** ").arg(available), Colour::Green};
    return {QStringLiteral("%1 QTCs available ***").arg(available), Colour::Orange};
}

// Receiving needs only the count of valid QTCs, so a failing count of available ones cannot
// suppress that message.
std::optional<Banner> WaeQtc::partFor(C_LogModel &store, const QString &call, bool receiving)
{
    const std::optional<qint64> valid = store.countValidQtcsFrom(call);
    if (!valid)
        return std::nullopt;
    if (receiving)
        return receivingPart(*valid);
    const std::optional<qint64> available = store.countAvailQtcsTo(call);
    if (!available)
        return std::nullopt;
    return sendingPart(*valid, *available);
}

// Writes one QTC as a fixed-column line. The stops passed below are positions in the whole line,
// so a change to the width of the frequency, mode or date part shifts what fits before the first
// of them.
QString WaeQtc::cabrilloLine(const QtcClass &qtc, const QString &myCall)
{
    QString line = QStringLiteral("QTC: ");
    line += engine::cabrilloFrequency(engine::CabFrequency{}, 0.0, qtc.band);
    // This spec exists only to carry the standard mode table into the mode look-up.
    engine::CabrilloSpec modes;
    modes.modes = engine::standardCabrilloModes();
    line += engine::cabrilloModeCode(modes, qtc.mode);
    // "yyyy-MM-dd HH" and the minutes: "yyyy-MM-dd HHmm".
    const QString stamp = waeQtcPrintable(qtc.sqlDateTime);
    // A line without a full date keeps its columns all the same.
    line += stamp.size() >= 17 ? stamp.left(13) + stamp.mid(14, 2) : QString(15, u' ');
    line += u' ';
    // The record names only the other station; the direction decides which side the own call
    // takes.
    const QString &sender = qtc.qtcWasSent ? myCall : qtc.fromCallsign;
    const QString &receiver = qtc.qtcWasSent ? qtc.fromCallsign : myCall;
    waeQtcField(line, receiver, 44);
    waeQtcField(line, qtc.seriesNumber, 55);
    waeQtcField(line, sender, 69);
    waeQtcField(line, qtc.qtcTime, 74);
    waeQtcField(line, qtc.qtcCall, 88);
    waeQtcField(line, qtc.qtcNumber, 0);
    return line;
}

// Each line ends in CR LF, the last one too. A failed read gives the same empty text as a log
// without QTCs.
QString WaeQtc::cabrilloLines(C_LogModel &store, const QString &myCall)
{
    const std::optional<QtcList> qtcs = store.getAllQtcs();
    if (!qtcs)
        return {};
    QString out;
    for (const QtcClass &q : *qtcs)
        out += cabrilloLine(q, myCall) + QStringLiteral("\r\n");
    return out;
}

} // namespace tvk::contest
