// Fuzz target for the texts the digital-mode link and the operator hand the
// grid-square contests: a QSO note that may carry a decoded CQ, and the
// squares exchanged. Input: lines of text, the first the note, the others
// squares and locators. A field from the note is empty or the first two
// characters of one of its parts; a distance is finite, never negative and
// never longer than half the contest sphere, and 0 unless both ends are
// valid locators.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/MyCommonFucs.h"
#include "contest/modules/digital33/GridSquareRules.h"
#include "contest/modules/digital34/Contest_WW_Digi_DX.h"

using namespace tvk::contest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList lines = text.split(u'\n');
    const QString note = lines.takeFirst();
    const QString field = Contest_WW_Digi_DX::fieldFromNote(note);
    if (!field.isEmpty()) {
        if (field.size() != 2 || !note.startsWith(QLatin1String("CQ")))
            std::abort();
        bool found = false;
        for (const QString &part : note.split(u' '))
            found = found || (part.size() == 4 && part.startsWith(field));
        if (!found)
            std::abort();
    }
    const double halfSphere = 111.2 * 180.0 + 1.0;
    for (const QString &from : lines) {
        if (presets::isGridSquare(from) && (from.size() != 4 || !tvk::common::MyCommonFucs::locatorIsValid(from)))
            std::abort();
        for (const QString &to : lines) {
            const double km = presets::gridKm(from, to);
            if (!std::isfinite(km) || km < 0.0 || km > halfSphere)
                std::abort();
            const bool bothValid = !from.isEmpty() && !to.isEmpty() && tvk::common::MyCommonFucs::locatorIsValid8(from)
                && tvk::common::MyCommonFucs::locatorIsValid8(to);
            if (!bothValid && km != 0.0)
                std::abort();
        }
    }
    return 0;
}
