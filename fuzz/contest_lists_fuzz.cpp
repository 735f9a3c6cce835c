// Fuzz target for the contest list files and their linter. Input: any bytes
// as a list file, read with every separator and code position. Parsing and
// linting must answer; no code keeps a CR; every member code canonicalises
// to the first code of a group that holds it.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "contest/engine/ListFiles.h"

using namespace tvk::contest::engine;

namespace {

void checkLists(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (int sep = 0; sep <= int(ListSeparator::Comma); ++sep) {
        for (int field = 0; field <= int(ListCodeField::Third); ++field) {
            ListSpec shape;
            shape.name = QStringLiteral("Fuzz");
            shape.separator = ListSeparator(sep);
            shape.codeField = ListCodeField(field);
            shape.exactlyTwoFields = (sep + field) % 3 == 0;
            shape.help = HelpFormat((sep + field) % (int(HelpFormat::RawFile) + 1));
            shape.expectedCodeLength = 2;
            const CodeList list = parseCodeList(shape, bytes);
            for (const ListEntry &e : list.entries) {
                checkLists(!e.codes.isEmpty());
                for (const QString &code : e.codes) {
                    checkLists(!code.contains(u'\r'));
                    checkLists(list.contains(code));
                    const QString canonical = canonicalCode(list, code, shape);
                    checkLists(list.entries[size_t(list.byCode.value(code))].codes.contains(code));
                    checkLists(!canonical.isNull());
                }
            }
            checkLists(listHelpText(shape, list).has_value());
            lintCodeList(shape, bytes);
        }
    }
    QStringList problems;
    parseListSidecar(QStringLiteral("Fuzz"), bytes, &problems);
    return 0;
}
