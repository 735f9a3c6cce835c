/*
 * Scores each QSO by the distance between two four-character squares. ownSquare() is the one
 * source of the own square: it is what gets sent, what rate() measures from and what
 * showAlertAfterStart() checks. The rule table supplies the band, the dupe key, the banners and
 * the statistics, while rate() works out the points in code, because they come from a distance and
 * not from a matching row.
 */
#include "contest/modules/dx9/Contest_Quorvale.h"

#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetFrame9.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

bool quorvaleIsSquare(const QString &text) { return locatorHasForm(text, LocatorForm::Four); }

} // namespace

ContestRules Contest_Quorvale::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    r.id = {.contestName = QStringLiteral("Quorvale"), .logTableAutoSaveName = QStringLiteral("LogTable_Quorvale_Autosave"),
            .adifName = QStringLiteral("QUORVALE"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    // A QSO in another mode on 160 m scores like a CW one; only the banners refuse it.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = {"160m"};
    r.dupeKey = Key::callBand();
    r.banners.refusals.enabled = true;
    r.banners.refusals.mode = QStringLiteral("*** Mode is not allowed ***");
    r.banners.refusals.modes = {"CW"};
    r.banners.afterRx = BannerTexts::AfterRx::EmptyText;
    r.suggest.source = SuggestRule::Source::LogFirst;
    r.score.multipliers = MultForm::One;
    r.score.lines = {ScoreLine{}, ScoreLine{}};

    presets::pointsPerQsoStatistics(r, QStringLiteral("160m"));

    r.cabrillo = std::optional<CabrilloSpec>(presets::frame9Cabrillo());
    const QStringList na{"Not applicable"};
    r.cabLists[size_t(CabHeader::Contest)] = {"QUORVALE"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW"};
    r.cabLists[size_t(CabHeader::Band)] = {"160M"};
    for (CabHeader h : {CabHeader::Category, CabHeader::Assisted, CabHeader::Transmitter, CabHeader::Overlay,
                        CabHeader::Certificate, CabHeader::Time, CabHeader::Station})
        r.cabLists[size_t(h)] = na;
    r.cabLocationHint = QString(QLatin1String(""));
    // Shown by showAlertAfterStart only while the own square is not valid.
    r.ownLocatorAlert = Alert{QStringLiteral("Your own locator is missing"),
                              QStringLiteral("Distances are counted from your own locator (for example JO31). Enter "
                                             "it in the contest settings: until then no QSO scores points.")};
    r.divergences = presets::frame9SkeletonDivergences();
    r.divergences.push_back({QStringLiteral("valid-locators"),
                             QStringLiteral("any two 4-character texts are measured, invalid ones too"),
                             QStringLiteral("only two valid squares give a distance; another text scores 0")});
    return r;
}

QString Contest_Quorvale::ownSquare(const Settings &settings)
{
    const QString own = settings.value(QStringLiteral("MyLocator"));
    return own.size() >= 4 ? own.left(4) : own;
}

// Only full steps of 500 km count, plus one: 499 km gives 0 + 1 = 1, 500 km gives 2 and 1234 km
// gives 2 + 1 = 3. Even a QSO within one square therefore scores 1.
qint64 Contest_Quorvale::pointsForKm(double km)
{
    return stepPoints(km, DistanceSteps{.stepKm = 500.0, .roundUp = false, .add = 1});
}

Points Contest_Quorvale::rate(const C_QsoClass &qso) const
{
    const QString own = ownSquare(settings());
    // Both texts must be valid squares before any distance is taken. Otherwise a mistyped square
    // would still score, since the smallest distance already gives a point.
    if (!quorvaleIsSquare(own) || !quorvaleIsSquare(qso.numAllRx))
        return {};
    // "LL" turns a square into a six-character locator near its middle, JO31 into JO31LL, so both
    // ends are measured from the same place within their squares.
    const QString centre = QStringLiteral("LL");
    return {pointsForKm(double(sphericalKm(own + centre, qso.numAllRx + centre))), 0};
}

// Sends the same text that rate() measures from, so "JO31LL" in the settings goes out as "JO31".
std::optional<QString> Contest_Quorvale::nextNumberToSendFor(const C_QsoClass &) { return ownSquare(settings()); }

bool Contest_Quorvale::m1IsValidForQso(C_QsoClass &qso) { return quorvaleIsSquare(qso.numAllRx); }

std::optional<Alert> Contest_Quorvale::showAlertAfterStart()
{
    // The same test as in rate(), so the alert appears exactly when the own square would keep
    // every QSO at no points.
    if (quorvaleIsSquare(ownSquare(settings())))
        return std::nullopt;
    return RuleDrivenModule::rules().ownLocatorAlert;
}

} // namespace tvk::contest
