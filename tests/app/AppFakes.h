#pragma once
// Doubles of the windows and services other parts of the program will
// register with the registry, recording what the registry asks of them.
#include <QDateTime>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/AppDelegate.h"
#include "logbook/QsoClass.h"

namespace tvk::prefs {
struct PrefsAlert;
}

class QLineEdit;
namespace tvk::cluster {
class WinDX_Controller;
}

namespace tvk::network {
class UdpListener;
}

namespace tvk::app {
class WinMain_Controller;
}

namespace tvk::test {

// Everything the doubles are asked, in order.
QStringList &journal();
// Every stored setting removed (the standard settings are one per process).
void clearDefaults();

// A registry window that posts "WindowClosed" when it closes.
class FakeWindow : public QWidget {
    Q_OBJECT
public:
    explicit FakeWindow(const QString &name) : m_name(name) { journal() << "create " + name; }
    QString name() const { return m_name; }
    Q_INVOKABLE void deInit() { journal() << "deInit " + m_name; }
    Q_INVOKABLE void layoutWsjt() { journal() << "layoutWsjt " + m_name; }
    Q_INVOKABLE void layoutSkimmer() { journal() << "layoutSkimmer " + m_name; }
    Q_INVOKABLE void layoutMyQsos() { journal() << "layoutMyQsos " + m_name; }
    Q_INVOKABLE void restartWindow() { journal() << "restartWindow " + m_name; }
    Q_INVOKABLE void setup() { journal() << "setup " + m_name; }
    Q_INVOKABLE void postStatusMessage(const QString &line) { journal() << "status " + line; }
    Q_INVOKABLE QVariantList getAllSpots() { return {QStringLiteral("spot1"), QStringLiteral("spot2")}; }
    Q_INVOKABLE void fillSpotArray(const QVariantList &spots) { journal() << QStringLiteral("fill %1").arg(spots.size()); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QString m_name;
};

// Classes of their own: the registry matches a closing window by class.
class FakeClusterWindow : public FakeWindow {
    Q_OBJECT
public:
    using FakeWindow::FakeWindow;
};
class FakePrefsWindow : public FakeWindow {
    Q_OBJECT
public:
    using FakeWindow::FakeWindow;
};

class FakeContestWindow : public FakeWindow {
    Q_OBJECT
public:
    using FakeWindow::FakeWindow;
    bool accept = true;
    Q_INVOKABLE bool tryOpenFile(const QString &path)
    {
        journal() << "contest open " + path;
        return accept;
    }
};

// The activity map of own QSOs: keeps the calls it was handed.
class FakeActivityMap : public FakeWindow {
    Q_OBJECT
public:
    using FakeWindow::FakeWindow;
    QStringList calls;
    Q_INVOKABLE void newQsoLogged(const tvk::logbook::QsoClass &q) { calls << q.callsign; }
};

struct FakeTrx : app::TrxController {
    explicit FakeTrx(QString model = {}) : model(std::move(model)) {}
    ~FakeTrx() override { journal() << QStringLiteral("trx%1 gone").arg(number); }
    void setTrxNumber(int n) override { number = n; }
    void setup() override { journal() << QStringLiteral("trx%1 setup").arg(number); }
    void appWillTerminate() override { journal() << QStringLiteral("trx%1 terminate").arg(number); }
    void setIsActiveTrx(bool a) override
    {
        active = a;
        journal() << QStringLiteral("trx%1 active").arg(number);
    }
    bool isActiveTrx() const override { return active; }
    QString usedTrxName() const override { return model; }
    bool fullK3IsUsed() const override { return k3; }
    QString model;
    int number = 0;
    bool active = false;
    bool k3 = false;
};

struct FakeKeyer : app::CwKeyer {
    void start() override { journal() << "cw start"; }
    void deInit() override { journal() << "cw deInit"; }
    void cancelCW() override { journal() << "cw cancel"; }
    void speedPlus2() override { journal() << "cw +2"; }
    void speedMinus2() override { journal() << "cw -2"; }
    void sendMemory(int n) override { journal() << QStringLiteral("cw memory %1").arg(n); }
    void sendRttyMemory(int n) override { journal() << QStringLiteral("rtty memory %1").arg(n); }
};

struct FakeMicroHam : app::MicroHamDevice {
    bool cat = false, cw = false, ptt = false, ctrl = false, fsk = false;
    bool inUseForCat() const override { return cat; }
    bool inUseForCw() const override { return cw; }
    bool inUseForPtt() const override { return ptt; }
    bool inUseForCtrlWindow() const override { return ctrl; }
    bool inUseForFsk() const override { return fsk; }
    void setInUseForCat(bool on) override { cat = on; }
    void setInUseForCw(bool on) override { cw = on; }
    void appWillTerminate() override { journal() << "microham terminate"; }
    void playMessage(int n) override { journal() << QStringLiteral("microham message %1").arg(n); }
    void updateDvkRecorder(int m, int p, int l) override
    {
        journal() << QStringLiteral("microham recorder %1 %2 %3").arg(m).arg(p).arg(l);
    }
};

struct FakeServer : app::CommanderServer {
    void stopAll() override { journal() << "server stop"; }
    void setFrequency(double kHz) override { journal() << QStringLiteral("server qrg %1").arg(kHz, 0, 'f', 1); }
    void startServer() override { journal() << "server start"; }
};

struct FakeFldigi : app::FldigiLink {
    ~FakeFldigi() override { journal() << "fldigi gone"; }
    void clearContestDelegate() override { journal() << "fldigi clear"; }
};

struct RecordingNotifier : app::UserNotifier {
    void deliver(const QString &title, const QString &body) override { journal() << "notify " + title + " " + body; }
};

// Registers doubles for every service slot (each creation is journaled).
void registerFakeServices(app::AppDelegate &d);

// The delegate with its waiting alerts and timers out of the way.
void quietDelegate(app::AppDelegate &d);
// A Club Log account with real-time upload on, stored in the logbook at
// `path` as the preferences store it, then told as they tell it.
void storeClublogRealTimeAccount(const QString &path);
// The program's WSJT-X listener moved to `port` through its settings, as the
// preferences window tells it; null unless it is bound there in time.
network::UdpListener *wsjtListenerBoundTo(app::AppDelegate &d, quint16 port);
// The preferences window as a test meets it: its alerts go into `alerts`
// (or nowhere), and the system offers no voices.
void quietPrefsWindow(QList<prefs::PrefsAlert> *alerts = nullptr);

// A new logbook at `path` that the program opens at start, its country data
// taken as current, and the online services pointed at nothing.
bool useNewProgramLogbook(const QString &path, QString *error);

// A QSO as the logging window saves it: call, time, band, mode, frequency, QSL "W".
logbook::QsoClass loggedQso(const QString &call, const QDateTime &t, const QString &band = "20m",
                            const QString &mode = "CW", double kHz = 14025.0);

// The program started on the logbook of `path` as the operator starts it, the
// online services pointed at nothing (nothing here may leave this machine),
// and its logging window shown and active. `answers` sets how that window's
// questions and alerts are answered, before it shows.
app::WinMain_Controller &launchLoggingWindow(std::unique_ptr<app::AppDelegate> &delegate, const QString &path,
                                             const std::function<void(app::WinMain_Controller &)> &answers);
// The texts of the "can't log" refusals shown since the last call; every
// message box of the window closed.
QStringList takeRefusals(QWidget &window);
// Into the field as the operator types: its text replaced by `text`.
void typeInto(QLineEdit *field, const QString &text);
// The program started with clean settings and a stand-in module for the
// "General Contest" (the program's own classes come later); false when the
// start failed. endContestProgram undoes it.
bool startProgramWithGeneralContest(std::unique_ptr<app::AppDelegate> &delegate);
void endContestProgram(std::unique_ptr<app::AppDelegate> &delegate);
// After a test that quits the program: a quit ends every event loop of the
// process and keeps each one started later from running at all (until the
// application's own loop starts again), which the tests after it would find.
// Call it once the test's windows are gone (the application's loop ends with
// aboutToQuit).
void giveTheEventLoopsBack();
// The spot list opened from the Window menu, holding one CW spot on 20 m of
// `call` at `kHz`, spotted now as the cluster posts it; null when it did not
// show.
cluster::WinDX_Controller *spotListWithOneSpot(app::AppDelegate &delegate, const QString &call, double kHz);
// The spot table's column of that id ("dxCall", "qrg"), or -1.
int spotColumn(const char *id);

} // namespace tvk::test
