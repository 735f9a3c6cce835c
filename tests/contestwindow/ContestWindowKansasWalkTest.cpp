// A Kansas QSO Party log used as a new operator would: made as the
// new-contest dialog makes it with a bonus station named, then 150 QSOs
// imported from an ADIF file through the Contest menu, three of them with
// the bonus station on three bands. The bonus is paid once, whatever band
// or order. With TAVRIKON_SCREENSHOTS=<folder> it leaves a picture of the
// window after the import.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_Adif_Import_Controller.h"
#include "support/TestSupport.h"

using namespace tvk::contest;

namespace {

// 150 CW QSOs a minute apart from Kansas counties; the bonus station K0BON
// on 40 m first, then on 20 m and 80 m.
QByteArray kansasFile()
{
    QByteArray out = "<ADIF_VER:5>3.1.5 <EOH>\n";
    auto field = [](const char *name, const QByteArray &v) {
        return "<" + QByteArray(name) + ":" + QByteArray::number(v.size()) + ">" + v + " ";
    };
    const char *bands[] = {"20m", "40m", "80m"};
    const char *counties[] = {"JOH", "SED", "DOU", "SHA", "WYA"};
    for (int i = 0; i < 150; ++i) {
        QByteArray call = "K0" + QByteArray(1, char('A' + i % 26)) + QByteArray(1, char('A' + (i / 26) % 26)) + "X";
        QByteArray band = bands[i % 3];
        if (i == 10 || i == 70 || i == 140) {
            call = "K0BON";
            band = i == 10 ? "40m" : i == 70 ? "20m" : "80m";
        }
        const int minute = 14 * 60 + i;
        const QByteArray time = QByteArray::number((minute / 60) % 24).rightJustified(2, '0')
                                + QByteArray::number(minute % 60).rightJustified(2, '0') + "00";
        out += field("CALL", call) + field("QSO_DATE", "20240831") + field("TIME_ON", time) + field("BAND", band)
               + field("MODE", "CW") + field("RST_SENT", "599") + field("RST_RCVD", "599")
               + field("SRX_STRING", counties[i % 5]) + "<EOR>\n";
    }
    return out;
}

class ContestWindowKansasWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowKansasWalk() : ContestWindowWalkFixture("kansas.vexl") {}
};

TEST_F(ContestWindowKansasWalk, ABonusStationOnThreeBandsIsPaidOnceAfterAnImport)
{
    auto w = std::make_unique<C_WInMain_Controller>(registry, defaults());
    w->showAlertSheet = [](const Alert &) {};
    const QString file = dir.filePath(QStringLiteral("kansas.adi"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kansasFile());
    }
    w->prepareImportSheet = [&](C_Win_Adif_Import_Controller *sheet) {
        sheet->askForFile = [file](std::function<void(const QString &)> done) { done(file); };
    };
    w->show();

    NewContestForm form;
    form.contest = QStringLiteral("Kansas QSO Party");
    form.call = QStringLiteral("W1ABC");
    form.entityTitle = QStringLiteral("K");
    form.dxccAdif = 291;
    form.continentIndex = 2;
    form.locator = QStringLiteral("FN31PR");
    form.exchangeText = QStringLiteral("CT");
    form.exchangeShown = true;
    // The dialog's questions: not in Kansas, the bonus station named.
    const SettingsRows answers{{QStringLiteral("KS-Station"), QStringLiteral("0")},
                               {QStringLiteral("BonusStation"), QStringLiteral("K0BON")}};
    const NewContestResult made =
        createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, answers));
    ASSERT_TRUE(made.created) << (made.alert ? made.alert->message.toStdString() : "");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));

    auto *contestMenu = qobject_cast<QMenu *>(w->menuImportAdif->associatedObjects().value(0));
    ASSERT_TRUE(contestMenu);
    emit contestMenu->aboutToShow();
    w->menuImportAdif->trigger();
    ASSERT_TRUE(w->winAdif);
    C_Win_Adif_Import_Controller *sheet = w->winAdif;
    ASSERT_TRUE(tvk::test::waitUntil([&] { return sheet->buttonImport->isEnabled(); }));
    sheet->buttonImport->click();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !sheet->isRunning(); }, 60000));
    EXPECT_EQ(sheet->lastResult().stored, 150);
    sheet->buttonFinished->click();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 150; }));

    // The earliest QSO with the station holds the bonus; the two later ones none.
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    int paid = 0;
    for (const C_QsoClass &q : stored)
        if (q.points2 > 0) {
            ++paid;
            EXPECT_EQ(q.callsign, QStringLiteral("K0BON"));
            EXPECT_EQ(q.band, QStringLiteral("40m"));
            EXPECT_EQ(q.points2, 100);
        }
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelScoreLine_1->text().endsWith(QStringLiteral(" + 100 bonus")); }))
        << w->labelScoreLine_1->text().toStdString();
    tvk::test::shootWalkPicture(*w, "contest-kansas-import.png");
    w->close();
}

} // namespace
