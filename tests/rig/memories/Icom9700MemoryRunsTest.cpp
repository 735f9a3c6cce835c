// The IC-9700's memory runs and set files, and the quick memories' recall
// frames of the IC-9700 and IC-7300.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/KeyedArchive.h"
#include "rig/memories/Icom9700MemoryRuns.h"
#include "rig/memories/IcomMemoryCodec.h"
#include "rig/memories/IcomQuickMemories.h"

namespace tvk::rig::memories {
namespace {

// Makes n records with channels counted from 1 and a spacing of 12.5 kHz, so each has its own
// frequency and a record that moved in the list would show.
QList<Memory9k7> records9700(int n, qint64 band, double base)
{
    QList<Memory9k7> out;
    for (int i = 0; i < n; ++i) {
        Memory9k7 m;
        m.channel = i + 1;
        m.bandIndex = band;
        // Records 3, 7, 11 and so on are clear, so the saved sets hold empty channels among the
        // used ones.
        m.isClear = i % 4 == 3;
        m.frequencyA = base + i * 12.5;
        m.name = QStringLiteral("CH%1").arg(i + 1);
        out << m;
    }
    return out;
}

// Archives the list with the record at position at replaced by an object of another class. The
// count stays the same, so a refusal of the set can't come from its length.
QByteArray mixedSet(const QList<Memory9k7> &list, int at, const platform::Archivable &stranger)
{
    // The roots are borrowed pointers into list and to the stranger, so both must stay alive and
    // unmoved until the archive is made.
    std::vector<const platform::Archivable *> roots;
    for (qsizetype i = 0; i < list.size(); ++i)
        roots.push_back(i == at ? &stranger : &list[i]);
    return platform::archivedDataWithList(roots);
}

TEST(Icom9700MemoryRunsTest, setFilesLoadOnlyWithTheRightCountClassAndBand)
{
    // 107 records make a band set and 99 a satellite set. The satellite records carry band index
    // 0, the number that also selects the satellite editor below.
    const QList<Memory9k7> band2 = records9700(107, 2, 435000.0);
    const QList<Memory9k7> sat = records9700(99, 0, 145900.0);
    // The single wrong band index sits in the middle, so a check of just the first or last record
    // would miss it.
    QList<Memory9k7> strayBand = band2;
    strayBand[50].bandIndex = 7;
    QList<Memory9k7> renumbered = band2;
    renumbered[10].channel = 5000;
    const Memory7k3 hf;
    const MemoryBSR bsr;

    // Runs only when the variable names a folder. QFile creates no folders, so the folder must
    // exist already; a file that can't be opened is skipped and the test result doesn't change.
    if (const QString seeds = qEnvironmentVariable("TAVRIKON_FUZZ_SEEDS"); !seeds.isEmpty()) {
        for (const auto &[name, data] : {std::pair{"set_9700_band_107", memorySet9700Data(band2)},
                                         std::pair{"set_9700_sat_99", memorySet9700Data(sat)},
                                         std::pair{"set_9700_mixed", mixedSet(band2, 60, hf)}}) {
            QFile f(seeds + QLatin1Char('/') + QLatin1String(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(data);
        }
    }

    struct Case {
        const char *name;
        QByteArray data;
        int band;
        bool loads;
    };
    // The editor's band decides the count: 107 for bands 1 to 3 and 99 for band 0. The band index
    // inside the records has to be one the radio has but need not match the editor, which is why
    // the 2 m set loads into the 70 cm editor. The foreign records sit first, in the middle and
    // last, so each element's class has to be checked.
    const QList<Case> cases = {
        {"a band set into a band editor", memorySet9700Data(band2), 2, true},
        {"a 2 m set into the 70 cm editor keeps its band", memorySet9700Data(records9700(107, 1, 145000.0)), 2, true},
        {"a satellite set", memorySet9700Data(sat), 0, true},
        {"106 records", memorySet9700Data(band2.mid(0, 106)), 2, false},
        {"108 records", memorySet9700Data(band2 + band2.mid(0, 1)), 1, false},
        {"a band set into the satellite editor", memorySet9700Data(band2), 0, false},
        {"a satellite set into a band editor", memorySet9700Data(sat), 3, false},
        {"a band index outside the radio's bands", memorySet9700Data(strayBand), 2, false},
        {"an IC-7300 channel in the middle", mixedSet(band2, 60, hf), 2, false},
        {"a band-stack register first", mixedSet(sat, 0, bsr), 0, false},
        {"an IC-7300 channel last", mixedSet(sat, 98, hf), 0, false},
        {"not an archive", QByteArray("bplist00 but not really"), 1, false},
        {"empty", QByteArray(), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = memorySet9700FromData(c.data, c.band);
        // ASSERT leaves the test on a mismatch, so the code below never reads a list that should
        // not have loaded.
        ASSERT_EQ(list.has_value(), c.loads);
        if (!list)
            continue;
        ASSERT_EQ(list->size(), c.band == 0 ? 99 : 107);
        for (int i = 0; i < list->size(); ++i) {
            EXPECT_TRUE((*list)[i].hasChanged) << "every loaded record waits to be written";
            EXPECT_EQ((*list)[i].channel, i + 1);
        }
    }
    // Channels come from the place in the list, never from the file.
    const auto fixed = memorySet9700FromData(memorySet9700Data(renumbered), 2);
    ASSERT_TRUE(fixed);
    // Position 10 was saved as channel 5000 and must come back as 11, with the rest of the record,
    // such as its frequency, unchanged.
    EXPECT_EQ((*fixed)[10].channel, 11);
    EXPECT_EQ((*fixed)[10].frequencyA, band2[10].frequencyA);
}

TEST(Icom9700MemoryRunsTest, bandCheckAndRunShapes)
{
    struct Case {
        double kHz;
        int band;
        bool clear;
        bool passes;
    };
    // The band limits are inclusive: 148000.0 passes in band 1 and 148000.1 does not. A clear
    // record passes whatever its frequency, while one in use at 0 kHz fails. Band 0, the satellite
    // list, accepts 7000 kHz here.
    for (const Case &c : QList<Case>{{145000.0, 1, false, true},
                                     {148000.0, 1, false, true},
                                     {148000.1, 1, false, false},
                                     {144000.0, 1, false, true},
                                     {440000.0, 1, false, false},
                                     {440000.0, 1, true, true},
                                     {0.0, 2, false, false},
                                     {430000.0, 2, false, true},
                                     {450000.0, 2, false, true},
                                     {1240000.0, 3, false, true},
                                     {1300000.1, 3, false, false},
                                     {7000.0, 0, false, true}}) {
        SCOPED_TRACE(c.kHz);
        Memory9k7 m;
        m.channel = 12;
        m.isClear = c.clear;
        m.frequencyA = c.kHz;
        const QString problem = memoryBandProblem9700(m, c.band);
        EXPECT_EQ(problem.isEmpty(), c.passes);
        if (!c.passes) {
            // The message names the record's own channel, set to 12 above, and so must differ from
            // the text for any other record.
            EXPECT_EQ(problem, QStringLiteral("Check Frequency 1 for memory 12"));
        }
    }
    EXPECT_EQ(memoryChannelName9700(99), QStringLiteral("99"));
    // Above 99 the names come in pairs of A and B: 100 is 1A, and 103 is three further on, which
    // gives 2B. Channel 107 falls outside that pattern and is C2.
    EXPECT_EQ(memoryChannelName9700(100), QStringLiteral("1A"));
    EXPECT_EQ(memoryChannelName9700(103), QStringLiteral("2B"));
    EXPECT_EQ(memoryChannelName9700(107), QStringLiteral("C2"));

    const IcomRun band = readMemoriesRun9700(0xA2, 2);
    ASSERT_EQ(band.frames.size(), 107);
    EXPECT_EQ(band.paceMs, 20);
    // After the command 1a 00 come the band, 02, and the channel as four BCD digits, so 107 is
    // sent as 01 07 and not as hex 6b.
    EXPECT_EQ(band.frames.last().toHex(' '), QByteArray("fe fe a2 e0 1a 00 02 01 07 fd"));
    // Band 0 selects the satellite read, which has its own command 1a 07, no band byte and a
    // slower pace. The sixth frame asks for channel 00 06 because channels count from 1.
    const IcomRun sat = readMemoriesRun9700(0xA2, 0);
    ASSERT_EQ(sat.frames.size(), 99);
    EXPECT_EQ(sat.paceMs, 30);
    EXPECT_EQ(sat.frames[5].toHex(' '), QByteArray("fe fe a2 e0 1a 07 00 06 fd"));

    QList<Memory9k7> list = records9700(3, 1, 145000.0);
    const auto write = writeMemoriesRun9700(0xA2, list, false);
    ASSERT_TRUE(write);
    EXPECT_EQ(write->paceMs, 100);
    EXPECT_EQ(write->sendTickMs, 100) << "the radio takes a write every 0.1 s";
    EXPECT_EQ(write->frames.size(), 3);
    // One bad record refuses the whole run, so the good records around it are not sent either.
    list[1].rptrToneIdxA = -1;  // a failed look-up: no frame is built from it
    int bad = -1;
    EXPECT_FALSE(writeMemoriesRun9700(0xA2, list, false, &bad));
    // The out parameter gives the position in the list, counted from 0, and not the channel
    // number, which would be 2 here.
    EXPECT_EQ(bad, 1);
}

// The recall: the IC-9700's duplex or split frames reach the radio ahead
// of what is waiting (shift before direction); the rest follows at the tail
// in order. The IC-7610 sets mode and frequency by receiver and appends all.
TEST(Icom9700MemoryRunsTest, quickMemoryRecallGoesInLogicalOrder)
{
    // Every case starts from the same FM memory on 145500 kHz with filter 1 and changes just what
    // it is about. The parameter is auto because each edit is a lambda of its own type.
    const auto mem = [](auto edit) {
        TrxMemoryIcom_2 m;
        m.qrgVfoA = 145500.0;
        m.xModeA = 0x05;
        m.bandWidthA = 1;
        edit(m);
        return m;
    };
    struct Case {
        const char *name;
        IcomModel model;
        TrxMemoryIcom_2 m;
        // The bodies are written without preamble, addresses and closing FD. The order inside each
        // list is part of the expectation.
        QStringList ahead, queued;
    };
    // Numbers go out as BCD with the lowest byte first. 145500 kHz is 0145500000 Hz and becomes 00
    // 00 50 45 01. The shift counts in 100 Hz steps, so 600 kHz is 6000 and becomes 00 60 00. The
    // shift carries no sign: 0f 12 or 0f 11 gives the direction. RIT does carry one, as its last
    // byte: -120 Hz is 20 01 01.
    const QList<Case> cases = {
        {"plus shift 600 kHz", IcomModel::IC9700, mem([](auto &m) { m.duplexFrequency = 600.0; }),
         {"0d 00 60 00", "0f 12"},
         {"07 00", "06 05 01", "05 00 00 50 45 01", "1a 06 00 00", "21 01 00", "03", "04"}},
        {"minus shift 600 kHz", IcomModel::IC9700, mem([](auto &m) { m.duplexFrequency = -600.0; }),
         {"0d 00 60 00", "0f 11"},
         {"07 00", "06 05 01", "05 00 00 50 45 01", "1a 06 00 00", "21 01 00", "03", "04"}},
        {"simplex, data on, filter 2", IcomModel::IC9700, mem([](auto &m) { m.DataAisOn = true, m.bandWidthA = 2; }),
         {"0f 10"}, {"07 00", "06 05 02", "05 00 00 50 45 01", "1a 06 01 02", "21 01 00", "03", "04"}},
        {"RIT -120 Hz", IcomModel::IC9700, mem([](auto &m) { m.ritIsOn = true, m.offset = -120; }),
         {"0f 10"},
         {"07 00", "06 05 01", "05 00 00 50 45 01", "1a 06 00 00", "21 01 01", "21 00 20 01 01", "03", "04"}},
        {"DV", IcomModel::IC9700, mem([](auto &m) { m.xModeA = 0x17; }),
         {"0f 10"}, {"07 00", "06 17 01", "05 00 00 50 45 01", "1a 06 00 00", "21 01 00", "03", "04"}},
        {"below 10 kHz: no frequency frame", IcomModel::IC9700, mem([](auto &m) { m.qrgVfoA = 9.5; }),
         {"0f 10"}, {"07 00", "06 05 01", "1a 06 00 00", "21 01 00", "03", "04"}},
        {"split", IcomModel::IC9700,
         mem([](auto &m) {
             // The other VFO is set by 26 01 (mode 01, data 01, filter 03) and 25 01 (435100 kHz
             // as 00 00 10 35 04). With split on, 0f 01 is the one frame that goes ahead.
             m.splitIsOn = true, m.qrgVfoB = 435100.0, m.xModeB = 0x01, m.DataBisOn = true, m.bandWidthB = 3;
             m.duplexFrequency = 600.0;  // split wins
         }),
         {"0f 01"},
         {"07 00", "06 05 01", "05 00 00 50 45 01", "1a 06 00 00", "26 01 01 01 03", "25 01 00 00 10 35 04",
          "21 01 00", "03", "04"}},
        {"IC-7300 XIT +50 Hz, no VFO select", IcomModel::IC7300,
         mem([](auto &m) { m.qrgVfoA = 14074.0, m.xModeA = 0x01, m.xitIsOn = true, m.offset = 50; }),
         {}, {"06 01 01", "05 00 40 07 14 00", "1a 06 00 00", "21 01 00", "21 02 01", "21 00 50 00 00", "03", "04"}},
        {"a stored record of unknown mode keeps the radio's mode", IcomModel::IC9700,
         mem([](auto &m) { m.xModeA = 0xFF, m.bandWidthA = 9; }),
         {"0f 10"}, {"07 00", "05 00 00 50 45 01", "1a 06 00 00", "21 01 00", "03", "04"}},
        {"IC-7300 split after the RIT frames", IcomModel::IC7300,
         mem([](auto &m) {
             // The other VFO gets its mode and frequency before 0f 01 turns split on, so the radio
             // does not go into split with the old transmit frequency.
             m.qrgVfoA = 14074.0, m.xModeA = 0x01, m.splitIsOn = true, m.qrgVfoB = 14076.0, m.xModeB = 0x01;
             m.bandWidthB = 2;
         }),
         {},
         {"06 01 01", "05 00 40 07 14 00", "1a 06 00 00", "21 01 00", "21 02 00", "26 01 01 00 02",
          "25 01 00 60 07 14 00", "0f 01", "03", "04"}},
        {"IC-7300 without split leaves split alone", IcomModel::IC7300,
         mem([](auto &m) { m.qrgVfoA = 7030.0, m.xModeA = 0x03, m.duplexFrequency = 600.0; }),
         {}, {"06 03 01", "05 00 00 03 07 00", "1a 06 00 00", "21 01 00", "21 02 00", "03", "04"}},
        {"IC-7610 PSK D2 with RIT -120 Hz, no split", IcomModel::IC7610,
         mem([](auto &m) {
             // The IC-7610 puts mode, data mode and filter into one body, 26 00 12 02 02, so the
             // data mode number 2 survives where the other radios send a plain on or off.
             m.qrgVfoA = 14070.0, m.xModeA = 0x12, m.dataModeA = 2, m.bandWidthA = 2;
             // Without split this radio is sent 0f 00 at the end, unlike the IC-7300, whose split
             // setting is left alone.
             m.ritIsOn = true, m.offset = -120;
         }),
         {}, {"26 00 12 02 02", "25 00 00 00 07 14 00", "21 01 01", "21 02 00", "21 00 20 01 01", "0f 00"}},
        {"IC-7610 split, delta TX +50 Hz", IcomModel::IC7610,
         mem([](auto &m) {
             // With delta TX on and RIT off both switches are still sent, 21 01 00 and 21 02 01,
             // followed by the offset they share.
             m.qrgVfoA = 7030.0, m.xModeA = 0x03, m.bandWidthA = 1, m.xitIsOn = true, m.offset = 50;
             m.splitIsOn = true, m.qrgVfoB = 7032.0, m.xModeB = 0x03, m.dataModeB = 0, m.bandWidthB = 3;
         }),
         {},
         {"26 00 03 00 01", "25 00 00 00 03 07 00", "21 01 00", "21 02 01", "21 00 50 00 00", "26 01 03 00 03",
          "25 01 00 20 03 07 00", "0f 01"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QuickMemoryRecall r = quickMemoryRecallBodies(c.model, c.m);
        // Joining the bodies into one text makes a failure show the whole sequence, so a frame out
        // of order is easy to tell from a wrong one.
        const auto text = [](const QList<QByteArray> &bodies) {
            QStringList got;
            for (const QByteArray &b : bodies)
                got << QString::fromLatin1(b.toHex(' '));
            return got.join(QLatin1String(" | ")).toStdString();
        };
        // The two lists are compared separately, because a frame in the wrong list would reach the
        // radio at the wrong time even if its bytes were right.
        EXPECT_EQ(text(r.ahead), c.ahead.join(QLatin1String(" | ")).toStdString());
        EXPECT_EQ(text(r.queued), c.queued.join(QLatin1String(" | ")).toStdString());
    }
}

TEST(Icom9700MemoryRunsTest, quickMemoryCellsAndSnapshot)
{
    icom::IcomRadioState s;
    // A snapshot needs both a frequency and a mode. The state is filled step by step here so that
    // each missing value is seen to refuse it.
    EXPECT_FALSE(quickMemoryFromState(IcomModel::IC9700, s, "FM", "FM")) << "no frequency reported yet";
    s.activeFrequency = 145500.0;
    EXPECT_FALSE(quickMemoryFromState(IcomModel::IC9700, s, "FM", "FM")) << "no mode reported yet";
    s.modeXactive = 0x05, s.filterXactive = 1, s.dataActive = 1;
    // The state holds the shift without a sign. Split status 3 makes it negative, so 600.0 becomes
    // -600.0 in the memory.
    s.splitStatus = 3, s.dupOffset = 600.0;
    // The state keeps the RIT offset in kHz and the memory in Hz: -0.12 becomes -120.
    s.ritIsOn = true, s.xitIsOn = true, s.ritOffset = -0.12;
    const auto m = quickMemoryFromState(IcomModel::IC9700, s, "FM", "USB");
    ASSERT_TRUE(m);
    // The given mode text gets the suffix -D because data mode is on. The IC-7610 below adds the
    // number as well.
    EXPECT_EQ(m->modeA, QStringLiteral("FM-D"));
    EXPECT_EQ(m->duplexFrequency, -600.0);
    EXPECT_EQ(m->offset, -120);
    EXPECT_FALSE(m->xitIsOn) << "the IC-9700 has no XIT";
    EXPECT_FALSE(m->splitIsOn);
    EXPECT_EQ(m->qrgVfoB, 0.0) << "the other VFO only with split";
    // The IC-7610 keeps and names its data-mode number.
    icom::IcomRadioState s7610;
    s7610.activeFrequency = 14070.0, s7610.modeXactive = 0x01, s7610.filterXactive = 2, s7610.dataActive = 2;
    // Split is on here, so the inactive VFO is taken over too. No data mode is set for that side,
    // which is why modeB stays plain USB.
    s7610.splitStatus = 2, s7610.inactiveFrequency = 14072.0, s7610.modeXinactive = 0x01, s7610.filterXinactive = 1;
    s7610.xitIsOn = true;
    const auto q7610 = quickMemoryFromState(IcomModel::IC7610, s7610, "USB", "USB");
    ASSERT_TRUE(q7610);
    EXPECT_EQ(q7610->modeA, QStringLiteral("USB-D2"));
    EXPECT_EQ(q7610->dataModeA, 2);
    EXPECT_EQ(q7610->modeB, QStringLiteral("USB"));
    EXPECT_TRUE(q7610->xitIsOn) << "the IC-7610 keeps delta TX";

    struct Case {
        IcomModel model;
        double duplex;
        bool split;
        const char *column;
        const char *text;
    };
    // The offset column turns kHz into MHz with a sign and three decimals, so 600.0 reads +0.600
    // MHz. Split takes precedence over a shift that is also set. On the IC-7300 that column is
    // empty for a memory without split.
    for (const Case &c : QList<Case>{{IcomModel::IC9700, 0.0, false, "offset", "Simplex"},
                                     {IcomModel::IC9700, 600.0, false, "offset", "+0.600 MHz"},
                                     {IcomModel::IC9700, -7600.0, false, "offset", "-7.600 MHz"},
                                     {IcomModel::IC9700, 600.0, true, "offset", "Split"},
                                     {IcomModel::IC9700, 0.0, false, "vfoA", "145,500.000"},
                                     {IcomModel::IC7300, 0.0, false, "vfoB", ""},
                                     {IcomModel::IC7300, 0.0, true, "vfoB", "145,600.000"},
                                     {IcomModel::IC7300, 0.0, false, "offset", ""}}) {
        SCOPED_TRACE(c.text);
        // Each case works on a copy of the snapshot, so the vfoA column still shows its 145500 kHz
        // and no case changes the next.
        TrxMemoryIcom q = *m;
        q.duplexFrequency = c.duplex;
        q.splitIsOn = c.split;
        // Set in every case, even without split, so that the empty vfoB cell proves the split flag
        // decides and not a missing frequency.
        q.qrgVfoB = 145600.0;
        EXPECT_EQ(quickMemoryCell(c.model, q, QString::fromLatin1(c.column)), QString::fromLatin1(c.text));
    }
}

} // namespace
} // namespace tvk::rig::memories
