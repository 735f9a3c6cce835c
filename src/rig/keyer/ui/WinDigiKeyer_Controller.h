#pragma once
// The digiKEYER II settings window: the microKEYER window's design with the
// controls the digiKEYER has; its block is 43 bytes and it keeps its values
// in the user defaults when it closes.
#include "rig/keyer/ui/WinMicroKeyer_Controller.h"

namespace tvk::rig::keyer {

class WinDigiKeyer_Controller : public MicroHamKeyerSettingsWindow {
    Q_OBJECT
public:
    explicit WinDigiKeyer_Controller(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace tvk::rig::keyer
