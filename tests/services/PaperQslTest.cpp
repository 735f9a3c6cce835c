/*
 * Checks the rules for paper QSL cards as plain functions, without a window or a logbook. The
 * tests cover the status letters and how confirming, sending or requesting changes them, the
 * reading of card datagrams and the choice of QSOs that fit a card, the senders that are listened
 * to, and the address lines built from callbook answers. Most cases are tables of input and
 * expected result, so a new rule usually means a new row.
 */
#include <gtest/gtest.h>

#include "services/PaperQsl.h"

using namespace tvk;
using namespace tvk::services::paperqsl;
using tvk::services::CallbookRow;
using tvk::services::CallbookRows;
using logbook::QsoClass;

TEST(PaperQslLetters, ConfirmKeysAndFormatter)
{
    // Old letter, then the letter after a card came in. "S" leads to "X" and "Q" to "G"; a letter
    // that is neither, even an empty one, leads to "R". "X" and "G" stay as they are, so
    // confirming twice does no harm.
    const std::pair<const char *, const char *> confirm[] = {{"S", "X"}, {"X", "X"}, {"Q", "G"}, {"G", "G"},
                                                             {"W", "R"}, {"-", "R"}, {"", "R"},  {"N", "R"}};
    for (const auto &[old, now] : confirm)
        EXPECT_EQ(confirmedLetter(QLatin1String(old)), QLatin1String(now)) << old;
    for (const char *k : {"b", "n", "-", "w", "s", "r", "x", "q", "g"})
        EXPECT_EQ(letterForKey(QLatin1String(k)), QString(QLatin1String(k)).toUpper());
    // The answer is null, not a letter, for a foreign key, for Return and for more than one
    // character.
    for (const char *k : {"k", "1", "", "rw", "\r"})
        EXPECT_TRUE(letterForKey(QLatin1String(k)).isNull()) << k;

    // First the edited text, then the text to fall back to. In "rw" the last letter wins, in "xb"
    // the "b" is passed over and "X" taken, and "k" holds no status letter, so the old "S" stays.
    EXPECT_EQ(filterStatusEdit(QStringLiteral("rw"), QStringLiteral("S")), QStringLiteral("W"));
    EXPECT_EQ(filterStatusEdit(QStringLiteral("k"), QStringLiteral("S")), QStringLiteral("S"));
    EXPECT_EQ(filterStatusEdit(QStringLiteral("xb"), QStringLiteral("-")), QStringLiteral("X"));

    // Sending turns "R" into "X" and leaves "X"; "W" and "-" become "S".
    const std::pair<const char *, const char *> sent[] = {{"R", "X"}, {"X", "X"}, {"W", "S"}, {"-", "S"}};
    for (const auto &[old, now] : sent)
        EXPECT_EQ(sentLetter(QLatin1String(old)), QLatin1String(now)) << old;
    // Mark as requested: S and X are not written at all.
    EXPECT_FALSE(requestedLetter(QStringLiteral("S")));
    EXPECT_FALSE(requestedLetter(QStringLiteral("X")));
    // The result is an optional: no value means "do not write", which the caller must tell apart
    // from a letter. A card already received ("R") becomes "G", otherwise "Q", also when no letter
    // was stored.
    EXPECT_EQ(*requestedLetter(QStringLiteral("R")), QStringLiteral("G"));
    EXPECT_EQ(*requestedLetter(QStringLiteral("W")), QStringLiteral("Q"));
    EXPECT_EQ(*requestedLetter(QString()), QStringLiteral("Q"));
}

TEST(PaperQslLists, ModeSummaryAndEntityKeys)
{
    // 53 characters are too few for the list, and the result is empty.
    EXPECT_EQ(makeModeInfoText(QString(53, u'.')), QString());
    // The place of a letter is 4 × band + mode: 14 is band 3, mode 2. Each mode gives one letter
    // over all its bands, so "P" and "L" merge to "X", and with "W" and "L" of the other modes the
    // text is "XWL".
    QString s(55, u'.');
    s[0] = u'P';   // mode 0, band 0
    s[8] = u'L';   // mode 0, band 2: paper and LoTW make X
    s[5] = u'W';   // mode 1
    s[14] = u'L';  // mode 2
    EXPECT_EQ(makeModeInfoText(s), QStringLiteral("XWL"));
    EXPECT_EQ(stateMenuKey(248), QStringLiteral("I"));
    EXPECT_EQ(stateMenuKey(339), QStringLiteral("JA"));
    // An entity without a state menu gives null, not an empty key.
    EXPECT_TRUE(stateMenuKey(230).isNull());
    EXPECT_EQ(countyListFor(110), CountyList::UsCounties);
    EXPECT_EQ(countyListFor(192), CountyList::JccCounties);
    EXPECT_EQ(countyListFor(281), CountyList::None);
}

TEST(PaperQslDatagram, ParsingTable)
{
    const struct {
        const char *text;
        // Whether a datagram comes out at all: it needs a "From:" line with a call and at least
        // one more line.
        bool ok;
        // Card lines with date, time and band all present. An incomplete line is left out but does
        // not spoil the datagram, so 0 goes together with ok.
        int lines;
        const char *band;
    } cases[] = {
        {"From: QQ1ABC\nDate: 05.03.24 Time: 17:42 Band: 20m", true, 1, "20m"},
        {"From: qq1abc\nBand: 20m Time: 17:42 Date: 05.03.24\n", true, 1, "20m"},       // any tag order
        {"From: QQ1ABC\r\nDate: 05.03.24 Time: 17:42 Band: 20m\r\n", true, 1, "20m"},  // CR LF
        {"From:QQ1ABC\nDate:05.03.24 Time:17:42 Band:20m", true, 1, "20m"},
        {"From: QQ1ABC\nDate: 05.03.24 Time: 17:42", true, 0, ""},                     // missing value
        {"From: QQ1ABC\nDate: 05.03.24 Time: 17:42 Band: 20m\nDate: 06.03.24 Time: 08:00 Band: 40m", true, 2, "20m"},
        {"From: QQ1ABC", false, 0, ""},                                                  // one line
        {"From: \nDate: 05.03.24 Time: 17:42 Band: 20m", false, 0, ""},                 // no call
        {"QQ1ABC\nDate: 05.03.24 Time: 17:42 Band: 20m", false, 0, ""},
    };
    for (const auto &c : cases) {
        const auto d = parseCardDatagram(QByteArray(c.text));
        // Stops here on a mismatch, before the optional is read.
        ASSERT_EQ(d.has_value(), c.ok) << c.text;
        if (!d)
            continue;
        // Holds for the row typed "qq1abc" too: the call comes out in capitals.
        EXPECT_EQ(d->call, QStringLiteral("QQ1ABC"));
        ASSERT_EQ(d->lines.size(), c.lines) << c.text;
        if (c.lines) {
            EXPECT_EQ(d->lines.first().band, QLatin1String(c.band)) << c.text;
        }
    }
    // The first line alone is 13 bytes, so the whole is 13 over the limit. With its two lines it
    // would otherwise pass as a datagram without card lines.
    EXPECT_FALSE(parseCardDatagram(QByteArray("From: QQ1ABC\n") + QByteArray(kMaxDatagramBytes, 'x')));
    EXPECT_EQ(scanForTag(QStringLiteral("Band:"), QStringLiteral("Band:   20m")), QStringLiteral("20m"));
    EXPECT_EQ(scanForTag(QStringLiteral("Band:"), QStringLiteral("Date: 1")), QString());
}

TEST(PaperQslDatagram, DatesSendersAndCandidates)
{
    EXPECT_EQ(cardDateTime(QStringLiteral("05.03.24"), QStringLiteral("17:42")),
              QDateTime(QDate(2024, 3, 5), QTime(17, 42)));
    // Two-digit years turn over at 70: 69 is 2069 and 70 is 1970.
    EXPECT_EQ(cardDateTime(QStringLiteral("31.12.69"), QStringLiteral("00:00")).date().year(), 2069);
    EXPECT_EQ(cardDateTime(QStringLiteral("01.01.70"), QStringLiteral("00:00")).date().year(), 1970);
    // An impossible day, a four-digit year and hour 25 give an invalid time instead of a shifted
    // one.
    EXPECT_FALSE(cardDateTime(QStringLiteral("31.02.24"), QStringLiteral("10:00")).isValid());
    EXPECT_FALSE(cardDateTime(QStringLiteral("05.03.2024"), QStringLiteral("10:00")).isValid());
    EXPECT_FALSE(cardDateTime(QStringLiteral("05.03.24"), QStringLiteral("25:00")).isValid());

    // A socket that serves IPv4 and IPv6 reports IPv4 senders in this mapped form; without
    // normalising, this machine's own datagrams would look foreign.
    const QHostAddress mapped(QStringLiteral("::ffff:127.0.0.1"));
    EXPECT_EQ(normalisedSender(mapped), QHostAddress(QHostAddress::LocalHost));
    EXPECT_TRUE(senderAllowed(mapped, {}));
    EXPECT_TRUE(senderAllowed(QHostAddress(QHostAddress::LocalHostIPv6), {}));
    EXPECT_FALSE(senderAllowed(QHostAddress(QStringLiteral("192.0.2.7")), {}));
    EXPECT_TRUE(senderAllowed(QHostAddress(QStringLiteral("::ffff:192.0.2.7")), {QStringLiteral("192.0.2.7")}));
    EXPECT_FALSE(senderAllowed(QHostAddress(QHostAddress::LocalHost), {QStringLiteral("192.0.2.7")}));
    EXPECT_FALSE(allowsRemoteSenders({QStringLiteral("127.0.0.1"), QStringLiteral("::1")}));
    EXPECT_TRUE(allowsRemoteSenders({QStringLiteral("192.0.2.7")}));

    const QDateTime card(QDate(2024, 3, 5), QTime(17, 42));
    logbook::QsoList qsos;
    // The window is 600 seconds to either side, ends included: of the places 0 to 3 only 1 and 2
    // fit. The result holds places in the list, not QSOs.
    for (int secs : {-601, -600, 600, 601}) {
        QsoClass q;
        q.band = QStringLiteral("20m");
        q.dateTime = card.addSecs(secs);
        qsos << q;
    }
    EXPECT_EQ(cardCandidates(qsos, card, QStringLiteral("20m")), QList<int>({1, 2}));
    EXPECT_TRUE(cardCandidates(qsos, card, QStringLiteral("40m")).isEmpty());
    // A card without a valid time fits nothing.
    EXPECT_TRUE(cardCandidates(qsos, QDateTime(), QStringLiteral("20m")).isEmpty());
}

TEST(PaperQslAddresses, FromCallbookAnswers)
{
    const auto pairs = [](std::initializer_list<std::pair<const char *, const char *>> list) {
        CallbookRows out;
        for (const auto &[k, v] : list)
            out << CallbookRow{QLatin1String(k), QString::fromLatin1(v)};
        return out;
    };
    // The Russian service gives the first name under "name"; others the surname.
    const auto ru = addressFromAnswer(pairs({{"call", "QQ9ABC"}, {"name", "Ivan"}, {"surname", "Petrov"}}), true);
    EXPECT_EQ(ru.fullName, QStringLiteral("Ivan Petrov"));
    // The same pairs without the Russian flag: "name" is not taken as the first name, and the
    // space that would follow one stays in front of the surname.
    const auto other = addressFromAnswer(pairs({{"name", "Ivan"}, {"surname", "Petrov"}}), false);
    EXPECT_EQ(other.fullName, QStringLiteral(" Petrov"));
    const auto withFirst = addressFromAnswer(pairs({{"fname", "Ann"}, {"name2", "B."}, {"name", "Smith"}}), false);
    EXPECT_EQ(withFirst.fullName, QStringLiteral("Ann B. Smith"));

    // Answers name their fields differently: here "callsign", "adr_name" and "addr2", below "city"
    // and "adr_zip". State and zip join the town, and the e-mail has no place on a label.
    const auto full = addressFromAnswer(pairs({{"callsign", "QQ1AA"},
                                               {"adr_name", "Ann Smith"},
                                               {"addr1", "1 Main St"},
                                               {"addr2", "Springfield"},
                                               {"state", "IL"},
                                               {"zip", "62701"},
                                               {"country", "USA"},
                                               {"email", "x@y"}}),
                                        false);
    EXPECT_EQ(full, (AddressClass{"QQ1AA", "Ann Smith", "1 Main St", "Springfield, IL 62701", "USA"}));
    // Without a state the spaces on both sides of it remain, hence two before the zip.
    const auto noState = addressFromAnswer(pairs({{"city", "Bonn"}, {"adr_zip", "53111"}}), false);
    EXPECT_EQ(noState.townWithZip, QStringLiteral("Bonn,  53111"));
    // Answers are outside text: one plain line each.
    const auto odd = addressFromAnswer(pairs({{"street", "<b>Main</b>\nSt\t5"}}), false);
    // Angle brackets are dropped, while the line break and the tab become spaces.
    EXPECT_EQ(odd.street_1, QStringLiteral("bMain/b St 5"));
}
