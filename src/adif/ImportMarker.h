#pragma once
// An import stores its QSOs in one transaction, so a crash or a kill leaves
// all of them or none. Just before it stores them it leaves a small note in
// the program's folder and removes it after; a note found at the next start
// tells of an import that was cut, and what came of it.
#include <QString>
#include <QStringList>

namespace tvk::adif::ImportMarker {

struct Note {
    QString source;      // the file being imported
    QString logbook;     // the logbook file it went into
    qint64 count = 0;    // QSOs to store
    qint64 lastIdBefore = -1;  // the logbook's highest row id before
};

// Writes the note (atomically) into folder; answers its path, empty when it
// could not be written (the import goes on without it).
QString begin(const Note &note, const QString &folder);
void end(const QString &notePath);

// The notes left in folder: one message each (which file, and that nothing,
// all or how much of it was stored). The notes are removed: each is told once.
QStringList takeCutImports(const QString &folder);

} // namespace tvk::adif::ImportMarker
