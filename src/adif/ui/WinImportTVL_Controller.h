#pragma once
// The window that copies every QSO of another logbook file (".tavl") into
// the open logbook, optionally reporting what the file brings that is not
// confirmed yet. The work is done by TavlImportSession.
//
// Open it as a sheet over the logging window:
//   auto *w = new tvk::adif::WinImportTVL_Controller(parent);
//   w->setAttribute(Qt::WA_DeleteOnClose);
//   w->open();

#include <memory>

#include "adif/AdifImport.h"
#include "adif/ui/ImportDialog.h"

class QCheckBox;
class QPushButton;

namespace tvk::logbook {
class LogModel;
}

namespace tvk::adif {

class WinImportTVL_Controller : public ImportDialog {
public:
    explicit WinImportTVL_Controller(QWidget *parent = nullptr);
    ~WinImportTVL_Controller() override;

    void requestFile();
    void checkFileWithUrl(const QString &path);
    void buttonReadFilePushed() { requestFile(); }
    void buttomImportPushed();
    void buttonFinishedPushed();

    QPushButton *buttonImport() const { return m_buttonImport; }

private:
    void runStateChanged(bool running) override;

    // Shared with a run on its thread, which may outlive the window.
    std::shared_ptr<logbook::LogModel> m_myLog;
    std::shared_ptr<LogModelImportStore> m_store;
    std::shared_ptr<TavlImportSession> m_session;
    bool m_afterCheck = false;
    QPushButton *m_buttonRead = nullptr;
    QPushButton *m_buttonImport = nullptr;
    QPushButton *m_buttonFinished = nullptr;
    QCheckBox *m_checkShowNewOnes = nullptr;
};

} // namespace tvk::adif
