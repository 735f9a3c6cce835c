// The contest window's side of the preferences sheet: a fresh sheet for every
// opening, filled from the window and the module; when it ends the window
// takes over what the operator set and reloads its settings.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QTabWidget>

#include "common/MyCommonFucs.h"
#include "common/ui/Widgets.h"
#include "contestwindow/ContestPrefsHook.h"
#include "contestwindow/ui/C_WIn_Prefs_Controller.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestQslUploads.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "maps/ui/StationMapPanel.h"

namespace tvk::contest {

// Opens at most one sheet. m_prefsSheet stays set from here until prefsSheetEnded clears it, so
// choosing the menu again meanwhile does nothing, as does choosing it without a contest or a log.
void C_WInMain_Controller::menuContestpreferences()
{
    if (!m_contest || !m_log || m_prefsSheet)
        return;
    auto *sheet = new C_WIn_Prefs_Controller(m_defaults, m_log, this);
    m_prefsSheet = sheet;
    // The hook is optional. It gets the sheet before windowDidLoad and the fills below, so a
    // locator it put into textMyLocator would be overwritten.
    if (prepareContestPrefsSheet)
        prepareContestPrefsSheet(sheet);
    sheet->windowDidLoad();
    sheet->textMyLocator->setText(myLocator);
    // The number field is filled and enabled only when the module both implements the operation
    // and returns a number. Otherwise it stays as the sheet set it up.
    if (m_contest->implements(Op::NumberToSend)) {
        if (const std::optional<QString> number = m_contest->numberToSend()) {
            sheet->textNumberToSend->setText(*number);
            sheet->textNumberToSend->setEnabled(true);
            common::setTextColour(sheet->labelNumberToSend, std::nullopt);
        }
    }
    sheet->tabAll->setCurrentIndex(0);
    const bool general = contestName == QLatin1String("General Contest");
    const bool cncw = contestName == QLatin1String("National CW Contest") || contestName == QLatin1String("URE CNCW");
    sheet->boxDupeCheck->setVisible(general || cncw);
    if (cncw) {
        // These modules know the whole log and the reset date only.
        sheet->popGeneralDupeCheckMode->setCurrentIndex(1);
        sheet->popGeneralDupeCheck();
    } else if (general) {
        sheet->popGeneralDupeCheckMode->setEnabled(true);
    }
    // Without a mode popup the text is empty and falls through to tab 3, as any mode but RTTY (tab
    // 2) and CW (tab 1) does.
    const QString mode = popMode ? popMode->currentText() : QString();
    sheet->tabAll->setCurrentIndex(mode == QLatin1String("RTTY") ? 2 : mode == QLatin1String("CW") ? 1 : 3);
    // QDialog emits finished on accept and on reject, so the take-over runs either way. open()
    // returns at once, which is why that work sits in a slot and not below this call.
    connect(sheet, &QDialog::finished, this, &C_WInMain_Controller::prefsSheetEnded);
    sheet->open();
}

void C_WInMain_Controller::prefsSheetEnded()
{
    C_WIn_Prefs_Controller *sheet = m_prefsSheet;
    m_prefsSheet = nullptr;
    if (!sheet)
        return;
    if (m_qslUploads)
        m_qslUploads->clublogPrefs.clear();  // the account may have changed
    // The normalized locator, not the typed text, goes to the map, the UDP side and the contest
    // settings, so all of them hold the same form.
    myLocator = common::MyCommonFucs::normalizedLocator(sheet->textMyLocator->text());
    if (mapPanel)
        mapPanel->setOwnStation(mycallsign, myLocator);
    m_udp->setMyLocator(myLocator);
    // Checked again because the sheet does not block: the test made at opening says nothing about
    // the moment it ends.
    if (m_contest && m_log) {
        const ContestPrefsSheetValues values{myLocator, sheet->textNumberToSend->text(),
                                             sheet->checkUseCheatDb->isChecked()};
        const ContestPrefsSheetOutcome outcome = applyContestPrefsSheet(*m_contest, *m_log, values, activeQSO, m_defaults);
        if (outcome.numberToSend) {
            textNumTx->setText(*outcome.numberToSend);
            activeQSO.numAllTx = *outcome.numberToSend;
        }
        if (!outcome.stored)
            showAlert({tr("Database error"), tr("The contest log's settings could not be written.")});
    }
    switchPttForAudio = sheet->checkAudioSwitchPtt->isChecked();
    if (sheet->colorsChanged) {
        loadColorsFromPrefs();
        sheet->colorsChanged = false;
    }
    if (sheet->udpHasChanged) {
        sheet->udpHasChanged = false;
        if (auto &s = ContestWindowServices::shared(); s.reloadContestNetwork)
            s.reloadContestNetwork(this);
    }
    // The decoder link is made again by loadPrefs below (its RTTY route).
    if (sheet->skimmerHasChanged) {
        sheet->skimmerHasChanged = false;
        initSdcSkimmer();
    }
    // This slot runs inside the sheet's own finished signal, so deletion waits for the event loop;
    // a plain delete would destroy the sender during its emission. The sheet's widgets are read
    // above this line only.
    sheet->deleteLater();
    loadPrefs();
    oneHourActions();
    oneMinuteActions();
}

} // namespace tvk::contest
