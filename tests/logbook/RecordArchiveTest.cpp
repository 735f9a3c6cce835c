// QsoClass, SatelliteInfo and PairClass through the keyed archive.
#include <gtest/gtest.h>

#include "LogbookTestSupport.h"
#include "logbook/PairClass.h"
#include "logbook/QsoClass.h"
#include "logbook/SatelliteInfo.h"
#include "platform/KeyedArchive.h"

using namespace tvk::logbook;
using namespace tvk::platform;

namespace {

// An archive with a hand-picked set of keys, for the damaged and foreign cases.
class RawRecord : public Archivable {
public:
    // The callback writes the keys, and any key it leaves out is absent from the archive. The
    // class name is free too, so a record can claim to be a QsoClass with wrong content, or carry
    // a foreign name.
    explicit RawRecord(QString cls, std::function<void(ArchiveEncoder &)> fill) : m_cls(std::move(cls)), m_fill(std::move(fill)) {}
    QString archiveClassName() const override { return m_cls; }
    void encodeWithCoder(ArchiveEncoder &coder) const override { m_fill(coder); }

private:
    QString m_cls;
    std::function<void(ArchiveEncoder &)> m_fill;
};

// Packs and unpacks a record through the bytes. The checks here are EXPECT rather than ASSERT,
// because ASSERT needs a function that returns void. An empty archive is reported with the
// encoder's text, and the caller still has to test the optional before using it.
std::optional<QsoClass> roundTrip(const QsoClass &q)
{
    QString error;
    const QByteArray data = archivedData(q, &error);
    EXPECT_FALSE(data.isEmpty()) << error.toStdString();
    return unarchiveObject<QsoClass>(data, &error);
}

} // namespace

TEST(QsoClassArchive, EveryFieldSurvives)
{
    QsoClass q = tvk::test::fullQso();
    q.rowid = 4711;
    q.uuid = QUuid::createUuid();
    q.myCallsign = QStringLiteral("DK0XYZ");
    q.qrgString = QStringLiteral("14,025.5");
    q.qslOutNsdate = QDateTime(QDate(2024, 3, 10), QTime(0, 0), Qt::UTC);
    q.qslInNsdate = QDateTime(QDate(2024, 4, 1), QTime(12, 0), Qt::UTC);
    q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(14, 32, 7), Qt::UTC);
    q.contestNumRx = QStringLiteral("001");
    q.contestNumTx = QStringLiteral("002");
    // A negative number shows that the sign survives the archive.
    q.adif = -230;
    // Both flags are set against the values of a fresh record, which has opIsValid true and
    // checked false. A missing opIsValid key would also decode as false, so its true case rests on
    // the next test.
    q.opIsValid = false;
    q.checked = true;

    const auto back = roundTrip(q);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, q);
    EXPECT_EQ(back->iotaCredits, QStringLiteral("IOTA"));
    EXPECT_EQ(back->note, q.note);
    EXPECT_EQ(back->uuid, q.uuid);
    // Compares the instant, 14:32:07 UTC to the millisecond, independent of how the decoded value
    // describes its time zone.
    EXPECT_EQ(back->dateTime.toMSecsSinceEpoch(), q.dateTime.toMSecsSinceEpoch());
}

TEST(QsoClassArchive, FreshRecordKeepsItsDefaults)
{
    // Nothing is set here, so what is compared are the values the constructor gives. Decoding must
    // reproduce opIsValid as true, which it can do just when the key was written.
    const auto back = roundTrip(QsoClass());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, QsoClass());
    EXPECT_TRUE(back->opIsValid);
    EXPECT_FALSE(back->checked);
    EXPECT_EQ(back->qrg, 0.0);
    EXPECT_EQ(back->colorCode, 0);
    // Empty where the record starts empty, no value where it starts with none.
    EXPECT_FALSE(back->callsign.isNull());
    EXPECT_TRUE(back->callsign.isEmpty());
    EXPECT_TRUE(back->mode.isNull());
    EXPECT_TRUE(back->uuid.isNull());
    EXPECT_FALSE(back->dateTime.isValid());
}

TEST(QsoClassArchive, MissingKeysDecodeAsNothing)
{
    // One key is written and all others are missing. The record is still accepted: text becomes
    // null, numbers become 0 and flags become false, which differs from the constructor's defaults
    // for callsign and opIsValid.
    const RawRecord raw(QStringLiteral("QsoClass"), [](ArchiveEncoder &c) {
        c.encodeString(QStringLiteral("band"), QStringLiteral("40m"));
    });
    const auto back = unarchiveObject<QsoClass>(archivedData(raw));
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->opIsValid);  // no "opIsValid" key
    EXPECT_TRUE(back->callsign.isNull());  // no object, not the empty text
    EXPECT_EQ(back->band, QStringLiteral("40m"));
    EXPECT_EQ(back->rowid, 0);
}

TEST(QsoClassArchive, ForeignValuesRefuseTheRecord)
{
    struct Case {
        const char *what;
        std::function<void(ArchiveEncoder &)> fill;
    };
    const Case cases[] = {
        {"number as callsign", [](ArchiveEncoder &c) { c.encodeInt(QStringLiteral("callsign"), 42); }},
        {"text as dateTime", [](ArchiveEncoder &c) { c.encodeString(QStringLiteral("dateTime"), QStringLiteral("x")); }},
        {"text as rowid", [](ArchiveEncoder &c) { c.encodeString(QStringLiteral("rowid"), QStringLiteral("12")); }},
    };
    // Each case holds one key with a value of the wrong type. Unlike a missing key, this refuses
    // the whole record instead of leaving that one field empty.
    for (const auto &tc : cases) {
        const RawRecord raw(QStringLiteral("QsoClass"), tc.fill);
        EXPECT_FALSE(unarchiveObject<QsoClass>(archivedData(raw)).has_value()) << tc.what;
    }
    // Another class at the root is not a QSO.
    const RawRecord other(QStringLiteral("OneDxSpotClass"), [](ArchiveEncoder &) {});
    // The keys do not matter here: the class name at the root differs from the requested one, and
    // that alone gives no value.
    EXPECT_FALSE(unarchiveObject<QsoClass>(archivedData(other)).has_value());
}

TEST(QsoClassArchive, CopyKeepsEveryField)
{
    QsoClass q = tvk::test::fullQso();
    q.rowid = 9;
    q.uuid = QUuid::createUuid();
    q.checked = true;
    q.opIsValid = false;
    // Row id, uuid and both flags are set away from their defaults before copying, so a field that
    // copy() left out would make the comparison fail.
    const QsoClass c = q.copy();
    EXPECT_EQ(c, q);
}

TEST(SatelliteInfoArchive, RoundTripAndMissingFlag)
{
    SatelliteInfo s;
    s.shortName = QStringLiteral("AO-10");
    s.longName = QStringLiteral("AMSAT-OSCAR 10");
    s.useSatellite = true;
    const auto back = unarchiveObject<SatelliteInfo>(archivedData(s));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->shortName, s.shortName);
    EXPECT_EQ(back->longName, s.longName);
    EXPECT_TRUE(back->useSatellite);

    const RawRecord raw(QStringLiteral("SatelliteInfo"), [](ArchiveEncoder &c) {
        c.encodeString(QStringLiteral("shortName"), QStringLiteral("FO-29"));
    });
    const auto partial = unarchiveObject<SatelliteInfo>(archivedData(raw));
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->shortName, QStringLiteral("FO-29"));
    EXPECT_FALSE(partial->useSatellite);

    // The list as the settings keep it.
    SatelliteInfo t;
    t.shortName = QStringLiteral("SO-50");
    // The list takes the records by address, so s and t have to be alive while it is encoded.
    // Their order is kept: t comes back as entry 1.
    const QByteArray list = archivedDataWithList({&s, &t});
    // Either list class is accepted at the root. The entries are then checked against their own
    // list of class names, and ok must be read before the entries are used.
    auto root = unarchive(list, {QStringLiteral("NSArray"), QStringLiteral("NSMutableArray")});
    ASSERT_TRUE(root.has_value());
    bool ok = false;
    const auto entries = root->listEntries({QStringLiteral("SatelliteInfo")}, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(SatelliteInfo::initWithCoder(entries[1])->shortName, QStringLiteral("SO-50"));
}

TEST(PairClassArchive, ValuesDefaultsAndForeignValue)
{
    const PairClass fresh;
    EXPECT_EQ(fresh.key, QStringLiteral("key"));
    EXPECT_EQ(fresh.value, QStringLiteral("Value"));

    // The value comes first and the key second, so "20m", "band" gives the key "band". Swapped
    // arguments would compile just the same, as both are strings.
    const PairClass p = PairClass::initWithValue(QStringLiteral("20m"), QStringLiteral("band"));
    EXPECT_EQ(p.key, QStringLiteral("band"));
    EXPECT_EQ(p.value, QStringLiteral("20m"));
    const auto back = unarchiveObject<PairClass>(archivedData(p));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->key, QStringLiteral("band"));
    EXPECT_EQ(back->value, QStringLiteral("20m"));

    // The key is good and the value is the number 7 where text belongs. One foreign value is
    // enough to lose the pair.
    const RawRecord raw(QStringLiteral("PairClass"), [](ArchiveEncoder &c) {
        c.encodeString(QStringLiteral("key"), QStringLiteral("k"));
        c.encodeInt(QStringLiteral("value"), 7);
    });
    EXPECT_FALSE(unarchiveObject<PairClass>(archivedData(raw)).has_value());
}
