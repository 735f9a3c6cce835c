#pragma once
// One radio's settings as the radio page edits them: each handler writes its
// key at once and marks the radio (or its model data, or the fldigi link) as
// changed, so that Save restarts what reads it. Radio 2 uses the same
// handlers with the "_2" keys and flags; the fldigi link belongs to radio 1.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "prefs/PrefsRadioRules.h"
#include "prefs/PrefsWorkingSet.h"

namespace tvk::prefs {

// A device a Bluetooth LE scan accepted: its shown name and its address.
struct BleFoundDevice {
    QString name;
    QString address;
};

class PrefsRadio {
public:
    PrefsRadio(PrefsWorkingSet &ws, int radio);

    int radio() const { return m_radio; }
    QString key(const QString &radio1Key) const { return radioKey(radio1Key, m_radio); }
    PrefsFlag trxFlag() const;
    PrefsFlag auxFlag() const;

    // What the page shows; read from the settings by load().
    QString manufacturer, model;  // empty: nothing chosen
    int icomAddressIndex = 0;
    bool useCat = false, useFldigiForCat = false, sendTrxDataToFldigi = false;
    bool autoDiscover = false;
    void load();

    // ---- connection
    void setUseCat(bool on);
    // A new manufacturer: no model is chosen until the operator picks one,
    // and "TrxName" is cleared so Save starts no radio of another maker.
    void manufacturerChanged(const QString &title);
    void modelChanged(const QString &title);
    void icomAddressChanged(int index);
    void interfaceChanged(int index);
    void serialPortChanged(int index, const QString &title);
    // Any other control of the connection: its value under its key, radio changed.
    void setTrxValue(const QString &radio1Key, const QVariant &value);
    // USB discovery and its RTTY port are read when the link starts: both restart the radio.
    void autoDiscoverChanged(bool on);
    void rttyBaudChanged(int index);
    void pttMethodChanged(int index);
    // Buffer pop-ups by tag (1, 2 radio 1; 3, 4 radio 2); false when the index is not listed.
    bool icomBufferChanged(int tag, int index);
    bool icomBitsChanged(bool transmit, int index);

    // Text fields; each answers the reason when the text is refused.
    QString endEditTcpHost(const QString &text);
    QString endEditTcpPort(const QString &text);
    QString endEditCmdrPort(const QString &text);
    QString endEditXvtrOffset(const QString &text);
    QString endEditIcomHost(const QString &text);
    QString endEditIcomUserName(const QString &text);
    QString endEditIcomPort(int which, const QString &text);  // 0 control, 1 serial, 2 audio
    std::optional<PrefsAlert> setIcomPassword(const QString &secret);
    QString icomPassword();
    static const QStringList &icomPortKeys();

    // ---- fldigi link (radio 1)
    void setUseFldigiForCat(bool on);
    void setSendTrxDataToFldigi(bool on);
    void setFldigiValue(const QString &key, const QVariant &value);  // fldigi changed
    QString endEditFldigiHost(const QString &text);
    QString endEditFldigiPort(const QString &text);

    // ---- model data
    void setAuxValue(const QString &radio1Key, const QVariant &value, bool restartDrivers = true);

    // ---- discovery and Bluetooth
    // A discovered FlexRadio: false (nothing written) when its address or port is not usable.
    bool takeDiscoveredRadio(const QHash<QString, QString> &announcement);
    void bluetoothScanStarted();
    // Save: the chosen found device by its address (the item's data), not by its shown name.
    void storeBluetoothDevice(const QString &name, const QString &address);
    // The Icom pairing answer: name and address of the paired radio (no restart).
    void icomPaired(const QString &name, const QString &address);
    // The device keys of this radio's Bluetooth LE adapter.
    QString btNameKey() const;
    QString btAddressKey() const;

private:
    void write(const QString &radio1Key, const QVariant &value);
    void storeIcomAddress();

    PrefsWorkingSet &m_ws;
    int m_radio;
};

// Whether a Bluetooth LE device is listed: it needs a name and a characteristic
// that can be written with response (notify-only or write-without-response do not count).
bool acceptBleDevice(const QString &name, const QList<quint32> &characteristicProperties);

} // namespace tvk::prefs
