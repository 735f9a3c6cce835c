// The single-record forms of the QSL services and the download parsers.
#include <gtest/gtest.h>

#include "AdifTestSupport.h"
#include "platform/UserDefaults.h"

using namespace tvk;
using namespace tvk::adif;
using tvk::adiftest::fixtureQso;

namespace {
// The letters are chosen for their translation: "G" becomes qsl_rcvd Y, and "S" for LoTW becomes
// lotw_qsl_rcvd N. The credits are emptied so that no such field turns up in the exact
// comparisons.
logbook::QsoClass plainQso()
{
    auto q = fixtureQso(QStringLiteral("K1ABC"));
    q.qsl = QStringLiteral("G");
    q.lotwqsl = QStringLiteral("S");
    q.note = QStringLiteral("tnx");
    q.credits = QString();
    return q;
}
} // namespace

TEST(ServiceForms, ClubLogRecords)
{
    Adif a(adiftest::fixtureTargets(), QString());
    auto q = plainQso();
    // Compared as a whole, because the order of the fields and the blank after each value belong
    // to the form.
    EXPECT_EQ(a.makeOneClublogRecord(&q),
              QStringLiteral("<call:5>K1ABC <qso_date:8>20240301 <time_on:6>123456 <band:3>20m <freq:9>14.074000 "
                             "<mode:3>FT8 <rst_rcvd:3>+03 <rst_sent:3>-10 <dxcc:3>230 <qsl_rcvd:1>Y "
                             "<lotw_qsl_rcvd:1>N <prop_mode:2>ES <gridsquare:10>JO30AB12CD <notes:3>tnx <eor>\r\n"));
    // A negative entity is written as 0 and not left out. The empty note and the three-character
    // locator, too short for a grid square, drop their fields altogether, and prop_mode goes as
    // well.
    q.adif = -230;
    q.satName = QStringLiteral("A");
    q.user_3 = QString();
    q.locator = QStringLiteral("JO3");
    q.note = QString();
    EXPECT_EQ(a.makeOneClublogRecord(&q),
              QStringLiteral("<call:5>K1ABC <qso_date:8>20240301 <time_on:6>123456 <band:3>20m <freq:9>14.074000 "
                             "<mode:3>FT8 <rst_rcvd:3>+03 <rst_sent:3>-10 <dxcc:1>0 <qsl_rcvd:1>Y "
                             "<lotw_qsl_rcvd:1>N <eor>\r\n"));
    // Both functions take a pointer and answer null with an empty text.
    EXPECT_EQ(a.makeOneClublogRecord(nullptr), QString());
    EXPECT_EQ(a.makeOneClublogRecordToDelete(nullptr, QStringLiteral("DL1AA")), QString());
    EXPECT_TRUE(a.makeOneClublogRecordToDelete(&q, QStringLiteral("DL1AA"))
                    .startsWith(QStringLiteral("<qslcall:5>DL1AA <call:5>K1ABC ")));

    // The second argument names the user field that holds the VUCC grids. When that field is
    // filled, vucc_grids takes the place of gridsquare, even though the QSO still has a locator.
    Adif vucc(adiftest::fixtureTargets(), QStringLiteral("user_4"));
    auto v = plainQso();
    v.user_4 = QStringLiteral("FN31,FN32");
    const QString rec = vucc.makeOneClublogRecord(&v);
    EXPECT_TRUE(rec.contains(QStringLiteral("<vucc_grids:9>FN31,FN32 ")));
    EXPECT_FALSE(rec.contains(QStringLiteral("gridsquare")));

    // The contest form: reports, entity and grid, no QSL letters.
    ContestAdifQso c;
    c.callsign = QStringLiteral("K1ABC");
    c.dateTime = adiftest::utc(2024, 3, 1, 1, 2, 3);
    // An unknown band is left out, and the frequency has to speak for itself: 7025 kHz is written
    // as 7.025000 MHz, eight characters.
    c.band = QStringLiteral("??");
    c.qrg = 7025;
    // Club Log gets FT4 as MFSK without a submode. The LoTW form of the same kind of contest QSO,
    // tested below, keeps FT4 as the mode.
    c.mode = QStringLiteral("FT4");
    c.rstTx = QStringLiteral("599");
    c.adif = -291;
    c.locator = QStringLiteral("FN31pr");
    EXPECT_EQ(a.makeOneClublogRecordFromContest(&c),
              QStringLiteral("<call:5>K1ABC <qso_date:8>20240301 <time_on:6>010203 <freq:8>7.025000 <mode:4>MFSK "
                             "<rst_sent:3>599 <dxcc:1>0 <gridsquare:6>FN31pr <eor>\r\n"));
    EXPECT_EQ(a.makeOneClublogRecordFromContest(nullptr), QString());
}

TEST(ServiceForms, LotwEqslAndContest)
{
    auto q = plainQso();
    q.mode = QStringLiteral("FT4");
    q.satName = QString();
    const QString lotw = Adif::makeOneLotwRecord(q);
    // The double blanks are part of the expected form. The submode keeps the FT4 that the mode
    // field alone would lose.
    EXPECT_TRUE(lotw.startsWith(QStringLiteral("<call:5>K1ABC <qso_date:8>20240301 <time_on:6>123456 "
                                               "<freq:9>14.074000 <band:3>20m  <mode:4>MFSK  <submode:3>FT4 ")));
    EXPECT_TRUE(lotw.endsWith(QStringLiteral("<eor>\n")));
    EXPECT_FALSE(lotw.endsWith(QStringLiteral("\r\n")));

    // The second entry is set, so user_2 supplies the message. When user_2 is empty no qslmsg is
    // written, and "TNX" does not step in for it; the same holds when all entries are zero.
    const QList<qint64> idx = {0, 23, 0, 0};
    q.user_2 = QString();
    EXPECT_FALSE(Adif::makeADIF4eQSLfromQSO(q, QStringLiteral("TNX"), idx).contains(QStringLiteral("qslmsg")));
    q.user_2 = QStringLiteral("73 DE");
    const QString e = Adif::makeADIF4eQSLfromQSO(q, QStringLiteral("TNX"), idx);
    EXPECT_TRUE(e.contains(QStringLiteral("<qslmsg:5>73 DE ")));
    EXPECT_TRUE(e.endsWith(QStringLiteral("  <eor>\r\n")));
    EXPECT_FALSE(Adif::makeADIF4eQSLfromQSO(q, QStringLiteral("T"), {0, 0, 0, 0}).contains(QStringLiteral("qslmsg")));

    ContestAdifQso c;
    c.callsign = QStringLiteral("K1ABC");
    c.dateTime = adiftest::utc(2024, 3, 1, 1, 2, 3);
    c.band = QStringLiteral("20m");
    c.qrg = 14025;
    c.mode = QStringLiteral("FT4");
    EXPECT_EQ(Adif::makeOneLotwRecordFromContest(c),
              QStringLiteral("<call:5>K1ABC <qso_date:8>20240301 <time_on:6>010203 <freq:9>14.025000 <band:3>20m "
                             "<mode:3>FT4 <eor>\n"));
}

TEST(ServiceForms, QslPrintingFile)
{
    auto &d = platform::UserDefaults::standard();
    d.setString(QStringLiteral("QslRigPerBandText_900"), QStringLiteral("default rig"));
    // The text for a band goes before the general one. There is none for 4m, so the second QSO
    // must fall back to "default rig".
    d.setString(QStringLiteral("QslRigPerBandText_905"), QStringLiteral("20m rig"));
    auto a = plainQso();
    auto b = plainQso();
    b.band = QStringLiteral("4m");
    b.manager = QString();
    b.qsl = QStringLiteral("W");
    const QString t = Adif::makeGlobalQslAdifFile({a, b});
    // The rig text fills both qslmsg and notes; the QSO's own note "tnx" does not appear.
    EXPECT_TRUE(t.contains(QStringLiteral("<call:5>K1ABC  <qso_date:8>20240301 <time_on:6>123456 <band:3>20m  "
                                          "<freq:9>14.074000  <mode:3>FT8  <rst_sent:3>-10  <qsl_rcvd:1>Y "
                                          "<qslmsg:7>20m rig  <notes:7>20m rig <qsl_via:6>DL9XYZ   <eor>\r\n")))
        << qPrintable(t);
    EXPECT_TRUE(t.contains(QStringLiteral("<qsl_rcvd:1>N <qslmsg:11>default rig ")));
    d.removeObject(QStringLiteral("QslRigPerBandText_900"));
    d.removeObject(QStringLiteral("QslRigPerBandText_905"));
}

TEST(ServiceDownloads, LotwReportCreditsOqrsEqsl)
{
    const QString lotw = QStringLiteral(
        "ARRL Logbook of the World Status Report\n<APP_LoTW_LASTQSL:19>2024-03-02 10:00:00\n"
        "<APP_LoTW_NUMREC:1>3\n<eoh>\n"
        "<CALL:5>k1 ab <BAND:3>20M <MODE:2>cw <QSO_DATE:8>20240301 <TIME_ON:4>1230 <CONT:2>eu <CQZ:2>05 "
        "<ITUZ:1>0 <DXCC:3>291 <VUCC_GRIDS:9>fn31,fn32 <EOR>\n"
        "<CALL:2>K1 <BAND:3>20M <EOR>\n"
        "<CALL:5>W1AW1 <BAND:3>40M <MODE:3>SSB <QSO_DATE:8>20240301 <TIME_ON:6>123456 <CONT:2>NA <eor>\n");
    const auto qs = Adif::makeQsosFromLotwFile(lotw);
    // The record of "K1" is dropped for its call: other tests keep records without a date as long
    // as the call is longer. The header still says 3, so its count need not match the list.
    ASSERT_EQ(qs.size(), 2);
    // Blanks inside the call are removed and letters are brought to the form of the logbook: "k1
    // ab" gives K1AB, "20M" gives 20m.
    EXPECT_EQ(qs[0].callsign, QStringLiteral("K1AB"));
    EXPECT_EQ(qs[0].band, QStringLiteral("20m"));
    EXPECT_EQ(qs[0].mode, QStringLiteral("CW"));
    // For LoTW the date and the time stay apart, the time with as many digits as were sent. The
    // eQSL parser below joins them and adds the seconds.
    EXPECT_EQ(qs[0].sqlDateTime, QStringLiteral("2024-03-01"));
    EXPECT_EQ(qs[0].timeString, QStringLiteral("1230"));
    EXPECT_EQ(qs[0].cnt, QStringLiteral("Eu"));
    // Leading zeros go, so "05" becomes "5", but a lone "0" must not turn into an empty text.
    EXPECT_EQ(qs[0].cq, QStringLiteral("5"));
    EXPECT_EQ(qs[0].itu, QStringLiteral("0"));
    EXPECT_EQ(qs[0].note, QStringLiteral("FN31,FN32"));
    EXPECT_EQ(qs[1].cnt, QStringLiteral("NA"));
    EXPECT_EQ(Adif::getLastQslFromLotw(lotw), QStringLiteral("2024-03-02 10:00:00"));
    EXPECT_EQ(Adif::getNumberOfLotwRecords(lotw), 3);

    // LOTW_QSL_SENT stands first on purpose: its name ends like QSL_SENT, and a search for the
    // bare ending would return "Y" in place of the wanted "r".
    const auto oqrs = Adif::makeQsosFromOqrs(QStringLiteral(
        "<CALL:5>K1ABC <LOTW_QSL_SENT:1>Y <QSL_SENT:1>r <QSO_DATE:8>20240301 <TIME_ON:4>1230 <eor>"));
    ASSERT_EQ(oqrs.size(), 1);
    EXPECT_EQ(oqrs[0].qsl, QStringLiteral("R"));

    const auto eq = Adif::makeQsosFromEqslFile(QStringLiteral(
        "<CALL:5>K1ABC <QSO_DATE:8>20240301 <TIME_ON:4>1230 <QSLMSG:3>tnx <APP_EQSL_SWL:1>y <eor>"
        "<CALL:5>K1ABD <QSO_DATE:8>20240301 <TIME_ON:4>1230 <APP_EQSL_SWL:1>Y <EOR>\r\n"));
    ASSERT_EQ(eq.size(), 2);
    // The mark counts as a capital "Y" only; the small "y" leaves the QSO unchecked.
    EXPECT_FALSE(eq[0].checked);
    EXPECT_TRUE(eq[1].checked);
    EXPECT_EQ(eq[0].note, QStringLiteral("tnx"));
    EXPECT_EQ(eq[0].sqlDateTime, QStringLiteral("2024-03-01 12:30:00"));
}

// A count that runs into the tags after it, or past the end, loses no later
// field of the record: the tags are picked by name wherever they stand.
TEST(ServiceForms, ABrokenCountLosesNoLaterField)
{
    // In the first text the count of 3 covers the line end and "<e" of the header's end tag. In
    // the second, 9 characters reach from "x" into the call tag. A reader that jumped by the
    // counts would miss both.
    struct Case {
        const char *what;
        const char *text;
        QStringList calls;
    } cases[] = {
        {"header count over the end of the header",
         "LoTW\n<APP_LoTW_NUMREC:3>\n<eoh>\n<CALL:6>it9abc <BAND:3>20M <EOR>\n<CALL:6>DL1ABC <eor>\n",
         {"IT9ABC", "DL1ABC"}},
        {"a field's count over the call after it", "<NOTES:9>x <CALL:5>K1ABC <eor><CALL:5>K1ABD <eor>", {"K1ABC", "K1ABD"}},
        {"a count past the end of the text", "<CALL:5>K1ABC <NOTES:99>x <eor>", {"K1ABC"}},
    };
    for (const Case &c : cases) {
        QStringList got;
        for (const auto &q : Adif::makeQsosFromLotwFile(QString::fromLatin1(c.text)))
            got << q.callsign;
        EXPECT_EQ(got, c.calls) << c.what;
    }
    // The field itself gives as many characters as it declares.
    const QString eqsl = QStringLiteral("<CALL:5>K1ABC <QSLMSG:12>tnx <APP_EQSL_SWL:1>Y <eor>");
    // Twelve characters from "tnx" on end inside the name of the next tag. The message takes them
    // all, and the tag is still found, because its search does not start where the message ended.
    const auto eq = Adif::makeQsosFromEqslFile(eqsl);
    ASSERT_EQ(eq.size(), 1);
    EXPECT_EQ(eq[0].note, QStringLiteral("tnx <APP_EQS"));
    EXPECT_TRUE(eq[0].checked);
    EXPECT_EQ(Adif::getTag(QStringLiteral("<APP_EQSL_SWL:"), eqsl), QStringLiteral("Y"));
}

// Counts are characters of the text handed over, whatever its letters: a
// downloaded message keeps its last characters and is never cut inside one.
TEST(ServiceForms, CountsAreCharactersOfTheText)
{
    // Lengths are UTF-16 units, as QString counts them: "73 Grüße" has 8, the same word read as
    // single bytes 10, and the sign in the last message takes two, which must not be parted.
    struct Case {
        const char *what;
        QString message;
    } cases[] = {
        {"umlauts", QStringLiteral("73 Gr\u00fc\u00dfe")},
        {"umlauts read as single bytes", QString::fromLatin1("73 Gr\xc3\xbc\xc3\x9f" "e")},
        {"a sign outside the first plane", QStringLiteral("hi \U0001F600")},
    };
    for (const Case &c : cases) {
        // The "X" right behind the message is a guard: a count read too long would bring it into
        // the note, and one read too short would cut the last character.
        const QString text = QStringLiteral("<CALL:5>K1ABC <QSO_DATE:8>20240301 <TIME_ON:4>1230 <QSLMSG:%1>%2")
                                 .arg(c.message.size())
                                 .arg(c.message)
                             + QStringLiteral("X <APP_EQSL_SWL:1>Y <eor>");
        const auto eq = Adif::makeQsosFromEqslFile(text);
        ASSERT_EQ(eq.size(), 1) << c.what;
        EXPECT_EQ(eq[0].note, c.message) << c.what;
        EXPECT_TRUE(eq[0].checked) << c.what;
    }
}
