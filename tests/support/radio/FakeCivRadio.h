#pragma once
// An Icom CI-V radio: its own address, VFO A and B, mode with filter and
// data mode, split, PTT, keyer speed and memories; answers reads, takes
// settings with FB (NG answers FA), sends transceive reports when its dial
// turns, and can echo every frame it hears as a shared CI-V bus does.
// The full-control profiles add what the IC-9700, IC-705, IC-7300 and
// IC-7610 answer: menu items (1A 05), levels and switches, main and sub
// receivers, satellite mode, RIT/XIT, GPS position blocks and scope settings.
#include "support/radio/FakeRadio.h"

#include <QMap>
#include <QSet>
#include <QTimer>

#include <array>
#include <functional>

namespace tvk::test {

class FakeCivRadio : public FakeRadio {
    Q_OBJECT
public:
    explicit FakeCivRadio(quint8 address = 0x94, FakeRadioOptions options = {}, QObject *parent = nullptr);

    quint8 address = 0x94;
    bool echo = false;        // a shared bus hears its own frames
    bool transceive = false;  // switched on by the program (1A 05 …) or here
    bool fourByteFrequency = false;  // IC-735
    bool answers = true;

    double freqA = 14074.0, freqB = 14074.0;  // kHz
    quint8 mode = 0x01, filter = 1, dataMode = 0;
    bool split = false, ptt = false;
    int keyerLevel = 128;
    std::array<QByteArray, 9> memories;
    QList<QByteArray> cwSent;
    QList<int> voicePlayed;

    enum class Full { None, IC9700, IC705, IC7300, IC7610 };
    // Switches to a full-control model: its address, transceive and echo
    // items, and the menu items it starts with.
    void useFullControlProfile(Full model);
    Full full = Full::None;
    int transceiveItem = 0;  // 0: any 1A 05 write switches transceive on
    int echoItem = 0;        // the USB echo setting; writing 00 to it ends the echo
    QMap<int, QByteArray> menuItems;   // 1A 05 item → value bytes
    QMap<int, int> levels;             // 14 xx, 0..255
    QMap<int, int> switches;           // 16 xx
    QMap<int, int> meters;             // 15 xx, 0..255
    bool subSelected = false, satellite = false, dualWatch = false;
    // IC-7610 main and sub receiver: filter width index (1A 03) and inner,
    // outer twin PBT; the sub on a narrow filter with its PBT moved.
    std::array<int, 2> filterWidth{28, 9};
    std::array<std::array<int, 2>, 2> receiverPbt{{{128, 128}, {150, 128}}};
    bool ritOn = false, xitOn = false;
    int ritHz = 0;
    int gpsStatus = 0;
    QByteArray gpsBlock;  // 20 bytes, answered to 23 00 (and its first 15 to 23 02)
    bool scopeOn = false;  // 27 10: the radio's scope switched on (at the radio or by 27 10 01)
    int scopeMode = 0;
    int scopeEdgePair = 1;
    int scopeShown = 0;  // 27 12: the scope the radio shows (IC-7610: 0 main, 1 sub)
    // The waveform output (27 11): while the program has it on, sweeps of a
    // synthetic spectrum with moving carriers leave at this rate (0: none),
    // 475 points, or 689 per receiver (main and sub) on the IC-7610.
    bool scopeOutput = false;
    int sweepsPerSecond = 0;
    bool scopeFixedEdges = false;
    double scopeHalfSpanKhz = 25.0;
    int scopeSpanCommands = 0;  // 27 15 frames heard
    quint64 sweepsSent = 0;
    void setSweepRate(int perSecond);
    // One sweep of one receiver as a header and its data frames.
    QList<QByteArray> sweepFrames(int scope, quint64 tick) const;
    double txFreq = 0.0;  // 1C 03
    // What the radio keeps per channel, register and edge, by the bytes that
    // name them (1A 00: band and channel on the IC-9700, else channel; 1A 01:
    // band and register; 1A 07: channel; 27 1E: range and edge). A read of
    // something never written answers FF (a blank channel).
    QMap<QByteArray, QByteArray> memoryStore, bandStackStore, satMemoryStore, edgeStore;

    // Operator actions.
    void turnDial(double kHz) override;
    void keyUp(bool on) override;
    // A frame from another station on the bus.
    void injectFrame(const QByteArray &frameWithPreamble);
    // D-STAR: the settings of 1F by sub-command (written bytes kept verbatim,
    // read back as they are), the report kinds switched on (20 ss 00 01), the
    // position the program sent (23 02 data), and a report (20 …) or reply
    // (1F …) sent as the radio sends it, whether or not it was asked for.
    QMap<int, QByteArray> dvSettings;
    QSet<int> dvReportsOn;
    QByteArray ownPosition;
    void injectDstar(const QByteArray &body);

    static QByteArray bcd(double kHz, int bytes);
    static double fromBcd(const QByteArray &bytes);
    QString stateJson() const override;

    // Faults for the transfer runs: writes to these keys (the bytes that name
    // the channel, register or edge) are answered FA and not kept; the next
    // `dropAnswers` answers are lost; while `duplicateAnswers` each answer
    // goes out twice; the next `truncateAnswers` answers lose the back half
    // of their data (the FD stays).
    QList<QByteArray> refusedKeys;
    int dropAnswers = 0;
    int dropWriteAnswers = 0;  // the next writes are kept, their FB lost
    bool duplicateAnswers = false;
    int truncateAnswers = 0;
    // Every answer frame as it goes out, also with no link served.
    std::function<void(const QByteArray &)> answerTap;
    // Bytes from the program handed over in-process (no link).
    void takeBytes(const QByteArray &bytes) { onBytes(bytes); }

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    void handleFrame(const QByteArray &f);
    bool handleFullControl(quint8 c, const QByteArray &rest);
    void storeOrAnswer(quint8 c, QMap<QByteArray, QByteArray> &store, int keyLength, const QByteArray &rest);
    QByteArray levelBcd(int value) const;
    void answer(const QByteArray &body);
    void ok() { answer(QByteArray(1, char(0xFB))); }
    void ng() { answer(QByteArray(1, char(0xFA))); }
    QByteArray m_pending;
    QTimer *m_sweepTimer = nullptr;
};

} // namespace tvk::test
