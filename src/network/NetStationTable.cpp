/*
 * Holds the rows of the network window and its status text, and decides which stations are linked.
 * A check-in refreshes a matching row or adds the record as a new one, reads its pairing from the
 * user defaults and starts the TCP link when Sync is on; a check-out, a rename or silence takes
 * the row out again. The links report back through the delegate calls near the end, so a row's
 * delegate is set before its link starts and cleared before the row goes. Changes to rows are
 * announced with rowsChanged, changes to the text with logAppended or logReset. List and text have
 * no lock, so messages posted from other threads are moved to the main thread first.
 */
#include "network/NetStationTable.h"

#include <QHostAddress>
#include <QPointer>

#include <algorithm>
#include <tuple>

#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "network/NetClock.h"
#include "network/NetworkAccess.h"
#include "network/StationIdentity.h"
#include "platform/NotificationCenter.h"
#include "platform/OutsideText.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

// WSJT-X, JTDX and JS8Call are recognised by prefix, so an id with something added, such as
// "WSJT-X - rig2", still counts as WSJT-X. STEMlab must match exactly. Whatever matches nothing
// here is taken for a station of the Kind::Station sort, whose dbName is then the name of its log.
NetStationTable::Kind NetStationTable::kindOf(const QString &dbName)
{
    if (dbName.startsWith(QLatin1String("WSJT-X")))
        return Kind::Wsjtx;
    if (dbName.startsWith(QLatin1String("JTDX")))
        return Kind::Jtdx;
    if (dbName == QLatin1String("STEMlab"))
        return Kind::Stemlab;
    if (dbName.startsWith(QLatin1String("JS8Call")))
        return Kind::Js8Call;
    return Kind::Station;
}

// A null clock means the system clock; a clock passed in must outlive the table, which keeps the
// bare pointer.
NetStationTable::NetStationTable(NetClock *clock, QObject *parent)
    : QObject(parent), m_clock(clock ? clock : &NetClock::system())
{
    m_debug = platform::UserDefaults::standard().boolForKey(QStringLiteral("IcomDebugInfo"));
    auto &center = platform::NotificationCenter::defaultCenter();
    // Notifications may come from any thread and may still be queued when the table is destroyed.
    // The weak guard is therefore tested when the text is appended, not when it is posted, and the
    // text is captured by value.
    const auto append = [guard = QPointer<NetStationTable>(this)](const QString &text, bool debug) {
        const auto run = [guard, text, debug] {
            if (guard)
                debug ? guard->addDebugLine(text) : guard->addStatusMessage(text);
        };
        // On the main thread the text is appended at once and keeps its place among the lines
        // written directly; from elsewhere it is queued.
        if (platform::isMainThread())
            run();
        else
            platform::runOnMain(run);
    };
    center.addObserver(this, notif::PostMsgInWinNet, [append](const QVariant &v) {
        if (!v.isNull())
            append(v.toString(), false);
    });
    center.addObserver(this, notif::WriteDebug, [append](const QVariant &v) {
        if (!v.isNull())
            append(v.toString(), true);
    });
    // Default for a replaceable function: it opens a log model for each call and gives an empty
    // string when the log has no valid latest date.
    latestQsoDate = [] {
        logbook::LogModel log;
        const QDateTime latest = log.getLatestQsoDate();
        return latest.isValid() ? logbook::sqlDateTime(latest) : QString();
    };
}

NetStationTable::~NetStationTable()
{
    // Rows are shared pointers and may outlive the table, while their delegate is a bare pointer
    // to it; clearing it keeps a late link event from reaching a destroyed table.
    for (const auto &s : m_stations)
        s->delegate = nullptr;
}

void NetStationTable::line(const QString &tagAndText)
{
    addStatusMessage(statusTime() + QLatin1Char(' ') + tagAndText + QLatin1Char('\n'));
}

// Appends the text as it is, so the caller supplies time and newline. A view can follow along by
// adding what logAppended carries, and has to load the whole text again on logReset.
void NetStationTable::addStatusMessage(const QString &text)
{
    m_log += text;
    if (m_log.size() > kMaxChars) {
        // Cutting back to kKeepChars, not just to the limit, spares a cut on each further message.
        // It counts characters, so the kept text may begin in the middle of a line. The return
        // matters: the new text is already part of what logReset makes the view load.
        m_log = m_log.right(kKeepChars);
        emit logReset();
        return;
    }
    emit logAppended(text);
}

void NetStationTable::addDebugLine(const QString &text)
{
    if (m_debug)
        addStatusMessage(statusTime() + QLatin1Char(' ') + text + QLatin1Char('\n'));
}

void NetStationTable::clearLog()
{
    m_log.clear();
    emit logReset();
}

void NetStationTable::setDebugLines(bool on)
{
    m_debug = on;
    platform::UserDefaults::standard().setBool(QStringLiteral("IcomDebugInfo"), on);
}

// Also the user defaults key of the Sync choice. It holds no address: two computers that both call
// themselves SHACK with log "main" share "SHACK_main", and the address stored under pairKey tells
// them apart.
QString NetStationTable::syncKey(const NetStationClass &s) { return s.stationName + QLatin1Char('_') + s.dbName; }

namespace {

// <0, 0, >0 as a's value of the column sorts before, with or after b's.
int netCompare(const NetStationClass &a, const NetStationClass &b, const QString &column)
{
    // Needs nothing but "less than", so it serves numbers and bools alike; false sorts before
    // true.
    const auto three = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (column == QLatin1String("dbName"))
        return a.dbName.compare(b.dbName, Qt::CaseInsensitive);
    if (column == QLatin1String("ipAddress")) {
        // Addresses in their numeric order; a text that is none after them.
        const QHostAddress x(a.ipAddress), y(b.ipAddress);
        const bool xv = x.protocol() == QAbstractSocket::IPv4Protocol, yv = y.protocol() == QAbstractSocket::IPv4Protocol;
        if (xv && yv)
            return three(x.toIPv4Address(), y.toIPv4Address());
        // An IPv6 address counts as "not IPv4" here, so it sorts after the IPv4 ones and is
        // compared as text with its like.
        if (xv != yv)
            return xv ? -1 : 1;
        return a.ipAddress.compare(b.ipAddress);
    }
    if (column == QLatin1String("port"))
        return three(a.port, b.port);
    if (column == QLatin1String("mode"))
        return a.mode.compare(b.mode, Qt::CaseInsensitive);
    if (column == QLatin1String("qrg"))
        return three(a.qrg, b.qrg);
    if (column == QLatin1String("appVersion"))
        return a.appVersion.compare(b.appVersion);
    if (column == QLatin1String("sync"))
        return three(a.sync, b.sync);
    if (column == QLatin1String("wsjtAnswer"))
        return three(a.wsjtAnswer, b.wsjtAnswer);
    // The station name is also the order for a column name not known above.
    return a.stationName.compare(b.stationName, Qt::CaseInsensitive);
}

} // namespace

void NetStationTable::setSortOrder(const QString &column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
    sortRows();
}

void NetStationTable::sortRows()
{
    std::stable_sort(m_stations.begin(), m_stations.end(), [this](const auto &a, const auto &b) {
        int c = netCompare(*a, *b, m_sortColumn);
        if (c == 0) {  // one station's programs stay together, in a fixed order
            const auto key = [](const NetStationClass &s) { return std::tuple(s.stationName, s.dbName, s.port); };
            c = key(*a) < key(*b) ? -1 : (key(*b) < key(*a) ? 1 : 0);
        }
        // Both directions use a strict comparison, so equal rows answer false either way, as
        // std::stable_sort requires; negating the ascending result would break that. Descending
        // also reverses the tie-break.
        return m_sortAscending ? c < 0 : c > 0;
    });
    // Sent even when no row moved: stationCheckedIn changes fields or adds a row and relies on
    // this signal to show it.
    emit rowsChanged();
}

// Null for an index outside the list, such as -1 for no selection. The table keeps ownership, so
// the pointer must not be held across a call that may remove rows.
NetStationClass *NetStationTable::row(int index) const
{
    return index >= 0 && index < m_stations.size() ? m_stations.at(index).get() : nullptr;
}

// Compares parsed addresses, so different spellings of one address can match. If either text is no
// address, the texts themselves must be equal.
bool NetStationTable::sameAddress(const QString &a, const QString &b)
{
    QHostAddress x, y;
    if (!x.setAddress(a) || !y.setAddress(b))
        return a == b;
    return plainAddress(x) == plainAddress(y);
}

bool NetStationTable::sameRow(const NetStationClass &row, const NetStationClass &record)
{
    if (row.dbName != record.dbName)
        return false;
    // A station of this program (or N1MM) is its computer's name at its
    // address: another computer beaconing the same name is another row. A
    // program (WSJT-X, JTDX ...) is its address and port: two instances of
    // one id on one computer are two rows, and the name may change once the
    // reverse look-up of the address has answered.
    if (kindOf(record.dbName) == Kind::Station)
        return row.stationName == record.stationName && sameAddress(row.ipAddress, record.ipAddress);
    return row.ipAddress == record.ipAddress && row.port == record.port;
}

QString NetStationTable::pairKey(const NetStationClass &s) { return syncKey(s) + QStringLiteral("_PairedAddress"); }

void NetStationTable::readPairing(NetStationClass &s)
{
    const auto &d = platform::UserDefaults::standard();
    const bool on = d.boolForKey(syncKey(s));
    const QString paired = d.stringForKey(pairKey(s));
    s.needsPairing = on && paired.isEmpty();
    s.stranger = on && !paired.isEmpty() && !sameAddress(paired, s.ipAddress);
    s.sync = on && !paired.isEmpty() && !s.stranger;
}

// Empty when Sync is off, even if an address is still stored.
QString NetStationTable::pairedAddress(const NetStationClass &s)
{
    const auto &d = platform::UserDefaults::standard();
    return d.boolForKey(syncKey(s)) ? d.stringForKey(pairKey(s)) : QString();
}

// Brings the links in line with the stored pairing. Rows are picked by name alone, not by address,
// because a new pairing also affects the same name elsewhere: that row turns into a stranger and
// its link must stop.
void NetStationTable::followPairing(const QString &stationName)
{
    for (const auto &r : m_stations) {
        if (kindOf(r->dbName) != Kind::Station || r->stationName != stationName)
            continue;
        readPairing(*r);
        if (r->sync && !r->linkOpenOrOpening())
            r->startService();
        else if (!r->sync)
            r->stopService();
    }
}

void NetStationTable::setSync(NetStationClass &row, bool on)
{
    // One station, one Sync: its logbook and contest rows follow one choice,
    // and the address it is paired with is the one the operator ticked.
    const QString name = row.stationName;
    const QString address = row.ipAddress;
    auto &d = platform::UserDefaults::standard();
    for (const auto &r : m_stations) {
        if (kindOf(r->dbName) != Kind::Station || r->stationName != name || !sameAddress(r->ipAddress, address))
            continue;
        // Each row has a key of its own because syncKey contains the dbName, so the choice is
        // written once for the logbook row and once for the contest row.
        d.setBool(syncKey(*r), on);
        if (on)
            d.setString(pairKey(*r), address);
        else
            d.removeObject(pairKey(*r));
    }
    line(on ? QStringLiteral("[%1] Sync on: paired with %2").arg(name, address) : QStringLiteral("[%1] Sync off").arg(name));
    // Must come after the loop: followPairing reads the choice back from the user defaults and
    // would otherwise act on the old one.
    followPairing(name);
}

// Beacons repeat, so most calls should end in the loop below, which refreshes the row and drops
// the record. Without a match the record itself becomes the row, and the table shares its
// ownership.
void NetStationTable::stationCheckedIn(std::shared_ptr<NetStationClass> record)
{
    if (!record)
        return;
    const Kind kind = kindOf(record->dbName);
    for (const auto &s : m_stations) {
        if (!sameRow(*s, *record))
            continue;
        s->stationName = record->stationName;
        // This is the time checkIfLiving measures a row's age from.
        s->lastInfo = m_clock->now();
        // A program checked in by its Status learns its version from its Heartbeat.
        if (!record->appVersion.isEmpty())
            s->appVersion = record->appVersion;
        if (kind != Kind::Station)
            s->ipAddress = record->ipAddress;
        // Automatic answers are allowed in modes starting with "FT", such as FT8. The mode tested
        // is the row's own, as last set by radioInfoRcvd, not that of the new record.
        if (isWsjtOrJtdx(kind) && !s->mode.startsWith(QLatin1String("FT")))
            s->wsjtAnswer = false;
        // Sync is still wanted but the link is down, so a check-in is the occasion to try again. A
        // link being opened is left alone, or frequent beacons would keep interrupting it.
        if (s->sync && !s->linkOpenOrOpening())
            s->reStartService();
        sortRows();
        return;
    }
    record->lastInfo = m_clock->now();
    if (kind == Kind::Station) {
        // A computer that was renamed: its row under the old name goes.
        for (qsizetype i = m_stations.size() - 1; i >= 0; --i) {
            const auto &old = m_stations.at(i);
            if (kindOf(old->dbName) == Kind::Station && old->isContest == record->isContest && old->port == record->port
                && old->stationName != record->stationName && sameAddress(old->ipAddress, record->ipAddress)) {
                line(QStringLiteral("[%1] Now named %2").arg(old->stationName, record->stationName));
                // The link is stopped while the delegate is still set, so what it reports while
                // stopping can reach the status text. The reference old is invalid after removeAt.
                old->stopService();
                old->delegate = nullptr;
                m_stations.removeAt(i);
            }
        }
        readPairing(*record);
        record->syncNotAvailabe = false;
    } else {
        // These programs have no logbook link, so their Sync box is switched off and locked.
        record->sync = false;
        record->syncNotAvailabe = true;
    }
    if ((isWsjtOrJtdx(kind) && !record->mode.startsWith(QLatin1String("FT"))) || kind == Kind::Stemlab
        || kind == Kind::Js8Call)
        record->wsjtAnswer = false;
    m_stations.append(record);
    switch (kind) {
    case Kind::Wsjtx:
    case Kind::Jtdx:
        line(QStringLiteral("[%1] %2 checked in").arg(record->stationName, record->dbName));
        break;
    case Kind::Stemlab:
        line(QStringLiteral("[%1] STEMlab checked in").arg(record->stationName));
        break;
    case Kind::Js8Call:
        line(QStringLiteral("[%1] JS8Call checked in").arg(record->stationName));
        break;
    case Kind::Station:
        line(record->isContest ? QStringLiteral("[%1] Contest checked in").arg(record->stationName)
                               : QStringLiteral("[%1] TVL checked in").arg(record->stationName));
        break;
    }
    // Has to precede any startService below, or the first link events would find no delegate.
    record->delegate = this;
    if (kind == Kind::Station) {
        if (record->stranger) {
            line(QStringLiteral("[%1] Stranger at %2: it has the name and log of the station paired at %3; nothing of it is applied")
                     .arg(record->stationName, record->ipAddress, pairedAddress(*record)));
        } else if (record->sync) {
            // Its other link may have beaconed first, before this one's Sync was
            // known: it follows now.
            auto &d = platform::UserDefaults::standard();
            for (const auto &r : m_stations) {
                // Strangers are passed over because their log is paired with another address,
                // which writing the key here would overwrite.
                if (r == record || r->sync || r->stranger || kindOf(r->dbName) != Kind::Station
                    || r->stationName != record->stationName || !sameAddress(r->ipAddress, record->ipAddress))
                    continue;
                d.setBool(syncKey(*r), true);
                d.setString(pairKey(*r), record->ipAddress);
                // The address just stored is the row's own, so reading it back turns sync on and
                // clears needsPairing.
                readPairing(*r);
                if (r->sync && !r->linkOpenOrOpening())
                    r->startService();
            }
        } else {
            // The station's other link (logbook or contest) already synced: this one follows.
            const bool followed = std::any_of(m_stations.begin(), m_stations.end(), [&](const auto &r) {
                return r != record && r->sync && kindOf(r->dbName) == Kind::Station && r->stationName == record->stationName
                       && sameAddress(r->ipAddress, record->ipAddress);
            });
            if (followed) {
                auto &d = platform::UserDefaults::standard();
                d.setBool(syncKey(*record), true);
                d.setString(pairKey(*record), record->ipAddress);
                readPairing(*record);
            } else if (record->needsPairing) {
                line(QStringLiteral("[%1] Sync is not paired with an address yet: tick Sync to pair with %2")
                         .arg(record->stationName, record->ipAddress));
            }
        }
    }
    // The link starts last, when the pairing is settled: sync may have been set just above by
    // following the other row.
    if (record->sync)
        record->startService();
    sortRows();
}

// The line is written even if no row matches, for instance because checkIfLiving removed it
// before.
void NetStationTable::stationCheckedOut(const NetStationClass &record)
{
    const Kind kind = kindOf(record.dbName);
    switch (kind) {
    case Kind::Wsjtx:
    case Kind::Jtdx:
        line(QStringLiteral("[%1] %2 checked out").arg(record.stationName, record.dbName));
        break;
    case Kind::Stemlab:
        line(QStringLiteral("[%1] STEMlab checked out").arg(record.stationName));
        break;
    case Kind::Js8Call:
        line(QStringLiteral("[%1] JS8Call checked out").arg(record.stationName));
        break;
    case Kind::Station:
        line(record.isContest ? QStringLiteral("[%1] Contest checked out").arg(record.stationName)
                              : QStringLiteral("[%1] TVL checked out").arg(record.stationName));
        break;
    }
    for (int i = 0; i < m_stations.size(); ++i) {
        if (sameRow(*m_stations[i], record)) {
            m_stations[i]->delegate = nullptr;
            m_stations.removeAt(i);
            emit rowsChanged();
            return;
        }
    }
}

// Matches more loosely than sameRow: name or address, together with the port, and no dbName. The
// first matching row takes mode and frequency, and a report for an unknown station is dropped.
// lastInfo stays as it is, so a radio report does not keep a row alive.
void NetStationTable::radioInfoRcvd(const NetStationClass &record)
{
    for (const auto &s : m_stations) {
        // An empty address in the record must not count as a match with a row that has none
        // either.
        const bool sameName = s->stationName == record.stationName
                              || (!record.ipAddress.isEmpty() && s->ipAddress == record.ipAddress);
        if (!sameName || s->port != record.port)
            continue;
        s->mode = record.mode;
        s->qrg = record.qrg;
        // Leaving the FT modes withdraws the permission to answer; returning to them does not
        // restore it, the operator has to tick again.
        if (isWsjtOrJtdx(kindOf(s->dbName)) && !s->mode.startsWith(QLatin1String("FT")))
            s->wsjtAnswer = false;
        emit rowsChanged();
        return;
    }
}

namespace {

const NetStationClass *netRowNamed(const QList<std::shared_ptr<NetStationClass>> &rows, const QString &name)
{
    for (const auto &s : rows)
        if (s->stationName == name)
            return s.get();
    return nullptr;
}

} // namespace

// One synced row of that name is enough, whether logbook or contest.
void NetStationTable::sayWhenNotSynced(const QString &stationName)
{
    // The change travels over the station's link: without Sync it is not applied here.
    const bool synced = std::any_of(m_stations.begin(), m_stations.end(), [&](const auto &r) {
        return r->stationName == stationName && r->sync && kindOf(r->dbName) == Kind::Station;
    });
    if (!synced)
        line(QStringLiteral("[%1] Not applied here: Sync is off for this station").arg(stationName));
}

void NetStationTable::newQsoLogged(const QString &text, const QString &stationName)
{
    if (const NetStationClass *s = netRowNamed(m_stations, stationName)) {
        // All three strings go into one arg() call, so a "%1" inside the QSO text is not taken for
        // a placeholder. A station without a row gets no line at all.
        line(QStringLiteral("[%1] %2QSO logged --> %3").arg(stationName, s->isContest ? QStringLiteral("Contest ") : QString(), text));
        sayWhenNotSynced(stationName);
    }
}

void NetStationTable::qsoChanged(const QString &text, const QString &stationName)
{
    if (const NetStationClass *s = netRowNamed(m_stations, stationName)) {
        line(QStringLiteral("[%1] %2QSO updated --> %3").arg(stationName, s->isContest ? QStringLiteral("Contest ") : QString(), text));
        sayWhenNotSynced(stationName);
    }
}

void NetStationTable::qsoDeleted(const QString &text, const QString &stationName)
{
    if (const NetStationClass *s = netRowNamed(m_stations, stationName)) {
        line(QStringLiteral("[%1] %2QSO deleted --> %3").arg(stationName, s->isContest ? QStringLiteral("Contest ") : QString(), text));
        sayWhenNotSynced(stationName);
    }
}

// Address, id and port must all match exactly, which keeps two instances on one computer apart. A
// program without a row gets false, so nothing is answered automatically for it.
bool NetStationTable::autoAnswerForHost(const QString &host, const QString &key, quint16 port) const
{
    for (const auto &s : m_stations)
        if (s->dbName == key && s->ipAddress == host && s->port == port)
            return s->wsjtAnswer;
    return false;
}

void NetStationTable::disableWsjt()
{
    for (const auto &s : m_stations)
        if (isWsjtOrJtdx(kindOf(s->dbName)))
            s->wsjtAnswer = false;
    emit rowsChanged();
}

void NetStationTable::askForBlockedSN()
{
    for (const auto &s : m_stations)
        if (s->isContest && s->sync && s->tcpIsConnected())
            s->askForBlockedSNs();
}

// Drops rows that have been silent too long: more than 120 s for STEMlab, more than 50 s for the
// others. A row at exactly 50000 ms stays.
void NetStationTable::checkIfLiving()
{
    const QDateTime now = m_clock->now();
    // Rows are collected first and removed after the loop, since removing them inside would
    // invalidate its iterators. The shared pointers in this list also keep the stations alive
    // until the function ends.
    QList<std::shared_ptr<NetStationClass>> gone;
    for (const auto &s : m_stations) {
        const qint64 age = s->lastInfo.msecsTo(now);
        const Kind kind = kindOf(s->dbName);
        if (kind == Kind::Stemlab) {
            if (age > 120000) {
                line(QStringLiteral("[%1] STEMlab: Connection lost").arg(s->stationName));
                gone << s;
            }
            continue;
        }
        if (age <= 50000)
            continue;
        gone << s;
        // Stopped before the delegate is cleared further down, so the link can still report its
        // end.
        s->stopService();
        switch (kind) {
        case Kind::Wsjtx:
            line(QStringLiteral("[%1] %2: Connection lost").arg(s->stationName, s->dbName));
            break;
        case Kind::Jtdx:
            line(QStringLiteral("[%1] JTDX: Connection lost").arg(s->stationName));
            break;
        case Kind::Js8Call:
            line(QStringLiteral("[%1] JS8Call: Connection lost").arg(s->stationName));
            break;
        default:
            line(QStringLiteral("[%1] TVL: Connection lost").arg(s->stationName));
            break;
        }
    }
    for (const auto &s : gone) {
        s->delegate = nullptr;
        m_stations.removeOne(s);
    }
    if (!gone.isEmpty())
        emit rowsChanged();
}

bool NetStationTable::syncEditable(int index) const
{
    const NetStationClass *s = row(index);
    return s && !s->syncNotAvailabe;
}

// Follows the current mode: with FT8 the box can be changed, with JT65 it cannot.
bool NetStationTable::wsjtAnswerEditable(int index) const
{
    const NetStationClass *s = row(index);
    return s && isWsjtOrJtdx(kindOf(s->dbName)) && s->mode.startsWith(QLatin1String("FT"));
}

// False means the change was refused and nothing was altered, so the view should keep the old
// state of the box.
bool NetStationTable::setCheckBox(int index, const QString &column, bool on)
{
    NetStationClass *s = row(index);
    if (!s)
        return false;
    const Kind kind = kindOf(s->dbName);
    if (kind == Kind::Stemlab || kind == Kind::Js8Call)
        return false;
    if (column == QLatin1String("wsjtAnswer")) {
        if (!wsjtAnswerEditable(index))
            return false;
        // Warns on the step from off to on, not when a ticked box is set again, and does not wait
        // for a consent.
        if (on && !s->wsjtAnswer) {
            emit warning(tr("Warning:"), kind == Kind::Jtdx
                                             ? tr("JTDX will switch to transmit automatically to answer a cq call for a new one!")
                                             : tr("WSJT-X will switch to transmit automatically to answer a cq call for a new one!"));
        }
        s->wsjtAnswer = on;
    } else if (column == QLatin1String("sync")) {
        if (isWsjtOrJtdx(kind) || s->syncNotAvailabe)
            return false;
        if (kind != Kind::Station) {
            s->sync = on;
        } else {
            // A stranger's box only pairs: the paired station is switched off on its own row.
            if (s->stranger && !on)
                return false;
            // Ticking a stranger moves the pairing to its address: the station paired until now
            // becomes the stranger and its link is stopped by followPairing.
            setSync(*s, on);
        }
    } else {
        return false;
    }
    emit rowsChanged();
    return true;
}

// Contest rows are excluded because the request concerns the logbook.
bool NetStationTable::requestNewQsosEnabled(int index) const
{
    const NetStationClass *s = row(index);
    return s && s->tcpIsConnected() && !s->isContest;
}

void NetStationTable::menuRequestNewQs(int index)
{
    NetStationClass *s = row(index);
    if (!s)
        return;
    // The date is empty when no latestQsoDate function is set or when it finds no QSO; otherwise
    // it marks where this log ends.
    s->askForNewQsos(latestQsoDate ? latestQsoDate() : QString());
}

QString NetStationTable::toolTip(int index) const
{
    const NetStationClass *s = row(index);
    if (!s)
        return {};
    const QString seen = s->lastInfo.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString tip = s->isContest ? tr("App version: %1 (Contest) Last seen: %2").arg(s->appVersion, seen)
                               : tr("App version: %1 Last seen: %2").arg(s->appVersion, seen);
    // After readPairing at most one of these three flags is set, so the order of the tests does
    // not hide a state.
    if (s->stranger)
        tip += QLatin1Char('\n') + tr("Stranger: Sync for this name and log is paired with %1; nothing of %2 is applied")
                                     .arg(pairedAddress(*s), s->ipAddress);
    else if (s->sync)
        tip += QLatin1Char('\n') + tr("Sync paired with %1").arg(s->ipAddress);
    else if (s->needsPairing)
        tip += QLatin1Char('\n') + tr("Sync is not paired with an address yet: tick Sync to pair with %1").arg(s->ipAddress);
    return tip;
}

// The link holds the deletions back until answer is called, so each path must lead to one call:
// here directly with a refusal when askOperator is not set, otherwise through askOperator, which
// takes the callback over and may call it later.
void NetStationTable::askToDeleteQsos(NetStationClass *station, const QString &sender, const QString &address,
                                      qsizetype count, std::function<void(bool)> answer)
{
    const QString name = station ? station->stationName : sender;
    line(QStringLiteral("[%1] %2 at %3 asks to delete %4 QSOs at once").arg(name, sender, address).arg(count));
    if (!askOperator) {
        line(QStringLiteral("[%1] Nobody to ask: the deletions are refused").arg(name));
        answer(false);
        return;
    }
    // The count is converted to int because tr() chooses the plural form for %n from an int.
    askOperator(tr("Delete %n QSO(s) of this logbook?", nullptr, int(count)),
                tr("The station \"%1\" at %2 asks to delete %n QSO(s) at once.", nullptr, int(count))
                    .arg(platform::plainOutsideText(sender, 64), address),
                std::move(answer));
}

// The table stores no link state; views read tcpIsConnected from the row, and rowsChanged makes
// them look again, for example to enable the request for new QSOs.
void NetStationTable::tcpConnected(NetStationClass *station)
{
    line(station->isContest ? QStringLiteral("[%1] Contest TCP connection established").arg(station->stationName)
                            : QStringLiteral("[%1] TVL TCP connection established").arg(station->stationName));
    emit rowsChanged();
}

void NetStationTable::tcpDisconnected(NetStationClass *station, const QString &error)
{
    const QString kind = station->isContest ? QStringLiteral("Contest") : QStringLiteral("TVL");
    // An empty error is an ordinary close and gets a different wording from a failure. The row
    // stays in the list, and the next check-in tries the link again if Sync is still on.
    if (error.isEmpty())
        line(QStringLiteral("[%1] %2 TCP connection closed").arg(station->stationName, kind));
    else
        line(QStringLiteral("[%1] %2 TCP connection failed: %3").arg(station->stationName, kind, error));
    emit rowsChanged();
}

} // namespace tvk::network
