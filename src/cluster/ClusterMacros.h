#pragma once
// The cluster window's macro commands and its terminal clean-up rule.
#include <QString>

#include <functional>
#include <optional>

#include "logbook/QsoClass.h"

namespace tvk::cluster {

inline constexpr int kClusterMacroCount = 8;

struct ExpandedMacro {
    QString text;
    bool sendNow = false;  // the command held "<TX>": it goes out at once, LF appended
};

// Fills the placeholders of a macro command: "<Call>", "<Manager>", "<Grid4>",
// "<Grid6>", "<QRG>" from the QSO being entered, the "<Last...>" ones from the
// last QSO logged (asked only when the command names one). Nothing when the
// command is shorter than 2 characters.
std::optional<ExpandedMacro> expandClusterMacro(const QString &command, const logbook::QsoClass &active,
                                                const std::function<std::optional<logbook::QsoClass>()> &lastLogged);

// Command index of a window macro button (tags 10 ... 17); nothing for other tags.
std::optional<int> clusterMacroIndexForTag(int tag);

// The longest line a node may send: longer ones are dropped by the intake.
inline constexpr qsizetype kClusterMaxLine = 64 * 1024;
// A terminal shows this much of a line: laying out a longer one again for
// every piece that arrives would hold the window.
inline constexpr qsizetype kClusterTerminalMaxLine = 4096;
inline constexpr qsizetype kClusterTerminalLimit = 100000;
inline constexpr qsizetype kClusterTerminalKeep = 50000;
// The text a terminal keeps at a clean-up: its last 50,000 characters once it
// holds more than 100,000; nothing while it is within the limit.
std::optional<QString> clusterTrimmedTerminal(const QString &text);
// The part of a received chunk a terminal shows: a line is shown up to
// `maxLine` characters, the rest of it (up to its LF) is left out.
// `lineLength` carries the length of the unfinished line from chunk to chunk.
QString clusterTerminalText(const QString &chunk, qsizetype &lineLength, qsizetype maxLine);

} // namespace tvk::cluster
