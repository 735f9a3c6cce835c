// ARRL Field Day points against the rule file tlf ships for the contest
// ("arrlfd": SSBPOINTS, CWPOINTS): a log of 30 QSOs over three bands and
// four modes, with repeats in and across mode classes, must score what the
// peer's point values give. Skipped when tlf's rules are not installed.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <memory>

#include "TlfRuleFile.h"
#include "contest/modules/fd37/Contest_ARRL_FD.h"
#include "contest/store/C_LogModel.h"

using namespace tvk::contest;

TEST(TlfArrlFdInterop, PointsAgreeWithTheRuleFile)
{
    const QString rulePath = QStringLiteral("/usr/share/tlf/rules/arrlfd");
    if (!QFile::exists(rulePath))
        GTEST_SKIP() << "tlf's rule file is not installed";
    const QHash<QString, QString> rules = tvk::test::tlfRuleValues(rulePath);
    ASSERT_TRUE(rules.contains(QStringLiteral("CWPOINTS")) && rules.contains(QStringLiteral("SSBPOINTS")));
    const qint64 cwPoints = rules.value(QStringLiteral("CWPOINTS")).toLongLong();
    const qint64 ssbPoints = rules.value(QStringLiteral("SSBPOINTS")).toLongLong();
    // The rule file names no digital value; the contest counts data like CW.
    const qint64 digiPoints = cwPoints;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fd.vexl"));
    C_LogModel::createNewContestLog(path);
    auto store = std::make_shared<C_LogModel>(path);
    ModuleContext ctx;
    ctx.store = store;
    ctx.clock = [] { return QDateTime(QDate(2024, 6, 23), QTime(12, 0), Qt::UTC); };
    Contest_ARRL_FD module(ctx);

    const char *bands[] = {"20m", "40m", "80m"};
    const char *modes[] = {"CW", "SSB", "FM", "RTTY"};
    qint64 expected = 0;
    QHash<QString, bool> worked;
    for (int i = 0; i < 30; ++i) {
        C_QsoClass q;
        q.rowid = -1;
        q.callsign = QStringLiteral("K%1FD").arg(i % 9);  // calls come back in other bands and modes
        q.band = QString::fromLatin1(bands[i % 3]);
        q.mode = QString::fromLatin1(modes[(i / 3) % 4]);
        q.numAllRx = QStringLiteral("2A CT");
        q.numAllTx = QStringLiteral("1D EMA");
        q.dateTime = QDateTime(QDate(2024, 6, 22), QTime(18, 0), Qt::UTC).addSecs(i * 60);
        q.adif = 291;
        const QString cls = q.mode == QLatin1String("CW")                                      ? QStringLiteral("CW")
                            : (q.mode == QLatin1String("SSB") || q.mode == QLatin1String("FM")) ? QStringLiteral("PH")
                                                                                                 : QStringLiteral("DG");
        const QString key = q.callsign + u'|' + q.band + u'|' + cls;
        if (!worked.contains(key)) {
            worked.insert(key, true);
            expected += cls == QLatin1String("CW") ? cwPoints : cls == QLatin1String("PH") ? ssbPoints : digiPoints;
        }
        module.makeNumTxInfos(q);
        module.makePoints(q);
        module.makePossMultiInfos(q);
        module.makeMultiInfos(q);
        ASSERT_TRUE(store->saveNewQSOtoLog(q).has_value());
    }
    EXPECT_EQ(module.getQsoPoints(), expected);
    module.recalcAllPointsAndDupes();
    EXPECT_EQ(module.getQsoPoints(), expected);
}
