#include "contest/modules/fd37/Contest_DX_Ped.h"

#include "contest/engine/CreditEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

Banner newDxccBanner(C_LogModel &store, const C_QsoClass &qso)
{
    if (qso.adif < 1)
        return {};
    const std::optional<bool> newInLog = store.isNewDxccInLog(qso.adif);
    if (!newInLog)
        return {};
    if (*newInLog)
        return {QStringLiteral("*** New DXCC ***"), Colour::Green};
    const std::optional<bool> newOnBand = store.isNewDxccInLog(qso.adif, qso.band);
    if (newOnBand && *newOnBand)
        return {QStringLiteral("*** New DXCC on %1 ***").arg(qso.band), Colour::Green};
    return {};
}

ContestRules Contest_DX_Ped::rules(const Settings &)
{
    ContestRules r = presets::base();
    r.id = {.contestName = QStringLiteral("Dx-Pedition"),
            .logTableAutoSaveName = QStringLiteral("LogTable_DXped_Autosave"),
            .adifName = QStringLiteral("DX-PED"),
            .ops = {Op::SbName, Op::SbMultiNames, Op::SbMultiCounts}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.useGridMap = true;
    r.numRxRequired = false;

    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBandMode();
    r.points = PointRule::constant(1);
    // The entity and the CQ zone, each once per band on every band logged.
    r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = Cand{.kind = CandKind::Field}, .scope = Scope::perBand(),
                         .credit = Credit{.equality = Equality::IntValue}};
    r.stats = StatsSources{};
    r.cabrillo = std::optional<CabrilloSpec>();
    r.divergences = {
        {QStringLiteral("K-R1"), QStringLiteral("the recount credits 13 of the 15 bands (not 23 cm and 13 cm)"),
         QStringLiteral("the recount credits every band the entry credits")},
        {QStringLiteral("K-R3"), QStringLiteral("a stored QSO re-rated keeps 0 points"),
         QStringLiteral("every QSO that is no dupe has 1 point on every road")},
        {QStringLiteral("K-F6"), QStringLiteral("a failed lookup leaves the earlier pm1/pm2"),
         QStringLiteral("a failed lookup leaves no candidate")},
    };
    return r;
}

void Contest_DX_Ped::candidates(C_QsoClass &qso, Site) const
{
    // "??" (no entity) and "##" (invalid) come with entity number 0.
    qso.pm1 = qso.adif >= 1 && qso.dxcc != QLatin1String("??") && qso.dxcc != QLatin1String("##") && !qso.dxcc.isEmpty()
                  ? qso.dxcc
                  : noValue();
    bool ok = false;
    const qint64 zone = qso.cq.trimmed().toLongLong(&ok);
    qso.pm2 = ok && zone >= 1 ? QString::number(zone) : noValue();
    qso.pm3 = noValue();
}

Banner Contest_DX_Ped::checkForDxccWhileTyping(C_QsoClass &qso) { return newDxccBanner(*context().store, qso); }

BannerReply Contest_DX_Ped::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    C_QsoClass probe = qso.copy();
    probe.rowid = -1;
    const std::optional<bool> dupe = probeDupe(probe);
    if (!dupe)
        return std::nullopt;
    if (*dupe)
        return Banner{QStringLiteral("*** DUPE ***"), Colour::Red};
    return Banner{QStringLiteral("*** Needed station ***"), Colour::Green};
}

std::optional<QString> Contest_DX_Ped::sbContestNameForMode(const QString &) const
{
    return QStringLiteral("DXPEDITION");
}

std::optional<QString> Contest_DX_Ped::sbMultiName_1() const { return QStringLiteral("country"); }
std::optional<QString> Contest_DX_Ped::sbMultiName_2() const { return QStringLiteral("zone"); }

std::optional<qint64> Contest_DX_Ped::sbMulti_1(const C_QsoList &qsos) const
{
    qint64 n = 0;
    for (const C_QsoClass &q : qsos)
        n += q.m1.isEmpty() ? 0 : 1;
    return n;
}

std::optional<qint64> Contest_DX_Ped::sbMulti_2(const C_QsoList &qsos) const
{
    qint64 n = 0;
    for (const C_QsoClass &q : qsos)
        n += q.m2.isEmpty() ? 0 : 1;
    return n;
}

} // namespace tvk::contest
