#pragma once
// The program-wide contest settings: one table of every key with its type,
// the fallback a reader applies, the control of the contest preferences that
// edits it and when that control writes it. Every reader (the contest window,
// the modules, the network and keyer services) goes through here, so a
// fallback lives in one place. A fallback is applied on each read and never
// written back: the settings file is hand-editable, so nothing in it is
// trusted to be in range.
#include <QList>
#include <QString>

#include <limits>
#include <optional>

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

enum class ContestSettingType { Boolean, Integer, Double, Text, ColourList };
enum class ContestSettingWrite { AtOnce, EndOfEditing, AtSave };

struct ContestSettingSpec {
    QString key;
    ContestSettingType type = ContestSettingType::Text;
    ContestSettingWrite written = ContestSettingWrite::AtOnce;
    QString control;  // the editing control, as the preferences sheet names it
    // Integers outside [minimum, maximum] read as `fallback`.
    qint64 minimum = std::numeric_limits<qint64>::min();
    qint64 maximum = std::numeric_limits<qint64>::max();
    qint64 fallback = 0;
    // Texts: a blank value reads as this (host texts are also trimmed and,
    // when longer than a host name can be, read as this too).
    QString textFallback;
    bool isHost = false;
};

// Every key of the contest settings, numbered families expanded
// ("C_CwMemory_201" ... "C_CwMemory_208").
const QList<ContestSettingSpec> &contestSettingTable();
// The row of a key; null for a key that is not a contest setting.
const ContestSettingSpec *contestSetting(const QString &key);

// The longest host text a reader accepts (a DNS name's limit).
inline constexpr int kContestHostMaxLength = 253;

// Reads through the table. A key without a row reads as the store answers.
bool contestBool(const platform::UserDefaults &d, const QString &key);
qint64 contestInteger(const platform::UserDefaults &d, const QString &key);
double contestDouble(const platform::UserDefaults &d, const QString &key);
QString contestText(const platform::UserDefaults &d, const QString &key);

// ---- typed readers

// "C_AutoCqIdx" / "C_AutoCqPhoneIdx" in seconds (tenths stored).
double contestAutoCqPause(const platform::UserDefaults &d);
double contestAutoCqPhonePause(const platform::UserDefaults &d);

// The rules for numbers and reports sent in CW. Both zero rules found on:
// the leading-zero rule wins.
struct ContestNumberRules {
    bool cutZero = false;      // "C_Cut_Zero"
    bool leadZeroToT = false;  // "C_Lead_0toT"
    bool zeroToT = false;      // "C_0toT"
    bool oneToA = false;       // "C_1toA"
    bool nineToN = false;      // "C_9toN"
    bool rstNineToN = false;   // "C_Rst9toN"
};
ContestNumberRules readContestNumberRules(const platform::UserDefaults &d);
// "C_Cut_Zero": a text of two or more characters loses its leading zeros.
QString contestCutZero(const QString &text);
// A number as sent in CW: leading zeros cut first, then the letter rules.
QString contestCwNumber(const QString &number, const ContestNumberRules &rules);
// A report as sent in CW (599 → 5NN).
QString contestCwReport(const QString &report, const ContestNumberRules &rules);

// The five N1MM-style broadcasts.
enum class ContestBroadcast { Info, Radio, Spot, Contact, Score };
struct ContestBroadcastTarget {
    bool enabled = false;
    QString host;
    quint16 port = 0;
};
QString contestBroadcastName(ContestBroadcast kind);  // "N1mmInfo" ...
ContestBroadcastTarget contestBroadcastTarget(const platform::UserDefaults &d, ContestBroadcast kind);

struct ContestSkimmerLink {
    bool use = false;
    QString host;
    quint16 port = 0;
    qint64 channel = 0;
};
ContestSkimmerLink contestSkimmerLink(const platform::UserDefaults &d);

struct ContestSdcLink {
    QString host;
    quint16 port = 0;
};
ContestSdcLink contestSdcLink(const platform::UserDefaults &d);

// The numbered keys of the memories and the QTC texts.
QString contestCwMemoryKey(int tag);    // 201 ... 208
QString contestRttyMemoryKey(int tag);  // 301 ... 308
QString contestAudioMemoryKey(int n);   // 1 ... 8

// ---- score-board passwords: credential items, one per board

// "SB_Password" for board 1, "SB_Password_2" for board 2.
QString contestScoreBoardPasswordKey(int board);
// The credential store's item, else the Base64 value an earlier installation
// left in the settings under the same key; nothing when neither holds one.
std::optional<QString> readContestScoreBoardPassword(const platform::UserDefaults &d, int board);
// Stores the password as the board's credential item (an empty one removes
// it) and then deletes a value the settings still hold; false with the
// reason when the credential store did not take it (nothing else changes).
bool saveContestScoreBoardPassword(platform::UserDefaults &d, int board, const QString &password,
                                   QString *error = nullptr);

// A recording choice that plays nothing.
inline const QString kContestNoRecording = QStringLiteral("NIL");

} // namespace tvk::contest
