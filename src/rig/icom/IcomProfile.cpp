/*
 * Holds the fixed data of the four models and the lookups over it: a profile by model, a model by
 * name, a scope band by frequency and the settings items by band. The band number that
 * scopeEdgeBand returns is the one scopeEdgeItems expects, so the band counts in these two
 * functions must stay equal for each model. Nothing here changes after it is built.
 */
#include "rig/icom/IcomProfile.h"

namespace tvk::rig::icom {

namespace {

QByteArray profileHex(const char *hex) { return QByteArray::fromHex(hex); }

// The lower bound always belongs to the range; highIncluded decides about the upper one.
struct EdgeRange {
    double low, high;
    bool highIncluded;
};

// Ranges tested in order; the first match wins.
const EdgeRange kHfEdgeRanges[] = {
    {30, 1600, false},      {1600, 2000, false},    {2000, 6000, false},    {6000, 8000, false},
    {8000, 11000, false},   {11000, 15000, false},  {15000, 20000, false},  {20000, 22000, false},
    {22000, 26000, false},  {26000, 30000, true},   {30000, 45000, true},   {45000, 60000, true},
    {60000, 74800, true},   {74800, 108000, true},  {108000, 137000, true}, {137000, 200000, true},
    {400000, 470000, true},
};
const EdgeRange kVhfEdgeRanges[] = {
    {144000, 148000, true}, {430000, 450000, true}, {1240000, 1300000, true},
};

// Returns the row number counted from 1, so the order of the rows is part of the result. In the HF
// table 1600 kHz falls to row 2, as row 1 excludes its upper bound, but 30000 kHz stays in row 10,
// although row 11 starts there too.
int edgeBandIn(const EdgeRange *ranges, int count, double kHz)
{
    for (int i = 0; i < count; ++i) {
        const EdgeRange &r = ranges[i];
        if (kHz >= r.low && (r.highIncluded ? kHz <= r.high : kHz < r.high))
            return i + 1;
    }
    return 0;
}

} // namespace

// The profiles are built on the first call and live until the program ends, so callers may keep
// the reference. Their values are given by position: a field added to or moved in IcomProfile must
// be added or moved in all four.
const IcomProfile &profileFor(IcomModel model)
{
    static const IcomProfile k9700{IcomModel::IC9700, QStringLiteral("IC-9700"), QStringLiteral("ShowWinIC9700"), 0xA2,
                                   10, 1000, true,
                                   {{profileHex("1A05012701")}, {profileHex("03")}, {profileHex("04")},
                                    {profileHex("1A050067")}, {profileHex("1A050133")}},
                                   0, {}, profileHex("0127"), false,
                                   profileHex("0115"), false, true, false, false, QStringLiteral("IC9700_Reference_%1")};
    static const IcomProfile k705{IcomModel::IC705, QStringLiteral("IC-705"), QStringLiteral("ShowWinIC705"), 0xA4,
                                  12, 1200, true,
                                  {{profileHex("1A05013101")}, {profileHex("1A05013200")}, {profileHex("1A050070")},
                                   {profileHex("1A050133")}},
                                  0, {}, profileHex("0131"), false,
                                  profileHex("0118"), true, true, false, false, QStringLiteral("IC705_Reference_%1")};
    static const IcomProfile k7300{IcomModel::IC7300, QStringLiteral("IC-7300"), QStringLiteral("ShowWinIC7300"), 0x94,
                                   10, 1000, false,
                                   {{profileHex("1A050075")}, {profileHex("1A05007101")}, {profileHex("0700")},
                                    {profileHex("03")}, {profileHex("04")}, {profileHex("1A050053")}},
                                   0, profileHex("0075"), profileHex("0071"), false,
                                   profileHex("0066"), false, false, true, false, QStringLiteral("IC7300_Reference_%1")};
    // The first two frames name the transceive and echo items without a value; the later ones
    // carry 01 and 00 for the same items. Keep that order, because this profile asks for
    // transceive to be put back as it was found. Frames without a stated way are Tail.
    static const IcomProfile k7610{IcomModel::IC7610, QStringLiteral("IC-7610"), QStringLiteral("ShowWinIC7610"), 0x98,
                                   10, 1000, true,
                                   {{profileHex("1A050112"), IcomStartFrame::Direct},
                                    {profileHex("1A050116"), IcomStartFrame::Direct},
                                    {profileHex("1A05011201")}, {profileHex("1A05011600"), IcomStartFrame::Head},
                                    {profileHex("03")}, {profileHex("04")}, {profileHex("1A08")},
                                    {profileHex("1A050062")}},
                                   500, profileHex("0116"), profileHex("0112"), true,
                                   profileHex("0091"), true, true, false, true, QStringLiteral("IC7610_Reference_%1")};
    switch (model) {
    case IcomModel::IC9700: return k9700;
    case IcomModel::IC705: return k705;
    case IcomModel::IC7300: return k7300;
    case IcomModel::IC7610: return k7610;
    }
    return k9700;
}

bool modelForName(const QString &name, IcomModel *model)
{
    // The comparison is exact, including case and hyphen. A null model pointer just tests the
    // name, and on failure the target is left untouched.
    for (IcomModel m : {IcomModel::IC9700, IcomModel::IC705, IcomModel::IC7300, IcomModel::IC7610}) {
        if (profileFor(m).name == name) {
            if (model)
                *model = m;
            return true;
        }
    }
    return false;
}

int scopeEdgeBand(IcomModel model, double kHz)
{
    // The HF models share one table and differ in how many rows they use: 70000 kHz is band 13 on
    // the IC-7300, but 0 on the IC-7610, whose search ends after row 12.
    switch (model) {
    case IcomModel::IC9700: return edgeBandIn(kVhfEdgeRanges, 3, kHz);
    case IcomModel::IC705: return edgeBandIn(kHfEdgeRanges, 17, kHz);
    case IcomModel::IC7300: return edgeBandIn(kHfEdgeRanges, 13, kHz);
    case IcomModel::IC7610: return edgeBandIn(kHfEdgeRanges, 12, kHz);
    }
    return 0;
}

QList<int> scopeEdgeItems(IcomModel model, int band)
{
    // first is the item of band 1, pair 1; fourth is one below the item of band 1, pair 4, because
    // the band number is added to it.
    int first = 0, fourth = 0, bands = 0;
    switch (model) {
    case IcomModel::IC9700: first = 202, fourth = 347, bands = 3; break;
    case IcomModel::IC705: first = 188, fourth = 368, bands = 17; break;
    case IcomModel::IC7300: first = 112, fourth = 203, bands = 13; break;
    case IcomModel::IC7610: first = 182, fourth = 297, bands = 12; break;
    }
    if (band < 1 || band > bands)
        return {};
    // Pairs 1 to 3 lie together, three items to a band, while pair 4 has a run of its own. IC-705
    // band 2 gives 188 + 3 = 191, 192 and 193, then 368 + 2 = 370.
    const int base = first + 3 * (band - 1);
    return {base, base + 1, base + 2, fourth + band};
}

} // namespace tvk::rig::icom
