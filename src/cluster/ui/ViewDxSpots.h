#pragma once
// The spots of the shown band as labels over a scope's spectrum, stacked in
// rows from the top, each with a faint line down to its frequency. The owner
// tells the visible window (start and span in kHz) and hands the spots over;
// intake and ageing run on the strip's own queue, layout on the main thread.
#include <QColor>
#include <QPointer>
#include <QStaticText>
#include <QWidget>

#include <memory>
#include <optional>

#include "cluster/SpotPanorama.h"

class QTimer;

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::cluster {

class ViewDxSpots : public QWidget {
    Q_OBJECT
public:
    explicit ViewDxSpots(QWidget *parent = nullptr);
    ~ViewDxSpots() override;

    void setStartFrequency(double kHz);
    void setSpan(double kHz);
    double startFrequency() const { return m_start; }
    double span() const { return m_span; }
    qint64 xBand() const { return m_xBand; }

    // A spot of any band; returns at once.
    void newSpot(const common::OneDxSpotClass &spot);
    void redrawAll();
    void redrawAllSpots();
    void clearSpots();
    void close();

    void setSpotLifeTime(double seconds) { m_lifeTime = seconds; }
    double spotLifeTime() const { return m_lifeTime; }
    void setNewOnesOnly(bool on) { m_newOnesOnly = on; }
    bool newOnesOnly() const { return m_newOnesOnly; }

    // The band plan (rows of "QRGs"); loaded at creation.
    void loadQRGs();
    void setPlan(const BandMapPlan &plan) { m_plan = plan; }

    struct Shown {
        common::OneDxSpotClass spot;
        QRectF rect;  // in this widget, y down
        QStaticText text;
        QColor color;
    };
    const std::vector<Shown> &shownSpots() const { return m_shown; }
    const std::optional<PanoramaFrame> &frame() const { return m_frame; }
    // The spot whose label holds the point (this widget's coordinates).
    std::optional<common::OneDxSpotClass> spotAt(const QPointF &p) const;
    bool redrawPending() const;
    // Runs the expiry pass now (the timer does it every 60 s).
    void cleanUp();
    // Waits for the intake queue (tests).
    void waitForIntake();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void makeFrame();
    void removeAllSpots();
    void spotAppended(const common::OneDxSpotClass &spot);
    bool canLayOut() const { return m_start > 0 && m_span > 0 && m_xBand >= 1; }

    std::shared_ptr<platform::SerialQueue> m_queue;
    std::shared_ptr<PanoramaSpotStore> m_all;
    std::vector<Shown> m_shown;  // main thread only
    BandMapPlan m_plan;
    std::optional<PanoramaFrame> m_frame;
    double m_start = 0, m_span = 0;
    qint64 m_xBand = 0;
    double m_lifeTime = 600.0;
    bool m_newOnesOnly = false;
    QTimer *m_cleanUp, *m_redraw;
};

} // namespace tvk::cluster
