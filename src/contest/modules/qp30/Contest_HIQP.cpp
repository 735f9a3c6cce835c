/*
 * Defines a contest whose multipliers depend on the side: an out-of-state station collects
 * counties per band, an in-state station counties, states and entities once each. params() and
 * rules() describe this to the base class, with slots 0, 1 and 2 standing for county, state and
 * entity throughout. candidates() fills pm1 to pm3 in that order from the entity and the received
 * exchange. The check methods use the same slots to announce new multipliers, so slot numbers,
 * scopes and candidates have to stay in step.
 */
#include "contest/modules/qp30/Contest_HIQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/CreditEngine.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Shared by the parameters, the statistics, the county table and the entry checks, so they cannot
// disagree about the allowed bands.
const QStringList kHiqpBands = presets::sixContestBands();
// The order matters: the statistics cells are built from it and must match the headings CW, RTTY
// and SSB.
const QStringList kHiqpModes{"CW", "RTTY", "SSB"};
// Compared with the entity number of the station worked, not with its callsign.
constexpr qint64 kHiqpHawaii = 110;

// Builds the layout for one side. Each row needs five cells, one for each column after "Band"; the
// fourth shows dupes in-state and county multipliers out-of-state.
StatsSpec hiqpStatistics(bool inState)
{
    StatsSpec rule;
    StatLayout &l = rule.layout;
    l.columns = {{QStringLiteral("Band"), 64}, {QStringLiteral("CW"), 48}, {QStringLiteral("RTTY"), 48},
                 {QStringLiteral("SSB"), 48},  {inState ? QStringLiteral("Dupe") : QStringLiteral("Multi"), 48},
                 {QStringLiteral("Total"), 48}};
    std::vector<StatCell> cells;
    for (const QString &mode : kHiqpModes) {
        StatCell c = StatCell::count();
        c.modes = {mode};
        cells.push_back(c);
    }
    if (inState) {
        cells.push_back(StatCell::count(DupeFilter::Dupe));
        // Adds columns 1 to 4 of the row: 5 CW, 2 RTTY, 3 SSB and 1 dupe give 11.
        cells.push_back(StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}}));
    } else {
        StatCell county = StatCell::credited(0);
        county.dupes = DupeFilter::Any;
        cells.push_back(county);
        // Counted directly, because the fourth column holds multipliers on this side and adding it
        // would not give a number of QSOs.
        cells.push_back(StatCell::count(DupeFilter::Any));
    }
    for (const QString &band : kHiqpBands)
        l.rows.push_back({.label = band + u':', .bands = {band}, .cells = cells, .summed = true});
    // A row of five default cells without a label separates the bands from the sum.
    l.rows.push_back({.cells = std::vector<StatCell>(5)});
    l.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<StatCell>(5, StatCell::columnSum())});
    if (inState) {
        const QStringList labels{"Counties:", "States:", "DXCC:"};
        // The label at position k belongs to multiplier slot k, so the labels must keep the order
        // of mult[0] to mult[2]. The single figure stands in the first cell and resize() fills the
        // row up to five.
        for (int k = 0; k < 3; ++k) {
            StatCell credited = StatCell::credited(k);
            credited.dupes = DupeFilter::Any;
            std::vector<StatCell> row{credited};
            row.resize(5);
            l.rows.push_back({.label = labels.at(k), .cells = row});
        }
    }
    return rule;
}

} // namespace

Contest_HIQP::Contest_HIQP(const ModuleContext &ctx) : QsoPartyModule(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_HIQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("HI");
        q.refusal = QStringLiteral("*** QSOs to KH6 only ***");
        q.homeEntity = kHiqpHawaii;
        q.bands = kHiqpBands;
        // For dupes PSK falls together with RTTY; the gate in rules() still admits only the exact
        // modes of kHiqpModes.
        q.grouping = ModeGrouping::SsbCwElseRtty;
        q.emptyRxMatchesAny = true;
        // The scopes differ by side, so the county slot in rules() has to choose between them.
        q.inStateScope = Scope::wholeLog();
        q.outOfStateScope = Scope::perBand();
        q.phonePoints = 2;
        q.cwPoints = 3;
        q.dataPoints = 3;
        q.counties = ListSpec{.name = QStringLiteral("HI_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W51_VE13_2"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_HIQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoParty(p, in);
    // contestName() returns the same two names by side; change them in both places.
    r.id = {.contestName = in ? QStringLiteral("HIQPHI") : QStringLiteral("HIQPdx"),
            .logTableAutoSaveName = QStringLiteral("LogTable_HIQP_Autosave"),
            .adifName = QStringLiteral("HI-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};

    // Off the bands and outside CW, RTTY and SSB: no points and no dupe test.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.modes = kHiqpModes;
    r.dupeKey = presets::qsoPartyKey(p);
    // The call check compares the exact mode and the sent exchange.
    r.bannerKey = Key{.mode = ModePart::Exact, .exchange = {ExchangeColumn::Num1Tx}};
    // Out-of-state the county once per band; in-state every multiplier once in the whole contest.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = in ? p.inStateScope : p.outOfStateScope};
    if (in) {
        r.mult[1] = MultRule{.cand = Cand{}, .scope = p.inStateScope};
        r.mult[2] = MultRule{.cand = Cand{}, .scope = p.inStateScope};
    }
    r.stats = StatsSources{};
    r.statistics = hiqpStatistics(in);
    // Follows the county scope: in-state a county counts once, so one figure is enough, while
    // out-of-state it counts again on each band.
    r.tables[0] = in ? TableSpec::singleCount(QStringLiteral("County"), QsoColumn::M1)
                     : TableSpec::perBand(QStringLiteral("County"), QsoColumn::M1, kHiqpBands, 7);
    r.tables[1] = TableSpec::singleCount(QStringLiteral("State"), QsoColumn::M2);
    r.tables[2] = TableSpec::singleCount(QStringLiteral("DXCC"), QsoColumn::M3);

    CabrilloSpec cab;
    cab.frequency.bandTexts = CabBandTexts::Full;
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                 {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                 {QStringLiteral("FT"), QStringLiteral(" DG "), true},
                 {QStringLiteral("PSK"), QStringLiteral(" DG "), true}};
    // Taken for modes that match none of the entries above, which is why SSB needs no entry.
    cab.otherMode = QStringLiteral(" PH ");
    cab.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48), cabField(CabSource::Num1Tx, 55),
                  cabField(CabSource::Callsign, 69), cabField(CabSource::RstRx, 73), cabField(CabSource::Num1Rx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLocationHint = QStringLiteral("State, Province or 'DX'");
    const QStringList na{QStringLiteral("Not applicable")};
    r.cabLists = {QStringList{"HI-QSO-Party"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  na,
                  na,
                  {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"},
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  na,
                  {},
                  na,
                  na,
                  na};
    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("the recount compares exact modes: a PSK QSO after the same RTTY QSO stops being a dupe"),
         QStringLiteral("the recount replays the live rule: every mode but SSB and CW is compared as RTTY")},
        {QStringLiteral("one-list-policy"),
         QStringLiteral("the banner and the candidate bring a state code to its canonical form by different walks"),
         QStringLiteral("one rule: the first code of the first group holding the code")},
    };
    return r;
}

QString Contest_HIQP::contestName() const
{
    return inState() ? QStringLiteral("HIQPHI") : QStringLiteral("HIQPdx");
}

void Contest_HIQP::candidates(C_QsoClass &qso, Site) const
{
    // Cleared before any return, so a changed exchange or band leaves no old candidate behind.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!kHiqpBands.contains(qso.band))
        return;
    const bool in = inState();
    // Comes before the exchange is looked at, so a DX station sending "DX" still gives its entity.
    // An entity number below 1 gives no candidate.
    if (in && qso.adif >= 1 && !qsoparty::isWve(qso.adif))
        qso.pm3 = qso.dxcc;
    const QString &rx = qso.num1Rx;
    if (rx == QLatin1String("DX"))
        return;
    // Valid for both sides. Three characters from any other entity fall through to the length test
    // below and give neither county nor state.
    if (qso.adif == kHiqpHawaii && rx.size() == 3) {
        qso.pm1 = rx;
        return;
    }
    if (rx.size() != 2 || !in)
        return;
    // Brings different codes for one state to a single form, so they are credited only once.
    // checkAfterNumRx() does the same, which keeps banner and credit in agreement.
    qso.pm2 = qsoparty::canonicalState(lists(), params(), rx);
}

Banner Contest_HIQP::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // On a refused band the candidates are cleared as well, so none set earlier survives the band
    // change.
    if (!kHiqpBands.contains(qso.band)) {
        qso.pm1 = qso.pm2 = qso.pm3 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    const qsoparty::Party p = party();
    // Out-of-state the entity is no multiplier; it only decides whether the station may be worked
    // at all.
    if (!p.inState)
        return qso.adif == kHiqpHawaii ? Banner{} : Banner{params().refusal, Colour::Red};
    if (qso.adif < 1 || qsoparty::isWve(qso.adif))
        return {};
    return qsoparty::newIfUncredited(p, 2, qso, qso.dxcc, QStringLiteral("*** New DXCC ***"));
}

BannerReply Contest_HIQP::checkAfterNumRx(C_QsoClass &qso)
{
    const qsoparty::Party p = party();
    const QString &rx = qso.numAllRx;
    if (rx.size() == 3)
        return qsoparty::newIfUncredited(p, 0, qso, rx, QStringLiteral("*** New County ***"));
    // "DX" also has two characters and would otherwise be looked up as a state.
    if (rx.size() == 2 && p.inState && rx != QLatin1String("DX"))
        return qsoparty::newIfUncredited(p, 1, qso, qsoparty::canonicalState(lists(), params(), rx),
                                         QStringLiteral("*** New State ***"));
    return Banner{};
}

BannerReply Contest_HIQP::checkForCallsign(C_QsoClass &qso)
{
    // Runs before every return, even while the callsign is still empty. The tests then go from
    // band to entity to mode, and only a QSO that passes all of them reaches the dupe search.
    makeNumTxInfos(qso);
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!kHiqpBands.contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (!inState() && qso.adif != kHiqpHawaii)
        return Banner{params().refusal, Colour::Red};
    // Other modes are needed without a look.
    if (!kHiqpModes.contains(qso.mode))
        return Banner{QStringLiteral("*** Needed station ***"), Colour::Green};
    // The key compares num1Tx, so the whole sent exchange is put there. This is done on a copy so
    // that the QSO being entered keeps its own num1Tx.
    C_QsoClass sent = qso.copy();
    sent.num1Tx = qso.numAllTx;
    // The same key as bannerKey in rules(); keep them equal. A station worked before in the same
    // mode but with another sent exchange is not a dupe here.
    return dupeOrNeeded(sent, QStringLiteral("*** DUPE station ***"),
                        Key{.mode = ModePart::Exact, .exchange = {ExchangeColumn::Num1Tx}});
}

std::optional<QString> Contest_HIQP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return qsoparty::dxFirstSuggestion(context(), qso);
}

bool Contest_HIQP::m1IsValidForQso(C_QsoClass &qso) { return qsoparty::dxWordValid(party(), qso); }

} // namespace tvk::contest
