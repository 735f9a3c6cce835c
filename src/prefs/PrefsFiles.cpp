/*
 * Reads and writes the files behind the preferences: station data, mode lists and call-sign
 * exceptions. Reading is split in two, with readBoundedFile limiting the size and a separate
 * parser working on the bytes alone. Failures come back as an empty optional, with a translated
 * reason if the caller passed an error pointer; station data instead carries its parse error
 * beside the partial lists. Exceptions leave either as an XML property list or as a keyed archive,
 * and only the archive is read back here.
 */
#include "prefs/PrefsFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <vector>

#include "logbook/DateTVK.h"
#include "platform/KeyedArchive.h"
#include "reference/CallExceptionArchive.h"

namespace tvk::prefs {

namespace {
QString trFiles(const char *text) { return QCoreApplication::translate("Preferences", text); }

} // namespace

std::optional<QByteArray> readBoundedFile(const QString &path, qint64 limit, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    // Asking for one byte more than allowed shows an oversized file without loading it all: at a
    // limit of 1048576, a file of exactly that size passes and one of 1048577 bytes is refused.
    QByteArray data = f.read(limit + 1);
    if (data.size() > limit) {
        if (error)
            *error = trFiles("The file is larger than %1 KiB.").arg(limit / 1024);
        return std::nullopt;
    }
    return data;
}

TqslStationData parseTqslStationData(const QByteArray &xml)
{
    TqslStationData out;
    QXmlStreamReader reader(xml);
    // Entities declared inside the file are expanded only a little; external ones never.
    reader.setEntityExpansionLimit(1024);
    QString callText;
    bool inCall = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The attribute is looked up on every element, whatever its tag, so nesting and
            // element names do not matter for the locations.
            const QString name = reader.attributes().value(QLatin1String("name")).toString();
            if (name.size() >= 2 && !out.locations.contains(name))
                out.locations.append(name);
            if (reader.name() == QLatin1String("CALL")) {
                inCall = true;
                callText.clear();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // The reader may deliver one element's text in several parts, so they are joined and
            // judged only at the end tag.
            if (inCall)
                callText += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (reader.name() == QLatin1String("CALL") && inCall) {
                inCall = false;
                // Compared exactly as written, so the same call with an extra space counts as
                // another. An empty CALL element adds an empty string.
                if (!out.calls.contains(callText))
                    out.calls.append(callText);
            }
            break;
        default: break;
        }
    }
    // Also true when the document is cut off or empty; the lists gathered so far are returned with
    // the message.
    if (reader.hasError())
        out.parseError = trFiles("Line %1, column %2: %3")
                             .arg(reader.lineNumber())
                             .arg(reader.columnNumber())
                             .arg(reader.errorString());
    return out;
}

// The error pointer covers only reading the file. Broken XML still returns a value, so callers
// have to look at parseError as well.
std::optional<TqslStationData> readTqslStationData(const QString &tqslFolder, QString *error)
{
    const auto data = readBoundedFile(QDir(tqslFolder).filePath(QStringLiteral("station_data")), kMaxChosenFileSize, error);
    if (!data)
        return std::nullopt;
    return parseTqslStationData(*data);
}

// An empty string means there is no such folder; a plain file of that name does not count.
QString defaultTqslFolder()
{
    const QString path = QDir::home().filePath(QStringLiteral(".tqsl"));
    return QFileInfo(path).isDir() ? path : QString();
}

QString defaultTqslProgram()
{
    const QString path = QStringLiteral("/usr/bin/tqsl");
    return QFileInfo(path).isExecutable() ? path : QString();
}

// Gives one list per non-empty line, the mode first: "CW\nSSB,USB,LSB\n" becomes [CW] and [SSB,
// USB, LSB]. Fields are not trimmed. Empty text gives an empty list, which is not an error.
std::optional<QList<QStringList>> parseModesText(const QByteArray &text, QString *error)
{
    // Stateless makes a character cut off at the end of the data an error; otherwise the decoder
    // would hold it back, waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(text);
    if (utf8.hasError()) {
        if (error)
            *error = trFiles("The file is not UTF-8 text.");
        return std::nullopt;
    }
    // A zero byte is valid UTF-8, so the decoder lets it through and it needs its own test.
    if (decoded.contains(QChar(0))) {
        if (error)
            *error = trFiles("The file is not a text file.");
        return std::nullopt;
    }
    QList<QStringList> out;
    for (const QString &line : decoded.split(u'\n')) {
        if (!line.isEmpty())  // the final line break ends the list, it names no mode
            out.append(line.split(u','));
    }
    return out;
}

std::optional<QList<QStringList>> readModesFile(const QString &path, QString *error)
{
    const auto data = readBoundedFile(path, kMaxChosenFileSize, error);
    if (!data)
        return std::nullopt;
    return parseModesText(*data, error);
}

// Each exception becomes an inner array of call sign, entity number, start and end. There are no
// keys, so the position alone gives a value its meaning and the order must stay.
QByteArray ownCallExceptionPlist(const QList<reference::CallException> &list)
{
    // Written as text: the property-list library holds dates only up to early
    // 2069, and an exception may run until 2099.
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    // A negative indent means tabs in QXmlStreamWriter: one per level.
    xml.setAutoFormattingIndent(-1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("array"));
    // The Z is a fixed letter in the pattern, so the time has to be converted to UTC first to make
    // it true.
    auto date = [](const QDateTime &d) { return d.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")); };
    for (const reference::CallException &e : list) {
        xml.writeStartElement(QStringLiteral("array"));
        xml.writeTextElement(QStringLiteral("string"), e.callsign);
        // Negative entity numbers (-999, invalid operation) are written signed.
        xml.writeTextElement(QStringLiteral("integer"), QString::number(e.adif));
        xml.writeTextElement(QStringLiteral("date"), date(logbook::dateAt0(e.startDate)));
        xml.writeTextElement(QStringLiteral("date"), date(logbook::dateAt24(e.endDate)));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// The archiver gets plain pointers, while holders owns the objects and has to live until the call
// returns. Growing holders moves only the unique_ptrs, so the pointers already in roots stay
// valid.
QByteArray exceptionArchive(const QList<reference::CallException> &list, QString *error)
{
    std::vector<std::unique_ptr<reference::CallExceptionArchivable>> holders;
    std::vector<const platform::Archivable *> roots;
    for (const reference::CallException &e : list) {
        holders.push_back(std::make_unique<reference::CallExceptionArchivable>(e));
        roots.push_back(holders.back().get());
    }
    return platform::archivedDataWithList(roots, error);
}

// Accepts only an array as the root and only exception records inside it. One unreadable record
// refuses the whole archive, so a caller never gets a shortened list.
std::optional<QList<reference::CallException>> exceptionsFromArchive(const QByteArray &data, QString *error)
{
    auto root = platform::unarchive(data, {QStringLiteral("NSArray"), QStringLiteral("NSMutableArray")}, error);
    if (!root)
        return std::nullopt;
    // Separates an archive with an empty list, which is a valid result, from one whose entries
    // could not be read.
    bool ok = false;
    const auto entries = root->listEntries({reference::CallExceptionArchivable::archiveClass()}, &ok);
    if (!ok) {
        if (error)
            *error = root->error().isEmpty() ? trFiles("The archive holds no list of call-sign exceptions.")
                                             : root->error();
        return std::nullopt;
    }
    QList<reference::CallException> out;
    for (const auto &entry : entries) {
        auto e = reference::CallExceptionArchivable::initWithCoder(entry);
        if (!e) {
            if (error)
                *error = trFiles("A record of the archive cannot be read.");
            return std::nullopt;
        }
        out.append(*e);
    }
    return out;
}

} // namespace tvk::prefs
