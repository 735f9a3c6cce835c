#pragma once
// What the tests of the fourth national group share: the entities their
// contests are about (Poland, the British Isles, Russia, Scandinavia,
// Belgium, Oceania), known both to the harness's records and to the module.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "contest/harness/ModuleHarness.h"
#include "platform/Process.h"

namespace tvk::test {

inline std::vector<FakeCountryRow> national28Countries()
{
    return {
        {.prefix = "SP", .dxcc = "SP", .adif = 269, .cnt = "Eu", .cq = 15, .itu = 28},
        {.prefix = "SQ", .dxcc = "SP", .adif = 269, .cnt = "Eu", .cq = 15, .itu = 28},
        {.prefix = "GM", .dxcc = "GM", .adif = 279, .cnt = "Eu", .cq = 14, .itu = 27},
        {.prefix = "GW", .dxcc = "GW", .adif = 294, .cnt = "Eu", .cq = 14, .itu = 27},
        {.prefix = "GI", .dxcc = "GI", .adif = 265, .cnt = "Eu", .cq = 14, .itu = 27},
        {.prefix = "GD", .dxcc = "GD", .adif = 114, .cnt = "Eu", .cq = 14, .itu = 27},
        {.prefix = "GJ", .dxcc = "GJ", .adif = 122, .cnt = "Eu", .cq = 14, .itu = 27},
        {.prefix = "GU", .dxcc = "GU", .adif = 106, .cnt = "Eu", .cq = 14, .itu = 27},
        {.prefix = "EI", .dxcc = "EI", .adif = 245, .cnt = "Eu", .cq = 14, .itu = 27},
        {.prefix = "UA", .dxcc = "UA", .adif = 54, .cnt = "Eu", .cq = 16, .itu = 29, .callArea = 3},
        {.prefix = "UA9", .dxcc = "UA9", .adif = 15, .cnt = "As", .cq = 17, .itu = 30, .callArea = 9},
        {.prefix = "UA2", .dxcc = "UA2", .adif = 126, .cnt = "Eu", .cq = 15, .itu = 29, .callArea = 2},
        {.prefix = "RI1AN", .dxcc = "CE9", .adif = 13, .cnt = "An", .cq = 29, .itu = 69},
        {.prefix = "SM", .dxcc = "SM", .adif = 284, .cnt = "Eu", .cq = 14, .itu = 18, .callArea = 5},
        {.prefix = "OH", .dxcc = "OH", .adif = 224, .cnt = "Eu", .cq = 15, .itu = 18, .callArea = 2},
        {.prefix = "OH0", .dxcc = "OH0", .adif = 5, .cnt = "Eu", .cq = 15, .itu = 18},
        {.prefix = "LA", .dxcc = "LA", .adif = 266, .cnt = "Eu", .cq = 14, .itu = 18, .callArea = 9},
        {.prefix = "OZ", .dxcc = "OZ", .adif = 221, .cnt = "Eu", .cq = 14, .itu = 18, .callArea = 1},
        {.prefix = "TF", .dxcc = "TF", .adif = 242, .cnt = "Eu", .cq = 40, .itu = 17, .callArea = 3},
        {.prefix = "JW", .dxcc = "JW", .adif = 259, .cnt = "Eu", .cq = 40, .itu = 18},
        {.prefix = "OY", .dxcc = "OY", .adif = 222, .cnt = "Eu", .cq = 14, .itu = 18},
        {.prefix = "OX", .dxcc = "OX", .adif = 237, .cnt = "NA", .cq = 40, .itu = 5},
        {.prefix = "OJ0", .dxcc = "OJ0", .adif = 167, .cnt = "Eu", .cq = 15, .itu = 18},
        {.prefix = "JX", .dxcc = "JX", .adif = 118, .cnt = "Eu", .cq = 40, .itu = 18},
        {.prefix = "JA1", .dxcc = "JA", .adif = 339, .cnt = "As", .cq = 25, .itu = 45, .callArea = 1},
        {.prefix = "VE7", .dxcc = "VE", .adif = 1, .cnt = "NA", .cq = 3, .itu = 2, .callArea = 7},
        {.prefix = "VK", .dxcc = "VK", .adif = 150, .cnt = "Oc", .cq = 30, .itu = 59, .callArea = 3},
        {.prefix = "VK9N", .dxcc = "VK9N", .adif = 189, .cnt = "Oc", .cq = 32, .itu = 60},
        {.prefix = "ZL", .dxcc = "ZL", .adif = 170, .cnt = "Oc", .cq = 32, .itu = 60, .callArea = 2},
        {.prefix = "P2", .dxcc = "P2", .adif = 163, .cnt = "Oc", .cq = 28, .itu = 51},
        {.prefix = "ON", .dxcc = "ON", .adif = 209, .cnt = "Eu", .cq = 14, .itu = 27, .callArea = 4},
        {.prefix = "OO", .dxcc = "ON", .adif = 209, .cnt = "Eu", .cq = 14, .itu = 27},
    };
}

// Each test of the group runs with these entities and UTC as the process zone.
class National28Test : public ::testing::Test {
protected:
    void SetUp() override { platform::applyProcessTimeZone(false); }
    ExtraCountryRows m_countries{national28Countries()};
};

// The module made on the harness's context, with the group's entities.
template <class M>
ModuleFactory national28Factory()
{
    return [](const contest::ModuleContext &ctx) {
        contest::ModuleContext c = ctx;
        c.countries = std::make_shared<FakeCountryResolver>(ExtraCountryRows::rowsInForce());
        return std::make_shared<M>(c);
    };
}


// One edge of a contest's band limits: whether the frequency in that mode is outside.
struct BandEdge {
    double kHz;
    const char *mode;
    bool out;
};
inline void expectBandEdges(contest::Contests &module, std::initializer_list<BandEdge> edges)
{
    for (const BandEdge &e : edges)
        EXPECT_EQ(module.frequencyOutOfContest(e.kHz, QString::fromLatin1(e.mode)), e.out) << e.kHz << " " << e.mode;
}

// The labels the cases carry are all declared by the module's rules.
inline void expectDeclared(const std::vector<contest::KnownDivergence> &declared, const std::vector<ModuleCase> &cases)
{
    QStringList labels;
    for (const contest::KnownDivergence &d : declared)
        labels << d.label;
    for (const QString &label : caseLabels(cases))
        EXPECT_TRUE(labels.contains(label)) << label.toStdString();
}

} // namespace tvk::test
