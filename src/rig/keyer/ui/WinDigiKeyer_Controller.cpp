/*
 * Picks the digiKEYER form of the shared settings window, then builds the controls before loading,
 * since loading writes into widgets that build() makes.
 */
#include "rig/keyer/ui/WinDigiKeyer_Controller.h"

#include <QCloseEvent>

namespace tvk::rig::keyer {

WinDigiKeyer_Controller::WinDigiKeyer_Controller(QWidget *parent) : MicroHamKeyerSettingsWindow(true, parent)
{
    setWindowTitle(tr("microHAM digiKEYER II"));
    build();
    loadSettingFromPrefs();
}

void WinDigiKeyer_Controller::closeEvent(QCloseEvent *event)
{
    saveSettingToPrefs();
    QWidget::closeEvent(event);
}

} // namespace tvk::rig::keyer
