/*
 * Builds the rules of a party whose exchange is a serial and a location, with one multiplier slot
 * over the whole log and at most 58 multipliers counted. californiaSplit() parts both exchanges,
 * and candidates() turns the location in num2Rx into pm1: a county out of state, a state or
 * province in state. checkAfterNumRx() runs the same split and the same candidates() on a copy, so
 * the banner while typing follows the rule of the logged QSO. The code lists are asked by
 * m1IsValidForQso(), while out of state candidates() goes by length alone.
 */
#include "contest/modules/qp30/Contest_CAQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"

namespace tvk::contest {

using namespace engine;

namespace {

// One object for the rules and for the typing check; a different split in one of them would make
// the banner disagree with the log.
const SplitSpec &californiaSplit()
{
    static const SplitSpec s{.form = SplitForm::TwoParts};
    return s;
}

} // namespace

Contest_CAQP::Contest_CAQP(const ModuleContext &ctx) : QsoPartyModule(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_CAQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("W6");
        q.refusal = QStringLiteral("*** QSOs to W6 only ***");
        q.bands = presets::sixContestBands();
        q.grouping = ModeGrouping::Exact;
        // Goes with the two-part split: the first part is the serial, the second the location.
        q.locationInNum2 = true;
        // rules() takes outOfStateScope for its single multiplier on either side, so a change to
        // inStateScope alone would not reach it.
        q.inStateScope = Scope::wholeLog();
        q.outOfStateScope = Scope::wholeLog();
        q.phonePoints = 2;
        q.cwPoints = 3;
        q.dataPoints = 2;
        q.counties = ListSpec{.name = QStringLiteral("W6_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        // An out-of-state station scores a location of four or more characters.
        q.countyLengths = {};
        q.countyMinLength = 4;
        // States use the same slot as the counties, so both sides fill pm1 and r.mult[0].
        q.stateMult = 0;
        q.newEntityText.clear();
        return q;
    }();
    return p;
}

ContestRules Contest_CAQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoParty(p, in);
    r.id = {.contestName = QStringLiteral("7QP"), .logTableAutoSaveName = QStringLiteral("LogTable_7QP_dx_Autosave"),
            .adifName = QStringLiteral("CA-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    // The blank between serial and location is typed into the exchange field and is what the split
    // and the validity check need.
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    // The serial and the location: the next serial of the log, then the own location.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .serialWidth = 3,
                               .pieces = {{SentPieceKind::Serial, {}},
                                          {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::Ets, {}}},
                               .serialWhenEtsShorterThan = 2};
    r.exchange.splitRx = californiaSplit();
    r.exchange.splitTx = californiaSplit();
    // Off the bands: no points, never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.dupeKey = presets::qsoPartyKey(p);
    r.bannerKey = presets::qsoPartySentKey(p);
    // One multiplier: counties out of state, states in state; all credited, 58 counted.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = p.outOfStateScope, .credit = Credit{.cap = 58}};
    r.stats = StatsSources{};
    StatCell points = StatCell::points1(), cw = StatCell::count(), phone = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    // sumOf() adds the columns 2 to 4, counted from "Band" as 0: 30 CW, 20 SSB and 2 dupes show
    // 52. Points, column 1, stay out of it.
    r.statistics = presets::qsoPartyCountStatistics(
        p.bands, {{"Band", 64}, {"Points", 50}, {"CW", 50}, {"SSB", 50}, {"Dupe", 50}, {"Total", 50}},
        {points, cw, phone, StatCell::count(DupeFilter::Dupe), StatCell::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
        {QStringLiteral("Multies:")}, 1);
    r.tables = {presets::qsoPartyWorkedTable(QStringLiteral("Multi"), QsoColumn::M1), std::nullopt, std::nullopt};
    r.offerTable = {true, false, false};

    CabrilloSpec cab;
    cab.frequency.bandTexts = CabBandTexts::SixAndTwo;
    // The blanks are part of the mode texts and set them off from the neighbouring fields. A mode
    // not listed here, such as SSB or FM, is written as " PH ".
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                 {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                 {QStringLiteral("PSK"), QStringLiteral(" PS ")}};
    cab.otherMode = QStringLiteral(" PH ");
    // A sent location of fewer than two characters is written as "DX", whereas the received one
    // further down is replaced just when it is empty.
    CabField sentLocation = cabField(CabSource::Num2Tx, 56);
    sentLocation.filler = QStringLiteral("DX");
    sentLocation.fillWhen = CabFillWhen::ShorterThan2;
    CabField location = cabField(CabSource::Num2Rx, 0);
    location.filler = QStringLiteral("DX");
    location.fillWhen = CabFillWhen::Empty;
    // The numbers are the columns up to which a field is padded: the own call to 43, the sent
    // serial to 49, the sent location to 56. The last field needs no padding.
    cab.fields = {cabField(CabSource::OwnCall, 43), cabField(CabSource::Num1Tx, 49), sentLocation,
                  cabField(CabSource::Callsign, 69), cabField(CabSource::Num1Rx, 75), location};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLocationHint = QStringLiteral("Section, County or DX");
    const QStringList na{QStringLiteral("Not applicable")};
    // These lists are assigned by position, so the unused headers need their entry too; leaving
    // one out would move the following lists to the wrong header.
    r.cabLists = {QStringList{"CA-QSO-PARTY"},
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
                  na};
    return r;
}

void Contest_CAQP::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    const QString &location = qso.num2Rx;
    // A station outside W and VE gives no multiplier on either side.
    if (!params().bands.contains(qso.band) || !qsoparty::isWve(qso.adif) || location.size() < 2)
        return;
    if (!inState()) {
        // Exactly four characters make a county here; a two-letter state brings an out-of-state
        // station no multiplier.
        if (location.size() == 4)
            qso.pm1 = location;
        return;
    }
    // In state the counties fold into one multiplier: "ALAM" gives "CA", and a second county gives
    // "CA" again and adds nothing.
    qso.pm1 = location.size() == 4 ? QStringLiteral("CA") : qsoparty::canonicalState(lists(), params(), location);
}

BannerReply Contest_CAQP::checkAfterNumRx(C_QsoClass &qso)
{
    // The candidate of the exchange as typed so far, made on a copy.
    C_QsoClass probe = qso;
    // The split has to come first, because candidates() reads the num2Rx it fills. Working on the
    // copy leaves the parts and candidates of the live QSO alone.
    splitReceived(californiaSplit(), probe);
    candidates(probe, Site::Typing);
    // Too little typed, a refused band or a station without a multiplier ends here with an empty
    // banner.
    if (probe.pm1.size() < 2)
        return Banner{};
    return qsoparty::newIfUncredited(party(), 0, qso, probe.pm1, QStringLiteral("*** New Multiplier ***"));
}

// The received exchange is never suggested, whatever the log holds.
std::optional<QString> Contest_CAQP::getSuggestedRxNumber(const C_QsoClass &) { return std::nullopt; }

bool Contest_CAQP::m1IsValidForQso(C_QsoClass &qso)
{
    const QString &rx = qso.numAllRx;
    if (rx.size() < 2)
        return false;
    const QStringList parts = rx.split(u' ');
    // "012 ALAM" has two parts and gives "ALAM"; with any other number of parts the whole text is
    // looked up. The size test also keeps at(1) within the list.
    const QString code = parts.size() == 2 ? parts.at(1) : rx;
    // Out of state a listed county is the sole valid code; in state a W or VE station may send a
    // county or a state, and others must send exactly "DX".
    if (!inState())
        return lists().counties.admits(code);
    if (!qsoparty::isWve(qso.adif))
        return code == QLatin1String("DX");
    return lists().counties.admits(code) || lists().states.admits(code);
}

} // namespace tvk::contest
