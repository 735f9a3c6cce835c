/*
 * Builds what is sent to online scoreboards and reads what comes back. Both XML documents run
 * through sbDocument, which asks the module for the contest name, writes the head, lets the
 * document's own lambda write the middle and closes with score and time. The breakdown groups QSOs
 * by band and mode and asks the module for multiplier counts. The Cabrillo text shares the second
 * board's name and settings. The remaining functions compress the bytes, form the login header,
 * check and build the address, and turn the JSON answer into a bounded table and plain text.
 */
#include "contestwindow/ScoreBoardReports.h"

#include <QBuffer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTimeZone>
#include <QXmlStreamWriter>

#include <array>

#include <zlib.h>

#include "contest/framework/Contests.h"
#include "contestwindow/CabrilloExport.h"

namespace tvk::contest {

namespace {

// Names are without the "m" of the logged band. The position is the index into the result of
// sbByBand and also sets the output order.
constexpr std::array<const char *, 8> kSbBands{"160", "80", "40", "20", "15", "10", "6", "2"};
// A mode as the log stores it and as the board expects it, so a QSO logged as "SSB" is reported as
// "PH".
struct BoardMode {
    const char *logged;
    const char *written;
};
constexpr std::array<BoardMode, 6> kModes1{{{"CW", "CW"},
                                            {"SSB", "PH"},
                                            {"RTTY", "RY"},
                                            {"PSK", "PSK"},
                                            {"FT8", "FT8"},
                                            {"FT4", "FT4"}}};
constexpr std::array<BoardMode, 3> kModes2{{{"CW", "CW"}, {"SSB", "PH"}, {"RTTY", "RY"}}};
// In this contest each QSO counts one point, whatever its points fields hold; sbTally and
// scoreBoardPoints must both follow that rule.
const QString kDxPedition = QStringLiteral("Dx-Pedition");
const QString kSbAll = QStringLiteral("ALL");
const QString kSbTotal = QStringLiteral("total");

// The clamp comes before the unsigned conversion; otherwise -1 would be written as
// 18446744073709551615.
QString sbNumber(qint64 n) { return QString::number(quint64(std::max<qint64>(n, 0))); }

// One multiplier of the breakdown: its type name and how to count it.
struct BoardMulti {
    QString name;
    std::function<std::optional<qint64>(const C_QsoList &)> count;
};

QList<BoardMulti> boardMultis(const Contests &m, bool second)
{
    QList<BoardMulti> out;
    // Names and counts are both needed; a module lacking either gets a breakdown without any
    // multiplier elements.
    if (!m.implements(Op::SbMultiNames) || !m.implements(Op::SbMultiCounts))
        return out;
    const auto name = [&m, second](std::optional<QString> first, std::optional<QString> board2) {
        // The second board's name wins when the module gives one; otherwise the first board's name
        // serves both.
        return second && board2 ? board2 : first;
    };
    const std::optional<QString> names[3] = {name(m.sbMultiName_1(), m.sbMultiName_1_2()),
                                             name(m.sbMultiName_2(), m.sbMultiName_2_2()),
                                             name(m.sbMultiName_3(), m.sbMultiName_3_2())};
    for (int k = 0; k < 3; ++k) {
        // A missing name leaves no gap in the list. With names 1 and 3 only, the third multiplier
        // is at position 1, and that is the position multis() compares with its limit.
        if (!names[k])
            continue;
        BoardMulti b;
        b.name = *names[k];
        // The module is held by reference, so the list must not outlive it; k is copied because
        // the loop variable changes.
        b.count = [&m, k](const C_QsoList &q) {
            return k == 0 ? m.sbMulti_1(q) : k == 1 ? m.sbMulti_2(q) : m.sbMulti_3(q);
        };
        // The third only with its count: a module may name it without counting it.
        if (k == 2 && !b.count({}))
            continue;
        out.append(b);
    }
    return out;
}

// The QSOs of each board band, in one pass (copies are what cost here).
std::array<C_QsoList, kSbBands.size()> sbByBand(const C_QsoList &qsos)
{
    std::array<C_QsoList, kSbBands.size()> out;
    for (const C_QsoClass &q : qsos) {
        // Bands in centimetres also end in "m", but "70cm" is cut to "70c", matches no entry and
        // is left out like any band the board does not list.
        if (!q.band.endsWith(QLatin1Char('m')))
            continue;
        const QStringView name = QStringView(q.band).chopped(1);
        for (size_t i = 0; i < kSbBands.size(); ++i)
            if (name == QLatin1String(kSbBands[i])) {
                out[i].append(q);
                break;
            }
    }
    return out;
}

C_QsoList sbInMode(const C_QsoList &qsos, const char *mode)
{
    // This copies the QSOs because the module counts multipliers over a list; where numbers are
    // enough, sbTally avoids the copy.
    C_QsoList out;
    for (const C_QsoClass &q : qsos)
        if (q.mode == QLatin1String(mode))
            out.append(q);
    return out;
}

// QSOs and points of one mode, without copying them.
struct SbTally {
    qint64 qsos = 0;
    qint64 points = 0;
};
SbTally sbTally(const C_QsoList &qsos, const char *mode, const QString &contestName)
{
    SbTally t;
    const bool dxPedition = contestName == kDxPedition;
    for (const C_QsoClass &q : qsos)
        if (q.mode == QLatin1String(mode)) {
            ++t.qsos;
            t.points += dxPedition ? 1 : q.points1 + q.points2;
        }
    return t;
}

std::optional<QString> boardName(const Contests &m, const ScoreBoardInput &in, bool second)
{
    // The first QSO's mode speaks for the whole log; only an empty log falls back to the mode
    // title.
    const QString mode = in.qsos.isEmpty() ? in.modeTitle : in.qsos.first().mode;
    // A module without a second name is reported under its first one; with neither, the result is
    // nullopt and no document is made.
    if (second && m.implements(Op::SbName2))
        return m.sbContestNameForMode_2(mode);
    if (!m.implements(Op::SbName))
        return std::nullopt;
    return m.sbContestNameForMode(mode);
}

QString sbSetting(const ScoreBoardInput &in, const char *key)
{
    // A missing callback and a missing setting both give empty text, so the element or attribute
    // is still written, just without a value.
    if (!in.setting)
        return {};
    return in.setting(QLatin1String(key)).value_or(QString());
}

// Writes the rows of the breakdown element. It keeps references to the writer and the multiplier
// list, so both must outlive it, and the caller opens and closes the surrounding element.
class SbBreakdown {
public:
    SbBreakdown(QXmlStreamWriter &w, const QString &contestName, const QList<BoardMulti> &multis)
        : m_w(w), m_contest(contestName), m_multis(multis)
    {
    }
    void element(const char *tag, const QString &band, const QString &mode, qint64 value,
                 const QString &type = QString())
    {
        m_w.writeStartElement(QLatin1String(tag));
        m_w.writeAttribute(QStringLiteral("band"), band);
        m_w.writeAttribute(QStringLiteral("mode"), mode);
        // Null, the default, means no type attribute; an empty but non-null text would still write
        // one.
        if (!type.isNull())
            m_w.writeAttribute(QStringLiteral("type"), type);
        m_w.writeCharacters(sbNumber(value));
        m_w.writeEndElement();
    }
    // Multipliers 1 to `upTo` over the QSOs; `onlyCounted`: none with a count of 0.
    void multis(const QString &band, const QString &mode, const C_QsoList &qsos, int upTo = 3, bool onlyCounted = false)
    {
        for (int k = 0; k < m_multis.size() && k < upTo; ++k) {
            const std::optional<qint64> n = m_multis[k].count(qsos);
            // A multiplier the module cannot count is left out. A count of 0 is written, unless
            // the caller asked for counted ones only.
            if (!n || (onlyCounted && *n < 1))
                continue;
            element("mult", band, mode, *n, m_multis[k].name);
        }
    }
    qint64 points(const C_QsoList &qsos) const { return scoreBoardPoints(qsos, m_contest); }

private:
    QXmlStreamWriter &m_w;
    QString m_contest;
    const QList<BoardMulti> &m_multis;
};

void writeSbHead(QXmlStreamWriter &w, const ScoreBoardInput &in, const QString &name)
{
    w.writeTextElement(QStringLiteral("soft"), QStringLiteral("Tavrikon"));
    w.writeTextElement(QStringLiteral("version"), in.version);
    w.writeTextElement(QStringLiteral("contest"), name);
    w.writeTextElement(QStringLiteral("call"), in.myCall);
}

void writeSbTail(QXmlStreamWriter &w, Contests &module, const ScoreBoardInput &in)
{
    w.writeTextElement(QStringLiteral("score"), sbNumber(scoreBoardScore(module, in.qsos, in.contestName)));
    // The board gets local time here, unlike scoreBoardSqlTime, which writes UTC.
    w.writeTextElement(QStringLiteral("timestamp"), in.now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void writeSbClass(QXmlStreamWriter &w, const ScoreBoardInput &in, std::initializer_list<std::pair<const char *, const char *>> attrs)
{
    w.writeStartElement(QStringLiteral("class"));
    // The attributes appear in the order of the list; each pair is the attribute's name, then the
    // setting that fills it.
    for (const auto &[attr, key] : attrs)
        w.writeAttribute(QLatin1String(attr), sbSetting(in, key));
    w.writeEndElement();
}

// The member order matters: the buffer points to the bytes and the writer to the buffer, and
// members are constructed in the order they are declared. Copying or moving the object would break
// those links.
struct SbDocument {
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QXmlStreamWriter w{&buffer};
    SbDocument()
    {
        // The buffer must be open before the writer puts out its first element.
        buffer.open(QIODevice::WriteOnly);
        w.setAutoFormatting(true);
        w.writeStartDocument(QStringLiteral("1.0"));
        w.writeStartElement(QStringLiteral("dynamicresults"));
    }
    QByteArray finish()
    {
        // This closes only the root element, so a body must have closed all the elements it
        // opened.
        w.writeEndElement();
        w.writeEndDocument();
        return bytes;
    }
};

} // namespace

qint64 scoreBoardPoints(const C_QsoList &qsos, const QString &contestName)
{
    if (contestName == kDxPedition)
        return qsos.size();
    qint64 sum = 0;
    for (const C_QsoClass &q : qsos)
        sum += q.points1 + q.points2;
    return sum;
}

qint64 scoreBoardScore(Contests &module, const C_QsoList &qsos, const QString &contestName)
{
    // Without any multiplier yet, the factor is 1: 12 points and 0 multipliers give a score of 12,
    // not 0.
    return scoreBoardPoints(qsos, contestName) * std::max<qint64>(module.getMultipliers(), 1);
}

namespace {

// The frame both documents share: no document without a board name; the
// head, then `body` (the document's own part), then the score and the time.
std::optional<QByteArray> sbDocument(
    Contests &module, const ScoreBoardInput &in, bool second,
    const std::function<void(QXmlStreamWriter &w, const QList<BoardMulti> &multis)> &body)
{
    const std::optional<QString> name = boardName(module, in, second);
    // This is checked before anything is written, so a contest the board does not know yields
    // nullopt and not half a document.
    if (!name)
        return std::nullopt;
    const QList<BoardMulti> multis = boardMultis(module, second);
    SbDocument doc;
    writeSbHead(doc.w, in, *name);
    body(doc.w, multis);
    writeSbTail(doc.w, module, in);
    // Only the first document asks for the score list; the table in its answer is what
    // readScoreBoardAnswer reads.
    if (!second)
        doc.w.writeTextElement(QStringLiteral("returnscorelist"), QStringLiteral("1"));
    return doc.finish();
}

} // namespace

std::optional<QByteArray> scoreBoardDocument1(Contests &module, const ScoreBoardInput &in)
{
    return sbDocument(module, in, false, [&in](QXmlStreamWriter &w, const QList<BoardMulti> &multis) {
        // The setting is read directly and not through sbSetting to tell missing from empty: a
        // missing one falls back to the own call, an empty one stays empty.
        const std::optional<QString> ops = in.setting ? in.setting(QStringLiteral("SB_Operators")) : std::nullopt;
        w.writeTextElement(QStringLiteral("ops"), ops ? *ops : in.myCall);
        w.writeStartElement(QStringLiteral("qth"));
        for (const auto &[tag, key] : {std::pair{"dxcccountry", "SB_Dxcc"},
                                       {"cqzone", "SB_Cq"},
                                       {"iaruzone", "SB_Itu"},
                                       {"arrlsection", "SB_Section"},
                                       {"stprvoth", "SB_State"},
                                       {"grid6", "SB_Locator"}})
            w.writeTextElement(QLatin1String(tag), sbSetting(in, key));
        w.writeEndElement();
        w.writeTextElement(QStringLiteral("club"), sbSetting(in, "SB_Club"));
        writeSbClass(w, in,
                     {{"power", "SB_Power"},
                      {"assisted", "SB_Assisted"},
                      {"transmitter", "SB_Trx"},
                      {"ops", "SB_Operator"},
                      {"mode", "SB_Mode"},
                      {"bands", "SB_Band"},
                      {"overlay", "SB_Overlay"}});
        w.writeStartElement(QStringLiteral("breakdown"));
        SbBreakdown b(w, in.contestName, multis);
        // The QSOs are divided once here; every band and mode row below works on these parts.
        const auto byBand = sbByBand(in.qsos);
        for (size_t i = 0; i < kSbBands.size(); ++i) {
            const C_QsoList &bandQsos = byBand[i];
            if (bandQsos.isEmpty())
                continue;
            const QString bandText = QLatin1String(kSbBands[i]);
            for (const BoardMode &mode : kModes1) {
                const SbTally t = sbTally(bandQsos, mode.logged, in.contestName);
                // A mode without QSOs on this band gets no rows at all, so the board sees no zero
                // entries.
                if (t.qsos == 0)
                    continue;
                b.element("qso", bandText, QLatin1String(mode.written), t.qsos);
                if (t.points >= 1)
                    b.element("point", bandText, QLatin1String(mode.written), t.points);
                // The test avoids copying the mode's QSOs when there is nothing to count.
                if (!multis.isEmpty())
                    b.multis(bandText, QLatin1String(mode.written), sbInMode(bandQsos, mode.logged));
            }
            // The band's sum takes all its QSOs, including those in modes missing from kModes1, so
            // it can exceed the mode rows above it.
            b.element("qso", bandText, kSbAll, bandQsos.size());
            b.multis(bandText, kSbAll, bandQsos);
        }
        // The totals run over the whole log. With ten QSOs, one of them on 30 m, the band rows add
        // up to 9 and this row says 10.
        b.element("qso", kSbTotal, kSbAll, in.qsos.size());
        b.multis(kSbTotal, kSbAll, in.qsos);
        b.element("point", kSbTotal, kSbAll, b.points(in.qsos));
        w.writeEndElement();
    });
}

std::optional<QByteArray> scoreBoardDocument2(Contests &module, const ScoreBoardInput &in)
{
    return sbDocument(module, in, true, [&in](QXmlStreamWriter &w, const QList<BoardMulti> &multis) {
        w.writeTextElement(QStringLiteral("club"), sbSetting(in, "SB_Club_2"));
        writeSbClass(w, in,
                     {{"ops", "SB_Operator_2"},
                      {"mode", "SB_Mode_2"},
                      {"power", "SB_Power_2"},
                      {"bands", "SB_Band_2"},
                      {"assisted", "SB_Assisted_2"},
                      {"transmitter", "SB_Trx_2"},
                      {"time", "SB_Time_2"},
                      {"station", "SB_Station_2"},
                      {"overlay", "SB_Overlay_2"}});
        w.writeStartElement(QStringLiteral("breakdown"));
        SbBreakdown b(w, in.contestName, multis);
        // In this document the totals come before the bands, the reverse of the first one.
        b.element("qso", kSbTotal, kSbAll, in.qsos.size());
        b.multis(kSbTotal, kSbAll, in.qsos);
        b.element("point", kSbTotal, kSbAll, b.points(in.qsos));
        const auto byBand = sbByBand(in.qsos);
        for (size_t i = 0; i < kSbBands.size(); ++i) {
            const C_QsoList &bandQsos = byBand[i];
            if (bandQsos.isEmpty())
                continue;
            const QString bandText = QLatin1String(kSbBands[i]);
            // These sums cover the modes of kModes2 only, so a band with nothing but FT8 gets no
            // QSO or point row, while the totals above still include it.
            qint64 qsos = 0, points = 0;
            for (const BoardMode &mode : kModes2) {
                const SbTally t = sbTally(bandQsos, mode.logged, in.contestName);
                if (t.qsos == 0)
                    continue;
                qsos += t.qsos;
                b.element("qso", bandText, QLatin1String(mode.written), t.qsos);
                if (t.points >= 1) {
                    points += t.points;
                    b.element("point", bandText, QLatin1String(mode.written), t.points);
                }
            }
            if (qsos > 0)
                b.element("qso", bandText, kSbAll, qsos);
            if (points >= 1)
                b.element("point", bandText, kSbAll, points);
            // Band rows list at most the first two multipliers of the list and drop zero counts;
            // the total row above has neither limit.
            b.multis(bandText, kSbAll, bandQsos, 2, true);
        }
        w.writeEndElement();
    });
}

std::optional<QString> scoreBoardCabrillo(Contests &module, const ScoreBoardInput &in)
{
    // The second board's name is used here, matching the "_2" settings read below.
    const std::optional<QString> name = boardName(module, in, true);
    if (!name)
        return std::nullopt;
    QString out;
    const auto line = [&out](const char *tag, const QString &value) {
        // Every header value passes through cabrilloHeaderValue on its way out, so new header
        // lines should be added through this helper as well.
        out += QLatin1String(tag) + QStringLiteral(": ") + cabrilloHeaderValue(value) + QStringLiteral("\r\n");
    };
    line("START-OF-LOG", QStringLiteral("3.0"));
    line("CALLSIGN", in.myCall);
    line("CONTEST", *name);
    for (const auto &[tag, key, skipNa] : {std::tuple{"CATEGORY-OPERATOR", "SB_Operator_2", false},
                                           {"CATEGORY-ASSISTED", "SB_Assisted_2", false},
                                           {"CATEGORY-BAND", "SB_Band_2", false},
                                           {"CATEGORY-POWER", "SB_Power_2", false},
                                           {"CATEGORY-MODE", "SB_Mode_2", false},
                                           {"CATEGORY-TRANSMITTER", "SB_Trx_2", false},
                                           {"CATEGORY-OVERLAY", "SB_Overlay_2", true},
                                           {"CATEGORY-TIME", "SB_Time_2", true},
                                           {"CATEGORY-STATION", "SB_Station_2", false}}) {
        const QString value = sbSetting(in, key);
        // Only overlay and time are dropped when set to "N/A"; the other categories are written
        // with whatever the setting holds, even empty.
        if (skipNa && value == QLatin1String("N/A"))
            continue;
        line(tag, value);
    }
    line("CLUB", sbSetting(in, "SB_Club_2"));
    if (!in.myLocator.isEmpty())
        line("GRID-LOCATOR", in.myLocator);
    // The score comes from cabrilloClaimedScore, not from scoreBoardScore as in the XML documents.
    line("CLAIMED-SCORE", sbNumber(cabrilloClaimedScore(module)));
    line("CREATED-BY", QStringLiteral("Tavrikon (%1) by QQ9TVK").arg(in.version));
    QString qsoLines = module.makeCabrilloFromQsos(in.qsos, in.myCall);
    // The last QSO line must be ended, or END-OF-LOG would be glued to it. An empty QSO part gets
    // no blank line.
    if (!qsoLines.isEmpty() && !qsoLines.endsWith(QLatin1Char('\n')))
        qsoLines += QStringLiteral("\r\n");
    out += qsoLines;
    out += QStringLiteral("END-OF-LOG:\r\n");
    return out;
}

QByteArray gzipBytes(const QByteArray &data)
{
    // Zeroing the structure selects zlib's default memory functions.
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    // deflateBound gives the largest size the result can have, which lets the single deflate call
    // below finish without a loop.
    out.resize(qsizetype(deflateBound(&zs, uLong(data.size()))) + 64);
    // The cast only satisfies the type of the zlib field; deflate reads the input and does not
    // write to it.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    // The buffer was sized for the worst case and is cut to the bytes really written, while the
    // stream still holds that count.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    // Anything but a finished stream gives an empty array, so callers can test for emptiness
    // instead of receiving a truncated archive.
    return rc == Z_STREAM_END ? out : QByteArray();
}

QByteArray scoreBoardAuthorization(const QString &user, const QString &password)
{
    // The text is made UTF-8 before base64, so names and passwords beyond ASCII keep all their
    // characters.
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

std::optional<QString> scoreBoardEndpointRefusal(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("Scoreboard error: No valid service address");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return std::nullopt;
    // Plain http is accepted only for this machine, where the account does not cross a network. A
    // host name that is no IP address gives a null QHostAddress, which is not loopback, so it is
    // refused.
    if (scheme == QLatin1String("http")) {
        const QString host = url.host();
        if (host == QLatin1String("localhost") || QHostAddress(host).isLoopback())
            return std::nullopt;
    }
    // toDisplayString leaves out a password contained in the address, so the message can be shown.
    return QStringLiteral("Scoreboard error: The account is only sent over https (%1)").arg(url.toDisplayString());
}

QUrl scoreBoardUrl(const QString &endpoint, const QString &path)
{
    QUrl url(endpoint.trimmed());
    // Scheme, host and port of the endpoint are kept; its own path is replaced, and query and
    // fragment are removed.
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QByteArray cutJsonObject(const QByteArray &answer)
{
    // Servers may put text around the object: from 'ok {"a":1} end' only '{"a":1}' is kept.
    // Without a pair of braces the answer is returned whole, and the parser decides.
    const qsizetype first = answer.indexOf('{');
    const qsizetype last = answer.lastIndexOf('}');
    if (first < 0 || last < 0 || last < first)
        return answer;
    return answer.mid(first, last - first + 1);
}

namespace {

QString sbCellText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // JSON has one number type, so whole values are printed as integers: 3.0 becomes "3",
        // while 2.5 stays "2.5".
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// A bounded table: a board's list is short, a hostile one must not fill the memory.
constexpr qsizetype kSbMaxRows = 10000;
// These limits apply to the header and to every row alike; surplus cells are dropped and longer
// cell texts are cut.
constexpr qsizetype kSbMaxColumns = 64;
constexpr qsizetype kSbMaxCellLength = 256;

QString sbBoundedCell(const QJsonValue &v) { return sbCellText(v).left(kSbMaxCellLength); }

} // namespace

ScoreBoardAnswer readScoreBoardAnswer(const QByteArray &answer)
{
    ScoreBoardAnswer out;
    QJsonParseError error{};
    // The size limit is applied before the braces are looked for, so a longer answer is never
    // searched or parsed beyond it.
    const QJsonDocument doc = QJsonDocument::fromJson(cutJsonObject(answer.left(kScoreBoardAnswerLimit)), &error);
    if (error.error != QJsonParseError::NoError) {
        out.parseError = error.errorString();
        return out;
    }
    // Valid JSON that is no object, such as a bare array, returns with isObject false and without
    // a parse error, which lets the caller tell the two cases apart.
    if (!doc.isObject())
        return out;
    out.isObject = true;
    const QJsonObject o = doc.object();
    // A missing or null status leaves the field as it was. The text " 200 " is read as 200, a text
    // that is no number as 0, and true as 1.
    if (const QJsonValue s = o.value(QStringLiteral("status")); !s.isUndefined() && !s.isNull()) {
        if (s.isDouble())
            out.status = s.toInteger();
        else if (s.isString())
            out.status = s.toString().trimmed().toLongLong();
        else
            out.status = s.toBool() ? 1 : 0;
    }
    // The message comes from the server, so it takes the same cleaning and shortening as a raw
    // answer.
    if (const QJsonValue m = o.value(QStringLiteral("status_message")); !m.isUndefined() && !m.isNull())
        out.statusMessage = scoreBoardAnswerText(m.isString() ? m.toString().toUtf8() : sbCellText(m).toUtf8());
    const QJsonValue data = o.value(QStringLiteral("data"));
    // Status and message are already filled at this point, so an answer without a table is still
    // useful.
    if (!data.isArray())
        return out;
    const QJsonArray rows = data.toArray();
    // The first row supplies the column titles; without a non-empty one, no rows are read either.
    if (rows.isEmpty() || !rows.first().isArray() || rows.first().toArray().isEmpty())
        return out;
    QStringList header;
    for (const QJsonValue &v : rows.first().toArray()) {
        if (header.size() >= kSbMaxColumns)
            break;
        header << sbBoundedCell(v);
    }
    out.header = header;
    // Counting starts at 1 because row 0 is the header. The row limit therefore applies to data
    // rows alone.
    for (qsizetype r = 1; r < rows.size() && out.rows.size() < kSbMaxRows; ++r) {
        QStringList row;
        const QJsonValue v = rows.at(r);
        // An entry that is no array becomes an empty row, so the rows after it keep their
        // positions. Rows may be shorter or longer than the header.
        if (v.isArray()) {
            for (const QJsonValue &cell : v.toArray()) {
                if (row.size() >= kSbMaxColumns)
                    break;
                row << sbBoundedCell(cell);
            }
        }
        out.rows << row;
    }
    return out;
}

QString scoreBoardAnswerText(const QByteArray &answer)
{
    // The limit counts bytes, not characters, and bounds the work done by the loop below.
    QString text = QString::fromUtf8(answer.left(4096));
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Line feeds and tabs are control characters too, so they become blanks before the filter
        // below would drop them; otherwise "a" and "b" on two lines would run together as "ab".
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            out += QLatin1Char(' ');
        else if (!c.isNonCharacter() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            out += c;
    }
    // The replaced line breaks can leave runs of blanks; simplified reduces each run to one and
    // trims the ends.
    return out.simplified();
}

// cabrilloUploadDue parses this same format and takes it as UTC, so the two must change together.
QString scoreBoardSqlTime(const QDateTime &when) { return when.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

bool cabrilloUploadDue(const QString &lastUpload, const QDateTime &now)
{
    QDateTime last = QDateTime::fromString(lastUpload.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // An empty or unreadable time counts as no upload so far, and the upload is due.
    if (!last.isValid())
        return true;
    // The text carries no zone and is parsed as local time; setting the zone keeps the clock
    // reading and makes it UTC. Converting with toUTC instead would shift it by the local offset.
    last.setTimeZone(QTimeZone::utc());
    const qint64 age = last.secsTo(now.toUTC());
    // A time ahead of the clock (the clock was set back) must not hold the uploads off for good.
    return age < 0 || age >= kCabrilloUploadSpacingSeconds;
}

} // namespace tvk::contest
