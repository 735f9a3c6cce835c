/*
 * Turns the text of a frequency cell into kHz, keeping empty text apart from unreadable text.
 */
#include "rig/memories/ui/MemoryTableSupport.h"

#include <cmath>

namespace tvk::rig::memories {

std::optional<double> kHzFromCell(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // The upper bound of 1e7 kHz is 10 GHz; "145,500.000" passes as 145500.
    if (!ok || v < 0.0 || !std::isfinite(v) || v > 1e7)
        return std::nullopt;
    return v;
}

} // namespace tvk::rig::memories
