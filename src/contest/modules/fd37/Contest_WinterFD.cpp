/*
 * Scores a field day whose multiplier is the mode class on each band and whose total is scaled by
 * a power factor. The rule table covers dupes, points, score lines and Cabrillo output; the module
 * adds the band refusal, the mode-class candidate and the check of the received class and section.
 * The section list is held by the module, loaded on construction and reloaded with the
 * preferences. The same closed-band list is consulted by inContest, candidates and both banner
 * checks, so they refuse the same bands.
 */
#include "contest/modules/fd37/Contest_WinterFD.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetFieldDay.h"

namespace tvk::contest {

using namespace engine;

namespace {

// A list of refused bands, not of allowed ones: a band missing here, such as 60 m, is open.
const QStringList &winterFdClosedBands()
{
    static const QStringList closed{"30m", "17m", "12m"};
    return closed;
}

// No reports: own call, sent exchange, call, class and section.
CabrilloSpec winterFdCabrillo()
{
    CabrilloSpec shape;
    shape.frequency.bandTexts = CabBandTexts::Full;
    shape.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                   {QStringLiteral("SSB"), QStringLiteral(" PH ")},
                   {QStringLiteral("FM"), QStringLiteral(" PH ")}};
    // Every mode outside the three above is written as digital, matching the "Data" class of
    // fieldDayModeClass.
    shape.otherMode = QStringLiteral(" DI ");
    shape.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::NumAllTx, 55),
                    cabField(CabSource::Callsign, 69), cabField(CabSource::Num1Rx, 73),
                    cabField(CabSource::Num2Rx, 0)};
    return shape;
}

} // namespace

// The comparison is exact, and whatever is not CW, SSB or FM, an empty mode included, becomes
// "Data".
QString fieldDayModeClass(const QString &mode)
{
    if (mode == QLatin1String("CW"))
        return QStringLiteral("CW");
    if (mode == QLatin1String("SSB") || mode == QLatin1String("FM"))
        return QStringLiteral("Phone");
    return QStringLiteral("Data");
}

Contest_WinterFD::Contest_WinterFD(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Loaded here as well as in loadPrefs, so that m1IsValidForQso has its sections before
    // preferences are first read.
    m_sections.reload(context().resources.get());
}

ContestRules Contest_WinterFD::rules(const Settings &)
{
    ContestRules r = presets::fieldDay();
    r.id = {.contestName = QStringLiteral("WFD"), .logTableAutoSaveName = QStringLiteral("LogTable_WFD_Autosave"),
            .adifName = QStringLiteral("WFDA-WFD"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.supportsShowAllMulti1 = true;

    // The band gate comes before the dupe test: a closed band never makes a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.dupeKey = Key::callBandGroup(ModeGrouping::CwPhoneData);
    r.exchange.splitTx = SplitSpec{.form = SplitForm::FirstLast};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::TwoParts, .trimWriteBack = true};
    // The row without a match takes what the first one leaves, so CW and all data modes earn 2.
    r.points = PointRule{.rows = {{.match = {.modes = {"SSB", "FM"}}, .p1 = 1}, {.p1 = 2}}};
    // The mode class once per band (the candidate is set by the module).
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};

    r.stats = StatsSources{};
    r.statistics = presets::fieldDayClassStatistics({"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "70cm"}, 64,
                                                    50, QStringLiteral("Dupe"));
    r.tables[0] = TableSpec::perBand(QStringLiteral("Mode"), QsoColumn::M1,
                                     {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "70cm"}, 10);
    // A factor outside 1 to 4 counts as 1 and is not clamped: 6 gives 1, not 4. With 120 points, 8
    // multipliers and a factor of 2 the total is 1920, and the claimed score includes the factor
    // too.
    r.score.power = PowerSpec{.entry = QStringLiteral("Power_Multi"), .minimum = 1, .maximum = 4, .outside = 1,
                              .leadingInteger = true, .inClaim = true};
    r.score.claimOperation = true;
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points x %lu multipliers x %lu pwr bonus"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}, {ScoreValue::Power}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};

    r.cabrillo = std::optional<CabrilloSpec>(winterFdCabrillo());
    r.cabLocationHint = QStringLiteral("Section or 'DX'");
    const QStringList na{QStringLiteral("Not applicable")};
    const QString no = QStringLiteral("Do not use");
    r.cabLists = {QStringList{"WFD"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {no, "ASSISTED", "NON-ASSISTED"},
                  {"MIXED"},
                  na,
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  {no, "ROOKIE", "BAND-LIMITED", "TB-WIRES", "NOVICE-TECH", "OVER-50"},
                  {},
                  na,
                  na,
                  {no, "FIXED", "MOBILE", "PORTABLE", "ROVER", "SCHOOL"}};
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount credits only 160 m to 70 cm: a 60 m credit is lost"),
         QStringLiteral("every band the entry credits keeps its credit through the recount")},
        {QStringLiteral("claim-from-log"), QStringLiteral("the Cabrillo claim is points x multipliers without the power factor"),
         QStringLiteral("the claimed score is points x multipliers x power, as the score lines show")},
        {QStringLiteral("DX"), QStringLiteral("\"DX\" is accepted only when listed"),
         QStringLiteral("the shipped list holds \"DX\", so a DX station's exchange is valid")},
        {QStringLiteral("clear-unproduced-parts"), QStringLiteral("num2Rx/num2Tx of an earlier split stay"),
         QStringLiteral("they are cleared")},
    };
    return r;
}

void Contest_WinterFD::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    m_sections.reload(context().resources.get());
}

bool Contest_WinterFD::inContest(const C_QsoClass &qso) const { return !winterFdClosedBands().contains(qso.band); }

// SSB and FM share "Phone", so FM after SSB on the same band brings no new multiplier, and a band
// can give three at most. A closed band gets no candidate.
void Contest_WinterFD::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = winterFdClosedBands().contains(qso.band) ? noValue() : fieldDayModeClass(qso.mode);
    qso.pm2 = noValue();
    qso.pm3 = noValue();
}

Banner Contest_WinterFD::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!winterFdClosedBands().contains(qso.band))
        return {};
    // Candidates left from an earlier band are dropped, so a refused band shows no multiplier.
    qso.pm1 = noValue();
    qso.pm2 = noValue();
    return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
}

BannerReply Contest_WinterFD::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (winterFdClosedBands().contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

// Entity 1 is Canada in the ADIF numbering, whose stations send a section like those of the USA.
// An unplaced call with number 0 also gets "DX". For the rest, the suggestion is an exchange
// already received from that call.
std::optional<QString> Contest_WinterFD::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // Stations outside the sections send "DX"; the log is not asked then.
    if (!inEntitySet(qso.adif, EntitySet::UsaAlaskaHawaii) && qso.adif != 1)
        return QStringLiteral("DX");
    return firstReceivedExchange(*context().store, qso.callsign);
}

// Rewrites the QSO as well as judging it: the exchange is trimmed and both parts are set anew.
// Trimming comes first, since a trailing blank would make the last part empty.
bool Contest_WinterFD::m1IsValidForQso(C_QsoClass &qso)
{
    qso.numAllRx = trimmedBlanks(qso.numAllRx);
    qso.num1Rx = noValue();
    qso.num2Rx = noValue();
    const QStringList parts = qso.numAllRx.split(u' ');
    // Splitting an empty text still gives one empty part, so first() is valid here. A single part
    // is accepted unchecked, with no section set.
    qso.num1Rx = parts.first();
    if (parts.size() == 1)
        return true;
    // With more than two parts the first and last count and those between are ignored.
    qso.num2Rx = parts.last();
    // The class: a number of at least 1 and one of the letters I, H, O, M.
    if (integerOfText(qso.num1Rx) < 1)
        return false;
    static const QString letters = QStringLiteral("IHOM");
    if (qso.num1Rx.isEmpty() || !letters.contains(qso.num1Rx.back()))
        return false;
    return m_sections.contains(qso.num2Rx);
}

// Without resources the help is an empty text, not an absent one. The list is read afresh from the
// resources on each call rather than taken from m_sections.
std::optional<QString> Contest_WinterFD::help_AllMultis_1() const
{
    if (!context().resources)
        return QString();
    const ListSpec shape = FieldDaySections::shape(HelpFormat::CodeDashName);
    return listHelpText(shape, loadCodeList(*context().resources, shape));
}

} // namespace tvk::contest
