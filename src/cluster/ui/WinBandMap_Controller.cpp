/*
 * Keeps the main band map on the active radio's band and a needle at its frequency. Reports from
 * both radios pass through m_radios, which decides whether they move the map, and end in
 * setNewFrequency. That method either switches the band, with a new scale and new spots, or just
 * moves the needle and scrolls to it. drawScale calls back into it, because a new scale puts the
 * same frequency at another height. An unchanged m_activeQRG ends the call early, so code that
 * needs a fresh placement sets it to 0 first.
 */
#include "cluster/ui/WinBandMap_Controller.h"

#include <QComboBox>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

#include "cluster/ui/BandMapView.h"
#include "common/MyFunctions.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

namespace {

constexpr int kNeedleHeight = 18;

QString ppkKey(qint64 band)
{
    return QStringLiteral("C_BandMapPpkForBand_%1").arg(band);
}
const QString kTimerIdxKey = QStringLiteral("C_BandMapPopUpTimerIdx");

} // namespace

WinBandMap_Controller::WinBandMap_Controller(QWidget *parent)
    : BandMapWindow(QStringLiteral("WinBandMap_Controller"), parent)
{
    m_boxNeedle = new QFrame(m_scrollViewContent);
    m_boxNeedle->setObjectName(QStringLiteral("boxNeedle"));
    m_boxNeedle->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *line = new QFrame(m_boxNeedle);
    line->setStyleSheet(QStringLiteral("background: rgba(220, 30, 30, 200);"));
    // A child is clipped to its parent, so the overlong line fills the needle frame whatever width
    // placeNeedle gives it.
    line->setGeometry(0, kNeedleHeight / 2 - 1, 4000, 2);

    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, notif::ActiveTrxIsNow, [this](const QVariant &o) { toggleActive(o.toInt()); });
    center.addObserver(this, notif::NewFrequencyFromTrx,
                       [this](const QVariant &o) { newFrequencyFromTrx(o.toDouble()); });
    center.addObserver(this, notif::NewFrequencyFromTrx_2,
                       [this](const QVariant &o) { newFrequencyFromTrx_2(o.toDouble()); });
    setUpCommon();

    selectStoredIndex(m_popupTimer, platform::UserDefaults::standard().integerForKey(kTimerIdxKey));
    // Until a radio reports, 20 m.
    setNewFrequency(14195.0);

    connect(m_popPPK, &QComboBox::activated, this, [this] { popPpkChanged(); });
    connect(m_popupTimer, &QComboBox::activated, this, [this] { popupTimerChanged(); });
}

void WinBandMap_Controller::setNewFrequency(double kHz)
{
    const qint64 b = myFucs().qrg2xBand(kHz);
    if (!bandMapShowsBand(b))
        return;
    if (b != m_activeXband) {
        // Set before drawing, because drawScale takes the frequency to place from here. Its nested
        // call moves the needle, and the equality test below then ends this outer call.
        m_activeQRG = kHz;
        selectStoredIndex(m_popPPK, platform::UserDefaults::standard().integerForKey(ppkKey(b)));
        if (!showBandRow(b))
            return;
        drawScale();
        renewBandMap();
    }
    if (kHz == m_activeQRG)
        return;
    m_activeQRG = kHz;
    // The 9 is half of kNeedleHeight, so the two must change together. With a content height of
    // 2000 and qrgToY giving 1200, needleY is 1209, the frame's top is 791 and its line lies
    // around 800, which is 2000 - 1200.
    m_needleY = qrgToY(kHz) + 9.0;
    placeNeedle();

    // Keep the needle 10 points inside the visible part.
    const double H = m_scrollViewContent->height();
    const double vh = m_scrollView->viewport()->height();
    QScrollBar *sb = m_scrollView->verticalScrollBar();
    // The scroll bar counts from the top, the needle from the bottom. Height 2000, value 300 and
    // viewport 500 give a lower edge of 1200; setValue below turns it back the same way.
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
    BandMapWindow::layoutContent();
    placeNeedle();
}

void WinBandMap_Controller::drawScale()
{
    BandMapWindow::drawScale();
    if (m_qrgArray.size() < 4)
        return;
    // The needle moves with the new zoom.
    const double previous = m_activeQRG;
    m_activeQRG = 0;
    setNewFrequency(previous);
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
    // Band 0 makes setNewFrequency take its band-change branch even when the radio has not moved,
    // so the scale is rebuilt from the new limits.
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

} // namespace tvk::cluster
