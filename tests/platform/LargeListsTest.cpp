#include "platform/LargeLists.h"

#include <gtest/gtest.h>

#include <cstring>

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
        if (c.capacity > 0)
            EXPECT_EQ(list.capacity(), c.capacity);
    }
}
