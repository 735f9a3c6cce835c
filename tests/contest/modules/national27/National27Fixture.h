#pragma once
// What the tests of the LZ DX, RDA, REF and Portugal Day modules share: a
// module built with small in-memory lists, the case tables replayed on every
// road, and the posted statistics and multiplier rows of one job.
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "platform/Process.h"

namespace tvk::test::national27 {

using ListFiles = std::vector<std::pair<QString, QByteArray>>;

template <class M>
ModuleFactory factoryWith(ListFiles files = {})
{
    return [files](const contest::ModuleContext &ctx) {
        contest::ModuleContext withLists = ctx;
        auto resources = std::make_shared<contest::engine::InMemoryResources>();
        for (const auto &[name, bytes] : files)
            resources->add(name, bytes);
        withLists.resources = resources;
        return std::make_shared<M>(withLists);
    };
}

// A test of the group: UTC, English number formats and the entities it adds
// to the harness's countries while it runs.
class ModuleTest : public ::testing::Test {
protected:
    explicit ModuleTest(std::vector<FakeCountryRow> rows) : m_countries(std::move(rows)) {}
    void SetUp() override
    {
        platform::applyProcessTimeZone(false);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

private:
    ExtraCountryRows m_countries;
};

inline QStringList declaredLabels(const contest::ContestRules &rules)
{
    QStringList labels;
    for (const contest::KnownDivergence &d : rules.divergences)
        if (!labels.contains(d.label))
            labels << d.label;
    labels.sort();
    return labels;
}

// The statistics table and the rows of multiplier windows 1 and 2 after one
// job over every stored QSO.
struct PostedFigures {
    contest::StatTableSnapshot statistics;
    QStringList entries[2];
    contest::MultiRowsSnapshot rows[2];
};

class PostRecorder {
public:
    std::function<void(const QString &, const QVariant &)> poster()
    {
        return [this](const QString &name, const QVariant &object) {
            std::lock_guard g(m_lock);
            m_posted.append({name, object});
        };
    }
    QList<std::pair<QString, QVariant>> posted()
    {
        std::lock_guard g(m_lock);
        return m_posted;
    }

private:
    std::mutex m_lock;
    QList<std::pair<QString, QVariant>> m_posted;
};

inline PostedFigures countEverything(ModuleHarness &h, PostRecorder &recorder)
{
    auto *m = dynamic_cast<contest::RuleDrivenModule *>(&h.module());
    PostedFigures out;
    if (!m)
        return out;
    const contest::C_QsoList all = h.rows();
    m->updateQsoStatsForAllQsos(all, 0);
    m->updateMulti1Stats(all);
    m->updateMulti2Stats(all);
    m->waitForStatistics();
    out.statistics = m->arrayStatistic();
    for (const auto &[name, object] : recorder.posted()) {
        const int k = name == QLatin1String("Multi1CountFinished") ? 0 : name == QLatin1String("Multi2CountFinished") ? 1 : -1;
        if (k < 0)
            continue;
        out.rows[k] = object.value<contest::MultiRowsSnapshot>();
        if (out.rows[k])
            for (const reference::BandData &row : *out.rows[k])
                out.entries[k] << row.entry;
    }
    return out;
}

} // namespace tvk::test::national27
