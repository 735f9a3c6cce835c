#pragma once
// A small panel per announced call: the recent spots of that call, one row
// per band and mode class, ageing out after two hours; the panel closes
// itself when its last row is gone. The cluster intake keeps the stack of
// panels (ClusterAnnounceList) and renumbers it when one closes.
#include <QAbstractTableModel>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "cluster/AnnouncedCalls.h"
#include "cluster/ClusterIntake.h"
#include "cluster/ui/SpotRowsModel.h"

class QTableView;
class QTimer;

namespace tvk::common {
class MyFunctions;
}
namespace tvk::logbook {
class QsoClass;
}

namespace tvk::cluster {

class AnnouncedSpotModel : public SpotRowsModel {
    Q_OBJECT
public:
    static const QList<Column> &columns();

    explicit AnnouncedSpotModel(QObject *parent = nullptr) : SpotRowsModel(columns(), parent) {}
    void setNumbersFont(const QFont &font) { m_font = font; }

protected:
    std::pair<QColor, QColor> cellColors(const common::OneDxSpotClass &s, const QString &id) const override;
    QVariant fontFor(const QString &) const override { return m_font; }
    QVariant toolTipFor(const common::OneDxSpotClass &) const override { return announcedToolTip(m_rows); }

private:
    QFont m_font;
};

class WinnAnnCall_WindowController : public QWidget {
    Q_OBJECT
public:
    explicit WinnAnnCall_WindowController(QWidget *parent = nullptr);
    ~WinnAnnCall_WindowController() override;

    QString dxCallsign;
    qint64 myIndex() const { return m_myIndex; }
    void setMyIndex(qint64 index);

    void addNewSpot(const common::OneDxSpotClass &spot);
    void updateSpotTime();
    // Stops the timer, saves the frame, hides, then reports "WinAnnCallClosedWithIdx".
    void closeWindow();
    // Closing on the intake's word: no report.
    void closeQuietly();
    void saveMyPosition();
    void cfmModeHasChanged();
    void newQsoLogged(const logbook::QsoClass &qso);
    void doubleClickInLogTable(const QModelIndex &index);

    // The menu acts on the spot under the pointer when it opened, not on a row.
    void setClickedRow(int row);
    void menuCtxRemoveSpot();
    void menuCtxQsy();
    void menuCtxToLog();
    void menuCtxQsyToLog();

    QTableView *tableDX = nullptr;
    QTimer *spotTimer = nullptr;
    AnnouncedSpotModel *model() const { return m_model; }
    AnnouncedCallStore &store() { return m_store; }

    // The factory the intake asks for a new panel; install it once at start-up.
    static std::unique_ptr<AnnouncedCallWindow> makeForIntake();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildWindow();
    void reloadRows();
    void showContextMenu(const QPoint &pos);
    void showHeaderMenu(const QPoint &pos);
    SpotPtr clickedSpot() const { return m_clickedSpot; }
    common::MyFunctions &myFucs();
    void postAll(const QStringList &names, const common::OneDxSpotClass &spot);

    AnnouncedCallStore m_store;
    AnnouncedSpotModel *m_model = nullptr;
    qint64 m_myIndex = -1;
    SpotPtr m_clickedSpot;
    bool m_closed = false;
    std::unique_ptr<common::MyFunctions> m_myFucs;
};

// What the intake holds: the panel is deleted later, never inside its own call.
class AnnouncedCallPanel : public AnnouncedCallWindow {
public:
    explicit AnnouncedCallPanel(WinnAnnCall_WindowController *window) : m_window(window) {}
    ~AnnouncedCallPanel() override;
    QString dxCallsign() const override;
    void setDxCallsign(const QString &call) override;
    void setMyIndex(int index) override;
    void addNewSpot(const common::OneDxSpotClass &spot) override;
    void show() override;
    void saveMyPosition() override;
    void close() override;
    void moveIntoPlaceOf(AnnouncedCallWindow *previous) override;
    WinnAnnCall_WindowController *window() const { return m_window; }

private:
    QPointer<WinnAnnCall_WindowController> m_window;
};

} // namespace tvk::cluster
