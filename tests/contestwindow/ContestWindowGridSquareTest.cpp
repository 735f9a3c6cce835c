// A grid-square digital contest walked through the contest window as a new
// user would: an FT Challenge log made without an own locator warns when it
// opens; with the locator set, FT8 QSOs with a square score their distance
// bonus and one without a square is kept as "ZZ00" with the base point.
// With TAVRIKON_SCREENSHOTS=<folder> it leaves a picture of each stage.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>

#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestWindowTestSupport.h"

using namespace tvk::contest;

namespace {

class ContestWindowGridSquare : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowGridSquare() : ContestWindowWalkFixture("ftchallenge.vexl") {}
    static void shootGrid(QWidget &w, const char *name)
    {
        const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        w.grab().save(QDir(folder).filePath(QLatin1String(name)));
    }
};

TEST_F(ContestWindowGridSquare, FtChallengeWarnsWithoutALocatorAndKeepsZz00)
{
    QList<Alert> alerts;
    QStringList refusals;
    {
        // The new-contest dialog makes the log while the window is open.
        auto w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts, &refusals);
        NewContestForm form = tvk::test::germanContestForm(QStringLiteral("FT Challenge"));
        form.locator.clear();
        ASSERT_TRUE(createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created);
        ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].message, QStringLiteral("Your own grid square is missing"));
        shootGrid(*w, "contest-grid-1-no-locator.png");
    }

    // The operator enters the locator in the contest settings and opens the log again.
    {
        C_LogModel log(path);
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("MyLocator"), QStringLiteral("JO31AB")));
    }
    alerts.clear();
    auto w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts, &refusals);
    ASSERT_TRUE(w->tryOpenFile(path));
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("JO31"));

    // HM68 is 3000.5 km from JO31: the base point and one for the full 3000 km.
    w->popBand->setCurrentText(QStringLiteral("20m"));
    w->popMode->setCurrentText(QStringLiteral("FT8"));
    tvk::test::typeContestQso(*w, QStringLiteral("w1aw"), QStringLiteral("HM68"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 1; })) << qPrintable(refusals.join(u'/'));
    // A station without a square sends "ZZ00": the base point, no field.
    tvk::test::typeContestQso(*w, QStringLiteral("k1abc"), QStringLiteral("ZZ00"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 2; })) << qPrintable(refusals.join(u'/'));
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].points1, 2);
    EXPECT_EQ(stored[0].m1, QStringLiteral("HM"));
    EXPECT_EQ(stored[1].numAllRx, QStringLiteral("ZZ00"));
    EXPECT_EQ(stored[1].points1, 1);
    EXPECT_TRUE(stored[1].m1.isEmpty());
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_1->text() == QStringLiteral("3 QSO points x 1 multipliers"); }))
        << qPrintable(w->labelScoreLine_1->text());
    shootGrid(*w, "contest-grid-2-saved.png");
}

} // namespace
