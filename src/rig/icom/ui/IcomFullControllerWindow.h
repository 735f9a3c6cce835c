#pragma once
// The full-control window of an Icom radio: the engine's state on panels and
// the operator's clicks turned into frames by the panel builders. It holds no
// rules of its own. The window is also the engine's hand-off for the level
// sliders and the memory, band-stack and edge replies. Closing only hides it
// (a plain close, not refused: refusing would also stop the program quitting).
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "common/ui/Widgets.h"
#include "rig/icom/IcomEngine.h"
#include "rig/icom/IcomEngineHooks.h"
#include "rig/icom/IcomMacros.h"
#include "rig/icom/IcomWeatherLine.h"
#include "rig/memories/IcomRunScheduler.h"
#include "rig/icom/ui/IcomScopeHost.h"
#include "rig/icom/IcomPanel.h"
#include "rig/icom/IcomSliderAssy.h"

class QTimer;

namespace tvk::platform {
class SerialPort;
}

class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTabBar;
class QPushButton;
class QScrollArea;
class QTimer;

namespace tvk::common {
class MyFunctions;
}
namespace tvk::rig::memories {
class IcomBandStackEditor;
class IcomEdgeEditor;
class IcomMemoryManager;
class IcomMemoryStore;
class IcomRunScheduler;
}

namespace tvk::rig::icom::ui {

class IcomDvMonitorHost;
class IcomKeyEditorDialog;
class IcomMacroEditorDialog;
class IcomOwnPositionPopover;
class IcomLevelMeter;
class IcomPopover;
class IcomSliderAssyWidget;
class LongClickButton;

class IcomFullControllerWindow : public QWidget, public IcomEngineHooks, public common::ClickableTextFiedDelegate {
    Q_OBJECT
public:
    IcomFullControllerWindow(IcomEngine &engine, const QString &className, QWidget *parent = nullptr);
    // One key of a panel row: its title, control and value.
    struct PanelKey {
        QString text;
        IcomControl control;
        int value = 0;
    };
    ~IcomFullControllerWindow() override;

    IcomEngine *engine() const { return m_engine; }
    IcomModel model() const { return m_model; }
    memories::IcomMemoryStore &store() const { return *m_store; }
    // The button of a control (and its value), for the key and menu paths and tests.
    QAbstractButton *button(IcomControl control, int value = 0) const;
    const std::vector<IcomSliderAssy *> &sliders() const { return m_sliders; }
    QList<IcomSliderAssyWidget *> sliderViews() const { return m_sliderViews; }
    common::ClickableTextField *activeFrequencyLabel() const { return m_activeQrg; }
    common::ClickableTextField *inactiveFrequencyLabel() const { return m_inactiveQrg; }
    // The key-function editor (IC-705, IC-9700), made on first use.
    IcomKeyEditorDialog *keyEditor() const { return m_keyEditor; }
    void openKeyEditor();
    // Every memory, band-stack and edge run of this radio goes through it.
    memories::IcomRunScheduler *runs() const { return m_runs; }
    // The engine's run scheduler (its child), told what the engine sends and
    // which frame each FB or FA answers.
    static memories::IcomRunScheduler *makeRuns(IcomEngine &engine);
    // The IC-7300 and IC-7610 memory manager ("winMemories"), made on first use.
    memories::IcomMemoryManager *memoryManager() const { return m_memoryManager; }
    void openMemoryManager();
    // The band-stacking register ("winBSR") and scope fixed-edge
    // ("winFixedEdges") editors of the IC-9700, IC-7610 and IC-7300, made on first use.
    memories::IcomBandStackEditor *bandStackEditor() const { return m_bandStackEditor; }
    memories::IcomEdgeEditor *edgeEditor() const { return m_edgeEditor; }
    void openBandStackEditor();
    void openEdgeEditor();
    // Macros: the 16 buttons (tags 41–56), the editor sheet, and a run of
    // one macro (refused as a whole when a piece is wrong; the refusal is returned).
    QList<QPushButton *> macroButtons() const { return m_macroButtons; }
    const IcomMacroSet &macros() const { return m_macros; }
    IcomMacroEditorDialog *macroEditor() const { return m_macroEditor; }
    void openMacroEditor();
    // The macros the other radio's window of this model has just stored.
    void takeStoredMacros(const IcomMacroSet &stored);
    IcomMacroParse runMacro(int index);
    // Run by a reported change of mode or data flag: the span chosen for the
    // mode class (scrolling centre scope only) and the mode macro.
    void sendMacroForMode();
    // The clock keys (not on the IC-7610): tag 1 UTC, 2 the machine's local
    // time, for the moment `now` (any zone). The frames wait on
    // `clockTimer()` until 0.2 s before the next minute.
    QPushButton *clockButton(int tag) const { return tag == 1 ? m_clockUtc : m_clockLocal; }
    void setClock(int tag, const QDateTime &now);
    QTimer *clockTimer() const { return m_clockTimer; }
    // IC-9700 and IC-705 weather data port ("popPort"): "Do not use" and
    // the serial ports; each reading goes out as one weather line, only while
    // the radio's data-port function ("popDataPortFunction", on the IC-705
    // "popUsbBfunction"; it follows the radio's setting 01 33) is the weather input.
    QComboBox *weatherPortPopup() const { return m_weatherPort; }
    QComboBox *dataPortFunctionPopup() const { return m_dataPortFunction; }
    void readSerialPorts();
    // False when nothing was written (no port, other port function, not opened).
    bool newWeather(const IcomWeatherReading &reading);
    QByteArray weatherText() const { return m_weatherText; }
    // D-STAR (IC-9700, IC-705): the DV monitor's owner, none on other models;
    // the IC-9700's own-position popover, made on the first press.
    IcomDvMonitorHost *dvMonitor() const { return m_dvHost; }
    IcomOwnPositionPopover *ownPosition() const { return m_ownPosition; }
    void openOwnPosition(QWidget *at);
    // The small panel ("winMini"): the two read-outs, mode and split. It is
    // brought back at the next start when it was open as the radio went.
    QWidget *miniWindow() const { return m_mini; }
    void openMiniWindow();
    QString miniOpenKey() const;  // "IC9700_Win_Mini_open"
    QLabel *modeLabel() const { return m_modeLabel; }
    QDialog *bandStackChoice() const { return m_choice; }
    // How long a band key waits for the band's three registers before the
    // poll runs again without a choice (a lost reply paused it for good).
    static constexpr int kBandStackWaitMs = 2000;
    // The window's sections ("Active", "Mode", "Level" …): each a box whose
    // content pops out beside its small button, one at a time.
    QList<IcomPopover *> popovers() const { return m_popovers; }
    QList<QPushButton *> popoverButtons() const { return m_popoverButtons; }
    QStringList sectionNames() const { return m_sectionNames; }
    IcomPopover *popover(const QString &section) const;
    QPushButton *popoverButton(const QString &section) const;

    // The handler pattern: the control's frames to the queue, its lamp to pending.
    void press(IcomControl control, int value = 0);
    // IC-7300 frequency entry ("CheckQrgInputWithSplit" decides split); false
    // (with a beep) when the text is not a number.
    bool enterFrequency(const QString &text);
    // The frequency-entry sheet ("winQrgInput") of the IC-7300 and IC-7610:
    // text that is not a number keeps it open, with a beep.
    void openFrequencyEntry();

    // Engine hand-offs.
    bool offerToSliders(const QByteArray &packet) override;
    QList<QByteArray> sliderQueries() override;
    void gotMemory(const QByteArray &packet) override;
    void gotEdges(const QByteArray &packet) override;
    void readAllMemories() override;
    void gotDstar(const QByteArray &packet) override;
    void newScopeData(const QByteArray &packet) override;
    // The scope window(s), when the scope area is part of the program.
    IcomScopeHost *scopeHost() const { return m_scopeHost.get(); }
    // A click on a digit of one of the two frequency read-outs.
    void addValueClicked(double step, common::ClickableTextField *field) override;

protected:
    // The model's panels; called once from the subclass's constructor.
    void buildPanels();
    // The model's own sections; the window's common ones (Active, Inactive,
    // Status, Scope, Level, Macro) exist already.
    virtual void addModelControls() = 0;
    // Rows of the section grid: 0 the read-outs, 1 to 4 the model's
    // sections, from this row on the levels, scope and macros.
    static constexpr int kSectionRowLevel = 5;
    // A section box at (row, column) of the window's section grid, with its
    // pop-out button; returns the grid of its content.
    QGridLayout *addSection(const QString &name, const QString &title, int row, int column, int rowSpan = 1,
                            int columnSpan = 1);
    QGridLayout *sectionGrid(const QString &name) const;
    // Check boxes that keep a setting of their own: the setting is read at
    // set-up and written at each change (as 0/1 where the model keeps integers).
    struct OptionBox {
        const char *objectName;
        const char *key;
        QString title;
    };
    void addOptionBoxes(QGridLayout *grid, int row, int column, const QList<OptionBox> &boxes, bool asInteger = false);
    QAbstractButton *addControl(QGridLayout *grid, int row, int column, const QString &text, IcomControl control,
                                int value = 0);
    // A row of keys from (row, column) on.
    void addKeys(QGridLayout *grid, int row, int column, const QList<PanelKey> &keys);
    // The Mode section: mode keys in rows of `perRow`, then FIL1..FIL3 and,
    // where the radio has one, DATA; returns the row after them.
    int addModeSection(int row, int column, const QList<std::pair<QString, int>> &modes, int perRow, bool data);
    LongClickButton *addLongClickControl(QGridLayout *grid, int row, int column, const QString &text,
                                         IcomControl control, IcomControl longControl);
    // Keys in rows of `perRow`; the row after them is returned.
    int addBandButtons(QGridLayout *grid, int row, const QList<std::pair<QString, int>> &bands, bool enabled = true,
                       int perRow = 11);
    int addModeButtons(QGridLayout *grid, int row, const QList<std::pair<QString, int>> &modes, int perRow = 5);
    void addFilterButtons(QGridLayout *grid, int row);  // FIL1..FIL3
    QPushButton *addKeyEditorButton(QGridLayout *grid, int row, int column);
    // A pop-up whose item index is the control's value; it shows the item
    // `reported` gives from the radio's state (-1: leave it).
    QComboBox *addPopupControl(QGridLayout *grid, int row, int column, int span, const QString &name,
                               const QStringList &items, IcomControl control,
                               std::function<int(const IcomRadioState &)> reported);
    // The tuning-step and break-in pop-ups of the model.
    void addTuningStep(QGridLayout *grid, int row, int column, int span);
    void addBreakIn(QGridLayout *grid, int row, int column, int span);
    // The memory pop-up and stepper (IC-7300, IC-7610): channels 1..99, P1, P2.
    void addMemorySelector(QGridLayout *grid, int row, int column);
    // A channel reply while the selector claims them: shown on the panel.
    bool showMemoryForControls(const QByteArray &packet);
    // The IC-9700's box titles: which band each box shows, the scope's state.
    void refreshBoxTitles9700();
    void refreshVfoLabels();
    bool windowKey(int key);
    // AGC time and notch of the IC-7300 and IC-705.
    void refreshReadouts();
    // The radio's GPS or stored position: seven labels (IC-9700) or one line
    // (IC-705).
    void addPositionLabels(QGridLayout *grid, int row, int column);
    void showPosition();
    void addWeatherPort(QGridLayout *grid, int row, int column);
    QString weatherPortKey() const;
    void addDvMonitorButton(QGridLayout *grid, int row, int column);
    void addOwnPositionButton(QGridLayout *grid, int row, int column);
    // "Band Stack…" and "Scope Edges…", side by side from (row, column).
    void addStackEditorButtons(QGridLayout *grid, int row, int column);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();
    void refreshLamps();
    void buildMacroSection();
    void setTrxTime();
    void modeMayHaveChanged();
    void showBandStackChoice();
    void pickRegister(int index);
    void endBandStackChoice();

    QPointer<IcomEngine> m_engine;
    IcomModel m_model;
    std::unique_ptr<memories::IcomMemoryStore> m_store;
    QPointer<memories::IcomRunScheduler> m_runs;  // the engine's child
    memories::IcomMemoryManager *m_memoryManager = nullptr;
    memories::IcomBandStackEditor *m_bandStackEditor = nullptr;
    memories::IcomEdgeEditor *m_edgeEditor = nullptr;
    std::unique_ptr<common::MyFunctions> m_functions;
    QHash<QAbstractButton *, std::pair<IcomControl, int>> m_controls;
    QList<std::pair<QComboBox *, std::function<int(const IcomRadioState &)>>> m_popupControls;
    std::vector<IcomSliderAssy *> m_sliders;
    QList<IcomSliderAssyWidget *> m_sliderViews;
    QList<IcomPopover *> m_popovers;
    QList<QPushButton *> m_popoverButtons;
    QStringList m_sectionNames;
    QHash<QString, QGridLayout *> m_sectionGrids;
    QGridLayout *m_sectionsGrid = nullptr;
    common::ClickableTextField *m_activeQrg = nullptr, *m_inactiveQrg = nullptr;
    QWidget *m_mini = nullptr;
    common::ClickableTextField *m_miniActive = nullptr, *m_miniInactive = nullptr;
    QLabel *m_miniMode = nullptr, *m_miniSplit = nullptr;
    QComboBox *m_meterSelect = nullptr;
    QLabel *m_meterScale = nullptr;
    QString m_modelKey;  // "IC9700"
    IcomKeyEditorDialog *m_keyEditor = nullptr;
    QLabel *m_modeLabel = nullptr, *m_splitLabel = nullptr,
           *m_ritLabel = nullptr, *m_scopeLabel = nullptr;
    IcomLevelMeter *m_sMeter = nullptr;
    QDialog *m_choice = nullptr;
    QTimer *m_bandStackWait = nullptr;
    bool m_keysLive = false;
    IcomMacroSet m_macros;
    QList<QPushButton *> m_macroButtons;
    IcomMacroEditorDialog *m_macroEditor = nullptr;
    QPushButton *m_clockUtc = nullptr, *m_clockLocal = nullptr;
    QTimer *m_clockTimer = nullptr;
    std::optional<IcomClockFrames> m_clockFrames;
    int m_lastMode = -1, m_lastData = -1;
    QComboBox *m_weatherPort = nullptr, *m_dataPortFunction = nullptr;
    QComboBox *m_memoryPopup = nullptr;
    QLabel *m_agcLabel = nullptr, *m_notchLabel = nullptr;  // every model (IC-7610: main receiver)
    QLabel *m_agcSubLabel = nullptr, *m_notchSubLabel = nullptr;  // IC-7610 sub receiver
    QLabel *m_ntpLabel = nullptr;                           // IC-7610
    // Each VFO's (IC-7610: receiver's) mode, data mode and filter, and the transmit label.
    QLabel *m_dataLabel = nullptr, *m_filterLabel = nullptr;
    QLabel *m_subModeLabel = nullptr, *m_subDataLabel = nullptr, *m_subFilterLabel = nullptr;
    QLabel *m_pttLabel = nullptr;
    QLabel *m_txLabel = nullptr;  // IC-9700, IC-705
    QTabBar *m_scopeTab = nullptr;
    QHash<QString, QPointer<QGroupBox>> m_titledBoxes;  // IC-9700
    QList<QLabel *> m_positionLabels;  // source, latitude … speed; IC-705: the one line
    QLabel *m_memoryName = nullptr;  // the chosen channel's contents
    // IC-7300, IC-7610: channels chosen in the memory selector and not yet
    // answered; only the radio's answer for one of them is the selector's.
    QList<int> m_chosenChannels;
    void chooseMemory(int channel);
    QByteArray m_weatherText;
    // The weather port while a line is on its way, and what closes it.
    QPointer<platform::SerialPort> m_weatherSerial;
    QTimer *m_weatherClose = nullptr;
    int m_weatherCloseTries = 0;
    std::unique_ptr<IcomScopeHost> m_scopeHost;
    IcomDvMonitorHost *m_dvHost = nullptr;
    IcomOwnPositionPopover *m_ownPosition = nullptr;
    int m_placedReplies = 0;  // channel replies the store took
    bool m_keyedHere = false;  // this window's PTT key keyed the radio
    QScrollArea *m_scroll = nullptr;
    // The size the panels want, no larger than the screen.
    void fitToScreen();
    // The wheel over a pop-up, slider or number field that does not have the
    // keyboard scrolls the panels: scrolling never changes the radio.
    void letTheWheelScroll();
    bool wheelScrollsPanels(QObject *watched, QEvent *event);
};

} // namespace tvk::rig::icom::ui
