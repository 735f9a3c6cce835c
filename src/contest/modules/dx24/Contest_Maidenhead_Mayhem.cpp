/*
 * Scores grid contacts by mode group, band and the position of the received field against the own
 * one. ownGrid() and firstRing() supply the geometry that rate() turns into a factor, while
 * candidates() supplies the field to be credited as multiplier. CW, phone and everything else form
 * the three mode groups; the dupe key, multiplier scope, statistics, grid table and banner query
 * all rely on the same split and have to change together. Own grid and bonus stations are read
 * from the settings at each rating, so a changed setting affects the QSOs rated after it.
 */
#include "contest/modules/dx24/Contest_Maidenhead_Mayhem.h"

#include "common/MyCommonFucs.h"
#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/CallHistory.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"
#include "reference/BandData.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kMayhemBands = presets::sixContestBands();
const QStringList kMayhemLowBands{"160m", "80m", "40m"};
const QStringList kMayhemPhone{"SSB", "FM"};
// The data group has no list of its own: it is whatever is not named here, so a new digital mode
// falls into it without a change.
const QStringList kMayhemCwPhone{"CW", "SSB", "FM"};
constexpr ModeGrouping kMayhemGroups = ModeGrouping::CwPhoneData;

// A 2-character grid is checked as its square "44".
bool mayhemGridValid(const QString &grid)
{
    // The added digits only give the check a full square to look at: "JO" is tested as "JO44".
    // Lengths other than 2 and 4 are refused before the locator check is called.
    if (grid.size() == 2)
        return common::MyCommonFucs::locatorIsValid(grid + QStringLiteral("44"));
    return grid.size() == 4 && common::MyCommonFucs::locatorIsValid(grid);
}

// The stored modes of a mode group, for the "held already" banner query.
QString mayhemGroupCondition(const QString &mode)
{
    // These conditions have to match kMayhemGroups, or the banner would disagree with the credit.
    // Only fixed text is returned; the mode itself never becomes part of the SQL.
    if (mode == QLatin1String("CW"))
        return QStringLiteral("mode = 'CW'");
    if (kMayhemPhone.contains(mode))
        return QStringLiteral("(mode = 'SSB' OR mode = 'FM')");
    return QStringLiteral("mode NOT IN ('CW', 'SSB', 'FM')");
}

} // namespace

Contest_Maidenhead_Mayhem::Contest_Maidenhead_Mayhem(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// Only the length of the exchange is tested, not its form. A 6-character entry such as "JO31AA" is
// passed over and the field of "MyLocator" is used. With neither setting the result is shorter
// than 2 characters, which rate() and showAlertAfterStart() both handle.
QString Contest_Maidenhead_Mayhem::ownGrid(const Settings &settings)
{
    const QString sent = settings.value(QStringLiteral("ExchangeToSend"));
    if (sent.size() == 2 || sent.size() == 4)
        return sent;
    return settings.value(QStringLiteral("MyLocator")).left(2);
}

QStringList Contest_Maidenhead_Mayhem::firstRing(const QString &grid)
{
    const QString check = grid.size() == 2 ? grid + QStringLiteral("44") : grid;
    // The length is tested first because the code below reads the first two characters.
    if (grid.size() < 2 || !common::MyCommonFucs::locatorIsValid(check))
        return {};
    const QChar x = grid.at(0);
    const QChar y = grid.at(1);
    // A field has eight neighbours only if there is a row below and above it. In row A or R one of
    // them would fall outside the letters A to R.
    if (y == u'A' || y == u'R')
        return {};
    // Longitude wraps around the globe; latitude stops at the poles (refused above).
    const QChar w = x == u'A' ? QChar(u'R') : QChar(x.unicode() - 1);
    const QChar e = x == u'R' ? QChar(u'A') : QChar(x.unicode() + 1);
    const QChar s(y.unicode() - 1);
    const QChar n(y.unicode() + 1);
    auto f = [](QChar a, QChar b) { return QString(a) + b; };
    // For "JO" this gives IN, JN, KN, IO, KO, IP, JP, KP. For "AO" the western neighbours start
    // with R: RN, RO, RP. The own field is not in the list.
    return {f(w, s), f(x, s), f(e, s), f(w, y), f(e, y), f(w, n), f(x, n), f(e, n)};
}

QStringList Contest_Maidenhead_Mayhem::bonusStations(const Settings &settings)
{
    const QString text = settings.value(QStringLiteral("BonusStation"));
    // The parts stay as written: one with blanks around it never matches a call.
    return text.size() >= 3 ? text.split(u',') : QStringList{};
}

ContestRules Contest_Maidenhead_Mayhem::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("Maidenhead Mayhem Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_Maidenhead_Meyhem_Autosave");
    r.id.adifName = QStringLiteral("MAIDENHEAD-MAYHEM");
    r.id.ops.insert(Op::ShowAlertAfterStart);
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kMayhemBands;
    // With mode groups in the key, FM after SSB with the same call and band is a dupe, and so is
    // one data mode after another.
    r.dupeKey = Key::callBandGroup(kMayhemGroups);
    r.exchange.sent = SentSpec{};  // the own grid, see nextNumberToSendFor
    r.points.setsP2 = true;
    // Same grouping as the dupe key: a field counts once on a band for CW, once for phone and once
    // for data.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::bandModeGroup(kMayhemGroups)};
    r.suggest.cheat = CheatTable::Grids;
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("MAIDENHEAD-MAYHEM"),
                                  .multiNames = {QStringLiteral("gridsquare"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    // The bonus is added after the multiplication and is not multiplied itself: 100 points, 10
    // multipliers and one bonus QSO give 100 x 10 + 500 = 1500.
    r.score.points = PointsForm::P1;
    r.score.bonus = BonusForm::SumP2;
    r.score.claim = ClaimForm::Product;
    r.score.claimOperation = true;
    r.score.lines = {ScoreLine{QStringLiteral("(%lu points x %lu multi) + %lu bonus"),
                               {{ScoreValue::Points}, {ScoreValue::Multipliers}, {ScoreValue::Bonus}}},
                     ScoreLine{QStringLiteral("= %@ total points"), {{ScoreValue::Total, NumberStyle::Grouped}}}};

    // Statistics: labels without a colon; "160" counts 160 m.
    r.stats = StatsSources{};
    using C = StatCell;
    // A group is given either by its modes or by what it excludes. CW and phone pass the first
    // list; data passes an empty first list and excludes all the others.
    auto credited = [](const QStringList &modes, const QStringList &excluded) {
        C c = presets::creditedAny(0);
        c.modes = modes;
        c.excludedModes = excluded;
        return c;
    };
    auto qsos = [](const QStringList &modes, const QStringList &excluded) {
        C c = C::count();
        c.modes = modes;
        c.excludedModes = excluded;
        return c;
    };
    auto distinct = [](const QStringList &modes, const QStringList &excluded) {
        C c = C::distinctCredits(0);
        c.modes = modes;
        c.excludedModes = excluded;
        return c;
    };
    const QStringList cw{"CW"};
    StatLayout &layout = r.statistics.layout;
    // Drops the layout that came with the national preset, as the rows below are appended and
    // would otherwise follow the preset's own.
    layout = {};
    layout.columns = {{"Bnd", 34}, {"M C", 38}, {"M D", 38}, {"M S", 38}, {"Q C", 38}, {"Q D", 38}, {"Q S", 38}, {"All", 43}};
    // The cells follow the headings after "Bnd". The last one adds columns 4 to 6, the three QSO
    // counts, with the label as column 0; the multiplier columns stay out of it.
    const std::vector<C> bandCells{credited(cw, {}), credited({}, kMayhemCwPhone), credited(kMayhemPhone, {}),
                                   qsos(cw, {}), qsos({}, kMayhemCwPhone), qsos(kMayhemPhone, {}),
                                   C::sumOf({{-1, 4}, {-1, 5}, {-1, 6}})};
    for (const QString &band : kMayhemBands)
        layout.rows.push_back({.label = band == QLatin1String("160m") ? QStringLiteral("160") : band,
                               .bands = {band}, .cells = bandCells, .summed = true});
    // Seven default cells make an empty line between the bands and the totals.
    layout.rows.push_back({.cells = std::vector<C>(7)});
    // "All" counts different fields and "Sum" adds up the band rows. "JO" credited in CW on two
    // bands is 1 in "All" but 2 in "Sum".
    layout.rows.push_back({.label = QStringLiteral("All"),
                           .cells = {distinct(cw, {}), distinct({}, kMayhemCwPhone), distinct(kMayhemPhone, {}), C{}, C{},
                                     C{}, C{}}});
    layout.rows.push_back({.label = QStringLiteral("Sum"), .cells = std::vector<C>(7, C::columnSum())});

    // Each band cell shows the mode groups a field was worked in: "C", "D", "S".
    TableSpec table;
    table.title = QStringLiteral("Grid");
    table.column = QsoColumn::M1;
    table.divisor = 7;
    for (const QString &band : kMayhemBands) {
        const QString key = reference::BandData::keyForBand(band);
        // The three columns of a band share one key, and their bits add up in one cell: CW (1) and
        // phone (4) give 5, shown as "CS". Each sum from 1 to 7 needs its text in markTexts below.
        table.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = cw, .markBit = 1});
        table.columns.push_back({.key = key, .title = band, .bands = {band}, .excludedModes = kMayhemCwPhone, .markBit = 2});
        table.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = kMayhemPhone, .markBit = 4});
    }
    table.markTexts = {{1, "C"}, {2, "D"}, {3, "CD"}, {4, "S"}, {5, "CS"}, {6, "DS"}, {7, "CDS"}};
    r.tables[0] = table;

    // No reports; the sent grid from column 49, the call from 56, the received grid from 74.
    CabrilloSpec cab;
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                 {QStringLiteral("SSB"), QStringLiteral(" PH ")},
                 {QStringLiteral("FM"), QStringLiteral(" PH ")}};
    // The modes outside the list above are those of the data group, and they are all written with
    // this one code.
    cab.otherMode = QStringLiteral(" RY ");
    cab.fields = {cabField(CabSource::OwnCall, 48), cabField(CabSource::NumAllTx, 55, 6, 7),
                  cabField(CabSource::Callsign, 73), cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"MAIDENHEAD-MAYHEM"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"VETERAN", "ROOKIE"};
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("the full recount groups dupes by exact mode"),
         QStringLiteral("every road groups by mode group, so FM after SSB stays a dupe after a bulk import")},
        {QStringLiteral("score-board-names"), QStringLiteral("the score board's count is the whole log's multipliers"),
         QStringLiteral("it counts the credited fields of the list it is given")},
        {QStringLiteral("FILL"), QStringLiteral("an own grid shorter than 2 characters is not settled"),
         QStringLiteral("base points times 1")}};
    return r;
}

// No mode test is needed, since every mode belongs to one of the three groups. The first two
// characters are taken as they are; whether the grid is well formed is a matter for
// m1IsValidForQso().
void Contest_Maidenhead_Mayhem::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (kMayhemBands.contains(qso.band) && qso.numAllRx.size() >= 2)
        qso.pm1 = qso.numAllRx.left(2);
}

Points Contest_Maidenhead_Mayhem::rate(const C_QsoClass &qso) const
{
    const Settings s = settings();
    Points p;
    // Set before the early return below, so a bonus station earns its 500 points even when a grid
    // is missing. The call must equal an entry of the list exactly.
    if (bonusStations(s).contains(qso.callsign))
        p.p2 = 500;
    const qint64 base = qso.mode == QLatin1String("CW") ? 3 : kMayhemPhone.contains(qso.mode) ? 2 : 1;
    p.p1 = base;
    const QString own = ownGrid(s);
    // Without both grids there is no position to compare, so the base points stand with a factor
    // of 1.
    if (qso.numAllRx.size() < 2 || own.size() < 2)
        return p;
    const bool low = kMayhemLowBands.contains(qso.band);
    const QString field = qso.numAllRx.left(2);
    // Starts with the factor for far fields and lowers or raises it for near ones. Own field, ring
    // and farther give 1, 2, 3 on the low bands and 3, 1, 2 on the high ones. From "JO", a CW QSO
    // with "KO" earns 3 x 2 = 6 on 40m but 3 x 1 = 3 on 20m.
    qint64 factor = low ? 3 : 2;
    if (field == own.left(2))
        factor = low ? 1 : 3;
    else if (firstRing(own).contains(field))
        factor = low ? 2 : 1;
    p.p1 = base * factor;
    return p;
}

Banner Contest_Maidenhead_Mayhem::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (kMayhemBands.contains(qso.band))
        return {};
    qso.pm1 = noValue();
    return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
}

BannerReply Contest_Maidenhead_Mayhem::checkAfterNumRx(C_QsoClass &qso)
{
    if (!kMayhemBands.contains(qso.band))
        return Banner{};
    // m1 holds fields, so a received square is cut down before the lookup: "JO31" is looked up as
    // "JO".
    const QString key = qso.numAllRx.size() >= 3 ? qso.numAllRx.left(2) : qso.numAllRx;
    // The two placeholders are filled in this order, first the field and then the band. The group
    // condition carries no placeholder of its own.
    const std::optional<qint64> held = context().store->countFromQuery(
        QStringLiteral("SELECT count(*) FROM logbook WHERE m1 = ? AND band = ? AND ") + mayhemGroupCondition(qso.mode),
        {key, qso.band});
    // If the store gives no count, no banner is shown, so a failed query is not announced as a new
    // multiplier.
    if (held && *held == 0)
        return Banner{QStringLiteral("*** Needed multiplier ***"), Colour::Green};
    return Banner{};
}

BannerReply Contest_Maidenhead_Mayhem::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // The band comes first: off the contest bands the operator gets the band warning and not the
    // dupe message.
    if (!kMayhemBands.contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

// The log comes first, and the grid from there is returned in full. No answer from the store ends
// the search, while an empty list means the call is new and lets the grid table be asked, if its
// use is switched on and it is present.
std::optional<QString> Contest_Maidenhead_Mayhem::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    const std::optional<C_QsoList> earlier = firstQsoOfCall(qso.callsign);
    if (!earlier)
        return std::nullopt;
    if (!earlier->isEmpty())
        return earlier->first().numAllRx;
    if (useCheatDb() && context().cheat)
        if (const std::optional<QString> grid = context().cheat->suggestion(CheatTable::Grids, qso.callsign))
            return grid->left(2);
    return std::nullopt;
}

// Tests the whole received text and not just the credited field, so "JO" and "JO31" can pass while
// "JO3" and a 6-character locator do not.
bool Contest_Maidenhead_Mayhem::m1IsValidForQso(C_QsoClass &qso) { return mayhemGridValid(qso.numAllRx); }

std::optional<Alert> Contest_Maidenhead_Mayhem::showAlertAfterStart()
{
    // ownGrid() looks at the length only, so the form is tested here: "99" would be taken as an
    // own grid but still raises the alert.
    if (mayhemGridValid(ownGrid(settings())))
        return std::nullopt;
    return Alert{QStringLiteral("Your own grid is missing"),
                 QStringLiteral("Points are counted from your own grid (a field such as JO or a square such as JO31). "
                                "Enter it as the exchange to send or as your locator in the contest settings: until "
                                "then every QSO scores its base points only.")};
}

} // namespace tvk::contest
