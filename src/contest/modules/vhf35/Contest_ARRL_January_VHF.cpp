/*
 * Rates a contest with four-character grids as multipliers per band, and supplies the rule frame,
 * Cabrillo layout, statistics, dupe probe and new-grid banner that other grid contests reuse
 * through static methods. rules() chooses the ADIF name and the band points by the display name. A
 * cached flag, whether the own call is W/VE, decides together with the entity of a QSO whether it
 * counts; the constructor sets it and loadPrefs() renews it. score() adds the rover's extra
 * multipliers from a log query to the base result, and getScroreLines() prints them.
 */
#include "contest/modules/vhf35/Contest_ARRL_January_VHF.h"

#include <QDateTime>

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/CountryResolver.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetVhf.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kArrlVhfBands{"6m", "1.25m", "2m", "70cm", "33cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"};
// The statistics rows, in the order the window shows them.
const QStringList kArrlVhfRowBands{"6m", "2m", "1.25m", "70cm", "33cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"};
// The multiplier window has no column for 3 cm and 1.25 cm.
const QStringList kArrlVhfTableBands{"6m", "2m", "1.25m", "70cm", "33cm", "23cm", "13cm", "9cm", "6cm"};

// Compared with the ADIF entity number of the own call as well as with that of a QSO.
constexpr qint64 kArrlVhfWveEntities[] = {291, 105, 166, 20, 103, 123, 174, 197, 134, 110,
                                          138, 9,   515, 297, 6,  182, 285, 202, 43,  1};

// rules() compares these texts with the display name by exact equality. Another name gets the
// January ADIF name but no point rows.
const QString kArrlVhfJanuary = QStringLiteral("ARRL January VHF Contest");
const QString kArrlVhfJune = QStringLiteral("ARRL June VHF Contest");
const QString kArrlVhfSeptember = QStringLiteral("ARRL September VHF Contest");

// Band points: {January, June and September}.
struct ArrlVhfBandPoints {
    const char *band;
    qint64 january;
    qint64 summer;
};
// A QSO on 23cm gives 4 points in January and 3 in June or September; up to 70cm both columns
// agree.
constexpr ArrlVhfBandPoints kArrlVhfPoints[] = {
    {"6m", 1, 1},   {"2m", 1, 1},   {"1.25m", 2, 2}, {"70cm", 2, 2}, {"33cm", 4, 3},   {"23cm", 4, 3},
    {"13cm", 8, 4}, {"9cm", 8, 4},  {"6cm", 8, 4},   {"3cm", 8, 4},  {"1.25cm", 8, 4},
};

} // namespace

Contest_ARRL_January_VHF::Contest_ARRL_January_VHF(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Filled here so that checks made before the first loadPrefs() already know the own side.
    m_meIsWorVE.store(ownCallIsWorVE());
}

bool Contest_ARRL_January_VHF::isWorVE(qint64 adif)
{
    for (qint64 e : kArrlVhfWveEntities)
        if (adif == e)
            return true;
    return false;
}

ContestRules Contest_ARRL_January_VHF::gridExchangeRules()
{
    // Starts from the general VHF preset, then resets the parts that do not fit a grid exchange.
    // The calling module gets blank point rules and has to add its own.
    ContestRules r = presets::vhf(QString());
    // Assigns the whole set and so drops the operations of the preset; a module that needs more
    // inserts them afterwards.
    r.id.ops = {Op::NumberToSend, Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo};
    r.caps.allowSpacesRx = false;
    r.caps.allowSpacesTx = false;
    r.caps.canExportCabrillo = true;
    r.caps.canExportEdi = false;
    r.edi.clear();
    r.exchange.sent = SentSpec{};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Whole};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::Whole};
    r.points = PointRule{};
    r.locatorValidity.reset();
    r.ownLocatorAlert.reset();
    // Refusals while typing are off in the frame; ARRL August switches them on again.
    r.banners.refusals.enabled = false;
    r.banners.afterRx = BannerTexts::AfterRx::EmptyText;
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .field = SuggestRule::Field::NumAllRx};
    r.id.contestName = QStringLiteral("ARRL_VHF_Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ARRL_VHF_Autosave");
    r.gateOrder = GateOrder::DupeFirst;
    // Both grids join call and band in the key: a station worked from FN31 in FN42 and later in
    // FN43 makes two QSOs.
    r.dupeKey = Key{.exchange = {ExchangeColumn::Num1Tx, ExchangeColumn::Num1Rx}};
    r.stats = StatsSources{};
    // The result is (p1 + p2) times the credited multipliers. A contest without multipliers has to
    // replace these forms.
    r.score.points = PointsForm::P1PlusP2;
    r.score.multipliers = MultForm::Credited;
    r.score.claim = ClaimForm::Product;
    r.score.claimOperation = true;
    r.score.lines = ScoreSpec::standardLines();
    r.cabrilloVersion = QStringLiteral("3.0");
    r.cabLocationHint = QStringLiteral("ARRL or RAC Section");
    const QStringList unused{QStringLiteral("Not applicable")};
    // Each header list starts as not applicable, so a module fills in just the headers its contest
    // uses.
    for (QStringList &list : r.cabLists)
        list = unused;
    // Has to follow the loop, which would otherwise leave "Not applicable" here as well; the
    // section comes with the hint set above.
    r.cabLists[size_t(CabHeader::Location)] = {};
    return r;
}

CabrilloSpec Contest_ARRL_January_VHF::gridCabrillo(CabBandTexts bandWords, std::vector<CabModeCode> modes,
                                                    const QString &otherMode)
{
    CabrilloSpec c;
    c.frequency.bandTexts = bandWords;
    c.modes = std::move(modes);
    c.otherMode = otherMode;
    // padTo is a column of the line, not a field width: the sent grid has the 15 columns from 42
    // to 57, the call the 12 up to 69. The received grid ends the line and needs no padding.
    c.fields = {{.source = CabSource::OwnCall, .padTo = 42},
                {.source = CabSource::NumAllTx, .padTo = 57},
                {.source = CabSource::Callsign, .padTo = 69},
                {.source = CabSource::NumAllRx}};
    return c;
}

CabrilloSpec Contest_ARRL_January_VHF::arrlVhfCabrillo()
{
    // A mode without a pair in this list, such as SSB, is written with the last argument, PH.
    return gridCabrillo(CabBandTexts::WordsOnly,
                        {{QStringLiteral("CW"), QStringLiteral(" CW ")}, {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                         {QStringLiteral("PSK"), QStringLiteral(" DG ")}, {QStringLiteral("FT8"), QStringLiteral(" DG ")},
                         {QStringLiteral("FT4"), QStringLiteral(" DG ")}, {QStringLiteral("FM"), QStringLiteral(" FM ")}},
                        QStringLiteral(" PH "));
}

void Contest_ARRL_January_VHF::gridStatistics(ContestRules &r, const QStringList &bands)
{
    using C = StatCell;
    // Five columns but four cells per row, since the first column holds the label. With that
    // column counted as 0, the last cell adds columns 2 and 3: 40 QSOs and 3 dupes give 43. The
    // closing list counts distinct grids over the log, so a grid credited on 6m and 2m is one
    // there and two in the band sums.
    presets::nationalStatistics(r, {{"", 70}, {"Grids", 60}, {"QSOs", 60}, {"Dupes", 60}, {"Total", 57}},
                                presets::bandRows(bands),
                                {presets::creditedAny(0), C::count(), C::count(DupeFilter::Dupe),
                                 C::sumOf({{-1, 2}, {-1, 3}})},
                                std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}});
}

ContestRules Contest_ARRL_January_VHF::rules(const Settings &s)
{
    ContestRules r = gridExchangeRules();
    const QString name = s.displayName();
    r.id.adifName = name == kArrlVhfJune        ? QStringLiteral("ARRL-VHF-JUN")
                    : name == kArrlVhfSeptember ? QStringLiteral("ARRL-VHF-SEP")
                                                : QStringLiteral("ARRL-VHF-JAN");
    r.gate.bands = kArrlVhfBands;
    // Any other display name scores nothing.
    if (name == kArrlVhfJanuary || name == kArrlVhfJune || name == kArrlVhfSeptember) {
        // One row per band, with the points picked now; a changed display name takes effect only
        // when the rules are built again.
        for (const ArrlVhfBandPoints &row : kArrlVhfPoints)
            r.points.rows.push_back(
                {.match = {.bands = {QString::fromLatin1(row.band)}}, .p1 = name == kArrlVhfJanuary ? row.january : row.summer});
    }
    Cand grid = Cand::field(ExchangeColumn::Num1Rx);
    // Anything but exactly four characters gives no candidate, so a six-character locator is not
    // cut down to its square.
    grid.exactLength = 4;
    // FN31 worked on 6m and on 2m counts as two multipliers.
    r.mult[0] = MultRule{.cand = grid, .scope = Scope::perBand()};
    gridStatistics(r, kArrlVhfRowBands);
    // A grid on 3cm or 1.25cm has no column here but is still a candidate and appears in the
    // statistics, which use the row list.
    r.tables[0] = TableSpec::perBand(QStringLiteral("Grid"), QsoColumn::M1, kArrlVhfTableBands, 10);
    r.cabrillo = std::optional<CabrilloSpec>(arrlVhfCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"ARRL-VHF-JAN", "ARRL-VHF-JUN", "ARRL-VHF-SEP"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "FM"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "VHF-3-BAND", "VHF-FM-ONLY"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "Unlimited"};
    r.cabLists[size_t(CabHeader::Station)] = {"FIXED", "MOBILE", "PORTABLE", "ROVER", "ROVER-LIMITED",
                                              "ROVER-UNLIMITED"};
    r.divergences = {
        {QStringLiteral("kept-texts"), QStringLiteral("\"Unlimited\" and a two-character \"??\" band word"),
         QStringLiteral("kept; \"??\" is padded to the band word's five characters")},
    };
    return r;
}

// Without a resolver the own side counts as not W/VE, and then only QSOs with a W/VE entity are in
// the contest.
bool Contest_ARRL_January_VHF::ownCallIsWorVE() const
{
    const std::shared_ptr<const CountryResolver> &countries = context().countries;
    if (!countries)
        return false;
    // The clock of the context goes first; the system time in UTC is the fallback when none is
    // set.
    const QDateTime now = context().clock ? context().clock() : QDateTime::currentDateTimeUtc();
    return isWorVE(countries->getDXCC(settings().value(QStringLiteral("MyCallsign")), now).adif);
}

void Contest_ARRL_January_VHF::loadPrefs()
{
    // The base loads first, then the flag is taken again, so a changed own call takes effect.
    // Without the second step wveSide() would keep judging by the old call.
    RuleDrivenModule::loadPrefs();
    m_meIsWorVE.store(ownCallIsWorVE());
}

// With a W/VE own call the entity of the QSO no longer matters; otherwise it must be one of the
// listed entities.
bool Contest_ARRL_January_VHF::inContest(const C_QsoClass &qso) const { return wveSide(qso); }

void Contest_ARRL_January_VHF::candidates(C_QsoClass &qso, Site site) const
{
    // The base fills in the grid candidate from the rules, and it is removed afterwards if neither
    // side is W/VE. In the other order the base could put it back.
    RuleDrivenModule::candidates(qso, site);
    if (!wveSide(qso))
        qso.pm1 = noValue();
}

// An empty banner means accepted. On a refusal the candidates are cleared too, so that a refused
// entry offers no multiplier.
Banner Contest_ARRL_January_VHF::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!onContestBand(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (wveSide(qso))
        return {};
    qso.pm1 = qso.pm2 = noValue();
    return {QStringLiteral("*** QSOs to W/VE only ***"), Colour::Red};
}

std::pair<C_QsoClass, Key> Contest_ARRL_January_VHF::gridDupeProbe(const C_QsoClass &qso)
{
    // The key compares num1Tx and num1Rx, while the typed texts are in the numAll fields. They are
    // copied into a separate record, which leaves the QSO being typed unchanged.
    C_QsoClass probe = qso.copy();
    probe.num1Tx = qso.numAllTx;
    probe.num1Rx = qso.numAllRx;
    // Until the whole grid is typed, any received grid repeats.
    Key key{.exchange = {ExchangeColumn::Num1Tx}};
    // With "FN3" typed the key holds only the sent grid; with "FN31" the received one joins it and
    // a new grid of the same call is no longer a dupe.
    if (qso.numAllRx.size() == 4)
        key.exchange.push_back(ExchangeColumn::Num1Rx);
    return {probe, key};
}

BannerReply Contest_ARRL_January_VHF::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // Tested before the log is probed, so a QSO outside the contest gets this refusal and not a
    // dupe message.
    if (!wveSide(qso)) {
        qso.pm1 = qso.pm2 = noValue();
        return Banner{QStringLiteral("*** QSOs to W/VE only ***"), Colour::Red};
    }
    const auto [probe, key] = gridDupeProbe(qso);
    return dupeOrNeeded(probe, QStringLiteral("*** DUPE station ***"), key);
}

Banner Contest_ARRL_January_VHF::newGridBanner(C_LogModel &store, C_QsoClass &qso, const QString &grid,
                                               bool perSentGrid)
{
    if (qso.numAllRx.size() < 2)
        return {};
    // Written before the grid is tested, so the caller's QSO takes over the typed text even when
    // no banner follows.
    qso.num1Rx = qso.numAllRx;
    if (grid.isEmpty())
        return {};
    QString sql = QStringLiteral("SELECT count(*) FROM logbook WHERE band = ? AND m1 = ?");
    // The order of the values follows the question marks in the query; the sent grid is appended
    // to both last.
    QVariantList values{qso.band, grid};
    if (perSentGrid) {
        sql += QStringLiteral(" AND num1tx = ?");
        values << qso.numAllTx;
    }
    const std::optional<qint64> held = store.countFromQuery(sql, values);
    // A store error names nothing new.
    if (!held || *held > 0)
        return {};
    return {QStringLiteral("*** New Grid ***"), Colour::Green};
}

BannerReply Contest_ARRL_January_VHF::checkAfterNumRx(C_QsoClass &qso)
{
    // Asks without the sent grid, in line with the multiplier scope of once per band. The context
    // must hold a store, as it is dereferenced here.
    return newGridBanner(*context().store, qso, qso.numAllRx, false);
}

bool Contest_ARRL_January_VHF::m1IsValidForQso(C_QsoClass &qso)
{
    if (!locatorHasForm(qso.numAllRx, LocatorForm::Four))
        return false;
    // The locator changes only once the grid is valid; a refused text leaves the earlier one in
    // place.
    qso.locator = qso.numAllRx;
    return true;
}

std::optional<qint64> Contest_ARRL_January_VHF::extraRoverMultipliers() const
{
    return context().store->countFromQuery(
        QStringLiteral("SELECT count(DISTINCT num1tx) FROM logbook WHERE length(num1tx) = 4"));
}

ScoreFigures Contest_ARRL_January_VHF::score(const ScoreInputs &in) const
{
    ScoreFigures f = RuleDrivenModule::score(in);
    // One sent grid adds nothing; a store error adds nothing either.
    const qint64 extra = extraRoverMultipliers().value_or(0);
    // The bonus is either 0 or at least 2, which getScroreLines() relies on when it chooses the
    // text.
    f.bonus = extra >= 2 ? extra : 0;
    // The total of the base does not know the bonus and is replaced: 100 points with 20
    // multipliers and 3 sent grids give 100 x 23 = 2300.
    f.total = f.claimed = double(claimedScore(f.points, f.multipliers + f.bonus));
    return f;
}

QStringList Contest_ARRL_January_VHF::getScroreLines()
{
    const ScoreFigures f = scoreFigures();
    ScoreSpec lines;
    // With extra multipliers the first line reads like "100 QSO points x (20 multipliers + 3
    // extra)"; without them the default ScoreSpec is passed on.
    if (f.bonus >= 2)
        lines.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points x (%lu multipliers + %lu extra)"),
                                 .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}, {ScoreValue::Bonus}}},
                       ScoreLine{.text = QStringLiteral("= %@ total points"),
                                 .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    return scoreLines(lines, f);
}

} // namespace tvk::contest
