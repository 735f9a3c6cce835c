/*
 * Turns a radio's manufacturer and model into pop-up lists, a default address, a view choice and
 * help texts, and checks port numbers, addresses and names that come from outside. The model name
 * is the key throughout: trxNames() supplies it, and the other lookups compare it exactly and
 * case-sensitively with their own lists. Adding or renaming a model therefore means going through
 * each of those lists, because a model missing from one falls to that function's default without a
 * warning. The only state is constant lists built on first use, so the functions can be called in
 * any order.
 */
#include "prefs/PrefsRadioRules.h"

#include <QHostAddress>
#include <QObject>

namespace tvk::prefs {

namespace {

// The position of a name matters, because icomDefaultAddress() uses it as the index into
// radioIcomAddresses(). A model inserted here needs its address inserted at the same place there,
// or the models behind it get their neighbour's address.
const QStringList &radioIcomModels()
{
    static const QStringList models = {
        "IC-78",       "IC-703",       "IC-705",    "IC-705-Ctrl", "IC-706",      "IC-706MKII",   "IC-706MKIIG",
        "IC-718",      "IC-735",       "IC-736",    "IC-737",      "IC-738",      "IC-746",       "IC-746PRO",
        "IC-756",      "IC-756PRO",    "IC-756PROII", "IC-756PROIII", "IC-761",   "IC-765",       "IC-775",
        "IC-781",      "IC-820",       "IC-821",    "IC-905",      "IC-910",      "IC-970",       "IC-7000",
        "IC-7100",     "IC-7200",      "IC-7300",   "IC-7300-Ctrl", "IC-7400",    "IC-7410",      "IC-7600",
        "IC-7610",     "IC-7610-Ctrl", "IC-7700",   "IC-7760",     "IC-7800",     "IC-7850",      "IC-7851",
        "IC-9100",     "IC-9700",      "IC-9700-Ctrl", "ID-50",    "ID-52",       "ID-52 Plus"};
    return models;
}

// Parallel to radioIcomModels().
const QList<int> &radioIcomAddresses()
{
    // Has 48 entries, one for each model. The "-Ctrl" variants repeat the address of their base
    // model: IC-7300 and IC-7300-Ctrl stand at indexes 30 and 31, and both places hold 0x94.
    static const QList<int> addresses = {
        0x62, 0x68, 0xA4, 0xA4, 0x48, 0x4E, 0x58, 0x5E, 0x04, 0x40, 0x3C, 0x44, 0x56, 0x66, 0x50, 0x5C,
        0x64, 0x6E, 0x1E, 0x2C, 0x46, 0x26, 0x42, 0x4C, 0xAC, 0x60, 0x2E, 0x70, 0x88, 0x76, 0x94, 0x94,
        0x66, 0x80, 0x7A, 0x98, 0x98, 0x74, 0xB2, 0x6A, 0x8E, 0x8E, 0x7C, 0xA2, 0xA2, 0xAE, 0xA6, 0xB4};
    return addresses;
}

// Builds the buffer times in steps of 50 ms, 20 entries up to 1000 ms. With "Off" in front, index
// k means k * 50 ms, so index 3 is 150 ms; without it the same index means 200 ms. An index from
// one list must not be used with the other.
QStringList radioMsItems(bool withOff)
{
    QStringList items;
    if (withOff)
        items << QObject::tr("Off");
    for (int ms = 50; ms <= 1000; ms += 50)
        items << QStringLiteral("%1 ms").arg(ms);
    return items;
}

// Compares whole names, so "K3" does not match "K3-Ctrl"; each variant has to be listed by itself.
bool radioIn(const QString &model, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (model == QLatin1String(n))
            return true;
    return false;
}

} // namespace

const QStringList &trxManufacturers()
{
    // Built once, so "Others" stays in the language that was active at the first call. The order
    // is the manufacturerIndex that trxNames() switches on.
    static const QStringList list = {QStringLiteral("Elecraft"), QStringLiteral("Icom"),    QStringLiteral("Kenwood"),
                                     QStringLiteral("Yaesu"),    QStringLiteral("Ten-Tec"), QObject::tr("Others")};
    return list;
}

QStringList trxNames(int radio, int manufacturerIndex)
{
    switch (manufacturerIndex) {
    case 0:
        // For radio 2 the K3-Ctrl, KX2-Ctrl and KX3-Ctrl entries are left out, while K4-Ctrl
        // stays. The other manufacturers offer the same models for both radios.
        if (radio == 2)
            return {"K2", "K3", "K4", "K4-Ctrl", "KX2", "KX3"};
        return {"K2", "K3", "K3-Ctrl", "K4", "K4-Ctrl", "KX2", "KX2-Ctrl", "KX3", "KX3-Ctrl"};
    case 1: return radioIcomModels();
    case 2: return {"TS-480", "TS-570S", "TS-590S", "TS-790", "TS-850", "TS-590SG", "TS-990", "TS-2000"};
    case 3:
        return {"FT-450", "FT-710", "FT-817ND", "FT-840", "FT-847", "FT-857D", "FT-897D", "FT-891", "FT-920", "FT-950",
                "FT-991", "FT-1000D", "FT-1000 Mark-V", "FT-2000", "FTdx10", "FTdx101", "FTdx1200", "FTdx3000",
                "FTdx5000"};
    case 4: return {"Orion", "Omni VII"};
    case 5: return {"SdrDx", "Kiwi SDR", "Expert El. TCI", "flrig", "FLEX-6xxx"};
    default: return {};
    }
}

QStringList trxNames(int radio, const QString &manufacturer)
{
    // An unknown manufacturer gives index -1, which reaches the default case and yields an empty
    // list. "Others" has to be passed in its translated form, since that is what the list holds.
    return trxNames(radio, int(trxManufacturers().indexOf(manufacturer)));
}

std::optional<int> icomDefaultAddress(const QString &model)
{
    // For example, "IC-705" is found at index 2 and gets 0xA4. A model of another manufacturer is
    // not found and gets nullopt instead of a made-up address.
    const qsizetype i = radioIcomModels().indexOf(model);
    if (i < 0)
        return std::nullopt;
    return radioIcomAddresses().at(i);
}

QString radioKey(const QString &key, int radio)
{
    // Any number other than 2 gives the plain key, so radio 1 is also what an unexpected value
    // falls back to.
    return radio == 2 ? key + QStringLiteral("_2") : key;
}

QStringList icomAddressItems()
{
    // The two leading items make the index equal to the address: "02" stands at index 2 and "94"
    // at index 148 (0x94). Another item in front would break that match.
    QStringList items = {QObject::tr("Default"), QString()};
    for (int a = 0x02; a <= 0xDF; ++a)
        items << QStringLiteral("%1").arg(a, 2, 16, QLatin1Char('0')).toUpper();
    return items;
}

QStringList icomRxBufferItems() { return radioMsItems(true); }
QStringList icomTxBufferItems() { return radioMsItems(false); }

QStringList trxInterfaceItems()
{
    // The position is the interface number: kInterfaceBluetooth (3), kInterfaceIcomServer (5) and
    // kInterfaceIcomBluetooth (6) point into this order, so a new interface belongs at the end.
    return {QObject::tr("Serial port"),         QObject::tr("TCP/IP network"), QObject::tr("microHAM device"),
            QObject::tr("Bluetooth LE adapter"), QObject::tr("WebSocket"),      QObject::tr("Icom network server"),
            QObject::tr("Icom Bluetooth")};
}

QStringList trxPttItems()
{
    return {QObject::tr("None"), QObject::tr("CAT command"), QObject::tr("RTS line"), QObject::tr("DTR line"),
            QObject::tr("microHAM device")};
}

QStringList baudRateItems()
{
    return {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
}

QStringList orderedPortNames(const QStringList &ports)
{
    // The two groups cannot share a name, so removing duplicates within each is enough. Sorting
    // goes by character, which puts ttyUSB10 before ttyUSB2. Empty names are dropped.
    QStringList stable, other;
    for (const QString &p : ports) {
        if (p.isEmpty())
            continue;
        (p.startsWith(QLatin1String("/dev/serial/by-id/")) ? stable : other).append(p);
    }
    stable.removeDuplicates();
    other.removeDuplicates();
    stable.sort();
    other.sort();
    return stable + other;
}

bool hasUsbDiscovery(const QString &model)
{
    return radioIn(model, {"IC-7610", "IC-7610-Ctrl", "IC-7760", "IC-9700", "IC-9700-Ctrl", "IC-7300", "IC-7300-Ctrl",
                           "IC-9100", "IC-705", "IC-705-Ctrl", "IC-905", "IC-7100", "ID-50", "ID-52", "ID-52 Plus"});
}

// Tries the groups from 1 to 20 and returns at the first match, so the order of the tests is part
// of the rule. The broad Icom test of group 11 has to stay behind groups 7 to 10, or an IC-7610
// would get the Basic view instead of its own.
AuxViewChoice auxViewFor(const QString &model, const QString &manufacturer)
{
    AuxViewChoice c;
    // Returns a copy of c, so titles and switches must be set before pick() is called.
    auto pick = [&c](int group, AuxView view) {
        c.group = group;
        c.view = view;
        return c;
    };
    if (radioIn(model, {"K3", "K4", "KX2", "KX3", "K3-Ctrl", "K4-Ctrl", "KX3-Ctrl", "KX2-Ctrl"}))
        return pick(1, AuxView::K3);
    if (radioIn(model, {"FT-450", "FT-950", "FT-2000", "FTdx3000", "FTdx5000"})) {
        c.rttyTitles = {"FSK", "FSK-R", "PKT-L", "PKT-U"};
        c.pskTitles = {"PKT-L", "PKT-U"};
        return pick(2, AuxView::FT950);
    }
    if (radioIn(model, {"FT-1000D", "FT-1000 Mark-V"})) {
        c.rttyTitles = {"FSK-L", "FSK-U", "PKT-L", "PKT-F"};
        c.pskTitles = {"PKT-L", "PKT-F"};
        return pick(3, AuxView::FT950);
    }
    if (radioIn(model, {"FT-847", "FT-840"})) {
        c.rttyTitles = {"LSB", "USB"};
        c.pskTitles = c.dataTitles = {"USB", "LSB"};
        return pick(4, AuxView::FT847);
    }
    if (model == QLatin1String("FT-920")) {
        c.rttyTitles = {"LSB-D", "USB-D"};
        c.pskTitles = c.dataTitles = {"USB-D", "LSB-D"};
        return pick(5, AuxView::FT847);
    }
    if (radioIn(model, {"FT-857D", "FT-817ND", "FT-897D"}))
        return pick(6, AuxView::FT857);
    if (radioIn(model, {"IC-705", "IC-705-Ctrl", "IC-905", "IC-7400", "IC-7300", "IC-7300-Ctrl", "IC-746PRO", "IC-7410",
                        "IC-7100", "IC-7200", "IC-9100", "IC-9700", "IC-9700-Ctrl", "IC-703", "IC-756PROII",
                        "IC-756PROIII", "TS-590S", "TS-590SG"})) {
        // Only some models of group 7 have the voice-keyer row; a TS-590S gets the same view
        // without it.
        c.voiceKeyer = radioIn(model, {"IC-7300", "IC-7300-Ctrl", "IC-9700", "IC-9700-Ctrl", "IC-705", "IC-705-Ctrl",
                                       "IC-905"});
        return pick(7, AuxView::FskAndData);
    }
    if (radioIn(model, {"IC-7610", "IC-7610-Ctrl", "IC-7760"}))
        return pick(8, AuxView::IC7610);
    if (radioIn(model, {"IC-7600", "IC-7700", "IC-7800", "IC-7850", "IC-7851"}))
        return pick(9, AuxView::FskPskAndData);
    if (radioIn(model, {"ID-50", "ID-52", "ID-52 Plus"}))
        return pick(10, AuxView::None);
    // Catches each Icom model not matched above, for example IC-718. The test relies on the
    // manufacturer passed in, so an Icom model passed with another manufacturer would run on to
    // group 20.
    if (manufacturer == QLatin1String("Icom")
        || radioIn(model, {"K2", "SdrDx", "TS-480", "TS-790", "TS-850", "TS-2000", "TS-570S"}))
        return pick(11, AuxView::Basic);
    if (radioIn(model, {"FT-991", "FT-710"})) {
        c.rttyTitles = {"FSK", "FSK-R", "Data LSB", "Data USB"};
        c.pskTitles = {"Data LSB", "Data USB"};
        return pick(12, AuxView::FT950);
    }
    if (radioIn(model, {"FTdx1200", "FT-891", "FTdx101", "FTdx10"})) {
        c.rttyTitles = {"RTTY LSB", "RTTY USB", "Data LSB", "Data USB"};
        c.pskTitles = {"Data LSB", "Data USB"};
        // The other models of group 13 share the titles but not the additional item.
        c.pskExtraItem = model == QLatin1String("FTdx10");
        return pick(13, AuxView::FT950);
    }
    if (radioIn(model, {"Orion", "Omni VII"}))
        return pick(14, AuxView::Orion);
    if (model == QLatin1String("TS-990"))
        return pick(15, AuxView::TS990);
    if (model == QLatin1String("Kiwi SDR"))
        return pick(16, AuxView::KiwiSdr);
    if (model == QLatin1String("Expert El. TCI")) {
        c.rttyTitles = {"DIGL", "DIGU"};
        return pick(17, AuxView::Tci);
    }
    if (model == QLatin1String("flrig"))
        return pick(18, AuxView::General);
    if (model == QLatin1String("FLEX-6xxx")) {
        c.rttyTitles = {"RTTY", "DIGL", "DIGU"};
        c.flex = true;
        return pick(19, AuxView::Tci);
    }
    // Reached by an empty or unlisted model name; the title lists stay empty.
    return pick(20, AuxView::None);
}

VoiceSourceLists voiceSourceLists(const QString &model)
{
    const QString none = QObject::tr("No switching");
    VoiceSourceLists l;
    if (radioIn(model, {"IC-705", "IC-705-Ctrl", "IC-905"})) {
        // The two lists differ only in the wording of the combined entry and must keep the same
        // length and order, because the index stands for the source in both.
        l.normal = {none, "MIC", "USB", "MIC/USB", "WLAN"};
        l.keying = {none, "MIC", "USB", "MIC, USB", "WLAN"};
    } else if (radioIn(model, {"IC-7300", "IC-7300-Ctrl"})) {
        l.normal = l.keying = {none, "MIC", "ACC", "MIC/ACC", "USB", "MIC/USB"};
    } else if (radioIn(model, {"IC-7610", "IC-7610-Ctrl", "IC-9700", "IC-9700-Ctrl"})) {
        l.normal = l.keying = {none, "MIC", "ACC", "MIC/ACC", "USB", "MIC/USB", "LAN"};
    } else if (model == QLatin1String("IC-7760")) {
        l.normal = l.keying = {none,      "MIC",         "USB",         "LINE in",         "ACC", "MIC/USB",
                               "MIC/LINE IN", "MIC/ACC", "MIC/USB/ACC", "MIC/LINE IN/ACC", "LAN"};
    }
    return l;
}

QString cwInfoText(const QString &model)
{
    QString text;
    if (model == QLatin1String("FT-450"))
        text = QObject::tr("%@: Only the internal memory keyer is supported. Use the F1 - F3 keys to play.");
    else if (model == QLatin1String("FT-1000 Mark-V"))
        text = QObject::tr("%@: Only the internal memory keyer is supported. Use the F1 - F4 keys to play.");
    else if (radioIn(model, {"FT-891", "FT-950", "FT-2000", "FTdx3000", "FTdx5000", "FT-991", "FTdx1200", "FTdx101",
                             "FTdx10", "FT-710"}))
        text = QObject::tr("%@: Only the internal memory keyer is supported. Use the F1 - F5 keys to play.");
    else if (radioIn(model, {"K3", "K3-Ctrl"}))
        text = QObject::tr("The K3 supports CW keying via the CAT interface. You can use the CW Window.");
    else if (radioIn(model, {"K4", "K4-Ctrl"}))
        text = QObject::tr("The K4 supports CW keying via the CAT interface. You can use the CW Window.");
    else if (radioIn(model, {"KX2", "KX2-Ctrl", "KX3", "KX3-Ctrl"}))
        text = QObject::tr("The KX2/3 supports CW keying via the CAT interface. You can use the CW Window.");
    else if (radioIn(model, {"TS-990", "TS-590S", "TS-590SG", "TS-480", "K2", "IC-705", "IC-705-Ctrl", "IC-905",
                             "IC-7100", "IC-7300", "IC-7300-Ctrl", "IC-7410", "IC-7610", "IC-7610-Ctrl", "IC-7700",
                             "IC-7760", "IC-7850", "IC-7851", "IC-9100", "IC-9700", "IC-9700-Ctrl", "Expert El. TCI",
                             "FLEX-6xxx"}))
        text = QObject::tr("The %@ supports CW keying via the CAT interface. You can use the CW Window");
    else
        text = QObject::tr("The selected transceiver isn't supported for CW keying!");
    // Texts without the placeholder, such as those for the K3 and K4, pass through unchanged. An
    // empty or unlisted model has already received the "isn't supported" text.
    return text.replace(QLatin1String("%@"), model);
}

QList<MkIITrxType> parseMkIITrcvrLines(const QByteArray &text)
{
    QList<MkIITrxType> types;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() < 2)
            continue;
        bool ok = false;
        // The first field is the byte and the last one the title, whatever stands between:
        // "1A=x=Name" gives byte 26 and title "Name". "100" is 256 and is skipped. A title that
        // itself contains "=" keeps only the part after the last one.
        const uint byte = parts.first().trimmed().toUInt(&ok, 16);
        if (!ok || byte > 255)
            continue;
        types.append({cutDeviceName(parts.last().trimmed()), int(byte)});
    }
    return types;
}

QString cutDeviceName(const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    // Checks each UTF-16 unit by itself. The halves of a surrogate pair have a category of their
    // own and pass, so characters beyond the basic plane survive the filter.
    for (const QChar ch : name)
        if (ch.category() != QChar::Other_Control && ch.category() != QChar::Other_Format)
            clean.append(ch);
    if (clean.size() > 64) {
        // Counts UTF-16 units, not visible characters. With 63 letters followed by one emoji the
        // text has 65 units; unit 64 is the first half of the emoji, so the cut moves back to 63.
        int cut = 64;
        // Never end on the first half of a surrogate pair.
        if (clean.at(cut - 1).isHighSurrogate())
            --cut;
        clean.truncate(cut);
    }
    return clean;
}

bool usableDiscoveredRadio(const QHash<QString, QString> &announcement)
{
    QHostAddress address;
    // setAddress() takes numeric addresses only, so an announcement that carries a host name is
    // refused here.
    if (!address.setAddress(announcement.value(QStringLiteral("ip")).trimmed()))
        return false;
    if (address.protocol() != QAbstractSocket::IPv4Protocol && address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    bool ok = false;
    // A missing "port" entry reads as an empty text, which fails the conversion and so refuses the
    // radio.
    const int port = announcement.value(QStringLiteral("port")).trimmed().toInt(&ok);
    return ok && port >= 1 && port <= 65535;
}

QString radioPortRejection(const QString &text, bool emptyAllowed)
{
    const QString t = text.trimmed();
    if (t.isEmpty() && emptyAllowed)
        return {};
    bool ok = false;
    // A number too large for int fails the conversion and gets the same message as 0 or 70000.
    const int port = t.toInt(&ok);
    if (ok && port >= 1 && port <= 65535)
        return {};
    return QObject::tr("Please enter a port number from 1 to 65535.");
}

int icomServerPortShown(qint64 stored, int which)
{
    // With nothing stored (0), which = 2 shows 50003. A stored 1024 or above is shown as it is,
    // whichever port is asked for.
    return stored < 1024 ? 50001 + which : int(stored);
}

const QStringList &bleSerialServiceUuids()
{
    // The entries have different forms, a full 128-bit UUID and a 16-bit short one, so a
    // comparison with found services has to cope with both.
    static const QStringList uuids = {QStringLiteral("6E400001-B5A3-F393-E0A9-E50E24DCCA9E"), QStringLiteral("FFE0")};
    return uuids;
}

} // namespace tvk::prefs
