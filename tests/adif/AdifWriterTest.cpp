// Writing ADI and ADX, and reading both back field for field.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QLocale>

#include <clocale>

#include "AdifTestSupport.h"
#include "platform/UserDefaults.h"
#include "adif/AdifImport.h"
#include "logbook/LogModel.h"
#include "logbook/SqliteDb.h"

#include <sqlite3.h>

using namespace tvk;
using namespace tvk::adif;
using tvk::adiftest::fixtureQso;
using tvk::adiftest::utc;

namespace {

// Settings for the writer. A popRealTime of 0 lets a time_on user field give the start of the QSO,
// while 1 makes it stand for start and end, as StartAndEndTimes shows. The map holds the target
// names for user_1 onwards, in order.
WriteSettings settings(qint64 popRealTime = 0, QStringList map = adiftest::fixtureTargets())
{
    WriteSettings s;
    s.mapArray = map;
    s.popRealTime = popRealTime;
    return s;
}

QString recordOf(const QByteArray &doc)
{
    const QString t = QString::fromUtf8(doc);
    // The 11 is the length of the searched text: 5 characters for the tag and 6 for three line
    // ends. What follows is the first record.
    const qsizetype start = t.indexOf(QLatin1String("<EOH>\r\n\r\n\r\n")) + 11;
    return t.mid(start);
}

// The fields every round trip must keep.
void expectSame(const logbook::QsoClass &a, const logbook::QsoClass &b)
{
    // EXPECT is used throughout, so one run lists every field that differs. rowid, dateTime and
    // qrgString are not compared. A field added to QsoClass is covered by the round trips only
    // once it gets a line here and a value in fixtureQso.
    EXPECT_EQ(a.callsign, b.callsign);
    EXPECT_EQ(a.sqlDateTime, b.sqlDateTime);
    EXPECT_EQ(a.band, b.band);
    EXPECT_DOUBLE_EQ(a.qrg, b.qrg);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.rsttx, b.rsttx);
    EXPECT_EQ(a.rstrx, b.rstrx);
    EXPECT_EQ(a.qsl, b.qsl);
    EXPECT_EQ(a.lotwqsl, b.lotwqsl);
    EXPECT_EQ(a.eqsl, b.eqsl);
    EXPECT_EQ(a.clublog, b.clublog);
    EXPECT_EQ(a.qslOutDate, b.qslOutDate);
    EXPECT_EQ(a.qslInDate, b.qslInDate);
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.adif, b.adif);
    EXPECT_EQ(a.dxcc, b.dxcc);
    EXPECT_EQ(a.cq, b.cq);
    EXPECT_EQ(a.itu, b.itu);
    EXPECT_EQ(a.cnt, b.cnt);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.qth, b.qth);
    EXPECT_EQ(a.note, b.note);
    EXPECT_EQ(a.manager, b.manager);
    EXPECT_EQ(a.locator, b.locator);
    EXPECT_EQ(a.iota, b.iota);
    EXPECT_EQ(a.county, b.county);
    EXPECT_EQ(a.power, b.power);
    EXPECT_EQ(a.prefix, b.prefix);
    EXPECT_EQ(a.credits, b.credits);
    EXPECT_EQ(a.user_1, b.user_1);
    EXPECT_EQ(a.user_2, b.user_2);
    EXPECT_EQ(a.user_3, b.user_3);
    EXPECT_EQ(a.user_4, b.user_4);
    EXPECT_EQ(a.colorCode, b.colorCode);
}

logbook::QsoList fixtureLog()
{
    logbook::QsoList list;
    // Three QSOs that differ in entity, mode, status letters and script, so a value carried over
    // from the record before shows as a difference.
    list << fixtureQso(QStringLiteral("DL1ABC"), 0);
    auto b = fixtureQso(QStringLiteral("OH2BH"), 1);
    b.adif = 224;
    b.dxcc = QStringLiteral("OH");
    // B36 suits the German QSO, where the writer puts it into darc_dok. This one tests an empty
    // state.
    b.state = QString();
    b.mode = QStringLiteral("FT4");
    b.qsl = QStringLiteral("Q");
    b.lotwqsl = QStringLiteral("X");
    b.eqsl = QStringLiteral("X");
    b.clublog = QStringLiteral("W");
    b.locator = QStringLiteral("KP20");
    b.cnt = QStringLiteral("Eu");
    // Two-byte Cyrillic letters together with a four-byte emoji, so lengths in units and in bytes
    // are far apart.
    b.name = QStringLiteral("Мартти 😀");
    // An empty user field on a mapped target must come back empty.
    b.user_3 = QString();
    b.colorCode = 0;
    list << b;
    auto c = fixtureQso(QStringLiteral("JA1XYZ"), 2);
    c.adif = 339;
    c.dxcc = QStringLiteral("JA");
    c.state = QStringLiteral("13");
    c.cq = QStringLiteral("25");
    c.itu = QStringLiteral("45");
    c.cnt = QStringLiteral("As");
    c.mode = QStringLiteral("CW");
    c.qsl = QStringLiteral("X");
    c.name = QStringLiteral("田中");
    // A line break inside a value is carried by the length and must survive both formats.
    c.note = QStringLiteral("two\nlines");
    list << c;
    return list;
}

} // namespace

TEST(AdifWriter, HeaderAndFieldSyntax)
{
    const QString head = Adif::makeAdifHead();
    EXPECT_TRUE(head.startsWith(QStringLiteral("ADIF Export from Tavrikon by QQ9TVK\r\n\r\n<ADIF_VER:5>3.1.5\r\n"
                                               "<CREATED_TIMESTAMP:15>")));
    EXPECT_TRUE(head.contains(QStringLiteral("\r\n<PROGRAMID:8>Tavrikon\r\n<PROGRAMVERSION:")));
    EXPECT_TRUE(head.endsWith(QStringLiteral("<EOH>\r\n\r\n\r\n")));
    // An empty list gives the header alone.
    EXPECT_EQ(QString::fromUtf8(Adif::makeAdifFromQsosUtf8({}, settings())).size(), head.size());

    // appendAdifPart expects a text that already ends with the opened tag. It adds the length, the
    // closing bracket, the value and one blank. The clef takes two units, so 6 letters, a blank
    // and the clef make 9.
    QString t = QStringLiteral("<name:");
    Adif::appendAdifPart(QStringLiteral("Jürgen 𝄞"), t);
    EXPECT_EQ(t, QStringLiteral("<name:9>Jürgen 𝄞 "));  // UTF-16 code units
    // A null value still closes the tag, with length 0. Otherwise the half-open tag would run into
    // the next field.
    t = QStringLiteral("<x:");
    Adif::appendAdifPart(QString(), t);
    EXPECT_EQ(t, QStringLiteral("<x:0> "));
}

TEST(AdifWriter, LogbookRecordFields)
{
    const QString rec = recordOf(Adif::makeAdifFromQsosUtf8({fixtureQso()}, settings()));
    // The beginning is compared as one string, so the order of the fields is checked as well.
    // 14074.0 kHz is written in MHz with six decimals, and the paper status W becomes received N,
    // sent R, with the letter itself kept in app_tavrik_qsl.
    EXPECT_TRUE(rec.startsWith(QStringLiteral("<call:6>DL1ABC <qso_date:8>20240301 <time_on:6>123456 "
                                              "<qso_date_off:8>20240301 <time_off:6>123456 <band:3>20m "
                                              "<freq:9>14.074000 <mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>+03 "
                                              "<app_tavrik_qsl:1>W <qsl_rcvd:1>N <qsl_sent:1>R "
                                              "<qslsdate:8>20240305 <qslrdate:8>20240410 <darc_dok:3>B36 "
                                              "<dxcc:3>230 <cqz:2>14 <ituz:2>28 <cont:2>EU ")))
        << qPrintable(rec);
    // A locator of ten characters is split into 8 and 2. The reader joins them again.
    EXPECT_TRUE(rec.contains(QStringLiteral("<gridsquare:8>JO30AB12 <gridsquare_ext:2>CD ")));
    // tx_pwr takes the number alone, and the text 100W goes into the program's own field. The
    // prop_mode here comes from user_3 and is written again as a user-field target further on.
    EXPECT_TRUE(rec.contains(QStringLiteral("<tx_pwr:3>100 <app_tavrik_power:4>100W <prop_mode:2>ES ")));
    // Each service turns one letter into several flags: eQSL R gives received Y and sent N, LoTW S
    // gives sent Y and received N, and Club Log X gives Y.
    EXPECT_TRUE(rec.contains(QStringLiteral("<eqsl_qsl_rcvd:1>Y <eqsl_qsl_sent:1>N <lotw_qsl_rcvd:1>N "
                                            "<lotw_qsl_sent:1>Y <pfx:3>DL1 <clublog_qso_upload_status:1>Y "
                                            "<credit_granted:9>DXCC_BAND <sota_ref:9>DL/AM-001 "
                                            "<app_tavrik_userfield_2:11>frei Text ü <prop_mode:2>ES "
                                            "<app_tavrik_userfield_4:2>Ω4 <app_tavrik_colorcode:1>7 <eor>\r\n")))
        << qPrintable(rec);
    // 6 letters, a blank, 2 units for the clef, a blank and 7 letters make 17.
    EXPECT_TRUE(rec.contains(QStringLiteral("<name:17>Jürgen 𝄞 Ødegård ")));
}

TEST(AdifWriter, LengthsCountUtf16CodeUnitsButTqslGetsBytes)
{
    struct Case {
        QString value;
        int units;
        int bytes;
    };
    // The two counts are equal only for plain ASCII. In José the é takes two bytes, each of the
    // nine Japanese characters takes three, and the clef takes four bytes but two units.
    const Case cases[] = {
        {QStringLiteral("K1ABC"), 5, 5},
        {QStringLiteral("José"), 4, 5},
        {QStringLiteral("Zoë"), 3, 4},
        {QStringLiteral("山田太郎東京都港区"), 9, 27},
        {QStringLiteral("Jürgen 𝄞"), 9, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        auto q = fixtureQso();
        q.name = c.value;
        q.qth = c.value;
        const QByteArray doc = Adif::makeAdifFromQsosUtf8({q}, settings());
        // Each placeholder occurs twice and both places are filled, so name and qth must stand
        // side by side with the same count.
        const QString counted = QStringLiteral("<name:%1>%2 <qth:%1>%2 ").arg(c.units).arg(c.value);
        EXPECT_TRUE(recordOf(doc).contains(counted)) << qPrintable(recordOf(doc));
        QString part = QStringLiteral("<name:");
        Adif::appendAdifPart(c.value, part);
        EXPECT_EQ(part, QStringLiteral("<name:%1>%2 ").arg(c.units).arg(c.value));

        // Both fields come back whole, the one after them too.
        Adif reader(adiftest::fixtureTargets(), QString());
        // The reader gets no hint how the lengths were counted. Taken as bytes, 9 would end the
        // Japanese name after three characters, so a wrong choice fails here.
        const AdifFileRead back = readAdifFile(doc, reader);
        ASSERT_EQ(back.qsos.size(), 1);
        EXPECT_EQ(back.qsos[0].name, c.value);
        EXPECT_EQ(back.qsos[0].qth, c.value);
        EXPECT_EQ(back.qsos[0].note, q.note);

        // tqsl reads the file it signs by bytes.
        auto sat = fixtureQso();
        sat.satName = c.value;
        EXPECT_TRUE(Adif::makeOneLotwRecord(sat).contains(QStringLiteral("<sat_name:%1>%2 ").arg(c.bytes).arg(c.value)));
        // The callsign stands first in a contest record, so a text that is not ASCII in it shows
        // the byte count at the very beginning.
        ContestAdifQso contest;
        contest.callsign = c.value;
        contest.dateTime = utc(2024, 3, 1, 1, 2, 3);
        EXPECT_TRUE(Adif::makeOneLotwRecordFromContest(contest).startsWith(
            QStringLiteral("<call:%1>%2 ").arg(c.bytes).arg(c.value)));
    }
}

TEST(AdifWriter, ValueRules)
{
    struct Case {
        const char *what;
        std::function<void(logbook::QsoClass &)> change;
        QString present;
        QString absent;
    };
    // Each row changes one thing in the fixture and names a text that must appear, one that must
    // not, or both. The ninth locator character is dropped because the extension is written only
    // as a pair. FT4 is written as a submode of MFSK, and a mode not in the list goes into both
    // fields, so the reader gets it back either way. A satellite QSO writes sat_mode and band_rx
    // even when they are empty. Without a date the fragment qso_date must be absent, which rules
    // out qso_date_off too.
    const QList<Case> cases = {
        {"QRP power writes only the text", [](auto &q) { q.power = QStringLiteral("QRP"); },
         QStringLiteral("<app_tavrik_power:3>QRP "), QStringLiteral("<tx_pwr:")},
        {"negative entity is written positive", [](auto &q) { q.adif = -230; }, QStringLiteral("<dxcc:3>230 "), {}},
        {"nine characters of locator lose the ninth", [](auto &q) { q.locator = QStringLiteral("JO31AB12C"); },
         QStringLiteral("<gridsquare:8>JO31AB12 "), QStringLiteral("gridsquare_ext")},
        {"paper Q", [](auto &q) { q.qsl = QStringLiteral("Q"); },
         QStringLiteral("<app_tavrik_qsl:1>Q <qsl_rcvd:1>N <qsl_sent:1>N "), {}},
        {"paper -", [](auto &q) { q.qsl = QStringLiteral("-"); }, QStringLiteral("<qsl_rcvd:1>N <qsl_sent:1>I "), {}},
        {"paper G", [](auto &q) { q.qsl = QStringLiteral("G"); }, QStringLiteral("<qsl_rcvd:1>Y <qsl_sent:1>N "), {}},
        {"mode of a submode", [](auto &q) { q.mode = QStringLiteral("FT4"); },
         QStringLiteral("<mode:4>MFSK <submode:3>FT4 "), {}},
        {"unknown mode goes to both", [](auto &q) { q.mode = QStringLiteral("XYZMODE"); },
         QStringLiteral("<mode:7>XYZMODE <submode:7>XYZMODE "), {}},
        {"satellite", [](auto &q) { q.satName = QStringLiteral("AO-7"); },
         QStringLiteral("<prop_mode:3>SAT <sat_name:4>AO-7 <sat_mode:0> <band_rx:0> "), {}},
        {"no date", [](auto &q) { q.dateTime = QDateTime(); }, {}, QStringLiteral("qso_date")},
        {"Club Log status S writes nothing", [](auto &q) { q.clublog = QStringLiteral("S"); }, {},
         QStringLiteral("clublog_qso_upload_status")},
        {"zone 0 is not written", [](auto &q) { q.cq = QStringLiteral("0"); }, {}, QStringLiteral("<cqz:")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture for each row, so changes do not add up.
        auto q = fixtureQso();
        c.change(q);
        const QString rec = recordOf(Adif::makeAdifFromQsosUtf8({q}, settings()));
        // An empty text means there is nothing to check. The guards are needed because a QString
        // contains the empty string, so the check for absence would fail on it.
        if (!c.present.isEmpty()) {
            EXPECT_TRUE(rec.contains(c.present)) << qPrintable(rec);
        }
        if (!c.absent.isEmpty()) {
            EXPECT_FALSE(rec.contains(c.absent)) << qPrintable(rec);
        }
    }
}

TEST(AdifWriter, UserFieldTargetsOfTheListAndPastIt)
{
    // Arguments are the stored index and the number of the user field. Index 0 is the default,
    // whose name is built from that number.
    EXPECT_EQ(Adif::targetNameForIndex(0, 3), QStringLiteral("app_tavrik_userfield_3"));
    EXPECT_EQ(Adif::targetNameForIndex(17, 1), QStringLiteral("vucc_grids"));
    // 23 is the last index of the list, and 24 the first one past it.
    EXPECT_EQ(Adif::targetNameForIndex(23, 1), QStringLiteral("qslmsg"));
    // A stored index past the list has a target of its own; a negative one means the default.
    EXPECT_EQ(Adif::targetNameForIndex(24, 2), QStringLiteral("??"));
    EXPECT_EQ(Adif::targetNameForIndex(99, 1), QStringLiteral("??"));
    EXPECT_EQ(Adif::targetNameForIndex(-3, 4), QStringLiteral("app_tavrik_userfield_4"));
}

TEST(AdifWriter, StartAndEndTimes)
{
    // time_on as the target of user_1 makes the writer look at that field for the start of the
    // QSO.
    const QStringList timeOnFirst = {QStringLiteral("time_on"), QStringLiteral("sota_ref"),
                                     QStringLiteral("prop_mode"), QStringLiteral("email")};
    struct Case {
        qint64 popRealTime;
        QString userTime;
        QString expected;
    };
    // The QSO ends at 00:05:00 on 1 March. A start of 23:58:30 would lie after that, so it belongs
    // to the day before, 29 February in the leap year 2024. With popRealTime 1 the user time
    // replaces both times and the date stays. An empty text, or one without seconds, is not used,
    // and the start is then the time of the QSO.
    const QList<Case> cases = {
        {0, QStringLiteral("23:58:30"),
         QStringLiteral("<qso_date:8>20240229 <time_on:6>235830 <qso_date_off:8>20240301 <time_off:6>000500 ")},
        {0, QString(), QStringLiteral("<qso_date:8>20240301 <time_on:6>000500 <qso_date_off:8>20240301 <time_off:6>000500 ")},
        {1, QStringLiteral("23:58:30"),
         QStringLiteral("<qso_date:8>20240301 <time_on:6>235830 <qso_date_off:8>20240301 <time_off:6>235830 ")},
        {0, QStringLiteral("23:58"), QStringLiteral("<time_on:6>000500 ")},
    };
    for (const Case &c : cases) {
        auto q = fixtureQso();
        // Only dateTime is changed. sqlDateTime still says 12:34:56, so 000500 in the output shows
        // that the writer goes by dateTime.
        q.dateTime = utc(2024, 3, 1, 0, 5, 0);
        q.user_1 = c.userTime;
        const QString rec = recordOf(Adif::makeAdifFromQsosUtf8({q}, settings(c.popRealTime, timeOnFirst)));
        EXPECT_TRUE(rec.contains(c.expected)) << qPrintable(rec);
        // A length of 8 would mean that the raw text 23:58:30 was also written as an ordinary user
        // field, giving the record a second time_on.
        EXPECT_FALSE(rec.contains(QLatin1String("<time_on:8>")));
    }
}

TEST(AdifWriter, NumbersIgnoreTheProcessLocale)
{
    // German uses a decimal comma. Both the Qt default and the C library locale are changed, since
    // a number could be formatted through either. If the system lacks de_DE.UTF-8, setlocale
    // changes nothing and the Qt half is still tested.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const QString rec = recordOf(Adif::makeAdifFromQsosUtf8({fixtureQso()}, settings()));
    // Both settings hold for the whole process, so they are put back before anything else runs.
    // Later tests would otherwise format numbers the German way.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(rec.contains(QStringLiteral("<freq:9>14.074000 ")));
}

TEST(AdifWriter, ContestDocument)
{
    ContestAdifQso split;
    split.callsign = QStringLiteral("K1ABC");
    split.dateTime = utc(2024, 3, 1, 12, 0, 1);
    split.band = QStringLiteral("20m");
    // Split operation: vfoA receives on 14025 and vfoB sends on 14030. The file must give the
    // sending frequency as freq and the other one as freq_rx.
    split.vfoA = 14025.0;
    split.vfoB = 14030.0;
    split.qrg = 14025.0;
    split.mode = QStringLiteral("CW");
    split.lotw = QStringLiteral("S");
    split.clublog = QStringLiteral("W");
    split.adif = 291;
    ContestAdifQso single = split;
    // No second VFO means no split. Then 14.025 is freq and freq_rx is left out.
    single.vfoB = 0;
    single.lotw = QStringLiteral("W");
    const QString text = Adif::makeAdifFromContestQsos({split, single}, QStringLiteral("CQ-WW-CW"),
                                                       QStringLiteral("JO31AB12CD"));
    // The 11 skips the end tag of the head and its three line ends. Each record is one line, and
    // the empty part behind the last line end is dropped.
    const QStringList recs = text.mid(text.indexOf(QLatin1String("<EOH>")) + 11).split(QStringLiteral("\r\n"),
                                                                                         Qt::SkipEmptyParts);
    ASSERT_EQ(recs.size(), 2);
    // The whole line is compared, so order and spacing are fixed too, including the two blanks
    // after the frequencies. Status S is written as sent Y, and W for Club Log as M.
    EXPECT_EQ(recs[0], QStringLiteral("<call:5>K1ABC <qso_date:8>20240301 <time_on:6>120001 <time_off:6>120001 "
                                      "<band:3>20m <freq:9>14.030000 <freq_rx:9>14.025000  <mode:2>CW <dxcc:3>291 "
                                      "<my_gridsquare:8>JO31AB12 <my_gridsquare_ext:2>CD "
                                      "<clublog_qso_upload_status:1>M <contest_id:8>CQ-WW-CW "
                                      "<lotw_qsl_sent:1>Y <lotw_qsl_rcvd:1>N <eor>"));
    EXPECT_TRUE(recs[1].contains(QStringLiteral("<freq:9>14.025000  <mode:2>CW")));
    EXPECT_FALSE(recs[1].contains(QStringLiteral("freq_rx")));
    EXPECT_TRUE(recs[1].contains(QStringLiteral("<lotw_qsl_sent:1>N <lotw_qsl_rcvd:1>N")));
}

TEST(AdifWriter, AddTags)
{
    const QString text = QStringLiteral("head<EOH>\r\n<call:4>K1AB <eor>\r\n<call:4>K1AC <eor>\r\n");
    // The tag name may be given in angle brackets, and the length is added by the function. The
    // field goes in front of the eor of each record, and the text before the first record is left
    // alone.
    const QString out = Adif::addTags({{QStringLiteral("<my_sig>"), QStringLiteral("POTA")}}, text);
    EXPECT_EQ(out, QStringLiteral("head<EOH>\r\n<call:4>K1AB <my_sig:4>POTA <eor>\r\n<call:4>K1AC <my_sig:4>POTA <eor>\r\n"));
}

TEST(AdifRoundTrip, AdiKeepsEveryField)
{
    const logbook::QsoList log = fixtureLog();
    const QByteArray doc = Adif::makeAdifFromQsosUtf8(log, settings());
    // The preference must be 0 before the reader is made, because it is read at that moment.
    platform::UserDefaults::standard().setInteger(QStringLiteral("AdifPreferQsoDate"), 0);
    Adif reader(adiftest::fixtureTargets(), QString());
    const AdifFileRead back = readAdifFile(doc, reader);
    // Failures are looked at first, since a refused record would otherwise show up only as a wrong
    // count.
    ASSERT_EQ(back.failures.size(), 0);
    ASSERT_EQ(back.qsos.size(), log.size());
    // The fixture names are not ASCII. "Jürgen 𝄞 Ødegård" is 17 units but 22 bytes, so a byte
    // count cannot fit and the reader must report that it counted otherwise.
    EXPECT_GT(back.characterCountedFields, 0);  // the lengths count characters
    for (qsizetype i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(log[i].callsign.toStdString());
        auto expected = log[i];
        expected.note.replace(QLatin1Char('\n'), QLatin1Char('\n'));  // comment keeps its line break
        expectSame(back.qsos[i], expected);
    }
}

TEST(AdifRoundTrip, AdxKeepsEveryField)
{
    const logbook::QsoList log = fixtureLog();
    const QByteArray doc = Adif::makeAdxDocument(log, settings());
    pugi::xml_document xml;
    // Parsing with pugixml also proves that the document is well formed, in spite of the brackets
    // and the ampersand in the fixture texts.
    ASSERT_TRUE(xml.load_buffer(doc.constData(), size_t(doc.size())));
    platform::UserDefaults::standard().setInteger(QStringLiteral("AdifPreferQsoDate"), 0);
    Adif reader(adiftest::fixtureTargets(), QString());
    int i = 0;
    for (pugi::xml_node rec : xml.child("ADX").child("RECORDS").children("RECORD")) {
        // Keeps the index inside the log if there are too many records. Too few are caught by the
        // count after the loop.
        ASSERT_LT(i, log.size());
        SCOPED_TRACE(log[i].callsign.toStdString());
        auto expected = log[i];
        expected.user_1 = expected.user_1.toUpper();  // target elements are read upper-cased
        expected.user_3 = expected.user_3.toUpper();
        const auto q = reader.makeQsoFromAdxNode(rec);
        // A refused record has its reason in the note, so it is printed with the failure.
        EXPECT_EQ(q.rowid, 0) << qPrintable(q.note);
        expectSame(q, expected);
        ++i;
    }
    EXPECT_EQ(i, log.size());
}

// A document written a page at a time is the document written whole.
TEST(AdifWriter, PagesMakeTheWholeDocument)
{
    const logbook::QsoList log = fixtureLog();
    ASSERT_GE(log.size(), 2);
    // The split after the first QSO gives two pages of different size, 1 and 2 records, so a
    // separator written once per page would show.
    const logbook::QsoList first = log.mid(0, 1), rest = log.mid(1);
    // The created timestamps of two documents may differ by a second.
    static const QRegularExpression stamp(QStringLiteral("\\d{8} \\d{6}"));
    // Eight digits, a blank and six digits is the form of the creation time. Dates and times
    // inside ADI records are separated by a tag, so they are not replaced and are still compared.
    auto same = [](QByteArray doc) { return QString::fromUtf8(doc).replace(stamp, QStringLiteral("stamp")); };
    EXPECT_EQ(same(Adif::makeAdifHeadUtf8() + Adif::makeAdifRecordsUtf8(first, settings()) +
                   Adif::makeAdifRecordsUtf8(rest, settings())),
              same(Adif::makeAdifFromQsosUtf8(log, settings())));
    // ADX needs a closing part because its elements enclose the records, while an ADI file simply
    // ends after the last one. Opening, pages and closing must be joined in this order.
    const QByteArray pieces = Adif::makeAdxOpening() + Adif::makeAdxRecords(first, settings()) +
                              Adif::makeAdxRecords(rest, settings()) + Adif::makeAdxClosing();
    EXPECT_EQ(same(pieces), same(Adif::makeAdxDocument(log, settings())));
}

TEST(Adx, HeaderEscapingAndContestForm)
{
    const QByteArray doc = Adif::makeAdxDocument({fixtureQso()}, settings());
    const QString t = QString::fromUtf8(doc);
    EXPECT_TRUE(t.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<!--ADIF Export from Tavrikon by QQ9TVK-->")));
    EXPECT_TRUE(t.contains(QStringLiteral("<USERDEF FIELDID=\"6\" TYPE=\"N\" RANGE=\"{0:9}\">APP_TAVRIK_COLORCODE</USERDEF>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<USERDEF FIELDID=\"7\" TYPE=\"E\" ENUM=\"{-,W,R,S,X,G,Q,B,N}\">APP_TAVRIK_QSL</USERDEF>")));
    // Brackets and ampersand are escaped in element text, while quotation marks may stay as they
    // are.
    EXPECT_TRUE(t.contains(QStringLiteral("<QTH>Köln &lt;am Rhein&gt; &amp; \"Dom\"</QTH>"))) << qPrintable(t);
    // ADX keeps the continent as stored, while ADI writes it in capitals. The logbook reader turns
    // either form into Eu.
    EXPECT_TRUE(t.contains(QStringLiteral("<CONT>Eu</CONT>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<USERDEF FIELDNAME=\"APP_TAVRIK_QSL\">W</USERDEF>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<QSL_SENT>R</QSL_SENT>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<SOTA_REF>DL/AM-001</SOTA_REF>")));

    ContestAdifQso c;
    c.callsign = QStringLiteral("K1ABC");
    c.dateTime = utc(2024, 3, 1, 12, 0, 0);
    c.band = QStringLiteral("20m");
    c.vfoA = 14025.0;
    c.vfoB = 14030.0;
    c.mode = QStringLiteral("CW");
    // A report of one character is too short, so RST_SENT must not appear at all.
    c.rstTx = QStringLiteral("5");
    c.cnt = QStringLiteral("eu");
    const QString ct = QString::fromUtf8(Adif::makeAdxContestDocument({c}, QString(), QString()));
    // The contest form does not define the program's own fields in its head.
    EXPECT_FALSE(ct.contains(QStringLiteral("FIELDID")));
    EXPECT_FALSE(ct.contains(QStringLiteral("RST_SENT")));
    EXPECT_TRUE(ct.contains(QStringLiteral("<FREQ>14.030000</FREQ>")));
    EXPECT_TRUE(ct.contains(QStringLiteral("<FREQ_RX>14.025000</FREQ_RX>")));

    pugi::xml_document x;
    ASSERT_TRUE(x.load_string(ct.toUtf8().constData()));
    Adif reader(adiftest::fixtureTargets(), QString());
    const auto back = reader.makeContestQsoFromAdxNode(x.child("ADX").child("RECORDS").child("RECORD"));
    // qrg was not set on the way out. It comes back from FREQ, the sending frequency that vfoB
    // held.
    EXPECT_DOUBLE_EQ(back.qrg, 14030.0);
    EXPECT_DOUBLE_EQ(back.vfoB, 14030.0);
    EXPECT_DOUBLE_EQ(back.vfoA, 14025.0);
    // The contest reader takes the continent as it stands. The logbook reader would make Eu of it,
    // as ReaderRules shows.
    EXPECT_EQ(back.cnt, QStringLiteral("eu"));
}

TEST(Adx, NamesThatAreNoXmlNamesAreLeftOut)
{
    // A user-field target past the list and typed extra fields whose names XML refuses
    // must not make the file unreadable; the other fields are still written.
    const QStringList targets = {QStringLiteral("??"), QStringLiteral("app_tavrik_userfield_2"),
                                 QStringLiteral("prop_mode"), QStringLiteral("app_tavrik_userfield_4")};
    // Names are used without their angle brackets and in capitals. Valid are my_sig and my-sig.2,
    // since XML allows hyphen and full stop inside a name. A blank inside, a digit at the start
    // and an empty name are refused.
    const AdifTagList tags = {{QStringLiteral("<my_sig>"), QStringLiteral("POTA")},
                              {QStringLiteral("my sig"), QStringLiteral("A")},
                              {QStringLiteral("<1st>"), QStringLiteral("B")},
                              {QStringLiteral("<>"), QStringLiteral("C")},
                              {QStringLiteral("my-sig.2"), QStringLiteral("D")}};
    const QByteArray doc = Adif::makeAdxDocument({fixtureQso()}, settings(0, targets), tags);
    pugi::xml_document x;
    ASSERT_TRUE(x.load_buffer(doc.constData(), size_t(doc.size()))) << doc.constData();
    const pugi::xml_node rec = x.child("ADX").child("RECORDS").child("RECORD");
    ASSERT_TRUE(rec);
    EXPECT_STREQ(rec.child("CALL").text().get(), "DL1ABC");
    EXPECT_STREQ(rec.child("MY_SIG").text().get(), "POTA");
    EXPECT_STREQ(rec.child("MY-SIG.2").text().get(), "D");
    EXPECT_STREQ(rec.child("PROP_MODE").text().get(), "ES");
    EXPECT_FALSE(QString::fromUtf8(doc).contains(QStringLiteral("DL/AM-001")));
    int extra = 0;
    // Counts the children whose name contains SIG or 1ST. MY_SIG and MY-SIG.2 make 2, so a refused
    // name that got in with a changed spelling would raise the count.
    for (pugi::xml_node n : rec.children())
        extra += (QByteArray(n.name()).contains("SIG") || QByteArray(n.name()).contains("1ST")) ? 1 : 0;
    EXPECT_EQ(extra, 2);
}

TEST(Adx, ReaderRules)
{
    platform::UserDefaults::standard().setInteger(QStringLiteral("AdifPreferQsoDate"), 0);
    Adif reader(adiftest::fixtureTargets(), QString());
    auto read = [&](const char *inner) {
        // One document is used again for each call and cleared first, so a node from an earlier
        // text must not be used after the next read.
        static pugi::xml_document doc;
        doc.reset();
        const std::string s = std::string("<RECORD>") + inner + "</RECORD>";
        doc.load_string(s.c_str());
        return reader.makeQsoFromAdxNode(doc.child("RECORD"));
    };
    // QSL_SENT with R alone does not set the paper status. An empty DARC_DOK next to STATE gives
    // an empty state here, not MA. The colour code is 0 when absent, while the ADI reader gives
    // -1.
    auto q = read("<CALL>K1ABC</CALL><QSO_DATE>20240301</QSO_DATE><TIME_ON>1234</TIME_ON><FREQ>14.074</FREQ>"
                  "<MODE>ft8</MODE><QSL_SENT>R</QSL_SENT><CONT>EU</CONT><DARC_DOK></DARC_DOK><STATE>MA</STATE>");
    EXPECT_EQ(q.band, QStringLiteral("20m"));
    EXPECT_EQ(q.qrgString, QStringLiteral("14074.0"));
    EXPECT_EQ(q.mode, QStringLiteral("FT8"));
    EXPECT_EQ(q.qsl, QString());
    EXPECT_EQ(q.cnt, QStringLiteral("Eu"));
    EXPECT_EQ(q.state, QString());
    EXPECT_EQ(q.colorCode, 0);
    q = read("<QSO_DATE>20240301</QSO_DATE><TIME_ON>1234</TIME_ON><MODE>CW</MODE>");
    EXPECT_EQ(q.rowid, -1);
    EXPECT_EQ(q.note, QStringLiteral("Error: Callsign: ??  Date: %1 Time: 1234 Band: ?? Mode: CW").arg(q.dateString));
}

// The export writes records straight from the logbook's rows: for every row,
// stored texts of every kind included, the bytes are those of the record
// read from the row and written the record's way.
TEST(AdifWriter, RowsWriteTheBytesOfTheirRecords)
{
    adiftest::TempLog log;
    logbook::sql::Connection db;
    ASSERT_TRUE(db.open(log.path, logbook::sql::Connection::Mode::ReadWrite));
    // Columns set per row; the rest keep the template's defaults (NULL).
    struct Row {
        const char *columns;
        QVariantList values;
    };
    // The literal is split because a hex escape takes in as many hex digits as follow. Written as
    // one piece, 1A would become part of the escape for FE.
    const QByteArray badUtf8("DL\xff\xfe" "1A");
    // Each row sets only the columns it is about. Stored texts may be percent-coded: "%41%42"
    // stands for AB and "%6f%6B" for ok, while "a%zz" cannot be decoded. A new special case in the
    // row writer should get a row here, since the record path serves as the reference.
    const Row rows[] = {
        {"callsign,band,qrg,mode,rsttx,rstrx,qsl,lotwqsl,eqsl,dxcc,cq,itu,cnt,state,note,locator,manager,qslindate,"
         "qsloutdate,datetime,iota,power,dxccadif,name,qth,prefix,county,clublog,arrlcredit,user_1,user_2,user_3,"
         "user_4,credits",
         {"DL1ABC", "20m", "14025.5", "CW", "599", "579", "W", "W", "R", "DL", "14", "28", "Eu", "NW",
          "tnx%20fer%20QSO", "JO30AA", "DL1XYZ", "2024-01-05", "2024-01-06", "2024-03-01 00:05:00", "EU-001", "100",
          230, "Hans%20M%C3%BCller", "K%C3%B6ln", "DL1", "", "X", 3, "DL/AM-001", "23:58:30", "ES", "u4", "DXCC"}},
        // Percent coding: decoded, not decodable (the empty text), short, lower-case hex.
        {"callsign,note,name,qth,manager,county,user_1", {"G4ABC", "50%", "a%zz", "x%2", "%41%42", "%6f%6B", "%"}},
        // Texts that are not ASCII, as stored and once decoded, and bytes that are no UTF-8.
        {"callsign,name,qth,note", {"JA1XYZ", "田中", "Jürgen", "two\nlines"}},
        {"callsign,name", {QString::fromUtf8(badUtf8), "%FF%FE"}},
        // "(null)" and NULL.
        {"callsign,band,mode,qsl,cnt,state,note,locator,name,clublog,user_2,datetime",
         {"(null)", "(null)", "(null)", "(null)", "(null)", "(null)", "(null)", "(null)", "(null)", "(null)",
          "(null)", "(null)"}},
        {"callsign,band,mode", {QVariant(), QVariant(), QVariant()}},
        // Dates and times: none valid, a leap day, the start taken from a user field on the day before.
        {"callsign,datetime", {"K1AA", "2024-13-40 99:99:99"}},
        {"callsign,datetime", {"K1AB", "2024-02-29 12:00"}},
        {"callsign,datetime,user_2", {"K1AC", "2024-02-29 12:00:00", "12:34:5x"}},
        {"callsign,datetime,user_2", {"K1AD", "2024-01-01 00:01:00", "23:59:59"}},
        {"callsign,datetime,user_2", {"K1AE", "0000-01-01 00:00:00", "00:00:00"}},
        // A satellite QSO with an empty mode; a propagation user field without a satellite.
        {"callsign,satname,satmode,satrxband,user_3", {"SA1T", "AO-91", "", "2m", "ES"}},
        {"callsign,user_3", {"ES1P", "F2"}},
        // Locators of every length, zones, power and colour codes at their edges.
        {"callsign,locator,cq,itu,power,arrlcredit", {"L1OC", "JO30AA12", "05", "x", "100W", -1}},
        {"callsign,locator,cq,itu,power,arrlcredit", {"L2OC", "JO30AA12BC", " 14", "0", "abc", 10}},
        {"callsign,locator,cq,itu,power,arrlcredit", {"L3OC", "JO30AA12BCDE", "+3", "28abc", "0", 9}},
        {"callsign,locator,power", {"L4OC", "JO30AA12B", " 5 W"}},
        // Status letters of every kind, continents in any case, QSL dates of other lengths.
        {"callsign,qsl,lotwqsl,eqsl,clublog,cnt,qslindate", {"Q1SL", "R", "S", "X", "Q", "eu", "2024-1-5"}},
        {"callsign,qsl,lotwqsl,eqsl,clublog,cnt", {"Q2SL", "G", "X", "S", "W", "e"}},
        {"callsign,qsl,clublog,state,dxccadif", {"Q3SL", "-", "N", "NY", -291}},
        {"callsign,qsl,state,dxccadif", {"Q4SL", "Z", "K15", 230}},
        // Modes: short, unknown, a submode, and frequencies that are no number.
        {"callsign,mode,qrg", {"M1OD", "C", "0"}},
        {"callsign,mode,qrg", {"M2OD", "XYZ", "-1"}},
        {"callsign,mode,qrg", {"M3OD", "FT4", "abc"}},
        {"callsign,mode,qrg", {"M4OD", "USB", "7074.25"}},
    };
    for (const Row &r : rows) {
        const QStringList columns = QString::fromLatin1(r.columns).split(QLatin1Char(','));
        // One placeholder per column, so three columns give "?,?,?". The values are bound and not
        // pasted into the SQL, so percent signs, quotes and NULL arrive as they are.
        QString marks;
        for (int i = 0; i < columns.size(); ++i)
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        ASSERT_TRUE(db.exec(QStringLiteral("insert into logbook (%1) values (%2)").arg(r.columns, marks), r.values))
            << r.columns << db.errorMessage().toStdString();
    }
    // The bytes that are no UTF-8, stored as they are.
    {
        // The insert stored this callsign with replacement characters, because a QString cannot
        // hold the bad bytes. The row is found by that replaced text and then given the raw bytes
        // through the SQLite call itself.
        logbook::sql::Statement st(db.handle(), QStringLiteral("update logbook set callsign = ? where callsign = ?"));
        ASSERT_TRUE(st.isValid());
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the buffer need not outlive the
        // statement.
        sqlite3_bind_text(st.handle(), 1, badUtf8.constData(), int(badUtf8.size()), SQLITE_TRANSIENT);
        ASSERT_TRUE(st.bindText(2, QString::fromUtf8(badUtf8)));
        ASSERT_TRUE(st.exec());
    }
    // Only two targets for four user fields, so user_3 and user_4 have no entry in the map. Both
    // paths must treat that alike.
    const QStringList fewTargets = {QStringLiteral("time_on"), QStringLiteral("prop_mode")};
    for (const bool synced : {false, true}) {
        // Four settings under both values of synced make eight passes over the table. Writer and
        // reader must be given the same synced value, or they would not describe the same row.
        for (const WriteSettings &s : {settings(0), settings(1), settings(0, fewTargets), settings(1, fewTargets)}) {
            LogbookRowWriter writer(s, synced);
            logbook::QsoRowReader reader(0, QLocale::c(), synced);
            // Ordering by id keeps the order of insertion, so the row number in a failure message
            // points to the entry in rows.
            logbook::sql::Statement st(db.handle(), QStringLiteral("select * from logbook order by id"));
            ASSERT_TRUE(st.isValid());
            int n = 0;
            while (st.step() == SQLITE_ROW) {
                SCOPED_TRACE(testing::Message() << "row " << n << " synced " << synced << " time " << s.popRealTime
                                                << " targets " << s.mapArray.size());
                QByteArray fromRow;
                // Both paths look at the same current row: append writes it directly, then
                // readInto fills a QSO from it. Neither may step the statement, or the comparison
                // would mix two rows.
                writer.append(fromRow, st);
                // A new object for each row, so a value from the row before cannot stay behind in
                // a column that is NULL.
                logbook::QsoClass q;
                reader.readInto(st, q);
                EXPECT_EQ(fromRow, Adif::makeAdifRecordsUtf8({q}, s));
                ++n;
            }
            // Without this count a query that returned nothing would pass with no comparison made.
            EXPECT_EQ(n, int(std::size(rows)));
        }
    }
}

// A record without IOTA, read from ADI (as D-Bus saveAdif does) or ADX, is
// stored with an empty IOTA, never the text "(null)".
TEST(AdifReaderStore, ARecordWithoutIotaStoresAnEmptyOne)
{
    const QByteArray adi = "<eoh><call:5>K1ABC <qso_date:8>20240301 <time_on:6>120000 <band:3>20m <mode:2>CW <eor>\r\n";
    const QByteArray adx = "<?xml version=\"1.0\"?><ADX><RECORDS><RECORD><CALL>G4ABC</CALL><QSO_DATE>20240301</QSO_DATE>"
                           "<TIME_ON>120100</TIME_ON><BAND>20m</BAND><MODE>CW</MODE></RECORD></RECORDS></ADX>";
    platform::UserDefaults::standard().setInteger(QStringLiteral("AdifPreferQsoDate"), 0);
    Adif reader(adiftest::fixtureTargets(), QString());
    logbook::QsoList read = readAdifFile(adi, reader).qsos;
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_buffer(adx.constData(), size_t(adx.size())));
    // One QSO comes from each format, ADI first, so both parsers are checked by the same loop.
    read << reader.makeQsoFromAdxNode(xml.child("ADX").child("RECORDS").child("RECORD"));
    ASSERT_EQ(read.size(), 2);
    for (const logbook::QsoClass &q : read) {
        SCOPED_TRACE(q.callsign.toStdString());
        EXPECT_TRUE(q.iota.isEmpty());
        // A QString can be empty and yet not null. The test asks for the non-null form, because a
        // null text is what could end up stored as "(null)".
        EXPECT_FALSE(q.iota.isNull());
    }

    adiftest::TempLog tmp;
    {
        // The inner block closes the model before the file is opened again below, so its work on
        // the logbook is over by then.
        logbook::LogModel log(tmp.path);
        ASSERT_EQ(log.saveNewQSOsQuietly(read).size(), 2);
    }
    sqlite3 *db = nullptr;
    // Read through plain SQLite, so the program's own reading code cannot turn a stored "(null)"
    // back into an empty text.
    ASSERT_EQ(sqlite3_open_v2(tmp.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select callsign, iota from logbook order by callsign", -1, &st, nullptr), SQLITE_OK);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        const char *iota = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
        // A NULL column comes back as a null pointer and is treated as empty here. NULL and the
        // empty text both pass, and the text "(null)" fails.
        EXPECT_STREQ(iota ? iota : "", "") << reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    }
    // The statement is finalised first, since sqlite3_close refuses to close a connection that
    // still has one open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Shows that both QSOs reached the file. With no rows the loop would have checked nothing.
    EXPECT_EQ(rows, 2);
}
