// Reading ADI text: files in the styles other loggers write, broken input
// refused record by record, and the record rules of the reader.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "AdifTestSupport.h"
#include "adif/AdifImport.h"
#include "platform/UserDefaults.h"

using namespace tvk;
using namespace tvk::adif;

namespace {

// One row of the sample table: raw bytes going in and the outcome expected from the reader. The
// text in what is handed to SCOPED_TRACE, so a failing check names the row it came from.
struct Sample {
    const char *what;
    QByteArray text;
    int good;          // usable QSOs
    int failed;        // refused records
    // Compared as one whole list, so a swapped or doubled QSO fails even when the counts happen to
    // match.
    QStringList calls; // calls of the usable QSOs, in order
    QStringList names; // names, where the sample cares (same order), else empty
};

// Runs bytes through the file reader with a new Adif on each call, so no reader state carries over
// from one sample to the next. User fields are mapped by fixtureTargets().
AdifFileRead readBytes(const QByteArray &b)
{
    Adif a(adiftest::fixtureTargets(), QString());
    return readAdifFile(b, a);
}

// Copies the literal up to its first zero byte, so a sample written this way cannot contain one.
QByteArray utf8(const char *s) { return QByteArray(s); }

} // namespace

TEST(AdifReader, SamplesOfOtherLoggers)
{
    // The lengths are chosen so that a wrong way of counting shows. Jääski has 6 characters but 8
    // bytes, as each ä takes two, and both counts must give the same name. In the comment sample
    // the length 20 covers the inner call tag: "my " is 3, the tag 8, FAKE 4 and " fb! " 5. A
    // reader that searches for tags without stepping over values would return FAKE as the
    // callsign.
    const QList<Sample> samples = {
        {"header with <eoh>, lower case, LF",
         utf8("Log of DL1ABC\n<adif_ver:5>3.1.5\n<programid:6>WSJT-X\n<eoh>\n"
              "<call:5>K1ABC <gridsquare:4>FN42 <mode:3>FT8 <rst_sent:3>-12 <qso_date:8>20240301 <time_on:6>123400 "
              "<band:3>20m <freq:9>14.075123 <eor>\n"
              "<call:6>JA1XYZ <mode:3>FT8 <qso_date:8>20240301 <time_on:4>1240 <freq:6>14.075 <eor>\n"),
         2, 0, {"K1ABC", "JA1XYZ"}, {}},
        {"no header at all, upper case, CRLF",
         utf8("<CALL:5>K1ABC<QSO_DATE:8>20240301<TIME_ON:4>1234<BAND:3>20M<MODE:2>CW<EOR>\r\n"
              "<CALL:5>W1AW/<QSO_DATE:8>20240301<TIME_ON:4>1235<BAND:3>40M<MODE:3>SSB<EOR>\r\n"),
         2, 0, {"K1ABC", "W1AW/"}, {}},
        {"header without <eoh> is taken as part of the first record",
         utf8("ADIF export\r\n<ADIF_VER:5>3.1.5 <CALL:4>G4XX <QSO_DATE:8>20240301 <TIME_ON:6>010203 <BAND:3>80m "
              "<MODE:3>SSB <eor>\r\n"),
         1, 0, {"G4XX"}, {}},
        {"type indicators and header field definitions",
         utf8("<ADIF_VER:5>3.1.5 <USERDEF1:8:N>QRP_ARCI <EOH>\n"
              "<CALL:6:S>SM5ABC <QSO_DATE:8:D>20240301 <TIME_ON:6:T>101010 <FREQ:6:N>7.0101 <MODE:2:S>CW "
              "<DXCC:3:N>284 <QRP_ARCI:3>123 <EOR>\n"),
         1, 0, {"SM5ABC"}, {}},
        {"UTF-8 names counted in bytes, as ADIF 3.1.5 says",
         utf8("<eoh><call:5>OH1AA <name:8>Jääski <qso_date:8>20240301 <time_on:4>0000 <band:3>20m <mode:2>CW <eor>"),
         1, 0, {"OH1AA"}, {QStringLiteral("Jääski")}},
        {"UTF-8 names counted in characters by an older writer",
         utf8("<eoh><call:5>OH1AA <name:6>Jääski <qso_date:8>20240301 <time_on:4>0000 <band:3>20m <mode:2>CW <eor>"),
         1, 0, {"OH1AA"}, {QStringLiteral("Jääski")}},
        // A character outside the Basic Multilingual Plane: 4 bytes, 2 UTF-16 units.
        // The value is followed by the next tag at once, so a miscount cannot end on a blank.
        {"emoji in a name counted in bytes",
         utf8("<eoh><call:5>OH1AA <name:8>Jo\xF0\x9F\x93\xBBLi<qso_date:8>20240301 <time_on:4>0000 <band:3>20m "
              "<mode:2>CW <eor>"),
         1, 0, {"OH1AA"}, {QStringLiteral("Jo\U0001F4FBLi")}},
        {"emoji in a name counted in UTF-16 units by an older writer",
         utf8("<eoh><call:5>OH1AA <name:6>Jo\xF0\x9F\x93\xBBLi<qso_date:8>20240301 <time_on:4>0000 <band:3>20m "
              "<mode:2>CW <eor>"),
         1, 0, {"OH1AA"}, {QStringLiteral("Jo\U0001F4FBLi")}},
        {"a comment that looks like a field does not count",
         utf8("<eoh><comment:20>my <call:4>FAKE fb! <call:5>DL1AA <qso_date:8>20240301 <time_on:4>0000 "
              "<band:3>20m <mode:2>CW <eor>"),
         1, 0, {"DL1AA"}, {}},
        {"fields this program ignores, app fields of others",
         utf8("<eoh><call:5>DL1AA <app_n1mm_exchange1:3>599 <my_rig:7>IC-7300 <qso_date:8>20240301 "
              "<time_on:4>0000 <band:3>20m <mode:2>CW <app_lotw_qslmode:3>DIG <eor>"),
         1, 0, {"DL1AA"}, {}},
        {"a last record without <eor> is kept",
         utf8("<eoh><call:5>DL1AA <qso_date:8>20240301 <time_on:4>0000 <band:3>20m <mode:2>CW <eor>\n"
              "<call:5>DL2BB <qso_date:8>20240301 <time_on:4>0001 <band:3>20m <mode:2>CW\n"),
         2, 0, {"DL1AA", "DL2BB"}, {}},
        {"empty file and whitespace give nothing", utf8("\r\n  \n"), 0, 0, {}, {}},
        {"mixed-case <EoR> and a second <eoh>",
         utf8("<eoh><call:5>DL1AA <qso_date:8>20240301 <time_on:4>0000 <band:3>20m <mode:2>CW <EoR>"
              "<eoh><call:5>DL2BB <qso_date:8>20240301 <time_on:4>0001 <band:3>20m <mode:2>CW <eOr>"),
         2, 0, {"DL1AA", "DL2BB"}, {}},
    };
    // The checks in this loop are EXPECT, not ASSERT, so one failing row does not hide the rows
    // after it.
    for (const Sample &s : samples) {
        SCOPED_TRACE(s.what);
        const AdifFileRead r = readBytes(s.text);
        EXPECT_EQ(r.qsos.size(), s.good);
        // Zero in each row of this table. Refused records are covered by
        // BrokenRecordsAreRefusedOneByOne.
        EXPECT_EQ(r.failures.size(), s.failed);
        QStringList calls, names;
        for (const auto &q : r.qsos) {
            calls << q.callsign;
            names << q.name;
        }
        EXPECT_EQ(calls, s.calls);
        // Rows that do not care about names leave the list empty. Comparing anyway would fail for
        // them, because names holds one entry, possibly empty, for each QSO read.
        if (!s.names.isEmpty()) {
            EXPECT_EQ(names, s.names);
        }
    }
}

TEST(AdifReader, LatinOneFileIsReadNotRefused)
{
    // The byte E4 opens a three-byte sequence in UTF-8 and must be followed by a continuation
    // byte. Here a second E4 follows, so the file cannot be taken for UTF-8. In Latin-1 the name
    // is exactly 6 bytes long.
    QByteArray b("<eoh><call:5>OH1AA <name:6>J\xE4\xE4ski <qso_date:8>20240301 <time_on:4>0000 <band:3>20m "
                 "<mode:2>CW <eor>");
    const AdifFileRead r = readBytes(b);
    ASSERT_EQ(r.qsos.size(), 1);
    EXPECT_EQ(r.qsos[0].name, QStringLiteral("Jääski"));
    // Only the fact that another encoding was chosen is checked, not the name the reader gives to
    // it.
    EXPECT_NE(r.encoding, QStringLiteral("UTF-8"));
    // Its lengths count its own bytes, one a character, also where a value
    // runs on into text (a shortened comment) and where it ends a record.
    const QByteArray cut("<call:5>DL1AA <qso_date:8>20240301 <time_on:4>0000 <band:3>20m <mode:2>CW "
                         "<comment:4>M\xFCnchen <name:4>J\xF6rgX<eor>");
    // The text must be cut by the lengths of the file as it was stored. Once converted to UTF-8, ü
    // and ö take two bytes each, so counting 4 bytes there would give "Mün" and "Jör" instead of
    // "Münc" and "Jörg".
    const AdifFileRead c = readBytes(cut);
    ASSERT_EQ(c.qsos.size(), 1);
    EXPECT_TRUE(c.qsos[0].note.startsWith(QStringLiteral("Münc"))) << c.qsos[0].note.toStdString();
    EXPECT_EQ(c.qsos[0].name, QStringLiteral("Jörg"));
}

// Each broken record stands between two good ones. Both neighbours must come through and exactly
// one failure must be reported, which shows that the reader finds its way back to the next record
// after a bad length.
TEST(AdifReader, BrokenRecordsAreRefusedOneByOne)
{
    const QByteArray good1("<call:5>DL1AA <qso_date:8>20240301 <time_on:4>0000 <band:3>20m <mode:2>CW <eor>\n");
    const QByteArray good2("<call:5>DL2BB <qso_date:8>20240301 <time_on:4>0001 <band:3>20m <mode:2>CW <eor>\n");
    // reasonPart is a piece of the expected message, not the whole of it, so the wording around it
    // may change without breaking the test.
    struct Bad {
        const char *what;
        QByteArray record;
        const char *reasonPart;
    };
    // With length 30 the call would take in "DL9ZZ ", the whole date field and the first three
    // characters of the time_on tag: 6 + 20 + 1 + 3. 2147483648 is one more than a signed 32-bit
    // integer can hold, and the row after it has a number too large even for 64 bits. The last
    // record has no field at all, and its byte FF cannot occur in UTF-8, so that file is not valid
    // UTF-8 as a whole.
    const QList<Bad> bads = {
        {"length swallowing the following fields",
         "<call:30>DL9ZZ <qso_date:8>20240301 <time_on:4>0000 <band:3>20m <mode:2>CW <eor>\n", "runs into"},
        {"a 2 GB length", "<call:2147483648>DL9ZZ <qso_date:8>20240301 <eor>\n", "2147483648"},
        {"an absurd length", "<call:99999999999999999999999>DL9ZZ <eor>\n", "declares a length"},
        {"a record with no usable fields", "garbage \x01\x02\xff text <eor>\n", "Callsign not found"},
    };
    for (const Bad &b : bads) {
        SCOPED_TRACE(b.what);
        const AdifFileRead r = readBytes("<eoh>" + good1 + b.record + good2);
        // ASSERT is needed before the entries are indexed. It leaves the test function, so the
        // remaining rows do not run after such a failure.
        ASSERT_EQ(r.qsos.size(), 2);
        EXPECT_EQ(r.qsos[0].callsign, QStringLiteral("DL1AA"));
        EXPECT_EQ(r.qsos[1].callsign, QStringLiteral("DL2BB"));
        ASSERT_EQ(r.failures.size(), 1);
        // The first part of a failure is its reason as text.
        EXPECT_TRUE(r.failures[0].first.contains(QLatin1String(b.reasonPart))) << qPrintable(r.failures[0].first);
    }
    // A file cut in the middle of its last value.
    const AdifFileRead cut = readBytes("<eoh>" + good1 + good2 + "<call:5>DL3CC <name:20>Hans");
    EXPECT_EQ(cut.qsos.size(), 2);
    ASSERT_EQ(cut.failures.size(), 1);
    EXPECT_TRUE(cut.failures[0].first.contains(QLatin1String("NAME")));
}

TEST(AdifReader, BinaryGarbageNeverCrashes)
{
    // A fixed seed gives the same 200 inputs on each run, so a failure can be repeated.
    QRandomGenerator rng(4711);
    for (int round = 0; round < 200; ++round) {
        // Sizes run from 0 to 1999, so an empty input is possible too.
        QByteArray b(int(rng.bounded(2000)), '\0');
        for (char &c : b)
            c = char(rng.bounded(256));
        // Sprinkle tag-like pieces.
        for (int i = 0; i < 10 && b.size() > 20; ++i)
            b.insert(int(rng.bounded(b.size())), QByteArrayList{"<call:", "<eor>", "<eoh>", ":9>", "<freq:3>"}.at(
                                                     int(rng.bounded(5))));
        const AdifFileRead r = readBytes(b);
        // A loose upper limit, no more results than bytes. The main point is that the call returns
        // at all.
        EXPECT_LE(r.qsos.size() + r.failures.size(), b.size());
    }
}

TEST(AdifReader, GetTagFindsOnlyRealFields)
{
    // The comment value is 15 characters long and ends behind ABC: "see " is 4, the inner tag 8
    // and ABC 3. The call that counts follows directly. my_state and FREQ_RX stand before state
    // and freq to catch a search that matches a part of a name.
    const QString rec = QStringLiteral("<comment:15>see <call:3>ABC<call:5>DL1AA <my_state:2>NY <state:2>CA "
                                       "<FREQ_RX:6>14.030 <freq:6>14.025 <eor>");
    EXPECT_EQ(Adif::getTag(QStringLiteral("<call:"), rec), QStringLiteral("DL1AA"));
    EXPECT_EQ(Adif::getTag(QStringLiteral("<state:"), rec), QStringLiteral("CA"));
    EXPECT_EQ(Adif::getTag(QStringLiteral("<freq:"), rec), QStringLiteral("14.025"));
    EXPECT_EQ(Adif::getTag(QStringLiteral("<qth:"), rec), QString());
    // Names match in any case, but the value declares 10 characters and has 5, so nothing is
    // returned rather than a shortened call. QString compares null and empty as equal, so these
    // checks do not tell the two apart.
    EXPECT_EQ(Adif::getTag(QStringLiteral("<CALL:"), QStringLiteral("<call:10>DL1AA")), QString());
}

// ----- record rules -----

class AdifRecord : public ::testing::Test {
protected:
    // 0 selects the end date and time of a QSO, as DatePreference shows. It is set here so that a
    // test does not depend on what ran before it.
    void SetUp() override { platform::UserDefaults::standard().setInteger(QStringLiteral("AdifPreferQsoDate"), 0); }
    Adif adif{adiftest::fixtureTargets(), QString()};
    // Goes straight to the record parser, without the file scan, so the texts below need neither
    // eoh nor eor.
    logbook::QsoClass read(const char *text) { return adif.makeQsoFromOneAdifRecord(QString::fromUtf8(text)); }
};

// The smallest usable record: no frequency, no blanks between fields and a time without seconds.
TEST_F(AdifRecord, UpperCaseTagsShortTimeNoFrequency)
{
    const auto q = read("<CALL:5>K1ABC<QSO_DATE:8>20240301<TIME_ON:4>1234<BAND:3>20M<MODE:2>CW");
    // 0 marks a usable record. A refused one has -1 and carries the reason in its note.
    EXPECT_EQ(q.rowid, 0);
    EXPECT_EQ(q.callsign, QStringLiteral("K1ABC"));
    EXPECT_EQ(q.band, QStringLiteral("20m"));
    EXPECT_EQ(q.sqlDateTime, QStringLiteral("2024-03-01 12:34:00"));
    EXPECT_EQ(q.timeString, QStringLiteral("1234"));
    // Without a freq field the frequency is filled in from the band, and 20m gives 14000.0. The
    // unit is kHz, while ADIF files give MHz.
    EXPECT_DOUBLE_EQ(q.qrg, 14000.0);
    EXPECT_EQ(q.qrgString, QStringLiteral("14000.0"));
    EXPECT_EQ(q.prefix, QStringLiteral("K1"));
}

TEST_F(AdifRecord, ChecksGiveMessagesInOrder)
{
    struct Case {
        const char *text;
        QString note;
    };
    // The messages are added one behind the other in a fixed order: date, callsign, mode,
    // frequency. A time of 5 digits counts as not found, since 4 or 6 are expected, while 31
    // February is found but not valid. A call of 2 characters and a mode of 1 are too short and
    // count as not found.
    const QList<Case> cases = {
        {"\r\n\r\n", QStringLiteral("Date or time not found: Callsign not found: Operating Mode not found: "
                                    "Frequency not found: ")},
        {"<call:5>K1ABC <qso_date:8>20240301 <time_on:5>12345 <band:3>20m <mode:2>CW",
         QStringLiteral("Date or time not found: ")},
        {"<qso_date:8>20240301 <time_on:4>1234 <band:3>20m <mode:2>CW <call:10>K1ABC", QString()},
        {"<call:2>K1 <qso_date:8>20240301 <time_on:4>1234 <freq:5>14.01 <mode:1>C",
         QStringLiteral("Callsign not found: Operating Mode not found: ")},
        {"<call:5>K1ABC <qso_date:8>20240231 <time_on:4>1234 <band:3>20m <mode:2>CW",
         QStringLiteral("Date or time not valid: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto q = read(c.text);
        // An empty note in the table does not mean success. It marks the row whose call declares
        // 10 characters with 5 left in the record.
        if (c.note.isEmpty()) {
            // The declared length runs past the end: the record is refused with the reason.
            EXPECT_EQ(q.rowid, -1);
            EXPECT_TRUE(q.note.contains(QLatin1String("CALL")));
        } else {
            EXPECT_EQ(q.rowid, -1);
            EXPECT_EQ(q.note, c.note);
        }
    }
}

TEST_F(AdifRecord, DatePreference)
{
    // The QSO runs over midnight, so start and end differ in both date and time. A mixture such as
    // 2024-03-02 23:59 would match neither expected value.
    const char *rec = "<call:5>K1ABC <qso_date:8>20240301 <time_on:6>235900 <qso_date_off:8>20240302 "
                      "<time_off:4>0005 <band:3>20m <mode:2>CW";
    // The import window's choice, read by each reader when it is made.
    const std::pair<int, const char *> cases[] = {{0, "2024-03-02 00:05:00"}, {1, "2024-03-01 23:59:00"}};
    for (const auto &[prefer, expected] : cases) {
        platform::UserDefaults::standard().setInteger(QStringLiteral("AdifPreferQsoDate"), prefer);
        // A new reader is needed in each round, because the preference is read when the object is
        // made. The reader of the fixture would keep its first value.
        Adif reader(adiftest::fixtureTargets(), QString());
        EXPECT_EQ(reader.makeQsoFromOneAdifRecord(QString::fromUtf8(rec)).sqlDateTime, QString::fromLatin1(expected));
    }
    // The fixture builds its own reader before SetUp runs, so a 1 left here would reach the next
    // test of the same run.
    platform::UserDefaults::standard().setInteger(QStringLiteral("AdifPreferQsoDate"), 0);
}

TEST_F(AdifRecord, ModesQslLettersAndNotes)
{
    // The notes value is 6 characters long, with both CR and LF counted. Comment and notes are
    // joined with a hyphen, and each line break character becomes one as well, so CR LF gives two:
    // "tnx-a-b--c".
    auto q = read("<call:5>K1ABC <qso_date:8>20240301 <time_on:4>1234 <band:3>20m <mode:3>SSB <submode:3>USB "
                  "<qsl_rcvd:1>v <eqsl_qsl_rcvd:1>V <lotw_qsl_sent:1>N <lotwsdate:8>20240310 "
                  "<comment:3>tnx <notes:6>a\nb\r\nc");
    EXPECT_EQ(q.mode, QStringLiteral("USB"));
    EXPECT_EQ(q.qsl, QStringLiteral("R"));
    EXPECT_EQ(q.eqsl, QStringLiteral("W"));
    // The sent flag says N, but the sent date in lotwsdate is enough to make the status S.
    EXPECT_EQ(q.lotwqsl, QStringLiteral("S"));
    EXPECT_EQ(q.note, QStringLiteral("tnx-a-b--c"));
    EXPECT_EQ(q.clublog, QStringLiteral("W"));
    EXPECT_EQ(q.colorCode, -1);

    q = read("<call:5>K1ABC <qso_date:8>20240301 <time_on:4>1234 <band:3>20m <mode:3>FT8");
    EXPECT_EQ(q.mode, QStringLiteral("FT8"));
    // Enumerations come in any case; the log knows modes in capitals.
    for (const auto &[record, mode] : {std::pair{"<mode:2>cw", "CW"}, std::pair{"<mode:3>Ssb", "SSB"},
                                       std::pair{"<mode:4>mfsk <submode:3>ft4", "FT4"}}) {
        EXPECT_EQ(adif.makeQsoFromOneAdifRecord(
                          QStringLiteral("<call:5>K1ABC <qso_date:8>20240301 <time_on:4>1234 <band:3>20m ") +
                          QLatin1String(record))
                      .mode,
                  QLatin1String(mode))
            << record;
        EXPECT_EQ(adif.makeContestQsoFromOneAdifRecord(
                          QStringLiteral("<call:5>K1ABC <qso_date:8>20240301 <time_on:4>1234 <freq:6>14.025 ") +
                          QLatin1String(record))
                      .mode,
                  QLatin1String(mode))
            << record;
    }
    // q is still the FT8 record read before the loop, since the loop does not assign it. With no
    // QSL fields present, the paper status stays empty while the other two start at W.
    EXPECT_EQ(q.qsl, QString());
    EXPECT_EQ(q.lotwqsl, QStringLiteral("W"));
    EXPECT_EQ(q.eqsl, QStringLiteral("W"));

    // The program's own fields win over the standard ones. N for both received and sent is what
    // the writer puts out for status Q, so the letter would be lost without app_tavrik_qsl, just
    // as tx_pwr alone would lose the W of 100W.
    q = read("<call:5>K1ABC <qso_date:8>20240301 <time_on:4>1234 <band:3>20m <mode:2>CW <app_tavrik_qsl:1>Q "
             "<qsl_rcvd:1>N <qsl_sent:1>N <app_tavrik_power:4>100W <tx_pwr:3>100");
    EXPECT_EQ(q.qsl, QStringLiteral("Q"));
    EXPECT_EQ(q.power, QStringLiteral("100W"));
}

TEST_F(AdifRecord, ValuesZonesLocatorAndBands)
{
    // Checks the tidying of values: 14.074 MHz gives band 20m and 14074.0 kHz, zone 05 loses its
    // leading zero, and the two locator parts are joined and put in capitals.
    auto q = read("<call:5>K1ABC <qso_date:8>20240301 <time_on:4>1234 <freq:6>14.074 <mode:3>FT8 <cqz:2>05 "
                  "<ituz:1>0 <cont:2>eu <gridsquare:8>jo31ab12 <gridsquare_ext:2>cd <dxcc:3>291 <iota:4>NA-1");
    EXPECT_EQ(q.band, QStringLiteral("20m"));
    EXPECT_EQ(q.qrgString, QStringLiteral("14074.0"));
    EXPECT_EQ(q.cq, QStringLiteral("5"));
    EXPECT_EQ(q.itu, QStringLiteral("0"));
    EXPECT_EQ(q.cnt, QStringLiteral("Eu"));
    EXPECT_EQ(q.locator, QStringLiteral("JO31AB12CD"));
    EXPECT_EQ(q.adif, 291);
    EXPECT_EQ(q.iota, QString());  // a short reference is replaced by the entity's (none for 291)

    q = read("<call:5>K1ABC <qso_date:8>20240301 <time_on:4>1234 <freq:5>99999 <mode:2>CW");
    EXPECT_EQ(q.band, QStringLiteral("??"));
    EXPECT_EQ(q.rowid, 0);
}

TEST_F(AdifRecord, EntityCompletion)
{
    // Entity number 0 counts as not given, so the entity is worked out from the callsign.
    auto q = read("<call:6>DL1ABC <qso_date:8>20240301 <time_on:4>1234 <band:3>20m <mode:2>CW <dxcc:1>0");
    EXPECT_EQ(q.adif, 230);
    EXPECT_EQ(q.dxcc, QStringLiteral("DL"));
    EXPECT_EQ(q.cnt, QStringLiteral("Eu"));
    EXPECT_EQ(q.cq, QStringLiteral("14"));
    // A number in the record wins over the callsign: K1ABCD stays in entity 230, and country and
    // continent follow that number.
    q = read("<call:6>K1ABCD <qso_date:8>20240301 <time_on:4>1234 <band:3>20m <mode:2>CW <dxcc:3>230");
    EXPECT_EQ(q.adif, 230);
    EXPECT_EQ(q.dxcc, QStringLiteral("DL"));
    EXPECT_EQ(q.cnt, QStringLiteral("Eu"));
}

TEST_F(AdifRecord, UserFieldTargets)
{
    const auto q = read("<call:6>DL1ABC <qso_date:8>20240301 <time_on:4>1234 <band:3>20m <mode:2>CW "
                        "<sota_ref:9>DL/AM-001 <app_tavrik_userfield_2:3>abc <prop_mode:2>ES "
                        "<app_tavrik_userfield_4:1>x");
    EXPECT_EQ(q.user_1, QStringLiteral("DL/AM-001"));
    EXPECT_EQ(q.user_2, QStringLiteral("abc"));
    EXPECT_EQ(q.user_3, QStringLiteral("ES"));
    EXPECT_EQ(q.user_4, QStringLiteral("x"));
    // Two user fields may share one target, and both then receive the value. They get the start
    // time as 12:34:00, not the raw 1234 of the record.
    Adif timeOn({QStringLiteral("time_on"), QStringLiteral("time_on"), QStringLiteral("qslmsg"),
                 QStringLiteral("email")},
                QString());
    const auto t = timeOn.makeQsoFromOneAdifRecord(
        QStringLiteral("<call:6>DL1ABC <qso_date:8>20240301 <time_on:4>1234 <band:3>20m <mode:2>CW"));
    EXPECT_EQ(t.user_1, QStringLiteral("12:34:00"));
    EXPECT_EQ(t.user_2, QStringLiteral("12:34:00"));
}

TEST_F(AdifRecord, ContestRecord)
{
    const auto q = adif.makeContestQsoFromOneAdifRecord(
        QStringLiteral("<call:5>K1ABC <qso_date:8>20240301 <time_on:4>1234 <freq:6>14.025 <freq_rx:6>14.030 "
                       "<mode:2>CW <srx_string:5>599 5 <stx_string:6>599 14 <operator:5>DL1AA "
                       "<lotw_qsl_rcvd:1>v <clublog_qso_upload_status:1>y"));
    EXPECT_EQ(q.rowid, 0);
    // Receiving is on vfoA and sending on vfoB: freq_rx goes to the first, freq to the second and
    // to qrg. ContestDocument in the writer tests checks the same split in the other direction.
    EXPECT_DOUBLE_EQ(q.vfoA, 14030.0);
    EXPECT_DOUBLE_EQ(q.vfoB, 14025.0);
    EXPECT_DOUBLE_EQ(q.qrg, 14025.0);
    EXPECT_EQ(q.numAllRx, QStringLiteral("599 5"));
    EXPECT_EQ(q.op, QStringLiteral("DL1AA"));
    EXPECT_EQ(q.lotw, QStringLiteral("X"));
    EXPECT_EQ(q.clublog, QStringLiteral("W"));
}

TEST(AdifReader, BigFilesReadInPiecesGiveTheSameRecords)
{
    // Big enough to be scanned on several threads; every second record holds a
    // comment with "<eor>" in it, so some pieces must be scanned again as one.
    QByteArray file("header <eoh>\r\n");
    // With the 300-character name a record is at least 391 bytes long, so 12000 of them make over
    // 4.6 million bytes, above the 4 MiB asserted below.
    const int count = 12000;
    for (int i = 0; i < count; ++i) {
        const QByteArray call = "K" + QByteArray::number(i) + "AB";
        file += "<call:" + QByteArray::number(call.size()) + ">" + call +
                " <qso_date:8>20240301 <time_on:4>1234 <band:3>20m <mode:2>CW ";
        if (i % 2)
            file += "<comment:13>a <eor> fake! ";
        file += "<name:300>" + QByteArray(300, 'x') + " <eor>\r\n";
    }
    ASSERT_GT(file.size(), 4 * 1024 * 1024);
    const AdifFileRead r = readBytes(file);
    ASSERT_EQ(r.qsos.size(), count);
    EXPECT_EQ(r.failures.size(), 0);
    // The step 997 is odd, so the samples alternate between records with and without the comment.
    // Comparing entry i with call number i also shows that the pieces were put together in file
    // order.
    for (int i = 0; i < count; i += 997) {
        EXPECT_EQ(r.qsos[i].callsign, QStringLiteral("K%1AB").arg(i));
        EXPECT_EQ(r.qsos[i].note, i % 2 ? QStringLiteral("a <eor> fake!") : QString());
    }
}
