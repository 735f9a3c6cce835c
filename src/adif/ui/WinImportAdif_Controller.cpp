/*
 * The window that imports an ADIF or contest file in two runs: the first reads and checks the
 * chosen file, the second stores its QSOs with the options set here. Import is enabled only after
 * a check that found QSOs, and again only after the next one. Both runs work on the same
 * AdifImportSession, which keeps the store and the log alive behind it, so a run can finish after
 * the window has gone. Most options are saved as soon as they change and are restored when the
 * window opens.
 */
#include "adif/ui/WinImportAdif_Controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "adif/ui/ImportMessageView.h"
#include "logbook/LogModel.h"
#include "platform/AppFolder.h"
#include "platform/UserDefaults.h"
#include "common/ui/FileDialogs.h"

namespace tvk::adif {

namespace {

platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

// Indexed by tag 1 to 22, with slot 0 unused. The same tag indexes m_checks and ends the settings
// key, so tag 3 is "Name" and is saved as ImportOverwrite_3. Moving a title would give saved ticks
// another meaning.
const char *const kOverwriteTitles[23] = {
    nullptr, "RST sent", "RST received", "Name", "QTH", "State", "Locator", "IOTA", "QSL manager",
    "QSL (paper)", "LoTW", "eQSL", "CQ zone", "ITU zone", "Power", "Note", "County", "QSL sent date",
    "QSL received date", "User field 1", "User field 2", "User field 3", "User field 4"};

} // namespace

WinImportAdif_Controller::WinImportAdif_Controller(bool importContestFile, QWidget *parent)
    : ImportDialog(parent)
    , m_importContestFile(importContestFile)
    , m_myLog(std::make_shared<logbook::LogModel>())
{
    setWindowTitle(tr("Import"));
    setObjectName(QStringLiteral("WinImportAdif_Controller"));
    // The store holds only a reference to the log. The deleter's copy of the pointer keeps the log
    // alive as long as the store, even when a run outlasts the window.
    m_store = std::shared_ptr<LogModelImportStore>(new LogModelImportStore(*m_myLog), [log = m_myLog](auto *p) { delete p; });

    m_buttonRead = new QPushButton(tr("Read file…"), this);
    m_checkForDupes = new QCheckBox(tr("Check for dupes"), this);
    m_checkUpdate = new QCheckBox(tr("Update existing QSOs from dupes"), this);
    m_checkShowNewOnes = new QCheckBox(tr("Show new ones"), this);
    m_popQSL = new QComboBox(this);
    // The index of the chosen entry is what gets saved and handed to the import, so the order of
    // these entries must stay as it is.
    m_popQSL->addItems({tr("Set QSL to \"-\""), tr("Set QSL to \"W\""), tr("\"W\" where the slot is not confirmed"),
                        tr("\"W\" where not confirmed by paper QSL")});
    m_comboPower = new QComboBox(this);
    m_comboPower->setEditable(true);
    m_comboPower->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("400"),
                            QStringLiteral("750")});
    m_popColorCode = new QComboBox(this);
    // Entry and index are the same number, which lets currentOptions use the index as the colour
    // code.
    for (int i = 0; i <= 9; ++i)
        m_popColorCode->addItem(QString::number(i));
    m_textAddToNote = new QLineEdit(this);
    m_checkImportNumTx = new QCheckBox(tr("Sent exchange to note"), this);
    m_checkImportNumRx = new QCheckBox(tr("Received exchange to note"), this);
    m_popQsoDate = new QComboBox(this);
    m_popQsoDate->addItems({tr("QSO end (QSO_DATE_OFF, TIME_OFF)"), tr("QSO start (QSO_DATE, TIME_ON)")});
    m_buttonImport = new QPushButton(tr("Import"), this);
    m_buttonImport->setEnabled(false);
    m_buttonFinished = new QPushButton(tr("Close"), this);
    // The bar and the message view belong to ImportDialog, which leaves their creation to this
    // constructor.
    m_progbar = new QProgressBar(this);
    m_progbar->setVisible(false);
    m_textInfo = new ImportMessageView(this);

    auto *form = new QFormLayout;
    form->addRow(m_buttonRead);
    form->addRow(m_checkForDupes);
    form->addRow(m_checkUpdate);
    form->addRow(m_checkShowNewOnes);
    form->addRow(tr("QSL handling:"), m_popQSL);
    form->addRow(tr("Default Tx power:"), m_comboPower);
    form->addRow(tr("Colour code:"), m_popColorCode);
    form->addRow(tr("Add to note:"), m_textAddToNote);
    form->addRow(m_checkImportNumTx);
    form->addRow(m_checkImportNumRx);
    form->addRow(tr("Date and time taken from:"), m_popQsoDate);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progbar, 1);
    buttons->addWidget(m_buttonStop);
    buttons->addWidget(m_buttonImport);
    buttons->addWidget(m_buttonFinished);
    auto *main = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(m_textInfo, 1);
    main->addLayout(top, 1);
    main->addLayout(buttons);
    resize(900, 520);

    // Stored options.
    m_checkForDupes->setChecked(defaults().integerForKey(QStringLiteral("CheckForDupes")) != 0);
    for (int tag = 1; tag <= 22; ++tag)
        m_checks[size_t(tag)] = defaults().boolForKey(QStringLiteral("ImportOverwrite_%1").arg(tag));
    m_checkShowNewOnes->setChecked(defaults().integerForKey(QStringLiteral("ImportShowNewOnes")) != 0);
    m_popQSL->setCurrentIndex(int(defaults().integerForKey(QStringLiteral("PopQslHandlingIndex"))));
    const QVariant power = defaults().objectForKey(QStringLiteral("DefaultPowerText"));
    // Without a saved text the box keeps what it shows.
    if (power.typeId() == QMetaType::QString)
        m_comboPower->setCurrentText(power.toString());
    m_popQsoDate->setCurrentIndex(defaults().integerForKey(QStringLiteral("AdifPreferQsoDate")) != 0 ? 1 : 0);
    // Comes after the options are restored, because it reads the dupe tick to decide whether
    // updating is possible.
    setImportContestFile(importContestFile);

    // Connected only now, so that restoring the options above does not set off the handlers that
    // save them.
    connect(m_buttonRead, &QPushButton::clicked, this, [this] { buttonReadFilePushed(); });
    connect(m_buttonImport, &QPushButton::clicked, this, [this] { buttomImportPushed(); });
    connect(m_buttonFinished, &QPushButton::clicked, this, [this] { buttonFinishedPushed(); });
    connect(m_checkForDupes, &QCheckBox::toggled, this, [this] { checkDupesChanged(); });
    connect(m_checkUpdate, &QCheckBox::toggled, this, [this] { checkUpdateChanged(); });
    connect(m_checkShowNewOnes, &QCheckBox::toggled, this, [this] { checkShowDupesChanged(); });
    connect(m_popQSL, &QComboBox::currentIndexChanged, this, [this] { popQslChanged(); });
    connect(m_comboPower, &QComboBox::currentTextChanged, this, [this] { comboPowerChanged(); });
    connect(m_popQsoDate, &QComboBox::currentIndexChanged, this, [this] { popQsoDateChanged(); });

    // Asks for the file once the constructor has returned and the event loop runs. The timer is
    // bound to this window and does nothing if it has gone by then.
    QTimer::singleShot(200, this, [this] { requestFile(); });
}

WinImportAdif_Controller::~WinImportAdif_Controller() = default;

// Makes a new session for the kind of file, so nothing read by an earlier one is carried over, and
// keeps Import off until a file has been checked again.
void WinImportAdif_Controller::setImportContestFile(bool v)
{
    m_importContestFile = v;
    // As with the store, the deleter holds on to what the session refers to: session, store and
    // log stay alive together.
    m_session = std::shared_ptr<AdifImportSession>(new AdifImportSession(*m_store, v),
                                                   [store = m_store](auto *p) { delete p; });
    // The folder for the notes that tell of an import that was cut.
    m_session->setMarkerFolder(platform::getApplicationDirectory());
    // Updating needs the dupe check to find the stored QSO, and it is not offered for contest
    // files. A tick that is no longer possible is also taken away, not just greyed out.
    const bool updatePossible = m_checkForDupes->isChecked() && !v;
    m_checkUpdate->setEnabled(updatePossible);
    if (!updatePossible)
        m_checkUpdate->setChecked(false);
    m_checkImportNumTx->setEnabled(true);
    m_checkImportNumRx->setEnabled(true);
    m_buttonImport->setEnabled(false);
}

void WinImportAdif_Controller::requestFile()
{
    if (m_running)
        return;
    const QString filter = m_importContestFile ? tr("Contest logs (*.vexl)") : tr("ADIF files (*.adi *.adif *.adx)");
    auto *dlg = common::takeFilePanel(this, tr("Choose a file to import"), [this](const QString &path) {
        // An empty path means that no file was chosen. The short wait lets the file panel close
        // before the run starts.
        if (!path.isEmpty())
            QTimer::singleShot(200, this, [this, path] { checkFileWithUrl(path); });
    });
    dlg->setNameFilter(filter);
    dlg->setFileMode(QFileDialog::ExistingFile);
    dlg->open();
}

// First run: reads the file on its own thread and notes whether it holds anything to import.
void WinImportAdif_Controller::checkFileWithUrl(const QString &path)
{
    if (m_running)
        return;
    // Reading and splitting a large file takes seconds: on a thread of its own.
    auto session = m_session;
    // Shared by the work and the step after it. Both hold the result themselves, so the thread
    // never writes into a window that has been closed.
    auto found = std::make_shared<qsizetype>(0);
    auto xmlError = std::make_shared<QString>();
    startRun([session, path, found, xmlError](const ImportSink &s) { *found = session->checkFileWithUrl(path, s, xmlError.get()); },
             [this, found, xmlError] {
                 m_progbar->setVisible(false);
                 if (!xmlError->isEmpty()) {
                     // The box is opened without waiting and deletes itself when closed.
                     auto *box = new QMessageBox(QMessageBox::Critical, tr("Can't parse xml document:"), *xmlError,
                                                 QMessageBox::Ok, this);
                     box->setAttribute(Qt::WA_DeleteOnClose);
                     box->open();
                     m_afterCheck = false;
                     return;
                 }
                 // Kept until setBusy(false), which turns it into the state of the Import button.
                 m_afterCheck = *found > 0;
             });
}

void WinImportAdif_Controller::addMessageWithText(const QString &text, MessageRole role)
{
    m_textInfo->addMessageWithText(text, role);
}

// Copies the state of the controls, so the run does not touch a widget from its thread. sendToLan
// is not set here; buttomImportPushed asks for it.
ImportOptions WinImportAdif_Controller::currentOptions() const
{
    ImportOptions o;
    o.checkForDupes = m_checkForDupes->isChecked();
    o.updateFromDupes = m_checkUpdate->isChecked();
    o.overwrite = m_checks;
    o.showNewOnes = m_checkShowNewOnes->isChecked();
    o.qslHandling = m_popQSL->currentIndex();
    o.defaultPower = m_comboPower->currentText();
    // With nothing selected the index is -1, which becomes colour 0.
    o.colorCode = qMax(0, m_popColorCode->currentIndex());
    o.addToNote = m_textAddToNote->text();
    o.importNumTx = m_checkImportNumTx->isChecked();
    o.importNumRx = m_checkImportNumRx->isChecked();
    return o;
}

// Switches the controls off for a run and on again after it. The log, the bar, the Stop button and
// child dialogs are left as they are.
void WinImportAdif_Controller::setBusy(bool busy)
{
    m_running = busy;
    for (QWidget *w : findChildren<QWidget *>())
        if (w != m_textInfo && w != m_progbar && w != m_buttonStop && !qobject_cast<QDialog *>(w))
            w->setEnabled(!busy);
    if (!busy) {
        // The loop has just enabled everything, the update box included, so this must follow it to
        // grey that box out again where updating is not possible. It also needs m_running to be
        // false already.
        checkDupesChanged();
        m_buttonImport->setEnabled(m_afterCheck);
        // The result of a check counts once. After an import run it is false, so the same file
        // cannot be stored again by a second click.
        m_afterCheck = false;
    }
}

// Second run: stores the QSOs of the checked file. All questions are asked before the thread
// starts, since the work cannot ask the user.
void WinImportAdif_Controller::buttomImportPushed()
{
    if (m_running)
        return;
    ImportOptions o = currentOptions();
    if (o.defaultPower.isEmpty()) {
        auto *box = new QMessageBox(QMessageBox::Critical, tr("Error"), tr("Please set the default Tx power first!"),
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    if (ImportOptions::networkDistributionPossible()) {
        QMessageBox box(QMessageBox::Information, tr("You are going to import a log file"),
                        tr("Do you want to distribute imported QSOs over network?"), QMessageBox::NoButton, this);
        QPushButton *no = box.addButton(tr("No"), QMessageBox::RejectRole);
        QPushButton *yes = box.addButton(tr("Yes"), QMessageBox::AcceptRole);
        box.setDefaultButton(no);
        box.exec();
        // Only a click on Yes sends the QSOs out; No or closing the box leaves them local.
        o.sendToLan = box.clickedButton() == yes;
    }
    // The user-field targets of this moment; the reader itself (with its
    // country data) is made on the run's thread.
    QStringList targets;
    // Read here, on the window's thread, and passed on as plain texts, one for each user field, so
    // the run does not ask the log for its settings.
    for (int n = 1; n <= 4; ++n)
        targets << Adif::targetNameForIndex(m_myLog->getUserFieldAdifIdxForNumber(n), n);
    const QString vuccField = m_myLog->findFieldNameForAdifIdx(17);
    auto session = m_session;
    startRun(
        [session, targets, vuccField, o](const ImportSink &s) {
            Adif adif(targets, vuccField);
            session->run(o, adif, s);
        },
             [this] {
                 m_progbar->setVisible(false);
                 // Qt shows a bar whose minimum and maximum are both 0 as busy without end; a
                 // maximum of 1 leaves it simply empty.
                 m_progbar->setMaximum(1);
                 m_progbar->setValue(0);
             });
}

// Saves the tick and brings the update box in line with it. setBusy calls it too, after each run.
void WinImportAdif_Controller::checkDupesChanged()
{
    defaults().setInteger(QStringLiteral("CheckForDupes"), m_checkForDupes->isChecked() ? 1 : 0);
    const bool updatePossible = m_checkForDupes->isChecked() && !m_importContestFile;
    // Stays off during a run, even when updating would be possible.
    m_checkUpdate->setEnabled(updatePossible && !m_running);
    if (!updatePossible)
        m_checkUpdate->setChecked(false);
}

void WinImportAdif_Controller::checkUpdateChanged()
{
    // Unticking, also by the code above, opens nothing.
    if (m_checkUpdate->isChecked())
        showOverwriteSheet();
}

// Lets the user choose which fields of a stored QSO an update may overwrite. The sheet does not
// block, so the choice is taken over when it finishes.
void WinImportAdif_Controller::showOverwriteSheet()
{
    auto *sheet = new QDialog(this);
    sheet->setWindowTitle(tr("Overwrite these fields of the stored QSO"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto *grid = new QGridLayout;
    std::array<QCheckBox *, 23> cells{};
    for (int tag = 1; tag <= 22; ++tag) {
        cells[size_t(tag)] = new QCheckBox(tr(kOverwriteTitles[tag]), sheet);
        cells[size_t(tag)]->setChecked(m_checks[size_t(tag)]);
        // Two columns of 11: tag 11 lands in row 10 of column 0, tag 12 in row 0 of column 1 and
        // tag 22 in row 10 of column 1.
        grid->addWidget(cells[size_t(tag)], (tag - 1) % 11, (tag - 1) / 11);
    }
    auto *ok = new QDialogButtonBox(QDialogButtonBox::Ok, sheet);
    auto *v = new QVBoxLayout(sheet);
    v->addLayout(grid);
    v->addWidget(ok);
    connect(ok, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    // The signal comes for OK and for Escape alike, so changed ticks are kept either way. The
    // boxes are captured by value because this method has returned by then.
    connect(sheet, &QDialog::finished, this, [this, cells] {
        for (int tag = 1; tag <= 22; ++tag) {
            m_checks[size_t(tag)] = cells[size_t(tag)]->isChecked();
            defaults().setBool(QStringLiteral("ImportOverwrite_%1").arg(tag), m_checks[size_t(tag)]);
        }
    });
    sheet->open();
}

// Saves the "Show new ones" tick; dupes play no part in it.
void WinImportAdif_Controller::checkShowDupesChanged()
{
    defaults().setInteger(QStringLiteral("ImportShowNewOnes"), m_checkShowNewOnes->isChecked() ? 1 : 0);
}

void WinImportAdif_Controller::popQslChanged()
{
    defaults().setInteger(QStringLiteral("PopQslHandlingIndex"), m_popQSL->currentIndex());
}

// Runs on every change of the text, typing included, so an empty text can be saved too;
// buttomImportPushed refuses to start with one.
void WinImportAdif_Controller::comboPowerChanged()
{
    defaults().setString(QStringLiteral("DefaultPowerText"), m_comboPower->currentText());
}

void WinImportAdif_Controller::popQsoDateChanged()
{
    // 0 is the QSO's end and 1 its start. currentOptions does not carry this choice, so this
    // window passes it on through the setting alone.
    defaults().setInteger(QStringLiteral("AdifPreferQsoDate"), m_popQsoDate->currentIndex());
}

} // namespace tvk::adif
