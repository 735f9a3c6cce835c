#include "rig/elecraft/ui/K4PanadapterOpener.h"

#include <QDebug>

namespace tvk::rig::elecraft::ui {

void openK4Panadapter(int stream, int trxNumber)
{
    qInfo("radio %d: the K4 panadapter window of stream %d is not available", trxNumber, stream);
}

void closeK4Panadapters(int trxNumber) { Q_UNUSED(trxNumber); }

} // namespace tvk::rig::elecraft::ui
