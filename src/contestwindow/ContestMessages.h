#pragma once
// The contest window's messages as values: the memory texts with their
// placeholders filled, the rules for abbreviating digits, what Enter does
// under ESM, which RTTY route a text takes, and the voice memory of a key.
// Nothing here touches a keyer or a widget; the window hands the results on.
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>

#include <optional>

#include "contest/store/ContestSettings.h"

namespace tvk::contest {

// ---- placeholders

// What the placeholders are filled from, as the entry line shows it now.
struct MessageFields {
    QString myCall;         // the log's own call; "NOCALL" when it has none
    QString call;           // the call field
    QString sentCall;       // the call as far as it has been keyed
    QString rstTx;          // the sent-report field
    QString numTx;          // the sent-exchange field
    QString lastSendNumTx;  // the sent exchange of the last logged QSO
    std::optional<QString> serial;  // the module's next serial for the band, when it has one
    bool isRunning = true;
};

struct ExpandedMessage {
    QString text;
    // Set when "<RUN>" or "<S&P>" changed the running state.
    std::optional<bool> running;
    // RTTY: the sent-exchange field after "<Time>" was filled in.
    std::optional<QString> numTx;
};

// A sent number with the operator's letter rules (the leading-zero cut is
// already in the field, so it is not applied again).
QString cwNumberText(const QString &number, const ContestNumberRules &rules);

ExpandedMessage expandCwMessage(const QString &memory, const MessageFields &fields, const ContestNumberRules &rules);
// RTTY knows no serial or word placeholders: those stay as typed. "<Time>"
// in the sent exchange becomes `now` as "HHmm".
ExpandedMessage expandRttyMessage(const QString &memory, const MessageFields &fields, const QTime &now);
// The sent exchange with "<Time>" filled in.
QString numberWithTime(const QString &numTx, const QTime &now);

// Keyers and fldigi read control characters (and fldigi "^" commands) as
// orders; texts built from typed calls and exchanges lose them and are
// bounded. Line ends survive for RTTY.
inline constexpr int kMaxMessageLength = 500;
QString keyerSafeText(const QString &text, bool keepLineEnds);

// ---- ESM

enum class EsmFocus { None, Callsign, NumRx, Other };

struct EsmInput {
    bool on = false;
    EsmFocus focus = EsmFocus::None;
    QString callText;
    QString numRxText;
    QString mode;
    QString contestName;
    bool isRunning = true;
};

struct EsmState {
    int action = 0;  // 0 save only, 1 CQ, 2 call+exchange, 3 TU+save, 4 number?, 11 own call, 12 S&P+save, 99 QSY/split
    QString saveTitle;
};
EsmState esmStateFor(const EsmInput &input);
// Every title esmStateFor gives the save button (the button is made wide enough for each).
const QStringList &esmSaveTitles();

enum class SendingKind { Cw, Rtty, Voice };
// What one ESM action sends and does, by the way the mode sends.
struct EsmStep {
    int memory = 0;           // the message to send (0: none)
    bool startExchange = false;
    bool focusNumRx = false;  // after the exchange start
    bool save = false;        // save the QSO after the message
    bool cqMarker = false;    // mark the CQ on the band map after the message
};
EsmStep esmStepFor(int action, SendingKind kind);

// ---- RTTY routes

enum class RttyRouteKind { None, Fldigi, RadioText, MicroHam, CwKeyer, Sdc };
// The route that carries a text in this mode; None when the mode does not fit.
RttyRouteKind rttyRouteFor(qint64 route, const QString &mode, bool fldigiLinkExists);
// Whether the memory keys have a way out in this mode: the keyer in CW, the
// RTTY route in RTTY and PSK, the voice keyer in SSB and FM.
bool memoryKeysCanSend(const QString &mode, bool hasCwKeyer, qint64 rttyRoute, bool fldigiLinkExists);
// The text as it goes out on the route: fldigi gets a backspace and a blank
// before it, the radio the end-of-transmission character after it. Nothing
// when an empty text would go out on a route that keys for it alone.
std::optional<QString> rttyRouteText(RttyRouteKind route, const QString &text);

// ---- voice

// The setting holding voice memory n: 1-9 the memories, 10-19 the QTC
// messages; empty for any other n.
QString contestVoiceMemoryKey(int number);
// The stored file name reduced to a name within the recordings folder;
// empty for none ("NIL").
QString contestVoiceFileName(const QString &stored);
// Phone auto-CQ: the next CQ starts the pause after the recording's end.
double phoneAutoCqPeriod(double pauseSeconds, double recordingSeconds);

// ---- requests nothing acts on

// What the window knows of radio 1: no link open, a link open that has not
// reported a frequency yet, or a radio that answers.
enum class RadioAnswer : std::uint8_t { NotConnected, Silent, Answers };
// The status line for a frequency typed to tune to; empty when the radio answers.
QString untunedFrequencyLine(RadioAnswer radio, double kHz);
// The status line for a CW message (memory n) that cannot go out: no CW way
// set up, or the reason its way is closed ("The keyer is not connected.");
// empty when it goes out.
QString unsentCwMessageLine(bool cwWaySetUp, const QString &closedWayReason, int memory);

} // namespace tvk::contest
