/*
 * Finds the table row for a contest's display name and makes the module for that row. The
 * constructor indexes the rows by name, registerClass() adds creators by class name, and create()
 * joins the two through the row's className. Creators therefore have to be registered before
 * create() is called.
 */
#include "contest/modules/ModuleRegistry.h"

#include "contest/framework/NullContest.h"

namespace tvk::contest {

StartParameter startParameterOf(StartParam param)
{
    switch (param) {
    case StartParam::UsedModeCw: return {QStringLiteral("CW"), std::nullopt};
    case StartParam::UsedModeSsb: return {QStringLiteral("SSB"), std::nullopt};
    case StartParam::FromDxNo: return {QString(), false};
    case StartParam::FromDxYes: return {QString(), true};
    // These two give a null mode and no side, the same as a default StartParameter.
    case StartParam::None:
    case StartParam::MeIsEuFromLog: break;
    }
    return {};
}

ModuleRegistry::ModuleRegistry() : ModuleRegistry(programRows()) {}

ModuleRegistry::ModuleRegistry(QList<ModuleRow> rows) : m_rows(std::move(rows))
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const QString &name = m_rows.at(i).displayName;
        // The first row with a name keeps it; a later duplicate stays in rows() but cannot be
        // found by name.
        if (!m_byName.contains(name))
            m_byName.insert(name, i);
        // Composed form makes "u" followed by U+0308 equal to the single character U+00FC, so both
        // spellings share one key.
        const QString composed = name.normalized(QString::NormalizationForm_C);
        if (!m_byComposedName.contains(composed))
            m_byComposedName.insert(composed, i);
    }
}

ModuleRegistry &ModuleRegistry::shared()
{
    static ModuleRegistry registry;
    return registry;
}

const ModuleRow *ModuleRegistry::rowForName(const QString &displayName) const
{
    // The exact spelling goes first, so two rows that differ only in composition can each still be
    // reached.
    auto exact = m_byName.constFind(displayName);
    if (exact != m_byName.constEnd())
        return &m_rows.at(*exact);
    auto composed = m_byComposedName.constFind(displayName.normalized(QString::NormalizationForm_C));
    if (composed != m_byComposedName.constEnd())
        return &m_rows.at(*composed);
    return nullptr;
}

void ModuleRegistry::registerClass(const QString &className, ModuleCreator creator)
{
    m_creators.insert(className, std::move(creator));
}

ModuleRegistry::Creation ModuleRegistry::create(const ModuleRow &row, const ModuleContext &ctx) const
{
    const auto it = m_creators.constFind(row.className);
    if (it != m_creators.constEnd()) {
        QStringList missing;
        std::shared_ptr<Contests> module = (*it)(ctx, &missing);
        // A module that came with missing parts is discarded here, even though the creator
        // returned one.
        if (module && missing.isEmpty())
            return {std::move(module), true};
        if (!missing.isEmpty())
            qCritical("Contest module %s for \"%s\" lacks required rules (%s); the log is treated as one of an "
                      "unknown contest",
                      qPrintable(row.className), qPrintable(row.displayName), qPrintable(missing.join(u", ")));
        else
            qCritical("Contest module %s for \"%s\" could not be made", qPrintable(row.className),
                      qPrintable(row.displayName));
    }
    return {std::make_shared<NullContest>(), false};
}

} // namespace tvk::contest
