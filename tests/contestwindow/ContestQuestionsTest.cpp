// The contest questions run with scripted answers: the questions each
// contest asks, in order, and the rows their answers become.
#include <gtest/gtest.h>

#include <QQueue>

#include "contestwindow/ContestQuestions.h"

using namespace tvk::contest;

namespace {

// One scripted answer: Yes/No "y"/"n"; a list "=TEXT" (Okay with TEXT) or
// "cancel"; a choice "#2" (the third button).
class ScriptedAsker : public QuestionAsker {
public:
    // The script is taken by value and moved in, so a Case keeps its own list. Answers are used
    // from the front, one for each question, whatever its kind.
    explicit ScriptedAsker(QStringList script) : m_script(std::move(script)) {}
    // Just the exact text "y" counts as Yes. Anything else is No, and that includes the empty
    // string next() returns once the script has run out.
    bool askYesNo(const QString &message) override
    {
        asked << message;
        return next() == QLatin1String("y");
    }
    // startTexts and tall get one entry per list question, while asked gets one for questions of
    // every kind. Index 0 here is therefore the first list question, even if a Yes/No question
    // came before it.
    std::optional<QString> askList(const QString &message, const QString &startText, bool tallField) override
    {
        asked << message;
        startTexts << startText;
        tall << tallField;
        const QString a = next();
        // Cancel has to be told apart before the first character is dropped. It gives no value at
        // all, whereas "=" alone would be Okay with an empty text.
        if (a == QLatin1String("cancel"))
            return std::nullopt;
        // The "=" mark is cut off unchecked: "=k3abc, w3xyz" answers "k3abc, w3xyz". The text
        // stays in the case the script has, so upper case in a row is the work of the tested code.
        return a.mid(1);
    }
    int askChoice(const QString &message, const QString &informative, const QStringList &buttons) override
    {
        asked << message;
        informatives << informative;
        choiceButtons << buttons;
        // "#2" becomes "2" and then button index 2, counted from 0. toInt() gives 0 for text that
        // is no number, so a script that has run out picks the first button, with the failure
        // already noted in next().
        return next().mid(1).toInt();
    }
    // The single way to an answer, so one check covers the three kinds of question. ADD_FAILURE is
    // not fatal and may stand in a function that returns a value, which the ASSERT macros may not.
    // The test goes on with an empty answer.
    QString next()
    {
        // takeFirst() must not be called on an empty list.
        if (m_script.isEmpty()) {
            ADD_FAILURE() << "a question more than scripted";
            return QString();
        }
        return m_script.takeFirst();
    }
    // The counterpart of the check in next(): that one reports a question too many, this one lets
    // a test notice a question too few.
    bool allUsed() const { return m_script.isEmpty(); }

    QStringList asked;
    QStringList startTexts;
    QList<bool> tall;
    QStringList informatives;
    QList<QStringList> choiceButtons;

private:
    QStringList m_script;
};

// Builds expected rows from literals, in the order given and without merging equal keys.
SettingsRows rows(std::initializer_list<std::pair<const char *, const char *>> list)
{
    SettingsRows out;
    for (const auto &[k, v] : list)
        out << qMakePair(QString::fromUtf8(k), QString::fromUtf8(v));
    return out;
}

} // namespace

TEST(ContestQuestions, EveryContestAsksItsQuestionsAndWritesItsRows)
{
    // One contest with one way of answering it. script and messages have the same length, as each
    // question uses up one answer; both are empty for a contest that asks nothing.
    struct Case {
        const char *contest;
        QStringList script;
        QStringList messages;  // in the order asked
        SettingsRows expected;
    };
    // The answer becomes a BonusStation row in upper case. Pennsylvania keeps the blank after the
    // comma ("K3ABC, W3XYZ"), while the UKEICC and Maidenhead contests drop it ("G3ABC,EI2XYZ").
    const QString bonus = QStringLiteral("Callsigns of the Bonus stations separated by comma");
    // The question is shared, the value of a button is not: "#2" gives 3.0 in Wisconsin, 2.0 in
    // Vermont, 4.0 in New Jersey and 5.0 in New Mexico.
    const QString power = QStringLiteral("What is your power level?");
    const auto area = [](const char *place) { return QStringLiteral("Are you working from %1?").arg(QString::fromUtf8(place)); };
    // Texas has two cases because of this question. After "y" to the area it is asked; after "n"
    // it is skipped, yet the row IsRoverStn is still written, as "0". Tennessee answered "n" shows
    // the same.
    const QString rover = QStringLiteral("Are you a Rover or Mobile station?");
    // Rows need not follow the order of the questions. Pennsylvania asks for area, bonus stations
    // and QRP, but its rows are PA-Station, QRP-Station and BonusStation. A cancelled bonus list
    // still gives a row, here with an empty value (Idaho, Arkansas, Kansas). A new contest with
    // questions needs a case here, or the check at the end of the test fails.
    const std::vector<Case> cases = {
        {"RSGB Commonwealth Contest", {"y"}, {"Are you running a Headquarter startion?"}, rows({{"HQ-Station", "1"}})},
        {"7th Call Area QSO Party", {"n"}, {area("W7")}, rows({{"W7-Station", "0"}})},
        {"New England QSO Party", {"y"}, {area("New England")}, rows({{"W1-Station", "1"}})},
        {"Pennsylvania QSO Party", {"n", "=k3abc, w3xyz", "y"},
         {area("Pennsylvania"), bonus, "Are you elegible for the QRP Operation Multiplier?"},
         rows({{"PA-Station", "0"}, {"QRP-Station", "1"}, {"BonusStation", "K3ABC, W3XYZ"}})},
        {"California QSO Party", {"y"}, {area("California")}, rows({{"W6-Station", "1"}})},
        {"Washington State Salmon Run", {"y"}, {area("Washington")}, rows({{"WA-Station", "1"}})},
        {"Wisconsin QSO Party", {"y", "#2"}, {area("Wisconsin"), power},
         rows({{"WI-Station", "1"}, {"Power_Multi", "3.0"}})},
        {"Oklahoma QSO Party", {"y"}, {area("Oklahoma")}, rows({{"OK-Station", "1"}})},
        {"New York QSO Party", {"y"}, {area("New York")}, rows({{"NY-Station", "1"}})},
        {"Iowa QSO Party", {"y"}, {area("Iowa")}, rows({{"IO-Station", "1"}})},
        {"Illinois QSO Party", {"y"}, {area("Illinois")}, rows({{"IL-Station", "1"}})},
        {"Michigan QSO Party", {"y"}, {area("Michigan")}, rows({{"MI-Station", "1"}})},
        {"Ohio QSO Party", {"y"}, {area("Ohio")}, rows({{"OH-Station", "1"}})},
        {"WFDA Winter Field Day", {"#2"}, {power}, rows({{"Power_Multi", "4.0"}})},
        {"Ontario QSO Party", {"n"}, {area("Ontario")}, rows({{"Ontario-Station", "0"}})},
        {"Missouri QSO Party", {"y"}, {area("Missouri")}, rows({{"MO-Station", "1"}})},
        {"Minnesota QSO Party", {"y"}, {area("Minnesota")}, rows({{"MN-Station", "1"}})},
        {"Pro CW Contest", {"y"}, {"Are you a member of a CW club?"}, rows({{"ClubMember", "1"}})},
        {"HSW Aktivit\u00e4tswettbewerb", {"=h01, h02"}, {"Enter SDOKs for this year seperated by comma"},
         rows({{"SDOKs", "H01, H02"}})},
        {"Colorado QSO Party", {"n", "#2"}, {area("Colorado"), power},
         rows({{"CO-Station", "0"}, {"Power_Multi", "3.0"}})},
        {"UKEICC 80m Contest", {"=g3abc, ei2xyz"}, {bonus}, rows({{"BonusStation", "G3ABC,EI2XYZ"}})},
        {"Florida QSO Party", {"y", "#1"}, {area("Florida"), power},
         rows({{"FL-Station", "1"}, {"Power_Multi", "2.0"}})},
        {"Arizona QSO Party", {"y"}, {area("Arizona")}, rows({{"AZ-Station", "1"}})},
        {"General Contest", {"#3"}, {"How many QSOs are allowed?"}, rows({{"DupeCheckMode", "3"}})},
        {"Maidenhead Mayhem Contest", {"=w1aw, k1abc"}, {bonus}, rows({{"BonusStation", "W1AW,K1ABC"}})},
        {"Vermont QSO Party", {"y", "#2"}, {area("Vermont"), power},
         rows({{"VT-Station", "1"}, {"Power_Multi", "2.0"}})},
        {"Idaho QSO Party", {"y", "cancel", "n"}, {area("Idaho"), bonus, "Are you elegible for a QRP operation?"},
         rows({{"ID-Station", "1"}, {"QRP-Station", "0"}, {"BonusStation", ""}})},
        {"Arkansas QSO Party", {"y", "cancel", "y"}, {area("Arkansas"), bonus, rover},
         rows({{"AR-Station", "1"}, {"IsRoverStn", "1"}, {"BonusStation", ""}})},
        {"Kentucky QSO Party", {"n", "#0", "=k4abc"}, {area("Kentucky"), power, bonus},
         rows({{"KY-Station", "0"}, {"Power_Multi", "1.0"}, {"BonusStation", "K4ABC"}})},
        {"Alabama QSO Party", {"y"}, {area("Alabama")}, rows({{"AL-Station", "1"}})},
        {"Hawai\u2019i QSO Party", {"y"}, {area("Hawai")}, rows({{"HI-Station", "1"}})},
        {"Kansas QSO Party", {"y", "cancel"}, {area("Kansas"), bonus}, rows({{"KS-Station", "1"}, {"BonusStation", ""}})},
        {"Tennessee QSO Party", {"n", "=w4abc"}, {area("Tennessee"), bonus},
         rows({{"TN-Station", "0"}, {"IsRoverStn", "0"}, {"BonusStation", "W4ABC"}})},
        {"Texas QSO Party", {"n"}, {area("Texas")}, rows({{"TX-Station", "0"}, {"IsRoverStn", "0"}})},
        {"Texas QSO Party", {"y", "y"}, {area("Texas"), rover}, rows({{"TX-Station", "1"}, {"IsRoverStn", "1"}})},
        {"New Hampshire QSO Party", {"y"}, {area("New Hampshire")}, rows({{"NH-Station", "1"}})},
        {"New Jersey QSO Party", {"y", "#2"}, {area("New Jersey"), power},
         rows({{"NJ-Station", "1"}, {"Power_Multi", "4.0"}})},
        {"South Dakota QSO Party", {"y", "=k0abc"}, {area("South Dakota"), bonus},
         rows({{"SD-Station", "1"}, {"BonusStation", "K0ABC"}})},
        {"Nevada QSO Party HF", {"y"}, {area("Nevada")}, rows({{"NV-Station", "1"}})},
        {"New Mexico QSO Party", {"y", "#2"}, {area("New Mexico"), power},
         rows({{"NM-Station", "1"}, {"Power_Multi", "5.0"}})},
        {"K1USN Slow Speed Open", {"#0"}, {"What is your maximal used speed?"}, rows({{"Speed_Multi", "3.0"}})},
        {"CQ WPX CW/SSB", {}, {}, {}},
    };
    QStringList covered;
    for (const Case &c : cases) {
        // A new asker for each case, so neither recorded questions nor unused answers carry over
        // to the next contest.
        ScriptedAsker asker(c.script);
        const SettingsRows got = askContestQuestions(QString::fromUtf8(c.contest), asker);
        // EXPECT rather than ASSERT, with the contest's name printed: one wrong contest doesn't
        // hide the results of those after it.
        EXPECT_EQ(asker.asked, c.messages) << c.contest;
        EXPECT_EQ(got, c.expected) << c.contest;
        EXPECT_TRUE(asker.allUsed()) << c.contest;
        covered << QString::fromUtf8(c.contest);
    }
    // The check runs one way. A contest listed as having questions must have a case above, but a
    // case may also name a contest without questions, as CQ WPX does.
    for (const QString &contest : contestsWithQuestions())
        EXPECT_TRUE(covered.contains(contest)) << contest.toStdString();
}

// Checks what the asker is told besides the message: field height, button texts and the
// informative line. The answers just have to carry the run through to its end.
TEST(ContestQuestions, ListsAndChoicesLookAsTheContestSays)
{
    ScriptedAsker sdok({"=x"});
    askContestQuestions(QStringLiteral("HSW Aktivit\u00e4tswettbewerb"), sdok);
    // Comparing the whole list also shows that exactly one list question was asked.
    EXPECT_EQ(sdok.tall, QList<bool>{true});
    // Three answers, as this contest asks for area, bonus stations and QRP. The middle one alone
    // is a list, so tall still has a single entry.
    ScriptedAsker bonus({"y", "=x", "n"});
    askContestQuestions(QStringLiteral("Pennsylvania QSO Party"), bonus);
    EXPECT_EQ(bonus.tall, QList<bool>{false});

    ScriptedAsker wfda({"#0"});
    askContestQuestions(QStringLiteral("WFDA Winter Field Day"), wfda);
    // value(0) returns an empty default where there is no entry, so a question that was not asked
    // fails the comparison instead of reading past the end of the list.
    EXPECT_EQ(wfda.choiceButtons.value(0), (QStringList{">100 W", "<=100 W", "QRP"}));
    EXPECT_EQ(wfda.informatives.value(0), QStringLiteral("Used to get the power level multiplier"));
    ScriptedAsker general({"#0"});
    askContestQuestions(QStringLiteral("General Contest"), general);
    EXPECT_EQ(general.informatives.value(0), QString());
    // The empty informative text above would also come from value(0) on an empty list. The four
    // buttons show that a choice really was asked.
    EXPECT_EQ(general.choiceButtons.value(0).size(), 4);
    ScriptedAsker speed({"#0"});
    askContestQuestions(QStringLiteral("K1USN Slow Speed Open"), speed);
    EXPECT_EQ(speed.informatives.value(0), QStringLiteral("Used to get the speed multiplier"));
}

TEST(ContestQuestions, BonusDefaultsComeFromTheShippedData)
{
    // Shipped empty (the sponsors' lists change yearly); each contest that
    // offers a start text has an entry.
    for (const char *contest : {"Maidenhead Mayhem Contest", "Idaho QSO Party", "Arkansas QSO Party",
                                "Kentucky QSO Party", "Kansas QSO Party", "Tennessee QSO Party",
                                "South Dakota QSO Party"}) {
        const auto set = questionsForContest(QString::fromUtf8(contest));
        // ASSERT, because the set is dereferenced right after.
        ASSERT_TRUE(set.has_value()) << contest;
        // Without this flag a set that has no bonus question would pass, as the loop would compare
        // nothing.
        bool offered = false;
        for (const ContestQuestion &q : set->questions)
            if (q.row == QLatin1String("BonusStation")) {
                offered = true;
                // Compared with the looked-up default and not with a literal, so new data doesn't
                // break the test as long as question and lookup agree.
                EXPECT_EQ(q.startText, bonusStationDefault(QString::fromUtf8(contest))) << contest;
            }
        EXPECT_TRUE(offered) << contest;
    }
    // Cancel answers the start text for Kansas and Arkansas, the empty list
    // for Maidenhead Mayhem (start texts put in as the data file gives them).
    struct CancelCase {
        const char *contest;
        QStringList script;
        const char *bonusRow;
    };
    for (const CancelCase &c : {CancelCase{"Kansas QSO Party", {"n", "cancel"}, "W0AAA"},
                                CancelCase{"Arkansas QSO Party", {"y", "cancel", "y"}, "W0AAA"},
                                CancelCase{"Maidenhead Mayhem Contest", {"cancel"}, ""}}) {
        // A local set whose start texts can be changed. The contests used here are among those the
        // loop above asserted to have a set, so the optional is dereferenced without another
        // check.
        ContestQuestionSet set = *questionsForContest(QString::fromUtf8(c.contest));
        for (ContestQuestion &q : set.questions)
            if (q.kind == ContestQuestion::Kind::List)
                q.startText = QStringLiteral("W0AAA");
        ScriptedAsker asker(c.script);
        // askQuestionSet() takes the changed set itself; askContestQuestions() takes just a name
        // and could not be given these start texts.
        const SettingsRows got = askQuestionSet(set, asker);
        // One entry shows that each of these contests asks a single list question and that the
        // changed start text reached it.
        EXPECT_EQ(asker.startTexts, QStringList{"W0AAA"}) << c.contest;
        // Looked up by key because its place differs: in the Arkansas case above it is the third
        // row, in Kansas the second.
        const auto bonusRow = std::find_if(got.begin(), got.end(), [](const auto &r) { return r.first == "BonusStation"; });
        // The row must exist even when its value is empty; a missing row is not the same as an
        // empty one. The iterator is also dereferenced below.
        ASSERT_NE(bonusRow, got.end()) << c.contest;
        EXPECT_EQ(bonusRow->second, QString::fromUtf8(c.bonusRow)) << c.contest;
    }
}
