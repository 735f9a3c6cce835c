#pragma once
// The microHAM device window: whether the router answers, its model and
// firmware, supply voltage, six state and six flag lamps, the operating
// mode and a log of status lines; it sets the mode, plays or aborts a
// stored message and opens the settings window of the keyer found. While
// open it keeps the router alive and is its control delegate.
#include "rig/keyer/MicroHam.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tvk::rig::keyer {

class WinMicroKeyer_Controller;
class WinDigiKeyer_Controller;

class WinMicroHam_Controller : public QWidget, public MicroHamCtrlDelegate {
    Q_OBJECT
public:
    explicit WinMicroHam_Controller(QWidget *parent = nullptr);
    ~WinMicroHam_Controller() override;

    void readData();
    void setMode(int mode);
    void setKeyerMode(int tag);
    void buttonConfigPushed();
    void buttonPlayMessagePushed(int tag);
    void buttonAbortPushed() { cancelTX(); }
    void cancelTX();
    void microHamHasConnected();

    void microHamIsConnected(bool connected) override;
    void microHamModeChanged(int mode) override;
    void microHamNewStatus(const QString &line) override;
    void microHamNewState(double volts, bool lineUpstream, bool micUpstream, bool downstream, bool audioCToA,
                          bool audioAToC, bool frontMicSelected) override;
    void microHamFlags(bool b1, bool b2, bool b3, bool b4, bool b5, bool b6) override;

    // Lamp colours: "green", "yellow", "red" or "grey".
    static QString lampColor(const QLabel *lamp);
    QLabel *imageOnline() const { return m_imageOnline; }
    QLabel *imageState(int n) const { return m_state.value(n - 1); }
    QLabel *imageFlag(int n) const { return m_flag.value(n - 1); }
    QLabel *modeIndicator(int tag) const { return m_modeLamps.value(tag - 1); }
    QPushButton *buttonConfig() const { return m_buttonConfig; }
    QPlainTextEdit *textInfo() const { return m_textInfo; }
    WinMicroKeyer_Controller *winMKII() const;
    WinDigiKeyer_Controller *winDKII() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void releaseRouter();

    QLabel *m_imageOnline;
    QPlainTextEdit *m_textInfo;
    QPushButton *m_buttonConfig;
    QList<QLabel *> m_state, m_flag, m_modeLamps;
    QPointer<WinMicroKeyer_Controller> m_winMKII;
    QPointer<WinDigiKeyer_Controller> m_winDKII;
};

} // namespace tvk::rig::keyer
