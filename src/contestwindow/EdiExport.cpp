/*
 * Prepares the texts of an EDI contest file's header and remarks from what the user typed.
 * fillEdiHeader is the centre: it takes a header with placeholders and puts in the values,
 * stripped of line breaks, with the operators spread over two lines by ediOperatorLines. Remarks
 * are wrapped separately by ediRemarks, and ediBandsOf lists the bands found in a log. The
 * functions share no state and work on copies.
 */
#include "contestwindow/EdiExport.h"

#include <QSet>

#include <utility>

#include "contest/modules/edi/EdiWriter.h"

namespace tvk::contest {

namespace {

// Compared with "<" before the separator is counted: 40 and 34 characters make 74 and fit, filling
// 75 with the separator, while 40 and 35 do not.
constexpr int kEdiLineWidth = 75;

void appendEdiOperator(QString &line, const QString &piece)
{
    if (!line.isEmpty())
        line += QLatin1Char(';');
    line += piece;
}

} // namespace

// fillEdiHeader looks the values up under these same keys, so a renamed key must change in both
// places. The second operator line has no key because it is worked out from "EDI_MOpe1".
QStringList ediFieldKeys()
{
    return {QStringLiteral("EDI_MOpe1"), QStringLiteral("EDI_RAdr1"), QStringLiteral("EDI_RAdr2"),
            QStringLiteral("EDI_PClub"), QStringLiteral("EDI_RName"), QStringLiteral("EDI_RCall"),
            QStringLiteral("EDI_PAdr1"), QStringLiteral("EDI_PAdr2"), QStringLiteral("EDI_RPoCo"),
            QStringLiteral("EDI_RCity"), QStringLiteral("EDI_RCoun"), QStringLiteral("EDI_RPhon"),
            QStringLiteral("EDI_RHBBS"), QStringLiteral("EDI_STXEq"), QStringLiteral("EDI_SPowe"),
            QStringLiteral("EDI_SRXEq"), QStringLiteral("EDI_SAnte"), QStringLiteral("EDI_SAntH_1"),
            QStringLiteral("EDI_SAntH_2")};
}

QString ediHeaderValue(const QString &value)
{
    // A header entry takes one line, so a break inside a typed value would split it.
    return edi::withoutLineBreaks(value);
}

EdiOperatorLines ediOperatorLines(const QString &operators)
{
    EdiOperatorLines lines;
    if (operators.isEmpty())
        return lines;
    for (const QString &piece : ediHeaderValue(operators).split(QLatin1Char(','))) {
        // Each piece is tried on the first line again: with 70 characters there, a piece of 6 goes
        // to the second line and a later one of 4 still joins the first. The second line has no
        // limit of its own.
        if (lines.line1.size() + piece.size() < kEdiLineWidth)
            appendEdiOperator(lines.line1, piece);
        else
            appendEdiOperator(lines.line2, piece);
    }
    return lines;
}

QString ediRemarks(const QString &text)
{
    QString plain = text;
    // With the carriage returns gone, texts with CRLF and with plain LF line ends split alike.
    plain.remove(QLatin1Char('\r'));
    QString out;
    for (const QString &line : plain.split(QLatin1Char('\n'))) {
        QString collected;
        for (const QString &word : line.split(QLatin1Char(' '))) {
            // Several spaces in a row split into empty pieces; skipping them leaves one space
            // between words.
            if (word.isEmpty())
                continue;
            // The first word of a line is taken whatever its length, so a word longer than the
            // width stands uncut on a line of its own.
            if (collected.isEmpty()) {
                collected = word;
            } else if (collected.size() + word.size() < kEdiLineWidth) {
                collected += QLatin1Char(' ') + word;
            } else {
                out += collected + QStringLiteral("\r\n");
                collected = word;
            }
        }
        // Writes the rest of the typed line, so the user's own line breaks stay. Blank lines add
        // nothing, and an empty text gives an empty result.
        if (!collected.isEmpty())
            out += collected + QStringLiteral("\r\n");
    }
    return out;
}

QString fillEdiHeader(QString header, const EdiFieldValues &values, const QString &section)
{
    // A key that is not in the map gives an empty text, so its placeholder is removed and does not
    // stay in the header.
    const auto typed = [&values](const char *key) { return ediHeaderValue(values.value(QLatin1String(key))); };
    const EdiOperatorLines ops = ediOperatorLines(values.value(QStringLiteral("EDI_MOpe1")));
    const std::pair<const char *, QString> order[] = {
        {"<PAdr1>", typed("EDI_PAdr1")},
        {"<PAdr2>", typed("EDI_PAdr2")},
        {"<PSect>", ediHeaderValue(section)},
        {"<PClub>", typed("EDI_PClub")},
        {"<RName>", typed("EDI_RName")},
        {"<RCall>", typed("EDI_RCall")},
        {"<RAdr1>", typed("EDI_RAdr1")},
        {"<RAdr2>", typed("EDI_RAdr2")},
        {"<RPoCo>", typed("EDI_RPoCo")},
        {"<RCity>", typed("EDI_RCity")},
        {"<RCoun>", typed("EDI_RCoun")},
        {"<RPhon>", typed("EDI_RPhon")},
        {"<RHBBS>", typed("EDI_RHBBS")},
        {"<STXEq>", typed("EDI_STXEq")},
        {"<SPowe>", typed("EDI_SPowe")},
        {"<SRXEq>", typed("EDI_SRXEq")},
        {"<SAnte>", typed("EDI_SAnte")},
        {"<SAntH>", typed("EDI_SAntH_1") + QLatin1Char(';') + typed("EDI_SAntH_2")},
        {"<MOpe1>", ops.line1},
        {"<MOpe2>", ops.line2},
    };
    // Each occurrence of a placeholder is replaced, and one the header does not contain changes
    // nothing.
    for (const auto &[placeholder, value] : order)
        header.replace(QLatin1String(placeholder), value);
    return header;
}

QStringList ediBandsOf(const C_QsoList &qsos)
{
    QStringList bands;
    QSet<QString> seen;
    for (const C_QsoClass &q : qsos) {
        // The set only answers whether a band was seen; the list keeps the order of first
        // appearance. Bands 20m, 40m, 20m give 20m, 40m. An empty band counts as a band of its
        // own.
        if (!seen.contains(q.band)) {
            seen.insert(q.band);
            bands << q.band;
        }
    }
    return bands;
}

} // namespace tvk::contest
