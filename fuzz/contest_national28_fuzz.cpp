// Fuzz target for what the fourth national group makes of texts from the
// other station or the user: the reported power of the RSGB Low Power
// Contest (a number with "W" for the decimal point), the call area the SAC
// takes from a call's prefix and the Schwaben member list. Input: UTF-8
// text; the first line is a power, the second a call, the whole input also
// a member list. The power is a finite number, 0 for a text without a digit;
// the call area is empty or the entity prefix, "_" and one character; a
// member call is never empty and carries no blank or CR at its ends.
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "contest/modules/national28/Contest_RSGB_Low_Pwr.h"
#include "contest/modules/national28/Contest_SAC_DX.h"
#include "contest/modules/national28/Contest_Schwaben.h"

using namespace tvk::contest;

namespace {

void checkNational28(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = text.split(u'\n');
    const QString power = lines.value(0);
    const double watts = Contest_RSGB_Low_Pwr::reportedPower(power);
    checkNational28(std::isfinite(watts));
    bool digit = false;
    for (QChar c : power)
        digit = digit || (c.isDigit() && c.unicode() < 128);
    checkNational28(digit || watts == 0);

    C_QsoClass q;
    q.callsign = lines.value(1);
    q.dxcc = QStringLiteral("SM");
    q.adif = 284;
    const QString area = Contest_SAC_DX::makePossMulti(q);
    checkNational28(area.isEmpty() || (area.startsWith(QStringLiteral("SM_")) && area.size() == 4));

    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &call : Contest_Schwaben::memberCallsFrom(raw))
        checkNational28(!call.isEmpty() && call == call.trimmed() && !call.contains(u'\n'));
    return 0;
}
