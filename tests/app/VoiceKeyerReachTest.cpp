// The memory keys of the logging window reach the voice memories in the
// phone modes, and the audio windows open from the program's menus.
#include "ReachFixture.h"

#include "app/Services.h"
#include "audio/ui/Win_Audio_File_Recorder_Controller.h"
#include "audio/ui/Win_Audio_Ring_Recorder_Controller.h"
#include "audio/ui/Win_Audio_Router_Controller.h"

#include <QComboBox>

namespace tvk::test::reach {

namespace {
// Stands in for the real player and appends each number it is asked for to a list the test owns.
// The list has to outlive any playAudioMemory call, because the player holds just a pointer.
struct CountingVoicePlayer : app::VoicePlayer {
    QList<int> *played;
    explicit CountingVoicePlayer(QList<int> *p) : played(p) {}
    void playAudioMemory(int number) override { *played << number; }
    bool isPlaying() const override { return false; }
    void stopPlaying() override {}
};
} // namespace

TEST_F(ReachProgram, MemoryKeysPlayVoiceMemoriesInThePhoneModesOnly)
{
    ASSERT_NE(delegate->voicePlayer(), nullptr);
    QList<int> played;
    delegate->setVoicePlayer(std::make_unique<CountingVoicePlayer>(&played));
    // One menu action serves all the modes, so the mode in the window decides where memory 3 goes:
    // SSB gives {3}, CW leaves the list empty.
    const struct {
        const char *mode;
        bool voice;
    } cases[] = {{"SSB", true}, {"FM", true}, {"CW", false}, {"RTTY", false}, {"", false}};
    for (const auto &c : cases) {
        played.clear();
        w->comboMode->setCurrentText(QLatin1String(c.mode));
        delegate->performMenuAction(QStringLiteral("menuCwMemory"), 3);
        EXPECT_EQ(played, c.voice ? QList<int>({3}) : QList<int>()) << c.mode;
    }
}

TEST_F(ReachProgram, TheRecordersAndTheRouterOpenFromTheAudioMenu)
{
    const struct {
        const char *action, *objectName;
    } cases[] = {{"menuAudioContRecording", "Win_Audio_Ring_Recorder_Controller"},
                 {"menuAudioFileRecording", "Win_Audio_File_Recorder_Controller"},
                 {"menuAudioNewRouter", "Win_Audio_Router_Controller"}};
    for (const auto &c : cases) {
        choose(c.action);
        bool shown = false;
        // A window that was created but stays hidden does not count, hence the isVisible test
        // beside the name.
        for (QWidget *top : QApplication::topLevelWidgets())
            shown |= top->objectName() == QLatin1String(c.objectName) && top->isVisible();
        EXPECT_TRUE(shown) << c.action;
    }
    // The delegate keeps its router windows in an array; one menu choice must have added exactly
    // one.
    EXPECT_EQ(delegate->winAudioRouterCtrlerArray().size(), 1);
}

TEST_F(ReachProgram, TheFileRecorderReportsToTheMicroHamKeyerOnlyWhileOneIsInUse)
{
    choose("menuAudioFileRecording");
    audio::Win_Audio_File_Recorder_Controller *recorder = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *r = dynamic_cast<audio::Win_Audio_File_Recorder_Controller *>(top))
            recorder = r;
    ASSERT_NE(recorder, nullptr);
    // The window must have come from the menu with this callback already set, since it is called
    // directly below.
    ASSERT_TRUE(recorder->dvkRecorder);
    journal().clear();
    recorder->dvkRecorder(1, 0, 0);
    EXPECT_TRUE(journal().isEmpty()) << "no microHAM keyer: nothing";
    // The keyer arrives after the recorder window was opened, so the callback has to look for it
    // at each call instead of remembering what was there at opening.
    delegate->setMicroHAM(std::make_unique<FakeMicroHam>());
    recorder->dvkRecorder(1, 40, 40);
    EXPECT_EQ(journal(), QStringList({"microham recorder 1 40 40"}));
    delegate->setMicroHAM(nullptr);
}

} // namespace tvk::test::reach
