#pragma once
// tlf's rule files as the interop tests read them: the lines that are
// neither empty nor comments, and "KEY=value" pairs (a flag line without
// "=" is its own key with an empty value).
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tvk::test {

inline QStringList tlfRuleLines(const QString &path)
{
    QStringList out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            out << line;
    }
    return out;
}

inline QHash<QString, QString> tlfRuleValues(const QString &path)
{
    QHash<QString, QString> out;
    for (const QString &line : tlfRuleLines(path)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq == 0)
            continue;
        out.insert(eq < 0 ? line : line.left(eq).trimmed(), eq < 0 ? QString() : line.mid(eq + 1).trimmed());
    }
    return out;
}

} // namespace tvk::test
