/*
 * Builds the rule table for two variants of one contest and overrides the decisions that depend on
 * the variant or on the points. The static rules() works from the settings it is handed, while the
 * per-QSO methods read settings() when called; both use isMultiMode, so table and overrides follow
 * the same variant test. modeRefused is the common gate behind inContest and the two banner
 * methods, which hand over to RuleDrivenModule when the mode is accepted. The sent exchange and
 * the Cabrillo line layout come from Contest_UAWW_RTTY, so a change there reaches these contests
 * too.
 */
#include "contest/modules/digital34/Contest_Rus_WW_Digi.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetDigital.h"
#include "contest/modules/national28/Contest_UADX.h"
#include "reference/BandData.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Used by the band gate and by both tables, so each band that is admitted also has its columns.
const QStringList kRusDigiBands = presets::sixContestBands();
const QStringList kRusDigiRefused{QStringLiteral("CW"), QStringLiteral("SSB")};

// Each band cell shows the modes its QSOs were credited in: R, P, C, S.
TableSpec rusDigiTable(const QString &title, QsoColumn column, bool multiMode)
{
    // The preset supplies the rest of the table; only its columns are replaced, by one per band
    // and mode.
    TableSpec t = presets::digitalTable(title, column, true, kRusDigiBands);
    t.columns.clear();
    // Letters and modes are parallel lists: index i picks the letter, the mode and bit i of the
    // mark. Reorder or extend them together, with RTTY and PSK first, because the Digital contest
    // uses just the first two.
    const char *const letters = "RPCS";
    const QStringList modes{QStringLiteral("RTTY"), QStringLiteral("PSK"), QStringLiteral("CW"), QStringLiteral("SSB")};
    const int known = multiMode ? 4 : 2;
    // Columns of one band share key, title and band and differ by mode and bit: RTTY 1, PSK 2, CW
    // 4, SSB 8.
    for (const QString &band : kRusDigiBands)
        for (int i = 0; i < known; ++i)
            t.columns.push_back({.key = reference::BandData::keyForBand(band), .title = band, .bands = {band},
                                 .modes = {modes[i]}, .markBit = qint64(1) << i});
    // Every non-empty combination of bits needs its own text: 3 for two modes, 15 for four. For
    // example v = 5 has bits 0 and 2 set and gives "RC".
    for (qint64 v = 1; v < (qint64(1) << known); ++v) {
        QString text;
        for (int i = 0; i < known; ++i)
            if (v & (qint64(1) << i))
                text += QLatin1Char(letters[i]);
        t.markTexts.push_back({v, text});
    }
    return t;
}

} // namespace

bool Contest_Rus_WW_Digi::isMultiMode(const Settings &s)
{
    return s.value(QStringLiteral("ContestName")) == QLatin1String("Russian WW MultiMode Contest");
}

ContestRules Contest_Rus_WW_Digi::rules(const Settings &s)
{
    const bool multi = isMultiMode(s);
    ContestRules r = presets::digital();
    // The contest name is the Russian DX Contest's on purpose: the windows share it.
    r.id = {.contestName = QStringLiteral("Russian DX Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_UADX_Autosave"),
            .adifName = multi ? QStringLiteral("RUS-WW-MM") : QStringLiteral("RUS-WW-DIGI"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.caps.supportsShowAllMulti1 = true;
    r.gate.bands = kRusDigiBands;
    r.gateOrder = GateOrder::DupeFirst;
    // The mode is part of the key, matching the multiplier scope below: a station worked in RTTY
    // may be worked again in PSK on the same band.
    r.dupeKey = Key::callBandMode();
    r.exchange.sent = sentBySide(s);

    // The entity; maritime mobile stations are announced with none while
    // typed, yet keep their entity when saved. The oblast is the shared
    // candidate of a Russian station.
    r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::bandMode(), .credit = presets::digitalCredit()};
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::bandMode(), .credit = presets::digitalCredit()};
    // A separate copy, so maritimeNone affects the typing banner and leaves the candidate in
    // mult[0] unchanged.
    Cand typed = Cand::entity();
    typed.maritimeNone = true;
    r.banners.typingCands[0] = typed;
    r.banners.newMulti[0] = QStringLiteral("*** New country %1 ***");

    // Digital: RTTY and PSK QSOs; MultiMode: QSOs and dupes; then every QSO.
    using C = StatCell;
    C third = C::count(), fourth = C::count(DupeFilter::Dupe);
    if (!multi) {
        third.modes = {QStringLiteral("RTTY")};
        fourth = C::count();
        fourth.modes = {QStringLiteral("PSK")};
    }
    // Emptied first, so no statistics source set by the preset remains beside the ones added here.
    r.stats = StatsSources{};
    // There are six headings but five cells, since the first heading belongs to the row label. A
    // new column needs a heading, a cell, an entry in the "Total:" row and a higher count for
    // digitalSumRow.
    presets::digitalStatistics(
        r,
        {{QStringLiteral("Band"), 60}, {QStringLiteral("DXCC"), 50}, {QStringLiteral("Obl."), 50},
         {multi ? QStringLiteral("QSOs") : QStringLiteral("RTTY"), 50},
         {multi ? QStringLiteral("Dupes") : QStringLiteral("PSK"), 50}, {QStringLiteral("Total"), 48}},
        {presets::digitalCredited(0), presets::digitalCredited(1), third, fourth, C::count(DupeFilter::Any)},
        {presets::digitalRow(QStringLiteral("Total:"), {C::distinctCredits(0, StatSource::Log),
                                                        C::distinctCredits(1, StatSource::Log), C{}, C{}, C{}}),
         presets::digitalSumRow(5)});
    r.tables[0] = rusDigiTable(QStringLiteral("DXCC"), QsoColumn::M1, multi);
    r.tables[1] = rusDigiTable(QStringLiteral("Obl."), QsoColumn::M2, multi);

    // Replaces the standard mode codes to give PSK its own code; each code is padded with blanks
    // to four characters.
    r.cabrillo = std::optional<CabrilloSpec>(cabrilloLine({{QStringLiteral("CW"), QStringLiteral(" CW ")},
                                                           {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                                                           {QStringLiteral("PSK"), QStringLiteral(" PM ")}}));
    r.cabLists[size_t(CabHeader::Contest)] = {multi ? "RUS-WW-MM" : "RUS-WW-DIGI"};
    r.cabLists[size_t(CabHeader::Mode)] =
        multi ? QStringList{"MIXED", "CW", "SSB", "RTTY", "BPSK"} : QStringList{"MIXED", "RTTY", "BPSK"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160-80M-40M", "20M-15M-10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Not applicable", "JUNIOR"};
    r.cabLocationHint = QStringLiteral("Oblast or 'DX'");
    r.divergences = {
        {QStringLiteral("own-side-by-entity"),
         QStringLiteral("a fixed exchange of two characters makes any operator Russian"),
         QStringLiteral("only an operator whose own entity is unknown; a known entity outside Russia never is")},
        {QStringLiteral("own-entity-by-number"), QStringLiteral("own country is the entity prefix text"),
         QStringLiteral("own country is the entity number (adif equals \"MyDxccAdif\", both known)")},
        {QStringLiteral("recount-keeps-every-mode"),
         QStringLiteral("the full recount of multipliers credits only RTTY and PSK (and CW, SSB in MultiMode)"),
         QStringLiteral("the recount credits every mode the save credits (an FT8 QSO keeps its credit)")}};
    return r;
}

// Only the two listed texts are refused, compared exactly, so another mode such as FT8 passes this
// test.
bool Contest_Rus_WW_Digi::modeRefused(const QString &mode) const
{
    return !isMultiMode(settings()) && kRusDigiRefused.contains(mode);
}

// Contest_UAWW_RTTY::candidates calls this virtually. In the Digital contest a CW QSO is therefore
// left without entity and oblast candidates, not just without a banner.
bool Contest_Rus_WW_Digi::inContest(const C_QsoClass &qso) const
{
    return RuleDrivenModule::inContest(qso) && !modeRefused(qso.mode);
}

// The order of the tests decides: "/QRP" or another continent gives 5 before the own entity can
// give 1. An own-country station on 40m scores 2 * 1 = 2, but 2 * 5 = 10 if its call ends in
// "/QRP"; another country on the own continent scores 3 on 20m.
Points Contest_Rus_WW_Digi::rate(const C_QsoClass &qso) const
{
    const Settings s = settings();
    qint64 base = 3;
    if (qso.callsign.endsWith(QLatin1String("/QRP"))
        || Contest_UADX::cont2xCont(qso.cnt) != int(s.integer(QStringLiteral("MyContinentX"))))
        base = 5;
    else if (isOwnEntity(qso.adif, s.integer(QStringLiteral("MyDxccAdif"))))
        base = 1;
    const bool low = qso.band == QLatin1String("160m") || qso.band == QLatin1String("80m")
                     || qso.band == QLatin1String("40m");
    return {low ? 2 * base : base, 0};
}

Banner Contest_Rus_WW_Digi::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The Digital contest names a refused mode before a wrong band.
    if (!qso.callsign.isEmpty() && modeRefused(qso.mode)) {
        // The early return bypasses the base method, so the candidates are cleared here; otherwise
        // the QSO would keep whatever values it came in with.
        qso.pm1 = qso.pm2 = qso.pm3 = noValue();
        return {QStringLiteral("*** Mode is not allowed ***"), Colour::Red};
    }
    return RuleDrivenModule::checkForDxccWhileTyping(qso);
}

BannerReply Contest_Rus_WW_Digi::checkForCallsign(C_QsoClass &qso)
{
    // The refusal is returned before the base class is asked, so it takes precedence over any
    // banner from there. An empty call is left to the base class, and pm1 to pm3 are not touched
    // here.
    if (!qso.callsign.isEmpty() && modeRefused(qso.mode))
        return Banner{QStringLiteral("*** Mode is not allowed ***"), Colour::Red};
    return RuleDrivenModule::checkForCallsign(qso);
}

} // namespace tvk::contest
