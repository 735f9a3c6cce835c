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


} // namespace tvk::test::national29
