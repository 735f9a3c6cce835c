/*
 * Feeds a state QSO party from one static parameter set that both the rule builder and the live
 * checks read, so bands, mode groups and refusal text agree between them. For a QSO, the
 * candidates step places a county in pm1 or a state, province or "DX" in pm2. The check after the
 * received exchange compares those two fields with the credits already held, so they must be
 * filled first. Being in or out of state decides which of the two can count, which stations may be
 * worked and what text is valid.
 */
#include "contest/modules/qp30/Contest_MNQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/CallHistory.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetClubSprint.h"

namespace tvk::contest {

using namespace engine;

namespace {

// One shared string, built on the first call; the county check and the state check both show it.
const QString &newMultiplier()
{
    static const QString text = QStringLiteral("*** New Multiplier ***");
    return text;
}

} // namespace

// params() refers to a function-local static, so the reference handed to the base stays valid for
// the rest of the program.
Contest_MNQP::Contest_MNQP(const ModuleContext &ctx) : QsoPartyModule(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_MNQP::params()
{
    // The lambda runs once, on the first call, and each later caller gets the same object. Nothing
    // here may depend on the settings; what does is worked out in rules().
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("MN");
        q.refusal = QStringLiteral("*** QSOs to W0 only ***");
        q.bands = presets::sixContestBands();
        q.grouping = ModeGrouping::PhoneVsCwRttyPskElseRefused;
        // The location is the second word of the exchange, after the name, which is why
        // candidates() reads num2Rx.
        q.locationInNum2 = true;
        q.inStateScope = Scope::wholeLog();
        q.outOfStateScope = Scope::wholeLog();
        q.phonePoints = 2;
        q.cwPoints = 2;
        q.dataPoints = 2;
        q.counties = ListSpec{.name = QStringLiteral("MN_Counties"), .separator = ListSeparator::Comma,
                              .codeField = ListCodeField::Last, .help = HelpFormat::CodeTwoBlanksName,
                              .headingsInHelp = false};
        q.states = ListSpec{.name = QStringLiteral("W51_VE13_2"), .help = HelpFormat::CodeTwoBlanksName};
        q.stateMult = 1;
        q.dxMult = 1;
        q.newEntityText = QString();
        return q;
    }();
    return p;
}

ContestRules Contest_MNQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoPartyWholeLog(p, in, 2);
    r.id = {.contestName = QStringLiteral("7QP"), .logTableAutoSaveName = QStringLiteral("LogTable_MNQP_Autosave"),
            .adifName = QStringLiteral("MN-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::UseCheatDb}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    // A mode of neither group scores nothing, is never a dupe and holds no credit.
    r.gate.refusedBy = p.grouping;
    // These five modes are the same ones the CW and phone statistics cells list below. A mode
    // added in one place needs adding in the other, or credits and counts drift apart.
    const Credit credited{.modes = {"CW", "RTTY", "PSK", "SSB", "FM"}};
    r.mult[0]->credit = credited;
    // The second multiplier rule can be absent, hence the test; the county rule above is
    // dereferenced without one, so the preset has to supply it.
    if (r.mult[1])
        r.mult[1]->credit = credited;
    r.exchange.splitTx = SplitSpec{.form = SplitForm::TwoParts};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::TwoParts, .tidyWriteBack = true};

    // The "CW" and "SSB" columns count mode groups, not single modes: an RTTY QSO lands under "CW"
    // and an FM QSO under "SSB".
    StatCell cw = StatCell::count(), phone = StatCell::count();
    cw.modes = {QStringLiteral("CW"), QStringLiteral("RTTY"), QStringLiteral("PSK")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    // Six headings stand over the band name and five cells. The sum counts the band as column 0,
    // so 2, 3 and 4 are CW, phone and dupes: 40, 25 and 3 give a total of 68.
    r.statistics = presets::qsoPartyCountStatistics(
        p.bands, {{"Band", 64}, {"Points", 42}, {"CW", 50}, {"SSB", 50}, {"Dupe", 50}, {"Total", 50}},
        {StatCell::points1(), cw, phone, StatCell::count(DupeFilter::Dupe), StatCell::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
        in ? QStringList{"Counties:", "States:"} : QStringList{"Counties:"}, 1);
    // The state window is offered on both sides; out of state it stays empty.
    r.offerTable = {true, true, false};

    CabrilloSpec cab;
    cab.frequency.bandTexts = CabBandTexts::SixAndTwo;
    cab.modes = standardCabrilloModes();
    auto field = [](CabSource source, int padTo, bool trailing) {
        CabField f = cabField(source, padTo);
        f.trailingBlank = trailing;
        return f;
    };
    // The two fillers differ: a sent location of no or one character is replaced by "DX", while a
    // received one is replaced only when it is empty.
    CabField tx2 = field(CabSource::Num2Tx, 56, false);
    tx2.filler = QStringLiteral("DX");
    tx2.fillWhen = CabFillWhen::ShorterThan2;
    CabField rx2 = field(CabSource::Num2Rx, 0, false);
    rx2.filler = QStringLiteral("DX");
    rx2.fillWhen = CabFillWhen::Empty;
    cab.fields = {field(CabSource::OwnCall, 41, false), field(CabSource::Num1Tx, 52, true), tx2,
                  field(CabSource::Callsign, 67, false), field(CabSource::Num1Rx, 78, true), rx2};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLocationHint = QStringLiteral("Section, County or DX");
    // The lists are matched to the Cabrillo headers by position, so a header without a choice
    // still needs its slot; dropping one would shift all that follow.
    const QStringList na{QStringLiteral("Not applicable")};
    r.cabLists = {QStringList{"MN-QSO-PARTY"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {"ASSISTED", "NON-ASSISTED"},
                  {"MIXED", "CW", "SSB"},
                  {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"},
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  na,
                  {},
                  na,
                  na,
                  {"FIXED", "MOBILE", "ROVER"}};
    r.divergences = {
        {QStringLiteral("QP-RECOUNT-LIVE-KEY"),
         QStringLiteral("the recount groups by the exact mode: after a bulk import an FM QSO after the same SSB QSO "
                        "(or RTTY after CW) stops being a dupe"),
         QStringLiteral("the recount replays the live key with the mode group: the later QSO stays a dupe")},
        {QStringLiteral("QP-STATE-GROUP-FIRST"),
         QStringLiteral("an alias of a state group is credited as typed and only the listed form validates"),
         QStringLiteral("an alias validates and is credited as the group's first code")},
    };
    return r;
}

// The second test looks at the canonical code, so any alias that resolves to MN is turned away
// along with MN itself.
bool Contest_MNQP::listedState(const QString &code) const
{
    return lists().states.contains(code) && qsoparty::canonicalState(lists(), partyParams(), code) != QLatin1String("MN");
}

// Three characters in num2Rx make a county candidate on either side. Any other non-empty text
// counts only in state: "ON" then goes to pm2 in its canonical form, while out of state it leaves
// pm2 without a value.
void Contest_MNQP::candidates(C_QsoClass &qso, Site) const
{
    // Cleared before any return, so a QSO whose band or text was edited can't keep a candidate
    // from an earlier pass.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!partyParams().bands.contains(qso.band))
        return;
    const bool in = inState();
    // For a station outside W/VE the received text isn't looked at: in state it stands for "DX",
    // out of state it brings nothing.
    if (!qsoparty::isWve(qso.adif)) {
        if (in)
            qso.pm2 = QStringLiteral("DX");
        return;
    }
    // The shape decides, not the list.
    if (qso.num2Rx.size() == 3)
        qso.pm1 = qso.num2Rx;
    else if (in && !qso.num2Rx.isEmpty())
        qso.pm2 = qsoparty::canonicalState(lists(), partyParams(), qso.num2Rx);
}

Banner Contest_MNQP::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The band is tested before the entity, so a station that fails both gets the band message,
    // and its candidates are wiped as well.
    if (!partyParams().bands.contains(qso.band)) {
        qso.pm1 = qso.pm2 = qso.pm3 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    // Out of state the entity must equal the home entity, which is narrower than the W/VE test
    // used elsewhere: a Canadian station is refused here too.
    if (!inState() && qso.adif != partyParams().homeEntity)
        return {partyParams().refusal, Colour::Red};
    return {};
}

BannerReply Contest_MNQP::checkForCallsign(C_QsoClass &qso)
{
    // Runs before any refusal, so the sent exchange is prepared even when the banner turns the QSO
    // down.
    makeNumTxInfos(qso);
    const presets::QsoPartyParams &p = partyParams();
    // An empty call, a foreign band or a refused entity takes precedence over the mode: such a QSO
    // goes on to the shared banner and never gets the mode message.
    const bool refusedEarlier = qso.callsign.isEmpty() || !p.bands.contains(qso.band) ||
                                (!inState() && qso.adif != p.homeEntity);
    if (!refusedEarlier && p.refuses(qso.mode))
        return Banner{QStringLiteral("*** Mode not allowed ***"), Colour::Red};
    return qsoparty::callBanner(party(), qso);
}

BannerReply Contest_MNQP::checkAfterNumRx(C_QsoClass &qso)
{
    const qsoparty::Party pa = party();
    // Index 0 is the county credit and 1 the state credit, in the order of r.mult. A county that
    // is already credited yields an empty text and lets the state check follow.
    if (qso.pm1.size() >= 2) {
        const Banner b = qsoparty::newIfUncredited(pa, 0, qso, qso.pm1, newMultiplier());
        if (!b.text.isEmpty())
            return b;
    }
    if (pa.inState && qso.pm2.size() >= 2)
        return qsoparty::newIfUncredited(pa, 1, qso, qso.pm2, newMultiplier());
    return Banner{};
}

std::optional<QString> Contest_MNQP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // An exchange this call has already given in the log wins over the database and is offered on
    // either side of the state line.
    if (const std::optional<QString> logged = presets::clubSprintFirstReceived(context(), qso.callsign))
        return logged;
    // The switch starts off: the window turns it on when it applies its preferences.
    if (!inState() || !useCheatDb() || !qsoparty::isWve(qso.adif) || !context().cheat)
        return std::nullopt;
    // isWve() has already passed, so anything but entity 1, Canada, is looked up in the W table.
    // Answers under two characters are dropped, as m1IsValidForQso() would reject them.
    const std::optional<QString> value =
        context().cheat->suggestion(qso.adif == 1 ? CheatTable::Ve : CheatTable::W, qso.callsign);
    return value && value->size() >= 2 ? value : std::nullopt;
}

bool Contest_MNQP::m1IsValidForQso(C_QsoClass &qso)
{
    if (qso.numAllRx.size() < 2)
        return false;
    // "JOE HEN" splits in two and "HEN" is tested; a lone "HEN" is tested whole. Two blanks in a
    // row make a third, empty part, and then the whole text is tested and fails to match a code.
    const QStringList parts = qso.numAllRx.split(u' ');
    const QString c = parts.size() == 2 ? parts.at(1) : qso.numAllRx;
    if (!inState())
        return lists().counties.admits(c);
    if (!qsoparty::isWve(qso.adif))
        return c == QLatin1String("DX");
    return lists().counties.admits(c) || listedState(c);
}

std::optional<QString> Contest_MNQP::help_AllMultis_1() const
{
    const Resources *resources = context().resources.get();
    if (!resources)
        return QString();
    const presets::QsoPartyParams &p = partyParams();
    QString out = listHelpText(p.counties, loadCodeList(*resources, p.counties)).value_or(QString());
    if (!inState())
        return out;
    CodeList states = loadCodeList(*resources, p.states);
    // Lines with a negative entry belong to no code and are kept; testing that first also keeps
    // the index valid. Only the lines are erased, so the entry numbers of the remaining ones still
    // fit.
    std::erase_if(states.lines, [&states](const ListLine &line) {
        return line.entry >= 0 && states.entries.at(size_t(line.entry)).canonical() == QLatin1String("MN");
    });
    return out + QStringLiteral("\n\n") + listHelpText(p.states, states).value_or(QString());
}

} // namespace tvk::contest
