#pragma once
// The operator's macros of the Icom control windows and the radio-clock
// frames. A macro command is one or more complete CI-V frames separated by
// ","; a frame is blank-separated hexadecimal bytes from FE FE to FD. A text
// with a piece that is no hexadecimal number, or a frame that is not a whole
// CI-V frame, is refused as a whole and the refusal names the piece: half a
// macro reaching the radio is worse than none.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "rig/icom/IcomProfile.h"

namespace tvk::rig::icom {

struct IcomMacroParse {
    QList<QByteArray> frames;
    QString badPiece;  // the token or frame text refused; empty when good
    QString problem;   // what is wrong with it, for the editor
    bool ok() const { return badPiece.isEmpty(); }
};

// A whole command text: frames at every ","; blanks (any number) separate bytes.
// An empty piece (a comma too many) is passed over, and so is, on the
// IC-9700, a piece shorter than four characters: the other frames still go.
IcomMacroParse parseIcomMacro(const QString &command, IcomModel model);
// One frame (a mode macro is sent as one frame, never split at ",").
IcomMacroParse parseIcomMacroFrame(const QString &frame);

// The 16 macros and 4 mode macros (0 CW, 1 data, 2 SSB, 3 AM/FM) of a window,
// kept as one list of 36 texts under the model's key ("IC9700MacrosData").
struct IcomMacroSet {
    static constexpr int kMacros = 16;
    static constexpr int kModeMacros = 4;
    static constexpr int kStored = 2 * kMacros + kModeMacros;
    QStringList titles = QStringList(kMacros, QString());
    QStringList commands = QStringList(kMacros, QString());
    QStringList modeCommands = QStringList(kModeMacros, QString());

    static QString settingsKey(IcomModel model);
    // A stored list of any other length leaves every macro empty.
    static IcomMacroSet fromStored(const QStringList &stored);
    QStringList toStored() const;
    static IcomMacroSet load(IcomModel model);
    void save(IcomModel model) const;
};

// The mode macro a mode change runs (-1: none), and the span setting key it
// reads ("AutoScopeWidth_Cw" …; empty: the span stays), by the radio's mode
// code and data flag.
int icomModeMacroIndex(IcomModel model, int modeCode, bool data);
QString icomAutoSpanKey(IcomModel model, int modeCode, bool data);
// The four span setting keys in popup order: CW, data, SSB, FM.
QStringList icomAutoSpanKeys(IcomModel model);
// The half-span of span choice 1..7 in kHz (2.5 … 250); nothing for others.
std::optional<double> icomAutoSpanHalfKHz(int choice);

// The clock frames for a press at `now`, already in the zone the radio is to
// show (UTC or local): the date and time of the next minute, and how long to
// wait so they leave 0.2 s before that minute begins. Nothing for a model
// without a clock setting (IC-7610).
struct IcomClockFrames {
    QByteArray dateBody, timeBody;  // command … data, without header and FD
    qint64 delayMs = 0;
};
std::optional<IcomClockFrames> icomClockFrames(IcomModel model, const QDateTime &now);

} // namespace tvk::rig::icom
