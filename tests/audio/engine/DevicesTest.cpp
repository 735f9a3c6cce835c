// Device lists and devices over a scripted server.
#include "AudioEngineTestSupport.h"

#include "audio/engine/AFDevice.h"
#include "audio/engine/FakeAudioBackend.h"

#include <gtest/gtest.h>

using namespace tvk::audio;
using tvk::audio::test::fakeDevice;

// Checks how AFList and AFDevice turn the device records of a scripted backend into names,
// formats, rates, ports and menus. Each test starts with the fixture's empty FakeAudioBackend,
// adds records built by fakeDevice, and puts a list over it; the flag, true for inputs and false
// for outputs, must agree between addDevice and the list. Records are added before the list is
// constructed, or are followed by refreshDeviceList. Devices are then fetched from the list by id,
// name or vendor and product, and changes made through them can be read back from the backend.
struct AudioDevicesFixture : ::testing::Test {
    std::shared_ptr<FakeAudioBackend> backend = std::make_shared<FakeAudioBackend>();
};

namespace {

// Keeps the order of the menu, so that one comparison checks the titles and their sequence
// together.
QStringList menuTitles(const AFMenu &menu)
{
    QStringList out;
    for (const AFMenuItem &i : menu)
        out << i.title;
    return out;
}

} // namespace

// The two equal names are not neighbours, so duplicates have to be found across the whole list.
// Only they get the unique name as their title; "Built-in" occurs once and stays short.
TEST_F(AudioDevicesFixture, IdenticalInterfacesAreShownAndFoundByTheirUniqueNames)
{
    backend->addDevice(false, fakeDevice(1, "USB Audio CODEC", "alsa_output.usb-1"));
    backend->addDevice(false, fakeDevice(2, "Built-in", "alsa_output.pci"));
    backend->addDevice(false, fakeDevice(3, "USB Audio CODEC", "alsa_output.usb-2"));
    AFList list(backend, false);
    EXPECT_EQ(menuTitles(list.menu()), (QStringList{"USB Audio CODEC (alsa_output.usb-1)", "Built-in",
                                                    "USB Audio CODEC (alsa_output.usb-2)"}));
    EXPECT_EQ(list.deviceWithName("USB Audio CODEC (alsa_output.usb-2)")->deviceID(), 3u);
    EXPECT_EQ(list.deviceWithName("USB Audio CODEC (alsa_output.usb-1)")->deviceID(), 1u);
    // A bare name that two devices share is still accepted and gives the first one in the list,
    // here id 1 and not 3.
    EXPECT_EQ(list.deviceWithName("USB Audio CODEC")->deviceID(), 1u);
    EXPECT_EQ(list.deviceWithName("Nothing"), nullptr);
    // The unique name carries the location even where the menu title does without it.
    EXPECT_EQ(list.deviceWithID(2)->uniqueName(), "Built-in (alsa_output.pci)");
}

// Each of the three rejected records lacks exactly one thing: the location, the name or the
// channels. One missing item is therefore enough to drop a device.
TEST_F(AudioDevicesFixture, DevicesWithoutNamesOrChannelsAreLeftOut)
{
    backend->addDevice(true, fakeDevice(1, "No location", ""));
    backend->addDevice(true, fakeDevice(2, "", "nameless"));
    backend->addDevice(true, fakeDevice(3, "Fine", "fine"));
    AudioDeviceInfo none = fakeDevice(4, "No channels", "none");
    none.channels = 0;
    backend->addDevice(true, none);
    AFList list(backend, true);
    // Has to be an ASSERT: first() on an empty list is not allowed, so the test must stop here if
    // nothing was listed.
    ASSERT_EQ(list.devices().size(), 1);
    EXPECT_EQ(list.devices().first()->name(), "Fine");
}

// A model matches when it is two hexadecimal numbers joined by one colon. The numbers are
// compared, not the text: "8bb:2902" gives 0x08bb and 0x2902 despite the missing zero, and upper
// case is accepted. No colon, a second colon or a non-hex digit means no match.
TEST_F(AudioDevicesFixture, VendorAndProductComeFromTheModel)
{
    struct Case {
        const char *model;
        quint32 vid, pid;
        bool matches;
    } cases[] = {
        {"08bb:2902", 0x08bb, 0x2902, true},
        {"0D8C:013C", 0x0d8c, 0x013c, true},
        {"8bb:2902", 0x08bb, 0x2902, true},
        {"08bb:2903", 0x08bb, 0x2902, false},
        {"USB Audio CODEC", 0x08bb, 0x2902, false},
        {"08bb2902", 0x08bb, 0x2902, false},
        {"08bb:2902:1", 0x08bb, 0x2902, false},
        {"xyz:2902", 0x08bb, 0x2902, false},
    };
    quint32 id = 1;
    for (const Case &c : cases) {
        AudioDeviceInfo d = fakeDevice(id, QStringLiteral("Card %1").arg(id), QStringLiteral("card%1").arg(id));
        d.modelUid = c.model;
        // A backend of its own for each row, so that the lookup cannot find the device of an
        // earlier row.
        auto b = std::make_shared<FakeAudioBackend>();
        b->addDevice(false, d);
        AFList list(b, false);
        EXPECT_EQ(list.deviceWithVid(c.vid, c.pid) != nullptr, c.matches) << c.model;
        ++id;
    }
    // Without a model the name stands in, and never matches.
    AFList plain(backend, false);
    // The list was built while the backend was still empty, so the device shows up through the
    // refresh below.
    backend->addDevice(false, fakeDevice(9, "Plain", "plain"));
    plain.refreshDeviceList();
    EXPECT_EQ(plain.deviceWithID(9)->modelID(), "Plain");
}

// Both ends of a range count: 44100 to 48000 yields exactly these two. A range that holds no
// standard rate, such as 88200 alone, yields an empty list and not the odd rate itself.
TEST_F(AudioDevicesFixture, RateRangesBecomeTheStandardRatesWithin)
{
    struct Case {
        double lo, hi;
        QList<float> rates;
    } cases[] = {
        {44100, 48000, {44100, 48000}},
        {8000, 96000, {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 72000, 96000}},
        {88200, 88200, {}},
        {1, 400000, standardSamplingRates()},
    };
    for (const Case &c : cases) {
        auto b = std::make_shared<FakeAudioBackend>();
        AudioDeviceInfo d = fakeDevice(1, "Card", "card");
        // The 24-bit range is there to be ignored: 192000 is missing from the rates expected in
        // the first three rows, so the rates are those of the 16-bit format alone.
        d.formats = {AudioFormatRange{2, 16, c.lo, c.hi}, AudioFormatRange{2, 24, 192000, 192000}};
        b->addDevice(true, d);
        AFList list(b, true);
        EXPECT_EQ(list.deviceWithID(1)->samplingRates(), c.rates) << c.lo << "…" << c.hi;
    }
}

TEST_F(AudioDevicesFixture, SelectingAFormatKeepsANearRateOrTakesTheHighest)
{
    AudioDeviceInfo d = fakeDevice(1, "Card", "card", 2, 44100);
    // The second and third entries are both 2 channels at 24 bits and share one format. That
    // leaves index 0 for 2/16, 1 for 2/24 and 2 for 1/16, the indexes used below.
    d.formats = {AudioFormatRange{2, 16, 44100, 48000}, AudioFormatRange{2, 24, 8000, 96000},
                 AudioFormatRange{2, 24, 192000, 192000}, AudioFormatRange{1, 16, 8000, 16000}};
    backend->addDevice(false, d);
    AFList list(backend, false);
    std::shared_ptr<AFDevice> dev = list.deviceWithID(1);
    ASSERT_EQ(dev->formats().size(), 3); // the first of each channels-and-bits pair
    EXPECT_EQ(dev->indexOfFormatWithChannels(2, 24), 1);
    EXPECT_EQ(dev->indexOfFormatWithChannels(4, 16), -1);

    EXPECT_TRUE(dev->selectFormat(dev->formats()[1]));
    EXPECT_EQ(dev->samplingRate(), 44100.0f) << "44.1 kHz is in the 24-bit list";
    EXPECT_EQ(dev->format().bits(), 24u);

    // The mono range ends at 16000, so the current 44100 cannot be kept.
    EXPECT_TRUE(dev->selectFormat(dev->formats()[2]));
    EXPECT_EQ(dev->samplingRate(), 16000.0f) << "not in the mono list: its highest";
    EXPECT_EQ(dev->format().channels(), 1u);

    // No range has 6 channels, so the selection is refused by returning false.
    AFStreamDescription unknown;
    unknown.channelsPerFrame = 6;
    unknown.bitsPerChannel = 16;
    EXPECT_FALSE(dev->selectFormat(AFFormat(unknown)));

    // 12000 lies within the 8000 to 16000 of the mono format selected above.
    EXPECT_TRUE(dev->selectSamplingRate(12000));
    EXPECT_EQ(dev->physicalFormat().sampleRate, 12000.0);
}

// A device with a single port offers no choice: its menu holds just "Default", its source is
// empty, and even the real title of the port is refused.
TEST_F(AudioDevicesFixture, PortsAreTheDataSources)
{
    AudioDeviceInfo one = fakeDevice(1, "One port", "one");
    one.ports = {{"analog-input-mic", "Microphone"}};
    one.activePort = "analog-input-mic";
    AudioDeviceInfo many = fakeDevice(2, "Many ports", "many");
    // 20 ports, to go past the 16 that a menu takes: "Port 0" to "Port 15" are offered and "Port
    // 18" is not.
    for (int i = 0; i < 20; ++i)
        many.ports << AudioPort{QStringLiteral("port-%1").arg(i), QStringLiteral("Port %1").arg(i)};
    many.activePort = "port-3";
    backend->addDevice(true, one);
    backend->addDevice(true, many);
    AFList list(backend, true);

    std::shared_ptr<AFDevice> single = list.deviceWithID(1);
    ASSERT_EQ(single->sourceMenu().size(), 1);
    EXPECT_EQ(single->sourceMenu().first().title, "Default");
    EXPECT_EQ(single->sourceMenu().first().tag, 0);
    EXPECT_EQ(single->source(), "");
    EXPECT_FALSE(single->selectSource("Microphone"));

    std::shared_ptr<AFDevice> multi = list.deviceWithID(2);
    EXPECT_EQ(multi->sourceMenu().size(), 16);
    EXPECT_EQ(multi->source(), "Port 3");
    EXPECT_TRUE(multi->selectSource("Port 7"));
    EXPECT_EQ(multi->source(), "Port 7");
    // Menus and sources use the readable title, while the backend must receive the port's own
    // name. Index 1 is the second input added above.
    EXPECT_EQ(backend->devices(true)[1].activePort, "port-7");
    EXPECT_FALSE(multi->selectSource("Port 18")) << "beyond the first 16";
}

TEST_F(AudioDevicesFixture, ARefreshRebuildsTheMenuOnlyWhenTheDevicesChanged)
{
    backend->addDevice(false, fakeDevice(1, "A", "a"));
    backend->addDevice(false, fakeDevice(2, "B", "b"));
    AFList list(backend, false);
    // Holding the old device keeps its memory in use, so a rebuilt device cannot get the same
    // address and the final comparison of pointers stays meaningful.
    const std::shared_ptr<AFDevice> before = list.deviceWithID(1);
    list.refreshDeviceList();
    EXPECT_EQ(list.deviceWithID(1), before) << "same devices, same order: untouched";

    // Removing and adding the same record moves it to the end. The set of devices is unchanged,
    // but the new order alone has to cause a rebuild with new device objects.
    backend->removeDevice(false, 1);
    backend->addDevice(false, fakeDevice(1, "A", "a"));
    list.refreshDeviceList();
    EXPECT_EQ(menuTitles(list.menu()), (QStringList{"B", "A"}));
    EXPECT_NE(list.deviceWithID(1), before);
}

TEST_F(AudioDevicesFixture, TheDefaultDeviceIsTheServersChoiceWhenListed)
{
    backend->addDevice(true, fakeDevice(1, "A", "a"));
    backend->addDevice(true, fakeDevice(2, "B", "b"));
    backend->setDefault(true, 2);
    AFList list(backend, true);
    EXPECT_EQ(list.defaultDevice()->deviceID(), 2u);
    // No input has the id 7. The list is not refreshed in between, and the result must be null,
    // not the previous default or the first device.
    backend->setDefault(true, 7);
    EXPECT_EQ(list.defaultDevice(), nullptr);
}
