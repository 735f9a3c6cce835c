// Keyed archives arrive from files and other stations: unarchive arbitrary
// bytes and read every kind of value from whatever comes out.
#include "platform/KeyedArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tvk::platform;

namespace {

// The class names handed to every decode that takes such a list, so the root, nested records and
// list entries are held to the same set.
const QStringList &allowed()
{
    static const QStringList classes{QStringLiteral("FuzzRecord"), QStringLiteral("NSArray"),
                                     QStringLiteral("NSDictionary"), QStringLiteral("NSString"),
                                     QStringLiteral("NSNumber"), QStringLiteral("NSDate"),
                                     QStringLiteral("NSData"), QStringLiteral("NSColor")};
    return classes;
}

// Ordinary field names, and some that look like the archive format's own, such as "NS.objects", so
// that these are asked for as plain keys too.
const QStringList &keys()
{
    static const QStringList k{QStringLiteral("call"),    QStringLiteral("note"),      QStringLiteral("serial"),
                               QStringLiteral("frequency"), QStringLiteral("when"),    QStringLiteral("confirmed"),
                               QStringLiteral("blob"),    QStringLiteral("colour"),    QStringLiteral("tags"),
                               QStringLiteral("extra"),   QStringLiteral("nested"),    QStringLiteral("children"),
                               QStringLiteral("$dollar"), QStringLiteral("NS.objects"), QStringLiteral("NS.string")};
    return k;
}

// Shared records may be reached many times; one input gets a bounded walk.
void walk(const ArchiveDecoder &d, int depth, int &visits)
{
    // Both limits are needed. Depth stops a record that contains itself, and the visit count,
    // shared by the whole walk through the reference, stops wide nesting: two children on each of
    // the 17 levels would already make 131071 visits.
    if (depth > 16 || ++visits > 2000)
        return;
    (void)d.className();
    (void)d.asPlainValue();
    // Every key is read as every type, whatever was stored, so type mismatches and absent keys are
    // reached as well.
    for (const QString &key : keys()) {
        (void)d.containsValueForKey(key);
        (void)d.decodeString(key);
        (void)d.decodeBool(key);
        (void)d.decodeInt(key);
        (void)d.decodeDouble(key);
        (void)d.decodeOptionalInt(key);
        (void)d.decodeDate(key);
        (void)d.decodeData(key);
        (void)d.decodeColor(key);
        (void)d.decodeObject(key);
        if (auto n = d.decodeArchivable(key, allowed()))
            walk(*n, depth + 1, visits);
        // The last argument follows the depth: false at the root, true one level down, so both
        // settings are used on nested archives.
        if (auto list = d.decodeArchivableList(key, allowed(), depth % 2 == 1))
            for (const auto &e : *list)
                walk(e, depth + 1, visits);
    }
    // The flag is not looked at: whatever entries come back are walked.
    bool ok = false;
    for (const auto &e : d.listEntries(allowed(), &ok))
        walk(e, depth + 1, visits);
    (void)d.error();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // fromRawData does not copy, so these bytes are valid only during this call and nothing may
    // keep them beyond it.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // Our reader must build exactly libplist's tree, or refuse where it does.
    if (detail::plistTreeText(bytes, false) != detail::plistTreeText(bytes, true))
        std::abort();
    QString error;
    // A refused archive gives no root and is simply skipped. Each accepted one starts with a new
    // visit count.
    if (auto root = unarchive(bytes, allowed(), &error)) {
        int visits = 0;
        walk(*root, 0, visits);
    }
    (void)unarchivedColor(bytes, &error);
    return 0;
}
