/*
 * Lays the Dutch side's own exchange, points and suggestions over the frame it shares with
 * Contest_PACC_DX, and names the multiplier a QSO stands for. The banner shown while typing takes
 * that name from multiplierOf() and looks it up for the QSO's band, in m1 for CW and in m2 for
 * other modes. An empty name means no multiplier and so no banner.
 */
#include "contest/modules/national27/Contest_PACC_PA.h"

#include "contest/engine/Predicates.h"
#include "contest/framework/CountryResolver.h"
#include "contest/modules/core/PresetNational27.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_PACC_PA::rules(const Settings &)
{
    ContestRules r = presets::national27();
    paccFrame(r);
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_PACC_PA_Autosave");
    r.exchange.sent = SentSpec{};  // the own province as it stands
    r.points.rows = {{.p1 = 1}};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = {kNetherlands}};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "LIMITED", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "NOVICE-TECH"};
    return r;
}

// With adif 15 and call area 9 the result is "UA9", whatever qso.dxcc holds; the other listed
// entities put the area after their own dxcc.
QString Contest_PACC_PA::multiplierOf(const C_QsoClass &qso) const
{
    if (qso.adif < 1)
        return {};
    static const QList<qint64> areaEntities{15, 112, 339, 100, 108, 291, 150, 462, 170};
    const CountryResolver *countries = context().countries.get();
    const auto withArea = [&](const QString &prefix) {
        // Without a resolver the area is 0, so a text is still formed, such as "UA0".
        return prefix + QString::number(countries ? callAreaOf(*countries, qso.callsign) : 0);
    };
    if (areaEntities.contains(qso.adif))
        return withArea(qso.adif == 15 ? QStringLiteral("UA") : qso.dxcc);
    if (qso.adif == 1) {
        // Tried before the call area: a call that begins with VY2 gives "VY2", not qso.dxcc with a
        // digit.
        for (const char *own : {"VO1", "VY1", "VO2", "VY2", "VY0"})
            if (qso.callsign.startsWith(QLatin1String(own)))
                return qso.callsign.left(3);
        return withArea(qso.dxcc);
    }
    return qso.dxcc;
}

Banner Contest_PACC_PA::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!bands().contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const QString value = multiplierOf(qso);
    if (value.isEmpty())
        return {};
    const QString column = qso.mode == QLatin1String("CW") ? QStringLiteral("m1") : QStringLiteral("m2");
    const std::optional<bool> known = national27::held(*context().store, column, value, qso.band);
    // An empty answer from held() shows nothing; green needs a definite no.
    if (known && !*known)
        return {QStringLiteral("*** New multiplier %1 ***").arg(value), Colour::Green};
    return {};
}

bool Contest_PACC_PA::m1IsValidForQso(C_QsoClass &qso)
{
    return qso.adif != kNetherlands || Contest_PACC_DX::m1IsValidForQso(qso);
}

} // namespace tvk::contest
