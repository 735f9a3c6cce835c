// What the desktop hands over (command-line arguments, one a line): plain
// paths, file: URLs and links of any scheme. Only file: URLs and paths may
// name a document; only "tavrikon://netatmo/firstauth" is the weather
// service's login, whose query items become a map.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/Documents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList arguments = text.split(QLatin1Char('\n'));
    const tvk::app::HandedOver h = tvk::app::classifyArguments(arguments, QStringLiteral("/work/dir"));
    QList<QUrl> urls = h.urls;
    for (const QString &a : arguments)
        urls << QUrl(a);
    for (const QUrl &url : urls) {
        const QString path = tvk::app::documentPathOfUrl(url);
        if (!path.isEmpty() && !url.isLocalFile())
            std::abort();
        (void)tvk::app::documentKind(path);
        if (tvk::app::isFirstAuthUrl(url)) {
            if (url.scheme() != QLatin1String("tavrikon") || !path.isEmpty())
                std::abort();
            (void)tvk::app::firstAuthItems(url).size();
        }
    }
    for (const QString &f : h.files)
        (void)tvk::app::documentKind(f);
    return 0;
}
