/*
 * Checks the keyed archive code by round trips, by reading hand-built archives, by feeding it
 * damaged bytes, and by comparing it with libplist and Python's plistlib. A TestRecord goes
 * through encodeWithCoder into archive bytes, comes back as a decoder whose root class was
 * checked, and is rebuilt by initWithCoder for expectSame. Foreign and broken archives are made in
 * two ways: as libplist nodes that keyedArchive wraps and toBinary turns into bytes and frees, or
 * as raw object bytes that rawBplist gives offsets and a trailer. The later tests compare plain
 * property list trees, where plistTreeText reads the bytes with our reader or with libplist.
 */
#include "platform/KeyedArchive.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <functional>
#include <random>

using namespace tvk::platform;

namespace {

// A record with one property of every kind the archive carries.
struct TestRecord : Archivable {
    QString call;
    QString note; // optional: null stays null
    qint64 serial = 0;
    double frequency = 0;
    QDateTime when;
    bool confirmed = false;
    QByteArray blob;
    QColor colour;
    QVariantList tags;
    QVariantMap extra;
    // Held through a pointer because a record cannot contain itself by value. An empty pointer
    // means there is no nested record.
    std::shared_ptr<TestRecord> nested;
    std::vector<TestRecord> children;

    // The class name without an instance, for the lists of allowed classes that the decoder asks
    // for.
    static QString archiveClass() { return QStringLiteral("TestRecord"); }
    QString archiveClassName() const override { return archiveClass(); }

    // Each key and kind here has its partner in initWithCoder. A property added to one has to be
    // added to the other and to expectSame, or the round trip no longer covers it.
    void encodeWithCoder(ArchiveEncoder &c) const override
    {
        c.encodeString(QStringLiteral("call"), call);
        c.encodeOptionalString(QStringLiteral("note"), note);
        c.encodeInt(QStringLiteral("serial"), serial);
        c.encodeDouble(QStringLiteral("frequency"), frequency);
        c.encodeDate(QStringLiteral("when"), when);
        c.encodeBool(QStringLiteral("confirmed"), confirmed);
        c.encodeData(QStringLiteral("blob"), blob);
        c.encodeColor(QStringLiteral("colour"), colour);
        c.encodeObject(QStringLiteral("tags"), tags);
        c.encodeObject(QStringLiteral("extra"), extra);
        c.encodeArchivable(QStringLiteral("nested"), nested.get());
        // The encoder wants pointers to the base type. They point into children, which stays
        // unchanged during this const call.
        std::vector<const Archivable *> list;
        for (const auto &ch : children)
            list.push_back(&ch);
        c.encodeArchivableList(QStringLiteral("children"), list);
    }

    // Only call is required, and its absence refuses the record. Other missing plain properties
    // fall back to an empty or zero value. A nested record or a child that cannot be built refuses
    // the whole record, not just that part.
    static std::optional<TestRecord> initWithCoder(const ArchiveDecoder &d)
    {
        TestRecord r;
        auto call = d.decodeString(QStringLiteral("call"));
        if (!call)
            return std::nullopt;
        r.call = *call;
        // A stored null comes back as a null string, not as an empty one, which expectSame tells
        // apart.
        r.note = d.decodeString(QStringLiteral("note")).value_or(QString());
        r.serial = d.decodeInt(QStringLiteral("serial"));
        r.frequency = d.decodeDouble(QStringLiteral("frequency"));
        r.when = d.decodeDate(QStringLiteral("when")).value_or(QDateTime());
        r.confirmed = d.decodeBool(QStringLiteral("confirmed"));
        r.blob = d.decodeData(QStringLiteral("blob")).value_or(QByteArray());
        r.colour = d.decodeColor(QStringLiteral("colour")).value_or(QColor());
        r.tags = d.decodeObject(QStringLiteral("tags")).toList();
        r.extra = d.decodeObject(QStringLiteral("extra")).toMap();
        // The key is optional, so its absence is no failure. If the key is there but the object is
        // refused, the inner condition is simply false, and the error kept by the decoder ends the
        // matter at the bottom of this function.
        if (d.containsValueForKey(QStringLiteral("nested"))) {
            if (auto n = d.decodeArchivable(QStringLiteral("nested"), {archiveClass()})) {
                // Runs the same checks on the nested decoder, including its own error text, so a
                // fault at any depth travels up as nullopt.
                auto rec = initWithCoder(*n);
                if (!rec)
                    return std::nullopt;
                r.nested = std::make_shared<TestRecord>(*rec);
            }
        }
        if (auto list = d.decodeArchivableList(QStringLiteral("children"), {archiveClass()})) {
            for (const auto &e : *list) {
                auto rec = initWithCoder(e);
                if (!rec)
                    return std::nullopt;
                r.children.push_back(*rec);
            }
        }
        // Has to come after all the decode calls. Refused records and lists leave their reason in
        // the decoder, and without this check a record with a refused child would look like one
        // that has none.
        if (!d.error().isEmpty())
            return std::nullopt;
        return r;
    }
};

void expectSame(const TestRecord &a, const TestRecord &b)
{
    EXPECT_EQ(a.call, b.call);
    // QString compares null and empty as equal, so null is checked on its own.
    EXPECT_EQ(a.note.isNull(), b.note.isNull());
    EXPECT_EQ(a.note, b.note);
    EXPECT_EQ(a.serial, b.serial);
    EXPECT_EQ(a.frequency, b.frequency);
    EXPECT_EQ(a.when, b.when);
    EXPECT_EQ(a.confirmed, b.confirmed);
    EXPECT_EQ(a.blob, b.blob);
    // rgba64 compares 16 bits for each channel, finer than the usual 8. An invalid colour also has
    // channel values, so validity needs a check of its own on the next line.
    EXPECT_EQ(a.colour.rgba64(), b.colour.rgba64());
    EXPECT_EQ(a.colour.isValid(), b.colour.isValid());
    EXPECT_EQ(a.tags, b.tags);
    EXPECT_EQ(a.extra, b.extra);
    // ASSERT and not EXPECT, because the code below follows both pointers once the first is set.
    ASSERT_EQ(bool(a.nested), bool(b.nested));
    if (a.nested)
        expectSame(*a.nested, *b.nested);
    // The sizes must agree before the loop, which indexes both lists by the size of the first.
    ASSERT_EQ(a.children.size(), b.children.size());
    for (size_t i = 0; i < a.children.size(); ++i)
        expectSame(a.children[i], b.children[i]);
}

TestRecord sampleRecord()
{
    TestRecord r;
    r.call = QStringLiteral("DL1ABC/P");
    r.note = QStringLiteral("Grüße aus Köln 😀 — 73");
    // Negative and far outside 32 bits, so a narrowed integer would show.
    r.serial = -9'000'000'000'123LL;
    r.frequency = 14.074123;
    r.when = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC);
    r.confirmed = true;
    // The explicit length keeps the zero bytes inside the data. Twelve takes in the terminator of
    // the literal as well, so the data begins with one zero and ends with two.
    r.blob = QByteArray("\x00\x01\xff binary\x00", 12);
    r.colour = QColor(10, 200, 30, 128);
    // Mixes kinds in one list and puts a list inside it, so every entry has to keep its own type.
    r.tags = {QStringLiteral("FT8"), qlonglong(5), 2.5, true,
              QVariantList{QStringLiteral("inner"), QByteArray("xy")}};
    r.extra = {{QStringLiteral("grid"), QStringLiteral("JO30")},
               {QStringLiteral("power"), qlonglong(100)},
               {QStringLiteral("$dollar"), QStringLiteral("escaped key")},
               {QStringLiteral("sent"), QDateTime(QDate(1999, 12, 31), QTime(12, 0), Qt::UTC)}};
    auto inner = std::make_shared<TestRecord>();
    inner->call = QStringLiteral("K1XX");
    inner->note = QString(); // null
    // Lies before 2001, the zero point of archived times, so the stored number of seconds is
    // negative.
    inner->when = QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    r.nested = inner;
    TestRecord c1;
    c1.call = QStringLiteral("");
    c1.note = QStringLiteral(""); // empty, not null
    c1.serial = std::numeric_limits<qint64>::max();
    TestRecord c2;
    c2.call = QStringLiteral("DL1ABC/P"); // same text as the root: may be shared
    c2.serial = std::numeric_limits<qint64>::min();
    // Black with opacity 0, which is still a valid colour and must not come back as a missing one.
    c2.colour = QColor(Qt::transparent);
    r.children = {c1, c2};
    return r;
}

// Takes over the tree and frees it, so p must not be used afterwards. The bytes are copied before
// libplist's buffer is released.
QByteArray toBinary(plist_t p)
{
    char *bin = nullptr;
    uint32_t len = 0;
    plist_to_bin(p, &bin, &len);
    QByteArray out(bin, qsizetype(len));
    plist_to_bin_free(bin);
    plist_free(p);
    return out;
}

// Describes a class the way archives do: its own name, and then the chain from the class up to its
// base. The chain is what lets a reader treat NSMutableString as NSString.
plist_t classDict(const char *name, std::initializer_list<const char *> chain)
{
    plist_t d = plist_new_dict();
    plist_dict_set_item(d, "$classname", plist_new_string(name));
    plist_t list = plist_new_array();
    for (const char *c : chain)
        plist_array_append_item(list, plist_new_string(c));
    plist_dict_set_item(d, "$classes", list);
    return d;
}

// A keyed archive around the given $objects (index 0 is added as "$null").
QByteArray keyedArchive(const std::vector<plist_t> &objects, quint64 root = 1)
{
    // Object numbers start at 1 for the first entry of objects, since "$null" takes 0. With two
    // objects the valid numbers are 0, 1 and 2, and the default root is the first object given.
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "$version", plist_new_uint(100000));
    plist_dict_set_item(top, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_t t = plist_new_dict();
    plist_dict_set_item(t, "root", plist_new_uid(root));
    plist_dict_set_item(top, "$top", t);
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("$null"));
    // The list takes over each node and toBinary frees them all, so a node fits into one archive
    // only. Tests that need a class description again pass a plist_copy.
    for (plist_t o : objects)
        plist_array_append_item(list, o);
    plist_dict_set_item(top, "$objects", list);
    return toBinary(top);
}

plist_t dictOf(std::initializer_list<std::pair<const char *, plist_t>> items)
{
    plist_t d = plist_new_dict();
    // The dictionary owns the values from here on, so the caller must not free them.
    for (const auto &[k, v] : items)
        plist_dict_set_item(d, k, v);
    return d;
}

plist_t uidArray(std::initializer_list<quint64> uids)
{
    plist_t a = plist_new_array();
    // Entries of archived lists are references into $objects, not the values themselves.
    for (quint64 u : uids)
        plist_array_append_item(a, plist_new_uid(u));
    return a;
}

// Raw binary property list from hand-made object bytes (reference size 4).
QByteArray rawBplist(const std::vector<QByteArray> &objects, quint64 claimedCount = 0)
{
    // Lays out a file as header, objects, offset table and trailer. The objects are not checked in
    // any way, which is the point: they can hold markers and references that no writer would
    // produce. Object 0 is the top of the tree. With one object of one byte, the object sits at
    // offset 8, the table at 9, and the file has 8 + 1 + 4 + 32 = 45 bytes.
    QByteArray out("bplist00");
    std::vector<quint32> offsets;
    for (const QByteArray &o : objects) {
        offsets.push_back(quint32(out.size()));
        out += o;
    }
    const quint64 table = quint64(out.size());
    for (quint32 off : offsets) {
        // Offsets are stored with the high byte first, four bytes each, which matches the offset
        // size written into the trailer.
        char b[4] = {char(off >> 24), char(off >> 16), char(off >> 8), char(off)};
        out.append(b, 4);
    }
    // The trailer has 32 bytes: six zeros, the size of an offset, the size of a reference, and
    // three eight-byte numbers for object count, top object and table position.
    out += QByteArray(6, '\0');
    out += char(4);
    out += char(4);
    auto be64 = [&](quint64 v) {
        for (int i = 7; i >= 0; --i)
            out += char((v >> (8 * i)) & 0xff);
    };
    // A claimedCount of 0 stands for the true count; any other value makes the trailer lie about
    // it.
    be64(claimedCount ? claimedCount : objects.size());
    be64(0);
    be64(table);
    return out;
}

QByteArray be32(quint32 v)
{
    // One reference as the raw lists need it: four bytes, high byte first. It must stay in step
    // with the reference size in rawBplist.
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

} // namespace

TEST(KeyedArchive, RecordRoundTripKeepsEveryKindOfValue)
{
    const TestRecord original = sampleRecord();
    QString error;
    const QByteArray bytes = archivedData(original, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    EXPECT_TRUE(bytes.startsWith("bplist00"));

    auto back = unarchiveObject<TestRecord>(bytes, &error);
    ASSERT_TRUE(back.has_value()) << error.toStdString();
    expectSame(original, *back);
    // Archiving what was read gives the same bytes again.
    EXPECT_EQ(archivedData(*back), bytes);
}

TEST(KeyedArchive, WritesTheLayoutOtherArchiversRead)
{
    TestRecord r;
    r.call = QStringLiteral("G4ABC");
    r.confirmed = true;
    r.serial = 7;
    // One minute after the zero point of archived times, so the stored value is easy to check: 60
    // seconds.
    r.when = QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC);
    r.colour = QColor::fromRgbF(1.0f, 0.5f, 0.25f, 0.75f);
    const QByteArray bytes = archivedData(r);

    plist_t top = nullptr;
    // Read with libplist and not with our own reader, since a mistake made the same way in writing
    // and reading would pass the round trip.
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &top);
    ASSERT_NE(top, nullptr);
    auto str = [](plist_t n) {
        // libplist allocates the text, so it is freed here once it has been copied into the
        // QString.
        char *s = nullptr;
        plist_get_string_val(n, &s);
        QString out = QString::fromUtf8(s);
        free(s);
        return out;
    };
    auto uidOf = [](plist_t n) {
        uint64_t u = 0;
        // EXPECT, because an ASSERT cannot be used in a lambda that returns a value.
        EXPECT_EQ(plist_get_node_type(n), PLIST_UID);
        plist_get_uid_val(n, &u);
        return u;
    };
    EXPECT_EQ(str(plist_dict_get_item(top, "$archiver")), QStringLiteral("NSKeyedArchiver"));
    uint64_t version = 0;
    plist_get_uint_val(plist_dict_get_item(top, "$version"), &version);
    EXPECT_EQ(version, 100000u);
    EXPECT_EQ(uidOf(plist_dict_get_item(plist_dict_get_item(top, "$top"), "root")), 1u);
    plist_t objects = plist_dict_get_item(top, "$objects");
    EXPECT_EQ(str(plist_array_get_item(objects, 0)), QStringLiteral("$null"));

    plist_t root = plist_array_get_item(objects, 1);
    // The root names its class by number. The description is looked up in $objects like any other
    // object.
    plist_t cls = plist_array_get_item(objects, uint32_t(uidOf(plist_dict_get_item(root, "$class"))));
    EXPECT_EQ(str(plist_dict_get_item(cls, "$classname")), QStringLiteral("TestRecord"));
    plist_t chain = plist_dict_get_item(cls, "$classes");
    ASSERT_EQ(plist_array_get_size(chain), 2u);
    EXPECT_EQ(str(plist_array_get_item(chain, 1)), QStringLiteral("NSObject"));

    // Strings are plain strings in $objects; numbers and booleans sit inline.
    EXPECT_EQ(str(plist_array_get_item(objects, uint32_t(uidOf(plist_dict_get_item(root, "call"))))),
              QStringLiteral("G4ABC"));
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(root, "confirmed")), PLIST_BOOLEAN);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(root, "serial")), PLIST_UINT);
    // A null string is a reference to object 0, the "$null" entry, not a missing key.
    EXPECT_EQ(uidOf(plist_dict_get_item(root, "note")), 0u); // null note

    plist_t date = plist_array_get_item(objects, uint32_t(uidOf(plist_dict_get_item(root, "when"))));
    double t = 0;
    plist_get_real_val(plist_dict_get_item(date, "NS.time"), &t);
    EXPECT_DOUBLE_EQ(t, 60.0);

    plist_t colour = plist_array_get_item(objects, uint32_t(uidOf(plist_dict_get_item(root, "colour"))));
    uint64_t space = 0;
    plist_get_uint_val(plist_dict_get_item(colour, "NSColorSpace"), &space);
    EXPECT_EQ(space, 1u);
    uint64_t n = 0;
    // The pointer leads into the tree, so it is good only until plist_free(top) below.
    const char *rgb = plist_get_data_ptr(plist_dict_get_item(colour, "NSRGB"), &n);
    // Fifteen characters of text and a closing zero byte. The components are written as short
    // decimals, and the opacity comes last.
    EXPECT_EQ(QByteArray(rgb, qsizetype(n)), QByteArray("1 0.5 0.25 0.75\0", 16));
    plist_free(top);
}

TEST(KeyedArchive, PlainValuesAsRoot)
{
    // allowed names the Foundation class that the value is stored as. Integers, reals and booleans
    // all go by NSNumber.
    struct Case {
        const char *name;
        QVariant value;
        const char *allowed;
    };
    const Case cases[] = {
        {"text", QStringLiteral("CQ DX"), "NSString"},
        {"empty text", QStringLiteral(""), "NSString"},
        {"integer", qlonglong(-42), "NSNumber"},
        {"real", 3.5, "NSNumber"},
        {"boolean", true, "NSNumber"},
        {"date", QDateTime(QDate(2030, 6, 1), QTime(8, 30, 0, 5), Qt::UTC), "NSDate"},
        {"data", QByteArray("\x01\x02", 2), "NSData"},
        {"colour", QColor(1, 2, 3, 4), "NSColor"},
        {"list", QVariantList{QStringLiteral("a"), qlonglong(1), QVariantList{}, QVariantMap{}}, "NSArray"},
        {"map",
         QVariantMap{{QStringLiteral("k"), QVariantList{QStringLiteral("v"), 1.25}},
                     {QStringLiteral("m"), QVariantMap{{QStringLiteral("deep"), false}}}},
         "NSDictionary"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const QByteArray bytes = archivedPlainData(c.value, &error);
        ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
        auto root = unarchive(bytes, {QString::fromLatin1(c.allowed)}, &error);
        ASSERT_TRUE(root.has_value()) << error.toStdString();
        // Compares whole variants, nested lists and maps included, so a changed inner value fails
        // the case as well.
        EXPECT_EQ(root->asPlainValue(), c.value);
        // A string list is written as a list of strings.
    }
    // QStringList is a type of its own inside a QVariant, so it needs a check apart from the
    // QVariantList rows.
    const QByteArray list = archivedPlainData(QStringList{QStringLiteral("x"), QStringLiteral("y")});
    auto root = unarchive(list, {QStringLiteral("NSArray")});
    ASSERT_TRUE(root);
    EXPECT_EQ(root->asPlainValue().toStringList(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

TEST(KeyedArchive, ListOfRecordsAsRoot)
{
    TestRecord a = sampleRecord();
    TestRecord b;
    b.call = QStringLiteral("JA1ZZZ");
    // The list takes pointers to the records, so a and b have to outlive this call.
    const QByteArray bytes = archivedDataWithList({&a, &b});
    QString error;
    auto root = unarchive(bytes, {QStringLiteral("NSArray")}, &error);
    ASSERT_TRUE(root) << error.toStdString();
    // The root is a decoder for the list object, and className() gives the stored class, not that
    // of the entries.
    EXPECT_EQ(root->className(), QStringLiteral("NSArray"));
    bool ok = false;
    // Opening the list checked only the class of the root. The classes of the entries are checked
    // here, against names the caller gives a second time.
    auto entries = root->listEntries({TestRecord::archiveClass()}, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(entries.size(), 2u);
    expectSame(*TestRecord::initWithCoder(entries[0]), a);
    expectSame(*TestRecord::initWithCoder(entries[1]), b);

    // Entries of a class the caller did not name refuse the list.
    entries = root->listEntries({QStringLiteral("OtherRecord")}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(entries.empty());
    // The reverse case: the class of the entries does not open an archive whose root is a list.
    EXPECT_FALSE(unarchive(bytes, {TestRecord::archiveClass()}).has_value());
}

TEST(KeyedArchive, ForeignRecordsInsideAList)
{
    struct Other : Archivable {
        QString archiveClassName() const override { return QStringLiteral("Other"); }
        void encodeWithCoder(ArchiveEncoder &c) const override { c.encodeString(QStringLiteral("x"), "y"); }
    };
    struct Holder : Archivable {
        std::vector<const Archivable *> items;
        QString archiveClassName() const override { return QStringLiteral("Holder"); }
        void encodeWithCoder(ArchiveEncoder &c) const override
        {
            c.encodeArchivableList(QStringLiteral("items"), items);
            // The last item is the Other record, so "single" refers to a class that the record
            // reader does not expect.
            c.encodeArchivable(QStringLiteral("single"), items.back());
        }
    };
    TestRecord a;
    a.call = QStringLiteral("A");
    Other o;
    Holder h;
    h.items = {&a, &o};
    const QByteArray bytes = archivedData(h);
    auto root = unarchive(bytes, {QStringLiteral("Holder")});
    ASSERT_TRUE(root);
    // One foreign entry refuses the whole list by default, and the decoder keeps the reason.
    EXPECT_FALSE(root->decodeArchivableList(QStringLiteral("items"), {TestRecord::archiveClass()}).has_value());
    EXPECT_FALSE(root->error().isEmpty());

    // A fresh decoder, because the first one already carries an error and the check below wants an
    // empty one.
    auto root2 = unarchive(bytes, {QStringLiteral("Holder")});
    // The last argument lets foreign entries be skipped. Of the two items only the TestRecord
    // stays, and skipping counts as no error.
    auto kept = root2->decodeArchivableList(QStringLiteral("items"), {TestRecord::archiveClass()}, true);
    ASSERT_TRUE(kept.has_value());
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->front().decodeString(QStringLiteral("call")), QStringLiteral("A"));
    EXPECT_TRUE(root2->error().isEmpty());

    EXPECT_FALSE(root2->decodeArchivable(QStringLiteral("single"), {TestRecord::archiveClass()}).has_value());
    EXPECT_TRUE(root2->error().contains(QStringLiteral("Other")));
    // The error from the line before does not block the decoder: the same key can still be read
    // once the right class is named.
    EXPECT_TRUE(root2->decodeArchivable(QStringLiteral("single"), {QStringLiteral("Other")}).has_value());
}

TEST(KeyedArchive, RefusesBadInput)
{
    const QByteArray good = archivedData(sampleRecord());
    const QStringList allowed{TestRecord::archiveClass()};
    // Kept by this test and only copied into archives, because keyedArchive uses up the nodes it
    // gets. It is freed after the cases have run.
    plist_t recClass = classDict("TestRecord", {"TestRecord", "NSObject"});

    // Records that point at each other: 1 -> 2 -> 1.
    const QByteArray indirectCycle = keyedArchive({
        dictOf({{"call", plist_new_uid(3)}, {"nested", plist_new_uid(2)}, {"$class", plist_new_uid(4)}}),
        dictOf({{"call", plist_new_uid(3)}, {"nested", plist_new_uid(1)}, {"$class", plist_new_uid(4)}}),
        plist_new_string("X"),
        plist_copy(recClass),
    });
    const QByteArray listCycle = keyedArchive({
        dictOf({{"NS.objects", uidArray({2, 1})}, {"$class", plist_new_uid(3)}}),
        plist_new_string("X"),
        classDict("NSArray", {"NSArray", "NSObject"}),
    });

    // Records nested deeper than any reader should follow.
    std::vector<plist_t> chain;
    const int depth = 400;
    // Record i becomes object i, since "$null" takes number 0. All records share the text at 401
    // and the class at 402. Record 400 has no nested key, so the chain ends without a cycle and
    // only its depth is left to object to.
    for (int i = 1; i <= depth; ++i) {
        plist_t d = dictOf({{"call", plist_new_uid(depth + 1)}, {"$class", plist_new_uid(depth + 2)}});
        if (i < depth)
            plist_dict_set_item(d, "nested", plist_new_uid(quint64(i + 1)));
        chain.push_back(d);
    }
    chain.push_back(plist_new_string("X"));
    chain.push_back(plist_copy(recClass));
    const QByteArray deepRecords = keyedArchive(chain);

    // Arrays nested 100000 deep in the property list itself.
    std::vector<QByteArray> deepArrays;
    // The marker A1 is a list with one entry, and object i refers to object i + 1. The last
    // object, A0, is an empty list, so apart from its depth the structure is well formed.
    for (int i = 0; i < 100000; ++i)
        deepArrays.push_back(QByteArray(1, char(0xA1)) + be32(quint32(i + 1)));
    deepArrays.push_back(QByteArray(1, char(0xA0)));

    // Every array holds the next one twice: 2^26 nodes once copied out.
    std::vector<QByteArray> laughs;
    // The marker A2 is a list with two entries, both leading to the next object. The file holds 27
    // objects, but a reader that copies shared objects would build over 67 million nodes.
    for (int i = 0; i < 26; ++i)
        laughs.push_back(QByteArray(1, char(0xA2)) + be32(quint32(i + 1)) + be32(quint32(i + 1)));
    laughs.push_back(QByteArray(1, char(0x08)));

    // The property-list reader would cut the text short; refused instead.
    QByteArray withNul = archivedPlainData(QStringLiteral("AB~CD"));
    // The zero byte is put in after writing, over the ~ at position 2, because the archiver
    // refuses such a text itself. The length stays the same, so all offsets still fit.
    withNul[withNul.indexOf("AB~CD") + 2] = '\0';

    // Starts from a good archive and changes one thing in its outer dictionary, so the refusal can
    // only come from that change. The edit works on the tree but must not free it, as toBinary
    // does so afterwards.
    auto withTop = [&](std::function<void(plist_t)> edit) {
        plist_t top = nullptr;
        plist_from_bin(good.constData(), uint32_t(good.size()), &top);
        edit(top);
        return toBinary(top);
    };

    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList allowed;
        // Where set, the refusal names this: a reference one past the end must
        // be caught by the range check, not by luck further on.
        const char *reason = nullptr;
    };
    // References that equal the object count are the first bad ones. With "$null" and "x" the
    // valid numbers are 0 and 1, so root 2 must fail the range check. In the raw rows AF means
    // that a length follows, and 13 announces eight bytes for it, here 2^60. The markers 53 and 62
    // open a key of three ASCII characters and one of two UTF-16 units, each with a zero inside.
    const std::vector<Case> cases = {
        {"empty", QByteArray(), allowed},
        {"not a property list", QByteArray("hello, this is plain text and not a plist at all"), allowed},
        {"XML property list", QByteArray("<?xml version=\"1.0\"?><plist><dict/></plist>"), allowed},
        {"truncated", good.left(good.size() / 2), allowed},
        {"tail cut", good.left(good.size() - 1), allowed},
        {"wrong root class", good, {QStringLiteral("OtherRecord")}},
        {"no classes allowed", good, {}},
        {"root UID out of range", keyedArchive({plist_new_string("x")}, 5), {QStringLiteral("NSString")}},
        {"root UID equal to the object count", keyedArchive({plist_new_string("x")}, 2), {QStringLiteral("NSString")},
         "root reference out of range"},
        {"root is $null", keyedArchive({plist_new_string("x")}, 0), {QStringLiteral("NSString")}},
        {"class UID out of range", keyedArchive({dictOf({{"$class", plist_new_uid(99)}})}), allowed},
        {"class UID equal to the object count", keyedArchive({dictOf({{"$class", plist_new_uid(2)}})}), allowed,
         "class reference out of range"},
        {"class without a name", keyedArchive({dictOf({{"$class", plist_new_uid(2)}}), plist_new_dict()}), allowed},
        {"property UID out of range",
         keyedArchive({dictOf({{"call", plist_new_uid(1000)}, {"$class", plist_new_uid(2)}}), plist_copy(recClass)}),
         allowed},
        {"property UID equal to the object count",
         keyedArchive({dictOf({{"call", plist_new_uid(3)}, {"$class", plist_new_uid(2)}}), plist_copy(recClass)}),
         allowed, "reference out of range"},
        {"list entry UID out of range",
         keyedArchive({dictOf({{"NS.objects", uidArray({1, 77})}, {"$class", plist_new_uid(2)}}),
                       classDict("NSArray", {"NSArray", "NSObject"})}),
         {QStringLiteral("NSArray")}},
        {"list entry UID equal to the object count",
         keyedArchive({dictOf({{"NS.objects", uidArray({2, 4})}, {"$class", plist_new_uid(3)}}), plist_new_string("x"),
                       classDict("NSArray", {"NSArray", "NSObject"})}),
         {QStringLiteral("NSArray")}, "reference out of range"},
        {"record refers to itself",
         keyedArchive({dictOf({{"nested", plist_new_uid(1)}, {"$class", plist_new_uid(2)}}), plist_copy(recClass)}),
         allowed},
        {"records refer to each other", indirectCycle, allowed},
        {"object that is a reference to itself",
         keyedArchive({dictOf({{"tags", plist_new_uid(2)}, {"$class", plist_new_uid(3)}}), plist_new_uid(2),
                       plist_copy(recClass)}),
         allowed},
        {"list holds itself", listCycle, {QStringLiteral("NSArray")}},
        {"records nested too deeply", deepRecords, allowed},
        {"$objects not an array", withTop([](plist_t t) { plist_dict_set_item(t, "$objects", plist_new_dict()); }),
         allowed},
        {"$objects missing", withTop([](plist_t t) { plist_dict_remove_item(t, "$objects"); }), allowed},
        {"$top missing", withTop([](plist_t t) { plist_dict_remove_item(t, "$top"); }), allowed},
        {"root not a UID",
         withTop([](plist_t t) { plist_dict_set_item(plist_dict_get_item(t, "$top"), "root", plist_new_uint(1)); }),
         allowed},
        {"other archiver",
         withTop([](plist_t t) { plist_dict_set_item(t, "$archiver", plist_new_string("NSArchiver")); }), allowed},
        {"top is a list", toBinary(plist_new_array()), allowed},
        {"claims 2^40 objects", rawBplist({QByteArray(1, char(0x08))}, quint64(1) << 40), allowed},
        {"array claims 2^60 entries",
         rawBplist({QByteArray(1, char(0xAF)) + QByteArray(1, char(0x13)) +
                    QByteArray::fromHex("1000000000000000") + be32(0)}),
         allowed},
        {"arrays nested 100000 deep", rawBplist(deepArrays), allowed},
        {"dictionary key with a NUL character",
         rawBplist({QByteArray(1, char(0xD1)) + be32(1) + be32(2), QByteArray("\x53" "a\0b", 4),
                    QByteArray("\x10\x01", 2)}),
         allowed},
        {"text with a NUL character", withNul, {QStringLiteral("NSString")}},
        {"UTF-16 dictionary key with a NUL character",
         rawBplist({QByteArray(1, char(0xD1)) + be32(1) + be32(2), QByteArray("\x62\0a\0\0", 5),
                    QByteArray("\x10\x01", 2)}),
         allowed},
        {"self-expanding property list", rawBplist(laughs), allowed},
    };
    // All rows must be refused by unarchive itself, before a property is asked for. Cycles and bad
    // references are therefore found by a check of the object graph, not by the decode calls.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(unarchive(c.bytes, c.allowed, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
        if (c.reason) {
            EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        }
        // The bound catches a reader that allocates for a claimed count or expands shared objects
        // before it refuses.
        EXPECT_LT(timer.elapsed(), 5000);
    }
    plist_free(recClass);

    // Every prefix of a good archive is refused without harm.
    for (qsizetype n = 0; n < good.size(); ++n)
        ASSERT_FALSE(unarchive(good.left(n), allowed).has_value()) << n;
}

TEST(KeyedArchive, SharedObjectsDoNotExpandWithoutLimit)
{
    // Each list holds the next one twice: small on disk, 2^60 values when copied out.
    std::vector<plist_t> objects;
    const int levels = 60;
    // Level i is object i and the class is object 61. The last level is an empty list. References
    // only lead forward, so there is no cycle to find.
    for (int i = 1; i <= levels; ++i) {
        const quint64 next = quint64(i + 1);
        objects.push_back(dictOf({{"NS.objects", i < levels ? uidArray({next, next}) : uidArray({})},
                                  {"$class", plist_new_uid(quint64(levels + 1))}}));
    }
    objects.push_back(classDict("NSArray", {"NSArray", "NSObject"}));
    const QByteArray bytes = keyedArchive(objects);
    QString error;
    auto root = unarchive(bytes, {QStringLiteral("NSArray")}, &error);
    // Opening succeeds, since 61 small objects with valid references are no fault. The limit
    // applies only when the values are copied out.
    ASSERT_TRUE(root) << error.toStdString();
    QElapsedTimer timer;
    timer.start();
    // The result is invalid as a whole and the decoder keeps the reason. A shortened list would
    // look like complete data to the caller.
    EXPECT_FALSE(root->asPlainValue().isValid());
    EXPECT_FALSE(root->error().isEmpty());
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST(KeyedArchive, ReadsWhatCocoaWrites)
{
    // Mutable Foundation classes, object forms of strings and data, numbers
    // and booleans standing in for each other, colours in grey, catalog and
    // component forms, escaped keys.
    std::vector<plist_t> o;
    // Returns the number the node will have in $objects. The size after the append is already
    // right, because "$null" takes 0 there.
    auto add = [&](plist_t p) {
        o.push_back(p);
        return quint64(o.size());
    };
    // Added empty to claim its number and filled further down, when the objects it refers to have
    // their numbers.
    const quint64 root = add(plist_new_dict());
    const quint64 recClass = add(classDict("TestRecord", {"TestRecord", "NSObject"}));
    const quint64 mstrClass = add(classDict("NSMutableString", {"NSMutableString", "NSString", "NSObject"}));
    const quint64 marrClass = add(classDict("NSMutableArray", {"NSMutableArray", "NSArray", "NSObject"}));
    const quint64 mdictClass = add(classDict("NSMutableDictionary", {"NSMutableDictionary", "NSDictionary", "NSObject"}));
    const quint64 mdataClass = add(classDict("NSMutableData", {"NSMutableData", "NSData", "NSObject"}));
    const quint64 dateClass = add(classDict("NSDate", {"NSDate", "NSObject"}));
    const quint64 colorClass = add(classDict("NSColor", {"NSColor", "NSObject"}));
    // The object form of a string: a dictionary with the text under NS.string. Our own writer puts
    // the plain text into $objects, so only foreign archives exercise this path.
    const quint64 call = add(dictOf({{"NS.string", plist_new_string("VK2ABC")}, {"$class", plist_new_uid(mstrClass)}}));
    const quint64 blob = add(dictOf({{"NS.data", plist_new_data("\x01\x02\x03", 3)}, {"$class", plist_new_uid(mdataClass)}}));
    // 86400 seconds are one day after the start of 2001, given as an integer where a real is
    // usual. It has to read as 2 January 2001.
    const quint64 date = add(dictOf({{"NS.time", plist_new_uint(86400)}, {"$class", plist_new_uid(dateClass)}}));
    const quint64 keyA = add(plist_new_string("a"));
    const quint64 valA = add(plist_new_real(1.5));
    const quint64 map = add(dictOf({{"NS.keys", uidArray({keyA})}, {"NS.objects", uidArray({valA})},
                                     {"$class", plist_new_uid(mdictClass)}}));
    const quint64 tags = add(dictOf({{"NS.objects", uidArray({call, map})}, {"$class", plist_new_uid(marrClass)}}));
    // The first number is the grey level and the second the opacity. The level goes into red,
    // green and blue alike, so the result is 0.5, 0.5, 0.5 with opacity 0.25.
    const quint64 grey = add(dictOf({{"NSColorSpace", plist_new_uint(3)},
                                      {"NSWhite", plist_new_data("0.5 0.25\0", 9)},
                                      {"$class", plist_new_uid(colorClass)}}));
    // Has no components of its own. The colour has to be taken from the NSColor entry, so the
    // result equals the grey one.
    const quint64 catalog = add(dictOf({{"NSColorSpace", plist_new_uint(6)},
                                         {"NSCatalogName", plist_new_uid(keyA)},
                                         {"NSColor", plist_new_uid(grey)},
                                         {"$class", plist_new_uid(colorClass)}}));
    // Nine bytes without a closing zero, unlike the grey entry, so the parser may not depend on
    // one.
    const quint64 components = add(dictOf({{"NSColorSpace", plist_new_uint(10)},
                                            {"NSComponents", plist_new_data("1 0 0.5 1", 9)},
                                            {"$class", plist_new_uid(colorClass)}}));
    // Three numbers and no opacity, which means fully opaque.
    const quint64 rgbNoAlpha = add(dictOf({{"NSColorSpace", plist_new_uint(2)},
                                            {"NSRGB", plist_new_data("0 1 0\0", 6)},
                                            {"$class", plist_new_uid(colorClass)}}));
    // One component is no number. The colour must come back as missing, not as black or as the two
    // parts that can be read.
    const quint64 brokenColour = add(dictOf({{"NSColorSpace", plist_new_uint(1)},
                                              {"NSRGB", plist_new_data("0 x 0\0", 6)},
                                              {"$class", plist_new_uid(colorClass)}}));
    // The vector starts at 0 while object numbers start at 1, hence the minus one. The node is
    // changed in place, before keyedArchive takes it over.
    plist_t r = o[root - 1];
    plist_dict_set_item(r, "$class", plist_new_uid(recClass));
    plist_dict_set_item(r, "call", plist_new_uid(call));
    plist_dict_set_item(r, "blob", plist_new_uid(blob));
    plist_dict_set_item(r, "when", plist_new_uid(date));
    plist_dict_set_item(r, "tags", plist_new_uid(tags));
    plist_dict_set_item(r, "confirmed", plist_new_uint(2));  // integer as boolean
    plist_dict_set_item(r, "serial", plist_new_bool(1));     // boolean as integer
    plist_dict_set_item(r, "frequency", plist_new_uint(7));  // integer as real
    plist_dict_set_item(r, "$$price", plist_new_real(9.75)); // escaped "$price"
    plist_dict_set_item(r, "grey", plist_new_uid(grey));
    plist_dict_set_item(r, "catalog", plist_new_uid(catalog));
    plist_dict_set_item(r, "components", plist_new_uid(components));
    plist_dict_set_item(r, "rgb", plist_new_uid(rgbNoAlpha));
    plist_dict_set_item(r, "broken", plist_new_uid(brokenColour));
    // No reader asks for this key. It must not disturb the others, so that records with newer
    // properties stay readable.
    plist_dict_set_item(r, "unknownKey", plist_new_uid(valA));
    const QByteArray bytes = keyedArchive(o, root);

    QString error;
    auto d = unarchive(bytes, {TestRecord::archiveClass()}, &error);
    ASSERT_TRUE(d) << error.toStdString();
    EXPECT_EQ(d->decodeString(QStringLiteral("call")), QStringLiteral("VK2ABC"));
    EXPECT_EQ(d->decodeData(QStringLiteral("blob")), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(d->decodeDate(QStringLiteral("when")), QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(d->decodeObject(QStringLiteral("tags")),
              QVariant(QVariantList{QStringLiteral("VK2ABC"), QVariantMap{{QStringLiteral("a"), 1.5}}}));
    EXPECT_TRUE(d->decodeBool(QStringLiteral("confirmed")));
    EXPECT_EQ(d->decodeInt(QStringLiteral("serial")), 1);
    EXPECT_EQ(d->decodeDouble(QStringLiteral("frequency")), 7.0);
    EXPECT_EQ(d->decodeDouble(QStringLiteral("$price")), 9.75);
    // decodeInt gives a plain number, so absence cannot be told from a stored 0 there. The
    // optional form keeps them apart.
    EXPECT_EQ(d->decodeOptionalInt(QStringLiteral("absent")), std::nullopt);
    EXPECT_EQ(d->decodeOptionalInt(QStringLiteral("serial")), 1);
    EXPECT_FALSE(d->decodeBool(QStringLiteral("absent")));
    EXPECT_EQ(d->decodeString(QStringLiteral("serial")), std::nullopt); // wrong type
    EXPECT_EQ(d->decodeDate(QStringLiteral("call")), std::nullopt);
    EXPECT_FALSE(d->decodeObject(QStringLiteral("absent")).isValid());

    EXPECT_EQ(d->decodeColor(QStringLiteral("grey"))->rgba64(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.25f).rgba64());
    EXPECT_EQ(d->decodeColor(QStringLiteral("catalog"))->rgba64(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.25f).rgba64());
    EXPECT_EQ(d->decodeColor(QStringLiteral("components"))->rgba64(), QColor::fromRgbF(1, 0, 0.5f, 1).rgba64());
    EXPECT_EQ(d->decodeColor(QStringLiteral("rgb"))->rgba64(), QColor(0, 255, 0).rgba64());
    EXPECT_EQ(d->decodeColor(QStringLiteral("broken")), std::nullopt);
    // Missing keys, wrong types and the broken colour gave empty results without leaving an error.
    // That matters to initWithCoder, which refuses a record once the decoder holds one.
    EXPECT_TRUE(d->error().isEmpty());

    auto rec = TestRecord::initWithCoder(*d);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->call, QStringLiteral("VK2ABC"));
}

TEST(KeyedArchive, ColoursReadBackExactlyWithOpacity)
{
    // Includes opacity 0, fractions without an exact binary form, 16-bit channels next to both
    // ends of the range, and a colour given as hue and saturation.
    const QColor colours[] = {QColor(0, 0, 0),        QColor(255, 255, 255),        QColor(1, 2, 3, 4),
                              QColor(Qt::transparent), QColor::fromRgbF(0.1f, 0.2f, 0.3f, 0.4f),
                              QColor::fromRgba64(12345, 54321, 1, 65534), QColor::fromHsv(200, 100, 50, 77)};
    for (const QColor &c : colours) {
        SCOPED_TRACE(c.name(QColor::HexArgb).toStdString());
        QString error;
        auto back = unarchivedColor(archivedColor(c), &error);
        ASSERT_TRUE(back) << error.toStdString();
        // Colours are stored as red, green and blue, so the HSV one is converted before comparing.
        // All 16 bits of each channel must survive the way through decimal text.
        EXPECT_EQ(back->rgba64(), c.toRgb().rgba64());
    }
    // An invalid colour gives no bytes at all, so an empty result stands for "no colour".
    EXPECT_TRUE(archivedColor(QColor()).isEmpty());
    EXPECT_FALSE(unarchivedColor(archivedPlainData(QStringLiteral("red"))).has_value());
}

TEST(KeyedArchive, WritingRefusesWhatCannotBeStored)
{
    struct Loop : Archivable {
        const Archivable *next = nullptr;
        QString archiveClassName() const override { return QStringLiteral("Loop"); }
        void encodeWithCoder(ArchiveEncoder &c) const override { c.encodeArchivable(QStringLiteral("next"), next); }
    };
    Loop a, b;
    // Two records that hold each other: a leads to b and b back to a. The encoder has to notice
    // that a is still being written and stop with an error, since plain recursion would not end.
    a.next = &b;
    b.next = &a;
    QString error;
    EXPECT_TRUE(archivedData(a, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    // The same record twice (not inside itself) is fine.
    Loop leaf;
    struct Pair : Archivable {
        const Archivable *x = nullptr;
        QString archiveClassName() const override { return QStringLiteral("Pair"); }
        void encodeWithCoder(ArchiveEncoder &c) const override
        {
            c.encodeArchivable(QStringLiteral("first"), x);
            c.encodeArchivable(QStringLiteral("second"), x);
        }
    } pair;
    // Both keys lead to the same leaf, but the leaf is finished before it comes up again. The loop
    // check must look at records still being written, not at all records seen so far.
    pair.x = &leaf;
    EXPECT_FALSE(archivedData(pair).isEmpty());

    // In order: a type with no archive form, a text with a zero character, a list with an invalid
    // entry, a number above the qint64 range, and no value at all.
    const QVariant refused[] = {QVariant(QPoint(1, 2)), QVariant(QString(QChar(0))),
                                QVariant(QVariantList{QVariant()}), QVariant(std::numeric_limits<qulonglong>::max()),
                                QVariant()};
    for (const QVariant &v : refused) {
        SCOPED_TRACE(v.typeName() ? v.typeName() : "invalid");
        // Cleared for each value, or the text left by the one before would satisfy the check
        // below.
        error.clear();
        EXPECT_TRUE(archivedPlainData(v, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
    error.clear();
    // A null pointer refuses the whole list; leaving it out would shift the entries behind it.
    EXPECT_TRUE(archivedDataWithList({&leaf, nullptr}, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(KeyedArchive, PythonPlistlibReadsOurArchives)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "skipped: python3 not found";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = tvk::test::sourceDir() + QStringLiteral("/tests/interop/keyed_archive_plistlib.py");

    struct Case {
        const char *file;
        QByteArray bytes;
        const char *className;
    };
    TestRecord b;
    b.call = QStringLiteral("W1AW");
    const TestRecord a = sampleRecord();
    // One file for each way of making an archive: a record, a list of records, a plain value and a
    // colour. The text has characters outside ASCII, one of them outside the 16-bit range.
    const Case cases[] = {
        {"record.archive", archivedData(a), "TestRecord"},
        {"list.archive", archivedDataWithList({&a, &b}), "NSArray"},
        {"text.archive", archivedPlainData(QStringLiteral("Grüße 😀")), "NSString"},
        {"colour.archive", archivedColor(QColor(1, 2, 3, 4)), "NSColor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        // Closed before Python starts, so that all bytes are in the file when the script reads it.
        f.close();
        QProcess p;
        p.start(python, {script, path, QString::fromLatin1(c.className)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        // The exit code is the verdict of the script, and its output is added to the message when
        // the code is not 0.
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << p.readAllStandardOutput().toStdString();
    }
    // And it says no when the class is not the one asked for.
    QProcess p;
    // Uses the file that the loop above wrote. It shows that the script really compares the class,
    // without which the zeros above would prove little.
    const QString path = dir.filePath(QStringLiteral("record.archive"));
    p.start(python, {script, path, QStringLiteral("SomethingElse")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
}

namespace {

// A property list whose top array refers to each of the given objects.
QByteArray listOf(const std::vector<QByteArray> &values)
{
    // The low four bits of the marker hold the count up to 14, and 15 there means that a length
    // follows. Three values give A3, while sixteen give AF 10 10, where the first 10 marks a
    // one-byte integer. The count then has one byte, so the list must stay below 256 values.
    QByteArray top(1, char(0xA0 | std::min<size_t>(values.size(), 15)));
    if (values.size() >= 15)
        top = QByteArray("\xAF\x10", 2) + char(values.size());
    // The list itself is object 0, so the values have the numbers from 1 on.
    for (size_t i = 0; i < values.size(); ++i)
        top += be32(quint32(i + 1));
    std::vector<QByteArray> objects{top};
    objects.insert(objects.end(), values.begin(), values.end());
    return rawBplist(objects);
}

QByteArray hexBytes(const char *hex) { return QByteArray::fromHex(hex); }

// Our reader and libplist agree: the same tree, or both refuse.
void expectSameTree(const QByteArray &bytes)
{
    // The flag picks the reader: false for ours, true for libplist.
    const auto ours = detail::plistTreeText(bytes, false);
    const auto theirs = detail::plistTreeText(bytes, true);
    // Both must agree on whether there is a tree at all. ASSERT leaves this function here, since
    // the trees can be compared only when both exist.
    ASSERT_EQ(ours.has_value(), theirs.has_value()) << bytes.toHex().toStdString();
    if (ours) {
        ASSERT_EQ(*ours, *theirs) << bytes.toHex().toStdString();
    }
}

} // namespace

TEST(KeyedArchive, ReadsPropertyListsAsLibplistDoes)
{
    struct Case {
        const char *what;
        std::vector<QByteArray> values;
        bool read; // libplist gives a tree
    };
    // In numbers, dates and references the low marker digit tells the width. For integers 10 to 14
    // stand for 1, 2, 4, 8 and 16 bytes, and for reals 22 is four bytes, so 223fc00000 is 1.5. For
    // text the digit counts characters, or 16-bit units in the UTF-16 form: 62d83dde00 has two
    // units that make one emoji, while 61dc00 is half a pair on its own.
    const Case cases[] = {
        {"integers of every width", {hexBytes("1000"), hexBytes("10ff"), hexBytes("11ff00"), hexBytes("12ffffffff"),
                                     hexBytes("137fffffffffffffff"), hexBytes("13ffffffffffffffff"),
                                     hexBytes("140000000000000001ffffffffffffff85")}, true},
        {"integer of three bytes", {hexBytes("12"), hexBytes("15") + QByteArray(32, 1)}, false},
        {"reals of four and eight bytes", {hexBytes("223fc00000"), hexBytes("23bff8000000000000"),
                                           hexBytes("227fc00000"), hexBytes("23fff0000000000000")}, true},
        {"real of two bytes", {hexBytes("213fc0")}, false},
        {"dates before, after and far from 2001", {hexBytes("3341d0000000000000"), hexBytes("33bff8000000000000"),
                                                   hexBytes("33c2f0000000000000"), hexBytes("337ff8000000000000"),
                                                   hexBytes("33c1e0000000200000")}, true},
        {"date of four bytes", {hexBytes("3241d00000")}, false},
        {"data, short and with a length", {hexBytes("40"), hexBytes("4300ff7f"),
                                           hexBytes("4f1011") + QByteArray(17, '\x80'),
                                           hexBytes("4f14000000000000000000000000000000" "02") + "ab"}, true},
        {"ASCII text, and bytes that are not UTF-8", {hexBytes("50"), hexBytes("5341424a"), hexBytes("52c3a9"),
                                                     hexBytes("52ff41"), hexBytes("5f1010") + QByteArray(16, 'x')},
         true},
        {"UTF-16 text with good and bad surrogates",
         {hexBytes("6200e900df"), hexBytes("62d83dde00"), hexBytes("61dc00"), hexBytes("63d800d801dc00"),
          hexBytes("63d8000041dc01"), hexBytes("61d800"), hexBytes("62fffe0041"), hexBytes("61d83d")}, true},
        {"empty UTF-16 text", {hexBytes("60")}, false},
        {"references of every width", {hexBytes("8000"), hexBytes("8101ff"), hexBytes("820a0b0c"),
                                       hexBytes("83ffffffff"), hexBytes("8400000000ff"),
                                       hexBytes("8f") + QByteArray(8, 0x7f) + hexBytes("0000000000000001")}, true},
        {"reference beyond 32 bits", {hexBytes("840100000000")}, false},
        {"reference beyond 32 bits in sixteen bytes", {hexBytes("8f") + QByteArray(16, 1)}, false},
        {"booleans and a set", {hexBytes("08"), hexBytes("09"), hexBytes("c200000002") + be32(1)}, true},
        {"null", {hexBytes("00")}, false},
        {"fill byte", {hexBytes("0f")}, false},
        {"unknown kinds", {hexBytes("70")}, false},
        {"unknown kinds", {hexBytes("9f")}, false},
        {"unknown kinds", {hexBytes("b0")}, false},
        {"unknown kinds", {hexBytes("e1")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = listOf(c.values);
        // Ties the table to what libplist does. If only this line fails, the library in use reads
        // the bytes differently from the table, while our reader may still agree with it.
        EXPECT_EQ(detail::plistTreeText(bytes, true).has_value(), c.read) << bytes.toHex().toStdString();
        expectSameTree(bytes);
    }

    // A reference whose bytes run into the offset table.
    {
        // The marker 81 promises two bytes, but the object is the last one and the offset table
        // starts right behind it. Reading on would take offsets for the value.
        std::vector<QByteArray> objects{hexBytes("a1") + be32(1), hexBytes("81")};
        const QByteArray bytes = rawBplist(objects);
        EXPECT_FALSE(detail::plistTreeText(bytes, true).has_value());
        expectSameTree(bytes);
    }

    // Dictionaries: keys out of order, twice, in UTF-16, shared values, and
    // keys that are not text.
    const QByteArray a = hexBytes("5162"), b = hexBytes("5161"), u = hexBytes("6200e900df"), one = hexBytes("1001");
    // Writes all key references first and then all value references, as the format wants. The
    // count sits in the low four bits of the marker, so 14 entries are the most it can express.
    auto dict = [](std::initializer_list<std::pair<quint32, quint32>> entries) {
        QByteArray d(1, char(0xD0 | entries.size()));
        for (const auto &e : entries)
            d += be32(e.first);
        for (const auto &e : entries)
            d += be32(e.second);
        return d;
    };
    struct DictCase {
        const char *what;
        QByteArray dictionary;
        bool read;
    };
    // Objects: 0 the dictionary, 1 "b", 2 "a", 3 UTF-16 key, 4 the number 1, 5 a list of 4 twice.
    const DictCase dicts[] = {
        {"keys out of order and twice", dict({{1, 4}, {2, 5}, {1, 2}, {3, 4}}), true},
        {"number as key", dict({{1, 4}, {4, 1}}), false},
        {"list as key", dict({{5, 1}}), false},
    };
    for (const DictCase &c : dicts) {
        SCOPED_TRACE(c.what);
        // The order fixes the numbers used in the rows above. In the first row key 1 comes twice,
        // with the values 4 and 2, so both readers must settle on the same one. Objects 2 and 4
        // are reached from several places.
        const QByteArray bytes = rawBplist({c.dictionary, a, b, u, one, hexBytes("a2") + be32(4) + be32(4)});
        EXPECT_EQ(detail::plistTreeText(bytes, true).has_value(), c.read);
        expectSameTree(bytes);
    }
}

TEST(KeyedArchive, ReaderAgreesWithLibplistOnDamagedArchives)
{
    TestRecord b;
    b.call = QStringLiteral("W1AW");
    b.serial = 70000;
    b.frequency = 3.5;
    const TestRecord a = sampleRecord();
    // The seeds cover records, a list, a map with non-ASCII text and a date long before 2001, a
    // colour, and raw objects that our archiver does not write, such as 16-byte numbers.
    std::vector<QByteArray> seeds{
        archivedData(a),
        archivedDataWithList({&a, &b}),
        archivedPlainData(QVariantMap{{QStringLiteral("Grüße 😀"), QVariantList{1.5f, qlonglong(-1), QByteArray("z")}},
                                      {QStringLiteral("when"), QDateTime(QDate(1850, 1, 1), QTime(0, 0, 0, 5), Qt::UTC)}}),
        archivedColor(QColor(1, 2, 3, 4)),
        listOf({hexBytes("62d83dde00"), hexBytes("3341d0000000000000"), hexBytes("8f") + QByteArray(8, 1) + be32(0) + be32(7),
                hexBytes("140000000000000001ffffffffffffff85"), hexBytes("4f1011") + QByteArray(17, 'x')}),
    };
    // Damage tells something only if the seed was readable before. A seed refused from the start
    // would let both readers agree without doing any work.
    for (const QByteArray &s : seeds)
        ASSERT_TRUE(detail::plistTreeText(s, true).has_value()) << s.toHex().toStdString();

    // A fixed start value, and plain remainders in place of a library distribution, so the same
    // edits come up on every run and platform and a failure can be repeated.
    std::mt19937 rng(20240229);
    // Gives a position from 0 to n - 1. The lower bound of 1 avoids a division by zero and gives 0
    // for an empty range.
    auto pick = [&](qsizetype n) { return qsizetype(rng() % quint32(std::max<qsizetype>(n, 1))); };
    for (const QByteArray &seed : seeds) {
        for (int round = 0; round < 1500; ++round) {
            QByteArray m = seed;
            const int edits = 1 + int(rng() % 3);
            // The size is checked before each edit because an earlier one may have cut the data
            // down to nothing.
            for (int e = 0; e < edits && m.size() > 0; ++e) {
                // Start of the 32-byte trailer, or 0 if the data has become shorter than that.
                const qsizetype trailer = std::max<qsizetype>(0, m.size() - 32);
                switch (rng() % 7) {
                case 0: // any byte
                    m[pick(m.size())] = char(rng());
                    break;
                case 1: // one bit of a marker or length
                    m[pick(trailer)] = char(m[pick(trailer)] ^ (1 << (rng() % 8)));
                    break;
                case 2: // cut short
                    m.truncate(pick(m.size()));
                    break;
                case 3: // object count, top object or table offset in the trailer
                    if (m.size() >= 32)
                        m[m.size() - 1 - pick(24)] = char(m[m.size() - 1 - pick(24)] + int(rng() % 5) - 2);
                    break;
                case 4: // offset or reference size
                    // The two size bytes are the seventh and eighth of the trailer, 26 and 25
                    // bytes before the end. The new value runs from 0 to 9, so it takes in zero
                    // and a width above eight bytes.
                    if (m.size() >= 32)
                        m[m.size() - 26 + pick(2)] = char(rng() % 10);
                    break;
                case 5: // an entry of the offset table, or a reference
                    // With more than 40 bytes the trailer starts at 9 or later. The distance back
                    // is kept below both 64 and the trailer position, so the index cannot become
                    // negative.
                    if (m.size() > 40)
                        m[trailer - 1 - pick(std::min<qsizetype>(trailer, 64))] = char(rng());
                    break;
                default: // a byte more or less in the middle
                    // Everything behind the edit moves by one byte while the stored offsets keep
                    // their values, so many objects are then read from the wrong place.
                    if (rng() % 2)
                        m.insert(pick(m.size()), char(rng()));
                    else
                        m.remove(pick(m.size()), 1);
                    break;
                }
            }
            expectSameTree(m);
            // ASSERT leaves only expectSameTree, not this test. Without the check one difference
            // could be reported again in thousands of further rounds.
            if (HasFatalFailure())
                return;
        }
    }
}

namespace {

quint64 objectCount(const QByteArray &b)
{
    // The count is the eight-byte number at position 8 of the trailer, which is 24 bytes before
    // the end. The data must be a complete property list, as the size is not checked.
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | uchar(b[b.size() - 24 + i]);
    return v;
}

// Objects of a binary property list other than data, by their markers.
int objectsOtherThanData(const QByteArray &b)
{
    // Follows the offset table to each marker. Trailer byte 6 gives the offset size, position 8
    // the count and position 24 the start of the table. None of it is range-checked, so use this
    // only on bytes that a writer has just produced.
    const auto *p = reinterpret_cast<const uchar *>(b.constData());
    const uchar *t = p + b.size() - 32;
    auto be = [](const uchar *q, int n) {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | q[i];
        return v;
    };
    const quint64 count = be(t + 8, 8), table = be(t + 24, 8);
    int n = 0;
    // The upper half of the marker is the kind, and 4 stands for data. The comparison adds 1 for
    // each object of another kind.
    for (quint64 i = 0; i < count; ++i)
        n += (p[be(p + table + i * t[6], t[6])] >> 4) != 0x4;
    return n;
}

} // namespace

TEST(KeyedArchive, WritesTheBytesLibplistWrites)
{
    // libplist's own writing of the tree it reads from our bytes gives the
    // same bytes: objects shared and sized as it does, text in its forms.
    // Only equal data may differ: libplist merges it now and then, as its
    // hash of a node happens to fall, and we never do.
    TestRecord plain;
    plain.call = QStringLiteral("W1AW");
    const TestRecord a = sampleRecord();
    std::vector<TestRecord> many(1000);
    // Above 256 objects a reference needs two bytes, and past 64 KiB an offset needs more than
    // two, so this case makes the writer choose wider sizes. The tags repeat the same text and
    // only seven numbers, which gives it plenty to share.
    for (size_t i = 0; i < many.size(); ++i) {
        many[i].call = QStringLiteral("K%1X").arg(i);
        many[i].serial = qint64(i) * 977; // more than 256 objects, more than 64 KiB
        many[i].frequency = 7.0 + double(i) / 1000;
        many[i].blob = QByteArray::number(qulonglong(i));
        many[i].tags = {QStringLiteral("ä"), qlonglong(i % 7)};
    }
    // Collected after the loop; the vector must not grow from here on, or the pointers would go
    // stale.
    std::vector<const Archivable *> manyRefs;
    for (const auto &r : many)
        manyRefs.push_back(&r);
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // The list case holds the same record at both ends. The numbers include negative zero,
    // infinity, NaN and integers just around the one-byte and two-byte limits, where the written
    // width changes.
    const Case cases[] = {
        {"record of every kind", archivedData(a)},
        {"record with empty values", archivedData(plain)},
        {"list of records", archivedDataWithList({&a, &plain, &a})},
        {"many records", archivedDataWithList(manyRefs)},
        {"text", archivedPlainData(QStringLiteral("Grüße 😀 and a text longer than fifteen"))},
        {"numbers", archivedPlainData(QVariantList{0.1, 0.5f, -0.0, 1e300, std::numeric_limits<double>::infinity(),
                                                    std::nan(""), qlonglong(-1), 255, 256, 65536, 1 << 24,
                                                    qulonglong(1) << 40, true, false, true})},
        {"map", archivedPlainData(QVariantMap{{QStringLiteral("ä"), QByteArray(20, 'x')},
                                              {QStringLiteral("b"), QStringList{QStringLiteral("ä"), QString()}}})},
        {"colour", archivedColor(QColor(1, 2, 3, 4))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        plist_t tree = nullptr;
        plist_from_bin(c.bytes.constData(), uint32_t(c.bytes.size()), &tree);
        ASSERT_NE(tree, nullptr);
        // Also frees the tree, so it needs no plist_free here.
        const QByteArray theirs = toBinary(tree);
        // Checked for every case, whether or not libplist has merged equal data, because merging
        // must not change the content.
        EXPECT_EQ(detail::plistTreeText(theirs, true), detail::plistTreeText(c.bytes, true));
        // Leaves data objects out, since their number may differ between the two writers. All
        // other objects must be shared in exactly the same way.
        EXPECT_EQ(objectsOtherThanData(theirs), objectsOtherThanData(c.bytes));
        // With equal counts libplist has merged no data that we kept apart, so the files must
        // match byte for byte. Otherwise the numbering of the objects differs, and the two checks
        // above have to do.
        if (objectCount(theirs) == objectCount(c.bytes)) {
            EXPECT_EQ(theirs.toHex().toStdString(), c.bytes.toHex().toStdString());
        }
    }
}
