/*
 * Supplies the DOK contest base with this contest's bands, DOK classes and scoring. dokSpec()
 * hands over two class tables, a strict one for counting and a looser one for the banner, and
 * rules() describes dupes, statistics and Cabrillo. For each QSO candidates() sets the state and
 * lets the base find the DOK candidate; rate() then reads that result from pm1, so it has to run
 * afterwards.
 */
#include "contest/modules/national25/Contest_DARC_BB.h"

#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Gate, tables, statistics and DOK traits all take their bands from here. As a function-local
// static the list is built at the first call, so it does not depend on the order in which globals
// are set up.
const QStringList &bbBands()
{
    static const QStringList bands{"80m", "40m", "2m", "70cm"};
    return bands;
}

const QStringList &bbListedDoks()
{
    static const QStringList doks{"Z20", "Z86", "Z94", "BLN", "BRA", "DVD", "DVY", "NOTD", "NOTY", "YLD", "YLY"};
    return doks;
}

// A German station's exchange other than "NM" is its state.
void bbSetState(C_QsoClass &qso)
{
    if (qso.adif == 230 && !qso.numAllRx.isEmpty() && qso.numAllRx != QLatin1String("NM"))
        qso.state = qso.numAllRx;
}

} // namespace

Contest_DARC_BB::Contest_DARC_BB(const ModuleContext &ctx) : DokContestModule(ctx, &rules, dokSpec()) {}

// These classes decide what counts: a listed code, or D or Y followed by a digit. Each entry names
// multiplier 0, the one slot that rules() fills.
dok::DokTable Contest_DARC_BB::bbClasses()
{
    return {
        {.codes = bbListedDoks(), .mult = 0},
        {.pattern = QStringLiteral("D#*"), .mult = 0},
        {.pattern = QStringLiteral("Y#*"), .mult = 0},
    };
}

// Looser than bbClasses(), since "?" replaces "#" after the letter. The two tables must keep the
// same listed codes and letters, or the banner and the credit drift further apart.
dok::DokTable Contest_DARC_BB::bbBannerClasses()
{
    return {
        {.codes = bbListedDoks(), .mult = 0},
        {.pattern = QStringLiteral("D?*"), .mult = 0},
        {.pattern = QStringLiteral("Y?*"), .mult = 0},
    };
}

dok::DokTraits Contest_DARC_BB::dokSpec()
{
    dok::DokTraits s;
    s.bands = bbBands();
    s.classes = bbClasses();
    s.bannerClasses = bbBannerClasses();
    s.flagged = {{"CW", 3560, 3800}, {"CW", 7040, 7200}, {"SSB", 3650, 3700}, {"SSB", 7080, 7140}};
    s.suggest = {.nonGerman = QString(""), .fromLog = true};
    return s;
}

ContestRules Contest_DARC_BB::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("Brandenburg-Berlin Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_BB_Autosave");
    // The contest's own spelling in its ADIF name, kept for the sponsor's checker.
    r.id.adifName = QStringLiteral("Bandenburg-Berlin Contest");
    r.id.ops.insert(Op::UpdateStates);
    // The serial stands in for a missing exchange text: with a limit of 1, only an empty text is
    // short enough. An operator with a DOK to send therefore sends that alone.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .serialWhenEtsShorterThan = 1};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bbBands();
    r.dupeKey = Key::callBandMode();
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.suggest.cheat = CheatTable::Dl;
    r.stats = StatsSources{};
    using C = StatCell;
    C cw = C::count();
    cw.modes = {QStringLiteral("CW")};
    C ssb = C::count();
    ssb.modes = {QStringLiteral("SSB")};
    // The sum refers to columns by position, with Band as 0, so Total adds CW (2), SSB (3) and
    // Dupes (4) and leaves out the DOKs. Inserting a column before these means renumbering the
    // pairs.
    presets::nationalStatistics(r, {{"Band", 60}, {"DOKs", 50}, {"CW", 50}, {"SSB", 50}, {"Dupes", 50}, {"Total", 48}},
                                presets::bandRows(bbBands()),
                                {presets::creditedAny(0), cw, ssb, C::count(DupeFilter::Dupe),
                                 C::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
                                std::vector<C>{C::distinctCredits(0), C::fixed(""), C::fixed(""), C::fixed(""), C::fixed("")});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DOK"), QsoColumn::M1, bbBands(), 6);
    CabrilloSpec cab = dok::dokCabrillo();
    cab.frequency.bandTexts = CabBandTexts::SixAndTwo;
    CabField sent = cabField(CabSource::NumAllTx, 55);
    sent.trailingBlank = true;
    cab.fields = {cabField(CabSource::OwnCall, 44),  cabField(CabSource::RstTx, 48, 3, 4), sent,
                  cabField(CabSource::Callsign, 69), cabField(CabSource::RstRx, 73, 3, 4), cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"Brandenburg-Berlin"};
    r.cabLists[size_t(CabHeader::Category)] = {"KW-Stationen", "UKW-Stationen", "KW-Stationen, nur Zeugnisklasse E",
                                               "Checklog"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "2M", "432"};
    r.cabLocationHint = QStringLiteral("DOK");
    return r;
}

// Uses the same helper as updateStates(), so a QSO being entered and a list processed later get
// their state by one rule.
void Contest_DARC_BB::candidates(C_QsoClass &qso, Site site) const
{
    bbSetState(qso);
    DokContestModule::candidates(qso, site);
}

// An empty pm1 means no home-area DOK was recognised. On 80 m "D05" gives 3 points and an unlisted
// DOK 1, while on 2 m both give 3. Bands are not checked here; that is left to the gate in
// rules().
Points Contest_DARC_BB::rate(const C_QsoClass &qso) const
{
    const bool shortWave = qso.band == QLatin1String("80m") || qso.band == QLatin1String("40m");
    return {shortWave && qso.pm1.isEmpty() ? 1 : 3, 0};
}

// Changes the caller's list in place and touches nothing but the state.
void Contest_DARC_BB::updateStates(C_QsoList &qsos)
{
    for (C_QsoClass &q : qsos)
        bbSetState(q);
}

} // namespace tvk::contest
