// Views whose columns must line up get a face that really is fixed-pitch,
// whatever the desktop's monospace alias points at.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>

#include "common/ui/FixedPitchFont.h"

using tvk::common::ui::fixedPitchFamily;
using tvk::common::ui::fixedPitchFont;

namespace {

void expectColumnsLineUp(const QFont &font, const char *what)
{
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << what << ": " << qPrintable(QFontInfo(font).family());
    const QFontMetricsF m(font);
    EXPECT_DOUBLE_EQ(m.horizontalAdvance(QStringLiteral("iiii")), m.horizontalAdvance(QStringLiteral("WWWW")))
        << what << ": " << qPrintable(QFontInfo(font).family());
}

} // namespace

TEST(FixedPitchFont, everyRoadGivesAFaceWhoseGlyphsShareOneWidth)
{
    ASSERT_FALSE(fixedPitchFamily().isEmpty());
    expectColumnsLineUp(fixedPitchFont(), "desktop size");
    expectColumnsLineUp(fixedPitchFont(13), "13 pt");
    EXPECT_EQ(fixedPitchFont(13).pointSizeF(), 13.0);
    // A named face that is missing (or proportional) gives way to the fixed one.
    for (const char *family : {"No Such Face Anywhere", "DejaVu Sans"}) {
        const QFont f = fixedPitchFont(QString::fromLatin1(family), 11);
        expectColumnsLineUp(f, family);
        EXPECT_EQ(f.pointSizeF(), 11.0) << family;
    }
    // The fixed family itself is taken as asked.
    EXPECT_EQ(QFontInfo(fixedPitchFont(fixedPitchFamily(), 9)).family(), fixedPitchFamily());
}
