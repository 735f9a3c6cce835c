// SSA Monthly Contest against the rule file tlf ships for it ("ssa_mt":
// serial and four-character grid, TWO_POINTS, the grid as multiplier once
// per band). A 20-QSO log of Swedish stations on 80 and 40 m (tlf scores
// every station; this contest only Swedish ones) must give the points and
// grids the rule file gives, on the save road and after a recount. Skipped
// when tlf's rules are not installed.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

#include "TlfRuleFile.h"
#include "contest/modules/national28/Contest_SSA_Monthly.h"
#include "contest/store/C_LogModel.h"

using namespace tvk::contest;

namespace {

struct SsaTlfQso {
    const char *call;
    const char *band;
    const char *rx;
};

} // namespace

TEST(TlfSsaInterop, SwedishLogAgreesWithTheRuleFile)
{
    const QString rulePath = QStringLiteral("/usr/share/tlf/rules/ssa_mt");
    if (!QFile::exists(rulePath))
        GTEST_SKIP() << "tlf's rule file is not installed";
    const QStringList rules = tvk::test::tlfRuleLines(rulePath);
    ASSERT_TRUE(rules.contains(QStringLiteral("SERIAL+GRID4")));
    ASSERT_TRUE(rules.contains(QStringLiteral("TWO_POINTS")));

    const std::vector<SsaTlfQso> log{
        {"SM5AA", "80m", "001 JO89AB"}, {"SM6BB", "80m", "002 JO57XX"}, {"SM5AA", "40m", "003 JO89AB"},
        {"SM7CC", "80m", "004 JO65CD"}, {"SM5AA", "80m", "005 JO89AB"}, {"SM0DD", "40m", "006 JO99AA"},
        {"SM6BB", "40m", "007 JO57XX"}, {"SM2EE", "40m", "008 KP03BB"}, {"SM3FF", "80m", "009 JP80CC"},
        {"SM3FF", "80m", "010 JP80CC"}, {"SM4GG", "80m", "011 JO79DD"}, {"SM4GG", "40m", "012 JO79DD"},
        {"SM0HH", "80m", "013 JO99BB"}, {"SM0II", "80m", "014 JO99CC"}, {"SM7JJ", "40m", "015 JO65EE"},
        {"SM7KK", "40m", "016 JO65FF"}, {"SM5LL", "80m", "017 JO89GG"}, {"SM6MM", "40m", "018 JO67HH"},
        {"SM2NN", "80m", "019 KP03BB"}, {"SM0DD", "40m", "020 JO99AA"},
    };
    // By the rule file: each call once per band, two points, the grid once per band.
    qint64 handPoints = 0;
    QSet<QString> seen, grids;
    for (const SsaTlfQso &s : log) {
        const QString band = QString::fromLatin1(s.band);
        if (seen.contains(QString::fromLatin1(s.call) + u'|' + band))
            continue;
        seen.insert(QString::fromLatin1(s.call) + u'|' + band);
        handPoints += 2;
        grids.insert(QString::fromLatin1(s.rx).section(u' ', 1).left(4) + u'|' + band);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ssa.vexl"));
    C_LogModel::createNewContestLog(path);
    auto store = std::make_shared<C_LogModel>(path);
    ModuleContext ctx;
    ctx.store = store;
    ctx.settings = Settings({{QStringLiteral("MyLocator"), QStringLiteral("JO99BM")}}, {});
    ctx.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(20, 0), Qt::UTC); };
    Contest_SSA_Monthly module(ctx);
    int i = 0;
    for (const SsaTlfQso &s : log) {
        C_QsoClass q;
        q.rowid = -1;
        q.callsign = QString::fromLatin1(s.call);
        q.adif = 284;
        q.dxcc = QStringLiteral("SM");
        q.cnt = QStringLiteral("Eu");
        q.band = QString::fromLatin1(s.band);
        q.mode = QStringLiteral("CW");
        q.numAllRx = QString::fromLatin1(s.rx);
        q.numAllTx = QStringLiteral("%1 JO99BM").arg(i + 1, 2, 10, QChar(u'0'));
        q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(18, 0), Qt::UTC).addSecs(60 * i++);
        module.makeNumTxInfos(q);
        module.makePoints(q);
        module.makePossMultiInfos(q);
        module.makeMultiInfos(q);
        EXPECT_TRUE(store->saveNewQSOtoLog(q).has_value());
    }
    EXPECT_EQ(module.getQsoPoints(), handPoints);
    EXPECT_EQ(module.getMultipliers(), grids.size());
    module.recalcAllMultis();
    module.recalcAllPointsAndDupes();
    EXPECT_EQ(module.getQsoPoints(), handPoints);
    EXPECT_EQ(module.getMultipliers(), grids.size());
}
