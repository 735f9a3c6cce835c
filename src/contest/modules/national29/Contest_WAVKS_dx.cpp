/*
 * Builds the rule set of the side outside Australia and supplies the number it sends. Both parts
 * rest on WavksModule and wavks::sharedRules(false).
 */
#include "contest/modules/national29/Contest_WAVKS_dx.h"

namespace tvk::contest {

using namespace engine;

Contest_WAVKS_dx::Contest_WAVKS_dx(const ModuleContext &ctx) : WavksModule(ctx, &rules, false) {}

ContestRules Contest_WAVKS_dx::rules(const Settings &)
{
    ContestRules r = wavks::sharedRules(false);
    // The received shire is part of the key, so a rover that sends a different shire gives a new
    // key and is not a dupe.
    r.dupeKey = Key{.mode = ModePart::Exact, .exchange = {ExchangeColumn::Num1Rx}};
    // The table has no row for other entities, so it gives them no point.
    r.points.rows = {{.match = {.entities = {wavks::kAustralia}}, .p1 = 1}};
    Cand shire = Cand::field(ExchangeColumn::Num1Rx);
    shire.entities = {wavks::kAustralia};
    shire.entityFilter = EntityFilter::Only;
    r.mult[0] = MultRule{.cand = shire, .scope = Scope::bandMode()};
    r.divergences = {
        {QStringLiteral("one rule on every road"), QStringLiteral("the recount credits only CW and SSB again"),
         QStringLiteral("a credit of another mode stays on every road")},
        {QStringLiteral("header lists and hint"),
         QStringLiteral("the DX category and the \"DX\" hint are offered on the Australian side and the other way round"),
         QStringLiteral("each side offers its own categories and hint")}};
    return r;
}

// The answer comes from the settings at each call and does not depend on the QSO.
std::optional<QString> Contest_WAVKS_dx::nextNumberToSendFor(const C_QsoClass &)
{
    // The own CQ zone.
    return settings().value(QStringLiteral("MyCqZone"));
}

} // namespace tvk::contest
