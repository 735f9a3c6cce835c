#pragma once
// The logic of the callbook data window for many QSOs: looks the distinct
// calls of the given QSOs up one after the other, keeps one result record per
// call (editable by the user), and writes the chosen results into every QSO
// of the same call. The window only shows it.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "logbook/QsoClass.h"
#include "services/CallbookServices.h"

namespace tvk::logbook {
class LogModel;
}

namespace tvk::services {

struct CallbookResult {
    // callsign: the call looked up; name, qth, cq, itu, locator, iota,
    // manager, state, county, user_1..user_4 from the answer; rowid -1 when
    // the service answered for another call, else 0.
    logbook::QsoClass qso = logbook::QsoClass::blank();
    // The call the service answered for, when it differs. Shown, never saved.
    QString answeredCall;
    bool fromOtherCall() const { return qso.rowid == -1; }
};

class CallbookFillRun {
public:
    enum class State { Idle, Running, Done, Stopped };
    // Starts one lookup: call, service index, the QSO's date and time.
    using Lookup = std::function<void(const QString &call, int service, const QDateTime &date)>;

    // log: where results are saved and user fields are mapped; may be null
    // (then nothing maps to e-mail and nothing can be saved).
    CallbookFillRun(Lookup lookup, logbook::LogModel *log);

    void setQsoArray(const logbook::QsoList &qsos) { m_qsoArray = qsos; }
    const logbook::QsoList &qsoArray() const { return m_qsoArray; }
    void setUseService(int service) { m_useService = service; }

    void startParse();
    // Whether an answer belongs to the run (it names a call, or is a
    // not-found answer); any thread.
    static bool takesAnswer(const CallbookRows &rows);
    void runNewQrzXmlDataAvailable(const CallbookRows &rows);
    // A message from the lookup client: the run stops, the results stay.
    void runQrzParseError();

    CallbookResult resultFromRows(const CallbookRows &rows) const;

    State state() const { return m_state; }
    const QList<CallbookResult> &resultArray() const { return m_resultArray; }
    int progressValue() const { return m_progressValue; }
    int progressMaximum() const { return m_progressMaximum; }
    bool progressVisible() const { return m_progressVisible; }

    // ---- the table: one row per result, columns named by record property ----
    static const QStringList &columnIdentifiers();
    static bool columnIsEditable(const QString &column);
    QVariant valueFor(int row, const QString &column) const;
    bool setValueFor(int row, const QString &column, const QString &value);
    // An empty column keeps the order of arrival.
    void sortBy(const QString &column, bool ascending);

    // Writes the non-empty fields of the chosen results into every QSO of the
    // same call; answers how many writes the logbook refused (0: all done,
    // and the results are cleared).
    int save(const QList<int> &rows);
    // Why the last save's refused writes were refused, in words.
    QString saveFailure() const { return m_saveFailure; }

private:
    void lookUp(int idx);
    void advance();
    void sortResults();
    bool callHasResult(const QString &call) const;

    Lookup m_lookup;
    logbook::LogModel *m_log;
    QString m_saveFailure;
    logbook::QsoList m_qsoArray;
    int m_useService = 0;
    QList<int> m_emailFields;  // user fields exported as ADIF "email"
    QList<CallbookResult> m_resultArray;
    State m_state = State::Idle;
    qint64 m_lastQueriedIdx = -1;
    QString m_lastQueriedCall;
    int m_progressValue = 0;
    int m_progressMaximum = 0;
    bool m_progressVisible = false;
    QString m_sortColumn;
    bool m_sortAscending = true;
};

} // namespace tvk::services
