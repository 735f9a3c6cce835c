#pragma once
// What every driver class shares: its radio number and settings keys (radio
// 2 reads each key with "_2"), the notifications it posts, the requests it
// observes, the Commander-compatible server, and the bytes it hands to its
// controller. A driver lives on the main thread; its timers come from the
// scheduler it was made with and end with it.
#include <QObject>
#include <QString>

#include <memory>

#include "common/OneDxSpotClass.h"
#include "rig/core/CatCommands.h"
#include "rig/core/Scheduler.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::rig {

class CommanderServerLink;

class CatDriver : public QObject, public TrxDriver {
    Q_OBJECT
public:
    CatDriver(int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~CatDriver() override;

    // The initialiser: stores the number, loads the settings, observes.
    virtual void initAsNumber(int number);
    // The model settings of this radio.
    virtual void loadPrefs() {}
    virtual void loadCwPrefs() {}
    virtual void cancelCW() {}
    virtual void switchForVoiceKeyer(int value) {}
    // A tuning request; called only while this radio is active.
    virtual void setTrx(const common::OneDxSpotClass &spot) {}

    // CommanderDelegate, the parts every driver answers alike.
    bool cmdrSwitchPtt(bool on) override;
    void cmdrSetSplitOn() override { setSplitOn(); }
    void cmdrSetSplitOff() override { setSplitOff(); }
    int cmdrTrxNumber() override { return m_trxNumber; }
    void cmdrSetMode(const QString &mode) override { setMode(mode, 0.0); }
    void cmdrSetFrequencyA(double kHz) override { setVFOA(kHz); }
    void cmdrSetFrequencyB(double kHz) override { setVfoB(kHz); }

    virtual void setVFOA(double kHz) = 0;
    virtual void setMode(const QString &mode, double kHz) = 0;

    // Settings key of this radio.
    QString key(const QString &base) const;
    static QString keyFor(const QString &base, int number);

protected:
    platform::UserDefaults &prefs() const;
    // The Commander-server settings and a model group's mode choices: how
    // "RTTY" and "PSK" are set, and what "Data" means ("PSK" when the data
    // key is not 0, else "RTTY").
    struct ModePrefs {
        int rtty = 0, psk = 0;
        QString dataMode;
    };
    ModePrefs loadModePrefs(const QString &rttyKey, const QString &pskKey, const QString &dataKey);
    Scheduler &scheduler() const { return *m_scheduler; }
    std::unique_ptr<RigTimer> makeTimer(std::function<void()> onTimeout);

    // Hands bytes to the controller's link.
    void sendToTrx(const QByteArray &bytes);
    // Kilohertz to add to what the radio reports (transverter on), else 0.
    double xvtrOffset() const;

    void postFrequency(double kHz);     // adds the offset; radio 1 also "DK_OP_QRG"
    void postRawFrequency(double kHz);  // as the radio reports it, nothing else
    void postMode(const QString &logbookMode);
    void postFldigiMode(const QString &name);  // only when it changed
    void postSplit(double value);
    void postVfoB(double kHz);  // radio 1 only
    void postRadio1(const QString &name, double kHz);  // "DK_*" display items

    void startCmdrServer();
    void stopCmdrServer();
    // Pushes to the Commander-compatible server's clients, when it runs.
    void cmdrPostRxQrg(double kHz);
    void cmdrPostTxQrg(double kHz);

    Scheduler *m_scheduler;
    QString m_fldigiMode;
    bool m_useCmdr = false;
    quint16 m_cmdrPort = 0;

private:
    void observe();
    bool m_observing = false;
    std::unique_ptr<CommanderServerLink> m_cmdrServer;
};

} // namespace tvk::rig
