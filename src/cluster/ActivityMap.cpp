/*
 * Keeps the stations shown on an activity map, one entry per locator and band, and tells the
 * canvas which lines and pins to add or remove. Spots enter through addSpot, directly or converted
 * from logged QSOs, and leave through expire, removeSpot or removeAll. Changes of distance limit
 * or pin/path mode walk the held entries and switch their drawing without dropping them. The free
 * functions turn stored choice indexes into distances, lifetimes and colours, and group
 * overlapping pins. The entry list and the key index must agree on positions, so code that erases
 * entries rebuilds the index.
 */
#include "cluster/ActivityMap.h"

#include <QRectF>
#include <QRegularExpression>

#include <array>
#include <cmath>

#include "common/MyCommonFucs.h"

namespace tvk::cluster {

using common::MyCommonFucs;
using maps::MapAnnotation;
using maps::MapPath;
using platform::GeoCoordinate;
using platform::GeoPolyline;

namespace {

// In kilometres: indexes 0 to 8 are round kilometre values, 9 to 15 are converted miles, e.g. 250
// miles becomes 402. The position is the stored choice, so reordering would change the meaning of
// saved settings.
constexpr std::array<qint64, kActivityDistanceChoices> kMinDistances = {
    0, 500, 1000, 2500, 5000, 7500, 10000, 12500, 15000,
    // 250, 500, 1000, 2500, 5000, 7500 and 10000 miles
    402, 805, 1610, 4023, 8047, 12070, 16093};

QColor rgba(int r, int g, int b, double alpha)
{
    QColor c(r, g, b);
    c.setAlphaF(float(alpha));
    return c;
}

GeoCoordinate coordinateOfLocator(const QString &locator)
{
    const common::GeoLocation l = MyCommonFucs::getCLLocationFromLocator8(locator);
    return {l.latitude, l.longitude};
}

} // namespace

// The one instance is built on the first call and shared by later callers.
ActivityMapServices &ActivityMapServices::shared()
{
    static ActivityMapServices services;
    return services;
}

// An index outside the table gives nullopt rather than a default, so the caller decides what to
// do; index 9 gives 402.
std::optional<qint64> activityMinDistanceForIndex(qint64 index)
{
    if (index < 0 || index >= kActivityDistanceChoices)
        return std::nullopt;
    return kMinDistances[size_t(index)];
}

QString activityDistanceKey(ActivityMapKind kind)
{
    // MyQsos leaves the switch for the final return, which also catches a value outside the
    // enumerators.
    switch (kind) {
    case ActivityMapKind::WsjtX:
        return QStringLiteral("ActivityDistanceIdx_WsjtX");
    case ActivityMapKind::Skimmer:
        return QStringLiteral("ActivityDistanceIdx_Skimmer");
    case ActivityMapKind::MyQsos:
        break;
    }
    return QStringLiteral("ActivityDistanceIdx_MyQs");
}

// The WsjtX and Skimmer maps share one lifetime setting, although their distance settings have
// separate keys.
QString activityLifeTimeKey(ActivityMapKind kind)
{
    return kind == ActivityMapKind::MyQsos ? QStringLiteral("ActivityLifeTimeIdxMyQs")
                                           : QStringLiteral("ActivityLifeTimeIdx");
}

// The leading number of each title is parsed back by activityLifetimeSeconds, so a title must
// start with its count in the unit of its kind.
QStringList activityLifeTimeTitles(ActivityMapKind kind)
{
    if (kind == ActivityMapKind::MyQsos)
        return {QStringLiteral("1 h"), QStringLiteral("2 h"), QStringLiteral("4 h"), QStringLiteral("8 h")};
    return {QStringLiteral("10 min"), QStringLiteral("15 min"),  QStringLiteral("30 min"),
            QStringLiteral("60 min"), QStringLiteral("120 min"), QStringLiteral("240 min")};
}

// The unit comes from the kind, not from the text: "4 h" for MyQsos gives 14400, "30 min" for the
// other kinds gives 1800. A title without a leading number gives 0.
qint64 activityLifetimeSeconds(const QString &title, ActivityMapKind kind)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = leading.match(title);
    const qint64 n = m.hasMatch() ? m.captured(1).toLongLong() : 0;
    return kind == ActivityMapKind::MyQsos ? n * 3600 : n * 60;
}

// A stored index that no longer fits the list falls back to the first choice.
int activityChoiceIndex(qint64 stored, int count)
{
    return stored >= 0 && stored < count ? int(stored) : 0;
}

int activityColorIndex(qint64 xBand)
{
    // Band indexes below 1 have no colour of their own either.
    return xBand >= 1 && xBand <= 12 ? int(xBand) : 0;
}

// Rows follow activityColorIndex, so their order is fixed by the band numbers; an index outside
// the table gets row 0.
QColor activityBandColor(int colorIndex)
{
    static const std::array<QColor, kActivityBandColors> table = {
        rgba(175, 82, 222, 0.9),   // system purple: any other band
        rgba(0, 0, 0, 0.99),       // 160m black
        rgba(85, 85, 85, 0.8),     // 80m dark grey
        rgba(153, 102, 51, 0.99),  // 40m brown
        rgba(170, 170, 170, 0.99), // 30m light grey
        rgba(0, 122, 255, 0.9),    // 20m system blue
        rgba(89, 173, 196, 0.9),   // 17m system teal
        rgba(40, 205, 65, 0.9),    // 15m system green
        rgba(255, 149, 0, 0.9),    // 12m system orange
        rgba(255, 59, 48, 0.7),    // 10m system red
        rgba(255, 204, 0, 0.9),    // 6m system yellow
        rgba(0, 255, 255, 0.9),    // 2m cyan
        rgba(255, 255, 255, 0.99), // 70cm white
    };
    return table[size_t(colorIndex >= 0 && colorIndex < kActivityBandColors ? colorIndex : 0)];
}

QString activityMapLocator(const QString &locator)
{
    QString loc = MyCommonFucs::normalizedLocator(locator);
    // A four-character locator names a whole square; the added subsquare puts the station near its
    // middle, e.g. JO62 becomes JO62LM.
    if (loc.size() == 4)
        loc += QStringLiteral("LM");
    return loc;
}

// The call is not part of the key, so two stations with the same locator and band share one entry.
QString activityEntryKey(const QString &locator, const QString &band)
{
    return QStringLiteral("%1-%2").arg(locator, band);
}

// removeSpot finds entries by this exact text, and the cluster callout takes the part before the
// first space as the call.
QString activityPinTitle(const QString &call, const QString &band)
{
    return QStringLiteral("%1 (%2)").arg(call, band);
}

// ---------------------------------------------------------------- model

ActivityMapModel::ActivityMapModel() = default;

// Set this before adding spots: distance and line are computed once in addSpot, and entries
// already held keep theirs.
void ActivityMapModel::setMyLocator(const QString &locator)
{
    m_myLocator = locator;
    m_myPosition = coordinateOfLocator(locator);
}

// Returns a copy whose drawn flags are a snapshot, while its path is still the object the model
// uses.
std::optional<ActivityMapModel::Entry> ActivityMapModel::entry(const QString &key) const
{
    const auto it = m_index.constFind(key);
    if (it == m_index.cend())
        return std::nullopt;
    return m_entries[*it];
}

// Returns true when the spot is held, even if the distance limit hides it, and false when it has
// no usable locator or band.
bool ActivityMapModel::addSpot(const common::OneDxSpotClass &spot)
{
    const QString call = common::OneDxSpotClass::stripMarks(spot.dxCall.trimmed());
    QString locator = spot.locator.trimmed();
    if (locator.size() < 4)
        locator = m_lookup ? m_lookup(call) : QString();
    locator = activityMapLocator(locator);
    // A locator that is no locator would put the station somewhere it is not.
    if (locator.isEmpty() || !MyCommonFucs::locatorIsValid8(locator) || spot.band.isEmpty())
        return false;

    const QString key = activityEntryKey(locator, spot.band);
    if (const auto it = m_index.constFind(key); it != m_index.cend()) {
        // A repeat only renews the age, using the current time rather than the spot's; pin, title
        // and line stay those of the first spot.
        m_entries[*it].path->setDate(now());
        return true;
    }

    auto path = std::make_shared<MapPath>();
    path->setDate(spot.spotTimeStamp.isValid() ? spot.spotTimeStamp : now());
    path->setDistance(MyCommonFucs::getDistanceFrom8WithLoc1(m_myLocator, locator));
    const GeoCoordinate there = coordinateOfLocator(locator);
    const int colorIndex = activityColorIndex(spot.xBand);
    path->setPolyline(
        std::make_shared<GeoPolyline>(QVector<GeoCoordinate>{m_myPosition, there}, true, QString::number(colorIndex)));
    auto pin = MapAnnotation::initWithTitle(activityPinTitle(call, spot.band), locator, there);
    pin->setTintColor(activityBandColor(colorIndex));
    pin->setBand(spot.band);
    path->setAnnotation(pin);

    Entry e{key, path};
    // A station exactly at the limit is shown: with 500 set, 500 is drawn and 499 is held but
    // hidden. setMinDistance uses the same comparison, so both agree.
    const bool shown = !(path->distance() < double(m_minDistance));
    path->setShowOnMap(shown);
    if (shown) {
        showPath(e, wantsPaths());
        showPin(e, wantsPins());
    }
    // The size before push_back is the position the new entry will get, so the index must be
    // filled first.
    m_index.insert(key, m_entries.size());
    m_entries.push_back(std::move(e));
    return true;
}

// The flag makes repeated calls harmless: the canvas hears only of real changes. It is also kept
// without a canvas, so drawnCount still works then.
void ActivityMapModel::showPath(Entry &e, bool shown)
{
    if (e.pathDrawn == shown)
        return;
    e.pathDrawn = shown;
    if (m_canvas)
        shown ? m_canvas->addPath(e.path->polyline()) : m_canvas->removePath(e.path->polyline());
}

void ActivityMapModel::showPin(Entry &e, bool shown)
{
    if (e.pinDrawn == shown)
        return;
    e.pinDrawn = shown;
    if (m_canvas)
        shown ? m_canvas->addPin(e.path->annotation()) : m_canvas->removePin(e.path->annotation());
}

// An entry is removed only when older than the lifetime: with 600 seconds, an age of 600 stays and
// 601 goes. Entries dated in the future have a negative age and stay. Returns the number removed.
int ActivityMapModel::expire(qint64 lifetimeSeconds)
{
    const QDateTime t = now();
    std::vector<Entry> kept;
    kept.reserve(m_entries.size());
    int gone = 0;
    for (Entry &e : m_entries) {
        if (e.path->date().secsTo(t) > lifetimeSeconds) {
            showPath(e, false);
            showPin(e, false);
            ++gone;
        } else {
            kept.push_back(std::move(e));
        }
    }
    m_entries = std::move(kept);
    // Removal shifts later entries, so stored positions must be renewed; if nothing went, the
    // order is unchanged and the index still holds.
    if (gone) {
        m_index.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_index.insert(m_entries[i].key, i);
    }
    return gone;
}

bool ActivityMapModel::removeSpot(const common::OneDxSpotClass &spot)
{
    const QString call = common::OneDxSpotClass::stripMarks(spot.dxCall.trimmed());
    if (call.isEmpty() || spot.band.isEmpty())
        return false;
    const QString title = activityPinTitle(call, spot.band);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry &e = m_entries[i];
        // The title stands in for call and band because the key holds no call. The first match is
        // removed and the search ends, so the loop never goes on over shifted positions.
        if (e.path->annotation()->title() != title)
            continue;
        showPath(e, false);
        showPin(e, false);
        m_entries.erase(m_entries.begin() + qsizetype(i));
        m_index.clear();
        for (size_t j = 0; j < m_entries.size(); ++j)
            m_index.insert(m_entries[j].key, j);
        return true;
    }
    return false;
}

void ActivityMapModel::removeAll()
{
    // Undrawing comes first because the canvas needs each entry's line and pin to remove them.
    for (Entry &e : m_entries) {
        showPath(e, false);
        showPin(e, false);
    }
    m_entries.clear();
    m_index.clear();
}

// Raising the limit can only hide entries and lowering it can only show them, so each direction
// checks just the entries that may change. Going from 500 to 1000 hides a station at 700; going
// back shows it and returns true.
bool ActivityMapModel::setMinDistance(qint64 km)
{
    bool cameBack = false;
    if (km > m_minDistance) {
        for (Entry &e : m_entries) {
            if (e.path->showOnMap() && e.path->distance() < double(km)) {
                e.path->setShowOnMap(false);
                showPath(e, false);
                showPin(e, false);
            }
        }
    } else if (km < m_minDistance) {
        for (Entry &e : m_entries) {
            if (!e.path->showOnMap() && !(e.path->distance() < double(km))) {
                e.path->setShowOnMap(true);
                showPath(e, wantsPaths());
                showPin(e, wantsPins());
                cameBack = true;
            }
        }
    }
    m_minDistance = km;
    return cameBack;
}

bool ActivityMapModel::setPinPathIdx(int idx)
{
    if (idx < PinsAndPaths || idx > PinsOnly || idx == m_pinPathIdx)
        return false;
    // Read before the mode changes, so the result is true only when pins go from off to on, even
    // with no entries held.
    const bool pinsCameBack = !wantsPins();
    m_pinPathIdx = idx;
    for (Entry &e : m_entries) {
        const bool shown = e.path->showOnMap();
        showPath(e, shown && wantsPaths());
        showPin(e, shown && wantsPins());
    }
    return pinsCameBack && wantsPins();
}

qint64 ActivityMapModel::drawnCount() const
{
    qint64 n = 0;
    // In PinsOnly mode no paths are drawn, so entries within the distance limit are counted
    // instead.
    for (const Entry &e : m_entries)
        n += m_pinPathIdx == PinsOnly ? e.path->showOnMap() : e.pathDrawn;
    return n;
}

QString ActivityMapModel::statText() const
{
    return QStringLiteral("Filter: %1/%2").arg(drawnCount()).arg(heldCount());
}

common::OneDxSpotClass activitySpotFromQso(const logbook::QsoClass &qso)
{
    common::OneDxSpotClass spot;
    spot.spotTimeStamp = qso.dateTime;
    spot.dxCall = qso.callsign;
    spot.band = qso.band;
    spot.xBand = MyCommonFucs::band2xBand(qso.band);
    spot.locator = qso.locator;
    return spot;
}

// No time is copied from the QSO here; addSpot dates a spot without a valid time stamp with the
// current time. The country's locator is used only if the QSO has none.
common::OneDxSpotClass activitySpotFromContestQso(const contest::C_QsoClass &qso, const QString &countryLocator)
{
    common::OneDxSpotClass spot;
    spot.dxCall = qso.callsign;
    spot.band = qso.band;
    spot.xBand = MyCommonFucs::band2xBand(qso.band);
    spot.locator = qso.locator.isEmpty() ? countryLocator : qso.locator;
    return spot;
}

// ---------------------------------------------------------------- sources

bool addActivitySource(QStringList &sources, const QString &source)
{
    // Names stay unique and in order of arrival; true means the list grew.
    if (source.isEmpty() || sources.contains(source))
        return false;
    sources << source;
    return true;
}

bool activitySourceSelected(const QString &source, const QString &selected)
{
    // An empty source never matches, even when nothing is selected.
    return !source.isEmpty() && source == selected;
}

bool activityAnimatesDrop(bool animateBox, bool dropInhibit)
{
    return animateBox && !dropInhibit;
}

// ---------------------------------------------------------------- clusters

std::vector<std::vector<int>> activityClusterPins(const std::vector<ActivityPinPlace> &pins, const QSizeF &pinSize)
{
    auto rectOf = [&](const QPointF &tip) {
        // The point is the tip at the bottom centre and y grows downwards: a 20 by 30 pin at (100,
        // 100) covers x 90 to 110 and y 70 to 100.
        return QRectF(tip.x() - pinSize.width() / 2, tip.y() - pinSize.height(), pinSize.width(), pinSize.height());
    };
    std::vector<std::vector<int>> groups;
    for (int i = 0; i < int(pins.size()); ++i) {
        const ActivityPinPlace &p = pins[size_t(i)];
        bool joined = false;
        if (!p.clusterId.isEmpty()) {
            const QRectF mine = rectOf(p.at);
            for (auto &g : groups) {
                // Pins are compared with the group's first member only, so overlaps do not chain.
                // With pins 20 wide at x 0, 15 and 30 and equal y, the second joins the first,
                // while the third starts its own group. The result therefore depends on input
                // order.
                const ActivityPinPlace &leader = pins[size_t(g.front())];
                if (leader.clusterId == p.clusterId && rectOf(leader.at).intersects(mine)) {
                    g.push_back(i);
                    joined = true;
                    break;
                }
            }
        }
        // Pins without a cluster id also end here, each in a group of its own.
        if (!joined)
            groups.push_back({i});
    }
    return groups;
}

QString activityClusterGlyph(qsizetype members)
{
    return QString::number(members);
}

// Shows the first word of up to six titles, three to a line, each followed by a space. Seven
// titles A to G give "A B C ", then "D E F ..." on the second line.
QString activityClusterCallout(const QStringList &memberTitles)
{
    QString text;
    const qsizetype n = std::min<qsizetype>(memberTitles.size(), 6);
    for (qsizetype i = 0; i < n; ++i) {
        if (i == 3)
            text += QLatin1Char('\n');
        text += memberTitles[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty) + QLatin1Char(' ');
    }
    if (memberTitles.size() >= 7)
        text += QStringLiteral("...");
    return text;
}

} // namespace tvk::cluster
