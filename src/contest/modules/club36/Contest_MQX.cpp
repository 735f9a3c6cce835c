/*
 * Defines a two-band CW sprint in which the multiplier is read from the worked call itself, so
 * nothing in the received exchange affects it. The rules builder sets gate, dupe key, points and
 * reports for the base module, and leaves the multiplier rule without a candidate source. The
 * candidates override supplies it by passing the call to possibleMulti, and the rule credits the
 * result once per band.
 */
#include "contest/modules/club36/Contest_MQX.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// One list feeds the gate, the statistics, the multiplier table and candidates, so a band cannot
// count in one and be absent from another. It is built once, on first use.
const QStringList &mqxBands()
{
    static const QStringList bands{"80m", "40m"};
    return bands;
}

} // namespace

Contest_MQX::Contest_MQX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// Picks the part of the call that matters and returns its last character: "N0CALL" gives "L",
// "N0CALL/4" gives "4".
QString Contest_MQX::possibleMulti(const QString &call)
{
    const QStringList parts = call.split(QLatin1Char('/'));
    QString part;
    if (parts.size() == 2) {
        // isDigit also accepts digits of other scripts; the limit of 128 keeps this to 0 to 9.
        if (parts.at(1).size() == 1 && parts.at(1).at(0).isDigit() && parts.at(1).at(0).unicode() < 128)
            return parts.at(1);
        // The longer part is taken as the call, so "DL/N0CALL" and "N0CALL/P" both lead to
        // "N0CALL". With equal lengths the second part is used.
        part = parts.at(0).size() > parts.at(1).size() ? parts.at(0) : parts.at(1);
    } else if (parts.size() >= 3) {
        // With two or more slashes the second part counts, as in "DL/N0CALL/P".
        part = parts.at(1);
    } else {
        part = call;
    }
    // A part under three characters, such as the start of a call still being typed, stands for no
    // multiplier.
    return part.size() >= 3 ? part.right(1) : QString();
}

ContestRules Contest_MQX::rules(const Settings &)
{
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("MQX"),
            // The layout of the log table is shared with the REF dx-side log.
            .logTableAutoSaveName = QStringLiteral("LogTable_REF_dx_Autosave"),
            .adifName = QStringLiteral("MQX"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::SbName,
                    Op::SbMultiNames, Op::SbMultiCounts}};
    // The dupe test runs before the band and mode gate here, and its key holds no mode.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = mqxBands();
    r.gate.modes = {"CW"};
    r.dupeKey = Key::callBand();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.points = PointRule::constant(1);
    // The candidate is the module's own (the call's last character).
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.banners.refusals = RefusalBanners{.enabled = true,
                                        .mode = QStringLiteral("*** Mode is not allowed ***"),
                                        .modeInCall = false,
                                        .minTypingCall = 2};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("Q7XRZ"),
                                  .multiNames = {QStringLiteral("wpxprefix"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    r.stats = StatsSources{};
    using C = StatCell;
    C points = C::points1();
    // Keeps a dupe's point out of the Points column; the dupe still shows in its own column and in
    // Total, which adds columns 3 and 4 counted from Band as 0.
    points.dupes = DupeFilter::NotDupe;
    presets::clubSprintStatistics(
        r, {{"Band", 60}, {"Multi", 50}, {"Points", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}}, mqxBands(),
        {presets::creditedAny(0), points, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})},
        std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("Multiplier"), QsoColumn::M1, mqxBands(), 3);
    r.cabrillo = std::optional<CabrilloSpec>(referenceCabrillo());
    r.cabLists = presets::clubSprintCabLists(QStringLiteral("MQX"));
    // Must follow the preset call above, which assigns the whole set of lists and would undo these
    // two.
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M"};
    r.cabLists[size_t(CabHeader::Power)] = {"QRP", "LOW"};
    return r;
}

void Contest_MQX::candidates(C_QsoClass &qso, Site) const
{
    // All three are reset first, so a QSO moved off the two bands or out of CW loses its earlier
    // multiplier.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (mqxBands().contains(qso.band) && qso.mode == QLatin1String("CW"))
        qso.pm1 = possibleMulti(qso.callsign);
}

} // namespace tvk::contest
