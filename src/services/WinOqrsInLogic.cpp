/*
 * Turns one answer of the OQRS service into rows, matches each row with a logbook QSO and writes
 * the new paper-QSL letter back. process() drives this: it rejects failed transfers first, then
 * marks, moves the start date, orders the rows and composes the status. The rows double as display
 * data, so their qsl and qrg fields are overwritten with the letter change and the not-in-log
 * marker.
 */
#include "services/WinOqrsInLogic.h"

#include <QObject>

#include <algorithm>

#include "adif/Adif.h"
#include "logbook/LogModel.h"
#include "logbook/WriteTally.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

namespace tvk::services {

using logbook::QsoClass;
using platform::UserDefaults;

const QStringList &OqrsRequests::columns()
{
    static const QStringList c{QStringLiteral("dateString"), QStringLiteral("timeString"), QStringLiteral("callsign"),
                               QStringLiteral("band"), QStringLiteral("mode"), QStringLiteral("qsl")};
    return c;
}

QDateTime OqrsRequests::storedStartDate()
{
    // A stored value that does not convert to a valid date is treated like a missing one.
    const QVariant v = UserDefaults::standard().objectForKey(kLastDateKey);
    const QDateTime d = v.toDateTime();
    if (v.isValid() && d.isValid())
        return d;
    return QDateTime::currentDateTime().addSecs(-kFirstQuerySpanSeconds);
}

// An unknown column gives a null string, so sorting by one compares all rows as equal and leaves
// their order alone.
QString OqrsRequests::valueOf(const QsoClass &q, const QString &column)
{
    if (column == u"dateString") return q.dateString;
    if (column == u"timeString") return q.timeString;
    if (column == u"callsign") return q.callsign;
    if (column == u"band") return q.band;
    if (column == u"mode") return q.mode;
    if (column == u"qsl") return q.qsl;
    if (column == u"sqlDateTime") return q.sqlDateTime;
    return QString();
}

void OqrsRequests::sortBy(const QString &column, bool ascending)
{
    // process() passes m_sortColumn itself as the argument; assigning it to itself is harmless.
    m_sortColumn = column;
    m_ascending = ascending;
    if (column.isEmpty())
        return;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QsoClass &a, const QsoClass &b) {
        // Dates sort as moments, not as texts in the user's date style.
        if (column == u"dateString" || column == u"timeString")
            return ascending ? a.dateTime < b.dateTime : b.dateTime < a.dateTime;
        // Both directions use a strict comparison, as the sort requires, so equal rows keep their
        // order either way. Bands compare as text: "10m" comes before "6m".
        const int c = QString::compare(valueOf(a, column), valueOf(b, column), Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
}

bool OqrsRequests::process(const QString &text, const QString &error, int httpStatus, logbook::LogModel &log)
{
    // The test is for null, so an empty but non-null error still counts as a failure. Both early
    // returns leave the previous rows in place.
    if (!error.isNull()) {
        m_status = error;
        m_statusIsError = true;
        return false;
    }
    if (httpStatus != 200) {
        // The start date stays, so that the next query asks for the same days again.
        const QString http = QObject::tr("HTTP error %1").arg(httpStatus);
        m_status = text.isEmpty() ? http : QStringLiteral("%1 - %2").arg(http, text);
        m_statusIsError = true;
        return false;
    }
    // Taken before the logbook writes, so time spent on them is not left out of the next query's
    // range.
    const QDateTime asked = QDateTime::currentDateTime();
    m_statusIsError = false;
    m_status = QObject::tr("HTTP okay");
    m_rows = adif::Adif::makeQsosFromOqrs(text);
    qint64 notInLog = 0;
    logbook::WriteTally marks;
    for (QsoClass &r : m_rows) {
        const std::optional<QsoClass> q = log.getQsoFromLotwQso(r);
        if (!q) {
            ++notInLog;
            r.qrg = kNotInLog;
            continue;
        }
        const QString old = q->qsl;
        // "-" and "Q" become "W", "G" becomes "R", and other letters stay, so a row may read "- >
        // W" or "R > R". Results map to themselves, which makes processing the same request again
        // harmless.
        QString now = (old == u"-" || old == u"Q") ? QStringLiteral("W") : old;
        if (now == u"G")
            now = QStringLiteral("R");
        r.qsl = old + QStringLiteral(" > ") + now;
        ++marks.tried;
        if (log.updateLogbookField(QStringLiteral("qsl"), *q, now)) {
            ++marks.stored;
        } else {
            qWarning("OQRS: paper QSL status of %s not stored", qPrintable(q->callsign));
            if (marks.failure.isEmpty())
                marks.failure = log.lastSaveFailure();
        }
    }
    // Requests whose letters could not be stored are asked for again next time.
    if (marks.complete()) {
        m_startDate = asked;
        UserDefaults::standard().setObject(kLastDateKey, m_startDate);
    }
    if (notInLog > 0) {
        // Descending by qrg puts marked rows (2.0) ahead of lower values. The sort column is
        // cleared because the order no longer follows one.
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const QsoClass &a, const QsoClass &b) { return a.qrg > b.qrg; });
        m_sortColumn.clear();
    } else {
        sortBy(m_sortColumn, m_ascending);
    }
    if (!m_rows.isEmpty()) {
        auto &nc = platform::NotificationCenter::defaultCenter();
        if (marks.stored > 0) {
            nc.post(notif::LogDataChanged);
            nc.post(notif::LogWinMainChanged);
        }
        m_status = QObject::tr("%1 request(s) rcvd, %2 QSO(s) not in log").arg(m_rows.size()).arg(notInLog);
    } else {
        m_status = QObject::tr("No new requests!");
    }
    if (!marks.complete()) {
        // Appended to the count text, for example " - only 3 of 4 QSOs could be marked...", with
        // the first recorded failure after it. Letters already stored stay stored.
        m_status += QObject::tr(" - only %1 of %2 QSOs could be marked as requested in the logbook")
                        .arg(marks.stored)
                        .arg(marks.tried);
        if (!marks.failure.isEmpty())
            m_status += QStringLiteral(": ") + marks.failure;
        m_statusIsError = true;
        return false;
    }
    return true;
}

} // namespace tvk::services
