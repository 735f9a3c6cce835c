#include "cluster/ui/WinAddBandMap_Controller.h"

#include <QComboBox>
#include <QHBoxLayout>

#include "cluster/AddBandMap.h"
#include "cluster/ui/BandMapView.h"
#include "common/MyFunctions.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

using common::OneDxSpotClass;

WinAddBandMap_Controller::WinAddBandMap_Controller(qint64 myIndex, QWidget *parent)
    : BandMapWindow(QStringLiteral("WinAddBandMap_Controller"), parent), m_myIndex(myIndex)
{
    m_popupBand = new QComboBox(this);
    m_popupBand->setObjectName(QStringLiteral("popupBand"));
    m_popupBand->addItems(addBandMapBandTitles());
    bar()->insertWidget(0, m_popupBand, 1);
    // Not the radio: these maps stay on their own band.
    setUpCommon();

    auto &d = platform::UserDefaults::standard();
    selectStoredIndex(m_popupBand, d.integerForKey(addBandMapBandKey(m_myIndex)));
    selectStoredIndex(m_popPPK, d.integerForKey(addBandMapPpkKey(m_myIndex)));
    selectStoredIndex(m_popupTimer, d.integerForKey(addBandMapTimeKey(m_myIndex)));
    const QByteArray frame = d.dataForKey(addBandMapFrameKey(m_myIndex));
    if (!frame.isEmpty())
        restoreGeometry(frame);
    popBandChanged();

    connect(m_popupBand, &QComboBox::activated, this, [this] { popBandChanged(); });
    connect(m_popPPK, &QComboBox::activated, this, [this] { popPpkChanged(); });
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
    if (!showBandRow(b))
        return;
    drawScale();
    renewBandMap();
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

void WinAddBandMap_Controller::popPpkChanged()
{
    drawScale();
    renewBandMap();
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
    BandMapWindow::closeEvent(event);
}

} // namespace tvk::cluster
