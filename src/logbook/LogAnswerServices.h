#pragma once
// What the logbook's answers (DX info strings, entity listings, the Club Log
// queue) need from parts of the program above the store. Each higher part
// installs its implementation at start-up; without one the step is skipped
// or answered from what the logbook alone knows. Tests install fakes.
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "logbook/QsoClass.h"

namespace tvk::logbook {

// One entry of the resolver's entity list, and the row of the entity listings.
struct DxEntity {
    QString dxcc;   // prefix
    QString cntry;  // entity name
    qint64 adif = 0;
    QString cnt;
    bool deleted = false;
    QString locator;
    std::optional<QString> distance;  // unset for an unknown unit
    QString hdg;
    QString infoString;
};

// The country resolver as far as the logbook uses it.
class EntityDirectory {
public:
    virtual ~EntityDirectory() = default;
    // Starts with the placeholders "##" (-999) and "??" (0), then one entry per entity by prefix.
    virtual QList<DxEntity> getAllDXCCs() = 0;
    // The reference locator of the entity of a prefix; empty when unknown.
    virtual QString locatorForPrefix(const QString &prefix) = 0;
};

// Club Log record texts, as the ADIF writer makes them.
class ClubLogRecordWriter {
public:
    virtual ~ClubLogRecordWriter() = default;
    // One record ending with "<eor>" CR LF.
    virtual QString makeOneClublogRecord(const QsoClass &qso) = 0;
    // "<qslcall:N>CALL " followed by the record of the QSO.
    virtual QString makeOneClublogRecordToDelete(const QsoClass &qso, const QString &myCall) = 0;
};

// The Club Log client: asked to upload the queue now.
class ClubLogUploader {
public:
    virtual ~ClubLogUploader() = default;
    virtual void tryToUploadData() = 0;
};

// The station-network server; installed only while it runs.
class StationNetworkRelay {
public:
    virtual ~StationNetworkRelay() = default;
    virtual void postClubLogStatusChange(const QsoList &qsos) = 0;
};

namespace LogAnswerServices {
void setEntityDirectory(std::shared_ptr<EntityDirectory> directory);
void setClubLogRecordWriter(std::shared_ptr<ClubLogRecordWriter> writer);
void setClubLogUploader(std::shared_ptr<ClubLogUploader> uploader);
void setStationNetworkRelay(std::shared_ptr<StationNetworkRelay> relay);
std::shared_ptr<EntityDirectory> entityDirectory();
std::shared_ptr<ClubLogRecordWriter> clubLogRecordWriter();
std::shared_ptr<ClubLogUploader> clubLogUploader();
std::shared_ptr<StationNetworkRelay> stationNetworkRelay();
} // namespace LogAnswerServices

} // namespace tvk::logbook
