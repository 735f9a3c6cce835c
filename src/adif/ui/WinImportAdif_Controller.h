#pragma once
// The window that merges an ADIF, ADX or contest-log file into the open
// logbook. It shows options, progress and the message log; the work is done
// by AdifImportSession.
//
// Open it as a sheet over the logging window:
//   auto *w = new tvk::adif::WinImportAdif_Controller(false, parent);  // true: contest file
//   w->setAttribute(Qt::WA_DeleteOnClose);
//   QObject::connect(w, &QDialog::finished, ...reload the log...);
//   w->open();

#include <array>
#include <memory>

#include "adif/AdifImport.h"
#include "adif/ui/ImportDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tvk::logbook {
class LogModel;
}

namespace tvk::adif {

class WinImportAdif_Controller : public ImportDialog {
public:
    explicit WinImportAdif_Controller(bool importContestFile = false, QWidget *parent = nullptr);
    ~WinImportAdif_Controller() override;

    bool importContestFile() const { return m_importContestFile; }
    // Before the window is shown.
    void setImportContestFile(bool v);

    void requestFile();
    void checkFileWithUrl(const QString &path);
    void addMessageWithText(const QString &text, MessageRole role);

    // Actions.
    void buttonReadFilePushed() { requestFile(); }
    void buttomImportPushed();
    void buttonFinishedPushed() { close(); }
    void checkDupesChanged();
    void checkUpdateChanged();
    void checkShowDupesChanged();
    void popQslChanged();
    void comboPowerChanged();
    void popQsoDateChanged();

    // For tests: the controls.
    QPushButton *buttonImport() const { return m_buttonImport; }
    QComboBox *comboPower() const { return m_comboPower; }
    QCheckBox *checkForDupes() const { return m_checkForDupes; }

private:
    void showOverwriteSheet();
    void setBusy(bool busy);
    void runStateChanged(bool running) override { setBusy(running); }
    ImportOptions currentOptions() const;

    bool m_importContestFile = false;
    bool m_afterCheck = false;  // the import button's state once a file check ends
    // Shared with a run on its thread, which may outlive the window.
    std::shared_ptr<logbook::LogModel> m_myLog;
    std::shared_ptr<LogModelImportStore> m_store;
    std::shared_ptr<AdifImportSession> m_session;
    std::array<bool, 23> m_checks{};

    QPushButton *m_buttonRead = nullptr;
    QPushButton *m_buttonImport = nullptr;
    QPushButton *m_buttonFinished = nullptr;
    QCheckBox *m_checkForDupes = nullptr;
    QCheckBox *m_checkUpdate = nullptr;
    QCheckBox *m_checkShowNewOnes = nullptr;
    QCheckBox *m_checkImportNumTx = nullptr;
    QCheckBox *m_checkImportNumRx = nullptr;
    QComboBox *m_popQSL = nullptr;
    QComboBox *m_comboPower = nullptr;
    QComboBox *m_popColorCode = nullptr;
    QComboBox *m_popQsoDate = nullptr;
    QLineEdit *m_textAddToNote = nullptr;
};

} // namespace tvk::adif
