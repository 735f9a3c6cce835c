/*
 * Builds the window around the scale and the spot view and keeps both on the same band row and
 * zoom. The constructor only creates the widgets; the subclass has to call setUpCommon, which
 * fills the zoom pop-up, loads the plan and starts the observers and the expiry timer. To bring a
 * band on screen, showBandRow comes first, because drawScale computes zoom and content height from
 * the row it sets, and renewBandMap then repaints the labels. The window holds its own row, zoom
 * and band and pushes changes into both views.
 */
#include "cluster/ui/BandMapWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "cluster/ClusterIntake.h"
#include "cluster/ui/BandMapView.h"
#include "common/BandPlanDefaults.h"
#include "common/MyFunctions.h"
#include "common/ui/NamedColors.h"
#include "logbook/QsoClass.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

using common::OneDxSpotClass;

namespace {
constexpr double kScaleWidth = 70.0;
constexpr int kSpotExpiryMs = 60 * 1000;
} // namespace

void selectStoredIndex(QComboBox *box, qint64 index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? int(index) : 0);
}

BandMapWindow::BandMapWindow(const QString &objectName, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(objectName);
    setWindowTitle(tr("Band Map"));
    resize(260, 640);

    m_popPPK = new QComboBox(this);
    m_popPPK->setObjectName(QStringLiteral("popPPK"));
    m_popupTimer = new QComboBox(this);
    m_popupTimer->setObjectName(QStringLiteral("popupTimer"));
    m_popupTimer->addItems(bandMapLifetimeTitles());

    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // Has no parent at first; setWidget in setUpCommon hands it to the scroll area, which owns it
    // from then on.
    m_scrollViewContent = new QWidget;
    m_viewScale = new FrequencyScaleView(m_scrollViewContent);
    m_viewSpots = new BandMapView(m_scrollViewContent);

    m_bar = new QHBoxLayout;
    m_bar->addWidget(m_popPPK, 1);
    m_bar->addWidget(m_popupTimer, 1);
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    top->addLayout(m_bar);
    top->addWidget(m_scrollView, 1);

    m_timerRemove = new QTimer(this);
    m_resizeSettled = new QTimer(this);
    // Each resize restarts this single shot, so the handler runs once, 250 ms after the last
    // resize.
    m_resizeSettled->setSingleShot(true);
    m_resizeSettled->setInterval(250);
    connect(m_resizeSettled, &QTimer::timeout, this, &BandMapWindow::windowDidEndLiveResize);
}

BandMapWindow::~BandMapWindow()
{
    // The observers capture this, so they have to be gone before the window is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void BandMapWindow::setUpCommon()
{
    m_scrollView->setWidget(m_scrollViewContent);
    m_viewSpots->setPpk(m_ppk);
    m_viewScale->setPpk(m_ppk);
    m_viewSpots->setIsForContest(false);
    common::applyWindowBackground(this);
    common::applyWindowBackground(m_scrollView->viewport());
    common::applyWindowBackground(m_scrollViewContent);
    m_popPPK->addItems(bandMapPpkTitles());
    loadQRGs();

    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, notif::NewDxSpot, [this](const QVariant &o) {
        if (o.canConvert<OneDxSpotClass>())
            m_viewSpots->newSpot(o.value<OneDxSpotClass>());
    });
    center.addObserver(this, notif::QRGsInPrefsHaveChanged, [this](const QVariant &) { qrgsInPrefsHaveChanged(); });
    // One handler serves logging and deletion, since both only recolour the spots of the entity.
    // The notification may carry one QSO or a list.
    const auto qsoHandler = [this](const QVariant &o) {
        if (o.canConvert<logbook::QsoClass>())
            m_viewSpots->newQsoLogged(o.value<logbook::QsoClass>());
        else if (o.canConvert<logbook::QsoList>())
            for (const auto &q : o.value<logbook::QsoList>())
                m_viewSpots->newQsoLogged(q);
    };
    center.addObserver(this, notif::NewQsoWasLogged, qsoHandler);
    center.addObserver(this, notif::QsoWasDeleted, qsoHandler);
    center.addObserver(this, notif::RemoveSpotFromMap, [this](const QVariant &o) {
        if (o.canConvert<OneDxSpotClass>())
            m_viewSpots->removeOneSpot(o.value<OneDxSpotClass>());
    });
    connect(m_timerRemove, &QTimer::timeout, this, &BandMapWindow::removeSpots);
    // A spot can outlast the chosen lifetime by up to about a minute, the gap between two passes.
    m_timerRemove->start(kSpotExpiryMs);
}

common::MyFunctions &BandMapWindow::myFucs()
{
    if (!m_myFucs) {
        m_myFucs = std::make_unique<common::MyFunctions>();
        m_myFucs->setSpeechEngine(ClusterServices::shared().speechEngine());
    }
    return *m_myFucs;
}

void BandMapWindow::loadQRGs()
{
    // Replaces the plan only; the row on screen stays as it is until showBandRow runs again.
    m_allQRGs = bandMapPlanFromSetting(common::bandPlanSetting(platform::UserDefaults::standard()));
    m_viewSpots->setAllQRGs(m_allQRGs);
}

double BandMapWindow::qrgToY(double kHz) const
{
    return bandMapQrgToY(m_qrgArray, m_ppk, kHz);
}

bool BandMapWindow::showBandRow(qint64 band)
{
    // The band index is passed on even if the plan has no row for it. On false the former row
    // stays in place, so the caller has to check the answer.
    m_activeXband = band;
    m_viewSpots->setActiveXband(band);
    m_viewScale->setActiveXband(band);
    const auto row = bandMapRowForBand(m_allQRGs, band);
    if (!row)
        return false;
    m_qrgArray = bandMapRowList(*row);
    m_viewSpots->setQrgArray(m_qrgArray);
    m_viewScale->setQrgArray(m_qrgArray);
    return true;
}

void BandMapWindow::layoutContent()
{
    // The floor of 100 leaves the spot view at least 30 wide beside the 70 of the scale.
    const int w = std::max(100, m_scrollView->viewport()->width());
    const int h = int(std::ceil(bandMapContentHeight(m_qrgArray, m_ppk)));
    m_scrollViewContent->resize(w, h);
    m_viewScale->setGeometry(0, 0, int(kScaleWidth), h);
    m_viewSpots->setGeometry(int(kScaleWidth), 0, w - int(kScaleWidth), h);
}

void BandMapWindow::drawScale()
{
    if (m_qrgArray.size() < 4)
        return;
    const double span = m_qrgArray.at(3) - m_qrgArray.at(0);
    m_ppk = leadingNumberOfTitle(m_popPPK->currentText());
    if (m_ppk < 1) {
        // "Full band"; a row without width would give an endless content.
        const double fit = span > 0 ? (m_scrollView->height() - 60.0) / span : 1.0;
        m_ppk = fit > 0 ? fit : 1.0;
    }
    // The zoom has to be settled before layoutContent, which reads m_ppk for the content height.
    m_viewSpots->setPpk(m_ppk);
    m_viewScale->setPpk(m_ppk);
    layoutContent();
    m_viewScale->update();
}

void BandMapWindow::renewBandMap()
{
    m_viewSpots->update();
}

void BandMapWindow::removeSpots()
{
    // The lifetime in minutes is read from the pop-up at each pass, so a new choice takes effect
    // with the next one.
    m_viewSpots->removeSpots(leadingNumberOfTitle(m_popupTimer->currentText()));
}

QVariantList BandMapWindow::getAllSpots() const
{
    QVariantList out;
    for (const OneDxSpotClass &s : m_viewSpots->getAllSpots())
        out << QVariant::fromValue(s);
    return out;
}

void BandMapWindow::windowDidEndLiveResize()
{
    // Only the first zoom item depends on the window's height; the others keep their scale after a
    // resize.
    if (m_popPPK->currentIndex() == 0) {
        drawScale();
        renewBandMap();
    }
}

void BandMapWindow::closeEvent(QCloseEvent *event)
{
    // The map keeps collecting spots while hidden.
    event->ignore();
    hide();
}

void BandMapWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Without a row there is no content height to compute. While the user drags, the content is
    // laid out at the old zoom, and a new fit waits for the timer.
    if (m_qrgArray.size() >= 4)
        layoutContent();
    m_resizeSettled->start();
}

} // namespace tvk::cluster
