/*
 * Passes Club Log reports on to the window's callbacks and sends real-time uploads and deletions
 * one at a time. File uploads and real-time calls use separate clients: the first reports to this
 * object, the second to a relay. A request waits in m_realTime until nextRealTime() hands it to
 * its queue, and the relay calls nextRealTime() again once a status has come back.
 */
#include "contestwindow/ui/ContestQslUploads.h"

#include <QPointer>

#include "logbook/LogModel.h"
#include "platform/Queues.h"

namespace tvk::contest {

namespace {

// A queued call may hold the last reference off the main thread: the client
// then goes away on its own thread.
std::shared_ptr<services::ClublogLogStuff> makeContestClublogClient()
{
    return std::shared_ptr<services::ClublogLogStuff>(new services::ClublogLogStuff(),
                                                      [](services::ClublogLogStuff *c) { c->deleteLater(); });
}

} // namespace

// What the real-time client reports: its one status per call ends the call.
class ContestQslUploads::RealTimeRelay : public QObject, public services::ClublogContestDelegate {
public:
    explicit RealTimeRelay(ContestQslUploads &owner) : m_owner(owner) {}
    void clublogCurrentStatus(const QString &status) override
    {
        // The status is passed on before the busy flag drops, so the window hears of this call
        // before the next one starts.
        m_owner.clublogCurrentStatus(status);
        m_owner.m_realTimeBusy = false;
        m_owner.nextRealTime();
    }
    void clublogUploadFinishedWithSuccess(bool) override {}
    void clublogCurrentValue(double) override {}
    void clublogUploadedQso(const adif::ContestAdifQso &qso) override { m_owner.clublogUploadedQso(qso); }

private:
    ContestQslUploads &m_owner;
};

ContestQslUploads::ContestQslUploads(QObject *parent) : QObject(parent), m_relay(std::make_unique<RealTimeRelay>(*this))
{
}

ContestQslUploads::~ContestQslUploads()
{
    // A queued call can keep a client alive longer than this object, so both clients must let go
    // of their delegates here.
    if (m_clubLog)
        m_clubLog->setContestDelegate(nullptr);
    if (m_realTimeClient)
        m_realTimeClient->setContestDelegate(nullptr);
}

std::shared_ptr<services::ClublogLogStuff> ContestQslUploads::clubLog()
{
    if (!m_clubLog) {
        m_clubLog = makeContestClublogClient();
        m_clubLog->setContestDelegate(this);
    }
    return m_clubLog;
}

void ContestQslUploads::queueRealTime(bool upload, const adif::ContestAdifQso &qso, const QVariantMap &prefs,
                                      const std::shared_ptr<platform::SerialQueue> &queue)
{
    m_realTime.append({upload, qso, prefs, queue});
    nextRealTime();
}

void ContestQslUploads::nextRealTime()
{
    // Runs after each append and each answer; a request that arrives during a call simply stays in
    // the list.
    if (m_realTimeBusy || m_realTime.isEmpty())
        return;
    if (!m_realTimeClient) {
        m_realTimeClient = makeContestClublogClient();
        m_realTimeClient->setContestDelegate(m_relay.get());
    }
    const RealTimeCall call = m_realTime.takeFirst();
    // Set before the hand-over, so that a further request cannot start a second call meanwhile.
    m_realTimeBusy = true;
    // The lambda holds its own copies of the client pointer and the request, so neither depends on
    // this object while the call waits in the queue.
    call.queue->async([client = m_realTimeClient, call] {
        if (call.upload)
            client->uploadOneContestQso(call.qso, call.prefs);
        else
            client->deleteOneContestQso(call.qso, call.prefs);
    });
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
