#include "contest/engine/TablesEngine.h"

#include "reference/BandData.h"

namespace tvk::contest::engine {

TableSpec TableSpec::perBand(const QString &title, QsoColumn column, const QStringList &bands, double divisor)
{
    TableSpec t;
    t.title = title;
    t.column = column;
    t.divisor = divisor;
    for (const QString &band : bands)
        t.columns.push_back({.key = reference::BandData::keyForBand(band), .title = band, .bands = {band}});
    return t;
}

TableSpec TableSpec::singleCount(const QString &title, QsoColumn column)
{
    TableSpec t;
    t.title = title;
    t.column = column;
    t.divisor = 2.0;
    t.entryCentred = true;
    t.columns.push_back({.key = QStringLiteral("m160"), .title = QStringLiteral("Worked")});
    return t;
}

} // namespace tvk::contest::engine
