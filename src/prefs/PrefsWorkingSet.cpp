/*
 * Holds the values of the preferences window between loading and Save. setup() fills the members
 * from the settings, the mode, exception and TQSL files and the logbook; edits then change the
 * members and mostly raise a PrefsFlag, and save() writes the groups whose flag is up and posts
 * their notifications. Some values skip this and are stored as soon as they are edited, such as
 * the watched calls and the callbook passwords. Logbook values may arrive after the window has
 * opened, and certain logbook writes that meet a hold are queued and tried again. Account, cluster
 * and callbook passwords are handed to a credential store and kept out of the plain lists and
 * maps.
 */
#include "prefs/PrefsWorkingSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "common/BandPlanDefaults.h"
#include "common/MyCommonFucs.h"
#include "common/SolarPageAddress.h"
#include "common/MyFunctions.h"
#include "logbook/DateTVK.h"
#include "network/NetworkAccess.h"
#include "platform/AtomicFile.h"
#include "platform/CredentialStore.h"
#include "platform/KeyedArchive.h"
#include "platform/LocationService.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "prefs/PrefsValidation.h"
#include "reference/DXCCModel.h"
#include "reference/OwnExceptionFile.h"
#include "services/CallbookServices.h"

namespace tvk::prefs {

using platform::UserDefaults;

namespace {

QString trWs(const char *text) { return QCoreApplication::translate("Preferences", text); }

// Entries of lotwPrefs and eQslPrefs that are passwords. setAccountEntry() uses the list to note a
// changed password and save() to strip it from the maps handed to the logbook. A new password
// entry missing here would be passed on as an ordinary setting.
const QStringList kAccountPasswordEntries = {QStringLiteral("lotwpassword"), QStringLiteral("LoTWSigningPW"),
                                             QStringLiteral("eqslpassword")};
// The Club Log password has two names: the first is its key in clublogPrefs, the second its name
// in m_changedPasswords and in the call to savePassword().
const QString kClublogPasswordKey = QStringLiteral("Password");
const QString kClublogPasswordEntry = QStringLiteral("ClublogPassword");

// Reads n values from a plain pointer, so n must not exceed the size of the array behind it.
QVariantList boolList(const bool *values, size_t n)
{
    QVariantList out;
    for (size_t i = 0; i < n; ++i)
        out.append(values[i]);
    return out;
}

// The stored list sets the boxes only when it has the full count.
template <size_t N>
void loadBoxes(std::array<bool, N> &boxes, const QVariantList &stored, bool perEntry)
{
    // Without perEntry a list that is too short is ignored as a whole and the boxes keep what the
    // caller set before. With perEntry the entries present are used: 12 stored values for 14 boxes
    // set the first 12 and leave the last two. Surplus entries are ignored in both cases.
    if (!perEntry && size_t(stored.size()) < N)
        return;
    for (size_t i = 0; i < N && i < size_t(stored.size()); ++i)
        boxes[i] = stored.at(qsizetype(i)).toBool();
}

// Removes the given rows (any order, doubles allowed) from a list.
template <class T>
void removeRows(QList<T> &list, QList<int> rows)
{
    // Works from the highest row down, so that a removal does not shift the rows still to come.
    // {1, 3, 1} becomes {3, 3's successor 1} once sorted and freed of doubles, that is 3 and then
    // 1. unique() only drops neighbours, hence the sort first.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows)
        if (r >= 0 && r < list.size())
            list.removeAt(r);
}

// A negative row, or one at or past the end, appends: -1 with five entries gives 5.
int insertionRow(int beforeRow, qsizetype size) { return beforeRow >= 0 && beforeRow < size ? beforeRow : int(size); }

// An unknown column gives an invalid value for each row. lessVariant() then finds no row less than
// another, and the stable sort leaves the order as it was.
QVariant satelliteValue(const logbook::SatelliteInfo &s, const QString &column)
{
    if (column == QLatin1String("shortName"))
        return s.shortName;
    if (column == QLatin1String("longName"))
        return s.longName;
    if (column == QLatin1String("useSatellite"))
        return s.useSatellite;
    return {};
}

// The password has no column here, so the nodes cannot be ordered by it.
QVariant nodeValue(const cluster::ClusterAddress &n, const QString &column)
{
    if (column == QLatin1String("name"))
        return n.name;
    if (column == QLatin1String("address"))
        return n.address;
    if (column == QLatin1String("portnumber"))
        return n.portnumber;
    if (column == QLatin1String("userName"))
        return n.userName;
    return {};
}

QVariant exceptionValue(const reference::CallException &e, const QString &column)
{
    if (column == QLatin1String("callsign"))
        return e.callsign;
    if (column == QLatin1String("prefix"))
        return e.prefix;
    if (column == QLatin1String("startDate"))
        return e.startDate;
    if (column == QLatin1String("endDate"))
        return e.endDate;
    if (column == QLatin1String("adif"))
        return e.adif;
    return {};
}

bool lessVariant(const QVariant &a, const QVariant &b)
{
    // Values that cannot be compared count as "not less", so they do not move past each other.
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

// Descending order swaps the operands instead of negating the result. A negated "less" would be
// true for equal values, which std::stable_sort does not allow; with the swap, equal rows keep
// their order in both directions.
template <class T, class Getter>
void sortByColumn(QList<T> &list, const QString &column, bool ascending, Getter get)
{
    std::stable_sort(list.begin(), list.end(), [&](const T &a, const T &b) {
        return ascending ? lessVariant(get(a, column), get(b, column)) : lessVariant(get(b, column), get(a, column));
    });
}

// Works on its own copy, so the caller's map keeps its passwords.
QVariantMap withoutKeys(QVariantMap map, const QStringList &keys)
{
    for (const QString &k : keys)
        map.remove(k);
    return map;
}

} // namespace

QString prefsFlagName(PrefsFlag flag)
{
    // The number of the flag is the index, so the names must follow the order of PrefsFlag. A flag
    // added in the middle needs its name at the same place.
    static const char *const names[kPrefsFlagCount] = {
        "exCallsChanged", "qrgsChanged", "modesChanged", "satelliteHasChanged", "lotwChanged",
        "dxClusterChangedForTerminal", "dxClusterChangedForMyFucs", "voiceHasChanged", "dxccChanged",
        "clublogHasChanged", "fldigiHasChanged", "trxHasChanged", "trxAuxDataChanged", "trxHasChanged_2",
        "trxAuxDataChanged_2", "cwHasChanged", "cw2HasChanged", "audioHasChanged", "soundcardHasChanged",
        "udpHasChanged"};
    return QLatin1String(names[int(flag)]);
}

// The one list that loadLinks(), save() and endEditUdpField() go by. A key missing here is neither
// loaded nor written, and an edit of it is ignored.
const QStringList &udpFieldKeys()
{
    static const QStringList keys = {
        QStringLiteral("UdpFldigiHost"),       QStringLiteral("UdpN1mmRadioHost"),
        QStringLiteral("UdpN1mmRadioPort"),    QStringLiteral("UdpN1mmSpotHost"),
        QStringLiteral("UdpN1mmSpotPort"),     QStringLiteral("UdpN1mmInfoHost"),
        QStringLiteral("UdpN1mmInfoPort"),     QStringLiteral("UdpWjstPort"),
        QStringLiteral("UdpWsjtCatPort"),      QStringLiteral("UdpN1mmContactHost"),
        QStringLiteral("UdpN1mmContactPort"),  QStringLiteral("UdpN1mmContactHost_2"),
        QStringLiteral("UdpN1mmContactPort_2"), QStringLiteral("UdpSaveFromFlexPort"),
        QStringLiteral("UdpSaveFromN1mmPort")};
    return keys;
}

// Decides by the name alone, so a host key that contained "Port" would be checked and stored as a
// number.
bool isUdpPortKey(const QString &key) { return key.contains(QLatin1String("Port")); }

PrefsWorkingSet::PrefsWorkingSet(PrefsEnvironment env) : m_env(std::move(env))
{
    // Whatever the caller leaves empty is filled with the program's own service, so the methods
    // below use defaults, credentials, center, writeFile and archiveList without testing them. The
    // logbook and the satellite list may stay empty and are tested where they are used.
    if (!m_env.defaults)
        m_env.defaults = &UserDefaults::standard();
    if (!m_env.credentials)
        m_env.credentials = &platform::CredentialStore::shared();
    if (!m_env.center)
        m_env.center = &platform::NotificationCenter::defaultCenter();
    if (!m_env.writeFile)
        m_env.writeFile = [](const QString &path, const QByteArray &bytes, QString *error) {
            return platform::writeFileAtomically(path, bytes, error);
        };
    if (!m_env.archiveList)
        m_env.archiveList = [](const std::vector<const platform::Archivable *> &roots, QString *error) {
            return platform::archivedDataWithList(roots, error);
        };
    // Entries are counted from 1 to 50 as in the band-plan rules, so 51 places are needed.
    // loadBandPlan() and save() index the vector directly and rely on this size.
    qrgs.resize(51);
}

PrefsWorkingSet::~PrefsWorkingSet() = default;

reference::DXCCModel &PrefsWorkingSet::resolver()
{
    // Created on first use and then kept in the environment, so later calls get the same model and
    // the returned reference stays usable.
    if (!m_env.resolver)
        m_env.resolver = std::make_shared<reference::DXCCModel>();
    return *m_env.resolver;
}

void PrefsWorkingSet::post(const QString &name, const QVariant &object) { m_env.center->post(name, object); }

bool PrefsWorkingSet::anyFlag() const
{
    return std::any_of(m_flags.begin(), m_flags.end(), [](bool b) { return b; });
}

void PrefsWorkingSet::clearFlags() { m_flags.fill(false); }

// ============================================================== set-up

void PrefsWorkingSet::setup()
{
    // None of these loaders reads the logbook, so they can run before it is known whether the
    // logbook would make the window wait.
    loadGeneral();
    loadQsl();
    loadModes();
    loadBandPlan();
    loadCluster();
    loadExceptions();
    loadLinks();
    // A logbook still being opened, or held by another program, is read on a
    // job: the window opens at once and takes its values when they come.
    if (m_env.logbook && m_env.logbook->readWouldWait())
        awaitLogbookValues();
    else
        reloadLogbookSettings();
    // What was just loaded is what is stored, so no group may count as edited; otherwise the first
    // Save would write and announce groups nobody touched.
    m_changedPasswords.clear();
    clearFlags();
}

void PrefsWorkingSet::loadGeneral()
{
    appsForAutostart = defaults().stringArrayForKey(QStringLiteral("AppsForAutostart"));
}

void PrefsWorkingSet::loadBandPlan()
{
    // The user's own plan, else the shipped one for the own station's region.
    const QVariantList stored = common::bandPlanSetting(defaults());
    // A list with fewer than 48 entries is not a full plan and is ignored, which leaves the
    // numbers in qrgs as they are.
    if (stored.size() < 48)
        return;
    // The stored list counts from 0 and qrgs from 1: the first stored number becomes qrgs[1].
    // save() writes it back with the same shift.
    for (int k = 1; k <= 50 && k <= stored.size(); ++k)
        qrgs[k] = stored.at(k - 1).toLongLong();
    // A list of exactly 48 numbers covers the twelve rows of four but not the 60 m pair, which
    // gets these edges in kHz.
    if (stored.size() == 48) {
        qrgs[49] = 5325;
        qrgs[50] = 5425;
    }
}

void PrefsWorkingSet::loadModes()
{
    modesFilePath = common::ensureModesFile(m_env.appFolder);
    QString error;
    // No path and an unreadable file both leave the list of modes empty, but only the unreadable
    // file is logged. The selection in modesSelected comes from the settings and is loaded in
    // either case.
    const auto modes = modesFilePath.isEmpty() ? std::nullopt : readModesFile(modesFilePath, &error);
    opModesWithSubmodes = modes.value_or(QList<QStringList>());
    if (!modes && !modesFilePath.isEmpty())
        qWarning("Can't read %s: %s", qPrintable(modesFilePath), qPrintable(error));
    modesSelected = defaults().dictionaryForKey(QStringLiteral("UsedOpModes"));
}

void PrefsWorkingSet::loadExceptions()
{
    // Both lists are emptied first, so loading again does not double the entries.
    callsignExceptionArray.clear();
    dxccChoices.clear();
    reference::DXCCModel &dx = resolver();
    if (!m_env.appFolder.isEmpty()) {
        for (reference::CallException e :
             reference::readOwnExceptionFile(QDir(m_env.appFolder).filePath(reference::kOwnExceptionFileName))) {
            // The prefix is looked up from the ADIF number, which decides which country an
            // exception belongs to. addException() goes the other way and finds the number from
            // the prefix.
            e.prefix = dx.adifToCountry(e.adif).dxcc;
            callsignExceptionArray.append(e);
        }
    }
    for (const reference::CountryClass &c : dx.getAllDXCCs())
        dxccChoices.append(c);
}

void PrefsWorkingSet::loadQsl()
{
    tqslSetupAlert = loadTqslData();
}

void PrefsWorkingSet::loadCluster()
{
    auto &d = defaults();
    clusterAddresses = cluster::loadClusterAddresses(d);
    // All boxes start switched on, because loadBoxes() leaves a box alone when nothing usable is
    // stored for it. Without this step such boxes would keep their state from an earlier load.
    allowSpotterIsFrom.fill(true);
    allowDxIsFrom.fill(true);
    allowDxIsOnBand.fill(true);
    allowDxIsInMode.fill(true);
    loadBoxes(allowSpotterIsFrom, d.arrayForKey(QStringLiteral("AllowSpotterIsFrom")), false);
    loadBoxes(allowDxIsFrom, d.arrayForKey(QStringLiteral("AllowDxIsFrom")), false);
    // The band boxes are the only ones read entry by entry, so a stored list shorter than 14 still
    // counts for the bands it covers.
    loadBoxes(allowDxIsOnBand, d.arrayForKey(QStringLiteral("AllowDxIsOnBand")), true);
    loadBoxes(allowDxIsInMode, d.arrayForKey(QStringLiteral("AllowDxIsInMode")), false);
    // The hint of setAlarm() about Cheat.db may appear once more after each load.
    cheatDbWngShown = false;
    // The key carries the tag of the control: alarms[0] is CheckDxAlarm_510 and alarms[17] is
    // CheckDxAlarm_527. A stored number outside -1 to 1 is brought into that range.
    for (int i = 0; i < 18; ++i)
        alarms[size_t(i)] = int(std::clamp<qint64>(d.integerForKey(QStringLiteral("CheckDxAlarm_%1").arg(510 + i)), -1, 1));
    callsignsToAnnounce = d.stringArrayForKey(QStringLiteral("CallsToMark"));
    // Speed and volume are read only together with a stored voice name; without one they keep the
    // values the members already have.
    if (d.hasStoredValue(QStringLiteral("DxVoice"))) {
        dxVoice = d.stringForKey(QStringLiteral("DxVoice"));
        dxVoiceSpeed = d.doubleForKey(QStringLiteral("DxVoiceSpeed"));
        dxVoiceVolume = d.doubleForKey(QStringLiteral("DxVoiceVolume"));
    } else {
        dxVoice.clear();
    }
    // The same range as in setVoiceRepeatIdx(), so a stored index beyond it cannot select an entry
    // that does not exist there.
    dxVoiceRepeatIdx = int(std::clamp<qint64>(d.integerForKey(QStringLiteral("DxVoiceRepeatIdx")), 0, 6));
}

void PrefsWorkingSet::loadLinks()
{
    auto &d = defaults();
    udpFields.clear();
    for (const QString &key : udpFieldKeys()) {
        // These two ports are stored as text and the others as integers; save() makes the same
        // distinction. Text that is no number converts to 0, which udpPortText() shows as an empty
        // field.
        if (key == QLatin1String("UdpWjstPort") || key == QLatin1String("UdpWsjtCatPort"))
            udpFields.insert(key, udpPortText(d.stringForKey(key).toLongLong()));
        else if (isUdpPortKey(key))
            udpFields.insert(key, udpPortText(d.integerForKey(key)));
        else
            udpFields.insert(key, d.stringForKey(key));
    }
    networkOnLan = d.boolForKey(QStringLiteral("NetworkServersOnLan"));
    networkAllowedHosts.clear();
    // Entries that are blank are dropped and the rest are trimmed, so an all-blank list counts as
    // empty in the steps below.
    for (const QVariant &v : d.arrayForKey(QStringLiteral("NetworkAllowedHosts")))
        if (!v.toString().trimmed().isEmpty())
            networkAllowedHosts << v.toString().trimmed();
    // The same key is tried as one comma-separated text when the list form gives nothing; empty
    // pieces such as the middle one in "a,,b" are left out.
    if (networkAllowedHosts.isEmpty())
        networkAllowedHosts = d.stringForKey(QStringLiteral("NetworkAllowedHosts")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Switched on with nothing listed: this computer's subnets, to edit.
    if (networkOnLan && networkAllowedHosts.isEmpty())
        networkAllowedHosts = network::ownSubnets();
    stationName = d.stringForKey(QStringLiteral("LocalStationName")).trimmed();
}

// ============================================================== Save

PrefsAlert PrefsWorkingSet::writeFailure(const QString &what, const QString &error) const
{
    return {trWs("%1 could not be written.").arg(what),
            error.isEmpty() ? trWs("The change is kept; the window stays open.")
                            : trWs("%1\nThe change is kept; the window stays open.").arg(error)};
}

bool PrefsWorkingSet::writeArchive(const QString &key, const std::vector<const platform::Archivable *> &roots,
                                   QString *error)
{
    // Empty bytes count as a failure. The value stored under the key is then left as it was, and
    // the caller keeps its flag up so that the next Save tries again.
    const QByteArray data = m_env.archiveList(roots, error);
    if (data.isEmpty()) {
        qWarning("Error: %s", qPrintable(error ? *error : QString()));
        return false;
    }
    // The settings file itself is written once, at the end of Save, which reports a failure there.
    defaults().setData(key, data);
    return true;
}

// Works through the groups in a fixed order. Apart from the host check at the start, a problem in
// one group adds an alert and the following groups are still written. The window may close only if
// no alert came up. In each group the values are stored before its notification is posted, because
// listeners may read them back at once.
SaveOutcome PrefsWorkingSet::save(int tabIndex)
{
    SaveOutcome out;
    auto &d = defaults();
    PrefsLogbook *log = m_env.logbook.get();
    auto done = [&](PrefsFlag f) { m_flags[size_t(f)] = false; };
    const QString settingsFile = QDir::toNativeSeparators(d.filePath());

    // A broadcast switched on with no host is refused before anything is written.
    if (flag(PrefsFlag::udpHasChanged)) {
        // The switch is read from the settings, since setUdpSwitch() stores it at once, but the
        // host from udpFields, since typed hosts are stored only further below. The first pair
        // without a host ends the Save, and refusedField names its key.
        for (const BroadcastHost &b : broadcastHosts()) {
            const QString host = QLatin1String(b.hostKey);
            if (d.boolForKey(QLatin1String(b.switchKey)) && trimmedHost(udpFields.value(host)).isEmpty()) {
                out.closeWindow = false;
                out.refusedField = host;
                out.alerts.append({trWs("The broadcast has no host."), emptyBroadcastHostRejection()});
                return out;
            }
        }
    }

    // The logbook's own groups wait while another program holds it (a write
    // would wait for the file) or its values are still to come: what was
    // typed is kept for a Save once the file is free.
    const bool logbookEdited = flag(PrefsFlag::exCallsChanged) || flag(PrefsFlag::lotwChanged)
                               || flag(PrefsFlag::clublogHasChanged) || logbookWritesWaiting();
    // The logbook is asked about a hold only if something is to be written into it. Values still
    // to come also block the writes, but without an edit there is nothing to tell the operator and
    // no alert is added.
    const bool held = log && logbookEdited && log->heldByAnotherProgram();
    const bool logbookWaits = log && (m_logbookPending || held);
    if (logbookWaits && logbookEdited)
        out.alerts.append({held ? trWs("Another program holds the logbook.") : trWs("The logbook is still being read."),
                           trWs("The former callsigns, the user fields' kinds, switches and presets and the LoTW, "
                                "eQSL and Club Log accounts were not written; the changes are kept and the window "
                                "stays open. Please save again once the logbook is free.")});

    // 2.
    d.setInteger(QStringLiteral("WinPrefsLastUsedTabIdx"), tabIndex);

    // 4. Former own calls.
    if (flag(PrefsFlag::exCallsChanged) && !logbookWaits) {
        // Without a logbook there is nowhere to put the calls, and the flag is cleared all the
        // same.
        if (log)
            log->saveExCalls(exCallSignsArray);
        done(PrefsFlag::exCallsChanged);
    }
    // Values written at once that met a hold before.
    if (logbookWritesWaiting() && !logbookWaits) {
        // Save reports a refusal each time, whereas writeKeptLogbookWritesNow() reports it only
        // once until a write succeeds.
        bool heldNow = false;
        if (!writeKeptLogbookWrites(&heldNow))
            out.alerts.append(keptLogbookWritesAlert(heldNow));
    }

    // 5. Band plan.
    if (flag(PrefsFlag::qrgsChanged)) {
        // Number 0 of qrgs is unused and is not written: list place 0 holds entry 1, as
        // loadBandPlan() expects.
        QVariantList list;
        for (int k = 1; k <= 50; ++k)
            list.append(qrgs[k]);
        d.setObject(QStringLiteral("QRGs"), list);
        done(PrefsFlag::qrgsChanged);
        post(notif::QRGsInPrefsHaveChanged, list);
    }

    // 6. Used modes.
    if (flag(PrefsFlag::modesChanged)) {
        d.setObject(QStringLiteral("UsedOpModes"), modesSelected);
        done(PrefsFlag::modesChanged);
        post(notif::MinorPrefsHaveChanged);
    }

    // 7. Satellites: the program's own list.
    if (flag(PrefsFlag::satelliteHasChanged)) {
        // The roots are bare pointers into the satellite list, so the list must not change until
        // writeArchive() has returned.
        std::vector<const platform::Archivable *> roots;
        for (const logbook::SatelliteInfo &s : satellites())
            roots.push_back(&s);
        QString error;
        if (writeArchive(QStringLiteral("ArraySatellitesNew"), roots, &error)) {
            done(PrefsFlag::satelliteHasChanged);
            post(notif::SatellitesHaveChanged);
        } else {
            out.alerts.append(writeFailure(trWs("The satellite list (\"ArraySatellitesNew\" in %1)").arg(settingsFile), error));
        }
    }

    // 8. LoTW and eQSL accounts; the passwords go to the credential store only.
    if (flag(PrefsFlag::lotwChanged) && !logbookWaits) {
        // The comment is edited in a member of its own and has to go back into the map before the
        // map is written.
        eQslPrefs.insert(QStringLiteral("eqslcomment"), eqslComment);
        bool ok = true;
        if (log) {
            // The call stands before "&& ok", so the LoTW account is still written when the eQSL
            // one was refused. Both maps are passed without their password entries.
            ok = log->saveEqslPrefs(withoutKeys(eQslPrefs, kAccountPasswordEntries)) && ok;
            ok = log->saveLotwPrefs(withoutKeys(lotwPrefs, kAccountPasswordEntries)) && ok;
            for (const QString &entry : kAccountPasswordEntries) {
                // Only passwords that were edited go to the credential store. One that was stored
                // leaves the set; a refused one stays in it and is tried again at the next Save,
                // because the flag remains up as well.
                if (!m_changedPasswords.contains(entry))
                    continue;
                // Only "eqslpassword" lives in the eQSL map; the other two entries belong to LoTW.
                const QVariantMap &dict = entry == QLatin1String("eqslpassword") ? eQslPrefs : lotwPrefs;
                if (log->savePassword(entry, dict.value(entry).toString())) {
                    m_changedPasswords.remove(entry);
                } else {
                    ok = false;
                    out.alerts.append({trWs("The password was not stored."),
                                       trWs("The credential service refused the password \"%1\"; it was not written "
                                            "anywhere else and is kept until Tavrikon quits. Please check the "
                                            "desktop's key ring.")
                                           .arg(entry)});
                }
            }
        }
        if (ok)
            done(PrefsFlag::lotwChanged);
        else if (out.alerts.isEmpty())
            out.alerts.append(writeFailure(trWs("The LoTW and eQSL account of the logbook"), QString()));
    }

    // 9. Cluster nodes: passwords into the credential store, never into the list.
    if (flag(PrefsFlag::dxClusterChangedForTerminal)) {
        auto &store = *m_env.credentials;
        // The list for the settings is made of copies whose password is cleared. clusterAddresses
        // keeps the passwords in memory, so a refused one is still there for another try.
        QList<cluster::ClusterAddress> stripped;
        QStringList refused;
        for (const cluster::ClusterAddress &n : clusterAddresses) {
            cluster::ClusterAddress copy = n;
            const QString account = cluster::clusterCredentialAccount(n);
            // An empty password removes the stored one, so clearing the field is how an operator
            // deletes it.
            if (n.password.isEmpty())
                store.deletePassword(cluster::kClusterCredentialService, account);
            else if (!store.writePassword(cluster::kClusterCredentialService, account, n.password))
                refused.append(n.name);
            copy.password.clear();
            stripped.append(copy);
        }
        std::vector<const platform::Archivable *> roots;
        for (const cluster::ClusterAddress &n : stripped)
            roots.push_back(&n);
        QString error;
        // The list is written even if a password was refused, but the flag then stays up and the
        // terminal is not told. The next Save goes through all the nodes again.
        if (writeArchive(QStringLiteral("ClusterAdressesNew"), roots, &error) && refused.isEmpty()) {
            done(PrefsFlag::dxClusterChangedForTerminal);
            post(notif::DxPrefsForTerminalChanged);
        } else if (!refused.isEmpty()) {
            out.alerts.append({trWs("The password was not stored."),
                               trWs("The credential service refused the password of the cluster node %1; it was "
                                    "not written anywhere else.")
                                   .arg(refused.join(QStringLiteral(", ")))});
        } else {
            out.alerts.append(writeFailure(trWs("The cluster node list (\"ClusterAdressesNew\" in %1)").arg(settingsFile), error));
        }
    }

    // 10. Spot filters and alarms.
    if (flag(PrefsFlag::dxClusterChangedForMyFucs)) {
        // The counts must match the array sizes and the tag ranges of filterBox(): 7, 7, 14 and 3.
        d.setObject(QStringLiteral("AllowSpotterIsFrom"), boolList(allowSpotterIsFrom.data(), 7));
        d.setObject(QStringLiteral("AllowDxIsFrom"), boolList(allowDxIsFrom.data(), 7));
        d.setObject(QStringLiteral("AllowDxIsOnBand"), boolList(allowDxIsOnBand.data(), 14));
        d.setObject(QStringLiteral("AllowDxIsInMode"), boolList(allowDxIsInMode.data(), 3));
        for (int i = 0; i < 18; ++i)
            d.setInteger(QStringLiteral("CheckDxAlarm_%1").arg(510 + i), alarms[size_t(i)]);
        done(PrefsFlag::dxClusterChangedForMyFucs);
        post(notif::DxClusterForMyFucsChanged);
        post(notif::DxColorsChanged);
    }

    // 11. Announcement voice.
    if (flag(PrefsFlag::voiceHasChanged)) {
        d.setDouble(QStringLiteral("DxVoiceVolume"), dxVoiceVolume);
        d.setDouble(QStringLiteral("DxVoiceSpeed"), dxVoiceSpeed);
        // An empty name removes the key instead of storing an empty text, because loadCluster()
        // asks whether a value is stored at all.
        if (dxVoice.isEmpty())
            d.removeObject(QStringLiteral("DxVoice"));
        else
            d.setString(QStringLiteral("DxVoice"), dxVoice);
        d.setInteger(QStringLiteral("DxVoiceRepeatIdx"), dxVoiceRepeatIdx);
        done(PrefsFlag::voiceHasChanged);
        post(notif::DxVoiceChanged);
    }

    // 12. Own call-sign exceptions.
    if (flag(PrefsFlag::dxccChanged)) {
        QString error;
        const QString path = m_env.appFolder.isEmpty()
                                 ? QString()
                                 : QDir(m_env.appFolder).filePath(reference::kOwnExceptionFileName);
        // Without a data folder the file is not attempted; the alert gives this reason and the
        // flag stays up, so the exceptions are kept in the window.
        if (path.isEmpty())
            error = trWs("The program has no data folder.");
        if (!path.isEmpty() && m_env.writeFile(path, ownCallExceptionPlist(callsignExceptionArray), &error)) {
            done(PrefsFlag::dxccChanged);
            post(notif::dxccPrefsChanged);
        } else {
            out.alerts.append(writeFailure(QDir::toNativeSeparators(path.isEmpty() ? reference::kOwnExceptionFileName : path), error));
        }
    }

    // 13. Club Log account; the notification carries it (inside the program only).
    if (flag(PrefsFlag::clublogHasChanged) && !logbookWaits) {
        bool ok = true;
        if (log) {
            // The logbook gets the account without its password, which goes to savePassword()
            // under its own entry name. The map in the working set still contains it.
            QVariantMap plain = clublogPrefs;
            plain.remove(kClublogPasswordKey);
            ok = log->saveClublogPrefs(plain);
            if (m_changedPasswords.contains(kClublogPasswordEntry)) {
                if (log->savePassword(kClublogPasswordEntry, clublogPrefs.value(kClublogPasswordKey).toString())) {
                    m_changedPasswords.remove(kClublogPasswordEntry);
                } else {
                    ok = false;
                    out.alerts.append({trWs("The password was not stored."),
                                       trWs("The credential service refused the Club Log password; it was not "
                                            "written anywhere else and is kept until Tavrikon quits.")});
                }
            }
        }
        if (ok) {
            done(PrefsFlag::clublogHasChanged);
            post(notif::ClublogPrefsChanged, clublogPrefs);
        }
    }

    // 14.-17. Radios.
    if (flag(PrefsFlag::fldigiHasChanged) || flag(PrefsFlag::trxHasChanged)) {
        // The two flags are handled as one: either of them clears both and posts both
        // notifications. The Bluetooth device is stored first so that listeners find the new one
        // when they reconnect.
        if (m_later.storeBluetoothDevice_1)
            m_later.storeBluetoothDevice_1();
        done(PrefsFlag::fldigiHasChanged);
        done(PrefsFlag::trxHasChanged);
        post(notif::FldigiHasChanged);
        post(notif::TrxHasChanged);
    }
    if (flag(PrefsFlag::trxAuxDataChanged)) {
        done(PrefsFlag::trxAuxDataChanged);
        post(notif::TrxAuxDataHasChanged);
    }
    if (flag(PrefsFlag::trxHasChanged_2)) {
        if (m_later.storeBluetoothDevice_2)
            m_later.storeBluetoothDevice_2();
        done(PrefsFlag::trxHasChanged_2);
        post(notif::TrxHasChanged_2);
    }
    if (flag(PrefsFlag::trxAuxDataChanged_2)) {
        done(PrefsFlag::trxAuxDataChanged_2);
        post(notif::TrxAuxDataHasChanged_2);
    }

    // 18.-19. Keyer.
    if (flag(PrefsFlag::cwHasChanged)) {
        // The hook runs before the notification, so that the keyer data is stored when listeners
        // react.
        if (m_later.saveCW)
            m_later.saveCW();
        done(PrefsFlag::cwHasChanged);
        post(notif::CwHasChanged);
    }
    if (flag(PrefsFlag::cw2HasChanged)) {
        done(PrefsFlag::cw2HasChanged);
        post(notif::Cw2HasChanged);
    }

    // 20.-22. Audio.
    if (flag(PrefsFlag::audioHasChanged)) {
        // The audio hooks do the writing themselves, and no notification is posted from here for
        // either audio group.
        if (m_later.writeAudio)
            m_later.writeAudio();
        done(PrefsFlag::audioHasChanged);
    }
    if (flag(PrefsFlag::soundcardHasChanged)) {
        if (m_later.writeOutputLevels)
            m_later.writeOutputLevels();
        done(PrefsFlag::soundcardHasChanged);
    }
    // Depends on no flag: whenever Save gets past the host check, this hook runs if it is set.
    if (m_later.storeSoundCards)
        m_later.storeSoundCards();

    // 23. Program links.
    if (flag(PrefsFlag::udpHasChanged)) {
        for (const QString &key : udpFieldKeys()) {
            // Ports other than the two kept as text are stored as integers, so an empty field
            // becomes 0, and loadLinks() shows 0 as an empty field again.
            const QString text = udpFields.value(key);
            if (key == QLatin1String("UdpWjstPort") || key == QLatin1String("UdpWsjtCatPort"))
                d.setString(key, text.trimmed());
            else if (isUdpPortKey(key))
                d.setInteger(key, text.trimmed().toLongLong());
            else
                d.setString(key, trimmedHost(text));
        }
        // Compares the stored values with the edited ones and therefore has to come before the
        // three lines that store them; afterwards there would be no difference left to find.
        const bool networkChanged = d.boolForKey(QStringLiteral("NetworkServersOnLan")) != networkOnLan
                                    || d.stringArrayForKey(QStringLiteral("NetworkAllowedHosts")) != networkAllowedHosts
                                    || d.stringForKey(QStringLiteral("LocalStationName")).trimmed() != stationName;
        d.setBool(QStringLiteral("NetworkServersOnLan"), networkOnLan);
        d.setObject(QStringLiteral("NetworkAllowedHosts"), networkAllowedHosts);
        d.setString(QStringLiteral("LocalStationName"), stationName);
        done(PrefsFlag::udpHasChanged);
        post(notif::UdpHasChanged);
        // The contest station's servers and listener follow as well.
        if (networkChanged)
            post(notif::StationNetworkChanged);
    }

    // 24.-26.
    if (m_later.stopBluetoothScan)
        m_later.stopBluetoothScan();
    if (!d.synchronize())
        out.alerts.append(writeFailure(settingsFile, trWs("The settings file refused the write.")));
    out.closeWindow = out.alerts.isEmpty();
    return out;
}

// ============================================================== station and general

bool PrefsWorkingSet::endEditMyCall(const QString &text)
{
    // An unchanged text is neither written nor announced, and the result false tells the caller
    // so.
    if (text == myCall)
        return false;
    myCall = text;
    if (m_env.logbook)
        m_env.logbook->updatePrefs(QStringLiteral("mycall"), text);
    post(notif::MinorPrefsHaveChanged);
    return true;
}

QString PrefsWorkingSet::endEditMyLocator(const QString &text)
{
    // The text is normalised before the check, and only the normalised form is kept and stored.
    // After a refusal myLocator is unchanged, and the message quotes what was typed.
    const QString locator = common::MyCommonFucs::normalizedLocator(text);
    if (!common::MyCommonFucs::locatorIsValid8(locator))
        return locatorRejection(text);
    myLocator = locator;
    if (m_env.logbook)
        m_env.logbook->updatePrefs(QStringLiteral("mylocator"), locator);
    post(notif::MinorPrefsHaveChanged);
    return QString();
}

QString PrefsWorkingSet::logbookHeldReason() const
{
    // Asks only and changes nothing. An empty answer means that no other program stands in the
    // way, which includes the case without a logbook.
    if (!m_env.logbook || !m_env.logbook->heldByAnotherProgram())
        return QString();
    return trWs("Another program holds the logbook, which keeps this value. It stays in the field; please end "
                "its editing again once the logbook is free.");
}

// Also true while the values are still awaited, because awaitLogbookValues() sets m_logbookOpen
// ahead of them.
bool PrefsWorkingSet::stationHasLogbook() const { return m_env.logbook && m_logbookOpen; }

// Reads at once and can therefore block while the logbook is busy; setup() asks readWouldWait()
// first for that reason. Without a logbook the members get empty default values.
void PrefsWorkingSet::reloadLogbookSettings()
{
    takeLogbookValues(m_env.logbook ? readPrefsLogbookValues(*m_env.logbook, lotwCallsWanted()) : PrefsLogbookValues());
}

// Replaces everything that comes from the logbook and with it drops the edits not yet saved:
// former calls, account entries, noted password changes and queued writes. Call it only when those
// edits may go.
void PrefsWorkingSet::takeLogbookValues(const PrefsLogbookValues &v)
{
    m_logbookPending = false;
    m_logbookOpen = v.open;
    myCall = v.myCall;
    myLocator = v.myLocator;
    myName = v.myName;
    exCallSignsArray = v.exCalls;
    for (int i = 0; i < 4; ++i) {
        userFieldName[i] = v.userFieldName[i];
        userFieldAdifIdx[i] = v.userFieldAdifIdx[i];
        userFieldRemember[i] = v.userFieldRemember[i];
        m_userPresets[i] = v.userPresets[i];
    }
    lotwPrefs = v.lotw;
    eQslPrefs = v.eqsl;
    clublogPrefs = v.clublog;
    m_lastLotwQsl = v.lastLotwQsl;
    m_lotwCallToRead.clear();
    // The queued writes belong to the values being replaced. Run later, they would put old texts
    // over the ones just read.
    m_logbookWrites.clear();
    m_logbookWritesSaid = false;
    // A copy for editing; save() puts it back into eQslPrefs.
    eqslComment = eQslPrefs.value(QStringLiteral("eqslcomment")).toString();
    m_changedPasswords.clear();
    // Only the three groups kept in the logbook are reset. Edits of other groups, such as the band
    // plan, survive a reload.
    for (PrefsFlag f : {PrefsFlag::exCallsChanged, PrefsFlag::lotwChanged, PrefsFlag::clublogHasChanged})
        clearFlag(f);
}

void PrefsWorkingSet::awaitLogbookValues()
{
    // Has to come first, because takeLogbookValues() sets both members below from its empty
    // argument and would undo them.
    takeLogbookValues(PrefsLogbookValues());
    m_logbookOpen = true;  // the fields wait for the values, not for a logbook
    m_logbookPending = true;
}

std::optional<QString> PrefsWorkingSet::lastLotwQslNow(const QString &call)
{
    // Dates already known come first, including one the operator has just set and the logbook has
    // not stored yet. An empty text means there is no date; nullopt means it cannot be read now,
    // and the call is noted in m_lotwCallToRead.
    if (const auto it = m_lastLotwQsl.constFind(call); it != m_lastLotwQsl.constEnd())
        return it.value();
    if (!m_env.logbook)
        return QString();
    if (m_env.logbook->readWouldWait()) {
        m_lotwCallToRead = call;
        return std::nullopt;
    }
    return m_env.logbook->getLastLotwQslForMyCall(call);
}

QString PrefsWorkingSet::lastLotwQslRead(const QString &call, const QString &date)
{
    // An entry that is already there wins over the date just read, since the operator may have set
    // it while the read was under way.
    if (!m_lastLotwQsl.contains(call))
        m_lastLotwQsl.insert(call, date);
    // The choice may have changed in the meantime. The date is taken over only if this call is
    // still the selected one; otherwise it just stays in m_lastLotwQsl for later.
    if (!lotwPrefs.value(QStringLiteral("lotwowncallonly")).toBool()
        || lotwPrefs.value(QStringLiteral("lotwmycall")).toString() != call)
        return QString();
    return lotwDateTaken(m_lastLotwQsl.value(call));
}

QString PrefsWorkingSet::lotwDateTaken(const QString &date)
{
    // A text that is no date leaves the stored entry alone, and the empty result tells the caller
    // there is nothing to show. No flag is raised here; that is up to the caller.
    if (!logbook::dateFromSqlDateTime(date).isValid())
        return QString();
    lotwPrefs.insert(QStringLiteral("lotwlastqsl"), date);
    return date;
}

void PrefsWorkingSet::keepLogbookWrite(const QString &key, std::function<bool(PrefsLogbook &)> write, bool announce)
{
    // A later write with the same key replaces the waiting one, so only the last value reaches the
    // logbook. The function may run much later and must hold copies of what it needs.
    m_logbookWrites.insert(key, {std::move(write), announce});
}

// Runs the queued writes and returns true once none is left. With three waiting and the second
// refused, the first is removed, the other two stay queued, and the result is false. held then
// tells a hold by another program from a plain refusal, which decides the wording of the alert.
bool PrefsWorkingSet::writeKeptLogbookWrites(bool *held)
{
    PrefsLogbook *log = m_env.logbook.get();
    *held = false;
    bool announce = false;
    if (!log || !m_logbookOpen) {
        // No logbook open: nowhere to keep them, as before.
        for (const LogbookWrite &w : std::as_const(m_logbookWrites)) {
            // The result is ignored here, as the queue is emptied in any case.
            if (log)
                w.write(*log);
            announce = announce || w.announce;
        }
        // A hold found before the first write ends the attempt at once, so no write has to wait
        // for the file.
        m_logbookWrites.clear();
    } else if ((*held = log->heldByAnotherProgram())) {
        return false;
    }
    while (!m_logbookWrites.isEmpty()) {
        // An entry is erased only after its write has succeeded, so a refusal loses nothing. The
        // iterator is fetched anew in each round because erase() invalidates the old one.
        const auto it = m_logbookWrites.begin();
        if (!it->write(*log)) {
            // A hold begun meanwhile, or the file refused it: the rest wait too.
            *held = log->heldByAnotherProgram();
            break;
        }
        announce = announce || it->announce;
        m_logbookWrites.erase(it);
    }
    // Posted at most once for the whole run, and also when the run stopped halfway, since the
    // writes done so far are already in the logbook.
    if (announce)
        post(notif::MinorPrefsHaveChanged);
    if (!m_logbookWrites.isEmpty())
        return false;
    // With the queue empty, the next refusal counts as new and is reported again.
    m_logbookWritesSaid = false;
    return true;
}

std::optional<PrefsAlert> PrefsWorkingSet::writeKeptLogbookWritesNow()
{
    bool held = false;
    // exchange() returns the former value and sets the mark, so the first refusal gives an alert
    // and those after it stay silent until the queue has been written. It is evaluated only if the
    // write failed.
    if (writeKeptLogbookWrites(&held) || std::exchange(m_logbookWritesSaid, true))
        return std::nullopt;
    return keptLogbookWritesAlert(held);
}

PrefsAlert PrefsWorkingSet::keptLogbookWritesAlert(bool held)
{
    return {held ? trWs("Another program holds the logbook.") : trWs("The logbook refused the write."),
            trWs("The change was not written; it is kept with any made meanwhile, and Save writes it once the "
                 "logbook is free.")};
}

void PrefsWorkingSet::endEditMyName(const QString &text)
{
    // Written at once like the call and the locator, but without a notification.
    myName = text;
    if (m_env.logbook)
        m_env.logbook->updatePrefs(QStringLiteral("myname"), text);
}

void PrefsWorkingSet::setFormerCalls(const QList<logbook::FormerCallsign> &calls)
{
    exCallSignsArray = calls;
    setFlag(PrefsFlag::exCallsChanged);
}

// For values that do not wait for Save: no flag is raised, and an empty notification name means
// that nobody is told.
void PrefsWorkingSet::writeNow(const QString &key, const QVariant &value, const QString &notification)
{
    defaults().setObject(key, value);
    if (!notification.isEmpty())
        post(notification);
}

void PrefsWorkingSet::setDateStyleIdx(int index)
{
    // Stored and put into use in one step, so dates follow the new style without a Save.
    defaults().setInteger(QStringLiteral("UsedLogdateStyleIdx"), index);
    logbook::setUsedDateStyle(logbook::dateStyleForIndex(index));
}

void PrefsWorkingSet::endEditUserFieldName(int n, const QString &text)
{
    // Fields are counted from 1 to 4 and the arrays from 0, so field 4 is userFieldName[3]. Other
    // numbers are ignored.
    if (n < 1 || n > 4)
        return;
    userFieldName[n - 1] = text;
    if (m_env.logbook)
        m_env.logbook->updateUserFieldName(text, n);
    post(notif::MinorPrefsHaveChanged);
}

std::optional<PrefsAlert> PrefsWorkingSet::setUserFieldAdifIdx(int n, int index)
{
    if (n < 1 || n > 4)
        return std::nullopt;
    userFieldAdifIdx[n - 1] = index;
    // The key contains the field number: two changes of field 2 during a hold leave one queued
    // write, while changes of fields 2 and 3 leave two. Index and number are captured by value
    // because the write may run after this method has returned.
    return writeUserFieldSetting(QStringLiteral("UserFieldAdifIdx_%1").arg(n),
                                 [index, n](PrefsLogbook &log) { return log.updateUserFieldAdifIdx(index, n); });
}

std::optional<PrefsAlert> PrefsWorkingSet::setUserFieldRemember(int n, bool on)
{
    if (n < 1 || n > 4)
        return std::nullopt;
    userFieldRemember[n - 1] = on;
    return writeUserFieldSetting(QStringLiteral("UserFieldRemember_%1").arg(n),
                                 [on, n](PrefsLogbook &log) { return log.updateUserFieldRemember(on, n); });
}

std::optional<PrefsAlert> PrefsWorkingSet::writeUserFieldSetting(const QString &key,
                                                                 std::function<bool(PrefsLogbook &)> write)
{
    if (!m_env.logbook) {
        post(notif::MinorPrefsHaveChanged);
        return std::nullopt;
    }
    // The new write is queued first and then the whole queue is tried, so it goes through at once
    // when the logbook is free and takes older waiting writes along.
    keepLogbookWrite(key, std::move(write), true);
    return writeKeptLogbookWritesNow();
}

QString PrefsWorkingSet::userPresetsText(int n)
{
    const QString key = QStringLiteral("TextUserPreset_%1").arg(n);
    // The logbook's text has priority, and the text in the settings is used only if that one is
    // empty.
    const QString fromLog = n >= 1 && n <= 4 ? m_userPresets[n - 1] : QString();
    return fromLog.isEmpty() ? defaults().stringForKey(key) : fromLog;
}

std::optional<PrefsAlert> PrefsWorkingSet::confirmUserPresets(const QStringList &texts)
{
    if (!m_env.logbook) {
        for (int n = 1; n <= 4; ++n)
            defaults().setString(QStringLiteral("TextUserPreset_%1").arg(n), QLatin1String(""));
        post(notif::MinorPrefsHaveChanged);
        return std::nullopt;
    }
    for (int n = 1; n <= 4; ++n) {
        const QString key = QStringLiteral("TextUserPreset_%1").arg(n);
        // A list with fewer than four texts gives empty ones for the missing fields.
        const QString text = texts.value(n - 1);
        m_userPresets[n - 1] = text;
        // The older user-defaults text goes once the logbook keeps the new one.
        keepLogbookWrite(key, [this, key, text](PrefsLogbook &log) {
            if (!log.updatePrefs(key, text))
                return false;
            defaults().setString(key, QLatin1String(""));
            return true;
        }, true);
    }
    return writeKeptLogbookWritesNow();
}

void PrefsWorkingSet::addAutostartApps(const QStringList &paths)
{
    // Stored at once, without a flag. Paths already listed are added again, since there is no
    // check for doubles.
    appsForAutostart += paths;
    defaults().setObject(QStringLiteral("AppsForAutostart"), appsForAutostart);
}

void PrefsWorkingSet::deleteAutostartRows(const QList<int> &rows)
{
    removeRows(appsForAutostart, rows);
    defaults().setObject(QStringLiteral("AppsForAutostart"), appsForAutostart);
}

QString PrefsWorkingSet::prevQsoInfoKey(int tag)
{
    // The tag minus 1201 is the index: 1206 gives "PrevQsoInfomanager", whose spelling is that of
    // the stored key. Tag 1208 falls on the null entry and gives an empty key, which
    // setPrevQsoInfo() answers with false.
    static const char *const keys[] = {"PrevQsoInfoName", "PrevQsoInfoQth",     "PrevQsoInfoLocator",
                                       "PrevQsoInfoIota", "PrevQsoInfoState",   "PrevQsoInfomanager",
                                       "PrevQsoInfoNote", nullptr,              "PrevQsoInfoUser_1",
                                       "PrevQsoInfoUser_2", "PrevQsoInfoUser_3", "PrevQsoInfoUser_4"};
    if (tag < 1201 || tag > 1212 || !keys[tag - 1201])
        return QString();
    return QLatin1String(keys[tag - 1201]);
}

bool PrefsWorkingSet::setPrevQsoInfo(int tag, bool on)
{
    const QString key = prevQsoInfoKey(tag);
    if (key.isEmpty())
        return false;
    defaults().setBool(key, on);
    return true;
}

QString PrefsWorkingSet::takeLocationFix(const platform::LocationFix &fix)
{
    const QString locator = common::MyCommonFucs::getLocator8({fix.latitude, fix.longitude}).left(8);
    // Takes the same way as a typed locator, so it is checked, stored in the logbook and
    // announced.
    endEditMyLocator(locator);
    return locator;
}

// ============================================================== band plan, modes, satellites, exceptions

QString PrefsWorkingSet::endEditQrg(int tag, const QString &text)
{
    qint64 value = 0;
    // The tag is checked in there as well, so the index below is within 1 to 50 whenever no reason
    // comes back. value is filled only in that case.
    const QString reason = bandPlanRejection(qrgs, tag, text, &value);
    if (!reason.isEmpty())
        return reason;
    qrgs[tag] = value;
    setFlag(PrefsFlag::qrgsChanged);
    return QString();
}

void PrefsWorkingSet::setModeSelected(const QString &mode, int state)
{
    modesSelected.insert(mode, state);
    setFlag(PrefsFlag::modesChanged);
}

// This is the list the program itself works with, not a copy: an edit takes effect before Save,
// and the flag only decides whether it is also written to the settings. Without a list in the
// environment, one static list serves all instances.
QList<logbook::SatelliteInfo> &PrefsWorkingSet::satellites()
{
    static QList<logbook::SatelliteInfo> none;
    return m_env.satellites ? *m_env.satellites : none;
}

int PrefsWorkingSet::addSatellite(int beforeRow)
{
    logbook::SatelliteInfo s;
    s.shortName = QStringLiteral("Short name");
    s.longName = QStringLiteral("Full name");
    s.useSatellite = true;
    auto &list = satellites();
    // The row returned is the one really used, which differs from beforeRow when the entry was
    // appended.
    const int row = insertionRow(beforeRow, list.size());
    list.insert(row, s);
    setFlag(PrefsFlag::satelliteHasChanged);
    return row;
}

void PrefsWorkingSet::deleteSatellites(QList<int> rows)
{
    removeRows(satellites(), std::move(rows));
    setFlag(PrefsFlag::satelliteHasChanged);
}

void PrefsWorkingSet::setSatelliteField(int row, const QString &column, const QVariant &value)
{
    auto &list = satellites();
    if (row < 0 || row >= list.size())
        return;
    logbook::SatelliteInfo &s = list[row];
    if (column == QLatin1String("shortName"))
        s.shortName = value.toString();
    else if (column == QLatin1String("longName"))
        s.longName = value.toString();
    else if (column == QLatin1String("useSatellite"))
        s.useSatellite = value.toBool();
    else
        return;
    setFlag(PrefsFlag::satelliteHasChanged);
}

void PrefsWorkingSet::sortSatellites(const QString &column, bool ascending)
{
    // Sorting raises no flag, here and for the nodes and exceptions. The new order reaches the
    // disk only when the list is written because of another change.
    sortByColumn(satellites(), column, ascending, satelliteValue);
}

QString PrefsWorkingSet::addException(const QString &call, const QDate &start, const QDate &end, const QString &prefix)
{
    // The start counts from the beginning of its day and the end to the last second of its day, so
    // one date for both covers that whole day.
    const QDateTime s(start, QTime(0, 0)), e(end, QTime(23, 59, 59));
    const QString reason = exceptionRejection(call, s, e);
    if (!reason.isEmpty())
        return reason;
    reference::CallException x;
    x.callsign = normalizedCall(call);
    x.startDate = logbook::dateAt0(s);
    x.endDate = logbook::dateAt24(e);
    x.prefix = prefix;
    // The ADIF number has to be set along with the prefix, because loadExceptions() rebuilds the
    // prefix from the number.
    x.adif = resolver().dxccToCountry(prefix).adif;
    callsignExceptionArray.append(x);
    setFlag(PrefsFlag::dxccChanged);
    return QString();
}

void PrefsWorkingSet::deleteExceptions(QList<int> rows)
{
    setFlag(PrefsFlag::dxccChanged);
    removeRows(callsignExceptionArray, std::move(rows));
}

QString PrefsWorkingSet::setExceptionField(int row, const QString &column, const QVariant &value)
{
    if (row < 0 || row >= callsignExceptionArray.size())
        return QString();
    // The change is made on a copy and checked as a whole, so a refused value leaves the row as it
    // was. For example, an end day moved before the start day is refused although the date itself
    // is valid.
    reference::CallException next = callsignExceptionArray[row];
    if (column == QLatin1String("callsign")) {
        next.callsign = normalizedCall(value.toString());
    } else if (column == QLatin1String("startDate")) {
        next.startDate = logbook::dateAt0(value.toDateTime());
    } else if (column == QLatin1String("endDate")) {
        next.endDate = logbook::dateAt24(value.toDateTime());
    } else if (column == QLatin1String("prefix")) {
        // Prefix and ADIF number are always changed together, otherwise the row would show one
        // country and be stored as another.
        const reference::CountryClass c = resolver().dxccToCountry(value.toString());
        next.prefix = value.toString();
        next.adif = c.adif;
    } else {
        return QString();
    }
    const QString reason = exceptionRejection(next.callsign, next.startDate, next.endDate);
    if (!reason.isEmpty())
        return reason;
    callsignExceptionArray[row] = next;
    setFlag(PrefsFlag::dxccChanged);
    return QString();
}

void PrefsWorkingSet::sortExceptions(const QString &column, bool ascending)
{
    sortByColumn(callsignExceptionArray, column, ascending, exceptionValue);
}

std::optional<PrefsAlert> PrefsWorkingSet::exportExceptions(const QList<int> &rows, const QString &path)
{
    QList<reference::CallException> chosen;
    // The records follow the order of the given rows, and rows outside the list are left out.
    for (int r : rows)
        if (r >= 0 && r < callsignExceptionArray.size())
            chosen.append(callsignExceptionArray[r]);
    QString error;
    const QByteArray data = exceptionArchive(chosen, &error);
    // error receives the reason from whichever step failed; the file is not written if the archive
    // could not be made.
    if (data.isEmpty() || !m_env.writeFile(path, data, &error))
        return writeFailure(QDir::toNativeSeparators(path), error);
    return std::nullopt;
}

std::optional<PrefsAlert> PrefsWorkingSet::importExceptions(const QString &path)
{
    QString error;
    std::optional<QList<reference::CallException>> records;
    // Reading is limited to kMaxChosenFileSize, as the operator may pick any file. A failed read
    // and a file with unsuitable content both leave records without a value, and one alert covers
    // both.
    if (const auto data = readBoundedFile(path, kMaxChosenFileSize, &error))
        records = exceptionsFromArchive(*data, &error);
    if (!records)
        return PrefsAlert{trWs("The file %1 cannot be imported.").arg(QDir::toNativeSeparators(path)), error};
    if (records->isEmpty())
        return std::nullopt;
    // The records are added behind the existing ones without a comparison, so importing a file
    // twice gives each of its entries twice.
    callsignExceptionArray += *records;
    setFlag(PrefsFlag::dxccChanged);
    return std::nullopt;
}

void PrefsWorkingSet::setCheckForInvalidOperations(bool on)
{
    // Stored as the number 1 or 0, not as a boolean.
    defaults().setInteger(QStringLiteral("CheckForInvalidOperations"), on ? 1 : 0);
    post(notif::dxccPrefsChanged);
}

// ============================================================== QSL services and callbooks

std::optional<PrefsAlert> PrefsWorkingSet::loadTqslData()
{
    // Emptied first, so that the station locations of a former folder do not stay when the new one
    // has none.
    tqslData = {};
    const QString folder = tqslFolder();
    if (folder.isEmpty())
        return std::nullopt;
    const QString file = QDir(folder).filePath(QStringLiteral("station_data"));
    if (!QFileInfo::exists(file))
        return std::nullopt;  // TQSL has no station locations yet
    // Read and parse failures are only logged: the lists keep whatever was read.
    QString error;
    const auto data = readTqslStationData(folder, &error);
    if (!data) {
        qWarning("Error load tqsl data: %s", qPrintable(error));
        return std::nullopt;
    }
    if (!data->parseError.isEmpty())
        qWarning("tqsl parse data error %s", qPrintable(data->parseError));
    tqslData = *data;
    return std::nullopt;
}

// The folder the station data is read from. tqslFolderPath() looks at a second key first and falls
// back to this one; setTqslFolder() writes the same path to both.
QString PrefsWorkingSet::tqslFolder() const
{
    const QString stored = defaults().stringForKey(QStringLiteral("tqslFolderUrlStringSecured"));
    return stored.isEmpty() ? defaultTqslFolder() : stored;
}

QString PrefsWorkingSet::tqslFolderPath() const
{
    const QString chosen = defaults().stringForKey(QStringLiteral("LotwTqslFolderPath"));
    return chosen.isEmpty() ? tqslFolder() : chosen;
}

QString PrefsWorkingSet::tqslProgram() const
{
    const QString stored = defaults().stringForKey(QStringLiteral("LotwTqslPath"));
    return stored.isEmpty() ? defaultTqslProgram() : stored;
}

QString PrefsWorkingSet::pathLabel(const QString &path)
{
    // Paths with fewer than six characters count as not set, so "/tmp" is shown as "Nil".
    return path.size() < 6 ? QCoreApplication::translate("Preferences", "Nil") : path;
}

void PrefsWorkingSet::setAccountEntry(QVariantMap &account, const QString &key, const QVariant &value)
{
    account.insert(key, value);
    // Passwords are noted by name, so that Save hands only the edited ones to the credential store
    // and leaves the others there alone.
    if (kAccountPasswordEntries.contains(key))
        m_changedPasswords.insert(key);
    setFlag(PrefsFlag::lotwChanged);
}

void PrefsWorkingSet::setLotwEntry(const QString &key, const QVariant &value) { setAccountEntry(lotwPrefs, key, value); }

void PrefsWorkingSet::setEqslEntry(const QString &key, const QVariant &value) { setAccountEntry(eQslPrefs, key, value); }

void PrefsWorkingSet::setEqslComment(const QString &text)
{
    eqslComment = text;
    setFlag(PrefsFlag::lotwChanged);
}

void PrefsWorkingSet::setClublogEntry(const QString &key, const QVariant &value)
{
    clublogPrefs.insert(key, value);
    // Noted under the name used in the credential store, which differs from the key in this map.
    if (key == kClublogPasswordKey)
        m_changedPasswords.insert(kClublogPasswordEntry);
    setFlag(PrefsFlag::clublogHasChanged);
}

QString PrefsWorkingSet::lotwMyCallChanged(int index, const QString &text)
{
    // Index 0 stands for no particular call: only the restriction is switched off, and the call
    // chosen before stays in "lotwmycall".
    if (index != 0) {
        lotwPrefs.insert(QStringLiteral("lotwmycall"), text);
        lotwPrefs.insert(QStringLiteral("lotwowncallonly"), true);
    } else {
        lotwPrefs.insert(QStringLiteral("lotwowncallonly"), false);
    }
    setFlag(PrefsFlag::lotwChanged);
    if (index != 0 && !text.isEmpty() && m_env.logbook) {
        // If the logbook cannot be read now, the result is empty, and the date can still come in
        // later through lastLotwQslRead().
        const std::optional<QString> date = lastLotwQslNow(text);
        return date ? lotwDateTaken(*date) : QString();
    }
    const QString stored = lotwPrefs.value(QStringLiteral("lotwlastqsl")).toString();
    return logbook::dateFromSqlDateTime(stored).isValid() ? stored : QString();
}

std::optional<PrefsAlert> PrefsWorkingSet::lotwLastQslChanged(const QDateTime &date, int comboIndex,
                                                              const QString &comboText)
{
    const QString text = logbook::sqlDateTime(date);
    // The date goes to two places: into the account map, which waits for Save, and, if a call is
    // selected, into the logbook's record for that call, which is tried at once.
    lotwPrefs.insert(QStringLiteral("lotwlastqsl"), text);
    setFlag(PrefsFlag::lotwChanged);
    if (comboIndex == 0 || comboText.isEmpty() || !m_env.logbook)
        return std::nullopt;
    // Remembered here before the logbook has it, so that switching to another call and back shows
    // the new date even during a hold.
    m_lastLotwQsl.insert(comboText, text);
    // The call is part of the key, so dates for several calls can wait side by side. No
    // notification follows these writes.
    keepLogbookWrite(QStringLiteral("LastLotwQsl_") + comboText,
                     [text, comboText](PrefsLogbook &log) { return log.updateLastLotwQslDate(text, comboText); }, false);
    return writeKeptLogbookWritesNow();
}

void PrefsWorkingSet::eqslLastQslChanged(const QDateTime &date)
{
    eQslPrefs.insert(QStringLiteral("eqsllastqsl"), logbook::sqlDateTime(date));
    setFlag(PrefsFlag::lotwChanged);
}

void PrefsWorkingSet::lotwLastQslDownloaded(const QDateTime &date)
{
    // Raises no flag, unlike the same change made by hand, so a download alone does not mark the
    // account as edited.
    lotwPrefs.insert(QStringLiteral("lotwlastqsl"), logbook::sqlDateTime(date));
}

void PrefsWorkingSet::eqslLastQslDownloaded(const QDateTime &date)
{
    eQslPrefs.insert(QStringLiteral("eqsllastqsl"), logbook::sqlDateTime(date));
}

void PrefsWorkingSet::setTqslProgram(const QString &path)
{
    auto &d = defaults();
    d.setString(QStringLiteral("LotwTqslPath"), path);
    d.setString(QStringLiteral("tqslUrlStringSecured"), path);
    d.synchronize();
}

std::optional<PrefsAlert> PrefsWorkingSet::setTqslFolder(const QString &path)
{
    // The last part of the path must be exactly ".tqsl". A path that ends in a slash has an empty
    // file name and is refused too.
    if (QFileInfo(path).fileName() != QLatin1String(".tqsl"))
        return PrefsAlert{trWs("Error"), trWs("This is not the .tqsl folder!")};
    auto &d = defaults();
    d.setString(QStringLiteral("LotwTqslFolderPath"), path);
    d.setString(QStringLiteral("tqslFolderUrlStringSecured"), path);
    d.synchronize();
    // The station locations are read again at once, so that the lists match the new folder without
    // a Save.
    return loadTqslData();
}

void PrefsWorkingSet::setEqslFolder(const QString &path)
{
    auto &d = defaults();
    d.setString(QStringLiteral("EqslFolderPath"), path);
    d.setString(QStringLiteral("eqslFolderUrlStringSecured"), path);
}

const QStringList &PrefsWorkingSet::callbookUserKeys()
{
    // In the same order as callbookPasswordKeys(), so that one index names the same service in
    // both lists.
    static const QStringList keys = {QStringLiteral("HamQthUserName"), QStringLiteral("QrzUserName"),
                                     QStringLiteral("CqUserName"), QStringLiteral("RuUserName"),
                                     QStringLiteral("HamCallUserName")};
    return keys;
}

const QStringList &PrefsWorkingSet::callbookPasswordKeys()
{
    static const QStringList keys = {QStringLiteral("HamQthPassword"), QStringLiteral("QrzPassword"),
                                     QStringLiteral("CqPassword"), QStringLiteral("RuPassword"),
                                     QStringLiteral("HamCallPassword")};
    return keys;
}

QString PrefsWorkingSet::callbookPassword(const QString &key)
{
    return services::readCallbookSecret(key, true, defaults(), *m_env.credentials);
}

std::optional<PrefsAlert> PrefsWorkingSet::setCallbookPassword(const QString &key, const QString &secret)
{
    auto &store = *m_env.credentials;
    QString error;
    // An empty secret deletes the stored one. A deletion that fails without an error text is
    // accepted, since only a reported error counts as a refusal.
    const bool ok = secret.isEmpty()
                        ? (store.deletePassword(key, services::kCallbookCredentialAccount, &error) || error.isEmpty())
                        : store.writePassword(key, services::kCallbookCredentialAccount, secret, &error);
    // Leaves before the copy in the settings is removed, so a refusal does not cost the password
    // still stored there.
    if (!ok)
        return PrefsAlert{trWs("The password was not stored."),
                          trWs("The credential service refused it (%1); it was not written anywhere else.").arg(error)};
    // What older versions kept in the settings goes.
    if (defaults().hasStoredValue(key))
        defaults().removeObject(key);
    return std::nullopt;
}

QString PrefsWorkingSet::defaultHamQslUrl()
{
    return common::defaultSolarPageAddress();
}

QColor PrefsWorkingSet::defaultHamQslColor() { return QColor(Qt::darkGray); }

void PrefsWorkingSet::setHamQslColor(const QColor &color)
{
    common::MyFunctions::setColor(color, QStringLiteral("RozUdaQslBgColor"), defaults());
}

QColor PrefsWorkingSet::hamQslColor() const
{
    return common::MyFunctions::colorForKey(QStringLiteral("RozUdaQslBgColor"), defaults()).value_or(defaultHamQslColor());
}

// ============================================================== DX cluster

int PrefsWorkingSet::addClusterNode(int beforeRow)
{
    const int row = insertionRow(beforeRow, clusterAddresses.size());
    clusterAddresses.insert(row, cluster::ClusterAddress());
    setFlag(PrefsFlag::dxClusterChangedForTerminal);
    return row;
}

void PrefsWorkingSet::deleteClusterNodes(QList<int> rows)
{
    removeRows(clusterAddresses, std::move(rows));
    setFlag(PrefsFlag::dxClusterChangedForTerminal);
}

QString PrefsWorkingSet::setClusterNodeField(int row, const QString &column, const QVariant &value)
{
    // A row outside the list and an unknown column both give an empty answer without raising the
    // flag, so the caller cannot tell them from a value that was taken.
    if (row < 0 || row >= clusterAddresses.size())
        return QString();
    cluster::ClusterAddress &n = clusterAddresses[row];
    if (column == QLatin1String("name")) {
        n.name = value.toString().trimmed();
    } else if (column == QLatin1String("address")) {
        n.address = trimmedHost(value.toString());
    } else if (column == QLatin1String("portnumber")) {
        const QString text = value.toString();
        // portRejection() accepts an empty text because other port fields may fall back to a
        // default. A node needs its port, so an empty one is refused here before that check.
        const QString reason = text.trimmed().isEmpty() ? expectedValueText(FieldKind::Port) : portRejection(text);
        if (!reason.isEmpty())
            return reason;
        n.portnumber = text.trimmed().toInt();
    } else if (column == QLatin1String("userName")) {
        n.userName = value.toString().trimmed();
    } else if (column == QLatin1String("password")) {
        // Taken as typed, without trimming, since blanks may belong to a password. It stays in
        // memory until Save.
        n.password = value.toString();
    } else {
        return QString();
    }
    setFlag(PrefsFlag::dxClusterChangedForTerminal);
    return QString();
}

void PrefsWorkingSet::sortClusterNodes(const QString &column, bool ascending)
{
    sortByColumn(clusterAddresses, column, ascending, nodeValue);
}

bool PrefsWorkingSet::filterBox(int tag) const
{
    // The tag minus the first tag of its range is the index: 425 gives allowDxIsOnBand[5]. Tags in
    // the gaps, such as 408 or 434, belong to no box and read as false.
    if (tag >= 401 && tag <= 407)
        return allowSpotterIsFrom[size_t(tag - 401)];
    if (tag >= 411 && tag <= 417)
        return allowDxIsFrom[size_t(tag - 411)];
    if (tag >= 420 && tag <= 433)
        return allowDxIsOnBand[size_t(tag - 420)];
    if (tag >= 440 && tag <= 442)
        return allowDxIsInMode[size_t(tag - 440)];
    return false;
}

void PrefsWorkingSet::setFilterBox(int tag, bool on)
{
    // The ranges must be the same as in filterBox(), or a box would show another entry than it
    // changes.
    if (tag >= 401 && tag <= 407)
        allowSpotterIsFrom[size_t(tag - 401)] = on;
    else if (tag >= 411 && tag <= 417)
        allowDxIsFrom[size_t(tag - 411)] = on;
    else if (tag >= 420 && tag <= 433)
        allowDxIsOnBand[size_t(tag - 420)] = on;
    else if (tag >= 440 && tag <= 442)
        allowDxIsInMode[size_t(tag - 440)] = on;
    else
        return;
    setFlag(PrefsFlag::dxClusterChangedForMyFucs);
}

bool PrefsWorkingSet::setAlarm(int tag, int state)
{
    if (tag < 510 || tag > 527)
        return false;
    alarms[size_t(tag - 510)] = std::clamp(state, -1, 1);
    setFlag(PrefsFlag::dxClusterChangedForMyFucs);
    // The result does not say whether the alarm was set, but whether the caller should show the
    // hint about the missing Cheat.db. It is true only for tags 524 to 527, for a state other than
    // 0, and once per load. Without a data folder the file counts as missing.
    if (tag < 524 || state == 0 || cheatDbWngShown)
        return false;
    const QString cheat = m_env.appFolder.isEmpty() ? QString() : QDir(m_env.appFolder).filePath(QStringLiteral("Cheat.db"));
    if (!cheat.isEmpty() && QFileInfo::exists(cheat))
        return false;
    cheatDbWngShown = true;
    return true;
}

int PrefsWorkingSet::addWatchedCall(int beforeRow)
{
    const int row = insertionRow(beforeRow, callsignsToAnnounce.size());
    // The empty row exists only in the window at first; the list is stored when setWatchedCall()
    // or deleteWatchedCalls() runs.
    callsignsToAnnounce.insert(row, QString());
    return row;
}

void PrefsWorkingSet::setWatchedCall(int row, const QString &call)
{
    if (row < 0 || row >= callsignsToAnnounce.size())
        return;
    // Brought into the upper-case form first, then the whole list is stored and announced without
    // waiting for Save.
    callsignsToAnnounce[row] = normalizedCall(call);
    defaults().setObject(QStringLiteral("CallsToMark"), callsignsToAnnounce);
    post(notif::DxClusterForMyFucsChanged);
}

void PrefsWorkingSet::deleteWatchedCalls(QList<int> rows)
{
    removeRows(callsignsToAnnounce, std::move(rows));
    defaults().setObject(QStringLiteral("CallsToMark"), callsignsToAnnounce);
    post(notif::DxClusterForMyFucsChanged);
}

QStringList PrefsWorkingSet::takeStoredWatchedCalls()
{
    QStringList added;
    // Merges calls that were stored meanwhile into the list of the window. Rows already there keep
    // their place, nothing is removed, and only the calls really added are returned. Texts are
    // compared as they are, without normalising.
    for (const QString &call : defaults().stringArrayForKey(QStringLiteral("CallsToMark"))) {
        if (call.isEmpty() || callsignsToAnnounce.contains(call))
            continue;
        callsignsToAnnounce.append(call);
        added.append(call);
    }
    return added;
}

void PrefsWorkingSet::setVoice(const QString &name)
{
    dxVoice = name;
    setFlag(PrefsFlag::voiceHasChanged);
}

void PrefsWorkingSet::setVoiceSpeed(double wpm)
{
    dxVoiceSpeed = wpm;
    setFlag(PrefsFlag::voiceHasChanged);
}

void PrefsWorkingSet::setVoiceVolume(double volume)
{
    // Kept within 0 to 1: a value of 1.5 becomes 1.0.
    dxVoiceVolume = std::clamp(volume, 0.0, 1.0);
    setFlag(PrefsFlag::voiceHasChanged);
}

void PrefsWorkingSet::setVoiceRepeatIdx(int index)
{
    dxVoiceRepeatIdx = std::clamp(index, 0, 6);
    setFlag(PrefsFlag::voiceHasChanged);
}

void PrefsWorkingSet::endEditLoginCommand(const QString &text)
{
    defaults().setString(QStringLiteral("DxClusterLogInCommand"), text);
    post(notif::DxPrefsForTerminalChanged);
}

// ============================================================== program links

void PrefsWorkingSet::setUdpSwitch(const QString &key, bool on)
{
    auto &d = defaults();
    // Stored at once, while the notification waits for Save through the flag. That is why save()
    // can read the switches from the settings when it looks for missing hosts.
    d.setBool(key, on);
    if (key == QLatin1String("UdbWsjtFillDx") && !on) {
        // Both depend on decodes being turned into spots.
        d.setBool(QStringLiteral("UdbWsjtCqOnly"), false);
        d.setBool(QStringLiteral("UdbWsjtColorCall"), false);
    }
    if (key == QLatin1String("UdbWsjtColorCall") && on)
        d.setBool(QStringLiteral("C_UdbWsjtColorCall"), false);  // only one window colours WSJT-X's calls
    setFlag(PrefsFlag::udpHasChanged);
}

void PrefsWorkingSet::setUdpTakeOver(const QString &key, int index)
{
    // Only 0, 1 and 2 are stored; a negative index, such as that of a pop-up without a selection,
    // becomes 0.
    defaults().setInteger(key, std::clamp(index, 0, 2));
    setFlag(PrefsFlag::udpHasChanged);
}

QString PrefsWorkingSet::endEditUdpField(const QString &key, const QString &text)
{
    if (!udpFieldKeys().contains(key))
        return QString();
    if (isUdpPortKey(key)) {
        const QString reason = portRejection(text);
        if (!reason.isEmpty())
            return reason;
        // Kept as text, because an empty port is allowed and has to stay apart from a number until
        // save() converts it.
        udpFields.insert(key, text.trimmed());
    } else {
        udpFields.insert(key, trimmedHost(text));
    }
    setFlag(PrefsFlag::udpHasChanged);
    return QString();
}

void PrefsWorkingSet::setNetworkOnLan(bool on)
{
    networkOnLan = on;
    // Filled only if the list is empty, so hosts entered before are not replaced. Switching off
    // leaves the list in place for the next time.
    if (on && networkAllowedHosts.isEmpty())
        networkAllowedHosts = network::ownSubnets();
    setFlag(PrefsFlag::udpHasChanged);
}

QStringList PrefsWorkingSet::setNetworkAllowedHosts(const QStringList &entries)
{
    QStringList kept, invalid;
    for (const QString &e : entries) {
        if (e.trimmed().isEmpty())
            continue;
        // Duplicates are found after normalising, so two spellings of one entry are kept once.
        // Entries that cannot be normalised are returned as typed, and the others are taken all
        // the same.
        const QString n = network::AllowedHosts::normalisedEntry(e);
        if (n.isEmpty())
            invalid << e.trimmed();
        else if (!kept.contains(n))
            kept << n;
    }
    networkAllowedHosts = kept;
    setFlag(PrefsFlag::udpHasChanged);
    return invalid;
}

void PrefsWorkingSet::setStationName(const QString &name)
{
    stationName = name.trimmed();
    setFlag(PrefsFlag::udpHasChanged);
}

// Numbers below 1 mean that no port is set and show as an empty field, the counterpart of save(),
// which stores an empty field as 0.
QString PrefsWorkingSet::udpPortText(qint64 stored) { return stored >= 1 ? QString::number(stored) : QString(); }

} // namespace tvk::prefs
