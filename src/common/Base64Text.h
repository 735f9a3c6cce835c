#pragma once
// Base64 text as other programs write it: line breaks, blanks and other
// characters outside the alphabet are skipped before decoding.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tvk::common {

// Nothing when what remains is not valid Base64.
std::optional<QByteArray> bytesFromBase64Text(const QString &text);

} // namespace tvk::common
