// eQSL card images of the logging window's QSOs: the request queue behind the
// QSL menu, and the program-wide items that save and close the card windows.
#include "ReachFixture.h"

#include "app/EqslImageQueue.h"
#include "services/QslExchange.h"
#include "services/ui/Win_EqslShowImage_Controller.h"

using namespace tvk;
using namespace tvk::test::reach;
using logbook::QsoClass;

namespace {

// Nothing answers there: a card window opens and says its load failed.
const QString kNoService = QStringLiteral("http://127.0.0.1:1");

TEST(EqslImageQueue, FirstCardAtOnceTheRestOneByOneUntilCancelled)
{
    platform::UserDefaults::standard().setString(services::qsl::kEqslHostKey, QStringLiteral("https://eqsl.example"));
    QList<QUrl> opened;
    app::EqslImageQueue queue([&](const QsoClass &, const QUrl &url) { opened << url; });
    const QVariantMap account{{"eqsluser", "me"}, {"eqslpassword", "a b+"}};
    QsoClass q = test::loggedQso("QQ1ABC", QDateTime(QDate(2024, 3, 7), QTime(9, 5), Qt::UTC), "20m", "SSB");

    // Without an account or a time the request is dropped.
    queue.requestEqslImage(q, {{"eqsluser", "me"}});
    queue.requestEqslImage(q, {{"eqslpassword", "pw"}});
    QsoClass timeless = q;
    timeless.dateTime = QDateTime();
    queue.requestEqslImage(timeless, account);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(queue.timerRunning());

    for (int i = 0; i < 5; ++i)
        queue.requestEqslImage(q, account);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().path(), "/qslcard/GeteQSL.cfm");
    EXPECT_EQ(opened.first().query(QUrl::FullyEncoded),
              "Username=me&Password=a+b%2B&CallsignFrom=QQ1ABC&QSOBand=20m&QSOMode=SSB&QSOYear=2024&QSOMonth=3"
              "&QSODay=7&QSOHour=9&QSOMinute=5");
    EXPECT_EQ(queue.queued(), 4);
    EXPECT_TRUE(queue.timerRunning());
    queue.pollEqsl();
    EXPECT_EQ(opened.size(), 2);
    queue.cancel();
    EXPECT_EQ(queue.queued(), 0);
    EXPECT_FALSE(queue.timerRunning());
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(ReachProgram, CardImagesOfTheSelectedQsosOpenFromTheQslMenu)
{
    auto &d = platform::UserDefaults::standard();
    d.setString(services::qsl::kEqslHostKey, kNoService);
    ASSERT_TRUE(logbook::LogModel(path).saveEqslPrefs({{"eqsluser", "DL1XYZ"}, {"eqslpassword", "secret"}}));
    w->tableLog->selectAll();
    choose("menuQslLoadEqslImage");
    auto &cards = delegate->winEqslImagesCtrlerArray();
    // The account is read first, off the main thread; then the first at
    // once, the others 2 s apart.
    ASSERT_TRUE(test::waitUntil([&] { return !cards.isEmpty(); }));
    ASSERT_EQ(cards.size(), 1);
    QAction *cancel = item("menuQslCancelEqslLoad");
    ASSERT_TRUE(cancel->isEnabled());
    EXPECT_TRUE(cancel->text().contains("2 to go")) << cancel->text().toStdString();
    choose("menuQslCancelEqslLoad");
    EXPECT_FALSE(item("menuQslCancelEqslLoad")->isEnabled());
    EXPECT_EQ(cards.size(), 1);

    // Save All says why it saves nothing: no folder chosen, or the folder is gone.
    const struct {
        QString folder;
        const char *said;
    } refusals[] = {
        {QString(), "critical Download folder not selected yet: See the Preferences eQSL tab!"},
        {dir.filePath("gone"), "critical Can't save eQSL image:"},
    };
    for (const auto &r : refusals) {
        d.setString(services::Win_EqslShowImage_Controller::kFolderKey, r.folder);
        test::journal().clear();
        choose("menuQslSaveAllEqsls");
        ASSERT_FALSE(test::journal().isEmpty()) << r.said;
        EXPECT_TRUE(test::journal().last().startsWith(QLatin1String(r.said))) << test::journal().last().toStdString();
    }

    choose("menuQslCloseAllEqsls");
    ASSERT_TRUE(test::waitUntil([&] { return !item("menuQslCloseAllEqsls")->isEnabled(); }));
}

} // namespace
