/*
 * Runs a CW contest on the shared rule engine and overrides the points, the typing banners and the
 * checks for exchange and frequency. The constructor reads the bonus calls once; rate then raises
 * the engine's result for a call on that list. A missing list doesn't stop the contest: the calls
 * stay empty and no bonus is given. Dupe detection, the gate and the base point all come from
 * rules, so rate has to ask the base class first.
 */
#include "contest/modules/national26/Contest_DTC.h"

#include <QByteArray>

#include "contest/engine/ListFiles.h"
#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kDtcBands{QStringLiteral("80m"), QStringLiteral("40m")};
const QString kDtcBonusFile = QStringLiteral("DTC_Bonus_Calls.txt");
constexpr qint64 kDtcGermany = 230;

CabrilloSpec dtcCabrillo()
{
    CabrilloSpec shape;
    shape.frequency.bandTexts = CabBandTexts::Vhf3;
    shape.modes = standardCabrilloModes();
    shape.fields = {
        cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4),
        cabField(CabSource::Num1Tx, 53),  cabField(CabSource::Num2Tx, 60),
        cabField(CabSource::Callsign, 74), cabField(CabSource::RstRx, 78, 3, 4),
        cabField(CabSource::Num1Rx, 83),  cabField(CabSource::Num2Rx, 90),
        cabField(CabSource::Transmitter, 0),
    };
    return shape;
}

} // namespace

Contest_DTC::Contest_DTC(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // No resource provider and an unreadable file both end as nullopt, so one test covers them.
    const std::optional<QByteArray> bytes = ctx.resources ? ctx.resources->bytes(kDtcBonusFile) : std::nullopt;
    if (!bytes)
        qWarning().noquote() << QStringLiteral("Can't read '%1'").arg(kDtcBonusFile);
    m_bonusCalls = bonusCallsFrom(bytes);
    // Testing bytes keeps a missing file from being reported a second time as an empty one.
    if (bytes && m_bonusCalls.isEmpty())
        qInfo("DTC bonus list is empty");
}

QStringList Contest_DTC::bonusCallsFrom(const std::optional<QByteArray> &bytes) { return engine::callLines(bytes); }

ContestRules Contest_DTC::rules(const Settings &)
{
    ContestRules r = presets::national26();
    r.id.contestName = QStringLiteral("Deutscher Telegraphie-Contest");
    // Shared with the other CW contest of that layout (its saved table layout too).
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_CWT_Autosave");
    r.id.adifName = QStringLiteral("DTC");
    r.caps.numTxRequired = false;
    // An SSB or off-band QSO scores nothing, yet it still takes the
    // station's place on the band: a later CW QSO is its dupe.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kDtcBands;
    r.gate.modes = {QStringLiteral("CW")};
    r.dupeKey = Key::callBand();
    r.points = PointRule::constant(1);
    r.banners.dupe = QStringLiteral("*** DUPE ***");
    r.suggest = presets::frameSuggestion({}, std::nullopt);
    // There are no multipliers, so the point total is taken times one and not times zero.
    r.score.multipliers = MultForm::One;
    r.score.lines = presets::totalPointsLines();
    // In the table below Points can exceed QSOs, since bonus stations bring two: 10 QSOs, 3 of
    // them with bonus stations, show 13. Total adds columns 1 and 3, the QSOs and the dupes.
    r.stats = StatsSources{};
    using C = StatCell;
    // The same columns in every view mode.
    presets::nationalStatistics(r, {{"Band", 70}, {"QSOs", 60}, {"Points", 60}, {"Dupes", 60}, {"Total", 57}},
                                presets::bandRows(kDtcBands),
                                {C::count(), C::points1(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 3}})});
    r.cabrillo = std::optional<CabrilloSpec>(dtcCabrillo());
    // The contest's Cabrillo name, unlike its ADIF name.
    r.cabLists[size_t(CabHeader::Contest)] = {"DCT"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.divergences = {
        {QStringLiteral("consistent-rerating"), QStringLiteral("a QSO the recount makes a dupe keeps its points"),
         QStringLiteral("every dupe has 0 points on every road")},
        {QStringLiteral("stats-every-view"), QStringLiteral("no statistics columns above view mode 4"),
         QStringLiteral("the same five columns in every view mode")},
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount groups by call, band and mode"),
         QStringLiteral("every road groups by call and band, so an SSB QSO first still makes the CW one a dupe")}};
    return r;
}

Points Contest_DTC::rate(const C_QsoClass &qso) const
{
    // The base result comes first because it is 0 for a dupe or a QSO outside the gate, and only a
    // positive result is raised. A listed call on 40 m CW goes from 1 to 2; worked there again it
    // stays at 0.
    Points p = RuleDrivenModule::rate(qso);
    // The whole call, exactly: a bonus station signing /P is an ordinary one.
    if (p.p1 > 0 && m_bonusCalls.contains(qso.callsign))
        p.p1 = 2;
    return p;
}

Banner Contest_DTC::checkForDxccWhileTyping(C_QsoClass &) { return {}; }

BannerReply Contest_DTC::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE ***"));
}

// A QSO with a German station needs the received number; one with any other station may be logged
// without it.
bool Contest_DTC::numRxRequired(const C_QsoClass &qso) const { return qso.adif == kDtcGermany; }

bool Contest_DTC::frequencyOutOfContest(double kHz, const QString &) const
{
    // Both edges count as inside: 3560 is allowed, 3560.1 is not. The mode is ignored here; the
    // gate in rules handles it.
    return !((kHz >= 3510 && kHz <= 3560) || (kHz >= 7010 && kHz <= 7040));
}

} // namespace tvk::contest
