/*
 * Supplies the ARI contest's rules as data and overrides the steps the rule engine can't express.
 * rules() turns the settings into a ContestRules table with two multiplier slots, entity in slot 0
 * (pm1) and province in slot 1 (pm2). The base class fills the candidates from it, candidates()
 * then folds one province spelling, and rate() sets the points. The three check methods run while
 * a QSO is being entered and answer with banners, using the same slots and the same folding, so
 * that what the operator sees agrees with what gets credited.
 */
#include "contest/modules/national25/Contest_ARI.h"

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Works on a Settings argument because the static rules() needs the answer without a module
// object; meIsItalian() passes the live settings to the same test. IT9 is tested by its prefix in
// MyDxccOrWae, besides the two entity numbers.
bool ariOwnStationItalian(const Settings &s)
{
    const qint64 own = s.integer(QStringLiteral("MyDxccAdif"));
    return own == 225 || own == 248 || s.value(QStringLiteral("MyDxccOrWae")) == QLatin1String("IT9");
}

// Pesaro e Urbino is sent as PU or PS and counts once, as PS.
QString ariProvince(const QString &received)
{
    return received == QLatin1String("PU") ? QStringLiteral("PS") : received;
}

} // namespace

const QStringList &Contest_ARI::provinces()
{
    // Built once on first use, so the returned reference stays valid for the rest of the program.
    // Both PU and PS are listed because m2IsValidForQso() looks up the text as received, before
    // ariProvince() folds it.
    static const QStringList codes{
        "AL", "AT", "BI", "CN", "GE", "IM", "NO", "SP", "SV", "TO", "VB", "VC", "AO", "BG", "BS", "CO", "CR", "LC",
        "LO", "MB", "MI", "MN", "PV", "SO", "VA", "BL", "PD", "RO", "TV", "VE", "VI", "VR", "BZ", "TN", "GO", "PN",
        "TS", "UD", "BO", "FC", "FE", "MO", "PC", "PR", "RA", "RE", "RN", "AR", "FI", "GR", "LI", "LU", "MS", "PI",
        "PO", "PT", "SI", "AN", "AP", "AQ", "CH", "FM", "MC", "PE", "PS", "PU", "TE", "BA", "BR", "BT", "FG", "LE",
        "MT", "TA", "AV", "BN", "CB", "CE", "CS", "CZ", "IS", "KR", "NA", "PZ", "RC", "SA", "VV", "FR", "LT", "PG",
        "RI", "RM", "TR", "VT", "AG", "CL", "CT", "EN", "ME", "PA", "RG", "SR", "TP", "CA", "CI", "NU", "OG", "OR",
        "OT", "SS", "VS"};
    return codes;
}

bool Contest_ARI::isItalian(const C_QsoClass &qso) { return qso.adif == 248 || qso.adif == 225; }

ListSpec Contest_ARI::provinceHelpList()
{
    // The constructor and help_AllMultis_1() both take the spec from here, so the text is shown by
    // the same description it was loaded with.
    return ListSpec{.name = QStringLiteral("I-Provinces"), .help = HelpFormat::RawFile, .failure = ListFailureAnswer::Error};
}

Contest_ARI::Contest_ARI(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without resources m_help stays empty. That touches the help text alone, since validation
    // uses the built-in provinces().
    if (ctx.resources)
        m_help = loadCodeList(*ctx.resources, provinceHelpList());
}

ContestRules Contest_ARI::rules(const Settings &s)
{
    const bool meIsI = ariOwnStationItalian(s);
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("ARI");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ARI_Autosave");
    r.id.adifName = QStringLiteral("ARI-DX");
    r.id.ops.insert(Op::Multi1Columns).insert(Op::Multi2Columns).insert(Op::SbName).insert(Op::SbMultiNames).insert(
        Op::SbMultiCounts);
    r.caps.supportsShowAllMulti1 = true;
    // An Italian station keeps the preset's sent exchange; the others send a serial number counted
    // over the log.
    if (!meIsI)
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = presets::sixContestBands();
    // The same call may be worked again on another band or in another mode: 20 m CW and then 20 m
    // SSB are two valid QSOs, while a second 20 m CW one is a dupe.
    r.dupeKey = Key::callBandMode();
    // Entity of a non-Italian station (none for maritime mobile), province of an Italian one.
    Cand entity = Cand::entity();
    // The entity filters of the two candidates are exact opposites over the same pair of numbers,
    // so a QSO can feed slot 0 or slot 1 but not both. Change both lists together, and isItalian()
    // with them.
    entity.entities = {225, 248};
    entity.entityFilter = EntityFilter::Except;
    entity.maritimeNone = true;
    Cand province = Cand::field(ExchangeColumn::Num1Rx);
    province.entities = {225, 248};
    province.entityFilter = EntityFilter::Only;
    r.mult[0] = MultRule{.cand = entity, .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = province, .scope = Scope::perBand()};
    // Limited to Italian stations because a province stays the same from QSO to QSO, whereas a
    // serial number from an earlier QSO would be of no use.
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = {225, 248}};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("ARI-DX"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    r.stats = StatsSources{};
    using C = StatCell;
    // Cells follow the column titles below after the row label: DXCC, Prov., CW, RTTY, SSB, Total.
    // A new column needs a title, a cell here and an entry in the closing row, all at the same
    // position.
    std::vector<C> cells{presets::creditedAny(0), presets::creditedAny(1)};
    for (const char *mode : {"CW", "RTTY", "SSB"}) {
        C c = C::count();
        c.modes = {QString::fromLatin1(mode)};
        cells.push_back(c);
    }
    cells.push_back(C::count(DupeFilter::Any));
    presets::nationalStatistics(
        r, {{"Band", 45}, {"DXCC", 45}, {"Prov.", 45}, {"CW", 45}, {"RTTY", 45}, {"SSB", 45}, {"Total", 45}},
        presets::bandRows(presets::sixContestBands()), cells,
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, presets::sixContestBands(), 7);
    TableSpec provinceTable = TableSpec::perBand(QStringLiteral("Prov."), QsoColumn::M2, presets::sixContestBands(), 7);
    provinceTable.order = TableOrder::Numeric;
    r.tables[1] = provinceTable;
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"ARI-DX"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "RTTY", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO"};
    // Set only for the Italian side; otherwise the hint stays as the preset left it.
    if (meIsI)
        r.cabLocationHint = QStringLiteral("ARI Section Number");
    r.divergences = {{QStringLiteral("sql-semantics"), QStringLiteral("the province table's order is left to the store"),
                      QStringLiteral("non-empty provinces ordered by their integer value, then as text")}};
    return r;
}

bool Contest_ARI::meIsItalian() const { return ariOwnStationItalian(settings()); }

QString Contest_ARI::ownCountry() const { return settings().value(QStringLiteral("MyDxccOrWae")); }

void Contest_ARI::candidates(C_QsoClass &qso, Site site) const
{
    // The base call must come first: it writes pm2 from the received number, and folding before it
    // would be overwritten. With PU and PS both logged on 20 m, each ends as PS and only one
    // credit is given on that band.
    RuleDrivenModule::candidates(qso, site);
    qso.pm2 = ariProvince(qso.pm2);
}

Points Contest_ARI::rate(const C_QsoClass &qso) const
{
    // The order of the tests decides the points. Italy comes first, so an Italian QSO is worth 10
    // even from the same continent or from Italy itself. For a German station a US call then gives
    // 3, a French one 1 and a German one 0. An unknown entity (empty dxcc) on the own continent
    // isn't taken for the own country and gives 1.
    if (isItalian(qso))
        return {10, 0};
    const Settings s = settings();
    if (cont2xCont(qso.cnt) != s.integer(QStringLiteral("MyContinentX")))
        return {3, 0};
    const bool ownCountry = !qso.dxcc.isEmpty() && qso.dxcc == s.value(QStringLiteral("MyDxccOrWae"));
    return {ownCountry ? 0 : 1, 0};
}

// The comparison is exact and case-sensitive, so "MI" passes and "mi" doesn't. For other stations
// whatever was received is accepted, as it is no province.
bool Contest_ARI::m2IsValidForQso(C_QsoClass &qso) { return !isItalian(qso) || provinces().contains(qso.numAllRx); }

std::optional<QString> Contest_ARI::help_AllMultis_1() const { return listHelpText(provinceHelpList(), m_help); }

Banner Contest_ARI::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // An Italian station counts by province, which isn't known from the call, so the entity is
    // cleared and checkAfterNumRx() gives the banner later.
    if (isItalian(qso)) {
        qso.pm1 = noValue();
        return {};
    }
    qso.pm1 = qso.adif >= 1 ? qso.dxcc : noValue();
    // Overrides the entity just taken from the call, matching maritimeNone in rules(); without it
    // a ship would be announced as a new country.
    if (qso.callsign.endsWith(QLatin1String("/MM"))) {
        qso.pm1 = noValue();
        return {};
    }
    if (!onContestBand(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    return newMultiplierBanner(0, qso, QStringLiteral("*** New country %1 ***")).value_or(Banner{});
}

BannerReply Contest_ARI::checkAfterNumRx(C_QsoClass &qso)
{
    if (!isItalian(qso) || qso.numAllRx.isEmpty() || !onContestBand(qso.band))
        return std::nullopt;
    // Works on a copy so that a half-typed province doesn't end up in the pm2 of the QSO being
    // entered. The folding is repeated here because the log holds PS: typing PU after PS was
    // credited on the band must not be reported as needed.
    C_QsoClass probe = qso.copy();
    probe.pm2 = ariProvince(qso.numAllRx);
    return newMultiplierBanner(1, probe, QStringLiteral("*** Needed Province ***"));
}

BannerReply Contest_ARI::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // Before the dupe test: a station of the own country scores nothing.
    if (!meIsItalian() && !qso.dxcc.isEmpty() && qso.dxcc == ownCountry())
        return Banner{QStringLiteral("*** No points for QSO ***"), Colour::Orange};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

} // namespace tvk::contest
