/*
 * Turns a memory text and the entry line's values into what is sent, using plain functions that
 * keep no state between calls. A text first has its placeholders filled by the CW or RTTY
 * expansion, which also reports a changed running state. For ESM, esmStateFor picks an action
 * number from the focus and the fields, and esmStepFor translates that number into a message and
 * follow-up steps. RTTY texts then go through rttyRouteText, which strips control characters
 * before it adds the route's own.
 */
#include "contestwindow/ContestMessages.h"

#include "contestwindow/ContestEntry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace tvk::contest {

namespace {

// Steps 1 to 3, the same in both modes.
void messageFillCalls(QString &text, const MessageFields &f)
{
    // An empty own call still gives a speakable text, while an empty call field simply makes its
    // placeholder vanish.
    text.replace(QLatin1String("<MY CALL>"), f.myCall.isEmpty() ? QStringLiteral("NOCALL") : f.myCall);
    text.replace(QLatin1String("<HIS CALL>"), f.call);
    // Repeats the call only if it was changed after keying. With sentCall "DL1A" and call "DL1AB",
    // "<CORRECT> TU" becomes "DL1AB TU "; with equal calls the tag is removed and no blank is
    // added. The blank goes to the end of the whole text, not behind the call.
    if (text.contains(QLatin1String("<CORRECT>"))) {
        if (f.sentCall == f.call) {
            text.remove(QLatin1String("<CORRECT>"));
        } else {
            text.replace(QLatin1String("<CORRECT>"), f.call);
            text += QLatin1Char(' ');
        }
    }
}

// After logging the call field is empty: the last QSO's exchange still answers.
QString messageNumberSource(const MessageFields &f)
{
    // With a call typed, or before anything was logged, the current field is used.
    if (f.call.isEmpty() && !f.lastSendNumTx.isEmpty())
        return f.lastSendNumTx;
    return f.numTx;
}

// Removes both tags from the text and returns the new state only if it differs from the one passed
// in. "<RUN>" while already running gives nullopt. If a text holds both tags, "<S&P>" wins because
// it is tested last, wherever the tags stand in the text.
std::optional<bool> messageRunSwitch(QString &text, bool running)
{
    const bool start = running;
    if (text.contains(QLatin1String("<RUN>"))) {
        text.remove(QLatin1String("<RUN>"));
        running = true;
    }
    if (text.contains(QLatin1String("<S&P>"))) {
        text.remove(QLatin1String("<S&P>"));
        running = false;
    }
    if (running == start)
        return std::nullopt;
    return running;
}

// The mode helpers compare exact upper-case names, so a mode in another spelling belongs to
// neither group.
bool messageModeIsRtty(const QString &mode) { return mode == QLatin1String("RTTY") || mode == QLatin1String("PSK"); }
bool messageModeIsPhone(const QString &mode) { return mode == QLatin1String("SSB") || mode == QLatin1String("FM"); }

} // namespace

// Works on a copy of the rules with cutZero switched off, so the caller's rules stay as they are.
// An empty number is returned before contestCwNumber is reached.
QString cwNumberText(const QString &number, const ContestNumberRules &rules)
{
    ContestNumberRules letters = rules;
    letters.cutZero = false;
    return number.isEmpty() ? number : contestCwNumber(number, letters);
}

// Fills the calls first, then report and numbers, and takes out the running tags last. The digit
// rules are applied to each inserted value separately, so digits typed into the memory itself or
// contained in a call are not abbreviated.
ExpandedMessage expandCwMessage(const QString &memory, const MessageFields &f, const ContestNumberRules &rules)
{
    ExpandedMessage out;
    QString text = memory;
    messageFillCalls(text, f);
    text.replace(QLatin1String("<RST>"), contestCwReport(f.rstTx, rules));
    const QString number = messageNumberSource(f);
    text.replace(QLatin1String("<NUMBER>"), cwNumberText(number, rules));
    // A module without a serial makes the placeholder disappear instead of leaving it in the keyed
    // text.
    text.replace(QLatin1String("<SERIAL>"), f.serial ? cwNumberText(*f.serial, rules) : QString());
    // The parts come from the same source as "<NUMBER>". "599 15" gives "599" and "15"; for a
    // single word, value(1) yields an empty string, so "<2ND PART>" is replaced by nothing.
    const QStringList words = number.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    text.replace(QLatin1String("<1ST PART>"), cwNumberText(words.value(0), rules));
    text.replace(QLatin1String("<2ND PART>"), cwNumberText(words.value(1), rules));
    out.running = messageRunSwitch(text, f.isRunning);
    out.text = text;
    return out;
}

// The fixed locale keeps the digits independent of the system's settings: 9:05 becomes "0905",
// with the leading zero.
QString numberWithTime(const QString &numTx, const QTime &now)
{
    QString out = numTx;
    if (out.contains(QLatin1String("<Time>")))
        out.replace(QLatin1String("<Time>"), QLocale(QStringLiteral("de_DE")).toString(now, QStringLiteral("HHmm")));
    return out;
}

// Unlike in CW, report and number go in as they are, without digit abbreviation.
ExpandedMessage expandRttyMessage(const QString &memory, const MessageFields &f, const QTime &now)
{
    ExpandedMessage out;
    QString text = memory;
    messageFillCalls(text, f);
    text.replace(QLatin1String("<RST>"), f.rstTx);
    if (text.contains(QLatin1String("<NUMBER>"))) {
        QString number;
        // The logged exchange is sent unchanged; numberWithTime is applied just to the current
        // field.
        if (f.call.isEmpty() && !f.lastSendNumTx.isEmpty()) {
            number = f.lastSendNumTx;
        } else {
            number = numberWithTime(f.numTx, now);
            // Hands the filled exchange back so that the caller can keep what was really sent.
            // "599 <Time>" at 14:07 sends and returns "599 1407"; an exchange without the tag
            // leaves numTx unset, as does a memory without "<NUMBER>".
            if (number != f.numTx)
                out.numTx = number;
        }
        text.replace(QLatin1String("<NUMBER>"), number);
    }
    out.running = messageRunSwitch(text, f.isRunning);
    // These line ends outlast keyerSafeText only when it is called with keepLineEnds true, as
    // rttyRouteText does.
    text.replace(QLatin1String("<NEW LINE>"), QLatin1String("\r\n"));
    out.text = text;
    return out;
}

// Copies the text character by character and stops silently at kMaxMessageLength. Dropped
// characters do not use up the limit, kept line ends do.
QString keyerSafeText(const QString &text, bool keepLineEnds)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), kMaxMessageLength));
    for (const QChar c : text) {
        if (out.size() >= kMaxMessageLength)
            break;
        const ushort u = c.unicode();
        if (keepLineEnds && (u == '\r' || u == '\n')) {
            out += c;
            continue;
        }
        // The first two tests cover the ASCII controls, including CR and LF when they are not
        // kept; the category test adds the controls from 0x80 to 0x9F.
        if (u < 0x20 || u == 0x7f || c == QLatin1Char('^') || c.category() == QChar::Other_Control)
            continue;
        out += c;
    }
    return out;
}

// ---------------------------------------------------------------- ESM

const QStringList &esmSaveTitles()
{
    // Must be extended whenever esmStateFor gains a title, since nothing links the two lists.
    static const QStringList titles = {"Save QSO", "QSY",          "Split on",      "CQ",      "Exchange",
                                       "Call+Exchange", "TU + Save", "Number?", "TU msg + Save", "My Call",
                                       "S&P Msg + Save"};
    return titles;
}

// The tests run from special to general and the first match decides, so their order carries
// meaning. With focus outside the two fields, the result is the plain save.
EsmState esmStateFor(const EsmInput &in)
{
    const auto state = [](int action, const char *title) { return EsmState{action, QString::fromLatin1(title)}; };
    if (!in.on)
        return state(0, "Save QSO");
    const bool onCall = in.focus == EsmFocus::Callsign;
    const bool onNumRx = in.focus == EsmFocus::NumRx;
    // A typed frequency or "-" is caught before the running state is looked at, so both work the
    // same in run and S&P.
    if (onCall && readCallEntry(in.callText).kind == CallEntryKind::Frequency)
        return state(99, "QSY");
    if (onCall && in.callText == QLatin1String("-"))
        return state(99, "Split on");
    if (in.isRunning) {
        if (onCall && in.callText.isEmpty())
            return state(1, "CQ");
        if (onCall)
            return messageModeIsPhone(in.mode) ? state(2, "Exchange") : state(2, "Call+Exchange");
        // Has to come before the empty-field test: in this contest the QSO can be finished without
        // a received number, where others would ask for it.
        if (onNumRx && in.contestName == QLatin1String("Dx-Pedition"))
            return state(3, "TU + Save");
        if (onNumRx && in.numRxText.isEmpty())
            return state(4, "Number?");
        if (onNumRx)
            return state(3, "TU msg + Save");
    } else {
        // In S&P the call field may even be empty; the own call is offered all the same.
        if (onCall)
            return state(11, "My Call");
        if (onNumRx && in.numRxText.isEmpty())
            return state(4, "Number?");
        if (onNumRx)
            return state(12, "S&P Msg + Save");
    }
    return state(0, "Save QSO");
}

// Maps an action to the number of the message memory, which differs from the action itself: 4
// sends memory 7, 11 sends memory 4. Actions 0 and 99 reach the default and give an empty step
// with save false, so a plain save cannot be recognised from the step.
EsmStep esmStepFor(int action, SendingKind kind)
{
    EsmStep step;
    switch (action) {
    case 1: step.memory = 1, step.cqMarker = true; break;
    case 2:
        // Voice plays a finished recording. The other kinds start the exchange and leave memory at
        // 0, and RTTY also moves the focus to the received number.
        if (kind == SendingKind::Voice) {
            step.memory = 2;
        } else {
            step.startExchange = true;
            step.focusNumRx = kind == SendingKind::Rtty;
        }
        break;
    case 3: step.memory = 3, step.save = true; break;
    case 4: step.memory = 7; break;
    case 11: step.memory = 4; break;
    case 12: step.memory = 6, step.save = true; break;
    default: break;
    }
    return step;
}

// ---------------------------------------------------------------- RTTY routes

RttyRouteKind rttyRouteFor(qint64 route, const QString &mode, bool fldigiLinkExists)
{
    // Routes 3 and 4 need RTTY itself, the others accept PSK as well. Route 3 in PSK therefore
    // gives None, as does route 1 without an fldigi link or an unknown route number.
    const bool rttyOrPsk = messageModeIsRtty(mode);
    const bool rtty = mode == QLatin1String("RTTY");
    switch (route) {
    case 1: return fldigiLinkExists && rttyOrPsk ? RttyRouteKind::Fldigi : RttyRouteKind::None;
    case 2: return rttyOrPsk ? RttyRouteKind::RadioText : RttyRouteKind::None;
    case 3: return rtty ? RttyRouteKind::MicroHam : RttyRouteKind::None;
    case 4: return rtty ? RttyRouteKind::CwKeyer : RttyRouteKind::None;
    case 5: return rttyOrPsk ? RttyRouteKind::Sdc : RttyRouteKind::None;
    default: return RttyRouteKind::None;
    }
}

// Phone modes count as able to send without a further check, and in CW the RTTY route plays no
// part.
bool memoryKeysCanSend(const QString &mode, bool hasCwKeyer, qint64 rttyRoute, bool fldigiLinkExists)
{
    if (mode == QLatin1String("CW"))
        return hasCwKeyer;
    return messageModeIsPhone(mode) || rttyRouteFor(rttyRoute, mode, fldigiLinkExists) != RttyRouteKind::None;
}

std::optional<QString> rttyRouteText(RttyRouteKind route, const QString &text)
{
    // Cleaning has to come first: the backspace and the character 4 added below are control
    // characters that it would strip.
    const QString safe = keyerSafeText(text, true);
    switch (route) {
    case RttyRouteKind::None: return std::nullopt;
    // An empty text still yields the backspace and blank here, while the remaining sending routes
    // return nullopt for it.
    case RttyRouteKind::Fldigi: return QStringLiteral("\b ") + safe;
    case RttyRouteKind::RadioText: return safe.isEmpty() ? std::nullopt : std::optional(safe + QChar(4));
    case RttyRouteKind::MicroHam:
    case RttyRouteKind::CwKeyer:
    case RttyRouteKind::Sdc: return safe.isEmpty() ? std::nullopt : std::optional(safe);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- voice

QString contestVoiceMemoryKey(int number)
{
    // Number 3 gives "C_AudioMemory_3"; the second range counts from zero, so 10 gives
    // "C_Audio_Qtc_In_0" and 19 gives "C_Audio_Qtc_In_9".
    if (number >= 1 && number <= 9)
        return QStringLiteral("C_AudioMemory_%1").arg(number);
    if (number >= 10 && number <= 19)
        return QStringLiteral("C_Audio_Qtc_In_%1").arg(number - 10);
    return QString();
}

QString contestVoiceFileName(const QString &stored)
{
    // Only a name inside the recordings folder: "../" or a full path cannot lead elsewhere.
    QString name = stored;
    // Backslashes become slashes first, as not every platform treats them as separators:
    // "..\old\cq.wav" is reduced to "cq.wav".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = QFileInfo(name).fileName();
    // Null characters go before the comparison below, otherwise two dots with one between them
    // would pass it and turn into ".." afterwards.
    name.remove(QChar(0));
    if (name == QLatin1String("NIL") || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

// A negative recording length counts as zero: 3 s pause and 4.5 s recording give 7.5, a length of
// -1 gives 3.
double phoneAutoCqPeriod(double pauseSeconds, double recordingSeconds)
{
    return pauseSeconds + std::max(0.0, recordingSeconds);
}

// ---------------------------------------------------------------- requests nothing acts on

QString untunedFrequencyLine(RadioAnswer radio, double kHz)
{
    // One decimal with a point in any locale: 14025.04 is shown as "14025.0".
    const QString qrg = QString::number(kHz, 'f', 1);
    switch (radio) {
    case RadioAnswer::NotConnected:
        return QCoreApplication::translate("ContestMessages", "The radio is not connected: %1 kHz was not tuned.").arg(qrg);
    case RadioAnswer::Silent:
        return QCoreApplication::translate("ContestMessages", "The radio does not answer: %1 kHz was not tuned.").arg(qrg);
    case RadioAnswer::Answers: break;
    }
    return QString();
}

// A missing CW way takes precedence, so closedWayReason is ignored in that case. Otherwise the
// reason is placed in front as a full sentence.
QString unsentCwMessageLine(bool cwWaySetUp, const QString &closedWayReason, int memory)
{
    if (!cwWaySetUp)
        return QCoreApplication::translate("ContestMessages",
                                           "No keyer is connected (Preferences, Keyer): F%1 was not sent.")
            .arg(memory);
    if (!closedWayReason.isEmpty())
        return QCoreApplication::translate("ContestMessages", "%1 F%2 was not sent.").arg(closedWayReason).arg(memory);
    return QString();
}

} // namespace tvk::contest
