/*
 * Describes a two-band contest twice over: rules() for gate, dupes, points, statistics and
 * Cabrillo, dokSpec() for the DOK recognition in DokContestModule. The two must agree on bands,
 * dupe key and credit scope. For a QSO, candidates() lets the base class put a DOK in pm2 and then
 * puts the entity in pm1, the same value the typing check tests for its new-country banner.
 */
#include "contest/modules/national25/Contest_DARC_Hamburg.h"

#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList &hamburgBands()
{
    static const QStringList bands{"80m", "40m"};
    return bands;
}

const QStringList &hamburgListedDoks()
{
    static const QStringList doks{"DVE", "HMB", "Z07", "Z27", "Z28", "Z50", "Z70", "Z72", "Z87", "Z89"};
    return doks;
}

// What lies on 80 m and 40 m outside the mode's contest segments (the
// header tells the choice); other bands are left to the band check.
std::vector<dok::FreqSpan> hamburgOutsideSegments()
{
    const QString cw = QStringLiteral("CW"), ssb = QStringLiteral("SSB");
    // Open ends keep the limits themselves inside the contest: CW on 3510 kHz stays unflagged,
    // 3509.9 is flagged.
    return {
        {cw, 3500, 3510, false, true},   {cw, 3560, 4000, true, false},   {cw, 7000, 7025, false, true},
        {cw, 7200, 7300, true, false},   {ssb, 3500, 3600, false, true},  {ssb, 3650, 3700, true, true},
        {ssb, 7000, 7060, false, true},  {ssb, 7100, 7130, true, true},   {ssb, 7200, 7300, true, false},
    };
}

} // namespace

Contest_DARC_Hamburg::Contest_DARC_Hamburg(const ModuleContext &ctx) : DokContestModule(ctx, &rules, dokSpec()) {}

dok::DokTable Contest_DARC_Hamburg::hamburgClasses()
{
    // The first matching row decides, so the order matters. Z27 is found among the listed codes
    // and gives 1, while Z11 passes them and stops at @## with -1. Without its own row NM would
    // reach the last one and count as a DOK. No row gives 0, which leaves pm1 free for the entity.
    return {
        {.codes = {QStringLiteral("NM")}, .mult = -1},
        {.codes = hamburgListedDoks(), .mult = 1},
        {.pattern = QStringLiteral("E##"), .mult = 1},
        {.pattern = QStringLiteral("@##"), .mult = -1},  // another district
        {.pattern = QStringLiteral("*"), .mult = 1},
    };
}

dok::DokTable Contest_DARC_Hamburg::hamburgBannerClasses()
{
    // NM needs no row, because checkAfterNumRx returns before it classifies that text. 123 stops
    // at ?## with -1 here, whereas in hamburgClasses it falls through to * and gives 1.
    return {
        {.codes = hamburgListedDoks(), .mult = 1},
        {.pattern = QStringLiteral("E??"), .mult = 1},
        {.pattern = QStringLiteral("?##"), .mult = -1},
        {.pattern = QStringLiteral("*"), .mult = 1},
    };
}

dok::DokTraits Contest_DARC_Hamburg::dokSpec()
{
    dok::DokTraits s;
    s.bands = hamburgBands();
    s.classes = hamburgClasses();
    s.bannerClasses = hamburgBannerClasses();
    // Must match Key::callBand() in rules(), since the default key also holds the mode.
    s.callKey = {QStringLiteral("band")};
    // Credits run over the whole log, so a DOK held from 80 m must not be announced again on 40 m.
    s.newOnBand = false;
    s.newText = QStringLiteral("*** New DOK ***");
    s.flagged = hamburgOutsideSegments();
    s.suggest = {.nonGerman = QString(""), .fromLog = false};
    return s;
}

ContestRules Contest_DARC_Hamburg::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("Hamburg Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_HH_Autosave");
    r.id.adifName = QStringLiteral("DARC-HAMBURG");
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = hamburgBands();
    r.dupeKey = Key::callBand();
    r.points = PointRule::constant(1);
    // Entity and DOK each once in the contest, on whichever band.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::wholeLog()};
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::wholeLog()};
    r.suggest.cheat = CheatTable::Dl;
    r.stats = StatsSources{};
    using C = StatCell;
    C cw = C::count();
    cw.modes = {QStringLiteral("CW")};
    C ssb = C::count();
    ssb.modes = {QStringLiteral("SSB")};
    presets::nationalStatistics(r, {{"Band", 60}, {"DXCCs", 50}, {"DOKs", 50}, {"CW", 50}, {"SSB", 50}, {"Total", 48}},
                                presets::bandRows(hamburgBands()),
                                {presets::creditedAny(0), presets::creditedAny(1), cw, ssb, C::count(DupeFilter::Any)},
                                std::nullopt, true);
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, hamburgBands(), 3);
    r.tables[1] = TableSpec::perBand(QStringLiteral("DOK"), QsoColumn::M2, hamburgBands(), 3);
    CabrilloSpec cab = dok::dokCabrillo();
    CabField sent = cabField(CabSource::Num1Tx, 0, 6, 7);
    // " - " and a blank after the sent exchange, " -" after the received
    // one (the writer puts the blank before each field itself).
    CabField sentFiller = cabField(CabSource::Literal, 60);
    sentFiller.filler = QStringLiteral("-  ");
    CabField rxFiller = cabField(CabSource::Literal, 0);
    rxFiller.filler = QStringLiteral("-");
    // The indices rely on the field order in dokCabrillo(): 0 own call, 1 sent report, 3 callsign,
    // 4 and 5 received report and exchange. Field 2, the sent exchange, gives way to sent and its
    // filler.
    cab.fields = {cab.fields[0], cab.fields[1], sent,       sentFiller, cab.fields[3],
                  cab.fields[4], cab.fields[5], rxFiller};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"DARC-HAMBURG"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED"};
    r.cabLists[size_t(CabHeader::Band)] = {"80M", "40M"};
    r.cabLocationHint = QStringLiteral("DOK or NM");
    return r;
}

void Contest_DARC_Hamburg::candidates(C_QsoClass &qso, Site site) const
{
    // The base call must come first because it clears pm1 to pm3. The entity is added even when no
    // exchange has been received yet.
    DokContestModule::candidates(qso, site);
    if (onDokBand(qso) && qso.adif >= 1)
        qso.pm1 = qso.dxcc;
}

Banner Contest_DARC_Hamburg::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.adif >= 1)
        qso.pm1 = qso.dxcc;
    if (!onDokBand(qso)) {
        qso.pm1 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (qso.pm1.isEmpty())
        return {};
    // The false asks the whole log instead of the band, in line with the scope of the first
    // multiplier.
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.pm1, qso, false,
                                   QStringLiteral("*** New country %1 ***").arg(qso.pm1));
}

std::optional<QString> Contest_DARC_Hamburg::nextNumberToSendFor(const C_QsoClass &qso)
{
    // A log without a sent exchange sends "NM".
    const std::optional<QString> sent = DokContestModule::nextNumberToSendFor(qso);
    // A missing value and an empty text are treated alike.
    if (!sent || sent->isEmpty())
        return QStringLiteral("NM");
    return sent;
}

} // namespace tvk::contest
