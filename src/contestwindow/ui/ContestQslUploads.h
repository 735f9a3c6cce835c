#pragma once
// The contest window's side of the Club Log client and of TQSL: it holds the
// client (made on first need, reporting to this object), the cached Club Log
// account, the QSOs of a file upload in progress and the TQSL run.
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "contest/store/C_QsoClass.h"
#include "services/ClublogLogStuff.h"
#include "services/TqslRunner.h"

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::contest {

class ContestQslUploads : public QObject, public services::ClublogContestDelegate {
public:
    explicit ContestQslUploads(QObject *parent = nullptr);
    ~ContestQslUploads() override;

    // The client of the file uploads, made on first need.
    std::shared_ptr<services::ClublogLogStuff> clubLog();
    // Real-time uploads and deletions, one after the other: the next request
    // leaves only when the service has answered the one before, so that an
    // edit's deletion of the old QSO never overtakes its new upload. Each
    // call goes to the client from `queue`.
    void queueRealTime(bool upload, const adif::ContestAdifQso &qso, const QVariantMap &prefs,
                       const std::shared_ptr<platform::SerialQueue> &queue);
    int realTimeWaiting() const { return int(m_realTime.size()) + (m_realTimeBusy ? 1 : 0); }
    services::TqslRunner &tqsl() { return m_tqsl; }

    QVariantMap clublogPrefs;
    // The QSOs of the Club Log file upload in progress; nothing when none runs.
    std::optional<C_QsoList> qsosForClublogUpload;
    // The QSOs handed to the running TQSL.
    C_QsoList qsosForLotwUpload;

    // What the client reports, passed on to the window (main thread).
    std::function<void(const QString &)> onStatus;
    std::function<void(double)> onValue;
    std::function<void(bool)> onFinished;
    std::function<void(const adif::ContestAdifQso &)> onUploadedQso;

    void clublogCurrentStatus(const QString &status) override;
    void clublogUploadFinishedWithSuccess(bool success) override;
    void clublogCurrentValue(double value) override;
    void clublogUploadedQso(const adif::ContestAdifQso &qso) override;

private:
    class RealTimeRelay;
    struct RealTimeCall {
        bool upload = true;
        adif::ContestAdifQso qso;
        QVariantMap prefs;
        std::shared_ptr<platform::SerialQueue> queue;
    };
    void nextRealTime();

    std::shared_ptr<services::ClublogLogStuff> m_clubLog;
    // A client of its own: each of its answers ends exactly one real-time call.
    std::shared_ptr<services::ClublogLogStuff> m_realTimeClient;
    std::unique_ptr<RealTimeRelay> m_relay;
    QList<RealTimeCall> m_realTime;
    bool m_realTimeBusy = false;
    services::TqslRunner m_tqsl;
};

} // namespace tvk::contest
