#pragma once
// The rules of the DX spot list: which spots it keeps (one per call, band
// and mode class, two hours at most), how they age, which of them each table
// shows, and how a table's tab, tag and row list relate. No widgets here: the
// window (ui/WinDX_Controller) reads these and draws.
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>

#include "common/OneDxSpotClass.h"
#include "platform/Queues.h"

namespace tvk::cluster {

// Stored spots are shared read-only; a change makes a new record, so a
// snapshot handed to the main thread never changes under it.
using SpotPtr = std::shared_ptr<const common::OneDxSpotClass>;
using SpotRows = QList<SpotPtr>;

// What the window needs from the rest of the program.
struct SpotListServices {
    // Shows the cluster window (the registry's "menuWindowTerminal"). Unset: the action is off.
    std::function<void()> showClusterWindow;

    static SpotListServices &shared();
};

// ---- tabs, tags, slots ---------------------------------------------------
// Twelve tables: tags 10 to 20 and 21. Row lists (slots) 0 to 12; slot 11 is unused.
inline constexpr int kSpotSlotCount = 13;
inline constexpr int kSpotTableTags[] = {10, 11, 12, 21, 13, 14, 15, 16, 17, 18, 19, 20};  // by tab index
inline constexpr int kSpotBandTabCount = 12;

// Tag of the table on a tab; -1 for the tabs without a spot table (12 and later).
int spotTagForTab(int tabIndex);
// Row list of a table tag: tag - 10, tag 21 is slot 12; -1 for an unknown tag.
int spotSlotForTag(int tag);
// Band index (xBand) a slot shows: slots 1 to 10 are bands 1 to 10, slot 12 is band 20 (60 m); 0 for the all-bands slot.
qint64 spotXBandForSlot(int slot);

// Band check boxes of the all-bands tab: tags 101 to 111 name a band, 112 means every band.
inline constexpr int kSpotAllBandsCheckTag = 112;
QString spotBandForCheckTag(int tag);  // empty for other tags
QString spotBandCheckKey(int tag);     // "DxAllTabCheck_%lu"

// ---- ageing and appearance -----------------------------------------------
inline constexpr int kSpotAgeingIntervalMs = 20000;
inline constexpr double kSpotMaxAgeHours = 2.0;

// "Now" under a minute, "%1.0f min" under an hour, then hours as "0.0 h".
QString spotAgeText(double minutes);
// Green fading through yellow to red over two hours; purple past them.
QColor spotAgeColor(double minutes);
// Minutes since a spot was heard, from its time stamp; never negative.
double spotAgeMinutes(const common::OneDxSpotClass &spot, const QDateTime &now);

// Distance text for "UnitsIndex" 0 km, 1 nm, 2 mi.; a bare number for other values.
QString spotDistanceText(qint64 dist, qint64 unitsIndex);
QString spotDistanceSuffix(qint64 unitsIndex);

// The cell tool tip: the call, then one line for each spot of the rows with that call.
QString spotToolTip(const QString &call, const SpotRows &rows);

// ---- columns and sorting -----------------------------------------------
// Cell value by column identifier (the spot's property name); invalid for unknown names.
QVariant spotValueForKey(const common::OneDxSpotClass &spot, const QString &key);
struct SpotSortKey {
    QString key;
    bool ascending = true;
};
// Stable sort by the keys in order (numbers as numbers, texts case-insensitively).
void sortSpots(SpotRows &rows, const QList<SpotSortKey> &keys);

// ---- filters ---------------------------------------------------------------
struct SpotFilter {
    QString dxDe, dxCall, note;  // case-insensitive substrings; empty: no test
    bool newOnesOnly = false;
    bool showWorked = false;     // off: stations worked before are hidden
    QString source;              // empty: every source
    int stations = 0;            // 0 all, 1 LoTW users, 2 eQSL users, 3 either
    bool allBands = true;        // the box with tag 112
    QSet<QString> bands;         // ticked band boxes
};
// Leaves out duplicates (doppelt) and applies the search and station filters.
SpotRows filterSpots(const SpotRows &rows, const SpotFilter &filter);
// The all-bands table's band boxes: nothing narrowed when "all" is on or no box is ticked.
SpotRows narrowToBands(const SpotRows &rows, const SpotFilter &filter);
SpotRows spotsOfXBand(const SpotRows &rows, qint64 xBand);

// Spots of a band index; 0 counts all.
qsizetype spotCountForXBand(const SpotRows &rows, qint64 xBand);
// The window title: "DX Spots %lu/%lu" for a spot tab, "DX Spots" for the other panes.
QString spotListTitle(int tabIndex, qsizetype shown, qsizetype stored);

// Adds the bare call to an alarm list; false (list unchanged) when it is already there or empty.
bool addCallToAlarmList(QStringList &list, const QString &call);

// ---- the store -------------------------------------------------------------
// Every spot younger than two hours, in order of admission. Changed only on
// its serial queue "dxTableQueue"; each change ends by swapping the snapshot
// under the lock and calling changed() (on the queue).
class SpotListStore {
public:
    SpotListStore();
    ~SpotListStore();
    SpotListStore(const SpotListStore &) = delete;
    SpotListStore &operator=(const SpotListStore &) = delete;

    // Called on the queue after every change; the window asks for a refresh there.
    std::function<void()> changed;
    // Colours a spot again from the logbook (NO: a stored spot).
    std::function<void(common::OneDxSpotClass &)> recolor;
    // The clock; tests set their own.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    // Queued work.
    void admit(const common::OneDxSpotClass &spot);
    void age();
    void remove(const common::OneDxSpotClass &spot);
    void removeUseless();
    void removeAll();
    void recolorAll();
    void recolorAdif(qint64 adif);
    // The stored distances, given in one "UnitsIndex" unit, in another.
    void convertDistances(qint64 fromUnits, qint64 toUnits);
    // Runs fn on the queue after everything queued so far, and waits.
    void sync(const std::function<void()> &fn = {});
    // Runs fn on the queue after everything queued so far; returns at once.
    void afterQueued(std::function<void()> fn);

    // The snapshot, for the main thread.
    SpotRows snapshot() const;
    // Empties the snapshot at once (the store follows on the queue).
    void clearSnapshot();

private:
    void publish();  // on the queue
    void admitOnQueue(common::OneDxSpotClass spot);

    platform::SerialQueue m_queue{QStringLiteral("dxTableQueue")};
    SpotRows m_allSpots;  // queue only
    mutable std::mutex m_lock;
    SpotRows m_snapshot;  // under m_lock
};

} // namespace tvk::cluster
