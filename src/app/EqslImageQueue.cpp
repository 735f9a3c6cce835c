/*
 * Spaces out card requests: requestEqslImage queues an entry and, if the timer is idle, starts it
 * and polls at once; each tick then hands the oldest entry to the opener. The timer stops only
 * when a tick finds the queue empty, so the gap also holds after the last card.
 */
#include "app/EqslImageQueue.h"

#include "platform/UserDefaults.h"
#include "services/QslExchange.h"

namespace tvk::app {

namespace qsl = services::qsl;

EqslImageQueue::EqslImageQueue(Opener opener, QObject *parent) : QObject(parent), m_opener(std::move(opener))
{
    m_timer.setInterval(2000);
    connect(&m_timer, &QTimer::timeout, this, [this] { pollEqsl(); });
}

QUrl EqslImageQueue::cardUrl(const QString &user, const QString &password, const logbook::QsoClass &qso)
{
    const QVariantMap account{{QStringLiteral("eqsluser"), user}, {QStringLiteral("eqslpassword"), password}};
    return qsl::serviceUrl(platform::UserDefaults::standard().stringForKey(qsl::kEqslHostKey),
                           QStringLiteral("/qslcard/GeteQSL.cfm"), qsl::eqslCardQuery(account, qso));
}

void EqslImageQueue::requestEqslImage(const logbook::QsoClass &qso, const QVariantMap &eqslPrefs)
{
    const QString user = eqslPrefs.value(QStringLiteral("eqsluser")).toString();
    const QString password = eqslPrefs.value(QStringLiteral("eqslpassword")).toString();
    if (user.isEmpty() || password.isEmpty() || !qso.dateTime.isValid())
        return;
    m_queue.append({qso, user, password});
    if (!m_timer.isActive()) {
        // Started before the poll, so a request made from within the opener just queues.
        m_timer.start();
        pollEqsl();
    }
}

void EqslImageQueue::pollEqsl()
{
    if (m_queue.isEmpty()) {
        m_timer.stop();
        return;
    }
    // Removed before opening: an entry with an invalid address is dropped, not retried.
    const Entry e = m_queue.takeFirst();
    const QUrl url = cardUrl(e.user, e.password, e.qso);
    if (url.isValid() && m_opener)
        m_opener(e.qso, url);
}

void EqslImageQueue::cancel()
{
    m_queue.clear();
    m_timer.stop();
}

} // namespace tvk::app
