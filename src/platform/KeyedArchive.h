#pragma once
// Keyed archives in the binary property-list form other installations write
// ("bplist00" with $archiver, $objects and $top). Records that files or other
// stations carry are stored this way so that logs stay readable everywhere.
//
// Encoding: a record implements `Archivable` and writes its properties with
// an `ArchiveEncoder`. Decoding: `unarchive()` checks the whole object graph
// (bounds, cycles, sizes) and hands the root object to the caller as an
// `ArchiveDecoder`, which answers typed values by key. Nothing here throws;
// failures come back as an empty optional plus a message.

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace tvk::platform {

class ArchiveEncoder;
class ArchiveDecoder;

// A record that can be written into a keyed archive.
class Archivable {
public:
    virtual ~Archivable() = default;
    // Class name written into the archive, such as "QsoClass".
    virtual QString archiveClassName() const = 0;
    // Class chain written as $classes; the default is {name, "NSObject"}.
    virtual QStringList archiveClassChain() const;
    virtual void encodeWithCoder(ArchiveEncoder &coder) const = 0;
};

// Writes the properties of one object. Keys are the property names.
class ArchiveEncoder {
public:
    void encodeString(const QString &key, const QString &value);
    // A null QString is written as the archive's null (absent value).
    void encodeOptionalString(const QString &key, const QString &value);
    void encodeBool(const QString &key, bool value);
    void encodeInt(const QString &key, qint64 value);
    void encodeDouble(const QString &key, double value);
    void encodeDate(const QString &key, const QDateTime &value);  // invalid: null
    void encodeData(const QString &key, const QByteArray &value);
    void encodeColor(const QString &key, const QColor &value);
    // Plain values: text, numbers, booleans, dates, data, lists and maps of these.
    void encodeObject(const QString &key, const QVariant &value);
    void encodeArchivable(const QString &key, const Archivable *value);  // nullptr: null
    void encodeArchivableList(const QString &key, const std::vector<const Archivable *> &values);

private:
    friend class KeyedArchiverPrivate;
    explicit ArchiveEncoder(class KeyedArchiverPrivate *p, int objectIndex) : d(p), index(objectIndex) {}
    class KeyedArchiverPrivate *d;
    int index;
};

// Reads the properties of one object of a checked archive.
class ArchiveDecoder {
public:
    QString className() const;
    bool containsValueForKey(const QString &key) const;
    // The key holds something other than the archive's null (of any kind).
    bool hasNonNullValueForKey(const QString &key) const;
    // Absent key, null or another type: empty optional.
    std::optional<QString> decodeString(const QString &key) const;
    // Booleans and numbers read each other as the other archiver does; absent: 0 / false.
    bool decodeBool(const QString &key) const;
    qint64 decodeInt(const QString &key) const;
    double decodeDouble(const QString &key) const;
    std::optional<qint64> decodeOptionalInt(const QString &key) const;
    std::optional<QDateTime> decodeDate(const QString &key) const;
    std::optional<QByteArray> decodeData(const QString &key) const;
    std::optional<QColor> decodeColor(const QString &key) const;
    // Plain values (see encodeObject); anything else gives an invalid QVariant.
    QVariant decodeObject(const QString &key) const;
    // A nested record of one of the allowed classes.
    std::optional<ArchiveDecoder> decodeArchivable(const QString &key, const QStringList &allowedClasses) const;
    // A list of records; entries of other classes are refused as a whole
    // unless skipForeign is set, in which case they are left out.
    std::optional<std::vector<ArchiveDecoder>> decodeArchivableList(const QString &key, const QStringList &allowedClasses,
                                                                    bool skipForeign = false) const;
    // The root itself as a plain value or list (for archives whose root is a list).
    QVariant asPlainValue() const;
    std::vector<ArchiveDecoder> listEntries(const QStringList &allowedClasses, bool *ok) const;
    // First refusal met while reading this archive (a record of a class not
    // allowed at that call, more values than the archive may expand to);
    // empty while all went well. Shared by every decoder of one archive.
    QString error() const;

private:
    friend class KeyedUnarchiverPrivate;
    std::shared_ptr<const class ArchiveGraph> graph;
    int index = 0;
};

// Whether a decoded plain value is a number (booleans count, as the other
// archiver reads them).
bool isArchivedNumber(const QVariant &value);

// Archives one record as the root object.
QByteArray archivedData(const Archivable &root, QString *error = nullptr);
// Archives a list of records as the root (an NSArray of them).
QByteArray archivedDataWithList(const std::vector<const Archivable *> &roots, QString *error = nullptr);
// Archives a plain value (text, number, date, data, colour, list or map of these) as the root.
QByteArray archivedPlainData(const QVariant &value, QString *error = nullptr);

// Checks and opens an archive. The root must be one of allowedClasses
// ("NSArray", "NSDictionary", "NSString" ... name the plain containers).
std::optional<ArchiveDecoder> unarchive(const QByteArray &data, const QStringList &allowedClasses,
                                        QString *error = nullptr);

// Colours as the other archiver writes them (calibrated or device RGB with alpha).
QByteArray archivedColor(const QColor &color);
std::optional<QColor> unarchivedColor(const QByteArray &data, QString *error = nullptr);

namespace detail {
// The property list under an archive as text, read by our own reader or by
// libplist; nullopt where it is refused. The tests and the fuzz target
// check that the two agree on any input.
std::optional<QByteArray> plistTreeText(const QByteArray &data, bool viaLibplist);
} // namespace detail

// Convenience for records that expose `static std::optional<T> initWithCoder(const ArchiveDecoder&)`
// and `static QString archiveClass()`.
template <class T>
std::optional<T> unarchiveObject(const QByteArray &data, QString *error = nullptr)
{
    auto root = unarchive(data, {T::archiveClass()}, error);
    if (!root)
        return std::nullopt;
    return T::initWithCoder(*root);
}

} // namespace tvk::platform
