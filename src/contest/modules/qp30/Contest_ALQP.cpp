/*
 * Sets up a CW and phone QSO party and offers its shape to other parties with their own
 * parameters. rulesFor() builds the common rule set from whatever parameters it is given, and
 * cabListsFor() the header lists that go with it. rules() calls both with the values from params()
 * and then adds what belongs to this party alone. The entry behaviour itself comes from
 * QsoPartyModule, which the constructors supply with the builder and the parameters.
 */
#include "contest/modules/qp30/Contest_ALQP.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest {

using namespace engine;

Contest_ALQP::Contest_ALQP(const ModuleContext &ctx) : Contest_ALQP(ctx, &rules, params()) {}

// A derived party enters here with its own builder and parameters; the public constructor
// delegates to it, so both take the same path to the base class.
Contest_ALQP::Contest_ALQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params)
    : QsoPartyModule(ctx, std::move(builder), params)
{
}

// Built once on first use and kept until the program ends, so callers may hold the reference.
const presets::QsoPartyParams &Contest_ALQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("AL");
        q.refusal = QStringLiteral("*** QSOs to W4 only ***");
        q.bands = presets::fiveContestBands();
        q.grouping = ModeGrouping::CwPhoneElseRefused;
        q.emptyRxMatchesAny = true;
        q.inStateScope = Scope::modeGroup(ModeGrouping::CwPhoneElseRefused);
        // Copied from the line above, so the in-state scope must be set first; otherwise the
        // out-of-state side would keep the default scope.
        q.outOfStateScope = q.inStateScope;
        q.phonePoints = 2;
        q.cwPoints = 2;
        q.dataPoints = 0;
        q.counties = ListSpec{.name = QStringLiteral("AL_Counties"), .help = HelpFormat::CodeTwoBlanksName,
                              .headingsInHelp = false};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        q.countyLengths = {4};
        // "LEE" has three characters and would fail the length of four, so it is listed as a word
        // of its own.
        q.countyWords = {QStringLiteral("LEE")};
        q.countyBannerNeedsHomeEntity = true;
        q.newCountyText = q.newStateText = QStringLiteral("*** New Multiplier ***");
        q.candidatesInEveryMode = false;
        q.outOfStateSuggests = true;
        q.dataColumn = false;
        q.bandWidth = 59;
        q.cellWidth = 55;
        q.countyRow = QStringLiteral("County:");
        return q;
    }();
    return p;
}

// The lists are matched to the header entries by position. An entry without choices still needs
// its place, as the empty list shows, or the later ones would move to the wrong header.
std::array<QStringList, kCabHeaderCount> Contest_ALQP::cabListsFor(const QString &contest, const QStringList &assisted)
{
    const QStringList na{QStringLiteral("Not applicable")};
    return {QStringList{contest},
            na,
            {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
            assisted,
            {"MIXED", "CW", "SSB"},
            {"ALL"},
            {"HIGH", "LOW", "QRP"},
            {"ONE", "UNLIMITED"},
            {"DRIVER", "NO-DRIVER", "NOVICE-TECH", "ROOKIE", "YOUTH", "YL", "SWL"},
            {},
            na,
            na,
            {"Do not use", "FIXED", "MOBILE", "EXPEDITION", "SCHOOL"}};
}

// Everything here depends on the parameters passed in, not on params(), so that a derived party
// gets its own area, bands and scopes. Callers add their names and lists to the returned value.
ContestRules Contest_ALQP::rulesFor(const presets::QsoPartyParams &p, const Settings &settings)
{
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoParty(p, in);
    r.id = {.contestName = QStringLiteral("FLQP"), .logTableAutoSaveName = QStringLiteral("LogTable_FLQP_Autosave"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};

    // Off the bands and outside CW and phone: no points, never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.dupeKey = presets::qsoPartyKey(p);
    r.bannerKey = presets::qsoPartySentKey(p);
    // Counties, states and entities once per mode group (CW, phone) over all bands.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = in ? p.inStateScope : p.outOfStateScope,
                         .credit = presets::qsoPartyCredit(p)};
    // Out-of-state stations have one multiplier slot, in-state stations three. With a mode-group
    // scope, a multiplier worked in CW on 40m and 20m and then in SSB on 20m is credited twice:
    // once for CW and once for phone.
    if (in) {
        r.mult[1] = MultRule{.cand = Cand{}, .scope = p.inStateScope, .credit = presets::qsoPartyCredit(p)};
        r.mult[2] = MultRule{.cand = Cand{}, .scope = p.inStateScope, .credit = presets::qsoPartyCredit(p)};
    }
    r.stats = StatsSources{};
    r.score.claimOperation = true;
    r.cabrillo = std::optional<CabrilloSpec>(presets::qsoPartyReportCabrillo());
    r.cabLocationHint = QStringLiteral("Section, County or DX");
    return r;
}

// The party's own values must follow rulesFor(), which assigns the whole id and would overwrite an
// earlier adifName.
ContestRules Contest_ALQP::rules(const Settings &settings)
{
    ContestRules r = rulesFor(params(), settings);
    r.id.adifName = QStringLiteral("AL-QSO-PARTY");
    r.cabLists = cabListsFor(QStringLiteral("AQP"), {QStringLiteral("Not applicable")});
    // The first entry follows from the mode grouping: SSB and FM are both phone, so the second of
    // two otherwise equal QSOs is a dupe. Modes outside CW and phone stop at the gate and never
    // reach the dupe test.
    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("the recount compares exact modes: the FM QSO after the same SSB QSO stops being a dupe, and "
                        "repeated QSOs in other modes are flagged"),
         QStringLiteral("the recount replays the live rule: the FM QSO stays a dupe, other modes are never dupes")},
        {QStringLiteral("claim-from-log"), QStringLiteral("the claimed score is 0 until the score lines were asked for"),
         QStringLiteral("the claimed score is computed whenever asked and equals the score lines' total")},
        {QStringLiteral("cabrillo-fields-apart"), QStringLiteral("an own call of 13 characters runs into the sent report"),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

} // namespace tvk::contest
