// The IC-9700's memory editors and the quick memories. The editors run on
// the deterministic clock against the fake radio linked in-process (answers
// come back a few milliseconds after each frame); the program's own window
// is driven over a pty.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "platform/UserDefaults.h"
#include "rig/core/RigTestSupport.h"
#include "rig/core/Scheduler.h"
#include "rig/icom/ui/IcomWindows.h"
#include "rig/memories/Icom9700MemoryRuns.h"
#include "rig/memories/IcomMemoryCodec.h"
#include "rig/memories/IcomMemoryStore.h"
#include "rig/memories/IcomQuickMemories.h"
#include "rig/memories/IcomRunScheduler.h"
#include "rig/memories/ui/Icom9700MemoryEditor.h"
#include "rig/memories/ui/Icom9700MemorySelector.h"
#include "rig/memories/ui/IcomMemoryManager.h"
#include "rig/memories/ui/IcomQuickMemoryPanel.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

namespace tvk::rig::memories {
namespace {

using test::FakeCivRadio;

// Packs 0 to 99 into one BCD byte: 42 becomes 0x42. A channel takes two of them, hundreds first,
// so bandKey(2, 107) is 02 01 07.
QByteArray bcdPair(int v) { return QByteArray(1, char((v / 10) << 4 | v % 10)); }
// The bytes that name a channel in the fake's stores.
QByteArray bandKey(int band, int ch) { return QByteArray(1, char(band)) + bcdPair(ch / 100) + bcdPair(ch % 100); }
// A satellite channel has no band byte in its key: 99 is just 00 99.
QByteArray satKey(int ch) { return bcdPair(ch / 100) + bcdPair(ch % 100); }

// What the radio keeps for a record: its write frame without header, key and FD.
QByteArray stored(const Memory9k7 &m, bool satellite)
{
    // The encoders' results are dereferenced here, so m has to be a record that they can encode.
    const QByteArray f = satellite ? *writeSatMemoryFrame9700(0xA2, m) : *writeMemoryFrame9700(0xA2, m);
    // Four header bytes and two command bytes come first, then the key: two bytes for a satellite
    // channel, three with the band. That makes 8 or 9. The further 1 taken off the length is the
    // closing FD.
    const int head = satellite ? 8 : 9;
    return f.mid(head, f.size() - head - 1);
}

// Makes a filled FM record with tone, DTCS, duplex, call sign and name set, so that a comparison
// of encoded bytes covers many fields at once. The frequency is in kHz, and band 0 means a
// satellite record.
Memory9k7 golden(int band, int channel, double kHz, const QString &name)
{
    Memory9k7 m;
    m.bandIndex = band;
    m.channel = channel;
    m.isClear = false;
    m.frequencyA = kHz;
    m.modeIdxA = 5;  // FM
    m.toneSelectA = 1, m.rptrToneIdxA = 12;
    m.duplex1 = 1, m.offset1 = 600;
    m.dtcsCode1 = 93, m.dtcsPol1 = 2;
    m.csUR1 = QStringLiteral("CQCQCQ");
    m.name = name;
    // A satellite record has a second half, here 290 MHz higher: 145,942 kHz goes with 435,942
    // kHz. Duplex and offset are set back to 0 for it.
    if (band == 0) {
        m.frequencyB = kHz + 290000.0;
        m.modeIdxB = 1, m.dataB = true, m.toneSelectB = 2;
        m.duplex1 = 0, m.offset1 = 0;
    }
    return m;
}

// The radio's queue as the engine would be: frames go to the fake; its
// answers come back 5 ms later and are routed as the window routes them.
class LinkQueue : public IcomSendQueue {
public:
    // Hooks the queue into the fake and the store. The callbacks capture this, and the connections
    // have no context object to end them, so neither the fake nor the store may call back once the
    // queue is gone. The tests therefore declare the queue after both.
    LinkQueue(ManualScheduler &clock, FakeCivRadio &fake, IcomMemoryStore &store)
        : m_clock(clock), m_fake(fake), m_store(store), m_later(clock)
    {
        // Answers wait on the same manual clock as the run, so they arrive while a test advances
        // it and the order of frames and answers is the same each time.
        fake.answerTap = [this](const QByteArray &f) { m_later.after(5, [this, f] { deliver(f); }); };
        // Either signal means that the store has put a record into its lists. deliver() compares
        // the count before and after to learn whether an answer was used.
        QObject::connect(&store, &IcomMemoryStore::memoryArrived, [this] { ++placed; });
        QObject::connect(&store, &IcomMemoryStore::satMemoryArrived, [this] { ++placed; });
    }
    // There is no waiting line here: the frame reaches the fake within the call, so the time noted
    // is the moment the run scheduler issued it. The hold is noted with it, as it may be gone when
    // the test looks.
    void addDataToSend(const QByteArray &f) override
    {
        sent.push_back({m_clock.nowMs(), f, holds > 0});
        m_fake.takeBytes(f);
    }
    void addDataToSendNow(const QByteArray &f) override { addDataToSend(f); }
    // Ignored, so isPollBroken() and pollHeld depend on holdPoll() and releasePoll() alone.
    void breakPoll_2(bool) override {}
    bool isPollBroken() const override { return holds > 0; }
    void holdPoll() override { ++holds; }
    // Stops at zero, so a release without a hold cannot cancel out a later hold.
    void releasePoll() override { holds = std::max(0, holds - 1); }
    // The change is logged with its time and not applied, as this queue has no tick. The write
    // tests expect two entries: 100 ms at the start of a run and 0, which puts the tick back, at
    // its end.
    void setSendTickMs(int ms) override { ticks.push_back({m_clock.nowMs(), ms}); }
    void sendDataToTrx() override {}
    quint8 icomAddress() const override { return m_fake.address; }

    struct Sent {
        qint64 at;
        QByteArray frame;
        bool pollHeld;
    };
    std::vector<Sent> sent;
    std::vector<std::pair<qint64, int>> ticks;
    int holds = 0;
    int placed = 0;
    // Set after construction, because the run scheduler is itself built on this queue. It has to
    // be set before the clock reaches the first answer, which deliver() passes on to it.
    IcomRunScheduler *runs = nullptr;

private:
    // Routes an answer by its body, the frame without its four header bytes and the FD. A lone FB
    // or FA acknowledges a write as taken or refused; anything else is offered to the store.
    void deliver(const QByteArray &f)
    {
        const QByteArray p = f.mid(4, f.size() - 5);
        if (p == QByteArray(1, char(0xFB)) || p == QByteArray(1, char(0xFA))) {
            runs->noteAck(p.at(0) == char(0xFB));
            return;
        }
        // An answer counts for the run if the store placed it. A cut answer leaves the counter as
        // it was, so the run goes on missing it.
        const int before = placed;
        m_store.gotMemory(p);
        if (placed != before)
            runs->noteReply(p);
    }
    ManualScheduler &m_clock;
    FakeCivRadio &m_fake;
    IcomMemoryStore &m_store;
    DelayedCalls m_later;
};

// Joins store, run scheduler and fake radio through LinkQueue. Time passes through clock.advance()
// alone, so a test decides exactly how much of a run has happened when it looks.
class Icom9700MemoryEditorTest : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        fake.useFullControlProfile(FakeCivRadio::Full::IC9700);
        // Closes the ring: the scheduler sends through the queue, and the queue reports the
        // answers back to the scheduler.
        link.runs = &runs;
    }
    // Makes an editor for one band, 0 being the satellite memories. With alerts not shown, the
    // tests read their text from lastAlert(). Editors made here work on one store, so a second
    // editor of a band finds what the first left there.
    std::unique_ptr<Icom9700MemoryEditor> editor(int band)
    {
        auto e = std::make_unique<Icom9700MemoryEditor>(band, link, store, runs);
        e->setAlertsShown(false);
        return e;
    }
    QString status(Icom9700MemoryEditor &e) const { return e.statusLabel()->text(); }

    // The order of these members matters: link refers to clock, fake and store, and runs refers to
    // link. Each is built after what it uses and destroyed before it.
    ManualScheduler clock;
    FakeCivRadio fake;
    IcomMemoryStore store{IcomModel::IC9700};
    LinkQueue link{clock, fake, store};
    IcomRunScheduler runs{link, clock};
};

TEST_F(Icom9700MemoryEditorTest, readRunsBringTheRadiosChannelsIntoTheTable)
{
    struct Case {
        int band;
        double kHz;
        int pace;
        QList<int> channels;
    };
    // The bands have 107 channels, read at 20 ms; the satellite list has 99, read at 30 ms. The
    // seeded channels take in both sides of the step from 99 to 100, where numbers give way to
    // names such as 1A.
    for (const Case &c : QList<Case>{{1, 145500.0, 20, {1, 50, 107}},
                                     {2, 439012.5, 20, {7, 99, 100}},
                                     {3, 1293000.0, 20, {2, 106}},
                                     {0, 145900.0, 30, {1, 42, 99}}}) {
        SCOPED_TRACE(c.band);
        // The link outlives the cases. Without this the second case would count the frames of the
        // first as well.
        link.sent.clear();
        QList<Memory9k7> seeded;
        for (int ch : c.channels) {
            // The channel number is part of frequency and name, so a record that lands in the
            // wrong row does not compare equal.
            seeded << golden(c.band, ch, c.kHz + ch, QStringLiteral("GOLD %1").arg(ch));
            (c.band ? fake.memoryStore[bandKey(c.band, ch)] : fake.satMemoryStore[satKey(ch)])
                = stored(seeded.last(), c.band == 0);
        }
        auto e = editor(c.band);
        const int rows = c.band ? 107 : 99;
        ASSERT_EQ(e->model()->rowCount(), rows);
        EXPECT_TRUE(e->model()->index(0, e->model()->column("frequencyA")).data().toString().isEmpty());
        e->readFromRadio();
        // The 50 ms beyond the run and its settle time leave room for the last answer, which comes
        // 5 ms after its frame.
        clock.advance(rows * c.pace + IcomRunScheduler::kSettleMs + 50);

        // The codec builds the expected run for the same address, A2, so the loop compares both
        // the content and the order of the frames.
        const IcomRun expected = readMemoriesRun9700(0xA2, c.band);
        ASSERT_EQ(link.sent.size(), size_t(rows));
        for (int i = 0; i < rows; ++i) {
            ASSERT_EQ(link.sent[i].frame, expected.frames[i]) << i;
            EXPECT_TRUE(link.sent[i].pollHeld) << "no poll or meter frame inside the run";
            if (i) {
                EXPECT_GE(link.sent[i].at - link.sent[i - 1].at, c.pace);
            }
        }
        EXPECT_EQ(link.holds, 0);
        EXPECT_TRUE(link.ticks.empty()) << "reads leave the send tick alone";
        EXPECT_EQ(status(*e), QStringLiteral("%1 of %1 answered").arg(rows));
        // Comparing encoded bytes checks the fields a frame carries in one step and shows the
        // difference as hex when it fails.
        for (const Memory9k7 &g : seeded) {
            const Memory9k7 &row = e->records()[g.channel - 1];
            EXPECT_EQ(stored(row, c.band == 0).toHex(' '), stored(g, c.band == 0).toHex(' ')) << g.channel;
            EXPECT_EQ(row.name, g.name);
            EXPECT_FALSE(e->model()->changed(int(g.channel) - 1));
        }
        // Row 99 is channel 100. From there on the column shows names, 1A for channel 100 up to C2
        // for 107, while the satellite list ends with a plain 99 in row 98.
        const int chCol = e->model()->column("channel");
        if (c.band) {
            EXPECT_EQ(e->model()->index(99, chCol).data().toString(), QStringLiteral("1A"));
            EXPECT_EQ(e->model()->index(106, chCol).data().toString(), QStringLiteral("C2"));
        } else {
            EXPECT_EQ(e->model()->index(98, chCol).data().toString(), QStringLiteral("99"));
        }
    }
}

TEST_F(Icom9700MemoryEditorTest, editsAreWrittenAtTheSlowTickAndLandAsTheRadiosBytes)
{
    auto e = editor(2);
    Memory9k7TableModel *m = e->model();
    // Edits a cell the way a view would, with the column found by its name. The result tells
    // whether the model accepted the value.
    const auto set = [&](int row, const char *col, const QVariant &v, int role = Qt::EditRole) {
        return m->setData(m->index(row, m->column(col)), v, role);
    };
    // Edits: refused text changes nothing; pop-up cells take item indexes.
    EXPECT_FALSE(set(11, "frequencyA", QStringLiteral("439.0l2")));
    EXPECT_FALSE(set(11, "name", QStringLiteral("Zürich")));
    // 105 and -1 are item indexes that these columns refuse. A refused edit must not mark the row
    // either, or the next write of changed rows would send it.
    EXPECT_FALSE(set(11, "dtcsCode1", 105));
    EXPECT_FALSE(set(11, "dsqlCode1", -1));
    EXPECT_FALSE(m->changed(11));
    ASSERT_TRUE(set(11, "isClear", int(Qt::Unchecked), Qt::CheckStateRole));
    // The comma is read as a thousands separator: this is 439012.5 kHz.
    ASSERT_TRUE(set(11, "frequencyA", QStringLiteral("439,012.5")));
    ASSERT_TRUE(set(11, "name", QStringLiteral("DB0XYZ REPEATER LONG NAME")));
    ASSERT_TRUE(set(11, "modeIdxA", 8));
    ASSERT_TRUE(set(11, "duplex1", 1));
    ASSERT_TRUE(set(11, "offset1", 7600));
    ASSERT_TRUE(set(11, "dtcsCode1", 93));
    ASSERT_TRUE(set(11, "dsqlCode1", 42));
    ASSERT_TRUE(set(11, "csUR1", QStringLiteral("CQCQCQ")));
    // The record holds the index and the cell shows the code: index 93 is code 645.
    EXPECT_EQ(m->index(11, m->column("dtcsCode1")).data().toString(), QStringLiteral("645"));
    // Names are cut to 16 characters: six for DB0XYZ, a space, eight for REPEATER and the space
    // after it, which stays.
    EXPECT_EQ(m->index(11, m->column("name")).data().toString(), QStringLiteral("DB0XYZ REPEATER "));
    EXPECT_TRUE(m->index(11, m->column("channel")).data(Qt::BackgroundRole).isValid()) << "the changed mark";
    ASSERT_TRUE(set(40, "isClear", int(Qt::Unchecked), Qt::CheckStateRole));
    ASSERT_TRUE(set(40, "frequencyA", QStringLiteral("435000")));

    // Outside the editor's band: nothing goes out.
    ASSERT_TRUE(set(60, "isClear", int(Qt::Unchecked), Qt::CheckStateRole));
    // The cell takes 145000 although this is the 70 cm editor. The band is checked in
    // writeChanged(), before the run begins: rows 11 and 40 are in order, and still no frame goes
    // out.
    ASSERT_TRUE(set(60, "frequencyA", QStringLiteral("145000")));
    EXPECT_FALSE(e->writeChanged());
    EXPECT_EQ(e->lastAlert(), QStringLiteral("Check Frequency 1 for memory 61"));
    EXPECT_TRUE(link.sent.empty());
    // Cleared again, but still marked as changed, so the row is the third frame of the write and
    // reaches the radio as a blank.
    ASSERT_TRUE(set(60, "isClear", int(Qt::Checked), Qt::CheckStateRole));

    // The radio refuses channel 41; 12 and 61 land.
    fake.refusedKeys << bandKey(2, 41);
    ASSERT_TRUE(e->writeChanged());
    // Three records at the writing pace of 100 ms, then the settle time and a little room for the
    // last answer.
    clock.advance(3 * 100 + IcomRunScheduler::kSettleMs + 50);
    ASSERT_EQ(link.sent.size(), 3u);
    for (size_t i = 1; i < link.sent.size(); ++i)
        EXPECT_GE(link.sent[i].at - link.sent[i - 1].at, 100);
    // The clock still stands at 0 when the write begins, so the first entry can be compared with
    // an exact time.
    ASSERT_EQ(link.ticks.size(), 2u);
    EXPECT_EQ(link.ticks[0], std::make_pair(qint64(0), 100)) << "0.1 s send tick while writing";
    EXPECT_EQ(link.ticks[1].second, 0) << "and put back at the end";

    Memory9k7 want;
    // Built from the edits alone: a field not set here has its default value, and the editor must
    // send it that way.
    want.bandIndex = 2, want.channel = 12, want.isClear = false, want.frequencyA = 439012.5, want.modeIdxA = 8;
    want.name = QStringLiteral("DB0XYZ REPEATER "), want.duplex1 = 1, want.offset1 = 7600, want.dtcsCode1 = 93;
    want.dsqlCode1 = 42, want.csUR1 = QStringLiteral("CQCQCQ");
    EXPECT_EQ(fake.memoryStore[bandKey(2, 12)].toHex(' '), stored(want, false).toHex(' '));
    // After the select byte come ten BCD digits of hertz, lowest pair first: 439,012,500 Hz is 00
    // 25 01 39 04. Mode index 8 goes out as 17.
    EXPECT_TRUE(fake.memoryStore[bandKey(2, 12)].toHex(' ').startsWith("00 00 25 01 39 04 17")) << "select, kHz, DV";
    // A blank is stored as a single FF, so its key is there. The refused channel 41 has no key at
    // all.
    EXPECT_EQ(fake.memoryStore[bandKey(2, 61)], QByteArray(1, char(0xFF))) << "written blank";
    EXPECT_FALSE(fake.memoryStore.contains(bandKey(2, 41)));
    // A refusal is an answer too, so 3 of 3 and 1 refused go together. The mark that stays makes
    // the next write of changed rows try the channel again.
    EXPECT_EQ(status(*e), QStringLiteral("3 of 3 answered; 1 refused by the radio and still marked"));
    EXPECT_FALSE(m->changed(11));
    EXPECT_TRUE(m->changed(40)) << "refused: still marked";
    EXPECT_FALSE(m->changed(60));

    // Nothing changed but the refused one: after the radio takes it, a run of none.
    fake.refusedKeys.clear();
    ASSERT_TRUE(e->writeChanged());
    clock.advance(100 + IcomRunScheduler::kSettleMs + 50);
    EXPECT_FALSE(m->changed(40));
    // Emptied so that the two entries checked below come from the empty run alone.
    link.ticks.clear();
    ASSERT_TRUE(e->writeChanged());
    clock.advance(IcomRunScheduler::kSettleMs + 50);
    EXPECT_EQ(status(*e), QStringLiteral("0 of 0 answered"));
    ASSERT_EQ(link.ticks.size(), 2u) << "a run of no record sets the tick and puts it back";
    EXPECT_EQ(link.ticks[1].second, 0);

    // Write selected: rows ascending, changed or not; the selection is cleared.
    link.sent.clear();
    // Row 40 is selected before row 11, to show that the order of selecting does not decide the
    // order of writing.
    e->table()->selectionModel()->select(m->index(40, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    e->table()->selectionModel()->select(m->index(11, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(e->writeSelected());
    clock.advance(2 * 100 + IcomRunScheduler::kSettleMs + 50);
    ASSERT_EQ(link.sent.size(), 2u);
    // Bytes 6 to 8 of a frame are the key: four header bytes and 1A 00 come before the band and
    // the channel.
    EXPECT_EQ(link.sent[0].frame.mid(6, 3), bandKey(2, 12));
    EXPECT_EQ(link.sent[1].frame.mid(6, 3), bandKey(2, 41));
    EXPECT_FALSE(e->table()->selectionModel()->hasSelection());
}

// A frequency typed into an empty channel fills it: the channel goes to the
// radio with what was typed, not as a cleared channel, and the edited row
// lets go of its selection so that its changed mark shows.
TEST_F(Icom9700MemoryEditorTest, aChannelTypedIntoAnEmptyRowIsWrittenFilled)
{
    auto e = editor(2);
    Memory9k7TableModel *m = e->model();
    // The row is selected first, so that the check after the edit shows the edit dropping the
    // selection.
    e->table()->selectRow(5);
    ASSERT_TRUE(m->setData(m->index(5, m->column("frequencyA")), QStringLiteral("435000"), Qt::EditRole));
    EXPECT_FALSE(e->table()->selectionModel()->hasSelection());
    // The test has not touched the isClear column; typing the frequency unchecked it.
    EXPECT_EQ(m->index(5, m->column("isClear")).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    ASSERT_TRUE(e->writeChanged());
    clock.advance(100 + IcomRunScheduler::kSettleMs + 50);
    Memory9k7 want;
    want.bandIndex = 2, want.channel = 6, want.isClear = false, want.frequencyA = 435000.0;
    EXPECT_EQ(fake.memoryStore[bandKey(2, 6)].toHex(' '), stored(want, false).toHex(' '));

    // The IC-7300's and IC-7610's memory manager, each on its own radio,
    // with the mode, filter and data chosen in the row.
    for (const bool is7610 : {false, true}) {
        SCOPED_TRACE(is7610 ? "IC-7610" : "IC-7300");
        const IcomModel model = is7610 ? IcomModel::IC7610 : IcomModel::IC7300;
        // These radios get a clock, fake, store, link and scheduler of their own, wired in the
        // fixture's order, because the fixture's set is made up as an IC-9700. Here too the link
        // needs its pointer to the scheduler before the first answer.
        ManualScheduler hfClock;
        FakeCivRadio hfFake;
        hfFake.useFullControlProfile(is7610 ? FakeCivRadio::Full::IC7610 : FakeCivRadio::Full::IC7300);
        IcomMemoryStore hfStore{model};
        LinkQueue hfLink{hfClock, hfFake, hfStore};
        IcomRunScheduler hfRuns{hfLink, hfClock};
        hfLink.runs = &hfRuns;
        IcomMemoryManager mgr(model, hfLink, hfStore, hfRuns);
        mgr.setAlertsShown(false);
        IcomMemoryTableModel *t = mgr.model();
        // Filter and data are the two columns after the mode, reached below as modeA + 1 and modeA
        // + 2. Columns 1, 2 and 3 are the clear box, the name and the frequency.
        const int modeA = int(IcomMemoryTableModel::columnIds().indexOf(QStringLiteral("modeIdxA")));
        EXPECT_TRUE(t->index(0, modeA).data().toString().isEmpty()) << "an empty channel shows no mode";
        mgr.table()->selectRow(0);
        ASSERT_TRUE(t->setData(t->index(0, 3), QStringLiteral("7074"), Qt::EditRole));
        ASSERT_TRUE(t->setData(t->index(0, 2), QStringLiteral("FT8"), Qt::EditRole));
        EXPECT_FALSE(mgr.table()->selectionModel()->hasSelection());
        EXPECT_EQ(t->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // This table takes the pop-up texts where the IC-9700's takes item indexes, and it refuses
        // a text that is not on the radio's list.
        EXPECT_FALSE(t->setData(t->index(0, modeA), QStringLiteral("DV"), Qt::EditRole)) << "not a mode of the radio";
        ASSERT_TRUE(t->setData(t->index(0, modeA), QStringLiteral("USB"), Qt::EditRole));
        ASSERT_TRUE(t->setData(t->index(0, modeA + 1), QStringLiteral("FIL1"), Qt::EditRole));
        // The data setting differs between the two: the IC-7610 keeps a number, with D1 as 1, and
        // the IC-7300 a plain on or off.
        ASSERT_TRUE(t->setData(t->index(0, modeA + 2), is7610 ? QStringLiteral("D1") : QStringLiteral("On"),
                               Qt::EditRole));
        EXPECT_EQ(t->index(0, modeA).data().toString(), QStringLiteral("USB"));
        ASSERT_TRUE(mgr.writeChanged());
        hfClock.advance(20 + IcomRunScheduler::kSettleMs + 50);
        QByteArray f;
        if (is7610) {
            Memory7k6 ch1;
            // Names are padded with spaces to ten characters, and the padding is part of the bytes
            // the radio stores.
            ch1.channel = 1, ch1.isClear = false, ch1.frequencyA = 7074.0, ch1.name = QStringLiteral("FT8       ");
            ch1.modeIdxA = 1, ch1.filterA = 0, ch1.dataModeA = 1;
            f = *writeMemoryFrame7610(hfFake.address, ch1);
        } else {
            Memory7k3 ch1;
            ch1.channel = 1, ch1.isClear = false, ch1.frequencyA = 7074.0, ch1.name = QStringLiteral("FT8       ");
            ch1.modeIdxA = 1, ch1.filterA = 0, ch1.dataA = true;
            f = *writeMemoryFrame7300(hfFake.address, ch1);
        }
        // The length is given because the key begins with a zero byte, where a plain C string
        // would end. This key has no band, so the record starts at byte 8 of the frame and not at
        // byte 9.
        EXPECT_EQ(hfFake.memoryStore[QByteArray("\x00\x01", 2)].toHex(' '), f.mid(8, f.size() - 9).toHex(' '));
        EXPECT_EQ(mgr.statusLabel()->text(), QStringLiteral("1 of 1 answered"));
    }
}

TEST_F(Icom9700MemoryEditorTest, satelliteWritesUnmarkAtOnceAndKeepBothHalves)
{
    auto e = editor(0);
    Memory9k7TableModel *m = e->model();
    const auto set = [&](int row, const char *col, const QVariant &v, int role = Qt::EditRole) {
        return m->setData(m->index(row, m->column(col)), v, role);
    };
    for (int row : {0, 5, 98}) {
        ASSERT_TRUE(set(row, "isClear", int(Qt::Unchecked), Qt::CheckStateRole));
        // Typed with a separator here and without one for the second half; both have to be read as
        // kHz.
        ASSERT_TRUE(set(row, "frequencyA", QStringLiteral("145,900")));
        ASSERT_TRUE(set(row, "frequencyB", QStringLiteral("435800")));
        ASSERT_TRUE(set(row, "modeIdxB", 1));
        ASSERT_TRUE(set(row, "dataB", int(Qt::Checked), Qt::CheckStateRole));
    }
    // Emptying a frequency stores 0 and marks the row.
    ASSERT_TRUE(set(20, "frequencyB", QString()));
    // An empty text is accepted as a frequency, unlike a malformed one, so row 20 joins the three
    // filled rows as the fourth record of the run.
    EXPECT_TRUE(m->changed(20));
    ASSERT_TRUE(e->writeChanged());
    // The clock has not moved, so no acknowledgement can have come. Satellite rows lose their
    // marks as the run is made up, whereas a row of a band editor keeps its mark if the radio
    // refuses it.
    for (int row : {0, 5, 20, 98})
        EXPECT_FALSE(m->changed(row)) << "unmarked as the run takes them, before they went out";
    clock.advance(4 * 100 + IcomRunScheduler::kSettleMs + 50);
    ASSERT_EQ(link.sent.size(), 4u);
    EXPECT_EQ(status(*e), QStringLiteral("4 of 4 answered"));
    Memory9k7 want;
    // Row 98 is channel 99. The mode and data set below belong to the second half; the first half
    // keeps its defaults.
    want.channel = 99, want.isClear = false, want.frequencyA = 145900.0, want.frequencyB = 435800.0;
    want.modeIdxB = 1, want.dataB = true;
    EXPECT_EQ(fake.satMemoryStore[satKey(99)].toHex(' '), stored(want, true).toHex(' '));
    // And back: a read of the satellite memories gives the same rows.
    store.satMemories9700()[98] = Memory9k7();
    // The row has just been emptied in the store, so what is compared after the run can have come
    // only from the radio.
    e->readFromRadio();
    clock.advance(99 * 30 + IcomRunScheduler::kSettleMs + 50);
    EXPECT_EQ(stored(e->records()[98], true).toHex(' '), stored(want, true).toHex(' '));
}

TEST_F(Icom9700MemoryEditorTest, lostDuplicatedAndCutAnswersAreCountedHonestly)
{
    auto e = editor(1);
    const Memory9k7 g = golden(1, 3, 145600.0, QStringLiteral("KEEP"));
    fake.memoryStore[bandKey(1, 3)] = stored(g, false);
    // The row already holds what the radio has. If the cut answer were placed all the same, the
    // name would be gone or the row would turn clear.
    store.memories9700(1)[2] = g;
    // These settings make the fake lose answers and double others. Neither may upset the count: a
    // lost one is missing and a doubled one counts once.
    fake.dropAnswers = 4;
    fake.duplicateAnswers = true;
    e->readFromRadio();
    // Stops in the middle of the run, so that the fake's settings can change between two requests.
    clock.advance(3 * 20 + 5);
    // The third request's answer comes cut short: it is no answer and keeps the row.
    fake.duplicateAnswers = false;
    fake.truncateAnswers = 1;
    clock.advance(107 * 20 + IcomRunScheduler::kSettleMs);
    // Five requests end without an answer that counts, and the doubled ones add nothing: 107 - 5 =
    // 102.
    EXPECT_EQ(status(*e), QStringLiteral("102 of 107 answered"));
    EXPECT_EQ(e->records()[2].name, QStringLiteral("KEEP"));
    EXPECT_FALSE(e->records()[2].isClear);
}

TEST_F(Icom9700MemoryEditorTest, reorderingMovesMarksRenumbersAndKeepsLockedRows)
{
    struct Case {
        const char *name;
        int band;
        QList<int> rows;
        // The dragged rows go in before this row, numbered as it was before the move. Rows 3 and 4
        // dropped at 10 end up at 8 and 9, because two rows above the gap have left.
        int drop;
        bool accepted;
        QList<int> movedTo;  // where the dragged rows end up
        // First and last row that must be marked as changed, both included. The pair -1, -1
        // matches no row and so asks for no marks.
        int markFrom, markTo;
    };
    // Marks cover the whole stretch whose channels hold something else afterwards: row 20 moved up
    // to 5 marks 5 to 20. Rows 3 and 7 dropped at 5 are accepted, yet neither order nor marks
    // change.
    const QList<Case> cases = {
        {"down", 2, {3, 4}, 10, true, {8, 9}, 3, 9},
        {"up", 2, {20}, 5, true, {5}, 5, 20},
        {"onto a dragged row", 2, {3, 4}, 3, false, {3, 4}, -1, -1},
        {"between the dragged rows", 2, {3, 7}, 5, true, {3, 7}, -1, -1},
        {"a named channel dragged", 2, {98, 99}, 10, false, {98, 99}, -1, -1},
        {"a drop among the named channels", 2, {3}, 99, false, {3}, -1, -1},
        {"a drop onto C2", 2, {3}, 106, false, {3}, -1, -1},
        {"satellite: last to top", 0, {98}, 0, true, {0}, 0, 98},
        {"satellite: after the last row", 0, {0}, 99, false, {0}, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto e = editor(c.band);
        QList<Memory9k7> &list = e->records();
        // The cases work on one store, so the names and marks the previous case left are
        // overwritten before the move.
        for (Memory9k7 &r : list)
            r.name = QStringLiteral("N%1").arg(r.channel), r.hasChanged = false;
        QStringList names;
        for (int r : c.rows)
            names << list[r].name;
        // The caller owns the returned object, hence the deletes in this test. A null result is
        // treated as a drag that was refused from the start.
        QMimeData *data = e->model()->mimeData({e->model()->index(c.rows.first(), 0), e->model()->index(c.rows.last(), 0)});
        bool accepted = false;
        if (data) {
            EXPECT_EQ(data->formats(), QStringList{QStringLiteral("application/x-tavrikon-9k7memory")});
            // reArrange() is reached only if canDropMimeData() agrees, so a drop may be refused at
            // either step and the case expects the same outcome.
            accepted = e->model()->canDropMimeData(data, Qt::MoveAction, c.drop, 0, {})
                       && e->model()->reArrange(c.rows, c.drop);
            delete data;
        }
        EXPECT_EQ(accepted, c.accepted);
        for (int i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(list[c.movedTo[i]].name, names[i]);
        for (int r = 0; r < list.size(); ++r) {
            // Channel numbers belong to the rows and not to the records that move through them; a
            // moved record takes the number of its new place.
            EXPECT_EQ(list[r].channel, r + 1);
            EXPECT_EQ(list[r].hasChanged, r >= c.markFrom && r <= c.markTo) << r;
        }
        if (c.band) {
            EXPECT_EQ(list[99].name, QStringLiteral("N100")) << "1A stays channel 100";
        }
    }
    // A drop carries the move out itself (the view removes nothing).
    auto sat = editor(0);
    const QString last = sat->records()[98].name = QStringLiteral("LAST");
    QMimeData *drag = sat->model()->mimeData({sat->model()->index(98, 0)});
    // The result is false although the move was made, as the check on row 0 shows. Qt's item views
    // remove the dragged rows after a move the model reports as accepted, and that would take a
    // channel out of the list.
    EXPECT_FALSE(sat->model()->dropMimeData(drag, Qt::MoveAction, 0, 0, {}));
    delete drag;
    EXPECT_EQ(sat->records()[0].name, last);
    // Rows dragged from another editor name other records: refused.
    auto twoM = editor(1), seventy = editor(2);
    // Both editors show 107 band channels, so the refusal cannot rest on the size of the list.
    QMimeData *foreign = twoM->model()->mimeData({twoM->model()->index(3, 0)});
    EXPECT_FALSE(seventy->model()->canDropMimeData(foreign, Qt::MoveAction, 10, 0, {}));
    delete foreign;
}

TEST_F(Icom9700MemoryEditorTest, setFilesReplaceOnlyWhatFits)
{
    QTemporaryDir dir;
    auto twoM = editor(1), sat = editor(0);
    // Channel 5 is the only one filled, so it is the first frequency the band check meets when
    // this set is loaded elsewhere.
    twoM->records()[4] = golden(1, 5, 145500.0, QStringLiteral("SAVED"));
    const QString path = dir.filePath(QStringLiteral("2m.set"));
    ASSERT_TRUE(twoM->saveTo(path));
    // saveTo() may return before the file is there, so its existence is waited for.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return QFile::exists(path); }));
    // A 107-record set into the satellite editor: refused, nothing replaced.
    sat->records()[0].name = QStringLiteral("MINE");
    EXPECT_FALSE(sat->loadFrom(path));
    EXPECT_EQ(sat->lastAlert(), QStringLiteral("Memory data not found!"));
    EXPECT_EQ(sat->records()[0].name, QStringLiteral("MINE"));
    // A 2 m set into the 70 cm editor: loaded, all marked, write stops at the first 2 m frequency.
    auto seventy = editor(2);
    ASSERT_TRUE(seventy->loadFrom(path));
    for (int r = 0; r < 107; ++r)
        ASSERT_TRUE(seventy->model()->changed(r));
    // The set fits by its number of records, and they keep the band they were saved with. That is
    // why loading succeeds while writing stops at memory 5.
    EXPECT_EQ(seventy->records()[4].bandIndex, 1);
    EXPECT_FALSE(seventy->writeChanged());
    EXPECT_EQ(seventy->lastAlert(), QStringLiteral("Check Frequency 1 for memory 5"));
    EXPECT_FALSE(twoM->loadFrom(dir.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(twoM->lastAlert(), QStringLiteral("Memory data not found!"));
    // The failure is not taken from the return value: it arrives as an alert, possibly later.
    twoM->saveTo(dir.filePath(QStringLiteral("no/such/dir/set")));
    EXPECT_TRUE(tvk::test::waitUntil([&] { return twoM->lastAlert().startsWith(QStringLiteral("The memory set could not be saved")); }))
        << twoM->lastAlert().toStdString();
}

// Quick memories against the engine's queue on the deterministic clock.
class IcomQuickMemoryTest : public rigtest::RigTest {
protected:
    // Builds a frame as the radio sends it: addressed to the controller E0, from the address the
    // engine expects, then the body given in hex and the closing FD.
    static QByteArray fromRadio(const icom::IcomEngine &e, const char *bodyHex)
    {
        return QByteArray("\xFE\xFE\xE0", 3) + char(e.icomAddress()) + QByteArray::fromHex(bodyHex) + char(0xFD);
    }
    // The bodies of the frames waiting in the engine's queue, as lower-case hex. It only looks;
    // nothing is sent or removed.
    static QStringList queued(const icom::IcomEngine &e)
    {
        QStringList out;
        for (const QByteArray &f : e.queuedFrames())
            out << QString::fromLatin1(f.mid(4, f.size() - 5).toHex(' '));
        return out;
    }
    ManualScheduler clock;
};

TEST_F(IcomQuickMemoryTest, keptNewestFirstStoredAndRecalledInOrder)
{
    struct Case {
        const char *model;
        int limit;
        const char *key;
        QStringList reports;
        QStringList ahead;  // reach the radio before the frames already waiting
        QStringList recall;
    };
    // Reports and recall mirror each other: the frequency reported with 00 goes back with 05, the
    // mode of 01 with 06 and the offset of 0c with 0d. The IC-7610 is set with 26 00 and 25 00
    // instead, and its mode goes before its frequency as well.
    const QList<Case> cases = {
        {"IC-9700", 20, "TrxMemoriesData_9k7new", {"00 00 00 50 45 01", "01 05 01", "0f 12", "0c 00 60 00"},
         {"0d 00 60 00", "0f 12"},
         {"07 00", "06 05 01", "05 00 00 50 45 01", "1a 06 00 00", "21 01 00", "03", "04"}},
        {"IC-7300", 13, "TrxMemoriesData_7k3new", {"00 00 40 07 14 00", "01 01 02"}, {},
         {"06 01 02", "05 00 40 07 14 00", "1a 06 00 00", "21 01 00", "21 02 00", "03", "04"}},
        {"IC-7610", 13, "TrxMemoriesData_7610new", {"00 00 40 07 14 00", "26 00 01 01 02"}, {},
         {"26 00 01 01 02", "25 00 00 40 07 14 00", "21 01 00", "21 02 00", "0f 00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        auto e = icom::makeIcomEngine(QString::fromLatin1(c.model), 1, clock);
        ASSERT_TRUE(e);
        IcomQuickMemoryPanel panel(*e);
        EXPECT_FALSE(panel.addMemory()) << "no frequency reported yet";
        // The reports have to come before addMemory(), which builds a memory from the state the
        // engine has heard from its radio.
        for (const QString &r : c.reports)
            e->newDataFromTrx(fromRadio(*e, r.toLatin1().constData()));
        // Three more than the list holds: for the IC-9700, 23 additions leave 20. Equal entries
        // are kept and not merged, or the limit would not be reached.
        for (int i = 0; i < c.limit + 3; ++i)
            ASSERT_TRUE(panel.addMemory());
        EXPECT_EQ(panel.memories().size(), c.limit) << "the oldest go";
        EXPECT_FALSE(platform::UserDefaults::standard().objectForKey(QString::fromLatin1(c.key)).isNull());
        // This panel is made after the additions and has seen none of them, so its list must come
        // from what was stored.
        IcomQuickMemoryPanel reloaded(*e);
        EXPECT_EQ(reloaded.memories().size(), c.limit) << "kept in the settings";
        EXPECT_EQ(reloaded.memories().first().dataModeA, panel.memories().first().dataModeA);

        // Duplex and shift go ahead of the frames already waiting; the rest
        // follows them in order.
        e->addDataToSend(e->frame(QByteArray::fromHex("1c00")));
        // The engine may have queued frames of its own by now, so their number is measured and not
        // assumed. The 1c 00 just added is the last of them.
        const int waiting = int(e->queuedFrames().size());
        ASSERT_TRUE(panel.recall(0));
        // Rows run from 0 to limit - 1. The refused recall must not queue anything either, or the
        // tail compared below would be too long.
        EXPECT_FALSE(panel.recall(c.limit)) << "no such row";
        const QStringList all = queued(*e);
        const int ahead = int(c.ahead.size());
        // The queue is checked in three slices: the frames put ahead, those already waiting, and
        // the rest of the recall. For the IC-9700 the first has 2 frames and the last 7. Joined
        // text makes a failure readable.
        EXPECT_EQ(all.mid(0, ahead).join(QLatin1String(" | ")).toStdString(),
                  c.ahead.join(QLatin1String(" | ")).toStdString());
        EXPECT_EQ(all.mid(ahead, waiting).last(), QStringLiteral("1c 00"));
        EXPECT_EQ(all.mid(ahead + waiting).join(QLatin1String(" | ")).toStdString(),
                  c.recall.join(QLatin1String(" | ")).toStdString());

        panel.table()->selectRow(0);
        panel.deleteSelected();
        EXPECT_EQ(panel.memories().size(), c.limit - 1);
        // A panel made just for this line shows that the deletion was stored and not merely
        // removed from the view.
        EXPECT_EQ(IcomQuickMemoryPanel(*e).memories().size(), c.limit - 1);
    }
}

// Radio 1 and radio 2 of one model share the stored list: what one window
// adds or deletes is what the other shows and stores, so neither drops the
// other's memories.
TEST_F(IcomQuickMemoryTest, twoRadiosOfOneModelShareTheirList)
{
    // Two radios of one model differ in their radio number. The IC-9700 is there to show that the
    // lists are kept by model.
    auto e1 = icom::makeIcomEngine(QStringLiteral("IC-7300"), 1, clock);
    auto e2 = icom::makeIcomEngine(QStringLiteral("IC-7300"), 2, clock);
    auto other = icom::makeIcomEngine(QStringLiteral("IC-9700"), 1, clock);
    ASSERT_TRUE(e1 && e2 && other);
    e1->newDataFromTrx(fromRadio(*e1, "00 00 10 00 07 00"));  // 7,001 kHz
    e2->newDataFromTrx(fromRadio(*e2, "00 00 20 00 14 00"));  // 14,002 kHz
    // The mode is needed as well as the frequency: addMemory() refuses while it is unknown.
    for (icom::IcomEngine *e : {e1.get(), e2.get()})
        e->newDataFromTrx(fromRadio(*e, "01 01 02"));
    other->newDataFromTrx(fromRadio(*other, "00 00 00 50 45 01"));
    other->newDataFromTrx(fromRadio(*other, "01 05 01"));
    // The panels are open before the first addition, so each has to learn of the other's changes
    // while it is in use, not by loading.
    IcomQuickMemoryPanel one(*e1), two(*e2), nine(*other);
    ASSERT_TRUE(nine.addMemory());
    ASSERT_TRUE(one.addMemory());
    ASSERT_TRUE(two.addMemory());
    const auto kHz = [](const IcomQuickMemoryPanel &p) {
        QList<double> out;
        for (const TrxMemoryIcom_2 &m : p.memories())
            out << m.qrgVfoA;
        return out;
    };
    // The newest entry comes first, and two added after one did.
    const QList<double> both{14002.0, 7001.0};
    EXPECT_EQ(kHz(one), both);
    EXPECT_EQ(kHz(two), both);
    EXPECT_EQ(kHz(IcomQuickMemoryPanel(*e1)), both) << "the stored list keeps both";
    EXPECT_EQ(kHz(nine), QList<double>{145500.0}) << "another model's list is its own";

    // Row 1 is 7,001 kHz, which came from radio 1; the panel of radio 2 has to drop it too.
    one.table()->selectRow(1);
    one.deleteSelected();
    EXPECT_EQ(kHz(two), QList<double>{14002.0});
    // Storing from two must not bring back 7,001 kHz, as it would if that panel still held the
    // list from before the deletion. The same frequency twice is allowed.
    ASSERT_TRUE(two.addMemory());
    EXPECT_EQ(kHz(IcomQuickMemoryPanel(*e2)), (QList<double>{14002.0, 14002.0}));
}

// The memory selector on the engine's queue and run clock; replies are
// handed to the store as the engine would.
TEST_F(IcomQuickMemoryTest, memorySelectorSwitchesReadsAndTitles)
{
    auto e = icom::makeIcomEngine(QStringLiteral("IC-9700"), 1, clock);
    ASSERT_TRUE(e);
    IcomMemoryStore store(IcomModel::IC9700);
    IcomRunScheduler runs(*e, clock);
    Icom9700MemorySelector sel(*e, store, runs);
    const auto report = [&](const char *hex) { e->newDataFromTrx(fromRadio(*e, hex)); };
    // Gives a record to the store as the body of a frame, past the engine and the clock, so it
    // takes effect at once and the test picks the moment of each answer.
    const auto reply = [&](const Memory9k7 &m, bool satellite) {
        const QByteArray f = satellite ? *writeSatMemoryFrame9700(0xA2, m) : *writeMemoryFrame9700(0xA2, m);
        store.gotMemory(f.mid(4, f.size() - 5));
    };
    // Notes the waiting frames and then sends until the queue is empty, so the next call returns
    // what was queued since. Nothing answers these frames; a test that needs an answer calls
    // reply().
    const auto drain = [&] {
        QStringList out = queued(*e);
        while (!e->queuedFrames().empty())
            e->sendDataToTrx();
        return out;
    };

    // The reported frequency alone moves the selector to band 1 and sets up its 107 items. The
    // stepper counts rows from 0, so it ends at 106.
    report("00 00 00 50 45 01");  // 145.500 MHz
    EXPECT_EQ(sel.band(), 1);
    EXPECT_EQ(sel.popup()->count(), 107);
    EXPECT_EQ(sel.popup()->itemText(106), QStringLiteral("C2"));
    EXPECT_EQ(sel.stepper()->maximum(), 106);
    // Removes what the band change itself queued, so that it is not mixed up with the fill.
    drain();
    // Two seconds later a silent read of the band fills the titles.
    clock.advance(Icom9700MemorySelector::kFillDelayMs + 1);
    // One millisecond past the delay the run has begun, and with it the hold on the poll.
    EXPECT_TRUE(e->isPollBroken());
    // The run hands its frames over bit by bit, so they are gathered in two goes: what is waiting
    // now and what 107 steps of 20 ms add.
    QStringList fill = drain();
    clock.advance(107 * 20 + IcomRunScheduler::kSettleMs);
    fill += drain();
    EXPECT_EQ(fill.filter(QRegularExpression(QStringLiteral("^1a 00 01 "))).size(), 107);
    // Channel 103 is row 102 and is shown as 2B. A record left at its defaults counts as blank.
    Memory9k7 blank103;
    blank103.bandIndex = 1, blank103.channel = 103;
    reply(blank103, false);
    EXPECT_EQ(sel.popup()->itemText(102), QStringLiteral("2B: BLANK"));
    EXPECT_TRUE(sel.label()->text().isEmpty()) << "not asked for: no label";

    // Choosing C2 switches the radio to it and reads it back.
    sel.popup()->activated(106);
    EXPECT_EQ(sel.stepper()->value(), 106);
    // Row 106 is channel 107, sent as 01 07. The 08 frame switches the radio to the channel, and
    // 1a 00 with band 01 reads it.
    EXPECT_EQ(drain(), (QStringList{"08 01 07", "1a 00 01 01 07"}));
    Memory9k7 call;
    call.bandIndex = 1, call.channel = 107, call.isClear = false, call.frequencyA = 145500.0, call.modeIdxA = 5;
    call.name = QStringLiteral("CALL2");
    reply(call, false);
    // The expected number is formatted with the default locale, as its separators depend on the
    // machine the test runs on.
    EXPECT_EQ(sel.label()->text(), QLocale().toString(145500.0, 'f', 1) + QStringLiteral(" kHz FM"));
    EXPECT_EQ(sel.popup()->itemText(106), QStringLiteral("C2: CALL2"));
    EXPECT_TRUE(store.memories9700(1)[106].isClear) << "the editor's list is left alone";
    // Only the chosen channel's answer is the selector's: another one (of a
    // read going at the same time) goes to the list.
    Memory9k7 rpt;
    rpt.bandIndex = 1, rpt.channel = 12, rpt.isClear = false, rpt.frequencyA = 145600.0, rpt.modeIdxA = 5;
    rpt.dataA = true, rpt.name = QStringLiteral("RPT");
    // Channel 12 has not been chosen, so this answer takes the ordinary way into the list. The
    // title follows the list, and the label stays with C2.
    reply(rpt, false);
    EXPECT_EQ(sel.label()->text(), QLocale().toString(145500.0, 'f', 1) + QStringLiteral(" kHz FM"));
    EXPECT_EQ(store.memories9700(1)[11].name, QStringLiteral("RPT"));
    EXPECT_EQ(sel.popup()->itemText(11), QStringLiteral("12: RPT"));
    // The signal is emitted by hand because a combo box sends activated for a user's choice and
    // not when its index is set by code.
    sel.popup()->activated(11);
    EXPECT_EQ(drain(), (QStringList{"08 00 12", "1a 00 01 00 12"}));
    rpt.name = QStringLiteral("RPT2");
    reply(rpt, false);
    EXPECT_EQ(sel.label()->text(), QLocale().toString(145600.0, 'f', 1) + QStringLiteral(" kHz FM Data"));
    EXPECT_EQ(sel.popup()->itemText(11), QStringLiteral("12: RPT2"));
    // The chosen channel's answer reached label and title but not the list, which still has the
    // name from before the choice.
    EXPECT_EQ(store.memories9700(1)[11].name, QStringLiteral("RPT"));
    // A choice the radio never answered is taken back by a read run.
    sel.popup()->activated(102);
    drain();
    // Gives up the claim on the answer to channel 103, which has not come. Without this the next
    // reply for that channel would be taken as the answer to the choice and fill the label.
    sel.releaseReplies();
    reply(blank103, false);
    EXPECT_TRUE(sel.label()->text().isEmpty()) << "emptied by the choice, not filled by the list's reply";

    // Outside the bands nothing goes out.
    report("00 00 00 00 50 00");  // 50 MHz
    drain();
    // The reported frequency lies in no band of the selector, so a channel number has no band to
    // go with it and nothing may be queued.
    sel.select(4);
    EXPECT_TRUE(drain().isEmpty());

    // Satellite mode: 99 items, satellite frames.
    report("16 5A 01");
    // The satellite list has no named channels after 99, so there are 99 items and the stepper
    // ends at 98.
    ASSERT_TRUE(sel.satellite());
    EXPECT_EQ(sel.popup()->count(), 99);
    EXPECT_EQ(sel.stepper()->maximum(), 98);
    drain();
    sel.popup()->activated(5);
    // Satellite frames carry no band: row 5 is channel 6, and it is read with 1a 07 and the
    // channel alone.
    EXPECT_EQ(drain(), (QStringList{"08 00 06", "1a 07 00 06"}));
    Memory9k7 sat;
    sat.channel = 6, sat.isClear = false, sat.frequencyA = 145900.0, sat.modeIdxA = 1, sat.name = QStringLiteral("AO-7");
    reply(sat, true);
    EXPECT_EQ(sel.popup()->itemText(5), QStringLiteral("06: AO-7"));
    EXPECT_EQ(sel.label()->text(), QLocale().toString(145900.0, 'f', 1) + QStringLiteral(" kHz USB"));
    EXPECT_TRUE(store.satMemories9700()[5].isClear) << "the satellite editor's list is left alone";
}

// The silent read after a band change leaves a band with unwritten edits
// alone: it would put the radio's old channels over them.
TEST_F(IcomQuickMemoryTest, memorySelectorLeavesUnwrittenEditsAlone)
{
    auto e = icom::makeIcomEngine(QStringLiteral("IC-9700"), 1, clock);
    ASSERT_TRUE(e);
    IcomMemoryStore store(IcomModel::IC9700);
    IcomRunScheduler runs(*e, clock);
    Icom9700MemorySelector sel(*e, store, runs);
    // A reference into the store, so the edit is in place before the selector looks at the band.
    Memory9k7 &edited = store.memories9700(2)[4];
    edited.isClear = false, edited.frequencyA = 439012.5, edited.name = QStringLiteral("DB0XYZ");
    edited.hasChanged = true;
    // Reports a frequency, waits out the fill delay and returns how many memory reads went out in
    // the time after it.
    const auto fillFrames = [&](const char *hex) {
        e->newDataFromTrx(fromRadio(*e, hex));
        clock.advance(Icom9700MemorySelector::kFillDelayMs + 1);
        QStringList sent;
        // 120 steps of 20 ms are 2400 ms, more than the 107 * 20 = 2140 ms a band needs. Emptying
        // the queue at each step keeps frames from being counted twice.
        for (int i = 0; i < 120; ++i) {
            sent += queued(*e);
            while (!e->queuedFrames().empty())
                e->sendDataToTrx();
            clock.advance(20);
        }
        // Lets a run come to its end before the next call reports another band.
        clock.advance(IcomRunScheduler::kSettleMs + 1);
        return sent.filter(QRegularExpression(QStringLiteral("^1a 0[07] "))).size();
    };
    EXPECT_EQ(fillFrames("00 00 00 00 35 04"), 0) << "70 cm holds an edit";  // 435.000 MHz
    EXPECT_EQ(sel.band(), 2);
    EXPECT_TRUE(store.memories9700(2)[4].hasChanged);
    EXPECT_EQ(fillFrames("00 00 00 50 45 01"), 107) << "2 m has none";  // 145.500 MHz
}

} // namespace
} // namespace tvk::rig::memories

namespace tvk::rig::icom::ui {
namespace {

using memories::Icom9700MemoryEditor;
using memories::IcomQuickMemoryPanel;
using test::FakeCivRadio;

// Starts the program's controller on the fake radio and works its windows by clicks. There is no
// clock to advance here, so a test waits for a condition with a limit.
class Icom9700WindowMemoryTest : public rigtest::FakeRadioLinkTest {
protected:
    void SetUp() override
    {
        FakeRadioLinkTest::SetUp();
        installIcomEngine();
        installIcomWindows();
    }
    // Returns null if the fake was not switched to transceive in time, or if no window belongs to
    // this controller's engine, so callers assert on the result before using it.
    WinIC9700_Full_Controller *start(FakeCivRadio &fake)
    {
        fake.useFullControlProfile(FakeCivRadio::Full::IC9700);
        startOn(fake, QStringLiteral("IC-9700-Ctrl"), QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        if (!runUntil([&] { return fake.transceive; }, 3000))
            return nullptr;
        // The engine is compared as well as the class, so a window that belongs to another
        // controller is passed over.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *win = qobject_cast<WinIC9700_Full_Controller *>(w); win && win->engine() == controller->usedTrx())
                return win;
        return nullptr;
    }
    // Saves a picture of the widget if TAVRIKON_SCREENSHOT_DIR is set and does nothing otherwise,
    // so a plain test run writes no files here.
    static void shoot(QWidget *w, const QString &name)
    {
        if (const QString dir = qEnvironmentVariable("TAVRIKON_SCREENSHOT_DIR"); !dir.isEmpty())
            w->grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
    }
};

// The program's own window: the editors open from the Memories section, read
// the radio over the pty with nothing else on the wire, write an edit back
// and put the send tick back; the quick memories recall in order.
TEST_F(Icom9700WindowMemoryTest, editorsAndQuickMemoriesWorkFromTheWindow)
{
    FakeCivRadio fake;
    memories::Memory9k7 g;
    g.bandIndex = 2, g.channel = 12, g.isClear = false, g.frequencyA = 439012.5, g.modeIdxA = 5, g.duplex1 = 1;
    g.offset1 = 7600, g.name = QStringLiteral("DB0XYZ");
    const QByteArray frame = *memories::writeMemoryFrame9700(0xA2, g);
    // The key 02 00 12 is band 2, channel 12. The frame is cut down to the record itself: nine
    // bytes come off the front and the FD off the end.
    fake.memoryStore[QByteArray::fromHex("020012")] = frame.mid(9, frame.size() - 10);
    WinIC9700_Full_Controller *w = start(fake);
    ASSERT_NE(w, nullptr);
    // Remembered so that the check after the write can ask for the earlier value and not for a
    // fixed one.
    const int tick = w->engine()->sendTickMs();

    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEdit70cmMems")), Qt::LeftButton);
    Icom9700MemoryEditor *e = w->memoryEditor(2);
    ASSERT_NE(e, nullptr);
    e->setAlertsShown(false);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->windowTitle(), QStringLiteral("IC-9700 Memories 70cm"));
    // Cleared so that the searches below do not find frames sent before the click.
    fake.commands.clear();
    QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("buttonReadFromRadio")), Qt::LeftButton);
    EXPECT_TRUE(e->progressSheet() && e->progressSheet()->isVisible());
    EXPECT_EQ(e->progressSheet()->windowModality(), Qt::WindowModal);
    // 107 frames at 20 ms take a little over 2 seconds, so the limit leaves ample room for the
    // pty.
    ASSERT_TRUE(runUntil([&] { return e->statusLabel()->text() == QStringLiteral("107 of 107 answered"); }, 8000))
        << e->statusLabel()->text().toStdString();
    EXPECT_FALSE(e->progressSheet()->isVisible());
    const qsizetype first = fake.commands.indexOf(QStringLiteral("1A 00 02 00 01"));
    const qsizetype last = fake.commands.indexOf(QStringLiteral("1A 00 02 01 07"));
    // Both positions are checked before the loop uses them: indexOf() gives -1 for a frame that
    // never came.
    ASSERT_GE(first, 0);
    ASSERT_GT(last, first);
    for (qsizetype i = first; i <= last; ++i)
        ASSERT_TRUE(fake.commands[i].startsWith(QLatin1String("1A 00 02 "))) << "inside the run: " << fake.commands[i].toStdString();
    auto *m = e->model();
    EXPECT_EQ(m->index(11, m->column("name")).data().toString(), QStringLiteral("DB0XYZ"));
    EXPECT_EQ(m->index(11, m->column("frequencyA")).data().toString(), QStringLiteral("439,012.500"));
    EXPECT_EQ(m->index(11, m->column("duplex1")).data().toString(), QStringLiteral("DUP-"));
    shoot(e, QStringLiteral("WinIC9700-memories-70cm"));

    ASSERT_TRUE(m->setData(m->index(11, m->column("name")), QStringLiteral("DB0ABC"), Qt::EditRole));
    QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("buttonWriteChangedMems")), Qt::LeftButton);
    // Looked at straight after the click, because the tick is changed as the run starts and is put
    // back when it ends.
    EXPECT_EQ(w->engine()->sendTickMs(), 100) << "the 0.1 s write tick";
    ASSERT_TRUE(runUntil([&] { return e->statusLabel()->text() == QStringLiteral("1 of 1 answered"); }, 4000));
    EXPECT_EQ(w->engine()->sendTickMs(), tick) << "put back";
    g.name = QStringLiteral("DB0ABC");
    const QByteArray want = *memories::writeMemoryFrame9700(0xA2, g);
    EXPECT_EQ(fake.memoryStore[QByteArray::fromHex("020012")].toHex(' '), want.mid(9, want.size() - 10).toHex(' '));
    e->close();
    EXPECT_EQ(w->memoryEditor(2), e) << "closing only hides it";

    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEditSatMems")), Qt::LeftButton);
    ASSERT_NE(w->memoryEditor(0), nullptr);
    EXPECT_EQ(w->memoryEditor(0)->model()->rowCount(), 99);
    shoot(w->memoryEditor(0), QStringLiteral("WinIC9700-memories-sat"));

    // Quick memories: take the radio's state, recall it in order.
    fake.turnDial(145500.0);
    // 255 stands for a mode not yet reported. Both values must be known before the click on the
    // add button, or no memory is made.
    ASSERT_TRUE(runUntil([&] {
        return w->engine()->state().activeFrequency == 145500.0 && w->engine()->state().modeXactive != 255;
    }));
    auto *quick = w->findChild<IcomQuickMemoryPanel *>();
    ASSERT_NE(quick, nullptr);
    QTest::mouseClick(quick->addButton(), Qt::LeftButton);
    ASSERT_EQ(quick->memories().size(), 1);
    // Moves the radio off the stored frequency, so that the return to 145500 shows the recall at
    // work.
    fake.turnDial(144300.0);
    fake.commands.clear();
    // Mouse events go to the table's viewport, and visualRect() gives the cell in the viewport's
    // coordinates.
    const QRect cell = quick->table()->visualRect(quick->table()->model()->index(0, 0));
    QTest::mouseClick(quick->table()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(quick->table()->viewport(), Qt::LeftButton, {}, cell.center());
    // 04 is the last frame of an IC-9700 recall, so once it is in the log the earlier ones are
    // there too and their positions can be compared.
    ASSERT_TRUE(runUntil([&] { return fake.freqA == 145500.0 && fake.commands.contains(QStringLiteral("04")); }));
    const qsizetype vfo = fake.commands.indexOf(QStringLiteral("07 00"));
    const qsizetype qrg = fake.commands.indexOf(QStringLiteral("05 00 00 50 45 01"));
    const qsizetype dup = fake.commands.indexOf(QStringLiteral("0F 10"));
    ASSERT_GE(vfo, 0);
    EXPECT_LT(vfo, qrg);
    EXPECT_GE(dup, 0);
    EXPECT_LT(dup, vfo) << "the duplex frame goes ahead of the waiting frames";
    shoot(w, QStringLiteral("WinIC9700-quick-memories"));

    // The C2 key: the selector follows it and shows what the channel holds.
    auto *sel = w->findChild<memories::Icom9700MemorySelector *>();
    ASSERT_NE(sel, nullptr);
    ASSERT_TRUE(runUntil([&] { return sel->popup()->itemText(106).startsWith(QLatin1String("C2: ")); }, 8000))
        << "the band's titles are filled first";
    memories::Memory9k7 call;
    call.bandIndex = 1, call.channel = 107, call.isClear = false, call.frequencyA = 145500.0, call.modeIdxA = 5;
    call.name = QStringLiteral("CALL2");
    const QByteArray callFrame = *memories::writeMemoryFrame9700(0xA2, call);
    // Stored after the fill has ended, under band 1, channel 107. The title CALL2 must then come
    // from the read that the C2 key sets off and not from the fill.
    fake.memoryStore[QByteArray::fromHex("010107")] = callFrame.mid(9, callFrame.size() - 10);
    QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("pushC2Channel")), Qt::LeftButton);
    EXPECT_EQ(sel->popup()->currentIndex(), 106);
    EXPECT_EQ(sel->stepper()->value(), 106);
    ASSERT_TRUE(runUntil([&] { return !sel->label()->text().isEmpty(); }, 3000));
    EXPECT_EQ(sel->label()->text(), QLocale().toString(145500.0, 'f', 1) + QStringLiteral(" kHz FM"));
    EXPECT_EQ(sel->popup()->itemText(106), QStringLiteral("C2: CALL2"));
    // The fake is a local and is destroyed before the fixture's members, so the controller is let
    // go while its radio is still there.
    controller.reset();
    settle(50);
}

// A channel chosen in the memory selector is shown there; the radio's answer
// does not replace the channel in the band's editor, where an edit not yet
// written would be lost.
TEST_F(Icom9700WindowMemoryTest, selectingAChannelLeavesTheEditorsEditAlone)
{
    FakeCivRadio fake;
    memories::Memory9k7 radio;
    radio.bandIndex = 1, radio.channel = 1, radio.isClear = false, radio.frequencyA = 145600.0, radio.modeIdxA = 5;
    radio.name = QStringLiteral("RADIO");
    const QByteArray frame = *memories::writeMemoryFrame9700(0xA2, radio);
    fake.memoryStore[QByteArray::fromHex("010001")] = frame.mid(9, frame.size() - 10);
    WinIC9700_Full_Controller *w = start(fake);
    ASSERT_NE(w, nullptr);
    fake.turnDial(145500.0);
    auto *sel = w->findChild<memories::Icom9700MemorySelector *>();
    ASSERT_NE(sel, nullptr);
    // C2 is the last channel of the fill, so its title shows that the replies are in and none can
    // reach the row after it has been edited.
    ASSERT_TRUE(runUntil([&] { return sel->popup()->itemText(106).startsWith(QLatin1String("C2: ")); }, 8000))
        << "the band's titles are filled first";
    EXPECT_EQ(sel->popup()->itemText(0), QStringLiteral("01: RADIO"));

    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEdit2mMems")), Qt::LeftButton);
    Icom9700MemoryEditor *e = w->memoryEditor(1);
    ASSERT_NE(e, nullptr);
    auto *m = e->model();
    // From here the two sides differ on channel 1: MINE in the table, RADIO in the fake. The name
    // in a cell therefore tells where it came from.
    ASSERT_TRUE(m->setData(m->index(0, m->column("name")), QStringLiteral("MINE"), Qt::EditRole));

    sel->popup()->activated(0);
    ASSERT_TRUE(runUntil([&] { return !sel->label()->text().isEmpty(); }, 3000));
    EXPECT_EQ(sel->label()->text(), QLocale().toString(145600.0, 'f', 1) + QStringLiteral(" kHz FM"));
    EXPECT_EQ(sel->popup()->itemText(0), QStringLiteral("01: RADIO"));
    // Gives an answer that went the wrong way time to reach the table before the edit is checked.
    settle(100);
    EXPECT_EQ(m->index(0, m->column("name")).data().toString(), QStringLiteral("MINE"));
    EXPECT_TRUE(m->changed(0)) << "still to be written";

    // The editor's own read takes the replies back.
    e->setAlertsShown(false);
    // A read the user asks for replaces edited rows too, unlike the selector's silent fill, which
    // leaves such a band alone.
    QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("buttonReadFromRadio")), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return e->statusLabel()->text() == QStringLiteral("107 of 107 answered"); }, 8000))
        << e->statusLabel()->text().toStdString();
    EXPECT_EQ(m->index(0, m->column("name")).data().toString(), QStringLiteral("RADIO"));
    controller.reset();
    settle(50);
}

// A channel chosen in the selector while the editor's read goes: the
// selector shows the radio's answer for that channel, and every other
// answer of the run still fills the editor.
TEST_F(Icom9700WindowMemoryTest, aChannelChosenDuringTheEditorsReadTakesOnlyItsOwnAnswer)
{
    FakeCivRadio fake;
    // The frequency is 145000 plus the channel, so the label tells which record it shows: 145107
    // is channel 107.
    for (const auto &[channel, name] : {std::pair{1, "ONE"}, std::pair{60, "SIXTY"}, std::pair{107, "CALL2"}}) {
        memories::Memory9k7 r;
        r.bandIndex = 1, r.channel = channel, r.isClear = false, r.frequencyA = 145000.0 + channel, r.modeIdxA = 5;
        r.name = QString::fromLatin1(name);
        const QByteArray frame = *memories::writeMemoryFrame9700(0xA2, r);
        // Bytes 6 to 8 of the write frame are already band and channel in the form the fake uses
        // as its key.
        fake.memoryStore[frame.mid(6, 3)] = frame.mid(9, frame.size() - 10);
    }
    WinIC9700_Full_Controller *w = start(fake);
    ASSERT_NE(w, nullptr);
    fake.turnDial(145500.0);
    auto *sel = w->findChild<memories::Icom9700MemorySelector *>();
    ASSERT_NE(sel, nullptr);
    ASSERT_TRUE(runUntil([&] { return sel->popup()->itemText(106) == QLatin1String("C2: CALL2"); }, 8000))
        << "the band's titles are filled first";

    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEdit2mMems")), Qt::LeftButton);
    Icom9700MemoryEditor *e = w->memoryEditor(1);
    ASSERT_NE(e, nullptr);
    e->setAlertsShown(false);
    auto *m = e->model();
    // Channel 1 will be chosen after the run has read it, channel 107 before the run gets there,
    // and channel 60 not at all.
    for (int row : {0, 59, 106})
        ASSERT_TRUE(m->setData(m->index(row, m->column("name")), QStringLiteral("MINE"), Qt::EditRole));
    fake.commands.clear();
    QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("buttonReadFromRadio")), Qt::LeftButton);
    // When channel 10 is asked for, the run has passed channel 1 and still has 60 and 107 ahead,
    // so the two choices below fall on either side of it.
    ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("1A 00 01 00 10")); }, 4000));
    sel->popup()->activated(0);
    QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("pushC2Channel")), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return e->statusLabel()->text().contains(QLatin1String(" answered")); }, 8000));
    // The answers to the selector's own reads neither add to the run's count nor take from it.
    EXPECT_EQ(e->statusLabel()->text(), QStringLiteral("107 of 107 answered"));
    for (int row : {0, 59, 106}) {
        SCOPED_TRACE(row);
        EXPECT_NE(m->index(row, m->column("name")).data().toString(), QStringLiteral("MINE"));
        EXPECT_FALSE(m->changed(row)) << "read back from the radio";
    }
    EXPECT_EQ(m->index(59, m->column("name")).data().toString(), QStringLiteral("SIXTY"));
    // C2 was chosen last, so the label shows its record; channel 1 is seen only in its title.
    EXPECT_EQ(sel->label()->text(), QLocale().toString(145107.0, 'f', 1) + QStringLiteral(" kHz FM"));
    EXPECT_EQ(sel->popup()->itemText(0), QStringLiteral("01: ONE"));
    controller.reset();
    settle(50);
}

// The answers to what was still waiting in the queue when a write run began
// (here three commands the radio refuses) are not the run's: the radio took
// every channel, and none is left marked as refused.
TEST_F(Icom9700WindowMemoryTest, answersQueuedBeforeAWriteAreNotTakenForItsOwn)
{
    FakeCivRadio fake;
    WinIC9700_Full_Controller *w = start(fake);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEdit2mMems")), Qt::LeftButton);
    Icom9700MemoryEditor *e = w->memoryEditor(1);
    ASSERT_NE(e, nullptr);
    e->setAlertsShown(false);
    auto *m = e->model();
    // Both rows need a frequency inside the 2 m band, or the band check would stop the write
    // before its first frame.
    for (int row : {0, 1}) {
        ASSERT_TRUE(m->setData(m->index(row, m->column("frequencyA")), QStringLiteral("145600"), Qt::EditRole));
        ASSERT_TRUE(m->setData(m->index(row, m->column("name")), QStringLiteral("CH%1").arg(row + 1), Qt::EditRole));
    }
    // Put in the queue just before the click, so their three refusals can come in while the write
    // run is waiting for its own answers. Counted as the run's, they would leave both channels
    // marked.
    for (int i = 0; i < 3; ++i)
        w->engine()->addDataToSend(w->engine()->frame(QByteArray::fromHex("aa")));
    QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("buttonWriteChangedMems")), Qt::LeftButton);
    // The hidden progress sheet alone would not do, as it is hidden before a run too. The status
    // text shows that a run has reported.
    ASSERT_TRUE(runUntil([&] { return !e->progressSheet()->isVisible() && !e->statusLabel()->text().isEmpty(); }, 6000));
    EXPECT_EQ(e->statusLabel()->text().toStdString(), "2 of 2 answered");
    EXPECT_FALSE(m->changed(0));
    EXPECT_FALSE(m->changed(1));
    EXPECT_TRUE(fake.memoryStore.contains(QByteArray::fromHex("010002")));
    controller.reset();
    settle(50);
}

// The IC-7300 keeps its quick memories in its Memories section.
TEST_F(Icom9700WindowMemoryTest, ic7300QuickMemoriesRecallOverThePty)
{
    FakeCivRadio fake;
    fake.useFullControlProfile(FakeCivRadio::Full::IC7300);
    // start() is not used here because it looks for the window class of the IC-9700.
    startOn(fake, QStringLiteral("IC-7300-Ctrl"), QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
    ASSERT_TRUE(runUntil([&] { return fake.transceive; }, 3000));
    // Stays null if no window of this controller turns up. The engine is compared for the same
    // reason as in start().
    IcomFullControllerWindow *w = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *win = qobject_cast<IcomFullControllerWindow *>(top); win && win->engine() == controller->usedTrx())
            w = win;
    ASSERT_NE(w, nullptr);
    auto *quick = w->findChild<IcomQuickMemoryPanel *>();
    ASSERT_NE(quick, nullptr);
    EXPECT_TRUE(quick->isVisible());
    auto *manager = w->findChild<QPushButton *>(QStringLiteral("buttonEditMems"));
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(quick->geometry().intersects(manager->geometry())) << "the manager key stays in sight";
    fake.turnDial(14074.0);
    ASSERT_TRUE(runUntil([&] { return w->engine()->state().activeFrequency == 14074.0; }));
    // Not before the radio told its mode: such a memory would recall mode FF.
    if (w->engine()->state().modeXactive == 255) {
        // Whether the mode is still unknown at this point depends on timing, so the refusal is
        // checked when the case happens to arise.
        EXPECT_FALSE(quick->addMemory());
    }
    ASSERT_TRUE(runUntil([&] { return w->engine()->state().modeXactive == 0x01; }, 4000));
    ASSERT_TRUE(quick->addMemory());
    EXPECT_EQ(quick->table()->model()->index(0, 0).data().toString(), QStringLiteral("14,074.000"));
    EXPECT_TRUE(quick->table()->model()->index(0, 1).data().toString().isEmpty()) << "no split: no VFO B";
    // Takes the radio away from the stored frequency, and the emptied log then holds the recall's
    // frames and not the earlier ones.
    fake.turnDial(7030.0);
    fake.commands.clear();
    ASSERT_TRUE(quick->recall(0));
    ASSERT_TRUE(runUntil([&] { return fake.freqA == 14074.0 && fake.commands.contains(QStringLiteral("04")); }));
    // The mode frame must be present and the 21 02 00 frame must come after it. As the mode's
    // position is at least 0, a missing second frame, found at -1, fails the comparison as well.
    const qsizetype mode = fake.commands.indexOf(QStringLiteral("06 01 01"));
    const qsizetype xit = fake.commands.indexOf(QStringLiteral("21 02 00"));
    ASSERT_GE(mode, 0);
    EXPECT_GT(xit, mode);
    EXPECT_FALSE(fake.commands.contains(QStringLiteral("0F 00"))) << "split left alone";
    shoot(w, QStringLiteral("WinIC7300-quick-memories"));
    controller.reset();
    settle(50);
}

} // namespace
} // namespace tvk::rig::icom::ui
