/*
 * Scores the 160 m contest from outside the US and Canada, where a QSO counts only with a W/VE
 * station on 160 m. qsoIsAllowed() is the one test for that, and the rating hook, the candidates
 * and the entry checks all go through it. The single multiplier is the received section, held in
 * pm1 and credited once in the whole log. The Cabrillo header lists are borrowed from
 * Contest_ARRL_160m_W.
 */
#include "contest/modules/national25/Contest_ARRL_160m_DX.h"

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/national25/Contest_ARRL_160m_W.h"

namespace tvk::contest {

using namespace engine;

Contest_ARRL_160m_DX::Contest_ARRL_160m_DX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    if (ctx.resources)
        m_sections = loadCodeList(*ctx.resources, national::arrlSections());
}

bool Contest_ARRL_160m_DX::qsoIsAllowed(const C_QsoClass &qso)
{
    // Both conditions are needed: a W/VE station on 80 m and a German one on 160 m are equally
    // outside the contest.
    return qso.band == QLatin1String("160m") && inEntitySet(qso.adif, EntitySet::WVe);
}

ContestRules Contest_ARRL_160m_DX::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("ARRL 160m Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ARRL_160m_dx_Autosave");
    r.id.adifName = QStringLiteral("ARRL-160");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    r.caps.numTxRequired = false;
    r.caps.supportsShowAllMulti1 = true;
    // Each station once in the whole log: an 80 m QSO first still makes the
    // later 160 m QSO a dupe.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = {"160m"};
    r.dupeKey = Key::callOnly();
    r.points = PointRule::constant(2);
    // The empty candidate is filled by candidates(). Ten stations in one section bring one credit,
    // whatever their mode.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::wholeLog()};
    r.stats = StatsSources{};
    using C = StatCell;
    C sections = presets::creditedAny(0);
    // In the sum, 2 and 3 are the QSOs and Dupes columns with the label as column 0, so 25 QSOs
    // and 1 dupe show 26.
    presets::nationalStatistics(r, {{"Band", 70}, {"Section", 60}, {"QSOs", 60}, {"Dupes", 60}, {"Total", 57}},
                                presets::bandRows({"160m"}),
                                {sections, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 3}})},
                                std::nullopt, true);
    // Every listed section in file order, the ones not worked yet with 0.
    r.tables[0] = national::listTable(QStringLiteral("Section"), QsoColumn::M1, {"160m"}, 2, national::arrlSections());
    r.tables[0]->entryCentred = true;
    // Fills the Cabrillo layout and lists but no location hint, which differs by side and is set
    // next.
    Contest_ARRL_160m_W::arrl160Cabrillo(r);
    r.cabLocationHint = QStringLiteral("DX");
    r.divergences = {{QStringLiteral("live-key-recount"), QStringLiteral("the full recount groups by call and band"),
                      QStringLiteral("every road uses the call alone, so an 80 m QSO first keeps the 160 m one a dupe")}};
    return r;
}

// The band gate in rules() knows nothing of entities, so this override is what keeps stations
// outside W/VE from counting.
bool Contest_ARRL_160m_DX::inContest(const C_QsoClass &qso) const { return qsoIsAllowed(qso); }

void Contest_ARRL_160m_DX::candidates(C_QsoClass &qso, Site) const
{
    // Cleared before the test, so a QSO edited to another band or call loses the section it had.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (qsoIsAllowed(qso) && !qso.num1Rx.isEmpty())
        qso.pm1 = qso.num1Rx;
}

Banner Contest_ARRL_160m_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // An allowed call leaves pm1 alone, since the section isn't known until the number is
    // received.
    if (qsoIsAllowed(qso))
        return {};
    qso.pm1 = qso.pm2 = noValue();
    return {QStringLiteral("*** QSO is not allowed ***"), Colour::Red};
}

BannerReply Contest_ARRL_160m_DX::checkAfterNumRx(C_QsoClass &qso)
{
    // Sections have at least two characters, so a single typed letter is no reason for a banner
    // yet.
    if (qso.numAllRx.size() < 2)
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.numAllRx, qso, false,
                                   QStringLiteral("*** New Section ***"));
}

BannerReply Contest_ARRL_160m_DX::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!qsoIsAllowed(qso))
        return Banner{QStringLiteral("*** QSO is not allowed ***"), Colour::Red};
    // No extra key column: the call alone decides, as with callOnly() in rules(), so a QSO on any
    // band or in any mode makes the next one a dupe.
    return national::callBanner(*context().store, qso, true, {});
}

std::optional<QString> Contest_ARRL_160m_DX::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // A station's section is expected to stay the same, so the number it sent earlier in the log
    // can be offered again.
    return national::firstReceivedInLog(*context().store, qso.callsign);
}

std::optional<QString> Contest_ARRL_160m_DX::help_AllMultis_1() const
{
    return listHelpText(national::arrlSections(), m_sections);
}

// Needs no entity test, unlike the W side, because here each valid QSO is with a station that
// sends a section.
bool Contest_ARRL_160m_DX::m1IsValidForQso(C_QsoClass &qso) { return m_sections.admits(qso.numAllRx); }

std::optional<qint64> Contest_ARRL_160m_DX::sbMulti_1(const C_QsoList &qsos) const { return national::creditedIn(qsos, 0); }

} // namespace tvk::contest
