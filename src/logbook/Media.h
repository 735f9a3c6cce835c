#pragma once
// Files attached to call signs (QSL scans, photos, recordings). In a file
// logbook they are rows of the table "data"; in the synced logbook they live
// in its store, reached through the installed SyncedMediaBackend. Lists never
// carry the bytes; the bytes of one attachment are read when it is shown.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace tvk::logbook {

class LogModel;

struct MediaDataSet {
    qint64 rowId = 0;   // file logbook
    QUuid uuid;         // synced logbook
    QString callsign;
    QString fileName;
    QString mimeType;
    QString dateTime;   // "yyyy-MM-dd HH:mm:ss"
    std::optional<QByteArray> mediaData;  // only where asked for
};

// The synced store's side of the attachments.
class SyncedMediaBackend {
public:
    virtual ~SyncedMediaBackend() = default;
    virtual bool saveData(const QByteArray &data, const QString &mime, const QString &name, const QString &call) = 0;
    virtual QList<MediaDataSet> getAllMedia() = 0;
    virtual std::optional<QByteArray> getMediaDataForUuid(const QUuid &uuid) = 0;
    virtual void deleteMediaWithId(const QUuid &uuid) = 0;
    // Every attachment with its bytes (export of the synced logbook).
    virtual QList<MediaDataSet> getAllDataWithData() = 0;
};

namespace MediaServices {
void setSyncedMediaBackend(std::shared_ptr<SyncedMediaBackend> backend);
std::shared_ptr<SyncedMediaBackend> syncedMediaBackend();
} // namespace MediaServices

// The attachment operations of one logbook access object.
class LogMedia {
public:
    explicit LogMedia(LogModel &log) : m_log(log) {}

    // True when the attachment was stored.
    bool saveData(const QByteArray &data, const QString &mime, const QString &name, const QString &call);
    QList<MediaDataSet> getAllMedia();
    // The bytes of one attachment, or none.
    std::optional<QByteArray> getMediaDataForId(qint64 rowId, const QUuid &uuid);
    // File logbook: posted to the write queue and returns at once.
    void deleteMediaWithId(qint64 rowId, const QUuid &uuid);

private:
    LogModel &m_log;
};

} // namespace tvk::logbook
