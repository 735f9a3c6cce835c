// Band-stacking registers and scope fixed edges of the IC-9700, IC-7610 and
// IC-7300: the runs' frames, the cell rules, and the set files' gate.
#include <gtest/gtest.h>

#include <QFile>

#include "rig/memories/IcomBandStacks.h"
#include "rig/memories/IcomMemoryStore.h"

namespace tvk::rig::memories {
namespace {

// Upper case with a blank between bytes, the form of the expected frames below. The comparison is
// on text, so the case of the letters matters.
QString bsHex(const QByteArray &b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }
QByteArray bsBytes(const char *hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// Fills three registers of eleven rows for either record type. Every used row has base plus its
// register number, so 7003 can only come from register 3. These frequencies do not lie in the
// rows' bands; writing and loading take them all the same, and the band rule is tested on the cell
// edit alone.
template <class R>
QList<QList<R>> filledRegisters(double base)
{
    QList<QList<R>> regs;
    for (int reg = 1; reg <= 3; ++reg) {
        QList<R> l = blankRegisterList<R>();
        for (int b = 0; b < 11; ++b) {
            l[b].frequency = b == 10 ? 0.0 : base + reg;  // general coverage left empty
            l[b].modeIdx = reg;
            // Both tones need an index that is in the table, because a single one without a code
            // makes the writer refuse the whole run.
            l[b].rptrToneIdx = l[b].tsqlToneIdx = 8;
        }
        regs << l;
    }
    return regs;
}

// count is the length of the whole run, while first lists just enough bodies to show which number
// steps fastest.
struct ReadOrderCase {
    IcomModel model;
    bool edges;
    int count;
    QStringList first;  // bodies after FE FE address E0, without FD
};

TEST(IcomBandStacksTest, readRunsAskInTheRadiosOrder)
{
    using M = IcomModel;
    // The IC-9700 steps through the registers of a band before going to the next band, while the
    // HF radios step through all bands of register 1 first. The counts are products: 3 bands by 3
    // registers is 9, 11 by 3 is 33, and four edges for 3, 13 or 12 ranges give 12, 52 and 48.
    const ReadOrderCase cases[] = {
        {M::IC9700, false, 9, {"1A 01 01 01", "1A 01 01 02", "1A 01 01 03", "1A 01 02 01"}},
        {M::IC7300, false, 33, {"1A 01 01 01", "1A 01 02 01", "1A 01 03 01", "1A 01 04 01"}},
        {M::IC7610, false, 33, {"1A 01 01 01", "1A 01 02 01", "1A 01 03 01", "1A 01 04 01"}},
        {M::IC9700, true, 12, {"27 1E 01 01", "27 1E 01 02", "27 1E 01 03", "27 1E 01 04", "27 1E 02 01"}},
        {M::IC7300, true, 52, {"27 1E 01 01", "27 1E 02 01", "27 1E 03 01"}},
        {M::IC7610, true, 48, {"27 1E 01 01", "27 1E 02 01", "27 1E 03 01"}},
    };
    for (const ReadOrderCase &c : cases) {
        SCOPED_TRACE(std::string(c.edges ? "edges " : "registers ") + std::to_string(int(c.model)));
        const QList<QByteArray> f = c.edges ? edgeReadFrames(c.model, 0x94) : bandStackReadFrames(c.model, 0x94);
        ASSERT_EQ(f.size(), c.count);
        for (int i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(bsHex(f[i]), "FE FE 94 E0 " + c.first[i] + " FD");
    }
    // The HF register runs end with general coverage of register 3; the HF
    // edge runs with the last range's fourth edge.
    EXPECT_EQ(bsHex(bandStackReadFrames(IcomModel::IC7610, 0x98).last()), "FE FE 98 E0 1A 01 11 03 FD");
    // The range number is BCD, so range 13 goes out as the byte 13 and not as 0D. The IC-7610 ends
    // one range earlier.
    EXPECT_EQ(bsHex(edgeReadFrames(IcomModel::IC7300, 0x94).last()), "FE FE 94 E0 27 1E 13 04 FD");
    EXPECT_EQ(bsHex(edgeReadFrames(IcomModel::IC7610, 0x98).last()), "FE FE 98 E0 27 1E 12 04 FD");
}

TEST(IcomBandStacksTest, registerWritesCarryGoldenBytesAndSkipEmptyEntries)
{
    // 14,074 kHz USB, FIL1, data on, no tone, both tones 88.5 Hz, 20 m, register 1.
    QList<QList<MemoryBSR>> regs7300 = {blankRegisterList<MemoryBSR>(), blankRegisterList<MemoryBSR>(),
                                        blankRegisterList<MemoryBSR>()};
    // The first index is the register and the second the band row, both from 0. Row 4 of list 0
    // therefore becomes 05 01 in the frame, with the band ahead of the register.
    MemoryBSR &r = regs7300[0][4];
    // The filter counts from 0 here and from 1 in the frame, so 0 goes out as 01. Data and tone
    // share one byte: data on with no tone is 10.
    r.frequency = 14074.0, r.modeIdx = 1, r.filter = 0, r.data = true, r.toneSelect = 0;
    r.rptrToneIdx = r.tsqlToneIdx = 8;
    IcomWriteFrames w = bandStackWriteFrames7300(0x94, regs7300);
    EXPECT_TRUE(w.problem.isEmpty());
    ASSERT_EQ(w.frames.size(), 1) << "every other entry is below 30 kHz";
    // 14074 kHz is 0014074000 Hz, sent lowest byte first as 00 40 07 14 00. Each tone takes three
    // bytes in tenths of a hertz with the highest byte first, so 88.5 Hz is 00 08 85.
    EXPECT_EQ(bsHex(w.frames[0]), "FE FE 94 E0 1A 01 05 01 00 40 07 14 00 01 01 10 00 08 85 00 08 85 FD");

    // IC-7610: PSK (index 8) goes out as 12, D2 with TONE as 21.
    QList<QList<MemoryBSR_2>> regs7610 = {blankRegisterList<MemoryBSR_2>(), blankRegisterList<MemoryBSR_2>(),
                                          blankRegisterList<MemoryBSR_2>()};
    MemoryBSR_2 &p = regs7610[2][3];
    // Unlike the IC-7300's flag, dataMode is a number. It fills the upper half of the shared byte
    // and the tone selection the lower, so 2 and 1 give 21.
    p.frequency = 10142.0, p.modeIdx = 8, p.filter = 1, p.dataMode = 2, p.toneSelect = 1;
    p.rptrToneIdx = p.tsqlToneIdx = 0;
    w = bandStackWriteFrames7610(0x98, regs7610);
    ASSERT_EQ(w.frames.size(), 1);
    EXPECT_EQ(bsHex(w.frames[0]), "FE FE 98 E0 1A 01 04 03 00 20 14 10 00 12 02 21 00 06 70 00 06 70 FD");

    // Full lists: register 1 bands 1..10, then register 2, then 3 (general coverage empty).
    w = bandStackWriteFrames7300(0x94, filledRegisters<MemoryBSR>(7000.0));
    // Three registers of ten filled rows. The empty eleventh row of each gives no frame.
    ASSERT_EQ(w.frames.size(), 30);
    // mid(4, 4) steps over the preamble and the two addresses and leaves command, subcommand, band
    // and register.
    EXPECT_EQ(bsHex(w.frames[0].mid(4, 4)), "1A 01 01 01");
    EXPECT_EQ(bsHex(w.frames[10].mid(4, 4)), "1A 01 01 02");
    EXPECT_EQ(bsHex(w.frames[29].mid(4, 4)), "1A 01 10 03");

    // A register at exactly 30 kHz is written; one the radio has no code for stops the run before it starts.
    regs7300[1][0].frequency = 30.0;
    // The tones get valid codes so that the frequency alone decides whether this entry is written.
    regs7300[1][0].rptrToneIdx = regs7300[1][0].tsqlToneIdx = 0;
    EXPECT_EQ(bandStackWriteFrames7300(0x94, regs7300).frames.size(), 2);
    regs7300[2][1].frequency = 3550.0;
    regs7300[2][1].rptrToneIdx = -1;  // a tone not in the table
    w = bandStackWriteFrames7300(0x94, regs7300);
    // The 14074 kHz and 30 kHz entries are still good, but the one at 3550 kHz empties the run, so
    // the radio never gets half a set.
    EXPECT_TRUE(w.frames.isEmpty());
    // The message counts registers from 1, so list index 2 is named as register 3.
    EXPECT_EQ(w.problem, QStringLiteral("Register 3 of 80m: holds a value the radio has no code for"));

    // IC-9700: registers in list order, blank ones left alone.
    QList<Memory9k7> regs9700 = blankRegisters9700();
    // The IC-9700 has one flat list of nine, three registers for each band. Index 5 is the third
    // register of the second band, hence 02 03 in the frame. It is filled before index 0 here, yet
    // the frames come out in list order.
    regs9700[5].frequencyA = 439000.0;
    regs9700[5].modeIdxA = 5;
    regs9700[0].frequencyA = 145500.0;
    regs9700[0].modeIdxA = 5;
    w = bandStackWriteFrames9700(0xA2, regs9700);
    ASSERT_EQ(w.frames.size(), 2);
    EXPECT_EQ(bsHex(w.frames[0].mid(4, 9)), "1A 01 01 01 00 00 50 45 01");
    EXPECT_EQ(bsHex(w.frames[1].mid(4, 9)), "1A 01 02 03 00 00 00 39 04");
}

TEST(IcomBandStacksTest, edgeWritesSkipPairsThatAreNotSet)
{
    QList<ScopeFixedEdges> edges = blankEdgeList(IcomModel::IC9700);
    ASSERT_EQ(edges.size(), 3);
    EXPECT_EQ(edges[1].band, QStringLiteral("70cm:"));
    // Edge pairs lie side by side in the array: the lower edge of pair e at 2e and the upper at 2e
    // + 1. All twelve pairs are filled, so each must give a frame.
    for (int b = 0; b < 3; ++b)
        for (int e = 0; e < 4; ++e) {
            const double lo = b == 0 ? 144000.0 : b == 1 ? 430000.0 : 1240000.0;
            edges[b].frequencyArray[2 * e] = lo + e * 1000.0;
            edges[b].frequencyArray[2 * e + 1] = lo + e * 1000.0 + 500.0;
        }
    edges[1].frequencyArray[2] = 430000.0;
    edges[1].frequencyArray[3] = 450000.0;
    IcomWriteFrames w = edgeWriteFrames(0xA2, edges);
    ASSERT_EQ(w.frames.size(), 12);
    // Frame 5 is range 2, edge 2, as each range takes four frames. The lower edge comes first, and
    // 430000 kHz is 00 00 00 30 04.
    EXPECT_EQ(bsHex(w.frames[5]), "FE FE A2 E0 27 1E 02 02 00 00 00 30 04 00 00 00 50 04 FD");

    edges[1].frequencyArray[2] = edges[1].frequencyArray[3] = 0.0;
    w = edgeWriteFrames(0xA2, edges);
    // Only the cleared pair drops out. The loop below makes sure that it is range 2, edge 2, and
    // not some other frame.
    ASSERT_EQ(w.frames.size(), 11);
    for (const QByteArray &f : w.frames)
        EXPECT_NE(bsHex(f.mid(4, 4)), "27 1E 02 02");

    // A pair with either edge at 30 kHz or below is not set.
    QList<ScopeFixedEdges> hf = blankEdgeList(IcomModel::IC7300);
    ASSERT_EQ(hf.size(), 13);
    EXPECT_EQ(hf[12].band, QString::fromUtf8("60.000 – 74.800:"));
    // The pairs are 0 to 1800, 30 to 1900, 1810 to 1850 and 1600 to 1999. The first two fail on
    // their lower edge. Exactly 30 kHz counts as not set here, whereas a register at 30 kHz is
    // written.
    hf[1].frequencyArray = {0.0, 1800.0, 30.0, 1900.0, 1810.0, 1850.0, 1600.0, 1999.0};
    w = edgeWriteFrames(0x94, hf);
    ASSERT_EQ(w.frames.size(), 2);
    // The edges that remain keep their own numbers 03 and 04. Closing up the gap would overwrite
    // the wrong edges in the radio.
    EXPECT_EQ(bsHex(w.frames[0].mid(4, 4)), "27 1E 02 03");
    EXPECT_EQ(bsHex(w.frames[1].mid(4, 4)), "27 1E 02 04");
    EXPECT_EQ(blankEdgeList(IcomModel::IC7610).size(), 12);
}

// row is the range and slot the place in its eight frequencies, both from 0; even slots are lower
// edges and odd ones upper. before and after hold the whole array, so a change to any other slot
// shows as well.
struct EdgeEditCase {
    const char *what;
    IcomModel model;
    int row, slot;
    const char *text;
    EdgeEdit result;
    QList<double> before, after;
};

TEST(IcomBandStacksTest, edgeCellsTakeOnlyTheirRangeAndZeroAsClear)
{
    using M = IcomModel;
    using E = EdgeEdit;
    const QList<double> none(8, 0.0);
    const QList<double> pair144 = {144000.0, 146000.0, 0, 0, 0, 0, 0, 0};
    // A value must lie in the range of its row, and zero or less counts as clearing. On the
    // IC-9700 a stored edge also pulls its partner to within 1000 kHz: a new lower edge of 144100
    // turns an upper one of 146000 into 145100, and a new upper edge of 144500 below the lower one
    // sets that to 143500. A pair that already fits is left alone.
    const EdgeEditCase cases[] = {
        {"1700 kHz is not in range 1", M::IC7300, 0, 0, "1700", E::Refused, none, none},
        {"1700 kHz in range 2 is stored", M::IC7300, 1, 0, "1700", E::Stored, none, {1700, 0, 0, 0, 0, 0, 0, 0}},
        {"thousands commas are read", M::IC7610, 1, 1, "1,950.5", E::Stored, none, {0, 1950.5, 0, 0, 0, 0, 0, 0}},
        {"0 clears a slot anywhere", M::IC7300, 5, 3, "0", E::Cleared, {0, 0, 0, 12000, 0, 0, 0, 0}, none},
        {"a negative value is stored as an unused edge", M::IC7300, 5, 3, "-12000", E::Cleared,
         {0, 0, 0, 12000, 0, 0, 0, 0}, {0, 0, 0, -12000, 0, 0, 0, 0}},
        {"-0 is no negative", M::IC7300, 5, 3, "-0", E::Cleared, {0, 0, 0, 12000, 0, 0, 0, 0}, none},
        {"unreadable text is refused", M::IC7300, 1, 0, "17OO", E::Refused, none, none},
        {"range 13 only on the IC-7300", M::IC7610, 11, 0, "65000", E::Refused, none, none},
        {"range 13 on the IC-7300", M::IC7300, 12, 0, "65000", E::Stored, none, {65000, 0, 0, 0, 0, 0, 0, 0}},
        {"145,000 kHz in the 70 cm row", M::IC9700, 1, 0, "145000", E::Refused, none, none},
        {"a lower edge keeps the pair within 1 MHz", M::IC9700, 0, 0, "144100", E::Stored, pair144,
         {144100, 145100, 0, 0, 0, 0, 0, 0}},
        {"an upper edge below the lower moves the lower", M::IC9700, 0, 1, "144500", E::Stored,
         {145000, 145800, 0, 0, 0, 0, 0, 0}, {143500, 144500, 0, 0, 0, 0, 0, 0}},
        {"a pair within 1 MHz stays", M::IC9700, 0, 1, "144800", E::Stored, pair144,
         {144000, 144800, 0, 0, 0, 0, 0, 0}},
        {"clearing on the IC-9700 moves no partner", M::IC9700, 0, 0, "0", E::Cleared, pair144,
         {0, 146000, 0, 0, 0, 0, 0, 0}},
        {"a short record is padded to eight slots", M::IC7300, 1, 7, "1999", E::Stored, {0, 0},
         {0, 0, 0, 0, 0, 0, 0, 1999}},
    };
    for (const EdgeEditCase &c : cases) {
        SCOPED_TRACE(c.what);
        ScopeFixedEdges e;
        e.frequencyArray = c.before;
        EXPECT_EQ(editEdge(c.model, e, c.row, c.slot, QString::fromLatin1(c.text)), c.result);
        // The array is compared after a refusal too, since refused text must leave the record as
        // it was.
        EXPECT_EQ(e.frequencyArray, c.after);
    }
    // The limit is 30 kHz: 29.9 shows as no data and 30.0 as a frequency. Whole kHz appear without
    // decimals, others with three.
    EXPECT_EQ(edgeCellText(29.9), QStringLiteral("No Data"));
    EXPECT_EQ(edgeCellText(0.0), QStringLiteral("No Data"));
    EXPECT_EQ(edgeCellText(30.0), QStringLiteral("30"));
    EXPECT_EQ(edgeCellText(1810.5), QStringLiteral("1810.500"));
}

// reg counts from 1 and row from 0. An empty stored means the text is refused, which is different
// from 0.0, an accepted value that empties the register.
struct RegisterEditCase {
    const char *what;
    IcomModel model;
    int reg, row;
    const char *text;
    std::optional<double> stored;
};

TEST(IcomBandStacksTest, registerFrequenciesMustLieInTheRowsBand)
{
    using M = IcomModel;
    // Zero or less empties registers 2 and 3, but 0 is refused for register 1. A negative value is
    // stored as 0.0 here, unlike in the edge cells, which keep it. For the IC-9700 the row runs
    // through the flat list of nine: row 2 is still 2 m, row 3 is 70 cm and row 8 is 23 cm.
    const RegisterEditCase cases[] = {
        {"7100 in the 80 m row", M::IC7300, 1, 1, "7100", std::nullopt},
        {"3550 in the 80 m row", M::IC7300, 1, 1, "3,550.5", 3550.5},
        {"0 in register 1", M::IC7610, 1, 1, "0", std::nullopt},
        {"0 in register 2 empties it", M::IC7610, 2, 1, "0", 0.0},
        {"a negative value in register 3 empties it", M::IC7300, 3, 4, "-5", 0.0},
        {"unreadable text", M::IC7300, 2, 1, "abc", std::nullopt},
        {"general coverage row", M::IC7300, 1, 10, "15000", 15000.0},
        {"IC-9700 2 m row", M::IC9700, 1, 2, "145500", 145500.0},
        {"IC-9700 70 cm row takes no 2 m frequency", M::IC9700, 1, 3, "145500", std::nullopt},
        {"IC-9700 23 cm row, upper bound", M::IC9700, 1, 8, "1300000", 1300000.0},
    };
    for (const RegisterEditCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(acceptedRegisterKHz(c.model, c.reg, c.row, QString::fromLatin1(c.text)), c.stored);
    }
}

TEST(IcomBandStacksTest, setFilesLoadOnlyWhenEveryElementFits)
{
    const QList<QList<MemoryBSR>> regs = filledRegisters<MemoryBSR>(7000.0);
    const QByteArray set7300 = bandStackSetData(regs);
    // An empty result would make the later load tests meaningless, so the test stops here.
    ASSERT_FALSE(set7300.isEmpty());
    QList<ScopeFixedEdges> edges = blankEdgeList(IcomModel::IC7300);
    edges[1].frequencyArray = {1800.0, 1850.0, 0, 0, 0, 0, 0, 0};
    const QByteArray edges7300 = edgeSetData(edges);
    QList<Memory9k7> regs9700 = blankRegisters9700();
    regs9700[4].frequencyA = 432100.0;
    const QByteArray set9700 = bandStackSetData9700(regs9700);

    // With TAVRIKON_FUZZ_SEEDS set, the sets are left there as fuzz seeds.
    if (const QString seeds = qEnvironmentVariable("TAVRIKON_FUZZ_SEEDS"); !seeds.isEmpty()) {
        // A file that can't be opened is skipped in silence, so a missing folder does not fail the
        // test.
        const auto put = [&seeds](const char *name, const QByteArray &data) {
            QFile f(seeds + QLatin1Char('/') + QLatin1String(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(data);
        };
        put("bsr_7300_3x11", set7300);
        put("bsr_7610_3x11", bandStackSetData(filledRegisters<MemoryBSR_2>(3500.0)));
        put("bsr_9700_9", set9700);
        put("edges_7300_13", edges7300);
        put("edges_9700_3", edgeSetData(blankEdgeList(IcomModel::IC9700)));
    }

    // Round trips.
    const auto back = bandStackSet7300FromData(set7300);
    ASSERT_TRUE(back.value);
    EXPECT_TRUE(back.alert.isEmpty());
    // 7000 plus register number 3, so the registers came back in their own places.
    EXPECT_EQ((*back.value)[2][4].frequency, 7003.0);
    EXPECT_EQ((*back.value)[2][10].band, QStringLiteral("GENE:"));
    const auto e = edgeSetFromData(IcomModel::IC7300, edges7300);
    ASSERT_TRUE(e.value);
    EXPECT_EQ((*e.value)[1].frequencyArray, edges[1].frequencyArray);
    EXPECT_EQ((*e.value)[0].band, QString::fromUtf8("300 – 1.600:"));
    const auto r9 = bandStackSet9700FromData(set9700);
    ASSERT_TRUE(r9.value);
    EXPECT_EQ((*r9.value)[4].frequencyA, 432100.0);
    // Index 4 is the second register of the second band, and its label must name both.
    EXPECT_EQ((*r9.value)[4].name, QStringLiteral("70cm 2:"));

    // A set of the right shape loads its good registers; each bad one is named and comes back empty.
    QList<QList<MemoryBSR>> shortSecond = regs;
    // The second register now has ten rows. The set still has three lists, so this is damage to
    // one register and not to the whole file.
    shortSecond[1].removeLast();
    const auto partial = bandStackSet7300FromData(bandStackSetData(shortSecond));
    ASSERT_TRUE(partial.value);
    EXPECT_EQ(partial.alert, QStringLiteral("Data for band stacking register 2 not found!"));
    EXPECT_EQ((*partial.value)[0].size(), 11);
    // The bad register comes back as an empty list and not as blank rows, so its size must be
    // checked before a row is read.
    EXPECT_TRUE((*partial.value)[1].isEmpty());
    // Register 3 stays at index 2. Dropping the bad list instead would have moved it into the
    // place of register 2.
    EXPECT_EQ((*partial.value)[2][4].frequency, 7003.0);
    // Three lists of eleven, but of the IC-7610's record class. The shape is right, so a value is
    // returned although none of its registers loaded, and the alert has one line for each.
    const auto foreign = bandStackSet7300FromData(bandStackSetData(filledRegisters<MemoryBSR_2>(3500.0)));
    ASSERT_TRUE(foreign.value);
    EXPECT_EQ(foreign.alert, QStringLiteral("Data for band stacking register 1 not found!\n"
                                            "Data for band stacking register 2 not found!\n"
                                            "Data for band stacking register 3 not found!"));

    // Refusals of the whole file: nothing loaded.
    QList<QList<MemoryBSR>> two = regs.mid(0, 2);
    // Here, unlike a set with single bad registers, value must be missing altogether, so the
    // caller has nothing to put in place of its registers.
    struct Refusal {
        const char *what;
        QByteArray data;
        QString alert;
    };
    const Refusal refusals[] = {
        {"two register lists", bandStackSetData(two), "Data for band stacking registers not found!"},
        {"a flat list of records", edgeSetData(edges), "Data for band stacking registers not found!"},
        {"junk", QByteArray("bplist00junk"), "Data for band stacking registers not found!"},
        {"nothing", QByteArray(), "Data for band stacking registers not found!"},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.what);
        const auto load = bandStackSet7300FromData(r.data);
        EXPECT_FALSE(load.value);
        EXPECT_EQ(load.alert, r.alert);
    }

    QList<ScopeFixedEdges> sixSlots = edges;
    // One record of thirteen is too short. Edge sets have no partial load, so this refuses the
    // whole file.
    sixSlots[4].frequencyArray.resize(6);
    QList<ScopeFixedEdges> negative = edges;
    negative[7].frequencyArray[0] = -1.0;
    const auto withNegative = edgeSetFromData(IcomModel::IC7300, edgeSetData(negative));
    ASSERT_TRUE(withNegative.value) << "an edge of zero or less is an unused one, not damage";
    EXPECT_EQ((*withNegative.value)[7].frequencyArray[0], -1.0);
    // The alert texts are left empty because the loop compares each case with the one fixed
    // message.
    const Refusal edgeRefusals[] = {
        {"thirteen ranges for the IC-7610", edges7300, {}},
        {"a record of six frequencies", edgeSetData(sixSlots), {}},
        {"a register set", set7300, {}},
    };
    for (const Refusal &r : edgeRefusals) {
        SCOPED_TRACE(r.what);
        // The model is picked from the case's title, so a title must contain 7610 to be loaded as
        // that radio. Rewording it can change what is tested.
        const IcomModel m = QByteArray(r.what).contains("7610") ? IcomModel::IC7610 : IcomModel::IC7300;
        const auto load = edgeSetFromData(m, r.data);
        EXPECT_FALSE(load.value);
        EXPECT_EQ(load.alert, QStringLiteral("Scope band edge data not found!"));
    }
    EXPECT_FALSE(edgeSetFromData(IcomModel::IC9700, edges7300).value) << "3 ranges on the IC-9700";
    // Edges that are all zero still make a valid set, because the check is on the number and form
    // of the records and not on their being filled.
    EXPECT_TRUE(edgeSetFromData(IcomModel::IC9700, edgeSetData(blankEdgeList(IcomModel::IC9700))).value);
    // The IC-9700 registers are one flat list, so eight of nine refuse the file as a whole,
    // without the partial load the HF sets have.
    const auto eight = bandStackSet9700FromData(bandStackSetData9700(regs9700.mid(0, 8)));
    EXPECT_FALSE(eight.value);
    EXPECT_EQ(eight.alert, QStringLiteral("Band stacking register not found!"));
}

TEST(IcomBandStacksTest, repliesLandInLabelledRecordsAndClosingBlanksThem)
{
    IcomMemoryStore store(IcomModel::IC9700);
    // Range 2, edge 4: 440 MHz to 450 MHz.
    store.gotEdges(bsBytes("27 1E 02 04 00 00 00 40 04 00 00 00 50 04"));
    // Range 02 lands in record 1 and edge 04 in slots 6 and 7. The ten bytes that follow are the
    // two edges in BCD, lowest byte first: 00 00 00 40 04 is 440000 kHz.
    EXPECT_EQ(store.edges()[1].band, QStringLiteral("70cm:"));
    EXPECT_EQ(store.edges()[1].frequencyArray[6], 440000.0);
    EXPECT_EQ(store.edges()[1].frequencyArray[7], 450000.0);
    store.resetEdges();
    // The reset clears the frequencies but keeps all eight slots and the label, so the record can
    // still be shown and edited.
    EXPECT_EQ(store.edges()[1].frequencyArray, QList<double>(8, 0.0));
    EXPECT_EQ(store.edges()[1].band, QStringLiteral("70cm:"));

    IcomMemoryStore hf(IcomModel::IC7300);
    // The byte 14 is BCD for range 14, one past the last of the IC-7300's thirteen.
    hf.gotEdges(bsBytes("27 1E 14 01 00 00 00 40 04 00 00 00 50 04"));
    // Every range is checked, so a reply that landed in the wrong record would show as well as one
    // written past the end.
    for (const ScopeFixedEdges &e : hf.edges())
        EXPECT_EQ(e.frequencyArray, QList<double>(8, 0.0)) << "range 14 is ignored";
    // The register number counts from 1 and the row from 0. The call gives access to the store's
    // own list, so this assignment changes what the reset has to clear.
    hf.registers7300(3)[10].frequency = 15000.0;
    hf.resetRegisters();
    EXPECT_EQ(hf.registers7300(3)[10].frequency, 0.0);
    EXPECT_EQ(hf.registers7300(3)[10].band, QStringLiteral("GENE:"));
    store.registers9700()[5].frequencyA = 439000.0;
    store.resetRegisters();
    // Blanking restores the labelled empty record, so the name must be there although the
    // frequency is back to 0.
    EXPECT_EQ(store.registers9700()[5].name, QStringLiteral("70cm 3:"));
    EXPECT_EQ(store.registers9700()[5].frequencyA, 0.0);
}

} // namespace
} // namespace tvk::rig::memories
