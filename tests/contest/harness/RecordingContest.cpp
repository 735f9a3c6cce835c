/*
 * Answers a contest module's calls with configured or fixed values and writes most of them, by
 * name and sometimes with an argument, to a call log that several modules may share. The creator
 * at the end hands a copy of the setup and the shared log to each module it makes. After
 * construction the setup is only read, while the number to send, the cheat-db flag and the
 * statistics table change under the module's own mutex. The log has a separate mutex, so entries
 * may come from the caller's thread and from a statistics queue alike.
 */
#include "RecordingContest.h"

#include "contest/framework/ModuleSignals.h"
#include "platform/Queues.h"

namespace tvk::test {

using namespace tvk::contest;

void ContestCallLog::add(const QString &call)
{
    std::lock_guard g(m_lock);
    m_calls.append(call);
}

// Hands out a copy taken under the lock, so a test can walk through it while other threads go on
// adding.
QStringList ContestCallLog::calls() const
{
    std::lock_guard g(m_lock);
    return m_calls;
}

// Compares whole entries: after "updateStates:3" a count of "updateStates" is 0, whereas indexOf
// finds it by its beginning.
int ContestCallLog::count(const QString &call) const
{
    std::lock_guard g(m_lock);
    return int(m_calls.count(call));
}

int ContestCallLog::indexOf(const QString &prefix) const
{
    std::lock_guard g(m_lock);
    for (qsizetype i = 0; i < m_calls.size(); ++i)
        if (m_calls.at(i).startsWith(prefix))
            return int(i);
    return -1;
}

RecordingContest::RecordingContest(const ModuleContext &ctx, RecordingContestSetup setup,
                                   std::shared_ptr<ContestCallLog> log)
    : m_ctx(ctx), m_setup(std::move(setup)), m_log(std::move(log))
{
    // Writes to the log at once, so the log pointer must not be null; a context without a store is
    // allowed and gives "construct:no store".
    record(QStringLiteral("construct:") + (m_ctx.store ? m_ctx.store->logFilePath() : QStringLiteral("no store")));
}

// Leaves no entry, so asking what is implemented does not disturb the recorded order.
bool RecordingContest::implements(Op op) const { return m_setup.implemented.contains(op); }

Banner RecordingContest::checkForDxccWhileTyping(C_QsoClass &)
{
    record(QStringLiteral("checkForDxccWhileTyping"));
    return {};
}

BannerReply RecordingContest::checkAfterNumRx(C_QsoClass &)
{
    record(QStringLiteral("checkAfterNumRx"));
    return std::nullopt;
}

BannerReply RecordingContest::checkForCallsign(C_QsoClass &)
{
    record(QStringLiteral("checkForCallsign"));
    return std::nullopt;
}

QString RecordingContest::contestName() const
{
    record(QStringLiteral("contestName"));
    return QStringLiteral("Test");
}

QString RecordingContest::logTableAutoSaveName() const
{
    record(QStringLiteral("logTableAutoSaveName"));
    return m_setup.autoSaveName;
}

std::optional<QString> RecordingContest::nextNumberToSendFor(const C_QsoClass &qso)
{
    record(QStringLiteral("nextNumberToSendFor:") + qso.callsign);
    // A fixed exchange wins only if the operation is declared and a value is held. With the
    // default setup plus a declared NumberToSend and a configured "14", the answer is "001" before
    // loadPrefs and "14" after it.
    if (implements(Op::NumberToSend)) {
        std::lock_guard g(m_lock);
        if (m_numberToSend)
            return m_numberToSend;
    }
    return m_setup.nextNumber;
}

std::optional<QString> RecordingContest::getSuggestedRxNumber(const C_QsoClass &)
{
    record(QStringLiteral("getSuggestedRxNumber"));
    return std::nullopt;
}

QString RecordingContest::adifNameForMode(const QString &mode) const
{
    record(QStringLiteral("adifNameForMode:") + mode);
    return m_setup.adifName;
}

std::optional<QString> RecordingContest::help_AllMultis_1() const
{
    record(QStringLiteral("help_AllMultis_1"));
    return std::nullopt;
}

// Replaces whatever setNumberToSend stored before; when the setup has no fixed exchange, the held
// value is cleared.
void RecordingContest::loadPrefs()
{
    record(QStringLiteral("loadPrefs"));
    std::lock_guard g(m_lock);
    m_numberToSend = m_setup.numberToSend;
}

// These steps record only their name and leave the QSO untouched, so points and multipliers stay
// as the caller set them.
void RecordingContest::makePoints(C_QsoClass &) const { record(QStringLiteral("makePoints")); }
void RecordingContest::makePossMultiInfos(C_QsoClass &) const { record(QStringLiteral("makePossMultiInfos")); }
void RecordingContest::makeMultiInfos(C_QsoClass &) const { record(QStringLiteral("makeMultiInfos")); }
void RecordingContest::makeNumTxInfos(C_QsoClass &) const { record(QStringLiteral("makeNumTxInfos")); }
void RecordingContest::qsosWereDeleted(const C_QsoList &) { record(QStringLiteral("qsosWereDeleted")); }
void RecordingContest::qsoHasChanged(const C_QsoClass &) { record(QStringLiteral("qsoHasChanged")); }
void RecordingContest::recalcAllMultis() { record(QStringLiteral("recalcAllMultis")); }
void RecordingContest::recalcAllPointsAndDupes() { record(QStringLiteral("recalcAllPointsAndDupes")); }

// The entry is written on the calling thread before the job is queued, so it shows the request and
// not the end of the count. The module must be owned by a shared_ptr, as recordingCreator
// arranges, or shared_from_this throws.
void RecordingContest::updateQsoStatsForAllQsos(C_QsoList qsos, int viewMode)
{
    record(QStringLiteral("updateQsoStatsForAllQsos:%1").arg(viewMode));
    // The job keeps the module: it finishes even when the window dropped it.
    auto count = [self = std::static_pointer_cast<RecordingContest>(shared_from_this()), qsos = std::move(qsos)] {
        // Runs before the mutex is taken, so a hook that waits here leaves arrayStatistic free to
        // answer with the previous table.
        if (self->m_setup.beforeCounting)
            self->m_setup.beforeCounting();
        // A fresh table is filled before it is published, so a snapshot handed out earlier keeps
        // its content. Three QSOs give one row with "Total:", 3, three empty texts and the
        // configured ADIF name.
        auto table = std::make_shared<StatTable>();
        table->append(QVariantList{QStringLiteral("Total:"), qint64(qsos.size()), QString(), QString(), QString(),
                                   self->m_setup.adifName});
        {
            // The lock ends with this block, before the signal: a listener called directly may
            // then read arrayStatistic without locking the same mutex twice.
            std::lock_guard g(self->m_lock);
            self->m_table = table;
        }
        if (self->m_ctx.moduleSignals)
            self->m_ctx.moduleSignals->statCountFinished(table);
    };
    // Without a queue the count is finished when this call returns; with one, wait for the signal
    // or the queue before reading the table.
    if (m_setup.statsQueue)
        m_setup.statsQueue->async(std::move(count));
    else
        count();
}

void RecordingContest::updateMulti1Stats(C_QsoList) { record(QStringLiteral("updateMulti1Stats")); }
void RecordingContest::updateMulti2Stats(C_QsoList) { record(QStringLiteral("updateMulti2Stats")); }
void RecordingContest::updateMulti3Stats(C_QsoList) { record(QStringLiteral("updateMulti3Stats")); }

bool RecordingContest::numRxRequired(const C_QsoClass &) const
{
    record(QStringLiteral("numRxRequired"));
    return false;
}

bool RecordingContest::frequencyOutOfContest(double, const QString &) const
{
    record(QStringLiteral("frequencyOutOfContest"));
    return false;
}

bool RecordingContest::m1IsValidForQso(C_QsoClass &)
{
    record(QStringLiteral("m1IsValidForQso"));
    return true;
}

bool RecordingContest::m2IsValidForQso(C_QsoClass &)
{
    record(QStringLiteral("m2IsValidForQso"));
    return true;
}

qint64 RecordingContest::getQsoPoints()
{
    record(QStringLiteral("getQsoPoints"));
    return 0;
}

qint64 RecordingContest::getMultipliers()
{
    record(QStringLiteral("getMultipliers"));
    return 0;
}

QList<TableColumn> RecordingContest::getTableColumnsForStats(int viewMode) const
{
    record(QStringLiteral("getTableColumnsForStats:%1").arg(viewMode));
    return m_setup.statsColumns;
}

QStringList RecordingContest::getScroreLines()
{
    record(QStringLiteral("getScroreLines"));
    return {QStringLiteral("0 points"), QStringLiteral("0")};
}

// Leaves no entry in the log; before the first count has finished there is no table to answer
// with.
StatTableSnapshot RecordingContest::arrayStatistic() const
{
    std::lock_guard g(m_lock);
    return m_table;
}

void RecordingContest::updateStates(C_QsoList &qsos)
{
    record(QStringLiteral("updateStates:%1").arg(qsos.size()));
    // Overwrites the state of each QSO in the caller's own list; an empty list still leaves the
    // entry "updateStates:0".
    for (C_QsoClass &q : qsos)
        q.state = QStringLiteral("ST");
}

std::optional<Alert> RecordingContest::showAlertAfterStart()
{
    record(QStringLiteral("showAlertAfterStart"));
    return m_setup.startAlert;
}

void RecordingContest::setUseCheatDb(bool use)
{
    record(QStringLiteral("setUseCheatDb:%1").arg(use ? 1 : 0));
    std::lock_guard g(m_lock);
    m_useCheatDb = use;
}

bool RecordingContest::useCheatDb() const
{
    std::lock_guard g(m_lock);
    return m_useCheatDb;
}

std::optional<QString> RecordingContest::numberToSend() const
{
    std::lock_guard g(m_lock);
    return m_numberToSend;
}

// Stores the text whether or not NumberToSend is declared: numberToSend then answers it, but
// nextNumberToSendFor ignores it unless the operation is declared. An empty text still counts as a
// held value.
void RecordingContest::setNumberToSend(const QString &text)
{
    record(QStringLiteral("setNumberToSend:") + text);
    std::lock_guard g(m_lock);
    m_numberToSend = text;
}

void RecordingContest::setMultiStnDelegate(std::weak_ptr<MultiStationDelegeate> delegate)
{
    record(QStringLiteral("setMultiStnDelegate"));
    // Held weakly, so the module does not keep the delegate alive.
    m_delegate = std::move(delegate);
}

ModuleCreator recordingCreator(RecordingContestSetup setup, std::shared_ptr<ContestCallLog> log,
                               QStringList missingParts)
{
    return [setup = std::move(setup), log = std::move(log), missingParts](const ModuleContext &ctx,
                                                                          QStringList *missing) {
        // The caller may pass null when it does not want the list. Reporting missing parts does
        // not stop the creation: a module is returned either way.
        if (missing)
            *missing = missingParts;
        // The setup is copied for each module, but its statsQueue is a plain pointer, so the queue
        // must outlive the modules' use of it.
        return std::make_shared<RecordingContest>(ctx, setup, log);
    };
}

} // namespace tvk::test
