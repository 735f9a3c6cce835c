/*
 * Gives the rule-driven base its contest-specific answers while a QSO is typed, rated and
 * exported. rules() fixes the bands, dupe key, tables and Cabrillo lists; candidates() puts the
 * entity into pm1 and rate() gives the points, both resting on the same W/VE test as the banners.
 * The state is kept apart from the scoring: stateOf() decides it, and makePossMultiInfos() and
 * updateStates() write it into the QSO. The DX side of the contest reuses arrlDxCabrillo() and
 * stateOf().
 */
#include "contest/modules/national25/Contest_ARRL_DX_W.h"

#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// One list serves the gate, the multiplier test, the statistics rows, the DXCC table and the
// banners, so they agree on which bands count.
const QStringList kArrlDxWBands = presets::sixContestBands();

// ADIF entity codes: 291 is the United States, 1 is Canada. Hawaii (110) and Alaska (6) are
// entities of their own and so count as DX here.
bool arrlDxWIsWve(const C_QsoClass &qso) { return qso.adif == 291 || qso.adif == 1; }

} // namespace

// Call it after r has been taken from the preset, because that assignment would replace what is
// set here. The location hint is left to the caller, as the two sides differ in it.
void Contest_ARRL_DX_W::arrlDxCabrillo(ContestRules &r)
{
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"ARRL-DX-CW", "ARRL-DX-SSB"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
}

ContestRules Contest_ARRL_DX_W::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("ARRL DX");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ARRL_DX_W_Autosave");
    r.id.adifName = QStringLiteral("ARRL-DX-SSB");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts).insert(Op::UpdateStates);
    // Off the bands a QSO is never a dupe; a refused W/VE QSO on a band still is.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = kArrlDxWBands;
    r.dupeKey = Key::callBand();
    // The candidate is left empty because candidates() fills pm1 itself.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.stats = StatsSources{};
    using C = StatCell;
    C entities = presets::creditedAny(0);
    // The sum counts the "Band" column as 0, so columns 2 and 3 are QSOs and Dupes: 40 QSOs and 2
    // dupes give a total of 42.
    presets::nationalStatistics(r, {{"Band", 70}, {"DXCCs:", 60}, {"QSOs", 60}, {"Dupes", 60}, {"Total", 57}},
                                presets::bandRows(kArrlDxWBands),
                                {entities, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 3}})},
                                std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, kArrlDxWBands, 7);
    arrlDxCabrillo(r);
    r.cabLocationHint = QStringLiteral("ARRL or RAC Section");
    r.divergences = {{QStringLiteral("delaware-stays-delaware"), QStringLiteral("a received \"DE\" is marked as state \"MD\""),
                      QStringLiteral("\"DE\" (Delaware) stays \"DE\"")}};
    return r;
}

QString Contest_ARRL_DX_W::adifNameForMode(const QString &mode) const
{
    return mode == QLatin1String("CW") ? QStringLiteral("ARRL-DX-CW") : QStringLiteral("ARRL-DX-SSB");
}

// Clearing all three fields first keeps an old multiplier from surviving an edit of the band or
// call.
void Contest_ARRL_DX_W::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (kArrlDxWBands.contains(qso.band) && !arrlDxWIsWve(qso) && qso.adif >= 1 && !qso.dxcc.isEmpty())
        qso.pm1 = qso.dxcc;
}

Points Contest_ARRL_DX_W::rate(const C_QsoClass &qso) const { return {arrlDxWIsWve(qso) ? 0 : 3, 0}; }

void Contest_ARRL_DX_W::makePossMultiInfos(C_QsoClass &qso) const
{
    RuleDrivenModule::makePossMultiInfos(qso);
    qso.num2Rx = noValue();
    if (const std::optional<QString> state = stateOf(qso))
        qso.state = *state;
}

// Entity 291 with "DE" gives "DE", while a three-character exchange gives no state. Entity 110
// gives "HI" whatever was received.
std::optional<QString> Contest_ARRL_DX_W::stateOf(const C_QsoClass &qso)
{
    if (arrlDxWIsWve(qso) && qso.num1Rx.size() == 2)
        return qso.num1Rx;
    if (qso.adif == 110)
        return QStringLiteral("HI");
    if (qso.adif == 6)
        return QStringLiteral("AK");
    return std::nullopt;
}

void Contest_ARRL_DX_W::updateStates(C_QsoList &qsos)
{
    for (C_QsoClass &q : qsos) {
        // Must come before stateOf(), which reads only num1Rx.
        if (q.num1Rx.isEmpty())
            q.num1Rx = q.numAllRx;
        if (const std::optional<QString> state = stateOf(q))
            q.state = *state;
    }
}

Banner Contest_ARRL_DX_W::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!kArrlDxWBands.contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (arrlDxWIsWve(qso))
        return {QStringLiteral("*** QSOs to W/VE not allowed ***"), Colour::Red};
    if (qso.adif < 1)
        return {};
    // The entity is known from the call alone, so the new-country banner can appear here, before
    // any exchange is typed.
    qso.pm1 = qso.dxcc;
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.pm1, qso, true,
                                   QStringLiteral("*** New country %1 ***").arg(qso.pm1));
}

BannerReply Contest_ARRL_DX_W::checkForCallsign(C_QsoClass &qso)
{
    if (!qso.callsign.isEmpty() && kArrlDxWBands.contains(qso.band) && arrlDxWIsWve(qso))
        return Banner{QStringLiteral("*** QSOs to W/VE not allowed ***"), Colour::Red};
    return national::callBanner(*context().store, qso, kArrlDxWBands.contains(qso.band), {QStringLiteral("band")});
}

std::optional<QString> Contest_ARRL_DX_W::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return national::firstReceivedInLog(*context().store, qso.callsign);
}

std::optional<qint64> Contest_ARRL_DX_W::sbMulti_1(const C_QsoList &qsos) const { return national::creditedIn(qsos, 0); }

} // namespace tvk::contest
