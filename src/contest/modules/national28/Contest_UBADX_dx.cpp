/*
 * Builds the rule table for the side of the UBA DX Contest played from outside Belgium and adds
 * the steps the table leaves to code. The constructor hands rules() to the base class, and rules()
 * starts from commonRules() and sets what differs. For a received QSO, split() fills the two
 * exchange fields, the check methods announce new multipliers and m2IsValidForQso() tests the
 * section. Scoring goes through score(), which reads the log for the extra points before the base
 * class does the sum. Entity 209, Belgium, decides which path split(), the typing check and the
 * section test take.
 */
#include "contest/modules/national28/Contest_UBADX_dx.h"

#include <cmath>

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetContestFrame.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kUbaDxDxBelgium = 209;
const QStringList kUbaDxDxBands = presets::fiveContestBands();

// Tries the entity numbers 1 to 599 against isEuStation(), so the points, the first multiplier and
// the typing banner share one definition of the Union. A member numbered 600 or higher would be
// missed here.
QList<qint64> ubaDxEuEntities()
{
    QList<qint64> eu;
    for (qint64 adif = 1; adif < 600; ++adif)
        if (Contest_UBADX_ON::isEuStation(adif))
            eu << adif;
    return eu;
}

} // namespace

Contest_UBADX_dx::Contest_UBADX_dx(const ModuleContext &ctx) : Contest_UBADX_ON(ctx, &rules) {}

// The Belgian count enters twice, once in the share and once as a factor, so the result grows with
// its square. With 70 counted and 20 Belgian QSOs the share is 28.57 percent; times 200 and over
// 100 that gives 57.14, which is cut to 57.
qint64 Contest_UBADX_dx::extraPointsFor(qint64 counted, qint64 belgian)
{
    // Keeps a zero count out of the division below.
    if (belgian < 1 || counted < 1)
        return 0;
    const double share = double(belgian) * 100.0 / double(counted);
    return qint64(std::trunc(share * double(belgian * 10) / 100.0));
}

ContestRules Contest_UBADX_dx::rules(const Settings &)
{
    const QList<qint64> eu = ubaDxEuEntities();
    ContestRules r = commonRules();
    r.id.contestName = QStringLiteral("UBA DX Contest dx-side");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_UBA_dx_Autosave");
    r.caps.allowSpacesTx = false;
    // The first two rows cannot overlap, because eu holds no 209. The last row has no condition
    // and stands for everybody else.
    r.points.rows = {PointRow{.match = {.entities = {kUbaDxDxBelgium}}, .p1 = 10},
                     PointRow{.match = {.entities = eu}, .p1 = 3}, PointRow{.p1 = 1}};
    // The serial is the whole sent exchange on this side, so the sent text is kept in one piece.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::Whole};
    // The numbers 0, 1 and 2 given to the multipliers are used again by the statistics, the tables
    // and the score board below. A change of order here has to be made there too.
    presets::frame28Mult(r, 0,
                         MultRule{.cand = Cand{.kind = CandKind::Entity, .entities = eu, .entityFilter = EntityFilter::Only},
                                  .scope = Scope::perBand()});
    // This rule has no entity filter, so it relies on the second field being empty for a station
    // outside Belgium. The value XXX earns no credit, and checkAfterNumRx() has to skip the same
    // value.
    presets::frame28Mult(r, 1,
                         MultRule{.cand = Cand{.kind = CandKind::Field,
                                               .column = ExchangeColumn::Num2Rx,
                                               .noneForValues = {QStringLiteral("XXX")}},
                                  .scope = Scope::perBand()});
    presets::frame28Mult(r, 2,
                         MultRule{.cand = Cand{.kind = CandKind::WpxPrefix,
                                               .entities = {kUbaDxDxBelgium},
                                               .entityFilter = EntityFilter::Only,
                                               .setsPrefix = true},
                                  .scope = Scope::perBand()});
    // The board gets multiplier 0 as country and multiplier 1 as state. The Belgian prefixes,
    // multiplier 2, are in neither count.
    r.scoreBoard = ScoreBoardRule{.multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    r.score.claim = ClaimForm::BonusInPoints;
    // The values are listed in the order of the placeholders, so the text and the list have to
    // change together.
    r.score.lines = {ScoreLine{QStringLiteral("%lu (+%lu) QSO points x %lu multipliers"),
                               {{ScoreValue::Points}, {ScoreValue::Bonus}, {ScoreValue::Multipliers}}},
                     ScoreLine{QStringLiteral("= %@ total points"), {{ScoreValue::Total, NumberStyle::Grouped}}}};

    using C = StatCell;
    // The cells stand in the order of the headings after Band. The closing row takes distinct
    // credits for the three multipliers and stays blank under Dupes and Total.
    presets::frame28Statistics(r, {"Band", "DXCC", "Sect.", "Prefix", "Dupes", "Total"},
                               presets::bandRows(kUbaDxDxBands),
                               {presets::creditedAny(0), presets::creditedAny(1), presets::creditedAny(2),
                                C::count(DupeFilter::Dupe), C::count(DupeFilter::Any)},
                               std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C::distinctCredits(2),
                                              C::fixed({}), C::fixed({})});
    presets::frame28Table(r, 0, QStringLiteral("DXCC"), QsoColumn::M1, kUbaDxDxBands);
    presets::frame28Table(r, 1, QStringLiteral("Prov."), QsoColumn::M2, kUbaDxDxBands);
    presets::frame28Table(r, 2, QStringLiteral("Pfx."), QsoColumn::M3, kUbaDxDxBands);

    CabrilloSpec line = presets::frame28Cabrillo();
    // No section is sent from this side, so a fixed filler holds its place in the line between the
    // sent serial and the worked call.
    CabField noSection = cabField(CabSource::Literal, 56);
    noSection.filler = QStringLiteral("--");
    // A received section of fewer than two characters is written as the filler, so a QSO with a
    // station outside Belgium still has something in the last column.
    CabField section = cabField(CabSource::Num2Rx, 0);
    section.filler = QStringLiteral("--");
    section.fillWhen = CabFillWhen::ShorterThan2;
    line.fields = {cabField(CabSource::OwnCall, 44),  cabField(CabSource::RstTx, 48, 3, 4),
                   cabField(CabSource::Num1Tx, 53),   noSection,
                   cabField(CabSource::Callsign, 70), cabField(CabSource::RstRx, 74, 3, 4),
                   cabField(CabSource::Num1Rx, 79),   section};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Category)] = {"A10HP - SINGLE OPERATOR 10M HIGH POWER",
                                               "A10LP - SINGLE OPERATOR 10M LOW POWER",
                                               "A15HP - SINGLE OPERATOR 15M HIGH POWER",
                                               "A15LP - SINGLE OPERATOR 15M LOW POWER",
                                               "A20HP - SINGLE OPERATOR 20M HIGH POWER",
                                               "A20LP - SINGLE OPERATOR 20M LOW POWER",
                                               "A40HP - SINGLE OPERATOR 40M HIGH POWER",
                                               "A40LP - SINGLE OPERATOR 40M LOW POWER",
                                               "A80HP - SINGLE OPERATOR 80M HIGH POWER",
                                               "A80LP - SINGLE OPERATOR 80M LOW POWER",
                                               "CHP - SINGLE OPERATOR ALL BANDS HIGH POWER",
                                               "CLP - SINGLE OPERATOR ALL BANDS LOW POWER",
                                               "D - MULTI-ONE (multi operator 1 TX)",
                                               "E - QRP (all band)",
                                               "Checklog"};

    r.divergences = {
        {QStringLiteral("clear-unproduced-parts"),
         QStringLiteral("the section candidate comes from whatever second field the record held before"),
         QStringLiteral("the received second field is cleared for a station outside Belgium, so no stale "
                        "section is credited")},
    };
    return r;
}

void Contest_UBADX_dx::split(C_QsoClass &qso) const
{
    // Split on every band: a Belgian station's first and last word, anyone else's whole text.
    RuleDrivenModule::split(qso);
    if (qso.adif == kUbaDxDxBelgium) {
        const SplitParts parts = splitExchange(SplitSpec{.form = SplitForm::FirstLast}, qso.numAllRx, false);
        qso.num1Rx = parts.p1;
        qso.num2Rx = parts.p2;
    }
}

Banner Contest_UBADX_dx::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // Returns before any candidate is written, so pm1 and pm3 keep what they held.
    if (!onContestBand(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // isEuStation() leaves out Belgium, so a Belgian station gets no country candidate here and is
    // looked up by its prefix further down.
    qso.pm1 = isEuStation(qso.adif) ? qso.dxcc : noValue();
    C_LogModel &store = *context().store;
    if (qso.adif != kUbaDxDxBelgium) {
        if (qso.pm1.isEmpty())
            return {};
        return national::newUnlessHeld(store, QStringLiteral("m1"), qso.pm1, qso, true,
                                       QStringLiteral("*** New country %1 ***").arg(qso.pm1));
    }
    qso.prefix = wpxPrefix(qso.callsign);
    // The candidate has to be in place before the lookup, which takes it as the value to search
    // for.
    qso.pm3 = qso.prefix;
    return national::newUnlessHeld(store, QStringLiteral("m3"), qso.pm3, qso, true,
                                   QStringLiteral("*** New ON Prefix ***"));
}

// Stays silent until the section has exactly three characters: "HC" gives no banner, "HCC" is
// looked up, and "XXX" is skipped because the multiplier rule credits nothing for it.
BannerReply Contest_UBADX_dx::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.num2Rx.size() != 3 || qso.num2Rx == QLatin1String("XXX"))
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), qso.num2Rx, qso, true,
                                   QStringLiteral("*** New Section ***"));
}

// For a station outside Belgium the first test already settles the answer and the section list is
// not consulted.
bool Contest_UBADX_dx::m2IsValidForQso(C_QsoClass &qso)
{
    return qso.adif != kUbaDxDxBelgium || sectionIsValid(qso);
}

// Counts in the logbook on each call instead of keeping a running figure, so the bonus follows
// edits and deletions.
qint64 Contest_UBADX_dx::getExtraPoints() const
{
    C_LogModel &store = *context().store;
    const std::optional<qint64> counted = store.countFromQuery(QStringLiteral("SELECT count(*) FROM logbook WHERE dupe = 0"));
    const std::optional<qint64> belgian =
        store.countFromQuery(QStringLiteral("SELECT count(*) FROM logbook WHERE dxccadif = ?"), {kUbaDxDxBelgium});
    // A store error grants nothing.
    if (!counted || !belgian)
        return 0;
    return extraPointsFor(*counted, *belgian);
}

// The inputs are const, so the bonus goes into a copy, replacing any extraBonus already there. It
// has to be set before the base class computes the figures.
ScoreFigures Contest_UBADX_dx::score(const ScoreInputs &in) const
{
    ScoreInputs withExtra = in;
    withExtra.extraBonus = getExtraPoints();
    return RuleDrivenModule::score(withExtra);
}

// Adds the bonus to the plain points, in line with the BonusInPoints claim in rules().
qint64 Contest_UBADX_dx::getQsoPoints()
{
    const ScoreFigures f = scoreFigures();
    return f.points + f.bonus;
}

} // namespace tvk::contest
