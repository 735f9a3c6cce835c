#pragma once
// What the Ukrainian, RTTYops and Mexican RTTY tests share: the Nordic,
// Ukrainian and Mexican entities, English number formats and UTC, and a
// module made with the test's entities and list files.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QLocale>

#include <memory>
#include <utility>
#include <vector>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "platform/Process.h"

namespace tvk::test {

inline std::vector<FakeCountryRow> rttySecondGroupCountries()
{
    return {
        {.prefix = "SM", .dxcc = "SM", .adif = 284, .cnt = "Eu", .cq = 14, .itu = 18},
        {.prefix = "OX", .dxcc = "OX", .adif = 237, .cnt = "NA", .cq = 40, .itu = 5},
        {.prefix = "OH0", .dxcc = "OH0", .adif = 5, .cnt = "Eu", .cq = 15, .itu = 18},
        {.prefix = "XE", .dxcc = "XE", .adif = 50, .cnt = "NA", .cq = 6, .itu = 10},
    };
}

class RttySecondGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::applyProcessTimeZone(false);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    ExtraCountryRows m_countries{rttySecondGroupCountries()};
};

// The module on the harness's context with the group's entities and the
// given list files ("NAME.txt" → bytes).
template <class M>
ModuleFactory rttySecondGroupFactory(std::vector<std::pair<QString, QByteArray>> files = {})
{
    return [files](const contest::ModuleContext &ctx) {
        contest::ModuleContext c = ctx;
        c.countries = std::make_shared<FakeCountryResolver>(ExtraCountryRows::rowsInForce());
        auto resources = std::make_shared<contest::engine::InMemoryResources>();
        for (const auto &[name, bytes] : files)
            resources->add(name, bytes);
        c.resources = resources;
        return std::make_shared<M>(c);
    };
}

using RttySettings = std::vector<std::pair<QString, QString>>;
inline RttySettings rttyOwn(const char *adif, const char *continent, const char *exchange = "")
{
    return {{QStringLiteral("MyDxccAdif"), QString::fromLatin1(adif)},
            {QStringLiteral("MyContinentX"), QString::fromLatin1(continent)},
            {QStringLiteral("ExchangeToSend"), QString::fromLatin1(exchange)}};
}

} // namespace tvk::test
