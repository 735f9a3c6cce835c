// WSJT-X, JTDX and JS8Call themselves as peers (Debian packages wsjtx, jtdx,
// js8call). Each runs on an X display of its own, in a throw-away home
// whose configuration points its UDP server at the listener's port; with no rig
// configured the programs start on their default dial without any dialog that
// waits. Skipped when the program or Xvfb is not installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>

#include "ListenerTestSupport.h"
#include "NetworkTestSupport.h"
#include "network/NetClock.h"
#include "network/NetStationClass.h"
#include "support/ProcessStart.h"
#include "support/TestSupport.h"
#include "network/NetStationTable.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::waitUntil;

namespace {

struct RealPeer {
    const char *program;
    const char *name;            // test name
    const char *rigName;         // --rig-name, or nullptr
    const char *configFile;      // below $XDG_CONFIG_HOME
    const char *key;             // the id it checks in with
    const char *configTemplate;  // %1: the listener's port
    double dialKHz;              // its default dial with no rig
    const char *mode;
    bool checksOut;              // sends a check-out when it quits
};

// The rig name keeps each run's shared memory, lock file and configuration
// apart from any other copy running on the machine. JS8Call is started without
// one: it is the usual set-up, and its own TMPDIR keeps it apart.
const RealPeer kRealPeers[] = {
    {"wsjtx", "wsjtx", "tvktest", "WSJT-X - tvktest.ini", "WSJT-X - tvktest",
     "[Configuration]\nUDPServer=127.0.0.1\nUDPServerPort=%1\nAcceptUDPRequests=true\n",
     14074.0, "FT8", true},
    {"jtdx", "jtdx", "tvktest", "JTDX - tvktest.ini", "JTDX - tvktest",
     "[Configuration]\nUDPServer=127.0.0.1\nUDPServerPort=%1\nAcceptUDPRequests=true\n", 14074.0, "FT8", true},
    {"js8call", "js8call", nullptr, "JS8Call.ini", "JS8Call",
     "[Configuration]\nUDPEnabled=true\nUDPServer=127.0.0.1\nUDPServerPort=%1\nAcceptUDPRequests=true\n", 14078.0,
     "JS8", false},
};

// Asks every top-level window of a process to close, as a window manager's
// close button would (WM_DELETE_WINDOW), so the program quits its own way and
// says goodbye. libxcb is loaded at run time: it is there wherever Qt's xcb
// plugin is, and the test needs no X development headers.
class XWindowCloser {
public:
    XWindowCloser() : m_lib(dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_lib)
            return;
        bool ok = true;
        auto sym = [&](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(m_lib, name));
            ok = ok && fn;
        };
        sym(connect, "xcb_connect");
        sym(hasError, "xcb_connection_has_error");
        sym(disconnect, "xcb_disconnect");
        sym(getSetup, "xcb_get_setup");
        sym(rootsIterator, "xcb_setup_roots_iterator");
        sym(internAtom, "xcb_intern_atom");
        sym(internAtomReply, "xcb_intern_atom_reply");
        sym(queryTree, "xcb_query_tree");
        sym(queryTreeReply, "xcb_query_tree_reply");
        sym(treeChildren, "xcb_query_tree_children");
        sym(treeChildrenLength, "xcb_query_tree_children_length");
        sym(getProperty, "xcb_get_property");
        sym(getPropertyReply, "xcb_get_property_reply");
        sym(propertyValue, "xcb_get_property_value");
        sym(propertyValueLength, "xcb_get_property_value_length");
        sym(sendEvent, "xcb_send_event");
        sym(flush, "xcb_flush");
        if (!ok) {
            dlclose(m_lib);
            m_lib = nullptr;
        }
    }
    ~XWindowCloser()
    {
        if (m_lib)
            dlclose(m_lib);
    }
    bool available() const { return m_lib != nullptr; }

    // Returns how many windows were asked.
    int closeWindowsOf(qint64 pid, const QByteArray &display, const QByteArray &xauthority) const
    {
        return forWindowsOf(pid, display, xauthority, [&](void *c, uint32_t window, uint32_t protocols, uint32_t deleteWindow) {
            ClientMessage e{};
            e.responseType = 33;  // ClientMessage
            e.format = 32;
            e.window = window;
            e.type = protocols;
            e.data[0] = deleteWindow;
            sendEvent(c, 0, window, 0, reinterpret_cast<const char *>(&e));
        });
    }

    // The titles of the process's top-level windows: a dialog the program
    // waits on shows here.
    QStringList windowTitlesOf(qint64 pid, const QByteArray &display, const QByteArray &xauthority) const
    {
        QStringList titles;
        forWindowsOf(pid, display, xauthority, [&](void *c, uint32_t window, uint32_t, uint32_t) {
            void *prop = getPropertyReply(c, getProperty(c, 0, window, 39 /* WM_NAME */, 0 /* any type */, 0, 256),
                                          nullptr);
            if (prop)
                titles << QString::fromLocal8Bit(static_cast<const char *>(propertyValue(prop)),
                                                 propertyValueLength(prop));
            free(prop);
        });
        return titles;
    }

private:
    template<typename Fn>
    int forWindowsOf(qint64 pid, const QByteArray &display, const QByteArray &xauthority, Fn &&fn) const
    {
        if (!m_lib)
            return 0;
        // xcb_connect reads the cookie file from the environment only.
        const QByteArray savedAuth = qgetenv("XAUTHORITY");
        const bool hadAuth = qEnvironmentVariableIsSet("XAUTHORITY");
        if (xauthority.isEmpty() || xauthority == "-")
            qunsetenv("XAUTHORITY");
        else
            qputenv("XAUTHORITY", xauthority);
        void *c = connect(display.constData(), nullptr);
        if (hadAuth)
            qputenv("XAUTHORITY", savedAuth);
        else
            qunsetenv("XAUTHORITY");
        if (!c)
            return 0;
        int asked = 0;
        if (!hasError(c)) {
            const uint32_t root = *static_cast<const uint32_t *>(rootsIterator(getSetup(c)).data);
            const uint32_t pidAtom = atom(c, "_NET_WM_PID");
            const uint32_t protocols = atom(c, "WM_PROTOCOLS");
            const uint32_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
            if (void *tree = queryTreeReply(c, queryTree(c, root), nullptr)) {
                const uint32_t *windows = treeChildren(tree);
                for (int i = 0, n = treeChildrenLength(tree); i < n; ++i) {
                    void *prop = getPropertyReply(c, getProperty(c, 0, windows[i], pidAtom, 6 /* CARDINAL */, 0, 1),
                                                  nullptr);
                    uint32_t owner = 0;
                    if (prop && propertyValueLength(prop) == 4)
                        std::memcpy(&owner, propertyValue(prop), 4);
                    free(prop);
                    if (owner == 0 || qint64(owner) != pid)
                        continue;
                    fn(c, windows[i], protocols, deleteWindow);
                    ++asked;
                }
                free(tree);
            }
            flush(c);
        }
        disconnect(c);
        return asked;
    }

    struct Cookie {
        unsigned int sequence;
    };
    struct ScreenIterator {
        void *data;
        int rem;
        int index;
    };
    struct AtomReply {
        uint8_t responseType, pad0;
        uint16_t sequence;
        uint32_t length, atom;
    };
    struct ClientMessage {
        uint8_t responseType, format;
        uint16_t sequence;
        uint32_t window, type;
        uint32_t data[5];
    };
    static_assert(sizeof(ClientMessage) == 32);

    uint32_t atom(void *c, const char *name) const
    {
        auto *r = static_cast<AtomReply *>(internAtomReply(c, internAtom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
        const uint32_t a = r ? r->atom : 0;
        free(r);
        return a;
    }

    void *m_lib;
    void *(*connect)(const char *, int *) = nullptr;
    int (*hasError)(void *) = nullptr;
    void (*disconnect)(void *) = nullptr;
    const void *(*getSetup)(void *) = nullptr;
    ScreenIterator (*rootsIterator)(const void *) = nullptr;
    Cookie (*internAtom)(void *, uint8_t, uint16_t, const char *) = nullptr;
    void *(*internAtomReply)(void *, Cookie, void **) = nullptr;
    Cookie (*queryTree)(void *, uint32_t) = nullptr;
    void *(*queryTreeReply)(void *, Cookie, void **) = nullptr;
    uint32_t *(*treeChildren)(const void *) = nullptr;
    int (*treeChildrenLength)(const void *) = nullptr;
    Cookie (*getProperty)(void *, uint8_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
    void *(*getPropertyReply)(void *, Cookie, void **) = nullptr;
    void *(*propertyValue)(const void *) = nullptr;
    int (*propertyValueLength)(const void *) = nullptr;
    Cookie (*sendEvent)(void *, uint8_t, uint32_t, uint32_t, const char *) = nullptr;
    int (*flush)(void *) = nullptr;
};

// The display's script, Xvfb, the program and its decoder run in a session of their own;
// whatever happens in the test, the guard ends the program by its pid and then
// the whole group, so nothing is left running.
class PeerProcessGuard {
public:
    explicit PeerProcessGuard(QProcess &xvfbRun) : m_run(xvfbRun) {}
    ~PeerProcessGuard() { stop(); }
    PeerProcessGuard(const PeerProcessGuard &) = delete;
    PeerProcessGuard &operator=(const PeerProcessGuard &) = delete;

    // processId() reads 0 once the script has ended; Xvfb or the decoder may
    // still be shutting down then.
    void setGroup(qint64 group)
    {
        m_group = group;
        m_groupStart = tvk::test::processStart(group);
    }
    void setProgramPid(qint64 pid)
    {
        m_programPid = pid;
        m_programStart = tvk::test::processStart(pid);
    }

    void stop()
    {
        const qint64 group = m_group;
        // Once: a second stop (the destructor's) would signal a number long given up.
        m_group = 0;
        // Not a child: signalled only while its number is still its own.
        if (tvk::test::sameProcess(m_programPid, m_programStart))
            ::kill(pid_t(m_programPid), SIGTERM);
        if (group > 0 && ourGroup(group)) {
            ::kill(-pid_t(group), SIGTERM);  // Xvfb removes its lock file on TERM
            m_run.waitForFinished(5000);
            QElapsedTimer t;
            t.start();
            while (ourGroup(group) && ::kill(-pid_t(group), 0) == 0 && t.elapsed() < 5000)
                QThread::msleep(100);
            if (ourGroup(group))
                ::kill(-pid_t(group), SIGKILL);
        }
        if (m_run.state() != QProcess::NotRunning) {
            m_run.kill();
            m_run.waitForFinished(5000);
        }
        m_programPid = 0;
        tvk::test::removeSharedMemoryLeftIn(m_run.processEnvironment().value(QStringLiteral("TMPDIR")));
    }

private:
    // The group's number stays taken while any of its processes lives; once
    // they are all gone another program may lead a group of that number,
    // and that leader is not ours.
    bool ourGroup(qint64 group) const
    {
        const qint64 leader = tvk::test::processStart(group);
        return leader == 0 || leader == m_groupStart;
    }

    QProcess &m_run;
    qint64 m_group = 0;
    qint64 m_groupStart = 0;
    qint64 m_programPid = 0;
    qint64 m_programStart = 0;
};

std::shared_ptr<NetStationClass> stationWithKey(const NetStationTable &table, const QString &key)
{
    for (const auto &s : table.stations())
        if (s->dbName == key)
            return s;
    return {};
}

class RealPeersTest : public ::testing::TestWithParam<RealPeer> {};

TEST_P(RealPeersTest, ChecksInReportsItsDialAndChecksOut)
{
    const RealPeer peer = GetParam();
    const QString exe = QStandardPaths::findExecutable(QLatin1String(peer.program));
    if (exe.isEmpty())
        GTEST_SKIP() << "skipped: " << peer.program << " is not installed";
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "skipped: Xvfb is not installed";
    const XWindowCloser closer;
    if (peer.checksOut && !closer.available())
        GTEST_SKIP() << "skipped: libxcb is not available to close the program's window";

    platform::UserDefaults::standard().registerShippedDefaults();
    test::ScopedSettings settings;
    settings.set("NetworkListenAddress", "127.0.0.1");
    settings.set("UdpWjstPort", test::freeUdpPort());
    settings.set("UdbWsjtFillDx", true);
    ManualNetClock clock;
    NetStationTable table(&clock);
    UdpListener::Hooks hooks;
    hooks.networkWindow = [&](bool) { return &table; };
    UdpListener listener(hooks, &clock);
    ASSERT_TRUE(waitUntil([&] { return listener.boundPort(UdpListener::Socket::Wsjt) != 0; }));

    // A fresh home, display and program for each start.
    struct Run {
        QTemporaryDir home;
        QProcess process;
        PeerProcessGuard guard{process};
        QStringList display;
        qint64 programPid = 0;
    };
    const auto start = [&](Run &r) {
        ASSERT_TRUE(r.home.isValid());
        const QDir dir(r.home.path());
        for (const char *sub : {".config", ".local/share", "tmp", "runtime"})
            ASSERT_TRUE(dir.mkpath(QLatin1String(sub)));
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile config(dir.filePath(QStringLiteral(".config/") + QLatin1String(peer.configFile)));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(
            QString::fromLatin1(peer.configTemplate).arg(listener.boundPort(UdpListener::Socket::Wsjt)).toUtf8());
        config.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), r.home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));  // shared memory keys, lock files
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the programs draw on their Xvfb display

        // The shell line tells which display was chosen, its cookie file ("-":
        // none) and the program's pid (exec keeps the shell's).
        const QString displayFile = dir.filePath(QStringLiteral("display"));
        QStringList args{test::sourceDir() + QStringLiteral("/tests/support/xvfb.sh"), QStringLiteral("-s"),
                         QStringLiteral("1280x1024x24"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("printf '%s\\n%s\\n%s\\n' \"$DISPLAY\" \"${XAUTHORITY:--}\" \"$$\" > \"$0\"; exec \"$@\""),
                         displayFile, exe};
        if (peer.rigName)
            args << QStringLiteral("--rig-name") << QLatin1String(peer.rigName);

        r.process.setProcessEnvironment(env);
        r.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        r.process.setStandardOutputFile(QProcess::nullDevice());
        r.process.setChildProcessModifier([] { ::setsid(); });
        r.process.start(QStringLiteral("bash"), args);
        ASSERT_TRUE(r.process.waitForStarted(10000));
        r.guard.setGroup(r.process.processId());

        ASSERT_TRUE(waitUntil([&] {
            QFile f(displayFile);
            if (f.open(QIODevice::ReadOnly))
                r.display = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            return r.display.size() == 3 || r.process.state() == QProcess::NotRunning;
        }, test::kPeerDeadlineMs));
        ASSERT_EQ(r.display.size(), 3) << "the display ended before starting " << peer.program;
        r.programPid = r.display.at(2).toLongLong();
        r.guard.setProgramPid(r.programPid);
    };
    // What the program was doing when it did not check in.
    const auto describe = [&](const Run &r) {
        QString state = QStringLiteral("gone");
        QFile status(QStringLiteral("/proc/%1/status").arg(r.programPid));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("State:"))
                    state = QString::fromLatin1(line.mid(6).trimmed());
        QFile wchan(QStringLiteral("/proc/%1/wchan").arg(r.programPid));
        if (wchan.open(QIODevice::ReadOnly))
            state += QStringLiteral(", waiting in ") + QString::fromLatin1(wchan.readAll());
        const QStringList titles =
            closer.windowTitlesOf(r.programPid, r.display.at(0).toLocal8Bit(), r.display.at(1).toLocal8Bit());
        return QStringLiteral("%1 (%2); windows: %3")
            .arg(QLatin1String(peer.program), state, titles.isEmpty() ? QStringLiteral("none") : titles.join(QStringLiteral(" | ")))
            .toStdString();
    };

    // They check in within seconds when idle and repeat the heartbeat every
    // 15 s. A start that is still silent after a minute and a half is
    // described and made once more: the second start must check in.
    const QString key = QLatin1String(peer.key);
    auto run = std::make_unique<Run>();
    start(*run);
    if (HasFatalFailure())
        return;
    if (!waitUntil([&] { return stationWithKey(table, key) != nullptr; }, 90'000)) {
        std::cerr << "not checked in after 90 s, starting again: " << describe(*run) << std::endl;
        run->guard.stop();
        run = std::make_unique<Run>();
        start(*run);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitUntil([&] { return stationWithKey(table, key) != nullptr; }, test::kPeerDeadlineMs))
            << peer.program << " did not check in: " << describe(*run);
    }
    const QStringList &display = run->display;
    const qint64 programPid = run->programPid;
    QProcess &process = run->process;
    EXPECT_TRUE(table.logText().contains(QStringLiteral("checked in")));

    // WSJT-X and JTDX report their dial in the Status; JS8Call answers our
    // "RIG.GET_FREQ" that follows each of its check-ins. While starting they
    // pass through other dials (JTDX 14.076 MHz, JS8Call 145 MHz) before
    // settling on their default.
    waitUntil([&] { return stationWithKey(table, key)->qrg == peer.dialKHz; }, test::kPeerDeadlineMs);
    const auto station = stationWithKey(table, key);
    EXPECT_DOUBLE_EQ(station->qrg, peer.dialKHz);
    EXPECT_EQ(station->mode, QLatin1String(peer.mode));

    if (peer.checksOut) {
        const auto closeAll = [&] {
            return closer.closeWindowsOf(programPid, display.at(0).toLocal8Bit(), display.at(1).toLocal8Bit());
        };
        ASSERT_GT(closeAll(), 0);
        // A loaded machine may still be mapping a window of the program (or
        // the program still ignoring the close) when the first ask comes:
        // the windows are asked again every few seconds until it checks out.
        QElapsedTimer sinceAsked;
        sinceAsked.start();
        EXPECT_TRUE(waitUntil([&] {
            if (table.logText().contains(QStringLiteral("checked out")))
                return true;
            if (sinceAsked.elapsed() > 5000) {
                closeAll();
                sinceAsked.restart();
            }
            return false;
        }, test::kPeerDeadlineMs))
            << peer.program << " did not check out when its window closed";
        EXPECT_TRUE(process.waitForFinished(test::kPeerDeadlineMs)) << peer.program << " did not quit";
    }
    run->guard.stop();
    EXPECT_TRUE(waitUntil([&] { return ::kill(pid_t(programPid), 0) != 0; }, test::kPeerDeadlineMs))
        << peer.program << " is still running";
}

INSTANTIATE_TEST_SUITE_P(Programs, RealPeersTest, ::testing::ValuesIn(kRealPeers),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
