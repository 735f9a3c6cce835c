/*
 * Answers the spot parser's country questions from a DXCCModel of its own, copying the model's
 * result field by field into the parser's type.
 */
#include "cluster/ClusterSpotResolver.h"

#include "reference/DXCCModel.h"

namespace tvk::cluster {

ClusterSpotResolver::ClusterSpotResolver() : m_dx(std::make_unique<reference::DXCCModel>()) {}

// Defined here, where DXCCModel is a complete type; the header only declares it, and unique_ptr
// can't delete an incomplete type.
ClusterSpotResolver::~ClusterSpotResolver() = default;

common::SpotCountry ClusterSpotResolver::getDXCC(const QString &call, const QDateTime &date)
{
    const reference::CountryClass c = m_dx->getDXCC(call, date);
    common::SpotCountry out;
    out.dxcc = c.dxcc;
    out.cntry = c.cntry;
    out.cnt = c.cnt;
    out.adif = c.adif;
    out.cq = c.cq;
    out.itu = c.itu;
    out.locator = c.locator;
    out.iota = c.iota;
    return out;
}

bool ClusterSpotResolver::checkIfOperationIsValid(const QString &call, const QDateTime &date,
                                                  const common::SpotCountry &)
{
    // The resolver judges on its own full answer, not on the reduced one.
    const reference::CountryClass c = m_dx->getDXCC(call, date);
    // The model gets a pointer to the local result, which lives only until this method returns.
    return m_dx->checkIfOperationIsValid(call, date, &c);
}

} // namespace tvk::cluster
