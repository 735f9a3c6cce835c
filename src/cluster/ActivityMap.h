#pragma once
// The rules of the activity maps: one entry per locator and band with a pin
// and a great-circle path from the own station, coloured by band; the
// minimum-distance filter, the pins/paths choice, lifetimes and expiry, and
// how pins that overlap on screen are gathered into one marker.
//
// ActivityMapModel keeps the entries and tells a canvas which pins and paths
// to put on or take off the map; the window is that canvas. Everything runs
// on the main thread.
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/OneDxSpotClass.h"
#include "contest/store/C_QsoClass.h"
#include "logbook/QsoClass.h"
#include "maps/MapAnnotation.h"

namespace tvk::cluster {

enum class ActivityMapKind { WsjtX, Skimmer, MyQsos };

// What the maps take from parts of the program above them; the application
// installs it at start-up.
struct ActivityMapServices {
    // The locator the callbook client's user lists know for a call (Club Log,
    // else eQSL); empty when none. Unset: spots without a locator stay off the map.
    std::function<QString(const QString &call)> locatorForCall;

    static ActivityMapServices &shared();
};

// ---- choices of the pop-ups

inline constexpr int kActivityDistanceChoices = 16;
// Minimum distance in km of a distance choice; nothing for an index outside the list.
std::optional<qint64> activityMinDistanceForIndex(qint64 index);
// The settings key holding the distance choice of a map.
QString activityDistanceKey(ActivityMapKind kind);
// The settings key holding the lifetime choice of a map.
QString activityLifeTimeKey(ActivityMapKind kind);
// Lifetime titles: minutes for the decode and spot maps, hours for the own-QSO map.
QStringList activityLifeTimeTitles(ActivityMapKind kind);
// Lifetime in seconds from a lifetime title (its leading number).
qint64 activityLifetimeSeconds(const QString &title, ActivityMapKind kind);
// A stored choice as an index of a list of `count` items (0 when out of range).
int activityChoiceIndex(qint64 stored, int count);

// ---- band colours

inline constexpr int kActivityBandColors = 13;
// Colour index of a band index: the band itself up to 70 cm, 0 for everything else.
int activityColorIndex(qint64 xBand);
QColor activityBandColor(int colorIndex);

// ---- entries

// Locator as mapped: upper case, a 4-character one at the middle of its square.
QString activityMapLocator(const QString &locator);
QString activityEntryKey(const QString &locator, const QString &band);
QString activityPinTitle(const QString &call, const QString &band);

// What draws the entries. Calls come only for real changes: a pin or path is
// added once and removed once.
class ActivityMapCanvas {
public:
    virtual ~ActivityMapCanvas() = default;
    virtual void addPath(const platform::GeoPolylinePtr &path) = 0;
    virtual void removePath(const platform::GeoPolylinePtr &path) = 0;
    virtual void addPin(const maps::MapAnnotationPtr &pin) = 0;
    virtual void removePin(const maps::MapAnnotationPtr &pin) = 0;
};

class ActivityMapModel {
public:
    // 0 pins and paths, 1 paths only, 2 pins only.
    enum PinPath { PinsAndPaths = 0, PathsOnly = 1, PinsOnly = 2 };

    struct Entry {
        QString key;
        std::shared_ptr<maps::MapPath> path;
        bool pathDrawn = false;
        bool pinDrawn = false;
    };

    ActivityMapModel();

    void setCanvas(ActivityMapCanvas *canvas) { m_canvas = canvas; }
    // The own locator; read once when the window loads.
    void setMyLocator(const QString &locator);
    QString myLocator() const { return m_myLocator; }
    platform::GeoCoordinate myPosition() const { return m_myPosition; }
    // Where a call's locator comes from when the spot carries none.
    void setLocatorLookup(std::function<QString(const QString &call)> lookup) { m_lookup = std::move(lookup); }
    // The clock (tests set their own).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTimeUtc(); }

    // Adds a station or refreshes the entry of its locator and band. Returns
    // whether the map holds an entry for it afterwards.
    bool addSpot(const common::OneDxSpotClass &spot);
    // Removes every entry older than the lifetime; returns how many went.
    int expire(qint64 lifetimeSeconds);
    // The entry whose pin carries this spot's call and band.
    bool removeSpot(const common::OneDxSpotClass &spot);
    void removeAll();

    // The distance filter. Returns whether entries came back on the map (the
    // caller then suppresses the drop animation for a moment).
    bool setMinDistance(qint64 km);
    qint64 minDistance() const { return m_minDistance; }
    // The pins/paths choice; same return meaning as setMinDistance.
    bool setPinPathIdx(int idx);
    int pinPathIdx() const { return m_pinPathIdx; }

    // "Filter: drawn/held".
    qint64 drawnCount() const;
    qint64 heldCount() const { return qint64(m_entries.size()); }
    QString statText() const;

    const std::vector<Entry> &entries() const { return m_entries; }
    // A copy of the entry under a key (the list moves as entries come and go).
    std::optional<Entry> entry(const QString &key) const;

private:
    bool wantsPaths() const { return m_pinPathIdx == PinsAndPaths || m_pinPathIdx == PathsOnly; }
    bool wantsPins() const { return m_pinPathIdx == PinsAndPaths || m_pinPathIdx == PinsOnly; }
    void showPath(Entry &e, bool shown);
    void showPin(Entry &e, bool shown);

    ActivityMapCanvas *m_canvas = nullptr;
    QString m_myLocator;
    platform::GeoCoordinate m_myPosition;
    std::function<QString(const QString &)> m_lookup;
    std::function<QDateTime()> m_now;
    // In arrival order; the index finds an entry by key.
    std::vector<Entry> m_entries;
    QHash<QString, size_t> m_index;
    qint64 m_minDistance = 0;
    int m_pinPathIdx = PinsAndPaths;
};

// A spot record for a logged QSO: its time, call, band and locator.
common::OneDxSpotClass activitySpotFromQso(const logbook::QsoClass &qso);
// A spot record for a contest QSO: call, band and its locator, else the
// locator of its country. It carries no time, so the entry ages from the
// moment it reaches the map.
common::OneDxSpotClass activitySpotFromContestQso(const contest::C_QsoClass &qso, const QString &countryLocator);

// ---- skimmer sources

// The sources in the order their first spot arrived. Returns whether the
// source was new (and appended).
bool addActivitySource(QStringList &sources, const QString &source);
// Whether a spot from `source` is mapped while `selected` is chosen.
bool activitySourceSelected(const QString &source, const QString &selected);

// ---- drop animation

bool activityAnimatesDrop(bool animateBox, bool dropInhibit);

// ---- pin clusters

struct ActivityPinPlace {
    QPointF at;        // the pin's tip on screen
    QString clusterId; // pins cluster only with the same identifier; empty: never
};
// Groups of pins (indexes into the list, in list order) whose pin rectangles
// overlap on screen, each group led by its first pin. A pin joins the first
// group with its identifier whose leader's rectangle it overlaps.
std::vector<std::vector<int>> activityClusterPins(const std::vector<ActivityPinPlace> &pins,
                                                  const QSizeF &pinSize = QSizeF(16, 30));
// The marker's glyph: the member count.
QString activityClusterGlyph(qsizetype members);
// The call signs of the members (the first word of each title, one blank
// after each): three on the first line, three more on the second, "..." for
// seven and more.
QString activityClusterCallout(const QStringList &memberTitles);

} // namespace tvk::cluster
