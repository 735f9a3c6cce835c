#pragma once
// Downloads of the user lists (LoTW, eQSL, Club Log) and of the reference
// data (country file, super-check-partial lists). Every download is checked
// before it replaces the file it updates; a failed one keeps the old file and
// says why. Files are written to the application folder through a temporary
// file and a rename.
//
// The menu entry points start their work on background threads and report
// through the DownloadReporter on the main thread. The workers themselves
// (loadLoTW ...) block and answer the alert they would show; tests call them.
#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

#include "reference/ClublogDxStuff.h"

namespace tvk::platform {
class ConcurrentQueue;
}

namespace tvk::downloads {

struct Alert {
    enum class Style { Warning, Informational };
    Style style = Style::Warning;
    QString message;
    QString informative;
    bool operator==(const Alert &o) const = default;
};

// Receives what the downloads have to say; always called on the main thread.
class DownloadReporter {
public:
    virtual ~DownloadReporter() = default;
    virtual void showAlert(const Alert &alert) = 0;
    // Bytes received of a running download (total -1 when unknown).
    virtual void downloadProgress(const QString &what, qint64 received, qint64 total) {}
    // The complete eQSL download started or ended (its menu item follows it).
    virtual void allEqslRunningChanged(bool running) {}
};

class UserListDownloads {
public:
    // Settings: scheme and host of each service (paths are fixed).
    static inline const QString kEqslHostKey = QStringLiteral("EqslWebHost");
    static inline const QString kLotwHostKey = QStringLiteral("LotwHost");
    static inline const QString kClublogHostKey = QStringLiteral("ClublogHost");
    static inline const QString kMasterScpHostKey = QStringLiteral("MasterScpHost");

    static inline const QString kEqslAgPath = QStringLiteral("/qslcard/DownloadedFiles/AGMemberList.txt");
    static inline const QString kEqslAllPath = QStringLiteral("/DownloadedFiles/eQSLMemberList.csv");
    static inline const QString kLotwPath = QStringLiteral("/lotw-user-activity.csv");
    static inline const QString kClublogUsersPath = QStringLiteral("/clublog-users.json.zip");
    static inline const QString kMasterScpPath = QStringLiteral("/MASTER.SCP");

    static inline const QString kLotwFile = QStringLiteral("lotw.txt");
    static inline const QString kEqslFile = QStringLiteral("eqsl.txt");
    static inline const QString kEqslAllFile = QStringLiteral("eQSLallUsers.data");
    static inline const QString kClublogZipFile = QStringLiteral("clublog-users.zip");
    static inline const QString kClublogJsonFile = QStringLiteral("clublog_users.json");

    // Size limits of the downloads.
    static constexpr qint64 kMaxListBytes = 64LL * 1024 * 1024;
    static constexpr qint64 kMaxJsonBytes = 128LL * 1024 * 1024;

    explicit UserListDownloads(DownloadReporter *reporter = nullptr);
    ~UserListDownloads();  // waits for running downloads
    UserListDownloads(const UserListDownloads &) = delete;
    UserListDownloads &operator=(const UserListDownloads &) = delete;

    // ---- menu entry points (return at once) ----
    // `countryImported` runs on the main thread after a country file was installed.
    void menuLoadAllData(reference::ClublogDelegate *countryDelegate, std::function<void()> countryImported = {});
    void menuLoadDataLotwUsers();
    void menuLoadDataEqslUsers();
    void menuLoadDataAllEqslUsers();
    void menuLoadDataDxcc(reference::ClublogDelegate *countryDelegate, std::function<void()> countryImported = {});
    void menuLoadDataSCP();
    void menuLoadDataClJson();
    void menuLoadDataMasterScp();
    // The own file the user chose ("txt" only; the window asks for it).
    void menuLoadDataSCP_Custom(const QString &path);

    bool allEqslRunning() const { return m_allEqslRunning.load(); }
    // Waits until every started download has ended (tests, shutdown).
    void waitForDone();

    // ---- workers (block; any thread) ----
    Alert loadLoTW();
    Alert loadEqslUsers();
    Alert loadAllEqslUsers();
    Alert loadClubJsonData();
    reference::ClublogDxStuff::ImportResult loadClubLogdDxccData(reference::ClublogDelegate *delegate);
    Alert loadClubScpData();
    Alert loadMasterScp();
    Alert processMasterScp(const QByteArray &data);

    // How many lines of a downloaded list have the list's own form. A service
    // that answers with something else ("Service temporarily unavailable")
    // must not replace a good list: most lines have to fit.
    struct ListLines {
        qint64 lines = 0;  // lines that are not blank
        qint64 good = 0;
        bool mostlyGood() const { return good > 0 && good * 2 >= lines; }
    };
    // A call sign as the services list them.
    static bool looksLikeCall(QStringView text);
    // The calls of LoTW's activity list: each line a call sign, a date
    // (yyyy-MM-dd) and a time (HH:mm:ss), comma-separated.
    static QStringList lotwCallsOfActivity(const QByteArray &body, ListLines *lines);
    // eQSL's AG list: a call sign a line.
    static ListLines eqslAgLines(const QByteArray &body);

    // The member list to "eQSLallUsers.data"; answers the number of entries.
    static qint64 proccessAllEqslData(const QByteArray &data);
    // The member list as the archive stores it (call -> entry).
    static QVariantMap parseAllEqslData(const QByteArray &data, ListLines *lines = nullptr);
    // Entries of the stored lists (0 when missing or unreadable).
    static qint64 numberOfLotwUsers();
    static qint64 numberOfEqslUsers();
    static qint64 numberOfAllEqslUsers(QString *error = nullptr);
    static QString filePath(const QString &name);

private:
    void runInBackground(std::function<void()> task);
    void report(const Alert &alert);
    std::function<void(qint64, qint64)> progressFor(const QString &what);

    DownloadReporter *m_reporter;
    std::atomic<bool> m_allEqslRunning{false};
    std::unique_ptr<platform::ConcurrentQueue> m_queue;
};

} // namespace tvk::downloads
