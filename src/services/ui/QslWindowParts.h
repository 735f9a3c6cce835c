#pragma once
// What the LoTW and eQSL windows share: the list of confirmations, the
// status line, and the way card images are asked for (the application's
// image queue installs it).
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

#include "logbook/QsoClass.h"

class QLabel;
class QTableWidget;

namespace tvk::services::qslui {

// Columns of the confirmation lists, by the record property each shows.
const QStringList &listColumns();
QString cellText(const logbook::QsoClass &q, const QString &column);
// Fills the table; red(q) paints a row red, orange(q) orange.
void fillList(QTableWidget *table, const logbook::QsoList &rows, const std::function<bool(const logbook::QsoClass &)> &red,
              const std::function<bool(const logbook::QsoClass &)> &orange = {});
void setupList(QTableWidget *table);
// A status that may quote a service's answer: flattened to one plain line.
void showStatus(QLabel *label, const QString &text, bool error);
// A status of the program's own, shown exactly as written (its blanks too).
void showOwnStatus(QLabel *label, const QString &text, bool error);

using ImageRequester = std::function<void(const logbook::QsoClass &, const QVariantMap &)>;
void setImageRequester(ImageRequester requester);
const ImageRequester &imageRequester();

} // namespace tvk::services::qslui
