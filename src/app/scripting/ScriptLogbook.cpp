#include "app/scripting/ScriptLogbook.h"

#include <QSet>

#include "adif/Adif.h"
#include "adif/AdifScanner.h"
#include "adif/ImportLogStore.h"
#include "logbook/LogModel.h"

namespace tvk::scripting {

QDateTime parseScriptMoment(const QString &text)
{
    // Fixed digits: the locale never matters for this form.
    QDateTime moment = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return moment.isValid() ? moment : QDateTime();
}

QString adifSince(logbook::LogModel &log, const QDateTime &moment)
{
    return adif::Adif::makeAdifFromQsos(log.getQsosAfter(moment));
}

QByteArray adxSince(logbook::LogModel &log, const QDateTime &moment)
{
    return adif::Adif::makeAdxDocument(log.getQsosAfter(moment));
}

ScriptAdifRead readScriptAdif(const QByteArray &utf8, adif::Adif &reader)
{
    ScriptAdifRead read;
    if (utf8.size() > kMaxScriptAdifBytes) {
        read.refused = QStringLiteral("saveAdif takes at most %1 bytes of text, this one has %2")
                           .arg(kMaxScriptAdifBytes)
                           .arg(utf8.size());
        return read;
    }
    // One scan of the whole text, as the import reads files: a marker inside
    // a field value is part of the value, and the header ends at "<eoh>".
    const adif::AdifScan scan = adif::scanAdifRecords(utf8, true);
    // The cap counts characters, as on the other roads into the logbook;
    // a value of fewer bytes than the cap has fewer characters too.
    const auto tooLong = [](const char *utf8, qsizetype bytes) {
        return bytes > kMaxScriptFieldChars && QString::fromUtf8(utf8, bytes).size() > kMaxScriptFieldChars;
    };
    for (const adif::ScannedField &f : scan.header)
        if (tooLong(f.value.data(), qsizetype(f.value.size()))) {
            read.refused = QStringLiteral("A header field holds more than %1 characters").arg(kMaxScriptFieldChars);
            return read;
        }
    for (const auto &piece : scan.pieces)
        for (const adif::FieldRef &f : piece)
            if (tooLong(scan.text.constData() + f.valueOffset, qsizetype(f.valueLength))) {
                read.refused = QStringLiteral("A field holds more than %1 characters").arg(kMaxScriptFieldChars);
                return read;
            }
    logbook::QsoList qsos = reader.makeQsosFromScan(scan);
    // Text after the last end-of-record is no record; a text without any
    // end-of-record is one record.
    if (qsos.size() >= 2 && scan.records.back().end == scan.text.size())
        qsos.removeLast();
    read.unreadable = int(qsos.removeIf([](const logbook::QsoClass &q) { return q.rowid == -1; }));
    read.qsos = std::move(qsos);
    return read;
}

namespace {
QString scriptAdifDupeKey(const logbook::QsoClass &q)
{
    return q.callsign + QChar(0x1F) + q.band + QChar(0x1F) + q.mode + QChar(0x1F) + q.sqlDateTime;
}
} // namespace

SavedAdif saveScriptAdif(const QByteArray &utf8, logbook::LogModel &log, adif::Adif &reader, const QString &qslText,
                         qint64 colorCode)
{
    SavedAdif result;
    ScriptAdifRead read = readScriptAdif(utf8, reader);
    result.refused = read.refused;
    result.unreadable = read.unreadable;
    if (!read.refused.isEmpty() || read.qsos.isEmpty())
        return result;
    // The logbook's QSOs of the text's time span are read once; a record
    // repeated within the text is a duplicate of its first copy.
    adif::LogModelImportStore stored(log);
    stored.prepareDupeCheck(read.qsos);
    QSet<QString> taken;
    taken.reserve(read.qsos.size());
    logbook::QsoList toStore;
    toStore.reserve(read.qsos.size());
    for (logbook::QsoClass &qso : read.qsos) {
        QString key = scriptAdifDupeKey(qso);
        if (taken.contains(key) || stored.checkIfDupe(qso)) {
            ++result.duplicates;
            continue;
        }
        taken.insert(std::move(key));
        qso.qsl = qslText;
        if (qso.colorCode == -1)
            qso.colorCode = colorCode;
        toStore.append(std::move(qso));
    }
    if (toStore.isEmpty())
        return result;
    result.logged = log.saveNewQSOsQuietly(toStore);
    result.failed = int(toStore.size() - result.logged.size());
    return result;
}

} // namespace tvk::scripting
