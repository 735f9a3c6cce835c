#pragma once
// The country resolver as the logbook's recalculation sees it.
#include "logbook/RecalculateDxcc.h"
#include "reference/DXCCModel.h"

namespace tvk::downloads {

class DxccRecalcResolver : public logbook::DxccResolver {
public:
    logbook::DxccAnswer resolve(const QString &call, const QDateTime &date) override;

private:
    reference::DXCCModel m_model;
};

} // namespace tvk::downloads
