/*
 * Sets up the contest as rule data and adds the steps that depend on the grid square. rules()
 * starts from the digital preset and overrides gate, dupe key, exchange, statistics, tables and
 * Cabrillo layout. For a QSO, candidates() puts a two-character grid field into pm1, taken from
 * the received square or else from the note, and rate() turns the distance into points.
 * checkAfterNumRx() looks the same two characters up in the m1 column of the logbook, so both have
 * to shorten a square alike.
 */
#include "contest/modules/digital34/Contest_WW_Digi_DX.h"

#include <cmath>

#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetDigital.h"
#include "contest/modules/digital33/GridSquareRules.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Shared by the gate and the Multi table in rules() and by the check in candidates(), so a change
// here reaches all three.
const QStringList kWwDigiBands = presets::sixContestBands();
const QStringList kWwDigiModes{"FT4", "FT8"};

} // namespace

ContestRules Contest_WW_Digi_DX::rules(const Settings &)
{
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("WW_DIGI_DX"),
            .logTableAutoSaveName = QStringLiteral("LogTable_OKDX_dx_Autosave"),
            .adifName = QStringLiteral("WW-DIGI"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::Multi2Columns}};
    r.gate.bands = kWwDigiBands;
    r.gate.modes = kWwDigiModes;
    r.gateOrder = GateOrder::DupeFirst;
    // The mode is not part of the key: a call worked in FT8 on 20 m is a dupe in FT4 on 20 m, but
    // not on 40 m.
    r.dupeKey = Key::callBand();
    r.exchange.sent = SentSpec{};  // "ExchangeToSend" as it is
    // The bonus needs a sent square of exactly 4 characters.
    presets::gridSquareExchange(r, QStringLiteral("ExchangeToSend"), LocatorForm::Four);
    // The candidate is the module's own (square or note); only its scope and credit are data.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    r.banners.refusals.minTypingCall = 2;
    r.banners.refusals.modeInTyping = false;
    r.banners.refusals.modeInCall = false;
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .fallback = SuggestRule::Fallback::Empty};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("WW-DIGI"),
                                  .multiNames = {QStringLiteral("gridsquare"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};

    // Band rows of the given QSOs (any mode), "Total:" with the distinct
    // fields of the same list, "Sum:" over the band rows.
    using C = StatCell;
    r.stats = StatsSources{};
    presets::digitalStatistics(
        r,
        {{QStringLiteral("Band"), 60}, {QStringLiteral("Multipliers"), 70}, {QStringLiteral("QSOs"), 60},
         {QStringLiteral("Dupes"), 60}, {QStringLiteral("Total"), 57}},
        {presets::digitalCredited(0), C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 3}})},
        {presets::digitalRow(QStringLiteral("Total:"), {C::distinctCredits(0, StatSource::List), C{}, C{}, C{}}),
         presets::digitalSumRow(4)});
    r.tables[0] = presets::digitalTable(QStringLiteral("Multi"), QsoColumn::M1, true, kWwDigiBands);

    // No reports: sent square (cut to 6) to 53, the call to 67, the received square to 79, "0".
    CabrilloSpec cab;
    cab.modes = presets::gridCabrilloModes();
    cab.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::NumAllTx, 53, 6, 7),
                  cabField(CabSource::Callsign, 67), cabField(CabSource::NumAllRx, 79),
                  cabField(CabSource::Transmitter, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"WW-DIGI"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"DIGI"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Station)] = {"FIXED"};
    r.divergences = {{QStringLiteral("valid-locators-only"), QStringLiteral("a distance between any two texts of 4 characters"),
                      QStringLiteral("the distance bonus only between valid squares")}};
    return r;
}

QString Contest_WW_Digi_DX::fieldFromNote(const QString &note)
{
    if (note.size() < 11 || !note.startsWith(QLatin1String("CQ")))
        return noValue();
    // Blanks are not merged. Two in a row make an empty part, which raises the count and shifts
    // the position counted from the end.
    const QStringList parts = note.split(u' ');
    if (parts.size() < 5)
        return noValue();
    const QString &square = parts.at(parts.size() - 3);
    return square.size() == 4 ? square.left(2) : noValue();
}

void Contest_WW_Digi_DX::candidates(C_QsoClass &qso, Site) const
{
    // Cleared before any exit, so a QSO moved to another band or mode does not keep an earlier
    // multiplier.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!kWwDigiBands.contains(qso.band) || !kWwDigiModes.contains(qso.mode))
        return;
    // The length alone decides: FN42 gives FN, while a received text of any other length, six
    // characters included, hands over to the note.
    qso.pm1 = qso.numAllRx.size() == 4 ? qso.numAllRx.left(2) : fieldFromNote(qso.note);
}

Points Contest_WW_Digi_DX::rate(const C_QsoClass &qso) const
{
    // Without two valid squares there is no distance to measure, and the QSO keeps its base point.
    if (!presets::isGridSquare(qso.numAllTx) || !presets::isGridSquare(qso.numAllRx))
        return {.p1 = 1};
    // Only full steps count: 2999 km gives 1 + 0 = 1 point, 7450 km gives 1 + floor(2.48) = 3
    // points.
    return {.p1 = 1 + qint64(std::floor(presets::gridKm(qso.numAllTx, qso.numAllRx) / 3000.0))};
}

BannerReply Contest_WW_Digi_DX::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.numAllRx.size() < 2)
        return Banner{};
    const std::optional<qint64> held = context().store->countFromQuery(
        QStringLiteral("SELECT count(*) FROM logbook WHERE m1 = ? AND band = ?"), {qso.numAllRx.left(2), qso.band});
    // An empty optional means no count was obtained. It gives no banner, so a failed query is not
    // announced as a new multiplier.
    if (held && *held == 0)
        return Banner{QStringLiteral("*** New Multiplier ***"), Colour::Green};
    return Banner{};
}

} // namespace tvk::contest
