/*
 * Runs contests in which a location is the only multiplier and counts once per mode. The location
 * is either the second word of the exchange or the whole of it; locationInNum2 says which, and it
 * has to match the exchange form set in the party's rules. rulesFor() holds the scoring,
 * statistics and multiplier window for parties of this shape, and rules() adds the Michigan
 * exchange and Cabrillo line. candidates() puts the location into pm1, which checkAfterNumRx()
 * then uses to announce a new multiplier.
 */
#include "contest/modules/qp30/Contest_MIQP.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest {

using namespace engine;

Contest_MIQP::Contest_MIQP(const ModuleContext &ctx) : Contest_MIQP(ctx, &rules, params()) {}

Contest_MIQP::Contest_MIQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params)
    : QsoPartyModule(ctx, std::move(builder), params)
{
}

const presets::QsoPartyParams &Contest_MIQP::params()
{
    static const presets::QsoPartyParams p = [] {
        // Starts from the default parameters and not from another party's, so a field left out
        // here keeps its default.
        presets::QsoPartyParams q;
        q.area = QStringLiteral("MI");
        q.refusal = QStringLiteral("*** QSOs to W8 only ***");
        q.bands = presets::fiveContestBands();
        q.grouping = ModeGrouping::Exact;
        q.locationInNum2 = true;
        // The band plays no part in this scope: one county worked on CW, SSB and RTTY gives three
        // multipliers, and a second CW QSO with it on another band adds none.
        q.inStateScope = Scope::exactMode();
        q.outOfStateScope = Scope::exactMode();
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 1;
        // Out of state a location of three or four characters is a
        // candidate, and any of three characters or more scores.
        q.countyLengths = {3, 4};
        q.countyMinLength = 3;
        // The code is taken from the last field of a county entry; the state list keeps the
        // default field.
        q.counties = ListSpec{.name = QStringLiteral("MI_Counties"), .codeField = ListCodeField::Last,
                              .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        q.newEntityText = QString();
        return q;
    }();
    return p;
}

ContestRules Contest_MIQP::rulesFor(const presets::QsoPartyParams &p, const Settings &settings)
{
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoPartyWholeLog(p, in, 1);
    // Both parties keep the Michigan names for their windows and table.
    r.id = {.contestName = QStringLiteral("MIQP"), .logTableAutoSaveName = QStringLiteral("LogTable_7QP_dx_Autosave"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    // Counties, states and provinces all share the first slot, so the second multiplier is
    // removed.
    r.mult[1].reset();

    // Every mode scores, so the rows count every mode: RTTY and the other
    // data modes have a column and a multiplier row of their own, and the
    // rows add up to the score line's totals.
    StatCell cw = StatCell::count(), phone = StatCell::count(), data = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    data.excludedModes = {QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("FM")};
    // Total adds columns 2 to 5, the three mode counts and the dupes, and skips Points in column
    // 1.
    StatsSpec stats = presets::qsoPartyCountStatistics(
        p.bands,
        {{"Band", 64}, {"Points", 50}, {"CW", 50}, {"SSB", 50}, {"Data", 50}, {"Dupe", 50}, {"Total", 50}},
        {StatCell::points1(), cw, phone, data, StatCell::count(DupeFilter::Dupe),
         StatCell::sumOf({{-1, 2}, {-1, 3}, {-1, 4}, {-1, 5}})},
        {});
    const QStringList cwAndSsb{QStringLiteral("CW"), QStringLiteral("SSB")};
    // The empty mode stands for everything except CW and SSB. An FM QSO is therefore counted in
    // the SSB column above, but its multiplier is in "Mlt other", because credit goes by exact
    // mode.
    for (const auto &[label, mode] : {std::pair{"Mlt CW:", "CW"}, std::pair{"Mlt SSB:", "SSB"}, std::pair{"Mlt other:", ""}}) {
        StatCell credited = StatCell::credited(0);
        // A credited row counts here whether or not it is marked as a dupe.
        credited.dupes = DupeFilter::Any;
        if (*mode)
            credited.modes = {QString::fromLatin1(mode)};
        else
            credited.excludedModes = cwAndSsb;
        // Six cells match the six columns after the label; the credit count goes into the first
        // and the others stay empty.
        std::vector<StatCell> row(6);
        row[0] = credited;
        stats.layout.rows.push_back({.label = QString::fromLatin1(label), .cells = row});
    }
    r.statistics = stats;

    TableSpec table;
    table.title = QStringLiteral("Multi");
    table.column = QsoColumn::M1;
    table.divisor = 3;
    // The keys are named after bands, but these columns separate modes: CW in the first, SSB in
    // the second.
    table.columns = {{.key = QStringLiteral("m160"), .title = QStringLiteral("CW"), .modes = {QStringLiteral("CW")}},
                     {.key = QStringLiteral("m80"), .title = QStringLiteral("SSB"), .modes = {QStringLiteral("SSB")}}};
    r.tables = {table, std::nullopt, std::nullopt};
    r.offerTable = {true, false, false};

    r.cabLocationHint = QStringLiteral("Section, County or DX");
    const QStringList na{QStringLiteral("Not applicable")};
    // The lists go by position, in the order of CabHeader, so an entry added or dropped in the
    // middle would shift all those after it. The first is left empty for each party to fill with
    // its contest name.
    r.cabLists = {QStringList{},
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

ContestRules Contest_MIQP::rules(const Settings &settings)
{
    ContestRules r = rulesFor(params(), settings);
    r.id.adifName = QStringLiteral("MI-QSO-PARTY");
    r.cabLists[size_t(CabHeader::Contest)] = {QStringLiteral("MI-QSO-Party")};
    // The exchange is two words in both directions, so blanks must be allowed in both fields. The
    // two-part splits below separate serial and location, which the Cabrillo line writes as fields
    // of their own.
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::Ets, {}}},
                               .serialWhenEtsShorterThan = 2};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::TwoParts};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::TwoParts};

    CabrilloSpec cab;
    cab.frequency.bandTexts = CabBandTexts::SixAndTwo;
    cab.modes = standardCabrilloModes();
    CabField transmitter = cabField(CabSource::Literal, 0);
    transmitter.filler = QStringLiteral("0");
    cab.fields = {cabField(CabSource::OwnCall, 41), cabField(CabSource::Num1Tx, 47), cabField(CabSource::Num2Tx, 61),
                  cabField(CabSource::Callsign, 72), cabField(CabSource::Num1Rx, 78), cabField(CabSource::Num2Rx, 92),
                  transmitter};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    return r;
}

void Contest_MIQP::candidates(C_QsoClass &qso, Site) const
{
    // Cleared before the tests, so a QSO off the contest bands or with a location under two
    // characters ends without a candidate.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    const presets::QsoPartyParams &p = partyParams();
    const QString &rx = p.location(qso);
    if (!p.bands.contains(qso.band) || rx.size() < 2)
        return;
    // In state a two-letter state is as good a candidate as a county. Out of state the same two
    // letters give none, since only the listed lengths of 3 and 4 pass.
    if (inState())
        qso.pm1 = qsoparty::canonicalState(lists(), p, rx);
    else if (p.countyLengths.contains(int(rx.size())))
        qso.pm1 = rx;
}

BannerReply Contest_MIQP::checkAfterNumRx(C_QsoClass &qso)
{
    // When pm1 holds fewer than two characters, the whole exchange as typed is looked up instead.
    // If that is too short as well, the reply is an empty banner.
    const QString value = qso.pm1.size() >= 2 ? qso.pm1 : qso.numAllRx;
    if (value.size() < 2)
        return Banner{};
    return qsoparty::newIfUncredited(party(), 0, qso, value, QStringLiteral("*** New Multiplier ***"));
}

bool Contest_MIQP::m1IsValidForQso(C_QsoClass &qso)
{
    // A two-word exchange is checked by its second word, and only when it
    // has exactly two; a one-word exchange as a whole.
    const QStringList parts = qso.numAllRx.split(u' ');
    // The split keeps empty parts, so "12 ABC" passes with two parts, while "ABC" alone gives one
    // and "12  ABC" with two blanks gives three, and both are refused. This test must come before
    // parts.at(1), which needs a second part.
    if (partyParams().locationInNum2 && parts.size() != 2)
        return false;
    const QString &c = partyParams().locationInNum2 ? parts.at(1) : qso.numAllRx;
    // Out of state only the county list counts. In state a station outside W/VE must send exactly
    // "DX", and a W/VE station a code from either list.
    if (!inState())
        return lists().counties.admits(c);
    if (!qsoparty::isWve(qso.adif))
        return c == QLatin1String("DX");
    return lists().counties.admits(c) || lists().states.admits(c);
}

} // namespace tvk::contest
