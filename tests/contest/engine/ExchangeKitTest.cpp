// The exchange kit: split forms, sent forms and the end-of-edit tidy.
#include <gtest/gtest.h>

#include <QString>

#include "contest/engine/ExchangeKit.h"
#include "contest/store/C_QsoClass.h"

using namespace tvk::contest;
using namespace tvk::contest::engine;

namespace {

// Sets just the form and the word count and leaves the other members at their defaults, so a test
// can take the result and switch on one more option. The word count varies only in the TidiedWords
// rows; the other forms get 2.
SplitSpec exchangeSplitOf(SplitForm form, int words = 2)
{
    SplitSpec s;
    s.form = form;
    s.words = words;
    return s;
}

} // namespace

TEST(ExchangeKit, EverySplitFormOverWordCounts)
{
    // An expected "" means that the form produced no such part. Qt compares a null and an empty
    // QString as equal, so the table does not tell the two apart.
    struct Case {
        const char *name;
        SplitSpec shape;
        const char *text;
        // Says whether the text was received rather than sent. It decides the result for a short
        // Nrrl text: "OS" becomes p1 when sent and p2 when received.
        bool nrrlRx;
        const char *p1, *p2, *p3;
    };
    const SplitSpec whole = exchangeSplitOf(SplitForm::Whole);
    const SplitSpec two = exchangeSplitOf(SplitForm::TwoParts);
    const SplitSpec firstLast = exchangeSplitOf(SplitForm::FirstLast);
    const SplitSpec three = exchangeSplitOf(SplitForm::ThreeParts);
    const SplitSpec nrrl = exchangeSplitOf(SplitForm::Nrrl);
    const SplitSpec tidy2 = exchangeSplitOf(SplitForm::TidiedWords, 2);
    const SplitSpec tidy3 = exchangeSplitOf(SplitForm::TidiedWords, 3);
    // The forms differ in how they treat blanks. TwoParts and ThreeParts need exactly one blank
    // between parts and otherwise return the whole text as p1, while FirstLast accepts runs of
    // blanks and outer blanks. Nrrl takes the last two characters as the district, so "1 2 OS"
    // leaves "1 2 " with its trailing blank. TidiedWords gives nothing unless the tidied text has
    // exactly the wanted number of words: five blanks shrink to two, which no longer separate
    // "JOE" and "CO" as two words.
    const Case cases[] = {
        {"whole one", whole, "599", false, "599", "", ""},
        {"whole two", whole, "5NN 14", false, "5NN 14", "", ""},
        {"whole empty", whole, "", false, "", "", ""},
        {"two: one word", two, "001", false, "001", "", ""},
        {"two: two words", two, "001 JO62", false, "001", "JO62", ""},
        {"two: three words", two, "001 JO62 X", false, "001 JO62 X", "", ""},
        {"two: double blank is not two parts", two, "001  JO62", false, "001  JO62", "", ""},
        {"two: empty", two, "", false, "", "", ""},
        {"first/last: one", firstLast, "JOE", false, "JOE", "", ""},
        {"first/last: two", firstLast, "JOE 123", false, "JOE", "123", ""},
        {"first/last: three drops the middle", firstLast, "JOE X 123", false, "JOE", "123", ""},
        {"first/last: extra blanks", firstLast, "  JOE   123 ", false, "JOE", "123", ""},
        {"first/last: empty", firstLast, "", false, "", "", ""},
        {"three: one", three, "A", false, "A", "", ""},
        {"three: two", three, "A B", false, "A B", "", ""},
        {"three: three", three, "A B C", false, "A", "B", "C"},
        {"three: extra blank", three, "A  B C", false, "A  B C", "", ""},
        {"three: empty", three, "", false, "", "", ""},
        {"nrrl: two parts", nrrl, "12 OS", false, "12", "OS", ""},
        {"nrrl: glued serial and district", nrrl, "123OS", false, "123", "OS", ""},
        {"nrrl: short sent text is the serial", nrrl, "OS", false, "OS", "", ""},
        {"nrrl: short received text is the district", nrrl, "OS", true, "", "OS", ""},
        {"nrrl: three parts", nrrl, "1 2 OS", false, "1 2 ", "OS", ""},
        {"nrrl: empty", nrrl, "", true, "", "", ""},
        {"tidied: two words", tidy2, "  JOE   CO ", false, "JOE", "CO", ""},
        {"tidied: one word produces nothing", tidy2, "JOE", false, "", "", ""},
        {"tidied: three words", tidy3, "1 A CO", false, "1", "A", "CO"},
        {"tidied: five blanks survive as two", tidy2, "JOE     CO", false, "", "", ""},
        {"tidied: empty", tidy2, "", false, "", "", ""},
    };
    for (const Case &c : cases) {
        const SplitParts p = splitExchange(c.shape, QString::fromUtf8(c.text), c.nrrlRx);
        EXPECT_EQ(p.p1, QString::fromUtf8(c.p1)) << c.name;
        EXPECT_EQ(p.p2, QString::fromUtf8(c.p2)) << c.name;
        EXPECT_EQ(p.p3, QString::fromUtf8(c.p3)) << c.name;
    }
}

TEST(ExchangeKit, WriteBacksAndZeroPad)
{
    // One record runs through all the steps below, so each step sets numAllRx again before it
    // splits.
    C_QsoClass q;
    SplitSpec trim = exchangeSplitOf(SplitForm::FirstLast);
    // With this flag the text that was split replaces the typed one: the outer blanks go and the
    // blank between the words stays.
    trim.trimWriteBack = true;
    q.numAllRx = QStringLiteral("  JOE 123  ");
    splitReceived(trim, q);
    EXPECT_EQ(q.numAllRx, QStringLiteral("JOE 123"));

    SplitSpec pad = exchangeSplitOf(SplitForm::Whole);
    // The padding must reach both the whole text and the first part, or the two would disagree in
    // the log. "7" becomes "07" in each, while "15" already has two characters and stays as it is.
    pad.zeroPadTo = 2;
    q.numAllRx = QStringLiteral("7");
    splitReceived(pad, q);
    EXPECT_EQ(q.numAllRx, QStringLiteral("07"));
    EXPECT_EQ(q.num1Rx, QStringLiteral("07"));
    q.numAllRx = QStringLiteral("15");
    splitReceived(pad, q);
    EXPECT_EQ(q.numAllRx, QStringLiteral("15"));
    // An empty text is padded like any other, so it turns into "00" and does not stay empty.
    EXPECT_EQ(zeroPadded(QString(), 2), QStringLiteral("00"));

    // Without a write-back flag the typed text stays as it was.
    q.numAllRx = QStringLiteral(" 001 ");
    splitReceived(exchangeSplitOf(SplitForm::Whole), q);
    EXPECT_EQ(q.numAllRx, QStringLiteral(" 001 "));
}

TEST(ExchangeKit, PartsTheFormDidNotProduceAreCleared)
{
    // An edit from "JOE 123" to "JOE" must not keep the old second part.
    C_QsoClass q;
    q.numAllRx = QStringLiteral("JOE");
    q.num1Rx = QStringLiteral("JOE");
    q.num2Rx = QStringLiteral("123");
    // FirstLast has no third part at all, so this value shows that a split resets all three fields
    // and not just those the form can fill.
    q.num3Rx = QStringLiteral("X");
    splitReceived(exchangeSplitOf(SplitForm::FirstLast), q);
    EXPECT_EQ(q.num1Rx, QStringLiteral("JOE"));
    EXPECT_TRUE(q.num2Rx.isEmpty());
    EXPECT_TRUE(q.num3Rx.isEmpty());

    SplitSpec withLocator = exchangeSplitOf(SplitForm::TwoParts);
    // The second part is also stored as the locator. The two move together: "001 JO62QM" sets
    // both, and the later "002", which has no second part, empties both.
    withLocator.locatorFromNum2 = true;
    q.numAllRx = QStringLiteral("001 JO62QM");
    splitReceived(withLocator, q);
    EXPECT_EQ(q.locator, QStringLiteral("JO62QM"));
    q.numAllRx = QStringLiteral("002");
    splitReceived(withLocator, q);
    EXPECT_EQ(q.num1Rx, QStringLiteral("002"));
    EXPECT_TRUE(q.num2Rx.isEmpty());
    EXPECT_TRUE(q.locator.isEmpty());

    // A form that does not set the locator leaves it alone.
    q.locator = QStringLiteral("JO62QM");
    // numAllRx is still "002" here, so the second part is empty. A split that touched the locator
    // without the flag would wipe it, and the check below would notice.
    splitReceived(exchangeSplitOf(SplitForm::TwoParts), q);
    EXPECT_EQ(q.locator, QStringLiteral("JO62QM"));

    q.numAllTx = QStringLiteral("001");
    q.num2Tx = QStringLiteral("OLD");
    // The sent side follows the same clearing rule on its own fields: "001" has one word, so the
    // old num2Tx goes.
    splitSent(exchangeSplitOf(SplitForm::TwoParts), q);
    EXPECT_EQ(q.num1Tx, QStringLiteral("001"));
    EXPECT_TRUE(q.num2Tx.isEmpty());
}

TEST(ExchangeKit, EndOfEditTidy)
{
    // The tidy makes one pass that turns three blanks into one, then one pass that turns two into
    // one, and drops blanks at both ends. It does not repeat until single blanks remain. Seven
    // blanks show this: two runs of three give two blanks, the seventh makes three, and the second
    // pass leaves two. Replacing this with a general whitespace collapse would change these
    // results.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"", ""},
        {"599 14", "599 14"},
        {"  599   14 ", "599 14"},
        {"A     B", "A  B"},   // five blanks become two
        {"A    B", "A B"},     // four: three then one, then two become one
        {"A      B", "A B"},   // six: two runs of three, then the pair
        {"A       B", "A  B"},  // seven
        {"   ", ""},
        {"\tA ", "\tA"},       // only blanks are tidied
    };
    for (const Case &c : cases)
        EXPECT_EQ(tidyExchange(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << '"' << c.in << '"';
}

TEST(ExchangeKit, SerialsAndSentForms)
{
    // The argument is the highest number used so far, and the result is the next one, padded to
    // three digits by default. The width is a minimum, so 999 leads to "1000". A negative highest
    // counts as no serial used yet.
    EXPECT_EQ(nextSerialText(0), QStringLiteral("001"));
    EXPECT_EQ(nextSerialText(98), QStringLiteral("099"));
    EXPECT_EQ(nextSerialText(999), QStringLiteral("1000"));
    EXPECT_EQ(nextSerialText(9, 2), QStringLiteral("10"));
    EXPECT_EQ(nextSerialText(-7), QStringLiteral("001"));

    // The number is read from the start of the text: leading blanks and a sign are accepted, and
    // reading stops at the first other character, so " 12A" is 12 and "A12" is 0. A number too
    // large for qint64 stops at the maximum and does not wrap.
    struct IntCase {
        const char *text;
        qint64 value;
    } ints[] = {{"12", 12}, {" 12A", 12}, {"A12", 0}, {"", 0}, {"-3", -3}, {"+4", 4}, {"0099", 99},
                {"99999999999999999999999", std::numeric_limits<qint64>::max()}};
    for (const IntCase &c : ints)
        EXPECT_EQ(integerOfText(QString::fromUtf8(c.text)), c.value) << c.text;

    // Per band: dupes count, and deleting the last frees its number.
    auto qso = [](const char *band, const char *tx, bool dupe) {
        C_QsoClass q;
        q.band = QString::fromLatin1(band);
        q.num1Tx = QString::fromLatin1(tx);
        q.dupe = dupe;
        return q;
    };
    // On 2m the dupe carries the highest number, 002, so the next is 003. "TEST" has no leading
    // digits, reads as 0 and raises nothing. No contact is on 6m, so its highest is 0 and the next
    // is 001.
    QList<C_QsoClass> log{qso("2m", "001", false), qso("2m", "002", true), qso("70cm", "001", false),
                          qso("2m", "TEST", false)};
    EXPECT_EQ(nextSerialText(highestSerial(log, QStringLiteral("2m"))), QStringLiteral("003"));
    EXPECT_EQ(nextSerialText(highestSerial(log, QStringLiteral("70cm"))), QStringLiteral("002"));
    EXPECT_EQ(nextSerialText(highestSerial(log, QStringLiteral("6m"))), QStringLiteral("001"));
    // Without a band argument the highest number of the whole log counts.
    EXPECT_EQ(nextSerialText(highestSerial(log)), QStringLiteral("003"));
    // Index 1 is the 2m dupe with 002. The highest falls back to 1 because it is worked out from
    // the log each time and no counter is kept.
    log.removeAt(1);
    EXPECT_EQ(nextSerialText(highestSerial(log, QStringLiteral("2m"))), QStringLiteral("002"));

    // A threshold of 0 never replaces the exchange text, since no length is below 0.
    auto sent = [](SerialCounter counter, std::vector<SentPiece> pieces, int shorter = 0, bool drop = false) {
        SentSpec s;
        s.counter = counter;
        s.pieces = std::move(pieces);
        s.serialWhenEtsShorterThan = shorter;
        s.dropSeparatorBeforeEmpty = drop;
        return s;
    };
    const SentPiece serial{SentPieceKind::Serial, {}};
    const SentPiece ets{SentPieceKind::Ets, {}};
    const SentPiece loc{SentPieceKind::MyLocator, {}};
    auto lit = [](const char *t) { return SentPiece{SentPieceKind::Literal, QString::fromLatin1(t)}; };
    // With a threshold of 2, "A" is too short and gives way to the serial 003, while "AB" has two
    // characters and is kept. With dropSeparatorBeforeEmpty an empty exchange text also removes
    // the blank before it, so the result is "002" and not "002 ". The row "fixed" has no serial
    // piece, so its highest of 5 has no effect.
    struct SentCase {
        const char *name;
        SentSpec shape;
        const char *ets;
        qint64 highest;
        const char *out;
    } cases[] = {
        {"fixed", sent(SerialCounter::None, {ets}), "14", 5, "14"},
        {"fixed <Time> passes through", sent(SerialCounter::None, {ets}), "<Time>", 0, "<Time>"},
        {"serial", sent(SerialCounter::Log, {serial}), "", 0, "001"},
        {"serial after 999", sent(SerialCounter::Log, {serial}), "", 999, "1000"},
        {"serial + ETS", sent(SerialCounter::Log, {serial, lit(" "), ets}), "DL", 41, "042 DL"},
        {"serial + ETS, serial alone when ETS empty", sent(SerialCounter::Log, {serial, lit(" "), ets}, 0, true), "", 1,
         "002"},
        {"ETS, serial when ETS empty", sent(SerialCounter::Log, {ets}, 1), "", 2, "003"},
        {"ETS, serial when ETS short", sent(SerialCounter::Log, {ets}, 2), "A", 2, "003"},
        {"ETS kept when long enough", sent(SerialCounter::Log, {ets}, 2), "AB", 2, "AB"},
        {"ETS + serial", sent(SerialCounter::Log, {ets, lit(" "), serial}), "5NN", 0, "5NN 001"},
        {"serial / ETS", sent(SerialCounter::Log, {serial, lit("/"), ets}), "B", 9, "010/B"},
        {"serial /M", sent(SerialCounter::Log, {serial, lit("/M")}), "", 0, "001/M"},
        {"serial <Time>", sent(SerialCounter::Log, {serial, lit(" <Time>")}), "", 0, "001 <Time>"},
        {"#000 + ETS", sent(SerialCounter::Log, {serial, lit(" "), ets}), "5W", 0, "001 5W"},
        {"serial HQ", sent(SerialCounter::Log, {serial, lit(" HQ")}), "", 0, "001 HQ"},
        {"band serial + locator", sent(SerialCounter::Band, {serial, lit(" "), loc}), "", 3, "004 JO62QM"},
    };
    for (const SentCase &c : cases) {
        SentInputs in;
        in.exchangeToSend = QString::fromLatin1(c.ets);
        in.myLocator = QStringLiteral("JO62QM");
        // The highest number is handed in and not looked up, so the Band row checks how the text
        // is built, not how the band's serial is found.
        in.highestSerial = c.highest;
        EXPECT_EQ(sentExchange(c.shape, in), QString::fromLatin1(c.out)) << c.name;
    }
    // highestSerial is left unset below and the first serial is expected, here with two digits
    // instead of three.
    SentSpec twoDigits = sent(SerialCounter::Log, {serial, lit(" "), loc});
    twoDigits.serialWidth = 2;
    SentInputs in;
    in.myLocator = QStringLiteral("JO62");
    EXPECT_EQ(sentExchange(twoDigits, in), QStringLiteral("01 JO62"));
}
