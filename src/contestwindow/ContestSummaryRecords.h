#pragma once
// Two plain records describing an entry (its categories and operators) and
// the station behind it, each with a JSON form for a report of the entry.
// Nothing fills or sends them yet; they stand ready for such a report.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace tvk::contest {

struct ContestInfo {
    QString operatorCategory, bandCategory, powerCategory, modeCategory, overlayCategory, operators,
        stationCategory, assistedCategory, transmitterCategory, timeCategory;

    // {"ContestInfo": {...}} with a key only for a text that is not empty.
    QJsonObject dicdata() const;
    // dicdata() as pretty-printed UTF-8 JSON (the text is logged).
    QByteArray jsonData() const;
};

struct StationInfo {
    QString call, name, addr1, addr2, addrCity, addrState, addrZip, addrCountry, gridSquare, arrlSect, state, club;
    qint64 iaruZone = 0;
    qint64 cqZone = 0;

    // {"StationInfo": {...}}: texts only when not empty, zones of 1 or more as decimal text.
    QJsonObject dicdata() const;
    QByteArray jsonData() const;
};

} // namespace tvk::contest
