/*
 * Provides what the ADIF tests share: a logbook file in a temporary folder, a richly filled QSO,
 * the user-field targets and a short way to parse one record. The targets and the QSO belong
 * together, because user_1 to user_4 hold values fitting the four targets in their order. Shipped
 * defaults are registered once, before the first test starts.
 */
#include "AdifTestSupport.h"

#include "logbook/DateTVK.h"
#include "logbook/LogbookFile.h"
#include "support/TestSupport.h"

namespace tvk::adiftest {

TempLog::TempLog()
    : dir(std::make_unique<QTemporaryDir>())
{
    path = dir->path() + QStringLiteral("/test.tavl");
    QString error;
    if (!logbook::LogbookFile::createNewLogbook(path, &error))
        qWarning("could not create test logbook: %s", qPrintable(error));
}

// The body runs before the members are destroyed, so the jobs have ended before dir removes the
// folder.
TempLog::~TempLog() { test::endBackgroundJobs(); }

QStringList fixtureTargets()
{
    return {QStringLiteral("sota_ref"), QStringLiteral("app_tavrik_userfield_2"), QStringLiteral("prop_mode"),
            QStringLiteral("app_tavrik_userfield_4")};
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    // The numbers are kept as a local clock reading, and the writer tests expect the same digits
    // in the file.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

logbook::QsoClass fixtureQso(const QString &call, int n)
{
    logbook::QsoClass q;
    q.callsign = call;
    // A step of 61 seconds changes minute and second together: n = 1 gives 12:35:57.
    q.dateTime = utc(2024, 3, 1, 12, 34, 56).addSecs(n * 61);
    q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
    q.band = QStringLiteral("20m");
    q.qrg = 14074.0;
    q.mode = QStringLiteral("FT8");
    q.rsttx = QStringLiteral("-10");
    q.rstrx = QStringLiteral("+03");
    q.qsl = QStringLiteral("W");
    q.lotwqsl = QStringLiteral("S");
    q.eqsl = QStringLiteral("R");
    q.clublog = QStringLiteral("X");
    q.qslOutDate = QStringLiteral("2024-03-05");
    q.qslInDate = QStringLiteral("2024-04-10");
    q.state = QStringLiteral("B36");
    q.adif = 230;
    q.dxcc = QStringLiteral("DL");
    q.cq = QStringLiteral("14");
    q.itu = QStringLiteral("28");
    q.cnt = QStringLiteral("Eu");
    // The clef lies outside the Basic Multilingual Plane, so units, characters and bytes all
    // differ.
    q.name = QStringLiteral("Jürgen 𝄞 Ødegård");
    q.qth = QStringLiteral("Köln <am Rhein> & \"Dom\"");
    q.note = QStringLiteral("tnx <call:4>FAKE fb");
    q.manager = QStringLiteral("DL9XYZ");
    q.locator = QStringLiteral("JO30AB12CD");
    q.iota = QStringLiteral("EU-042");
    q.county = QStringLiteral("KÖLN");
    q.power = QStringLiteral("100W");
    q.prefix = QStringLiteral("DL1");
    q.credits = QStringLiteral("DXCC_BAND");
    q.user_1 = QStringLiteral("DL/AM-001");
    q.user_2 = QStringLiteral("frei Text ü");
    q.user_3 = QStringLiteral("ES");
    q.user_4 = QStringLiteral("Ω4");
    q.colorCode = 7;
    return q;
}

logbook::QsoClass readOne(adif::Adif &a, const QString &record) { return a.makeQsoFromOneAdifRecord(record); }

} // namespace tvk::adiftest

#include <gtest/gtest.h>

#include "platform/UserDefaults.h"

namespace {
// The program's registered defaults (band plan and the like) for every test.
struct ShippedDefaults : ::testing::Environment {
    void SetUp() override { tvk::platform::UserDefaults::standard().registerShippedDefaults(); }
};
// Runs during static initialisation, before the tests start. GoogleTest takes ownership, so the
// object must not be deleted here.
const auto *const g_env = ::testing::AddGlobalTestEnvironment(new ShippedDefaults);
} // namespace
