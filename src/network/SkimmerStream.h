#pragma once
// Cuts the text stream of an SDC program (skimmer or RTTY decoder) into
// messages at ";". TCP may deliver a message in pieces or several in one
// read, so the bytes are held until their ";" arrives. A stream that sends
// 64 KiB without one is no SDC program: what is held is dropped (and logged
// once).
#include <QByteArray>
#include <QList>
#include <QString>

namespace tvk::network {

class SkimmerStream {
public:
    static constexpr qsizetype kMaxPending = 64 * 1024;

    explicit SkimmerStream(QString what) : m_what(std::move(what)) {}
    // The messages completed by these bytes, without their ";", in order.
    QList<QByteArray> feed(const QByteArray &bytes);
    void clear() { m_buffer.clear(); }
    bool hasPending() const { return !m_buffer.isEmpty(); }

private:
    QString m_what;
    QByteArray m_buffer;
    bool m_overflowLogged = false;
};

} // namespace tvk::network
