#pragma once
// The country resolver as the cluster's spot parser asks it.
#include <memory>

#include "common/SpotServices.h"

namespace tvk::reference {
class DXCCModel;
}

namespace tvk::cluster {

class ClusterSpotResolver : public common::SpotResolver {
public:
    ClusterSpotResolver();
    ~ClusterSpotResolver() override;
    common::SpotCountry getDXCC(const QString &call, const QDateTime &date) override;
    bool checkIfOperationIsValid(const QString &call, const QDateTime &date, const common::SpotCountry &country) override;

private:
    std::unique_ptr<reference::DXCCModel> m_dx;
};

} // namespace tvk::cluster
