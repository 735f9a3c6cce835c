#pragma once
// Windows that show what a logbook holds (award tables, maps of worked
// entities) follow the logbook in use: they count again when another logbook
// is made current and when the synced logbook changed as a whole.
#include <QObject>

#include <functional>

namespace tvk::common::ui {

// again runs from the event loop, once for a burst of changes, while owner
// lives: at once after a switch of logbooks ("NewLogfileIsInUse"), a second
// after changes of other computers, or the emptying of the synced logbook,
// reached it ("SyncedStoreDidChange" with true).
void followLogbookInUse(QObject *owner, std::function<void()> again);

} // namespace tvk::common::ui
