/*
 * Parses code lists into entries with a code index, and builds canonical codes, help texts and
 * lint results from them. parseCodeList is the centre: loadCodeList feeds it file bytes,
 * lintCodeList feeds it the bytes under test, and the lookups use the CodeList it returns. Entries
 * hold the data, lines keep the file order for the help text, and byCode maps codes to entry
 * positions, so the three must change together. For a folder, lintListFolder reads each sidecar
 * first, because the sidecar supplies the shape the list is parsed with.
 */
#include "contest/engine/ListFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include "contest/framework/Resources.h"

namespace tvk::contest::engine {

namespace {

QChar listSeparatorChar(ListSeparator s)
{
    switch (s) {
    case ListSeparator::Semicolon: return u';';
    case ListSeparator::Tab: return u'\t';
    case ListSeparator::Colon: return u':';
    case ListSeparator::Comma: return u',';
    }
    return u';';
}

QString listFileName(const ListSpec &shape)
{
    return shape.name + QStringLiteral(".txt");
}

} // namespace

// Gives one code per entry in entry order; aliases are left out and repeats are not removed.
QStringList CodeList::canonicalCodes() const
{
    QStringList out;
    out.reserve(qsizetype(entries.size()));
    for (const ListEntry &e : entries)
        out.append(e.canonical());
    return out;
}

CodeList parseCodeList(const ListSpec &shape, const QByteArray &bytes)
{
    CodeList list;
    list.read = true;
    list.raw = bytes;
    const QString text = QString::fromUtf8(bytes);
    const QChar sep = listSeparatorChar(shape.separator);
    // The Third form reads field index 2 directly, so it needs three fields whatever the shape
    // asks for. The floor of 1 keeps a zero or negative setting from having any effect.
    const qsizetype minFields = std::max(std::max(shape.minFields, 1), shape.codeField == ListCodeField::Third ? 3 : 1);
    const QStringList rawLines = text.split(u'\n');
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        QString line = rawLines.at(i);
        // The CR of a CRLF ending goes first, so that a last line holding nothing but a CR also
        // counts as empty in the next test.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A trailing newline gives no line of its own.
        if (i == rawLines.size() - 1 && line.isEmpty())
            break;
        line.remove(u'\r');
        const QStringList fields = line.split(sep);
        // An empty line is never an entry, even in a one-code-per-line list.
        const bool entryLine = fields.size() >= minFields && (!shape.exactlyTwoFields || fields.size() == 2) &&
                               !line.isEmpty();
        if (!entryLine) {
            // Lines that don't qualify are kept as headings, with -1 in place of an entry index,
            // so the help text can show them in their place.
            list.lines.push_back({-1, line});
            continue;
        }
        ListEntry entry;
        entry.fields = fields;
        QString codeField;
        switch (shape.codeField) {
        case ListCodeField::First:
            // In a line with one field, first and last are the same, so the code also serves as
            // the name.
            codeField = fields.first();
            entry.name = fields.last();
            break;
        case ListCodeField::Last:
            codeField = fields.last();
            entry.name = fields.first();
            break;
        case ListCodeField::Third:
            codeField = fields.at(2);
            entry.name = fields.last();
            break;
        }
        // A code field may hold an alias group: "A,B;Name" gives the codes A and B with A
        // canonical. In a comma-separated list the comma has already cut the fields, so the code
        // stands alone. Splitting an empty field still gives one empty code, which keeps
        // codes.first() valid.
        entry.codes = shape.separator == ListSeparator::Comma ? QStringList{codeField} : codeField.split(u',');
        if (shape.exactlyTwoFields) {
            // A later line for the same code replaces the earlier one; the
            // codes then point at the groups that hold them now.
            auto known = list.byCode.constFind(entry.codes.first());
            if (known != list.byCode.constEnd()) {
                // The new entry takes the old one's position, so the indexes in lines stay right
                // and the help text shows it where the code first stood. No line is added for it.
                // The index is read before byCode is cleared, since clearing ends the iterator's
                // life.
                list.entries[size_t(*known)] = entry;
                list.byCode.clear();
                // The index is rebuilt in full because the replaced entry may have had aliases
                // that the new one lacks, and they must stop resolving. Going through the entries
                // in order keeps the rule that the first group wins.
                for (size_t e = 0; e < list.entries.size(); ++e)
                    for (const QString &code : list.entries[e].codes)
                        if (!list.byCode.contains(code))
                            list.byCode.insert(code, int(e));
                continue;
            }
        }
        // Taken before the push_back, so it is the position the entry is about to get. A code
        // already known keeps its earlier group.
        const int index = int(list.entries.size());
        for (const QString &code : entry.codes) {
            if (!list.byCode.contains(code))
                list.byCode.insert(code, index);
        }
        list.entries.push_back(std::move(entry));
        list.lines.push_back({index, {}});
    }
    return list;
}

CodeList loadCodeList(const Resources &resources, const ListSpec &shape)
{
    const QString file = listFileName(shape);
    const std::optional<QByteArray> bytes = resources.bytes(file);
    if (!bytes) {
        qWarning().noquote() << QStringLiteral("Can't read '%1'").arg(file);
        // The default list has read = false, which is how callers tell a missing file from one
        // that was read but holds no entries.
        return {};
    }
    CodeList list = parseCodeList(shape, *bytes);
    // A file of headings only still counts as read; it is reported to the resources and returned
    // as usual.
    if (list.entries.empty())
        resources.noteEmptyList(file);
    return list;
}

// byCode finds the group and its first code is the answer. With the group "A,B", both A and B give
// A. For a list that could not be read every code is unlisted, so the shape's choice applies to
// each of them.
QString canonicalCode(const CodeList &list, const QString &code, const ListSpec &shape)
{
    auto found = list.byCode.constFind(code);
    if (found == list.byCode.constEnd())
        return shape.emptyWhenUnlisted ? QString(QLatin1String("")) : code;
    return list.entries[size_t(*found)].canonical();
}

std::optional<QString> listHelpText(const ListSpec &shape, const CodeList &list)
{
    // Handled before any formatting, so an unread list gives the shape's failure answer and not a
    // blank help text. A list read without entries goes on and may still show its headings.
    if (!list.read) {
        switch (shape.failure) {
        case ListFailureAnswer::Error: return QStringLiteral("Error");
        case ListFailureAnswer::Empty: return QString(QLatin1String(""));
        case ListFailureAnswer::Nil: return std::nullopt;
        }
    }
    if (shape.help == HelpFormat::RawFile)
        return QString::fromUtf8(list.raw);
    QString out;
    for (const ListLine &line : list.lines) {
        if (line.entry < 0) {
            if (shape.headingsInHelp)
                out += u'\n' + line.heading + u'\n';
            continue;
        }
        const ListEntry &e = list.entries[size_t(line.entry)];
        // Taken from the raw field and not from codes, so an alias group such as "A,B" is shown
        // complete.
        QString code = shape.codeField == ListCodeField::Last ? e.fields.last() : e.fields.first();
        // Pads on the right to line up the names: "DL" with padCodeTo 4 becomes "DL" and two
        // blanks. Longer codes are not cut.
        if (code.size() < shape.padCodeTo)
            code += QString(shape.padCodeTo - code.size(), u' ');
        switch (shape.help) {
        case HelpFormat::CodeDashName: out += code + QStringLiteral(" -- ") + e.name + u'\n'; break;
        case HelpFormat::CodeTwoBlanksName: out += code + QStringLiteral("  ") + e.name + u'\n'; break;
        case HelpFormat::CodeSpaceDashName: out += code + QStringLiteral(" - ") + e.name + u'\n'; break;
        case HelpFormat::CodeTabName: out += code + u'\t' + e.name + u'\n'; break;
        case HelpFormat::ThreeFields:
            // value() gives an empty string for a field that is not there, so a line with fewer
            // than three fields still prints.
            out += e.fields.value(0) + QStringLiteral(", ") + e.fields.value(1) + QStringLiteral(" - ") +
                   e.fields.value(2) + u'\n';
            break;
        case HelpFormat::CodeOnly: out += code + u'\n'; break;
        case HelpFormat::RawFile: break;
        }
    }
    return out;
}

QStringList lintCodeList(const ListSpec &shape, const QByteArray &bytes)
{
    QStringList problems;
    const CodeList list = parseCodeList(shape, bytes);
    if (list.entries.empty())
        problems.append(QStringLiteral("%1: no codes").arg(shape.name));
    // Maps each code to the first entry that holds it. Comparing that index with the current one
    // tells a repeat within a group from a code shared by two groups. Lines that parseCodeList
    // merged in an exactly-two-fields list arrive here as one entry.
    QHash<QString, int> seen;
    for (int i = 0; i < int(list.entries.size()); ++i) {
        for (const QString &code : list.entries[size_t(i)].codes) {
            if (code.isEmpty()) {
                problems.append(QStringLiteral("%1: an empty code in line of '%2'")
                                    .arg(shape.name, list.entries[size_t(i)].fields.join(u';')));
                // An empty code is reported once for what it is and takes no part in the length
                // and duplicate checks.
                continue;
            }
            if (shape.expectedCodeLength > 0 && code.size() != shape.expectedCodeLength)
                problems.append(QStringLiteral("%1: code '%2' has %3 characters, not %4")
                                    .arg(shape.name, code)
                                    .arg(code.size())
                                    .arg(shape.expectedCodeLength));
            auto other = seen.constFind(code);
            if (other == seen.constEnd())
                seen.insert(code, i);
            else if (*other == i)
                problems.append(QStringLiteral("%1: code '%2' twice in one group").arg(shape.name, code));
            else
                problems.append(QStringLiteral("%1: code '%2' in two groups").arg(shape.name, code));
        }
    }
    return problems;
}

// Each line is read as "key: value", with an optional "-" or "*" in front. Keys match in any case,
// values must match exactly, and lines with other keys are passed over. A value that isn't
// recognised leaves the shape's default in place.
std::optional<ListSidecar> parseListSidecar(const QString &listName, const QByteArray &sidecar, QStringList *problems)
{
    ListSidecar out;
    out.shape.name = listName;
    const QStringList lines = QString::fromUtf8(sidecar).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'-') || line.startsWith(u'*'))
            line = line.mid(1).trimmed();
        // The first colon divides the line, so the value may contain colons itself: "Separator: :"
        // gives the key "separator" and the value ":".
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString key = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("source"))
            out.source = value;
        else if (key == QLatin1String("date"))
            out.date = value;
        else if (key == QLatin1String("separator")) {
            if (value == QLatin1String("tab"))
                out.shape.separator = ListSeparator::Tab;
            else if (value == QLatin1String(":") || value == QLatin1String("colon"))
                out.shape.separator = ListSeparator::Colon;
            else if (value == QLatin1String(",") || value == QLatin1String("comma"))
                out.shape.separator = ListSeparator::Comma;
        } else if (key == QLatin1String("code field")) {
            if (value == QLatin1String("last"))
                out.shape.codeField = ListCodeField::Last;
            else if (value == QLatin1String("third"))
                out.shape.codeField = ListCodeField::Third;
        } else if (key == QLatin1String("code length")) {
            out.shape.expectedCodeLength = value.toInt();
        } else if (key == QLatin1String("entries")) {
            out.headingOnly = value == QLatin1String("none");
        } else if (key == QLatin1String("kind")) {
            // A help text or a template is read whole: no codes to check.
            out.helpText = value == QLatin1String("help text") || value == QLatin1String("template");
        } else if (key == QLatin1String("fields")) {
            out.shape.exactlyTwoFields = value == QLatin1String("exactly two");
            if (value == QLatin1String("one"))  // one code a line, no name
                out.shape.minFields = 1;
        }
    }
    // Source and date are tested separately so that one run reports both gaps. problems is written
    // through without a null test, so the caller has to pass a list.
    bool ok = true;
    if (out.source.isEmpty()) {
        problems->append(QStringLiteral("%1: the sidecar names no source").arg(listName));
        ok = false;
    }
    if (out.date.isEmpty()) {
        problems->append(QStringLiteral("%1: the sidecar names no date").arg(listName));
        ok = false;
    }
    return ok ? std::optional<ListSidecar>(out) : std::nullopt;
}

QStringList lintListFolder(const QString &folder)
{
    QStringList problems;
    const QDir dir(folder);
    // Sorting by name makes the order of the reported problems the same on each run.
    const QStringList lists = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString &file : lists) {
        // Only the last suffix is removed, so "A.B.txt" looks for "A.B.source.md".
        const QString name = QFileInfo(file).completeBaseName();
        QFile sidecarFile(dir.filePath(name + QStringLiteral(".source.md")));
        if (!sidecarFile.open(QIODevice::ReadOnly)) {
            problems.append(QStringLiteral("%1: no %1.source.md beside it").arg(name));
            continue;
        }
        const std::optional<ListSidecar> sidecar = parseListSidecar(name, sidecarFile.readAll(), &problems);
        // A sidecar that failed has already put its reasons in problems. Without its shape the
        // list can't be parsed, so the next file follows.
        if (!sidecar || sidecar->helpText)
            continue;
        QFile listFile(dir.filePath(file));
        if (!listFile.open(QIODevice::ReadOnly)) {
            problems.append(QStringLiteral("%1: cannot be read").arg(name));
            continue;
        }
        QStringList found = lintCodeList(sidecar->shape, listFile.readAll());
        // The text must match the "no codes" message of lintCodeList word for word, or a list
        // declared as heading-only would be reported. Other findings remain.
        if (sidecar->headingOnly)
            found.removeAll(QStringLiteral("%1: no codes").arg(name));
        problems.append(found);
    }
    return problems;
}

// The calls keep their file order. The repeat test is case-sensitive and searches the calls
// gathered so far, so its cost grows with the square of the list length.
QStringList callLines(const std::optional<QByteArray> &bytes)
{
    QStringList calls;
    if (!bytes)
        return calls;
    for (const QString &line : QString::fromUtf8(*bytes).split(u'\n')) {
        const QString call = line.trimmed();
        if (!call.isEmpty() && !calls.contains(call))
            calls << call;
    }
    return calls;
}

} // namespace tvk::contest::engine
