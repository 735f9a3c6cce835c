#pragma once
// An import stores its QSOs in one transaction, so a crash or a kill leaves
// all of them or none. From the start of its run, and again just before it
// stores them, it leaves a small note in the program's folder and removes it
// after; a note found at the next start tells of an import that was cut, and
// what came of it.
#include <QString>
#include <QStringList>

namespace tvk::adif::ImportMarker {

struct Note {
    QString source;      // the file being imported
    QString logbook;     // the logbook file it went into
    qint64 count = 0;    // QSOs to store
    qint64 lastIdBefore = -1;  // the logbook's highest row id before
    bool reading = false;  // the file is still being read: nothing is stored yet
};

// The note of an import run from its start: while the file is read a note
// that nothing is stored yet, so that even a cut then is told. Removed when
// the run ends (storing leaves its own note meanwhile).
class ReadingNote {
public:
    ReadingNote(const QString &source, const QString &logbook, const QString &folder);
    ~ReadingNote();
    ReadingNote(const ReadingNote &) = delete;
    ReadingNote &operator=(const ReadingNote &) = delete;
    // Storing begins: the note now tells how many QSOs go in and from which row.
    void storing(const Note &note);

private:
    QString m_folder;
    QString m_path;
};

// Writes the note (atomically) into folder; answers its path, empty when it
// could not be written (the import goes on without it).
QString begin(const Note &note, const QString &folder);
void end(const QString &notePath);

// The notes left in folder: one message each (which file, and that nothing,
// all or how much of it was stored). The notes are removed: each is told once.
QStringList takeCutImports(const QString &folder);

} // namespace tvk::adif::ImportMarker
