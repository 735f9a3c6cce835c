/*
 * Walks a list of QSOs one callbook lookup at a time and collects an editable result per call.
 * startParse resets the counters and sends the first lookup. Control then goes back to the caller,
 * and each answer passed to runNewQrzXmlDataAvailable stores a result and moves the index on,
 * until the list is used up. An answer carries no reference to its request, so it is credited to
 * the call sent last and lookups must not overlap. save finally copies chosen results into the
 * QSOs and the logbook.
 */
#include "services/CallbookFillRun.h"
#include "common/MyCommonFucs.h"

#include <QCoreApplication>

#include <algorithm>

#include "logbook/LogModel.h"

namespace tvk::services {

namespace {

// ADIF field index of "email" in the user-field mapping.
constexpr qint64 kAdifEmail = 22;

// Takes a mutable record because it hands out a pointer into it, so readers of const records pass
// a copy. A column that is not in the map gives null; callers that dereference unchecked must pass
// a name from columnIdentifiers().
QString *field(logbook::QsoClass &q, const QString &column)
{
    static const QHash<QString, QString logbook::QsoClass::*> map = {
        {"callsign", &logbook::QsoClass::callsign}, {"name", &logbook::QsoClass::name},
        {"qth", &logbook::QsoClass::qth},           {"cq", &logbook::QsoClass::cq},
        {"itu", &logbook::QsoClass::itu},           {"locator", &logbook::QsoClass::locator},
        {"iota", &logbook::QsoClass::iota},         {"manager", &logbook::QsoClass::manager},
        {"state", &logbook::QsoClass::state},       {"county", &logbook::QsoClass::county},
        {"user_1", &logbook::QsoClass::user_1},     {"user_2", &logbook::QsoClass::user_2},
        {"user_3", &logbook::QsoClass::user_3},     {"user_4", &logbook::QsoClass::user_4},
    };
    const auto it = map.constFind(column);
    return it == map.constEnd() ? nullptr : &(q.*(*it));
}

} // namespace

// The log is borrowed, not owned: startParse and save use it and it must still exist then.
CallbookFillRun::CallbookFillRun(Lookup lookup, logbook::LogModel *log) : m_lookup(std::move(lookup)), m_log(log) {}

const QStringList &CallbookFillRun::columnIdentifiers()
{
    // Every name here also needs an entry in the map of field(), since sorting and editing
    // dereference its pointer once a name has passed the check against this list.
    static const QStringList c = {"callsign", "name",    "qth",    "cq",     "itu",    "locator", "iota",
                                  "manager",  "state",   "county", "user_1", "user_2", "user_3",  "user_4"};
    return c;
}

bool CallbookFillRun::columnIsEditable(const QString &column)
{
    // The callsign is the key by which save finds the QSOs of a result, so editing it would cut
    // that tie.
    return column != QLatin1String("callsign") && columnIdentifiers().contains(column);
}

void CallbookFillRun::startParse()
{
    m_resultArray.clear();
    if (m_qsoArray.isEmpty())
        return;
    // The mapping is read once per run. With user fields 2 and 4 mapped to e-mail the list is 2, 4
    // and both receive the address.
    m_emailFields.clear();
    if (m_log)
        for (int n = 1; n <= 4; ++n)
            if (m_log->getUserFieldAdifIdxForNumber(n) == kAdifEmail)
                m_emailFields << n;
    m_state = State::Running;
    m_progressValue = 0;
    m_progressMaximum = int(m_qsoArray.size());
    m_progressVisible = true;
    m_lastQueriedIdx = 0;
    // Not lookUp(0): the first call may itself be too short and have to be passed over.
    advance();
}

void CallbookFillRun::lookUp(int idx)
{
    const logbook::QsoClass &q = m_qsoArray.at(idx);
    // Index and call are noted before the lookup starts, so that an answer delivered from within
    // m_lookup already finds them.
    m_lastQueriedIdx = idx;
    m_lastQueriedCall = q.callsign;
    if (m_lookup)
        m_lookup(q.callsign, m_useService, q.dateTime);
}

bool CallbookFillRun::callHasResult(const QString &call) const
{
    // Compares with the call that was looked up, not the one that answered, so a call answered
    // under another name still counts as done.
    return std::any_of(m_resultArray.begin(), m_resultArray.end(),
                       [&](const CallbookResult &r) { return r.qso.callsign == call; });
}

void CallbookFillRun::advance()
{
    // Calls already answered are passed over; so are calls too short for any
    // lookup, which would otherwise never be answered and stall the run.
    while (m_lastQueriedIdx < m_qsoArray.size()) {
        // Calls X1AAA, X1AAA, X1, X2BBB: after the first answer the index is 1, the repeat and the
        // two-character call are skipped, and the loop stops at index 3.
        const QString call = m_qsoArray.at(m_lastQueriedIdx).callsign;
        if (!callHasResult(call) && call.size() >= 3)
            break;
        // Progress counts QSOs, not lookups; skipped ones count too, so the bar reaches its
        // maximum at the end.
        ++m_progressValue;
        ++m_lastQueriedIdx;
    }
    if (m_lastQueriedIdx >= m_qsoArray.size()) {
        m_progressVisible = false;
        m_state = State::Done;
        return;
    }
    lookUp(int(m_lastQueriedIdx));
}

bool CallbookFillRun::takesAnswer(const CallbookRows &rows)
{
    // The not-found row is recognised by its translated text, so whoever makes that row has to use
    // the same translation context and source text.
    const QString notFound = QCoreApplication::translate("XML_Parser", "Not Found");
    return std::any_of(rows.begin(), rows.end(), [&](const CallbookRow &r) {
        return r.key == QLatin1String("callsign") || r.key == QLatin1String("call") || r.text() == notFound;
    });
}

void CallbookFillRun::runNewQrzXmlDataAvailable(const CallbookRows &rows)
{
    // An answer arriving after a stop is dropped; it would otherwise add a result and send the
    // next lookup.
    if (m_state != State::Running)
        return;
    // Must come before advance, which overwrites m_lastQueriedCall and relies on the stored result
    // to skip repeats of this call.
    m_resultArray << resultFromRows(rows);
    sortResults();
    ++m_progressValue;
    ++m_lastQueriedIdx;
    advance();
}

void CallbookFillRun::runQrzParseError()
{
    if (m_state == State::Running)
        m_state = State::Stopped;
}

CallbookResult CallbookFillRun::resultFromRows(const CallbookRows &rows) const
{
    CallbookResult r;
    r.qso.callsign = m_lastQueriedCall;
    r.qso.rowid = 0;
    // The state is searched ahead of the main loop because the county row may come first and needs
    // it: state "ca" and county "Marin" become "CA,MARIN". Without a state row the county is left
    // out.
    QString firstState;
    bool hasState = false;
    for (const CallbookRow &row : rows)
        if (row.key == QLatin1String("state") || row.key == QLatin1String("us_state")) {
            firstState = row.text();
            hasState = true;
            break;
        }
    // Rows are applied in order, so where two keys fill the same field, such as "fname" and
    // "nick", the later one wins.
    for (const CallbookRow &row : rows) {
        const QString &k = row.key;
        const QString v = row.text();
        if (k == QLatin1String("callsign") || k == QLatin1String("call")) {
            // The call that answered goes to user field 1, as asked for
            // when the service answers for another call.
            if (v != m_lastQueriedCall) {
                r.answeredCall = v;
                r.qso.user_1 = v;
                // rowid serves as a flag here, not as a database key; fromOtherCall() tests for
                // -1.
                r.qso.rowid = -1;
            } else {
                r.answeredCall.clear();
                r.qso.rowid = 0;
            }
        } else if (k == QLatin1String("fname") || k == QLatin1String("nick")) {
            r.qso.name = v;
        } else if (k == QLatin1String("name")) {
            // Only service index 2, QRZCQ, has its "name" row used; for the others the name comes
            // from "fname" or "nick".
            if (m_useService == 2)
                r.qso.name = v;
        } else if (k == QLatin1String("addr2") || k == QLatin1String("qth")) {
            r.qso.qth = v;
        } else if (k == QLatin1String("ituzone") || k == QLatin1String("itu")) {
            r.qso.itu = v;
        } else if (k == QLatin1String("cqzone") || k == QLatin1String("cq")) {
            r.qso.cq = v;
        } else if (k == QLatin1String("grid") || k == QLatin1String("locator")) {
            r.qso.locator = common::MyCommonFucs::normalizedLocator(v);
        } else if (k == QLatin1String("iota")) {
            r.qso.iota = v;
        } else if (k == QLatin1String("qslmgr") || k == QLatin1String("qsl_via") || k == QLatin1String("manager")) {
            r.qso.manager = v;
        } else if (k == QLatin1String("state") || k == QLatin1String("us_state") || k == QLatin1String("dok")) {
            r.qso.state = v;
        } else if (k == QLatin1String("county") || k == QLatin1String("us_county")) {
            if (hasState)
                r.qso.county = QStringLiteral("%1,%2").arg(firstState.toUpper(), v.toUpper());
        } else if (k == QLatin1String("email")) {
            // The list holds only numbers 1 to 4, so field() cannot return null here.
            for (int n : m_emailFields)
                *field(r.qso, QStringLiteral("user_%1").arg(n)) = v;
        }
    }
    return r;
}

QVariant CallbookFillRun::valueFor(int row, const QString &column) const
{
    // A bad row or unknown column gives an invalid QVariant, while an empty field gives a valid
    // one holding an empty string.
    if (row < 0 || row >= m_resultArray.size())
        return QVariant();
    logbook::QsoClass q = m_resultArray.at(row).qso;
    const QString *f = field(q, column);
    return f ? QVariant(*f) : QVariant();
}

bool CallbookFillRun::setValueFor(int row, const QString &column, const QString &value)
{
    // The column check also guards the dereference below. The table is not sorted again after an
    // edit, so the row keeps its place until the next sort or answer.
    if (row < 0 || row >= m_resultArray.size() || !columnIsEditable(column))
        return false;
    *field(m_resultArray[row].qso, column) = value;
    return true;
}

void CallbookFillRun::sortBy(const QString &column, bool ascending)
{
    // An unknown column is treated as none, which keeps a null pointer out of the comparison in
    // sortResults.
    m_sortColumn = columnIdentifiers().contains(column) ? column : QString();
    m_sortAscending = ascending;
    sortResults();
}

void CallbookFillRun::sortResults()
{
    if (m_sortColumn.isEmpty())
        return;
    const QString column = m_sortColumn;
    const bool asc = m_sortAscending;
    // Descending order turns the comparison round instead of reversing the list, so equal values
    // keep their relative order in both directions.
    std::stable_sort(m_resultArray.begin(), m_resultArray.end(),
                     [&](const CallbookResult &a, const CallbookResult &b) {
                         logbook::QsoClass qa = a.qso, qb = b.qso;
                         const int c = QString::localeAwareCompare(*field(qa, column), *field(qb, column));
                         return asc ? c < 0 : c > 0;
                     });
}

int CallbookFillRun::save(const QList<int> &rows)
{
    // The callsign is absent because it is the match key and is never written.
    static const QStringList order = {"name",   "qth",    "cq",     "itu",    "locator", "iota",  "state",
                                      "county", "manager", "user_1", "user_2", "user_3", "user_4"};
    int failed = 0;
    m_saveFailure.clear();
    for (int row : rows) {
        if (row < 0 || row >= m_resultArray.size())
            continue;
        CallbookResult result = m_resultArray.at(row);
        // Reaches every QSO of the call, including the repeats the run skipped: three QSOs and two
        // filled fields make six writes.
        for (logbook::QsoClass &q : m_qsoArray) {
            if (q.callsign != result.qso.callsign)
                continue;
            for (const QString &column : order) {
                const QString value = *field(result.qso, column);
                // An empty field in the result leaves the QSO's own value alone instead of erasing
                // it.
                if (value.isEmpty())
                    continue;
                *field(q, column) = value;
                // The store percent-encodes its free-text columns (county among them) itself.
                if (!m_log || !m_log->updateLogbookField(column, q, value)) {
                    // Counts refused writes, not QSOs; only the first reason is kept for the
                    // message.
                    ++failed;
                    if (m_saveFailure.isEmpty())
                        m_saveFailure = m_log ? m_log->lastSaveFailure() : QStringLiteral("no logbook is open");
                }
            }
        }
    }
    // One refused write keeps all results, so the user can save again; otherwise the whole table
    // is emptied, not just the chosen rows.
    if (failed == 0)
        m_resultArray.clear();
    return failed;
}

} // namespace tvk::services
