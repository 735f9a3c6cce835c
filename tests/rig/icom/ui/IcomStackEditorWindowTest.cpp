// The band-stack and scope-edge editors of the IC-9700, IC-7610 and IC-7300
// windows against the fake radio over a pty: golden bytes seeded into the
// radio come up in the tables; an edit written back leaves exactly the
// encoded bytes in the radio; sets are saved, refused and loaded. Also the
// IC-7610's frequency-entry sheet and the IC-7300's key editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "rig/core/RigTestSupport.h"
#include "rig/icom/ui/IcomKeyEditorDialog.h"
#include "rig/icom/ui/IcomWindows.h"
#include "rig/memories/IcomBandStacks.h"
#include "rig/memories/IcomMemoryStore.h"
#include "rig/memories/ui/IcomBandStackEditors.h"
#include "rig/memories/ui/IcomMemoryManager.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

namespace tvk::rig::icom::ui {
namespace {

using test::FakeCivRadio;
using namespace memories;

// One radio model's row for the tests that run over all three radios. The two counts are how many
// frames a full read of the registers or of the edges must send; the tests put them into the
// status text they wait for, so a count that is off shows up as a timeout.
struct StackWindowCase {
    const char *model;
    FakeCivRadio::Full profile;
    IcomModel id;
    int registerReads, edgeReads;
};

// registerReads follows from the tables: 11 bands with 3 registers each give 33 on the HF radios,
// and the IC-9700's single table of 9 rows gives 9.
const StackWindowCase kStackCases[] = {
    {"IC-7300-Ctrl", FakeCivRadio::Full::IC7300, IcomModel::IC7300, 33, 52},
    {"IC-7610-Ctrl", FakeCivRadio::Full::IC7610, IcomModel::IC7610, 33, 48},
    {"IC-9700-Ctrl", FakeCivRadio::Full::IC9700, IcomModel::IC9700, 9, 12},
};

class IcomStackEditorWindowTest : public rigtest::FakeRadioLinkTest {
protected:
    // The base set-up runs first, then the engine and the windows are installed. Both must be in
    // place before start(), which does not build a window itself but looks for the one that came
    // up with the link.
    void SetUp() override
    {
        FakeRadioLinkTest::SetUp();
        installIcomEngine();
        installIcomWindows();
    }
    // Brings the link up on the fake and returns the window that belongs to it, or null when the
    // radio's transceive flag is not set within 3 s or no window fits, so callers must check
    // before use. The profile is set before the link starts, so the radio answers as the right
    // model from the first frame.
    IcomFullControllerWindow *start(FakeCivRadio &fake, const char *model, FakeCivRadio::Full profile)
    {
        fake.useFullControlProfile(profile);
        startOn(fake, QString::fromLatin1(model), QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        if (!runUntil([&] { return fake.transceive; }, 3000))
            return nullptr;
        // The application's top-level widgets can include windows of other engines, so the type
        // alone is not enough: the window must also hold the engine the controller uses now.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *win = qobject_cast<IcomFullControllerWindow *>(w); win && win->engine() == controller->usedTrx())
                return win;
        return nullptr;
    }
    // Does nothing unless the environment names a folder. The result of the save is ignored, so a
    // folder that cannot be written never fails a test.
    static void shoot(QWidget *w, const QString &name)
    {
        if (const QString shots = qEnvironmentVariable("TAVRIKON_SCREENSHOT_DIR"); !shots.isEmpty())
            w->grab().save(QStringLiteral("%1/%2.png").arg(shots, name));
    }
};

// The data after the two naming bytes of a write frame, as the fake keeps it.
QByteArray stored(const QByteArray &frame) { return frame.mid(8, frame.size() - 9); }
// Key of a stored register or edge pair: two raw bytes. The count-and-character constructor keeps
// a zero byte, which a C string would end at.
QByteArray key2(int a, int b) { return QByteArray(1, char(a)) + char(b); }
// Packs 0 to 99 as two decimal digits in one byte: 12 gives (1 << 4) | 2 = 0x12. From 100 on the
// upper digit no longer fits and the byte is not BCD.
char bcd(int v) { return char(((v / 10) << 4) | (v % 10)); }

// Takes one register through the whole circle on each radio: seeded bytes, read, refused and
// accepted edits, write, save, close, load. The steps build on each other: the write needs the
// read's values, and the load must bring back the edited value rather than the seeded one.
TEST_F(IcomStackEditorWindowTest, bandStackEditorReadsEditsWritesAndKeepsSets)
{
    for (const StackWindowCase &c : kStackCases) {
        SCOPED_TRACE(c.model);
        // A new radio for each model, so no stored register carries over to the next round.
        FakeCivRadio fake;
        const quint8 a = fake.address;
        // Golden registers: 20 m register 1 (FT8, data) and general coverage register 3
        // on the HF radios; 70 cm register 3 (FM, DUP-) on the IC-9700.
        MemoryBSR hf;
        // Frequencies are in kHz. Band number 5 comes up in table row 4, mode index 1 as USB and
        // tone index 8 as 88.5, which the checks after the read rely on.
        hf.xBand = 5, hf.frequency = 14074.0, hf.modeIdx = 1, hf.data = true, hf.rptrToneIdx = hf.tsqlToneIdx = 8;
        MemoryBSR gene = hf;
        gene.xBand = 11, gene.frequency = 15000.0, gene.modeIdx = 2, gene.data = false;
        MemoryBSR_2 hf2;
        // Assigning through the base reference copies only the fields both records share. The
        // IC-7610's own dataMode is therefore set afterwards; 2 must show as D2.
        static_cast<MemoryBSR &>(hf2) = hf;
        hf2.data = false, hf2.dataMode = 2;
        MemoryBSR_2 gene2;
        static_cast<MemoryBSR &>(gene2) = gene;
        Memory9k7 vhf;
        // The indexes are checked as text after the read: mode 5 is FM and duplex 1 is DUP-.
        vhf.isClear = false, vhf.frequencyA = 439000.0, vhf.modeIdxA = 5, vhf.duplex1 = 1, vhf.offset1 = 7600;
        // Picks the frame builder by the record's type at compile time, since each builder takes
        // its own record. For the IC-9700 the register argument is not used: the frame is for band
        // 2, register 3 whatever is passed.
        const auto encode = [&](int reg, const auto &r) -> QByteArray {
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, MemoryBSR_2>)
                return *bandRegisterFrame7610(a, reg, r);
            else if constexpr (std::is_same_v<std::decay_t<decltype(r)>, Memory9k7>)
                return *bandRegisterFrame9700(a, 2, 3, r);
            else
                return *bandRegisterFrame7300(a, reg, r);
        };
        if (c.id == IcomModel::IC9700) {
            fake.bandStackStore[key2(2, 3)] = stored(encode(3, vhf));
        } else if (c.id == IcomModel::IC7610) {
            fake.bandStackStore[key2(0x05, 1)] = stored(encode(1, hf2));
            // The band byte is BCD, so band 11 is stored under 0x11 and not 0x0B.
            fake.bandStackStore[key2(0x11, 3)] = stored(encode(3, gene2));
        } else {
            fake.bandStackStore[key2(0x05, 1)] = stored(encode(1, hf));
            fake.bandStackStore[key2(0x11, 3)] = stored(encode(3, gene));
        }

        IcomFullControllerWindow *w = start(fake, c.model, c.profile);
        ASSERT_NE(w, nullptr);
        auto *open = w->findChild<QPushButton *>(QStringLiteral("buttonEditBsr"));
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open, Qt::LeftButton);
        IcomBandStackEditor *ed = w->bandStackEditor();
        ASSERT_NE(ed, nullptr);
        // Refusals are checked through lastAlert() further down, so no message box has to come up.
        ed->setAlertsShown(false);
        EXPECT_TRUE(ed->isVisible());
        EXPECT_EQ(ed->objectName(), QStringLiteral("winBSR"));
        // The HF radios have a table for each register number with a row for each band, while the
        // IC-9700 has all its registers in table 1. That is why the HF checks below also need
        // model(3).
        IcomBandStackTableModel *m1 = ed->model(1);
        const bool vhfRadio = c.id == IcomModel::IC9700;
        ASSERT_EQ(m1->rowCount(), vhfRadio ? 9 : 11);
        const int freqCol = m1->column(vhfRadio ? "frequencyA" : "frequency");
        const auto cell = [](IcomBandStackTableModel *m, int row, int col) {
            return m->index(row, col).data().toString();
        };
        // The radio already holds data for this row on the HF models, yet it is blank: opening the
        // editor alone fills nothing in.
        EXPECT_EQ(cell(m1, 4, freqCol), QStringLiteral("No Data"));

        // With the memory manager open too, only the window that started the run shows a sheet.
        if (!vhfRadio)
            w->openMemoryManager();
        // The checks that follow the click run before any wait, so the poll must be halted and the
        // sheet shown within the click itself, not at some later tick.
        QTest::mouseClick(ed->findChild<QPushButton *>(QStringLiteral("buttonReadBsr")), Qt::LeftButton);
        EXPECT_TRUE(w->engine()->isPollBroken()) << "no poll inside the run";
        ASSERT_NE(ed->progressSheet(), nullptr);
        EXPECT_TRUE(ed->progressSheet()->isVisible());
        if (IcomMemoryManager *mgr = w->memoryManager()) {
            EXPECT_TRUE(!mgr->progressSheet() || !mgr->progressSheet()->isVisible());
        }
        // arg() replaces every %1 at once, so one argument fills both places: 33 gives "33 of 33
        // answered".
        const QString all = QStringLiteral("%1 of %1 answered").arg(c.registerReads);
        ASSERT_TRUE(runUntil([&] { return ed->statusLabel()->text() == all; }, 6000))
            << ed->statusLabel()->text().toStdString();
        // The halt on polling must end with the run, or the window would stop following the radio.
        EXPECT_FALSE(w->engine()->isPollBroken());
        QByteArray edited;
        if (vhfRadio) {
            // Row 5 is band 2, register 3: (2 - 1) * 3 + (3 - 1) = 5. Row 4, band 2 register 2,
            // was never seeded and must stay blank although the radio was asked for it.
            EXPECT_EQ(cell(m1, 5, m1->column("name")), QStringLiteral("70cm 3:"));
            EXPECT_EQ(cell(m1, 5, freqCol), QStringLiteral("439,000.000"));
            EXPECT_EQ(cell(m1, 5, m1->column("modeIdxA")), QStringLiteral("FM"));
            EXPECT_EQ(cell(m1, 5, m1->column("duplex1")), QStringLiteral("DUP-"));
            EXPECT_EQ(cell(m1, 5, m1->column("offset1")), QStringLiteral("7600"));
            EXPECT_EQ(cell(m1, 4, freqCol), QStringLiteral("No Data"));
            // 145,500 kHz lies in the 2 m band and this row belongs to 70 cm, so the edit is
            // refused. The next one also shows that a grouping comma is accepted on input.
            EXPECT_FALSE(m1->setData(m1->index(5, freqCol), QStringLiteral("145500"), Qt::EditRole));
            ASSERT_TRUE(m1->setData(m1->index(5, freqCol), QStringLiteral("438,950"), Qt::EditRole));
            // The same change is made in the test's own record, so the expected bytes come from
            // the frame builder and not from the editor under test.
            vhf.frequencyA = 438950.0;
            edited = stored(encode(3, vhf));
        } else {
            IcomBandStackTableModel *m3 = ed->model(3);
            EXPECT_EQ(cell(m1, 4, m1->column("band")), QStringLiteral("20m:"));
            EXPECT_EQ(cell(m1, 4, freqCol), QStringLiteral("14,074.000"));
            EXPECT_EQ(cell(m1, 4, m1->column("modeIdx")), QStringLiteral("USB"));
            EXPECT_EQ(cell(m1, 4, m1->column("rptrToneIdx")), QStringLiteral("88.5"));
            // The IC-7610 shows its data mode as text; the IC-7300 has only on or off, held under
            // the check-state role, so its display text would tell nothing.
            if (c.id == IcomModel::IC7610)
                EXPECT_EQ(cell(m1, 4, m1->column("dataMode")), QStringLiteral("D2"));
            else
                EXPECT_EQ(m1->index(4, m1->column("data")).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
            EXPECT_EQ(cell(m3, 10, freqCol), QStringLiteral("15,000.000"));
            EXPECT_EQ(cell(m3, 10, m3->column("band")), QStringLiteral("GENE:"));
            // Edits: another band's frequency and 0 in register 1 beep; a mode from the list is taken.
            EXPECT_FALSE(m1->setData(m1->index(1, freqCol), QStringLiteral("7100"), Qt::EditRole));
            EXPECT_FALSE(m1->setData(m1->index(1, freqCol), QStringLiteral("0"), Qt::EditRole));
            EXPECT_FALSE(m1->setData(m1->index(4, m1->column("modeIdx")), QStringLiteral("DV"), Qt::EditRole));
            ASSERT_TRUE(m1->setData(m1->index(4, freqCol), QStringLiteral("14,080"), Qt::EditRole));
            ASSERT_TRUE(m1->setData(m1->index(4, m1->column("modeIdx")), QStringLiteral("LSB"), Qt::EditRole));
            if (c.id == IcomModel::IC7610) {
                // Mode index 0 is the LSB chosen above. The change goes into hf2, a copy made
                // earlier, which a change to hf would not reach.
                hf2.frequency = 14080.0, hf2.modeIdx = 0;
                edited = stored(encode(1, hf2));
            } else {
                hf.frequency = 14080.0, hf.modeIdx = 0;
                edited = stored(encode(1, hf));
            }
        }

        // Taken before the write. Only the keys are compared later: the edited register's value is
        // meant to change, but no register may be added or lost.
        const QMap<QByteArray, QByteArray> before = fake.bandStackStore;
        // Must be read before writeToRadio(), which changes the tick on the IC-9700; the value is
        // needed again to see it restored.
        const int tick = w->engine()->sendTickMs();
        ASSERT_TRUE(ed->writeToRadio());
        // The IC-9700 takes its registers with the drain slowed to 0.1 s.
        EXPECT_EQ(w->engine()->sendTickMs(), vhfRadio ? 100 : tick);
        // A write sends each register that holds data, edited or not: on the HF radios the edited
        // 20 m register and the untouched general coverage one, hence 2. The text waited for
        // differs from the read's "33 of 33" or "9 of 9", so the old status cannot satisfy the
        // wait.
        const int writes = vhfRadio ? 1 : 2;  // every empty register skipped
        ASSERT_TRUE(runUntil([&] { return ed->statusLabel()->text() == QStringLiteral("%1 of %1 answered").arg(writes); },
                             4000))
            << ed->statusLabel()->text().toStdString();
        EXPECT_EQ(fake.bandStackStore.value(vhfRadio ? key2(2, 3) : key2(0x05, 1)).toHex(' '), edited.toHex(' '));
        EXPECT_EQ(fake.bandStackStore.keys(), before.keys()) << "nothing written for empty registers";
        EXPECT_EQ(w->engine()->sendTickMs(), tick) << "restored when the run ends";
        shoot(ed, QStringLiteral("%1-bandstack").arg(w->objectName()));

        // Sets: saved, refused, and loaded after closing emptied the tables.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stacks"));
        ASSERT_TRUE(ed->saveTo(path));
        // saveTo() can return before the file exists, so the test waits for it.
        ASSERT_TRUE(tvk::test::waitUntil([&] { return QFile::exists(path); }));
        ed->close();
        EXPECT_EQ(cell(m1, vhfRadio ? 5 : 4, freqCol), QStringLiteral("No Data")) << "closing blanks the registers";
        // A failed load is told by the return value at once. A failed save is told later, through
        // the alert, so the return value of the saveTo() below is not looked at.
        EXPECT_FALSE(ed->loadFrom(dir.filePath(QStringLiteral("missing"))));
        EXPECT_TRUE(ed->lastAlert().contains(QStringLiteral("not found!")));
        ASSERT_TRUE(ed->loadFrom(path));
        EXPECT_EQ(cell(m1, vhfRadio ? 5 : 4, freqCol), vhfRadio ? QStringLiteral("438,950.000") : QStringLiteral("14,080.000"));
        ed->saveTo(dir.filePath(QStringLiteral("no/such/dir/set")));
        EXPECT_TRUE(tvk::test::waitUntil([&] { return ed->lastAlert().startsWith(QStringLiteral("The set could not be saved")); }))
            << ed->lastAlert().toStdString();
        // The controller goes while the fake radio, local to this round, still exists, and the
        // pause lets pending events run before the next round starts a new link. The window and
        // editor pointers must not be used after this.
        controller.reset();
        settle(50);
    }
}

// The IC-9700 keeps its band-stack list only while the editor is open: an
// answer that comes after the window closed (a slow radio's to the last
// read) is not kept, and the next opening shows nine blank registers.
TEST_F(IcomStackEditorWindowTest, ic9700BandStackAnswerAfterTheEditorClosedIsNotKept)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, "IC-9700-Ctrl", FakeCivRadio::Full::IC9700);
    ASSERT_NE(w, nullptr);
    const quint8 a = w->engine()->icomAddress();
    Memory9k7 vhf;
    vhf.isClear = false, vhf.frequencyA = 439000.0, vhf.modeIdxA = 5;
    fake.bandStackStore[key2(2, 3)] = stored(*bandRegisterFrame9700(a, 2, 3, vhf));
    Memory9k7 channel;
    channel.isClear = false, channel.bandIndex = 1, channel.channel = 3, channel.frequencyA = 145500.0;
    // Puts a set memory into the radio. Reading it back later serves as a marker: its answer comes
    // behind the register's, so once it is in the store the register's answer has been handled
    // too.
    w->engine()->addDataToSend(*writeMemoryFrame9700(a, channel));
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEditBsr")), Qt::LeftButton);
    IcomBandStackEditor *ed = w->bandStackEditor();
    ASSERT_NE(ed, nullptr);
    QTest::mouseClick(ed->findChild<QPushButton *>(QStringLiteral("buttonReadBsr")), Qt::LeftButton);
    // Shows first that an open editor does keep the answer, so the blank register in the rounds
    // below is due to the closing. The run must also be over before the window is closed.
    ASSERT_TRUE(runUntil([&] { return w->store().registers9700()[5].frequencyA == 439000.0; }, 6000));
    ASSERT_TRUE(runUntil([&] { return !ed->running(); }, 6000));

    // The second round closes an editor that has been opened again, so the rule is checked for
    // more than the first closing.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ed->close();
        EXPECT_EQ(w->store().registers9700()[5].frequencyA, 0.0);
        // The register's answer comes now; the memory read queued behind it
        // shows when it has been taken.
        w->engine()->addDataToSend(readBandRegisterFrame(IcomModel::IC9700, a, 2, 3));
        w->engine()->addDataToSend(readMemoryFrame9700(a, 1, 3));
        // Index 2 is channel 3 of band 1, the marker written at the start.
        ASSERT_TRUE(runUntil([&] { return !w->store().memories9700(1)[2].isClear; }, 6000));
        // Resets the marker. Left set, it would end the second round's wait at once, before the
        // late answer had come.
        w->store().memories9700(1)[2].isClear = true;
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEditBsr")), Qt::LeftButton);
        ASSERT_TRUE(ed->isVisible());
        EXPECT_EQ(ed->model(1)->index(5, ed->model(1)->column("frequencyA")).data().toString(), QStringLiteral("No Data"));
        // Blanking takes the values and leaves the row's label.
        EXPECT_EQ(w->store().registers9700()[5].name, QStringLiteral("70cm 3:"));
    }
    // Open again, the answers are kept.
    w->engine()->addDataToSend(readBandRegisterFrame(IcomModel::IC9700, a, 2, 3));
    // The last round left the editor open, so the same read that was dropped before is now stored.
    EXPECT_TRUE(runUntil([&] { return w->store().registers9700()[5].frequencyA == 439000.0; }, 6000));
}

// The same circle for the scope edges, with one pair seeded for each radio. It differs in that
// zero is a valid entry here, meaning unused, and in the extra copy of the set that the IC-9700
// puts in the documents folder.
TEST_F(IcomStackEditorWindowTest, edgeEditorReadsEditsWritesAndKeepsSets)
{
    for (const StackWindowCase &c : kStackCases) {
        SCOPED_TRACE(c.model);
        FakeCivRadio fake;
        const quint8 a = fake.address;
        const bool vhfRadio = c.id == IcomModel::IC9700;
        // Golden edges: range 2 edge 1 (1,800 – 1,850 kHz) on HF; 70 cm edge 4 (440 – 450 MHz) on the IC-9700.
        const int range = vhfRadio ? 2 : 2, edge = vhfRadio ? 4 : 1;
        const double lo = vhfRadio ? 440000.0 : 1800.0, hi = vhfRadio ? 441000.0 : 1850.0;
        fake.edgeStore[key2(bcd(range), edge)] = stored(*edgeFrame(a, range, edge, lo, hi));

        IcomFullControllerWindow *w = start(fake, c.model, c.profile);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEditEdges")), Qt::LeftButton);
        IcomEdgeEditor *ed = w->edgeEditor();
        ASSERT_NE(ed, nullptr);
        ed->setAlertsShown(false);
        QTemporaryDir docs;
        // Sends the documents copy to a temporary folder, so the test neither touches the user's
        // own file nor finds an old one there.
        ed->setDocumentsFolder(docs.path());
        IcomEdgeTableModel *m = ed->model();
        ASSERT_EQ(m->rowCount(), edgeRangeCount(c.id));
        // Each edge takes two columns, low then high: edge 1 has columns 1 and 2, edge 4 has
        // columns 7 and 8.
        const int lowCol = 2 * edge - 1;  // column 0 is the label
        QTest::mouseClick(ed->findChild<QPushButton *>(QStringLiteral("buttonReadEdges")), Qt::LeftButton);
        const QString all = QStringLiteral("%1 of %1 answered").arg(c.edgeReads);
        ASSERT_TRUE(runUntil([&] { return ed->statusLabel()->text() == all; }, 6000))
            << ed->statusLabel()->text().toStdString();
        const auto cell = [&](int row, int col) { return m->index(row, col).data().toString(); };
        // Row 1 is range 2. The label has a dash outside ASCII, hence fromUtf8.
        EXPECT_EQ(cell(1, 0), vhfRadio ? QStringLiteral("70cm:") : QString::fromUtf8("1.600 – 2.000:"));
        EXPECT_EQ(cell(1, lowCol), QString::number(lo, 'f', 0));
        EXPECT_EQ(cell(1, lowCol + 1), QString::number(hi, 'f', 0));
        EXPECT_EQ(cell(0, 1), QStringLiteral("No Data"));

        // Another range's frequency is refused; zero or a negative value marks the edge unused.
        EXPECT_FALSE(m->setData(m->index(0, lowCol), QString::number(lo, 'f', 0), Qt::EditRole));
        EXPECT_EQ(cell(1, lowCol), QString::number(lo, 'f', 0));
        EXPECT_TRUE(m->setData(m->index(1, lowCol), QStringLiteral("-1800"), Qt::EditRole));
        EXPECT_EQ(cell(1, lowCol), QStringLiteral("No Data"));
        // Only the low end is typed in again. The frame expected after the write still carries the
        // old high end, so marking the low end unused must not lose it.
        ASSERT_TRUE(m->setData(m->index(1, lowCol), QString::number(lo, 'f', 0), Qt::EditRole));
        const double newLo = lo + 10.0;
        ASSERT_TRUE(m->setData(m->index(1, lowCol), QString::number(newLo, 'f', 0), Qt::EditRole));
        const QMap<QByteArray, QByteArray> before = fake.edgeStore;
        ASSERT_TRUE(ed->writeToRadio());
        // A single pair is set, so one frame goes out; the read's longer count cannot be mistaken
        // for it.
        ASSERT_TRUE(runUntil([&] { return ed->statusLabel()->text() == QStringLiteral("1 of 1 answered"); }, 4000))
            << ed->statusLabel()->text().toStdString();
        EXPECT_EQ(fake.edgeStore.value(key2(bcd(range), edge)).toHex(' '),
                  stored(*edgeFrame(a, range, edge, newLo, hi)).toHex(' '));
        EXPECT_EQ(fake.edgeStore.keys(), before.keys()) << "pairs that are not set are not written";
        ASSERT_TRUE(m->setData(m->index(1, lowCol), QStringLiteral("0"), Qt::EditRole));
        EXPECT_EQ(cell(1, lowCol), QStringLiteral("No Data"));
        // The value is put back because the set saved below must hold it: the check after loading
        // looks for this number.
        ASSERT_TRUE(m->setData(m->index(1, lowCol), QString::number(newLo, 'f', 0), Qt::EditRole));
        shoot(ed, QStringLiteral("%1-edges").arg(w->objectName()));

        // Save… keeps the IC-9700's documents copy even when the panel is cancelled.
        const QString copy = QDir(docs.path()).filePath(kDefaultScopeEdgesFile9700);
        // The click returns with the panel still open, which lets the test find it and cancel it.
        QTest::mouseClick(ed->findChild<QPushButton *>(QStringLiteral("buttonSaveEdges")), Qt::LeftButton);
        auto *panel = ed->findChild<QFileDialog *>();
        ASSERT_NE(panel, nullptr);
        panel->reject();
        settle(20);
        if (vhfRadio) {
            // The copy may be written after the click has returned, so its file is waited for
            // before it is opened.
            ASSERT_TRUE(tvk::test::waitUntil([&] { return QFile::exists(copy); }));
        }
        EXPECT_EQ(QFile::exists(copy), vhfRadio) << "the documents copy belongs to the IC-9700";
        if (vhfRadio) {
            QFile f(copy);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Byte for byte the set as the store holds it now, with the edited low edge.
            EXPECT_EQ(f.readAll(), edgeSetData(w->store().edges()));
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("edges"));
        ASSERT_TRUE(ed->saveTo(path));
        ASSERT_TRUE(tvk::test::waitUntil([&] { return QFile::exists(path); }));
        EXPECT_EQ(QFile::exists(copy), vhfRadio) << "the documents copy belongs to the IC-9700";
        ed->close();
        EXPECT_EQ(cell(1, lowCol), QStringLiteral("No Data")) << "closing blanks the edges";
        EXPECT_EQ(cell(1, 0), vhfRadio ? QStringLiteral("70cm:") : QString::fromUtf8("1.600 – 2.000:"));
        ASSERT_TRUE(ed->loadFrom(path));
        EXPECT_EQ(cell(1, lowCol), QString::number(newLo, 'f', 0));
        // Another model's set is refused and changes nothing.
        const auto other = edgeSetData(blankEdgeList(vhfRadio ? IcomModel::IC7300 : IcomModel::IC9700));
        QFile f(dir.filePath(QStringLiteral("other")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(other);
        // Closing flushes the file; without it loadFrom() could read an empty or partial set.
        f.close();
        EXPECT_FALSE(ed->loadFrom(f.fileName()));
        EXPECT_EQ(ed->lastAlert(), QStringLiteral("Scope band edge data not found!"));
        EXPECT_EQ(cell(1, lowCol), QString::number(newLo, 'f', 0));
        controller.reset();
        settle(50);
    }
}

// The IC-7610's frequency-entry sheet: text that is not a number keeps the
// sheet open and sends nothing (it was taken as 0: split on at VFO A).
TEST_F(IcomStackEditorWindowTest, ic7610FrequencyEntryRefusesUnreadableText)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, "IC-7610-Ctrl", FakeCivRadio::Full::IC7610);
    ASSERT_NE(w, nullptr);
    // Lets the link come to rest first, so that a change of split seen later can only come from
    // the sheet.
    settle(300);
    const bool splitBefore = fake.split;
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonQrg")), Qt::LeftButton);
    auto *sheet = w->findChild<QDialog *>(QStringLiteral("winQrgInput"));
    ASSERT_NE(sheet, nullptr);
    auto *text = sheet->findChild<QLineEdit *>(QStringLiteral("textQrginput"));
    auto *ok = sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    // The letter O stands in place of each zero, so the text looks like a number but does not
    // parse.
    text->setText(QStringLiteral("7O5O"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(sheet->isVisible()) << "refused: the sheet stays";
    // Gives a frame sent by mistake time to reach the radio; checked at once, the split state
    // would look unchanged either way.
    settle(300);
    EXPECT_EQ(fake.split, splitBefore);
    // With the comma taken as grouping this is 7050 kHz, and the sheet left open by the refusal is
    // used again.
    text->setText(QStringLiteral("7,050"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return fake.freqA == 7050.0; }, 3000));
}

// The IC-7300's assignable keys: the radio never answers MIC DN, so it is
// never written; the others go back as chosen, BCD where the list is long.
TEST_F(IcomStackEditorWindowTest, ic7300KeyEditorWritesOnlyReportedKeys)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, "IC-7300-Ctrl", FakeCivRadio::Full::IC7300);
    ASSERT_NE(w, nullptr);
    // The values are set before the editor opens and asks for them. Item 203 belongs to the first
    // list and 200 to the third, as the checks below show.
    for (const auto &[item, v] : {std::pair{198, 0x00}, {199, 0x01}, {200, 0x02}, {201, 0x03}, {203, 0x15}})
        fake.menuItems[item] = QByteArray(1, char(v));
    // With no stored value the radio has nothing to answer for this item, which is the second
    // list's.
    fake.menuItems.remove(202);
    auto *open = w->findChild<QPushButton *>(QStringLiteral("buttonEditButtons"));
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    IcomKeyEditorDialog *ed = w->keyEditor();
    ASSERT_NE(ed, nullptr);
    auto *pop1 = ed->findChild<QComboBox *>(QStringLiteral("popSelectButtonFunction_1"));
    auto *pop2 = ed->findChild<QComboBox *>(QStringLiteral("popSelectButtonFunction_2"));
    auto *pop3 = ed->findChild<QComboBox *>(QStringLiteral("popSelectButtonFunction_3"));
    ASSERT_TRUE(pop1 && pop2 && pop3);
    EXPECT_EQ(pop1->count(), 20);
    // 0x15 is BCD for entry 15; read as plain binary it would be 21, past the end of a list of 20.
    ASSERT_TRUE(runUntil([&] { return pop1->isEnabled() && pop1->currentIndex() == 15; }, 3000)) << "TS";
    // One key is never answered, so the time allowed reaches beyond the editor's own wait for
    // replies.
    ASSERT_TRUE(runUntil([&] { return ed->saveButton()->isEnabled(); }, IcomKeyEditorDialog::kReplyWaitMs + 2000));
    EXPECT_FALSE(pop2->isEnabled()) << "never reported: not editable";
    EXPECT_EQ(pop3->currentIndex(), 2);
    pop1->setCurrentIndex(pop1->findText(QStringLiteral("A/B")));
    pop3->setCurrentIndex(5);
    shoot(ed, QStringLiteral("WinIC7300_Full_Controller-keys"));
    QTest::mouseClick(ed->saveButton(), Qt::LeftButton);
    // "A/B" is entry 18 and goes out as 0x18, not 0x12. The checks after this one do not wait, so
    // they count on the other keys having been written by the time this one arrives.
    EXPECT_TRUE(runUntil([&] { return fake.menuItems.value(203) == QByteArray(1, char(0x18)); }));
    EXPECT_EQ(fake.menuItems.value(200), QByteArray(1, char(0x05)));
    EXPECT_EQ(fake.menuItems.value(198), QByteArray(1, char(0x00)));
    // Leaves time for a late write to show up before its absence is checked.
    settle(300);
    EXPECT_FALSE(fake.menuItems.contains(202)) << "the unanswered key is never written";
}

} // namespace
} // namespace tvk::rig::icom::ui
