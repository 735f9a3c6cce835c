#pragma once
// A reader of the EDI files we write, for the checks only: the header keys,
// the declared and the actual records, the end line and CR LF endings.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tvk::test {

struct Reg1TestFile {
    QHash<QString, QString> header;
    qint64 declaredRecords = -1;
    QList<QStringList> records;
    bool endLine = false;
    bool crlfEverywhere = true;
};

inline Reg1TestFile readReg1Test(const QString &text)
{
    Reg1TestFile f;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    else
        f.crlfEverywhere = false;
    enum { Header, Remarks, Records } part = Header;
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            f.crlfEverywhere = false;
        if (line == QLatin1String("[Remarks]")) {
            part = Remarks;
        } else if (line.startsWith(QLatin1String("[QSORecords;"))) {
            part = Records;
            f.declaredRecords = line.mid(12, line.size() - 13).toLongLong();
        } else if (line.startsWith(QLatin1String("[END;"))) {
            f.endLine = true;
        } else if (part == Header && line.contains(QLatin1Char('='))) {
            f.header.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        } else if (part == Records) {
            f.records << line.split(QLatin1Char(';'));
        }
    }
    return f;
}

} // namespace tvk::test
