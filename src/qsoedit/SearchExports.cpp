/*
 * Builds the export documents for a list of QSOs as UTF-8 bytes and leaves writing them to the
 * caller. CSV and SOTA lines are put together here, each with its own way of keeping separators
 * inside a value from breaking the line. ADIF and ADX come from the adif library, with extra tags
 * that specialTags first reduces to one value per name.
 */
#include "qsoedit/SearchExports.h"

#include <QLocale>

#include <algorithm>

#include "logbook/LogModel.h"
#include "qsoedit/QsoProperties.h"

namespace tvk::qsoedit {

namespace SearchExports {

namespace {

// Every field is quoted, so semicolons and line breaks may stay in the value; a quote inside is
// doubled. The text 5" mast becomes "5"" mast".
QString csvField(const QString &v)
{
    QString s = v;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Texts that go into one SOTA field: no field or line separators.
QString sotaField(const QString &v)
{
    QString s = v;
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    s.remove(QLatin1Char(','));
    return s.trimmed();
}

// An empty field name means that the log has no such field, and gives an empty text without a
// lookup.
QString fieldValue(const QsoClass &q, const QString &field)
{
    return field.isEmpty() ? QString() : QsoProperties::valueFor(q, field).toString();
}

} // namespace

QByteArray csvText(const QsoList &qsos, const QStringList &userFieldLabels)
{
    // The order must match the fields list below: 27 fixed headers and four user labels stand over
    // 31 values per QSO. A column added in one place has to be added in the other.
    static const char *const headers[] = {"Date", "Time", "Callsign", "Band", "Frequency", "Mode", "rst tx", "rst rx",
                                          "QSL", "LoTW", "eQSL", "DXCC", "Continent", "CQ", "ITU", "State", "Note",
                                          "IOTA", "Grid square", "Manager", "Sat name", "Sat mode", "Sat rx band",
                                          "Power", "Name", "QTH", "County"};
    QStringList head;
    for (const char *h : headers)
        head.append(csvField(QLatin1String(h)));
    // value(n) gives an empty text when there are fewer than four labels, so the columns still
    // line up.
    for (int n = 0; n < 4; ++n)
        head.append(csvField(userFieldLabels.value(n)));
    QString out = head.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (const auto &q : qsos) {
        const QStringList fields = {q.dateString, q.timeString, q.callsign, q.band,     q.qrgString, q.mode,
                                    q.rsttx,      q.rstrx,      q.qsl,      q.lotwqsl,  q.eqsl,      q.dxcc,
                                    q.cnt,        q.cq,         q.itu,      q.state,    q.note,      q.iota,
                                    q.locator,    q.manager,    q.satName,  q.satMode,  q.satRxBand, q.power,
                                    q.name,       q.qth,        q.county,   q.user_1,   q.user_2,    q.user_3,
                                    q.user_4};
        QStringList quoted;
        for (const auto &f : fields)
            quoted.append(csvField(f));
        out += quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

SotaOptions SotaOptions::fromLog(logbook::LogModel &log)
{
    // Fills in only what the log knows. typedOwnSummit and withNotes keep their initial values
    // until the caller sets them.
    SotaOptions o;
    o.myCallsign = log.getMyCallsign();
    o.sotaRefField = log.findFieldNameForAdifIdx(2);
    o.mySotaRefField = log.findFieldNameForAdifIdx(3);
    o.stationCallField = log.findFieldNameForAdifIdx(7);
    return o;
}

QByteArray sotaText(const QsoList &qsos, const SotaOptions &o)
{
    // Sorts a copy, leaving the caller's order alone. QSOs with the same sqlDateTime keep the
    // order they came in.
    QsoList sorted = qsos;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QsoClass &a, const QsoClass &b) { return a.sqlDateTime < b.sqlDateTime; });
    // The C locale keeps date and time independent of the user's language settings.
    const QLocale c = QLocale::c();
    QString out;
    for (const auto &q : sorted) {
        // The QSO's own station call comes first, then the log's call, then NOCALL, so this field
        // is never left empty by missing data.
        QString ownCall = fieldValue(q, o.stationCallField).toUpper();
        if (ownCall.isEmpty())
            ownCall = o.myCallsign;
        if (ownCall.isEmpty())
            ownCall = QStringLiteral("NOCALL");
        // The typed summit counts only when the log has no field for it. If there is a field, a
        // QSO with nothing in it gets an empty summit, not the typed one.
        const QString ownSummit = o.mySotaRefField.isEmpty() ? o.typedOwnSummit : fieldValue(q, o.mySotaRefField);
        QString note;
        if (o.withNotes) {
            // Unlike the other fields, the note keeps its separators in another form: commas
            // become semicolons and line breaks become spaces, so "Windy, cold" goes out as
            // "Windy; cold".
            note = q.note;
            note.replace(QLatin1Char(','), QLatin1Char(';'));
            note.replace(QLatin1Char('\r'), QLatin1Char(' '));
            note.replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        // The frequency is qrg divided by 1000 with one decimal: 14285 gives 14.3MHz. The note
        // stands last and is empty when notes are off, but its comma is still written, so each
        // line has the same number of fields.
        out += QStringLiteral("V2,") + sotaField(ownCall) + QLatin1Char(',') + sotaField(ownSummit) + QLatin1Char(',')
               + c.toString(q.dateTime, QStringLiteral("dd/MM/yy")) + QLatin1Char(',')
               + c.toString(q.dateTime, QStringLiteral("HHmm")) + QLatin1Char(',')
               + QString::number(q.qrg / 1000.0, 'f', 1) + QStringLiteral("MHz,") + sotaField(q.mode)
               + QLatin1Char(',') + sotaField(q.callsign) + QLatin1Char(',') + sotaField(fieldValue(q, o.sotaRefField))
               + QLatin1Char(',') + note + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

adif::AdifTagList specialTags(const QList<QPair<QString, QString>> &rows)
{
    adif::AdifTagList tags;
    for (const auto &r : rows) {
        // Rows without a name or value are skipped, so an empty value further down does not clear
        // one given earlier.
        if (r.second.isEmpty() || r.first.trimmed().isEmpty())
            continue;
        // For a repeated name the last value wins but the first position stays: A=1, B=2, A=3
        // gives A=3, B=2. Names are compared as typed, including spaces and case.
        auto it = std::find_if(tags.begin(), tags.end(), [&](const auto &t) { return t.first == r.first; });
        if (it != tags.end())
            it->second = r.second;
        else
            tags.append(r);
    }
    return tags;
}

QByteArray adifText(const QsoList &qsos, const adif::AdifTagList &tags)
{
    // The tags are worked into the finished ADIF text in a second step, while makeAdxDocument
    // takes them along with the QSOs.
    QString text = adif::Adif::makeAdifFromQsos(qsos);
    if (!tags.isEmpty())
        text = adif::Adif::addTags(tags, text);
    return text.toUtf8();
}

QByteArray adxText(const QsoList &qsos, const adif::AdifTagList &tags)
{
    return adif::Adif::makeAdxDocument(qsos, tags);
}

} // namespace SearchExports

} // namespace tvk::qsoedit
