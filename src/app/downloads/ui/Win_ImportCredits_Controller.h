#pragma once
// Sheets that bring award credits into the logbook: the DXCC credit file of
// LoTW (ADIF) and the QSO list of the IOTA programme (CSV). They show the
// report of the logic in logbook/CreditImport.h and hold no rules.
#include <QDialog>

#include <functional>
#include <memory>

#include "logbook/CreditImport.h"

class QHBoxLayout;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tvk::reference::ui {

class CreditWindowBase : public QDialog {
public:
    // Settings: the hosts of the award services' web pages.
    static inline const QString kLotwWebHostKey = QStringLiteral("LotwWebHost");
    static inline const QString kIotaWebHostKey = QStringLiteral("IotaWebHost");

    void addMessageWithText(const QString &text, logbook::ReportLine::Kind kind);
    void addReport(const logbook::Report &report);
    QString reportText() const;
    bool importEnabled() const;

protected:
    CreditWindowBase(std::unique_ptr<logbook::CreditStore> store, const QString &title, QWidget *parent);
    void buttonFinishedPushed() { accept(); }
    static void openPage(const QString &hostKey, const QString &path, const QString &query);
    // Asks for the credit file; picked gets the chosen path.
    void pickFile(const QString &title, const QString &filter, std::function<void(const QString &)> picked);
    // The import button waits for a file that passes the check; a file that
    // fails it takes the one read before out of reach.
    template <class Import>
    void checkFileWith(Import &import, const QString &path);
    // The matching reads and writes the logbook: on a job of its own, the
    // report shown when it ends (the window may have closed by then).
    template <class Import>
    void importWith(Import &import);

    std::shared_ptr<logbook::CreditStore> m_store;
    QPlainTextEdit *textInfo;
    QProgressBar *progImport;
    QPushButton *buttonImport, *buttonDownload, *buttonReadFile, *buttonFinished;
    QHBoxLayout *m_buttons;
};

class Win_ImportCredits_Controller : public CreditWindowBase {
public:
    explicit Win_ImportCredits_Controller(std::unique_ptr<logbook::CreditStore> store, QWidget *parent = nullptr);
    void buttonDownloadPushed();
    void buttonReadFilePushed();
    void checkFileWithUrl(const QString &path);
    void buttomImportPushed();

private:
    logbook::DxccCreditImport m_import;
};

class Win_ImportIotaCredits_Controller : public CreditWindowBase {
public:
    explicit Win_ImportIotaCredits_Controller(std::unique_ptr<logbook::CreditStore> store, QWidget *parent = nullptr);
    void buttonDownloadPushed();
    void buttonLogInPushed();
    void buttonReadFilePushed();
    void checkFileWithUrl(const QString &path);
    void buttomImportPushed();

private:
    logbook::IotaCreditImport m_import;
};

} // namespace tvk::reference::ui
