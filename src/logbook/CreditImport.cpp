/*
 * Turns award credit files into log updates in two stages, check and then import. A check decodes
 * the file, looks for its expected structure and keeps the usable part in the object: the text
 * after the ADIF header for DXCC, the split lines for IOTA. The import parses that kept part into
 * QSO records and passes them to the store, which does the matching and writing. Both stages
 * append their outcome to the caller's report, and an import with nothing kept has no records to
 * pass on.
 */
#include "logbook/CreditImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include "logbook/DateTVK.h"

namespace tvk::logbook {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("CreditImport", text); }

// Text goes in as given, so a message without its own "\n" needs a newline() call after it to end
// the line.
void add(Report &r, ReportLine::Kind kind, const QString &text) { r.append({kind, text}); }
void newline(Report &r) { add(r, ReportLine::Kind::Plain, QStringLiteral("\n")); }

// The separator is escaped so that it matches literally; only its letter case is free, so "<EOR>"
// and "<eor>" both split.
QStringList splitCaseless(const QString &text, const QString &sep)
{
    return text.split(QRegularExpression(QRegularExpression::escape(sep), QRegularExpression::CaseInsensitiveOption));
}

} // namespace

bool readTextFile(const QString &path, QString *text, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        *text = QString();
        return false;
    }
    const QByteArray data = f.readAll();
    // A file can open and still fail to read (an I/O error, a share gone away).
    if (f.error() != QFileDevice::NoError) {
        *error = f.errorString();
        *text = QString();
        return false;
    }
    // An encoding is found here only when the data starts with a byte order mark. If decoding by
    // that mark fails, the bytes are tried again below as if unmarked.
    if (auto enc = QStringConverter::encodingForData(data)) {
        QStringDecoder d(*enc);
        *text = d(data);
        if (!d.hasError())
            return true;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    *text = utf8(data);
    // Latin-1 gives every byte a character, so this last fallback cannot fail and any file that
    // was read yields text.
    if (utf8.hasError())
        *text = QString::fromLatin1(data);
    return true;
}

// The opening "<" and the ":" are part of the search, so CALL matches neither "<CALLSIGN:" nor a
// longer name ending in CALL. In "<CALL:5>DL1AB<BAND:3>20m" the digits give 5 and the five
// characters after ">" are the value, "DL1AB".
QString adifFieldValue(const QString &text, const QString &field)
{
    const QString opening = QLatin1Char('<') + field + QLatin1Char(':');
    const qsizetype at = text.indexOf(opening, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    qsizetype p = at + opening.size();
    qsizetype digitsEnd = p;
    // Stopping at the first non-digit lets a type suffix through: "<QSO_DATE:8:D>" still gives
    // length 8, and the value starts after the ">".
    while (digitsEnd < text.size() && text[digitsEnd].isDigit())
        ++digitsEnd;
    const qsizetype close = text.indexOf(QLatin1Char('>'), p);
    if (digitsEnd == p || close < 0)
        return QString();
    // A length too large for 64 bits leaves ok false and counts as an absent field.
    bool ok = false;
    const qint64 length = text.mid(p, digitsEnd - p).toLongLong(&ok);
    if (!ok || length < 0)
        return QString();
    // A declared length that runs past the end of the text is cut to what is left.
    return text.mid(close + 1, qsizetype(std::min<qint64>(length, text.size() - close - 1)));
}

// ---------------------------------------------------------------- DXCC

bool DxccCreditImport::checkFile(const QString &path, Report &report)
{
    QString text, error;
    if (!readTextFile(path, &text, &error)) {
        add(report, ReportLine::Kind::Bad, tr("Error reading ADIF file: ") + error);
        newline(report);
    }
    return checkFileText(text, report);
}

bool DxccCreditImport::checkFileText(const QString &text, Report &report)
{
    const QStringList parts = splitCaseless(text, QStringLiteral("<eoh>"));
    // Exactly one header end is accepted: none gives one part, a second gives three, and both are
    // refused.
    if (parts.size() != 2) {
        add(report, ReportLine::Kind::Bad, tr("Error: ADIF header not found!"));
        newline(report);
        return false;
    }
    // A missing or non-numeric count converts to 0 and is refused below. The number reported is
    // the header's claim; the records themselves are not counted here.
    qint64 count = adifFieldValue(parts[0], QStringLiteral("APP_LoTW_NUMREC")).trimmed().toLongLong();
    if (count < 0)
        count = 0;
    const QString call = adifFieldValue(parts[0], QStringLiteral("APP_LoTW_DXCCRecord_Call")).trimmed();
    if (count >= 1 && !call.isEmpty()) {
        add(report, ReportLine::Kind::Good, tr("%1 DXCC credits for %2 found\n").arg(count).arg(call));
        m_qsoData = parts[1];
        return true;
    }
    add(report, ReportLine::Kind::Bad, tr("Error: No DXCC credits found!"));
    newline(report);
    return false;
}

QsoList DxccCreditImport::creditRecords() const
{
    QsoList out;
    if (m_qsoData.isNull())
        return out;
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    for (const QString &rec : splitCaseless(m_qsoData, QStringLiteral("<eor>"))) {
        QString call = adifFieldValue(rec, QStringLiteral("CALL"));
        // Also drops the piece after the last "<eor>", which holds no CALL field.
        if (call.size() < 2)
            continue;
        QsoClass q = QsoClass::blank();
        q.callsign = call.toUpper().remove(blanks);
        q.band = adifFieldValue(rec, QStringLiteral("BAND")).toLower();
        q.mode = adifFieldValue(rec, QStringLiteral("APP_LoTW_MODEGROUP")).toUpper();
        q.credits = adifFieldValue(rec, QStringLiteral("CREDIT_GRANTED")).toUpper();
        const QString d = adifFieldValue(rec, QStringLiteral("QSO_DATE"));
        static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
        // "20240131" becomes "2024-01-31"; anything but eight digits becomes "NIX", and the record
        // still goes to the store.
        q.dateString = eight.match(d).hasMatch()
                           ? QStringLiteral("%1-%2-%3").arg(d.left(4), d.mid(4, 2), d.mid(6, 2))
                           : QStringLiteral("NIX");
        out.append(q);
    }
    return out;
}

void DxccCreditImport::import(CreditStore &store, Report &report)
{
    QsoList records = creditRecords();
    // The list is passed by reference because the store flags unmatched records in it, which the
    // loop below reads. The write tally describes the latest update, so it must be fetched after
    // this call.
    const qint64 updated = store.updateDxccCredits(records);
    add(report, ReportLine::Kind::Good, tr("%1 QSO credits updated\n").arg(updated));
    const WriteTally writes = store.lastCreditWrites();
    if (!writes.complete())
        add(report, ReportLine::Kind::Bad,
            tr("Error: only %1 of %2 found QSO credits could be written to the logbook: %3\n")
                .arg(writes.stored)
                .arg(writes.tried)
                .arg(writes.failure));
    for (const QsoClass &q : records)
        if (q.checked)
            add(report, ReportLine::Kind::Bad,
                tr("QSO not found: %1 %2 %3 %4 \n").arg(q.dateString, q.callsign, q.band, q.mode));
    // A null string makes canImport() false and creditRecords() empty, so the same credits are not
    // handed over twice.
    m_qsoData = QString();  // Import waits for the next file
}

// ---------------------------------------------------------------- IOTA

bool IotaCreditImport::isConfirmedLine(const QString &line)
{
    // The size test comes first and guards the access to f[7].
    const QStringList f = line.split(QLatin1Char(','));
    return f.size() == 8 && f[7] == QLatin1String("Accepted");
}

bool IotaCreditImport::checkFile(const QString &path, Report &report)
{
    QString text, error;
    if (!readTextFile(path, &text, &error)) {
        add(report, ReportLine::Kind::Bad, tr("Error reading csv file: ") + error);
        newline(report);
    }
    return checkFileText(text, report);
}

bool IotaCreditImport::checkFileText(const QString &text, Report &report)
{
    QString clean = text;
    // Quotes go before the lines are split, so that later comparisons such as the one with
    // "Accepted" see bare field values.
    clean.remove(QLatin1Char('"'));
    m_qsoLines = clean.split(QStringLiteral("\r\n"));
    if (m_qsoLines.size() < 2) {
        m_qsoLines.clear();
        add(report, ReportLine::Kind::Bad, tr("Error: No data found!"));
        newline(report);
        return false;
    }
    qint64 records = 0, confirmed = 0;
    // Index 0 is the column header. A header and two rows, each ended by "\r\n", split into four
    // pieces; the last is empty and skipped, which leaves 2 records.
    for (qsizetype i = 1; i < m_qsoLines.size(); ++i) {
        if (m_qsoLines[i].isEmpty())
            continue;
        ++records;
        if (isConfirmedLine(m_qsoLines[i]))
            ++confirmed;
    }
    add(report, ReportLine::Kind::Good, tr("%1 IOTA records found\n").arg(records));
    add(report, ReportLine::Kind::Good, tr("%1 confirmed IOTA records found\n").arg(confirmed));
    return true;
}

void IotaCreditImport::import(CreditStore &store, Report &report)
{
    if (m_qsoLines.size() < 2)
        return;
    qint64 count = 0;
    for (qsizetype i = 1; i < m_qsoLines.size(); ++i) {
        if (!isConfirmedLine(m_qsoLines[i]))
            continue;
        const QStringList f = m_qsoLines[i].split(QLatin1Char(','));
        // 19 characters is the length of a date with time such as "2024-01-31 12:34:56". Other
        // lengths are passed over without a report line, so fewer credits may be updated than the
        // check counted as confirmed.
        if (f[2].size() != 19)
            continue;
        QsoClass q = QsoClass::blank();
        q.iota = f[0];
        q.callsign = f[1];
        q.sqlDateTime = f[2];
        q.dateTime = dateFromSqlDateTime(f[2]);
        if (store.updateIotaCredit(q)) {
            ++count;
            // After a success the note is shown only from four characters up; after a failure it
            // is shown whatever its length, as it carries the reason.
            if (q.note.size() >= 4) {
                add(report, ReportLine::Kind::Good, q.note);
                newline(report);
            }
        } else {
            add(report, ReportLine::Kind::Bad, q.note);
            newline(report);
        }
    }
    add(report, ReportLine::Kind::Good, tr("%1 IOTA credits updated\n").arg(count));
}

} // namespace tvk::logbook
