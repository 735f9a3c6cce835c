#include "contest/modules/digital34/Contest_SCC_RTTY.h"

#include <algorithm>
#include <array>

#include "contest/engine/Predicates.h"
#include "contest/framework/CountryResolver.h"
#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Own countries in which a QSO with another call area scores like another country.
bool sccIsCallAreaCountry(qint64 adif)
{
    static constexpr std::array<qint64, 7> entities{1, 108, 150, 170, 291, 339, 462};
    return std::find(entities.begin(), entities.end(), adif) != entities.end();
}

} // namespace

ContestRules Contest_SCC_RTTY::rules(const Settings &)
{
    ContestRules r = presets::digital();
    // Shared on purpose: the saved table layout of the OK DX logs.
    r.id = {.contestName = QStringLiteral("SCC RTTY Championship"),
            .logTableAutoSaveName = QStringLiteral("LogTable_OKDX_dx_Autosave"),
            .adifName = QStringLiteral("SCC-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::ShowAlertAfterStart}};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    presets::digitalScoreRttyOnly(r);
    r.banners.refusals.minTypingCall = 2;
    r.exchange.sent = SentSpec{};  // "ExchangeToSend" as it stands
    // The received text as it stands, also when it is no year: the window warns before saving.
    Cand year = Cand::field(ExchangeColumn::Num1Rx);
    year.modes = presets::digitalRttyOnly();
    r.mult[0] = MultRule{.cand = year, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .fallback = SuggestRule::Fallback::Empty};
    // Kept: the score board reads the years under the prefix names.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("SCC-RTTY"),
                                  .multiNames = {QStringLiteral("wpxprefix"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::nullopt, std::nullopt}};

    // Band rows count the given list; "Total:" the distinct years in it.
    r.stats = StatsSources{};
    using C = StatCell;
    presets::digitalStatistics(
        r,
        {{QStringLiteral("Band"), 60}, {QStringLiteral("Multipliers"), 70}, {QStringLiteral("QSOs"), 60},
         {QStringLiteral("Dupes"), 60}, {QStringLiteral("Total"), 57}},
        {presets::digitalCredited(0), C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 3}})},
        {presets::digitalRow(QStringLiteral("Total:"), {C::distinctCredits(0, StatSource::List), C{}, C{}, C{}}),
         presets::digitalSumRow(4)});
    r.tables[0] = presets::digitalTable(QStringLiteral("Multi"), QsoColumn::M1, true);
    r.cabrillo = std::optional<CabrilloSpec>(presets::digitalCabrillo());

    r.cabLists[size_t(CabHeader::Contest)] = {"SCC RTTY"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    return r;
}

bool Contest_SCC_RTTY::isLicenceYear(const QString &text)
{
    // Leading blanks, a sign and the digits that follow, as a typed number is read.
    const QString t = text.trimmed();
    qsizetype i = 0;
    const bool negative = i < t.size() && t[i] == u'-';
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    qint64 value = 0;
    qsizetype digits = 0;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128 && digits < 9; ++i, ++digits)
        value = value * 10 + (t[i].unicode() - '0');
    if (negative)
        value = -value;
    return value >= 1901 && value <= 2039;
}

Points Contest_SCC_RTTY::rate(const C_QsoClass &qso) const
{
    const Settings s = settings();
    if (cont2xCont(qso.cnt) != int(s.integer(QStringLiteral("MyContinentX"))))
        return {3, 0};
    const qint64 own = s.integer(QStringLiteral("MyDxccAdif"));
    if (qso.adif != own)
        return {2, 0};
    if (!sccIsCallAreaCountry(own))
        return {1, 0};
    // Within a call-area country another area scores like another country.
    const std::shared_ptr<const CountryResolver> &countries = context().countries;
    const int mine = countries ? countries->getCallArea(s.value(QStringLiteral("MyCallsign"))) : 0;
    const int theirs = countries ? countries->getCallArea(qso.callsign) : 0;
    return {mine == theirs ? 1 : 2, 0};
}

BannerReply Contest_SCC_RTTY::checkAfterNumRx(C_QsoClass &qso)
{
    // Kept as the contest has it: the year is announced whatever the mode.
    if (qso.numAllRx.size() < 2 || !onContestBand(qso.band))
        return Banner{};
    C_QsoClass probe = qso;
    probe.pm1 = qso.numAllRx;
    probe.mode = QStringLiteral("RTTY");
    if (wouldCredit(0, probe) != std::optional<bool>(true))
        return Banner{};
    return Banner{QStringLiteral("*** New Multiplier ***"), Colour::Green};
}

std::optional<Alert> Contest_SCC_RTTY::showAlertAfterStart()
{
    const QString informative = QStringLiteral("The organizer will correct this");
    switch (settings().integer(QStringLiteral("MyDxccAdif"))) {
    case 15:
        return Alert{QStringLiteral("Points for QSOs to other Oblasts are not correct."), informative};
    case 100:
        return Alert{QStringLiteral("Points for QSOs to other Provinces are not correct."), informative};
    default:
        return std::nullopt;
    }
}

} // namespace tvk::contest
