/*
 * Converts a CallException to keyed-archive bytes and back. For writing, the value is wrapped in a
 * CallExceptionArchivable, whose encodeWithCoder() stores the fields by name. For reading,
 * unarchivedCallException() opens the bytes and hands the root to initWithCoder(), which asks for
 * the same names.
 */
#include "reference/CallExceptionArchive.h"

namespace tvk::reference {

void CallExceptionArchivable::encodeWithCoder(platform::ArchiveEncoder &coder) const
{
    // These names are the stored format: one changed here but not in initWithCoder() would no
    // longer be found on reading.
    coder.encodeOptionalString(QStringLiteral("callsign"), m_e.callsign);
    coder.encodeOptionalString(QStringLiteral("startDateString"), m_e.startDateString);
    coder.encodeOptionalString(QStringLiteral("endDateString"), m_e.endDateString);
    coder.encodeOptionalString(QStringLiteral("prefix"), m_e.prefix);
    coder.encodeDate(QStringLiteral("startDate"), m_e.startDate);
    coder.encodeDate(QStringLiteral("endDate"), m_e.endDate);
    coder.encodeInt(QStringLiteral("adif"), m_e.adif);
}

std::optional<CallException> CallExceptionArchivable::initWithCoder(const platform::ArchiveDecoder &coder)
{
    CallException e;
    // A missing text becomes a null string and a missing date an invalid QDateTime, so an
    // incomplete archive still gives a value.
    e.callsign = coder.decodeString(QStringLiteral("callsign")).value_or(QString());
    e.startDateString = coder.decodeString(QStringLiteral("startDateString")).value_or(QString());
    e.endDateString = coder.decodeString(QStringLiteral("endDateString")).value_or(QString());
    e.prefix = coder.decodeString(QStringLiteral("prefix")).value_or(QString());
    e.startDate = coder.decodeDate(QStringLiteral("startDate")).value_or(QDateTime());
    e.endDate = coder.decodeDate(QStringLiteral("endDate")).value_or(QDateTime());
    e.adif = coder.decodeInt(QStringLiteral("adif"));
    return e;
}

QByteArray archivedCallException(const CallException &e, QString *error)
{
    // The wrapper only refers to e; being a temporary, it is gone before e can be.
    return platform::archivedData(CallExceptionArchivable(e), error);
}

std::optional<CallException> unarchivedCallException(const QByteArray &data, QString *error)
{
    const auto root = platform::unarchive(data, {CallExceptionArchivable::archiveClass()}, error);
    if (!root)
        return std::nullopt;
    return CallExceptionArchivable::initWithCoder(*root);
}

} // namespace tvk::reference
