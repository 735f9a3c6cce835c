#pragma once
// The rules of the media browser's list: which attachments a call-sign search
// shows and in which order, and how an attachment's type is shown.
#include <QList>
#include <QString>
#include <QStringList>

#include "logbook/Media.h"

namespace tvk::audio {

namespace MediaList {

// The list's columns; each identifier is the name of the field it shows.
const QStringList &columnIdentifiers();
// The text of one field by its identifier; empty for an unknown one.
QString fieldText(const logbook::MediaDataSet &item, const QString &identifier);

// An empty search shows everything; otherwise the calls equal to the text
// (exact) or containing it, ignoring case. The text is taken literally.
QList<logbook::MediaDataSet> filtered(const QList<logbook::MediaDataSet> &all, const QString &search, bool exact);

// Stable sort by one column; a column below 0 keeps the given order.
void sortBy(QList<logbook::MediaDataSet> &items, int column, Qt::SortOrder order);

// How the browser shows an attachment of a stored MIME type.
enum class Presentation { Audio, Picture, Text, Other };
Presentation presentationFor(const QString &mimeType);

// A file name that stays inside the folder it is written to: the last part
// of the stored name, without leading dots; "attachment" when nothing is left.
QString safeFileName(const QString &storedName);

} // namespace MediaList

} // namespace tvk::audio
