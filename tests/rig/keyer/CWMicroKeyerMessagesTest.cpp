// The router's CW and FSK message editor: the stored record, the command
// number per set and message, and the settings copy.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "platform/UserDefaults.h"
#include "rig/keyer/ui/WinMicroKeyer_CW.h"

namespace tvk::cwtest {

using tvk::rig::keyer::WinMicroKeyer_CW;

// Every stored key is removed before each test, so a value found in the defaults was written by
// that test.
class CwMicroKeyerMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &k : prefs().storedKeys())
            prefs().removeObject(k);
    }
    platform::UserDefaults &prefs() { return platform::UserDefaults::standard(); }
    // The flags choose the set and start gives the command number of message 1. They are set
    // before windowDidLoad(), after which the tests expect title and fields filled for that set.
    std::unique_ptr<WinMicroKeyer_CW> editor(bool mkCw, bool mkFsk, bool dkCw, bool dkFsk, quint8 start)
    {
        auto e = std::make_unique<WinMicroKeyer_CW>(
            [this](quint8 command, const QByteArray &p) { sent << qMakePair(command, p); });
        e->mk_Cw = mkCw;
        e->mk_Fsk = mkFsk;
        e->dk_Cw = dkCw;
        e->dk_Fsk = dkFsk;
        e->startCommand = start;
        e->windowDidLoad();
        return e;
    }
    QList<QPair<quint8, QByteArray>> sent;
};

TEST_F(CwMicroKeyerMessagesTest, recordBytes)
{
    const QString sixty(60, u'a');
    const QByteArray r60 = WinMicroKeyer_CW::messageRecord(0, 3, sixty);
    // A text that fills all 50 places goes without the 0x1F end mark. With 49 letters the mark
    // takes the last place, so both records are 52 bytes long.
    EXPECT_EQ(r60.size(), 2 + 50) << "cut to 50, no end mark";
    // The jump byte is the index less one: index 0 wraps to 255, index 1 gives 0 and index 2 gives
    // 1.
    EXPECT_EQ(quint8(r60[0]), 255) << "the first jump item";
    EXPECT_EQ(quint8(r60[1]), 3);
    EXPECT_EQ(r60.mid(2), QByteArray(50, 'A'));
    const QByteArray r49 = WinMicroKeyer_CW::messageRecord(1, 0, QString(49, u'x'));
    EXPECT_EQ(quint8(r49[0]), 0);
    EXPECT_EQ(r49.size(), 2 + 49 + 1);
    EXPECT_EQ(quint8(r49.back()), 0x1F);
    // The explicit length of 3 is needed because the expected record holds a zero byte, at which a
    // plain literal would end.
    EXPECT_EQ(WinMicroKeyer_CW::messageRecord(0, 0, QString()), QByteArray("\xFF\x00\x1F", 3));
}

TEST_F(CwMicroKeyerMessagesTest, savingSendsAndKeepsTheTypedText)
{
    prefs().setString("DKII_CW_Msg3", "old");
    prefs().setInteger("DKII_CW_Delay3", 4);
    prefs().setInteger("DKII_CW_JumpIdx3", 2);
    auto dk = editor(false, false, true, false, 16);
    EXPECT_EQ(dk->labelTitle()->text(), "Edit CW messages");
    EXPECT_EQ(dk->text(3)->text(), "old");
    EXPECT_EQ(dk->stepper(3)->value(), 4);
    EXPECT_EQ(dk->label(3)->text(), "Delay: 4 s");
    EXPECT_EQ(dk->pop(3)->currentIndex(), 2);
    dk->text(3)->setText("cq test dl1abc");
    dk->buttonSavePushed(3);
    ASSERT_EQ(sent.size(), 1);
    // Start 16 plus message 3 less one is 18, or 0x12.
    EXPECT_EQ(sent[0].first, 0x12);
    // The literal is split after \x04 because the C of CQ is itself a hex digit and would be read
    // into the escape.
    EXPECT_EQ(sent[0].second, QByteArray("\x01\x04" "CQ TEST DL1ABC\x1F"));
    EXPECT_EQ(prefs().stringForKey("DKII_CW_Msg3"), "cq test dl1abc") << "kept as typed";

    sent.clear();
    auto mk = editor(false, true, false, false, 32);
    EXPECT_EQ(mk->labelTitle()->text(), "Edit FSK messages");
    mk->stepper(9)->setValue(7);
    EXPECT_EQ(mk->label(9)->text(), "Delay: 7 s");
    mk->buttonSavePushed(9);
    // Start 32 plus message 9 less one is 40, or 0x28.
    EXPECT_EQ(sent[0].first, 0x28);
    EXPECT_EQ(prefs().integerForKey("MKII_FSK_Delay9"), 7);

    // No set chosen: the command still goes, nothing is stored.
    sent.clear();
    auto none = editor(false, false, false, false, 16);
    none->text(1)->setText("x");
    none->buttonSavePushed(1);
    EXPECT_EQ(sent.size(), 1);
    EXPECT_FALSE(prefs().hasStoredValue("MKII_CW_Msg1"));
}

} // namespace tvk::cwtest
