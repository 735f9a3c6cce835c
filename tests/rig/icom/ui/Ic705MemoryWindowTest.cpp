// The IC-705 window's memory manager, band-stack and fixed-edge editors and
// band-stack pick, in the running program's set-up against the fake radio
// over a pseudo-terminal: what the radio holds comes into the tables, edits
// go back as exactly the radio's bytes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "rig/core/RigTestSupport.h"
#include "rig/icom/ui/IcomWindows.h"
#include "rig/memories/Ic705MemoryBook.h"
#include "rig/memories/Ic705MemoryCodec.h"
#include "rig/memories/Ic705MemoryCsv.h"
#include "rig/memories/IcomMemoryStore.h"
#include "rig/memories/ui/IcomBandStackEditors.h"
#include "rig/memories/ui/Ic705MemoryDesk.h"
#include "rig/memories/ui/Ic705MemoryManager.h"
#include "rig/memories/ui/Ic705MemoryTable.h"
#include "rig/memories/ui/Ic705StackEdgeEditors.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

namespace tvk::rig::icom::ui {
namespace {

using test::FakeCivRadio;
using namespace memories::ic705;
using memories::kIcomChoicesRole;
using memories::Memory9k7;

// Drives the memory windows through their widgets and models and checks the result on a fake
// radio's stored bytes and its log of received commands. Most tests first seed the fake's stores,
// then call start(), which connects and hands back the controller window; the desk, the managers
// and the editors are reached from there and share one memory book. Work with the radio is
// asynchronous, so a test waits for a status text or a frame before it looks at the outcome. key()
// and stored() build the fake's map entries in the radio's own byte layout.
class Ic705MemoryWindowTest : public rigtest::FakeRadioLinkTest {
protected:
    // The base set-up comes first, then the IC-705's engine and windows are installed, so that
    // both are in place before a test calls start() and looks for the window.
    void SetUp() override
    {
        FakeRadioLinkTest::SetUp();
        installIcomEngine();
        installIcomWindows();
    }
    // Returns nullptr when the radio does not get its transceive setting within three seconds or
    // no matching window appears, so callers assert on the result before using it.
    WinIC705_Full_Controller *start(FakeCivRadio &fake)
    {
        fake.useFullControlProfile(FakeCivRadio::Full::IC705);
        startOn(fake, QStringLiteral("IC-705-Ctrl"), QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        if (!runUntil([&] { return fake.transceive; }, 3000))
            return nullptr;
        // Matching on the engine in use, not just on the class, keeps a window that belongs to
        // another connection from being picked up.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *win = qobject_cast<WinIC705_Full_Controller *>(w); win && win->engine() == controller->usedTrx())
                return win;
        return nullptr;
    }
    // With TAVRIKON_SCREENSHOT_DIR set, the window as it looks now.
    static void shoot(QWidget *w, const char *name)
    {
        if (const QString dir = qEnvironmentVariable("TAVRIKON_SCREENSHOT_DIR"); !dir.isEmpty())
            w->grab().save(QStringLiteral("%1/ic705-%2.png").arg(dir, QLatin1String(name)));
    }
    // Four BCD bytes: two for the group, a zero, one for the channel. Group 100, channel 2 gives
    // 01 00 00 02; group 3, channel 42 gives 03 after a zero byte, then 00 42.
    static QByteArray key(int group, int channel)
    {
        const auto bcd = [](int v) { return char(((v / 10) << 4) | v % 10); };
        return QByteArray(1, bcd(group / 100)) + bcd(group % 100) + char(0) + bcd(channel);
    }
    // The bytes the radio keeps: the frame's body after 1A 00 and the key.
    static QByteArray stored(const Memory9k7 &m)
    {
        const QByteArray f = *writeMemoryFrame(0xA4, m);
        // Ten bytes go from the front: two FE, two addresses, 1A 00 and the four key bytes. The
        // eleventh byte taken off the length is the closing FD.
        return f.mid(10, f.size() - 11);
    }
};

// A programmed channel whose indexes the tests later see as text: mode 5 is FM, duplex 1 is DUP-
// and tone 8 is 88.5. The frequency is in kHz, and so is the offset of 600.
Memory9k7 golden(int group, int channel, double kHz, const QString &name)
{
    Memory9k7 m;
    m.isClear = false;
    m.group = group;
    m.channel = channel;
    m.frequencyA = kHz;
    m.modeIdxA = 5;
    m.duplex1 = 1;
    m.offset1 = 600;
    m.toneSelectA = 1;
    m.rptrToneIdxA = 8;
    m.name = name;
    return m;
}

// One long run in which each stage builds on the one before: read group 3, edit row 5, write it to
// group 7, save and load the list, then switch to the call channels.
TEST_F(Ic705MemoryWindowTest, managerReadsEditsWritesAndKeepsGroups)
{
    FakeCivRadio fake;
    const Memory9k7 g5 = golden(3, 5, 145600.0, QStringLiteral("DB0ABC")), g42 = golden(3, 42, 439125.0, "Local");
    // Just two of the hundred channels exist in the radio; the others must come back as blanks and
    // still count as answered.
    fake.memoryStore[key(3, 5)] = stored(g5);
    fake.memoryStore[key(3, 42)] = stored(g42);
    WinIC705_Full_Controller *w = start(fake);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->memoryDesk(), nullptr);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEditMemory")), Qt::LeftButton);
    Ic705MemoryManager *mgr = w->memoryDesk()->memoryManager();
    ASSERT_NE(mgr, nullptr);
    EXPECT_TRUE(mgr->isVisible());
    // Alerts are kept off the screen, where they could hold up the test; their text is still there
    // to check through lastAlert().
    mgr->setAlertsShown(false);
    auto *model = mgr->model();
    ASSERT_EQ(model->rowCount(), 100);

    mgr->setGroup(3);
    QTest::mouseClick(mgr->findChild<QPushButton *>(QStringLiteral("buttonReadFromRadio")), Qt::LeftButton);
    // Polling must already be stopped when the click returns, before the first answer can arrive,
    // and must run again once the status line reports the end.
    EXPECT_TRUE(w->engine()->isPollBroken()) << "no poll inside the run";
    ASSERT_TRUE(runUntil([&] { return mgr->statusLabel()->text() == QStringLiteral("100 of 100 answered"); }, 12000))
        << mgr->statusLabel()->text().toStdString();
    EXPECT_FALSE(w->engine()->isPollBroken());
    // Looks the column up by its id, so the checks do not depend on the column order, and returns
    // the text as displayed.
    const auto cell = [&](int row, const char *id) {
        return model->index(row, model->column(QString::fromLatin1(id))).data().toString();
    };
    EXPECT_EQ(cell(5, "name"), QStringLiteral("DB0ABC"));
    EXPECT_EQ(cell(5, "frequencyA"), QStringLiteral("145,600.000"));
    EXPECT_EQ(cell(5, "duplex1"), QStringLiteral("DUP-"));
    EXPECT_EQ(cell(5, "rptrToneIdxA"), QStringLiteral("88.5"));
    EXPECT_EQ(cell(42, "frequencyA"), QStringLiteral("439,125.000"));
    EXPECT_EQ(cell(6, "frequencyA"), QString()) << "a blank channel shows no frequency";
    // Reading must leave no change marks. The write further down expects exactly one record to go
    // out, and a mark left here would add to it.
    for (const Memory9k7 &m : w->memoryDesk()->book().groupList())
        ASSERT_FALSE(m.hasChanged);
    mgr->table()->scrollTo(model->index(5, 0));
    shoot(mgr, "memory-manager");
    shoot(w, "window");

    // Edits: unreadable frequency refused; cleared frequency stores 0.
    const int freq = model->column(QStringLiteral("frequencyA")), name = model->column(QStringLiteral("name"));
    // The text ends in the letter O, not a zero, so it is no number and the cell must refuse it
    // without marking row 42 as changed.
    EXPECT_FALSE(model->setData(model->index(42, freq), QStringLiteral("43O"), Qt::EditRole));
    EXPECT_TRUE(model->setData(model->index(5, name), QStringLiteral("DB0ABC Relais West"), Qt::EditRole));
    // The typed name has 18 characters and is cut to the 16 that the memory holds.
    EXPECT_EQ(cell(5, "name"), QStringLiteral("DB0ABC Relais We"));
    EXPECT_TRUE(model->index(5, 0).data(Qt::BackgroundRole).isValid()) << "the changed mark";
    // Pop-up cells take their item's text; the choices come with the cell.
    const int mode = model->column(QStringLiteral("modeIdxA")), tone = model->column(QStringLiteral("rptrToneIdxA"));
    EXPECT_EQ(model->index(5, mode).data(kIcomChoicesRole).toStringList().size(), 10);
    // FM is the mode the record already has, so this edit leaves the bytes expected after the
    // write as they were.
    EXPECT_TRUE(model->setData(model->index(5, mode), QStringLiteral("FM"), Qt::EditRole));
    EXPECT_FALSE(model->setData(model->index(5, tone), QStringLiteral("50"), Qt::EditRole)) << "no 51st tone";
    EXPECT_EQ(cell(5, "rptrToneIdxA"), QStringLiteral("88.5"));

    // The list now names group 3; written to group 7 only after "Yes".
    mgr->setGroup(7);
    QString asked;
    bool answer = false;
    // Stands in for the question box and replies at once. The answer is captured by reference, so
    // the same handler says no on the first write and yes on the second.
    mgr->setConfirm([&](const QString &message, const QString &text, std::function<void(bool)> reply) {
        asked = message + u'|' + text;
        reply(answer);
    });
    mgr->writeChanged();
    EXPECT_EQ(asked, QStringLiteral("The memories are originating from a different Memory Group (3)!|"
                                    "Do you really want to write data to Group 7?"));
    // There is no event to wait for when nothing should be sent, so a fixed time passes in which a
    // stray write would show up.
    settle(300);
    EXPECT_FALSE(fake.memoryStore.contains(key(7, 5))) << "cancelled";
    // A refused write must keep the mark, otherwise the second writeChanged() would find nothing
    // to send.
    EXPECT_TRUE(w->memoryDesk()->book().groupList()[5].hasChanged);
    answer = true;
    mgr->writeChanged();
    ASSERT_TRUE(runUntil([&] { return mgr->statusLabel()->text() == QStringLiteral("1 of 1 answered"); }, 4000));
    // The record must arrive whole in group 7: all that was read from group 3, with the shortened
    // name as the sole difference in content.
    Memory9k7 expected = g5;
    expected.group = 7;
    expected.name = QStringLiteral("DB0ABC Relais We");
    EXPECT_EQ(fake.memoryStore.value(key(7, 5)).toHex(' '), stored(expected).toHex(' '));
    EXPECT_FALSE(w->memoryDesk()->book().groupList()[5].hasChanged);

    // Sets: saved and loaded again; 100 records refused in the call view.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("group.set"));
    ASSERT_TRUE(mgr->saveTo(path));
    // The file is waited for, because it need not be there yet when saveTo() returns.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return QFile::exists(path); }));
    // Changed behind the model's back, so that the old name can come back only from the file.
    w->memoryDesk()->book().groupList()[5].name = QStringLiteral("changed");
    ASSERT_TRUE(mgr->loadFrom(path));
    EXPECT_EQ(cell(5, "name"), QStringLiteral("DB0ABC Relais We"));
    // Row 99 was read as a blank and never edited, so its mark can come only from the load.
    EXPECT_TRUE(w->memoryDesk()->book().groupList()[99].hasChanged) << "every loaded record is marked";

    QTest::mouseClick(mgr->findChild<QPushButton *>(QStringLiteral("buttonCall")), Qt::LeftButton);
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(cell(0, "channel"), QStringLiteral("2mC1"));
    EXPECT_EQ(cell(3, "channel"), QStringLiteral("70cmC2"));
    EXPECT_FALSE(mgr->csvButton()->isEnabled());
    EXPECT_FALSE(mgr->loadFrom(path));
    EXPECT_EQ(mgr->lastAlert(), QStringLiteral("Memory data not found!"));
    EXPECT_FALSE(model->mimeData({model->index(1, 0)})) << "call channels are not reordered";
}

// Checks the panel's one-line summary and the channel pop-up against three stored memories, one
// each in group 0, group 4 and the call channels, which are kept as group 100.
TEST_F(Ic705MemoryWindowTest, panelSelectorsShowTheChannelsOfTheGroup)
{
    FakeCivRadio fake;
    fake.memoryStore[key(0, 5)] = stored(golden(0, 5, 145600.0, QStringLiteral("DB0ABC")));
    Memory9k7 call = golden(100, 2, 433500.0, QStringLiteral("70C1"));
    // The data flag is what adds "Data" to the mode in the summary below.
    call.dataA = true;
    fake.memoryStore[key(100, 2)] = stored(call);
    fake.memoryStore[key(4, 5)] = stored(golden(4, 5, 144800.0, QStringLiteral("Other")));
    WinIC705_Full_Controller *w = start(fake);
    ASSERT_NE(w, nullptr);
    Ic705MemoryDesk *desk = w->memoryDesk();
    auto *channel = w->findChild<QComboBox *>(QStringLiteral("popMemChannel"));
    ASSERT_NE(channel, nullptr);
    channel->setCurrentIndex(5);
    // A combo box does not emit activated() when its index is set from code, so the user's choice
    // has to be signalled by hand.
    emit channel->activated(5);
    ASSERT_TRUE(runUntil([&] { return !desk->summaryLabel()->text().isEmpty(); }));
    EXPECT_EQ(desk->summaryLabel()->text(), QStringLiteral("05: 145,600.0 kHz FM"));
    EXPECT_EQ(channel->itemText(5), QStringLiteral("05: DB0ABC"));
    // Group and channel are selected by separate frames, both in BCD: 08 A0 with two group bytes,
    // then 08 with two channel bytes.
    EXPECT_TRUE(fake.commands.contains(QStringLiteral("08 A0 00 00")));
    EXPECT_TRUE(fake.commands.contains(QStringLiteral("08 00 05")));

    // The channel comes first and the group second: this is call channel 2 of group 100.
    desk->setMemory(2, 100);
    ASSERT_TRUE(runUntil([&] { return desk->summaryLabel()->text().startsWith(QStringLiteral("70C1")); }));
    EXPECT_EQ(desk->summaryLabel()->text(), QStringLiteral("70C1: 433,500.0 kHz FM Data"));
    // A memory of another group than the pop-up shows changes nothing.
    desk->setMemory(5, 4);
    // The summary must stay as it is, so time is given for a late answer from group 4 to do harm
    // before the text is compared.
    settle(300);
    EXPECT_EQ(desk->summaryLabel()->text(), QStringLiteral("70C1: 433,500.0 kHz FM Data"));
    // The group's names fill the channel pop-up; blank channels say so.
    desk->readGroupNames(0);
    // The last channel's text serves as the sign that the whole group has been read.
    ASSERT_TRUE(runUntil([&] { return channel->itemText(99) == QStringLiteral("99: BLANK"); }, 6000));
    EXPECT_EQ(channel->itemText(5), QStringLiteral("05: DB0ABC"));
}

// On a call channel the group and channel pop-ups are out of play and the
// window's up and down keys go round the four call channels; choosing a
// group brings the channels back, and the keys step them again.
TEST_F(Ic705MemoryWindowTest, arrowKeysGoRoundTheCallChannels)
{
    FakeCivRadio fake;
    WinIC705_Full_Controller *w = start(fake);
    ASSERT_NE(w, nullptr);
    auto *group = w->findChild<QComboBox *>(QStringLiteral("popMemGroup"));
    auto *channel = w->findChild<QComboBox *>(QStringLiteral("popMemChannel"));
    auto *call = w->findChild<QComboBox *>(QStringLiteral("popCallChannel"));
    ASSERT_TRUE(group && channel && call);
    QLabel *label = w->memoryDesk()->summaryLabel();
    // What one key (or choice) makes the radio select: group and channel.
    const auto selects = [&](auto act, const QString &groupFrame, const QString &channelFrame) {
        const qsizetype from = fake.commands.size();
        act();
        return runUntil([&] {
            const QStringList sent = fake.commands.mid(from);
            const qsizetype g = sent.indexOf(groupFrame);
            return g >= 0 && sent.indexOf(channelFrame, g) > g;
        });
    };
    const auto key = [&](Qt::Key k) {
        // The key is captured by value because the returned function runs after the parameter is
        // gone.
        return [&, k] {
            QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(w, &down);
        };
    };
    // The window is told of its activation by hand, so the test does not depend on the desktop
    // giving it the focus.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);

    // A marker text: if it is still there after the choice, the panel is showing the summary of a
    // channel that is no longer selected.
    label->setText(QStringLiteral("left from the channel before"));
    // Item 0 of the call pop-up means no call channel, so item n stands for channel n - 1: item 1
    // selects 08 00 00.
    ASSERT_TRUE(selects([&] { call->setCurrentIndex(1); emit call->activated(1); }, "08 A0 01 00", "08 00 00"));
    EXPECT_FALSE(channel->isEnabled());
    EXPECT_EQ(channel->currentIndex(), -1);
    EXPECT_EQ(group->currentIndex(), -1);
    EXPECT_NE(label->text(), QStringLiteral("left from the channel before"));

    const struct {
        Qt::Key key;
        int item;  // of the call pop-up afterwards
    } steps[] = {{Qt::Key_Down, 4}, {Qt::Key_Up, 1}, {Qt::Key_Up, 2}, {Qt::Key_Up, 3}, {Qt::Key_Up, 4}, {Qt::Key_Up, 1}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.item);
        EXPECT_TRUE(selects(key(s.key), "08 A0 01 00", QStringLiteral("08 00 %1").arg(s.item - 1, 2, 10, QLatin1Char('0'))));
        EXPECT_EQ(call->currentIndex(), s.item);
        EXPECT_FALSE(channel->isEnabled());
    }

    group->setCurrentIndex(0);
    emit group->activated(0);
    EXPECT_TRUE(channel->isEnabled());
    EXPECT_EQ(call->currentIndex(), 0);
    // After a group is chosen no channel is current yet, so the first Up lands on channel 0 and
    // not on channel 1.
    EXPECT_TRUE(selects(key(Qt::Key_Up), "08 A0 00 00", "08 00 00"));
    EXPECT_EQ(channel->currentIndex(), 0);
}

// A call channel puts the radio into memory mode and reads it back before
// it is selected; the stepper then holds the four call channels, and a group
// or a channel chosen gives it the hundred channels again.
TEST_F(Ic705MemoryWindowTest, callChannelsGoThroughMemoryModeAndTheStepperFollows)
{
    FakeCivRadio fake;
    WinIC705_Full_Controller *w = start(fake);
    ASSERT_NE(w, nullptr);
    auto *group = w->findChild<QComboBox *>(QStringLiteral("popMemGroup"));
    auto *channel = w->findChild<QComboBox *>(QStringLiteral("popMemChannel"));
    auto *call = w->findChild<QComboBox *>(QStringLiteral("popCallChannel"));
    auto *stepper = w->findChild<QSpinBox *>(QStringLiteral("stepperMemChannel"));
    ASSERT_TRUE(group && channel && call && stepper);
    QLabel *label = w->memoryDesk()->summaryLabel();
    // Wants the frames in the given order but not side by side. Each search starts behind the last
    // hit, so a frame listed twice would have to be sent twice. Entries are compared whole: "08"
    // does not match "08 A0 01 00".
    const auto sentInOrder = [&](const QStringList &frames) {
        return runUntil([&] {
            qsizetype at = -1;
            for (const QString &f : frames)
                if ((at = fake.commands.indexOf(f, at + 1)) < 0)
                    return false;
            return true;
        });
    };

    // The log is emptied so that frames from the connection cannot satisfy the sequence.
    fake.commands.clear();
    call->setCurrentIndex(3);
    emit call->activated(3);
    // Plain 08 switches to memory mode, 25 00 and 26 00 read frequency and mode back, the two
    // longer 08 frames select group 100 and channel 2, and the last one asks for that memory's
    // content.
    EXPECT_TRUE(sentInOrder({"08", "25 00", "26 00", "08 A0 01 00", "08 00 02", "1A 00 01 00 00 02"}))
        << fake.commands.join(u'|').toStdString();
    EXPECT_EQ(stepper->maximum(), 3);
    EXPECT_EQ(stepper->value(), 2);

    // The stepper goes through the call channels; memory mode is not asked again.
    fake.commands.clear();
    // Unlike the combo box's activated(), the spin box's valueChanged() is also emitted for a
    // value set from code, so no signal is sent by hand here.
    stepper->setValue(0);
    EXPECT_TRUE(sentInOrder({"08 A0 01 00", "08 00 00"}));
    EXPECT_EQ(call->currentIndex(), 1);
    EXPECT_FALSE(fake.commands.contains(QStringLiteral("08")));

    group->setCurrentIndex(2);
    emit group->activated(2);
    EXPECT_EQ(call->currentIndex(), 0);
    EXPECT_TRUE(channel->isEnabled());
    // The pop-up shows no channel while the stepper, which cannot be empty, stands at 0.
    EXPECT_EQ(channel->currentIndex(), -1);
    EXPECT_EQ(stepper->maximum(), 99);
    EXPECT_EQ(stepper->value(), 0);

    // A channel chosen: the stepper takes it, the summary waits for its reply.
    label->setText(QStringLiteral("left from the channel before"));
    fake.commands.clear();
    channel->setCurrentIndex(7);
    emit channel->activated(7);
    // Checked without waiting: the old text has to go at the moment of the choice, not when the
    // reply arrives.
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_EQ(stepper->value(), 7);
    // The group frame is sent with each channel choice, not just when the group changes.
    EXPECT_TRUE(sentInOrder({"08 A0 00 02", "08 00 07"}));
    fake.commands.clear();
    stepper->setValue(9);
    EXPECT_EQ(channel->currentIndex(), 9);
    EXPECT_TRUE(sentInOrder({"08 A0 00 02", "08 00 09"}));
}

// Needs no radio: the model works straight on the book's list through a pointer, so the book is
// declared first and outlives it.
TEST_F(Ic705MemoryWindowTest, groupRowsReorderWithMarksAndNumbers)
{
    Ic705MemoryBook book;
    Ic705MemoryTableModel model(Ic705MemoryTableModel::Memories);
    model.setList(&book.groupList());
    // Each record is named after its starting row, so a name tells where the record came from
    // after a move.
    for (int i = 0; i < 100; ++i)
        book.groupList()[i].name = QString::number(i);
    const auto names = [&](int from, int to) {
        QStringList l;
        for (int i = from; i <= to; ++i)
            l << book.groupList()[i].name;
        return l;
    };
    // The marked rows are those whose channel now holds something else and has to be written
    // again.
    const auto marked = [&] {
        QList<int> l;
        for (int i = 0; i < 100; ++i)
            if (book.groupList()[i].hasChanged)
                l << i;
        return l;
    };
    const auto clear = [&] {
        for (Memory9k7 &m : book.groupList())
            m.hasChanged = false;
    };
    // Rows 10 and 11 land on 2 and 3 and the old rows 2 to 9 move down by two, so ten slots change
    // content and all ten are marked.
    ASSERT_TRUE(model.reArrange({10, 11}, 2));
    EXPECT_EQ(names(2, 3), (QStringList{"10", "11"}));
    EXPECT_EQ(marked(), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // The channel number belongs to the row and not to the record that moved, so it must follow
    // the position again after each move.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(book.groupList()[i].channel, i);
    clear();
    // The target is counted before the rows are taken out: the two go in front of row 10,
    // everything between moves up by two, and they end on 8 and 9. Rows from 10 on keep their
    // content and stay unmarked.
    ASSERT_TRUE(model.reArrange({2, 3}, 10));
    EXPECT_EQ(names(8, 9), (QStringList{"10", "11"}));
    EXPECT_EQ(marked(), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    clear();
    EXPECT_TRUE(model.reArrange({4, 8}, 6)) << "between the dragged rows: accepted, nothing moves";
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_FALSE(model.reArrange({4, 5}, 5)) << "onto a dragged row";
    EXPECT_FALSE(model.reArrange({98, 99}, 3)) << "the last row never moves";
    EXPECT_FALSE(model.reArrange({3}, 99)) << "nothing lands on the last row";
    EXPECT_EQ(model.mimeData({model.index(99, 0)}), nullptr);
    // Qt's mimeData() hands the object over to the caller, so the test has to delete it.
    std::unique_ptr<QMimeData> drag(model.mimeData({model.index(20, 0)}));
    ASSERT_TRUE(drag);
    EXPECT_FALSE(model.canDropMimeData(drag.get(), Qt::MoveAction, 99, 0, {}));
    EXPECT_TRUE(model.canDropMimeData(drag.get(), Qt::MoveAction, 98, 0, {}));
    QMimeData foreign;
    // Data under another table's format name must be turned away by its type, whatever the target
    // row.
    foreign.setData(QStringLiteral("application/x-tavrikon-7k3memory"), "1");
    EXPECT_FALSE(model.canDropMimeData(&foreign, Qt::MoveAction, 3, 0, {}));
    EXPECT_TRUE(marked().isEmpty());
}

// Imports the same file path four times with different content: accepted with a remark, refused
// for its encoding, accepted, and refused for its header.
TEST_F(Ic705MemoryWindowTest, csvImportFillsTheGroupList)
{
    FakeCivRadio fake;
    WinIC705_Full_Controller *w = start(fake);
    ASSERT_NE(w, nullptr);
    Ic705MemoryManager *mgr = w->memoryDesk()->openMemoryManager();
    ASSERT_NE(mgr, nullptr);
    mgr->setAlertsShown(false);
    QStringList head{QStringLiteral("Group No"), QStringLiteral("Group Name")};
    for (int i = 2; i < kCsvFields; ++i)
        head << QStringLiteral("H%1").arg(i);
    // Fields not set below stay empty, which the import must accept. The record lands in row 0.
    QStringList row(kCsvFields);
    row[3] = QStringLiteral("Hotspot");
    // In the file the frequency is in MHz with a decimal comma: 430,5125 becomes 430512.5 kHz. The
    // fields are parted by semicolons, so the comma is free for this.
    row[5] = QStringLiteral("430,5125");
    row[8] = QStringLiteral("DV");
    row[10] = QStringLiteral("1");
    // A tone in this form is not taken but reported, and the rest of the row is still imported.
    row[12] = QStringLiteral("88,5");
    row[37] = QStringLiteral("DB0ABC G");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mem.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((head.join(u';') + QStringLiteral("\r\n") + row.join(u';') + QStringLiteral("\r\n")).toUtf8());
    f.close();
    ASSERT_TRUE(mgr->importCsvFile(path));
    const Memory9k7 &m = w->memoryDesk()->book().groupList()[0];
    EXPECT_EQ(m.name, QStringLiteral("Hotspot"));
    EXPECT_DOUBLE_EQ(m.frequencyA, 430512.5);
    EXPECT_EQ(m.modeIdxA, 9);
    EXPECT_EQ(m.csR22, QStringLiteral("DB0ABC G"));
    EXPECT_TRUE(m.hasChanged);
    EXPECT_TRUE(mgr->lastAlert().contains(QStringLiteral("\"88,5\""))) << "the tone is reported";

    // Not UTF-8: nothing imported.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes FF and FE never occur in UTF-8, so the file cannot be decoded even though its
    // header is complete.
    f.write(head.join(u';').toUtf8() + "\n\xff\xfe;;;\n");
    f.close();
    EXPECT_FALSE(mgr->importCsvFile(path));
    EXPECT_EQ(w->memoryDesk()->book().groupList()[0].name, QStringLiteral("Hotspot"));

    // A good import, then a file whose header has a field too few: nothing
    // imported, and the line no longer tells of the import before.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    row[12].clear();
    // This time the lines end in LF alone, where the first file had CR LF; both are accepted.
    f.write((head.join(u';') + u'\n' + row.join(u';') + u'\n').toUtf8());
    f.close();
    ASSERT_TRUE(mgr->importCsvFile(path));
    EXPECT_EQ(mgr->statusLabel()->text(), QStringLiteral("1 channels imported"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A new name, so that an import slipping through would show in row 0.
    row[3] = QStringLiteral("Other");
    f.write((head.mid(0, kCsvFields - 1).join(u';') + u'\n' + row.join(u';') + u'\n').toUtf8());
    f.close();
    EXPECT_FALSE(mgr->importCsvFile(path));
    EXPECT_EQ(w->memoryDesk()->book().groupList()[0].name, QStringLiteral("Hotspot"));
    EXPECT_TRUE(mgr->statusLabel()->text().isEmpty()) << mgr->statusLabel()->text().toStdString();
}

TEST_F(Ic705MemoryWindowTest, bandStacksAndFixedEdgesRoundTrip)
{
    FakeCivRadio fake;
    Memory9k7 reg = golden(0, 0, 145500.0, QString());
    const QByteArray set = *dataSet(reg, false);
    // The key is band 13, register 2, in BCD. With three registers to a band it becomes row (13 -
    // 1) * 3 + 1 = 37 of 45.
    fake.bandStackStore[QByteArray::fromHex("1302")] = set;
    // Range 17, edge 1, so row 16 in the book. Each frequency is five BCD bytes in Hz, lowest
    // digits first: 00 00 00 30 04 is 430 MHz, and the upper limit is 470 MHz.
    fake.edgeStore[QByteArray::fromHex("1701")] = QByteArray::fromHex("00000030040000007004");
    WinIC705_Full_Controller *w = start(fake);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEditBsr")), Qt::LeftButton);
    auto *bsr = w->findChild<Ic705BandStackEditor *>(QStringLiteral("winBSR"));
    ASSERT_NE(bsr, nullptr);
    bsr->setAlertsShown(false);
    w->store().setBandSwitchPending(true);  // a band key pressed just before
    bsr->readFromRadio();
    EXPECT_FALSE(w->store().bandSwitchPending()) << "the read takes the registers";
    // The number of answers is left open, since the fake holds just one of the 45 registers.
    ASSERT_TRUE(runUntil([&] { return bsr->statusLabel()->text().endsWith(QStringLiteral("of 45 answered")); }, 8000));
    Ic705MemoryBook &book = w->memoryDesk()->book();
    EXPECT_DOUBLE_EQ(book.registers()[37].frequencyA, 145500.0);
    EXPECT_EQ(book.registers()[37].name, QStringLiteral("2m 2:"));
    auto *model = bsr->model();
    const int freq = model->column(QStringLiteral("frequencyA"));
    EXPECT_FALSE(model->setData(model->index(37, freq), QStringLiteral("7074"), Qt::EditRole)) << "not 2 m";
    // Here the comma groups thousands, so this is 144800 kHz. The CSV import reads a comma as the
    // decimal mark instead.
    EXPECT_TRUE(model->setData(model->index(37, freq), QStringLiteral("144,800"), Qt::EditRole));
    bsr->table()->selectRow(37);
    bsr->writeToRadio(true);
    ASSERT_TRUE(runUntil([&] { return bsr->statusLabel()->text() == QStringLiteral("1 of 1 answered"); }, 4000));
    reg.frequencyA = 144800.0;
    EXPECT_EQ(fake.bandStackStore.value(QByteArray::fromHex("1302")).toHex(' '), dataSet(reg, false)->toHex(' '));

    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEditEdges")), Qt::LeftButton);
    auto *edges = w->findChild<Ic705EdgeEditor *>(QStringLiteral("winFixedEdges"));
    ASSERT_NE(edges, nullptr);
    edges->setAlertsShown(false);
    edges->readFromRadio();
    // The progress dialog is looked at before the wait, while the run is still going on.
    ASSERT_TRUE(edges->sheet()->dialog());
    EXPECT_EQ(edges->sheet()->dialog()->maximum(), 68) << "the bar runs to the 68 reads";
    ASSERT_TRUE(runUntil([&] { return edges->statusLabel()->text().endsWith(QStringLiteral("of 68 answered")); }, 8000));
    EXPECT_DOUBLE_EQ(book.edges()[16].frequencyArray[0], 430000.0);
    auto *em = edges->model();
    EXPECT_TRUE(em->setData(em->index(16, 3), QStringLiteral("-5"), Qt::EditRole)) << "zero or less: an unused edge";
    EXPECT_FALSE(em->setData(em->index(16, 3), QStringLiteral("145000"), Qt::EditRole)) << "outside the range";
    // Columns 3 and 4 are the lower and upper limit of the second edge, and column 1 is the lower
    // limit of the first.
    EXPECT_TRUE(em->setData(em->index(16, 3), QStringLiteral("432000"), Qt::EditRole));
    EXPECT_TRUE(em->setData(em->index(16, 4), QStringLiteral("434000"), Qt::EditRole));
    EXPECT_TRUE(em->setData(em->index(16, 1), QStringLiteral("0"), Qt::EditRole)) << "0 clears";
    edges->writeToRadio(false);
    // Four edges in each of 17 ranges make the 68 reads, but just the one completed pair is
    // written. The cleared first edge sends nothing.
    ASSERT_TRUE(runUntil([&] { return edges->statusLabel()->text() == QStringLiteral("1 of 1 answered"); }, 4000));
    EXPECT_EQ(fake.edgeStore.value(QByteArray::fromHex("1702")).toHex(), QByteArray("00000032040000003404"));
    EXPECT_TRUE(w->engine()->isPollBroken()) << "quiet a while after an edge write";
    EXPECT_TRUE(runUntil([&] { return !w->engine()->isPollBroken(); }, 4000));
    // A list short of its 17 ranges sends nothing (and reads no range past its end).
    const auto last = book.edges().takeLast();
    const QString before = edges->statusLabel()->text();
    edges->writeToRadio(false);
    EXPECT_FALSE(w->engine()->isPollBroken()) << "no run started";
    EXPECT_EQ(edges->statusLabel()->text(), before);
    // Put back before the files are saved, because the edge file is loaded again below and needs
    // all 17 ranges.
    book.edges().append(last);

    // Files: 45 registers and 17 ranges; a register file is no edge file.
    QTemporaryDir dir;
    const QString regs = dir.filePath(QStringLiteral("bsr")), edgeFile = dir.filePath(QStringLiteral("edges"));
    ASSERT_TRUE(bsr->saveTo(regs));
    ASSERT_TRUE(edges->saveTo(edgeFile));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return QFile::exists(regs) && QFile::exists(edgeFile); }));
    // Each editor is given the other's file and has to refuse it with its own message; only then
    // does each load the file it saved.
    EXPECT_FALSE(edges->loadFrom(regs));
    EXPECT_EQ(edges->lastAlert(), QStringLiteral("Scope band edge data not found!"));
    EXPECT_FALSE(bsr->loadFrom(edgeFile));
    EXPECT_EQ(bsr->lastAlert(), QStringLiteral("Band stacking register not found!"));
    EXPECT_TRUE(bsr->loadFrom(regs));
    EXPECT_TRUE(edges->loadFrom(edgeFile));
    bsr->table()->scrollTo(bsr->model()->index(37, 0));
    shoot(bsr, "band-stacks");
    edges->table()->scrollToBottom();
    shoot(edges, "fixed-edges");
}

// Follows a register from the band button through the pop-up to the radio, and checks the order of
// the frames as well as the final state.
TEST_F(Ic705MemoryWindowTest, aPickedBandStackRegisterTunesInOrder)
{
    FakeCivRadio fake;
    Memory9k7 reg = golden(0, 0, 145750.0, QString());
    reg.duplex1 = 1;
    reg.offset1 = 600;
    // All three registers of the band get the same content, so the result does not depend on which
    // of them is read first.
    for (int r = 1; r <= 3; ++r)
        fake.bandStackStore[QByteArray(1, char(0x13)) + char(r)] = *dataSet(reg, false);
    WinIC705_Full_Controller *w = start(fake);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->button(IcomControl::Band, 13), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return w->bandStackChoice() && w->bandStackChoice()->isVisible(); }));
    auto *second = w->bandStackChoice()->findChild<QPushButton *>(QStringLiteral("buttonBsrSelect_2"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->text().contains(QStringLiteral("kHz  FM")));
    shoot(w->bandStackChoice(), "band-stack-pick");
    // Emptied just before the click, so that the order is judged on frames sent because of the
    // choice.
    fake.commands.clear();
    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return fake.freqA == 145750.0 && fake.mode == 0x05; }));
    // The data mode is the last frame of the sequence; without this wait the log could be read
    // before it is complete.
    ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("1A 06 00 00")); }));
    // The offset and the duplex direction reach the radio first; then
    // frequency, mode and data in this order.
    QStringList order;
    for (const QString &c : fake.commands)
        for (const char *p : {"0D 00 60 00", "0F 11", "25 00 00", "06 05", "1A 06 00 00"})
            if (c.startsWith(QLatin1String(p)) && !order.contains(QLatin1String(p)))
                order << QLatin1String(p);
    EXPECT_EQ(order.join(u',').toStdString(), "0D 00 60 00,0F 11,25 00 00,06 05,1A 06 00 00");
    EXPECT_FALSE(w->engine()->isPollBroken()) << "the poll runs again after the choice";
}

} // namespace
} // namespace tvk::rig::icom::ui
