/*
 * Credits a received ITU zone or society name as one kind of multiplier and scores by own zone,
 * continent or elsewhere. zoneOrSociety() is the one place that turns the received text into a
 * multiplier value; candidates() and the banners share it, so that what is announced matches what
 * is credited. The constructor loads the headquarters list once, and it serves only the suggested
 * exchange. The score board counts split the credited values back into zones and societies by
 * whether they read as a number.
 */
#include "contest/modules/dx24/Contest_IARU_HF_CS.h"

#include "contest/engine/ExchangeKit.h"
#include "contest/engine/ListFiles.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kIaruBands = presets::sixContestBands();
const QStringList kIaruModes{"CW", "SSB"};

ListSpec iaruHqList()
{
    return ListSpec{.name = QStringLiteral("IARU_HQ"), .exactlyTwoFields = true};
}

} // namespace

Contest_IARU_HF_CS::Contest_IARU_HF_CS(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without resources m_hq stays empty, and getSuggestedRxNumber() then goes from the log
    // straight to the call's own zone.
    if (!ctx.resources)
        return;
    const CodeList hq = loadCodeList(*ctx.resources, iaruHqList());
    for (const ListEntry &e : hq.entries)
        if (!e.name.isEmpty())
            m_hq.insert(e.canonical(), e.name);
}

ContestRules Contest_IARU_HF_CS::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("IARU_HF_CS");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_IARU_HF_CS_Autosave");
    r.id.adifName = QStringLiteral("IARU-HF");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    // A repeat is a dupe before the band and mode are looked at: a 30 m QSO
    // scores nothing but can still be a dupe.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kIaruBands;
    r.gate.modes = kIaruModes;
    r.dupeKey = Key::callBandMode();
    // The candidate is the module's own (zone or society); the engine credits
    // it once per band, CW and SSB together.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.stats = StatsSources{};
    using C = StatCell;
    C multi = presets::creditedAny(0);
    C cw = C::count();
    cw.modes = {"CW"};
    C ssb = C::count();
    ssb.modes = {"SSB"};
    // Total adds columns 2, 3 and 4, with the band label as column 0: 10 CW, 5 SSB and 2 dupes
    // make 17. Multi is column 1 and stays out of the sum.
    presets::nationalStatistics(r, {{"Band", 60}, {"Multi", 50}, {"CW", 50}, {"SSB", 50}, {"Dupes", 50}, {"Total", 48}},
                                presets::bandRows(kIaruBands),
                                {multi, cw, ssb, C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
                                std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
    // Societies (integer 0) first in text order, then the zones by number.
    r.tables[0] = TableSpec::perBand(QStringLiteral("Multi"), QsoColumn::M1, kIaruBands, 7);
    r.tables[0]->order = TableOrder::Numeric;
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"IARU-HF"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"Do not use", "ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Station)] = {"Do not use", "HQ"};
    r.divergences = {{QStringLiteral("candidate-normalisation"), QStringLiteral("every integer of 1 or more is a zone candidate"),
                      QStringLiteral("a zone is 1-90; a larger number gives no candidate but still scores")}};
    return r;
}

QString Contest_IARU_HF_CS::zoneOrSociety(const QString &received)
{
    // Testing for a number first keeps a zone out of range from being taken for a society: "95"
    // gives no candidate, while "DARC" passes through unchanged.
    if (integerOfText(received) >= 1)
        return normalisedZone(received, ZoneKind::Itu).value_or(noValue());
    return received.isNull() ? noValue() : received;
}

bool Contest_IARU_HF_CS::onContestBand(const C_QsoClass &qso) const { return kIaruBands.contains(qso.band); }

// Clearing comes first, so a QSO moved to another band or mode loses its old candidate. Only pm1
// is used: zones and societies share one multiplier.
void Contest_IARU_HF_CS::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (onContestBand(qso) && kIaruModes.contains(qso.mode))
        qso.pm1 = zoneOrSociety(qso.numAllRx);
}

// The order of the tests decides. Text that is no number reads as 0, so a society earns 1 point
// like the own zone, wherever it is. With own zone 28, a received 28 gives 1 point even from
// another continent; a different zone gives 3 on the own continent and 5 elsewhere. The continent
// comes from the QSO's cnt, not from the received zone.
Points Contest_IARU_HF_CS::rate(const C_QsoClass &qso) const
{
    const Settings s = settings();
    const qint64 received = integerOfText(qso.numAllRx);
    if (received == 0 || received == s.integer(QStringLiteral("MyItuZone")))
        return {1, 0};
    if (cont2xCont(qso.cnt) == s.integer(QStringLiteral("MyContinentX")))
        return {3, 0};
    return {5, 0};
}

Banner Contest_IARU_HF_CS::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!onContestBand(qso)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    const QString value = zoneOrSociety(qso.numAllRx);
    // Society names stop here while the exchange is being typed; checkAfterNumRx() announces them
    // once it is complete.
    if (integerOfText(value) < 1)
        return {};
    // Shown with the zone of the call's lookup, not the one received.
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), value, qso, true,
                                   QStringLiteral("*** New Multi %1 ***").arg(qso.itu));
}

BannerReply Contest_IARU_HF_CS::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.numAllRx.isEmpty())
        return Banner{};
    // The received text goes through zoneOrSociety() before the lookup, since m1 holds zones in
    // their normal form: a typed "08" has to be looked up as "8".
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), zoneOrSociety(qso.numAllRx), qso, true,
                                   QStringLiteral("*** New Multi ***"));
}

BannerReply Contest_IARU_HF_CS::checkForCallsign(C_QsoClass &qso)
{
    return national::callBanner(*context().store, qso, onContestBand(qso), {QStringLiteral("band"), QStringLiteral("mode")});
}

std::optional<QString> Contest_IARU_HF_CS::nextNumberToSendFor(const C_QsoClass &)
{
    const Settings s = settings();
    const QString own = s.value(QStringLiteral("ExchangeToSend"));
    // An exchange entered in the settings wins; the own zone is sent only when that is empty.
    return own.isEmpty() ? s.value(QStringLiteral("MyItuZone")) : own;
}

// What the station sent before is the best guide, then the headquarters list, then the zone of the
// call. A headquarters station normally sends its society, so the list has to be asked before the
// zone.
std::optional<QString> Contest_IARU_HF_CS::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (const std::optional<QString> logged = national::firstReceivedInLog(*context().store, qso.callsign))
        return *logged;
    const auto hq = m_hq.constFind(qso.callsign);
    if (hq != m_hq.constEnd() && !hq->isEmpty())
        return *hq;
    return qso.itu;
}

// Counts rows and not different zones: a zone credited on two bands counts twice, as it does for
// the multiplier. Rows without a credit have no number in m1 and drop out.
std::optional<qint64> Contest_IARU_HF_CS::sbMulti_1(const C_QsoList &qsos) const
{
    qint64 n = 0;
    for (const C_QsoClass &q : qsos)
        if (integerOfText(q.m1) > 0)
            ++n;
    return n;
}

std::optional<qint64> Contest_IARU_HF_CS::sbMulti_2(const C_QsoList &qsos) const
{
    qint64 n = 0;
    // The empty check is needed because an empty m1 would otherwise be taken for a society.
    // Together with sbMulti_1() this splits the credits: "8" counts there, "DARC" here.
    for (const C_QsoClass &q : qsos)
        if (!q.m1.isEmpty() && integerOfText(q.m1) == 0)
            ++n;
    return n;
}

} // namespace tvk::contest
