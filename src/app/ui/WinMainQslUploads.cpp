// The logging window's LoTW and eQSL uploads and its card requests.
#include "app/ui/WinMain_Controller.h"

#include <memory>

#include <QDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "adif/Adif.h"
#include "app/AppDelegate.h"
#include "logbook/LogModel.h"
#include "network/TcpServer.h"
#include "network/Udp.h"
#include "platform/UserDefaults.h"
#include "services/QslExchange.h"
#include "services/ui/QslWindowParts.h"

namespace tvk::app {

using logbook::QsoClass;
using logbook::QsoList;

namespace {
network::TcpServer *stationServer(AppDelegate *d)
{
    auto *udp = d ? qobject_cast<network::Udp *>(d->myUdp()) : nullptr;
    return udp ? udp->tcpServer() : nullptr;
}

// The logbook an upload was taken from. Another may be opened while the
// service works; the marks then belong to this one, never to the rows of the
// same numbers in the logbook opened since.
struct UploadOrigin {
    bool synced = false;
    QString path;
};

UploadOrigin originOf(logbook::LogModel &log)
{
    return {log.isSyncLog(), log.isSyncLog() ? QString() : log.logFilePath()};
}

// The logbook to mark: the window's while it is the upload's own, else the
// upload's file opened by itself; nullptr when the synced logbook was left.
logbook::LogModel *markedLogbook(logbook::LogModel *current, const UploadOrigin &origin,
                                 std::unique_ptr<logbook::LogModel> &own)
{
    if (current && current->isSyncLog() == origin.synced && (origin.synced || current->logFilePath() == origin.path))
        return current;
    if (origin.synced || origin.path.isEmpty())
        return nullptr;
    own = std::make_unique<logbook::LogModel>(origin.path);
    return own->logFilePath().isEmpty() ? nullptr : own.get();
}
} // namespace

services::TqslRunner &WinMain_Controller::tqslRunner()
{
    if (!m_tqsl)
        m_tqsl = std::make_unique<services::TqslRunner>();
    return *m_tqsl;
}

void WinMain_Controller::menuQslLotwOut()
{
    if (!m_log || tqslRunner().isRunning())
        return;
    const QsoList selected = selectedQsos();
    const QsoList qsos = selected.isEmpty() ? m_log->getQsos4LotwUpload() : selected;
    if (qsos.isEmpty())
        return warn(tr("No QSOs uploaded!"), tr("No new QSOs found"), true);
    QString records;
    for (const QsoClass &q : qsos)
        records += adif::Adif::makeOneLotwRecord(q);
    const QVariantMap prefs = m_log->getLotwPrefs();
    auto &defaults = platform::UserDefaults::standard();
    // The signing password never goes on a command line; TQSL asks for it.
    const QString noteKey = QStringLiteral("TqslAsksForSigningPassword");
    if (!prefs.value(QStringLiteral("LoTWSigningPW")).toString().isEmpty() && !defaults.boolForKey(noteKey)) {
        defaults.setBool(noteKey, true);
        warn(tr("TQSL asks for the signing password itself"),
             tr("The password stored in the preferences is not handed to TQSL, where other users could read it."));
    }
    QString program = defaults.stringForKey(QStringLiteral("LotwTqslPath"));
    if (program.isEmpty())
        program = QStringLiteral("/usr/bin/tqsl");
    const QString folder = defaults.stringForKey(QStringLiteral("tqslFolderUrlStringSecured"));

    auto *progress = new QDialog(window());
    progress->setWindowTitle(QStringLiteral("TQSL"));
    auto *layout = new QVBoxLayout(progress);
    layout->addWidget(new QLabel(tr("TQSL signs and uploads %n QSO(s) ...", nullptr, int(qsos.size())), progress));
    auto *cancel = new QPushButton(tr("Cancel"), progress);
    cancel->setObjectName(QStringLiteral("buttonCancelTqsl"));
    layout->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, [this] { tqslRunner().cancel(); });
    m_tqslProgress = progress;
    progress->show();

    const UploadOrigin origin = originOf(*m_log);
    tqslRunner().start(program, folder, prefs.value(QStringLiteral("lotwlocation")).toString(), records,
                       [this, qsos, origin](const services::TqslResult &r) {
                           // Hidden at once: its deletion waits until the alert below is answered.
                           if (m_tqslProgress) {
                               m_tqslProgress->hide();
                               m_tqslProgress->deleteLater();
                           }
                           if (!r.success)
                               return warn(r.message, r.informative, true);
                           if (tableLog->selectionModel())
                               tableLog->selectionModel()->clearSelection();
                           std::unique_ptr<logbook::LogModel> own;
                           logbook::LogModel *log = markedLogbook(m_log.get(), origin, own);
                           if (!log) {
                               inform(r.message, tr("%n QSOs signed and uploaded", nullptr, int(qsos.size())));
                               return warn(tr("The QSOs were not marked as sent"),
                                           tr("Another logbook was opened during the upload."), true);
                           }
                           // A confirmation stored while TQSL signed (a LoTW download
                           // meanwhile) is kept: the marks build on the letters held now.
                           QsoList marked = qsos;
                           services::qsl::takeStoredLetters(*log, marked, &QsoClass::lotwqsl);
                           for (QsoClass &q : marked) {
                               if (q.lotwqsl == QLatin1String("X") || q.lotwqsl == QLatin1String("S"))
                                   continue;
                               log->updateLogbookField(QStringLiteral("lotwqsl"), q, QStringLiteral("S"));
                               q.lotwqsl = QStringLiteral("S");
                           }
                           if (network::TcpServer *server = stationServer(m_appDelegate))
                               server->postLotwQslStatusChange(marked);
                           loadLogData();
                           textCallsign->setFocus();
                           countShownQSOs();
                           inform(r.message, tr("%n QSOs signed and uploaded", nullptr, int(qsos.size())));
                       });
}

void WinMain_Controller::menuQslEqslOut()
{
    if (!m_log || m_winEqslCtrler)
        return;
    const QsoList selected = selectedQsos();
    m_tempQsoArray = selected.isEmpty() ? m_log->getQsos4eQslUpload() : selected;
    if (m_tempQsoArray.isEmpty())
        return warn(tr("No QSOs uploaded!"), tr("No new QSOs found"), true);
    QList<qint64> targets;
    for (int n = 1; n <= 4; ++n)
        targets << m_log->getUserFieldAdifIdxForNumber(n);
    const QString document = services::qsl::eqslUploadDocument(m_log->getEqslPrefs(), m_tempQsoArray, targets);
    if (document.isNull())
        return warn(tr("No QSOs uploaded!"), tr("The eQSL account settings hold a line break."));
    auto *sheet = new services::EqslOut_Controller(window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_winEqslCtrler = sheet;
    const UploadOrigin origin = originOf(*m_log);
    connect(sheet, &QDialog::finished, this, [this, sheet, origin] {
        if (!sheet->success())
            return;
        std::unique_ptr<logbook::LogModel> own;
        logbook::LogModel *log = markedLogbook(m_log.get(), origin, own);
        if (!log)
            return warn(tr("The QSOs were not marked as sent"), tr("Another logbook was opened during the upload."),
                        true);
        // A card read in the inbox while the service worked: "R" becomes "X".
        services::qsl::takeStoredLetters(*log, m_tempQsoArray, &QsoClass::eqsl);
        for (QsoClass &q : m_tempQsoArray) {
            q.eqsl = services::qsl::eqslLetterAfterUpload(q.eqsl);
            log->updateLogbookField(QStringLiteral("eqsl"), q, q.eqsl);
        }
        if (tableLog->selectionModel())
            tableLog->selectionModel()->clearSelection();
        if (network::TcpServer *server = stationServer(m_appDelegate))
            server->postEqslStatusChange(m_tempQsoArray);
        loadLogData();
        countShownQSOs();
    });
    sheet->sendTextData(document);
    sheet->open();
}

void WinMain_Controller::loadEqslImages()
{
    const auto &request = services::qslui::imageRequester();
    if (!m_log || !request)
        return;
    const QVariantMap prefs = m_log->getEqslPrefs();
    for (const QsoClass &q : selectedQsos())
        request(q, prefs);
}

} // namespace tvk::app
