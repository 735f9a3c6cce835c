// Assembling 27 00 waveform frames into sweeps, and the automatic reference.
#include <gtest/gtest.h>

#include "rig/scope/IcomScopeWaveform.h"

using namespace tvk::rig::scope;

namespace {

// Two decimal digits in one byte, for 0 to 99: 11 becomes 0x11, not 0x0B.
quint8 bcdByte(int v) { return quint8(((v / 10) << 4) | (v % 10)); }

// 27 00 <scope> <n> <last> …
QByteArray head(int scope, int n, int last)
{
    QByteArray f;
    f.append(char(0x27)).append(char(0x00)).append(char(scope)).append(char(bcdByte(n))).append(char(bcdByte(last)));
    return f;
}

// Builds 17 bytes: the five of head(), a zero for centre mode, five BCD bytes each for centre and
// half span, and a zero out-of-range flag. In a single-frame sweep the points start right behind,
// at index 17.
QByteArray centreHeader(int scope, int last, const QByteArray &centre, const QByteArray &half)
{
    QByteArray f = head(scope, 1, last);
    f.append(char(0x00)).append(centre).append(half).append(char(0x00));
    return f;
}

// BCD with the low byte first: read backwards the bytes are 01 45 50 00 00, that is 145500000 Hz.
const QByteArray kCentre1455 = QByteArray::fromHex("0000504501");  // 145.5 MHz
const QByteArray kHalf50 = QByteArray::fromHex("0000050000");      // 50 kHz

// Since 7 and 256 share no factor, the values run through all 256 bytes before repeating, so a
// block of points stored at the wrong place shows up in a comparison.
quint8 pointValue(int i) { return quint8((i * 7 + 3) % 256); }

// from is the index within the whole sweep, not within the frame; it keeps the pattern running on
// from one frame to the next.
QByteArray dataFrame(int scope, int n, int last, int from, int count)
{
    QByteArray f = head(scope, n, last);
    for (int i = 0; i < count; ++i)
        f.append(char(pointValue(from + i)));
    return f;
}

QByteArray singleFrameSweep(int points)
{
    QByteArray f = centreHeader(0, 1, kCentre1455, kHalf50);
    for (int i = 0; i < points; ++i)
        f.append(char(pointValue(i)));
    return f;
}

} // namespace

TEST(IcomScopeWaveform, aSingleFrameAndTheMultiFrameFormGiveTheSameSweep)
{
    IcomScopeAssembler single(ScopeRadio::IC9700), multi(ScopeRadio::IC9700);
    const QByteArray one = singleFrameSweep(475);
    // 17 header bytes and 475 points.
    ASSERT_EQ(one.size(), 492);
    const ScopeFrameResult r1 = single.addFrame(one);
    ASSERT_TRUE(r1.sweep);
    ASSERT_EQ(r1.sweep->values.size(), 475);
    // 160 is full scale on this radio, so the first point, 3, is read as 3 / 160.
    EXPECT_DOUBLE_EQ(r1.sweep->values[0], pointValue(0) / 160.0);

    EXPECT_FALSE(multi.addFrame(centreHeader(0, 11, kCentre1455, kHalf50)).sweep);
    std::optional<ScopeSweep> last;
    // Frame 1 carried the header, so frame n starts at point (n - 2) × 50. Nine full frames give
    // 450 points and frame 11 brings the remaining 25.
    for (int n = 2; n <= 11; ++n) {
        const int count = n == 11 ? 25 : 50;
        const ScopeFrameResult r = multi.addFrame(dataFrame(0, n, 11, (n - 2) * 50, count));
        if (n < 11)
            EXPECT_FALSE(r.sweep) << n;
        else
            last = r.sweep;
    }
    ASSERT_TRUE(last);
    EXPECT_EQ(last->values, r1.sweep->values);
    // The pattern is 0 at index 219 (219 × 7 + 3 = 1536 = 6 × 256) and next at 475, one past the
    // end, so a count that ran too far would be noticed.
    int zeros = 0;
    for (int i = 0; i < 475; ++i)
        zeros += pointValue(i) == 0;
    EXPECT_EQ(last->zeros, zeros);
}

TEST(IcomScopeWaveform, incompleteAndMisplacedFrames)
{
    // A sweep is handed out when the last frame arrives, not when all have been counted: frame 11
    // completes one even on a fresh assembler. A header needs 17 bytes; with exactly 17 in a
    // single-frame sweep, the span is reported but there are no points.
    struct Case {
        const char *name;
        QByteArray frame;
        bool header, sweep;
    } cases[] = {
        {"frame 10 alone", dataFrame(0, 10, 11, 400, 50), false, false},
        {"sequence 0", dataFrame(0, 0, 11, 0, 50), false, false},
        {"14 bytes", dataFrame(0, 2, 11, 0, 9), false, false},
        {"fixed header of 16 bytes", QByteArray::fromHex("2700000111010000001401000010140000").left(16), false, false},
        {"short single header", centreHeader(0, 1, kCentre1455, kHalf50), true, false},
        {"frame beyond the sweep", dataFrame(0, 13, 11, 0, 50), false, false},
        {"frame 11 completes", dataFrame(0, 11, 11, 450, 25), false, true},
    };
    for (const Case &c : cases) {
        // A new assembler for each row, so that no header or points carry over.
        IcomScopeAssembler a(ScopeRadio::IC9700);
        const ScopeFrameResult r = a.addFrame(c.frame);
        EXPECT_EQ(bool(r.header), c.header) << c.name;
        EXPECT_EQ(bool(r.sweep), c.sweep) << c.name;
    }
}

TEST(IcomScopeWaveform, headersGiveTheSpan)
{
    IcomScopeAssembler a(ScopeRadio::IC9700);
    const ScopeFrameResult r = a.addFrame(centreHeader(0, 11, kCentre1455, kHalf50));
    ASSERT_TRUE(r.header);
    EXPECT_TRUE(r.header->centreMode);
    EXPECT_DOUBLE_EQ(r.header->centre, 145500.0);
    EXPECT_DOUBLE_EQ(r.header->start, 145450.0);
    EXPECT_DOUBLE_EQ(r.header->end, 145550.0);
    // The assembler also remembers the start for each scope, apart from the result it returned.
    EXPECT_DOUBLE_EQ(a.startFrequency(0), 145450.0);

    // Fixed mode, out of range, as a single-frame sweep: span yes, points no.
    QByteArray fixed = head(0, 1, 1);
    // In fixed mode the two BCD fields are the lower and upper edge, not centre and half span:
    // 14000 and 14050 kHz.
    fixed.append(char(0x01)).append(QByteArray::fromHex("0000001400")).append(QByteArray::fromHex("0000051400"));
    fixed.append(char(0x01));
    fixed.append(QByteArray(475, char(0x40)));
    const ScopeFrameResult f = a.addFrame(fixed);
    ASSERT_TRUE(f.header);
    EXPECT_FALSE(f.header->centreMode);
    EXPECT_TRUE(f.header->outOfRange);
    EXPECT_DOUBLE_EQ(f.header->start, 14000.0);
    EXPECT_DOUBLE_EQ(f.header->end, 14050.0);
    EXPECT_FALSE(f.sweep);
    // Index 16 is the out-of-range flag. Clearing it alone makes the same bytes yield a sweep, so
    // the flag was what held the points back.
    fixed[16] = 0x00;
    EXPECT_TRUE(a.addFrame(fixed).sweep);
}

TEST(IcomScopeWaveform, theIc7300ReadsASweepAsTheIc9700Does)
{
    IcomScopeAssembler ic9700(ScopeRadio::IC9700), ic7300(ScopeRadio::IC7300);
    QVector<double> from9700, from7300;  // the values of the last sweep of each
    const QByteArray header = centreHeader(0, 11, kCentre1455, kHalf50);
    ic9700.addFrame(header);
    const ScopeFrameResult h = ic7300.addFrame(header);
    ASSERT_TRUE(h.header);
    EXPECT_DOUBLE_EQ(h.header->start, 145450.0);
    EXPECT_DOUBLE_EQ(h.header->end, 145550.0);
    for (int n = 2; n <= 11; ++n) {
        const QByteArray d = dataFrame(0, n, 11, (n - 2) * 50, n == 11 ? 25 : 50);
        const ScopeFrameResult a = ic9700.addFrame(d), b = ic7300.addFrame(d);
        if (a.sweep)
            from9700 = a.sweep->values;
        if (b.sweep)
            from7300 = b.sweep->values;
    }
    // Two empty vectors would compare equal, so both radios must first have delivered a sweep.
    ASSERT_FALSE(from9700.isEmpty());
    ASSERT_FALSE(from7300.isEmpty());
    EXPECT_EQ(from7300, from9700);
}

TEST(IcomScopeWaveform, theIc7610KeepsMainAndSubApart)
{
    IcomScopeAssembler a(ScopeRadio::IC7610);
    // One assembler serves both scopes in turn. The different fill bytes show whose points ended
    // up in the sweep.
    for (int scope : {0, 1}) {
        std::optional<ScopeSweep> sweep;
        a.addFrame(centreHeader(scope, 15, kCentre1455, kHalf50));
        for (int n = 2; n <= 15; ++n) {
            QByteArray d = head(scope, n, 15);
            // 200 does not fit a signed char, so the assembler has to read points as unsigned
            // bytes to reach 200 / 200 = 1.0.
            d.append(QByteArray(50, char(scope ? 200 : 100)));
            if (auto s = a.addFrame(d).sweep) {
                EXPECT_EQ(n, 15);
                sweep = s;
            }
        }
        ASSERT_TRUE(sweep) << scope;
        EXPECT_EQ(sweep->scope, scope);
        // Fourteen data frames carry 700 points, of which the sweep keeps 690.
        ASSERT_EQ(sweep->values.size(), 690);
        EXPECT_DOUBLE_EQ(sweep->values[689], (scope ? 200 : 100) / 200.0);
    }
}

TEST(IcomScopeWaveform, automaticReference)
{
    // Fewer zeros than low moves the level down by 0.5 and more than high moves it up by 0.5.
    // Between the two, or already at -20 or 20, there is no result.
    struct Case {
        double level;
        int zeros, low, high;
        std::optional<double> result;
    } cases[] = {
        {-20.0, 250, 300, 400, std::nullopt}, {-19.5, 250, 300, 400, -20.0}, {19.5, 420, 300, 400, 20.0},
        {20.0, 420, 300, 400, std::nullopt},  {0.0, 350, 300, 400, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(autoReferenceStep(c.level, c.zeros, c.low, c.high), c.result) << c.level << " " << c.zeros;

    // Far from the thresholds 300 and 500 the step is 1.5, close to them 0.5: 100 zeros give -1.5
    // and 250 give -0.5. Where 1.5 would overshoot the range, 0.5 is used instead: 8.5 reaches
    // 10.0, but 9.0 goes to 9.5.
    struct Case7610 {
        double level;
        int zeros;
        std::optional<double> result;
    } big[] = {
        {0.0, 100, -1.5}, {-29.0, 100, -29.5}, {0.0, 250, -0.5}, {8.5, 800, 10.0},
        {9.0, 800, 9.5},  {10.0, 800, std::nullopt}, {0.0, 400, std::nullopt},
    };
    for (const Case7610 &c : big) {
        AutoReference7610 r;
        // Ten sweeps pass without a result and the eleventh decides. The counter then returns to 0
        // even if that decision was to leave the level alone.
        for (int i = 0; i < 10; ++i)
            EXPECT_FALSE(r.sweepDone(true, c.level, c.zeros, 300, 500));
        EXPECT_EQ(r.sweepDone(true, c.level, c.zeros, 300, 500), c.result) << c.level << " " << c.zeros;
        EXPECT_EQ(r.counter(), 0);
    }
    // Sweeps are counted while the function is off too, so the first one after switching on acts
    // at once.
    AutoReference7610 off;
    for (int i = 0; i < 30; ++i)
        EXPECT_FALSE(off.sweepDone(false, 0.0, 0, 300, 500));
    EXPECT_TRUE(off.sweepDone(true, 0.0, 0, 300, 500));

    EXPECT_TRUE(autoRefThresholdsValid(300, 400));
    EXPECT_FALSE(autoRefThresholdsValid(400, 300));
    EXPECT_FALSE(autoRefThresholdsValid(400, 400));
    EXPECT_EQ(autoRefFallbacks(QStringLiteral("IC-9700")).high, 400);
    EXPECT_EQ(autoRefFallbacks(QStringLiteral("IC-7610")).high, 500);
}
