/*
 * Scores the 160 m contest for the W/VE side, where any station may be worked. A QSO can carry two
 * multipliers at once, the entity in pm1 and, for a W/VE station, the section in pm2; candidates()
 * sets both and rules() credits each once in the whole log. rate() and the checks on the received
 * number split on the same W/VE test. The entry checks look in the log store for the values
 * candidates() produces. arrl160Cabrillo() also serves the DX side, so a change there reaches both
 * modules.
 */
#include "contest/modules/national25/Contest_ARRL_160m_W.h"

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

bool arrl160wOnBand(const C_QsoClass &qso) { return qso.band == QLatin1String("160m"); }
// Decides the points, the section multiplier and whether a number must be received, so these three
// can't disagree about a station.
bool arrl160wIsWve(const C_QsoClass &qso) { return inEntitySet(qso.adif, EntitySet::WVe); }

} // namespace

Contest_ARRL_160m_W::Contest_ARRL_160m_W(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without resources the section list stays as constructed, which affects m2IsValidForQso() and
    // the help text.
    if (ctx.resources)
        m_sections = loadCodeList(*ctx.resources, national::arrlSections());
}

// Writes only the Cabrillo parts of the rules it is given. Each caller adds its own location hint,
// "DX" there and a section here.
void Contest_ARRL_160m_W::arrl160Cabrillo(ContestRules &r)
{
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"ARRL-160"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW"};
    r.cabLists[size_t(CabHeader::Band)] = {"160M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "CLASSIC", "ROOKIE"};
    r.cabLists[size_t(CabHeader::Certificate)] = {"YES", "NO"};
}

ContestRules Contest_ARRL_160m_W::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("ARRL 160m Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ARRL_160m_Autosave");
    r.id.adifName = QStringLiteral("ARRL-160");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    r.caps.supportsShowAllMulti1 = true;
    // A repeat on 160 m is a dupe whatever the mode; the band gate comes after.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = {"160m"};
    // The mode isn't part of the key but the band is, so a QSO with the same call on 80 m leaves
    // the 160 m one valid.
    r.dupeKey = Key::callBand();
    // Candidates are the module's own (entity unless maritime mobile; the
    // section of a W/VE station); only 160 m carries them.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::wholeLog()};
    // Scope is the whole log, so a section or entity brings one credit however many stations are
    // worked in it.
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::wholeLog()};
    r.stats = StatsSources{};
    using C = StatCell;
    C entities = presets::creditedAny(0);
    C sections = presets::creditedAny(1);
    // The sum takes columns 3 and 4, QSOs and Dupes, with the label as column 0: 30 QSOs and 2
    // dupes give 32. The shorter DX-side table uses 2 and 3 for the same pair.
    presets::nationalStatistics(r, {{"Band", 60}, {"DXCC", 50}, {"Section", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
                                presets::bandRows({"160m"}),
                                {entities, sections, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})},
                                std::nullopt, true);
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, {"160m"}, 2);
    r.tables[0]->entryCentred = true;
    // Every listed section in file order, the ones not worked yet with 0.
    r.tables[1] = national::listTable(QStringLiteral("Section"), QsoColumn::M2, {"160m"}, 2, national::arrlSections());
    r.tables[1]->entryCentred = true;
    arrl160Cabrillo(r);
    r.cabLocationHint = QStringLiteral("ARRL or RAC Section");
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("edits and deletes re-rate every QSO of the call on any band"),
         QStringLiteral("every road uses call and band, so an earlier 80 m QSO never dupes the 160 m one")},
        {QStringLiteral("score-board-kind-names"), QStringLiteral("the score-board name of the entity count is left open"),
         QStringLiteral("\"country\", the name used for DXCC entities")}};
    return r;
}

void Contest_ARRL_160m_W::candidates(C_QsoClass &qso, Site) const
{
    // Starts from empty values and returns off 160 m, so an 80 m QSO can't take the credit that a
    // later 160 m QSO should get.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!arrl160wOnBand(qso))
        return;
    qso.pm1 = national::entityUnlessMaritime(qso);
    // Adds to the entity instead of replacing it: the first US station logged on 160 m can bring
    // the country and its section together.
    if (arrl160wIsWve(qso))
        qso.pm2 = qso.num1Rx.isEmpty() ? noValue() : qso.num1Rx;
}

// Tests the station alone; the band is left to the gate in rules(). A W/VE station gives 2 and any
// other 5, so three W/VE QSOs and one German QSO make 11 points.
Points Contest_ARRL_160m_W::rate(const C_QsoClass &qso) const { return {arrl160wIsWve(qso) ? 2 : 5, 0}; }

Banner Contest_ARRL_160m_W::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!arrl160wOnBand(qso)) {
        // Drops values left from before the band was changed, so they can't be shown for a QSO
        // that doesn't count.
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** QSO is not allowed ***"), Colour::Red};
    }
    // With neither an entity number nor /MM the call says nothing about the country, so pm1 keeps
    // its value; the next test ends the check if that is empty.
    if (qso.adif >= 1 || qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = national::entityUnlessMaritime(qso);
    if (qso.pm1.isEmpty())
        return {};
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.pm1, qso, true,
                                   QStringLiteral("*** New country %1 ***").arg(qso.pm1));
}

BannerReply Contest_ARRL_160m_W::checkAfterNumRx(C_QsoClass &qso)
{
    // A one-letter entry is still being typed and would wrongly look like a section not held yet.
    if (qso.numAllRx.size() < 2)
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), qso.numAllRx, qso, true,
                                   QStringLiteral("*** New Section ***"));
}

BannerReply Contest_ARRL_160m_W::checkForCallsign(C_QsoClass &qso)
{
    // A ship has no entity, so a value set while the call was still being typed without /MM is
    // removed here.
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    // The band result is passed on instead of returning early, and "band" is the extra key column,
    // in step with callBand() in rules().
    return national::callBanner(*context().store, qso, arrl160wOnBand(qso), {QStringLiteral("band")});
}

std::optional<QString> Contest_ARRL_160m_W::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return national::firstReceivedInLog(*context().store, qso.callsign);
}

std::optional<QString> Contest_ARRL_160m_W::help_AllMultis_1() const
{
    return listHelpText(national::arrlSections(), m_sections);
}

// Stations outside W/VE send no section, so their QSO may be logged without a received number.
bool Contest_ARRL_160m_W::numRxRequired(const C_QsoClass &qso) const { return arrl160wIsWve(qso); }

bool Contest_ARRL_160m_W::m2IsValidForQso(C_QsoClass &qso)
{
    // Checks the section list only where a section is due; for the others even an empty number
    // passes.
    return !arrl160wIsWve(qso) || m_sections.admits(qso.numAllRx);
}

// Slot 0 holds the entities, which go to the score board under the name "country".
std::optional<qint64> Contest_ARRL_160m_W::sbMulti_1(const C_QsoList &qsos) const { return national::creditedIn(qsos, 0); }

} // namespace tvk::contest
