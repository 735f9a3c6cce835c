#pragma once
// What the OQRS window does with Club Log's answer: the request rows, the
// paper-QSL letters of the requested QSOs, the status line and the start
// date of the next query. The window only shows this state.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "logbook/QsoClass.h"

namespace tvk::logbook {
class LogModel;
}

namespace tvk::services {

class OqrsRequests {
public:
    static inline const QString kAutoReadKey = QStringLiteral("Oqrs_Auto_Read");
    static inline const QString kLastDateKey = QStringLiteral("LastClOqrsDate");
    // Shown when no query ran yet: 7,300 days and 5 seconds before now.
    static constexpr qint64 kFirstQuerySpanSeconds = 630720005;
    // Row marker of a request without a logbook QSO.
    static constexpr double kNotInLog = 2.0;
    // The columns the window shows, by the record property each one reads.
    static const QStringList &columns();

    // "LastClOqrsDate", or the first-query start when it was never set.
    static QDateTime storedStartDate();

    // Takes one answer of the service (error null when the transfer completed).
    // Returns whether the start date moved to now.
    bool process(const QString &text, const QString &error, int httpStatus, logbook::LogModel &log);

    // Sorts by a column's property; an empty key keeps the order.
    void sortBy(const QString &column, bool ascending);
    QString sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_ascending; }
    static QString valueOf(const logbook::QsoClass &q, const QString &column);

    void clear() { m_rows.clear(); }
    const logbook::QsoList &rows() const { return m_rows; }
    QString status() const { return m_status; }
    bool statusIsError() const { return m_statusIsError; }
    QDateTime startDate() const { return m_startDate; }
    void setStartDate(const QDateTime &d) { m_startDate = d; }

private:
    logbook::QsoList m_rows;
    QString m_status;
    bool m_statusIsError = false;
    QDateTime m_startDate = storedStartDate();
    QString m_sortColumn;
    bool m_ascending = true;
};

} // namespace tvk::services
