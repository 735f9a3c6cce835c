/*
 * Prepares the files that the reference tests read, and keeps them all in the platform's
 * application folder. ClublogXml collects finished XML elements row by row in its string lists,
 * and xml() joins them into one document whose bytes can go through gzip() and writeFile().
 * clearAppFolder() has to run before a test writes its files, since it deletes every plain file it
 * lists there, and it also invalidates the shared CountryIndex.
 */
#pragma once
// Helpers of the reference tests: a clean application folder per test,
// gzip of test data, and a Club Log country file built from rows.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <zlib.h>

#include "platform/AppFolder.h"
#include "reference/CountryIndex.h"

namespace tvk::reftest {

// Removes every reference file from the application folder.
inline void clearAppFolder()
{
    QDir dir(platform::getApplicationDirectory());
    // entryList returns a finished list, so removing files inside the loop does not disturb it.
    // Subfolders are not listed and stay.
    for (const QString &f : dir.entryList(QDir::Files))
        dir.remove(f);
    // This comes after the removal, so that an index loaded again later cannot pick up the old
    // files.
    reference::CountryIndex::invalidate();
}

inline QString appFile(const QString &name)
{
    return platform::getApplicationDirectory() + QLatin1Char('/') + name;
}

inline QByteArray gzip(const QByteArray &data)
{
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream. Its upper bound lets the single Z_FINISH call
    // below take the whole input without an output loop.
    QByteArray out(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(data.size())) + 64), '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // The buffer was sized for the worst case; only total_out bytes of it are data.
    out.resize(static_cast<qsizetype>(zs.total_out));
    deflateEnd(&zs);
    return out;
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A short write counts as failure. The file is closed when f goes out of scope, so a reader
    // can open it once this returns.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, just like one with no content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A Club Log country file in its own layout (default namespace, ISO dates).
struct ClublogXml {
    // Each string is a complete element. No method fills zones, so a test appends its zone rows as
    // ready XML.
    QStringList entities, exceptions, prefixes, invalids, zones;
    QString date = QStringLiteral("2024-03-01T10:00:00+00:00");

    void entity(int adif, const QString &name, const QString &prefix, int cqz, const QString &cont, double lat,
                double lon, const QString &extra = QString())
    {
        // Arguments arrive as latitude, longitude but are written longitude first. Only the name
        // is escaped; extra goes in as raw XML. If extra brings its own deleted element, the
        // built-in one is left empty.
        entities << QStringLiteral("<entity><adif>%1</adif><name>%2</name><prefix>%3</prefix><deleted>%4</deleted>"
                                   "<cqz>%5</cqz><cont>%6</cont><long>%7</long><lat>%8</lat>%9</entity>")
                        .arg(adif)
                        .arg(name.toHtmlEscaped(), prefix, extra.contains("<deleted>") ? QString() : "FALSE")
                        .arg(cqz)
                        .arg(cont)
                        .arg(lon)
                        .arg(lat)
                        .arg(extra);
    }
    // Shared by prefix and exception rows: tag names the outer element, while the prefix or call
    // always goes into the call element.
    static QString range(const QString &tag, const QString &call, int adif, int cqz, const QString &cont,
                         double lat, double lon, const QString &start, const QString &end)
    {
        QString s = QStringLiteral("<%1><call>%2</call><adif>%3</adif><cqz>%4</cqz><cont>%5</cont><long>%6</long>"
                                   "<lat>%7</lat>")
                        .arg(tag, call)
                        .arg(adif)
                        .arg(cqz)
                        .arg(cont)
                        .arg(lon)
                        .arg(lat);
        // A missing date leaves the element out altogether, which makes the row open at that end.
        if (!start.isEmpty())
            s += QStringLiteral("<start>%1</start>").arg(start);
        if (!end.isEmpty())
            s += QStringLiteral("<end>%1</end>").arg(end);
        return s + QStringLiteral("</%1>").arg(tag);
    }
    void prefix(const QString &p, int adif, int cqz, const QString &cont, double lat, double lon,
                const QString &start = QString(), const QString &end = QString())
    {
        prefixes << range("prefix", p, adif, cqz, cont, lat, lon, start, end);
    }
    void exception(const QString &c, int adif, int cqz, const QString &cont, double lat, double lon,
                   const QString &start = QString(), const QString &end = QString())
    {
        exceptions << range("exception", c, adif, cqz, cont, lat, lon, start, end);
    }
    void invalid(const QString &c, const QString &start, const QString &end)
    {
        invalids << QStringLiteral("<invalid><call>%1</call><start>%2</start><end>%3</end></invalid>")
                        .arg(c, start, end);
    }
    QByteArray xml() const
    {
        // The date is filled in before any rows are appended, so a percent sign in a row is not
        // taken for a marker.
        QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<clublog date=\"%1\" xmlns=\"https://clublog.org/cty/v1.2\">\n")
                        .arg(date);
        s += "<entities>" + entities.join('\n') + "</entities>\n";
        s += "<exceptions>" + exceptions.join('\n') + "</exceptions>\n";
        s += "<prefixes>" + prefixes.join('\n') + "</prefixes>\n";
        s += "<invalid_operations>" + invalids.join('\n') + "</invalid_operations>\n";
        s += "<zone_exceptions>" + zones.join('\n') + "</zone_exceptions>\n";
        s += "</clublog>\n";
        return s.toUtf8();
    }
};

} // namespace tvk::reftest
