// ADX: the XML form of ADIF, through pugixml (which escapes on writing and
// unescapes on reading).
#include <QCoreApplication>

#include <optional>

#include "adif/Adif.h"

#include <cstring>
#include <string>
#include "adif/AdifText.h"
#include "adif/UserFields.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "logbook/DateTVK.h"
#include "reference/CountryClass.h"
#include "reference/DXCCModel.h"

namespace tvk::adif {

using namespace detail;
using common::MyCommonFucs;

namespace {

// One application field to be declared in the header. extraName and extraValue go together as one
// more attribute, and both are null for a field that has neither a range nor a list of values.
struct UserDef {
    const char *name;
    const char *id;
    const char *type;
    const char *extraName;
    const char *extraValue;
};

// The first four rows must stay first and in this order: makeAdxFromQsos takes kUserDefs[n - 1] as
// the name of user field n. The names are repeated as literals in that writer and in
// makeQsoFromAdxNode, so a renamed field has to change in all these places or it is lost on the
// way back in.
const UserDef kUserDefs[] = {
    {"APP_TAVRIK_USER_1", "1", "S", nullptr, nullptr},
    {"APP_TAVRIK_USER_2", "2", "S", nullptr, nullptr},
    {"APP_TAVRIK_USER_3", "3", "S", nullptr, nullptr},
    {"APP_TAVRIK_USER_4", "4", "S", nullptr, nullptr},
    {"APP_TAVRIK_POWER", "5", "S", nullptr, nullptr},
    {"APP_TAVRIK_COLORCODE", "6", "N", "RANGE", "{0:9}"},
    {"APP_TAVRIK_QSL", "7", "E", "ENUM", "{-,W,R,S,X,G,Q,B,N}"},
};

// The text is handed over as UTF-8 with its byte count, the same encoding that the save and print
// calls below name.
void setText(pugi::xml_node n, const QString &v)
{
    const QByteArray u = v.toUtf8();
    n.text().set(u.constData(), size_t(u.size()));
}

// Appends and never replaces: two calls with one name give two elements, and value() then reads
// the first of them.
void element(pugi::xml_node parent, const char *name, const QString &value)
{
    setText(parent.append_child(name), value);
}

// Within a record all application fields share the element name USERDEF and differ only by
// FIELDNAME. That is why value() cannot pick one out and makeQsoFromAdxNode loops over them
// instead.
void userDef(pugi::xml_node record, const char *fieldName, const QString &value)
{
    pugi::xml_node n = record.append_child("USERDEF");
    n.append_attribute("FIELDNAME") = fieldName;
    setText(n, value);
}

// Keeps a missing element (nullopt) apart from one that is present but empty. The fallbacks in the
// readers depend on that: an empty QSO_DATE still counts as found and stops the step to
// QSO_DATE_OFF. Names are matched exactly, so they have to be given in upper case as the writers
// produce them.
std::optional<QString> value(pugi::xml_node record, const char *name)
{
    const pugi::xml_node n = record.child(name);
    if (!n)
        return std::nullopt;
    return QString::fromUtf8(n.text().get());
}

// For fields where missing and empty mean the same to the caller.
QString valueOr(pugi::xml_node record, const char *name)
{
    const auto v = value(record, name);
    return v ? *v : emptyText();
}

// An element name XML accepts: a letter or "_" first, then letters, digits, "_", "-" and ".".
// Anything else (a user-field target past the list reads "??") would make the whole file unreadable.
bool isXmlName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
        const bool later = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.');
        // A digit, "-" or "." is refused only in first place: "2M" fails at i == 0, while "M2"
        // passes. Since only ASCII gets through, callers can turn an accepted name into Latin-1
        // without loss.
        if (!letter && (i == 0 || !later))
            return false;
    }
    return true;
}

// A missing element counts as "no", so callers can pass the result of value() straight in.
bool anyCaseYes(const std::optional<QString> &v) { return v && v->compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0; }
// The readers accept "V" beside "Y" for the received state of paper QSL and LoTW, but not for eQSL
// or for any sent state.
bool anyCaseV(const std::optional<QString> &v) { return v && v->compare(QLatin1String("V"), Qt::CaseInsensitive) == 0; }

// Cuts by position: "2024-03-09" gives "2024" + "03" + "09" = "20240309". The separators are not
// looked at, and any other length gives a null string.
QString adxDate(const QString &d)
{
    return d.size() == 10 ? d.mid(0, 4) + d.mid(5, 2) + d.mid(8, 2) : QString();
}

// Mode and submode by the mode list.
void modeElements(common::MyFunctions &f, pugi::xml_node rec, const QString &mode)
{
    // A mode of fewer than two characters writes neither element, and adxMode would later report
    // such a record as having no mode.
    if (mode.size() < 2)
        return;
    // Three outcomes: the mode is itself an ADIF mode and goes out alone; it belongs under another
    // mode, which becomes MODE while the logged one becomes SUBMODE; or the list does not know it.
    const auto adifMode = f.logModeToAdifMode(mode);
    if (adifMode && *adifMode == mode) {
        element(rec, "MODE", mode);
    } else if (adifMode) {
        element(rec, "MODE", *adifMode);
        element(rec, "SUBMODE", mode);
    } else {
        // An unknown mode is written under both names. adxMode asks for SUBMODE first, so the
        // logged text comes back either way.
        element(rec, "MODE", mode);
        element(rec, "SUBMODE", mode);
    }
}

// Splits a locator after its eighth character. Ten characters give 8 + 2 and twelve give 8 + 4, so
// both get an extension element; six characters leave an empty rest and only the main element. A
// rest of any other length is not written.
void gridElements(pugi::xml_node rec, const char *name, const char *extName, const QString &loc)
{
    if (loc.isEmpty())
        return;
    element(rec, name, loc.left(8));
    const QString rest = loc.mid(8);
    if (rest.size() == 2 || rest.size() == 4)
        element(rec, extName, rest);
}

// pugixml may deliver its output in several chunks, so write() has to append. makeAdxOpening also
// relies on this when it mixes printed nodes with text of its own in one buffer.
struct XmlBuffer : pugi::xml_writer {
    QByteArray data;
    void write(const void *d, size_t size) override { data.append(static_cast<const char *>(d), qsizetype(size)); }
};

QByteArray serialise(pugi::xml_document &doc)
{
    XmlBuffer w;
    // Indent, format flags and encoding here must match those of makeAdxOpening and
    // makeAdxRecords, or the document made in pieces will no longer look like the one made whole.
    doc.save(w, "  ", pugi::format_default, pugi::encoding_utf8);
    return w.data;
}

// Adds the XML declaration before the root, so that pugixml finds one in the tree and does not put
// its own default in front, which would not name the encoding. The returned node is only a handle
// into doc and is valid no longer than doc itself.
pugi::xml_node newDocument(pugi::xml_document &doc)
{
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    return doc.append_child("ADX");
}

} // namespace

// Appends the HEADER element; callers run it before the records are added, so that it comes first
// under ADX.
void Adif::makeXmlAdifHead(pugi::xml_node parent, bool withoutDeclarations)
{
    pugi::xml_node h = parent.append_child("HEADER");
    h.append_child(pugi::node_comment).set_value("ADIF Export from Tavrikon by QQ9TVK");
    element(h, "ADIF_VER", QStringLiteral("3.1.5"));
    element(h, "PROGRAMID", QStringLiteral("Tavrikon"));
    const QString v = QCoreApplication::applicationVersion();
    element(h, "PROGRAMVERSION", v.isEmpty() ? QStringLiteral("0.1") : v);
    const Stamp now = stampOf(QDateTime::currentDateTime());
    element(h, "CREATED_TIMESTAMP", QString::fromLatin1(yyyyMMdd(now) + ' ' + hhmmss(now)));
    // Contest documents stop here, because makeAdxFromContestQsos writes no USERDEF fields that
    // would need declaring.
    if (withoutDeclarations)
        return;
    for (const UserDef &d : kUserDefs) {
        pugi::xml_node n = h.append_child("USERDEF");
        n.append_attribute("FIELDID") = d.id;
        n.append_attribute("TYPE") = d.type;
        if (d.extraName)
            n.append_attribute(d.extraName) = d.extraValue;
        // In the header the field name is the text of USERDEF; in a record the name sits in the
        // FIELDNAME attribute and the text is the value.
        n.text().set(d.name);
    }
}

// Appends one RECORDS element to parent and returns it, so that addTagsToAdx can go over the same
// records afterwards. The parent may be the ADX root or, as in makeAdxRecords, a bare document. An
// empty list still gives the RECORDS element.
pugi::xml_node Adif::makeAdxFromQsos(pugi::xml_node parent, const QsoList &qsos, const WriteSettings &settings)
{
    pugi::xml_node records = parent.append_child("RECORDS");
    common::MyFunctions fucs;
    const QStringList &map = settings.mapArray;
    // The ADIF name that user field n (counted from 1) is mapped to. With a map of two entries,
    // target(3) gives "app_tavrik_userfield_3", and that prefix later sends the value to a USERDEF
    // element instead of a named one.
    auto target = [&](int n) {
        return n <= map.size() ? map.at(n - 1) : QStringLiteral("app_tavrik_userfield_%1").arg(n);
    };
    for (const QsoClass &q : qsos) {
        pugi::xml_node rec = records.append_child("RECORD");
        element(rec, "CALL", q.callsign);
        // Date and time by the rules of the text writer.
        const Stamp s = stampOf(q.dateTime);
        // Without a valid stamp none of the four date and time elements is written, and a reader
        // of this class will mark such a record as an error.
        if (s.valid) {
            QByteArray sd, st, ed, et;
            const QByteArray D = yyyyMMdd(s), T = hhmmss(s);
            // The log holds one moment per contact. The setting decides whether it counts as the
            // start or the end; the other pair stays empty for now and is filled further down.
            if (settings.popRealTime == 1) {
                sd = D;
                st = T;
            } else {
                ed = D;
                et = T;
            }
            // A user field mapped to time_on replaces the start time, but only in the 8-character
            // form: "12:34:56" becomes "123456". If several fields are mapped so, the last one
            // wins.
            for (int n = 1; n <= 4; ++n) {
                const QString v = userField(q, n);
                if (!v.isEmpty() && target(n) == QLatin1String("time_on") && v.size() == 8)
                    st = QString(v).remove(QLatin1Char(':')).toLatin1();
            }
            // Only the end and a start time from a user field are known here, so the start date
            // has to be worked out. With an end of 20240310 000500 and a start time of 235500,
            // 235500 is greater than 500, so the contact began the day before: 20240309. This must
            // come before the gaps are filled, because the next step would set the start date to
            // the end date.
            if (!st.isEmpty() && !et.isEmpty() && !ed.isEmpty() && sd.isEmpty())
                sd = st.toLongLong() <= et.toLongLong() ? ed : yyyyMMdd(stampOf(q.dateTime.addSecs(-86400)));
            // Whatever is still missing is copied from the other end, so start and end are equal
            // when only one moment is known.
            if (sd.isEmpty()) sd = ed;
            if (ed.isEmpty()) ed = sd;
            if (st.isEmpty()) st = et;
            if (et.isEmpty()) et = st;
            element(rec, "QSO_DATE", QString::fromLatin1(sd));
            element(rec, "TIME_ON", QString::fromLatin1(st));
            element(rec, "QSO_DATE_OFF", QString::fromLatin1(ed));
            element(rec, "TIME_OFF", QString::fromLatin1(et));
        }
        if (!q.band.isEmpty() && q.band != QLatin1String("??")) element(rec, "BAND", q.band);
        // qrg is held in kHz, while FREQ is in MHz; a frequency of zero means unknown and is left
        // out.
        if (q.qrg > 0) element(rec, "FREQ", QString::fromLatin1(rules::mhzText(q.qrg)));
        modeElements(fucs, rec, q.mode);
        if (!q.rsttx.isEmpty()) element(rec, "RST_SENT", q.rsttx);
        if (!q.rstrx.isEmpty()) element(rec, "RST_RCVD", q.rstrx);
        if (!q.qsl.isEmpty()) {
            // The exact letter goes into the application field because the two standard elements
            // cannot hold it: "R" and "G" both become received "Y", sent "N". When reading, the
            // USERDEF letter wins over them.
            userDef(rec, "APP_TAVRIK_QSL", q.qsl);
            // Both start as "N", which is also the result for letters not named below, such as "Q"
            // or "B".
            QString r = QStringLiteral("N"), sn = QStringLiteral("N");
            if (q.qsl == QLatin1String("X")) { r = sn = QStringLiteral("Y"); }
            else if (q.qsl == QLatin1String("R") || q.qsl == QLatin1String("G")) { r = QStringLiteral("Y"); }
            else if (q.qsl == QLatin1String("S")) { sn = QStringLiteral("Y"); }
            else if (q.qsl == QLatin1String("W")) { sn = QStringLiteral("R"); }
            else if (q.qsl == QLatin1String("-")) { sn = QStringLiteral("I"); }
            element(rec, "QSL_RCVD", r);
            element(rec, "QSL_SENT", sn);
        }
        if (q.qslOutDate.size() == 10) element(rec, "QSLSDATE", adxDate(q.qslOutDate));
        if (q.qslInDate.size() == 10) element(rec, "QSLRDATE", adxDate(q.qslInDate));
        // For entity 230 the value goes out as DARC_DOK. Both readers take it back into the same
        // state field.
        if (q.state.size() >= 2) element(rec, q.adif == 230 ? "DARC_DOK" : "STATE", q.state);
        // A negative entity number is written without its sign, so the sign does not survive an
        // export and import.
        element(rec, "DXCC", QString::number(q.adif < 0 ? -q.adif : q.adif));
        // The number is used only as a test; the element gets the zone text as it stands in the
        // log.
        if (leadingInt(q.cq) >= 1) element(rec, "CQZ", q.cq);
        if (leadingInt(q.itu) >= 1) element(rec, "ITUZ", q.itu);
        if (q.cnt.size() >= 2) element(rec, "CONT", q.cnt);
        if (!q.name.isEmpty()) element(rec, "NAME", q.name);
        if (!q.qth.isEmpty()) element(rec, "QTH", q.qth);
        if (!q.note.isEmpty()) element(rec, "COMMENT", q.note);
        if (!q.manager.isEmpty()) element(rec, "QSL_VIA", q.manager);
        gridElements(rec, "GRIDSQUARE", "GRIDSQUARE_EXT", q.locator);
        if (!q.iota.isEmpty()) element(rec, "IOTA", q.iota);
        if (!q.county.isEmpty()) element(rec, "CNTY", q.county);
        // TX_PWR gets a bare number, while the USERDEF after it keeps the full text. The reader
        // prefers that text and uses TX_PWR only when it is empty.
        if (const qint64 pwr = leadingInt(q.power); pwr >= 1) element(rec, "TX_PWR", QString::number(pwr));
        if (!q.power.isEmpty()) userDef(rec, "APP_TAVRIK_POWER", q.power);
        // A satellite name fixes the propagation mode as SAT; a user field mapped to prop_mode is
        // looked at only when there is no satellite.
        if (!q.satName.isEmpty()) {
            element(rec, "PROP_MODE", QStringLiteral("SAT"));
            element(rec, "SAT_NAME", q.satName);
            element(rec, "SAT_MODE", q.satMode);
            element(rec, "BAND_RX", q.satRxBand);
        } else {
            for (int n = 1; n <= 4; ++n)
                if (target(n) == QLatin1String("prop_mode") && !userField(q, n).isEmpty()) {
                    element(rec, "PROP_MODE", userField(q, n));
                    break;
                }
        }
        const bool eR = q.eqsl == QLatin1String("X") || q.eqsl == QLatin1String("R");
        const bool eS = q.eqsl == QLatin1String("X") || q.eqsl == QLatin1String("S");
        element(rec, "EQSL_QSL_RCVD", eR ? QStringLiteral("Y") : QStringLiteral("N"));
        element(rec, "EQSL_QSL_SENT", eS ? QStringLiteral("Y") : QStringLiteral("N"));
        // LoTW has no letter for "received but not sent": "X" sets both elements to "Y", and "S"
        // sets only the sent one. This differs from eQSL above, where "R" stands for received
        // alone.
        const bool lR = q.lotwqsl == QLatin1String("X");
        const bool lS = lR || q.lotwqsl == QLatin1String("S");
        element(rec, "LOTW_QSL_RCVD", lR ? QStringLiteral("Y") : QStringLiteral("N"));
        element(rec, "LOTW_QSL_SENT", lS ? QStringLiteral("Y") : QStringLiteral("N"));
        if (!q.prefix.isEmpty()) element(rec, "PFX", q.prefix);
        // "W" and "Q" both become "M", and the reader turns everything but "Y" into "W", so a "Q"
        // comes back as "W". Other letters write no element.
        if (q.clublog == QLatin1String("X"))
            element(rec, "CLUBLOG_QSO_UPLOAD_STATUS", QStringLiteral("Y"));
        else if (q.clublog == QLatin1String("W") || q.clublog == QLatin1String("Q"))
            element(rec, "CLUBLOG_QSO_UPLOAD_STATUS", QStringLiteral("M"));
        if (!q.credits.isEmpty()) element(rec, "CREDIT_GRANTED", q.credits);
        for (int n = 1; n <= 4; ++n) {
            const QString v = userField(q, n);
            if (v.isEmpty())
                continue;
            // An unmapped field goes into its USERDEF and a mapped one into an element of its
            // target name. time_on is passed over because the date and time step above deals with
            // it, and a target that is no XML name is dropped together with its value.
            const QString t = target(n);
            if (t.startsWith(QLatin1String("app_tavrik_userfield_")))
                userDef(rec, kUserDefs[n - 1].name, v);
            else if (t != QLatin1String("time_on") && isXmlName(t))
                element(rec, t.toUpper().toLatin1().constData(), v);
        }
        // These limits are the range "{0:9}" declared for this field in kUserDefs; change both
        // together.
        if (q.colorCode >= 0 && q.colorCode <= 9) userDef(rec, "APP_TAVRIK_COLORCODE", QString::number(q.colorCode));
    }
    return records;
}

// The contest counterpart of makeAdxFromQsos. It has no settings or user fields, and it writes the
// moment once, in UTC, without the _OFF elements.
pugi::xml_node Adif::makeAdxFromContestQsos(pugi::xml_node parent, const ContestQsoList &qsos, const QString &contest,
                                            const QString &myLocator)
{
    pugi::xml_node records = parent.append_child("RECORDS");
    common::MyFunctions fucs;
    for (const ContestAdifQso &q : qsos) {
        pugi::xml_node rec = records.append_child("RECORD");
        element(rec, "CALL", q.callsign);
        const Stamp s = utcStampOf(q.dateTime);
        if (s.valid) {
            element(rec, "QSO_DATE", QString::fromLatin1(yyyyMMdd(s)));
            element(rec, "TIME_ON", QString::fromLatin1(hhmmss(s)));
        }
        if (!q.band.isEmpty() && q.band != QLatin1String("??")) element(rec, "BAND", q.band);
        // With two frequencies set, vfoB is the transmitting one and becomes FREQ, and vfoA
        // becomes FREQ_RX. For vfoA 14200 and vfoB 14205, FREQ carries 14.205 MHz and FREQ_RX
        // 14.200 MHz. makeContestQsoFromAdxNode undoes exactly this swap.
        if (q.vfoA > 0 && q.vfoB > 0) {
            element(rec, "FREQ", QString::fromLatin1(rules::mhzText(q.vfoB)));
            element(rec, "FREQ_RX", QString::fromLatin1(rules::mhzText(q.vfoA)));
        } else if (q.qrg > 0) {
            element(rec, "FREQ", QString::fromLatin1(rules::mhzText(q.qrg)));
        }
        modeElements(fucs, rec, q.mode);
        if (q.rstTx.size() >= 2) element(rec, "RST_SENT", q.rstTx);
        if (!q.rstRx.isEmpty()) element(rec, "RST_RCVD", q.rstRx);
        if (q.state.size() >= 2) element(rec, q.adif == 230 ? "DARC_DOK" : "STATE", q.state);
        element(rec, "DXCC", QString::number(q.adif < 0 ? -q.adif : q.adif));
        if (leadingInt(q.cq) >= 1) element(rec, "CQZ", q.cq);
        if (leadingInt(q.itu) >= 1) element(rec, "ITUZ", q.itu);
        if (q.cnt.size() >= 2) element(rec, "CONT", q.cnt);
        if (!q.note.isEmpty()) element(rec, "COMMENT", q.note);
        gridElements(rec, "GRIDSQUARE", "GRIDSQUARE_EXT", q.locator);
        // The own locator is the same for the whole list and is repeated in each record; an empty
        // one writes nothing.
        gridElements(rec, "MY_GRIDSQUARE", "MY_GRIDSQUARE_EXT", myLocator);
        if (!q.iota.isEmpty()) element(rec, "IOTA", q.iota);
        if (!q.prefix.isEmpty()) element(rec, "PFX", q.prefix);
        if (q.clublog == QLatin1String("X"))
            element(rec, "CLUBLOG_QSO_UPLOAD_STATUS", QStringLiteral("Y"));
        else if (q.clublog == QLatin1String("W") || q.clublog == QLatin1String("Q"))
            element(rec, "CLUBLOG_QSO_UPLOAD_STATUS", QStringLiteral("M"));
        if (!contest.isEmpty()) element(rec, "CONTEST_ID", contest);
        if (!q.numAllRx.isEmpty()) element(rec, "SRX_STRING", q.numAllRx);
        if (!q.numAllTx.isEmpty()) element(rec, "STX_STRING", q.numAllTx);
        if (!q.op.isEmpty()) element(rec, "OPERATOR", q.op);
        const bool rcvd = q.lotw == QLatin1String("X");
        element(rec, "LOTW_QSL_RCVD", rcvd ? QStringLiteral("Y") : QStringLiteral("N"));
        element(rec, "LOTW_QSL_SENT", rcvd || q.lotw == QLatin1String("S") ? QStringLiteral("Y") : QStringLiteral("N"));
    }
    return records;
}

// Adds the same extra tags to every record under the given RECORDS node. They are appended after
// the fields already there, so if a name occurs twice, value() keeps finding the record's own
// field.
void Adif::addTagsToAdx(const AdifTagList &tags, pugi::xml_node records)
{
    for (pugi::xml_node rec : records.children("RECORD"))
        for (const auto &[key, v] : tags) {
            // Keys may come in text form with angle brackets: "<my_rig>" becomes "MY_RIG". A key
            // with a length part such as "my_rig:5" still holds a colon, fails isXmlName and is
            // skipped.
            QString name = key;
            name.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
            name = name.toUpper();
            if (!isXmlName(name))
                continue;
            element(rec, name.toUtf8().constData(), v);
        }
}

// Builds the whole tree in memory before printing it. For long logs the same layout can be had in
// pieces from makeAdxOpening, makeAdxRecords and makeAdxClosing, in that order.
QByteArray Adif::makeAdxDocument(const QsoList &qsos, const WriteSettings &settings, const AdifTagList &tags)
{
    pugi::xml_document doc;
    pugi::xml_node adx = newDocument(doc);
    makeXmlAdifHead(adx, false);
    pugi::xml_node records = makeAdxFromQsos(adx, qsos, settings);
    if (!tags.isEmpty())
        addTagsToAdx(tags, records);
    return serialise(doc);
}

namespace {
// The document of makeAdxDocument as pugixml prints it, in pieces.
constexpr const char *kAdxIndent = "  ";
} // namespace

// Everything up to and including the opening RECORDS tag. pugixml prints only complete elements,
// so the tags of ADX and RECORDS, which have to stay open, are written by hand. The output is
// complete XML only once makeAdxClosing has been added.
QByteArray Adif::makeAdxOpening()
{
    pugi::xml_document doc;
    pugi::xml_node adx = newDocument(doc);
    makeXmlAdifHead(adx, false);
    XmlBuffer w;
    // Prints what stands before the root, that is the XML declaration, and stops at ADX itself.
    for (pugi::xml_node n = doc.first_child(); n != adx; n = n.next_sibling())
        n.print(w, kAdxIndent, pugi::format_default, pugi::encoding_utf8, 0);
    w.data += "<ADX>\n";
    // Depth 1 indents the header as if it had been printed inside ADX.
    for (pugi::xml_node n : adx.children())
        n.print(w, kAdxIndent, pugi::format_default, pugi::encoding_utf8, 1);
    w.data += "  <RECORDS>\n";
    return w.data;
}

// Prints only the RECORD elements, not the RECORDS element that holds them, so the results of
// several calls can be joined one after another. An empty list gives no bytes. Extra tags are not
// added on this path.
QByteArray Adif::makeAdxRecords(const QsoList &qsos, const WriteSettings &settings)
{
    pugi::xml_document doc;
    pugi::xml_node records = makeAdxFromQsos(doc, qsos, settings);
    XmlBuffer w;
    // Depth 2 is the place of a RECORD inside ADX and RECORDS; the print call has to be told,
    // since here the records hang under a document of their own.
    for (pugi::xml_node n : records.children())
        n.print(w, kAdxIndent, pugi::format_default, pugi::encoding_utf8, 2);
    return w.data;
}

// Closes the two elements that makeAdxOpening left open, the inner one first, with the same
// indent.
QByteArray Adif::makeAdxClosing() { return QByteArrayLiteral("  </RECORDS>\n</ADX>\n"); }

// Uses the settings in force at the time of the call.
QByteArray Adif::makeAdxDocument(const QsoList &qsos, const AdifTagList &tags)
{
    return makeAdxDocument(qsos, WriteSettings::current(), tags);
}

QByteArray Adif::makeAdxContestDocument(const ContestQsoList &qsos, const QString &contest, const QString &myLocator,
                                        const AdifTagList &tags)
{
    pugi::xml_document doc;
    pugi::xml_node adx = newDocument(doc);
    makeXmlAdifHead(adx, true);
    pugi::xml_node records = makeAdxFromContestQsos(adx, qsos, contest, myLocator);
    if (!tags.isEmpty())
        addTagsToAdx(tags, records);
    return serialise(doc);
}

// ----- readers -----

namespace {

// Date and time of an ADX record; "??" texts when there is none.
template <class Q>
bool adxDateTime(const std::optional<QString> &date, const std::optional<QString> &time, Q &q, bool utc = false)
{
    // Both parts are required; a date without a time is treated like no date at all.
    if (date && time) {
        QString t = *time;
        // A time without seconds is filled up: "1234" becomes "123400". Any other length goes to
        // the parser unchanged.
        if (t.size() == 4)
            t += QStringLiteral("00");
        Stamp s;
        q.dateTime = utc ? parseStampUtc(*date, t, &s) : parseStamp(*date, t, &s);
        if (q.dateTime.isValid()) {
            q.dateString = logbook::myUsedDateString(q.dateTime);
            q.timeString = hhmmOf(s);
            return true;
        }
    }
    // The texts are set even on failure because markAdxError puts them into its message.
    q.dateString = q.timeString = QStringLiteral("??");
    return false;
}

// The call and its prefix (PFX, else worked out); false when the record has no call.
template <class Q>
bool adxCall(pugi::xml_node record, Q &q)
{
    if (const auto call = value(record, "CALL")) {
        q.callsign = *call;
        const auto pfx = value(record, "PFX");
        // A PFX element in the record wins over the computed prefix, even if the two differ.
        q.prefix = pfx ? *pfx : MyCommonFucs::getPrefix(q.callsign);
        return true;
    }
    q.callsign = QStringLiteral("??");
    q.prefix = valueOr(record, "PFX");
    return false;
}

// Band and frequency as the record gives them ("??" for no band).
template <class Q>
void adxBandAndQrg(pugi::xml_node record, Q &q)
{
    const auto band = value(record, "BAND");
    q.band = band ? band->toLower() : QStringLiteral("??");
    const auto freq = value(record, "FREQ");
    // From MHz to kHz: "14.074" gives 14074. A negative number is raised to 0, which settleAdxBand
    // then treats as no frequency.
    q.qrg = freq ? qMax(0.0, leadingDouble(*freq) * 1000.0) : 0.0;
    q.qrgString = rules::qrgText(q.qrg);
}

// Fills band or frequency from the other; false when both are missing.
template <class Q>
bool settleAdxBand(Q &q, common::MyFunctions &f)
{
    if (q.band == QLatin1String("??") && q.qrg == 0)
        return false;
    if (q.band == QLatin1String("??")) {
        q.band = f.qrg2mBand(q.qrg);
    } else if (q.qrg == 0) {
        q.qrg = MyCommonFucs::mBand2qrg(q.band);
        q.qrgString = rules::qrgText(q.qrg);
    }
    return true;
}

// SUBMODE, else MODE; false (mode "??") when there is neither.
template <class Q>
bool adxMode(pugi::xml_node record, Q &q)
{
    // The submode is the more exact name and stands alone in the log; the MODE above it is not
    // kept.
    if (const auto sub = value(record, "SUBMODE"))
        q.mode = sub->toUpper();
    else if (const auto mode = value(record, "MODE"))
        q.mode = mode->toUpper();
    else {
        q.mode = QStringLiteral("??");
        return false;
    }
    return true;
}

template <class Q>
void markAdxError(Q &q)
{
    q.rowid = -1;
    // All five texts go into one arg() call, so a "%1" inside a text from the file is not taken
    // for a placeholder.
    q.note = QStringLiteral("Error: Callsign: %1  Date: %2 Time: %3 Band: %4 Mode: %5")
                 .arg(q.callsign, q.dateString, q.timeString, q.band, q.mode);
}

// The grid square, with its extension only on an 8-character square.
QString adxLocator(pugi::xml_node record)
{
    // The reverse of gridElements: an 8-character square and a 2- or 4-character extension join to
    // 10 or 12 characters. On a shorter square the extension would land in the wrong place, so it
    // is ignored.
    QString loc = MyCommonFucs::normalizedLocator(valueOr(record, "GRIDSQUARE"));
    if (loc.size() == 8)
        if (const auto ext = value(record, "GRIDSQUARE_EXT"); ext && (ext->size() == 2 || ext->size() == 4))
            loc += MyCommonFucs::normalizedLocator(*ext);
    return loc;
}

} // namespace

// Gives the name of the first field whose text is over the limit. Both record readers call it
// before anything else, so a huge value is turned down before it is copied into a contact.
QString overlongAdxField(pugi::xml_node record)
{
    for (pugi::xml_node field : record.children()) {
        // The text of an element is its first data child; a CDATA split in pieces counts whole.
        size_t length = 0;
        // The length is counted in UTF-8 bytes, so text with accents or Cyrillic letters reaches
        // the limit with fewer characters.
        for (pugi::xml_node part : field.children())
            if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata)
                length += std::char_traits<char>::length(part.value());
        if (qsizetype(length) > logbook::kMaxFieldLength) {
            // For an application field the element name says nothing, so the message gets its
            // FIELDNAME.
            const bool userDef = std::strcmp(field.name(), "USERDEF") == 0;
            const char *name = userDef ? field.attribute("FIELDNAME").value() : field.name();
            return QString::fromUtf8(name).left(64).toUpper();
        }
    }
    return QString();
}

// Turns one RECORD into a contact. Call, date and time, band or frequency, and mode are required;
// if one is missing, or the record has an overlong field, the result has rowid -1 and a message in
// note, and the other fields are not filled. Callers must check rowid first. It reads
// m_preferQsoDate, m_mapArray and m_myFucs, and the last of these must be set.
QsoClass Adif::makeQsoFromAdxNode(pugi::xml_node record)
{
    QsoClass q;
    if (const QString field = overlongAdxField(record); !field.isEmpty()) {
        q.rowid = -1;
        q.note = overlongFieldMessage(field);
        return q;
    }
    // Collected rather than returned at once, so that the message can show every part that was
    // readable.
    bool error = false;
    // 1: call
    if (!adxCall(record, q))
        error = true;
    // 2: date and time
    std::optional<QString> date, time;
    // Date and time fall back separately, so a record with only QSO_DATE and TIME_OFF still gets a
    // moment, put together from the two.
    if (m_preferQsoDate != 0) {
        date = value(record, "QSO_DATE");
        if (!date) date = value(record, "QSO_DATE_OFF");
        time = value(record, "TIME_ON");
        if (!time) time = value(record, "TIME_OFF");
    } else {
        date = value(record, "QSO_DATE_OFF");
        if (!date) date = value(record, "QSO_DATE");
        time = value(record, "TIME_OFF");
        if (!time) time = value(record, "TIME_ON");
    }
    if (adxDateTime(date, time, q)) {
        q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
    } else {
        q.sqlDateTime = emptyText();
        error = true;
    }
    // 3: band and frequency
    adxBandAndQrg(record, q);
    if (!settleAdxBand(q, *m_myFucs))
        error = true;
    // 4: mode
    if (!adxMode(record, q))
        error = true;
    if (error) {
        markAdxError(q);
        return q;
    }
    // 5-6: application fields
    q.user_1 = q.user_2 = q.user_3 = q.user_4 = q.power = q.qsl = emptyText();
    q.colorCode = 0;
    // If a field name occurs twice, the later element wins; names not listed here are ignored.
    for (pugi::xml_node u : record.children("USERDEF")) {
        const pugi::xml_attribute a = u.attribute("FIELDNAME");
        if (!a)
            continue;
        // A view compares the characters, where two char pointers would only compare addresses. It
        // points into the document, which outlives the loop.
        const std::string_view n = a.value();
        const QString v = QString::fromUtf8(u.text().get());
        if (n == "APP_TAVRIK_COLORCODE") q.colorCode = leadingInt(v);
        else if (n == "APP_TAVRIK_POWER") q.power = v;
        else if (n == "APP_TAVRIK_QSL") q.qsl = v;
        else if (n == "APP_TAVRIK_USER_1") q.user_1 = v;
        else if (n == "APP_TAVRIK_USER_2") q.user_2 = v;
        else if (n == "APP_TAVRIK_USER_3") q.user_3 = v;
        else if (n == "APP_TAVRIK_USER_4") q.user_4 = v;
    }
    // Has to follow the loop, because only then is it known whether the record brought its own
    // power text.
    if (q.power.isEmpty())
        if (const auto p = value(record, "TX_PWR"))
            q.power = *p;
    // 7
    q.rstrx = valueOr(record, "RST_RCVD");
    q.rsttx = valueOr(record, "RST_SENT");
    q.locator = adxLocator(record);
    // 8
    q.state = valueOr(record, "STATE");
    if (const auto dok = value(record, "DARC_DOK"))
        q.state = *dok;
    // 9-11
    q.manager = valueOr(record, "QSL_VIA");
    q.iota = valueOr(record, "IOTA");
    q.name = valueOr(record, "NAME");
    q.qth = valueOr(record, "QTH");
    q.county = valueOr(record, "CNTY").toUpper();
    q.note = valueOr(record, "COMMENT");
    if (const auto notes = value(record, "NOTES")) {
        // Line breaks become "-" so that the note stays on one line, and the text is joined to
        // COMMENT: "a" with notes "b", line break, "c" gives "a-b-c".
        QString n = *notes;
        n.replace(QLatin1Char('\n'), QLatin1Char('-')).replace(QLatin1Char('\r'), QLatin1Char('-'));
        q.note = q.note.isEmpty() ? n : q.note + QLatin1Char('-') + n;
    }
    q.satName = valueOr(record, "SAT_NAME");
    q.satMode = valueOr(record, "SAT_MODE");
    q.satRxBand = valueOr(record, "BAND_RX").toLower();
    q.contestNumRx = valueOr(record, "SRX_STRING");
    q.contestNumTx = valueOr(record, "STX_STRING");
    // 12: paper QSL dates
    Stamp st;
    // Set only when a date can be parsed. These flags later count as proof of sending or
    // receiving, even if the status elements are missing.
    bool sentDate = false, rcvdDate = false;
    // parseStamp wants a time as well, so midnight is passed in; only the date part is used.
    if (const auto d = value(record, "QSLSDATE"); d && parseStamp(*d, QStringLiteral("000000"), &st).isValid()) {
        q.qslOutDate = sqlDateOf(st);
        sentDate = true;
    }
    if (const auto d = value(record, "QSLRDATE"); d && parseStamp(*d, QStringLiteral("000000"), &st).isValid()) {
        q.qslInDate = sqlDateOf(st);
        rcvdDate = true;
    }
    // 13-14: entity
    q.adif = leadingInt(valueOr(record, "DXCC"));
    q.cq = rules::dropOneLeadingZero(valueOr(record, "CQZ"));
    q.itu = rules::dropOneLeadingZero(valueOr(record, "ITUZ"));
    q.cnt = rules::normaliseContinentExact(valueOr(record, "CONT"));
    // Works from the call and the moment of the contact along with the entity values read so far,
    // so all of them must be in place before this call.
    completeEntity(q.callsign, q.dateTime, q.adif, q.dxcc, q.cnt, q.cq, q.itu, q.iota);
    // Trimmed once more, since the zones have just been through completeEntity.
    q.cq = rules::dropOneLeadingZero(q.cq);
    q.itu = rules::dropOneLeadingZero(q.itu);
    // 15: QSL letters
    auto parses = [](const std::optional<QString> &d) {
        return d && parseStamp(*d, QStringLiteral("000000")).isValid();
    };
    // Only when there was no APP_TAVRIK_QSL letter. A QSL_RCVD of "Y" with a readable QSLSDATE
    // gives "X", and the same without any sign of sending gives "R".
    if (q.qsl.isEmpty()) {
        const auto rc = value(record, "QSL_RCVD");
        const bool rcvd = anyCaseYes(rc) || anyCaseV(rc) || rcvdDate;
        const bool sent = anyCaseYes(value(record, "QSL_SENT")) || sentDate;
        q.qsl = rcvd && sent ? QStringLiteral("X") : rcvd ? QStringLiteral("R") : sent ? QStringLiteral("S") : emptyText();
    }
    {
        const auto rc = value(record, "LOTW_QSL_RCVD");
        const bool rcvd = anyCaseYes(rc) || anyCaseV(rc) || parses(value(record, "LOTWRDATE"));
        const bool sent = anyCaseYes(value(record, "LOTW_QSL_SENT")) || parses(value(record, "LOTWSDATE"));
        // Received outranks sent, so "X" is set whether or not the record also says sent; with no
        // sign of either the contact is "W".
        q.lotwqsl = rcvd ? QStringLiteral("X") : sent ? QStringLiteral("S") : QStringLiteral("W");
    }
    {
        const bool rcvd = anyCaseYes(value(record, "EQSL_QSL_RCVD")) || parses(value(record, "EQSLRDATE"));
        const bool sent = anyCaseYes(value(record, "EQSL_QSL_SENT")) || parses(value(record, "EQSLSDATE"));
        // Unlike LoTW, eQSL has a letter for each case, and "X" needs both directions.
        q.eqsl = rcvd && sent ? QStringLiteral("X") : rcvd ? QStringLiteral("R") : sent ? QStringLiteral("S")
                                                                                        : QStringLiteral("W");
    }
    q.clublog = anyCaseYes(value(record, "CLUBLOG_QSO_UPLOAD_STATUS")) ? QStringLiteral("X") : QStringLiteral("W");
    // 16: user fields by their targets
    for (int n = 1; n <= 4 && n <= m_mapArray.size(); ++n) {
        const QString target = m_mapArray.at(n - 1);
        const QByteArray el = target.toUpper().toUtf8();
        if (const auto v = value(record, el.constData())) {
            QString u = v->toUpper();
            // The writer takes the colons out of this field on the way to TIME_ON, so the bare
            // digits are converted here on the way back.
            if (target == QLatin1String("time_on"))
                u = timeOnToUserField(u);
            userFieldRef(q, n) = u;
        }
    }
    // 17
    q.credits = valueOr(record, "CREDIT_GRANTED");
    return q;
}

// The contest counterpart of makeQsoFromAdxNode, with the same required fields and the same -1
// mark. It takes times as UTC and prefers the start over the end regardless of m_preferQsoDate.
ContestAdifQso Adif::makeContestQsoFromAdxNode(pugi::xml_node record)
{
    ContestAdifQso q;
    q.rowid = 0;
    if (const QString field = overlongAdxField(record); !field.isEmpty()) {
        q.rowid = -1;
        q.note = overlongFieldMessage(field);
        return q;
    }
    bool error = false;
    if (!adxCall(record, q))
        error = true;
    auto date = value(record, "QSO_DATE");
    if (!date) date = value(record, "QSO_DATE_OFF");
    auto time = value(record, "TIME_ON");
    if (!time) time = value(record, "TIME_OFF");
    if (!adxDateTime(date, time, q, true))
        error = true;
    adxBandAndQrg(record, q);
    // Set before settleAdxBand, so a frequency that is merely derived from the band gets into qrg
    // but not into vfoA.
    q.vfoA = q.qrg;
    if (const auto rx = value(record, "FREQ_RX")) {
        const double r = leadingDouble(*rx) * 1000.0;
        // With FREQ 14.205 and FREQ_RX 14.200, vfoB becomes 14205 and vfoA 14200, while qrg stays
        // at the FREQ value. A receiving frequency of 100 kHz or less is ignored.
        if (r > 100) {
            q.vfoB = q.vfoA;
            q.vfoA = r;
        }
    }
    if (!settleAdxBand(q, *m_myFucs))
        error = true;
    if (!adxMode(record, q))
        error = true;
    if (error) {
        markAdxError(q);
        return q;
    }
    q.rstRx = valueOr(record, "RST_RCVD");
    q.rstTx = valueOr(record, "RST_SENT");
    q.locator = adxLocator(record);
    q.state = valueOr(record, "STATE");
    // An empty DARC_DOK leaves the STATE value in force.
    if (const auto dok = value(record, "DARC_DOK"); dok && !dok->isEmpty())
        q.state = *dok;
    q.iota = valueOr(record, "IOTA");
    q.note = valueOr(record, "COMMENT");
    if (const auto notes = value(record, "NOTES")) {
        QString n = *notes;
        n.replace(QLatin1Char('\n'), QLatin1Char('-')).replace(QLatin1Char('\r'), QLatin1Char('-'));
        // Without this test an empty NOTES element would leave a trailing "-" on the comment.
        if (!n.isEmpty())
            q.note = q.note.isEmpty() ? n : q.note + QLatin1Char('-') + n;
    }
    q.numAllRx = valueOr(record, "SRX_STRING");
    q.numAllTx = valueOr(record, "STX_STRING");
    q.adif = leadingInt(valueOr(record, "DXCC"));
    q.cq = valueOr(record, "CQZ");
    q.itu = valueOr(record, "ITUZ");
    q.cnt = rules::normaliseContinentExact(valueOr(record, "CONT"));
    completeEntity(q.callsign, q.dateTime, q.adif, q.dxcc, q.cnt, q.cq, q.itu, q.iota);
    const auto rc = value(record, "LOTW_QSL_RCVD");
    // Only the status elements count here; the LoTW dates that the other reader accepts as proof
    // are not looked at.
    q.lotw = anyCaseYes(rc) || anyCaseV(rc) ? QStringLiteral("X")
             : anyCaseYes(value(record, "LOTW_QSL_SENT")) ? QStringLiteral("S")
                                                          : QStringLiteral("W");
    q.clublog = anyCaseYes(value(record, "CLUBLOG_QSO_UPLOAD_STATUS")) ? QStringLiteral("X") : QStringLiteral("W");
    q.op = valueOr(record, "OPERATOR");
    return q;
}

} // namespace tvk::adif
