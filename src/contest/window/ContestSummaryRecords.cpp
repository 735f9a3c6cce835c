/*
 * Turns the contest and station details of a summary into indented JSON. Each record's dicdata
 * collects its filled fields into an object wrapped under the record's name, and jsonData passes
 * that through one shared writer. Unset fields are left out, so a reader of the JSON must expect
 * missing keys.
 */
#include "contest/window/ContestSummaryRecords.h"

#include <QJsonDocument>
#include <QtDebug>

namespace tvk::contest {

namespace {

void putSummaryText(QJsonObject &o, const char *key, const QString &value)
{
    if (!value.isEmpty())
        o.insert(QLatin1String(key), value);
}

// Zones are written as text, so 14 becomes "14". Zero and negative values count as unset and leave
// no key.
void putSummaryZone(QJsonObject &o, const char *key, qint64 zone)
{
    if (zone >= 1)
        o.insert(QLatin1String(key), QString::number(zone));
}

// Returns an empty byte array on failure, which callers can tell from a record without data.
QByteArray summaryJson(const QJsonObject &dic)
{
    const QJsonDocument doc(dic);
    if (doc.isNull()) {
        qWarning("ContestInfo JSON error: %s", "the record cannot be written as JSON");
        return {};
    }
    return doc.toJson(QJsonDocument::Indented);
}

} // namespace

QJsonObject ContestInfo::dicdata() const
{
    QJsonObject o;
    putSummaryText(o, "OperatorCategory", operatorCategory);
    putSummaryText(o, "BandCategory", bandCategory);
    putSummaryText(o, "PowerCategory", powerCategory);
    putSummaryText(o, "ModeCategory", modeCategory);
    putSummaryText(o, "OverlayCategory", overlayCategory);
    putSummaryText(o, "StationCategory", stationCategory);
    putSummaryText(o, "AssistedCategory", assistedCategory);
    putSummaryText(o, "TransmitterCategory", transmitterCategory);
    putSummaryText(o, "TimeCategory", timeCategory);
    putSummaryText(o, "Operators", operators);
    // The wrapper is present even when no field is set, giving an object with an empty
    // "ContestInfo" inside.
    return QJsonObject{{QStringLiteral("ContestInfo"), o}};
}

QByteArray ContestInfo::jsonData() const
{
    const QByteArray json = summaryJson(dicdata());
    // An empty result is still printable here, as constData of an empty QByteArray points to a
    // terminated string.
    qInfo("JSON: %s", json.constData());
    return json;
}

QJsonObject StationInfo::dicdata() const
{
    QJsonObject o;
    putSummaryText(o, "Call", call);
    putSummaryText(o, "Name", name);
    putSummaryText(o, "Addr1", addr1);
    putSummaryText(o, "Addr2", addr2);
    putSummaryText(o, "AddrCity", addrCity);
    putSummaryText(o, "AddrState", addrState);
    putSummaryText(o, "AddrZip", addrZip);
    putSummaryText(o, "AddrCountry", addrCountry);
    putSummaryText(o, "GridSquare", gridSquare);
    putSummaryText(o, "ARRLSect", arrlSect);
    putSummaryText(o, "State", state);
    putSummaryText(o, "Club", club);
    putSummaryZone(o, "IARUZone", iaruZone);
    putSummaryZone(o, "CQZone", cqZone);
    return QJsonObject{{QStringLiteral("StationInfo"), o}};
}

QByteArray StationInfo::jsonData() const { return summaryJson(dicdata()); }

} // namespace tvk::contest
