#pragma once
// The D-STAR DV monitor of the IC-9700 and IC-705 windows: the headers,
// slow-data messages and positions the radio reports (20 00/01/03) in three
// tables, and the radio's own MY/UR/R1/R2 call signs, note and transmit
// message (1F) to read and set. The monitor never writes to the radio: its
// delegate (the full-control window) builds and queues the frames. Texts from
// the air are shown as plain text.
#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <optional>

#include "rig/icom/IcomDstar.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace tvk::rig::icom::ui {

class WinDvMap_Controller;

class WinDvMonitorDelegate {
public:
    virtual ~WinDvMonitorDelegate() = default;
    virtual void getMyDvCall() = 0;
    // Texts fitted to the fields' widths (8 and 4 bytes).
    virtual void setMyDvCall(const QByteArray &call, const QByteArray &note) = 0;
    virtual void getCsCalls() = 0;
    // R1 and R2 empty: the frame carries UR only.
    virtual void setCsCall(const QByteArray &ur, const QByteArray &r1, const QByteArray &r2) = 0;
    virtual void getTxMsg() = 0;
    virtual void setTxMsg(const QByteArray &message) = 0;
    virtual void exitDvMonitor() = 0;
};

// One of the three lists as a table: a column per field name.
class DvRecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int SortRole = Qt::UserRole + 1;
    DvRecordTableModel(DvRecordLists &lists, DvRecordLists::List list, QStringList columns,
                       QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QString columnKey(int column) const { return m_columns.value(column); }
    // A report of this table's kind, announced row by row (the view keeps its
    // selection and scroll place).
    void add(const DvReport &report);
    void clear();

private:
    DvRecordLists &m_lists;
    DvRecordLists::List m_list;
    QStringList m_columns;
};

class WinDvMonitor_Controller : public QWidget {
    Q_OBJECT
public:
    explicit WinDvMonitor_Controller(WinDvMonitorDelegate *delegate, QWidget *parent = nullptr);
    ~WinDvMonitor_Controller() override;

    // From the owning window's decoder: every 1F and 20 packet, command byte on.
    void command0x1fRcvd(const QByteArray &packet);
    void command0x20Rcvd(const QByteArray &packet);

    // The map, made on the first position or by the map button.
    WinDvMap_Controller *winMapCtrlr() const { return m_map; }
    WinDvMap_Controller *showMap();

    const DvRecordLists &lists() const { return m_lists; }
    QTableView *tableRcvdStns = nullptr, *tableRcvdInfos = nullptr, *tableRcvdLocations = nullptr;
    QLineEdit *textMyCall = nullptr, *textMyNote = nullptr, *textUrCall = nullptr, *textR1Call = nullptr,
              *textR2Call = nullptr, *textTxMsg = nullptr;
    // Why a set was refused (a character the radio does not carry).
    QLabel *labelRefusal = nullptr;
    QPushButton *button(const QString &objectName) const;

    // Button actions.
    void buttonGetMyDvCallPushed();
    void buttonSetMyDvCallPushed();
    void buttonGetCsPushed();
    void buttonSetUrPushed();
    void buttonSetAllCsPushed();
    void buttonGetTxMsgPushed();
    void buttonSetTxMsgPushed();
    void buttonClearMonitorPushed();
    void buttonClearInfoPushed();
    void buttonClearPositionPushed();
    void buttonMapPushed();
    void buttonQuitPushed();

    // Now, for the rows' time; tests set a fixed clock.
    std::function<QDateTime()> clock;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableView *makeTable(const QString &name, DvRecordLists::List list, const QStringList &columns);
    // The fitted fields, or none (the refusal shown) when one is refused.
    std::optional<QList<QByteArray>> fitted(const QList<std::pair<QLineEdit *, DvField>> &fields);
    void endEditing();

    WinDvMonitorDelegate *m_delegate = nullptr;
    DvRecordLists m_lists;
    DvRecordTableModel *m_models[3] = {};
    QSortFilterProxyModel *m_sorted[3] = {};
    WinDvMap_Controller *m_map = nullptr;
    bool m_askedForSettings = false;
};

} // namespace tvk::rig::icom::ui
