#pragma once
// A key and a value, both texts: callbook result rows, saved search
// conditions, entries for the map windows.
#include <QString>

#include <optional>

#include "platform/KeyedArchive.h"

namespace tvk::logbook {

class PairClass : public platform::Archivable {
public:
    PairClass() = default;
    // Value first, key second, as callers have always passed them.
    static PairClass initWithValue(const QString &value, const QString &key);

    QString key = QStringLiteral("key");
    QString value = QStringLiteral("Value");

    static QString archiveClass() { return QStringLiteral("PairClass"); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    // No record (and a log line) when key or value is not text.
    static std::optional<PairClass> initWithCoder(const platform::ArchiveDecoder &coder);
};

} // namespace tvk::logbook
