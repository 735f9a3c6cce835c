// The K4 panadapter windows as the program opens them: the stream is
// connected at the CAT port + 1, the window's stream is switched on, the
// fake's frames draw trace and waterfall, and the window's clicks, drags and
// scrolling reach its owner. Mini windows stay passive.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

#include <thread>

#include "cluster/ui/ViewDxSpots.h"
#include "ScopeTestSpots.h"
#include "common/MyFunctions.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "rig/core/RigTestSupport.h"
#include "rig/scope/ui/K4PanadapterWindows.h"
#include "rig/scope/ui/ScopeWindowParts.h"
#include "rig/scope/ui/WinIC9700_Scope_Controller.h"
#include "support/radio/FakeK4Panadapter.h"

namespace tvk::rig::scope::ui {
namespace {

using test::FakeK4Panadapter;

// Opens real panadapter windows on a fake radio and checks what they draw, store and send. Frames
// pass from the fake through the client to a window's feed, and from there by the main event loop
// to trace and waterfall, so tests wait on the sweep and row counters before they read a view.
// Clicks, drags and scrolling go the other way and end in Owner, which keeps them as text in the
// order they came. Stored preferences are shared by the windows and have to be written before a
// window is made if it is to start with them.
struct Owner : WinK4_Panadapter_Delegate {
    QStringList calls;
    void frequencySet_A(double kHz) override { calls << QStringLiteral("A %1").arg(kHz, 0, 'f', 1); }
    void frequencySet_B(double kHz) override { calls << QStringLiteral("B %1").arg(kHz, 0, 'f', 1); }
    void mainScrolledUpDn(float d) override { calls << QStringLiteral("up/dn main %1").arg(d); }
    void subScrolledUpDn(float d) override { calls << QStringLiteral("up/dn sub %1").arg(d); }
    void centerMainScopeAt(double kHz) override { calls << QStringLiteral("centre main %1").arg(kHz, 0, 'f', 1); }
    void centerSubScopeAt(double kHz) override { calls << QStringLiteral("centre sub %1").arg(kHz, 0, 'f', 1); }
};

// A frame whose bins all lie `dBAbove` the reference of -110 dB.
QByteArray flatFrame(quint8 seq, char id, double dBAbove, qint64 centreHz = 14074000)
{
    // Levels are in tenths of a dB. The windows count from 10 dB below the frame's reference, so
    // those 10 dB are taken off here too: 65 dB above gives (-110 + 65 - 10) * 10 = -550, which is
    // 65 dB above a floor of -120.
    return FakeK4Panadapter::frame(seq, id, 48000, centreHz, -1100,
                                   [&](int) { return qint16(std::lround((-110 + dBAbove - 10) * 10)); });
}

class K4PanadapterWindowTest : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        // The fake must listen first, because the radio's settings below are made from its port.
        ASSERT_TRUE(fake.listen());
        // The stream listens on the CAT port + 1.
        setRadio(1, {{"TrxTcpHost", "127.0.0.1"}, {"TrxTcpPort", int(fake.port()) - 1}});
        // Made after the settings for radio 1 are in place, since its stream address comes from
        // them.
        hub = std::make_unique<K4PanadapterWindows>(1);
        hub->setOwner(&owner);
    }
    void TearDown() override
    {
        // Shut down while the fake and the owner still exist, and before the base class clears
        // away its own set-up.
        hub->shutdown();
        hub.reset();
        RigTest::TearDown();
    }
    // Streams count from 1 here (1 A, 2 B, 3 Y, 4 Z), while the client's setEnable counts from 0.
    // Returns null if there is no window or if the fake does not see the stream switched on within
    // three seconds, so callers check the result first.
    WinK4_Panadapter *openStream(int stream, char id)
    {
        hub->open(stream);
        WinK4_Panadapter *w = hub->window(stream);
        if (!w || !QTest::qWaitFor([&] { return fake.streamOn(id); }, 3000))
            return nullptr;
        return w;
    }
    // The window took the sweeps and its trace has drawn them.
    bool shown(WinK4_Panadapter *w, quint64 sweeps)
    {
        // The window counts a sweep when it takes it, the trace when it has drawn it. Waiting for
        // just one of them could read old paths.
        return QTest::qWaitFor([&] { return w->sweepsShown() >= sweeps && w->amplitude()->sweepsShown() >= sweeps; },
                               3000);
    }
    void screenshot(QWidget *w, const char *name)
    {
        // Does nothing unless the environment names a folder, so ordinary runs write no pictures.
        if (const QByteArray dir = qgetenv("TAVRIKON_SCREENSHOT_DIR"); !dir.isEmpty())
            w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + ".png");
    }

    FakeK4Panadapter fake;
    Owner owner;
    std::unique_ptr<K4PanadapterWindows> hub;
};

TEST_F(K4PanadapterWindowTest, theLargeWindowShowsItsStream)
{
    WinK4_Panadapter *w = openStream(1, 'A');
    ASSERT_TRUE(w);
    // Opening one window sends the state of all four streams, with the other three off.
    EXPECT_EQ(fake.commands().mid(0, 4), (QList<QByteArray>{"A1", "B0", "Y0", "Z0"}));
    EXPECT_TRUE(statusMessages.join(QString()).contains(QStringLiteral("[Local] Connected to K4 panadapter stream")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Panadapter VFO A"));
    EXPECT_FALSE(w->isMiniPan());
    // Wide enough for one point per bin. Narrower windows draw fewer, and the count below would
    // not be 2048.
    w->resize(2100, 500);
    QTest::qWait(20);

    // Whole band at first: all 2048 bins, centre ± 24 kHz.
    fake.send(FakeK4Panadapter::syntheticFrame(0, 'A', 48000, 14074000));
    ASSERT_TRUE(shown(w, 1));
    EXPECT_EQ(w->myStreamId(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(w->scopeStartFrequency(), 14050.0);
    EXPECT_DOUBLE_EQ(w->scopeEndFrequency(), 14098.0);
    // The outline holds its points and the two closing ones.
    EXPECT_EQ(w->amplitude()->paths().trace.size(), 2048 + 2);
    EXPECT_EQ(w->label("labelSpan")->text(), QStringLiteral("Span: 48.0 kHz"));
    EXPECT_EQ(w->label("labelSampleRate")->text(), QStringLiteral("48.0 kHz"));
    EXPECT_EQ(w->label("labelKhzPerDiv")->text(), QStringLiteral("5 kHz/div"));
    EXPECT_EQ(w->label("labelStartFrequency")->text(), QStringLiteral("14050.0 kHz"));
    EXPECT_DOUBLE_EQ(w->grid()->floorLevel, -120.0) << "the grid's floor is the radio's reference";

    // A 10 kHz item: the next labelled packet narrows the axis.
    w->spanPopup()->setCurrentIndex(w->spanPopup()->findText(QStringLiteral("10")));
    // The two effects of a new span come apart here. The trace shrinks with this packet, to 10 /
    // 48 * 2048 = 426 points after rounding down, but the axis waits for a packet that carries
    // labels; of those sent here, numbers 0 and 20 do.
    fake.send(FakeK4Panadapter::syntheticFrame(1, 'A', 48000, 14080000));
    ASSERT_TRUE(shown(w, 2));
    EXPECT_DOUBLE_EQ(w->scopeStartFrequency(), 14050.0) << "packet 1 labels nothing";
    EXPECT_EQ(w->amplitude()->paths().trace.size(), 426 + 2);
    fake.send(FakeK4Panadapter::syntheticFrame(20, 'A', 48000, 14080000));
    ASSERT_TRUE(shown(w, 3));
    // Centre 14080 with 5 kHz on either side.
    EXPECT_DOUBLE_EQ(w->scopeStartFrequency(), 14075.0);
    EXPECT_DOUBLE_EQ(w->scopeEndFrequency(), 14085.0);
    screenshot(w, "k4-panadapter-a");

    // A packet of another stream never reaches this window.
    fake.send(FakeK4Panadapter::syntheticFrame(40, 'B', 48000, 7000000));
    // There is no event to wait for when nothing should happen, so a fixed pause gives the packet
    // time to arrive wrongly.
    QTest::qWait(150);
    EXPECT_EQ(w->sweepsShown(), 3u);
}

TEST_F(K4PanadapterWindowTest, valuesPerWidthAndTheWaterfallColours)
{
    WinK4_Panadapter *w = openStream(1, 'A');
    ASSERT_TRUE(w);
    struct Case {
        // The number of points follows the window's width. The frame is the same apart from its
        // sequence number.
        int width, points;
    } cases[] = {{300, 512}, {1200, 1024}, {2100, 2048}};
    quint64 n = 0;
    for (const Case &c : cases) {
        w->resize(c.width, 400);
        // Lets the resize reach the views before the frame is sent, or the sweep could still be
        // drawn for the old width.
        QTest::qWait(20);
        fake.send(FakeK4Panadapter::syntheticFrame(quint8(n + 1), 'A', 48000, 14074000));
        ASSERT_TRUE(shown(w, ++n));
        EXPECT_EQ(w->amplitude()->paths().trace.size(), c.points + 2) << c.width << " px";
    }

    // 65 dB above the reference at a max level of 130: colour 1001.
    w->maxLevelSlider()->setValue(130);
    // Read before sending, so that the wait further down is for this frame's row and not for one
    // left from the sweeps above.
    const quint64 rows = w->waterfall()->rowsShown();
    fake.send(flatFrame(5, 'A', 65));
    ASSERT_TRUE(shown(w, ++n));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->waterfall()->rowsShown() > rows; }, 3000));
    const QImage pic = w->waterfall()->picture();
    // The newest row is at the top of the picture. Alpha is set on both sides so that only the
    // colours are compared.
    EXPECT_EQ(pic.pixel(pic.width() / 2, 0) | 0xFF000000u, w->colorMap()->argb(1001) | 0xFF000000u);
    // Below the reference: colour 0.
    fake.send(flatFrame(6, 'A', -20));
    // One more than before, because the count was taken ahead of the first flat frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->waterfall()->rowsShown() > rows + 1; }, 3000));
    EXPECT_EQ(w->waterfall()->picture().pixel(10, 0) | 0xFF000000u, w->colorMap()->argb(0) | 0xFF000000u);
}

TEST_F(K4PanadapterWindowTest, maxLevelIsStoredPerTitleAndNeverBelowTen)
{
    struct Case {
        // An invalid QVariant stands for no stored value. Nothing stored, 0 and 4 are all raised
        // to 10, while 500 is held at 130.
        QVariant stored;
        int slider;
    } cases[] = {{QVariant(), 10}, {0.0, 10}, {4.0, 10}, {75.0, 75}, {500.0, 130}};
    for (const Case &c : cases) {
        if (c.stored.isValid())
            prefs().setObject(QStringLiteral("Panadapter VFO B_MaxScope"), c.stored);
        else
            prefs().removeObject(QStringLiteral("Panadapter VFO B_MaxScope"));
        WinK4_Panadapter w;
        // The title comes before initWin because it is part of the key the level is read from.
        w.setWindowTitle(QStringLiteral("Panadapter VFO B"));
        w.initWin();
        EXPECT_EQ(w.maxLevelSlider()->value(), c.slider) << c.stored.toString().toStdString();
        // Slider, grid and trace must agree from the start, or lines and trace would be drawn to
        // different scales.
        EXPECT_DOUBLE_EQ(w.grid()->dynamicRange, c.slider);
        EXPECT_DOUBLE_EQ(w.amplitude()->dynamicRange(), c.slider);
    }
    WinK4_Panadapter w;
    w.setWindowTitle(QStringLiteral("Panadapter VFO B"));
    w.initWin();
    // Moving the slider stores the value at once and also changes what the next waterfall row is
    // scaled with.
    w.maxLevelSlider()->setValue(90);
    EXPECT_DOUBLE_EQ(prefs().doubleForKey(QStringLiteral("Panadapter VFO B_MaxScope")), 90.0);
    EXPECT_EQ(w.waterfallSnapshot().rangeDb, 90.0);
}

TEST_F(K4PanadapterWindowTest, markersFollowTheReceiverReports)
{
    WinK4_Panadapter *w = openStream(1, 'A');
    ASSERT_TRUE(w);
    w->resize(900, 400);
    fake.send(FakeK4Panadapter::syntheticFrame(0, 'A', 48000, 14024000));  // axis 14000 … 14048
    ASSERT_TRUE(shown(w, 1));
    // Taken from the grid's own width, which need not be that of the window.
    const double pxPerKhz = w->grid()->width() / 48.0;
    // The three reports together give the passband: 2.7 kHz wide around a centre 1.5 kHz from the
    // marker.
    w->newBandWidth_A(2.7);
    w->newCenterFrq_A(1.5);
    w->newSideBand_A(2);
    w->newVfoQrg_A(14010);
    MarkerPlaces m = w->markerPlaces();
    ASSERT_TRUE(m.mainMarker.shown);
    // 14010 is 10 kHz above the start of the axis, and the marker is drawn one pixel to the left.
    EXPECT_NEAR(m.mainMarker.x, 10 * pxPerKhz - 1, 1e-6);
    // On the lower side the far edge is 1.5 + 2.7 / 2 = 2.85 kHz below the marker. On the upper
    // side, checked next, the near edge is 1.5 - 1.35 = 0.15 kHz above it.
    EXPECT_NEAR(m.mainPass.x, m.mainMarker.x - 2.85 * pxPerKhz, 1e-6) << "lower side band";
    EXPECT_NEAR(m.mainPass.width, 2.7 * pxPerKhz, 1e-6);
    w->newSideBand_A(3);
    EXPECT_NEAR(w->markerPlaces().mainPass.x, w->markerPlaces().mainMarker.x + 0.15 * pxPerKhz, 1e-6);
    // RIT adds to the frequency: 10 + 1 = 11 kHz from the start.
    w->newRit_A(1.0);
    EXPECT_NEAR(w->markerPlaces().mainMarker.x, 11 * pxPerKhz - 1, 1e-6);

    // VFO B far below the axis: out of sight; VFO A's marker stays.
    w->newVfoQrg_B(13980);
    EXPECT_FALSE(w->markerPlaces().subMarker.shown);
    EXPECT_TRUE(w->markerPlaces().mainMarker.shown);

    // In centre mode a VFO change alone moves nothing; the next centre does.
    w->setCenterMode(true);
    const double before = w->markerPlaces().mainMarker.x;
    // The new frequency is kept for later but does not move the marker yet. Moving it now would
    // put it against an axis that still has the old centre.
    w->newVfoQrg_A(14020);
    EXPECT_DOUBLE_EQ(w->markerPlaces().mainMarker.x, before);
    fake.send(FakeK4Panadapter::syntheticFrame(1, 'A', 48000, 14030000));
    ASSERT_TRUE(shown(w, 2));
    EXPECT_DOUBLE_EQ(w->scopeStartFrequency(), 14006.0);
    // The new axis starts at 14030 - 24 = 14006. The marker lies at 14020 plus 1 kHz of RIT, which
    // is 15 kHz from there.
    EXPECT_NEAR(w->markerPlaces().mainMarker.x, 15 * pxPerKhz - 1, 1e-6);
    // In centre mode the labels give the distance from the centre, no longer the frequency.
    EXPECT_EQ(w->label("labelStartFrequency")->text(), QStringLiteral("-24.0 kHz"));
}

TEST_F(K4PanadapterWindowTest, clicksDragsAndScrollingGoToTheOwner)
{
    WinK4_Panadapter *a = openStream(1, 'A');
    WinK4_Panadapter *b = openStream(2, 'B');
    ASSERT_TRUE(a && b);
    a->resize(960, 400);
    b->resize(960, 400);
    QTest::qWait(20);

    // Before the first labelled packet scrolling sends nothing.
    a->scrolledUpDn(1.0f);
    EXPECT_TRUE(owner.calls.isEmpty());

    fake.send(FakeK4Panadapter::syntheticFrame(0, 'A', 48000, 14024000));
    fake.send(FakeK4Panadapter::syntheticFrame(0, 'B', 48000, 7024000));
    ASSERT_TRUE(shown(a, 1) && shown(b, 1));
    ViewGrid *grid = a->grid();
    // Measured on the first grid and used for both, as the two windows have the same size.
    const int quarter = grid->width() / 4;
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(quarter, 50));
    // The mouse button chooses the VFO, not the window: left sets A and right sets B, and a left
    // click in the second window still sets A. Scrolling does depend on the window and goes to the
    // main or the sub receiver.
    QTest::mouseClick(grid, Qt::RightButton, {}, QPoint(quarter, 50));
    QTest::mouseClick(b->grid(), Qt::LeftButton, {}, QPoint(quarter, 50));
    a->scrolledUpDn(2.0f);
    b->scrolledUpDn(-1.0f);
    // The expected text is read back from the grid, because the exact frequency under a pixel
    // depends on the grid's width.
    const QString f = QString::number(grid->xToFrequency(quarter), 'f', 1);
    const QString fb = QString::number(b->grid()->xToFrequency(quarter), 'f', 1);
    EXPECT_EQ(owner.calls, (QStringList{"A " + f, "B " + f, "A " + fb, "up/dn main 2", "up/dn sub -1"}));
    owner.calls.clear();

    // A drag narrower than one grid step is no span; a wider one re-centres.
    const auto drag = [&](WinK4_Panadapter *w, double fromKhz, double toKhz) {
        ViewGrid *g = w->grid();
        // Frequencies are cut to whole pixels, so the ends of a drag can be slightly off. The
        // checks further down allow for that.
        const int x0 = int(g->frequencyToX(fromKhz)), x1 = int(g->frequencyToX(toKhz));
        QTest::mousePress(g, Qt::LeftButton, {}, QPoint(x0, 50));
        // Built by hand to carry the left button as held down. Its own button is NoButton, as Qt
        // has it for a move.
        QMouseEvent move(QEvent::MouseMove, QPointF(x1, 50), g->mapToGlobal(QPointF(x1, 50)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g, &move);
        QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(x1, 50));
    };
    const double spanBefore = a->desiredSpan();
    // 2 kHz is less than the 5 kHz of one step and is taken as a slip of the hand: no call, no new
    // span, and the popup keeps its item.
    drag(a, 14010.0, 14012.0);  // 5 kHz per step at 48 kHz
    EXPECT_TRUE(owner.calls.isEmpty());
    EXPECT_DOUBLE_EQ(a->desiredSpan(), spanBefore);
    EXPECT_EQ(a->spanPopup()->currentIndex(), 7);
    drag(a, 14010.0, 14030.0);
    ASSERT_EQ(owner.calls.size(), 1);
    // The middle of the drag, to within a pixel or two of the grid.
    const auto centredAt = [&](int i, const QString &receiver) {
        // A call of another kind, or for the other receiver, gives 0 and so fails the comparison
        // with the expected frequency.
        const QString prefix = QStringLiteral("centre %1 ").arg(receiver);
        return owner.calls[i].startsWith(prefix) ? owner.calls[i].mid(prefix.size()).toDouble() : 0.0;
    };
    EXPECT_NEAR(centredAt(0, "main"), 14020.0, 0.5) << owner.calls[0].toStdString();
    EXPECT_NEAR(a->desiredSpan(), 20.0, 0.2);
    // A dragged span need not match an item in the list, so the popup shows none.
    EXPECT_EQ(a->spanPopup()->currentIndex(), -1);
    // The same drag in the second window must centre the sub receiver.
    drag(b, 7010.0, 7030.0);
    ASSERT_EQ(owner.calls.size(), 2);
    EXPECT_NEAR(centredAt(1, "sub"), 7020.0, 0.5) << owner.calls[1].toStdString();

    // A dragged span holds over later packets, even above the sample rate.
    fake.send(FakeK4Panadapter::syntheticFrame(20, 'A', 48000, 14020000));
    ASSERT_TRUE(shown(a, 2));
    EXPECT_NEAR(a->scopeEndFrequency() - a->scopeStartFrequency(), 20.0, 0.2);
}

TEST_F(K4PanadapterWindowTest, miniWindowsArePassive)
{
    WinK4_Panadapter *y = openStream(3, 'Y');
    WinK4_Panadapter *z = openStream(4, 'Z');
    ASSERT_TRUE(y && z);
    EXPECT_EQ(y->windowTitle(), QStringLiteral("Mini Panadapter VFO A"));
    EXPECT_EQ(z->windowTitle(), QStringLiteral("Mini Panadapter VFO B"));
    // Mini windows are in centre mode from the start, without a call to setCenterMode.
    EXPECT_TRUE(y->isMiniPan() && y->centerMode());
    EXPECT_FALSE(y->spanPopup()->isVisible());
    // No spots on a mini panadapter.
    EXPECT_FALSE(y->spotSourcePopUp()->isVisible());
    EXPECT_FALSE(y->dxSpots()->isVisible());
    // The first four commands came from opening the first mini window. Opening the second sent all
    // four again, now with both on.
    EXPECT_EQ(fake.commands().mid(4, 4), (QList<QByteArray>{"A0", "B0", "Y1", "Z1"}));

    y->spanPopup()->setCurrentIndex(0);  // hidden, and no matter
    fake.send(FakeK4Panadapter::syntheticFrame(0, 'Y', 96000, 14074000));
    ASSERT_TRUE(shown(y, 1));
    // The rate of 96 kHz is taken as the span although the popup was just set to its first item.
    // The labels then run from -48 to +48.
    EXPECT_DOUBLE_EQ(y->desiredSpan(), 96.0) << "always the whole band";
    EXPECT_EQ(y->label("labelStartFrequency")->text(), QStringLiteral("-48.0 kHz"));
    EXPECT_EQ(y->label("labelEndFrequency")->text(), QStringLiteral("+48.0 kHz"));

    y->resize(600, 300);
    QTest::qWait(20);
    // Each way to the owner is tried in turn: both buttons on the grid, a click in the waterfall,
    // scrolling, and a span handed over directly. None may produce a call.
    QTest::mouseClick(y->grid(), Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseClick(y->grid(), Qt::RightButton, {}, QPoint(100, 50));
    QTest::mouseClick(y->waterfall(), Qt::LeftButton, {}, QPoint(100, 10));
    y->scrolledUpDn(3.0f);
    y->newSpanSetFromGrid(14060, 14090);
    EXPECT_TRUE(owner.calls.isEmpty());
    EXPECT_FALSE(y->markerPlaces().mainMarker.shown);
    screenshot(y, "k4-mini-panadapter-y");
}

TEST_F(K4PanadapterWindowTest, closingDropsItsPacketsSafely)
{
    WinK4_Panadapter *a = openStream(1, 'A');
    ASSERT_TRUE(a);
    // Keeps packets coming, so that the windows below are closed while more are on their way.
    fake.setRate(200);
    ASSERT_TRUE(shown(a, 3));

    // Closed by its close box: the stream stays on, its packets are dropped.
    QPointer<WinK4_Panadapter> gone = a;
    a->close();
    // The hub gives the window up at once, while the object itself lives a little longer.
    EXPECT_FALSE(hub->isOpen(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gone; }, 2000)) << "released after its delay";
    QTest::qWait(100);
    // Closing by the close box sends no command, so the radio goes on sending and later packets
    // must find no window.
    EXPECT_TRUE(fake.streamOn('A'));

    // Closed from the owner: the stream is switched off first.
    WinK4_Panadapter *b = openStream(2, 'B');
    ASSERT_TRUE(b);
    ASSERT_TRUE(shown(b, 2));
    QPointer<WinK4_Panadapter> goneB = b;
    // The order matters: the stream goes off first and the window follows. When the fake sees the
    // command, the window must therefore still exist.
    hub->close(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.streamOn('B'); }, 2000));
    EXPECT_TRUE(goneB) << "the window closes a moment later";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !goneB; }, 2000));

    // Packets pushed from another thread while a window goes away.
    auto *w = new WinK4_Panadapter;
    w->show();
    std::atomic<bool> stop{false};
    // A shared reference keeps the feed alive for the pushing thread after the window that made it
    // is gone.
    std::shared_ptr<K4PanadapterFeed> feed = w->feed();
    std::thread pusher([&] {
        auto pool = K4PacketPool::make();
        // The sequence number is one byte wide and wraps from 255 to 0, so the loop ends by the
        // flag alone.
        for (quint8 seq = 0; !stop; ++seq) {
            auto p = pool->acquire();
            K4FrameParser::decode(FakeK4Panadapter::syntheticFrame(seq, 'A', 48000, 14074000).constData(), *p);
            feed->newPaPacket(p);
        }
    });
    QTest::qWait(30);
    // Deleted while the other thread is still handing over packets. The pauses before and after
    // let some arrive on each side of the deletion.
    delete w;
    QTest::qWait(30);
    // The thread must have ended before the flag and the feed it uses go out of scope.
    stop = true;
    pusher.join();
    QTest::qWait(20);  // what was still queued finds no window
    SUCCEED();
}

TEST_F(K4PanadapterWindowTest, noUsableHostOrPortMakesNoClient)
{
    struct Case {
        // The stream port is one higher, so 65535 would lead to 65536, which is no port. 0 is
        // refused as well, although one more would be a valid number. A host of blanks counts as
        // none.
        QVariant host, port;
    } cases[] = {{QString(), 9200}, {"  ", 9200}, {"127.0.0.1", 0}, {"127.0.0.1", 65535}, {"127.0.0.1", -3}};
    for (const Case &c : cases) {
        setRadio(2, {{"TrxTcpHost", c.host}, {"TrxTcpPort", c.port}});
        // Messages gather over the rows, and an old one would let the check below pass wrongly.
        statusMessages.clear();
        K4PanadapterWindows radio2(2);
        radio2.open(1);
        // The hub makes no client at all here, so nothing is left trying to connect behind the
        // empty window.
        EXPECT_FALSE(radio2.client()) << c.port.toInt();
        EXPECT_TRUE(radio2.isOpen(1)) << "the window still opens, empty";
        EXPECT_TRUE(statusMessages.join(QString()).contains(QStringLiteral("[Local] Can't connect to K4 panadapter stream")));
        EXPECT_EQ(radio2.window(1)->windowTitle(), QStringLiteral("Panadapter VFO A"));
        radio2.shutdown();
    }
}

} // namespace
} // namespace tvk::rig::scope::ui

namespace tvk::rig::scope::ui {
namespace {

// A packet handed over on another thread reaches the views only through the
// main thread's event loop.
TEST_F(K4PanadapterWindowTest, packetsReachTheViewsOnTheMainThreadOnly)
{
    // A window without a hub or a connection: the packet is given to its feed directly.
    WinK4_Panadapter w;
    w.show();
    std::shared_ptr<K4PanadapterFeed> feed = w.feed();
    std::thread client([feed] {
        // The pool is let go at the end of this statement while the packet is still used, so a
        // packet has to outlast its pool.
        auto p = K4PacketPool::make()->acquire();
        K4FrameParser::decode(FakeK4Panadapter::syntheticFrame(0, 'A', 48000, 14074000).constData(), *p);
        feed->newPaPacket(p);
    });
    // join does not run the event loop. The packet has been handed over for certain, and yet
    // nothing may show until qWaitFor below processes events.
    client.join();
    EXPECT_EQ(w.sweepsShown(), 0u) << "nothing shown before the main thread runs";
    EXPECT_EQ(w.amplitude()->sweepsShown(), 0u);
    EXPECT_TRUE(w.myStreamId().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.sweepsShown() == 1; }, 2000));
    EXPECT_EQ(w.myStreamId(), QStringLiteral("A"));
}

// What the K4 window calls: open, ask, feed the markers, shut down.
TEST_F(K4PanadapterWindowTest, theK4WindowsEntryPoints)
{
    // A second radio on the same fake, to show that the functions below find the hub by the
    // radio's number.
    setRadio(2, {{"TrxTcpHost", "127.0.0.1"}, {"TrxTcpPort", int(fake.port()) - 1}});
    Owner k4;
    // Set before opening, so the windows have an owner from the start. It is taken away again at
    // the end because k4 is a local of this test.
    setK4PanadapterOwner(2, &k4);
    openK4Panadapter(2, 2);
    openK4Panadapter(4, 2);
    openK4Panadapter(2, 2);  // open already: raised, not doubled
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.streamOn('B') && fake.streamOn('Z'); }, 3000));
    EXPECT_TRUE(isK4PanadapterOpen(2, 2));
    EXPECT_FALSE(isK4PanadapterOpen(1, 2));
    // 9 is no stream, and asking for it gives a plain no.
    EXPECT_FALSE(isK4PanadapterOpen(9, 2));
    // The double open above must not show up here as a second window.
    const QList<WinK4_Panadapter *> large = k4LargePanadapters(2);
    ASSERT_EQ(large.size(), 1) << "the mini windows take no marker reports";
    EXPECT_EQ(large[0]->windowTitle(), QStringLiteral("Panadapter VFO B"));

    toggleK4Panadapter(2, 2);  // the button on an open window closes it
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.streamOn('B'); }, 2000));
    EXPECT_TRUE(fake.streamOn('Z'));
    toggleK4Panadapter(1, 2);  // and opens a closed one
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.streamOn('A'); }, 2000));
    // Each toggle is followed by a wait for the fake, so the next one starts from a settled state.
    toggleK4Panadapter(1, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.streamOn('A'); }, 2000));
    shutdownK4Panadapters(2);
    // Checked without a pause: after shutdown the mini window counts as closed at once.
    EXPECT_FALSE(isK4PanadapterOpen(4, 2));
    setK4PanadapterOwner(2, nullptr);
}

TEST_F(K4PanadapterWindowTest, spotsOverTheSpanFollowTheControlsAndTuneWhenClicked)
{
    // Written before the window opens, because the life time is read when it loads.
    prefs().setInteger(QStringLiteral("ScopeDxSpotsLifeTimeIdx"), 1);
    WinK4_Panadapter *w = openStream(1, 'A');
    ASSERT_TRUE(w);
    // A plan of 13 empty rows with one filled in. Row 4 is counted from 0 and the strip's band
    // from 1, hence the 5 expected below.
    cluster::BandMapPlan plan(13, cluster::BandMapRow{0, 0, 0, 0});
    plan[4] = {14000, 14070, 14100, 14350};
    w->dxSpots()->setPlan(plan);
    w->resize(1200, 500);
    QTest::qWait(20);
    fake.send(FakeK4Panadapter::syntheticFrame(0, 'A', 48000, 14074000));
    ASSERT_TRUE(shown(w, 1));
    // The strip takes its start and span from the same packet as the axis, so labels and trace
    // stay in line.
    EXPECT_DOUBLE_EQ(w->dxSpots()->startFrequency(), 14050.0);
    EXPECT_DOUBLE_EQ(w->dxSpots()->span(), 48.0);
    EXPECT_EQ(w->dxSpots()->xBand(), 5);

    // Life time from the shared key at load; each item's title in minutes.
    EXPECT_EQ(w->spotLifeTimePopUp()->currentIndex(), 1);
    // Item 1 stands for 15 minutes, and the strip holds seconds: 15 * 60 = 900.
    EXPECT_DOUBLE_EQ(w->dxSpots()->spotLifeTime(), 900.0);
    struct LifeTime {
        int item;
        double seconds;
    } lifeTimes[] = {{0, 600.0}, {3, 1800.0}, {5, 3600.0}};
    for (const LifeTime &c : lifeTimes) {
        w->spotLifeTimePopUp()->setCurrentIndex(c.item);
        // A choice must both reach the strip and be stored, since other windows read the same key.
        EXPECT_DOUBLE_EQ(w->dxSpots()->spotLifeTime(), c.seconds) << c.item;
        EXPECT_EQ(prefs().integerForKey(QStringLiteral("ScopeDxSpotsLifeTimeIdx")), c.item);
    }
    // On first and then off, so that both values are seen being written.
    for (bool on : {true, false}) {
        w->newsOnlyCheck()->setChecked(on);
        EXPECT_EQ(w->dxSpots()->newOnesOnly(), on);
        EXPECT_EQ(prefs().boolForKey(QStringLiteral("ScopeDxSpotsNewsOnly")), on);
    }

    // Each source shows its own kind of spot and nothing of the other; none shows nothing.
    auto &centre = platform::NotificationCenter::defaultCenter();
    struct Source {
        int item;
        // Source 1 takes the first kind of notification, source 2 the two others, and source 0
        // takes none. The names are in sorted order because the list they are compared with is
        // sorted too.
        QStringList shown;
    } sources[] = {{1, {"DL1ABC"}}, {2, {"3Y0J", "OH2BH"}}, {0, {}}};
    for (const Source &c : sources) {
        w->spotSourcePopUp()->setCurrentIndex(c.item);
        // Removes what the row before left behind. Otherwise its spots could be counted for this
        // source.
        w->dxSpots()->clearSpots();
        EXPECT_EQ(prefs().integerForKey(QStringLiteral("DxSpotsInScopeIdx")), c.item);
        centre.post(notif::NewDxSpot, QVariant::fromValue(scopeSpot(QStringLiteral("DL1ABC"), 14060)));
        centre.post(notif::C_NewDxSpot, QVariant::fromValue(scopeSpot(QStringLiteral("3Y0J"), 14070.3)));
        centre.post(notif::C_NewDxSpot_Logged, QVariant::fromValue(scopeSpot(QStringLiteral("OH2BH"), 14085)));
        // Inside the band but above the view's end at 14098. It is posted to show that being laid
        // out is not the same as being seen.
        centre.post(notif::NewDxSpot, QVariant::fromValue(scopeSpot(QStringLiteral("K1OUT"), 14200)));
        // A posted spot need not be laid out when post returns. The intake is waited for, the
        // event loop passes the result on, and the redraw places the labels; reading them sooner
        // could miss some.
        w->dxSpots()->waitForIntake();
        QApplication::processEvents();
        w->dxSpots()->redrawAllSpots();
        // The strip lays out the whole band; what lies over the view is seen.
        QStringList calls;
        // Label positions belong to the whole band. Adding the frame's x moves them to where they
        // lie in the visible strip.
        for (const auto &s : w->dxSpots()->shownSpots())
            if (s.rect.translated(w->dxSpots()->frame()->x, 0).intersects(QRectF(w->dxSpots()->rect())))
                calls << s.spot.dxCall;
        calls.sort();
        EXPECT_EQ(calls, c.shown) << "source " << c.item;
        if (c.item == 2)
            screenshot(w, "k4-panadapter-spots");
    }

    // A click on a label tunes VFO A to the spot itself, not to the pixel under it.
    w->spotSourcePopUp()->setCurrentIndex(2);
    // Posted again, since the last source tried was none and the strip was cleared for it.
    centre.post(notif::C_NewDxSpot, QVariant::fromValue(scopeSpot(QStringLiteral("3Y0J"), 14070.3)));
    w->dxSpots()->waitForIntake();
    QApplication::processEvents();
    w->dxSpots()->redrawAllSpots();
    const auto &labels = w->dxSpots()->shownSpots();
    ASSERT_EQ(labels.size(), 1u);
    // The middle of the label in the strip's own coordinates, moved by the same shift as above.
    const QPointF onLabel = labels[0].rect.center() + QPointF(w->dxSpots()->frame()->x, 0);
    // The click goes to the grid, so the point is converted from the strip to the window and from
    // there to the grid.
    QTest::mouseClick(w->grid(), Qt::LeftButton, {},
                      w->grid()->mapFrom(w, w->dxSpots()->mapTo(w, onLabel.toPoint())));
    EXPECT_EQ(owner.calls, QStringList{"A 14070.3"});

    // Closed: new spots no longer reach the strip.
    w->deInit();
    // Emptied after closing, so a spot found at the end could only have come from the post below.
    w->dxSpots()->clearSpots();
    centre.post(notif::C_NewDxSpot, QVariant::fromValue(scopeSpot(QStringLiteral("K1ABC"), 14075)));
    QApplication::processEvents();
    EXPECT_TRUE(w->dxSpots()->shownSpots().empty());
}

TEST_F(K4PanadapterWindowTest, colourSheetStoresTheSharedKeysAndDefaultRestores)
{
    // Stored colours and breaks the window starts with.
    common::MyFunctions::setColor(QColor(Qt::red), QStringLiteral("ScopeLineColor"));
    common::MyFunctions::setColor(QColor(Qt::green), QStringLiteral("WaterfallColor_0_IQ"));
    // The keys count from 1 and breakAt counts from 0: the stored breaks are 300, 600, 900 and
    // 1200, and breakAt(1) reads the second, 600.
    for (int i = 0; i < 4; ++i)
        prefs().setDouble(QStringLiteral("WaterfallColorBreak%1_IQ").arg(i + 1), 300.0 * (i + 1));

    WinK4_Panadapter w;
    w.setWindowTitle(QStringLiteral("Panadapter VFO A"));
    w.initWin();
    EXPECT_EQ(w.spectrumColor(0), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(w.colorMap()->breakAt(1), 600.0);
    w.openColorSheet();
    QDialog *sheet = w.colorSheet();
    ASSERT_TRUE(sheet && sheet->isVisible());
    // No reference levels and no colours to or from the radio here.
    EXPECT_FALSE(sheet->findChild<QSpinBox *>(QStringLiteral("textReferenceLow")));
    EXPECT_FALSE(sheet->findChild<QPushButton *>(QStringLiteral("buttonColorsToTrx")));
    // The slider and the sheet are looked up once and used in both rows, so opening the sheet
    // again has to show the same dialog.
    auto *break2 = sheet->findChild<QSlider *>(QStringLiteral("sliderWaterFallBreak2"));
    ASSERT_TRUE(break2);
    EXPECT_EQ(break2->value(), 600);
    if (const QByteArray dir = qgetenv("TAVRIKON_SCREENSHOT_DIR"); !dir.isEmpty())
        sheet->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/k4-colour-sheet.png"));

    struct Case {
        const char *name;
        // The second row builds on the first. Default has to undo the moved break as well as the
        // red line and the green first colour stored at the top.
        bool pressDefault;
        double break2;
        QColor line, anchor0;
    } cases[] = {
        {"a moved break", false, 700.0, QColor(Qt::red), QColor(Qt::green)},
        {"Default", true, ScopeColorMap::defaultBreaks()[1], defaultSpectrumColours()[0],
         QColor::fromRgbF(float(ScopeColorMap::defaultAnchors()[0].r), float(ScopeColorMap::defaultAnchors()[0].g),
                          float(ScopeColorMap::defaultAnchors()[0].b))},
    };
    for (const Case &c : cases) {
        w.openColorSheet();
        if (c.pressDefault)
            sheet->findChild<QPushButton *>(QStringLiteral("buttonWaterfallDefault"))->click();
        else
            break2->setValue(int(c.break2));
        // The next waterfall row already takes the edited map.
        EXPECT_DOUBLE_EQ(w.waterfallSnapshot().colors->breakAt(1), c.break2) << c.name;
        sheet->findChild<QPushButton *>(QStringLiteral("buttonWaterFallColorsOkay"))->click();
        EXPECT_FALSE(sheet->isVisible()) << c.name;
        EXPECT_DOUBLE_EQ(prefs().doubleForKey(QStringLiteral("WaterfallColorBreak2_IQ")), c.break2) << c.name;
        // A missing key gives an invalid colour in place of a crash. rgb() compares eight bits per
        // channel, which leaves out small differences from converting fractions.
        EXPECT_EQ(common::MyFunctions::colorForKey(QStringLiteral("ScopeLineColor")).value_or(QColor()).rgb(),
                  c.line.rgb())
            << c.name;
        EXPECT_EQ(w.spectrumColor(0).rgb(), c.line.rgb()) << c.name;
        // Both kinds of scope window open with what was stored.
        WinK4_Panadapter other;
        WinIC9700_Scope_Controller icom;
        icom.setTrxName(QStringLiteral("IC-7300"));
        EXPECT_DOUBLE_EQ(other.colorMap()->breakAt(1), c.break2) << c.name;
        EXPECT_DOUBLE_EQ(icom.colorMap().breakAt(1), c.break2) << c.name;
        EXPECT_EQ(other.colorMap()->argb(0), w.colorMap()->argb(0)) << c.name;
        EXPECT_EQ(icom.spectrumColor(0).rgb(), c.line.rgb()) << c.name;
        const ScopeRgb a0 = other.colorMap()->anchor(0);
        // The anchor is held as fractions from 0 to 1 and is turned back into a QColor to compare
        // it with the expected one.
        EXPECT_EQ(QColor::fromRgbF(float(a0.r), float(a0.g), float(a0.b)).rgb(), c.anchor0.rgb()) << c.name;
    }
}

} // namespace
} // namespace tvk::rig::scope::ui
