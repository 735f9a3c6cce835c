/*
 * Builds the rules, multiplier candidates and QSO points for Illinois on top of the Arkansas
 * module. One parameter block feeds both the constructor and the rules, and the rules then vary
 * with the own station being in state or not. For each QSO candidates() fills pm1 with a county,
 * pm2 with a state or province and pm3 with a DX entity, and rules() sets up the multipliers and
 * tables that belong to these slots.
 */
#include "contest/modules/qp30/Contest_ILQP.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest {

using namespace engine;

Contest_ILQP::Contest_ILQP(const ModuleContext &ctx) : Contest_ARQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_ILQP::params()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. It starts as a copy of the Arkansas parameters: a field not set below follows any
    // change made there.
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_ARQP::params();
        q.area = QStringLiteral("IL");
        q.refusal = QStringLiteral("*** QSOs to W9 only ***");
        q.grouping = ModeGrouping::PhoneVsNonPhone;
        // An empty received exchange is compared like any other.
        q.emptyRxMatchesAny = false;
        q.emptyRxComparesSent = false;
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 2;
        q.counties = ListSpec{.name = QStringLiteral("IL_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.countyLengths = {};
        q.countyMinLength = 3;
        q.newEntityText = QStringLiteral("*** New country %1 ***");
        q.typingEntityZeroIsDx = false;
        return q;
    }();
    return p;
}

ContestRules Contest_ILQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = Contest_ARQP::rulesFor(p, settings);
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ILQP_Autosave");
    r.id.adifName = QStringLiteral("IL-QSO-PARTY");
    // In-state: the DX entities as a third multiplier; all are credited, five count.
    if (in)
        r.mult[2] = MultRule{.cand = Cand{}, .scope = p.inStateScope, .credit = Credit{.cap = 5}};
    // The table is described for both sides but offered only in state, because out of state
    // candidates() leaves pm3 without a value.
    r.tables[2] = presets::qsoPartyWorkedTable(QStringLiteral("DXCC"), QsoColumn::M3);
    r.offerTable[2] = in;
    // Non-phone is everything except SSB and FM, so RTTY also counts in the column headed CW.
    // Total adds columns 1, 2 and 4 and leaves out Points in column 3: with 10, 5 and 2 in them it
    // shows 17.
    StatCell nonPhone = StatCell::count(), phone = StatCell::count();
    nonPhone.excludedModes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    r.statistics = presets::qsoPartyCountStatistics(
        p.bands, {{"Band", 64}, {"CW", 50}, {"SSB", 50}, {"Points", 50}, {"Dupe", 50}, {"Total", 50}},
        {nonPhone, phone, StatCell::points1(), StatCell::count(DupeFilter::Dupe),
         StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 4}})},
        in ? QStringList{"Counties:", "States:", "DXCCs:"} : QStringList{"Counties:"});
    CabrilloSpec cab = presets::qsoPartyReportCabrillo();
    cab.frequency.bandTexts = CabBandTexts::UpTo6cm;
    cab.otherMode = QStringLiteral(" RY ");
    CabField rx = cabField(CabSource::Num1Rx, 78);
    // The blank keeps the transmitter digit that follows from running into the received exchange.
    rx.trailingBlank = true;
    CabField transmitter = cabField(CabSource::Literal, 0);
    transmitter.filler = QStringLiteral("0");
    cab.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48), cabField(CabSource::Num1Tx, 55),
                  cabField(CabSource::Callsign, 69), cabField(CabSource::RstRx, 73), rx, transmitter};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    // The contest name ends in one blank, as the sponsor's robot has it.
    r.cabLists = presets::qsoPartyCabLists({"IL-QSO-PARTY "}, {"MIXED"}, {},
                                           {"Do not use", "FIXED", "MOBILE", "PORTABLE", "ROVER"});
    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("the recount groups by call, band and exchanges and takes the mode group of one QSO of the "
                        "group: with CW, CW and SSB the CW dupe can be missed"),
         QStringLiteral("the recount replays the live key: call, band, phone or non-phone and both exchanges")},
    };
    return r;
}

void Contest_ILQP::candidates(C_QsoClass &qso, Site) const
{
    const presets::QsoPartyParams &p = partyParams();
    // Cleared first, so that every early return leaves no candidate, even if the QSO had some
    // before an edit.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!p.bands.contains(qso.band))
        return;
    if (!inState()) {
        if (qso.adif == p.homeEntity && p.countyShaped(qso.num1Rx))
            qso.pm1 = qso.num1Rx;
        return;
    }
    // A station outside W/VE gives only its entity, whatever it sent; an entity number below 1
    // gives nothing.
    if (!qsoparty::isWve(qso.adif)) {
        if (qso.adif >= 1)
            qso.pm3 = qso.dxcc;
        return;
    }
    // The canonical code first: a longer alias of a state stays a state.
    const QString code = qsoparty::canonicalState(lists(), p, qso.num1Rx);
    // A county fills two slots, itself and "IL" as the state. A two-letter state is below the
    // minimum of three characters and goes to pm2 alone, as does any code from a W/VE station of
    // another entity.
    if (qso.adif == p.homeEntity && p.countyShaped(code)) {
        qso.pm1 = code;
        qso.pm2 = p.area;
    } else {
        qso.pm2 = code;
    }
}

Points Contest_ILQP::rate(const C_QsoClass &qso) const { return qsoparty::points(party(), qso, false); }

} // namespace tvk::contest
