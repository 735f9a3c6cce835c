#pragma once
// Where a radio's network audio meets its audio window. There is one road
// per radio number for the program's run: the link attaches itself while it
// has a control stream, the window's side sets itself as the receiver. Both
// may come and go on the main thread while audio flows on worker threads;
// the road's lock keeps either from being used after it left.
#include <QByteArray>

#include <functional>
#include <mutex>

namespace tvk::rig::icomnet {

class ControlStream;
class IcomNetLink;

class IcomNetAudioReceiver {
public:
    virtual ~IcomNetAudioReceiver() = default;
    // Receiver audio of the main and the sub receiver, on the link's audio worker.
    virtual void newAudioDataFromTrx(const QByteArray &main, const QByteArray &sub, bool is8Bit) = 0;
    // The link's audio stream came up or went down (main thread).
    virtual void newAudioStatus(bool connected) = 0;
};

class IcomNetAudioRoad {
public:
    // Radio 2 has a road of its own; any other number is radio 1's.
    static IcomNetAudioRoad &forRadio(int trxNumber);

    // Window side (main thread, except sendToRadio).
    void setReceiver(IcomNetAudioReceiver *receiver);
    void setControlConnectedHandler(std::function<void()> handler);
    void openAudioStream();
    void closeAudioStream();
    // Any thread: microphone audio for the radio.
    void sendToRadio(const QByteArray &samples);
    bool txIs8bitsOnly() const;
    bool controlPortIsConnected() const;
    bool hasLink() const;

    // Link side.
    void attachLink(IcomNetLink *link);
    void detachLink(IcomNetLink *link);
    void deliver(const QByteArray &main, const QByteArray &sub, bool is8Bit);
    void audioStatus(bool connected);
    void controlConnected();

private:
    ControlStream *controlStreamOnMain() const;

    mutable std::mutex m_lock;
    IcomNetLink *m_link = nullptr;
    IcomNetAudioReceiver *m_receiver = nullptr;
    std::function<void()> m_controlConnected;
};

} // namespace tvk::rig::icomnet
