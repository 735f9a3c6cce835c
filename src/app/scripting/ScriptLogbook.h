#pragma once
// The logbook side of the scripting commands: the QSOs logged since a moment
// as ADIF or ADX text, and ADIF text from a script stored in the logbook.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "logbook/QsoClass.h"

namespace tvk::logbook {
class LogModel;
}
namespace tvk::adif {
class Adif;
}

namespace tvk::scripting {

// "yyyy-MM-dd HH:mm:ss" in the process time zone; invalid when it does not read.
QDateTime parseScriptMoment(const QString &text);

QString adifSince(logbook::LogModel &log, const QDateTime &moment);
QByteArray adxSince(logbook::LogModel &log, const QDateTime &moment);

// The most ADIF text one saveAdif call takes (UTF-8 bytes): about 13,000
// typical records. Larger exports go through the import window.
inline constexpr qsizetype kMaxScriptAdifBytes = 8 * 1024 * 1024;
// The most a text property or an ADIF field value of a script may hold:
// what the logging window's typed fields take.
inline constexpr qsizetype kMaxScriptFieldChars = 32767;

struct ScriptAdifRead {
    QString refused;  // why the text is not taken at all (a limit passed)
    logbook::QsoList qsos;  // the readable records, in text order
    int unreadable = 0;
};
// The records of a script's ADIF text: after the header when there is one;
// the text after the last end-of-record (any case) dropped; a text without
// any end-of-record is one record.
ScriptAdifRead readScriptAdif(const QByteArray &utf8, adif::Adif &reader);

struct SavedAdif {
    QString refused;
    logbook::QsoList logged;  // in text order, with their row ids
    int unreadable = 0;
    int duplicates = 0;
    int failed = 0;  // the logbook refused the write
};

// Stores every readable record that is not a duplicate, with the paper-QSL
// status qslText and, where the record carries none, the colour code, in one
// transaction. Posts nothing: the caller tells the windows (main thread).
SavedAdif saveScriptAdif(const QByteArray &utf8, logbook::LogModel &log, adif::Adif &reader, const QString &qslText,
                         qint64 colorCode);

} // namespace tvk::scripting
