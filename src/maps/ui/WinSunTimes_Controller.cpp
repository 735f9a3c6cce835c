/*
 * Works out dawn, sunrise, sunset and dusk for two points on a chosen date, and the distance and
 * bearings between them. Whether a point is given by prefix, locator, coordinates or the location
 * service, the result is written to its textLocator, and calcSun and calcGeoData read only that
 * field. A handler therefore has to set the locator before it calls them. Handlers may fill each
 * other's fields freely, because they listen to textEdited and editingFinished, which setText does
 * not emit.
 */
#include "maps/ui/WinSunTimes_Controller.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

#include "common/MyCommonFucs.h"
#include "common/ui/NamedColors.h"
#include "logbook/DateTVK.h"
#include "maps/SunTables.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"

namespace tvk::maps {

namespace {
std::unique_ptr<platform::LocationService> makeGeoClueService()
{
    return std::make_unique<platform::GeoClueLocationService>();
}

// The static inside the function is made at first use and shared by all windows, so a maker can be
// set before any window exists.
platform::LocationRequest::Maker &sunTimesLocationMaker()
{
    static platform::LocationRequest::Maker maker = makeGeoClueService;
    return maker;
}

// An empty style sheet gives the field its normal look back.
void setFieldColour(QLineEdit *field, bool refused)
{
    field->setStyleSheet(refused ? QStringLiteral("background-color: rgb(255, 59, 48);") : QString());
}

void setStatus(QLabel *label, const QString &text, bool error)
{
    label->setText(text);
    label->setStyleSheet(error ? QStringLiteral("color: rgb(255, 59, 48);") : QString());
}

// A number typed with either decimal separator.
std::optional<double> typedNumber(const QString &text)
{
    bool ok = false;
    double v = QLocale().toDouble(text, &ok);
    // The locale's own reading has the first say. Only if it fails are commas turned into points
    // and the text read once more.
    if (!ok)
        v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // Text such as "inf" or "nan" can be read as a number, so the result must also be finite.
    // Empty or unreadable text gives no value, which callers treat as not yet filled in.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
} // namespace

// buildPoint gives each request a lambda that looks the maker up when it is called, so a window
// already open also gets the new one the next time a service is made.
void WinSunTimes_Controller::setLocationServiceMaker(platform::LocationRequest::Maker maker)
{
    // None: the desktop's location service again.
    sunTimesLocationMaker() = maker ? std::move(maker) : makeGeoClueService;
}

WinSunTimes_Controller::WinSunTimes_Controller(QWidget *parent)
    : QWidget(parent, Qt::Window), m_dx(std::make_unique<reference::DXCCModel>())
{
    setWindowTitle(tr("Sun Times Calculator"));
    common::applyWindowBackground(this);
    // Point B works with six characters at most: calcSun cuts a longer locator, so JN58TD25 is
    // reckoned as JN58TD.
    b.maxLocator = 6;
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    pickerDate = new QDateEdit(QDate::currentDate(), this);
    pickerDate->setCalendarPopup(true);
    auto *today = new QPushButton(tr("Today"), this);
    labelDate = new QLabel(this);
    top->addWidget(pickerDate);
    top->addWidget(today);
    top->addWidget(labelDate, 1);
    layout->addLayout(top);
    auto *points = new QHBoxLayout();
    points->addWidget(buildPoint(a, tr("Point A")));
    points->addWidget(buildPoint(b, tr("Point B")));
    layout->addLayout(points);
    auto *geo = new QFormLayout();
    labelDistance = new QLabel(this);
    labelDistAB = new QLabel(this);
    labelDistBA = new QLabel(this);
    geo->addRow(tr("Distance:"), labelDistance);
    geo->addRow(tr("Bearing A to B:"), labelDistAB);
    geo->addRow(tr("Bearing B to A:"), labelDistBA);
    layout->addLayout(geo);

    auto &d = platform::UserDefaults::standard();
    // Noon of the chosen day stands for the date, here as in calcSun and pickerDateChanged.
    labelDate->setText(logbook::myUsedDateString(QDateTime(pickerDate->date(), QTime(12, 0))));
    // Limited to the three twilight entries, so a stored 7 becomes 2. Setting the index can emit
    // currentIndexChanged and so run calcSun, which is why the date picker and both points are
    // built before this.
    const int twilight = int(std::clamp<qint64>(d.integerForKey(QStringLiteral("TwiLightsIndex")), 0, 2));
    a.poptwiLight->setCurrentIndex(twilight);
    b.poptwiLight->setCurrentIndex(twilight);
    unitsIndex = d.integerForKey(QStringLiteral("UnitsIndex"));

    // Connected after the first filling. Today only sets the picker; the recalculation follows
    // from dateChanged, which is not emitted when the date was today's already.
    connect(pickerDate, &QDateEdit::dateChanged, this, [this] { pickerDateChanged(); });
    connect(today, &QPushButton::clicked, this, [this] { pickerDate->setDate(QDate::currentDate()); });
}

// Defined here because deleting m_dx needs the full type DXCCModel.
WinSunTimes_Controller::~WinSunTimes_Controller() = default;

// Makes the controls of one point and ties their signals to handlers that get this point. The
// lambdas keep its address, so the Point must stay in place as long as the window lives; a and b
// are members and do.
QWidget *WinSunTimes_Controller::buildPoint(Point &p, const QString &title)
{
    auto *box = new QGroupBox(title, this);
    auto *form = new QGridLayout(box);
    auto field = [box] { return new QLineEdit(box); };
    auto label = [box] { return new QLabel(box); };
    p.textPrefix = field();
    p.labelCountry = label();
    p.textLocator = field();
    p.textLatitude = field();
    p.textLongitude = field();
    p.textLatDeg = field();
    p.textLatMin = field();
    p.textLongDeg = field();
    p.textLongMin = field();
    p.poptwiLight = new QComboBox(box);
    // calcSun takes the sun's depth from the text in front of the degree sign, so each entry,
    // translated or not, must begin with its number.
    p.poptwiLight->addItems({tr("-6° civil"), tr("-12° nautical"), tr("-18° astronomical")});
    p.labelDawn = label();
    p.labelSunrise = label();
    p.labelSunset = label();
    p.labelDusk = label();
    p.labelTwilight = label();
    p.labelDaylight = label();
    p.buttonHome = new QPushButton(tr("My Position"), box);
    p.buttonHome->setCheckable(true);
    p.labelLocationError = label();
    int r = 0;
    auto row = [&](const QString &text, QWidget *w1, QWidget *w2 = nullptr) {
        form->addWidget(new QLabel(text, box), r, 0);
        // A control that has its row to itself spans both columns; otherwise the second one goes
        // into the last column.
        form->addWidget(w1, r, 1, 1, w2 ? 1 : 2);
        if (w2)
            form->addWidget(w2, r, 2);
        ++r;
    };
    row(tr("Prefix:"), p.textPrefix, p.labelCountry);
    row(tr("Locator:"), p.textLocator);
    row(tr("Latitude:"), p.textLatitude);
    row(tr("Longitude:"), p.textLongitude);
    row(tr("Lat. deg/min:"), p.textLatDeg, p.textLatMin);
    row(tr("Long. deg/min:"), p.textLongDeg, p.textLongMin);
    row(tr("Twilight:"), p.poptwiLight);
    row(tr("Dawn / Sunrise:"), p.labelDawn, p.labelSunrise);
    row(tr("Sunset / Dusk:"), p.labelSunset, p.labelDusk);
    row(tr("Twilight length:"), p.labelTwilight);
    row(tr("Daylight:"), p.labelDaylight);
    row(QString(), p.buttonHome, p.labelLocationError);

    Point *pp = &p;
    // textEdited reports typing only. With textChanged, the fields that one handler fills would
    // set off the handlers of the others.
    connect(p.textPrefix, &QLineEdit::textEdited, this, [this, pp] { prefixChanged(*pp); });
    connect(p.textLocator, &QLineEdit::textEdited, this, [this, pp] { locatorChanged(*pp); });
    // Typing in a position field refreshes distance and bearings; the
    // position itself is taken when the field is left.
    for (QLineEdit *f : {p.textLatitude, p.textLongitude, p.textLatDeg, p.textLatMin, p.textLongDeg, p.textLongMin})
        connect(f, &QLineEdit::textEdited, this, [this] { calcGeoData(); });
    for (QLineEdit *f : {p.textLatitude, p.textLongitude})
        connect(f, &QLineEdit::editingFinished, this, [this, pp] { decimalEdited(*pp); });
    for (QLineEdit *f : {p.textLatDeg, p.textLatMin})
        connect(f, &QLineEdit::editingFinished, this, [this, pp] { degreesEdited(*pp, true); });
    for (QLineEdit *f : {p.textLongDeg, p.textLongMin})
        connect(f, &QLineEdit::editingFinished, this, [this, pp] { degreesEdited(*pp, false); });
    connect(p.poptwiLight, &QComboBox::currentIndexChanged, this, [this, pp] { calcSun(*pp); });
    connect(p.buttonHome, &QPushButton::clicked, this, [this, pp] { buttonGetLocationPushed(*pp); });
    p.location = new platform::LocationRequest([] { return sunTimesLocationMaker()(); }, this);
    // The locator is written before calcSun and calcGeoData, which read it. The prefix is cleared,
    // because the position no longer comes from an entity, and a red mark left by a bad locator is
    // taken away.
    connect(p.location, &platform::LocationRequest::updated, this, [this, pp](const platform::LocationFix &fix) {
        setStatus(pp->labelLocationError, tr("+/- %1 m").arg(QString::number(fix.accuracy, 'f', 0)), false);
        pp->textPrefix->clear();
        pp->textLocator->setText(common::MyCommonFucs::getLocator8(common::GeoLocation{fix.latitude, fix.longitude}));
        setFieldColour(pp->textLocator, false);
        fillPosition(*pp, fix.latitude, fix.longitude);
        calcSun(*pp);
        calcGeoData();
    });
    connect(p.location, &platform::LocationRequest::failed, this,
            [this, pp](platform::LocationService::Failure failure) {
                using F = platform::LocationService::Failure;
                setStatus(pp->labelLocationError,
                          failure == F::Disabled        ? tr("Location service is disabled")
                          : failure == F::NotAuthorized ? tr("Missing authorization")
                                                        : tr("Can't get position"),
                          true);
                pp->buttonHome->setChecked(false);
                // The fields are the operator's again at once; the button
                // stays off until the request's five seconds are over.
                setPointEditable(*pp, true);
            });
    // While a request runs the operator cannot type into the fields or start another. When it
    // ends, fields and button are released and the button is no longer shown as pressed.
    connect(p.location, &platform::LocationRequest::runningChanged, this, [this, pp](bool running) {
        setPointEditable(*pp, !running);
        pp->buttonHome->setEnabled(!running);
        if (!running)
            pp->buttonHome->setChecked(false);
    });
    return box;
}

// Read-only stops typing but not setText, so a position that arrives while the fields are locked
// can still be shown.
void WinSunTimes_Controller::setPointEditable(Point &p, bool editable)
{
    for (QLineEdit *f : {p.textPrefix, p.textLocator, p.textLatitude, p.textLongitude, p.textLatDeg, p.textLatMin,
                         p.textLongDeg, p.textLongMin})
        f->setReadOnly(!editable);
}

// Writes one position in both notations, decimal and degrees with minutes. For -0.5 the whole part
// is 0 and would lose its sign, so the degrees read "-0" and the minutes 30.0.
void WinSunTimes_Controller::fillPosition(Point &p, double lat, double lon)
{
    QLocale l;
    p.textLatitude->setText(l.toString(lat, 'f', 4));
    p.textLongitude->setText(l.toString(lon, 'f', 4));
    // Whole degrees keep the coordinate's sign, also "-0" for 0°30' S.
    auto degrees = [](double v) {
        const int whole = int(std::trunc(v));
        return whole == 0 && v < 0 ? QStringLiteral("-0") : QString::number(whole);
    };
    p.textLatDeg->setText(degrees(lat));
    p.textLongDeg->setText(degrees(lon));
    // Minutes carry no sign and come from the fraction of the absolute value: 48.1467 gives 0.1467
    // * 60, shown as 8.8.
    p.textLatMin->setText(l.toString((std::abs(lat) - std::floor(std::abs(lat))) * 60, 'f', 1));
    p.textLongMin->setText(l.toString((std::abs(lon) - std::floor(std::abs(lon))) * 60, 'f', 1));
}

void WinSunTimes_Controller::prefixChanged(Point &p)
{
    const QString prefix = p.textPrefix->text().trimmed().toUpper();
    if (prefix.isEmpty()) {
        p.labelCountry->clear();
        p.textLocator->clear();
        setFieldColour(p.textLocator, false);
    } else {
        const reference::CountryClass c = m_dx->getDXCC(prefix);
        if (c.adif > 0) {
            p.labelCountry->setText(c.cntry);
            p.textLocator->setText(c.locator);
            setFieldColour(p.textLocator, false);
            // Only a six-character locator is turned into coordinates and sun times here.
            if (c.locator.size() == 6) {
                const common::GeoLocation g = common::MyCommonFucs::getCLLocationFromLocator(c.locator);
                fillPosition(p, g.latitude, g.longitude);
                calcSun(p);
            }
        } else {
            p.labelCountry->setText(QStringLiteral("??"));
            p.textLocator->clear();
        }
    }
    calcGeoData();
}

void WinSunTimes_Controller::locatorChanged(Point &p)
{
    const QString loc = p.textLocator->text().trimmed().toUpper();
    setFieldColour(p.textLocator, false);
    const qsizetype n = loc.size();
    // Runs at each key, so unfinished input is normal. Complete lengths are checked and shown as a
    // position; under four characters the position fields are emptied; at five, seven or nine they
    // keep their last values until the next pair is complete.
    if (n == 4 || n == 6 || n == 8 || n == 10) {
        if (!common::MyCommonFucs::locatorIsValid8(loc)) {
            setFieldColour(p.textLocator, true);
            // A refused locator is marked red and leaves position, sun times and distance as they
            // were.
            return;
        }
        const common::GeoLocation g = common::MyCommonFucs::getCLLocationFromLocator8(loc);
        fillPosition(p, g.latitude, g.longitude);
    } else if (n < 4) {
        for (QLineEdit *f : {p.textLatitude, p.textLongitude, p.textLatDeg, p.textLatMin, p.textLongDeg, p.textLongMin})
            f->clear();
    }
    calcSun(p);
    calcGeoData();
}

void WinSunTimes_Controller::decimalEdited(Point &p)
{
    const auto lat = typedNumber(p.textLatitude->text());
    const auto lon = typedNumber(p.textLongitude->text());
    // Positions outside ±90/±180 are refused rather than wrapped.
    if (lat && lon && std::abs(*lat) <= 90 && std::abs(*lon) <= 180) {
        // The locator has to be set first, as calcSun reads it. The fields are then filled from
        // the typed numbers and not from the locator, so the position is not moved to the middle
        // of a locator field.
        p.textLocator->setText(common::MyCommonFucs::getLocator8(common::GeoLocation{*lat, *lon}));
        setFieldColour(p.textLocator, false);
        calcSun(p);
        fillPosition(p, *lat, *lon);
    }
    calcGeoData();
}

void WinSunTimes_Controller::degreesEdited(Point &p, bool latitude)
{
    QLineEdit *decimal = latitude ? p.textLatitude : p.textLongitude;
    const QString degText = (latitude ? p.textLatDeg : p.textLongDeg)->text().trimmed();
    const auto deg = typedNumber(degText);
    const auto min = typedNumber((latitude ? p.textLatMin : p.textLongMin)->text());
    // Minutes must lie from 0 up to but not including 60; the sign belongs to the degrees alone.
    if (deg && min && *min >= 0 && *min < 60) {
        // The typed degrees give the sign; a plain 0 keeps the side the
        // position was on, so 0° 45' stays south of the equator.
        const auto before = typedNumber(decimal->text());
        const bool negative = degText.startsWith(QLatin1Char('-')) || (*deg == 0 && before && *before < 0);
        // The size is put together without a sign, which is applied afterwards: -33 degrees and 30
        // minutes give 33.5 and then -33.5000. Adding the minutes to -33 directly would give
        // -32.5. A fraction in the degrees is cut off, so 48.7 with 15 minutes is 48.25.
        const double value = std::abs(std::trunc(*deg)) + *min / 60.0;
        decimal->setText(QLocale().toString(negative ? -value : value, 'f', 4));
        // Goes on as if the decimal value had been typed, so the range test applies here too: 90
        // degrees 30 minutes becomes 90.5 and is refused as a latitude.
        decimalEdited(p);
        return;
    }
    calcGeoData();
}

void WinSunTimes_Controller::calcSun(Point &p)
{
    QString loc = common::MyCommonFucs::normalizedLocator(p.textLocator->text()).left(p.maxLocator);
    const qsizetype n = loc.size();
    // Only complete locators are reckoned with: four or six characters for a point limited to six,
    // up to ten otherwise. For other lengths the labels keep their last times.
    if (p.maxLocator == 6 ? (n != 4 && n != 6) : (n != 4 && n != 6 && n != 8 && n != 10))
        return;
    const QDateTime date(pickerDate->date(), QTime(12, 0));
    // Takes what stands before the degree sign, so "-12° nautical" gives -12.
    const double depth = p.poptwiLight->currentText().section(QChar(0x00B0), 0, 0).toDouble();
    using common::MyCommonFucs;
    // Sunrise and sunset use one fixed altitude, so the twilight choice changes only dawn, dusk
    // and the twilight length.
    p.labelSunrise->setText(MyCommonFucs::calcSunriseWithLocator(loc, -0.8333, date));
    p.labelSunset->setText(MyCommonFucs::calcSunsetWithLocator(loc, -0.8333, date));
    p.labelDawn->setText(MyCommonFucs::calcSunriseWithLocator(loc, depth, date));
    p.labelDusk->setText(MyCommonFucs::calcSunsetWithLocator(loc, depth, date));
    // Both lengths are taken from the label texts, so the four times above must be set first. The
    // twilight length is that of the evening, from sunset to dusk.
    p.labelTwilight->setText(subTimes(p.labelSunset->text(), p.labelDusk->text()));
    p.labelDaylight->setText(subTimes(p.labelSunrise->text(), p.labelSunset->text()));
}

void WinSunTimes_Controller::calcGeoData()
{
    const QString la = a.textLocator->text().trimmed().toUpper();
    const QString lb = b.textLocator->text().trimmed().toUpper();
    using common::MyCommonFucs;
    if (la.size() >= 4 && lb.size() >= 4) {
        const double km = MyCommonFucs::getDistanceFrom8WithLoc1(la, lb);
        // Three decimals and no thousands separator, the locale's decimal sign.
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        // The distance comes in kilometres and is divided for the other units: 185.2 km is shown
        // as 100.000 nm. An index outside 0 to 2 leaves the label empty.
        switch (unitsIndex) {
        case 0:
            labelDistance->setText(tr("%1 km").arg(l.toString(km, 'f', 3)));
            break;
        case 1:
            labelDistance->setText(tr("%1 nm").arg(l.toString(km / 1.852, 'f', 3)));
            break;
        case 2:
            labelDistance->setText(tr("%1 mi.").arg(l.toString(km / 1.609, 'f', 3)));
            break;
        default:
            labelDistance->clear();
        }
    }
    // Each direction is asked for separately, because on a great circle the way back is in general
    // not simply the bearing turned by 180 degrees.
    labelDistAB->setText(QStringLiteral("%1°").arg(MyCommonFucs::getBearingFrom8WithLoc1(la, lb)));
    labelDistBA->setText(QStringLiteral("%1°").arg(MyCommonFucs::getBearingFrom8WithLoc1(lb, la)));
}

// Distance and bearings do not depend on the date, so only the sun times are worked out again.
void WinSunTimes_Controller::pickerDateChanged()
{
    labelDate->setText(logbook::myUsedDateString(QDateTime(pickerDate->date(), QTime(12, 0))));
    calcSun(a);
    calcSun(b);
}

// Clears the last message and starts the request; position, error and end of the request come back
// through the signals connected in buildPoint.
void WinSunTimes_Controller::buttonGetLocationPushed(Point &p)
{
    p.labelLocationError->clear();
    p.location->start();
}

void WinSunTimes_Controller::closeEvent(QCloseEvent *event)
{
    // The window is only hidden. A position being asked for is asked for once
    // more: that last request ends by itself after its five seconds, and the
    // fields show the position when the window is opened again.
    for (Point *p : {&a, &b})
        if (p->buttonHome->isChecked() || p->location->isRunning()) {
            // setChecked does not emit clicked, so the request has to be started by the direct
            // call that follows.
            p->buttonHome->setChecked(false);
            buttonGetLocationPushed(*p);
        }
    event->accept();
}

} // namespace tvk::maps
