// The contest entry's rules without widgets: what a typed text means, the
// exchange filter and normaliser, station lines, lookups that answer late;
// saving (refusals, the doubtful exchange, store failures, the record as the
// module completes it), editing and deleting with the real CQ WPX module,
// the rates and hour figures, the log table model, the key and menu rules,
// and the partial-call list.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include "contest/framework/BulkRating.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contest/harness/RecordingContest.h"
#include "contest/modules/dx9/Contest_WPX.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/C_Udp.h"
#include "contestwindow/ContestEntry.h"
#include "contestwindow/ContestKeysAndMenus.h"
#include "contestwindow/ContestPartialCheck.h"
#include "contestwindow/ContestSaveRoad.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "platform/Process.h"
#include "reference/CountryClass.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::test::HQ;
using tvk::test::ModuleHarness;

namespace {

// Settings for each harness that runs the real WPX module here. They fix the own entity and
// continent, so scoring does not depend on whatever defaults the harness has.
const std::vector<std::pair<QString, QString>> kEntryWpxInEurope{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                                                 {QStringLiteral("MyContinentX"), QStringLiteral("1")}};

// Hands the harness a function instead of a finished module, because the module needs a
// ModuleContext that only the harness can supply.
tvk::test::ModuleFactory entryWpxFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_WPX>(ctx); };
}

// A module whose answers the test sets; everything else as the recording module.
class ScriptedEntryModule : public tvk::test::RecordingContest {
public:
    using RecordingContest::RecordingContest;
    // The tests write these public fields directly, also between two saves. An answer can
    // therefore change while the module, its harness and the store stay the same.
    bool needRx = false;
    bool m1 = true, m2 = true;
    QString name = QStringLiteral("Test");
    QList<C_QsoClass> changed;
    // Like the other overrides here, it calls the base version first and then gives its own
    // answer. The base call puts the method's name into the shared call log, which the tests
    // search for order and for calls that must not happen. The base answer is dropped.
    bool numRxRequired(const C_QsoClass &q) const override
    {
        RecordingContest::numRxRequired(q);
        return needRx;
    }
    bool m1IsValidForQso(C_QsoClass &q) override
    {
        RecordingContest::m1IsValidForQso(q);
        return m1;
    }
    bool m2IsValidForQso(C_QsoClass &q) override
    {
        RecordingContest::m2IsValidForQso(q);
        return m2;
    }
    QString contestName() const override { return name; }
    // The fixed 3 is a marker: a stored QSO with points1 equal to 3 shows that the save asked the
    // module for its points and kept the result.
    void makePoints(C_QsoClass &q) const override
    {
        RecordingContest::makePoints(q);
        q.points1 = 3;
    }
    // Keeps a copy of every QSO reported, in order of arrival. The edit test reads the old record
    // at index 0 and the new one at index 1.
    void qsoHasChanged(const C_QsoClass &q) override
    {
        RecordingContest::qsoHasChanged(q);
        changed.append(q);
    }
};

// Keeps its own handle on the module that the harness builds, so a test can change the answers of
// the very object the save calls. The call log must exist before the constructor body runs because
// the module receives it there; its default initialiser sees to that.
struct ScriptedEntryFixture {
    std::shared_ptr<tvk::test::ContestCallLog> calls = std::make_shared<tvk::test::ContestCallLog>();
    std::shared_ptr<ScriptedEntryModule> module;
    std::unique_ptr<ModuleHarness> harness;
    explicit ScriptedEntryFixture(Capabilities caps = {})
    {
        tvk::test::RecordingContestSetup setup;
        setup.capabilities = caps;
        harness = std::make_unique<ModuleHarness>([&](const ModuleContext &ctx) {
            module = std::make_shared<ScriptedEntryModule>(ctx, setup, calls);
            return module;
        });
    }
};

// A band plan for the tests: only 20 m and 40 m exist.
QString entryTestBand(double kHz)
{
    if (kHz >= 14000 && kHz <= 14350)
        return QStringLiteral("20m");
    if (kHz >= 7000 && kHz <= 7200)
        return QStringLiteral("40m");
    return QStringLiteral("??");
}

// Gives a save a chosen clock and the small band plan. The remaining fields keep their defaults
// unless a test sets them, as the vfoA case does.
ContestSaveContext entrySaveContext(const QDateTime &now)
{
    ContestSaveContext ctx;
    ctx.now = now;
    ctx.bandOfFrequency = entryTestBand;
    return ctx;
}

// Band and frequency are separate arguments and are not checked against each other, so a test can
// pair 40m with 14025 and watch the save sort it out. The 599 reports are long enough to pass the
// refusal checks.
C_QsoClass entryActive(const QString &call, const QString &band = QStringLiteral("20m"), double qrg = 14025)
{
    C_QsoClass q;
    q.callsign = call;
    q.band = band;
    q.qrg = qrg;
    q.mode = QStringLiteral("CW");
    q.rstRx = q.rstTx = QStringLiteral("599");
    return q;
}

// The texts are filled by position: call, received report, sent report, received exchange, sent
// exchange, operator. The operator comes from the argument and not from q.op, so a stored "QX9OP"
// proves that the entry text was used.
ContestEntryTexts entryTexts(const C_QsoClass &q, const QString &op = QStringLiteral("QX9OP"))
{
    return {q.callsign, q.rstRx, q.rstTx, q.numAllRx, q.numAllTx, op};
}

// Every QSO falls on the same UTC day, so the difference between two of them is just the
// difference of their HH:mm texts. A caller that passes {} for the band gets a QSO without one.
C_QsoClass timedQso(const QString &hhmm, const QString &band = QStringLiteral("20m"), const QString &op = QString())
{
    C_QsoClass q;
    q.dateTime = QDateTime(QDate(2024, 3, 5), QTime::fromString(hhmm, QStringLiteral("HH:mm")), Qt::UTC);
    q.band = band;
    q.op = op;
    return q;
}

class ContestEntryRoad : public ::testing::Test {
protected:
    // The time zone belongs to the whole process, so it is applied again before each test and does
    // not depend on which test ran earlier.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// ---------------------------------------------------------------- entry

TEST_F(ContestEntryRoad, ExchangeFilterAcceptsRejectsAndUpperCases)
{
    FormatterContestNumber f;
    struct Row {
        const char *typed;
        QValidator::State state;
        // Null for a rejected text: only the state is checked then, not what the validator left in
        // the string.
        const char *shown;
    } rows[] = {
        {"", QValidator::Acceptable, ""},
        {"5nn 14", QValidator::Acceptable, "5NN 14"},
        {"dl/ab1", QValidator::Acceptable, "DL/AB1"},
        {"äb", QValidator::Acceptable, "ÄB"},
        {"12-3", QValidator::Invalid, nullptr},
        {"12;drop", QValidator::Invalid, nullptr},
        {"a%b", QValidator::Invalid, nullptr},
    };
    for (const Row &r : rows) {
        QString text = QString::fromUtf8(r.typed);
        // validate() takes the text and the cursor by reference and may rewrite the text, so both
        // must be variables. The upper-casing is read back from the same string afterwards.
        int pos = int(text.size());
        EXPECT_EQ(f.validate(text, pos), r.state) << r.typed;
        if (r.shown) {
            EXPECT_EQ(text, QString::fromUtf8(r.shown)) << r.typed;
        }
    }
    // The call field follows other rules than the exchange field. It takes a comma, because a
    // frequency such as 14025,5 can be typed there, and it rejects the blank that the exchange
    // accepts in "5nn 14".
    ContestCallValidator call;
    QString typed = QStringLiteral("dl1abc/p");
    int pos = 0;
    EXPECT_EQ(call.validate(typed, pos), QValidator::Acceptable);
    EXPECT_EQ(typed, QStringLiteral("DL1ABC/P"));
    typed = QStringLiteral("14025,5");
    EXPECT_EQ(call.validate(typed, pos), QValidator::Acceptable);
    typed = QStringLiteral("dl1 abc");
    EXPECT_EQ(call.validate(typed, pos), QValidator::Invalid);
}

TEST_F(ContestEntryRoad, CallFieldTellsCallsFrequenciesAndSplitApart)
{
    // A text that reads as a number of 1800 or more is a frequency in kHz, with the comma as
    // decimal sign: "7025,5" gives 7025.5. "1799" stays a call. The last field tells whether the
    // checks made during typing run for that text.
    struct Row {
        const char *text;
        CallEntryKind kind;
        double kHz;
        bool typingChecks;
    } rows[] = {
        {"14025", CallEntryKind::Frequency, 14025.0, false},
        {"1800", CallEntryKind::Frequency, 1800.0, false},  // the boundary is a frequency everywhere
        {"7025,5", CallEntryKind::Frequency, 7025.5, false},
        {"1799", CallEntryKind::Call, 0.0, false},           // two digits: no checks while typing
        {"2E0ABC", CallEntryKind::Call, 0.0, true},          // never read as 2·10⁰
        {"9A1A", CallEntryKind::Call, 0.0, true},
        {"9", CallEntryKind::Call, 0.0, false},
        {"99999999999999999999", CallEntryKind::Frequency, 1e19, false},
        // Leading zeros neither make a long number out of a small one nor hide a frequency.
        {"000000000000000000001ABC", CallEntryKind::Call, 0.0, true},
        {"0000000000000000000014025", CallEntryKind::Frequency, 14025.0, false},
        {"-", CallEntryKind::Split, 0.0, false},
        {"", CallEntryKind::Empty, 0.0, true},
    };
    for (const Row &r : rows) {
        const CallEntryReading reading = readCallEntry(QLatin1String(r.text));
        EXPECT_EQ(reading.kind, r.kind) << r.text;
        // The row of twenty nines is checked for its kind only. Its value is beyond what the table
        // can usefully state, so the limit of 1e18 leaves it out of the comparison.
        if (r.kind == CallEntryKind::Frequency && r.kHz < 1e18) {
            EXPECT_DOUBLE_EQ(reading.kHz, r.kHz) << r.text;
        }
        // The second argument "X" differs from every text in the table, so the result depends on
        // the text alone. Even the empty text runs the checks.
        EXPECT_EQ(callTypingChecksRun(QLatin1String(r.text), QStringLiteral("X")), r.typingChecks) << r.text;
    }
    // A text equal to the second argument starts no checks, although "DL1A" would otherwise
    // qualify.
    EXPECT_FALSE(callTypingChecksRun(QStringLiteral("DL1A"), QStringLiteral("DL1A")));
}

TEST_F(ContestEntryRoad, ReportsStationLinesAndModeSummary)
{
    // The first element is written as std::pair so that the loop has an element type; the plain
    // brace lists after it convert to that type. The same holds for the other loops over brace
    // lists in this file.
    for (const auto &[mode, report] : {std::pair{"SSB", "59"}, {"FM", "59"}, {"CW", "599"}, {"RTTY", "599"}, {"FT8", "599"}})
        EXPECT_EQ(defaultContestReport(QLatin1String(mode)), QLatin1String(report)) << mode;

    // The last valid locator of the exchange counts.
    const auto line = contestStationLine5(QStringLiteral("JO31 599 JN58TD"), QStringLiteral("JO62QM"), 0);
    // The optional is dereferenced below, so the test has to stop here if it is empty. An EXPECT
    // would carry on into undefined behaviour.
    ASSERT_TRUE(line);
    const auto direct = contestStationLine5(QStringLiteral("JN58TD"), QStringLiteral("JO62QM"), 0);
    ASSERT_TRUE(direct);
    // Equal texts show that JO31 at the front had no influence: the result is the same as for
    // JN58TD alone.
    EXPECT_EQ(line->text, direct->text);
    EXPECT_TRUE(line->text.endsWith(QStringLiteral("º")));
    EXPECT_TRUE(line->text.contains(QStringLiteral(" km ")));
    // The third argument picks the unit of distance: 0 gives km, 1 gives nm and 2 gives mi.
    EXPECT_TRUE(contestStationLine5(QStringLiteral("JN58TD"), QStringLiteral("JO62QM"), 2)->text.contains(QStringLiteral(" mi. ")));
    // Neither "599" nor "14" is a locator, so there is no line at all rather than an empty or zero
    // distance.
    EXPECT_FALSE(contestStationLine5(QStringLiteral("599 14"), QStringLiteral("JO62QM"), 0));

    // Country line 2: zones, the entity's sun times, then distance and bearing as in line 5.
    tvk::reference::CountryClass country;
    country.cq = 14;
    country.itu = 28;
    country.locator = QStringLiteral("JN58TD");
    const QString head = QStringLiteral("CQ: 14  ITU: 28  Sunrise: 05:10  Sunset: 18:20");
    for (const auto &[units, unit] : {std::pair{0, " km "}, {1, " nm "}, {2, " mi. "}}) {
        const QString tail = contestStationLine5(QStringLiteral("JN58TD"), QStringLiteral("JO62QM"), units)->text;
        EXPECT_EQ(contestCountryLine(country, QStringLiteral("05:10"), QStringLiteral("18:20"), QStringLiteral("JO62QM"), units),
                  head + QStringLiteral("  ") + QString(tail).replace(QLatin1String(unit), QLatin1String(unit) + QStringLiteral(" ")))
            << units;
    }
    // Without an own locator there is no distance to tell (not one from 0° 0°).
    EXPECT_EQ(contestCountryLine(country, QStringLiteral("05:10"), QStringLiteral("18:20"), QString(), 0), head);
    EXPECT_FALSE(contestStationLine5(QStringLiteral("JN58TD"), QString(), 0));

    // A text that is not a whole grid gives an empty summary. A grid made from a single SSB QSO
    // gives "..X", so SSB has the third place in the summary.
    EXPECT_EQ(contestModeSummary(QStringLiteral("X..")), QString());
    const QString grid = C_LogModel::workedBeforeGrid({tvk::test::contestQso(QStringLiteral("A"), QStringLiteral("20m"), QStringLiteral("SSB"))});
    EXPECT_EQ(contestModeSummary(grid), QStringLiteral("..X"));
    EXPECT_EQ(contestStationCountLine(3, 1), QStringLiteral("3 QSO(s), 1 dupe(s)"));
}

TEST_F(ContestEntryRoad, LateLookupAnswerForAnEarlierQsoIsIgnored)
{
    // Answers carry no mark of the QSO they were asked for, so they can only be matched by the
    // order of the requests. Here two requests are open and the first became stale with
    // newActiveQso(), so the answers must read no, yes, no.
    ContestCountryLookups lookups;
    lookups.started();  // "DL1" of the first QSO
    EXPECT_TRUE(lookups.activeQsoIsWaiting());
    lookups.newActiveQso();  // saved meanwhile
    EXPECT_FALSE(lookups.activeQsoIsWaiting());
    lookups.started();  // "K1" of the next QSO
    // Each call counts as one arrived answer and changes the state. These three expectations
    // therefore cannot be swapped, repeated or left out without changing the result of the next
    // one.
    EXPECT_FALSE(lookups.answerBelongsToActiveQso());  // the first answer arrives late
    EXPECT_TRUE(lookups.answerBelongsToActiveQso());
    EXPECT_FALSE(lookups.answerBelongsToActiveQso());  // nobody waits for a third
}

// ---------------------------------------------------------------- saving

TEST_F(ContestEntryRoad, RefusalsComeInTheirOrder)
{
    // The capability is handed over when the module is built and so must be set before the
    // fixture. needRx is read at each call and can be switched later.
    Capabilities txRequired;
    txRequired.numTxRequired = true;
    ScriptedEntryFixture f(txRequired);
    f.module->needRx = true;
    // Each row repairs what the row before was refused for and leaves the later faults in place.
    // The message thus shows which check comes first. "QX" is too short for a call and "QX1" is
    // enough; "5" is too short for a report and "59" is enough.
    struct Row {
        const char *call, *rstRx, *rstTx, *rx, *tx;
        const char *refusal;
    } rows[] = {
        {"QX", "5", "5", "", "", "No Callsign given!"},
        {"QX1", "5", "5", "", "", "Received report is missing!"},
        {"QX1", "59", "5", "", "", "Sent report is missing!"},
        {"QX1", "59", "59", "", "", "Received number is missing!"},
        {"QX1", "59", "59", "12", "", "Sent number is missing!"},
        {"QX1", "59", "59", "12", "001", nullptr},
    };
    for (const Row &r : rows) {
        const ContestEntryTexts t{QLatin1String(r.call), QLatin1String(r.rstRx), QLatin1String(r.rstTx),
                                  QLatin1String(r.rx),   QLatin1String(r.tx),    QString()};
        const auto refusal = contestSaveRefusal(t, *f.module, C_QsoClass());
        // No refusal is compared as an empty string, so one comparison serves both the refused
        // rows and the last one, whose expected text is null.
        EXPECT_EQ(refusal.value_or(QString()), r.refusal ? QLatin1String(r.refusal) : QString()) << r.call << r.rstRx;
    }
    // A module that needs no number saves an empty exchange.
    f.module->needRx = false;
    // The sent number is still demanded by the capability and is given as "1". Only the received
    // exchange is empty here, so the result depends on needRx alone.
    EXPECT_FALSE(contestSaveRefusal({QStringLiteral("QX1"), QStringLiteral("59"), QStringLiteral("59"), {},
                                     QStringLiteral("1"), {}},
                                    *f.module, C_QsoClass()));
}

TEST_F(ContestEntryRoad, DoubtfulExchangeCancelledOrStoreFailedKeepsTheEntry)
{
    ScriptedEntryFixture f;
    const QDateTime now(QDate(2024, 3, 5), QTime(12, 3), Qt::UTC);
    C_QsoClass active = entryActive(QStringLiteral("QX1ABC"));
    active.numAllRx = QStringLiteral("12");
    // A full copy of the entry. After the cancelled and the failed save the whole record is
    // compared with it, so a field that was completed too early would show up.
    const C_QsoClass before = active;
    int asked = 0, failed = 0;
    QStringList refusals;
    ContestSaveHooks hooks;
    hooks.refuse = [&](const QString &r) { refusals << r; };
    // The comma expression counts the question and then answers false, which stands for going back
    // to the entry. The later version answers true, which stores the QSO all the same.
    hooks.askDoubtfulExchange = [&] { return ++asked, false; };
    QString failedWhy;
    hooks.storeFailed = [&](const QString &why) { ++failed, failedWhy = why; };

    // The first validity answer NO: the second is not asked, the question is.
    f.module->m1 = false;
    ContestSaveResult r = saveContestQso(entryTexts(active), active, *f.module, *f.harness->store(), entrySaveContext(now), hooks);
    EXPECT_EQ(r.outcome, ContestSaveOutcome::Cancelled);
    EXPECT_EQ(asked, 1);
    // The count of 0 shows that one doubtful answer is enough: with m1 false the question is asked
    // straight away and m2 is never consulted.
    EXPECT_EQ(f.calls->count(QStringLiteral("m2IsValidForQso")), 0);
    EXPECT_EQ(active, before);
    EXPECT_TRUE(f.harness->rows().isEmpty());

    // A store that fails: the alert, nothing stored, the entry as it was.
    f.module->m1 = true;
    // The folder of this path does not exist, so the log cannot be opened or created. m1 is true
    // again by now, so the save gets past the validity checks and really reaches the store.
    C_LogModel broken(QStringLiteral("/nonexistent-folder/for/this/test.vexl"));
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
        r = saveContestQso(entryTexts(active), active, *f.module, broken, entrySaveContext(now), hooks);
    }
    EXPECT_EQ(r.outcome, ContestSaveOutcome::StoreFailed);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(failedWhy, contestStoreFailedText());
    // The alert and the returned result must carry the same text, so a caller may use either of
    // them.
    EXPECT_EQ(r.reason, failedWhy);
    EXPECT_EQ(active, before);

    // "Save QSO" on the question stores it.
    f.module->m2 = false;
    hooks.askDoubtfulExchange = [&] { return ++asked, true; };
    r = saveContestQso(entryTexts(active), active, *f.module, *f.harness->store(), entrySaveContext(now), hooks);
    EXPECT_EQ(r.outcome, ContestSaveOutcome::Saved);
    // One row after three attempts: the cancelled and the failed save left nothing behind. The
    // refuse hook stayed silent throughout, because a doubtful exchange and a failing store are
    // reported in other ways than a refusal.
    EXPECT_EQ(f.harness->rows().size(), 1);
    EXPECT_TRUE(refusals.isEmpty());
}

TEST_F(ContestEntryRoad, SavedRecordIsCompletedAsTheModuleExpects)
{
    // The seven seconds matter: the stored time string has to keep them as 12:03:07, while the
    // time tag in the exchange becomes only 1203.
    const QDateTime now(QDate(2024, 3, 5), QTime(12, 3, 7), Qt::UTC);
    struct Row {
        const char *what;
        const char *contest;
        const char *band;
        double qrg;
        const char *rx, *tx;
        double storedQrg;
        const char *storedRx, *storedTx, *note;
    } rows[] = {
        {"in band", "Test", "20m", 14025, "14", "005", 14025, "14", "005", ""},
        {"no radio: band edge", "Test", "20m", 0, "14", "005", 14000, "14", "005", ""},
        {"other band: its edge", "Test", "40m", 14025, "14", "005", 7000, "14", "005", ""},
        // The test plan's 40 m ends at 7200, some regions' at 7300.
        {"beyond the plan, in the band elsewhere", "Test", "40m", 7250, "14", "005", 7250, "14", "005", ""},
        {"beyond the plan, another band", "Test", "40m", 3850, "14", "005", 7000, "14", "005", ""},
        {"time tag filled", "Test", "20m", 14025, "14", "005 <Time>", 14025, "14", "005 1203", ""},
        {"DX-pedition note", "Dx-Pedition", "20m", 14025, "tnx 73", "", 14025, "", "", "tnx 73"},
    };
    // A new fixture for each row gives an empty store and an empty call log, so the single stored
    // row and the order of the calls belong to this save alone.
    for (const Row &r : rows) {
        ScriptedEntryFixture f;
        f.module->name = QLatin1String(r.contest);
        C_QsoClass active = entryActive(QStringLiteral("DL1ABC"), QLatin1String(r.band), r.qrg);
        active.numAllRx = QLatin1String(r.rx);
        active.numAllTx = QLatin1String(r.tx);
        ContestSaveContext ctx = entrySaveContext(now);
        // This value differs from every stored frequency expected in the table. With qrg 0 the
        // save must still give 14000, so it may not fall back on the VFO value.
        ctx.vfoA = 14025.1;
        const ContestSaveResult res = saveContestQso(entryTexts(active), active, *f.module, *f.harness->store(), ctx, {});
        ASSERT_EQ(res.outcome, ContestSaveOutcome::Saved) << r.what;
        const C_QsoList stored = f.harness->rows();
        ASSERT_EQ(stored.size(), 1) << r.what;
        const C_QsoClass &q = stored.first();
        EXPECT_DOUBLE_EQ(q.qrg, r.storedQrg) << r.what;
        EXPECT_EQ(res.saved.numAllRx, QLatin1String(r.storedRx)) << r.what;
        EXPECT_EQ(res.saved.numAllTx, QLatin1String(r.storedTx)) << r.what;
        EXPECT_EQ(q.note, QLatin1String(r.note)) << r.what;
        const auto columns = f.harness->store()->query(QStringLiteral("SELECT * FROM logbook"));
        ASSERT_TRUE(columns);
        // Looks through every column of the stored row and not only the sent exchange, because the
        // unfilled tag could also survive in another column.
        for (const QVariant &v : columns->first())
            EXPECT_FALSE(v.toString().contains(QStringLiteral("<Time>"))) << r.what;
        EXPECT_EQ(q.timeString, QStringLiteral("12:03:07")) << r.what;
        EXPECT_EQ(q.op, QStringLiteral("QX9OP")) << r.what;
        EXPECT_EQ(q.prefix, QStringLiteral("DL1")) << r.what;
        EXPECT_EQ(q.points1, 3) << r.what;
        // The result returned to the caller must carry the row id given by the store, otherwise a
        // later edit or delete could not find the row.
        EXPECT_EQ(res.saved.rowid, q.rowid) << r.what;
        // The module's order: sent exchange, points, candidates, credits.
        const QStringList calls = f.calls->calls();
        // indexOf finds the first call of each name, so later repetitions do not disturb the
        // comparison. Points are computed after the sent exchange is made, and the multiplier
        // candidates before the credits that are drawn from them.
        EXPECT_LT(calls.indexOf(QStringLiteral("makeNumTxInfos")), calls.indexOf(QStringLiteral("makePoints"))) << r.what;
        EXPECT_LT(calls.indexOf(QStringLiteral("makePoints")), calls.indexOf(QStringLiteral("makePossMultiInfos"))) << r.what;
        EXPECT_LT(calls.indexOf(QStringLiteral("makePossMultiInfos")), calls.indexOf(QStringLiteral("makeMultiInfos"))) << r.what;
    }
}

// "Last band change" counts the minutes since the newest band's run began,
// to the nearest minute (a half to the even one), as its number pattern does.
TEST_F(ContestEntryRoad, LastBandChangeRoundsItsMinutes)
{
    // In minutes these are 2.8, 2.5, 3.5, 0.48 and 0.52. The two halves go to the even neighbour:
    // 2.5 becomes 2 and 3.5 becomes 4. Rounding halves upwards would give 3 for the second case.
    const std::pair<int, const char *> cases[] = {{168, "3 min ago"}, {150, "2 min ago"}, {210, "4 min ago"},
                                                  {29, "0 min ago"},  {31, "1 min ago"}};
    for (const auto &[seconds, text] : cases) {
        ScriptedEntryFixture f;
        QDateTime now = QDateTime::currentDateTimeUtc();
        // Drops the milliseconds. The cases of 150 and 210 seconds test the rounding of a half
        // only if the span is a whole number of seconds.
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        // 40 m ten minutes ago, then 20 m since `seconds` ago.
        for (const auto &[band, ago] : {std::pair{"40m", 600}, std::pair{"20m", seconds}}) {
            // The age in the callsign keeps the two calls different. The older QSO is saved first,
            // as in a real log, and its default 14025 kHz does not fit 40m, so the save moves it
            // to the band edge.
            C_QsoClass q = entryActive(QStringLiteral("QX%1A").arg(ago));
            q.band = QString::fromLatin1(band);
            ContestSaveContext ctx = entrySaveContext(now.addSecs(-ago));
            ASSERT_EQ(saveContestQso(entryTexts(q), q, *f.module, *f.harness->store(), ctx, {}).outcome,
                      ContestSaveOutcome::Saved);
        }
        EXPECT_EQ(makeContestHourFigures(*f.harness->store(), f.harness->rows(), {}, {}, now).lastBandChange.toStdString(),
                  text)
            << seconds;
    }
}

TEST_F(ContestEntryRoad, RatesAndHourFigures)
{
    // Ten QSOs twenty minutes apart end to end: 30 an hour.
    C_QsoList ten;
    // Builds the list newest first, as the rate expects it. The whole-number division gives the
    // minutes 20, 17, 15, 13, 11, 8, 6, 4, 2 and 0.
    for (int i = 9; i >= 0; --i)
        ten.append(timedQso(QStringLiteral("10:%1").arg(i * 20 / 9, 2, 10, QLatin1Char('0'))));
    // Fixes the span at exactly 1200 seconds whatever the division above gives. The rate counts
    // all ten QSOs: 10 * 3600 / 1200 = 30. Counting the nine gaps instead would give 27.
    ten.first().dateTime = ten.last().dateTime.addSecs(20 * 60);
    EXPECT_EQ(contestRateText(ten, 10), QStringLiteral("30 QSOs/h"));
    // Nine QSOs are fewer than the ten asked for, so the rate is unknown and is not worked out
    // from the shorter list.
    EXPECT_EQ(contestRateText(ten.mid(0, 9), 10), QStringLiteral("???"));
    C_QsoList same(10, timedQso(QStringLiteral("10:00")));
    EXPECT_EQ(contestRateText(same, 10), QStringLiteral("???"));  // no time span, no rate

    // 10:00, 10:06, 10:24: six minutes on, eighteen off, for everyone and the operator.
    const C_QsoList day{timedQso(QStringLiteral("10:24"), {}, QStringLiteral("OP")),
                        timedQso(QStringLiteral("10:00"), {}, QStringLiteral("OP")),
                        timedQso(QStringLiteral("10:06"), {}, QStringLiteral("OP"))};
    const ContestOnOffTimes t = contestOnOffTimes(day, QStringLiteral("OP"));
    EXPECT_EQ(contestHoursText(t.allOn), QStringLiteral("0.1 h"));
    EXPECT_EQ(contestHoursText(t.allOff), QStringLiteral("0.3 h"));
    EXPECT_EQ(contestHoursText(t.opOn), QStringLiteral("0.1 h"));
    EXPECT_EQ(contestHoursText(t.opOff), QStringLiteral("0.3 h"));
    EXPECT_EQ(contestHoursText(contestOnOffTimes(day, QStringLiteral("OTHER")).opOn), QStringLiteral("0.0 h"));

    const C_QsoList bands{timedQso("10:00", "20m"), timedQso("10:01", "20m"), timedQso("10:02", "40m"),
                          timedQso("10:03", "20m")};
    // Only a step between neighbours counts: 20m to 40m and 40m back to 20m make two. The repeated
    // 20m at the start makes none.
    EXPECT_EQ(contestBandChanges(bands), 2);
    const QDateTime later = timedQso("10:05").dateTime;
    // Without a change of band there is no moment to count from. One QSO, or several on one band,
    // therefore give the fixed text, although the QSOs are only minutes old.
    EXPECT_EQ(contestLastBandChangeText({timedQso("10:00")}, later), QStringLiteral("> 1 hour"));
    EXPECT_EQ(contestLastBandChangeText({timedQso("10:01"), timedQso("10:00")}, later), QStringLiteral("> 1 hour"));

    // From the store: the station filter compares the stored form of the name.
    ScriptedEntryFixture f;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 3; ++i) {
        C_QsoClass q = entryActive(QStringLiteral("QX%1A").arg(i));
        // Two QSOs go to "other" and one to a name with a blank and a percent sign. A filter that
        // treats the name as a pattern or compares it in another form than the stored one would
        // miss the count of 1 below.
        q.station = i == 2 ? QStringLiteral("shack 100%") : QStringLiteral("other");
        ContestSaveContext ctx = entrySaveContext(now.addSecs(-60 * (3 - i)));
        ASSERT_EQ(saveContestQso(entryTexts(q), q, *f.module, *f.harness->store(), ctx, {}).outcome, ContestSaveOutcome::Saved);
    }
    // The empty station name switches the filter off, so all three QSOs of the last three minutes
    // count.
    const ContestHourFigures all = makeContestHourFigures(*f.harness->store(), f.harness->rows(), QStringLiteral("QX9OP"), {}, now);
    EXPECT_EQ(all.lastHour, QStringLiteral("3 QSOs/h"));
    const ContestHourFigures one =
        makeContestHourFigures(*f.harness->store(), f.harness->rows(), QStringLiteral("QX9OP"), QStringLiteral("shack 100%"), now);
    EXPECT_EQ(one.lastHour, QStringLiteral("1 QSOs/h"));
    const ContestRateFigures rates = makeContestRateFigures(*f.harness->store(), f.module.get(), {});
    EXPECT_EQ(rates.last10, QStringLiteral("???"));
}

TEST_F(ContestEntryRoad, BulkChangesRecountExceptForOrderDependentContests)
{
    // The recount starts at 100 QSOs: 99 are not enough for CQ-WPX-CW. For the other names here
    // even 100 or 500 give no recount, so the name has to be checked as well as the number.
    struct Row {
        const char *name;
        qsizetype count;
        bool recount;
    } rows[] = {{"CQ-WPX-CW", 100, true}, {"CQ-WPX-CW", 99, false}, {"NRRL", 500, false}, {"CQ-VHF", 100, false},
                {"HSC", 100, false},      {"ES-OPEN-HF", 100, false}, {"ORMFD", 100, false}};
    for (const Row &r : rows)
        EXPECT_EQ(bulkChangesAreRecounted(QLatin1String(r.name), r.count), r.recount) << r.name << r.count;
}

// ---------------------------------------------------------------- edit and delete with CQ WPX

TEST_F(ContestEntryRoad, WpxBandEditRepairsBothGroupsAndDeleteRescores)
{
    ModuleHarness h(entryWpxFactory(), kEntryWpxInEurope);
    RecordingContestUdp udp;
    const ContestSaveContext ctx = entrySaveContext(h.now);
    // Two equal QSOs one minute apart. The time of each comes from the save context, which is why
    // each pass gets its own copy with a later clock.
    for (int i = 0; i < 2; ++i) {
        C_QsoClass q = h.record(HQ{"K1ABC", "20m", "10:00", "CW", "001", "001"});
        q.qrg = 14025;
        ContestSaveContext later = ctx;
        later.now = ctx.now.addSecs(60 * i);
        ASSERT_EQ(saveContestQso(entryTexts(q), q, h.module(), *h.store(), later, {}).outcome, ContestSaveOutcome::Saved);
    }
    // The rows come oldest first. The first one counts and the second is the dupe with 0 points;
    // all that follows relies on these two positions.
    C_QsoList rows = h.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0].dupe);
    EXPECT_TRUE(rows[1].dupe);
    EXPECT_EQ(rows[1].points1, 0);

    // The first QSO moves to 40 m: it keeps scoring there, and the 20 m QSO
    // it left behind is no longer a dupe (the old group is rated again too).
    ContestEditValues v{rows[0].callsign, QStringLiteral("40m"), rows[0].mode, rows[0].dateTime,
                        rows[0].rstRx,    rows[0].rstTx,        QStringLiteral("  14   "), rows[0].numAllTx, {}};
    ContestEditContext ectx;
    // Looks the call up in the harness's own country data, so the edited QSO is scored with the
    // same data as when it was saved.
    ectx.resolve = [&h](const QString &call, const QDateTime &d) { return h.context().countries->getDXCC(call, d); };
    ectx.bandOfFrequency = entryTestBand;
    const ContestEditResult edited = editContestQso(rows[0], v, h.module(), *h.store(), &udp, ectx);
    ASSERT_EQ(edited.outcome, ContestEditOutcome::Saved);
    // Reads the rows again, because an edit also changes rows that were not edited. The next edit
    // needs the fresh rows[0] too: it must name 40m as the old band, otherwise the wrong group
    // would be rated again.
    rows = h.rows();
    EXPECT_FALSE(rows[0].dupe);
    EXPECT_GT(rows[0].points1, 0);
    EXPECT_FALSE(rows[1].dupe);
    EXPECT_GT(rows[1].points1, 0);
    EXPECT_DOUBLE_EQ(rows[0].qrg, 7000.0);  // 14025 is not in the new band
    EXPECT_EQ(edited.edited.numAllRx, QStringLiteral("14"));  // the one normaliser
    ASSERT_EQ(udp.events.size(), 1);
    // One edit sends one event that holds both records, the old one first. A receiver can so find
    // the QSO under its former band before it takes the new one.
    EXPECT_EQ(udp.events[0].qsos[0].band, QStringLiteral("20m"));
    EXPECT_EQ(udp.events[0].qsos[1].band, QStringLiteral("40m"));
    const auto history = h.store()->getAllFromHistory(QStringLiteral("SELECT datetime, qso1, qso2 FROM history"));
    ASSERT_TRUE(history);
    // The edit leaves one history entry with the QSO before and after it. The two rescored rows
    // make no entries of their own.
    EXPECT_EQ(history->size(), 1);

    // Moved back onto 20 m the later QSO is the dupe again; deleting the first makes it count.
    v.band = QStringLiteral("20m");
    ASSERT_EQ(editContestQso(rows[0], v, h.module(), *h.store(), &udp, ectx).outcome, ContestEditOutcome::Saved);
    EXPECT_TRUE(h.rows()[1].dupe);
    EXPECT_EQ(h.rows()[1].points1, 0);
    // The row is fetched again just before, so the delete gets the record as the store holds it
    // after the second edit.
    EXPECT_TRUE(deleteContestQsos({h.rows()[0]}, h.module(), *h.store(), &udp));
    rows = h.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows[0].dupe);
    EXPECT_GT(rows[0].points1, 0);
    EXPECT_EQ(udp.events.last().kind, RecordingContestUdp::Event::Deleted);
}

TEST_F(ContestEntryRoad, EditResolvesAtTheNewDateTellsOldThenNewAndRefusesEmptyCalls)
{
    ScriptedEntryFixture f;
    C_QsoClass q = entryActive(QStringLiteral("QX1ABC"));
    ASSERT_EQ(saveContestQso(entryTexts(q), q, *f.module, *f.harness->store(), entrySaveContext(f.harness->now), {}).outcome,
              ContestSaveOutcome::Saved);
    const C_QsoClass before = f.harness->rows().first();
    const QDateTime newDate(QDate(1990, 1, 2), QTime(3, 4, 5), Qt::UTC);
    QList<QDateTime> asked;
    ContestEditContext ctx;
    ctx.bandOfFrequency = entryTestBand;
    // Notes each date it is asked for and answers differently before and after 2000. The stored
    // entity therefore tells which date was used: "OLD" can only come from the new date in 1990.
    ctx.resolve = [&](const QString &, const QDateTime &d) {
        asked << d;
        tvk::reference::CountryClass c;
        c.dxcc = d.date().year() < 2000 ? QStringLiteral("OLD") : QStringLiteral("NEW");
        c.adif = 7;
        c.cq = 14;
        c.itu = 28;
        c.iota = QStringLiteral("EU-001");
        return c;
    };
    // Only call and date change. The remaining values come from the stored row, so they cannot
    // cause a refusal.
    ContestEditValues v{QStringLiteral("QX1ABD"), before.band, before.mode, newDate, before.rstRx, before.rstTx,
                        before.numAllRx, before.numAllTx, before.op};
    RecordingContestUdp udp;
    const ContestEditResult r = editContestQso(before, v, *f.module, *f.harness->store(), &udp, ctx);
    ASSERT_EQ(r.outcome, ContestEditOutcome::Saved);
    // One lookup per edit, and it is made with the new date. Asking with the stored date would
    // give the entity as it was at the wrong time.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), newDate);
    const C_QsoClass after = f.harness->rows().first();
    EXPECT_EQ(after.dxcc, QStringLiteral("OLD"));
    EXPECT_EQ(after.iota, QStringLiteral("EU-001"));
    EXPECT_EQ(after.timeString, QStringLiteral("03:04:05"));
    // Exactly two reports, the old record and then the new one. The save at the start added none,
    // so a newly saved QSO is not reported as a change.
    ASSERT_EQ(f.module->changed.size(), 2);
    EXPECT_EQ(f.module->changed[0].callsign, QStringLiteral("QX1ABC"));
    EXPECT_EQ(f.module->changed[1].callsign, QStringLiteral("QX1ABD"));

    // An empty call, a received report that is too short and a missing sent report. Each case has
    // just one fault, so each check has to refuse by itself.
    for (const auto &[call, rx, tx] : {std::tuple{"", "599", "599"}, {"QX1", "5", "599"}, {"QX1", "599", ""}}) {
        v.call = QLatin1String(call);
        v.rstRx = QLatin1String(rx);
        v.rstTx = QLatin1String(tx);
        const ContestEditResult refused = editContestQso(after, v, *f.module, *f.harness->store(), &udp, ctx);
        EXPECT_EQ(refused.outcome, ContestEditOutcome::Refused) << call << rx << tx;
        EXPECT_FALSE(refused.refusal.isEmpty());
    }
    // A refused edit may neither touch the stored row nor tell the module anything, so the row and
    // the count of two reports stay as they were.
    EXPECT_EQ(f.harness->rows().first(), after);
    EXPECT_EQ(f.module->changed.size(), 2);
}

// ---------------------------------------------------------------- the log table

TEST_F(ContestEntryRoad, LogTableNumbersFiltersAndRemovesRows)
{
    // The number belongs to the QSO's age and not to its place on screen. Oldest first it is row +
    // 1; newest first it is count - row, so row 0 of 3 is number 3 and row 2 is number 1.
    for (const auto &[row, count, newestFirst, number] :
         {std::tuple{0, 3, false, 1}, {2, 3, false, 3}, {0, 3, true, 3}, {2, 3, true, 1}})
        EXPECT_EQ(ContestLogTableModel::runningNumber(row, count, newestFirst), number);

    C_QsoList qsos;
    // Bands alternate, which puts 0, 2 and 4 on 20m. The first three share a station name with
    // quotes and a percent sign, the last two have "%" as station, number 4 alone has the operator
    // O'NEIL and number 3 is the dupe.
    for (int i = 0; i < 5; ++i) {
        C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX%1A").arg(i), i % 2 ? QStringLiteral("40m") : QStringLiteral("20m"),
                                             QStringLiteral("CW"), i);
        q.rowid = i + 1;
        q.station = i < 3 ? QStringLiteral("it's \"the\" 100% shack") : QStringLiteral("%");
        q.op = i == 4 ? QStringLiteral("O'NEIL") : QStringLiteral("OP");
        q.dupe = i == 3;
        qsos.append(q);
    }
    // An empty filter value lets everything through, and the given ones must all match. Names are
    // compared whole and literally: "%" finds only the QSO with that station and operator, and "1"
    // finds nothing although it occurs in "100%".
    EXPECT_EQ(ContestLogTableModel::filtered(qsos, QStringLiteral("20m"), {}, {}).size(), 3);
    EXPECT_EQ(ContestLogTableModel::filtered(qsos, {}, QStringLiteral("it's \"the\" 100% shack"), {}).size(), 3);
    EXPECT_EQ(ContestLogTableModel::filtered(qsos, {}, QStringLiteral("%"), QStringLiteral("O'NEIL")).size(), 1);
    EXPECT_EQ(ContestLogTableModel::filtered(qsos, {}, QStringLiteral("1"), {}).size(), 0);
    EXPECT_EQ(ContestLogTableModel::filtered(qsos, {}, {}, {}).size(), 5);

    ContestLogTableModel model;
    // Attached before the first rows arrive, so the tester sees the model's signals for filling,
    // sorting and removing.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setQsos(qsos);
    // The columns are found by their identifiers, so the test still holds if the order of the
    // columns changes.
    const int numberColumn = int(ContestLogTableModel::columnIdentifiers().indexOf(QStringLiteral("qso")));
    const int callColumn = int(ContestLogTableModel::columnIdentifiers().indexOf(QStringLiteral("callsign")));
    // Newest first, QX4A stands in row 0 with number 5, and the dupe QX3A in row 1 has a
    // background colour. After the ascending sort QX4A is in row 4 and still has number 5.
    model.sort(numberColumn, Qt::DescendingOrder);
    EXPECT_EQ(model.data(model.index(0, callColumn)).toString(), QStringLiteral("QX4A"));
    EXPECT_EQ(model.data(model.index(0, numberColumn)).toInt(), 5);
    EXPECT_EQ(model.data(model.index(4, numberColumn)).toInt(), 1);
    EXPECT_TRUE(model.data(model.index(1, callColumn), Qt::BackgroundRole).isValid());  // QX3A, the dupe
    EXPECT_FALSE(model.data(model.index(0, callColumn), Qt::BackgroundRole).isValid());
    model.sort(numberColumn, Qt::AscendingOrder);
    EXPECT_EQ(model.data(model.index(4, numberColumn)).toInt(), 5);
    EXPECT_EQ(model.data(model.index(4, callColumn)).toString(), QStringLiteral("QX4A"));

    // The row list is unsorted, names row 3 twice and has a 9 that does not exist. Each valid row
    // must go once, by its number before the removal: QX0A and QX3A leave, and QX1A, QX2A and QX4A
    // stay. Removing row 0 first without adjusting would hit the wrong QSO.
    model.removeQsoRows({3, 0, 3, 9});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, callColumn)).toString(), QStringLiteral("QX1A"));
    EXPECT_EQ(model.data(model.index(2, callColumn)).toString(), QStringLiteral("QX4A"));
    EXPECT_FALSE(model.data(model.index(7, callColumn)).isValid());
}

// ---------------------------------------------------------------- keys and menus

TEST_F(ContestEntryRoad, MenuGateFollowsTheModulesOperations)
{
    ScriptedEntryFixture f;  // declares no optional operation and no window
    ContestMenuState s;
    s.hasLog = true;
    s.logQsos = 4;
    s.tableRows = 4;
    s.contestName = QStringLiteral("CQ WPX CW/SSB");
    // Delete works on one or more selected rows, but editing needs exactly one: two selected rows
    // disable it. The exports, multiplier windows and similar items stay off because this module
    // declares none of them.
    struct Row {
        ContestMenuItem item;
        int selected;
        bool enabled;
    } rows[] = {
        {ContestMenuItem::QsoDelete, 0, false}, {ContestMenuItem::QsoDelete, 2, true},
        {ContestMenuItem::QsoEdit, 2, false},   {ContestMenuItem::QsoEdit, 1, true},
        {ContestMenuItem::EditNote, 0, true},   {ContestMenuItem::SaveQso, 0, true},
        {ContestMenuItem::ExportCabrillo, 0, false}, {ContestMenuItem::ExportEdi, 0, false},
        {ContestMenuItem::Multi1, 0, false},    {ContestMenuItem::ShowAllMultis, 0, false},
        {ContestMenuItem::ExportSummary, 0, false}, {ContestMenuItem::UploadToSb, 0, false},
        {ContestMenuItem::IsMultiStation, 0, false}, {ContestMenuItem::ResetDupeCheck, 0, false},
        {ContestMenuItem::SendQtcs, 0, false},  {ContestMenuItem::ShowQtcs, 0, false},
        {ContestMenuItem::Other, 0, true},
    };
    for (const Row &r : rows) {
        s.selectedRows = r.selected;
        EXPECT_EQ(contestMenuItemEnabled(r.item, s, f.module.get()), r.enabled) << int(r.item) << " " << r.selected;
    }
    // Without a module no operation can be looked up, so the item is off and the null pointer is
    // not followed.
    EXPECT_FALSE(contestMenuItemEnabled(ContestMenuItem::Multi1, s, nullptr));
    s.contestName = QStringLiteral("WAEDC CW/SSB");
    // The QTC items go by the contest name and the own continent and so work without a module: a
    // European station receives QTCs and does not send them.
    s.meIsEU = true;
    EXPECT_FALSE(contestMenuItemEnabled(ContestMenuItem::SendQtcs, s, nullptr));
    EXPECT_TRUE(contestMenuItemEnabled(ContestMenuItem::ReceiveQtcs, s, nullptr));
}

TEST_F(ContestEntryRoad, SpottingItemIsTitledByWhatItWouldSend)
{
    // The typed call comes first, even with a row selected. "Q" is too short to count as a call,
    // so the one selected QSO is used. With two selected rows the choice is not clear and the last
    // QSO is taken. With nothing typed or logged there is nothing to send.
    struct Row {
        const char *call;
        int selected;
        int logQsos;
        const char *title;  // null: disabled
    } rows[] = {
        {"QX1ABC", 1, 5, "Send current QSO as dx spot"},
        {"Q", 1, 5, "Send selected QSO as dx spot"},
        {"", 2, 5, "Send last QSO as dx spot"},
        {"", 0, 0, nullptr},
        {"Q", 2, 0, nullptr},
    };
    for (const Row &r : rows) {
        ContestMenuState s;
        s.callText = QString::fromLatin1(r.call);
        s.selectedRows = r.selected;
        s.logQsos = r.logQsos;
        const std::optional<QString> title = announceDxTitle(s);
        EXPECT_EQ(title.has_value(), r.title != nullptr) << r.call << " " << r.selected;
        // Both must be present before the title is read. The EXPECT above reports a mismatch but
        // does not stop, so an empty optional could otherwise be dereferenced.
        if (r.title && title) {
            EXPECT_EQ(*title, QLatin1String(r.title));
        }
    }
}

TEST_F(ContestEntryRoad, KeysWithoutKeyerOrRttyLink)
{
    // The common starting point of all rows: the entry window has the focus, the mode is CW and a
    // full call is typed. Each row changes a copy, so no row affects the next.
    ContestKeyState base;
    base.windowIsKey = true;
    base.mode = QStringLiteral("CW");
    base.callText = QStringLiteral("QX1ABC");
    struct Row {
        const char *what;
        ContestKey key;
        // An empty function means that the row uses the starting state unchanged. It has to be
        // tested before the call, because calling an empty std::function throws.
        std::function<void(ContestKeyState &)> set;
        ContestKeyAction action;
        // Action and consumption are separate answers. Return with a keyer sends message 3 and is
        // still not consumed, so the key travels on to the field. At ESM step 3 in SSB the keypad
        // Enter saves and is consumed, while Return sends and is not.
        bool consumed;
    } rows[] = {
        {"other window", ContestKey::Escape, [](ContestKeyState &s) { s.windowIsKey = false; }, ContestKeyAction::Pass, false},
        {"escape", ContestKey::Escape, {}, ContestKeyAction::Cancel, true},
        {"space in call", ContestKey::Space, [](ContestKeyState &s) { s.editing = ContestField::Callsign; },
         ContestKeyAction::FocusNumRx, true},
        {"space, empty rx, spaces allowed", ContestKey::Space,
         [](ContestKeyState &s) { s.editing = ContestField::NumRx, s.allowSpacesInNumRx = true; },
         ContestKeyAction::FocusCallsign, true},
        {"space in rx text, spaces allowed", ContestKey::Space,
         [](ContestKeyState &s) { s.editing = ContestField::NumRx, s.allowSpacesInNumRx = true, s.numRxText = "14"; },
         ContestKeyAction::Pass, false},
        {"space in rx text, no spaces", ContestKey::Space,
         [](ContestKeyState &s) { s.editing = ContestField::NumRx, s.numRxText = "14"; }, ContestKeyAction::FocusCallsign, true},
        {"down with a decoded call", ContestKey::Down, [](ContestKeyState &s) { s.lastDetectedCwCall = "QX2B"; },
         ContestKeyAction::TakeCwCall, true},
        {"down without", ContestKey::Down, {}, ContestKeyAction::Pass, false},
        {"return in CW, no keyer", ContestKey::Return, {}, ContestKeyAction::Pass, false},
        {"return in CW with keyer", ContestKey::Return, [](ContestKeyState &s) { s.hasCwInterface = true; },
         ContestKeyAction::SendCwMessage3, false},
        {"return with keyer and split command", ContestKey::Return,
         [](ContestKeyState &s) { s.hasCwInterface = true, s.callText = "-"; }, ContestKeyAction::Pass, false},
        {"return in RTTY on a route", ContestKey::Return,
         [](ContestKeyState &s) { s.mode = "RTTY", s.rttyInterface = 2; }, ContestKeyAction::SendRttyMessage3, false},
        {"return in PSK while searching", ContestKey::Return,
         [](ContestKeyState &s) { s.mode = "PSK", s.rttyInterface = 2, s.isRunning = false; }, ContestKeyAction::Pass,
         false},
        {"keypad enter in RTTY on a route", ContestKey::KeypadEnter,
         [](ContestKeyState &s) { s.mode = "RTTY", s.rttyInterface = 2; }, ContestKeyAction::Pass, false},
        {"ESM in CW without keyer", ContestKey::KeypadEnter, [](ContestKeyState &s) { s.esmIsOn = true, s.esmStep = 3; },
         ContestKeyAction::Pass, false},
        {"ESM RTTY without link", ContestKey::Return,
         [](ContestKeyState &s) { s.esmIsOn = true, s.mode = "RTTY"; }, ContestKeyAction::Pass, false},
        {"ESM in SSB, enter at 3 saves", ContestKey::KeypadEnter,
         [](ContestKeyState &s) { s.esmIsOn = true, s.mode = "SSB", s.esmStep = 3; }, ContestKeyAction::Save, true},
        {"ESM in SSB, return at 3 sends", ContestKey::Return,
         [](ContestKeyState &s) { s.esmIsOn = true, s.mode = "SSB", s.esmStep = 3; }, ContestKeyAction::SendEsm, false},
    };
    for (const Row &r : rows) {
        ContestKeyState s = base;
        if (r.set)
            r.set(s);
        const ContestKeyOutcome o = contestKeyDispatch(r.key, s);
        EXPECT_EQ(o.action, r.action) << r.what;
        EXPECT_EQ(o.consumed, r.consumed) << r.what;
    }
}

// ---------------------------------------------------------------- partial calls

QString entryMakeScp(const QTemporaryDir &dir, const QStringList &calls)
{
    const QString path = dir.filePath(QStringLiteral("SCP.db"));
    sqlite3 *db = nullptr;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot be used in a
    // function that returns a path.
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE data (callsign TEXT)", nullptr, nullptr, nullptr);
    for (const QString &c : calls) {
        sqlite3_stmt *st = nullptr;
        // The call is bound as a parameter and not written into the SQL, so "Q%X" is stored
        // exactly as given.
        sqlite3_prepare_v2(db, "INSERT INTO data VALUES (?)", -1, &st, nullptr);
        const QByteArray bytes = c.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the statement does not depend on the
        // life of the local byte array.
        sqlite3_bind_text(st, 1, bytes.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        // Each statement is finalized before the database is closed; sqlite3_close refuses to
        // close while a statement is still open.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return path;
}

// Turns the coloured runs into one comparable text: a call becomes "QX1ABC[0]" with its style
// number, and a run of blanks is copied as it is. Wrong colours, order or spacing thus all show in
// a single comparison.
QString entryRunsText(const ScpText &text)
{
    QString out;
    for (const ScpRun &r : text)
        out += r.text.trimmed().isEmpty() ? r.text : QStringLiteral("%1[%2]").arg(r.text).arg(int(r.style));
    return out;
}

TEST_F(ContestEntryRoad, PartialCallsColourLogCallsAndLeaveTheLogAlone)
{
    ModuleHarness h(entryWpxFactory(), kEntryWpxInEurope);
    h.save(h.record(HQ{"QX1ABC", "20m", "10:00"}));
    h.save(h.record(HQ{"QX1XYZ", "40m", "10:01"}));
    QTemporaryDir dir;
    const QString scp = entryMakeScp(dir, {QStringLiteral("QX1ABC"), QStringLiteral("QX1QQ"), QStringLiteral("QX2AB"),
                                           QStringLiteral("XQX1AB"), QStringLiteral("QX1AB"), QStringLiteral("Q%X")});
    // The checksum is taken after the two saves and compared again after the searches, so any
    // write to the log by the partial check would be noticed.
    const QString before = h.checksum();
    C_QsoClass typed = h.record(HQ{"QX1", "20m", "10:05"});
    const ScpText text = ContestPartialCheck::partialCalls(typed, &h.module(), h.store().get(), scp);
    // Log calls come first: style 0 for QX1ABC, worked on the typed band 20m, and 1 for QX1XYZ
    // from 40m. Style 2 marks calls known only from the SCP list. QX1ABC is in both sources and
    // appears once, XQX1AB matches inside the call, and QX2AB does not match.
    EXPECT_EQ(entryRunsText(text), QStringLiteral("QX1ABC[0]  QX1XYZ[1]  QX1QQ[2]  XQX1AB[2]  QX1AB[2]  "));
    typed.callsign = QStringLiteral("qx1");
    EXPECT_EQ(entryRunsText(ContestPartialCheck::partialCalls(typed, &h.module(), h.store().get(), scp)),
              entryRunsText(text));
    typed.callsign = QStringLiteral("%");  // a character, not a wildcard
    EXPECT_EQ(entryRunsText(ContestPartialCheck::partialCalls(typed, &h.module(), h.store().get(), scp)),
              QStringLiteral("Q%X[2]  "));
    EXPECT_EQ(h.checksum(), before);

    // Similar means one character away: XQX1AB has one more in front, QX2AB one changed and QX1ABC
    // one more at the end. QX1QQ differs in two places and is left out, and so is the typed call
    // itself.
    EXPECT_EQ(entryRunsText(ContestPartialCheck::similarCalls(QStringLiteral("QX1AB"), scp)),
              QStringLiteral("XQX1AB[3] QX2AB[3] QX1ABC[3] "));
    EXPECT_TRUE(ContestPartialCheck::callIsInScp(QStringLiteral("QX1QQ"), scp));
    // Needs the whole call: "QX1" begins several entries but is not one itself.
    EXPECT_FALSE(ContestPartialCheck::callIsInScp(QStringLiteral("QX1"), scp));

    // No SCP.db: the log calls only; nothing matches: an empty text.
    typed.callsign = QStringLiteral("ZZ9");
    EXPECT_TRUE(ContestPartialCheck::partialCalls(typed, &h.module(), h.store().get(), dir.filePath("none.db")).isEmpty());
    EXPECT_TRUE(ContestPartialCheck::similarCalls(QStringLiteral("QX1AB"), dir.filePath("none.db")).isEmpty());

    // A file there that is no database: as without one, and each look says once that it did not open.
    const QString damaged = dir.filePath(QStringLiteral("damaged.db"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    // Collection starts after the looks at the missing none.db, so the count of 3 stands for the
    // three looks at the damaged file and nothing else.
    tvk::test::LogLines lines;
    typed.callsign = QStringLiteral("QX1");
    EXPECT_EQ(entryRunsText(ContestPartialCheck::partialCalls(typed, &h.module(), h.store().get(), damaged)),
              QStringLiteral("QX1ABC[0]  QX1XYZ[1]  "));
    EXPECT_TRUE(ContestPartialCheck::similarCalls(QStringLiteral("QX1AB"), damaged).isEmpty());
    EXPECT_FALSE(ContestPartialCheck::callIsInScp(QStringLiteral("QX1QQ"), damaged));
    EXPECT_EQ(lines.count(QStringLiteral("Failed to open SCP.db: ")), 3) << lines.all().join(u'\n').toStdString();
}

TEST_F(ContestEntryRoad, PartialCheckShowsOnlyTheNewestAnswer)
{
    ModuleHarness h(entryWpxFactory(), kEntryWpxInEurope);
    // The calls run from QX0A to QX199A. The text behind qPrintable lives only to the end of its
    // statement, so the record is made and saved within that same statement.
    for (int i = 0; i < 200; ++i)
        h.save(h.record(HQ{qPrintable(QStringLiteral("QX%1A").arg(i)), "20m", "10:00"}));
    // Braces, because with round ones this line would declare a function instead of an object.
    ContestPartialCheck check(QString{});
    QStringList shown;
    // The harness owns the module, so this pointer gets a deleter that does nothing. The module
    // stays valid for the check because h is declared before it and is destroyed after it.
    const std::shared_ptr<Contests> module(&h.module(), [](Contests *) {});
    // Three checks start without waiting for each other. Each callback notes the text it was
    // started with, because the number alone would not tell the answers apart: QX10 and QX19 both
    // match 11 calls. The size is halved because each call is followed by a run of blanks.
    for (const char *typed : {"QX1", "QX10", "QX19"}) {
        C_QsoClass q = h.record(HQ{typed, "20m", "10:05"});
        check.check(q, module, h.store()->logFilePath(), [&shown, typed](const ScpText &t) {
            shown << QStringLiteral("%1:%2").arg(QLatin1String(typed)).arg(t.size() / 2);
        });
    }
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !shown.isEmpty(); }));
    // An outdated answer could still arrive after the first one was shown. The extra wait gives it
    // time to appear as a second entry, which the comparison below would then catch.
    QTest::qWait(100);
    EXPECT_EQ(shown, QStringList{QStringLiteral("QX19:11")});  // QX19 and QX190..QX199
}

} // namespace
