/*
 * Mirrors one MultiQsoEditModel in a dialog: input goes from widget signals into the model, and
 * refresh brings back its texts, warnings, lists and enabled states. Line edits report each
 * keystroke, and endEditing closes them when the model accepts the text, using m_dirty to skip
 * untouched fields. A save takes one PreparedSave, stores it at once for a sync log or through
 * storeEditWhenFree otherwise, and ends in saveLanded while the window exists. Call setQsosToEdit
 * before the user edits, as it fills the model and the table and sets which fields are enabled.
 */
#include "qsoedit/ui/WinEditMultiQso_WinController.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/MyFunctions.h"
#include "common/ui/NamedColors.h"
#include "common/ui/Widgets.h"
#include "logbook/LogModel.h"
#include "qsoedit/EditLogic.h"
#include "qsoedit/ResultActions.h"
#include "qsoedit/ui/EditSaves.h"
#include "qsoedit/ui/QsoTableModel.h"
#include "qsoedit/ui/SearchWindowServices.h"
#include "qsoedit/ui/WindowParts.h"
#include "reference/DXCCModel.h"

namespace tvk::qsoedit {

WinEditMultiQso_WinController::WinEditMultiQso_WinController(QWidget *parent)
    : QDialog(parent), m_log(std::make_unique<logbook::LogModel>()), m_dx(std::make_unique<reference::DXCCModel>()),
      m_fucs(std::make_unique<common::MyFunctions>())
{
    setWindowTitle(QStringLiteral("Edit QSOs"));
    common::applyWindowBackground(this);
    // The satellite list is read here once, so the application must have installed its callback
    // before the window is built. The log, DXCC and function objects handed over are declared
    // before m_model and therefore destroyed after it.
    m_model =
        std::make_unique<MultiQsoEditModel>(*m_log, *m_dx, *m_fucs, SearchWindowServices::shared().satelliteList());
    m_table = new QsoTableModel({QStringLiteral("dateString"), QStringLiteral("timeString"), QStringLiteral("callsign"),
                                 QStringLiteral("band"), QStringLiteral("mode"), QStringLiteral("rsttx"),
                                 QStringLiteral("rstrx"), QStringLiteral("name"), QStringLiteral("note")},
                                this);
    auto *view = new QTableView(this);
    view->setModel(m_table);
    view->setSortingEnabled(true);
    // Connected after setSortingEnabled, so the sort that call starts does not come through here.
    // A click sorts the edit model, and the table then takes over that order: section 2 sorts by
    // "callsign". value() gives an empty name for a section outside the columns.
    connect(view->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int col, Qt::SortOrder o) {
        m_model->sortBy(m_table->columns().value(col), o == Qt::AscendingOrder);
        m_table->setQsos(m_model->qsosToEdit());
    });

    auto *grid = new QGridLayout;
    int row = 0;
    // Puts the label at col and the field at col + 1, so columns 0 and 2 give two pairs per grid
    // row. row is captured by reference and advanced between the calls. station collects the
    // labels that setQsosToEdit greys together with their fields.
    auto makeField = [&](MultiField f, const QString &label, int col, bool station = false) {
        auto *l = new QLabel(label, this);
        auto *e = new QLineEdit(this);
        m_fields.insert(f, e);
        if (f == MultiField::Iota)
            common::setFormatter(e, common::FormatterValidator::Kind::Iota);
        grid->addWidget(l, row, col);
        grid->addWidget(e, row, col + 1);
        if (station)
            m_stationLabels.append(l);
        // textEdited fires for typing only, not for setText, so texts written by the program
        // neither mark a field dirty nor loop back into the model.
        connect(e, &QLineEdit::textEdited, this, [this, f](const QString &t) {
            m_dirty.insert(f);
            m_model->textChanged(f, t);
            refresh();
        });
        connect(e, &QLineEdit::editingFinished, this, [this, f] { endEditing(f); });
    };
    makeField(MultiField::Frequency, QStringLiteral("Frequency"), 0);
    m_labelBand = new QLabel(this);
    grid->addWidget(m_labelBand, row, 2);
    m_comboMode = new QComboBox(this);
    m_comboMode->setEditable(true);
    m_comboMode->addItems(EditLists::usedOpModes());
    // Adding items to an empty combo box selects the first one. Clearing the text before the
    // connection below keeps that mode from reaching the model as if the user had chosen it.
    m_comboMode->setCurrentText(QString());
    // Each change also ends the editing at once, so the mode never enters m_dirty and does not
    // pass through endEditing. refresh leaves this combo box alone, so the handler does not
    // trigger itself.
    connect(m_comboMode, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        m_model->textChanged(MultiField::Mode, t);
        m_model->textDidEndEditing(MultiField::Mode);
        refresh();
    });
    // As in the edit window: the focus moves once a mode is chosen, not while it is typed.
    connect(m_comboMode, &QComboBox::activated, this, [this] { m_fields.value(MultiField::RstTx)->setFocus(); });
    grid->addWidget(m_comboMode, row, 3);
    ++row;
    makeField(MultiField::RstTx, QStringLiteral("RST sent"), 0);
    makeField(MultiField::RstRx, QStringLiteral("RST rcvd"), 2);
    ++row;
    makeField(MultiField::Power, QStringLiteral("Power"), 0);
    makeField(MultiField::Note, QStringLiteral("Note"), 2);
    ++row;
    m_labelState = new QToolButton(this);
    m_labelState->setText(QStringLiteral("State"));
    m_labelState->setPopupMode(QToolButton::InstantPopup);
    // Built without makeField because its label is the State menu button. Typing only updates the
    // model here; the other controls follow when endEditing calls refresh.
    auto *state = new QLineEdit(this);
    m_fields.insert(MultiField::State, state);
    connect(state, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_dirty.insert(MultiField::State);
        m_model->textChanged(MultiField::State, t);
    });
    connect(state, &QLineEdit::editingFinished, this, [this] { endEditing(MultiField::State); });
    grid->addWidget(m_labelState, row, 0);
    grid->addWidget(state, row, 1);
    m_popCounty = new QComboBox(this);
    connect(m_popCounty, &QComboBox::currentIndexChanged, this, [this](int i) { m_model->setCountyIndex(i); });
    m_labelCounty = new QLabel(QStringLiteral("County"), this);
    m_labelCounty->setObjectName(QStringLiteral("labelCounty"));
    grid->addWidget(m_labelCounty, row, 2);
    grid->addWidget(m_popCounty, row, 3);
    ++row;
    m_popSatName = new QComboBox(this);
    WindowParts::fillWithSeparators(m_popSatName, m_model->satelliteItems());
    // Starts with no satellite chosen. activated fires for user choices only, so this does not
    // reach the model. The handler passes the plain row index, so the rows must keep the order of
    // satelliteItems.
    m_popSatName->setCurrentIndex(-1);
    connect(m_popSatName, &QComboBox::activated, this, [this](int i) {
        m_model->popSatNameChanged(i);
        refresh();
    });
    m_comboSatMode = new QComboBox(this);
    m_comboSatMode->setEditable(true);
    m_comboSatMode->addItems(EditLists::satelliteModes());
    m_comboSatMode->setCurrentText(QString());
    // A typed mode is the mode text Save writes; choosing one from the list also marks the satellite changed.
    connect(m_comboSatMode, &QComboBox::currentTextChanged, this,
            [this](const QString &t) { m_model->textChanged(MultiField::SatMode, t); });
    connect(m_comboSatMode, &QComboBox::textActivated, this, [this](const QString &t) {
        m_model->textChanged(MultiField::SatMode, t);
        m_model->popSatModeChanged();
    });
    m_popSatRxBand = new QComboBox(this);
    WindowParts::fillWithSeparators(m_popSatRxBand, EditLists::satelliteRxBands());
    m_popSatRxBand->setCurrentIndex(-1);
    // Passes the band's text, not its row as the satellite pop-up does, so the order of this list
    // does not matter to the model.
    connect(m_popSatRxBand, &QComboBox::activated, this,
            [this](int) { m_model->popSatRxBandChanged(m_popSatRxBand->currentText()); });
    grid->addWidget(new QLabel(QStringLiteral("Satellite"), this), row, 0);
    grid->addWidget(m_popSatName, row, 1);
    grid->addWidget(m_comboSatMode, row, 2);
    grid->addWidget(m_popSatRxBand, row, 3);
    ++row;
    // value() gives an empty label when the model returns fewer than four.
    const QStringList users = m_model->userFieldLabels();
    makeField(MultiField::User1, users.value(0), 0);
    makeField(MultiField::User2, users.value(1), 2);
    ++row;
    makeField(MultiField::User3, users.value(2), 0);
    makeField(MultiField::User4, users.value(3), 2);
    ++row;
    makeField(MultiField::Name, QStringLiteral("Name"), 0, true);
    makeField(MultiField::Qth, QStringLiteral("QTH"), 2, true);
    ++row;
    makeField(MultiField::Iota, QStringLiteral("IOTA"), 0, true);
    makeField(MultiField::Locator, QStringLiteral("Locator"), 2, true);
    ++row;
    makeField(MultiField::Manager, QStringLiteral("Manager"), 0, true);

    m_labelHeld = new QLabel(this);
    m_labelHeld->setWordWrap(true);
    m_labelHeld->setStyleSheet(QStringLiteral("color: purple;"));
    m_labelHeld->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    m_buttonSave = buttons->button(QDialogButtonBox::Save);
    // Save does not close the dialog by itself: accept comes in saveLanded, once the store has
    // succeeded.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { pushSavePushed(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    v->addWidget(view, 1);
    v->addLayout(grid);
    v->addWidget(m_labelHeld);
    v->addWidget(buttons);
    // A save still waiting for the file at the quit gives up.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [quitting = m_quitting] { quitting->store(true); });
}

// Defaulted here, where the classes held by unique_ptr are complete, as deleting them requires.
WinEditMultiQso_WinController::~WinEditMultiQso_WinController() = default;

// The table is filled from the model rather than from qsos, so both show the same list. The model
// then decides whether the fields that belong to a single station may be edited; the others, such
// as note or power, are left as they are.
void WinEditMultiQso_WinController::setQsosToEdit(const QsoList &qsos)
{
    m_model->setQsosToEdit(qsos);
    m_table->setQsos(m_model->qsosToEdit());
    const bool station = m_model->perStationFieldsEnabled();
    for (MultiField f : {MultiField::Name, MultiField::Qth, MultiField::Iota, MultiField::Manager, MultiField::Locator,
                         MultiField::State})
        m_fields.value(f)->setEnabled(station);
    for (QLabel *l : m_stationLabels)
        l->setEnabled(station);
    refresh();
}

// editingFinished also comes when the user merely tabs through a field. An untouched Note is not
// in m_dirty, so it returns at once and the model sees no edit.
void WinEditMultiQso_WinController::endEditing(MultiField f)
{
    if (!m_dirty.contains(f))
        return;
    // Refused text stays dirty, so the next end of editing checks it again, and the focus goes
    // back to the field.
    if (!m_model->textShouldEndEditing(f)) {
        m_fields.value(f)->setStyleSheet(QStringLiteral("background-color: orange;"));
        m_fields.value(f)->setFocus();
        return;
    }
    m_dirty.remove(f);
    // The colour is cleared before refresh, which paints the frequency orange again if the model
    // still warns about it.
    m_fields.value(f)->setStyleSheet(QString());
    m_model->textDidEndEditing(f);
    refresh();
}

void WinEditMultiQso_WinController::refresh()
{
    WindowParts::showFieldTexts(m_fields, *m_model);
    m_labelBand->setText(m_model->band());
    if (m_model->frequencyWarning())
        m_fields.value(MultiField::Frequency)->setStyleSheet(QStringLiteral("background-color: orange;"));
    // The menu is set anew on each refresh. Choosing an entry changes the model first and then
    // refreshes, so the state field shows the result.
    WindowParts::setStateMenu(m_labelState, m_model->stateMenu(), this, [this](const QString &t) {
        m_model->menuStateAction(t);
        refresh();
    });
    WindowParts::setCountyItems(m_popCounty, m_model->countyItems(), m_model->countyIndex());
    m_popCounty->setEnabled(m_model->countyEnabled());
    m_labelCounty->setEnabled(m_model->countyEnabled());  // greyed with its pop-up
    {
        // "No Satellite" empties the mode and clears the band: the controls show what Save writes.
        const QSignalBlocker b(m_comboSatMode);
        // Equal text is not written again, which would move the cursor while the user types.
        if (m_comboSatMode->currentText() != m_model->text(MultiField::SatMode))
            m_comboSatMode->setCurrentText(m_model->text(MultiField::SatMode));
        const QSignalBlocker c(m_popSatRxBand);
        // An empty band shows no selection, and so does a band missing from the list, as findText
        // then gives -1 too.
        m_popSatRxBand->setCurrentIndex(m_model->satRxBand().isEmpty() ? -1 : m_popSatRxBand->findText(m_model->satRxBand()));
    }
    m_comboSatMode->setEnabled(m_model->satelliteControlsEnabled());
    m_popSatRxBand->setEnabled(m_model->satelliteControlsEnabled());
}

// Returns at once while a save is waiting, so a second call cannot store the same edit twice.
void WinEditMultiQso_WinController::pushSavePushed()
{
    if (m_saving)
        return;
    // Save can be triggered while the cursor is still in a field, before its editing has ended.
    // The typed text the model accepts is ended here, so that it takes effect before prepareSave.
    if (QWidget *w = focusWidget())
        for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it)
            if (it.value() == w && m_dirty.contains(it.key()) && m_model->textShouldEndEditing(it.key()))
                m_model->textDidEndEditing(it.key());
    // Taken once and passed along to saveLanded, so saveStored gets exactly what was stored and
    // not what was typed during the wait.
    const MultiQsoEditModel::PreparedSave save = m_model->prepareSave();
    // The synced store is this program's alone: no other program holds it.
    if (m_log->isSyncLog()) {
        saveLanded(MultiQsoEditModel::storeSave(*m_log, save), save);
        return;
    }
    m_saving = true;
    m_buttonSave->setEnabled(false);
    // saveLanded runs when the job comes back to an open window; saveLandedWithoutWindow covers
    // one already closed, so the caller sets it before the save starts.
    storeEditWhenFree<MultiQsoEditModel>(
        this, m_labelHeld, tr("Another program holds the logbook: the QSOs are saved when it lets go"), *m_log,
        m_quitting, save, [this](const auto &r, const auto &stored) { saveLanded(r, stored); },
        [](const MultiQsoEditModel::SaveResult &r) { return r.error; }, saveLandedWithoutWindow);
}

// Common end of the direct and the waiting save. Saving is allowed again before the result is
// checked, so after an error the window stays open with its input and Save can be pushed once
// more.
void WinEditMultiQso_WinController::saveLanded(const MultiQsoEditModel::SaveResult &r,
                                               const MultiQsoEditModel::PreparedSave &save)
{
    m_saving = false;
    m_buttonSave->setEnabled(true);
    m_labelHeld->hide();
    if (!r.saved) {
        WindowParts::showDatabaseError(this, r.error);
        return;
    }
    // The model learns of the stored edit before accept closes the window.
    m_model->saveStored(save);
    accept();
}

} // namespace tvk::qsoedit
