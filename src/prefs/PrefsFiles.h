#pragma once
// Files the preferences window reads and writes: TQSL's station data, the
// mode list, the own-call exception file and the exception export archive.
// Files the operator chooses are read only up to 1 MiB; malformed content is
// refused whole, with a message naming the file.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "reference/CountryClass.h"

namespace tvk::prefs {

inline constexpr qint64 kMaxChosenFileSize = 1024 * 1024;

// Reads a whole file of at most `limit` bytes; nothing with a message otherwise.
std::optional<QByteArray> readBoundedFile(const QString &path, qint64 limit, QString *error);

// ---- TQSL station data ("station_data" in TQSL's ".tqsl" folder)
struct TqslStationData {
    QStringList locations;  // every "name" attribute of two or more characters, once each
    QStringList calls;      // the text of every "CALL" element, once each, untrimmed
    QString parseError;     // set when the XML broke off: the lists hold what came before
};
// Malformed XML keeps what was read before the fault (TQSL rewrites the file
// itself, so a cut file still names the locations it got to).
TqslStationData parseTqslStationData(const QByteArray &xml);
// Reads "station_data" of the folder; nothing (with the reason) when the
// file is missing or too large.
std::optional<TqslStationData> readTqslStationData(const QString &tqslFolder, QString *error);
// TQSL's settings folder when none was chosen: ~/.tqsl when it exists.
QString defaultTqslFolder();
// The TQSL program when none was chosen: /usr/bin/tqsl when it exists.
QString defaultTqslProgram();

// ---- the mode list: one mode per line, its submodes after commas
std::optional<QList<QStringList>> parseModesText(const QByteArray &text, QString *error);
std::optional<QList<QStringList>> readModesFile(const QString &path, QString *error);

// ---- own call-sign exceptions
using FileWriter = std::function<bool(const QString &path, const QByteArray &bytes, QString *error)>;
// The XML property list of the list, with start at 00:00:00 of the start day
// and end at 23:59:59 of the end day.
QByteArray ownCallExceptionPlist(const QList<reference::CallException> &list);
// The export archive (keyed archive of CallException records) and its reader.
QByteArray exceptionArchive(const QList<reference::CallException> &list, QString *error);
std::optional<QList<reference::CallException>> exceptionsFromArchive(const QByteArray &data, QString *error);

} // namespace tvk::prefs
