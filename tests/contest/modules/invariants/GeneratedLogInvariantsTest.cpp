// Invariants over every display name of the registry, on one generated log
// that holds what the module tables rarely cross: a station worked again in
// another mode on the same band (HF and VHF), a call the look-up does not
// resolve, an entity without a continent, an own station without a
// continent, and a log without the QTC table. Every road must rate that log
// alike (saved, from the net, imported, bulk-imported), a recount must
// change nothing, and a missing QTC table must score as an empty one.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/invariants/RegisteredModules.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

using SettingRows = std::vector<std::pair<QString, QString>>;

// An own station in Germany; without "MyContinentX" when `continent` is false.
SettingRows generatedLogSettings(const ModuleRow &row, bool continent)
{
    SettingRows s{{QStringLiteral("ContestName"), row.displayName},
                  {QStringLiteral("MyCallsign"), QStringLiteral("DL1ABC")},
                  {QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                  {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")},
                  {QStringLiteral("MyLocator"), QStringLiteral("JO31AB")},
                  {QStringLiteral("MyCqZone"), QStringLiteral("14")},
                  {QStringLiteral("MyItuZone"), QStringLiteral("28")},
                  {QStringLiteral("ExchangeToSend"), QStringLiteral("14")}};
    if (continent)
        s.push_back({QStringLiteral("MyContinentX"), QStringLiteral("1")});
    return s;
}

// The log, in time order. "XX9XX" resolves to nothing; "3Y0AA" to an entity
// without a continent; the last QSO is a dupe that brings a new square.
std::vector<Step> generatedLogSteps()
{
    const HQ qsos[] = {
        {.call = "K1ABC", .band = "20m", .time = "10:00", .mode = "CW", .rx = "5 OH"},
        {.call = "K1ABC", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "5 OH"},
        {.call = "DL1XY", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "14"},
        {.call = "DL1XY", .band = "40m", .time = "10:03", .mode = "CW", .rx = "28"},
        {.call = "XX9XX", .band = "20m", .time = "10:04", .mode = "RTTY", .rx = "001"},
        {.call = "3Y0AA", .band = "15m", .time = "10:05", .mode = "CW", .rx = "38"},
        {.call = "G3ABC", .band = "80m", .time = "10:06", .mode = "FT8", .rx = "IO91"},
        {.call = "G3ABC", .band = "80m", .time = "10:07", .mode = "RTTY", .rx = "IO92"},
        {.call = "JA1AA", .band = "10m", .time = "10:08", .mode = "PSK", .rx = "25"},
        {.call = "K1ABC", .band = "40m", .time = "10:09", .mode = "CW", .rx = "5 TX"},
        {.call = "VK3AB", .band = "20m", .time = "10:10", .mode = "SSB", .rx = "30"},
        {.call = "VK3AB", .band = "20m", .time = "10:11", .mode = "FM", .rx = "30"},
        {.call = "OK1ABC", .band = "2m", .time = "10:12", .mode = "CW", .rx = "001 JO60AA"},
        {.call = "OK1ABC", .band = "2m", .time = "10:13", .mode = "SSB", .rx = "002 JO70AA"},
        {.call = "SM5AA", .band = "70cm", .time = "10:14", .mode = "CW", .rx = "001 JO89AB"},
        {.call = "UA3AA", .band = "160m", .time = "10:15", .mode = "CW", .rx = "MA"},
        {.call = "PY1AA", .band = "6m", .time = "10:16", .mode = "SSB", .rx = "11"},
        {.call = "XX9XX", .band = "20m", .time = "10:17", .mode = "CW", .rx = "002"},
        {.call = "K1ABC", .band = "20m", .time = "10:18", .mode = "CW", .rx = "5 OH"},
        {.call = "F1AA", .band = "20m", .time = "10:19", .mode = "RTTY", .rx = "5"},
        {.call = "SM5AA", .band = "80m", .time = "10:20", .mode = "CW", .rx = "001 JO89AB"},
        {.call = "SM5AA", .band = "80m", .time = "10:21", .mode = "CW", .rx = "002 JO99AB"},
    };
    std::vector<Step> steps;
    for (const HQ &q : qsos)
        steps.push_back({.q = q});
    return steps;
}

// Test names from class names (display names hold blanks and umlauts).
std::string generatedLogTestName(const ::testing::TestParamInfo<size_t> &info)
{
    QString name = builtModuleRows().at(info.param)->className;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    return name.toStdString() + "_" + std::to_string(info.param);
}

class GeneratedLogInvariants : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }

    const ModuleRow &row() const { return *builtModuleRows().at(GetParam()); }
    ModuleFactory factory() const { return registeredFactory(row()); }

private:
    ExtraCountryRows m_countries{{{.prefix = "3Y", .dxcc = "3Y", .adif = 24, .cnt = ""},
                                  {.prefix = "SM", .dxcc = "SM", .adif = 284, .cnt = "Eu", .cq = 14, .itu = 18}}};
};

} // namespace

TEST_P(GeneratedLogInvariants, EveryRoadRatesAlikeAndARecountChangesNothing)
{
    SCOPED_TRACE(row().displayName.toStdString());
    for (const bool continent : {true, false}) {
        SCOPED_TRACE(continent ? "own continent set" : "no own continent");
        const ModuleCase c{.name = "generated log", .settings = generatedLogSettings(row(), continent),
                           .steps = generatedLogSteps()};
        // The log is generated once on the save road: every other road is
        // compared with it, and the plain recount runs on it.
        ModuleHarness saved(factory(), c.settings);
        for (const Step &s : c.steps)
            saved.run(s);
        const C_QsoList savedRows = saved.rows();
        for (const Road road : {Road::Net, Road::Import, Road::BulkImport}) {
            const QStringList differences = roadDifferences(factory(), c, road, savedRows);
            EXPECT_TRUE(differences.isEmpty()) << qPrintable(differences.join(u'\n'));
        }
        const QStringList recounted = recountDifferences(saved);
        EXPECT_TRUE(recounted.isEmpty()) << qPrintable(recounted.join(u'\n'));
        const QStringList editedAndRecounted = recountDifferences(factory(), c, true);
        EXPECT_TRUE(editedAndRecounted.isEmpty()) << qPrintable(editedAndRecounted.join(u'\n'));
    }
}

TEST_P(GeneratedLogInvariants, ALogWithoutTheQtcTableScoresAsOneWithAnEmptyTable)
{
    SCOPED_TRACE(row().displayName.toStdString());
    struct Score {
        QStringList lines;
        qint64 points = 0, multipliers = 0, claimed = 0;
    };
    auto scoreOf = [&](bool qtcTable) {
        ModuleHarness h(factory(), generatedLogSettings(row(), true));
        if (qtcTable) {
            EXPECT_TRUE(h.store()->addWaedcTable());
        }
        for (const Step &s : generatedLogSteps())
            h.run(s);
        Contests &m = h.module();
        return Score{m.getScroreLines(), m.getQsoPoints(), m.getMultipliers(),
                     m.implements(Op::ClaimedScore) ? m.getClaimedScore() : 0};
    };
    const Score without = scoreOf(false);
    const Score with = scoreOf(true);
    EXPECT_EQ(without.lines, with.lines);
    EXPECT_EQ(without.points, with.points);
    EXPECT_EQ(without.multipliers, with.multipliers);
    EXPECT_EQ(without.claimed, with.claimed);
}

INSTANTIATE_TEST_SUITE_P(Registry, GeneratedLogInvariants, ::testing::Range<size_t>(0, builtModuleRows().size()),
                         generatedLogTestName);
