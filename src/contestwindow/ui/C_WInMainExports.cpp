// The contest window: the export items of the Contest menu (Cabrillo and EDI
// sheets, ADIF, ADX and the module's summary).
#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

#include "contestwindow/ContestExports.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_Adif_Import_Controller.h"
#include "contestwindow/ui/C_Win_Cabrillo_Controller.h"
#include "contestwindow/ui/C_Win_Edi_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"

namespace tvk::contest {

// Fills the Contest menu with its export and import items and carries out the exports. Enabled
// states and titles are recomputed from the current menu state when the menu is about to show, and
// again inside the Cabrillo and EDI handlers. Those two open a window-modal sheet, while ADIF, ADX
// and the summary are turned into text first and then share one save routine. The items must all
// exist before the first validation, which dereferences them without a null check.
void C_WInMain_Controller::buildExportMenu(QMenu *contest)
{
    const auto item = [this, contest](const QString &title, const char *name, void (C_WInMain_Controller::*slot)()) {
        QAction *a = contest->addAction(title, this, slot);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    menuExportCabrillo = item(tr("Export Cabrillo..."), "menuContestExportCabrillo",
                              &C_WInMain_Controller::menuContestExportCabrillo);
    menuExportEdi = item(tr("Export EDI..."), "menuContestExportEdi", &C_WInMain_Controller::menuContestExportEdi);
    menuExportAdif = item(tr("Export all QSOs as ADIF..."), "menuContestExportAdif",
                          &C_WInMain_Controller::menuContestExportAdif);
    menuExportAdx = item(tr("Export all QSOs as ADX..."), "menuContestExportAdx",
                         &C_WInMain_Controller::menuContestExportAdx);
    menuExportSummary = item(tr("Export Summary..."), "menuContestExportSummary",
                             &C_WInMain_Controller::menuContestExportSummary);
    menuImportAdif = item(tr("Import ADIF..."), "menuContestImportAdif", &C_WInMain_Controller::menuContestImportAdif);
    connect(contest, &QMenu::aboutToShow, this, &C_WInMain_Controller::validateExportMenu);
    validateExportMenu();
}

// The ADIF and ADX exports are never disabled here; their handlers return early when there is no
// contest or nothing to export. Only their titles change: with 0 selected rows they say "all",
// with 1 or more "selected".
void C_WInMain_Controller::validateExportMenu()
{
    const ContestMenuState s = menuState();
    const Contests *module = m_contest.get();
    menuExportCabrillo->setEnabled(contestMenuItemEnabled(ContestMenuItem::ExportCabrillo, s, module));
    menuExportEdi->setEnabled(contestMenuItemEnabled(ContestMenuItem::ExportEdi, s, module));
    menuExportSummary->setEnabled(contestMenuItemEnabled(ContestMenuItem::ExportSummary, s, module));
    const bool selected = s.selectedRows > 0;
    menuExportAdif->setText(selected ? tr("Export selected QSOs as ADIF...") : tr("Export all QSOs as ADIF..."));
    menuExportAdx->setText(selected ? tr("Export selected QSOs as ADX...") : tr("Export all QSOs as ADX..."));
    menuImportAdif->setEnabled(m_contest && m_log);
}

void C_WInMain_Controller::menuContestExportCabrillo()
{
    // Refreshes the enabled state first, so the test below doesn't rely on the menu having just
    // been opened. A set pointer to any of the three sheets also blocks the call, which keeps a
    // second sheet from being stacked on this window.
    validateExportMenu();
    if (!menuExportCabrillo->isEnabled() || winCabrillo || winEdi || winAdif)
        return;
    auto *sheet = new C_Win_Cabrillo_Controller(m_defaults, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->hooks = exportHooks;
    sheet->setMyContest(m_contest);
    // An empty locator is passed as no value, so the sheet can tell "not set" from a real locator.
    sheet->setMyLocator(myLocator.isEmpty() ? std::nullopt : std::optional<QString>(myLocator));
    sheet->setAllQsos(m_allQSOs);
    sheet->setMyCall(labelMyCall->text());
    // Runs after the setters, so the contest, QSOs and call are already in place when the sheet
    // loads.
    sheet->windowDidLoad();
    winCabrillo = sheet;
    sheet->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the sheet has to live on the heap; WA_DeleteOnClose frees it when
    // it closes.
    sheet->open();
}

void C_WInMain_Controller::menuContestExportEdi()
{
    validateExportMenu();
    if (!menuExportEdi->isEnabled() || winCabrillo || winEdi || winAdif)
        return;
    auto *sheet = new C_Win_Edi_Controller(m_defaults, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->hooks = exportHooks;
    sheet->setMyContest(m_contest);
    sheet->setAllQsos(m_allQSOs);
    sheet->setMyCall(labelMyCall->text());
    // As with Cabrillo, loading follows the setters; this sheet is given no locator.
    sheet->windowDidLoad();
    winEdi = sheet;
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

// Takes finished text, so the caller has done its checks and formatting before the user is asked
// for a path. An empty path ends the export with nothing written and the selection kept.
void C_WInMain_Controller::saveLogExport(const QString &text, const QStringList &suffixes, bool clearsSelection)
{
    const ContestExportHooks use = contestExportHooks(this, suffixes, exportHooks);
    const QString path = use.askSavePath();
    if (path.isEmpty())
        return;
    writeContestExport(this, path, text, use);
    if (clearsSelection && tableLog->selectionModel())
        tableLog->selectionModel()->clearSelection();
}

void C_WInMain_Controller::menuContestExportAdif()
{
    // The selected rows come from the table, so the table model's own list is passed along with
    // the full log.
    const C_QsoList qsos = contestExportQsos(m_allQSOs, m_tableModel->qsos(), selectedLogRows());
    if (!m_contest || qsos.isEmpty())
        return;
    saveLogExport(contestAdifText(*m_contest, qsos, myLocator), {QStringLiteral("adif"), QStringLiteral("adi")}, true);
}

void C_WInMain_Controller::menuContestExportAdx()
{
    const C_QsoList qsos = contestExportQsos(m_allQSOs, m_tableModel->qsos(), selectedLogRows());
    if (!m_contest || qsos.isEmpty())
        return;
    // The ADX text arrives as UTF-8 bytes and is decoded because the shared save routine takes a
    // QString.
    saveLogExport(QString::fromUtf8(contestAdxText(*m_contest, qsos, myLocator)), {QStringLiteral("adx")}, true);
}

void C_WInMain_Controller::menuContestExportSummary()
{
    if (!m_contest || !m_contest->implements(Op::Summary))
        return;
    // The summary covers the whole log whatever is selected, so the selection is left alone.
    saveLogExport(m_contest->getSummary(m_allQSOs), {QStringLiteral("txt")}, false);
}

} // namespace tvk::contest
