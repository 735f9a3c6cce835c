/*
 * Sets up a party whose home area is a group of states, building its parameters and rules directly
 * on the general party module. For each QSO candidates() picks the multiplier fields, rate() gives
 * the points, and the banner after the exchange compares those fields with the credits already
 * held. The first field has two uses, county outside the area and DX entity inside it, and the
 * table titles, statistics and multiplier indexes depend on that split.
 */
#include "contest/modules/qp30/Contest_New_England_QP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/Resources.h"

namespace tvk::contest {

using namespace engine;

Contest_New_England_QP::Contest_New_England_QP(const ModuleContext &ctx) : QsoPartyModule(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_New_England_QP::params()
{
    static const presets::QsoPartyParams p = [] {
        // Starts from default parameters instead of another party's, so any field not set here
        // keeps its default.
        presets::QsoPartyParams q;
        q.area = QStringLiteral("W1");
        q.refusal = QStringLiteral("*** QSOs to W1 only ***");
        q.bands = presets::fiveContestBands();
        // CW and RTTY fall into one class, so an RTTY QSO after a CW QSO with the same call, band
        // and exchanges is a dupe; FM after SSB likewise.
        q.grouping = ModeGrouping::PhoneVsNonPhone;
        // Without a received exchange any QSO of the call on the band and
        // class repeats it, whatever was sent.
        q.emptyRxMatchesAny = true;
        q.inStateScope = Scope::wholeLog();
        q.outOfStateScope = Scope::wholeLog();
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 2;
        q.countyLengths = {5};
        q.counties = ListSpec{.name = QStringLiteral("W1_Counties"), .help = HelpFormat::CodeTwoBlanksName,
                              .headingsInHelp = false};
        q.states = ListSpec{.name = QStringLiteral("W50_VE14"), .help = HelpFormat::CodeTwoBlanksName};
        // Zero-based multiplier indexes that must match candidates(): states go to pm2 (index 1),
        // entities to pm1 (index 0).
        q.stateMult = 1;
        q.dxMult = 0;
        q.typingEntityZeroIsDx = false;
        q.newEntityText = QStringLiteral("*** New DXCC ***");
        q.dxSuggestion = QStringLiteral("DX");
        q.outOfStateSuggests = true;
        return q;
    }();
    return p;
}

ContestRules Contest_New_England_QP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoPartyWholeLog(p, in, 2);
    r.id = {.contestName = QStringLiteral("NEQP"),
            .logTableAutoSaveName = in ? QStringLiteral("LogTable_7QP_W7_Autosave")
                                       : QStringLiteral("LogTable_7QP_dx_Autosave"),
            .adifName = QStringLiteral("NEQP"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::ShowAlertAfterStart,
                    Op::UseCheatDb, Op::NumberToSend}};

    StatCell other = StatCell::count(), phone = StatCell::count();
    // The column headed CW counts every mode except SSB and FM, so RTTY QSOs appear there too.
    other.excludedModes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    StatCell points = StatCell::points1();
    points.dupes = DupeFilter::Any;
    // The total adds columns 2, 3 and 4, counted with Band as column 0: 40 CW, 25 phone and 5
    // dupes give 70. Moving a column means changing these numbers as well.
    r.statistics = presets::qsoPartyCountStatistics(
        p.bands, {{"Band", 60}, {"Points", 50}, {"CW", 50}, {"Phone", 50}, {"Dupe", 50}, {"Total", 50}},
        {points, other, phone, StatCell::count(DupeFilter::Dupe), StatCell::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
        in ? QStringList{"DXCCs:", "States:"} : QStringList{"Counties:"});
    // Both sides use the same column; only its title changes, because pm1 holds an entity in the
    // area and a county outside it.
    r.tables[0] = presets::qsoPartyWorkedTable(in ? QStringLiteral("DXCC") : QStringLiteral("County"), QsoColumn::M1);
    // The title of the state window is ours to choose.
    r.tables[1] = presets::qsoPartyWorkedTable(QStringLiteral("State/Prov."), QsoColumn::M2);

    CabrilloSpec cab;
    cab.frequency.bandTexts = CabBandTexts::SixAndTwo;
    cab.modes = standardCabrilloModes();
    CabField sent = cabField(CabSource::NumAllTx, 55);
    sent.trailingBlank = true;
    // The fields are listed in the order of the line: own call, sent report and exchange, then the
    // other station's call, report and exchange.
    cab.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4), sent,
                  cabField(CabSource::Callsign, 69), cabField(CabSource::RstRx, 73, 3, 4),
                  cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLocationHint = QStringLiteral("State, County or DX");
    const QStringList na{QStringLiteral("Not applicable")};
    r.cabLists = {QStringList{"NEQP"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {"ASSISTED", "NON-ASSISTED"},
                  {"MIXED", "CW", "SSB"},
                  {"ALL", "80M", "40M", "20M", "15M", "10M"},
                  {"HIGH", "LOW", "QRP"},
                  {"ONE"},
                  na,
                  {},
                  na,
                  na,
                  {"FIXED", "MOBILE"}};
    r.startAlert = Alert{QStringLiteral("To log a W1 please note:"),
                         QStringLiteral("Enter the State first, followed by the County without a space!")};
    r.divergences = {
        {QStringLiteral("QP-RECOUNT-LIVE-KEY"),
         QStringLiteral("the recount groups by the exact mode: after a bulk import an FM QSO after the same SSB QSO "
                        "(or RTTY after CW) stops being a dupe"),
         QStringLiteral("the recount replays the live key with the mode class: the later QSO stays a dupe")},
    };
    return r;
}

void Contest_New_England_QP::candidates(C_QsoClass &qso, Site) const
{
    // Cleared first, so a QSO on a band outside the contest, or one that matches no case below,
    // ends up without candidates.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!partyParams().bands.contains(qso.band))
        return;
    const QString &rx = qso.numAllRx;
    if (!inState()) {
        // Outside the area a county needs both the home entity and exactly five characters;
        // anything else gives no multiplier.
        if (qso.adif == partyParams().homeEntity && rx.size() == 5)
            qso.pm1 = rx;
        return;
    }
    if (!qsoparty::isWve(qso.adif)) {
        // Without a known entity (adif below 1) there is nothing to credit and pm1 stays cleared.
        if (qso.adif >= 1)
            qso.pm1 = qso.dxcc;
        return;
    }
    // A county exchange counts as its state.
    qso.pm2 = qsoparty::canonicalState(lists(), partyParams(), rx.size() >= 4 ? rx.left(2) : qso.num1Rx);
}

Points Contest_New_England_QP::rate(const C_QsoClass &qso) const
{
    // Outside the area a QSO with any other entity gets default points; inside, everybody is
    // rated.
    if (!inState() && qso.adif != partyParams().homeEntity)
        return {};
    return qsoparty::points(party(), qso, false);
}

BannerReply Contest_New_England_QP::checkAfterNumRx(C_QsoClass &qso)
{
    const qsoparty::Party pa = party();
    if (!pa.inState) {
        if (qso.numAllRx.size() == 5 && qso.adif == partyParams().homeEntity)
            return qsoparty::newIfUncredited(pa, 0, qso, qso.numAllRx, partyParams().newCountyText);
        return Banner{};
    }
    // Reads pm2, so the candidates must have been set on this QSO before the call. A pm2 shorter
    // than two characters gives an empty banner.
    if (qsoparty::isWve(qso.adif) && qso.pm2.size() >= 2)
        return qsoparty::newIfUncredited(pa, 1, qso, qso.pm2, QStringLiteral("*** New State/Province ***"));
    return Banner{};
}

bool Contest_New_England_QP::m1IsValidForQso(C_QsoClass &qso)
{
    const QString &rx = qso.numAllRx;
    // "DX" is tested first: with two characters it would otherwise be checked against the state
    // list, and refused outright outside the area.
    if (rx == QLatin1String("DX"))
        return true;
    // Up to three characters can only be a state or province, which is accepted in the area alone.
    // Four or more must be in the county list on either side.
    if (rx.size() < 4)
        return inState() && lists().states.admits(rx);
    return lists().counties.admits(rx);
}

std::optional<QString> Contest_New_England_QP::help_AllMultis_1() const
{
    const Resources *resources = context().resources.get();
    if (!resources)
        return QString();
    // Counties with their three fields; in the area the states and
    // provinces follow directly, with their headings.
    QString out;
    const CodeList counties = loadCodeList(*resources, partyParams().counties);
    for (const ListEntry &e : counties.entries)
        if (e.fields.size() == 3)
            out += e.fields.first() + QStringLiteral("  ") + e.fields.last() + u'\n';
    if (!inState())
        return out;
    const CodeList states = loadCodeList(*resources, partyParams().states);
    for (const ListLine &line : states.lines) {
        // A negative entry marks a heading line, which has text but no list entry. Otherwise the
        // number is an index into entries, so this test has to come before the lookup.
        if (line.entry < 0) {
            out += u'\n' + line.heading + u'\n';
            continue;
        }
        const ListEntry &e = states.entries.at(size_t(line.entry));
        // Two fields print as code and name; an entry of any other size shows its first field
        // alone, set off by a blank line like a heading.
        if (e.fields.size() == 2)
            out += e.fields.first() + QStringLiteral(":  ") + e.fields.last() + u'\n';
        else
            out += u'\n' + e.fields.first() + u'\n';
    }
    return out;
}

// The qualified name goes straight to RuleDrivenModule, past any version QsoPartyModule may have.
std::optional<Alert> Contest_New_England_QP::showAlertAfterStart() { return RuleDrivenModule::showAlertAfterStart(); }

} // namespace tvk::contest
