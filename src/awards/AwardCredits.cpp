/*
 * Writes award credits into the QSOs of a logbook and makes a text report of the confirmed DXCC
 * entities. Both credit updates look for the QSO behind a credit record in steps from narrow to
 * wide, then write through LogModel::writeJob. They answer through the records themselves, by
 * checked or note, and the DXCC update also through m_lastWrites. The report takes its entity
 * lines from a resource and adds what the logbook says is confirmed for each band and mode class.
 */
#include "awards/AwardCredits.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHash>

#include <functional>

#include <optional>
#include <sqlite3.h>

#include "common/MyCommonFucs.h"
#include "logbook/DateTVK.h"
#include "reference/DXCCModel.h"

namespace tvk::logbook {

using common::MyCommonFucs;

namespace {

// Keeps the texts of this code under one translation context.
QString trCredits(const char *text) { return QCoreApplication::translate("AwardCredits", text); }

// Gives SQL with fixed mode names only, so it adds no values to bind. The brackets matter: callers
// append it after "and", and a bare "or" would let other calls and bands through. Any group other
// than CW and PHONE takes the last branch, which matches FT8 or RTTY, for example. A QSO whose
// mode is NULL matches none of the conditions.
QString modeClassCondition(const QString &modeGroup)
{
    if (modeGroup == u"CW")
        return QStringLiteral("(mode = 'CW' or mode = 'PCW')");
    if (modeGroup == u"PHONE")
        return QStringLiteral("(mode = 'SSB' or mode = 'LSB' or mode = 'USB' or mode = 'FM' or mode = 'AM')");
    return QStringLiteral("(mode <> 'CW' and mode <> 'PCW' and mode <> 'SSB' and mode <> 'LSB' and mode <> 'USB' "
                          "and mode <> 'AM' and mode <> 'FM')");
}

} // namespace

AwardCredits::AwardCredits(std::shared_ptr<LogModel> log) : m_log(std::move(log)) {}

// ----- DXCC credits -----

int AwardCredits::updateDxccCredits(QsoList &records)
{
    // Counts the credit records that were written, not the QSOs; one record can mark several QSOs.
    int matched = 0;
    QList<qint64> credited;
    // Cleared first, so a failure of an earlier run is not reported again.
    m_lastWrites = {};
    // A file another program holds is waited for, as by the logbook's other
    // writes: its write connection would only be refused after SQLite's wait.
    const std::function<bool()> moot = m_moot ? m_moot : [] { return false; };
    // The job starts only if the wait succeeded, and ran is false when either of the two fails.
    const bool ran = m_log->waitWhileAnotherProgramHolds(moot) && m_log->writeJob([&](sql::Connection &db) {
        for (QsoClass &rec : records) {
            // True stands for "QSO not found" once the run is over. It is taken back as soon as a
            // step finds a QSO.
            rec.checked = true;
            // A record without a usable date matches nothing; it stays listed as not found.
            if (rec.dateString.size() < 5) {
                qInfo("DXCC credit without QSO date: %s %s %s", qPrintable(rec.callsign), qPrintable(rec.band),
                      qPrintable(rec.mode));
                continue;
            }
            // The same condition serves the select and the update, so both reach the same rows.
            const QString base =
                QStringLiteral("callsign = ? and band = ? and ") + modeClassCondition(rec.mode);
            // Tried from narrow to wide. For 2024-05-17 the first step wants that day, the second
            // wants "2024-", which is the year, and the third takes any date. A short date such as
            // "2024-05" cannot equal ten stored characters, so the year step decides.
            const struct {
                QString condition;
                QVariantList values;
            } steps[] = {
                {QStringLiteral(" and substr(datetime, 1, 10) = ?"), {rec.dateString.left(10)}},
                {QStringLiteral(" and substr(datetime, 1, 5) = ?"), {rec.dateString.left(5)}},
                {QString(), {}},
            };
            for (int i = 0; i < 3; ++i) {
                const QString where = base + steps[i].condition;
                // The order must follow the question marks: call, band, then the date if the step
                // has one.
                const QVariantList values = QVariantList{rec.callsign, rec.band} + steps[i].values;
                sql::Statement st;
                if (!st.prepare(db.handle(), QStringLiteral("select id from logbook where ") + where)
                    || !st.bindAll(values)) {
                    qWarning("DXCC credits: %s", qPrintable(db.errorMessage()));
                    break;
                }
                // The update does not tell which rows it changed, so the ids are collected
                // beforehand for Club Log.
                QList<qint64> ids;
                while (st.step() == SQLITE_ROW)
                    ids.append(st.int64(0));
                st.finalize();
                if (ids.isEmpty())
                    continue;
                // The last step ignores the date, so the credit may land on QSOs of other years;
                // the log keeps a trace of that.
                if (i == 2)
                    qInfo("DXCC credit %s %s %s matched QSOs of any date", qPrintable(rec.callsign),
                          qPrintable(rec.band), qPrintable(rec.mode));
                // Found: whether its write works or not, it is no "QSO not found".
                rec.checked = false;
                ++m_lastWrites.tried;
                // The credits value comes first because its question mark stands in the set part,
                // before those of the condition.
                if (db.exec(QStringLiteral("update logbook set credits = ? where ") + where,
                            QVariantList{rec.credits} + values)) {
                    ++matched;
                    credited += ids;
                } else {
                    qWarning("Error while updating DXCC credits: %s", qPrintable(db.errorMessage()));
                    // Only the first reason is kept; the later ones go to the log.
                    if (m_lastWrites.failure.isEmpty())
                        m_lastWrites.failure = m_log->saveFailureReason(db.errorCode(), db.errorMessage());
                }
                // The first step with a hit ends the search, also when its write failed. Going on
                // would mark QSOs of other dates as well.
                break;
            }
        }
    });
    m_lastWrites.stored = matched;
    if (!ran) {
        // Nothing could be looked at: no record is told as not found.
        for (QsoClass &rec : records)
            rec.checked = false;
        // Counts all records as tried and none as stored. There is no SQLite error at hand, so the
        // reason is asked for with code 0.
        m_lastWrites = {qint64(records.size()), 0, m_log->saveFailureReason(0, QString())};
        return 0;
    }
    // Club Log learns the new credits with the QSOs as they are now stored.
    QsoList changed;
    for (qint64 id : credited)
        changed += m_log->getQSOsFromQueryString(QStringLiteral("select * from logbook where id = ?"), {id});
    m_log->updateQsosForClublog(changed);
    return matched;
}

// ----- IOTA credits -----

bool AwardCredits::updateIotaCredit(QsoClass &record)
{
    // The parsed time is preferred; the SQL text is read only when that one is not valid.
    const QDateTime start =
        record.dateTime.isValid() ? record.dateTime : dateFromSqlDateTime(record.sqlDateTime);
    // Each way out without a QSO goes through here, so the record carries a note whenever false is
    // returned for that reason.
    auto notFound = [&] {
        record.note = trCredits("QSO not found: %1 %2").arg(record.sqlDateTime, record.callsign);
        return false;
    };
    if (!start.isValid() || record.callsign.isEmpty())
        return notFound();

    // Synced logbook: the bounds included, the newest QSO of a window first,
    // and the QSO named by its UUID.
    const bool synced = m_log->isSyncLog();
    // Both forms bind the call, the start and the end, in that order, so find can run either of
    // them.
    const QString statement =
        synced ? QStringLiteral("select * from logbook where callsign = ? and datetime >= ? and datetime <= ? "
                                "order by datetime desc")
               : QStringLiteral("select * from logbook where callsign = ? and datetime > ? and datetime < ? "
                                "order by id");
    // The file's second pass: the plain call in any letter case, or that call
    // with a suffix of its own ("/P", "/M" ...); never a longer call (G4A is
    // not G4AA).
    const QString plainOrSuffixed = QStringLiteral(
        "select * from logbook where (upper(callsign) = upper(?) or "
        "upper(substr(callsign, 1, length(?) + 1)) = upper(?) || '/') and datetime > ? and datetime < ? order by id");
    // Looks 10, 30 and 70 minutes to either side of the credit's time and stops at the first
    // window with a hit. For a credit at 12:00, a QSO at 12:25 turns up in the second window,
    // 11:30 to 12:30. Within a window the order of the statement decides which QSO is taken.
    auto find = [&](const QString &statement, const QVariantList &calls) -> std::optional<QsoClass> {
        for (int seconds : {600, 1800, 4200}) {
            // The calls fill the question marks ahead of the two times: one for the exact
            // statement, three for the suffix form. For the call G4A that form compares the first
            // four characters, so G4A/P gives "G4A/" and matches.
            const QsoList found = m_log->getQSOsFromQueryString(
                statement, calls + QVariantList{sqlDateTime(start.addSecs(-seconds)), sqlDateTime(start.addSecs(seconds))});
            if (!found.isEmpty())
                return found.first();
        }
        return std::nullopt;
    };
    // The call is tried exactly as the credit has it before any other form.
    std::optional<QsoClass> qso = find(statement, {record.callsign});
    const bool portable = record.callsign.endsWith(QLatin1String("/P"), Qt::CaseInsensitive);
    // Takes off the two characters of "/P": DL1ABC/P becomes DL1ABC. A call of nothing but "/P"
    // leaves an empty text, which the file logbook's second search skips.
    const QString plain = portable ? record.callsign.chopped(2) : record.callsign;
    if (!qso && synced && portable)
        // Synced logbook: a portable credit finds the QSO under the plain call, and only that call.
        qso = find(statement, {plain});
    else if (!qso && !synced && !plain.isEmpty())
        // Logbook file: a credit for the plain call also finds the QSO logged portable.
        qso = find(plainOrSuffixed, {plain, plain, plain});
    if (!qso)
        return notFound();

    // The credit record has the last word: an IOTA reference in the log that differs from it is
    // overwritten.
    const bool correct = qso->iota != record.iota;
    // Stays false when the job does not run or the transaction fails, so the check after the job
    // covers both cases.
    bool written = false;
    QString failure;
    const bool ran = m_log->writeJob([&](sql::Connection &db) {
        QString error;
        // A statement that runs but changes no row counts as a failure too. That happens when the
        // QSO was deleted between the search and this write.
        auto run = [&](const QString &statement, const QVariantList &values) {
            if (!db.exec(statement, values)) {
                error = db.errorMessage();
                return false;
            }
            if (db.changes() != 1) {
                error = QStringLiteral("the QSO is no longer in the logbook");
                return false;
            }
            return true;
        };
        // The correction and the credit are one change: both or neither.
        const QString where = synced ? QStringLiteral(" where uuid = ?") : QStringLiteral(" where id = ?");
        // Each kind of logbook is written by the key that names its QSOs: the UUID text without
        // braces, or the row id.
        const QVariant key = synced ? QVariant(qso->uuid.toString(QUuid::WithoutBraces)) : QVariant(qso->rowid);
        written = sql::inTransaction(db, [&] {
            // A failed correction returns before the credit is written, which ends the transaction
            // as failed.
            if (correct && !run(QStringLiteral("update logbook set iota = ?") + where, {record.iota, key}))
                return false;
            return run(QStringLiteral("update logbook set iotacredits = 'IOTA'") + where, {key});
        });
        if (!written) {
            qWarning("Error while saving IOTA credits: %s", qPrintable(error.isEmpty() ? db.errorMessage() : error));
            // A SQLite error is put into the logbook's own words. Without one, the text set by run
            // is used, for example that the QSO is gone.
            failure = db.failureCode() != 0 ? m_log->saveFailureReason(db.failureCode(), db.failureMessage()) : error;
        }
    });
    if (!ran)
        failure = m_log->saveFailureReason(0, QString());
    if (!written) {
        record.note = trCredits("Error while saving IOTA credits: %1 %2").arg(record.sqlDateTime, record.callsign);
        if (!failure.isEmpty())
            record.note += QStringLiteral(" (%1)").arg(failure);
        return false;
    }
    // A note can therefore come with a successful return. qso still holds the reference from
    // before the update, so with EU-005 logged and EU-115 credited the note names both, while the
    // log now has EU-115.
    if (correct)
        record.note = trCredits("%1 %2 in log: %3 in IOTA record: %4")
                          .arg(record.sqlDateTime, record.callsign, qso->iota, record.iota);
    return true;
}

// ----- most-wanted report -----

qint64 AwardCredits::mostWantedOverride(const QString &prefix)
{
    // Fixed entity numbers for these prefixes, which take precedence over the lookup in DXCCModel.
    // The prefix must match exactly, slash included, and 0 means that the lookup decides.
    static const QHash<QString, qint64> table = {
        {"1S", 247},    {"3C0", 195},   {"5A", 436},    {"UA2", 126},  {"IS", 225},   {"4U1I", 117},
        {"4U1U", 289},  {"CE0X", 217},  {"FT/G", 99},   {"FT/J", 124}, {"FT/T", 276}, {"FT/W", 41},
        {"FT/X", 131},  {"FT/Z", 10},   {"HK0/A", 216}, {"HK0/M", 161}, {"JD/M", 177}, {"JD/O", 192},
        {"KH3", 123},   {"KH6", 110},   {"KH9", 297},   {"PJ2", 517},  {"PJ4", 520},  {"PJ5", 519},
        {"PJ7", 518},   {"R1F", 61},    {"VK0M", 153},  {"VP6", 172},  {"VU7", 142},  {"YV0", 17},
        {"ZK3", 270},   {"ZL7", 34}};
    return table.value(prefix, 0);
}

// Builds the whole report in memory, with CRLF line ends. If the resource cannot be opened, the
// heading and the closing line still come out.
QString AwardCredits::makeMostWantedCfd()
{
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    out += m_log->getMyCallsign() + crlf;
    out += QString(62, QLatin1Char('-')) + crlf;
    out += QStringLiteral("Most Wanted - Overview Confirmed Entities - Exported from Tavrikon") + crlf;
    out += QStringLiteral("       (M=Mixed C=CW F=Phone R=Rest)") + crlf;
    out += QString(62, QLatin1Char('=')) + crlf + crlf;
    QString header = QStringLiteral("Entity").leftJustified(22, QLatin1Char(' ')) + QLatin1Char('\\');
    // "MHz:" ends at column 37, and eleven headings of six characters bring the line to 103, the
    // length of the dashes below. A band cell such as "  MC-R" is six characters wide as well.
    header = header.leftJustified(33, QLatin1Char(' ')) + QStringLiteral("MHz:");
    for (const char *t : {"ALL", "1.8", "3.5", "7", "10", "14", "18", "21", "24", "28", "50"})
        header += QString::fromLatin1(t).rightJustified(6, QLatin1Char(' '));
    out += header + QLatin1Char(' ') + crlf;
    out += QString(103, QLatin1Char('-')) + crlf;

    QFile f(QStringLiteral(":/MostWanted.txt"));
    if (f.open(QIODevice::ReadOnly)) {
        reference::DXCCModel dx;
        // The logbook's confirmation questions, answered from its cached
        // DX info strings; the query spot carries entity, band and mode class.
        common::OneDxSpotClass query;
        // Asks one question for each mode class and gives a letter or a dash: CW and the rest
        // confirmed, but not phone, reads "C-R". It changes xMode in the shared query and leaves
        // it at 2, while entity and band must have been set by the caller.
        const auto modeLetters = [&](const std::function<bool(const common::OneDxSpotClass &)> &cfd) {
            QString s;
            for (const auto &[xMode, letter] : {std::pair{1, u'C'}, std::pair{3, u'F'}, std::pair{2, u'R'}}) {
                query.xMode = xMode;
                s += cfd(query) ? QChar(letter) : QLatin1Char('-');
            }
            return s;
        };
        const QStringList lines = QString::fromUtf8(f.readAll()).split(crlf);
        // The entity of each line first, so that the DX info strings the
        // questions read can be completed in one go.
        QList<qint64> entities;
        for (const QString &line : lines) {
            // A line under seven characters ends the list. The loop below stops at the same test,
            // so every line that reaches entities.at(i) has its entry.
            if (line.size() < 7)
                break;
            const QString prefix = line.left(6).trimmed();
            const qint64 fixed = mostWantedOverride(prefix);
            entities << (fixed != 0 ? fixed : dx.getDXCC(prefix).adif);
        }
        m_log->makeMissingGroupInfoStrings(entities);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString &line = lines[i];
            // Added before the length test, so the short line that ends the list still appears in
            // the report.
            out += line;
            if (line.size() < 7)
                break;
            const qint64 adif = entities.at(i);
            if (adif < 1) {
                qInfo("Unknown: %s", qPrintable(line.left(6).trimmed()));
                // Five characters here and six for each of the ten bands, as wide as the real
                // cells, so the columns stay in line.
                out += QStringLiteral(" ----");
                for (int k = 0; k < 10; ++k)
                    out += QStringLiteral("  ----");
                out += crlf;
                continue;
            }
            // A fresh query, so that the band left over from the line before does not reach the
            // questions over all bands.
            query = common::OneDxSpotClass();
            query.adif = adif;
            out += m_log->dxCfd(adif) ? QStringLiteral(" M") : QStringLiteral(" -");
            out += modeLetters([this](const common::OneDxSpotClass &q) { return m_log->modeCfd(q); });
            // Band numbers 1 to 10 stand under the headings from 1.8 to 50.
            for (qint64 b = 1; b <= 10; ++b) {
                query.xBand = b;
                // Set back for the question about the band alone, since modeLetters left its last
                // mode class in the query.
                query.xMode = 0;
                out += m_log->bandCfd(query) ? QStringLiteral("  M") : QStringLiteral("  -");
                out += modeLetters([this](const common::OneDxSpotClass &q) { return m_log->bandModeCfd(q); });
            }
            out += crlf;
        }
    }
    out += crlf + QStringLiteral("Checksum: xxxxxxxx") + crlf;
    return out;
}

} // namespace tvk::logbook
