#pragma once
// The scripting interface: a D-Bus service on the user's session bus,
// "org.tavrikon.Tavrikon", with the logging window's entry fields as
// properties and its commands as methods (object "/MainWindow"), and the
// contest window's fields and commands (object "/ContestWindow").
//
// Values are checked before anything changes; a value that cannot be used
// answers a D-Bus error and leaves the entry as it was. Setters of the
// logging window post "SetLogWithQso_2" with a fill record.
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

#include "app/scripting/ScriptableLogWindow.h"
#include "common/PttClaim.h"

class QDBusServiceWatcher;

namespace tvk::logbook {
class LogModel;
}
namespace tvk::platform {
class SerialQueue;
}
namespace tvk::adif {
class Adif;
}

namespace tvk::scripting {

struct SavedAdif;

inline const QString kServiceName = QStringLiteral("org.tavrikon.Tavrikon");
inline const QString kMainWindowPath = QStringLiteral("/MainWindow");
inline const QString kMainWindowInterface = QStringLiteral("org.tavrikon.Tavrikon.MainWindow");
inline const QString kContestWindowPath = QStringLiteral("/ContestWindow");
inline const QString kContestWindowInterface = QStringLiteral("org.tavrikon.Tavrikon.ContestWindow");
// Seconds a script may keep the transmitter keyed before it is unkeyed.
inline const QString kPttTimeLimitKey = QStringLiteral("ScriptPttTimeLimit");
inline constexpr double kDefaultPttTimeLimit = 120.0;

namespace errors {
inline const QString InvalidValue = QStringLiteral("org.tavrikon.Tavrikon.Error.InvalidValue");
inline const QString NoValue = QStringLiteral("org.tavrikon.Tavrikon.Error.NoValue");
inline const QString NoRadio = QStringLiteral("org.tavrikon.Tavrikon.Error.NoRadio");
inline const QString NoContestWindow = QStringLiteral("org.tavrikon.Tavrikon.Error.NoContestWindow");
inline const QString WriteOnly = QStringLiteral("org.tavrikon.Tavrikon.Error.WriteOnly");
inline const QString Logbook = QStringLiteral("org.tavrikon.Tavrikon.Error.Logbook");
// logQSO, c_logQSO: the window did not save the entry; the message says why.
inline const QString QsoNotSaved = QStringLiteral("org.tavrikon.Tavrikon.Error.QsoNotSaved");
} // namespace errors

// What the service uses besides the windows; every member has a default
// (see defaults()) and tests replace single ones.
struct ScriptingHooks {
    // A fresh access object for the open logbook, per command.
    std::function<std::unique_ptr<logbook::LogModel>()> openLogbook;
    // A fresh ADIF reader with the open logbook's user-field targets.
    std::function<std::unique_ptr<adif::Adif>()> makeAdif;
    // ADIF entity number and validity of a call, now.
    std::function<std::pair<qint64, bool>(const QString &call)> resolveCall;
    // Whether a mode is one the program knows (the modes table).
    std::function<bool(const QString &mode)> isKnownMode;
    // Band text of a frequency in kHz from the band plan.
    std::function<QString(double kHz)> bandOfFrequency;
    // The active radio, or nullptr.
    std::function<ScriptableRadio *()> activeRadio;
    // The contest window while it is open, or nullptr.
    std::function<ScriptableContestWindow *()> contestWindow;
    // A desktop notification (title, text).
    std::function<void(const QString &title, const QString &text)> notifyUser;

    static ScriptingHooks defaults();
};

class ScriptingService : public QDBusVirtualObject {
    Q_OBJECT
public:
    // The window must outlive the service.
    explicit ScriptingService(ScriptableLogWindow &window, ScriptingHooks hooks = ScriptingHooks::defaults(),
                              QObject *parent = nullptr);
    ~ScriptingService() override;

    // Registers the objects and the service name on the given connection;
    // false (with a warning) when the name is taken or the bus is absent.
    bool registerOn(QDBusConnection connection);
    // The program's start-up: the user's session bus, never the system bus.
    bool registerOnSessionBus() { return registerOn(QDBusConnection::sessionBus()); }
    void unregister();

    bool isTransmitting() const { return m_pttWatchdog.isActive(); }
    // The bus name of the client that keyed; it holds the transmitter while
    // it stays on the bus.
    QString pttKeyer() const { return m_pttKeyer; }

    // saveAdif without the bus: checks the text, stores its records in one
    // transaction on the service's own thread, then tells the windows on the
    // main thread ("NewQsoWasLogged" for each QSO, one table reload, one
    // desktop notification). `done` runs on the main thread with the number
    // stored, or with an error name and text.
    using SaveAdifDone = std::function<void(int stored, const QString &errorName, const QString &errorText)>;
    void saveAdifText(const QString &text, SaveAdifDone done);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    struct Answer;
    void dispatch(const QDBusMessage &message, QDBusConnection connection);
    Answer handleCall(const QDBusMessage &message);
    Answer getProperty(const QString &path, const QString &name);
    Answer setProperty(const QString &path, const QString &name, const QVariant &value);
    Answer getAll(const QString &path);
    Answer mainGet(const QString &name);
    Answer mainSet(const QString &name, const QVariant &value);
    Answer mainCall(const QString &method, const QVariantList &args);
    Answer contestGet(const QString &name);
    Answer contestSet(const QString &name, const QVariant &value);
    Answer contestCall(const QString &method, const QVariantList &args);
    bool startSaveAdif(const QDBusMessage &message, const QDBusConnection &connection);
    bool startReadAdif(const QDBusMessage &message, const QDBusConnection &connection);
    void announceScriptQsos(std::shared_ptr<const SavedAdif> saved, qsizetype from, SaveAdifDone done);
    // False when the radio could not be reached and nothing keyed.
    bool switchPtt(bool on);
    void keyerLeft(const QString &name);

    ScriptableLogWindow &m_window;
    ScriptingHooks m_hooks;
    QTimer m_pttWatchdog;
    common::PttClaim m_pttClaim;
    QString m_caller;    // the sender of the call being handled
    QString m_pttKeyer;  // the sender of the last txOn
    QDBusServiceWatcher *m_keyerWatch = nullptr;
    QDBusConnection m_connection;
    bool m_registered = false;
    // Stores ADIF text of scripts one call after another, off the main thread.
    std::unique_ptr<platform::SerialQueue> m_adifQueue;
};

} // namespace tvk::scripting
