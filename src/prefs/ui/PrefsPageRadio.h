#pragma once
// The page of one radio: maker and model, the link and its parameters, the
// CI-V address, PTT, the Commander-compatible server, the transverter offset,
// Bluetooth LE and Icom pairing, FlexRadio discovery, the model's own options
// and, for radio 1, the fldigi link. Every control writes its key at once
// (PrefsRadio); Save restarts what the flags name.
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "prefs/PrefsRadio.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTimer;

namespace tvk::prefs {

class BleScanner;

// The serial ports the port pop-ups offer ("/dev/serial/by-id" names first).
// Scanning the system is slow: the window scans once when it opens and again
// when ports come or go; the pages fill from the last scan.
QStringList serialPortChoices(bool rescan = false);
// A port pop-up: "Not used", then the ports; selects the stored port ("NIL" or
// nothing: "Not used"; a port that is not present: nothing).
void fillSerialPortPopup(QComboBox *pop, const QString &stored);
// A pop-up with its object name and items.
QComboBox *prefsComboBox(QWidget *parent, const QString &name, const QStringList &items);

class PrefsPageRadio : public QWidget {
    Q_OBJECT
public:
    // Makes a text field whose end of editing runs `onEnd` (the window's dispatch).
    using FieldFactory = std::function<QLineEdit *(const QString &name, std::function<QString(const QString &)> onEnd,
                                                   bool secret)>;
    PrefsPageRadio(PrefsWorkingSet &ws, int radio, FieldFactory makeField, QWidget *parent = nullptr);
    ~PrefsPageRadio() override;

    PrefsRadio &settings() { return m_radio; }
    // Radio 1's page tells the keyer page when the model changes.
    std::function<void(const QString &model)> onModelChanged;
    // Both radios' scan buttons are disabled while either scans.
    std::function<void(bool scanning)> onScanning;
    void setScanEnabled(bool on);

    // Save: the chosen Bluetooth device (by its address) into the radio's keys.
    void storeBluetoothDevice();
    void stopBluetoothScan();
    // Ports came or went: every port pop-up is refilled, selections kept.
    void serialPortsChanged();

    // ---- controls (radio 2's page holds the twins)
    QCheckBox *checkTrxUseCat = nullptr;
    QComboBox *popTrxManufacturer = nullptr, *popTrxName = nullptr, *popTrxIcomAddress = nullptr,
              *popTrxInterface = nullptr, *popTrxSerialPort = nullptr, *popTrxBaudRate = nullptr,
              *popTrxPttFldigi = nullptr, *popAuxIC7610RttyRate = nullptr, *popTrxIcomRxBits = nullptr,
              *popTrxIcomTxBits = nullptr, *popTrxIcomRxBuffer = nullptr, *popTrxIcomTxBuffer = nullptr,
              *popTrxFoundBtInterfaces = nullptr;
    QButtonGroup *matrixTrxStopBits = nullptr, *matrixTrxParity = nullptr;
    QMap<QString, QCheckBox *> serialChecks;  // "TrxSerialRTS" … "TrxSerialSetDtr"
    QCheckBox *checkAuxIC7610AutoDiscover = nullptr, *checkTrxCmdrStart = nullptr;
    QLineEdit *textTrxTcpHost = nullptr, *textTrxTcpPort = nullptr, *textTrxCmdrPort = nullptr,
              *textTrxXvtrOffset = nullptr, *textTrxIcomHost = nullptr, *textTrxIcomUserName = nullptr,
              *textTrxIcomPassword = nullptr;
    QLineEdit *textTrxIcomPorts[3] = {};  // control, serial, audio
    QGroupBox *boxSerPortProperties = nullptr, *boxTrxSpecific = nullptr;
    QStackedWidget *stackSerPort = nullptr;
    QWidget *viewSerPortProperties = nullptr, *viewIcomServerProperties = nullptr;
    QPushButton *pushTrxScanBt = nullptr, *pushTrxPairIcom = nullptr;
    QLabel *labelTrxUsedBtInterface = nullptr;
    // fldigi (radio 1)
    QCheckBox *checkUseFldigiForCat = nullptr, *checkFldigiDataToFldigi = nullptr, *checkFldigiUsePtt = nullptr;
    QSlider *sliderFldigiPoll = nullptr;
    QLabel *labelFldigiPollTime = nullptr;
    QComboBox *popFldigiModeFirst = nullptr, *popFldigiAutoQsl = nullptr, *popFldigiAutoColorcode = nullptr;
    QLineEdit *textFldigiHost = nullptr, *textFldigiPort = nullptr;

    // ---- the model's own view, rebuilt at every model choice
    QWidget *auxView = nullptr;
    QMap<QString, QComboBox *> auxPops;  // by radio-1 key
    QMap<QString, QSpinBox *> auxTimers;
    QMap<QString, QLabel *> auxTimerLabels;
    QSlider *sliderFT857Timer = nullptr;
    QCheckBox *checkFT857SwitchToData = nullptr, *checkAuxTciDax = nullptr;
    QPushButton *pushAuxVoiceSet = nullptr, *buttonAuxTciDiscover = nullptr;
    AuxViewChoice auxChoice;

    // ---- handlers the tests call like a click
    void buttonTrxScanBtPushed();
    void buttonTrxPairPushed();
    void buttonAuxTciDiscoverPushed();
    void buttonVoiceAuxSetPushed(int tag);
    // The voice-source sheet while it is open.
    QPointer<QWidget> winVoiceAux;
    QComboBox *popAuxVoiceNormal = nullptr, *popAuxVoiceTx = nullptr;

    void load();

private:
    void buildConnection();
    void buildSerialView();
    void buildIcomServerView();
    void buildBluetooth();
    void buildFldigi();
    void manufacturerChosen(int index);
    void modelChosen();
    void interfaceChosen(int index, bool store);
    void showAuxView();
    void refreshFldigiBoxes();
    void showIcomAddress(bool on);
    void applyUsbDiscoveryState();
    void alert(const PrefsAlert &a, bool critical = true);
    QComboBox *auxPop(const QString &key, const QString &label, const QStringList &items, bool flag = true);
    void auxTimer(const QString &key, const QString &label, int below, int fallback);
    void k3ModeChanged(bool rtty, int index);
    void flexFound(const QHash<QString, QString> &payload);
    void bleDeviceExamined(const QString &name, const QString &address, const QList<quint32> &props);

    PrefsWorkingSet &m_ws;
    PrefsRadio m_radio;
    FieldFactory m_makeField;
    std::unique_ptr<BleScanner> m_scanner;
    QTimer *m_scanTimer = nullptr;
    QWidget *m_auxHost = nullptr;
    QLabel *m_icomAddressLabel = nullptr;
    bool m_loading = false;
};

} // namespace tvk::prefs
