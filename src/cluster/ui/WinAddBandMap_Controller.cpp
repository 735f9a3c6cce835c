#include "cluster/ui/WinAddBandMap_Controller.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "cluster/AddBandMap.h"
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
constexpr int kSpotExpiryMs = 60 * 1000;

void selectStoredIndex(QComboBox *box, qint64 idx)
{
    box->setCurrentIndex(idx >= 0 && idx < box->count() ? int(idx) : 0);
}

} // namespace

WinAddBandMap_Controller::WinAddBandMap_Controller(qint64 myIndex, QWidget *parent)
    : QWidget(parent, Qt::Window), m_myIndex(myIndex)
{
    setObjectName(QStringLiteral("WinAddBandMap_Controller"));
    setWindowTitle(tr("Band Map"));
    resize(260, 640);

    m_popupBand = new QComboBox(this);
    m_popupBand->setObjectName(QStringLiteral("popupBand"));
    m_popupBand->addItems(addBandMapBandTitles());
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
    m_scrollView->setWidget(m_scrollViewContent);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_popupBand, 1);
    bar->addWidget(m_popPPK, 1);
    bar->addWidget(m_popupTimer, 1);
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    top->addLayout(bar);
    top->addWidget(m_scrollView, 1);

    m_timerRemove = new QTimer(this);
    m_resizeSettled = new QTimer(this);
    m_resizeSettled->setSingleShot(true);
    m_resizeSettled->setInterval(250);
    connect(m_resizeSettled, &QTimer::timeout, this, &WinAddBandMap_Controller::windowDidEndLiveResize);

    setUp();

    connect(m_popupBand, &QComboBox::activated, this, [this] { popBandChanged(); });
    connect(m_popPPK, &QComboBox::activated, this, [this] { popPpkChanged(); });
}

WinAddBandMap_Controller::~WinAddBandMap_Controller()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

common::MyFunctions &WinAddBandMap_Controller::myFucs()
{
    if (!m_myFucs)
        m_myFucs = std::make_unique<common::MyFunctions>();
    return *m_myFucs;
}

void WinAddBandMap_Controller::setUp()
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

    // Not the radio: these maps stay on their own band.
    auto &center = platform::NotificationCenter::defaultCenter();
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
    connect(m_timerRemove, &QTimer::timeout, this, &WinAddBandMap_Controller::removeSpots);
    m_timerRemove->start(kSpotExpiryMs);

    auto &d = platform::UserDefaults::standard();
    selectStoredIndex(m_popupBand, d.integerForKey(addBandMapBandKey(m_myIndex)));
    selectStoredIndex(m_popPPK, d.integerForKey(addBandMapPpkKey(m_myIndex)));
    selectStoredIndex(m_popupTimer, d.integerForKey(addBandMapTimeKey(m_myIndex)));
    const QByteArray frame = d.dataForKey(addBandMapFrameKey(m_myIndex));
    if (!frame.isEmpty())
        restoreGeometry(frame);

    popBandChanged();
}

void WinAddBandMap_Controller::loadQRGs()
{
    m_allQRGs = bandMapPlanFromSetting(platform::UserDefaults::standard().arrayForKey(QStringLiteral("QRGs")));
    m_viewSpots->setAllQRGs(m_allQRGs);
}

double WinAddBandMap_Controller::qrgToY(double kHz) const
{
    return bandMapQrgToY(m_qrgArray, m_ppk, kHz);
}

void WinAddBandMap_Controller::popBandChanged()
{
    const int item = m_popupBand->currentIndex();
    const QString title = m_popupBand->currentText();
    if (const auto lower = addBandMapLowerEdge(m_allQRGs, addBandMapRowForItem(item, title)))
        setNewFrequency(*lower);
    setWindowTitle(addBandMapTitle(title));
}

void WinAddBandMap_Controller::setNewFrequency(double kHz)
{
    const qint64 b = myFucs().qrg2xBand(kHz);
    if (!bandMapShowsBand(b))
        return;
    // Applied again even when the band is already shown.
    m_activeXband = b;
    m_viewSpots->setActiveXband(b);
    m_viewScale->setActiveXband(b);
    const auto row = bandMapRowForBand(m_allQRGs, b);
    if (!row)
        return;
    m_qrgArray = bandMapRowList(*row);
    m_viewSpots->setQrgArray(m_qrgArray);
    m_viewScale->setQrgArray(m_qrgArray);
    drawScale();
    renewBandMap();
}

void WinAddBandMap_Controller::layoutContent()
{
    const int w = std::max(100, m_scrollView->viewport()->width());
    const int h = int(std::ceil(bandMapContentHeight(m_qrgArray, m_ppk)));
    m_scrollViewContent->resize(w, h);
    m_viewScale->setGeometry(0, 0, int(kScaleWidth), h);
    m_viewSpots->setGeometry(int(kScaleWidth), 0, w - int(kScaleWidth), h);
}

void WinAddBandMap_Controller::drawScale()
{
    if (m_qrgArray.size() < 4)
        return;
    const double span = m_qrgArray.at(3) - m_qrgArray.at(0);
    m_ppk = leadingNumberOfTitle(m_popPPK->currentText());
    if (m_ppk <= 0) {
        // "Full band"; a row without width would give an endless content.
        const double fit = span > 0 ? (m_scrollView->height() - 60.0) / span : 1.0;
        m_ppk = fit > 0 ? fit : 1.0;
    }
    m_viewSpots->setPpk(m_ppk);
    m_viewScale->setPpk(m_ppk);
    layoutContent();
    m_viewScale->update();
}

void WinAddBandMap_Controller::renewBandMap()
{
    m_viewSpots->update();
}

void WinAddBandMap_Controller::removeSpots()
{
    m_viewSpots->removeSpots(leadingNumberOfTitle(m_popupTimer->currentText()));
}

void WinAddBandMap_Controller::qrgsInPrefsHaveChanged()
{
    const double shownLower = m_qrgArray.isEmpty() ? 0.0 : m_qrgArray.first();
    loadQRGs();
    if (shownLower > 0)
        setNewFrequency(shownLower);
}

void WinAddBandMap_Controller::fillSpotArray(const QList<OneDxSpotClass> &spots)
{
    m_viewSpots->addSpotArray(spots);
}

void WinAddBandMap_Controller::fillSpotArray(const QVariantList &spots)
{
    QList<OneDxSpotClass> list;
    for (const auto &v : spots)
        if (v.canConvert<OneDxSpotClass>())
            list.append(v.value<OneDxSpotClass>());
    if (!list.isEmpty())
        fillSpotArray(list);
}

QVariantList WinAddBandMap_Controller::getAllSpots() const
{
    QVariantList out;
    for (const auto &s : m_viewSpots->getAllSpots())
        out.append(QVariant::fromValue(s));
    return out;
}

void WinAddBandMap_Controller::popPpkChanged()
{
    drawScale();
    renewBandMap();
}

void WinAddBandMap_Controller::windowDidEndLiveResize()
{
    if (m_popPPK->currentIndex() == 0) {
        drawScale();
        renewBandMap();
    }
}

void WinAddBandMap_Controller::windowWillClose()
{
    auto &d = platform::UserDefaults::standard();
    d.setInteger(addBandMapBandKey(m_myIndex), m_popupBand->currentIndex());
    d.setInteger(addBandMapPpkKey(m_myIndex), m_popPPK->currentIndex());
    d.setInteger(addBandMapTimeKey(m_myIndex), m_popupTimer->currentIndex());
    d.setData(addBandMapFrameKey(m_myIndex), saveGeometry());
}

void WinAddBandMap_Controller::closeEvent(QCloseEvent *event)
{
    windowWillClose();
    // The map keeps collecting spots while hidden.
    event->ignore();
    hide();
}

void WinAddBandMap_Controller::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_qrgArray.size() >= 4)
        layoutContent();
    m_resizeSettled->start();
}

} // namespace tvk::cluster
