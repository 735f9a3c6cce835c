/*
 * Scores digital QSOs by the distance between two grid squares and refuses bands and modes outside
 * the contest. rules() states the data the engines work from, while the overrides handle what that
 * data doesn't express: the refusal banners, the copying of the received grid and the distance
 * points. The received exchange travels from numAllRx into locator and num1Rx, and rate() measures
 * from num1Rx. The two lists at the top are shared by the banners and inContest, so what the
 * operator is told and what counts stay in step.
 */
#include "contest/modules/digital33/Contest_ARRL_Digital.h"

#include <cmath>

#include "contest/modules/core/PresetDigital.h"
#include "contest/modules/digital33/GridSquareRules.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kArrlDigitalBands{"160m", "80m", "40m", "20m", "15m", "10m", "6m"};
// A deny list: a mode that isn't named here, such as FT8, is accepted.
const QStringList kArrlDigitalRefusedModes{"CW", "SSB", "FM", "RTTY"};

} // namespace

ContestRules Contest_ARRL_Digital::rules(const Settings &)
{
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("ARRL International Digital Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_ARRL_Digital_Autosave"),
            .adifName = QStringLiteral("ARRL-DIGI"),
            // The board hears the contest's name alone: its multiplier names and counts answer absent.
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::SbName,
                    Op::SbMultiNames, Op::SbMultiCounts}};
    r.caps.useGridMap = true;
    // Only the bands are set here; the refused modes are tested in inContest and in the typing
    // check.
    r.gate.bands = kArrlDigitalBands;
    // A repeated call is a dupe on a band outside the contest too.
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    // The two banner overrides below word the refusals themselves.
    r.banners.refusals.enabled = false;
    r.exchange.sent = SentSpec{.pieces = {{.kind = SentPieceKind::MyLocator, .leftChars = 4, .emptyBelow = 4}}};
    presets::gridSquareExchange(r, QStringLiteral("MyLocator"), LocatorForm::FourOrSix);
    // Has to follow gridSquareExchange, so that nothing the preset may set here survives.
    r.locatorValidity.reset();  // the received grid is not checked
    r.suggest.source = SuggestRule::Source::LogFirst;

    r.score.multipliers = MultForm::One;
    r.score.lines = {ScoreLine{QStringLiteral("%lu QSO points"), {{ScoreValue::Points}}}, ScoreLine{}};

    // The band rows and "Sum:" of the frame, without a multiplier row.
    using C = StatCell;
    r.stats = StatsSources{};
    // Cell references count the Band column as 0, so Total adds columns 1 and 4: 3 QSOs and 1 dupe
    // show 4.
    presets::digitalStatistics(
        r,
        {{QStringLiteral("Band"), 60}, {QStringLiteral("QSOs"), 50}, {QStringLiteral("Points"), 50},
         {QStringLiteral("P/Q"), 50}, {QStringLiteral("Dupes"), 50}, {QStringLiteral("Total"), 48}},
        {C::count(), C::points1(), C::ratio({-1, 2}, {-1, 5}), C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 4}})},
        {{.label = QStringLiteral("Sum:"),
          .cells = {C::columnSum(), C::columnSum(), C::ratio({-1, 2}, {-1, 1}), C::columnSum(), C::columnSum()}}});

    // No reports: own call + blank to 42, sent grid to 47, call + blank to 59, received grid, " 0".
    CabrilloSpec cab;
    cab.modes = presets::gridCabrilloModes(QStringLiteral(" DG "));
    CabField own = cabField(CabSource::OwnCall, 42);
    own.trailingBlank = true;
    CabField call = cabField(CabSource::Callsign, 59);
    call.trailingBlank = true;
    cab.fields = {own, cabField(CabSource::Num1Tx, 47), call, cabField(CabSource::NumAllRx, 0),
                  cabField(CabSource::Transmitter, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"ARRL-DIGI"};
    r.cabLists[size_t(CabHeader::Category)] = {"Not applicable"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"Not applicable"};
    r.cabLists[size_t(CabHeader::Mode)] = {"DIGI"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M"};
    r.cabLists[size_t(CabHeader::Power)] = {"LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO"};
    r.cabLocationHint = QString();
    r.divergences = {{QStringLiteral("valid-locators-only"), QStringLiteral("a distance from any received text of 4 characters"),
                      QStringLiteral("distance points only between valid locators; otherwise the base point")}};
    return r;
}

// An empty banner means no objection. The band is tested before the mode, so a QSO wrong in both
// is refused for its band.
Banner Contest_ARRL_Digital::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.callsign.size() < 2)
        return {};
    if (!kArrlDigitalBands.contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (kArrlDigitalRefusedModes.contains(qso.mode))
        return {QStringLiteral("*** Mode is not allowed ***"), Colour::Red};
    return {};
}

BannerReply Contest_ARRL_Digital::checkForCallsign(C_QsoClass &qso)
{
    // The typing check runs first so both checks refuse in the same words; the length test tells a
    // refusal from its empty banner.
    const Banner typing = checkForDxccWhileTyping(qso);
    if (typing.text.size() >= 3)
        return typing;
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // Still needed for a one-character call, which the typing check lets through before it looks
    // at the band.
    if (!kArrlDigitalBands.contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

void Contest_ARRL_Digital::makeNumTxInfos(C_QsoClass &qso) const
{
    // The base call comes first, so the two assignments after it have the last word on num2Tx and
    // locator.
    RuleDrivenModule::makeNumTxInfos(qso);
    qso.num2Tx = noValue();
    qso.locator = qso.numAllRx;
}

bool Contest_ARRL_Digital::preRate(C_QsoClass &working) const
{
    // The received grid is the worked station's locator (the grid map shows it).
    working.locator = working.numAllRx;
    return false;
}

// Carries the grid from the working QSO to the record; num1Rx gets the whole received exchange
// because rate() reads the grid there.
void Contest_ARRL_Digital::keepFromRating(const C_QsoClass &working, C_QsoClass &record) const
{
    record.num1Rx = working.numAllRx;
    record.locator = working.locator;
}

bool Contest_ARRL_Digital::inContest(const C_QsoClass &qso) const
{
    return kArrlDigitalBands.contains(qso.band) && !kArrlDigitalRefusedModes.contains(qso.mode);
}

Points Contest_ARRL_Digital::rate(const C_QsoClass &qso) const
{
    // Only valid locators on both sides measure a distance (else the base
    // point); a 6-character own one is measured from its sub-square.
    const double km = presets::gridKm(settings().value(QStringLiteral("MyLocator")), qso.num1Rx);
    // Dividing by 500.0 keeps the fraction for ceil: 0 km gives 1 point, 500 km gives 2, and 1200
    // km is 2.4, rounded up to 3, so 4 points.
    return Points{.p1 = 1 + qint64(std::ceil(km / 500.0))};
}

} // namespace tvk::contest
