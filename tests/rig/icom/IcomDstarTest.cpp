// D-STAR reports and settings as the IC-9700 and IC-705 send them: the
// fields read from 1F replies and 20 reports as far as they reach, the rows
// the monitor keeps of them, the texts the radio can carry, the cluster
// callouts and the own-position frame.
#include <gtest/gtest.h>

#include <array>

#include "rig/icom/IcomDstar.h"
#include "rig/icom/IcomPosition.h"

namespace tvk::rig::icom {
namespace {

// Test packets are written as hex text because a packet holds zero bytes, and a plain C string
// would end at the first of them.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// Pads with blanks on the right and never cuts. A text longer than `width` gives a negative count,
// which yields an empty pad, so the whole text goes in and shifts the fields behind it. Callers
// must keep within the width.
QByteArray padded(const char *text, int width)
{
    QByteArray b(text);
    b.append(QByteArray(width - b.size(), ' '));
    return b;
}

// 20 00: marker, flags, status, caller, note, UR, R1, R2; cut to `length`.
QByteArray header(quint8 flags, quint8 status, const char *caller, const char *note, const char *ur,
                  const char *r1, const char *r2, int length = 41)
{
    // Offsets that the length cases rely on: flags 3, status 4, caller 5 to 12, note 13 to 16, UR
    // 17 to 24, R1 25 to 32, R2 33 to 40. A cut at 25 therefore keeps UR whole, 24 loses its last
    // character and 17 ends right after the note.
    QByteArray p = hex("200001");
    p += char(flags);
    p += char(status);
    p += padded(caller, 8) + padded(note, 4) + padded(ur, 8) + padded(r1, 8) + padded(r2, 8);
    return p.left(length);
}

// Text at 3 to 22, caller at 23 to 30, note at 31 to 34. The default of 35 is the whole packet,
// and 23 leaves just the text.
QByteArray message(const char *text, const char *caller, const char *note, int length = 35)
{
    return (hex("200101") + padded(text, 20) + padded(caller, 8) + padded(note, 4)).left(length);
}

// 20 03: 01 00, the 9-byte caller, two unread bytes, the block and 11 more.
QByteArray position(const char *caller, const QByteArray &block, int length = 46)
{
    // The block starts at offset 15: three lead bytes, the 00, nine of caller and two unread.
    // `kBlock` is 20 bytes, so it ends at 35 and the zeros below fill up to 46.
    QByteArray p = hex("200301") + hex("00") + padded(caller, 9) + hex("0000") + block;
    // The qMax keeps the count from going negative should a longer block be passed; such a packet
    // is then cut at `length`.
    p.append(QByteArray(qMax(0, 46 - int(p.size())), char(0)));
    return p.left(length);
}

// 48°07.4040' N, 011°34.5600' E, 523.4 m, course 245, 12.0 km/h.
const QByteArray kBlock = hex("48074040" "01" "0011" "345600" "01" "005234" "00" "0245" "000120");

// Single-digit hour, minute and second, so that a time text without leading zeros would show up in
// the `timeString` check further down.
const QDateTime kNow(QDate(2026, 12, 18), QTime(7, 5, 9));

// Call signs in settings come back without their padding, unlike the report rows in the next
// tests, which keep it. A field that the reply doesn't carry must stay unset, which is different
// from a field that is present but empty.
TEST(IcomDstarTest, settingsRepliesFillTheFieldsTheyCarry)
{
    // Expected fields in the order MY, note, UR, R1, R2, message; nullptr: not carried.
    using F = std::array<const char *, 6>;
    // The lengths decide what is read. MY needs 2 + 8 + 4 = 14 bytes, so 13 is ignored as a whole.
    // UR needs 10, and R1 and R2 are taken together at 26: the 18-byte case holds a complete R1,
    // yet only UR is set.
    const struct {
        const char *name;
        QByteArray packet;
        bool ignored;
        F fields;
    } cases[] = {
        {"MY call and note", hex("1F00") + padded("DL1ABC", 8) + padded("705", 4), false,
         {"DL1ABC", "705", nullptr, nullptr, nullptr, nullptr}},
        {"MY of 13 bytes changes nothing", (hex("1F00") + padded("DL1ABC", 8) + padded("705", 4)).left(13), true, {}},
        {"UR only below 26 bytes", hex("1F01") + padded("CQCQCQ", 8) + padded("DB0XYZ B", 8), false,
         {nullptr, nullptr, "CQCQCQ", nullptr, nullptr, nullptr}},
        {"UR of 10 bytes", hex("1F01") + padded("  CQCQCQ", 8), false,
         {nullptr, nullptr, "CQCQCQ", nullptr, nullptr, nullptr}},
        {"UR, R1 and R2", hex("1F01") + padded("CQCQCQ", 8) + padded("DB0XYZ B", 8) + padded("DB0XYZ G", 8), false,
         {nullptr, nullptr, "CQCQCQ", "DB0XYZ B", "DB0XYZ G", nullptr}},
        {"message", hex("1F02") + padded("hello from JN58", 20), false,
         {nullptr, nullptr, nullptr, nullptr, nullptr, "hello from JN58"}},
        {"too short", hex("1F02"), true, {}},
        {"unknown sub-command", hex("1F0341414141"), true, {}},
        {"bytes that are not UTF-8 give an empty field", hex("1F00") + hex("C3FFFFFF20202020") + padded("x", 4), false,
         {"", "x", nullptr, nullptr, nullptr, nullptr}},
    };
    // Turns the table's nullptr into an unset optional and "" into a set, empty string, so the
    // comparisons below tell "not carried" from "carried but empty".
    const auto expected = [](const char *v) { return v ? std::optional<QString>(QString::fromLatin1(v)) : std::nullopt; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = parseDvSettings(c.packet);
        // A failed ASSERT leaves the whole test function, so later cases don't run; without it the
        // code below would dereference an empty optional. The SCOPED_TRACE line puts the case name
        // into the failure text.
        ASSERT_EQ(r.has_value(), !c.ignored);
        if (!r)
            continue;
        EXPECT_EQ(r->myCall, expected(c.fields[0]));
        EXPECT_EQ(r->myNote, expected(c.fields[1]));
        EXPECT_EQ(r->urCall, expected(c.fields[2]));
        EXPECT_EQ(r->r1Call, expected(c.fields[3]));
        EXPECT_EQ(r->r2Call, expected(c.fields[4]));
        EXPECT_EQ(r->txMessage, expected(c.fields[5]));
    }
}

// A header becomes a row only when UR is complete and not blank. R1 and R2 may be absent, and then
// they are empty strings, whereas fields that are sent as blanks keep their blanks.
TEST(IcomDstarTest, headersBecomeRowsWithFlagsStatusAndCallSigns)
{
    // Flags in the order emr, ctrl, brkIn, rptr, data; texts caller, note, UR, R1, R2.
    using Flags = std::array<bool, 5>;
    using Texts = std::array<const char *, 5>;
    // The nullptr in the first place marks cases that check the status text alone; the loop then
    // skips flags and texts.
    const Texts none = {nullptr, nullptr, nullptr, nullptr, nullptr};
    const struct {
        const char *name;
        QByteArray packet;
        bool kept;
        const char *status;
        Flags flags;
        Texts texts;
    } cases[] = {
        {"whole header", header(0x00, 0, "DL1ABC", "9700", "CQCQCQ", "DB0XYZ B", "DB0XYZ G"), true, "", {},
         {"DL1ABC  ", "9700", "CQCQCQ  ", "DB0XYZ B", "DB0XYZ G"}},
        {"flag byte 11h: data and emergency", header(0x11, 1, "DL1ABC", "", "CQCQCQ", "", ""), true,
         "Repeater disabled", {true, false, false, false, true}, {"DL1ABC  ", "    ", "CQCQCQ  ", "        ", "        "}},
        {"the other three flags", header(0x0E, 7, "DL1ABC", "", "CQCQCQ", "", ""), true, "Repeater control",
         {false, true, true, true, false}, {"DL1ABC  ", "    ", "CQCQCQ  ", "        ", "        "}},
        {"status 8 is an error", header(0, 8, "DL1ABC", "", "CQCQCQ", "", ""), true, "Error", {}, none},
        {"status 9 is an error", header(0, 9, "DL1ABC", "", "CQCQCQ", "", ""), true, "Error", {}, none},
        {"UR ends the packet: R1 and R2 stay empty", header(0, 2, "DL1ABC", "x", "CQCQCQ", "", "", 25), true,
         "Receive no reply", {}, {"DL1ABC  ", "x   ", "CQCQCQ  ", "", ""}},
        {"UR all blanks: no row", header(0, 0, "DL1ABC", "", "", "", ""), false, "", {}, none},
        {"UR cut short (24 bytes): no row", header(0, 0, "DL1ABC", "", "CQCQCQXY", "", "", 24), false, "", {}, none},
        {"ends after the note: no row", header(0, 0, "DL1ABC", "abcd", "CQCQCQ", "", "", 17), false, "", {}, none},
        {"marker not 01", hex("200002") + header(0, 0, "A", "", "B", "", "").mid(3), false, "", {}, none},
        {"four bytes", header(0, 0, "A", "", "B", "", "", 4), false, "", {}, none},
    };
    // The two flag cases complement each other: 0x11 sets bits 0 and 4, 0x0E sets bits 1 to 3, so
    // each of the five low bits is set in one case and clear in the other.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = parseDvReport(c.packet, kNow);
        ASSERT_EQ(r.has_value(), c.kept);
        if (!r)
            continue;
        EXPECT_EQ(r->kind, DvReportKind::Header);
        const DV_RX_Callsign_Data &d = r->record;
        EXPECT_EQ(d.statusByte, QString::fromLatin1(c.status));
        if (!c.texts[0])
            continue;
        // The extra parentheses are needed: the preprocessor doesn't treat braces as grouping, so
        // the commas inside would split the macro's arguments.
        EXPECT_EQ((Flags{d.emr, d.ctrl, d.brkIn, d.rptr, d.data}), c.flags);
        EXPECT_EQ(d.callerStn, QString::fromLatin1(c.texts[0]));
        EXPECT_EQ(d.callerStnNote, QString::fromLatin1(c.texts[1]));
        EXPECT_EQ(d.calledStn, QString::fromLatin1(c.texts[2]));
        EXPECT_EQ(d.r1, QString::fromLatin1(c.texts[3]));
        EXPECT_EQ(d.r2, QString::fromLatin1(c.texts[4]));
        EXPECT_EQ(d.timeStamp, kNow);
    }
}

// Messages are kept from 23 bytes on, where the text is complete, while a position needs the full
// 46. A message row needs something that isn't blank: a caller alone is enough, but text, caller
// and note all blank give no row.
TEST(IcomDstarTest, messagesAndPositionsAreReadAsFarAsTheyReach)
{
    // Messages.
    const struct {
        const char *name;
        QByteArray packet;
        bool kept;
        const char *info, *caller, *note;
    } messages[] = {
        {"whole", message("QRV 145.500", "DL1ABC", "705"), true, "QRV 145.500         ", "DL1ABC  ", "705 "},
        {"blank message and note, a caller", message("", "DL1ABC", ""), true, "                    ", "DL1ABC  ",
         "    "},
        {"only the message (23 bytes)", message("hello", "", "", 23), true, "hello               ", "", ""},
        {"everything blank", message("", "", ""), false, "", "", ""},
        {"22 bytes", message("hello", "", "", 22), false, "", "", ""},
    };
    for (const auto &c : messages) {
        SCOPED_TRACE(c.name);
        const auto r = parseDvReport(c.packet, kNow);
        ASSERT_EQ(r.has_value(), c.kept);
        if (!r)
            continue;
        EXPECT_EQ(r->kind, DvReportKind::Message);
        EXPECT_EQ(r->record.info, QString::fromLatin1(c.info));
        EXPECT_EQ(r->record.callerStn, QString::fromLatin1(c.caller));
        EXPECT_EQ(r->record.callerStnNote, QString::fromLatin1(c.note));
    }

    // Positions.
    QByteArray noAltitude = kBlock;
    // Offset 11 is the first altitude byte. FF there empties the altitude text only; coordinates,
    // speed and course must still be read.
    noAltitude[11] = char(0xFF);
    QByteArray south = kBlock;
    // Offset 4 follows the latitude and offset 10 the longitude. 01 means north or east and 00
    // south or west, so clearing both flips both signs and leaves the digits alone.
    south[4] = 0;
    south[10] = 0;
    QByteArray noPosition = kBlock;
    // FF in the degrees byte rejects the whole report, in contrast to FF in the altitude.
    noPosition[0] = char(0xFF);
    QByteArray notBcd = kBlock;
    // The low half of 7A is no decimal digit, so the latitude minutes can't be decoded and no row
    // may come out.
    notBcd[1] = char(0x7A);
    const struct {
        const char *name;
        QByteArray packet;
        bool kept;
        double lat, lon;
        const char *locator, *altitude, *speed, *course;
    } positions[] = {
        {"whole", position("DL1ABC  A", kBlock), true, 48.1234, 11.576, "JN58SC", "523.4 m", "12.0 km/h",
         "245\u00BA"},
        {"no altitude", position("DL1ABC  A", noAltitude), true, 48.1234, 11.576, "JN58SC", "", "12.0 km/h",
         "245\u00BA"},
        {"south and west", position("DL1ABC  A", south), true, -48.1234, -11.576, "IE41", "523.4 m", nullptr,
         nullptr},
        {"45 bytes", position("DL1ABC", kBlock, 45), false, 0, 0, "", "", nullptr, nullptr},
        {"position 3 not 00", hex("20030101") + position("X", kBlock).mid(4), false, 0, 0, "", "", nullptr, nullptr},
        {"block starts FF", position("DL1ABC", noPosition), false, 0, 0, "", "", nullptr, nullptr},
        {"minutes not BCD", position("DL1ABC", notBcd), false, 0, 0, "", "", nullptr, nullptr},
    };
    for (const auto &c : positions) {
        SCOPED_TRACE(c.name);
        const auto r = parseDvReport(c.packet, kNow);
        ASSERT_EQ(r.has_value(), c.kept);
        if (!r)
            continue;
        EXPECT_EQ(r->kind, DvReportKind::Position);
        EXPECT_EQ(r->record.callerStn, QStringLiteral("DL1ABC  A"));
        // The minutes are turned into decimal degrees: 7.4040 / 60 = 0.1234 gives 48.1234, and
        // 34.5600 / 60 = 0.576 gives 11.576. The tolerance absorbs floating-point rounding.
        EXPECT_NEAR(r->latitude, c.lat, 1e-4);
        EXPECT_NEAR(r->longitude, c.lon, 1e-4);
        EXPECT_EQ(r->record.locator.size(), 8);
        EXPECT_TRUE(r->record.locator.startsWith(QString::fromLatin1(c.locator))) << r->record.locator.toStdString();
        EXPECT_EQ(r->record.altitude, QString::fromLatin1(c.altitude));
        // A nullptr speed means the case doesn't compare speed or course.
        if (c.speed) {
            EXPECT_EQ(r->record.speed, QString::fromLatin1(c.speed));
            // The degree mark is two bytes in the UTF-8 literal; `fromLatin1` would turn it into
            // two characters.
            EXPECT_EQ(r->record.course, QString::fromUtf8(c.course));
        }
    }
    EXPECT_FALSE(parseDvReport(hex("2002010000") + QByteArray(60, ' '), kNow)) << "20 02 is not read";
}

// Each kind of report goes to its own list, newest at the back. When a report replaces an earlier
// one, the old row is removed and the new one appended, so the row moves to the end instead of
// being updated in place.
TEST(IcomDstarTest, listsMergeMessagesAndPositionsAndKeepTheNewestThousand)
{
    DvRecordLists lists;
    // Dereferences the parse result unchecked, so only packets that parse to a row may be passed
    // in.
    const auto add = [&](const QByteArray &p, const QDateTime &t) { return lists.add(*parseDvReport(p, t)); };
    const QDateTime later = kNow.addSecs(30);

    // Headers are never merged.
    add(header(0, 0, "DL1ABC", "", "CQCQCQ", "", ""), kNow);
    add(header(0, 0, "DL1ABC", "", "CQCQCQ", "", ""), later);
    EXPECT_EQ(lists.rows(DvRecordLists::Stations).size(), 2u);

    // The same station with the same message: one row, the later time.
    add(message("QRV", "DL1ABC", ""), kNow);
    add(message("other", "DL1ABC", ""), kNow);
    const auto again = add(message("QRV", "DL1ABC", ""), later);
    // `removedRow` is the index that the replaced row had before removal. The first "QRV" stood at
    // 0, ahead of "other", so the list is now "other", "QRV".
    EXPECT_EQ(again.removedRow, 0);
    ASSERT_EQ(lists.rows(DvRecordLists::Infos).size(), 2u);
    EXPECT_EQ(lists.rows(DvRecordLists::Infos).back().timeStamp, later);
    // 07:05:09 plus the 30 seconds of `later`.
    EXPECT_EQ(lists.rows(DvRecordLists::Infos).back().timeString, QStringLiteral("07:05:39"));
    // Messages without a caller never match one another.
    add(message("anon", "", "", 23), kNow);
    add(message("anon", "", "", 23), kNow);
    EXPECT_EQ(lists.rows(DvRecordLists::Infos).size(), 4u);

    // Positions: the latest of each station.
    QByteArray moved = kBlock;
    // Changes the degrees from 48 to 49, which moves the locator from JN58 to JN59 and shows that
    // the newer position was kept.
    moved[0] = 0x49;
    add(position("DL1ABC  A", kBlock), kNow);
    add(position("DL1ABC  B", kBlock), kNow);
    add(position("DL1ABC  A", moved), later);
    const auto &where = lists.rows(DvRecordLists::Locations);
    // The caller is compared with its suffix: "DL1ABC  A" and "DL1ABC  B" count as different
    // stations. After the third report the order is B, then A.
    ASSERT_EQ(where.size(), 2u);
    EXPECT_EQ(where.back().callerStn, QStringLiteral("DL1ABC  A"));
    EXPECT_TRUE(where.back().locator.startsWith(QStringLiteral("JN59")));

    // At the cap the oldest row goes.
    for (int i = 0; i < DvRecordLists::kMaxRows + 5; ++i)
        add(header(0, 0, QByteArray::number(i).constData(), "", "CQCQCQ", "", ""), kNow);
    // With the cap at 1000, the 2 earlier headers and 1005 new ones make 1007, so seven rows drop
    // from the front and caller "5" comes first.
    const auto &heard = lists.rows(DvRecordLists::Stations);
    ASSERT_EQ(heard.size(), size_t(DvRecordLists::kMaxRows));
    EXPECT_EQ(heard.front().callerStn, QStringLiteral("5       ")) << "the two first headers and 0..4 went";
    EXPECT_EQ(heard.back().callerStn, QStringLiteral("1004    "));

    lists.clear(DvRecordLists::Locations);
    EXPECT_TRUE(lists.rows(DvRecordLists::Locations).empty());
    // Clearing one list must leave the others alone.
    EXPECT_EQ(lists.rows(DvRecordLists::Infos).size(), 4u);
}

// Lookup by field name must cover each key that the record announces; a key without a matching
// field would give an invalid QVariant here. Adding a field to the record means changing the count
// of 18 as well.
TEST(IcomDstarTest, recordFieldsAreReadableByName)
{
    DV_RX_Callsign_Data d;
    d.callerStn = QStringLiteral("DL1ABC  ");
    d.course = QStringLiteral("245\u00BA");
    d.emr = true;
    d.timeStamp = kNow;
    EXPECT_EQ(DV_RX_Callsign_Data::keys().size(), 18);
    for (const QString &key : DV_RX_Callsign_Data::keys())
        EXPECT_TRUE(d.value(key).isValid()) << key.toStdString();
    EXPECT_EQ(d.value(QStringLiteral("callerStn")).toString(), d.callerStn);
    EXPECT_EQ(d.value(QStringLiteral("course")).toString(), d.course);
    EXPECT_TRUE(d.value(QStringLiteral("emr")).toBool());
    EXPECT_FALSE(d.value(QStringLiteral("data")).toBool());
    EXPECT_EQ(d.value(QStringLiteral("timeStamp")).toDateTime(), kNow);
    // An unknown name gives an invalid value rather than an empty string, so a mistyped key can be
    // told from an empty field.
    EXPECT_FALSE(d.value(QStringLiteral("nothing")).isValid());
}

// The order of the steps matters: leading blanks go first, then the text is cut to the field's
// width, then the remaining characters are checked, and last the rest is padded with blanks.
// Cutting first would turn "       E" with more blanks in front into an empty call, and checking
// first would refuse "DL1ABCDEé", whose é is the ninth character.
TEST(IcomDstarTest, fieldsForTheRadioAreFittedByBytesOrRefused)
{
    const struct {
        const char *name;
        QString text;
        DvField field;
        const char *bytes;  // nullptr: refused
    } cases[] = {
        {"two leading blanks and a short call", QStringLiteral("  DL1"), DvField::Call, "DL1     "},
        {"a 10-character call is cut", QStringLiteral("DL1ABCDEFG"), DvField::Call, "DL1ABCDE"},
        {"routing with a slash", QStringLiteral("/DB0XYZB"), DvField::Call, "/DB0XYZB"},
        {"repeater command", QStringLiteral("       E"), DvField::Call, "E       "},
        {"empty", QString(), DvField::Call, "        "},
        {"note", QStringLiteral("9700x"), DvField::Note, "9700"},
        {"message", QStringLiteral("QRV 145.500 @home!"), DvField::Message, "QRV 145.500 @home!  "},
        {"message cut to 20", QStringLiteral("abcdefghijklmnopqrstuvwxyz"), DvField::Message,
         "abcdefghijklmnopqrst"},
        {"lower case in a call goes as typed", QStringLiteral(" dl1abc"), DvField::Call, "dl1abc  "},
        {"punctuation in a call goes as typed", QStringLiteral("DL1-ABC"), DvField::Call, "DL1-ABC "},
        {"umlaut in a message (two bytes)", QStringLiteral("Grüße"), DvField::Message, nullptr},
        {"control character", QStringLiteral("ab\tc"), DvField::Message, nullptr},
        {"emoji in a note", QStringLiteral("\U0001F600"), DvField::Note, nullptr},
        {"refused text beyond the cut is ignored", QStringLiteral("DL1ABCDEé"), DvField::Call, "DL1ABCDE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DvFit f = dvFitField(c.text, c.field);
        if (!c.bytes) {
            // A refusal must carry no bytes, so a partly converted text can't reach a frame.
            EXPECT_FALSE(f.ok());
            EXPECT_TRUE(f.bytes.isEmpty());
            continue;
        }
        ASSERT_TRUE(f.ok()) << f.refusal.toStdString();
        EXPECT_EQ(f.bytes, QByteArray(c.bytes));
        EXPECT_EQ(f.bytes.size(), dvFieldWidth(c.field));
    }
    // The refusal text names the offending character, so the user can find it.
    EXPECT_TRUE(dvFitField(QStringLiteral("é"), DvField::Note).refusal.contains(QStringLiteral("é")));

    // Frames' bodies.
    EXPECT_EQ(dvSetCallsBody("CQCQCQ  "), hex("1F01") + "CQCQCQ  ");
    EXPECT_EQ(dvSetCallsBody("CQCQCQ  ", "DB0XYZ B", "DB0XYZ G"), hex("1F01") + "CQCQCQ  DB0XYZ BDB0XYZ G");
    EXPECT_EQ(dvSetMyCallBody("DL1ABC  ", "9700"), hex("1F00") + "DL1ABC  9700");
    EXPECT_EQ(dvSetTxMessageBody("hi"), hex("1F02") + "hi");
    // The third byte is 00 here, where the reports built above carry 01.
    EXPECT_EQ(dvSwitchOnBodies(), (QList<QByteArray>{hex("20000001"), hex("20010001"), hex("20030001")}));
}

// A callout shows the call sign up to its first blank, so "OE1AAA  B" becomes "OE1AAA", and puts a
// blank after each one. The line break comes only once a fourth call follows: three members end
// without it. A seventh member isn't listed but adds "...".
TEST(IcomDstarTest, clusterCalloutsListUpToSixCallSigns)
{
    QStringList calls;
    for (const char *c : {"DL1ABC  A", "DL2XYZ", "OE1AAA  B", "HB9ZZ", "F4ABC", "G0XYZ", "PA3Q"})
        calls << QString::fromLatin1(c);
    const struct {
        int members;
        const char *callout;
    } cases[] = {
        {1, "DL1ABC "},
        {2, "DL1ABC DL2XYZ "},
        {3, "DL1ABC DL2XYZ OE1AAA "},
        {5, "DL1ABC DL2XYZ OE1AAA \nHB9ZZ F4ABC "},
        {6, "DL1ABC DL2XYZ OE1AAA \nHB9ZZ F4ABC G0XYZ "},
        {7, "DL1ABC DL2XYZ OE1AAA \nHB9ZZ F4ABC G0XYZ ..."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dvClusterCallout(calls.mid(0, c.members)), QString::fromLatin1(c.callout)) << c.members;
}

// The 15-byte block has the layout of the received one up to the altitude sign, without course and
// speed, and `parsePositionBlock` must accept that shorter form.
TEST(IcomDstarTest, ownPositionFrameReadsBackAsTheSamePlace)
{
    // Altitude is sent in tenths of a metre, with its sign in a byte of its own: -12.0 becomes
    // 000120 and 01. 150000.0 m would be 1500000, seven digits, so it is limited to 999999. Zero
    // latitude and longitude count as north and east.
    const struct {
        double lat, lon, alt;
        const char *body;
    } cases[] = {
        {48.1234, 11.576, 523.4, "2302" "48" "074040" "01" "0011" "345600" "01" "005234" "00"},
        {-33.8688, -151.2093, -12.0, "2302" "33" "521280" "00" "0151" "125580" "00" "000120" "01"},
        {0.0, 0.0, 0.0, "2302" "00" "000000" "01" "0000" "000000" "01" "000000" "00"},
        // Six digits of altitude at most.
        {10.0, 20.0, 150000.0, "2302" "10" "000000" "01" "0020" "000000" "01" "999999" "00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        const auto body = icomOwnPositionBody(c.lat, c.lon, c.alt);
        ASSERT_TRUE(body);
        EXPECT_EQ(body->toHex(), QByteArray(c.body));
        // Skips the command bytes 23 02; the parser expects the block alone.
        const IcomPosition back = parsePositionBlock(body->mid(2));
        ASSERT_TRUE(back.valid);
        EXPECT_NEAR(back.latitude, c.lat, 1e-4);
        EXPECT_NEAR(back.longitude, c.lon, 1e-4);
    }
    // Latitude beyond 90 and NaN give no body at all, so nothing would be sent for them.
    EXPECT_FALSE(icomOwnPositionBody(91.0, 0.0, 0.0));
    EXPECT_FALSE(icomOwnPositionBody(0.0, std::nan(""), 0.0));

    const IcomOwnPositionTexts t = icomOwnPositionTexts(48.1234, -11.576, 523.4);
    EXPECT_EQ(t.locator.size(), 6);
    // Altitude is shown in whole metres here, unlike the tenths in the rows for received
    // positions, and the locator has six characters instead of eight.
    EXPECT_EQ(t.altitude, QStringLiteral("523 m"));
    EXPECT_EQ(t.latitude, QStringLiteral("48\u00BA 7.404' N"));
    EXPECT_EQ(t.longitude, QStringLiteral("11\u00BA 34.560' W"));
    // The last argument says whether an altitude is known. With false the text is empty, so 0 m
    // isn't shown as if it were measured.
    EXPECT_TRUE(icomOwnPositionTexts(1, 1, 0, false).altitude.isEmpty());
}

} // namespace
} // namespace tvk::rig::icom
