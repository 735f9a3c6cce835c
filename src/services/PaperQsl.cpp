/*
 * Turns the rules for paper QSL cards into free functions over strings, host addresses and logbook
 * records. For the network input, parseCardDatagram cuts a datagram into a call and text lines,
 * cardDateTime makes a moment from a line's date and time, and cardCandidates looks for that
 * moment in the QSOs the caller passes in; senderAllowed judges the source separately. Callbook
 * rows become an AddressClass whose texts all pass through plainLine. The one thing that can
 * change between calls is the relay callback; the other functions work from their arguments and
 * fixed tables.
 */
#include "services/PaperQsl.h"

#include <QRegularExpression>
#include <QTime>

#include "reference/DXCCModel.h"

namespace tvk::services::paperqsl {

namespace {

const char *const kItalianProvinces =
    "AG AL AN AO AP AQ AR AT AV BA BG BI BL BN BO BR BS BT BZ CB CE CH CL CN CO CR CS CT CZ EN FC FE FG FI FM FR GE "
    "GO GR IM IS KR LC LE LI LO LT LU MB MC ME MI MN MO MS MT NA NO PA PC PD PE PG PI PN PO PR PT PU PV PZ RA RC RE "
    "RG RI RM RN RO SA SI SO SP SR SV TA TE TN TO TP TR TS TV UD VA VB VC VE VI VR VT VV";
const char *const kSpanishProvinces =
    "A AB AL AV B BA BI BU C CA CC CO CR CS CU GI GR GU H HU J L LE LO LU M MA MU NA O OU P PO S SA SE SG SO SS T TE "
    "TO V VA VI Z ZA";

QStringList wordsOf(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

PaperQslRelay &paperQslRelayHolder()
{
    // Built on the first call and empty until setPaperQslRelay fills it, so it does not depend on
    // the start-up order of other statics.
    static PaperQslRelay relay;
    return relay;
}

} // namespace

void setPaperQslRelay(PaperQslRelay relay)
{
    // Passing an empty function switches the relay off again, because relayPaperQslChange tests
    // the holder before it calls.
    paperQslRelayHolder() = std::move(relay);
}

void relayPaperQslChange(const logbook::QsoList &qsos, bool dxNeedsUpdate)
{
    // Calling an empty std::function throws, so the holder is tested first. An empty list is not
    // worth a message and is dropped.
    if (paperQslRelayHolder() && !qsos.isEmpty())
        paperQslRelayHolder()(qsos, dxNeedsUpdate);
}

QString confirmedLetter(const QString &old)
{
    // The comparison is case-sensitive. Applying the rule twice changes nothing more: "S" gives
    // "X" and "X" stays "X", "Q" gives "G" and "G" stays "G".
    if (old == u"S" || old == u"X")
        return QStringLiteral("X");
    if (old == u"Q" || old == u"G")
        return QStringLiteral("G");
    return QStringLiteral("R");
}

QString letterForKey(const QString &keyText)
{
    const QString up = keyText.toUpper();
    // The length test is needed because contains() looks for substrings: "WS" is found in the set,
    // and so is the empty text of a key without a character.
    if (up.size() == 1 && QStringLiteral("BN-WSRXQG").contains(up))
        return up;
    return {};
}

QString filterStatusEdit(const QString &proposed, const QString &previous)
{
    const QString up = proposed.toUpper();
    // The order of this set decides, not the order of typing. "SR" gives "R", because R is tried
    // before S; "SQ" stays "S", because S is tried before Q.
    for (QChar c : QStringLiteral("WRX-SBNGQ"))
        if (up.contains(c))
            return QString(c);
    return previous;
}

QString sentLetter(const QString &old)
{
    return old == u"R" || old == u"X" ? QStringLiteral("X") : QStringLiteral("S");
}

std::optional<QString> requestedLetter(const QString &old)
{
    if (old == u"S" || old == u"X")
        return std::nullopt;
    if (old == u"R")
        return QStringLiteral("G");
    return QStringLiteral("Q");
}

QStringList stateComboItems(qint64 adif, reference::DXCCModel &dx, QString *fieldText)
{
    switch (adif) {
    case 6: return {QStringLiteral("AK")};
    case 21:
        // fieldText is written for this entity alone; for the others the caller's string keeps its
        // old content, so it should be preset.
        if (fieldText)
            *fieldText = QStringLiteral("IB");
        return {};
    case 29: return {QStringLiteral("GC"), QStringLiteral("TF")};
    case 32: return {QStringLiteral("CE"), QStringLiteral("ML")};
    case 110: return {QStringLiteral("HI")};
    // The same three numbers choose JccCounties in countyListFor; a change to the group belongs in
    // both places.
    case 177:
    case 192:
    case 339: return dx.getAllJccStates();
    case 225: return wordsOf("CA CI NU OG OR OT SS VS");
    case 248: return wordsOf(kItalianProvinces);
    case 281: return wordsOf(kSpanishProvinces);
    case 291: return dx.getAllStates();
    default: return {};
    }
}

QString stateMenuKey(qint64 adif)
{
    switch (adif) {
    case 6: return QStringLiteral("KL7");
    case 21: return QStringLiteral("EA6");
    case 29: return QStringLiteral("EA8");
    case 32: return QStringLiteral("EA9");
    case 110: return QStringLiteral("KH6");
    case 225: return QStringLiteral("IS");
    case 248: return QStringLiteral("I");
    case 281: return QStringLiteral("EA");
    case 291: return QStringLiteral("K");
    case 339: return QStringLiteral("JA");
    default: return {};
    }
}

CountyList countyListFor(qint64 adif)
{
    if (adif == 6 || adif == 110 || adif == 291)
        return CountyList::UsCounties;
    if (adif == 177 || adif == 192 || adif == 339)
        return CountyList::JccCounties;
    return CountyList::None;
}

QString makeModeInfoText(const QString &summary)
{
    if (summary.size() < 54)
        return {};
    QString out;
    // The summary is read as groups of four characters, and the first three of each group form the
    // columns. Column p takes the indexes p, p+4 up to p+52, which is 14 characters. For p = 2 the
    // last index is 54, which a text of 54 characters does not have, hence the second bound.
    for (int p = 0; p < 3; ++p) {
        QString column;
        for (int i = p; i <= p + 52 && i < summary.size(); i += 4)
            column += summary.at(i);
        const bool x = column.contains(u'X'), pa = column.contains(u'P'), l = column.contains(u'L');
        // Strongest result first: P in one group and L in another count together like an X. W
        // shows only when none of X, P and L occurs in the column.
        if (x || (pa && l))
            out += u'X';
        else if (pa)
            out += u'P';
        else if (l)
            out += u'L';
        else if (column.contains(u'W'))
            out += u'W';
        else
            out += u'.';
    }
    return out;
}

QString trimFwd(const QString &text)
{
    int i = 0;
    // Skips blanks only; a tab stays and becomes part of the value.
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

QString scanForTag(const QString &tag, const QString &text)
{
    // The added blank gives a value at the end of the text a terminator too: "Time: 12:30" with
    // the tag "Time:" yields "12:30".
    const QString line = text + u' ';
    const int at = line.indexOf(tag);
    // An empty tag would be found at position 0 and return the first word, so it is refused.
    if (at < 0 || tag.isEmpty())
        return {};
    const QString rest = trimFwd(line.mid(at + tag.size()));
    const int end = rest.indexOf(u' ');
    return end < 0 ? rest : rest.left(end);
}

std::optional<CardDatagram> parseCardDatagram(const QByteArray &data)
{
    // Checked on the raw bytes before any decoding: 8192 bytes pass, 8193 do not.
    if (data.size() > kMaxDatagramBytes)
        return std::nullopt;
    QStringList lines = QString::fromUtf8(data).split(u'\n');
    if (lines.size() < 2)
        return std::nullopt;
    // Senders on other systems end lines with CR LF; the CR is no part of a value.
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    CardDatagram d;
    d.call = scanForTag(QStringLiteral("From:"), lines.first()).toUpper();
    if (d.call.isEmpty())
        return std::nullopt;
    for (int i = 1; i < lines.size() && i <= kMaxDatagramLines; ++i) {
        CardQsoLine q{scanForTag(QStringLiteral("Date:"), lines[i]), scanForTag(QStringLiteral("Time:"), lines[i]),
                      scanForTag(QStringLiteral("Band:"), lines[i])};
        if (!q.date.isEmpty() && !q.time.isEmpty() && !q.band.isEmpty())
            d.lines.append(q);
    }
    return d;
}

QDateTime cardDateTime(const QString &date, const QString &time)
{
    // Qt reads a two-digit year as 19xx; cards from this century must not land 100 years back.
    static const QRegularExpression dateForm(QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{2})$"));
    const auto m = dateForm.match(date);
    const QTime t = QTime::fromString(time, QStringLiteral("HH:mm"));
    if (!m.hasMatch() || !t.isValid())
        return {};
    const int yy = m.captured(3).toInt();
    // The groups are day, month, year, while QDate wants year, month, day. The pattern checks
    // digits only: day 31 of month 02 matches it and is refused by isValid below.
    const QDate d(yy < 70 ? 2000 + yy : 1900 + yy, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return {};
    return QDateTime(d, t);
}

QHostAddress normalisedSender(const QHostAddress &sender)
{
    bool isV4 = false;
    const quint32 v4 = sender.toIPv4Address(&isV4);
    // toIPv4Address also succeeds for a plain IPv4 address; the protocol test limits the
    // conversion to the mapped IPv6 form.
    if (isV4 && sender.protocol() == QAbstractSocket::IPv6Protocol)
        return QHostAddress(v4);
    QHostAddress plain(sender);
    // Without the scope id, a link-local sender such as fe80::1%eth0 equals a list entry fe80::1.
    plain.setScopeId(QString());
    return plain;
}

bool senderAllowed(const QHostAddress &sender, const QStringList &allowed)
{
    const QHostAddress from = normalisedSender(sender);
    if (allowed.isEmpty())
        return from.isLoopback();
    for (const QString &entry : allowed) {
        // An entry that cannot be read as an address becomes null and is skipped. A list holding
        // nothing but such entries therefore admits nobody, unlike an empty list, which admits
        // loopback.
        const QHostAddress a(entry.trimmed());
        if (!a.isNull() && normalisedSender(a).isEqual(from))
            return true;
    }
    return false;
}

bool allowsRemoteSenders(const QStringList &allowed)
{
    for (const QString &entry : allowed) {
        // Parsed and normalised as in senderAllowed, so both functions see the same addresses in a
        // list.
        const QHostAddress a(entry.trimmed());
        if (!a.isNull() && !normalisedSender(a).isLoopback())
            return true;
    }
    return false;
}

QList<int> cardCandidates(const logbook::QsoList &qsos, const QDateTime &when, const QString &band)
{
    // The results are positions in the list passed in and lose their meaning once that list is
    // changed or sorted.
    QList<int> out;
    if (!when.isValid())
        return out;
    for (int i = 0; i < qsos.size(); ++i) {
        const auto &q = qsos[i];
        if (q.band != band || !q.dateTime.isValid())
            continue;
        // secsTo compares moments, so the two times may be in different zones. A distance of 600 s
        // in either direction still counts, 601 s does not.
        if (std::abs(when.secsTo(q.dateTime)) <= kCardWindowSeconds)
            out.append(i);
    }
    return out;
}

QString plainLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // The line and paragraph separators are not in the control category and need their own
        // test. These characters become a blank so that words stay apart, whereas brackets vanish
        // without one: "a<b" gives "ab".
        if (c.category() == QChar::Other_Control || c == u'\u2028' || c == u'\u2029')
            out += u' ';
        else if (c != u'<' && c != u'>')
            out += c;
    }
    return out.simplified();
}

AddressClass addressFromAnswer(const CallbookRows &rows, bool russianSource)
{
    AddressClass a;
    QString first, middle, surname, zip, town, state;
    for (const auto &row : rows) {
        const QString &k = row.key;
        // Cleaned before it is stored, so each field below holds one plain line. When several rows
        // map to the same field, the last one wins.
        const QString v = plainLine(row.text());
        if (k == u"callsign" || k == u"call")
            a.callsign = v;
        else if (k == u"fname")
            first = v;
        else if (k == u"surname")
            surname = v;
        else if (k == u"name")
            (russianSource ? first : surname) = v;
        else if (k == u"name2")
            middle = v;
        else if (k == u"adr_name")
            a.fullName = v;
        else if (k == u"addr1" || k == u"adr_street1" || k == u"street")
            a.street_1 = v;
        else if (k == u"zip" || k == u"adr_zip")
            zip = v;
        else if (k == u"addr2" || k == u"adr_city" || k == u"city")
            town = v;
        else if (k == u"state" || k == u"us_state")
            state = v;
        else if (k == u"country" || k == u"adr_country")
            a.country = v;
    }
    // Joined after the loop because the rows may come in any order. A complete name of two
    // characters or more takes precedence over the parts.
    if (a.fullName.size() < 2)
        a.fullName = middle.isEmpty() ? first + u' ' + surname : QStringLiteral("%1 %2 %3").arg(first, middle, surname);
    a.townWithZip = town;
    // Town "Austin", state "TX" and zip "78701" give "Austin, TX 78701"; with neither zip nor
    // state the town stands alone.
    if (!zip.isEmpty() || !state.isEmpty())
        a.townWithZip = town + QStringLiteral(", ") + state + u' ' + zip;
    return a;
}

QString addressProperty(const AddressClass &a, const QString &name)
{
    // The names here and in setAddressProperty must stay the same five. An unknown name reads as
    // null here and is ignored there.
    if (name == u"callsign")
        return a.callsign;
    if (name == u"fullName")
        return a.fullName;
    if (name == u"street_1")
        return a.street_1;
    if (name == u"townWithZip")
        return a.townWithZip;
    if (name == u"country")
        return a.country;
    return {};
}

void setAddressProperty(AddressClass &a, const QString &name, const QString &value)
{
    const QString v = plainLine(value);
    if (name == u"callsign")
        a.callsign = v;
    else if (name == u"fullName")
        a.fullName = v;
    else if (name == u"street_1")
        a.street_1 = v;
    else if (name == u"townWithZip")
        a.townWithZip = v;
    else if (name == u"country")
        a.country = v;
}

} // namespace tvk::services::paperqsl
