// The contest window while the operator is asked something or works in a
// sheet: the event loop runs, so a script, a spot or the radio may change
// the entry meanwhile, and a log opened from the desktop may replace the
// module and the log. What is saved is what was checked and asked about,
// and only into the log it came from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestWindowTestSupport.h"

using namespace tvk::contest;

namespace {

class ContestWindowQuestion : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowQuestion() : ContestWindowWalkFixture("question.vexl") {}
    void SetUp() override
    {
        ContestWindowWalkFixture::SetUp();
        ContestWindowServices::shared().stationName = [] { return QStringLiteral("shack"); };
        w = tvk::test::openQuietContestWindow(registry, defaults(), nullptr, &refusals);
        // The Daskovel zone runs from 1 to 90: 95 is asked about.
        const NewContestForm form = tvk::test::germanContestForm(QStringLiteral("Daskovel Contest"));
        ASSERT_TRUE(createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created);
        ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
        w->popBand->setCurrentText(QStringLiteral("20m"));
    }
    void TearDown() override
    {
        w.reset();
        ContestWindowWalkFixture::TearDown();
    }
    // The call put in as the script command does it.
    void scriptCall(const QString &call)
    {
        w->textCallsign->setText(call);
        w->controlTextDidChange(w->textCallsign);
        w->controlTextDidEndEditing(w->textCallsign);
    }
    static QStringList callsIn(const QString &file)
    {
        QStringList calls;
        for (const C_QsoClass &q : C_LogModel(file).getAllQsos().value_or(C_QsoList()))
            calls << q.callsign;
        return calls;
    }

    std::unique_ptr<C_WInMain_Controller> w;
    QStringList refusals;
};

TEST_F(ContestWindowQuestion, TheQsoAskedAboutIsSavedWhateverTheEntryBecameMeanwhile)
{
    struct Case {
        const char *what;
        QString meanwhile;  // the call a script puts in while the question is open
    } cases[] = {
        {"another call", QStringLiteral("F5XYZ")},
        {"the call emptied", QString()},
    };
    int saved = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        w->textNumTx->setText(QStringLiteral("28"));
        w->askDoubtfulExchange = [&] {
            ++asked;
            scriptCall(c.meanwhile);
            return true;
        };
        tvk::test::typeContestQso(*w, QStringLiteral("ok1abc"), QStringLiteral("95"));
        ASSERT_EQ(asked, 1) << refusals.join(u'/').toStdString();
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == saved + 1; }));
        ++saved;
        const C_QsoClass stored = w->myLog()->getAllQsos().value().last();
        EXPECT_EQ(stored.callsign, QStringLiteral("OK1ABC"));
        EXPECT_EQ(stored.dxcc, QStringLiteral("OK"));
        EXPECT_EQ(stored.numAllRx, QStringLiteral("95"));
        EXPECT_EQ(w->allQSOs().last().callsign, QStringLiteral("OK1ABC"));
    }
    EXPECT_EQ(callsIn(path), QStringList({QStringLiteral("OK1ABC"), QStringLiteral("OK1ABC")}));
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
}

TEST_F(ContestWindowQuestion, ALogOpenedWhileAskingKeepsTheQsoInTheEntry)
{
    const QString other = dir.filePath(QStringLiteral("other.vexl"));
    const NewContestForm form = tvk::test::germanContestForm(QStringLiteral("CQ WW DX Contest CW"));
    ASSERT_TRUE(createNewContestLogFile(defaults(), other, form.contest, newContestRows(form, {})).created);
    // Making a log opens it: the question is asked on the first one.
    ASSERT_TRUE(w->tryOpenFile(path));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->windowTitle().contains(QLatin1String("question.vexl")); }));
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    w->popBand->setCurrentText(QStringLiteral("20m"));
    w->textNumTx->setText(QStringLiteral("28"));
    w->askDoubtfulExchange = [&] {
        // As the desktop hands a log file to the running program.
        EXPECT_TRUE(w->tryOpenFile(other));
        EXPECT_TRUE(tvk::test::waitUntil([&] { return w->windowTitle().contains(QLatin1String("other.vexl")); }));
        EXPECT_TRUE(tvk::test::contestWindowLoaded(*w));
        return true;
    };
    tvk::test::typeContestQso(*w, QStringLiteral("ok1abc"), QStringLiteral("95"));
    QTest::qWait(200);
    EXPECT_TRUE(callsIn(path).isEmpty());
    EXPECT_TRUE(callsIn(other).isEmpty());
    EXPECT_TRUE(w->allQSOs().isEmpty());
    // Nothing typed is lost: saved again, it goes to the log now open.
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("OK1ABC"));
    EXPECT_EQ(w->textNumRx->text(), QStringLiteral("95"));
    w->askDoubtfulExchange = [] { return true; };
    w->textNumTx->setText(QStringLiteral("14"));
    w->textCallsign->setFocus();
    QTest::keyClick(w->textCallsign, Qt::Key_Return);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 1; })) << refusals.join(u'/').toStdString();
    EXPECT_EQ(callsIn(other), QStringList(QStringLiteral("OK1ABC")));
    EXPECT_TRUE(callsIn(path).isEmpty());
}

TEST_F(ContestWindowQuestion, TheSheetsOfALogLeftWriteNothingIntoTheNextOne)
{
    // Each log holds one QSO, both with the first row id.
    const QString other = dir.filePath(QStringLiteral("other.vexl"));
    const NewContestForm form = tvk::test::germanContestForm(QStringLiteral("Daskovel Contest"));
    ASSERT_TRUE(createNewContestLogFile(defaults(), other, form.contest, newContestRows(form, {})).created);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->windowTitle().contains(QLatin1String("other.vexl")); }));
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    const auto logOne = [&](const char *call) {
        w->popBand->setCurrentText(QStringLiteral("20m"));
        w->textNumTx->setText(QStringLiteral("28"));
        tvk::test::typeContestQso(*w, QString::fromLatin1(call), QStringLiteral("28"));
        return tvk::test::waitUntil([&] { return w->allQSOs().size() == 1; });
    };
    ASSERT_TRUE(logOne("zz9zz")) << refusals.join(u'/').toStdString();
    const auto backToFirst = [&] {
        ASSERT_TRUE(w->tryOpenFile(path));
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->windowTitle().contains(QLatin1String("question.vexl")); }));
        ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    };
    backToFirst();
    ASSERT_TRUE(logOne("ok1abc")) << refusals.join(u'/').toStdString();
    const auto toOther = [&] {
        ASSERT_TRUE(w->tryOpenFile(other));
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->windowTitle().contains(QLatin1String("other.vexl")); }));
        ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    };
    const auto noteOf = [](const QString &file) {
        return C_LogModel(file).getAllQsos().value_or(C_QsoList()).value(0).note;
    };

    // The edit sheet open on the first log's QSO while the other log is opened.
    w->tableLog->selectRow(0);
    w->menuQsoEdit();
    ASSERT_TRUE(w->winEditQso->isVisible());
    w->textEditCallsign->setText(QStringLiteral("F5ED"));
    toOther();
    EXPECT_FALSE(w->winEditQso->isVisible());
    w->buttonEditSavePushed();  // a click on its way
    EXPECT_EQ(callsIn(other), QStringList(QStringLiteral("ZZ9ZZ")));
    EXPECT_EQ(callsIn(path), QStringList(QStringLiteral("OK1ABC")));

    // The question before a deletion likewise: the rows asked about were the first log's.
    w->tableLog->selectRow(0);
    w->confirmDeletion = [&] {
        toOther();
        return true;
    };
    w->menuQsoDelete();
    w->confirmDeletion = [] { return true; };
    EXPECT_EQ(callsIn(other), QStringList(QStringLiteral("ZZ9ZZ")));
    EXPECT_EQ(callsIn(path), QStringList(QStringLiteral("OK1ABC")));
    EXPECT_EQ(w->allQSOs().size(), 1);

    // And the table's own menu: the other log is opened while it is open.
    backToFirst();
    QTimer::singleShot(0, w.get(), [&] {
        toOther();
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            if (a->text().startsWith(QLatin1String("Delete")))
                menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    emit w->tableLog->customContextMenuRequested(w->tableLog->visualRect(w->logTableModel()->index(0, 0)).center());
    EXPECT_EQ(callsIn(other), QStringList(QStringLiteral("ZZ9ZZ")));
    EXPECT_EQ(callsIn(path), QStringList(QStringLiteral("OK1ABC")));

    // The note sheet likewise.
    backToFirst();
    w->tableLog->selectRow(0);
    w->menuContestEditNote();
    ASSERT_TRUE(w->winNote->isVisible());
    w->textEditNote->setPlainText(QStringLiteral("worked on the first log"));
    toOther();
    EXPECT_FALSE(w->winNote->isVisible());
    w->pushEditNoteSavePushed();
    EXPECT_TRUE(noteOf(other).isEmpty()) << noteOf(other).toStdString();
    EXPECT_TRUE(noteOf(path).isEmpty());
}

} // namespace
