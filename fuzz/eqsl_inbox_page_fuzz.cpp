// The eQSL inbox page: what it means and the file it names, which must stay
// on the eQSL host.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/QslExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tvk::services::qsl;
    const InboxPage page = readInboxPage(QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (page.kind == InboxPage::File) {
        const QUrl url = inboxFileUrl(QStringLiteral("https://eqsl.example"), page.value);
        if (url.isValid() && (url.host() != QLatin1String("eqsl.example") || url.scheme() != QLatin1String("https")))
            std::abort();
    }
    return 0;
}
