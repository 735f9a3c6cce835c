#pragma once
// What a Commander-compatible server asks of the radio driver behind it.
// Every radio driver, the flrig client and the full-control windows answer
// it; the optional operations are used only where cmdrOffers() says so.
#include <QString>

namespace tvk::network {

enum class CmdrOptional { GetFrequencyB, SetModeB, SetSplitOn, SetSplitOff };

class CommanderDelegate {
public:
    virtual ~CommanderDelegate() = default;
    virtual void cmdrSetMode(const QString &mode) = 0;
    virtual void cmdrSetFrequencyA(double kHz) = 0;
    virtual void cmdrSetFrequencyB(double kHz) = 0;
    // False when a keying was refused: the radio cannot be reached now.
    virtual bool cmdrSwitchPtt(bool on) = 0;
    virtual QString cmdrGetMode() = 0;
    virtual double cmdrGetFrequencyA() = 0;
    virtual int cmdrTrxNumber() = 0;

    virtual bool cmdrOffers(CmdrOptional op) const { return false; }
    virtual double cmdrGetFrequencyB() { return 0.0; }
    virtual void cmdrSetModeB(const QString &mode) {}
    virtual void cmdrSetSplitOn() {}
    virtual void cmdrSetSplitOff() {}
    // What the radio reports: 1 on, 0 off, -1 not known (the server then
    // answers from what its clients asked for).
    virtual int cmdrSplitState() { return -1; }
    virtual int cmdrPttState() { return -1; }
};

} // namespace tvk::network
