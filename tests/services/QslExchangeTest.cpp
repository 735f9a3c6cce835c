/*
 * Tests for the helpers that build LoTW and eQSL requests, read the services' answers and turn
 * them into logbook changes. Requests, pages and file names are checked as exact text, mostly
 * through tables of cases, with no network involved. For reports and inbox files, a test seeds
 * FakeQslStore, runs the processing function, then compares both the returned outcome and the
 * write strings the fake collected. Those strings are the proof that the right column of the right
 * row was touched and nothing else. The last test also saves files in a temporary directory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "services/QslExchange.h"
#include "services/ui/Win_EqslShowImage_Controller.h"

using namespace tvk;
using namespace tvk::services;
using logbook::QsoClass;

namespace {

// A logbook that answers from tables and records every write.
struct FakeQslStore : qsl::QslStore {
    QHash<QString, QsoClass> lotwMatches;  // by call
    QHash<QString, QsoClass> eqslMatches;
    QSet<QString> yes;                     // question names answered yes ("D", "DL", "B", ...)
    QHash<QString, QString> statuses;      // "iota:EU-001" / "loc:FN20" -> letter
    // Empty by default, which sends the grids of a report into the note; a column name here sends
    // them to that column instead.
    QString vucc;
    QStringList writes;                    // "column=value@rowid"
    // Kept apart from writes, so tests that compare the whole writes list see column updates only.
    QStringList infos;

    // Looks up the callsign alone and ignores band, mode and time, so a test decides the match
    // purely by the call it inserts. No entry means the QSO is not in the log.
    std::optional<QsoClass> matchLotw(const QsoClass &c) override
    {
        if (!lotwMatches.contains(c.callsign))
            return std::nullopt;
        return lotwMatches.value(c.callsign);
    }
    // Unlike matchLotw, a miss is reported through rowid -1 in a normal return value. The result
    // starts as a copy of the card, and a hit overlays just the rowid and the eqsl letter, so the
    // remaining fields still come from the card and not from the seeded QSO.
    QsoClass matchEqsl(const QsoClass &c) override
    {
        QsoClass r = c;
        r.rowid = -1;
        if (eqslMatches.contains(c.callsign)) {
            r.rowid = eqslMatches.value(c.callsign).rowid;
            r.eqsl = eqslMatches.value(c.callsign).eqsl;
        }
        return r;
    }
    bool dxCfd(qint64) override { return yes.contains(QStringLiteral("D")); }
    bool dxCfdLotw(qint64) override { return yes.contains(QStringLiteral("DL")); }
    // The spot is ignored here and in the sibling questions: one answer holds for all bands and
    // modes until the test changes the set.
    bool bandCfd(const common::OneDxSpotClass &) override { return yes.contains(QStringLiteral("B")); }
    bool bandCfdLotw(const common::OneDxSpotClass &) override { return yes.contains(QStringLiteral("BL")); }
    bool modeCfd(const common::OneDxSpotClass &) override { return yes.contains(QStringLiteral("M")); }
    bool modeCfdLotw(const common::OneDxSpotClass &) override { return yes.contains(QStringLiteral("ML")); }
    bool bandModeCfd(const common::OneDxSpotClass &) override { return yes.contains(QStringLiteral("S")); }
    bool bandModeCfdLotw(const common::OneDxSpotClass &) override { return yes.contains(QStringLiteral("SL")); }
    QString iotaStatus(const QString &i) override { return statuses.value(QStringLiteral("iota:") + i, QStringLiteral("-")); }
    QString locatorStatus(const QString &l, const QString &) override
    {
        // Keyed by the first four characters, so FN20 and a longer locator such as FN20AB share
        // one entry. The second argument plays no part.
        return statuses.value(QStringLiteral("loc:") + l.left(4), QStringLiteral("-"));
    }
    QString vuccField() override { return vucc; }
    // Two known entities are enough to test a correction from 291 (K) to 1 (VE). Their last
    // numbers differ, 8 against 9, so a rewritten itu column shows which entity was used. Other
    // numbers give empty facts.
    qsl::EntityFacts entity(qint64 adif) override
    {
        if (adif == 291) return {QStringLiteral("K"), QStringLiteral("NA"), 5, 8};
        if (adif == 1) return {QStringLiteral("VE"), QStringLiteral("NA"), 5, 9};
        return {};
    }
    void updateField(const QString &column, const QsoClass &q, const QString &value) override
    {
        // The string form makes row and value checkable in one comparison: column lotwqsl, value X
        // and rowid 7 become "lotwqsl=X@7".
        writes << QStringLiteral("%1=%2@%3").arg(column, value).arg(q.rowid);
    }
    void updateLotwInfo(const common::OneDxSpotClass &s, bool, bool) override { infos << QString::number(s.adif); }
    void updateDxInfoFromExtern(const QsoClass &q) override { infos << QStringLiteral("extern:%1").arg(q.adif); }
};

// The defaults of 20m and entity 291 suit most tests; a test that needs another band, note or
// letter changes the returned copy before inserting it into the store.
QsoClass logQso(qint64 rowid, const QString &call, qint64 adif = 291)
{
    QsoClass q;
    q.rowid = rowid;
    q.callsign = call;
    q.band = QStringLiteral("20m");
    q.adif = adif;
    return q;
}

QByteArray record(const QByteArray &fields) { return fields + " <eor>\n"; }

// Builds the smallest text accepted as a report: title line, caller's header fields, end-of-header
// tag, records. With an empty record list it is still a valid report, just one without QSLs.
// Latin-1 maps each byte to one character, so the lengths in the ADIF tags stay correct.
QString report(const QByteArray &header, const QList<QByteArray> &records)
{
    QByteArray t = "ARRL Logbook of the World Status Report\n" + header + "<eoh>\n";
    for (const QByteArray &r : records)
        t += r;
    return QString::fromLatin1(t);
}

} // namespace

// Compares the encoded query byte for byte, so parameter order and escaping count: a space becomes
// "+", a real plus "%2B". The since value is the stored time plus one second, 12:00:00 giving
// 12:00:01, so that the last known QSL is not asked for again.
TEST(QslQuery, LotwReportQueryBytes)
{
    struct Case {
        QVariantMap prefs;
        QString myCall;
        QByteArray query;
    } cases[] = {
        {{{"lotwuser", "qq1abc"}, {"lotwpassword", "p+w d"}}, "",
         "login=qq1abc&password=p%2Bw+d&qso_query=1&qso_qsl=yes"},
        {{{"lotwuser", "u"}, {"lotwpassword", "p"}, {"lotwlastqsl", "2024-03-01 12:00:00"}}, "",
         "login=u&password=p&qso_query=1&qso_qsl=yes&qso_qslsince=2024-03-01+12%3A00%3A01"},
        // Another length than 19: no since.
        {{{"lotwuser", "u"}, {"lotwpassword", "p"}, {"lotwlastqsl", "2024-03-01"}}, "",
         "login=u&password=p&qso_query=1&qso_qsl=yes"},
        {{{"lotwuser", "u"}, {"lotwpassword", "p"}, {"lotwqsodetails", true}, {"lotwowncallonly", true}},
         "QQ1ABC/P", "login=u&password=p&qso_query=1&qso_qsl=yes&qso_qsldetail=yes&qso_owncall=QQ1ABC%2FP"},
        // Own call only, but no call: no qso_owncall.
        {{{"lotwuser", "u"}, {"lotwpassword", "p"}, {"lotwowncallonly", true}}, "",
         "login=u&password=p&qso_query=1&qso_qsl=yes"},
    };
    for (const Case &c : cases) {
        // The base ends in a slash and the path starts with one; the path check below requires
        // that they join without a double slash.
        const QUrl url = qsl::serviceUrl(QStringLiteral("https://lotw.example/"), QStringLiteral("/lotwuser/lotwreport.adi"),
                                         qsl::lotwReportQuery(c.prefs, c.myCall));
        EXPECT_EQ(url.query(QUrl::FullyEncoded).toLatin1(), c.query);
        EXPECT_EQ(url.path(), QStringLiteral("/lotwuser/lotwreport.adi"));
    }
}

TEST(QslQuery, OnlyAllowedHostsAndMaskedPasswords)
{
    // Plain http is refused for a remote host but accepted for the loopback address two lines
    // down, which lets a local server stand in. An empty base is refused too.
    EXPECT_FALSE(qsl::serviceUrl(QStringLiteral("http://lotw.example"), QStringLiteral("/x"), {}).isValid());
    EXPECT_FALSE(qsl::serviceUrl(QString(), QStringLiteral("/x"), {}).isValid());
    EXPECT_TRUE(qsl::serviceUrl(QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("/x"), {}).isValid());
    // The two services spell the parameter differently, so both "Password" and "password" must be
    // masked, while the user name stays readable.
    const QUrl url = qsl::serviceUrl(QStringLiteral("https://e.example"), QStringLiteral("/q"),
                                     {{"UserName", "me"}, {"Password", "secret+1"}, {"password", "two"}});
    const QString shown = qsl::maskedUrl(url);
    EXPECT_FALSE(shown.contains(QLatin1String("secret")));
    EXPECT_FALSE(shown.contains(QLatin1String("two")));
    EXPECT_TRUE(shown.contains(QLatin1String("UserName=me")));
}

TEST(QslQuery, DatesAreUtcWhateverTheZone)
{
    qputenv("TZ", "America/New_York");
    // Read as New York local time, 23:30 would be 04:30 UTC on the next day and the hour check
    // would see 4. The hour must stay 23, because stored times are UTC already.
    const QDateTime t = qsl::utcFromSql(QStringLiteral("2024-03-01 23:30:00"));
    EXPECT_EQ(qsl::sqlUtc(t.addSecs(1)), QStringLiteral("2024-03-01 23:30:01"));
    EXPECT_EQ(t.toUTC().time().hour(), 23);
    // Environment variables belong to the whole process, so the zone is removed before other tests
    // run.
    qunsetenv("TZ");
}

// The rows fit two separate ladders, one for any confirmation and one for LoTW, the latter marked
// "-L". In each, a new entity hides the rest, and a new mode or band hides the slot. A "-L" tag is
// dropped when the plain tag is already listed: with D, DL and B set, Mode is new and Band lacks
// LoTW, giving "Mode, Band-L, " without Mode-L. Each tag carries its own trailing separator.
TEST(LotwReport, CreditTagsTable)
{
    struct Case {
        QStringList yes;
        QString tags;
    } cases[] = {
        {{}, "DXCC, "},
        // Entity and mode confirmed on paper only, new band: DXCC-L and Band.
        {{"D", "M"}, "DXCC-L, Band, "},
        {{"D", "DL", "M", "B", "BL"}, "Mode-L, Slot, "},
        {{"D", "DL", "M", "ML", "B", "BL", "S"}, "Slot-L, "},
        {{"D", "DL", "M", "ML", "B", "BL", "S", "SL"}, ""},
        {{"D", "DL", "B"}, "Mode, Band-L, "},
        {{"D", "DL", "ML", "M", "BL"}, "Band, Slot-L, "},
    };
    for (const Case &c : cases) {
        // A fresh store per case keeps the yes answers of one row from leaking into the next.
        FakeQslStore store;
        for (const QString &y : c.yes)
            store.yes.insert(y);
        common::OneDxSpotClass s;
        s.adif = 291;
        EXPECT_EQ(qsl::lotwCreditTags(store, s), c.tags) << c.yes.join(QLatin1Char(',')).toStdString();
    }
}

TEST(LotwReport, MarksMatchesAndListsTheUnmatchedFirst)
{
    FakeQslStore store;
    // Only this call is in the log. The set of yes answers stays empty, so the entity counts as
    // new and the matched row earns the DXCC tag.
    store.lotwMatches.insert(QStringLiteral("QQ1AA"), logQso(7, QStringLiteral("QQ1AA")));
    const QString text = report("<APP_LoTW_LASTQSL:19>2024-03-05 10:11:12 <APP_LoTW_NUMREC:1>2 ",
                                {record("<CALL:5>QQ1AA <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:6>100000 "
                                        "<DXCC:3>291"),
                                 record("<CALL:5>QQ2BB <BAND:3>20M <MODE:2>CW <QSO_DATE:8>20240305 <TIME_ON:4>1000")});
    const qsl::LotwOutcome out = qsl::processLotwReport(text, false, store);
    ASSERT_TRUE(out.isReport);
    EXPECT_EQ(out.lastQsl, QStringLiteral("2024-03-05 10:11:12"));
    ASSERT_EQ(out.rows.size(), 2);
    // The report lists QQ1AA first, yet the unmatched QQ2BB must come out on top, where the user
    // sees it.
    EXPECT_EQ(out.rows[0].callsign, QStringLiteral("QQ2BB"));
    EXPECT_EQ(out.rows[0].qrg, qsl::kMarkNotInLog);
    // The credit tags end in ", "; the row's note must have that tail cut off.
    EXPECT_EQ(out.rows[1].note, QStringLiteral("DXCC"));
    // Comparing the full list also proves that the unmatched record wrote nothing and that, with
    // the second argument false, no details were taken over.
    EXPECT_EQ(store.writes, QStringList{QStringLiteral("lotwqsl=X@7")});
    EXPECT_EQ(out.matched.size(), 1);
    EXPECT_EQ(out.status, QStringLiteral("2 QSL(s) rcvd, 1 QSO(s) not in log, 0 QSO(s) corrected"));
}

TEST(LotwReport, DetailsCorrectEntityAndTakeOverOnlyOnTheMatchedQso)
{
    FakeQslStore store;
    // The log says entity 291 while the report below says 1; this difference triggers the
    // correction.
    QsoClass q = logQso(9, QStringLiteral("QQ3CC"), 291);
    q.band = QStringLiteral("6m");
    q.note = QStringLiteral("hello");
    store.lotwMatches.insert(QStringLiteral("QQ3CC"), q);
    // With every confirmation answered yes, no entity, mode, band or slot tag appears, which
    // leaves the note to the IOTA and grid tags alone.
    store.yes = {QStringLiteral("D"), QStringLiteral("DL"), QStringLiteral("M"), QStringLiteral("ML"), QStringLiteral("B"),
                 QStringLiteral("BL"), QStringLiteral("S"), QStringLiteral("SL")};
    // P gives "IOTA-L", confirmed but not through LoTW. FN20 with X earns no tag, while FN31 and
    // FN21 fall back to "-" and earn one "Grid" each, hence "IOTA-L, Grid, Grid".
    store.statuses.insert(QStringLiteral("iota:NA-001"), QStringLiteral("P"));
    store.statuses.insert(QStringLiteral("loc:FN20"), QStringLiteral("X"));
    const QString text =
        report("<APP_LoTW_NUMREC:1>1 ",
               {record("<CALL:5>QQ3CC <BAND:2>6M <MODE:3>FT8 <QSO_DATE:8>20240305 <TIME_ON:6>100000 <DXCC:1>1 "
                       "<IOTA:6>NA-001 <GRIDSQUARE:4>FN31 <VUCC_GRIDS:9>FN20,FN21 <CQZ:2>05 <STATE:2>ON")});
    const qsl::LotwOutcome out = qsl::processLotwReport(text, true, store);
    EXPECT_TRUE(out.lastQsl.isEmpty());  // header without the date
    ASSERT_EQ(out.corrected, 1);
    ASSERT_EQ(out.mismatches.size(), 1);
    EXPECT_EQ(out.mismatches[0].inLog, QStringLiteral("K"));
    EXPECT_EQ(out.mismatches[0].onQsl, QStringLiteral("VE"));
    EXPECT_EQ(out.rows[0].qrg, qsl::kMarkCorrected);
    EXPECT_EQ(out.rows[0].note, QStringLiteral("IOTA-L, Grid, Grid"));
    // The dxcc and itu values come from the store's facts for entity 1, not from the report. The
    // grid list is appended to the existing note "hello" instead of replacing it.
    for (const QString &w : {QStringLiteral("dxccadif=1@9"), QStringLiteral("dxcc=VE@9"), QStringLiteral("itu=9@9"),
                             QStringLiteral("iota=NA-001@9"), QStringLiteral("state=ON@9"), QStringLiteral("locator=FN31@9"),
                             QStringLiteral("note=hello VUCC_Grids: FN20,FN21@9")})
        EXPECT_TRUE(store.writes.contains(w)) << w.toStdString();
    // Guards against an update reaching any row other than the matched one.
    for (const QString &w : store.writes)
        EXPECT_TRUE(w.endsWith(QLatin1String("@9"))) << w.toStdString();
    // With a user field for the grids they go there instead.
    store.writes.clear();
    store.vucc = QStringLiteral("user_2");
    // The fake only records writes and never changes its seeded QSO, so this second run starts
    // from the same log state as the first.
    qsl::processLotwReport(text, true, store);
    EXPECT_TRUE(store.writes.contains(QStringLiteral("user_2=FN20,FN21@9")));
}

TEST(LotwReport, ErrorPagesAndBadDatesChangeNothing)
{
    FakeQslStore store;
    // A login failure arrives as an ordinary HTML page, so it must be recognised by its content
    // and must not lead to writes.
    const qsl::LotwOutcome page = qsl::processLotwReport(QStringLiteral("<html>Username/password incorrect</html>"), false, store);
    EXPECT_FALSE(page.isReport);
    EXPECT_TRUE(store.writes.isEmpty());
    // Three ways to be unusable: too short, 19 characters but no real date, and a real date
    // followed by extra text. An empty lastQsl keeps a bad value from becoming the next since
    // date.
    for (const char *header : {"<APP_LoTW_LASTQSL:10>2024-03-05 ", "<APP_LoTW_LASTQSL:19>2024-13-45 99:99:99 ",
                               "<APP_LoTW_LASTQSL:25>2024-03-05 10:11:12 extra "})
        EXPECT_TRUE(qsl::processLotwReport(report(header, {}), false, store).lastQsl.isEmpty()) << header;
    EXPECT_EQ(qsl::processLotwReport(report("", {}), false, store).status, QStringLiteral("No new QSLs!  :-("));
}

TEST(EqslInbox, QueryAndPages)
{
    // RcvdSince carries no separators and stops at the minute: 2024-03-05 10:11:12 becomes
    // 202403051011.
    const QUrl url = qsl::serviceUrl(QStringLiteral("https://eqsl.example"), QStringLiteral("/qslcard/DownloadInBox.cfm"),
                                     qsl::eqslInboxQuery({{"eqsluser", "qq1+a"}, {"eqslpassword", "p w"},
                                                          {"eqslqth", "Home QTH"}, {"eqsllastqsl", "2024-03-05 10:11:12"}}));
    EXPECT_EQ(url.query(QUrl::FullyEncoded).toLatin1(),
              QByteArray("UserName=qq1%2Ba&Password=p+w&QTHNickname=Home+QTH&RcvdSince=202403051011"));
    // Empty, one digit short of a full minute, and long enough but with a letter in the month:
    // each leaves the parameter out.
    for (const char *last : {"", "2024-03-05 10:1", "2024-0x-05 10:11"})
        EXPECT_FALSE(qsl::encodeQuery(qsl::eqslInboxQuery({{"eqsllastqsl", last}})).contains("RcvdSince")) << last;

    struct PageCase {
        const char *page;
        qsl::InboxPage::Kind kind;
        const char *value;
    } pages[] = {
        {"<p>Your ADIF log file has been built. <A HREF=\"downloadedfiles/abc.adi\">here</A>", qsl::InboxPage::File,
         "downloadedfiles/abc.adi"},
        {"Your ADIF log file has been built", qsl::InboxPage::Unknown, ""},
        {"<b>You have no log entries</b>", qsl::InboxPage::NoEntries, ""},
        {"<b>Error: No such Username/Password found</b>", qsl::InboxPage::Error, "Error: No such Username/Password found"},
        {"<html>maintenance</html>", qsl::InboxPage::Unknown, ""},
    };
    for (const PageCase &c : pages) {
        // The success sentence alone is not enough: without a link the page counts as Unknown. For
        // an error, the value is the message with its tags removed.
        const qsl::InboxPage p = qsl::readInboxPage(QString::fromLatin1(c.page));
        EXPECT_EQ(p.kind, c.kind) << c.page;
        EXPECT_EQ(p.value, QString::fromLatin1(c.value)) << c.page;
    }
    const QString base = QStringLiteral("https://eqsl.example");
    // A relative link is resolved against the /qslcard/ directory of the inbox page, whereas a
    // link starting with a slash replaces the whole path.
    EXPECT_EQ(qsl::inboxFileUrl(base, QStringLiteral("downloadedfiles/abc.adi")).toString(),
              QStringLiteral("https://eqsl.example/qslcard/downloadedfiles/abc.adi"));
    EXPECT_EQ(qsl::inboxFileUrl(base, QStringLiteral("/x/abc.adi")).toString(), QStringLiteral("https://eqsl.example/x/abc.adi"));
    // The link comes from a downloaded page, so it must keep both scheme and host of the base. The
    // last form names no scheme but still changes the host.
    for (const char *other : {"https://evil.example/a.adi", "http://eqsl.example/a.adi", "//evil.example/a.adi"})
        EXPECT_FALSE(qsl::inboxFileUrl(base, QString::fromLatin1(other)).isValid()) << other;
}

TEST(EqslInbox, LettersAndListenerSplit)
{
    // A card turns S into X, and an upload turns R into X, since X stands for both directions. X
    // never falls back, and any other letter, W, "-" or none, becomes R on a card and S on an
    // upload.
    struct LetterCase {
        const char *before, *card, *upload;
    } letters[] = {{"S", "X", "S"}, {"X", "X", "X"}, {"R", "R", "X"}, {"W", "R", "S"}, {"", "R", "S"}, {"-", "R", "S"}};
    for (const LetterCase &c : letters) {
        EXPECT_EQ(qsl::eqslLetterOnCard(QString::fromLatin1(c.before)), QString::fromLatin1(c.card)) << c.before;
        EXPECT_EQ(qsl::eqslLetterAfterUpload(QString::fromLatin1(c.before)), QString::fromLatin1(c.upload)) << c.before;
    }
    FakeQslStore store;
    QsoClass a = logQso(3, QStringLiteral("QQ1AA"));
    // Already sent, so the arriving card must write X; a blank letter would have given R.
    a.eqsl = QStringLiteral("S");
    store.eqslMatches.insert(a.callsign, a);
    const QString file = QStringLiteral(
        "eQSL header <EOH>\n"
        "<CALL:5>QQ1AA <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:4>1000 <EOR>\n"
        "<CALL:5>QQ9ZZ <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:4>1000 <EOR>\n"
        "<CALL:5>QQ5SW <BAND:3>40M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:4>1000 <APP_EQSL_SWL:1>Y <EOR>\n");
    const qsl::EqslOutcome out = qsl::processEqslFile(file, store);
    EXPECT_FALSE(out.empty);
    // The file holds three records, but the one flagged APP_EQSL_SWL goes to its own list. It
    // counts neither as received nor as missing from the log, so the status speaks of 2 and 1.
    ASSERT_EQ(out.cards.size(), 2);
    EXPECT_EQ(out.cards[0].callsign, QStringLiteral("QQ9ZZ"));
    EXPECT_EQ(out.cards[0].rowid, -1);
    ASSERT_EQ(out.swl.size(), 1);
    EXPECT_EQ(store.writes, QStringList{QStringLiteral("eqsl=X@3")});
    EXPECT_EQ(out.status, QStringLiteral("2 QSL(s) rcvd, 1 QSO(s) not in log"));
    // A header without records is reported as empty, which lets a caller tell it from a file with
    // cards.
    EXPECT_TRUE(qsl::processEqslFile(QStringLiteral("<EOH>"), store).empty);
}

TEST(EqslUpload, DocumentAndBody)
{
    QsoClass q;
    q.callsign = QStringLiteral("QQ1AB");
    q.band = QStringLiteral("20m");
    q.mode = QStringLiteral("SSB");
    q.sqlDateTime = QStringLiteral("2024-03-05 17:42:09");
    q.note = QStringLiteral("Grüße");
    const QVariantMap prefs{{"eqsluser", "Jürgen"}, {"eqslpassword", "pw"}, {"eqslqth", ""}, {"eqslcomment", "TNX"},
                            {"eQSLuseNote", true}};
    const QString doc = qsl::eqslUploadDocument(prefs, {q}, {0, 0, 0, 0});
    // Tag lengths count characters, not UTF-8 bytes: "Jürgen" is 6 although it takes 7 bytes. An
    // empty nickname is still written, with length 0.
    EXPECT_TRUE(doc.startsWith(QStringLiteral("<programid:8>Tavrikon\r\n<EQSL_USER:6>Jürgen \r\n<EQSL_PSWD:2>pw \r\n"
                                              "<APP_EQSL_QTH_NICKNAME:0> \r\n<eoh>\r\n")))
        << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("<qslmsg:5>Grüße"))) << doc.toStdString();
    EXPECT_TRUE(doc.endsWith(QStringLiteral("  <eor>\r\n")));
    // With the note switched off, the general comment from the settings fills the message field
    // instead.
    QVariantMap comment = prefs;
    comment.insert(QStringLiteral("eQSLuseNote"), false);
    EXPECT_TRUE(qsl::eqslUploadDocument(comment, {q}, {}).contains(QStringLiteral("<qslmsg:3>TNX")));
    // A line break or tag in one of these values would end the header early and change the meaning
    // of what follows, so the document is refused with a null string.
    for (const char *key : {"eqsluser", "eqslpassword", "eqslqth"}) {
        QVariantMap bad = prefs;
        bad.insert(QLatin1String(key), QStringLiteral("a\r\n<eoh>"));
        EXPECT_TRUE(qsl::eqslUploadDocument(bad, {q}, {}).isNull()) << key;
    }
    const QByteArray body = qsl::eqslMultipartBody(QStringLiteral("DOC"));
    // In multipart form data the CRLF after DOC belongs to the following delimiter, not to the
    // content, and the closing delimiter differs from the opening one by its two trailing dashes.
    // Both must match exactly for a server to find the part.
    EXPECT_EQ(body, QByteArray("-----------------------------14737809831466499882746641449\r\n"
                               "Content-Disposition: form-data; name=\"Filename\"; filename=\"NoFile.adif\"\r\n"
                               "Content-Type: application/octet-stream\r\n\r\nDOC\r\n"
                               "-----------------------------14737809831466499882746641449--\r\n"));
}

TEST(EqslCards, AddressImageLinkAndFileNames)
{
    QsoClass q;
    q.callsign = QStringLiteral("QQ1ABC/P");
    q.band = QStringLiteral("20m");
    q.mode = QStringLiteral("SSB+");
    // Both time fields name the same moment, so the query and the file name below have to agree.
    // Single-digit month, day, hour and minute reveal padding: the query has none, the file name
    // does.
    q.dateTime = QDateTime(QDate(2024, 3, 7), QTime(9, 5), QTimeZone::utc());
    q.sqlDateTime = QStringLiteral("2024-03-07 09:05:00");
    EXPECT_EQ(qsl::encodeQuery(qsl::eqslCardQuery({{"eqsluser", "me"}, {"eqslpassword", "a b"}}, q)),
              QByteArray("Username=me&Password=a+b&CallsignFrom=QQ1ABC%2FP&QSOBand=20m&QSOMode=SSB%2B&QSOYear=2024&"
                         "QSOMonth=3&QSODay=7&QSOHour=9&QSOMinute=5"));
    // Serves as the base for relative image links, so "card.png" ends up under /qslcard/.
    const QUrl page(QStringLiteral("https://eqsl.example/qslcard/GeteQSL.cfm?x=1"));
    struct Case {
        const char *html;
        const char *url;
    } cases[] = {
        {"<html><IMG SRC=\"/CFFileServlet/card.jpg\" alt=x><img src='b.png'>", "https://eqsl.example/CFFileServlet/card.jpg"},
        {"<img alt=x src=card.png>", "https://eqsl.example/qslcard/card.png"},
        {"<img src=\"https://other.example/c.jpg\">", ""},
        {"<img src=\"http://eqsl.example/c.jpg\">", ""},
        {"<img src=\"javascript:alert(1)\">", ""},
        {"<p>Error - no such QSO</p>", ""},
        {"<img", ""},
    };
    // The first image wins, whatever the tag's case, quoting or attribute order. A link to another
    // host or scheme, a page without an image and a tag cut off in the middle all yield an empty
    // URL.
    for (const Case &c : cases)
        EXPECT_EQ(qsl::cardImageUrl(QByteArray(c.html), page).toString(), QString::fromLatin1(c.url)) << c.html;

    // Characters unsuited to file names are replaced or dropped: the slash in the call becomes a
    // dash, the plus in "SSB+" and the colons of the time vanish.
    EXPECT_EQ(qsl::cardFileStem(q), QStringLiteral("QQ1ABC-P_20m_SSB_2024-03-07_090500"));
    q.callsign = QStringLiteral("../QQ/1/..");
    // Dots disappear and slashes turn into dashes, so a call made of path parts cannot lead out of
    // the target directory.
    EXPECT_EQ(qsl::cardFileStem(q).left(10), QStringLiteral("-QQ-1-_20m"));

    QTemporaryDir dir;
    QString error;
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5), Qt::UTC);
    // The function adds the .png ending itself and sets the file's modification time to the given
    // moment, here the time of the QSO.
    const QString first = writeNewFile(dir.path(), QStringLiteral("card"), "one", when, &error);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("card.png"));
    EXPECT_EQ(QFileInfo(first).lastModified().toUTC(), when);
    // A second save of the same card is refused with the reason and keeps the first file.
    error.clear();
    EXPECT_TRUE(writeNewFile(dir.path(), QStringLiteral("card"), "two", when, &error).isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("card.png"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("card-2.png"))));
    // Reading the content back proves that the refused save did not overwrite or truncate the
    // first file.
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("one"));
    // A missing directory is a failure; it is not created on the way.
    EXPECT_TRUE(writeNewFile(dir.filePath(QStringLiteral("missing")), QStringLiteral("card"), "x", when, &error).isNull());
    // A valid signature is not enough: data that cannot be decoded gives a null image.
    EXPECT_TRUE(decodeCardImage("GIF89a not really").isNull());
}
