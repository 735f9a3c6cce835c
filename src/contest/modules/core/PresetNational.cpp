#include "contest/modules/core/PresetNational.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest::presets {

using namespace engine;

ContestRules national()
{
    ContestRules r = base();
    r.caps.canExportCabrillo = true;
    r.caps.numTxRequired = true;
    r.numRxRequired = true;
    r.banners.dupe = QStringLiteral("*** DUPE station ***");
    r.exchange.sent = SentSpec{};  // "ExchangeToSend" as it stands
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Whole};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::Whole};
    r.id.ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo};
    r.cabrilloVersion = QStringLiteral("3.0");
    r.cabLocationHint = QStringLiteral("Not applicable");
    // Every header list starts as "not used"; the module names the ones it offers.
    const QStringList unused{QStringLiteral("Not applicable")};
    for (QStringList &list : r.cabLists)
        list = unused;
    r.cabLists[size_t(CabHeader::Location)] = {};
    return r;
}

CabrilloSpec nationalCabrillo(int sentCut)
{
    CabrilloSpec shape = referenceCabrillo();
    for (CabField &f : shape.fields)
        if (f.source == CabSource::NumAllTx) {
            f.cutTo = sentCut;
            f.cutFrom = sentCut > 0 ? sentCut + 1 : 0;
        }
    return shape;
}

} // namespace tvk::contest::presets
