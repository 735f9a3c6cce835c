/*
 * Describes a two-band contest for Norwegian stations as a rule set and answers the entry form's
 * questions about a QSO. The constructor hands rules() to the RuleDrivenModule base. Dupes,
 * windows, multiplier, statistics and Cabrillo line are data in that rule set, while the overrides
 * decide who takes part, what a QSO scores and which banner shows. The band list feeds gate,
 * points, statistics and banners alike. The Norwegian entity numbers stand both in isNorwegian()
 * and in the multiplier rule, so the two places have to change together.
 */
#include "contest/modules/national27/Contest_NRRL_Telefonitest.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"

namespace tvk::contest {

using namespace engine;

namespace {

// 2 x 3600 seconds. Both the dupe window and the district window use it, so a change here moves
// both.
constexpr qint64 kNrrlWindowSeconds = 7200;

const QStringList &nrrlBands()
{
    static const QStringList bands{"80m", "40m"};
    return bands;
}

// The constructor loads this list and the help text describes it, so both take the spec from one
// place.
ListSpec nrrlDistrictList()
{
    return ListSpec{.name = QStringLiteral("LA_Districts"), .help = HelpFormat::CodeSpaceDashName};
}

const QString &nrrlOutsideText()
{
    static const QString text = QStringLiteral("*** LA/JX/JW QSOs only ***");
    return text;
}

} // namespace

bool Contest_NRRL_Telefonitest::isNorwegian(qint64 adif) { return adif == 266 || adif == 259 || adif == 118; }

Contest_NRRL_Telefonitest::Contest_NRRL_Telefonitest(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without the list every district reads as doubtful, yet still counts.
    if (ctx.resources)
        m_districts = loadCodeList(*ctx.resources, nrrlDistrictList());
}

ContestRules Contest_NRRL_Telefonitest::rules(const Settings &)
{
    // The preset comes first because the lines below overwrite parts of it; whatever they leave
    // alone keeps the preset's value.
    ContestRules r = presets::national27();
    // The multiplier window keeps its frame under the name it always had.
    r.id.contestName = QStringLiteral("USKA XMAS Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_USKA_XMAS_Autosave");
    r.id.adifName = QStringLiteral("NRRL");
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    // The exchange is a serial and a code parted by a blank, so spaces are allowed both ways and
    // both sides get a split form. The received half of that split supplies num2Rx, on which the
    // multiplier and the district checks rest.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .pieces = {{SentPieceKind::Serial, {}},
                                          {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::Ets, {}}}};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::Nrrl};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Nrrl, .trimWriteBack = true};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .field = SuggestRule::Field::Num2Rx};

    // Only Norwegian stations take part (inContest); a repeat on the band
    // inside the open two-hour window of the QSO's own time is a dupe on any
    // band, and a repeat keeps the window going.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = nrrlBands();
    r.dupeKey = Key::callBand();
    // Every QSO, dupes included, restarts this window. A station worked at 16:00, 17:30 and 19:00
    // on one band is a dupe twice: 19:00 is three hours after the first QSO but only 90 minutes
    // after the second.
    r.window = TimeWindow::slidingOverEveryQso(kNrrlWindowSeconds);
    Cand district = Cand::field(ExchangeColumn::Num2Rx);
    district.entities = {266, 259, 118};
    district.entityFilter = EntityFilter::Only;
    Scope windowed = Scope::perBand();
    // Unlike the dupe window, this one runs from the last time the district counted. Credited at
    // 16:00, it gives nothing at 17:30 and counts again at 18:30, because the uncredited QSO does
    // not extend the window.
    windowed.window = TimeWindow::sliding(kNrrlWindowSeconds);
    r.mult[0] = MultRule{.cand = district, .scope = windowed};

    r.stats = StatsSources{};
    using C = StatCell;
    // Five columns but four cells, since the band rows label the first column themselves. The
    // totals line up with the cells, and C{} leaves a place without a total.
    presets::nationalStatistics(r, {{"Band", 70}, {"Distrikt", 60}, {"QSOs", 60}, {"Dupes", 60}, {"Total", 57}},
                                presets::bandRows(nrrlBands()),
                                {presets::creditedAny(0), C::count(), C::count(DupeFilter::Dupe),
                                 C::count(DupeFilter::Any)},
                                std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}});
    r.tables[0] = presets::national27Table(QStringLiteral("District"), QsoColumn::M1, nrrlBands());

    // Two exchange fields each way and the transmitter "0" at the end; the
    // received report is cut only from five characters on.
    CabrilloSpec line = referenceCabrillo();
    CabField zero = cabField(CabSource::Literal, 0);
    zero.filler = QStringLiteral("0");
    // The order of this list is the order on the line. The last argument of a report field is the
    // length at which cutting starts: a four-character report is cut when sent (4) but kept whole
    // when received (5).
    line.fields = {cabField(CabSource::OwnCall, 44),       cabField(CabSource::RstTx, 48, 3, 4),
                   cabField(CabSource::Num1Tx, 53, 6, 7),  cabField(CabSource::Num2Tx, 60, 6, 7),
                   cabField(CabSource::Callsign, 74),      cabField(CabSource::RstRx, 78, 3, 5),
                   cabField(CabSource::Num1Rx, 83),        cabField(CabSource::Num2Rx, 90),
                   zero};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Contest)] = {QStringLiteral("NRRL")};
    r.divergences = {
        {QStringLiteral("window-from-qso-time"),
         QStringLiteral("a new district is judged against the clock, so an import credits by the time of the import"),
         QStringLiteral("every road judges a QSO at its own time")},
        {QStringLiteral("rerate-replays-whole-log"),
         QStringLiteral("re-rating regroups two hours around the changed QSO and the recounts do nothing"),
         QStringLiteral("every road replays the window chain over the whole log in time order")},
    };
    return r;
}

// The band is deliberately not asked here; gate.bands and rate() deal with it.
bool Contest_NRRL_Telefonitest::inContest(const C_QsoClass &qso) const { return isNorwegian(qso.adif); }

Points Contest_NRRL_Telefonitest::rate(const C_QsoClass &qso) const
{
    // A Norwegian station off the two bands can still be a dupe, never score.
    return {nrrlBands().contains(qso.band) ? 2 : 0, 0};
}

// The band is judged before the entity, so a foreign station on a wrong band gets the band
// message. Both refusals reset pm1 and pm2, so no possible multiplier from earlier input stays on
// show.
Banner Contest_NRRL_Telefonitest::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.callsign.size() < 2)
        return {};
    if (!nrrlBands().contains(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (!isNorwegian(qso.adif)) {
        qso.pm1 = qso.pm2 = noValue();
        return {nrrlOutsideText(), Colour::Red};
    }
    return {};
}

BannerReply Contest_NRRL_Telefonitest::checkAfterNumRx(C_QsoClass &qso)
{
    // Runs before the length test, so the possible multipliers are refreshed even when the code
    // has been shortened or emptied.
    makePossMultiInfos(qso);
    if (qso.num2Rx.size() < 2)
        return Banner{};
    // Whatever the band and the station: would this code count here now?
    C_QsoClass probe = qso.copy();
    // The typed code goes straight into the probe, a copy, so the QSO being entered keeps its own
    // pm1.
    probe.pm1 = qso.num2Rx;
    probe.rowid = -1;
    // Index 0 is the district rule, r.mult[0], with its two-hour window. No answer is treated like
    // "already counted": no banner.
    const std::optional<bool> fresh = wouldCredit(0, probe);
    if (fresh && *fresh)
        return Banner{QStringLiteral("*** New District ***"), Colour::Green};
    return Banner{};
}

BannerReply Contest_NRRL_Telefonitest::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!nrrlBands().contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (!isNorwegian(qso.adif)) {
        qso.pm1 = qso.pm2 = noValue();
        return Banner{nrrlOutsideText(), Colour::Red};
    }
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

// Tests the code against the district list and nothing else; the result marks a doubtful code and
// does not withhold the credit.
bool Contest_NRRL_Telefonitest::m1IsValidForQso(C_QsoClass &qso)
{
    makePossMultiInfos(qso);
    return m_districts.admits(qso.num2Rx);
}

std::optional<QString> Contest_NRRL_Telefonitest::help_AllMultis_1() const
{
    return listHelpText(nrrlDistrictList(), m_districts);
}

} // namespace tvk::contest
