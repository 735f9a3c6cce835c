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

QStringList splitScriptAdif(const QString &text)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("<eor>"), QStringLiteral("<eor>"), Qt::CaseInsensitive);
    normalised.replace(QStringLiteral("<eoh>"), QStringLiteral("<eoh>"), Qt::CaseInsensitive);

    const QStringList parts = normalised.split(QStringLiteral("<eoh>"));
    const QString records = parts.size() == 2 ? parts.at(1) : normalised;
    QStringList pieces = records.split(QStringLiteral("<eor>"));
    if (pieces.size() >= 2)
        pieces.removeLast();
    return pieces;
}

QString checkScriptAdif(const QByteArray &utf8)
{
    if (utf8.size() > kMaxScriptAdifBytes)
        return QStringLiteral("saveAdif takes at most %1 bytes of text, this one has %2")
            .arg(kMaxScriptAdifBytes)
            .arg(utf8.size());
    const adif::AdifScan scan = adif::scanAdifRecords(utf8, true);
    const auto tooLong = [](qsizetype bytes) { return bytes > kMaxScriptFieldChars; };
    for (const adif::ScannedField &f : scan.header)
        if (tooLong(qsizetype(f.value.size())))
            return QStringLiteral("A header field holds more than %1 characters").arg(kMaxScriptFieldChars);
    for (const auto &piece : scan.pieces)
        for (const adif::FieldRef &f : piece)
            if (tooLong(qsizetype(f.valueLength)))
                return QStringLiteral("A field holds more than %1 characters").arg(kMaxScriptFieldChars);
    return QString();
}

namespace {
QString scriptAdifDupeKey(const logbook::QsoClass &q)
{
    return q.callsign + QChar(0x1F) + q.band + QChar(0x1F) + q.mode + QChar(0x1F) + q.sqlDateTime;
}
} // namespace

SavedAdif saveScriptAdif(const QString &text, logbook::LogModel &log, adif::Adif &reader, const QString &qslText,
                         qint64 colorCode)
{
    SavedAdif result;
    logbook::QsoList candidates;
    for (const QString &piece : splitScriptAdif(text)) {
        logbook::QsoClass qso = reader.makeQsoFromOneAdifRecord(piece);
        if (qso.rowid == -1) {
            ++result.unreadable;
            continue;
        }
        candidates.append(qso);
    }
    // The logbook's QSOs of the text's time span are read once; a record
    // repeated within the text is a duplicate of its first copy.
    adif::LogModelImportStore stored(log);
    stored.prepareDupeCheck(candidates);
    QSet<QString> taken;
    logbook::QsoList toStore;
    for (logbook::QsoClass &qso : candidates) {
        const QString key = scriptAdifDupeKey(qso);
        if (taken.contains(key) || stored.checkIfDupe(qso)) {
            ++result.duplicates;
            continue;
        }
        taken.insert(key);
        qso.qsl = qslText;
        if (qso.colorCode == -1)
            qso.colorCode = colorCode;
        toStore.append(qso);
    }
    if (toStore.isEmpty())
        return result;
    result.logged = log.saveNewQSOsQuietly(toStore);
    result.failed = int(toStore.size() - result.logged.size());
    return result;
}

} // namespace tvk::scripting
