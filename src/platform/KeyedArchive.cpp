/*
 * Turns byte arrays holding binary property lists in keyed-archive form into decoders, and turns
 * records, lists, plain values and colours back into such bytes. Reading runs in a fixed order:
 * prescanBinaryPlist checks the raw structure, BinaryPlistReader builds a PNode tree, and
 * unarchive moves the object list into an ArchiveGraph after checking references, cycles and
 * depth. Decoders are an index plus a shared pointer to that graph, so they share its expansion
 * budget and its first error. Writing goes the other way: encoders fill one KeyedArchiverPrivate,
 * which gathers nodes in a PlistTree, and finish() serialises that tree or reports the first
 * failure. In both directions object 0 stands for null.
 */
#include "platform/KeyedArchive.h"
#include "platform/KeyedArchiveLists.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <plist/plist.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <variant>

namespace tvk::platform {

namespace {

// Limits for archives from outside. Real records are a few hundred objects;
// these only stop inputs built to exhaust memory or time.
constexpr qsizetype kMaxInputBytes = 64 * 1024 * 1024;
constexpr quint64 kMaxObjects = 10'000'000;     // property-list nodes after expansion
constexpr int kMaxPlistDepth = 32;               // a keyed archive needs 4
constexpr int kMaxGraphDepth = 256;              // records inside records
// unarchive sets the budget to 64 values per object, held between the two limits here. An archive
// of 300 objects would get 19200 and is raised to 1000000; one of 50000 objects gets 3200000; one
// of 200000 would get 12800000 and is cut to 10000000.
constexpr qint64 kExpandBudget = 10'000'000;     // values handed out per archive, at most
constexpr qint64 kMinExpandBudget = 1'000'000;

// Seconds between 1970-01-01 and 2001-01-01, the reference date of NSDate.
constexpr qint64 kReferenceDateMSecs = 978307200000LL;

// Text stored as object 0 of an archive being written. References to index 0 therefore mean null,
// which is why the archiver's helpers return 0 for "no object".
const char kNull[] = "$null";

// Keys starting with '$' would collide with the archive's own keys; the
// other archiver escapes them with one more '$'.
QByteArray escapedKey(const QString &key)
{
    // A property named "$class" is stored as "$$class", so it cannot overwrite the class reference
    // that finishRecord puts under the bare key. Reading goes through the same function in
    // KeyedUnarchiverPrivate::raw, so both sides must keep the same escaping.
    QByteArray k = key.toUtf8();
    if (k.startsWith('$'))
        k.prepend('$');
    return k;
}

// Shortest decimal that reads back as the same 16-bit channel, so that
// 0.5 is written as "0.5" and every colour survives the trip unchanged.
QByteArray channelText(quint16 channel)
{
    char buf[32];
    // Tries one significant digit first and adds digits until the text leads back to the same
    // channel. Channel 32768 is 0.5000076 as a fraction; one digit gives "0.5", and QColor rounds
    // 0.5 * 65535 = 32767.5 up to 32768, so the loop stops at once.
    for (int precision = 1; precision <= 9; ++precision) {
        auto res = std::to_chars(buf, buf + sizeof buf, float(channel) / 65535.0f, std::chars_format::general,
                                 precision);
        float f = 0;
        std::from_chars(buf, res.ptr, f);
        // The comparison goes through QColor::fromRgbF because colorFromComponents rebuilds
        // colours with that call. Comparing the floats instead would ask for more digits than the
        // round trip needs.
        if (QColor::fromRgbF(f, 0, 0).rgba64().red() == channel)
            return QByteArray(buf, res.ptr - buf);
    }
    // Reached when no precision up to nine digits led back to the channel. to_chars without a
    // precision writes the shortest text that reads back as the same float.
    auto res = std::to_chars(buf, buf + sizeof buf, float(channel) / 65535.0f);
    return QByteArray(buf, res.ptr - buf);
}

QByteArray colorComponentsText(const QColor &c)
{
    // Four numbers with single spaces between them, alpha last: opaque white becomes "1 1 1 1".
    // colorFromComponents takes the fourth number as alpha when it expects three components.
    const QRgba64 v = c.toRgb().rgba64();
    return channelText(v.red()) + ' ' + channelText(v.green()) + ' ' + channelText(v.blue()) + ' ' +
           channelText(v.alpha());
}

// The relation runs one way. An archived NSMutableArray passes where NSArray is allowed, but an
// archived NSArray does not pass where only NSMutableArray is allowed.
bool sameFamily(const QString &name, const QString &allowed)
{
    if (name == allowed)
        return true;
    // Mutable forms are subclasses of the plain containers.
    static const std::pair<const char *, const char *> subclasses[] = {
        {"NSMutableArray", "NSArray"},   {"NSMutableDictionary", "NSDictionary"},
        {"NSMutableString", "NSString"}, {"NSMutableData", "NSData"},
        {"NSMutableSet", "NSSet"},
    };
    for (const auto &[sub, base] : subclasses)
        if (name == QLatin1String(sub) && allowed == QLatin1String(base))
            return true;
    return false;
}

bool classAllowed(const QString &name, const QStringList &allowed)
{
    // An object without a class has an empty name here. It is refused before the list is looked
    // at, so an empty entry in the allowed list cannot admit it.
    if (name.isEmpty())
        return false;
    for (const QString &a : allowed)
        if (sameFamily(name, a))
            return true;
    return false;
}

// Sets count as lists as well, so plainValue and records() read them through the same "NS.objects"
// entry and keep the order in which they were stored.
bool isArrayClass(const QString &n)
{
    return n == QLatin1String("NSArray") || n == QLatin1String("NSMutableArray") || n == QLatin1String("NSSet") ||
           n == QLatin1String("NSMutableSet") || n == QLatin1String("NSOrderedSet") ||
           n == QLatin1String("NSMutableOrderedSet");
}
bool isDictClass(const QString &n)
{
    return n == QLatin1String("NSDictionary") || n == QLatin1String("NSMutableDictionary");
}
bool isStringClass(const QString &n)
{
    return n == QLatin1String("NSString") || n == QLatin1String("NSMutableString");
}
bool isDataClass(const QString &n) { return n == QLatin1String("NSData") || n == QLatin1String("NSMutableData"); }

// Reads n bytes, highest first, and checks no bounds: the caller has to know that they exist. The
// result holds 64 bits, so callers pass at most 8. The bytes 01 2C give 1 * 256 + 44 = 300.
quint64 readBE(const uchar *p, int n)
{
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Checks the structure of a binary property list before libplist sees it:
// libplist follows nesting by recursion and copies every shared node, so a
// deep or self-expanding list would exhaust the stack or memory there.
bool prescanBinaryPlist(const QByteArray &bytes, QString *error)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const quint64 len = quint64(bytes.size());
    auto fail = [&](const QString &m) {
        *error = m;
        return false;
    };
    // Eight bytes of header and 32 of trailer are the least a list can have. Testing the length
    // first keeps the trailer reads below inside the buffer.
    if (len < 8 + 32 || std::memcmp(p, "bplist00", 8) != 0)
        return fail(QStringLiteral("not a binary property list"));
    const uchar *t = p + len - 32;
    const int offSize = t[6];
    const int refSize = t[7];
    const quint64 count = readBE(t + 8, 8);
    const quint64 top = readBE(t + 16, 8);
    const quint64 tableOff = readBE(t + 24, 8);
    if (offSize < 1 || offSize > 8 || refSize < 1 || refSize > 8)
        return fail(QStringLiteral("malformed property list (trailer)"));
    // An object takes at least one byte, so a count above the length cannot be true. This also
    // keeps count * offSize in the offset table test from overflowing and limits the vectors sized
    // by count further down.
    if (count == 0 || count > len)
        return fail(QStringLiteral("malformed property list (claims %1 objects)").arg(count));
    if (count > kMaxObjects)
        return fail(QStringLiteral("archive too large (%1 objects)").arg(count));
    // The order of the tests matters: tableOff must be known to be at most len - 32 before len -
    // 32 - tableOff is computed, since unsigned subtraction would wrap to a huge number.
    if (top >= count || tableOff < 8 || tableOff > len - 32 || count * quint64(offSize) > len - 32 - tableOff)
        return fail(QStringLiteral("malformed property list (offset table)"));

    // Length field of a marker byte: the low nibble, or 0xF and an integer.
    auto readCount = [&](quint64 off, quint64 *n, quint64 *pos) {
        *n = p[off] & 0x0F;
        *pos = off + 1;
        // Short counts sit in the marker itself: 0xA3 is a list of three. 0xAF is followed by an
        // integer object, so AF 11 01 00 means 256 entries, with the first reference at off + 4.
        if (*n != 0x0F)
            return true;
        // The count must be an integer marker of 1, 2, 4 or 8 bytes that ends before the offset
        // table. Wider counts are refused here, although BinaryPlistReader::parse has a branch for
        // them.
        if (*pos >= tableOff || (p[*pos] >> 4) != 0x1 || (p[*pos] & 0x0F) > 3)
            return false;
        const int sz = 1 << (p[*pos] & 0x0F);
        if (*pos + 1 + sz > tableOff)
            return false;
        *n = readBE(p + *pos + 1, sz);
        *pos += 1 + sz;
        return true;
    };
    // libplist cuts text at a NUL character, and aborts when the text is a
    // dictionary key: such text is refused rather than shortened.
    auto textIsClean = [&](quint64 off, int type) {
        quint64 n = 0, pos = 0;
        if (!readCount(off, &n, &pos))
            return false;
        // Type 6 text counts UTF-16 units of two bytes, type 5 text counts single bytes. Testing n
        // against len first keeps n * unit from overflowing.
        const quint64 unit = type == 0x6 ? 2 : 1;
        if (n > len || n * unit > tableOff - pos)
            return false;
        for (quint64 k = 0; k < n; ++k) {
            const uchar *c = p + pos + k * unit;
            // For UTF-16 both bytes of a unit must be zero to make a NUL. A single zero byte is
            // ordinary there: the letter A is stored as 00 41.
            if (c[0] == 0 && (unit == 1 || c[1] == 0))
                return false;
        }
        return true;
    };

    // Children of every container, as index ranges into one flat list.
    std::vector<quint32> refs;
    // The children of object i are refs[firstRef[i]] up to, but not including, refs[firstRef[i +
    // 1]]. The extra last slot gives the last object an end, and objects that are not containers
    // get an empty range because their start equals the next one's.
    std::vector<quint64> firstRef(count + 1, 0);
    // This pass goes over the whole offset table, including objects that nothing refers to. The
    // depth-first walk below visits only what can be reached from the top object.
    for (quint64 i = 0; i < count; ++i) {
        firstRef[i] = refs.size();
        const quint64 off = readBE(p + tableOff + i * offSize, offSize);
        if (off < 8 || off >= tableOff)
            return fail(QStringLiteral("malformed property list (object offset)"));
        const int type = p[off] >> 4;
        if ((type == 0x5 || type == 0x6) && !textIsClean(off, type))
            return fail(QStringLiteral("text with a NUL character or beyond its end"));
        if (type != 0xA && type != 0xC && type != 0xD)
            continue;
        quint64 n = 0, pos = 0;
        if (!readCount(off, &n, &pos))
            return fail(QStringLiteral("malformed property list (count)"));
        // A dictionary stores n key references and then n value references, so it has twice as
        // many entries as its count says.
        const quint64 entries = type == 0xD ? 2 : 1;
        if (n > len || n * entries * quint64(refSize) > tableOff - pos)
            return fail(QStringLiteral("malformed property list (container size)"));
        for (quint64 k = 0; k < n * entries; ++k) {
            const quint64 r = readBE(p + pos + k * refSize, refSize);
            if (r >= count)
                return fail(QStringLiteral("malformed property list (reference out of range)"));
            // The cast loses nothing: r is below count, and count was limited to kMaxObjects
            // above.
            refs.push_back(quint32(r));
        }
    }
    firstRef[count] = refs.size();

    // Depth-first from the top object: no cycles, bounded depth, bounded size
    // once shared nodes are copied out.
    std::vector<quint8> state(count, 0); // 0 new, 1 on the path, 2 done
    std::vector<quint64> size(count, 0);
    std::vector<quint16> height(count, 0);
    struct Frame {
        quint32 obj;
        quint64 next;
    };
    std::vector<Frame> stack;
    stack.push_back({quint32(top), firstRef[top]});
    state[top] = 1;
    while (!stack.empty()) {
        // f refers into the vector, so push_back below may leave it dangling. f.next is advanced
        // before the push and the loop continues right after it; keep that order.
        Frame &f = stack.back();
        if (f.next < firstRef[f.obj + 1]) {
            const quint32 child = refs[f.next++];
            // A child still on the current path is its own ancestor. A child in state 2 is merely
            // shared, which is allowed and is counted again in the size total.
            if (state[child] == 1)
                return fail(QStringLiteral("malformed property list (refers to itself)"));
            if (state[child] == 0) {
                if (int(stack.size()) >= kMaxPlistDepth)
                    return fail(QStringLiteral("property list nests too deeply"));
                state[child] = 1;
                stack.push_back({child, firstRef[child]});
            }
            continue;
        }
        quint64 total = 1;
        int h = 0;
        for (quint64 k = firstRef[f.obj]; k < firstRef[f.obj + 1]; ++k) {
            // Sizes are counted as if shared nodes were copied. Take lists that each hold the next
            // one ten times: a leaf is 1, then 11, 111 and so on up to 1111111 at the sixth level.
            // At the seventh the total passes 10000000, so a few small objects are refused before
            // they can expand.
            total += size[refs[k]];
            h = std::max(h, int(height[refs[k]]));
            if (total > kMaxObjects)
                return fail(QStringLiteral("archive too large (expands beyond %1 objects)").arg(kMaxObjects));
        }
        // The stack test misses depth gained through sharing, because a finished child is not
        // entered again. If a subtree of height 20 is done early and then turns up below 20 other
        // levels, the height of 40 is found here.
        if (h + 1 > kMaxPlistDepth)
            return fail(QStringLiteral("property list nests too deeply"));
        size[f.obj] = total;
        height[f.obj] = quint16(h + 1);
        state[f.obj] = 2;
        stack.pop_back();
    }
    return true;
}

// Our own immutable copy of the parsed list: libplist trees build lookup
// caches lazily, so they are not safe to read from several threads.
struct PNode;
using PArray = std::vector<PNode>;
using PDict = std::vector<std::pair<QByteArray, PNode>>; // sorted by key
// A reference to another archive object by its position in $objects. It has a type of its own so
// that it cannot be mistaken for an archived integer.
struct Uid {
    quint64 value;
};
struct PDate {
    double secondsSince2001;
};
struct PNode {
    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, Uid, PDate, PArray, PDict> v;
};

// Used by plistTreeText for the comparison with libplist. It recurses once per level, so it counts
// on prescanBinaryPlist having limited the depth. The result copies what it needs, and the caller
// may free the libplist tree afterwards.
PNode convert(plist_t node)
{
    PNode out;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out.v = b != 0;
        break;
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        // The bits are kept and read as signed: eight bytes of FF come back as -1, which is what
        // the writer produces for -1.
        out.v = qint64(u); // eight-byte integers are signed in the binary form
        break;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        out.v = d;
        break;
    }
    case PLIST_STRING: {
        uint64_t n = 0;
        const char *s = plist_get_string_ptr(node, &n);
        out.v = s ? QString::fromUtf8(s, qsizetype(n)) : QString();
        break;
    }
    case PLIST_DATA: {
        uint64_t n = 0;
        const char *d = plist_get_data_ptr(node, &n);
        out.v = d ? QByteArray(d, qsizetype(n)) : QByteArray();
        break;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        out.v = PDate{double(sec) + double(usec) / 1e6};
        break;
    }
    case PLIST_UID: {
        uint64_t u = 0;
        plist_get_uid_val(node, &u);
        out.v = Uid{u};
        break;
    }
    case PLIST_ARRAY: {
        PArray a;
        a.reserve(plist_array_get_size(node));
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, it, &item);
            if (!item)
                break;
            a.push_back(convert(item));
        }
        // The iterator was allocated by libplist and belongs to the caller, as does each key
        // string handed out by the dictionary iteration below.
        free(it);
        out.v = std::move(a);
        break;
    }
    case PLIST_DICT: {
        PDict d;
        d.reserve(plist_dict_get_size(node));
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!item) {
                free(key);
                break;
            }
            d.emplace_back(QByteArray(key ? key : ""), convert(item));
            free(key);
        }
        free(it);
        // Sorting is what lets dictItem use a binary search. A stable sort leaves equal keys in
        // their order of arrival, and the search then finds the first of them.
        std::stable_sort(d.begin(), d.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        out.v = std::move(d);
        break;
    }
    default:
        break;
    }
    return out;
}

// Truncation of a double as the x86 instruction does it: NaN and values out
// of range give the lowest value instead of undefined behaviour.
qint32 truncated32(double v)
{
    // The condition is written as a negation so that NaN, for which both comparisons are false,
    // takes the early return. The lower bound is exclusive and one below the minimum:
    // -2147483648.5 still truncates to a value that fits.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}
qint64 truncated64(double v)
{
    // Here the lower bound is inclusive: doubles near -2^63 are more than a thousand apart, so
    // there is no fractional value just below the limit to allow for.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

// libplist hands dates out as whole seconds plus unsigned microseconds.
PDate dateFromSeconds(double val)
{
    // Splits the value the way the date call used by convert() delivers it and joins the parts
    // again, so that both trees hold the same double. For 1.25 the parts are 1 and 250000, which
    // make 1.25 again.
    const qint32 sec = truncated32(val);
    const qint32 usec = truncated32(std::fabs((val - double(truncated64(val))) * 1000000));
    return PDate{double(sec) + double(usec) / 1e6};
}

// UTF-16 to UTF-8 as libplist converts it: an unpaired trail surrogate is
// dropped, a lead surrogate followed by another lead drops both, and a lead
// followed by other text waits for the next trail.
QByteArray utf8FromUtf16BE(const uchar *s, quint64 units)
{
    QByteArray out;
    // Three bytes per unit are enough: a unit on its own needs at most three, and a surrogate pair
    // needs four for its two units.
    out.reserve(qsizetype(units * 3));
    bool lead = false;
    quint32 w = 0;
    for (quint64 i = 0; i < units; ++i) {
        const quint16 wc = quint16((s[2 * i] << 8) | s[2 * i + 1]);
        if (wc >= 0xD800 && wc <= 0xDBFF) {
            if (!lead) {
                lead = true;
                // The offset is added and not or-ed in, because the lead's ten bits land on bits
                // 10 to 19 and can overlap bit 16. For D83D DE00 this gives 0x1F400; the trail
                // adds 0x200 to make 0x1F600, written as F0 9F 98 80.
                w = 0x010000 + ((wc & 0x3FFu) << 10);
            } else {
                lead = false;
            }
        } else if (wc >= 0xDC00 && wc <= 0xDFFF) {
            // A trail without a waiting lead falls through and writes nothing. Ordinary units do
            // not reset the waiting lead, so it can still pair with a trail after them.
            if (lead) {
                lead = false;
                w |= wc & 0x3FFu;
                out += char(0xF0 + ((w >> 18) & 0x7));
                out += char(0x80 + ((w >> 12) & 0x3F));
                out += char(0x80 + ((w >> 6) & 0x3F));
                out += char(0x80 + (w & 0x3F));
            }
        } else if (wc >= 0x800) {
            out += char(0xE0 + ((wc >> 12) & 0xF));
            out += char(0x80 + ((wc >> 6) & 0x3F));
            out += char(0x80 + (wc & 0x3F));
        } else if (wc >= 0x80) {
            out += char(0xC0 + ((wc >> 6) & 0x1F));
            out += char(0x80 + (wc & 0x3F));
        } else {
            out += char(wc & 0x7F);
        }
    }
    return out;
}

// Builds our tree straight from the bytes of a binary property list that
// prescanBinaryPlist accepted. It accepts and refuses exactly what libplist
// does, and gives the tree convert() made of libplist's result: shared
// objects are copied out, integers keep their low eight bytes as signed.
class BinaryPlistReader {
public:
    // Reads the trailer without testing it, so the bytes must have passed prescanBinaryPlist. The
    // reader keeps a pointer into the array and no copy; the array has to outlive it and stay
    // unchanged.
    explicit BinaryPlistReader(const QByteArray &bytes)
        : p(reinterpret_cast<const uchar *>(bytes.constData())), len(quint64(bytes.size()))
    {
        const uchar *t = p + len - 32;
        offSize = t[6];
        refSize = t[7];
        count = readBE(t + 8, 8);
        top = readBE(t + 16, 8);
        tableOff = readBE(t + 24, 8);
        memo.resize(size_t(count));
        text.resize(size_t(count));
        state.assign(size_t(count), 0);
    }
    bool read(PNode *out) { return node(top, 0, out); }

private:
    // Flags in one byte per object. OnPath is set while an object is being parsed, Done means memo
    // holds its value, and Text means that text holds its bytes and it may serve as a dictionary
    // key.
    enum : quint8 { Fresh = 0, OnPath = 1, Done = 2, Text = 4 };

    // Offset of an object's marker; 0 when out of range.
    quint64 objectOffset(quint64 index) const
    {
        const quint64 off = readBE(p + tableOff + index * quint64(offSize), offSize);
        return off < 8 || off >= tableOff ? 0 : off;
    }

    // Entry point for reading an object by number, used for the top and for children. With keyText
    // set the object must be text, and its bytes are handed over next to the value; any other kind
    // makes the whole read fail.
    bool node(quint64 index, int depth, PNode *out, QByteArray *keyText = nullptr)
    {
        if (index >= count || depth > kMaxPlistDepth + 1)
            return false;
        // The reference stays valid through the recursion because state gets its size in the
        // constructor and is not resized later.
        quint8 &st = state[size_t(index)];
        if (st & Done) {
            if (keyText) {
                if (!(st & Text))
                    return false;
                *keyText = text[size_t(index)];
            }
            *out = memo[size_t(index)];
            return true;
        }
        // Meeting an object that is still being parsed would be endless recursion, so it counts as
        // malformed.
        if (st & OnPath)
            return false;
        const quint64 off = objectOffset(index);
        if (off == 0)
            return false;
        st |= OnPath;
        const bool ok = parse(index, off, depth, out);
        // Cleared on failure as well as on success. Text, which parse may have set in the same
        // byte, has to survive, hence the mask in place of an assignment.
        st &= quint8(~OnPath);
        if (!ok)
            return false;
        // Values are kept for the next reference to them; lists and
        // dictionaries are rarely shared and would cost a deep copy each.
        if (std::holds_alternative<PArray>(out->v) || std::holds_alternative<PDict>(out->v))
            return !keyText;
        // Set after parse succeeded, so a failed object is not taken for a finished one. Lists and
        // dictionaries return before this line and are parsed anew at each reference; the expanded
        // size checked by the prescan bounds that work.
        st |= Done;
        memo[size_t(index)] = *out;
        if (keyText) {
            if (!(st & Text))
                return false;
            *keyText = text[size_t(index)];
        }
        return true;
    }

    bool parse(quint64 index, quint64 off, int depth, PNode *out)
    {
        const int type = p[off] >> 4;
        quint64 size = p[off] & 0x0F;
        quint64 pos = off + 1;
        if (size == 0x0F && (type == 0x4 || type == 0x5 || type == 0x6 || type == 0xA || type == 0xC || type == 0xD)) {
            if ((p[pos] >> 4) != 0x1)
                return false;
            const quint64 sz = quint64(1) << (p[pos] & 0x0F);
            ++pos;
            if (sz > tableOff - pos)
                return false;
            size = sz > 8 ? readBE(p + pos + sz - 8, 8) : readBE(p + pos, int(sz));
            pos += sz;
        }
        const quint64 room = tableOff - pos; // pos <= tableOff here
        switch (type) {
        case 0x0:
            // Low nibble 8 is false and 9 is true; other values of this type are refused.
            if (size == 0x8 || size == 0x9) {
                out->v = size == 0x9;
                return true;
            }
            return false;
        case 0x1: {
            const quint64 n = quint64(1) << size;
            if (n > room || (n != 1 && n != 2 && n != 4 && n != 8 && n != 16))
                return false;
            // A 16-byte integer keeps its low eight bytes. Shorter ones are extended with zeros,
            // so a single byte FF is 255, while eight bytes of FF are -1.
            out->v = qint64(n == 16 ? readBE(p + pos + 8, 8) : readBE(p + pos, int(n)));
            return true;
        }
        case 0x2:
        case 0x3: {
            const quint64 n = quint64(1) << size;
            // Dates exist only as eight-byte doubles, while reals may have four or eight bytes.
            // The bits are then copied with memcpy, because reading them through a cast pointer
            // would break the aliasing rules.
            if ((type == 0x3 && size != 3) || n > room || (n != 4 && n != 8))
                return false;
            double d = 0;
            if (n == 4) {
                const quint32 bits = quint32(readBE(p + pos, 4));
                float f = 0;
                std::memcpy(&f, &bits, 4);
                d = f;
            } else {
                const quint64 bits = readBE(p + pos, 8);
                std::memcpy(&d, &bits, 8);
            }
            if (type == 0x3)
                out->v = dateFromSeconds(d);
            else
                out->v = d;
            return true;
        }
        case 0x4:
            if (size > room)
                return false;
            out->v = QByteArray(reinterpret_cast<const char *>(p + pos), qsizetype(size));
            return true;
        case 0x5: {
            if (size > room)
                return false;
            const char *s = reinterpret_cast<const char *>(p + pos);
            const QByteArray bytes(s, qsizetype(qstrnlen(s, size_t(size))));
            out->v = QString::fromUtf8(bytes);
            // The raw bytes are kept beside the QString because dictionary keys are QByteArrays.
            // Converting back from the QString could change them, since fromUtf8 replaces invalid
            // sequences.
            text[size_t(index)] = bytes;
            state[size_t(index)] |= Text;
            return true;
        }
        case 0x6: {
            // Dividing room by two, and not doubling size, keeps a huge count from overflowing the
            // comparison.
            if (size == 0 || size > room / 2)
                return false;
            const QByteArray bytes = utf8FromUtf16BE(p + pos, size);
            out->v = QString::fromUtf8(bytes);
            text[size_t(index)] = QByteArray(bytes.constData()); // a key ends at a NUL
            state[size_t(index)] |= Text;
            return true;
        }
        case 0x8: {
            // The low nibble stores the byte count minus one: 0x80 is followed by one byte, 0x81
            // by two. References above 32 bits are refused.
            const quint64 n = size + 1;
            if (n > room)
                return false;
            const quint64 v = n > 8 ? readBE(p + pos + n - 8, 8) : readBE(p + pos, int(n));
            if (v > std::numeric_limits<quint32>::max())
                return false;
            out->v = Uid{v};
            return true;
        }
        case 0xA:
        case 0xC: {
            if (size > room || size * quint64(refSize) > room)
                return false;
            PArray a;
            // The list gets its full size first and is filled in place, so the element addresses
            // passed to node() stay valid during the recursion.
            a.resize(size_t(size));
            for (quint64 j = 0; j < size; ++j) {
                if (!node(readBE(p + pos + j * refSize, refSize), depth + 1, &a[size_t(j)]))
                    return false;
            }
            out->v = std::move(a);
            return true;
        }
        case 0xD: {
            if (size > room || 2 * size * quint64(refSize) > room)
                return false;
            PDict d;
            d.resize(size_t(size));
            for (quint64 j = 0; j < size; ++j) {
                const quint64 k = readBE(p + pos + j * refSize, refSize);
                // All key references come first and the value references follow: with three
                // entries, key 0 pairs with reference 3, key 1 with 4 and key 2 with 5.
                const quint64 v = readBE(p + pos + (j + size) * refSize, refSize);
                if (k >= count || v >= count)
                    return false;
                PNode key;
                if (!node(k, depth + 1, &key, &d[size_t(j)].first))
                    return false;
                if (!node(v, depth + 1, &d[size_t(j)].second))
                    return false;
            }
            // Must order entries exactly as convert() does, because dictItem searches by this
            // order and plistTreeText writes the entries in it.
            std::stable_sort(d.begin(), d.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            out->v = std::move(d);
            return true;
        }
        default:
            return false;
        }
    }

    const uchar *p;
    quint64 len;
    int offSize = 0;
    int refSize = 0;
    quint64 count = 0;
    quint64 top = 0;
    quint64 tableOff = 0;
    std::vector<PNode> memo;
    std::vector<QByteArray> text; // UTF-8 of text objects, as dictionary keys
    std::vector<quint8> state;
};

// The tree as text that keeps every distinction: the tests and the fuzz
// target compare our reader with libplist through it.
void appendTreeText(const PNode &n, QByteArray &out)
{
    std::visit(
        [&](const auto &x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out += '-';
            } else if constexpr (std::is_same_v<T, bool>) {
                out += x ? "true" : "false";
            } else if constexpr (std::is_same_v<T, qint64>) {
                out += 'i' + QByteArray::number(x);
            } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, PDate>) {
                double d = 0;
                if constexpr (std::is_same_v<T, PDate>)
                    d = x.secondsSince2001;
                else
                    d = x;
                quint64 bits = 0;
                std::memcpy(&bits, &d, 8);
                // Reals and dates are written as their bit pattern, so 0.0 and -0.0 differ and no
                // digit is lost to rounding. 1.0 becomes "real:3ff0000000000000".
                out += (std::is_same_v<T, PDate> ? "date:" : "real:") + QByteArray::number(bits, 16);
            } else if constexpr (std::is_same_v<T, QString>) {
                const QByteArray u = x.toUtf8();
                // The length in front keeps neighbouring values apart even when the text contains
                // separators: "ab" becomes "s2:ab", and a list of 1 and 2 becomes "[i1,i2,]".
                out += 's' + QByteArray::number(x.size()) + ':' + u;
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                out += "data:" + x.toHex();
            } else if constexpr (std::is_same_v<T, Uid>) {
                out += "uid:" + QByteArray::number(x.value);
            } else if constexpr (std::is_same_v<T, PArray>) {
                out += '[';
                for (const PNode &e : x) {
                    appendTreeText(e, out);
                    out += ',';
                }
                out += ']';
            } else {
                out += '{';
                for (const auto &[k, v] : x) {
                    out += QByteArray::number(k.size()) + ':' + k + '=';
                    appendTreeText(v, out);
                    out += ';';
                }
                out += '}';
            }
        },
        n.v);
}

// Gives nullptr for a missing key and also for a node that is not a dictionary, so lookups can be
// chained without a type test. The pointer leads into the node and lasts only as long as the node
// is left alone.
const PNode *dictItem(const PNode &node, const QByteArray &key)
{
    const auto *d = std::get_if<PDict>(&node.v);
    if (!d)
        return nullptr;
    auto it = std::lower_bound(d->begin(), d->end(), key, [](const auto &e, const QByteArray &k) { return e.first < k; });
    if (it == d->end() || it->first != key)
        return nullptr;
    return &it->second;
}

std::optional<QColor> colorFromComponents(const QByteArray &raw, int wanted)
{
    QByteArray text = raw;
    // Component text is stored with a closing NUL, as colorObject writes it; the NUL and whatever
    // follows it are dropped before the numbers are split.
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    const QList<QByteArray> parts = text.simplified().split(' ');
    // One number more than wanted is taken as alpha. With three wanted, "1 0 0" is opaque red and
    // "1 0 0 0.5" is red at half opacity; two or five numbers give no colour.
    if (parts.size() < wanted || parts.size() > wanted + 1)
        return std::nullopt;
    // Five slots hold the largest case, four CMYK components and alpha. The size test above keeps
    // the loop inside them.
    float v[5] = {0, 0, 0, 0, 1};
    for (int i = 0; i < parts.size(); ++i) {
        const QByteArray &s = parts[i];
        float f = 0;
        auto res = std::from_chars(s.constData(), s.constData() + s.size(), f);
        // The whole part has to be a number: "0.5x" and an empty part fail. from_chars takes no
        // notice of the locale, so a decimal comma set by the user cannot break the reading.
        // Infinite values and NaN are refused before clamping.
        if (res.ec != std::errc() || res.ptr != s.constData() + s.size() || !std::isfinite(f))
            return std::nullopt;
        v[i] = std::clamp(f, 0.0f, 1.0f);
    }
    const float alpha = parts.size() == wanted + 1 ? v[wanted] : 1.0f;
    switch (wanted) {
    case 1:
        return QColor::fromRgbF(v[0], v[0], v[0], alpha);
    case 3:
        return QColor::fromRgbF(v[0], v[1], v[2], alpha);
    case 4:
        return QColor::fromCmykF(v[0], v[1], v[2], v[3], alpha).toRgb();
    default:
        return std::nullopt;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Reading

class ArchiveGraph {
public:
    // Filled by unarchive and then left alone, since decoders share the graph through a pointer to
    // const. classOf works out positions from element addresses, so the vector must not be resized
    // or reordered once decoding has begun.
    std::vector<PNode> objects;
    std::vector<QString> classNames; // per object; empty when not a class-bearing object
    // Changed by const reading methods, hence mutable, and atomic so that decoders on several
    // threads can draw on the same budget.
    mutable std::atomic<qint64> budget{kExpandBudget};
    mutable QMutex errorLock;
    mutable QString firstError;

    void refuse(const QString &message) const
    {
        // Keeps the first message, which is usually closest to the cause, and ignores later ones.
        // The lock pairs with the one in ArchiveDecoder::error().
        QMutexLocker lock(&errorLock);
        if (firstError.isEmpty())
            firstError = message;
    }
    bool spend(qint64 n = 1) const
    {
        // fetch_sub returns the old value, so subtracting n again gives the new one. The counter
        // is not restored once it falls below zero; wholeValue relies on that to tell a complete
        // value from one cut short.
        if (budget.fetch_sub(n) - n < 0) {
            refuse(QStringLiteral("archive expands to too many values"));
            return false;
        }
        return true;
    }
    const PNode *object(quint64 uid) const
    {
        // Index 0 is the archive's null and is treated like an index out of range, so callers need
        // a single test for nullptr.
        if (uid == 0 || uid >= objects.size())
            return nullptr;
        return &objects[uid];
    }
    // Follows a reference; inline values stand for themselves. Null: nullptr.
    const PNode *resolve(const PNode *value) const
    {
        if (!value)
            return nullptr;
        // Follows one step only. If the target is itself a reference it is returned as it stands,
        // and plainValue goes on from there.
        if (const auto *u = std::get_if<Uid>(&value->v))
            return object(u->value);
        return value;
    }
    QString classOf(const PNode *n) const
    {
        if (!n)
            return {};
        // std::less orders unrelated pointers as well, which the built-in < does not promise. A
        // node inside the objects vector gets its recorded class; an inline value, which lives in
        // some other list or dictionary, is classed by its type.
        const std::less<const PNode *> before;
        if (!before(n, objects.data()) && before(n, objects.data() + objects.size()))
            return classNames[size_t(n - objects.data())];
        return plainClassOf(*n);
    }
    // The class of values stored without a record of their own. References, lists, dictionaries
    // and empty nodes have none, and the empty name makes classAllowed refuse them.
    static QString plainClassOf(const PNode &n)
    {
        return std::visit(
            [](const auto &x) -> QString {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, QString>)
                    return QStringLiteral("NSString");
                else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, qint64> || std::is_same_v<T, double>)
                    return QStringLiteral("NSNumber");
                else if constexpr (std::is_same_v<T, QByteArray>)
                    return QStringLiteral("NSData");
                else if constexpr (std::is_same_v<T, PDate>)
                    return QStringLiteral("NSDate");
                else
                    return QString();
            },
            n.v);
    }

    // Takes a bare property-list date or an NSDate record whose "NS.time" is stored inline as a
    // real or an integer. Zero seconds gives 2001-01-01 00:00 UTC and -978307200 gives 1970-01-01.
    std::optional<QDateTime> dateOf(const PNode *n) const
    {
        if (!n)
            return std::nullopt;
        double t = 0;
        if (const auto *d = std::get_if<PDate>(&n->v)) {
            t = d->secondsSince2001;
        } else if (classOf(n) == QLatin1String("NSDate")) {
            const PNode *time = dictItem(*n, QByteArrayLiteral("NS.time"));
            if (!time)
                return std::nullopt;
            if (const auto *r = std::get_if<double>(&time->v))
                t = *r;
            else if (const auto *i = std::get_if<qint64>(&time->v))
                t = double(*i);
            else
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        // About ±300000 years: beyond that milliseconds no longer fit.
        if (!std::isfinite(t) || std::fabs(t) > 1e13)
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(kReferenceDateMSecs + std::llround(t * 1000.0), Qt::UTC);
    }

    std::optional<QColor> colorOf(const PNode *n, int depth = 0) const
    {
        // The depth test stops chains of catalog colours whose fallback is again a catalog colour;
        // the nested call raises depth by one.
        if (!n || classOf(n) != QLatin1String("NSColor") || depth > 4)
            return std::nullopt;
        auto bytes = [&](const char *key) -> std::optional<QByteArray> {
            const PNode *v = resolve(dictItem(*n, QByteArray(key)));
            if (v)
                if (const auto *b = std::get_if<QByteArray>(&v->v))
                    return *b;
            return std::nullopt;
        };
        // Stays at -1 when the entry is absent or not an integer. The default branch then still
        // accepts an "NSRGB" entry.
        qint64 space = -1;
        if (const PNode *s = dictItem(*n, QByteArrayLiteral("NSColorSpace"))) {
            if (const auto *i = std::get_if<qint64>(&s->v))
                space = *i;
        }
        // The colour space number decides which entry holds the components. A space whose entry is
        // missing leaves the switch and gets a second chance with "NSComponents" below, while an
        // entry that is present but unreadable gives no colour.
        switch (space) {
        case 1:
        case 2:
            if (auto rgb = bytes("NSRGB"))
                return colorFromComponents(*rgb, 3);
            break;
        case 3:
        case 4:
            if (auto w = bytes("NSWhite"))
                return colorFromComponents(*w, 1);
            break;
        case 5:
            if (auto cmyk = bytes("NSCMYK"))
                return colorFromComponents(*cmyk, 4);
            break;
        case 6:
            // Named catalog colour: the archive carries a fallback colour.
            return colorOf(resolve(dictItem(*n, QByteArrayLiteral("NSColor"))), depth + 1);
        default:
            if (auto rgb = bytes("NSRGB"))
                return colorFromComponents(*rgb, 3);
            break;
        }
        // Colours in other spaces: the component list alone tells RGB from grey.
        if (auto comps = bytes("NSComponents")) {
            QByteArray text = *comps;
            const int nul = text.indexOf('\0');
            if (nul >= 0)
                text.truncate(nul);
            // "0.2 0.4 0.6 1" counts four and is read as RGB with alpha; "0.5 1" counts two and is
            // read as grey with alpha.
            const qsizetype count = text.simplified().split(' ').size();
            if (count >= 3)
                return colorFromComponents(*comps, 3);
            return colorFromComponents(*comps, 1);
        }
        return std::nullopt;
    }

    // Converts a node and whatever lies below it into Qt values, at a cost of one budget unit per
    // value. It recurses along references, which ends because unarchive has refused cycles and
    // excessive depth. Records of classes without a Qt counterpart here become an empty QVariant.
    QVariant plainValue(const PNode *n) const
    {
        if (!n || !spend())
            return {};
        if (const auto *s = std::get_if<QString>(&n->v))
            return *s;
        if (const auto *b = std::get_if<bool>(&n->v))
            return *b;
        if (const auto *i = std::get_if<qint64>(&n->v))
            return QVariant::fromValue<qlonglong>(*i);
        if (const auto *r = std::get_if<double>(&n->v))
            return *r;
        if (const auto *d = std::get_if<QByteArray>(&n->v))
            return *d;
        if (std::holds_alternative<PDate>(n->v)) {
            auto dt = dateOf(n);
            return dt ? QVariant(*dt) : QVariant();
        }
        if (const auto *u = std::get_if<Uid>(&n->v))
            return plainValue(object(u->value));
        const QString cls = classOf(n);
        if (isStringClass(cls)) {
            const PNode *s = resolve(dictItem(*n, QByteArrayLiteral("NS.string")));
            if (s)
                if (const auto *str = std::get_if<QString>(&s->v))
                    return *str;
            return {};
        }
        if (isDataClass(cls)) {
            const PNode *d = resolve(dictItem(*n, QByteArrayLiteral("NS.data")));
            if (d)
                if (const auto *bytes = std::get_if<QByteArray>(&d->v))
                    return *bytes;
            return {};
        }
        if (cls == QLatin1String("NSDate")) {
            auto dt = dateOf(n);
            return dt ? QVariant(*dt) : QVariant();
        }
        if (cls == QLatin1String("NSColor")) {
            auto c = colorOf(n);
            return c ? QVariant(*c) : QVariant();
        }
        if (isArrayClass(cls)) {
            const PNode *items = dictItem(*n, QByteArrayLiteral("NS.objects"));
            const auto *a = items ? std::get_if<PArray>(&items->v) : nullptr;
            if (!a)
                return {};
            QVariantList list;
            list.reserve(qsizetype(a->size()));
            // Null and unknown entries stay in the list as empty values, so positions match the
            // archive.
            for (const PNode &e : *a)
                list.append(plainValue(resolve(&e)));
            return list;
        }
        if (isDictClass(cls)) {
            const PNode *kn = dictItem(*n, QByteArrayLiteral("NS.keys"));
            const PNode *vn = dictItem(*n, QByteArrayLiteral("NS.objects"));
            const auto *keys = kn ? std::get_if<PArray>(&kn->v) : nullptr;
            const auto *values = vn ? std::get_if<PArray>(&vn->v) : nullptr;
            // Keys and values are parallel lists paired by position, so different lengths leave no
            // sound pairing and the whole map is dropped. A key that is not a string has the same
            // effect.
            if (!keys || !values || keys->size() != values->size())
                return {};
            QVariantMap map;
            for (size_t i = 0; i < keys->size(); ++i) {
                const QVariant key = plainValue(resolve(&(*keys)[i]));
                if (key.typeId() != QMetaType::QString)
                    return {};
                map.insert(key.toString(), plainValue(resolve(&(*values)[i])));
            }
            return map;
        }
        return {};
    }
};

// The bridge between the public decoder and the graph. raw() returns what is stored under a key,
// references included; value() follows the reference and turns null into nullptr. Methods that
// need an object's number must use raw().
class KeyedUnarchiverPrivate {
public:
    static ArchiveDecoder make(std::shared_ptr<const ArchiveGraph> g, int index)
    {
        ArchiveDecoder d;
        d.graph = std::move(g);
        d.index = index;
        return d;
    }
    static const PNode *self(const ArchiveDecoder &d)
    {
        // A decoder without a graph yields nullptr here, which callers pass on as an absent value
        // and not as an error.
        return d.graph ? d.graph->object(quint64(d.index)) : nullptr;
    }
    static const PNode *raw(const ArchiveDecoder &d, const QString &key)
    {
        const PNode *s = self(d);
        return s ? dictItem(*s, escapedKey(key)) : nullptr;
    }
    static const PNode *value(const ArchiveDecoder &d, const QString &key)
    {
        return d.graph ? d.graph->resolve(raw(d, key)) : nullptr;
    }
    // A value cut short by the expansion limit is no value at all.
    static QVariant wholeValue(const ArchiveDecoder &d, const PNode *n)
    {
        QVariant v = d.graph->plainValue(n);
        // Tested after the conversion, because the budget may run out halfway through a list. As
        // the budget belongs to the whole graph and stays negative, later calls on other decoders
        // of the same archive come back empty too.
        return d.graph->budget.load() < 0 ? QVariant() : v;
    }
    // A record (dictionary with a class) of one of the allowed classes.
    static std::optional<ArchiveDecoder> record(const ArchiveDecoder &d, const PNode *ref, const QStringList &allowed,
                                                bool reportForeign)
    {
        // Only references can be records: the new decoder is nothing but an index, and an inline
        // value has none. Null and inline values give nullopt without an error message, while a
        // forbidden class is reported if the caller asks for it.
        const auto *u = ref ? std::get_if<Uid>(&ref->v) : nullptr;
        if (!u || u->value == 0 || u->value >= d.graph->objects.size())
            return std::nullopt;
        const QString cls = d.graph->classNames[u->value];
        if (!classAllowed(cls, allowed)) {
            if (reportForeign)
                d.graph->refuse(QStringLiteral("object of class %1 is not allowed here")
                                    .arg(cls.isEmpty() ? QStringLiteral("(none)") : cls));
            return std::nullopt;
        }
        if (!d.graph->spend())
            return std::nullopt;
        return make(d.graph, int(u->value));
    }
    static std::optional<std::vector<ArchiveDecoder>> records(const ArchiveDecoder &d, const PNode *list,
                                                              const QStringList &allowed, bool skipForeign)
    {
        if (!list || !isArrayClass(d.graph->classOf(list)))
            return std::nullopt;
        const PNode *items = dictItem(*list, QByteArrayLiteral("NS.objects"));
        const auto *a = items ? std::get_if<PArray>(&items->v) : nullptr;
        if (!a)
            return std::nullopt;
        std::vector<ArchiveDecoder> out;
        out.reserve(a->size());
        for (const PNode &e : *a) {
            // In strict mode one unusable entry, a null reference included, discards the whole
            // list. With skipForeign such entries are left out, so positions in the result may
            // differ from those in the archive.
            auto r = record(d, &e, allowed, !skipForeign);
            if (r)
                out.push_back(std::move(*r));
            else if (!skipForeign)
                return std::nullopt;
        }
        return out;
    }
};

QString ArchiveDecoder::className() const
{
    const PNode *s = KeyedUnarchiverPrivate::self(*this);
    return s ? graph->classOf(s) : QString();
}

bool ArchiveDecoder::containsValueForKey(const QString &key) const
{
    // True for a key that holds a null reference as well. hasNonNullValueForKey tells the two
    // apart, because value() has resolved the reference.
    return KeyedUnarchiverPrivate::raw(*this, key) != nullptr;
}

// Lists the numeric types that plainValue produces and the further ones a caller may have put into
// a QVariant. Booleans count as numbers, as they do in numberOf.
bool isArchivedNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool ArchiveDecoder::hasNonNullValueForKey(const QString &key) const
{
    return KeyedUnarchiverPrivate::value(*this, key) != nullptr;
}

std::optional<QString> ArchiveDecoder::decodeString(const QString &key) const
{
    const PNode *v = KeyedUnarchiverPrivate::value(*this, key);
    if (!v)
        return std::nullopt;
    // Text stored directly is returned without touching the budget. An NSString record keeps its
    // text under "NS.string" and goes through plainValue, which charges for it.
    if (const auto *s = std::get_if<QString>(&v->v))
        return *s;
    if (isStringClass(graph->classOf(v))) {
        const QVariant s = graph->plainValue(v);
        if (s.typeId() == QMetaType::QString)
            return s.toString();
    }
    return std::nullopt;
}

namespace {
std::optional<double> numberOf(const PNode *v)
{
    if (!v)
        return std::nullopt;
    if (const auto *b = std::get_if<bool>(&v->v))
        return *b ? 1.0 : 0.0;
    // Integers beyond 2^53 can lose their low digits as doubles. decodeInt goes through integerOf
    // for that reason and stays exact.
    if (const auto *i = std::get_if<qint64>(&v->v))
        return double(*i);
    if (const auto *r = std::get_if<double>(&v->v))
        return *r;
    return std::nullopt;
}
std::optional<qint64> integerOf(const PNode *v)
{
    if (!v)
        return std::nullopt;
    // Integers come first and are returned unchanged. Reals are cut towards zero, so 2.9 gives 2
    // and -2.9 gives -2, and values outside the range stop at its ends.
    if (const auto *i = std::get_if<qint64>(&v->v))
        return *i;
    if (const auto *b = std::get_if<bool>(&v->v))
        return *b ? 1 : 0;
    if (const auto *r = std::get_if<double>(&v->v)) {
        if (std::isnan(*r))
            return 0;
        // Clamp before converting: out-of-range conversion is undefined.
        if (*r >= 9.2233720368547758e18)
            return std::numeric_limits<qint64>::max();
        if (*r <= -9.2233720368547758e18)
            return std::numeric_limits<qint64>::min();
        return qint64(*r);
    }
    return std::nullopt;
}
} // namespace

bool ArchiveDecoder::decodeBool(const QString &key) const
{
    auto n = numberOf(KeyedUnarchiverPrivate::value(*this, key));
    // A missing key, null or a value that is not a number reads as false. Any number other than
    // zero is true, NaN included, since NaN compares unequal to zero.
    return n && *n != 0.0;
}

qint64 ArchiveDecoder::decodeInt(const QString &key) const
{
    // Absent and zero look alike here; decodeOptionalInt keeps them apart.
    return integerOf(KeyedUnarchiverPrivate::value(*this, key)).value_or(0);
}

double ArchiveDecoder::decodeDouble(const QString &key) const
{
    return numberOf(KeyedUnarchiverPrivate::value(*this, key)).value_or(0.0);
}

std::optional<qint64> ArchiveDecoder::decodeOptionalInt(const QString &key) const
{
    return integerOf(KeyedUnarchiverPrivate::value(*this, key));
}

std::optional<QDateTime> ArchiveDecoder::decodeDate(const QString &key) const
{
    const PNode *v = KeyedUnarchiverPrivate::value(*this, key);
    return v ? graph->dateOf(v) : std::nullopt;
}

std::optional<QByteArray> ArchiveDecoder::decodeData(const QString &key) const
{
    const PNode *v = KeyedUnarchiverPrivate::value(*this, key);
    if (!v)
        return std::nullopt;
    if (const auto *b = std::get_if<QByteArray>(&v->v))
        return *b;
    if (isDataClass(graph->classOf(v))) {
        const QVariant d = graph->plainValue(v);
        if (d.typeId() == QMetaType::QByteArray)
            return d.toByteArray();
    }
    return std::nullopt;
}

std::optional<QColor> ArchiveDecoder::decodeColor(const QString &key) const
{
    const PNode *v = KeyedUnarchiverPrivate::value(*this, key);
    return v ? graph->colorOf(v) : std::nullopt;
}

QVariant ArchiveDecoder::decodeObject(const QString &key) const
{
    const PNode *v = KeyedUnarchiverPrivate::value(*this, key);
    return v ? KeyedUnarchiverPrivate::wholeValue(*this, v) : QVariant();
}

std::optional<ArchiveDecoder> ArchiveDecoder::decodeArchivable(const QString &key,
                                                               const QStringList &allowedClasses) const
{
    if (!graph)
        return std::nullopt;
    // Passes the raw reference, because record() needs the object's number to make the new
    // decoder. A class that is not allowed is left as a message in error().
    return KeyedUnarchiverPrivate::record(*this, KeyedUnarchiverPrivate::raw(*this, key), allowedClasses, true);
}

std::optional<std::vector<ArchiveDecoder>> ArchiveDecoder::decodeArchivableList(const QString &key,
                                                                                const QStringList &allowedClasses,
                                                                                bool skipForeign) const
{
    if (!graph)
        return std::nullopt;
    return KeyedUnarchiverPrivate::records(*this, KeyedUnarchiverPrivate::value(*this, key), allowedClasses,
                                           skipForeign);
}

QVariant ArchiveDecoder::asPlainValue() const
{
    // For a decoder that itself stands on a list, string, colour or other plain object, such as
    // the root of an archive made by archivedPlainData.
    const PNode *s = KeyedUnarchiverPrivate::self(*this);
    return s ? KeyedUnarchiverPrivate::wholeValue(*this, s) : QVariant();
}

std::vector<ArchiveDecoder> ArchiveDecoder::listEntries(const QStringList &allowedClasses, bool *ok) const
{
    // Here the decoder is itself the list, as for the root written by archivedDataWithList. ok
    // separates an empty list, which sets true, from a decoder that is no list or has an entry
    // that is not allowed.
    std::optional<std::vector<ArchiveDecoder>> r;
    if (graph)
        r = KeyedUnarchiverPrivate::records(*this, KeyedUnarchiverPrivate::self(*this), allowedClasses, false);
    if (ok)
        *ok = r.has_value();
    return r ? std::move(*r) : std::vector<ArchiveDecoder>{};
}

QString ArchiveDecoder::error() const
{
    if (!graph)
        return {};
    // Shows the first refusal anywhere in the archive, not just the one of this decoder, because
    // decoders of one archive share the graph.
    QMutexLocker lock(&graph->errorLock);
    return graph->firstError;
}

std::optional<ArchiveDecoder> unarchive(const QByteArray &data, const QStringList &allowedClasses, QString *error)
{
    // The prescan writes its message into this local, so error may be null throughout. On success
    // error is left untouched.
    QString message;
    auto fail = [&](const QString &m) -> std::optional<ArchiveDecoder> {
        if (error)
            *error = m;
        return std::nullopt;
    };
    if (data.isEmpty())
        return fail(QStringLiteral("archive is empty"));
    if (data.size() > kMaxInputBytes)
        return fail(QStringLiteral("archive too large (%1 bytes)").arg(data.size()));
    // Has to come before the reader, which takes the trailer, the object count and the nesting
    // depth on trust.
    if (!prescanBinaryPlist(data, &message))
        return fail(message);

    PNode top;
    if (!BinaryPlistReader(data).read(&top))
        return fail(QStringLiteral("malformed property list"));

    if (!std::holds_alternative<PDict>(top.v))
        return fail(QStringLiteral("not a keyed archive (top is not a dictionary)"));
    const PNode *archiver = dictItem(top, QByteArrayLiteral("$archiver"));
    const auto *archiverName = archiver ? std::get_if<QString>(&archiver->v) : nullptr;
    if (!archiverName || *archiverName != QLatin1String("NSKeyedArchiver"))
        return fail(QStringLiteral("not a keyed archive ($archiver)"));
    // The cast is allowed because top is a local that is not const. It lets the object list be
    // moved out below without a deep copy; rootUid points into the "$top" entry, which the move
    // leaves alone.
    PNode *objectsNode = const_cast<PNode *>(dictItem(top, QByteArrayLiteral("$objects")));
    if (!objectsNode || !std::holds_alternative<PArray>(objectsNode->v))
        return fail(QStringLiteral("not a keyed archive ($objects missing or not a list)"));
    const PNode *topNode = dictItem(top, QByteArrayLiteral("$top"));
    const PNode *rootRef = topNode ? dictItem(*topNode, QByteArrayLiteral("root")) : nullptr;
    const auto *rootUid = rootRef ? std::get_if<Uid>(&rootRef->v) : nullptr;
    if (!rootUid)
        return fail(QStringLiteral("not a keyed archive ($top has no root)"));

    auto graph = std::make_shared<ArchiveGraph>();
    graph->objects = std::move(std::get<PArray>(objectsNode->v));
    const quint64 count = graph->objects.size();
    if (count > kMaxObjects)
        return fail(QStringLiteral("archive too large (%1 objects)").arg(count));
    // Shared objects may be read many times, but not without end.
    graph->budget = std::min<qint64>(kExpandBudget, std::max<qint64>(kMinExpandBudget, qint64(count) * 64));
    if (rootUid->value == 0 || rootUid->value >= count)
        return fail(rootUid->value == 0 ? QStringLiteral("archive holds no object")
                                        : QStringLiteral("root reference out of range"));

    // Class names, and every reference inside range.
    graph->classNames.resize(count);
    // For each object, the numbers of the objects it refers to. The class reference is left out,
    // so a class description adds nothing to the depth of its records.
    std::vector<std::vector<quint32>> edges(count);
    // Starts at 1 because object 0 is the null placeholder. It has no class and no outgoing
    // references.
    for (quint64 i = 1; i < count; ++i) {
        const PNode &obj = graph->objects[i];
        auto addEdge = [&](const PNode &n) {
            const auto *u = std::get_if<Uid>(&n.v);
            // A value that is not a reference is fine and adds no edge; false is reserved for a
            // number beyond the list. Null references pass the test too but are not recorded,
            // since there is nothing to walk to.
            if (!u)
                return true;
            if (u->value >= count)
                return false;
            if (u->value != 0)
                edges[i].push_back(quint32(u->value));
            return true;
        };
        // References are followed from a value, or from the entries of a list.
        auto addEdges = [&](const PNode &n) {
            bool ok = addEdge(n);
            if (const auto *a = std::get_if<PArray>(&n.v))
                for (const PNode &e : *a)
                    ok = addEdge(e) && ok;
            return ok;
        };
        const auto *d = std::get_if<PDict>(&obj.v);
        if (!d) {
            // Bare values are classed by their type, so an allowed-class test for NSString works
            // on them as well. A dictionary without "$class" keeps the empty name and cannot
            // become a record.
            graph->classNames[i] = ArchiveGraph::plainClassOf(obj);
            if (!addEdges(obj))
                return fail(QStringLiteral("object %1: reference out of range").arg(i));
            continue;
        }
        for (const auto &[key, val] : *d) {
            if (key == "$class") {
                const auto *u = std::get_if<Uid>(&val.v);
                if (!u || u->value == 0 || u->value >= count)
                    return fail(QStringLiteral("object %1: class reference out of range").arg(i));
                // The class description is itself an object of the list. Its name is looked up
                // once here, so decoding later compares strings and does not follow the reference
                // again.
                const PNode *name = dictItem(graph->objects[u->value], QByteArrayLiteral("$classname"));
                const auto *s = name ? std::get_if<QString>(&name->v) : nullptr;
                if (!s || s->isEmpty())
                    return fail(QStringLiteral("object %1: class without a name").arg(i));
                graph->classNames[i] = *s;
                continue;
            }
            if (!addEdges(val))
                return fail(QStringLiteral("object %1: reference out of range").arg(i));
        }
    }

    // Records may share objects but never contain themselves; depth is bounded
    // so that readers can follow nested records by recursion.
    {
        // The same walk as in prescanBinaryPlist, now over archive references. The prescan cannot
        // see these loops, because a reference is a plain leaf value to the property list. Two
        // records that point to each other are found here.
        std::vector<quint8> state(count, 0);
        std::vector<quint16> height(count, 0);
        struct Frame {
            quint32 obj;
            size_t next;
        };
        std::vector<Frame> stack{{quint32(rootUid->value), 0}};
        state[rootUid->value] = 1;
        while (!stack.empty()) {
            Frame &f = stack.back();
            const auto &out = edges[f.obj];
            if (f.next < out.size()) {
                const quint32 child = out[f.next++];
                if (state[child] == 1)
                    return fail(QStringLiteral("archive refers to itself (object %1)").arg(child));
                if (state[child] == 0) {
                    if (int(stack.size()) >= kMaxGraphDepth)
                        return fail(QStringLiteral("archive nests too deeply"));
                    state[child] = 1;
                    stack.push_back({child, 0});
                }
                continue;
            }
            int h = 0;
            for (quint32 c : out)
                h = std::max(h, int(height[c]));
            // Catches depth reached through an object that was finished earlier on a shorter path,
            // which the stack size alone does not show.
            if (h + 1 > kMaxGraphDepth)
                return fail(QStringLiteral("archive nests too deeply"));
            height[f.obj] = quint16(h + 1);
            state[f.obj] = 2;
            stack.pop_back();
        }
    }

    // The root gets the same class test as nested records. Its refusal goes to the caller's error
    // string, because without a decoder there is nobody to ask for the graph's message.
    const QString rootClass = graph->classNames[rootUid->value];
    if (!classAllowed(rootClass, allowedClasses))
        return fail(QStringLiteral("root object of class %1 is not allowed")
                        .arg(rootClass.isEmpty() ? QStringLiteral("(none)") : rootClass));
    return KeyedUnarchiverPrivate::make(std::move(graph), int(rootUid->value));
}

namespace detail {

std::optional<QByteArray> plistTreeText(const QByteArray &data, bool viaLibplist)
{
    QString message;
    if (data.isEmpty() || data.size() > kMaxInputBytes || !prescanBinaryPlist(data, &message))
        return std::nullopt;
    PNode top;
    if (viaLibplist) {
        plist_t root = nullptr;
        // The cast to 32 bits cannot cut the size, since input above kMaxInputBytes has been
        // turned away. Both readers get the same prescan, so their texts differ only where their
        // own reading differs.
        plist_from_bin(data.constData(), uint32_t(data.size()), &root);
        if (!root)
            return std::nullopt;
        top = convert(root);
        plist_free(root);
    } else if (!BinaryPlistReader(data).read(&top)) {
        return std::nullopt;
    }
    QByteArray out;
    appendTreeText(top, out);
    return out;
}

} // namespace detail

std::optional<QColor> unarchivedColor(const QByteArray &data, QString *error)
{
    auto root = unarchive(data, {QStringLiteral("NSColor")}, error);
    if (!root)
        return std::nullopt;
    auto c = root->asPlainValue();
    // The root can be of class NSColor and still have components that cannot be read; plainValue
    // then gives an empty QVariant, which is told apart from a colour here.
    if (c.typeId() != QMetaType::QColor) {
        if (error)
            *error = QStringLiteral("colour without usable components");
        return std::nullopt;
    }
    return c.value<QColor>();
}

// ---------------------------------------------------------------------------
// Writing

QStringList Archivable::archiveClassChain() const
{
    // The default suits a class directly below NSObject: its own name first, the base last.
    // Records with more ancestors override this, and finishRecord writes the list as "$classes".
    return {archiveClassName(), QStringLiteral("NSObject")};
}

// The property-list tree of an archive, shaped as libplist builds it and
// written as plist_to_bin writes it: the same objects shared, the same
// sizes, the same bytes.
class PlistTree {
public:
    enum Kind : quint8 { Bool, Uint, Real, String, Key, Data, UidRef, Array, Dict };
    // Nodes refer to each other by index and not by pointer, so the numbers stay good while the
    // vector grows. References to a Node do not: adding a node may move them all.
    struct Node {
        Kind kind;
        quint64 value = 0; // booleans, integers, reals (as bits) and references
        QByteArray bytes;  // UTF-8 of text, or data
        std::vector<int> children; // dictionaries: key, value, key, value ...
        int keyTable = -1; // dictionaries written by an encoder: their keys
    };

    int add(Kind kind, quint64 value = 0)
    {
        nodes.push_back(Node{kind, value, {}, {}, -1});
        return int(nodes.size() - 1);
    }
    int addBytes(Kind kind, QByteArray bytes)
    {
        nodes.push_back(Node{kind, 0, std::move(bytes), {}, -1});
        return int(nodes.size() - 1);
    }
    // Text as libplist takes it from a C string: up to the first NUL.
    int addText(Kind kind, const QByteArray &utf8)
    {
        const qsizetype n = qsizetype(qstrnlen(utf8.constData(), size_t(utf8.size())));
        // Cuts at the first NUL. For values, stringObject reports such text as an error, so
        // nothing is shortened silently in a finished archive.
        return addBytes(kind, n == utf8.size() ? utf8 : utf8.left(n));
    }
    int addReal(double d)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &d, 8);
        return add(Real, bits);
    }
    void append(int container, int item) { nodes[size_t(container)].children.push_back(item); }
    // A new key at the end of a dictionary.
    void put(int dict, const QByteArray &key, int value)
    {
        // The key node is added before the reference to children is taken, because adding it may
        // move the nodes. The value node must exist already; the caller has built it. Repeated
        // keys are not looked for here, which is the task of set().
        const int k = addText(Key, key);
        auto &c = nodes[size_t(dict)].children;
        c.push_back(k);
        c.push_back(value);
    }
    // A key set again keeps its place and takes the new value.
    void set(int dict, const QByteArray &key, int value)
    {
        Node &d = nodes[size_t(dict)];
        // The key table is made at the first set(), so dictionaries filled through put() carry
        // none. Keys added by put() are therefore unknown to set().
        if (d.keyTable < 0) {
            d.keyTable = int(keyTables.size());
            keyTables.emplace_back();
        }
        const qsizetype n = qsizetype(qstrnlen(key.constData(), size_t(key.size())));
        const QByteArray k = n == key.size() ? key : key.left(n);
        auto &table = keyTables[size_t(d.keyTable)];
        if (auto it = table.constFind(k); it != table.constEnd()) {
            // The table holds the position of the key among the children, and the value stands
            // right after it. For the second key that is 2, so its value is at 3. The replaced
            // value node stays in the arena but is not written, as numbering starts from the top.
            nodes[size_t(dict)].children[size_t(*it) + 1] = value;
            return;
        }
        table.insert(k, int(d.children.size()));
        put(dict, k, value);
    }

    QByteArray toBinary(int top)
    {
        order.clear();
        index.assign(nodes.size(), -1);
        number(top);
        const quint64 count = order.size();
        // References run from 0 to count - 1 in the file. With 300 objects each takes two bytes,
        // with up to 255 a single one.
        const int refSize = neededBytes(count);
        QByteArray out;
        out.reserve(qsizetype(nodes.size()) * 8 + 64);
        out.append("bplist00", 8);
        std::vector<quint64> offsets;
        offsets.reserve(order.size());
        // Offsets are noted before each node is written, in the order of the object numbers,
        // because the table is looked up by number.
        for (int n : order) {
            offsets.push_back(quint64(out.size()));
            writeNode(nodes[size_t(n)], refSize, out);
        }
        const quint64 tableOff = quint64(out.size());
        // The table starts behind the last object, so its position exceeds each offset in it and a
        // size that fits it fits them all. At 70000 that is three bytes.
        const int offSize = neededBytes(tableOff);
        for (quint64 off : offsets)
            appendBE(out, off, offSize);
        // The trailer of 32 bytes: six zeros, the two sizes, the object count, the number of the
        // top object and the table's position. The top is 0 because number() starts with it.
        out.append(6, '\0');
        out.append(char(offSize));
        out.append(char(refSize));
        appendBE(out, count, 8);
        appendBE(out, 0, 8);
        appendBE(out, tableOff, 8);
        return out;
    }

private:
    static int neededBytes(quint64 v)
    {
        if (v < (quint64(1) << 8))
            return 1;
        if (v < (quint64(1) << 16))
            return 2;
        if (v < (quint64(1) << 24))
            return 3;
        if (v < (quint64(1) << 32))
            return 4;
        return 8;
    }
    static void appendBE(QByteArray &out, quint64 v, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            out.append(char(v >> (8 * i)));
    }
    static int log2Of(int n) { return n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : 3; }
    static void writeInt(QByteArray &out, quint64 v)
    {
        int n = neededBytes(v);
        // Integer objects come in 1, 2, 4 or 8 bytes, so three are rounded up; offsets and
        // references may use three. 300 is written as 11 01 2C and 100000 as 12 00 01 86 A0.
        // Negative numbers have their high bits set and take eight bytes.
        if (n == 3)
            n = 4;
        out.append(char(0x10 | log2Of(n)));
        appendBE(out, v, n);
    }
    static void writeMarker(QByteArray &out, int type, quint64 size)
    {
        // Counts below 15 fit into the marker: 14 entries give AE for a list. From 15 on the
        // nibble is F and an integer follows, so 20 entries give AF 10 14, which is the form
        // readCount takes apart.
        out.append(char((type << 4) | (size < 15 ? int(size) : 0xF)));
        if (size >= 15)
            writeInt(out, size);
    }
    void writeNode(const Node &n, int refSize, QByteArray &out) const
    {
        switch (n.kind) {
        case Bool:
            out.append(char(n.value ? 0x09 : 0x08));
            break;
        case Uint:
            writeInt(out, n.value);
            break;
        case Real: {
            double d = 0;
            std::memcpy(&d, &n.value, 8);
            // Four bytes whenever the value survives them, as libplist decides.
            if (std::isinf(d) || (std::fabs(d) <= double(std::numeric_limits<float>::max()) && double(float(d)) == d)) {
                const float f = float(d);
                quint32 bits = 0;
                std::memcpy(&bits, &f, 4);
                out.append(char(0x22));
                appendBE(out, bits, 4);
            } else {
                out.append(char(0x23));
                appendBE(out, n.value, 8);
            }
            break;
        }
        case String:
        case Key: {
            // Pure ASCII takes one byte per character, anything else is written as UTF-16. The
            // length then counts units, so a character outside the basic plane counts as two.
            // Empty text passes as ASCII and becomes the single byte 50.
            const bool ascii = std::all_of(n.bytes.cbegin(), n.bytes.cend(), [](char c) { return uchar(c) < 0x80; });
            if (ascii) {
                writeMarker(out, 0x5, quint64(n.bytes.size()));
                out.append(n.bytes);
            } else {
                const QString s = QString::fromUtf8(n.bytes);
                writeMarker(out, 0x6, quint64(s.size()));
                for (QChar c : s)
                    appendBE(out, c.unicode(), 2);
            }
            break;
        }
        case Data:
            writeMarker(out, 0x4, quint64(n.bytes.size()));
            out.append(n.bytes);
            break;
        case UidRef: {
            const quint64 v = quint32(n.value);
            int size = neededBytes(v);
            if (size == 3)
                size = 4;
            out.append(char(0x80 | (size - 1)));
            appendBE(out, v, size);
            break;
        }
        case Array:
            writeMarker(out, 0xA, n.children.size());
            for (int c : n.children)
                appendBE(out, quint64(index[size_t(c)]), refSize);
            break;
        case Dict: {
            writeMarker(out, 0xD, n.children.size() / 2);
            // Keys first and values second, although children holds them alternately;
            // BinaryPlistReader expects this split.
            for (size_t i = 0; i < n.children.size(); i += 2)
                appendBE(out, quint64(index[size_t(n.children[i])]), refSize);
            for (size_t i = 1; i < n.children.size(); i += 2)
                appendBE(out, quint64(index[size_t(n.children[i])]), refSize);
            break;
        }
        }
    }

    // Object numbers in the order plist_to_bin gives them: depth first, and
    // equal values (text, keys, numbers, references) written once; data,
    // lists and dictionaries are never shared.
    void number(int n)
    {
        const Node &node = nodes[size_t(n)];
        // Points at the number already given to an equal value, or stays null for kinds that are
        // not shared. QHash inserts 0 for a new entry, so numbers are stored plus one to keep "not
        // seen" apart from object 0.
        int *seen = nullptr;
        switch (node.kind) {
        case String:
            seen = &strings[node.bytes];
            break;
        case Key:
            // Keys and string values have separate tables, so the same text used as both is
            // written twice.
            seen = &keys[node.bytes];
            break;
        case Data:
        case Array:
        case Dict:
            break;
        default:
            // The kind is part of the lookup: the integer 1, the reference 1 and the boolean true
            // have the same value but are different objects.
            seen = &scalars[std::pair<quint64, quint64>(node.kind, node.value)];
            break;
        }
        if (seen) {
            if (*seen > 0) {
                // The duplicate takes over the earlier number and is not put into the order.
                // Parents look children up through index and so refer to the first copy.
                index[size_t(n)] = *seen - 1;
                return;
            }
            *seen = int(order.size()) + 1;
        }
        index[size_t(n)] = int(order.size());
        order.push_back(n);
        // seen must not be used from here on: the recursion inserts into the same hashes, which
        // may move their entries.
        for (int c : node.children)
            number(c);
    }

    std::vector<Node> nodes;
    std::vector<QHash<QByteArray, int>> keyTables;
    std::vector<int> order;
    std::vector<int> index;
    QHash<QByteArray, int> strings, keys; // object number + 1
    QHash<std::pair<quint64, quint64>, int> scalars;
};

// Two kinds of number meet here. uid, integer, text and tree.add return tree nodes; append,
// classRef and the functions ending in Object return positions in $objects, where 0 is null. A
// position has to be wrapped by uid() before it goes into a dictionary or list.
class KeyedArchiverPrivate {
public:
    PlistTree tree;
    std::vector<int> objects; // tree nodes of $objects
    QHash<QString, int> strings;
    QHash<QString, int> classes;
    // The records on the current path of recordObject, not those already written. It catches a
    // record that contains itself; one used in two places is simply encoded twice.
    QSet<const Archivable *> inProgress;
    QString error;

    KeyedArchiverPrivate() { objects.push_back(tree.addText(PlistTree::String, QByteArray(kNull))); }

    void failWith(const QString &m)
    {
        // The first failure stays. Encoding carries on after it with placeholder values, and
        // finish() then returns no bytes, so the encode methods need not report errors themselves.
        if (error.isEmpty())
            error = m;
    }
    int append(int node)
    {
        objects.push_back(node);
        return int(objects.size() - 1);
    }
    int node(int index) const { return objects[size_t(index)]; }
    // Keys from records are escaped here. The archive's own keys, such as "$class" and
    // "NS.objects", go straight to the tree and must not take this way.
    void set(int index, const QString &key, int value) { tree.set(node(index), escapedKey(key), value); }
    int uid(int index) { return tree.add(PlistTree::UidRef, quint64(index)); }
    int integer(qint64 v) { return tree.add(PlistTree::Uint, quint64(v)); }
    int text(const QString &s) { return tree.addText(PlistTree::String, s.toUtf8()); }

    int classRef(const QString &name, const QStringList &chain)
    {
        // The chain is part of the cache key, so one name with two different ancestor lists gets
        // two descriptions. Records with equal name and chain share one entry in $objects.
        const QString cacheKey = chain.join(QLatin1Char('\n')) + QLatin1Char('\n') + name;
        if (auto it = classes.constFind(cacheKey); it != classes.constEnd())
            return *it;
        const int d = tree.add(PlistTree::Dict);
        tree.put(d, "$classname", text(name));
        const int list = tree.add(PlistTree::Array);
        for (const QString &c : chain)
            tree.append(list, text(c));
        tree.put(d, "$classes", list);
        const int idx = append(d);
        classes.insert(cacheKey, idx);
        return idx;
    }
    // A new object record; its $class is filled in after its properties so
    // that the class description follows them, as the other archiver does.
    int newRecord() { return append(tree.add(PlistTree::Dict)); }
    void finishRecord(int index, const QString &name, const QStringList &chain)
    {
        // classRef may append the class description to $objects, so calling this last puts the
        // class behind the objects that the record's properties added.
        tree.set(node(index), "$class", uid(classRef(name, chain)));
    }
    static QStringList chainOf(const char *name) { return {QLatin1String(name), QStringLiteral("NSObject")}; }

    int stringObject(const QString &s)
    {
        // A NUL would cut the text short in addText, so the archive is failed instead. The code
        // goes on to return an index to keep callers simple; finish() discards the result.
        if (s.contains(QChar(0)))
            failWith(QStringLiteral("text with an embedded NUL character cannot be archived"));
        // Equal strings share one entry in $objects, whichever records they come from.
        if (auto it = strings.constFind(s); it != strings.constEnd())
            return *it;
        const int idx = append(text(s));
        strings.insert(s, idx);
        return idx;
    }
    int dateObject(const QDateTime &dt)
    {
        // An invalid date becomes position 0, a null reference, and decodeDate then returns
        // nullopt.
        if (!dt.isValid())
            return 0;
        const int idx = newRecord();
        // Milliseconds since 1970 become seconds since 2001: 978307201500 gives 1.5. dateOf
        // reverses this and rounds to whole milliseconds.
        const double t = double(dt.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0;
        tree.put(node(idx), "NS.time", tree.addReal(t));
        finishRecord(idx, QStringLiteral("NSDate"), chainOf("NSDate"));
        return idx;
    }
    int colorObject(const QColor &c)
    {
        if (!c.isValid())
            return 0;
        const QColor rgb = c.toRgb();
        const int idx = newRecord();
        // The space number stands inline in the record and selects the "NSRGB" branch in colorOf.
        // Colours given in another QColor format have been converted to RGB above.
        tree.put(node(idx), "NSColorSpace", integer(1)); // calibrated RGB
        QByteArray components = colorComponentsText(rgb);
        components.append('\0');
        tree.put(node(idx), "NSRGB", tree.addBytes(PlistTree::Data, components));
        finishRecord(idx, QStringLiteral("NSColor"), chainOf("NSColor"));
        return idx;
    }
    // Stored as a bare data node without a record around it. Equal data is not merged, neither
    // here nor in PlistTree::number.
    int dataObject(const QByteArray &b) { return append(tree.addBytes(PlistTree::Data, b)); }

    int arrayObject(const std::vector<int> &items)
    {
        // Takes positions in $objects and wraps them as references. The items have been appended
        // already, so the array's record stands behind its contents in the list.
        const int idx = newRecord();
        const int list = tree.add(PlistTree::Array);
        for (int i : items)
            tree.append(list, uid(i));
        tree.put(node(idx), "NS.objects", list);
        finishRecord(idx, QStringLiteral("NSArray"), chainOf("NSArray"));
        return idx;
    }

    int recordObject(const Archivable *a)
    {
        if (!a)
            return 0;
        if (inProgress.contains(a)) {
            failWith(QStringLiteral("record of class %1 contains itself").arg(a->archiveClassName()));
            return 0;
        }
        inProgress.insert(a);
        // The record takes its place before its properties are encoded, so the root of
        // archivedData is object 1. Nested records get higher numbers, and this one's dictionary
        // is filled through the coder meanwhile.
        const int idx = newRecord();
        ArchiveEncoder coder(this, idx);
        a->encodeWithCoder(coder);
        QStringList chain = a->archiveClassChain();
        if (chain.isEmpty())
            chain = QStringList{a->archiveClassName()};
        finishRecord(idx, a->archiveClassName(), chain);
        // Taken off the path again, so that a sibling may hold the same record without being
        // mistaken for a loop.
        inProgress.remove(a);
        return idx;
    }
    int recordList(const std::vector<const Archivable *> &values)
    {
        std::vector<int> items;
        items.reserve(values.size());
        for (const Archivable *a : values) {
            if (!a) {
                // A null entry is an error and not a null reference, because decodeArchivableList
                // in its strict mode would refuse the whole list on reading.
                failWith(QStringLiteral("a list of records cannot hold an empty entry"));
                continue;
            }
            items.push_back(recordObject(a));
        }
        return arrayObject(items);
    }

    int plainObject(const QVariant &v)
    {
        // Returns 0 for "nothing", which the caller writes as a null reference. Inside lists and
        // maps 0 is treated as an error instead, so an invalid date or colour there fails the
        // archive as well.
        if (!v.isValid() || v.typeId() == QMetaType::Nullptr)
            return 0;
        switch (v.typeId()) {
        case QMetaType::QString:
            return stringObject(v.toString());
        case QMetaType::Bool:
            return append(tree.add(PlistTree::Bool, v.toBool() ? 1 : 0));
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::SChar:
        case QMetaType::Char:
            return append(integer(v.toLongLong()));
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::UChar: {
            const qulonglong u = v.toULongLong();
            // Integers are read back as signed, so a value above 9223372036854775807 would return
            // as a negative number. It is refused and not written.
            if (u > qulonglong(std::numeric_limits<qint64>::max())) {
                failWith(QStringLiteral("number %1 is too large to archive").arg(u));
                return 0;
            }
            return append(tree.add(PlistTree::Uint, u));
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return append(tree.addReal(v.toDouble()));
        case QMetaType::QDateTime:
            return dateObject(v.toDateTime());
        case QMetaType::QByteArray:
            return dataObject(v.toByteArray());
        case QMetaType::QColor:
            return colorObject(v.value<QColor>());
        case QMetaType::QStringList: {
            std::vector<int> items;
            for (const QString &s : v.toStringList())
                items.push_back(stringObject(s));
            return arrayObject(items);
        }
        case QMetaType::QVariantList: {
            std::vector<int> items;
            for (const QVariant &e : v.toList()) {
                const int i = plainObject(e);
                // The error given here does not hide a more precise one from the nested call,
                // because failWith keeps the first.
                if (i == 0)
                    failWith(QStringLiteral("a list cannot hold an empty entry"));
                items.push_back(i);
            }
            return arrayObject(items);
        }
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash: {
            QVariantMap map;
            if (v.typeId() == QMetaType::QVariantHash) {
                // Sorted keys: the same value gives the same bytes every time.
                const QVariantHash h = v.toHash();
                // QHash has no fixed order, while QVariantMap iterates by key. Copying into the
                // map also lets both types share the code below.
                for (auto it = h.cbegin(); it != h.cend(); ++it)
                    map.insert(it.key(), it.value());
            } else {
                map = v.toMap();
            }
            const int idx = newRecord();
            const int keys = tree.add(PlistTree::Array);
            const int values = tree.add(PlistTree::Array);
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                // Key and value are appended in the same round, so the two lists stay equally
                // long, as plainValue requires when it pairs them by position.
                tree.append(keys, uid(stringObject(it.key())));
                const int val = plainObject(it.value());
                if (val == 0)
                    failWith(QStringLiteral("a map cannot hold an empty value (key %1)").arg(it.key()));
                tree.append(values, uid(val));
            }
            tree.put(node(idx), "NS.keys", keys);
            tree.put(node(idx), "NS.objects", values);
            finishRecord(idx, QStringLiteral("NSDictionary"), chainOf("NSDictionary"));
            return idx;
        }
        default:
            failWith(QStringLiteral("values of type %1 cannot be archived").arg(QLatin1String(v.typeName())));
            return 0;
        }
    }

    QByteArray finish(int rootIndex, QString *errorOut)
    {
        // Position 0 as root means there was no object, for instance an invalid QVariant. An
        // earlier error is more exact and takes precedence.
        if (rootIndex == 0 && error.isEmpty())
            failWith(QStringLiteral("nothing to archive"));
        if (!error.isEmpty()) {
            if (errorOut)
                *errorOut = error;
            return {};
        }
        const int top = tree.add(PlistTree::Dict);
        tree.put(top, "$version", integer(100000));
        tree.put(top, "$archiver", text(QStringLiteral("NSKeyedArchiver")));
        const int topRef = tree.add(PlistTree::Dict);
        tree.put(topRef, "root", uid(rootIndex));
        tree.put(top, "$top", topRef);
        const int list = tree.add(PlistTree::Array);
        for (int o : objects)
            tree.append(list, o);
        tree.put(top, "$objects", list);
        return tree.toBinary(top);
    }
};

void ArchiveEncoder::encodeString(const QString &key, const QString &value)
{
    // A null string is stored as empty text, so decodeString returns "" and not nullopt.
    // encodeOptionalString keeps the difference by writing a null reference.
    d->set(index, key, d->uid(d->stringObject(value.isNull() ? QStringLiteral("") : value)));
}

void ArchiveEncoder::encodeOptionalString(const QString &key, const QString &value)
{
    d->set(index, key, d->uid(value.isNull() ? 0 : d->stringObject(value)));
}

void ArchiveEncoder::encodeBool(const QString &key, bool value)
{
    // Booleans, integers and reals are written straight into the record's dictionary; text, dates,
    // data, colours and nested records become objects of their own, reached by a reference.
    d->set(index, key, d->tree.add(PlistTree::Bool, value ? 1 : 0));
}

void ArchiveEncoder::encodeInt(const QString &key, qint64 value) { d->set(index, key, d->integer(value)); }

void ArchiveEncoder::encodeDouble(const QString &key, double value) { d->set(index, key, d->tree.addReal(value)); }

void ArchiveEncoder::encodeDate(const QString &key, const QDateTime &value)
{
    d->set(index, key, d->uid(d->dateObject(value)));
}

void ArchiveEncoder::encodeData(const QString &key, const QByteArray &value)
{
    d->set(index, key, d->uid(d->dataObject(value)));
}

void ArchiveEncoder::encodeColor(const QString &key, const QColor &value)
{
    d->set(index, key, d->uid(d->colorObject(value)));
}

void ArchiveEncoder::encodeObject(const QString &key, const QVariant &value)
{
    // Takes the types that plainObject knows. Another type makes the whole archive fail with a
    // message naming it, and an empty QVariant becomes a null reference.
    d->set(index, key, d->uid(d->plainObject(value)));
}

void ArchiveEncoder::encodeArchivable(const QString &key, const Archivable *value)
{
    // A null pointer is allowed for a single record and is stored as null, unlike in
    // encodeArchivableList, where a null entry is an error.
    d->set(index, key, d->uid(d->recordObject(value)));
}

void ArchiveEncoder::encodeArchivableList(const QString &key, const std::vector<const Archivable *> &values)
{
    d->set(index, key, d->uid(d->recordList(values)));
}

QByteArray archivedData(const Archivable &root, QString *error)
{
    KeyedArchiverPrivate p;
    // The encoding runs to its end even after a failure. finish() decides the outcome, so empty
    // bytes mean an error and the message is in error, if one was passed.
    const int idx = p.recordObject(&root);
    return p.finish(idx, error);
}

QByteArray archivedDataWithList(const std::vector<const Archivable *> &roots, QString *error)
{
    KeyedArchiverPrivate p;
    const int idx = p.recordList(roots);
    return p.finish(idx, error);
}

QByteArray archivedDataWithLists(const std::vector<std::vector<const Archivable *>> &lists, QString *error)
{
    KeyedArchiverPrivate p;
    std::vector<int> items;
    items.reserve(lists.size());
    // Each inner list becomes an array object of its own, an empty one too, so the outer list
    // keeps the number and order of the lists passed in.
    for (const auto &l : lists)
        items.push_back(p.recordList(l));
    const int idx = p.arrayObject(items);
    return p.finish(idx, error);
}

QByteArray archivedPlainData(const QVariant &value, QString *error)
{
    KeyedArchiverPrivate p;
    const int idx = p.plainObject(value);
    return p.finish(idx, error);
}

QByteArray archivedColor(const QColor &color)
{
    KeyedArchiverPrivate p;
    // An invalid colour gives position 0, and finish() then returns empty bytes. No message is
    // passed on, so emptiness is the caller's sign of failure.
    const int idx = p.colorObject(color);
    return p.finish(idx, nullptr);
}

} // namespace tvk::platform
