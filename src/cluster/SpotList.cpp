/*
 * Turns cluster spots into the rows of the spot tables and keeps the stored spots up to date. New
 * spots enter through admit(), and each change to the store runs on one serial queue and ends in
 * publish(), which swaps in a snapshot that other threads can read under the lock. The free
 * functions take such rows and filter, sort, count or format them without touching the store.
 * Stored records are never edited in place: a change copies the record, alters the copy and swaps
 * the pointer, so rows already handed out stay as they were.
 */
#include "cluster/SpotList.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "cluster/ClusterIntake.h"
#include "common/MyCommonFucs.h"

namespace tvk::cluster {

using common::OneDxSpotClass;

SpotListServices &SpotListServices::shared()
{
    static SpotListServices services;
    return services;
}

// ---- tabs, tags, slots ---------------------------------------------------

int spotTagForTab(int tabIndex)
{
    if (tabIndex < 0 || tabIndex >= kSpotBandTabCount)
        return -1;
    // Tab order differs from tag order because tag 21 sits fourth: tab 3 gives tag 21,
    // spotSlotForTag() turns that into slot 12 and spotXBandForSlot() into band index 20.
    return kSpotTableTags[tabIndex];
}

int spotSlotForTag(int tag)
{
    if (tag == 21)
        return 12;
    if (tag >= 10 && tag <= 20)
        return tag - 10;
    return -1;
}

qint64 spotXBandForSlot(int slot)
{
    if (slot == 12)
        return 20;
    if (slot >= 0 && slot <= 10)
        return slot;
    return -1;
}

QString spotBandForCheckTag(int tag)
{
    static const char *bands[] = {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    // Tag 101 is the first entry and 103 gives "60m". The check also keeps tag 112, the every-band
    // box, from reading past the table.
    if (tag < 101 || tag > 111)
        return {};
    return QLatin1String(bands[tag - 101]);
}

QString spotBandCheckKey(int tag)
{
    return QStringLiteral("DxAllTabCheck_%1").arg(tag);
}

// ---- ageing and appearance -----------------------------------------------

QString spotAgeText(double minutes)
{
    // The unit is chosen before rounding, so 59.6 minutes reads "60 min" and 90 minutes reads "1.5
    // h".
    if (minutes < 1)
        return QCoreApplication::translate("SpotList", "Now");
    if (minutes < 60)
        return QString::asprintf("%1.0f min", minutes);
    return QString::number(minutes / 60.0, 'f', 1) + QStringLiteral(" h");
}

QColor spotAgeColor(double minutes)
{
    // A time stamp ahead of the clock counts as new, not as a negative age.
    const double m = std::max(0.0, minutes);
    if (m > 120)
        return QColor::fromRgbF(175 / 255.0f, 82 / 255.0f, 222 / 255.0f, 0.6f);
    // Red climbs steeply at first because of the small exponent: about 1.4 minutes already gives
    // half red, and 45 minutes gives full red over full green, which is yellow.
    if (m <= 45)
        return QColor::fromRgbF(float(std::pow(m / 45.0, 0.2)), 1.0f, 0.0f, 0.7f);
    // g falls in a straight line from 1 at 45 minutes to 0 at 120, and squaring it takes the green
    // away sooner: 82.5 minutes gives 0.5 and a green of 0.25. Both branches give yellow at 45, so
    // the colour does not jump there.
    const double g = (m - 45.0) / -75.0 + 1.0;
    return QColor::fromRgbF(1.0f, float(g * g), 0.0f, 0.7f);
}

double spotAgeMinutes(const OneDxSpotClass &spot, const QDateTime &now)
{
    // Without a valid stamp the age is unknown and counts as 0, which spotAgeText() shows as
    // "Now".
    if (!spot.spotTimeStamp.isValid())
        return 0;
    return std::max<qint64>(0, spot.spotTimeStamp.msecsTo(now)) / 60000.0;
}

QString spotDistanceSuffix(qint64 unitsIndex)
{
    switch (unitsIndex) {
    case 0: return QStringLiteral(" km");
    case 1: return QStringLiteral(" nm");
    case 2: return QStringLiteral(" mi.");
    default: return {};
    }
}

QString spotDistanceText(qint64 dist, qint64 unitsIndex)
{
    return QLocale().toString(dist) + spotDistanceSuffix(unitsIndex);
}

QString spotToolTip(const QString &call, const SpotRows &rows)
{
    QString tip = call + QLatin1Char('\n');
    for (const SpotPtr &s : rows) {
        if (s->dxCall != call)
            continue;
        tip += s->dxDe + QStringLiteral("  ") + QString::asprintf("%0.1f", s->qrg) + QStringLiteral("  ") + s->mode +
               QStringLiteral("  ") + s->ago + QStringLiteral("  ") + s->note + QLatin1Char('\n');
    }
    return tip;
}

// ---- columns and sorting -----------------------------------------------

namespace {

using Getter = QVariant (*)(const OneDxSpotClass &);

Getter getterFor(const QString &key)
{
    // Built once, on the first call. The keys are the column identifiers; a column missing here is
    // ignored by sortSpots() and gives an invalid value in spotValueForKey().
    static const QHash<QString, Getter> getters = {
        {QStringLiteral("dxDe"), [](const OneDxSpotClass &s) { return QVariant(s.dxDe); }},
        {QStringLiteral("dxCall"), [](const OneDxSpotClass &s) { return QVariant(s.dxCall); }},
        {QStringLiteral("mode"), [](const OneDxSpotClass &s) { return QVariant(s.mode); }},
        {QStringLiteral("note"), [](const OneDxSpotClass &s) { return QVariant(s.note); }},
        {QStringLiteral("dxcc"), [](const OneDxSpotClass &s) { return QVariant(s.dxcc); }},
        {QStringLiteral("band"), [](const OneDxSpotClass &s) { return QVariant(s.band); }},
        {QStringLiteral("iota"), [](const OneDxSpotClass &s) { return QVariant(s.iota); }},
        {QStringLiteral("ago"), [](const OneDxSpotClass &s) { return QVariant(s.ago); }},
        {QStringLiteral("dxCountry"), [](const OneDxSpotClass &s) { return QVariant(s.dxCountry); }},
        {QStringLiteral("dxContinent"), [](const OneDxSpotClass &s) { return QVariant(s.dxContinent); }},
        {QStringLiteral("locator"), [](const OneDxSpotClass &s) { return QVariant(s.locator); }},
        {QStringLiteral("state"), [](const OneDxSpotClass &s) { return QVariant(s.state); }},
        {QStringLiteral("source"), [](const OneDxSpotClass &s) { return QVariant(s.source); }},
        {QStringLiteral("spotManager"), [](const OneDxSpotClass &s) { return QVariant(s.spotManager); }},
        {QStringLiteral("spotTimeStamp"), [](const OneDxSpotClass &s) { return QVariant(s.spotTimeStamp); }},
        {QStringLiteral("qrg"), [](const OneDxSpotClass &s) { return QVariant(s.qrg); }},
        {QStringLiteral("timeSince1970"), [](const OneDxSpotClass &s) { return QVariant(s.timeSince1970); }},
        {QStringLiteral("xMode"), [](const OneDxSpotClass &s) { return QVariant(s.xMode); }},
        {QStringLiteral("xBand"), [](const OneDxSpotClass &s) { return QVariant(s.xBand); }},
        {QStringLiteral("hdg"), [](const OneDxSpotClass &s) { return QVariant(s.hdg); }},
        {QStringLiteral("hdgLp"), [](const OneDxSpotClass &s) { return QVariant(s.hdgLp); }},
        {QStringLiteral("dist"), [](const OneDxSpotClass &s) { return QVariant(s.dist); }},
        {QStringLiteral("dxITU"), [](const OneDxSpotClass &s) { return QVariant(s.dxITU); }},
        {QStringLiteral("dxCQ"), [](const OneDxSpotClass &s) { return QVariant(s.dxCQ); }},
        {QStringLiteral("adif"), [](const OneDxSpotClass &s) { return QVariant(s.adif); }},
        {QStringLiteral("audioFrequency"), [](const OneDxSpotClass &s) { return QVariant(s.audioFrequency); }},
        {QStringLiteral("newOne"), [](const OneDxSpotClass &s) { return QVariant(s.newOne); }},
        {QStringLiteral("stnWkdB4"), [](const OneDxSpotClass &s) { return QVariant(s.stnWkdB4); }},
        {QStringLiteral("lotwUser"), [](const OneDxSpotClass &s) { return QVariant(s.lotwUser); }},
    };
    return getters.value(key, nullptr);
}

// Gives a negative number, 0 or a positive number. The type of a decides how both are read, so
// both values have to come from the same getter. Anything but text and date is compared as a
// double, which puts false before true.
int compareValues(const QVariant &a, const QVariant &b)
{
    const int t = a.typeId();
    if (t == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    if (t == QMetaType::QDateTime) {
        const qint64 x = a.toDateTime().toMSecsSinceEpoch(), y = b.toDateTime().toMSecsSinceEpoch();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

bool callEndsWithAny(const QString &call, const char *marks)
{
    if (call.isEmpty())
        return false;
    return QByteArray(marks).contains(call.back().toLatin1());
}

} // namespace

QVariant spotValueForKey(const OneDxSpotClass &s, const QString &key)
{
    const Getter get = getterFor(key);
    return get ? get(s) : QVariant();
}

void sortSpots(SpotRows &rows, const QList<SpotSortKey> &keys)
{
    // Look the columns up once, not for every comparison.
    QList<std::pair<Getter, bool>> getters;
    for (const SpotSortKey &k : keys)
        if (const Getter get = getterFor(k.key))
            getters.append({get, k.ascending});
    // Keys with no matching column were skipped above; if none is left the rows keep their order.
    if (getters.isEmpty())
        return;
    // A later key counts only when all earlier ones are equal. With every key equal the answer is
    // false in both directions, as the sort requires, and the two rows stay in their present
    // order.
    std::stable_sort(rows.begin(), rows.end(), [&getters](const SpotPtr &a, const SpotPtr &b) {
        for (const auto &[get, ascending] : getters) {
            const int c = compareValues(get(*a), get(*b));
            if (c != 0)
                return ascending ? c < 0 : c > 0;
        }
        return false;
    });
}

// ---- filters ---------------------------------------------------------------

SpotRows filterSpots(const SpotRows &rows, const SpotFilter &f)
{
    // A row has to pass each test, and the order is kept. The band boxes are left to
    // narrowToBands(), so the result still covers every band.
    SpotRows out;
    for (const SpotPtr &s : rows) {
        if (s->doppelt)
            continue;
        if (!f.dxDe.isEmpty() && !s->dxDe.contains(f.dxDe, Qt::CaseInsensitive))
            continue;
        if (!f.dxCall.isEmpty() && !s->dxCall.contains(f.dxCall, Qt::CaseInsensitive))
            continue;
        if (!f.note.isEmpty() && !s->note.contains(f.note, Qt::CaseInsensitive))
            continue;
        if (f.newOnesOnly && !s->newOne)
            continue;
        if (!f.showWorked && s->stnWkdB4)
            continue;
        if (!f.source.isEmpty() && s->source != f.source)
            continue;
        // A trailing full stop marks a LoTW user, a comma an eQSL user and a semicolon both, so
        // the semicolon is in each set of marks.
        if (f.stations == 1 && !callEndsWithAny(s->dxCall, ".;"))
            continue;
        if (f.stations == 2 && !callEndsWithAny(s->dxCall, ",;"))
            continue;
        if (f.stations == 3 && !callEndsWithAny(s->dxCall, ".;,"))
            continue;
        out.append(s);
    }
    return out;
}

SpotRows narrowToBands(const SpotRows &rows, const SpotFilter &f)
{
    if (f.allBands || f.bands.isEmpty())
        return rows;
    SpotRows out;
    for (const SpotPtr &s : rows)
        if (f.bands.contains(s->band))
            out.append(s);
    return out;
}

// Index 0 is matched literally here, unlike in spotCountForXBand(), where it stands for all rows.
SpotRows spotsOfXBand(const SpotRows &rows, qint64 xBand)
{
    SpotRows out;
    for (const SpotPtr &s : rows)
        if (s->xBand == xBand)
            out.append(s);
    return out;
}

qsizetype spotCountForXBand(const SpotRows &rows, qint64 xBand)
{
    if (xBand == 0)
        return rows.size();
    return std::count_if(rows.cbegin(), rows.cend(), [xBand](const SpotPtr &s) { return s->xBand == xBand; });
}

QString spotListTitle(int tabIndex, qsizetype shown, qsizetype stored)
{
    if (spotTagForTab(tabIndex) < 0)
        return QStringLiteral("DX Spots");
    return QStringLiteral("DX Spots %1/%2").arg(shown).arg(stored);
}

bool addCallToAlarmList(QStringList &list, const QString &call)
{
    const QString bare = OneDxSpotClass::stripMarks(call);
    if (bare.isEmpty() || list.contains(bare))
        return false;
    list.append(bare);
    return true;
}

// ---- the store -------------------------------------------------------------

SpotListStore::SpotListStore() = default;

SpotListStore::~SpotListStore()
{
    // Let queued work finish while the members still exist, and call no one after.
    m_queue.sync([this] {
        // Both are read on the queue, so clearing them there cannot collide with work that is
        // calling them.
        changed = nullptr;
        recolor = nullptr;
    });
}

// Has to run on the queue, because it reads m_allSpots. The list copy is shared until one side
// changes, so the lock is held only briefly. changed() is called after the lock is released, so
// that it may call snapshot(), which takes the same non-recursive mutex.
void SpotListStore::publish()
{
    {
        std::lock_guard g(m_lock);
        m_snapshot = m_allSpots;
    }
    if (changed)
        changed();
}

void SpotListStore::admit(const OneDxSpotClass &spot)
{
    m_queue.async([this, spot] { admitOnQueue(spot); });
}

void SpotListStore::admitOnQueue(OneDxSpotClass spot)
{
    // A spot without a time would never age out: it counts from its arrival.
    if (!spot.spotTimeStamp.isValid()) {
        spot.spotTimeStamp = now();
        spot.timeSince1970 = double(spot.spotTimeStamp.toMSecsSinceEpoch()) / 1000.0;
    }
    for (qsizetype i = 0; i < m_allSpots.size(); ++i) {
        const OneDxSpotClass &old = *m_allSpots[i];
        if (old.dxCall != spot.dxCall || old.xMode != spot.xMode || old.band != spot.band)
            continue;
        // A late arrival is dropped without publishing. An equal time replaces: with 1000 stored,
        // 990 is refused, while 1000 or 1010 removes the old spot and goes to the end of the list.
        if (spot.timeSince1970 < old.timeSince1970)
            return;
        m_allSpots.removeAt(i);
        break;
    }
    m_allSpots.append(std::make_shared<const OneDxSpotClass>(std::move(spot)));
    publish();
}

void SpotListStore::age()
{
    m_queue.async([this] {
        const QDateTime t = now();
        SpotRows kept;
        kept.reserve(m_allSpots.size());
        for (const SpotPtr &s : std::as_const(m_allSpots)) {
            auto aged = std::make_shared<OneDxSpotClass>(*s);
            if (aged->spotTimeStamp.isValid())
                aged->timeSince1970 = double(aged->spotTimeStamp.toMSecsSinceEpoch()) / 1000.0;
            const double m = spotAgeMinutes(*aged, t);
            aged->ago = spotAgeText(m);
            // Exactly two hours is still kept: 120 / 60 is 2.0, which is not above the limit.
            if (m / 60.0 > kSpotMaxAgeHours)
                continue;
            kept.append(std::move(aged));
        }
        m_allSpots = std::move(kept);
        publish();
    });
}

void SpotListStore::remove(const OneDxSpotClass &spot)
{
    m_queue.async([this, spot] {
        // The record itself is a copy: the same call, band, mode class and time is the same spot.
        m_allSpots.removeIf([&spot](const SpotPtr &s) {
            return s->dxCall == spot.dxCall && s->band == spot.band && s->xMode == spot.xMode &&
                   s->timeSince1970 == spot.timeSince1970;
        });
        publish();
    });
}

void SpotListStore::removeUseless()
{
    m_queue.async([this] {
        m_allSpots.removeIf([](const SpotPtr &s) { return !s->newOne; });
        publish();
    });
}

void SpotListStore::removeAll()
{
    // The snapshot empties at once on the calling thread, before the queue gets round to the
    // store. Spots admitted after this call are queued behind the clearing and stay.
    clearSnapshot();
    m_queue.async([this] {
        m_allSpots.clear();
        publish();
    });
}

void SpotListStore::recolorAll()
{
    m_queue.async([this] {
        if (recolor)
            for (SpotPtr &s : m_allSpots) {
                auto c = std::make_shared<OneDxSpotClass>(*s);
                recolor(*c);
                s = std::move(c);
            }
        publish();
    });
}

void SpotListStore::recolorAdif(qint64 adif)
{
    m_queue.async([this, adif] {
        if (recolor)
            for (SpotPtr &s : m_allSpots) {
                if (s->adif != adif)
                    continue;
                auto c = std::make_shared<OneDxSpotClass>(*s);
                recolor(*c);
                s = std::move(c);
            }
        publish();
    });
}

void SpotListStore::convertDistances(qint64 fromUnits, qint64 toUnits)
{
    // Kilometres per unit; each value other than 1 and 2 counts as kilometres, so going from 0 to
    // 5 changes nothing.
    const auto unitKm = [](qint64 units) { return units == 1 ? 1.852 : units == 2 ? 1.609 : 1.0; };
    if (unitKm(fromUnits) == unitKm(toUnits))
        return;
    m_queue.async([this, fromKm = unitKm(fromUnits), toUnits] {
        for (SpotPtr &s : m_allSpots) {
            if (s->dist == 0)
                continue;
            auto c = std::make_shared<OneDxSpotClass>(*s);
            // Goes through kilometres: 100 nautical miles become 185.2 before the target unit is
            // applied. fromUnits has to be the unit the stored values are in, since nothing here
            // checks it.
            c->dist = clusterDistanceInUnits(double(s->dist) * fromKm, toUnits);
            s = std::move(c);
        }
        publish();
    });
}

void SpotListStore::sync(const std::function<void()> &fn)
{
    // Capturing fn by reference works because sync() returns only after it has run. An empty fn
    // makes this a plain wait for the work queued before.
    m_queue.sync([&fn] {
        if (fn)
            fn();
    });
}

void SpotListStore::afterQueued(std::function<void()> fn)
{
    m_queue.async(std::move(fn));
}

SpotRows SpotListStore::snapshot() const
{
    std::lock_guard g(m_lock);
    // The copy shares its records, and the shared pointers keep them alive after the store has
    // dropped them.
    return m_snapshot;
}

void SpotListStore::clearSnapshot()
{
    std::lock_guard g(m_lock);
    m_snapshot.clear();
}

} // namespace tvk::cluster
