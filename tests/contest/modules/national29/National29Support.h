#pragma once
// What the tests of the fifth national group share: a factory that gives a
// module its lists from memory (a missing name is a list that cannot be
// read) and the settings of the usual own stations.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include "contest/engine/ContestResources.h"
#include "contest/framework/CallHistory.h"
#include "contest/harness/ModuleHarness.h"

namespace tvk::test::national29 {

using Lists = QHash<QString, QByteArray>;
using Rows = std::vector<std::pair<QString, QString>>;

template <class M>
ModuleFactory factoryWith(Lists lists)
{
    return [lists](const contest::ModuleContext &ctx) {
        contest::ModuleContext c = ctx;
        c.resources = std::make_shared<contest::engine::InMemoryResources>(lists);
        return std::make_shared<M>(c);
    };
}

inline Rows ownStation(const char *adif, const char *prefix, const char *continent, const char *sent = "")
{
    return {{QStringLiteral("MyDxccAdif"), QString::fromLatin1(adif)},
            {QStringLiteral("MyDxccOrWae"), QString::fromLatin1(prefix)},
            {QStringLiteral("MyContinentX"), QString::fromLatin1(continent)},
            {QStringLiteral("ExchangeToSend"), QString::fromUtf8(sent)}};
}

// A call-history file whose table "dl" knows a few German calls.
class DlCheatStub : public contest::CallHistory {
public:
    std::optional<QString> suggestion(contest::CheatTable table, const QString &call,
                                      const QStringList & = {}) const override
    {
        if (table != contest::CheatTable::Dl)
            return std::nullopt;
        if (call == QLatin1String("DL9ZZ"))
            return QStringLiteral("N05");
        if (call == QLatin1String("DL8YY"))
            return QStringLiteral("P01");
        return std::nullopt;
    }
};

// The module with the lists and the call-history stub above.
template <class M>
ModuleFactory factoryWithCheat(Lists lists = {})
{
    return [lists](const contest::ModuleContext &ctx) {
        contest::ModuleContext c = ctx;
        c.resources = std::make_shared<contest::engine::InMemoryResources>(lists);
        c.cheat = std::make_shared<DlCheatStub>();
        return std::make_shared<M>(c);
    };
}

} // namespace tvk::test::national29
