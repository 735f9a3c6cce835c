/*
 * Turns a module's finished results into named notifications: each method packs its argument into
 * a QVariant and passes it to the one poster chosen at construction.
 */
#include "contest/framework/ModuleSignals.h"

#include "platform/NotificationCenter.h"

namespace tvk::contest {

ModuleSignals::ModuleSignals()
    : m_poster([](const QString &name, const QVariant &object) {
          platform::NotificationCenter::defaultCenter().postOnMain(name, object);
      })
{
}

ModuleSignals::ModuleSignals(Poster poster) : m_poster(std::move(poster)) {}

void ModuleSignals::statCountFinished(StatTableSnapshot table) const
{
    m_poster(notif::StatCountFinished, QVariant::fromValue(std::move(table)));
}

void ModuleSignals::multiCountFinished(int n, MultiRowsSnapshot rows) const
{
    // With n = 2 this ends at Multi2CountFinished; 0 or 4 returns before the poster, so the
    // pointer is set whenever it is dereferenced.
    const QString *name = nullptr;
    switch (n) {
    case 1: name = &notif::Multi1CountFinished; break;
    case 2: name = &notif::Multi2CountFinished; break;
    case 3: name = &notif::Multi3CountFinished; break;
    default:
        qWarning("Multiplier table %d does not exist; its rows are dropped", n);
        return;
    }
    m_poster(*name, QVariant::fromValue(std::move(rows)));
}

void ModuleSignals::reratingFailed(const Contests *module, const C_QsoList &records) const
{
    // The module travels as a plain number that keeps nothing alive: good for comparing addresses,
    // not for calling through.
    m_poster(notif::C_ReratingFailed, QVariantList{QVariant::fromValue(quintptr(module)), QVariant::fromValue(records)});
}

} // namespace tvk::contest
