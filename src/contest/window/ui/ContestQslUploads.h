#pragma once
// The contest window's side of the Club Log client and of TQSL: it holds the
// client (made on first need, reporting to this object), the cached Club Log
// account, the QSOs of a file upload in progress and the TQSL run.
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "contest/store/C_QsoClass.h"
#include "services/ClublogLogStuff.h"
#include "services/TqslRunner.h"

namespace tvk::contest {

class ContestQslUploads : public QObject, public services::ClublogContestDelegate {
public:
    explicit ContestQslUploads(QObject *parent = nullptr);
    ~ContestQslUploads() override;

    // The client, made on first need; shared so that a queued call keeps it alive.
    std::shared_ptr<services::ClublogLogStuff> clubLog();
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
    std::shared_ptr<services::ClublogLogStuff> m_clubLog;
    services::TqslRunner m_tqsl;
};

} // namespace tvk::contest
