/*
 * Adapts the shared Field Day preset to the ARRL rules and adds the checks the rule set does not
 * hold: band, section and the lookup of an earlier exchange. The rule set goes to RuleDrivenModule
 * at construction, and the overrides reach the log and the list files through context(). The
 * section list is read at construction and again in loadPrefs(), then swapped in under a lock, so
 * a check sees either the old list or the new one whole.
 */
#include "contest/modules/fd37/Contest_ARRL_FD.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetFieldDay.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

// Works by exclusion: "33cm" passes because it is not named below, "30m" fails, and an empty band
// fails as well.
bool arrlFieldDayBand(const QString &band)
{
    static const QStringList excluded{"30m", "17m", "12m", "4m", "60m", "1.25m", "2.2km", "630m"};
    return !band.isEmpty() && !excluded.contains(band);
}

// An empty call, a failed query and a call not in the log all give nullopt, so a caller cannot
// tell them apart.
std::optional<QString> firstReceivedExchange(C_LogModel &store, const QString &call)
{
    if (call.isEmpty())
        return std::nullopt;
    const std::optional<C_QsoList> first = store.getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE callsign = ? ORDER BY id LIMIT 1"), {call});
    if (!first || first->isEmpty())
        return std::nullopt;
    return first->first().numAllRx;
}

// The section check and the help text both build their list from this shape and differ only in the
// help format, so they read the same codes.
ListSpec FieldDaySections::shape(HelpFormat help)
{
    return ListSpec{.name = QStringLiteral("ARRL_RAC-Sections"), .help = help, .padCodeTo = 3,
                    .failure = ListFailureAnswer::Empty};
}

void FieldDaySections::reload(const Resources *resources)
{
    if (!resources)
        return;
    // The list is loaded before the lock is taken, so contains() waits only for the pointer swap
    // and not for the read.
    CodeList list = loadCodeList(*resources, shape(HelpFormat::CodeOnly));
    if (!list.read)
        return;  // the list read last stays
    std::lock_guard lock(m_lock);
    m_list = std::make_shared<const CodeList>(std::move(list));
}

// Until a first read succeeds m_list is null, and every code is refused.
bool FieldDaySections::contains(const QString &code) const
{
    std::lock_guard lock(m_lock);
    return m_list && m_list->contains(code);
}

// The base is built first, so context() can be used in the body; loading here lets the section
// check work before any loadPrefs().
Contest_ARRL_FD::Contest_ARRL_FD(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    m_sections.reload(context().resources.get());
}

ContestRules Contest_ARRL_FD::rules(const Settings &)
{
    ContestRules r = presets::fieldDay();
    r.id = {.contestName = QStringLiteral("ARRL Field Day"),
            .logTableAutoSaveName = QStringLiteral("LogTable_ORMFD_Autosave"),
            .adifName = QStringLiteral("ARRL-FIELD-DAY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo,
                    Op::ShowAlertAfterStart, Op::SbName, Op::SbName2, Op::SbMultiNames, Op::SbMultiCounts}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.useGridMap = true;
    r.caps.supportsShowAllMulti1 = true;

    // A second QSO of a group on a band outside the contest is still a dupe.
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBandGroup(ModeGrouping::CwPhoneData);
    // Re-rating walks a group in the order the QSOs were stored.
    r.walk = WalkOrder::Storage;
    r.exchange.splitTx = SplitSpec{.form = SplitForm::TwoParts};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::TwoParts};
    // The second row has no match and takes what the first leaves over: an SSB QSO gets 1 point, a
    // CW or RTTY QSO gets 2.
    r.points = PointRule{.rows = {{.match = {.modes = {"SSB", "FM"}}, .p1 = 1}, {.p1 = 2}}};

    r.stats = StatsSources{};
    // These bands are listed by name while arrlFieldDayBand() excludes by name, so a band added to
    // or dropped from the contest has to be changed in both places.
    r.statistics = presets::fieldDayClassStatistics({"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "70cm", "33cm",
                                                     "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"},
                                                    57, 49, QStringLiteral("Dupes"));
    // No multiplier: the score is the points, written without grouping.
    r.score.multipliers = MultForm::One;
    r.score.lines = {ScoreLine{}, ScoreLine{.text = QStringLiteral("%@ total points"), .args = {{ScoreValue::Points}}}};
    CabrilloSpec cabrillo = presets::fieldDayReportCabrillo();
    cabrillo.frequency.bandTexts = CabBandTexts::Full;
    r.cabrillo = std::optional<CabrilloSpec>(cabrillo);
    r.cabLocationHint = QStringLiteral("Not applicable");
    r.cabLists = presets::fieldDayReportCabLists(QStringLiteral("ARRL-FD"));
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount walks by date-time, the edit walk by storage order"),
         QStringLiteral("every road walks a group in storage order")},
        {QStringLiteral("clear-unproduced-parts"), QStringLiteral("num2Rx/num2Tx of an earlier split stay when the text has not two parts"),
         QStringLiteral("they are cleared")},
        {QStringLiteral("DX"), QStringLiteral("\"DX\" from W/VE is refused"),
         QStringLiteral("\"DX\" is a listed section, so it is accepted from W/VE too (a hint only)")},
    };
    return r;
}

void Contest_ARRL_FD::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    m_sections.reload(context().resources.get());
}

bool Contest_ARRL_FD::inContest(const C_QsoClass &qso) const { return arrlFieldDayBand(qso.band); }

// The band is tested before the dupe, so a repeated call on 30m is announced as a band error,
// although the gate order in rules() rates the same QSO as a dupe.
BannerReply Contest_ARRL_FD::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!arrlFieldDayBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

std::optional<QString> Contest_ARRL_FD::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return firstReceivedExchange(*context().store, qso.callsign);
}

// Splits the whole exchange on single blanks and wants exactly two parts: "3A CT" passes on to the
// section test, while "3A  CT" with two blanks gives three parts and is invalid.
bool Contest_ARRL_FD::m2IsValidForQso(C_QsoClass &qso)
{
    const QStringList parts = qso.numAllRx.split(u' ');
    if (parts.size() != 2)
        return false;
    // Entity 1 is Canada, which the US set does not cover, so it is let through by number to the
    // section list. The comparison with "DX" is case-sensitive.
    if (!inEntitySet(qso.adif, EntitySet::UsaAlaskaHawaii) && qso.adif != 1)
        return parts.at(1) == QLatin1String("DX");
    return m_sections.contains(parts.at(1));
}

std::optional<QString> Contest_ARRL_FD::help_AllMultis_1() const
{
    // Without resources the answer is an empty text and not nullopt. Otherwise the list is loaded
    // again instead of using m_sections, because the help text needs the names next to the codes.
    if (!context().resources)
        return QString();
    const ListSpec shape = FieldDaySections::shape(HelpFormat::CodeTwoBlanksName);
    return listHelpText(shape, loadCodeList(*context().resources, shape));
}

std::optional<Alert> Contest_ARRL_FD::showAlertAfterStart()
{
    return Alert{QStringLiteral("Scoring note:"), QStringLiteral("Bonus points are not included!")};
}

std::optional<QString> Contest_ARRL_FD::sbContestNameForMode(const QString &) const
{
    return QStringLiteral("ARRL-FIELD-DAY");
}

std::optional<QString> Contest_ARRL_FD::sbContestNameForMode_2(const QString &) const
{
    return QStringLiteral("ARRL-FD");
}

} // namespace tvk::contest
