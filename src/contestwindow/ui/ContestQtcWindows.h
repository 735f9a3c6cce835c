#pragma once
// The two QTC windows of the contest window: QTC-out, which offers a series
// of logged QSOs and keys it line by line, and QTC-in, which collects a
// received series typed or parsed from decoded text. They hold the controls
// and the series; the contest window does the work (C_WInMainQtc.cpp).
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <initializer_list>

#include "contest/store/QtcClass.h"
#include "contestwindow/QtcTraffic.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace tvk::contest {

// The lines of a series: "number" counts from 1, the other columns show the
// QTC field of their identifier. Sent lines that score are green; received
// lines may be edited.
class QtcSeriesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QtcSeriesModel(bool editable, QObject *parent);
    static const QStringList &columnIdentifiers();

    const QtcList &rows() const { return m_rows; }
    void setRows(QtcList rows);
    void appendRows(const QtcList &rows);
    void removeRowsAt(QList<int> rows);
    void setPoints(int row, qint64 points);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QtcList m_rows;
    bool m_editable;
};

// What both windows share: the table of the series, the F-keys, the abort
// button and the button that Return presses.
class QtcWindowBase : public QWidget {
    Q_OBJECT
public:
    QtcWindowBase(bool editable, int fkeys, QWidget *parent);
    QtcSeriesModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    const QList<QPushButton *> &fkeyButtons() const { return m_fkeys; }
    // Return and Enter press this button when it is enabled (null: none).
    void setDefaultButton(QPushButton *button);
    QPushButton *defaultButton() const { return m_default; }
    QList<int> selectedRows() const;
    // Only this row selected and current. Not the view's selectRow: that
    // reads the keys held at the moment (Shift extends, Ctrl toggles), and
    // the keys of the shortcut that opened the window are still down.
    void selectOnlyRow(int row);
    // The F-keys as the mode sets them up (titles; enabled or not).
    void setFkeys(const QStringList &titles, bool enabled);
    // The message texts of the mode, upper-cased ("" when unset).
    QStringList memories;

signals:
    void fkeyPushed(int tag);
    void abortPushed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QPushButton *makeButton(const QString &title, const QString &name);
    // The F-keys in a row, then the buttons on the left and Save on the right.
    void addButtonRows(QVBoxLayout *layout, std::initializer_list<QPushButton *> left, QPushButton *save);

    QtcSeriesModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QList<QPushButton *> m_fkeys;
    QPushButton *m_abort = nullptr;
    QPushButton *m_default = nullptr;
};

class QtcOutWindow : public QtcWindowBase {
    Q_OBJECT
public:
    explicit QtcOutWindow(QWidget *parent);
    QTableView *tableQtcOut = nullptr;
    QLabel *labelQtcOutTo = nullptr;
    QLineEdit *textQtcOutSeries = nullptr;
    QLabel *labelQtcOutInfo = nullptr;
    QPushButton *buttonQtcOutSend = nullptr, *buttonQtcOutSave = nullptr, *buttonQtcOutDelete = nullptr,
                *buttonQtcOutAbort = nullptr;
    // Send, Delete and the default button follow the selection.
    void applySelectionState();
};

class QtcInWindow : public QtcWindowBase {
    Q_OBJECT
public:
    explicit QtcInWindow(QWidget *parent);
    QLineEdit *textQtcInFrom = nullptr, *textQtcInSeries = nullptr, *textQtcInInfo = nullptr;
    QLabel *labelQtcInInfo = nullptr;
    QTableView *tableQtcIn = nullptr;
    QPlainTextEdit *textViewAllQtcsIn = nullptr;
    QPushButton *buttonQtcInAdd = nullptr, *buttonQtcInSave = nullptr, *buttonQtcInDelete = nullptr,
                *buttonQtcInParse = nullptr, *buttonQtcInAbort = nullptr;
    void setDefault(QtcDefaultButton which);
};

} // namespace tvk::contest
