#pragma once
// What the contest window tests share: a window whose questions are
// answered and whose sheets are recorded, a log made as the new-contest
// dialog makes it for a German station, and a QSO typed as an operator does.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "contest/modules/ModuleRegistry.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_Cabrillo_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

namespace tvk::test {

// A walk through the contest window on a log file of its own: no contest log
// or recent list left from before, every module registered, the window's
// services reset afterwards.
class ContestWindowWalkFixture : public ::testing::Test {
protected:
    explicit ContestWindowWalkFixture(const char *fileName) : m_fileName(QString::fromLatin1(fileName)) {}
    void SetUp() override
    {
        platform::applyProcessTimeZone(false);
        defaults().removeObject(contest::kContestLogFileKey);
        defaults().removeObject(contest::kContestRecentFilesKey);
        contest::registerAllModules(registry);
        path = dir.filePath(m_fileName);
    }
    void TearDown() override
    {
        for (const QString &key : {contest::kContestLogFileKey, contest::kContestRecentFilesKey})
            defaults().removeObject(key);
        contest::ContestWindowServices::shared() = contest::ContestWindowServices();
    }
    static platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

    contest::ModuleRegistry registry;
    TempFolder dir;
    QString path;

private:
    QString m_fileName;
};

// Shown, deletions confirmed, doubtful exchanges saved; alerts and refusals
// go to the lists when given.
inline std::unique_ptr<contest::C_WInMain_Controller> openQuietContestWindow(const contest::ModuleRegistry &registry,
                                                                            platform::UserDefaults &defaults,
                                                                            QList<contest::Alert> *alerts = nullptr,
                                                                            QStringList *refusals = nullptr)
{
    auto w = std::make_unique<contest::C_WInMain_Controller>(registry, defaults);
    w->showAlertSheet = [alerts](const contest::Alert &a) {
        if (alerts)
            alerts->append(a);
    };
    w->showCantLogAlert = [refusals](const QString &r) {
        if (refusals)
            refusals->append(r);
    };
    w->confirmDeletion = [] { return true; };
    w->askDoubtfulExchange = [] { return true; };
    w->show();
    return w;
}

// The dialog's form for DL9ME in JO62QM (Germany, Europe).
inline contest::NewContestForm germanContestForm(const QString &contest)
{
    contest::NewContestForm form;
    form.contest = contest;
    form.call = QStringLiteral("DL9ME");
    form.entityTitle = QStringLiteral("DL");
    form.dxccAdif = 230;
    form.continentIndex = 0;
    form.locator = QStringLiteral("JO62QM");
    return form;
}

// The open window has taken up the log it was told of.
inline bool contestWindowLoaded(const contest::C_WInMain_Controller &w)
{
    return waitUntil([&] { return w.buttonSaveQso->isEnabled(); });
}

// The call, a blank on to the received exchange, the exchange and Return.
inline void typeContestQso(contest::C_WInMain_Controller &w, const QString &call, const QString &exchange)
{
    w.textCallsign->setFocus();
    QTest::keyClicks(w.textCallsign, call);
    QTest::keyClick(w.textCallsign, Qt::Key_Space);
    QTest::keyClicks(w.textNumRx, exchange);
    QTest::keyClick(w.textNumRx, Qt::Key_Return);
}

// Opens the edit sheet on the stored QSO `rowid`, sets its time as the
// operator would and saves; false when the QSO or the sheet is not there.
inline bool setQsoTimeInEditSheet(contest::C_WInMain_Controller &w, qint64 rowid, const QDateTime &time)
{
    int row = -1;
    for (int r = 0; r < w.logTableModel()->rowCount(); ++r)
        if (w.logTableModel()->qsos().at(r).rowid == rowid)
            row = r;
    if (row < 0)
        return false;
    w.tableLog->selectRow(row);
    w.menuQsoEdit();
    if (!w.winEditQso->isVisible())
        return false;
    w.pickerEditDateTime->setDateTime(time);
    w.buttonEditSave->click();
    return !w.winEditQso->isVisible();
}

// With TAVRIKON_SCREENSHOTS=<folder>: a picture of the widget under `name`.
inline void shootWalkPicture(QWidget &w, const char *name)
{
    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(300);
    w.grab().save(QDir(folder).filePath(QLatin1String(name)));
}

// Exports the log through the Cabrillo sheet as the operator does (its
// picture under `sheetPicture`) and returns the file's QSO lines; none when
// the sheet did not come up or the file was not written.
inline QStringList exportCabrilloQsoLines(contest::C_WInMain_Controller &w, const char *sheetPicture)
{
    QTemporaryDir out;
    const QString cabrillo = out.filePath(QStringLiteral("walk.cbr"));
    w.exportHooks.askSavePath = [&] { return cabrillo; };
    w.exportHooks.showAlert = [](const QString &, const QString &) {};
    w.exportHooks.reveal = [](const QString &) {};
    w.menuContestExportCabrillo();
    if (!w.winCabrillo)
        return {};
    shootWalkPicture(*w.winCabrillo, sheetPicture);
    // Where the module offers several contests, the operator picks the first.
    if (QComboBox *contest = w.winCabrillo->headerPops[size_t(contest::engine::CabHeader::Contest)];
        contest->count() > 1 && contest->currentIndex() < 0)
        contest->setCurrentIndex(0);
    w.winCabrillo->buttonSavePushed();
    // The sheet closes once its file is on the disk.
    waitUntil([&] { return !w.winCabrillo || !w.winCabrillo->isVisible(); });
    QFile file(cabrillo);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    return lines.filter(QRegularExpression(QStringLiteral("^QSO: ")));
}

} // namespace tvk::test
