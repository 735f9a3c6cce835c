#pragma once
// A small country database in Club Log's own form, with the historical and
// dated rows the shipped data cannot have (deleted entities, dated prefixes
// and exceptions, invalid operations, a whitelist).
#include <gtest/gtest.h>

#include <QFile>

#include "reference/ClublogDxStuff.h"
#include "reference/ReferenceFiles.h"
#include "RefTestSupport.h"

namespace tvk::reftest {

inline ClublogXml countryFixture()
{
    ClublogXml x;
    x.entity(230, "FEDERAL REPUBLIC OF GERMANY", "DL", 14, "EU", 51.0, 10.0);
    x.entity(229, "GERMAN DEMOCRATIC REPUBLIC", "Y2", 14, "EU", 52.0, 13.0,
             "<deleted>TRUE</deleted><end>1990-10-02T23:59:59+00:00</end>");
    x.entity(291, "UNITED STATES OF AMERICA", "K", 5, "NA", 37.53, -91.67);
    x.entity(6, "ALASKA", "KL7", 1, "NA", 61.4, -148.87);
    x.entity(110, "HAWAII", "KH6", 31, "OC", 21.12, -157.48);
    x.entity(1, "CANADA", "VE", 5, "NA", 44.35, -78.75);
    x.entity(236, "GREECE", "SV", 20, "EU", 39.78, 21.78);
    x.entity(45, "DODECANESE", "SV5", 20, "EU", 36.17, 27.93);
    x.entity(40, "CRETE", "SV9", 20, "EU", 35.23, 24.78);
    x.entity(54, "EUROPEAN RUSSIA", "UA", 16, "EU", 55.75, 37.62);
    x.entity(15, "ASIATIC RUSSIA", "UA9", 17, "AS", 55.88, 84.08);
    x.entity(126, "KALININGRAD", "UA2", 15, "EU", 54.72, 20.52);
    x.entity(248, "ITALY", "I", 15, "EU", 42.82, 12.58);
    x.entity(150, "AUSTRALIA", "VK", 30, "OC", -23.7, 132.33);
    x.entity(147, "LORD HOWE ISLAND", "VK9L", 30, "OC", -31.55, 159.08);
    x.entity(105, "GUANTANAMO BAY", "KG4", 8, "NA", 20.0, -75.0);
    x.entity(13, "ANTARCTICA", "CE9", 13, "SA", -90.0, 0.0);
    x.entity(154, "YEMEN ARAB REPUBLIC", "4W", 21, "AS", 15.0, 44.0,
             "<deleted>TRUE</deleted><end>1990-05-21T23:59:59+00:00</end>");
    x.entity(492, "YEMEN", "7O", 21, "AS", 15.35, 44.2);
    x.entity(117, "ITU HQ", "4U1I", 14, "EU", 0, 0);
    x.entity(289, "UNITED NATIONS HQ", "4U1U", 5, "NA", 40.75, -73.97);
    x.entity(223, "ENGLAND", "G", 14, "EU", 52.77, -1.47,
             "<whitelist>TRUE</whitelist><whitelist_start>2020-01-01T00:00:00+00:00</whitelist_start>"
             "<whitelist_end>2021-12-31T23:59:59+00:00</whitelist_end>");
    x.entity(428, "COTE D'IVOIRE", "TU", 35, "AF", 7.6, -5.6);
    x.entity(508, "AUSTRAL ISLANDS", "FO/A", 32, "OC", -23.37, -149.48);

    x.prefix("DL", 230, 14, "EU", 51.0, 10.0);
    x.prefix("Y2", 229, 14, "EU", 52.0, 13.0, "", "1990-10-02T23:59:59+00:00");
    x.prefix("Y2", 230, 14, "EU", 52.0, 13.0, "1990-10-03T00:00:00+00:00", "");
    x.prefix("K", 291, 5, "NA", 0, 0);
    x.prefix("W", 291, 5, "NA", 0, 0);
    x.prefix("KL7", 6, 1, "NA", 61.4, -148.87);
    x.prefix("KH6", 110, 31, "OC", 21.12, -157.48);
    x.prefix("VE", 1, 5, "NA", 44.35, -78.75);
    x.prefix("VO", 1, 5, "NA", 0, 0);
    x.prefix("SV", 236, 20, "EU", 39.78, 21.78);
    x.prefix("SV5", 45, 20, "EU", 36.17, 27.93);
    x.prefix("SV9", 40, 20, "EU", 35.23, 24.78);
    x.prefix("UA", 54, 16, "EU", 55.75, 37.62);
    x.prefix("UA9", 15, 17, "AS", 55.88, 84.08);
    x.prefix("UA2", 126, 15, "EU", 54.72, 20.52);
    x.prefix("I", 248, 15, "EU", 42.82, 12.58);
    x.prefix("IG9", 248, 33, "AF", 35.67, 12.67);
    x.prefix("VK", 150, 30, "OC", 0, 0);
    x.prefix("VK9", 150, 30, "OC", 0, 0);
    x.prefix("KG4", 105, 8, "NA", 20.0, -75.0);
    x.prefix("CE9", 13, 13, "SA", -90.0, 0.0);
    x.prefix("4W", 154, 21, "AS", 15.0, 44.0, "", "1990-05-21T23:59:59+00:00");
    x.prefix("4W", 492, 21, "AS", 15.0, 44.0, "1990-05-22T00:00:00+00:00", "");
    x.prefix("7O", 492, 21, "AS", 15.35, 44.2);
    x.prefix("4U1I", 117, 14, "EU", 46.23, 6.13);
    x.prefix("4U1U", 289, 5, "NA", 40.75, -73.97);
    x.prefix("G", 223, 14, "EU", 52.77, -1.47);
    x.prefix("dd", 230, 14, "EU", 51.0, 10.0);  // lower case on purpose: prefixes are stored upper case
    x.prefix("TU", 428, 35, "AF", 7.6, -5.6);
    // An open row and a dated row of one prefix: the dated row wins while it is valid.
    x.prefix("DA", 230, 14, "EU", 0, 0);
    x.prefix("DA", 230, 15, "EU", 0, 0, "2020-01-01T00:00:00+00:00", "2030-12-31T23:59:59+00:00");
    // Every matching row open: no answer from this prefix.
    x.prefix("XZ", 291, 5, "NA", 0, 0);
    x.prefix("XZ", 1, 5, "NA", 0, 0);

    x.exception("DL0ABC", 291, 5, "NA", 40.0, -75.0, "2000-01-01T00:00:00+00:00", "2030-12-31T23:59:59+00:00");
    x.exception("DL0ABC", 6, 1, "NA", 61.0, -150.0, "2010-01-01T00:00:00+00:00", "2012-12-31T23:59:59+00:00");
    x.exception("DL9ZZZ", 999, 0, "", 0, 0);
    x.exception("N2NL/MM", 291, 7, "NA", 0, 0);
    x.exception("G4XYZ", 223, 14, "EU", 0, 0);
    x.invalid("DL0BAD", "2020-01-01T00:00:00+00:00", "2020-12-31T23:59:59+00:00");
    x.zones << "<zone_exception><call>UA9XYZ</call><zone>18</zone></zone_exception>";
    return x;
}

// Adds made-up entities and prefixes (entity numbers from 2000) until the
// file holds as many as the installed database: a country file of full size.
inline void padToInstalled(ClublogXml &x)
{
    reference::SqliteReader db(appFile(reference::kCountryDbName));
    ASSERT_TRUE(db.isOpen());
    reference::Statement e(db.handle(), "SELECT count(*) FROM dxcc");
    reference::Statement p(db.handle(), "SELECT count(*) FROM prefixes");
    ASSERT_TRUE(e.ok() && e.next() && p.ok() && p.next());
    for (qint64 n = x.entities.size(); n < e.integer(0); ++n)
        x.entity(int(2000 + n), QStringLiteral("FILLER"), QStringLiteral("Q%1").arg(n), 1, QStringLiteral("EU"), 0, 0);
    for (qint64 n = x.prefixes.size(); n < p.integer(0); ++n)
        x.prefix(QStringLiteral("QZ%1").arg(n), 230, 14, QStringLiteral("EU"), 0, 0);
}

// Imports the fixture into the application folder, in place of a database
// with nothing in it (a fixture of a few entities would be refused over the
// shipped database of several hundred).
inline void installCountryFixture()
{
    clearAppFolder();
    QFile::remove(appFile(reference::kCountryDbName));
    ASSERT_TRUE(QFile::copy(reference::kShippedCountryTemplate, appFile(reference::kCountryDbName)));
    QFile::setPermissions(appFile(reference::kCountryDbName), QFile::ReadOwner | QFile::WriteOwner);
    reference::ClublogDxStuff importer;
    const auto r = importer.importCountryFile(gzip(countryFixture().xml()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
}

inline QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

} // namespace tvk::reftest
