// The four full-control windows in the running program's set-up: the radio
// controller makes each "-Ctrl" engine with its window, on a real
// pseudo-terminal to the fake radio. A click goes out as the CI-V frame and
// the radio's reply comes back into the control.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QSpinBox>
#include <QDialog>
#include <QFile>
#include <QGraphicsEffect>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QWheelEvent>

#include "platform/NotificationCenter.h"
#include "platform/Process.h"
#include "rig/icom/ui/LongPress.h"
#include "rig/core/CivCodec.h"
#include "platform/UserDefaults.h"
#include "rig/core/RigTestSupport.h"
#include "rig/icom/ui/IcomKeyEditorDialog.h"
#include "rig/icom/ui/IcomLamps.h"
#include "rig/icom/ui/IcomMacroEditorDialog.h"
#include "rig/icom/ui/IcomPopover.h"
#include "rig/icom/ui/IcomSliderAssyWidget.h"
#include "rig/icom/ui/IcomWindows.h"
#include "rig/icom/ui/LongClickButton.h"
#include "rig/memories/IcomMemoryCodec.h"
#include "rig/memories/IcomMemorySet.h"
#include "rig/memories/IcomMemoryStore.h"
#include "rig/memories/ui/IcomBandStackEditors.h"
#include "rig/memories/ui/Ic705MemoryDesk.h"
#include "rig/memories/ui/Ic705MemoryManager.h"
#include "rig/memories/ui/Ic705MemoryTable.h"
#include "rig/memories/ui/Icom9700MemoryEditor.h"
#include "rig/memories/ui/IcomMemoryManager.h"
#include "rig/memories/IcomRunScheduler.h"
#include <QTableView>
#include <QTemporaryDir>
#include <QProgressDialog>
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"
#include "support/radio/PtyPair.h"
#include "maps/NetatmoWeather.h"
#include "platform/NotificationNames.h"

namespace tvk::rig::icom::ui {
namespace {

using test::FakeCivRadio;

struct WindowModelCase {
    const char *model;
    FakeCivRadio::Full profile;
    const char *className;
    double dialKHz;
    const char *rfPower;  // the slider function used
    int band;              // a band key, 0: the keys wait for the band tables
    const char *bandRead;  // the first band-stack read it sends
};

const WindowModelCase kWindowCases[] = {
    {"IC-9700-Ctrl", FakeCivRadio::Full::IC9700, "WinIC9700_Full_Controller", 145500.0, "RF power", 2, "1A 01 02 01"},
    {"IC-7610-Ctrl", FakeCivRadio::Full::IC7610, "WinIC7610_Full_Controller", 7030.5, "RF power", 5, "1A 01 05 01"},
    {"IC-705-Ctrl", FakeCivRadio::Full::IC705, "WinIC705_Full_Controller", 7030.5, "RF power", 13, "1A 01 13 01"},
    {"IC-7300-Ctrl", FakeCivRadio::Full::IC7300, "WinIC7300_Full_Controller", 7030.5, "RF power", 5, "1A 01 05 01"},
};

class IcomWindowTest : public rigtest::FakeRadioLinkTest {
protected:
    void SetUp() override
    {
        FakeRadioLinkTest::SetUp();
        installIcomEngine();
        installIcomWindows();
    }
    IcomFullControllerWindow *start(FakeCivRadio &fake, const WindowModelCase &c)
    {
        fake.useFullControlProfile(c.profile);
        startOn(fake, QString::fromLatin1(c.model), QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        if (!runUntil([&] { return fake.transceive; }, 3000))
            return nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *win = qobject_cast<IcomFullControllerWindow *>(w);
                win && win->engine() == controller->usedTrx())
                return win;
        return nullptr;
    }
};

TEST_F(IcomWindowTest, eachWindowOpensFollowsTheDialAndDrivesTheRadio)
{
    for (const WindowModelCase &c : kWindowCases) {
        SCOPED_TRACE(c.model);
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, c);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.className));
        EXPECT_TRUE(w->isVisible()) << "shown when the engine is made";

        fake.turnDial(c.dialKHz);
        EXPECT_TRUE(runUntil([&] { return w->activeFrequencyLabel()->numericValue() == c.dialKHz; }));

        // Mode: pending at once, the radio's report lights it.
        QAbstractButton *cw = w->button(IcomControl::Mode, 0x03);
        ASSERT_NE(cw, nullptr);
        QTest::mouseClick(cw, Qt::LeftButton);
        EXPECT_EQ(lampOf(cw), IcomLamp::Yellow);
        ASSERT_TRUE(runUntil([&] { return fake.mode == 0x03; }));
        EXPECT_TRUE(runUntil([&] { return lampOf(cw) == IcomLamp::Green; }, 4000));
        EXPECT_TRUE(w->modeLabel()->text().startsWith(QStringLiteral("CW")));

        // A slider: the level reaches the radio, the radio's value comes back.
        IcomSliderAssyWidget *view = w->sliderViews().first();
        view->functionBox()->setCurrentIndex(view->functionBox()->findText(QString::fromLatin1(c.rfPower)));
        view->slider()->setValue(50);
        ASSERT_TRUE(runUntil([&] { return fake.levels.value(0x0A) == 127; }, 2000));
        fake.levels[0x0A] = 255;
        EXPECT_TRUE(runUntil([&] { return view->slider()->value() == 100; }, 4000)) << "read back by the poll";

        // Band: the key asks for the band's three stacked registers; this
        // radio has none stored, so no choice comes and the poll goes on.
        if (c.band) {
            QTest::mouseClick(w->button(IcomControl::Band, c.band), Qt::LeftButton);
            EXPECT_TRUE(runUntil([&] { return fake.commands.contains(QLatin1String(c.bandRead)); }));
            EXPECT_TRUE(runUntil([&] { return !w->engine()->isPollBroken(); },
                                 IcomFullControllerWindow::kBandStackWaitMs + 2000));
            EXPECT_EQ(w->bandStackChoice(), nullptr);
        } else {
            EXPECT_FALSE(w->button(IcomControl::Band, 5)->isEnabled());
        }

        // Split: a long click where the button has one, else a click.
        auto *split = qobject_cast<LongClickButton *>(w->button(IcomControl::Split));
        ASSERT_NE(w->button(IcomControl::Split), nullptr);
        if (split) {
            test::longPress(split);
        } else {
            QTest::mouseClick(w->button(IcomControl::Split), Qt::LeftButton);
        }
        ASSERT_TRUE(runUntil([&] { return fake.split; }));
        const QByteArray model(c.model);
        const IcomLamp splitOn = model == "IC-9700-Ctrl" || model == "IC-705-Ctrl" ? IcomLamp::Green : IcomLamp::Red;
        EXPECT_TRUE(runUntil([&] { return lampOf(w->button(IcomControl::Split)) == splitOn; }, 4000));

        // Closing only hides (and is never refused: that would stop the
        // program quitting); the menu brings it back.
        QCloseEvent closing;
        QApplication::sendEvent(w, &closing);
        EXPECT_TRUE(closing.isAccepted());
        w->close();
        EXPECT_FALSE(w->isVisible());
        platform::NotificationCenter::defaultCenter().post(w->engine()->profile().showWindowNote);
        EXPECT_TRUE(w->isVisible());
        controller.reset();
        settle(50);
    }
}

// Each window fits a laptop's 1366x768 screen: it shrinks that far, and every
// macro key can be brought into view by scrolling. A window that keyed the
// radio with its PTT key unkeys it when it is closed.
TEST_F(IcomWindowTest, eachWindowFitsASmallScreenAndUnkeysWhenClosed)
{
    for (const WindowModelCase &c : kWindowCases) {
        SCOPED_TRACE(c.model);
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, c);
        ASSERT_NE(w, nullptr);
        const QSize smallest = w->minimumSizeHint();
        EXPECT_LE(smallest.width(), 1366);
        EXPECT_LE(smallest.height(), 768 - 60);  // a panel and the title bar
        w->resize(1366, 768 - 60);
        QApplication::processEvents();
        auto *scroll = w->findChild<QScrollArea *>(QStringLiteral("scrollPanels"));
        ASSERT_NE(scroll, nullptr);
        const QList<QPushButton *> macros = w->findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^buttonMacro_")));
        ASSERT_FALSE(macros.isEmpty());
        for (QPushButton *m : macros) {
            scroll->ensureWidgetVisible(m);
            QApplication::processEvents();
            const QRect inView(m->mapTo(scroll->viewport(), QPoint(0, 0)), m->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(inView)) << qPrintable(m->objectName());
        }

        // The wheel over a pop-up or slider that does not have the keyboard
        // scrolls the panels and leaves the control (and the radio) as it was.
        QScrollBar *bar = scroll->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // A slider's pop-up, and a slider given a function.
        ASSERT_GE(w->sliderViews().size(), 2);
        QComboBox *box = w->sliderViews()[0]->functionBox();
        QComboBox *sliderFunction = w->sliderViews()[1]->functionBox();
        sliderFunction->setCurrentIndex(1);
        QApplication::processEvents();
        QSlider *slider = w->sliderViews()[1]->slider();
        ASSERT_TRUE(box->isVisibleTo(w) && slider->isVisibleTo(w));
        const struct {
            QWidget *control;
            int delta;  // the way that would change it
            std::function<int()> setting;
        } turns[] = {
            {box, -120, [&] { return box->currentIndex(); }},
            {slider, 120, [&] { return slider->value(); }},
        };
        for (const auto &t : turns) {
            bar->setValue(bar->maximum() / 2);
            const int before = t.setting();
            QWheelEvent wheel(QPointF(2, 2), t.control->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, t.delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(t.control, &wheel);
            EXPECT_EQ(t.setting(), before) << qPrintable(t.control->objectName());
            EXPECT_NE(bar->value(), bar->maximum() / 2) << qPrintable(t.control->objectName());
        }

        QTest::mouseClick(w->button(IcomControl::Ptt), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return fake.ptt; }, 4000));
        w->close();
        EXPECT_TRUE(runUntil([&] { return !fake.ptt; }, 4000)) << "closing the window left the radio keyed";
    }
}

TEST_F(IcomWindowTest, ic7300BandButtonOffersTheRadiosRegisters)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[3]);
    ASSERT_NE(w, nullptr);
    // Registers of 20 m: 14.100 USB, 14.025 CW-R FIL3, 14.074 USB data.
    fake.bandStackStore[QByteArray::fromHex("0501")] = QByteArray::fromHex("0000101400 01 02 00 000885 000885");
    fake.bandStackStore[QByteArray::fromHex("0502")] = QByteArray::fromHex("0050021400 07 03 00 000885 000885");
    fake.bandStackStore[QByteArray::fromHex("0503")] = QByteArray::fromHex("0040071400 01 01 10 000885 000885");
    QTest::mouseClick(w->button(IcomControl::Band, 5), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return w->bandStackChoice() && w->bandStackChoice()->isVisible(); }));
    auto *second = w->bandStackChoice()->findChild<QPushButton *>(QStringLiteral("buttonBsrSelect_2"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->text().contains(QStringLiteral("CW-R")));
    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return fake.freqA == 14025.0 && fake.mode == 0x07; }));
    EXPECT_FALSE(w->engine()->isPollBroken()) << "the poll runs again after the choice";

    // Tuner: long click tunes, at the head.
    test::longPress(w->button(IcomControl::Tuner));
    EXPECT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("1C 01 02")); }));

    // Frequency entry: a number tunes, anything else is refused.
    EXPECT_TRUE(w->enterFrequency(QStringLiteral("7050")));
    EXPECT_TRUE(runUntil([&] { return fake.freqA == 7050.0; }));
    fake.commands.clear();
    EXPECT_FALSE(w->enterFrequency(QStringLiteral("??")));
    settle(200);
    EXPECT_FALSE(fake.commands.contains(QStringLiteral("0F 01")));
}

// An IC-9700 register with FM, DUP- and 600 kHz: the offset and the duplex
// direction reach the radio ahead of frequency, mode and data; a simplex
// register still sends its direction and offset.
TEST_F(IcomWindowTest, ic9700PickedRegisterSendsOffsetAndDuplexFirst)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[0]);
    ASSERT_NE(w, nullptr);
    const quint8 a = w->engine()->icomAddress();
    const auto stored = [&](int reg, double kHz, int duplex) {
        memories::Memory9k7 m;
        m.isClear = false;
        m.frequencyA = kHz;
        m.modeIdxA = 5;  // FM
        m.duplex1 = duplex;
        m.offset1 = duplex ? 600 : 0;
        const QByteArray f = *memories::bandRegisterFrame9700(a, 1, reg, m);
        fake.bandStackStore[QByteArray("\x01", 1) + char(reg)] = f.mid(8, f.size() - 9);
    };
    stored(1, 145000.0, 0);
    stored(2, 145600.0, 1);
    stored(3, 145200.0, 2);
    const struct {
        int button;
        double kHz;
        const char *duplex, *offset;
    } picks[] = {{2, 145600.0, "0F 11", "0D 00 60 00"}, {1, 145000.0, "0F 10", "0D 00 00 00"}};
    for (const auto &p : picks) {
        SCOPED_TRACE(p.button);
        QTest::mouseClick(w->button(IcomControl::Band, 1), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return w->bandStackChoice() && w->bandStackChoice()->isVisible(); }));
        auto *b = w->bandStackChoice()->findChild<QPushButton *>(QStringLiteral("buttonBsrSelect_%1").arg(p.button));
        ASSERT_NE(b, nullptr);
        fake.commands.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return fake.freqA == p.kHz && fake.commands.contains(QStringLiteral("1A 06 00 00")); }));
        const auto first = [&](const QString &prefix) {
            for (int i = 0; i < fake.commands.size(); ++i)
                if (fake.commands[i].startsWith(prefix))
                    return i;
            return -1;
        };
        const int offset = first(QLatin1String(p.offset)), duplex = first(QLatin1String(p.duplex)),
                  mode = first(QStringLiteral("06 05")), data = first(QStringLiteral("1A 06 00 00"));
        ASSERT_GE(offset, 0);
        EXPECT_LT(offset, duplex);
        EXPECT_LT(duplex, mode);
        EXPECT_LT(mode, data);
        EXPECT_FALSE(w->engine()->isPollBroken());
    }
}

// On the IC-9700 the band-stack choice, taken or cancelled, closes the
// band-stack editor, which puts its nine blank registers back.
TEST_F(IcomWindowTest, ic9700BandStackChoiceClosesTheBandStackEditor)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[0]);
    ASSERT_NE(w, nullptr);
    const quint8 a = w->engine()->icomAddress();
    for (int reg = 1; reg <= 3; ++reg) {
        memories::Memory9k7 m;
        m.isClear = false;
        m.frequencyA = 145000.0 + reg * 100.0;
        m.modeIdxA = 5;
        const QByteArray f = *memories::bandRegisterFrame9700(a, 1, reg, m);
        fake.bandStackStore[QByteArray("\x01", 1) + char(reg)] = f.mid(8, f.size() - 9);
    }
    for (const char *button : {"buttonBsrSelect_2", "Cancel"}) {
        SCOPED_TRACE(button);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEditBsr")), Qt::LeftButton);
        ASSERT_NE(w->bandStackEditor(), nullptr);
        ASSERT_TRUE(w->bandStackEditor()->isVisible());
        w->store().registers9700()[4].frequencyA = 433000.0;  // "70cm 2:", as read or typed
        QTest::mouseClick(w->button(IcomControl::Band, 1), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return w->bandStackChoice() && w->bandStackChoice()->isVisible(); }));
        QPushButton *b = nullptr;
        for (QPushButton *p : w->bandStackChoice()->findChildren<QPushButton *>())
            if (p->objectName() == QLatin1String(button) || p->text() == QLatin1String(button))
                b = p;
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(w->bandStackEditor()->isVisible());
        EXPECT_EQ(w->store().registers9700()[4].frequencyA, 0.0);
        EXPECT_EQ(w->store().registers9700()[4].name, QStringLiteral("70cm 2:"));
        EXPECT_TRUE(runUntil([&] { return !w->engine()->isPollBroken(); }));
    }
}

// The IC-7610's register choice, picked or cancelled, closes its band-stack
// editor too; a pick restores the register's mode and data mode.
TEST_F(IcomWindowTest, ic7610BandStackChoiceClosesTheBandStackEditor)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[1]);
    ASSERT_NE(w, nullptr);
    // Registers of 40 m: 7.074 RTTY-R D1 FIL1, 7.073 PSK, 7.071 PSK-R D2 FIL3.
    fake.bandStackStore[QByteArray::fromHex("0301")] = QByteArray::fromHex("0040070700 08 01 10 000885 000885");
    fake.bandStackStore[QByteArray::fromHex("0302")] = QByteArray::fromHex("0030070700 12 02 00 000885 000885");
    fake.bandStackStore[QByteArray::fromHex("0303")] = QByteArray::fromHex("0010070700 13 03 20 000885 000885");
    for (const char *button : {"buttonBsrSelect_1", "Cancel"}) {
        SCOPED_TRACE(button);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEditBsr")), Qt::LeftButton);
        ASSERT_NE(w->bandStackEditor(), nullptr);
        ASSERT_TRUE(w->bandStackEditor()->isVisible());
        QTest::mouseClick(w->button(IcomControl::Band, 3), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return w->bandStackChoice() && w->bandStackChoice()->isVisible(); }));
        QPushButton *b = nullptr;
        for (QPushButton *p : w->bandStackChoice()->findChildren<QPushButton *>())
            if (p->objectName() == QLatin1String(button) || p->text() == QLatin1String(button))
                b = p;
        ASSERT_NE(b, nullptr);
        fake.commands.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(w->bandStackEditor()->isVisible());
        if (QLatin1String(button) == QLatin1String("Cancel")) {
            settle(200);
            EXPECT_FALSE(fake.commands.contains(QStringLiteral("06 08 01")));
        } else {
            EXPECT_TRUE(runUntil([&] {
                return fake.commands.contains(QStringLiteral("06 08 01")) &&
                       fake.commands.contains(QStringLiteral("1A 06 01 01"));
            }));
        }
    }
}

TEST_F(IcomWindowTest, ic705TonesAndPopovers)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[2]);
    ASSERT_NE(w, nullptr);
    auto *tone = w->findChild<QComboBox *>(QStringLiteral("popToneFreq"));
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->count(), 50);
    tone->setCurrentIndex(49);
    emit tone->activated(49);
    EXPECT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("1B 00 00 25 41")); }));
    auto *dtcs = w->findChild<QComboBox *>(QStringLiteral("popDtcsCodes"));
    auto *pol = w->findChild<QComboBox *>(QStringLiteral("popDtcsPol"));
    dtcs->setCurrentIndex(104);
    pol->setCurrentIndex(3);
    emit pol->activated(3);
    EXPECT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("1B 02 11 07 54")); }));

    // The tone function the radio reports: 00..03 as they stand, above that
    // two places lower (the panel sends item 4 as 06).
    auto *function = w->findChild<QComboBox *>(QStringLiteral("popToneFunction"));
    ASSERT_NE(function, nullptr);
    for (const auto &[reply, item] : {std::pair{"165D01", 1}, std::pair{"165D04", 2}, std::pair{"165D05", 3},
                                      std::pair{"165D06", 4}}) {
        w->engine()->newDataFromTrx_2(QByteArray::fromHex(reply));
        EXPECT_EQ(function->currentIndex(), item) << reply;
    }

    // D-STAR squelch and the sweep speed reach the radio; the pop-ups follow its reports.
    auto *dvSql = w->findChild<QComboBox *>(QStringLiteral("popDvSqlFct"));
    auto *dsql = w->findChild<QComboBox *>(QStringLiteral("popDsqlCode"));
    ASSERT_TRUE(dvSql && dsql);
    dsql->setCurrentIndex(99);
    emit dsql->activated(99);
    EXPECT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("1B 07 99")); }));
    dvSql->setCurrentIndex(1);
    emit dvSql->activated(1);
    EXPECT_TRUE(runUntil([&] { return fake.switches.value(0x5B) == 1; }));
    fake.switches[0x5B] = 2;
    EXPECT_TRUE(runUntil([&] { return dvSql->currentIndex() == 2; }, 4000)) << "read back by the poll";
    auto *slow = w->findChild<QPushButton *>(QStringLiteral("buttonScopeSlow"));
    ASSERT_NE(slow, nullptr);
    QTest::mouseClick(slow, Qt::LeftButton);
    EXPECT_EQ(lampOf(slow), IcomLamp::Yellow);
    EXPECT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("27 1A 00 02")); }));

    // One popover out at a time; a closed one gives its content back.
    ASSERT_GE(w->popovers().size(), 2);
    IcomPopover *a = w->popovers()[0], *b = w->popovers()[1];
    a->popOut(nullptr);
    EXPECT_TRUE(a->isOut());
    EXPECT_EQ(a->content()->parentWidget(), a);
    b->popOut(nullptr);
    EXPECT_FALSE(a->isOut());
    EXPECT_TRUE(b->isOut());
    EXPECT_EQ(a->content()->parentWidget(), a->box());
    ASSERT_EQ(w->popoverButtons().size(), w->popovers().size());
    for (int i = 0; i < w->popovers().size(); ++i)
        EXPECT_EQ(w->popoverButtons()[i]->isEnabled(), w->popovers()[i] == b) << "only the open panel's button";
    b->hide();
    EXPECT_EQ(b->content()->parentWidget(), b->box());
    for (QPushButton *button : w->popoverButtons())
        EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(IcomPopover::openOne(), nullptr);
}

// Every section of each window pops out: its content leaves the box for the
// frame and comes back, only its own button stays usable meanwhile, and the
// controls inside keep working while they are out.
struct WindowSectionsCase {
    int window;  // row of kWindowCases
    QStringList sections;
    int sliders;
    bool levelOpensRight;
};

TEST_F(IcomWindowTest, everySectionPopsOutAloneAndComesHome)
{
    const QStringList common = {"Active", "Inactive", "Status", "Mode", "Vfo", "Misc", "Ptt", "Level", "Scope",
                                "Settings", "Macro"};
    const WindowSectionsCase cases[] = {
        {0, common + QStringList{"Mems", "QuickMem", "Position"}, 9, true},
        {1, common + QStringList{"Band", "Mems", "Memories", "QuickMem"}, 10, true},
        {2, common + QStringList{"Band", "Tone", "Memories"}, 10, false},
        {3, common + QStringList{"Band", "Memories"}, 9, false},
    };
    for (const WindowSectionsCase &c : cases) {
        const WindowModelCase &m = kWindowCases[c.window];
        SCOPED_TRACE(m.model);
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, m);
        ASSERT_NE(w, nullptr);
        QStringList have = w->sectionNames(), want = c.sections;
        have.sort();
        want.sort();
        EXPECT_EQ(have, want);
        EXPECT_EQ(int(w->sliderViews().size()), c.sliders);
        EXPECT_EQ(w->popover(QStringLiteral("Level"))->edge(),
                  c.levelOpensRight ? IcomPopover::Edge::Right : IcomPopover::Edge::Above);
        // Controls that are off stay off through a pop-out and back.
        QList<QWidget *> disabled;
        for (QWidget *x : w->findChildren<QWidget *>())
            if (!x->isEnabled() && !w->popoverButtons().contains(x))
                disabled << x;
        for (const QString &name : std::as_const(want)) {
            SCOPED_TRACE(name.toStdString());
            IcomPopover *p = w->popover(name);
            QPushButton *out = w->findChild<QPushButton *>(QStringLiteral("buttonPop") + name);
            auto *box = w->findChild<QWidget *>(QStringLiteral("box") + name);
            ASSERT_TRUE(p && out && box);
            ASSERT_EQ(p->box(), box);
            QTest::mouseClick(out, Qt::LeftButton);
            ASSERT_TRUE(p->isOut());
            EXPECT_EQ(IcomPopover::openOne(), p);
            EXPECT_EQ(p->content()->parentWidget(), p);
            EXPECT_FALSE(box->isAncestorOf(p->content())) << "the box is empty while out";
            for (QPushButton *b : w->popoverButtons())
                EXPECT_EQ(b->isEnabled(), b == out) << b->objectName().toStdString();
            for (QWidget *x : std::as_const(disabled))
                EXPECT_FALSE(x->isEnabled()) << x->objectName().toStdString();
            p->hide();
            EXPECT_EQ(p->content()->parentWidget(), box);
            EXPECT_TRUE(p->content()->isVisibleTo(box));
            for (QPushButton *b : w->popoverButtons())
                EXPECT_TRUE(b->isEnabled());
        }
        EXPECT_EQ(IcomPopover::openOne(), nullptr);

        // A mode key pressed in the popped-out Mode section reaches the radio.
        w->popover(QStringLiteral("Mode"))->popOut(w->popoverButton(QStringLiteral("Mode")));
        QAbstractButton *usb = w->button(IcomControl::Mode, 0x01);
        ASSERT_EQ(usb->window(), w->popover(QStringLiteral("Mode")));
        QTest::mouseClick(usb, Qt::LeftButton);
        EXPECT_TRUE(runUntil([&] { return fake.mode == 0x01; }));
        // The window going hides the frame and brings the section home.
        w->hide();
        EXPECT_FALSE(w->popover(QStringLiteral("Mode"))->isOut());
        EXPECT_EQ(usb->window(), w);
        for (QPushButton *b : w->popoverButtons())
            EXPECT_TRUE(b->isEnabled());
        controller.reset();
        settle(50);
    }
}

// The settings' check boxes of each window: read at set-up, stored at each
// change (the IC-7610 keeps them as 0 and 1).
TEST_F(IcomWindowTest, optionBoxesReadAndKeepTheirSettings)
{
    struct OptionCase {
        int window;
        const char *box;
        const char *key;
        bool asInteger;
    };
    const OptionCase cases[] = {
        {0, "checkSwapFixedEdges", "IC9700_SetFixedEdges", false},
        {0, "checkAutoRepeater", "IC9700_AutoRepeater", false},
        {0, "checkAutoHold", "IC9700_AutoHold", false},
        {0, "checkAutoReference", "IC9700_AutoReference", false},
        {1, "checkSwapFixedEdges", "IC7610_SetFixedEdges", true},
        {1, "checkAutoHold", "IC7610_AutoHold", true},
        {1, "checkReferencePerSpan", "IC7610_SetReferenceSpan", true},
        {1, "checkAutoReference", "IC7610_AutoReference", true},
        {1, "checkAutoReference_Sub", "IC7610_AutoReference_Sub", true},
        {2, "checkSwapFixedEdges", "IC705_SetFixedEdges", false},
        {2, "checkAutoHold", "IC705_AutoHold", false},
        {2, "checkAutoRepeater", "IC705_AutoRepeater", false},
        {2, "checkAutoReference", "IC705_SetReference", false},
        {2, "checkAutoReferenceSet", "IC705_AutoReference", false},
        {3, "checkSwapFixedEdges", "IC7300_SetFixedEdges", false},
        {3, "checkAutoHold", "IC7300_AutoHold", false},
        {3, "checkAutoReference", "IC7300_AutoReference", false},
    };
    auto &prefs = platform::UserDefaults::standard();
    for (int window = 0; window < 4; ++window) {
        SCOPED_TRACE(kWindowCases[window].model);
        for (const OptionCase &c : cases)
            if (c.window == window) {
                if (c.asInteger)
                    prefs.setInteger(QString::fromLatin1(c.key), 1);
                else
                    prefs.setBool(QString::fromLatin1(c.key), true);
            }
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, kWindowCases[window]);
        ASSERT_NE(w, nullptr);
        for (const OptionCase &c : cases) {
            if (c.window != window)
                continue;
            SCOPED_TRACE(c.box);
            auto *check = w->findChild<QCheckBox *>(QString::fromLatin1(c.box));
            ASSERT_NE(check, nullptr);
            EXPECT_TRUE(check->isChecked()) << "read at set-up";
            check->click();
            const QString key = QString::fromLatin1(c.key);
            if (c.asInteger)
                EXPECT_EQ(prefs.integerForKey(key), 0);
            else
                EXPECT_FALSE(prefs.boolForKey(key));
            check->click();
            EXPECT_TRUE(c.asInteger ? prefs.integerForKey(key) == 1 : prefs.boolForKey(key));
        }
        controller.reset();
        settle(50);
    }
}

// Where a popped-out section opens: above its button, or to its right, and
// turned to the other side when the screen has no room there.
TEST(IcomPopoverPlaceTest, opensBesideItsButtonAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    struct PlaceCase {
        const char *what;
        QRect anchor;
        QSize size;
        IcomPopover::Edge edge;
        QPoint at;
    };
    const PlaceCase cases[] = {
        {"above, room enough", {500, 400, 24, 20}, {300, 200}, IcomPopover::Edge::Above, {500, 200}},
        {"above, no room: below", {500, 100, 24, 20}, {300, 200}, IcomPopover::Edge::Above, {500, 120}},
        {"right, room enough", {500, 400, 24, 20}, {300, 200}, IcomPopover::Edge::Right, {524, 400}},
        {"right, no room: left", {900, 400, 24, 20}, {300, 200}, IcomPopover::Edge::Right, {600, 400}},
        {"kept inside at the bottom", {500, 700, 24, 20}, {300, 200}, IcomPopover::Edge::Right, {524, 600}},
        {"kept inside at the right", {900, 400, 24, 20}, {300, 200}, IcomPopover::Edge::Above, {700, 200}},
        {"larger than the screen: its corner", {10, 10, 24, 20}, {1200, 900}, IcomPopover::Edge::Above, {0, 0}},
        {"no screen known", {500, 100, 24, 20}, {300, 200}, IcomPopover::Edge::Above, {500, -100}},
    };
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QRect on = QLatin1String(c.what) == QLatin1String("no screen known") ? QRect() : screen;
        EXPECT_EQ(IcomPopover::placeBeside(c.anchor, c.size, c.edge, on), c.at);
    }
}

TEST_F(IcomWindowTest, ic9700MemoriesComeBackIntoTheStore)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[0]);
    ASSERT_NE(w, nullptr);
    IcomEngine *engine = w->engine();
    memories::Memory9k7 m;
    m.isClear = false;
    m.bandIndex = 1;
    m.channel = 3;
    m.frequencyA = 145500.0;
    m.modeIdxA = 5;
    m.name = QStringLiteral("Calling");
    engine->addDataToSend(*memories::writeMemoryFrame9700(engine->icomAddress(), m));
    engine->addDataToSend(memories::readMemoryFrame9700(engine->icomAddress(), 1, 3));
    ASSERT_TRUE(runUntil([&] { return !w->store().memories9700(1)[2].isClear; }));
    EXPECT_EQ(w->store().memories9700(1)[2].name, QStringLiteral("Calling"));
}

TEST_F(IcomWindowTest, keyEditorsWriteBackOnlyWhatTheRadioReported)
{
    // IC-705: MIC B is never answered (the radio says NG).
    {
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, kWindowCases[2]);
        ASSERT_NE(w, nullptr);
        for (const auto &[item, v] : {std::pair{367, 0x02}, {368, 0x01}, {74, 0x00}, {76, 0x02}, {77, 0x28}})
            fake.menuItems[item] = QByteArray(1, char(v));
        fake.menuItems.remove(75);
        auto *open = w->findChild<QPushButton *>(QStringLiteral("buttonEditButtons"));
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open, Qt::LeftButton);
        IcomKeyEditorDialog *ed = w->keyEditor();
        ASSERT_NE(ed, nullptr);
        EXPECT_TRUE(ed->isVisible());
        EXPECT_FALSE(ed->saveButton()->isEnabled()) << "Save waits for the radio";
        auto *micA = ed->findChild<QComboBox *>(QStringLiteral("popMicA"));
        auto *micB = ed->findChild<QComboBox *>(QStringLiteral("popMicB"));
        auto *micDn = ed->findChild<QComboBox *>(QStringLiteral("popMicDn"));
        ASSERT_TRUE(micA && micB && micDn);
        EXPECT_EQ(micA->count(), 31);
        ASSERT_TRUE(runUntil([&] { return micDn->isEnabled() && micDn->currentIndex() == 28; }, 3000));
        ASSERT_TRUE(runUntil([&] { return ed->saveButton()->isEnabled(); }, IcomKeyEditorDialog::kReplyWaitMs + 2000));
        EXPECT_FALSE(micB->isEnabled()) << "no reply: not editable";
        micA->setCurrentIndex(30);  // "Tuner"
        QTest::mouseClick(ed->saveButton(), Qt::LeftButton);
        EXPECT_FALSE(ed->isVisible());
        EXPECT_TRUE(runUntil([&] { return fake.menuItems.value(74) == QByteArray(1, char(0x30)); }));
        settle(300);
        EXPECT_FALSE(fake.menuItems.contains(75)) << "the unanswered setting is never written";
        EXPECT_EQ(fake.menuItems.value(77), QByteArray(1, char(0x28)));
        controller.reset();
        settle(50);
    }
    // IC-9700: everything answers, Save is offered as soon as it has.
    {
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, kWindowCases[0]);
        ASSERT_NE(w, nullptr);
        for (int item = 343; item <= 347; ++item)
            fake.menuItems[item] = QByteArray(1, char(0x01));
        w->openKeyEditor();
        IcomKeyEditorDialog *ed = w->keyEditor();
        ASSERT_TRUE(runUntil([&] { return ed->saveButton()->isEnabled(); }, IcomKeyEditorDialog::kReplyWaitMs - 500));
        auto *key1 = ed->findChild<QComboBox *>(QStringLiteral("popSelectButtonFunction_1"));
        ASSERT_NE(key1, nullptr);
        EXPECT_EQ(key1->currentIndex(), 1);
        key1->setCurrentIndex(key1->findText(QStringLiteral("SPLIT")));
        QTest::mouseClick(ed->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("1A 05 03 46 26")); }));
        EXPECT_EQ(fake.menuItems.value(346), QByteArray(1, char(0x26)));
    }
}

TEST_F(IcomWindowTest, ic9700SatelliteRefreshAndOptionSwitches)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[0]);
    ASSERT_NE(w, nullptr);
    auto *toggle = w->findChild<QPushButton *>(QStringLiteral("buttonToggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isVisibleTo(w)) << "only in satellite mode";
    fake.satellite = true;
    ASSERT_TRUE(runUntil([&] { return toggle->isVisibleTo(w); }, 4000));
    fake.commands.clear();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(w->engine()->satRefreshOn());
    EXPECT_EQ(lampOf(toggle), IcomLamp::Green);
    ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("07 D1")); }));
    EXPECT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("07 D0")); }));
    EXPECT_FALSE(fake.subSelected) << "MAIN selected again after the look at SUB";
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(w->engine()->satRefreshOn());
    EXPECT_EQ(lampOf(toggle), IcomLamp::Grey);

    auto &prefs = platform::UserDefaults::standard();
    for (const auto &[box, key] : {std::pair{"checkSwapFixedEdges", "IC9700_SetFixedEdges"},
                                   {"checkAutoRepeater", "IC9700_AutoRepeater"}, {"checkAutoHold", "IC9700_AutoHold"},
                                   {"checkAutoReference", "IC9700_AutoReference"}}) {
        auto *check = w->findChild<QCheckBox *>(QString::fromLatin1(box));
        ASSERT_NE(check, nullptr) << box;
        prefs.setBool(QString::fromLatin1(key), true);
        check->setChecked(true);
        check->click();
        EXPECT_FALSE(prefs.boolForKey(QString::fromLatin1(key))) << key << ": stored at once";
    }
}

TEST_F(IcomWindowTest, aClickOnAFrequencyDigitTunesTheRadio)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[3]);
    ASSERT_NE(w, nullptr);
    fake.turnDial(7030.5);
    common::ClickableTextField *qrg = w->activeFrequencyLabel();
    ASSERT_TRUE(runUntil([&] { return qrg->numericValue() == 7030.5; }));
    // The rightmost digit, upper half: one hertz up.
    const QPoint up(qrg->width() - 2, 2);
    ASSERT_EQ(qrg->stepAt(up).value_or(0.0), 0.001);
    QTest::mouseClick(qrg, Qt::LeftButton, {}, up);
    EXPECT_TRUE(runUntil([&] { return qAbs(fake.freqA - 7030.501) < 1e-6; }));
    // The other read-out tunes VFO B.
    common::ClickableTextField *other = w->inactiveFrequencyLabel();
    ASSERT_TRUE(runUntil([&] { return other->numericValue() > 1.0; }));
    const double b = other->numericValue();
    const QPoint down(other->width() - 2, other->height() - 2);
    QTest::mouseClick(other, Qt::LeftButton, {}, down);
    EXPECT_TRUE(runUntil([&] { return qAbs(fake.freqB - (b - 0.001)) < 1e-6; }));
}

TEST_F(IcomWindowTest, theRemainingPanelControlsReachTheRadio)
{
    const auto clickOn = [](IcomFullControllerWindow *w, const char *name) {
        auto *b = w->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    };
    const auto choose = [](IcomFullControllerWindow *w, const char *name, int index) {
        auto *pop = w->findChild<QComboBox *>(QString::fromLatin1(name));
        ASSERT_NE(pop, nullptr) << name;
        pop->setCurrentIndex(index);
        emit pop->activated(index);
    };
    {
        SCOPED_TRACE("IC-9700");
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, kWindowCases[0]);
        ASSERT_NE(w, nullptr);
        fake.turnDial(145500.0);
        ASSERT_TRUE(runUntil([&] { return w->engine()->state().activeFrequency == 145500.0; }));
        QTest::mouseClick(w->button(IcomControl::Rps), Qt::LeftButton);
        clickOn(w, "pushC1Channel");
        choose(w, "popCtrlTone", 8);
        EXPECT_TRUE(runUntil([&] {
            return fake.commands.contains(QStringLiteral("0F 13")) && fake.commands.contains(QStringLiteral("1A 00 01 01 06")) &&
                   fake.commands.contains(QStringLiteral("1B 00 08 85"));
        }));
        controller.reset();
        settle(50);
    }
    {
        SCOPED_TRACE("IC-7610");
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, kWindowCases[1]);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->button(IcomControl::MemClear), Qt::LeftButton);
        choose(w, "popMemory", 99);  // P1
        // The attenuator: off, then 3 to 45 dB in steps of 3 dB.
        auto *att = w->findChild<QComboBox *>(QStringLiteral("popAtt"));
        ASSERT_NE(att, nullptr);
        EXPECT_EQ(att->count(), 16);
        choose(w, "popAtt", 15);
        choose(w, "popAtt", 1);
        auto *ignore = w->findChild<QCheckBox *>(QStringLiteral("checkIgnoreSubFrequency"));
        ASSERT_NE(ignore, nullptr);
        ignore->click();
        EXPECT_TRUE(w->engine()->ignoresSub());
        EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("IgnoreSubVFO")), 1);
        EXPECT_TRUE(runUntil([&] {
            return fake.commands.contains(QStringLiteral("0B")) && fake.commands.contains(QStringLiteral("08 01 00")) &&
                   fake.commands.contains(QStringLiteral("11 45")) && fake.commands.contains(QStringLiteral("11 03"));
        }));
        ignore->click();
        controller.reset();
        settle(50);
    }
    {
        SCOPED_TRACE("IC-705");
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, kWindowCases[2]);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->button(IcomControl::Compressor), Qt::LeftButton);
        QTest::mouseClick(w->button(IcomControl::Preamp, 2), Qt::LeftButton);
        EXPECT_TRUE(runUntil([&] { return fake.switches.value(0x44) == 1 && fake.switches.value(0x02) == 2; }));
        controller.reset();
        settle(50);
    }
    {
        SCOPED_TRACE("IC-7300");
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, kWindowCases[3]);
        ASSERT_NE(w, nullptr);
        choose(w, "popTuningStep", 3);
        choose(w, "popBreakIn", 1);
        EXPECT_TRUE(runUntil([&] {
            return fake.commands.contains(QStringLiteral("10 03")) && fake.switches.value(0x47) == 1;
        }));
    }
}

// The PTT key keys as the radio's own PTT does: ahead of what waits in the
// queue on every model but the IC-7300, whose key waits its turn.
TEST_F(IcomWindowTest, thePttKeyGoesAheadOfWaitingFramesButOnTheIc7300)
{
    struct Case {
        const WindowModelCase &window;
        bool ahead;
    };
    for (const Case &c : {Case{kWindowCases[1], true}, Case{kWindowCases[2], true}, Case{kWindowCases[3], false}}) {
        SCOPED_TRACE(c.window.model);
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, c.window);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(runUntil([&] { return fake.linkQuiet(); }));
        for (const bool key : {true, false}) {
            fake.commands.clear();
            const QString waiting = QStringLiteral("1A 05 00 01");
            for (int i = 0; i < 10; ++i)
                w->engine()->addDataToSend(w->engine()->frame(QByteArray::fromHex("1A050001")));
            QTest::mouseClick(w->button(IcomControl::Ptt), Qt::LeftButton);
            ASSERT_TRUE(runUntil([&] { return fake.ptt == key && fake.commands.count(waiting) >= 10; }));
            const QString ptt = key ? QStringLiteral("1C 00 01") : QStringLiteral("1C 00 00");
            if (c.ahead)
                EXPECT_LT(fake.commands.indexOf(ptt), fake.commands.indexOf(waiting)) << fake.commands.join(u'|').toStdString();
            else
                EXPECT_GT(fake.commands.indexOf(ptt), fake.commands.lastIndexOf(waiting)) << fake.commands.join(u'|').toStdString();
            ASSERT_TRUE(runUntil([&] { return w->engine()->state().pttIsOn == key; }));
        }
        controller.reset();
        settle(50);
    }
}

TEST_F(IcomWindowTest, theChosenTransmitMeterIsReadAndKept)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[3]);
    ASSERT_NE(w, nullptr);
    auto *meter = w->findChild<QComboBox *>(QStringLiteral("popMeterSelect"));
    auto *scale = w->findChild<QLabel *>(QStringLiteral("viewScale"));
    ASSERT_TRUE(meter && scale);
    meter->setCurrentIndex(1);
    emit meter->activated(1);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("SelectedMeter7300")), 1);
    EXPECT_EQ(scale->text(), QStringLiteral("S")) << "receiving";
    fake.keyUp(true);
    EXPECT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("15 12")); }, 4000)) << "SWR read";
    EXPECT_TRUE(runUntil([&] { return scale->text() == QStringLiteral("SWR"); }, 4000));
    fake.keyUp(false);
    controller.reset();
    settle(50);
    FakeCivRadio again;
    w = start(again, kWindowCases[3]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("popMeterSelect"))->currentIndex(), 1) << "chosen again at set-up";
}

TEST_F(IcomWindowTest, theMiniPanelFollowsTheDialTunesAndComesBackNextTime)
{
    const QString key = QStringLiteral("IC7300_Win_Mini_open");
    {
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, kWindowCases[3]);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->miniWindow()->isVisible());
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonMini")), Qt::LeftButton);
        ASSERT_TRUE(w->miniWindow()->isVisible());
        fake.turnDial(14074.0);
        auto *qrg = w->miniWindow()->findChildren<common::ClickableTextField *>().value(0);
        ASSERT_NE(qrg, nullptr);
        ASSERT_TRUE(runUntil([&] { return qrg->numericValue() == 14074.0; }));
        QTest::mouseClick(qrg, Qt::LeftButton, {}, QPoint(qrg->width() - 2, 2));
        EXPECT_TRUE(runUntil([&] { return qAbs(fake.freqA - 14074.001) < 1e-6; }));
        controller.reset();
        settle(50);
        EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(key)) << "stored as the radio goes";
    }
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[3]);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->miniWindow()->isVisible()) << "open again at the next start";
    w->miniWindow()->close();
    controller.reset();
    settle(50);
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(key));
}

// The radio's GPS position on the panel: seven labels on the IC-9700, one
// line on the IC-705; a status of 0 shows "GPS is off".
TEST_F(IcomWindowTest, gpsPositionIsShownOnThePanel)
{
    struct Case {
        WindowModelCase window;
        int status;  // the status that asks for 23 00
        const char *label, *shown;
    };
    for (const Case &c : {Case{kWindowCases[0], 2, "labelLatitude", "48º8.500'N "},
                          Case{kWindowCases[2], 1, "labelGps", "GPS: JN58"}}) {
        SCOPED_TRACE(c.window.model);
        FakeCivRadio fake;
        fake.gpsStatus = quint8(c.status);
        fake.gpsBlock = QByteArray::fromHex("4808500001001134500001000520000100000000");
        IcomFullControllerWindow *w = start(fake, c.window);
        ASSERT_NE(w, nullptr);
        auto *label = w->findChild<QLabel *>(QString::fromLatin1(c.label));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(runUntil([&] { return label->text().startsWith(QString::fromUtf8(c.shown)); }, 5000))
            << label->text().toStdString();
        if (c.status == 2) {
            EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("labelLocationSource"))->text(), QStringLiteral("External GPS"));
        }
        fake.gpsStatus = 0;
        QLabel *source = c.status == 2 ? w->findChild<QLabel *>(QStringLiteral("labelLocationSource")) : label;
        EXPECT_TRUE(runUntil([&] { return source->text() == QStringLiteral("GPS is off"); }, 5000));
        controller.reset();
        settle(50);
    }
}

// Box titles that tell what the boxes show: the IC-9700's bands and scope,
// the IC-705's supply voltage in the window title, the IC-7610's clock
// setting from its time server.
TEST_F(IcomWindowTest, titlesAndStatusTextsFollowTheRadio)
{
    {
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, kWindowCases[0]);
        ASSERT_NE(w, nullptr);
        IcomEngine *e = w->engine();
        const auto title = [&](const char *section) {
            auto *box = w->findChild<QGroupBox *>(QStringLiteral("box") + QString::fromLatin1(section));
            return box ? box->title().toStdString() : std::string("(no box)");
        };
        struct Step {
            const char *reply, *section, *title;
        };
        const Step steps[] = {
            {"07D201", "Active", "Active VFO Sub Band"}, {"07D200", "Active", "Active VFO Main Band"},
            {"07D200", "Status", "Status"},              {"165A01", "Active", "VFO Main Band (RX)"},
            {"165A01", "Inactive", "VFO Sub Band (TX)"}, {"07D201", "Status", "Status Sub Band"},
            {"165A00", "Inactive", "Inactive VFO Main Band"}, {"271000", "Scope", "Scope is Off"},
            {"271001", "Scope", "Scope Main"},           {"271201", "Scope", "Scope Sub"},
        };
        for (const Step &st : steps) {
            SCOPED_TRACE(st.reply);
            e->newDataFromTrx_2(QByteArray::fromHex(st.reply));
            EXPECT_EQ(title(st.section), st.title);
        }
        controller.reset();
        settle(50);
    }
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[2]);
    ASSERT_NE(w, nullptr);
    w->engine()->newDataFromTrx_2(QByteArray::fromHex("15150204"));  // 204 / 14.8
    EXPECT_EQ(w->windowTitle(), QStringLiteral("IC-705 - Be active (Supply: 13.8 Volt)"));
    // Its AGC and notch readouts.
    for (const char *reply : {"161202", "1A0405", "164100", "164800"})
        w->engine()->newDataFromTrx_2(QByteArray::fromHex(reply));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("labelAGC"))->text(), QStringLiteral("AGC Mid: 0.8 s"));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("labelNotch"))->text(), QStringLiteral("Notch: Off"));
    w->engine()->newDataFromTrx_2(QByteArray::fromHex("164101"));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("labelNotch"))->text(), QStringLiteral("Notch: Auto"));
    controller.reset();
    settle(50);

    FakeCivRadio fake7610;
    w = start(fake7610, kWindowCases[1]);
    ASSERT_NE(w, nullptr);
    auto *ntp = w->findChild<QLabel *>(QStringLiteral("labelNtpServer"));
    ASSERT_NE(ntp, nullptr);
    for (const auto &[reply, text] : {std::pair{"1A0801", "Time update succeeded"}, std::pair{"1A0803", "Time update succeeded"},
                                      std::pair{"1A0802", "Time update failed"}, std::pair{"1A0800", "Time server not accessed"}}) {
        w->engine()->newDataFromTrx_2(QByteArray::fromHex(reply));
        EXPECT_EQ(ntp->text().toStdString(), text) << reply;
    }
    // Each receiver's AGC time constant and notch.
    for (const char *reply : {"2600010001", "2601000001", "29001A0413", "29011A0400", "2900164801", "2900164100",
                              "2900140D0138", "2901164800", "2901164100"})
        w->engine()->newDataFromTrx_2(QByteArray::fromHex(reply));
    const auto text = [&](const char *name) {
        auto *l = w->findChild<QLabel *>(QLatin1String(name));
        return l ? l->text().toStdString() : std::string("(no label)");
    };
    EXPECT_EQ(text("labelAgc"), "AGC: 6.0 s");
    EXPECT_EQ(text("labelAgcSub"), "AGC: Off");
    EXPECT_EQ(text("labelNotch"), "MN: 1700 Hz");
    EXPECT_EQ(text("labelNotchSub"), "Notch: Off");
    controller.reset();
    settle(50);
}

// The IC-7610's two boxes are its receivers: each shows its own mode, data
// mode and filter; a receiver without a frequency shows "?"; the receiver not
// selected is drawn faint.
TEST_F(IcomWindowTest, ic7610ReceiverReadoutsFollowTheRadio)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[1]);
    ASSERT_NE(w, nullptr);
    fake.answers = false;  // only what the test feeds
    settle(50);
    IcomEngine *e = w->engine();
    const auto text = [&](const char *name) {
        auto *l = w->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text().toStdString() : std::string("(no label)");
    };
    struct Step {
        const char *reply, *label, *text;
    };
    const Step steps[] = {
        {"2600010102", "labelActiveVfoMode", "USB"},     {"2600010102", "labelActiveVfoData", "D1"},
        {"2600010102", "labelActiveVfoFilter", "FIL 2"}, {"2601030001", "labelInactiveVfoMode", "CW"},
        {"2601030001", "labelInactiveVfoData", ""},      {"2601030001", "labelInactiveVfoFilter", "FIL 1"},
        {"2601120303", "labelInactiveVfoMode", "PSK"},   {"2601120303", "labelInactiveVfoData", "D3"},
        {"1C0001", "labelPtt", "On Air"},                {"1C0000", "labelPtt", ""},
        {"2600FF", "labelActiveVfoMode", ""},            {"2600FF", "labelActiveVfoFilter", ""},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.reply);
        e->newDataFromTrx_2(QByteArray::fromHex(st.reply));
        EXPECT_EQ(text(st.label), st.text) << st.label;
    }
    e->newDataFromTrx_2(QByteArray::fromHex("25010000251400"));
    EXPECT_EQ(w->inactiveFrequencyLabel()->plainText(), QStringLiteral("14,250.000"));
    e->newDataFromTrx_2(QByteArray::fromHex("2501FF"));
    EXPECT_EQ(w->inactiveFrequencyLabel()->plainText(), QStringLiteral("?"));

    auto *mainMode = w->findChild<QLabel *>(QStringLiteral("labelActiveVfoMode"));
    auto *subMode = w->findChild<QLabel *>(QStringLiteral("labelInactiveVfoMode"));
    e->newDataFromTrx_2(QByteArray::fromHex("07D200"));
    EXPECT_EQ(mainMode->graphicsEffect(), nullptr);
    EXPECT_NE(subMode->graphicsEffect(), nullptr);
    e->newDataFromTrx_2(QByteArray::fromHex("07D201"));
    EXPECT_NE(mainMode->graphicsEffect(), nullptr);
    EXPECT_EQ(subMode->graphicsEffect(), nullptr);
    controller.reset();
    settle(50);
}

// The IC-705's watchdog: the other VFO's readout shows that the radio stopped
// reporting it.
TEST_F(IcomWindowTest, ic705OtherVfoShowsNoDataWhenTheRadioFallsSilent)
{
    FakeCivRadio fake;
    fake.freqB = 7074.0;
    IcomFullControllerWindow *w = start(fake, kWindowCases[2]);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(runUntil([&] { return w->inactiveFrequencyLabel()->plainText() == QStringLiteral("7,074.000"); }, 4000));
    fake.answers = false;
    EXPECT_TRUE(runUntil([&] { return w->inactiveFrequencyLabel()->plainText() == QStringLiteral("--  No data  -- "); },
                         12000))
        << w->inactiveFrequencyLabel()->plainText().toStdString();
    controller.reset();
    settle(50);
}

// A USB data channel named "FT8" in the fake radio's memory, as the radio keeps it.
void seedFt8Channel(FakeCivRadio &fake, bool is7610, int channel, double kHz)
{
    memories::Memory7k3 m3;
    memories::Memory7k6 m6;
    m3.channel = m6.channel = quint32(channel);
    m3.isClear = m6.isClear = false;
    m3.frequencyA = m6.frequencyA = kHz;
    m3.modeIdxA = m6.modeIdxA = 1;
    m3.dataA = true;
    m6.dataModeA = 1;
    m3.name = m6.name = QStringLiteral("FT8       ");
    const QByteArray f = is7610 ? *memories::writeMemoryFrame7610(fake.address, m6)
                                : *memories::writeMemoryFrame7300(fake.address, m3);
    const QByteArray bcd = QByteArray::fromHex(QByteArray::number(channel).rightJustified(4, '0'));
    fake.memoryStore[bcd] = f.mid(8, f.size() - 9);
}

// The memory selector of the IC-7300 and IC-7610: the chosen channel's reply
// is shown in the name label and the pop-up item, not put into the memory
// list; a blank channel shows "BLANK".
TEST_F(IcomWindowTest, memorySelectorShowsTheChosenChannel)
{
    struct Case {
        WindowModelCase window;
        const char *label;
    };
    for (const Case &c : {Case{kWindowCases[3], "7,074.0 kHz USB Data"}, Case{kWindowCases[1], "7,074.0 USB-D"}}) {
        SCOPED_TRACE(c.window.model);
        const bool is7610 = c.window.profile == FakeCivRadio::Full::IC7610;
        FakeCivRadio fake;
        seedFt8Channel(fake, is7610, 7, 7074.0);

        IcomFullControllerWindow *w = start(fake, c.window);
        ASSERT_NE(w, nullptr);
        auto *pop = w->findChild<QComboBox *>(QStringLiteral("popMemory"));
        auto *label = w->findChild<QLabel *>(QStringLiteral("labelMemoryName"));
        ASSERT_NE(pop, nullptr);
        ASSERT_NE(label, nullptr);
        pop->setCurrentIndex(6);
        emit pop->activated(6);
        EXPECT_TRUE(label->text().isEmpty()) << "emptied until the channel answers";
        ASSERT_TRUE(runUntil([&] { return label->text() == QLatin1String(c.label); }))
            << label->text().toStdString();
        EXPECT_EQ(pop->itemText(6), QStringLiteral("07: FT8"));
        EXPECT_TRUE(fake.commands.contains(QStringLiteral("08 00 07")));
        const bool stored = is7610 ? !w->store().memories7610()[6].isClear : !w->store().memories7300()[6].isClear;
        EXPECT_FALSE(stored) << "shown on the panel, not put into the memory list";

        pop->setCurrentIndex(99);
        emit pop->activated(99);
        ASSERT_TRUE(runUntil([&] { return label->text() == QStringLiteral("BLANK"); }));
        EXPECT_EQ(pop->itemText(99), QStringLiteral("P1: BLANK"));
        EXPECT_TRUE(fake.commands.contains(QStringLiteral("1A 00 01 00")));

        // A channel typed into the stepper is chosen once, at Return: not
        // channel 1 on the way to 15, nor 15 a second time.
        auto *stepper = w->findChild<QSpinBox *>(QStringLiteral("stepperMemory"));
        ASSERT_NE(stepper, nullptr);
        fake.commands.clear();
        stepper->selectAll();
        QTest::keyClicks(stepper, QStringLiteral("15"));
        QTest::keyClick(stepper, Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("1A 00 00 15")); }));
        settle(300);
        QStringList chosen;
        for (const QString &command : std::as_const(fake.commands))
            if (command.startsWith(QLatin1String("08 ")))
                chosen << command;
        EXPECT_EQ(chosen, QStringList{QStringLiteral("08 00 15")});
        EXPECT_EQ(pop->currentIndex(), 14);
        controller.reset();
        settle(50);
    }
}

// A channel chosen on the panel while the start-up read of all memories is
// under way: the panel shows that channel, and the read's own replies still
// fill the memory list.
TEST_F(IcomWindowTest, memorySelectorDuringTheReadOfAllMemoriesTakesOnlyItsChannel)
{
    struct Case {
        WindowModelCase window;
        const char *label;
    };
    for (const Case &c : {Case{kWindowCases[3], "7,074.0 kHz USB Data"}, Case{kWindowCases[1], "7,074.0 USB-D"}}) {
        SCOPED_TRACE(c.window.model);
        const bool is7610 = c.window.profile == FakeCivRadio::Full::IC7610;
        FakeCivRadio fake;
        seedFt8Channel(fake, is7610, 7, 7074.0);
        seedFt8Channel(fake, is7610, 60, 14074.0);
        IcomFullControllerWindow *w = start(fake, c.window);
        ASSERT_NE(w, nullptr);
        auto *pop = w->findChild<QComboBox *>(QStringLiteral("popMemory"));
        auto *label = w->findChild<QLabel *>(QStringLiteral("labelMemoryName"));
        ASSERT_NE(pop, nullptr);
        ASSERT_NE(label, nullptr);
        const auto stored = [&](int channel) {
            return is7610 ? !w->store().memories7610()[channel - 1].isClear
                          : !w->store().memories7300()[channel - 1].isClear;
        };
        // The engine starts the read 5 s after the link came up.
        ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("1A 00 00 02")); }, 10000));
        ASSERT_FALSE(fake.commands.contains(QStringLiteral("1A 00 00 50"))) << "the read is still under way";
        pop->setCurrentIndex(6);
        emit pop->activated(6);
        ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("1A 00 01 01")); }, 10000));
        settle(300);
        EXPECT_EQ(label->text(), QLatin1String(c.label)) << "the chosen channel, not the read's last reply";
        EXPECT_EQ(pop->itemText(6), QStringLiteral("07: FT8"));
        EXPECT_TRUE(stored(60)) << "the read's replies after the choice still reach the memory list";
        controller.reset();
        settle(50);
    }
}

// Two actors on one memory table: the operator types into cells while the
// start-up read of all memories answers and while a write run ends. What
// the operator typed is never lost: an open cell keeps its text through the
// replies, a channel edited after the read was asked for keeps the edit
// when its (older) reply comes, and a run's end leaves the open cell open.
TEST_F(IcomWindowTest, memoryTableEditsOutliveTheRadiosRepliesAndRunEnds)
{
    using memories::IcomMemoryManager;
    for (const WindowModelCase &c : {kWindowCases[3], kWindowCases[1]}) {
        SCOPED_TRACE(c.model);
        const bool is7610 = c.profile == FakeCivRadio::Full::IC7610;
        FakeCivRadio fake;
        seedFt8Channel(fake, is7610, 3, 14074.0);
        seedFt8Channel(fake, is7610, 60, 14074.0);
        IcomFullControllerWindow *w = start(fake, c);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEditMems")), Qt::LeftButton);
        IcomMemoryManager *mgr = w->memoryManager();
        ASSERT_NE(mgr, nullptr);
        mgr->setAlertsShown(false);
        QTableView *table = mgr->table();
        auto *model = mgr->model();
        const auto cell = [&](int row) { return model->index(row, 3).data().toString(); };
        // A frequency cell opened, the digits typed over its text.
        const auto type = [&](int row, const char *digits) -> QPointer<QLineEdit> {
            table->edit(model->index(row, 3));
            QPointer<QLineEdit> editor = table->viewport()->findChild<QLineEdit *>();
            if (editor) {
                editor->selectAll();
                QTest::keyClicks(editor, QString::fromLatin1(digits));
            }
            return editor;
        };
        const auto stored = [&](int row) {
            return is7610 ? !w->store().memories7610()[row].isClear : !w->store().memories7300()[row].isClear;
        };

        // Channel 3 open before the read starts, its reply coming while it is.
        QPointer<QLineEdit> editor = type(2, "7030");
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("1A 00 00 02")); }, 10000));
        // Channel 60 written into while its reply is still to come.
        ASSERT_FALSE(fake.commands.contains(QStringLiteral("1A 00 00 60"))) << "the read is already past channel 60";
        ASSERT_TRUE(model->setData(model->index(59, 3), QStringLiteral("7040"), Qt::EditRole));
        ASSERT_TRUE(runUntil([&] { return stored(2); }, 10000)) << "channel 3's reply did not come";
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), QStringLiteral("7030")) << "the reply put the old value over the typing";
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits once the key has been handled.
        EXPECT_TRUE(runUntil([&] { return !editor; }, 4000));
        EXPECT_EQ(cell(2), QStringLiteral("7,030.000"));
        EXPECT_TRUE(model->changed(2));
        // The read ends (its last channel asked, the poll given back).
        ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("1A 00 01 01")); }, 20000));
        ASSERT_TRUE(runUntil([&] { return !w->engine()->isPollBroken(); }, 10000));
        EXPECT_EQ(cell(59), QStringLiteral("7,040.000")) << "the read's older reply replaced the edit";
        EXPECT_TRUE(model->changed(59));

        // A write run of channel 3 ends while channel 10 is being typed into.
        table->selectRow(2);
        editor = type(9, "7050");
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(mgr->writeSelected());
        ASSERT_TRUE(runUntil([&] { return mgr->statusLabel()->text() == QStringLiteral("1 of 1 answered"); }, 8000))
            << mgr->statusLabel()->text().toStdString();
        ASSERT_TRUE(editor) << "the run's end closed the cell being typed into";
        EXPECT_EQ(editor->text(), QStringLiteral("7050"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(runUntil([&] { return !editor; }, 4000));
        EXPECT_EQ(cell(9), QStringLiteral("7,050.000"));
        EXPECT_TRUE(model->changed(9));
        controller.reset();
        settle(50);
    }
}

// The same two actors on the IC-705's memory manager and the IC-9700's 2 m
// editor, whose reads the operator asks for: a cell open while the read
// answers keeps its text through the replies and the run's end (or, once
// the run's sheet takes the focus, what was typed goes into the channel);
// a channel edited after the read was asked for keeps the edit when its
// reply comes; a channel edited before the ask is the radio's again.
TEST_F(IcomWindowTest, ic705And9700MemoryEditsOutliveTheReadAskedBefore)
{
    struct Opened {
        QWidget *window = nullptr;
        QTableView *table = nullptr;
        QAbstractItemModel *model = nullptr;
        int freq = -1;
        QLabel *status = nullptr;
        std::function<void()> read;
        std::function<bool(int)> marked;
    };
    struct Case {
        WindowModelCase window;
        const char *button;
        const char *typed, *edited, *answered;  // kHz typed; as shown; the end of the read
        std::function<Opened(IcomFullControllerWindow *)> open;
    };
    const Case cases[] = {
        {kWindowCases[2], "buttonEditMemory", "7030", "7040", "100 of 100 answered",
         [](IcomFullControllerWindow *w) {
             auto *mgr = static_cast<WinIC705_Full_Controller *>(w)->memoryDesk()->memoryManager();
             if (!mgr)
                 return Opened{};
             mgr->setAlertsShown(false);
             return Opened{mgr, mgr->table(), mgr->model(), mgr->model()->column(QStringLiteral("frequencyA")),
                           mgr->statusLabel(), [mgr] { mgr->readFromRadio(); },
                           [mgr](int row) { return (*mgr->model()->list())[row].hasChanged; }};
         }},
        {kWindowCases[0], "buttonEdit2mMems", "145500", "145525", "107 of 107 answered",
         [](IcomFullControllerWindow *w) {
             memories::Icom9700MemoryEditor *e = static_cast<WinIC9700_Full_Controller *>(w)->memoryEditor(1);
             if (!e)
                 return Opened{};
             e->setAlertsShown(false);
             return Opened{e, e->table(), e->model(), e->model()->column("frequencyA"), e->statusLabel(),
                           [e] { e->readFromRadio(); }, [e](int row) { return e->model()->changed(row); }};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window.model);
        FakeCivRadio fake;
        IcomFullControllerWindow *w = start(fake, c.window);
        ASSERT_NE(w, nullptr);
        // Whatever the window reads by itself at the start is over first.
        settle(2500);
        ASSERT_TRUE(runUntil([&] { return !w->runs()->busy(); }, 10000));
        QTest::mouseClick(w->findChild<QPushButton *>(QLatin1String(c.button)), Qt::LeftButton);
        const Opened t = c.open(w);
        ASSERT_NE(t.model, nullptr);
        ASSERT_GE(t.freq, 0);
        const auto cell = [&](int row) { return t.model->index(row, t.freq).data().toString().toStdString(); };
        const auto shown = [](const char *kHz) {
            return QLocale(QLocale::English).toString(QString::fromLatin1(kHz).toDouble(), 'f', 3).toStdString();
        };

        // Channel in row 5 edited before the ask: the read brings the radio's (blank) channel.
        ASSERT_TRUE(t.model->setData(t.model->index(5, t.freq), QString::fromLatin1(c.edited), Qt::EditRole));
        // Row 2's frequency cell opened and typed into, then the read asked for.
        t.table->edit(t.model->index(2, t.freq));
        QPointer<QLineEdit> editor = t.table->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        t.read();
        // Row 59 written into while its reply is still to come.
        ASSERT_TRUE(t.model->setData(t.model->index(59, t.freq), QString::fromLatin1(c.edited), Qt::EditRole));
        ASSERT_TRUE(runUntil([&] { return t.status->text() == QLatin1String(c.answered); }, 20000))
            << t.status->text().toStdString();
        settle(200);
        if (editor) {
            EXPECT_EQ(editor->text().toStdString(), c.typed) << "the replies put the old value over the typing";
            QTest::keyClick(editor, Qt::Key_Return);
            EXPECT_TRUE(runUntil([&] { return !editor; }, 4000));
        }
        EXPECT_EQ(cell(2), shown(c.typed)) << "what was typed is lost";
        EXPECT_TRUE(t.marked(2));
        EXPECT_EQ(cell(59), shown(c.edited)) << "the read's older reply replaced the edit";
        EXPECT_TRUE(t.marked(59));
        EXPECT_EQ(cell(5), "") << "the edit made before the read was asked for is the radio's again";
        EXPECT_FALSE(t.marked(5));
        controller.reset();
        settle(50);
    }
}

// The memory manager of the IC-7300 and IC-7610 against the fake over a
// pty: golden channel bytes seeded into the radio come up in the table; an
// edit written back leaves exactly the encoded bytes in the radio; a set
// saved and loaded again gives the same table.
// Frames queued ahead of a write run answer before the run's own frame is
// out: a read the radio refuses (FA) or a setting it takes (FB). Those
// answers are not the run's: the channel the radio took loses its mark, the
// one it refused keeps it.
TEST_F(IcomWindowTest, aWriteRunTakesOnlyTheAnswersToItsOwnFrames)
{
    using memories::IcomMemoryManager;
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, kWindowCases[3]);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("buttonEditMems")), Qt::LeftButton);
    IcomMemoryManager *mgr = w->memoryManager();
    ASSERT_NE(mgr, nullptr);
    mgr->setAlertsShown(false);
    auto *model = mgr->model();
    // No poll frames of their own in between: only the ones queued here.
    w->engine()->holdPoll();
    settle(300);
    const auto frame = [&](const char *hex) {
        return QByteArray::fromHex("FEFE") + char(fake.address) + QByteArray::fromHex("E0") +
               QByteArray::fromHex(hex) + QByteArray::fromHex("FD");
    };
    struct Case {
        const char *ahead;  // answered FA (a menu item the radio lacks) or FB (VFO A)
        bool radioRefuses;
    };
    for (const Case &c : {Case{"1A050999", false}, Case{"0700", true}}) {
        SCOPED_TRACE(c.ahead);
        if (c.radioRefuses)
            fake.refusedKeys << QByteArray::fromHex("0003");
        ASSERT_TRUE(model->setData(model->index(2, 3), QStringLiteral("7074"), Qt::EditRole));
        ASSERT_TRUE(model->changed(2));
        w->engine()->addDataToSend(frame(c.ahead));
        w->engine()->addDataToSend(frame(c.ahead));
        ASSERT_TRUE(mgr->writeChanged());
        const QString expected = c.radioRefuses
                                     ? QStringLiteral("1 of 1 answered; 1 refused by the radio and still marked")
                                     : QStringLiteral("1 of 1 answered");
        ASSERT_TRUE(runUntil([&] { return mgr->statusLabel()->text() == expected; }, 4000))
            << mgr->statusLabel()->text().toStdString();
        EXPECT_EQ(model->changed(2), c.radioRefuses);
    }
    w->engine()->releasePoll();
}

TEST_F(IcomWindowTest, memoryManagerReadsEditsWritesAndKeepsSets)
{
    using memories::IcomMemoryManager;
    using memories::Memory7k3;
    using memories::Memory7k6;
    for (const WindowModelCase &c : {kWindowCases[3], kWindowCases[1]}) {
        SCOPED_TRACE(c.model);
        const bool is7610 = c.profile == FakeCivRadio::Full::IC7610;
        FakeCivRadio fake;
        // Golden channels: 5 (FT8), 42 (split), P1.
        const auto key = [](int ch) { return QByteArray(1, char(ch / 100)) + char(((ch % 100) / 10) << 4 | ch % 10); };
        Memory7k6 golden[3];
        const int goldenChannels[] = {5, 42, 100};
        for (int i = 0; i < 3; ++i) {
            golden[i].channel = goldenChannels[i];
            golden[i].isClear = false;
            golden[i].frequencyA = 7074.0 + i * 3000.0;
            golden[i].modeIdxA = 1;
            golden[i].name = QStringLiteral("GOLD%1").arg(i).leftJustified(10);
        }
        golden[1].split = true;
        golden[1].frequencyB = 10140.0;
        golden[1].modeIdxB = 1;
        const auto as7300 = [](const Memory7k6 &g) {
            Memory7k3 m;
            m.channel = g.channel, m.isClear = g.isClear, m.frequencyA = g.frequencyA, m.modeIdxA = g.modeIdxA;
            m.name = g.name, m.split = g.split, m.frequencyB = g.frequencyB, m.modeIdxB = g.modeIdxB;
            return m;
        };
        const auto encode = [&](const Memory7k6 &g) {
            const QByteArray f = is7610 ? *memories::writeMemoryFrame7610(fake.address, g)
                                        : *memories::writeMemoryFrame7300(fake.address, as7300(g));
            return f.mid(8, f.size() - 9);
        };
        for (const Memory7k6 &g : golden)
            fake.memoryStore[key(int(g.channel))] = encode(g);

        IcomFullControllerWindow *w = start(fake, c);
        ASSERT_NE(w, nullptr);
        auto *open = w->findChild<QPushButton *>(QStringLiteral("buttonEditMems"));
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open, Qt::LeftButton);
        IcomMemoryManager *mgr = w->memoryManager();
        ASSERT_NE(mgr, nullptr);
        mgr->setAlertsShown(false);
        EXPECT_TRUE(mgr->isVisible());
        auto *model = mgr->model();
        ASSERT_EQ(model->rowCount(), 101);

        QTest::mouseClick(mgr->findChild<QPushButton *>(QStringLiteral("buttonReadFromRadio")), Qt::LeftButton);
        EXPECT_TRUE(w->engine()->isPollBroken()) << "no poll inside the run";
        ASSERT_TRUE(runUntil([&] { return mgr->statusLabel()->text() == QStringLiteral("101 of 101 answered"); },
                             8000))
            << mgr->statusLabel()->text().toStdString();
        EXPECT_FALSE(w->engine()->isPollBroken());
        const auto cell = [&](int row, int col) { return model->index(row, col).data().toString(); };
        EXPECT_EQ(cell(4, 2), QStringLiteral("GOLD0     "));
        EXPECT_EQ(cell(4, 3), QStringLiteral("7,074.000"));
        if (!is7610) {  // the IC-7610 keeps no second VFO in a channel
            EXPECT_EQ(cell(41, 5), QStringLiteral("10,140.000"));
        }
        EXPECT_EQ(mgr->table()->isColumnHidden(5), is7610);
        EXPECT_EQ(cell(99, 0), QStringLiteral("P1"));
        EXPECT_EQ(cell(99, 3), QStringLiteral("13,074.000"));
        EXPECT_EQ(model->index(6, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "never written: empty";
        for (int r = 0; r < 101; ++r)
            ASSERT_FALSE(model->changed(r));

        // Edits: unreadable text refused; a long name cut to ten.
        EXPECT_FALSE(model->setData(model->index(41, 3), QStringLiteral("14.07O"), Qt::EditRole));
        EXPECT_FALSE(model->changed(41));
        EXPECT_TRUE(model->setData(model->index(41, 3), QStringLiteral("14,074.5"), Qt::EditRole));
        EXPECT_TRUE(model->setData(model->index(4, 2), QStringLiteral("ABCDEFGHIJKL"), Qt::EditRole));
        EXPECT_EQ(cell(4, 2), QStringLiteral("ABCDEFGHIJ"));
        EXPECT_TRUE(model->changed(4));
        EXPECT_TRUE(model->index(4, 0).data(Qt::BackgroundRole).isValid()) << "the changed mark";

        const QMap<QByteArray, QByteArray> before = fake.memoryStore;
        ASSERT_TRUE(mgr->writeChanged());
        ASSERT_TRUE(runUntil([&] { return mgr->statusLabel()->text() == QStringLiteral("2 of 2 answered"); }, 4000));
        Memory7k6 e0 = golden[0], e1 = golden[1];
        e0.name = QStringLiteral("ABCDEFGHIJ");
        e1.frequencyA = 14074.5;
        EXPECT_EQ(fake.memoryStore[key(5)].toHex(' '), encode(e0).toHex(' '));
        EXPECT_EQ(fake.memoryStore[key(42)].toHex(' '), encode(e1).toHex(' '));
        EXPECT_EQ(fake.memoryStore.size(), before.size()) << "only the changed channels were written";
        EXPECT_FALSE(model->changed(4));
        EXPECT_FALSE(model->changed(41));

        // A frequency below 30 kHz stops the write before anything goes.
        EXPECT_TRUE(model->setData(model->index(9, 1), int(Qt::Unchecked), Qt::CheckStateRole));
        EXPECT_TRUE(model->setData(model->index(9, 3), QStringLiteral("29.9"), Qt::EditRole));
        EXPECT_FALSE(mgr->writeChanged());
        EXPECT_EQ(mgr->lastAlert(), QStringLiteral("Check Frequency 1 for memory 10"));
        EXPECT_TRUE(model->setData(model->index(9, 1), int(Qt::Checked), Qt::CheckStateRole));

        // Save and load a set: the table comes back, every channel marked.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.plist"));
        ASSERT_TRUE(mgr->saveTo(path));
        ASSERT_TRUE(tvk::test::waitUntil([&] { return QFile::exists(path); }));
        EXPECT_TRUE(model->setData(model->index(4, 2), QStringLiteral("Other"), Qt::EditRole));
        ASSERT_TRUE(mgr->loadFrom(path));
        EXPECT_EQ(cell(4, 2), QStringLiteral("ABCDEFGHIJ"));
        EXPECT_EQ(cell(41, 3), QStringLiteral("14,074.500"));
        EXPECT_TRUE(model->changed(0));
        // A file that is no set replaces nothing.
        EXPECT_FALSE(mgr->loadFrom(dir.filePath(QStringLiteral("missing"))));
        QFile junk(dir.filePath(QStringLiteral("junk")));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a memory set");
        junk.close();
        EXPECT_FALSE(mgr->loadFrom(junk.fileName()));
        EXPECT_EQ(mgr->lastAlert(), QStringLiteral("Memory data not found!"));
        EXPECT_EQ(cell(4, 2), QStringLiteral("ABCDEFGHIJ"));
        mgr->saveTo(dir.filePath(QStringLiteral("no/such/dir/set")));
        EXPECT_TRUE(tvk::test::waitUntil([&] { return mgr->lastAlert().startsWith(QStringLiteral("The memory set could not be saved")); }))
            << mgr->lastAlert().toStdString();

        if (const QString shots = qEnvironmentVariable("TAVRIKON_SCREENSHOT_DIR"); !shots.isEmpty())
            mgr->grab().save(QStringLiteral("%1/%2-memories.png").arg(shots, w->objectName()));
        controller.reset();
        settle(50);
    }
}

// Reordering by drag and drop: moves, marks and renumbering.
TEST(IcomMemoryManagerTest, reorderingMovesMarksAndRenumbers)
{
    const struct {
        QList<int> rows;
        int drop;
        bool accepted;
        QList<int> order;    // the old channels at positions 0.. after the move (prefix)
        int firstMarked, lastMarked;  // -1: none
    } cases[] = {
        {{3, 4}, 10, true, {1, 2, 3, 6, 7, 8, 9, 10, 4, 5, 11}, 3, 9},  // down
        {{3, 4}, 3, false, {1, 2, 3, 4, 5, 6}, -1, -1},                  // onto a dragged row
        {{3, 4}, 4, false, {1, 2, 3, 4, 5, 6}, -1, -1},
        {{6, 7}, 1, true, {1, 7, 8, 2, 3, 4, 5, 6, 9}, 1, 7},            // up
        {{2, 5}, 4, true, {1, 2, 3, 4, 5, 6, 7}, -1, -1},                // between the dragged rows: no move
        {{0}, 101, true, {2, 3, 4}, 0, 100},                             // to the end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.drop);
        ManualScheduler clock;
        auto engine = makeIcomEngine(QStringLiteral("IC-7300"), 1, clock);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        auto &list = w->store().memories7300();
        for (int i = 0; i < 101; ++i)
            list[i].name = QStringLiteral("old%1").arg(i + 1);
        w->openMemoryManager();
        auto *model = w->memoryManager()->model();
        // Through the table's drop, with what the table's own drag wrote.
        QModelIndexList dragged;
        for (int r : c.rows)
            dragged << model->index(r, 0) << model->index(r, 2);
        std::unique_ptr<QMimeData> data(model->mimeData(dragged));
        EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, c.drop, 0, {})) << "the view removes nothing itself";
        for (int i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(list[i].name, QStringLiteral("old%1").arg(c.order[i])) << i;
        for (int i = 0; i < 101; ++i) {
            EXPECT_EQ(list[i].channel, i + 1);
            EXPECT_EQ(model->changed(i), c.firstMarked >= 0 && i >= c.firstMarked && i <= c.lastMarked) << i;
        }
        if (!c.accepted) {
            EXPECT_FALSE(model->reArrange(c.rows, c.drop));
        }
        // Another table's data or a foreign row is refused and moves nothing.
        QMimeData foreign;
        foreign.setData(QStringLiteral("application/x-tavrikon-9k7memory"), "1 2");
        EXPECT_FALSE(model->dropMimeData(&foreign, Qt::MoveAction, 50, 0, {}));
        QMimeData outside;
        outside.setData(memories::IcomMemoryTableModel::mimeType(), "5 400");
        EXPECT_FALSE(model->dropMimeData(&outside, Qt::MoveAction, 50, 0, {}));
        // Rows dragged from the other radio's manager (same type) name other records.
        auto otherEngine = makeIcomEngine(QStringLiteral("IC-7610"), 1, clock);
        std::unique_ptr<IcomFullControllerWindow> other(makeIcomWindow(*otherEngine));
        other->openMemoryManager();
        auto *otherModel = other->memoryManager()->model();
        std::unique_ptr<QMimeData> otherDrag(otherModel->mimeData({otherModel->index(7, 0)}));
        const QString seventh = list[7].name;
        EXPECT_FALSE(model->dropMimeData(otherDrag.get(), Qt::MoveAction, 50, 0, {}));
        EXPECT_EQ(list[7].name, seventh) << "nothing moved";
        EXPECT_EQ(list[50].channel, 51);
        EXPECT_FALSE(model->reArrange({3}, 3)) << "onto the dragged row";
    }
}

// Five seconds after the start the IC-7300 and IC-7610 read all their
// channels without a sheet, so the manager opens on the radio's memories;
// edits not yet written are never read over.
TEST(IcomMemoryManagerTest, theChannelsAreReadQuietlyAfterTheStart)
{
    const struct {
        const char *model;
        bool edited, stoppedEarly;
        int runs;
    } cases[] = {
        {"IC-7300", false, false, 1}, {"IC-7610", false, false, 1}, {"IC-7300", true, false, 0},
        {"IC-7300", false, true, 0},  {"IC-705", false, false, 0},  {"IC-9700", false, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << (c.edited ? " edited" : "") << (c.stoppedEarly ? " stopped" : ""));
        ManualScheduler clock;
        auto engine = makeIcomEngine(QString::fromLatin1(c.model), 1, clock);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        QList<std::pair<QString, int>> started;
        QObject::connect(w->runs(), &memories::IcomRunScheduler::runStarted, w->runs(),
                         [&](const QString &title, int total) { started.push_back({title, total}); });
        engine->initTrx();
        if (c.edited) {
            w->openMemoryManager();
            auto *model = w->memoryManager()->model();
            ASSERT_TRUE(model->setData(model->index(4, 2), QStringLiteral("MINE"), Qt::EditRole));
        }
        clock.advance(4900);
        EXPECT_TRUE(started.isEmpty());
        if (c.stoppedEarly)
            engine->deinitTrx();
        clock.advance(200);
        ASSERT_EQ(started.size(), c.runs);
        if (c.runs) {
            EXPECT_EQ(started[0], std::make_pair(QString(), 101)) << "no sheet, every channel";
            EXPECT_TRUE(engine->isPollBroken());
            clock.advance(101 * 20 + memories::IcomRunScheduler::kSettleMs + 50);
            EXPECT_FALSE(engine->isPollBroken());
            // The answers retitle the memory pop-up's items.
            const quint8 a = engine->icomAddress();
            const bool is7610 = QByteArray(c.model) == "IC-7610";
            memories::Memory7k6 m7610;
            memories::Memory7k3 m7300;
            m7610.channel = m7300.channel = 12, m7610.isClear = m7300.isClear = false;
            m7610.frequencyA = m7300.frequencyA = 7074.0;
            m7610.name = m7300.name = QStringLiteral("FT8       ");
            const QByteArray f = is7610 ? *memories::writeMemoryFrame7610(a, m7610) : *memories::writeMemoryFrame7300(a, m7300);
            engine->newDataFromTrx(civ::frame(0xE0, a, f.mid(4, f.size() - 5)));
            engine->newDataFromTrx(civ::frame(0xE0, a, QByteArray::fromHex("1A000100FF")));
            auto *pop = w->findChild<QComboBox *>(QStringLiteral("popMemory"));
            ASSERT_NE(pop, nullptr);
            EXPECT_EQ(pop->itemText(11), QStringLiteral("12: FT8"));
            EXPECT_EQ(pop->itemText(99), QStringLiteral("P1: BLANK"));
            EXPECT_EQ(pop->itemText(100), QStringLiteral("P2")) << "not answered: as it was";
        }
    }
}

// A channel chosen in the memory selector while the quiet read of the start
// goes: the selector shows the radio's answer for that channel, and the
// read's other answers still go to the memory list.
TEST(IcomMemoryManagerTest, aChannelChosenDuringTheQuietReadTakesOnlyItsOwnAnswer)
{
    for (const char *model : {"IC-7300", "IC-7610"}) {
        SCOPED_TRACE(model);
        ManualScheduler clock;
        auto engine = makeIcomEngine(QString::fromLatin1(model), 1, clock);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        const bool is7610 = QByteArray(model) == "IC-7610";
        const quint8 a = engine->icomAddress();
        const auto answer = [&](int channel, const char *name) {
            memories::Memory7k6 m7610;
            memories::Memory7k3 m7300;
            m7610.channel = m7300.channel = channel, m7610.isClear = m7300.isClear = false;
            m7610.frequencyA = m7300.frequencyA = 7000.0 + channel;
            m7610.name = m7300.name = QString::fromLatin1(name).leftJustified(10);
            const QByteArray f = is7610 ? *memories::writeMemoryFrame7610(a, m7610) : *memories::writeMemoryFrame7300(a, m7300);
            engine->newDataFromTrx(civ::frame(0xE0, a, f.mid(4, f.size() - 5)));
        };
        const auto stored = [&](int channel) {
            return is7610 ? w->store().memories7610()[channel - 1].name : w->store().memories7300()[channel - 1].name;
        };
        engine->initTrx();
        clock.advance(5100);
        ASSERT_TRUE(engine->isPollBroken()) << "the quiet read goes";
        auto *pop = w->findChild<QComboBox *>(QStringLiteral("popMemory"));
        auto *label = w->findChild<QLabel *>(QStringLiteral("labelMemoryName"));
        ASSERT_NE(pop, nullptr);
        ASSERT_NE(label, nullptr);
        pop->setCurrentIndex(4);
        emit pop->activated(4);
        answer(60, "SIXTY");  // the read's
        EXPECT_TRUE(label->text().isEmpty()) << "not the chosen channel";
        EXPECT_EQ(stored(60).trimmed(), QStringLiteral("SIXTY"));
        EXPECT_EQ(pop->itemText(59), QStringLiteral("60: SIXTY"));
        answer(5, "FIVE");  // the choice's
        EXPECT_TRUE(label->text().startsWith(QLocale(QLocale::English).toString(7005.0, 'f', 1)))
            << label->text().toStdString();
        EXPECT_EQ(pop->itemText(4), QStringLiteral("05: FIVE"));
        EXPECT_TRUE(stored(5).trimmed().isEmpty()) << "shown on the panel, not put into the memory list";
        answer(61, "SIXTYONE");
        EXPECT_EQ(stored(61).trimmed(), QStringLiteral("SIXTYONE"));
        EXPECT_TRUE(label->text().startsWith(QLocale(QLocale::English).toString(7005.0, 'f', 1)));
    }
}

// A write the radio answers FA keeps its changed mark; the others lose it.
TEST(IcomMemoryManagerTest, aRefusedWriteStaysMarked)
{
    ManualScheduler clock;
    auto engine = makeIcomEngine(QStringLiteral("IC-7300"), 1, clock);
    std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
    w->openMemoryManager();
    memories::IcomMemoryManager *mgr = w->memoryManager();
    ASSERT_NE(mgr, nullptr);
    mgr->setAlertsShown(false);
    auto *model = mgr->model();
    for (int row : {2, 3, 4}) {
        ASSERT_TRUE(model->setData(model->index(row, 2), QStringLiteral("N%1").arg(row), Qt::EditRole));
        ASSERT_TRUE(model->setData(model->index(row, 3), QStringLiteral("7074"), Qt::EditRole));
    }
    ASSERT_TRUE(mgr->writeChanged());
    clock.advance(10);
    for (int i = 0; i < 3; ++i)
        engine->sendDataToTrx();  // the three writes go out, then their answers come
    const quint8 a = engine->icomAddress();
    for (const char *answer : {"FB", "FA", "FB"})
        engine->newDataFromTrx(civ::frame(0xE0, a, QByteArray::fromHex(answer)));
    clock.advance(memories::IcomRunScheduler::kSettleMs + 50);
    EXPECT_EQ(mgr->statusLabel()->text(), QStringLiteral("3 of 3 answered; 1 refused by the radio and still marked"));
    EXPECT_FALSE(model->changed(2));
    EXPECT_TRUE(model->changed(3));
    EXPECT_FALSE(model->changed(4));
}

} // namespace
} // namespace tvk::rig::icom::ui

namespace tvk::rig::icom::ui {
namespace {

// Before the radio has reported its preamplifier no preamp key is lit (the
// "off" key used to show green on a window that had heard nothing).
TEST(IcomWindowLookTest, preampKeysWaitForTheRadiosReport)
{
    for (const char *model : {"IC-7610", "IC-7300", "IC-705"}) {
        SCOPED_TRACE(model);
        ManualScheduler clock;
        auto engine = makeIcomEngine(QString::fromLatin1(model), 1, clock);
        ASSERT_TRUE(engine);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        for (int value = 0; value <= 2; ++value)
            if (QAbstractButton *b = w->button(IcomControl::Preamp, value)) {
                EXPECT_EQ(lampOf(b), IcomLamp::Grey) << value;
            }
        engine->newDataFromTrx(civ::frame(0xE0, engine->icomAddress(), QByteArray::fromHex("160200")));
        if (QAbstractButton *off = w->button(IcomControl::Preamp, 0)) {
            EXPECT_EQ(lampOf(off), IcomLamp::Green) << "the radio reported it off";
        }
    }
}

// The band key of the frequency tuned lights; the IC-7610's band, mode and
// filter keys follow the selected receiver.
TEST(IcomWindowLookTest, bandModeAndFilterKeysShowTheSelectedReceiver)
{
    struct Case {
        const char *model;
        std::vector<const char *> replies;
        IcomControl control;
        int lit;                  // the one key lit (-1: none)
        std::vector<int> others;  // keys that stay grey
    };
    const QList<Case> cases = {
        {"IC-9700", {"030000009612"}, IcomControl::Band, 3, {1, 2}},
        {"IC-9700", {"030040071400"}, IcomControl::Band, -1, {1, 2, 3}},
        {"IC-7300", {"030050030700"}, IcomControl::Band, 3, {1, 5, 11}},
        {"IC-705", {"25000040070700"}, IcomControl::Band, 3, {1, 5, 15}},
        {"IC-705", {"25000000504501"}, IcomControl::Band, 13, {3, 14}},
        {"IC-705", {"25000000450000"}, IcomControl::Band, 15, {3, 13}},
        {"IC-7610", {"25000050030700", "25010000251400"}, IcomControl::Band, 3, {5}},
        {"IC-7610", {"25000050030700", "25010000251400", "07D201"}, IcomControl::Band, 5, {3}},
        {"IC-7610", {"2600030001", "2601010002", "07D200"}, IcomControl::Mode, 0x03, {0x01}},
        {"IC-7610", {"2600030001", "2601010002", "07D201"}, IcomControl::Mode, 0x01, {0x03}},
        {"IC-7610", {"2600030001", "2601010002", "07D201"}, IcomControl::Filter, 2, {1}},
        {"IC-7610", {"2600030201", "2601010002", "07D200"}, IcomControl::DataMode, 2, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.replies.back());
        ManualScheduler clock;
        auto engine = makeIcomEngine(QString::fromLatin1(c.model), 1, clock);
        ASSERT_TRUE(engine);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        for (const char *r : c.replies)
            engine->newDataFromTrx(civ::frame(0xE0, engine->icomAddress(), QByteArray::fromHex(r)));
        if (c.lit >= 0) {
            QAbstractButton *b = w->button(c.control, c.lit);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(lampOf(b), IcomLamp::Green);
        }
        for (int v : c.others) {
            QAbstractButton *b = w->button(c.control, v);
            ASSERT_NE(b, nullptr) << v;
            EXPECT_EQ(lampOf(b), IcomLamp::Grey) << v;
        }
    }
}

// The split key's colour once the radio reports split on.
TEST(IcomWindowLookTest, splitKeyColourFollowsTheModel)
{
    const std::pair<const char *, IcomLamp> cases[] = {
        {"IC-9700", IcomLamp::Green}, {"IC-705", IcomLamp::Green}, {"IC-7300", IcomLamp::Red}, {"IC-7610", IcomLamp::Red}};
    for (const auto &[model, lamp] : cases) {
        SCOPED_TRACE(model);
        ManualScheduler clock;
        auto engine = makeIcomEngine(QString::fromLatin1(model), 1, clock);
        ASSERT_TRUE(engine);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        QAbstractButton *split = w->button(IcomControl::Split);
        ASSERT_NE(split, nullptr);
        engine->newDataFromTrx(civ::frame(0xE0, engine->icomAddress(), QByteArray::fromHex("0F01")));
        EXPECT_EQ(lampOf(split), lamp);
        engine->newDataFromTrx(civ::frame(0xE0, engine->icomAddress(), QByteArray::fromHex("0F00")));
        EXPECT_EQ(lampOf(split), IcomLamp::Grey);
    }
}

// Every model's VFO boxes show mode, data mode and filter apart; the other
// VFO says nothing where the radio does not report it.
TEST(IcomWindowLookTest, vfoBoxesShowModeDataAndFilter)
{
    struct Case {
        const char *model;
        std::vector<const char *> replies;
        const char *label, *text;
    };
    const QList<Case> cases = {
        {"IC-7300", {"040302"}, "labelActiveVfoMode", "CW"},
        {"IC-7300", {"040302"}, "labelActiveVfoFilter", "FIL 2"},
        {"IC-7300", {"1A0601", "040001"}, "labelActiveVfoMode", "LSB"},
        {"IC-7300", {"1A0601", "040001"}, "labelActiveVfoData", "Data"},
        {"IC-7300", {"2601010103"}, "labelInactiveVfoMode", "USB"},
        {"IC-7300", {"2601010103"}, "labelInactiveVfoData", "Data"},
        {"IC-7300", {"2601010103"}, "labelInactiveVfoFilter", "FIL 3"},
        {"IC-7300", {"040304"}, "labelActiveVfoFilter", "FIL 4"},
        {"IC-7300", {"040300"}, "labelActiveVfoFilter", "FIL 0"},
        {"IC-7300", {"040302", "040901"}, "labelActiveVfoMode", "CW"},  // an unlisted code keeps the label
        {"IC-7300", {"040901"}, "labelActiveVfoMode", ""},
        {"IC-7300", {"2601010103", "2601140001"}, "labelInactiveVfoMode", "??"},
        {"IC-7610", {"2600010102", "2600090003"}, "labelActiveVfoMode", "??"},  // not the last mode's name
        {"IC-7610", {"2601030001", "2601140002"}, "labelInactiveVfoMode", "??"},
        {"IC-9700", {"2601050001", "2601140001"}, "labelInactiveVfoMode", "??"},
        {"IC-9700", {"2601050001"}, "labelInactiveVfoMode", "FM"},
        {"IC-9700", {"2601050001", "165A01"}, "labelInactiveVfoMode", ""},
        {"IC-9700", {"1C0001"}, "labelPtt", "On Air"},
        {"IC-705", {"2600170001"}, "labelActiveVfoMode", "DV"},
        {"IC-705", {"2601030001"}, "labelInactiveVfoMode", ""},
        {"IC-705", {"25010000251400", "2601030001"}, "labelInactiveVfoMode", "CW"},
        {"IC-9700", {"1C030000004501"}, "labelTxFrequency", "TX: 145,000.000"},
        {"IC-9700", {"040601"}, "labelActiveVfoMode", ""},
        {"IC-9700", {"040601"}, "labelActiveVfoFilter", "FIL 1"},  // unnamed mode, its filter still told
        {"IC-9700", {"040101", "040901"}, "labelActiveVfoMode", ""},  // a code outside its table: no name
        {"IC-9700", {"040101", "1A0405"}, "labelAgc", "AGC: 0.8 s"},
        {"IC-9700", {"040201", "1A0400"}, "labelAgc", "AGC: Off"},
        {"IC-9700", {"040101", "1A0405", "1A0414"}, "labelAgc", "AGC: 0.8 s"},  // beyond the table: as it was
        {"IC-9700", {"164101"}, "labelNotch", "Notch: Auto"},
        {"IC-9700", {"040101", "164100", "164801", "140D0138"}, "labelNotch", "Notch: 1700 Hz"},
        {"IC-9700", {"040001", "164100", "164801", "140D0138"}, "labelNotch", "Notch: 1300 Hz"},
        {"IC-9700", {"1C030000004501", "165A01"}, "labelTxFrequency", ""},
        {"IC-705", {"1C030000052100"}, "labelTxFrequency", "TX: 21,050.000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.replies.back() + " " + c.label);
        ManualScheduler clock;
        auto engine = makeIcomEngine(QString::fromLatin1(c.model), 1, clock);
        ASSERT_TRUE(engine);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        for (const char *r : c.replies)
            engine->newDataFromTrx(civ::frame(0xE0, engine->icomAddress(), QByteArray::fromHex(r)));
        auto *l = w->findChild<QLabel *>(QString::fromLatin1(c.label));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text().toStdString(), c.text);
    }
    // The IC-7300's and IC-705's other VFO is drawn faint while split is off.
    for (const char *model : {"IC-7300", "IC-705"}) {
        SCOPED_TRACE(model);
        ManualScheduler clock;
        auto engine = makeIcomEngine(QString::fromLatin1(model), 1, clock);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        auto *other = w->findChild<QLabel *>(QStringLiteral("labelInactiveVfoMode"));
        engine->newDataFromTrx(civ::frame(0xE0, engine->icomAddress(), QByteArray::fromHex("0F01")));
        EXPECT_EQ(other->graphicsEffect(), nullptr);
        engine->newDataFromTrx(civ::frame(0xE0, engine->icomAddress(), QByteArray::fromHex("0F00")));
        EXPECT_NE(other->graphicsEffect(), nullptr);
    }
}

// IC-9700 satellite mode has no VFO B, duplex, split or sub receiver key;
// split also waits while the sub band is selected; in satellite mode the
// boxes show downlink and uplink.
TEST(IcomWindowLookTest, satelliteModeDisablesTheKeysItHasNoUseFor)
{
    ManualScheduler clock;
    auto engine = makeIcomEngine(QStringLiteral("IC-9700"), 1, clock);
    std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
    const auto feed = [&](const char *r) {
        engine->newDataFromTrx(civ::frame(0xE0, engine->icomAddress(), QByteArray::fromHex(r)));
    };
    QAbstractButton *vfoB = w->button(IcomControl::VfoB), *split = w->button(IcomControl::Split),
                    *subRx = w->button(IcomControl::SubRx), *dup = w->button(IcomControl::DupMinus);
    ASSERT_TRUE(vfoB && split && subRx && dup);
    feed("165A01");
    EXPECT_FALSE(vfoB->isEnabled());
    EXPECT_FALSE(split->isEnabled());
    EXPECT_FALSE(dup->isEnabled());
    EXPECT_TRUE(subRx->isHidden());
    feed("165A00");
    feed("07D201");
    EXPECT_FALSE(split->isEnabled()) << "the sub band is selected";
    feed("165A01");
    feed("07D201");
    feed("165A00");
    EXPECT_TRUE(vfoB->isEnabled());
    EXPECT_TRUE(dup->isEnabled());
    EXPECT_FALSE(subRx->isHidden());
    EXPECT_FALSE(split->isEnabled()) << "the sub band is selected";
    feed("07D200");
    EXPECT_TRUE(split->isEnabled());
    // In satellite mode the boxes show the downlink and the uplink, whichever band reports.
    feed("165A01");
    feed("030000004501");  // main band selected: the downlink, 145,000 kHz
    feed("07D201");
    feed("030000003504");  // sub band selected: the uplink, 435,000 kHz
    EXPECT_EQ(w->activeFrequencyLabel()->plainText(), QStringLiteral("145,000.000"));
    EXPECT_EQ(w->inactiveFrequencyLabel()->plainText(), QStringLiteral("435,000.000"));
}

// The IC-7610's MAIN and SUB keys put the receiver choice ahead of the
// waiting frames, and the panel follows it at once; its status box shows how
// the send queue keeps up.
TEST(IcomWindowLookTest, ic7610ReceiverKeysSelectAtOnce)
{
    ManualScheduler clock;
    auto engine = makeIcomEngine(QStringLiteral("IC-7610"), 1, clock);
    std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
    QAbstractButton *main = w->button(IcomControl::MainBand), *sub = w->button(IcomControl::SubBand);
    ASSERT_TRUE(main && sub);
    engine->addDataToSend(engine->frame(QByteArray::fromHex("03")));
    sub->click();
    ASSERT_EQ(engine->queuedFrames().size(), 2u);
    EXPECT_EQ(engine->queuedFrames().front(), engine->frame(QByteArray::fromHex("07D1")));
    EXPECT_TRUE(engine->state().subIsSelected);
    EXPECT_EQ(lampOf(sub), IcomLamp::Yellow);
    main->click();
    EXPECT_EQ(engine->queuedFrames().front(), engine->frame(QByteArray::fromHex("07D0")));
    EXPECT_FALSE(engine->state().subIsSelected);
    // Each poll cycle shows the drain ticks since the last one and the frames waiting.
    auto *performance = w->findChild<QLabel *>(QStringLiteral("labelPerformance"));
    ASSERT_NE(performance, nullptr);
    for (int i = 0; i < 5; ++i)
        engine->sendDataToTrx();
    engine->pollTrx();
    EXPECT_EQ(performance->text(), QStringLiteral("5 / 0"));
}

// The RIT offset's colour: green close to the transmitter, orange further,
// red far off; CW has the tighter limits.
TEST(IcomWindowLookTest, ritOffsetColourFollowsTheDistance)
{
    struct Case {
        const char *mode, *offset;  // 04 reply, 21 00 reply
        QColor colour;
    };
    const QColor green(0x1E, 0x9E, 0x3A), orange(0xE6, 0x7E, 0x00), red(0xD0, 0x31, 0x2D);
    const QList<Case> cases = {
        {"040101", "2100000300", green},  {"040301", "2100000300", orange}, {"040101", "2100001500", orange},
        {"040101", "2100001600", red},    {"040301", "2100002001", red},    {"040701", "2100000300", green},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.offset);
        ManualScheduler clock;
        auto engine = makeIcomEngine(QStringLiteral("IC-7300"), 1, clock);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        for (const char *r : {c.mode, "210101", c.offset})
            engine->newDataFromTrx(civ::frame(0xE0, engine->icomAddress(), QByteArray::fromHex(r)));
        auto *rit = w->findChild<QLabel *>(QStringLiteral("labelRit"));
        ASSERT_NE(rit, nullptr);
        EXPECT_EQ(rit->palette().color(QPalette::WindowText), c.colour) << rit->text().toStdString();
    }
}

// In the active window the arrow keys tune and step the memory channel:
// left and right one tuning step, up and down the next or the previous
// channel (up with none chosen takes the first); Escape stops all sending
// (not in the IC-705 window).
TEST(IcomWindowLookTest, arrowKeysTuneAndStepTheMemoryChannel)
{
    ManualScheduler clock;
    auto engine = makeIcomEngine(QStringLiteral("IC-7300"), 1, clock);
    ASSERT_TRUE(engine);
    std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
    for (const char *r : {"030050030700", "1002"})  // 7035 kHz, 1 kHz steps
        engine->newDataFromTrx(civ::frame(0xE0, engine->icomAddress(), QByteArray::fromHex(r)));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w.get(), &activate);
    const auto press = [&](Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &down);
        QStringList out;
        for (const QByteArray &f : engine->queuedFrames())
            out << QString::fromLatin1(f.mid(4, f.size() - 5).toHex(' ').toUpper());
        while (!engine->queuedFrames().empty())
            engine->sendDataToTrx();
        return out;
    };
    EXPECT_EQ(press(Qt::Key_Left), QStringList({"05 00 40 03 07 00"}));
    clock.advance(1100);
    EXPECT_EQ(press(Qt::Key_Right), QStringList({"05 00 50 03 07 00"}));
    EXPECT_EQ(press(Qt::Key_Up), QStringList({"08 00 01", "1A 00 00 01"}));
    EXPECT_EQ(press(Qt::Key_Up), QStringList({"08 00 02", "1A 00 00 02"}));
    EXPECT_EQ(press(Qt::Key_Down), QStringList({"08 00 01", "1A 00 00 01"}));
    EXPECT_EQ(press(Qt::Key_Down), QStringList());  // no channel below the first
    rigtest::NotificationLog log({notif::AbortAllTransmissions});
    press(Qt::Key_Escape);
    EXPECT_EQ(log.count(notif::AbortAllTransmissions), 1);
    // The IC-705 window leaves Escape alone.
    auto e705 = makeIcomEngine(QStringLiteral("IC-705"), 1, clock);
    std::unique_ptr<IcomFullControllerWindow> w705(makeIcomWindow(*e705));
    QApplication::sendEvent(w705.get(), &activate);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w705.get(), &escape);
    EXPECT_EQ(log.count(notif::AbortAllTransmissions), 1);
}

// Every window draws in the light and the dark palette; with
// TAVRIKON_SCREENSHOT_DIR set the pictures are kept there for a look.
TEST(IcomWindowLookTest, windowsDrawInLightAndDarkPalettes)
{
    const QString dir = qEnvironmentVariable("TAVRIKON_SCREENSHOT_DIR");
    const QPalette light = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    for (const char *model : {"IC-9700", "IC-7610", "IC-705", "IC-7300"}) {
        ManualScheduler clock;
        auto engine = makeIcomEngine(QString::fromLatin1(model), 1, clock);
        ASSERT_TRUE(engine);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        w->resize(w->sizeHint());
        for (const auto &[name, palette] : {std::pair{"light", light}, std::pair{"dark", dark}}) {
            QApplication::setPalette(palette);
            w->show();
            QApplication::processEvents();
            const QPixmap shot = w->grab();
            EXPECT_FALSE(shot.isNull());
            EXPECT_GT(shot.width(), 300);
            if (!dir.isEmpty())
                shot.save(QStringLiteral("%1/%2-%3.png").arg(dir, w->objectName(), QString::fromLatin1(name)));
            // A popped-out section draws on the window's background.
            IcomPopover *levels = w->popover(QStringLiteral("Level"));
            ASSERT_NE(levels, nullptr);
            levels->popOut(w->popoverButton(QStringLiteral("Level")));
            QApplication::processEvents();
            const QPixmap out = levels->grab();
            EXPECT_GT(out.width(), 200);
            EXPECT_EQ(out.toImage().pixelColor(out.width() / 2, 4).rgb(), palette.color(QPalette::Window).rgb());
            if (!dir.isEmpty())
                out.save(QStringLiteral("%1/%2-levels-%3.png").arg(dir, w->objectName(), QString::fromLatin1(name)));
            levels->hide();
        }
        QApplication::setPalette(light);
    }
}

} // namespace
} // namespace tvk::rig::icom::ui

namespace tvk::rig::icom::ui {
namespace {

QStringList queuedHex(const IcomEngine &engine)
{
    QStringList out;
    for (const QByteArray &f : engine.queuedFrames())
        out << QString::fromLatin1(f.toHex(' ').toUpper());
    return out;
}

// The macro buttons send the operator's frames, a wrong macro sends nothing
// and the editor names the piece; the editor's texts are kept under the
// model's key; a change of mode runs the mode macro and the span choice.
TEST(IcomMacroWindowTest, macroButtonsEditorAndModeMacros)
{
    const struct {
        const char *model;
        const char *key;
        const char *spanKey;
    } cases[] = {{"IC-9700", "IC9700MacrosData", "AutoScopeWidth_Cw_9k7"},
                 {"IC-7610", "IC7610MacrosData", "AutoScopeWidth_Cw"},
                 {"IC-705", "IC705MacrosData", "AutoScopeWidth_Cw"},
                 {"IC-7300", "IC7300MacrosData", "AutoScopeWidth_Cw"}};
    auto &defaults = platform::UserDefaults::standard();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        const QString key = QString::fromLatin1(c.key);
        QStringList stored(36, QString());
        stored[0] = QStringLiteral("Read");
        stored[16] = QStringLiteral("FE FE 94 E0 03 FD ,  fe fe 94 e0  04 fd");
        stored[17] = QStringLiteral("FE FE 94 E0 03 FD, FE FE 94 E0 ZZ FD");
        stored[32] = QStringLiteral("FE FE 94 E0 14 0C 00 80 FD");  // CW: keyer speed
        defaults.setObject(key, stored);
        defaults.setInteger(QString::fromLatin1(c.spanKey), 3);

        ManualScheduler clock;
        auto engine = makeIcomEngine(QString::fromLatin1(c.model), 1, clock);
        ASSERT_TRUE(engine);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        ASSERT_EQ(w->macroButtons().size(), 16);
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(w->macroButtons()[i]->isEnabled());
            EXPECT_EQ(w->macroButtons()[i]->property("tag").toInt(), 41 + i);
        }
        EXPECT_EQ(w->macroButtons()[0]->text(), QStringLiteral("Read"));
        // An empty stored title shows as it is stored.
        for (int i = 1; i < 16; ++i)
            EXPECT_EQ(w->macroButtons()[i]->text(), QString()) << i;

        const QStringList before = queuedHex(*engine);
        QTest::mouseClick(w->macroButtons()[0], Qt::LeftButton);
        EXPECT_EQ(queuedHex(*engine), before + QStringList({"FE FE 94 E0 03 FD", "FE FE 94 E0 04 FD"}));
        QTest::mouseClick(w->macroButtons()[1], Qt::LeftButton);
        EXPECT_EQ(queuedHex(*engine).size(), before.size() + 2) << "nothing of a wrong macro goes out";
        EXPECT_TRUE(w->macroButtons()[1]->toolTip().contains(QStringLiteral("ZZ")));

        // The editor: commands in upper case, the wrong piece named, titles onto the buttons.
        w->openMacroEditor();
        IcomMacroEditorDialog *ed = w->macroEditor();
        ASSERT_NE(ed, nullptr);
        EXPECT_TRUE(ed->problemLabel()->text().contains(QStringLiteral("\"ZZ\"")));
        ed->commandFields()[2]->setText(QStringLiteral("fe fe 94 e0 1c 00 01 fd"));
        emit ed->commandFields()[2]->editingFinished();
        EXPECT_EQ(ed->commandFields()[2]->text(), QStringLiteral("FE FE 94 E0 1C 00 01 FD"));
        ed->commandFields()[3]->setText(QStringLiteral("FE FE 94 E0 03 FQ"));
        emit ed->commandFields()[3]->editingFinished();
        EXPECT_TRUE(ed->problemLabel()->text().contains(QStringLiteral("M4")));
        EXPECT_TRUE(ed->problemLabel()->text().contains(QStringLiteral("\"FQ\"")));
        if (const QString shots = qEnvironmentVariable("TAVRIKON_SCREENSHOT_DIR"); !shots.isEmpty())
            ed->grab().save(QStringLiteral("%1/%2-macros.png").arg(shots, w->objectName()));
        ed->titleFields()[2]->setText(QStringLiteral("Tune"));
        emit ed->titleFields()[2]->editingFinished();
        EXPECT_EQ(w->macroButtons()[2]->text(), QStringLiteral("Tune"));
        ed->titleFields()[0]->setText(QString());
        emit ed->titleFields()[0]->editingFinished();
        EXPECT_EQ(w->macroButtons()[0]->text(), QString());
        ed->titleFields()[5]->setText(QStringLiteral("Typed"));  // still being typed in at closing
        ed->closeEditor();
        EXPECT_FALSE(ed->isVisible());
        const QStringList saved = defaults.stringArrayForKey(key);
        ASSERT_EQ(saved.size(), 36);
        EXPECT_EQ(saved[2], QStringLiteral("Tune"));
        EXPECT_EQ(saved[5], QStringLiteral("Typed"));
        EXPECT_EQ(w->macroButtons()[5]->text(), QStringLiteral("Typed"));
        EXPECT_EQ(saved[18], QStringLiteral("FE FE 94 E0 1C 00 01 FD"));
        QTest::mouseClick(w->macroButtons()[2], Qt::LeftButton);
        EXPECT_EQ(queuedHex(*engine).last(), QStringLiteral("FE FE 94 E0 1C 00 01 FD"));

        // Mode changes: the first report is no change; CW runs the CW macro
        // and, with the scope scrolling round the centre, the CW span (±10 kHz).
        const quint8 a = engine->icomAddress();
        const auto report = [&](const char *hex) {
            engine->newDataFromTrx(civ::frame(0xE0, a, QByteArray::fromHex(hex)));
        };
        report("271400" "02");
        const qsizetype n0 = engine->queuedFrames().size();
        // The IC-705 and IC-7610 tell their modes only with 26 00.
        const bool vfoModes = QString::fromLatin1(c.model) == QLatin1String("IC-705") ||
                              QString::fromLatin1(c.model) == QLatin1String("IC-7610");
        report(vfoModes ? "2600010001" : "040101");
        EXPECT_EQ(qsizetype(engine->queuedFrames().size()), n0) << "the first report runs nothing";
        report(vfoModes ? "2600030001" : "040301");
        const QStringList after = queuedHex(*engine);
        EXPECT_TRUE(after.contains(QStringLiteral("FE FE %1 E0 27 15 00 00 00 01 00 00 FD")
                                       .arg(a, 2, 16, QLatin1Char('0')).toUpper()))
            << after.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(after.last(), QStringLiteral("FE FE 94 E0 14 0C 00 80 FD"));
        const qsizetype n1 = engine->queuedFrames().size();
        report(vfoModes ? "2600030001" : "040301");
        EXPECT_EQ(qsizetype(engine->queuedFrames().size()), n1) << "the same mode again is no change";

        // While the editor is still open, a mode change runs the text whose edit has ended.
        w->openMacroEditor();
        ed->modeFields()[0]->setText(QStringLiteral("fe fe 94 e0 14 0c 00 90 fd"));
        emit ed->modeFields()[0]->editingFinished();
        report(vfoModes ? "2600010001" : "040101");
        report(vfoModes ? "2600030001" : "040301");
        EXPECT_EQ(queuedHex(*engine).last(), QStringLiteral("FE FE 94 E0 14 0C 00 90 FD"));
        // And a macro key pressed then runs the command as edited.
        ed->commandFields()[6]->setText(QStringLiteral("FE FE 94 E0 19 00 FD, FE"));
        emit ed->commandFields()[6]->editingFinished();
        ed->closeEditor();
        const qsizetype n2 = engine->queuedFrames().size();
        QTest::mouseClick(w->macroButtons()[6], Qt::LeftButton);
        if (QString::fromLatin1(c.model) == QLatin1String("IC-9700")) {
            // The IC-9700 passes over the short piece and sends the frame.
            EXPECT_EQ(queuedHex(*engine).last(), QStringLiteral("FE FE 94 E0 19 00 FD"));
            EXPECT_EQ(qsizetype(engine->queuedFrames().size()), n2 + 1);
        } else {
            EXPECT_EQ(qsizetype(engine->queuedFrames().size()), n2);
        }

        defaults.removeObject(key);
        defaults.removeObject(QString::fromLatin1(c.spanKey));
    }
}

// Both radios' windows of one model keep their macros under one key: what
// one window's editor stores is what the other window runs and shows, and
// closing the other's editor (open at the same time or later) keeps it.
TEST(IcomMacroWindowTest, twoRadiosOfOneModelKeepOneMacroList)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.removeObject(QStringLiteral("IC7300MacrosData"));
    ManualScheduler clock;
    auto engine1 = makeIcomEngine(QStringLiteral("IC-7300"), 1, clock);
    auto engine2 = makeIcomEngine(QStringLiteral("IC-7300"), 2, clock);
    std::unique_ptr<IcomFullControllerWindow> w1(makeIcomWindow(*engine1)), w2(makeIcomWindow(*engine2));
    const auto edit = [](QLineEdit *field, const QString &text) {
        field->setText(text);
        emit field->editingFinished();
    };
    // Both editors open at once, each changing its own entries.
    w1->openMacroEditor();
    w2->openMacroEditor();
    edit(w1->macroEditor()->titleFields()[0], QStringLiteral("Alpha"));
    edit(w1->macroEditor()->commandFields()[0], QStringLiteral("FE FE 94 E0 19 00 FD"));
    edit(w2->macroEditor()->titleFields()[1], QStringLiteral("Beta"));
    w1->macroEditor()->closeEditor();
    EXPECT_EQ(w2->macroButtons()[0]->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(w2->macroEditor()->titleFields()[0]->text(), QStringLiteral("Alpha"));
    w2->macroEditor()->closeEditor();
    const QStringList stored = defaults.stringArrayForKey(QStringLiteral("IC7300MacrosData"));
    ASSERT_EQ(stored.size(), 36);
    EXPECT_EQ(stored[0], QStringLiteral("Alpha"));
    EXPECT_EQ(stored[1], QStringLiteral("Beta"));
    EXPECT_EQ(stored[16], QStringLiteral("FE FE 94 E0 19 00 FD"));
    EXPECT_EQ(w1->macroButtons()[1]->text(), QStringLiteral("Beta"));
    // The other window runs the command stored by the first.
    const QStringList before = queuedHex(*engine2);
    QTest::mouseClick(w2->macroButtons()[0], Qt::LeftButton);
    EXPECT_EQ(queuedHex(*engine2), before + QStringList{QStringLiteral("FE FE 94 E0 19 00 FD")});
    // Later, an editor opened once before and closed without changes keeps the other's edits.
    w2->openMacroEditor();
    w1->openMacroEditor();
    edit(w1->macroEditor()->titleFields()[0], QStringLiteral("Gamma"));
    w1->macroEditor()->closeEditor();
    w2->macroEditor()->closeEditor();
    EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("IC7300MacrosData")).value(0), QStringLiteral("Gamma"));
    defaults.removeObject(QStringLiteral("IC7300MacrosData"));
}

// The clock keys: both disabled until the frames have left, 0.2 s before
// the minute; the time frame goes first, both ahead of what waits.
TEST(IcomMacroWindowTest, clockKeysQueueTimeThenDateAtTheHead)
{
    const struct {
        const char *model;
        const char *date, *time;
    } cases[] = {{"IC-9700", "1A 05 01 79", "1A 05 01 80"},
                 {"IC-705", "1A 05 01 65", "1A 05 01 66"},
                 {"IC-7300", "1A 05 00 94", "1A 05 00 95"},
                 {"IC-7610", nullptr, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        ManualScheduler clock;
        auto engine = makeIcomEngine(QString::fromLatin1(c.model), 1, clock);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        if (!c.date) {
            EXPECT_EQ(w->clockButton(1), nullptr);
            EXPECT_EQ(w->clockButton(2), nullptr);
            continue;
        }
        ASSERT_NE(w->clockButton(1), nullptr);
        engine->addDataToSend(engine->frame(QByteArray::fromHex("03")));
        w->setClock(1, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 30), Qt::UTC));
        EXPECT_FALSE(w->clockButton(1)->isEnabled());
        EXPECT_FALSE(w->clockButton(2)->isEnabled());
        ASSERT_TRUE(w->clockTimer()->isActive());
        EXPECT_EQ(w->clockTimer()->interval(), 29800);
        EXPECT_EQ(engine->queuedFrames().size(), 1u) << "nothing leaves before its moment";
        w->clockTimer()->start(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->clockTimer()->isActive(); }, 1000));
        const QStringList q = queuedHex(*engine);
        ASSERT_EQ(q.size(), 3);
        const QString head = QStringLiteral("FE FE %1 E0 ").arg(engine->icomAddress(), 2, 16, QLatin1Char('0')).toUpper();
        EXPECT_EQ(q[0], head + QString::fromLatin1(c.time) + QStringLiteral(" 00 00 FD"));
        EXPECT_EQ(q[1], head + QString::fromLatin1(c.date) + QStringLiteral(" 20 27 01 01 FD"));
        EXPECT_TRUE(q[2].endsWith(QStringLiteral("E0 03 FD")));
        EXPECT_TRUE(w->clockButton(1)->isEnabled());
        EXPECT_TRUE(w->clockButton(2)->isEnabled());
    }
}

// The local-time key shows the machine's own zone also while the program
// runs on UTC (the default), and the UTC key shows UTC also while it runs on
// local time; a press of either key reaches the radio with that time.
TEST(IcomMacroWindowTest, clockKeysTakeUtcOrTheMachineZoneWhateverTheProcessZone)
{
    test::SavedTimeZone saved;
    // Afterwards the machine's zone is UTC again, as the other tests expect.
    struct Restore {
        ~Restore()
        {
            qputenv("TZ", "Etc/UTC");
            tzset();
            platform::applyProcessTimeZone(false);
        }
    } restore;
    const QDateTime pressed(QDate(2026, 12, 31), QTime(22, 59, 30), Qt::UTC);
    const struct {
        const char *machineZone;
        bool useLocalTimeZone;
        int tag;
        const char *date, *time;
    } cases[] = {
        {"Europe/Berlin", false, 2, "20 27 01 01", "00 00"},  // local on a UTC process: an hour ahead
        {"Europe/Berlin", false, 1, "20 26 12 31", "23 00"},
        {"Europe/Berlin", true, 1, "20 26 12 31", "23 00"},   // UTC on a local process: an hour back
        {"Europe/Berlin", true, 2, "20 27 01 01", "00 00"},
        {"America/New_York", false, 2, "20 26 12 31", "18 00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.machineZone << " local " << c.useLocalTimeZone << " key " << c.tag);
        qputenv("TZ", c.machineZone);
        tzset();
        platform::applyProcessTimeZone(c.useLocalTimeZone);
        ManualScheduler clock;
        auto engine = makeIcomEngine(QStringLiteral("IC-7300"), 1, clock);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        w->setClock(c.tag, pressed);
        w->clockTimer()->start(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->clockTimer()->isActive(); }, 1000));
        const QStringList q = queuedHex(*engine);
        ASSERT_GE(q.size(), 2);
        EXPECT_EQ(q[0].toStdString(), "FE FE 94 E0 1A 05 00 95 " + std::string(c.time) + " FD");
        EXPECT_EQ(q[1].toStdString(), "FE FE 94 E0 1A 05 00 94 " + std::string(c.date) + " FD");
    }

    // The keys themselves: a press of "Clock local" on a UTC process queues
    // the machine's hour (taken before and after the press, for a press on
    // the turn of an hour).
    qputenv("TZ", "Asia/Kolkata");  // +05:30: never the UTC hour and minute
    tzset();
    platform::applyProcessTimeZone(false);
    ManualScheduler clock;
    auto engine = makeIcomEngine(QStringLiteral("IC-7300"), 1, clock);
    std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
    const auto shown = [](const QDateTime &utc) {
        const QTime t = utc.addSecs(60).toTimeZone(platform::machineTimeZone()).time();
        return QStringLiteral("FE FE 94 E0 1A 05 00 95 %1 %2 FD").arg(t.hour(), 2, 10, QLatin1Char('0'))
            .arg(t.minute(), 2, 10, QLatin1Char('0'));
    };
    const QString before = shown(QDateTime::currentDateTimeUtc());
    w->clockButton(2)->click();
    const QString after = shown(QDateTime::currentDateTimeUtc());
    w->clockTimer()->start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->clockTimer()->isActive(); }, 1000));
    const QStringList q = queuedHex(*engine);
    ASSERT_GE(q.size(), 1);
    EXPECT_TRUE(q[0] == before || q[0] == after) << q[0].toStdString() << " / " << before.toStdString();
}

} // namespace
} // namespace tvk::rig::icom::ui

namespace tvk::rig::icom::ui {
namespace {

// The weather port of the IC-9700 and IC-705 windows: a reading posted by
// the weather window goes to the chosen port as one line, byte for byte, and
// only while the data-port function pop-up (which follows the radio's
// setting 01 33 and sets it) stands at the weather input.
TEST(IcomWeatherPortTest, readingsReachThePortAsOneLine)
{
    struct Model {
        const char *name, *key, *functionPopup;
    };
    for (const Model m : {Model{"IC-9700", "WeatherPortName", "popDataPortFunction"},
                          Model{"IC-705", "WeatherPortName_705", "popUsbBfunction"}}) {
        SCOPED_TRACE(m.name);
        test::PtyPair pty;
        ASSERT_TRUE(pty.isValid());
        QByteArray received;
        QObject::connect(&pty, &test::PtyPair::received, [&received](const QByteArray &b) { received += b; });
        auto &defaults = platform::UserDefaults::standard();
        defaults.setString(QString::fromLatin1(m.key), pty.slavePath());
        ManualScheduler clock;
        auto engine = makeIcomEngine(QString::fromLatin1(m.name), 1, clock);
        std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
        ASSERT_NE(w->weatherPortPopup(), nullptr);
        EXPECT_EQ(w->weatherPortPopup()->itemText(0), QStringLiteral("Do not use"));
        EXPECT_EQ(w->weatherPortPopup()->currentText(), pty.slavePath());
        QComboBox *function = w->findChild<QComboBox *>(QString::fromLatin1(m.functionPopup));
        ASSERT_NE(function, nullptr);
        ASSERT_EQ(function, w->dataPortFunctionPopup());
        EXPECT_EQ(function->currentIndex(), -1);

        maps::NetatmoWeatherData d;
        d.windAngle = 225, d.windStrenght = 10, d.windGust = 20, d.temperature = 15.0;
        d.currentRain = 0, d.rain24 = 0.5, d.humidity = 80, d.pressure = 1013.2;
        const auto post = [&] {
            platform::NotificationCenter::defaultCenter().post(notif::NewNetatmoWeather, QVariant::fromValue(d));
        };
        const auto reported = [&](const char *value) {
            engine->newDataFromTrx(civ::frame(0xE0, engine->icomAddress(), QByteArray::fromHex("1A050133") +
                                                                                QByteArray::fromHex(value)));
        };
        post();  // the radio has not told its port function yet
        reported("02");
        EXPECT_EQ(function->currentIndex(), 2);
        post();
        test::settleEvents(100);
        EXPECT_TRUE(received.isEmpty()) << "only while the port takes weather data";

        reported("03");
        EXPECT_EQ(function->currentIndex(), 3);
        post();
        ASSERT_TRUE(test::waitUntil([&] { return received.endsWith("\r\n"); }));
        EXPECT_EQ(received, QByteArray("225/006g012t059r000p002P...h80b10132\r\n"));
        EXPECT_EQ(w->weatherText(), received);
        // A reading while the port is still open for the one before: both lines go out.
        received.clear();
        post();
        d.humidity = 100;
        post();
        ASSERT_TRUE(test::waitUntil([&] { return received.count("\r\n") == 2; }, 5000)) << received.constData();
        EXPECT_EQ(received, QByteArray("225/006g012t059r000p002P...h80b10132\r\n"
                                       "225/006g012t059r000p002P...h00b10132\r\n"));
        d.humidity = 80;

        // The operator's choice of function goes to the radio.
        while (!engine->queuedFrames().empty())
            engine->sendDataToTrx();
        function->setCurrentIndex(1);
        emit function->activated(1);
        EXPECT_EQ(queuedHex(*engine).value(0), QString::fromLatin1(engine->frame(QByteArray::fromHex("1A05013301"))
                                                                       .toHex(' ')
                                                                       .toUpper()));

        // "Do not use": nothing goes out, and the choice is kept.
        received.clear();
        function->setCurrentIndex(3);
        w->weatherPortPopup()->setCurrentIndex(0);
        emit w->weatherPortPopup()->activated(0);
        EXPECT_TRUE(defaults.stringForKey(QString::fromLatin1(m.key)).isEmpty());
        post();
        test::settleEvents(100);
        EXPECT_TRUE(received.isEmpty());
        defaults.removeObject(QString::fromLatin1(m.key));
    }
}

// A set file of the 99 ordinary channels: P1 and P2 come empty, all 101 are
// marked, and the next write sends 101 frames, the last two clearing P1, P2.
TEST(IcomMemoryManagerTest, aSetOfNinetyNineChannelsWritesAllOneHundredAndOne)
{
    ManualScheduler clock;
    auto engine = makeIcomEngine(QStringLiteral("IC-7300"), 1, clock);
    std::unique_ptr<IcomFullControllerWindow> w(makeIcomWindow(*engine));
    w->openMemoryManager();
    memories::IcomMemoryManager *mgr = w->memoryManager();
    ASSERT_NE(mgr, nullptr);
    mgr->setAlertsShown(false);
    QList<memories::Memory7k3> set;
    for (int c = 1; c <= 99; ++c) {
        memories::Memory7k3 m;
        m.channel = c;
        m.isClear = false;
        m.frequencyA = 7000.0 + c;
        m.name = QStringLiteral("SET%1").arg(c).leftJustified(10);
        set << m;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ninety-nine.mem"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(memories::memorySetData(set));
    file.close();
    ASSERT_TRUE(mgr->loadFrom(path));
    auto *model = mgr->model();
    ASSERT_EQ(model->rowCount(), 101);
    for (int r = 0; r < 101; ++r)
        ASSERT_TRUE(model->changed(r)) << r;
    EXPECT_EQ(model->index(99, 0).data().toString(), QStringLiteral("P1"));
    EXPECT_EQ(model->index(100, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "empty";

    ASSERT_TRUE(mgr->writeChanged());
    clock.advance(101 * 20 + 10);
    const std::deque<QByteArray> &q = engine->queuedFrames();
    ASSERT_EQ(q.size(), 101u);
    const quint8 a = engine->icomAddress();
    memories::Memory7k3 p1, p2;
    p1.channel = 100;
    p2.channel = 101;
    EXPECT_EQ(q[99].toHex(' '), memories::writeMemoryFrame7300(a, p1)->toHex(' '));
    EXPECT_EQ(q[100].toHex(' '), memories::writeMemoryFrame7300(a, p2)->toHex(' '));
    EXPECT_EQ(q[98].toHex(' '), memories::writeMemoryFrame7300(a, set[98])->toHex(' '));
}

} // namespace
} // namespace tvk::rig::icom::ui
