#pragma once
// Keyed-archive form of CallException, as other installations write it.
#include <optional>

#include "platform/KeyedArchive.h"
#include "reference/CountryClass.h"

namespace tvk::reference {

class CallExceptionArchivable : public platform::Archivable {
public:
    explicit CallExceptionArchivable(const CallException &e) : m_e(e) {}
    static QString archiveClass() { return QStringLiteral("CallException"); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    // Texts and dates only; a missing "adif" reads 0.
    static std::optional<CallException> initWithCoder(const platform::ArchiveDecoder &coder);

private:
    const CallException &m_e;
};

QByteArray archivedCallException(const CallException &e, QString *error = nullptr);
std::optional<CallException> unarchivedCallException(const QByteArray &data, QString *error = nullptr);

} // namespace tvk::reference
