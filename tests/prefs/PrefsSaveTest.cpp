// The Save protocol over the working set: every flag writes its group and
// posts its notifications in step order, each after its group is written;
// nothing else is written; failures keep the window open.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "cluster/ClusterAddress.h"
#include "platform/AtomicFile.h"
#include "platform/KeyedArchive.h"
#include "prefs/PrefsTestSupport.h"
#include "reference/OwnExceptionFile.h"

using namespace tvk;
using prefs::PrefsFlag;

namespace {

// One row of the table the tests below run through. `change` edits the working set so that `flag`
// goes up, `posts` lists the notifications Save must send for it in order, and `written` looks in
// the store, not in the working set.
struct FlagCase {
    PrefsFlag flag;
    std::function<void(prefs::PrefsWorkingSet &)> change;
    QStringList posts;
    // True once the flag's group is in its store.
    std::function<bool(test::WorkingSetRig &)> written;
    // For such a row `written` returns true from the start, so the check that nothing is stored
    // before Save has to be skipped.
    bool nothingToWrite = false;  // the flag only announces
};

// Filled by the callbacks from installHooks and read by the `written` checks of rows whose group
// is saved through a callback. Those checks receive just the rig, so the list lives at namespace
// scope.
QStringList hookCalls;

// The order of the rows is part of the test: AllFlagsPostInStepOrderEachAfterEveryEarlierGroup
// builds its expected sequence from it, so a new row belongs at the position of its Save step. An
// ASSERT inside a `change` lambda leaves only that lambda; the caller goes on, and its own flag
// check then has to notice.
QList<FlagCase> flagCases()
{
    using WS = prefs::PrefsWorkingSet;
    using Rig = test::WorkingSetRig;
    // The exception row captures both dates by value because its lambda is called after this
    // function has returned.
    const QDate d0(2024, 3, 1), d1(2024, 3, 31);
    return {
        {PrefsFlag::exCallsChanged,
         [](WS &ws) { ws.setFormerCalls({{QStringLiteral("DL1OLD"), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC),
                                          QDateTime(QDate(2009, 1, 1), QTime(0, 0), Qt::UTC)}}); },
         {},
         [](Rig &r) { return r.log->exCalls.size() == 1 && r.log->exCalls[0].callsign == QLatin1String("DL1OLD"); }},
        {PrefsFlag::qrgsChanged, [](WS &ws) { ASSERT_TRUE(ws.endEditQrg(1, QStringLiteral("1810")).isEmpty()); },
         {notif::QRGsInPrefsHaveChanged},
         [](Rig &r) { return r.defaults->arrayForKey(QStringLiteral("QRGs")).value(0).toInt() == 1810; }},
        {PrefsFlag::modesChanged, [](WS &ws) { ws.setModeSelected(QStringLiteral("JT65"), 1); },
         {notif::MinorPrefsHaveChanged},
         [](Rig &r) { return r.defaults->dictionaryForKey(QStringLiteral("UsedOpModes")).value(QStringLiteral("JT65")).toInt() == 1; }},
        {PrefsFlag::satelliteHasChanged, [](WS &ws) { ws.addSatellite(-1); }, {notif::SatellitesHaveChanged},
         [](Rig &r) { return !r.defaults->dataForKey(QStringLiteral("ArraySatellitesNew")).isEmpty(); }},
        {PrefsFlag::lotwChanged,
         [](WS &ws) {
             // The two entries part ways at Save: the user name goes to the logbook's entries, the
             // password to the credential store. The check therefore needs both to have arrived.
             ws.setLotwEntry(QStringLiteral("lotwuser"), QStringLiteral("W1AW"));
             ws.setLotwEntry(QStringLiteral("lotwpassword"), QStringLiteral("lotw-secret"));
         },
         {},
         [](Rig &r) {
             return r.log->entries.value(QStringLiteral("lotwuser")) == QLatin1String("W1AW")
                    && r.credentials.readPassword(QStringLiteral("lotwpassword"), QStringLiteral("test-log")) == QStringLiteral("lotw-secret");
         }},
        {PrefsFlag::dxClusterChangedForTerminal,
         [](WS &ws) {
             // The returned row number addresses the node in the two field edits that follow.
             const int row = ws.addClusterNode(-1);
             ws.setClusterNodeField(row, QStringLiteral("name"), QStringLiteral("Home"));
             ws.setClusterNodeField(row, QStringLiteral("address"), QStringLiteral("127.0.0.1"));
         },
         {notif::DxPrefsForTerminalChanged},
         [](Rig &r) {
             // Reads the nodes back through the program's own loader, so the check also proves
             // that the stored form can be decoded again.
             const auto nodes = cluster::loadClusterAddresses(*r.defaults);
             return nodes.size() == 1 && nodes[0].name == QLatin1String("Home");
         }},
        {PrefsFlag::dxClusterChangedForMyFucs, [](WS &ws) { ws.setFilterBox(401, false); },
         {notif::DxClusterForMyFucsChanged, notif::DxColorsChanged},
         [](Rig &r) {
             // One box is switched off, yet the group is stored as a whole: box 401 shows up as
             // false in element 0 of a seven-element list, and a key the edit never touched must
             // be present too.
             const QVariantList l = r.defaults->arrayForKey(QStringLiteral("AllowSpotterIsFrom"));
             return l.size() == 7 && !l[0].toBool() && r.defaults->hasStoredValue(QStringLiteral("CheckDxAlarm_527"));
         }},
        {PrefsFlag::voiceHasChanged, [](WS &ws) { ws.setVoice(QStringLiteral("Anna")); }, {notif::DxVoiceChanged},
         [](Rig &r) { return r.defaults->stringForKey(QStringLiteral("DxVoice")) == QLatin1String("Anna"); }},
        {PrefsFlag::dxccChanged,
         [d0, d1](WS &ws) { ASSERT_TRUE(ws.addException(QStringLiteral("dl0abc"), d0, d1, QStringLiteral("##")).isEmpty()); },
         {notif::dxccPrefsChanged},
         [](Rig &r) {
             // The call was entered as "dl0abc" and must come back in capitals; the "##" typed as
             // its country must come back as the number -999.
             const auto rows = reference::readOwnExceptionFile(QDir(r.appFolder).filePath(reference::kOwnExceptionFileName));
             return rows.size() == 1 && rows[0].callsign == QLatin1String("DL0ABC") && rows[0].adif == -999;
         }},
        {PrefsFlag::clublogHasChanged,
         [](WS &ws) {
             // The field names used for editing differ from the stored ones: Username ends up as
             // ClublogUser in the logbook, Password as ClublogPassword in the credential store.
             ws.setClublogEntry(QStringLiteral("Username"), QStringLiteral("me@example.org"));
             ws.setClublogEntry(QStringLiteral("Password"), QStringLiteral("club-secret"));
         },
         {notif::ClublogPrefsChanged},
         [](Rig &r) {
             return r.log->entries.value(QStringLiteral("ClublogUser")) == QLatin1String("me@example.org")
                    && r.credentials.readPassword(QStringLiteral("ClublogPassword"), QStringLiteral("test-log")) == QStringLiteral("club-secret");
         }},
        {PrefsFlag::fldigiHasChanged, [](WS &ws) { ws.setFlag(PrefsFlag::fldigiHasChanged); },
         {notif::FldigiHasChanged, notif::TrxHasChanged}, [](Rig &) { return hookCalls.contains(QLatin1String("bt1")); }},
        {PrefsFlag::trxHasChanged, [](WS &ws) { ws.setFlag(PrefsFlag::trxHasChanged); },
         {notif::FldigiHasChanged, notif::TrxHasChanged}, [](Rig &) { return hookCalls.contains(QLatin1String("bt1")); }},
        {PrefsFlag::trxAuxDataChanged, [](WS &ws) { ws.setFlag(PrefsFlag::trxAuxDataChanged); },
         {notif::TrxAuxDataHasChanged}, [](Rig &) { return true; }, true},
        {PrefsFlag::trxHasChanged_2, [](WS &ws) { ws.setFlag(PrefsFlag::trxHasChanged_2); }, {notif::TrxHasChanged_2},
         [](Rig &) { return hookCalls.contains(QLatin1String("bt2")); }},
        {PrefsFlag::trxAuxDataChanged_2, [](WS &ws) { ws.setFlag(PrefsFlag::trxAuxDataChanged_2); },
         {notif::TrxAuxDataHasChanged_2}, [](Rig &) { return true; }, true},
        {PrefsFlag::cwHasChanged, [](WS &ws) { ws.setFlag(PrefsFlag::cwHasChanged); }, {notif::CwHasChanged},
         [](Rig &) { return hookCalls.contains(QLatin1String("cw")); }},
        {PrefsFlag::cw2HasChanged, [](WS &ws) { ws.setFlag(PrefsFlag::cw2HasChanged); }, {notif::Cw2HasChanged},
         [](Rig &) { return true; }, true},
        {PrefsFlag::audioHasChanged, [](WS &ws) { ws.setFlag(PrefsFlag::audioHasChanged); }, {},
         [](Rig &) { return hookCalls.contains(QLatin1String("audio")); }},
        {PrefsFlag::soundcardHasChanged, [](WS &ws) { ws.setFlag(PrefsFlag::soundcardHasChanged); }, {},
         [](Rig &) { return hookCalls.contains(QLatin1String("levels")); }},
        {PrefsFlag::udpHasChanged,
         [](WS &ws) { ASSERT_TRUE(ws.endEditUdpField(QStringLiteral("UdpN1mmInfoPort"), QStringLiteral("12070")).isEmpty()); },
         {notif::UdpHasChanged},
         [](Rig &r) { return r.defaults->integerForKey(QStringLiteral("UdpN1mmInfoPort")) == 12070; }},
    };
}

// Replaces the callbacks for the later pages with ones that just note their name. Call it after
// making the working set and before save(), since the `written` checks of the Bluetooth, CW, audio
// and output level rows depend on these notes.
void installHooks(prefs::PrefsWorkingSet &ws)
{
    // The list outlives a single rig, so without this a name noted in an earlier case would make
    // `written` true before Save.
    hookCalls.clear();
    auto &l = ws.laterPages();
    l.storeBluetoothDevice_1 = [] { hookCalls << QStringLiteral("bt1"); };
    l.storeBluetoothDevice_2 = [] { hookCalls << QStringLiteral("bt2"); };
    l.saveCW = [] { hookCalls << QStringLiteral("cw"); };
    l.writeAudio = [] { hookCalls << QStringLiteral("audio"); };
    l.writeOutputLevels = [] { hookCalls << QStringLiteral("levels"); };
    // Belongs to no flag: this one is called on a Save without flags as well, so no row of the
    // table looks for "cards".
    l.storeSoundCards = [] { hookCalls << QStringLiteral("cards"); };
}

} // namespace

// Takes each flag alone, with a new rig every time, so a group stored for one row cannot satisfy
// the check of the next.
TEST(PrefsSave, EveryFlagWritesItsGroupAndPostsAfterIt)
{
    for (const FlagCase &c : flagCases()) {
        SCOPED_TRACE(prefs::prefsFlagName(c.flag).toStdString());
        test::WorkingSetRig rig;
        auto ws = rig.make();
        installHooks(*ws);
        // Setting up must not count as an edit, otherwise the flag checks below would prove
        // nothing.
        EXPECT_FALSE(ws->anyFlag());
        c.change(*ws);
        ASSERT_TRUE(ws->flag(c.flag));
        if (!c.nothingToWrite) {
            // The edit has to stay in the working set until Save; a setter that stored its value
            // at once would be caught here.
            EXPECT_FALSE(c.written(rig)) << "written before Save";
        }
        // Created after the edit, so what it records comes from save() alone.
        test::SaveRecorder rec(rig.center, test::saveNotificationNames());
        // Runs at the moment of each notification. A receiver may read the store straight away, so
        // the group must already be there; a check after save() returns could not tell the order.
        rec.checkAtPost = [&](const QString &) { return c.written(rig); };
        const prefs::SaveOutcome out = ws->save(3);
        EXPECT_TRUE(out.closeWindow);
        EXPECT_TRUE(out.alerts.isEmpty());
        // Compares the whole list, so an extra, repeated or misplaced notification fails as well
        // as a lacking one.
        EXPECT_EQ(rec.seen, c.posts);
        for (const QString &check : rec.checks)
            EXPECT_TRUE(check.endsWith(QLatin1String(":ok"))) << check.toStdString();
        EXPECT_TRUE(c.written(rig));
        EXPECT_FALSE(ws->flag(c.flag));
        // The 3 handed to save() is the index of the tab in use, stored along with the flag's
        // group.
        EXPECT_EQ(rig.defaults->integerForKey(QStringLiteral("WinPrefsLastUsedTabIdx")), 3);
    }
}

TEST(PrefsSave, AllFlagsPostInStepOrderEachAfterEveryEarlierGroup)
{
    test::WorkingSetRig rig;
    auto ws = rig.make();
    installHooks(*ws);
    const QList<FlagCase> cases = flagCases();
    // The fldigi and trx rows name the same two notifications, which Save must send once when both
    // flags are up. The first row adds them to the list and the second adds nothing.
    QStringList expected;
    for (const FlagCase &c : cases) {
        c.change(*ws);
        for (const QString &p : c.posts)
            if (!expected.contains(p))
                expected << p;
    }
    test::SaveRecorder rec(rig.center, test::saveNotificationNames());
    // At each notification, the groups of its own and every earlier step are in place.
    rec.checkAtPost = [&](const QString &name) {
        // Walks the rows from the top and stops at the first one that lists this notification. For
        // DxVoiceChanged, the eight rows from exCallsChanged to voiceHasChanged must be stored,
        // while later ones may still be pending.
        for (const FlagCase &c : cases) {
            if (!c.written(rig))
                return false;
            if (c.posts.contains(name))
                return true;
        }
        // Reached by a name that no row lists, and then all groups have been found in place.
        return true;
    };
    // A second observer beside the recorder, there to catch the value sent with the QRG
    // notification.
    QObject qrgObserver;
    QVariant qrgObject;
    rig.center.addObserver(&qrgObserver, notif::QRGsInPrefsHaveChanged, [&](const QVariant &v) { qrgObject = v; });
    const prefs::SaveOutcome out = ws->save(0);
    EXPECT_TRUE(out.closeWindow);
    EXPECT_EQ(rec.seen, expected);
    for (const QString &check : rec.checks)
        EXPECT_TRUE(check.endsWith(QLatin1String(":ok"))) << check.toStdString();
    EXPECT_FALSE(ws->anyFlag());
    // The notification carries the full list of 50 QRGs, not just the one that was edited.
    EXPECT_EQ(qrgObject.toList().size(), 50);
    // "bt1" appears once although both the fldigi and the trx flag ask for it, and the names stand
    // in the order of the Save steps.
    EXPECT_EQ(hookCalls, (QStringList{"bt1", "bt2", "cw", "audio", "levels", "cards"}));
    // The Club Log account rides along inside the program only.
    const int i = rec.seen.indexOf(notif::ClublogPrefsChanged);
    // `objects` runs parallel to `seen`, so the position of the name finds its value. Were the
    // notification not sent, the index would be -1, value() would give an empty QVariant and the
    // comparison would fail without reading out of range.
    EXPECT_EQ(rec.objects.value(i).toMap().value(QStringLiteral("Username")).toString(), QStringLiteral("me@example.org"));
}

// Save with no edits must leave the settings keys, the logbook and the exception file as they
// were.
TEST(PrefsSave, WithoutFlagsOnlyTheTabIndexChanges)
{
    test::WorkingSetRig rig;
    auto ws = rig.make();
    installHooks(*ws);
    // Taken after make(), so keys stored during setup do not count as written by Save. The later
    // comparison is of key names, not of values.
    const QStringList before = rig.defaults->storedKeys();
    test::SaveRecorder rec(rig.center, test::saveNotificationNames());
    const prefs::SaveOutcome out = ws->save(5);
    EXPECT_TRUE(out.closeWindow);
    EXPECT_TRUE(rec.seen.isEmpty());
    QStringList after = rig.defaults->storedKeys();
    after.removeAll(QStringLiteral("WinPrefsLastUsedTabIdx"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(rig.log->entries.size(), 0);
    EXPECT_EQ(rig.log->exCallSaves, 0);
    EXPECT_EQ(hookCalls, QStringList{"cards"});  // the sound-card names go with every Save
    EXPECT_FALSE(QFile::exists(QDir(rig.appFolder).filePath(reference::kOwnExceptionFileName)));
}

// A flag records that a field was edited, not that its value differs from the stored one. Going
// from the original QRG to original + 10 and back leaves the value equal, but it is still written
// and announced.
TEST(PrefsSave, AValueChangedBackStillWritesAndPosts)
{
    test::WorkingSetRig rig;
    auto ws = rig.make();
    const qint64 original = ws->qrgs[5];
    ASSERT_TRUE(ws->endEditQrg(5, QString::number(original + 10)).isEmpty());
    ASSERT_TRUE(ws->endEditQrg(5, QString::number(original)).isEmpty());
    ws->setVoice(QStringLiteral("X"));
    ws->setVoice(ws->dxVoice.isEmpty() ? QString() : ws->dxVoice);
    test::SaveRecorder rec(rig.center, test::saveNotificationNames());
    ws->save(0);
    EXPECT_EQ(rec.seen, (QStringList{notif::QRGsInPrefsHaveChanged, notif::DxVoiceChanged}));
    EXPECT_TRUE(rig.defaults->hasStoredValue(QStringLiteral("QRGs")));
}

// Closing without Save: the working set is destroyed with all flags up, and its destructor must
// neither store nor announce anything.
TEST(PrefsSave, DroppingTheWorkingSetWritesNothingDeferred)
{
    test::WorkingSetRig rig;
    // Listens before the working set exists, so a notification sent by an edit or by the
    // destructor would be seen too.
    test::SaveRecorder rec(rig.center, test::saveNotificationNames());
    {
        auto ws = rig.make();
        for (const FlagCase &c : flagCases())
            c.change(*ws);
    }
    EXPECT_TRUE(rec.seen.isEmpty());
    EXPECT_FALSE(rig.defaults->hasStoredValue(QStringLiteral("QRGs")));
    EXPECT_FALSE(rig.defaults->hasStoredValue(QStringLiteral("ClusterAdressesNew")));
    EXPECT_FALSE(rig.defaults->hasStoredValue(QStringLiteral("WinPrefsLastUsedTabIdx")));
    EXPECT_FALSE(rig.log->entries.contains(QStringLiteral("lotwuser")));
    EXPECT_FALSE(QFile::exists(QDir(rig.appFolder).filePath(reference::kOwnExceptionFileName)));
    // Satellite edits stay in the program's list (not stored).
    EXPECT_EQ(rig.satellites.size(), 1);
}

// A failed write: an alert that names the file, no notification, the flag
// kept and the window left open; the next Save writes it.
TEST(PrefsSave, FailedWritesAlertAndKeepTheWindowOpen)
{
    // Each row breaks the saving of one group. `notification` is what must stay unsent, and
    // `fileInAlert` is the name the user has to find in the message.
    struct WriteCase {
        const char *name;
        PrefsFlag flag;
        std::function<void(prefs::PrefsWorkingSet &)> change;
        QString notification;
        QString fileInAlert;
        // Chooses the stage that fails: with true the archive cannot be built, with false it is
        // built and writing the file fails.
        bool archiveFails;
    };
    const QList<WriteCase> cases = {
        {"satellites", PrefsFlag::satelliteHasChanged, [](auto &ws) { ws.addSatellite(-1); }, notif::SatellitesHaveChanged,
         QStringLiteral("ArraySatellitesNew"), true},
        {"cluster nodes", PrefsFlag::dxClusterChangedForTerminal, [](auto &ws) { ws.addClusterNode(-1); },
         notif::DxPrefsForTerminalChanged, QStringLiteral("ClusterAdressesNew"), true},
        {"exceptions", PrefsFlag::dxccChanged,
         [](auto &ws) { ws.addException(QStringLiteral("DL0ABC"), QDate(2024, 1, 1), QDate(2024, 1, 2), QStringLiteral("??")); },
         notif::dxccPrefsChanged, reference::kOwnExceptionFileName, false},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        test::WorkingSetRig rig;
        // Both replaced functions hold this by reference, so setting it to false later repairs the
        // same working set without building a new one.
        bool fail = true;
        prefs::PrefsEnvironment env = rig.environment();
        env.writeFile = [&](const QString &path, const QByteArray &bytes, QString *error) {
            if (fail) {
                *error = QStringLiteral("disk full");
                return false;
            }
            // Once the failure is lifted, the real writer does the work, so the second Save is a
            // true write.
            return platform::writeFileAtomically(path, bytes, error);
        };
        env.archiveList = [&](const std::vector<const platform::Archivable *> &roots, QString *error) {
            if (fail && c.archiveFails) {
                *error = QStringLiteral("cannot archive");
                // Failure is reported by empty bytes together with the error text.
                return QByteArray();
            }
            return platform::archivedDataWithList(roots, error);
        };
        // Built by hand instead of through rig.make(), because the changed environment has to be
        // passed in; setup() then comes before the first edit.
        prefs::PrefsWorkingSet ws(env);
        ws.setup();
        c.change(ws);
        ws.setUdpSwitch(QStringLiteral("UdbWsjtPtt"), true);  // another group still goes through
        test::SaveRecorder rec(rig.center, test::saveNotificationNames());
        prefs::SaveOutcome out = ws.save(0);
        EXPECT_FALSE(out.closeWindow);
        // An ASSERT, because the next line reads the first alert and must not run on an empty
        // list.
        ASSERT_EQ(out.alerts.size(), 1);
        EXPECT_TRUE(out.alerts[0].message.contains(c.fileInAlert)) << out.alerts[0].message.toStdString();
        EXPECT_FALSE(rec.seen.contains(c.notification));
        EXPECT_TRUE(rec.seen.contains(notif::UdpHasChanged));
        // The flag that stays up is what makes the second Save try this group again.
        EXPECT_TRUE(ws.flag(c.flag));
        fail = false;
        // Forgets the first Save, so the final comparison covers the retry alone. UdpHasChanged
        // must not come again there, as its group went through the first time.
        rec.seen.clear();
        out = ws.save(0);
        EXPECT_TRUE(out.closeWindow);
        EXPECT_EQ(rec.seen, QStringList{c.notification});
    }
}

// A user field's kind or switch, the presets and an own call's last LoTW
// confirmation are written at once; one the logbook refuses is said once,
// kept (the newest of each), and written by Save once it can be, which
// closes the window only then. With no logbook open nothing is kept.
TEST(PrefsSave, AtOnceLogbookWritesThatFailAreKeptForSave)
{
    struct Case {
        const char *what;
        // The change made twice: the second value is the one kept.
        std::function<std::optional<prefs::PrefsAlert>(prefs::PrefsWorkingSet &, int)> change;
        // `entry` is the logbook key to look up and `written` the text expected there after the
        // second change has been saved.
        const char *entry;
        QString written;
    };
    const QDateTime t(QDate(2024, 2, 3), QTime(4, 5), Qt::UTC);
    // Each change runs with k = 1 and then k = 2, and `written` is the result for 2: the kind is 2
    // + 3 = 5, Remember turns from off to on and is stored as "1", the second preset becomes "B2",
    // and February 3 plus two days gives February 5.
    const Case cases[] = {
        {"a user field's kind", [](auto &ws, int k) { return ws.setUserFieldAdifIdx(2, k + 3); }, "UserFieldAdifIdx_2",
         "5"},
        {"a user field's Remember switch", [](auto &ws, int k) { return ws.setUserFieldRemember(3, k == 2); },
         "UserFieldRemember_3", "1"},
        {"the presets",
         [](auto &ws, int k) { return ws.confirmUserPresets({"A", QStringLiteral("B%1").arg(k)}); },
         "TextUserPreset_2", "B2"},
        {"an own call's last LoTW confirmation",
         [&](auto &ws, int k) { return ws.lotwLastQslChanged(t.addDays(k), 1, QStringLiteral("DL1ABC")); },
         "LastLotwQsl_DL1ABC", "2024-02-05 04:05:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::WorkingSetRig rig;
        // An older text in the settings under the same key as the second preset. It shows below
        // that a refused logbook write does not change the settings instead.
        rig.defaults->setString("TextUserPreset_2", "older text");
        auto ws = rig.make();
        rig.log->refuseWrites = true;
        test::SaveRecorder rec(rig.center, {notif::MinorPrefsHaveChanged});
        const auto first = c.change(*ws, 1);
        ASSERT_TRUE(first.has_value());
        EXPECT_TRUE(first->informative.contains("Save writes it")) << first->informative.toStdString();
        // The second refusal replaces the value kept for Save, but the user has already been told
        // and gets no further alert.
        EXPECT_FALSE(c.change(*ws, 2).has_value()) << "said once";
        prefs::SaveOutcome out = ws->save(0);
        EXPECT_FALSE(out.closeWindow);
        // Two refused changes to the same entry leave one thing to write, so Save complains once.
        EXPECT_EQ(out.alerts.size(), 1);
        EXPECT_FALSE(rig.log->entries.contains(c.entry));
        EXPECT_TRUE(rec.seen.isEmpty()) << rec.seen.join(' ').toStdString();
        EXPECT_EQ(rig.defaults->stringForKey("TextUserPreset_2"), "older text");

        rig.log->refuseWrites = false;
        // No edit in between: the value kept by the working set is enough for this Save to write
        // it.
        out = ws->save(0);
        EXPECT_TRUE(out.closeWindow);
        EXPECT_EQ(rig.log->entries.value(c.entry), c.written);

        // No logbook open: nothing to keep, Save closes.
        rig.log->open = false;
        // Needs a new working set, made while the logbook is closed. The change then raises no
        // alert, and Save has nothing outstanding that would hold the window open.
        auto none = rig.make();
        EXPECT_FALSE(c.change(*none, 1).has_value());
        EXPECT_TRUE(none->save(0).closeWindow);
    }
}

// Export writes at the moment it is called, without Save, so its failure comes back as the return
// value and not in a SaveOutcome.
TEST(PrefsSave, FailedExceptionExportNamesTheFile)
{
    test::WorkingSetRig rig;
    prefs::PrefsEnvironment env = rig.environment();
    env.writeFile = [](const QString &, const QByteArray &, QString *error) {
        *error = QStringLiteral("read-only medium");
        return false;
    };
    prefs::PrefsWorkingSet ws(env);
    ws.setup();
    ws.addException(QStringLiteral("DL0ABC"), QDate(2024, 1, 1), QDate(2024, 1, 2), QStringLiteral("??"));
    const auto alert = ws.exportExceptions({0}, QStringLiteral("/tmp/exceptions.archive"));
    ASSERT_TRUE(alert.has_value());
    // The message names the file, while the reason given by the writer goes into the informative
    // text.
    EXPECT_TRUE(alert->message.contains(QStringLiteral("exceptions.archive")));
    EXPECT_TRUE(alert->informative.contains(QStringLiteral("read-only medium")));
}

TEST(PrefsSave, RefusedCredentialServiceAlertsAndStoresNothingElsewhere)
{
    test::WorkingSetRig rig;
    test::RefusingCredentialStore refusing;
    // The logbook gets the refusing store as well. Replacing just env.credentials would leave the
    // logbook working with the rig's own store.
    auto log = std::make_shared<test::MemoryPrefsLogbook>(refusing);
    prefs::PrefsEnvironment env = rig.environment();
    // The environment holds a plain pointer, so the store is declared before the working set and
    // outlives it.
    env.credentials = &refusing;
    env.logbook = log;
    prefs::PrefsWorkingSet ws(env);
    ws.setup();

    // Account passwords at Save.
    ws.setEqslEntry(QStringLiteral("eqslpassword"), QStringLiteral("eqsl-secret"));
    ws.setClublogEntry(QStringLiteral("Password"), QStringLiteral("club-secret"));
    // A cluster node's password.
    const int row = ws.addClusterNode(-1);
    ws.setClusterNodeField(row, QStringLiteral("password"), QStringLiteral("node-secret"));
    test::SaveRecorder rec(rig.center, test::saveNotificationNames());
    const prefs::SaveOutcome out = ws.save(0);
    EXPECT_FALSE(out.closeWindow);
    // One alert for each refused password: eQSL, Club Log and the cluster node. A refusal does not
    // end the Save, or the later ones would not be reported.
    EXPECT_EQ(out.alerts.size(), 3);
    for (const auto &a : out.alerts)
        EXPECT_EQ(a.message, QStringLiteral("The password was not stored."));
    // The eQSL password was the edit here, yet the LoTW flag is the one that stays up: both
    // services share it.
    EXPECT_TRUE(ws.flag(PrefsFlag::lotwChanged));
    EXPECT_TRUE(ws.flag(PrefsFlag::clublogHasChanged));
    EXPECT_FALSE(rec.seen.contains(notif::ClublogPrefsChanged));
    // A callbook password when its field ends.
    const auto alert = ws.setCallbookPassword(QStringLiteral("QrzPassword"), QStringLiteral("qrz-secret"));
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, QStringLiteral("The password was not stored."));
    // Nothing fell back to the settings or the logbook.
    QFile settings(rig.defaults->filePath());
    // The settings must have reached the disk before the file is read, or the search below would
    // look at an older state.
    ASSERT_TRUE(rig.defaults->waitUntilWritten());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    for (const char *secret : {"eqsl-secret", "club-secret", "node-secret", "qrz-secret"}) {
        EXPECT_FALSE(text.contains(secret)) << secret;
        // A password stored as bytes could stand in the file as Base64, where a search for the
        // plain text would not find it.
        EXPECT_FALSE(text.contains(QByteArray(secret).toBase64())) << secret;
        // Searches the logbook made for this test, since the rig's own is not the one this working
        // set uses.
        for (const QString &v : log->entries)
            EXPECT_FALSE(v.contains(QLatin1String(secret)));
    }
}
