/*
 * Turns D-STAR packets of commands 1F and 20 into table rows and settings, and builds the bodies
 * that travel the other way. Parsing goes from raw bytes through dvFieldText(), which returns
 * nothing rather than reading past the packet, into a record that DvRecordLists files by report
 * kind. Text for the radio goes through dvFitField() first, because the body builders join the
 * bytes they get without checking or padding them. The functions keep no shared state apart from
 * the three row lists, so their order matters only around those lists.
 */
#include "rig/icom/IcomDstar.h"

#include <QLocale>
#include <QStringDecoder>

#include <cmath>

#include "common/Geodesic.h"
#include "common/MyCommonFucs.h"
#include "rig/icom/IcomPosition.h"

namespace tvk::rig::icom {

namespace {

const QChar kBlank = QLatin1Char(' ');

// Used to tell a field that holds nothing but blanks from one with content; the stored text keeps
// its blanks.
QString withoutBlanks(QString s)
{
    s.remove(kBlank);
    return s;
}

// Packs a number as BCD, most significant pair first, by peeling off two decimal digits per byte
// from the right: 74040 in 3 bytes gives 07 40 40. Digits that do not fit are dropped from the
// front, and a negative value would garble the nibbles, so callers pass magnitudes within range.
QByteArray bcdBytes(qint64 value, int bytes)
{
    QByteArray out(bytes, 0);
    for (int i = bytes - 1; i >= 0; --i) {
        const int two = int(value % 100);
        value /= 100;
        out[i] = char(((two / 10) << 4) | (two % 10));
    }
    return out;
}

} // namespace

const QStringList &DV_RX_Callsign_Data::keys()
{
    // The position of a name here is the case number in value(), so a new key goes at the end or
    // both places change together.
    static const QStringList k = {
        QStringLiteral("timeStamp"), QStringLiteral("timeString"), QStringLiteral("callerStn"),
        QStringLiteral("callerStnNote"), QStringLiteral("calledStn"), QStringLiteral("r1"),
        QStringLiteral("r2"), QStringLiteral("statusByte"), QStringLiteral("info"),
        QStringLiteral("locator"), QStringLiteral("altitude"), QStringLiteral("speed"),
        QStringLiteral("course"), QStringLiteral("data"), QStringLiteral("rptr"),
        QStringLiteral("brkIn"), QStringLiteral("ctrl"), QStringLiteral("emr"),
    };
    return k;
}

QVariant DV_RX_Callsign_Data::value(const QString &key) const
{
    // An unknown key gives index -1 and ends in the default case as an invalid QVariant.
    switch (keys().indexOf(key)) {
    case 0: return timeStamp;
    case 1: return timeString;
    case 2: return callerStn;
    case 3: return callerStnNote;
    case 4: return calledStn;
    case 5: return r1;
    case 6: return r2;
    case 7: return statusByte;
    case 8: return info;
    case 9: return locator;
    case 10: return altitude;
    case 11: return speed;
    case 12: return course;
    case 13: return data;
    case 14: return rptr;
    case 15: return brkIn;
    case 16: return ctrl;
    case 17: return emr;
    default: return {};
    }
}

QString dvStatusText(int value)
{
    static const char *const texts[] = {"",
                                        "Repeater disabled",
                                        "Receive no reply",
                                        "Send acknowledge",
                                        "Request to re-transmit",
                                        "(Not used)",
                                        "Send auto acknowledge",
                                        "Repeater control"};
    if (value >= 0 && value <= 7)
        return QString::fromLatin1(texts[value]);
    return QStringLiteral("Error");
}

QString dvRemoveSpaces(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == kBlank)
        ++from;
    while (to > from && text.at(to - 1) == kBlank)
        --to;
    return text.mid(from, to - from);
}

QString dvFieldText(const QByteArray &packet, int from, int length)
{
    // The sum is formed in qsizetype so that a large start and length cannot overflow int and slip
    // past the check.
    if (from < 0 || length <= 0 || packet.size() < qsizetype(from) + length)
        return {};
    // Stateless decoding reports a multi-byte character cut off at the field's end as an error
    // instead of holding it back for a next call, so such a field comes out empty.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8(QByteArrayView(packet).sliced(from, length));
    if (utf8.hasError())
        return {};
    return s;
}

QString dvTimeString(const QDateTime &t)
{
    // The fixed locale keeps the digits the same whatever language the program runs in.
    return QLocale(QStringLiteral("de_DE")).toString(t.toLocalTime(), QStringLiteral("HH:mm:ss"));
}

std::optional<DvSettingsReply> parseDvSettings(const QByteArray &p)
{
    if (p.size() < 3 || quint8(p[0]) != 0x1F)
        return std::nullopt;
    DvSettingsReply r;
    r.sub = quint8(p[1]);
    const auto text = [&](int from, int length) { return dvRemoveSpaces(dvFieldText(p, from, length)); };
    switch (r.sub) {
    case 0x00:
        // Two command bytes, eight for the call and four for the note make 14.
        if (p.size() < 14)
            return std::nullopt;
        r.myCall = text(2, 8);
        r.myNote = text(10, 4);
        return r;
    case 0x01:
        if (p.size() < 10)
            return std::nullopt;
        r.urCall = text(2, 8);
        // The two repeater calls are taken as a pair, 10 + 8 + 8 = 26 bytes; a reply ending
        // earlier still yields the destination call and leaves both unset.
        if (p.size() >= 26) {
            r.r1Call = text(10, 8);
            r.r2Call = text(18, 8);
        }
        return r;
    case 0x02:
        r.txMessage = text(2, int(p.size()) - 2);
        return r;
    default:
        return std::nullopt;
    }
}

std::optional<DvReport> parseDvReport(const QByteArray &p, const QDateTime &now)
{
    // The third byte must be 01. The switch-on bodies 20 00 00 01 and the like have 00 there, so
    // an echo of them is not taken for a report.
    if (p.size() < 3 || quint8(p[0]) != 0x20 || quint8(p[2]) != 0x01)
        return std::nullopt;
    DvReport out;
    DV_RX_Callsign_Data &r = out.record;
    const auto stamp = [&] {
        r.timeStamp = now;
        r.timeString = dvTimeString(now);
    };
    switch (quint8(p[1])) {
    case 0x00: {
        // Five bytes cover the flags and the status. A packet that ends before the destination
        // field (bytes 17 to 24) still fails below, because that field then reads as empty.
        if (p.size() < 5)
            return std::nullopt;
        out.kind = DvReportKind::Header;
        const quint8 flags = quint8(p[3]);
        r.emr = flags & 0x01;
        r.ctrl = flags & 0x02;
        r.brkIn = flags & 0x04;
        r.rptr = flags & 0x08;
        r.data = flags & 0x10;
        r.statusByte = dvStatusText(quint8(p[4]));
        r.callerStn = dvFieldText(p, 5, 8);
        r.callerStnNote = dvFieldText(p, 13, 4);
        r.calledStn = dvFieldText(p, 17, 8);
        r.r1 = dvFieldText(p, 25, 8);
        r.r2 = dvFieldText(p, 33, 8);
        if (withoutBlanks(r.calledStn).isEmpty())
            return std::nullopt;
        stamp();
        return out;
    }
    case 0x01: {
        // Three leading bytes and 20 of text. The caller's fields follow and may be missing, in
        // which case they stay empty.
        if (p.size() < 23)
            return std::nullopt;
        out.kind = DvReportKind::Message;
        r.info = dvFieldText(p, 3, 20);
        r.callerStn = dvFieldText(p, 23, 8);
        r.callerStnNote = dvFieldText(p, 31, 4);
        if (withoutBlanks(r.info).isEmpty() && withoutBlanks(r.callerStn).isEmpty()
            && withoutBlanks(r.callerStnNote).isEmpty())
            return std::nullopt;
        stamp();
        return out;
    }
    case 0x03: {
        if (p.size() < 46 || quint8(p[3]) != 0x00)
            return std::nullopt;
        out.kind = DvReportKind::Position;
        // The length check above guarantees the full 20 bytes, so reading block[0] is in range.
        const QByteArray block = p.mid(15, 20);
        // A block starting with FF is dropped before parsing, since FF is not a BCD pair.
        if (quint8(block[0]) == 0xFF)
            return std::nullopt;
        // Stations on the air send what they like: a block that is not a
        // position on the globe adds nothing.
        const IcomPosition pos = parsePositionBlock(block);
        if (!pos.valid)
            return std::nullopt;
        stamp();
        // The position report carries nine caller bytes from offset 4, one more than the eight of
        // the other two reports.
        r.callerStn = dvFieldText(p, 4, 9);
        out.latitude = pos.latitude;
        out.longitude = pos.longitude;
        if (pos.hasAltitude)
            r.altitude = QString::asprintf("%0.1f m", pos.altitude);
        if (pos.hasSpeed)
            r.speed = QString::asprintf("%0.1f km/h", pos.speed);
        if (pos.hasCourse)
            r.course = QString::number(pos.course) + QChar(0x00BA);
        r.locator = common::MyCommonFucs::getLocator8(common::GeoLocation{pos.latitude, pos.longitude}).left(8);
        return out;
    }
    default:
        return std::nullopt;
    }
}

int dvFieldWidth(DvField field)
{
    switch (field) {
    case DvField::Call: return 8;
    case DvField::Note: return 4;
    case DvField::Message: return 20;
    }
    return 0;
}

DvFit dvFitField(const QString &text, DvField field)
{
    DvFit fit;
    const int width = dvFieldWidth(field);
    // The cut comes before the character check, so a character beyond the field's width is dropped
    // and cannot cause a refusal.
    const QString s = dvRemoveSpaces(text).left(width);
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // The text goes as typed (no case change); only what would not stay one
        // byte in the fixed-width field of the frame is refused.
        if (u < 0x20 || u >= 0x7F) {
            fit.refusal = QStringLiteral("The radio cannot carry \"%1\" in this field").arg(c);
            return fit;
        }
    }
    // The loop let through ASCII alone, so one character is one byte and the padding count cannot
    // be negative.
    fit.bytes = s.toLatin1();
    fit.bytes.append(QByteArray(width - fit.bytes.size(), ' '));
    return fit;
}

QByteArray dvGetBody(int sub) { return QByteArray::fromHex("1F") + char(sub); }

QByteArray dvSetMyCallBody(const QByteArray &call, const QByteArray &note)
{
    return QByteArray::fromHex("1F00") + call + note;
}

QByteArray dvSetCallsBody(const QByteArray &ur, const QByteArray &r1, const QByteArray &r2)
{
    QByteArray body = QByteArray::fromHex("1F01") + ur;
    // With one of the two empty, both are left out, because the repeater calls have fixed places
    // and a lone one would be read as the first.
    if (!r1.isEmpty() && !r2.isEmpty())
        body += r1 + r2;
    return body;
}

QByteArray dvSetTxMessageBody(const QByteArray &message) { return QByteArray::fromHex("1F02") + message; }

QList<QByteArray> dvSwitchOnBodies()
{
    return {QByteArray::fromHex("20000001"), QByteArray::fromHex("20010001"), QByteArray::fromHex("20030001")};
}

DvRecordLists::List DvRecordLists::listFor(DvReportKind kind)
{
    switch (kind) {
    case DvReportKind::Header: return Stations;
    case DvReportKind::Message: return Infos;
    case DvReportKind::Position: break;
    }
    return Locations;
}

// Scans from the oldest row and returns the first match. The index is valid until the list next
// changes.
int DvRecordLists::replacedRow(const DvReport &report) const
{
    const List l = listFor(report.kind);
    if (l == Stations)
        return -1;
    const DV_RX_Callsign_Data &r = report.record;
    const std::deque<DV_RX_Callsign_Data> &list = m_lists[l];
    for (size_t i = 0; i < list.size(); ++i) {
        const DV_RX_Callsign_Data &old = list[i];
        // Messages without a calling station never match.
        const bool same = l == Infos ? !old.callerStn.isEmpty() && old.callerStn == r.callerStn && old.info == r.info
                                     : old.callerStn == r.callerStn;
        if (same)
            return int(i);
    }
    return -1;
}

void DvRecordLists::removeRow(List list, int row)
{
    // Rows outside the list are ignored, so the -1 of replacedRow() can be passed straight in.
    if (row >= 0 && size_t(row) < m_lists[list].size())
        m_lists[list].erase(m_lists[list].begin() + row);
}

// The old row is removed before the new one is appended, so a replaced entry moves to the end.
// removedRow therefore counts in the list as it was before the call, while the droppedOldest rows
// leave from index 0 after the append. A table that mirrors the list has to apply the changes in
// that order.
DvRecordLists::Added DvRecordLists::add(const DvReport &report)
{
    Added a;
    a.list = listFor(report.kind);
    a.removedRow = replacedRow(report);
    removeRow(a.list, a.removedRow);
    append(a.list, report.record);
    while (m_lists[a.list].size() > size_t(kMaxRows)) {
        removeRow(a.list, 0);
        ++a.droppedOldest;
    }
    return a;
}

QString dvClusterCallout(const QStringList &titles)
{
    QString out;
    const auto add = [&](int from, int to) {
        // Only the text before the first blank is used, so "AB 12" adds "AB ".
        for (int i = from; i < to && i < titles.size(); ++i)
            out += titles.at(i).section(kBlank, 0, 0) + kBlank;
    };
    add(0, 3);
    if (titles.size() > 3) {
        out += QLatin1Char('\n');
        add(3, 6);
    }
    if (titles.size() >= 7)
        out += QStringLiteral("...");
    return out;
}

std::optional<QByteArray> icomOwnPositionBody(double latitude, double longitude, double altitudeMetres)
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90.0
        || std::fabs(longitude) > 180.0)
        return std::nullopt;
    // An unknown altitude goes out as zero, while an unusable coordinate stops the whole body.
    if (!std::isfinite(altitudeMetres))
        altitudeMetres = 0.0;
    const auto minutes = [](double magnitude) {
        // The small term keeps 48.1234° from reading 7.4039' after the cut.
        const double fraction = magnitude - std::floor(magnitude);
        // Thousandths of a minute, then one zero digit: 48.1234 has the fraction 0.1234, giving
        // 7404, then 74040, packed as 07 40 40.
        return qint64(fraction * 60000.0 + 1e-6) * 10;
    };
    const double lat = std::fabs(latitude), lon = std::fabs(longitude);
    QByteArray body = QByteArray::fromHex("2302");
    body += bcdBytes(qint64(lat), 1);
    body += bcdBytes(minutes(lat), 3);
    body += char(latitude >= 0.0 ? 0x01 : 0x00);
    // Longitude needs three digits of degrees and so two bytes: 123 becomes 01 23.
    body += bcdBytes(qint64(lon), 2);
    body += bcdBytes(minutes(lon), 3);
    body += char(longitude >= 0.0 ? 0x01 : 0x00);
    // Tenths of a metre capped at six digits, so the highest altitude sent is 99999.9 m.
    const qint64 tenths = std::min<qint64>(qint64(std::fabs(altitudeMetres) * 10.0 + 1e-6), 999999);
    body += bcdBytes(tenths, 3);
    // The altitude sign runs opposite to the hemisphere bytes: here 00 is the positive side.
    body += char(altitudeMetres >= 0.0 ? 0x00 : 0x01);
    return body;
}

IcomOwnPositionTexts icomOwnPositionTexts(double latitude, double longitude, double altitudeMetres, bool hasAltitude)
{
    IcomOwnPositionTexts t;
    t.locator = common::MyCommonFucs::getLocator(common::GeoLocation{latitude, longitude});
    if (hasAltitude && std::isfinite(altitudeMetres))
        t.altitude = QString::asprintf("%0.0f m", altitudeMetres);
    // Splits the magnitude into whole degrees and minutes, so 48.1234 reads 48 degrees and 7.404
    // minutes. The minutes use the default locale and may show a decimal comma.
    const auto dm = [](double v, char pos, char neg, bool positive) {
        const double m = std::fabs(v);
        const double degrees = std::floor(m);
        return QStringLiteral("%1%2 %3' %4")
            .arg(qint64(degrees))
            .arg(QChar(0x00BA))
            .arg(QLocale().toString((m - degrees) * 60.0, 'f', 3))
            .arg(QLatin1Char(positive ? pos : neg));
    };
    t.latitude = dm(latitude, 'N', 'S', latitude > 0.0);
    t.longitude = dm(longitude, 'E', 'W', longitude > 0.0);
    return t;
}

} // namespace tvk::rig::icom
