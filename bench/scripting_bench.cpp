// ADIF text stored through the scripting service (saveAdif), as a
// digital-mode program sends its log: 10,000 typical records into a logbook
// that already holds 20,000 QSOs. Timed from the call until the answer,
// with every "NewQsoWasLogged", the one table reload and the one desktop
// notification delivered. The aim: under 0.5 s.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "adif/Adif.h"
#include "app/scripting/ScriptingService.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/NotificationCenter.h"

using namespace tvk;

namespace {

constexpr int kRecords = 10000;

// The service has to be given a window. This one offers empty texts, headings of 0 and no logged
// QSO, since the benchmark calls only saveAdifText.
class NoWindow : public scripting::ScriptableLogWindow {
public:
    QString scriptFieldText(Field) const override { return QString(); }
    QDateTime scriptLogDate() const override { return QDateTime(); }
    void scriptSetLogDate(const QDateTime &) override {}
    int scriptHeadingToStation() const override { return 0; }
    int scriptHeadingToCountry() const override { return 0; }
    void scriptClearFields() override {}
    std::optional<QString> scriptLogQso() override { return std::nullopt; }
};

// scriptText indexes these tables with fixed moduli: 12 for the prefixes, 4 for the bands and 4
// for the modes. A table made shorter without changing its modulus would be read past its end.
const char *const kPrefixes[] = {"DL", "K", "JA", "G", "F", "I", "VK", "PY", "ZS", "UA", "EA", "OH"};
const char *const kBands[][2] = {{"20m", "14.074"}, {"40m", "7.074"}, {"15m", "21.074"}, {"10m", "28.074"}};
const char *const kModes[] = {"FT8", "CW", "SSB", "RTTY"};

// Records as WSJT-X or fldigi log them; `offset` moves the times so that two
// texts share no QSO.
QString scriptText(int records, int offset)
{
    QString text = QStringLiteral("<adif_ver:5>3.1.4 <programid:6>WSJT-X <eoh>\n");
    const QDateTime start(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < records; ++i) {
        // The digit and three letters count up together and repeat only after 10 × 26 × 26 × 26 =
        // 175,760 records, so no call occurs twice in the texts made here. For i = 275 the parts
        // are OH, 5, B, B and A: OH5BBA.
        const QString call = QString::fromLatin1(kPrefixes[i % 12]) + QString::number(i % 10)
                             + QChar(u'A' + (i / 10) % 26) + QChar(u'A' + (i / 260) % 26) + QChar(u'A' + (i / 6760) % 26);
        const auto &band = kBands[(i / 3) % 4];
        // Records lie 97 seconds apart. An offset of -3000000 moves them back by 291,000,000
        // seconds, a little over nine years, far more than 20,000 records span.
        const QDateTime at = start.addSecs(qint64(i + offset) * 97);
        const QString fields[][2] = {
            {QStringLiteral("call"), call},
            {QStringLiteral("gridsquare"), QStringLiteral("JO31")},
            {QStringLiteral("mode"), QString::fromLatin1(kModes[(i / 7) % 4])},
            {QStringLiteral("rst_sent"), QStringLiteral("-08")},
            {QStringLiteral("rst_rcvd"), QStringLiteral("+02")},
            {QStringLiteral("qso_date"), at.toString(QStringLiteral("yyyyMMdd"))},
            {QStringLiteral("time_on"), at.toString(QStringLiteral("HHmmss"))},
            {QStringLiteral("qso_date_off"), at.toString(QStringLiteral("yyyyMMdd"))},
            {QStringLiteral("time_off"), at.addSecs(45).toString(QStringLiteral("HHmmss"))},
            {QStringLiteral("band"), QString::fromLatin1(band[0])},
            {QStringLiteral("freq"), QString::fromLatin1(band[1])},
            {QStringLiteral("station_callsign"), QStringLiteral("DL1XYZ")},
            {QStringLiteral("my_gridsquare"), QStringLiteral("JO40AA")},
            {QStringLiteral("tx_pwr"), QStringLiteral("100")},
            {QStringLiteral("comment"), QStringLiteral("tnx QSO 73")},
        };
        // size() counts UTF-16 units, which equals the length in bytes here because every value is
        // ASCII: OH5BBA gets a 6.
        for (const auto &f : fields)
            text += QStringLiteral("<%1:%2>%3 ").arg(f[0]).arg(f[1].size()).arg(f[1]);
        text += QStringLiteral("<eor>\n");
    }
    return text;
}

void BM_ScriptSaveAdif(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/base.tavl");
    logbook::LogbookFile::createNewLogbook(base);
    {
        // 20,000 QSOs of earlier times.
        logbook::LogModel log(base);
        adif::Adif reader{QStringList(), QString()};
        logbook::QsoList earlier;
        const QString old = scriptText(20000, -3000000);
        // The last piece is only the newline after the final eor. A piece that yields no QSO is
        // told by its rowid of -1 and left out.
        for (const QString &piece : old.split(QStringLiteral("<eor>")))
            if (const logbook::QsoClass q = reader.makeQsoFromOneAdifRecord(piece); q.rowid != -1)
                earlier.append(q);
        // The model's life ends with this block, before base is copied.
        log.saveAllQSOsToLog(earlier, false);
    }
    const QString text = scriptText(kRecords, 0);

    NoWindow window;
    QString path;
    scripting::ScriptingHooks hooks;
    // path is captured by reference: it is still empty here and is read when the hook is called,
    // so each round opens its own file.
    hooks.openLogbook = [&path] { return std::make_unique<logbook::LogModel>(path); };
    hooks.makeAdif = [] { return std::make_unique<adif::Adif>(QStringList(), QString()); };
    int notes = 0;
    hooks.notifyUser = [&notes](const QString &, const QString &) { ++notes; };
    scripting::ScriptingService service(window, hooks);
    QObject observer;
    int announced = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, notif::NewQsoWasLogged,
                                                              [&announced](const QVariant &) { ++announced; });
    int stored = 0, round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        path = dir.path() + QStringLiteral("/log%1.tavl").arg(round++);
        // QFile::copy does not overwrite, hence a new name each round. Each copy starts with the
        // earlier QSOs and none of the new ones.
        QFile::copy(base, path);
        announced = notes = 0;
        bool done = false;
        state.ResumeTiming();

        service.saveAdifText(text, [&](int n, const QString &error, const QString &) {
            stored = error.isEmpty() ? n : -1;
            done = true;
        });
        // The answer may come through the event loop, so events are handled until it has;
        // WaitForMoreEvents sleeps between them instead of spinning. The callback writes to a
        // local of this round, so the loop must not be left before it has run.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

        state.PauseTiming();
        // By the time of the answer all 10,000 announcements must have arrived, and one
        // notification for the whole text.
        if (stored != kRecords || announced != kRecords || notes != 1)
            state.SkipWithError("not every record was stored and announced once");
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["stored"] = stored;
    state.counters["records"] = kRecords;
}
// MeasureProcessCPUTime counts the CPU time of all threads of the process; UseRealTime reports
// elapsed time, waiting included.
BENCHMARK(BM_ScriptSaveAdif)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
