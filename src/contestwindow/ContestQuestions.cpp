/*
 * Keeps a fixed table of question sets, one per contest, and turns the answers to a set into
 * settings rows. Small builders fill in the questions, questionTable() assembles them once, and
 * questionsForContest() finds a set by its contest name. askQuestionSet() puts the questions to
 * the QuestionAsker in list order, keeps each answer under its row name and then emits the rows in
 * rowOrder. Asking order and writing order are therefore independent, and the row name is the only
 * link between them.
 */
#include "contestwindow/ContestQuestions.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace tvk::contest {

namespace {

using Kind = ContestQuestion::Kind;

ContestQuestion yesNoQuestion(const char *row, const QString &message)
{
    ContestQuestion q;
    q.kind = Kind::YesNo;
    q.row = QString::fromUtf8(row);
    q.message = message;
    return q;
}

// Decodes a UTF-8 literal and forwards; the QString overload serves texts composed at run time, as
// in areaQuestion().
ContestQuestion yesNoQuestion(const char *row, const char *message)
{
    return yesNoQuestion(row, QString::fromUtf8(message));
}

// The in-area question of a QSO party.
ContestQuestion areaQuestion(const char *row, const char *place)
{
    return yesNoQuestion(row, QStringLiteral("Are you working from %1?").arg(QString::fromUtf8(place)));
}

ContestQuestion roverQuestion()
{
    ContestQuestion q = yesNoQuestion("IsRoverStn", "Are you a Rover or Mobile station?");
    // askQuestionSet() tests this against the first question of the set, so the rover question
    // belongs in a set that opens with the in-area question. After an opening List or Choice
    // question the row would be "0" without asking.
    q.onlyAfterYes = true;
    return q;
}

// What Cancel answers: an empty text, or the start text unchanged.
enum class BonusCancel : std::uint8_t { Empty, KeepsStart };
// Whether listAnswer() strips spaces from typed text: "ab, cd" becomes "AB,CD" with Removed and
// "AB, CD" with Kept.
enum class BonusBlanks : std::uint8_t { Kept, Removed };

ContestQuestion bonusQuestion(const QString &contest, BonusCancel cancel, BonusBlanks blanks, bool withDefault)
{
    ContestQuestion q;
    q.kind = Kind::List;
    q.row = QStringLiteral("BonusStation");
    q.message = QStringLiteral("Callsigns of the Bonus stations separated by comma");
    q.cancelKeepsStart = cancel == BonusCancel::KeepsStart;
    q.removeBlanks = blanks == BonusBlanks::Removed;
    // Without a default the start text stays empty, so Cancel then answers an empty text whichever
    // BonusCancel is given.
    if (withDefault)
        q.startText = bonusStationDefault(contest);
    return q;
}

ContestQuestion choiceQuestion(const char *row, const char *message, const char *informative,
                               std::initializer_list<std::pair<const char *, const char *>> buttons)
{
    ContestQuestion q;
    q.kind = Kind::Choice;
    q.row = QString::fromUtf8(row);
    q.message = QString::fromUtf8(message);
    q.informative = QString::fromUtf8(informative);
    // Titles and values are appended in pairs, because askQuestionSet() uses the index of the
    // pressed button to pick the value.
    for (const auto &[title, value] : buttons) {
        q.buttons << QString::fromUtf8(title);
        q.values << QString::fromUtf8(value);
    }
    return q;
}

// The power questions share the row Power_Multi; contests differ only in the button titles and the
// values behind them.
ContestQuestion powerQuestion(std::initializer_list<std::pair<const char *, const char *>> buttons)
{
    return choiceQuestion("Power_Multi", "What is your power level?", "Used to get the power level multiplier", buttons);
}

// The three-button power question of the QSO parties whose modules take
// 1.0 up to `qrp`.
ContestQuestion highLowQrpQuestion(const char *qrp)
{
    return powerQuestion({{"High", "1.0"}, {"Low", "2.0"}, {"QRP", qrp}});
}

using QuestionTable = QList<ContestQuestionSet>;

// An explicit rowOrder must repeat the row names of the questions exactly: a name without an
// answer is written with an empty value, and an answer whose row is not listed is not written.
ContestQuestionSet questionSet(const char *contest, QList<ContestQuestion> questions, QStringList rowOrder = {})
{
    ContestQuestionSet s;
    s.contest = QString::fromUtf8(contest);
    s.questions = std::move(questions);
    // Without an explicit order the rows are written as asked. The loop has to read s.questions,
    // since the parameter was moved from above.
    if (rowOrder.isEmpty())
        for (const ContestQuestion &q : s.questions)
            rowOrder << q.row;
    s.rowOrder = std::move(rowOrder);
    return s;
}

ContestQuestionSet areaOnly(const char *contest, const char *row, const char *place)
{
    return questionSet(contest, {areaQuestion(row, place)});
}

// In the order the dialog tests the contests.
const QuestionTable &questionTable()
{
    // Built on the first call and kept for the life of the program. The bonus start texts are read
    // during this build, so the resource they come from must be available by then.
    static const QuestionTable table = [] {
        const auto bonus = [](const char *contest, BonusCancel c, BonusBlanks b, bool withDefault) {
            return bonusQuestion(QString::fromUtf8(contest), c, b, withDefault);
        };
        // The empty first entry is a placeholder that withArea() replaces with the set's area row.
        // The Pennsylvania set asks PA-Station, BonusStation, QRP-Station but writes PA-Station,
        // QRP-Station, BonusStation.
        const QStringList areaQrpBonus = {QString(), QStringLiteral("QRP-Station"), QStringLiteral("BonusStation")};
        // Takes the rows by value, so areaQrpBonus keeps its placeholder for the next set. The set
        // must hold at least one question, and its first one must be the area question.
        const auto withArea = [](QStringList rows, const ContestQuestionSet &s) {
            rows[0] = s.questions.first().row;
            return rows;
        };
        QuestionTable t;
        t << questionSet("RSGB Commonwealth Contest",
                         {yesNoQuestion("HQ-Station", "Are you running a Headquarter startion?")});
        t << areaOnly("7th Call Area QSO Party", "W7-Station", "W7");
        t << areaOnly("New England QSO Party", "W1-Station", "New England");
        {
            ContestQuestionSet s = questionSet(
                "Pennsylvania QSO Party",
                {areaQuestion("PA-Station", "Pennsylvania"),
                 bonus("Pennsylvania QSO Party", BonusCancel::Empty, BonusBlanks::Kept, false),
                 yesNoQuestion("QRP-Station", "Are you elegible for the QRP Operation Multiplier?")});
            s.rowOrder = withArea(areaQrpBonus, s);
            t << s;
        }
        t << areaOnly("California QSO Party", "W6-Station", "California");
        t << areaOnly("Washington State Salmon Run", "WA-Station", "Washington");
        t << questionSet("Wisconsin QSO Party", {areaQuestion("WI-Station", "Wisconsin"), highLowQrpQuestion("3.0")});
        t << areaOnly("Oklahoma QSO Party", "OK-Station", "Oklahoma");
        t << areaOnly("New York QSO Party", "NY-Station", "New York");
        t << areaOnly("Iowa QSO Party", "IO-Station", "Iowa");
        t << areaOnly("Illinois QSO Party", "IL-Station", "Illinois");
        t << areaOnly("Michigan QSO Party", "MI-Station", "Michigan");
        t << areaOnly("Ohio QSO Party", "OH-Station", "Ohio");
        t << questionSet("WFDA Winter Field Day",
                         {powerQuestion({{">100 W", "1.0"}, {"<=100 W", "2.0"}, {"QRP", "4.0"}})});
        t << areaOnly("Ontario QSO Party", "Ontario-Station", "Ontario");
        t << areaOnly("Missouri QSO Party", "MO-Station", "Missouri");
        t << areaOnly("Minnesota QSO Party", "MN-Station", "Minnesota");
        t << questionSet("Pro CW Contest", {yesNoQuestion("ClubMember", "Are you a member of a CW club?")});
        {
            // Cancel answers an empty SDOKs row here, as cancelKeepsStart stays false and there is
            // no start text.
            ContestQuestion sdoks;
            sdoks.kind = Kind::List;
            sdoks.row = QStringLiteral("SDOKs");
            sdoks.message = QStringLiteral("Enter SDOKs for this year seperated by comma");
            sdoks.tallField = true;
            t << questionSet("HSW Aktivitätswettbewerb", {sdoks});
        }
        // The values equal those of highLowQrpQuestion("3.0"); only the titles differ, as they
        // show the factor.
        const auto xPower = [] {
            return powerQuestion({{"High (x1)", "1.0"}, {"Low (x2)", "2.0"}, {"QRP (x3)", "3.0"}});
        };
        t << questionSet("Colorado QSO Party", {areaQuestion("CO-Station", "Colorado"), xPower()});
        t << questionSet("UKEICC 80m Contest",
                         {bonus("UKEICC 80m Contest", BonusCancel::Empty, BonusBlanks::Removed, false)});
        t << questionSet("Florida QSO Party", {areaQuestion("FL-Station", "Florida"), xPower()});
        t << areaOnly("Arizona QSO Party", "AZ-Station", "Arizona");
        // Each value equals its button's index, so the order of the buttons and the numbers must
        // change together.
        t << questionSet("General Contest",
                         {choiceQuestion("DupeCheckMode", "How many QSOs are allowed?", "",
                                         {{"One QSO per band and mode", "0"},
                                          {"One QSO per band", "1"},
                                          {"One QSO per mode", "2"},
                                          {"One QSO only", "3"}})});
        t << questionSet("Maidenhead Mayhem Contest",
                         {bonus("Maidenhead Mayhem Contest", BonusCancel::Empty, BonusBlanks::Removed, true)});
        t << questionSet("Vermont QSO Party", {areaQuestion("VT-Station", "Vermont"), highLowQrpQuestion("2.0")});
        {
            ContestQuestionSet s =
                questionSet("Idaho QSO Party",
                            {areaQuestion("ID-Station", "Idaho"),
                             bonus("Idaho QSO Party", BonusCancel::Empty, BonusBlanks::Kept, true),
                             yesNoQuestion("QRP-Station", "Are you elegible for a QRP operation?")});
            s.rowOrder = withArea(areaQrpBonus, s);
            t << s;
        }
        // The rover question is asked last, but its row is written before BonusStation, hence the
        // explicit order.
        const auto areaBonusRover = [&](const char *contest, const char *row, const char *place) {
            return questionSet(contest,
                               {areaQuestion(row, place),
                                bonus(contest, BonusCancel::KeepsStart, BonusBlanks::Kept, true), roverQuestion()},
                               {QString::fromUtf8(row), QStringLiteral("IsRoverStn"), QStringLiteral("BonusStation")});
        };
        // Here no order is passed, so the area row is written first and BonusStation second, as
        // asked.
        const auto areaBonus = [&](const char *contest, const char *row, const char *place) {
            return questionSet(contest, {areaQuestion(row, place),
                                         bonus(contest, BonusCancel::KeepsStart, BonusBlanks::Kept, true)});
        };
        t << areaBonusRover("Arkansas QSO Party", "AR-Station", "Arkansas");
        t << questionSet("Kentucky QSO Party",
                         {areaQuestion("KY-Station", "Kentucky"), highLowQrpQuestion("3.0"),
                          bonus("Kentucky QSO Party", BonusCancel::KeepsStart, BonusBlanks::Kept, true)});
        t << areaOnly("Alabama QSO Party", "AL-Station", "Alabama");
        // The name holds a typographic apostrophe. Lookup compares exactly, so a contest name with
        // a plain one would find no questions.
        t << areaOnly("Hawai’i QSO Party", "HI-Station", "Hawai");
        t << areaBonus("Kansas QSO Party", "KS-Station", "Kansas");
        t << areaBonusRover("Tennessee QSO Party", "TN-Station", "Tennessee");
        t << questionSet("Texas QSO Party", {areaQuestion("TX-Station", "Texas"), roverQuestion()});
        t << areaOnly("New Hampshire QSO Party", "NH-Station", "New Hampshire");
        t << questionSet("New Jersey QSO Party", {areaQuestion("NJ-Station", "New Jersey"), highLowQrpQuestion("4.0")});
        t << areaBonus("South Dakota QSO Party", "SD-Station", "South Dakota");
        t << areaOnly("Nevada QSO Party HF", "NV-Station", "Nevada");
        t << questionSet("New Mexico QSO Party", {areaQuestion("NM-Station", "New Mexico"), highLowQrpQuestion("5.0")});
        // The lowest speed carries the highest value. As the first entry, "3.0" is also the answer
        // when the asker returns an index outside the list.
        t << questionSet("K1USN Slow Speed Open",
                         {choiceQuestion("Speed_Multi", "What is your maximal used speed?",
                                         "Used to get the speed multiplier",
                                         {{"10 wpm or less", "3.0"}, {"15 wpm or less", "2.0"},
                                          {"20 wpm or less", "1.0"}})});
        return t;
    }();
    return table;
}

// Cancel (nullopt) and an emptied field confirmed with Okay are different cases: the second
// answers an empty text even if cancelKeepsStart is set. On Cancel the start text is returned as
// it is, neither uppercased nor stripped of blanks.
QString listAnswer(const ContestQuestion &q, const std::optional<QString> &typed)
{
    if (!typed)
        return q.cancelKeepsStart ? q.startText : QString();
    QString text = typed->toUpper();
    if (q.removeBlanks)
        text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

QString bonusStationDefault(const QString &contest)
{
    // Shipped as data: the sponsors change them every year.
    static const QJsonObject defaults = [] {
        // One JSON object with the contest names as keys. If the file can't be opened or parsed,
        // the object is empty and every contest gets an empty default; the result is static, so no
        // later call tries again.
        QFile f(QStringLiteral(":/contest/BonusStations.json"));
        if (!f.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(f.readAll()).object();
    }();
    return defaults.value(contest).toString();
}

// Returns a copy, so a caller may alter its set without touching the shared table. The comparison
// is case-sensitive.
std::optional<ContestQuestionSet> questionsForContest(const QString &contest)
{
    for (const ContestQuestionSet &s : questionTable())
        if (s.contest == contest)
            return s;
    return std::nullopt;
}

QStringList contestsWithQuestions()
{
    QStringList out;
    for (const ContestQuestionSet &s : questionTable())
        out << s.contest;
    return out;
}

SettingsRows askContestQuestions(const QString &contest, QuestionAsker &asker)
{
    const std::optional<ContestQuestionSet> set = questionsForContest(contest);
    // A contest outside the table gives an empty list and the asker is not called.
    return set ? askQuestionSet(*set, asker) : SettingsRows();
}

SettingsRows askQuestionSet(const ContestQuestionSet &set, QuestionAsker &asker)
{
    QHash<QString, QString> answers;
    bool areaYes = false;
    bool first = true;
    for (const ContestQuestion &q : set.questions) {
        QString value;
        switch (q.kind) {
        case Kind::YesNo:
            // The break leaves only the switch, so the "0" is still stored and the row is written
            // although nobody was asked.
            if (q.onlyAfterYes && !areaYes) {
                value = QStringLiteral("0");
                break;
            }
            value = asker.askYesNo(q.message) ? QStringLiteral("1") : QStringLiteral("0");
            // Only the first question can set areaYes. A later Yes, such as to a QRP question,
            // does not unlock the rover question.
            if (first)
                areaYes = value == QLatin1String("1");
            break;
        case Kind::List:
            value = listAnswer(q, asker.askList(q.message, q.startText, q.tallField));
            break;
        case Kind::Choice: {
            const int pressed = asker.askChoice(q.message, q.informative, q.buttons);
            // An index outside the list, such as -1, falls back to the first value: "1.0" for the
            // High, Low, QRP question. With no values at all the answer is empty.
            value = q.values.value(pressed, q.values.value(0));
            break;
        }
        }
        answers.insert(q.row, value);
        first = false;
    }
    SettingsRows rows;
    // Rows are emitted only now, since rowOrder may put a later answer before an earlier one.
    for (const QString &row : set.rowOrder)
        rows << qMakePair(row, answers.value(row));
    return rows;
}

} // namespace tvk::contest
