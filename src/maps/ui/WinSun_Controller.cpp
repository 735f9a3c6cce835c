/*
 * Loads one web page or image and shows it in a window, again after each run of a repeating timer.
 * restartWindow starts the timer and calls loadData, which cancels a running request, puts up the
 * loading text and 300 ms later lets loadData_2 send the request. The finished handler there
 * passes the body to showAnswer, which picks the image label or the text view in m_stack. m_reply
 * is shared by loading, closing and destruction, so that each can abort the running request.
 */
#include "maps/ui/WinSun_Controller.h"

#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "common/MyFunctions.h"
#include "common/SolarPageAddress.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "platform/WebAddress.h"

namespace tvk::maps {

namespace {
constexpr int kSolarReloadMs = 1800 * 1000;
constexpr int kSolarTimeoutMs = 30 * 1000;

// Shows HTML as text: nothing it refers to (images, styles) is fetched.
class OfflineTextBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // An empty variant tells the text document that the resource is missing, so it renders without
    // it.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};
} // namespace

WinSun_Controller::WinSun_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Window colours the margins around the stack and Base the background of the text view, so
    // both are set to make one even surface. Dark grey stands in when no colour is found for the
    // key.
    setWindowTitle(tr("Sun Activity"));
    const QColor background =
        common::MyFunctions::colorForKey(QStringLiteral("RozUdaQslBgColor")).value_or(QColor(Qt::darkGray));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Base, background);
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    imageView = new QLabel(m_stack);
    imageView->setAlignment(Qt::AlignCenter);
    webView = new OfflineTextBrowser(m_stack);
    webView->setOpenLinks(false);
    webView->setFrameShape(QFrame::NoFrame);
    m_stack->addWidget(webView);
    m_stack->addWidget(imageView);
    layout->addWidget(m_stack);
    resize(520, 360);
    m_net = new QNetworkAccessManager(this);
    reloadTimer = new QTimer(this);
    reloadTimer->setInterval(kSolarReloadMs);
    connect(reloadTimer, &QTimer::timeout, this, &WinSun_Controller::loadData);
    restartWindow();
}

WinSun_Controller::~WinSun_Controller()
{
    // abort emits finished at once, and that handler uses webView and m_stack, so it has to run
    // here, while the child widgets still exist.
    if (m_reply)
        m_reply->abort();
}

void WinSun_Controller::restartWindow()
{
    // Starting a running timer begins its interval anew, so the next automatic load comes a full
    // 30 minutes after this one. It also revives the timer that closeEvent stopped.
    reloadTimer->start();
    loadData();
}

void WinSun_Controller::loadData()
{
    if (m_reply)
        m_reply->abort();
    m_stack->setCurrentWidget(webView);
    webView->setHtml(QStringLiteral("<font color='red'>Loading ...</font>"));
    QTimer::singleShot(300, this, &WinSun_Controller::loadData_2);
}

QString WinSun_Controller::pageAddress()
{
    auto &d = platform::UserDefaults::standard();
    // Never set: the default page; set to an empty text: nothing.
    if (!d.hasStoredValue(QStringLiteral("HamQslUrl")))
        return common::defaultSolarPageAddress();
    return d.stringForKey(QStringLiteral("HamQslUrl")).trimmed();
}

void WinSun_Controller::loadData_2()
{
    const QString address = pageAddress();
    const QUrl url(address);
    // Leaving here sends no request and emits no loadFinished. The timer keeps running, so the
    // address is looked up again at the next load.
    if (address.isEmpty() || !platform::isAllowedWebAddress(url))
        return;  // the loading text stays
    QNetworkRequest request = platform::serviceRequest(url, kSolarTimeoutMs);
    // Always a fresh page, never a cached one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_net->get(request);
    platform::guardWebRedirects(reply, url);
    m_reply = reply;
    // Stops an oversized download while it is still arriving, without waiting for its end.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > kMaxImageBytes)
            reply->abort();
    });
    // Runs after success, failure and abort alike, and loadFinished follows in each case. The
    // reply is deleted later because this is still its own signal.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError) {
            // Asking for one byte above the limit reveals a body that is too long: 4194305 bytes
            // read means more than 4 MiB, and nothing of it is shown.
            const QByteArray body = reply->read(kMaxImageBytes + 1);
            if (body.size() <= kMaxImageBytes)
                showAnswer(body, reply->header(QNetworkRequest::ContentTypeHeader).toString());
        } else if (platform::deadlinePassed(reply)) {
            webView->setPlainText(platform::deadlineText(reply));
            m_stack->setCurrentWidget(webView);
        }
        emit loadFinished();
    });
}

bool WinSun_Controller::showAnswer(const QByteArray &body, const QString &contentType)
{
    QImage image;
    // Image decoding is tried for everything not declared as text, so an image with a missing
    // content type is still shown. Undecodable data declared as image/png matches neither branch
    // and leaves the view as it was.
    if (!contentType.startsWith(QLatin1String("text/")) && image.loadFromData(body)) {
        imageView->setPixmap(QPixmap::fromImage(image));
        m_stack->setCurrentWidget(imageView);
        return true;
    }
    if (contentType.contains(QLatin1String("html")) || contentType.startsWith(QLatin1String("text/"))) {
        webView->setHtml(QString::fromUtf8(body));
        m_stack->setCurrentWidget(webView);
        return true;
    }
    return false;
}

QString WinSun_Controller::shownText() const
{
    // While an image is up this still gives the earlier text, since showAnswer leaves webView
    // untouched for images.
    return webView->toPlainText();
}

bool WinSun_Controller::showsImage() const
{
    return m_stack->currentWidget() == imageView;
}

void WinSun_Controller::closeEvent(QCloseEvent *event)
{
    if (m_reply)
        m_reply->abort();
    // Without this the hidden window would go on loading every 30 minutes.
    reloadTimer->stop();
    event->accept();
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed,
                                                       QVariant::fromValue<QObject *>(this));
}

} // namespace tvk::maps
