// The name list grows by one-line additions from many hands; these checks
// catch the copy-paste slips that the compiler cannot: two constants posting
// the same text, or a constant whose text drifted from its identifier.
#include "platform/NotificationNames.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

struct Declared {
    QString identifier;
    QString text;
    int line = 0;
};

// Returns an empty list when the header cannot be opened. Lines that mention QStringLiteral but do
// not fit the pattern go to unparsed, which must not be null, so that no declaration drops out of
// the checks silently.
QList<Declared> readDeclarations(QStringList *unparsed)
{
    QFile file(tvk::test::sourceDir() + QStringLiteral("/src/platform/NotificationNames.h"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Group 1 is the identifier, group 2 the text; a trailing // comment is allowed. A text with a
    // backslash or an escaped quote does not match, nor does a declaration split over two lines.
    static const QRegularExpression decl(QString::fromLatin1(
        R"re(^\s*inline const QString (\w+) = QStringLiteral\("([^"\\]*)"\);\s*(//.*)?$)re"));
    QList<Declared> result;
    QTextStream in(&file);
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        if (!line.contains(QStringLiteral("QStringLiteral")))
            continue;
        const auto m = decl.match(line);
        if (!m.hasMatch()) {
            // The source line is filled in last, so a "%1" inside it is not taken for a
            // placeholder.
            unparsed->append(QStringLiteral("%1: %2").arg(lineNo).arg(line));
            continue;
        }
        result.append({m.captured(1), m.captured(2), lineNo});
    }
    return result;
}

} // namespace

TEST(NotificationNames, EveryNameIsDistinctWellFormedAndMatchesItsIdentifier)
{
    QStringList unparsed;
    const QList<Declared> names = readDeclarations(&unparsed);
    // Stops here, because the loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(names.isEmpty()) << "header not found under the source folder";
    EXPECT_TRUE(unparsed.isEmpty()) << "lines not in the one-line form:\n"
                                    << unparsed.join(QLatin1Char('\n')).toStdString();

    // Decides which texts must equal their identifier: "FooBar" must, while "foo.bar" cannot be an
    // identifier and is exempt.
    static const QRegularExpression identifierLike(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QHash<QString, int> firstLineOfText;
    for (const Declared &d : names) {
        SCOPED_TRACE(QStringLiteral("line %1: %2").arg(d.line).arg(d.identifier).toStdString());
        EXPECT_FALSE(d.text.isEmpty());
        EXPECT_FALSE(d.text.contains(QRegularExpression(QStringLiteral("\\s"))));
        // Texts that are valid identifiers are spelled as the identifier itself.
        if (identifierLike.match(d.text).hasMatch()) {
            EXPECT_EQ(d.identifier.toStdString(), d.text.toStdString());
        }
        const auto seen = firstLineOfText.constFind(d.text);
        // The message is built only on failure, when the iterator points at an entry, so reading
        // its value at the end of the hash never happens.
        EXPECT_TRUE(seen == firstLineOfText.constEnd())
            << "\"" << d.text.toStdString() << "\" already declared on line " << seen.value();
        firstLineOfText.insert(d.text, d.line);
    }
}
