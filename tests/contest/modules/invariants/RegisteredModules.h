#pragma once
// The program's registry as the invariant tests walk it: every display name
// whose class is built, and a factory that makes its module the way the
// window's factory does (the row's start parameter in the settings).
#include <vector>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"

namespace tvk::test {

inline contest::ModuleRegistry &invariantRegistry()
{
    static contest::ModuleRegistry registry;
    static const bool registered = (contest::registerAllModules(registry), true);
    Q_UNUSED(registered);
    return registry;
}

// The rows whose class is built, in registry order.
inline const std::vector<const contest::ModuleRow *> &builtModuleRows()
{
    static const std::vector<const contest::ModuleRow *> rows = [] {
        std::vector<const contest::ModuleRow *> out;
        for (const contest::ModuleRow &row : invariantRegistry().rows())
            if (invariantRegistry().hasCreator(row.className))
                out.push_back(&row);
        return out;
    }();
    return rows;
}

inline ModuleFactory registeredFactory(const contest::ModuleRow &row)
{
    const contest::ModuleRow *r = &row;
    return [r](const contest::ModuleContext &ctx) {
        contest::ModuleContext c = ctx;
        c.settings = contest::Settings(ctx.settings.rows(), contest::startParameterOf(r->start));
        return invariantRegistry().create(*r, c).module;
    };
}

} // namespace tvk::test
