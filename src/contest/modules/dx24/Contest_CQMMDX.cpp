/*
 * Scores CQMM DX contacts from the received letter, the entity, the continent and the band, and
 * tracks two multipliers: entities once per log and South American WPX prefixes once per band.
 * rules() describes both candidates to the engine, so no candidates() override is needed, while
 * rate() works out the points in code. The typing check sets the same two values by hand to
 * announce new ones before the QSO is saved. The received exchange drives both the bonus in rate()
 * and the check in m1IsValidForQso(), so a change to its letters touches both.
 */
#include "contest/modules/dx24/Contest_CQMMDX.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetFrame9.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kCqmmBands = presets::fiveContestBands();

// The letters after the continent that mark a club member, a youngster or a QRP station.
bool cqmmBonusLetter(const QString &received)
{
    // Just the last character is looked at, and in upper case: "SAM" earns the bonus, "SA" does
    // not.
    return received.endsWith(u'M') || received.endsWith(u'Y') || received.endsWith(u'Q');
}

} // namespace

ContestRules Contest_CQMMDX::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    r.id = {.contestName = QStringLiteral("CQMMDX"), .logTableAutoSaveName = QStringLiteral("LogTable_CQMMDX_Autosave"),
            .adifName = QStringLiteral("CQMMDX"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gate.bands = kCqmmBands;
    r.gate.modes = {"CW"};
    // A repeat on the band is a dupe in any mode, before the mode is looked
    // at: an SSB QSO saved first turns the CW QSO after it into a dupe (kept).
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    r.exchange.sent = SentSpec{};  // "ExchangeToSend" for every QSO

    // Both candidates are set in every mode, on the contest bands only.
    r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::wholeLog()};
    // The argument 2 must match the wpxPrefix() call in checkForDxccWhileTyping(), or the banner
    // could announce a prefix other than the one credited.
    Cand prefix = Cand::wpxPrefix(2);
    prefix.setsPrefix = true;
    prefix.continents = {"SA"};
    r.mult[1] = MultRule{.cand = prefix, .scope = Scope::perBand()};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("CQMMDX"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("wpxprefix"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};

    // Five band rows, a spacer, "Total:", "Sum:" and "DXCCs:", all counted
    // from the list the window gives.
    r.stats = StatsSources{};
    using C = StatCell;
    StatLayout &layout = r.statistics.layout;
    layout.columns = {{QStringLiteral("Band"), 60}, {QStringLiteral("WPX"), 50}, {QStringLiteral("QSOs"), 50},
                      {QStringLiteral("Points"), 50}, {QStringLiteral("Dupes"), 50}, {QStringLiteral("Total"), 48}};
    layout.rows.clear();
    // The cells start at column 1, after the label. Total adds columns 2 and 4 of the same row, so
    // 40 QSOs and 3 dupes show 43.
    const std::vector<C> bandCells{presets::creditedAny(1), C::count(), C::points1(), C::count(DupeFilter::Dupe),
                                   C::sumOf({{-1, 2}, {-1, 4}})};
    // Band rows carry the summed flag; the rows added below leave it out, so they do not run into
    // the "Sum:" figures.
    for (const QString &band : kCqmmBands)
        layout.rows.push_back({.label = band + u':', .bands = {band}, .cells = bandCells, .summed = true});
    layout.rows.push_back({.cells = std::vector<C>(5)});
    // A prefix credited on two bands counts twice in "Sum:" but once here, because this cell
    // counts distinct prefixes.
    layout.rows.push_back(
        {.label = QStringLiteral("Total:"), .cells = {C::distinctCredits(1, StatSource::List), C{}, C{}, C{}, C{}}});
    layout.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<C>(5, C::columnSum())});
    layout.rows.push_back({.label = QStringLiteral("DXCCs:"), .cells = {presets::creditedAny(0), C{}, C{}, C{}, C{}}});
    // Entities count once for the whole log, so their table has a single count, while the prefixes
    // need one column per band.
    r.tables[0] = TableSpec::singleCount(QStringLiteral("DXCC"), QsoColumn::M1);
    r.tables[1] = TableSpec::perBand(QStringLiteral("WPX"), QsoColumn::M2, kCqmmBands, 6.0);

    // The reference line one column further right from the worked call on.
    CabrilloSpec cab = presets::frame9Cabrillo();
    cab.fields = {cabField(CabSource::OwnCall, 44),     cabField(CabSource::RstTx, 48, 3, 4),
                  cabField(CabSource::NumAllTx, 56, 6, 7), cabField(CabSource::Callsign, 70),
                  cabField(CabSource::RstRx, 74, 3, 4),  cabField(CabSource::NumAllRx, 81),
                  cabField(CabSource::Transmitter, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLocationHint = QStringLiteral("Not applicable");
    r.cabLists[size_t(CabHeader::Contest)] = {"CQMMDX"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    for (CabHeader h : {CabHeader::Overlay, CabHeader::Certificate, CabHeader::Time, CabHeader::Station})
        r.cabLists[size_t(h)] = {"Not applicable"};
    r.divergences = {{QStringLiteral("own-entity-by-number"), QStringLiteral("own entity is the prefix text (\"MyDxccOrWae\")"),
                      QStringLiteral("own entity is the entity number (adif equals \"MyDxccAdif\")")}};
    return r;
}

Points Contest_CQMMDX::rate(const C_QsoClass &qso) const
{
    // The bonus comes first and ends the rating: "SAM" gives 10 points on any band, even from the
    // own entity or a maritime station.
    if (cqmmBonusLetter(qso.numAllRx))
        return {10, 0};
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        return {3, 0};
    const Settings s = settings();
    // Own entity by number, so an own station on Sicily ("IT9") working Italy is at home.
    const qint64 own = s.integer(QStringLiteral("MyDxccAdif"));
    // Own entity and "/MM" return before the band factor below, so they stay at 1 and 3 points on
    // 80 m and 40 m too.
    if (isOwnEntity(qso.adif, own))
        return {1, 0};
    // Another continent on 40 m gives 3 * 2 = 6, the own continent on 80 m gives 2 * 2 = 4, and on
    // 20 m they give 3 and 2.
    qint64 points = cont2xContUpper(qso.cnt) == s.integer(QStringLiteral("MyContinentX")) ? 2 : 3;
    if (qso.band == QLatin1String("80m") || qso.band == QLatin1String("40m"))
        points *= 2;
    return {points, 0};
}

Banner Contest_CQMMDX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // Cleared before any return, so the candidate of an earlier, longer or different call does not
    // survive in the record.
    qso.pm1 = noValue();
    if (qso.callsign.size() < 2)
        return {};
    if (!onContestBand(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // An unknown entity is never announced as new.
    qso.pm1 = qso.adif >= 1 && !qso.dxcc.isNull() ? qso.dxcc : noValue();
    // wouldCredit() can also give no answer. Comparing with an optional that holds true treats
    // that as not new, so no banner appears on a guess.
    const bool newCountry = !qso.pm1.isEmpty() && wouldCredit(0, qso) == std::optional<bool>(true);
    QString prefix;
    bool newPrefix = false;
    if (qso.cnt == QLatin1String("SA")) {
        prefix = wpxPrefix(qso.callsign, 2);
        if (!prefix.isEmpty()) {
            qso.prefix = prefix;
            // The prefix is kept in the record, but pm2 is set on a copy alone, so the test leaves
            // the second candidate of the typed QSO as it was.
            C_QsoClass probe = qso.copy();
            probe.pm2 = prefix;
            newPrefix = wouldCredit(1, probe) == std::optional<bool>(true);
        }
    }
    // The double case has to be tested before the single ones, or the country banner would hide
    // the new prefix.
    if (newCountry && newPrefix)
        return {QStringLiteral("*** New prefix *** New country ***"), Colour::Green};
    if (newCountry)
        return {QStringLiteral("*** New country %1 ***").arg(qso.pm1), Colour::Green};
    if (newPrefix)
        return {QStringLiteral("*** New prefix %1 ***").arg(prefix), Colour::Green};
    return {};
}

BannerReply Contest_CQMMDX::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

std::optional<QString> Contest_CQMMDX::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // An earlier QSO with the call suggests the exchange received then, letter included. With none
    // in the log the continent code is offered, such as "EU", and the operator adds a letter if
    // one was sent.
    const std::optional<C_QsoList> earlier = firstQsoOfCall(qso.callsign);
    if (!earlier)
        return std::nullopt;  // the store logged it; the field stays as typed
    if (!earlier->isEmpty())
        return earlier->first().numAllRx;
    return qso.cnt.toUpper();
}

bool Contest_CQMMDX::m1IsValidForQso(C_QsoClass &qso)
{
    // The whole received exchange is checked here, not pm1. "EU" passes as a bare continent and
    // "SAM" as a continent with a letter; empty text or any other length fails. C is accepted as a
    // letter but earns no bonus in rate().
    const QString &rx = qso.numAllRx;
    if (rx.size() == 2)
        return cont2xContUpper(rx) > 0;
    if (rx.size() == 3)
        return cont2xContUpper(rx.left(2)) > 0 && QStringLiteral("MYQC").contains(rx.at(2));
    return false;
}

} // namespace tvk::contest
