#pragma once
// What the K4 engine tells a large panadapter window: the markers of the
// main (A) and sub (B) receiver and whether the view follows the dial.
// Frequencies, offsets and widths in kHz; side-band codes 1 to 5.

namespace tvk::rig::elecraft {

class K4PanadapterView {
public:
    virtual ~K4PanadapterView() = default;
    virtual void newVfoQrg_A(double kHz) = 0;
    virtual void newVfoQrg_B(double kHz) = 0;
    virtual void newRit_A(double kHz) = 0;
    virtual void newRit_B(double kHz) = 0;
    virtual void newCenterFrq_A(double kHz) = 0;
    virtual void newCenterFrq_B(double kHz) = 0;
    virtual void newBandWidth_A(double kHz) = 0;
    virtual void newBandWidth_B(double kHz) = 0;
    virtual void newSideBand_A(int code) = 0;
    virtual void newSideBand_B(int code) = 0;
    virtual void setCenterMode(bool on) = 0;
};

} // namespace tvk::rig::elecraft
