#pragma once
#include <QDateTime>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace tvk::app {

class AppDelegate;
enum class BankKind;
struct LogbookCheck;
class WinMain_Controller;

// The program's main window and the program-wide menu bar. Every menu item
// is present; an item whose part of the program is missing stays disabled.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppDelegate *delegate, QWidget *parent = nullptr);

    // Makes the logbook at path the one in use; false (with an alert) when it
    // is not a logbook of this program.
    bool tryToOpenFile(const QString &path);
    // The same for every logbook handed to the program (the open panel, the
    // recent list, the command line, the desktop, a second start): the check
    // reads the whole file (a large logbook takes a while), so it runs in a
    // job and the switch or the alert follows on the main thread.
    void openFileInBackground(const QString &path);
    // The check of a logbook handed over before this window exists starts
    // at once (the window takes it over; see AppDelegate::openFile): when it
    // is done by then, the window starts on that logbook.
    static std::shared_ptr<LogbookCheck> startLogbookCheck(const QString &path);
    // A logbook handed over is being checked: the window waits for it
    // instead of telling that none is open.
    bool isCheckingLogbook() const { return m_checks > 0; }
    // Open panel for a logbook file, then the switch.
    void menuOpenLogbook();
    // The recent logbook at this index of "RecentFileList".
    void menuLogOpenRecentFile(quint64 tag);
    // Called by the registry when it opens the activity map of own QSOs.
    Q_INVOKABLE void postQsosToMapSince(const QDateTime &since);
    QString currentLogbookText() const;

    // The entry's frequency text (kHz).
    QString frequencyText() const;
    void setFrequencyText(const QString &text);
    // The logging window's contents.
    WinMain_Controller *controller() const { return m_controller; }

    QAction *transverterAction(int radio) const;

    // The menu item of an action (and tag); null when there is none.
    QAction *menuAction(const QString &action, quint64 tag = 0) const;
    // Applies the enable rules and titles to every item (also done when a menu opens).
    void validateMenus();
    void syncMenuState(const QString &item, bool on);
    // The window the menu items belong to: the one in front, or the one that
    // was in front until the operator went to this window's menu bar (the
    // menu bar is this window's, so using it brings this window to the
    // front); this window when it is the one the operator works in.
    QWidget *keyWindow() const;
    // The search window the menu items act on: the one in front, or the one
    // that was in front until the operator went to this window's menu bar.
    // Null when the items belong to the logging window.
    QWidget *menuTargetWindow() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    QAction *addItem(QMenu *menu, const QString &title, const QString &action, quint64 tag = 0,
                     const QString &stateItem = QString());
    QMenu *bankMenu(QMenu *parent, const QString &title, const QString &action);
    void validateMenu(QMenu *menu);
    void fillRecentMenu(QMenu *menu);
    void refreshLogbookTitle();
    // Why the logbook named in the settings is not in use, or empty.
    QString refusedLogbook() const;
    bool openingUnderWay();
    bool m_titleAwaitsOpening = false;
    void refuseFile(const QString &path, const QString &refusal);
    // The switch or the alert once the check is done (at once when it is).
    void takeOverCheck(const std::shared_ptr<LogbookCheck> &check);
    void showAbout();

    AppDelegate *m_delegate;
    QLabel *m_label = nullptr;
    WinMain_Controller *m_controller = nullptr;
    QList<QAction *> m_items;
    // The last other window in front, and when this one last came to the front.
    QPointer<QWidget> m_lastKeyWindow;
    QElapsedTimer m_activeSince;
    int m_checks = 0;
};

} // namespace tvk::app
