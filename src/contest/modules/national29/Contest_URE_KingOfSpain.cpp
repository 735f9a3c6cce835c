/*
 * Sets up the King of Spain contest, where Spanish stations give a province and the others a
 * serial. rules() reads the operator's own entity, which changes just the sent exchange and the
 * points; multipliers, tables and dupe key are the same for both sides. The banner checks rebuild
 * the country or province value from the record being typed and compare it with the store, so they
 * can run before the contact is saved. Spanish stations are recognised by one entity list
 * throughout.
 */
#include "contest/modules/national29/Contest_URE_KingOfSpain.h"

#include "contest/engine/ListFiles.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetFrame29.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Used for the own side, the points, the province filter and the suggestion, so these four cannot
// drift apart.
const QList<qint64> kKingOfSpainSpanish{281, 21, 29, 32};
const QStringList kKingOfSpainBands = presets::sixContestBands();

ListSpec kingOfSpainProvinceList()
{
    return ListSpec{.name = QStringLiteral("EA-Provinces"), .help = HelpFormat::RawFile, .failure = ListFailureAnswer::Error};
}

} // namespace

bool Contest_URE_KingOfSpain::stationIsFromEA(const C_QsoClass &qso) { return kKingOfSpainSpanish.contains(qso.adif); }

// Built once on the first call and shared by reference. The comparison in m2IsValidForQso() is
// exact and covers the whole text; codes run from one to three characters, so a length test could
// not replace the list.
const QStringList &Contest_URE_KingOfSpain::provinces()
{
    static const QStringList codes{"AV", "BU", "C",  "LE", "LO", "LU", "O",  "OU", "P",  "PO", "S",  "SA", "SG", "SO",
                                   "VA", "ZA", "BI", "HU", "NA", "SS", "TE", "VI", "Z",  "B",  "GI", "L",  "T",  "BA",
                                   "CC", "CR", "CU", "GU", "M",  "TO", "A",  "AB", "CS", "MU", "V",  "IB", "AL", "CA",
                                   "CO", "GR", "H",  "J",  "MA", "SE", "GC", "TF", "CE", "ML", "SMR"};
    return codes;
}

Contest_URE_KingOfSpain::Contest_URE_KingOfSpain(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_URE_KingOfSpain::rules(const Settings &s)
{
    const bool meIsEA = kKingOfSpainSpanish.contains(s.integer(QStringLiteral("MyDxccAdif")));
    ContestRules r = presets::frame29();
    r.id.contestName = QStringLiteral("King Of Spain");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_UREKoS_Autosave");
    r.id.adifName = QStringLiteral("EA-SMRE-SSB");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    r.caps.supportsShowAllMulti1 = true;
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("KING-OF-SPAIN-"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    // A Spanish operator keeps the sent exchange that frame29() provides; the others get a running
    // serial from the log.
    if (!meIsEA)
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .pieces = {{SentPieceKind::Serial, {}}}};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kKingOfSpainBands;
    // The mode is left out, so a second contact on the same band in the other mode is a dupe;
    // checkForCallsign() passes the matching single column.
    r.dupeKey = Key::callBand();
    // A Spanish contact gives 2 points to a Spanish operator and 3 to the others. The second row
    // has no condition and catches the remaining contacts with 1 point, so it must stay last.
    r.points.rows = {{.match = {.entities = kKingOfSpainSpanish}, .p1 = meIsEA ? 2 : 3}, {.p1 = 1}};
    // There is no entity filter here, so a Spanish station can bring a country credit and, through
    // its province, a second one on the same band.
    r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::perBand()};
    Cand province = Cand::field(ExchangeColumn::Num1Rx);
    // Num1Rx holds a serial for other stations; without this filter each new serial would look
    // like a new province.
    province.entities = kKingOfSpainSpanish;
    province.entityFilter = EntityFilter::Only;
    r.mult[1] = MultRule{.cand = province, .scope = Scope::perBand()};
    // The first stored row of the call, by its id.
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = kKingOfSpainSpanish};
    r.stats = StatsSources{};
    using C = StatCell;
    // Positions 3 and 4 in sumOf() are QSOs and Dupes, counted with Band as 0, so they must follow
    // any change in the headings.
    presets::frame29Statistics(
        r, {{"Band", 60}, {"DXCC", 50}, {"Prov.", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}}, kKingOfSpainBands,
        {presets::creditedAny(0), presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe),
         C::sumOf({{-1, 3}, {-1, 4}})},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = presets::frame29Table(QStringLiteral("DXCC"), QsoColumn::M1, kKingOfSpainBands, 7);
    r.tables[1] = presets::frame29Table(QStringLiteral("Prov."), QsoColumn::M2, kKingOfSpainBands, 7);
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame29Cabrillo(presets::Frame29Layout::B));
    r.cabLists[size_t(CabHeader::Contest)] = {"EA-MAJESTAD-CW", "EA-MAJESTAD-SSB"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "YOUTH"};
    return r;
}

QString Contest_URE_KingOfSpain::adifNameForMode(const QString &mode) const
{
    // Any mode other than CW falls back to the SSB name, which is also the default that rules()
    // sets.
    return mode == QLatin1String("CW") ? QStringLiteral("EA-SMRE-CW") : QStringLiteral("EA-SMRE-SSB");
}

std::optional<QString> Contest_URE_KingOfSpain::sbContestNameForMode(const QString &mode) const
{
    // Appends the mode to the prefix that rules() stores for the score board, so "CW" gives
    // "KING-OF-SPAIN-CW".
    return QStringLiteral("KING-OF-SPAIN-") + mode;
}

bool Contest_URE_KingOfSpain::m2IsValidForQso(C_QsoClass &qso)
{
    // The test applies to Spanish stations alone, since a serial from elsewhere would never be in
    // the list.
    return !stationIsFromEA(qso) || provinces().contains(qso.numAllRx);
}

Banner Contest_URE_KingOfSpain::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // An unresolved call has an adif below 1 and no usable entity, so pm1 is then left as it was.
    if (qso.adif >= 1)
        qso.pm1 = qso.dxcc;
    return frame29::newCountryOnBand(*context().store, qso, kKingOfSpainBands.contains(qso.band),
                                     QStringLiteral("*** New country %1 ***"));
}

BannerReply Contest_URE_KingOfSpain::checkAfterNumRx(C_QsoClass &qso)
{
    // The province candidate as the save makes it.
    if (!stationIsFromEA(qso) || !kKingOfSpainBands.contains(qso.band) || qso.numAllRx.isEmpty())
        return std::nullopt;
    // The whole received text is looked up as the province, unshortened, in the m2 column that
    // multiplier 1 fills.
    return frame29::neededOnBand(*context().store, QStringLiteral("m2"), qso.numAllRx, qso,
                                 QStringLiteral("*** Needed Province ***"));
}

BannerReply Contest_URE_KingOfSpain::checkForCallsign(C_QsoClass &qso)
{
    return national::callBanner(*context().store, qso, kKingOfSpainBands.contains(qso.band), {QStringLiteral("band")});
}

std::optional<QString> Contest_URE_KingOfSpain::help_AllMultis_1() const
{
    // With no resources there is nothing to load, so the answer is the error text itself, in
    // keeping with the Error failure answer of the list spec.
    if (!context().resources)
        return QStringLiteral("Error");
    return listHelpText(kingOfSpainProvinceList(), loadCodeList(*context().resources, kingOfSpainProvinceList()));
}

} // namespace tvk::contest
