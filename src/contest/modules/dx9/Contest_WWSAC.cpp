/*
 * Defines a single-mode contest in which the received operator category decides the points.
 * rules() sets the gate, the prefix multiplier, the statistics and the Cabrillo form on top of the
 * frame9 preset, leaving out a point table. Points come from rate() instead, which shares
 * categoryPoints() with the input check, so both follow one list of categories.
 */
#include "contest/modules/dx9/Contest_WWSAC.h"

#include "contest/modules/core/PresetFrame9.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Feeds both the gate and the statistics rows, so an accepted band also has a row to be counted
// in.
const QStringList kWwsacBands{"160m", "80m", "40m", "20m", "15m", "10m", "6m"};

} // namespace

ContestRules Contest_WWSAC::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    r.id = {.contestName = QStringLiteral("WWSAC"), .logTableAutoSaveName = QStringLiteral("AutoSave_WWSAC"),
            .adifName = QStringLiteral("WWSAC"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    // The dupe test comes first and looks at the band only: a CW QSO blocks a later SSB one.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kWwsacBands;
    r.gate.modes = {"SSB"};
    r.dupeKey = Key::callBand();
    // The fixed "ExchangeToSend" is the default sent form.
    Cand prefix = Cand::wpxPrefix(2);
    prefix.setsPrefix = true;
    // The candidate is limited to SSB like the gate, so a QSO in another mode cannot use up a
    // prefix that counts once for the whole log.
    prefix.modes = {"SSB"};
    r.mult[0] = MultRule{.cand = prefix, .scope = Scope::wholeLog()};
    r.banners.refusals.enabled = true;
    r.banners.refusals.mode = QStringLiteral("*** SSB QSOs only ***");
    r.banners.refusals.minTypingCall = 2;
    r.banners.newMulti[0] = QStringLiteral("*** New Prefix ***");
    r.suggest.source = SuggestRule::Source::LogFirst;
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("WWSAC"),
                                  .multiNames = {QStringLiteral("wpxprefix"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};

    r.stats = StatsSources{};
    using C = StatCell;
    presets::frame9BandRows(r, kWwsacBands);
    // In the band rows P/Q divides by Total, dupes included, and in the closing row by QSOs alone:
    // 8 QSOs worth 40 points plus 2 dupes show 40 / 10 = 4 and 40 / 8 = 5.
    presets::frame9Statistics(
        r, {"QSOs", "Points", "P/Q", "Dupes", "Total"},
        {C::count(), C::points1(), C::ratio({-1, 2}, {-1, 5}), C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 4}})},
        QStringLiteral("Multi:"), {C::distinctCredits(0), C{}, C{}, C{}, C{}},
        {C::columnSum(), C::columnSum(), C::ratio({-1, 2}, {-1, 1}), C::columnSum(), C::columnSum()});
    r.tables[0] = TableSpec::singleCount(QStringLiteral("Prefix"), QsoColumn::M1);

    // The received category ends the line: no filling, no transmitter.
    CabrilloSpec cab = presets::frame9Cabrillo();
    // This relies on the preset's field order: the last field is dropped first, and only then is
    // back() the received exchange whose padding is switched off. A field added at the end of the
    // preset would make both lines hit the wrong column.
    cab.fields.pop_back();
    cab.fields.back().padTo = 0;
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    const QStringList na{"Not applicable"};
    r.cabLists[size_t(CabHeader::Contest)] = {"WWSAC"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "Youth overlay", "Youth YL overlay", "YL overlay"};
    for (CabHeader h : {CabHeader::Category, CabHeader::Assisted, CabHeader::Certificate, CabHeader::Time,
                        CabHeader::Station})
        r.cabLists[size_t(h)] = na;
    r.cabLocationHint = QString(QLatin1String(""));
    return r;
}

// Returns no value instead of 0 for unknown text, which lets the input check reject what rate()
// merely scores as 0.
std::optional<qint64> Contest_WWSAC::categoryPoints(const QString &category)
{
    // Case-sensitive: "yl" is no category.
    if (category == QLatin1String("OM"))
        return 1;
    if (category == QLatin1String("YL"))
        return 5;
    if (category == QLatin1String("Y"))
        return 10;
    if (category == QLatin1String("YYL"))
        return 15;
    return std::nullopt;
}

// A QSO saved with an unknown category still gets a rating, of 0 points.
Points Contest_WWSAC::rate(const C_QsoClass &qso) const { return {categoryPoints(qso.num1Rx).value_or(0), 0}; }

// "YL" passes; "yl", "YL " with a blank and an empty field do not.
bool Contest_WWSAC::m1IsValidForQso(C_QsoClass &qso) { return categoryPoints(qso.numAllRx).has_value(); }

} // namespace tvk::contest
