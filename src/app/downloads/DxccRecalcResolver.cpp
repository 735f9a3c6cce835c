#include "app/downloads/DxccRecalcResolver.h"

namespace tvk::downloads {

logbook::DxccAnswer DxccRecalcResolver::resolve(const QString &call, const QDateTime &date)
{
    // A QSO without a readable date is resolved as of now.
    const reference::CountryClass c = m_model.getDXCC(call, date);
    logbook::DxccAnswer a;
    a.adif = c.adif;
    a.prefix = c.dxcc;
    a.cq = c.cq;
    a.itu = c.itu;
    a.cnt = c.cnt;
    a.valid = m_model.checkIfOperationIsValid(call, date.isValid() ? date : QDateTime::currentDateTime(), &c);
    return a;
}

} // namespace tvk::downloads
