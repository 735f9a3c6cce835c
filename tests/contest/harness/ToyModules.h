#pragma once
// Small rule-driven modules of the tests: each shows one shape of the
// engines (a per-band contest, a whole-log one with mode keys, one with a
// time window), plus deliberately faulty ones the harness and the
// invariants must catch.
#include <QString>

#include <memory>
#include <vector>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::test {

// Call + band per band; 3 points for another continent, 1 for the own
// entity, else 2; WPX prefixes per band.
class ToyPerBandContest : public contest::RuleDrivenModule {
public:
    explicit ToyPerBandContest(const contest::ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static contest::ContestRules rules(const contest::Settings &settings);

protected:
    ToyPerBandContest(const contest::ModuleContext &ctx, Builder builder) : RuleDrivenModule(ctx, std::move(builder)) {}
};

// Call + band + mode over the whole log, gate first (CW and SSB only);
// entities and CQ zones from the exchange, credited once in the whole log.
class ToyWholeLogContest : public contest::RuleDrivenModule {
public:
    explicit ToyWholeLogContest(const contest::ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static contest::ContestRules rules(const contest::Settings &settings);
};

// Call + band again after two hours; the received exchange is a
// multiplier per band inside the same window.
class ToyWindowContest : public contest::RuleDrivenModule {
public:
    explicit ToyWindowContest(const contest::ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static contest::ContestRules rules(const contest::Settings &settings);
};

// Faulty: its points read what the typing check left in the record.
class ToyTypingStateContest : public ToyPerBandContest {
public:
    using ToyPerBandContest::ToyPerBandContest;
    contest::Banner checkForDxccWhileTyping(contest::C_QsoClass &qso) override;

protected:
    contest::engine::Points rate(const contest::C_QsoClass &qso) const override;
};

// Faulty: it never marks a dupe when a QSO is saved.
class ToyNeverDupeContest : public ToyPerBandContest {
public:
    using ToyPerBandContest::ToyPerBandContest;
    void makePoints(contest::C_QsoClass &qso) const override;
};

// Lacks its dupe key.
class ToyMissingKeyContest : public contest::RuleDrivenModule {
public:
    explicit ToyMissingKeyContest(const contest::ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static contest::ContestRules rules(const contest::Settings &settings);
};

struct ToyModule {
    const char *name;
    ModuleFactory factory;
    std::vector<ModuleCase> cases;  // saved in time order by the invariants
};

// The consistent toy modules with a few QSOs each.
std::vector<ToyModule> consistentToyModules();

template <class M>
ModuleFactory toyFactory()
{
    return [](const contest::ModuleContext &ctx) { return std::make_shared<M>(ctx); };
}

} // namespace tvk::test
