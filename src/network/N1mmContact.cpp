/*
 * Turns a contact broadcast, already parsed into an XML tree, into a logbook record or into the
 * call and time stamp of a deletion. Both readers first find the message element, then check the
 * sender by its app element, and return nothing when either step fails. The record is filled in
 * one pass over the children, with country, band and user-field mapping taken from the callbacks
 * of the context. The needed fields are checked after that pass, so the children may come in any
 * order. No state is kept between calls.
 */
#include "network/N1mmContact.h"

#include <QDateTime>

#include "common/MyCommonFucs.h"
#include "logbook/DateTVK.h"

namespace tvk::network {

namespace {

// The element itself when it has that name, else its first child of that name.
const XmlElement *n1mmElement(const XmlElement &root, const QString &name)
{
    // The result is root itself or points into its children, so it is valid only while root lives
    // unchanged.
    return root.name == name ? &root : root.child(name);
}

bool isFromN1mm(const XmlElement &e)
{
    return e.childText(QStringLiteral("app")) == QLatin1String("N1MM");
}

} // namespace

std::optional<N1mmDelete> readN1mmDelete(const XmlElement &root)
{
    const XmlElement *e = n1mmElement(root, QStringLiteral("contactdelete"));
    if (!e || !isFromN1mm(*e))
        return std::nullopt;
    const XmlElement *call = e->child(QStringLiteral("call"));
    const XmlElement *stamp = e->child(QStringLiteral("timestamp"));
    // Only the presence of the two elements is checked; an empty text goes through to the caller.
    if (!call || !stamp)
        return std::nullopt;
    return N1mmDelete{call->text.trimmed(), stamp->text.trimmed()};
}

bool isN1mmReplacement(const XmlElement &root)
{
    // contactinfo wins when both elements are there, the same choice makeQsoFromN1mm makes. The
    // app element is not looked at here.
    return !n1mmElement(root, QStringLiteral("contactinfo")) && n1mmElement(root, QStringLiteral("contactreplace"));
}

bool putIntoUserField(logbook::QsoClass &qso, qint64 adifIndex, const QString &text,
                      const std::function<qint64(int n)> &mapping)
{
    if (!mapping)
        return false;
    QString *fields[] = {&qso.user_1, &qso.user_2, &qso.user_3, &qso.user_4};
    for (int n = 1; n <= 4; ++n) {
        // Fields are asked in the order 1 to 4, so when two map to the same index the lower one
        // takes the text, replacing what it held.
        if (mapping(n) == adifIndex) {
            *fields[n - 1] = text;
            return true;
        }
    }
    return false;
}

std::optional<logbook::QsoClass> makeQsoFromN1mm(const XmlElement &root, const N1mmContext &context)
{
    const XmlElement *e = n1mmElement(root, QStringLiteral("contactinfo"));
    if (!e)
        e = n1mmElement(root, QStringLiteral("contactreplace"));
    if (!e || !isFromN1mm(*e))
        return std::nullopt;

    logbook::QsoClass q;
    q.lotwqsl = QStringLiteral("W");
    q.eqsl = QStringLiteral("W");
    bool dateParsed = false;
    for (const XmlElement &c : e->children) {
        const QString &t = c.text;
        if (c.name == QLatin1String("call")) {
            q.callsign = t.trimmed().toUpper();
            if (context.resolve && !q.callsign.isEmpty()) {
                const reference::CountryClass country = context.resolve(q.callsign);
                q.dxcc = country.dxcc;
                q.adif = country.adif;
                q.cnt = country.cnt;
                q.cq = QString::number(country.cq);
                q.itu = QString::number(country.itu);
                q.iota = country.iota;
            }
        } else if (c.name == QLatin1String("wpxprefix")) {
            q.prefix = t.trimmed();
        } else if (c.name == QLatin1String("timestamp")) {
            const QDateTime when = QDateTime::fromString(t.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (when.isValid()) {
                dateParsed = true;
                q.dateTime = when;
                q.sqlDateTime = t.trimmed();
                q.dateString = logbook::myUsedDateString(when);
                q.timeString = when.toString(QStringLiteral("HHmm"));
            }
        } else if (c.name == QLatin1String("rxfreq")) {
            bool ok = false;
            const double tens = t.trimmed().toDouble(&ok);
            // The text counts tens of hertz: 1402500 becomes 14025.0 kHz. Text that is not a
            // number gives 0.0, which the check after the loop rejects.
            q.qrg = ok ? tens / 100.0 : 0.0;
            q.qrgString = QString::number(q.qrg, 'f', 1);
            if (context.bandOf)
                q.band = context.bandOf(q.qrg);
        } else if (c.name == QLatin1String("mode")) {
            const QString mode = t.trimmed();
            q.mode = (mode == QLatin1String("USB") || mode == QLatin1String("LSB")) ? QStringLiteral("SSB") : mode;
        } else if (c.name == QLatin1String("snt")) {
            q.rsttx = t;
        } else if (c.name == QLatin1String("rcv")) {
            q.rstrx = t;
        } else if (c.name == QLatin1String("gridsquare")) {
            q.locator = common::MyCommonFucs::normalizedLocator(t);
        } else if (c.name == QLatin1String("name")) {
            q.name = t;
        } else if (c.name == QLatin1String("qth")) {
            q.qth = t;
        } else if (c.name == QLatin1String("power")) {
            q.power = t;
        } else if (c.name == QLatin1String("comment")) {
            q.note = t;
        } else if (c.name == QLatin1String("contestname") && !t.isEmpty()) {
            // When no user field is mapped to the index the text is dropped, and the contact is
            // still accepted.
            putIntoUserField(q, 5, t, context.userFieldMapping);
        } else if (c.name == QLatin1String("operator") && !t.isEmpty()) {
            putIntoUserField(q, 6, t, context.userFieldMapping);
        } else if (c.name == QLatin1String("mycall") && !t.isEmpty()) {
            putIntoUserField(q, 7, t, context.userFieldMapping);
        }
    }
    if (q.callsign.isEmpty() || q.qrg < 100.0 || q.mode.isEmpty() || !dateParsed)
        return std::nullopt;
    // Derived only when the message brought no prefix; it has to wait until the callsign is known
    // to be there.
    if (q.prefix.isEmpty())
        q.prefix = common::MyCommonFucs::getPrefix(q.callsign);
    // A positive number changes sign unless opIsValid is set, so 230 becomes -230; zero and
    // negative numbers stay as they are.
    if (!q.opIsValid && q.adif > 0)
        q.adif = -q.adif;
    return q;
}

} // namespace tvk::network
