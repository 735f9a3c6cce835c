#pragma once
// The one-QSO edit window. Open it as a sheet over the caller:
//   auto *w = new tvk::qsoedit::EditQSO_WinController(parent);
//   w->setQsoToEdit(qso);
//   w->setAttribute(Qt::WA_DeleteOnClose);
//   connect(w, &QDialog::finished, ...);   // refresh the caller's list
//   w->open();
// All rules are QsoEditModel's; this class only mirrors it.
#include <QDialog>
#include <QHash>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>

#include "qsoedit/EditLogic.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tvk::qsoedit {

class EditQSO_WinController : public QDialog {
public:
    explicit EditQSO_WinController(QWidget *parent = nullptr);
    ~EditQSO_WinController() override;

    void setQsoToEdit(const QsoClass &qso);
    QsoClass qsoToEdit() const { return m_model->qsoToEdit(); }
    QsoEditModel &model() { return *m_model; }

    // Save: the checks here, the write on a job that waits for a file
    // another program holds (said once in the window); the window closes
    // once it is stored, or says why not. Closed meanwhile, the save goes on.
    void pushSavePushed();
    void pushCancelPushed() { reject(); }
    // Told on the main thread when a save stored or refused after the window
    // closed (failure empty when stored): the caller shows the outcome.
    std::function<void(const QString &failure)> saveLandedWithoutWindow;

    // A callbook answer line double-clicked in the logging window while this
    // window is up: the value goes into its field as if typed there, drawn in
    // brown (a state also rebuilds the county list); a county ("ST,COUNTY")
    // is chosen in the county pop-up when it lists it.
    void takeCallbookValue(EditField f, const QString &value);
    void takeCallbookCounty(const QString &county);
    QLineEdit *fieldFor(EditField f) const { return field(f); }
    QComboBox *popSatName() const { return m_popSatName; }
    QComboBox *popCounty() const { return m_popCounty; }
    // Shown when the stored QSO changed since the window opened.
    QLabel *labelChangedUnderneath() const { return m_labelChanged; }
    // Compares the stored QSO with the one the window opened (the synced
    // logbook's replays call it).
    void checkStoredQso();

private:
    QLineEdit *field(EditField f) const { return m_fields.value(f); }
    void refresh();
    void endEditing(EditField f);

    std::unique_ptr<logbook::LogModel> m_log;
    std::unique_ptr<reference::DXCCModel> m_dx;
    std::unique_ptr<common::MyFunctions> m_fucs;
    std::unique_ptr<QsoEditModel> m_model;
    QHash<EditField, QLineEdit *> m_fields;
    // Fields typed in since their last end of editing (only those end editing).
    QSet<EditField> m_dirty;
    QDateTimeEdit *m_picker = nullptr;
    QLabel *m_labelBand = nullptr;
    QLabel *m_labelQrgNote = nullptr;  // "outside your band plan"
    QComboBox *m_comboMode = nullptr;
    QLabel *m_labelDXCC = nullptr;
    QComboBox *m_popContinent = nullptr;
    QToolButton *m_labelState = nullptr;
    QLabel *m_labelCounty = nullptr;
    QComboBox *m_popCounty = nullptr;
    QComboBox *m_popSatName = nullptr;
    QComboBox *m_comboSatMode = nullptr;
    QComboBox *m_popSatRxBand = nullptr;
    QCheckBox *m_checkDxccCredits = nullptr;
    QCheckBox *m_checkIotaCredits = nullptr;
    QList<QLabel *> m_userLabels;
    QLabel *m_labelChanged = nullptr;
    QLabel *m_labelHeld = nullptr;
    QPushButton *m_buttonSave = nullptr;
    bool m_saving = false;  // a save on its way: Save does nothing more
    std::shared_ptr<std::atomic_bool> m_quitting = std::make_shared<std::atomic_bool>(false);
    void showSaveAlert(const QsoEditModel::SaveResult &r);
    void saveLanded(const QsoEditModel::SaveResult &r, const QsoEditModel::PreparedSave &save);
};

} // namespace tvk::qsoedit
