#pragma once
// The grayline window: a Mercator world map darkened for night and the three
// twilight bands at a picked moment, the sun over the sub-solar point, the
// own station, a destination (the station shown in the logging or contest
// window, or a clicked square) with its short (red) and long (blue) paths,
// the distance and the locator. The moment follows the clock every 300 s.
//
// The registry makes it for the slot "winGrayLineController" and drops it
// when it posts "WindowClosed".
#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "maps/GraylineMath.h"

class QDateTimeEdit;
class QLabel;
class QPushButton;
class QTimer;

namespace tvk::maps {

class GraylineMapArea;

class GrayLine_Controller : public QWidget {
    Q_OBJECT
public:
    explicit GrayLine_Controller(QWidget *parent = nullptr);
    ~GrayLine_Controller() override;

    void drawMap();
    QString getImage() const;
    void loadPrefs();
    void drawPathToLocator(const QString &locator);
    void activeDxccHasChanged(const QVariant &object);
    void menuLogClearFields();
    void pickerDateChanged();
    void buttonNowPushed();
    void setTime();
    // A click at a point of the map (view coordinates, y from the top).
    void mapClickedAt(const QPointF &point);

    // What the window shows, for its owner and tests.
    QString destinationLocator;
    QString myLocator;
    QPointF myLocation;  // latitude, longitude
    // The newest read of the own locator (read off the main thread).
    quint64 ownStationAsk = 0;
    qint64 unitsIndex = 0;
    bool isRunning() const { return m_isRunning; }
    const QImage &shownImage() const { return m_shown; }
    const QImage &workingImage() const { return m_working; }
    QList<QList<QPointF>> shortPieces, longPieces;  // in working-image pixels, y from the bottom
    QPointF sunPosition() const;                    // view coordinates of the sun marker's centre
    GraylineGeometry viewGeometry() const;          // of the map as shown
    bool homeVisible() const { return myLocator.size() > 5; }
    bool destinationVisible() const { return destinationPosition().has_value(); }
    // (latitude, longitude) of the destination marker: a square of 4 or 6
    // characters, in either case; none for anything else.
    std::optional<QPointF> destinationPosition() const;

    QDateTimeEdit *pickerDate = nullptr;
    QPushButton *buttonNow = nullptr;
    QLabel *labelLocator = nullptr;
    QLabel *labelDistance = nullptr;
    GraylineMapArea *mapArea = nullptr;
    QTimer *timerRedrawMap = nullptr;

signals:
    void renderFinished();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void restartTimer();
    void chooseImage();
    // After a resize has settled: the window is brought back to the map's
    // proportions, so that no part of the map is cut off.
    void keepMapAspect();
    QDateTime pickedMomentUtc() const;

    QTimer *m_aspectTimer = nullptr;
    QSize m_sizeCorrected;  // the size last corrected from; a window manager that refuses is not asked again
    QImage m_working;
    QString m_workingName;
    QImage m_shown;
    bool m_isRunning = false;
};

} // namespace tvk::maps
