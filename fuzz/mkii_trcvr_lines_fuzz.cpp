// The microHAM radio-type file and the names that arrive from radios (Bluetooth
// advertisements, FlexRadio announcements): any bytes give a list of types
// with bytes 0..255 and titles of at most 64 characters, never a crash.
#include "prefs/PrefsRadioRules.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const tvk::prefs::MkIITrxType &t : tvk::prefs::parseMkIITrcvrLines(bytes))
        if (t.byte < 0 || t.byte > 255 || t.title.size() > 64)
            __builtin_trap();
    const QString text = QString::fromUtf8(bytes);
    if (tvk::prefs::cutDeviceName(text).size() > 64)
        __builtin_trap();
    const QStringList words = text.split(QLatin1Char(' '));
    QHash<QString, QString> announcement;
    announcement.insert(QStringLiteral("ip"), words.value(0));
    announcement.insert(QStringLiteral("port"), words.value(1));
    tvk::prefs::usableDiscoveredRadio(announcement);
    tvk::prefs::radioPortRejection(text);
    return 0;
}
