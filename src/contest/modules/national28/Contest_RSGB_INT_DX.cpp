/*
 * Scores a two-sided contest in which the own entity decides what counts. rules() ignores the
 * settings and holds what both sides share: bands, dupe key, statistics, mark table and Cabrillo
 * layout. The side is worked out from the settings each time a QSO is handled, in candidateOf()
 * for the multiplier and in rate() for the points. candidateOf() does not test the band, so
 * candidates() and the typing check do that before they call it. The typing check works on a copy
 * and hands results back once there is a multiplier.
 */
#include "contest/modules/national28/Contest_RSGB_INT_DX.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetContestFrame.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QList<qint64> kGGroupEntities{106, 114, 122, 223, 265, 279, 294};
// Japan, the USA, Canada, Australia, New Zealand and South Africa count by call area.
const QList<qint64> kRsgbAreaEntities{339, 291, 1, 150, 170, 462};
// The gate, the candidate step, the typing check, the statistics rows and the table columns all
// read this list, so a band added here reaches them together.
const QStringList kRsgbIntBands{"20m", "15m", "10m"};

// Reads the setting on each call, so a changed own entity takes effect without rebuilding the
// rules.
bool rsgbOwnSideIsG(const Settings &s) { return kGGroupEntities.contains(s.integer(QStringLiteral("MyDxccAdif"))); }

} // namespace

Contest_RSGB_INT_DX::Contest_RSGB_INT_DX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

bool Contest_RSGB_INT_DX::stationIsFromG(qint64 adif) { return kGGroupEntities.contains(adif); }

ContestRules Contest_RSGB_INT_DX::rules(const Settings &)
{
    ContestRules r = presets::frame28();
    r.id.contestName = QStringLiteral("RSGB International DX Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_WAG_DL_Autosave");
    r.id.adifName = QStringLiteral("RSGB-INTERNATIONAL-DX");
    // The band test first: a QSO off the bands is never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = kRsgbIntBands;
    // The mode is part of the key: one station on 20m in CW and again in SSB is two valid QSOs,
    // matching the multiplier scope of band and mode.
    r.dupeKey = Key::callBandMode();
    r.banners.afterRx = BannerTexts::AfterRx::EmptyText;
    // The multiplier comes from the module's own candidate step, once per band and mode.
    presets::frame28Mult(r, 0, MultRule{.cand = Cand{}, .scope = Scope::bandMode()});

    r.stats = presets::frame28Sources();
    using C = StatCell;
    // Cells start without a mode filter and are narrowed one by one. A QSO in another mode
    // therefore shows up in none of the four mode columns but still in Total.
    C mCw = presets::creditedAny(0);
    mCw.modes = {"CW"};
    C mSsb = presets::creditedAny(0);
    mSsb.modes = {"SSB"};
    C qCw = C::count();
    qCw.modes = {"CW"};
    C qSsb = C::count();
    qSsb.modes = {"SSB"};
    C distinctCw = C::distinctCredits(0);
    distinctCw.modes = {"CW"};
    C distinctSsb = C::distinctCredits(0);
    distinctSsb.modes = {"SSB"};
    presets::frame28Statistics(r, {"Band", "M CW", "M SSB", "Q CW", "Q SSB", "Total"}, presets::bandRows(kRsgbIntBands),
                               {mCw, mSsb, qCw, qSsb, C::count(DupeFilter::Any)},
                               std::vector<C>{distinctCw, distinctSsb, C::fixed({}), C::fixed({}), C::fixed({})});
    // Marks instead of counts: "C", "S" or "CS" per band.
    TableSpec table;
    table.title = QStringLiteral("Multi");
    table.column = QsoColumn::M1;
    table.divisor = 4;
    for (const QString &band : kRsgbIntBands) {
        // Drops the trailing "m" and puts it in front: "20m" becomes "m20".
        const QString key = u'm' + band.chopped(1);
        // Both columns of a band share one key, so their marks meet in a single cell. The bits add
        // up: CW alone is 1, SSB alone 2, both 3, which the texts below turn into "C", "S" and
        // "CS".
        table.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = {QStringLiteral("CW")}, .markBit = 1});
        table.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = {QStringLiteral("SSB")}, .markBit = 2});
    }
    table.markTexts = {{1, QStringLiteral("C")}, {2, QStringLiteral("S")}, {3, QStringLiteral("CS")}};
    r.tables[0] = table;

    // "QSO:" and a blank only below 100000 kHz, nothing cut, no transmitter.
    CabrilloSpec line = presets::frame28Cabrillo();
    line.frequency.bandTexts = CabBandTexts::None;
    line.frequency.tightBeforeSixDigits = true;
    // The whole field list is replaced, which also leaves out the transmitter. The last field has
    // no width because nothing follows it.
    line.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48), cabField(CabSource::NumAllTx, 55),
                   cabField(CabSource::Callsign, 69), cabField(CabSource::RstRx, 73), cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLocationHint = QString();
    r.cabLists[size_t(CabHeader::Contest)] = {"RSGB-INTERNATIONAL-DX"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"OPEN", "RESTRICTED", "QRP"};
    r.divergences = {{QStringLiteral("live-key-recount"),
                      QStringLiteral("the full recount credits only CW and SSB, so an RTTY credit is lost"),
                      QStringLiteral("the recount credits every mode as a new QSO is credited")}};
    return r;
}

QString Contest_RSGB_INT_DX::candidateOf(C_QsoClass &qso) const
{
    if (rsgbOwnSideIsG(settings())) {
        // On the G side an unresolved entity and a station of the same group bring no multiplier.
        if (qso.adif < 1 || stationIsFromG(qso.adif))
            return noValue();
        // The area digit is appended to the entity text, so "VE" with call area 3 gives "VE3", a
        // multiplier apart from "VE7". Without a country table the area cannot be found, and the
        // plain entity is used.
        if (kRsgbAreaEntities.contains(qso.adif) && context().countries)
            return qso.dxcc + QString::number(callAreaOf(*context().countries, qso.callsign));
        return qso.dxcc;
    }
    if (!stationIsFromG(qso.adif))
        return noValue();
    const QString prefix = wpxPrefix(qso.callsign);
    // An empty result must not wipe a prefix the QSO already has.
    if (!prefix.isEmpty())
        qso.prefix = prefix;
    return prefix;
}

void Contest_RSGB_INT_DX::candidates(C_QsoClass &qso, Site) const
{
    // Cleared first, so a QSO moved off the contest bands loses its former multiplier.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (kRsgbIntBands.contains(qso.band))
        qso.pm1 = candidateOf(qso);
}

Points Contest_RSGB_INT_DX::rate(const C_QsoClass &qso) const
{
    // Equal answers mean the same side, whether both stations are G or neither is: 1 point on each
    // band.
    if (rsgbOwnSideIsG(settings()) == stationIsFromG(qso.adif))
        return {1, 0};
    if (qso.band == QLatin1String("20m"))
        return {2, 0};
    // The band gate in the rules lets three bands through and 20m has been dealt with, so the 6 is
    // for 10m.
    return {qso.band == QLatin1String("15m") ? 4 : 6, 0};
}

Banner Contest_RSGB_INT_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!kRsgbIntBands.contains(qso.band)) {
        // Removes what an earlier call on a valid band may have left in the QSO.
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    // candidateOf() can write the prefix, so it gets a copy and the caller's QSO stays untouched
    // when no multiplier results.
    C_QsoClass probe = qso.copy();
    const QString candidate = candidateOf(probe);
    if (candidate.isEmpty())
        return {};
    // newMultiplierBanner() receives just the slot and the QSO, so the candidate has to be stored
    // before that call.
    qso.pm1 = candidate;
    qso.prefix = probe.prefix;
    const QString text = rsgbOwnSideIsG(settings()) ? QStringLiteral("*** New Multiplier %1 ***")
                                                    : QStringLiteral("*** New Prefix %1 ***");
    return newMultiplierBanner(0, qso, text).value_or(Banner{});
}

bool Contest_RSGB_INT_DX::frequencyOutOfContest(double kHz, const QString &mode) const
{
    if (mode == QLatin1String("CW"))
        return !presets::insideAnyRange(kHz, {{14000, 14060}, {21000, 21075}, {28000, 28150}});
    if (mode == QLatin1String("SSB"))
        return !presets::insideAnyRange(kHz, {{14125, 14298}, {21150, 21348}, {28300, 28998}});
    // Modes other than CW and SSB have no segment here and count as outside on every frequency.
    return true;
}

} // namespace tvk::contest
