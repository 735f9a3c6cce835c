// The desktop services of the preferences window: which voices announce
// spots, how fast they speak, and the location service's answers.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>

#include "platform/LocationService.h"
#include "platform/SpeechVoices.h"
#include "support/TestSupport.h"

using namespace tvk::platform;

TEST(SpeechVoices, GermanFirstEnglishAfterOthersLeftOut)
{
    // Given out of order on purpose. The expected list follows neither the names nor this order:
    // Petra (de_AT) comes before Anna (de_DE), as their locale codes sort, and the same holds for
    // Alan and Sam.
    const QList<SpeechVoiceInfo> installed = {{"Alan", "en_GB"}, {"Anna", "de_DE"}, {"Amelie", "fr_FR"},
                                              {"Petra", "de_AT"}, {"Sam", "en_US"}, {"Kyoko", "ja_JP"}};
    EXPECT_EQ(offeredAnnouncementVoices(installed), (QStringList{"Petra", "Anna", "Alan", "Sam"}));
    EXPECT_TRUE(offeredAnnouncementVoices({}).isEmpty());
    // The language part of the locale decides, so de_CH and en_AU work without being in the list
    // above.
    EXPECT_EQ(voiceTestSentence(QStringLiteral("de_CH")), QStringLiteral("9 X-ray, neu auf 20 Meter in RTTY."));
    EXPECT_EQ(voiceTestSentence(QStringLiteral("en_AU")), QStringLiteral("9 X-ray, new on 20 Meter in RTTY."));
    EXPECT_TRUE(voiceTestSentence(QStringLiteral("fr_FR")).isEmpty());
}

TEST(SpeechVoices, WordsPerMinuteToTheSynthesizersRate)
{
    // The rate is wpm / 180 - 1, capped at 1.0. So 90 gives -0.5, 45 gives -0.75, and 500 would
    // give about 1.78 but stays at 1.0. Zero and negative speeds mean the normal rate 0.0, not the
    // slowest one.
    const struct {
        double wpm, rate;
    } cases[] = {{180, 0.0}, {90, -0.5}, {360, 1.0}, {500, 1.0}, {0, 0.0}, {-20, 0.0}, {45, -0.75}, {20, -8.0 / 9}};
    for (const auto &c : cases)
        EXPECT_NEAR(speechRateFromWordsPerMinute(c.wpm), c.rate, 1e-9) << c.wpm;
}

TEST(LocationService, DBusErrorsAndTheirTexts)
{
    using F = LocationService::Failure;
    EXPECT_EQ(GeoClueLocationService::failureForError("org.freedesktop.DBus.Error.ServiceUnknown"), F::Disabled);
    EXPECT_EQ(GeoClueLocationService::failureForError("org.freedesktop.DBus.Error.AccessDenied"), F::NotAuthorized);
    // An error name with no meaning of its own here ends as NoPosition.
    EXPECT_EQ(GeoClueLocationService::failureForError("org.freedesktop.DBus.Error.Failed"), F::NoPosition);
    EXPECT_EQ(LocationService::failureText(F::Disabled), QStringLiteral("Location service is disabled"));
    EXPECT_EQ(LocationService::failureText(F::NotAuthorized), QStringLiteral("Missing authorization"));
    EXPECT_EQ(LocationService::failureText(F::NoPosition), QStringLiteral("Can't get position"));
}

// Without GeoClue on the system bus (or without a system bus) a request ends
// as "disabled" and never hangs.
TEST(LocationService, WithoutGeoClueTheServiceIsDisabled)
{
    // An activatable service counts as present too, since the bus would start it on request. The
    // connection is tested first because the later terms need a working interface.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected() && bus.interface()
        && (bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.GeoClue2")).value()
            || bus.interface()->activatableServiceNames().value().contains(QStringLiteral("org.freedesktop.GeoClue2"))))
        GTEST_SKIP() << "skipped: GeoClue is present on this machine";
    // The spy stores signal arguments as QVariant, which needs the enum registered before the spy
    // is made.
    qRegisterMetaType<LocationService::Failure>();
    GeoClueLocationService service;
    QSignalSpy failed(&service, &LocationService::failed);
    service.start();
    // Runs the event loop, so a failure reported after start() has returned is seen too.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return failed.count() > 0; }));
    EXPECT_EQ(failed.at(0).at(0).value<LocationService::Failure>(), LocationService::Failure::Disabled);
    service.stop();
}
