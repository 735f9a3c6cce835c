// Features of other areas as the running program reaches them: from the
// menus, a drop on the station box, a double-click in the callbook answer,
// the cluster intake. Each test fails while its feature is not wired.
#include "ReachFixture.h"
#include "cluster/ActivityMap.h"
#include "cluster/ui/WinAnnDx.h"
#include "cluster/ui/WinDX_Controller.h"
#include "platform/AtomicFile.h"
#include "services/CallbookTestDoubles.h"
#include "support/MainLoopWatch.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>

#include <cstdio>

using namespace tvk;
using namespace tvk::test::reach;
using logbook::QsoClass;

namespace {

// Two exports run through the same exporter. The choosePath stub reads target by reference, so
// giving target a new value before the second menu choice sends that export into a folder that
// doesn't exist.
TEST_F(ReachProgram, MostWantedListIsSavedFromTheLogbookMenu)
{
    auto *exporter = delegate->findChild<app::MostWantedExport *>();
    ASSERT_NE(exporter, nullptr);
    QString target = dir.filePath("wanted.cfd");
    exporter->choosePath = [&](QWidget *) { return target; };
    QStringList failures;
    exporter->showAlert = [&](QWidget *, const QString &m, const QString &i) { failures << m + " " + i; };
    QStringList done;
    // The path is empty after a failure, so the size of done counts exports that ended, not those
    // that worked. The lambda holds a local by reference and has no context object, so an export
    // must not finish after the test has returned; both are waited for.
    QObject::connect(exporter, &app::MostWantedExport::finished, [&](const QString &p) { done << p; });

    choose("menuLogSaveMoWa");
    ASSERT_TRUE(test::waitUntil([&] { return done.size() == 1; }));
    EXPECT_EQ(done.first(), target);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting at CR LF also checks the line ends: rows ended by a bare LF would stay joined and
    // make the line count below too small.
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    EXPECT_EQ(lines.value(0), "DL1XYZ");
    EXPECT_EQ(lines.value(2), "Most Wanted - Overview Confirmed Entities - Exported from Tavrikon");
    // A row for every current entity, the header's eight lines and the closing lines.
    qint64 entities = 0;
    // Entries without a positive number and deleted entities have no row. With 340 entities left,
    // for example, the file would have 8 + 340 + 3 = 351 lines.
    for (const auto &c : reference::DXCCModel().getAllDXCCs())
        entities += c.adif >= 1 && !c.deleted;
    EXPECT_EQ(lines.size(), 8 + entities + 3);
    // The paper-confirmed 20 m CW QSO with Japan shows on Japan's row.
    QString japan;
    // The padding after JA keeps out rows whose prefix merely begins with these letters. Without a
    // match japan stays empty, and the comparison below fails instead of passing unnoticed.
    for (const QString &l : lines)
        if (l.startsWith("JA    "))
            japan = l;
    // The text before position 38 is cut off, which leaves eleven cells of four characters. The
    // one confirmed QSO marks two of them, the first and the sixth; a mark in another cell would
    // fail the comparison too.
    EXPECT_EQ(japan.mid(38), " MC--  ----  ----  ----  ----  MC--  ----  ----  ----  ----  ----");
    EXPECT_TRUE(failures.isEmpty());

    // A file that cannot be written: the alert, no file.
    target = dir.filePath("missing/wanted.cfd");
    choose("menuLogSaveMoWa");
    ASSERT_TRUE(test::waitUntil([&] { return done.size() == 2; }));
    EXPECT_TRUE(done.last().isEmpty());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().startsWith("Can't save file:"));
    EXPECT_FALSE(QFile::exists(target));
}

// On a busy disk the sync that completes the file takes its time: the
// logging window goes on meanwhile, and the file is there when it says so.
TEST_F(ReachProgram, MostWantedListOnABusyDiskLeavesTheWindowGoing)
{
    auto *exporter = delegate->findChild<app::MostWantedExport *>();
    ASSERT_NE(exporter, nullptr);
    // The target lies in a folder that exists, so the slow sync is the one thing that sets this
    // export apart from the plain one.
    const QString target = dir.filePath("busy.cfd");
    exporter->choosePath = [&](QWidget *) { return target; };
    QStringList failures;
    exporter->showAlert = [&](QWidget *, const QString &m, const QString &i) { failures << m + " " + i; };
    QStringList done;
    QObject::connect(exporter, &app::MostWantedExport::finished, [&](const QString &p) { done << p; });
    constexpr int kSyncMs = 1200;
    platform::delaySyncsForTests(std::chrono::milliseconds(kSyncMs));
    // Started after the set-up, so that only the export and the short wait after it are measured.
    test::MainLoopWatch watch;
    choose("menuLogSaveMoWa");
    const bool finished = test::waitUntil([&] { return done.size() == 1; }, 60000);
    // The watch sees a stall at its next tick.
    QTest::qWait(50);
    // Set back before the first ASSERT that follows: a failing ASSERT returns from the test and
    // would leave the slow syncs on for the tests after it.
    platform::delaySyncsForTests(std::chrono::milliseconds(0));
    ASSERT_TRUE(finished);
    std::printf("a %d ms sync: longest stall %.1f ms\n", kSyncMs, watch.longestStallMs());
    // The limit is 1200 / 3 = 400 ms. A sync on the main thread would hold the loop for the full
    // 1200 ms, so the bound tells the two apart and leaves room for a slow machine.
    EXPECT_LT(watch.longestStallMs(), kSyncMs / 3);
    EXPECT_EQ(done.first(), target);
    EXPECT_TRUE(QFileInfo(target).size() > 0);
    EXPECT_TRUE(failures.isEmpty());
}

// The same menu item opens one of two windows, depending on how many rows are selected; the
// dynamic_cast shows which one came. Both must offer the satellite under its full name.
TEST_F(ReachProgram, EditWindowsShowTheSatelliteOfASatelliteQso)
{
    select("AA1AA");
    choose("menuQsoEdit");
    auto *edit = dynamic_cast<qsoedit::EditQSO_WinController *>(w->editWindow());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->popSatName()->currentText(), "AO-10, AMSAT-OSCAR 10");
    EXPECT_GT(edit->popSatName()->count(), 10);
    edit->reject();
    // Lets the closing of the first window run to its end, so that editWindow() below gives the
    // window for several QSOs and not the one just rejected.
    QCoreApplication::processEvents();

    w->tableLog->selectAll();
    choose("menuQsoEdit");
    auto *multi = dynamic_cast<qsoedit::WinEditMultiQso_WinController *>(w->editWindow());
    ASSERT_NE(multi, nullptr);
    // The satellite box is found by what it offers, not by its place in the window. findText()
    // gives -1 for a box without the entry, so one box with 0 or more is enough.
    const auto boxes = multi->findChildren<QComboBox *>();
    const bool offered = std::any_of(boxes.begin(), boxes.end(),
                                     [](QComboBox *c) { return c->findText("AO-10, AMSAT-OSCAR 10") >= 0; });
    EXPECT_TRUE(offered);
    multi->reject();
    QCoreApplication::processEvents();
}

// The satellite list changes (the preferences saved it) while a satellite
// QSO is being entered: a satellite still offered stays chosen with its
// mode; one no longer offered leaves nothing of itself to be logged.
TEST_F(ReachProgram, SatelliteListChangedUnderTheEntry)
{
    // Each row gives the state of the entry after the second notice: either the whole choice
    // stays, or satellite, mode and receive band are reset together.
    const struct {
        bool stillOffered;
        const char *satellite, *mode, *rxBand;  // what the entry shows afterwards
    } cases[] = {{true, "AO-10, AMSAT-OSCAR 10", "VU", "70cm"}, {false, "No Satellite", "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stillOffered ? "still offered" : "no longer offered");
        // Both rounds start with the full list, since the first one leaves AO-13 switched off. The
        // loop variable is a reference: a copy would leave the program's own list unchanged.
        for (auto &sat : delegate->arraySatellites())
            sat.useSatellite = true;
        platform::NotificationCenter::defaultCenter().post(notif::SatellitesHaveChanged, QVariant());
        const int ao10 = w->popSatName->findText("AO-10, AMSAT-OSCAR 10");
        // findText() gives -1 when the name is missing; the bound also rules out the first four
        // items of the box.
        ASSERT_GT(ao10, 3);
        w->popSatName->setCurrentIndex(ao10);
        // setCurrentIndex() doesn't send activated, which Qt keeps for a choice made by the user,
        // so it is sent by hand to make the entry react as it does to the operator.
        emit w->popSatName->activated(ao10);
        w->comboSatMode->setEditText("VU");
        w->popSatRxBand->setCurrentText("70cm");
        // A box that can't be edited ignores setCurrentText() for a text it doesn't list. This
        // check makes sure that the band was really chosen before the test asks whether it
        // survives.
        ASSERT_EQ(w->popSatRxBand->currentText(), "70cm");

        // Either way the list changes and the notice goes out. In the first round AO-13 is
        // dropped, a satellite not in use here, so AO-10 must stay; in the second AO-10 itself
        // goes while it is chosen.
        for (auto &sat : delegate->arraySatellites())
            if (sat.shortName == (c.stillOffered ? "AO-13" : "AO-10"))
                sat.useSatellite = false;
        platform::NotificationCenter::defaultCenter().post(notif::SatellitesHaveChanged, QVariant());
        EXPECT_EQ(w->popSatName->currentText().toStdString(), c.satellite);
        EXPECT_EQ(w->comboSatMode->currentText().toStdString(), c.mode);
        EXPECT_EQ(w->popSatRxBand->currentText().toStdString(), c.rxBand);
        // Mode and receive band can be edited only with a satellite chosen, so both boxes are
        // disabled once the entry has fallen back to "No Satellite".
        EXPECT_EQ(w->comboSatMode->isEnabled(), c.stillOffered);
        EXPECT_EQ(w->popSatRxBand->isEnabled(), c.stillOffered);
    }
}

// The colour code the next QSO gets (kept from the last run) is seen in the
// closed pop-up of the entry, and so is the colour chosen in the filter.
TEST_F(ReachProgram, ChosenColourCodeShowsInTheClosedPopUps)
{
    w->window()->show();
    // Hues of the strongly coloured pixels a widget shows.
    const auto huesShown = [](QWidget *box) {
        const QImage shot = box->grab().toImage();
        QList<int> hues;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Greys, black and white have a saturation near 0 and no hue (Qt gives -1 for it),
                // so text and frame drop out. The bound on the value leaves out nearly black
                // pixels, whose hue means little.
                if (c.hsvSaturation() > 120 && c.value() > 100)
                    hues << c.hsvHue();
            }
        return hues;
    };
    // Item and code differ between the two boxes. In the entry the item number is the code, so
    // item 3 shows code 3; in the filter item 7 shows code 6 and item 1 shows none.
    const struct {
        QComboBox *box;
        int item;
        int code;  // the colour code shown, 0 for none
    } cases[] = {{w->popColorCodeLog, 0, 0}, {w->popColorCodeLog, 3, 3}, {w->popColorCodeLog, 9, 9},
                 {w->popColorCode, 1, 0}, {w->popColorCode, 7, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 item %2").arg(c.box == w->popColorCode ? "filter" : "entry").arg(c.item).toStdString());
        c.box->setCurrentIndex(c.item);
        const QList<int> hues = huesShown(c.box);
        if (c.code == 0) {
            EXPECT_TRUE(hues.isEmpty()) << hues.size();
            continue;
        }
        ASSERT_GT(hues.size(), 50);
        // The expected colour comes from the item's own background, so the test holds no colour
        // table that would have to follow a change of the palette.
        const int want = c.box->itemData(c.item, Qt::BackgroundRole).value<QColor>().hsvHue();
        // Hues lie on a circle of 360 degrees, so the shorter way round counts. For a wanted hue
        // of 350 and a pixel of 5, d is 345 and the distance is 360 - 345 = 15, which is near
        // enough.
        const int near = int(std::count_if(hues.begin(), hues.end(), [want](int h) {
            const int d = std::abs(h - want);
            return std::min(d, 360 - d) <= 20;
        }));
        // More than half is enough, because blended edges and coloured parts of the widget style
        // may add other hues.
        EXPECT_GT(near, hues.size() / 2) << "hue " << want;
    }
}

TEST_F(ReachProgram, SearchWindowActionsWithoutTheirServiceSayWhy)
{
    choose("menuWindowSearchQsos");
    auto *qsoSearch = dynamic_cast<qsoedit::WinQsoSearch_Conroller *>(delegate->window("winQsoSearchCtrler"));
    ASSERT_NE(qsoSearch, nullptr);
    QMenu menu;
    // The menu is filled without being opened: executing it would block the test until someone
    // chose an item.
    qsoSearch->fillTableMenu(menu);
    // Counts the items found. Without it a renamed item would be skipped by the loop, and the test
    // would pass without having checked anything.
    int checked = 0;
    for (QAction *a : menu.actions()) {
        // Card images and paper QSL labels are wired now; their items say nothing of a missing part.
        if (a->text() != "Load eQSL images" && !a->text().startsWith("Paper QSL out"))
            continue;
        ++checked;
        EXPECT_FALSE(a->toolTip().contains("does not have yet")) << a->toolTip().toStdString();
    }
    EXPECT_EQ(checked, 2);
    // QMenu doesn't show the tool tips of its actions unless told to, so without this property the
    // reasons set on the items would stay unseen.
    EXPECT_TRUE(menu.toolTipsVisible());

    choose("menuWindowSearch");
    auto *entitySearch = dynamic_cast<qsoedit::WinSearch_Controller *>(delegate->window("winSearchCtrler"));
    ASSERT_NE(entitySearch, nullptr);
    // Its logbook arrives in the background (the window must not close before).
    const auto buttons = entitySearch->findChildren<QPushButton *>();
    const auto search = std::find_if(buttons.begin(), buttons.end(), [](QPushButton *b) { return b->text() == "Search"; });
    ASSERT_NE(search, buttons.end());
    // The button serves as the sign that the logbook has arrived. The lambda copies the pointer
    // out of the iterator, so it depends on nothing but the button itself.
    ASSERT_TRUE(test::waitUntil([b = *search] { return b->isEnabled(); }));
    QMenu menu2;
    entitySearch->fillQsoTableMenu(menu2);
    checked = 0;
    for (QAction *a : menu2.actions())
        if (a->text() == "Load eQSL images") {
            ++checked;
            // In this window the item is switched off, and a disabled item must say why; only the
            // presence of a reason is checked, not its wording.
            EXPECT_FALSE(a->isEnabled());
            EXPECT_FALSE(a->toolTip().isEmpty());
        }
    EXPECT_EQ(checked, 1);
}

TEST_F(ReachProgram, IotaFieldsCompleteTheContinent)
{
    QLineEdit *iota = w->comboIota->lineEdit();
    iota->clear();
    // Real key strokes are needed here, since the completion works on typing. One letter is enough
    // for Europe: "e" becomes "EU-" with the hyphen already set.
    QTest::keyClicks(iota, "e");
    EXPECT_EQ(iota->text(), "EU-");
    // The number part holds three digits: 0, 0 and 5 are taken, which gives "EU-005", and the 1
    // typed as the fourth is dropped.
    QTest::keyClicks(iota, "0051");
    EXPECT_EQ(iota->text(), "EU-005");

    select("BB1BB");
    choose("menuQsoEdit");
    auto *edit = dynamic_cast<qsoedit::EditQSO_WinController *>(w->editWindow());
    ASSERT_NE(edit, nullptr);
    QLineEdit *field = edit->fieldFor(qsoedit::EditField::Iota);
    // The edit window's field follows the same rule when both letters are typed: "oc" is raised to
    // capitals, the hyphen is put in, and the 1 comes after it, giving "OC-1".
    QTest::keyClicks(field, "oc1");
    EXPECT_EQ(field->text(), "OC-1");
    edit->reject();
    QCoreApplication::processEvents();
}

TEST_F(ReachProgram, CountryDatabaseViewerTakesClearFieldsAndTheLogDateStyle)
{
    // The stored preference and the style in use are two separate things, so both are set before
    // the viewer opens and fills its tables.
    platform::UserDefaults::standard().setInteger("UsedLogdateStyleIdx", 2);
    logbook::setUsedDateStyle(logbook::dateStyleForIndex(2));
    choose("menuShowClublogDb");
    auto *viewer = dynamic_cast<reference::ui::WinShowClublogDb_Controller *>(delegate->window("winShowClDb"));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(test::waitUntil([viewer] { return viewer->allTablesLoaded(); }));

    // Dates in the log's style (long), not the fixed SQL form.
    QTableView *table = nullptr;
    // Takes the first table that has rows, because an empty one has no date to compare.
    for (QTableView *t : viewer->findChildren<QTableView *>())
        if (!table && t->model()->rowCount() > 0)
            table = t;
    ASSERT_NE(table, nullptr);
    int startColumn = -1;
    // The column is looked up by its heading, so the test doesn't depend on the order of the
    // columns; -1 means that no column has this heading.
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (table->model()->headerData(c, Qt::Horizontal).toString() == "Start")
            startColumn = c;
    ASSERT_GE(startColumn, 0);
    const QString shown = table->model()->index(0, startColumn).data().toString();
    // The expected text goes through the log's own formatter, so it follows the style. That alone
    // would also hold if the style were the SQL form, which the next check rules out.
    EXPECT_EQ(shown, logbook::myUsedDateString(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC)));
    EXPECT_NE(shown, "1900-01-01");

    // Clear Fields from the Logbook menu while the viewer is in front.
    const auto fields = viewer->findChildren<QLineEdit *>();
    // The lower bound keeps the loops below from passing on an empty list of fields.
    ASSERT_GE(fields.size(), 10);
    for (QLineEdit *f : fields)
        f->setText("JA");
    viewer->activateWindow();
    // Clear Fields goes to the window in front. The viewer is therefore made active explicitly,
    // and the assertion stops the test before the command could reach a different window.
    QApplication::setActiveWindow(viewer);
    ASSERT_EQ(QApplication::activeWindow(), viewer);
    choose("menuLogClearFields");
    for (QLineEdit *f : fields)
        EXPECT_TRUE(f->text().isEmpty());
    viewer->close();
}

TEST_F(ReachProgram, CallbookAnswersInTheLoggingWindow)
{
    // An answer for another call: its call line in red, nothing filled.
    w->checkUseXmlData->setChecked(true);
    // The portable suffix makes the entered call differ from the QQ1ABC that answers: a call that
    // differs by a suffix already counts as another station.
    w->textCallsign->setText("QQ1ABC/P");
    QList<QsoClass> posted;
    QObject owner;
    // owner is the handle by which the observer is removed further down. The lambda writes into
    // the local list, so it must be gone before that list is.
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::ActiveQSOhasChanged,
                                                              [&](const QVariant &v) { posted << v.value<QsoClass>(); });
    w->newQrzXmlDataAvailable({{"call", "QQ1ABC"}, {"fname", "Anna"}}, false);
    // The answer is put into the table later, not within the call, hence the wait. There is one
    // row per field: the call in row 0, the first name in row 1.
    ASSERT_TRUE(test::waitUntil([this] { return w->tableQrz->rowCount() == 2; }));
    EXPECT_EQ(w->tableQrz->item(0, 0)->foreground().color(), QColor(255, 59, 48));
    EXPECT_NE(w->tableQrz->item(1, 0)->foreground().color(), QColor(255, 59, 48));
    EXPECT_TRUE(w->textName->text().isEmpty());
    EXPECT_TRUE(posted.isEmpty());

    // The answer for the call fills the entry and says so with mode and entity.
    w->textCallsign->setText("JA1ABC");
    // The entity comes from this lookup, not from the answer, which carries just a call and a
    // name. It has to run before the answer so that the notice below can name the entity.
    w->callForDxInfoChanged("JA1ABC", -9999, std::nullopt);
    w->comboMode->setCurrentText("CW");
    w->newQrzXmlDataAvailable({{"call", "JA1ABC"}, {"fname", "Taro"}}, true);
    ASSERT_TRUE(test::waitUntil([&] { return !posted.isEmpty(); }));
    // Equal colours in both rows mean that the call line is no longer marked; the test needn't
    // know the normal text colour for that.
    EXPECT_EQ(w->tableQrz->item(0, 0)->foreground().color(), w->tableQrz->item(1, 0)->foreground().color());
    EXPECT_EQ(w->textName->text(), "Taro");
    EXPECT_EQ(posted.last().mode, "CW");
    // The value left by the lookup for JA1ABC, which shows that the notice carries the state of
    // the entry and not just the fields of the answer.
    EXPECT_EQ(posted.last().adif, 339);
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);

    // The country-file import's error in the Club Log status line, and as an alert.
    QStringList alerts;
    // Replaces the message box, which would otherwise wait for a click, and records its two texts
    // as one line.
    w->showAlert = [&](const QString &m, const QString &i) { alerts << m + " | " + i; };
    w->clublogError("no key");
    ASSERT_TRUE(test::waitUntil([this] { return !w->labelClublogStatus->text().isEmpty(); }));
    EXPECT_EQ(w->labelClublogStatus->text(), "Club Log xml error: no key");
    EXPECT_EQ(w->labelClublogStatus->palette().color(QPalette::WindowText), QColor(255, 59, 48));
    EXPECT_EQ(alerts, QStringList{"Can't load Club Log data: | no key"});
    w->clublogStatus("Loading xml data...");
    EXPECT_EQ(w->labelClublogStatus->text(), "Club Log xml: Loading xml data...");
}

// The callbook answer of one station never stays in the entry for the next
// call, nor is logged with it: the program asks a QRZ-style callbook on
// 127.0.0.1 as the operator types.
TEST_F(ReachProgram, CallbookAnswerOfOneStationStaysWithThatStation)
{
    int lose = 0;  // requests still to lose their connection (the network layer tries twice)
    test::CallbookServer server([&](const QByteArray &target) {
        // Cuts the call out of the request: "callsign=" has 9 characters, so from
        // "callsign=K1XY&x=1" the text after it is "K1XY&x=1", and the part before the ampersand
        // is "K1XY".
        const QByteArray call = target.mid(target.indexOf("callsign=") + 9).split('&').first();
        if (lose > 0) {
            --lose;
            test::CallbookReply r;
            r.drop = true;
            return r;
        }
        const QByteArray session = "<Session><Key>QRZKEY12345</Key></Session>";
        if (call == "K1XY")
            return test::CallbookReply{200, "<QRZDatabase><Callsign><call>K1XY</call><fname>Bob</fname>"
                                            "<addr2>Springfield</addr2><grid>FN42ab</grid></Callsign>"
                                            + session + "</QRZDatabase>"};
        // An unknown call still gets a valid session key, so the client sees a plain "not found"
        // and not an expired login.
        return test::CallbookReply{200, "<QRZDatabase><Session><Error>Not found: " + call
                                            + "</Error><Key>QRZKEY12345</Key></Session></QRZDatabase>"};
    });
    test::setUpCallbookAccount(services::CallbookService::QRZ, server.base(), "secret", "QRZKEY12345");
    // Counts the requests for one call. The ampersand closes the value, so a request for K1XYZ
    // isn't counted for K1XY.
    const auto askedFor = [&](const QByteArray &call) {
        return int(std::count_if(server.targets.begin(), server.targets.end(),
                                 [&](const QByteArray &t) { return t.contains("callsign=" + call + "&"); }));
    };
    // Lets the entry take the name from an earlier QSO with the same station, which the third case
    // below depends on.
    platform::UserDefaults::standard().setBool("PrevQsoInfoName", true);
    w->callbookLookup = nullptr;  // the program's own callbook client
    w->confirmRealTimeQsl = [] { return true; };
    w->checkUseXmlData->setChecked(true);
    w->segXmlSource->setCurrentIndex(1);
    // Checked first and then unchecked, so that the toggle signal comes even if the box was
    // unchecked before; setting a state it already has would send nothing.
    w->disQrz_1->setChecked(true);
    w->disQrz_1->setChecked(false);  // the callbook panel open
    // Looks at the first cell of the answer table. For a call the callbook doesn't know, this cell
    // holds the call itself; for a station found it holds the field name "call", which is why the
    // late answer below is awaited under that text.
    const auto answerShownFor = [this](const QString &call) {
        return test::waitUntil(
            [&] { return w->tableQrz->rowCount() > 0 && w->tableQrz->item(0, 0)->text() == call; }, 10000);
    };
    const auto k1xyFilled = [&] {
        const bool filled = test::waitUntil([this] { return w->textName->text() == "Bob"; }, 10000);
        return filled;
    };

    // The order matters: the second case logs QQ2LOG with the name Robert, and the third, in which
    // no name is typed, expects to get it back from that QSO.
    const struct {
        const char *typedName;  // the operator's own name for K1XY, typed after the answer
        const char *next;       // the call typed over it, which the callbook does not know
        const char *name;       // the name shown and logged for it
        const char *why;
    } cases[] = {
        {"", "zz9zzz", "", "nothing of K1XY's answer stays"},
        {"Robert", "qq2log", "Robert", "what the operator typed stays"},
        {"", "qq2log", "Robert", "the logbook's earlier QSO gives the name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        choose("menuLogClearFields");
        // K1XY is answered and filled in first, so that there is a name and a town which could
        // wrongly stay when the next call is typed over it.
        leaveCallTyped("k1xy");
        ASSERT_TRUE(k1xyFilled());
        EXPECT_EQ(w->textQTH->text(), "Springfield");
        // An empty string in the table means that the operator types no name; the name in the
        // field then comes from the callbook alone and has to go with K1XY.
        if (*c.typedName)
            test::typeInto(w->textName, c.typedName);
        const QString next = QString::fromLatin1(c.next).toUpper();
        leaveCallTyped(c.next);
        const bool shown = answerShownFor(next);
        ASSERT_TRUE(shown);
        // Lookups may still be running when the answer is shown. They are brought to an end and
        // their events delivered first, since a check for empty fields made too early would pass
        // before a late result could fill them.
        test::endBackgroundJobs();
        test::settleEvents(50);
        EXPECT_EQ(w->textName->text(), c.name);
        EXPECT_TRUE(w->textQTH->text().isEmpty());
        EXPECT_TRUE(w->textLocator->text().isEmpty());
        test::typeInto(w->textFrequency, "14025");
        // Sends the signal that leaving the field would give, so that the frequency is taken over
        // before the save button is clicked.
        emit w->textFrequency->editingFinished();
        w->comboMode->setEditText("CW");
        // QQ2LOG is already in the log when the third case starts. The wait therefore asks for
        // more QSOs than before, not just for one, or it would end before the new one is stored.
        const int before = int(logbook::LogModel(path).getAllQSOsWith(next).size());
        QTest::mouseClick(w->buttonSave, Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return logbook::LogModel(path).getAllQSOsWith(next).size() > before; }));
        // Goes through the earlier QSO with this call as well, which holds because both cases with
        // QQ2LOG expect the same name and neither a town nor a locator.
        for (const QsoClass &q : logbook::LogModel(path).getAllQSOsWith(next)) {
            EXPECT_EQ(q.name, c.name);
            EXPECT_TRUE(q.qth.isEmpty());
            EXPECT_TRUE(q.locator.isEmpty());
        }
    }

    // K1XY's answer still on its way when the call has changed fills nothing.
    choose("menuLogClearFields");
    leaveCallTyped("zz8zzz");
    ASSERT_TRUE(answerShownFor("ZZ8ZZZ"));
    // Handed over directly while ZZ8ZZZ is in the entry. It reaches the panel, where the next line
    // waits for it, but the fields must stay empty although the answer itself reports success.
    w->newQrzXmlDataAvailable({{"call", "K1XY"}, {"fname", "Bob"}, {"addr2", "Springfield"}}, true);
    ASSERT_TRUE(answerShownFor("call"));
    EXPECT_TRUE(w->textName->text().isEmpty());
    EXPECT_TRUE(w->textQTH->text().isEmpty());

    // A lookup that lost its connection is asked again when the call is left
    // again; one that was answered is not.
    choose("menuLogClearFields");
    // Taken as the starting point, because the cases above have asked for K1XY already; what
    // follows is counted relative to it.
    const int asked = askedFor("K1XY");
    // Two losses use up both tries of the network layer, so the lookup itself fails; with one the
    // second try would succeed and the failure would not show.
    lose = 2;
    leaveCallTyped("k1xy");
    ASSERT_TRUE(test::waitUntil([this] {
        return w->tableQrz->rowCount() > 1 && w->tableQrz->item(1, 0)->text() == "Lost";
    }, 30000));
    EXPECT_EQ(lose, 0);
    EXPECT_TRUE(w->textName->text().isEmpty());
    // The text hasn't changed, so this asks again only because the last lookup brought no answer.
    emit w->textCallsign->editingFinished();
    ASSERT_TRUE(k1xyFilled());
    // Two requests that lost their connection and the one answered after the field was left again
    // make three.
    EXPECT_EQ(askedFor("K1XY"), asked + 3);
    emit w->textCallsign->editingFinished();
    // This wait is expected to run out: for the whole 2.5 s no further request for K1XY may
    // arrive, since the answer is already there.
    EXPECT_FALSE(test::waitUntil([&] { return askedFor("K1XY") > asked + 3; }, 2500));
}

TEST_F(ReachProgram, ClubLogMarksOnTheStationLine)
{
    // Three states are tested: JA1ABC in the list with OQRS, BB1BB in it without, and CC1CC, used
    // further down, not in it at all.
    QFile list(QDir(platform::getApplicationDirectory()).filePath("clublog_users.json"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(R"({"JA1ABC": {"oqrs": true, "firstqso": "2010-01-01 00:00:00"},
                   "BB1BB": {"oqrs": false, "firstqso": "2012-03-04 05:06:07"}})");
    list.close();
    // The list is read and asked on the lookup queue; the marks follow.
    const auto marks = [this] { return w->labelCallInfo5->text(); };
    w->textCallsign->setText("JA1ABC");
    w->callForStationInfoChanged("JA1ABC", QString(), true);
    EXPECT_TRUE(test::waitUntil([&] { return marks().startsWith("OQRS "); })) << marks().toStdString();
    // The call before's marks never stand for the next one, not even until its own come.
    w->callForStationInfoChanged("BB1BB", QString(), true);
    // Checked at once, with no wait in between, so it sees the line as it is before BB1BB's own
    // answer can be delivered.
    EXPECT_FALSE(marks().startsWith("OQRS")) << marks().toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return marks().startsWith("CL "); })) << marks().toStdString();
    w->callForStationInfoChanged("CC1CC", QString(), true);
    EXPECT_FALSE(marks().contains("CL"));
    // A quick change: only the last call's answer stays.
    w->callForStationInfoChanged("JA1ABC", QString(), true);
    // Asked directly after JA1ABC, so that the answer for the first call can come when the second
    // one is already shown. CC1CC has no marks, so a mark left on the line would be JA1ABC's.
    w->callForStationInfoChanged("CC1CC", QString(), true);
    test::endBackgroundJobs();
    test::settleEvents(50);
    EXPECT_FALSE(marks().contains("CL")) << marks().toStdString();
}

// The activity maps take a station's locator from the Club Log list; a new
// download of the list reaches them like every callbook client.
TEST_F(ReachProgram, ActivityMapsReadTheClubLogListAgainAfterADownload)
{
    // The function the activity maps themselves use, held by reference from the shared services.
    // Calling an empty one would throw, so its presence is asserted first.
    const auto &locatorFor = cluster::ActivityMapServices::shared().locatorForCall;
    ASSERT_TRUE(locatorFor);
    // The file is closed when the lambda returns, so the complete list is on disk before a notice
    // makes the program read it. Truncating keeps the remains of a longer earlier list out of the
    // JSON.
    const auto writeList = [](const QByteArray &json) {
        QFile list(QDir(platform::getApplicationDirectory()).filePath("clublog_users.json"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(json);
    };
    writeList(R"({"W1AW": {"oqrs": false, "locator": "FN31PR"}})");
    platform::NotificationCenter::defaultCenter().post(notif::downloadableDataChanged);
    // Read without a wait: the old content has to be dropped by the time post() returns, and this
    // call then reads the file.
    EXPECT_EQ(locatorFor("W1AW"), "FN31PR");
    writeList(R"({"W1AW": {"oqrs": false, "locator": "EM10AA"}})");
    EXPECT_EQ(locatorFor("W1AW"), "FN31PR");  // kept until the list is replaced
    platform::NotificationCenter::defaultCenter().post(notif::downloadableDataChanged);
    EXPECT_EQ(locatorFor("W1AW"), "EM10AA");
}

TEST_F(ReachProgram, DoubleClickedAnswerLineGoesToTheOpenEditWindow)
{
    select("BB1BB");
    choose("menuQsoEdit");
    auto *edit = dynamic_cast<qsoedit::EditQSO_WinController *>(w->editWindow());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    w->textName->clear();
    w->newQrzXmlDataAvailable({{"call", "BB1BB"}, {"name", "Bert"}, {"qth", "Boston"}}, true);
    // One row for each field of the answer: the call in row 0, the name in row 1 and the town in
    // row 2, which are the numbers used for the double-clicks below.
    ASSERT_TRUE(test::waitUntil([this] { return w->tableQrz->rowCount() == 3; }));
    w->doubleClickInQrzTable(1);
    w->doubleClickInQrzTable(2);
    EXPECT_EQ(edit->fieldFor(qsoedit::EditField::Name)->text(), "Bert");
    EXPECT_EQ(edit->fieldFor(qsoedit::EditField::Qth)->text(), "Boston");
    EXPECT_TRUE(w->textName->text().isEmpty());  // the logging window keeps its entry
    // Saving from here and reading the log afterwards shows that the edit window took the value as
    // an edit of its own, not just as text in a field.
    edit->pushSavePushed();
    // Stored on a job: the window closes once it is written.
    EXPECT_TRUE(test::waitUntil([&] { return !w->editWindow(); }));
    EXPECT_EQ(column("BB1BB", "name"), "Bert");
}

TEST_F(ReachProgram, CallbookWindowWritesTheAnsweringCallIntoUserFieldOne)
{
    select("BB1BB");
    choose("menuQsoAddDataQrz");
    auto *sheet = dynamic_cast<services::WinAddXmlData_Controller *>(w->winAddDataCtrlr());
    ASSERT_NE(sheet, nullptr);
    sheet->xmlParser()->setDelegate(nullptr);  // the service's answer is the one below
    // The answer names BB1BBX while the selected QSO is with BB1BB, so it can be seen which of the
    // two calls ends up in the user field.
    sheet->newQrzXmlDataAvailable({{"call", "BB1BBX"}, {"qth", "Far away"}}, false);
    ASSERT_TRUE(test::waitUntil([sheet] { return sheet->tableResult()->model()->rowCount() == 1; }));
    // Saving works on the chosen answer, so the row must be selected first, even though there is
    // just one.
    sheet->tableResult()->selectRow(0);
    sheet->buttonSavePushed();
    QCoreApplication::processEvents();
    EXPECT_EQ(column("BB1BB", "user_1"), "BB1BBX");
    // The column is read as it is stored, with the town in percent encoding (a space as %20), and
    // has to be decoded before it is compared.
    EXPECT_EQ(logbook::percentDecode(column("BB1BB", "qth")), "Far away");
}

TEST_F(ReachProgram, FileDroppedOnTheStationBoxIsAttachedToTheStation)
{
    // Opened before the drop, so that the end of the test can check whether a window already open
    // shows the new file without being opened again.
    choose("menuWindowMultimedia");
    ASSERT_NE(w->winMedia(), nullptr);
    w->textCallsign->setText("JA1ABC");
    w->callForStationInfoChanged("JA1ABC", QString(), true);
    ASSERT_EQ(w->labelCallInfo1->text(), "JA1ABC");
    const QString card = dir.filePath("qsl-card.png");
    QFile f(card);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Just the eight-byte PNG signature followed by text: enough for a file of type image/png,
    // though no picture could be decoded from it.
    f.write("\x89PNG\r\n\x1a\nnot really a picture");
    f.close();

    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(card)});
    // The event borrows the mime data and doesn't own it, so the test deletes it after use.
    // event() is protected in QWidget but public in QObject; the cast below makes it callable, and
    // being virtual it still ends in the box.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Straight to the box: the application hands drops only to the target of a running drag.
    static_cast<QObject *>(w->myBoxStationInfo())->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    delete mime;

    logbook::LogModel log(path);
    // Read back through a log of its own, so the check covers what was stored and not what the
    // window holds in memory.
    const auto media = logbook::LogMedia(log).getAllMedia();
    ASSERT_EQ(media.size(), 1);
    EXPECT_EQ(media.first().callsign, "JA1ABC");
    EXPECT_EQ(media.first().fileName, "qsl-card.png");
    EXPECT_EQ(media.first().mimeType, "image/png");
    // The media window, open, shows it at once.
    EXPECT_EQ(w->winMedia()->allDataArray().size(), 1);

    // The entity box takes no files.
    EXPECT_FALSE(w->myBoxDxccBox()->acceptDrops());
    EXPECT_TRUE(w->myBoxStationInfo()->acceptDrops());
}

// With no station in the box, as after the start or after "Clear and Reset
// Entry" (its own placeholder), a click lists nothing and a dropped file is
// attached to no one.
TEST_F(ReachProgram, StationBoxWithoutAStationIgnoresClicksAndFiles)
{
    const QString card = dir.filePath("card.png");
    QFile f(card);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG\r\n\x1a\nnot really a picture");
    f.close();
    // Without a menu item the box is cleared directly, which gives the state at the start; the
    // other case goes through the command, which leaves a different placeholder text.
    const struct {
        const char *menu;  // how the entry was left
        const char *why;
    } cases[] = {{nullptr, "as the window starts"}, {"menuLogClearAndResetFields", "after Clear and Reset Entry"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // A station is put into the box first, so that a call remembered from it would show in the
        // click or the drop after the box has been cleared.
        w->textCallsign->setText("JA1ABC");
        w->callForStationInfoChanged("JA1ABC", QString(), true);
        ASSERT_EQ(w->labelCallInfo1->text(), "JA1ABC");
        if (c.menu) {
            choose(c.menu);
        } else {
            w->clearStationBox();
        }
        ASSERT_NE(w->labelCallInfo1->text(), "JA1ABC");
        QTest::mouseClick(w->myBoxStationInfo(), Qt::LeftButton);
        // A listing started by the click would run in the background. It gets time to arrive,
        // since otherwise the checks below would pass before it could change the table.
        test::endBackgroundJobs();
        test::settleEvents(50);
        EXPECT_EQ(w->labelLogMode->text().toStdString(), "Logging Mode");
        // The three QSOs of the fixture: the table still shows the whole logbook and not the QSOs
        // of one station.
        EXPECT_EQ(w->tableModel()->rowCount(), 3);

        auto *mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(card)});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject *>(w->myBoxStationInfo())->event(&drop);
        delete mime;
        logbook::LogModel log(path);
        EXPECT_TRUE(logbook::LogMedia(log).getAllMedia().isEmpty());
    }
}

TEST_F(ReachProgram, SpotsAreSpokenAndAnnouncedCallsGetWindowsOfTheirOwn)
{
    auto speech = std::make_shared<RecordingSpeech>();
    // Replaced before the cluster window opens and the spot arrives. The lambda holds its own
    // share of the recorder, so the engine stays valid even if the program keeps it after the test
    // body has ended.
    cluster::ClusterServices::shared().makeSpeechEngine = [speech] { return speech; };
    auto &d = platform::UserDefaults::standard();
    d.setString("DxVoice", "Alex");
    d.setInteger("CheckDxAlarm_510", 1);  // the watch list speaks
    // The call on the watch list is the one spotted below; both the speech and the extra window
    // depend on that match.
    d.setObject("CallsToMark", QVariantList{QStringLiteral("JA9XYZ")});

    QAction *toggle = item("menuShowExtraDxAnnWindow");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    choose("menuShowExtraDxAnnWindow");
    EXPECT_TRUE(d.boolForKey("showExtraDxAnnWindow"));
    EXPECT_TRUE(item("menuShowExtraDxAnnWindow")->isChecked());

    choose("menuWindowTerminal");
    auto *cluster = dynamic_cast<cluster::WinDX_Cluster_Controller *>(delegate->window("winDXclusterController"));
    ASSERT_NE(cluster, nullptr);
    const QString now = QDateTime::currentDateTimeUtc().toString("HHmm");
    // Fed to the intake as a line from a node would be, so no network connection is needed. The
    // time is the present minute in UTC, which keeps the spot from counting as old.
    cluster->intake().messageReceived(
        QStringLiteral("DX de W3LPL:     14025.0  JA9XYZ       CQ up 2                        %1Z\n").arg(now), 1,
        "node");
    ASSERT_TRUE(test::waitUntil([&] { return !speech->said().isEmpty(); }));
    // Band and mode aren't in the line received: "20 Meter" and "CW" are derived from 14025.0 kHz.
    EXPECT_TRUE(speech->said().first().endsWith("on 20 Meter in CW.")) << speech->said().first().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return cluster->intake().announceList().count() == 1; }));
    cluster->close();
}

// A node's SH/DX answer: a row whose date cannot be read is still a spot,
// without a time (aged from its arrival), and is not counted as refused.
TEST_F(ReachProgram, ShowDxRowWithAnUnreadableDateStillReachesTheSpotList)
{
    choose("menuWindowTerminal");
    auto *cluster = dynamic_cast<cluster::WinDX_Cluster_Controller *>(delegate->window("winDXclusterController"));
    ASSERT_NE(cluster, nullptr);
    const QString day = QDateTime::currentDateTimeUtc().addSecs(-7200).toString("dd-MMM-yyyy");
    const QString at = QDateTime::currentDateTimeUtc().addSecs(-7200).toString("HHmm");
    // Builds a row in fixed columns. A negative width pads on the right, so "14040.0" with -9 is
    // followed by two spaces; the parser's columns depend on this.
    const auto row = [&](const char *kHz, const char *call, const QString &date) {
        return QStringLiteral("%1 %2 %3 %4Z %5<W3LPL>\r\n")
            .arg(QLatin1String(kHz), -9)
            .arg(QLatin1String(call), -13)
            .arg(date, at)
            .arg(QStringLiteral("CQ"), -30);
    };
    // Taken before the rows are handed over, so that the time of arrival can't lie before it.
    const QDateTime sent = QDateTime::currentDateTimeUtc();
    // Both rows come in one message: the good one shows that the format is understood, so a
    // missing second spot could be blamed on its date alone, a day 32.
    cluster->intake().messageReceived(row("14040.0", "JA1AAA", day) + row("14042.0", "JA1BBB", "32-Dec-2025"), 1, "node");
    cluster::WinDX_Controller *spots = nullptr;
    // The spot window is looked up again at each call, because it may not exist until the first
    // spot has arrived. A null result means "not yet" and keeps the wait going.
    const auto listed = [&](const char *call) -> std::shared_ptr<const common::OneDxSpotClass> {
        spots = qobject_cast<cluster::WinDX_Controller *>(delegate->window("winDxSpotController"));
        if (spots)
            for (const auto &s : spots->store().snapshot())
                if (s->bareCall() == QLatin1String(call))
                    return s;
        return nullptr;
    };
    ASSERT_TRUE(test::waitUntil([&] { return listed("JA1AAA") && listed("JA1BBB"); }));
    const auto undated = listed("JA1BBB");
    EXPECT_EQ(undated->ago, "Now");
    EXPECT_EQ(undated->dxDe, "W3LPL");
    EXPECT_EQ(undated->note, "CQ");
    // Without a readable date the time of arrival counts; the second of tolerance allows for a
    // stamp kept in whole seconds.
    EXPECT_GE(undated->spotTimeStamp, sent.addSecs(-1));
    // The dated row says two hours ago, so one hour is a wide enough margin to show that its own
    // date was used and not the arrival.
    EXPECT_LT(listed("JA1AAA")->spotTimeStamp, sent.addSecs(-3600));
    auto *refused = cluster->findChild<QLabel *>("droppedSpots1");
    ASSERT_NE(refused, nullptr);
    // Gives a count of refused spots time to be displayed before the label is expected to be
    // empty.
    test::settleEvents(200);
    EXPECT_TRUE(refused->text().isEmpty()) << refused->text().toStdString();
    cluster->close();
}

// An announced call's window: its menu acts on the spot under the pointer
// when it opened, though a newer spot of that call takes the top row meanwhile.
TEST_F(ReachProgram, AnAnnouncedCallsMenuActsOnTheSpotItOpenedOn)
{
    auto speech = std::make_shared<RecordingSpeech>();
    cluster::ClusterServices::shared().makeSpeechEngine = [speech] { return speech; };
    auto &d = platform::UserDefaults::standard();
    d.setString("DxVoice", "Alex");
    d.setInteger("CheckDxAlarm_510", 1);
    d.setObject("CallsToMark", QVariantList{QStringLiteral("JA9XYZ")});
    choose("menuShowExtraDxAnnWindow");
    choose("menuWindowTerminal");
    auto *cluster = dynamic_cast<cluster::WinDX_Cluster_Controller *>(delegate->window("winDXclusterController"));
    ASSERT_NE(cluster, nullptr);
    // Sends a spot of the watched call with a time some minutes back. Frequency and age are what
    // tell the spots apart, and the age decides their order in the window.
    const auto spot = [cluster](const char *kHz, int minutesAgo) {
        const QString at = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString("HHmm");
        cluster->intake().messageReceived(
            QStringLiteral("DX de W3LPL:     %1  JA9XYZ       CQ up 2                        %2Z\n")
                .arg(QLatin1String(kHz), -8)
                .arg(at),
            1, "node");
    };
    spot("14025.0", 10);
    ASSERT_TRUE(test::waitUntil([&] { return cluster->intake().announceList().count() == 1; }));
    // The guarded pointer turns null if the window is deleted, which rowOf() checks before it
    // touches the model.
    QPointer<cluster::WinnAnnCall_WindowController> panel =
        static_cast<cluster::AnnouncedCallPanel *>(cluster->intake().announceList().at(0))->window();
    ASSERT_FALSE(panel.isNull());
    ASSERT_TRUE(test::waitUntil([&] { return panel->model()->rowCount() == 1; }));

    auto &center = platform::NotificationCenter::defaultCenter();
    QStringList posted;  // "name kHz"
    QObject owner;
    for (const QString &name : {notif::SetTrx, notif::SetLogWithSpot})
        center.addObserver(&owner, name, [&posted, name](const QVariant &v) {
            posted << name + ' ' + QString::number(v.value<common::OneDxSpotClass>().qrg, 'f', 1);
        });
    // Gives the present row of a frequency, or -1 if it isn't listed. Comparing doubles with ==
    // works here, since these whole kHz values are represented exactly.
    const auto rowOf = [&panel](double kHz) {
        for (int r = 0; panel && r < panel->model()->rowCount(); ++r)
            if (panel->model()->spotAt(r)->qrg == kHz)
                return r;
        return -1;
    };
    struct Case {
        const char *item, *newer;  // the newer spot's frequency
        int minutesAgo;
        QStringList posts;
    };
    // The ages fall from 10 minutes for the first spot to 8, 6, 4 and 2, so each newer spot takes
    // the top row and pushes 14025.0 down by one: it starts the cases in rows 0, 1, 2 and 3.
    // "Remove Spot" has to be last, since it takes away the spot the others need.
    const QList<Case> cases = {
        {"QSY", "7025.0", 8, {"SetTrx 14025.0"}},
        {"To Log", "10115.0", 6, {"SetLogWithSpot 14025.0"}},
        {"QSY and To Log", "18080.0", 4, {"SetTrx 14025.0", "SetLogWithSpot 14025.0"}},
        {"Remove Spot", "21025.0", 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        posted.clear();
        const int before = rowOf(14025.0);
        ASSERT_GE(before, 0);
        bool chosen = false;
        // Queued before the menu is requested: the menu runs an event loop of its own and holds up
        // the line that opened it, so the steps below can run only from within that loop.
        QTimer::singleShot(0, panel, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            spot(c.newer, c.minutesAgo);
            // Waits, with the menu still open, until the newer spot is in row 0. From then on the
            // row under the pointer belongs to a different spot than when the menu opened.
            const bool moved = test::waitUntil([&] { return rowOf(QString(c.newer).toDouble()) == 0; });
            for (QAction *a : menu->actions())
                if (a->text() == QLatin1String(c.item)) {
                    menu->setActiveAction(a);
                    // Becomes true only if the item was found and the list had moved before;
                    // without that move the case would prove nothing.
                    chosen = moved;
                }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // The position is the middle of the row that shows 14025.0 now, in the coordinates of the
        // table's view.
        emit panel->tableDX->customContextMenuRequested(
            panel->tableDX->visualRect(panel->model()->index(before, 0)).center());
        ASSERT_TRUE(chosen);
        // The joined text checks order and number as well: the combined item sets the radio first
        // and the log second, and removing a spot posts neither notice.
        EXPECT_EQ(posted.join(", ").toStdString(), c.posts.join(", ").toStdString());
    }
    EXPECT_EQ(rowOf(14025.0), -1);
    // Only the spot the menu was opened on is gone; the newest one, which had taken the top row,
    // is still there.
    EXPECT_EQ(rowOf(21025.0), 0);
    center.removeObserver(&owner);
    cluster->close();
}

TEST_F(ReachProgram, SpotColourSheetOpensFromTheWindowMenuWithTheWorkedBlue)
{
    QColor worked;
    bool seen = false;
    // Queued before the menu item is chosen, because the sheet is modal and choose() doesn't
    // return until it is closed. If no such sheet is in front, seen stays false and the test fails
    // further down.
    QTimer::singleShot(0, [&] {
        auto *sheet = dynamic_cast<cluster::WinSelectDxColors_Controller *>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        seen = true;
        // The colour is copied before OK closes the sheet, which needn't exist afterwards.
        worked = sheet->settings().well(1);
        sheet->pushOkayPushed();
    });
    int changes = 0;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::DxColorsChanged,
                                                              [&](const QVariant &) { ++changes; });
    choose("menuWindowSpotColours");
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
    ASSERT_TRUE(seen);
    EXPECT_EQ(worked, QColor(0, 0, 255));
    // One OK gives exactly one notice, even though the sheet stores a whole set of colours.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(common::MyFunctions::colorArrayForKey("DxSpotColorArrayNew", platform::UserDefaults::standard()).size(),
              20);
}

TEST_F(ReachProgram, AwardWindowsUseTheShippedListsOrSayWhereToGetThem)
{
    choose("menuWindowJaStates");
    auto *prefectures = dynamic_cast<reference::WinJccState_Controller *>(delegate->window("winJaStateCtrler"));
    ASSERT_NE(prefectures, nullptr);
    // Of the fixture's QSOs one counts for a prefecture, so one row is expected; its name can come
    // only from the shipped list, as the log holds just the number.
    ASSERT_TRUE(test::waitUntil([prefectures] { return prefectures->rows().size() == 1; }));
    EXPECT_EQ(prefectures->rows().first().entry, "10");
    EXPECT_EQ(prefectures->rows().first().entry_2, "Tokyo");

    choose("menuWindowIota");
    auto *iota = dynamic_cast<reference::WinIota_Controller *>(delegate->window("winIotaCtrlr"));
    ASSERT_NE(iota, nullptr);
    // The label exists only where a list is missing, so the pointer itself is the sign; it is
    // asserted before its text is read.
    ASSERT_NE(iota->labelMissingList(), nullptr);
    EXPECT_TRUE(iota->labelMissingList()->text().contains("IOTA.db"));
    choose("menuWindowDok");
    auto *dok = dynamic_cast<reference::WinDok_Controller *>(delegate->window("winDokCtrler"));
    ASSERT_NE(dok, nullptr);
    ASSERT_NE(dok->labelMissingList(), nullptr);
    EXPECT_TRUE(dok->labelMissingList()->text().contains("DOK"));
    choose("menuWindowJaCounties");
    auto *cities = dynamic_cast<reference::WinJccCounty_Controller *>(delegate->window("winJaCountyCtrler"));
    ASSERT_NE(cities, nullptr);
    ASSERT_NE(cities->labelMissingList(), nullptr);
    // The prefecture window needs no such line: its list is shipped.
    EXPECT_EQ(prefectures->labelMissingList(), nullptr);
}

} // namespace
