#pragma once
// A fresh 20 m CW spot for the scope windows' spot strips.
#include <QDateTime>

#include "common/OneDxSpotClass.h"

namespace tvk::rig::scope::ui {

inline common::OneDxSpotClass scopeSpot(const QString &call, double kHz)
{
    common::OneDxSpotClass s;
    s.dxCall = call;
    s.qrg = kHz;
    s.xBand = 5;
    s.xMode = 1;
    s.spotTimeStamp = QDateTime::currentDateTimeUtc();
    return s;
}

} // namespace tvk::rig::scope::ui
