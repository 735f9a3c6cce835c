/*
 * Checks the keyer settings at two levels: first the functions that turn control values into
 * device bytes, then the windows that send those bytes through a router object to the fake router.
 * The window tests share one path: start() brings up the fake and the router, useRouter() makes
 * that router the one the windows find, a button handler is called directly, and the test reads
 * what the fake received or what the preferences now hold. A control message travels as a code
 * byte, its payload and the code again with 0x80 added, so a 44-byte block arrives as 46 bytes.
 * Message counts are taken after start() because the checks index from that point.
 */
#include "MicroHamTestSupport.h"

#include "rig/keyer/MicroHamSettings.h"
#include "rig/keyer/ui/WinDigiKeyer_Controller.h"
#include "rig/keyer/ui/WinMicroHam_Controller.h"
#include "rig/keyer/ui/WinMicroKeyer_CW.h"
#include "rig/keyer/ui/WinMicroKeyer_Controller.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace tvk::mhtest {
namespace {

using namespace rig::keyer;

// The values Reset gives, with the kept controls at index 0 or off.
mhsettings::BlockInput resetInput(bool digi)
{
    mhsettings::BlockInput in;
    in.digi = digi;
    for (const mhsettings::Control &c : mhsettings::controls())
        in.values.insert(QLatin1String(c.name), c.reset < 0 ? 0 : c.reset);
    // Comes after the loop because insert replaces a value already stored under the same key.
    if (digi)
        in.values.insert(QStringLiteral("checkPtt2Digi"), 0);
    in.eventsOnLine = mhsettings::displayEventResets();
    return in;
}

TEST(MicroHamSettings, resetBlocksMatchTheDevicesDefaults)
{
    const QByteArray mk = mhsettings::makeAllBytes(resetInput(false));
    ASSERT_EQ(mk.size(), 44);
    // The cast to quint8 matters where char is signed: 0x95 would otherwise read as a negative
    // number and never equal the expected value.
    const auto at = [&mk](int i) { return int(quint8(mk.at(i))); };
    EXPECT_EQ(at(0), 0x95);
    EXPECT_EQ(at(1), 0x06);
    EXPECT_EQ(at(6), 0xE8);
    EXPECT_EQ(at(10), 0x2A);
    EXPECT_EQ(at(11), 0x6A);
    EXPECT_EQ(at(13), 0x0C);
    EXPECT_EQ(at(14), 20);
    EXPECT_EQ(at(15), 1);
    EXPECT_EQ(at(16), 1);
    // Two groups of four bytes, with event n at bit n % 8 of byte n / 8 in a group. Events 5 (0x20
    // in the first byte) and 10 (0x04 in the second) are set in both groups, while events 2, 9 and
    // 12 are set in the first alone.
    EXPECT_EQ(mhHex(mk.mid(17, 8)), "24 16 00 00 20 04 00 00");
    EXPECT_EQ(at(25), 100);
    EXPECT_EQ(at(40), 0x01);
    const QByteArray dk = mhsettings::makeAllBytes(resetInput(true));
    ASSERT_EQ(dk.size(), 43);
    EXPECT_EQ(mhHex(dk.left(2)), "00 06");
    EXPECT_EQ(quint8(dk.at(6)), 0xC8);
    // The input carries the same display events as the microKEYER one, yet the bytes that hold
    // them there must stay zero here: the digi block ignores them.
    EXPECT_EQ(dk.mid(11, 17), QByteArray(17, '\0'));
}

TEST(MicroHamSettings, fieldsOfTheBlock)
{
    // Each case names the controls it sets, the offset of the byte to look at and the value wanted
    // there. Several controls can share a byte: contrast 12 stays in the low bits of byte 13 while
    // popiLinkSmorf adds 64, 128 or 224, giving 76, 140 and 236. Popup indexes may be shifted:
    // popKbF1 sends index - 1, so 3 gives 2 and 0 wraps to 0xFF, while popCivAddress sends index +
    // 1, so 93 gives 0x5E.
    struct Case {
        QHash<QString, int> values;
        int byte;
        int want;
    } cases[] = {
        {{{"checkCwTypeAhead", 0}, {"popKbLayout", 1}}, 6, 0x08},
        {{{"checkCwTypeAhead", 1}, {"popKbLayout", 1}}, 6, 0x0C},
        {{{"popCwSideTone", 2}, {"checkFskStuffing", 1}, {"popKbSpeedStep", 5}}, 5, 0x5A},
        {{{"sliderDisplayContrast", 12}, {"popiLinkSmorf", 3}}, 13, 236},
        {{{"sliderDisplayContrast", 12}, {"popiLinkSmorf", 2}}, 13, 140},
        {{{"sliderDisplayContrast", 12}, {"popiLinkSmorf", 1}}, 13, 76},
        {{{"popKbF1", 0}}, 30, 0xFF},
        {{{"popKbF1", 3}}, 30, 2},
        {{{"popCivAddress", 93}}, 40, 0x5E},
        {{{"popCivAddress", 254}}, 40, 0xFF},
        {{{"popAudioFrontMic", 2}}, 28, 0x00},
        {{{"popAudioFrontMic", 1}, {"checkAutoPtt", 1}}, 28, 0x06},
        {{{"popCivBaud", 2}}, 41, 12},
        {{{"stepperPttTrDelay", 5}, {"checkCwImmediateCw", 1}}, 4, 0x16},
    };
    for (const Case &c : cases) {
        mhsettings::BlockInput in;
        in.values = c.values;
        // One entry for each of the 26 display events, where 0 means the event is on no line.
        in.eventsOnLine = QList<int>(26, 0);
        if (!c.values.contains("popAudioFrontMic"))
            in.values.insert("popAudioFrontMic", 2);
        EXPECT_EQ(int(quint8(mhsettings::makeAllBytes(in).at(c.byte))), c.want) << c.byte;
    }
    // The byte is 230400 divided by the rate: 24 for 9600 and 192 for 1200. Text that is not a
    // number gives 0.
    EXPECT_EQ(mhsettings::baudByte("9600"), 24);
    EXPECT_EQ(mhsettings::baudByte("1200"), 192);
    EXPECT_EQ(mhsettings::baudByte("fast"), 0);
    // The title and the byte sent must agree: index 93 is shown as 0x5E and is also encoded as
    // 0x5E in the cases above.
    EXPECT_EQ(mhsettings::civAddressTitles().at(93), QStringLiteral("0x5E"));
    // An event on line 2 sets its bit in both groups; none stored: all clear.
    mhsettings::BlockInput in;
    in.eventsOnLine = QList<int>(26, 0);
    // Event 25 is 3 * 8 + 1, so it lands in the fourth byte of a group as bit 1, which is 0x02.
    in.eventsOnLine[25] = 2;
    const QByteArray x = mhsettings::makeAllBytes(in);
    EXPECT_EQ(mhHex(x.mid(17, 8)), "00 00 00 02 00 00 00 02");
}

TEST(MicroHamSettings, displayLinesAndMessageRecords)
{
    // The line index, the text padded with spaces to sixteen characters, then two zero bytes: 1 +
    // 16 + 2 = 19.
    EXPECT_EQ(mhHex(mhsettings::displayLineParameter(0, "CQ TEST")),
              "00 43 51 20 54 45 53 54 20 20 20 20 20 20 20 20 20 00 00");
    EXPECT_EQ(mhsettings::displayLineParameter(1, "").size(), 19);
    // Sixteen characters of two bytes each go whole, without spaces.
    EXPECT_EQ(mhsettings::displayLineParameter(1, QString(20, QChar(0x00E9))).size(), 1 + 32 + 2);
    // A record is the jump index less one, the delay, the text in capitals and a closing 0x1F.
    // Text is cut at 49 characters, so 60 of them give 2 + 49 + 1 = 52 bytes.
    const QByteArray r60 = mhsettings::messageRecord(2, 3, QString(60, 'a'));
    EXPECT_EQ(r60.size(), 52);
    EXPECT_EQ(mhHex(r60.left(3)), "01 03 41");
    // Exactly 49 characters is the longest text that fits, and the end mark must still follow it.
    EXPECT_EQ(quint8(mhsettings::messageRecord(1, 0, QString(49, 'b')).back()), 0x1F);
    // Jump index 0 wraps to 0xFF, and an empty text leaves just the header and the end mark.
    EXPECT_EQ(mhHex(mhsettings::messageRecord(0, 5, "")), "FF 05 1F");
}

class MicroHamWindowsTest : public MicroHamRouterTest {
protected:
    // With TAVRIKON_SCREENSHOT_DIR set, the window as it looks now.
    static void screenshot(QWidget &w, const QString &name)
    {
        // Without the variable the window is not even shown, so a test must not count on this call
        // to make it visible.
        const QByteArray dir = qgetenv("TAVRIKON_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        w.show();
        // The condition never holds, so this simply runs for the 50 ms and gives the window time
        // to paint before it is grabbed.
        test::waitUntil([] { return false; }, 50);
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }
    // Call it after start(): the lambda keeps the plain pointer taken here, which is null before
    // the router exists. The fixture still owns the router, and TearDown puts back a provider that
    // returns null.
    void useRouter()
    {
        MicroHam *r = router.get();
        microHamProvider() = [r](bool) { return r; };
    }
};

TEST_F(MicroHamWindowsTest, settingsWindowsSendTheirBlockOnlyToARouter)
{
    WinMicroKeyer_Controller mk;
    mk.buttonResetPushed();
    screenshot(mk, "microkeyer-settings-reset");
    EXPECT_EQ(mk.stepperLabel("stepperDisplayTime")->text(), QStringLiteral("Display Time: 1000 ms"));
    EXPECT_EQ(mk.stepperLabel("stepperPttLnaPttTail")->text(), QStringLiteral("LNA PTT tail: 0 ms"));
    // No router: nothing is sent and Save stores nothing.
    mk.buttonSavePushed();
    EXPECT_FALSE(prefs().objectForKey("MK_Contrast").isValid());

    start(18);
    useRouter();
    fake->answers = false;
    const int from = int(fake->controlMessages.size());
    mk.buttonApplyPushed();
    // Apply sends three messages, the block first and then the two display lines, and the indexes
    // below depend on that order.
    ASSERT_TRUE(test::waitUntil([&] { return fake->controlMessages.size() >= from + 3; }));
    const QByteArray apply = fake->controlMessages.at(from);
    ASSERT_EQ(apply.size(), 46);
    EXPECT_EQ(quint8(apply.at(0)), 0x09);
    EXPECT_EQ(apply.mid(1, 44), mk.settingsBlock());
    EXPECT_EQ(mhHex(mk.settingsBlock().left(2)), "95 06");
    EXPECT_EQ(mhHex(fake->controlMessages.at(from + 1).left(13)), "2E 00 48 65 6C 6C 6F 20 57 6F 72 6C 64");
    EXPECT_EQ(quint8(fake->controlMessages.at(from + 2).at(1)), 0x01);
    mk.buttonSavePushed();
    // Save sends the same three again, now with code 0x08 in front of the block instead of 0x09,
    // and also writes the preferences.
    ASSERT_TRUE(test::waitUntil([&] { return fake->controlMessages.size() >= from + 6; }));
    EXPECT_EQ(quint8(fake->controlMessages.at(from + 3).at(0)), 0x08);
    EXPECT_EQ(prefs().integerForKey("MK_Contrast"), 12);
    EXPECT_EQ(prefs().arrayForKey("MK_EventsOnLine").size(), 26);

    // The digiKEYER: 43 bytes, no display lines; its keys are written on close.
    WinDigiKeyer_Controller dk;
    dk.buttonResetPushed();
    screenshot(dk, "digikeyer-settings-reset");
    const int dkFrom = int(fake->controlMessages.size());
    dk.buttonApplyPushed();
    ASSERT_TRUE(test::waitUntil([&] { return fake->controlMessages.size() >= dkFrom + 1; }));
    // The wait above ends at the first message, so this pause gives an unwanted second one time to
    // arrive before the exact count is checked.
    settle(50);
    EXPECT_EQ(fake->controlMessages.size(), dkFrom + 1);
    EXPECT_EQ(fake->controlMessages.at(dkFrom).size(), 45);
    EXPECT_FALSE(prefs().objectForKey("DK_CwQsk").isValid());
    dk.show();
    dk.close();
    EXPECT_EQ(prefs().integerForKey("DK_CwQsk"), 1);
}

TEST_F(MicroHamWindowsTest, messageEditorStoresInTheDeviceAndKeepsTheTypedText)
{
    start(22);
    useRouter();
    fake->answers = false;
    WinDigiKeyer_Controller dk;
    dk.buttonEditCwPushed();
    WinMicroKeyer_CW *editor = dk.winCW();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->labelTitle()->text(), QStringLiteral("Edit CW messages"));
    editor->text(3)->setText("cq test");
    editor->stepper(3)->setValue(4);
    EXPECT_EQ(editor->label(3)->text(), QStringLiteral("Delay: 4 s"));
    editor->pop(3)->setCurrentIndex(1);
    const int from = int(fake->controlMessages.size());
    editor->buttonSavePushed(3);
    // The jump index 1 is sent as 00, the delay as 04 and the text in capitals, whereas the
    // preferences below keep the text as typed.
    ASSERT_TRUE(waitControl("12 00 04 43 51 20 54 45 53 54 1F 92", from));
    EXPECT_EQ(prefs().stringForKey("DKII_CW_Msg3"), QStringLiteral("cq test"));
    EXPECT_EQ(prefs().integerForKey("DKII_CW_Delay3"), 4);
    EXPECT_EQ(prefs().integerForKey("DKII_CW_JumpIdx3"), 1);

    WinMicroKeyer_Controller mk;
    mk.buttonEditFskPushed();
    mk.winCW()->buttonSavePushed(9);
    // Nothing was entered for message 9, so the record is empty: FF for no jump, a delay of 0 and
    // the end mark. It is still sent and still stored.
    EXPECT_TRUE(waitControl("28 FF 00 1F A8", from));
    EXPECT_TRUE(prefs().objectForKey("MKII_FSK_Msg9").isValid());
}

TEST_F(MicroHamWindowsTest, deviceWindowShowsTheRouterAndOpensTheKeyerSettings)
{
    start(23);
    useRouter();
    WinMicroHam_Controller window;
    EXPECT_TRUE(router->inUseForCtrlWindow());
    // Opening the window takes the delegate role over from the recorder that start() installed,
    // and closing it must leave no delegate behind.
    EXPECT_EQ(router->controlDelegate(), &window);
    EXPECT_EQ(WinMicroHam_Controller::lampColor(window.imageOnline()), "green");
    ASSERT_TRUE(window.buttonConfig()->isEnabled());
    window.buttonConfigPushed();
    ASSERT_TRUE(window.winMKII());
    EXPECT_EQ(window.winMKII()->windowTitle(), QStringLiteral("microHAM microKEYER III"));
    EXPECT_TRUE(window.winMKII()->control("checkCwOok")->isEnabled());
    window.winMKII()->close();

    fake->sendModeReport(2);
    fake->sendFlags(0x00);
    fake->sendState(12.5, 0x01);
    // The state report is sent last, so its lamp is the one to wait for; the pause after it lets
    // the remaining updates through.
    ASSERT_TRUE(test::waitUntil(
        [&] { return WinMicroHam_Controller::lampColor(window.imageState(1)) == QLatin1String("green"); }));
    settle(50);
    // The mode report counts from 0 and the indicators from 1, so a report of 2 lights indicator
    // 3.
    EXPECT_EQ(WinMicroHam_Controller::lampColor(window.modeIndicator(3)), "green");
    EXPECT_EQ(WinMicroHam_Controller::lampColor(window.modeIndicator(1)), "grey");
    // A flag byte of 0x00 does not mean six grey lamps: the first is green and the other five are
    // grey.
    EXPECT_EQ(WinMicroHam_Controller::lampColor(window.imageFlag(1)), "green");
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(WinMicroHam_Controller::lampColor(window.imageFlag(n)), "grey");
    EXPECT_TRUE(window.windowTitle().endsWith("   Supply: 12.5 Volt"));
    screenshot(window, "microham-device-window");
    window.microHamModeChanged(-1);
    EXPECT_EQ(WinMicroHam_Controller::lampColor(window.modeIndicator(3)), "grey");

    const int from = int(fake->controlMessages.size());
    window.setKeyerMode(2);
    EXPECT_EQ(WinMicroHam_Controller::lampColor(window.imageOnline()), "yellow");
    window.buttonPlayMessagePushed(4);
    window.buttonAbortPushed();
    EXPECT_TRUE(waitControl("0E 8E", from));
    // Mode 2 and message 4 go out counted from 0, as 01 and 03, and abort has no payload. Waiting
    // for abort, the last one sent, means the two before it have arrived too.
    EXPECT_EQ(controlsSince(from).mid(0, 3).join(" | "), "0A 01 8A | 0D 03 8D | 0E 8E");
    // Code 0x09 coming back with no payload is what the window reports as loaded settings.
    fake->sendControl(QByteArray::fromHex("0989"));
    EXPECT_TRUE(test::waitUntil([&] { return window.textInfo()->toPlainText() == "Settings loaded\n"; }));

    window.show();
    window.close();
    EXPECT_FALSE(router->inUseForCtrlWindow());
    EXPECT_EQ(router->controlDelegate(), nullptr);
}

// The same port with a microKEYER II after a III: the window shows the II's
// form again, not the III's title and OOK boxes.
TEST_F(MicroHamWindowsTest, microKeyerIIAfterAIIIGetsItsOwnForm)
{
    start(23);
    useRouter();
    // Set before the form is opened, so that the OOK box starts out checked and the later 0 shows
    // a real change.
    prefs().setInteger(QStringLiteral("MK_PseudoCw"), 1);
    WinMicroHam_Controller window;
    window.buttonConfigPushed();
    ASSERT_TRUE(window.winMKII());
    EXPECT_EQ(window.winMKII()->windowTitle(), QStringLiteral("microHAM microKEYER III"));
    EXPECT_EQ(window.winMKII()->controlValue(QStringLiteral("checkCwOok")), 1);

    // An identification message built by hand: code 0x05, the product type at offset 3 and the
    // closing 0x85. The length of 18 and the product type 18 are equal by chance.
    QByteArray id(18, '\0');
    id[0] = 0x05;
    id[1] = 0x01;
    id[3] = 18;
    id.append(char(0x85));
    fake->sendControl(id);
    ASSERT_TRUE(test::waitUntil([&] { return router->productType() == 18; }));
    window.buttonConfigPushed();
    EXPECT_EQ(window.winMKII()->windowTitle(), QStringLiteral("microHAM microKEYER II"));
    EXPECT_FALSE(window.winMKII()->control(QStringLiteral("checkCwOok"))->isEnabled());
    EXPECT_FALSE(window.winMKII()->control(QStringLiteral("checkFskOok"))->isEnabled());
    // The stored preference is still 1, but a keyer without the OOK boxes must not show it as set.
    EXPECT_EQ(window.winMKII()->controlValue(QStringLiteral("checkCwOok")), 0);
    window.winMKII()->close();
}

// The device window is dropped when it closes and takes its settings
// windows with it: an open digiKEYER window still stores what it shows.
TEST_F(MicroHamWindowsTest, settingsWindowsLeavingWithTheDeviceWindowCloseAsByHand)
{
    start(22);
    useRouter();
    // Both keys start at 0, so the 1 and the 7 found at the end can only come from the window
    // storing its controls.
    prefs().setInteger(QStringLiteral("DK_DiddleFsk"), 0);
    prefs().setInteger(QStringLiteral("DK_StepperTrDelay"), 0);
    auto *window = new WinMicroHam_Controller;
    window->show();
    window->buttonConfigPushed();
    QPointer<WinDigiKeyer_Controller> dk = window->winDKII();
    ASSERT_TRUE(dk);
    ASSERT_TRUE(dk->isVisible());
    dk->setControlValue(QStringLiteral("checkFskDiddle"), 1);
    dk->setControlValue(QStringLiteral("stepperPttTrDelay"), 7);
    window->close();
    delete window;
    // The QPointer turns null when its object is destroyed, which shows that the settings window
    // went with the device window.
    EXPECT_FALSE(dk);
    EXPECT_EQ(prefs().integerForKey(QStringLiteral("DK_DiddleFsk")), 1);
    EXPECT_EQ(prefs().integerForKey(QStringLiteral("DK_StepperTrDelay")), 7);
}

TEST_F(MicroHamWindowsTest, configIsOnlyForTheKeyersWithSettingsWindows)
{
    start(19);
    useRouter();
    WinMicroHam_Controller window;
    EXPECT_FALSE(window.buttonConfig()->isEnabled());
    // Calls the handler directly, past the disabled button, to show that the handler itself opens
    // nothing for this product.
    window.buttonConfigPushed();
    EXPECT_FALSE(window.winMKII());
    EXPECT_FALSE(window.winDKII());
}

} // namespace
} // namespace tvk::mhtest
