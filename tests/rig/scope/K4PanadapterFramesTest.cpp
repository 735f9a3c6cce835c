// The K4 panadapter stream: cutting bytes into frames, decoding them, and
// what a window makes of one packet (bins of the span, groups, colours,
// markers).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rig/scope/K4PanadapterView.h"
#include "rig/scope/ScopeColorMap.h"
#include "rig/scope/K4_Panadapter.h"

using namespace tvk::rig::scope;

namespace {

// A frame as the radio sends it; fields as text, bins by a function.
QByteArray frame(quint8 seq, char id = 'A', const QByteArray &rate = "048000",
                 const QByteArray &centre = "00014074000", const QByteArray &ref = "-1100",
                 std::function<quint16(int)> bin = [](int) { return quint16(0); })
{
    // Bytes not written below stay zero, among them byte 4 and the stretch from 29 to 63.
    QByteArray f(K4FrameParser::kFrameSize, '\0');
    f.replace(0, 4, QByteArray(K4FrameParser::kPreamble, 4));
    f[5] = char(seq);
    f[6] = id;
    // Padding and truncating to the exact field width keeps replace() from changing the length of
    // the frame, which would shift the fields behind it.
    f.replace(7, 6, rate.leftJustified(6, ' ', true));
    f.replace(13, 11, centre.leftJustified(11, ' ', true));
    f.replace(24, 5, ref.leftJustified(5, ' ', true));
    // Bins are 16-bit values, high byte first, from byte 64 on; bin 2047 fills bytes 4158 and
    // 4159.
    for (int i = 0; i < 2048; ++i) {
        const quint16 v = bin(i);
        f[64 + 2 * i] = char(v >> 8);
        f[65 + 2 * i] = char(v & 0xFF);
    }
    return f;
}

// Keeps the packets a parser delivers. The sink captures this, so the object has to outlive the
// calls that use it. Holding the shared pointers also keeps the packets from going back to their
// pool.
struct Collected {
    QList<std::shared_ptr<K4_PA_Packet>> packets;
    std::function<void(std::shared_ptr<K4_PA_Packet>)> sink()
    {
        return [this](std::shared_ptr<K4_PA_Packet> p) { packets.append(std::move(p)); };
    }
};

} // namespace

TEST(K4Frames, cuttingTheStreamIntoFrames)
{
    const QByteArray one = frame(1), two = frame(2);
    const QByteArray noPreamble(5000, 'x');
    QByteArray at100 = QByteArray(100, 'j') + frame(7);
    // Leaves 100 junk bytes and the first 4100 bytes of the frame. The parser should drop the junk
    // and wait, and the row that follows supplies the rest from byte 4100.
    at100.truncate(4200);
    // A preamble that straddles the end of the searched stretch.
    const QByteArray straddling = QByteArray(4160, 'j') + frame(9);
    // packetsAfterEachRead holds running totals, not the packets of one read, and left is what
    // remains buffered after the last read. Of 5000 bytes without a preamble 4159 are thrown away;
    // the 841 left are too few for a frame, so the parser waits for more.
    struct Case {
        const char *name;
        QList<QByteArray> reads;
        QList<int> packetsAfterEachRead;
        qsizetype left;
        QList<int> sequences;
    } cases[] = {
        {"two frames in one read", {one + two}, {2}, 0, {1, 2}},
        {"one frame over three reads", {one.left(1000), one.mid(1000, 2000), one.mid(3000)}, {0, 0, 1}, 0, {1}},
        {"ten junk bytes before a frame", {QByteArray(10, 'j') + one}, {1}, 0, {1}},
        {"5000 bytes without a preamble", {noPreamble}, {0}, 841, {}},
        {"a preamble at 100 of 4200 bytes", {at100}, {0}, 4100, {}},
        {"the rest of that frame", {at100, frame(7).mid(4100)}, {0, 1}, 0, {7}},
        {"a preamble across the searched end", {straddling}, {1}, 0, {9}},
        {"a broken preamble before a frame", {QByteArray("\xFF\xFE\x01", 3) + one}, {1}, 0, {1}},
        {"a frame with a tail of the next", {one + two.left(50)}, {1}, 50, {1}},
    };
    for (const Case &c : cases) {
        // Unfinished bytes stay in the parser between reads, so each row needs its own.
        K4FrameParser parser;
        Collected got;
        for (int r = 0; r < c.reads.size(); ++r) {
            parser.append(c.reads[r].constData(), c.reads[r].size(), got.sink());
            EXPECT_EQ(got.packets.size(), c.packetsAfterEachRead[r]) << c.name << " read " << r;
        }
        EXPECT_EQ(parser.buffered(), c.left) << c.name;
        QList<int> seqs;
        for (const auto &p : got.packets)
            seqs.append(p->sequenceNumber);
        EXPECT_EQ(seqs, c.sequences) << c.name;
    }
}

TEST(K4Frames, decodingTheFields)
{
    // Rate and centre arrive as text in Hz and come out in kHz; the reference arrives in tenths of
    // a dB, so -1100 is -110. Leading blanks are skipped and reading stops at the first byte that
    // is no digit: 96k000 gives 96 Hz, or 0.096 kHz. A field that is not valid UTF-8 counts as 0
    // as a whole, even when it starts with digits like 48.
    struct Case {
        const char *name;
        QByteArray bytes;
        double sampleRate, centre, reference;
    } cases[] = {
        {"usual", frame(0, 'A', "048000", "00010000000", "-1100"), 48.0, 10000.0, -110.0},
        {"no leading zeros, blanks", frame(0, 'A', " 48000", "10000000", " -5"), 48.0, 10000.0, -0.5},
        {"fields that are no numbers", frame(0, 'A', "abcdef", "xyz", "--"), 0.0, 0.0, 0.0},
        {"a number stops at the first other byte", frame(0, 'A', "96k000", "14074000Hz", "12;34"), 0.096, 14074.0,
         1.2},
        {"bytes that are no UTF-8", frame(0, 'A', "48\xC3", "\xFF\xFE", "-1100"), 0.0, 0.0, -110.0},
    };
    for (const Case &c : cases) {
        K4_PA_Packet p;
        K4FrameParser::decode(c.bytes.constData(), p);
        EXPECT_DOUBLE_EQ(p.sampleRate, c.sampleRate) << c.name;
        EXPECT_DOUBLE_EQ(p.centerFrequency, c.centre) << c.name;
        EXPECT_DOUBLE_EQ(p.autoReference, c.reference) << c.name;
    }

    K4_PA_Packet p;
    // Bins are signed tenths of a dB with 10 added: 0xFC18 is -1000, so -100 + 10 = -90. 0x7FFF
    // and 0x8000 are the two ends of the signed range.
    const QByteArray f = frame(0xFF, 'Z', "048000", "00014074000", "-1100", [](int i) {
        return i == 0 ? quint16(0xFC18) : i == 1 ? quint16(0x0000) : i == 2047 ? quint16(0x7FFF) : quint16(0x8000);
    });
    K4FrameParser::decode(f.constData(), p);
    // The sequence byte is read as unsigned; as a signed char it would be -1.
    EXPECT_EQ(p.sequenceNumber, 255);
    EXPECT_EQ(p.streamID, QStringLiteral("Z"));
    EXPECT_DOUBLE_EQ(p.dataBins[0], -90.0);
    EXPECT_DOUBLE_EQ(p.dataBins[1], 10.0);
    EXPECT_DOUBLE_EQ(p.dataBins[2047], 3286.7);
    EXPECT_DOUBLE_EQ(p.dataBins[1000], -3266.8);
    // The packet still holds Z from the decode before, so an empty id here shows that decoding
    // overwrites the old one.
    K4FrameParser::decode(frame(0, char(0x80)).constData(), p);
    EXPECT_TRUE(p.streamID.isEmpty()) << "an id byte that is no character";
}

TEST(K4Frames, packetsComeBackToTheirPool)
{
    auto pool = K4PacketPool::make(2);
    K4FrameParser parser(pool);
    QList<std::shared_ptr<K4_PA_Packet>> held;
    // Three frames against a pool of two: the parser has to deliver the third although no idle
    // packet is left.
    const QByteArray three = frame(1) + frame(2) + frame(3);
    parser.append(three.constData(), three.size(), [&](std::shared_ptr<K4_PA_Packet> p) { held.append(p); });
    ASSERT_EQ(held.size(), 3);
    EXPECT_EQ(pool->idle(), 0);
    held.clear();
    // Three packets are released at once, but the pool takes back two and lets the third go.
    EXPECT_EQ(pool->idle(), 2) << "the pool keeps only its size";
    auto orphan = pool->acquire();
    EXPECT_EQ(pool->idle(), 1) << "a packet comes from the pool";
    // Let go after its pool is gone, a packet is freed instead.
    pool.reset();
    // The parser was given the pool as well, so both holders must let go before the orphan is
    // released; otherwise its pool would still be there to return to.
    parser = K4FrameParser();
    orphan.reset();
}

TEST(K4Frames, streamCommandsAndUsablePorts)
{
    K4_Panadapter client;
    client.setEnable(1, true);
    // One command per stream in the order A, B, Y, Z, with 1 for wanted and 0 for not. Streams
    // that are off are named too, so the list is always a full state.
    EXPECT_EQ(client.streamCommands(), (QList<QByteArray>{"A0", "B1", "Y0", "Z0"}));
    client.setEnable(0, true);
    client.setEnable(3, true);
    client.setEnable(7, true);  // no such stream
    EXPECT_EQ(client.streamCommands(), (QList<QByteArray>{"A1", "B1", "Y0", "Z1"}));

    // The port is a 64-bit value so that -1 and 70000 can be judged before any narrowing. Usable
    // are 1 to 65534; 65535 is already refused.
    struct Case {
        qint64 port;
        bool usable;
    } ports[] = {{0, false}, {1, true}, {9200, true}, {65534, true}, {65535, false}, {-1, false}, {70000, false}};
    for (const Case &c : ports)
        EXPECT_EQ(k4CatPortIsUsable(c.port), c.usable) << c.port;
    EXPECT_EQ(K4_Panadapter::streamIndex(QStringLiteral("Y")), 2);
    // Stream letters are case-sensitive, and an unknown or empty id gives -1.
    EXPECT_EQ(K4_Panadapter::streamIndex(QStringLiteral("a")), -1);
    EXPECT_EQ(K4_Panadapter::streamIndex(QString()), -1);
}

TEST(K4PanadapterView, binsOfTheSpan)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The window is centred on bin 1024 and end is exclusive. For 10 kHz at 48 kHz half the span
    // is 1024 × 10 / 48 = 213.3 bins, so it runs from 1024 - 213 = 811 to 1024 + 213 = 1237. A
    // span without a sample rate gives the whole band, while 0 / 0, a span that is not a number
    // and a negative one give an empty window.
    struct Case {
        const char *name;
        double span, rate;
        int first, end;
    } cases[] = {
        {"10 kHz at 48 kHz", 10, 48, 811, 1237},
        {"the whole band", 48, 48, 0, 2048},
        {"wider than the band", 200, 48, 0, 2048},
        {"no sample rate, no span", 0, 0, 1024, 1024},
        {"no sample rate, a span", 10, 0, 0, 2048},
        {"not a number", nan, 48, 1024, 1024},
        {"a negative span", -10, 48, 1024, 1024},
    };
    for (const Case &c : cases) {
        const K4BinWindow w = k4BinWindow(c.span, c.rate);
        EXPECT_EQ(w.first, c.first) << c.name;
        EXPECT_EQ(w.end, c.end) << c.name;
    }
}

TEST(K4PanadapterView, groupingToTheWindowWidth)
{
    // values is the bin count divided by the group size, rounded up: 426 bins in fours make 107.
    // The group need not bring the values down to the pixel count: 2048 bins in 300 px still go in
    // fours and leave 512.
    struct Case {
        double span, width;
        int values;
        int group;
    } cases[] = {
        {48, 300, 512, 4}, {48, 1200, 1024, 2}, {48, 2100, 2048, 1}, {10, 100, 107, 4}, {10, 300, 213, 2},
    };
    for (const Case &c : cases) {
        K4_PA_Packet p;
        p.sampleRate = 48;
        p.autoReference = -110;
        for (int i = 0; i < 2048; ++i)
            p.dataBins[size_t(i)] = -110 + (i % 4);  // 0, 1, 2, 3 dB above the reference
        K4PanSnapshot snap;
        snap.span = {K4SpanChoice::Item, c.span};
        snap.windowWidth = c.width;
        const K4Sweep s = k4MakeSweep(p, snap);
        EXPECT_EQ(s.levels.size(), c.values) << c.span << " kHz in " << c.width << " px";
        EXPECT_EQ(k4GroupSize(k4BinWindow(c.span, 48).count(), c.width), c.group);
        if (c.group == 4 && c.span == 48) {
            // Each group holds 0, 1, 2 and 3 dB above the reference, so the mean is 1.5, scaled by
            // the full range of 130 dB.
            EXPECT_DOUBLE_EQ(s.levels[0], 1.5 / 130) << "the mean of a group";
        }
    }
    // 426 bins in fours: the last value is the mean of the two bins left.
    K4_PA_Packet p;
    p.sampleRate = 48;
    // Each bin holds its own index, so a result tells which bins went into it.
    for (int i = 0; i < 2048; ++i)
        p.dataBins[size_t(i)] = i;
    K4PanSnapshot snap;
    snap.span = {K4SpanChoice::Item, 10};
    snap.windowWidth = 100;
    const K4Sweep s = k4MakeSweep(p, snap);
    ASSERT_EQ(s.levels.size(), 107);
    // The last group starts at 811 + 106 × 4 = 1235 and has two bins, so its sum is divided by 2
    // and not by 4.
    EXPECT_DOUBLE_EQ(s.levels.last(), (1235.0 + 1236.0) / 2 / 130);
    // k4MakeSweep writes the scaled levels back into the packet, so the raw values of the span are
    // gone after the call.
    EXPECT_DOUBLE_EQ(p.dataBins[811], 811.0 / 130) << "bins of the span change in place";
    EXPECT_DOUBLE_EQ(p.dataBins[810], 810.0) << "bins outside stay";
}

TEST(K4PanadapterView, spanChoiceLevelsAndColours)
{
    // An item is capped at the sample rate, and the whole band takes the rate itself. A dragged
    // span returns the current one unchanged, even above the rate; the 0 in its choice is not
    // used.
    struct SpanCase {
        const char *name;
        K4SpanChoice choice;
        double current, rate, expected;
    } spans[] = {
        {"an item", {K4SpanChoice::Item, 10}, 100, 48, 10},
        {"an item above the sample rate is lowered", {K4SpanChoice::Item, 100}, 100, 48, 48},
        {"the whole band", {K4SpanChoice::WholeBand, 0}, 12, 96, 96},
        {"a dragged span is not lowered", {K4SpanChoice::Dragged, 0}, 70, 48, 70},
    };
    for (const SpanCase &c : spans)
        EXPECT_DOUBLE_EQ(k4DesiredSpan(c.choice, c.current, c.rate), c.expected) << c.name;

    K4_PA_Packet p;
    p.sampleRate = 48;
    p.autoReference = -110;
    // 20 dB below the reference, to show that such levels are cut off at 0 and do not turn
    // negative.
    p.dataBins.fill(-130);
    K4PanSnapshot mini;
    mini.isMiniPan = true;
    mini.span = {K4SpanChoice::Item, 5};
    // Wider than 2048 bins, so the group size is 1 and each bin keeps its own level.
    mini.windowWidth = 4000;
    const K4Sweep s = k4MakeSweep(p, mini);
    EXPECT_DOUBLE_EQ(s.desiredSpan, 48) << "a mini panadapter shows the whole band";
    EXPECT_EQ(s.levels.size(), 2048);
    EXPECT_DOUBLE_EQ(s.levels[5], 0.0) << "below the reference is 0";

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The index runs from 0 to 2001. Halfway up the range is 1001, for 65 of 130 dB as for 5 of
    // 10; the floor itself, anything below it and a value that is not a number give 0, and levels
    // above the top stay at 2001.
    struct ColourCase {
        double dBAbove, maxLevel;
        int index;
    } colours[] = {{65, 130, 1001}, {-5, 130, 0}, {200, 130, 2001}, {5, 10, 1001}, {nan, 130, 0}, {0, 130, 0}};
    // The window paints its waterfall with floor 0 and the max level as range.
    for (const ColourCase &c : colours)
        EXPECT_EQ(levelToColorIndex(c.dBAbove / kK4MaxDb, 0.0, c.maxLevel, kK4MaxDb), c.index)
            << c.dBAbove << " dB at " << c.maxLevel;

    // The labels move on sequence numbers that are multiples of 20. The number is one byte, so
    // after 240 the next such frame is 0, 16 frames on.
    for (int seq : {0, 20, 100, 240})
        EXPECT_TRUE(k4LabelsFollow(quint8(seq))) << seq;
    for (int seq : {1, 19, 250, 255})
        EXPECT_FALSE(k4LabelsFollow(quint8(seq))) << seq;
}

TEST(K4PanadapterView, markersAndPassbands)
{
    // Axis 14000 … 14048 on a 480 px grid: 10 px per kHz.
    const auto at = [](double vfo, int code = 1, double ifc = 0, double bw = 2.4) {
        // The fields in order are axis start and end, grid width in pixels, VFO, RIT offset,
        // filter shift, bandwidth and mode code, with frequencies in kHz.
        return k4PlaceMarker({14000, 14048, 480, vfo, 0, ifc, bw, code});
    };
    K4MarkerPlace m = at(14010);
    EXPECT_TRUE(m.marker.shown);
    // 10 kHz into the axis is 100 px, and the marker is drawn one pixel to the left of that.
    EXPECT_DOUBLE_EQ(m.marker.x, 99);
    // The 2.4 kHz passband is 24 px wide and centred on the marker for this code, so it starts 12
    // px before it.
    EXPECT_DOUBLE_EQ(m.pass.x, 99 - 12);
    EXPECT_DOUBLE_EQ(m.pass.width, 24);
    EXPECT_FALSE(at(13980).marker.shown) << "more than 15 kHz below the axis";
    EXPECT_FALSE(at(14063).pass.shown) << "15 kHz above the end";
    // The limit itself is excluded: 15 kHz past the end is hidden, 14.9 kHz is still shown.
    EXPECT_TRUE(at(14062.9).marker.shown);

    // With a shift of 1.5 and a width of 2.7, code 1 centres the passband and ignores the shift.
    // Codes 2 and 3 put its middle 1.5 below or above the marker, giving a lower edge of -1.5 -
    // 1.35 = -2.85 or 1.5 - 1.35 = 0.15. Codes 4 and 5 centre it 0.085 lower than code 1, and the
    // other two start at a fixed 0.1.
    struct Case {
        int code;
        double from, to;  // passband edges relative to the marker, kHz
    } codes[] = {{1, -1.35, 1.35}, {2, -2.85, -0.15}, {3, 0.15, 2.85}, {4, -1.435, 1.265}, {5, -1.435, 1.265},
                 {0, 0.1, 2.8}, {9, 0.1, 2.8}};
    for (const Case &c : codes) {
        // The function returns the lower edge; the upper one follows by adding the width.
        const double off = k4PassbandOffset(c.code, 1.5, 2.7);
        EXPECT_NEAR(off, c.from, 1e-9) << c.code;
        EXPECT_NEAR(off + 2.7, c.to, 1e-9) << c.code;
    }
    const K4MarkerPlace withRit = k4PlaceMarker({14000, 14048, 480, 14010, 0.5, 0, 2.4, 1});
    // RIT moves the marker along with the VFO: 10.5 kHz is 105 px, less the one pixel.
    EXPECT_DOUBLE_EQ(withRit.marker.x, 104);

    // A drag counts as a span when it goes upwards by at least one step; a step of 0 rules it out
    // whatever the distance.
    struct Drag {
        double from, to, step;
        bool isSpan;
    } drags[] = {{14000, 14010, 5, true}, {14000, 14004.9, 5, false}, {14000, 14000, 5, false},
                 {14000, 14010, 0, false}, {14010, 14000, 5, false}};
    for (const Drag &d : drags)
        EXPECT_EQ(k4DragIsSpan(d.from, d.to, d.step), d.isSpan) << d.from << " … " << d.to;
}
