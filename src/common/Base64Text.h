#pragma once
// Base64 text as other programs write it: line breaks, blanks and other
// characters outside the alphabet are skipped before decoding.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tvk::common {

// Nothing when what remains is not valid Base64.
std::optional<QByteArray> bytesFromBase64Text(const QString &text);
// The UTF-8 text of such Base64 (the form older files kept passwords in);
// empty when it does not decode or is not UTF-8.
QString utf8TextFromBase64Text(const QString &text);

} // namespace tvk::common
