#pragma once
// The window that copies every QSO of another logbook file (".tavl") into
// the open logbook, optionally reporting what the file brings that is not
// confirmed yet. The work is done by TavlImportSession.
//
// Open it as a sheet over the logging window:
//   auto *w = new tvk::adif::WinImportTVL_Controller(parent);
//   w->setAttribute(Qt::WA_DeleteOnClose);
//   w->open();
#include <QDialog>

#include <memory>

#include "adif/AdifImport.h"

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace tvk::logbook {
class LogModel;
}

namespace tvk::adif {

class ImportMessageView;

class WinImportTVL_Controller : public QDialog {
public:
    explicit WinImportTVL_Controller(QWidget *parent = nullptr);
    ~WinImportTVL_Controller() override;

    void requestFile();
    void checkFileWithUrl(const QString &path);
    void buttonReadFilePushed() { requestFile(); }
    void buttomImportPushed();
    void buttonFinishedPushed();

    QPushButton *buttonImport() const { return m_buttonImport; }
    ImportMessageView *textInfo() const { return m_textInfo; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    ImportSink sink();
    bool m_running = false;
    std::unique_ptr<logbook::LogModel> m_myLog;
    std::unique_ptr<LogModelImportStore> m_store;
    std::unique_ptr<TavlImportSession> m_session;
    QPushButton *m_buttonRead = nullptr;
    QPushButton *m_buttonImport = nullptr;
    QPushButton *m_buttonFinished = nullptr;
    QCheckBox *m_checkShowNewOnes = nullptr;
    QProgressBar *m_progbar = nullptr;
    ImportMessageView *m_textInfo = nullptr;
};

} // namespace tvk::adif
