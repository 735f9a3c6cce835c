/*
 * Maps a radio's name and maker to the row that tells which driver kind serves it. The tests run
 * from top to bottom and the first match wins, so the order of the lines is part of the logic.
 */
#include "rig/core/ModelTable.h"

#include <QStringList>

namespace tvk::rig {

ModelRow modelRowFor(const QString &name, const QString &maker)
{
    // Compares whole names, case included, so "K3" does not match "K3-Ctrl".
    const auto is = [&](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (name == QLatin1String(n))
                return true;
        return false;
    };
    using K = DriverKind;
    if (is({"IC-7300-Ctrl"})) return {1, K::FullIC7300, "WinIC7300_Full_Controller"};
    if (is({"IC-7610-Ctrl"})) return {2, K::FullIC7610, "WinIC7610_Full_Controller"};
    if (is({"IC-9700-Ctrl"})) return {3, K::FullIC9700, "WinIC9700_Full_Controller"};
    if (is({"IC-705-Ctrl"})) return {4, K::FullIC705, "WinIC705_Full_Controller"};
    // Catches any Icom name not taken above, so "IC-7300" gets row 5 while "IC-7300-Ctrl" gets row
    // 1. A special Icom model has to be tested before this line.
    if (maker == u"Icom") return {5, K::Icom, "Icom"};
    if (is({"TS-790"})) return {6, K::TS_790, "TS_790"};
    if (is({"TS-990"})) return {7, K::TS_990, "TS_990"};
    // The same rule for Kenwood: TS-790 and TS-990 come first, or they would get the general
    // driver.
    if (maker == u"Kenwood") return {8, K::Kenwood, "Kenwood"};
    if (is({"K3", "K4", "KX3", "KX2"})) return {9, K::K3, "K3"};
    if (is({"K3-Ctrl"})) return {10, K::FullK3, "WinK3Full_Controller"};
    if (is({"K4-Ctrl"})) return {11, K::FullK4, "WinK4_Full_Controller"};
    // Shares its text with K3-Ctrl and KX2-Ctrl but not its number or kind, so the text alone does
    // not identify a row.
    if (is({"KX3-Ctrl"})) return {12, K::FullKX3, "WinK3Full_Controller"};
    if (is({"KX2-Ctrl"})) return {13, K::FullKX2, "WinK3Full_Controller"};
    if (is({"K2"})) return {14, K::K2, "K2"};
    if (is({"FT-950", "FT-450", "FT-2000", "FTdx3000", "FTdx5000", "FTdx1200"})) return {15, K::FT_950, "FT_950"};
    if (is({"FTdx101"})) return {16, K::FTdx_101, "FTdx_101"};
    if (is({"FT-840"})) return {17, K::FT_840, "FT_840"};
    if (is({"FT-847"})) return {18, K::FT_847, "FT_847"};
    if (is({"FT-857D", "FT-817ND", "FT-897D"})) return {19, K::FT_857D, "FT_857D"};
    if (is({"FT-891"})) return {20, K::FT_891, "FT_891"};
    if (is({"SdrDx"})) return {21, K::SdrDx, "SdrDx"};
    if (is({"FT-920"})) return {22, K::FT_920, "FT_920"};
    if (is({"FT-991", "FTdx10", "FT-710"})) return {23, K::FT_991, "FT_991"};
    if (is({"FT-1000D"})) return {24, K::FT_1000D, "FT_1000D"};
    if (is({"FT-1000 Mark-V"})) return {25, K::FT_1000V, "FT_1000V"};
    if (is({"Orion"})) return {26, K::TT_Orion, "TT_Orion"};
    if (is({"Omni VII"})) return {27, K::TT_Omni7, "TT_Omni7"};
    if (is({"Kiwi SDR"})) return {28, K::KiwiSdr, "KiwiSdr"};
    if (is({"Expert El. TCI"})) return {29, K::TCI, "TCI"};
    if (is({"flrig"})) return {30, K::Flrig, "XmlRcp_Client"};
    if (is({"FLEX-6xxx"})) return {31, K::Flex6000, "Flex6000"};
    // An unknown name from another maker gets a default row, not an error.
    return {};
}

} // namespace tvk::rig
