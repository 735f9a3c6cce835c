#pragma once
// The rules of the RTTY panel without widgets: cleaning decoded text,
// marking the calls found in it, the found-calls list, the own call in the
// sent text, keyboard transmission per RTTY route and the skimmer line.
#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tvk::contest {

// ---- received and sent text

enum class RttyTextSource { Decoder, Radio, Sent };
// Text as the panel shows it: control characters other than the line feed
// are dropped; received text has "\" as "/" and loses double quotes and
// apostrophes (the radio's text: each becomes ".."); sent text keeps them,
// except that the radio's sent text is read as its received text.
QString rttyShownText(const QString &text, RttyTextSource source);

// The receive view keeps this many characters at most; a longer text loses
// its front down to the kept tail.
inline constexpr qsizetype kRttyViewMaxChars = 24000;
inline constexpr qsizetype kRttyViewKeptChars = 16000;

// ---- call marking

enum class CallFinding {
    Heard,   // after "DE"
    Dupe,    // worked on the band and mode shown
    Worked,  // worked, but not on the band and mode shown
    Known,   // not worked, known to the super-check-partial list
    Logged,  // saved while in the list
};

// Colour of a list entry; nothing for the palette's label colour.
std::optional<QColor> foundCallListColour(CallFinding finding);
// Colour the marked text takes in the receive view (Logged changes nothing).
std::optional<QColor> foundCallTextColour(CallFinding finding);

struct FoundCall {
    QString call;
    CallFinding finding = CallFinding::Heard;
    bool operator==(const FoundCall &) const = default;
};

// Newest first, never more than 21 entries.
class FoundCalls {
public:
    static constexpr qsizetype kMax = 21;

    // Every entry of the call goes; a list still holding 21 or more then
    // loses its oldest entry too.
    void removeCall(const QString &call);
    // The call (once) at the top.
    void insertTop(const QString &call, CallFinding finding);
    // The first entry of the call turns Logged; false when there is none.
    bool markSaved(const QString &call);
    void clear() { m_entries.clear(); }
    const QList<FoundCall> &entries() const { return m_entries; }

private:
    QList<FoundCall> m_entries;
};

struct CallMark {
    QString call;
    qsizetype position = 0;  // of its last occurrence in the text
    CallFinding finding = CallFinding::Heard;
    bool operator==(const CallMark &) const = default;
};

struct CallMarkInput {
    QString text;     // the whole receive view
    QString ownCall;
    // Whether the character at a position is own sent text.
    std::function<bool(qsizetype position)> isOwnText;
    // Dupe, Worked or Known; nothing for a word that is no known call.
    std::function<std::optional<CallFinding>(const QString &call)> rate;
};

// The calls the text's last 15 characters show, in the order they are put
// at the top of the list.
QList<CallMark> markCalls(const CallMarkInput &in);

struct WorkedCall {
    QString call, band, mode;
};
// Dupe when a QSO with the call was on the band and mode, Worked when on
// another, else Known when the list knows it.
std::optional<CallFinding> rateFoundCall(const QString &call, const QList<WorkedCall> &worked, const QString &band,
                                         const QString &mode, const std::function<bool(const QString &)> &inScp);

// ---- own call in the sent text (identification reminder)

class SentTextWatch {
public:
    // True when the sent text now holds the own call (the text starts anew).
    bool add(const QString &text, const QString &ownCall);
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// ---- keyboard transmission

enum class KeyboardOrder {
    FldigiPttOn,
    FldigiText,
    RadioText,        // "NewRttyTextToSend"
    MicroHamText,
    MicroHamHoldPtt,  // true keeps PTT on between texts
    KeyerText,        // FSK through the CW keyer, transmitter not keyed by the call
    SdcTerminal,      // true: transmit
    SdcText,
};

struct KeyboardStep {
    KeyboardOrder order;
    QString text;
    bool on = false;
    bool operator==(const KeyboardStep &) const = default;
};

// The send button with the typed text, each piece typed while keyboard mode
// is on, and the receive button; typed text loses control characters.
QList<KeyboardStep> keyboardStart(qint64 route, const QString &text);
QList<KeyboardStep> keyboardTyped(qint64 route, const QString &text);
QList<KeyboardStep> keyboardEnd(qint64 route);

// ---- CW skimmer line

// Skimmer text counts only while the mode pop-up shows "CW".
bool skimmerTextApplies(const QString &mode);

// The one-line received-CW display: blue text with the detected calls in
// purple, cut at its front to fit.
class SkimmerLine {
public:
    struct Run {
        qsizetype start = 0, length = 0;
        bool operator==(const Run &) const = default;
    };

    // Adds a piece of skimmer text. When it holds a space, the line's last
    // word so far is looked at: 3 or more characters and `known` turns it
    // into the answer (and purple). `fits` tells whether a text fits the
    // field; the front is cut until it does.
    std::optional<QString> add(const QString &piece, const std::function<bool(const QString &)> &known,
                               const std::function<bool(const QString &)> &fits);
    const QString &text() const { return m_text; }
    const QList<Run> &purple() const { return m_purple; }
    // Rich text of the line (escaped).
    QString html(const QColor &blue, const QColor &purple) const;

private:
    QString m_text;
    QList<Run> m_purple;
};

} // namespace tvk::contest
