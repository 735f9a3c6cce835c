// What the Club Log and eQSL user lists add to callbook answers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "logbook/DateTVK.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "services/CallbookUserLists.h"

using namespace tvk::services;

namespace {

// Each test gets a directory of its own, removed with the fixture. Files a test does not write are
// therefore really absent, which the first test needs.
class UserLists : public ::testing::Test {
protected:
    void writeClublog(const QByteArray &json)
    {
        QFile f(dir.filePath(CallbookUserLists::kClublogFile));
        // ASSERT leaves only this helper, not the test that called it. Truncate matters for tests
        // that write the file twice: a shorter second text must not keep the end of the first.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
    }
    // Unlike the Club Log list, this one is not JSON but a keyed archive of plain data, so it is
    // built with the application's own function.
    void writeEqsl(const QVariantMap &entries)
    {
        QFile f(dir.filePath(CallbookUserLists::kEqslFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(tvk::platform::archivedPlainData(entries));
    }
    QTemporaryDir dir;
};

QVariantMap eqslEntry(const char *locator, const char *ag, const char *last)
{
    return {{"locator", locator}, {"agMember", ag}, {"lastUpload", last}};
}

// The expected text for a time: the date in the application's format, then hours and minutes.
// Seconds are dropped.
QString shown(const char *sql)
{
    const QDateTime d = QDateTime::fromString(QString::fromLatin1(sql), "yyyy-MM-dd HH:mm:ss");
    return tvk::logbook::myUsedDateString(d) + d.toString(" HH:mm");
}

} // namespace

TEST_F(UserLists, WithoutTheClublogFileNothingAtAll)
{
    writeEqsl({{"QQ1ABC", eqslEntry("JO62QM", "Yes", "01.02.2025")}});
    CallbookUserLists lists(dir.path());
    // The entry in the eQSL list is not enough for a row: without the Club Log file the whole
    // result is empty.
    EXPECT_TRUE(lists.getDataFromJson("QQ1ABC", "QQ1ABC").isEmpty());
    EXPECT_EQ(lists.getLocatorFromClublog("QQ1ABC"), "");
    EXPECT_FALSE(lists.stnUsesOqrs("QQ1ABC"));
    EXPECT_FALSE(lists.stnUsesCl("QQ1ABC"));
    // The eQSL list itself still answers.
    EXPECT_EQ(lists.getLocatorFromEqsl("QQ1ABC"), "JO62QM");
}

TEST_F(UserLists, RowsOfBothLists)
{
    writeClublog(R"({
        "QQ1ABC": {"oqrs": true, "firstqso": "2019-03-04 05:06:07", "lastqso": "2024-12-31 23:59:00",
                   "last-lotw": "2024-01-02 03:04:05", "locator": "JO62"},
        "QQ2DAY": {"oqrs": false, "firstqso": "2019-03-04", "lastqso": null, "locator": null},
        "QQ3NUL": {"firstqso": null},
        "QQ4BAD": {"firstqso": "2019-13-45 99:99:99"}
    })");
    writeEqsl({{"QQ1ABC", eqslEntry("JO62QM", "Yes", "01.02.2025")}, {"QQ2DAY", eqslEntry("JO6", "", "")}});
    CallbookUserLists lists(dir.path());

    // The first argument is the key for both lists and for the log search, the second is only what
    // the heading shows; hence QQ1ABC/P above and QQ1ABC below. "Grid square" occurs twice, once
    // for each list, so the order of the rows tells them apart.
    const CallbookRows full{{"Club Log:", "QQ1ABC/P"},
                            {"OQRS", "Yes"},
                            {"Search log", "QQ1ABC"},
                            {"First QSO", shown("2019-03-04 05:06:07")},
                            {"Last QSO", shown("2024-12-31 23:59:00")},
                            {"LoTW last ul", shown("2024-01-02 03:04:05")},
                            {"Grid square", "JO62"},
                            {"eQSL:", ""},
                            {"AG Member:", "Yes"},
                            {"Grid square", "JO62QM"},
                            {"Last upload", "01.02.2025"}};
    EXPECT_EQ(lists.getDataFromJson("QQ1ABC", "QQ1ABC/P"), full);
    EXPECT_TRUE(shown("2019-03-04 05:06:07").endsWith(" 05:06"));

    // A date alone gives no log-search row; short eQSL fields give no rows.
    EXPECT_EQ(lists.getDataFromJson("QQ2DAY", "QQ2DAY"),
              CallbookRows({{"Club Log:", "QQ2DAY"}, {"OQRS", "No"}, {"eQSL:", ""}}));
    // An entry without a readable first contact, be it null or an impossible date as in QQ4BAD,
    // gets the row with the question mark. A missing oqrs counts as No, and without an eQSL entry
    // its heading is left out as well.
    EXPECT_EQ(lists.getDataFromJson("QQ3NUL", "QQ3NUL"),
              CallbookRows({{"Club Log:", "QQ3NUL"}, {"OQRS", "No"}, {"Search log ?", "QQ3NUL"}}));
    EXPECT_EQ(lists.getDataFromJson("QQ4BAD", "QQ4BAD"),
              CallbookRows({{"Club Log:", "QQ4BAD"}, {"OQRS", "No"}, {"Search log ?", "QQ4BAD"}}));

    EXPECT_TRUE(lists.stnUsesOqrs("QQ1ABC"));
    EXPECT_FALSE(lists.stnUsesOqrs("QQ2DAY"));
    EXPECT_TRUE(lists.stnUsesCl("QQ1ABC"));
    // Being in the list is not enough: QQ2DAY and QQ3NUL have entries but no full time of a first
    // or last contact.
    EXPECT_FALSE(lists.stnUsesCl("QQ2DAY"));
    EXPECT_FALSE(lists.stnUsesCl("QQ3NUL"));
    EXPECT_FALSE(lists.stnUsesCl("QQ9NOT"));
}

TEST_F(UserLists, LocatorFallsBackToEqsl)
{
    // "JO6" is too short to be used, so the eQSL locator steps in. "KN22" is long enough and wins,
    // although the eQSL entry is longer.
    writeClublog(R"({"QQ1ABC": {"locator": "JO6"}, "QQ2ABC": {"locator": "KN22"}})");
    writeEqsl({{"QQ1ABC", eqslEntry("JO62QM", "", "")}, {"QQ2ABC", eqslEntry("JO62QM", "", "")}});
    CallbookUserLists lists(dir.path());
    EXPECT_EQ(lists.getLocatorFromClublog("QQ1ABC"), "JO62QM");
    EXPECT_EQ(lists.getLocatorFromClublog("QQ2ABC"), "KN22");
    EXPECT_EQ(lists.getLocatorFromClublog("QQ9NOT"), "");
}

TEST_F(UserLists, DamagedFilesGiveEmptyAnswers)
{
    // Both files exist and open, but their content cannot be read. The result is the same empty
    // answers as for unknown calls, with no exception reaching the caller.
    writeClublog("{not json");
    QFile e(dir.filePath(CallbookUserLists::kEqslFile));
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.write("bplist00 but not really");
    e.close();
    CallbookUserLists lists(dir.path());
    EXPECT_TRUE(lists.getDataFromJson("QQ1ABC", "QQ1ABC").isEmpty());
    EXPECT_FALSE(lists.stnUsesOqrs("QQ1ABC"));
    EXPECT_EQ(lists.getLocatorFromEqsl("QQ1ABC"), "");
}

TEST_F(UserLists, ClublogListIsReadAgainAfterADownload)
{
    writeClublog(R"({"QQ1ABC": {"oqrs": false}})");
    writeEqsl({{"QQ1ABC", eqslEntry("JO62QM", "", "")}});
    CallbookUserLists lists(dir.path());
    // Both lists are asked once before the files change, so the object has certainly loaded them
    // and the later checks show what it keeps.
    EXPECT_FALSE(lists.stnUsesOqrs("QQ1ABC"));
    EXPECT_EQ(lists.getLocatorFromEqsl("QQ1ABC"), "JO62QM");
    writeClublog(R"({"QQ1ABC": {"oqrs": true}})");
    writeEqsl({{"QQ1ABC", eqslEntry("KN22AB", "", "")}});
    EXPECT_FALSE(lists.stnUsesOqrs("QQ1ABC"));  // kept until told
    lists.downloadableDataChanged();
    EXPECT_TRUE(lists.stnUsesOqrs("QQ1ABC"));
    // The eQSL list stays for the life of the object.
    EXPECT_EQ(lists.getLocatorFromEqsl("QQ1ABC"), "JO62QM");
    // A new object finds the new locator, which proves that the file did change and that the old
    // value above came from memory.
    EXPECT_EQ(CallbookUserLists(dir.path()).getLocatorFromEqsl("QQ1ABC"), "KN22AB");
}
