#pragma once
// Logbooks of any size for benchmarks and the tests of large logbooks: a new
// logbook file filled by one statement, so that a million QSOs take seconds.
// The QSOs look like a real station's: 150,000 distinct calls (fewer in
// small logbooks) over 25 prefixes, five bands, four modes, a QSO every ten
// minutes from 1990 on, QSL letters of every kind (the paper, LoTW, eQSL and
// Club Log queues all hold some), a note on every tenth QSO. Calls are
// <prefix><digit><three letters> ("DL1ABC"); "DL1A" is in about 1 QSO of
// 6,500, "JA2B" likewise.
#include <QString>

#include <sqlite3.h>

#include "logbook/LogbookFile.h"

namespace tvk::test {

inline bool makeGeneratedLogbook(const QString &path, qint64 qsos, QString *error = nullptr)
{
    if (!logbook::LogbookFile::createNewLogbook(path, error))
        return false;
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    // Indexes are made once, after the rows.
    const QString sql = QStringLiteral(
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "DROP INDEX IF EXISTS logbook_callsign; DROP INDEX IF EXISTS logbook_datetime;"
        "DROP INDEX IF EXISTS logbook_dxccadif;"
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < @N@ - 1),"
        " r(i, p, s, t) AS (SELECT i, i % 25, ((i / 25) * 7919) % 6000, 631152000 + i * 600 FROM n)"
        "INSERT INTO logbook (id, date, time, callsign, band, qrg, mode, rsttx, rstrx, qsl, lotwqsl, eqsl, dxcc, cq,"
        " itu, cnt, state, note, locator, manager, qslindate, qsloutdate, datetime, iota, satname, satmode,"
        " satrxband, power, dxccadif, name, qth, prefix, county, clublog, arrlcredit, user_1, user_2, user_3,"
        " user_4, credits, iotacredits)"
        " SELECT i + 1, strftime('%Y-%m-%d', t, 'unixepoch'), strftime('%H%M', t, 'unixepoch'),"
        " substr('DLJAKAWAG0F5I2EAOHSMPAVKZLLUPYVEUAOKSPHAYOYUZSLZ9AVU', p * 2 + 1, 2) || (s % 10)"
        "   || char(65 + s / 10 % 26) || char(65 + s / 260 % 26) || char(65 + s * 7 % 26),"
        " substr('20m40m80m15m10m', (i / 3) % 5 * 3 + 1, 3), 14000 + i % 350,"
        " trim(substr('CW  SSB FT8 RTTY', (i / 7) % 4 * 4 + 1, 4)), '599', '599',"
        " substr('WRYNQ', i % 5 + 1, 1), substr('WYNL', i % 4 + 1, 1), substr('WRYN', (i / 3) % 4 + 1, 1),"
        " trim(substr('DLJAK W G F I EAOHSMPAVKZLLUPYVEUAOKSPHAYOYUZSLZ9AVU', p * 2 + 1, 2)),"
        " '14', '28', substr('EUASNAEU', (p % 4) * 2 + 1, 2), '',"
        " CASE WHEN i % 10 = 0 THEN 'tnx fer QSO 73' ELSE '' END, 'JO30AA', '', '', '',"
        " strftime('%Y-%m-%d %H:%M:%S', t, 'unixepoch'), '', '', '', '', '100', 230 + p, 'Hans', 'Koeln',"
        " '', '', substr('WXYN', (i / 7) % 4 + 1, 1), 0, '', '', '', '', '', ''"
        " FROM r;"
        "COMMIT;"
        "CREATE INDEX logbook_callsign ON logbook (callsign);"
        "CREATE INDEX logbook_datetime ON logbook (datetime);"
        "CREATE INDEX logbook_dxccadif ON logbook (dxccadif);")
                            .replace(QStringLiteral("@N@"), QString::number(qsos));
    char *message = nullptr;
    bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

} // namespace tvk::test
