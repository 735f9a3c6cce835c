#pragma once
// The main band map: the band the active radio is on, with a needle at its
// frequency kept in view. Made once at start-up with its window hidden, so
// that spots are collected before it is first shown; closing only hides it.
#include "cluster/ui/BandMapWindow.h"

class QFrame;

namespace tvk::cluster {

class WinBandMap_Controller : public BandMapWindow {
    Q_OBJECT
public:
    explicit WinBandMap_Controller(QWidget *parent = nullptr);

    void setNewFrequency(double kHz);
    void drawScale() override;

    // Handlers of the radio and plan notifications.
    void newFrequencyFromTrx(double kHz);
    void newFrequencyFromTrx_2(double kHz);
    void toggleActive(int trx);
    void qrgsInPrefsHaveChanged() override;

    // Operator actions.
    void popPpkChanged();
    void popupTimerChanged();

    QFrame *boxNeedle() const { return m_boxNeedle; }
    double activeQRG() const { return m_activeQRG; }
    int activeTrx() const { return m_radios.activeTrx(); }
    // The needle's y, bottom-up in the content.
    double needleY() const { return m_needleY; }

protected:
    void layoutContent() override;

private:
    void placeNeedle();

    QFrame *m_boxNeedle = nullptr;
    double m_activeQRG = 0;
    double m_needleY = 0;
    BandMapRadioFollower m_radios;
};

} // namespace tvk::cluster
