// The cluster line intake: lines cut across chunk boundaries, completed spots
// posted as "NewDxSpot", announcement and WWV lines, distances in the chosen
// unit, the sightings file and the stack of announced-call windows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "cluster/ClusterIntake.h"
#include "common/MyFunctions.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::cluster;
using common::OneDxSpotClass;
using namespace Qt::StringLiterals;

namespace {

// Feeds each case's chunks to a fresh splitter on connection 2, then compares the finished lines
// and the unfinished tail. LF alone ends a line, so a CR before it stays in the text. With "x",
// "y" and "z\nq" the first two chunks finish nothing, the third yields "xyz" and "q" waits for
// more.
TEST(ClusterLineSplitter, ReassemblesLinesAcrossChunks)
{
    struct Case {
        const char *name;
        std::vector<QString> chunks;
        QStringList lines;
        QString rest;
    } cases[] = {
        {"one whole line", {u"DX de A\n"_s}, {u"DX de A"_s}, QString()},
        {"line split in two", {u"DX de W1AW:  140"_s, u"25.0 DL1ABC\n"_s}, {u"DX de W1AW:  14025.0 DL1ABC"_s}, QString()},
        {"several lines, unfinished tail kept", {u"a\r\nb\nc"_s}, {u"a\r"_s, u"b"_s}, u"c"_s},
        {"empty lines skipped", {u"\n\na\n\n"_s}, {u"a"_s}, QString()},
        {"tail joined with the next chunk's first line", {u"x"_s, u"y"_s, u"z\nq"_s}, {u"xyz"_s}, u"q"_s},
        {"LF alone finishes the tail", {u"abc"_s, u"\n"_s}, {u"abc"_s}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClusterLineSplitter s;
        QStringList lines;
        for (const QString &chunk : c.chunks)
            lines += s.feed(2, chunk);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(s.remainder(2), c.rest);
        EXPECT_TRUE(s.remainder(1).isEmpty());  // connections keep their own tails
    }
    ClusterLineSplitter s;
    // Connection numbers 0 and 5 are outside the accepted range: even a complete line gives
    // nothing back.
    EXPECT_TRUE(s.feed(0, u"a\n"_s).isEmpty());
    EXPECT_TRUE(s.feed(5, u"a\n"_s).isEmpty());
}

// The cap bounds how much text one connection can hold. An over-long line is discarded whole,
// never cut short, and the splitter then skips to the next LF before it takes lines again. In the
// third case a tail of cap - 10 characters meets 20 more, which makes cap + 10, so only "b"
// survives.
TEST(ClusterLineSplitter, DropsLinesLongerThanTheCapWhole)
{
    const qsizetype cap = ClusterLineSplitter::kMaxLine;
    // Exactly at the cap, so a single added character crosses the limit.
    const QString full(cap, u'a');
    struct Case {
        const char *name;
        std::vector<QString> chunks;
        QStringList lines;
        QString rest;
        bool dropped;
    } cases[] = {
        {"a line of the cap's length is kept", {full + u"\nb\n"_s}, {full, u"b"_s}, QString(), false},
        {"one character more is dropped, the next line kept", {full + u"x\nb\n"_s}, {u"b"_s}, QString(), true},
        {"dropped when the tail and the next chunk together pass the cap",
         {QString(cap - 10, u'a'), QString(20, u'a') + u"\nb\n"_s},
         {u"b"_s},
         QString(),
         true},
        {"a tail that never ends is dropped, and so is the rest of it up to its LF",
         {full, u"more"_s, QString(cap, u'z'), u"end of it\nnext\ntail"_s},
         {u"next"_s},
         u"tail"_s,
         true},
        {"nothing held while the over-long line goes on", {full + u"yz"_s, u"zz"_s}, {}, QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClusterLineSplitter s;
        QStringList lines;
        for (const QString &chunk : c.chunks)
            lines += s.feed(1, chunk);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(s.remainder(1), c.rest);
        // Reading the flag also clears it, so a caller can report each loss once. Connection 2 was
        // never fed and must not see connection 1's flag.
        EXPECT_EQ(s.takeDropped(1), c.dropped);
        EXPECT_FALSE(s.takeDropped(1)) << "told once";
        EXPECT_FALSE(s.takeDropped(2));
    }
}

TEST(ClusterIntakeRules, DistanceUnitsAndOwnLocator)
{
    // The kilometres lose their fraction before the conversion, not after it: 1000 / 1.852 is
    // 539.96 and gives 539, while 1000.9 / 1.852 would give 540. An unknown unit such as 7 counts
    // as kilometres.
    struct {
        double km;
        qint64 units, expected;
    } d[] = {{1000.9, 0, 1000}, {1000.9, 1, 539}, {1000.9, 2, 621}, {1000.9, 7, 1000}, {0.4, 1, 0}};
    for (const auto &c : d)
        EXPECT_EQ(clusterDistanceInUnits(c.km, c.units), c.expected) << c.km << " " << c.units;

    // A four-character locator is filled up with "LL"; six and eight characters pass unchanged.
    // Empty, three-character and five-character input gives the fallback JN58TD, so callers get a
    // usable position.
    struct {
        const char *in, *out;
    } l[] = {{"JO62", "JO62LL"}, {"JO62QM", "JO62QM"}, {"JO62QM12", "JO62QM12"}, {"", "JN58TD"}, {"JO6", "JN58TD"},
             {"JO62Q", "JN58TD"}};
    for (const auto &c : l)
        EXPECT_EQ(clusterOwnLocator(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;

    // With no adif set, the spot has no position to measure to. The values put in beforehand prove
    // that completion overwrites stale ones: 77 and 5 both become 0, and the long path becomes 0 +
    // 180.
    OneDxSpotClass unresolved;
    unresolved.hdg = 77;
    unresolved.dist = 5;
    completeClusterSpot(unresolved, u"JO62QM"_s, 0);
    EXPECT_EQ(unresolved.dist, 0);
    EXPECT_EQ(unresolved.hdg, 0);
    EXPECT_EQ(unresolved.hdgLp, 180);

    OneDxSpotClass resolved;
    resolved.adif = 291;
    resolved.locator = u"FN31PR"_s;
    completeClusterSpot(resolved, u"JO62QM"_s, 0);
    // The bounds are ranges, so small changes in the distance formula don't break the test.
    EXPECT_GT(resolved.dist, 6000);
    EXPECT_LT(resolved.dist, 6500);
    EXPECT_GT(resolved.hdg, 280);
    EXPECT_LT(resolved.hdg, 310);
    // The long path is the opposite direction, kept below 360: a heading of 295 gives 295 + 180 -
    // 360 = 115.
    EXPECT_EQ(resolved.hdgLp, resolved.hdg + 180 - 360);
}

// Counts rows through a connection of its own, so it sees what was really written to the file and
// not what the tested object remembers. A missing file or table gives -1, which can't be mistaken
// for an empty table.
int countRows(const QString &path, const char *table)
{
    sqlite3 *db = nullptr;
    // Read-only mode also keeps SQLite from creating the file when it doesn't exist.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    // A table name can't be bound as an SQL parameter, so it is joined into the text; callers pass
    // literals.
    const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + table;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    // The statement has to go first, because sqlite3_close refuses to close a connection with
    // unfinished statements. Finalizing null, as after a failed prepare, does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

TEST(ClusterSightings, RecordsManagerAndIotaFromTheirLengths)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"dx.db"_s);
    ClusterSightings s(path);
    // The later saves need the tables in this file, so the test stops here if the copy fails.
    ASSERT_TRUE(s.copyDxDB());
    EXPECT_TRUE(s.copyDxDB());  // an existing file stays
    // The rows share one database, so the expected counts are running totals. A manager of three
    // characters is ignored and one of four is stored; an IOTA reference needs six, so "EU-12"
    // adds nothing and "EU-123" adds a row.
    struct {
        const char *manager, *iota;
        int managerRows, iotaRows;
    } cases[] = {{"ABC", "", 0, 0}, {"W3HNK", "", 1, 0}, {"", "EU-12", 1, 0}, {"", "EU-123", 1, 1}, {"DL1X", "OC-001", 2, 2}};
    for (const auto &c : cases) {
        OneDxSpotClass spot;
        // The trailing mark must be gone from the stored call, which is read back below as
        // "VP8LP".
        spot.dxCall = u"VP8LP;"_s;
        spot.spotManager = QString::fromLatin1(c.manager);
        spot.spotIota = QString::fromLatin1(c.iota);
        s.saveSpot(spot, QDate(2026, 12, 17));
        EXPECT_EQ(countRows(path, "manager"), c.managerRows) << c.manager;
        EXPECT_EQ(countRows(path, "iota"), c.iotaRows) << c.iota;
    }
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    // Two manager rows exist by now, W3HNK and DL1X; the one expected here was saved first.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT callsign, manager, spotdate FROM manager LIMIT 1", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The text pointers belong to the statement and end with it, so they are compared before it is
    // finalized.
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "VP8LP");
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), "W3HNK");
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)), "2026-12-17");
    sqlite3_finalize(st);
    sqlite3_close(db);

    // A missing file is logged and not made up on the spot.
    ClusterSightings gone(dir.filePath(u"nothere/dx.db"_s));
    OneDxSpotClass spot;
    // Long enough to be stored, so the save does reach for the missing file instead of stopping at
    // the length rule.
    spot.spotManager = u"W3HNK"_s;
    gone.saveSpot(spot, QDate(2026, 12, 17));
    EXPECT_FALSE(QFileInfo::exists(gone.path()));
}

// Stands in for a real window and writes save, close and move to one shared log, so the order of
// calls across several windows can be compared. Spots are merely counted.
struct FakeAnnWindow : AnnouncedCallWindow {
    // Borrowed, not owned: the list must outlive the windows that write to it.
    QStringList *log;
    QString call;
    int index = 0;
    int spots = 0;
    explicit FakeAnnWindow(QStringList *l) : log(l) {}
    QString dxCallsign() const override { return call; }
    void setDxCallsign(const QString &c) override { call = c; }
    void setMyIndex(int i) override { index = i; }
    void addNewSpot(const OneDxSpotClass &) override { ++spots; }
    void show() override {}
    void saveMyPosition() override { *log << u"save "_s + call; }
    void close() override { *log << u"close "_s + call; }
    // Asks the other window for its call, so that window must still exist when the move happens,
    // even after its close().
    void moveIntoPlaceOf(AnnouncedCallWindow *p) override { *log << call + u" to "_s + p->dxCallsign(); }
};

// Opens three windows, closes the middle one and checks that the last one fills the gap, with the
// order of steps and the new numbering.
TEST(ClusterAnnounceList, ReusesWindowsAndKeepsThemPacked)
{
    // Declared before the list so that it is destroyed after the windows holding its address.
    QStringList log;
    ClusterAnnounceList list;
    const auto factory = [&]() -> std::unique_ptr<AnnouncedCallWindow> { return std::make_unique<FakeAnnWindow>(&log); };
    const auto spot = [](const char *call) {
        OneDxSpotClass s;
        s.dxCall = QString::fromLatin1(call);
        return s;
    };
    list.announceSpot(spot("K1ABC"), factory);
    list.announceSpot(spot("K1ABC."), factory);  // the LoTW mark makes no new window
    list.announceSpot(spot("JA1XYZ"), factory);
    list.announceSpot(spot("VP8LP"), factory);
    list.announceSpot(spot("ZZ9ZZ"), {});  // no factory: nothing opens
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(static_cast<FakeAnnWindow *>(list.at(0))->spots, 2);
    // Window numbers start at 1 while at() counts from 0, so the third window carries 3.
    EXPECT_EQ(static_cast<FakeAnnWindow *>(list.at(2))->index, 3);

    // Number 2 is JA1XYZ, at position 1. The last window's position is saved first, then the
    // chosen window closes, and only then does the last one move into its place. VP8LP is
    // renumbered from 3 to 2 afterwards.
    list.winAnnCallClosedWithIdx(2);
    EXPECT_EQ(log, (QStringList{u"save VP8LP"_s, u"close JA1XYZ"_s, u"VP8LP to JA1XYZ"_s}));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(1)->dxCallsign(), u"VP8LP"_s);
    EXPECT_EQ(static_cast<FakeAnnWindow *>(list.at(1))->index, 2);
    list.winAnnCallClosedWithIdx(9);  // beyond the list: nothing
    EXPECT_EQ(list.count(), 2);
}

// Two countries are enough for the spotter and the spotted station.
struct FakeResolver : common::SpotResolver {
    // Picks the country from the first letters of the call. Other calls get a default SpotCountry,
    // which has none of these fields filled in. The locators matter too: spot completion measures
    // distance and heading to them.
    common::SpotCountry getDXCC(const QString &call, const QDateTime &) override
    {
        common::SpotCountry c;
        if (call.startsWith(u'W') || call.startsWith(u'K')) {
            c.dxcc = u"K"_s, c.cntry = u"United States"_s, c.cnt = u"NA"_s, c.adif = 291, c.cq = 5;
            c.locator = u"FN31PR"_s;
        } else if (call.startsWith(u"DL"_s)) {
            c.dxcc = u"DL"_s, c.cntry = u"Germany"_s, c.cnt = u"EU"_s, c.adif = 230, c.cq = 14;
            c.locator = u"JO51AA"_s;
        }
        return c;
    }
    // Accepts each operation, so no spot is rejected here because of its date.
    bool checkIfOperationIsValid(const QString &, const QDateTime &, const common::SpotCountry &) override
    {
        return true;
    }
};

// Wires a real parser to a real intake, with settings and databases in a temporary directory, and
// collects what the notification centre posts. Tests send text in and read the lists.
struct IntakeTest : ::testing::Test {
    QTemporaryDir dir;
    // Uses dir, so it has to stay declared below it: members are initialised in the order of their
    // declaration.
    std::unique_ptr<platform::UserDefaults> defaults = [this] {
        auto d = platform::UserDefaults::atPath(dir.filePath(u"intake.ini"_s));
        d->registerShippedDefaults();
        return d;
    }();
    // Gets a bare pointer to the settings, which are declared earlier and therefore outlive it.
    std::shared_ptr<common::MyFunctions> parser = std::make_shared<common::MyFunctions>(defaults.get());
    std::shared_ptr<ClusterIntake> intake;
    QList<OneDxSpotClass> spots;
    QStringList anns, wwvs;
    QObject owner;
    int spotWindowAsks = 0;
    void SetUp() override
    {
        intake = std::make_shared<ClusterIntake>(parser, dir.filePath(u"dx.db"_s), defaults.get());
        parser->setCheatDbPath(dir.filePath(u"Cheat.db"_s));
        parser->setDx(std::make_shared<FakeResolver>());
        ClusterIntake::setParserDelegate(intake);
        ASSERT_TRUE(intake->sightings().copyDxDB());
        auto &c = platform::NotificationCenter::defaultCenter();
        c.addObserver(&owner, notif::NewDxSpot, [this](const QVariant &v) { spots << v.value<OneDxSpotClass>(); });
        c.addObserver(&owner, notif::NewDxAnn, [this](const QVariant &v) { anns << v.toString(); });
        c.addObserver(&owner, notif::NewDxWWV, [this](const QVariant &v) { wwvs << v.toString(); });
        // This counter shows whether, and when, the intake asks for the spot window.
        ClusterServices::shared().showDxSpotWindowIfMissing = [this] { ++spotWindowAsks; };
    }
    // The services object is shared by the whole process and its hook captures this fixture.
    // Without the reset, a later call would reach a destroyed object.
    void TearDown() override { ClusterServices::shared() = ClusterServices(); }
};

TEST_F(IntakeTest, SpotLineSplitOverChunksIsPostedOnce)
{
    const QString line = u"DX de W1AW:      21025.0  DL1ABC       TNX QSO                        1230Z\r\n"_s;
    // The cut falls inside the spotted call, after "DL1A", so neither half holds the full call and
    // the spot depends on the two being joined.
    intake->messageReceived(line.left(30), 1, u"TestNode"_s);
    intake->messageReceived(line.mid(30), 1, u"TestNode"_s);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !spots.isEmpty(); }));
    // The wait above ends at the first spot. Draining the queue and the event loop gives a second,
    // unwanted post time to arrive before the count is checked.
    parser->waitForStatisticQueue();
    QCoreApplication::processEvents();
    ASSERT_EQ(spots.size(), 1);
    EXPECT_EQ(OneDxSpotClass::stripMarks(spots[0].dxCall), u"DL1ABC"_s);
    EXPECT_DOUBLE_EQ(spots[0].qrg, 21025.0);
    EXPECT_EQ(spots[0].source, u"TestNode"_s);
    // Completed from the fallback locator: Germany lies between 0 and 1,000 km away.
    EXPECT_GT(spots[0].dist, 0);
    EXPECT_LT(spots[0].dist, 1000);
    EXPECT_EQ(spotWindowAsks, 1);
}

TEST_F(IntakeTest, AnnouncementAndWwvLinesArePosted)
{
    // They go to the spot list, which a greeting burst before the first spot
    // has not made yet: it is asked for before each line is posted.
    QList<int> asksAtPost;
    QObject watcher;
    // Notes how often the window had been asked for at the moment of each post; a check after the
    // fact couldn't tell which came first.
    for (const QString &name : {notif::NewDxAnn, notif::NewDxWWV})
        platform::NotificationCenter::defaultCenter().addObserver(&watcher, name,
                                                                  [&](const QVariant &) { asksAtPost << spotWindowAsks; });
    // One chunk with four lines. The WWV and WCY lines share one notification, and the last line
    // matches no form and must vanish.
    intake->messageReceived(u"To ALL de DL1ABC: QSL via bureau\r\nWWV de VE7CC <18>:   SFI=150, A=5, K=1\r\nWCY de DK0WCY-1 <17> : K=2\r\nrandom text\n"_s,
                            3, u"Node"_s);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return anns.size() == 1 && wwvs.size() == 2; }));
    EXPECT_TRUE(anns[0].startsWith(u"To ALL de DL1ABC"_s));
    EXPECT_TRUE(wwvs[0].startsWith(u"WWV de "_s));
    EXPECT_TRUE(wwvs[1].startsWith(u"WCY de "_s));
    // Posting before asking would give 0, 1, 2 instead.
    EXPECT_EQ(asksAtPost, QList<int>({1, 2, 3}));
    parser->waitForStatisticQueue();
    QCoreApplication::processEvents();
    EXPECT_TRUE(spots.isEmpty());
}

TEST_F(IntakeTest, CompletionUsesUnitsAndRecordsManager)
{
    // Has to be set before loadPrefs, which takes the unit over into the intake.
    defaults->setInteger(u"UnitsIndex"_s, 1);
    intake->loadPrefs(u"JO62"_s);
    EXPECT_EQ(intake->myLocator(), u"JO62LL"_s);
    EXPECT_EQ(intake->unitsIndex(), 1);
    OneDxSpotClass s;
    s.dxCall = u"K1ABC"_s;
    s.adif = 291;
    s.locator = u"FN31PR"_s;
    s.spotManager = u"W3HNK"_s;
    // Bypasses the parser, and the spot is posted before the call returns, so no waiting is
    // needed.
    intake->newSpotFromDxDeOrShowDx(s);
    ASSERT_EQ(spots.size(), 1);
    OneDxSpotClass km = s;
    completeClusterSpot(km, u"JO62LL"_s, 0);
    // The same path is worked out in kilometres and then converted with the fraction cut: 6300 km
    // would become 3401.
    EXPECT_EQ(spots[0].dist, static_cast<qint64>(km.dist / 1.852));
    EXPECT_EQ(countRows(intake->sightings().path(), "manager"), 1);
}

} // namespace
