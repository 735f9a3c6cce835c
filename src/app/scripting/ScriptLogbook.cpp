#include "app/scripting/ScriptLogbook.h"

#include <QRegularExpression>

#include "adif/Adif.h"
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
    static const QRegularExpression eor(QStringLiteral("<eor>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression eoh(QStringLiteral("<eoh>"), QRegularExpression::CaseInsensitiveOption);
    QString normalised = text;
    normalised.replace(eor, QStringLiteral("<eor>"));
    normalised.replace(eoh, QStringLiteral("<eoh>"));

    const QStringList parts = normalised.split(QStringLiteral("<eoh>"));
    const QString records = parts.size() == 2 ? parts.at(1) : normalised;
    QStringList pieces = records.split(QStringLiteral("<eor>"));
    if (pieces.size() >= 2)
        pieces.removeLast();
    return pieces;
}

SavedAdif saveScriptAdif(const QString &text, logbook::LogModel &log, adif::Adif &reader, const QString &qslText,
                         qint64 colorCode)
{
    SavedAdif result;
    for (const QString &piece : splitScriptAdif(text)) {
        logbook::QsoClass qso = reader.makeQsoFromOneAdifRecord(piece);
        if (qso.rowid == -1) {
            ++result.unreadable;
            continue;
        }
        if (log.checkIfDupe(qso)) {
            ++result.duplicates;
            continue;
        }
        qso.qsl = qslText;
        if (qso.colorCode == -1)
            qso.colorCode = colorCode;
        const qint64 answer = log.saveNewQSOtoLog(qso);
        // 0 is the synced logbook's "stored, no row id"; -1 is a failed write
        // even when the record carries a UUID.
        const bool logged = answer >= 1 || (answer == 0 && !qso.uuid.isNull());
        if (!logged) {
            ++result.failed;
            continue;
        }
        if (answer >= 1)
            qso.rowid = answer;
        result.logged.append(qso);
    }
    return result;
}

} // namespace tvk::scripting
