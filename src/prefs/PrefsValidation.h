#pragma once
// Checks of what the operator types into the preferences window. Each answers
// the reason a value is refused (shown to the operator, the field keeps its
// editing) or a null text when the value is taken.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>

#include <optional>

namespace tvk::prefs {

// What a field expects, for the message when its text does not fit.
enum class FieldKind { Number, Date, Port, Text };
QString expectedValueText(FieldKind kind);

// The band plan: entries 1..50 in kHz (index 0 unused). Rows of four
// (lower edge, end of CW, data/phone border, upper edge) must rise; the
// 60 m pair (49, 50) too. `text` is the new text of entry `tag`.
QString bandPlanRejection(const QVector<qint64> &qrgs, int tag, const QString &text, qint64 *value = nullptr);

// A port field: empty (the program's fallback port), or 1..65535.
QString portRejection(const QString &text);
// Hosts are stored without surrounding blanks.
QString trimmedHost(const QString &text);

// The own locator (after upper-casing): why it is no locator.
QString locatorRejection(const QString &text);

// A broadcast switched on needs a host to send to; an empty host field would
// make it send nowhere while its service reports it started. Pairs of switch
// and host key; the first switched-on pair without a host, or empty.
struct BroadcastHost {
    const char *switchKey;
    const char *hostKey;
};
const QList<BroadcastHost> &broadcastHosts();
QString emptyBroadcastHostRejection();

// A call-sign exception: at least two characters, start day not after end day.
QString exceptionRejection(const QString &call, const QDateTime &start, const QDateTime &end);
// Calls are kept upper-case and without surrounding blanks.
QString normalizedCall(const QString &call);

} // namespace tvk::prefs
