/*
 * Runs a contest whose multiplier and exchange depend on the mode: an entity in CW, SSB and RTTY,
 * a grid in FT4 and FT8. rules() sets the dupe key, statistics and Cabrillo layout, while
 * candidates() and rate() supply the multiplier and points for each QSO. isDigitalMode() is the
 * switch that the candidate, banner, sent exchange and table title share. The statistics run also
 * stores the mode of its first QSO under a mutex, and the multiplier names shown to the user
 * follow that stored mode.
 */
#include "contest/modules/national28/Contest_RSGB_Hope_QP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetContestFrame.h"

namespace tvk::contest {

using namespace engine;

namespace {
const QStringList kHopeBands = presets::fiveContestBands();
}

Contest_RSGB_Hope_QP::Contest_RSGB_Hope_QP(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

bool Contest_RSGB_Hope_QP::isDigitalMode(const QString &mode)
{
    return mode == QLatin1String("FT4") || mode == QLatin1String("FT8");
}

ContestRules Contest_RSGB_Hope_QP::rules(const Settings &)
{
    ContestRules r = presets::frame28();
    r.id.contestName = QStringLiteral("RSGB Hope QSO Party");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_Croatian_CW_Autosave");
    r.id.adifName = QStringLiteral("RSGB-HQP");
    // No band gate for the points (kept as written): a QSO off the bands
    // that is no dupe still scores; only the banners refuse the band.
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    r.suggest.fallback = SuggestRule::Fallback::Empty;
    // The candidate (entity, or grid in FT4/FT8) comes from the module's own step.
    presets::frame28Mult(r, 0, MultRule{.cand = Cand{}, .scope = Scope::perBand()});
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("RSGB-HQP"),
                                  .multiNames = {QStringLiteral("country"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};

    r.stats = presets::frame28Sources();
    using C = StatCell;
    // Total is built from two cells of its own row, QSOs and Dupes, which are columns 3 and 4 when
    // Band is 0: 40 QSOs and 2 dupes give 42.
    presets::frame28Statistics(r, {"Band", "Multi", "Points", "QSOs", "Dupes", "Total"}, presets::bandRows(kHopeBands),
                               {presets::creditedAny(0), C::points1(), C::count(), C::count(DupeFilter::Dupe),
                                C::sumOf({{-1, 3}, {-1, 4}})},
                               std::vector<C>{C::distinctCredits(0), C::empty(), C::empty(), C::empty(), C::empty()});
    presets::frame28Table(r, 0, QStringLiteral("DXCC"), QsoColumn::M1, kHopeBands);

    CabrilloSpec line = referenceCabrillo();
    line.modes.push_back({QStringLiteral("FT4"), QStringLiteral(" DG ")});
    line.modes.push_back({QStringLiteral("FT8"), QStringLiteral(" DG ")});
    // The order matters: dropping the transmitter first makes the field before it the last one,
    // and the next line then takes the padding off that field. Swapped, the change would land on
    // the field being removed.
    line.fields.pop_back();  // no transmitter
    line.fields.back().padTo = 0;
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Contest)] = {"RSGB-HQP"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB", "RTTY", "FT4"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("the full recount groups by call, band and mode"),
         QStringLiteral("every road uses call and band, so a cross-mode repeat stays a dupe after an import")},
        {QStringLiteral("mode-or-band-blind-kept"), QStringLiteral("a QSO off the contest bands scores by its continent"),
         QStringLiteral("kept as written")},
        {QStringLiteral("look-only-slips"), QStringLiteral("FT8 is not among the Cabrillo mode choices and always off the bands"),
         QStringLiteral("kept as written")},
    };
    return r;
}

void Contest_RSGB_Hope_QP::candidates(C_QsoClass &qso, Site) const
{
    // Cleared before any early return, so an edited QSO cannot keep a multiplier from its former
    // band or mode.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!kHopeBands.contains(qso.band))
        return;
    if (isDigitalMode(qso.mode)) {
        // Exactly four characters count: "JO22" is taken, "JO22AB" or an empty exchange brings
        // nothing. There is no fall back to the entity, which would mix both kinds of multiplier
        // within these modes.
        if (qso.numAllRx.size() == 4)
            qso.pm1 = qso.numAllRx;
        return;
    }
    if (qso.adif >= 1)
        qso.pm1 = qso.dxcc;
}

// Own continent on 20m gives 1 and on 15m 2; another continent gives 3 on 20m and 6 on 10m. The
// band list is not consulted here.
Points Contest_RSGB_Hope_QP::rate(const C_QsoClass &qso) const
{
    const int own = int(settings().integer(QStringLiteral("MyContinentX")));
    const qint64 p = presets::frame28Continent(qso.cnt) == own ? 1 : 3;
    const bool high = qso.band == QLatin1String("15m") || qso.band == QLatin1String("10m");
    return {high ? p * 2 : p, 0};
}

Banner Contest_RSGB_Hope_QP::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The call does not reveal a grid, so there is nothing to announce. As this test precedes the
    // band test, the band refusal in FT4 and FT8 comes from checkForCallsign(). checkAfterNumRx()
    // forwards here and behaves the same.
    if (isDigitalMode(qso.mode))
        return {};
    if (!kHopeBands.contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return newMultiplierBanner(0, qso, QStringLiteral("*** New DXCC %1 ***")).value_or(Banner{});
}

BannerReply Contest_RSGB_Hope_QP::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // The band goes before the dupe test, so a repeat on a wrong band is reported as a wrong band.
    if (!kHopeBands.contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

std::optional<QString> Contest_RSGB_Hope_QP::nextNumberToSendFor(const C_QsoClass &qso)
{
    // These modes send the fixed exchange from the settings in place of the base module's number.
    if (isDigitalMode(qso.mode))
        return settings().value(QStringLiteral("ExchangeToSend"));
    return RuleDrivenModule::nextNumberToSendFor(qso);
}

// True means outside. CW on 14030 kHz is inside, on 14100 outside; a mode without a branch here
// falls through to true.
bool Contest_RSGB_Hope_QP::frequencyOutOfContest(double kHz, const QString &mode) const
{
    if (mode == QLatin1String("CW"))
        return !presets::insideAnyRange(kHz, {{3520, 3550}, {7020, 7050}, {14020, 14050}, {21020, 21050}, {28020, 28050}});
    if (mode == QLatin1String("SSB"))
        return !presets::insideAnyRange(
            kHz, {{3600, 3675}, {3700, 3725}, {7080, 7130}, {14150, 14300}, {21200, 21350}, {28400, 28550}});
    if (mode == QLatin1String("RTTY"))
        return !presets::insideAnyRange(kHz, {{3590, 3600}, {7043, 7053}, {14083, 14093}, {21080, 21090}, {28080, 28090}});
    if (mode == QLatin1String("FT4")) {
        // Spot frequencies, not segments: 14080 matches and 14080.1 does not. Exact comparison
        // works because whole and half kHz values have an exact double form.
        for (double f : {3576.0, 3579.0, 7047.5, 14080.0, 21140.0, 28180.0})
            if (kHz == f)
                return false;
    }
    return true;
}

void Contest_RSGB_Hope_QP::updateQsoStatsForAllQsos(C_QsoList qsos, int viewMode)
{
    // An empty list leaves the last mode in place, and first() needs at least one element.
    if (!qsos.isEmpty()) {
        // The lock ends with this block, before the base class counts. Held longer, it would make
        // usedMode() wait for the whole count, or deadlock if called from within it, as the mutex
        // is not recursive.
        std::lock_guard lock(m_usedModeLock);
        m_usedMode = qsos.first().mode;
    }
    // The list is moved away here, so its first mode has to be read above.
    RuleDrivenModule::updateQsoStatsForAllQsos(std::move(qsos), viewMode);
}

QString Contest_RSGB_Hope_QP::usedMode() const
{
    std::lock_guard lock(m_usedModeLock);
    return m_usedMode;
}

QList<TableColumn> Contest_RSGB_Hope_QP::getTableColumnsForMulti1(double tableWidth) const
{
    QList<TableColumn> cols = RuleDrivenModule::getTableColumnsForMulti1(tableWidth);
    // The column list can be empty, and first() must not be called on an empty list.
    if (!cols.isEmpty() && isDigitalMode(usedMode()))
        cols.first().title = QStringLiteral("Grids");
    return cols;
}

std::optional<QString> Contest_RSGB_Hope_QP::sbMultiName_1() const
{
    // Before the statistics have seen a QSO the stored mode is empty, which gives "country".
    return usedMode() == QLatin1String("FT4") ? QStringLiteral("VHF Grids") : QStringLiteral("country");
}

} // namespace tvk::contest
