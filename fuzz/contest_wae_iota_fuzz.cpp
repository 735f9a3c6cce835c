// Fuzz target for what the WAE and IOTA modules make of texts typed from
// another station's report: the IOTA reference normaliser and the "QTC:"
// Cabrillo line. Input: UTF-8 text; the first line is a reference, the
// following lines are the fields of one QTC line. The normaliser answers a
// full reference or the text unchanged, and twice gives the same; a QTC line
// is one line, starts "QTC: " and keeps its receiving station at column 31.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

#include "contest/modules/dx9/Contest_RSGB_IOTA.h"
#include "contest/modules/dx9/WaeQtc.h"

using namespace tvk::contest;

namespace {

void checkWaeIota(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = text.split(u'\n');
    const QString reference = lines.value(0);
    const QString normal = Contest_RSGB_IOTA::normalisedReference(reference);
    checkWaeIota(Contest_RSGB_IOTA::isReference(normal) || normal == reference);
    checkWaeIota(Contest_RSGB_IOTA::normalisedReference(normal) == normal);

    QtcClass q;
    q.fromCallsign = lines.value(1);
    q.sqlDateTime = lines.value(2);
    q.seriesNumber = lines.value(3);
    q.qtcTime = lines.value(4);
    q.qtcCall = lines.value(5);
    q.qtcNumber = lines.value(6);
    q.band = lines.value(7);
    q.mode = lines.value(8);
    q.qtcWasSent = lines.size() % 2 == 0;
    const QString line = WaeQtc::cabrilloLine(q, lines.value(9));
    checkWaeIota(line.startsWith(QStringLiteral("QTC: ")));
    checkWaeIota(!line.contains(u'\n') && !line.contains(u'\r'));
    checkWaeIota(line.size() >= 30 && line.at(29) == u' ');
    return 0;
}
