// The own exception file may be copied in from elsewhere: read arbitrary
// bytes as that file (XML or binary property list) and look the calls up.
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "reference/OwnExceptionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("own.data"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    f.close();
    for (const tvk::reference::CallException &e : tvk::reference::readOwnExceptionFile(path))
        (void)(e.startDate < e.endDate);
    return 0;
}
