// The logging window's LoTW and eQSL uploads and its card requests.
#include "app/ui/WinMain_Controller.h"

#include <memory>
#include <optional>

#include <QPointer>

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
#include "platform/Queues.h"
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

// The logbook to mark, as a logbook object for a job: the upload's file
// (opened by itself when another was opened meanwhile), or the synced
// logbook while it is in use; none when the synced logbook was left.
std::shared_ptr<logbook::LogModel> markedLogbook(logbook::LogModel *current, bool synced, const QString &path)
{
    if (current && current->isSyncLog() && synced)
        return std::shared_ptr<logbook::LogModel>(current->twin());
    if (synced || path.isEmpty())
        return nullptr;
    return std::make_shared<logbook::LogModel>(path);
}

// An upload's marks stored on a job of their own (another program may hold
// the logbook, and the letters are read QSO by QSO), each building on the
// letter the logbook holds then: next gives the new letter, or none to leave
// it. done gets the QSOs as marked on the main thread, or none when the
// upload's file cannot be opened any more, only while receiver lives.
void storeUploadMarks(QObject *receiver, std::shared_ptr<logbook::LogModel> log, QsoList qsos, const QString &column,
                      QString QsoClass::*letter, std::function<std::optional<QString>(const QString &)> next,
                      std::function<void(const std::optional<QsoList> &)> done)
{
    QPointer<QObject> target(receiver);
    platform::detachJob(QStringLiteral("uploadMarks"), [target, log, qsos, column, letter, next, done]() mutable {
        std::optional<QsoList> marked;
        if (log->isSyncLog() || !log->logFilePath().isEmpty()) {
            services::qsl::takeStoredLetters(*log, qsos, letter);
            for (QsoClass &q : qsos) {
                const std::optional<QString> now = next(q.*letter);
                if (!now)
                    continue;
                log->updateLogbookField(column, q, *now);
                q.*letter = *now;
            }
            marked = qsos;
        }
        platform::runOnMain([target, done, marked] {
            if (target)
                done(marked);
        });
    });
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
    if (!m_log || m_lotwStarting || tqslRunner().isRunning())
        return;
    const QsoList selected = selectedQsos();
    const UploadOrigin origin{m_log->isSyncLog(), m_log->isSyncLog() ? QString() : m_log->logFilePath()};
    // The waiting QSOs and the account are read off the main thread: another
    // program may hold the logbook.
    m_lotwStarting = true;
    readThen(Lookup::LotwUpload, [this, selected, origin](logbook::LogModel &log) -> std::function<void()> {
        const QsoList qsos = selected.isEmpty() ? log.getQsos4LotwUpload() : selected;
        const QVariantMap prefs = qsos.isEmpty() ? QVariantMap() : log.getLotwPrefs();
        const QStringList mapping = qsos.isEmpty() ? QStringList() : adif::Adif::makeMappingInfo(log);
        return [this, qsos, prefs, mapping, origin] {
            m_lotwStarting = false;
            startLotwUpload(qsos, prefs, mapping, origin);
        };
    });
}

void WinMain_Controller::startLotwUpload(const QsoList &qsos, const QVariantMap &prefs, const QStringList &mapping,
                                         const UploadOrigin &origin)
{
    if (qsos.isEmpty())
        return warn(tr("No QSOs uploaded!"), tr("No new QSOs found"), true);
    QString records;
    for (const QsoClass &q : qsos)
        records += adif::Adif::makeOneLotwRecord(q, mapping);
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
                           const QString signedText = tr("%n QSOs signed and uploaded", nullptr, int(qsos.size()));
                           std::shared_ptr<logbook::LogModel> log = markedLogbook(m_log.get(), origin.synced, origin.path);
                           if (!log) {
                               inform(r.message, signedText);
                               return warn(tr("The QSOs were not marked as sent"),
                                           tr("Another logbook was opened during the upload."), true);
                           }
                           // A confirmation stored while TQSL signed (a LoTW download
                           // meanwhile) is kept: the marks build on the letters held now.
                           const auto next = [](const QString &now) -> std::optional<QString> {
                               if (now == QLatin1String("X") || now == QLatin1String("S"))
                                   return std::nullopt;
                               return QStringLiteral("S");
                           };
                           storeUploadMarks(
                               this, log, qsos, QStringLiteral("lotwqsl"), &QsoClass::lotwqsl, next,
                               [this, message = r.message, signedText](const std::optional<QsoList> &marked) {
                                   if (!marked) {
                                       inform(message, signedText);
                                       return warn(tr("The QSOs were not marked as sent"),
                                                   tr("Another logbook was opened during the upload."), true);
                                   }
                                   if (network::TcpServer *server = stationServer(m_appDelegate))
                                       server->postLotwQslStatusChange(*marked);
                                   loadLogData();
                                   textCallsign->setFocus();
                                   countShownQSOs();
                                   inform(message, signedText);
                               });
                       });
}

void WinMain_Controller::menuQslEqslOut()
{
    if (!m_log || m_eqslStarting || m_winEqslCtrler)
        return;
    const QsoList selected = selectedQsos();
    const UploadOrigin origin{m_log->isSyncLog(), m_log->isSyncLog() ? QString() : m_log->logFilePath()};
    // The waiting QSOs, the user fields' kinds and the account are read off
    // the main thread: another program may hold the logbook.
    m_eqslStarting = true;
    readThen(Lookup::EqslUpload, [this, selected, origin](logbook::LogModel &log) -> std::function<void()> {
        const QsoList qsos = selected.isEmpty() ? log.getQsos4eQslUpload() : selected;
        QString document;
        if (!qsos.isEmpty()) {
            QList<qint64> targets;
            for (int n = 1; n <= 4; ++n)
                targets << log.getUserFieldAdifIdxForNumber(n);
            document = services::qsl::eqslUploadDocument(log.getEqslPrefs(), qsos, targets);
        }
        return [this, qsos, document, origin] {
            m_eqslStarting = false;
            m_tempQsoArray = qsos;
            if (m_tempQsoArray.isEmpty())
                return warn(tr("No QSOs uploaded!"), tr("No new QSOs found"), true);
            if (document.isNull())
                return warn(tr("No QSOs uploaded!"), tr("The eQSL account settings hold a line break."));
            startEqslUpload(document, origin);
        };
    });
}

void WinMain_Controller::startEqslUpload(const QString &document, const UploadOrigin &origin)
{
    auto *sheet = new services::EqslOut_Controller(window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_winEqslCtrler = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet, origin] {
        if (!sheet->success())
            return;
        const auto notMarked = [this] {
            warn(tr("The QSOs were not marked as sent"), tr("Another logbook was opened during the upload."), true);
        };
        std::shared_ptr<logbook::LogModel> log = markedLogbook(m_log.get(), origin.synced, origin.path);
        if (!log)
            return notMarked();
        if (tableLog->selectionModel())
            tableLog->selectionModel()->clearSelection();
        // A card read in the inbox while the service worked: "R" becomes "X".
        const auto next = [](const QString &now) -> std::optional<QString> {
            return services::qsl::eqslLetterAfterUpload(now);
        };
        storeUploadMarks(this, log, m_tempQsoArray, QStringLiteral("eqsl"), &QsoClass::eqsl, next,
                         [this, notMarked](const std::optional<QsoList> &marked) {
                             if (!marked)
                                 return notMarked();
                             m_tempQsoArray = *marked;
                             if (network::TcpServer *server = stationServer(m_appDelegate))
                                 server->postEqslStatusChange(*marked);
                             loadLogData();
                             countShownQSOs();
                         });
    });
    sheet->sendTextData(document);
    sheet->open();
}

void WinMain_Controller::loadEqslImages()
{
    const auto &request = services::qslui::imageRequester();
    if (!m_log || !request)
        return;
    const QsoList selected = selectedQsos();
    // The account is read off the main thread: another program may hold the logbook.
    readThen(Lookup::EqslImages, [selected](logbook::LogModel &log) -> std::function<void()> {
        const QVariantMap prefs = log.getEqslPrefs();
        return [selected, prefs] {
            if (const auto &request = services::qslui::imageRequester())
                for (const QsoClass &q : selected)
                    request(q, prefs);
        };
    });
}

} // namespace tvk::app
