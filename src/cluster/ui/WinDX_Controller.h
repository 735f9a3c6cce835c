#pragma once
// The DX spot list: one tab per band with a table of the spots received as
// "NewDxSpot", search fields and filters, and panes for announcement and WWV
// lines. A double click or a context-menu choice fills the logging window,
// tunes the radio or answers a WSJT-X station.
//
// The registry makes it once for the slot "winDxSpotController" and keeps it
// for the whole run; closing the window only hides it, so spots are collected
// whether or not it is shown.
#include <QAbstractTableModel>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

#include "cluster/SpotList.h"
#include "cluster/ui/SpotRowsModel.h"
#include "common/OneDxSpotClass.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace tvk::common {
class MyFunctions;
}
namespace tvk::logbook {
class QsoClass;
}

namespace tvk::cluster {

// One table of the spot list.
class SpotTableModel : public SpotRowsModel {
    Q_OBJECT
public:
    static const QList<Column> &columns();

    explicit SpotTableModel(QObject *parent = nullptr) : SpotRowsModel(columns(), parent) {}
    void setUnitsIndex(qint64 units) { m_units = units; }
    void setNumbersFont(const QFont &font) { m_numbersFont = font; }

protected:
    QVariant displayValue(const common::OneDxSpotClass &s, const QString &id) const override;
    QVariant fontFor(const QString &id) const override;
    QVariant toolTipFor(const common::OneDxSpotClass &s) const override;
    QVariant alignmentFor(const QString &id) const override;

private:
    qint64 m_units = 0;
    QFont m_numbersFont;
};

class WinDX_Controller : public QWidget {
    Q_OBJECT
public:
    explicit WinDX_Controller(QWidget *parent = nullptr);
    ~WinDX_Controller() override;

    // Notification handlers.
    void newDxSpotArrived(const common::OneDxSpotClass &spot);
    void newAnnArrived(const QString &text);
    void newWwvArrived(const QString &text);
    void setup();
    void dxColorsChanged();
    void tablePrefsChanged();
    void newQsoLogged(const logbook::QsoClass &qso);

    // Refresh: updateTable coalesces requests into one updateTable_2 0.1 s later.
    void updateTable();
    void updateTable_2();
    void countSpots();
    // The 20 s ageing.
    void updateSpotTime();

    // Actions.
    void searchFieldChanged(QObject *sender);
    void checkSelectBandChanged(QCheckBox *box);
    void popCfdModeChanged();
    void buttonFilterPushed();
    void menuLogClearFields();
    void menuLogClearAndResetFields();
    void doubleClickInLogTable(int tag, const QModelIndex &index);
    // Context menu; each acts on the spot that was under the pointer when the
    // menu opened, whatever the table does while the menu is open.
    void setClickedRow(int row);
    void menuCtxRemoveSpot();
    void menuCtxRemoveUselessSpots();
    void menuCtxRemoveAllSpots();
    void menuCtxQsy();
    void menuCtxToLog();
    void menuCtxQsyToLog();
    void menuCtxCallToAlarmList();
    void showClusterWindow();

    // Outlets.
    QTabWidget *tabView = nullptr;
    QLineEdit *searchDxDe = nullptr;
    QLineEdit *searchDxCall = nullptr;
    QLineEdit *searchNote = nullptr;
    QCheckBox *checkNewOnesOnly = nullptr;
    QCheckBox *checkNoDupes = nullptr;
    QComboBox *popShowSpots = nullptr;
    QComboBox *popSshowStations = nullptr;
    QComboBox *popShowSource = nullptr;
    QPushButton *buttonFilter = nullptr;
    QPushButton *buttonTerminal = nullptr;
    QFrame *popoverFilter = nullptr;
    QPlainTextEdit *textAnn = nullptr;
    QPlainTextEdit *textWWV = nullptr;
    QTimer *spotTimer = nullptr;
    QTimer *tableUpdateTimer = nullptr;
    bool doNotScroll = false;

    // Tables by tag (10 to 21); null for 21's neighbours that do not exist.
    QTableView *tableForTag(int tag) const;
    SpotTableModel *modelForTag(int tag) const;
    QCheckBox *bandBox(int tag) const;  // 101 to 112
    // Row lists by slot (0 to 12).
    const SpotRows &tableSpotsArray(int slot) const { return m_tableSpots[size_t(slot)]; }
    SpotListStore &store() { return *m_store; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void windowDidLoad();
    void buildWindow();
    QTableView *makeTable(int tag);
    void showContextMenu(int tag, const QPoint &pos);
    void showHeaderMenu(QTableView *table, const QPoint &pos);
    SpotPtr clickedSpot() const { return m_clickedSpot; }
    SpotFilter currentFilter() const;
    void enableBandBoxes();
    void recolor(common::OneDxSpotClass &spot);
    void autoscroll(QTableView *table, SpotTableModel *model);
    void post(const QString &name, const common::OneDxSpotClass &spot);

    std::array<QTableView *, 22> m_tables{};  // by tag
    std::array<SpotTableModel *, 22> m_models{};
    std::array<QCheckBox *, 12> m_bandBoxes{};  // tags 101 to 112
    std::array<SpotRows, kSpotSlotCount> m_tableSpots;
    QFont m_numbersFont;
    SpotPtr m_clickedSpot;
    std::unique_ptr<common::MyFunctions> m_myFucs;
    std::unique_ptr<SpotListStore> m_store;
    std::optional<qint64> m_unitsShown;  // "UnitsIndex" of the stored distances
};

} // namespace tvk::cluster
