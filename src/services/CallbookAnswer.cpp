/*
 * Turns raw callbook replies into outcomes a caller can act on, without sending or storing
 * anything itself. XML services go in two stages: the document is flattened into a name-to-text
 * map, then that map and the caller's session state are judged in a fixed order: error, login key,
 * position, rows. The CSV service has its own path, in which the text is split into fields and
 * read by column number. Both paths fill gaps between coordinates and locator from one another,
 * with 0.0 standing for a missing coordinate. Requests such as a repeated lookup or a new login
 * come back as flags in the outcome.
 */
#include "services/CallbookAnswer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <pugixml.hpp>

#include "common/MyCommonFucs.h"
#include "logbook/DateTVK.h"

namespace tvk::services {

using common::GeoLocation;
using common::MyCommonFucs;

namespace {

// The context string is part of the lookup key for translations, so changing it would make these
// texts fall back to the untranslated source.
QString trAnswer(const char *text) { return QCoreApplication::translate("XML_Parser", text); }

// The element names under which one service sends the fields that need special handling. They are
// matched exactly, including case: "Error" and "error" belong to different services.
struct ServiceRules {
    QString errorElement;
    // With true, even an empty error element ends the evaluation as an error; with false, an empty
    // one is ignored and the answer is read on.
    bool errorWhenPresent;  // else only a non-empty error element counts
    QString keyElement;
    QString callElement;
    QString locatorElement;
    QString latElement;
    QString lonElement;
};

// HamCall has no rules of its own and lands on the QRZ set through the default branch. The sets
// are function statics, so the returned reference stays valid.
const ServiceRules &rulesFor(CallbookService s)
{
    static const ServiceRules qrz{"Error", false, "Key", "call", "grid", "lat", "lon"};
    static const ServiceRules ham{"error", false, "session_id", "callsign", "grid", "latitude", "longitude"};
    static const ServiceRules cq{"Error", true, "Key", "call", "locator", "latitude", "longitude"};
    static const ServiceRules ru{"error", true, "session_id", "call", "qthloc", "latitude", "longitude"};
    switch (s) {
    case CallbookService::HamQTH:
        return ham;
    case CallbookService::QRZCQ:
        return cq;
    case CallbookService::Russian:
        return ru;
    default:
        return qrz;
    }
}

// Recognises the error texts that mean the session is gone and a new login is needed. Most are
// compared whole; HamQTH's is compared by its beginning, so anything may follow it. A text that is
// not listed here is shown to the user as an ordinary error.
bool isLoginAgainText(CallbookService s, const QString &t)
{
    switch (s) {
    case CallbookService::QRZ:
        return t == QLatin1String("Invalid session key") || t == QLatin1String("Session Timeout");
    case CallbookService::HamQTH:
        return t.startsWith(QLatin1String("Session does not exist or expired"));
    case CallbookService::QRZCQ:
        return t == QLatin1String("Session Timeout");
    case CallbookService::Russian:
        return t == QLatin1String("Session does not exist or expired");
    case CallbookService::HamCall:
        break;
    }
    return false;
}

// For QRZ the text continues after the colon, hence the prefix test; the other services are
// compared with one fixed sentence.
bool isNotFoundText(CallbookService s, const QString &t)
{
    if (s == CallbookService::QRZ)
        return t.startsWith(QLatin1String("Not found:"));
    return t == QLatin1String("Callsign not found");
}

// Reads a coordinate from either a double or a text. Empty, malformed and non-finite input all
// give 0.0, which the callers treat as "not given".
double number(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

// Upper case matters here: the result is compared by prefix with a locator that has been
// upper-cased too.
QString locator8(double lat, double lon)
{
    return MyCommonFucs::getLocator8(GeoLocation{lat, lon}).left(8).toUpper();
}

QString yesNo(bool yes) { return yes ? trAnswer("Yes") : trAnswer("No"); }

bool isDigitOrBlank(QChar c)
{
    // A one-character string that lies between "0" and "9" in code unit order can only be one of
    // the ten ASCII digits; digits of other scripts fall outside the range.
    const QString s(c);
    return (istGroesserGleich(s, QStringLiteral("0")) && istKleinerGleich(s, QStringLiteral("9")))
           || c == QLatin1Char(' ');
}

} // namespace

// Plain code unit order, case-sensitive and independent of the locale, so "10" sorts before "9".
bool istKleinerGleich(const QString &a, const QString &b) { return QString::compare(a, b) <= 0; }
bool istGroesserGleich(const QString &a, const QString &b) { return QString::compare(a, b) >= 0; }

CollectedAnswer collectXmlAnswer(const QByteArray &data)
{
    CollectedAnswer out;
    pugi::xml_document doc;
    // Whitespace-only text is kept as nodes because of parse_ws_pcdata; line feeds and tabs are
    // taken out further down, but blanks stay in the value.
    const pugi::xml_parse_result r =
        doc.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    // On a parse error the items stay empty, even if part of the document was readable;
    // readXmlAnswer then reports the answer as dropped.
    if (!r) {
        out.errorParsing = true;
        out.errorDescription = QString::fromUtf8(r.description());
        return out;
    }
    // Replays the document as start, text and end events without recursion,
    // so deep nesting cannot exhaust the stack. The text collected since the
    // latest start tag is what an element's end tag stores.
    QString elementValue;
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            // Each start tag resets the text, so a parent keeps only what follows its last child's
            // start. For <a>x<b>y</b>z</a> the "x" is lost, b is stored as "y" and a as "yz".
            elementValue.clear();
            // An element with children is stored later, while climbing back up. One without
            // children falls through to the climb at once and is stored with an empty value, so
            // contains() still finds it.
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
        } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            QString t = QString::fromUtf8(node.value());
            t.remove(QLatin1Char('\n'));
            t.remove(QLatin1Char('\t'));
            elementValue += t;
        }
        // The node ends; climb while parents end too.
        while (node) {
            if (node.type() == pugi::node_element)
                out.items.insert(QString::fromUtf8(node.name()), elementValue);
            if (node.next_sibling()) {
                node = node.next_sibling();
                break;
            }
            // The parent of the root element is the document itself; replacing it by a null node
            // ends both loops.
            node = node.parent();
            if (node == doc)
                node = pugi::xml_node();
        }
    }
    return out;
}

// The elements worth showing, per service. The order of a list is the order of the rows, whatever
// order the answer had, and an element missing from the list never becomes a row. HamCall gets an
// empty list, as its answers are read by column in readHamCallAnswer.
const QStringList &usefulElementsFor(CallbookService service)
{
    static const QStringList ham = {
        "error",     "session_id", "callsign",    "nick",        "qth",         "country",    "cq",      "itu",
        "grid",      "adr_name",   "adr_street1", "adr_street2", "adr_street3", "adr_city",   "adr_zip", "adr_country",
        "district",  "us_state",   "us_county",   "oblast",      "dok",         "iota",       "qsl_via", "lotw",
        "eqsl",      "qsl",        "qsldirect",   "web",         "email",       "facebook",   "twitter", "youtube",
        "jabber",    "icq",        "msn",         "skype",       "birth_year",  "lic_year",   "lookups", "continent",
        "utc_offset", "picture",   "latitude",    "longitude"};
    static const QStringList qrz = {"call",  "aliases", "land",   "fname",  "nickname", "name",      "addr1",   "addr2",
                                    "state", "zip",     "country", "attn",  "cqzone",   "ituzone",   "grid",    "lat",
                                    "lon",   "county",  "p_call", "qslmgr", "email",    "url",       "image",   "iota",
                                    "mqsl",  "lotw",    "eqsl",   "GMTOffset", "u_views", "Count",   "SubExp",  "geoloc"};
    static const QStringList cq = {"call",   "name",     "qth",     "prefix",  "address", "city",   "state",  "zip",
                                   "country", "continent", "cq",    "itu",     "locator", "latitude", "longitude",
                                   "county", "dok",      "plot",    "license", "bmanager", "manager", "website",
                                   "qslpic", "iota",     "mqsl",    "bqsl",    "lotw",    "eqsl",   "u_views", "Count",
                                   "SubExp"};
    static const QStringList ru = {"call",      "othercall", "surname",    "name",       "name2",      "esurname",
                                   "ename",     "ename2",    "birthday",   "dayofdeath", "zip",        "region",
                                   "city",      "street",    "country",    "phone",      "comment",    "file",
                                   "state",     "region_id", "url",        "icq",        "skype",      "echolink",
                                   "class",     "qthloc",    "latitude",   "longitude",  "qth_type",   "itu_zone",
                                   "cq_zone",   "is_eqsl",   "is_lotw",    "is_mailqsl", "active_dates", "active_event",
                                   "created",   "lastedit",  "lookup"};
    static const QStringList none;
    switch (service) {
    case CallbookService::HamQTH:
        return ham;
    case CallbookService::QRZ:
        return qrz;
    case CallbookService::QRZCQ:
        return cq;
    case CallbookService::Russian:
        return ru;
    case CallbookService::HamCall:
        break;
    }
    return none;
}

// Shortens a locator for display: index 1 allows six characters, index 2 four, any other index
// leaves it whole. "JO62QM84" becomes "JO62QM" with 1 and "JO62" with 2; a shorter locator is
// returned as it is.
QString cutLocator(const QString &locator, qint64 limitIdx)
{
    if (limitIdx == 1 && locator.size() >= 7)
        return locator.left(6);
    if (limitIdx == 2 && locator.size() >= 5)
        return locator.left(4);
    return locator;
}

// Cuts one trailing operating suffix, so "DL1ABC/QRP" gives "DL1ABC". An empty result means there
// was nothing to cut, which the caller uses to decide against a second lookup. The suffixes are
// matched in upper case only.
QString callWithoutSuffix(const QString &call)
{
    if (call.endsWith(QLatin1String("/QRP")))
        return call.left(call.size() - 4);
    if (call.endsWith(QLatin1String("/M")) || call.endsWith(QLatin1String("/P")))
        return call.left(call.size() - 2);
    if (call.endsWith(QLatin1String("/MM")) || call.endsWith(QLatin1String("/AM")))
        return call.left(call.size() - 3);
    return QString();
}

// Decides what an XML answer means for the session and the display. The steps depend on their
// order: an error ends the evaluation before any key is looked at, and the position step may
// rewrite items that the row step then shows.
XmlAnswerOutcome readXmlAnswer(const AnswerState &st, const CollectedAnswer &answer)
{
    XmlAnswerOutcome out;
    // The session flags start from the caller's state, so an early return hands them back
    // unchanged unless a step has set them.
    out.sessionKeyIsValid = st.sessionKeyIsValid;
    out.callIsMatching = st.callIsMatching;
    if (answer.errorParsing) {
        out.dropped = true;
        return out;
    }
    const CallbookService s = st.service;
    const ServiceRules &rules = rulesFor(s);
    // A working copy, because the position step replaces coordinates and locator in it.
    CallbookItems items = answer.items;
    // These two count as matching from the start; a call element in the answer still overrides
    // this in the row step.
    if (s == CallbookService::QRZCQ || s == CallbookService::Russian)
        out.callIsMatching = true;

    // 1. The service's error element.
    const bool hasError = items.contains(rules.errorElement);
    const QString errorText = items.value(rules.errorElement).toString();
    if (hasError && (rules.errorWhenPresent || !errorText.isEmpty())) {
        if (isLoginAgainText(s, errorText)) {
            out.loginAgain = true;
            out.errorText = errorText;
            return out;
        }
        if (isNotFoundText(s, errorText)) {
            // The retry without suffix happens only while the call last asked for is still the
            // full one. Once the shorter call has been asked, the two differ and a further "not
            // found" is final, which keeps the lookups from repeating endlessly.
            if (s == CallbookService::QRZ && st.lastQuerriedCall == st.callsignToQuerry) {
                const QString shorter = callWithoutSuffix(st.callsignToQuerry);
                if (!shorter.isEmpty()) {
                    out.sendLookup = true;
                    out.lookupCall = shorter;
                    return out;
                }
            }
            out.rows = XmlAnswerOutcome::Rows::NotFound;
            return out;
        }
        out.showError = true;
        out.errorText = errorText;
        return out;
    }

    // 2. A login answer.
    const bool hasKey = items.contains(rules.keyElement);
    const QString key = items.value(rules.keyElement).toString();
    // HamQTH: any non-empty key marks a login answer, whatever the session state, and the lookup
    // that was waiting for it follows.
    if (s == CallbookService::HamQTH) {
        if (!key.isEmpty()) {
            out.storeKey = true;
            out.newKey = key;
            out.sendLookup = true;
            out.lookupCall = st.callsignToQuerry;
            return out;
        }
    } else if (hasKey && !st.sessionKeyIsValid) {
        out.storeKey = true;
        out.newKey = key;
        out.sessionKeyIsValid = true;
        out.sendLookup = true;
        out.lookupCall = st.callsignToQuerry;
        // QRZ's login answer goes on like a data answer (its account rows).
        if (s != CallbookService::QRZ)
            return out;
    }

    // 3. The station's position.
    const bool hasG = items.contains(rules.locatorElement);
    QString G = items.value(rules.locatorElement).toString().toUpper();
    double lat = number(items.value(rules.latElement));
    double lon = number(items.value(rules.lonElement));
    QString L;
    // Both must be non-zero to count as a pair. They go back into the items as doubles, so their
    // rows carry numbers instead of the text received.
    if (lat != 0.0 && lon != 0.0) {
        items.insert(rules.latElement, lat);
        items.insert(rules.lonElement, lon);
        L = locator8(lat, lon);
    }
    bool gPresent = hasG;
    // No locator element was sent, so one is computed from the coordinates.
    if (!gPresent && !(lat == 0.0 && lon == 0.0)) {
        G = locator8(lat, lon);
        gPresent = true;
    }
    // The reverse case: a locator without coordinates supplies them.
    if (gPresent && lat == 0.0 && lon == 0.0) {
        lat = MyCommonFucs::getLatFrom8(G);
        lon = MyCommonFucs::getLonFrom8(G);
    }
    // The computed locator replaces the one sent only if it refines it. "JO62" with a computed
    // "JO62QM84" becomes the latter; a computed "JO72AB12" contradicts it and leaves "JO62"
    // standing.
    if (!L.isEmpty() && !G.isEmpty() && L.startsWith(G)) {
        bool finer = true;
        if (s == CallbookService::QRZ) {
            // QRZ names the source of its coordinates in geoloc. Only "geocode" and "user" are
            // taken as fine enough to extend the locator; a missing element counts as "user".
            const QString geoloc = items.contains(QStringLiteral("geoloc")) ? items.value("geoloc").toString()
                                                                             : QStringLiteral("user");
            finer = geoloc == QLatin1String("geocode") || geoloc == QLatin1String("user");
        }
        if (finer) {
            G = L;
            // Without this the locator row below would still show the coarse value.
            items.insert(rules.locatorElement, L);
        }
    }
    // Fewer than four characters do not make a usable locator, and then no position is reported.
    // The locator given here is not shortened by the user's digit limit; that applies to the row
    // only.
    if (G.size() >= 4) {
        out.position.known = true;
        out.position.location = GeoLocation{lat, lon};
        out.position.locator = G;
    }

    // 4. The rows.
    for (const QString &name : usefulElementsFor(s)) {
        const auto it = items.constFind(name);
        if (it == items.constEnd())
            continue;
        const QVariant v = *it;
        const QString t = v.toString();
        if (name == rules.callElement) {
            const QString up = t.toUpper();
            // Only the received call is upper-cased, so callsignToQuerry has to arrive in upper
            // case or it will not match.
            out.callIsMatching = up == st.callsignToQuerry;
            out.dataRows << CallbookRow{name, up};
            continue;
        }
        if (name == rules.locatorElement) {
            out.dataRows << CallbookRow{name, cutLocator(MyCommonFucs::normalizedLocator(t), st.locatorDigitLimitIdx)};
            continue;
        }
        switch (s) {
        case CallbookService::QRZ:
            if (name == QLatin1String("Count")) {
                // Adds a heading row in front of the account data and, having no continue, lets
                // the Count row itself follow below.
                out.dataRows << CallbookRow{QStringLiteral("My account:"), QLatin1String("")};
            } else if (name == QLatin1String("qslmgr")) {
                out.dataRows << CallbookRow{name, t.toUpper()};
                continue;
            } else if (name == QLatin1String("mqsl") || name == QLatin1String("eqsl") || name == QLatin1String("lotw")) {
                out.dataRows << CallbookRow{name, yesNo(t == QLatin1String("1"))};
                continue;
            }
            break;
        case CallbookService::QRZCQ:
            if (name == QLatin1String("mqsl") || name == QLatin1String("bqsl") || name == QLatin1String("eqsl")
                || name == QLatin1String("lotw")) {
                out.dataRows << CallbookRow{name, yesNo(t == QLatin1String("1"))};
                continue;
            }
            break;
        case CallbookService::Russian:
            if (name == QLatin1String("is_eqsl") || name == QLatin1String("is_lotw")
                || name == QLatin1String("is_mailqsl")) {
                // Three states here: "Y" is yes, "?" stays a question mark, and anything else,
                // including an empty value, is no.
                const QString shown =
                    t == QLatin1String("Y") ? trAnswer("Yes") : (t == QLatin1String("?") ? trAnswer("?") : trAnswer("No"));
                out.dataRows << CallbookRow{name, shown};
                continue;
            }
            // This service's empty fields are left out, whereas the others' appear as rows with an
            // empty value. The flags handled above are shown even when empty.
            if (v.typeId() != QMetaType::Double && t.isEmpty())
                continue;
            break;
        case CallbookService::HamQTH:
            if (name == QLatin1String("qth") && t.size() >= 2) {
                QString q = t;
                // Strips leading digits and blanks, such as a postal code: "10115 Berlin" becomes
                // "Berlin". A value of digits and blanks only ends up empty but keeps its row.
                while (!q.isEmpty() && isDigitOrBlank(q.front()))
                    q.remove(0, 1);
                out.dataRows << CallbookRow{name, q};
                continue;
            }
            break;
        case CallbookService::HamCall:
            break;
        }
        // Passes the variant rather than its text, so coordinates keep their double type.
        out.dataRows << CallbookRow{name, v};
    }
    out.rows = XmlAnswerOutcome::Rows::Data;
    return out;
}

// Splits CSV text into rows of fields. Quotes may open and close anywhere in a field and are
// dropped, so ab"c,d" gives the single field abc,d. An unclosed quote takes in the rest of the
// text, line breaks included.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool inQuotes = false;
    // An empty last field is not added: "a,b," gives two fields, while "a,,b" gives three. A line
    // without any field produces no row, so row counts and field counts can be lower than the
    // separators suggest.
    const auto endRow = [&] {
        if (!field.isEmpty())
            row << field;
        field.clear();
        if (!row.isEmpty())
            rows << row;
        row.clear();
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one literal quote; both characters are
                // consumed and the quoted part goes on.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    i += 2;
                } else {
                    inQuotes = false;
                    ++i;
                }
                continue;
            }
            field += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuotes = true;
            ++i;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            ++i;
            // Blanks after a comma do not belong to the next field; blanks before a comma are
            // kept.
            while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
                ++i;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            endRow();
            // Takes a whole run of line ends at once, so CR LF counts as one break and blank lines
            // vanish.
            while (i < n && (text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r')))
                ++i;
        } else {
            field += c;
            ++i;
        }
    }
    // The last line may lack a line end; its field and row are still pending here.
    endRow();
    return rows;
}

// Reduces HTML to plain lines of text. The order of the steps matters: scripts go with their
// content before the tags are stripped, breaks turn into line feeds while they are still
// recognisable, and entities are decoded last so that an escaped "&lt;b&gt;" survives as visible
// text.
QString htmlToPlainText(const QString &html)
{
    QString t = html;
    // The "|$" alternative lets an unclosed script or style element swallow the rest of the text
    // instead of leaving its content behind.
    static const QRegularExpression scripts(QStringLiteral("<(script|style)\\b[^>]*>.*?(</\\1\\s*>|$)"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breaks(QStringLiteral("<\\s*(br|/p|/div|/li|/h\\d)\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The closing bracket is optional, so a tag cut off at the end of the text is removed too.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>?"));
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9a-fA-F]{1,6});"));
    t.remove(scripts);
    t.replace(breaks, QStringLiteral("\n"));
    t.remove(tags);
    QString decoded;
    qsizetype last = 0;
    for (auto it = numeric.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        // Copies the stretch between the previous entity and this one; "last" is the position just
        // after the previous match.
        decoded += QStringView(t).mid(last, m.capturedStart() - last);
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        // Both "&#65;" and "&#x41;" give "A". Zero, surrogates and values beyond the Unicode range
        // are dropped without a substitute, as are hex digits in an entity without the x, where
        // the conversion fails.
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
            decoded += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        last = m.capturedEnd();
    }
    decoded += QStringView(t).mid(last);
    decoded.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    decoded.replace(QLatin1String("&lt;"), QLatin1String("<"));
    decoded.replace(QLatin1String("&gt;"), QLatin1String(">"));
    decoded.replace(QLatin1String("&quot;"), QLatin1String("\""));
    decoded.replace(QLatin1String("&#39;"), QLatin1String("'"));
    decoded.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // Has to come after the other named entities: "&amp;lt;" must end as the text "&lt;", not as
    // "<".
    decoded.replace(QLatin1String("&amp;"), QLatin1String("&"));
    QStringList lines;
    for (const QString &line : decoded.split(QLatin1Char('\n'))) {
        const QString s = line.simplified();
        if (!s.isEmpty())
            lines << s;
    }
    return lines.join(QLatin1Char('\n'));
}

// Reads a HamCall answer, which is a prefixed message or one CSV line. Without text, or with too
// few fields, the outcome is returned with its default kind and nothing filled in.
HamCallOutcome readHamCallAnswer(const std::optional<QString> &text)
{
    HamCallOutcome out;
    if (!text)
        return out;
    if (text->startsWith(QLatin1String("NOT FOUND: "))) {
        out.kind = HamCallOutcome::Kind::NotFound;
        return out;
    }
    if (text->startsWith(QLatin1String("ERROR: "))) {
        out.kind = HamCallOutcome::Kind::Error;
        // Skips the seven characters of "ERROR: "; the rest may contain markup.
        out.errorText = htmlToPlainText(text->mid(7));
        return out;
    }
    const QList<QStringList> csv = parseCsv(*text);
    // This guards every f.at() below, whose highest index is 47. The count is taken after parseCsv
    // has dropped an empty last field.
    if (csv.isEmpty() || csv.first().size() < 49)
        return out;
    const QStringList &f = csv.first();

    // Maps a column number to its row key and the way its value is converted. The table's order is
    // the order of the rows, and columns not listed are ignored.
    struct Column {
        int index;
        const char *key;
        enum { Plain, Date, Number, Grid } kind;
    };
    static const Column columns[] = {
        {0, "callsign", Column::Plain}, {3, "fname", Column::Plain},    {4, "mname", Column::Plain},
        {5, "name", Column::Plain},     {6, "suffix", Column::Plain},   {7, "street", Column::Plain},
        {8, "country", Column::Plain},  {9, "p.o.box", Column::Plain},  {10, "city", Column::Plain},
        {11, "state", Column::Plain},   {12, "zip", Column::Plain},     {13, "birthday", Column::Date},
        {14, "lic_year", Column::Date}, {16, "update", Column::Date},   {17, "county", Column::Plain},
        {19, "latitude", Column::Number}, {20, "longitude", Column::Number}, {21, "grid", Column::Grid},
        {23, "ex", Column::Plain},      {26, "email", Column::Plain},   {27, "qsl_via", Column::Plain},
        {29, "web", Column::Plain},     {35, "10-10", Column::Plain},   {36, "FCC FRN", Column::Plain},
        {37, "iota", Column::Plain},    {38, "FISTS", Column::Plain},   {39, "QCWA", Column::Plain},
        {40, "OOTC", Column::Plain},    {41, "FCC", Column::Plain},     {42, "NAQCC", Column::Plain},
        {43, "SKCC", Column::Plain},    {46, "cqzone", Column::Plain},  {47, "ituzone", Column::Plain},
    };
    for (const Column &c : columns) {
        const QString v = f.at(c.index);
        if (v.isEmpty())
            continue;
        const QString key = QString::fromLatin1(c.key);
        switch (c.kind) {
        case Column::Plain:
            out.rows << CallbookRow{key, v};
            break;
        case Column::Date: {
            // Only eight characters that form a real date are reformatted: "19991231" is, while
            // "1999" or "19990000" is shown as received.
            const QDateTime d = v.size() == 8 ? QDateTime::fromString(v, QStringLiteral("yyyyMMdd")) : QDateTime();
            out.rows << CallbookRow{key, d.isValid() ? logbook::myUsedDateString(d) : v};
            break;
        }
        case Column::Number: {
            bool ok = false;
            const double d = v.trimmed().toDouble(&ok);
            // A value that is not a finite number is still shown, as its original text.
            out.rows << CallbookRow{key, ok && std::isfinite(d) ? QVariant(d) : QVariant(v)};
            break;
        }
        case Column::Grid:
            // A locator of fewer than four characters gets no row, in line with the limit applied
            // to G below.
            if (v.size() >= 4)
                out.rows << CallbookRow{key, v.toUpper()};
            break;
        }
    }

    QString G = f.at(21).size() >= 4 ? f.at(21).toUpper() : QString();
    double lat = number(f.at(19));
    double lon = number(f.at(20));
    // Here a locator that was sent is never refined by the coordinates; they are used only when
    // there is none.
    if (lat != 0.0 && lon != 0.0 && G.isEmpty())
        G = locator8(lat, lon);
    if (lat == 0.0 && lon == 0.0 && !G.isEmpty()) {
        lat = MyCommonFucs::getLatFrom8(G);
        lon = MyCommonFucs::getLonFrom8(G);
    }
    // Unlike the XML path, this one tests the coordinates, which by now may come from the locator,
    // and not the locator's length.
    if (lat != 0.0 && lon != 0.0) {
        out.position.known = true;
        out.position.location = GeoLocation{lat, lon};
        out.position.locator = G;
    }
    out.kind = HamCallOutcome::Kind::Data;
    return out;
}

} // namespace tvk::services
