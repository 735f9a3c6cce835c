/*
 * Holds what the two sides of the contest share: text helpers, a rule builder switched by dlSide,
 * and a base module for import, suggestions, country lookup and the summary sheet. oldSideRules()
 * leaves the multiplier candidate empty, so a module for a side has to supply its own, for which
 * countryOf(), creditHeld() and the letter helpers are at hand. For German stations the received
 * DOK is also copied into the state field. The summary sheet reads the statistics by column and
 * row position, so the table layout in oldSideRules() and summarySheet() must change together.
 */
#include "contest/modules/national29/WagContest.h"

#include <QVariant>

#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetFrame29.h"
#include "contest/framework/CountryResolver.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest::wag {

// Takes the first capital A to Z and skips everything before it: 05K gives K. Lower-case letters
// are skipped too, so k05 gives an empty text.
QString districtLetter(const QString &text)
{
    for (const QChar c : text)
        if (c >= u'A' && c <= u'Z')
            return QString(c);
    return {};
}

// Accepts either case and returns the letter as written: 12b gives b. Only A to Z count, so an
// umlaut is passed over.
QString firstLetter(const QString &text)
{
    for (const QChar c : text)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return QString(c);
    return {};
}

// The text NM stands for no DOK and is compared exactly, capitals included.
bool sendsDok(const C_QsoClass &qso)
{
    return qso.adif == kGermany && !qso.numAllRx.isEmpty() && qso.numAllRx != QLatin1String("NM");
}

const QStringList &bands()
{
    static const QStringList list = presets::fiveContestBands();
    return list;
}

// The DL side gets no point rows here and keeps the points of the preset, while the other side
// scores 3 for Germany and has no row for other entities.
ContestRules oldSideRules(bool dlSide)
{
    using namespace engine;
    ContestRules r = presets::frame29();
    r.id.contestName = dlSide ? QStringLiteral("WAG DL-side") : QStringLiteral("WAG dx-side");
    r.id.logTableAutoSaveName = dlSide ? QStringLiteral("LogTable_WAG_DL_Autosave") : QStringLiteral("LogTable_WAG_DX_Autosave");
    r.id.adifName = QStringLiteral("DARC-WAG");
    r.id.ops.insert(Op::UpdateStates).insert(Op::Summary);
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("WAG"),
                                  .multiNames = {QStringLiteral("country"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    if (!dlSide)
        r.exchange.sent = presets::serialSent();
    // The dupe test first: a repeat outside the bands or modes is a dupe too.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands();
    r.gate.modes = {"CW", "SSB"};
    r.dupeKey = Key::callBandMode();
    if (!dlSide)
        r.points.rows = {{.match = {.entities = {kGermany}}, .p1 = 3}};
    // The candidates are the module's own; a credit needs CW or SSB.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand(), .credit = Credit{.modes = {"CW", "SSB"}}};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst,
                            .fallback = SuggestRule::Fallback::Nothing,
                            .cheat = CheatTable::Dl,
                            .onlyEntities = {kGermany},
                            .entitiesForEverySource = true};
    r.stats = StatsSources{};
    using C = StatCell;
    // Total adds columns 2, 3 and 4, counted from Band as 0: 40 CW, 25 SSB and 3 dupes show 68.
    // The summary sheet reads columns 1 to 3 by the same numbers.
    presets::frame29Statistics(r,
                               {{"Band", 60},
                                {dlSide ? "DXCCs" : "Multi", 50},
                                {"CW", 50},
                                {"SSB", 50},
                                {"Dupes", 50},
                                {"Total", 48}},
                               bands(),
                               {presets::creditedAny(0), presets::frame29ModeCount("CW"), presets::frame29ModeCount("SSB"),
                                C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
                               std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
    r.tables[0] = presets::frame29Table(dlSide ? QStringLiteral("DXCC") : QStringLiteral("Multi"), QsoColumn::M1, bands());
    r.cabrillo = std::optional<CabrilloSpec>(
        presets::frame29Cabrillo(dlSide ? presets::Frame29Layout::A : presets::Frame29Layout::B));
    r.cabLocationHint = dlSide ? QStringLiteral("DOK") : QStringLiteral("Not applicable");
    r.cabLists[size_t(CabHeader::Contest)] = {"WAG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "ROOKIE", "YL"};
    return r;
}

} // namespace tvk::contest::wag

namespace tvk::contest {

WagContestModule::WagContestModule(const ModuleContext &ctx, Builder builder, bool suggestsEmpty)
    : RuleDrivenModule(ctx, std::move(builder)), m_suggestsEmpty(suggestsEmpty)
{
}

void WagContestModule::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    // The logbook's import of this log then takes a German station's DOK
    // from the first received field.
    context().store->updatePrefs(QStringLiteral("DokIsInField"), QStringLiteral("1"));
}

void WagContestModule::makePossMultiInfos(C_QsoClass &qso) const
{
    // The state is filled before the base class builds the candidates, so it can already see the
    // DOK. An empty number empties the state; NM leaves the old one in place.
    if (qso.adif == wag::kGermany && qso.numAllRx != QLatin1String("NM"))
        qso.state = qso.numAllRx;
    RuleDrivenModule::makePossMultiInfos(qso);
}

// Applies the same rule as makePossMultiInfos() to a whole list. It changes the QSOs in place and
// does not write to the store itself.
void WagContestModule::updateStates(C_QsoList &qsos)
{
    for (C_QsoClass &q : qsos)
        if (q.adif == wag::kGermany && q.numAllRx != QLatin1String("NM"))
            q.state = q.numAllRx;
}

std::optional<QString> WagContestModule::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // What an answer without a suggestion looks like depends on the side: either no value at all
    // or a present noValue(). Both the non-German case and an unknown German number use it.
    const std::optional<QString> none = m_suggestsEmpty ? std::optional<QString>(engine::noValue()) : std::nullopt;
    if (qso.adif != wag::kGermany)
        return none;
    std::optional<QString> known = RuleDrivenModule::getSuggestedRxNumber(qso);
    return known ? known : none;
}

// The segments, in kHz, are the ones to keep out of, so a hit means true: SSB on 14110 lies in
// 14100 to 14125 and is reported, SSB on 14200 is not. CW has no segment on 15 m or 10 m. Where
// the helper has no answer, the frequency does not count as out.
bool WagContestModule::frequencyOutOfContest(double kHz, const QString &mode) const
{
    static const national::Segments cw{{3560, 3800}, {7040, 7200}, {14060, 14350}};
    static const national::Segments ssb{{3650, 3700}, {7080, 7140},   {14100, 14125},
                                        {14280, 14350}, {21350, 21450}, {28225, 28400}};
    return national::inModeSegments(kHz, mode, cw, ssb).value_or(false);
}

// Without a country resolver or a callsign the answer is an empty text, which countryOf() takes as
// a cue to fall back on the DXCC entity.
QString WagContestModule::waeCountryOf(const C_QsoClass &qso, bool isFullCall) const
{
    if (!context().countries || qso.callsign.isEmpty())
        return {};
    return context().countries->getWaeCountry(qso.callsign, false, isFullCall);
}

// The WAE country goes first because that list is finer than DXCC, which for example does not
// separate Sicily from Italy. The DXCC entity is used only when it is resolved (adif of at least
// 1); otherwise the result is empty.
QString WagContestModule::countryOf(const C_QsoClass &qso, bool isFullCall) const
{
    const QString wae = waeCountryOf(qso, isFullCall);
    if (!wae.isEmpty())
        return wae;
    return qso.adif >= 1 ? qso.dxcc : QString();
}

std::optional<bool> WagContestModule::creditHeld(const QString &column, const QString &value, const C_QsoClass &qso,
                                                 bool sameMode) const
{
    // Columns and values are matched by position, so they must grow in step. Without sameMode the
    // question is whether the value is held on this band in whatever mode, which fits the per-band
    // scope of the multiplier.
    QStringList columns{column, QStringLiteral("band")};
    QVariantList values{value, qso.band};
    if (sameMode) {
        columns << QStringLiteral("mode");
        values << qso.mode;
    }
    return national::logHolds(*context().store, columns, values);
}

namespace {

// A statistics cell in the summary: a text right-aligned in 6, a number in 9.
QString wagSummaryCell(const QVariant &cell)
{
    // One label and five numbers make 6 + 5 x 9 = 51 characters, the width of the heading line in
    // summarySheet(). Longer values are not cut and would push the rest of the line to the right.
    if (cell.typeId() == QMetaType::QString)
        return cell.toString().rightJustified(6, u' ');
    return QString::number(cell.toLongLong()).rightJustified(9, u' ');
}

// Finds the row by its label, so it does not depend on the number of bands. A missing row or a
// cell beyond its end gives 0.
qint64 wagSumCell(const StatTable &table, int cell)
{
    for (const QVariantList &row : table)
        if (!row.isEmpty() && row.first().toString() == QLatin1String("Sum:") && cell < row.size())
            return row.at(cell).toLongLong();
    return 0;
}

} // namespace

QString WagContestModule::summarySheet(const C_QsoList &qsos, bool dlSide) const
{
    if (qsos.isEmpty())
        return {};
    // The table is fetched once and used for the claimed figures and the printed rows, so both
    // show the same state of the log.
    const StatTableSnapshot table = arrayStatistic();
    const engine::ScoreFigures score = scoreFigures();
    QString out = QStringLiteral("***   Contest Summary Sheet   ***\n\n");
    out += QStringLiteral("Callsign: %1\n").arg(settings().value(QStringLiteral("MyCallsign")));
    out += QStringLiteral("Contest: Work All Germany\n");
    out += QStringLiteral("Claimed CW QSOs: %1\n").arg(wagSumCell(*table, 2));
    out += QStringLiteral("Claimed SSB QSOs: %1\n").arg(wagSumCell(*table, 3));
    out += QStringLiteral("Claimed QSO points: %1\n").arg(score.points);
    out += (dlSide ? QStringLiteral("Claimed DXCCs: %1\n") : QStringLiteral("Claimed multipliers: %1\n"))
               .arg(wagSumCell(*table, 1));
    // Multiplies the raw figures, so a log without a multiplier claims 0.
    out += QStringLiteral("Claimed final score: %1\n\n").arg(score.points * score.multipliers);
    out += dlSide ? QStringLiteral(" Band      DXCC  CW QSOs SSB QSOs    Dupes    Total\n")
                  : QStringLiteral(" Band     Multi  CW QSOs SSB QSOs    Dupes    Total\n");
    out += QStringLiteral(" ==================================================\n\n");
    for (qsizetype i = 0; i < table->size(); ++i) {
        // The position follows from the five bands: rows 0 to 4 are bands, row 5 is the sum and
        // row 6 the total. Another band in bands() would shift it.
        if (i == 6)
            continue;  // the "Total:" row is not part of the sheet
        QString line;
        for (const QVariant &cell : table->at(i))
            line += wagSummaryCell(cell);
        out += line + u'\n';
    }
    return out;
}

} // namespace tvk::contest
