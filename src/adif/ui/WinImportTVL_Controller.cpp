/*
 * Lets the user pick another logbook file, checks it in a background run and then imports it in a
 * second run. Both runs go through startRun with lambdas that hold the session by shared pointer,
 * so the work does not depend on the window staying open. The check's result passes through
 * m_afterCheck to runStateChanged, which alone decides after a run whether the import button
 * opens. Every run clears that flag, so one check allows one import.
 */
#include "adif/ui/WinImportTVL_Controller.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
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

WinImportTVL_Controller::WinImportTVL_Controller(QWidget *parent)
    : ImportDialog(parent)
    , m_myLog(std::make_shared<logbook::LogModel>())
{
    setWindowTitle(tr("Import another logbook"));
    setObjectName(QStringLiteral("WinImportTVL_Controller"));
    // The store works on a reference to the log and the session on a reference to the store. Each
    // deleter holds the shared pointer of the layer below, so a run that keeps just the session
    // keeps all three alive, and they go in the order session, store, log.
    m_store = std::shared_ptr<LogModelImportStore>(new LogModelImportStore(*m_myLog), [log = m_myLog](auto *p) { delete p; });
    m_session = std::shared_ptr<TavlImportSession>(new TavlImportSession(*m_store), [store = m_store](auto *p) { delete p; });
    m_session->setMarkerFolder(platform::getApplicationDirectory());

    m_buttonRead = new QPushButton(tr("Read file…"), this);
    m_checkShowNewOnes = new QCheckBox(tr("Show new ones"), this);
    m_buttonImport = new QPushButton(tr("Import"), this);
    m_buttonImport->setEnabled(false);
    m_buttonFinished = new QPushButton(tr("Close"), this);
    m_progbar = new QProgressBar(this);
    m_progbar->setVisible(false);
    m_textInfo = new ImportMessageView(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_buttonRead);
    top->addWidget(m_checkShowNewOnes);
    top->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_progbar, 1);
    bottom->addWidget(m_buttonStop);
    bottom->addWidget(m_buttonImport);
    bottom->addWidget(m_buttonFinished);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(m_textInfo, 1);
    v->addLayout(bottom);
    resize(700, 480);

    m_checkShowNewOnes->setChecked(
        platform::UserDefaults::standard().integerForKey(QStringLiteral("ImportShowNewOnes_2")) != 0);
    connect(m_buttonRead, &QPushButton::clicked, this, [this] { buttonReadFilePushed(); });
    connect(m_buttonImport, &QPushButton::clicked, this, [this] { buttomImportPushed(); });
    connect(m_buttonFinished, &QPushButton::clicked, this, [this] { buttonFinishedPushed(); });
    // With this as context object, the timer is dropped if the window is destroyed before the 200
    // ms are over.
    QTimer::singleShot(200, this, [this] { requestFile(); });
}

WinImportTVL_Controller::~WinImportTVL_Controller() = default;

void WinImportTVL_Controller::requestFile()
{
    if (m_running)
        return;
    auto *dlg = common::takeFilePanel(this, tr("Choose a logbook to import"), [this](const QString &path) {
        if (!path.isEmpty())
            QTimer::singleShot(200, this, [this, path] { checkFileWithUrl(path); });
    });
    dlg->setNameFilter(tr("Logbooks (*.tavl)"));
    dlg->setFileMode(QFileDialog::ExistingFile);
    dlg->open();
}

void WinImportTVL_Controller::checkFileWithUrl(const QString &path)
{
    if (m_running)
        return;
    auto session = m_session;
    // The count sits in shared memory because the run writes it and the finish callback reads it
    // later, when this function has long returned.
    auto found = std::make_shared<qsizetype>(0);
    startRun([session, path, found](const ImportSink &s) { *found = session->checkFileWithUrl(path, s); },
             [this, found] { m_afterCheck = *found > 0; });
}

void WinImportTVL_Controller::runStateChanged(bool running)
{
    for (QWidget *w : {static_cast<QWidget *>(m_buttonRead), static_cast<QWidget *>(m_buttonImport),
                       static_cast<QWidget *>(m_buttonFinished), static_cast<QWidget *>(m_checkShowNewOnes)})
        w->setEnabled(!running);
    if (!running) {
        // Overrides the loop above, which has just enabled the button. If a check found 12 QSOs
        // the flag is true and the button opens; after the import the flag is still false from the
        // reset below, so the button stays off until another check.
        m_buttonImport->setEnabled(m_afterCheck);
        m_afterCheck = false;
        m_progbar->setVisible(false);
        m_progbar->setValue(0);
    }
}

void WinImportTVL_Controller::buttomImportPushed()
{
    if (m_running)
        return;
    bool sendToLan = false;
    if (ImportOptions::networkDistributionPossible()) {
        QMessageBox box(QMessageBox::Information, tr("You are going to import a log file"),
                        tr("Do you want to distribute imported QSOs over network?"), QMessageBox::NoButton, this);
        QPushButton *no = box.addButton(tr("No"), QMessageBox::RejectRole);
        QPushButton *yes = box.addButton(tr("Yes"), QMessageBox::AcceptRole);
        box.setDefaultButton(no);
        box.exec();
        // Any answer but Yes, Escape included, leaves the QSOs local.
        sendToLan = box.clickedButton() == yes;
    }
    auto session = m_session;
    // The checkbox is read here, before the run starts, so the run never touches a widget.
    const bool showNewOnes = m_checkShowNewOnes->isChecked();
    startRun([session, showNewOnes, sendToLan](const ImportSink &s) { session->run(showNewOnes, sendToLan, s); },
             nullptr);
}

void WinImportTVL_Controller::buttonFinishedPushed()
{
    platform::UserDefaults::standard().setBool(QStringLiteral("ImportShowNewOnes_2"), m_checkShowNewOnes->isChecked());
    close();
}

} // namespace tvk::adif
