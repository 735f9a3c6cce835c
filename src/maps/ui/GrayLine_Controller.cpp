/*
 * Shows a world map shaded for a picked moment, with the sun, the home station, a destination and
 * the short and long path between them on top. The picker, the Now button, a five-minute timer and
 * a change of map image ask for a render, which runs on a background queue and hands its image
 * back to the main thread. Paths and markers are painted over that image, so a new destination
 * needs a repaint but no render. Path points are kept in pixels of the working map and must be
 * computed anew when another map is chosen.
 */
#include "maps/ui/GrayLine_Controller.h"

#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/MyCommonFucs.h"
#include "common/ui/NamedColors.h"
#include "logbook/LogModel.h"
#include "maps/MapWindowLogic.h"
#include "maps/ui/GraylineImages.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::maps {



namespace {
constexpr int kGraylineRedrawSeconds = 300;
constexpr double kGraylineLabelMinWidth = 425;

// Renders run one at a time on this queue; a closing window never waits.
platform::SerialQueue &graylineRenderQueue()
{
    static platform::SerialQueue queue(QStringLiteral("graylineQueue"));
    return queue;
}

// Points are x longitude, y latitude here, the other way round from `myLocation` and
// destinationPosition. GeoLocation takes the latitude first, and its metres become kilometres.
double graylineDistanceKm(const QPointF &a, const QPointF &b)
{
    return common::GeoLocation{a.y(), a.x()}.distanceFromLocation(common::GeoLocation{b.y(), b.x()}) / 1000.0;
}
} // namespace

// The map with the shading, paths and markers, scaled to its width.
class GraylineMapArea : public QWidget {
public:
    explicit GraylineMapArea(GrayLine_Controller *owner) : QWidget(owner), m_owner(owner)
    {
        setMinimumSize(300, 213);
    }
    GraylineGeometry viewGeometry() const { return GraylineGeometry::forWidth(width()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        const QImage &img = m_owner->shownImage();
        // Scaled by its own width, because a render begun before the working map changed may still
        // deliver the earlier size. The path pieces below are in pixels of the working map and use
        // that one's width.
        const double scale = img.isNull() ? 1.0 : double(width()) / img.width();
        if (!img.isNull())
            p.drawImage(QRectF(0, 0, width(), img.height() * scale), img);
        p.setRenderHint(QPainter::Antialiasing);
        const double imgH = m_owner->workingImage().isNull() ? height() : m_owner->workingImage().height();
        const double k = m_owner->workingImage().isNull() ? 1.0 : double(width()) / m_owner->workingImage().width();
        auto stroke = [&](const QList<QList<QPointF>> &pieces, const QColor &c) {
            p.setPen(QPen(c, 2.0));
            for (const QList<QPointF> &piece : pieces) {
                QPainterPath path;
                for (qsizetype i = 0; i < piece.size(); ++i) {
                    // Path points count upwards from the bottom edge, the painter downwards from
                    // the top. With a map 1000 wide and 700 high in an area 500 wide, k is 0.5 and
                    // (200, 600) lands at (100, 50).
                    const QPointF v(piece[i].x() * k, (imgH - piece[i].y()) * k);
                    if (i == 0)
                        path.moveTo(v);
                    else
                        path.lineTo(v);
                }
                p.drawPath(path);
            }
        };
        stroke(m_owner->shortPieces, QColor(255, 59, 48));
        stroke(m_owner->longPieces, QColor(0, 122, 255));
        const GraylineGeometry g = viewGeometry();
        // Sun, home and destination markers.
        const QPointF sun = m_owner->sunPosition();
        p.setPen(QPen(QColor(200, 120, 0), 1.5));
        p.setBrush(QColor(255, 204, 0));
        p.drawEllipse(sun, 12.5, 12.5);
        if (m_owner->homeVisible()) {
            const QPointF h = g.project(m_owner->myLocation.x(), m_owner->myLocation.y());
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(QColor(0, 122, 255));
            p.drawEllipse(h, 6, 6);
        }
        if (const std::optional<QPointF> at = m_owner->destinationPosition()) {
            const QPointF d = g.project(at->x(), at->y());
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(QColor(255, 59, 48));
            p.drawEllipse(d, 7, 7);
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // The main button picks a place; the others are for menus.
        if (event->button() == Qt::LeftButton)
            m_owner->mapClickedAt(event->position());
    }

private:
    GrayLine_Controller *m_owner;
};

GrayLine_Controller::GrayLine_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Grayline"));
    common::applyWindowBackground(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mapArea = new GraylineMapArea(this);
    layout->addWidget(mapArea, 1);
    auto *strip = new QWidget(this);
    strip->setFixedHeight(45);
    auto *row = new QHBoxLayout(strip);
    pickerDate = new QDateTimeEdit(strip);
    pickerDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    pickerDate->setAlignment(Qt::AlignCenter);
    // A moment is taken when its typing ends (Return, leaving the field, an
    // arrow step), not at every digit: each taken moment starts a render that
    // disables the picker, which would swallow the digits still to come.
    pickerDate->setKeyboardTracking(false);
    buttonNow = new QPushButton(tr("Now"), strip);
    labelLocator = new QLabel(strip);
    labelDistance = new QLabel(strip);
    row->addWidget(pickerDate);
    row->addWidget(buttonNow);
    row->addStretch(1);
    row->addWidget(labelLocator);
    row->addWidget(labelDistance);
    layout->addWidget(strip);
    resize(1000, int(1000 / (GraylineGeometry::kFullWidth / GraylineGeometry::kFullHeight)) + 45);

    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.addObserver(this, notif::MinorPrefsHaveChanged, [this](const QVariant &) { loadPrefs(); });
    nc.addObserver(this, notif::ActiveDxccHasChanged, [this](const QVariant &o) { activeDxccHasChanged(o); });
    timerRedrawMap = new QTimer(this);
    timerRedrawMap->setInterval(kGraylineRedrawSeconds * 1000);
    connect(timerRedrawMap, &QTimer::timeout, this, &GrayLine_Controller::setTime);
    timerRedrawMap->start();

    // The first moment is set before the signal is connected, so that it does not start a render
    // of its own. The map has to be chosen before drawMap, which returns at once without one.
    pickerDate->setDateTime(QDateTime::currentDateTime());
    connect(pickerDate, &QDateTimeEdit::dateTimeChanged, this, [this] { pickerDateChanged(); });
    connect(buttonNow, &QPushButton::clicked, this, &GrayLine_Controller::buttonNowPushed);
    chooseImage();
    drawMap();
    loadPrefs();
}

GrayLine_Controller::~GrayLine_Controller()
{
    // The observers capture `this`, so they have to go before the window does.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

QString GrayLine_Controller::getImage() const
{
    return graylineImageNameForWidth(mapArea ? mapArea->width() : width());
}

void GrayLine_Controller::chooseImage()
{
    const QString name = getImage();
    if (name == m_workingName && !m_working.isNull())
        return;
    m_workingName = name;
    m_working = graylineMapImage(name);
    m_shown = m_working;
}

QDateTime GrayLine_Controller::pickedMomentUtc() const
{
    return pickerDate->dateTime().toUTC();
}

GraylineGeometry GrayLine_Controller::viewGeometry() const
{
    return mapArea->viewGeometry();
}

QPointF GrayLine_Controller::sunPosition() const
{
    // Taken from the picker and not from the last render, so the marker can move at once while the
    // shading follows later.
    return mapArea->viewGeometry().sunPoint(sunAnglesAt(pickedMomentUtc()));
}

void GrayLine_Controller::drawMap()
{
    if (m_isRunning || m_working.isNull())
        return;  // a request during a render is dropped
    m_isRunning = true;
    // The operator stepping through the moments keeps the focus in the picker.
    const bool pickerHadFocus = pickerDate->hasFocus();
    // Focus and section are read before the picker is disabled, since a disabled widget loses its
    // focus.
    const QDateTimeEdit::Section section = pickerDate->currentSection();
    buttonNow->setEnabled(false);
    pickerDate->setEnabled(false);
    const QDateTime moment = pickedMomentUtc();
    QImage image = m_working;  // always from the unshaded map
    // The window may be deleted during the render. The worker only carries this pointer along; it
    // is tested on the main thread, where widgets are deleted.
    QPointer<GrayLine_Controller> self(this);
    graylineRenderQueue().async([self, image, moment, pickerHadFocus, section]() mutable {
        shadeGrayline(image, moment);
        platform::runOnMain([self, image, pickerHadFocus, section] {
            if (!self)
                return;
            self->m_shown = image;
            self->m_isRunning = false;
            self->buttonNow->setEnabled(true);
            self->pickerDate->setEnabled(true);
            if (pickerHadFocus && self->isActiveWindow()) {
                self->pickerDate->setFocus(Qt::OtherFocusReason);
                self->pickerDate->setSelectedSection(section);
            }
            self->mapArea->update();
            // Sent last, when the running flag is down and the controls work again, so a listener
            // can ask for the next render.
            emit self->renderFinished();
        });
    });
}

void GrayLine_Controller::loadPrefs()
{
    unitsIndex = platform::UserDefaults::standard().integerForKey(QStringLiteral("UnitsIndex"));
    // Read off the main thread: another program may hold the logbook.
    const quint64 ask = ++ownStationAsk;
    logbook::LogModel().readOwnStationInBg(this, [this, ask](const logbook::LogModel::OwnStation &station) {
        if (ask != ownStationAsk)
            return;
        myLocator = station.locator;
        const QString own = common::MyCommonFucs::normalizedLocator(myLocator);
        myLocation = QPointF(common::MyCommonFucs::getLatFrom8(own), common::MyCommonFucs::getLonFrom8(own));
        // A new home or unit changes the paths and labels already shown. Without a destination
        // this call returns early, so the repaint after it is what moves the home marker.
        drawPathToLocator(destinationLocator);
        mapArea->update();
    });
}

void GrayLine_Controller::drawPathToLocator(const QString &typed)
{
    // The position rule reads upper case only: "jo62qm" is JO62QM.
    const QString locator = common::MyCommonFucs::normalizedLocator(typed);
    // Four characters such as JO62 and six such as JO62QM are taken. Other lengths return with the
    // labels and paths as they were, so clearing is up to menuLogClearFields.
    if (locator.size() != 4 && locator.size() != 6)
        return;
    if (!common::MyCommonFucs::locatorIsValid(locator))
        return;
    const QPointF dest(common::MyCommonFucs::getLonFrom8(locator), common::MyCommonFucs::getLatFrom8(locator));
    // Without a home there is nothing to measure from: the destination alone.
    const bool homeKnown = ownStationPosition(myLocator).has_value();
    // `myLocation` holds the latitude in x, so it is turned round here to match `dest`.
    const QPointF home(myLocation.y(), myLocation.x());
    const double km = graylineDistanceKm(home, dest);
    // A window 426 wide gets its labels, one 425 wide has them emptied; resizeEvent clears them at
    // the same limit.
    if (width() > kGraylineLabelMinWidth) {
        if (homeKnown)
            labelDistance->setText(graylineDistanceText(km, unitsIndex));
        else
            labelDistance->clear();
        labelLocator->setText(locator);
    } else {
        labelDistance->clear();
        labelLocator->clear();
    }
    if (!homeKnown) {
        shortPieces.clear();
        longPieces.clear();
        mapArea->update();
        return;
    }
    const double imgW = m_working.isNull() ? GraylineGeometry::kFullWidth : m_working.width();
    const double imgH = m_working.isNull() ? GraylineGeometry::kFullHeight : m_working.height();
    // The geometry fits the working map, not the window, because paintEvent scales the pieces from
    // that size. Resizing within the same map therefore needs no new paths.
    const GraylineGeometry g = GraylineGeometry::forWidth(imgW);
    shortPieces = pathPieces(shortPath(home, dest, graylineDistanceKm), g, imgH);
    longPieces = pathPieces(longPath(home, dest, graylineDistanceKm), g, imgH);
    mapArea->update();
}

std::optional<QPointF> GrayLine_Controller::destinationPosition() const
{
    // The position rule reads upper case only, as for the paths.
    const QString l = common::MyCommonFucs::normalizedLocator(destinationLocator);
    if ((l.size() != 4 && l.size() != 6) || !common::MyCommonFucs::locatorIsValid(l))
        return std::nullopt;
    return QPointF(common::MyCommonFucs::getLatFrom8(l), common::MyCommonFucs::getLonFrom8(l));
}

void GrayLine_Controller::activeDxccHasChanged(const QVariant &object)
{
    const QString locator = object.toString();
    const qsizetype n = locator.size();
    // An object without text gives an empty string and is ignored like other lengths, so the
    // earlier destination stays.
    if (n != 4 && n != 6 && n != 8 && n != 10)
        return;
    destinationLocator = locator;
    drawPathToLocator(destinationLocator);
    mapArea->update();
}

void GrayLine_Controller::menuLogClearFields()
{
    // Emptied along with the paths, or the next resize or change of settings would draw them again
    // from the old locator.
    destinationLocator = QLatin1String("");
    shortPieces.clear();
    longPieces.clear();
    labelDistance->clear();
    labelLocator->clear();
    mapArea->update();
}

void GrayLine_Controller::mapClickedAt(const QPointF &point)
{
    const GraylineGeometry g = mapArea->viewGeometry();
    const QPointF lonLat = g.inverse(point.x(), point.y());
    double lon = lonLat.x();
    // A longitude of 190 degrees becomes -170. What still lies outside the globe, such as a
    // latitude beyond 90, changes nothing.
    if (lon > 180)
        lon -= 360;
    if (std::abs(lonLat.y()) > 90 || std::abs(lon) > 180)
        return;
    destinationLocator = common::MyCommonFucs::getLocator(common::GeoLocation{lonLat.y(), lon});
    drawPathToLocator(destinationLocator);
}

void GrayLine_Controller::restartTimer()
{
    // Starting a running timer begins its interval anew, so a picked moment stays for a full five
    // minutes before setTime returns to the present.
    timerRedrawMap->start(kGraylineRedrawSeconds * 1000);
}

void GrayLine_Controller::pickerDateChanged()
{
    mapArea->update();
    drawMap();
    restartTimer();
}

void GrayLine_Controller::buttonNowPushed()
{
    // With the signal blocked, pickerDateChanged runs once, through the call below, even when the
    // picker already shows the present time and no signal would come.
    const QSignalBlocker block(pickerDate);
    pickerDate->setDateTime(QDateTime::currentDateTime());
    pickerDateChanged();
}

void GrayLine_Controller::setTime()
{
    {
        // Unblocked, the new time would also run pickerDateChanged and restart the timer, which
        // repeats by itself.
        const QSignalBlocker block(pickerDate);
        pickerDate->setDateTime(QDateTime::currentDateTime());
    }
    drawMap();
    mapArea->update();
}

void GrayLine_Controller::keepMapAspect()
{
    // The resize below brings another event and another pass here. Once the ratio is within
    // tolerance nothing is resized, and a size already handled returns at once, so the corrections
    // come to rest.
    if (mapArea->height() <= 0 || size() == m_sizeCorrected)
        return;
    const double ratio = GraylineGeometry::kFullWidth / GraylineGeometry::kFullHeight;
    const double deviation = double(mapArea->width()) / mapArea->height() - ratio;
    const int belowMap = height() - mapArea->height();  // the strip under the map
    m_sizeCorrected = size();
    // A map too wide loses width and one too high loses height, so a correction shrinks the
    // window. The 0.05 leaves room for rounding down to whole pixels.
    if (deviation > 0.05)
        resize(int(ratio * mapArea->height()), height());  // origin and height kept
    else if (deviation < -0.05)
        resize(width(), int(width() / ratio) + belowMap);  // the top edge stays
}

void GrayLine_Controller::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_aspectTimer) {
        m_aspectTimer = new QTimer(this);
        m_aspectTimer->setSingleShot(true);
        m_aspectTimer->setInterval(250);  // the end of a live resize: no further size for a moment
        connect(m_aspectTimer, &QTimer::timeout, this, [this] {
            keepMapAspect();
            // Labels cleared while the window was narrow come back once it is wide again.
            drawPathToLocator(destinationLocator);
        });
    }
    // Each resize event starts the 250 ms again, so a steady drag is corrected once, after its
    // last event.
    m_aspectTimer->start();
    if (width() <= kGraylineLabelMinWidth) {
        labelDistance->clear();
        labelLocator->clear();
    }
    // Another map has other pixel sizes, so both the shading and the path pieces have to be made
    // again for it.
    const QString before = m_workingName;
    chooseImage();
    if (m_workingName != before) {
        drawMap();
        drawPathToLocator(destinationLocator);
    }
}

void GrayLine_Controller::closeEvent(QCloseEvent *event)
{
    // A closed window may live on, and with the timer running it would keep rendering every five
    // minutes.
    timerRedrawMap->stop();
    event->accept();
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
}

void GrayLine_Controller::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tvk::maps
