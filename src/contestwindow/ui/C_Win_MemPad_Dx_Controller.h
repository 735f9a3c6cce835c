#pragma once
// The contest's spot list and MemPad: the spots the contest window accepted,
// filtered by mode class, FT8 windows and value and coloured by it; and the
// stations the operator noted to come back to. A double click fills the
// contest entry (and tunes on the frequency column). Spots go after 2 hours,
// MemPad entries after 1 hour, a worked station leaves the MemPad. The lists
// change only on the window's own queue; the tables show copies swapped in
// on the main thread, sorted by the column the operator clicked (newest
// first at opening). Sorted by age, the spot list keeps the newest spot in
// sight, except while the pointer is over it. The header's menu shows and
// hides columns. Closing only hides the window.
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "common/OneDxSpotClass.h"
#include "contest/store/C_QsoClass.h"
#include "contestwindow/ContestStation.h"

class QCheckBox;
class QMenu;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace tvk::platform {
class SerialQueue;
class UserDefaults;
}

namespace tvk::contest {

class C_WInMain_Controller;

class C_Win_MemPad_Dx_Controller : public QWidget {
    Q_OBJECT
public:
    C_Win_MemPad_Dx_Controller(C_WInMain_Controller *owner, std::shared_ptr<const SpotRater> rater,
                               platform::UserDefaults &defaults);
    ~C_Win_MemPad_Dx_Controller() override;

    void newSpot(const common::OneDxSpotClass &spot);
    // q empty: a log was opened (every spot rated again); otherwise the
    // spots of q's entity and band are rated again, and a saved q leaves the MemPad.
    void newQsoLogged(const std::optional<C_QsoClass> &q, bool wasDeleted);
    void newQsoForMemPad(const C_QsoClass &qso);
    void FilterChanged();
    void checkNoModeToTrxChanged();
    void tablePrefsChanged();
    // Ages both lists against the clock (the 20 s timer's work).
    void ageLists(const QDateTime &now);
    // A double click on a row and column of a table (0: spots, 1: MemPad).
    void doubleClickInLogTable(int table, int row, int column);

    // Reading the lists (waits for the queue; for tests and the window's owner).
    void waitForQueue();
    QList<common::OneDxSpotClass> shownSpots() const { return m_shown; }
    QList<common::OneDxSpotClass> memPad() const { return m_memPadShown; }

    QPointer<C_WInMain_Controller> winMainCtrler;
    QTabWidget *tabView = nullptr;
    QTableWidget *tableDxSpots = nullptr, *tableMemPad = nullptr;
    QCheckBox *checkShowCw = nullptr, *checkShowData = nullptr, *checkShowPhone = nullptr, *checkShowFT8 = nullptr,
              *checkUsefulSpotsOnly = nullptr, *checkNoModeToTrx = nullptr;
    // Column identifiers of both tables (spot properties).
    static QStringList columnIdentifiers();

    // The header's column menu of a table (one checkable item a column).
    QMenu *headerMenu(QTableWidget *table);
    // Whether the pointer is over the spot table.
    bool pointerIsOverSpots() const { return m_doNotScroll; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Lists {
        QList<common::OneDxSpotClass> all, memPad;
    };
    SpotFilter currentFilter() const;
    // Runs the filter on the queue and shows the result.
    void runFilter(const SpotFilter &filter);
    void showMemPad(const QList<common::OneDxSpotClass> &memPad);
    void fillTable(QTableWidget *table, const QList<common::OneDxSpotClass> &rows, bool coloured);
    // The identifier of the column a table is sorted by.
    QString sortColumn(const QTableWidget *table) const;
    // Sorts the table's list by its header's column and order and shows it.
    void sortTable(QTableWidget *table);
    void buildHeaderMenu(QTableWidget *table);

    std::shared_ptr<const SpotRater> m_rater;
    platform::UserDefaults &m_defaults;
    std::shared_ptr<Lists> m_lists = std::make_shared<Lists>();
    QList<common::OneDxSpotClass> m_shown, m_memPadShown;
    QMenu *m_headerMenus[2] = {};
    bool m_doNotScroll = false;
    // A filter run is on its way; another was asked for meanwhile.
    bool m_filterRunning = false, m_filterAgain = false;
    QTimer *m_timerAge = nullptr;
    // Last member: drained before the lists it touches are gone.
    std::shared_ptr<platform::SerialQueue> m_memPadQueue;
};

} // namespace tvk::contest
