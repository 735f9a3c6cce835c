/*
 * Prepares the program's settings, delegate and windows so that tests can drive them and read back
 * what was asked of the doubles. Both launch helpers keep one order: settings are written first,
 * then the delegate is created, silenced by quietDelegate, given its area windows and only then
 * started. The standard settings, the shared service tables, the notification centre and the
 * journal belong to the whole process, so whatever one test leaves in them is found by the next.
 * Helpers that change a stored value under running code write it first and post the notification
 * afterwards.
 */
#include "AppFakes.h"

#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMain_Controller.h"
#include "cluster/ui/WinDX_Controller.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "common/OneDxSpotClass.h"
#include "platform/NotificationNames.h"
#include "contest/framework/NullContest.h"
#include "contest/modules/ModuleRegistry.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "logbook/LogModel.h"
#include "network/UdpListener.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "prefs/PrefsWorkingSet.h"
#include "prefs/ui/PrefsWindowServices.h"
#include "support/TestSupport.h"
#include "platform/SpeechVoices.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tvk::test {

QStringList &journal()
{
    // Built on first use and kept until the process ends. Callers get the list itself, so a test
    // has to clear it before it counts or compares entries.
    static QStringList j;
    return j;
}

void clearDefaults()
{
    auto &d = platform::UserDefaults::standard();
    for (const QString &key : d.storedKeys())
        d.removeObject(key);
}

void FakeWindow::closeEvent(QCloseEvent *e)
{
    journal() << "close " + m_name;
    e->accept();
    // Posted while the window still exists, since the pointer sent along is this object; a
    // receiver that keeps it has to allow for its later deletion.
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
}

void registerFakeServices(app::AppDelegate &d)
{
    // Only the factories are stored here. A "make ..." line enters the journal when the delegate
    // calls one, so its position shows when the service was created, not when it was registered.
    auto &f = d.services();
    f.makeTrx = [] {
        journal() << "make trx";
        return std::make_unique<FakeTrx>();
    };
    f.makeCwKeyer = [] {
        journal() << "make cw";
        return std::make_unique<FakeKeyer>();
    };
    f.makeMicroHam = [] {
        journal() << "make microham";
        return std::make_unique<FakeMicroHam>();
    };
    f.makeFldigi = [] {
        journal() << "make fldigi";
        return std::make_unique<FakeFldigi>();
    };
    f.makeCommanderServer = [] {
        journal() << "make server";
        return std::make_unique<FakeServer>();
    };
    f.makeUdpListener = [] {
        journal() << "make udp listener";
        // A bare QObject is enough to fill this slot, but a qobject_cast to the real listener
        // gives null, so wsjtListenerBoundTo cannot be used together with these doubles.
        return std::make_unique<QObject>();
    };
    f.makeUdp = [] {
        journal() << "make udp";
        return std::make_unique<QObject>();
    };
    f.makeClublogRealTime = [] {
        journal() << "make clublog";
        return std::make_unique<QObject>();
    };
}

bool useNewProgramLogbook(const QString &path, QString *error)
{
    // On failure the settings stay untouched, so the program is not pointed at a file that was
    // never made.
    if (!app::createLogbookFromTemplate(path, error))
        return false;
    {
        // The block ends the model's life before the path is stored, so this helper holds no model
        // on the file when the program opens it.
        logbook::LogModel log(path);
        log.updatePrefs("DxUpdate_2020_1", "Okay");
    }
    auto &d = platform::UserDefaults::standard();
    d.setString(app::kLogFileKey, path);
    d.setString("HamQthXmlHost", "http://127.0.0.1:1");
    d.setString("ClublogApiBase", "http://127.0.0.1:1");
    return true;
}

void quietPrefsWindow(QList<prefs::PrefsAlert> *alerts)
{
    auto &services = prefs::PrefsWindowServices::shared();
    // The lambda stays in the shared services after this call and keeps the bare pointer, so the
    // caller's list must outlive every alert that can still be shown.
    services.showAlert = [alerts](QWidget *, const prefs::PrefsAlert &a, bool) {
        if (alerts)
            *alerts << a;
    };
    services.installedVoices = [] { return QList<platform::SpeechVoiceInfo>(); };
}

void storeClublogRealTimeAccount(const QString &path)
{
    {
        logbook::LogModel log(path);
        log.updatePrefs("ClublogUser", "op@example.org");
        log.updatePrefs("ClublogCallsign", "DL1XYZ");
        log.updatePrefs("ClublogRealTime", "True");
    }
    // Receivers may read the account as soon as they are told, so all three values are in the
    // logbook before the post.
    platform::NotificationCenter::defaultCenter().post(notif::ClublogPrefsChanged);
}

network::UdpListener *wsjtListenerBoundTo(app::AppDelegate &d, quint16 port)
{
    // The port has to be stored before the notification, which carries no value of its own. A
    // delegate whose listener is missing or of another class yields null at once, without the
    // wait.
    platform::UserDefaults::standard().setInteger(QStringLiteral("UdpWjstPort"), port);
    platform::NotificationCenter::defaultCenter().post(notif::UdpHasChanged);
    auto *listener = qobject_cast<network::UdpListener *>(d.myUdpListener());
    if (!listener || !waitUntil([&] { return listener->boundPort(network::UdpListener::Socket::Wsjt) == port; }))
        return nullptr;
    return listener;
}

void quietDelegate(app::AppDelegate &d)
{
    d.showAlert = [](app::CountryDataAlert a) { journal() << QStringLiteral("alert %1").arg(int(a)); };
    d.warning = [](const QString &title, const QString &text) { journal() << "warning " + title + " " + text; };
    d.critical = [](const QString &title, const QString &text) { journal() << "critical " + title + " " + text; };
    // Answers true, so the caller goes on as after a successful start although no process was
    // launched.
    d.launchApplication = [](const QString &path) {
        journal() << "launch " + path;
        return true;
    };
    d.setUserNotifier(std::make_unique<RecordingNotifier>());
    // Short delays rather than none: the work still runs later from the event loop, so a test has
    // to wait for it instead of expecting it on return.
    d.alertDelayMs = 20;
    d.makeActiveDelayMs = 20;
    d.startAppsDelayMs = 10;
    d.terminalDelayMs = 10;
}

logbook::QsoClass loggedQso(const QString &call, const QDateTime &t, const QString &band, const QString &mode,
                            double kHz)
{
    logbook::QsoClass q;
    q.callsign = call;
    q.dateTime = t;
    // The three texts come from the one time `t`, without a time zone conversion: 14:05 on 3
    // October 2026 gives "2026-10-03 14:05:00", "2026-10-03" and "14:05:00". Band and frequency
    // are not checked against each other, so a caller that changes one must pass the other to
    // match.
    q.sqlDateTime = t.toString("yyyy-MM-dd HH:mm:ss");
    q.dateString = t.toString("yyyy-MM-dd");
    q.timeString = t.toString("HH:mm:ss");
    q.band = band;
    q.mode = mode;
    q.qrg = kHz;
    q.qsl = "W";
    return q;
}

app::WinMain_Controller &launchLoggingWindow(std::unique_ptr<app::AppDelegate> &delegate, const QString &path,
                                             const std::function<void(app::WinMain_Controller &)> &answers)
{
    auto &d = platform::UserDefaults::standard();
    d.setString(app::kLogFileKey, path);
    d.setString("HamQthXmlHost", "http://127.0.0.1:1");
    d.setString("ClublogApiBase", "http://127.0.0.1:1");
    delegate = std::make_unique<app::AppDelegate>();
    // Has to come before the start below, which could otherwise raise real alerts or launch
    // applications.
    quietDelegate(*delegate);
    app::installAreaWindows(*delegate);
    EXPECT_TRUE(delegate->applicationWillFinishLaunching());
    app::WinMain_Controller *w = delegate->mainWindow()->controller();
    // A frequency outside every band is saved as typed unless a test answers.
    w->askOutsideEveryBand = [](double typedKHz, double) { return std::optional<double>(typedKHz); };
    // Runs after the default answer is set, so a test can replace that one too, and before the
    // window shows. The controller returned at the end belongs to the delegate's window and must
    // not be used once the delegate is gone.
    answers(*w);
    QWidget *top = delegate->mainWindow();
    top->show();
    top->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(top));
    return *w;
}

bool startProgramWithGeneralContest(std::unique_ptr<app::AppDelegate> &delegate)
{
    clearDefaults();
    contest::ModuleRegistry::shared().registerClass(
        QStringLiteral("Contest_General"),
        [](const contest::ModuleContext &, QStringList *) { return std::make_shared<contest::NullContest>(); });
    delegate = std::make_unique<app::AppDelegate>();
    quietDelegate(*delegate);
    app::installAreaWindows(*delegate);
    return delegate->applicationWillFinishLaunching();
}

void endContestProgram(std::unique_ptr<app::AppDelegate> &delegate)
{
    // The delegate goes first, so that its teardown still meets the services and settings it ran
    // with.
    delegate.reset();
    contest::ContestWindowServices::shared() = contest::ContestWindowServices();
    clearDefaults();
}

void giveTheEventLoopsBack()
{
    // The quit's second request, queued for a loop still starting up, is
    // spent first; the application's own loop, started and left at once,
    // clears what the quit left behind.
    QCoreApplication::processEvents();
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    QEventLoop check;
    // A loop that ends at once never reaches this timer and returns something other than 7, so the
    // odd value proves that the loop really ran.
    QTimer::singleShot(0, &check, [&check] { check.exit(7); });
    EXPECT_EQ(check.exec(), 7) << "event loops still end at once";
}

QStringList takeRefusals(QWidget &window)
{
    QStringList texts;
    QCoreApplication::processEvents();
    for (QMessageBox *box : window.findChildren<QMessageBox *>()) {
        // Text is taken only from visible refusals, and before close() hides the box. Other boxes
        // are deleted unread, so an empty result means no refusal, not that no box was open.
        if (box->objectName() == "cantLogAlert" && box->isVisible())
            texts << box->informativeText();
        box->close();
        delete box;
    }
    return texts;
}

void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    // Real key events are sent instead of setText(), so the field's validator and its textEdited
    // handlers take part as they do for an operator.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

cluster::WinDX_Controller *spotListWithOneSpot(app::AppDelegate &delegate, const QString &call, double kHz)
{
    delegate.performMenuAction("menuWindoDxSpots", 0);
    auto *spots = qobject_cast<cluster::WinDX_Controller *>(delegate.window("winDxSpotController"));
    if (!spots)
        return nullptr;
    common::OneDxSpotClass s;
    s.dxCall = call;
    s.band = "20m";
    s.xBand = common::MyCommonFucs::band2xBand("20m");
    // The band is fixed at 20 m whatever `kHz` says, so callers should pass a 20 m frequency.
    s.xMode = 1;
    s.mode = "CW";
    s.qrg = kHz;
    s.spotTimeStamp = QDateTime::currentDateTimeUtc();
    s.timeSince1970 = double(s.spotTimeStamp.toMSecsSinceEpoch()) / 1000.0;
    platform::NotificationCenter::defaultCenter().post(notif::NewDxSpot, QVariant::fromValue(s));
    spots->store().sync();
    // Exactly one row is expected: a list that already held a spot would show two, and the result
    // would be null after the wait.
    if (!waitUntil([spots] { return spots->modelForTag(10)->rowCount() == 1; }))
        return nullptr;
    return spots;
}

int spotColumn(const char *id)
{
    for (int i = 0; i < cluster::SpotTableModel::columns().size(); ++i)
        if (cluster::SpotTableModel::columns()[i].id == id)
            return i;
    return -1;
}

} // namespace tvk::test
