/*
 * Turns text that may hold HTML into one line of plain text of limited length. Markup is removed
 * first and entities are decoded after it, but only if a tag was found; otherwise "&amp;" stays as
 * typed. A last pass then flattens white space and cuts the result, with or without markup.
 */
#include "platform/OutsideText.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace tvk::platform {

QString plainOutsideText(const QString &text, qsizetype maxChars)
{
    QString t = text;
    // A letter, slash, "!" or "?" must follow the bracket, so "5 < 7" holds no tag. The closing
    // bracket is optional, which also catches a tag cut off at the end.
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z/!?][^<>]*>?"));
    if (t.contains(tag)) {
        static const QRegularExpression hidden(QStringLiteral("<(script|style|head)\\b[^>]*>.*?(</\\1\\s*>|$)"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression comment(QStringLiteral("<!--.*?(-->|$)"),
                                                QRegularExpression::DotMatchesEverythingOption);
        t.remove(comment);
        t.remove(hidden);
        // Inline elements join their text; every other tag parts it.
        static const QRegularExpression inlineTag(
            QStringLiteral("</?(a|abbr|b|big|code|em|font|i|s|small|span|strong|sub|sup|tt|u)\\b[^<>]*>"),
            QRegularExpression::CaseInsensitiveOption);
        // Thus "<b>DX</b>pedition<br>now" becomes "DXpedition now".
        t.remove(inlineTag);
        t.replace(tag, QStringLiteral(" "));
        static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[a-zA-Z]{2,6});"));
        QString out;
        qsizetype from = 0;
        // Decodes in a single pass: "&amp;lt;" becomes "&lt;" and is not decoded again.
        for (auto it = entity.globalMatch(t); it.hasNext();) {
            const auto m = it.next();
            out += QStringView(t).mid(from, m.capturedStart() - from);
            const QString name = m.captured(1);
            char32_t c = 0;
            bool ok = false;
            if (name.startsWith(QLatin1String("#x")) || name.startsWith(QLatin1String("#X")))
                c = char32_t(name.mid(2).toUInt(&ok, 16));
            else if (name.startsWith(QLatin1Char('#')))
                c = char32_t(name.mid(1).toUInt(&ok, 10));
            else {
                static const QHash<QString, char32_t> names = {
                    {QStringLiteral("lt"), U'<'},   {QStringLiteral("gt"), U'>'},   {QStringLiteral("amp"), U'&'},
                    {QStringLiteral("quot"), U'"'}, {QStringLiteral("apos"), U'\''}, {QStringLiteral("nbsp"), U' '}};
                ok = names.contains(name);
                c = names.value(name);
            }
            // Zero, surrogates, values beyond Unicode and unknown names keep their written form,
            // so "&#0;" stays as it is.
            if (ok && c > 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF))
                out += QString::fromUcs4(&c, 1);
            else
                out += m.captured(0);
            from = m.capturedEnd();
        }
        out += QStringView(t).mid(from);
        t = out;
    }
    QString flat;
    flat.reserve(std::min(t.size(), maxChars + 1));
    bool space = false;
    for (const QChar c : std::as_const(t)) {
        if (c.category() == QChar::Other_Format)
            continue;  // direction overrides and the like
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            // Only remembers the gap. Leading space is dropped, a run becomes one blank, and
            // trailing space is never written.
            space = !flat.isEmpty();
            continue;
        }
        if (space)
            flat += QLatin1Char(' ');
        space = false;
        flat += c;
        if (flat.size() > maxChars)
            break;
    }
    if (flat.size() > maxChars) {
        // Leaves room for the ellipsis: with a limit of 5, "ABCDEFG" becomes "ABCD…".
        flat.truncate(std::max<qsizetype>(maxChars - 1, 0));
        // The cut counts UTF-16 units and may split a pair; the leftover half is dropped.
        if (!flat.isEmpty() && flat.back().isHighSurrogate())
            flat.chop(1);
        flat += QChar(0x2026);
    }
    return flat;
}


} // namespace tvk::platform
