#pragma once
// The cluster window: one tab per cluster connection with its terminal, input
// line, node selector, connect button and auto-connect box; eight macro
// buttons and their editor. The rules live in ClusterSession, ClusterIntake
// and ClusterMacros; this window shows them and forwards the user's actions.
//
// The registry makes it for the slot "winDXclusterController" and releases it
// when it posts "WindowClosed" with itself as object.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

#include "cluster/ClusterConnection.h"
#include "cluster/ClusterSession.h"
#include "logbook/QsoClass.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace tvk::common {
class MyFunctions;
class DesktopNotifier;
} // namespace tvk::common
namespace tvk::logbook {
class LogModel;
}
namespace tvk::platform {
class UserDefaults;
}

namespace tvk::cluster {

class ClusterIntake;

// The macro editor, run as a sheet on the cluster window.
class WinDX_Macros_WindowController : public QDialog {
    Q_OBJECT
public:
    explicit WinDX_Macros_WindowController(platform::UserDefaults &defaults, QWidget *parent = nullptr);
    void loadData();
    void saveData();
    // Replaces the selection of the field being edited with the placeholder.
    void buttonMacroPushed(const QString &placeholder);
    void buttonOkayPushed();

private:
    platform::UserDefaults &m_defaults;
    QList<QLineEdit *> m_captions, m_commands;
    QPointer<QLineEdit> m_lastField;
};

class WinDX_Cluster_Controller : public QWidget {
    Q_OBJECT
public:
    // What the window works with; anything left empty is made from the program's settings.
    struct Dependencies {
        platform::UserDefaults *defaults = nullptr;
        std::shared_ptr<common::MyFunctions> parser;
        std::shared_ptr<logbook::LogModel> log;
        std::shared_ptr<common::DesktopNotifier> notifier;
        QString dxDbPath;
    };
    explicit WinDX_Cluster_Controller(QWidget *parent = nullptr);
    explicit WinDX_Cluster_Controller(Dependencies deps, QWidget *parent = nullptr);
    ~WinDX_Cluster_Controller() override;

    ClusterSession &session() { return *m_session; }
    ClusterIntake &intake() { return *m_intake; }

    // Appends coloured text to terminal 1 ... 4; callable from any thread.
    void addMessageWithText(const QString &text, ClusterTextColor color, int index);
    void loadMacroData();
    void loadPrefs();
    // Window macro button with tag 10 ... 17, on the connection of the selected tab.
    void buttonMacroPushed(int tag);
    void buttonEditPushed();
    void sendTextToCurrentCluster(const QString &text);
    // One run of the 20 s clean-up.
    void cleanupTerminals();
    int selectedConnection() const;

    // Controls of connection 1 ... 4 (tests and the touch of a key).
    QTextEdit *textClusterOut(int index) const { return m_tabs.at(index - 1).out; }
    QLineEdit *textClusterIn(int index) const { return m_tabs.at(index - 1).in; }
    QPushButton *buttonConnect(int index) const { return m_tabs.at(index - 1).connect; }
    QComboBox *popSelectDxCluster(int index) const { return m_tabs.at(index - 1).select; }
    QTabWidget *tabView() const { return m_tabView; }
    QPushButton *macroButton(int tag) const { return m_macroButtons.value(tag - 10); }
    const logbook::QsoClass &activeQSO() const { return m_activeQSO; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Tab {
        QTextEdit *out = nullptr;
        QLineEdit *in = nullptr;
        QPushButton *connect = nullptr;
        QComboBox *select = nullptr;
        QCheckBox *autoConnect = nullptr;
        // Spot lines of this connection dropped as unbelievable or unreadable.
        QLabel *dropped = nullptr;
        int badFrequency = 0, badTime = 0, unreadable = 0;
        bool doNotScroll = false;
    };
    void showDropped(int index);
    void buildWindow();
    void wireSession();
    void refillSelectors();
    void refreshControls(int index);
    void controlTextDidEndEditing(int index);
    void appendToTerminal(int index, const QString &text, const QColor &color);
    void windowWillClose();
    bool windowShouldClose();
    static QColor colorFor(ClusterTextColor c, const QWidget *w);

    platform::UserDefaults &m_defaults;
    std::shared_ptr<logbook::LogModel> m_log;
    std::shared_ptr<ClusterIntake> m_intake;
    std::unique_ptr<ClusterSession> m_session;
    std::array<Tab, kClusterConnections> m_tabs;
    QTabWidget *m_tabView = nullptr;
    QList<QPushButton *> m_macroButtons;
    QCheckBox *m_pauseBox = nullptr;
    QPointer<WinDX_Macros_WindowController> m_macroEditor;
    QStringList macroArray;
    logbook::QsoClass m_activeQSO;
    QTimer timerCleanup;
    bool m_pause = false;
    // The logbook's own call and locator, read off the main thread (the
    // newest ask wins); until then what the logging window read, if it has.
    bool m_ownStationIn = false;
    QString m_ownCall, m_ownLocator;
    quint64 m_ownStationAsk = 0;
    bool m_closed = false;
    bool m_fillingSelectors = false;
};

} // namespace tvk::cluster
