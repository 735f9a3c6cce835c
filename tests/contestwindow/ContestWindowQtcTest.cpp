// QTC traffic in the WAE contests, through the contest window with the real
// modules: a station outside Europe sends a series (NULL m3 rows offered,
// keyed on a fake keyer, only the reported QSOs marked, score, banner and
// Cabrillo following), a European station receives one typed and parsed,
// and the RTTY contest opens both ways. With TAVRIKON_SCREENSHOTS=<folder>
// it leaves pictures of both QTC windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/ui/ContestQtcWindows.h"
#include "logbook/LogbookTestSupport.h"

using namespace tvk::contest;
using tvk::test::execSql;
using tvk::test::querySingle;

namespace {

// Plays QTC sessions through the contest window and compares the window's tables and buttons, the
// texts it keyed, and the log rows behind it. The fixture puts recorders in place of the CW, voice
// and fldigi services, and openLog creates a WAE log as a German or an American station, which
// decides who may send and who may receive. Tests log QSOs by typing, open a QTC window from the
// menu, work it and save the series. `keyed` and `alerts` collect over a whole test, so they are
// cleared between steps.
const QStringList kQtcKeys{"C_QTC_CW_Out_Macro_1", "C_QTC_CW_Out_Macro_6", "C_QTC_CW_Out_Button_1",
                           "C_QTC_CW_In_Macro_6",  "C_QTC_CW_In_Macro_7",  "C_QTC_RTTY_In_Macro_2",
                           "C_QTC_RTTY_In_Macro_6", "C_QTC_Phone_In_Button_3"};

// Holds what several steps of a test share. `path` names the log file for openLog and also for the
// queries, so a test that changes it moves both to the new file.
class ContestWindowQtc : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowQtc() : ContestWindowWalkFixture("waedc.vexl") {}
    // The base fixture goes first; the services are then filled with functions that write into
    // this object's `keyed`.
    void SetUp() override
    {
        ContestWindowWalkFixture::SetUp();
        auto &s = ContestWindowServices::shared();
        s.cwSpeed = [] { return std::optional<int>(28); };
        // Each route adds its own prefix, so a comparison of `keyed` shows the text and also the
        // way it went: "cw:", "voice:" or "fldigi:".
        s.cwSendText = [this](const QString &text) { keyed << QStringLiteral("cw:") + text; };
        s.playVoiceMemory = [this](int n) {
            keyed << QStringLiteral("voice:%1").arg(n);
            return std::optional<double>(1.5);
        };
        s.hasFldigi = [] { return true; };
        s.fldigiSendText = [this](const QString &text) {
            keyed << QStringLiteral("fldigi:") + text;
            return true;
        };
    }
    void TearDown() override
    {
        // A macro or caption that a test stores must be in kQtcKeys, or it stays in the defaults
        // and changes the next test.
        for (const QString &key : kQtcKeys)
            defaults().removeObject(key);
        ContestWindowWalkFixture::TearDown();
    }
    // The form describes a German station. For a station outside Europe the call, entity,
    // continent and locator are changed together, so that they don't contradict each other.
    std::unique_ptr<C_WInMain_Controller> openLog(const QString &contest, bool inEurope)
    {
        auto w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts, &refusals);
        NewContestForm form = tvk::test::germanContestForm(contest);
        if (!inEurope) {
            form.call = QStringLiteral("K1ABC");
            form.entityTitle = QStringLiteral("K");
            form.dxccAdif = 291;
            form.continentIndex = 1;
            form.locator = QStringLiteral("FN42AA");
        }
        // The window is already open when the file is made, and it is not handed the path here;
        // the next line checks that the new log has been loaded.
        EXPECT_TRUE(createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created);
        EXPECT_TRUE(tvk::test::contestWindowLoaded(*w));
        return w;
    }
    // The received number follows from the size of the log: 0 QSOs give "011", 4 give "015". The
    // tests use these numbers to recognise the QSOs in the QTC tables.
    void logQsos(C_WInMain_Controller &w, const QStringList &calls)
    {
        const qsizetype before = w.allQSOs().size();
        for (const QString &call : calls)
            tvk::test::typeContestQso(w, call, QStringLiteral("0%1").arg(w.allQSOs().size() + 11));
        // The ASSERT leaves this helper only, not the test that called it. The refusals are
        // printed because a QSO the window did not accept is the likely reason for a log that
        // stays too short.
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w.allQSOs().size() == before + calls.size(); }))
            << refusals.join(u'/').toStdString();
    }
    QString m3Column() const
    {
        // ifnull is needed because joining NULL to a text gives NULL in SQLite, and group_concat
        // leaves such rows out: G3BB would vanish from the result instead of reading "G3BB=NULL".
        // The inner select fixes the order by id.
        return querySingle(path, QStringLiteral("select group_concat(callsign || '=' || ifnull(m3, 'NULL'), ' ') from "
                                                "(select callsign, m3 from logbook order by id)"));
    }
    // Takes the texts the table shows, from the top row down, so a comparison checks the order and
    // the number of rows too.
    static QStringList column(const QtcWindowBase &win, int c)
    {
        QStringList out;
        for (int r = 0; r < win.model()->rowCount(); ++r)
            out << win.model()->index(r, c).data().toString();
        return out;
    }
    // Menu items as the Windows menu shows them.
    static std::pair<bool, bool> qtcMenus(C_WInMain_Controller &w)
    {
        // The items get their state when the menu is about to open. The signal is sent by hand, as
        // the test opens no menu; without it the flags would be those of an earlier moment. The
        // pair is send first, then receive.
        QMenu *windows = qobject_cast<QMenu *>(w.menuSendQtcs->associatedObjects().value(0));
        if (windows)
            emit windows->aboutToShow();
        return {w.menuSendQtcs->isEnabled(), w.menuReceiveQtcs->isEnabled()};
    }
    // Does nothing unless the folder is named in the environment. The short wait lets the window
    // paint before it is grabbed.
    void shoot(QWidget *win, const char *name)
    {
        const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
        if (folder.isEmpty() || !win)
            return;
        QTest::qWait(300);
        win->grab().save(QDir(folder).filePath(QLatin1String(name)));
    }

    QList<Alert> alerts;
    QStringList refusals;
    QStringList keyed;
};

Alert cantExchange(const char *why) { return {QStringLiteral("Can't exchange QTCs:"), QString::fromLatin1(why)}; }

} // namespace

TEST_F(ContestWindowQtc, OutsideEuropeSendsASeriesAndOnlyTheReportedQsosAreMarked)
{
    // Macro text is stored in mixed case and goes out in capitals, with the placeholders found
    // either way: this one becomes "QTC 1/4 DE K1ABC" for the first series of four.
    defaults().setString(QStringLiteral("C_QTC_CW_Out_Macro_1"), QStringLiteral("qtc <QTC SERIES> de <MY CALL>"));
    defaults().setString(QStringLiteral("C_QTC_CW_Out_Macro_6"), QStringLiteral("<qtc time> <qtc call> <qtc number>"));
    defaults().setString(QStringLiteral("C_QTC_CW_Out_Button_1"), QStringLiteral("QTC?"));
    auto w = openLog(QStringLiteral("WAEDC CW/SSB"), false);
    ASSERT_FALSE(w->meIsEU);
    EXPECT_EQ(qtcMenus(*w), std::make_pair(true, false));
    // Receiving is not this station's: the key equivalent does nothing either.
    w->menuReceiveQtcs->trigger();
    EXPECT_FALSE(w->winQtcIn);
    // Nobody to send to yet.
    w->menuSendQtcs->trigger();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.takeFirst(), cantExchange("Enter a callsign first or select a QSO!"));

    // Band and mode are set before the QSOs are typed, because the QSOs take them from here.
    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("20m"));
    logQsos(*w, {"dl1aa", "g3bb", "f5cc", "dl9xx", "oh2dd"});
    // Logs of older versions left m3 unset.
    ASSERT_TRUE(execSql(path, QStringLiteral("update logbook set m3=NULL where callsign in ('G3BB', 'OH2DD')")));
    // An empty m3 and NULL both mean "not given yet"; "X" means passed on. The check makes sure
    // that both kinds are really in the log before the window is opened.
    const QString before = QStringLiteral("DL1AA= G3BB=NULL F5CC= DL9XX= OH2DD=NULL");
    ASSERT_EQ(m3Column(), before);

    w->textCallsign->setText(QStringLiteral("dl9xx"));
    w->menuSendQtcs->trigger();
    ASSERT_TRUE(w->winQtcOut && w->winQtcOut->isVisible());
    // The reference is used again after the window has been saved and hidden: the menu shows the
    // same object again for the next series.
    QtcOutWindow &out = *w->winQtcOut;
    EXPECT_EQ(out.labelQtcOutTo->text(), QStringLiteral("DL9XX"));
    EXPECT_EQ(out.labelQtcOutInfo->text(), QStringLiteral("No QTCs exchanged yet."));
    // First series, four QTCs: five QSOs less the one with DL9XX.
    EXPECT_EQ(out.textQtcOutSeries->text(), QStringLiteral("1/4"));
    // Every other QSO, oldest first, the NULL ones too; never the partner's own.
    EXPECT_EQ(column(out, 2), (QStringList{"DL1AA", "G3BB", "F5CC", "OH2DD"}));
    // Number 014 is not there, because it belongs to the QSO with DL9XX.
    EXPECT_EQ(column(out, 3), (QStringList{"011", "012", "013", "015"}));
    EXPECT_EQ(out.selectedRows(), QList<int>{0});
    EXPECT_EQ(out.defaultButton(), out.buttonQtcOutSend);
    EXPECT_EQ(out.fkeyButtons().first()->text(), QStringLiteral("QTC?"));
    // A button without a stored caption shows the name of its key.
    EXPECT_EQ(out.fkeyButtons().at(1)->text(), QStringLiteral("F2"));

    out.fkeyButtons().first()->click();
    EXPECT_EQ(keyed, QStringList{"cw:QTC 1/4 DE K1ABC"});
    keyed.clear();

    // F5CC is not passed on after all.
    out.tableQtcOut->selectRow(2);
    // Takes the QTC out of this series only. The QSO stays in the log with its m3 untouched, so it
    // can be offered again later.
    out.buttonQtcOutDelete->click();
    EXPECT_EQ(column(out, 2), (QStringList{"DL1AA", "G3BB", "OH2DD"}));
    EXPECT_TRUE(out.selectedRows().isEmpty());
    EXPECT_FALSE(out.buttonQtcOutSend->isEnabled());
    // Deleting left no row selected and Send switched off, so a row has to be chosen before the
    // sending can start.
    out.tableQtcOut->selectRow(0);

    // The keyed time of a QSO ("HHmm" of its UTC time).
    const C_QsoList logged = w->myLog()->getAllQsos().value();
    // The expected time comes from the stored QSO and not from the clock, which may have moved on
    // a minute since. An unknown call gives an empty text and makes the comparison fail.
    const auto at = [&](const char *call) {
        for (const C_QsoClass &q : logged)
            if (q.callsign == QLatin1String(call))
                return q.dateTime.toUTC().toString(QStringLiteral("HHmm"));
        return QString();
    };
    // Each click keys the selected row, colours it and moves the selection down by one. After the
    // second click rows 0 and 1 are coloured and row 2 is not.
    for (int row = 0; row < 3; ++row) {
        out.buttonQtcOutSend->click();
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(out.model()->index(r, 0).data(Qt::BackgroundRole).isValid(), r <= row) << row << "/" << r;
    }
    EXPECT_EQ(keyed, (QStringList{"cw:" + at("DL1AA") + " DL1AA 011", "cw:" + at("G3BB") + " G3BB 012",
                                  "cw:" + at("OH2DD") + " OH2DD 015"}));
    // After the last row there is nothing left to key, so the selection is empty and Return now
    // saves instead of sending.
    EXPECT_TRUE(out.selectedRows().isEmpty());
    EXPECT_EQ(out.defaultButton(), out.buttonQtcOutSave);
    shoot(&out, "contest-qtc-out-1-keyed.png");

    out.buttonQtcOutSave->click();
    EXPECT_FALSE(out.isVisible());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.value(0).informative.toStdString();
    // F5CC was deleted from the series and stays free. The partner's own QSO is not marked either.
    EXPECT_EQ(m3Column(), QStringLiteral("DL1AA=X G3BB=X F5CC= DL9XX= OH2DD=X"));
    // The series keeps the number it was opened and announced with, 1/4, although three QTCs are
    // left after the deletion. Each sent QTC is stored with one point and sent = 1.
    EXPECT_EQ(querySingle(path, QStringLiteral("select group_concat(callsign || ' ' || qtcnumber || ' ' || dxcall || ' ' "
                                               "|| points || ' ' || sent, ', ') from qtc")),
              QStringLiteral("DL9XX 1/4 DL1AA 1 1, DL9XX 1/4 G3BB 1 1, DL9XX 1/4 OH2DD 1 1"));
    EXPECT_TRUE(w->textCallsign->text().isEmpty());
    // Five QSOs in Europe; the three QTCs join the points before the multipliers.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelScoreLine_1->text().contains(QStringLiteral("+ 3 QTCs")); }))
        << w->labelScoreLine_1->text().toStdString();
    // The multipliers are read and not written down as a number, because only the formula matters
    // here: with 10 multipliers the score would be (5 + 3) * 10 = 80.
    const qint64 multipliers = w->myContest()->getMultipliers();
    EXPECT_EQ(w->myContest()->getQsoPoints(), 5);
    EXPECT_EQ(w->myContest()->getClaimedScore(), (5 + 3) * multipliers);

    // The banner: three QTCs given to DL9XX, one QSO (F5CC) left to give.
    w->popBand->setCurrentText(QStringLiteral("40m"));
    // Real key strokes are needed here and not setText: the space after the call makes the window
    // look it up and fill the banner.
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("dl9xx"));
    QTest::keyClick(w->textCallsign, Qt::Key_Space);
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelLogInfo->text().contains(QStringLiteral("QTCs")); }));
    EXPECT_TRUE(w->labelLogInfo->text().contains(QStringLiteral("1 QTCs available"))) << w->labelLogInfo->text().toStdString();

    // The Cabrillo file ends with the QTC lines; a recount leaves every mark.
    const QStringList cabrillo = w->myContest()->makeCabrilloFromQsos(w->allQSOs(), QStringLiteral("K1ABC"))
                                     .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The loop reads the last three lines, counted from the end, so there must be at least three.
    ASSERT_GE(cabrillo.size(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(cabrillo[cabrillo.size() - i].startsWith(QStringLiteral("QTC: "))) << cabrillo[cabrillo.size() - i].toStdString();
    // Both recounts go over the whole log. The QTC marks live in the same rows, so a recount that
    // wrote m3 anew would offer QSOs a second time.
    w->myContest()->recalcAllPointsAndDupes();
    w->myContest()->recalcAllMultis();
    EXPECT_EQ(m3Column(), QStringLiteral("DL1AA=X G3BB=X F5CC= DL9XX= OH2DD=X"));

    // The next series offers what is left, under the next number.
    w->textCallsign->setText(QStringLiteral("DL9XX"));
    w->menuSendQtcs->trigger();
    ASSERT_TRUE(out.isVisible());
    // Second series, one QTC: F5CC is the one QSO left that was neither passed on nor made with
    // DL9XX.
    EXPECT_EQ(out.textQtcOutSeries->text(), QStringLiteral("2/1"));
    EXPECT_EQ(out.labelQtcOutInfo->text(), QStringLiteral("3 QTCs already exchanged."));
    EXPECT_EQ(column(out, 2), QStringList{"F5CC"});
    // The keyboard way: Return keys the line, Return again saves.
    keyed.clear();
    // Return in the table presses the default button. That is Send while a line is left to key and
    // Save afterwards, so the same key does two different things in a row.
    QTest::keyClick(out.tableQtcOut, Qt::Key_Return);
    EXPECT_EQ(keyed, QStringList{"cw:" + at("F5CC") + " F5CC 013"});
    EXPECT_EQ(out.defaultButton(), out.buttonQtcOutSave);
    QTest::keyClick(out.tableQtcOut, Qt::Key_Return);
    EXPECT_FALSE(out.isVisible());
    EXPECT_EQ(m3Column(), QStringLiteral("DL1AA=X G3BB=X F5CC=X DL9XX= OH2DD=X"));
    EXPECT_EQ(w->myLog()->countValidQtcsFrom(QStringLiteral("DL9XX")), 4);
    // To F5CC itself nothing is left: everything else was passed on or is F5CC's own.
    ASSERT_TRUE(execSql(path, QStringLiteral("update logbook set m3='X' where callsign='DL9XX'")));
    // The QSO with DL9XX had to be marked first: it was free and not F5CC's own, so it would have
    // been offered to F5CC.
    w->textCallsign->setText(QStringLiteral("F5CC"));
    w->menuSendQtcs->trigger();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first(), cantExchange("QTCs are not available."));
}

TEST_F(ContestWindowQtc, EuropeReceivesTypedAndParsedLinesAndScoresTenAtMost)
{
    defaults().setString(QStringLiteral("C_QTC_CW_In_Macro_6"), QStringLiteral("r <his call>"));
    defaults().setString(QStringLiteral("C_QTC_CW_In_Macro_7"), QStringLiteral("tnx qtc"));
    defaults().setString(QStringLiteral("C_QTC_Phone_In_Button_3"), QStringLiteral("Again"));
    auto w = openLog(QStringLiteral("WAEDC CW/SSB"), true);
    ASSERT_TRUE(w->meIsEU);
    // The opposite of the station outside Europe: this one may receive and not send.
    EXPECT_EQ(qtcMenus(*w), std::make_pair(false, true));
    w->menuSendQtcs->trigger();
    EXPECT_FALSE(w->winQtcOut);

    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("20m"));
    logQsos(*w, {"k1abc"});
    w->menuReceiveQtcs->trigger();
    ASSERT_TRUE(w->winQtcIn && w->winQtcIn->isVisible());
    QtcInWindow &in = *w->winQtcIn;
    // The partner is the QSO just logged; no QTCs from it yet leaves the label alone.
    EXPECT_EQ(in.textQtcInFrom->text(), QStringLiteral("K1ABC"));
    EXPECT_TRUE(in.labelQtcInInfo->text().isEmpty());
    EXPECT_EQ(in.defaultButton(), in.buttonQtcInAdd);

    // A complete line, but without a series number it is refused and no row is added, so a QTC
    // can't be stored under an empty series.
    in.textQtcInInfo->setText(QStringLiteral("1234 w1aw 001"));
    in.buttonQtcInAdd->click();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.takeFirst(), (Alert{QStringLiteral("Missing data!"), QStringLiteral("Enter the QTC series number first")}));
    EXPECT_EQ(in.model()->rowCount(), 0);

    // setText does not send editingFinished, so the test sends it. The count behind the slash, 11,
    // is what Add later compares the rows with to choose the default button.
    in.textQtcInSeries->setText(QStringLiteral("7/11"));
    emit in.textQtcInSeries->editingFinished();
    EXPECT_EQ(w->numberOfExpectedQtcs, 11);
    // Four parts instead of time, call and number: the line is refused as a whole and not cut to
    // the first three.
    in.textQtcInInfo->setText(QStringLiteral("1234 w1aw 001 5nn"));
    in.buttonQtcInAdd->click();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.takeFirst().message, QStringLiteral("Wrong entry!"));
    EXPECT_EQ(in.model()->rowCount(), 0);

    in.textQtcInInfo->setText(QStringLiteral("1234 w1aw 001"));
    in.buttonQtcInAdd->click();
    EXPECT_EQ(column(in, 1), QStringList{"1234"});
    EXPECT_TRUE(in.textQtcInInfo->text().isEmpty());
    // In CW the acknowledgement goes out as stored.
    EXPECT_EQ(keyed, QStringList{"cw:R <HIS CALL>"});
    EXPECT_EQ(in.defaultButton(), in.buttonQtcInAdd) << "one of eleven: Add stays the default";
    keyed.clear();

    // The rest from the decoder: hyphens, short times, a chatter line, the own call.
    in.textViewAllQtcsIn->setPlainText(QStringLiteral("5-k2aa-002\n45 dl9me 003\nqtc 7/11 de k1abc qrv\n"
                                                      "1301 k3aa 004\n2 k4aa 005\n3 k5aa 006\n4 k6aa 007\n"
                                                      "5 k7aa 008\n6 k8aa 009\n7 k9aa 010\n8 w2aa 011\n"));
    // As soon as there is free text to read, Return parses it instead of adding the single line.
    EXPECT_EQ(in.defaultButton(), in.buttonQtcInParse);
    in.buttonQtcInParse->click();
    // A short time takes its missing front digits from the line before: "5" after 1234 gives 1235,
    // "45" after 1235 gives 1245, and after 1301 the lines "2" to "8" continue with 1302 and so
    // on.
    EXPECT_EQ(column(in, 1).mid(0, 4), (QStringList{"1234", "1235", "1245", "1301"}));
    EXPECT_EQ(column(in, 2).value(2), QStringLiteral("DL9ME"));
    // One line typed and ten parsed; the chatter line, the third of the text, is skipped and named
    // in the label by its number.
    EXPECT_EQ(in.model()->rowCount(), 11);
    EXPECT_EQ(in.labelQtcInInfo->text(), QStringLiteral("Lines not read: 3"));
    // A parsed block is acknowledged once and not per line, so one message is keyed for ten rows.
    EXPECT_EQ(keyed, QStringList{"cw:R <HIS CALL>"});
    // Eleven of eleven expected rows are there, so Return saves the series.
    EXPECT_EQ(in.defaultButton(), in.buttonQtcInSave);
    shoot(&in, "contest-qtc-in-1-parsed.png");
    keyed.clear();

    in.tableQtcIn->selectRow(0);
    EXPECT_TRUE(in.buttonQtcInDelete->isEnabled());
    in.buttonQtcInSave->click();
    EXPECT_FALSE(in.isVisible());
    EXPECT_FALSE(in.buttonQtcInDelete->isEnabled()) << "the saved series left nothing to delete";
    EXPECT_EQ(keyed, QStringList{"cw:TNX QTC"});
    EXPECT_EQ(in.model()->rowCount(), 0);
    EXPECT_TRUE(in.textQtcInFrom->text().isEmpty());
    // Eleven lines, the own call among them: ten score, the own call none.
    EXPECT_EQ(w->myLog()->countValidQtcsFrom(QStringLiteral("K1ABC")), 10);
    // The row with the own call is stored like the others but with no points, and so leaves the
    // count of valid QTCs at ten.
    EXPECT_EQ(querySingle(path, QStringLiteral("select points from qtc where dxcall='DL9ME'")), QStringLiteral("0"));
    // "distinct" gives one line, so all rows share series, band, mode and the 0 that stands for
    // received.
    EXPECT_EQ(querySingle(path, QStringLiteral("select distinct qtcnumber || ' ' || band || ' ' || mode || ' ' || sent "
                                               "from qtc")),
              QStringLiteral("7/11 20m CW 0"));
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelScoreLine_1->text().contains(QStringLiteral("+ 10 QTCs")); }))
        << w->labelScoreLine_1->text().toStdString();
    // m3 notes the QSOs this station has passed on. Receiving must leave it alone.
    EXPECT_EQ(m3Column(), QStringLiteral("K1ABC="));

    // Phone: the F-keys play the QTC recordings, an added line acknowledges with recording 6.
    w->popMode->setCurrentText(QStringLiteral("SSB"));
    // Clears the closing message of the saved series, so that `keyed` holds just what the phone
    // part plays.
    keyed.clear();
    w->textCallsign->setText(QStringLiteral("k1abc"));
    w->menuReceiveQtcs->trigger();
    EXPECT_EQ(in.labelQtcInInfo->text(), QStringLiteral("10 QTCs already exchanged."));
    ASSERT_EQ(in.fkeyButtons().size(), 6);
    EXPECT_TRUE(in.fkeyButtons().last()->isVisibleTo(&in));
    EXPECT_EQ(in.fkeyButtons().at(2)->text(), QStringLiteral("Again"));
    // The recordings for QTCs are numbered from 10 on: the third key plays 10 + 3 = 13 and the
    // acknowledgement 10 + 6 = 16.
    in.fkeyButtons().at(2)->click();
    in.textQtcInSeries->setText(QStringLiteral("8/?"));
    in.textQtcInInfo->setText(QStringLiteral("1400 w3aa 012"));
    in.buttonQtcInAdd->click();
    EXPECT_EQ(keyed, (QStringList{"voice:13", "voice:16"}));
    // A question mark instead of the count gives 99, a number the rows won't reach, so Add stays
    // the default button after the first line.
    EXPECT_EQ(w->numberOfExpectedQtcs, 99);
    EXPECT_EQ(in.defaultButton(), in.buttonQtcInAdd) << "a series without a count keeps Add the default";
}

TEST_F(ContestWindowQtc, RttyContestSendsAndReceivesOverTheRttyRoute)
{
    defaults().setString(QStringLiteral("C_QTC_RTTY_In_Macro_2"), QStringLiteral("<his call> agn"));
    defaults().setString(QStringLiteral("C_QTC_RTTY_In_Macro_6"), QStringLiteral("r <his call>"));
    auto w = openLog(QStringLiteral("WAEDC RTTY Contest"), true);
    // In the RTTY contest a European station may do both, unlike in the CW/SSB contest.
    EXPECT_EQ(qtcMenus(*w), std::make_pair(true, true));
    w->popMode->setCurrentText(QStringLiteral("RTTY"));
    // Selects the way out for RTTY text; with this value the macros go to fldigiSendText.
    w->rttyInterfaceIdx = 1;
    w->textCallsign->setText(QStringLiteral("k1abc"));
    w->menuReceiveQtcs->trigger();
    ASSERT_TRUE(w->winQtcIn && w->winQtcIn->isVisible());
    QtcInWindow &in = *w->winQtcIn;
    EXPECT_FALSE(in.fkeyButtons().last()->isVisibleTo(&in)) << "five F-keys outside phone";
    in.fkeyButtons().at(1)->click();
    in.textQtcInSeries->setText(QStringLiteral("1/3"));
    in.textQtcInInfo->setText(QStringLiteral("1234 w1aw 001"));
    in.buttonQtcInAdd->click();
    // Here the placeholder is replaced by the partner's call, while in CW the same macro goes out
    // with <HIS CALL> as it stands.
    EXPECT_EQ(keyed, (QStringList{"fldigi:\b\bK1ABC AGN", "fldigi:\bR K1ABC"}));
    // A selection of decoded text reaches the free text of the visible window.
    in.textViewAllQtcsIn->clear();
    w->rttyTextSelectedForQtcs(QStringLiteral("1235 K2AA 002"));
    EXPECT_EQ(in.textViewAllQtcsIn->toPlainText(), QStringLiteral("1235 K2AA 002"));
    EXPECT_EQ(in.defaultButton(), in.buttonQtcInParse);
    // A single word is no QTC line. It is ignored and must not overwrite the text taken over
    // before.
    w->rttyTextSelectedForQtcs(QStringLiteral("K2AA"));
    EXPECT_EQ(in.textViewAllQtcsIn->toPlainText(), QStringLiteral("1235 K2AA 002"));
    // Selecting in the RTTY receive text does the same.
    w->textRttyIn->setPlainText(QStringLiteral("1236-k3aa-003\n1237-k4aa-004"));
    // Selecting is enough, no button is needed. The new selection replaces the old text and is not
    // added to it, so 1235 K2AA is gone before the parsing.
    w->textRttyIn->selectAll();
    EXPECT_EQ(in.textViewAllQtcsIn->toPlainText(), QStringLiteral("1236-k3aa-003\n1237-k4aa-004"));
    // The parsed lines come after the one added by hand, which stays in the table.
    in.buttonQtcInParse->click();
    EXPECT_EQ(column(in, 2), (QStringList{"W1AW", "K3AA", "K4AA"}));
}

// A series the log refuses stays in its window: a received one is not
// confirmed to the partner, a sent one marks no QSO as given; the operator
// is told and saves it again once the log takes it.
TEST_F(ContestWindowQtc, ASeriesTheLogRefusesStaysWithTheOperator)
{
    defaults().setString(QStringLiteral("C_QTC_CW_In_Macro_7"), QStringLiteral("tnx qtc"));
    const Alert notSaved{QStringLiteral("QTCs not saved:"),
                         QStringLiteral("The log refused the series, so none of its 2 QTCs was stored. The series stays "
                                        "in the window; save it again. The program's log holds the database error.")};
    // A temporary trigger belongs to the database connection that made it, so it has to be created
    // through the window's own log. It stops each insert into the QTC table with an error until it
    // is dropped; other tables can still be written.
    const auto refuse = [&](C_WInMain_Controller &w, bool on) {
        ASSERT_TRUE(w.myLog()->exec(on ? QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.qtc "
                                                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                       : QStringLiteral("DROP TRIGGER refuse")));
    };
    {
        SCOPED_TRACE("received");
        auto w = openLog(QStringLiteral("WAEDC CW/SSB"), true);
        w->popMode->setCurrentText(QStringLiteral("CW"));
        logQsos(*w, {"k1abc"});
        w->menuReceiveQtcs->trigger();
        QtcInWindow &in = *w->winQtcIn;
        in.textQtcInSeries->setText(QStringLiteral("1/2"));
        in.textViewAllQtcsIn->setPlainText(QStringLiteral("1234 w1aw 001\n1235 w2aw 002\n"));
        in.buttonQtcInParse->click();
        ASSERT_EQ(in.model()->rowCount(), 2);
        // The acknowledgement of the parsed lines has gone out already. It is cleared so that a
        // closing message after the failed save would be noticed.
        keyed.clear();
        refuse(*w, true);
        in.buttonQtcInSave->click();
        EXPECT_EQ(alerts, QList<Alert>{notSaved});
        EXPECT_TRUE(keyed.isEmpty()) << "the partner must not hear the series arrived";
        EXPECT_TRUE(in.isVisible());
        EXPECT_EQ(column(in, 2), (QStringList{"W1AW", "W2AW"}));
        EXPECT_EQ(in.textQtcInFrom->text(), QStringLiteral("K1ABC"));
        EXPECT_EQ(in.textQtcInSeries->text(), QStringLiteral("1/2"));
        // Nothing may be left half stored, or saving the series again would store some QTCs twice.
        EXPECT_EQ(w->myLog()->getAllQtcs().value().size(), 0);

        // With the trigger gone the same click must succeed, without the operator typing anything
        // again.
        refuse(*w, false);
        alerts.clear();
        in.buttonQtcInSave->click();
        EXPECT_TRUE(alerts.isEmpty());
        EXPECT_EQ(keyed, QStringList{"cw:TNX QTC"});
        EXPECT_FALSE(in.isVisible());
        EXPECT_EQ(w->myLog()->countValidQtcsFrom(QStringLiteral("K1ABC")), 2);
    }
    {
        SCOPED_TRACE("sent");
        alerts.clear();
        // A second log file is needed, because the first already exists with the other station's
        // data. m3Column reads from the same variable and follows.
        path = dir.filePath(QStringLiteral("waedc-out.vexl"));
        auto w = openLog(QStringLiteral("WAEDC CW/SSB"), false);
        w->popMode->setCurrentText(QStringLiteral("CW"));
        logQsos(*w, {"dl1aa", "g3bb", "dl9xx"});
        w->textCallsign->setText(QStringLiteral("dl9xx"));
        w->menuSendQtcs->trigger();
        QtcOutWindow &out = *w->winQtcOut;
        ASSERT_EQ(out.model()->rowCount(), 2);
        const QString before = m3Column();
        refuse(*w, true);
        // No line has been keyed here: Save stores the rows listed in the table and does not ask
        // whether they were sent.
        out.buttonQtcOutSave->click();
        EXPECT_EQ(alerts, QList<Alert>{notSaved});
        EXPECT_TRUE(out.isVisible());
        EXPECT_EQ(column(out, 2), (QStringList{"DL1AA", "G3BB"}));
        // The marks must not be set before the QTCs are stored. A QSO marked without its QTC would
        // not be offered again.
        EXPECT_EQ(m3Column(), before) << "no QSO is given away by a series that was not stored";

        refuse(*w, false);
        alerts.clear();
        out.buttonQtcOutSave->click();
        EXPECT_TRUE(alerts.isEmpty());
        EXPECT_FALSE(out.isVisible());
        EXPECT_EQ(m3Column(), QStringLiteral("DL1AA=X G3BB=X DL9XX="));
    }
}

namespace {
// The keys of the shortcut that opened the window are still held while it
// fills its table; the program reads held keys like a click in the table.
struct HeldKeys {
    // The modifiers given with the key press are what Qt reports as held afterwards, and they stay
    // so until the destructor releases the key. The widget is not owned and must live longer than
    // this object.
    explicit HeldKeys(QWidget *w, Qt::KeyboardModifiers held) : w(w)
    {
        QTest::keyPress(w, Qt::Key_Shift, held);
    }
    // Releasing without modifiers also clears Control, so nothing is held when the next round
    // starts.
    ~HeldKeys() { QTest::keyRelease(w, Qt::Key_Shift, Qt::NoModifier); }
    QWidget *w;
};
} // namespace

TEST_F(ContestWindowQtc, TheSeriesOpensOnItsFirstQtcWhateverKeysAreHeld)
{
    defaults().setString(QStringLiteral("C_QTC_CW_Out_Macro_6"), QStringLiteral("<qtc time> <qtc call> <qtc number>"));
    auto w = openLog(QStringLiteral("WAEDC CW/SSB"), false);
    w->popMode->setCurrentText(QStringLiteral("CW"));
    logQsos(*w, {"dl1aa", "g3bb", "f5cc", "dl9xx"});
    // In a table Shift extends a selection and Control toggles a row, so each is tried alone and
    // both together.
    for (const Qt::KeyboardModifiers held :
         {Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        SCOPED_TRACE(int(held));
        w->textCallsign->setText(QStringLiteral("dl9xx"));
        {
            const HeldKeys keys(w.get(), held);
            // Makes sure that the keys really count as held. Otherwise the test would pass without
            // having tried anything.
            ASSERT_EQ(QGuiApplication::keyboardModifiers(), held);
            w->menuSendQtcs->trigger();
        }
        QtcOutWindow &out = *w->winQtcOut;
        // Three rows in each round: the window is closed without saving, so no QSO is marked and
        // the same ones are offered again.
        ASSERT_EQ(out.model()->rowCount(), 3);
        EXPECT_EQ(out.selectedRows(), QList<int>{0});
        EXPECT_TRUE(out.buttonQtcOutSend->isEnabled());
        EXPECT_EQ(out.defaultButton(), out.buttonQtcOutSend);
        // Send moves on to the next QTC, keys held or not.
        {
            const HeldKeys keys(w.get(), held);
            out.buttonQtcOutSend->click();
        }
        // Exactly row 1: with Shift taken into account rows 0 and 1 would be selected, and the
        // next click would not have one clear QTC to send.
        EXPECT_EQ(out.selectedRows(), QList<int>{1});
        out.close();
    }
}
