#pragma once
// At start: the station name is claimed on this computer; when another
// instance already holds it, the operator is told so and offered a name of
// its own (the dialog does not block the start). Only while the station
// talks to other stations at all.
class QWidget;

namespace tvk::app {

// Claims the name; true when another instance holds it (the operator is to be asked).
bool claimStationNameAtStart();
// Tells the operator and offers a name of its own.
void askForOwnStationName(QWidget *parent);
// After a rename in the preferences: the new name is claimed, or the status log says who holds it.
void claimRenamedStation();

} // namespace tvk::app
