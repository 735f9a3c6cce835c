/*
 * Captures Qt's log messages and builds the logs and QSOs that the contest store tests run on. Qt
 * takes a plain function as message handler, so the living LogLines publishes itself in an atomic
 * global, where the static handler finds the object to append to. There is one such slot, so one
 * recorder can be in use at a time. TempContestLog creates its file through the log model and ends
 * the background jobs before its folder goes.
 */
#include "ContestStoreTestSupport.h"

#include <atomic>

#include "support/TestSupport.h"

namespace tvk::test {

namespace {
std::atomic<LogLines *> g_contestLogRecorder{nullptr};
}

LogLines::LogLines()
{
    g_contestLogRecorder.store(this);
    // The recorder is published before the handler goes in, so the first message already finds it.
    // Messages are not passed on to the previous handler while it records.
    m_previous = qInstallMessageHandler(&LogLines::handler);
}

LogLines::~LogLines()
{
    // New messages go to the previous handler again before the pointer is cleared.
    qInstallMessageHandler(m_previous);
    g_contestLogRecorder.store(nullptr);
}

void LogLines::handler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (LogLines *self = g_contestLogRecorder.load()) {
        std::lock_guard g(self->m_lock);
        self->m_lines << message;
    }
}

QStringList LogLines::all() const
{
    std::lock_guard g(m_lock);
    return m_lines;
}

int LogLines::count(const QString &text) const
{
    std::lock_guard g(m_lock);
    int n = 0;
    // A line counts once even if it holds the text twice, and an empty text matches every line.
    for (const QString &l : m_lines)
        n += l.contains(text) ? 1 : 0;
    return n;
}

void LogLines::clear()
{
    std::lock_guard g(m_lock);
    m_lines.clear();
}

TempContestLog::TempContestLog(const QString &name, bool withHistory, const QString &parent)
    : dir(parent.isEmpty() ? QTemporaryDir() : QTemporaryDir(parent + QStringLiteral("/tavrikon-test-XXXXXX")))
{
    path = dir.filePath(name);
    QString error;
    if (!contest::C_LogModel::createNewContestLog(path, &error))
        qWarning("could not create the test contest log: %s", qPrintable(error));
    if (withHistory) {
        contest::C_LogModel log(path);
        if (!log.addHistoryTable())
            qWarning("could not add the history table");
    }
}

// The body runs before the members are destroyed, so the jobs end while the folder still exists;
// dir then deletes it.
TempContestLog::~TempContestLog() { endBackgroundJobs(); }

contest::C_QsoClass contestQso(const QString &call, const QString &band, const QString &mode, int minute)
{
    contest::C_QsoClass q;
    q.callsign = call;
    q.band = band;
    q.mode = mode;
    q.qrg = 14025.0;
    q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC).addSecs(60 * minute);
    q.rstTx = q.rstRx = QStringLiteral("599");
    return q;
}

contest::C_QsoClass fullContestQso(const QString &call, int n)
{
    contest::C_QsoClass q;
    auto t = [n](const char *base) { return QStringLiteral("%1%2").arg(QLatin1String(base)).arg(n); };
    q.rowid = 100 + n;
    q.dateString = t("05.03.2024-");
    q.timeString = t("14:32:");
    q.callsign = call;
    q.myCallsign = t("QQ9TVK");
    q.band = QStringLiteral("20m");
    q.qrgString = t("14.025,");
    // Halves and quarters are exact in a double, so these frequencies can be compared without a
    // tolerance.
    q.qrg = 14025.5 + n;
    q.vfoA = 14025.5 + n;
    q.vfoB = 14030.25 + n;
    q.mode = QStringLiteral("CW");
    q.rstTx = QStringLiteral("599");
    q.rstRx = QStringLiteral("579");
    q.dxcc = QStringLiteral("QX");
    q.cq = QStringLiteral("14");
    q.itu = QStringLiteral("27");
    q.cnt = QStringLiteral("Eu");
    q.state = QStringLiteral("B01");
    q.note = QStringLiteral("59 + tnx Grüße %1").arg(n);
    q.locator = QStringLiteral("JO31AB");
    q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(14, 32, 7), Qt::UTC).addSecs(n);
    q.adif = 230;
    q.prefix = QStringLiteral("QX1");
    q.clublog = QStringLiteral("W");
    q.num1Tx = QStringLiteral("599");
    // Padded to three digits: n = 0 gives "001", n = 41 gives "042", and n = 1000 gives "1001".
    q.num2Tx = QStringLiteral("%1").arg(n + 1, 3, 10, QLatin1Char('0'));
    q.num3Tx = QStringLiteral("T3");
    q.numAllTx = q.num1Tx + QLatin1Char(' ') + q.num2Tx + QLatin1Char(' ') + q.num3Tx;
    q.m1 = t("M1-");
    q.m2 = t("M2-");
    q.m3 = t("M3-");
    q.pm1 = t("PM1-");
    q.pm2 = t("PM2-");
    q.pm3 = t("PM3-");
    q.num1Rx = QStringLiteral("579");
    q.num2Rx = QStringLiteral("014");
    q.num3Rx = QStringLiteral("R3");
    q.numAllRx = q.num1Rx + QLatin1Char(' ') + q.num2Rx + QLatin1Char(' ') + q.num3Rx;
    q.points1 = 3;
    q.points2 = 2;
    q.callArea = 1;
    q.op = QStringLiteral("QQ9OP");
    q.station = QStringLiteral("Run 1");
    q.iota = QStringLiteral("EU-005");
    q.dupe = true;
    q.lotw = QStringLiteral("S");
    return q;
}

} // namespace tvk::test
