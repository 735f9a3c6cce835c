// Fuzz target for the cluster command lines built from outside text (calls
// and modes from peers, spots or WSJT-X). Input: any bytes, split at the
// first 0xff into call and mode. Every line is one command: it starts with
// "dx ", ends with the single " \r\n" and holds no other control character.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "contestwindow/ContestStation.h"

using namespace tvk::contest;

namespace {

void checkLine(const QString &line)
{
    if (!line.startsWith(QLatin1String("dx ")) || !line.endsWith(QLatin1String(" \r\n")))
        std::abort();
    const QString body = line.left(line.size() - 2);
    for (const QChar c : body)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf(char(0xff));
    const QString call = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString mode = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));
    checkLine(clusterSpotLine(14025.0, call, mode));
    if (const auto announce = clusterAnnounceLine(14025.0, call))
        checkLine(*announce);
    return 0;
}
