#pragma once
// The parts of a contest's rules that the engines read: plain data picked by
// enums, never an expression language. Modules fill them in their rules
// builder; the rating engines add their own parts here.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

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
};

struct SplitSpec {
    SplitForm form = SplitForm::Whole;
    int words = 2;                // TidiedWords: how many words the form wants (2 or 3)
    bool trimWriteBack = false;   // the trimmed text goes back into numAll (before the split)
    bool tidyWriteBack = false;   // the end-of-edit tidy goes back into numAll (before the split)
    bool locatorFromNum2 = false; // num2 of 6 characters also becomes `locator` (else `locator` is cleared)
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
    WordsOnly,    // the Full texts; any other band writes "??"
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

} // namespace tvk::contest::engine
