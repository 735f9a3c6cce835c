/*
 * Builds the preferences window and carries edits from its controls to a shared working set, which
 * Save then writes out. Text fields made by lineEdit report the end of editing to
 * controlTextDidEndEditing; a refused field stays in m_refused until its value passes, and both
 * tab changes and Save go through that check first. Logbook values can arrive late through
 * callbacks, so counters (m_logbookAsk, m_lotwDateAsk) drop answers to superseded questions.
 * m_loading is raised while controls are filled, so that filling is not taken for editing. The
 * radio and keyer pages are created on first show.
 */
#include "prefs/ui/WinPrefs_Controller.h"
#include "prefs/ui/PrefsPageAudio.h"
#include "prefs/ui/PrefsPageKeyer.h"
#include "prefs/ui/PrefsPageQslLabels.h"
#include "prefs/ui/PrefsPageRadio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/ui/NamedColors.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"
#include "platform/SpeechSynthesizers.h"
#include "platform/UserDefaults.h"
#include "common/ui/FileDialogs.h"

namespace tvk::prefs {

namespace {

// The default alert: a window-modal box (a sheet), plain text only.
void showAlertBox(QWidget *window, const PrefsAlert &a, bool critical)
{
    // On the heap because open() returns at once and the box outlives this call; WA_DeleteOnClose
    // then frees it.
    auto *box = new QMessageBox(critical ? QMessageBox::Critical : QMessageBox::Information,
                                QStringLiteral("Tavrikon"), a.message, QMessageBox::Ok, window);
    // The message can quote what the operator typed (see rejectField); without this Qt would guess
    // the format and might render tags in it.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(a.informative);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

QStringList chooseWithDialog(QWidget *parent, FileChoice kind, const QString &title, const QString &start)
{
    // On the stack, because exec() blocks until the operator answers and the selection is copied
    // out before the dialog goes.
    QFileDialog dialog(parent, title, start);
    common::typeFilesByExtensionOnly(dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    switch (kind) {
    case FileChoice::Program: dialog.setFileMode(QFileDialog::ExistingFile); break;
    case FileChoice::TqslFolder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        // TQSL keeps its data under Linux in a dot directory, which the dialog would not list by
        // default. The flag is added to the existing filter, so ordinary directories stay visible.
        dialog.setFilter(dialog.filter() | QDir::Hidden);
        break;
    case FileChoice::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    case FileChoice::Applications:
        // The one kind that can return more than one path; the others give a single one.
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilters({QObject::tr("Programs and launchers (*)"), QObject::tr("Launchers (*.desktop)")});
        break;
    // The save mode accepts a name that does not exist yet, which ExistingFile would refuse.
    case FileChoice::ExportFile: dialog.setAcceptMode(QFileDialog::AcceptSave); break;
    case FileChoice::ImportFile: dialog.setFileMode(QFileDialog::ExistingFile); break;
    }
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

// The voice test speaks through the program's synthesizers, in turn with the
// spot announcements.
void speakWithQt(const QString &voice, double wpm, double volume, const QString &text)
{
    // Static, so that every voice test speaks under the same number and the stop below refers to
    // the previous test.
    static const quint64 speaker = platform::SpeechSynthesizers::newSpeaker();
    auto &synthesizers = platform::SpeechSynthesizers::shared();
    // The first voice of that name speaks; when none matches, the loop runs out and nothing is
    // said.
    for (const platform::SpeechVoiceInfo &v : synthesizers.voices())
        if (v.name == voice) {
            synthesizers.stop(speaker);
            synthesizers.say(speaker, {v.locale, v.name, platform::speechRateFromWordsPerMinute(wpm), volume}, text,
                             nullptr);
            return;
        }
}

// The stores for a window opened while makeEnvironment is empty. Only the logbook and the
// application folder are set here; the other members, among them the notification centre, keep
// what PrefsEnvironment gives them.
PrefsEnvironment programEnvironment()
{
    PrefsEnvironment env;
    env.logbook = makeLogModelPrefsLogbook(std::make_shared<logbook::LogModel>());
    env.appFolder = platform::getApplicationDirectory();
    return env;
}

} // namespace

// A function-local static is built at the first call. That matters because g_prefsServiceDefaults
// calls this during static initialization, when a plain global might not be constructed yet.
PrefsWindowServices &PrefsWindowServices::shared()
{
    static PrefsWindowServices services;
    return services;
}

// The services are asked for an environment once per window, before any member exists, and the
// other constructor does all the building.
WinPrefs_Controller::WinPrefs_Controller(QWidget *parent)
    : WinPrefs_Controller(PrefsWindowServices::shared().makeEnvironment ? PrefsWindowServices::shared().makeEnvironment()
                                                                        : programEnvironment(),
                          parent)
{
}

// The environment is moved into the working set, so from here on it is reached only through
// m_ws->environment().
WinPrefs_Controller::WinPrefs_Controller(PrefsEnvironment env, QWidget *parent)
    : QWidget(parent, Qt::Window), m_ws(std::make_unique<PrefsWorkingSet>(std::move(env)))
{
    setObjectName(QStringLiteral("WinPrefs_Controller"));
    setWindowTitle(tr("Preferences"));
    // Closing just hides the window; deleting it is left to its owner. The end of use is announced
    // by windowWillClose instead.
    setAttribute(Qt::WA_DeleteOnClose, false);
    common::applyWindowBackground(this);
    // The controls have to exist before setup fills them, and the tab signals have to be connected
    // before setup selects the last used tab.
    buildWindow();
    setup();
    // A logbook created from the station page takes the station data from now on.
    m_ws->environment().center->addObserver(this, notif::NewLogfileIsInUse, [this](const QVariant &) {
        ++m_lotwDateAsk;  // a date still on its way is of the logbook before
        PrefsLogbook *log = m_ws->environment().logbook.get();
        if (log && log->readWouldWait()) {
            // The new logbook cannot be read at once: the values are marked as awaited, the
            // controls are shown disabled, and the read is queued. readLogbookLater raises
            // m_logbookAsk itself, which is why this branch does not.
            m_ws->awaitLogbookValues();
            showLogbookValues();
            readLogbookLater();
            return;
        }
        // The values are read directly below, so an older queued answer must not overwrite them
        // when it comes.
        ++m_logbookAsk;  // a read still on its way is of the logbook before
        labelLogbookHeld->hide();
        m_ws->reloadLogbookSettings();
        showLogbookValues();
    });
    // The spot list adds watched calls to the stored list while this window is
    // open: they join the table, so that the next edit here does not write
    // them away. Rows are only appended, which leaves a row being typed into
    // alone.
    m_ws->environment().center->addObserver(this, notif::DxClusterForMyFucsChanged, [this](const QVariant &) {
        const QStringList added = m_ws->takeStoredWatchedCalls();
        // The former state is restored rather than set to false, since the notice could arrive
        // inside another load.
        const bool loading = m_loading;
        m_loading = true;
        for (const QString &call : added) {
            const int row = tableAnnCallsigns->rowCount();
            tableAnnCallsigns->insertRow(row);
            tableAnnCallsigns->setItem(row, 0, new QTableWidgetItem(call));
        }
        m_loading = loading;
    });
    // No field starts in editing.
    if (QWidget *f = focusWidget())
        f->clearFocus();
}

WinPrefs_Controller::~WinPrefs_Controller()
{
    // The base class hides the window after our members are gone; its focus
    // change must not reach the dispatch any more.
    m_closed = true;
    // The fields are children that QWidget deletes only after this body, so their signals are cut
    // here while m_endEdit still exists.
    for (QLineEdit *field : m_endEdit.keys())
        disconnect(field, nullptr, this, nullptr);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Has to run in this body, while m_ws and its environment are alive; the observers registered
    // in the constructor capture this window.
    m_ws->environment().center->removeObserver(this);
    if (m_location)
        m_location->stop();
}

// Makes a field and registers its check. onEnd receives the text and returns an empty string when
// it is taken, or the reason for refusing it. A field without onEnd is not in m_endEdit and is
// never refused. The radio and keyer pages get their fields from here too, so one dispatch serves
// the whole window.
QLineEdit *WinPrefs_Controller::lineEdit(const QString &name, std::function<QString(const QString &)> onEnd, bool secret)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    if (secret)
        field->setEchoMode(QLineEdit::Password);
    if (onEnd) {
        m_endEdit.insert(field, std::move(onEnd));
        connect(field, &QLineEdit::editingFinished, this, [this, field] { controlTextDidEndEditing(field); });
    }
    return field;
}

namespace {

// A page taller (or wider) than the screen scrolls inside its tab, so the
// window fits a small screen and Save stays in reach.
QScrollArea *scrolledPage(QWidget *page)
{
    // The area takes ownership of the page and becomes the tab's widget itself. Code that looks
    // for a page's tab must therefore search by ancestry, not compare the page with
    // tabView->widget().
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

} // namespace

void WinPrefs_Controller::buildWindow()
{
    auto *v = new QVBoxLayout(this);
    tabView = new QTabWidget(this);
    tabView->setObjectName(QStringLiteral("tabView"));
    const auto addPage = [this](QWidget *page, const QString &title) { tabView->addTab(scrolledPage(page), title); };
    addPage(buildGeneralPage(), tr("Station"));
    addPage(buildBandPlanPage(), tr("Band plan"));
    addPage(buildSatellitePage(), tr("Satellites"));
    addPage(buildExceptionPage(), tr("Exceptions"));
    // Receives the callsign field as a pointer, so the page that makes that field has to be built
    // earlier.
    pageQslLabels = new PrefsPageQslLabels(textMyCallsign);
    addPage(pageQslLabels, tr("QSL labels"));
    addPage(buildLotwPage(), tr("LoTW / eQSL"));
    addPage(buildCallbookPage(), tr("Callbooks"));
    addPage(buildClusterPage(), tr("DX cluster"));
    addPage(buildAlarmPage(), tr("Alarms"));
    // The radio and keyer pages are built when one of them is first shown:
    // they are large, and most openings of the window never look at them.
    for (QWidget *&holder : m_radioPageHolders) {
        // An empty holder takes the tab's place, so tab numbers and titles are the same before and
        // after the real page is built.
        holder = new QWidget;
        new QVBoxLayout(holder);
        holder->layout()->setContentsMargins(0, 0, 0, 0);
    }
    addPage(m_radioPageHolders[0], tr("Radio 1"));
    addPage(m_radioPageHolders[1], tr("Radio 2"));
    addPage(m_radioPageHolders[2], tr("Keyer"));
    pageAudio = new PrefsPageAudio(*m_ws);
    addPage(pageAudio, tr("Audio"));
    addPage(buildLinksPage(), tr("Program links"));
    // Connected only after all tabs are added, because adding the first one already emits
    // currentChanged. Qt calls slots in the order of connection, so the field being left ends its
    // editing before the second slot builds a page.
    connect(tabView, &QTabWidget::currentChanged, this, &WinPrefs_Controller::tabViewDidSelect);
    connect(tabView, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget *page = tabView->widget(index);
        // The index is -1 when no tab is current, and then there is no widget.
        if (!page)
            return;
        // Either radio tab builds both radio pages, since the scan lock and the Bluetooth steps
        // deal with the two together.
        if (page->isAncestorOf(m_radioPageHolders[0]) || page->isAncestorOf(m_radioPageHolders[1]))
            buildRadioPages();
        else if (page->isAncestorOf(m_radioPageHolders[2]))
            buildKeyerPage();
    });
    v->addWidget(tabView);
    auto *buttons = new QHBoxLayout;
    labelLogbookHeld = new QLabel(tr("Another program holds the logbook: its settings here follow once it is free"), this);
    labelLogbookHeld->setObjectName(QStringLiteral("labelLogbookHeld"));
    labelLogbookHeld->setWordWrap(true);
    labelLogbookHeld->hide();
    buttons->addWidget(labelLogbookHeld, 1);
    buttons->addStretch();
    pushSave = new QPushButton(tr("Save"), this);
    pushSave->setObjectName(QStringLiteral("pushSave"));
    pushSave->setDefault(true);
    connect(pushSave, &QPushButton::clicked, this, &WinPrefs_Controller::pushSavepushed);
    buttons->addWidget(pushSave);
    v->addLayout(buttons);
    resize(900, 640);
}

// Runs at the first show of a radio tab; later calls return at once. Both pages are created
// together, so a non-null pageRadio means that pageRadio_2 exists as well.
void WinPrefs_Controller::buildRadioPages()
{
    if (pageRadio)
        return;
    const auto field = [this](const QString &name, std::function<QString(const QString &)> onEnd, bool secret) {
        return lineEdit(name, std::move(onEnd), secret);
    };
    pageRadio = new PrefsPageRadio(*m_ws, 1, field);
    pageRadio_2 = new PrefsPageRadio(*m_ws, 2, field);
    pageRadio->onModelChanged = [this](const QString &model) {
        // Tested at each call, because the keyer page may be built after this one or not at all.
        // When it comes later, buildKeyerPage fetches the model itself.
        if (pageKeyer)
            pageKeyer->makeCwInfo(model);
    };
    // One scan at a time: both scan buttons wait while either radio scans.
    const auto scanning = [this](bool on) {
        pageRadio->setScanEnabled(!on);
        pageRadio_2->setScanEnabled(!on);
    };
    pageRadio->onScanning = scanning;
    pageRadio_2->onScanning = scanning;
    // The working set reaches the pages only through these functions. They stay unset until a
    // radio tab has been shown.
    LaterPageSteps &later = m_ws->laterPages();
    later.storeBluetoothDevice_1 = [this] { pageRadio->storeBluetoothDevice(); };
    later.storeBluetoothDevice_2 = [this] { pageRadio_2->storeBluetoothDevice(); };
    later.stopBluetoothScan = [this] {
        pageRadio->stopBluetoothScan();
        pageRadio_2->stopBluetoothScan();
    };
    m_radioPageHolders[0]->layout()->addWidget(pageRadio);
    m_radioPageHolders[1]->layout()->addWidget(pageRadio_2);
    // Saved and restored, since setup can get here with m_loading already true and still relies on
    // it afterwards.
    const bool wasLoading = m_loading;
    m_loading = true;
    // A fresh scan has to come before load, because the port pop-ups fill from the last scan.
    serialPortChoices(true);
    pageRadio->load();
    pageRadio_2->load();
    m_loading = wasLoading;
}

// Built independently of the radio pages, in either order, so everything it takes from them has a
// second source.
void WinPrefs_Controller::buildKeyerPage()
{
    if (pageKeyer)
        return;
    pageKeyer = new PrefsPageKeyer(*m_ws, [this](const QString &name, std::function<QString(const QString &)> onEnd,
                                                 bool secret) { return lineEdit(name, std::move(onEnd), secret); });
    m_ws->laterPages().saveCW = [this] { pageKeyer->settings().saveCW(); };
    m_radioPageHolders[2]->layout()->addWidget(pageKeyer);
    const bool wasLoading = m_loading;
    m_loading = true;
    // With the radio pages present their scan is reused, which spares a second slow one.
    if (!pageRadio)
        serialPortChoices(true);
    pageKeyer->load();
    // The summary of radio 1's model, as its page shows it or as it is stored.
    pageKeyer->makeCwInfo(pageRadio ? pageRadio->settings().model
                                    : m_ws->defaults().stringForKey(QStringLiteral("TrxName")));
    m_loading = wasLoading;
}

// Compares with the text shown on the tab, so the caller must pass the translated title. Returns
// -1 when no tab bears it.
int WinPrefs_Controller::tabIndexOf(const QString &title) const
{
    for (int i = 0; i < tabView->count(); ++i)
        if (tabView->tabText(i) == title)
            return i;
    return -1;
}

void WinPrefs_Controller::setup()
{
    m_loading = true;
    // First, because the load functions below show what the working set has read.
    m_ws->setup();
    loadGeneral();
    loadQsl();
    loadBandPlan();
    loadCluster();
    loadLinks();
    pageAudio->setup();
    // Without a wait the values are shown by now or follow below; with one, this shows the
    // controls disabled and queues the read.
    if (m_ws->logbookValuesPending()) {
        showLogbookValues();
        readLogbookLater();
    }
    const qint64 tab = m_ws->defaults().integerForKey(QStringLiteral("WinPrefsLastUsedTabIdx"));
    // A stored number outside the tabs falls back to the first: with the 14 tabs built here, 13 is
    // taken while 14 and -1 give 0. Selecting a radio or keyer tab emits currentChanged and builds
    // its page right here, still under m_loading.
    tabView->setCurrentIndex(tab >= 0 && tab < tabView->count() ? int(tab) : 0);
    m_loading = false;
}

// Shows everything that comes from the logbook and sets what may be edited. It is called both when
// values are awaited and when they are in, so each call must enable as well as disable.
void WinPrefs_Controller::showLogbookValues()
{
    const bool loading = m_loading;
    m_loading = true;
    loadStation();
    reloadExCalls();
    loadUserFields();
    loadLogbookAccounts();
    m_loading = loading;
    const bool in = !m_ws->logbookValuesPending();
    // The station fields need two things: the values must be in, and the station must have a
    // logbook. The other groups need only the first.
    const bool station = in && m_ws->stationHasLogbook();
    for (QWidget *w : {static_cast<QWidget *>(textMyCallsign), static_cast<QWidget *>(textMyLocator),
                       static_cast<QWidget *>(textMyName), static_cast<QWidget *>(buttomGetLocation)})
        w->setEnabled(station);
    // The former calls' and the user fields' boxes, with their buttons.
    tableExCalls->parentWidget()->setEnabled(in);
    textGeneralUserFieldName[0]->parentWidget()->setEnabled(in);
    const QList<QWidget *> accounts = {
        textLotwUsername, textLotwPassword, textLotwSigningPW, popLotwLocation, comboLotwCallsign,
        pickerLotwLastQsl, checkLotwUseQslDetails, textEqslUsername, textEqslPassword, textEqslLocation,
        textEqslComent, checkEqslUseNote, pickerEqslLastQsl, textClublogUserName, textClublogPassword,
        textClublogCallsign, checkClublogRealTime};
    for (QWidget *w : accounts)
        w->setEnabled(in);
}

// Queues a read whose answer comes through a callback. Each call raises m_logbookAsk and the
// callbacks remember their own number: if question 4 is followed by question 5, an answer to 4 is
// dropped.
void WinPrefs_Controller::readLogbookLater()
{
    PrefsLogbook *log = m_ws->environment().logbook.get();
    if (!log)
        return;
    const quint64 ask = ++m_logbookAsk;
    log->readValuesLater(
        this, m_ws->lotwCallsWanted(),
        [this, ask](const PrefsLogbookValues &values) {
            if (ask != m_logbookAsk)
                return;
            labelLogbookHeld->hide();
            // The working set takes the values first, so that the pending state has ended when
            // showLogbookValues decides what to enable.
            m_ws->takeLogbookValues(values);
            showLogbookValues();
        },
        [this, ask] {
            if (ask == m_logbookAsk && !m_closed)
                labelLogbookHeld->show();
        });
}

// Like readLogbookLater, but for the last LoTW QSL date of one callsign and with its own counter,
// so the two reads do not cancel each other. An empty callsign means there is nothing to ask.
void WinPrefs_Controller::readLotwDateLater()
{
    const QString call = m_ws->takeLotwCallToRead();
    PrefsLogbook *log = m_ws->environment().logbook.get();
    if (call.isEmpty() || !log)
        return;
    const quint64 ask = ++m_lotwDateAsk;
    log->readLastLotwQslLater(
        this, call,
        [this, ask, call](const QString &date) {
            if (ask != m_lotwDateAsk)
                return;
            // The label serves both reads, so it stays while the logbook's values are still
            // awaited.
            if (!m_ws->logbookValuesPending())
                labelLogbookHeld->hide();
            // The operator may have picked another callsign meanwhile; the date of the former one
            // must not land in its picker.
            if (comboLotwCallsign->currentText() == call)
                pickerFromDateText(pickerLotwLastQsl, m_ws->lastLotwQslRead(call, date));
        },
        [this, ask] {
            if (ask == m_lotwDateAsk && !m_closed)
                labelLogbookHeld->show();
        });
}

void WinPrefs_Controller::alert(const PrefsAlert &a, bool critical)
{
    auto &services = PrefsWindowServices::shared();
    if (services.showAlert)
        services.showAlert(this, a, critical);
    else
        showAlertBox(this, a, critical);
}

void WinPrefs_Controller::rejectField(QLineEdit *field, const QString &reason)
{
    // Remembered so that the focus loss caused by the alert itself does not start the same check
    // again. m_refused keeps the reason for longer, until the field passes.
    m_rejectedField = field;
    m_refused.insert(field, reason);
    alert({tr("The value \"%1\" cannot be taken.").arg(field->text()), reason});
    // The field keeps its editing, so that the operator can put it right. The
    // focus move must not end another refused field's editing in turn.
    m_rejecting = true;
    field->setFocus();
    field->selectAll();
    m_rejecting = false;
}

// Returns true when the field may be left. With nothing new to check, the answer is whether an
// earlier refusal still stands. Qt marks a field as modified when the user types and clears the
// mark on setText, so values filled in by code are not checked.
bool WinPrefs_Controller::controlTextDidEndEditing(QLineEdit *field)
{
    if (m_loading || m_rejecting || m_closed || !field || !field->isModified())
        return !m_refused.contains(field);
    // While the refusal is still shown, the field's focus loss is no new editing.
    if (field == m_rejectedField && QApplication::activeModalWidget())
        return false;
    const auto it = m_endEdit.constFind(field);
    if (it == m_endEdit.constEnd())
        return true;
    const QString reason = it.value()(field->text());
    if (!reason.isEmpty()) {
        rejectField(field, reason);
        return false;
    }
    m_rejectedField = nullptr;
    m_refused.remove(field);
    // editingFinished comes on Enter and again on focus loss; with the mark cleared, the same text
    // is not handed over twice.
    field->setModified(false);
    return true;
}

// Runs when the tab has already changed. A refused field stops it here and keeps its editing;
// otherwise the focus is dropped, so that no field on the new tab starts in editing.
void WinPrefs_Controller::tabViewDidSelect(int)
{
    if (auto *field = qobject_cast<QLineEdit *>(focusWidget()))
        if (!controlTextDidEndEditing(field))
            return;
    if (QWidget *f = focusWidget())
        f->clearFocus();
}

void WinPrefs_Controller::pushSavepushed()
{
    // 1. The field in editing ends its editing first.
    if (auto *field = qobject_cast<QLineEdit *>(focusWidget()))
        if (!controlTextDidEndEditing(field))
            return;
    // A value refused earlier and left standing is not saved silently; one
    // refused while the logbook was held is taken now if it can be.
    for (QLineEdit *field : m_refused.keys())
        if (field && field->isModified() && !controlTextDidEndEditing(field))
            return;
    // The index of the current tab goes along with the save. The outcome names a refusing field,
    // carries the alerts and says whether the window may close.
    const SaveOutcome outcome = m_ws->save(tabView->currentIndex());
    // The field that refused the Save is shown with the reason.
    if (QLineEdit *field = udpFieldEdits.value(outcome.refusedField)) {
        // Climbs from the field through its parents until one is a tab's widget, which is the
        // scroll area; indexOf gives -1 for the steps between.
        for (QWidget *page = field; page; page = page->parentWidget())
            if (const int index = tabView->indexOf(page); index >= 0) {
                tabView->setCurrentIndex(index);
                if (auto *area = qobject_cast<QScrollArea *>(page))
                    area->ensureWidgetVisible(field);
                break;
            }
        // Must follow the tab change, because tabViewDidSelect clears the focus.
        field->setFocus();
    }
    for (const PrefsAlert &a : outcome.alerts)
        alert(a);
    if (outcome.closeWindow)
        close();
}

void WinPrefs_Controller::closeEvent(QCloseEvent *event)
{
    windowWillClose();
    QWidget::closeEvent(event);
}

// Ends what runs in the background, once only: m_closed turns a second call away. It is set before
// the rest so that focus changes during closing no longer reach the field checks.
void WinPrefs_Controller::windowWillClose()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_location)
        m_location->stop();
    pageAudio->windowWillClose();
    // The radio pages may never have been built in this opening.
    if (pageRadio) {
        pageRadio->stopBluetoothScan();
        pageRadio_2->stopBluetoothScan();
    }
    // Goes to the program-wide centre, not the environment's, and carries the window as a QObject
    // pointer so that receivers can tell which one closed.
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
}

// Text that gives no valid date leaves the picker as it was.
void WinPrefs_Controller::pickerFromDateText(QDateTimeEdit *picker, const QString &text)
{
    const QDateTime d = logbook::dateFromSqlDateTime(text);
    if (d.isValid())
        picker->setDateTime(d);
}

// Lists only rows that are selected across all their columns. The order is the selection model's,
// so a caller that removes rows by number should sort them and start from the highest.
QList<int> WinPrefs_Controller::selectedRows(QTableWidget *table) const
{
    QList<int> rows;
    for (const QModelIndex &i : table->selectionModel()->selectedRows())
        rows.append(i.row());
    return rows;
}

// Adds the plus and minus buttons for a table and returns the minus button. The row is placed only
// if the given layout is a box layout. Deleting is disabled at first and then follows the
// selection.
QPushButton *WinPrefs_Controller::tableButtons(QTableWidget *table, QLayout *into, std::function<void()> onAdd,
                                               std::function<void()> onDelete)
{
    auto *row = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("+"), table->parentWidget());
    auto *del = new QPushButton(QStringLiteral("−"), table->parentWidget());
    del->setEnabled(false);
    row->addWidget(add);
    row->addWidget(del);
    row->addStretch();
    if (auto *box = qobject_cast<QBoxLayout *>(into))
        box->addLayout(row);
    connect(add, &QPushButton::clicked, this, std::move(onAdd));
    connect(del, &QPushButton::clicked, this, std::move(onDelete));
    connect(table, &QTableWidget::itemSelectionChanged, this,
            [this, table, del] { del->setEnabled(!selectedRows(table).isEmpty()); });
    return del;
}

// Defaults of the services for the program's own run.
namespace {
// Its constructor does the work before main runs. Services not set here stay empty, and some have
// their fallback at the point of use: alert() for showAlert, the first constructor for
// makeEnvironment. A later assignment simply replaces a default.
struct PrefsServiceDefaults {
    PrefsServiceDefaults()
    {
        auto &s = PrefsWindowServices::shared();
        s.makeLocationService = [] { return std::make_unique<platform::GeoClueLocationService>(); };
        s.installedVoices = [] { return platform::installedSpeechVoices(); };
        s.speak = speakWithQt;
        s.chooseFiles = chooseWithDialog;
    }
};
const PrefsServiceDefaults g_prefsServiceDefaults;
} // namespace

} // namespace tvk::prefs
