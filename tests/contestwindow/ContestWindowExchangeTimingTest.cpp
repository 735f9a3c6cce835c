// The exchange an operator types is the one stored, however soon after the
// call field it comes: typed at once, 50 ms or 150 ms after leaving the call
// field, or over the suggestion once it is there (typing replaces it). A
// script that sets the exchange at once keeps it too. "Call, Enter" saves
// with the suggestion where the contest has one, and is refused where it
// has none. Five kinds of contest, each log made as the new-contest dialog
// makes it; the station was worked once before, so the log has a suggestion.
// Also: Tab walks the entry row from the call to the exchange, and a log
// opened after another starts on its own band and frequency.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "contestwindow/ContestWindowTestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

using namespace tvk::contest;

namespace {

struct Kind {
    const char *contest;
    // The own station: a German one unless the contest is a party of Texas.
    bool texan;
    const char *sent;  // the own exchange, when the log is made with one
    const char *band, *mode;
    const char *call;
    const char *first;      // the exchange of the first QSO with the station
    const char *typed;      // what the operator types on the next one
    const char *suggested;  // what the window suggests then; nullptr: nothing
};

const Kind kKinds[] = {
    {"CQ WPX CW/SSB", false, nullptr, "20m", "CW", "k1abc", "007", "014", nullptr},
    {"CQ WW DX Contest CW", false, "14", "20m", "CW", "k1abc", "5", "05", "5"},
    {"IARU HF Championship", false, "28", "20m", "CW", "dl1abc", "28", "DARC", "28"},
    {"Texas QSO Party", true, "TRAV", "40m", "CW", "k5aaa", "HARR", "DALL", "HARR"},
    {"DARC VHF-, UHF-, MW  Mai", false, nullptr, "2m", "SSB", "dl1xyz", "001 JN58TD", "016 JN58TD", "JN58TD"},
};

class ContestWindowExchangeTiming : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowExchangeTiming() : ContestWindowWalkFixture("timing.vexl") {}
    void SetUp() override
    {
        ContestWindowWalkFixture::SetUp();
        defaults().registerShippedDefaults();  // the band plan of the frequency rules
    }

    std::unique_ptr<C_WInMain_Controller> openLog(const Kind &k, const QString &file)
    {
        auto w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts, &refusals);
        NewContestForm form = tvk::test::germanContestForm(QString::fromLatin1(k.contest));
        form.cqTitle = QStringLiteral("14");
        form.ituTitle = QStringLiteral("28");
        QList<std::pair<QString, QString>> rows;
        if (k.texan) {
            form.call = QStringLiteral("W5ABC");
            form.entityTitle = QStringLiteral("K");
            form.dxccAdif = 291;
            form.continentIndex = 1;
            form.locator = QStringLiteral("EM10");
            rows = {{QStringLiteral("TX-Station"), QStringLiteral("1")}};
        }
        if (k.sent) {
            form.exchangeText = QString::fromLatin1(k.sent);
            form.exchangeShown = true;
        }
        const NewContestResult made =
            createNewContestLogFile(defaults(), dir.filePath(file), form.contest, newContestRows(form, rows));
        EXPECT_TRUE(made.created) << (made.alert ? made.alert->informative.toStdString() : "");
        EXPECT_TRUE(tvk::test::contestWindowLoaded(*w));
        w->popMode->setCurrentText(QString::fromLatin1(k.mode));
        w->popBand->setCurrentText(QString::fromLatin1(k.band));
        return w;
    }
    // The call, then the exchange field by a blank, as contesters do.
    static void typeCallAndLeave(C_WInMain_Controller &w, const char *call)
    {
        w.textCallsign->setFocus();
        QTest::keyClicks(w.textCallsign, QString::fromLatin1(call));
        QTest::keyClick(w.textCallsign, Qt::Key_Space);
    }
    bool savedAs(C_WInMain_Controller &w, qsizetype count, const QString &exchange)
    {
        if (!tvk::test::waitUntil([&] { return w.allQSOs().size() == count; }))
            return false;
        return w.myLog()->getAllQsos().value().last().numAllRx == exchange;
    }

    QList<Alert> alerts;
    QStringList refusals;
};

TEST_F(ContestWindowExchangeTiming, TheTypedExchangeIsStoredHoweverSoonItComes)
{
    for (const Kind &k : kKinds) {
        SCOPED_TRACE(k.contest);
        refusals.clear();
        auto w = openLog(k, QString::fromLatin1(k.contest).remove(QRegularExpression(QStringLiteral("\\W"))) + ".vexl");
        typeCallAndLeave(*w, k.call);
        w->textNumRx->clear();
        QTest::keyClicks(w->textNumRx, QString::fromLatin1(k.first));
        QTest::keyClick(w->textNumRx, Qt::Key_Return);
        ASSERT_TRUE(savedAs(*w, 1, QString::fromLatin1(k.first))) << refusals.join(u'/').toStdString();
        const QString typed = QString::fromLatin1(k.typed);

        for (int delay : {0, 50, 150}) {
            SCOPED_TRACE(delay);
            const qsizetype before = w->allQSOs().size();
            typeCallAndLeave(*w, k.call);
            if (delay > 0)
                QTest::qWait(delay);
            QTest::keyClicks(w->textNumRx, typed.toLower());
            // Past the moment the suggestion would come: the field keeps what was typed.
            QTest::qWait(400);
            EXPECT_EQ(w->textNumRx->text().toStdString(), typed.toStdString());
            // However late a starved machine runs the suggestion, it finds the field taken.
            w->getSuggestedNumber();
            EXPECT_EQ(w->textNumRx->text().toStdString(), typed.toStdString());
            QTest::keyClick(w->textNumRx, Qt::Key_Return);
            EXPECT_TRUE(savedAs(*w, before + 1, typed)) << refusals.join(u'/').toStdString();
        }

        if (k.suggested) {
            // Typing over the suggestion replaces it.
            const qsizetype before = w->allQSOs().size();
            typeCallAndLeave(*w, k.call);
            ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->textNumRx->text().isEmpty(); }));
            EXPECT_EQ(w->textNumRx->text().toStdString(), k.suggested);
            QTest::keyClicks(w->textNumRx, typed.toLower());
            EXPECT_EQ(w->textNumRx->text().toStdString(), typed.toStdString());
            QTest::keyClick(w->textNumRx, Qt::Key_Return);
            EXPECT_TRUE(savedAs(*w, before + 1, typed));
        }

        // A script that sets call and exchange at once keeps its exchange.
        {
            const qsizetype before = w->allQSOs().size();
            w->textCallsign->setText(QString::fromLatin1(k.call).toUpper());
            w->controlTextDidChange(w->textCallsign);
            w->controlTextDidEndEditing(w->textCallsign);
            w->textNumRx->setText(typed);
            w->controlTextDidChange(w->textNumRx);
            QTest::qWait(400);
            EXPECT_EQ(w->textNumRx->text().toStdString(), typed.toStdString());
            EXPECT_EQ(w->saveQSO().value_or(QString()).toStdString(), "");
            EXPECT_TRUE(savedAs(*w, before + 1, typed));
        }

        // "Call, Enter": the suggestion, where there is one, is taken before the check.
        const qsizetype before = w->allQSOs().size();
        refusals.clear();
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QString::fromLatin1(k.call));
        QTest::keyClick(w->textCallsign, Qt::Key_Return);
        if (k.suggested) {
            EXPECT_TRUE(savedAs(*w, before + 1, QString::fromLatin1(k.suggested))) << refusals.join(u'/').toStdString();
            EXPECT_TRUE(refusals.isEmpty());
        } else {
            EXPECT_EQ(refusals, QStringList{QStringLiteral("Received number is missing!")});
            EXPECT_EQ(w->allQSOs().size(), before);
            EXPECT_EQ(w->textCallsign->text(), QString::fromLatin1(k.call).toUpper());
        }
        EXPECT_TRUE(alerts.isEmpty()) << alerts.value(0).informative.toStdString();
        w->close();
    }
}

// A suggestion left as it came belongs to its call: changing the call takes
// it away (the next one comes for the new call); one the operator edited stays.
TEST_F(ContestWindowExchangeTiming, ASuggestionGoesWithTheCallItWasMadeFor)
{
    auto w = openLog(kKinds[1], QStringLiteral("zone.vexl"));
    typeCallAndLeave(*w, "k1ab");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->textNumRx->text().isEmpty(); }));
    EXPECT_EQ(w->textNumRx->text().toStdString(), "5");
    // Back to the call: it was KH6 after all.
    w->textCallsign->setFocus();
    w->textCallsign->selectAll();
    QTest::keyClicks(w->textCallsign, QStringLiteral("kh6xx"));
    EXPECT_TRUE(w->textNumRx->text().isEmpty());
    QTest::keyClick(w->textCallsign, Qt::Key_Space);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->textNumRx->text().isEmpty(); }));
    EXPECT_EQ(w->textNumRx->text().toStdString(), "31");

    // Edited by the operator, the exchange stays whatever the call becomes.
    QTest::keyClick(w->textNumRx, Qt::Key_End);
    QTest::keyClicks(w->textNumRx, QStringLiteral("0"));
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("a"));
    EXPECT_EQ(w->textNumRx->text().toStdString(), "310");

    // Another log opened: an untouched suggestion of the log before goes, the typed call stays.
    w->cleanUp();
    typeCallAndLeave(*w, "k1ab");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->textNumRx->text().isEmpty(); }));
    const NewContestForm wpx = tvk::test::germanContestForm(QStringLiteral("CQ WPX CW/SSB"));
    ASSERT_TRUE(createNewContestLogFile(defaults(), dir.filePath(QStringLiteral("wpx.vexl")), wpx.contest,
                                        newContestRows(wpx, {}))
                    .created);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->windowTitle().contains(QStringLiteral("wpx.vexl")); }));
    EXPECT_TRUE(w->textNumRx->text().isEmpty()) << w->textNumRx->text().toStdString();
    EXPECT_EQ(w->textCallsign->text().toStdString(), "K1AB");
    // The kept call is checked against the new log, and the next keys go to it.
    EXPECT_EQ(w->focusWidget(), w->textCallsign);
    // The WPX log's own check: the prefix is new in it.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->labelLogInfo->text().contains(QStringLiteral("New Prefix")); }))
        << w->labelLogInfo->text().toStdString();
    EXPECT_EQ(w->labelDxInfo1->text().toStdString(), "K, United States, NA");
}

TEST_F(ContestWindowExchangeTiming, TabGoesFromTheCallToTheExchangeThenAlongTheRow)
{
    auto w = openLog(kKinds[0], QStringLiteral("tab.vexl"));
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("k1abc"));
    const QList<QWidget *> expected{w->textNumRx, w->textRstTx, w->textNumTx, w->textRstRx, w->buttonSaveQso};
    QWidget *at = w->textCallsign;
    for (QWidget *next : expected) {
        QTest::keyClick(at, Qt::Key_Tab);
        ASSERT_EQ(w->focusWidget(), next) << (w->focusWidget() ? w->focusWidget()->objectName().toStdString() : "none")
                                           << " instead of " << next->objectName().toStdString();
        at = next;
    }
    // Back again with Shift+Tab.
    w->textNumRx->setFocus();
    QTest::keyClick(w->textNumRx, Qt::Key_Backtab);
    EXPECT_EQ(w->focusWidget(), w->textCallsign);
}

TEST_F(ContestWindowExchangeTiming, ALogOpenedAfterAnotherStartsOnItsOwnBand)
{
    auto w = openLog(kKinds[0], QStringLiteral("hf.vexl"));
    w->popBand->setCurrentText(QStringLiteral("40m"));
    w->textFrequency->setText(QStringLiteral("7025.0"));
    w->controlTextDidEndEditing(w->textFrequency);
    typeCallAndLeave(*w, "k1abc");
    QTest::keyClicks(w->textNumRx, QStringLiteral("001"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 1; }));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->labelLastQso->text().isEmpty(); }));
    typeCallAndLeave(*w, "k1abc");  // its station lines show the 40 m QSO
    ASSERT_FALSE(w->labelCallsignInfo2->text().isEmpty());
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->needlePosition >= 0; }));
    w->cleanUp();

    // A VHF log next: its first band at its lower edge, nothing left of the HF log.
    const NewContestForm vhf = tvk::test::germanContestForm(QStringLiteral("DARC VHF-, UHF-, MW  Mai"));
    ASSERT_TRUE(createNewContestLogFile(defaults(), dir.filePath(QStringLiteral("vhf.vexl")), vhf.contest,
                                        newContestRows(vhf, {}))
                    .created);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->windowTitle().endsWith(vhf.contest); }));
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    EXPECT_EQ(w->popBand->currentText().toStdString(), "2m");
    EXPECT_EQ(w->textFrequency->text().toStdString(), QLocale().toString(144000.0, 'f', 1).toStdString());
    EXPECT_EQ(w->activeQSO.band.toStdString(), "2m");
    EXPECT_DOUBLE_EQ(w->activeQSO.qrg, 144000.0);
    // The half second after a save, when its station's lines are shown, has
    // passed: they are not shown in the log opened meanwhile.
    tvk::test::settleEvents(600, 700);
    for (QLabel *l : {w->labelCallsignInfo1, w->labelCallsignInfo2, w->labelLastQso})
        EXPECT_TRUE(l->text().isEmpty()) << l->text().toStdString();
    EXPECT_EQ(w->needlePosition, -1) << "the heading to the station of the log before";

    // With a radio that reports its frequency, the next log starts there, not on its first band.
    tvk::platform::NotificationCenter::defaultCenter().post(tvk::notif::NewFrequencyFromTrx, 14025.0);
    ASSERT_EQ(w->popBand->currentText().toStdString(), "20m");
    const NewContestForm hf = tvk::test::germanContestForm(QStringLiteral("CQ WPX CW/SSB"));
    ASSERT_TRUE(createNewContestLogFile(defaults(), dir.filePath(QStringLiteral("hf2.vexl")), hf.contest,
                                        newContestRows(hf, {}))
                    .created);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->windowTitle().contains(QStringLiteral("hf2.vexl")); }));
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    EXPECT_EQ(w->popBand->currentText().toStdString(), "20m");
    EXPECT_EQ(w->textFrequency->text().toStdString(), QLocale().toString(14025.0, 'f', 1).toStdString());
    EXPECT_EQ(w->textNumTx->text().toStdString(), "001");
    EXPECT_TRUE(w->labelLastQso->text().isEmpty());

    // The first log again: the "Last QSO" timer runs from its own last QSO.
    ASSERT_TRUE(w->tryOpenFile(dir.filePath(QStringLiteral("hf.vexl"))));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->windowTitle().contains(QStringLiteral("hf.vexl")); }));
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    EXPECT_TRUE(tvk::test::waitUntil([&] { return !w->labelLastQso->text().isEmpty(); }));
}

} // namespace
