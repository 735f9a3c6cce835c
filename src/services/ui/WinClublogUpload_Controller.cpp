/*
 * Runs a dialog that starts a Club Log upload and acts as the client's progress delegate
 * meanwhile. The upload button registers the dialog with the client and then starts one of two
 * uploads, chosen by the flag given at construction. The client reports back through
 * clublogCurrentValue and clublogCurrentStatus. Closing the dialog or destroying it withdraws the
 * registration, provided it still points at this dialog.
 */
#include "services/ui/WinClublogUpload_Controller.h"

#include "common/ui/NamedColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::services {

WinClublogUpload_Controller::WinClublogUpload_Controller(ClublogLogStuff *client, bool fullUpload, QWidget *parent)
    : QDialog(parent)
    , m_client(client)
    , m_fullUpload(fullUpload)
    , m_progBar(new QProgressBar(this))
    , m_labelLine1(new QLabel(this))
    , m_labelLine2(new QLabel(this))
    , m_buttonUpload(new QPushButton(tr("Upload"), this))
    , m_buttonClose(new QPushButton(tr("Close"), this))
{
    setObjectName(QStringLiteral("WinClublogUpload_Controller"));
    setWindowTitle(tr("Club Log"));
    common::applyWindowBackground(this);
    m_labelLine1->setObjectName(QStringLiteral("labelLine1"));
    m_labelLine2->setObjectName(QStringLiteral("labelLine2"));
    m_labelLine2->setWordWrap(true);
    m_progBar->setObjectName(QStringLiteral("progBar"));
    m_progBar->setRange(0, 100);
    m_progBar->setVisible(false);
    m_buttonUpload->setObjectName(QStringLiteral("buttonUpload"));
    m_buttonUpload->setDefault(true);
    m_buttonClose->setObjectName(QStringLiteral("buttonClose"));

    if (fullUpload) {
        m_labelLine1->setText(tr("Upload the whole log to Club Log"));
        m_labelLine2->setText(tr("Your log at Club Log will be replaced by this logbook!"));
    } else {
        m_labelLine1->setText(tr("Upload to Club Log"));
        m_labelLine2->setText(tr("Only new logged QSOs will be uploaded!"));
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_buttonClose);
    buttons->addWidget(m_buttonUpload);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_labelLine1);
    layout->addWidget(m_labelLine2);
    layout->addWidget(m_progBar);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(m_buttonUpload, &QPushButton::clicked, this, [this] { buttonUploadPushed(); });
    connect(m_buttonClose, &QPushButton::clicked, this, [this] { buttonClosePushed(); });
}

WinClublogUpload_Controller::~WinClublogUpload_Controller()
{
    // m_client is a QPointer and reads as null if the client was destroyed first. The comparison
    // keeps this dialog from removing a delegate that was registered after it.
    if (m_client && m_client->progressDelegate() == this)
        m_client->setProgressDelegate(nullptr);
}

WinClublogUpload_Controller *WinClublogUpload_Controller::runSheet(ClublogLogStuff *client, bool fullUpload,
                                                                   QWidget *parent)
{
    auto *sheet = new WinClublogUpload_Controller(client, fullUpload, parent);
    // The returned pointer dangles once the sheet has closed, so a caller that keeps it needs a
    // QPointer.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

void WinClublogUpload_Controller::buttonUploadPushed()
{
    m_labelLine1->clear();
    // Nothing in this class enables the button again, so a second upload by click needs a new
    // sheet.
    m_buttonUpload->setEnabled(false);
    if (!m_client) {
        m_labelLine2->setText(tr("Club Log is not available."));
        return;
    }
    // Registered before the upload starts, so that a report sent during the calls below already
    // reaches this dialog.
    m_client->setProgressDelegate(this);
    if (m_fullUpload)
        m_client->performFullLogUpload();
    else
        m_client->performNewQsosUpload();
}

void WinClublogUpload_Controller::buttonClosePushed()
{
    if (m_client && m_client->progressDelegate() == this)
        m_client->setProgressDelegate(nullptr);
    close();
}

void WinClublogUpload_Controller::done(int result)
{
    // Escape ends the sheet like the close button: a later upload's messages go nowhere.
    if (m_client && m_client->progressDelegate() == this)
        m_client->setProgressDelegate(nullptr);
    QDialog::done(result);
}

void WinClublogUpload_Controller::clublogCurrentValue(double value)
{
    // The value is a percentage, with negative numbers as signals: -2 or less hides the bar,
    // exactly -1 shows it as busy. Other values are clamped and cut to whole numbers: 42.7 shows
    // 42, 130 shows 100 and -0.5 shows 0.
    if (value <= -2) {
        m_progBar->setVisible(false);
        m_progBar->setRange(0, 100);
        return;
    }
    m_progBar->setVisible(true);
    if (value == -1) {
        m_progBar->setRange(0, 0);  // busy, no known end
    } else {
        // A busy phase leaves the range at 0 to 0, which Qt draws without a percentage, so the
        // range is restored before the value.
        m_progBar->setRange(0, 100);
        m_progBar->setValue(int(qBound(0.0, value, 100.0)));
    }
}

void WinClublogUpload_Controller::clublogCurrentStatus(const QString &status)
{
    m_labelLine2->setText(status);
}

} // namespace tvk::services
