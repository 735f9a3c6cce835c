// Award-credit files: what is accepted, what is reported, what is handed on.
#include <gtest/gtest.h>

#include "logbook/CreditImport.h"

using namespace tvk::logbook;

namespace {

// Keeps the records the import hands over and answers "not found" for the calls in missing. dxcc
// is replaced by the whole list at each call, iota grows by one record per call.
struct FakeStore : CreditStore {
    QsoList dxcc;
    QsoList iota;
    QStringList missing;  // calls that match nothing
    qint64 updateDxccCredits(QsoList &records) override
    {
        qint64 n = 0;
        for (QsoClass &r : records) {
            // The caller's records are changed in place: checked marks one that matched no QSO.
            // With W1AW and K1ABC handed in and K1ABC missing, the result is 1.
            r.checked = missing.contains(r.callsign);
            n += r.checked ? 0 : 1;
        }
        dxcc = records;
        return n;
    }
    bool updateIotaCredit(QsoClass &r) override
    {
        iota.append(r);
        if (missing.contains(r.callsign)) {
            r.note = QStringLiteral("QSO not found: %1 %2").arg(r.sqlDateTime, r.callsign);
            return false;
        }
        r.note = r.iota == "EU-005" ? QStringLiteral("IOTA corrected: EU-001 -> EU-005") : QString();
        return true;
    }
};

// Drops the lines that are a bare line end, so a position in this list need not be the same as in
// the report itself.
QStringList texts(const Report &r)
{
    QStringList out;
    for (const ReportLine &l : r)
        if (l.text != "\n")
            out << l.text;
    return out;
}

// Announces three records and ends in a lower-case eoh. The check reports this announced number:
// the good case below carries one record and still says 3.
const QString kHeader = "ARRL Logbook of the World DXCC QSL Card Report\n<PROGRAMID:4>LoTW\n"
                        "<APP_LoTW_DXCCRecord_Call:5>DL1XX\n<APP_LoTW_NUMREC:1>3\n<eoh>\n";

} // namespace

TEST(DxccCredits, FileChecks)
{
    const struct {
        const char *name;
        QString text;
        bool ok;
        const char *line;
    } cases[] = {
        {"good", kHeader + "<CALL:4>W1AW<eor>", true, "3 DXCC credits for DL1XX found\n"},
        {"no header end", "<CALL:4>W1AW<eor>", false, "Error: ADIF header not found!"},
        {"two header ends", kHeader + "<EOH>", false, "Error: ADIF header not found!"},
        {"zero records", "<APP_LoTW_NUMREC:1>0<APP_LoTW_DXCCRecord_Call:5>DL1XX<EOH>", false,
         "Error: No DXCC credits found!"},
        {"negative records", "<app_lotw_numrec:2>-4<APP_LoTW_DXCCRecord_Call:5>DL1XX<EOH>", false,
         "Error: No DXCC credits found!"},
        {"no account call", "<APP_LoTW_NUMREC:1>3<eoh>", false, "Error: No DXCC credits found!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DxccCreditImport imp;
        Report r;
        EXPECT_EQ(imp.checkFileText(c.text, r), c.ok);
        EXPECT_EQ(imp.canImport(), c.ok);
        EXPECT_EQ(texts(r).value(0), QString::fromLatin1(c.line));
    }
    DxccCreditImport imp;
    Report r;
    EXPECT_FALSE(imp.checkFile("/nonexistent/credits.adi", r));
    EXPECT_TRUE(texts(r).value(0).startsWith("Error reading ADIF file: "));
    EXPECT_EQ(texts(r).value(1), "Error: ADIF header not found!");
}

TEST(DxccCredits, RecordsAndReport)
{
    DxccCreditImport imp;
    Report r;
    // The lengths count blanks and commas: CALL:6 takes "w1 aw " and gives W1AW, CREDIT_GRANTED:8
    // takes "dxcc_cw," with its comma. The third record has a call and nothing else and is not
    // handed on.
    ASSERT_TRUE(imp.checkFileText(kHeader + "<CALL:6>w1 aw <BAND:3>20M<APP_LoTW_MODEGROUP:2>cw"
                                            "<CREDIT_GRANTED:8>dxcc_cw,<QSO_DATE:8>20240305<EOR>\n"
                                            "<call:5>K1ABC<band:3>40m<app_lotw_modegroup:5>PHONE<qso_date:6>202403<eor>\n"
                                            "<CALL:1>X<eor>\n",
                                  r));
    FakeStore store;
    store.missing << "K1ABC";
    r.clear();
    imp.import(store, r);
    ASSERT_EQ(store.dxcc.size(), 2);
    EXPECT_EQ(store.dxcc[0].callsign, "W1AW");
    EXPECT_EQ(store.dxcc[0].band, "20m");
    EXPECT_EQ(store.dxcc[0].mode, "CW");
    EXPECT_EQ(store.dxcc[0].credits, "DXCC_CW,");
    EXPECT_EQ(store.dxcc[0].dateString, "2024-03-05");
    // The date 202403 is two digits short of a day, so NIX takes its place, also in the report
    // line.
    EXPECT_EQ(store.dxcc[1].dateString, "NIX");
    EXPECT_EQ(texts(r), (QStringList{"1 QSO credits updated\n", "QSO not found: NIX K1ABC 40m PHONE \n"}));
    EXPECT_EQ(r[1].kind, ReportLine::Kind::Bad);
    EXPECT_FALSE(imp.canImport());  // until the next file
}

TEST(DxccCredits, AdifFieldValues)
{
    // The name matches in any case, the type after the second colon is passed over, and the length
    // 4 leaves the xx behind.
    EXPECT_EQ(adifFieldValue("<call:4:s>W1AWxx", "CALL"), "W1AW");
    EXPECT_EQ(adifFieldValue("<CALL:10>W1AW", "CALL"), "W1AW");  // cut short by the end of text
    // Null, not merely empty, for a longer field name that begins with CALL and for a tag without
    // a length.
    EXPECT_TRUE(adifFieldValue("<CALLX:2>AB", "CALL").isNull());
    EXPECT_TRUE(adifFieldValue("<CALL:>AB", "CALL").isNull());
}

TEST(IotaCredits, CheckAndImport)
{
    // Without CR LF no data is found, even in an otherwise good row. In the last case the comma
    // inside the quotes splits the field: Accepted moves from the eighth place to the ninth and
    // the record is not counted as confirmed.
    const struct {
        const char *name;
        QString text;
        bool ok;
        QStringList lines;
    } cases[] = {
        {"LF only", "ref,call,date\nEU-005,G4ABC,2024-03-05 14:32:00,a,b,c,d,Accepted\n", false,
         {"Error: No data found!"}},
        {"ending in CR LF", "h\r\nEU-005,G4ABC,2024-03-05 14:32:00,a,b,c,d,Accepted\r\nAF-001,X,y,a,b,c,d,Pending\r\n",
         true, {"2 IOTA records found\n", "1 confirmed IOTA records found\n"}},
        {"comma in quotes", "h\r\n\"EU-005\",\"Isle, of Wight\",2024-03-05 14:32:00,a,b,c,d,Accepted\r\n", true,
         {"1 IOTA records found\n", "0 confirmed IOTA records found\n"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IotaCreditImport imp;
        Report r;
        EXPECT_EQ(imp.checkFileText(c.text, r), c.ok);
        EXPECT_EQ(texts(r), c.lines);
    }

    IotaCreditImport imp;
    Report r;
    // Of the five rows three are handed on: K1ABC has a date without a time, and N1ABC's
    // "accepted" differs from "Accepted" in case.
    ASSERT_TRUE(imp.checkFileText("\"Ref\",\"Call\",\"Date\"\r\n"
                                  "\"EU-005\",\"G4ABC\",\"2024-03-05 14:32:00\",a,b,c,d,\"Accepted\"\r\n"
                                  "EU-001,DL1ABC,2024-03-06 10:00:00,a,b,c,d,Accepted\r\n"
                                  "EU-002,W1AW,2024-03-06 10:00:00,a,b,c,d,Accepted\r\n"
                                  "EU-003,K1ABC,2024-03-06,a,b,c,d,Accepted\r\n"
                                  "EU-004,N1ABC,2024-03-06 10:00:00,a,b,c,d,accepted\r\n",
                                  r));
    FakeStore store;
    store.missing << "W1AW";
    r.clear();
    imp.import(store, r);
    ASSERT_EQ(store.iota.size(), 3);
    EXPECT_EQ(store.iota[0].iota, "EU-005");
    EXPECT_EQ(store.iota[0].callsign, "G4ABC");
    EXPECT_TRUE(store.iota[0].dateTime.isValid());
    // DL1ABC is updated without a note and so gets no line; W1AW's note is reported but not
    // counted, which leaves 2.
    EXPECT_EQ(texts(r), (QStringList{"IOTA corrected: EU-001 -> EU-005", "QSO not found: 2024-03-06 10:00:00 W1AW",
                                     "2 IOTA credits updated\n"}));
    EXPECT_EQ(r[0].kind, ReportLine::Kind::Good);
    EXPECT_EQ(r[2].kind, ReportLine::Kind::Bad);
}
