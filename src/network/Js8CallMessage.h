#pragma once
// JS8Call's JSON datagrams: one object per datagram with "type", "value" and
// "params". Reading is bounded (size and nesting) because anyone on the
// network can send them.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tvk::network {

inline constexpr int kMaxJsonDepth = 16;

// The object of a datagram; nothing when it is not one JSON object, too
// large or nested deeper than kMaxJsonDepth.
std::optional<QJsonObject> parseJsonObject(const QByteArray &data);

struct Js8Message {
    QString type;
    bool hasValue = false;
    QJsonValue value;
    bool hasParams = false;
    QJsonObject params;
    // Text members of params; null when absent or not text.
    QString paramText(const QString &name) const;
    // params "DIAL" (Hz); 0 when absent or not a number.
    double dialHz() const;
};

Js8Message readJs8Message(const QJsonObject &object);

// The transmit state of a "RIG.PTT": params "PTT" when it is a boolean, else
// "value" "on" or "off", else a boolean or number "value"; nothing otherwise.
std::optional<bool> js8PttState(const Js8Message &message);

// The one request sent back: {"type": "RIG.GET_FREQ"}, pretty-printed.
QByteArray js8GetFreqRequest();

} // namespace tvk::network
