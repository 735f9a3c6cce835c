#pragma once
// A contest's rules as plain data, the way every rule-driven module states
// them: one builder per module fills a ContestRules from the log's settings
// (side-dependent choices are ordinary ifs there), and the engines do the
// rest. The parts that decide how a contest rates are Must fields: a module
// has to state them, no preset or default chooses them. A module whose rules
// lack one is logged as critical and replaced by the null module when it is
// made (assertions vanish in the release build).
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "contest/engine/CreditEngine.h"
#include "contest/engine/RatingEngine.h"
#include "contest/engine/RuleParts.h"
#include "contest/framework/CallHistory.h"
#include "contest/framework/Contests.h"

namespace tvk::contest {

// A rule part the module must state itself.
template <typename T>
class Must {
public:
    Must() = default;
    Must(T value) : m_value(std::move(value)) {}
    Must &operator=(T value)
    {
        m_value = std::move(value);
        return *this;
    }
    bool isSet() const { return m_value.has_value(); }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
};

// Where a module deliberately rates otherwise than the letter of its
// contest's text: the decision's label, what was written and what is done.
// Tests name the label of every case whose value comes from such a decision.
struct KnownDivergence {
    QString label;
    QString specified;
    QString implemented;
};

struct Identity {
    QString contestName;           // prefix of the multiplier windows' frame names
    QString logTableAutoSaveName;
    QString adifName;              // ADIF CONTEST_ID (the same for every mode unless a hook says otherwise)
    OpSet ops;                     // the optional operations the module implements
};

// The refusals of the banner form most RTTY contests share: the typing
// check refuses a band or mode outside the contest in red, then names the
// first new multiplier in green; the call check refuses the same way, then
// answers dupe or "*** Needed station ***".
struct RefusalBanners {
    bool enabled = false;
    QString band = QStringLiteral("*** Band is not allowed ***");
    // Red when the mode is not one of the gate's modes; empty: no mode test.
    QString mode;
    // The modes the banners accept where they differ from the gate's (a
    // contest that refuses other modes while scoring them alike).
    QStringList modes;
    bool modeBeforeBand = false;  // the typing check's order
    bool modeInTyping = true;
    bool modeInCall = true;
    // While typing, a call shorter than this gets no banner.
    int minTypingCall = 0;
};

// The texts of the default banners.
struct BannerTexts {
    QString dupe = QStringLiteral("*** DUPE station ***");
    // "New" banner per multiplier, "%1" standing for the value; empty: none.
    std::array<QString, 3> newMulti;
    RefusalBanners refusals;
    // The refusal form's typing check: a candidate of its own for
    // multiplier k where the banner looks otherwise than the rating (it
    // only looks; the record's candidate stays the rated one).
    std::array<std::optional<engine::Cand>, 3> typingCands;
    // What the check after the received exchange answers.
    enum class AfterRx : quint8 { Nothing, EmptyText, LikeTyping };
    AfterRx afterRx = AfterRx::Nothing;
};

// What the received-exchange suggestion proposes.
struct SuggestRule {
    // LogLast: the newest stored QSO with the call (store order).
    enum class Source : quint8 { None, LogFirst, LogLast };
    enum class Fallback : quint8 { Nothing, Empty, LookupZone };
    // What the log's QSO with the call gives: the whole received exchange,
    // its second part alone (a locator), or the locator and, when it has at
    // least two characters, the place name after it.
    enum class Field : quint8 { NumAllRx, Num2Rx, LocatorAndPlace };
    Source source = Source::None;
    Fallback fallback = Fallback::Nothing;
    Field field = Field::NumAllRx;
    // When the log has no QSO with the call: this table of the call-history
    // file, while the operator allows it ("UseCheatDb"); read-only.
    std::optional<CheatTable> cheat;
    // Only stations of these entities get a suggestion from the log (empty: all).
    QList<qint64> onlyEntities;
    // The entities hold for the call-history file too (other stations get nothing).
    bool entitiesForEverySource = false;
};

// The names and counts of the online score board; counts[k] lists the
// multipliers (0–2) whose credits in the given list make sbMulti_k+1.
struct ScoreBoardRule {
    QString contestName;
    std::array<std::optional<QString>, 3> multiNames;
    std::array<std::optional<std::vector<int>>, 3> counts;
};

struct MultRule {
    engine::Cand cand;
    Must<engine::Scope> scope;
    engine::Credit credit;
    // Tried in order while the candidate is still none: one field that holds
    // a different kind of value by mode (a CW prefix, an SSB country).
    std::vector<engine::Cand> orElse;
};

struct ContestRules {
    Identity id;
    Capabilities caps;

    Must<engine::GateOrder> gateOrder;
    engine::Gate gate;                    // bands, modes and refused groups (the order is gateOrder)
    QString startMode;                    // the mode the window starts a log in (empty: as it is)
    Must<engine::Key> dupeKey;
    // Within the key's group, which earlier counted QSOs repeat a QSO (empty: all).
    engine::RepeatTest dupeRepeats;
    std::optional<engine::Key> bannerKey; // the typed banner's own key (it only looks)
    engine::TimeWindow window;
    engine::WalkOrder walk = engine::WalkOrder::DateTime;

    engine::Exchange exchange;
    bool numRxRequired = true;
    engine::PointRule points;
    // The module overrides afterRerate (a positional rule over whole groups).
    bool positionalRules = false;
    std::array<std::optional<MultRule>, 3> mult;
    // One of the two WAE logs: m3 marks QSOs given in a QTC and is the window's.
    bool waeQtcLog = false;
    BannerTexts banners;
    SuggestRule suggest;
    std::optional<ScoreBoardRule> scoreBoard;

    // Where the statistics count from (cells that name no source of their own).
    Must<engine::StatsSources> stats;
    // The statistics table: columns and rows per view mode.
    engine::StatsSpec statistics;
    // Multiplier windows 1 to 3; a table given here is offered (supportsMulti,
    // the column operation) and counted from the rules.
    std::array<std::optional<engine::TableSpec>, 3> tables;
    // Whether the window of a table is offered (supportsMulti); a side that
    // lacks a multiplier keeps the table's columns but offers no window.
    std::array<bool, 3> offerTable{true, true, true};
    // Points, multipliers, bonus, power, claimed score and the score lines.
    engine::ScoreSpec score;
    // No Cabrillo export is stated as nullopt.
    Must<std::optional<engine::CabrilloSpec>> cabrillo;
    // The header lists of the Cabrillo window, in the order of engine::CabHeader
    // (Location empty: not offered), with the version and the location hint.
    std::array<QStringList, engine::kCabHeaderCount> cabLists;
    QString cabrilloVersion;
    QString cabLocationHint;

    // The EDI log: the class name of the profile the module writes by
    // (empty: none). A profile offers the EDI operations.
    QString edi;
    // m1IsValidForQso: after the split, the column must hold a valid
    // 6-character locator (unset: always valid).
    std::optional<engine::QsoColumn> locatorValidity;
    // The form that column must have (a contest that exchanges squares asks for 4).
    engine::LocatorForm locatorValidityForm = engine::LocatorForm::Six;
    // Shown once after the module starts.
    std::optional<Alert> startAlert;
    // Shown after the start when "MyLocator" is not a valid 6-character
    // locator (points that need it would all be 0); with a start alert
    // too, both texts are shown in one.
    std::optional<Alert> ownLocatorAlert;
    // The settings row the alert tests and the form it must have there.
    QString ownLocatorSetting = QStringLiteral("MyLocator");
    engine::LocatorForm ownLocatorForm = engine::LocatorForm::Six;

    std::vector<KnownDivergence> divergences;

    // The Must fields that are not set, by name ("gateOrder", "mult[2].scope" …).
    QStringList missingParts() const;

    // The parts the engines read (only when nothing is missing).
    engine::Gate engineGate() const;
    engine::Rating engineRating() const;
    engine::CreditEngine::Mults engineMults() const;
};

namespace presets {
// What every rule-driven module shares and may change: texts and defaults,
// never a Must field.
ContestRules base();

// The classic contest bands, 160 m to 10 m without the WARC bands, and the same without 160 m.
const QStringList &sixContestBands();
const QStringList &fiveContestBands();
} // namespace presets

} // namespace tvk::contest
