// LZ DX Contest (dx side) against the rule file tlf ships for it ("lzdx":
// COUNTRYLIST=LZ with COUNTRY_LIST_POINTS, MY_COUNTRY_POINTS,
// MY_CONTINENT_POINTS, DX_POINTS): a log of 20 QSOs from a German station on
// the five bands, a repeat among them, must give every QSO the points the
// rule file gives it, on the save road and after a recount. Skipped when
// tlf's rules are not installed.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <memory>

#include "TlfLog.h"
#include "TlfRuleFile.h"
#include "contest/modules/national27/Contest_LZDX_DX.h"
#include "contest/store/C_LogModel.h"
#include "platform/Process.h"

using namespace tvk::contest;

TEST(TlfLzdxInterop, PointsAgreeWithTheRuleFile)
{
    const QString rulePath = QStringLiteral("/usr/share/tlf/rules/lzdx");
    if (!QFile::exists(rulePath))
        GTEST_SKIP() << "tlf's rule file is not installed";
    tvk::platform::applyProcessTimeZone(false);
    const QHash<QString, QString> rules = tvk::test::tlfRuleValues(rulePath);
    ASSERT_EQ(rules.value(QStringLiteral("COUNTRYLIST")), QStringLiteral("LZ"));
    const qint64 listPoints = rules.value(QStringLiteral("COUNTRY_LIST_POINTS")).toLongLong();
    const qint64 countryPoints = rules.value(QStringLiteral("MY_COUNTRY_POINTS")).toLongLong();
    const qint64 continentPoints = rules.value(QStringLiteral("MY_CONTINENT_POINTS")).toLongLong();
    const qint64 dxPoints = rules.value(QStringLiteral("DX_POINTS")).toLongLong();
    ASSERT_GT(listPoints, 0);

    tvk::test::TlfContestLog contestLog(
        {{QStringLiteral("MyContinentX"), QStringLiteral("1")}, {QStringLiteral("MyItuZone"), QStringLiteral("28")}});
    const auto &store = contestLog.store;
    Contest_LZDX_DX module(contestLog.ctx);
    module.loadPrefs();

    // From DL (Europe): Bulgaria, Germany, the rest of Europe and DX.
    const std::vector<tvk::test::TlfQso> log{
        {"LZ1AA", "LZ", 212, "Eu", "80m", "CW", "SF"},  {"LZ2BB", "LZ", 212, "Eu", "40m", "CW", "PV"},
        {"DL1XY", "DL", 230, "Eu", "40m", "CW", "28"},  {"G3ABC", "G", 223, "Eu", "20m", "CW", "27"},
        {"K1ABC", "K", 291, "NA", "20m", "CW", "8"},    {"JA1AA", "JA", 339, "As", "15m", "CW", "45"},
        {"LZ1AA", "LZ", 212, "Eu", "20m", "SSB", "SF"}, {"VK2AA", "VK", 150, "Oc", "10m", "SSB", "59"},
        {"OK1AB", "OK", 503, "Eu", "80m", "SSB", "28"}, {"PY2AA", "PY", 108, "SA", "15m", "CW", "15"},
        {"LZ1AA", "LZ", 212, "Eu", "80m", "CW", "SF"},  {"I2ABC", "I", 248, "Eu", "10m", "CW", "28"},
        {"ZS6AA", "ZS", 462, "Af", "20m", "SSB", "57"}, {"LZ3CC", "LZ", 212, "Eu", "15m", "SSB", "SF"},
        {"EA8AA", "EA8", 29, "Af", "40m", "CW", "36"},  {"DL2XY", "DL", 230, "Eu", "10m", "SSB", "28"},
        {"VE3AA", "VE", 1, "NA", "80m", "CW", "4"},     {"K1ABC", "K", 291, "NA", "40m", "CW", "8"},
        {"EA1AA", "EA", 281, "Eu", "20m", "CW", "37"},  {"LZ4DD", "LZ", 212, "Eu", "10m", "CW", "SO"},
    };
    const std::vector<qint64> got = tvk::test::saveTlfLog(module, *store, log, QStringLiteral("28"));
    qint64 total = 0;
    QStringList seen;
    for (size_t i = 0; i < log.size(); ++i) {
        const tvk::test::TlfQso &t = log[i];
        // tlf: the listed country first, then the own country, the own continent, DX; a repeat 0.
        const QString key = QString::fromLatin1(t.call) + u'|' + QLatin1String(t.band) + u'|' + QLatin1String(t.mode);
        qint64 points = 0;
        if (!seen.contains(key)) {
            seen << key;
            const QLatin1String prefix(t.prefix);
            points = prefix == QLatin1String("LZ")            ? listPoints
                     : prefix == QLatin1String("DL")          ? countryPoints
                     : QLatin1String(t.cnt) == QLatin1String("Eu") ? continentPoints
                                                              : dxPoints;
        }
        total += points;
        EXPECT_EQ(got[i], points) << t.call << " " << t.band << " " << t.mode;
    }
    ASSERT_LT(seen.size(), 20) << "the fixture must hold a repeat";
    EXPECT_EQ(module.getQsoPoints(), total);
    module.recalcAllPointsAndDupes();
    module.recalcAllMultis();
    EXPECT_EQ(module.getQsoPoints(), total);
}
