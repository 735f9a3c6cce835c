#pragma once
// What the QSO-party tests share: a module made on small synthetic lists,
// the exchange check over a table of rows, the statistics of a log as
// texts, and the Cabrillo line of one QSO.
#include <gtest/gtest.h>

#include <QLocale>

#include "contest/engine/ContestResources.h"
#include "contest/engine/StatsEngine.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "platform/Process.h"

namespace tvk::test::qsoparty {

using PartySettings = std::vector<std::pair<QString, QString>>;

// UTC times and English number grouping, whatever the machine's locale.
class QsoPartyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::applyProcessTimeZone(false);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// The module M reading only the lists given (file name → bytes).
template <class M>
ModuleFactory partyFactory(QHash<QString, QByteArray> lists)
{
    return [lists](const contest::ModuleContext &ctx) {
        contest::ModuleContext c = ctx;
        c.resources = std::make_shared<contest::engine::InMemoryResources>(lists);
        return std::make_shared<M>(c);
    };
}

struct ExchangeCheckRow {
    const char *name;
    bool inState;
    HQ q;
    bool valid;
};

// Each row's received exchange judged on its side.
inline void expectExchangeChecks(const ModuleFactory &factory, const PartySettings &inState,
                                 const std::vector<ExchangeCheckRow> &rows)
{
    for (const ExchangeCheckRow &r : rows) {
        SCOPED_TRACE(r.name);
        ModuleHarness h(factory, r.inState ? inState : PartySettings{});
        contest::C_QsoClass q = h.record(r.q);
        EXPECT_EQ(h.module().m1IsValidForQso(q), r.valid);
    }
}

// The statistics table of the harness's log.
inline contest::StatTable partyStatistics(ModuleHarness &h)
{
    auto &module = static_cast<contest::RuleDrivenModule &>(h.module());
    return contest::engine::statTable(module.rules().statistics.layout, contest::engine::StatsSources{}, h.rows());
}

inline QStringList statRowTexts(const contest::StatTable &t, int i)
{
    QStringList cells;
    for (const QVariant &v : t.at(i))
        cells << v.toString();
    return cells;
}

// The Cabrillo line of one QSO at `qrg`, split and rated as the export finds it.
inline QString partyCabrilloLine(ModuleHarness &h, const HQ &q, double qrg, const QString &own)
{
    contest::C_QsoClass r = h.record(q);
    r.qrg = qrg;
    h.module().makeNumTxInfos(r);
    h.module().makePossMultiInfos(r);
    return h.module().makeCabrilloFromQsos({r}, own);
}

// The text of the check after the received exchange for the QSO, split and
// rated first as the window does ("" for no banner).
inline QString afterRxText(ModuleHarness &h, const HQ &q)
{
    contest::C_QsoClass r = h.record(q);
    h.module().makePossMultiInfos(r);
    const contest::BannerReply b = h.module().checkAfterNumRx(r);
    return b ? b->text : QStringLiteral("(none)");
}

} // namespace tvk::test::qsoparty
