/*
 * Adapts the NCCC Sprint to a two-word exchange counted per band, keeping the sprint's multiplier
 * rules and replacing its names, bands, statistics and Cabrillo form. The location in the second
 * received field feeds both the multiplier and the logbook's state column. That column is filled
 * along two paths: from the state candidate when a QSO is rated, and from entity and received text
 * when a whole list is updated.
 */
#include "contest/modules/qp30/Contest_NAQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetQsoParty.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

} // namespace

// The shape says the location is in the second field. The preference written in loadPrefs() and
// the reading of num2Rx in stateOf() rest on the same choice and have to change with it.
Contest_NAQP::Contest_NAQP(const ModuleContext &ctx)
    : Contest_NCCC_Sprint(ctx, &rules, Shape{.sbPrefix = QStringLiteral("NAQP-"), .perBand = true, .locationInNum2 = true})
{
}

ContestRules Contest_NAQP::rules(const Settings &settings)
{
    ContestRules r = Contest_NCCC_Sprint::rules(settings);
    // The whole id is replaced, so the operations list doesn't add to the sprint's: one that isn't
    // named here is not offered.
    r.id = {.contestName = QStringLiteral("North American QSO Party"),
            .logTableAutoSaveName = QStringLiteral("LogTable_NAQP_Autosave"),
            .adifName = QStringLiteral("NAQP"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::SbName,
                    Op::SbMultiNames, Op::SbMultiCounts, Op::UseCheatDb, Op::UpdateStates}};
    r.caps.contestSupportsRtcs = true;
    r.gate.bands = presets::sixContestBands();
    // The exchange to send is the settings' text as it stands.
    r.exchange.sent = SentSpec{.pieces = {{SentPieceKind::Ets, {}}}};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::TwoParts};
    // Blanks around are trimmed; a name of two words keeps its first word.
    r.exchange.splitRx = SplitSpec{.form = SplitForm::FirstLast, .trimWriteBack = true};

    using C = StatCell;
    // Emptied first because the preset fills r in place, and nothing of the sprint's own table
    // should remain.
    r.statistics = {};
    // The sum counts the band as column 0, so 3 and 4 are QSOs and dupes: 30 and 2 give 32. The
    // last list needs a cell for each of the five columns, blank ones included, to stay aligned.
    presets::clubSprintStatistics(
        r, {{"Band", 60}, {"DXCC", 50}, {"State", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}}, presets::sixContestBands(),
        {presets::creditedAny(0), presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe),
         C::sumOf({{-1, 3}, {-1, 4}})},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, presets::sixContestBands(), 7);
    r.tables[1] = TableSpec::perBand(QStringLiteral("State"), QsoColumn::M2, presets::sixContestBands(), 7);

    r.cabrillo = std::optional<CabrilloSpec>(presets::qsoPartyTwoWordCabrillo());

    const QStringList na{QStringLiteral("Not applicable")};
    // The position in this list selects the Cabrillo header, so a header without choices keeps its
    // slot.
    r.cabLists = {QStringList{"NAQP-CW", "NAQP-RTTY", "NAQP-SSB"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {"ASSISTED", "NON-ASSISTED"},
                  {"CW", "RTTY", "SSB"},
                  {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"},
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO"},
                  {"Do not use", "CLASSIC", "ROOKIE"},
                  {},
                  {"YES", "NO"},
                  na,
                  na};
    r.divergences = {
        {QStringLiteral("DE-STAYS-DE"),
         QStringLiteral("a received \"DE\" is written into the state column as \"MD\""),
         QStringLiteral("\"DE\" (Delaware) stays \"DE\", when rated and when the window fills the column")},
        {QStringLiteral("TABLE-M2-LENGTH"),
         QStringLiteral("the state table lists the values of m2 that compare above 0 (no letter code does)"),
         QStringLiteral("it lists every non-empty m2, as the entity table does")},
        {QStringLiteral("QP-STATE-GROUP-FIRST"),
         QStringLiteral("an alias becomes the main code of the last entry that lists it"),
         QStringLiteral("the one canonical reading (the first entry); on a list the linter accepts both agree")},
    };
    return r;
}

void Contest_NAQP::loadPrefs()
{
    // The base runs first, so the value set below is the last one written.
    Contest_NCCC_Sprint::loadPrefs();
    // The logbook takes the state of a copied W/VE QSO from the second received field.
    context().store->updatePrefs(QStringLiteral("StateIsInField"), QStringLiteral("2"));
}

// A QSO counts when either end is in North America or is Hawaii, entity 110. Two German stations
// fail all four tests; a German working Hawaii passes the last.
bool Contest_NAQP::mayWork(const C_QsoClass &qso) const
{
    return ownNorthAmerican() || qso.cnt == QLatin1String("NA") ||
           settings().integer(QStringLiteral("MyDxccAdif")) == 110 || qso.adif == 110;
}

// Hawaii lies in Oceania, so it doesn't count as a North American entity here although mayWork()
// lets it be worked.
bool Contest_NAQP::northAmericanEntity(const C_QsoClass &qso) const { return qso.cnt == QLatin1String("NA"); }

void Contest_NAQP::makePossMultiInfos(C_QsoClass &qso) const
{
    // The base has to run first, since it sets the pm2 read below. A candidate that isn't two
    // characters long leaves the state column untouched.
    Contest_NCCC_Sprint::makePossMultiInfos(qso);
    if (qso.pm2.size() == 2)
        qso.state = qso.pm2;
}

std::optional<QString> Contest_NAQP::stateOf(const C_QsoClass &qso)
{
    // Entities 291 and 1 are the United States and Canada. "OH" is returned as received; a longer
    // or missing location falls through to nullopt, so a guess never replaces what the column
    // holds.
    if ((qso.adif == 291 || qso.adif == 1) && qso.num2Rx.size() == 2)
        return qso.num2Rx;
    // Hawaii and Alaska are entities of their own, so the entity alone gives the state, whatever
    // was received.
    if (qso.adif == 110)
        return QStringLiteral("HI");
    if (qso.adif == 6)
        return QStringLiteral("AK");
    return std::nullopt;
}

void Contest_NAQP::updateStates(C_QsoList &qsos)
{
    // Changes the caller's list in place and leaves a QSO's present state alone where stateOf()
    // has no answer; nothing is saved here.
    for (C_QsoClass &q : qsos)
        if (const std::optional<QString> state = stateOf(q))
            q.state = *state;
}

} // namespace tvk::contest
