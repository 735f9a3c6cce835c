/*
 * Turns the two summary records into JSON by walking a table that pairs each key with a pointer to
 * the text member it is read from. Both dicdata() methods fill an inner object, leaving out
 * blanks, and wrap it under the record's name. Both jsonData() methods send that object through
 * one shared writer. The records are only read, and nothing is kept between calls.
 */
#include "contestwindow/ContestSummaryRecords.h"

#include <QJsonDocument>
#include <QtDebug>

namespace tvk::contest {

namespace {

void putSummaryText(QJsonObject &o, const char *key, const QString &value)
{
    // A blank text leaves its key out, so a reader has to test for the key instead of expecting an
    // empty string.
    if (!value.isEmpty())
        o.insert(QLatin1String(key), value);
}

void putSummaryZone(QJsonObject &o, const char *key, qint64 zone)
{
    // The default 0 counts as not set. Zone 14 is written as the string "14", not as a JSON
    // number.
    if (zone >= 1)
        o.insert(QLatin1String(key), QString::number(zone));
}

QByteArray summaryJson(const QJsonObject &dic)
{
    const QJsonDocument doc(dic);
    if (doc.isNull()) {
        qWarning("ContestInfo JSON error: %s", "the record cannot be written as JSON");
        return {};
    }
    return doc.toJson(QJsonDocument::Indented);
}

// The JSON keys in the order they are written.
template <class Record>
struct SummaryKey {
    // Only the pointer is kept, so the key must outlive the table; the string literals below do.
    const char *key;
    QString Record::*field;
};

// A new text needs just its member and a row here. QJsonObject keeps its keys sorted, so the row
// order does not show in the output.
const SummaryKey<ContestInfo> kContestInfoKeys[] = {
    {"OperatorCategory", &ContestInfo::operatorCategory}, {"BandCategory", &ContestInfo::bandCategory},
    {"PowerCategory", &ContestInfo::powerCategory},       {"ModeCategory", &ContestInfo::modeCategory},
    {"OverlayCategory", &ContestInfo::overlayCategory},   {"StationCategory", &ContestInfo::stationCategory},
    {"AssistedCategory", &ContestInfo::assistedCategory}, {"TransmitterCategory", &ContestInfo::transmitterCategory},
    {"TimeCategory", &ContestInfo::timeCategory},         {"Operators", &ContestInfo::operators},
};

const SummaryKey<StationInfo> kStationInfoKeys[] = {
    {"Call", &StationInfo::call},         {"Name", &StationInfo::name},
    {"Addr1", &StationInfo::addr1},       {"Addr2", &StationInfo::addr2},
    {"AddrCity", &StationInfo::addrCity}, {"AddrState", &StationInfo::addrState},
    {"AddrZip", &StationInfo::addrZip},   {"AddrCountry", &StationInfo::addrCountry},
    {"GridSquare", &StationInfo::gridSquare}, {"ARRLSect", &StationInfo::arrlSect},
    {"State", &StationInfo::state},       {"Club", &StationInfo::club},
};

} // namespace

QJsonObject ContestInfo::dicdata() const
{
    QJsonObject o;
    for (const auto &k : kContestInfoKeys)
        putSummaryText(o, k.key, this->*k.field);
    return QJsonObject{{QStringLiteral("ContestInfo"), o}};
}

QByteArray ContestInfo::jsonData() const
{
    const QByteArray json = summaryJson(dicdata());
    qInfo("JSON: %s", json.constData());
    return json;
}

QJsonObject StationInfo::dicdata() const
{
    QJsonObject o;
    for (const auto &k : kStationInfoKeys)
        putSummaryText(o, k.key, this->*k.field);
    // The zones are numbers and do not fit the table of QString members, so they are added by
    // hand.
    putSummaryZone(o, "IARUZone", iaruZone);
    putSummaryZone(o, "CQZone", cqZone);
    return QJsonObject{{QStringLiteral("StationInfo"), o}};
}

// Unlike the entry's categories, the station's name and address are not written to the log here.
QByteArray StationInfo::jsonData() const { return summaryJson(dicdata()); }

} // namespace tvk::contest
