/*
 * Builds a fake radio from its protocol name and lists the names that can be asked for. Single
 * names are compared one after another, the two Yaesu families go through small name tables, and a
 * name that matches nothing gives a null pointer. The list is written out separately from the
 * comparisons, so a new radio has to be entered in both functions.
 */
#include "support/radio/FakeRadios.h"

#include <utility>

#include "support/radio/FakeCivRadio.h"
#include "support/radio/FakeK4Radio.h"
#include "support/radio/FakeKenwoodRadio.h"
#include "support/radio/FakeSdrDxRadio.h"
#include "support/radio/FakeTciRadio.h"
#include "support/radio/FakeTenTecRadio.h"
#include "support/radio/FakeYaesuAsciiRadio.h"
#include "support/radio/FakeYaesuFiveByteRadio.h"

namespace tvk::test {

// Names match exactly and in lower case: "k3" gives a radio, "K3" gives null. The caller owns the
// result and must test it for null before use. Nothing here opens a link; the caller still has to
// call servePty(), serveTcp() or serveWebSocket().
std::unique_ptr<FakeRadio> makeFakeRadio(const QString &protocol, const FakeRadioOptions &options)
{
    if (protocol == u"civ")
        return std::make_unique<FakeCivRadio>(0x94, options);
    if (protocol == u"tci")
        return std::make_unique<FakeTciRadio>(options);
    if (protocol == u"k3")
        return std::make_unique<FakeKenwoodRadio>(FakeKenwoodRadio::Variant::K3, options);
    if (protocol == u"k4")
        return std::make_unique<FakeK4Radio>(options);
    if (protocol == u"k2")
        return std::make_unique<FakeKenwoodRadio>(FakeKenwoodRadio::Variant::K2, options);
    if (protocol == u"kenwood")
        return std::make_unique<FakeKenwoodRadio>(FakeKenwoodRadio::Variant::Generic, options);
    if (protocol == u"ts990")
        return std::make_unique<FakeKenwoodRadio>(FakeKenwoodRadio::Variant::TS990, options);
    if (protocol == u"ts790")
        return std::make_unique<FakeKenwoodRadio>(FakeKenwoodRadio::Variant::TS790, options);
    using YA = FakeYaesuAsciiRadio::Variant;
    // These models share one class and differ only in the variant passed on, so another variant
    // needs just a row here and its name in fakeRadioProtocols().
    static const std::pair<const char *, YA> yaesuAscii[] = {
        {"ft991", YA::FT991}, {"ft950", YA::FT950}, {"ftdx101", YA::FTdx101}, {"ft891", YA::FT891}};
    for (const auto &[name, v] : yaesuAscii)
        if (protocol == QLatin1String(name))
            return std::make_unique<FakeYaesuAsciiRadio>(v, options);
    using Y5 = FakeYaesuFiveByteRadio::Variant;
    static const std::pair<const char *, Y5> fiveByte[] = {
        {"ft847", Y5::FT847}, {"ft857", Y5::FT857},     {"ft840", Y5::FT840},
        {"ft920", Y5::FT920}, {"ft1000d", Y5::FT1000D}, {"ft1000mp", Y5::FT1000MP}};
    for (const auto &[name, v] : fiveByte)
        if (protocol == QLatin1String(name))
            return std::make_unique<FakeYaesuFiveByteRadio>(v, options);
    if (protocol == u"orion")
        return std::make_unique<FakeTenTecRadio>(FakeTenTecRadio::Variant::Orion, options);
    if (protocol == u"omni7")
        return std::make_unique<FakeTenTecRadio>(FakeTenTecRadio::Variant::Omni7, options);
    if (protocol == u"sdrdx")
        return std::make_unique<FakeSdrDxRadio>(options);
    return nullptr;
}

QStringList fakeRadioProtocols()
{
    // The same names as makeFakeRadio() compares, in no sorted order; a name present only here
    // would make a table test receive null.
    return {"civ",   "kenwood", "ts990", "ts790", "k3",      "k2",       "tci",   "ft991", "ft950", "ftdx101",
            "ft891", "ft847",   "ft857", "ft840", "ft920",   "ft1000d",  "ft1000mp", "orion", "omni7", "sdrdx",
            "k4"};
}

} // namespace tvk::test
