// The lock-order check: locks taken in rising rank pass, a lock taken while
// one of the same or a higher rank is held is reported with both names.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/LockOrder.h"

using namespace tvk::platform;

namespace {

// Catches the reports of one test instead of failing it.
struct CaughtReports {
    std::vector<std::string> reports;
    lockorder::Handler previous;
    CaughtReports()
    {
        previous = lockorder::setViolationHandler(
            [this](const char *held, const char *taken) { reports.push_back(std::string(taken) + " after " + held); });
    }
    ~CaughtReports() { lockorder::setViolationHandler(previous); }
};

struct Lock {
    LockRank rank;
    const char *name;
    void take() const
    {
        lockorder::check(this, rank, name);
        lockorder::held(this, rank, name);
    }
    void release() const { lockorder::released(this); }
};

} // namespace

TEST(LockOrder, NamesBothLocksOfAPairTakenOutOfOrder)
{
    const Lock opening{LockRank::LogbookOpening, "opening"};
    const Lock gate{LockRank::LogbookGate, "gate"};
    const Lock ledger{LockRank::CountLedger, "ledger"};
    const Lock otherGate{LockRank::LogbookGate, "other gate"};
    const Lock contest{LockRank::ContestGate, "contest"};
    struct Case {
        std::vector<const Lock *> order;
        std::vector<std::string> reports;
    } cases[] = {
        {{&opening, &gate, &ledger, &contest}, {}},
        {{&gate, &contest}, {}},
        {{&gate, &gate}, {}},  // the same lock again (a nested read)
        {{&ledger, &gate}, {"gate after ledger"}},
        {{&gate, &opening}, {"opening after gate"}},
        {{&contest, &ledger}, {"ledger after contest"}},
        {{&gate, &otherGate}, {"other gate after gate"}},
        {{&opening, &ledger, &gate}, {"gate after ledger"}},
    };
    for (const Case &c : cases) {
        CaughtReports caught;
        for (const Lock *l : c.order)
            l->take();
        for (auto it = c.order.rbegin(); it != c.order.rend(); ++it)
            (*it)->release();
        EXPECT_EQ(caught.reports, c.reports) << c.order.front()->name << " first";
        EXPECT_EQ(lockorder::heldCount(), 0);
    }
}

// Once a lock is let go, a lower one may be taken; the locks of another
// thread are not this thread's.
TEST(LockOrder, OnlyTheLocksThisThreadHoldsCount)
{
    CaughtReports caught;
    const Lock gate{LockRank::LogbookGate, "gate"};
    const Lock ledger{LockRank::CountLedger, "ledger"};
    ledger.take();
    ledger.release();
    gate.take();
    gate.release();
    ledger.take();
    std::thread([&] {
        gate.take();
        gate.release();
    }).join();
    ledger.release();
    EXPECT_TRUE(caught.reports.empty());

    RankedRecursiveMutex first(LockRank::LogbookGate, "first");
    RankedRecursiveMutex second(LockRank::CountLedger, "second");
    {
        std::lock_guard a(second);
        std::lock_guard again(second);
        std::lock_guard b(first);
    }
    EXPECT_EQ(caught.reports, std::vector<std::string>{"first after second"});
    EXPECT_EQ(lockorder::heldCount(), 0);
}
