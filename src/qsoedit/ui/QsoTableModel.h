/*
 * Qt table models that each hold their own record list, replaced as a whole by setQsos or
 * setEntities, and serve a view through the overridden data, headerData and sort. Neither
 * overrides flags or setData, so by Qt's defaults the cells cannot be edited in the view.
 */
#pragma once
// Table models of the search and edit windows: a column shows the record's
// property named by the column identifier.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QVector>

#include "logbook/QsoClass.h"
#include "reference/CountryClass.h"

namespace tvk::qsoedit {

// Row background of a colour code (1 to 9), invalid for none.
QColor colorForCode(qint64 code);

class QsoTableModel : public QAbstractTableModel {
public:
    // The order of columns fixes the section numbers: the multi-QSO edit window turns a clicked
    // header section back into its identifier through columns(), so section 2 of its list is
    // "callsign".
    explicit QsoTableModel(const QStringList &columns, QObject *parent = nullptr);

    void setQsos(const logbook::QsoList &qsos);
    const logbook::QsoList &qsos() const { return m_qsos; }
    // Changing records through this reference raises no model signal by itself, so an attached
    // view is not told of the change.
    logbook::QsoList &qsos() { return m_qsos; }
    void setHeaderTitle(const QString &column, const QString &title);
    QStringList columns() const { return m_columns; }
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QStringList m_columns;
    QHash<QString, QString> m_titles;
    logbook::QsoList m_qsos;
    QFont m_numbers;
};

class CountryTableModel : public QAbstractTableModel {
public:
    explicit CountryTableModel(QObject *parent = nullptr);
    void setEntities(const QVector<reference::CountryClass> &e);
    const QVector<reference::CountryClass> &entities() const { return m_entities; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QVector<reference::CountryClass> m_entities;
};

} // namespace tvk::qsoedit
