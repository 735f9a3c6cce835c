#pragma once
// Club Log country-file import and the super-check-partial loads. The new
// country database is built beside the old one and replaces it by one atomic
// rename, only when the whole import succeeded; any failure keeps the old data.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvk::reference {

// Progress and errors of an import. Status texts arrive on the main thread;
// errors on the thread that met them.
class ClublogDelegate {
public:
    virtual ~ClublogDelegate() = default;
    virtual void clublogStatus(const QString &text) = 0;
    virtual void clublogError(const QString &text) = 0;
};

class ClublogDxStuff {
public:
    // Settings: where the files come from. The application key is the one the
    // Club Log client uses: the credential entry, else the setting.
    static inline const QString kCtyUrlKey = QStringLiteral("ClublogCtyUrl");
    static inline const QString kScpUrlKey = QStringLiteral("ClublogScpUrl");
    static inline const QString kCredentialService = QStringLiteral("ClubLog");
    static inline const QString kCredentialAccount = QStringLiteral("ApiKey");
    static inline const QString kApiKeySetting = QStringLiteral("ClublogApiKey");
    // The key, trimmed; empty when none is set anywhere.
    static QString apiKey();

    struct ImportResult {
        bool ok = false;
        QString error;
        qint64 entities = 0, prefixes = 0, callsigns = 0, invalid = 0, cqz = 0;
    };
    struct ScpResult {
        bool ok = false;
        qint64 count = 0;
        QString message;  // the alert's informative text
    };

    ClublogDxStuff();
    void setDelegate(ClublogDelegate *delegate) { m_delegate = delegate; }

    // The import of a downloaded body (gzip-compressed XML). The download
    // itself is the shared checked downloader's (UserListDownloads).
    ImportResult importCountryFile(const QByteArray &gzipBody);
    // The plain-text message of a server's answer that is no country file;
    // nothing when the body is empty, binary or gzip data.
    static std::optional<QString> serverMessage(const QByteArray &body);
    QString getLastUpdateTime();
    bool copyEmptyClubLogDxccDB();
    bool swapDatabases(QString *error = nullptr);

    ScpResult loadClublogScpData(const QByteArray &gzipBody);
    ScpResult loadAndProccessMasterScpFile(const QByteArray &data);

    // gzip (one member); empty with a message when the data is not gzip or is cut short.
    static std::optional<QByteArray> gunzip(const QByteArray &data, QString *error);
    static bool importRunning();

private:
    ImportResult parseAndWrite(const QByteArray &xml);
    ScpResult refillScp(const QStringList &lines, bool skipShortAndComments);
    void sendStatus(const QString &text);
    void sendError(const QString &text);

    QString m_fullDatabasePath;
    ClublogDelegate *m_delegate = nullptr;
};

} // namespace tvk::reference
