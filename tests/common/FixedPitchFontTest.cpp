// Views whose columns must line up get a face that really is fixed-pitch,
// whatever the desktop's monospace alias points at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QTemporaryDir>

#include "common/ui/FixedPitchFont.h"
#include "support/TestSupport.h"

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

namespace {

constexpr const char *kProbeOut = "TVK_FIXED_PITCH_PROBE_OUT";

// A desktop whose "monospace" alias points at a proportional face, as some
// font packages leave it: only DejaVu Sans and DejaVu Sans Mono are shown.
constexpr const char *kLyingFonts = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <selectfont>
    <acceptfont><glob>*/DejaVuSans.ttf</glob><glob>*/DejaVuSansMono.ttf</glob></acceptfont>
    <rejectfont><glob>*</glob></rejectfont>
  </selectfont>
  <match target="pattern">
    <test name="family"><string>monospace</string></test>
    <edit name="family" mode="assign" binding="strong"><string>DejaVu Sans</string></edit>
  </match>
  <match target="pattern">
    <edit name="family" mode="append_last"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";

} // namespace

// A font database that marks the proportional DejaVu Sans as fixed-pitch
// (a font whose own tables claim so, or a desktop rule): its fonts are read
// into a cache of the test's own, so the rule applies.
constexpr const char *kFontsMarkedFixed = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>%1</cachedir>
  <selectfont>
    <acceptfont><glob>*/DejaVuSans.ttf</glob><glob>*/DejaVuSansMono.ttf</glob></acceptfont>
    <rejectfont><glob>*</glob></rejectfont>
  </selectfont>
  <match target="scan">
    <test name="family"><string>DejaVu Sans</string></test>
    <edit name="spacing" mode="assign"><const>mono</const></edit>
  </match>
</fontconfig>
)";

// The child of the tests below: what the helper picks, one value a line.
QByteArray probeFixedPitchFonts()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont picked = fixedPitchFont(12);
    const QFontMetricsF m(picked);
    const QFont named = fixedPitchFont(QStringLiteral("DejaVu Sans"), 12);
    return QStringLiteral("%1\n%2\n%3\n%4\n%5\n%6\n")
        .arg(QFontInfo(system).family(), QFontInfo(picked).family())
        .arg(m.horizontalAdvance(QStringLiteral("iiii")))
        .arg(m.horizontalAdvance(QStringLiteral("WWWW")))
        .arg(QFontDatabase::isFixedPitch(QStringLiteral("DejaVu Sans")) ? QStringLiteral("marked fixed")
                                                                          : QStringLiteral("not marked"))
        .arg(QFontInfo(named).family())
        .toUtf8();
}

// Runs the child with a font set; its lines.
QStringList fixedPitchFontsWith(const QString &fontsConf)
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString conf = dir.filePath(QStringLiteral("fonts.conf"));
    const QString out = dir.filePath(QStringLiteral("picked.txt"));
    {
        QFile f(conf);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString(fontsConf).replace(QStringLiteral("%1"), dir.filePath(QStringLiteral("cache"))).toUtf8());
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TVK_TEST_FONTCONFIG"), conf);
    env.insert(QString::fromLatin1(kProbeOut), out);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FixedPitchFontChild.*")});
    EXPECT_TRUE(child.waitForFinished(tvk::test::kPeerDeadlineMs)) << "the child did not end";
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

TEST(FixedPitchFontChild, writesWhatTheHelperPicks)
{
    const QString out = qEnvironmentVariable(kProbeOut);
    if (out.isEmpty())
        GTEST_SKIP() << "helper of the FixedPitchFont tests that hand it a font set";
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(probeFixedPitchFonts());
}

TEST(FixedPitchFont, aMonospaceAliasThatIsProportionalIsPassedOver)
{
    if (!QFile::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")))
        GTEST_SKIP() << "skipped: fonts-dejavu-core is not installed";
    const QStringList lines = fixedPitchFontsWith(QString::fromLatin1(kLyingFonts));
    ASSERT_GE(lines.size(), 4) << "the child wrote nothing";
    // The desktop's own fixed font is the proportional face here ...
    EXPECT_EQ(lines[0].toStdString(), "DejaVu Sans");
    // ... and the helper passes it over for a face whose glyphs share one width.
    EXPECT_EQ(lines[1].toStdString(), "DejaVu Sans Mono");
    EXPECT_EQ(lines[2].toStdString(), lines[3].toStdString());
}

// A face the font database marks fixed-pitch is still measured before it is
// taken: asked for by name, the proportional face gives way to a real one.
TEST(FixedPitchFont, aNamedFaceMarkedFixedButProportionalIsPassedOver)
{
    if (!QFile::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")))
        GTEST_SKIP() << "skipped: fonts-dejavu-core is not installed";
    const QStringList lines = fixedPitchFontsWith(QString::fromLatin1(kFontsMarkedFixed));
    ASSERT_GE(lines.size(), 6) << "the child wrote nothing";
    ASSERT_EQ(lines[4].toStdString(), "marked fixed");  // what the database says
    EXPECT_EQ(lines[5].toStdString(), "DejaVu Sans Mono");
}
