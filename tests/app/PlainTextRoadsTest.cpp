// Texts from outside as the operator sees them in the running program: a
// server's error page, a sign-in answer or a peer's words never render as
// markup in an alert or a status line, and are cut to a readable length.
#include "ReachFixture.h"

#include "maps/ui/Win_Weather_Controller.h"
#include "platform/CredentialStore.h"
#include "platform/OutsideText.h"
#include "services/ClublogTestServer.h"

#include <QHelpEvent>
#include <QMessageBox>
#include <QToolTip>
#include <QTextDocument>
#include <QUrlQuery>

namespace tvk::test::reach {
namespace {

// A server's error page: markup at the start of the line, thousands of
// characters on hundreds of lines.
QString errorPage()
{
    QString page = QStringLiteral("<h1>Service Unavailable</h1><p style=\"font-size:90px\">Try later.</p>");
    for (int i = 0; i < 400; ++i)
        page += QStringLiteral("<br>line %1 of the page\n").arg(i);
    return page;
}

// What a label shows is read as markup.
bool rendersMarkup(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// Every text label of the alert shows plain text and fits a screen.
void expectPlainAndReadable(QMessageBox *box, const QString &source)
{
    SCOPED_TRACE(source.toStdString());
    const QList<QLabel *> labels = box->findChildren<QLabel *>();
    bool told = false;
    for (const QLabel *l : labels) {
        if (l->text().isEmpty())
            continue;
        EXPECT_FALSE(rendersMarkup(l)) << l->text().left(80).toStdString();
        EXPECT_LE(l->text().size(), common::PlainTextFilter::kAlertChars);
        EXPECT_LE(l->text().count(QLatin1Char('\n')) + 1, common::PlainTextFilter::kAlertLines);
        told = told || l->text().contains(QLatin1String("Service Unavailable"));
    }
    EXPECT_TRUE(told) << "the alert does not say what the server said";
}

QMessageBox *shownAlert()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// Runs `open`, which may wait in an alert of its own, and checks the alert
// it shows before closing it.
void checkAlert(const std::function<void()> &open, const std::function<void(QMessageBox *)> &check)
{
    bool checked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox *box = shownAlert();
        if (!box || checked)
            return;
        checked = true;
        check(box);
        box->done(QMessageBox::Ok);
    });
    poll.start();
    open();
    EXPECT_TRUE(test::waitUntil([&] { return checked; }, 30000)) << "no alert was shown";
    poll.stop();
}

} // namespace

// The weather service on 127.0.0.1 and the alerts any window opens with
// words it was handed: the sign-in's answer comes back through the
// program's own address, a modal warning with a server's page, an alert
// with the page as its details. Our own bold words in the About box stay.
TEST_F(ReachProgram, AlertsShowTextFromOutsideAsPlainTextCutToAReadableLength)
{
    const QString page = errorPage();
    ClublogTestServer server;
    auto &d = platform::UserDefaults::standard();
    d.setString("NetatmoApiHost", server.base());
    d.setString("NetatmoClientId", "0123456789abcdef01234567");
    platform::CredentialStore::shared().savePassword("Netatmo", "NetatmoClientSecret", "secret");
    QList<QUrl> opened;
    maps::Win_Weather_Controller::setUrlOpener([&](const QUrl &u) { opened.append(u); });

    const struct {
        const char *source;
        std::function<void()> open;
    } roads[] = {
        {"the weather service's sign-in answer",
         [&] {
             choose("menuWindowNetatmoWeather");
             ASSERT_TRUE(test::waitUntil([&] { return !opened.isEmpty(); }));
             const QString state = QUrlQuery(opened.last()).queryItemValue("state");
             platform::NotificationCenter::defaultCenter().post(notif::NetatmoAuthReceived,
                                                                QVariantMap{{"state", state}, {"error", page}});
         }},
        {"a modal warning holding a server's page",
         [&] { QMessageBox::warning(delegate->mainWindow(), QStringLiteral("Tavrikon"), page); }},
        {"an alert with the page in its details",
         [&] {
             QMessageBox box(QMessageBox::Critical, QStringLiteral("Tavrikon"), page.left(600), QMessageBox::Ok,
                             delegate->mainWindow());
             box.setInformativeText(page);
             box.setDetailedText(page.repeated(100));
             box.exec();
             EXPECT_LE(box.detailedText().size(), common::PlainTextFilter::kDetailChars);
         }},
    };
    for (const auto &road : roads)
        checkAlert(road.open, [&](QMessageBox *box) { expectPlainAndReadable(box, road.source); });

    QAction *about = nullptr;
    for (QAction *a : delegate->mainWindow()->findChildren<QAction *>())
        if (a->text() == "About Tavrikon")
            about = a;
    ASSERT_TRUE(about);
    checkAlert([&] { about->trigger(); },
               [](QMessageBox *box) {
                   EXPECT_EQ(box->textFormat(), Qt::RichText);
                   EXPECT_TRUE(box->text().startsWith("<b>Tavrikon</b>"));
               });
    platform::CredentialStore::shared().deletePassword("Netatmo", "NetatmoClientSecret");
    maps::Win_Weather_Controller::setUrlOpener(nullptr);
}

// Status lines of the running program fed by servers: the weather
// station's service error, the country file's error page.
TEST_F(ReachProgram, StatusLinesShowTextFromOutsideAsPlainTextCutToAReadableLength)
{
    const QString page = errorPage();
    ClublogTestServer server;
    const QString json = QString::fromLatin1(R"({"error":{"code":21,"message":%1}})");
    QString quoted = page;
    quoted.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n");
    server.answer("api/getstationsdata", {403, json.arg("\"" + quoted + "\"").toUtf8()});
    auto &d = platform::UserDefaults::standard();
    d.setString("NetatmoApiHost", server.base());
    d.setString("NetatmoClientId", "0123456789abcdef01234567");
    auto &store = platform::CredentialStore::shared();
    store.savePassword("Netatmo", "NetatmoAccessTokenNew", "acc");
    store.savePassword("Netatmo", "NetatmoRefreshTokenNew", "ref");
    maps::Win_Weather_Controller::setUrlOpener([](const QUrl &) {});

    const struct {
        const char *source;
        std::function<QLabel *()> show;
    } roads[] = {
        {"the weather station service's error",
         [&]() -> QLabel * {
             choose("menuWindowNetatmoWeather");
             auto *weather = qobject_cast<maps::Win_Weather_Controller *>(delegate->window("winNetAtmoWeather"));
             if (!weather || !test::waitUntil([&] { return weather->labelStatus->text().contains("next try"); }))
                 return nullptr;
             return weather->labelStatus;
         }},
        {"the country file's error page",
         [&]() -> QLabel * {
             w->clublogError(page);
             if (!test::waitUntil([&] { return w->labelClublogStatus->text().contains("Service Unavailable"); }))
                 return nullptr;
             return w->labelClublogStatus;
         }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.source);
        QLabel *line = road.show();
        ASSERT_TRUE(line) << "the status line did not change";
        EXPECT_FALSE(rendersMarkup(line)) << line->text().left(80).toStdString();
        EXPECT_TRUE(line->text().contains("Service Unavailable")) << line->text().left(80).toStdString();
        EXPECT_LE(line->text().size(), platform::kOutsideLineChars + 30);
    }
    for (const char *n : {"NetatmoAccessTokenNew", "NetatmoRefreshTokenNew"})
        store.deletePassword("Netatmo", QLatin1String(n));
    maps::Win_Weather_Controller::setUrlOpener(nullptr);
}

// A QSO note from outside (an imported file, a peer's or a script's QSO)
// as the logging window's tip: an image tag in it shows as text and names
// no file for the tip to read.
TEST_F(ReachProgram, ATipShowsANoteFromOutsideAsText)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString big = files.filePath("big.bin");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(64) << 20));
    }
    const QString note = QStringLiteral("<img src=\"%1\"> 73").arg(QUrl::fromLocalFile(big).toString());
    {
        logbook::LogModel log(path);
        QsoClass q = reachQso("CC1CC", kReachT0.addSecs(180), "20m", "CW");
        q.note = note;
        ASSERT_GE(log.saveNewQSOtoLog(q), 0);
    }
    w->reloadLogTable();
    ASSERT_TRUE(test::waitUntil([this] { return rowOf("CC1CC") >= 0; }));
    QWidget *top = delegate->mainWindow();
    top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    const QModelIndex cell = w->tableModel()->index(rowOf("CC1CC"), int(app::LogTableModel::columnIds().indexOf("note")));
    ASSERT_EQ(cell.data(Qt::ToolTipRole).toString(), note);
    w->tableLog->scrollTo(cell);
    const QRect area = w->tableLog->visualRect(cell);
    ASSERT_TRUE(area.isValid());
    QWidget *viewport = w->tableLog->viewport();
    QHelpEvent help(QEvent::ToolTip, area.center(), viewport->mapToGlobal(area.center()));
    QApplication::sendEvent(viewport, &help);
    ASSERT_TRUE(test::waitUntil([] { return QToolTip::isVisible(); })) << "no tip";
    EXPECT_FALSE(QToolTip::text().contains(QLatin1String("<img"))) << QToolTip::text().toStdString();
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    EXPECT_EQ(shown.toPlainText(), note);
    QToolTip::hideText();
}

} // namespace tvk::test::reach
