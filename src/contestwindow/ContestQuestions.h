#pragma once
// The questions some contests ask before their log is made (in-area or not,
// power class, bonus stations, club membership, special DOKs, the dupe rule
// of the generic contest, the top CW speed) and the settings rows their
// answers become. The modules read these rows by name when they load, so
// names and value forms are fixed.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tvk::contest {

struct ContestQuestion {
    enum class Kind : std::uint8_t {
        YesNo,   // buttons "No" (default) then "Yes"; "1" for Yes, else "0"
        List,    // a text field with the call-sign rules; Okay or Cancel
        Choice,  // one button per value
    };
    Kind kind = Kind::YesNo;
    QString row;              // the settings row the answer goes to
    QString message;
    QString informative;      // Choice only; may be empty
    QStringList buttons;      // Choice only
    QStringList values;       // Choice only: the value of each button
    // List only:
    bool tallField = false;   // 200 × 72 instead of 200 × 24
    bool removeBlanks = false;
    bool cancelKeepsStart = false;  // Cancel answers the start text, else an empty text
    QString startText;        // the bonus-station defaults come from data
    // Asked only after Yes to the question before it (the rover question);
    // unasked it answers "0".
    bool onlyAfterYes = false;
};

struct ContestQuestionSet {
    QString contest;
    QList<ContestQuestion> questions;  // in the order they are asked
    QStringList rowOrder;              // the order the rows are written
};

// The contest's questions, nullopt for a contest that asks nothing.
std::optional<ContestQuestionSet> questionsForContest(const QString &contest);
// Every contest that asks (tests go over all of them).
QStringList contestsWithQuestions();

// The default start texts of the bonus-station questions, by contest, as
// shipped (an empty text where none is given).
QString bonusStationDefault(const QString &contest);

// Whoever asks: alerts in the dialog, scripted answers in tests.
class QuestionAsker {
public:
    virtual ~QuestionAsker() = default;
    virtual bool askYesNo(const QString &message) = 0;
    // nullopt: Cancel.
    virtual std::optional<QString> askList(const QString &message, const QString &startText, bool tallField) = 0;
    // The index of the button pressed.
    virtual int askChoice(const QString &message, const QString &informative, const QStringList &buttons) = 0;
};

using SettingsRows = QList<QPair<QString, QString>>;

// Asks the contest's questions in order and answers its rows in their
// writing order; nothing for a contest that asks nothing.
SettingsRows askContestQuestions(const QString &contest, QuestionAsker &asker);
// The same for a given set of questions.
SettingsRows askQuestionSet(const ContestQuestionSet &set, QuestionAsker &asker);

} // namespace tvk::contest
