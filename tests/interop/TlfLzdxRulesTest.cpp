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

#include "TlfRuleFile.h"
#include "contest/modules/national27/Contest_LZDX_DX.h"
#include "contest/store/C_LogModel.h"
#include "platform/Process.h"

using namespace tvk::contest;

namespace {

struct TlfLzdxQso {
    const char *call;
    const char *prefix;
    qint64 adif;
    const char *cnt;
    const char *band;
    const char *mode;
    const char *rx;
};

} // namespace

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

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lzdx.vexl"));
    C_LogModel::createNewContestLog(path);
    auto store = std::make_shared<C_LogModel>(path);
    store->updatePrefs(QStringLiteral("MyContinentX"), QStringLiteral("1"));
    store->updatePrefs(QStringLiteral("MyItuZone"), QStringLiteral("28"));
    ModuleContext ctx;
    ctx.store = store;
    ctx.settings = *Settings::fromStore(*store);
    Contest_LZDX_DX module(ctx);
    module.loadPrefs();

    // From DL (Europe): Bulgaria, Germany, the rest of Europe and DX.
    const TlfLzdxQso log[] = {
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
    QHash<QString, qint64> expected;
    qint64 total = 0;
    QStringList seen;
    for (int i = 0; i < 20; ++i) {
        const TlfLzdxQso &t = log[i];
        C_QsoClass q;
        q.rowid = -1;
        q.callsign = QString::fromLatin1(t.call);
        q.dxcc = QString::fromLatin1(t.prefix);
        q.adif = t.adif;
        q.cnt = QString::fromLatin1(t.cnt);
        q.band = QString::fromLatin1(t.band);
        q.mode = QString::fromLatin1(t.mode);
        q.rstTx = q.rstRx = QStringLiteral("599");
        q.numAllRx = QString::fromLatin1(t.rx);
        q.numAllTx = QStringLiteral("28");
        q.dateTime = QDateTime(QDate(2024, 11, 16), QTime(12, 0), Qt::UTC).addSecs(i * 60);
        // tlf: the listed country first, then the own country, the own continent, DX; a repeat 0.
        const QString key = q.callsign + u'|' + q.band + u'|' + q.mode;
        qint64 points = 0;
        if (!seen.contains(key)) {
            seen << key;
            points = q.dxcc == QLatin1String("LZ")   ? listPoints
                     : q.dxcc == QLatin1String("DL") ? countryPoints
                     : q.cnt == QLatin1String("Eu")  ? continentPoints
                                                     : dxPoints;
        }
        expected.insert(QString::number(i), points);
        total += points;
        module.makeNumTxInfos(q);
        module.makePoints(q);
        module.makePossMultiInfos(q);
        module.makeMultiInfos(q);
        EXPECT_EQ(q.points1, points) << t.call << " " << t.band << " " << t.mode;
        ASSERT_TRUE(store->saveNewQSOtoLog(q).has_value());
    }
    ASSERT_LT(seen.size(), 20) << "the fixture must hold a repeat";
    EXPECT_EQ(module.getQsoPoints(), total);
    module.recalcAllPointsAndDupes();
    module.recalcAllMultis();
    EXPECT_EQ(module.getQsoPoints(), total);
}
