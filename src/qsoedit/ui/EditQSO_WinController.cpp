/*
 * Builds the dialog for one QSO and keeps its controls in step with a QsoEditModel. An edit
 * travels from a control's signal into the model, and refresh() then writes the model's state back
 * into the controls. Text fields report in two stages, while typing and once the field is left,
 * with m_dirty linking the two. Save ends the focused field's editing, lets the model prepare the
 * change, then stores it directly for a synced log or through a waiting job for another log; both
 * ways end in saveLanded(). Separately, a store notification starts a delayed comparison of the
 * stored QSO with the opened one.
 */
#include "qsoedit/ui/EditQSO_WinController.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include "common/BandPlanDefaults.h"
#include "common/MyFunctions.h"
#include "common/ui/NamedColors.h"
#include "common/ui/Widgets.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "qsoedit/ResultActions.h"
#include "qsoedit/ui/EditSaves.h"
#include "qsoedit/ui/SearchWindowServices.h"
#include "qsoedit/ui/WindowParts.h"
#include "reference/DXCCModel.h"

namespace tvk::qsoedit {

namespace {
// Replaces the whole style sheet, so switching the warning off also wipes any other style on the
// widget. A second style has to be appended after this call.
void setWarning(QWidget *w, bool on) { w->setStyleSheet(on ? QStringLiteral("background-color: orange;") : QString()); }
// The name a screen reader gives a control; an editable combo box's text
// field carries it too (a reader names the box by its text).
void setNames(QWidget *w, const QString &name)
{
    w->setAccessibleName(name);
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
}
} // namespace

// The log, the DXCC data and the helper functions come first because the model is built from them.
// The class declares m_model after them, so it is also destroyed before them.
EditQSO_WinController::EditQSO_WinController(QWidget *parent)
    : QDialog(parent), m_log(std::make_unique<logbook::LogModel>()), m_dx(std::make_unique<reference::DXCCModel>()),
      m_fucs(std::make_unique<common::MyFunctions>())
{
    setWindowTitle(QStringLiteral("Edit QSO"));
    common::applyWindowBackground(this);
    m_model =
        std::make_unique<QsoEditModel>(*m_log, *m_dx, *m_fucs, SearchWindowServices::shared().satelliteList());

    // Four columns: a label and its control in 0 and 1, a second pair in 2 and 3. The row number
    // is advanced by hand after each finished row.
    auto *grid = new QGridLayout;
    int row = 0;
    // Every control carries the name its label shows: screen readers (and
    // scripts) find the fields by it.
    auto addRow = [&](const QString &label, QWidget *w, int col = 0) {
        // Leaves row alone, so two calls can share one row: "Date/Time" takes columns 0 and 1,
        // then "Callsign" with col 2 takes columns 2 and 3.
        auto *l = new QLabel(label, this);
        l->setBuddy(w);
        setNames(w, label);
        grid->addWidget(l, row, col);
        grid->addWidget(w, row, col + 1);
    };
    // Registering the field in m_fields is what lets field(), refresh() and the focus search in
    // pushSavePushed() find it. The connected lambdas copy f, since they outlive this call.
    auto makeField = [&](EditField f) {
        auto *e = new QLineEdit(this);
        m_fields.insert(f, e);
        // The call is typed as in the logging window: capitals, call-sign letters only.
        if (f == EditField::Callsign)
            common::setFormatter(e, common::FormatterValidator::Kind::Callsign);
        else if (f == EditField::Iota)
            common::setFormatter(e, common::FormatterValidator::Kind::Iota);
        else if (f == EditField::Lotw)
            common::setFormatter(e, common::FormatterValidator::Kind::Lotw);
        // textEdited comes from the user's typing and not from setText(), so the texts refresh()
        // writes back do not count as edits.
        connect(e, &QLineEdit::textEdited, this, [this, f](const QString &t) {
            m_dirty.insert(f);
            m_model->textChanged(f, t);
            refresh();
        });
        // Also emitted when a field is left without typing; endEditing() sorts those cases out
        // through m_dirty.
        connect(e, &QLineEdit::editingFinished, this, [this, f] { endEditing(f); });
        return e;
    };

    m_picker = new QDateTimeEdit(this);
    m_picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Without this the picker would convert the model's times to the computer's own zone for
    // display.
    m_picker->setTimeSpec(Qt::UTC);
    m_picker->setAlignment(Qt::AlignCenter);
    // Emitted for changes made by code too, which is why refresh() blocks the picker's signals
    // while setting it.
    connect(m_picker, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &d) {
        m_model->pickerDateChanged(d);
        refresh();
    });
    addRow(QStringLiteral("Date/Time"), m_picker);
    addRow(QStringLiteral("Callsign"), makeField(EditField::Callsign), 2);
    ++row;
    addRow(QStringLiteral("Frequency"), makeField(EditField::Frequency));
    m_labelBand = new QLabel(this);
    m_labelQrgNote = new QLabel(this);
    m_labelQrgNote->setObjectName(QStringLiteral("labelQrgNote"));
    {
        auto *bandCell = new QWidget(this);
        auto *h = new QHBoxLayout(bandCell);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(m_labelBand);
        h->addWidget(m_labelQrgNote, 1);
        grid->addWidget(bandCell, row, 2);
    }
    m_comboMode = new QComboBox(this);
    m_comboMode->setEditable(true);
    // Filled before the signal is connected: the first item becomes the current text here, and the
    // model would otherwise take it as the QSO's mode.
    m_comboMode->addItems(EditLists::usedOpModes());
    // Covers both a choice from the list and typing. A text the model already holds is no edit and
    // ends here.
    connect(m_comboMode, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (t == m_model->text(EditField::Mode))
            return;
        m_model->textChanged(EditField::Mode, t);
        refresh();
    });
    // The sent report takes the focus once a mode is chosen, not while it is
    // typed: the next letters would land in the report.
    connect(m_comboMode, &QComboBox::activated, this, [this] { field(EditField::RstTx)->setFocus(); });
    // The mode box has no label of its own, as the band cell stands to its left, so its name is
    // set directly.
    setNames(m_comboMode, QStringLiteral("Mode"));
    grid->addWidget(m_comboMode, row, 3);
    ++row;
    addRow(QStringLiteral("RST sent"), makeField(EditField::RstTx));
    addRow(QStringLiteral("RST rcvd"), makeField(EditField::RstRx), 2);
    ++row;
    addRow(QStringLiteral("Name"), makeField(EditField::Name));
    addRow(QStringLiteral("QTH"), makeField(EditField::Qth), 2);
    ++row;
    m_labelState = new QToolButton(this);
    m_labelState->setText(QStringLiteral("State"));
    m_labelState->setPopupMode(QToolButton::InstantPopup);
    grid->addWidget(m_labelState, row, 0);
    // A menu button stands in the label's place here, so addRow() does not fit. Button and field
    // get different names to be told apart by a screen reader.
    grid->addWidget(makeField(EditField::State), row, 1);
    field(EditField::State)->setAccessibleName(QStringLiteral("State"));
    m_labelState->setAccessibleName(QStringLiteral("States and provinces"));
    m_labelCounty = new QLabel(QStringLiteral("County"), this);
    m_popCounty = new QComboBox(this);
    m_popCounty->setAccessibleName(QStringLiteral("County"));
    m_labelCounty->setBuddy(m_popCounty);
    connect(m_popCounty, &QComboBox::currentIndexChanged, this, [this](int i) { m_model->setCountyIndex(i); });
    grid->addWidget(m_labelCounty, row, 2);
    grid->addWidget(m_popCounty, row, 3);
    ++row;
    addRow(QStringLiteral("Locator"), makeField(EditField::Locator));
    addRow(QStringLiteral("IOTA"), makeField(EditField::Iota), 2);
    ++row;
    addRow(QStringLiteral("Manager"), makeField(EditField::Manager));
    addRow(QStringLiteral("Power"), makeField(EditField::Power), 2);
    ++row;
    addRow(QStringLiteral("QSL"), makeField(EditField::Qsl));
    addRow(QStringLiteral("LoTW"), makeField(EditField::Lotw), 2);
    ++row;
    addRow(QStringLiteral("eQSL"), makeField(EditField::Eqsl));
    m_labelDXCC = new QLabel(this);
    grid->addWidget(m_labelDXCC, row, 2, 1, 2);
    ++row;
    addRow(QStringLiteral("CQ"), makeField(EditField::Cq));
    addRow(QStringLiteral("ITU"), makeField(EditField::Itu), 2);
    ++row;
    m_popContinent = new QComboBox(this);
    m_popContinent->addItems(m_model->continentItems());
    // activated comes from the user's choice, not from setCurrentIndex(), so showing the model's
    // continent does not send it back as a choice.
    connect(m_popContinent, &QComboBox::activated, this, [this](int) {
        m_model->popContinentChanged(m_popContinent->currentText());
    });
    addRow(QStringLiteral("Continent"), m_popContinent);
    ++row;
    m_popSatName = new QComboBox(this);
    WindowParts::fillWithSeparators(m_popSatName, m_model->satelliteItems());
    // The model receives the row number in the pop-up, and refresh() selects a row by
    // satelliteIndex(). Both must count rows the same way, separators included.
    connect(m_popSatName, &QComboBox::activated, this, [this](int i) {
        m_model->popSatNameChanged(i);
        refresh();
    });
    m_comboSatMode = new QComboBox(this);
    m_comboSatMode->setEditable(true);
    m_comboSatMode->addItems(EditLists::satelliteModes());
    // Connected after the list is filled, for the same reason as the mode box: the first item must
    // not reach the model as an edit.
    connect(m_comboSatMode, &QComboBox::currentTextChanged, this,
            [this](const QString &t) { m_model->textChanged(EditField::SatMode, t); });
    m_popSatRxBand = new QComboBox(this);
    WindowParts::fillWithSeparators(m_popSatRxBand, EditLists::satelliteRxBands());
    connect(m_popSatRxBand, &QComboBox::activated, this,
            [this](int) { m_model->popSatRxBandChanged(m_popSatRxBand->currentText()); });
    addRow(QStringLiteral("Satellite"), m_popSatName);
    setNames(m_comboSatMode, QStringLiteral("Satellite mode"));
    m_popSatRxBand->setAccessibleName(QStringLiteral("Satellite RX band"));
    grid->addWidget(m_comboSatMode, row, 2);
    grid->addWidget(m_popSatRxBand, row, 3);
    ++row;
    // Two fields per row: n = 3 lands in the second row, columns 2 and 3. The cast relies on the
    // four user fields following each other in EditField. A missing label gives an empty text, and
    // the field is then named by its number, such as "User_4".
    for (int n = 0; n < 4; ++n) {
        auto *l = new QLabel(m_model->userFieldLabels().value(n), this);
        m_userLabels.append(l);
        QLineEdit *user = makeField(EditField(int(EditField::User1) + n));
        l->setBuddy(user);
        user->setAccessibleName(l->text().isEmpty() ? QStringLiteral("User_%1").arg(n + 1) : l->text());
        grid->addWidget(l, row + n / 2, (n % 2) * 2);
        grid->addWidget(user, row + n / 2, (n % 2) * 2 + 1);
    }
    row += 2;
    addRow(QStringLiteral("Note"), makeField(EditField::Note));
    ++row;
    m_checkDxccCredits = new QCheckBox(QStringLiteral("DXCC credit"), this);
    m_checkIotaCredits = new QCheckBox(QStringLiteral("IOTA credit"), this);
    // toggled also follows setChecked(), so refresh() has to block both check boxes.
    connect(m_checkDxccCredits, &QCheckBox::toggled, this, [this](bool on) { m_model->checkDxccCreditChanged(on); });
    connect(m_checkIotaCredits, &QCheckBox::toggled, this, [this](bool on) { m_model->setIotaCredit(on); });
    grid->addWidget(m_checkDxccCredits, row, 1);
    grid->addWidget(m_checkIotaCredits, row, 3);

    m_labelChanged = new QLabel(this);
    m_labelChanged->setWordWrap(true);
    m_labelChanged->setStyleSheet(QStringLiteral("color: #b35900;"));
    m_labelChanged->hide();

    m_labelHeld = new QLabel(this);
    m_labelHeld->setWordWrap(true);
    m_labelHeld->setStyleSheet(QStringLiteral("color: purple;"));
    m_labelHeld->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    m_buttonSave = buttons->button(QDialogButtonBox::Save);
    // Save is not tied to accept(): the dialog stays open until saveLanded() has a stored result.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { pushSavePushed(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { pushCancelPushed(); });
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(m_labelChanged);
    v->addWidget(m_labelHeld);
    v->addWidget(buttons);
    // A save still waiting for the file at the quit gives up.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [quitting = m_quitting] { quitting->store(true); });

    // Another computer's change to this QSO is told before Save, half a
    // second after the last replay.
    auto *replayed = new QTimer(this);
    replayed->setSingleShot(true);
    // Each start() begins the wait anew, so a burst gives one check: replays at 0, 200 and 400 ms
    // lead to a single comparison at 900 ms.
    replayed->setInterval(500);
    connect(replayed, &QTimer::timeout, this, [this] { checkStoredQso(); });
    platform::NotificationCenter::defaultCenter().addObserver(this, notif::SyncedStoreDidChange,
                                                              [replayed](const QVariant &v) {
                                                                  if (v.toBool())
                                                                      replayed->start();
                                                              });
}

// Shows one of two messages under the fields, deleted or changed, and hides the line when nothing
// differs. It writes to neither the model nor the store, so the operator's edits stay as they are.
void EditQSO_WinController::checkStoredQso()
{
    const QsoClass &opened = m_model->oldQSO();
    // The lookup goes by uuid, so a QSO without one cannot be found again.
    if (!m_log->isSyncLog() || opened.uuid.isNull())
        return;
    // The uuid is bound as text without braces. Bound in another form it would match no row, and
    // the QSO would be reported as deleted.
    const logbook::QsoList stored = m_log->getQSOsFromQueryString(
        QStringLiteral("select * from logbook where uuid = ?"), {opened.uuid.toString(QUuid::WithoutBraces)});
    if (stored.isEmpty()) {
        m_labelChanged->setText(tr("This QSO was deleted on another computer since this window opened."));
        m_labelChanged->show();
        return;
    }
    const QStringList changed = m_model->storedQsoChanged(stored.first());
    // The line can also disappear again, when a later replay brings back the values the window
    // opened with.
    m_labelChanged->setVisible(!changed.isEmpty());
    if (!changed.isEmpty())
        m_labelChanged->setText(tr("Changed on another computer since this window opened: %1. Save keeps those "
                                   "changes except in the fields changed here.")
                                    .arg(changed.join(QStringLiteral(", "))));
}

// The observer's lambda holds a pointer to the timer, a child of this window, so it must be
// removed before the children are destroyed.
EditQSO_WinController::~EditQSO_WinController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void EditQSO_WinController::setQsoToEdit(const QsoClass &qso)
{
    m_model->setQsoToEdit(qso);
    refresh();
}

// Second stage of a text edit: the typed text is already in the model, and here the model gets to
// act on the finished value before the controls are drawn again.
void EditQSO_WinController::endEditing(EditField f)
{
    if (!m_dirty.contains(f))
        return;
    // A refused locator stays in m_dirty, so leaving the field again repeats the check. The focus
    // goes back to it and the orange stays until a text passes.
    if (f == EditField::Locator && !m_model->textShouldEndEditing(f)) {
        setWarning(field(f), true);
        field(f)->setFocus();
        return;
    }
    m_dirty.remove(f);
    setWarning(field(f), false);
    m_model->textDidEndEditing(f);
    refresh();
}

// Writes the model's state into the controls. Where setting a value would emit a signal connected
// to the model, that control is blocked first; otherwise showing a value would come back as an
// edit and could call refresh() again from inside itself.
void EditQSO_WinController::refresh()
{
    WindowParts::showFieldTexts(m_fields, *m_model);
    {
        QSignalBlocker b(m_picker);
        m_picker->setDateTime(m_model->logDate());
    }
    {
        QSignalBlocker b(m_comboMode);
        m_comboMode->setCurrentText(m_model->text(EditField::Mode));
    }
    m_labelBand->setText(m_model->band());
    m_labelQrgNote->setText(m_model->frequencyNote());
    // The tooltip follows the note: no note, no tooltip. Otherwise it is worked out from the
    // frequency text as it stands in the model.
    m_labelQrgNote->setToolTip(m_labelQrgNote->text().isEmpty()
                                   ? QString()
                                   : common::outsideBandPlanToolTip(EditLists::parseQrg(m_model->text(EditField::Frequency))));
    m_labelDXCC->setText(m_model->dxccLabel());
    // The order matters: setWarning() sets the sheet afresh and the purple text is appended
    // afterwards. With both conditions true the call field ends up with "background-color:
    // orange;color: purple;".
    setWarning(field(EditField::Callsign), m_model->callsignUnresolved());
    setWarning(field(EditField::Frequency), m_model->frequencyWarning());
    field(EditField::Callsign)->setStyleSheet(field(EditField::Callsign)->styleSheet()
                                              + (m_model->currentOpsIsValid() ? QString() : QStringLiteral("color: purple;")));
    {
        QSignalBlocker b(m_popContinent);
        // A continent that is not in the list gives -1, which leaves the pop-up without a
        // selection.
        m_popContinent->setCurrentIndex(int(m_model->continentItems().indexOf(m_model->continent())));
    }
    // The menu is set again on each refresh, because its entries come from the model's current
    // state. Choosing an entry changes the model and runs refresh() once more.
    WindowParts::setStateMenu(m_labelState, m_model->stateMenu(), this, [this](const QString &t) {
        m_model->menuStateAction(t);
        refresh();
    });
    WindowParts::setCountyItems(m_popCounty, m_model->countyItems(), m_model->countyIndex());
    m_popCounty->setVisible(m_model->countyVisible());
    m_labelCounty->setVisible(m_model->countyVisible());
    {
        // A blocker silences one object, so each of the three satellite controls needs its own.
        QSignalBlocker b(m_popSatName);
        m_popSatName->setCurrentIndex(m_model->satelliteIndex());
        QSignalBlocker c(m_comboSatMode);
        m_comboSatMode->setCurrentText(m_model->text(EditField::SatMode));
        QSignalBlocker d(m_popSatRxBand);
        m_popSatRxBand->setCurrentIndex(m_popSatRxBand->findText(m_model->satRxBand()));
    }
    m_comboSatMode->setEnabled(m_model->satelliteControlsEnabled());
    m_popSatRxBand->setEnabled(m_model->satelliteControlsEnabled());
    QSignalBlocker e(m_checkDxccCredits);
    m_checkDxccCredits->setChecked(m_model->dxccCredit());
    QSignalBlocker f(m_checkIotaCredits);
    m_checkIotaCredits->setChecked(m_model->iotaCredit());
}

// setText() does not emit textEdited, so the steps of typing are done by hand here: mark the
// field, tell the model, end the editing. Without the mark endEditing() would return at once and
// the model would not act on the finished value.
void EditQSO_WinController::takeCallbookValue(EditField f, const QString &value)
{
    QLineEdit *e = field(f);
    // m_fields holds line edits only. A field shown in a combo box, such as Mode, gives null and
    // the value is dropped.
    if (!e)
        return;
    e->setText(value);
    m_dirty.insert(f);
    m_model->textChanged(f, value);
    endEditing(f);
    QPalette p = e->palette();
    p.setColor(QPalette::Text, QColor(162, 132, 94));
    e->setPalette(p);
}

// The text must match an entry exactly, capitals included. A county not listed leaves the present
// choice alone.
void EditQSO_WinController::takeCallbookCounty(const QString &county)
{
    const int i = m_popCounty->findText(county);
    if (i < 0)
        return;
    m_popCounty->setCurrentIndex(i);
    // setCurrentIndex() emits nothing when the row is already current, so the model is told
    // directly as well.
    m_model->setCountyIndex(i);
}

void EditQSO_WinController::pushSavePushed()
{
    // While a save waits for the file, a second push would queue the same change again.
    if (m_saving)
        return;
    // A field that still has the focus has not sent editingFinished yet, for example when Save
    // does not take the focus on being clicked. Its editing is ended here so the model works with
    // the finished value.
    if (QWidget *w = focusWidget()) {
        for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it)
            if (it.value() == w)
                endEditing(it.key());
    }
    // Filled by prepareSave() when it returns nothing, and then shown as the reason.
    QsoEditModel::SaveResult refused;
    const std::optional<QsoEditModel::PreparedSave> save = m_model->prepareSave(refused);
    if (!save) {
        showSaveAlert(refused);
        return;
    }
    // The synced store is this program's alone: no other program holds it.
    if (m_log->isSyncLog()) {
        saveLanded(QsoEditModel::storeSave(*m_log, *save), *save);
        return;
    }
    // Set before the job is handed over, and taken back in saveLanded(). The job works on the
    // log's twin and on copies of the save and of saveLandedWithoutWindow, so it can outlive the
    // window. A caller must therefore set that callback before Save is pushed.
    m_saving = true;
    m_buttonSave->setEnabled(false);
    storeEditWhenFree<QsoEditModel>(
        this, m_labelHeld, tr("Another program holds the logbook: the QSO is saved when it lets go"), *m_log,
        m_quitting, *save, [this](const auto &r, const auto &stored) { saveLanded(r, stored); },
        [](const QsoEditModel::SaveResult &r) { return r.alertText; }, saveLandedWithoutWindow);
}

// Common end of the direct and the waiting save. The button is released before the result is
// looked at, so after a refusal the operator can correct the QSO and save again.
void EditQSO_WinController::saveLanded(const QsoEditModel::SaveResult &r, const QsoEditModel::PreparedSave &save)
{
    m_saving = false;
    m_buttonSave->setEnabled(true);
    m_labelHeld->hide();
    if (!r.saved) {
        showSaveAlert(r);
        return;
    }
    // accept() emits finished, so the model is told of the stored save before any handler runs.
    m_model->saveStored(save);
    accept();
}

// The message is the headline and the text the explanation beneath it. exec() returns once the box
// is closed, so the edit window stays open behind it with its contents.
void EditQSO_WinController::showSaveAlert(const QsoEditModel::SaveResult &r)
{
    QMessageBox box(QMessageBox::Critical, QString(), r.alertMessage, QMessageBox::Ok, this);
    box.setInformativeText(r.alertText);
    box.exec();
}

} // namespace tvk::qsoedit
