#include "common/ui/LogbookInUse.h"

#include <QTimer>

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

namespace tvk::common::ui {

void followLogbookInUse(QObject *owner, std::function<void()> again)
{
    auto *timer = new QTimer(owner);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, owner, std::move(again));
    auto &nc = platform::NotificationCenter::defaultCenter();
    // From the event loop: every observer of the switch, the owner's own
    // logbook object among them, has run by then.
    nc.addObserver(timer, notif::NewLogfileIsInUse, [timer](const QVariant &) { timer->start(0); });
    nc.addObserver(timer, notif::SyncedStoreDidChange, [timer](const QVariant &v) {
        // A switch pending goes first; a burst of replays is one recount.
        if (v.toBool() && !(timer->isActive() && timer->interval() == 0))
            timer->start(1000);
    });
}

} // namespace tvk::common::ui
