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

// The record pieces of ADIF text: after the header when there is exactly
// one, split at the end-of-record markers (any case), the text after the
// last marker dropped. Text without any marker is one piece.
QStringList splitScriptAdif(const QString &text);

// The most ADIF text one saveAdif call takes (UTF-8 bytes): about 13,000
// typical records. Larger exports go through the import window.
inline constexpr qsizetype kMaxScriptAdifBytes = 8 * 1024 * 1024;
// The most a text property or an ADIF field value of a script may hold:
// what the logging window's typed fields take.
inline constexpr qsizetype kMaxScriptFieldChars = 32767;

// Empty when saveAdif may store the text; otherwise why not.
QString checkScriptAdif(const QByteArray &utf8);

struct SavedAdif {
    logbook::QsoList logged;  // in text order
    int unreadable = 0;
    int duplicates = 0;
    int failed = 0;  // the logbook refused the write
};

// Stores every readable record that is not a duplicate, with the paper-QSL
// status qslText and, where the record carries none, the colour code, in one
// transaction. Posts nothing: the caller tells the windows (main thread).
SavedAdif saveScriptAdif(const QString &text, logbook::LogModel &log, adif::Adif &reader, const QString &qslText,
                         qint64 colorCode);

} // namespace tvk::scripting
