#pragma once
// Archives whose root is a list of record lists (an NSArray of NSArrays), as
// the band-stack sets keep their three registers. Read back with
// `unarchive()` and `ArchiveDecoder::listEntries()` on each element.
#include "platform/KeyedArchive.h"

namespace tvk::platform {

QByteArray archivedDataWithLists(const std::vector<std::vector<const Archivable *>> &lists, QString *error = nullptr);

} // namespace tvk::platform
