#pragma once
// Rules of the paper QSL windows without widgets: status letters of received
// and sent cards, the card datagrams of the network input, the state and
// county lists of the entry window, and the address collected from a
// callbook answer.
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "logbook/QsoClass.h"
#include "services/CallbookServices.h"

namespace tvk::reference {
class DXCCModel;
}

namespace tvk::services::paperqsl {

// The station network's logbook server, while it runs: paper QSL changes go
// to the other stations (installed by the application).
using PaperQslRelay = std::function<void(const logbook::QsoList &qsos, bool dxNeedsUpdate)>;
void setPaperQslRelay(PaperQslRelay relay);
void relayPaperQslChange(const logbook::QsoList &qsos, bool dxNeedsUpdate);

// ----- status letters -----
// A received card: "S"/"X" → "X", "Q"/"G" → "G", anything else → "R".
QString confirmedLetter(const QString &old);
// The letter a key sets in the entry window (upper-cased, one of the set), else null.
QString letterForKey(const QString &keyText);
// What a status field holds after an edit: the first of W R X - S B N G Q
// found in the upper-cased text, else the previous text.
QString filterStatusEdit(const QString &proposed, const QString &previous);
// After printed labels: "R"/"X" → "X", else "S".
QString sentLetter(const QString &old);
// "Mark as Requested": "R" → "G"; "S" and "X" are not touched (nullopt); else "Q".
std::optional<QString> requestedLetter(const QString &old);

// ----- entry window lists -----
// Items of the state combo box; fieldText is set when the entity has a fixed text ("IB").
QStringList stateComboItems(qint64 adif, reference::DXCCModel &dx, QString *fieldText = nullptr);
// The key of the state label's menu, null when the entity has none.
QString stateMenuKey(qint64 adif);
enum class CountyList { None, UsCounties, JccCounties };
CountyList countyListFor(qint64 adif);
// The three mode letters of a band summary ("" when shorter than 54 characters).
QString makeModeInfoText(const QString &summary);

// ----- network input -----
inline constexpr int kMaxDatagramBytes = 8192;
inline constexpr int kMaxDatagramLines = 64;
inline constexpr qint64 kCardWindowSeconds = 600;

QString trimFwd(const QString &text);
// The value after the first occurrence of tag: leading blanks dropped, up to the next blank.
QString scanForTag(const QString &tag, const QString &text);

struct CardQsoLine {
    QString date;
    QString time;
    QString band;
};
struct CardDatagram {
    QString call;
    QList<CardQsoLine> lines;  // only lines with all three values
};
// nullopt for a datagram that is too long, has fewer than two lines or no call.
std::optional<CardDatagram> parseCardDatagram(const QByteArray &data);
// "dd.MM.yy" and "HH:mm" in the process time zone; years 00-69 are 20xx, 70-99 19xx.
QDateTime cardDateTime(const QString &date, const QString &time);
// An IPv4 address written as IPv6 ("::ffff:a.b.c.d") counts as the IPv4 address.
QHostAddress normalisedSender(const QHostAddress &sender);
// The allowed senders: the list's addresses, or the loopback addresses when the list is empty.
bool senderAllowed(const QHostAddress &sender, const QStringList &allowed);
// True when the list names any address other than a loopback one (the input then binds to all).
bool allowsRemoteSenders(const QStringList &allowed);
// Indexes of the QSOs on that band within ±600 s (inclusive) of the moment.
QList<int> cardCandidates(const logbook::QsoList &qsos, const QDateTime &when, const QString &band);

// ----- addresses -----
struct AddressClass {
    QString callsign;
    QString fullName;
    QString street_1;
    QString townWithZip;
    QString country;
    bool operator==(const AddressClass &) const = default;
};
// The address of a callbook answer; russianSource: the answer came from service index 3.
AddressClass addressFromAnswer(const CallbookRows &rows, bool russianSource);
// Text from outside as one plain line: control characters and markup brackets go.
QString plainLine(const QString &text);
QString addressProperty(const AddressClass &a, const QString &name);
void setAddressProperty(AddressClass &a, const QString &name, const QString &value);

} // namespace tvk::services::paperqsl
