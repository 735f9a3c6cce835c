// The CW keyboard and the radio memory editor, offscreen, on an engine whose
// keyer sits behind an in-memory router channel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "rig/core/Scheduler.h"
#include "rig/keyer/CW.h"
#include "rig/keyer/ui/WinCWServices.h"
#include "rig/keyer/ui/WinCW_Controller.h"
#include "rig/keyer/ui/WinCwEdit_Controller.h"
#include "support/TestSupport.h"

#include "CWTestDoubles.h"

namespace tvk::cwtest {

using namespace tvk::rig::keyer;

// The windows find their engine and radios through the shared services, which this fixture fills
// before each test and empties afterwards.
class CwWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &k : prefs().storedKeys())
            prefs().removeObject(k);
        auto &s = CwWindowServices::shared();
        // Starting from an empty set keeps hooks of an earlier test from being called.
        s = CwWindowServices{};
        // The pointer is looked up at each call, so an engine made or replaced after SetUp() is
        // still found.
        s.engine = [this] { return cw.get(); };
        s.radio = [this](int n) -> CwRadio * { return n == 1 ? radio1.get() : n == 2 ? radio2.get() : nullptr; };
        // Answers at once, without a dialog. myCall is empty unless a test sets it, which stands
        // for a logbook without an own call.
        s.askMyCallsign = [this](QObject *, const std::function<void(const QString &)> &done) { done(myCall); };
        s.setLogWithQso = [this](const QString &call, const QString &name) { handedOver << call + "|" + name; };
    }
    void TearDown() override
    {
        CwWindowServices::shared() = CwWindowServices{};
        cw.reset();
    }
    platform::UserDefaults &prefs() { return platform::UserDefaults::standard(); }

    // An engine on the router path whose keyer answered and runs at 20 wpm.
    void startEngine()
    {
        // The interface setting and the router hook must both be in place before start(), which
        // takes the keyer's channel from them.
        prefs().setInteger("CwInterfaceIdx", 2);
        cw = std::make_unique<CW>(clock);
        cw->hooks().router = [this](bool) { return &router; };
        cw->start();
        // The first byte is the keyer's version answer, which the window shows as 23.
        router.deliver(QByteArray(1, char(23)));
        // 0x94 is 0x80, which marks a speed byte, plus 20.
        router.deliver("\x94");  // pot: 20 wpm
        // The start-up commands are thrown away, so that keyed() returns only what the test itself
        // causes.
        router.writes.clear();
    }
    // Everything the keyer received as text, in one string.
    QString keyed()
    {
        // The writes are joined, so it does not matter whether a word went out whole or letter by
        // letter. Each call also empties the list.
        QString out;
        for (const QByteArray &w : router.writes)
            out += QString::fromLatin1(w);
        router.writes.clear();
        return out;
    }

    // The clock and the channel are declared before the engine that uses them, so they are
    // destroyed after it.
    rig::ManualScheduler clock;
    RecordingWinkeyChannel router;
    std::unique_ptr<CW> cw;
    std::unique_ptr<RecordingCwRadio> radio1, radio2;
    QString myCall;
    QStringList handedOver;
};

TEST_F(CwWindowsTest, typingWordByWordOrLetterByLetter)
{
    startEngine();
    WinCW_Controller win;
    EXPECT_EQ(win.speedLabel()->text(), "CW speed: 20 wpm");
    EXPECT_EQ(win.versionLabel()->text(), "Winkey version: 23");
    EXPECT_EQ(cw->delegate(), &win);

    // With this box on, letters collect in a buffer until a space sends the word; with it off,
    // each letter goes out at once.
    win.typeAheadBox()->setChecked(true);
    EXPECT_TRUE(prefs().boolForKey("WinCwTypeAhead"));
    QTest::keyClicks(&win, "cq");
    EXPECT_EQ(keyed(), QString()) << "nothing before the space";
    QTest::keyClick(&win, Qt::Key_Space);
    EXPECT_EQ(keyed(), "CQ ");
    QTest::keyClicks(&win, "de");
    // The closing bracket first pushes out the waiting text, while the opening one below overtakes
    // it and leaves AB in the buffer.
    QTest::keyClick(&win, Qt::Key_BracketRight);
    EXPECT_EQ(keyed(), "DE]") << "pending text without a space, then the bracket";
    QTest::keyClicks(&win, "ab[");
    EXPECT_EQ(keyed(), "[") << "the bracket goes at once and only once";
    EXPECT_EQ(win.typeAheadBuffer(), "AB");
    // The label keeps the letters as typed, while the buffer and the keyer get capitals.
    EXPECT_EQ(win.typedLabel()->text(), "cq deab[");

    // Switching the box off does not send the waiting AB: only K1 reaches the keyer afterwards.
    win.typeAheadBox()->setChecked(false);
    QTest::keyClicks(&win, "k1");
    QKeyEvent bell(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\x07"));
    QApplication::sendEvent(&win, &bell);  // a control character: neither shown nor sent
    EXPECT_EQ(keyed(), "K1");
    EXPECT_TRUE(win.typedLabel()->text().endsWith("k1"));

    // What went out shows in the window (handed over through the event loop).
    router.deliver("CQ");
    ASSERT_TRUE(test::waitUntil([&] { return win.output()->toPlainText() == "CQ"; }));
}

TEST_F(CwWindowsTest, stationButtonsAndMemories)
{
    startEngine();
    // Title and text of one button are stored under different tags: 1121 names button 2, and 1111
    // holds the text that the same button sends.
    prefs().setString("CwMemoryButton_1121", "TU");
    prefs().setString("CwMemory_1111", "tu 73");
    WinCW_Controller win;
    EXPECT_EQ(win.memoryButton(2)->text(), "TU");
    EXPECT_EQ(win.memoryButton(3)->text(), "F3") << "no title stored: unchanged";
    win.memoryButton(2)->click();
    EXPECT_EQ(keyed(), "TU 73");

    win.callField()->setText("dl2abc");
    win.addCwText(win.callField()->text());
    EXPECT_EQ(keyed(), "DL2ABC");
    // The button is found by its caption.
    for (QPushButton *b : win.findChildren<QPushButton *>())
        if (b->text() == "My Call")
            b->click();
    EXPECT_EQ(keyed(), "NOCALL") << "no own call in the logbook";

    // Ending an edit of the call or name hands it to the logging window.
    emit win.callField()->editingFinished();
    win.nameField()->setText("Hans");
    emit win.nameField()->editingFinished();
    emit win.rstField()->editingFinished();
    // Each field hands over only its own value and leaves the other empty. Ending an edit of the
    // report hands over nothing.
    EXPECT_EQ(handedOver, (QStringList{"dl2abc|", "|Hans"}));

    int aborts = 0;
    QObject guard;
    platform::NotificationCenter::defaultCenter().addObserver(&guard, tvk::notif::AbortAllTransmissions,
                                                               [&](const QVariant &) { ++aborts; });
    // The button's effect is seen as the notification that it posts, and exactly one is expected
    // for a click.
    for (QPushButton *b : win.findChildren<QPushButton *>())
        if (b->text() == "Abort")
            b->click();
    EXPECT_EQ(aborts, 1);
}

// Much typed text stays inside the window, whose width does not change;
// Escape there aborts as its Abort does.
TEST_F(CwWindowsTest, typedTextKeepsTheWindowWidthAndEscapeAborts)
{
    startEngine();
    WinCW_Controller win;
    win.show();
    // The layout must have settled before the width is measured, or the later comparison would use
    // a provisional size.
    QApplication::processEvents();
    const int width = win.width();
    QString typed;
    for (int i = 0; i < 1000; ++i)
        typed += QChar(u'a' + i % 26);
    QTest::keyClicks(&win, typed);
    QApplication::processEvents();
    EXPECT_EQ(win.width(), width);
    // A minimum width above the present one would force the window to grow at the next layout.
    EXPECT_LE(win.minimumSizeHint().width(), width);
    // The last 26 letters contain each letter once, so this shows that the newest text stays in
    // the label, whatever happens to its beginning.
    EXPECT_TRUE(win.typedLabel()->text().endsWith(typed.right(26)));

    int aborts = 0;
    QObject guard;
    platform::NotificationCenter::defaultCenter().addObserver(&guard, tvk::notif::AbortAllTransmissions,
                                                               [&](const QVariant &) { ++aborts; });
    QTest::keyClick(&win, Qt::Key_Escape);
    EXPECT_EQ(aborts, 1);
}

TEST_F(CwWindowsTest, statusLampOnlyForAKeyer)
{
    prefs().setInteger("CwInterfaceIdx", 3);
    radio1 = std::make_unique<RecordingCwRadio>("IC-7300");
    cw = std::make_unique<CW>(clock);
    // The window exists before the engine starts, so the status has to reach it as a change and
    // not only through its constructor.
    WinCW_Controller win;
    // A child widget counts as visible only when its window is shown, so without this the lamp
    // checks would tell nothing.
    win.show();
    cw->hooks().radio = [this](int n) -> CwRadio * { return n == 1 ? radio1.get() : nullptr; };
    cw->start();
    EXPECT_EQ(win.shownStatus(), CwRadioKeyerInUse);
    EXPECT_FALSE(win.statusImage()->isVisible()) << "the radio's keyer has no lamp";
    EXPECT_EQ(win.speedLabel()->text(), "CW interface not available");

    // This replaces the engine while the window is open; setup() then ties the window to the new
    // one.
    startEngine();
    win.setup();
    EXPECT_TRUE(win.statusImage()->isVisible());
    // 0xC4 is 0xC0, which marks a status byte, with the busy bit 0x04 set.
    router.deliver("\xC4");
    EXPECT_EQ(win.shownStatus(), CwKeyerBusy);
    EXPECT_FALSE(win.statusImage()->pixmap().isNull());
}

TEST_F(CwWindowsTest, memoryEditorFollowsTheModel)
{
    radio1 = std::make_unique<RecordingCwRadio>("IC-703");
    radio2 = std::make_unique<RecordingCwRadio>("IC-7300");
    // The model is the name given to the editor, not the one the radio double reports: the last
    // two rows ask radio1, which calls itself IC-703, and still follow their own model. The field
    // enabled is the number of usable memories.
    struct Row {
        QString model;
        int number;
        int enabled;
        QString label;
    };
    for (const Row &row : {Row{"IC-703", 1, 3, "Transceiver #1 - IC-703"}, Row{"IC-7300", 2, 8, "Transceiver #2 - IC-7300"},
                           Row{"IC-9100", 1, 4, "Transceiver #1 - IC-9100"}, Row{"FT-450", 1, 3, "Transceiver #1 - FT-450"}}) {
        radio1->memoryReads.clear();
        radio2->memoryReads.clear();
        WinCwEdit_Controller editor;
        editor.setModelName(row.model);
        editor.setTrxNumber(row.number);
        // The label is filled through the event loop, not within the setters, so it has to be
        // waited for.
        ASSERT_TRUE(test::waitUntil([&] { return !editor.labelTrx()->text().isEmpty(); }));
        EXPECT_EQ(editor.labelTrx()->text(), row.label);
        for (int n = 1; n <= 8; ++n) {
            // With 4 memories, fields 1 to 4 are enabled and 5 to 8 are not.
            EXPECT_EQ(editor.field(n)->isEnabled(), n <= row.enabled) << row.model.toStdString() << " " << n;
            EXPECT_EQ(editor.saveButton(n)->isEnabled(), n <= row.enabled);
        }
        RecordingCwRadio *asked = row.number == 1 ? radio1.get() : radio2.get();
        RecordingCwRadio *other = row.number == 1 ? radio2.get() : radio1.get();
        // The transceiver number decides which radio is read, and the other one must not be
        // touched.
        EXPECT_EQ(asked->memoryReads.size(), 1) << "read once on opening";
        EXPECT_TRUE(other->memoryReads.isEmpty());
    }

    WinCwEdit_Controller editor;
    editor.setModelName("IC-7300");
    editor.setTrxNumber(2);
    editor.gotNewCwMemory("CQ TEST", 5);
    // The editor has fields 1 to 8, so a text for memory 9 is passed over.
    editor.gotNewCwMemory("ignored", 9);
    EXPECT_EQ(editor.field(5)->text(), "CQ TEST");
    editor.field(5)->setText("CQ CQ");
    editor.saveButton(5)->click();
    EXPECT_EQ(radio2->memoryWrites, QStringList{"5:CQ CQ"});
    EXPECT_TRUE(radio1->memoryWrites.isEmpty());
    // Reading again empties the fields first, so no old text can pass for a fresh answer. The
    // radio double never answers, and the fields stay empty.
    editor.buttonReadAllPushed();
    EXPECT_TRUE(editor.field(5)->text().isEmpty());
}

} // namespace tvk::cwtest
