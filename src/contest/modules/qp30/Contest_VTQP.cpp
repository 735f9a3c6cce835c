/*
 * Runs the Vermont party, where grid squares from FT8 and FT4 count beside counties, states and
 * entities. Before an exchange is split or a call is checked, the FT modes have it filled from the
 * locators. candidates() then places counties in m1, states and grids together in m2, and entities
 * in m3. Statistics and score() tell the two kinds in m2 apart by length, two characters against
 * four, so that difference must hold wherever m2 is written. score() counts the multipliers from
 * the stored log itself.
 */
#include "contest/modules/qp30/Contest_VTQP.h"

#include <cmath>

#include "common/MyCommonFucs.h"
#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// One spelling for both uses: the area in the parameters and the state credited with a Vermont
// county.
const QString &vtArea()
{
    static const QString a = QStringLiteral("VT");
    return a;
}

bool vtIsPhone(const QString &mode) { return mode == QLatin1String("SSB") || mode == QLatin1String("FM"); }

bool vtIsCwOrPhone(const QString &mode) { return mode == QLatin1String("CW") || vtIsPhone(mode); }

const Banner &vtBandRefused()
{
    static const Banner b{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return b;
}

// Its text also becomes the refusal in params(), so the banner and the rules show the same words.
const Banner &vtOnlyW1()
{
    static const Banner b{QStringLiteral("*** QSOs to W1 only ***"), Colour::Red};
    return b;
}

// The store's condition for the mode group of `mode`; the digital group
// takes `digital` when given, else every mode but CW, SSB and FM.
QString vtGroupCondition(const QString &mode, QVariantList &args, const QStringList &digital = {})
{
    if (mode == QLatin1String("CW")) {
        args << QStringLiteral("CW");
        return QStringLiteral("mode = ?");
    }
    if (vtIsPhone(mode)) {
        args << QStringLiteral("SSB") << QStringLiteral("FM");
        return QStringLiteral("mode IN (?, ?)");
    }
    if (digital.isEmpty()) {
        args << QStringLiteral("CW") << QStringLiteral("SSB") << QStringLiteral("FM");
        return QStringLiteral("mode NOT IN (?, ?, ?)");
    }
    QStringList marks;
    // One mark is made per value, so the number of placeholders follows the list; four modes give
    // "mode IN (?, ?, ?, ?)".
    for (const QString &m : digital) {
        args << m;
        marks << QStringLiteral("?");
    }
    return QStringLiteral("mode IN (%1)").arg(marks.join(QStringLiteral(", ")));
}

// The per-group tables: the Data column marks only RTTY, FT4 and FT8.
TableSpec vtTable(const QString &title, QsoColumn column, double divisor, double entryDivisor)
{
    TableSpec t = presets::qsoPartyGroupTable(title, column, true);
    // The preset picks the data modes by exclusion. That list is emptied so that the three modes
    // named next alone decide the column.
    t.columns[1].excludedModes.clear();
    t.columns[1].modes = {QStringLiteral("RTTY"), QStringLiteral("FT4"), QStringLiteral("FT8")};
    t.divisor = divisor;
    t.entryDivisor = entryDivisor;
    return t;
}

StatsSpec vtStatistics(bool inState)
{
    StatsSpec rule;
    StatLayout &l = rule.layout;
    l.columns = {{QStringLiteral("Band"), 71}, {QStringLiteral("CW"), 45},   {QStringLiteral("Data"), 45},
                 {QStringLiteral("SSB"), 45},  {QStringLiteral("Dupe"), 45}, {QStringLiteral("Total"), 45}};
    const presets::QsoPartyModeCells counts = presets::qsoPartyModeCells(StatCell::count());
    // The order must follow the columns above, with data before phone. Total adds columns 1 to 4,
    // dupes included: 10, 4, 6 and 1 give 21.
    const std::vector<StatCell> cells{counts.cw, counts.data, counts.phone, StatCell::count(DupeFilter::Dupe),
                                      StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}})};
    for (const char *band : {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"}) {
        const QString b = QString::fromLatin1(band);
        l.rows.push_back({.label = b + u':', .bands = {b}, .cells = cells, .summed = true});
    }
    // Five default cells form a spacer row; like the other rows it has one cell for each column
    // after the label.
    l.rows.push_back({.cells = std::vector<StatCell>(5)});
    l.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<StatCell>(5, StatCell::columnSum())});
    // QSOs holding a credit (dupes too), by mode group; m2 holds both states
    // (two characters) and grids (four).
    auto credited = [](int k, int length) {
        // k counts from zero, so 0 is m1, 1 is m2 and 2 is m3. Counties and entities pass length
        // 0, as their slots hold one kind of value; states pass 2 and grids 4 to divide m2.
        StatCell c = StatCell::credited(k);
        c.dupes = DupeFilter::Any;
        c.valueLength = length;
        return presets::qsoPartyModeCells(c);
    };
    auto groupRow = [](const QString &label, const presets::QsoPartyModeCells &m) {
        // Dupe and Total stay empty, because a credit belongs to a mode group and these columns do
        // not.
        return StatRow{.label = label, .cells = {m.cw, m.data, m.phone, StatCell::empty(), StatCell::empty()}};
    };
    l.rows.push_back(groupRow(QStringLiteral("Counties:"), credited(0, 0)));
    // Grids fill the Data cell alone, since candidates() accepts no grid in CW, SSB or FM.
    l.rows.push_back({.label = QStringLiteral("Grids:"),
                      .cells = {StatCell::empty(), credited(1, 4).data, StatCell::empty(), StatCell::empty(),
                                StatCell::empty()}});
    if (inState) {
        l.rows.push_back(groupRow(QStringLiteral("States:"), credited(1, 2)));
        l.rows.push_back(groupRow(QStringLiteral("DXCCs:"), credited(2, 0)));
    }
    return rule;
}

} // namespace

Contest_VTQP::Contest_VTQP(const ModuleContext &ctx) : QsoPartyModule(ctx, &rules, params()) {}

const QStringList &Contest_VTQP::vermontGrids()
{
    static const QStringList g{"FN32", "FN33", "FN34", "FN35", "FN44"};
    return g;
}

bool Contest_VTQP::isFtMode(const QString &mode) { return mode == QLatin1String("FT8") || mode == QLatin1String("FT4"); }

// The band list in params() also holds 30m, 17m and 12m, so testing it alone would let CW in
// there. FT8 on 30m passes this test, while RTTY or CW on 30m does not.
bool Contest_VTQP::bandIsValid(const C_QsoClass &qso)
{
    static const QStringList everyMode{"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
    static const QStringList ftOnly{"30m", "17m", "12m"};
    return everyMode.contains(qso.band) || (isFtMode(qso.mode) && ftOnly.contains(qso.band));
}

// Changes the QSO in place, for FT8 and FT4 only. An exchange that already has four characters is
// kept; any other length is replaced by the first four of the locator, so FN34ab gives FN34. With
// a locator shorter than four the text stays as it was.
void Contest_VTQP::rewriteFromLocators(C_QsoClass &qso, const QString &myLocator)
{
    if (!isFtMode(qso.mode))
        return;
    if (qso.numAllTx.size() != 4 && myLocator.size() >= 4)
        qso.numAllTx = myLocator.left(4);
    if (qso.numAllRx.size() != 4 && qso.locator.size() >= 4)
        qso.numAllRx = qso.locator.left(4);
}

const presets::QsoPartyParams &Contest_VTQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = vtArea();
        q.refusal = vtOnlyW1().text;
        q.bands = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"};
        q.grouping = ModeGrouping::CwPhoneData;
        // A QSO without a received exchange repeats any QSO of the call on
        // the band in the group.
        q.emptyRxMatchesAny = true;
        // The scope is the mode group, so a county worked on CW, phone and data counts three
        // times, but a second band adds nothing.
        q.inStateScope = Scope::modeGroup(ModeGrouping::CwPhoneData);
        // Copies the line above and so has to follow it.
        q.outOfStateScope = q.inStateScope;
        q.counties = ListSpec{.name = QStringLiteral("VT_Counties"), .separator = ListSeparator::Comma,
                              .help = HelpFormat::CodeTwoBlanksName, .headingsInHelp = false};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_VTQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoParty(p, in);
    // The preset above gives a full set of rules first; the assignments from here on overwrite
    // parts of it, so they must stay behind that call.
    r.id = {.contestName = QStringLiteral("VTQP"), .logTableAutoSaveName = QStringLiteral("LogTable_VTQP_Autosave"),
            .adifName = QStringLiteral("VT-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo,
                    Op::ShowAlertAfterStart}};
    r.statistics = vtStatistics(in);
    r.tables = {vtTable(QStringLiteral("County"), QsoColumn::M1, 4, 0),
                in ? vtTable(QStringLiteral("State/Grid"), QsoColumn::M2, 5, 2.5)
                   : vtTable(QStringLiteral("Grid"), QsoColumn::M2, 4, 0),
                vtTable(QStringLiteral("DXCC"), QsoColumn::M3, 4, 0)};
    // The third table lists entities, which an out-of-state station cannot be credited with.
    r.offerTable = {true, true, in};

    // Off the bands no points and never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.dupeKey = presets::qsoPartyKey(p);
    // checkForCallsign() passes the same key to dupeOrNeeded(), so the two have to be changed
    // together.
    r.bannerKey = presets::qsoPartySentKey(p);
    // Counties, grids (and in state states) and entities, once per mode group.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = p.inStateScope};
    r.mult[1] = MultRule{.cand = Cand{}, .scope = p.inStateScope};
    // Out of state candidates() leaves pm3 without a value, so no third rule is needed.
    if (in)
        r.mult[2] = MultRule{.cand = Cand{}, .scope = p.inStateScope};
    r.stats = StatsSources{};

    r.score.points = PointsForm::P1;
    r.score.claimOperation = true;
    // "Power_Multi" 1.0 to 2.0 as read; anything else counts 1.
    r.score.power = PowerSpec{.entry = QStringLiteral("Power_Multi"), .minimum = 1, .maximum = 2, .outside = 1,
                              .leadingInteger = false, .inClaim = true};
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points x %lu multipliers)"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points  (Power multi: %1.1f)"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped},
                                        {ScoreValue::Power, NumberStyle::OneDecimal}}}};

    CabrilloSpec cab;
    cab.frequency.bandTexts = CabBandTexts::TwoOnly;
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                 {QStringLiteral("SSB"), QStringLiteral(" PH ")},
                 {QStringLiteral("FM"), QStringLiteral(" PH ")}};
    // Any mode except CW, SSB and FM is written as DG, so a further digital mode needs no entry of
    // its own.
    cab.otherMode = QStringLiteral(" DG ");
    auto field = [](CabSource source, int padTo, bool trailing) {
        CabField f = cabField(source, padTo);
        f.trailingBlank = trailing;
        return f;
    };
    cab.fields = {field(CabSource::OwnCall, 44, false), field(CabSource::RstTx, 48, false),
                  field(CabSource::Num1Tx, 55, true),   field(CabSource::Callsign, 69, true),
                  field(CabSource::RstRx, 73, true),    field(CabSource::Num1Rx, 0, false)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLocationHint = QString();
    const QStringList na{QStringLiteral("Not applicable")};
    // Filled by position in the order of CabHeader; moving an entry would give its choices to
    // another header.
    r.cabLists = {QStringList{"VTQP"}, na, {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}, na, {"MIXED"}, {"ALL"},
                  {"HIGH", "LOW", "QRP"}, na, na, {}, na, na, na};
    r.divergences = {
        {QStringLiteral("QP-RECOUNT-LIVE-KEY"),
         QStringLiteral("the recount credits digital QSOs only in RTTY, PSK, FT8 and FT4 and groups dupes by the exact "
                        "mode: an MFSK credit is lost and an FM QSO after the same SSB QSO stops being a dupe"),
         QStringLiteral("the recount replays the live rule: every digital mode keeps its credit and the mode group "
                        "decides dupes")},
        {QStringLiteral("QP-CLAIM-FROM-LOG"),
         QStringLiteral("the claimed score is the value of the last score display"),
         QStringLiteral("the claimed score is computed whenever asked from the log (1.5 x P x M still cut to a whole "
                        "number)")},
        {QStringLiteral("QP-STATE-GROUP-FIRST"),
         QStringLiteral("the new-state banner compares the typed code while the credit takes its group's first code"),
         QStringLiteral("both take the first code of the group that holds the typed one")},
    };
    return r;
}

QString Contest_VTQP::myLocator() const { return settings().value(QStringLiteral("MyLocator")); }

void Contest_VTQP::split(C_QsoClass &qso) const
{
    // Must come before the copies below, or num1Tx and num1Rx would keep the text from before the
    // grid was filled in.
    rewriteFromLocators(qso, myLocator());
    qso.num1Tx = qso.numAllTx;
    qso.num2Tx = noValue();
    qso.num1Rx = qso.numAllRx;
    qso.num2Rx = noValue();
}

void Contest_VTQP::makeNumTxInfos(C_QsoClass &qso) const
{
    // The received side of the QSO can change here as well: with FT8 and a known locator numAllRx
    // becomes the grid, although only the sent fields are copied below.
    rewriteFromLocators(qso, myLocator());
    qso.num1Tx = qso.numAllTx;
    qso.num2Tx = noValue();
}

bool Contest_VTQP::inContest(const C_QsoClass &qso) const { return bandIsValid(qso); }

void Contest_VTQP::candidates(C_QsoClass &qso, Site) const
{
    // Cleared ahead of the band test, so a QSO moved to a band that does not count loses its old
    // candidates.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!bandIsValid(qso))
        return;
    const QString &rx = qso.num1Rx;
    if (!inState()) {
        if (qso.adif != 291)
            return;
        // Out of state one exchange gives one credit: three characters are a county in any mode,
        // and four are a grid only outside CW and phone.
        if (rx.size() == 3)
            qso.pm1 = rx;
        else if (!vtIsCwOrPhone(qso.mode) && rx.size() == 4)
            qso.pm2 = rx;
        return;
    }
    // Every mode beginning with FT takes a four-character exchange as the grid.
    if (qso.mode.startsWith(QLatin1String("FT")) && qso.numAllRx.size() == 4)
        qso.pm2 = qso.numAllRx;
    if (!qsoparty::isWve(qso.adif)) {
        if (qso.adif >= 1)
            qso.pm3 = qso.dxcc;
        return;
    }
    if (rx.size() == 3 && qso.adif == 291) {
        // A Vermont county earns two credits at once, the county in m1 and the state VT in m2.
        qso.pm1 = rx;
        qso.pm2 = vtArea();
    } else if (rx.size() == 2) {
        qso.pm2 = rx;
    }
    // The length keeps grids out of the state lookup; a two-character code is replaced by the
    // first code of its group, so variants of one state share a credit.
    if (qso.pm2.size() == 2)
        qso.pm2 = qsoparty::canonicalState(lists(), partyParams(), qso.pm2);
}

Points Contest_VTQP::rate(const C_QsoClass &qso) const
{
    // Outside the state only a county or grid sized exchange scores.
    if (!inState() && (qso.num1Rx.size() < 3 || qso.numAllRx.size() > 4))
        return {};
    // Phone gives 1 point; CW and the digital modes give 2. The second figure, p2, is not used in
    // this party.
    return {vtIsPhone(qso.mode) ? 1 : 2, 0};
}

ScoreFigures Contest_VTQP::score(const ScoreInputs &in) const
{
    // Points and power are taken from this result; multipliers, total and claim are worked out
    // again below because the grids need their own rule.
    ScoreFigures f = QsoPartyModule::score(in);
    // m2 holds states (two characters) and grids (four); a Vermont station
    // counts every three grids as one multiplier.
    const std::optional<QList<QVariantList>> rows = context().store->query(
        QStringLiteral("SELECT IFNULL(SUM(CASE WHEN %1 THEN 1 ELSE 0 END), 0), "
                       "IFNULL(SUM(CASE WHEN length(m2) = 2 THEN 1 ELSE 0 END), 0), "
                       "IFNULL(SUM(CASE WHEN length(m2) = 4 THEN 1 ELSE 0 END), 0), "
                       "IFNULL(SUM(CASE WHEN %2 THEN 1 ELSE 0 END), 0) FROM logbook")
            .arg(C_LogModel::hasValue(QStringLiteral("m1")), C_LogModel::hasValue(QStringLiteral("m3"))));
    qint64 multipliers = 0;
    if (rows && !rows->isEmpty()) {
        const QVariantList &row = rows->first();
        const qint64 counties = row.value(0).toLongLong(), states = row.value(1).toLongLong(),
                     grids = row.value(2).toLongLong(), entities = row.value(3).toLongLong();
        // The division drops the remainder: 5 counties, 10 states, 4 entities and 8 grids give 5 +
        // 10 + 4 + 2 = 21. Out of state each credited grid counts in full.
        multipliers = inState() ? counties + states + entities + grids / 3 : counties + grids;
    } else {
        f.points = 0;  // a store error grants nothing
    }
    f.multipliers = multipliers;
    // 101 points, 3 multipliers and a power factor of 1.5 give a total of 454.5 and a claim of
    // 454.
    f.total = f.points > 0 && f.multipliers > 0 ? double(f.points) * double(f.multipliers) * f.power : 0.0;
    // The claim drops the fraction of the power factor's product.
    f.claimed = std::trunc(f.total);
    return f;
}

Banner Contest_VTQP::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!bandIsValid(qso)) {
        qso.pm1 = qso.pm2 = qso.pm3 = noValue();
        return vtBandRefused();
    }
    // Out of state the entity alone decides, so the log is not searched.
    if (!inState())
        return qso.adif == 291 ? Banner{} : vtOnlyW1();
    if (qso.adif < 1 || qsoparty::isWve(qso.adif))
        return {};
    // Stored in the QSO and not just compared, so pm3 stays set after the call.
    qso.pm3 = qso.dxcc;
    // Only CW, phone and the digital modes PSK, RTTY, FT8 and FT4 are looked at.
    QVariantList args{qso.pm3};
    const QString group =
        vtGroupCondition(qso.mode, args, {QStringLiteral("PSK"), QStringLiteral("RTTY"), QStringLiteral("FT8"),
                                          QStringLiteral("FT4")});
    const std::optional<qint64> held =
        context().store->countFromQuery(QStringLiteral("SELECT count(*) FROM logbook WHERE m3 = ? AND ") + group, args);
    // On a store error nothing is announced, since an entity cannot be called new without the
    // count.
    if (!held)
        return {};
    if (*held == 0)
        return {QStringLiteral("*** New DXCC %1 ***").arg(qso.pm3), Colour::Green};
    return {};
}

BannerReply Contest_VTQP::checkAfterNumRx(C_QsoClass &qso)
{
    const qsoparty::Party pa = party();
    const QString &rx = qso.numAllRx;
    // The FT modes are handled first because their exchange is a grid, which belongs in slot 1 and
    // not with the counties.
    if (isFtMode(qso.mode)) {
        if (!pa.inState && !vermontGrids().contains(rx))
            return Banner{QStringLiteral("*** Seems not to be VT ***"), Colour::Red};
        const Banner b = qsoparty::newIfUncredited(pa, 1, qso, rx, QStringLiteral("*** New Grid ***"));
        // An empty banner is turned into no reply at all, unlike the other branches, which hand
        // the banner on as it is.
        return b.text.isEmpty() ? BannerReply{} : BannerReply{b};
    }
    if (!pa.inState)
        return qsoparty::newIfUncredited(pa, 0, qso, rx, partyParams().newCountyText);
    const bool county = rx.size() == 3 && qso.adif == 291;
    if (county) {
        const Banner b = qsoparty::newIfUncredited(pa, 0, qso, rx, partyParams().newCountyText);
        // A new county is shown first. If it is already credited, the check goes on to the state,
        // because the same QSO can still bring VT as new in this mode group.
        if (!b.text.isEmpty())
            return b;
    }
    if (qsoparty::isWve(qso.adif)) {
        // Mirrors candidates(): a county stands for VT, and any other exchange is mapped to the
        // code that would be credited.
        const QString state = county ? vtArea() : qsoparty::canonicalState(lists(), partyParams(), rx);
        return qsoparty::newIfUncredited(pa, 1, qso, state, partyParams().newStateText);
    }
    return Banner{};
}

BannerReply Contest_VTQP::checkForCallsign(C_QsoClass &qso)
{
    // Fills the sent exchange first, because the key at the end compares it; this happens even
    // when the call is still empty.
    makeNumTxInfos(qso);
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // The band is judged before the entity, so on a band that does not count the band message is
    // the one shown.
    if (!bandIsValid(qso))
        return vtBandRefused();
    if (!inState() && qso.adif != 291)
        return vtOnlyW1();
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"), presets::qsoPartySentKey(partyParams()));
}

std::optional<QString> Contest_VTQP::nextNumberToSendFor(const C_QsoClass &qso)
{
    const QString own = myLocator();
    // Agrees with rewriteFromLocators(), which uses the same four characters. With a shorter own
    // locator the exchange from the settings is sent in FT modes too.
    if (isFtMode(qso.mode) && own.size() >= 4)
        return own.left(4);
    return settings().value(QStringLiteral("ExchangeToSend"));
}

std::optional<QString> Contest_VTQP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // The exchange of the row stored last whose size fits the mode.
    const QString sizes = isFtMode(qso.mode) ? QStringLiteral("length(num1rx) = 4")
                                             : QStringLiteral("length(num1rx) IN (2, 3)");
    const std::optional<QList<QVariantList>> rows = context().store->query(
        QStringLiteral("SELECT num1rx FROM logbook WHERE callsign = ? AND %1 ORDER BY id DESC LIMIT 1").arg(sizes),
        {qso.callsign});
    if (rows && !rows->isEmpty())
        return rows->first().value(0).toString();
    // Without an earlier QSO an out-of-state station gets no suggestion; the entity and the lookup
    // below serve in-state stations.
    if (!inState())
        return std::nullopt;
    if (!qsoparty::isWve(qso.adif))
        return qso.dxcc;
    return qsoparty::cheatSuggestion(context(), qso);
}

bool Contest_VTQP::m1IsValidForQso(C_QsoClass &qso)
{
    const QString &rx = qso.numAllRx;
    // Any valid locator passes, not just the five Vermont grids; the banner is what points out a
    // grid from elsewhere.
    if (isFtMode(qso.mode))
        return common::MyCommonFucs::locatorIsValid(rx);
    // Here the county list decides and not the length, so a three-character text that is no county
    // is turned down.
    if (!inState())
        return lists().counties.admits(rx);
    // Contacts outside W/VE count for their entity, so any exchange is accepted from them, even an
    // empty one.
    if (!qsoparty::isWve(qso.adif))
        return true;
    return lists().counties.admits(rx) || lists().states.admits(rx);
}

std::optional<QString> Contest_VTQP::help_AllMultis_1() const
{
    if (inState())
        return qsoparty::helpText(partyParams(), context().resources.get(), true);
    // Out of state the grids are multipliers too, so they are added below the counties after a
    // blank line, one to a line.
    QString out = qsoparty::helpText(partyParams(), context().resources.get(), false) + QStringLiteral("\n\n");
    for (const QString &grid : vermontGrids())
        out += grid + u'\n';
    return out;
}

} // namespace tvk::contest
