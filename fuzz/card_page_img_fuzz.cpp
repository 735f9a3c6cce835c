// Card pages: the first image link, which may only lead to the page's own
// host over https.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/QslExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QUrl page(QStringLiteral("https://eqsl.example/qslcard/GeteQSL.cfm"));
    const QUrl img = tvk::services::qsl::cardImageUrl(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), page);
    if (img.isValid() && (img.host() != QLatin1String("eqsl.example") || img.scheme() != QLatin1String("https")))
        std::abort();
    return 0;
}
