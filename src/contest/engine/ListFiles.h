#pragma once
// The contest list files: code lists with names, comma alias groups and
// headings, read by name through Resources. One canonicalisation rule for
// every module, the help texts, and the linter the shipped lists must pass.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "contest/engine/RuleParts.h"

namespace tvk::contest {
class Resources;
}

namespace tvk::contest::engine {

struct ListEntry {
    QStringList codes;  // the alias group; the first is canonical
    QStringList fields; // the line's fields, exact
    QString name;       // the field opposite the code
    QString canonical() const { return codes.isEmpty() ? QString() : codes.first(); }
};

// One line of the file as the help text shows it: an entry or a heading.
struct ListLine {
    int entry = -1;  // index into entries, or -1 for a heading
    QString heading;
};

struct CodeList {
    bool read = false;  // false: the file could not be read (the list is empty)
    std::vector<ListEntry> entries;
    std::vector<ListLine> lines;
    QByteArray raw;
    QHash<QString, int> byCode;  // every member code → its first group

    bool contains(const QString &code) const { return byCode.contains(code); }
    // Whether a check against the list lets the code pass: a list read
    // without entries (shipped with its heading only) checks nothing; one
    // that could not be read flags every code, as a fault of the install.
    bool admits(const QString &code) const { return (read && entries.empty()) || contains(code); }
    QStringList canonicalCodes() const;
};

// A file of call signs, one a line as the station signs: blanks and a CR
// around a call are dropped, empty lines skipped, a repeat kept once; no
// file gives no calls.
QStringList callLines(const std::optional<QByteArray> &bytes);

// Parses the bytes by the shape. LF and CRLF are both accepted; a CR never
// stays in a code.
CodeList parseCodeList(const ListSpec &shape, const QByteArray &bytes);

// Reads "NAME.txt" through the resources; a missing file logs
// "Can't read 'NAME.txt'" and gives an empty list.
CodeList loadCodeList(const Resources &resources, const ListSpec &shape);

// The canonical form of a code: the first entry of the first group that
// holds it; an unlisted code stays as typed, or becomes "" where the list
// says so.
QString canonicalCode(const CodeList &list, const QString &code, const ListSpec &shape);

// The help text of the list, or the module's failure answer when the file
// could not be read ("Error", "" or nil).
std::optional<QString> listHelpText(const ListSpec &shape, const CodeList &list);

// ---- Linter ---------------------------------------------------------------

// What the linter found wrong with one list (empty: nothing).
QStringList lintCodeList(const ListSpec &shape, const QByteArray &bytes);

// The format of a shipped list, from its "NAME.source.md" sidecar, which
// must name a source and a date; nullopt (with problems) when it does not.
struct ListSidecar {
    QString source;
    QString date;
    ListSpec shape;
    // "Entries: none": a list shipped with its heading only (its entries
    // cannot be produced offline), so an empty list is no fault.
    bool headingOnly = false;
    // "Kind: help text": a text the program shows as it stands, never read
    // as codes (only its sidecar is checked).
    bool helpText = false;
};
std::optional<ListSidecar> parseListSidecar(const QString &listName, const QByteArray &sidecar, QStringList *problems);

// Lints every "*.txt" list of a folder with its sidecar.
QStringList lintListFolder(const QString &folder);

} // namespace tvk::contest::engine
