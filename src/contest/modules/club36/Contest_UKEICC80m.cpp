/*
 * Scores a single-band contest by the distance between two locators. rules() fixes band, dupe key
 * and sent locator and sets the multiplier form to one, so the score rests on points. split()
 * copies a well-formed received locator into the QSO, and m1IsValidForQso() does the same when it
 * accepts an entry. rate() measures from the received exchange itself, not from that copy, and
 * takes the own locator and the bonus calls from the settings at each rating.
 */
#include "contest/modules/club36/Contest_UKEICC80m.h"

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetVhf.h"

namespace tvk::contest {

using namespace engine;

Contest_UKEICC80m::Contest_UKEICC80m(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_UKEICC80m::rules(const Settings &)
{
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("UKEICC_80m"),
            // One saved layout with the Quorvale log.
            .logTableAutoSaveName = QStringLiteral("LogTable_Quorvale_Autosave"),
            .adifName = QStringLiteral("UKEICC-80M"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::SbName,
                    Op::SbMultiNames, Op::SbMultiCounts, Op::ShowAlertAfterStart}};
    r.caps.useGridMap = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = {"80m"};
    r.dupeKey = Key::callBand();
    r.exchange.sent = SentSpec{.pieces = {{SentPieceKind::MyLocator, {}}}};
    r.banners.refusals.enabled = true;
    r.banners.afterRx = BannerTexts::AfterRx::EmptyText;
    r.suggest.source = SuggestRule::Source::LogFirst;
    r.score.multipliers = MultForm::One;
    r.score.lines = {ScoreLine{}, ScoreLine{}};
    // The first two multiplier names are present but empty, the third is absent.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("UKEICC-80M"),
                                  .multiNames = {QString(), QString(), std::nullopt},
                                  .counts = {std::vector<int>{}, std::vector<int>{}, std::nullopt}};
    presets::pointsPerQsoStatistics(r, QStringLiteral("80m"));
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo(6, false));
    r.cabLists = presets::clubSprintCabLists(QStringLiteral("UKEICC-80M"));
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"80M"};
    r.cabLocationHint = QStringLiteral("DX");
    // Without a valid own locator no distance can be measured.
    r.ownLocatorAlert = presets::vhfOwnLocatorAlert();
    r.divergences = {{QStringLiteral("valid-locators"),
                      QStringLiteral("an empty received locator passes and is measured from 0 N 0 E"),
                      QStringLiteral("an empty or invalid received locator, or an invalid own one, gives no distance "
                                     "and 0 points; the start alert names a missing own locator")}};
    return r;
}

void Contest_UKEICC80m::split(C_QsoClass &qso) const
{
    // The base split runs first; the locator is then overwritten only when the exchange has four
    // or six characters in locator form. Otherwise the base's result stands.
    RuleDrivenModule::split(qso);
    if (locatorHasForm(qso.numAllRx, LocatorForm::FourOrSix))
        qso.locator = qso.numAllRx;
}

// Accepts the six-character form only, "IO91WM" but not "IO91"; split() and rate() take both. On
// success the QSO's locator is set as a side effect, on failure it is left alone.
bool Contest_UKEICC80m::m1IsValidForQso(C_QsoClass &qso)
{
    if (!locatorHasForm(qso.numAllRx, LocatorForm::Six))
        return false;
    qso.locator = qso.numAllRx;
    return true;
}

Points Contest_UKEICC80m::rate(const C_QsoClass &qso) const
{
    const Settings s = settings();
    // A four-character square scores the distance to its centre.
    if (!locatorHasForm(qso.numAllRx, LocatorForm::FourOrSix))
        return {};
    // Calls are separated by commas alone and compared exactly, so a blank after a comma becomes
    // part of the call. An empty setting splits into one empty entry, which the check for an empty
    // callsign keeps from matching.
    const QStringList bonus = s.value(QStringLiteral("BonusStation")).split(QLatin1Char(','));
    if (!qso.callsign.isEmpty() && bonus.contains(qso.callsign))
        return {15, 0};
    // Tested after the bonus: a bonus station scores 15 even without a valid own locator, but not
    // without a valid received one.
    const QString own = s.value(QStringLiteral("MyLocator"));
    if (!locatorHasForm(own, LocatorForm::FourOrSix))
        return {};
    // 1200 km is in its third step and gives 3 points; 6000 km would give 12 and is held at 10.
    return {stepPoints(geodesicKm(own, qso.numAllRx), DistanceSteps{.stepKm = 500.0, .add = 1, .cap = 10}), 0};
}

// The limits themselves are inside: in CW 3510 and 3560 kHz pass, 3560.1 does not. Any mode other
// than CW and SSB is outside at every frequency.
bool Contest_UKEICC80m::frequencyOutOfContest(double kHz, const QString &mode) const
{
    if (mode == QLatin1String("CW"))
        return kHz < 3510 || kHz > 3560;
    if (mode == QLatin1String("SSB"))
        return kHz < 3650 || kHz > 3775;
    return true;
}

} // namespace tvk::contest
