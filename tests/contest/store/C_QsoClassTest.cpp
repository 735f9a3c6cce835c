// The contest QSO record: defaults, the record made from a spot, copies, the
// keyed archive (absent texts, hostile archives) and the ADIF record.
#include <gtest/gtest.h>

#include <QFile>

#include <functional>

#include "ContestStoreTestSupport.h"
#include "adif/ContestAdifQso.h"
#include "common/OneDxSpotClass.h"
#include "contest/store/C_QsoClass.h"
#include "platform/KeyedArchive.h"
#include "platform/Process.h"
#include "support/TestSupport.h"

using tvk::contest::C_QsoClass;
using namespace tvk::platform;

namespace {

// Takes the contest record along the ways it is built and carried: by default construction, from a
// DX spot, through the keyed archive and through the ADIF record. Fields are largely compared by
// name through valueForKey and fieldNames, where an absent text (a null QString) stays distinct
// from an empty one. HandMadeArchive gives the decoder chosen keys, value kinds and class names,
// so decoding is tried apart from the record's own encoder. The fixture sets the process time zone
// before each test, because dates are compared as instants and as UTC values.
class ContestRecord : public ::testing::Test {
protected:
    void SetUp() override { applyProcessTimeZone(false); }
};

// An archive of class C_QsoClass with hand-picked keys.
class HandMadeArchive : public Archivable {
public:
    // The class name is a parameter so that a test can present good contents under a foreign root
    // class. With the default name only the keys and their values decide whether decoding works.
    explicit HandMadeArchive(std::function<void(ArchiveEncoder &)> fill, QString cls = C_QsoClass::archiveClass())
        : m_fill(std::move(fill)), m_cls(std::move(cls))
    {
    }
    QString archiveClassName() const override { return m_cls; }
    // The fill function runs when the object is encoded, not when it is constructed, so whatever
    // it captures must live until then.
    void encodeWithCoder(ArchiveEncoder &coder) const override { m_fill(coder); }

private:
    std::function<void(ArchiveEncoder &)> m_fill;
    QString m_cls;
};

} // namespace

TEST_F(ContestRecord, NewRecordIsNotStoredAndHasNoCallAreaYet)
{
    const C_QsoClass q;
    // -1 marks a record made by the program. Decoding an archive that lacks these keys gives 0
    // instead, so the two cases can be told apart.
    EXPECT_EQ(q.rowid, -1);
    EXPECT_EQ(q.callArea, -1);
    EXPECT_EQ(q.points1, 0);
    EXPECT_FALSE(q.dupe);
    // The texts modules fill start empty, the others absent.
    for (const QString &f : {QStringLiteral("callsign"), QStringLiteral("num2Rx"), QStringLiteral("pm3"),
                             QStringLiteral("m1"), QStringLiteral("locator"), QStringLiteral("note")}) {
        const QVariant v = q.valueForKey(f);
        // isEmpty() is true for a null QString as well, so only the isNull() half proves that the
        // text is present but empty.
        EXPECT_TRUE(v.toString().isEmpty() && !v.toString().isNull()) << f.toStdString();
    }
    for (const QString &f : {QStringLiteral("rstTx"), QStringLiteral("op"), QStringLiteral("station"),
                             QStringLiteral("clublog"), QStringLiteral("lotw"), QStringLiteral("myCallsign")})
        EXPECT_TRUE(q.valueForKey(f).toString().isNull()) << f.toStdString();
    EXPECT_FALSE(q.dateTime.isValid());
    // The ADIF comparison below and the plistlib check of the history archive walk this list, so a
    // new field has to be considered in both when this number changes.
    EXPECT_EQ(C_QsoClass::fieldNames().size(), 46);
    // An unknown name gives an invalid QVariant, which differs from a valid one that holds an
    // absent text.
    EXPECT_FALSE(q.valueForKey(QStringLiteral("noSuchField")).isValid());
}

TEST_F(ContestRecord, RecordFromSpot)
{
    struct Case {
        const char *call, *mode;
        const char *wantCall, *wantMode;
    };
    // Commas, dots and semicolons are dropped at the ends only: "QX1ABC;.," becomes "QX1ABC",
    // while "QX1.ABC" keeps its inner dot and " QX1ABC" its leading space. "Phone" turns into SSB
    // and "Data" into RTTY; CW, FT8 and SSB pass unchanged.
    const Case cases[] = {
        {"QX1ABC,", "CW", "QX1ABC", "CW"},   {".;QX1ABC", "Phone", "QX1ABC", "SSB"},
        {"QX1.ABC", "Data", "QX1.ABC", "RTTY"}, {" QX1ABC", "FT8", " QX1ABC", "FT8"},
        {"QX1ABC;.,", "SSB", "QX1ABC", "SSB"},
    };
    for (const Case &c : cases) {
        tvk::common::OneDxSpotClass spot;
        spot.dxCall = QString::fromLatin1(c.call);
        spot.mode = QString::fromLatin1(c.mode);
        spot.band = QStringLiteral("20m");
        // A frequency other than zero is needed here, or the check that the record leaves qrg at
        // 0.0 would prove nothing.
        spot.qrg = 14025.0;
        spot.adif = 230;
        spot.dxcc = QStringLiteral("DL");
        spot.dxContinent = QStringLiteral("Eu");
        spot.dxCQ = 14;
        spot.dxITU = 27;
        spot.note = QStringLiteral("up 2 EU-005");
        const C_QsoClass q = C_QsoClass::initWithDxSpot(spot);
        SCOPED_TRACE(c.call);
        EXPECT_EQ(q.callsign, QString::fromLatin1(c.wantCall));
        EXPECT_EQ(q.mode, QString::fromLatin1(c.wantMode));
        EXPECT_EQ(q.band, QStringLiteral("20m"));
        EXPECT_EQ(q.adif, 230);
        EXPECT_EQ(q.dxcc, QStringLiteral("DL"));
        EXPECT_EQ(q.cnt, QStringLiteral("Eu"));
        // The spot holds its zones as numbers and the record as texts, so 14 has to arrive as "14"
        // without padding.
        EXPECT_EQ(q.cq, QStringLiteral("14"));
        EXPECT_EQ(q.itu, QStringLiteral("27"));
        EXPECT_EQ(q.note, spot.note);
        // No frequency and no date: the record is judged, not logged.
        EXPECT_EQ(q.qrg, 0.0);
        EXPECT_FALSE(q.dateTime.isValid());
        EXPECT_EQ(q.rowid, -1);
        EXPECT_EQ(q.callArea, -1);
    }

    struct IotaCase {
        const char *lookup, *comment, *want;
    };
    // A full reference from the lookup wins over the comment: "EU-005" stays although the comment
    // names OC-001. A bare continent such as "EU", or no lookup value, gives way to the comment.
    const IotaCase iotas[] = {{"EU", "EU-005", "EU-005"}, {"EU-005", "OC-001", "EU-005"}, {"", "AF-004", "AF-004"}};
    for (const IotaCase &c : iotas) {
        tvk::common::OneDxSpotClass spot;
        spot.iota = QString::fromLatin1(c.lookup);
        spot.spotIota = QString::fromLatin1(c.comment);
        EXPECT_EQ(C_QsoClass::initWithDxSpot(spot).iota, QString::fromLatin1(c.want)) << c.lookup;
    }
}

TEST_F(ContestRecord, ArchiveRoundTripKeepsAbsentApartFromEmpty)
{
    C_QsoClass q = tvk::test::fullContestQso();
    q.rstTx = QString();              // absent
    q.station = QLatin1String("");     // empty
    q.m3 = QString();
    q.dateTime = QDateTime();
    QString error;
    const QByteArray data = q.archivedData(&error);
    ASSERT_FALSE(data.isEmpty()) << error.toStdString();
    const auto back = C_QsoClass::fromArchive(data);
    ASSERT_TRUE(back.has_value());
    // The record's comparison tells absent from empty, so this one line would already fail if
    // rstTx came back as "" or the invalid date as a valid one.
    EXPECT_EQ(*back, q);
    EXPECT_TRUE(back->rstTx.isNull());
    EXPECT_TRUE(back->m3.isNull());
    EXPECT_FALSE(back->station.isNull());
    EXPECT_TRUE(back->station.isEmpty());

    // Every field with a value survives, the date to the second.
    const C_QsoClass full = tvk::test::fullContestQso(QStringLiteral("QX9ZZZ"), 7);
    const auto fullBack = C_QsoClass::fromArchive(full.archivedData());
    ASSERT_TRUE(fullBack.has_value());
    EXPECT_EQ(*fullBack, full);
    EXPECT_EQ(fullBack->dateTime.toSecsSinceEpoch(), full.dateTime.toSecsSinceEpoch());
}

TEST_F(ContestRecord, DecodingStartsFromNothingNotFromTheDefaults)
{
    // Only one key is written, so each other field shows what the decoder leaves behind: numbers
    // at 0 and texts absent.
    const HandMadeArchive only([](ArchiveEncoder &c) { c.encodeString(QStringLiteral("callsign"), QStringLiteral("QX1ABC")); });
    const auto q = C_QsoClass::fromArchive(archivedData(only));
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->callsign, QStringLiteral("QX1ABC"));
    EXPECT_EQ(q->rowid, 0);
    EXPECT_EQ(q->callArea, 0);
    EXPECT_TRUE(q->band.isNull());
    EXPECT_TRUE(q->num1Rx.isNull());
}

TEST_F(ContestRecord, HostileArchivesGiveNoRecordAndOneLine)
{
    struct Case {
        const char *name;
        QByteArray data;
    };
    // Here and in the next four archives the container and root class are right and a single key
    // holds the wrong kind of value, so the refusal must come from checking that value.
    const HandMadeArchive numericCall([](ArchiveEncoder &c) { c.encodeInt(QStringLiteral("callsign"), 12345); });
    const HandMadeArchive textRowid([](ArchiveEncoder &c) { c.encodeString(QStringLiteral("rowid"), QStringLiteral("7")); });
    const HandMadeArchive textDate([](ArchiveEncoder &c) { c.encodeString(QStringLiteral("dateTime"), QStringLiteral("today")); });
    const HandMadeArchive dateDupe([](ArchiveEncoder &c) { c.encodeDate(QStringLiteral("dupe"), QDateTime::currentDateTimeUtc()); });
    const HandMadeArchive nestedCall([](ArchiveEncoder &c) {
        // The inner object bears the record's own class name, so a check of class names alone
        // would let it through in a text field.
        const HandMadeArchive inner([](ArchiveEncoder &) {}, QStringLiteral("C_QsoClass"));
        c.encodeArchivable(QStringLiteral("callsign"), &inner);
    });
    const HandMadeArchive foreignRoot([](ArchiveEncoder &c) { c.encodeString(QStringLiteral("callsign"), QStringLiteral("QX1ABC")); },
                                      QStringLiteral("QsoClass"));
    QByteArray truncated = tvk::test::fullContestQso().archivedData();
    // Two thirds of the bytes remain, so the data still begins like a real archive.
    truncated.chop(truncated.size() / 3);
    const Case cases[] = {
        {"numeric callsign", archivedData(numericCall)},
        {"text rowid", archivedData(textRowid)},
        {"text dateTime", archivedData(textDate)},
        {"date in dupe", archivedData(dateDupe)},
        {"record in callsign", archivedData(nestedCall)},
        {"other class", archivedData(foreignRoot)},
        {"truncated", truncated},
        {"not an archive", QByteArrayLiteral("QSO: 14025 CW 2024-03-05 1432")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tvk::test::LogLines lines;
        EXPECT_FALSE(C_QsoClass::fromArchive(c.data).has_value());
        EXPECT_EQ(lines.count(QStringLiteral("Got exception in C_QsoClass: ")), 1);
        EXPECT_EQ(lines.count(QStringLiteral("    Reason: ")), 1);
    }
}

TEST_F(ContestRecord, CopiesAreIndependent)
{
    C_QsoClass a = tvk::test::fullContestQso();
    C_QsoClass b = a.copy();
    EXPECT_EQ(a, b);
    b.callsign = QStringLiteral("QX2ZZZ");
    b.callsign[0] = QLatin1Char('W');
    b.points1 = 99;
    EXPECT_EQ(a.callsign, QStringLiteral("QX1ABC"));
    EXPECT_EQ(a.points1, 3);
    EXPECT_NE(a, b);
    // Absent and empty are not equal.
    C_QsoClass c = a.copy();
    // Qt's own == treats a null and an empty QString as equal, so the record has to compare
    // isNull() too for c and d to differ.
    c.op = QString();
    C_QsoClass d = a.copy();
    d.op = QLatin1String("");
    EXPECT_NE(c, d);
}

TEST_F(ContestRecord, AdifRecordCarriesTheSharedFieldsBothWays)
{
    const C_QsoClass q = tvk::test::fullContestQso();
    const tvk::adif::ContestAdifQso a = q.toContestAdifQso();
    const C_QsoClass back = C_QsoClass::fromContestAdifQso(a);
    // What ADIF carries comes back; what it does not carry takes the defaults.
    for (const QString &f : C_QsoClass::fieldNames()) {
        // A field that ADIF does not carry must be listed here, or the loop expects its original
        // value back. For example, points1 is 3 in q and returns as the default 0.
        static const QStringList notCarried = {
            QStringLiteral("myCallsign"), QStringLiteral("num1Tx"),  QStringLiteral("num2Tx"),  QStringLiteral("num3Tx"),
            QStringLiteral("m1"),         QStringLiteral("m2"),      QStringLiteral("m3"),      QStringLiteral("pm1"),
            QStringLiteral("pm2"),        QStringLiteral("pm3"),     QStringLiteral("num1Rx"),  QStringLiteral("num2Rx"),
            QStringLiteral("num3Rx"),     QStringLiteral("points1"), QStringLiteral("points2"), QStringLiteral("callArea"),
            QStringLiteral("station"),    QStringLiteral("dupe")};
        const QVariant want = notCarried.contains(f) ? C_QsoClass().valueForKey(f) : q.valueForKey(f);
        EXPECT_EQ(back.valueForKey(f), want) << f.toStdString();
    }
    EXPECT_EQ(a.rowid, q.rowid);
    // The received exchange travels as one joined text, while its parts num1Rx to num3Rx are not
    // carried.
    EXPECT_EQ(a.numAllRx, QStringLiteral("579 014 R3"));
    EXPECT_EQ(a.vfoB, q.vfoB);

    // A record read from ADIF with fields missing: the call is empty, not absent,
    // and a missing report stays absent.
    tvk::adif::ContestAdifQso sparse;
    sparse.rowid = 0;
    const C_QsoClass fromSparse = C_QsoClass::fromContestAdifQso(sparse);
    EXPECT_FALSE(fromSparse.callsign.isNull());
    EXPECT_TRUE(fromSparse.rstRx.isNull());
    // The row id is copied as given, even 0, whereas callArea is not part of the ADIF record and
    // so keeps the default -1.
    EXPECT_EQ(fromSparse.rowid, 0);
    EXPECT_EQ(fromSparse.callArea, -1);
}

// An archive written by another program (Python's plistlib, in the layout of
// the platform's keyed archiver): the seed of the fuzz target.
TEST_F(ContestRecord, ReadsAnArchiveWrittenElsewhere)
{
    QFile f(tvk::test::sourceDir() + QStringLiteral("/fuzz/corpus/contest_record/full.archive"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto q = C_QsoClass::fromArchive(f.readAll());
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->callsign, QStringLiteral("QX1ABC"));
    EXPECT_EQ(q->note, QStringLiteral("59 + tnx Grüße"));
    EXPECT_EQ(q->rowid, 101);
    // 14030.25 has an exact binary form, so comparing the doubles with == is sound.
    EXPECT_EQ(q->vfoB, 14030.25);
    EXPECT_TRUE(q->dupe);
    EXPECT_EQ(q->dateTime, QDateTime(QDate(2024, 3, 5), QTime(14, 32, 7), Qt::UTC));
    EXPECT_TRUE(q->op.isNull());
}
