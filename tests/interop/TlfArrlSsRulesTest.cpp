// ARRL Sweepstakes against the files tlf ships for the contest ("arrlss" and
// its multiplier list "arrlsections"): every section tlf knows is a valid
// section here, and a log of 30 QSOs with sections from tlf's list, repeats
// of calls among them, scores 2 points a station
// and counts its sections. Skipped when tlf's rules are not installed.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

#include "TlfRuleFile.h"
#include "contest/engine/ContestResources.h"
#include "contest/modules/qp30/Contest_ARRL_SS.h"
#include "contest/store/C_LogModel.h"

using namespace tvk::contest;

TEST(TlfArrlSsInterop, SectionsAndPointsAgreeWithTheRuleFiles)
{
    const QString rulePath = QStringLiteral("/usr/share/tlf/rules/arrlss");
    const QString listPath = QStringLiteral("/usr/share/tlf/arrlsections");
    if (!QFile::exists(rulePath) || !QFile::exists(listPath))
        GTEST_SKIP() << "tlf's rule files are not installed";
    const QHash<QString, QString> rules = tvk::test::tlfRuleValues(rulePath);
    EXPECT_EQ(rules.value(QStringLiteral("CONTEST")), QStringLiteral("arrl_ss"));
    EXPECT_TRUE(rules.contains(QStringLiteral("NO_RST")));  // no report in the exchange or the Cabrillo line
    const QStringList sections = tvk::test::tlfRuleLines(listPath);
    ASSERT_GE(sections.size(), 30);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ss.vexl"));
    C_LogModel::createNewContestLog(path);
    auto store = std::make_shared<C_LogModel>(path);
    ModuleContext ctx;
    ctx.store = store;
    ctx.resources = engine::programResources();
    ctx.clock = [] { return QDateTime(QDate(2024, 11, 2), QTime(23, 0), Qt::UTC); };
    Contest_ARRL_SS module(ctx);

    // Every section tlf counts is one this program accepts.
    for (const QString &code : sections) {
        C_QsoClass q;
        q.callsign = QStringLiteral("K1AA");
        q.band = QStringLiteral("20m");
        q.adif = 291;
        q.numAllRx = QStringLiteral("1 A 72 ") + code;
        EXPECT_TRUE(module.m1IsValidForQso(q)) << code.toStdString();
    }

    const char *bands[] = {"20m", "40m", "80m", "15m"};
    const char *modes[] = {"CW", "SSB"};
    QSet<QString> worked;
    QSet<QString> sectionsOfCounted;
    qint64 points = 0;
    for (int i = 0; i < 30; ++i) {
        C_QsoClass q;
        q.rowid = -1;
        q.callsign = QStringLiteral("W%1SS").arg(i % 24);  // six stations come back
        q.band = QString::fromLatin1(bands[i % 4]);
        q.mode = QString::fromLatin1(modes[(i / 4) % 2]);
        q.adif = 291;
        q.numAllRx = QStringLiteral("%1 A 72 %2").arg(i + 1).arg(sections.at(i % 28));
        q.numAllTx = QStringLiteral("%1 A K1ABC 72 CT").arg(i + 1);
        q.dateTime = QDateTime(QDate(2024, 11, 2), QTime(21, 0), Qt::UTC).addSecs(i * 60);
        if (!worked.contains(q.callsign)) {
            worked.insert(q.callsign);
            points += 2;
            sectionsOfCounted.insert(sections.at(i % 28));
        }
        module.makeNumTxInfos(q);
        module.makePoints(q);
        module.makePossMultiInfos(q);
        module.makeMultiInfos(q);
        ASSERT_TRUE(store->saveNewQSOtoLog(q).has_value());
    }
    EXPECT_EQ(module.getQsoPoints(), points);
    // The repeats bring sections 24 to 27 of the list, which no
    // counted QSO brought: this program credits a repeat's new section, as
    // its contest rules say, where a logger that drops repeats would not.
    EXPECT_EQ(module.getMultipliers(), qint64(sectionsOfCounted.size()) + 4);
    module.recalcAllPointsAndDupes();
    module.recalcAllMultis();
    EXPECT_EQ(module.getQsoPoints(), points);
    EXPECT_EQ(module.getMultipliers(), qint64(sectionsOfCounted.size()) + 4);
}
