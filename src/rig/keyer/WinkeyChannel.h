#pragma once
// The WinKey channel of the microHAM router, as the CW engine uses it. The
// router object implements it; the engine reaches it through its hooks and
// never keeps the pointer, since the router goes away when nobody uses it.
#include <QByteArray>

#include <functional>

namespace tvk::rig::keyer {

class WinkeyChannel {
public:
    virtual ~WinkeyChannel() = default;
    // Keeps the router alive for the keyer.
    virtual void setInUseForCw(bool on) = 0;
    // Where the keyer's bytes go; an empty function detaches.
    virtual void setWinkeyDelegate(std::function<void(const QByteArray &bytes)> receiver) = 0;
    virtual void sendWinkey(const QByteArray &bytes) = 0;
};

} // namespace tvk::rig::keyer
