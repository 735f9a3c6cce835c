/*
 * Shows the entities of the logbook in use as coloured markers on a map, filtered by the combo
 * boxes above it. loadLogbook fetches the station's own locator and three entity lists in the
 * background and hands the results to the main thread, where makeAnnotations turns the list chosen
 * in popQsl into markers and fits the view to them. The map calls back through its delegate for
 * marker styles and region changes, and eventFilter sees mouse presses before the map does. The
 * widgets and lists are touched on the main thread, and the background task reaches the window
 * through a guarded pointer.
 */
#include "maps/ui/Win_Dxcc_Map_Controller.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "common/MyCommonFucs.h"
#include "common/ui/LogbookInUse.h"
#include "common/ui/NamedColors.h"
#include "logbook/LogModel.h"
#include "maps/DxccMapLogic.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::maps {

namespace {
// Each marker carries one of these values as its ident, and styleForAnnotation chooses glyph and
// tint by it.
constexpr qint64 kDxccHomeIdent = 1;
constexpr qint64 kDxccCurrentIdent = 2;
constexpr qint64 kDxccDeletedIdent = 3;

platform::ConcurrentQueue &dxccMapQueue()
{
    // Created at the first call and shared by all windows of this class.
    static platform::ConcurrentQueue queue(QStringLiteral("mapQueue"));
    return queue;
}

// An empty string becomes a separator, which takes up an index of its own. In the mode box "All
// modes" is 0, the separator 1, "CW" 2, "Data" 3 and "Phone" 4, and these raw indexes go to the
// state functions.
void addItemsWithSeparators(QComboBox *box, const QStringList &items)
{
    for (const QString &item : items) {
        if (item.isEmpty())
            box->insertSeparator(box->count());
        else
            box->addItem(item);
    }
}

void setItemEnabled(QComboBox *box, int index, bool enabled)
{
    // A combo box uses a QStandardItemModel unless given another model; with another one, or an
    // index that does not exist, nothing happens.
    if (auto *model = qobject_cast<QStandardItemModel *>(box->model()))
        if (QStandardItem *item = model->item(index))
            item->setEnabled(enabled);
}
} // namespace

Win_Dxcc_Map_Controller::Win_Dxcc_Map_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("DXCC Map"));
    common::applyWindowBackground(this);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout();
    popQsl = new QComboBox(this);
    popQsl->addItems({tr("QSL or LoTW"), tr("QSL"), tr("LoTW"), tr("eQSL"), tr("DXCC credit")});
    popBand = new QComboBox(this);
    // The list must have at least one entry, as the first is replaced by the translated text. Its
    // order is significant: makeAnnotations works with the index, and from 17 on also with the
    // item's text as the band name.
    QStringList bands = dxccMapBandItems();
    bands[0] = tr("All bands");
    addItemsWithSeparators(popBand, bands);
    popMode = new QComboBox(this);
    addItemsWithSeparators(popMode, {tr("All modes"), QString(), QStringLiteral("CW"), QStringLiteral("Data"),
                                     QStringLiteral("Phone")});
    popDxccStatus = new QComboBox(this);
    // makeAnnotations tests these by index: 0 leaves out deleted entities, 1 leaves out current
    // ones and 2 keeps both.
    popDxccStatus->addItems({tr("Current entities"), tr("Deleted entities"), tr("All entities")});
    popContinent = new QComboBox(this);
    popContinent->addItem(tr("All"));
    // Index 0 is no filter. The texts of items 1 to 7 are compared with each entity's cnt, so they
    // must stay as xCont2Cont gives them and not be translated.
    for (qint64 c = 1; c <= 7; ++c)
        popContinent->addItem(common::MyCommonFucs::xCont2Cont(c));
    popMapType = new QComboBox(this);
    // The index is passed directly to the map view and stored in the defaults, so reordering the
    // items changes the meaning of stored choices. A change in their number also needs the clamp
    // below to follow.
    popMapType->addItems({tr("Standard"), tr("Satellite"), tr("Hybrid"), tr("Satellite Flyover"), tr("Hybrid Flyover"),
                          tr("Muted Standard")});
    progIndicator = new QProgressBar(this);
    // An empty range makes the bar show plain activity without a percentage.
    progIndicator->setRange(0, 0);
    progIndicator->setMaximumWidth(80);
    for (QWidget *w : std::initializer_list<QWidget *>{popQsl, popBand, popMode, popDxccStatus, popContinent,
                                                       popMapType, progIndicator})
        row->addWidget(w);
    row->addStretch(1);
    layout->addLayout(row);
    mapView = new platform::GeoMapView(this);
    mapView->setDelegate(this);
    mapView->installEventFilter(this);
    layout->addWidget(mapView, 1);
    // A child of the map outside any layout, so it floats over the map and can be placed at a
    // cluster.
    m_callout = new QLabel(mapView);
    m_callout->setObjectName(QStringLiteral("clusterCallout"));
    // Names are shown literally, even if they contain characters that look like markup.
    m_callout->setTextFormat(Qt::PlainText);
    m_callout->setWordWrap(true);
    m_callout->setMaximumWidth(320);
    m_callout->setAutoFillBackground(true);
    m_callout->setFrameShape(QFrame::StyledPanel);
    m_callout->setMargin(6);
    m_callout->hide();
    resize(1000, 640);

    // A stored value outside the items is pulled to the nearest one: 9 becomes 5 and -1 becomes 0.
    const int type = int(std::clamp<qint64>(
        platform::UserDefaults::standard().integerForKey(QStringLiteral("DxccMapTypeIdx")), 0, 5));
    popMapType->setCurrentIndex(type);
    mapView->setMapType(type);
    loadLogbook();
    // The entities of the logbook in use, also after a switch of logbooks.
    common::ui::followLogbookInUse(this, [this] { loadLogbook(); });

    // Connected after the boxes are filled and the stored map type is set, so that setting up
    // triggers no filtering and writes nothing back to the defaults.
    for (QComboBox *box : {popQsl, popBand, popMode, popDxccStatus, popContinent})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { popFilterChanged(); });
    connect(popMapType, &QComboBox::currentIndexChanged, this, [this] { popMapTypeChanged(); });
}

// Runs once from the constructor and again whenever the logbook in use changes, so it first takes
// away what belongs to the previous logbook's home and then starts the background reads.
void Win_Dxcc_Map_Controller::loadLogbook()
{
    // Home.
    if (homeAnnotation)
        mapView->removeAnnotation(homeAnnotation);
    // Dropped even if no new one follows, so a logbook without a usable locator shows no home
    // marker.
    homeAnnotation.reset();
    // Read off the main thread: another program may hold the logbook.
    const quint64 ask = ++homeAsk;
    // Each call takes a new number, and an answer is used if its number is still the latest. If
    // the logbook is switched while request 2 is running, homeAsk becomes 3 and the late answer to
    // 2 is discarded. A locator shorter than 4 characters gives no marker.
    logbook::LogModel().readOwnStationInBg(this, [this, ask](const logbook::LogModel::OwnStation &station) {
        const QString &myLocator = station.locator;
        if (ask != homeAsk || myLocator.size() < 4)
            return;
        homeAnnotation = MapAnnotation::initWithTitle(QStringLiteral("Home"), myLocator,
                                                      {common::MyCommonFucs::getLatFrom8(myLocator),
                                                       common::MyCommonFucs::getLonFrom8(myLocator)});
        homeAnnotation->setIdent(kDxccHomeIdent);
        mapView->addAnnotation(homeAnnotation);
    });

    // The entities' lists are read (and their missing summaries worked out
    // and stored) off the main thread: the markers come with the first one,
    // the eQSL and credit views become selectable with the others.
    m_backgroundReady = false;
    // Items 3 and 4 are the eQSL and DXCC credit views, whose lists arrive in the second step
    // below.
    setItemEnabled(popQsl, 3, false);
    setItemEnabled(popQsl, 4, false);
    progIndicator->show();
    // The window may be destroyed while the task runs. The pointer then turns null, and it is
    // tested on the main thread before each use.
    QPointer<Win_Dxcc_Map_Controller> self(this);
    dxccMapQueue().async([self] {
        logbook::LogModel own;
        // Handed over before the other two lists are read, so the markers need not wait for them.
        platform::runOnMain([self, normal = own.getAllDxInfoStrings()] {
            if (!self)
                return;
            self->infoStringsNormalArray = normal;
            self->makeAnnotations();
        });
        auto eqsl = own.getAllDxEqslInfoStrings();
        auto credited = own.getAllDxCreditedInfoStrings();
        // The arrays are filled before the items are enabled, so a view can't be picked ahead of
        // its list. m_backgroundReady is set before the signal, so receivers already find it true.
        platform::runOnMain([self, eqsl = std::move(eqsl), credited = std::move(credited)] {
            if (!self)
                return;
            self->infoStringsEqslArray = eqsl;
            self->infoStringsCreditedArray = credited;
            setItemEnabled(self->popQsl, 3, true);
            setItemEnabled(self->popQsl, 4, true);
            self->progIndicator->hide();
            self->m_backgroundReady = true;
            emit self->backgroundListsLoaded();
        });
    });
}

Win_Dxcc_Map_Controller::~Win_Dxcc_Map_Controller()
{
    // The map view is a child and is deleted after this destructor body, so it must not keep a
    // delegate that is already gone.
    mapView->setDelegate(nullptr);
}

// Rebuilds all entity markers from the current filter settings. The home marker is not in
// dxAnnotations and therefore stays.
void Win_Dxcc_Map_Controller::makeAnnotations()
{
    m_callout->hide();
    for (const MapAnnotationPtr &a : std::as_const(dxAnnotations))
        mapView->removeAnnotation(a);
    dxAnnotations.clear();
    const int q = popQsl->currentIndex();
    const int band = popBand->currentIndex();
    const int mode = popMode->currentIndex();
    const int status = popDxccStatus->currentIndex();
    const int continent = popContinent->currentIndex();
    // Choices 0 to 2 share the normal list; q is passed on to the state functions, which tell them
    // apart.
    const QList<logbook::DxEntity> &list =
        q == 3 ? infoStringsEqslArray : q == 4 ? infoStringsCreditedArray : infoStringsNormalArray;
    // Bands up to index 16 are answered from each entity's info string. For later ones the band's
    // QSOs are read once, ahead of the loop, and searched for each entity.
    if (band >= 17) {
        logbook::LogModel log;
        bandQs = log.getQsosOnBand(popBand->itemText(band));
    }
    for (const logbook::DxEntity &e : list) {
        if (e.adif < 1)
            continue;
        // With status 2 neither condition holds, so current and deleted entities both pass.
        if ((status == 0 && e.deleted) || (status == 1 && !e.deleted))
            continue;
        if (continent >= 1 && e.cnt != popContinent->itemText(continent))
            continue;
        const QString state = band <= 16 ? stateFromInfoString(e.infoString, band, mode, q)
                                         : stateFromQsos(bandQs, e.adif, mode, q);
        auto marker = MapAnnotation::initWithTitle(
            e.dxcc, e.cntry, {common::MyCommonFucs::getLatFrom8(e.locator), common::MyCommonFucs::getLonFrom8(e.locator)});
        marker->setIdent(e.deleted ? kDxccDeletedIdent : kDxccCurrentIdent);
        // "." gives red, "W" orange and "X" green; any other state, also an empty one, gives
        // magenta.
        marker->setTintColor(state == QLatin1String(".")   ? QColor(255, 59, 48)
                             : state == QLatin1String("W") ? QColor(255, 149, 0)
                             : state == QLatin1String("X") ? QColor(52, 199, 89)
                                                           : QColor(Qt::magenta));
        dxAnnotations.append(marker);
    }
    for (const MapAnnotationPtr &a : std::as_const(dxAnnotations))
        mapView->addAnnotation(a);
    // Fit the view to the markers shown.
    if (!dxAnnotations.isEmpty()) {
        // The limits start reversed, so the first marker replaces all four.
        double minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
        for (const MapAnnotationPtr &a : std::as_const(dxAnnotations)) {
            minLat = std::min(minLat, a->coordinate().latitude);
            maxLat = std::max(maxLat, a->coordinate().latitude);
            minLon = std::min(minLon, a->coordinate().longitude);
            maxLon = std::max(maxLon, a->coordinate().longitude);
        }
        // The centre is the middle of the limits and the span gets 10 percent extra: latitudes 40
        // and 60 give centre 50 and span 22. A single marker has span 0, which is raised to 1
        // degree. With no markers the view stays where it is.
        mapView->setRegion(mapView->regionThatFits({{(minLat + maxLat) / 2, (minLon + maxLon) / 2},
                                                    std::max(1.0, (maxLat - minLat) * 1.1),
                                                    std::max(1.0, (maxLon - minLon) * 1.1)}),
                           true);
    }
}

void Win_Dxcc_Map_Controller::popMapTypeChanged()
{
    mapView->setMapType(popMapType->currentIndex());
    // The constructor reads this value back, so the next window opens with the same map type.
    platform::UserDefaults::standard().setInteger(QStringLiteral("DxccMapTypeIdx"), popMapType->currentIndex());
}

// Called by the map view as its delegate. An annotation of another type or with an unknown ident
// gets the default style. Home has a fixed tint and no clustering identifier, while entities use
// the tint set in makeAnnotations.
platform::GeoAnnotationStyle Win_Dxcc_Map_Controller::styleForAnnotation(platform::GeoMapView *,
                                                                         const platform::GeoAnnotation &annotation)
{
    platform::GeoAnnotationStyle style;
    const auto *m = dynamic_cast<const MapAnnotation *>(&annotation);
    if (!m)
        return style;
    if (m->ident() == kDxccHomeIdent) {
        style.tint = QColor(0, 122, 255);
        style.glyph = platform::GeoAnnotationStyle::Glyph::House;
    } else if (m->ident() == kDxccCurrentIdent || m->ident() == kDxccDeletedIdent) {
        style.tint = m->tintColor();
        style.glyph = m->ident() == kDxccDeletedIdent ? platform::GeoAnnotationStyle::Glyph::Trash
                                                      : platform::GeoAnnotationStyle::Glyph::Globe;
        // Current and deleted entities share one cluster kind.
        style.clusteringIdentifier = QStringLiteral("dx");
    }
    return style;
}

void Win_Dxcc_Map_Controller::regionDidChange(platform::GeoMapView *, bool)
{
    // The callout sits at a fixed point of the widget and would no longer match its cluster once
    // the map has moved. The delegate is set before the callout is created, hence the null test.
    if (m_callout)
        m_callout->hide();
}

bool Win_Dxcc_Map_Controller::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a cluster names its members instead of zooming (a double
    // click or the wheel still zooms); any other press hides the callout.
    if (watched == mapView && event->type() == QEvent::MouseButtonPress) {
        // Press position and cluster centre are both in the map view's coordinates. The first
        // cluster within the radius wins, and returning true keeps the press from the map. Other
        // presses hide the callout and are passed on.
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton)
            for (const platform::GeoCluster &c : mapView->clusters())
                if (QLineF(c.at, e->position()).length() <= platform::GeoMapView::kClusterRadius) {
                    platform::showCallout(m_callout, mapView, c.at, c.memberList().trimmed());
                    return true;
                }
        m_callout->hide();
    }
    return QWidget::eventFilter(watched, event);
}

void Win_Dxcc_Map_Controller::closeEvent(QCloseEvent *event)
{
    // Closing does not stop background reads; their results are still delivered as long as the
    // window object exists.
    event->accept();
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed,
                                                       QVariant::fromValue<QObject *>(this));
}

} // namespace tvk::maps
