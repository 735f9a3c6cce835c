/*
 * Answers country look-ups by passing entity and call-area questions to a DXCCModel private to the
 * calling thread, and WAE questions to the one list the resolver holds.
 */
#include "contest/framework/CountryResolver.h"

#include "reference/DXCCModel.h"

namespace tvk::contest {

namespace {
reference::DXCCModel &resolverModelOfThisThread()
{
    // Built on a thread's first look-up and destroyed when that thread ends, so two threads never
    // meet in one model.
    thread_local reference::DXCCModel model;
    return model;
}
} // namespace

reference::CountryClass DxccCountryResolver::getDXCC(const QString &call, const QDateTime &date) const
{
    if (!date.isValid()) {
        qWarning("Contest country look-up of %s without a date", qPrintable(call));
        return reference::CountryClass();
    }
    return resolverModelOfThisThread().getDXCC(call, date);
}

reference::CountryClass DxccCountryResolver::adifToCountry(qint64 adif) const
{
    return resolverModelOfThisThread().adifToCountry(adif);
}

int DxccCountryResolver::getCallArea(const QString &call) const
{
    return resolverModelOfThisThread().getCallArea(call);
}

QString DxccCountryResolver::getWaeCountry(const QString &call, bool withIg9, bool isFullCall) const
{
    return m_wae.getWaeCountry(call, withIg9, isFullCall);
}

} // namespace tvk::contest
