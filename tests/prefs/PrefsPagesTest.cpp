// The page rules of the working set: what is refused with which reason, the
// files it reads and writes, and where passwords go.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookTestSupport.h"
#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"
#include "prefs/PrefsFiles.h"
#include "prefs/PrefsTestSupport.h"
#include "prefs/PrefsValidation.h"
#include "reference/DXCCModel.h"
#include "reference/OwnExceptionFile.h"
#include "services/CallbookServices.h"

using namespace tvk;
using prefs::PrefsFlag;

// Judges edits to one fixed band plan through bandPlanRejection alone, without a working set. An
// edit may equal its neighbours in the same row but not pass them, and the two 60 m entries at 49
// and 50 form a row of their own.
TEST(PrefsValidation, BandPlanRowsMustRise)
{
    QVector<qint64> plan(51);
    // Twelve rows of four fill entries 1 to 48, since tags count from 1 and entry 0 is left out.
    // Row 0 becomes 1000, 1010, 1020, 1030 in entries 1 to 4, and row 1 starts at entry 5 with
    // 2000.
    for (int row = 0; row < 12; ++row)
        for (int c = 0; c < 4; ++c)
            plan[4 * row + c + 1] = (row + 1) * 1000 + c * 10;
    plan[49] = 5351;
    plan[50] = 5367;
    struct Case {
        int tag;
        const char *text;
        bool taken;
    };
    // The limits come from the neighbours in the row: entry 1 may rise to 1010, entry 3 may not
    // pass 1030, and entry 4 may not drop below 1020. Entry 51 lies past the end of the plan, so
    // it is refused even though its text is a number.
    const Case cases[] = {
        {1, "1005", true},     // lower edge up to the CW end
        {1, "1011", false},    // above the end of CW
        {2, "1010", true},     // equal neighbours are fine
        {3, "1031", false},    // border above the upper edge
        {4, "1029", true},
        {4, "1019", false},    // upper edge below the border
        {5, "2000", true},     // the next band is its own row
        {1, "abc", false},     // no number
        {1, "", false},
        {1, "-5", false},
        {49, "5368", false},   // 60 m lower edge above its upper edge
        {50, "5400", true},
        {51, "1", false},      // no such entry
    };
    // The loop does not store accepted values in the plan, so the cases do not depend on their
    // order: taking 1005 for entry 1 leaves the limits for entry 2 as they were.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.tag) + " " + c.text);
        qint64 v = 0;
        // An empty reason means the value is taken; callers test for emptiness and not for a
        // separate success flag.
        const QString reason = prefs::bandPlanRejection(plan, c.tag, QLatin1String(c.text), &v);
        EXPECT_EQ(reason.isEmpty(), c.taken) << reason.toStdString();
    }
    // The parsed number is an optional result, so the last argument can be left out. The reason
    // has to contain the hint for number fields but may say more.
    EXPECT_TRUE(prefs::bandPlanRejection(plan, 1, QStringLiteral("x"))
                    .contains(prefs::expectedValueText(prefs::FieldKind::Number)));
}

// Checks the stand-alone field rules that the working set's edit methods depend on for their
// results.
TEST(PrefsValidation, PortsHostsCallsAndDates)
{
    // An empty port is allowed and means that none is set. Blanks around the digits are ignored,
    // and 1 and 65535 are the outermost accepted numbers.
    for (const char *taken : {"", "1", "2237", "65535", " 12060 "})
        EXPECT_TRUE(prefs::portRejection(QLatin1String(taken)).isEmpty()) << taken;
    // Just outside the range, 0 and 65536 fail. A blank between digits and an exponent form such
    // as 7e3 fail too, so the text has to be plain digits once trimmed. Here the reason is exactly
    // the port hint.
    for (const char *refused : {"0", "65536", "-1", "abc", "12 060", "7e3"})
        EXPECT_EQ(prefs::portRejection(QLatin1String(refused)), prefs::expectedValueText(prefs::FieldKind::Port)) << refused;
    EXPECT_EQ(prefs::trimmedHost(QStringLiteral("  127.0.0.1\t")), QStringLiteral("127.0.0.1"));
    // b is one second earlier than a, the smallest step that puts an end before its start.
    const QDateTime a(QDate(2024, 1, 2), QTime(0, 0), Qt::UTC), b(QDate(2024, 1, 1), QTime(23, 59, 59), Qt::UTC);
    // The dates are valid here, so the one-character call alone causes the refusal.
    EXPECT_EQ(prefs::exceptionRejection(QStringLiteral("D"), a, a), QStringLiteral("No Callsign given!"));
    // Two characters are the shortest accepted call, and a start equal to its end is allowed.
    EXPECT_TRUE(prefs::exceptionRejection(QStringLiteral("DL"), a, a).isEmpty());
    EXPECT_FALSE(prefs::exceptionRejection(QStringLiteral("DL1ABC"), a, b).isEmpty());
    // Each kind of field says what it expects.
    EXPECT_NE(prefs::expectedValueText(prefs::FieldKind::Port), prefs::expectedValueText(prefs::FieldKind::Date));
    EXPECT_NE(prefs::expectedValueText(prefs::FieldKind::Number), prefs::expectedValueText(prefs::FieldKind::Date));
}

// An edit method returns a reason when it refuses, and then neither the working copy nor its
// change flag may move. Accepted edits go through save before the stored defaults are compared.
TEST(PrefsPages, RefusedEditsKeepTheWorkingCopy)
{
    test::WorkingSetRig rig;
    auto ws = rig.make();
    const qint64 lower = ws->qrgs[1];
    // One above entry 2 is the smallest value that breaks the rising order for entry 1. It is
    // computed from the loaded plan, so the test does not depend on particular band edges.
    EXPECT_FALSE(ws->endEditQrg(1, QString::number(ws->qrgs[2] + 1)).isEmpty());
    EXPECT_EQ(ws->qrgs[1], lower);
    // A flag raised by a refused edit would report a change that the working copy does not
    // contain.
    EXPECT_FALSE(ws->flag(PrefsFlag::qrgsChanged));
    EXPECT_FALSE(ws->endEditUdpField(QStringLiteral("UdpWjstPort"), QStringLiteral("70000")).isEmpty());
    EXPECT_FALSE(ws->flag(PrefsFlag::udpHasChanged));
    EXPECT_TRUE(ws->endEditUdpField(QStringLiteral("UdpN1mmSpotHost"), QStringLiteral(" 10.0.0.7 ")).isEmpty());
    // Clearing a port is a valid edit, unlike typing 0, which portRejection refuses.
    EXPECT_TRUE(ws->endEditUdpField(QStringLiteral("UdpN1mmInfoPort"), QString()).isEmpty());
    ws->save(0);
    // The blanks typed around the host are gone from the stored value.
    EXPECT_EQ(rig.defaults->stringForKey(QStringLiteral("UdpN1mmSpotHost")), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(rig.defaults->integerForKey(QStringLiteral("UdpN1mmInfoPort")), 0);  // the readers use 12060
    // The refused 70000 must not reach the defaults through the later save, which was triggered
    // with other, accepted edits pending.
    EXPECT_EQ(rig.defaults->stringForKey(QStringLiteral("UdpWjstPort")), QStringLiteral("2237"));

    // Exceptions: upper-case calls, start not after end, two characters.
    EXPECT_EQ(ws->addException(QStringLiteral("x"), QDate(2024, 1, 1), QDate(2024, 1, 1), QStringLiteral("??")),
              QStringLiteral("No Callsign given!"));
    // The call is long enough, so the refusal comes from the start on 1 February lying after the
    // end on 1 January.
    EXPECT_FALSE(ws->addException(QStringLiteral("DL1A"), QDate(2024, 2, 1), QDate(2024, 1, 1), QStringLiteral("??")).isEmpty());
    EXPECT_TRUE(ws->addException(QStringLiteral(" dl1a "), QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("??")).isEmpty());
    // Three additions were tried and one was accepted; a refused one must not leave a half-filled
    // row behind.
    EXPECT_EQ(ws->callsignExceptionArray.size(), 1);
    EXPECT_EQ(ws->callsignExceptionArray[0].callsign, QStringLiteral("DL1A"));
    // Editing a single field is checked against the rest of the row: an end in 2023 lies before
    // the stored start of 1 January 2024, so the old end stays.
    EXPECT_FALSE(ws->setExceptionField(0, QStringLiteral("endDate"), QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC)).isEmpty());
    EXPECT_EQ(ws->callsignExceptionArray[0].endDate.date(), QDate(2024, 2, 1));
    // Cluster node ports.
    const int row = ws->addClusterNode(-1);
    // A new node starts with a usable port, so the user may fill in just the address.
    EXPECT_EQ(ws->clusterAddresses[row].portnumber, 7300);
    // Node ports keep the same lower limit as the program links: 0 is refused.
    EXPECT_FALSE(ws->setClusterNodeField(row, QStringLiteral("portnumber"), QStringLiteral("0")).isEmpty());
    EXPECT_TRUE(ws->setClusterNodeField(row, QStringLiteral("address"), QStringLiteral(" dx.example.org ")).isEmpty());
    EXPECT_EQ(ws->clusterAddresses[row].address, QStringLiteral("dx.example.org"));
}

// The stored list counts from 0 and the working plan from 1, so stored[48] is plan entry 49. The
// test loads a list without the two 60 m numbers, saves it, then loads one that has them.
TEST(PrefsPages, BandPlanLoadsFortyEightOrMoreNumbers)
{
    test::WorkingSetRig rig;
    QVariantList list;
    // Gives 1000 to 1047, which land in plan entries 1 to 48.
    for (int i = 0; i < 48; ++i)
        list << 1000 + i;
    rig.defaults->setObject(QStringLiteral("QRGs"), list);
    auto ws = rig.make();
    // A list of 48 says nothing about 60 m, so entries 49 and 50 fall back to built-in edges.
    EXPECT_EQ(ws->qrgs[49], 5325);
    EXPECT_EQ(ws->qrgs[50], 5425);
    // Entry 48 already holds 1047, the last number of the list, so the edit is accepted and leaves
    // the values as they were loaded.
    ws->endEditQrg(48, QStringLiteral("1047"));
    ws->save(0);
    const QVariantList stored = rig.defaults->arrayForKey(QStringLiteral("QRGs"));
    // Saving completes the short list: 48 loaded numbers plus the two 60 m edges. The size is
    // asserted first because the next checks index up to 49.
    ASSERT_EQ(stored.size(), 50);
    EXPECT_EQ(stored[48].toInt(), 5325);
    EXPECT_EQ(stored[49].toInt(), 5425);
    // Appends 6048 to 6051, which makes 52 entries, two more than the plan uses.
    for (int i = 48; i < 52; ++i)
        list << 6000 + i;
    rig.defaults->setObject(QStringLiteral("QRGs"), list);
    auto ws2 = rig.make();
    // List items 48 and 49 now replace the fallback edges, and the surplus 6050 and 6051 do no
    // harm to the load.
    EXPECT_EQ(ws2->qrgs[49], 6048);
    EXPECT_EQ(ws2->qrgs[50], 6049);
}

// The two filter lists treat a short stored array differently: the spotter list is dropped as a
// whole, while the band list is applied as far as it goes. Saving writes both at full length
// again.
TEST(PrefsPages, ClusterFiltersAlarmsAndVoice)
{
    test::WorkingSetRig rig;
    // Six entries are one fewer than the seven that save writes. All are false, so a partial load
    // would show up as a cleared box.
    rig.defaults->setObject(QStringLiteral("AllowSpotterIsFrom"), QVariantList{false, false, false, false, false, false});
    rig.defaults->setObject(QStringLiteral("AllowDxIsOnBand"), QVariantList{false, true});
    auto ws = rig.make();
    // Six entries are too few: the boxes keep their laid-out states.
    EXPECT_TRUE(ws->filterBox(401));
    EXPECT_FALSE(ws->filterBox(420));  // the band list sets one box per entry
    // The stored band list has two entries, so it reaches boxes 420 and 421. Box 433 is the
    // fourteenth of the row, gets no entry and stays on.
    EXPECT_TRUE(ws->filterBox(433));
    // Alarms 524..527 without the call-history database warn once per set-up.
    EXPECT_FALSE(ws->setAlarm(523, 1));
    // The result tells the caller to show the warning. Alarm 523 just before lies outside the
    // range and does not use up the single warning.
    EXPECT_TRUE(ws->setAlarm(524, 1));
    EXPECT_FALSE(ws->setAlarm(525, -1));
    // An alarm value can be negative; it must come back from the defaults as -1 and not be turned
    // into a plain on or off.
    ws->setAlarm(510, -1);
    ws->setVoice(QString());
    ws->save(0);
    EXPECT_EQ(rig.defaults->arrayForKey(QStringLiteral("AllowSpotterIsFrom")).size(), 7);
    EXPECT_EQ(rig.defaults->arrayForKey(QStringLiteral("AllowDxIsOnBand")).size(), 14);
    EXPECT_EQ(rig.defaults->integerForKey(QStringLiteral("CheckDxAlarm_510")), -1);
    EXPECT_EQ(rig.defaults->integerForKey(QStringLiteral("CheckDxAlarm_525")), -1);
    EXPECT_FALSE(rig.defaults->hasStoredValue(QStringLiteral("DxVoice")));  // no voice chosen: the key goes
    // With the database there is no warning.
    QFile cheat(QDir(rig.appFolder).filePath(QStringLiteral("Cheat.db")));
    // An empty file is enough here, because the warning depends on the file being there and not on
    // what it holds.
    ASSERT_TRUE(cheat.open(QIODevice::WriteOnly));
    cheat.close();
    // A new working set is needed: the first one has already given its warning and would stay
    // silent with or without the database.
    auto ws2 = rig.make();
    EXPECT_FALSE(ws2->setAlarm(526, 1));
    // The watch list is written at once, upper-cased.
    test::SaveRecorder rec(rig.center, {notif::DxClusterForMyFucsChanged});
    const int row = ws2->addWatchedCall(-1);
    EXPECT_TRUE(rec.seen.isEmpty());  // an empty entry waits for its edit
    ws2->setWatchedCall(row, QStringLiteral("*vk0"));
    // There was no save call in between, so the edit itself wrote the list. The leading asterisk
    // of the pattern is kept.
    EXPECT_EQ(rig.defaults->stringArrayForKey(QStringLiteral("CallsToMark")), QStringList{"*VK0"});
    // One edit posts one notification; adding the empty row before it posted none.
    EXPECT_EQ(rec.seen.size(), 1);
}

// These switches reach the defaults without a save, and some act on others: turning a main switch
// off takes its dependants with it, and turning colouring on clears the contest setting of the
// same name.
TEST(PrefsPages, ProgramLinkSwitches)
{
    test::WorkingSetRig rig;
    auto ws = rig.make();
    ws->setUdpSwitch(QStringLiteral("UdbWsjtFillDx"), true);
    ws->setUdpSwitch(QStringLiteral("UdbWsjtCqOnly"), true);
    ws->setUdpSwitch(QStringLiteral("UdbWsjtColorCall"), true);
    EXPECT_FALSE(rig.defaults->boolForKey(QStringLiteral("C_UdbWsjtColorCall")));
    // Set directly in the defaults, past the working set, so that the next two switch calls start
    // from a twin that is on.
    rig.defaults->setBool(QStringLiteral("C_UdbWsjtColorCall"), true);
    ws->setUdpSwitch(QStringLiteral("UdbWsjtColorCall"), false);
    EXPECT_TRUE(rig.defaults->boolForKey(QStringLiteral("C_UdbWsjtColorCall")));  // off leaves the contest twin alone
    // Only the step to on clears the twin, so the two colour settings do not end up on together by
    // way of this switch.
    ws->setUdpSwitch(QStringLiteral("UdbWsjtColorCall"), true);
    EXPECT_FALSE(rig.defaults->boolForKey(QStringLiteral("C_UdbWsjtColorCall")));
    // Both dependent switches were on at this point, CqOnly from the start and ColorCall from the
    // call above, so the two checks that follow show a real change.
    ws->setUdpSwitch(QStringLiteral("UdbWsjtFillDx"), false);
    EXPECT_FALSE(rig.defaults->boolForKey(QStringLiteral("UdbWsjtCqOnly")));
    EXPECT_FALSE(rig.defaults->boolForKey(QStringLiteral("UdbWsjtColorCall")));
    EXPECT_TRUE(ws->flag(PrefsFlag::udpHasChanged));
    // Colour code and QSL status are read with each QSO: no flag.
    auto ws2 = rig.make();
    // Written at once like the switches, but without marking the program links as changed.
    ws2->writeNow(QStringLiteral("WsjtQsoColorCode"), 4);
    EXPECT_FALSE(ws2->anyFlag());
    // A stored 0 stands for no port and is shown as an empty field, the counterpart of the cleared
    // port that reads back as 0.
    EXPECT_EQ(prefs::PrefsWorkingSet::udpPortText(0), QString());
}

// Item 0 means all callsigns and other choices mean one own call. Each single call keeps its
// last-QSL date under its own entry name, beside one logbook-wide date, and the calls below build
// on each other, so their order matters.
TEST(PrefsPages, LotwOwnCallAndDates)
{
    test::WorkingSetRig rig;
    // The logbook-wide date is older than that of DL1ABC, which lets the returned text show which
    // of the two was used.
    rig.log->entries.insert(QStringLiteral("lotwlastqsl"), QStringLiteral("2023-05-01 10:00:00"));
    rig.log->entries.insert(QStringLiteral("LastLotwQsl_DL1ABC"), QStringLiteral("2024-02-03 04:05:06"));
    auto ws = rig.make();
    EXPECT_EQ(ws->lotwMyCallChanged(1, QStringLiteral("DL1ABC")), QStringLiteral("2024-02-03 04:05:06"));
    EXPECT_TRUE(ws->lotwPrefs.value(QStringLiteral("lotwowncallonly")).toBool());
    // A typed call that is no item counts as a single own call; it has no date of its own yet.
    EXPECT_EQ(ws->lotwMyCallChanged(-1, QStringLiteral("DL9ZZ")), QString());
    // Choosing a single call took its date as the logbook-wide one too.
    EXPECT_EQ(ws->lotwMyCallChanged(0, QStringLiteral("All callsigns")), QStringLiteral("2024-02-03 04:05:06"));
    // Going back to all callsigns keeps the last single call, here the typed one, so that it is
    // not lost; whether it applies is held in lotwowncallonly.
    EXPECT_EQ(ws->lotwPrefs.value(QStringLiteral("lotwmycall")).toString(), QStringLiteral("DL9ZZ"));
    ws->lotwMyCallChanged(0, QStringLiteral("All callsigns"));
    EXPECT_FALSE(ws->lotwPrefs.value(QStringLiteral("lotwowncallonly")).toBool());
    const QDateTime when(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
    // The new date goes to the entry of the chosen call and is in the logbook before any save.
    ws->lotwLastQslChanged(when, 1, QStringLiteral("DL1ABC"));
    EXPECT_EQ(rig.log->entries.value(QStringLiteral("LastLotwQsl_DL1ABC")), QStringLiteral("2024-06-01 12:00:00"));
    // A path as short as /usr counts as not set and is shown as Nil, while a full program path is
    // shown unchanged.
    EXPECT_EQ(prefs::PrefsWorkingSet::pathLabel(QStringLiteral("/usr")), QStringLiteral("Nil"));
    EXPECT_EQ(prefs::PrefsWorkingSet::pathLabel(QStringLiteral("/usr/bin/tqsl")), QStringLiteral("/usr/bin/tqsl"));
    EXPECT_TRUE(ws->setTqslFolder(QDir::tempPath()).has_value());  // not a ".tqsl" folder
    // A refused folder must not be remembered, or the next start would load it again.
    EXPECT_FALSE(rig.defaults->hasStoredValue(QStringLiteral("tqslFolderUrlStringSecured")));
}

// Covers the parser on complete, cut and entity-laden XML, then the size limit of the reader that
// opens the file.
TEST(PrefsFiles, TqslStationData)
{
    // Two locations share one call, and the third has a one-character name but a call of its own.
    const QByteArray xml = R"(<?xml version="1.0"?>
<StationDataFile>
  <StationData name="Home">
    <CALL>DL1ABC</CALL><DXCC>230</DXCC><GRIDSQUARE>JO62</GRIDSQUARE>
  </StationData>
  <StationData name="Portable">
    <CALL>DL1ABC</CALL><DXCC>230</DXCC>
  </StationData>
  <StationData name="X"><CALL>DL1ABC/P</CALL></StationData>
</StationDataFile>)";
    const auto data = prefs::parseTqslStationData(xml);
    EXPECT_TRUE(data.parseError.isEmpty()) << data.parseError.toStdString();
    EXPECT_EQ(data.locations, (QStringList{"Home", "Portable"}));  // one-character names are left out
    // DL1ABC appears once although two locations use it. The call of location X is kept even
    // though its name is left out of the locations.
    EXPECT_EQ(data.calls, (QStringList{"DL1ABC", "DL1ABC/P"}));
    // A file cut short keeps what was read before the fault, and says where it broke off.
    const auto cut = prefs::parseTqslStationData(xml.left(xml.indexOf("<StationData name=\"X\">") + 30));
    // The caller can hand out the partial result and the place of the fault together; a parse
    // error does not empty the lists.
    EXPECT_TRUE(cut.parseError.contains(QLatin1String("Line")));
    EXPECT_EQ(cut.locations, (QStringList{"Home", "Portable"}));
    // The cut falls 30 characters after the start of the third station tag, which takes 22 itself,
    // so the text ends in "<CALL>DL". The unfinished DL must not be listed as a call.
    EXPECT_EQ(cut.calls, QStringList{"DL1ABC"});
    // Nested entities grow tenfold per level: a is 10 characters, b 100, c 1000 and e 10000, so a
    // few short declarations expand to long text in both the name and the call.
    const QByteArray bomb = R"(<?xml version="1.0"?><!DOCTYPE d [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY e "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]><d name="&e;"><CALL>&e;</CALL></d>)";
    const auto bombed = prefs::parseTqslStationData(bomb);
    // The parser has to stop with an error here and not deliver the expanded text as a call.
    EXPECT_FALSE(bombed.parseError.isEmpty());
    EXPECT_TRUE(bombed.calls.isEmpty());
    // Size bound.
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("station_data")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte above the limit is the smallest size that must be refused.
    big.write(QByteArray(prefs::kMaxChosenFileSize + 1, ' '));
    big.close();
    QString error;
    // The reader takes the folder and looks for station_data in it. Too large a file gives no
    // value at all, unlike damaged XML, which gives a partial one.
    EXPECT_FALSE(prefs::readTqslStationData(dir.path(), &error).has_value());
}

// Follows the station data from the folder choice into the working set, and then through a later
// start that finds the remembered folder by itself.
TEST(PrefsFiles, TqslFolderFillsLocationsAndCallsADamagedFileKeepsWhatWasRead)
{
    test::WorkingSetRig rig;
    const QString folder = rig.dir.filePath(QStringLiteral(".tqsl"));
    QDir().mkpath(folder);
    ASSERT_TRUE(platform::writeFileAtomically(QDir(folder).filePath(QStringLiteral("station_data")),
                                              "<StationDataFile><StationData name=\"Home\"><CALL>DL1ABC</CALL>"
                                              "</StationData></StationDataFile>"));
    auto ws = rig.make();
    // No value means no alert, so the folder was accepted. Its name matters: a folder not called
    // .tqsl is refused.
    EXPECT_FALSE(ws->setTqslFolder(folder).has_value());
    EXPECT_EQ(ws->tqslData.locations, QStringList{"Home"});
    EXPECT_EQ(ws->tqslData.calls, QStringList{"DL1ABC"});
    // A damaged file raises no alert and keeps what it held before the damage.
    ASSERT_TRUE(platform::writeFileAtomically(QDir(folder).filePath(QStringLiteral("station_data")),
                                              "<StationDataFile><StationData name=\"Home\"><CALL>DL1ABC</CALL>"
                                              "</StationData><StationData name=\"Away\"><CA"));
    // The folder is not set again here; the new working set takes it from the defaults and reads
    // the file while it is set up.
    auto ws2 = rig.make();
    EXPECT_FALSE(ws2->tqslSetupAlert.has_value());
    // The second station tag was complete before the break, so Away counts as a location, but its
    // call tag was cut and adds nothing.
    EXPECT_EQ(ws2->tqslData.locations, (QStringList{"Home", "Away"}));
    EXPECT_EQ(ws2->tqslData.calls, QStringList{"DL1ABC"});
}

// A station_data written by TQSL itself, headless, into a throw-away TQSLDIR.
TEST(PrefsFiles, RealTqslStationData)
{
    const QString tqsl = QStandardPaths::findExecutable(QStringLiteral("tqsl"));
    if (tqsl.isEmpty())
        GTEST_SKIP() << "skipped: tqsl (Debian trustedqsl) is not installed";
    // The variable names the file itself, while the reader below is given the folder around it.
    const QString fixture = qEnvironmentVariable("TAVRIKON_TQSL_STATION_DATA");
    if (fixture.isEmpty() || !QFile::exists(fixture))
        GTEST_SKIP() << "skipped: tqsl writes station locations only from its window; no station_data made headless";
    QString error;
    const auto data = prefs::readTqslStationData(QFileInfo(fixture).absolutePath(), &error);
    ASSERT_TRUE(data.has_value()) << error.toStdString();
    // The content depends on the fixture, so the test can ask for no more than that something was
    // found.
    EXPECT_FALSE(data->locations.isEmpty());
    EXPECT_FALSE(data->calls.isEmpty());
}

// The first set-up writes the user's copy of the mode table, and later ones read whatever that
// file then holds. The parser takes or refuses a text as a whole.
TEST(PrefsFiles, ModesUserCopyFromTheShippedTable)
{
    test::WorkingSetRig rig;
    const QString path = QDir(rig.appFolder).filePath(QStringLiteral("Modes&Submodes.txt"));
    // Without this check a file left in the folder could make the next one pass although nothing
    // was created.
    ASSERT_FALSE(QFile::exists(path));
    auto ws = rig.make();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(ws->opModesWithSubmodes.isEmpty());
    QString error;
    const auto modes = prefs::parseModesText("CW,PCW\nSSB,LSB,USB\nFT8\n", &error);
    ASSERT_TRUE(modes.has_value());
    // The line end after FT8 does not add an empty fourth row. A row is the mode followed by its
    // submodes, and a mode without any is a row of one.
    EXPECT_EQ(modes->size(), 3);
    EXPECT_EQ(modes->at(1), (QStringList{"SSB", "LSB", "USB"}));
    EXPECT_EQ(modes->at(2), QStringList{"FT8"});
    // The byte 0xFF cannot occur in UTF-8, so the text is refused although its first line reads
    // well. The length is given explicitly: three bytes for the first line plus the two bad ones.
    EXPECT_FALSE(prefs::parseModesText(QByteArray("CW\n\xff\xfe", 5), &error).has_value());
    // A damaged user copy leaves the outline empty (and says so in the log).
    ASSERT_TRUE(platform::writeFileAtomically(path, QByteArray("\xc3\x28", 2)));
    // 0xC3 opens a two-byte character and 0x28 cannot continue it. The damaged copy counts as
    // present, so the shipped table does not take its place.
    EXPECT_TRUE(rig.make()->opModesWithSubmodes.isEmpty());
}

// Takes an exception from the working set through the saved file to three readers: the resolver, a
// second working set and an outside property-list tool.
TEST(PrefsFiles, ExceptionFileReadByResolverAndPlistutil)
{
    test::WorkingSetRig rig(true);  // the resolver reads the program's data folder
    // The data folder is shared with other tests, so a leftover file would change both the first
    // lookup and the row count.
    QFile::remove(QDir(rig.appFolder).filePath(reference::kOwnExceptionFileName));
    prefs::PrefsEnvironment env = rig.environment();
    // The resolver is built without a notification center of its own to pass in, so the working
    // set has to post on the default one instead of the rig's.
    env.center = &platform::NotificationCenter::defaultCenter();
    prefs::PrefsWorkingSet ws(env);
    ws.setup();
    reference::DXCCModel resolver;
    const QDateTime inside(QDate(2024, 3, 15), QTime(12, 0), Qt::UTC);
    // Looked up before the exception exists, to prove that the later -999 comes from it and was
    // not the answer all along. The same resolver is asked again after the save.
    const qint64 before = resolver.getDXCC(QStringLiteral("DL0TST"), inside).adif;
    ASSERT_TRUE(ws.addException(QStringLiteral("DL0TST"), QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("##")).isEmpty());
    ASSERT_TRUE(ws.addException(QStringLiteral("EA8/DL1X"), QDate(2024, 1, 1), QDate(2024, 1, 1), QStringLiteral("??")).isEmpty());
    const prefs::SaveOutcome out = ws.save(0);
    ASSERT_TRUE(out.closeWindow);
    EXPECT_NE(before, -999);
    EXPECT_EQ(resolver.getDXCC(QStringLiteral("DL0TST"), inside).adif, -999);
    // One second past midnight on 1 April lies after the end of 31 March 23:59:59, so the normal
    // answer must return.
    EXPECT_NE(resolver.getDXCC(QStringLiteral("DL0TST"), QDateTime(QDate(2024, 4, 1), QTime(0, 0, 1), Qt::UTC)).adif, -999);
    const QString path = QDir(rig.appFolder).filePath(reference::kOwnExceptionFileName);
    const auto rows = reference::readOwnExceptionFile(path);
    ASSERT_EQ(rows.size(), 2);
    // The days picked in the window are stored as full days in UTC: the start at 00:00:00 and the
    // end at 23:59:59, so that the last day is still covered.
    EXPECT_EQ(rows[0].startDate, QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(rows[0].endDate, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59), Qt::UTC));
    // Loaded back into a new window with the prefix from the entity number.
    auto again = std::make_unique<prefs::PrefsWorkingSet>(rig.environment());
    again->setup();
    ASSERT_EQ(again->callsignExceptionArray.size(), 2);
    EXPECT_EQ(again->callsignExceptionArray[0].prefix, QStringLiteral("##"));

    const QString plistutil = QStandardPaths::findExecutable(QStringLiteral("plistutil"));
    // The skip stands this far down so that the checks above run even where the tool is missing.
    if (plistutil.isEmpty())
        GTEST_SKIP() << "skipped: plistutil (Debian libplist-utils) is not installed";
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("x.bplist")), xml = dir.filePath(QStringLiteral("x.xml"));
    // Without a format option plistutil turns XML into binary and binary into XML, so two runs
    // prove that the file parses and end in text that can be searched.
    ASSERT_EQ(QProcess::execute(plistutil, {QStringLiteral("-i"), path, QStringLiteral("-o"), bin}), 0);
    ASSERT_EQ(QProcess::execute(plistutil, {QStringLiteral("-i"), bin, QStringLiteral("-o"), xml}), 0);
    QFile f(xml);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("<string>DL0TST</string>")) << text.constData();
    EXPECT_TRUE(text.contains("<integer>-999</integer>")) << text.constData();
    EXPECT_TRUE(text.contains("<date>2024-03-01T00:00:00Z</date>")) << text.constData();
    EXPECT_TRUE(text.contains("<date>2024-03-31T23:59:59Z</date>")) << text.constData();
    EXPECT_TRUE(text.contains("<string>EA8/DL1X</string>"));
}

// Property-list dates of the library end early in 2069: an exception saved
// "until 2099" must keep that end and still apply, in the window and in the resolver.
TEST(PrefsFiles, ExceptionUntilFarFutureKeepsItsEnd)
{
    test::WorkingSetRig rig(true);
    QFile::remove(QDir(rig.appFolder).filePath(reference::kOwnExceptionFileName));
    prefs::PrefsEnvironment env = rig.environment();
    env.center = &platform::NotificationCenter::defaultCenter();
    prefs::PrefsWorkingSet ws(env);
    ws.setup();
    ASSERT_TRUE(ws.addException(QStringLiteral("DL0FAR"), QDate(2020, 1, 1), QDate(2099, 12, 31), QStringLiteral("##")).isEmpty());
    ASSERT_TRUE(ws.save(0).closeWindow);
    const auto rows =
        reference::readOwnExceptionFile(QDir(rig.appFolder).filePath(reference::kOwnExceptionFileName));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].startDate, QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(rows[0].endDate, QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), Qt::UTC));
    reference::DXCCModel resolver;
    // One day before and one after the 2069 limit, so an end that was cut on saving would fail the
    // second lookup.
    for (const QDate day : {QDate(2030, 6, 1), QDate(2080, 6, 1)})
        EXPECT_EQ(resolver.getDXCC(QStringLiteral("DL0FAR"), QDateTime(day, QTime(12, 0), Qt::UTC)).adif, -999)
            << day.toString(Qt::ISODate).toStdString();
    auto again = std::make_unique<prefs::PrefsWorkingSet>(rig.environment());
    again->setup();
    ASSERT_EQ(again->callsignExceptionArray.size(), 1);
    EXPECT_EQ(again->callsignExceptionArray[0].endDate.date(), QDate(2099, 12, 31));
}

// Exports two of five exceptions and imports them into the same set, which shows that importing
// adds rows and does not replace or merge them.
TEST(PrefsFiles, ExceptionExportAndImport)
{
    test::WorkingSetRig rig;
    auto ws = rig.make();
    for (const char *call : {"AA1A", "BB1B", "CC1C", "DD1D", "EE1E"})
        ASSERT_TRUE(ws->addException(QLatin1String(call), QDate(2024, 1, 1), QDate(2024, 1, 2), QStringLiteral("??")).isEmpty());
    const QString file = rig.dir.filePath(QStringLiteral("two.archive"));
    // The rows count from 0, so 1 and 3 pick BB1B and DD1D.
    ASSERT_FALSE(ws->exportExceptions({1, 3}, file).has_value());
    EXPECT_FALSE(ws->importExceptions(file).has_value());
    // Five rows plus the two imported ones.
    EXPECT_EQ(ws->callsignExceptionArray.size(), 7);
    int bb = 0;
    for (const auto &e : ws->callsignExceptionArray)
        bb += e.callsign == QLatin1String("BB1B");
    // An import does not look for duplicates: the exported BB1B now stands beside the original.
    EXPECT_EQ(bb, 2);
    // A file that is no export archive changes nothing and names the file.
    const QString junk = rig.dir.filePath(QStringLiteral("junk.archive"));
    // The text starts like a binary property list, so a look at the first bytes alone would not be
    // enough to turn it down.
    ASSERT_TRUE(platform::writeFileAtomically(junk, "bplist00 not really"));
    const auto alert = ws->importExceptions(junk);
    ASSERT_TRUE(alert.has_value());
    EXPECT_TRUE(alert->message.contains(QStringLiteral("junk.archive")));
    // The count is still that of the first import, so the failed one left no partial rows.
    EXPECT_EQ(ws->callsignExceptionArray.size(), 7);
}

// Passwords of every kind end in the credential store and in no file.
TEST(PrefsPasswords, OnlyInTheCredentialStore)
{
    test::TempLogbook logbook;
    auto log = std::make_shared<logbook::LogModel>(logbook.path);
    test::WorkingSetRig rig;
    // The process-wide store is used so that the logbook models, which are given just a path, find
    // the same passwords as the working set.
    auto &store = platform::CredentialStore::shared();
    prefs::PrefsEnvironment env = rig.environment();
    env.credentials = &store;
    // A real logbook file takes the place of the rig's in-memory one, because the search at the
    // end has to cover what the logbook writes to disk.
    env.logbook = prefs::makeLogModelPrefsLogbook(log);
    // An old Base64 callbook password is read once, moved, blanked.
    rig.defaults->setString(QStringLiteral("HamQthPassword"), QStringLiteral("b2rbMWMiH9NtoL=="));
    // Set-up must come after the old password is in the defaults, since that is when it is moved.
    prefs::PrefsWorkingSet ws(env);
    ws.setup();
    EXPECT_EQ(ws.callbookPassword(QStringLiteral("HamQthPassword")), QStringLiteral("old-secret"));
    EXPECT_FALSE(rig.defaults->hasStoredValue(QStringLiteral("HamQthPassword")));
    EXPECT_EQ(store.readPassword(QStringLiteral("HamQthPassword"), services::kCallbookCredentialAccount),
              QStringLiteral("old-secret"));

    ws.setLotwEntry(QStringLiteral("lotwpassword"), QStringLiteral("lotw-pass-1"));
    ws.setLotwEntry(QStringLiteral("LoTWSigningPW"), QStringLiteral("sign-pass-2"));
    ws.setEqslEntry(QStringLiteral("eqslpassword"), QStringLiteral("eqsl-pass-3"));
    ws.setClublogEntry(QStringLiteral("Password"), QStringLiteral("club-pass-4"));
    // Callbook passwords go through their own method, which can return an alert; no value means
    // that it was stored.
    EXPECT_FALSE(ws.setCallbookPassword(QStringLiteral("QrzPassword"), QStringLiteral("qrz-pass-5")).has_value());
    const int row = ws.addClusterNode(-1);
    ws.setClusterNodeField(row, QStringLiteral("name"), QStringLiteral("Node"));
    ws.setClusterNodeField(row, QStringLiteral("password"), QStringLiteral("node-pass-6"));
    // The own-call entry name is data, not SQL.
    ws.lotwLastQslChanged(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC), 1, QStringLiteral("X'); DROP TABLE prefs;--"));
    const prefs::SaveOutcome out = ws.save(0);
    EXPECT_TRUE(out.closeWindow);
    // Brings the defaults file up to date, so that the search below reads what was really written.
    ASSERT_TRUE(rig.defaults->synchronize());
    // The quote and the semicolon come back as part of the name, and the table can still be read,
    // so the name was not run as a statement.
    EXPECT_EQ(log->readPrefsForEntry(QStringLiteral("LastLotwQsl_X'); DROP TABLE prefs;--")), QStringLiteral("2024-01-01 00:00:00"));

    // Back through the logbook: the store answers.
    auto log2 = std::make_shared<logbook::LogModel>(logbook.path);
    EXPECT_EQ(log2->getLotwPrefs().value(QStringLiteral("lotwpassword")).toString(), QStringLiteral("lotw-pass-1"));
    EXPECT_EQ(log2->getClublogPrefs().value(QStringLiteral("Password")).toString(), QStringLiteral("club-pass-4"));
    // Node addresses live in the defaults, but their passwords are filled in when the list is
    // loaded.
    EXPECT_EQ(cluster::loadClusterAddresses(*rig.defaults).value(0).password, QStringLiteral("node-pass-6"));

    // No file of the test home holds any of them, in the clear or in Base64.
    QStringList roots = {rig.dir.path(), QFileInfo(logbook.path).absolutePath(), QDir::homePath()};
    const QList<QByteArray> secrets = {"lotw-pass-1", "sign-pass-2", "eqsl-pass-3", "club-pass-4", "qrz-pass-5",
                                       "node-pass-6", "old-secret"};
    int files = 0;
    for (const QString &root : roots) {
        // Hidden files have to be asked for, as settings are often kept in them, and subfolders
        // are walked as well.
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // Files above 50 MiB are passed over because each one is read into memory whole, and
            // files that cannot be opened are not counted.
            if (f.size() > 50 * 1024 * 1024 || !f.open(QIODevice::ReadOnly))
                continue;
            ++files;
            const QByteArray bytes = f.readAll();
            for (const QByteArray &s : secrets) {
                EXPECT_FALSE(bytes.contains(s)) << f.fileName().toStdString() << " holds " << s.constData();
                EXPECT_FALSE(bytes.contains(s.toBase64())) << f.fileName().toStdString();
            }
        }
    }
    // Without a lower bound the test would also pass if the search had found no files to look at.
    EXPECT_GT(files, 1);
}
