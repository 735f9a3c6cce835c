// The logging window: weather and daylight at the station being entered.
#include "app/ui/WinMain_Controller.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

#include "common/MyCommonFucs.h"
#include "platform/KitWeather.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "platform/WebAddress.h"

namespace tvk::app {

namespace {

const QString kUseAppleWxKey = QStringLiteral("UseAppleWx");
// Above this sun height it counts as day; m_twiLightHeight is the lower bound of twilight.
constexpr double kWxSunHeight = -0.8;
constexpr int kWxSymbolSize = 20;

// A symbolic icon of the desktop's theme; without a theme (a bare X
// server) the Adwaita one the program installs.
QPixmap wxSymbol(const QString &name)
{
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull()) {
        const QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                    QStringLiteral("icons/Adwaita/scalable/status/%1.svg").arg(name));
        if (!file.isEmpty())
            icon = QIcon(file);
    }
    return icon.isNull() ? QPixmap() : icon.pixmap(kWxSymbolSize, kWxSymbolSize);
}

void showWxSymbol(QLabel *view, const QString &name)
{
    // The name stays readable on the label even when no picture was found for it. Visibility
    // follows the name too, not the picture.
    view->setProperty("symbolName", name);
    const QPixmap pixmap = name.isEmpty() ? QPixmap() : wxSymbol(name);
    if (pixmap.isNull())
        view->clear();
    else
        view->setPixmap(pixmap);
    view->setVisible(!name.isEmpty());
}

} // namespace

// Both parents must already have a QVBoxLayout, as the casts are unchecked. The side panel also
// needs its service list and callbook check box in place (items 0 and 1), because the weather row
// goes in at index 2.
void WinMain_Controller::buildWeatherViews(QWidget *stationBox, QWidget *sidePanel)
{
    imageDayLight = new QLabel(stationBox);
    imageDayLight->setObjectName(QStringLiteral("imageDayLight"));
    imageWeather = new QLabel(stationBox);
    imageWeather->setObjectName(QStringLiteral("imageWeather"));
    labelWeather = new QLabel(stationBox);
    labelWeather->setObjectName(QStringLiteral("labelWeather"));
    labelWeatherSource = new QLabel(stationBox);
    labelWeatherSource->setObjectName(QStringLiteral("labelWeatherSource"));
    QFont small = labelWeatherSource->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    labelWeatherSource->setFont(small);
    // Set explicitly because showWeatherAnswer passes HTML, escaping the service's words for it.
    labelWeatherSource->setTextFormat(Qt::RichText);
    connect(labelWeatherSource, &QLabel::linkActivated, this, [this] { buttonAppleWxInfoPushed(); });
    auto *row = new QHBoxLayout;
    row->addWidget(imageDayLight);
    row->addWidget(imageWeather);
    row->addWidget(labelWeather, 1);
    auto *column = static_cast<QVBoxLayout *>(stationBox->layout());
    column->addLayout(row);
    column->addWidget(labelWeatherSource);

    checkAppleWx = new QCheckBox(tr("Weather at the station"), sidePanel);
    checkAppleWx->setObjectName(QStringLiteral("checkAppleWx"));
    // Set before connecting, and the connection is to clicked, so only the operator's click clears
    // the line and writes the setting.
    checkAppleWx->setChecked(platform::UserDefaults::standard().boolForKey(kUseAppleWxKey));
    connect(checkAppleWx, &QCheckBox::clicked, this, &WinMain_Controller::checkAppleWxChanged);
    buttonLegalInfo = new QPushButton(tr("Weather Data Source"), sidePanel);
    buttonLegalInfo->setObjectName(QStringLiteral("buttonLegalInfo"));
    // Stays disabled until an answer names a source page.
    buttonLegalInfo->setEnabled(false);
    connect(buttonLegalInfo, &QPushButton::clicked, this, &WinMain_Controller::buttonAppleWxInfoPushed);
    auto *wx = new QHBoxLayout;
    wx->addWidget(checkAppleWx, 1);
    wx->addWidget(buttonLegalInfo);
    // Below the service's choices.
    static_cast<QVBoxLayout *>(sidePanel->layout())->insertLayout(2, wx);
    clearWeather();
}

void WinMain_Controller::clearWeatherLine()
{
    ++m_wxQuestion;  // an answer on its way finds nothing to show
    showWxSymbol(imageWeather, QString());
    labelWeather->clear();
    labelWeather->hide();
    labelWeatherSource->clear();
    labelWeatherSource->hide();
}

// For a change of station: the daylight symbol goes as well, while clearWeatherLine alone leaves
// it.
void WinMain_Controller::clearWeather()
{
    clearWeatherLine();
    showWxSymbol(imageDayLight, QString());
}

void WinMain_Controller::getWx(const QString &locator)
{
    // Numbers this question. A later question or a clearing raises the counter, so if this one is
    // 7 and the line is cleared meanwhile (8), showWeatherAnswer drops answer 7.
    const quint64 question = ++m_wxQuestion;
    // Daylight: the sun's height at the station now against the twilight in use.
    const double elevation = common::MyCommonFucs::calcSunElevation(locator);
    // With m_twiLightHeight at -6, a sun height of 5 shows the clear sky, -3 the sunset and -7 the
    // night. Exactly -0.8 is no longer day, exactly -6 is still twilight.
    showWxSymbol(imageDayLight, elevation > kWxSunHeight           ? QStringLiteral("weather-clear-symbolic")
                                : elevation >= m_twiLightHeight    ? QStringLiteral("daytime-sunset-symbolic")
                                                                   : QStringLiteral("weather-clear-night-symbolic"));
    // A kitWeather set on the window takes precedence over the platform's. With neither, only the
    // daylight symbol is updated.
    std::shared_ptr<platform::MyKitWeather> kit = kitWeather ? kitWeather : platform::defaultKitWeather();
    if (!kit)
        return;
    const common::GeoLocation place = common::MyCommonFucs::getCLLocationFromLocator8(locator);
    const QPointer<WinMain_Controller> self(this);
    kit->wxFrom(place.latitude, place.longitude, [self, question](const platform::WeatherAnswer &answer) {
        // The service answers on a thread of its own.
        platform::runOnMain([self, question, answer] {
            // Tested on the main thread, where the window is also destroyed, so it cannot vanish
            // between this test and the call.
            if (self)
                self->showWeatherAnswer(answer, question);
        });
    });
}

void WinMain_Controller::showWeatherAnswer(const platform::WeatherAnswer &answer, quint64 question)
{
    if (question != m_wxQuestion)
        return;
    // The symbol name stands before the first # and the text after the last one:
    // "weather-showers-symbolic#12 C" shows that icon and "12 C". Anything between two # signs is
    // not shown.
    const int hash = int(answer.text.indexOf(QLatin1Char('#')));
    // No weather: no line, no symbol (the answer is "Nil").
    if (answer.text == platform::kNoWeather || hash < 0) {
        clearWeatherLine();
        return;
    }
    showWxSymbol(imageWeather, answer.text.left(hash));
    labelWeather->setText(answer.text.mid(answer.text.lastIndexOf(QLatin1Char('#')) + 1));
    labelWeather->show();
    // The source as the service words it, its page behind the link and the button.
    const QRegularExpressionMatch link = QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(answer.attribution);
    // Takes the first quoted href: <a href="page">Name</a> gives "page" here and "Name" as the
    // source below. Without a link the page is empty, which disables the button and leaves the
    // source as plain words.
    m_wxSourcePage = link.hasMatch() ? link.captured(1) : QString();
    buttonLegalInfo->setEnabled(!m_wxSourcePage.isEmpty());
    const QString source = QTextDocumentFragment::fromHtml(answer.attribution).toPlainText().simplified();
    buttonLegalInfo->setToolTip(source);
    // The href "source" is only a marker that makes the label emit linkActivated; the handler
    // opens m_wxSourcePage instead. Escaping keeps a name such as "A & B" from being read as
    // markup.
    labelWeatherSource->setText(m_wxSourcePage.isEmpty()
                                    ? source.toHtmlEscaped()
                                    : QStringLiteral("<a href=\"source\">%1</a>").arg(source.toHtmlEscaped()));
    labelWeatherSource->setVisible(!source.isEmpty());
}

void WinMain_Controller::checkAppleWxChanged()
{
    // Also voids an answer still on its way, which would otherwise bring the line back. The
    // daylight symbol stays, and no new question is asked here.
    clearWeatherLine();
    platform::UserDefaults::standard().setBool(kUseAppleWxKey, checkAppleWx->isChecked());
}

void WinMain_Controller::buttonAppleWxInfoPushed()
{
    // Only a web page the service named.
    const QUrl page(m_wxSourcePage);
    // The address comes from the service's answer, so it must pass isAllowedWebAddress before
    // either way of opening it.
    if (m_wxSourcePage.isEmpty() || !platform::isAllowedWebAddress(page))
        return;
    // When openUrl is set it receives the address in place of the desktop's browser.
    if (openUrl)
        openUrl(m_wxSourcePage);
    else
        QDesktopServices::openUrl(page);
}

} // namespace tvk::app
