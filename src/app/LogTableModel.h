#pragma once
// The rows of the logging window's log table: a list of logbook QSOs shown
// in columns named by QsoClass properties, ordered by one sort key.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QStringList>

#include "logbook/QsoClass.h"

namespace tvk::app {

// The value of the QSO property a column identifier names.
QVariant qsoValueForKey(const logbook::QsoClass &q, const QString &key);
// Orders QSOs by a key; the date and time columns order by "sqlDateTime".
void sortQsos(logbook::QsoList &qsos, const QString &key, bool ascending);
// Background of colour codes 1..9 (alpha 0.3); invalid for 0 and others.
QColor colorForCode(qint64 code, int alpha = 77);

class LogTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LogTableModel(QObject *parent = nullptr);

    static const QStringList &columnIds();
    static QString defaultTitle(const QString &id);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Replaces the rows; they are ordered by the present sort key.
    void setQsos(const logbook::QsoList &qsos);
    // Adds rows (a search's next page) in the present order.
    void appendQsos(const logbook::QsoList &qsos);
    const logbook::QsoList &qsos() const { return m_rows; }
    const logbook::QsoClass &qsoAt(int row) const { return m_rows.at(row); }

    // The first sort descriptor: key ("sqlDateTime" for date and time) and order.
    QString sortKey() const { return m_sortKey; }
    bool sortAscending() const { return m_ascending; }
    void setSort(const QString &key, bool ascending);
    logbook::QsoList sorted(logbook::QsoList list) const;
    bool sortedByDateDescending() const { return m_sortKey == QLatin1String("sqlDateTime") && !m_ascending; }

    void setHeaderTitle(const QString &id, const QString &title);
    void setNumbersFont(const QFont &f) { m_numbersFont = f; }

private:
    logbook::QsoList m_rows;
    QString m_sortKey = QStringLiteral("sqlDateTime");
    bool m_ascending = false;
    QHash<QString, QString> m_titles;
    QFont m_numbersFont;
};

} // namespace tvk::app
