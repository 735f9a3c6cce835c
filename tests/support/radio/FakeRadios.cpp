#include "support/radio/FakeRadios.h"

#include "support/radio/FakeCivRadio.h"
#include "support/radio/FakeKenwoodRadio.h"
#include "support/radio/FakeTciRadio.h"

namespace tvk::test {

std::unique_ptr<FakeRadio> makeFakeRadio(const QString &protocol, const FakeRadioOptions &options)
{
    if (protocol == u"civ")
        return std::make_unique<FakeCivRadio>(0x94, options);
    if (protocol == u"tci")
        return std::make_unique<FakeTciRadio>(options);
    if (protocol == u"k3")
        return std::make_unique<FakeKenwoodRadio>(FakeKenwoodRadio::Variant::K3, options);
    if (protocol == u"k2")
        return std::make_unique<FakeKenwoodRadio>(FakeKenwoodRadio::Variant::K2, options);
    if (protocol == u"kenwood")
        return std::make_unique<FakeKenwoodRadio>(FakeKenwoodRadio::Variant::Generic, options);
    if (protocol == u"ts990")
        return std::make_unique<FakeKenwoodRadio>(FakeKenwoodRadio::Variant::TS990, options);
    if (protocol == u"ts790")
        return std::make_unique<FakeKenwoodRadio>(FakeKenwoodRadio::Variant::TS790, options);
    return nullptr;
}

QStringList fakeRadioProtocols() { return {"civ", "kenwood", "ts990", "ts790", "k3", "k2", "tci"}; }

} // namespace tvk::test
