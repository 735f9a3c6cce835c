#pragma once
// The text encoding of the logbook's free-text columns (name, qth, note,
// manager, county, user_1..user_4): every character that is not a letter,
// mark or number becomes %XX per UTF-8 byte. Decoding reverses it; a text
// with a broken escape or invalid UTF-8 decodes to a null QString.
#include <QString>

namespace tvk::logbook {

QString percentEncode(const QString &text);
// Bytes of the UTF-8 form of percentEncode(text), counted without encoding.
qsizetype percentEncodedSize(QStringView text);
// Null when the text does not decode.
QString percentDecode(const QString &text);

} // namespace tvk::logbook
