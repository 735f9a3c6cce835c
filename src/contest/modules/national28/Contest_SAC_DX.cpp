/*
 * Scores the side of the contest that works into Scandinavia, with call areas as multipliers. The
 * frame, band list and entity list come from Contest_SAC_SM, so a change there moves both sides
 * together. The multiplier is not a rule in the table but text built by makePossMulti(), which
 * candidates() stores in pm1 and the typing check uses for its banner. rate() supplies the points,
 * which depend on a station setting as well as on the contact.
 */
#include "contest/modules/national28/Contest_SAC_DX.h"

#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetContestFrame.h"
#include "contest/modules/national28/Contest_SAC_SM.h"

namespace tvk::contest {

using namespace engine;

Contest_SAC_DX::Contest_SAC_DX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_SAC_DX::rules(const Settings &s)
{
    ContestRules r = presets::frame28();
    // Needs the preset already in r, because it fills the structure in place. The Band,
    // Transmitter, Overlay and Station lists further down are left to this side.
    Contest_SAC_SM::sacFrame(r, s, QStringLiteral("dx-side"), QStringLiteral("LogTable_SAC_DX_Autosave"));
    // The call areas come from the module's own candidate step.
    presets::frame28Mult(r, 0, MultRule{.cand = Cand{}, .scope = Scope::perBand()});
    using C = StatCell;
    // Band is column 0, so Total adds QSOs and Dupes (2 and 3) and leaves Multis out.
    presets::frame28Statistics(r, {"Band", "Multis", "QSOs", "Dupes", "Total"},
                               presets::bandRows(Contest_SAC_SM::bands()),
                               {presets::creditedAny(0), C::count(), C::count(DupeFilter::Dupe),
                                C::sumOf({{-1, 2}, {-1, 3}})},
                               std::vector<C>{C::distinctCredits(0), C::empty(), C::empty(), C::empty()});
    presets::frame28Table(r, 0, QStringLiteral("Multi"), QsoColumn::M1, Contest_SAC_SM::bands());
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M", "LOW-BAND"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"CLASSIC", "ROOKIE", "TB-WIRES", "WIRE-ONLY"};
    r.cabLists[size_t(CabHeader::Station)] = {"FIXED", "MOBILE", "PORTABLE", "EXPEDITION", "EXPLORER"};
    return r;
}

QString Contest_SAC_DX::makePossMulti(const C_QsoClass &qso)
{
    const QString prefix = wpxPrefix(qso.callsign);
    if (prefix.isEmpty())
        return noValue();
    // Only the last character of the WPX prefix is used: with dxcc "SM", the prefixes SM7 and SK7
    // both give "SM_7" and so count as one area.
    return qso.dxcc + u'_' + prefix.right(1);
}

void Contest_SAC_DX::candidates(C_QsoClass &qso, Site) const
{
    // All three slots are reset first, so a value from before an edit of call or band cannot
    // survive when the test below fails.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (Contest_SAC_SM::bands().contains(qso.band) && qso.adif >= 1 && Contest_SAC_SM::isScandinavianStation(qso.adif))
        qso.pm1 = makePossMulti(qso);
}

Points Contest_SAC_DX::rate(const C_QsoClass &qso) const
{
    if (!Contest_SAC_SM::isScandinavianStation(qso.adif))
        return {};
    // Three points need both a low band and a setting of at least 2. On 20m the result is 1
    // whatever the setting, and a setting of 1 gives 1 on 80m too.
    const bool low = qso.band == QLatin1String("80m") || qso.band == QLatin1String("40m");
    return {low && settings().integer(QStringLiteral("MyContinentX")) >= 2 ? 3 : 1, 0};
}

Banner Contest_SAC_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    Banner b;
    if (qso.adif >= 1) {
        if (Contest_SAC_SM::isScandinavianStation(qso.adif))
            qso.pm1 = makePossMulti(qso);
        else
            b = {QStringLiteral("*** Scandinavian QSOs only! ***"), Colour::Red};
    }
    // Has to follow the block above, which may just have filled pm1; a "/MM" call brings no
    // multiplier.
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    if (!Contest_SAC_SM::bands().contains(qso.band)) {
        qso.pm1 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    // A new-multiplier banner wins; otherwise b is shown, which is either the refusal or empty.
    return newMultiplierBanner(0, qso, QStringLiteral("*** New multiplier %1 ***")).value_or(b);
}

BannerReply Contest_SAC_DX::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    if (!Contest_SAC_SM::bands().contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // A call whose entity is still unknown is not refused here and goes on to the repeat test.
    if (qso.adif >= 1 && !Contest_SAC_SM::isScandinavianStation(qso.adif))
        return Banner{QStringLiteral("*** Scandinavian QSOs only ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}


} // namespace tvk::contest
