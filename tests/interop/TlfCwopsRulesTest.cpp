// CWops Mini Contest against the rule file tlf ships for it
// ("cwops_mini_cwt": ONE_POINT, UNIQUE_CALL_MULTI=ALL): a log of 30 CW QSOs
// on three bands, calls coming back on their band and on others, must give
// one point per call and band and one multiplier per call of the log, on the
// save road and after a recount. Skipped when tlf's rules are not installed.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

#include "TlfRuleFile.h"
#include "contest/modules/club36/Contest_CWT.h"
#include "contest/store/C_LogModel.h"

using namespace tvk::contest;

TEST(TlfCwopsInterop, PointsAndMultipliersAgreeWithTheRuleFile)
{
    const QString rulePath = QStringLiteral("/usr/share/tlf/rules/cwops_mini_cwt");
    if (!QFile::exists(rulePath))
        GTEST_SKIP() << "tlf's rule file is not installed";
    const QStringList rules = tvk::test::tlfRuleLines(rulePath);
    // The two rules this check relies on: one point a QSO, every call one
    // multiplier over all bands.
    ASSERT_TRUE(rules.contains(QStringLiteral("ONE_POINT")));
    ASSERT_TRUE(rules.contains(QStringLiteral("UNIQUE_CALL_MULTI=ALL")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cwt.vexl"));
    C_LogModel::createNewContestLog(path);
    auto store = std::make_shared<C_LogModel>(path);
    ModuleContext ctx;
    ctx.store = store;
    ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(14, 0), Qt::UTC); };
    Contest_CWT module(ctx);

    const char *bands[] = {"20m", "40m", "80m"};
    QSet<QString> pairs, calls;
    for (int i = 0; i < 30; ++i) {
        C_QsoClass q;
        q.rowid = -1;
        q.callsign = QStringLiteral("K%1CW").arg((i * 7) % 12);  // twelve calls, back on their band and others
        q.band = QString::fromLatin1(bands[(i / 4) % 3]);
        q.mode = QStringLiteral("CW");
        q.numAllRx = QStringLiteral("BOB %1").arg(i);
        q.numAllTx = QStringLiteral("JOE 2225");
        q.dateTime = QDateTime(QDate(2024, 3, 6), QTime(13, 0), Qt::UTC).addSecs(i * 60);
        pairs.insert(q.callsign + u'|' + q.band);
        calls.insert(q.callsign);
        module.makeNumTxInfos(q);
        module.makePoints(q);
        module.makePossMultiInfos(q);
        module.makeMultiInfos(q);
        ASSERT_TRUE(store->saveNewQSOtoLog(q).has_value());
    }
    ASSERT_LT(pairs.size(), 30) << "the fixture must hold dupes";
    EXPECT_EQ(module.getQsoPoints(), pairs.size());
    EXPECT_EQ(module.getMultipliers(), calls.size());
    module.recalcAllPointsAndDupes();
    module.recalcAllMultis();
    EXPECT_EQ(module.getQsoPoints(), pairs.size());
    EXPECT_EQ(module.getMultipliers(), calls.size());
}
