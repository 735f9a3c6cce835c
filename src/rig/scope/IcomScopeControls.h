#pragma once
// The sending half of an Icom scope: the scope controls as CI-V frames,
// queued through the engine's send queue, and the wheel's tuning steps.
#include <QByteArray>
#include <QString>

#include <optional>

#include "rig/core/TuningWheel.h"
#include "rig/scope/IcomScopeWaveform.h"

namespace tvk::rig {
class IcomSendQueue;
}

namespace tvk::rig::scope {

struct ScopeColorBytes {
    double r = 0, g = 0, b = 0;  // 0 … 1
};

class IcomScopeControls {
public:
    IcomScopeControls(ScopeRadio radio, IcomSendQueue &queue) : m_radio(radio), m_queue(queue) {}

    // Bodies (command first); the queue gets them framed.
    static QByteArray edgeBody(int scope, int tag);
    static QByteArray spanBody(int scope, int tag);
    QByteArray gridBody(double sliderValue) const;
    static QByteArray referenceBody(int scope, double sliderValue);
    static QByteArray scrollBody(int scope, int storedMode, bool ticked);
    static QByteArray speedBody(int scope, int tag);
    // The radio's own scope display and its dual scope, toggled from what it reported.
    static QByteArray scopeDisplayBody(bool isOn);
    static QByteArray dualScopeBody(bool isOn);
    static QByteArray scopeModeBody(int scope, int mode);
    // Where the dynamic shift tunes before it goes back: the centre of
    // [start, end] a fifth of `width` lower (tag 2) or higher; nothing
    // unless the scope is in centre mode with scroll (2).
    static std::optional<double> dynamicShiftTarget(int scopeMode, double start, double end, double width, int tag);
    // Current, line and peak-hold colour, in that order.
    QByteArray colorBody(int which, const ScopeColorBytes &c) const;
    QByteArray askColorBody(int which) const;
    quint8 colorItem(int which) const;

    void edge(int scope, int tag) { send(edgeBody(scope, tag)); }
    void span(int scope, int tag) { send(spanBody(scope, tag)); }
    void grid(double sliderValue) { send(gridBody(sliderValue)); }
    void reference(int scope, double sliderValue);
    void scroll(int scope, int storedMode, bool ticked);
    void speed(int scope, int tag) { send(speedBody(scope, tag)); }
    void scopeDisplay(bool isOn) { send(scopeDisplayBody(isOn)); }
    void dualScope(bool isOn) { send(dualScopeBody(isOn)); }
    void scopeMode(int scope, int mode) { send(scopeModeBody(scope, mode)); }
    void sendColors(const ScopeColorBytes &current, const ScopeColorBytes &line, const ScopeColorBytes &peak);
    void askColors();
    void switchScopeOn() { send(QByteArray("\x27\x11\x01", 3)); }
    void switchScopeOff() { sendNow(QByteArray("\x27\x11\x00", 3)); }

    QByteArray framed(const QByteArray &body) const;

private:
    void send(const QByteArray &body);
    void sendNow(const QByteArray &body);
    ScopeRadio m_radio;
    IcomSendQueue &m_queue;
};

// The full-control windows' passband texts. IC-9700 and IC-7300: the real
// width rounded, in Hz up to 999 and in kHz with one decimal above. IC-7610:
// always whole Hz (truncated), and the shift with the CW pitch taken out.
QString passbandWidthText(ScopeRadio radio, double realWidthKhz);
QString passbandShiftText(double shiftKhz, double filterWidthKhz, double realWidthKhz, const QString &mode);

// Wheel and knob tuning (shared with the radio engine).
using rig::wheelTarget;

} // namespace tvk::rig::scope
