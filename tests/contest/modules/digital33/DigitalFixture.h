#pragma once
// What the RTTY contest tests share: countries with call areas of their
// own (the default fake gives every US call area 1), a call that only the
// WAE full-call lists know, and a small state list in place of the shipped
// one.
#include <QByteArray>
#include <QHash>

#include <functional>
#include <memory>
#include <mutex>

#include "contest/engine/ContestResources.h"
#include "contest/framework/Contests.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/core/Rules.h"
#include "reference/BandData.h"

namespace tvk::test {

// "GB2SH" is a Shetland station only by the full-call list (the prefix says England).
class DigitalCountries : public FakeCountryResolver {
public:
    DigitalCountries() : FakeCountryResolver(rows()) {}
    QString getWaeCountry(const QString &call, bool withIg9, bool isFullCall) const override
    {
        if (isFullCall && call == QLatin1String("GB2SH"))
            return QStringLiteral("GM/S");
        return FakeCountryResolver::getWaeCountry(call, withIg9, isFullCall);
    }

    static std::vector<FakeCountryRow> rows()
    {
        std::vector<FakeCountryRow> r = defaultRows();
        r.push_back({.prefix = "K4", .dxcc = "K", .adif = 291, .cnt = "NA", .cq = 5, .itu = 8, .callArea = 4});
        r.push_back({.prefix = "K6", .dxcc = "K", .adif = 291, .cnt = "NA", .cq = 3, .itu = 6, .callArea = 6});
        r.push_back({.prefix = "K7", .dxcc = "K", .adif = 291, .cnt = "NA", .cq = 3, .itu = 6, .callArea = 7});
        r.push_back({.prefix = "JA1", .dxcc = "JA", .adif = 339, .cnt = "As", .cq = 25, .itu = 45, .callArea = 1});
        r.push_back({.prefix = "JA2", .dxcc = "JA", .adif = 339, .cnt = "As", .cq = 25, .itu = 45, .callArea = 2});
        return r;
    }
};

// A few states and provinces, one with an old form.
inline QByteArray digitalStateList()
{
    return "United States\nOH;Ohio\nTX;Texas\nCanada\nQC,PQ;Quebec\nON;Ontario\n";
}

template <class M>
ModuleFactory digitalFactory(bool withStates = true)
{
    return [withStates](const contest::ModuleContext &ctx) {
        contest::ModuleContext c = ctx;
        c.countries = std::make_shared<DigitalCountries>();
        auto files = std::make_shared<contest::engine::InMemoryResources>();
        if (withStates)
            files->add(QStringLiteral("W48_VE14.txt"), digitalStateList());
        c.resources = files;
        return std::make_shared<M>(c);
    };
}

using DigitalSettings = std::vector<std::pair<QString, QString>>;
inline DigitalSettings digitalOwn(const char *adif, const char *continent, const char *country = nullptr)
{
    DigitalSettings s{{QStringLiteral("MyDxccAdif"), QString::fromLatin1(adif)},
                      {QStringLiteral("MyContinentX"), QString::fromLatin1(continent)}};
    if (country)
        s.push_back({QStringLiteral("MyDxccOrWae"), QString::fromLatin1(country)});
    return s;
}

// Runs every case on its own roads and on the twin net road, and recounts
// it (also after an edit and a delete); answers the decision labels the
// cases carry.
inline void runDigitalCases(const ModuleFactory &factory, const std::vector<ModuleCase> &cases)
{
    for (const ModuleCase &c : cases) {
        runModuleCase(factory, c);
        EXPECT_TRUE(twinRoadDifferences(factory, c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(factory, c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(factory, c, true).isEmpty()) << c.name;
    }
}

// The tables a module posts, collected from the job's thread.
class PostedTables {
public:
    std::function<void(const QString &, const QVariant &)> poster()
    {
        return [this](const QString &, const QVariant &object) {
            std::lock_guard g(m_lock);
            m_objects << object;
        };
    }
    QList<QVariant> objects()
    {
        std::lock_guard g(m_lock);
        return m_objects;
    }

private:
    std::mutex m_lock;
    QList<QVariant> m_objects;
};

// The rows of a posted multiplier table as "entry" + the count under `key`.
inline QStringList digitalTableEntries(const QVariant &posted, const QString &key = QStringLiteral("m160"))
{
    QStringList out;
    const auto rows = posted.value<contest::MultiRowsSnapshot>();
    if (!rows)
        return {QStringLiteral("no table")};
    for (const reference::BandData &row : *rows)
        out << row.entry + QString::number(row.value(key).value_or(-1));
    return out;
}

template <class M>
QStringList digitalDeclaredLabels(const contest::Settings &s = {})
{
    QStringList out;
    for (const contest::KnownDivergence &d : M::rules(s).divergences)
        out << d.label;
    out.sort();
    return out;
}

} // namespace tvk::test
