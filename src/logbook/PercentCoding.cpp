/*
 * Turns free text into the escaped form of the logbook columns, measures that form and turns it
 * back. keepsAsIs decides for both the encoder and the size count which characters stay, so the
 * two agree only while they treat surrogates alike. The percent sign is itself escaped, which
 * keeps decoding unambiguous: "50%" becomes "50%25" and comes back as "50%".
 */
#include "logbook/PercentCoding.h"

#include <QStringDecoder>

namespace tvk::logbook {

namespace {
// Goes by Unicode category, not by ASCII, so "ü" and "²" stay as they are while a space or "€" is
// escaped. Other_Surrogate is not listed, so a lone surrogate is escaped too.
bool keepsAsIs(char32_t ucs)
{
    switch (QChar::category(ucs)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Takes both cases, although the encoder writes capitals. -1 marks a character that is no hex
// digit, as 0 is a valid result.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}
} // namespace

QString percentEncode(const QString &text)
{
    if (text.isNull())
        return text;
    // Most texts are plain words; leave them untouched without copying.
    bool plain = true;
    // Looks for ASCII letters and digits only. A text such as "Köln" takes the long way below and
    // still comes out unchanged.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text;

    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() + 16);
    auto appendByte = [&](unsigned b) {
        out.append(QLatin1Char('%'));
        out.append(QLatin1Char(hex[(b >> 4) & 0xF]));
        out.append(QLatin1Char(hex[b & 0xF]));
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        char32_t cp = c.unicode();
        qsizetype width = 1;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, text.at(i + 1));
            width = 2;
        }
        if (keepsAsIs(cp)) {
            out.append(text.constData() + i, width);
        } else if (cp < 0x80) {
            appendByte(cp);
        } else if (cp < 0x800) {
            appendByte(0xC0 | (cp >> 6));
            appendByte(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // A lone surrogate has no UTF-8 form; it goes out as U+FFFD.
            if (QChar::isSurrogate(cp))
                cp = 0xFFFD;
            // Three-byte form, for example "€" (U+20AC): E2, 82, AC, written as "%E2%82%AC".
            appendByte(0xE0 | (cp >> 12));
            appendByte(0x80 | ((cp >> 6) & 0x3F));
            appendByte(0x80 | (cp & 0x3F));
        } else {
            appendByte(0xF0 | (cp >> 18));
            appendByte(0x80 | ((cp >> 12) & 0x3F));
            appendByte(0x80 | ((cp >> 6) & 0x3F));
            appendByte(0x80 | (cp & 0x3F));
        }
        // Steps over the low half of a surrogate pair, which was handled together with the high
        // one.
        i += width - 1;
    }
    return out;
}

qsizetype percentEncodedSize(QStringView text)
{
    qsizetype bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        char32_t cp = c.unicode();
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            cp = QChar::surrogateToUcs4(c, text.at(++i));
        else if (QChar::isSurrogate(cp))
            cp = 0xFFFD;
        const qsizetype utf8 = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        // An escaped byte becomes three ASCII characters. "A €" counts 1 + 3 + 9 = 13.
        bytes += keepsAsIs(cp) ? utf8 : 3 * utf8;
    }
    return bytes;
}

QString percentDecode(const QString &text)
{
    if (text.isNull())
        return text;
    if (!text.contains(QLatin1Char('%')))
        return text;
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%')) {
            // Literal characters keep their own UTF-8 form, surrogate pairs included.
            if (c.isHighSurrogate() && i + 1 < text.size()) {
                bytes.append(text.mid(i, 2).toUtf8());
                ++i;
            } else {
                bytes.append(QString(c).toUtf8());
            }
            continue;
        }
        // An escape needs two more characters: "%4" is refused, "%41" gives "A".
        if (i + 2 >= text.size())
            return QString();
        const int hi = hexValue(text.at(i + 1));
        const int lo = hexValue(text.at(i + 2));
        if (hi < 0 || lo < 0)
            return QString();
        bytes.append(char((hi << 4) | lo));
        i += 2;
    }
    // The bytes are decoded together because one character may span several escapes, as "%C3%A9"
    // does for "é". Stateless makes a sequence cut off at the end an error, so "%C3" alone gives
    // null.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = decoder.decode(bytes);
    if (decoder.hasError())
        return QString();
    return out;
}

} // namespace tvk::logbook
