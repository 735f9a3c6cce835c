// QTC traffic of the WAE contests without widgets: the series offered, the
// received lines typed or parsed, the message placeholders and routes, and
// storing a series on a small contest log (NULL m3 rows included).
#include <gtest/gtest.h>


#include "contest/store/C_LogModel.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/QtcTraffic.h"
#include "logbook/LogbookTestSupport.h"
#include "platform/Process.h"

using namespace tvk::contest;
using tvk::test::execSql;
using tvk::test::querySingle;

namespace {

// A fixed moment stands in for the clock, so the stamps made from it can be compared as text:
// wherever it is used as the time of a line, sqlDateTime must read "2026-08-08 14:30:05".
const QDateTime kNow(QDate(2026, 8, 8), QTime(14, 30, 5), Qt::UTC);

// Joins time, call and number of every entry into one string, so a single comparison covers
// content, order and length of a list. Points, direction, band and series number are not in the
// text and need checks of their own.
QStringList timesOf(const QtcList &qtcs)
{
    QStringList out;
    for (const QtcClass &q : qtcs)
        out << q.qtcTime + u' ' + q.qtcCall + u' ' + q.qtcNumber;
    return out;
}

} // namespace

TEST(QtcOffer, CountAndSeriesText)
{
    // The count is ten less the valid ones, capped by what is available and floored at zero: 7 and
    // 20 give min(3, 20) = 3, while 12 and 5 give -2 and so 0.
    const struct {
        qint64 valid, available, count;
    } cases[] = {
        {7, 20, 3},   // three left of ten
        {0, 4, 4},    // fewer QSOs than the partner may take
        {0, 20, 10},  // a series never holds more than ten
        {10, 5, 0},
        {12, 5, 0},   // a log with more than ten never offers a negative count
        {3, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(qtcOfferCount(c.valid, c.available), c.count) << c.valid << "/" << c.available;
        // The series number stands before the slash and the count after it. A count of zero is
        // still written out, as "4/0".
        EXPECT_EQ(qtcSeriesText(4, qtcOfferCount(c.valid, c.available)), QStringLiteral("4/%1").arg(c.count));
    }
    EXPECT_EQ(qtcExchangedText(0), QStringLiteral("No QTCs exchanged yet."));
    EXPECT_EQ(qtcExchangedText(7), QStringLiteral("7 QTCs already exchanged."));
}

TEST(QtcIn, ExpectedCountFromTheSeriesText)
{
    // The number is read from the digits after the slash: "1/7abc" gives 7 and "1/ 5" skips the
    // blank. A missing, zero, negative or non-numeric count and a second slash all end in 99.
    const struct {
        const char *text;
        int expected;
    } cases[] = {
        {"3/10", 10}, {"12/4", 4},  {"1/7abc", 7}, {"1/ 5", 5},
        // No count given: Add stays the default however many lines come in.
        {"3", 99}, {"", 99}, {"3/", 99}, {"3/0", 99}, {"3/-2", 99}, {"3/x", 99}, {"1/2/3", 99},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expectedQtcsFromSeries(QString::fromLatin1(c.text)), c.expected) << c.text;
    // The default moves to Save when the lines entered reach the expected number. With 99 standing
    // for "no count", 40 lines still leave it on Add.
    EXPECT_EQ(qtcInDefaultAfterAdd(2, 3), QtcDefaultButton::Add);
    EXPECT_EQ(qtcInDefaultAfterAdd(3, 3), QtcDefaultButton::Save);
    EXPECT_EQ(qtcInDefaultAfterAdd(40, 99), QtcDefaultButton::Add);
}

TEST(QtcIn, TimeCompletion)
{
    // The typed digits replace the tail of the previous time and the head is kept: "45" after
    // "1234" is "12" + "45" = "1245". Input of four or more characters is taken as typed, even
    // when it is too long, as "12345" shows.
    const struct {
        const char *typed, *previous, *time;
    } cases[] = {
        {"5", "1234", "1235"},   {"45", "1234", "1245"}, {"905", "1234", "1905"},
        {"5", "", "5"},          // the first line has nothing to complete from
        {"5", "123", "5"},       // only a four-character time completes
        {"0930", "1234", "0930"}, {"12345", "1234", "12345"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(completeQtcTime(QString::fromLatin1(c.typed), QString::fromLatin1(c.previous)),
                  QString::fromLatin1(c.time))
            << c.typed << " after " << c.previous;
}

TEST(QtcIn, TypedLineNeedsThreeParts)
{
    // Exactly three parts pass. Runs of blanks and blanks at either end do not count as parts, and
    // a fourth part is refused just as a missing third one is.
    const struct {
        const char *typed;
        bool refused;
    } cases[] = {
        {"1234 DL1ABC 001", false}, {"  1234  DL1ABC   001 ", false}, {"1234 DL1ABC 001 5NN", true},
        {"1234 DL1ABC", true},      {"", true},
    };
    for (const auto &c : cases) {
        // The result is a refusal, not an approval: an empty optional means that the line may be
        // added.
        const std::optional<Alert> refusal = qtcEntryRefusal(QString::fromLatin1(c.typed));
        EXPECT_EQ(refusal.has_value(), c.refused) << c.typed;
        if (refusal) {
            EXPECT_EQ(*refusal, (Alert{QStringLiteral("Wrong entry!"),
                                       QStringLiteral("Three parts separated by a space are required.")}));
        }
    }
    // The previous time completes the short one, so "5" after "1234" becomes "1235". The last
    // argument fills sqlDateTime, the moment of reception, and has no influence on the time inside
    // the QTC.
    const std::optional<QtcClass> q = receivedQtcFromWords(qtcWords(QStringLiteral("5 G4XYZ 017")), "1234", kNow);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->qtcTime, QStringLiteral("1235"));
    EXPECT_EQ(q->qtcCall, QStringLiteral("G4XYZ"));
    EXPECT_EQ(q->qtcNumber, QStringLiteral("017"));
    EXPECT_EQ(q->sqlDateTime, QStringLiteral("2026-08-08 14:30:05"));
    EXPECT_FALSE(q->qtcWasSent);
    // A line starts without points. The scoring happens when the series is stored, which the tests
    // on a log check.
    EXPECT_EQ(q->points, 0);
}

TEST(QtcIn, ParsingReceivedText)
{
    const struct {
        const char *name;
        QString text;
        const char *previous;
        QStringList qtcs;
        QList<int> skipped;
    } cases[] = {
        {"hyphens between words; a short time completes from the line before",
         QStringLiteral("1234-dl1abc-001\n5 G4XYZ 002\n45 ok1aa 003"), "",
         {"1234 DL1ABC 001", "1235 G4XYZ 002", "1245 OK1AA 003"}, {}},
        {"a four-word line is left out and named; empty lines are not",
         QStringLiteral("1234 DL1ABC 001 5NN\n\n  \n0815 F5ABC 17\r\n"), "", {"0815 F5ABC 17"}, {1}},
        {"underscores and chatter around the lines", QStringLiteral("QTC 3/2 QRV?\n1201_I2XYZ_011\n3_EA3AA_012\nTU"),
         "", {"QTC 3/2 QRV?", "1201 I2XYZ 011", "1203 EA3AA 012"}, {4}},
        {"completion goes on from the list's last time", QStringLiteral("7 DL1ABC 001"), "1234", {"1237 DL1ABC 001"},
         {}},
        {"a first one-digit time stays as typed", QStringLiteral("5 DL1ABC 001\n6 DL2ABC 002"), "",
         {"5 DL1ABC 001", "6 DL2ABC 002"}, {}},
        {"an over-long line is not read", QStringLiteral("1234 DL1ABC ") + QString(100, u'9') + "\n1300 DL3A 4", "",
         {"1300 DL3A 4"}, {1}},
    };
    for (const auto &c : cases) {
        // Within one text the completed time of a line serves the next one: "5" after 1234 becomes
        // 1235, and "45" then completes from 1235 to 1245. Calls come out in capitals, whatever
        // the sender typed.
        const QtcParseResult r = parseReceivedQtcs(c.text, QString::fromLatin1(c.previous), kNow);
        EXPECT_EQ(timesOf(r.qtcs), c.qtcs) << c.name;
        EXPECT_EQ(r.skippedLines, c.skipped) << c.name;
    }
    EXPECT_EQ(qtcSkippedLinesText({1, 4}), QStringLiteral("Lines not read: 1, 4"));
    // With nothing skipped the text is empty, not a label without numbers.
    EXPECT_EQ(qtcSkippedLinesText({}), QString());
}

TEST(QtcIn, ParsingIsBoundedInLines)
{
    QStringList lines;
    // Every line is well formed, so the line limit is the sole reason for the fifty that are
    // skipped.
    for (int i = 0; i < kQtcTextMaxLines + 50; ++i)
        lines << QStringLiteral("1200 DL%1AA 1").arg(i);
    const QtcParseResult r = parseReceivedQtcs(lines.join(u'\n'), QString(), kNow);
    EXPECT_EQ(r.qtcs.size(), kQtcTextMaxLines);
    // This has to be an ASSERT, because first() on an empty list in the next check is not allowed.
    ASSERT_EQ(r.skippedLines.size(), 50);
    EXPECT_EQ(r.skippedLines.first(), kQtcTextMaxLines + 1);
    // Ten numbers take nine commas between them, and the tenth comma stands before the ellipsis.
    // The other forty skipped lines are not named.
    EXPECT_EQ(qtcSkippedLinesText(r.skippedLines).count(u','), 10) << "the label names ten lines and an ellipsis";
}

TEST(QtcIn, SelectionAndFieldChecks)
{
    // The text is split without dropping empty parts, unlike a typed line: "A  B" yields "A", ""
    // and "B", which makes three, while "DL1ABC 001" yields two.
    EXPECT_TRUE(qtcSelectionLooksLikeQtcs(QStringLiteral("1234-DL1ABC-001")));
    EXPECT_TRUE(qtcSelectionLooksLikeQtcs(QStringLiteral("A  B")));  // empty parts count
    EXPECT_FALSE(qtcSelectionLooksLikeQtcs(QStringLiteral("DL1ABC 001")));

    // The shortest values that pass are in the last row. One character less is refused in either
    // field: "K1" for the partner, "1/" for the series. The field tells which input the complaint
    // belongs to.
    const struct {
        const char *partner, *series;
        QtcInField field;
        const char *text;
    } cases[] = {
        {"", "1/10", QtcInField::Partner, "Enter a callsign first."},
        {"K1", "1/10", QtcInField::Partner, "Enter a callsign first."},
        {"K1A", "1/", QtcInField::Series, "Enter the QTC series number first"},
        {"K1A", "1/1", QtcInField::None, ""},
    };
    for (const auto &c : cases) {
        const QtcInCheck check = checkQtcIn(QString::fromLatin1(c.partner), QString::fromLatin1(c.series));
        EXPECT_EQ(check.field, c.field) << c.partner << " " << c.series;
        // The alert is compared for refused input only, so the empty text in the accepted row is
        // never looked at.
        if (!check.ok()) {
            EXPECT_EQ(check.alert, (Alert{QStringLiteral("Missing data!"), QString::fromLatin1(c.text)}));
        }
    }
}

TEST(QtcOut, ButtonsFollowTheSelectionAndSend)
{
    // Sending needs exactly one selected row, removing needs at least one. Send is the default
    // button just where it is enabled, so with three rows selected there is no default at all.
    const struct {
        int selected;
        bool send, remove;
        QtcDefaultButton def;
    } selection[] = {{0, false, false, QtcDefaultButton::None},
                     {1, true, true, QtcDefaultButton::Send},
                     {3, false, true, QtcDefaultButton::None}};
    for (const auto &c : selection) {
        const QtcOutButtons b = qtcOutButtonsFor(c.selected);
        EXPECT_EQ(b.send, c.send) << c.selected;
        EXPECT_EQ(b.remove, c.remove) << c.selected;
        EXPECT_EQ(b.defaultButton, c.def) << c.selected;
    }
    // Rows count from 0. After row 0 of three the selection moves to row 1; after row 2, the last,
    // -1 says that there is no next row and Save becomes the default.
    EXPECT_EQ(qtcSendStep(0, 3).nextRow, 1);
    EXPECT_FALSE(qtcSendStep(0, 3).saveIsDefault);
    EXPECT_EQ(qtcSendStep(2, 3).nextRow, -1);
    EXPECT_TRUE(qtcSendStep(2, 3).saveIsDefault);
}

TEST(QtcMessages, PlaceholdersKeysAndRttyText)
{
    QtcClass q;
    q.seriesNumber = QStringLiteral("3/10");
    q.qtcTime = QStringLiteral("1234");
    q.qtcCall = QStringLiteral("DL1ABC");
    q.qtcNumber = QStringLiteral("001");
    const QString text = QStringLiteral("<HIS CALL> QTC <QTC SERIES> DE <MY CALL><NEW LINE><QTC TIME> <QTC CALL> <QTC NUMBER>");
    // The own call comes before the partner's in the arguments. Both are plain strings, so
    // swapping them would compile and send the calls the wrong way round. The new line placeholder
    // becomes CR LF.
    EXPECT_EQ(replaceQtcMacros(text, &q, QStringLiteral("K1ABC"), QStringLiteral("DL9ME")),
              QStringLiteral("DL9ME QTC 3/10 DE K1ABC\r\n1234 DL1ABC 001"));
    // Without a QTC its placeholders stay; unset calls count as empty.
    EXPECT_EQ(replaceQtcMacros(text, nullptr, QString(), QString()),
              QStringLiteral(" QTC <QTC SERIES> DE \r\n<QTC TIME> <QTC CALL> <QTC NUMBER>"));

    // An empty string means that no key exists for that combination. The range of n depends on
    // direction and mode: CW has a key 7 when receiving but none when sending. SSB has a button
    // key for receiving, spelled "Phone", and no macro key in the rows here.
    const struct {
        QtcDirection direction;
        const char *mode;
        int n;
        const char *macro, *button;
    } keys[] = {
        {QtcDirection::Out, "CW", 6, "C_QTC_CW_Out_Macro_6", ""},
        {QtcDirection::Out, "RTTY", 1, "C_QTC_RTTY_Out_Macro_1", "C_QTC_RTTY_Out_Button_1"},
        {QtcDirection::In, "CW", 7, "C_QTC_CW_In_Macro_7", ""},
        {QtcDirection::In, "RTTY", 5, "C_QTC_RTTY_In_Macro_5", "C_QTC_RTTY_In_Button_5"},
        {QtcDirection::In, "SSB", 6, "", "C_QTC_Phone_In_Button_6"},
        {QtcDirection::Out, "SSB", 1, "", ""},
        {QtcDirection::Out, "CW", 7, "", ""},
    };
    for (const auto &k : keys) {
        EXPECT_EQ(qtcMacroKey(k.direction, QString::fromLatin1(k.mode), k.n), QString::fromLatin1(k.macro))
            << k.mode << k.n;
        EXPECT_EQ(qtcButtonKey(k.direction, QString::fromLatin1(k.mode), k.n), QString::fromLatin1(k.button))
            << k.mode << k.n;
    }

    // The backspace count affects the Fldigi route alone, which puts that many in front of the
    // text. RadioText appends character 4 and Sdc passes the text on unchanged. Empty text gives
    // no value even for Fldigi, so backspaces are never sent on their own; the same goes for a
    // missing route.
    const struct {
        RttyRouteKind route;
        const char *text;
        int backspaces;
        std::optional<QString> out;
    } routes[] = {
        {RttyRouteKind::Fldigi, "1234 DL1ABC 001", 1, QStringLiteral("\b1234 DL1ABC 001")},
        {RttyRouteKind::Fldigi, "QRV", 2, QStringLiteral("\b\bQRV")},
        {RttyRouteKind::RadioText, "QRV", 1, QStringLiteral("QRV") + QChar(4)},
        {RttyRouteKind::Sdc, "QRV", 1, QStringLiteral("QRV")},
        {RttyRouteKind::Fldigi, "", 1, std::nullopt},
        {RttyRouteKind::RadioText, "", 1, std::nullopt},
        {RttyRouteKind::None, "QRV", 1, std::nullopt},
    };
    for (const auto &r : routes)
        EXPECT_EQ(qtcRttyText(r.route, QString::fromLatin1(r.text), r.backspaces), r.out) << r.text;
}

// ---------------------------------------------------------------- on a log

class QtcStore : public ::testing::Test {
protected:
    // Builds the log that the tests below share: six QSOs, one of them already marked and one with
    // the partner. The order of saving differs from the order in time, so a query that sorted by
    // id would be noticed.
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        log = std::make_unique<C_LogModel>(file.path);
        ASSERT_TRUE(log->addWaedcTable());
        // Oldest first by time, saved out of order: DL3 08:00 ... the partner DL9XX in the middle.
        const struct {
            const char *call;
            int minute;
            const char *m3;  // nullptr: NULL
        } qsos[] = {{"DL1AA", 30, ""}, {"DL2BB", 10, nullptr}, {"DL9XX", 5, nullptr}, {"DL3CC", 0, "X"},
                    {"DL4DD", 20, nullptr}, {"DL5EE", 40, ""}};
        C_QsoList list;
        for (const auto &q : qsos) {
            C_QsoClass qso = tvk::test::contestQso(QString::fromLatin1(q.call), QStringLiteral("20m"),
                                                   QStringLiteral("CW"), q.minute);
            // The minute returns later as the QTC number: minute 10 gives "010", which the
            // expected series text shows as "1210 DL2BB 010".
            qso.num1Rx = QStringLiteral("0%1").arg(q.minute);
            qso.m3 = q.m3 ? QString::fromLatin1(q.m3) : QString();
            list << qso;
        }
        ASSERT_TRUE(log->saveAllQSOsToLog(list).allStored());
        // The rows are set to NULL by SQL after saving, so they hold a real NULL whatever the
        // model wrote for an empty string. The tests need both kinds, since a comparison such as
        // m3 <> 'X' is not true for NULL in SQL.
        for (const auto &q : qsos)
            if (!q.m3) {
                ASSERT_TRUE(execSql(file.path, QStringLiteral("update logbook set m3=NULL where callsign='%1'")
                                                   .arg(QLatin1String(q.call))));
            }
    }
    // Lists the marks in the order of saving. The ifnull matters: in SQL a concatenation with NULL
    // is NULL, and group_concat would leave such a row out without a trace.
    QString m3Column() const
    {
        return querySingle(file.path,
                           QStringLiteral("select group_concat(callsign || '=' || ifnull(m3, 'NULL'), ' ') from "
                                          "(select callsign, m3 from logbook order by id)"))
            ;
    }
    // Takes the same path as an offer to the operator: the query picks at most count QSOs for the
    // partner, and makeOutgoingQtc turns each into a QTC with the context's series and time.
    QtcList offered(const QString &partner, qint64 count)
    {
        QtcList out;
        const QtcOutContext ctx{partner, QStringLiteral("20m"), QStringLiteral("CW"), QStringLiteral("1/3"),
                                QStringLiteral("Run 1"), kNow};
        const C_QsoList qsos = log->getQSOsFromQueryString(qtcOfferQuery(), qtcOfferValues(partner, count)).value();
        for (const C_QsoClass &q : qsos)
            out << makeOutgoingQtc(q, ctx);
        return out;
    }

    // Declared before the model, so it is destroyed after it and the path stays valid as long as
    // the log is open.
    tvk::test::TempContestLog file;
    std::unique_ptr<C_LogModel> log;
};

TEST_F(QtcStore, NullMarksAreOfferedOldestFirstAndOnlyTheReportedGetX)
{
    // Six QSOs less the marked DL3CC and the partner's own DL9XX leave four.
    EXPECT_EQ(log->countAvailQtcsTo(QStringLiteral("DL9XX")), 4);
    const QtcList series = offered(QStringLiteral("DL9XX"), 3);
    // DL3CC is marked, DL9XX is the partner: DL2BB (NULL), DL4DD (NULL), DL1AA ("").
    ASSERT_EQ(timesOf(series), (QStringList{"1210 DL2BB 010", "1220 DL4DD 020", "1230 DL1AA 030"}));
    EXPECT_EQ(series[0].fromCallsign, QStringLiteral("DL9XX"));
    EXPECT_TRUE(series[0].qtcWasSent);
    EXPECT_EQ(series[0].sqlDateTime, QStringLiteral("2026-08-08 14:30:05"));

    // The operator keyed all three and deleted the second before saving.
    QtcList kept = series;
    // Removes DL4DD, whose mark must therefore still be NULL after saving, so that it can be
    // offered again.
    kept.removeAt(1);
    for (QtcClass &q : kept)
        q.points = 1;
    const QtcSaveOutcome out = saveSentQtcs(*log, kept, QStringLiteral("1/3"), QStringLiteral("DL9XX"), "K1ABC");
    EXPECT_TRUE(out.saved);
    EXPECT_EQ(out.stored, 2);
    EXPECT_EQ(m3Column(), QStringLiteral("DL1AA=X DL2BB=X DL9XX=NULL DL3CC=X DL4DD=NULL DL5EE="));
    // Stored with 0 points, then counted again: both score.
    EXPECT_EQ(log->countValidQtcsFrom(QStringLiteral("DL9XX")), 2);
    // DL4DD and DL5EE are left of the four.
    EXPECT_EQ(log->countAvailQtcsTo(QStringLiteral("DL9XX")), 2);
    EXPECT_EQ(log->getNextQtcSeriesNumber(), 2);
    // Five are asked for and two come back: the count is an upper limit, not a promise.
    EXPECT_EQ(timesOf(offered(QStringLiteral("DL9XX"), 5)), (QStringList{"1220 DL4DD 020", "1240 DL5EE 040"}));
}

TEST_F(QtcStore, ReceivedSeriesScoresTenAndNeverTheOwnCall)
{
    QString text;
    // Line index 1 carries the own call K1ABC. The times run from 1200 to 1211, four digits
    // throughout, so no completion takes part.
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("%1 %2 %3\n").arg(1200 + i).arg(i == 1 ? "K1ABC" : qPrintable(QStringLiteral("DL%1AA").arg(i))).arg(i);
    QtcList lines = parseReceivedQtcs(text, QString(), kNow).qtcs;
    ASSERT_EQ(lines.size(), 12);
    // The parser gave all twelve lines the same stamp. Distinct minutes from 14:00 to 14:11 put
    // them in a definite order, which counts because eleven lines could score but ten may.
    for (int i = 0; i < lines.size(); ++i)
        lines[i].sqlDateTime = QStringLiteral("2026-08-08 14:%1:00").arg(i, 2, 10, QLatin1Char('0'));
    const QtcInContext ctx{QStringLiteral("1/12"), QStringLiteral("W1AW"), QStringLiteral("40m"), QStringLiteral("CW"),
                           QStringLiteral("Run 1")};
    const QtcSaveOutcome out = saveReceivedQtcs(*log, lines, ctx, QStringLiteral("K1ABC"));
    EXPECT_TRUE(out.saved);
    // Lines that earn nothing are stored as well; the points alone tell them apart.
    EXPECT_EQ(out.stored, 12);
    EXPECT_EQ(log->countValidQtcsFrom(QStringLiteral("W1AW")), 10);
    // One digit per line in the order of storing: the second is 0 for the own call, the next nine
    // and the first make ten, and the twelfth is 0 because the limit is reached.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select group_concat(points, '') from (select points from qtc order by id)"))
,
              QStringLiteral("101111111110"));
    const QtcList stored = log->getAllQtcs().value();
    // The parsed text holds no partner, series, band or radio, so these values can have come from
    // the context alone.
    EXPECT_EQ(stored[0].fromCallsign, QStringLiteral("W1AW"));
    EXPECT_EQ(stored[0].seriesNumber, QStringLiteral("1/12"));
    EXPECT_EQ(stored[0].band, QStringLiteral("40m"));
    EXPECT_EQ(stored[0].trx, QStringLiteral("Run 1"));
    EXPECT_FALSE(stored[0].qtcWasSent);
    // Nothing received marks a QSO.
    EXPECT_EQ(m3Column(), QStringLiteral("DL1AA= DL2BB=NULL DL9XX=NULL DL3CC=X DL4DD=NULL DL5EE="));
}

// A series is stored whole or not at all: a QSO mark, a line or the
// partner's points that fail leave the log as it was, no QSO marked as given.
TEST_F(QtcStore, ASeriesTheLogRefusesLeavesNothingBehind)
{
    // RAISE(ABORT) undoes just the failing statement in SQLite, and what earlier statements did
    // stays. The checks after each case therefore show that the save itself takes back its earlier
    // lines and marks. In the second case the first line goes in and the trigger fires on the
    // next, when the count is 1.
    struct Case {
        const char *what;
        const char *trigger;  // makes the log refuse one step
        bool sent;
    } cases[] = {
        {"a sent series whose QSO was deleted meanwhile", nullptr, true},
        {"a sent series whose second line the log refuses",
         "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.qtc WHEN (SELECT count(*) FROM qtc) >= 1 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
         true},
        {"a received series one of whose lines the log refuses",
         "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.qtc WHEN NEW.dxcall = 'DL4DD' BEGIN SELECT RAISE(ABORT, 'disk full'); END",
         false},
        {"a received series whose points the log refuses",
         "CREATE TEMP TRIGGER refuse BEFORE UPDATE OF points ON main.qtc BEGIN SELECT RAISE(ABORT, 'disk full'); END", false},
    };
    const QString m3Before = m3Column();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.trigger) {
            // SQLite shows a TEMP trigger only to the connection that made it. It has to be
            // created through the model, because one made through another connection to the file
            // would never fire here.
            ASSERT_TRUE(log->exec(QString::fromLatin1(c.trigger)));
        }
        // Offers DL2BB, DL4DD and DL1AA afresh in each round, so the trigger on DL4DD hits the
        // middle line. That three are still on offer depends on the round before having left no
        // mark.
        QtcList series = offered(QStringLiteral("DL9XX"), 3);
        ASSERT_EQ(series.size(), 3);
        QtcSaveOutcome out;
        if (c.sent) {
            // No QSO has the id 999. The last entry is the one changed, so the two before it are
            // valid and any mark they received has to be undone.
            if (!c.trigger)
                series[2].rowId = 999;
            out = saveSentQtcs(*log, series, QStringLiteral("1/3"), QStringLiteral("DL9XX"), "K1ABC");
        } else {
            const QtcInContext ctx{QStringLiteral("1/3"), QStringLiteral("DL9XX"), QStringLiteral("40m"),
                                   QStringLiteral("CW"), QStringLiteral("Run 1")};
            out = saveReceivedQtcs(*log, series, ctx, QStringLiteral("K1ABC"));
        }
        EXPECT_FALSE(out.saved);
        EXPECT_EQ(out.stored, 0);
        EXPECT_EQ(log->getAllQtcs().value().size(), 0);
        // Compared with the marks read before the first case, so a trace left by any round shows
        // up here.
        EXPECT_EQ(m3Column(), m3Before);
        EXPECT_EQ(log->countAvailQtcsTo(QStringLiteral("DL9XX")), 4);
        // IF EXISTS covers the case without a trigger. Without the drop, the next CREATE would
        // fail on the name already in use.
        ASSERT_TRUE(log->exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse")));
    }
}
