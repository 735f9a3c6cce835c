// The scripting service on a private session bus, driven over D-Bus as a
// script would, in front of a stand-in logging window, radio and contest
// window and a real logbook file.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

#include <map>

#include "support/PrivateSessionBus.h"
#include "support/TestSupport.h"
#include "adif/Adif.h"
#include "app/scripting/ScriptLogbook.h"
#include "app/scripting/ScriptingService.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

using namespace tvk;
using namespace tvk::scripting;

namespace {

// Stands in for the logging window: reads come from plain members a test fills in, and commands
// only count or store. Apart from the log date, the field setters do not arrive here, since they
// are posted as notifications that the fixture collects.
class FakeWindow : public ScriptableLogWindow {
public:
    std::map<Field, QString> texts;
    QDateTime logDate = QDateTime(QDate(2024, 3, 3), QTime(9, 5, 0));
    int cleared = 0;
    int logged = 0;

    QString scriptFieldText(Field f) const override
    {
        // A lookup with find leaves the map alone, which a const method needs; a field that was
        // not set reads as the empty text.
        const auto it = texts.find(f);
        return it == texts.end() ? QString() : it->second;
    }
    QDateTime scriptLogDate() const override { return logDate; }
    void scriptSetLogDate(const QDateTime &m) override { logDate = m; }
    int scriptHeadingToStation() const override { return 48; }
    int scriptHeadingToCountry() const override { return 52; }
    void scriptClearFields() override { ++cleared; }
    // Returns nothing for a stored QSO and the reason for a refused one. The counter rises in both
    // cases, so a test can tell a failed save from a call that did not arrive.
    std::optional<QString> scriptLogQso() override
    {
        ++logged;
        return saveFailure;
    }
    std::optional<QString> saveFailure;
};

// A radio made of two members. The start value of 7030 is compared again after refused writes to
// show that nothing reached it.
class FakeRadio : public ScriptableRadio {
public:
    double vfoB = 7030.0;
    int split = 0;
    double readVfoB() override { return vfoB; }
    void setVfoB(double kHz) override { vfoB = kHz; }
    int readSplitStatus() override { return split; }
    void setSplitOn() override { split = 1; }
    void setSplitOff() override { split = 0; }
};

// Stands in for the contest window. Call, mode and band are kept as values, while the other inputs
// it takes go into commands as text in the order of arrival, so a test can compare the whole
// sequence at once.
class FakeContest : public ScriptableContestWindow {
public:
    // The frequency is held as the window shows it, with a thousands comma, so the service has to
    // turn 14,025.0 into the number 14025.
    QString call, mode = QStringLiteral("CW"), band = QStringLiteral("20m"), freq = QStringLiteral("14,025.0");
    QStringList commands;
    QString scriptFieldText(Field f) const override { return f == Field::Frequency ? freq : f == Field::Callsign ? call : QString(); }
    QString scriptSelectedMode() const override { return mode; }
    QString scriptSelectedBand() const override { return band; }
    int scriptHeadingToCountry() const override { return 300; }
    // What the window answers: a text longer than this is refused; a save
    // is refused with `saveRefusal` when it is set.
    qsizetype fieldLimit = 60;
    std::optional<QString> saveRefusal;
    // The text is checked before it is stored, so a refused call leaves the old one in place.
    std::optional<QString> scriptSetCallsign(const QString &c) override
    {
        if (const auto r = refused(c))
            return r;
        call = c;
        return std::nullopt;
    }
    void commandFrequency(double kHz) override { commands << QStringLiteral("freq %1").arg(kHz); }
    // Choices the window's lists do not hold are refused with this reason.
    QStringList notOffered;
    std::optional<QString> commandMode(const QString &m) override { return choose(mode, m); }
    std::optional<QString> commandBand(const QString &b) override { return choose(band, b); }
    std::optional<QString> commandrstRx(const QString &r) override { return take(QStringLiteral("rstRx "), r); }
    std::optional<QString> commandrstTx(const QString &r) override { return take(QStringLiteral("rstTx "), r); }
    std::optional<QString> commandNumRx(const QString &n) override { return take(QStringLiteral("numRx "), n); }
    std::optional<QString> commandNumTx(const QString &n) override { return take(QStringLiteral("numTx "), n); }
    void cleanUp() override { commands << QStringLiteral("cleanUp"); }
    // The attempt is recorded before the answer, so it shows up in commands even when saveRefusal
    // turns it down.
    std::optional<QString> saveQSO() override
    {
        commands << QStringLiteral("saveQSO");
        return saveRefusal;
    }

private:
    // A refused choice leaves the selected text as it was; the contest test reads band and mode
    // afterwards to check this. The refusal names the choice, as in not offered: 6m.
    std::optional<QString> choose(QString &selected, const QString &text)
    {
        if (notOffered.contains(text))
            return QStringLiteral("not offered: %1").arg(text);
        selected = text;
        return std::nullopt;
    }
    std::optional<QString> refused(const QString &text) const
    {
        // The limit itself still passes: with fieldLimit 60, a text of 60 characters is taken and
        // one of 61 refused.
        if (text.size() > fieldLimit)
            return QStringLiteral("at most %1 characters").arg(fieldLimit);
        return std::nullopt;
    }
    // Records the name and the text together, so 15 given to commandNumRx becomes numRx 15. A
    // refused text is not recorded, which is why an empty commands list proves that none was
    // taken.
    std::optional<QString> take(const QString &what, const QString &text)
    {
        if (const auto r = refused(text))
            return r;
        commands << what + text;
        return std::nullopt;
    }
};

// Puts the service and a client on two connections of one private bus, both used from the test's
// thread. A test sends real D-Bus calls, and their effects come back through the fakes, the lists
// filled by the observer, or the logbook file. The bus lasts for the whole suite; logbook,
// connections, fakes and service are new for each test.
class ScriptingBus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bus = std::make_unique<test::PrivateSessionBus>(
            QStringList{QStringLiteral("scripting-server"), QStringLiteral("scripting-client")});
    }
    static void TearDownTestSuite() { bus.reset(); }
    void SetUp() override
    {
        // A skip here keeps the test body from running, but TearDown still runs; its reset of an
        // empty service pointer does nothing.
        if (bus->address.isEmpty())
            GTEST_SKIP() << "dbus-daemon not available: scripting tests skipped";
        // The file has to be there first, because the openLogbook hook below only opens it.
        ASSERT_TRUE(logbook::LogbookFile::createNewLogbook(logPath));
        server = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus->address, QStringLiteral("scripting-server")));
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus->address, QStringLiteral("scripting-client")));
        ASSERT_TRUE(server->isConnected());
        ASSERT_TRUE(client->isConnected());

        ScriptingHooks hooks;
        hooks.openLogbook = [this] {
            // The service may ask for the logbook from a worker thread. The flag notes a request
            // on the main thread, and the ADIF test checks that its reads leave it false.
            if (platform::isMainThread())
                logbookOpenedOnTheMainThread = true;
            return std::make_unique<logbook::LogModel>(logPath);
        };
        hooks.makeAdif = [] { return std::make_unique<adif::Adif>(QStringList(), QString()); };
        // Gives the entity number and whether the operation is valid: DL1ABC becomes 230 and true,
        // W1AW/MM becomes 291 and false.
        hooks.resolveCall = [](const QString &call) {
            return std::make_pair(qint64(call.startsWith(u"DL") ? 230 : 291), !call.contains(u"/MM"));
        };
        // Case does not matter in this list, so ft8 is a known mode while WARBLE is not.
        hooks.isKnownMode = [](const QString &m) {
            return QStringList{QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("FT8")}.contains(
                m, Qt::CaseInsensitive);
        };
        hooks.bandOfFrequency = [](double kHz) { return kHz >= 14000 && kHz <= 14350 ? QStringLiteral("20m") : QStringLiteral("??"); };
        // Radio and contest window are asked for through hooks, so a test can switch radioOn or
        // contestOpen while the service runs and the next call sees it. A null pointer stands for
        // no radio or a closed window.
        hooks.activeRadio = [this]() -> ScriptableRadio * { return radioOn ? &radio : nullptr; };
        hooks.contestWindow = [this]() -> ScriptableContestWindow * { return contestOpen ? &contest : nullptr; };
        hooks.notifyUser = [this](const QString &title, const QString &text) { userNotes << title + u'|' + text; };
        service = std::make_unique<ScriptingService>(window, hooks);
        ASSERT_TRUE(service->registerOn(*server));

        auto &c = platform::NotificationCenter::defaultCenter();
        // The observers see what the service posts to the rest of the program. The lists they fill
        // are the trace a field setter, a retune or a keying leaves, so the tests count and
        // compare their entries.
        c.addObserver(&observer, notif::SetLogWithQso_2,
                      [this](const QVariant &v) { fills.append(v.value<logbook::QsoClass>()); });
        c.addObserver(&observer, notif::SwitchPtt, [this](const QVariant &v) { ptt.append(v.toInt()); });
        c.addObserver(&observer, notif::SetTrx, [this](const QVariant &v) { tunes.append(v.value<common::OneDxSpotClass>().qrg); });
        c.addObserver(&observer, notif::NewQsoWasLogged,
                      [this](const QVariant &v) { newQsos << v.value<logbook::QsoClass>().callsign; });
        c.addObserver(&observer, notif::LogWinMainChanged, [this](const QVariant &) { ++tableReloads; });
    }
    void TearDown() override
    {
        // The service is declared before the observer and the lists, so it would be destroyed
        // after them. Dropping it here lets an unkeying sent on its way out still reach a living
        // observer.
        service.reset();
        // The defaults are shared by the tests in this program, so a short time limit or a QSL
        // text left behind would change the ones that follow.
        for (const QString &key : {kPttTimeLimitKey, QStringLiteral("FldigiAutoQslText"), QStringLiteral("FldigiAutoColorCodeIdx")})
            platform::UserDefaults::standard().removeObject(key);
    }

    // BlockWithGui keeps the event loop running while it waits. The service answers on this same
    // thread, so a plain Block would stop it from answering and end in the timeout.
    QDBusMessage send(QDBusMessage m) { return client->call(m, QDBus::BlockWithGui, 10000); }
    QDBusMessage call(const QString &method, const QVariantList &args = {}, const QString &path = kMainWindowPath,
                      const QString &iface = kMainWindowInterface)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kServiceName, path, iface, method);
        m.setArguments(args);
        return send(m);
    }
    QDBusMessage properties(const QString &method, const QVariantList &args, const QString &path)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kServiceName, path, QStringLiteral("org.freedesktop.DBus.Properties"), method);
        m.setArguments(args);
        return send(m);
    }
    QDBusMessage get(const QString &name, const QString &path = kMainWindowPath)
    {
        // The path decides the interface, so a contest property has to be asked for with
        // kContestWindowPath.
        const QString iface = path == kMainWindowPath ? kMainWindowInterface : kContestWindowInterface;
        return properties(QStringLiteral("Get"), {iface, name}, path);
    }
    QDBusMessage set(const QString &name, const QVariant &value, const QString &path = kMainWindowPath)
    {
        const QString iface = path == kMainWindowPath ? kMainWindowInterface : kContestWindowInterface;
        // Properties.Set expects a variant as its third argument. The QDBusVariant wrapper sends
        // one; without it the bare string or number would go out with another signature.
        return properties(QStringLiteral("Set"), {iface, name, QVariant::fromValue(QDBusVariant(value))}, path);
    }
    // Unwraps the variant inside the reply of Get. A reply without one gives an invalid QVariant,
    // which reads as 0 or as the empty text.
    static QVariant value(const QDBusMessage &reply) { return reply.arguments().value(0).value<QDBusVariant>().variant(); }
    static bool isOk(const QDBusMessage &r) { return r.type() == QDBusMessage::ReplyMessage; }
    static QString adifFixture()
    {
        QFile f(test::fixturePath(QStringLiteral("app/scripting/fixtures/two_records_upper_markers.adi")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static std::unique_ptr<test::PrivateSessionBus> bus;
    QTemporaryDir dir;
    // Built from dir, so it has to be declared after it.
    QString logPath = dir.path() + QStringLiteral("/script.tavl");
    std::unique_ptr<QDBusConnection> server, client;
    FakeWindow window;
    FakeRadio radio;
    FakeContest contest;
    bool radioOn = false;
    bool contestOpen = false;
    std::unique_ptr<ScriptingService> service;
    QObject observer;
    QList<logbook::QsoClass> fills;
    // 1 is key down and 0 is key up, in the order posted.
    QList<int> ptt;
    QList<double> tunes;
    QStringList newQsos, userNotes;
    int tableReloads = 0;
    // Set inside a hook that can run on several threads, hence atomic.
    std::atomic<bool> logbookOpenedOnTheMainThread{false};
};

std::unique_ptr<test::PrivateSessionBus> ScriptingBus::bus;

TEST_F(ScriptingBus, RegistersTheServiceAndDescribesItself)
{
    EXPECT_TRUE(client->interface()->isServiceRegistered(kServiceName).value());
    const QDBusMessage r = call(QStringLiteral("Introspect"), {}, kMainWindowPath, QStringLiteral("org.freedesktop.DBus.Introspectable"));
    ASSERT_TRUE(isOk(r)) << r.errorMessage().toStdString();
    const QString xml = r.arguments().value(0).toString();
    EXPECT_TRUE(xml.contains(u"<interface name=\"org.tavrikon.Tavrikon.MainWindow\">"));
    EXPECT_TRUE(xml.contains(u"<property name=\"callsign\" type=\"s\" access=\"readwrite\"/>"));
    EXPECT_TRUE(xml.contains(u"<method name=\"saveAdif\">"));
    EXPECT_TRUE(xml.contains(u"org.freedesktop.DBus.Properties"));

    // A second program cannot take the name.
    ScriptingService second(window);
    // The name belongs to the server connection, so asking for it on the client connection must
    // fail.
    EXPECT_FALSE(second.registerOn(*client));
}

TEST_F(ScriptingBus, SettersPostOneFillRecordEach)
{
    struct Case {
        const char *property;
        QVariant value;
        // Each check looks at the field that was set, and some also at one that must stay empty:
        // the form is filled from a record that carries just the change.
        std::function<bool(const logbook::QsoClass &)> check;
    };
    const QList<Case> cases = {
        {"callsign", QStringLiteral("dl1abc"),
         [](const auto &q) { return q.callsign == u"DL1ABC" && q.adif == 230 && q.opIsValid && q.mode.isEmpty(); }},
        {"callsign", QStringLiteral("w1aw/mm"), [](const auto &q) { return q.callsign == u"W1AW/MM" && !q.opIsValid; }},
        {"frequency", 14025.5, [](const auto &q) { return q.qrg == 14025.5 && q.band == u"20m" && q.callsign.isEmpty(); }},
        {"frequency", 14074, [](const auto &q) { return q.qrg == 14074.0; }},
        {"mode", QStringLiteral("ft8"), [](const auto &q) { return q.mode == u"ft8"; }},
        {"rstTX", QStringLiteral("599"), [](const auto &q) { return q.rsttx == u"599"; }},
        {"rstRX", QStringLiteral("579"), [](const auto &q) { return q.rstrx == u"579"; }},
        {"nick", QStringLiteral("Hans"), [](const auto &q) { return q.name == u"Hans"; }},
        {"qth", QStringLiteral("Berlin"), [](const auto &q) { return q.qth == u"Berlin"; }},
        {"note", QStringLiteral("nice, sig"), [](const auto &q) { return q.note == u"nice, sig"; }},
        {"locator", QStringLiteral("jo62qm"), [](const auto &q) { return q.locator == u"JO62QM"; }},
        {"power", QStringLiteral("100"), [](const auto &q) { return q.power == u"100"; }},
        {"paperQSL", QStringLiteral("xR"), [](const auto &q) { return q.qsl == u"xR"; }},
        {"lotwQSL", QStringLiteral("S"), [](const auto &q) { return q.lotwqsl == u"S"; }},
        {"eQSL", QStringLiteral("R"), [](const auto &q) { return q.eqsl == u"R"; }},
        {"state", QStringLiteral("CT"), [](const auto &q) { return q.state == u"CT"; }},
        {"userField_1", QStringLiteral("DL/HE-001"), [](const auto &q) { return q.user_1 == u"DL/HE-001"; }},
        {"userField_4", QStringLiteral("x"), [](const auto &q) { return q.user_4 == u"x"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.property);
        // Emptied per case, so that the count of one below belongs to this setter alone.
        fills.clear();
        const QDBusMessage r = set(QString::fromLatin1(c.property), c.value);
        ASSERT_TRUE(isOk(r)) << r.errorMessage().toStdString();
        ASSERT_EQ(fills.size(), 1);
        EXPECT_TRUE(c.check(fills.constFirst()));
    }
}

TEST_F(ScriptingBus, WrongValuesAnswerAnErrorAndChangeNothing)
{
    struct Case {
        const char *property;
        QVariant value;
        QString error;
    };
    // The value's type counts, not just its text: the string 14025 is refused as a frequency,
    // although the number 14074 is accepted above as an integer.
    const QString invalid = errors::InvalidValue;
    const QList<Case> cases = {
        {"frequency", QStringLiteral("fourteen"), invalid},
        {"frequency", QStringLiteral("14025"), invalid},
        {"frequency", -3.0, invalid},
        {"frequency", 0, invalid},
        {"txFrequency", QStringLiteral("abc"), invalid},
        {"mode", QStringLiteral("WARBLE"), invalid},
        {"mode", 3, invalid},
        {"locator", QStringLiteral("JO62Q"), invalid},
        {"locator", QStringLiteral("JO"), invalid},
        {"locator", QStringLiteral("hello"), invalid},
        {"locator", QStringLiteral("ZZ99ZZ"), invalid},  // fields end at R
        {"paperQSL", QStringLiteral("yes"), invalid},
        {"lotwQSL", QStringLiteral("R"), invalid},
        {"eQSL", QStringLiteral("q"), invalid},
        {"callsign", QStringLiteral("DL1 ABC"), invalid},
        {"callsign", QStringLiteral("DL1ABC;rm"), invalid},
        {"nick", QString(), invalid},
        {"logDateTime", QStringLiteral("2024-13-01 10:00:00"), invalid},
        {"logDateTime", QStringLiteral("yesterday"), invalid},
        {"txFrequency_B", 7040.0, errors::NoRadio},
        {"headingToStation", 10, QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly")},
        {"noSuchField", QStringLiteral("x"), QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty")},
    };
    // The date is noted first because logDateTime goes straight to the window and would not show
    // up in fills. The radio and the posted lists are checked once after the loop, so a single
    // case that slips through is enough to fail.
    const QDateTime before = window.logDate;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.property);
        const QDBusMessage r = set(QString::fromLatin1(c.property), c.value);
        ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(r.errorName(), c.error);
        EXPECT_FALSE(r.errorMessage().isEmpty());
    }
    EXPECT_TRUE(fills.isEmpty());
    EXPECT_TRUE(tunes.isEmpty());
    EXPECT_EQ(window.logDate, before);
    EXPECT_EQ(radio.vfoB, 7030.0);
}

TEST_F(ScriptingBus, GettersReadTheWindow)
{
    window.texts = {{FakeWindow::Field::Callsign, QStringLiteral("DL1ABC")},
                    {FakeWindow::Field::Frequency, QStringLiteral("14,025.0")},
                    {FakeWindow::Field::Mode, QStringLiteral("CW")},
                    {FakeWindow::Field::Name, QStringLiteral("Hans")},
                    {FakeWindow::Field::User3, QStringLiteral("u3")}};
    EXPECT_EQ(value(get(QStringLiteral("callsign"))).toString(), u"DL1ABC");
    // The field holds the text 14,025.0, and the script gets it as a double.
    EXPECT_DOUBLE_EQ(value(get(QStringLiteral("frequency"))).toDouble(), 14025.0);
    EXPECT_EQ(value(get(QStringLiteral("mode"))).toString(), u"CW");
    EXPECT_EQ(value(get(QStringLiteral("nick"))).toString(), u"Hans");
    EXPECT_EQ(value(get(QStringLiteral("userField_3"))).toString(), u"u3");
    EXPECT_EQ(value(get(QStringLiteral("logDateTime"))).toString(), u"2024-03-03 09:05:00");
    EXPECT_EQ(value(get(QStringLiteral("headingToStation"))).toInt(), 48);
    EXPECT_EQ(value(get(QStringLiteral("headingToCountry"))).toInt(), 52);
    // Nothing can be read back here, so Get answers an error, and GetAll further down leaves the
    // property out instead of failing as a whole.
    EXPECT_EQ(get(QStringLiteral("txFrequency")).errorName(), errors::WriteOnly);

    // No radio: the documented stand-in answers.
    EXPECT_EQ(value(get(QStringLiteral("getSplitStatus"))).toInt(), -1);
    EXPECT_DOUBLE_EQ(value(get(QStringLiteral("txFrequency_B"))).toDouble(), 0.0);
    // The same service object now finds a radio through its hook and answers its values instead of
    // -1 and 0.
    radioOn = true;
    radio.split = 1;
    EXPECT_EQ(value(get(QStringLiteral("getSplitStatus"))).toInt(), 1);
    EXPECT_DOUBLE_EQ(value(get(QStringLiteral("txFrequency_B"))).toDouble(), 7030.0);

    const QDBusMessage all = properties(QStringLiteral("GetAll"), {kMainWindowInterface}, kMainWindowPath);
    ASSERT_TRUE(isOk(all));
    // The map arrives still packed as a QDBusArgument; qdbus_cast unpacks it.
    const QVariantMap map = qdbus_cast<QVariantMap>(all.arguments().value(0));
    EXPECT_EQ(map.value(QStringLiteral("callsign")).toString(), u"DL1ABC");
    EXPECT_FALSE(map.contains(QStringLiteral("txFrequency")));

    // An empty frequency field holds no value.
    window.texts[FakeWindow::Field::Frequency] = QString();
    EXPECT_EQ(get(QStringLiteral("frequency")).errorName(), errors::NoValue);
}

// Three setters that do not fill the form: logDateTime goes to the window, txFrequency is posted
// as a SetTrx notification, and txFrequency_B goes to the radio. That is why txFrequency succeeds
// while radioOn is still false and txFrequency_B is set only afterwards.
TEST_F(ScriptingBus, DateTimeAndRadioSetters)
{
    ASSERT_TRUE(isOk(set(QStringLiteral("logDateTime"), QStringLiteral("2024-03-04 18:30:15"))));
    EXPECT_EQ(window.logDate, QDateTime(QDate(2024, 3, 4), QTime(18, 30, 15)));
    EXPECT_TRUE(fills.isEmpty());

    ASSERT_TRUE(isOk(set(QStringLiteral("txFrequency"), 7025.0)));
    EXPECT_EQ(tunes, QList<double>{7025.0});

    radioOn = true;
    ASSERT_TRUE(isOk(set(QStringLiteral("txFrequency_B"), 7040.0)));
    EXPECT_EQ(radio.vfoB, 7040.0);
}

TEST_F(ScriptingBus, CommandsReachTheWindowAndTheRadio)
{
    ASSERT_TRUE(isOk(call(QStringLiteral("clearFields"))));
    ASSERT_TRUE(isOk(call(QStringLiteral("logQSO"))));
    EXPECT_EQ(window.cleared, 1);
    EXPECT_EQ(window.logged, 1);

    EXPECT_EQ(call(QStringLiteral("setSplitOn")).errorName(), errors::NoRadio);
    radioOn = true;
    ASSERT_TRUE(isOk(call(QStringLiteral("setSplitOn"))));
    EXPECT_EQ(radio.split, 1);
    ASSERT_TRUE(isOk(call(QStringLiteral("setSplitOff"))));
    EXPECT_EQ(radio.split, 0);

    // An extra argument is refused before the window is called. The count confirms it at the end:
    // one good logQSO and one failed save make 2.
    EXPECT_EQ(call(QStringLiteral("logQSO"), {1}).errorName(), u"org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(call(QStringLiteral("format")).errorName(), u"org.freedesktop.DBus.Error.UnknownMethod");

    // A save that stored nothing answers the window's reason, as c_logQSO does.
    window.saveFailure = QStringLiteral("Error while saving the QSO: the logbook's folder is read-only.");
    const QDBusMessage notSaved = call(QStringLiteral("logQSO"));
    EXPECT_EQ(notSaved.errorName(), errors::QsoNotSaved);
    EXPECT_EQ(notSaved.errorMessage(), *window.saveFailure);
    EXPECT_EQ(window.logged, 2);
}

TEST_F(ScriptingBus, KeyingWithoutARadioIsRefused)
{
    // Without a radio no keying is posted at all, while txOff posts its 0 even then.
    EXPECT_EQ(call(QStringLiteral("txOn")).errorName(), errors::NoRadio);
    EXPECT_TRUE(ptt.isEmpty());
    EXPECT_FALSE(service->isTransmitting());
    // Unkeying is always safe.
    ASSERT_TRUE(isOk(call(QStringLiteral("txOff"))));
    EXPECT_EQ(ptt, QList<int>{0});
}

TEST_F(ScriptingBus, KeyedTransmitterIsUnkeyedAfterTheTimeLimit)
{
    radioOn = true;
    // With this short limit the service itself posts the 0, as nothing calls txOff in this first
    // part.
    platform::UserDefaults::standard().setDouble(kPttTimeLimitKey, 0.3);
    ASSERT_TRUE(isOk(call(QStringLiteral("txOn"))));
    EXPECT_EQ(ptt, QList<int>{1});
    EXPECT_TRUE(service->isTransmitting());
    EXPECT_TRUE(test::waitUntil([&] { return ptt.size() == 2; }));
    EXPECT_EQ(ptt, (QList<int>{1, 0}));
    EXPECT_FALSE(service->isTransmitting());

    // Unkeyed in time: no second unkey later.
    ptt.clear();
    ASSERT_TRUE(isOk(call(QStringLiteral("txOn"))));
    ASSERT_TRUE(isOk(call(QStringLiteral("txOff"))));
    // The condition is never true, so this only lets events run for 600 ms. A timer left over from
    // the txOn above would fire in that time and add a second 0.
    test::waitUntil([] { return false; }, 600);
    EXPECT_EQ(ptt, (QList<int>{1, 0}));
}

TEST_F(ScriptingBus, AbsurdTimeLimitStillArmsTheWatchdog)
{
    radioOn = true;
    // The value is far beyond what a 32-bit count of milliseconds can hold. Keying must still
    // succeed and last until txOff, not end at once through an overflow.
    platform::UserDefaults::standard().setDouble(kPttTimeLimitKey, 1e12);
    ASSERT_TRUE(isOk(call(QStringLiteral("txOn"))));
    EXPECT_TRUE(service->isTransmitting());
    ASSERT_TRUE(isOk(call(QStringLiteral("txOff"))));
    EXPECT_FALSE(service->isTransmitting());
}

TEST_F(ScriptingBus, DroppingTheServiceUnkeys)
{
    radioOn = true;
    ASSERT_TRUE(isOk(call(QStringLiteral("txOn"))));
    // Destroying the service posts the final 0. The observer is still alive, and TearDown finds an
    // empty pointer later.
    service.reset();
    EXPECT_EQ(ptt, (QList<int>{1, 0}));
}

// A script that keyed the transmitter and leaves the bus (ended, crashed,
// killed) leaves it unkeyed at once; another client coming and going does
// not touch it.
TEST_F(ScriptingBus, AScriptThatKeyedAndLeavesTheBusUnkeys)
{
    radioOn = true;
    // A client of its own: the connection closes with the last handle to it.
    const auto callAs = [&](const QString &name, const QDBusMessage &m) {
        QDBusConnection c = QDBusConnection::connectToBus(bus->address, name);
        // The unique bus name comes back with the reply, because that is how the service knows who
        // keyed; pttKeyer is compared with it.
        return std::make_pair(c.call(m, QDBus::BlockWithGui, 10000), c.baseService());
    };
    const auto [on, keyerName] = callAs(QStringLiteral("scripting-keyer"),
                                        QDBusMessage::createMethodCall(kServiceName, kMainWindowPath,
                                                                       kMainWindowInterface, QStringLiteral("txOn")));
    ASSERT_TRUE(isOk(on));
    ASSERT_EQ(ptt, QList<int>{1});
    EXPECT_EQ(service->pttKeyer(), keyerName);

    const auto [ping, passerName] = callAs(QStringLiteral("scripting-passer-by"),
                                           QDBusMessage::createMethodCall(kServiceName, kMainWindowPath,
                                                                          QStringLiteral("org.freedesktop.DBus.Peer"),
                                                                          QStringLiteral("Ping")));
    ASSERT_TRUE(isOk(ping));
    QDBusConnection::disconnectFromBus(QStringLiteral("scripting-passer-by"));
    // Gives the news of the departed client time to arrive. Were any departure to unkey, the 0
    // would show up here.
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(ptt, QList<int>{1});

    QDBusConnection::disconnectFromBus(QStringLiteral("scripting-keyer"));
    // Ends as soon as the list matches; the 20 seconds are only the upper bound.
    EXPECT_TRUE(test::waitUntil([&] { return ptt == (QList<int>{1, 0}); }, 20000));
    EXPECT_FALSE(service->isTransmitting());
}

TEST_F(ScriptingBus, AdifFromAScriptIsStoredOnceAndReadBack)
{
    const QString text = adifFixture();
    ASSERT_FALSE(text.isEmpty());
    // These two settings supply values for saved records: the QSL text R, and colour code 5 for a
    // record that brings none.
    platform::UserDefaults::standard().setString(QStringLiteral("FldigiAutoQslText"), QStringLiteral("R"));
    platform::UserDefaults::standard().setInteger(QStringLiteral("FldigiAutoColorCodeIdx"), 5);

    QDBusMessage r = call(QStringLiteral("saveAdif"), {text});
    ASSERT_TRUE(isOk(r)) << r.errorMessage().toStdString();
    EXPECT_EQ(r.arguments().value(0).toInt(), 2);
    // Each QSO is announced; the table reloads once and one notification counts them.
    EXPECT_EQ(newQsos, (QStringList{QStringLiteral("DL1ABC"), QStringLiteral("K1XYZ")}));
    EXPECT_EQ(tableReloads, 1);
    EXPECT_EQ(userNotes, QStringList{QStringLiteral("Success|2 new QSOs were logged")});

    // A LogModel of the test's own reads the file, so this checks what was stored and not what the
    // service reported.
    logbook::LogModel log(logPath);
    const logbook::QsoList stored = log.getQSOsFromQueryString(QStringLiteral("select * from logbook order by callsign"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).qsl, u"R");
    EXPECT_EQ(stored.at(0).colorCode, 5);  // the record carried none
    EXPECT_EQ(stored.at(1).colorCode, 3);  // its own

    // The same records again are duplicates: nothing stored, nothing announced.
    newQsos.clear();
    r = call(QStringLiteral("saveAdif"), {text});
    ASSERT_TRUE(isOk(r));
    EXPECT_EQ(r.arguments().value(0).toInt(), 0);
    EXPECT_TRUE(newQsos.isEmpty());

    // One record without any end-of-record marker.
    userNotes.clear();
    r = call(QStringLiteral("saveAdif"),
             {QStringLiteral("<call:5>G4ABC <qso_date:8>20240304 <time_on:4>1200 <band:3>20m <mode:3>SSB")});
    EXPECT_EQ(r.arguments().value(0).toInt(), 1);
    EXPECT_EQ(userNotes, QStringList{QStringLiteral("Success|A new QSO was logged: G4ABC")});

    // Cleared here because the saves above may have set it, and the check below is about the two
    // reads.
    logbookOpenedOnTheMainThread = false;
    // The moment lies between the records: DL1ABC falls before it, while G4ABC of 2024-03-04 12:00
    // falls after.
    r = call(QStringLiteral("readAdif"), {QStringLiteral("2024-03-03 09:07:00")});
    ASSERT_TRUE(isOk(r));
    const QString adif = r.arguments().value(0).toString();
    EXPECT_TRUE(adif.contains(u"<eoh>", Qt::CaseInsensitive));
    EXPECT_FALSE(adif.contains(u"DL1ABC"));
    EXPECT_TRUE(adif.contains(u"K1XYZ"));
    EXPECT_TRUE(adif.contains(u"G4ABC"));

    r = call(QStringLiteral("readAdx"), {QStringLiteral("2024-01-01 00:00:00")});
    ASSERT_TRUE(isOk(r));
    const QString adx = r.arguments().value(0).toString();
    EXPECT_TRUE(adx.contains(u"<ADX"));
    EXPECT_TRUE(adx.contains(u"DL1ABC"));
    // Reading since long ago reads the whole logbook: never on the main thread.
    EXPECT_FALSE(logbookOpenedOnTheMainThread);

    for (const char *method : {"readAdif", "readAdx"}) {
        r = call(QString::fromLatin1(method), {QStringLiteral("2024-13-01 00:00:00")});
        EXPECT_EQ(r.errorName(), errors::InvalidValue) << method;
    }
    // A long argument is not echoed whole.
    r = call(QStringLiteral("readAdif"), {QString(100000, QLatin1Char('9'))});
    EXPECT_EQ(r.errorName(), errors::InvalidValue);
    EXPECT_LT(r.errorMessage().size(), 200);
    // A number where text is expected is a wrong signature, not a wrong value, so the error has
    // another name.
    EXPECT_EQ(call(QStringLiteral("saveAdif"), {42}).errorName(), u"org.freedesktop.DBus.Error.InvalidArgs");
}

// ADIF text of n distinct records, as a digital-mode program sends it.
QString scriptRecords(int n, const char *prefix = "DL")
{
    QString text = QStringLiteral("made by a script <adif_ver:5>3.1.4 <eoh>\n");
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < n; ++i) {
        // The digit and three letters count i like an odometer, so calls stay distinct up to
        // 175760 records for one prefix: 0 gives DL0AAA and 2999 gives DL9NLA.
        const QString call = QString::fromLatin1(prefix) + QString::number(i % 10) + QChar(u'A' + (i / 10) % 26)
                             + QChar(u'A' + (i / 260) % 26) + QChar(u'A' + (i / 6760) % 26);
        // 61 seconds apart, so no two records share a minute either: record 60 is at 01:01:00.
        const QDateTime at = start.addSecs(qint64(i) * 61);
        const QString date = at.toString(QStringLiteral("yyyyMMdd"));
        const QString time = at.toString(QStringLiteral("HHmmss"));
        // Each number in a tag is the length of its value and must match it. The call's length is
        // computed, as a shorter prefix changes it; the others are fixed.
        text += QStringLiteral("<call:%1>%2 <qso_date:8>%3 <time_on:6>%4 <band:3>20m <freq:6>14.074 <mode:3>FT8 "
                               "<rst_sent:3>-10 <rst_rcvd:3>-12 <gridsquare:4>JO62 <eor>\n")
                    .arg(call.size())
                    .arg(call, date, time);
    }
    return text;
}

TEST_F(ScriptingBus, TextsBeyondTheLimitsAreRefusedAndStoreNothing)
{
    const QString comment(40000, u'c');
    // Both texts hold a record that would be complete without the excess, so a refusal has to come
    // from the size and not from a missing field.
    struct Case {
        const char *what;
        QString text;
    } cases[] = {
        {"20 MB of text", QString(20 * 1024 * 1024, u' ') + scriptRecords(1)},
        {"a field longer than an entry field takes",
         QStringLiteral("<call:5>G4ABC <qso_date:8>20240304 <time_on:4>1200 <band:3>20m <mode:3>SSB <comment:%1>%2 <eor>")
             .arg(comment.size())
             .arg(comment)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Carrying 20 MB through the bus takes a while on a busy machine.
        QDBusMessage m = QDBusMessage::createMethodCall(kServiceName, kMainWindowPath, kMainWindowInterface,
                                                        QStringLiteral("saveAdif"));
        m.setArguments({c.text});
        const QDBusMessage r = client->call(m, QDBus::BlockWithGui, 120000);
        EXPECT_EQ(r.errorName(), errors::InvalidValue) << r.errorMessage().toStdString();
    }
    EXPECT_TRUE(newQsos.isEmpty());
    EXPECT_TRUE(userNotes.isEmpty());
    logbook::LogModel log(logPath);
    EXPECT_TRUE(log.getQSOsFromQueryString(QStringLiteral("select * from logbook")).isEmpty());

    // Text properties take what a typed field takes.
    EXPECT_EQ(set(QStringLiteral("note"), comment).errorName(), errors::InvalidValue);
    // The limit itself is allowed, so exactly kMaxScriptFieldChars characters pass.
    EXPECT_TRUE(isOk(set(QStringLiteral("note"), comment.left(kMaxScriptFieldChars))));
    contestOpen = true;
    EXPECT_EQ(set(QStringLiteral("c_numRX"), comment, kContestWindowPath).errorName(), errors::InvalidValue);
}

// One saveAdif call with 3000 records runs while a second client keeps pinging the service; the
// longest wait for a ping tells whether the main thread stayed free.
TEST_F(ScriptingBus, ThousandsOfRecordsLeaveTheMainThreadAnswering)
{
    const QString text = scriptRecords(3000);
    // A second client pings the service from its own thread all along.
    std::atomic<bool> stop{false};
    std::atomic<qint64> slowest{0};
    std::atomic<int> pings{0};
    const QString address = bus->address;
    std::thread pinger([&] {
        QDBusConnection c = QDBusConnection::connectToBus(address, QStringLiteral("scripting-pinger"));
        while (!stop) {
            QElapsedTimer t;
            t.start();
            const QDBusMessage m = QDBusMessage::createMethodCall(kServiceName, kMainWindowPath,
                                                                  QStringLiteral("org.freedesktop.DBus.Peer"),
                                                                  QStringLiteral("Ping"));
            // A plain Block is enough here, because the reply does not depend on this thread's
            // event loop.
            const QDBusMessage r = c.call(m, QDBus::Block, 5000);
            if (r.type() == QDBusMessage::ReplyMessage) {
                // Only this thread writes slowest, so reading it and then storing the maximum
                // loses no update.
                slowest = std::max<qint64>(slowest, t.elapsed());
                ++pings;
            }
            QThread::msleep(10);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("scripting-pinger"));
    });
    QDBusMessage m = QDBusMessage::createMethodCall(kServiceName, kMainWindowPath, kMainWindowInterface,
                                                    QStringLiteral("saveAdif"));
    m.setArguments({text});
    QElapsedTimer importTime;
    importTime.start();
    // Sent without waiting, so that waitUntil below can run the event loop the service depends on.
    QDBusPendingCall pending = client->asyncCall(m, 60000);
    test::waitUntil([&] { return pending.isFinished(); }, 60000);
    // Sets the bound for the slowest ping: an import of 4000 ms allows less than 1000 ms, and for
    // one of 600 ms the floor of 250 ms applies.
    const qint64 importMs = importTime.elapsed();
    // The thread must be joined before the first ASSERT, which returns on failure; destroying a
    // std::thread that is still joinable ends the whole program.
    stop = true;
    pinger.join();

    const QDBusMessage r = pending.reply();
    ASSERT_TRUE(isOk(r)) << r.errorMessage().toStdString();
    EXPECT_EQ(r.arguments().value(0).toInt(), 3000);
    EXPECT_GT(pings.load(), 0);
    // A held main thread leaves one ping waiting about as long as the whole
    // import; a loaded machine only delays single pings a little.
    EXPECT_LT(slowest.load(), std::max<qint64>(250, importMs / 4))
        << "the main thread was held; the import took " << importMs << " ms";
    EXPECT_EQ(newQsos.size(), 3000);
    EXPECT_EQ(tableReloads, 1);
    EXPECT_EQ(userNotes, QStringList{QStringLiteral("Success|3000 new QSOs were logged")});
    logbook::LogModel log(logPath);
    EXPECT_EQ(log.getQSOsFromQueryString(QStringLiteral("select * from logbook")).size(), 3000);

    // Records repeated within one text and those already stored are stored once.
    newQsos.clear();
    // Five records go in: the second G pair repeats the first, and the DL record is the first one
    // of the import above, so two are new.
    const QDBusMessage again = call(QStringLiteral("saveAdif"), {scriptRecords(2, "G") + scriptRecords(2, "G") + scriptRecords(1)});
    ASSERT_TRUE(isOk(again)) << again.errorMessage().toStdString();
    EXPECT_EQ(again.arguments().value(0).toInt(), 2);
    EXPECT_EQ(newQsos.size(), 2);
}

TEST_F(ScriptingBus, ContestWindowProperties)
{
    const QString path = kContestWindowPath;
    // Closed: the stand-in answers, and writes are refused.
    for (const char *p : {"c_callsign", "c_mode", "c_band", "c_rstRX", "c_rstTX", "c_numRX", "c_numTX"})
        EXPECT_EQ(value(get(QString::fromLatin1(p), path)).toString(), u"Error") << p;
    EXPECT_DOUBLE_EQ(value(get(QStringLiteral("c_frequency"), path)).toDouble(), 0.0);
    EXPECT_EQ(value(get(QStringLiteral("c_headingToCountry"), path)).toInt(), -1);
    EXPECT_EQ(set(QStringLiteral("c_callsign"), QStringLiteral("k1abc"), path).errorName(), errors::NoContestWindow);
    EXPECT_EQ(call(QStringLiteral("c_logQSO"), {}, path, kContestWindowInterface).errorName(), errors::NoContestWindow);

    contestOpen = true;
    // The fake stores the call as it gets it, so the capitals read back come from the service.
    ASSERT_TRUE(isOk(set(QStringLiteral("c_callsign"), QStringLiteral("k1abc"), path)));
    EXPECT_EQ(value(get(QStringLiteral("c_callsign"), path)).toString(), u"K1ABC");
    EXPECT_DOUBLE_EQ(value(get(QStringLiteral("c_frequency"), path)).toDouble(), 14025.0);
    ASSERT_TRUE(isOk(set(QStringLiteral("c_band"), QStringLiteral("40m"), path)));
    EXPECT_EQ(contest.band, u"40m");
    // The fake would accept 41m, as notOffered is still empty. The service turns it down before
    // the window is asked.
    EXPECT_EQ(set(QStringLiteral("c_band"), QStringLiteral("41m"), path).errorName(), errors::InvalidValue);
    EXPECT_EQ(set(QStringLiteral("c_mode"), QStringLiteral("WARBLE"), path).errorName(), errors::InvalidValue);
    EXPECT_EQ(set(QStringLiteral("c_frequency"), QStringLiteral("x"), path).errorName(), errors::InvalidValue);
    EXPECT_EQ(contest.band, u"40m");
    ASSERT_TRUE(isOk(set(QStringLiteral("c_numRX"), QStringLiteral("15"), path)));
    ASSERT_TRUE(isOk(call(QStringLiteral("c_clearFields"), {}, path, kContestWindowInterface)));
    ASSERT_TRUE(isOk(call(QStringLiteral("c_logQSO"), {}, path, kContestWindowInterface)));
    // The call and the band are stored elsewhere, so just the number, the clearing and the saving
    // appear, in the order of the calls.
    EXPECT_EQ(contest.commands, (QStringList{QStringLiteral("numRx 15"), QStringLiteral("cleanUp"), QStringLiteral("saveQSO")}));
    EXPECT_EQ(value(get(QStringLiteral("c_headingToCountry"), path)).toInt(), 300);

    // What the window refuses comes back as an error with the window's reason.
    contest.commands.clear();
    for (const char *p : {"c_callsign", "c_rstRX", "c_rstTX", "c_numRX", "c_numTX"}) {
        // 61 characters are one more than the window's limit of 60. The service lets them pass,
        // and the error carries the window's own words.
        const QDBusMessage tooLong = set(QString::fromLatin1(p), QString(61, u'1'), path);
        EXPECT_EQ(tooLong.errorName(), errors::InvalidValue) << p;
        EXPECT_EQ(tooLong.errorMessage(), QStringLiteral("at most 60 characters")) << p;
    }
    EXPECT_TRUE(contest.commands.isEmpty());
    // A known band or mode the window does not offer is not taken, and the
    // script hears why instead of a success.
    contest.notOffered = {QStringLiteral("6m"), QStringLiteral("SSB")};
    for (const auto &[p, v] : {std::pair{"c_band", "6m"}, std::pair{"c_mode", "SSB"}}) {
        const QDBusMessage refused = set(QString::fromLatin1(p), QString::fromLatin1(v), path);
        EXPECT_EQ(refused.errorName(), errors::InvalidValue) << p;
        EXPECT_EQ(refused.errorMessage(), QStringLiteral("not offered: %1").arg(QString::fromLatin1(v))) << p;
    }
    // 40m is still there from the earlier write, and CW is the start value.
    EXPECT_EQ(contest.band, u"40m");
    EXPECT_EQ(contest.mode, u"CW");
    contest.saveRefusal = QStringLiteral("Received number is missing!");
    const QDBusMessage notSaved = call(QStringLiteral("c_logQSO"), {}, path, kContestWindowInterface);
    EXPECT_EQ(notSaved.errorName(), errors::QsoNotSaved);
    EXPECT_EQ(notSaved.errorMessage(), QStringLiteral("Received number is missing!"));
}

// gdbus, the command-line client scripts use, as an outside peer.
TEST_F(ScriptingBus, GdbusClientSeesTheInterfaceAndTheErrors)
{
    const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
    if (gdbus.isEmpty())
        GTEST_SKIP() << "gdbus not installed";
    // Runs gdbus with the given arguments and returns its exit code, or -1 after a crash. Both
    // output streams end up in out, since a check below looks for the error name that a failed
    // call prints.
    const auto run = [&](const QStringList &args, QString *out) {
        QProcess p;
        p.start(gdbus, args);
        // The service answers from this thread's event loop.
        test::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 10000);
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    const QStringList to{QStringLiteral("--address"), bus->address, QStringLiteral("--dest"), kServiceName,
                         QStringLiteral("--object-path"), kMainWindowPath};
    QString out;
    ASSERT_EQ(run(QStringList{QStringLiteral("introspect")} + to, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(u"readwrite s callsign")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"saveAdif(")) << out.toStdString();

    // The new value is written in GVariant text form, where the angle brackets make the variant
    // that Set expects.
    ASSERT_EQ(run(QStringList{QStringLiteral("call")} + to +
                      QStringList{QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                                  kMainWindowInterface, QStringLiteral("callsign"), QStringLiteral("<'dl1abc'>")},
                  &out),
              0)
        << out.toStdString();
    ASSERT_EQ(fills.size(), 1);
    EXPECT_EQ(fills.constFirst().callsign, u"DL1ABC");

    EXPECT_NE(run(QStringList{QStringLiteral("call")} + to +
                      QStringList{QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                                  kMainWindowInterface, QStringLiteral("frequency"), QStringLiteral("<'abc'>")},
                  &out),
              0);
    EXPECT_TRUE(out.contains(errors::InvalidValue)) << out.toStdString();
    // Still the one record from the first call: the refused frequency filled nothing.
    EXPECT_EQ(fills.size(), 1);
}

TEST(ScriptAdifRecords, WhichPartsOfTheTextAreRecords)
{
    struct Case {
        QByteArray text;
        QStringList calls;
    };
    // A record of this call, without its end.
    const auto r = [](const char *call) {
        // The tag says length 4, so the calls given must have four characters.
        return QByteArray("<call:4>") + call + " <qso_date:8>20240304 <time_on:4>1200 <band:3>20m <mode:2>CW ";
    };
    const QList<Case> cases = {
        {"<programid:4>Test <EOH>" + r("DL1A") + "<EOR>" + r("DL2B") + "<eOr>", {"DL1A", "DL2B"}},
        {r("DL1A") + "<eor>" + r("DL2B") + "<eor>" + r("DL3C"), {"DL1A", "DL2B"}},  // text after the last end
        {r("DL1A"), {"DL1A"}},                                                      // no end at all: one record
        {r("DL1A") + "<comment:9>see <eor> <eor>", {"DL1A"}},                       // a marker inside a value
        {"", {}},
    };
    // One reader serves the cases in turn, so what it read for one case must not show up in the
    // next.
    adif::Adif reader{QStringList(), QString()};
    for (const Case &c : cases) {
        const ScriptAdifRead read = readScriptAdif(c.text, reader);
        QStringList calls;
        for (const auto &q : read.qsos)
            calls << q.callsign;
        EXPECT_EQ(calls, c.calls) << c.text.toStdString();
        EXPECT_TRUE(read.refused.isEmpty());
    }
}

// The field cap counts characters, as the qth and logQSO roads do: 11,000
// kanji (33,000 bytes) are read, one character over the cap is refused.
TEST(ScriptAdifRecords, FieldCapCountsCharacters)
{
    adif::Adif reader{QStringList(), QString()};
    const auto withQth = [](const QString &qth) {
        // The tag carries the count of UTF-8 bytes, 33000 for the kanji text, while the limit
        // looks at the 11000 characters decoded from them.
        const QByteArray value = qth.toUtf8();
        return QByteArray("<call:4>DL1A <qso_date:8>20240304 <time_on:4>1200 <band:3>20m <mode:2>CW <qth:")
               + QByteArray::number(value.size()) + ">" + value + " <eor>";
    };
    const QString kanji(11000, QChar(0x65E5));
    ASSERT_EQ(kanji.toUtf8().size(), 33000);
    const ScriptAdifRead read = readScriptAdif(withQth(kanji), reader);
    EXPECT_TRUE(read.refused.isEmpty()) << read.refused.toStdString();
    ASSERT_EQ(read.qsos.size(), 1);
    EXPECT_EQ(read.qsos.first().qth, kanji);
    const ScriptAdifRead over = readScriptAdif(withQth(QString(kMaxScriptFieldChars + 1, QLatin1Char('x'))), reader);
    EXPECT_EQ(over.refused, QStringLiteral("A field holds more than %1 characters").arg(kMaxScriptFieldChars));
}

TEST(ScriptMoment, ParsesOnlyTheFixedForm)
{
    EXPECT_EQ(parseScriptMoment(QStringLiteral("2024-03-03 09:05:00")), QDateTime(QDate(2024, 3, 3), QTime(9, 5)));
    // The month 13, a date without a time, another order of the parts and an empty text all give
    // an invalid QDateTime, which is the sign of failure.
    for (const char *bad : {"2024-13-03 09:05:00", "2024-03-03", "03.03.2024 09:05:00", ""})
        EXPECT_FALSE(parseScriptMoment(QString::fromLatin1(bad)).isValid()) << bad;
}

} // namespace
