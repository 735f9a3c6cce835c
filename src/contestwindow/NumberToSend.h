#pragma once
// The number to send as the contest window shows it: the module's answer
// with the operator's leading-zero rule applied.
#include <QString>

#include <QList>

#include <functional>
#include <map>
#include <optional>
#include <set>

#include "contest/framework/Contests.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

class C_QsoClass;
class Contests;

// With `cutZero` on, a text of at least two characters loses its leading
// "0" characters; a text of zeros only keeps one, so the exchange is never
// sent empty.
QString cutLeadingZero(const QString &text, bool cutZero);

// nextNumberToSendFor with the rule of "C_Cut_Zero" applied; nullopt leaves
// the sent-exchange field as it was.
std::optional<QString> numberToSendFor(Contests &module, const C_QsoClass &qso, const platform::UserDefaults &defaults);

// The serial numbers the contest stations of one entry hold while a call is
// entered, so that no two of them send the same one. The window is the
// module's coordinator through it (main thread only). Each number knows who
// holds it: this station, or peers by name.
//
// Best effort: two stations can propose the same number before either hears
// of the other's. When a peer claims the number this station holds, the
// station with the lower name keeps it and the other proposes again.
class BlockedSerialNumbers : public MultiStationDelegeate {
public:
    // The module's own reservations; each is reported to the peers, also a repeated one.
    void blockSerialNumber(qint64 number) override;
    void freeSerialNumber(qint64 number) override;
    bool serialNumberIsBlocked(qint64 number) override;
    bool serialNumberIsHeldElsewhere(qint64 number) override;

    // A peer's report; never reported back. True when this station lost the
    // number it held and must propose again.
    bool blockFromPeer(qint64 number, const QString &station);
    void freeFromPeer(qint64 number, const QString &station);

    // Every number held by anybody; nothing while none was ever blocked.
    std::optional<QList<qint64>> all() const;

    // This station's name (decides crossings) and where its reservations go.
    QString ownStation;
    std::function<void(qint64 number, bool blocked)> report;

private:
    bool m_created = false;
    std::map<qint64, std::set<QString>> m_holders;  // "" is this station
};

} // namespace tvk::contest
