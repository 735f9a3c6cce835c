#include "rig/core/icomnet/IcomNetAudioRoad.h"

#include "rig/core/icomnet/IcomNetLink.h"

namespace tvk::rig::icomnet {

IcomNetAudioRoad &IcomNetAudioRoad::forRadio(int trxNumber)
{
    static IcomNetAudioRoad roads[2];
    return roads[trxNumber == 2 ? 1 : 0];
}

void IcomNetAudioRoad::setReceiver(IcomNetAudioReceiver *receiver)
{
    std::lock_guard g(m_lock);  // waits for a delivery in progress
    m_receiver = receiver;
}

void IcomNetAudioRoad::setControlConnectedHandler(std::function<void()> handler)
{
    std::lock_guard g(m_lock);
    m_controlConnected = std::move(handler);
}

// The link attaches and detaches on the main thread, where these run: they
// call it without the lock, since its reports come back through the road.
ControlStream *IcomNetAudioRoad::controlStreamOnMain() const
{
    std::lock_guard g(m_lock);
    return m_link ? m_link->controlStream() : nullptr;
}

void IcomNetAudioRoad::openAudioStream()
{
    if (ControlStream *stream = controlStreamOnMain())
        stream->openAudioStream();
}

void IcomNetAudioRoad::closeAudioStream()
{
    if (ControlStream *stream = controlStreamOnMain())
        stream->closeAudioStream();
}

void IcomNetAudioRoad::sendToRadio(const QByteArray &samples)
{
    std::lock_guard g(m_lock);
    if (m_link && m_link->controlStream())
        m_link->controlStream()->newAudioDataToTrx(samples);
}

bool IcomNetAudioRoad::txIs8bitsOnly() const
{
    ControlStream *stream = controlStreamOnMain();
    return stream && stream->txIs8bitsOnly();
}

bool IcomNetAudioRoad::controlPortIsConnected() const
{
    std::lock_guard g(m_lock);
    return m_link && m_link->controlPortIsConnected();
}

bool IcomNetAudioRoad::hasLink() const
{
    std::lock_guard g(m_lock);
    return m_link != nullptr;
}

void IcomNetAudioRoad::attachLink(IcomNetLink *link)
{
    std::lock_guard g(m_lock);
    m_link = link;
}

void IcomNetAudioRoad::detachLink(IcomNetLink *link)
{
    std::lock_guard g(m_lock);
    if (m_link == link)
        m_link = nullptr;
}

void IcomNetAudioRoad::deliver(const QByteArray &main, const QByteArray &sub, bool is8Bit)
{
    std::lock_guard g(m_lock);
    if (m_receiver)
        m_receiver->newAudioDataFromTrx(main, sub, is8Bit);
}

// The two reports below run on the main thread, where the receiver is set:
// they call out without the lock, since the receiver may answer through the road.
void IcomNetAudioRoad::audioStatus(bool connected)
{
    IcomNetAudioReceiver *receiver = nullptr;
    {
        std::lock_guard g(m_lock);
        receiver = m_receiver;
    }
    if (receiver)
        receiver->newAudioStatus(connected);
}

void IcomNetAudioRoad::controlConnected()
{
    std::function<void()> handler;
    {
        std::lock_guard g(m_lock);
        handler = m_controlConnected;
    }
    if (handler)
        handler();
}

} // namespace tvk::rig::icomnet
