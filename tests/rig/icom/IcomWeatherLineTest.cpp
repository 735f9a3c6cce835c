// The weather line for the IC-705's data port: conversions, rounding, dots
// for missing values and every field held to its width.
#include <gtest/gtest.h>

#include "rig/icom/IcomWeatherLine.h"

namespace tvk::rig::icom {
namespace {

// Feeds a table of readings through icomWeatherLine and compares the whole line, CR LF included,
// so one misplaced character fails the row.
TEST(IcomWeatherLineTest, readingsBecomeFixedWidthLines)
{
    const std::nullopt_t none = std::nullopt;
    const struct {
        const char *what;
        // In the example row 10.0 and 20.0 become 006 and 012, as km/h to mph gives, and 15.0
        // becomes 59 °F. Humidity 100 is written 00, the same text that -3.0 is held to.
        IcomWeatherReading r;
        const char *line;
    } cases[] = {
        {"the example", {225.0, 10.0, 20.0, 15.0, 0.0, 0.5, 80.0, 1013.2}, "225/006g012t059r000p002P...h80b10132"},
        {"nothing known", {none, none, none, none, none, none, none, none}, ".../...g...t...r...p...P...h..b....."},
        {"frost", {0.0, 0.0, 0.0, -20.6, 0.0, 0.0, 100.0, 980.0}, "000/000g000t-05r000p000P...h00b09800"},
        {"halves to even", {2.5, none, none, none, none, none, 42.5, none}, "002/...g...t...r...p...P...h42b....."},
        {"too large stays in its field",
         {400.0, 2000.0, 5000.0, 700.0, 900.0, 5000.0, 99.4, 20000.0},
         "360/999g999t999r999p999P...h99b99999"},
        {"too cold stays in its field", {none, -5.0, none, -100.0, -1.0, none, -3.0, -1.0},
         ".../000g...t-99r000p...P...h00b00000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(icomWeatherLine(c.r), QByteArray(c.line) + "\r\n");
        // 36 characters of text plus CR LF, whatever is missing or out of range.
        EXPECT_EQ(icomWeatherLine(c.r).size(), 38);
    }
}

} // namespace
} // namespace tvk::rig::icom
