#pragma once
// A contest log as the tlf cross-checks write it: one QSO a row, saved
// through a module the way the contest window saves (sent exchange, points,
// candidates, credits, then the store), a minute apart from a fixed start.
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "contest/framework/Contests.h"
#include "contest/framework/ModuleContext.h"
#include "contest/store/C_LogModel.h"

namespace tvk::test {

// A fresh contest log with the given settings rows, and a module context on it.
struct TlfContestLog {
    explicit TlfContestLog(const std::vector<std::pair<QString, QString>> &settings)
    {
        const QString path = dir.filePath(QStringLiteral("tlf-check.vexl"));
        contest::C_LogModel::createNewContestLog(path);
        store = std::make_shared<contest::C_LogModel>(path);
        for (const auto &[entry, value] : settings)
            store->updatePrefs(entry, value);
        ctx.store = store;
        ctx.settings = contest::Settings::fromStore(*store).value_or(contest::Settings());
    }
    QTemporaryDir dir;
    std::shared_ptr<contest::C_LogModel> store;
    contest::ModuleContext ctx;
};

struct TlfQso {
    const char *call;
    const char *prefix;
    qint64 adif;
    const char *cnt;
    const char *band;
    const char *mode;
    const char *rx;
};

// Saves every QSO and answers the points the module gave each.
inline std::vector<qint64> saveTlfLog(contest::Contests &module, contest::C_LogModel &store, const std::vector<TlfQso> &log,
                                      const QString &sent)
{
    std::vector<qint64> points;
    for (size_t i = 0; i < log.size(); ++i) {
        const TlfQso &t = log[i];
        contest::C_QsoClass q;
        q.rowid = -1;
        q.callsign = QString::fromLatin1(t.call);
        q.dxcc = QString::fromLatin1(t.prefix);
        q.adif = t.adif;
        q.cnt = QString::fromLatin1(t.cnt);
        q.band = QString::fromLatin1(t.band);
        q.mode = QString::fromLatin1(t.mode);
        q.rstTx = q.rstRx = QStringLiteral("599");
        q.numAllRx = QString::fromLatin1(t.rx);
        q.numAllTx = sent;
        q.dateTime = QDateTime(QDate(2024, 11, 16), QTime(12, 0), Qt::UTC).addSecs(qint64(i) * 60);
        module.makeNumTxInfos(q);
        module.makePoints(q);
        module.makePossMultiInfos(q);
        module.makeMultiInfos(q);
        points.push_back(q.points1);
        EXPECT_TRUE(store.saveNewQSOtoLog(q).has_value()) << t.call;
    }
    return points;
}

} // namespace tvk::test
