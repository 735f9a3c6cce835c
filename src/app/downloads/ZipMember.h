#pragma once
// Taking one named file out of a downloaded zip archive. The archive is
// refused whole when any entry could land outside the target folder (an
// absolute path, "..", a back-slash or drive path) or is a link; only the
// named member is written, through a temporary file and a rename.
#include <QByteArray>
#include <QString>

#include <functional>

namespace tvk::downloads {

struct ZipMemberResult {
    bool ok = false;
    QString error;
    QString writtenPath;
};

// An entry name that stays inside the folder it is extracted into.
bool isSafeZipEntryName(const QString &name);

// `validate` sees the member's bytes before they replace the old file and
// answers an empty text when they are fine.
ZipMemberResult extractZipMember(const QString &zipPath, const QString &memberName, const QString &destFolder,
                                 qint64 maxBytes,
                                 const std::function<QString(const QByteArray &)> &validate = {});

} // namespace tvk::downloads
