#include "platform/LargeLists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace tvk::platform;

namespace {

// A record of 1 KiB: a list of a few thousand is a large one.
struct Record {
    int index = -1;
    char filler[1020] = {};
};

} // namespace

// Lists filled one record at a time keep every record in order; a likely
// size is asked only once the list is large, and the list then grows to it
// at once, or grows on when the guess was too small.
TEST(LargeLists, FilledInPlaceWithOrWithoutALikelySize)
{
    struct Case {
        const char *name;
        int records;
        qsizetype guess;  // -1: none given
        bool asked;
        qsizetype capacity;  // after the fill; 0: anything that holds the records
    };
    const Case cases[] = {
        {"small list, never asked", 100, 5000, false, 0},
        {"no guess", 10000, -1, false, 0},
        {"exact guess", 6000, 6000, true, 6000},
        {"guess too large: room only", 5000, 20000, true, 20000},
        {"guess too small: grows on", 9000, 4000, true, 0},
        {"guess of nothing", 5000, 0, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Record> list;
        int asked = 0;
        for (int i = 0; i < c.records; ++i) {
            Record &r = c.guess < 0 ? emplaceLarge(list) : emplaceLarge(list, [&] {
                ++asked;
                return c.guess;
            });
            r.index = i;
            std::memset(r.filler, i & 0x7F, sizeof r.filler);
        }
        ASSERT_EQ(list.size(), c.records);
        for (int i = 0; i < c.records; ++i) {
            ASSERT_EQ(list[i].index, i);
            ASSERT_EQ(list[i].filler[sizeof list[i].filler - 1], char(i & 0x7F));
        }
        EXPECT_EQ(asked > 0, c.asked);
        if (c.capacity > 0) {
            EXPECT_EQ(list.capacity(), c.capacity);
        }
    }
}

#ifdef Q_OS_LINUX
#include <QTest>

#include <sys/mman.h>
#include <unistd.h>

#include "support/TestSupport.h"

namespace {

// The pages of [at, at + bytes) that are in memory.
std::size_t residentPages(const char *at, std::size_t bytes)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in((bytes + page - 1) / page);
    if (mincore(const_cast<char *>(at), bytes, in.data()) != 0)
        return 0;
    std::size_t n = 0;
    for (unsigned char c : in)
        n += c & 1;
    return n;
}

} // namespace

// The warmer faults in the pages a little ahead of what is filled, no
// further, keeps what the filling thread writes meanwhile, and leaves a
// block alone once stopped.
TEST(LargeLists, PagesAreMadeReadyAheadOfTheFill)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = PageWarmer::kAheadBytes * 4;
    void *map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto *block = static_cast<char *>(map);
    {
        PageWarmer warmer;
        const std::size_t filled = std::size_t(1) << 20;
        std::memset(block, 0x5A, filled);
        warmer.follow(block, bytes, filled);
        const std::size_t ahead = filled + PageWarmer::kAheadBytes;
        ASSERT_TRUE(QTest::qWaitFor([&] { return residentPages(block, ahead) * page >= ahead - page; },
                                    tvk::test::kPeerDeadlineMs))
            << "the pages just ahead of the fill are not made ready";
        // Nothing far past what is filled.
        EXPECT_EQ(residentPages(block + ahead + page, bytes - ahead - page), 0u);
        for (std::size_t i = 0; i < filled; i += 4096)
            ASSERT_EQ(block[i], 0x5A);
        warmer.stop();
        // The block is no longer looked at: it may go.
    }
    ASSERT_EQ(munmap(map, bytes), 0);
}
#endif
