#pragma once
// The sun-times calculator for two points A and B: each given by prefix,
// locator, decimal or degree/minute position, or the computer's own
// position; sunrise, sunset, dawn, dusk, twilight and daylight lengths on a
// date, and distance and bearings between the two.
//
// The registry makes it once for the slot "winCalculationsCtrler"; closing
// only hides it (and ends running position requests).
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/LocationService.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvk::reference {
class DXCCModel;
}

namespace tvk::maps {

class WinSunTimes_Controller : public QWidget {
    Q_OBJECT
public:
    explicit WinSunTimes_Controller(QWidget *parent = nullptr);
    ~WinSunTimes_Controller() override;

    // Where position requests go (tests set a fake). None: the desktop service again.
    static void setLocationServiceMaker(platform::LocationRequest::Maker maker);

    struct Point {
        QLabel *labelCountry = nullptr;
        QLineEdit *textLocator = nullptr, *textPrefix = nullptr, *textLatitude = nullptr, *textLongitude = nullptr;
        QLineEdit *textLatDeg = nullptr, *textLatMin = nullptr, *textLongDeg = nullptr, *textLongMin = nullptr;
        QLabel *labelDawn = nullptr, *labelSunrise = nullptr, *labelSunset = nullptr, *labelDusk = nullptr;
        QLabel *labelTwilight = nullptr, *labelDaylight = nullptr, *labelLocationError = nullptr;
        QComboBox *poptwiLight = nullptr;
        QPushButton *buttonHome = nullptr;
        platform::LocationRequest *location = nullptr;
        int maxLocator = 10;  // B uses at most 6 characters
    };
    Point a, b;
    QDateEdit *pickerDate = nullptr;
    QLabel *labelDate = nullptr, *labelDistance = nullptr, *labelDistAB = nullptr, *labelDistBA = nullptr;
    qint64 unitsIndex = 0;

    void prefixChanged(Point &p);
    void locatorChanged(Point &p);
    void decimalEdited(Point &p);
    void degreesEdited(Point &p, bool latitude);
    void calcSun(Point &p);
    void calcGeoData();
    void pickerDateChanged();
    void buttonGetLocationPushed(Point &p);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildPoint(Point &p, const QString &title);
    void fillPosition(Point &p, double lat, double lon);
    void setPointEditable(Point &p, bool editable);
    std::unique_ptr<reference::DXCCModel> m_dx;
};

} // namespace tvk::maps
