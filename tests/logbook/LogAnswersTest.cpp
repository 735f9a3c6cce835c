// Worked/confirmed answers of the logbook on a small fixture log: the DX info
// strings and their variants, the questions asked for every spot, the
// lookups, the matching of outside records and the Club Log queue.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimeZone>

#include <chrono>
#include <optional>
#include <ctime>
#include <thread>

#include "LogbookTestSupport.h"
#include "awards/AwardCredits.h"
#include "support/TestSupport.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/LogAnswerServices.h"
#include "logbook/LogModelSpotAnswers.h"
#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

using namespace tvk;
using namespace tvk::logbook;
using common::OneDxSpotClass;

namespace {

// One row of the test log in plain C strings, turned into a QsoClass by make(). The members from
// sat onwards have defaults, so a row may stop after the date. Rows are filled by position, so a
// new member belongs at the end, or the later columns of the existing rows shift.
struct Q {
    const char *call, *band, *mode;
    qint64 adif;
    const char *qsl, *lotw, *datetime;
    const char *sat = "";
    const char *state = "";
    const char *cq = "";
    const char *iota = "";
    const char *eqsl = "";
    const char *credits = "";
    const char *locator = "";
    const char *iotaCredits = "";
    const char *user2 = "";
};

// A few dozen QSOs across entities, bands, modes and QSL states.
const Q kFixture[] = {
    {"DL1AAA", "20m", "SSB", 230, "N", "", "2024-01-10 10:00:00", "", "", "14"},
    {"DL1AAB", "20m", "CW", 230, "R", "", "2024-01-11 10:00:00", "", "", "14", "EU-005", "", "DXCC_BAND,DXCC_MODE", "JO31AB"},
    {"DL1AAC", "20m", "CW", 230, "", "X", "2024-01-12 10:00:00", "", "", "14", "", "", "", "jo31cd"},
    {"DL1AAD", "40m", "FT8", 230, "", "X", "2024-01-13 10:00:00", "", "", "14", "", "", "", "JN48AA", "", "JN49,JN58"},
    {"DL1AAE", "80m", "CW", 230, "G", "X", "2024-01-14 10:00:00"},
    {"DL1AAF", "60m", "SSB", 230, "R", "", "2024-01-15 10:00:00"},
    {"DL1AAG", "2m", "FM", 230, "", "X", "2024-01-16 10:00:00", "AO-7", "", "", "", "", "DXCC_BAND"},
    {"DL1AAH", "10m", "SSB", 230, "", "", "2024-01-17 10:00:00", "QO"},
    {"DL1AAI", "4m", "SSB", 230, "", "", "2024-01-18 10:00:00"},
    {"DL1AAJ", "630m", "CW", 230, "R", "", "2024-01-19 10:00:00"},
    {"DL1AAK", "60m", "CW", 230, "R", "", "2024-01-20 10:00:00", "XX"},
    {"DL1AAL", "15m", "", 230, "R", "", "2024-01-21 10:00:00"},
    {"DL1AAM", "20m", "CW", -230, "R", "X", "2024-01-22 10:00:00"},
    {"DL1AAA", "20m", "SSB", 230, "", "", "2024-02-10 10:00:00", "", "", "14"},
    {"DL1AAA", "17m", "RTTY", 230, "", "", "2024-03-10 10:00:00", "", "", "14", "", "R"},
    {"K1AAA", "20m", "CW", 291, "", "X", "2026-01-01 00:00:10", "", "NY", "5"},
    {"K1AAB", "40m", "SSB", 291, "R", "", "2024-05-01 10:00:00", "", "ca", "3"},
    {"VE1AAA", "20m", "SSB", 1, "", "", "2024-05-02 10:00:00", "", "", "5", "NA-010", "", "", "", "IOTA"},
    {"JA1AAA/P", "15m", "CW", 339, "", "", "2025-06-01 12:00:00", "", "", "25"},
    {"JA1ZZZ", "15m", "CW", 339, "", "", "2025-12-31 23:59:59", "", "", "25"},
    {"W1AXC", "20m", "CW", 291, "", "", "2025-03-03 10:00:00", "", "", "5"},
    {"DUP1", "20m", "CW", 291, "", "", "2025-04-04 10:00:00"},
    {"DUP1", "20m", "CW", 291, "", "", "2025-04-04 10:00:00"},
    {"DUP1", "20m", "CW", 291, "", "", "2025-04-04 10:00:01"},
};

QsoClass make(const Q &f)
{
    QsoClass q;
    q.callsign = QString::fromUtf8(f.call);
    q.band = QString::fromUtf8(f.band);
    q.mode = QString::fromUtf8(f.mode);
    q.adif = f.adif;
    q.qsl = QString::fromUtf8(f.qsl);
    q.lotwqsl = QString::fromUtf8(f.lotw);
    q.sqlDateTime = QString::fromUtf8(f.datetime);
    q.satName = QString::fromUtf8(f.sat);
    q.state = QString::fromUtf8(f.state);
    q.cq = QString::fromUtf8(f.cq);
    q.iota = QString::fromUtf8(f.iota);
    q.eqsl = QString::fromUtf8(f.eqsl);
    q.credits = QString::fromUtf8(f.credits);
    q.locator = QString::fromUtf8(f.locator);
    q.iotaCredits = QString::fromUtf8(f.iotaCredits);
    q.user_2 = QString::fromUtf8(f.user2);
    // The prefix is derived from the entity number. The negative number of an invalid operation
    // (-230) keeps the prefix of its entity, and any number not named here becomes "JA", so a row
    // for a further entity needs its own branch.
    q.dxcc = f.adif == 230 || f.adif == -230 ? QStringLiteral("DL") : f.adif == 291 ? QStringLiteral("K")
             : f.adif == 1                  ? QStringLiteral("VE")
                                            : QStringLiteral("JA");
    return q;
}

// Stands in for the entity list. It holds two placeholders (-999 and 0) and four real entities.
// The listing tests expect the placeholders to be dropped and the order kept, with DL first and VE
// last.
struct FakeDirectory : EntityDirectory {
    QList<DxEntity> getAllDXCCs() override
    {
        auto e = [](const char *p, const char *n, qint64 a) {
            DxEntity d;
            d.dxcc = QString::fromUtf8(p);
            d.cntry = QString::fromUtf8(n);
            d.adif = a;
            return d;
        };
        return {e("##", "Invalid operation", -999), e("??", "Unknown DXCC", 0), e("DL", "Germany", 230),
                e("JA", "Japan", 339), e("K", "United States", 291), e("VE", "Canada", 1)};
    }
    QString locatorForPrefix(const QString &p) override
    {
        return p == u"DL" ? QStringLiteral("JO51AA") : p == u"JA" ? QStringLiteral("PM95AA") : QStringLiteral("FN31AA");
    }
};

// Runs an empty job on the write queue and waits for it, so that writes queued earlier are
// finished before a test reads their result.
void settle() { LogModel::writeQueue().sync([] {}); }

// Each test gets its own temporary logbook filled from kFixture, with the entity strings already
// renewed. The expected strings and counts in the tests are worked out from those rows, so a
// changed or added row alters many of them.
class LogAnswersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These settings belong to the process, not to the logbook, so a value left by another
        // test would alter the eQSL time window or the distance unit.
        auto &d = platform::UserDefaults::standard();
        d.setInteger(QStringLiteral("eQSL_Timeslot"), 0);
        d.setInteger(QStringLiteral("UnitsIndex"), 0);
        log = std::make_shared<LogModel>(book.path);
        // The clock stands 30 seconds into 2026. K1AAA's QSO at 00:00:10 therefore belongs to this
        // year, and JA1ZZZ's at 23:59:59 to the last one.
        log->setNowForTesting(QDateTime(QDate(2026, 1, 1), QTime(0, 0, 30), QTimeZone::utc()));
        QsoList list;
        for (const auto &f : kFixture)
            list << make(f);
        // Every row has to land, including the two identical DUP1 rows, which the duplicate search
        // needs later.
        ASSERT_EQ(log->saveAllQSOsToLog(list, false), int(std::size(kFixture)));
        // Maps user field 2 to a grid column. Without it the "JN49,JN58" in DL1AAD's row would be
        // plain text, and the grid lookups for JN58 would find nothing.
        ASSERT_TRUE(log->updateUserFieldAdifIdx(17, 2));
        // The list save leaves the IOTA credit column to the credit import.
        ASSERT_TRUE(log->updateLogbookField(QStringLiteral("iotacredits"),
                                            log->getAllQSOsWith(QStringLiteral("VE1AAA")).first(), QStringLiteral("IOTA")));
        // The directory has to be in place before the renewal, which goes through its entities.
        // settle() then waits until the strings are stored.
        LogAnswerServices::setEntityDirectory(std::make_shared<FakeDirectory>());
        log->renewAllDxccInfoStrings();
        settle();
    }
    void TearDown() override
    {
        // The services are static and outlive the test, so the fakes are taken out again before
        // another test can meet them.
        LogAnswerServices::setEntityDirectory(nullptr);
        LogAnswerServices::setClubLogRecordWriter(nullptr);
        LogAnswerServices::setStationNetworkRelay(nullptr);
    }
    // Fills just the numbers that the entity strings are asked with. Questions answered from
    // single QSOs go by the band's name or the call, and the tests set those fields themselves.
    static OneDxSpotClass spot(qint64 adif, qint64 xBand, qint64 xMode, bool sat = false)
    {
        OneDxSpotClass s;
        s.adif = adif;
        s.xBand = xBand;
        s.xMode = xMode;
        s.isSat = sat;
        return s;
    }
    // Declared before the model so that it is destroyed after it: the LogModel lets go of the file
    // before the temporary logbook disappears.
    test::TempLogbook book;
    std::shared_ptr<LogModel> log;
};

// Twelve band groups with three places each, for CW, data and phone. The place of a slot is (xBand
// - 1) * 4 + xMode - 1, so 20 m phone (5, 3) is at 18. W is worked, P paper, L LoTW, X both.
const QString kDlMain = QStringLiteral("... X.. .L. ... X.W .W. ... ... ..W ... ... ...");

TEST_F(LogAnswersTest, DxInfoStringsFollowTheLetterRule)
{
    // Written out by hand from the fixture: 20 m CW paper + LoTW on two QSOs is X,
    // 80 m CW one QSO with both is X, 40 m data LoTW only, 20 m and 10 m phone worked
    // (a two-letter satellite name counts as terrestrial), 17 m data worked.
    EXPECT_EQ(log->getDxInfoString(230, false), kDlMain);
    EXPECT_EQ(log->makeDxInfoStringClassic(230), kDlMain);
    // DL1AAF's paper card gives the phone place its P.
    EXPECT_EQ(log->getDxInfoString60mOnly(230), u"..P");     // the 2-letter satname 60 m QSO counts nowhere
    EXPECT_EQ(log->getDxInfoStringSatOnly(230), u"..L");     // AO-7 only
    // The 60 m group is put in after the 80 m one, as the third group, which moves all later
    // places by four.
    EXPECT_EQ(log->getDxInfoStringWith60m(230), u"... X.. ..P .L. ... X.W .W. ... ... ..W ... ... ...");
    // A confirmed QSO outranks worked ones in the same slot: W1AXC and the DUP1 rows are
    // unconfirmed on 20 m CW, yet K1AAA's LoTW match makes the place L.
    EXPECT_EQ(log->getDxInfoString(291, false), u"... ... ..P ... L.. ... ... ... ... ... ... ...");
    // No QSO: empty text, or the empty main string when asked for the full text.
    EXPECT_EQ(log->makeDxInfoStringClassic(999), u"");
    // With true the stored text comes back as it is, empty when there is none. With false a
    // missing text becomes the string of dots, so a caller can index into it.
    EXPECT_EQ(log->getDxInfoString(12, true), u"");
    EXPECT_EQ(log->getDxInfoString(12, false), LogModel::emptyMainString());
    // Twelve groups of three and eleven blanks between them make 47.
    EXPECT_EQ(LogModel::emptyMainString().size(), 47);
    // The 60 m string outside 1..599 is dots without reading.
    EXPECT_EQ(log->getDxInfoString60mOnly(0), u"...");
    EXPECT_EQ(log->getDxInfoString60mOnly(600), u"...");
    // The renewal stored the groups of every listed entity, also without QSOs.
    EXPECT_EQ(log->getDxInfoString(1001, true), u"...");
    // Stored texts are told apart by an offset to the entity number: 1000 for 60 m and 2000 for
    // satellites. So 2339 is the satellite text of entity 339, and 1001 above is the 60 m text of
    // entity 1.
    EXPECT_EQ(log->getDxInfoString(2339, true), u"...");
}

// The renewal and the upkeep after a save work out an entity's three texts
// in one pass; each equals the text worked out on its own.
TEST_F(LogAnswersTest, StoredTextsEqualTheTextsWorkedOutOneByOne)
{
    // Compares what is stored with a fresh calculation for the same entity. No letters are written
    // out, so the check holds for whatever a satellite name counts as, provided both ways agree.
    const auto expectSame = [&](const char *when) {
        SCOPED_TRACE(when);
        for (const qint64 n : {230, 291, 339, 1}) {
            SCOPED_TRACE(n);
            EXPECT_EQ(log->getDxInfoString(n, true), log->makeDxInfoStringClassic(n));
            EXPECT_EQ(log->getDxInfoString(n + 1000, true), log->calcDxInfoString60mOnly(n));
            EXPECT_EQ(log->getDxInfoString(n + 2000, true), log->calcDxInfoStringSatOnly(n));
        }
    };
    expectSame("renewed");
    // On 60 m with and without a satellite, a three-letter satellite, data and phone.
    for (const Q &f : {Q{"JA2AAA", "60m", "FT8", 339, "", "X", "2024-07-01 10:00:00"},
                       Q{"JA2AAB", "60m", "SSB", 339, "R", "", "2024-07-02 10:00:00", "X"},
                       Q{"JA2AAC", "70cm", "FM", 339, "G", "", "2024-07-03 10:00:00", "SO-50"},
                       Q{"VE2AAA", "60m", "CW", 1, "X", "X", "2024-07-04 10:00:00", "(null)"}}) {
        // There is no settle() between these saves and the comparison: the stored texts must be up
        // to date when saveNewQSOtoLog returns.
        QsoClass q = make(f);
        ASSERT_GT(log->saveNewQSOtoLog(q), 0);
    }
    expectSame("after saves");
}

TEST_F(LogAnswersTest, UpkeepAfterSaveAndLotwPatch)
{
    QsoClass q = make({"DL9NEW", "20m", "FT8", 230, "", "", "2024-06-01 10:00:00"});
    ASSERT_GT(log->saveNewQSOtoLog(q), 0);
    // The new FT8 QSO fills the empty data place of the 20 m group, so "X.W" becomes "XWW".
    EXPECT_EQ(log->getDxInfoString(230, false), u"... X.. .L. ... XWW .W. ... ... ..W ... ... ...");
    // An invalid operation counts nowhere but refreshes the entity's strings.
    QsoClass bad = make({"DL9BAD", "160m", "CW", -230, "R", "", "2024-06-02 10:00:00"});
    ASSERT_GT(log->saveNewQSOtoLog(bad), 0);
    // The paper card on 160 m CW would show as P in the first place if the invalid operation
    // counted.
    EXPECT_EQ(log->getDxInfoString(230, false).left(3), u"...");

    // A LoTW match lifts worked (W) or empty to L and leaves X and L as they are. Each case has a
    // place of its own in the string, so the earlier patches do not disturb the later ones.
    struct Case {
        qint64 xBand, xMode;
        int pos;
        QChar before, after;
    } cases[] = {{5, 3, 18, u'W', u'L'}, {5, 1, 16, u'X', u'X'}, {3, 2, 9, u'L', u'L'}, {1, 3, 2, u'.', u'L'}};
    for (const auto &c : cases) {
        OneDxSpotClass s = spot(230, c.xBand, c.xMode);
        s.dxcc = QStringLiteral("DL");
        EXPECT_EQ(log->getDxInfoString(230, false)[c.pos], c.before) << c.pos;
        // The patch is written through the write queue, so the string may be read after settle()
        // and not before.
        log->updateLotwQslInfoString(s, false, false);
        settle();
        EXPECT_EQ(log->getDxInfoString(230, false)[c.pos], c.after) << c.pos;
    }
    // Paper becomes X.
    QsoClass paper = make({"DL9PAP", "30m", "CW", 230, "R", "", "2024-06-03 10:00:00"});
    ASSERT_GT(log->saveNewQSOtoLog(paper), 0);
    log->updateLotwQslInfoString(spot(230, 4, 1), false, false);
    settle();
    // Place 12 is 30 m CW, (4 - 1) * 4 + 0. It held P from the card just saved, and paper together
    // with LoTW is X.
    EXPECT_EQ(log->getDxInfoString(230, false)[12], u'X');
}

TEST_F(LogAnswersTest, VariantsAndModeSummaries)
{
    // Fourteen groups, with 60 m third and satellites last. Paper and LoTW confirmations show as
    // plain W here, and the one QSO with an eQSL, 17 m data, gets E. The 60 m CW QSO with the
    // two-letter satellite name does show, unlike in the main strings.
    EXPECT_EQ(log->makeEqslDxInfoString(230), u"... W.. W.W .W. ... W.W .E. ... ... ..W ... ... ... ..W");
    EXPECT_EQ(log->makeEqslDxInfoString(12), u"");
    // V marks a slot with a credit: DL1AAB's on 20 m CW and DL1AAG's by satellite. Slots without
    // one keep the letter they have in the main strings.
    EXPECT_EQ(log->makeCreditedDxInfoString(230), u"... X.. ..P .L. ... V.W .W. ... ... ..W ... ... ... ..V");
    EXPECT_EQ(log->makeCreditedDxInfoString(12), u"");

    // Builds the 55 characters that the mode summaries need: 51 with the 60 m group, a blank, and
    // the three satellite places.
    const QString s55 = log->getDxInfoStringWith60m(230) + u' ' + log->getDxInfoStringSatOnly(230);
    // A summary merges each mode's places over all groups. In s55 phone has P on 60 m and L by
    // satellite, which makes X. Each summary knows its own letters: the eQSL one skips X, L and P,
    // so CW with nothing but X on two bands becomes a dot.
    struct Case {
        QString info, classic, eqsl, credited;
    } cases[] = {
        {s55, QStringLiteral("XLX"), QStringLiteral(".WW"), QStringLiteral("XLX")},
        {log->makeEqslDxInfoString(230), QStringLiteral("WWW"), QStringLiteral("WEW"), QStringLiteral("WWW")},
        {log->makeCreditedDxInfoString(230), QStringLiteral("XLP"), QStringLiteral(".WW"), QStringLiteral("VLV")},
        // P on 20 m CW and L on 40 m CW make X.
        {QStringLiteral("... ... ... L.. ... P.. ... ... ... ... ... ... ... ..."), QStringLiteral("X.."),
         QStringLiteral("..."), QStringLiteral("X..")},
        {kDlMain, QString(), QString(), QString()},  // 47 characters: too short
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LogModel::makeModeInfoText(c.info), c.classic) << qPrintable(c.info);
        EXPECT_EQ(LogModel::makeEqslModeInfoText(c.info), c.eqsl) << qPrintable(c.info);
        EXPECT_EQ(LogModel::makeCreditedModeInfoText(c.info), c.credited) << qPrintable(c.info);
    }
}

TEST_F(LogAnswersTest, EntityListings)
{
    // Distance and heading need a starting point. They run from this locator to the one that the
    // directory gives for the entity's prefix.
    ASSERT_TRUE(log->updatePrefs("mylocator", QStringLiteral("JO62QM")));
    const auto list = log->getAllDxInfoStrings();
    ASSERT_EQ(list.size(), 4);  // placeholders removed
    EXPECT_EQ(list[0].dxcc, u"DL");
    // The listed text is the three-letter mode summary, a blank, and the 55-character string.
    EXPECT_EQ(list[0].infoString, u"XLX ... X.. ..P .L. ... X.W .W. ... ... ..W ... ... ... ..L");
    EXPECT_TRUE(list[0].distance && list[0].distance->endsWith(u" km"));
    EXPECT_TRUE(list[0].hdg.endsWith(u"°"));
    EXPECT_EQ(list[3].dxcc, u"VE");
    EXPECT_EQ(list[3].infoString, u"..W ... ... ... ... ... ..W ... ... ... ... ... ... ... ...");
    // With this unit setting the listing leaves the distance out altogether, so the optional is
    // empty and not zero.
    platform::UserDefaults::standard().setInteger(QStringLiteral("UnitsIndex"), 3);
    const auto eq = log->getAllDxEqslInfoStrings();
    EXPECT_FALSE(eq[0].distance.has_value());
    EXPECT_EQ(eq[0].infoString, u"WEW ... W.. W.W .W. ... W.W .E. ... ... ..W ... ... ... ..W");
    EXPECT_EQ(log->getAllDxCreditedInfoStrings()[0].infoString.left(3), u"VLV");
    platform::UserDefaults::standard().setInteger(QStringLiteral("UnitsIndex"), 0);
}

namespace {
// A Qt message handler is a plain function pointer and cannot capture, so the count has to live
// outside the test.
int gUnopenedLogbookWarnings = 0;
void countUnopenedLogbookWarnings(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (text.startsWith(QLatin1String("Failed to open logbook for reading")))
        ++gUnopenedLogbookWarnings;
}
} // namespace

// A logbook that cannot be opened is tried once for the whole listing, not
// once per entity with a retry pause each (the map's job held quitting for
// over a minute).
TEST_F(LogAnswersTest, EntityListingOfALogbookThatCannotBeOpened)
{
    // The folder "gone" does not exist, so the file cannot be opened or created there.
    LogModel gone(book.dir->path() + QStringLiteral("/gone/never.tavl"));
    gUnopenedLogbookWarnings = 0;
    // The handler replaces the one of the whole process, so it is installed around this one call
    // and the previous one is put back before any check can leave the test.
    const QtMessageHandler previous = qInstallMessageHandler(countUnopenedLogbookWarnings);
    const auto list = gone.getAllDxEqslInfoStrings();
    qInstallMessageHandler(previous);
    // The entities come from the directory, so the list is complete even though no letters could
    // be read.
    ASSERT_EQ(list.size(), 4);
    for (const auto &e : list)
        EXPECT_TRUE(e.infoString.isEmpty()) << qPrintable(e.dxcc);
    EXPECT_EQ(list[0].dxcc, u"DL");
    EXPECT_LE(gUnopenedLogbookWarnings, 2);  // the own locator's read and one for the letters
}

// A renewal the file refuses (replaced by something that is no logbook, or
// held by another program) is answered as failed, not left without an answer.
TEST_F(LogAnswersTest, ARenewalTheFileRefusesIsAnsweredAsFailed)
{
    {
        // The logbook is overwritten while the model is still in use, so the renewal meets a file
        // that is no database.
        QFile f(book.path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a logbook");
    }
    // The optional keeps "no answer yet" apart from "answered false". The callback writes to this
    // local variable, so the test has to wait for it before it ends.
    std::optional<bool> told;
    log->renewAllDxccInfoStrings([&](bool ok) { told = ok; });
    EXPECT_TRUE(test::waitUntil([&] { return told.has_value(); }));
    EXPECT_EQ(told, std::optional<bool>(false));
}

TEST_F(LogAnswersTest, EntityBandModeAndSlotQuestions)
{
    // Band questions look at the whole group and ignore the mode. 40 m has just an L, which gives
    // confirmed and LoTW but not paper; 60 m has a P and gives the reverse. 23 cm has no group in
    // the strings, and all four questions are answered yes.
    struct Case {
        const char *what;
        OneDxSpotClass s;
        bool wkd, cfd, lotw, paper;
    } cases[] = {
        {"20m band", spot(230, 5, 1), true, true, true, true},
        {"40m band", spot(230, 3, 0), true, true, true, false},
        {"10m band", spot(230, 9, 3), true, false, false, false},
        {"160m band", spot(230, 1, 3), false, false, false, false},
        {"23cm band", spot(230, 14, 1), true, true, true, true},
        {"60m band", spot(230, 20, 3), true, true, false, true},
        {"satellite band", spot(230, 11, 3, true), true, true, true, false},
        {"4m band from QSOs", spot(230, 21, 3), true, false, false, false},
        {"4m satellite asks 4m first", spot(230, 21, 3, true), true, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(log->bandWkd(c.s), c.wkd);
        EXPECT_EQ(log->bandCfd(c.s), c.cfd);
        EXPECT_EQ(log->bandCfdLotw(c.s), c.lotw);
        EXPECT_EQ(log->bandCfdPaper(c.s), c.paper);
    }
    // Here the mode counts: 20 m data is new although the band is not. A 60 m spot flagged as
    // satellite reads the 60 m group, whose P gives paper and no LoTW; the satellite group's L
    // would give the opposite. Mode class 0 and the bands without a group are answered yes.
    struct SlotCase {
        const char *what;
        OneDxSpotClass s;
        bool wkd, cfd, lotw, paper;
    } slotCases[] = {
        {"20m CW", spot(230, 5, 1), true, true, true, true},
        {"20m data", spot(230, 5, 2), false, false, false, false},
        {"20m phone", spot(230, 5, 3), true, false, false, false},
        {"60m phone before satellite", spot(230, 20, 3, true), true, true, false, true},
        {"60m CW", spot(230, 20, 1), false, false, false, false},
        {"satellite phone", spot(230, 11, 3, true), true, true, true, false},
        {"mode class 0", spot(230, 5, 0), true, true, true, true},
        {"terrestrial 4m", spot(230, 21, 3), true, true, true, true},
        {"23cm", spot(230, 14, 1), true, true, true, true},
    };
    for (const auto &c : slotCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(log->bandModeWkd(c.s), c.wkd);
        EXPECT_EQ(log->bandModeCfd(c.s), c.cfd);
        EXPECT_EQ(log->bandModeCfdLotw(c.s), c.lotw);
        EXPECT_EQ(log->bandModeCfdPaper(c.s), c.paper);
    }
    // Each mode is merged over all groups. Phone is both paper and LoTW although no single QSO is:
    // the paper card is on 60 m, the LoTW match by satellite. Mode class 0 is answered yes.
    struct ModeCase {
        qint64 xMode;
        bool wkd, cfd, lotw, paper;
    } modes[] = {{1, true, true, true, true}, {2, true, true, true, false}, {3, true, true, true, true},
                 {0, true, true, true, true}};
    for (const auto &c : modes) {
        SCOPED_TRACE(c.xMode);
        const auto s = spot(230, 14, c.xMode);  // 23 cm: the mode questions still read all groups
        EXPECT_EQ(log->modeWkd(s), c.wkd);
        EXPECT_EQ(log->modeCfd(s), c.cfd);
        EXPECT_EQ(log->modeCfdLotw(s), c.lotw);
        EXPECT_EQ(log->modeCfdPaper(s), c.paper);
    }
    EXPECT_TRUE(log->dxWkd(230));
    EXPECT_TRUE(log->dxCfdLotw(230));
    EXPECT_TRUE(log->dxWkd(1));
    // Canada has one QSO, worked on 20 m phone and not confirmed. That is also why CW is still new
    // for it in the last check of this test.
    EXPECT_FALSE(log->dxCfd(1));
    EXPECT_FALSE(log->dxWkd(12));
    EXPECT_FALSE(log->modeWkd(spot(1, 5, 1)));
}

TEST_F(LogAnswersTest, QuestionsAnsweredFromQsos)
{
    auto stn = [](const char *call, const char *band, qint64 xMode) {
        OneDxSpotClass s;
        s.dxCall = QString::fromUtf8(call);
        s.band = QString::fromUtf8(band);
        s.xMode = xMode;
        return s;
    };
    // The call must match exactly once the markers around it are stripped: another letter case or
    // a "/P" makes it another station. xMode 0 accepts any mode, while 1 finds nothing for DL1AAA
    // on 20 m, where both QSOs are phone.
    struct StnCase {
        OneDxSpotClass s;
        bool wkd, cfd, lotw, paper;
    } stations[] = {
        {stn("DL1AAA.", "20m", 3), true, false, false, false},  // marker stripped
        {stn(",DL1AAA;", "20m", 0), true, false, false, false},
        {stn("DL1AAA", "20m", 1), false, false, false, false},
        {stn("DL1AAA", "17m", 2), true, false, false, false},   // RTTY is data
        {stn("DL1AAB", "20m", 1), true, true, false, true},
        {stn("DL1AAC", "20m", 1), true, true, true, false},
        {stn("DL1AAA/P", "20m", 3), false, false, false, false},
        {stn("dl1aaa", "20m", 3), false, false, false, false},
    };
    for (const auto &c : stations) {
        SCOPED_TRACE(qPrintable(c.s.dxCall));
        EXPECT_EQ(log->stnWkdBefore(c.s), c.wkd);
        EXPECT_EQ(log->stnCfdBefore(c.s), c.cfd);
        EXPECT_EQ(log->stnCfdBeforeLotw(c.s), c.lotw);
        EXPECT_EQ(log->stnCfdBeforePaper(c.s), c.paper);
    }
    // The date is that of the newest QSO on the asked band. DL1AAA's later one, of 10 March, was
    // on 17 m and is passed over.
    EXPECT_EQ(log->getLastQsoDateFor(stn("DL1AAA", "20m", 0)), u"2024-02-10 10:00:00");
    EXPECT_TRUE(log->getLastQsoDateFor(stn("NOBODY", "20m", 0)).isNull());

    // Zones, states, IOTA, verification.
    OneDxSpotClass z = spot(230, 5, 1);
    z.band = QStringLiteral("20m");
    // Zone 14 on 20 m is confirmed twice, by DL1AAB's card and DL1AAC's LoTW match, so the paper
    // and the LoTW question both say yes.
    z.dxCQ = 14;
    EXPECT_TRUE(log->cqWkd(z));
    EXPECT_TRUE(log->cqCfdPaper(z));
    EXPECT_TRUE(log->cqBandCfdLotw(z));
    z.band = QStringLiteral("160m");
    EXPECT_FALSE(log->cqBandWkd(z));
    z.dxCQ = 0;
    EXPECT_TRUE(log->cqBandCfd(z));  // no zone: YES at once

    OneDxSpotClass st = spot(291, 3, 3);
    st.band = QStringLiteral("40m");
    st.state = QStringLiteral("CA");
    // The fixture holds the state as "ca", and the upper-case "CA" of the spot still finds it.
    // K1AAB's QSO has a paper card and no LoTW match.
    EXPECT_TRUE(log->stateWkd(st));
    EXPECT_TRUE(log->stateCfdPaper(st));
    EXPECT_FALSE(log->stateCfdLotw(st));
    EXPECT_TRUE(log->stateBandCfd(st));
    st.band = QStringLiteral("20m");
    EXPECT_FALSE(log->stateBandWkd(st));
    st.state = QStringLiteral("ca");  // the file store compares the upper-cased column
    EXPECT_FALSE(log->stateWkd(st));
    // Only the band number changed since the "ca" question said no. On 60 m (xBand 20) the state
    // question is answered yes without any matching QSO.
    st.xBand = 20;
    EXPECT_TRUE(log->stateCfdLotw(st));
    st = spot(291, 5, 1);
    st.state = QStringLiteral("NY");
    EXPECT_TRUE(log->stateCfdLotw(st));

    EXPECT_TRUE(log->iotaCfdPaper(QStringLiteral("EU-005")));
    EXPECT_FALSE(log->iotaCfdLoTW(QStringLiteral("EU-005")));
    EXPECT_TRUE(log->iotaCfd(QStringLiteral("NA-010")));  // the IOTA credit counts in the file store
    EXPECT_FALSE(log->iotaCfdPaper(QStringLiteral("NA-010")));
    // The reference is compared as written: "EU-05" is not taken for "EU-005".
    EXPECT_FALSE(log->iotaWkd(QStringLiteral("EU-05")));

    OneDxSpotClass v = spot(230, 5, 1);
    v.band = QStringLiteral("20m");
    // Verified means a credit on the QSO. DL1AAB has one for band and one for mode, both from 20 m
    // CW. The mode question ignores the band, so it still says yes after the spot has moved to 40
    // m.
    EXPECT_TRUE(log->bandVfd(v));
    v.band = QStringLiteral("40m");
    EXPECT_FALSE(log->bandVfd(v));
    EXPECT_TRUE(log->modeVfd(v));
    v.xMode = 2;
    EXPECT_FALSE(log->modeVfd(v));

    // 4 m: the file store also lists invalid operations of the entity.
    EXPECT_EQ(log->getAll4mQsDForDx(230).size(), 1);
    // The spot asks with CW although the 4 m QSO was phone: the band question does not look at the
    // mode.
    OneDxSpotClass fourM = spot(230, 21, 1);
    EXPECT_TRUE(log->bandWkd(fourM));
    EXPECT_FALSE(log->bandCfd(fourM));

    // DX Marathon on 1 January 00:00:30: a QSO at 23:59:59 the day before does not count.
    EXPECT_FALSE(log->dxWkdForMarathon(spot(339, 7, 1)));
    EXPECT_TRUE(log->dxWkdForMarathon(spot(291, 5, 1)));
    // An unknown entity (0) and a 60 m spot are answered yes at once, so neither shows up as
    // needed for the Marathon.
    EXPECT_TRUE(log->dxWkdForMarathon(spot(0, 5, 1)));
    EXPECT_TRUE(log->dxWkdForMarathon(spot(339, 20, 1)));
    OneDxSpotClass m = spot(291, 5, 1);
    m.dxCQ = 5;
    EXPECT_TRUE(log->cqWkdForMarathon(m));
    // Zone 25 was worked in 2025, by the two JA stations, and not yet in 2026.
    m.dxCQ = 25;
    EXPECT_FALSE(log->cqWkdForMarathon(m));
}

TEST_F(LogAnswersTest, StationHistory)
{
    EXPECT_EQ(log->makeCallsignInfoString(QStringLiteral("DL1AAA")),
              u"... ... ... ... ..W .W. ... ... ... ... ... ...");
    // This variant has thirteen groups, with 60 m third as in getDxInfoStringWith60m.
    EXPECT_EQ(log->makeCallsignInfoString60m(QStringLiteral("DL1AAF")),
              u"... ... ..P ... ... ... ... ... ... ... ... ... ...");
    // A station worked by satellite alone leaves the main string empty. Its letter shows up in the
    // satellite string.
    EXPECT_EQ(log->makeCallsignInfoString(QStringLiteral("DL1AAG")), LogModel::emptyMainString());
    EXPECT_EQ(log->makeCallsignInfoStringSat(QStringLiteral("DL1AAG")), u"..L");
    EXPECT_EQ(log->numberOfQSOsWithCallsign(QStringLiteral("DL1AAA")), 3);

    // The number picks the period: 4 is the whole log, oldest QSO first, 2 is this year, and 3 is
    // last year and this one, which is six QSOs of 2025 plus one of 2026.
    const auto all = log->getlastQSOs(4);
    ASSERT_EQ(all.size(), qsizetype(std::size(kFixture)));
    EXPECT_EQ(all.first().sqlDateTime, u"2024-01-10 10:00:00");
    // K1AAA was saved in the middle of the list but has the latest time, so the order follows the
    // QSO's date and not the order of saving.
    EXPECT_EQ(log->getlastQSOs(-1).first().callsign, u"K1AAA");
    EXPECT_EQ(log->getlastQSOs(7).size(), all.size());
    EXPECT_EQ(log->getlastQSOs(2).size(), 1);  // this year: only the QSO of 1 January
    EXPECT_EQ(log->getlastQSOs(3).size(), 7);  // last year and this one

    auto &d = platform::UserDefaults::standard();
    // These settings decide which details are carried over from earlier QSOs. DL1AAB's row has
    // both a locator and an IOTA reference, and the reference stays out because its setting is
    // off.
    d.setBool(QStringLiteral("PrevQsoInfoLocator"), true);
    d.setBool(QStringLiteral("PrevQsoInfoIota"), false);
    const QsoClass info = log->getInfoForStation(QStringLiteral("DL1AAB"));
    EXPECT_EQ(info.locator, u"JO31AB");
    EXPECT_EQ(info.iota, u"");

    QObject receiver;
    QsoList got;
    bool called = false;
    // The list comes later through the callback. The flag tells a delivered empty list from one
    // that has not arrived, and the test waits because the callback writes to its local variables.
    log->getLastQsInBg(4, &receiver, [&](const QsoList &l) {
        got = l;
        called = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return called; }));
    EXPECT_EQ(got.size(), all.size());
}

TEST_F(LogAnswersTest, Lookups)
{
    EXPECT_EQ(log->getQSOsFromDXCC(230).size(), 15);  // with the invalid operation
    ASSERT_EQ(log->getQSOsFromDXCC(-999).size(), 1);
    EXPECT_EQ(log->getQSOsFromDXCC(-999).first().callsign, u"DL1AAM");
    const auto a = log->getAllQSOsWith(QStringLiteral("DL1AAA"));
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a.first().sqlDateTime, u"2024-01-10 10:00:00");
    // The part of a call may stand anywhere and in any letter case. The answer counts stations,
    // not QSOs: 15 rows match, but DL1AAA fills three of them.
    EXPECT_EQ(log->getSimilarCallsigns(QStringLiteral("l1aa")).size(), 13);
    EXPECT_TRUE(log->getSimilarCallsigns(QStringLiteral("1A%C")).isEmpty());  // "%" is not a wildcard
    // A state counts only within the entities given, so an empty entity list finds nothing.
    EXPECT_EQ(log->getQsosWithState(QStringLiteral("CA"), {291, 6, 110}).size(), 1);
    EXPECT_TRUE(log->getQsosWithState(QStringLiteral("CA"), {}).isEmpty());

    // The first four characters of the locator decide, in any letter case, and fewer than four
    // match nothing. JO31 on 20 m is X because DL1AAB brings the paper card and DL1AAC the LoTW
    // match.
    struct GridCase {
        const char *locator, *band, *status;
    } grids[] = {{"JO31", "20m", "X"}, {"jo31zz", "20m", "X"}, {"JO3", "20m", "-"}, {"JO31", "40m", "-"},
                 {"JN58", "40m", "L"},  // from the user field mapped to vucc_grids
                 {"JN48", "40m", "L"},  {"JN59", "40m", "-"}};
    for (const auto &g : grids)
        EXPECT_EQ(log->getLocatorStatus(QString::fromUtf8(g.locator), QString::fromUtf8(g.band)),
                  QString::fromUtf8(g.status))
            << g.locator;
    EXPECT_EQ(log->getQsosWithGrid(QStringLiteral("JN58")).size(), 1);
    EXPECT_EQ(log->getIotaStatus(QStringLiteral("EU-005")), u"P");
    // The credit does not raise this status: NA-010 stays W here, although iotaCfd answers yes for
    // it.
    EXPECT_EQ(log->getIotaStatus(QStringLiteral("NA-010")), u"W");
    EXPECT_EQ(log->getIotaStatus(QStringLiteral("EU-05")), u"-");
    EXPECT_EQ(log->getYearOfFirstQso(), 2024);
    EXPECT_EQ(log->getYearOfLastQso(), 2026);
    EXPECT_EQ(log->getLocatorFromLog(QStringLiteral("DL1AAC")), u"jo31cd");
    // The last logged QSO is the one saved last, not the one with the latest time, which would be
    // K1AAA's.
    EXPECT_EQ(log->getLastLoggedQSO()->callsign, u"DUP1");
    EXPECT_EQ(log->getQsosForYear(QStringLiteral("2025")).size(), 6);
    EXPECT_TRUE(log->checkIfLogAvailable());
}

namespace {
// Collects every message while the handler is installed, so the test can show that exactly one was
// written.
QStringList gWarnings;
void keepWarnings(QtMsgType, const QMessageLogContext &, const QString &text) { gWarnings << text; }
} // namespace

TEST_F(LogAnswersTest, MatchingOutsideRecords)
{
    auto rec = [](const char *call, const char *band, const char *mode, const char *when) {
        QsoClass r;
        r.callsign = QString::fromUtf8(call);
        r.band = QString::fromUtf8(band);
        r.mode = QString::fromUtf8(mode);
        r.sqlDateTime = QString::fromUtf8(when);
        r.dateTime = QDateTime::fromString(r.sqlDateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // setTimeZone keeps the clock reading and changes the zone it is read in. Without it
        // 10:00:00 would be local time, and the match would be off by the zone's distance from
        // UTC.
        r.dateTime.setTimeZone(QTimeZone::utc());
        return r;
    };
    // Logged in lower case, as another program's file may have it.
    QsoList lower{make({"ja2bbb", "10m", "CW", 339, "", "", "2025-08-01 09:00:00"})};
    ASSERT_EQ(log->saveAllQSOsToLog(lower, false), 1);
    // A match needs the same band and less than 60 seconds between the times: 11:59:01 finds the
    // QSO of 12:00:00, 12:01:00 does not. Every record is asked as SSB although the logged QSOs
    // are CW, so the mode plays no part.
    struct LotwCase {
        const char *call, *band, *when;
        const char *expected;  // matched call, or nullptr
    } lotw[] = {
        {"JA2BBB", "10m", "2025-08-01 09:00:30", "ja2bbb"},     // the letters' case is no difference
        {"ja1aaa", "15m", "2025-06-01 12:00:00", "JA1AAA/P"},
        {"JA2BB", "10m", "2025-08-01 09:00:00", nullptr},
        {"JA1AAA", "15m", "2025-06-01 12:00:59", "JA1AAA/P"},   // logged with a portable suffix
        {"JA1AAA", "15m", "2025-06-01 11:59:01", "JA1AAA/P"},
        {"JA1AAA", "15m", "2025-06-01 12:01:00", nullptr},      // the window's end is excluded
        {"JA1AAA", "20m", "2025-06-01 12:00:00", nullptr},      // other band
        {"JA1AA", "15m", "2025-06-01 12:00:00", nullptr},       // a shorter call is another station
        {"W1AXC", "20m", "2025-03-03 10:00:00", "W1AXC"},
        {"W1A_C", "20m", "2025-03-03 10:00:00", nullptr},       // "_" from the download is no wildcard
        {"W1A%", "20m", "2025-03-03 10:00:00", nullptr},
    };
    for (const auto &c : lotw) {
        SCOPED_TRACE(c.call);
        const auto found = log->getQsoFromLotwQso(rec(c.call, c.band, "SSB", c.when));
        if (c.expected)
            ASSERT_TRUE(found && found->callsign == QString::fromUtf8(c.expected));
        else
            EXPECT_FALSE(found.has_value());
    }
    // Several QSOs inside the window are told in the log; the nearest is the answer.
    gWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    // Two DUP1 QSOs are logged at 10:00:00 and one at 10:00:01, all inside the window. With the
    // text cut to the date, the search has to take the time from dateTime, and the last of the
    // three is nearest.
    QsoClass dateOnly = rec("DUP1", "20m", "CW", "2025-04-04 10:00:01");
    dateOnly.sqlDateTime = dateOnly.sqlDateTime.left(10);  // as a download's record has it
    const auto nearest = log->getQsoFromLotwQso(dateOnly);
    const auto single = log->getQsoFromLotwQso(rec("W1AXC", "20m", "CW", "2025-03-03 10:00:00"));
    qInstallMessageHandler(previous);
    ASSERT_TRUE(nearest && single);
    EXPECT_EQ(nearest->sqlDateTime, u"2025-04-04 10:00:01");
    // One message in all: the search for W1AXC, with a single match, added none.
    EXPECT_EQ(gWarnings.join(u'|').toStdString(), "Multiple QSOs found for DUP1 at 2025-04-04 10:00:01");
    // eQSL slot: below 5 minutes means +-10 minutes.
    QsoClass e = rec("W1AXC", "20m", "CW", "2025-03-03 10:09:59");
    e.eqsl = QStringLiteral("S");
    // On a match the record comes back with the row number and with the eQSL status of the logged
    // QSO, here empty in place of "S". Without a match, as for the record one second later, rowid
    // is -1 and the status is left alone.
    e = log->getIdAndEqslFromQso(e);
    EXPECT_GT(e.rowid, 0);
    EXPECT_EQ(e.eqsl, u"");
    QsoClass late = rec("W1AXC", "20m", "CW", "2025-03-03 10:10:00");
    late.eqsl = QStringLiteral("S");
    late = log->getIdAndEqslFromQso(late);
    EXPECT_EQ(late.rowid, -1);
    EXPECT_EQ(late.eqsl, u"S");
    EXPECT_GT(log->getIdAndEqslFromQso(rec("JA2BBB", "10m", "CW", "2025-08-01 09:05:00")).rowid, 0);
    platform::UserDefaults::standard().setInteger(QStringLiteral("eQSL_Timeslot"), 30);
    // The setting widens the window: 29 minutes off is a match at 30 and would not be at the
    // default of 10.
    EXPECT_GT(log->getIdAndEqslFromQso(rec("W1AXC", "20m", "CW", "2025-03-03 10:29:00")).rowid, 0);
    platform::UserDefaults::standard().setInteger(QStringLiteral("eQSL_Timeslot"), 0);

    EXPECT_GT(log->getIdOrUuidFromQso(rec("W1AXC", "20m", "CW", "2025-03-03 10:00:00")).rowid, 0);
    // Unlike the eQSL search, this one needs the right mode, and it reports a miss as -2, not -1.
    EXPECT_EQ(log->getIdOrUuidFromQso(rec("W1AXC", "20m", "SSB", "2025-03-03 10:00:00")).rowid, -2);
    // A duplicate has the call, the second, the band and the mode of a logged QSO.
    struct DupeCase {
        const char *call, *band, *mode, *when;
        bool dupe;
    } dupeCases[] = {
        {"W1AXC", "20m", "CW", "2025-03-03 10:00:00", true},
        {"W1AXC", "20m", "CW", "2025-03-03 10:00:01", false},
        {"*", "20m", "CW", "2025-03-03 10:00:00", false},
        {"W1AXC", "20m", "SSB", "2025-03-03 10:00:00", false},
        {"W1AXC", "40m", "CW", "2025-03-03 10:00:00", false},
    };
    for (const auto &c : dupeCases)
        EXPECT_EQ(log->checkIfDupe(rec(c.call, c.band, c.mode, c.when)), c.dupe)
            << c.call << " " << c.band << " " << c.mode << " " << c.when;
    // The same call and second in another mode or on another band joins no group.
    QsoList neighbours{make({"DUP1", "20m", "SSB", 291, "", "", "2025-04-04 10:00:00"}),
                       make({"DUP1", "40m", "CW", 291, "", "", "2025-04-04 10:00:00"})};
    ASSERT_EQ(log->saveAllQSOsToLog(neighbours, false), 2);
    const auto dupes = log->getAllDupeQsos();
    ASSERT_EQ(dupes.size(), 2);  // 1 s apart is no dupe in the file store
    EXPECT_EQ(dupes[0].callsign, u"DUP1");
    EXPECT_EQ(dupes[1].callsign, u"DUP1");
    for (const auto &d : dupes)
        EXPECT_TRUE(d.band == u"20m" && d.mode == u"CW") << d.band.toStdString() << " " << d.mode.toStdString();
    // Two groups of one call and second, saved in turns, are listed one after the other.
    QsoList turns;
    // Saved alternately, so that a listing in the order of saving would mix the 40 m and the 20 m
    // pair.
    for (const char *band : {"40m", "20m", "40m", "20m"})
        turns.append(make({"DUP2", band, "CW", 291, "", "", "2025-04-05 10:00:00"}));
    ASSERT_EQ(log->saveAllQSOsToLog(turns, false), 4);
    QStringList listed;
    for (const auto &d : log->getAllDupeQsos())
        if (d.callsign == u"DUP2")
            listed << d.band;
    EXPECT_EQ(listed, QStringList({"20m", "20m", "40m", "40m"}));
    // Only the time is passed on, so the call "X" of the record does not matter. 10:05 lies in the
    // same slot as W1AXC's QSO of 10:00.
    EXPECT_EQ(log->getQsosFromTimeSlot(rec("X", "", "", "2025-03-03 10:05:00").dateTime).size(), 1);
}

// ----- QSL queues, user lists, Club Log -----

struct FakeWriter : ClubLogRecordWriter {
    QString makeOneClublogRecord(const QsoClass &q) override
    {
        QString date = q.sqlDateTime.left(10);
        date.remove(u'-');
        QString time = q.sqlDateTime.mid(11);
        time.remove(u':');
        // The three texts go in with one arg() call, so a percent sign in one of them is not taken
        // for the place of the next.
        return QStringLiteral("<call:%1>%2<qso_date:8>%3<time_on:6>%4<eor>\r\n")
            .arg(q.callsign.size())
            .arg(q.callsign, date, time);
    }
    QString makeOneClublogRecordToDelete(const QsoClass &q, const QString &myCall) override
    {
        return QStringLiteral("<qslcall:%1>%2 ").arg(myCall.size()).arg(myCall) + makeOneClublogRecord(q);
    }
};

// Keeps what the model passes on, so the test can see which QSOs had their status change relayed.
struct FakeRelay : StationNetworkRelay {
    QsoList relayed;
    void postClubLogStatusChange(const QsoList &q) override { relayed += q; }
};

TEST_F(LogAnswersTest, CountsAndQslLists)
{
    EXPECT_EQ(log->numberOfTotalQs(), qint64(std::size(kFixture)));
    EXPECT_EQ(log->numberOfNewQs4Cl(), qint64(std::size(kFixture)));
    EXPECT_EQ(log->numberOfLotwOut(), 0);
    // The seven rows include the invalid operation DL1AAM: its card has to be printed although it
    // counts for no entity.
    EXPECT_EQ(log->numberOfQslsToPrint(), 7);  // "R"
    EXPECT_EQ(log->getQsos4PrintQsl().size(), 7);
    EXPECT_EQ(log->numberOfEqslOut(), 1);
    EXPECT_EQ(log->getQsos4eQslUpload().size(), 1);
    EXPECT_EQ(log->getNewQSOsForClublog().first().sqlDateTime, u"2024-01-10 10:00:00");
}

TEST_F(LogAnswersTest, UserListsAreCachedUntilANewDownload)
{
    const QString dir = platform::getApplicationDirectory();
    QDir().mkpath(dir);
    // Truncates the file first, so the second list replaces the first and does not add to it.
    auto write = [&](const QString &name, const QByteArray &data) {
        QFile f(dir + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    };
    write(QStringLiteral("lotw.txt"), "DL1AAA\r\nK1AAA\r\nDL1AAA\r\n");
    write(QStringLiteral("eqsl.txt"), "DL1AAA\r\nK1\xc3\xa4X\r\n");  // a non-ASCII byte: unreadable
    // A model made after the files were written, so it has cached nothing from before.
    LogModel fresh(book.path);
    EXPECT_TRUE(fresh.isLotwUser(QStringLiteral("DL1AAA")));
    EXPECT_FALSE(fresh.isLotwUser(QStringLiteral("dl1aaa")));
    // One unreadable byte discards the whole list: DL1AAA stands in a good line of its own and is
    // still not known.
    EXPECT_FALSE(fresh.isEqslUser(QStringLiteral("DL1AAA")));
    write(QStringLiteral("lotw.txt"), "W1AW\r\n");
    EXPECT_TRUE(fresh.isLotwUser(QStringLiteral("DL1AAA")));  // cached
    platform::NotificationCenter::defaultCenter().post(notif::downloadableDataChanged);
    // The notification drops the cached list at once, and the next question reads the new file.
    EXPECT_FALSE(fresh.isLotwUser(QStringLiteral("DL1AAA")));
    EXPECT_TRUE(fresh.isLotwUser(QStringLiteral("W1AW")));
    // The folder belongs to the whole test process, so the lists are removed before other tests
    // can find them.
    QFile::remove(dir + QStringLiteral("/lotw.txt"));
    QFile::remove(dir + QStringLiteral("/eqsl.txt"));
}

TEST_F(LogAnswersTest, ClubLogQueueAppendsAtomicallyAndClearsOnlyWhatWasUploaded)
{
    LogAnswerServices::setClubLogRecordWriter(std::make_shared<FakeWriter>());
    auto relay = std::make_shared<FakeRelay>();
    LogAnswerServices::setStationNetworkRelay(relay);

    // Concurrent appends keep every record.
    std::vector<std::thread> threads;
    // Each thread opens a LogModel of its own on the same file, so the appends compete in the
    // database and not within one object. Six threads with 15 records each make 90; an append that
    // read the old text and then wrote it back longer could lose some.
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            LogModel own(book.path);
            for (int i = 0; i < 15; ++i)
                own.addRecordsForClublogUpload(QStringLiteral("<call:4>T%1_%2<eor>\r\n").arg(t).arg(i, 2, 10, QChar(u'0')),
                                               false);
        });
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(log->getDataForClublog().count(QStringLiteral("<eor>")), 90);
    ASSERT_TRUE(log->updatePrefs(QStringLiteral("dataforclublog"), QString()));

    // Two QSOs waiting for real-time upload; the second arrives during the upload.
    QsoClass a = make({"QA1A", "20m", "CW", 230, "", "", "2025-07-01 10:00:00"});
    QsoClass b = make({"QB1B", "20m", "CW", 230, "", "", "2025-07-01 10:05:00"});
    a.clublog = b.clublog = QStringLiteral("Q");
    QsoList ab{a, b};
    ASSERT_EQ(log->saveAllQSOsToLog(ab, false), 2);
    log->newQsoLogged(a);
    // Takes the queue as it stands before the second QSO arrives, as an upload does.
    const QString uploaded = log->getDataForClublog();
    log->newQsoLogged(b);
    // Clearing goes by the uploaded text and not by emptying the queue. B's record came in after
    // the snapshot and stays, B keeps its "Q", and A alone is marked "X" and relayed.
    ASSERT_TRUE(log->markAllQueuedAsClublogOkay(uploaded));
    EXPECT_EQ(log->getDataForClublog(), FakeWriter().makeOneClublogRecord(b));
    EXPECT_EQ(log->getAllQSOsWith(QStringLiteral("QA1A")).first().clublog, u"X");
    EXPECT_EQ(log->getAllQSOsWith(QStringLiteral("QB1B")).first().clublog, u"Q");
    ASSERT_EQ(relay->relayed.size(), 1);
    EXPECT_EQ(relay->relayed.first().callsign, u"QA1A");

    // Deletion records carry the account call; real-time off queues no edits.
    ASSERT_TRUE(log->updatePrefs(QStringLiteral("dataforclublog"), QString()));
    ASSERT_TRUE(log->updatePrefs(QStringLiteral("ClublogCallsign"), QStringLiteral("DL1XYZ")));
    // Makes the model take up the changed account call, which the deletion record then carries.
    log->clublogPrefsChanged();
    log->qsoWasDeleted(a);
    EXPECT_TRUE(log->getDataForClublog().startsWith(u"<qslcall:6>DL1XYZ <call:4>QA1A"));
    ASSERT_TRUE(log->updatePrefs(QStringLiteral("dataforclublog"), QString()));
    // Neither an update nor an edit may add a record here, so the queue stays as empty as it was
    // just made.
    log->updateQsosForClublog({a});
    log->editedQsoForClublogFrom(a, b, false);
    EXPECT_EQ(log->getDataForClublog(), u"");
}

TEST_F(LogAnswersTest, IotaCreditsMatchOnlyTheStation)
{
    auto credit = [](const char *call, const char *iota, const char *when) {
        QsoClass r;
        r.callsign = QString::fromUtf8(call);
        r.iota = QString::fromUtf8(iota);
        r.sqlDateTime = QString::fromUtf8(when);
        r.dateTime = QDateTime::fromString(r.sqlDateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        r.dateTime.setTimeZone(QTimeZone::utc());
        return r;
    };
    struct Case {
        QsoClass record;
        bool found;
        const char *creditedCall;
    } cases[] = {
        {credit("JA1AAA/P", "AS-007", "2025-06-01 12:09:00"), true, "JA1AAA/P"},
        {credit("JA1ZZZ/P", "AS-007", "2025-12-31 23:20:00"), true, "JA1ZZZ"},   // logged without /P, 40 min off
        {credit("JA1AA", "AS-007", "2025-06-01 12:00:00"), false, nullptr},       // a prefix of another call
        {credit("W1AXC", "NA-001", "2025-03-03 11:15:00"), false, nullptr},       // outside 70 minutes
    };
    // By reference, because updateIotaCredit writes its outcome into the record's note, which is
    // checked below.
    for (auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.record.callsign));
        EXPECT_EQ(AwardCredits(log).updateIotaCredit(c.record), c.found);
        // The credit is written through the write queue, so the QSO is read again after that has
        // finished.
        settle();
        if (c.found) {
            const auto q = log->getAllQSOsWith(QString::fromUtf8(c.creditedCall)).first();
            // The logged QSO had no reference of its own and takes over the one from the credit.
            EXPECT_EQ(q.iota, u"AS-007");
            EXPECT_EQ(q.iotaCredits, u"IOTA");
            EXPECT_TRUE(c.record.note.contains(u"in IOTA record: AS-007"));
        } else {
            EXPECT_TRUE(c.record.note.startsWith(u"QSO not found: "));
        }
    }
    EXPECT_EQ(log->getAllQSOsWith(QStringLiteral("JA1AAA/P")).first().iota, u"AS-007");
    EXPECT_TRUE(log->getQsosWithIota(QStringLiteral("NA-001")).isEmpty());
}

TEST_F(LogAnswersTest, AnswersFollowALogbookReplacedUnderTheSameName)
{
    OneDxSpotClass s;
    s.dxCall = QStringLiteral("DL1AAA");
    s.band = QStringLiteral("20m");
    // Asked before the file is replaced, so that answers held from the old logbook would show up
    // below as a wrong yes.
    EXPECT_TRUE(log->stnWkdBefore(s));
    EXPECT_TRUE(log->dxWkd(230));
    ASSERT_TRUE(QFile::remove(book.path));
    ASSERT_TRUE(LogbookFile::createNewLogbook(book.path));
    {
        LogModel other(book.path);  // its opening write tells every LogModel of the change
        QsoClass q = make({"K9NEW", "20m", "CW", 291, "", "", "2025-01-01 10:00:00"});
        ASSERT_GT(other.saveNewQSOtoLog(q), 0);
    }
    EXPECT_FALSE(log->stnWkdBefore(s));
    EXPECT_FALSE(log->dxWkd(230));
    EXPECT_TRUE(log->dxWkd(291));
}

TEST_F(LogAnswersTest, SpotAnswersPickTheConfirmationSource)
{
    // The adapter passes one question on to the method for the chosen source. DL1AAC has a LoTW
    // match and no card, so Any and Lotw say yes and Paper says no.
    LogModelSpotAnswers answers(log);
    OneDxSpotClass s;
    s.dxCall = QStringLiteral("DL1AAC");
    s.band = QStringLiteral("20m");
    s.xMode = 1;
    EXPECT_TRUE(answers.stnCfdBefore(s, common::CfdSource::Any));
    EXPECT_TRUE(answers.stnCfdBefore(s, common::CfdSource::Lotw));
    EXPECT_FALSE(answers.stnCfdBefore(s, common::CfdSource::Paper));
}

} // namespace

namespace {

// The process time zone for one test (the program sets it once at start).
class ScopedProcessZone {
public:
    // Sets TZ for as long as the object lives. tzset makes the C library read the variable again;
    // changing the environment alone would not be enough. The destructor also runs when an ASSERT
    // leaves the test early.
    explicit ScopedProcessZone(const char *zone) : m_before(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedProcessZone()
    {
        // qgetenv gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing, so the former state comes back exactly.
        if (m_before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_before);
        tzset();
    }

private:
    QByteArray m_before;
};

} // namespace

TEST(LogThisYear, YearQuestionsUseTheZoneTheTimesAreStoredIn)
{
    // "UseLocalTimeZone": times are stored in local time. Five hours west of
    // UTC, 00:30 UTC on New Year's Day is still the old year at home.
    const ScopedProcessZone zone("EST5");
    test::TempLogbook book;
    LogModel log(book.path);
    // 00:30 UTC on 1 January is 19:30 on 31 December in this zone. The QSO stored as 18:00 that
    // day is therefore from this year, and with UTC as the measure it would count as last year's.
    log.setNowForTesting(QDateTime(QDate(2026, 1, 1), QTime(0, 30, 0), QTimeZone::utc()));
    QsoList list = {make({"DL1OLD", "20m", "CW", 230, "", "", "2025-12-31 18:00:00", "", "", "14"})};
    ASSERT_EQ(log.saveAllQSOsToLog(list, false), 1);
    const QsoList thisYear = log.getlastQSOs(2);
    ASSERT_EQ(thisYear.size(), 1);
    EXPECT_EQ(thisYear.first().callsign, u"DL1OLD");
    OneDxSpotClass s;
    s.adif = 230;
    s.xBand = 5;
    s.dxCQ = 14;
    EXPECT_TRUE(log.dxWkdForMarathon(s));
    EXPECT_TRUE(log.cqWkdForMarathon(s));
    // An entity without a QSO still says no, so the two answers above come from the log and not
    // from a blanket yes.
    s.adif = 291;
    EXPECT_FALSE(log.dxWkdForMarathon(s));
}

TEST(LogBackgroundLoad, TheModelGoesAtOnceWhileItsLoadIsUnderWay)
{
    test::TempLogbook book;
    {
        LogModel log(book.path);
        QsoList list;
        // The text behind qPrintable lives until the end of the statement, and make() copies it
        // into the QSO before that.
        for (int i = 0; i < 5000; ++i)
            list << make({"DL1ABC", "20m", "CW", 230, "", "",
                          qPrintable(QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(i * 60).toString(
                              "yyyy-MM-dd HH:mm:ss"))});
        ASSERT_EQ(log.saveAllQSOsToLog(list, false), 5000);
    }
    QObject receiver;
    int delivered = 0;
    QsoList got;
    // The pause grows from 20 to 80 to 140 milliseconds, so the model is destroyed at different
    // stages of its load.
    for (int round = 0; round < 3; ++round) {
        auto log = std::make_unique<LogModel>(book.path);
        log->getLastQsInBg(4, &receiver, [&](const QsoList &l) {
            ++delivered;
            got = l;
        });
        // The load gets under way; then its owner goes without the main
        // thread turning once: that must not wait for the delivery.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 60 * round));
        QElapsedTimer clock;
        clock.start();
        log.reset();
        // The main thread has not run its event loop since the load began. A destructor that
        // waited for the delivery would hang here, because the delivery needs this very thread.
        EXPECT_LT(clock.elapsed(), 1000) << "round " << round;
    }
    // The answers still arrive on the main thread while the receiver lives.
    ASSERT_TRUE(test::waitUntil([&] { return delivered == 3; }));
    EXPECT_EQ(got.size(), 5000);

    // A receiver that went first hears nothing.
    {
        auto gone = std::make_unique<QObject>();
        LogModel log(book.path);
        log.getLastQsInBg(4, gone.get(), [&](const QsoList &) { ++delivered; });
        // The receiver goes before the main thread has turned once, so the answer finds nobody to
        // deliver to, however far the load has got.
        gone.reset();
    }
    LogModel::readQueue().waitForDone();
    // Once the read queue is idle, two turns of the event loop give a posted delivery the chance
    // to run, even one posted during the first turn. The count must stay at the three from above.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 3);
}
