/*
 * Works on plain strings and returns results for the caller to act on: cleaned text, colours, call
 * marks and lists of keyboard steps. markCalls() picks words from the tail of the received text
 * and has them rated through a callback whose result type matches rateFoundCall(). keyboardStart()
 * and keyboardTyped() filter text through the same helper, so both follow the same route rules.
 * State between calls is kept only by FoundCalls, SentTextWatch and SkimmerLine.
 */
#include "contestwindow/ContestRttyPanel.h"

#include <QRegularExpression>

#include <algorithm>

#include "contestwindow/ContestMessages.h"
#include "contestwindow/ContestWindowPrefs.h"

namespace tvk::contest {

// ---------------------------------------------------------------- text

QString rttyShownText(const QString &text, RttyTextSource source)
{
    const bool sent = source == RttyTextSource::Sent;
    const bool fromRadio = source == RttyTextSource::Radio;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Must come before the branches below, which would replace or drop these characters.
        // Received 5"9\A becomes 5..9/A from the radio and 59/A from the decoder, while sent text
        // keeps it unchanged.
        if (sent && (u == '\\' || u == '"' || u == '\'')) {
            out += c;
        } else if (u == '\\') {
            out += QLatin1Char('/');
        } else if (u == '"' || u == '\'') {
            if (fromRadio)
                out += QStringLiteral("..");
        } else if (u == '\n') {
            out += c;
        } else if (u == '\t') {
            // Tested before the control-character branch, which would drop the tab and join the
            // words on either side.
            out += QLatin1Char(' ');
        } else if (u < 0x20 || u == 0x7f || c.category() == QChar::Other_Control) {
            // a carriage return, a decoder's bell or garbage
        } else {
            out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------- colours

std::optional<QColor> foundCallListColour(CallFinding finding)
{
    switch (finding) {
    case CallFinding::Heard: return std::nullopt;
    case CallFinding::Dupe:
    case CallFinding::Logged: return contestThemeColour(Colour::Red);
    case CallFinding::Worked: return contestThemeColour(Colour::Green);
    case CallFinding::Known: return contestThemeColour(Colour::Blue);
    }
    return std::nullopt;
}

// Differs from the list colours: Heard has a colour here and none in the list, while for Logged it
// is the other way round.
std::optional<QColor> foundCallTextColour(CallFinding finding)
{
    switch (finding) {
    case CallFinding::Heard: return QColor(Qt::lightGray);
    case CallFinding::Dupe: return contestThemeColour(Colour::Red);
    case CallFinding::Worked: return contestThemeColour(Colour::Green);
    case CallFinding::Known: return QColor(Qt::cyan);
    case CallFinding::Logged: return std::nullopt;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- found calls

void FoundCalls::removeCall(const QString &call)
{
    m_entries.removeIf([&](const FoundCall &f) { return f.call == call; });
    // Makes room for insertTop(): a full list of 21 drops to 20 and the new entry brings it back
    // to 21. If the call was itself in the full list, its removal has already made the room and
    // the oldest entry stays.
    if (m_entries.size() >= kMax)
        m_entries.removeLast();
}

void FoundCalls::insertTop(const QString &call, CallFinding finding)
{
    removeCall(call);
    m_entries.prepend({call, finding});
}

// The entry keeps its place in the list. The comparison is case-sensitive, so the call must be
// spelt as it was inserted.
bool FoundCalls::markSaved(const QString &call)
{
    for (FoundCall &f : m_entries)
        if (f.call == call) {
            f.finding = CallFinding::Logged;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- marking

QList<CallMark> markCalls(const CallMarkInput &in)
{
    QList<CallMark> marks;
    const QString text = in.text.toUpper();
    if (text.size() <= 15)
        return marks;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // "TEST CQ DE XX9XX K" has the tail "T CQ DE XX9XX K", cut inside its first word. XX9XX
    // follows DE and is marked Heard at position 11 of the whole text.
    const QStringList words = text.right(15).split(blanks, Qt::SkipEmptyParts);
    const qsizetype n = words.size();
    if (n < 2)
        return marks;
    const QString ownCall = in.ownCall.toUpper();
    // Its last occurrence, when that is received text and not the own call.
    const auto place = [&](const QString &word) -> std::optional<qsizetype> {
        if (word == ownCall)
            return std::nullopt;
        // Only the last occurrence counts: if that is own sent text, an earlier received one is
        // not looked for.
        const qsizetype at = text.lastIndexOf(word);
        if (at < 0 || (in.isOwnText && in.isOwnText(at)))
            return std::nullopt;
        return at;
    };
    QList<bool> taken(n, false);
    // The bound i + 2 < n keeps the word after "DE" from being the last one, which may still be
    // incomplete.
    for (qsizetype i = 0; i + 2 < n; ++i) {
        if (words[i] != QLatin1String("DE") || words[i + 1].size() < 3)
            continue;
        // Set even when place() then refuses the word, so the second loop does not rate it. It
        // applies to this index only: the same call elsewhere in the tail can still get a rating
        // after its Heard mark.
        taken[i + 1] = true;
        if (const auto at = place(words[i + 1]))
            marks.append({words[i + 1], *at, CallFinding::Heard});
    }
    // The first and last word may be cut.
    QStringList judged;
    for (qsizetype i = 1; i + 1 < n; ++i) {
        const QString &word = words[i];
        if (taken[i] || word.size() < 3 || judged.contains(word))
            continue;
        judged.append(word);
        const auto at = place(word);
        if (!at)
            continue;
        if (const auto finding = in.rate ? in.rate(word) : std::nullopt)
            marks.append({word, *at, *finding});
    }
    return marks;
}

std::optional<CallFinding> rateFoundCall(const QString &call, const QList<WorkedCall> &worked, const QString &band,
                                         const QString &mode, const std::function<bool(const QString &)> &inScp)
{
    bool elsewhere = false;
    for (const WorkedCall &w : worked) {
        if (w.call.compare(call, Qt::CaseInsensitive) != 0)
            continue;
        if (w.band == band && w.mode == mode)
            return CallFinding::Dupe;
        // The search goes on, because a later QSO may match band and mode and turn the result into
        // Dupe. Calls are compared without case, band and mode exactly.
        elsewhere = true;
    }
    if (elsewhere)
        return CallFinding::Worked;
    if (inScp && inScp(call))
        return CallFinding::Known;
    return std::nullopt;
}

// ---------------------------------------------------------------- sent text

bool SentTextWatch::add(const QString &text, const QString &ownCall)
{
    // Pieces are joined before the search, so a call split over several of them is found.
    m_text += text;
    if (!ownCall.isEmpty() && m_text.contains(ownCall, Qt::CaseInsensitive)) {
        m_text.clear();
        return true;
    }
    // Keeps the text short while leaving a tail long enough for the start of a call that the next
    // piece may complete.
    if (m_text.size() >= 21)
        m_text = m_text.right(15);
    return false;
}

// ---------------------------------------------------------------- keyboard

namespace {

// The keyer's FSK protocol keys the transmitter with "[" and "]": typed ones
// must not.
QString typedForRoute(qint64 route, const QString &text)
{
    QString out = keyerSafeText(text, true);
    // Strips brackets from typed text only. keyboardStart() and keyboardEnd() add their own "["
    // and "]" without passing them through here.
    if (route == 4) {
        out.remove(QLatin1Char('['));
        out.remove(QLatin1Char(']'));
        out = out.toUpper();
    } else if (route == 5) {
        out = out.toUpper();
    }
    return out;
}

} // namespace

// An empty text still opens the transmission, except on route 2, which has no opening step. Routes
// 1, 4 and 5 give their opening order before the text, route 3 sends the text before it holds PTT.
QList<KeyboardStep> keyboardStart(qint64 route, const QString &text)
{
    const QString t = typedForRoute(route, text);
    QList<KeyboardStep> steps;
    switch (route) {
    case 1:
        steps.append({KeyboardOrder::FldigiPttOn, {}, true});
        if (!t.isEmpty())
            steps.append({KeyboardOrder::FldigiText, t});
        break;
    case 2:
        if (!t.isEmpty())
            steps.append({KeyboardOrder::RadioText, t});
        break;
    case 3:
        if (!t.isEmpty())
            steps.append({KeyboardOrder::MicroHamText, t});
        steps.append({KeyboardOrder::MicroHamHoldPtt, {}, true});
        break;
    case 4:
        steps.append({KeyboardOrder::KeyerText, QStringLiteral("[")});
        if (!t.isEmpty())
            steps.append({KeyboardOrder::KeyerText, t});
        break;
    case 5:
        steps.append({KeyboardOrder::SdcTerminal, {}, true});
        if (!t.isEmpty())
            steps.append({KeyboardOrder::SdcText, t});
        break;
    default: break;
    }
    return steps;
}

QList<KeyboardStep> keyboardTyped(qint64 route, const QString &text)
{
    const QString t = typedForRoute(route, text);
    if (t.isEmpty())
        return {};
    switch (route) {
    case 1: return {{KeyboardOrder::FldigiText, t}};
    case 2: return {{KeyboardOrder::RadioText, t}};
    case 3: return {{KeyboardOrder::MicroHamText, t}};
    case 4: return {{KeyboardOrder::KeyerText, t}};
    case 5: return {{KeyboardOrder::SdcText, t}};
    default: return {};
    }
}

// Routes 1, 2 and 4 close with a text, routes 3 and 5 by switching off what keyboardStart()
// switched on. The closing texts bypass typedForRoute(), which would remove the "]".
QList<KeyboardStep> keyboardEnd(qint64 route)
{
    switch (route) {
    case 1: return {{KeyboardOrder::FldigiText, QStringLiteral("^r")}};
    case 2: return {{KeyboardOrder::RadioText, QString(QChar(4))}};
    case 3: return {{KeyboardOrder::MicroHamHoldPtt, {}, false}};
    case 4: return {{KeyboardOrder::KeyerText, QStringLiteral("]")}};
    case 5: return {{KeyboardOrder::SdcTerminal, {}, false}};
    default: return {};
    }
}

// ---------------------------------------------------------------- skimmer

bool skimmerTextApplies(const QString &mode) { return mode == QLatin1String("CW"); }

namespace {
// Wider than any field: a flood is cut before it is measured.
constexpr qsizetype kSkimmerLineMax = 400;
}

std::optional<QString> SkimmerLine::add(const QString &piece, const std::function<bool(const QString &)> &known,
                                        const std::function<bool(const QString &)> &fits)
{
    std::optional<QString> detected;
    // Runs before the piece is appended, so the word tested comes from earlier pieces: "XX9", "XX"
    // and then " " test XX9XX.
    if (piece.contains(QLatin1Char(' '))) {
        const QStringList words = m_text.split(QLatin1Char(' '));
        const QString word = words.isEmpty() ? QString() : words.last().toUpper();
        if (word.size() >= 3 && known && known(word)) {
            detected = word;
            const qsizetype at = m_text.toUpper().lastIndexOf(word);
            // Drops runs that reach into the new one. Runs thus stay in ascending order without
            // overlap, which html() depends on.
            m_purple.removeIf([&](const Run &r) { return r.start + r.length > at; });
            m_purple.append({at, word.size()});
        }
    }
    for (const QChar c : piece)
        m_text += (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
                      ? QLatin1Char(' ')
                      : c;
    qsizetype cut = std::max<qsizetype>(0, m_text.size() - kSkimmerLineMax);
    // Cuts one character at a time and stops at the end of the text, so a `fits` that refuses
    // everything leaves an empty line instead of looping forever.
    while (cut < m_text.size() && fits && !fits(m_text.mid(cut)))
        ++cut;
    if (cut > 0) {
        m_text.remove(0, cut);
        QList<Run> kept;
        for (Run r : std::as_const(m_purple)) {
            r.start -= cut;
            // A run that loses its front is shortened: start 3 and length 5 with a cut of 5 give
            // start -2, then length 3 at start 0. A run cut away completely ends with no length
            // and is dropped.
            if (r.start < 0) {
                r.length += r.start;
                r.start = 0;
            }
            if (r.length > 0)
                kept.append(r);
        }
        m_purple = kept;
    }
    return detected;
}

QString SkimmerLine::html(const QColor &blue, const QColor &purple) const
{
    const auto span = [](const QString &text, const QColor &colour) {
        // Escaping comes before the blanks are replaced, otherwise the ampersand of "&nbsp;" would
        // be escaped too. Passing both arguments in one arg() call keeps a "%1" in the received
        // text from being taken for a placeholder.
        return text.isEmpty() ? QString()
                              : QStringLiteral("<span style=\"color:%1\">%2</span>")
                                    .arg(colour.name(), text.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
    };
    QString out;
    qsizetype at = 0;
    for (const Run &r : m_purple) {
        out += span(m_text.mid(at, r.start - at), blue);
        out += span(m_text.mid(r.start, r.length), purple);
        at = r.start + r.length;
    }
    out += span(m_text.mid(at), blue);
    return out;
}

} // namespace tvk::contest
