#pragma once
// What the Elecraft drivers (the K3 family's CAT driver and the full-control
// engine) write alike besides the mode table (`elecraftModeCommand`, in
// Elecraft.h): the CW text cut into the radio's buffer-sized pieces with its
// speed marks, and the characters handed over for RTTY by the count the
// radio reports.
#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

namespace tvk::rig {

class RigTimer;

// CW text waiting for the radio's buffer: "|" becomes 0x04, "<WPM +4>" and
// "<WPM -4>" within the next eight characters move the running speed.
class ElecraftCwText {
public:
    // Appends text; the running speed starts from `cwSpeed` when nothing waited.
    void add(const QByteArray &bytes, int cwSpeed);
    // The commands for the next piece ("KYW…;KS…;" or "KY …;").
    QString takeNext();
    // One turn of the sender: (re)starts the 2 s retry `timer`, takes the next
    // piece while the radio has room, stops the timer once all is out and
    // asks "KY;" while text still waits. The text to write.
    QString step(bool bufferFull, RigTimer &timer);
    bool isEmpty() const { return m_text.isEmpty(); }
    void clear() { m_text.clear(); }
    int tempSpeed() const { return m_tempSpeed; }

private:
    QString m_text;
    int m_tempSpeed = 0;
};

// The RTTY characters to hand over when the radio has `waiting` still to
// send: none above 2, one at 2, two at 0 or 1; they leave `text`.
QString elecraftRttyChunk(QString &text, int waiting);

// Contest RTTY keyed through the radio: the contest window's texts
// ("NewRttyTextToSend") are observed only while RTTY goes this way;
// "Start_RTTY" runs the "TB;" timer (0.18 s), "Stop_RTTY" stops it and drops
// what waits, any other text waits for the radio's room.
class ElecraftRttyFeed {
public:
    // Observes for `owner` (handing each text to `handler`) or stops; turning
    // it on starts with nothing waiting.
    void keyThroughRadio(bool on, QObject *owner, std::function<void(const QString &)> handler);
    void take(const QString &text, RigTimer &tbTimer);
    QString waiting;

private:
    bool m_observed = false;
};

} // namespace tvk::rig
