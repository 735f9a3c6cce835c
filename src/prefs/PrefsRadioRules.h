#pragma once
// The fixed lists and rules of the radio and keyer pages: manufacturers and
// models of both radios, the default CI-V address per Icom model, which
// auxiliary view a model gets and how its pop-ups are titled, the voice-keyer
// source lists, the keyer summary, the microHAM radio-type file and the checks
// of what comes from outside (discovered radios, Bluetooth names).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvk::prefs {

// "Elecraft", "Icom", "Kenwood", "Yaesu", "Ten-Tec", "Others".
const QStringList &trxManufacturers();
// The models of manufacturer `index` for radio 1 or 2 (radio 2 has a shorter Elecraft list).
QStringList trxNames(int radio, int manufacturerIndex);
QStringList trxNames(int radio, const QString &manufacturer);
// The default CI-V address of an Icom model; nullopt for a model not in the Icom list.
std::optional<int> icomDefaultAddress(const QString &model);

// The key of radio 2 is the radio-1 key followed by "_2".
QString radioKey(const QString &key, int radio);

// Pop-up items.
QStringList icomAddressItems();   // "Default", separator (empty), "02" .. "DF"
QStringList icomRxBufferItems();  // "Off", "50 ms" .. "1000 ms"
QStringList icomTxBufferItems();  // "50 ms" .. "1000 ms"
QStringList trxInterfaceItems();  // indexes 0..6
QStringList trxPttItems();        // indexes 0..4
QStringList baudRateItems();
inline constexpr int kInterfaceIcomServer = 5;
inline constexpr int kInterfaceBluetooth = 3;
inline constexpr int kInterfaceIcomBluetooth = 6;

// The port pop-ups' order: stable "/dev/serial/by-id/…" names first, then the rest, each sorted.
QStringList orderedPortNames(const QStringList &ports);

// Models whose USB serial ports the controller finds by itself.
bool hasUsbDiscovery(const QString &model);

// The auxiliary views; the same view serves every model of its groups.
enum class AuxView { None, K3, FT950, FT847, FT857, FskAndData, IC7610, FskPskAndData, Basic, Orion, TS990, KiwiSdr, Tci,
                     General };
struct AuxViewChoice {
    AuxView view = AuxView::None;
    int group = 20;              // 1..20, the first group that holds the model
    QStringList rttyTitles;      // re-titled first items of the RTTY pop-up (empty: as laid out)
    QStringList pskTitles;       // the same for the PSK pop-up
    QStringList dataTitles;      // the FT-847 view's data pop-up
    bool pskExtraItem = false;   // "FTdx10": a third PSK item "PSK"
    bool voiceKeyer = false;     // the voice-keyer row of the FSK-and-data view
    bool flex = false;           // TCI view as the FlexRadio one (discover button, DAX box)
};
AuxViewChoice auxViewFor(const QString &model, const QString &manufacturer);

// The two voice-source lists of a model, each led by "No switching" so that
// index k sends source k - 1; empty for a model without a selectable source.
struct VoiceSourceLists {
    QStringList normal, keying;
};
VoiceSourceLists voiceSourceLists(const QString &model);

// The CW page's summary of what radio 1's model can key.
QString cwInfoText(const QString &model);

// The microHAM radio types: "HEX=…=Title" lines. Lines without "=", or with a
// type byte that is not a hexadecimal number 0..255, are skipped.
struct MkIITrxType {
    QString title;
    int byte = 0;
};
QList<MkIITrxType> parseMkIITrcvrLines(const QByteArray &text);

// Text that arrived from outside, shown as a name: control characters out, at most 64 characters.
QString cutDeviceName(const QString &name);
// A discovered radio's address must be IPv4 or IPv6 and its port 1..65535.
bool usableDiscoveredRadio(const QHash<QString, QString> &announcement);

// A port text: 1..65535 (empty allowed when `emptyAllowed`); the reason when refused.
QString radioPortRejection(const QString &text, bool emptyAllowed = true);
// The Icom server ports show 50001..50003 when the stored number is below 1024.
int icomServerPortShown(qint64 stored, int which);  // which: 0 control, 1 serial, 2 audio

// The Bluetooth LE serial services a scan looks for (Nordic UART, FFE0).
const QStringList &bleSerialServiceUuids();

} // namespace tvk::prefs
