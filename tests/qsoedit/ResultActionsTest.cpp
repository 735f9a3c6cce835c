// Paper-QSL marks, colour codes, saved searches and map points.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "QsoEditTestSupport.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "qsoedit/Predicate.h"
#include "qsoedit/ResultActions.h"
#include "qsoedit/SavedSearches.h"
#include "reference/DXCCModel.h"

using namespace tvk;
using namespace tvk::qsoedit;

TEST(ResultActionsTest, PaperQslLetterTables)
{
    // The letter before, the letter after "QSL again", and the letter after "do not send".
    struct Row {
        const char *current, *again, *noQsl;
    };
    // "QSL again" turns X and G into R and all the others, the empty letter included, into W. "Do
    // not send" changes just two: R becomes G and W becomes "-"; the rest stay as they are.
    const Row rows[] = {{"X", "R", "X"}, {"G", "R", "G"}, {"R", "W", "G"}, {"W", "W", "-"},
                        {"-", "W", "-"}, {"S", "W", "S"}, {"Q", "W", "Q"}, {"", "W", ""}};
    for (const Row &r : rows) {
        EXPECT_EQ(ResultActions::qslAgainLetter(QLatin1String(r.current)), QLatin1String(r.again)) << r.current;
        EXPECT_EQ(ResultActions::doNotSendLetter(QLatin1String(r.current)), QLatin1String(r.noQsl)) << r.current;
    }
}

TEST(ResultActionsTest, MarksAndColoursAreStoredForEverySelectedQso)
{
    test::StoredLogbook book({test::fullQso(QStringLiteral("DL1ABC"), 1), test::fullQso(QStringLiteral("K1ABC"), 2)});
    logbook::QsoList sel = book.read();
    // Changed in memory only, while the stored letter is still R. The mark is worked out from the
    // list handed in: X gives R, whereas the stored R would have given W.
    sel[1].qsl = QStringLiteral("X");
    ASSERT_TRUE(ResultActions::applyQslMark(*book.log, sel, ResultActions::QslMark::QslAgain));
    EXPECT_EQ(sel[0].qsl, QStringLiteral("W"));  // stored "R"
    EXPECT_EQ(sel[1].qsl, QStringLiteral("R"));
    ASSERT_TRUE(ResultActions::applyColorCode(*book.log, sel, 4));
    const auto got = book.read();
    EXPECT_EQ(got[0].qsl, QStringLiteral("W"));
    EXPECT_EQ(got[1].qsl, QStringLiteral("R"));
    EXPECT_EQ(got[0].colorCode, 4);
    EXPECT_EQ(got[1].colorCode, 4);

    // A QSO no longer in the logbook: nothing is written, the list stays.
    logbook::QsoList gone = got;
    gone[1].rowid = 9999;
    QString error;
    EXPECT_FALSE(ResultActions::applyColorCode(*book.log, gone, 0, &error));
    EXPECT_FALSE(error.isEmpty());
    // The first QSO could have been written, yet it keeps colour 4 both in the caller's list and
    // in the logbook: one missing row refuses the whole change.
    EXPECT_EQ(gone[0].colorCode, 4);
    EXPECT_EQ(book.read()[0].colorCode, 4);
}

TEST(ResultActionsTest, DeletePostsPerQsoThenOnce)
{
    test::StoredLogbook book({test::fullQso(QStringLiteral("A1AA"), 1), test::fullQso(QStringLiteral("B1BB"), 2),
                              test::fullQso(QStringLiteral("C1CC"), 3)});
    // Created once the three QSOs are stored, so the notices of storing them are not in the list.
    test::NotificationRecorder rec({notif::QsoWasDeleted, notif::LogWinMainChanged});
    ASSERT_TRUE(ResultActions::deleteQsos(*book.log, book.read()));
    // One QsoWasDeleted for each QSO, then a single LogWinMainChanged after the last, so a
    // listener to the latter refreshes once and not three times.
    EXPECT_EQ(rec.seen, QStringList({"QsoWasDeleted", "QsoWasDeleted", "QsoWasDeleted", "LogWinMainChanged"}));
    EXPECT_TRUE(book.read().isEmpty());
}

TEST(ResultActionsTest, MapPointsSkipQsosWithoutPlace)
{
    reference::DXCCModel dx;
    // The three QSOs stand for the three outcomes: a locator gives a point named after the call,
    // an entity number alone gives one named after the country, and neither gives no point.
    logbook::QsoClass withLoc;
    withLoc.callsign = QStringLiteral("DL1ABC");
    withLoc.locator = QStringLiteral("JO31");
    logbook::QsoClass entityOnly;
    entityOnly.callsign = QStringLiteral("F1ABC");
    entityOnly.adif = 227;
    logbook::QsoClass nothing;
    nothing.callsign = QStringLiteral("X");
    const auto points = ResultActions::mapPointsForQsos({withLoc, entityOnly, nothing}, dx);
    // Has to hold before the points are indexed. The skipped QSO leaves no empty entry behind.
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].key, QStringLiteral("DL1ABC"));
    EXPECT_EQ(points[0].value, QStringLiteral("JO31"));
    // The name is taken from the same DXCC table the code under test uses, so the test does not
    // depend on how the country is spelled there.
    EXPECT_EQ(points[1].key, dx.adifToCountry(227).cntry);
    EXPECT_TRUE(ResultActions::mapPointsForQsos({nothing}, dx).isEmpty());
}

TEST(ResultActionsTest, OqrsUsersFromTheClubLogList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clublog_users.json"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"DL1ABC":{"oqrs":true},"K1ABC":{"oqrs":false}})");
    // Closing writes the buffered text to disk, which must happen before OqrsUsers reads the file.
    f.close();
    OqrsUsers users(path);
    logbook::QsoClass a, b, c;
    a.callsign = QStringLiteral("K1ABC");
    b.callsign = QStringLiteral("DL1ABC");
    c.callsign = QStringLiteral("JA1XYZ");
    // The result holds row positions, not calls. Row 0 is listed with oqrs false and row 2 is not
    // listed at all, so only row 1 remains.
    EXPECT_EQ(users.rowsUsingOqrs({a, b, c}), QList<int>({1}));
    // A list that does not exist is no error: no station counts as an OQRS user then.
    OqrsUsers missing(dir.filePath(QStringLiteral("none.json")));
    EXPECT_FALSE(missing.stnUsesOqrs(QStringLiteral("DL1ABC")));
}

TEST(SavedSearchesTest, StartPredicateFallsBackToTheDefault)
{
    auto &d = platform::UserDefaults::standard();
    // The defaults are shared by the whole test program, so a predicate left by another test is
    // removed first.
    d.removeObject(QStringLiteral("LastUsedSearchPredicate"));
    EXPECT_EQ(SavedSearches::startPredicateText(), Predicate::defaultText());
    // Ends in AND and so does not parse. The window must start with the default then, not with
    // text its editor cannot show.
    SavedSearches::storeLastUsedPredicate(QStringLiteral("callsign == 'X' AND"));
    EXPECT_EQ(SavedSearches::startPredicateText(), Predicate::defaultText());
    SavedSearches::storeLastUsedPredicate(QStringLiteral("callsign == \"X\""));
    // Text that parses comes back exactly as it was stored.
    EXPECT_EQ(SavedSearches::startPredicateText(), QStringLiteral("callsign == \"X\""));
}

TEST(SavedSearchesTest, ListIsArchivedAndRead)
{
    QList<PairClass> l;
    // Index -1 appends, and the return value is the position of the new entry, here 0 and then 1.
    EXPECT_EQ(SavedSearches::addSearch(l, -1, QStringLiteral("band == '20m'")), 0);
    EXPECT_EQ(SavedSearches::addSearch(l, -1, QStringLiteral("band == '40m'")), 1);
    // A valid index inserts at that place: 80m takes position 1 and 40m moves to 2, giving 20m,
    // 80m, 40m.
    EXPECT_EQ(SavedSearches::addSearch(l, 1, QStringLiteral("band == '80m'")), 1);
    l[0].key = QStringLiteral("Twenty");
    ASSERT_TRUE(SavedSearches::storeSavedSearches(l));
    const auto back = SavedSearches::loadSavedSearches();
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].key, QStringLiteral("Twenty"));
    // The name an entry gets from addSearch() until it is renamed, as the first one was above.
    EXPECT_EQ(back[1].key, QStringLiteral("New Query"));
    EXPECT_EQ(back[1].value, QStringLiteral("band == '80m'"));
    // Positions may be unsorted and repeated. They refer to the list before the removal, so 20m
    // and 40m go, the second 2 removes nothing more, and 80m is left.
    SavedSearches::removeSearches(l, {2, 0, 2});
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].value, QStringLiteral("band == '80m'"));

    // Starts like a binary property list but cannot be read as one; loading must give an empty
    // list instead of failing.
    platform::UserDefaults::standard().setData(QStringLiteral("OwnSearchPredicates"), QByteArray("bplist00garbage"));
    EXPECT_TRUE(SavedSearches::loadSavedSearches().isEmpty());
}
