/*
 * Builds the rule set of the Australian side and hands it to WavksModule. rules() takes
 * wavks::sharedRules(true) and fills in the dupe key, the points and two multiplier slots. The
 * sent number goes into the key and into both multiplier scopes, so the two must change together.
 */
#include "contest/modules/national29/Contest_WAVKS_VK.h"

namespace tvk::contest {

using namespace engine;

Contest_WAVKS_VK::Contest_WAVKS_VK(const ModuleContext &ctx) : WavksModule(ctx, &rules, true) {}

ContestRules Contest_WAVKS_VK::rules(const Settings &)
{
    ContestRules r = wavks::sharedRules(true);
    r.id.ops.insert(Op::NumberToSend);
    // The own shire is part of the key; a received shire only from Australia.
    Key key = Key::callBandMode();
    key.exchange = {ExchangeColumn::Num1Tx};
    key.exchangeEntities = {wavks::kAustralia};
    key.entityExchange = {ExchangeColumn::Num1Rx};
    r.dupeKey = key;
    r.points = PointRule::constant(1);
    // Both candidates read the same received field. The entity filters Only and Except split it,
    // so one QSO feeds either the shire slot or the zone slot but not both.
    Cand shire = Cand::field(ExchangeColumn::Num1Rx);
    shire.entities = {wavks::kAustralia};
    shire.entityFilter = EntityFilter::Only;
    Cand zone = Cand::field(ExchangeColumn::Num1Rx);
    zone.entities = {wavks::kAustralia};
    zone.entityFilter = EntityFilter::Except;
    // With num1tx in the scope, a shire credited in CW on a band from one own shire can be
    // credited again there after the own shire changes.
    const Scope ownShire{.mode = ModePart::Exact, .num1tx = true};
    r.mult[0] = MultRule{.cand = shire, .scope = ownShire};
    r.mult[1] = MultRule{.cand = zone, .scope = ownShire};
    r.startAlert = Alert{QStringLiteral("If you are a Rover station:"),
                         QStringLiteral("The multiplier tables show multipliers only once. Scoring will be correct.")};
    r.divergences = {
        {QStringLiteral("one rule on every road"),
         QStringLiteral("the recount credits only CW and SSB again and keys every QSO by its received text"),
         QStringLiteral("every road keys and credits as a saved QSO: other modes keep their credit, and only "
                        "Australian QSOs are keyed by the received shire")},
        {QStringLiteral("header lists and hint"),
         QStringLiteral("the Australian categories and the \"Shire\" hint are offered on the DX side and the other way round"),
         QStringLiteral("each side offers its own categories and hint")}};
    return r;
}

} // namespace tvk::contest
