/*
 * Carries out the actions on a list of QSO results. The QSL marks and the colour code share
 * applyColumn, which changes a copy of the records, stores it and only then replaces the caller's
 * list. storeWhenFree takes a change off the main thread: it waits for the file, stores on a
 * serial queue and brings the outcome back. OqrsUsers reads its user list at the first question
 * and answers from memory afterwards.
 */
#include "qsoedit/ResultActions.h"

#include <QDir>
#include <functional>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "logbook/LogModel.h"
#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "qsoedit/QsoUpdates.h"
#include "reference/DXCCModel.h"

namespace tvk::qsoedit {

namespace ResultActions {

// X and G turn into R; every other letter, and an empty text too, turns into W.
QString qslAgainLetter(const QString &current)
{
    if (current == QLatin1String("X") || current == QLatin1String("G"))
        return QStringLiteral("R");
    return QStringLiteral("W");
}

// Partly the reverse of qslAgainLetter: R becomes G and W becomes "-", and qslAgainLetter leads
// both back. Letters outside these cases stay as they are, so X remains X.
QString doNotSendLetter(const QString &current)
{
    if (current == QLatin1String("R"))
        return QStringLiteral("G");
    if (current == QLatin1String("W") || current == QLatin1String("-"))
        return QStringLiteral("-");
    return current;
}

namespace {

bool applyColumn(logbook::LogModel &log, QsoList &qsos, const QString &column,
                 const std::function<void(QsoClass &)> &change, QString *error)
{
    // The change is made on a copy, since qsos must still supply the call and time as read for
    // rowUpdateOf and must stay untouched if apply fails.
    QsoList changed = qsos;
    QList<RowUpdate> updates;
    for (int i = 0; i < changed.size(); ++i) {
        QsoClass &q = changed[i];
        change(q);
        // Written for every QSO, changed or not, as the operator asked for all of them.
        updates.append(rowUpdateOf(qsos[i], {{column, QsoUpdates::storedValue(column, q)}}));
    }
    // The synced log takes one record at a time with the value as text, so colour code 3 is passed
    // as "3". The one-transaction rule belongs to the other branch.
    if (log.isSyncLog()) {
        for (const auto &q : changed)
            log.updateLogbookField(column, q, QsoUpdates::storedValue(column, q).toString());
    } else if (!QsoUpdates::apply(log, updates, error)) {
        return false;
    }
    qsos = changed;
    return true;
}

} // namespace

bool applyQslMark(logbook::LogModel &log, QsoList &qsos, QslMark mark, QString *error)
{
    return applyColumn(log, qsos, QStringLiteral("qsl"), [mark](QsoClass &q) {
        q.qsl = mark == QslMark::QslAgain ? qslAgainLetter(q.qsl) : doNotSendLetter(q.qsl);
    }, error);
}

bool applyColorCode(logbook::LogModel &log, QsoList &qsos, qint64 code, QString *error)
{
    return applyColumn(log, qsos, QStringLiteral("arrlcredit"), [code](QsoClass &q) { q.colorCode = code; }, error);
}

bool deleteQsos(logbook::LogModel &log, const QsoList &qsos, LoggingWindowReload reload)
{
    // An empty list answers false too, so no reload is posted when there was nothing to delete.
    if (qsos.isEmpty() || !log.deleteQSOs(qsos))
        return false;
    tellDeleted(qsos, reload);
    return true;
}

void tellDeleted(const QsoList &qsos, LoggingWindowReload reload)
{
    auto &nc = platform::NotificationCenter::defaultCenter();
    for (const auto &q : qsos)
        nc.post(notif::QsoWasDeleted, QVariant::fromValue(q));
    if (reload == LoggingWindowReload::Post)
        nc.post(notif::LogWinMainChanged);
}

platform::SerialQueue &deletionQueue()
{
    // Built at the first call and shared by all callers, so a queued job does not depend on the
    // window that started it.
    static platform::SerialQueue queue(QStringLiteral("entryDeletes"));
    return queue;
}

platform::SerialQueue &editSaveQueue()
{
    static platform::SerialQueue queue(QStringLiteral("qsoEditSaves"));
    return queue;
}

void storeWhenFree(platform::SerialQueue &queue, std::shared_ptr<logbook::LogModel> log, std::function<bool()> moot,
                   std::function<void()> held, std::function<Landing(logbook::LogModel &)> store)
{
    // Everything is moved into the job, as the caller may have returned long before it runs. The
    // shared pointer keeps the log object alive until the job is done.
    queue.async([log = std::move(log), moot = std::move(moot), held = std::move(held), store = std::move(store)] {
        bool told = false;
        // A false answer ends the job: neither store nor a landing runs. The callback notes in
        // told that the wait was reported, even if held is empty.
        if (!log->waitWhileAnotherProgramHolds(moot, [&told, &held] {
                told = true;
                if (held)
                    platform::runOnMain(held);
            }))
            return;
        Landing landing = store(*log);
        // store may return an empty Landing when there is nothing to report. told is captured by
        // value because the job's own variables are gone when the main thread gets there.
        if (landing)
            platform::runOnMain([landing = std::move(landing), told] { landing(told); });
    });
}

QList<PairClass> mapPointsForQsos(const QsoList &qsos, reference::DXCCModel &dx)
{
    QList<PairClass> points;
    for (const auto &q : qsos) {
        // A single character does not count as a locator: "J" with an adif of 1 or more gets the
        // entity's pin, and with adif 0 the QSO gets none.
        if (q.locator.size() >= 2) {
            points.append(PairClass::initWithValue(q.locator, q.callsign));
        } else if (q.adif >= 1) {
            const auto c = dx.adifToCountry(q.adif);
            points.append(PairClass::initWithValue(c.locator, c.cntry));
        }
    }
    return points;
}

QList<PairClass> mapPointsForEntities(const QVector<reference::CountryClass> &entities, reference::DXCCModel &dx)
{
    QList<PairClass> points;
    for (const auto &e : entities) {
        const auto c = dx.adifToCountry(e.adif);
        points.append(PairClass::initWithValue(c.locator, c.cntry));
    }
    return points;
}

QString exportAdifTitle(bool any)
{
    return any ? QStringLiteral("Export selected QSOs as ADIF...") : QStringLiteral("Export all QSOs as ADIF...");
}
QString exportAdxTitle(bool any)
{
    return any ? QStringLiteral("Export selected QSOs as ADX...") : QStringLiteral("Export all QSOs as ADX...");
}
QString paperQslTitle(bool any)
{
    return any ? QStringLiteral("Paper QSL out for selected QSOs...") : QStringLiteral("Paper QSL out for new QSOs...");
}

} // namespace ResultActions

void OqrsUsers::load()
{
    // Set before anything can fail, so a missing or unreadable file is tried only once per object
    // and every station then answers false.
    m_loaded = true;
    const QString path = m_path.isEmpty() ? QDir(platform::getApplicationDirectory()).filePath(QStringLiteral("clublog_users.json"))
                                          : m_path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning("CL JSON error: %s", qPrintable(err.errorString()));
        return;
    }
    const QJsonObject root = doc.object();
    // Each key is a call. Entries that are not objects are left out, and an "oqrs" that is absent
    // or not a boolean reads as false.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.value().isObject())
            m_oqrs.insert(it.key(), it.value().toObject().value(QStringLiteral("oqrs")).toBool());
}

bool OqrsUsers::stnUsesOqrs(const QString &call)
{
    if (!m_loaded)
        load();
    // The call must match the key exactly, including upper and lower case; an unlisted call gives
    // false.
    return m_oqrs.value(call, false);
}

QList<int> OqrsUsers::rowsUsingOqrs(const QsoList &qsos)
{
    QList<int> rows;
    for (int i = 0; i < qsos.size(); ++i)
        if (stnUsesOqrs(qsos[i].callsign))
            rows.append(i);
    return rows;
}

} // namespace tvk::qsoedit
