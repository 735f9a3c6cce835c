#pragma once
// What differs between the four full-control models, as data: timing, the
// frames that start and end a connection, how the selected VFO is read and
// set, and the settings items the engine uses.
#include <QByteArray>
#include <QList>
#include <QString>

namespace tvk::rig::icom {

enum class IcomModel { IC9700, IC705, IC7300, IC7610 };

struct IcomStartFrame {
    enum Way { Tail, Head, Direct };
    QByteArray body;
    Way way = Tail;
};

struct IcomProfile {
    IcomModel model;
    QString name;            // "IC-9700"
    QString showWindowNote;  // "ShowWinIC9700"
    quint8 factoryAddress;
    int sendTickMs;           // the drain
    int pollMs;               // poll cycle on wired links
    bool fastMeterOnNetwork;  // 0.1 s meter reads on the Icom network link
    QList<IcomStartFrame> startFrames;  // made by initTrx, in order
    int drainDelayMs;        // the drain waits this long after initTrx
    QByteArray echoItem;     // 1A 05 item of the USB echo setting, switched off at start
    QByteArray transceiveItem;  // 1A 05 item of CI-V transceive
    bool restoreTransceive;  // put transceive back at the end as it was found
    QByteArray modulationItem;      // 1A 05 item of the modulation input (two BCD bytes)
    bool selectedVfoBy25;   // 25 00 / 26 00 instead of 03 / 04 / 06
    bool pttAtHead;         // PTT frames go to the head of the queue
    bool onePostPerChunk;   // notifications once per received chunk, last values
    bool skipPollWhenLoaded;  // whole cycles skipped while more than 10 frames wait
    QString referenceKey;   // per-band scope reference store ("…_%1")
};

const IcomProfile &profileFor(IcomModel model);
// "IC-9700" → the model; false for any other name.
bool modelForName(const QString &name, IcomModel *model);

// Band index of the scope's fixed edges for a frequency (kHz): IC-9700 1..3,
// IC-705 1..17, IC-7300 1..13, IC-7610 1..12; 0 outside every range. A
// frequency on a shared bound belongs to the lower range.
int scopeEdgeBand(IcomModel model, double kHz);
// The menu items (1A 05) of the fixed edges of a band: pairs 1 to 3 (three
// items) and pair 4; empty for band 0 or a model that reads them elsewhere.
QList<int> scopeEdgeItems(IcomModel model, int band);

} // namespace tvk::rig::icom
