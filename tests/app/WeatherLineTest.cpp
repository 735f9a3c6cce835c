// The weather at the station in the running program's logging window: a
// callbook answer with a full locator asks the (scripted) weather service
// when the operator wants it; the line, its symbol and its source show, an
// answer without weather hides them, and the source opens as a web page.
// With TAVRIKON_SCREENSHOTS=<folder> it leaves a picture of the window.
#include "ReachFixture.h"

#include "platform/KitWeather.h"

namespace tvk::test::reach {

namespace {

const QString kWxLine = QStringLiteral("weather-few-clouds-symbolic#WX: Partly Cloudy 12.3°C  Wind: 20.0 km/h North");
const QString kWxSource =
    QStringLiteral("Weather data from the <a href=\"https://www.met.no/\">Norwegian Meteorological Institute</a>");

class WeatherLine : public ReachProgram {
protected:
    void SetUp() override
    {
        ReachProgram::SetUp();
        w->kitWeather = kit;
        w->openUrl = [this](const QString &url) { opened << url; };
        w->checkUseXmlData->setChecked(false);
    }
    void TearDown() override
    {
        w->kitWeather.reset();
        ReachProgram::TearDown();
    }
    // A callbook answer for the call in the entry, with the station's locator.
    void answerWithLocator(const QString &locator)
    {
        w->runNewQrzXmlDataAvailable({{"callsign", "DL1ABC"}, {"locator", locator}});
    }
    bool lineShown() const { return !w->labelWeather->isHidden() && !w->imageWeather->isHidden(); }
    bool lineHidden() const { return w->labelWeather->isHidden() && w->imageWeather->isHidden(); }

    std::shared_ptr<platform::FakeKitWeather> kit = std::make_shared<platform::FakeKitWeather>();
    QStringList opened;
};

} // namespace

TEST_F(WeatherLine, ShowsTheServicesLineSymbolAndSourceAndHidesThemWithoutAnAnswer)
{
    w->checkAppleWx->click();
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("UseAppleWx"));
    kit->queueAnswer({kWxLine, kWxSource});
    answerWithLocator("JO62QM");
    ASSERT_TRUE(waitUntil([&] { return lineShown(); }, 120000));
    EXPECT_EQ(w->labelWeather->text(), QStringLiteral("WX: Partly Cloudy 12.3°C  Wind: 20.0 km/h North"));
    EXPECT_EQ(w->imageWeather->property("symbolName").toString(), QStringLiteral("weather-few-clouds-symbolic"));
    EXPECT_FALSE(w->imageDayLight->property("symbolName").toString().isEmpty());
    EXPECT_FALSE(w->labelWeatherSource->isHidden());
    EXPECT_TRUE(w->labelWeatherSource->text().contains(QStringLiteral("Norwegian Meteorological Institute")));
    ASSERT_EQ(kit->asked().size(), 1);
    // JO62QM lies near 52.5 N, 13.4 E.
    EXPECT_NEAR(kit->asked().first().first, 52.5, 0.1);
    EXPECT_NEAR(kit->asked().first().second, 13.35, 0.1);
    if (const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS"); !folder.isEmpty()) {
        delegate->mainWindow()->show();
        QTest::qWait(400);
        delegate->mainWindow()->grab().save(QDir(folder).filePath("logging-window-weather.png"));
        QWidget *panel = w->checkAppleWx->window();
        panel->show();
        QTest::qWait(400);
        panel->grab().save(QDir(folder).filePath("logging-side-panel-weather.png"));
    }
    ASSERT_TRUE(w->buttonLegalInfo->isEnabled());
    w->buttonLegalInfo->click();
    EXPECT_EQ(opened, QStringList({"https://www.met.no/"}));

    // The service has no weather for the next station: nothing of it shows.
    answerWithLocator("FN42HN");
    ASSERT_TRUE(waitUntil([&] { return kit->asked().size() == 2 && lineHidden(); }, 120000));
    EXPECT_TRUE(w->labelWeather->text().isEmpty());
    EXPECT_TRUE(w->labelWeatherSource->isHidden());

    // A four-character locator is too coarse to ask for.
    answerWithLocator("KP20");
    EXPECT_EQ(kit->asked().size(), 2);
}

TEST_F(WeatherLine, AskedOnlyWhenTheOperatorWantsItAndClearedForAnotherService)
{
    ASSERT_FALSE(w->checkAppleWx->isChecked());
    answerWithLocator("JO62QM");
    QCoreApplication::processEvents();
    EXPECT_TRUE(kit->asked().isEmpty());
    EXPECT_TRUE(lineHidden());

    w->checkAppleWx->click();
    kit->queueAnswer({kWxLine, kWxSource});
    answerWithLocator("JO62QM");
    ASSERT_TRUE(waitUntil([&] { return lineShown(); }, 120000));
    // Another callbook service: the line and the daylight sign go.
    emit w->segXmlSource->activated(1);
    EXPECT_TRUE(lineHidden());
    EXPECT_TRUE(w->imageDayLight->isHidden());
    // Switched off: the line goes and the setting follows.
    kit->queueAnswer({kWxLine, kWxSource});
    answerWithLocator("JO62QM");
    ASSERT_TRUE(waitUntil([&] { return lineShown(); }, 120000));
    w->checkAppleWx->click();
    EXPECT_TRUE(lineHidden());
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("UseAppleWx"));
}

} // namespace tvk::test::reach
