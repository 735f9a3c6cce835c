#pragma once
// The multi-QSO edit window. Open it as a sheet over the caller:
//   auto *w = new tvk::qsoedit::WinEditMultiQso_WinController(parent);
//   w->setQsosToEdit(selected);
//   w->setAttribute(Qt::WA_DeleteOnClose);
//   w->open();
// All rules are MultiQsoEditModel's; this class only mirrors it.
#include <QDialog>
#include <QHash>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>

#include "qsoedit/MultiEditLogic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace tvk::qsoedit {

class QsoTableModel;

class WinEditMultiQso_WinController : public QDialog {
public:
    explicit WinEditMultiQso_WinController(QWidget *parent = nullptr);
    ~WinEditMultiQso_WinController() override;

    void setQsosToEdit(const QsoList &qsos);
    MultiQsoEditModel &model() { return *m_model; }
    // A logbook another program holds: the save waits on a job (Save
    // disabled, the hold said once) and the window closes once it is stored.
    void pushSavePushed();
    // A save that lands after its window closed: "" when stored, else why not.
    std::function<void(const QString &failure)> saveLandedWithoutWindow;

private:
    void saveLanded(const MultiQsoEditModel::SaveResult &r, const MultiQsoEditModel::PreparedSave &save);
    void refresh();
    void endEditing(MultiField f);

    std::unique_ptr<logbook::LogModel> m_log;
    std::unique_ptr<reference::DXCCModel> m_dx;
    std::unique_ptr<common::MyFunctions> m_fucs;
    std::unique_ptr<MultiQsoEditModel> m_model;
    QsoTableModel *m_table = nullptr;
    QHash<MultiField, QLineEdit *> m_fields;
    // Fields typed in since their last end of editing (only those end editing).
    QSet<MultiField> m_dirty;
    QList<QLabel *> m_stationLabels;
    QLabel *m_labelBand = nullptr;
    QComboBox *m_comboMode = nullptr;
    QToolButton *m_labelState = nullptr;
    QComboBox *m_popCounty = nullptr;
    QLabel *m_labelCounty = nullptr;
    QComboBox *m_popSatName = nullptr;
    QComboBox *m_comboSatMode = nullptr;
    QComboBox *m_popSatRxBand = nullptr;
    QLabel *m_labelHeld = nullptr;
    QPushButton *m_buttonSave = nullptr;
    bool m_saving = false;
    std::shared_ptr<std::atomic_bool> m_quitting = std::make_shared<std::atomic_bool>(false);
};

} // namespace tvk::qsoedit
