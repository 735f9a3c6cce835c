#pragma once
// The new-contest dialog: the operator picks the contest, enters the own
// station and the exchange; Save asks the contest's questions, lets the
// operator choose the file, makes the log with its settings rows and opens
// it as the current contest log. The rules live in contestwindow
// (NewContestList, ContestQuestions, NewContestLog); this window applies them.
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <memory>

#include "contest/framework/Contests.h"
#include "contestwindow/ContestQuestions.h"
#include "contestwindow/NewContestLog.h"
#include "platform/LocationService.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvk::platform {
class UserDefaults;
}
namespace tvk::reference {
class DXCCModel;
}

namespace tvk::contest {

// What the dialog uses of the program; tests replace the parts.
struct ContestSelectServices {
    static ContestSelectServices &shared();
    // Settings; the program's own when not set.
    platform::UserDefaults *defaults = nullptr;
    // The clock of the contest list's date rule (local time of the process).
    std::function<QDateTime()> now;
    // Empty: no location service on this computer.
    std::function<std::unique_ptr<platform::LocationService>()> makeLocationService;
    std::function<std::unique_ptr<QuestionAsker>(QWidget *parent)> makeAsker;
    // Shows the save panel; `done` gets the chosen path, or an empty text.
    std::function<void(QWidget *parent, std::function<void(const QString &path)> done)> chooseSavePath;
    std::function<void(QWidget *parent, const Alert &alert)> showAlert;
    std::function<void()> beep;
    // After a new log was made and opened (the program brings the contest window up).
    std::function<void()> contestLogCreated;
    // The own call and locator of the open logbook (empty texts without one),
    // proposed when no contest log was made before. Read off the main
    // thread (another program may hold the logbook); done runs on the main
    // thread, only while receiver lives.
    using StationDone = std::function<void(const QString &call, const QString &locator)>;
    std::function<void(QObject *receiver, StationDone done)> openLogbookStation;
    NewContestRowWriter writeRow;  // tests only
};

class C_WinSelect : public QWidget {
    Q_OBJECT
public:
    explicit C_WinSelect(QWidget *parent = nullptr);
    ~C_WinSelect() override;

    // Actions (public for the tests, which drive the window like an operator).
    void popContestChanged();
    void popMyEntityChanged();
    void layoutContest(const QString &name);
    void buttomGetLocationPushed();
    void buttonSavePushed();
    void buttonCancelPushed();

    qint64 dxccAdif() const { return m_dxccAdif; }

    // The widgets by their part in the dialog.
    QComboBox *popContest = nullptr;
    QLineEdit *textCallsign = nullptr;
    QLineEdit *textLocator = nullptr;
    QLineEdit *textExchangeToSend = nullptr;
    QLabel *labelExchangeToSend = nullptr;
    QComboBox *popMyDxcc = nullptr;
    QComboBox *popMyCq = nullptr;
    QComboBox *popMyItu = nullptr;
    QComboBox *popMyContinent = nullptr;
    QCheckBox *checkAddSerial = nullptr;
    QLabel *labelLocationError = nullptr;
    QPushButton *buttomGetLocation = nullptr;
    QPushButton *buttonSave = nullptr;
    QPushButton *buttonCancel = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void windowDidLoad();
    void callsignChanged(const QString &text);
    void locatorEditingEnded();
    // Fills the call and locator fields that are still empty.
    void proposeStation(const QString &call, const QString &locator);
    void locationUpdated(const platform::LocationFix &fix);
    // The exchange pre-fill of the contest and its questions, asked now.
    SettingsRows prefillAndAsk(const QString &contest);
    void savePathChosen(const QString &path, const QString &askedFor, const SettingsRows &answers);
    NewContestForm currentForm() const;
    void markField(QLineEdit *field, bool orange);
    // The save checks of the call and the locator; a refusal beeps, marks
    // the field and puts the focus there.
    bool stationPassesChecks(const QString &call, const QString &locator);
    platform::UserDefaults &defaults() const;

    std::unique_ptr<reference::DXCCModel> m_myDx;
    // Position requests: five seconds of updates with the button disabled.
    platform::LocationRequest *m_locationManager = nullptr;
    qint64 m_dxccAdif = 0;
    bool m_exchangePrefilled = false;  // by the last save press, for the contest shown then
    QString m_prefilledFor;
    quint64 m_saveGeneration = 0;      // a later save press supersedes an open save panel
};

} // namespace tvk::contest
