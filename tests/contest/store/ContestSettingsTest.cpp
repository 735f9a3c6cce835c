// The contest settings as every reader sees them: out-of-range and missing
// values take their fallbacks on each read and are never written back; the
// CW number rules; the score-board passwords between the settings file and
// the credential store.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include "contest/store/ContestSettings.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

// Gives each test an empty settings file in a temporary directory. The directory is declared first
// because the path of the settings comes from it, and so it is also removed last.
class ContestSettingsFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> d = UserDefaults::atPath(dir.filePath(QStringLiteral("settings.conf")));
};

TEST_F(ContestSettingsFile, FallbacksApplyOnEveryReadAndAreNeverWrittenBack)
{
    using Read = std::function<QVariant(const UserDefaults &, const QString &key)>;
    // The readers are wrapped in one signature so that a table row can name the one it needs.
    // Those bound to a fixed setting ignore the key; only the integer reader uses it.
    const Read autoCq = [](const UserDefaults &u, const QString &) { return contestAutoCqPause(u); };
    const Read autoCqPhone = [](const UserDefaults &u, const QString &) { return contestAutoCqPhonePause(u); };
    const Read integer = [](const UserDefaults &u, const QString &key) { return contestInteger(u, key); };
    const Read sdcPort = [](const UserDefaults &u, const QString &) { return int(contestSdcLink(u).port); };
    const Read sdcHost = [](const UserDefaults &u, const QString &) { return contestSdcLink(u).host; };
    const Read spotPort = [](const UserDefaults &u, const QString &) {
        return int(contestBroadcastTarget(u, ContestBroadcast::Spot).port);
    };
    const Read infoHost = [](const UserDefaults &u, const QString &) { return contestBroadcastTarget(u, ContestBroadcast::Info).host; };
    const Read skimmerHost = [](const UserDefaults &u, const QString &) { return contestSkimmerLink(u).host; };
    const Read skimmerPort = [](const UserDefaults &u, const QString &) { return int(contestSkimmerLink(u).port); };
    struct Case {
        const char *key;
        QVariant stored;  // invalid: nothing stored
        Read read;
        QVariant expected;
    };
    // At 300 characters this is longer than the 253 a DNS name may have, so the row that stores it
    // expects the fallback host.
    const QString longHost(300, QLatin1Char('a'));
    // Rows sit on both sides of a limit where there is one: port 1023 is refused, 1024 kept and
    // 65536 refused. A value out of range takes the fallback and is not moved to the nearest
    // limit, so a font size of 21 reads as 12, not 20. The automatic CQ pause is stored in tenths,
    // so 35 reads as 3.5. Hosts are trimmed first, which makes one of blanks count as missing.
    const Case cases[] = {
        {"C_AutoCqIdx", 0, autoCq, 2.0},
        {"C_AutoCqIdx", -7, autoCq, 2.0},
        {"C_AutoCqIdx", 35, autoCq, 3.5},
        {"C_AutoCqIdx", QStringLiteral("junk"), autoCq, 2.0},
        {"C_AutoCqPhoneIdx", QVariant(), autoCqPhone, 2.0},
        {"C_RttyFontSize", 0, integer, 12},
        {"C_RttyFontSize", 7, integer, 7},
        {"C_RttyFontSize", 20, integer, 20},
        {"C_RttyFontSize", 21, integer, 12},  // beyond the pop-up's sizes
        {"C_RttyInterface", 9, integer, 0},
        {"C_RttyRxInterface", -1, integer, 0},
        {"C_DupeCheckMode", 3, integer, 3},  // a value of its own: no dupes at all
        {"C_DupeCheckMode", -2, integer, 0},
        {"C_GeneralDupeMinutes", -30, integer, 0},
        {"C_RttySdcPort", 1023, sdcPort, 40100},
        {"C_RttySdcPort", 1024, sdcPort, 1024},
        {"C_RttySdcPort", 65536, sdcPort, 40100},
        {"C_RttySdcHost", QVariant(), sdcHost, QStringLiteral("localhost")},
        {"C_RttySdcHost", QStringLiteral(" decoder.lan "), sdcHost, QStringLiteral("decoder.lan")},
        {"C_UdpN1mmSpotPort", 0, spotPort, 12070},
        {"C_UdpN1mmSpotPort", 70000, spotPort, 12070},
        {"C_UdpN1mmSpotPort", 12071, spotPort, 12071},
        {"C_UdpN1mmInfoHost", QStringLiteral("   "), infoHost, QStringLiteral("255.255.255.255")},
        {"C_UdpN1mmInfoHost", longHost, infoHost, QStringLiteral("255.255.255.255")},
        {"C_UdpN1mmInfoHost", QStringLiteral("192.168.1.255"), infoHost, QStringLiteral("192.168.1.255")},
        {"C_SkimmerHost", QVariant(), skimmerHost, QStringLiteral("127.0.0.1")},
        {"C_SkimmerPort", QVariant(), skimmerPort, 12166},
        {"C_SkimmerPort", -1, skimmerPort, 12166},
    };
    for (const Case &c : cases) {
        const QString key = QLatin1String(c.key);
        // Rows share keys and one settings file, so the value of an earlier row has to go before a
        // row that stores nothing can test the missing case.
        d->removeObject(key);
        if (c.stored.isValid())
            d->setObject(key, c.stored);
        const QVariant got = c.read(*d, key);
        // Compared as text because the readers return different types; a double 2.0 and an integer
        // 2 both read as "2".
        EXPECT_EQ(got.toString(), c.expected.toString()) << c.key << " = " << c.stored.toString().toStdString();
        // For a row that stored nothing, this expects an invalid value, so a reader that saved its
        // fallback would be caught too.
        EXPECT_EQ(d->objectForKey(key), c.stored) << c.key << " was written back";
    }
}

TEST_F(ContestSettingsFile, EveryKeyHasAShippedDefaultTheReadersAccept)
{
    QString error;
    // This test stores no values of its own, so each lookup below is answered by the registered
    // defaults.
    ASSERT_TRUE(d->registerDefaultsFromJson(
        QDir(tvk::test::sourceDir()).filePath(QStringLiteral("resources/defaults.json")), &error))
        << error.toStdString();
    for (const ContestSettingSpec &s : contestSettingTable()) {
        if (s.type == ContestSettingType::ColourList)
            continue;  // no list: the built-in colours answer
        // Fatal, because the checks that follow would otherwise judge a value that is not there.
        ASSERT_TRUE(d->objectForKey(s.key).isValid()) << s.key.toStdString() << " has no default";
        if (s.type == ContestSettingType::Integer) {
            // A default outside the limits of its own table entry would be replaced on reading,
            // and the shipped value would never take effect.
            const qint64 v = d->integerForKey(s.key);
            EXPECT_TRUE(v >= s.minimum && v <= s.maximum) << s.key.toStdString() << " default out of its range";
        }
        // A host ships as the readers take a missing one: the broadcasts
        // reach every station of the local network, as the logbook's do.
        if (s.isHost) {
            EXPECT_EQ(d->stringForKey(s.key), s.textFallback) << s.key.toStdString();
        }
    }
    // Spelled as the readers outside the contest side spell them.
    for (const char *key : {"C_UdbN1mmInfoEnable", "C_UdpN1mmInfoHost", "C_UdpN1mmInfoPort", "C_UdbWsjtFillDx",
                            "C_Lead_0toT", "UseCheatDb", "SwitchPttForAudio", "SB_CabrilloUpload_2", "C_QTC_RTTY_Out_Macro_6",
                            "C_Audio_Qtc_In_7", "C_CwMemory_208", "C_RttyMemory_301"})
        EXPECT_NE(contestSetting(QLatin1String(key)), nullptr) << key;
    EXPECT_EQ(contestSetting(QStringLiteral("SB_Password")), nullptr);  // a credential item, never a setting
}

TEST(ContestNumberRules, NumbersAndReportsAsSentInCw)
{
    ContestNumberRules lead, zeros, cut, letters, cutAndLead;
    lead.leadZeroToT = true;
    zeros.zeroToT = true;
    cut.cutZero = true;
    letters.oneToA = letters.nineToN = true;
    // With both rules on, leading zeros are cut before any could become T, so "007" is sent as "7"
    // and not as "TT7".
    cutAndLead.cutZero = cutAndLead.leadZeroToT = true;
    struct Case {
        const ContestNumberRules *rules;
        const char *number, *sent;
    };
    // The leading rule changes zeros up to the first other digit: "070" gives "T70", "700" stays,
    // and a lone "0" becomes "T". The general rule changes each zero, giving "T7T". Cutting leaves
    // at least one digit, so "000" gives "0" and not an empty number.
    const Case cases[] = {
        {&lead, "007", "TT7"},   {&lead, "070", "T70"},   {&lead, "700", "700"},  {&lead, "0", "T"},
        {&zeros, "070", "T7T"},  {&zeros, "100", "1TT"},  {&cut, "007", "7"},     {&cut, "0", "0"},
        {&cut, "000", "0"},      {&letters, "191", "ANA"}, {&letters, "0", "0"},  {&cutAndLead, "007", "7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(contestCwNumber(QLatin1String(c.number), *c.rules), QLatin1String(c.sent)) << c.number;
    ContestNumberRules rst;
    // Reports have a nine rule of their own. The one for numbers, set in letters, must leave "599"
    // alone.
    rst.rstNineToN = true;
    EXPECT_EQ(contestCwReport(QStringLiteral("599"), rst), QStringLiteral("5NN"));
    EXPECT_EQ(contestCwReport(QStringLiteral("599"), letters), QStringLiteral("599"));  // numbers only
}

TEST_F(ContestSettingsFile, BothZeroRulesStoredOnTheLeadingRuleWins)
{
    d->setBool(QStringLiteral("C_Lead_0toT"), true);
    d->setBool(QStringLiteral("C_0toT"), true);
    // The reader settles the conflict, so code that takes its rules from here never sees both
    // switched on. With only the general rule "070" would be sent as "T7T".
    const ContestNumberRules r = readContestNumberRules(*d);
    EXPECT_TRUE(r.leadZeroToT);
    EXPECT_FALSE(r.zeroToT);
    EXPECT_EQ(contestCwNumber(QStringLiteral("070"), r), QStringLiteral("T70"));
}

// The credential service of a computer without one.
class ContestSettingsNoCredentialService : public tvk::platform::InMemoryCredentialStore {
public:
    // Only the availability differs from the in-memory store, so a refused save in the test below
    // comes from this answer and not from a failing write.
    bool isAvailable() const override { return false; }
};

TEST_F(ContestSettingsFile, AnOldScoreBoardPasswordIsUsedUntilItIsMovedIntoTheCredentialStore)
{
    auto &store = tvk::platform::CredentialStore::shared();
    // The shared store belongs to the whole process, so an item left by another test is removed
    // before the empty case is checked.
    store.deletePassword(QStringLiteral("ContestScoreBoard"), QStringLiteral("SB_Password_2"));
    EXPECT_FALSE(readContestScoreBoardPassword(*d, 2));
    // Base64 of "s3cret", with a line break as other programs write it.
    d->setString(QStringLiteral("SB_Password_2"), QStringLiteral("czNj\ncmV0"));
    // With no item in the store, the reader falls back to the settings value, and decoding has to
    // skip the line break inside it.
    EXPECT_EQ(readContestScoreBoardPassword(*d, 2), QStringLiteral("s3cret"));

    // Saving does the move: the password goes into the store and the old setting is removed, so no
    // readable copy stays in the settings file.
    ASSERT_TRUE(saveContestScoreBoardPassword(*d, 2, QStringLiteral("s3cret")));
    EXPECT_FALSE(d->hasStoredValue(QStringLiteral("SB_Password_2")));
    EXPECT_EQ(store.readPassword(QStringLiteral("ContestScoreBoard"), QStringLiteral("SB_Password_2")),
              QStringLiteral("s3cret"));
    // The setting is gone by now, so this answer can only come from the credential store.
    EXPECT_EQ(readContestScoreBoardPassword(*d, 2), QStringLiteral("s3cret"));
    EXPECT_FALSE(readContestScoreBoardPassword(*d, 1) == QStringLiteral("s3cret"));  // one item per board
}

TEST_F(ContestSettingsFile, WithoutACredentialServiceNoPasswordIsStoredAndTheOldOneStays)
{
    // Replaces the store for the whole process. The checks that follow are non-fatal, so the last
    // line is reached even if one fails and later tests get a working store again.
    tvk::platform::CredentialStore::setShared(std::make_unique<ContestSettingsNoCredentialService>());
    // Board 1 uses the key without a number, while board 2 has the suffix _2.
    d->setString(QStringLiteral("SB_Password"), QStringLiteral("czNjcmV0"));
    QString error;
    EXPECT_FALSE(saveContestScoreBoardPassword(*d, 1, QStringLiteral("new"), &error));
    EXPECT_FALSE(error.isEmpty());
    // The old entry may go only after the store has taken the new password; removed earlier, a
    // failed save would lose the only copy.
    EXPECT_EQ(d->stringForKey(QStringLiteral("SB_Password")), QStringLiteral("czNjcmV0"));
    tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>());
}

} // namespace
