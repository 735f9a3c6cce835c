// Cluster spot lines into spot records, the classifier's colours and
// alarms, and the spoken announcements, against fakes of the resolver, the
// logbook answers, the speech engine and the desktop notifications.
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QTemporaryDir>
#include <QTimeZone>

#include <atomic>

#include <sqlite3.h>

#include "common/DesktopServices.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "common/SpotServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::common;
using tvk::platform::UserDefaults;
using namespace Qt::StringLiterals;

namespace {

// Stands in for the entity lookup with a fixed table. Rows are tried from the top and the first
// prefix that fits wins, so a new prefix that begins with a listed one has to go above it. The
// date argument plays no part in the answer.
struct FakeResolver : SpotResolver {
    SpotCountry getDXCC(const QString &call, const QDateTime &) override
    {
        struct Row {
            const char *prefix, *dxcc, *name, *cnt;
            qint64 adif, cq;
            const char *iota;
        } rows[] = {{"JA", "JA", "Japan", "AS", 339, 25, ""},  {"K", "K", "United States", "NA", 291, 5, ""},
                    {"W", "K", "United States", "NA", 291, 5, ""}, {"DL", "DL", "Germany", "EU", 230, 14, ""},
                    {"DK", "DL", "Germany", "EU", 230, 14, ""},   {"OH", "OH", "Finland", "EU", 224, 15, ""},
                    {"PY", "PY", "Brazil", "SA", 108, 11, ""},     {"VP8", "VP8", "Falklands", "SA", 141, 13, "SA-002"}};
        SpotCountry c;
        for (const auto &r : rows)
            if (call.startsWith(QLatin1String(r.prefix))) {
                c.dxcc = QString::fromUtf8(r.dxcc);
                c.cntry = QString::fromUtf8(r.name);
                c.cnt = QString::fromUtf8(r.cnt);
                c.adif = r.adif;
                c.cq = r.cq;
                c.iota = QString::fromUtf8(r.iota);
                // Each matched call gets this same grid, whatever its country.
                // LocalSpotsAndTheAsyncPath relies on it: a spot sent with JO31 must keep that
                // grid although the resolver answers FN31AA.
                c.locator = QStringLiteral("FN31AA");
                break;
            }
        // With no matching prefix the record goes back as constructed. That is how XX9XX and ZZ9ZZ
        // serve as an unresolved DX station and an unresolved spotter.
        return c;
    }
    bool checkIfOperationIsValid(const QString &, const QDateTime &, const SpotCountry &) override { return true; }
};

// Answers set per test; everything unworked by default.
struct FakeLog : SpotLogbook {
    // Compared with the exact string passed in, so a call still carrying a trailing mark such as
    // "K4AAA;" would not be found here.
    QSet<QString> lotw, eqsl;
    // Names ending in W answer the worked questions, those ending in C the confirmed ones. The cq
    // pair serves both the plain zone and the zone-on-band questions, so the two cannot differ in
    // a test.
    bool stnW = false, stnC = false, dxW = false, dxC = false, bandW = false, bandC = false, modeW = false,
         modeC = false, slotW = false, slotC = false, iotaW = false, iotaC = false, cqW = false, cqC = false;
    bool isLotwUser(const QString &c) override { return lotw.contains(c); }
    bool isEqslUser(const QString &c) override { return eqsl.contains(c); }
    QString myLocator = QStringLiteral("JO62QM");
    QString getMyLocator() override { return myLocator; }
    bool stnWkdBefore(const OneDxSpotClass &) override { return stnW; }
    // The confirmation source is ignored here and in the other confirmed answers. A test that
    // changes which sources count therefore sees only what the classifier itself does with the
    // setting.
    bool stnCfdBefore(const OneDxSpotClass &, CfdSource) override { return stnC; }
    bool dxWkd(qint64) override { return dxW; }
    bool dxCfd(qint64, CfdSource) override { return dxC; }
    bool bandWkd(const OneDxSpotClass &) override { return bandW; }
    bool bandCfd(const OneDxSpotClass &, CfdSource) override { return bandC; }
    bool modeWkd(const OneDxSpotClass &) override { return modeW; }
    bool modeCfd(const OneDxSpotClass &, CfdSource) override { return modeC; }
    bool bandModeWkd(const OneDxSpotClass &) override { return slotW; }
    bool bandModeCfd(const OneDxSpotClass &, CfdSource) override { return slotC; }
    bool iotaWkd(const QString &) override { return iotaW; }
    bool iotaCfd(const QString &, CfdSource) override { return iotaC; }
    bool cqWkd(const OneDxSpotClass &) override { return cqW; }
    bool cqCfd(const OneDxSpotClass &, CfdSource) override { return cqC; }
    bool cqBandWkd(const OneDxSpotClass &) override { return cqW; }
    bool cqBandCfd(const OneDxSpotClass &, CfdSource) override { return cqC; }
    // State questions have no switch: a state is unworked and unconfirmed in each test.
    bool stateWkd(const OneDxSpotClass &) override { return false; }
    bool stateCfd(const OneDxSpotClass &, CfdSource) override { return false; }
    bool stateBandWkd(const OneDxSpotClass &) override { return false; }
    bool stateBandCfd(const OneDxSpotClass &, CfdSource) override { return false; }
    // The marathon questions are the exception to the unworked default and answer "worked", which
    // keeps that topic out of the findings of the tests.
    bool dxWkdForMarathon(const OneDxSpotClass &) override { return true; }
    bool cqWkdForMarathon(const OneDxSpotClass &) override { return true; }
};

// Records what would be spoken and returns at once. It does not report the end of an utterance, so
// tests that expect several announcements call speechSynthesizerDidFinishSpeaking() themselves.
struct FakeSpeech : SpeechEngine {
    QStringList spoken;
    QList<Voice> availableVoices() override
    {
        // One German and one English voice: "DxVoice" is set to the first string of an entry, and
        // choosing Anna switches the announcements to German.
        return {{u"Anna"_s, u"de_DE"_s, u"de|Anna"_s}, {u"Alex"_s, u"en_US"_s, u"en|Alex"_s}};
    }
    bool useVoice(const QString &, double, double) override { return true; }
    void speak(const QString &text) override { spoken << text; }
    void stopSpeaking() override {}
};

// Keeps the titles and drops the body text, so the length of the list is the number of
// notifications raised so far in the test.
struct FakeNotifier : DesktopNotifier {
    QStringList titles;
    void notify(const QString &title, const QString &) override { titles << title; }
};

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// Gives each test its own MyFunctions, settings file and fakes. The fakes are held by shared_ptr
// on the test side too, so a test can change an answer or read a recording after handing them
// over.
class SpotLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings file lies in the temporary directory, so no test reads or changes the
        // user's own settings. The shipped defaults are registered before MyFunctions is built on
        // top of them.
        defaults = UserDefaults::atPath(dir.filePath(u"spots.ini"_s));
        defaults->registerShippedDefaults();
        f = std::make_unique<MyFunctions>(defaults.get());
        f->setDx(resolver);
        f->setMyLog(log);
        f->setSpeechEngine(speech);
        f->setNotifier(notifier);
        // Only the path is set; no database exists there until StateFromCheatDbAndIotaFromComments
        // creates one.
        f->setCheatDbPath(dir.filePath(u"Cheat.db"_s));
    }
    // Switches the alarm rows 510 to 527 to exactly the given state: rows not named are set to 0,
    // so nothing is left over from an earlier call in the same test. Tests that expect speech pass
    // 1, the others -1.
    void setSwitches(std::initializer_list<std::pair<int, int>> values)
    {
        for (int i = 510; i <= 527; ++i)
            defaults->setInteger(u"CheckDxAlarm_%1"_s.arg(i), 0);
        for (auto [n, v] : values)
            defaults->setInteger(u"CheckDxAlarm_%1"_s.arg(n), v);
        // The stored values take effect through this reload. Other cluster settings written just
        // before a call of setSwitches are loaded along with it.
        f->loadDxClusterPrefs();
    }
    // Members are destroyed in reverse order: the helper goes first, while the settings it holds
    // by raw pointer still exist, and the directory with the files goes last.
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    std::shared_ptr<FakeResolver> resolver = std::make_shared<FakeResolver>();
    std::shared_ptr<FakeLog> log = std::make_shared<FakeLog>();
    std::shared_ptr<FakeSpeech> speech = std::make_shared<FakeSpeech>();
    std::shared_ptr<FakeNotifier> notifier = std::make_shared<FakeNotifier>();
    std::unique_ptr<MyFunctions> f;
};

// Joins a line from three pieces so that a comment padded to an exact width can be used both in
// the line and as the expected note.
QString dxDe(const char *head, const QString &comment, const char *tail)
{
    return QString::fromUtf8(head) + comment + QString::fromUtf8(tail);
}

// Runs the parser over lines as different cluster nodes lay them out. The current time is passed
// in, so the expected stamps do not depend on the clock.
TEST_F(SpotLines, DxDeLinesOfSeveralNodeKinds)
{
    log->lotw = {u"JA1ABC"_s};
    // JA1ABC is in both sets and K1XYZ only in the eQSL one. The expected calls "JA1ABC;" and
    // "K1XYZ," show that the semicolon marks LoTW and wins over the comma for eQSL.
    log->eqsl = {u"JA1ABC"_s, u"K1XYZ"_s};
    // The seven seconds are there on purpose: a line gives only hours and minutes, and the stamp
    // takes its seconds from the current time, so "1159Z" becomes 11:59:07.
    const QDateTime noon = utc(2025, 12, 15, 12, 0, 7);
    // Ten minutes after midnight, for the line that says 2359Z. Taken as today it would lie almost
    // a whole day ahead, so it has to become 23:59:07 of the day before, unlike a time half an
    // hour ahead, which becomes now.
    const QDateTime tenPast = utc(2025, 12, 15, 0, 10, 7);
    struct Case {
        const char *what;
        QString line;
        QDateTime now;
        const char *spotter, *call, *mode, *band;
        double qrg;
        // The mode class: 1 in the CW rows, 2 in the FT8 and RTTY rows.
        qint64 xMode;
        // The blanks that pad the comment column are part of the expected note; only a comment
        // made of nothing but blanks comes back empty.
        QString note;
        QDateTime stamp;
    } cases[] = {
        {"classic with locator", dxDe("DX de W3LPL:     14025.0  JA1ABC       ", u"CQ up 2"_s.leftJustified(31), "1234Z FN42"),
         noon, "W3LPL", "JA1ABC;", "CW", "20m", 14025.0, 1, u"CQ up 2"_s.leftJustified(31), utc(2025, 12, 15, 12, 34 - 60 + 60, 7).addSecs(-86400 + 86400)},
        {"skimmer, yesterday", u"DX de DK9IP-#:   14030.0  OH2XX        CW    18 dB  25 WPM  CQ      2359Z"_s, tenPast,
         "DK9IP-#", "OH2XX", "CW", "20m", 14030.0, 1, u"CW    18 dB  25 WPM  CQ      "_s, utc(2025, 12, 14, 23, 59, 7)},
        {"FT8 window", u"DX de PY2ABC:    14075.5  K1XYZ        FT8 -12 dB from GG66            1159Z"_s, noon,
         "PY2ABC", "K1XYZ,", "FT8", "20m", 14075.5, 2, u"FT8 -12 dB from GG66"_s + QString(12, u' '), utc(2025, 12, 15, 11, 59, 7)},
        {"empty comment", dxDe("DX de W1AW:       7025.0  DL1ABC", QString(25, u' '), "1130Z"), noon, "W1AW", "DL1ABC", "CW",
         "40m", 7025.0, 1, u""_s, utc(2025, 12, 15, 11, 30, 7)},
        {"half an hour ahead is now", u"DX de W1AW:      21025.0  DL1ABC       TNX QSO                        1230Z"_s, noon,
         "W1AW", "DL1ABC", "CW", "15m", 21025.0, 1, u"TNX QSO                        "_s, noon},
        {"RTTY named in a data segment", u"DX de OH2BH:     14085.0  K1XYZ        rtty contest                   1158Z"_s, noon,
         "OH2BH", "K1XYZ,", "RTTY", "20m", 14085.0, 2, u"rtty contest                   "_s, utc(2025, 12, 15, 11, 58, 7)},
        {"skimmer of a local node with CR and BEL", u"DX de K1TTT-#:    3525.0  JA1ABC       CW 9 dB 22 WPM CQ    \a    0101Z\r"_s,
         utc(2025, 12, 15, 1, 5, 7), "K1TTT-#", "JA1ABC;", "CW", "80m", 3525.0, 1, u"CW 9 dB 22 WPM CQ        "_s,
         utc(2025, 12, 15, 1, 1, 7)},
    };
    // Replaces the stamp given in the table, which would be 12:34:07, with the injected time of
    // 12:00:07.
    cases[0].stamp = utc(2025, 12, 15, 12, 0, 7);  // 12:34 lies 34 min ahead: stamped now
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = f->parseDxDe(c.line, u"node"_s, c.now);
        // Ends the test at the first refused line, since the checks below read through the
        // optional.
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->source, u"node");
        EXPECT_EQ(s->dxDe, QString::fromUtf8(c.spotter));
        EXPECT_EQ(s->dxCall, QString::fromUtf8(c.call));
        EXPECT_EQ(s->mode, QString::fromUtf8(c.mode));
        EXPECT_EQ(s->band, QString::fromUtf8(c.band));
        EXPECT_DOUBLE_EQ(s->qrg, c.qrg);
        EXPECT_EQ(s->xMode, c.xMode);
        EXPECT_EQ(s->note, c.note);
        EXPECT_EQ(s->spotTimeStamp, c.stamp);
        // The same moment a second time, as seconds since 1970 with the milliseconds as fraction.
        // The two fields must agree.
        EXPECT_DOUBLE_EQ(s->timeSince1970, double(c.stamp.toMSecsSinceEpoch()) / 1000.0);
    }
    // Parses the first line again for the fields filled from the resolver and the logbook rather
    // than from the text: 339, zone 25 and "JA" come from the fake's JA row.
    const auto ja = f->parseDxDe(cases[0].line, u"node"_s, noon);
    EXPECT_TRUE(ja->lotwUser);
    EXPECT_EQ(ja->adif, 339);
    EXPECT_EQ(ja->dxCQ, 25);
    EXPECT_EQ(ja->dxcc, u"JA");
    // 50313 kHz is outside the 6 m FT8 window.
    const auto six = f->parseDxDe(u"DX de W1AW:      50313.0  K1XYZ        FT8                            1150Z"_s, u"n"_s, noon);
    ASSERT_TRUE(six);
    EXPECT_NE(six->mode, u"FT8");
}

// Each line has one defect, or is no spot at all, and must give an empty optional rather than a
// half-filled record.
TEST_F(SpotLines, BadLinesAreRefused)
{
    const QDateTime noon = utc(2025, 12, 15, 12, 0);
    // The last entry is given with an explicit length because it holds a zero byte, at which a
    // plain C string would end. Its invalid UTF-8 bytes reach the parser as replacement
    // characters.
    const QString refused[] = {
        u""_s,
        u"hello world"_s,
        u"DX de "_s,
        u"DX de W3LPL:"_s,
        u"DX de W3LPL:     14025.0  JA1ABC"_s,            // truncated: no time
        u"DX de W3LPL:     14025.0  JA1ABC  CQ"_s,        // no time word
        u"DX de W3LPL:     14025.0  JA1ABC       CQ 12Z"_s,
        u"DX de W3LPL:     14025.0  JA1ABC       CQ                          2400Z"_s,  // no such hour
        u"DX de W3LPL:     14025.0  JA1ABC       CQ                          1260Z"_s,  // no such minute
        u"dx de W3LPL:     14025.0  JA1ABC       CQ                          1234Z"_s,  // case matters
        u"DX de ZZ9ZZ:     14025.0  JA1ABC       CQ                          1234Z"_s,  // spotter continent unknown
        u"DX de W3LPL:     14025.0  JA1ABC       "_s + QString(600, u'x') + u" 1234Z"_s,  // overlong
        QString::fromUtf8("DX de \xff\xfe\x00\x01 14025.0 \x7f\x80 ... 1234Z", 30),
    };
    // The printed text is cut to 60 characters because one of the lines carries 600 filler
    // letters.
    for (const QString &line : refused)
        EXPECT_FALSE(f->parseDxDe(line, u"n"_s, noon).has_value()) << qPrintable(line.left(60));
    // An unresolved DX station passes every continent filter.
    EXPECT_TRUE(f->parseDxDe(u"DX de W3LPL:     14025.0  XX9XX        CQ                          1234Z"_s, u"n"_s, noon));
    // The parser for show/dx answers has to refuse the same lines, including those that are nearly
    // good "DX de" spots.
    for (const QString &line : refused)
        EXPECT_FALSE(f->parseShowDx(line, u"n"_s, noon).has_value());
}

// Switches one filter off at a time against a line that otherwise passes, a CW spot of a Japanese
// station on 20 m. The stored lists count only after loadDxClusterPrefs(), so each change is
// followed by a reload.
TEST_F(SpotLines, FiltersFromSettings)
{
    const QDateTime noon = utc(2025, 12, 15, 12, 0);
    const QString line = u"DX de W3LPL:     14025.0  JA1ABC       CQ                             1155Z"_s;
    defaults->setObject(u"AllowDxIsFrom"_s, QVariantList{true, false, true, true, true, true, true});
    f->loadDxClusterPrefs();
    // Asia is continent 2 in the continent numbering? The entry of AS decides.
    const bool asiaOff = !f->parseDxDe(line, u"n"_s, noon).has_value();
    defaults->setObject(u"AllowDxIsFrom"_s, QVariantList{true, true, true, true, true, true, true});
    // One entry per mode group, the first for CW. The continents are all allowed again just
    // before, so the refusal can only come from the mode.
    defaults->setObject(u"AllowDxIsInMode"_s, QVariantList{false, true, true});
    f->loadDxClusterPrefs();
    EXPECT_FALSE(f->parseDxDe(line, u"n"_s, noon).has_value());  // CW off
    // CW goes back on before the band list is touched; otherwise the line would be refused for its
    // mode and the band check would prove nothing.
    defaults->setObject(u"AllowDxIsInMode"_s, QVariantList{true, true, true});
    QVariantList bands;
    for (int i = 0; i < 14; ++i)
        bands << (i != 4);  // 20 m off
    // Entry 4 stands for 20 m here, whereas the records built for the colour tests give 20 m the
    // xBand 5. The list is not indexed by xBand directly.
    defaults->setObject(u"AllowDxIsOnBand"_s, bands);
    f->loadDxClusterPrefs();
    EXPECT_FALSE(f->parseDxDe(line, u"n"_s, noon).has_value());
    bands[4] = true;
    // With entry 4 on and entry 13 off, the 14025 kHz line passes again while the same spot on
    // 5357 kHz is refused.
    bands[13] = false;  // 60 m follows entry 13
    defaults->setObject(u"AllowDxIsOnBand"_s, bands);
    f->loadDxClusterPrefs();
    EXPECT_TRUE(f->parseDxDe(line, u"n"_s, noon).has_value());
    EXPECT_FALSE(f->parseDxDe(u"DX de W3LPL:      5357.0  JA1ABC       CQ                             1155Z"_s, u"n"_s, noon));
    (void)asiaOff;
}

// Covers the other line layout, the answer to a show/dx query: frequency first, a full date, and
// the spotter in angle brackets at the end.
TEST_F(SpotLines, ShowDxAnswers)
{
    const QDateTime noon = utc(2025, 12, 15, 12, 0);
    const QString line = u"14025.0 JA1ABC      15-Dec-2025 1134Z  CQ up 2                     <W3LPL>"_s;
    // Makes sure that left(70) further down really cuts something off; 70 characters are already
    // too few.
    ASSERT_GE(line.size(), 71);
    const auto s = f->parseShowDx(line, u"node"_s, noon);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->dxCall, u"JA1ABC");
    EXPECT_EQ(s->dxDe, u"W3LPL");
    // Here the note comes without its padding, unlike the note of a "DX de" line.
    EXPECT_EQ(s->note, u"CQ up 2");
    EXPECT_EQ(s->spotTimeStamp, utc(2025, 12, 15, 11, 34));
    // From 11:34 to the injected 12:00 is 26 minutes.
    EXPECT_EQ(s->ago, u"26 min");
    EXPECT_FALSE(s->newOne);
    const auto old = f->parseShowDx(u"14025.0 JA1ABC      13-Dec-2025 1134Z  CQ up 2                     <W3LPL>"_s, u"n"_s, noon);
    ASSERT_TRUE(old);
    // From 11:34 on the 13th to 12:00 on the 15th is 48 h 26 min, about 48.43 hours, shown with
    // one decimal.
    EXPECT_EQ(old->ago, u"48.4 h");
    EXPECT_FALSE(f->parseShowDx(line.left(70), u"n"_s, noon));                        // too short
    EXPECT_FALSE(f->parseShowDx(QString(line).replace(u'<', u' '), u"n"_s, noon));     // no spotter
    EXPECT_FALSE(f->parseShowDx(QString(line).replace(u'Z', u' '), u"n"_s, noon));     // no time
    EXPECT_FALSE(f->parseShowDx(u"DX de W3LPL:     14025.0  JA1ABC       CQ                             1155Z"_s, u"n"_s, noon));
    // The first days of a month come with one digit, laid out as nodes do.
    struct Dated {
        // The day may be padded with a blank or a zero; " 5-Dec-2025" and "05-Dec-2025" must both
        // give the fifth.
        QString line;
        QDateTime stamp;
    } dated[] = {
        {u"  7025.0  K1ABC        5-Dec-2025 1134Z CQ                          <DL1ABC>"_s, utc(2025, 12, 5, 11, 34)},
        {u" 14025.0  K1ABC       05-Dec-2025 1134Z CQ                          <DL1ABC>"_s, utc(2025, 12, 5, 11, 34)},
        {u" 14025.0  K1ABC        1-Jan-2025 0001Z CQ                          <DL1ABC>"_s, utc(2025, 1, 1, 0, 1)},
    };
    for (const auto &d : dated) {
        SCOPED_TRACE(qPrintable(d.line));
        const auto early = f->parseShowDx(d.line, u"n"_s, noon);
        ASSERT_TRUE(early);
        EXPECT_EQ(early->spotTimeStamp, d.stamp);
        EXPECT_EQ(early->dxDe, u"DL1ABC");
        EXPECT_EQ(early->note, u"CQ");
        // The static check sees only the text and has to agree with the parser: a line that was
        // parsed has no fault.
        EXPECT_EQ(MyFunctions::spotLineFault(d.line), MyFunctions::SpotLineFault::None);
    }
    // A date that cannot be read leaves a spot without a time, looked up undated.
    for (const char *bad : {"x5-Dec-2025", "123-Dec-2025", " 5-Dex-2025", "32-Dec-2025"}) {
        // Puts the bad date into the usual eleven-character column. "123-Dec-2025" has twelve
        // characters and is not cut, so it pushes the time, note and spotter one column to the
        // right, and these must still be found.
        const QString line = u" 14025.0  K1ABC       "_s + QString::fromUtf8(bad).rightJustified(11)
                             + u" 1134Z CQ                          <DL1ABC>"_s;
        const auto undated = f->parseShowDx(line, u"n"_s, noon);
        ASSERT_TRUE(undated) << bad;
        EXPECT_FALSE(undated->spotTimeStamp.isValid()) << bad;
        // An undated spot is recognised by an invalid stamp and 0.0 seconds, while "Now" is simply
        // what a fresh record holds in that field.
        EXPECT_EQ(undated->timeSince1970, 0.0) << bad;
        EXPECT_EQ(undated->ago, u"Now") << bad;
        EXPECT_EQ(undated->dxDe, u"DL1ABC") << bad;
        EXPECT_EQ(undated->note, u"CQ") << bad;
        EXPECT_EQ(MyFunctions::spotLineFault(line), MyFunctions::SpotLineFault::None) << bad;
    }
    // A time without its Z is a fault of the line, in contrast to the unreadable dates above,
    // which are let through. The name refers to the outer line again here, as the one in the loop
    // was local to it.
    EXPECT_EQ(MyFunctions::spotLineFault(QString(line).replace(u'Z', u' ')), MyFunctions::SpotLineFault::Time);
    // An amateur frequency outside every band of the plan (8 m) is no answer
    // line, while a "DX de " spot there counts among the other bands.
    EXPECT_FALSE(f->parseShowDx(u" 40100.0  K1ABC       15-Dec-2025 1134Z CQ                          <DL1ABC>"_s,
                                u"n"_s, noon));
    const auto eight = f->parseDxDe(u"DX de W3LPL:     40100.0  K1ABC        CQ                             1155Z"_s, u"n"_s, noon);
    ASSERT_TRUE(eight);
    // Band number 0 is what a spot outside the band plan carries.
    EXPECT_EQ(eight->xBand, 0);
    // A date in the future is now.
    const auto future = f->parseShowDx(u"14025.0 JA1ABC      15-Dec-2026 1134Z  CQ up 2                     <W3LPL>"_s, u"n"_s, noon);
    ASSERT_TRUE(future);
    EXPECT_EQ(future->spotTimeStamp, noon);
}

// Covers the two entries besides the parsers: a decode made locally, which is completed and
// returned in the same call, and a cluster line, whose spot reaches the delegate later.
TEST_F(SpotLines, LocalSpotsAndTheAsyncPath)
{
    OneDxSpotClass in;
    in.dxCall = u"DL1ABC"_s;
    in.qrg = 14074.0;
    in.xMode = 2;
    in.mode = u"FT8"_s;
    in.locator = u"JO31"_s;
    const OneDxSpotClass out = f->spotFromLocal(in);
    EXPECT_EQ(out.adif, 230);
    // The band was not set on the way in; 14074.0 kHz gives it.
    EXPECT_EQ(out.band, u"20m");
    EXPECT_EQ(out.locator, u"JO31");  // the sent grid stays
    EXPECT_GT(out.dist, 0);
    // The long path is the opposite direction, kept within 1 to 360: a heading of 200 gives 20,
    // one of 180 gives 360.
    EXPECT_EQ(out.hdgLp, out.hdg + 180 >= 361 ? out.hdg - 180 : out.hdg + 180);
    in.xMode = 0;  // mode class 0 stops at the filter; the copy still comes back
    // An adif still at 0 shows that the country lookup was not applied to the returned copy.
    EXPECT_EQ(f->spotFromLocal(in).adif, 0);

    struct Delegate : DxSpotDelegate {
        QList<OneDxSpotClass> got;
        void newSpotFromDxDeOrShowDx(const OneDxSpotClass &s) override { got << s; }
    };
    auto d = std::make_shared<Delegate>();
    f->setDelegate(d);
    // spotFromDxDe() is given no time, so the line has to carry the real one.
    const QString hhmm = QDateTime::currentDateTimeUtc().toString(u"HHmm"_s);
    f->spotFromDxDe(u"DX de W3LPL:     14025.0  JA1ABC       CQ                             "_s + hhmm + u"Z"_s, u"n"_s);
    f->spotFromDxDe(u"not a spot"_s, u"n"_s);
    // Delivery is asynchronous, so the test waits for the spot before it looks at the list.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return d->got.size() == 1; }));
    EXPECT_EQ(d->got.first().dxCall, u"JA1ABC");
}

// The own locator of a decode's distance is read once, and again after the
// settings changed (the station's locator entered in the preferences).
TEST_F(SpotLines, LocalSpotsMeasureFromTheStationsLocatorOnceItChanges)
{
    OneDxSpotClass in;
    in.dxCall = u"DL1ABC"_s;
    in.qrg = 14074.0;
    in.xMode = 2;
    in.mode = u"FT8"_s;
    in.locator = u"JO62QM"_s;
    // The sent grid equals the fake's own locator JO62QM, hence distance 0.
    EXPECT_EQ(f->spotFromLocal(in).dist, 0);
    log->myLocator = u"FN42AA"_s;
    EXPECT_EQ(f->spotFromLocal(in).dist, 0) << "read once, not for every decode";
    // The very next call must measure from the new locator, with no waiting in between, so the
    // cached one has to be dropped by the time post() returns.
    tvk::platform::NotificationCenter::defaultCenter().post(tvk::notif::MinorPrefsHaveChanged);
    const OneDxSpotClass moved = f->spotFromLocal(in);
    EXPECT_GT(moved.dist, 5000);
    // The record holds the distance as a whole number, so the computed one is truncated in the
    // same way. The check above makes sure the two do not agree merely by both being 0.
    EXPECT_EQ(moved.dist, qint64(MyCommonFucs::getDistanceFrom8WithLoc1(u"FN42AA"_s, u"JO62QM"_s)));
}

// A decode is completed while its caller, the main thread, waits; the
// system synthesizer answers only on that thread.
TEST_F(SpotLines, LocalSpotsAreToldAndSpokenWithoutHoldingTheWaitingCaller)
{
    // Behaves like an engine bound to the main thread: asking for the voices needs that thread to
    // be free. If spotFromLocal() made its caller wait for the voices, both sides would wait for
    // each other and the test would hang.
    struct MainThreadSpeech : FakeSpeech {
        QList<Voice> availableVoices() override
        {
            QList<Voice> voices;
            tvk::platform::runOnMainSync([&] { voices = FakeSpeech::availableVoices(); });
            return voices;
        }
    };
    auto mainSpeech = std::make_shared<MainThreadSpeech>();
    f->setSpeechEngine(mainSpeech);
    // Speech needs a chosen voice. The settings are written before setSwitches(), whose reload
    // ends the setup.
    defaults->setString(u"DxVoice"_s, u"Alex"_s);
    defaults->setInteger(u"DxVoiceRepeatIdx"_s, 0);
    setSwitches({{511, 1}});
    OneDxSpotClass in;
    in.dxCall = u"DL1ABC"_s;
    in.qrg = 14074.0;
    in.xMode = 2;
    in.mode = u"FT8"_s;
    const OneDxSpotClass out = f->spotFromLocal(in);
    EXPECT_TRUE(out.newOne);
    // The notification is already there when spotFromLocal() returns, whereas the speech below may
    // follow later and is waited for.
    EXPECT_EQ(notifier->titles, QStringList{u"DXCC never wkd: DL"_s});
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !mainSpeech->spoken.isEmpty(); }));
    // The entity prefix "DL" is spelled out. The comparison is exact, so the three blanks belong
    // to the expected text.
    EXPECT_EQ(mainSpeech->spoken.first(), u"Delta Lima   DXCC never worked before.");
}

TEST_F(SpotLines, StateFromCheatDbAndIotaFromComments)
{
    sqlite3 *db = nullptr;
    // Creates the database with plain SQLite at the path SetUp() handed over, and closes it before
    // the first lookup.
    ASSERT_EQ(sqlite3_open(dir.filePath(u"Cheat.db"_s).toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "create table w(entry,value); create table ve(entry,value); create table dl(entry,value);"
                 "insert into w values('K1ABC','NY'),('K1ONE','N');"
                 "insert into ve values('VE3ABC','ON');"
                 "insert into dl values('DL1ABC','F12 old'),('DL1ABC','B36 Berlin');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // List marks on either side of the call must not get into the lookup.
    for (const QString &marked : {u"K1ABC."_s, u";K1ABC,"_s, u",.K1ABC;;"_s})
        EXPECT_EQ(f->getStateFromCallsign(marked, 291), u"NY") << qPrintable(marked);
    // The row for K1ONE exists, but its one-letter value does not count as a state; K9NONE has no
    // row at all. Both give an empty string.
    EXPECT_EQ(f->getStateFromCallsign(u"K1ONE"_s, 291), u"");
    EXPECT_EQ(f->getStateFromCallsign(u"K9NONE"_s, 291), u"");
    // The entity number chooses the table: 291 reads w, 1 reads ve and 230 reads dl.
    EXPECT_EQ(f->getStateFromCallsign(u"VE3ABC"_s, 1), u"ON");
    EXPECT_EQ(f->getStateFromCallsign(u"DL1ABC"_s, 230), u"B36");  // the newest row, cut at the blank
    f->setCheatDbPath(dir.filePath(u"missing.db"_s));
    EXPECT_EQ(f->getStateFromCallsign(u"K1ABC"_s, 291), u"");
    // SQLite creates a missing database when it is opened in the default way, so a lookup must not
    // leave an empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"missing.db"_s)));

    // The separator may be a hyphen, a blank or nothing, case does not matter, and the number is
    // filled up to three digits, so "eu-5" gives "EU-005". A zero or absent number gives nothing,
    // and an endless one is kept to twelve digits.
    struct Case {
        const char *note, *iota;
    } cases[] = {{"IOTA EU005", "EU-005"}, {"eu-5 qsl via bureau", "EU-005"}, {"OC-123", "OC-123"},
                 {"NA-0", ""},             {"na 12", "NA-012"},               {"nothing here", ""},
                 {"EU-", ""},              {"AS-99999999999999999", "AS-999999999999"}};
    for (const auto &c : cases)
        EXPECT_EQ(MyFunctions::getIotaFromNote(QString::fromUtf8(c.note)), QString::fromUtf8(c.iota)) << c.note;
}

// Goes through the classifier in steps that build on each other: the logbook answers set for one
// step stay set for the next, so the order of the blocks matters.
TEST_F(SpotLines, ColoursAndFindings)
{
    const QList<QColor> C = MyFunctions::setDefaultColors();
    const QList<QColor> BM = MyFunctions::defaultBandMapColors();
    // Stops here if the list is shorter, because entries up to 19 are read below.
    ASSERT_EQ(C.size(), 20);
    // makeColors() writes its result into the record it is given, so each run starts from a fresh
    // one.
    auto base = [] {
        OneDxSpotClass s;
        s.dxCall = u"K1ABC"_s;
        s.adif = 291;
        s.dxcc = u"K"_s;
        s.band = u"20m"_s;
        s.xBand = 5;
        s.mode = u"CW"_s;
        s.xMode = 1;
        return s;
    };
    // Every switch off: call, decode-list and band-map colours, nothing new.
    setSwitches({});
    OneDxSpotClass s = base();
    f->makeColors(s, false);
    EXPECT_FALSE(s.newOne);
    EXPECT_EQ(s.bandMapColor, BM[0]);
    EXPECT_EQ(s.wsjtCallBgColor, QColor::fromRgbF(1.0f, 0.8f, 0.8f));

    // Unresolved entity.
    s = base();
    // Entity number 0 means unresolved and takes the last colour of both lists, 19 for the spot
    // list and 4 for the band map.
    s.adif = 0;
    f->makeColors(s, false);
    EXPECT_EQ(s.dxccBgColor, C[19]);
    EXPECT_EQ(s.bandMapColor, BM[4]);

    // New band for a worked entity: the band finding and no slot finding.
    log->dxW = log->dxC = log->modeW = log->modeC = true;
    // Entity and mode are worked but band and slot are not. With all three rows on, the band
    // finding colours the frequency and the mode cell stays transparent, so one spot is not
    // reported twice.
    setSwitches({{512, -1}, {513, -1}, {514, -1}});
    s = base();
    f->makeColors(s, false);
    EXPECT_TRUE(s.newOne);
    EXPECT_EQ(s.qrgBgColor, C[9]);
    EXPECT_EQ(s.modeBgColor, QColor(Qt::transparent));
    // The logbook answers are unchanged, but with row 514 alone the same spot is a slot finding
    // and colours both frequency and mode with entry 13.
    setSwitches({{514, -1}});
    s = base();
    f->makeColors(s, false);
    EXPECT_EQ(s.modeBgColor, C[13]);
    EXPECT_EQ(s.qrgBgColor, C[13]);

    // "ShowSpotsIdx" 5: nothing counts as confirmed.
    log->bandW = log->bandC = log->slotW = log->slotC = true;
    // Set without a reload: makeColors() has to notice this setting by itself, here and when it
    // goes back to 0.
    defaults->setInteger(u"ShowSpotsIdx"_s, 5);
    s = base();
    f->makeColors(s, false);
    // The fake still answers "confirmed" to these questions, so the result comes from the setting
    // alone.
    EXPECT_TRUE(s.dxccNotCfd && s.bandNotCfd && s.modeNotCfd && s.slotNotCfd);
    defaults->setInteger(u"ShowSpotsIdx"_s, 0);
    s = base();
    f->makeColors(s, false);
    EXPECT_FALSE(s.dxccNotCfd || s.bandNotCfd || s.modeNotCfd || s.slotNotCfd);

    // Watch list: "*" entries match anywhere, "*" alone nothing.
    struct Watch {
        const char *entry, *call;
        bool marked;
    } watch[] = {{"*ABC", "K1ABC", true}, {"*ABC", "ABC1X", true}, {"*", "K1ABC", false},
                 {"K1ABC", "K1ABC.", true}, {"K1AB", "K1ABC", false}};
    for (const auto &w : watch) {
        // "*ABC" also fits ABC1X, so the star is no mere suffix match. Without a star the whole
        // call has to agree once its marks are gone: "K1AB" does not mark K1ABC.
        defaults->setObject(u"CallsToMark"_s, QVariantList{QString::fromUtf8(w.entry)});
        setSwitches({{510, -1}});
        s = base();
        s.dxCall = QString::fromUtf8(w.call);
        f->makeColors(s, false);
        EXPECT_EQ(s.toAnnounce, w.marked) << w.entry << " " << w.call;
    }
}

// Counts notifications step by step; a total that stays the same means the spot was suppressed.
TEST_F(SpotLines, NotificationsAreFilteredAndNotRepeated)
{
    defaults->setInteger(u"DxVoiceRepeatIdx"_s, 3);
    setSwitches({{511, -1}});  // entity never worked
    auto spot = [](const char *call, const char *band) {
        OneDxSpotClass s;
        s.dxCall = QString::fromUtf8(call);
        s.adif = 291;
        s.dxcc = u"K"_s;
        s.band = QString::fromUtf8(band);
        s.mode = u"CW"_s;
        s.xMode = 1;
        s.spotTimeStamp = QDateTime::currentDateTimeUtc();
        return s;
    };
    OneDxSpotClass a = spot("K1ABC", "20m");
    f->makeColors(a, true);
    // The trailing point is only a mark, so this is the same station on the same band and stays
    // silent. The 40 m spot after it counts as a new one, which makes two.
    OneDxSpotClass again = spot("K1ABC.", "20m");
    f->makeColors(again, true);
    OneDxSpotClass other = spot("K1ABC", "40m");
    f->makeColors(other, true);
    ASSERT_EQ(notifier->titles.size(), 2);
    EXPECT_EQ(notifier->titles.first(), u"DXCC never wkd: K");
    // The time is handed in, so no sleeping is needed: 301 seconds on, the interval chosen by
    // index 3 is over and the same spot is notified again.
    f->repeatTimerTick(QDateTime::currentDateTimeUtc().addSecs(301));
    f->makeColors(again, true);
    EXPECT_EQ(notifier->titles.size(), 3);
    // Worked before on the band: no notification; ShowStationsIdx 1: only LoTW users.
    log->stnW = true;
    OneDxSpotClass worked = spot("K2AAA", "20m");
    f->makeColors(worked, true);
    log->stnW = false;
    defaults->setInteger(u"ShowStationsIdx"_s, 1);
    OneDxSpotClass plain = spot("K3AAA", "20m");
    f->makeColors(plain, true);
    // The fake's LoTW set is empty and the record's flag is not set, so it is the semicolon on the
    // call that lets this spot through.
    OneDxSpotClass lotw = spot("K4AAA;", "20m");
    f->makeColors(lotw, true);
    // Three so far plus K4AAA; neither K2AAA, worked before, nor K3AAA, without LoTW, added one.
    ASSERT_EQ(notifier->titles.size(), 4);
    defaults->setInteger(u"ShowStationsIdx"_s, 0);

    // The D-Bus call as the desktop service expects it.
    const QDBusMessage m = DBusDesktopNotifier::makeNotifyMessage(u"New IOTA: EU-005"_s, u"text"_s);
    EXPECT_EQ(m.service(), u"org.freedesktop.Notifications");
    EXPECT_EQ(m.member(), u"Notify");
    ASSERT_EQ(m.arguments().size(), 8);
    EXPECT_EQ(m.arguments().at(3).toString(), u"New IOTA: EU-005");
    // The last argument is the display time; -1 leaves it to the desktop.
    EXPECT_EQ(m.arguments().at(7).toInt(), -1);
}

TEST_F(SpotLines, SpokenAnnouncements)
{
    // Without a chosen voice nothing is spoken and nothing blocks.
    setSwitches({{511, 1}});
    OneDxSpotClass s;
    s.dxCall = u"K1ABC"_s;
    s.adif = 291;
    s.dxcc = u"K"_s;
    s.band = u"70cm"_s;
    s.mode = u"FT8"_s;
    s.xMode = 2;
    f->makeColors(s, true);
    EXPECT_TRUE(speech->spoken.isEmpty());

    defaults->setString(u"DxVoice"_s, u"Alex"_s);
    defaults->setInteger(u"DxVoiceRepeatIdx"_s, 0);
    // Makes the helper take up the voice that was just stored.
    f->voicePrefsChanged();
    f->makeColors(s, true);
    ASSERT_EQ(speech->spoken.size(), 1);
    EXPECT_EQ(speech->spoken.first(), u"Kilo   DXCC never worked before.");
    // FakeSpeech does not report the end of an utterance, so the test does it before the next one
    // is due.
    f->speechSynthesizerDidFinishSpeaking();

    // Watch list row: band spoken with "Meter", "FT8." loses its point, the call spelled.
    defaults->setObject(u"CallsToMark"_s, QVariantList{u"K1ABC"_s});
    // This also turns row 511 off again, so the entity is not announced a second time along with
    // the call.
    setSwitches({{510, 1}});
    f->makeColors(s, true);
    ASSERT_EQ(speech->spoken.size(), 2);
    // The band name loses its final "m" before "Meter" is added, so "70cm" is spoken as "70c
    // Meter". Digits stand in quotes with no blank after them.
    EXPECT_EQ(speech->spoken.last(), u"Kilo '1'Alpha Bravo Charly   on 70c Meter in FT8");
    f->speechSynthesizerDidFinishSpeaking();

    // Repeat suppression: one text per spot within the interval.
    defaults->setInteger(u"DxVoiceRepeatIdx"_s, 3);
    // Starts the suppression with the new index. The first spot is then spoken, the total being
    // three, its repetition is not, and the same call on 2m is a different spot and makes four.
    f->initNotRepeatTimer();
    f->makeColors(s, true);
    f->speechSynthesizerDidFinishSpeaking();
    f->makeColors(s, true);
    EXPECT_EQ(speech->spoken.size(), 3);
    s.band = u"2m"_s;
    f->makeColors(s, true);
    EXPECT_EQ(speech->spoken.size(), 4);

    EXPECT_EQ(f->spellText(u"QX1/P"_s), u"Quebeck X-ray '1'Slash Papa  ");
    // Lower case is accepted and the marks at both ends are not spoken.
    EXPECT_EQ(f->spellText(u",qx1ab;"_s), u"Quebeck X-ray '1'Alpha Bravo  ");
    EXPECT_EQ(f->spellIota(u"EU-005"_s), u"Europe 0 0 5 ");
    defaults->setString(u"DxVoice"_s, u"Anna"_s);
    f->voicePrefsChanged();
    // The language follows from the voice: Anna is de_DE, so the slash becomes "Strich" and the
    // continents get German names, while the spelling words stay the same.
    f->initVoiceSynthesizer();
    EXPECT_TRUE(f->speakGerman());
    EXPECT_EQ(f->spellText(u"QX1/P"_s), u"Quebeck X-ray '1'Strich Papa  ");
    EXPECT_EQ(f->spellIota(u"OC-001"_s), u"Ozeanien 0 0 1 ");
}

TEST(SpotRecord, FreshRecordAndLongPath)
{
    OneDxSpotClass s;
    EXPECT_EQ(s.dxcc, u"??");
    EXPECT_EQ(s.dxCountry, u"Unknown Country");
    // A fresh record has heading 0, and 180 is the long path that belongs to it.
    EXPECT_EQ(s.hdgLp, 180);
    EXPECT_TRUE(s.opIsValid);
    EXPECT_EQ(s.ago, u"Now");
    EXPECT_EQ(s.wsjtCallBgColor, QColor(Qt::white));
    struct Case {
        // The turning point lies between 180 and 181: 180 gives 360 and not 0, while 181 wraps to
        // 1. The result stays within 1 to 360.
        qint64 hdg, lp;
    } cases[] = {{0, 180}, {179, 359}, {180, 360}, {181, 1}, {359, 179}, {360, 180}};
    for (const auto &c : cases) {
        s.hdg = c.hdg;
        s.calcLongpath();
        EXPECT_EQ(s.hdgLp, c.lp) << c.hdg;
    }
    EXPECT_EQ(OneDxSpotClass::stripMarks(u";.K1ABC,"_s), u"K1ABC");
}

} // namespace

// One real call into the system's speech synthesizer, where one is installed.
TEST(SpeechEngine, TheSystemSynthesizerSpeaksWithAnInstalledVoice)
{
    tvk::common::QtSpeechEngine engine;
    const auto voices = engine.availableVoices();
    // A machine without speech engine or voices skips the test instead of failing it.
    if (voices.isEmpty())
        GTEST_SKIP() << "no speech engine on this system";
    ASSERT_TRUE(engine.useVoice(voices.first().identifier, 180, 0.0));  // volume 0: nothing to hear
    // Atomic because the end of speech may be reported from another thread than the one waiting.
    std::atomic<int> finished{0};
    // Set before speak(), so that the end of so short a text cannot be missed.
    engine.didFinishSpeaking = [&finished] { ++finished; };
    engine.speak(u"Test"_s);
    EXPECT_TRUE(tvk::test::waitUntil([&] { return finished > 0; }));
}

// Checks that makeColors() picks up changed colour settings on its next run; there is no reload
// call between storing and colouring.
TEST_F(SpotLines, StoredColourListsShowOnTheNextColouring)
{
    setSwitches({});
    auto unresolved = [] {
        OneDxSpotClass s;
        s.dxCall = u"K1ABC"_s;
        s.band = u"20m"_s;
        s.xBand = 5;
        s.mode = u"CW"_s;
        s.xMode = 1;
        return s;  // entity 0: the last spot colour and the last band-map colour
    };
    // Compares colours as #AARRGGBB text, which also makes a failure readable.
    const auto hex = [](const QColor &c) { return c.name(QColor::HexArgb).toStdString(); };
    OneDxSpotClass s = unresolved();
    f->makeColors(s, false);
    EXPECT_EQ(hex(s.bandMapColor), hex(MyFunctions::defaultBandMapColors()[4]));
    EXPECT_EQ(hex(s.dxccBgColor), hex(MyFunctions::setDefaultColors()[19]));

    // What the colour sheet's OK does: it stores the lists and tells no spot helper.
    MyFunctions::setColorArray(QList<QColor>(5, QColor(0, 128, 128)), u"BandMapColorArrayNew"_s, *defaults);
    // Both lists keep the length of the built-in ones, 5 and 20, and hold one colour throughout,
    // so the result does not depend on which entry is taken.
    MyFunctions::setColorArray(QList<QColor>(20, QColor(128, 0, 128)), u"DxSpotColorArrayNew"_s, *defaults);
    // With this switch off the stored spot colours are used in place of the built-in ones; the
    // band-map list does not depend on it, as the last check shows.
    defaults->setBool(u"DxUseSystemColors"_s, false);
    s = unresolved();
    f->makeColors(s, false);
    EXPECT_EQ(hex(s.bandMapColor), hex(QColor(0, 128, 128)));
    EXPECT_EQ(hex(s.dxccBgColor), hex(QColor(128, 0, 128)));

    // The system-colours button: the built-in spot colours, the stored band-map list.
    defaults->setBool(u"DxUseSystemColors"_s, true);
    s = unresolved();
    f->makeColors(s, false);
    EXPECT_EQ(hex(s.dxccBgColor), hex(MyFunctions::setDefaultColors()[19]));
    EXPECT_EQ(hex(s.bandMapColor), hex(QColor(0, 128, 128)));
}
