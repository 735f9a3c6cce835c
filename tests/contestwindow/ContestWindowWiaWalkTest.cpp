// A WIA Remembrance Day log used as a new operator in Sydney would: the log
// made as the new-contest dialog makes it, the same VK station logged four
// times on 40 m in SSB, FM, AM and SSB, the times set to 10:00, 12:00, 12:30
// and 13:30 in the edit sheet. Only the 10:00 QSO counts (each later one is
// less than three hours after the one before it); deleting it moves the
// point to the 12:00 QSO while the others stay repeats.
// With TAVRIKON_SCREENSHOTS=<folder> it leaves pictures of the log.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "contest/modules/ModuleRegistry.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "support/TestSupport.h"

using namespace tvk::contest;

namespace {

class ContestWindowWiaWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowWiaWalk() : ContestWindowWalkFixture("wia.vexl") {}
};

int wiaRowOf(C_WInMain_Controller &w, qint64 id)
{
    for (int r = 0; r < w.logTableModel()->rowCount(); ++r)
        if (w.logTableModel()->qsos().at(r).rowid == id)
            return r;
    return -1;
}

TEST_F(ContestWindowWiaWalk, PhoneChainOnFortyMetresThenTheFirstQsoDeleted)
{
    QStringList refusals;
    auto w = tvk::test::openQuietContestWindow(registry, defaults(), nullptr, &refusals);

    NewContestForm form;
    form.contest = QStringLiteral("WIA Remembrance Day Contest");
    form.call = QStringLiteral("VK2ABC");
    form.entityTitle = QStringLiteral("VK");
    form.dxccAdif = 150;
    form.continentIndex = 5;
    form.locator = QStringLiteral("QF56OD");
    form.exchangeText = QStringLiteral("42");
    form.exchangeShown = true;
    const NewContestResult made = createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {}));
    ASSERT_TRUE(made.created) << (made.alert ? (made.alert->message + u' ' + made.alert->informative).toStdString() : "");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("42"));

    w->popBand->setCurrentText(QStringLiteral("40m"));
    for (const char *mode : {"SSB", "FM", "AM", "SSB"}) {
        w->popMode->setCurrentText(QString::fromLatin1(mode));
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QStringLiteral("vk3abc"));
        QTest::keyClick(w->textCallsign, Qt::Key_Tab);
        w->textNumRx->setFocus();
        QTest::keyClicks(w->textNumRx, QStringLiteral("35"));
        QTest::keyClick(w->textNumRx, Qt::Key_Return);
    }
    C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 4) << refusals.join(u'/').toStdString();
    ASSERT_EQ(stored[0].adif, 150) << "the country data places VK3ABC in Australia";

    const QDate day(2024, 11, 9);
    const QTime times[] = {QTime(10, 0), QTime(12, 0), QTime(12, 30), QTime(13, 30)};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(tvk::test::setQsoTimeInEditSheet(*w, stored[i].rowid, QDateTime(day, times[i], Qt::UTC)));
    }
    stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 4);
    const qint64 dupes[] = {0, 1, 1, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stored[i].dupe, dupes[i] == 1) << times[i].toString().toStdString();
    EXPECT_EQ(stored[0].points1, 1);
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelScoreLine_1->text() == QStringLiteral("1 QSO points"); }))
        << w->labelScoreLine_1->text().toStdString();

    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    auto shoot = [&](const char *name) {
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-wia-%1-window.png").arg(QLatin1String(name))));
    };
    shoot("1-phone-chain");

    w->tableLog->selectRow(wiaRowOf(*w, stored[0].rowid));
    w->menuQsoDelete();
    stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_FALSE(stored[0].dupe) << "12:00 is the counted QSO now";
    EXPECT_EQ(stored[0].points1, 1);
    EXPECT_TRUE(stored[1].dupe && stored[2].dupe) << "12:30 and 13:30 still repeat";
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelScoreLine_1->text() == QStringLiteral("1 QSO points"); }))
        << w->labelScoreLine_1->text().toStdString();
    shoot("2-after-delete");
    w->close();
}

} // namespace
