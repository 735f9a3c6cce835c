#pragma once
// The parts of a contest's rules that the engines read: plain data picked by
// enums, never an expression language. Modules fill them in their rules
// builder; the rating engines add their own parts here.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "contest/engine/Predicates.h"

namespace tvk::contest {
class C_QsoClass;
}

namespace tvk::contest::engine {

// ---- Exchange -----------------------------------------------------------

// Where the serial number of a sent exchange counts from.
enum class SerialCounter : quint8 {
    None,  // no serial: the exchange is made of fixed texts only
    Log,   // highest num1tx of the whole log + 1
    Band,  // highest num1tx of the QSO's band + 1 (dupes count)
};

// One piece of a sent exchange.
enum class SentPieceKind : quint8 {
    Serial,     // the next serial, zero-padded to SentSpec::serialWidth
    Ets,        // the fixed "ExchangeToSend"
    MyLocator,  // the own locator ("MyLocator")
    Literal,    // a fixed text (" ", "/", "/M", " <Time>", " HQ" …)
};

struct SentPiece {
    SentPieceKind kind = SentPieceKind::Ets;
    QString text;  // the literal of a Literal piece
    // MyLocator: only its first this many characters (0: whole), and
    // nothing when it is shorter than `emptyBelow` (0: never).
    int leftChars = 0;
    int emptyBelow = 0;
};

struct SentSpec {
    SerialCounter counter = SerialCounter::None;
    int serialWidth = 3;  // "#000"; "#00" gives 2
    std::vector<SentPiece> pieces{{SentPieceKind::Ets, {}}};
    // When "ExchangeToSend" is shorter than this, the serial alone is sent
    // (1: "serial when ETS is empty", 2: "serial when ETS has fewer than 2").
    int serialWhenEtsShorterThan = 0;
    // A Literal piece directly before an empty Ets piece is dropped, so
    // serial + " " + ETS gives the serial alone when ETS is "".
    bool dropSeparatorBeforeEmpty = false;
};

// How an exchange text is cut into its parts num1 … num3.
enum class SplitForm : quint8 {
    Whole,           // the whole text → num1
    TwoParts,        // exactly two parts at single blanks → num1, num2; else whole → num1
    FirstLast,       // two or more words → first, last; one word → num1
    ThreeParts,      // exactly three parts at single blanks; else whole → num1
    Nrrl,            // two parts; else ≥3 characters → all but the last two / the last two;
                     // else the text → num1 (sent) or num2 (received)
    TidiedWords,     // the end-of-edit tidy, then words at each blank: exactly `words` of them, else nothing
    SerialAndLocator,// trimmed; parts at single blanks: num1 the first, num2 the second only when there are
                     // exactly two; written back as num1 + " " + num2
    SlashOrBlankThree,// trimmed; "/" read as a blank; the first three parts at single blanks (the rest
                     // dropped); written back as num1 + " " + num2 + " " + num3
    SerialLocatorRest,// trimmed; parts at single blanks: num1 the first, num2 the second, num3 every further
                     // part joined by one blank (empty parts before the first word dropped); written back
                     // as num1 + " " + num2 + " " + num3 (a place name of several words)
};

struct SplitSpec {
    SplitForm form = SplitForm::Whole;
    int words = 2;                // TidiedWords: how many words the form wants (2 or 3)
    bool trimWriteBack = false;   // the trimmed text goes back into numAll (before the split)
    bool tidyWriteBack = false;   // the end-of-edit tidy goes back into numAll (before the split)
    bool locatorFromNum2 = false; // num2 of 6 characters also becomes `locator` (else `locator` is cleared)
    bool locatorFromNum3 = false; // the same with num3
    bool locatorFromNum1 = false; // the same with num1 (a locator exchanged as the whole text)
    int zeroPadTo = 0;            // a shorter, non-empty text is zero-padded ("5" → "05") and written back
};

struct Exchange {
    SentSpec sent;
    SplitSpec splitTx;
    SplitSpec splitRx;
};

// ---- Cabrillo -----------------------------------------------------------

// What a field of a Cabrillo QSO line holds.
enum class CabSource : quint8 {
    OwnCall,
    RstTx, RstRx,
    NumAllTx, Num1Tx, Num2Tx, Num3Tx,
    NumAllRx, Num1Rx, Num2Rx, Num3Rx,
    Callsign,
    Locator,
    Transmitter,  // the transmitter number of the QSO (CabrilloSpec::transmitterOf)
    Literal,      // the field's filler text alone
};

// When a field's filler replaces its value.
enum class CabFillWhen : quint8 { Never, Empty, ShorterThan2 };

struct CabField {
    CabSource source = CabSource::Literal;
    int padTo = 0;        // pad the line with blanks to this length after the field (0: no padding)
    int cutTo = 0;        // cut to this many characters …
    int cutFrom = 0;      // … when the value has at least this many (0: never cut)
    bool trailingBlank = false;  // one blank after the value, before padding
    QString filler;       // written instead of an empty (short) value
    CabFillWhen fillWhen = CabFillWhen::Never;
};

// Which bands write a band text instead of their frequency.
enum class CabBandTexts : quint8 {
    None,         // every band writes its frequency
    Vhf3,         // 6m 50, 2m 144, 70cm 432
    Vhf3And23cm,  // … and 23cm 1.2G
    SixAndTwo,    // 6m 50, 2m 144
    TwoOnly,      // 2m 144
    Full,         // 6m 50, 1.25m 222, 2m 144, 70cm 432, 33cm 902, 23cm 1.2G, 13cm 2.3G, 9cm 3.4G,
                  // 6cm 5.7G, 3cm 10G, 1.25cm 24G
    UpTo6cm,      // the Full texts from 6 m to 6 cm (3 cm and 1.25 cm write their frequency)
    WordsOnly,    // the Full texts; any other band writes "??"
    WordsUpTo6cm, // the Full texts from 6 m to 6 cm; any other band (3 cm, 1.25 cm too) writes "??"
    Only23cm,     // 23cm 1.2G; every other band its frequency
};

struct CabFrequency {
    CabBandTexts bandTexts = CabBandTexts::None;
    bool bandTextsAbove30MHzOnly = false;  // the band text only when the frequency is above 30000 kHz
    int width = 5;                         // right-aligned in this many characters (6: ORFD)
    bool tightBeforeSixDigits = false;     // "QSO:" directly before a frequency of 100000 kHz or more
};

// Mode codes; the first entry whose mode matches wins, else `other`.
struct CabModeCode {
    QString mode;           // exact mode text, or a prefix when `prefix`
    QString code;           // " CW ", " RY ", " DG " …
    bool prefix = false;
};

struct CabrilloSpec {
    CabFrequency frequency;
    std::vector<CabModeCode> modes;
    QString otherMode = QStringLiteral(" PH ");
    std::vector<CabField> fields;  // after "QSO: ", frequency, mode, date and " HHmm "
};

// The Cabrillo header lists the window offers (13 of them).
enum class CabHeader : quint8 {
    Contest, Category, Operator, Assisted, Mode, Band, Power, Transmitter, Overlay, Location,
    Certificate, Time, Station,
};
constexpr int kCabHeaderCount = 13;

// ---- List files ---------------------------------------------------------

enum class ListSeparator : quint8 { Semicolon, Tab, Colon, Comma };
enum class ListCodeField : quint8 { First, Last, Third };
// What a module answers when its list cannot be read.
enum class ListFailureAnswer : quint8 { Error, Empty, Nil };

enum class HelpFormat : quint8 {
    CodeDashName,        // "code -- name\n"
    CodeTwoBlanksName,   // "%@  %@\n"
    CodeSpaceDashName,   // "%@ - %@\n"
    CodeTabName,         // "%@\t%@\n"
    ThreeFields,         // "%@, %@ - %@\n" (the first three fields)
    CodeOnly,            // code + "\n"
    RawFile,             // the file as it is
};

struct ListSpec {
    QString name;  // without ".txt"
    ListSeparator separator = ListSeparator::Semicolon;
    ListCodeField codeField = ListCodeField::First;
    int minFields = 2;              // lines with fewer fields are headings
    bool exactlyTwoFields = false;  // only two-field lines count (a later line wins)
    HelpFormat help = HelpFormat::CodeDashName;
    bool headingsInHelp = true;     // "\n%@\n" for a heading line
    int padCodeTo = 0;              // help: pad the code with blanks to this width
    ListFailureAnswer failure = ListFailureAnswer::Empty;
    bool emptyWhenUnlisted = false; // canonical code of an unlisted text is "" (not the text)
    int expectedCodeLength = 0;     // linter: every code has this many characters (0: any)
};

// ---- Gates, dupe keys and time windows -------------------------------------

// Which comes first for a new QSO: the contest's gates or the dupe test.
enum class GateOrder : quint8 {
    GateFirst,  // a QSO outside the contest is never a dupe
    DupeFirst,  // the dupe test first; a dupe outside the contest is still a dupe
};

// What keeps a QSO out of the contest (0 points, no candidate, still stored).
struct Gate {
    GateOrder order = GateOrder::DupeFirst;
    QStringList bands;  // the contest bands; empty: no band gate
    QStringList modes;  // the modes that score; empty: every mode
    // Modes this grouping refuses are outside the contest (classless QSOs).
    std::optional<ModeGrouping> refusedBy;
};

// How a dupe key or a credit scope looks at the mode.
enum class ModePart : quint8 {
    None,   // any mode
    Exact,  // the same mode text
    Group,  // the same group of the key's ModeGrouping (a refused mode has none)
};

// The exchange columns a key or a scope may take in.
enum class ExchangeColumn : quint8 { Num1Rx, Num1Tx, Num2Rx, Num2Tx };

// Two QSOs are in one dupe group when the call and every part named here
// are equal.
struct Key {
    bool band = true;
    ModePart mode = ModePart::None;
    ModeGrouping grouping = ModeGrouping::Exact;  // for ModePart::Group
    std::vector<ExchangeColumn> exchange;          // compared as whole texts
    // A QSO without a received exchange (num1rx) repeats any counted QSO of
    // its call, band and mode part, whatever their exchanges; one with it
    // repeats only a QSO with the same exchange parts.
    bool emptyRxMatchesAny = false;
    // With emptyRxMatchesAny: the columns a QSO without a received exchange
    // still compares (none: it repeats any QSO of the group).
    std::vector<ExchangeColumn> emptyRxExchange;
    // For a QSO of one of `exchangeEntities` the columns of `entityExchange`
    // join the key too (a received code only from the stations that send one).
    QList<qint64> exchangeEntities;
    std::vector<ExchangeColumn> entityExchange;
    // A rover's key: a QSO whose num1rx and num1tx both have at least four
    // characters repeats only a counted QSO whose two exchanges begin with
    // the same four characters (the same pair of squares); a QSO with a
    // shorter exchange repeats any counted QSO of its call and band.
    bool squarePair = false;

    static Key callBand() { return {}; }
    static Key callOnly() { return {.band = false}; }
    static Key callBandMode() { return {.mode = ModePart::Exact}; }
    static Key callMode() { return {.band = false, .mode = ModePart::Exact}; }
    static Key callBandGroup(ModeGrouping g) { return {.mode = ModePart::Group, .grouping = g}; }
};

// When an earlier counted QSO of a group (or an earlier holder of a
// multiplier) still blocks a QSO. Every form compares the QSOs' own UTC
// times; the clock serves only a record that has no time yet.
enum class WindowKind : quint8 {
    None,     // always: once per group for the whole log
    Never,    // never: nothing is ever a dupe
    Sliding,  // less than `seconds` before or after (an open interval)
    Repeat,   // less than `seconds` before: counts again once that passed (a chain)
    Slots,    // in the same fixed slot of `seconds`, slots starting `slotStart` s after 00:00 UTC
    Since,    // only a QSO strictly later than `since` (UTC seconds) blocks
    // The operator's choice, read from the user defaults at every test:
    // `policyKey` 0 whole log (None), 1 Since the instant in `resetKey`,
    // 2 Repeat over `minutesKey`, any other value Never.
    OperatorPolicy,
};

struct TimeWindow {
    WindowKind kind = WindowKind::None;
    qint64 seconds = 0;
    qint64 slotStart = 0;
    // Sliding/Repeat: the length in minutes is read from this user default
    // at every test (the operator may change it during the contest).
    QString minutesKey;
    qint64 since = 0;
    QString policyKey;
    QString resetKey;
    // Every earlier QSO of the group inside the window blocks, dupes
    // included (a repeat keeps the chain going); otherwise only counted ones.
    bool dupesBlock = false;

    static TimeWindow none() { return {}; }
    static TimeWindow never() { return {.kind = WindowKind::Never}; }
    static TimeWindow sliding(qint64 s) { return {.kind = WindowKind::Sliding, .seconds = s}; }
    static TimeWindow slidingOverEveryQso(qint64 s)
    {
        return {.kind = WindowKind::Sliding, .seconds = s, .dupesBlock = true};
    }
    static TimeWindow repeatMinutesFrom(const QString &key) { return {.kind = WindowKind::Repeat, .minutesKey = key}; }
    static TimeWindow fixedSlots(qint64 length, qint64 start) { return {.kind = WindowKind::Slots, .seconds = length, .slotStart = start}; }
    static TimeWindow clockHour() { return fixedSlots(3600, 0); }
    static TimeWindow operatorPolicy(const QString &policy, const QString &reset, const QString &minutes)
    {
        return {.kind = WindowKind::OperatorPolicy, .minutesKey = minutes, .policyKey = policy, .resetKey = reset};
    }
};

// The order a re-rating walks a group in (ties of time broken by id).
enum class WalkOrder : quint8 { DateTime, Storage };

// Within a key's group, whether an earlier counted QSO repeats the one
// judged: a relation that is no grouping (one mode blocking others, or
// several keys of which any one decides). Empty: every earlier counted QSO.
using RepeatTest = std::function<bool(const C_QsoClass &counted, const C_QsoClass &qso)>;

struct Rating {
    Key key;
    // The key of the typed banner where it differs from the stored one (it only looks).
    std::optional<Key> bannerKey;
    TimeWindow window;
    WalkOrder walk = WalkOrder::DateTime;
    RepeatTest repeats;
};

// ---- Points ---------------------------------------------------------------

// Conditions of a point row; every condition given must hold.
struct PointMatch {
    std::optional<bool> sameEntity;     // adif equals the own "MyDxccAdif" (both at least 1)
    // The continent's number equals "MyContinentX" as numbers, 0 included:
    // an unknown continent is the own one when the own is unset too.
    std::optional<bool> sameContinent;
    QStringList continents;             // the QSO's continent is one of these texts
    QStringList bands;
    QStringList modes;
    QList<qint64> entities;             // the QSO's entity number is one of these
    QStringList callSuffixes;           // the call ends with one of these ("/MM", "/AM")
};

struct PointRow {
    PointMatch match;
    qint64 p1 = 0;
    qint64 p2 = 0;
};

// Distance points: whole kilometres between two locators plus one, from
// the sent or the own locator to the received one. Only valid locators give
// a distance (the received one of exactly 6 characters); otherwise 0.
struct DistanceRule {
    enum class From : quint8 { Num2Tx, Num3Tx, OwnLocator, Num1Tx };
    enum class To : quint8 { Num2Rx, Num3Rx, Num1Rx };
    From from = From::Num2Tx;
    To to = To::Num2Rx;
    qint64 cap = 0;  // at most this many points (0: no cap)
};

// Points of a QSO in the contest: the distance when given, else the first
// row that matches; none gives 0.
struct PointRule {
    std::vector<PointRow> rows;
    std::optional<DistanceRule> distance;
    // p2 is a per-QSO value: written with p1 on every road, 0 for a dupe.
    bool setsP2 = false;

    static PointRule constant(qint64 p1) { return {.rows = {PointRow{.p1 = p1}}}; }
};

// ---- Multipliers ----------------------------------------------------------

enum class CandKind : quint8 {
    None,
    Entity,     // the entity prefix (dxcc) when adif is at least 1
    WpxPrefix,  // the WPX prefix of the call, at least `minLength` characters
    Field,      // an exchange column as it is
    Zone,       // a CQ or ITU zone from an exchange column (its integer, in range)
    IntValue,   // the integer value of an exchange column, at least 1
    Continent,  // the continent text
    EntityArea, // the entity prefix and the call-area digit the resolver gives ("K4"; "K0" without a digit)
    WaeOrEntity,// the WAE country of the call, else the entity prefix (the area digit added for `areaEntities`)
    Callsign,   // the worked call itself
};

// Which entities a candidate is given for (by the QSO's entity number).
enum class EntityFilter : quint8 { Any, Only, Except };

struct Cand {
    CandKind kind = CandKind::None;
    ExchangeColumn column = ExchangeColumn::Num1Rx;
    int minLength = 0;
    ZoneKind zone = ZoneKind::Cq;
    bool contestBandOnly = true;  // no candidate outside the contest bands
    QStringList modes;            // only in these modes (empty: every mode)
    QList<qint64> entities;       // the entity filter's set
    EntityFilter entityFilter = EntityFilter::Any;
    bool setsPrefix = false;      // WpxPrefix: the candidate is also the QSO's `prefix`
    bool maritimeNone = false;    // a call ending in "/MM" has none
    QStringList noneForCallSuffixes;  // a call ending in one of these has none ("/MM", "/AM")
    int exactLength = 0;          // Field: only a value of exactly this many characters (0: any; with
                                  // `leftChars` too)
                                  // (Field also takes `minLength`: only a value at least that long)
    QStringList noneForValues;    // Field: these exact texts are no candidate ("NM": no DOK)
    bool resolvedOnly = false;    // only a station whose entity was found (adif at least 1)
    // Only a station whose continent text is one of these, compared exactly
    // ("Eu", "SA"); empty: any.
    QStringList continents;
    // WaeOrEntity: the resolver's IG9 switch; its full-call lists are asked
    // except while the call is typed (an incomplete call must not match one).
    bool withIg9 = false;
    bool fullCallWhileTyping = false;
    // WaeOrEntity, Entity: entities whose prefix gets the call-area digit
    QList<qint64> areaEntities;
    // Field: only a value of at least `minLength` characters, cut to its
    // first `leftChars` (a locator's square); 0: the value as it is.
    int leftChars = 0;
    // Field: only a valid Maidenhead locator (upper case, in range) counts.
    bool validLocator = false;

    static Cand entity() { return {.kind = CandKind::Entity}; }
    static Cand wpxPrefix(int minLength = 0) { return {.kind = CandKind::WpxPrefix, .minLength = minLength}; }
    static Cand field(ExchangeColumn c) { return {.kind = CandKind::Field, .column = c}; }
    static Cand zoneFrom(ExchangeColumn c, ZoneKind k) { return {.kind = CandKind::Zone, .column = c, .zone = k}; }
    static Cand intValue(ExchangeColumn c) { return {.kind = CandKind::IntValue, .column = c}; }
    static Cand entityArea(QList<qint64> areaEntities)
    {
        return {.kind = CandKind::EntityArea, .entities = std::move(areaEntities), .entityFilter = EntityFilter::Only};
    }
};

// Where one value of a multiplier is credited once.
struct Scope {
    bool band = true;
    ModePart mode = ModePart::None;
    ModeGrouping grouping = ModeGrouping::Exact;
    bool num1tx = false;  // the own sent exchange is part of the scope
    TimeWindow window;    // credited again once the window has passed

    static Scope perBand() { return {}; }
    static Scope wholeLog() { return {.band = false}; }
    static Scope bandMode() { return {.mode = ModePart::Exact}; }
    static Scope exactMode() { return {.band = false, .mode = ModePart::Exact}; }
    static Scope modeGroup(ModeGrouping g) { return {.band = false, .mode = ModePart::Group, .grouping = g}; }
    static Scope bandModeGroup(ModeGrouping g) { return {.mode = ModePart::Group, .grouping = g}; }
};

// When two candidate texts are one value.
enum class Equality : quint8 {
    Text,      // the same text
    IntValue,  // the same integer value ("05" is "5"); 0 and non-numbers are no value
};

struct Credit {
    Equality equality = Equality::Text;
    QStringList modes;     // only QSOs in these modes hold a credit (empty: every mode)
    bool notDupe = false;  // a dupe never holds a credit
    qint64 cap = 0;        // at most this many values count (0: no cap); all are credited
};

// One multiplier as the credit engine reads it (its candidate goes to pm k,
// its credit to m k).
struct Mult {
    Cand cand;
    Scope scope;
    Credit credit;
};

// ---- Statistics -----------------------------------------------------------

// Where a statistics figure is counted from: the list the window gives (its
// filter applies) or the whole log.
enum class StatSource : quint8 { List, Log };

struct StatsSources {
    StatSource qsos = StatSource::List;
    StatSource points = StatSource::List;
    StatSource multipliers = StatSource::List;
};

// The QSO columns statistics, tables and score forms may read (a fixed list:
// table queries are made from it, never from module text).
enum class QsoColumn : quint8 {
    M1, M2, M3,      // credited multipliers
    Pm1, Pm2, Pm3,   // candidates
    Cq, Itu,         // zones from the call-sign lookup
    Dxcc, Cnt,       // entity prefix, continent
    Num1Rx, Num2Rx, Num3Rx,
    Callsign,
};

// Which QSOs of a row a cell counts.
enum class DupeFilter : quint8 { NotDupe, Dupe, Any };

// What one cell of a statistics row shows.
enum class StatCellKind : quint8 {
    Empty,      // the empty text
    Text,       // the fixed `text` ("100%")
    Count,      // QSOs of the row that pass the cell's filters
    SumP1,      // Σ p1 of those QSOs
    SumP2,      // Σ p2
    SumPoints,  // Σ (p1 + p2)
    NonEmpty,   // those QSOs whose `column` is not empty (credited multipliers: column M1 …)
    Distinct,   // distinct non-empty values of `column` among those QSOs
    MaxP2,      // the largest p2 (ODX)
    CellSum,    // the sum of the row's own cells `refs` (figures, not texts)
    Ratio,      // refs[0] / refs[1] as text, when both are at least 1 (else `text`)
    ColumnSum,  // the sum of this cell over every row marked `summed`
    MaxP1,      // the largest p1 (a locator contest's ODX)
    DistinctSquares, // distinct first four characters of the 6-character values of `column`
    AnyCredit,  // those QSOs holding a credit of any multiplier (m1, m2 or m3)
};

// A cell of the table: `row` -1 is the cell's own row; cells count from 1.
struct StatRef {
    int row = -1;
    int cell = 1;
    qint64 weight = 1;  // CellSum and weighted additions: the figure counts this many times
};

struct StatCell {
    StatCellKind kind = StatCellKind::Empty;
    // Log: counted over the whole log by a store of the job's own (the
    // window's filter does not narrow it); List: over the list the window
    // gives. Unset: the module's StatsSources for the cell's kind (counts:
    // qsos; sums of points: points; credits and distinct values: multipliers).
    std::optional<StatSource> source;
    DupeFilter dupes = DupeFilter::NotDupe;
    QStringList modes;          // only QSOs in these modes (empty: every mode)
    QStringList excludedModes;  // and in none of these
    QList<qint64> entities;     // only QSOs with one of these entity numbers (empty: every entity)
    QStringList continents;          // only QSOs whose continent text is one of these (empty: any)
    QStringList excludedContinents;  // and is none of these
    bool scoringOnly = false;   // only QSOs with p1 above 0
    QsoColumn column = QsoColumn::M1;  // NonEmpty, Distinct
    int valueLength = 0;        // NonEmpty: only values of exactly this many characters (0: any)
    std::vector<StatRef> refs;  // CellSum: the cells added; Ratio: numerator, denominator
    int decimals = 2;           // Ratio: "0.00"
    bool percent = false;       // Ratio: "0.0%" (the fraction × 100)
    // Ratio: the first this many refs are added up for the numerator, the
    // rest for the denominator (1: refs[0] / refs[1]).
    int numeratorRefs = 1;
    // Ratio: a numerator of 0 is written as a ratio ("0.0%"); only a
    // denominator below 1 gives `text`.
    bool zeroIsRatio = false;
    QString text;               // Text; Ratio: the text when a figure is below 1
    // Counting cells: the figure × factor / divisor (whole numbers), plus
    // each of `refs` × its weight (a band score with a square bonus).
    qint64 factor = 1;
    qint64 divisor = 1;
    // AnyCredit: the QSOs holding only an m3 credit count at most this many (0: all).
    qint64 m3Cap = 0;

    static StatCell empty() { return {}; }
    static StatCell fixed(const QString &t) { return {.kind = StatCellKind::Text, .text = t}; }
    static StatCell count(DupeFilter d = DupeFilter::NotDupe) { return {.kind = StatCellKind::Count, .dupes = d}; }
    static StatCell points1() { return {.kind = StatCellKind::SumP1}; }
    static StatCell credited(int mult) { return {.kind = StatCellKind::NonEmpty, .column = QsoColumn(int(QsoColumn::M1) + mult)}; }
    static StatCell distinctCredits(int mult, StatSource s = StatSource::Log)
    {
        return {.kind = StatCellKind::Distinct, .source = s, .dupes = DupeFilter::Any,
                .column = QsoColumn(int(QsoColumn::M1) + mult)};
    }
    static StatCell sumOf(std::vector<StatRef> r) { return {.kind = StatCellKind::CellSum, .refs = std::move(r)}; }
    static StatCell ratio(StatRef num, StatRef den, int decimals = 2)
    {
        return {.kind = StatCellKind::Ratio, .refs = {num, den}, .decimals = decimals};
    }
    static StatCell columnSum() { return {.kind = StatCellKind::ColumnSum}; }
};

struct StatRow {
    QString label;               // cell 0: "160m:", "Total:", "Sum:", "" for a spacer
    QStringList bands;           // the row's QSOs are on these bands (empty: every band)
    QStringList modes;           // … and in these modes (empty: every mode)
    std::vector<StatCell> cells; // cells 1 … n
    bool summed = false;         // its figures go into the ColumnSum cells
};

struct StatColumnSpec {
    QString title;
    double width = 50.0;
    // The rows keep the column's cell, but the window is not offered the
    // column (a side without that multiplier skips its identifier).
    bool hidden = false;
};

// One layout of the statistics table: its columns ("0" … "n", the band
// column first) and its rows.
struct StatLayout {
    std::vector<StatColumnSpec> columns;
    std::vector<StatRow> rows;
};

// The statistics table of a module. View modes without a layout of their
// own use `layout`.
struct StatsSpec {
    StatLayout layout;
    struct ForViewModes {
        int from = 0;  // view modes from … to, both included
        int to = 0;
        StatLayout layout;
    };
    std::vector<ForViewModes> byViewMode;  // the first range that holds the view mode wins
    // Layouts for a title of the window's mode pop-up ("CW"); they win over
    // the view modes. Any other title, or none, takes the view modes' layout.
    std::vector<std::pair<QString, StatLayout>> byModeTitle;

    const StatLayout &forViewMode(int viewMode) const
    {
        for (const ForViewModes &v : byViewMode)
            if (viewMode >= v.from && viewMode <= v.to)
                return v.layout;
        return layout;
    }
    const StatLayout &forWindow(int viewMode, const QString &modeTitle) const
    {
        for (const auto &[title, l] : byModeTitle)
            if (title == modeTitle)
                return l;
        return forViewMode(viewMode);
    }
};

// ---- Multiplier tables ----------------------------------------------------

// The order of a table's rows.
enum class TableOrder : quint8 {
    Text,         // as text
    Numeric,      // by integer value, then as text
    IntThenText,  // values that are numbers first (numeric order), then the rest as text
    Unordered,    // as the source gives them
};

// Where a table's rows come from.
enum class TableRows : quint8 {
    Distinct,     // the distinct non-empty values of `column` in the whole log
    ListEntries,  // every code of the list file `listName`, zeros included
    FixedCodes,   // every text of `codes`, zeros included
    Squares,      // the distinct first four characters of the log's 6-character `column` values;
                  // a QSO counts under the square its value begins with (any letter case)
};

// One value column of a table: the QSOs it counts and the key it is stored
// under in the row (a band key "m160" … reused for mode columns).
struct TableValueColumn {
    QString key;         // BandData key
    QString title;       // "160m", "Worked", "80CW"
    QStringList bands;   // only QSOs on these bands (empty: every band)
    QStringList modes;   // and in these modes (empty: every mode)
    QStringList excludedModes;  // and in none of these
    qint64 markBit = 0;  // marked tables: the bit this column's QSOs set (0: the count)
};

// A multiplier window's table.
struct TableSpec {
    QString title;                 // the "entry" column's title ("DXCC", "Prefix")
    QsoColumn column = QsoColumn::M1;  // the value a row stands for and the QSOs count by
    // Distinct rows: the values of this column join the rows too (a union of
    // two multipliers), and a QSO counts under the row of either value.
    std::optional<QsoColumn> unionColumn;
    TableRows rows = TableRows::Distinct;
    QString listName;              // ListEntries
    std::optional<ListSpec> listShape;  // ListEntries: the list's format (default: ListSpec named listName)
    QStringList codes;             // FixedCodes
    bool scoringOnly = false;      // Squares: only from QSOs with p1 above 0
    TableOrder order = TableOrder::Text;
    std::vector<TableValueColumn> columns;
    // Each column is the table width divided by this (7: six bands and the entry).
    double divisor = 7.0;
    // The entry column's own divisor (0: `divisor`).
    double entryDivisor = 0.0;
    // Both the entry and the value columns centred (single-count tables).
    bool entryCentred = false;
    // Marked tables: a cell holds the OR of the markBits of its QSOs and the
    // window shows the text of that value ("C", "S", "CS"); empty: counts,
    // shown as "X" when at least 1.
    std::vector<std::pair<qint64, QString>> markTexts;

    // One column per band, keyed and titled by the band.
    static TableSpec perBand(const QString &title, QsoColumn column, const QStringList &bands, double divisor);
    // The single "Worked" count under the key "m160", both columns W/2.
    static TableSpec singleCount(const QString &title, QsoColumn column);
};

// ---- Score ----------------------------------------------------------------

// The QSO points of the log.
enum class PointsForm : quint8 {
    P1PlusP2,  // Σ p1 + Σ p2
    P1,        // Σ p1
    P2,        // Σ p2 (the weighted points where p1 holds the plain ones)
    Zero,
    MinusOne,
};

// The multipliers of the log.
enum class MultForm : quint8 {
    Credited,    // Σ over the multipliers of the rows with that multiplier credited, each × its weight
    One,         // the contest has none: 1
    AtLeastOne,  // Credited, but at least 1
    Zero,
    MinusOne,
};

// A power or speed factor read from the settings ("Power_Multi", "Speed_Multi").
struct PowerSpec {
    QString entry;            // the settings row; empty: no factor
    double minimum = 1.0;     // a value outside minimum … maximum counts as `outside`
    double maximum = 1.0;
    double outside = 1.0;
    bool leadingInteger = false;  // only the leading integer of the text counts
    bool inClaim = true;          // the claimed score includes it (some modules show it only)
};

// Where the bonus B comes from.
enum class BonusForm : quint8 {
    None,   // no bonus (a module's score hook may still add one)
    SumP2,  // Σ p2 (per-QSO bonus points kept apart from the QSO points)
};

// How the claimed score is formed from points P, multipliers M, bonus B and factor F.
enum class ClaimForm : quint8 {
    Product,            // P × M × F + B
    BonusInPoints,      // (P + B) × M × F
    Sum,                // P + M
    PointsOnly,         // P
    ProductWithThird,   // P × M × (credited multiplier 3, after its cap) × F + B
};

// The values a score line can show.
enum class ScoreValue : quint8 { Points, Multipliers, Total, Bonus, Power, Mult1, Mult2, Mult3 };

// How a value is written in a line.
enum class NumberStyle : quint8 {
    Plain,       // "%lu"
    Grouped,     // "#,##0" with the locale's grouping
    OneDecimal,  // "%1.1f"
    Truncated,   // a double written as its integer part
};

struct ScoreArg {
    ScoreValue value = ScoreValue::Points;
    NumberStyle style = NumberStyle::Plain;
};

// One score line: the English text is the translation key and the fallback;
// each placeholder ("%lu", "%@", "%1.1f") takes the next argument.
struct ScoreLine {
    QString text;
    std::vector<ScoreArg> args;
    bool translated = true;
};

struct ScoreSpec {
    PointsForm points = PointsForm::P1PlusP2;
    MultForm multipliers = MultForm::Credited;
    std::array<qint64, 3> weights{1, 1, 1};  // m1 + 5·m2: {1, 5, 1}
    BonusForm bonus = BonusForm::None;
    PowerSpec power;
    ClaimForm claim = ClaimForm::Product;
    // The module answers getClaimedScore (else the window takes P × M).
    bool claimOperation = false;
    // getQsoPoints and getMultipliers answer the figures of the lines; where
    // a contest keeps its score in the lines alone, both answer 0.
    bool totalsAnswered = true;
    // The score lines (an empty text gives an empty line).
    std::vector<ScoreLine> lines = standardLines();

    // "%lu QSO points x %lu multipliers" / "= %@ total points".
    static std::vector<ScoreLine> standardLines();
};

} // namespace tvk::contest::engine
