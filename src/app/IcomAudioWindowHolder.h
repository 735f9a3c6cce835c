#pragma once
// A radio controller's network audio window: made once when first asked
// for, fed by the radio's network link through its audio road, and ended
// when the controller restarts or the program quits. Reopened when the link
// connects if it was open at the last quit.
#include <QPointer>

#include <memory>

namespace tvk::audio {
class WinIcomAudio;
}

namespace tvk::app {

class IcomAudioGlue;

class IcomAudioWindowHolder {
public:
    IcomAudioWindowHolder();
    ~IcomAudioWindowHolder();

    // Listens for the link of this radio number connecting.
    void follow(int trxNumber);
    void open();
    // Remembers whether the window was showing (when a link existed), then ends it.
    void end();
    bool controlPortIsConnected() const;
    audio::WinIcomAudio *window() const { return m_window.data(); }

private:
    void dropWindow();

    int m_trxNumber = 1;
    QPointer<audio::WinIcomAudio> m_window;
    std::unique_ptr<IcomAudioGlue> m_glue;
};

} // namespace tvk::app
