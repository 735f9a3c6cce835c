// Fuzz target for the cluster spot-line parsers: "DX de" lines, SH/DX answer
// lines, the check of their frequency and time, and IOTA references in
// comments. Input: any bytes, read as one line.
#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "common/SpotServices.h"
#include "platform/UserDefaults.h"

using namespace tvk::common;

namespace {

// Answers that depend on the call, so that every colouring branch is reached.
struct FuzzResolver : SpotResolver {
    // The answer comes from the hash of the call alone, the date is ignored, so a call gets the
    // same country on every lookup in a run. With a hash of 85 the continent is OC (85 % 8 = 5),
    // adif is 0 (85 % 7 - 1), cq is 3 (85 % 41) and, as 85 divides by 5, the IOTA reference is
    // set.
    SpotCountry getDXCC(const QString &call, const QDateTime &) override
    {
        SpotCountry c;
        const uint h = qHash(call);
        static const char *conts[] = {"EU", "NA", "SA", "AS", "AF", "OC", "AN", ""};
        c.cnt = QLatin1String(conts[h % 8]);
        // The cast comes before the subtraction: in unsigned arithmetic 0 - 1 would wrap to a huge
        // number instead of -1.
        c.adif = qint64(h % 7) - 1;  // unresolved, invalid and resolved entities
        c.cq = qint64(h % 41);
        c.dxcc = call.left(2);
        c.iota = (h % 5 == 0) ? QStringLiteral("EU-005") : QString();
        return c;
    }
    bool checkIfOperationIsValid(const QString &, const QDateTime &, const SpotCountry &) override { return true; }
};

struct FuzzLog : SpotLogbook {
    // Each question that uses this reads its own bit of the hash, so answers vary independently
    // yet repeat for the same text. Worked and confirmed need not agree: a hash of 16 has only bit
    // 4 set, a station confirmed but not worked. n must stay below the width of the hash, as a
    // longer shift is undefined.
    static bool bit(const QString &s, int n) { return (qHash(s) >> n) & 1; }
    bool isLotwUser(const QString &c) override { return bit(c, 1); }
    bool isEqslUser(const QString &c) override { return bit(c, 2); }
    QString getMyLocator() override { return QStringLiteral("JO62QM"); }
    bool stnWkdBefore(const OneDxSpotClass &s) override { return bit(s.dxCall, 3); }
    bool stnCfdBefore(const OneDxSpotClass &s, CfdSource) override { return bit(s.dxCall, 4); }
    // A non-zero remainder counts as true, negative ones included: adif -1 is worked and
    // confirmed, 3 only worked, 2 only confirmed.
    bool dxWkd(qint64 a) override { return a % 2; }
    bool dxCfd(qint64 a, CfdSource) override { return a % 3; }
    bool bandWkd(const OneDxSpotClass &s) override { return bit(s.dxCall, 5); }
    bool bandCfd(const OneDxSpotClass &s, CfdSource) override { return bit(s.dxCall, 6); }
    bool modeWkd(const OneDxSpotClass &s) override { return bit(s.dxCall, 7); }
    bool modeCfd(const OneDxSpotClass &s, CfdSource) override { return bit(s.dxCall, 8); }
    bool bandModeWkd(const OneDxSpotClass &s) override { return bit(s.dxCall, 9); }
    bool bandModeCfd(const OneDxSpotClass &s, CfdSource) override { return bit(s.dxCall, 10); }
    bool iotaWkd(const QString &i) override { return bit(i, 11); }
    bool iotaCfd(const QString &i, CfdSource) override { return bit(i, 12); }
    bool cqWkd(const OneDxSpotClass &s) override { return bit(s.dxCall, 13); }
    bool cqCfd(const OneDxSpotClass &s, CfdSource) override { return bit(s.dxCall, 14); }
    bool cqBandWkd(const OneDxSpotClass &s) override { return bit(s.dxCall, 15); }
    bool cqBandCfd(const OneDxSpotClass &s, CfdSource) override { return bit(s.dxCall, 16); }
    bool stateWkd(const OneDxSpotClass &s) override { return bit(s.dxCall, 17); }
    bool stateCfd(const OneDxSpotClass &s, CfdSource) override { return bit(s.dxCall, 18); }
    bool stateBandWkd(const OneDxSpotClass &s) override { return bit(s.dxCall, 19); }
    bool stateBandCfd(const OneDxSpotClass &s, CfdSource) override { return bit(s.dxCall, 20); }
    bool dxWkdForMarathon(const OneDxSpotClass &s) override { return bit(s.dxCall, 21); }
    bool cqWkdForMarathon(const OneDxSpotClass &s) override { return bit(s.dxCall, 22); }
};

// Members are destroyed in reverse order: f goes before the defaults whose bare pointer it was
// given, the temporary folder after both, and the application last.
struct Setup {
    // QCoreApplication refers to argc and argv for its whole life, so they are members and not
    // locals of the constructor.
    int argc = 1;
    char arg0[8] = "fuzz";
    char *argv[2] = {arg0, nullptr};
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir;
    std::unique_ptr<tvk::platform::UserDefaults> defaults;
    std::unique_ptr<MyFunctions> f;
    Setup()
    {
        // Qt allows one application object per process; where one exists already, app stays null.
        if (!QCoreApplication::instance())
            app = std::make_unique<QCoreApplication>(argc, argv);
        defaults = tvk::platform::UserDefaults::atPath(dir.filePath(QStringLiteral("fuzz.ini")));
        defaults->registerShippedDefaults();
        for (int i = 510; i <= 527; ++i)
            defaults->setInteger(QStringLiteral("CheckDxAlarm_%1").arg(i), -1);
        defaults->setObject(QStringLiteral("CallsToMark"), QVariantList{QStringLiteral("*1A"), QStringLiteral("*")});
        f = std::make_unique<MyFunctions>(defaults.get());
        f->setDx(std::make_shared<FuzzResolver>());
        f->setMyLog(std::make_shared<FuzzLog>());
        f->setCheatDbPath(dir.filePath(QStringLiteral("Cheat.db")));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // A fixed time keeps results repeatable, and ten past midnight brings the day change into
    // play: a spot marked 2359Z has to be dated 14 December, since on the 15th it would lie after
    // now and fail the check below.
    const QDateTime now = QDateTime(QDate(2025, 12, 15), QTime(0, 10), Qt::UTC);
    // A spot comes out only with a frequency of an amateur band and (a "DX de"
    // line) a time, and never from a line the fault check refuses.
    const bool faulty = MyFunctions::spotLineFault(line) != MyFunctions::SpotLineFault::None;
    if (auto s = setup.f->parseDxDe(line, QStringLiteral("fuzz"), now)) {
        if (s->note.size() > line.size() || !s->spotTimeStamp.isValid() || s->spotTimeStamp > now || faulty ||
            !MyCommonFucs::isAmateurFrequency(s->qrg))
            std::abort();
    }
    // A SH/DX row whose date cannot be read stays, as a spot without a time.
    if (auto s = setup.f->parseShowDx(line, QStringLiteral("fuzz"), now)) {
        if ((s->spotTimeStamp.isValid() && s->spotTimeStamp > now) || faulty || !MyCommonFucs::isAmateurFrequency(s->qrg))
            std::abort();
    }
    const QString iota = MyFunctions::getIotaFromNote(line);
    // The length is tested first, so index 2 is in range. EU-005 passes with six characters and
    // its dash at index 2; EU-5 would abort.
    if (!iota.isEmpty() && (iota.size() < 6 || iota[2] != u'-'))
        std::abort();
    return 0;
}
