// The contest window says what is so: a county check against the shipped
// county list that holds only its heading asks nothing and says which list
// is empty; a dupe shows its banner before the exchange question; the QSO
// list holds the exchange as the log does; the statistics table shows
// every row at the window's default size and on a 1366×768 screen. Run
// under Xvfb (contestwindow.truth_xvfb) the pictures are real windows;
// with TAVRIKON_SCREENSHOTS=<folder> they are left there. And a QTC that
// nothing took out is not marked sent.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/ui/ContestQtcWindows.h"

using namespace tvk::contest;

// Outside the unnamed namespace: the tests derive from it.
class ContestWindowTruth : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowTruth() : ContestWindowWalkFixture("truth.vexl") {}
    void SetUp() override
    {
        ContestWindowWalkFixture::SetUp();
        auto &s = ContestWindowServices::shared();
        s.hasFldigi = [] { return true; };
        s.fldigiSendText = [this](const QString &text) {
            keyed << QStringLiteral("fldigi:") + text;
            return true;
        };
    }
    void TearDown() override
    {
        defaults().removeObject(QStringLiteral("C_QTC_RTTY_Out_Macro_6"));
        ContestWindowWalkFixture::TearDown();
    }

    // A window whose exchange questions are counted (and answered "save").
    std::unique_ptr<C_WInMain_Controller> openCounting()
    {
        auto w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts, &refusals);
        w->askDoubtfulExchange = [this] {
            ++questions;
            if (questionAsked)
                questionAsked();
            return true;
        };
        return w;
    }
    bool makeLog(const NewContestForm &form, const SettingsRows &extra)
    {
        const NewContestResult made = createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, extra));
        return made.created;
    }
    // Every row of the statistics table lies wholly inside its viewport.
    static QStringList cutRows(const QTableWidget &t)
    {
        QStringList cut;
        const int height = t.viewport()->height();
        for (int r = 0; r < t.rowCount(); ++r) {
            const int bottom = t.rowViewportPosition(r) + t.rowHeight(r);
            if (t.rowViewportPosition(r) < 0 || bottom > height)
                cut << (t.item(r, 0) ? t.item(r, 0)->text() : QString::number(r));
        }
        return cut;
    }

    QList<Alert> alerts;
    QStringList refusals;
    int questions = 0;
    std::function<void()> questionAsked;
    QStringList keyed;
};

namespace {

NewContestForm usForm(const char *contest)
{
    NewContestForm form;
    form.contest = QString::fromUtf8(contest);
    form.call = QStringLiteral("K1ABC");
    form.entityTitle = QStringLiteral("K");
    form.dxccAdif = 291;
    form.continentIndex = 1;
    form.locator = QStringLiteral("FN42AA");
    form.exchangeText = QStringLiteral("MA");
    form.exchangeShown = true;
    return form;
}

} // namespace

// TX_Counties.txt ships with its heading only: ten Texas counties are
// logged without one question, and the status line names the empty list.
TEST_F(ContestWindowTruth, TexasWithTheShippedEmptyCountyListAsksNothing)
{
    auto w = openCounting();
    ASSERT_TRUE(makeLog(usForm("Texas QSO Party"), {{QStringLiteral("TX-Station"), QStringLiteral("0")}}));
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    auto *notice = w->findChild<QLabel *>(QStringLiteral("labelListNotice"));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisibleTo(w.get()));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("TX_Counties.txt"))) << notice->text().toStdString();
    EXPECT_TRUE(notice->text().contains(QStringLiteral("resources/contest"))) << notice->text().toStdString();

    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("40m"));
    // The sent exchange typed in lower case goes to the Cabrillo file in capitals.
    w->textNumTx->setFocus();
    w->textNumTx->clear();
    QTest::keyClicks(w->textNumTx, QStringLiteral("ma"));
    const QStringList counties{"DALL", "HARR", "TRAV", "FRAN", "BEXA", "ELPA", "LUBB", "TARR", "COLL", "DENT"};
    for (int i = 0; i < counties.size(); ++i) {
        tvk::test::typeContestQso(*w, QStringLiteral("w5a") + QChar(u'a' + i), counties.at(i));
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == i + 1; })) << refusals.join(u'/').toStdString();
    }
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 10);
    for (const C_QsoClass &q : stored)
        EXPECT_GT(q.points1, 0) << q.callsign.toStdString();
    const QStringList lines = tvk::test::exportCabrilloQsoLines(*w, "contest-texas-cabrillo-sheet.png");
    ASSERT_EQ(lines.size(), 10);
    for (const QString &line : lines)
        EXPECT_TRUE(line.contains(QStringLiteral(" MA ")) && !line.contains(QStringLiteral(" ma "))) << line.toStdString();
    // A real county does not turn the field red either: it is valid.
    C_QsoClass probe = stored.first().copy();
    EXPECT_TRUE(w->myContest()->m1IsValidForQso(probe));
    tvk::test::shootWalkPicture(*w, "contest-texas-empty-county-list.png");
    w->close();
}

// A dupe whose exchange raises the question shows its banner before the
// question hides the window; the list keeps the exchange as the log reads
// it back ("009", not "009 ").
TEST_F(ContestWindowTruth, DupeBannerBeforeTheQuestionAndTheExchangeAsStored)
{
    auto w = openCounting();
    ASSERT_TRUE(makeLog(tvk::test::germanContestForm(QStringLiteral("DARC UKW-Winter-Fieldday")), {}));
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    w->popBand->setCurrentText(QStringLiteral("2m"));
    w->popMode->setCurrentText(QStringLiteral("SSB"));
    tvk::test::typeContestQso(*w, QStringLiteral("ok1aa"), QStringLiteral("001 JO62QM"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 1; }));
    EXPECT_EQ(questions, 0);

    QString bannerAtQuestion;
    questionAsked = [&] { bannerAtQuestion = w->labelLogInfo->text(); };
    // A one-word exchange is doubtful; the station is a dupe on 2 m.
    tvk::test::typeContestQso(*w, QStringLiteral("ok1aa"), QStringLiteral("009"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 2; }));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(bannerAtQuestion, QStringLiteral("*** DUPE station ***"));
    EXPECT_EQ(w->allQSOs().last().numAllRx, QStringLiteral("009"));
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.last().numAllRx, w->allQSOs().last().numAllRx);
    EXPECT_TRUE(stored.last().dupe);
    w->close();
}

// The statistics table of a WPX log shows every row, "Multi:" and "Sum:" last, at the
// window's default size and in a window that fills a 1366×768 screen.
TEST_F(ContestWindowTruth, StatisticsTableShowsEveryRowAtBothSizes)
{
    auto w = openCounting();
    NewContestForm form = tvk::test::germanContestForm(QStringLiteral("CQ WPX CW/SSB"));
    ASSERT_TRUE(makeLog(form, {}));
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    w->popMode->setCurrentText(QStringLiteral("CW"));
    const QStringList bands{"160m", "80m", "40m", "20m", "15m", "10m"};
    for (int i = 0; i < bands.size(); ++i) {
        w->popBand->setCurrentText(bands.at(i));
        tvk::test::typeContestQso(*w, QStringLiteral("dl%1aa").arg(i + 1), QStringLiteral("599 00%1").arg(i + 1));
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == i + 1; })) << refusals.join(u'/').toStdString();
    }
    QTableWidget &t = *w->tableStatistic;
    ASSERT_TRUE(tvk::test::waitUntil([&] { return t.rowCount() > 0 && t.item(t.rowCount() - 1, 0); }));
    QStringList labels;
    for (int r = 0; r < t.rowCount(); ++r)
        labels << (t.item(r, 0) ? t.item(r, 0)->text() : QString());
    EXPECT_TRUE(labels.contains(QStringLiteral("Multi:"))) << labels.join(u' ').toStdString();
    EXPECT_EQ(labels.last(), QStringLiteral("Sum:"));
    for (const QSize size : {QSize(1100, 720), QSize(1366, 768 - 60)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        w->resize(size);
        QTest::qWait(300);
        EXPECT_TRUE(cutRows(t).isEmpty()) << cutRows(t).join(u' ').toStdString();
        EXPECT_LE(w->frameGeometry().height(), std::max(size.height(), w->minimumSizeHint().height()) + 60);
        tvk::test::shootWalkPicture(*w, QStringLiteral("contest-statistics-%1x%2.png")
                                            .arg(size.width())
                                            .arg(size.height())
                                            .toLatin1()
                                            .constData());
    }
    w->close();
}

// With "Send with: None" nothing takes a QTC out: Send marks nothing as
// given (no green row, the selection stays) and the window says why; once
// a route takes the text the QTC is marked.
TEST_F(ContestWindowTruth, SendWithoutARouteMarksNothingAndSaysWhy)
{
    defaults().setString(QStringLiteral("C_QTC_RTTY_Out_Macro_6"), QStringLiteral("<qtc time> <qtc call> <qtc number>"));
    auto w = openCounting();
    ASSERT_TRUE(makeLog(usForm("WAEDC RTTY Contest"), {}));
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    // An RTTY contest starts in RTTY.
    EXPECT_EQ(w->popMode->currentText(), QStringLiteral("RTTY"));
    w->popBand->setCurrentText(QStringLiteral("20m"));
    for (const char *call : {"dl1aa", "g3bb", "dl9xx"}) {
        const qsizetype before = w->allQSOs().size();
        tvk::test::typeContestQso(*w, QString::fromLatin1(call), QStringLiteral("0%1").arg(before + 11));
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == before + 1; }))
            << refusals.join(u'/').toStdString();
    }
    w->rttyInterfaceIdx = 0;
    w->textCallsign->setText(QStringLiteral("dl9xx"));
    w->menuSendQtcs->trigger();
    ASSERT_TRUE(w->winQtcOut && w->winQtcOut->isVisible());
    QtcOutWindow &out = *w->winQtcOut;
    ASSERT_EQ(out.model()->rowCount(), 2);
    keyed.clear();
    out.buttonQtcOutSend->click();
    EXPECT_TRUE(keyed.isEmpty()) << keyed.join(u'/').toStdString();
    EXPECT_FALSE(out.model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(out.selectedRows(), QList<int>{0});
    EXPECT_TRUE(out.labelQtcOutInfo->text().contains(QStringLiteral("\"Send with\" is None")))
        << out.labelQtcOutInfo->text().toStdString();
    EXPECT_TRUE(out.labelQtcOutInfo->text().contains(QStringLiteral("not sent")));
    tvk::test::shootWalkPicture(out, "contest-qtc-out-no-route.png");

    // fldigi takes it: now the row is given and the selection moves on.
    w->rttyInterfaceIdx = 1;
    out.buttonQtcOutSend->click();
    EXPECT_EQ(keyed.size(), 1);
    EXPECT_TRUE(out.model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(out.selectedRows(), QList<int>{1});
}

// Two logs made in the new-contest dialog: the window's Open Recent menu
// offers the first and is enabled at once.
TEST_F(ContestWindowTruth, OpenRecentFollowsTheLogsMade)
{
    auto w = openCounting();
    auto *recent = w->findChild<QMenu *>(QStringLiteral("menuContestOpenRecentInWindow"));
    ASSERT_TRUE(recent);
    EXPECT_FALSE(recent->isEnabled());
    ASSERT_TRUE(makeLog(tvk::test::germanContestForm(QStringLiteral("CQ WPX CW/SSB")), {}));
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    const QString first = path;
    path = dir.filePath(QStringLiteral("second.vexl"));
    ASSERT_TRUE(makeLog(tvk::test::germanContestForm(QStringLiteral("CQ WPX CW/SSB")), {}));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->windowTitle().startsWith(path); })) << w->windowTitle().toStdString();
    EXPECT_TRUE(recent->isEnabled());
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions().first()->text(), QFileInfo(first).absoluteFilePath());
    w->close();
}
