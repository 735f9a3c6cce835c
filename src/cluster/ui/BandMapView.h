#pragma once
// The two views of a band map: the spot labels of one band at their frequency
// (BandMapView) and the frequency scale beside them (FrequencyScaleView).
// Neither observes notifications: the window that owns them feeds spots and
// sets the band row, zoom and band. Both are reused by the contest band map
// and the additional band maps.
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "cluster/BandMap.h"
#include "common/OneDxSpotClass.h"
#include "logbook/QsoClass.h"
#include "platform/Queues.h"

namespace tvk::common {
class MyFunctions;
}

namespace tvk::cluster {

class BandMapView : public QWidget {
    Q_OBJECT
public:
    explicit BandMapView(QWidget *parent = nullptr);
    ~BandMapView() override;

    double qrgToY(double kHz) const;

    // Intake; asynchronous on the view's queue. The view keeps its own copies.
    void newSpot(const common::OneDxSpotClass &spot);
    void addSpotArray(const QList<common::OneDxSpotClass> &spots);
    // Synchronous: the held spot with the same bare call and band goes.
    void removeOneSpot(const common::OneDxSpotClass &spot);
    // Expiry of spots older than the lifetime; asynchronous.
    void removeSpots(double minutes);
    // A QSO of the logbook was logged or deleted: spots of its entity are coloured anew.
    void newQsoLogged(const logbook::QsoClass &qso);
    // Contest variant: with an entity, its spots on the shown band are coloured
    // anew by the contest window; without, every spot of the shown band is.
    void newContestQsoLogged(std::optional<qint64> adif);
    QList<common::OneDxSpotClass> getAllSpots() const;

    // Runs what the queue holds so far; for callers that need the result now.
    void waitForQueue();
    bool redrawPending() const { return m_timerRedraw.isActive(); }

    // Contest variant: the contest window's classifier of spots.
    using ContestColorer = std::function<void(common::OneDxSpotClass &, bool spotIsNew)>;
    void setContestColorer(ContestColorer f) { m_contestColorer = std::move(f); }
    QPointer<QObject> c_winMainCtrler;

    void setAllQRGs(const BandMapPlan &plan);
    BandMapPlan allQRGs() const;
    void setQrgArray(const QList<double> &row);
    QList<double> qrgArray() const;
    void setActiveXband(qint64 b) { m_activeXband = b; }
    qint64 activeXband() const { return m_activeXband; }
    void setIsForContest(bool c) { m_isForContest = c; }
    bool isForContest() const { return m_isForContest; }
    void setPpk(double ppk) { m_ppk = ppk; }
    double ppk() const { return m_ppk; }

    // Divider position of the last drawing (for the owner and tests).
    double lastDividerX() const { return m_lastDividerX; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void redrawOnMain();

    BandMapSpotStore m_store;
    std::unique_ptr<common::MyFunctions> m_myFucs;
    QTimer m_timerRedraw;
    ContestColorer m_contestColorer;
    mutable QMutex m_propLock;  // guards the plan and the row
    BandMapPlan m_allQRGs;
    QList<double> m_qrgArray;
    std::atomic<qint64> m_activeXband{0};
    bool m_isForContest = false;
    double m_ppk = 5.0;
    double m_lastDividerX = 5.0;
    // Last member: drained before anything it touches is gone.
    std::unique_ptr<platform::SerialQueue> m_bandMapViewQueue;
};

class FrequencyScaleView : public QWidget {
    Q_OBJECT
public:
    explicit FrequencyScaleView(QWidget *parent = nullptr);

    double qrgToY(double kHz) const;
    void setQrgArray(const QList<double> &row);
    QList<double> qrgArray() const { return m_qrgArray; }
    void setPpk(double ppk) { m_ppk = ppk; }
    double ppk() const { return m_ppk; }
    void setActiveXband(qint64 b) { m_activeXband = b; }
    qint64 activeXband() const { return m_activeXband; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QList<double> m_qrgArray;
    double m_ppk = 5.0;
    qint64 m_activeXband = 0;
};

} // namespace tvk::cluster
