/*
 * Defines a CW sprint whose received exchange is two words, with W/VE stations credited by the
 * second word and other stations by their entity. The rules builder hands the base module a table
 * of settings but leaves both multiplier rules without a candidate source. The candidates override
 * fills that gap by writing pm1 or pm2, which the per-band rules then credit. The banner checks
 * ask the log store about the same two values before a QSO is saved. A second constructor lets a
 * derived module bring its own builder and name.
 */
#include "contest/modules/club36/Contest_K1USN_SST.h"

#include "contest/engine/CreditEngine.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

ListSpec sstStatesList()
{
    return ListSpec{.name = QStringLiteral("W48_VE14"), .help = HelpFormat::CodeTwoBlanksName,
                    .failure = ListFailureAnswer::Empty};
}

// Runs of three blanks, then of two, become one; the ends stay as typed.
QString sstCollapsed(QString text)
{
    // Each replacement makes one pass, and the order matters. Four blanks become two and then one,
    // but with the passes swapped they would stop at two. Five blanks become three and then two,
    // so such a text still splits into three parts, the middle one empty.
    text.replace(QStringLiteral("   "), QStringLiteral(" "));
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text;
}

} // namespace

// Static, so other modules can test against the same six bands. It reads the list the gate uses,
// so banners and gate agree.
bool Contest_K1USN_SST::sprintBand(const QString &band) { return presets::sixContestBands().contains(band); }

Contest_K1USN_SST::Contest_K1USN_SST(const ModuleContext &ctx)
    : Contest_K1USN_SST(ctx, &rules, QStringLiteral("K1USNSST"))
{
}

// The public constructor delegates here with its own rules. The name passed in is what both
// sbContestNameForMode functions answer, whatever the mode.
Contest_K1USN_SST::Contest_K1USN_SST(const ModuleContext &ctx, Builder builder, QString sbName)
    : RuleDrivenModule(ctx, std::move(builder)), m_states(sstStatesList()), m_sbName(std::move(sbName))
{
    // The list is filled here as well as in loadPrefs, so lookups work before preferences are
    // first loaded.
    m_states.reload(context().resources.get());
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

ContestRules Contest_K1USN_SST::rules(const Settings &)
{
    // The preset comes first and the lines below overwrite parts of it; a field not set here keeps
    // the preset's value.
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("K1USN_SST"),
            .logTableAutoSaveName = QStringLiteral("LogTable_OQP_Autosave"),
            .adifName = QStringLiteral("K1USN-SST"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::SbName, Op::SbName2,
                    Op::SbMultiNames, Op::SbMultiCounts, Op::UseCheatDb}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.supportsShowAllMulti1 = true;

    // Band and CW come before the dupe test; the key itself looks at no mode,
    // so a QSO in another mode still blocks a later CW one on its band.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = presets::sixContestBands();
    r.gate.modes = {QStringLiteral("CW")};
    r.dupeKey = Key::callBand();
    r.exchange.splitTx = SplitSpec{.form = SplitForm::TwoParts};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::TwoParts, .tidyWriteBack = true};
    r.points = PointRule::constant(1);
    // Candidates are the module's own: the state or province from W/VE, the
    // entity of everyone else; each credited once per band.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    // The index ties rule, candidate and column together: rule 0 is pm1 and column m1 (state),
    // rule 1 is pm2 and column m2 (entity). Statistics, tables and banner queries rely on this
    // pairing.
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};

    r.stats = StatsSources{};
    using C = StatCell;
    // The pairs in sumOf name columns counted from Band as 0, so 3 and 4 are QSOs and Dupes: 40
    // and 2 give a Total of 42. Inserting a column before them means changing these numbers too.
    presets::clubSprintStatistics(
        r, {{"Band", 61}, {"State", 50}, {"DXCC", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}}, presets::sixContestBands(),
        {presets::creditedAny(0), presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe),
         C::sumOf({{-1, 3}, {-1, 4}})},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("State"), QsoColumn::M1, presets::sixContestBands(), 7);
    r.tables[1] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M2, presets::sixContestBands(), 7);
    r.cabrillo = std::optional<CabrilloSpec>(presets::clubSprintCabrillo());
    r.cabLists = presets::clubSprintCabLists(QStringLiteral("K1USN-SST"));
    r.cabLocationHint = QStringLiteral("State, Province or 'DX'");
    r.divergences = {
        {QStringLiteral("candidate-normalisation"), QStringLiteral("a station without a known entity (\"??\", \"##\") is credited as a DXCC"),
         QStringLiteral("an entity candidate needs an entity number of at least 1")},
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount finds call, band and mode groups and walks call and band"),
         QStringLiteral("every road walks call and band, so a QSO in another mode alone is rated too")},
        {QStringLiteral("points-same-on-every-road"),
         QStringLiteral("the typing and saving checks store the collapsed exchange, so a second collapse splits five blanks"),
         QStringLiteral("the checks only look; the exchange is collapsed once, the same on every road")},
        {QStringLiteral("kept exchange"),
         QStringLiteral("an exchange that is not two words is stored nowhere"),
         QStringLiteral("it is kept whole as the first received part (it still gives no candidate)")},
    };
    return r;
}

// Sets the cheat flag back to its default, so a choice made through setUseCheatDb lasts until the
// next call of this method.
void Contest_K1USN_SST::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    m_states.reload(context().resources.get());
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

void Contest_K1USN_SST::candidates(C_QsoClass &qso, Site) const
{
    // Cleared before the early returns, so a QSO whose band, mode or exchange was edited does not
    // keep an old candidate.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    // Name and location: the tidied split gives a location only for two words.
    if (!sprintBand(qso.band) || qso.mode != QLatin1String("CW") || qso.num2Rx.isEmpty())
        return;
    // A station gets one kind of candidate at most. Outside W/VE the second word must be present
    // but its content is not used; the entity comes from the call's data.
    if (!sendsState(qso)) {
        if (qso.adif >= 1 && !qso.dxcc.isEmpty())
            qso.pm2 = qso.dxcc;
        return;
    }
    // Stores the list's form of the location rather than the typed word, the same form
    // checkAfterNumRx looks for in column m1.
    qso.pm1 = m_states.canonical(qso.num2Rx);
}

bool Contest_K1USN_SST::m1IsValidForQso(C_QsoClass &qso)
{
    // The check looks at the collapsed text without writing it back: a second
    // collapse would make five blanks one, and the exchange would split on one
    // road and not on another.
    const QStringList parts = sstCollapsed(qso.numAllRx).split(u' ');
    if (parts.size() != 2)
        return false;
    // Both parts are written even when the location then proves unknown. With any other number of
    // words the method has already returned and left them untouched.
    qso.num1Rx = parts.at(0);
    qso.num2Rx = parts.at(1);
    return !sendsState(qso) || m_states.contains(qso.num2Rx);
}

Banner Contest_K1USN_SST::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!sprintBand(qso.band)) {
        qso.pm1 = qso.pm2 = qso.pm3 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    // A W/VE station's multiplier depends on the exchange, which is not there yet while the call
    // is typed, so its banner waits for checkAfterNumRx.
    if (qso.adif < 1 || sendsState(qso) || qso.dxcc.isEmpty())
        return {};
    qso.pm2 = qso.dxcc;
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), qso.dxcc, qso, true,
                                   QStringLiteral("*** New DXCC %1 ***").arg(qso.dxcc));
}

BannerReply Contest_K1USN_SST::checkAfterNumRx(C_QsoClass &qso)
{
    // Looked at collapsed, never written back (see m1IsValidForQso).
    QString location = sstCollapsed(qso.numAllRx);
    const QStringList parts = location.split(u' ');
    // Without exactly two words the whole collapsed text serves as the location, so a lone "MA" is
    // already looked up, although candidates would not credit it yet.
    if (parts.size() == 2) {
        qso.num1Rx = parts.at(0);
        qso.num2Rx = parts.at(1);
        location = qso.num2Rx;
    }
    if (!sendsState(qso))
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), m_states.canonical(location), qso, true,
                                   QStringLiteral("*** New State ***"));
}

BannerReply Contest_K1USN_SST::checkForCallsign(C_QsoClass &qso)
{
    // Runs before the banner is worked out, so the sent exchange is prepared even on a band that
    // is refused.
    makeNumTxInfos(qso);
    return national::callBanner(*context().store, qso, sprintBand(qso.band), {QStringLiteral("band")});
}

std::optional<QString> Contest_K1USN_SST::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // What the station sent before wins over anything derived. Failing that, other stations get
    // their entity as the suggestion, and W/VE stations are looked up in the cheat data.
    if (std::optional<QString> logged = presets::clubSprintFirstReceived(context(), qso.callsign))
        return logged;
    if (!sendsState(qso))
        return qso.dxcc.isEmpty() ? std::nullopt : std::optional<QString>(qso.dxcc);
    // Past the sendsState test the number is 291 or 1, so the second table is reached for 1 alone.
    return presets::clubSprintFromCheat(context(), m_useCheatDb.load(),
                                        qso.adif == 291 ? CheatTable::W : CheatTable::Ve, qso.callsign);
}

std::optional<QString> Contest_K1USN_SST::help_AllMultis_1() const
{
    return m_states.helpText(context().resources.get());
}

std::optional<qint64> Contest_K1USN_SST::sbMulti_1(const C_QsoList &qsos) const { return national::creditedIn(qsos, 0); }

} // namespace tvk::contest
