// The IC-705 weather line read by another program: Dire Wolf's decode_aprs
// (Debian's direwolf 1.6) decodes the line wrapped as an APRS position-weather
// packet, and the direction, gust, temperature, rain, humidity and pressure
// it reads are those of the station reading. The speed is left out: APRS
// reads that field in knots, the radio's line carries miles per hour.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>

#include "rig/icom/IcomWeatherLine.h"

namespace tvk::rig::icom {
namespace {

// What decode_aprs prints for the packet, colours taken out.
QString decodeAprs(const QString &tool, const QByteArray &packet)
{
    QProcess p;
    p.start(tool, {});
    p.write(packet + '\n');
    p.closeWriteChannel();
    if (!p.waitForFinished(10000))
        return {};
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    out.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]")));
    return out;
}

std::optional<double> field(const QString &out, const QString &pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(out);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

TEST(DirewolfWeatherTest, decodeAprsReadsTheWeatherLineAsTheStationMeasuredIt)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("decode_aprs"));
    if (tool.isEmpty())
        GTEST_SKIP() << "skipped: decode_aprs (direwolf) is not installed";

    const auto km = [](double v) { return std::optional<double>(v); };
    const IcomWeatherReading cases[] = {
        {km(225), km(10), km(20), km(15.0), km(0), km(0.5), km(80), km(1013.2)},
        {km(90), km(18), km(32), km(37.8), km(3.0), km(87.6), km(50), km(1020.0)},
        {km(0), km(0), std::nullopt, km(-20.0), std::nullopt, std::nullopt, km(100), km(987.6)},
        {km(359), km(5), km(9), km(-1.0), km(1.2), km(12.7), km(5), km(1040.9)},
    };
    for (const IcomWeatherReading &r : cases) {
        const QByteArray line = icomWeatherLine(r);
        SCOPED_TRACE(line.trimmed().toStdString());
        ASSERT_TRUE(line.endsWith("\r\n"));
        const QByteArray packet = "N0CALL>APRS:!4903.50N/07201.75W_" + line.trimmed();
        const QString out = decodeAprs(tool, packet);
        ASSERT_TRUE(out.contains(QStringLiteral("Weather Report"))) << out.toStdString();

        EXPECT_EQ(field(out, QStringLiteral("direction (\\d+)")), std::optional<double>(std::round(*r.windAngle)));
        if (r.windGust)
            EXPECT_EQ(field(out, QStringLiteral("gust (\\d+)")), std::round(*r.windGust * 0.62137119));
        else
            EXPECT_FALSE(field(out, QStringLiteral("gust (\\d+)")));
        EXPECT_EQ(field(out, QStringLiteral("temperature (-?\\d+)")), std::round(*r.temperature * 9 / 5 + 32));
        // Hundredths of an inch on the line, inches with two decimals read back.
        if (r.currentRain)
            EXPECT_NEAR(*field(out, QStringLiteral("rain ([\\d.]+) in last hour")), *r.currentRain / 25.4, 0.0051);
        else
            EXPECT_FALSE(field(out, QStringLiteral("rain ([\\d.]+) in last hour")));
        if (r.rain24) {
            EXPECT_NEAR(*field(out, QStringLiteral("rain ([\\d.]+) in last 24 hours")), *r.rain24 / 25.4, 0.0051);
        }
        EXPECT_EQ(field(out, QStringLiteral("humidity (\\d+)")), std::round(*r.humidity));
        // decode_aprs gives inches of mercury with two decimals (its factor
        // 0.0295333727 inHg per hPa): back in hPa within that rounding.
        EXPECT_NEAR(*field(out, QStringLiteral("barometer ([\\d.]+)")) / 0.0295333727, *r.pressure, 0.18);
    }
}

} // namespace
} // namespace tvk::rig::icom
