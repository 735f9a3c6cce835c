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
constexpr qint64 kExpandBudget = 10'000'000;     // values handed out per archive, at most
constexpr qint64 kMinExpandBudget = 1'000'000;

// Seconds between 1970-01-01 and 2001-01-01, the reference date of NSDate.
constexpr qint64 kReferenceDateMSecs = 978307200000LL;

const char kNull[] = "$null";

// Keys starting with '$' would collide with the archive's own keys; the
// other archiver escapes them with one more '$'.
QByteArray escapedKey(const QString &key)
{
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
    for (int precision = 1; precision <= 9; ++precision) {
        auto res = std::to_chars(buf, buf + sizeof buf, float(channel) / 65535.0f, std::chars_format::general,
                                 precision);
        float f = 0;
        std::from_chars(buf, res.ptr, f);
        if (QColor::fromRgbF(f, 0, 0).rgba64().red() == channel)
            return QByteArray(buf, res.ptr - buf);
    }
    auto res = std::to_chars(buf, buf + sizeof buf, float(channel) / 65535.0f);
    return QByteArray(buf, res.ptr - buf);
}

QByteArray colorComponentsText(const QColor &c)
{
    const QRgba64 v = c.toRgb().rgba64();
    return channelText(v.red()) + ' ' + channelText(v.green()) + ' ' + channelText(v.blue()) + ' ' +
           channelText(v.alpha());
}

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
    if (name.isEmpty())
        return false;
    for (const QString &a : allowed)
        if (sameFamily(name, a))
            return true;
    return false;
}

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
    if (count == 0 || count > len)
        return fail(QStringLiteral("malformed property list (claims %1 objects)").arg(count));
    if (count > kMaxObjects)
        return fail(QStringLiteral("archive too large (%1 objects)").arg(count));
    if (top >= count || tableOff < 8 || tableOff > len - 32 || count * quint64(offSize) > len - 32 - tableOff)
        return fail(QStringLiteral("malformed property list (offset table)"));

    // Length field of a marker byte: the low nibble, or 0xF and an integer.
    auto readCount = [&](quint64 off, quint64 *n, quint64 *pos) {
        *n = p[off] & 0x0F;
        *pos = off + 1;
        if (*n != 0x0F)
            return true;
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
        const quint64 unit = type == 0x6 ? 2 : 1;
        if (n > len || n * unit > tableOff - pos)
            return false;
        for (quint64 k = 0; k < n; ++k) {
            const uchar *c = p + pos + k * unit;
            if (c[0] == 0 && (unit == 1 || c[1] == 0))
                return false;
        }
        return true;
    };

    // Children of every container, as index ranges into one flat list.
    std::vector<quint32> refs;
    std::vector<quint64> firstRef(count + 1, 0);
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
        const quint64 entries = type == 0xD ? 2 : 1;
        if (n > len || n * entries * quint64(refSize) > tableOff - pos)
            return fail(QStringLiteral("malformed property list (container size)"));
        for (quint64 k = 0; k < n * entries; ++k) {
            const quint64 r = readBE(p + pos + k * refSize, refSize);
            if (r >= count)
                return fail(QStringLiteral("malformed property list (reference out of range)"));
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
        Frame &f = stack.back();
        if (f.next < firstRef[f.obj + 1]) {
            const quint32 child = refs[f.next++];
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
            total += size[refs[k]];
            h = std::max(h, int(height[refs[k]]));
            if (total > kMaxObjects)
                return fail(QStringLiteral("archive too large (expands beyond %1 objects)").arg(kMaxObjects));
        }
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
struct Uid {
    quint64 value;
};
struct PDate {
    double secondsSince2001;
};
struct PNode {
    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, Uid, PDate, PArray, PDict> v;
};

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
        std::stable_sort(d.begin(), d.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        out.v = std::move(d);
        break;
    }
    default:
        break;
    }
    return out;
}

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
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    const QList<QByteArray> parts = text.simplified().split(' ');
    if (parts.size() < wanted || parts.size() > wanted + 1)
        return std::nullopt;
    float v[5] = {0, 0, 0, 0, 1};
    for (int i = 0; i < parts.size(); ++i) {
        const QByteArray &s = parts[i];
        float f = 0;
        auto res = std::from_chars(s.constData(), s.constData() + s.size(), f);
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
    std::vector<PNode> objects;
    std::vector<QString> classNames; // per object; empty when not a class-bearing object
    mutable std::atomic<qint64> budget{kExpandBudget};
    mutable QMutex errorLock;
    mutable QString firstError;

    void refuse(const QString &message) const
    {
        QMutexLocker lock(&errorLock);
        if (firstError.isEmpty())
            firstError = message;
    }
    bool spend(qint64 n = 1) const
    {
        if (budget.fetch_sub(n) - n < 0) {
            refuse(QStringLiteral("archive expands to too many values"));
            return false;
        }
        return true;
    }
    const PNode *object(quint64 uid) const
    {
        if (uid == 0 || uid >= objects.size())
            return nullptr;
        return &objects[uid];
    }
    // Follows a reference; inline values stand for themselves. Null: nullptr.
    const PNode *resolve(const PNode *value) const
    {
        if (!value)
            return nullptr;
        if (const auto *u = std::get_if<Uid>(&value->v))
            return object(u->value);
        return value;
    }
    QString classOf(const PNode *n) const
    {
        if (!n)
            return {};
        const std::less<const PNode *> before;
        if (!before(n, objects.data()) && before(n, objects.data() + objects.size()))
            return classNames[size_t(n - objects.data())];
        return plainClassOf(*n);
    }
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
        if (!n || classOf(n) != QLatin1String("NSColor") || depth > 4)
            return std::nullopt;
        auto bytes = [&](const char *key) -> std::optional<QByteArray> {
            const PNode *v = resolve(dictItem(*n, QByteArray(key)));
            if (v)
                if (const auto *b = std::get_if<QByteArray>(&v->v))
                    return *b;
            return std::nullopt;
        };
        qint64 space = -1;
        if (const PNode *s = dictItem(*n, QByteArrayLiteral("NSColorSpace"))) {
            if (const auto *i = std::get_if<qint64>(&s->v))
                space = *i;
        }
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
            const qsizetype count = text.simplified().split(' ').size();
            if (count >= 3)
                return colorFromComponents(*comps, 3);
            return colorFromComponents(*comps, 1);
        }
        return std::nullopt;
    }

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
            for (const PNode &e : *a)
                list.append(plainValue(resolve(&e)));
            return list;
        }
        if (isDictClass(cls)) {
            const PNode *kn = dictItem(*n, QByteArrayLiteral("NS.keys"));
            const PNode *vn = dictItem(*n, QByteArrayLiteral("NS.objects"));
            const auto *keys = kn ? std::get_if<PArray>(&kn->v) : nullptr;
            const auto *values = vn ? std::get_if<PArray>(&vn->v) : nullptr;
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
        return d.graph->budget.load() < 0 ? QVariant() : v;
    }
    // A record (dictionary with a class) of one of the allowed classes.
    static std::optional<ArchiveDecoder> record(const ArchiveDecoder &d, const PNode *ref, const QStringList &allowed,
                                                bool reportForeign)
    {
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
    return KeyedUnarchiverPrivate::raw(*this, key) != nullptr;
}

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
    return n && *n != 0.0;
}

qint64 ArchiveDecoder::decodeInt(const QString &key) const
{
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
    const PNode *s = KeyedUnarchiverPrivate::self(*this);
    return s ? KeyedUnarchiverPrivate::wholeValue(*this, s) : QVariant();
}

std::vector<ArchiveDecoder> ArchiveDecoder::listEntries(const QStringList &allowedClasses, bool *ok) const
{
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
    QMutexLocker lock(&graph->errorLock);
    return graph->firstError;
}

std::optional<ArchiveDecoder> unarchive(const QByteArray &data, const QStringList &allowedClasses, QString *error)
{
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
    if (!prescanBinaryPlist(data, &message))
        return fail(message);

    plist_t root = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return fail(QStringLiteral("malformed property list"));
    PNode top = convert(root);
    plist_free(root);

    if (!std::holds_alternative<PDict>(top.v))
        return fail(QStringLiteral("not a keyed archive (top is not a dictionary)"));
    const PNode *archiver = dictItem(top, QByteArrayLiteral("$archiver"));
    const auto *archiverName = archiver ? std::get_if<QString>(&archiver->v) : nullptr;
    if (!archiverName || *archiverName != QLatin1String("NSKeyedArchiver"))
        return fail(QStringLiteral("not a keyed archive ($archiver)"));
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
    std::vector<std::vector<quint32>> edges(count);
    for (quint64 i = 1; i < count; ++i) {
        const PNode &obj = graph->objects[i];
        auto addEdge = [&](const PNode &n) {
            const auto *u = std::get_if<Uid>(&n.v);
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
            if (h + 1 > kMaxGraphDepth)
                return fail(QStringLiteral("archive nests too deeply"));
            height[f.obj] = quint16(h + 1);
            state[f.obj] = 2;
            stack.pop_back();
        }
    }

    const QString rootClass = graph->classNames[rootUid->value];
    if (!classAllowed(rootClass, allowedClasses))
        return fail(QStringLiteral("root object of class %1 is not allowed")
                        .arg(rootClass.isEmpty() ? QStringLiteral("(none)") : rootClass));
    return KeyedUnarchiverPrivate::make(std::move(graph), int(rootUid->value));
}

std::optional<QColor> unarchivedColor(const QByteArray &data, QString *error)
{
    auto root = unarchive(data, {QStringLiteral("NSColor")}, error);
    if (!root)
        return std::nullopt;
    auto c = root->asPlainValue();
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
    return {archiveClassName(), QStringLiteral("NSObject")};
}

class KeyedArchiverPrivate {
public:
    std::vector<plist_t> objects; // owned until handed to the $objects array
    QHash<QString, int> strings;
    QHash<QString, int> classes;
    QSet<const Archivable *> inProgress;
    QString error;

    KeyedArchiverPrivate() { objects.push_back(plist_new_string(kNull)); }
    ~KeyedArchiverPrivate()
    {
        for (plist_t p : objects)
            plist_free(p);
    }
    KeyedArchiverPrivate(const KeyedArchiverPrivate &) = delete;
    KeyedArchiverPrivate &operator=(const KeyedArchiverPrivate &) = delete;

    void failWith(const QString &m)
    {
        if (error.isEmpty())
            error = m;
    }
    int append(plist_t node)
    {
        objects.push_back(node);
        return int(objects.size() - 1);
    }
    void set(int index, const QString &key, plist_t value)
    {
        plist_dict_set_item(objects[size_t(index)], escapedKey(key).constData(), value);
    }
    static plist_t uid(int index) { return plist_new_uid(quint64(index)); }

    int classRef(const QString &name, const QStringList &chain)
    {
        const QString cacheKey = chain.join(QLatin1Char('\n')) + QLatin1Char('\n') + name;
        if (auto it = classes.constFind(cacheKey); it != classes.constEnd())
            return *it;
        plist_t d = plist_new_dict();
        plist_dict_set_item(d, "$classname", plist_new_string(name.toUtf8().constData()));
        plist_t list = plist_new_array();
        for (const QString &c : chain)
            plist_array_append_item(list, plist_new_string(c.toUtf8().constData()));
        plist_dict_set_item(d, "$classes", list);
        const int idx = append(d);
        classes.insert(cacheKey, idx);
        return idx;
    }
    // A new object record; its $class is filled in after its properties so
    // that the class description follows them, as the other archiver does.
    int newRecord()
    {
        return append(plist_new_dict());
    }
    void finishRecord(int index, const QString &name, const QStringList &chain)
    {
        plist_dict_set_item(objects[size_t(index)], "$class", uid(classRef(name, chain)));
    }
    static QStringList chainOf(const char *name) { return {QLatin1String(name), QStringLiteral("NSObject")}; }

    int stringObject(const QString &s)
    {
        if (s.contains(QChar(0)))
            failWith(QStringLiteral("text with an embedded NUL character cannot be archived"));
        if (auto it = strings.constFind(s); it != strings.constEnd())
            return *it;
        const int idx = append(plist_new_string(s.toUtf8().constData()));
        strings.insert(s, idx);
        return idx;
    }
    int dateObject(const QDateTime &dt)
    {
        if (!dt.isValid())
            return 0;
        const int idx = newRecord();
        const double t = double(dt.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0;
        plist_dict_set_item(objects[size_t(idx)], "NS.time", plist_new_real(t));
        finishRecord(idx, QStringLiteral("NSDate"), chainOf("NSDate"));
        return idx;
    }
    int colorObject(const QColor &c)
    {
        if (!c.isValid())
            return 0;
        const QColor rgb = c.toRgb();
        const int idx = newRecord();
        plist_t d = objects[size_t(idx)];
        plist_dict_set_item(d, "NSColorSpace", plist_new_uint(1)); // calibrated RGB
        QByteArray text = colorComponentsText(rgb);
        text.append('\0');
        plist_dict_set_item(d, "NSRGB", plist_new_data(text.constData(), quint64(text.size())));
        finishRecord(idx, QStringLiteral("NSColor"), chainOf("NSColor"));
        return idx;
    }
    int dataObject(const QByteArray &b) { return append(plist_new_data(b.constData(), quint64(b.size()))); }

    int arrayObject(const std::vector<int> &items)
    {
        const int idx = newRecord();
        plist_t list = plist_new_array();
        for (int i : items)
            plist_array_append_item(list, uid(i));
        plist_dict_set_item(objects[size_t(idx)], "NS.objects", list);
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
        const int idx = newRecord();
        ArchiveEncoder coder(this, idx);
        a->encodeWithCoder(coder);
        QStringList chain = a->archiveClassChain();
        if (chain.isEmpty())
            chain = QStringList{a->archiveClassName()};
        finishRecord(idx, a->archiveClassName(), chain);
        inProgress.remove(a);
        return idx;
    }
    int recordList(const std::vector<const Archivable *> &values)
    {
        std::vector<int> items;
        items.reserve(values.size());
        for (const Archivable *a : values) {
            if (!a) {
                failWith(QStringLiteral("a list of records cannot hold an empty entry"));
                continue;
            }
            items.push_back(recordObject(a));
        }
        return arrayObject(items);
    }

    int plainObject(const QVariant &v)
    {
        if (!v.isValid() || v.typeId() == QMetaType::Nullptr)
            return 0;
        switch (v.typeId()) {
        case QMetaType::QString:
            return stringObject(v.toString());
        case QMetaType::Bool:
            return append(plist_new_bool(v.toBool()));
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::SChar:
        case QMetaType::Char:
            return append(plist_new_uint(quint64(v.toLongLong())));
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::UChar: {
            const qulonglong u = v.toULongLong();
            if (u > qulonglong(std::numeric_limits<qint64>::max())) {
                failWith(QStringLiteral("number %1 is too large to archive").arg(u));
                return 0;
            }
            return append(plist_new_uint(u));
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return append(plist_new_real(v.toDouble()));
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
                for (auto it = h.cbegin(); it != h.cend(); ++it)
                    map.insert(it.key(), it.value());
            } else {
                map = v.toMap();
            }
            const int idx = newRecord();
            plist_t keys = plist_new_array();
            plist_t values = plist_new_array();
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                plist_array_append_item(keys, uid(stringObject(it.key())));
                const int val = plainObject(it.value());
                if (val == 0)
                    failWith(QStringLiteral("a map cannot hold an empty value (key %1)").arg(it.key()));
                plist_array_append_item(values, uid(val));
            }
            plist_dict_set_item(objects[size_t(idx)], "NS.keys", keys);
            plist_dict_set_item(objects[size_t(idx)], "NS.objects", values);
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
        if (rootIndex == 0 && error.isEmpty())
            failWith(QStringLiteral("nothing to archive"));
        if (!error.isEmpty()) {
            if (errorOut)
                *errorOut = error;
            return {};
        }
        plist_t top = plist_new_dict();
        plist_dict_set_item(top, "$version", plist_new_uint(100000));
        plist_dict_set_item(top, "$archiver", plist_new_string("NSKeyedArchiver"));
        plist_t topRef = plist_new_dict();
        plist_dict_set_item(topRef, "root", uid(rootIndex));
        plist_dict_set_item(top, "$top", topRef);
        plist_t list = plist_new_array();
        for (plist_t p : objects)
            plist_array_append_item(list, p);
        objects.clear();
        plist_dict_set_item(top, "$objects", list);

        char *bin = nullptr; // libplist writes nothing unless this starts out null
        uint32_t len = 0;
        plist_to_bin(top, &bin, &len);
        plist_free(top);
        if (!bin || len == 0) {
            if (errorOut)
                *errorOut = QStringLiteral("could not write the property list");
            return {};
        }
        QByteArray out(bin, qsizetype(len));
        plist_to_bin_free(bin);
        return out;
    }
};

void ArchiveEncoder::encodeString(const QString &key, const QString &value)
{
    d->set(index, key, KeyedArchiverPrivate::uid(d->stringObject(value.isNull() ? QStringLiteral("") : value)));
}

void ArchiveEncoder::encodeOptionalString(const QString &key, const QString &value)
{
    d->set(index, key, KeyedArchiverPrivate::uid(value.isNull() ? 0 : d->stringObject(value)));
}

void ArchiveEncoder::encodeBool(const QString &key, bool value) { d->set(index, key, plist_new_bool(value)); }

void ArchiveEncoder::encodeInt(const QString &key, qint64 value)
{
    d->set(index, key, plist_new_uint(quint64(value)));
}

void ArchiveEncoder::encodeDouble(const QString &key, double value) { d->set(index, key, plist_new_real(value)); }

void ArchiveEncoder::encodeDate(const QString &key, const QDateTime &value)
{
    d->set(index, key, KeyedArchiverPrivate::uid(d->dateObject(value)));
}

void ArchiveEncoder::encodeData(const QString &key, const QByteArray &value)
{
    d->set(index, key, KeyedArchiverPrivate::uid(d->dataObject(value)));
}

void ArchiveEncoder::encodeColor(const QString &key, const QColor &value)
{
    d->set(index, key, KeyedArchiverPrivate::uid(d->colorObject(value)));
}

void ArchiveEncoder::encodeObject(const QString &key, const QVariant &value)
{
    d->set(index, key, KeyedArchiverPrivate::uid(d->plainObject(value)));
}

void ArchiveEncoder::encodeArchivable(const QString &key, const Archivable *value)
{
    d->set(index, key, KeyedArchiverPrivate::uid(d->recordObject(value)));
}

void ArchiveEncoder::encodeArchivableList(const QString &key, const std::vector<const Archivable *> &values)
{
    d->set(index, key, KeyedArchiverPrivate::uid(d->recordList(values)));
}

QByteArray archivedData(const Archivable &root, QString *error)
{
    KeyedArchiverPrivate p;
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
    const int idx = p.colorObject(color);
    return p.finish(idx, nullptr);
}

} // namespace tvk::platform
