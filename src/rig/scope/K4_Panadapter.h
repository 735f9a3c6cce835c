#pragma once
// The K4's panadapter stream: a TCP connection of its own beside the CAT
// link (the CAT port plus one). The radio sends fixed 4162-byte frames of
// 2048 bins; the program switches the four streams "A", "B", "Y" and "Z" on
// and off with two-character commands. The client cuts the bytes into
// frames on a thread of its own and hands each decoded packet to its
// delegate there; it draws nothing and knows no window.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace tvk::rig::scope {

// One decoded frame. Consumers may change the bins in place.
struct K4_PA_Packet {
    static constexpr int kBins = 2048;
    std::array<double, kBins> dataBins{};
    quint8 sequenceNumber = 0;
    QString streamID;  // "A", "B", "Y", "Z"; empty when the id byte is not a character
    double sampleRate = 0;       // kHz
    double centerFrequency = 0;  // kHz, the frequency of bin 1024
    double autoReference = 0;    // dB
};

// Packets come from a small pool: a frame costs no allocation once the pool
// is warm. A packet goes back when its last holder lets go, from any thread.
class K4PacketPool : public std::enable_shared_from_this<K4PacketPool> {
public:
    static std::shared_ptr<K4PacketPool> make(int keep = 8);
    std::shared_ptr<K4_PA_Packet> acquire();
    int idle() const;

private:
    explicit K4PacketPool(int keep) : m_keep(keep) {}
    void giveBack(K4_PA_Packet *p);
    const int m_keep;
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<K4_PA_Packet>> m_free;
};

// The byte-stream side: append what arrived, get every complete frame.
class K4FrameParser {
public:
    static constexpr int kFrameSize = 4162;
    static constexpr int kBinsOffset = 64;
    static constexpr char kPreamble[4] = {char(0xFF), char(0xFE), char(0x01), char(0x00)};

    explicit K4FrameParser(std::shared_ptr<K4PacketPool> pool = K4PacketPool::make());
    // Appends and delivers each complete frame in order; `deliver` returns
    // before the next frame is decoded.
    void append(const char *data, qsizetype size,
                const std::function<void(std::shared_ptr<K4_PA_Packet>)> &deliver);
    void clear() { m_buffer.clear(); }
    qsizetype buffered() const { return m_buffer.size(); }

    // One frame (kFrameSize bytes from the preamble) into a packet.
    static void decode(const char *frame, K4_PA_Packet &out);
    // An ASCII number field: leading blanks skipped, read up to the first
    // character that cannot continue it; nothing readable gives 0.
    static double asciiField(const char *p, int length);

private:
    std::shared_ptr<K4PacketPool> m_pool;
    QByteArray m_buffer;
};

class K4_PanadapterDelegate {
public:
    virtual ~K4_PanadapterDelegate() = default;
    // On the client's thread, once per frame, in stream order.
    virtual void newPanadapterPacket(const std::shared_ptr<K4_PA_Packet> &packet) = 0;
    // On the main thread.
    virtual void k4PaStreamIsConnected() = 0;
    // On the main thread; an empty text for an orderly close.
    virtual void k4PaStreamIsDisconnected(const QString &error) = 0;
};

// A port the stream may use: the CAT port must leave room for port + 1.
bool k4CatPortIsUsable(qint64 catPort);

class K4_Panadapter : public QObject {
    Q_OBJECT
public:
    explicit K4_Panadapter(QObject *parent = nullptr);
    ~K4_Panadapter() override;

    // The delegate must outlive the client, or be cleared first.
    void setDelegate(K4_PanadapterDelegate *d) { m_delegate.store(d); }
    // Connects to `port` itself (the owner passes the CAT port + 1). A host or
    // port that cannot be used is reported at once, on the calling thread.
    void connectToHost(const QString &host, qint64 port);
    void enableStreams();
    // 0..3 for "A", "B", "Y", "Z"; -1 otherwise.
    static int streamIndex(const QString &id);
    // The wanted state of one stream (0..3); sent by the next enableStreams.
    void setEnable(int stream, bool on);
    void deInit();

    // The four commands as `enableStreams` writes them.
    QList<QByteArray> streamCommands() const;

private:
    class Link;
    void reportConnected();
    void reportDisconnected(const QString &error);

    std::atomic<K4_PanadapterDelegate *> m_delegate{nullptr};
    std::array<std::atomic<bool>, 4> m_enable{};
    QThread *m_thread;
    Link *m_link;
};

} // namespace tvk::rig::scope
