// The K4 window offscreen over an engine fed directly: the radio's reports
// painted on lamps, labels, meters and pop-ups; long clicks opening their
// list or slider; fold-outs one at a time; the scroll wheel's steps; the
// macro editor; closing when the driver stops.
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "../../core/RigTestSupport.h"
#include "rig/icom/ui/LongPress.h"
#include "platform/NotificationNames.h"
#include "rig/elecraft/K4Engine.h"
#include "rig/elecraft/ui/WinK4_Full_Controller.h"
#include "rig/icom/ui/IcomLamps.h"
#include "rig/icom/ui/IcomPopover.h"
#include "rig/scope/ui/K4PanadapterWindows.h"
#include "support/radio/FakeK4Panadapter.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::rig;
using namespace tvk::rig::elecraft;
using namespace tvk::rig::elecraft::ui;
using icom::ui::IcomLamp;
using icom::ui::lampOf;

namespace {

// Gives a test its own engine and a shown window on top of it. Radio reports go in through feed(),
// user actions go through the real widgets found by child(), and queued() shows the commands that
// came out.
class K4WindowTest : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        engine = std::make_unique<K4Engine>(1, clock);
        engine->initAsNumber(1);
        engine->setIsActiveTrx(true);
        engine->setLinkWriter([this](const QByteArray &b) { wire << QString::fromUtf8(b); });
        window = std::make_unique<WinK4_Full_Controller>(*engine);
        window->resize(900, 800);
        // Shown because the tests send mouse clicks and check isVisible(), which a child widget
        // reports as true only while its parents are shown.
        window->show();
    }
    void TearDown() override
    {
        // The window was built on a reference to the engine, so it goes first. Where a test has
        // already dropped the engine, the second reset() does nothing.
        window.reset();
        engine.reset();
        RigTest::TearDown();
    }
    void feed(const QByteArray &b)
    {
        // One call may carry several reports, with a semicolon ending each. The refresh() that
        // follows paints them at once, so assertions need not wait for the window to update
        // itself.
        engine->newDataFromTrx(b);
        window->refresh();
    }
    // Copies the queue without emptying it, so commands from earlier steps of a test stay in the
    // list. Later checks therefore look at last(), the final two entries or a count taken
    // beforehand.
    QStringList queued() const
    {
        QStringList out;
        for (const QByteArray &b : engine->queuedBlocks())
            out << QString::fromUtf8(b);
        return out;
    }
    // The search by object name goes through all descendants, so a control is still found after
    // its group has moved into a fold-out. ADD_FAILURE logs a wrong name but does not end the
    // test.
    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        T *w = window->findChild<T *>(name);
        if (!w)
            ADD_FAILURE() << "no " << name.toStdString();
        return w;
    }
    void wheel(QWidget *w, int notches)
    {
        for (int i = 0; i < std::abs(notches); ++i) {
            // Qt counts wheel angles in eighths of a degree, so 120 is one 15 degree notch, and
            // its sign gives the direction. sendEvent() delivers it before returning, without the
            // event loop.
            QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &e);
        }
    }

    // Declared before the engine that is given it, so that it outlives the engine: members are
    // destroyed in reverse order.
    ManualScheduler clock;
    std::unique_ptr<K4Engine> engine;
    std::unique_ptr<WinK4_Full_Controller> window;
    QStringList wire;
};

TEST_F(K4WindowTest, theRadiosReportsArePaintedOnTheControls)
{
    feed("FA00014074000;FB00014076000;FT1;MD6;DT2;PA21;RA$031;TX;TM010020050015;SM12;AT0;FX2;BN05;#SPN50000;#SCL80;"
         "IS0150;");
    // The read-out wraps its digits in markup, so the tags are stripped and the visible text alone
    // is compared.
    EXPECT_EQ(child<QLabel>("labelFrequency_A")->text().remove(QRegularExpression("<[^>]*>")), "14,074.000");
    // FB minus FA is 14076000 - 14074000 = 2000 Hz, shown as +2.0 kHz because FT1 turned split on.
    EXPECT_EQ(child<QLabel>("labelSplit")->text(), "Split: +2.0 kHz");
    EXPECT_EQ(child<QLabel>("labelMode_A")->text(), "Data FSK-D");
    EXPECT_EQ(lampOf(child("pushPreAmp_A")), IcomLamp::Green);
    // The $ in RA$031 addresses receiver B, so it is B's attenuator lamp that lights, while PA21
    // without it lights A's preamplifier.
    EXPECT_EQ(lampOf(child("pushAtt_B")), IcomLamp::Green);
    EXPECT_EQ(lampOf(child("pushTx")), IcomLamp::Red);
    EXPECT_EQ(lampOf(child("pushSplit")), IcomLamp::Red);
    EXPECT_EQ(lampOf(child("viewModes_A#6")), IcomLamp::Green);
    EXPECT_EQ(lampOf(child("viewModes_A#12")), IcomLamp::Green);
    EXPECT_EQ(lampOf(child("viewBands_A#5")), IcomLamp::Green);
    EXPECT_TRUE(child("viewModes_A#12")->isEnabled());
    // No mode was fed for receiver B, so the item that A's reported data mode makes usable stays
    // disabled there.
    EXPECT_FALSE(child("viewModes_B#12")->isEnabled());
    EXPECT_FALSE(child("pushTune")->isEnabled());
    EXPECT_EQ(child<QProgressBar>("level_Power")->value(), 55);
    EXPECT_EQ(child<QProgressBar>("levelS_A")->value(), 12);
    EXPECT_EQ(child<QComboBox>("popupAudioEffect")->currentIndex(), 2);
    EXPECT_FALSE(child<QComboBox>("popupAudioEffect")->itemIcon(2).isNull());
    EXPECT_EQ(child<MySlider>("sliderSpan_A")->value(), 50000);
    EXPECT_EQ(child<QLabel>("labelScale")->text(), "80");
    // IS counts in steps of 10 Hz: 0150 is 1500 Hz, or 1.500 kHz.
    EXPECT_EQ(child<QLabel>("labelCenter_A")->text(), "1.500 kHz");
    EXPECT_EQ(child<QLabel>("labelTX_B")->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST_F(K4WindowTest, aPressMarksYellowUntilTheRadioAnswers)
{
    QTest::mouseClick(child<QPushButton>("pushNr_A"), Qt::LeftButton);
    window->refresh();
    // The slash form toggles, so the command does not say which state results. The lamp has to
    // stay yellow until a report such as NR051 settles it.
    EXPECT_EQ(queued(), QStringList{"NR/;"});
    EXPECT_EQ(lampOf(child("pushNr_A")), IcomLamp::Yellow);
    feed("NR051;");
    EXPECT_EQ(lampOf(child("pushNr_A")), IcomLamp::Green);
    // A pop-up's chosen item is marked until the radio reports it.
    auto *apf = child<QComboBox>("popupApf_B");
    // QComboBox emits activated() for a user's choice, not when the index is set from code, so the
    // test emits it itself.
    emit apf->activated(2);
    window->refresh();
    // QIcon has no equality operator. Equal cache keys mean the same icon data, which requires
    // lampIcon() to hand out one shared icon for a colour.
    EXPECT_EQ(apf->itemIcon(2).cacheKey(), icom::ui::lampIcon(IcomLamp::Yellow).cacheKey());
    feed("AP$11;");
    EXPECT_EQ(apf->itemIcon(2).cacheKey(), icom::ui::lampIcon(IcomLamp::Green).cacheKey());
    feed("AP$00;");
    EXPECT_TRUE(apf->itemIcon(2).isNull());
    QTest::mouseClick(child<QPushButton>("viewBands_A#7"), Qt::LeftButton);
    // The number after # is the band number sent. The change is followed by a query, so that the
    // radio's answer can confirm the band.
    EXPECT_EQ(queued().mid(queued().size() - 2), (QStringList{"BN07;", "BN;"}));
}

// The window that keyed the radio with its TX key unkeys it when it is
// closed; keyed and unkeyed again, closing sends nothing.
TEST_F(K4WindowTest, closingTheWindowThatKeyedUnkeys)
{
    const struct {
        const char *name;
        QStringList presses;
        bool unkeysOnClose;
    } cases[] = {{"keyed", {"pushTx"}, true}, {"keyed and unkeyed", {"pushTx", "buttonRx"}, false}};
    for (const auto &c : cases) {
        window->show();
        for (const QString &p : c.presses)
            QTest::mouseClick(child<QPushButton>(p), Qt::LeftButton);
        // Counted after the presses, so that an RX; queued by buttonRx itself is not mistaken for
        // one sent by closing. The window is reused, and show() brings it back for the second
        // case.
        const qsizetype before = queued().count(QStringLiteral("RX;"));
        window->close();
        EXPECT_EQ(queued().count(QStringLiteral("RX;")), before + (c.unkeysOnClose ? 1 : 0)) << c.name;
    }
}

TEST_F(K4WindowTest, longClicksOpenAListOrASliderAtTheButton)
{
    feed("NB0711;");
    // The real gesture: held past the long-click time.
    test::longPress(child<QPushButton>("pushNb_A"));
    ASSERT_TRUE(window->sliderPopover()->isVisible());
    MySlider *s = window->sliderPopoverSlider();
    EXPECT_EQ(s->minimum(), 0);
    EXPECT_EQ(s->maximum(), 15);
    EXPECT_EQ(s->value(), 7);
    // The range 0 to 15 has 16 positions, one tick mark for each.
    EXPECT_EQ(s->property("tickMarks").toInt(), 16);
    EXPECT_TRUE(queued().isEmpty());  // a long click is no click
    // A value set without blocking signals is treated as the operator's change. The new level 9
    // goes out as the two digits 09, in the form the reported 07 came in.
    s->setValue(9);
    EXPECT_EQ(queued(), QStringList{"NB091;"});
    window->sliderPopover()->hide();

    // The gesture itself was exercised above, so from here the handler is called directly with the
    // button's object name.
    window->buttonLongClicked("pushPreAmp_A");
    ASSERT_TRUE(window->listPopover()->isVisible());
    QComboBox *list = window->popupPopover();
    EXPECT_EQ(list->count(), 4);
    // Item 2 becomes the first digit of PA21, and choosing it also closes the list.
    emit list->activated(2);
    EXPECT_EQ(queued().last(), "PA21;");
    EXPECT_FALSE(window->listPopover()->isVisible());

    // A step the table does not know selects nothing.
    feed("RA051;");
    window->buttonLongClicked("pushAtt_A");
    EXPECT_EQ(window->popupPopover()->currentIndex(), -1);
    window->listPopover()->hide();

    window->buttonLongClicked("pushSplit");
    EXPECT_EQ(queued().mid(queued().size() - 2), (QStringList{"AB3;", "FT1;"}));
}

TEST_F(K4WindowTest, theScrollWheelStepsASliderAndIntegerSlidersSendOnlyChanges)
{
    // A notch is worth a 200th of the range. Over 0 to 10 that is 0.05, so 20 notches move the
    // value by 1, and the integer slider reports 2 actions where the other reports 20. Over 0 to
    // 1000 a notch is worth 5, so all 4 notches change the whole number and are reported.
    struct Case {
        bool integer;
        int min, max, notches, actions;
    };
    const Case cases[] = {{true, 0, 10, 20, 2}, {false, 0, 10, 20, 20}, {true, 0, 1000, 4, 4}};
    for (const Case &c : cases) {
        MySlider s(Qt::Horizontal);
        s.setRange(c.min, c.max);
        s.isForInteger = c.integer;
        int actions = 0;
        QObject::connect(&s, &MySlider::sliderAction, [&] { ++actions; });
        wheel(&s, c.notches);
        EXPECT_EQ(actions, c.actions) << c.max;
        // value() is a whole number, so the slider must carry the fraction from notch to notch.
        // Rounding 0.05 away at each step would leave it at 0 after 20 notches.
        EXPECT_EQ(s.value(), int(std::lround(c.notches * (c.max - c.min) / 200.0)));
    }
    // The span slider sends its span.
    MySlider *span = child<MySlider>("sliderSpan_A");
    {
        // Blocks the signals while the value is set, as if the radio had reported it, so nothing
        // is queued. The scope ends before the wheel turns, because that step must send.
        const QSignalBlocker asReported(span);
        span->setValue(50000);
    }
    wheel(span, 1);
    // 1815 is a 200th of the span slider's range, which is therefore about 363000 wide.
    EXPECT_EQ(queued(), QStringList{QStringLiteral("#SPN%1;").arg(50000 + 1815)});
    // A click on the track moves the slider a page, and the radio is told.
    span->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The page step is 10000: 50000 + 1815 + 10000 = 61815.
    EXPECT_EQ(queued().last(), QStringLiteral("#SPN%1;").arg(61815));
    // The span pop-up's title in kHz.
    QComboBox *spans = child<QComboBox>("popupSpan_A");
    emit spans->activated(spans->findText("50"));
    EXPECT_EQ(queued().last(), "#SPN50000;");
    // After a choice the pop-up returns to its first item instead of staying on the chosen span.
    EXPECT_EQ(spans->currentIndex(), 0);
}

TEST_F(K4WindowTest, oneFoldOutAtATimeAndItsContentComesHome)
{
    QPushButton *main = child<QPushButton>("buttonPopMain");
    QGroupBox *box = child<QGroupBox>("boxMain");
    // The content is identified through a button inside it, and has to be looked up before the
    // click moves it out of the box.
    QWidget *content = box->findChild<QWidget *>("pushPreAmp_A")->parentWidget();
    QTest::mouseClick(main, Qt::LeftButton);
    auto *popover = child<icom::ui::IcomPopover>("popoverMain");
    ASSERT_TRUE(popover->isOut());
    EXPECT_TRUE(popover->isAncestorOf(content));
    for (const char *other : {"buttonPopSub", "buttonPopVfos", "buttonPopAudio", "buttonPopPtt", "buttonPopMem",
                              "buttonPopMacro", "buttonPopTxMeters", "buttonPopBand_A", "buttonPopMode_A",
                              "buttonPopPanadapter"})
        EXPECT_FALSE(child(other)->isEnabled()) << other;
    // A control works from the fold-out.
    QTest::mouseClick(child<QPushButton>("pushLock_A"), Qt::LeftButton);
    EXPECT_EQ(queued(), QStringList{"LK/;"});
    // Hiding the fold-out is enough to put the content back and enable the other buttons, and both
    // happen before hide() returns.
    popover->hide();
    EXPECT_TRUE(box->isAncestorOf(content));
    EXPECT_TRUE(child("buttonPopSub")->isEnabled());
}

TEST_F(K4WindowTest, digitClicksWaitForAKnownFrequency)
{
    auto *a = child<ClickableTextField>("labelFrequency_A");
    // With no FA report yet there is nothing to add the step to, so the click is dropped rather
    // than sent as a frequency of its own.
    window->addValueClicked(10000.0, a);
    EXPECT_TRUE(queued().isEmpty());
    feed("FA00014074000;FB00007000000;");
    // Steps are in kHz and commands in Hz, padded to 11 digits: 14074000 + 100 = 14074100, and
    // 7000000 - 1000 = 6999000.
    window->addValueClicked(0.1, a);
    window->addValueClicked(-1.0, child<ClickableTextField>("labelFrequency_B"));
    EXPECT_EQ(queued(), (QStringList{"FA00014074100;", "FB00006999000;"}));
    // The read-outs show the sums before the radio reports them.
    QTest::qWait(0);
    EXPECT_EQ(a->text().remove(QRegularExpression("<[^>]*>")), "14,074.100");
    EXPECT_EQ(child<QLabel>("labelFrequency_B")->text().remove(QRegularExpression("<[^>]*>")), "6,999.000");
}

TEST_F(K4WindowTest, editedMacroTitlesShowAtOnceAndSaveStoresThirtySix)
{
    // QDialog's open() returns at once, whereas exec() would hold the test until the dialog
    // closed.
    window->macroEditor()->open();
    auto *title = window->macroEditor()->findChild<QLineEdit *>("macroField10");
    auto *command = window->macroEditor()->findChild<QLineEdit *>("macroField30");
    ASSERT_TRUE(title && command);
    title->setText("Tune");
    // setText() does not emit editingFinished(), so it is emitted here as leaving the field would
    // do. The title must reach the button before anything is saved.
    emit title->editingFinished();
    EXPECT_EQ(child<QPushButton>("buttonMacro41")->text(), "Tune");
    command->setText("TU3;");
    QTest::mouseClick(window->macroEditor()->findChild<QPushButton *>("buttonMacrSave"), Qt::LeftButton);
    EXPECT_FALSE(window->macroEditor()->isVisible());
    // The whole table is stored, though just two fields were edited. Field 10 holds the title and
    // field 30 the command of the same button, 41.
    EXPECT_EQ(prefs().stringArrayForKey("TrxK4MacrosData").size(), 36);
    QTest::mouseClick(child<QPushButton>("buttonMacro41"), Qt::LeftButton);
    EXPECT_EQ(queued(), QStringList{"TU3;"});
}

TEST_F(K4WindowTest, escapeAbortsAndTheDriversEndClosesTheWindowLater)
{
    rigtest::NotificationLog log({notif::AbortAllTransmissions, notif::WindowClosed});
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(log.count(notif::AbortAllTransmissions), 1);

    window->menuTrxOpenMiniWin();
    EXPECT_TRUE(window->miniWindow()->isVisible());
    engine->deinitTrx();
    EXPECT_TRUE(window->isVisible());  // not from inside the teardown
    // The close waits for the event loop, so deinitTrx() can finish before the window goes.
    ASSERT_TRUE(test::waitUntil([&] { return !window->isVisible(); }));
    EXPECT_FALSE(window->miniWindow()->isVisible());
    // Shutting down hides the mini window too, but it must be remembered as open, so its state has
    // to be stored from before it was hidden.
    EXPECT_TRUE(prefs().boolForKey("K4_Win_Mini_open"));
    EXPECT_EQ(log.count(notif::WindowClosed), 1);
}

TEST_F(K4WindowTest, aDriverDroppedRightAfterItsTeardownStillClosesTheWindow)
{
    window->menuTrxOpenMiniWin();
    engine->deinitTrx();
    engine.reset();  // as the controller does when it changes the model
    // Checked without running the event loop: the window refers to the engine, so it has to close
    // while the engine is being destroyed.
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prefs().boolForKey("K4_Win_Mini_open"));
    // Lets a close still pending from the teardown run. A second one would find the mini window
    // hidden and could overwrite the stored flag.
    QTest::qWait(20);  // nothing arrives late
    EXPECT_TRUE(prefs().boolForKey("K4_Win_Mini_open"));
}

TEST_F(K4WindowTest, panadapterButtonsReportAMissingStreamAndPollASecondLater)
{
    QTest::mouseClick(child<QPushButton>("buttonWinPan_A"), Qt::LeftButton);
    ASSERT_EQ(statusMessages.size(), 1);
    EXPECT_TRUE(statusMessages.first().endsWith("[Local] Can't connect to K4 panadapter stream\n"));
    // The window opens (and stays empty) all the same: its button is lit.
    EXPECT_EQ(lampOf(child("buttonWinPan_A")), IcomLamp::Green);
    // This wait runs in real time and does not advance the manual clock.
    ASSERT_TRUE(test::waitUntil([&] { return !queued().isEmpty(); }));
    EXPECT_EQ(queued().first(), "FA;MD;DT;");
    setRadio(1, {{"TrxTcpHost", "127.0.0.1"}, {"TrxTcpPort", 9200}});
    QTest::mouseClick(child<QPushButton>("buttonWinMiniPan_B"), Qt::LeftButton);
    // With a host and port set, opening the other window adds no second message.
    EXPECT_EQ(statusMessages.size(), 1);
}

TEST_F(K4WindowTest, thePanadapterButtonOpensTheStreamsWindowWhichFollowsTheRadioAndTunesIt)
{
    scope::ui::shutdownK4Panadapters(1);  // a stream client left by an earlier case
    test::FakeK4Panadapter fake;
    ASSERT_TRUE(fake.listen());
    // The stream is reached on the port one above TrxTcpPort, so the setting is the fake's port
    // less one.
    setRadio(1, {{"TrxTcpHost", "127.0.0.1"}, {"TrxTcpPort", int(fake.port()) - 1}});
    fake.setRate(30);
    const qsizetype polls = queued().count(QStringLiteral("FA;MD;DT;"));
    QTest::mouseClick(child<QPushButton>("buttonWinPan_A"), Qt::LeftButton);
    // The first argument is the receiver, 1 for A and 2 for B, and the second is the radio's
    // number.
    ASSERT_TRUE(scope::ui::isK4PanadapterOpen(1, 1));
    // A large window asks for the radio's state at once, not only a second later.
    EXPECT_EQ(queued().count(QStringLiteral("FA;MD;DT;")), polls + 1);
    const QList<scope::ui::WinK4_Panadapter *> large = scope::ui::k4LargePanadapters(1);
    ASSERT_EQ(large.size(), 1);
    scope::ui::WinK4_Panadapter *pan = large.first();
    // A sweep on display proves that the stream client has connected to the fake and that its data
    // reaches the window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pan->sweepsShown() > 0; }, 3000));

    // The radio's frequency reaches the window's marker...
    feed("FA00014074000;BW0270;");
    EXPECT_TRUE(pan->markerPlaces().mainMarker.shown);
    // ...and a click in it tunes the radio.
    pan->gridLeftMouseClickedFromGrid(14075.0);
    // The click is given in kHz, so 14075.0 becomes 14075000 Hz. The whole queue is searched
    // because other commands may surround it.
    EXPECT_TRUE(queued().join(QString()).contains("FA00014075000;")) << queued().join(u' ').toStdString();

    EXPECT_EQ(lampOf(child("buttonWinPan_A")), IcomLamp::Green);

    // The button again closes it, and its light goes out. Until then the
    // button stays marked as pressed, and the radio is asked only a second later.
    const qsizetype pollsBeforeClosing = queued().count(QStringLiteral("FA;MD;DT;"));
    QTest::mouseClick(child<QPushButton>("buttonWinPan_A"), Qt::LeftButton);
    EXPECT_EQ(lampOf(child("buttonWinPan_A")), IcomLamp::Yellow);
    EXPECT_EQ(queued().count(QStringLiteral("FA;MD;DT;")), pollsBeforeClosing);
    EXPECT_TRUE(QTest::qWaitFor([] { return !scope::ui::isK4PanadapterOpen(1, 1); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lampOf(child("buttonWinPan_A")) == IcomLamp::Grey; }, 2000));

    // Closed by its close box, the window's light goes out as well.
    QTest::mouseClick(child<QPushButton>("buttonWinPan_B"), Qt::LeftButton);
    ASSERT_TRUE(scope::ui::isK4PanadapterOpen(2, 1));
    EXPECT_EQ(lampOf(child("buttonWinPan_B")), IcomLamp::Green);
    // A's window is closed by now, so the first one in the list is B's.
    scope::ui::k4LargePanadapters(1).first()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lampOf(child("buttonWinPan_B")) == IcomLamp::Grey; }, 2000));
    // Ends the stream client before the fake it talks to is destroyed on return.
    scope::ui::shutdownK4Panadapters(1);
}

// With TAVRIKON_SCREENSHOT_DIR set the window is kept there as a picture.
TEST_F(K4WindowTest, looksLikeARadioPanel)
{
    feed("FA00014074000;FB00014076000;FT1;MD2;MD$3;PA11;NB0211;BN05;SM09;#SPN50000;#SCL70;IS0150;BW0270;RO+0000;");
    window->adjustSize();
    const QString dir = qEnvironmentVariable("TAVRIKON_SCREENSHOT_DIR");
    // Grabbed even when no directory is set, so the painting code runs in every pass of this test.
    const QPixmap shot = window->grab();
    EXPECT_GT(shot.width(), 400);
    if (!dir.isEmpty())
        shot.save(dir + "/k4_window.png");
}

} // namespace
