/*
 * Checks typed values and answers with the text to show when one is refused, or an empty text when
 * it is taken. The functions keep no state and change nothing but the optional result of
 * bandPlanRejection(), so a caller can check first and store afterwards.
 */
#include "prefs/PrefsValidation.h"

#include <QCoreApplication>

namespace tvk::prefs {

namespace {
QString tr(const char *text) { return QCoreApplication::translate("Preferences", text); }

// Entries of band-plan row r (1..12: four entries; 13: the 60 m pair).
QVector<int> entriesOfRow(int row)
{
    // Rows 1 to 12 map to consecutive blocks of four: row 3 gives entries 9 to 12, and row 12 ends
    // at 48.
    if (row == 13)
        return {49, 50};
    const int first = 4 * (row - 1) + 1;
    return {first, first + 1, first + 2, first + 3};
}

bool rowRises(const QVector<qint64> &qrgs, int row)
{
    // Only a falling step counts as an error, so equal neighbours pass and a row of zeros is
    // accepted.
    const QVector<int> e = entriesOfRow(row);
    for (int i = 1; i < e.size(); ++i)
        if (qrgs.value(e[i - 1]) > qrgs.value(e[i]))
            return false;
    return true;
}
} // namespace

QString expectedValueText(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Number: return tr("Please enter a number");
    case FieldKind::Date: return tr("Please enter a valid date");
    case FieldKind::Port: return tr("Please enter a port number from 1 to 65535");
    case FieldKind::Text: break;
    }
    return tr("Please enter a valid value");
}

QString bandPlanRejection(const QVector<qint64> &qrgs, int tag, const QString &text, qint64 *value)
{
    if (tag < 1 || tag > 50)
        return tr("There is no band-plan entry %1.").arg(tag);
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0 || v > 100000000)
        return expectedValueText(FieldKind::Number) + tr(" (kHz)");
    // The check runs on a copy with the new value in place. Only the row of the edited entry is
    // looked at: tag 7 gives (7 - 1) / 4 + 1 = 2, entries 5 to 8. To move a band upwards, the
    // upper edge has to be entered first, since each single step must leave the row in order.
    QVector<qint64> next = qrgs;
    next.resize(51);
    next[tag] = v;
    const int row = tag >= 49 ? 13 : (tag - 1) / 4 + 1;
    if (!rowRises(next, row)) {
        return row == 13 ? tr("The lower edge of the 60 m segment must not lie above its upper edge.")
                         : tr("The numbers of a band must rise: lower edge, end of CW, data/phone border, upper edge.");
    }
    if (value)
        *value = v;
    return QString();
}

QString portRejection(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    bool ok = false;
    const int port = t.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return expectedValueText(FieldKind::Port);
    return QString();
}

QString trimmedHost(const QString &text) { return text.trimmed(); }

QString locatorRejection(const QString &text)
{
    // Only words the message; the caller has already found the locator invalid.
    return tr("\"%1\" is no locator. A locator has 4, 6, 8 or 10 characters, such as JO62 or JO62QM.")
        .arg(text.trimmed());
}

const QList<BroadcastHost> &broadcastHosts()
{
    // The keys are stored names and must stay as spelled. Each host key also has to appear in
    // udpFieldKeys(), because Save looks up the host there.
    static const QList<BroadcastHost> pairs = {
        {"UdbFldigiEnable", "UdpFldigiHost"},
        {"UdbN1mmInfoEnable", "UdpN1mmInfoHost"},
        {"UdbN1mmRadioEnable", "UdpN1mmRadioHost"},
        {"UdbN1mmSpotEnable", "UdpN1mmSpotHost"},
        {"UdbN1mmContactEnable", "UdpN1mmContactHost"},
        {"UdbN1mmContactEnable_2", "UdpN1mmContactHost_2"},
    };
    return pairs;
}

QString emptyBroadcastHostRejection()
{
    return tr("This broadcast is switched on but has no host to send to. Enter a host (255.255.255.255 sends to "
              "the whole local network) or switch the broadcast off.");
}

QString exceptionRejection(const QString &call, const QDateTime &start, const QDateTime &end)
{
    if (normalizedCall(call).size() < 2)
        return tr("No Callsign given!");
    // Compares days, not times, so an exception for a single day passes. An invalid date skips the
    // check.
    if (start.isValid() && end.isValid() && start.date() > end.date())
        return tr("The start day must not lie after the end day.");
    return QString();
}

QString normalizedCall(const QString &call) { return call.trimmed().toUpper(); }

} // namespace tvk::prefs
