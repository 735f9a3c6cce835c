/*
 * Covers both sides of the Helvetia contest: Swiss stations, who count countries and cantons, and
 * the others, who count cantons alone. sideRules() builds the rules for one side and m_swissSide
 * steers the checks at run time, so the two must be given the same side. The canton comes out of
 * split() in num2Rx and is checked against the list loaded in the constructor. Its multiplier slot
 * differs, m2 on the Swiss side and m1 on the other, which the column choice in checkAfterNumRx()
 * has to follow. Frequencies are tested against fixed segments for each group of modes.
 */
#include "contest/modules/national29/Contest_USKA_Helvetia_HB9.h"

#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetFrame29.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kHelvetiaSwitzerland = 287;
const QStringList kHelvetiaBands = presets::sixContestBands();

// The 15 m SSB segment ends inside the band (21350 kHz).
const Contest_USKA_Helvetia_HB9::Segments kHelvetiaSegments{
    .cw = {{1810, 1838}, {3500, 3560}, {7000, 7035}, {14000, 14060}, {21000, 21125}, {28000, 28120}},
    .ssb = {{1840, 2000}, {3600, 3650}, {3700, 3800}, {7060, 7100}, {7130, 7200}, {14125, 14300}, {21200, 21350},
            {28300, 29000}},
    .digital = {{1838, 1843}, {3580, 3620}, {7040, 7050}, {14070, 14112}, {21080, 21120}, {28050, 28150}}};

// The test is about the station worked; the operator's own side is m_swissSide.
bool helvetiaSwiss(const C_QsoClass &qso) { return qso.adif == kHelvetiaSwitzerland; }


} // namespace

ListSpec Contest_USKA_Helvetia_HB9::cantonList()
{
    return ListSpec{.name = QStringLiteral("HB9_Canton"), .help = HelpFormat::RawFile};
}

bool Contest_USKA_Helvetia_HB9::cantonIsValid(const CodeList &cantons, const QString &canton)
{
    // The empty text is refused before the lookup, so the answer for a missing canton does not
    // depend on what the list holds.
    return !canton.isEmpty() && cantons.contains(canton);
}

bool Contest_USKA_Helvetia_HB9::insideSegments(const Segments &segments, double kHz, const QString &mode)
{
    // A null pointer stands for a mode without segments. RTTY and PSK share the digital ones;
    // other names give false, and frequencyOutOfContest() turns that into true.
    const std::vector<std::pair<double, double>> *ranges = nullptr;
    if (mode == QLatin1String("CW"))
        ranges = &segments.cw;
    else if (mode == QLatin1String("SSB"))
        ranges = &segments.ssb;
    else if (mode == QLatin1String("RTTY") || mode == QLatin1String("PSK"))
        ranges = &segments.digital;
    if (!ranges)
        return false;
    for (const auto &[low, high] : *ranges)
        if (kHz >= low && kHz <= high)
            return true;
    return false;
}

Contest_USKA_Helvetia_HB9::Contest_USKA_Helvetia_HB9(const ModuleContext &ctx)
    : Contest_USKA_Helvetia_HB9(ctx, &rules, true)
{
}

// swissSide must match the side of the builder, because the rules come from the one and the later
// checks from the other.
Contest_USKA_Helvetia_HB9::Contest_USKA_Helvetia_HB9(const ModuleContext &ctx, Builder builder, bool swissSide)
    : RuleDrivenModule(ctx, std::move(builder)), m_swissSide(swissSide)
{
    // Loaded once here; the canton check and the help text share this copy. Without resources it
    // stays default-constructed.
    if (ctx.resources)
        m_cantons = loadCodeList(*ctx.resources, cantonList());
}

ContestRules Contest_USKA_Helvetia_HB9::rules(const Settings &settings) { return sideRules(settings, true); }

ContestRules Contest_USKA_Helvetia_HB9::sideRules(const Settings &, bool swissSide)
{
    ContestRules r = presets::frame29();
    r.id.contestName = QStringLiteral("USKA Helvetia Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_USKA_Helvetia_HB9_Autosave");
    r.id.adifName = QStringLiteral("USKA-HELVETIA");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    r.caps.supportsShowAllMulti1 = true;
    r.caps.allowSpacesRx = true;
    // The Swiss exchange contains a blank between the serial and the second part; the other side
    // sends a bare serial and needs none.
    r.caps.allowSpacesTx = swissSide;
    r.scoreBoard = ScoreBoardRule{
        .contestName = QStringLiteral("HELVETIA"),
        .multiNames = {swissSide ? QStringLiteral("country") : QStringLiteral("state"),
                       swissSide ? std::optional<QString>(QStringLiteral("state")) : std::nullopt, std::nullopt},
        .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    if (swissSide) {
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                                   .pieces = {{SentPieceKind::Serial, {}},
                                              {SentPieceKind::Literal, QStringLiteral(" ")},
                                              {SentPieceKind::Ets, {}}}};
        r.exchange.splitTx = SplitSpec{.form = SplitForm::Nrrl};
    } else {
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .pieces = {{SentPieceKind::Serial, {}}}};
    }
    // The received canton form applies to Swiss stations only (see split()).
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Nrrl, .trimWriteBack = true};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kHelvetiaBands;
    // One contact per call and band whatever the mode, in line with the single "band" column in
    // checkForCallsign().
    r.dupeKey = Key::callBand();
    // Swiss stations get 1 point for a contact in Europe and 3 elsewhere. The other table has no
    // catch-all row, so a contact outside Switzerland matches nothing there.
    if (swissSide)
        r.points.rows = {{.match = {.continents = {"Eu"}}, .p1 = 1}, {.p1 = 3}};
    else
        r.points.rows = {{.match = {.entities = {kHelvetiaSwitzerland}}, .p1 = 3}};
    // The canton candidate is built once and placed in slot 1 or slot 0 below. The filter limits
    // it to Swiss stations.
    Cand canton = Cand::field(ExchangeColumn::Num2Rx);
    canton.entities = {kHelvetiaSwitzerland};
    canton.entityFilter = EntityFilter::Only;
    using C = StatCell;
    r.stats = StatsSources{};
    // The slot order fixes the columns elsewhere: for Swiss operators m1 is the country and m2 the
    // canton, while for the others the canton takes m1 and slot 1 stays as the preset left it.
    if (swissSide) {
        r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::perBand()};
        r.mult[1] = MultRule{.cand = canton, .scope = Scope::perBand()};
        presets::frame29Statistics(
            r, {{"Band", 60}, {"DXCC", 50}, {"Canton", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
            kHelvetiaBands,
            {presets::creditedAny(0), presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe),
             C::sumOf({{-1, 3}, {-1, 4}})},
            std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
        r.tables[0] = presets::frame29Table(QStringLiteral("DXCC"), QsoColumn::M1, kHelvetiaBands, 7);
        r.tables[1] = presets::frame29Table(QStringLiteral("Canton"), QsoColumn::M2, kHelvetiaBands, 7);
    } else {
        r.mult[0] = MultRule{.cand = canton, .scope = Scope::perBand()};
        // There is no country column here, so the total adds positions 2, 3 and 4, which are CW,
        // SSB and Dupes, where the Swiss table adds 3 and 4.
        presets::frame29Statistics(
            r, {{"Band", 60}, {"Canton", 50}, {"CW", 50}, {"SSB", 50}, {"Dupes", 50}, {"Total", 48}}, kHelvetiaBands,
            {presets::creditedAny(0), presets::frame29ModeCount("CW"),
             presets::frame29ModeCount("SSB"), C::count(DupeFilter::Dupe),
             C::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
            std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
        r.tables[0] = presets::frame29Table(QStringLiteral("Canton"), QsoColumn::M1, kHelvetiaBands, 7);
    }
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame29Cabrillo(presets::Frame29Layout::C));
    r.cabLists[size_t(CabHeader::Contest)] = {"USKA-HELVETIA"};
    if (swissSide)
        r.cabLists[size_t(CabHeader::Category)] = {
            "Einmannstationen CW",        "Einmannstationen SSB",      "Einmannstationen CW + SSB",
            "Einmannstationen QRP CW  + SSB ", "Einmannstationen Digital ", "Mehrmannstationen CW",
            "Mehrmannstationen SSB",      "Mehrmannstationen CW + SSB", "Mehrmannstationen Digital", "Checklog"};
    else
        r.cabLists[size_t(CabHeader::Category)] = {"Einmannstationen CW + SSB", "Einmannstationen QRP CW  + SSB ",
                                                   "Einmannstationen Digital ", "Mehrmannstationen CW + SSB",
                                                   "Mehrmannstationen Digital", "Checklog"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB", "Digital"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.divergences = {{QStringLiteral("15 m SSB upper edge"), QStringLiteral("the 15 m SSB segment ends at 213509 kHz"),
                      QStringLiteral("it ends at 21350 kHz, inside the band")}};
    return r;
}

void Contest_USKA_Helvetia_HB9::split(C_QsoClass &qso) const
{
    // Off the contest bands the parts keep what they held; only the
    // outer blanks of the received text go.
    const QString num1 = qso.num1Rx;
    // Both parts are saved before the base split overwrites them, as they are put back when the
    // band is not a contest band.
    const QString num2 = qso.num2Rx;
    RuleDrivenModule::split(qso);
    if (!kHelvetiaBands.contains(qso.band)) {
        qso.num1Rx = num1;
        qso.num2Rx = num2;
    } else if (!helvetiaSwiss(qso)) {
        // Only Swiss stations send a canton. For others the whole text, already trimmed by the
        // base split, is the number: "045" gives num1Rx "045" and no num2Rx, so an earlier canton
        // does not linger.
        qso.num1Rx = qso.numAllRx;
        qso.num2Rx = noValue();
    }
}

bool Contest_USKA_Helvetia_HB9::m1IsValidForQso(C_QsoClass &qso)
{
    // On the Swiss side a foreign station has no canton to check. On the other side there is no
    // such exit, so any station must show a valid canton.
    if (m_swissSide && !helvetiaSwiss(qso))
        return true;
    // The caller's own record is split here, not a copy, so num1Rx and num2Rx are refreshed as a
    // side effect.
    split(qso);
    return cantonIsValid(m_cantons, qso.num2Rx);
}

bool Contest_USKA_Helvetia_HB9::frequencyOutOfContest(double kHz, const QString &mode) const
{
    // The segments list where operation is allowed, hence the negation. CW on 7020 gives false, CW
    // on 7050 gives true.
    return !insideSegments(kHelvetiaSegments, kHz, mode);
}

Banner Contest_USKA_Helvetia_HB9::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // One character is too little to judge a call, so no banner is shown and the record is not
    // touched.
    if (qso.callsign.size() < 2)
        return {};
    if (!kHelvetiaBands.contains(qso.band)) {
        // Candidates from an earlier band are cleared so that they do not stay with a contact off
        // the contest bands.
        if (m_swissSide)
            qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (m_swissSide) {
        // An unresolved entity gives no banner and leaves pm1 as it was.
        if (qso.adif < 1)
            return {};
        qso.pm1 = qso.dxcc;
        return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.pm1, qso, true,
                                       QStringLiteral("*** New DXCC ***"));
    }
    if (!helvetiaSwiss(qso))
        return {QStringLiteral("*** QSOs to HB9 only ***"), Colour::Red};
    return {};
}

BannerReply Contest_USKA_Helvetia_HB9::checkAfterNumRx(C_QsoClass &qso)
{
    // The split comes first so that the canton follows the text as typed now; a remainder below
    // two characters is not looked up yet.
    split(qso);
    if (qso.num2Rx.size() < 2)
        return Banner{};
    // The column must be the one where sideRules() put the canton, otherwise each canton would be
    // compared with stored countries or with an unused column.
    return national::newUnlessHeld(*context().store, m_swissSide ? QStringLiteral("m2") : QStringLiteral("m1"),
                                   qso.num2Rx, qso, true, QStringLiteral("*** New Canton ***"));
}

BannerReply Contest_USKA_Helvetia_HB9::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // The band is checked ahead of the Swiss test, so a foreign station on a wrong band gets the
    // band message. That is also why callBanner() below can be told that the band is allowed.
    if (!kHelvetiaBands.contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (!m_swissSide && !helvetiaSwiss(qso))
        return Banner{QStringLiteral("*** QSOs to HB9 only ***"), Colour::Red};
    return national::callBanner(*context().store, qso, true, {QStringLiteral("band")});
}

std::optional<QString> Contest_USKA_Helvetia_HB9::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (!helvetiaSwiss(qso))
        return std::nullopt;
    const std::optional<C_QsoList> earlier = firstQsoOfCall(qso.callsign);
    if (!earlier || earlier->isEmpty())
        return std::nullopt;
    // Only the canton is offered, since the serial sent with it changes from contact to contact.
    // It is taken from the first contact found for the call.
    return earlier->first().num2Rx;
}

// Uses the list from the constructor, so the text shown and the codes accepted by
// m1IsValidForQso() come from the same load.
std::optional<QString> Contest_USKA_Helvetia_HB9::help_AllMultis_1() const { return listHelpText(cantonList(), m_cantons); }

} // namespace tvk::contest
