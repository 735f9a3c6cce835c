#pragma once
// What the Russian WW RTTY and the Russian WW Digital/MultiMode tests
// share: the module with a short oblast help file (or none), and the
// settings of an operator by entity, continent, sent exchange and country.
#include <QByteArray>

#include "contest/modules/digital34/RttySecondGroupFixture.h"

namespace tvk::test {

inline QByteArray russianOblastHelp() { return "Oblasts\nMA\nMO\n"; }

template <class M>
ModuleFactory russianDigitalFactory(bool withHelp = true)
{
    if (!withHelp)
        return rttySecondGroupFactory<M>();
    return rttySecondGroupFactory<M>({{QStringLiteral("UA_Oblast.txt"), russianOblastHelp()}});
}

inline RttySettings russianOwn(const char *adif, const char *continent, const char *exchange, const char *country)
{
    RttySettings s = rttyOwn(adif, continent, exchange);
    s.push_back({QStringLiteral("MyDxccOrWae"), QString::fromLatin1(country)});
    return s;
}

} // namespace tvk::test
