/*
 * Builds and fills the confirmation table and sets the status line for the windows that share
 * them, and keeps one program-wide callback for requesting card images. A table goes through
 * setupList() once, which creates the columns, and then through fillList() for each new set of
 * rows. Both status functions end in the same label setup and differ in whether the text is
 * cleaned first.
 */
#include "services/ui/QslWindowParts.h"

#include "platform/OutsideText.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace tvk::services::qslui {

// The order must match the titles in setupList(): fillList() puts the value of entry c into column
// c, under title c.
const QStringList &listColumns()
{
    static const QStringList cols = {QStringLiteral("dateString"), QStringLiteral("timeString"),
                                     QStringLiteral("callsign"),   QStringLiteral("band"),
                                     QStringLiteral("mode"),       QStringLiteral("note")};
    return cols;
}

QString cellText(const logbook::QsoClass &q, const QString &column)
{
    if (column == u"dateString") return q.dateString;
    if (column == u"timeString") return q.timeString;
    if (column == u"callsign") return q.callsign;
    if (column == u"band") return q.band;
    if (column == u"mode") return q.mode;
    if (column == u"note") return q.note;
    // An unknown column name gives an empty cell, not an error.
    return QString();
}

void setupList(QTableWidget *table)
{
    const QStringList titles = {QObject::tr("Date"), QObject::tr("Time"), QObject::tr("Call"),
                                QObject::tr("Band"), QObject::tr("Mode"), QObject::tr("Note")};
    table->setColumnCount(int(titles.size()));
    table->setHorizontalHeaderLabels(titles);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
}

void fillList(QTableWidget *table, const logbook::QsoList &rows,
              const std::function<bool(const logbook::QsoClass &)> &red,
              const std::function<bool(const logbook::QsoClass &)> &orange)
{
    const QStringList &cols = listColumns();
    table->clearContents();
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const logbook::QsoClass &q = rows.at(r);
        // Red wins when both tests would hold, and orange is not even asked then. Either function
        // may be empty, which means no row gets that colour.
        const bool isRed = red && red(q);
        const bool isOrange = !isRed && orange && orange(q);
        for (int c = 0; c < cols.size(); ++c) {
            auto *item = new QTableWidgetItem(cellText(q, cols.at(c)));
            if (isRed)
                item->setForeground(QColor(Qt::red));
            else if (isOrange)
                item->setForeground(QColor(255, 140, 0));
            table->setItem(r, c, item);
        }
    }
}

void showStatus(QLabel *label, const QString &text, bool error)
{
    QPalette pal = label->palette();
    // The normal colour comes from the parent, because the label's own palette may still be red
    // from an earlier error. The label therefore needs a parent widget.
    pal.setColor(QPalette::WindowText, error ? QColor(Qt::red) : label->parentWidget()->palette().color(QPalette::WindowText));
    label->setPalette(pal);
    // Failures quote the service's answer: a web page at worst. Wrapped, so
    // that a long reason makes the window taller, never wider than the screen.
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setText(platform::plainOutsideText(text));
}

void showOwnStatus(QLabel *label, const QString &text, bool error)
{
    // The call with an empty text sets colour, wrapping and plain format; the real text then goes
    // in directly, past the flattening that would change its blanks.
    showStatus(label, QString(), error);
    label->setText(text);
}

namespace {
// Setter and getter share this one slot. Until a requester is set it holds an empty function, and
// calling that throws, so test it first.
ImageRequester &requesterSlot()
{
    static ImageRequester r;
    return r;
}
} // namespace

void setImageRequester(ImageRequester requester) { requesterSlot() = std::move(requester); }
const ImageRequester &imageRequester() { return requesterSlot(); }

} // namespace tvk::services::qslui
