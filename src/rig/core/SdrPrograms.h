#pragma once
// Drivers for receiver programs: SdrDx (NUL-terminated text over TCP, every
// NUL-terminated message split at "|") and KiwiSdr (opens the web receiver's
// page in the browser, tuned to the spot; "http://" is put in front of a
// host without a scheme).
#include <QUrl>

#include "rig/core/CatDriver.h"

namespace tvk::rig {

class SdrDx : public CatDriver {
    Q_OBJECT
public:
    SdrDx(int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~SdrDx() override;
    void loadPrefs() override;
    void setTrx(const common::OneDxSpotClass &spot) override;
    void initTrx() override;
    void deinitTrx() override;
    void newDataFromTrx(const QByteArray &bytes) override;
    void switchPtt(bool) override {}
    void playCwMemory(int) override {}
    void askForAllCwMemories() override {}
    void writeCwText(const QString &, int) override {}
    void setCwSpeed(int) override {}
    void setSplitOn() override {}
    void setSplitOff() override {}
    bool hasCwInterface() override { return false; }
    int readSplitStatus() override { return -1; }
    QString cmdrGetMode() override { return m_fldigiMode; }
    double cmdrGetFrequencyA() override { return m_frequencyA; }
    void cmdrSetFrequencyB(double) override {}
    void setVFOA(double kHz) override;
    void setMode(const QString &mode, double kHz) override;

private:
    void sendText(const QString &text);
    void analyseInfo(const QString &piece);
    static constexpr int kMaxPending = 4096;
    QByteArray m_dataFromTrx;
    QString m_useForDataMode = QStringLiteral("RTTY");
    int m_rttyMode = 0, m_pskMode = 0;
    double m_frequencyA = 0.0;
    DelayedCalls m_delayed;
};

class KiwiSdr : public CatDriver {
    Q_OBJECT
public:
    using CatDriver::CatDriver;
    void setTrx(const common::OneDxSpotClass &spot) override;
    // The receiver page for a spot, or an empty URL when a setting is missing.
    QUrl pageFor(const common::OneDxSpotClass &spot) const;
    void initTrx() override {}
    void deinitTrx() override {}
    void newDataFromTrx(const QByteArray &) override {}
    void switchPtt(bool) override {}
    void playCwMemory(int) override {}
    void askForAllCwMemories() override {}
    void writeCwText(const QString &, int) override {}
    void setCwSpeed(int) override {}
    void setSplitOn() override {}
    void setSplitOff() override {}
    bool hasCwInterface() override { return false; }
    int readSplitStatus() override { return -1; }
    QString cmdrGetMode() override { return QStringLiteral("CW"); }
    double cmdrGetFrequencyA() override { return 0.0; }
    bool cmdrSwitchPtt(bool) override { return false; }
    void cmdrSetFrequencyB(double) override {}
    void cmdrSetMode(const QString &) override {}
    void setVFOA(double) override {}
    void setMode(const QString &, double) override {}
};

} // namespace tvk::rig
