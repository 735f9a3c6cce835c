#pragma once
// The solar-conditions page the program shows until the operator chooses
// another: an image on a transparent background.
#include <QString>

namespace tvk::common {

inline QString defaultSolarPageAddress()
{
    return QStringLiteral("https://www.hamqsl.com/solar101sc.php?back=transparent");
}

} // namespace tvk::common
