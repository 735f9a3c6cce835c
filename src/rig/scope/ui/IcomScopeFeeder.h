#pragma once
// Ties a full-control window's engine to its scope window(s): waveform
// frames become sweeps, headers spans; the engine's reports become markers
// and passbands; clicks, drags and the wheel tune the radio.
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "rig/core/IcomSendQueue.h"
#include "rig/icom/ui/IcomScopeHost.h"
#include "rig/scope/IcomScopeControls.h"
#include "rig/scope/IcomScopeWaveform.h"
#include "rig/scope/ui/WinIC9700_Scope_Controller.h"

namespace tvk::rig::icom {
class IcomEngine;
struct IcomRadioState;
}

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace tvk::rig::scope::ui {

class IcomScopeFeeder : public icom::ui::IcomScopeHost, public IC9k7ScopeDelegate {
public:
    IcomScopeFeeder(icom::ui::IcomFullControllerWindow &window, ScopeRadio radio);
    ~IcomScopeFeeder() override;

    // IcomScopeHost.
    void newScopeData(const QByteArray &packet) override;
    void open(int receiver) override;
    int receivers() const override { return m_radio == ScopeRadio::IC7610 ? 2 : 1; }
    void addControls(QGridLayout *grid, int row) override;
    void storeOpenWindows() override;
    WinIC9700_Scope_Controller *window(int receiver) const { return m_windows[size_t(receiver & 1)]; }

    // IC9k7ScopeDelegate.
    void frequencySet(double kHz, bool isForMain) override;
    void frequencySet_B(double kHz, bool isForMain) override;
    void sendScopeCurrentColorToTrx(const QColor &current, const QColor &line, const QColor &maxHold) override;
    void askTrxForScopeColors() override { m_controls.askColors(); }
    void newSpanRequestedFromScope(double, double, bool) override {}
    void mainScrolledUpDn(float delta) override { scroll(delta, true); }
    void subScrolledUpDn(float delta) override { scroll(delta, false); }
    void scopePreferencesMayHaveChanged() override { loadAutoRef(); }

    IcomScopeControls &controls() { return m_controls; }
    // The passband of the engine's filter and twin PBT (kHz): width, shift.
    static std::pair<double, double> passband(double widthKhz, int inner, int outer, bool am);

private:
    // The engine's send queue while the engine lives (the window outlives it
    // by a moment: closing the radio drops the engine first).
    struct EngineQueue : IcomSendQueue {
        QPointer<icom::IcomEngine> engine;
        void addDataToSend(const QByteArray &frame) override;
        void addDataToSendNow(const QByteArray &frame) override;
        void breakPoll_2(bool on) override;
        bool isPollBroken() const override;
        void sendDataToTrx() override;
        quint8 icomAddress() const override;
    };

    void reportReceivers();
    void reportReceivers7610(const QString &modeMain, const QString &modeSub);
    // Both receivers' frequencies, the RIT and the modes, as every radio's scope shows them.
    static void showTuning(WinIC9700_Scope_Controller &w, const icom::IcomRadioState &s, const QString &modeMain,
                           const QString &modeSub);
    // A key that shows the radio's answer: yellow once pushed, green on the
    // key the radio confirms, grey on the others of its group.
    struct LampKey {
        QPointer<QPushButton> button;
        int group = 0;
        std::function<bool(const icom::IcomRadioState &)> confirmed;
        bool toggle = false;  // shows on/off of one setting
    };
    void addLamp(QPushButton *b, int group, std::function<bool(const icom::IcomRadioState &)> confirmed,
                 bool toggle = false);
    void refreshLamps();
    void refreshScopeControls();
    int shownScope(int scope) const;
    void spanPushed(int scope, int tag);
    void edgePushed(int scope, int tag);
    void dynamicShift(int scope, int tag);
    void writePassbandLabels(double filterWidth, double real, double shift, const QString &mode, bool sub);
    void colorReported(int item, const QByteArray &value);
    void gridReported(int item, const QByteArray &value);
    void loadAutoRef();
    void autoReference(const ScopeSweep &s);
    void scroll(float delta, bool main);
    bool anyVisible() const;
    QString openKey(int receiver) const;  // "IC7610_Sub_ScopeIsOpen"

    icom::ui::IcomFullControllerWindow &m_owner;
    QPointer<icom::IcomEngine> m_engine;
    bool m_openStored = false;
    ScopeRadio m_radio;
    QString m_trxName;
    IcomScopeAssembler m_assembler;
    EngineQueue m_queue;
    IcomScopeControls m_controls;
    std::array<QPointer<WinIC9700_Scope_Controller>, 2> m_windows{};
    std::array<AutoReference7610, 2> m_auto7610{};
    AutoRefThresholds m_thresholds;
    qint64 m_lastOffMs = -1000000;
    std::vector<LampKey> m_lampKeys;
    std::array<QPointer<QCheckBox>, 2> m_scrollChecks{};
    QPointer<QSlider> m_gridSlider;
    QPointer<QLabel> m_gridValue;
    std::array<QPointer<QSlider>, 2> m_referenceSliders{};
    std::array<QPointer<QLabel>, 2> m_referenceLabels{};
    std::array<double, 2> m_reportedReference{};  // main and sub scope, dB
    // The automatic reference's last level per scope, and the radio's report it stepped from.
    std::array<std::optional<double>, 2> m_autoLevel{};
    std::array<double, 2> m_autoFrom{};
    std::array<std::array<QPointer<QLabel>, 8>, 2> m_edgeFields{};
    // Width (and IC-7610 shift) of the main and the sub receiver.
    std::array<QPointer<QLabel>, 2> m_widthLabels{}, m_shiftLabels{};
};

// Lets every full-control window make its scope feeder.
void installScopeWindows();

} // namespace tvk::rig::scope::ui
