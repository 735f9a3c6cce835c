#include "contest/modules/qp30/Contest_MIQP.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest {

using namespace engine;

Contest_MIQP::Contest_MIQP(const ModuleContext &ctx) : QsoPartyModule(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_MIQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("MI");
        q.refusal = QStringLiteral("*** QSOs to W8 only ***");
        q.bands = {"80m", "40m", "20m", "15m", "10m"};
        q.grouping = ModeGrouping::Exact;
        q.locationInNum2 = true;
        q.inStateScope = Scope::exactMode();
        q.outOfStateScope = Scope::exactMode();
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 1;
        // Out of state any location of three characters or more scores.
        q.countyLengths = {};
        q.countyMinLength = 3;
        q.counties = ListSpec{.name = QStringLiteral("MI_Counties"), .codeField = ListCodeField::Last,
                              .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        q.newEntityText = QString();
        return q;
    }();
    return p;
}

ContestRules Contest_MIQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoPartyWholeLog(p, in, 1);
    r.id = {.contestName = QStringLiteral("MIQP"), .logTableAutoSaveName = QStringLiteral("LogTable_7QP_dx_Autosave"),
            .adifName = QStringLiteral("MI-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.mult[1].reset();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::Ets, {}}},
                               .serialWhenEtsShorterThan = 2};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::TwoParts};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::TwoParts};

    StatCell cw = StatCell::count(), phone = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    StatsSpec stats = presets::qsoPartyCountStatistics(
        p.bands, {{"Band", 64}, {"Points", 50}, {"CW", 50}, {"SSB", 50}, {"Dupe", 50}, {"Total", 50}},
        {StatCell::points1(), cw, phone, StatCell::count(DupeFilter::Dupe), StatCell::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
        {});
    for (const auto &[label, mode] : {std::pair{"Mlt CW:", "CW"}, std::pair{"Mlt SSB:", "SSB"}}) {
        StatCell credited = StatCell::credited(0);
        credited.dupes = DupeFilter::Any;
        credited.modes = {QString::fromLatin1(mode)};
        std::vector<StatCell> row(5);
        row[0] = credited;
        stats.layout.rows.push_back({.label = QString::fromLatin1(label), .cells = row});
    }
    r.statistics = stats;

    TableSpec table;
    table.title = QStringLiteral("Multi");
    table.column = QsoColumn::M1;
    table.divisor = 3;
    table.columns = {{.key = QStringLiteral("m160"), .title = QStringLiteral("CW"), .modes = {QStringLiteral("CW")}},
                     {.key = QStringLiteral("m80"), .title = QStringLiteral("SSB"), .modes = {QStringLiteral("SSB")}}};
    r.tables = {table, std::nullopt, std::nullopt};
    r.offerTable = {true, false, false};

    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points x %lu multipliers"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};

    CabrilloSpec cab;
    cab.frequency.bandTexts = CabBandTexts::SixAndTwo;
    cab.modes = standardCabrilloModes();
    CabField transmitter = cabField(CabSource::Literal, 0);
    transmitter.filler = QStringLiteral("0");
    cab.fields = {cabField(CabSource::OwnCall, 41), cabField(CabSource::Num1Tx, 47), cabField(CabSource::Num2Tx, 61),
                  cabField(CabSource::Callsign, 72), cabField(CabSource::Num1Rx, 78), cabField(CabSource::Num2Rx, 92),
                  transmitter};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLocationHint = QStringLiteral("Section, County or DX");
    const QStringList na{QStringLiteral("Not applicable")};
    r.cabLists = {QStringList{"MI-QSO-Party"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {"ASSISTED", "NON-ASSISTED"},
                  {"MIXED", "CW", "SSB"},
                  {"ALL", "80M", "40M", "20M", "15M", "10M"},
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  na,
                  {},
                  na,
                  na,
                  na};
    r.divergences = {
        {QStringLiteral("QP-RECOUNT-LIVE-KEY"),
         QStringLiteral("the full recount credits CW and SSB only: an FM, RTTY or MFSK QSO loses the credit it got "
                        "at entry"),
         QStringLiteral("the recount replays the live rule: every mode keeps its own credit")},
    };
    return r;
}

void Contest_MIQP::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    const QString &rx = qso.num2Rx;
    if (!partyParams().bands.contains(qso.band) || rx.size() < 2)
        return;
    if (inState())
        qso.pm1 = qsoparty::canonicalState(lists(), partyParams(), rx);
    else if (rx.size() == 3 || rx.size() == 4)
        qso.pm1 = rx;
}

BannerReply Contest_MIQP::checkAfterNumRx(C_QsoClass &qso)
{
    const QString value = qso.pm1.size() >= 2 ? qso.pm1 : qso.numAllRx;
    if (value.size() < 2)
        return Banner{};
    return qsoparty::newIfUncredited(party(), 0, qso, value, QStringLiteral("*** New Multiplier ***"));
}

bool Contest_MIQP::m1IsValidForQso(C_QsoClass &qso)
{
    const QStringList parts = qso.numAllRx.split(u' ');
    if (parts.size() != 2)
        return false;
    const QString &c = parts.at(1);
    if (!inState())
        return lists().counties.contains(c);
    if (!qsoparty::isWve(qso.adif))
        return c == QLatin1String("DX");
    return lists().counties.contains(c) || lists().states.contains(c);
}

} // namespace tvk::contest
