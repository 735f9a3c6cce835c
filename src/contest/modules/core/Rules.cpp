/*
 * Turns a module's filled ContestRules into the values the engines take, and supplies shared
 * defaults and band lists. The engine getters dereference Must fields without testing them, so
 * missingParts has to come back empty before they are called.
 */
#include "contest/modules/core/Rules.h"

namespace tvk::contest {

QStringList ContestRules::missingParts() const
{
    QStringList missing;
    if (!gateOrder.isSet())
        missing << QStringLiteral("gateOrder");
    if (!dupeKey.isSet())
        missing << QStringLiteral("dupeKey");
    for (size_t k = 0; k < mult.size(); ++k)
        if (mult[k] && !mult[k]->scope.isSet())
            missing << QStringLiteral("mult[%1].scope").arg(k);
    if (!stats.isSet())
        missing << QStringLiteral("stats");
    // A stated nullopt passes as set, because this tests the Must and not the optional inside it.
    if (!cabrillo.isSet())
        missing << QStringLiteral("cabrillo");
    return missing;
}

engine::Gate ContestRules::engineGate() const
{
    engine::Gate g = gate;
    g.order = *gateOrder;
    return g;
}

engine::Rating ContestRules::engineRating() const
{
    return engine::Rating{.key = *dupeKey, .bannerKey = bannerKey, .window = window, .walk = walk, .repeats = dupeRepeats};
}

// Slots keep their index: with only mult[0] and mult[2] filled, out[1] is left as constructed.
engine::CreditEngine::Mults ContestRules::engineMults() const
{
    engine::CreditEngine::Mults out;
    for (size_t k = 0; k < mult.size(); ++k)
        if (mult[k])
            out[k] = engine::Mult{.cand = mult[k]->cand, .scope = *mult[k]->scope, .credit = mult[k]->credit};
    return out;
}

namespace presets {

ContestRules base()
{
    ContestRules r;
    r.caps.canExportCabrillo = false;
    r.exchange.splitRx.form = engine::SplitForm::Whole;
    r.exchange.splitTx.form = engine::SplitForm::Whole;
    return r;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QStringList &sixContestBands()
{
    static const QStringList bands{"160m", "80m", "40m", "20m", "15m", "10m"};
    return bands;
}

const QStringList &fiveContestBands()
{
    static const QStringList bands{"80m", "40m", "20m", "15m", "10m"};
    return bands;
}

} // namespace presets

} // namespace tvk::contest
