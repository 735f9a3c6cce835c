/*
 * Keeps up to four panadapter windows per radio and feeds them from one shared stream client.
 * open() makes the client and the window, then stores the window's feed in a routing table.
 * newPanadapterPacket() looks up that feed for each packet, and the table's mutex guards it
 * between route() and this lookup. Closing takes the feed out first and releases the window after
 * a delay. The free functions at the end find the radio's object through forRadio() and work on
 * it.
 */
#include "rig/scope/ui/K4PanadapterWindows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include "platform/UserDefaults.h"
#include "rig/core/RigServices.h"

namespace tvk::rig::scope::ui {

namespace {

struct StreamInfo {
    const char *title, *frameName;
};
// Indexed by stream number minus one. The second string is the settings key under which the window
// geometry is saved and restored, so changing it loses stored positions.
const StreamInfo kStreams[4] = {{"Panadapter VFO A", "Win_K4_PA_A"},
                                {"Panadapter VFO B", "Win_K4_PA_B"},
                                {"Mini Panadapter VFO A", "Win_K4_PA_Y"},
                                {"Mini Panadapter VFO B", "Win_K4_PA_Z"}};

// Callers count streams from 1, the arrays from 0: stream 3 gives index 2, while 0 or 5 gives -1,
// which callers must test before indexing.
int indexOf(int stream) { return stream >= 1 && stream <= 4 ? stream - 1 : -1; }

} // namespace

K4PanadapterWindows::K4PanadapterWindows(int trxNumber, QObject *parent) : QObject(parent), m_trx(trxNumber) {}

K4PanadapterWindows::~K4PanadapterWindows()
{
    // Detached first so that the client no longer calls into an object that is being taken apart.
    if (m_client)
        m_client->setDelegate(nullptr);
    // Taken down with the application object, widgets can no longer be
    // deleted; the process is ending then.
    const bool appStands = QCoreApplication::instance() != nullptr;
    for (int i = 0; i < 4; ++i) {
        route(i, nullptr);
        if (appStands)
            delete m_windows[size_t(i)].data();
    }
}

// Made on first use; any number other than 2 means radio 1. The QPointer turns null once the
// object is deleted, so a later call makes a new one.
K4PanadapterWindows &K4PanadapterWindows::forRadio(int trxNumber)
{
    static QPointer<K4PanadapterWindows> radios[2];
    QPointer<K4PanadapterWindows> &r = radios[trxNumber == 2 ? 1 : 0];
    if (!r) {
        r = new K4PanadapterWindows(trxNumber == 2 ? 2 : 1, QCoreApplication::instance());
        // Windows and the stream's thread go while the application still stands.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, r.data(),
                         [w = r.data()] { delete w; });
    }
    return *r;
}

// Texts bring their own leading space and newline because the time is put directly in front, as in
// "12:30:05 [Local] ...". Without an installed hook the message is dropped.
void K4PanadapterWindows::postStatus(const QString &text) const
{
    if (rigServices().postStatusMessage)
        rigServices().postStatusMessage(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")) + text);
}

// On unusable settings m_client stays null, so the next open() reads them and tries again. Radio 2
// uses the keys ending in "_2". A CAT port of 5000 makes the stream port 5001.
void K4PanadapterWindows::initK4_Panadapter()
{
    const QString suffix = m_trx == 2 ? QStringLiteral("_2") : QString();
    auto &d = platform::UserDefaults::standard();
    const QString host = d.stringForKey(QStringLiteral("TrxTcpHost") + suffix).trimmed();
    const qint64 port = d.integerForKey(QStringLiteral("TrxTcpPort") + suffix);
    // The stream is on the CAT port + 1, so the CAT port must leave room for it.
    if (host.isEmpty() || !k4CatPortIsUsable(port)) {
        postStatus(QStringLiteral(" [Local] Can't connect to K4 panadapter stream\n"));
        return;
    }
    m_client = std::make_unique<K4_Panadapter>();
    m_client->setDelegate(this);
    m_host = host;
    m_port = port + 1;
}

void K4PanadapterWindows::route(int index, const std::shared_ptr<K4PanadapterFeed> &feed)
{
    const std::lock_guard<std::mutex> g(m_routeLock);
    m_routed[size_t(index)] = feed;
}

void K4PanadapterWindows::open(int stream)
{
    const int i = indexOf(stream);
    if (i < 0)
        return;
    // Taken before the client is made, as it later decides between connecting and only updating
    // the flags. The window opens even if no client could be made.
    const bool connectNow = !m_client;
    if (connectNow)
        initK4_Panadapter();
    if (WinK4_Panadapter *w = m_windows[size_t(i)]) {
        if (connectNow && m_client) {
            m_client->setEnable(i, true);
            m_client->connectToHost(m_host, m_port);
        }
        w->show();
        w->raise();
        w->activateWindow();
        return;
    }
    auto *w = new WinK4_Panadapter;
    const bool mini = i >= 2;
    w->setIsMiniPan(mini);
    // Only the large panadapters, streams 1 and 2, get the owner as delegate;
    // setK4PanadapterOwner() follows the same split.
    if (!mini)
        w->setDelegate(m_owner);
    w->setWindowTitle(QString::fromLatin1(kStreams[i].title));
    const QByteArray frame =
        platform::UserDefaults::standard().dataForKey(QString::fromLatin1(kStreams[i].frameName));
    if (!frame.isEmpty())
        w->restoreGeometry(frame);
    if (mini)
        w->setCenterMode(true);
    connect(w, &WinK4_Panadapter::closing, this, &K4PanadapterWindows::winPaClosed);
    w->show();
    w->raise();
    w->initWin();
    m_windows[size_t(i)] = w;
    // Packets reach the window only from here on, after initWin() has run.
    route(i, w->feed());
    if (m_client) {
        m_client->setEnable(i, true);
        // A new connection sends the flags itself once it stands.
        if (connectNow)
            m_client->connectToHost(m_host, m_port);
        else
            m_client->enableStreams();
    }
}

void K4PanadapterWindows::close(int stream)
{
    const int i = indexOf(stream);
    if (i < 0 || !m_windows[size_t(i)])
        return;
    // Routing stops at once, but the window keeps its slot until it really closes, so isOpen()
    // stays true during the delay.
    route(i, nullptr);
    if (m_client) {
        m_client->setEnable(i, false);
        m_client->enableStreams();
    }
    QPointer<WinK4_Panadapter> w = m_windows[size_t(i)];
    QTimer::singleShot(kReleaseDelayMs, this, [w] {
        if (w)
            w->close();
    });
}

bool K4PanadapterWindows::isOpen(int stream) const
{
    const int i = indexOf(stream);
    return i >= 0 && m_windows[size_t(i)];
}

WinK4_Panadapter *K4PanadapterWindows::window(int stream) const
{
    const int i = indexOf(stream);
    return i >= 0 ? m_windows[size_t(i)].data() : nullptr;
}

// Runs on the window's closing signal. The slot is cleared at once, so open() can make a new
// window while the old one waits for its deletion; the QPointer covers the old one vanishing
// earlier.
void K4PanadapterWindows::winPaClosed(WinK4_Panadapter *w)
{
    for (int i = 0; i < 4; ++i) {
        if (m_windows[size_t(i)] != w)
            continue;
        // Its packets are dropped from now on; the stream itself stays as it is.
        route(i, nullptr);
        platform::UserDefaults::standard().setData(QString::fromLatin1(kStreams[i].frameName), w->saveGeometry());
        m_windows[size_t(i)] = nullptr;
        QPointer<WinK4_Panadapter> gone = w;
        QTimer::singleShot(kReleaseDelayMs, this, [this, gone, stream = i + 1] {
            if (gone) {
                gone->deInit();
                gone->deleteLater();
            }
            emit windowGone(stream);
        });
    }
}

// The delegate is removed before deInit() so that the teardown is not reported here. Resetting the
// client makes the next open() read the settings and connect afresh.
void K4PanadapterWindows::shutdown()
{
    for (int i = 0; i < 4; ++i) {
        route(i, nullptr);
        if (WinK4_Panadapter *w = m_windows[size_t(i)])
            w->close();
    }
    if (m_client) {
        m_client->setDelegate(nullptr);
        m_client->deInit();
        m_client.reset();
    }
}

void K4PanadapterWindows::newPanadapterPacket(const std::shared_ptr<K4_PA_Packet> &packet)
{
    const int i = K4_Panadapter::streamIndex(packet->streamID);
    if (i < 0)
        return;
    // The lock covers just the copy of the pointer. The copy keeps the feed alive during delivery
    // even if route() clears the slot meanwhile, and route() need not wait for the feed's work.
    std::shared_ptr<K4PanadapterFeed> feed;
    {
        const std::lock_guard<std::mutex> g(m_routeLock);
        feed = m_routed[size_t(i)];
    }
    if (feed)
        feed->newPaPacket(packet);
}

void K4PanadapterWindows::k4PaStreamIsConnected()
{
    postStatus(QStringLiteral(" [Local] Connected to K4 panadapter stream\n"));
}

void K4PanadapterWindows::k4PaStreamIsDisconnected(const QString &error)
{
    if (error.isEmpty())
        postStatus(QStringLiteral(" [Local] Disconnected from K4 panadapter stream\n"));
    else
        postStatus(QStringLiteral(" [Local] Failed K4 panadapter stream: %1\n").arg(error));
}

void openK4Panadapter(int stream, int trxNumber) { K4PanadapterWindows::forRadio(trxNumber).open(stream); }

void toggleK4Panadapter(int stream, int trxNumber)
{
    K4PanadapterWindows &r = K4PanadapterWindows::forRadio(trxNumber);
    if (r.isOpen(stream))
        r.close(stream);
    else
        r.open(stream);
}

bool isK4PanadapterOpen(int stream, int trxNumber) { return K4PanadapterWindows::forRadio(trxNumber).isOpen(stream); }

void setK4PanadapterOwner(int trxNumber, WinK4_Panadapter_Delegate *owner)
{
    K4PanadapterWindows &r = K4PanadapterWindows::forRadio(trxNumber);
    r.setOwner(owner);
    // open() hands over the owner only when it makes a window, so those already open are updated
    // here.
    for (int s : {1, 2})
        if (WinK4_Panadapter *w = r.window(s))
            w->setDelegate(owner);
}

QList<WinK4_Panadapter *> k4LargePanadapters(int trxNumber)
{
    QList<WinK4_Panadapter *> out;
    K4PanadapterWindows &r = K4PanadapterWindows::forRadio(trxNumber);
    for (int s : {1, 2})
        if (WinK4_Panadapter *w = r.window(s))
            out.append(w);
    return out;
}

void shutdownK4Panadapters(int trxNumber) { K4PanadapterWindows::forRadio(trxNumber).shutdown(); }

} // namespace tvk::rig::scope::ui
