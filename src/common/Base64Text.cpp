/*
 * Strips a text down to the Base64 alphabet, decodes what is left strictly and, for the text
 * variant, reads the bytes as UTF-8.
 */
#include "common/Base64Text.h"

#include <QStringDecoder>

namespace tvk::common {

std::optional<QByteArray> bytesFromBase64Text(const QString &text)
{
    // A catch-up decodes thousands of these: written through a pointer.
    QByteArray clean(text.size(), Qt::Uninitialized);
    char *out = clean.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
            || u == '=')
            *out++ = char(u);
    }
    // The buffer was sized for the whole input, so its unwritten tail must go before decoding.
    clean.truncate(out - clean.constData());
    auto result = QByteArray::fromBase64Encoding(clean, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

QString utf8TextFromBase64Text(const QString &text)
{
    const QByteArray data = bytesFromBase64Text(text).value_or(QByteArray());
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(data);
    return utf8.hasError() || decoded.isNull() ? QString(QLatin1String("")) : decoded;
}

} // namespace tvk::common
