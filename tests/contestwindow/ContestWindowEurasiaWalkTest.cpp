// A Eurasia Championship log used as a new operator would: the log made as
// the new-contest dialog makes it (own locator JO62QM), three QSOs in square
// KO85 on two bands, then the first deleted: the square bonus moves to the
// next QSO and the score line follows. With TAVRIKON_SCREENSHOTS=<folder>
// it leaves pictures of the window and its statistics table.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/ui/ContestLogTableModel.h"

using namespace tvk::contest;

namespace {

class ContestWindowEurasiaWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowEurasiaWalk() : ContestWindowWalkFixture("eurasia.vexl") {}
};

TEST_F(ContestWindowEurasiaWalk, TheSquareBonusMovesWhenItsHolderIsDeleted)
{
    QList<Alert> alerts;
    QStringList refusals;
    auto w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts, &refusals);
    const NewContestForm form = tvk::test::germanContestForm(QStringLiteral("Eurasia Championship"));
    const NewContestResult made = createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {}));
    ASSERT_TRUE(made.created);
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    EXPECT_TRUE(alerts.isEmpty()) << "the own locator is set: no warning";

    w->popMode->setCurrentText(QStringLiteral("CW"));
    // JO62QM to KO85DF 1529.756 km, to KO85AL 1515.122 km, to KO85JF 1561.557 km (GeodSolve).
    const struct {
        const char *band, *call, *rx;
    } typed[] = {{"20m", "ua3aa", "KO85DF"}, {"20m", "ua3bb", "KO85AL"}, {"40m", "ua3cc", "KO85JF"}};
    for (const auto &t : typed) {
        w->popBand->setCurrentText(QString::fromLatin1(t.band));
        EXPECT_TRUE(tvk::test::waitUntil([&] { return w->textNumTx->text() == QStringLiteral("JO62QM"); }))
            << w->textNumTx->text().toStdString();
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QString::fromLatin1(t.call));
        QTest::keyClick(w->textCallsign, Qt::Key_Tab);
        w->textNumRx->setFocus();
        w->textNumRx->clear();
        QTest::keyClicks(w->textNumRx, QString::fromLatin1(t.rx));
        QTest::keyClick(w->textNumRx, Qt::Key_Return);
    }
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
    C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].points1, 1530);
    EXPECT_EQ(stored[0].points2, 1000);
    EXPECT_EQ(stored[1].points2, 0);
    EXPECT_EQ(stored[2].points1, 1562);
    // (1530 + 1515 + 1562 + 1000) × the field KO on 20 m and on 40 m.
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_2->text() == QStringLiteral("= 11,214 total points"); }))
        << w->labelScoreLine_2->text().toStdString();

    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    auto shoot = [&](const char *name) {
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-eurasia-%1-window.png").arg(QLatin1String(name))));
        w->tableStatistic->grab().save(
            QDir(folder).filePath(QStringLiteral("contest-eurasia-%1-statistics.png").arg(QLatin1String(name))));
    };
    shoot("1-three-qsos");

    // The first QSO is deleted: UA3BB holds the square now, and the field on 20 m.
    for (int r = 0; r < w->logTableModel()->rowCount(); ++r)
        if (w->logTableModel()->qsos().at(r).rowid == stored[0].rowid)
            w->tableLog->selectRow(r);
    w->menuQsoDelete();
    stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].callsign, QStringLiteral("UA3BB"));
    EXPECT_EQ(stored[0].points2, 1000);
    EXPECT_EQ(stored[0].m1, QStringLiteral("KO"));
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_2->text() == QStringLiteral("= 8,154 total points"); }))
        << w->labelScoreLine_2->text().toStdString();
    shoot("2-after-delete");
}

} // namespace
