// The contest window: the import of an ADIF or ADX file into the open log
// (Contest menu) and the refresh once its sheet has ended.
#include <QAction>
#include <QSysInfo>

#include "contest/framework/Contests.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_Adif_Import_Controller.h"
#include "contestwindow/ui/C_Win_Cabrillo_Controller.h"
#include "contestwindow/ui/C_Win_Edi_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"

namespace tvk::contest {

// Opens the import sheet window-modal over the open contest and log, and brings the window up to
// date once the sheet has finished. The menu handler does nothing while one of the three sheets it
// checks is still up. importSheetEnded clears winAdif, which lets a sheet be opened again, and
// rereads the log before the states, the table and the statistics are refreshed from it.
void C_WInMain_Controller::menuContestImportAdif()
{
    if (!m_contest || !m_log || winAdif || winCabrillo || winEdi)
        return;
    auto *sheet = new C_Win_Adif_Import_Controller(this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setMyContest(m_contest);
    sheet->setMyLog(m_log);
    const auto &stationName = ContestWindowServices::shared().stationName;
    sheet->setStationName(stationName ? stationName() : QSysInfo::machineHostName());
    if (prepareImportSheet)
        prepareImportSheet(sheet);
    connect(sheet, &QDialog::finished, this, &C_WInMain_Controller::importSheetEnded);
    winAdif = sheet;
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
    sheet->windowDidLoad();
}

void C_WInMain_Controller::importSheetEnded()
{
    winAdif = nullptr;
    if (!m_log || !m_contest)
        return;
    // A failed read leaves the previous list and its version in place, and the refresh below runs
    // on that.
    if (const std::optional<C_QsoList> all = m_log->getAllQsos()) {
        m_allQSOs = *all;
        ++m_allQsosVersion;
    }
    if (m_contest->implements(Op::UpdateStates))
        m_contest->updateStates(m_allQSOs);
    updateTable();
    updateStats();
    updateMultiWindows();
    makeInfosAfterLogging();
    makeInfosAfterTime();
}

} // namespace tvk::contest
