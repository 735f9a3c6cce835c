/*
 * Runs a contest in which one question, whether the received exchange is a club member's, settles
 * both points and multiplier. isMemberExchange() answers it for rate() and candidates(), while
 * rules() supplies bands, dupe key, statistics and the Cabrillo layout. The after-exchange banner
 * sends a copy of the QSO through the same candidate step. Suggestions and the validity test read
 * the exchange as a number to tell serials from member texts.
 */
#include "contest/modules/club36/Contest_Int_Naval.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Compares only the beginning and is case-sensitive: "MA123" matches, and so does any longer text
// starting with "MA", but "ma123" does not.
bool incListedClub(const QString &received)
{
    static const QStringList clubs{"MI", "FN", "GR", "IN", "MA", "MF", "CA", "PN", "RN", "YO"};
    for (const QString &club : clubs)
        if (received.startsWith(club))
            return true;
    return false;
}

} // namespace

Contest_Int_Naval::Contest_Int_Naval(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// All three tests must hold. "MI123" passes; "MI" is too short, "045" reads as the number 45, and
// "XX123" has no listed club.
bool Contest_Int_Naval::isMemberExchange(const QString &received)
{
    return received.size() >= 3 && integerOfText(received) == 0 && incListedClub(received);
}

ContestRules Contest_Int_Naval::rules(const Settings &)
{
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("INC"),
            .logTableAutoSaveName = QStringLiteral("LogTable_INC_Autosave"),
            .adifName = QStringLiteral("INC"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.caps.supportsShowAllMulti1 = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = presets::fiveContestBands();
    r.dupeKey = Key::callBand();
    // The member exchange, or a serial while it is shorter than two characters.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .serialWhenEtsShorterThan = 2};
    // One credit for the whole log: the same member on a second band adds points but no
    // multiplier. The empty Cand leaves the value to candidates().
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::wholeLog()};
    r.banners.refusals = RefusalBanners{.enabled = true, .minTypingCall = 2};
    r.stats = StatsSources{};
    using C = StatCell;
    // Two copies of the count cell, each limited to one mode, split the QSOs. Total then adds CW,
    // SSB and Dupes: 30, 12 and 2 give 44.
    C cw = C::count();
    cw.modes = {"CW"};
    C ssb = C::count();
    ssb.modes = {"SSB"};
    // This layout is put together by hand, so each row below must carry four cells, one for each
    // column after Band.
    r.statistics.layout.columns = {{QStringLiteral("Band"), 70}, {QStringLiteral("CW"), 60}, {QStringLiteral("SSB"), 60},
                                   {QStringLiteral("Dupes"), 60}, {QStringLiteral("Total"), 57}};
    for (const QString &band : presets::fiveContestBands())
        r.statistics.layout.rows.push_back({.label = band + u':', .bands = {band},
                                            .cells = {cw, ssb, C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 2}, {-1, 3}})},
                                            .summed = true});
    // A blank spacer row. Neither it nor the Sum row sets the summed flag, which marks the band
    // rows as the ones to add up.
    r.statistics.layout.rows.push_back({.cells = std::vector<C>(4)});
    r.statistics.layout.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<C>(4, C::columnSum())});
    r.tables[0] = TableSpec::singleCount(QStringLiteral("Member"), QsoColumn::M1);
    CabrilloSpec line;
    line.modes = standardCabrilloModes();
    line.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4),
                   cabField(CabSource::Num1Tx, 53, 6, 7), cabField(CabSource::Num2Tx, 60, 6, 7),
                   cabField(CabSource::Callsign, 74),  cabField(CabSource::RstRx, 78, 3, 4),
                   cabField(CabSource::Num1Rx, 83),    cabField(CabSource::Num2Rx, 90),
                   cabField(CabSource::Transmitter, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists = presets::clubSprintCabLists(QStringLiteral("INC"));
    // Replaces single entries of the preset set, so it has to stay below the assignment of
    // r.cabLists.
    r.cabLists[size_t(CabHeader::Category)] = {"A = Naval Station all band mixed mode (single op)",
                                               "B = Naval Station all band CW (single op)",
                                               "C = Naval Station all band SSB (single op)",
                                               "E = Naval Clubstation (multi op)", "F = Non Naval Station", "Checklog"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"Not applicable"};
    r.cabLists[size_t(CabHeader::Power)] = {"Not applicable"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    return r;
}

// Resets the candidates before testing, so a corrected exchange cannot leave an old one behind.
// The whole received text is the multiplier: "MI123" and "MI124" count as two.
void Contest_Int_Naval::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (presets::fiveContestBands().contains(qso.band) && isMemberExchange(qso.numAllRx))
        qso.pm1 = qso.numAllRx;
}

// The band is not tested here; that is the gate's work. "MI123" gives 10, "045" gives 1.
Points Contest_Int_Naval::rate(const C_QsoClass &qso) const { return {isMemberExchange(qso.numAllRx) ? 10 : 1, 0}; }

// Looser than isMemberExchange(): it refuses only a text of three or more characters that reads as
// 0 and starts with no listed club. "XX123" is refused, while "045" and the unfinished "XX" are
// accepted.
bool Contest_Int_Naval::m1IsValidForQso(C_QsoClass &qso)
{
    return qso.numAllRx.size() < 3 || integerOfText(qso.numAllRx) != 0 || incListedClub(qso.numAllRx);
}

// The candidate is worked out on a copy, leaving the typed QSO as it is. When
// newMultiplierBanner() has no answer, an empty banner is returned.
BannerReply Contest_Int_Naval::checkAfterNumRx(C_QsoClass &qso)
{
    C_QsoClass probe = qso.copy();
    makePossMultiInfos(probe);
    return newMultiplierBanner(0, probe, QStringLiteral("*** New Multiplier ***")).value_or(Banner{});
}

std::optional<QString> Contest_Int_Naval::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // Serials only: a member exchange is never suggested.
    const std::optional<QString> first = national::firstReceivedInLog(*context().store, qso.callsign);
    // A text such as "MI123" reads as 0 and is dropped here, as is a call with nothing received
    // before. A serial is handed back as the text that was logged.
    if (!first || integerOfText(*first) < 1)
        return std::nullopt;
    return first;
}

// Without resources, or when the text cannot be read, the result is an empty string and not an
// empty optional.
std::optional<QString> Contest_Int_Naval::help_AllMultis_1() const
{
    const std::optional<QByteArray> text =
        context().resources ? context().resources->bytes(QStringLiteral("Naval_Clubs.txt")) : std::nullopt;
    return text ? QString::fromUtf8(*text) : QString();
}

} // namespace tvk::contest
