/*
 * Connects the Club Log client to the contest window. The client is created on the first clubLog()
 * call with this object as its delegate, and its reports are forwarded to the window's callbacks.
 * A callback that is not set simply drops its report.
 */
#include "contest/window/ui/ContestQslUploads.h"

#include "logbook/LogModel.h"

namespace tvk::contest {

ContestQslUploads::ContestQslUploads(QObject *parent) : QObject(parent) {}

ContestQslUploads::~ContestQslUploads()
{
    // Other holders of the shared pointer can keep the client alive after this object, so its
    // pointer back to here must be cleared first.
    if (m_clubLog)
        m_clubLog->setContestDelegate(nullptr);
}

std::shared_ptr<services::ClublogLogStuff> ContestQslUploads::clubLog()
{
    if (!m_clubLog) {
        // A queued call may hold the last reference off the main thread: the
        // client then goes away on its own thread.
        m_clubLog = std::shared_ptr<services::ClublogLogStuff>(new services::ClublogLogStuff(),
                                                               [](services::ClublogLogStuff *c) { c->deleteLater(); });
        m_clubLog->setContestDelegate(this);
    }
    return m_clubLog;
}

void ContestQslUploads::clublogCurrentStatus(const QString &status)
{
    if (onStatus)
        onStatus(status);
}

void ContestQslUploads::clublogUploadFinishedWithSuccess(bool success)
{
    if (onFinished)
        onFinished(success);
}

void ContestQslUploads::clublogCurrentValue(double value)
{
    if (onValue)
        onValue(value);
}

void ContestQslUploads::clublogUploadedQso(const adif::ContestAdifQso &qso)
{
    if (onUploadedQso)
        onUploadedQso(qso);
}

} // namespace tvk::contest
