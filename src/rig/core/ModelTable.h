#pragma once
// Which driver runs a radio: the model setting "TrxName" and the maker
// setting "TrxManufacturer", tested in a fixed order, first match wins.
#include <QString>

#include <memory>

namespace tvk::rig {

class CatDriver;
class Scheduler;

enum class DriverKind {
    None,
    FullIC7300, FullIC7610, FullIC9700, FullIC705,
    Icom, TS_790, TS_990, Kenwood, K3,
    FullK3, FullK4, FullKX3, FullKX2,
    K2, FT_950, FTdx_101, FT_840, FT_847, FT_857D, FT_891, SdrDx, FT_920, FT_991, FT_1000D, FT_1000V,
    TT_Orion, TT_Omni7, KiwiSdr, TCI, Flrig, Flex6000,
};

struct ModelRow {
    int row = 0;  // 1…31, 0 when nothing matches
    DriverKind kind = DriverKind::None;
    const char *className = "";
};

ModelRow modelRowFor(const QString &name, const QString &maker);

// A driver class of this core for the row (not the windows, not flrig), set
// up for the radio number; nullptr when the row has none here.
std::unique_ptr<CatDriver> makeCoreDriver(const ModelRow &row, const QString &name, int number, Scheduler &scheduler);

} // namespace tvk::rig
