#include "cluster/ui/WinBandMap_Controller.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "cluster/ui/BandMapView.h"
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
constexpr int kNeedleHeight = 18;
constexpr int kSpotExpiryMs = 60 * 1000;

QString ppkKey(qint64 band)
{
    return QStringLiteral("C_BandMapPpkForBand_%1").arg(band);
}
const QString kTimerIdxKey = QStringLiteral("C_BandMapPopUpTimerIdx");

void selectStoredIndex(QComboBox *box, qint64 idx)
{
    box->setCurrentIndex(idx >= 0 && idx < box->count() ? int(idx) : 0);
}

} // namespace

WinBandMap_Controller::WinBandMap_Controller(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinBandMap_Controller"));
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
    m_scrollViewContent = new QWidget;
    m_viewScale = new FrequencyScaleView(m_scrollViewContent);
    m_viewSpots = new BandMapView(m_scrollViewContent);
    m_boxNeedle = new QFrame(m_scrollViewContent);
    m_boxNeedle->setObjectName(QStringLiteral("boxNeedle"));
    m_boxNeedle->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *line = new QFrame(m_boxNeedle);
    line->setStyleSheet(QStringLiteral("background: rgba(220, 30, 30, 200);"));
    line->setGeometry(0, kNeedleHeight / 2 - 1, 4000, 2);
    m_scrollView->setWidget(m_scrollViewContent);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_popPPK, 1);
    bar->addWidget(m_popupTimer, 1);
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    top->addLayout(bar);
    top->addWidget(m_scrollView, 1);

    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, notif::ActiveTrxIsNow, [this](const QVariant &o) { toggleActive(o.toInt()); });
    center.addObserver(this, notif::NewFrequencyFromTrx,
                       [this](const QVariant &o) { newFrequencyFromTrx(o.toDouble()); });
    center.addObserver(this, notif::NewFrequencyFromTrx_2,
                       [this](const QVariant &o) { newFrequencyFromTrx_2(o.toDouble()); });
    center.addObserver(this, notif::NewDxSpot, [this](const QVariant &o) {
        if (o.canConvert<OneDxSpotClass>())
            m_viewSpots->newSpot(o.value<OneDxSpotClass>());
    });
    center.addObserver(this, notif::QRGsInPrefsHaveChanged, [this](const QVariant &) { qrgsInPrefsHaveChanged(); });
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

    m_timerRemove = new QTimer(this);
    m_resizeSettled = new QTimer(this);
    m_resizeSettled->setSingleShot(true);
    m_resizeSettled->setInterval(250);
    connect(m_resizeSettled, &QTimer::timeout, this, &WinBandMap_Controller::windowDidEndLiveResize);

    setUp();

    connect(m_popPPK, &QComboBox::activated, this, [this] { popPpkChanged(); });
    connect(m_popupTimer, &QComboBox::activated, this, [this] { popupTimerChanged(); });
}

WinBandMap_Controller::~WinBandMap_Controller()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

common::MyFunctions &WinBandMap_Controller::myFucs()
{
    if (!m_myFucs)
        m_myFucs = std::make_unique<common::MyFunctions>();
    return *m_myFucs;
}

void WinBandMap_Controller::setUp()
{
    m_ppk = 5.0;
    m_viewSpots->setPpk(m_ppk);
    m_viewScale->setPpk(m_ppk);
    m_viewSpots->setIsForContest(false);
    common::applyWindowBackground(this);
    common::applyWindowBackground(m_scrollView->viewport());
    common::applyWindowBackground(m_scrollViewContent);

    m_popPPK->addItems(bandMapPpkTitles());
    loadQRGs();

    connect(m_timerRemove, &QTimer::timeout, this, &WinBandMap_Controller::removeSpots);
    m_timerRemove->start(kSpotExpiryMs);

    selectStoredIndex(m_popupTimer, platform::UserDefaults::standard().integerForKey(kTimerIdxKey));
    setNewFrequency(14195.0);
}

void WinBandMap_Controller::loadQRGs()
{
    m_allQRGs = bandMapPlanFromSetting(platform::UserDefaults::standard().arrayForKey(QStringLiteral("QRGs")));
    m_viewSpots->setAllQRGs(m_allQRGs);
}

double WinBandMap_Controller::qrgToY(double kHz) const
{
    return bandMapQrgToY(m_qrgArray, m_ppk, kHz);
}

void WinBandMap_Controller::setNewFrequency(double kHz)
{
    const qint64 b = myFucs().qrg2xBand(kHz);
    if (!bandMapShowsBand(b))
        return;
    if (b != m_activeXband) {
        m_activeXband = b;
        m_viewSpots->setActiveXband(b);
        m_viewScale->setActiveXband(b);
        m_activeQRG = kHz;
        selectStoredIndex(m_popPPK, platform::UserDefaults::standard().integerForKey(ppkKey(b)));
        const auto row = bandMapRowForBand(m_allQRGs, b);
        if (!row)
            return;
        m_qrgArray = bandMapRowList(*row);
        m_viewSpots->setQrgArray(m_qrgArray);
        m_viewScale->setQrgArray(m_qrgArray);
        drawScale();
        renewBandMap();
    }
    if (kHz == m_activeQRG)
        return;
    m_activeQRG = kHz;
    m_needleY = qrgToY(kHz) + 9.0;
    placeNeedle();

    // Keep the needle 10 points inside the visible part.
    const double H = m_scrollViewContent->height();
    const double vh = m_scrollView->viewport()->height();
    QScrollBar *sb = m_scrollView->verticalScrollBar();
    const double visibleLower = H - (sb->value() + vh);
    if (const auto lower = bandMapScrollForNeedle(m_needleY, visibleLower, vh))
        sb->setValue(int(std::lround(H - *lower - vh)));
}

void WinBandMap_Controller::placeNeedle()
{
    // The needle's top edge stands at needleY; its line marks the frequency.
    const int H = m_scrollViewContent->height();
    m_boxNeedle->setGeometry(0, int(std::lround(H - m_needleY)), m_scrollViewContent->width(), kNeedleHeight);
    m_boxNeedle->raise();
}

void WinBandMap_Controller::layoutContent()
{
    const int w = std::max(100, m_scrollView->viewport()->width());
    const int h = int(std::ceil(bandMapContentHeight(m_qrgArray, m_ppk)));
    m_scrollViewContent->resize(w, h);
    m_viewScale->setGeometry(0, 0, int(kScaleWidth), h);
    m_viewSpots->setGeometry(int(kScaleWidth), 0, w - int(kScaleWidth), h);
}

void WinBandMap_Controller::drawScale()
{
    if (m_qrgArray.size() < 4)
        return;
    const double span = m_qrgArray.at(3) - m_qrgArray.at(0);
    m_ppk = leadingNumberOfTitle(m_popPPK->currentText());
    if (m_ppk < 1) {
        const double fit = span > 0 ? (m_scrollView->height() - 60.0) / span : 1.0;
        m_ppk = fit > 0 ? fit : 1.0;
    }
    m_viewSpots->setPpk(m_ppk);
    m_viewScale->setPpk(m_ppk);
    layoutContent();
    m_viewScale->update();

    const double previous = m_activeQRG;
    m_activeQRG = 0;
    setNewFrequency(previous);
}

void WinBandMap_Controller::renewBandMap()
{
    m_viewSpots->update();
}

void WinBandMap_Controller::removeSpots()
{
    m_viewSpots->removeSpots(leadingNumberOfTitle(m_popupTimer->currentText()));
}

QVariantList WinBandMap_Controller::getAllSpots() const
{
    QVariantList out;
    for (const OneDxSpotClass &s : m_viewSpots->getAllSpots())
        out << QVariant::fromValue(s);
    return out;
}

void WinBandMap_Controller::newFrequencyFromTrx(double kHz)
{
    if (const auto f = m_radios.newFrequencyFromTrx(1, kHz))
        setNewFrequency(*f);
}

void WinBandMap_Controller::newFrequencyFromTrx_2(double kHz)
{
    if (const auto f = m_radios.newFrequencyFromTrx(2, kHz))
        setNewFrequency(*f);
}

void WinBandMap_Controller::toggleActive(int trx)
{
    if (const auto f = m_radios.toggleActive(trx))
        setNewFrequency(*f);
}

void WinBandMap_Controller::qrgsInPrefsHaveChanged()
{
    loadQRGs();
    const double remembered = m_activeQRG;
    m_activeQRG = 0;
    m_activeXband = 0;
    m_viewSpots->setActiveXband(0);
    m_viewScale->setActiveXband(0);
    setNewFrequency(remembered);
    renewBandMap();
}

void WinBandMap_Controller::popPpkChanged()
{
    drawScale();
    renewBandMap();
    if (m_activeXband >= 1)
        platform::UserDefaults::standard().setInteger(ppkKey(m_activeXband), m_popPPK->currentIndex());
}

void WinBandMap_Controller::popupTimerChanged()
{
    platform::UserDefaults::standard().setInteger(kTimerIdxKey, m_popupTimer->currentIndex());
}

void WinBandMap_Controller::windowDidEndLiveResize()
{
    if (m_popPPK->currentIndex() == 0) {
        drawScale();
        renewBandMap();
    }
}

void WinBandMap_Controller::closeEvent(QCloseEvent *event)
{
    // The map keeps collecting spots while hidden.
    event->ignore();
    hide();
}

void WinBandMap_Controller::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_qrgArray.size() >= 4) {
        layoutContent();
        placeNeedle();
    }
    m_resizeSettled->start();
}

} // namespace tvk::cluster
