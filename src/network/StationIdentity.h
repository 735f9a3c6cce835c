#pragma once
// Who this station is on the network, and the status lines it posts.
#include <QDateTime>
#include <QString>

namespace tvk::network {

// The name other stations know this one by: the setting "LocalStationName"
// when it holds text, else the host name. Two Linux machines often share a
// host name, and instances ignore stations that carry their own name.
QString computerName();

// The computer's name as people gave it, for window titles: the setting
// "LocalStationName" when it holds text, else the pretty host name the
// desktop keeps in `machineInfo` ("PRETTY_HOSTNAME=..."); empty when the
// computer has no such name (the bare host name is a network detail).
QString computerDisplayName(const QString &machineInfo = QStringLiteral("/etc/machine-info"));

// The station name is held by one running instance per computer: a local
// socket in the abstract namespace named after it (gone with the process,
// and as wide as the computer's network). The holder is kept for the run.
// claimStationName: true when this instance now holds `name` (or already
// did); false when another instance on this computer holds it.
bool claimStationName(const QString &name);
// A name no instance on this computer holds: `name` followed by "-2", "-3" ...
QString freeStationName(const QString &name);

// "Tavrikon " followed by the program's short version.
QString appVersionText();

// Name of the open logbook as other stations are told it: "iCloud synced log"
// for the synced logbook, else the file name of the chosen logbook file,
// "Unknown" when none is chosen.
QString logbookDbName();

// "HH:mm:ss" of now in the process time zone.
QString statusTime();

// Posts "<time> <tagAndText>\n" as "PostMsgInWinNet"; tagAndText begins with the "[tag]".
void postStatusLine(const QString &tagAndText);

} // namespace tvk::network
