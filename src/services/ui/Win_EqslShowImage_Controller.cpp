/*
 * Fetches one card in two chained requests, decodes it and hands it to a background save. loadurl
 * asks for the page, pageAnswered finds the image address in it and asks for that, and
 * imageAnswered fills m_image, which saving and copying depend on. The QSO must be set before
 * loadurl: the window title comes from it, and later the file stem and time. The Save button's
 * enabled state doubles as the record that a card is loaded and not yet taken for saving. Encoding
 * and disk work use copies on a job, and the outcome returns to the main thread.
 */
#include "services/ui/Win_EqslShowImage_Controller.h"

#include <cerrno>
#include <cstring>

#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/NamedColors.h"
#include "platform/AtomicFile.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "services/QslExchange.h"
#include "services/ui/EqslOut_Controller.h"
#include "services/ui/QslWindowParts.h"

namespace tvk::services {

QImage decodeCardImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A static setting in Qt: it holds for every image reader in the process, not just this one.
    reader.setAllocationLimit(64);  // MiB; a card is far smaller
    // Reads the size before any pixels are decoded. The two limits catch different images: 8000 x
    // 8000 passes the side check but needs about 244 MiB at 4 bytes a pixel, so read() refuses it,
    // while 9000 x 10 needs little memory and is stopped by its width. A format that reports no
    // size is left to the allocation limit alone.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > 8000 || size.height() > 8000))
        return QImage();
    return reader.read();
}

// Claims the name with an empty file first, then fills it through the atomic writer. Returns the
// path, or a null string with the reason in *error, which must point to a string.
QString writeNewFile(const QString &folder, const QString &stem, const QByteArray &bytes, const QDateTime &when,
                     QString *error)
{
    const QDir dir(folder);
    // The empty folder needs its own test: QDir takes an empty path as the current directory,
    // which exists.
    if (folder.isEmpty() || !dir.exists()) {
        *error = QObject::tr("See the Preferences eQSL tab!");
        return QString();
    }
    const QString path = dir.filePath(stem + QStringLiteral(".png"));
    QFile claim(path);
    // Taking the name exclusively: a card saved before (or by another window) is never overwritten.
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = QFileInfo::exists(path) ? QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(EEXIST)))
                                         : claim.errorString();
        return QString();
    }
    claim.close();
    if (!platform::writeFileAtomically(path, bytes, error)) {
        // Gives the claimed name back; the empty file left behind would make the next try fail as
        // already existing.
        QFile::remove(path);
        return QString();
    }
    // The file carries the QSO's time (Linux keeps no settable creation date).
    if (when.isValid()) {
        QFile stamped(path);
        // ReadWrite keeps the content, where WriteOnly alone would truncate the PNG just written.
        // If the file can't be opened here, the card still counts as saved.
        if (stamped.open(QIODevice::ReadWrite)) {
            stamped.setFileTime(when, QFileDevice::FileModificationTime);
            stamped.setFileTime(when, QFileDevice::FileAccessTime);
        }
    }
    return path;
}

Win_EqslShowImage_Controller::Win_EqslShowImage_Controller(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_labelImage(new QLabel(this))
    , m_labelStatus(new QLabel(this))
    , m_buttonSave(new QPushButton(tr("Save"), this))
    , m_buttonSaveClose(new QPushButton(tr("Save and Close"), this))
    , m_buttonCopy(new QPushButton(tr("Copy"), this))
{
    setObjectName(QStringLiteral("Win_EqslShowImage_Controller"));
    common::applyWindowBackground(this);
    m_labelImage->setAlignment(Qt::AlignCenter);
    m_labelImage->setMinimumSize(330, 210);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_labelStatus, 1);
    buttons->addWidget(m_buttonCopy);
    buttons->addWidget(m_buttonSave);
    buttons->addWidget(m_buttonSaveClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_labelImage, 1);
    layout->addLayout(buttons);
    setSaveEnabled(false);
    m_buttonCopy->setEnabled(false);
    connect(m_buttonSave, &QPushButton::clicked, this, [this] { buttonSavePushed(); });
    connect(m_buttonSaveClose, &QPushButton::clicked, this, [this] { buttonSaveAndClosePushed(); });
    connect(m_buttonCopy, &QPushButton::clicked, this, [this] { buttonWriteCBPushed(); });
}

Win_EqslShowImage_Controller::~Win_EqslShowImage_Controller() = default;

// Stops the fetches, whose callbacks hold a plain this. A save already handed to its job carries
// its own copies and still runs to its end.
void Win_EqslShowImage_Controller::closeEvent(QCloseEvent *event)
{
    m_http.abortAll();
    QWidget::closeEvent(event);
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
}

void Win_EqslShowImage_Controller::setSaveEnabled(bool on)
{
    m_buttonSave->setEnabled(on);
    m_buttonSaveClose->setEnabled(on);
}

void Win_EqslShowImage_Controller::loadurl(const QUrl &cardPage)
{
    setWindowTitle(QStringLiteral("%1 %2 %3").arg(m_qso.callsign, m_qso.band, m_qso.mode));
    qslui::showStatus(m_labelStatus, tr("Loading ..."), false);
    m_http.get(cardPage, qsl::kMaxImageBytes, qsl::kShortTimeoutMs,
               [this, cardPage](const QslAnswer &a) { pageAnswered(cardPage, a); });
}

void Win_EqslShowImage_Controller::pageAnswered(const QUrl &pageUrl, const QslAnswer &a)
{
    if (!a.ok())
        return qslui::showStatus(m_labelStatus, a.failureText(), true);
    const QUrl image = qsl::cardImageUrl(a.body, pageUrl);
    if (!image.isValid()) {
        // Puts the start of the page's text where the card would be, so that a message sent
        // instead of a card can be read.
        m_labelImage->setText(pageAsText(a.body).left(400));
        return qslui::showStatus(m_labelStatus, tr("The page holds no card."), true);
    }
    m_http.get(image, qsl::kMaxImageBytes, qsl::kShortTimeoutMs, [this](const QslAnswer &b) { imageAnswered(b); });
}

void Win_EqslShowImage_Controller::imageAnswered(const QslAnswer &a)
{
    if (!a.ok())
        return qslui::showStatus(m_labelStatus, a.failureText(), true);
    m_image = decodeCardImage(a.body);
    if (m_image.isNull())
        return qslui::showStatus(m_labelStatus, tr("The card is not a readable image."), true);
    // Only the label gets the scaled copy; m_image keeps the full size for saving and copying. A
    // 660 x 400 card in a 330 x 210 label is halved to 330 x 200.
    m_labelImage->setPixmap(QPixmap::fromImage(m_image).scaled(m_labelImage->size().expandedTo(QSize(330, 210)),
                                                               Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_labelStatus->clear();
    setSaveEnabled(true);
    m_buttonCopy->setEnabled(true);
}

// Without an image the callback runs at once, inside this call; otherwise it comes later from the
// event loop.
void Win_EqslShowImage_Controller::saveToFolder(Saved saved)
{
    if (m_image.isNull()) {
        saved(QString(), tr("No card loaded."));
        return;
    }
    // Read on the main thread and copied into the job, so a later change of folder or QSO doesn't
    // affect a save under way.
    const QString folder = platform::UserDefaults::standard().stringForKey(kFolderKey);
    // A QSO handed over from a list may carry only its SQL time text.
    const QDateTime when = m_qso.dateTime.isValid() ? m_qso.dateTime : qsl::utcFromSql(m_qso.sqlDateTime);
    // Encoded and synced on a job: a busy disk's sync would hold every window.
    platform::detachJob(QStringLiteral("eqslCardSave"), [alive = QPointer<QObject>(this), image = m_image, folder,
                                                        stem = qsl::cardFileStem(m_qso), when, saved = std::move(saved)] {
        QString error;
        // Stays null if encoding or writing fails, and that is how callers recognise a failure.
        QString path;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            error = tr("The card could not be written as PNG.");
        else
            path = writeNewFile(folder, stem, png, when, &error);
        // The window is destroyed on the main thread, so testing alive there can't race with its
        // end. If it is gone, a failure is only logged.
        platform::runOnMain([alive, path, error, saved] {
            if (alive)
                saved(path, error);
            else if (path.isNull())
                qWarning("Can't save eQSL image: %s", qPrintable(error));
        });
    });
}

void Win_EqslShowImage_Controller::buttonSavePushed() { save(false); }

void Win_EqslShowImage_Controller::save(bool thenClose)
{
    // Refusals come before the buttons are disabled, so a plain Save can be tried again once the
    // folder is set.
    const auto refuse = [this, thenClose](const QString &title, const QString &text) {
        QMessageBox::critical(this, QStringLiteral("Tavrikon"), title + QLatin1Char('\n') + text);
        if (thenClose)
            close();
    };
    const QString folder = platform::UserDefaults::standard().stringForKey(kFolderKey);
    if (folder.isEmpty())
        return refuse(tr("Download folder not selected yet:"), tr("See the Preferences eQSL tab!"));
    if (!QFileInfo(folder).isDir())
        return refuse(tr("Can't save eQSL image:"), tr("The folder %1 is no longer there.").arg(folder));
    // Taken at once: the card is saved once, not again while the disk is busy.
    setSaveEnabled(false);
    // Capturing a plain this is enough, as saveToFolder drops the callback once the window is
    // gone.
    saveToFolder([this, thenClose](const QString &path, const QString &error) {
        if (path.isNull()) {
            // Only a failure enables saving again; after a success the buttons stay off until
            // another image arrives.
            setSaveEnabled(true);
            QMessageBox::warning(this, QStringLiteral("Tavrikon"), tr("Can't save file:") + QLatin1Char('\n') + error);
        }
        if (thenClose)
            close();
    });
}

void Win_EqslShowImage_Controller::buttonSaveAndClosePushed() { save(true); }

void Win_EqslShowImage_Controller::buttonWriteCBPushed()
{
    if (!m_image.isNull())
        QGuiApplication::clipboard()->setImage(m_image);
}

void Win_EqslShowImage_Controller::saveAllImages()
{
    if (!m_buttonSave->isEnabled())
        return;
    setSaveEnabled(false);
    // The outcome is ignored here, so saving many cards brings up no dialogs.
    saveToFolder([](const QString &, const QString &) {});
}

} // namespace tvk::services
