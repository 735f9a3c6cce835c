// Memory, band-stack, edge and quick-memory records: defaults, archives that
// read back whole, and decoders that take only the class they were asked for.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/MyFunctions.h"

#include "platform/KeyedArchive.h"
#include "rig/icom/IcomStatus.h"
#include "rig/memories/IcomMemoryRecords.h"

namespace tvk::rig::memories {
namespace {

// Archives a record and decodes the bytes again as the same type. The result is empty when the
// decoder refuses them, so callers assert on it before they dereference it; carrying on with an
// empty optional would be undefined behaviour.
template <class T>
std::optional<T> recordsRoundTrip(const T &value)
{
    return platform::unarchiveObject<T>(platform::archivedData(value));
}

// An archive of some class with only the keys given (older files lack keys).
struct RecordsPartial : platform::Archivable {
    // Goes into the archive as its class name, so the bytes pass for whichever record a test names
    // here.
    QString cls;
    QList<std::pair<QString, qint64>> ints;
    QString archiveClassName() const override { return cls; }
    void encodeWithCoder(platform::ArchiveEncoder &c) const override
    {
        // A key that is not in the list is left out of the archive altogether, which is a
        // different case from a key stored as 0.
        for (const auto &[k, v] : ints)
            c.encodeInt(k, v);
    }
};

TEST(IcomMemoryRecordsTest, newRecordsHoldTheirDefaults)
{
    const Memory7k3 a;
    EXPECT_TRUE(a.isClear);
    EXPECT_EQ(a.modeIdxA, 3);
    EXPECT_EQ(a.filterA, 1);
    // An index into the tone table, not a tone: entry 8 is 885 tenths, that is 88.5 Hz, as checked
    // further down.
    EXPECT_EQ(a.rptrToneIdxA, 8);
    EXPECT_EQ(a.tsqlToneIdxB, 8);
    EXPECT_EQ(a.frequencyA, 0.0);
    // Ten blanks, a name padded to full width. Memory7k6 starts the same way, while Memory9k7
    // starts with an empty string, so code shared by the three cannot take one form of blank name
    // for granted.
    EXPECT_EQ(a.name, QStringLiteral("          "));
    const Memory7k6 b;
    EXPECT_EQ(b.name, QStringLiteral("          "));
    EXPECT_EQ(b.dataModeA, 0);
    const Memory9k7 c;
    EXPECT_TRUE(c.isClear);
    EXPECT_EQ(c.modeIdxA, 3);
    EXPECT_EQ(c.name, QString());
    EXPECT_EQ(c.csUR1, QString());
    const ScopeFixedEdges e;
    // Four pairs of lower and upper limit: edge n sits at 2(n-1) and the place after it, so edge 4
    // is at 6 and 7.
    EXPECT_EQ(e.frequencyArray, QList<double>(8, 0.0));
    // Tested with isNull because comparing with QString() would also pass for a string that is
    // empty but not null.
    EXPECT_TRUE(e.band.isNull());
    EXPECT_EQ(bsrBandLabel(11), QStringLiteral("GENE:"));
    EXPECT_EQ(bsrBandLabel(10), QStringLiteral("6m:"));
    // 11 is the last index with a label here; the one after it gives an empty string instead of
    // reading past the labels.
    EXPECT_EQ(bsrBandLabel(12), QString());
    // The tone and DTCS tables the records index.
    EXPECT_EQ(icom::toneTenthsAt(8), 885);
    EXPECT_EQ(icom::dtcsCodeAt(93), 645);
    EXPECT_EQ(icom::dtcsCodeAt(104), 754);
    // 104 still yields a code and 105 does not, so -1 is what a caller has to expect for an index
    // off the end.
    EXPECT_EQ(icom::dtcsCodeAt(105), -1);
}

TEST(IcomMemoryRecordsTest, archivesReadBackWhole)
{
    // Nearly every value set below differs from 0 and from the empty string. An absent key can
    // decode to just those, so a zero here would compare equal even if the key had never been
    // written.
    Memory9k7 m;
    m.isClear = false;
    m.hasChanged = true;
    m.split = true;
    m.channel = 107;
    m.bandIndex = 3;
    m.group = 4;
    // The half shows that the fraction survives; a frequency stored as a whole number would come
    // back as 1296200.
    m.frequencyA = 1296200.5;
    m.frequencyB = 1270000.0;
    m.modeIdxB = 9;
    m.dtcsCode2 = 93;
    m.dtcsPol1 = 2;
    m.duplex2 = 2;
    m.offset1 = 28000;
    m.dsql2 = 1;
    m.dsqlCode1 = 99;
    m.csUR2 = QStringLiteral("CQCQCQ");
    // The blank inside the call sign is part of the value and must not be trimmed or split.
    m.csR22 = QStringLiteral("DB0ABC G");
    m.name = QStringLiteral("Beacon");
    const auto m2 = recordsRoundTrip(m);
    ASSERT_TRUE(m2);
    EXPECT_TRUE(m2->hasChanged);
    EXPECT_TRUE(m2->split);
    EXPECT_FALSE(m2->isClear);
    EXPECT_EQ(m2->channel, 107);
    EXPECT_EQ(m2->bandIndex, 3);
    EXPECT_EQ(m2->group, 4);
    EXPECT_DOUBLE_EQ(m2->frequencyA, 1296200.5);
    EXPECT_EQ(m2->modeIdxB, 9);
    EXPECT_EQ(m2->dtcsCode2, 93);
    EXPECT_EQ(m2->dtcsPol1, 2);
    EXPECT_EQ(m2->duplex2, 2);
    EXPECT_EQ(m2->offset1, 28000);
    EXPECT_EQ(m2->dsql2, 1);
    EXPECT_EQ(m2->dsqlCode1, 99);
    EXPECT_EQ(m2->csUR2, QStringLiteral("CQCQCQ"));
    EXPECT_EQ(m2->csR22, QStringLiteral("DB0ABC G"));
    EXPECT_EQ(m2->name, QStringLiteral("Beacon"));

    Memory7k6 k6;
    k6.dataModeA = 3;
    k6.dataModeB = 1;
    // Padded to ten characters; the trailing blanks have to come back too, as the comparison below
    // includes them.
    k6.name = QStringLiteral("RTTY      ");
    const auto k62 = recordsRoundTrip(k6);
    ASSERT_TRUE(k62);
    EXPECT_EQ(k62->dataModeA, 3);
    EXPECT_EQ(k62->dataModeB, 1);
    EXPECT_EQ(k62->name, QStringLiteral("RTTY      "));

    TrxMemoryIcom_2 q;
    q.dataModeA = 2;
    q.dataModeB = 1;
    q.xModeA = 0x12;
    q.xModeB = 0x03;
    // Negative here and in offset below, so that the sign is covered as well as the size.
    q.duplexFrequency = -600.0;
    q.modeA = QStringLiteral("USB-D2");
    q.offset = -1200;
    q.DataAisOn = true;
    const auto q2 = recordsRoundTrip(q);
    ASSERT_TRUE(q2);
    EXPECT_EQ(q2->dataModeA, 2);
    EXPECT_EQ(q2->dataModeB, 1);
    EXPECT_EQ(q2->xModeA, 0x12);
    EXPECT_EQ(q2->xModeB, 0x03);
    EXPECT_DOUBLE_EQ(q2->duplexFrequency, -600.0);
    EXPECT_EQ(q2->modeA, QStringLiteral("USB-D2"));
    EXPECT_EQ(q2->offset, -1200);
    EXPECT_TRUE(q2->DataAisOn);

    MemoryBSR_2 r;
    r.dataMode = 3;
    // Number and label are separate fields, both archived; 11 is the index for which bsrBandLabel
    // gives this label.
    r.xBand = 11;
    r.band = QStringLiteral("GENE:");
    r.frequency = 15500.0;
    r.tsqlToneIdx = 49;
    const auto r2 = recordsRoundTrip(r);
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->dataMode, 3);
    EXPECT_EQ(r2->xBand, 11);
    EXPECT_EQ(r2->band, QStringLiteral("GENE:"));
    EXPECT_EQ(r2->tsqlToneIdx, 49);

    ScopeFixedEdges e;
    e.band = QStringLiteral("70cm:");
    // The last pair is filled while the first six entries stay 0, so a list cut short or shifted
    // on the way would show.
    e.frequencyArray[6] = 440000.0;
    e.frequencyArray[7] = 450000.0;
    const auto e2 = recordsRoundTrip(e);
    ASSERT_TRUE(e2);
    EXPECT_EQ(e2->band, QStringLiteral("70cm:"));
    // Asserted before the indexing below, since reading entry 7 of a shorter list would be out of
    // bounds.
    ASSERT_EQ(e2->frequencyArray.size(), 8);
    EXPECT_EQ(e2->frequencyArray[7], 450000.0);
}

TEST(IcomMemoryRecordsTest, missingKeysAndForeignClasses)
{
    // Data modes stored as numbers of any width: the low 8 bits count; absent → 0.
    RecordsPartial old;
    old.cls = QStringLiteral("Memory7k6");
    // 0x102 is 258: its low 8 bits are 2, and that is the data mode expected below. dataModeB and
    // name are left out on purpose.
    old.ints = {{QStringLiteral("dataModeA"), 0x102}, {QStringLiteral("channel"), 9}};
    const auto k6 = platform::unarchiveObject<Memory7k6>(platform::archivedData(old));
    ASSERT_TRUE(k6);
    EXPECT_EQ(k6->dataModeA, 2);
    EXPECT_EQ(k6->dataModeB, 0);
    EXPECT_EQ(k6->channel, 9);
    // A missing name decodes as an empty string, not as the ten blanks of a new record, so a
    // record from an older file can differ from a fresh one here.
    EXPECT_EQ(k6->name, QString());

    // No integers are added, so this archive holds a class name and nothing else, and it still
    // decodes.
    RecordsPartial noMode;
    noMode.cls = QStringLiteral("MemoryBSR_2");
    const auto bsr = platform::unarchiveObject<MemoryBSR_2>(platform::archivedData(noMode));
    ASSERT_TRUE(bsr);
    EXPECT_EQ(bsr->dataMode, 0);

    // Each decoder admits its own class only.
    const QByteArray plainQuick = platform::archivedData(TrxMemoryIcom());
    const QByteArray ic7610 = platform::archivedData(Memory7k6());
    const QByteArray ic9700 = platform::archivedData(Memory9k7());
    // Refused in both directions: the _2 reader does not take the plain class here, and the plain
    // MemoryBSR reader does not take its _2 class below. Neither falls back to the fields they
    // might share.
    EXPECT_FALSE(platform::unarchiveObject<TrxMemoryIcom_2>(plainQuick));
    EXPECT_FALSE(platform::unarchiveObject<Memory7k3>(ic7610));
    EXPECT_FALSE(platform::unarchiveObject<Memory7k3>(ic9700));
    EXPECT_FALSE(platform::unarchiveObject<MemoryBSR>(platform::archivedData(MemoryBSR_2())));
    // The same bytes that Memory7k3 refused above, which shows that the class was the reason and
    // not a damaged archive.
    EXPECT_TRUE(platform::unarchiveObject<Memory9k7>(ic9700));
}

TEST(IcomMemoryRecordsTest, quickMemoryListsKeepWhatTheyCanRead)
{
    // The windows store and load their lists through MyFunctions; the real
    // record classes must come back whole, and each reader takes its own class.
    QTemporaryDir dir;
    // The settings file lives in a temporary folder, apart from the user's own settings. The
    // folder is declared before the defaults and so is removed after them.
    ASSERT_TRUE(dir.isValid());
    auto defaults = platform::UserDefaults::atPath(dir.filePath(QStringLiteral("settings.ini")));
    using common::MyFunctions;

    TrxMemoryIcom_2 a, b;
    a.qrgVfoA = 14074.0;
    a.dataModeA = 2;
    b.qrgVfoA = 7074.0;
    b.duplexFrequency = -600.0;
    MyFunctions::setIcomTrxMem_2Array(std::vector<TrxMemoryIcom_2>{a, b}, kQuickMemoriesKey7610, *defaults);
    QVariantList stored = defaults->arrayForKey(kQuickMemoriesKey7610);
    ASSERT_EQ(stored.size(), 2);
    // The list is now a, garbage, b, and the next line adds a record of the plain class at the
    // end.
    stored.insert(1, QByteArray("not an archive"));
    stored.append(platform::archivedData(TrxMemoryIcom()));  // the other windows' class
    // The edited list is a local copy, so it has to be written back before the reader can see the
    // two extra elements.
    defaults->setObject(kQuickMemoriesKey7610, stored);
    const auto back = MyFunctions::icomTrxMem_2ArrayForKey<TrxMemoryIcom_2>(kQuickMemoriesKey7610, *defaults);
    // Four elements are stored and two come back: the reader skips what it cannot use, keeps the
    // rest in order and does not give up at the first bad element.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_DOUBLE_EQ(back[0].qrgVfoA, 14074.0);
    EXPECT_EQ(back[0].dataModeA, 2);
    EXPECT_DOUBLE_EQ(back[1].qrgVfoA, 7074.0);
    EXPECT_DOUBLE_EQ(back[1].duplexFrequency, -600.0);

    TrxMemoryIcom p;
    p.splitIsOn = true;
    p.modeB = QStringLiteral("CW");
    MyFunctions::setIcomTrxMemArray(std::vector<TrxMemoryIcom>{p}, kQuickMemoriesKey9700, *defaults);
    const auto plain = MyFunctions::icomTrxMemArrayForKey<TrxMemoryIcom>(kQuickMemoriesKey9700, *defaults);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_TRUE(plain[0].splitIsOn);
    EXPECT_EQ(plain[0].modeB, QStringLiteral("CW"));
    // Nothing was stored under this key, and the reader answers with an empty list.
    EXPECT_TRUE(MyFunctions::icomTrxMemArrayForKey<TrxMemoryIcom>(kQuickMemoriesKey7300, *defaults).empty());
}

} // namespace
} // namespace tvk::rig::memories
