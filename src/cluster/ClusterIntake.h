#pragma once
// Everything a cluster node sends passes through here: chunks are cut into
// whole lines per connection, every line is offered to the spot parsers and
// to the announcement and WWV/WCY tests, and each parsed spot is completed
// (distance, headings), posted as "NewDxSpot", announced and its manager or
// IOTA reference recorded in "dx.db".
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "cluster/ClusterMacros.h"
#include "common/OneDxSpotClass.h"
#include "common/SpotServices.h"

namespace tvk::platform {
class SerialQueue;
class UserDefaults;
} // namespace tvk::platform
namespace tvk::common {
class MyFunctions;
}

namespace tvk::cluster {

// Per-connection reassembly of lines cut by LF. Pure; not thread-safe.
// A node's line is short; one that grows past kMaxLine without its LF is no
// line: it is dropped whole (the rest of it too, up to its LF), so a node
// that never ends a line costs neither memory nor time.
class ClusterLineSplitter {
public:
    static constexpr qsizetype kMaxLine = kClusterMaxLine;

    // Whole, non-empty lines of connection 1 ... 4 (CR kept); the unfinished
    // tail waits for the next chunk. Other connection numbers give nothing.
    QStringList feed(int index, const QString &chunk);
    QString remainder(int index) const;
    // Whether a line of the connection was dropped since the last call.
    bool takeDropped(int index);
    void clear();
    // Forgets what connection 1 ... 4 left unfinished.
    void clear(int index);

private:
    struct Rest {
        QString text;
        bool dropping = false;  // inside a line that was dropped
        bool dropped = false;
    };
    std::array<Rest, 4> m_rest;
};

// A distance in km in the unit of "UnitsIndex" (1 nautical miles, 2 statute
// miles, anything else km), truncated toward zero at each step.
qint64 clusterDistanceInUnits(double km, qint64 unitsIndex);
// The own locator for distances: 4 characters get "LL", anything shorter
// than 6 characters after that is the fixed fallback.
QString clusterOwnLocator(const QString &logbookLocator);
inline const QString kClusterFallbackLocator = QStringLiteral("JN58TD");
// Distance, heading and long path of a resolved spot (an unresolved one gets 0, 0, 180).
void completeClusterSpot(common::OneDxSpotClass &spot, const QString &myLocator, qint64 unitsIndex);

// The sightings file "dx.db".
class ClusterSightings {
public:
    explicit ClusterSightings(QString path) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }
    // Makes the empty file when there is none; false (logged) when that fails.
    bool copyDxDB();
    // Records the spot's IOTA (6+ characters) and manager (4+ characters);
    // errors are logged and never hold the spot back.
    void saveSpot(const common::OneDxSpotClass &spot, const QDate &today);

private:
    QString m_path;
};

// An announced-call window as the intake drives it.
class AnnouncedCallWindow {
public:
    virtual ~AnnouncedCallWindow() = default;
    virtual QString dxCallsign() const = 0;
    virtual void setDxCallsign(const QString &call) = 0;
    virtual void setMyIndex(int index) = 0;
    virtual void addNewSpot(const common::OneDxSpotClass &spot) = 0;
    virtual void show() = 0;
    virtual void saveMyPosition() = 0;
    virtual void close() = 0;
    // Takes the place of the window before it (animated where possible).
    virtual void moveIntoPlaceOf(AnnouncedCallWindow *previous) = 0;
};

// The packed stack of announced-call windows.
class ClusterAnnounceList {
public:
    using Factory = std::function<std::unique_ptr<AnnouncedCallWindow>()>;
    // Shows the spot in the window of its call, or a new window when the factory makes one.
    void announceSpot(const common::OneDxSpotClass &spot, const Factory &factory);
    // Window i (1-based) closed: it leaves, the later ones move up one place.
    void winAnnCallClosedWithIdx(int index);
    void closeAll();
    int count() const { return static_cast<int>(m_windows.size()); }
    AnnouncedCallWindow *at(int position) const { return m_windows.at(position).get(); }

private:
    std::vector<std::unique_ptr<AnnouncedCallWindow>> m_windows;
};

// What the intake reaches above it; the registry fills these in.
struct ClusterServices {
    // Opens the spot list window when the program has none yet.
    std::function<void()> showDxSpotWindowIfMissing;
    // The activity map of cluster and skimmer spots, when it is open.
    std::function<void(const common::OneDxSpotClass &)> activityMapSpot;
    // A new announced-call window; unset or null: no window opens.
    ClusterAnnounceList::Factory makeAnnouncedCallWindow;
    // A speech synthesizer for one spot helper; unset: the helpers stay silent.
    std::function<std::shared_ptr<common::SpeechEngine>()> makeSpeechEngine;
    // The synthesizer a new spot helper is handed (none without a factory).
    std::shared_ptr<common::SpeechEngine> speechEngine() const
    {
        return makeSpeechEngine ? makeSpeechEngine() : nullptr;
    }

    // The logbook's own call and locator the program has already read (empty
    // when none or not yet): a window's first value while it reads its own.
    std::function<std::pair<QString, QString>()> ownStation;

    static ClusterServices &shared();
};

class ClusterIntake : public common::DxSpotDelegate {
public:
    // `parser` gets this intake as its delegate after construction (setParserDelegate).
    ClusterIntake(std::shared_ptr<common::MyFunctions> parser, QString dxDbPath,
                  platform::UserDefaults *defaults = nullptr);
    ~ClusterIntake() override;
    static void setParserDelegate(const std::shared_ptr<ClusterIntake> &intake);

    // A received chunk of connection 1 ... 4 whose node is named `source`;
    // queued for the line queue, which splits it and hands the lines on.
    // The caller never waits for that queue.
    void messageReceived(const QString &text, int index, const QString &source);
    // Told on the main thread when a line of a connection was dropped for
    // being too long (connection, node name); once until connectionStarted.
    void setLineDroppedHandler(std::function<void(int, const QString &)> handler);
    // Spot lines of a connection refused for a frequency or time that is
    // none, counted per chunk (main thread): index, bad frequencies, bad times.
    void setSpotsRefusedHandler(std::function<void(int, int, int)> handler);
    // The connection came up (again): a later over-long line is told again,
    // and what the link before left of a line is no part of this one's.
    void connectionStarted(int index);
    // Spot completion and distribution (main thread).
    void newSpotFromDxDeOrShowDx(const common::OneDxSpotClass &spot) override;
    void announceSpot(const common::OneDxSpotClass &spot);
    void saveSpot(const common::OneDxSpotClass &spot);

    // Own locator (from the logbook) and "UnitsIndex".
    void loadPrefs(const QString &logbookLocator);
    const QString &myLocator() const { return m_myLocator; }
    qint64 unitsIndex() const { return m_unitsIndex; }

    ClusterSightings &sightings() { return m_sightings; }
    ClusterAnnounceList &announceList() { return m_announce; }
    common::MyFunctions &parser() { return *m_parser; }

private:
    struct Lines;

    std::shared_ptr<common::MyFunctions> m_parser;
    // Retired, not waited for, when the intake goes: queued chunks hold
    // what they need themselves.
    std::shared_ptr<platform::SerialQueue> m_dxQueue;
    std::shared_ptr<Lines> m_lines;  // the splitter: touched only on m_dxQueue
    std::function<void(int, const QString &)> m_lineDropped;
    std::function<void(int, int, int)> m_spotsRefused;
    std::array<bool, 4> m_dropTold{};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // main thread
    ClusterSightings m_sightings;
    ClusterAnnounceList m_announce;
    platform::UserDefaults &m_defaults;
    QString m_myLocator = kClusterFallbackLocator;
    qint64 m_unitsIndex = 0;
};

} // namespace tvk::cluster
