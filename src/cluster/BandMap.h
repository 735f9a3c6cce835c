#pragma once
// The rules of a band map, free of widgets: the spot store of one map, label
// placement, the frequency scale's ticks, the band plan rows and the way the
// main map follows a radio. Coordinates are bottom-up (y grows upwards, the
// upper band edge lies 20 points above the bottom); the widgets flip them.
#include <QList>
#include <QMutex>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "common/OneDxSpotClass.h"

namespace tvk::cluster {

// Lower edge, end of the CW segment, second segment border, upper edge (kHz).
using BandMapRow = std::array<double, 4>;
using BandMapPlan = std::vector<BandMapRow>;

// y of a frequency: ppk × (upper edge − f) + 20.
double bandMapQrgToY(const QList<double> &qrgArray, double ppk, double kHz);
// The inverse, not rounded; nothing without a whole row or a zoom.
std::optional<double> bandMapYToQrg(const QList<double> &qrgArray, double ppk, double y);
// Height of the content for a row: (U − L) × ppk + 60.
double bandMapContentHeight(const QList<double> &qrgArray, double ppk);

// The text of a label: the call without its LoTW/eQSL marks.
QString bandMapLabelText(const QString &dxCall);

// Label placement. Labels are given sorted by frequency; each is shifted right
// past the first placed label it touches until it touches none or starts
// beyond `width`.
struct BandMapLabelInput {
    double y = 0;  // label origin (qrgToY − 7)
    QSizeF size;
};
struct BandMapLayout {
    QList<QRectF> rects;
    double dividerX = 5.0;
};
BandMapLayout layoutBandMapLabels(const QList<BandMapLabelInput> &labels, double width);

// One tick of the frequency scale.
struct ScaleTick {
    double kHz = 0;
    double y = 0;
    double x0 = 0;  // the tick runs from x0 to 65
    bool label = false;
};
QList<ScaleTick> frequencyScaleTicks(const QList<double> &qrgArray, double ppk);

// The band plan of the band maps from "QRGs": 12 rows when it holds at least
// 48 numbers, then the 60 m row.
BandMapPlan bandMapPlanFromSetting(const QVariantList &qrgs);
// The row shown for a band index (1..11 and 20), nothing when the plan lacks it.
std::optional<BandMapRow> bandMapRowForBand(const BandMapPlan &plan, qint64 xBand);
// Bands the main map shows: 160 m to 2 m and 60 m.
bool bandMapShowsBand(qint64 xBand);
QList<double> bandMapRowList(const BandMapRow &row);

// Zoom pop-up: titles and their pixels per kHz ("Full band" gives 0).
QStringList bandMapPpkTitles();
QStringList bandMapLifetimeTitles();
// The leading number of a pop-up title; 0 when it has none.
double leadingNumberOfTitle(const QString &title);

// Where the visible part's lower edge must go so the needle stays 10 points
// inside it; nothing when it already is.
std::optional<double> bandMapScrollForNeedle(double needleY, double visibleLower, double visibleHeight);

// The spots of one map, of every band, in arrival order; safe from any thread.
class BandMapSpotStore {
public:
    // Adds or replaces (same call, mode class and band text); an older spot
    // than the one held is dropped. Answers whether it was stored.
    bool newSpot(const common::OneDxSpotClass &spot);
    void addSpotArray(const QList<common::OneDxSpotClass> &spots);
    // Removes the first spot with the same bare call and band text.
    bool removeOneSpot(const common::OneDxSpotClass &spot);
    // Removes spots older than the lifetime (strictly); answers how many went.
    int removeSpots(double minutes, const QDateTime &now);
    // Re-classifies spots in place; answers how many matched.
    int recolor(const std::function<bool(const common::OneDxSpotClass &)> &match,
                const std::function<void(common::OneDxSpotClass &)> &colour);

    // The spots of one band sorted by frequency, each with its store id.
    QList<QPair<quint64, common::OneDxSpotClass>> spotsOnBand(qint64 xBand) const;
    void setLabelRects(const QList<QPair<quint64, QRectF>> &rects);
    // The first spot of that band whose last label rectangle holds the point.
    std::optional<QPair<quint64, common::OneDxSpotClass>> hitTest(const QPointF &p, qint64 xBand) const;
    bool removeId(quint64 id);

    QList<common::OneDxSpotClass> getAllSpots() const;
    int count() const;

private:
    struct Entry {
        quint64 id;
        common::OneDxSpotClass spot;
    };
    mutable QMutex m_lock;
    QList<Entry> m_spots;
    quint64 m_nextId = 1;
};

// The radios the main map follows: which one is active and where each was
// last heard. Answers the frequency the map should go to, if any.
class BandMapRadioFollower {
public:
    std::optional<double> newFrequencyFromTrx(int trx, double kHz);
    std::optional<double> toggleActive(int trx);
    int activeTrx() const { return m_activeTrx; }

private:
    int m_activeTrx = 1;
    double m_lastQrg1 = 0;
    double m_lastQrg2 = 0;
};

} // namespace tvk::cluster
