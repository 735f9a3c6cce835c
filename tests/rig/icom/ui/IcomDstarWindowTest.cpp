// The D-STAR monitor, its map and the IC-9700's own position, in the running
// program's set-up: the IC-9700 and IC-705 windows on a pseudo-terminal to
// the fake radio, whose D-STAR reports and settings replies reach the
// monitor's tables, fields and pins.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QTableView>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>

#include "rig/core/RigTestSupport.h"
#include "rig/icom/IcomDstar.h"
#include "rig/icom/ui/IcomDvMonitorHost.h"
#include "rig/icom/ui/IcomOwnPositionPopover.h"
#include "rig/icom/ui/IcomWindows.h"
#include "rig/icom/ui/WinDvMap_Controller.h"
#include "rig/icom/ui/WinDvMonitor_Controller.h"
#include "support/radio/FakeCivRadio.h"

namespace tvk::rig::icom::ui {
namespace {

using test::FakeCivRadio;

// A text longer than the width is returned whole, since a negative count gives an empty fill.
// Callers must keep to the field width, or the fields after it shift.
QByteArray padded(const char *text, int width)
{
    QByteArray b(text);
    b.append(QByteArray(width - b.size(), ' '));
    return b;
}

// A 41-byte report: 5 leading bytes, then fixed fields of 8, 4, 8, 8 and 8 characters. The fields
// carry no lengths, so order and widths decide how each one is read. An empty `ur` becomes eight
// blanks.
QByteArray headerReport(const char *caller, const char *ur)
{
    return QByteArray::fromHex("2000010002") + padded(caller, 8) + padded("9700", 4) + padded(ur, 8)
           + padded("DB0XYZ B", 8) + padded("DB0XYZ G", 8);
}

// 35 bytes: 3 leading bytes, 20 of text, 8 of caller and 4 blanks.
QByteArray messageReport(const char *text, const char *caller)
{
    return QByteArray::fromHex("200101") + padded(text, 20) + padded(caller, 8) + padded("", 4);
}

// At 48°07.4040' N, `lonDegrees`°34.56' E (BCD), 523.4 m, course 245, 12 km/h.
QByteArray positionReport(const char *caller, int lonDegrees = 11)
{
    // Digits are packed two to a byte: 48 07 40 40 reads 48°07.4040'. The closing 00 is the
    // hundreds of the longitude, so `lonDegrees` must stay within 0 to 99.
    QByteArray block = QByteArray::fromHex("48074040" "01" "00");
    // Tens go in the high half and ones in the low half: 12 gives (1 << 4) | 2 = 0x12.
    block += char(((lonDegrees / 10) << 4) | (lonDegrees % 10));
    block += QByteArray::fromHex("345600" "01" "005234" "00" "0245" "000120");
    QByteArray p = QByteArray::fromHex("20030100") + padded(caller, 9) + QByteArray::fromHex("0000") + block;
    // The bytes so far come to 4 + 9 + 2 + 20 = 35, so 11 zero bytes fill the report up to 46. A
    // caller of more than 9 characters would shift the position block.
    return p + QByteArray(46 - p.size(), char(0));
}

// Writes a picture only when the environment variable is set and not empty, so an ordinary run
// leaves no files behind.
void saveShot(QWidget *w, const QString &name)
{
    const QByteArray dir = qgetenv("TAVRIKON_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}

// Fixture for the tests that need a whole radio link. Each test owns its fake radio and must reset
// `controller` while that radio still exists.
class IcomDstarWindowTest : public rigtest::FakeRadioLinkTest {
protected:
    // The base class sets up first. The engine and windows are installed before a test calls
    // start(), which looks for a window that it does not construct itself.
    void SetUp() override
    {
        FakeRadioLinkTest::SetUp();
        installIcomEngine();
        installIcomWindows();
    }
    // Connects the model to the fake radio and returns the window that belongs to the engine now
    // in use. The result is null if `transceive` does not come on within 3000 ms or no window
    // matches, so callers assert on it before going on. The profile is chosen before the link
    // starts, so the radio answers as that model from the first command.
    IcomFullControllerWindow *start(FakeCivRadio &fake, const char *model, FakeCivRadio::Full profile)
    {
        fake.useFullControlProfile(profile);
        startOn(fake, QString::fromLatin1(model), QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        if (!runUntil([&] { return fake.transceive; }, 3000))
            return nullptr;
        // Matching by engine, not just by type, keeps a window of another engine from being taken
        // for this one.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *win = qobject_cast<IcomFullControllerWindow *>(w); win && win->engine() == controller->usedTrx())
                return win;
        return nullptr;
    }
    // Looks the column up by its key, so the tests do not depend on column order. The row counts
    // in the view's own order. The static casts require a view whose model is a
    // QSortFilterProxyModel over a DvRecordTableModel; another table must not be passed. An
    // unknown key returns a marker text, so a failed comparison names the missing column.
    static QString cell(QTableView *t, int row, const QString &key)
    {
        auto *model = t->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).isValid()
                && static_cast<DvRecordTableModel *>(static_cast<QSortFilterProxyModel *>(model)->sourceModel())
                           ->columnKey(c) == key)
                return model->index(row, c).data().toString();
        return QStringLiteral("<no column %1>").arg(key);
    }
};

// One long session per model. The steps build on each other: row counts, pins and field texts
// carry over from one block to the next, so a report added early changes the numbers expected
// later.
TEST_F(IcomDstarWindowTest, monitorListsTheRadiosReportsAndSetsItsCallSigns)
{
    const struct {
        const char *model;
        FakeCivRadio::Full profile;
    } cases[] = {{"IC-9700-Ctrl", FakeCivRadio::Full::IC9700}, {"IC-705-Ctrl", FakeCivRadio::Full::IC705}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        FakeCivRadio fake;
        // Set before the link starts, so the monitor's first read finds them: 8 + 4 bytes of own
        // call and note, 3 × 8 bytes of call signs and 20 bytes of message.
        fake.dvSettings[0x00] = padded("DL1ABC", 8) + padded("home", 4);
        fake.dvSettings[0x01] = padded("CQCQCQ", 8) + padded("DB0XYZ B", 8) + padded("DB0XYZ G", 8);
        fake.dvSettings[0x02] = padded("QRV <b>bold</b>", 20);
        IcomFullControllerWindow *w = start(fake, c.model, c.profile);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->dvMonitor(), nullptr);

        // Reports before the monitor exists are dropped.
        fake.injectDstar(headerReport("EARLY", "CQCQCQ"));
        // A dropped report leaves nothing to wait for, so time is simply allowed to pass. The row
        // count of 2 further down would be 3 if this header had been kept.
        settle(100);

        // The same button is used again after the close and after Quit, so it has to outlive the
        // monitor.
        auto *open = w->findChild<QPushButton *>(QStringLiteral("buttonDvMonitor"));
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open, Qt::LeftButton);
        WinDvMonitor_Controller *m = w->dvMonitor()->monitor();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->isVisible());
        // The numbers are the second bytes of the reports built above: 0 for headers, 1 for
        // messages and 3 for positions.
        EXPECT_TRUE(runUntil([&] { return fake.dvReportsOn == QSet<int>{0, 1, 3}; })) << "reports switched on";
        // The reports are switched on first; the monitor then reads the settings.
        const auto sentAt = [&](const char *command) { return fake.commands.indexOf(QString::fromLatin1(command)); };
        // indexOf gives -1 for a command not yet sent. Waiting for the last of the three reads
        // means the order of the whole sequence can then be compared.
        ASSERT_TRUE(runUntil([&] { return sentAt("1F 02") >= 0; }));
        EXPECT_LT(sentAt("20 03 00 01"), sentAt("1F 00")) << fake.commands.join(u'|').toStdString();
        EXPECT_LT(sentAt("1F 00"), sentAt("1F 01"));
        EXPECT_LT(sentAt("1F 01"), sentAt("1F 02"));
        // The message comes from the last read, so once it shows, the fields of the two earlier
        // reads can be checked without waiting. The 5 filling blanks after its 15 characters are
        // gone.
        ASSERT_TRUE(runUntil([&] { return m->textTxMsg->text() == QStringLiteral("QRV <b>bold</b>"); }));
        EXPECT_EQ(m->textMyCall->text(), QStringLiteral("DL1ABC"));
        EXPECT_EQ(m->textMyNote->text(), QStringLiteral("home"));
        EXPECT_EQ(m->textUrCall->text(), QStringLiteral("CQCQCQ"));
        // A blank inside a call sign is part of it and stays; only the filling at the end is
        // removed.
        EXPECT_EQ(m->textR1Call->text(), QStringLiteral("DB0XYZ B"));
        EXPECT_EQ(m->textR2Call->text(), QStringLiteral("DB0XYZ G"));

        // Headers always add a row; messages and positions keep the latest.
        fake.injectDstar(headerReport("OE1AAA", "CQCQCQ"));
        fake.injectDstar(headerReport("OE1AAA", "CQCQCQ"));
        fake.injectDstar(headerReport("OE1BBB", ""));  // no destination: no row
        fake.injectDstar(messageReport("<i>hi</i>", "OE1AAA"));
        fake.injectDstar(messageReport("<i>hi</i>", "OE1AAA"));
        fake.injectDstar(positionReport("OE1AAA  A"));
        fake.injectDstar(positionReport("OE1AAA  A", 12));
        fake.injectDstar(positionReport("HB9ZZ   B"));
        // The second row appears only with the HB9ZZ report, the last one injected. Reaching 2
        // therefore means the earlier reports are in as well, and the checks below need no wait of
        // their own.
        ASSERT_TRUE(runUntil([&] { return m->tableRcvdLocations->model()->rowCount() == 2; }));
        EXPECT_EQ(m->tableRcvdStns->model()->rowCount(), 2);
        // The table keeps the blanks that fill the 8-character field, unlike the edit fields
        // above.
        EXPECT_EQ(cell(m->tableRcvdStns, 0, QStringLiteral("callerStn")), QStringLiteral("OE1AAA  "));
        EXPECT_EQ(cell(m->tableRcvdStns, 0, QStringLiteral("statusByte")), QStringLiteral("Receive no reply"));
        EXPECT_EQ(m->tableRcvdInfos->model()->rowCount(), 1);
        // Texts from the air stay text: the cell holds the characters as sent.
        EXPECT_EQ(cell(m->tableRcvdInfos, 0, QStringLiteral("info")), QStringLiteral("<i>hi</i>           "));
        // The sign is U+00BA, not the degree sign U+00B0 that looks much like it; the comparison
        // fails if the two are swapped.
        EXPECT_EQ(cell(m->tableRcvdLocations, 0, QStringLiteral("course")), QStringLiteral("245\u00BA"));

        // The first position opened the map; one pin per station, the latest place.
        WinDvMap_Controller *map = m->winMapCtrlr();
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->isVisible());
        // Three position reports give two pins, because OE1AAA reported twice.
        ASSERT_EQ(map->pins().size(), 2);
        for (const auto &pin : map->pins())
            if (pin->title() == QStringLiteral("OE1AAA  A")) {
                // 12°34.56' is 12 + 34.56 / 60 = 12.576. The station's first report would give
                // 11.576, so this shows that the later place won.
                EXPECT_NEAR(pin->coordinate().longitude, 12.576, 1e-4);
            }
        map->mapView->setRegion(platform::GeoRegion{{48.1, 12.0}, 4.0, 6.0});
        saveShot(m, QStringLiteral("%1-dv-monitor.png").arg(QString::fromLatin1(c.model)));
        saveShot(map, QStringLiteral("%1-dv-map.png").arg(QString::fromLatin1(c.model)));

        // Clearing the position table leaves the pins; a closed map still collects.
        QTest::mouseClick(m->button(QStringLiteral("buttonClearPosition")), Qt::LeftButton);
        EXPECT_EQ(m->tableRcvdLocations->model()->rowCount(), 0);
        EXPECT_EQ(map->pins().size(), 2);
        map->close();
        fake.injectDstar(positionReport("F4ABC   C"));
        // Closing the map keeps the object and its two pins, so `map` stays valid here and the new
        // station makes three.
        ASSERT_TRUE(runUntil([&] { return map->pins().size() == 3; }));
        EXPECT_FALSE(map->isVisible());
        QTest::mouseClick(m->button(QStringLiteral("buttonMap")), Qt::LeftButton);
        EXPECT_TRUE(map->isVisible());

        // Settings go to the radio fitted to the fields' bytes.
        m->textMyCall->setText(QStringLiteral("  DL2XYZ"));
        // The note field takes 4 bytes, so "portable" goes out as "port". The call loses its
        // leading blanks and is filled to 8, which makes the 12 bytes expected below.
        m->textMyNote->setText(QStringLiteral("portable"));
        QTest::mouseClick(m->button(QStringLiteral("buttonSetMyDvCall")), Qt::LeftButton);
        EXPECT_TRUE(runUntil([&] { return fake.dvSettings.value(0x00) == QByteArray("DL2XYZ  port"); }));
        m->textUrCall->setText(QStringLiteral("/DB0ABC"));
        QTest::mouseClick(m->button(QStringLiteral("buttonSetUr")), Qt::LeftButton);
        // This button sends the 8 bytes of UR alone. They replace the 24 bytes set at the start,
        // so the next wait can succeed only after a new, longer setting arrives.
        EXPECT_TRUE(runUntil([&] { return fake.dvSettings.value(0x01) == QByteArray("/DB0ABC "); }));
        QTest::mouseClick(m->button(QStringLiteral("buttonSetAllCs")), Qt::LeftButton);
        // The two repeater calls are still the ones read from the radio when the monitor opened; 3
        // × 8 = 24 bytes go out.
        EXPECT_TRUE(runUntil(
            [&] { return fake.dvSettings.value(0x01) == QByteArray("/DB0ABC DB0XYZ BDB0XYZ G"); }));
        m->textTxMsg->setText(QStringLiteral("73 de DL2XYZ"));
        QTest::mouseClick(m->button(QStringLiteral("buttonSetTxMsg")), Qt::LeftButton);
        EXPECT_TRUE(runUntil([&] { return fake.dvSettings.value(0x02) == QByteArray("73 de DL2XYZ        "); }));

        // A character the radio cannot carry: refused, nothing sent.
        m->textTxMsg->setText(QStringLiteral("Grüße"));
        QTest::mouseClick(m->button(QStringLiteral("buttonSetTxMsg")), Qt::LeftButton);
        EXPECT_TRUE(m->labelRefusal->text().contains(QStringLiteral("ü")));
        // Nothing sent means nothing to wait for, so the link runs for 300 ms before the old
        // message is checked.
        run(300);
        EXPECT_EQ(fake.dvSettings.value(0x02), QByteArray("73 de DL2XYZ        "));
        // A call typed in lower case goes as typed, fitted like any other.
        m->textMyCall->setText(QStringLiteral(" dl2xyz"));
        QTest::mouseClick(m->button(QStringLiteral("buttonSetMyDvCall")), Qt::LeftButton);
        EXPECT_TRUE(runUntil([&] { return fake.dvSettings.value(0x00) == QByteArray("dl2xyz  port"); }));
        // A setting that is accepted clears the refusal left by the message before it.
        EXPECT_TRUE(m->labelRefusal->text().isEmpty());

        // Closing only hides: the monitor lives on and the button shows it again.
        m->close();
        fake.injectDstar(headerReport("OE1CCC", "CQCQCQ"));
        // Two rows from OE1AAA and this one make three, received while the window was hidden.
        ASSERT_TRUE(runUntil([&] { return m->tableRcvdStns->model()->rowCount() == 3; }));
        // The log is emptied so that sentAt() sees only what the next click causes.
        fake.commands.clear();
        QTest::mouseClick(open, Qt::LeftButton);
        EXPECT_EQ(w->dvMonitor()->monitor(), m);
        EXPECT_TRUE(m->isVisible());
        settle(200);
        EXPECT_EQ(sentAt("20 00 00 01"), -1) << "shown again, not switched on again";
        EXPECT_EQ(sentAt("1F 00"), -1);

        // Quit ends monitor and map; the next one starts empty.
        QTest::mouseClick(m->button(QStringLiteral("buttonQuit")), Qt::LeftButton);
        // From here on `m` and `map` must not be used; the checks below fetch the monitor anew
        // from its host.
        EXPECT_EQ(w->dvMonitor()->monitor(), nullptr);
        QApplication::processEvents();
        fake.injectDstar(headerReport("LATE", "CQCQCQ"));
        settle(100);
        fake.commands.clear();
        QTest::mouseClick(open, Qt::LeftButton);
        ASSERT_NE(w->dvMonitor()->monitor(), nullptr);
        ASSERT_TRUE(runUntil([&] { return sentAt("1F 02") >= 0; }));
        EXPECT_EQ(fake.commands.count(QStringLiteral("20 00 00 01")), 1);
        EXPECT_LT(sentAt("20 03 00 01"), sentAt("1F 00")) << fake.commands.join(u'|').toStdString();
        // Neither the rows of the ended monitor nor the LATE header, which came while there was
        // none, appear in the new one.
        EXPECT_EQ(w->dvMonitor()->monitor()->tableRcvdStns->model()->rowCount(), 0);
        // The map is made by the first position, and the new monitor has had none.
        EXPECT_EQ(w->dvMonitor()->monitor()->winMapCtrlr(), nullptr);
        // Ends the link while `fake`, which is local to this pass, still exists. The window
        // pointers are not used after this.
        controller.reset();
        settle(50);
    }
}

// Rows at the cap: the oldest go, the table shows the newest thousand.
TEST(IcomDstarMonitorTest, eachTableKeepsTheNewestThousandRows)
{
    // No radio link here: the reports go straight into the monitor's receive methods, so every
    // effect can be checked at once without waiting.
    WinDvMonitor_Controller m(nullptr);
    // The calls are the numbers from 0 upwards. With 20 more than the cap, 0 to 19 drop out and
    // "20" becomes the oldest row.
    for (int i = 0; i < DvRecordLists::kMaxRows + 20; ++i)
        m.command0x20Rcvd(headerReport(QByteArray::number(i).constData(), "CQCQCQ"));
    EXPECT_EQ(m.tableRcvdStns->model()->rowCount(), DvRecordLists::kMaxRows);
    EXPECT_EQ(m.lists().rows(DvRecordLists::Stations).front().callerStn, QStringLiteral("20      "));
    // New reports keep the operator's selection on its row.
    m.tableRcvdStns->selectRow(500);
    // The text is kept because the row number may change: at the cap, each new report adds one row
    // and pushes the oldest out. Row 500 lies far enough from both ends to survive three of them.
    const QString picked = m.tableRcvdStns->currentIndex().siblingAtColumn(1).data().toString();
    for (int i = 0; i < 3; ++i)
        m.command0x20Rcvd(headerReport("NEW", "CQCQCQ"));
    ASSERT_TRUE(m.tableRcvdStns->currentIndex().isValid());
    EXPECT_EQ(m.tableRcvdStns->currentIndex().siblingAtColumn(1).data().toString(), picked);
    EXPECT_EQ(m.tableRcvdStns->selectionModel()->selectedRows().size(), 1);
    // Positions: the table holds one row a station, the map at most its cap of pins.
    for (int i = 0; i < WinDvMap_Controller::kMaxPins + 5; ++i)
        m.command0x20Rcvd(positionReport(QByteArray("P").append(QByteArray::number(i)).constData()));
    ASSERT_NE(m.winMapCtrlr(), nullptr);
    // Five stations too many push out P0 to P4, which leaves P5 at the front as the oldest pin.
    EXPECT_EQ(m.winMapCtrlr()->pins().size(), WinDvMap_Controller::kMaxPins);
    EXPECT_EQ(m.winMapCtrlr()->pins().front()->title(), QStringLiteral("P5       "));
    m.command0x20Rcvd(positionReport("P5"));
    // A station heard again moves to the back as the newest pin, so the cap then takes those
    // silent for longest. The count stays the same because its old pin is replaced.
    EXPECT_EQ(m.winMapCtrlr()->pins().back()->title(), QStringLiteral("P5       "));
    EXPECT_EQ(m.winMapCtrlr()->pins().size(), WinDvMap_Controller::kMaxPins);
    // The loop reports kMaxPins + 5 stations, so the table fills only while kMaxPins is at least
    // kMaxRows - 5. A lower pin cap would need more stations here.
    EXPECT_EQ(m.tableRcvdLocations->model()->rowCount(), DvRecordLists::kMaxRows);
    // A 1F 01 reply of 10 to 25 bytes sets UR only.
    m.command0x1fRcvd(QByteArray::fromHex("1F01") + padded("CQCQCQ", 8) + padded("R1", 8));
    EXPECT_EQ(m.textUrCall->text(), QStringLiteral("CQCQCQ"));
    // The reply is 2 + 8 + 8 = 18 bytes. Its R1 bytes are there but are not taken over, because
    // the call signs do not come complete.
    EXPECT_TRUE(m.textR1Call->text().isEmpty());
}

TEST(IcomDstarMapTest, pinsAreReplacedPerCallAndClustersListTheirCalls)
{
    WinDvMap_Controller map;
    // A fixed size, since the clusters and the clicks below work in pixels of this view.
    map.resize(640, 420);
    map.show();
    const platform::GeoCoordinate munich{48.14, 11.58};
    map.newPosition(QStringLiteral("DL1ABC  A"), munich, QStringLiteral("JN58TD00"));
    map.newPosition(QStringLiteral("DL1ABC  A"), {48.20, 11.60}, QStringLiteral("JN58TE11"));
    // The second report of the same call replaces the pin along with its locator and place.
    ASSERT_EQ(map.pins().size(), 1);
    EXPECT_EQ(map.pins().front()->subtitle(), QStringLiteral("JN58TE11"));
    EXPECT_DOUBLE_EQ(map.pins().front()->coordinate().latitude, 48.20);
    EXPECT_EQ(map.pins().front()->band(), QStringLiteral("D-STAR"));
    EXPECT_EQ(map.pins().front()->tintColor(), maps::MapAnnotation::systemRed());
    // Trailing blanks make another title, so another pin.
    map.newPosition(QStringLiteral("DL1ABC A"), munich, QStringLiteral("JN58TD00"));
    // The two titles differ by one blank before the final A. Titles are compared as they stand,
    // without evening out the blanks.
    EXPECT_EQ(map.pins().size(), 2);

    // A whole-world view puts these stations into one cluster.
    const struct {
        // The callout shows each call up to its first blank, so both DL1ABC pins read alike. A new
        // line starts after the third name. Five members are all listed; with seven, six are named
        // and "..." stands for the rest.
        int members;
        const char *callout;
    } cases[] = {
        {2, "DL1ABC DL1ABC "},
        {5, "DL1ABC DL1ABC S0 \nS1 S2 "},
        {7, "DL1ABC DL1ABC S0 \nS1 S2 S3 ..."},
    };
    // Counts on across the cases, as the pins stay on the map: S0 to S2 are added for the second
    // case, S3 and S4 for the third. The member counts in the table must therefore rise.
    int made = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.members);
        while (map.pins().size() < c.members)
            map.newPosition(QStringLiteral("S%1").arg(made++), {48.1 + made * 0.01, 11.5}, QStringLiteral("JN58"));
        map.mapView->setRegion(platform::GeoRegion{munich, 60.0, 120.0});
        const QList<platform::GeoCluster> clusters = map.mapView->clusters();
        ASSERT_EQ(clusters.size(), 1);
        ASSERT_EQ(clusters.front().members.size(), c.members);
        // Asks for the text directly first; the click below then shows that the mouse reaches the
        // same text.
        EXPECT_EQ(map.calloutAt(clusters.front().at), QString::fromLatin1(c.callout));
        // A click on the marker shows the callout, as plain text.
        QTest::mouseClick(map.mapView, Qt::LeftButton, {}, clusters.front().at.toPoint());
        EXPECT_TRUE(map.callout()->isVisible());
        EXPECT_EQ(map.callout()->text(), QString::fromLatin1(c.callout));
        EXPECT_EQ(map.callout()->textFormat(), Qt::PlainText);
        saveShot(&map, QStringLiteral("dv-map-cluster-%1.png").arg(c.members));
    }
    // A point in the corner, away from the one marker, has no callout.
    EXPECT_TRUE(map.calloutAt({1, 1}).isEmpty());
}

// A location service that answers as told.
class FakeLocationService : public platform::LocationService {
public:
    // Sent only when no failure is set. With neither set, the service starts and stays silent.
    std::optional<platform::LocationFix> fix;
    std::optional<Failure> failure;
    // Points to a flag owned by the test, which must outlive the service. Null means that nobody
    // is watching.
    bool *running = nullptr;
    void start() override
    {
        if (running)
            *running = true;
        // The answer comes through the event loop after start() has returned, so the popover can
        // be seen waiting first. With `this` as context, the timer's call is dropped if the
        // service is destroyed before it fires.
        QTimer::singleShot(0, this, [this] {
            if (failure)
                emit failed(*failure, QString());
            else if (fix)
                emit locationUpdated(*fix);
        });
    }
    void stop() override
    {
        if (running)
            *running = false;
    }
};

// Runs the popover through its failures first, then through a good fix up to the bytes sent, and
// ends with the model that has no such button.
TEST_F(IcomDstarWindowTest, ic9700SendsTheComputersPositionToTheRadio)
{
    FakeCivRadio fake;
    IcomFullControllerWindow *w = start(fake, "IC-9700-Ctrl", FakeCivRadio::Full::IC9700);
    ASSERT_NE(w, nullptr);
    auto *get = w->findChild<QPushButton *>(QStringLiteral("buttonGetLocation"));
    ASSERT_NE(get, nullptr);
    // The maker is shared by the whole program, so a copy is kept and put back after the last
    // replacement.
    IcomOwnPositionPopover::Maker saved = IcomOwnPositionPopover::serviceMaker();

    const struct {
        const char *name;
        std::optional<platform::LocationService::Failure> failure;
        bool noService;
        const char *status;
    } failures[] = {
        {"no service at all", std::nullopt, true, "Location service is disabled"},
        {"service off", platform::LocationService::Failure::Disabled, false, "Location service is disabled"},
        {"not permitted", platform::LocationService::Failure::NotAuthorized, false, "Missing authorization"},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.name);
        // The lambda refers to `c`, which lives for this pass only; each pass, and then the good
        // case below, installs a new maker before the next click.
        IcomOwnPositionPopover::serviceMaker() = [&c]() -> std::unique_ptr<platform::LocationService> {
            if (c.noService)
                return nullptr;
            auto s = std::make_unique<FakeLocationService>();
            s->failure = c.failure;
            return s;
        };
        QTest::mouseClick(get, Qt::LeftButton);
        ASSERT_NE(w->ownPosition(), nullptr);
        // The failure is emitted from a timer, so the event loop has to run before the status can
        // change.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->ownPosition()->labelPopStatus->text() == QLatin1String(c.status); }));
        EXPECT_FALSE(w->ownPosition()->buttonSendPosition->isEnabled());
        // Hidden again, so that the next click opens it afresh and asks the maker just installed.
        w->ownPosition()->hide();
    }

    bool running = false;
    IcomOwnPositionPopover::serviceMaker() = [&running]() -> std::unique_ptr<platform::LocationService> {
        auto s = std::make_unique<FakeLocationService>();
        // 0.1234 × 60 gives 7.404 minutes north and 0.576 × 60 gives 34.56 minutes east, the
        // values expected in the labels and in the bytes sent.
        s->fix = platform::LocationFix{48.1234, 11.576, 10.0, true, 523.4};
        s->running = &running;
        return s;
    };
    QTest::mouseClick(get, Qt::LeftButton);
    IcomOwnPositionPopover *pop = w->ownPosition();
    // Checked straight after the click, before the event loop delivers the fix.
    EXPECT_EQ(pop->labelPopStatus->text(), QStringLiteral("Updating..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pop->buttonSendPosition->isEnabled(); }));
    // One fix does not end the service; it runs on until the popover is hidden.
    EXPECT_TRUE(running);
    EXPECT_EQ(pop->labelPopLocator->text().left(4), QStringLiteral("JN58"));
    EXPECT_EQ(pop->labelPopLocator->text().size(), 6);
    EXPECT_EQ(pop->labelPopLatitude->text(), QStringLiteral("48\u00BA 7.404' N"));
    EXPECT_EQ(pop->labelPopLongitude->text(), QStringLiteral("11\u00BA 34.560' E"));
    EXPECT_EQ(pop->labelPopAltitude->text(), QStringLiteral("523 m"));
    saveShot(pop, QStringLiteral("IC-9700-own-position.png"));
    QTest::mouseClick(pop->buttonSendPosition, Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return !fake.ownPosition.isEmpty(); }));
    // The same packed digits as in positionReport(), without course and speed: 48°07.4040' north,
    // 011°34.5600' east, 523.4 m. The label shows whole metres, while the radio gets the tenth
    // too.
    EXPECT_EQ(fake.ownPosition.toHex(), QByteArray("48074040" "01" "0011" "345600" "01" "005234" "00"));
    // Closing the popover stops the updates.
    pop->hide();
    // Read without waiting: hiding has to stop the service at once, not on a later turn of the
    // event loop.
    EXPECT_FALSE(running);
    IcomOwnPositionPopover::serviceMaker() = saved;
    // The IC-705 has no own-position button.
    controller.reset();
    // The first link ends and settles before the second radio starts; `w`, `get` and `pop` are not
    // used beyond this point.
    settle(50);
    FakeCivRadio other;
    IcomFullControllerWindow *w705 = start(other, "IC-705-Ctrl", FakeCivRadio::Full::IC705);
    ASSERT_NE(w705, nullptr);
    EXPECT_EQ(w705->findChild<QPushButton *>(QStringLiteral("buttonGetLocation")), nullptr);
    controller.reset();
    settle(50);
}

} // namespace
} // namespace tvk::rig::icom::ui
