#pragma once
// What the tests of the home-and-DX national contests share: the home
// entities (Hungary, Italy, Switzerland, Spain, Japan, Estonia, Ireland)
// known to the harness's records and to the module, UTC as the process
// zone, and a call-history stand-in.
#include <gtest/gtest.h>

#include <QHash>

#include <memory>
#include <vector>

#include "contest/engine/ContestResources.h"
#include "contest/framework/CallHistory.h"
#include "contest/harness/ModuleHarness.h"
#include "platform/Process.h"

namespace tvk::test {

inline std::vector<FakeCountryRow> homeSideCountries()
{
    return {
        {.prefix = "HA", .dxcc = "HA", .adif = 239, .cnt = "Eu", .cq = 15, .itu = 28},
        {.prefix = "HG", .dxcc = "HA", .adif = 239, .cnt = "Eu", .cq = 15, .itu = 28},
        {.prefix = "ES", .dxcc = "ES", .adif = 52, .cnt = "Eu", .cq = 15, .itu = 29},
        {.prefix = "EI", .dxcc = "EI", .adif = 245, .cnt = "Eu", .cq = 14, .itu = 27},
        {.prefix = "GI", .dxcc = "GI", .adif = 265, .cnt = "Eu", .cq = 14, .itu = 27},
        {.prefix = "IS0", .dxcc = "IS", .adif = 225, .cnt = "Eu", .cq = 15, .itu = 28},
        {.prefix = "JA", .dxcc = "JA", .adif = 339, .cnt = "As", .cq = 25, .itu = 45},
        {.prefix = "JR6", .dxcc = "JR6", .adif = 339, .cnt = "As", .cq = 25, .itu = 45},
        {.prefix = "HB9", .dxcc = "HB", .adif = 287, .cnt = "Eu", .cq = 14, .itu = 28},
        {.prefix = "EA3", .dxcc = "EA", .adif = 281, .cnt = "Eu", .cq = 14, .itu = 37, .callArea = 3},
        {.prefix = "EA5", .dxcc = "EA", .adif = 281, .cnt = "Eu", .cq = 14, .itu = 37, .callArea = 5},
        {.prefix = "EA6", .dxcc = "EA6", .adif = 21, .cnt = "Eu", .cq = 14, .itu = 37, .callArea = 6},
        {.prefix = "EC8", .dxcc = "EA8", .adif = 29, .cnt = "Af", .cq = 33, .itu = 36, .callArea = 8},
        {.prefix = "EA9", .dxcc = "EA9", .adif = 32, .cnt = "Af", .cq = 33, .itu = 37, .callArea = 9},
        {.prefix = "DL", .dxcc = "DL", .adif = 230, .cnt = "Eu", .cq = 14, .itu = 28},
        {.prefix = "I", .dxcc = "I", .adif = 248, .cnt = "Eu", .cq = 15, .itu = 28},
        {.prefix = "IT9", .dxcc = "I", .adif = 248, .cnt = "Eu", .cq = 15, .itu = 28, .wae = "IT9"},
    };
}

// A call-history file held in memory: one value per table and call.
class CallHistoryStandIn : public contest::CallHistory {
public:
    explicit CallHistoryStandIn(QHash<QString, QString> values) : m_values(std::move(values)) {}
    std::optional<QString> suggestion(contest::CheatTable, const QString &call, const QStringList &) const override
    {
        const auto it = m_values.constFind(call);
        if (it == m_values.constEnd() || it->size() < 2)
            return std::nullopt;
        return *it;
    }

private:
    QHash<QString, QString> m_values;
};

class HomeSideTest : public ::testing::Test {
protected:
    void SetUp() override { platform::applyProcessTimeZone(false); }
    ExtraCountryRows m_countries{homeSideCountries()};
};

// The module on the harness's context with the home entities, the given
// list files in memory (none: every list is missing) and call history.
template <class M>
ModuleFactory homeSideFactory(QHash<QString, QByteArray> lists = {}, QHash<QString, QString> cheat = {})
{
    return [lists, cheat](const contest::ModuleContext &ctx) {
        contest::ModuleContext c = ctx;
        c.countries = std::make_shared<FakeCountryResolver>(ExtraCountryRows::rowsInForce());
        c.resources = std::make_shared<contest::engine::InMemoryResources>(lists);
        c.cheat = std::make_shared<CallHistoryStandIn>(cheat);
        return std::make_shared<M>(c);
    };
}

// Every case on every road, and each decision label a case carries is one
// the module's rules declare.
inline void runHomeSideCases(const ModuleFactory &factory, const std::vector<ModuleCase> &cases,
                             const std::vector<contest::KnownDivergence> &declared)
{
    runOnEveryRoad(factory, cases);
    QStringList labels;
    for (const contest::KnownDivergence &d : declared)
        labels << d.label;
    for (const QString &label : caseLabels(cases))
        EXPECT_TRUE(labels.contains(label)) << label.toStdString();
}

} // namespace tvk::test

namespace tvk::test {

// A banner reply as the tests compare it: nothing, or its text and colour.
struct ExpectedReply {
    std::optional<QString> text;
    contest::Colour colour = contest::Colour::Green;
};

inline void expectReply(const contest::BannerReply &got, const ExpectedReply &want)
{
    ASSERT_EQ(got.has_value(), want.text.has_value()) << (want.text ? want.text->toStdString() : "nothing");
    if (got) {
        EXPECT_EQ(got->text, *want.text);
        EXPECT_EQ(got->colour, want.colour) << want.text->toStdString();
    }
}

// One QSO as the three checks see it: the typing banner's text, the call
// check's and the after-exchange check's replies.
struct BannerRow {
    ModuleHarness *h;
    HQ q;
    QString typing;
    ExpectedReply call, afterRx;
};

inline void expectBannerRows(const std::vector<BannerRow> &rows)
{
    for (const BannerRow &r : rows) {
        SCOPED_TRACE(std::string(r.q.call) + " " + r.q.band + " " + r.q.rx);
        contest::C_QsoClass q = r.h->record(r.q);
        EXPECT_EQ(r.h->module().checkForDxccWhileTyping(q).text, r.typing);
        expectReply(r.h->module().checkForCallsign(q), r.call);
        expectReply(r.h->module().checkAfterNumRx(q), r.afterRx);
    }
}

} // namespace tvk::test
