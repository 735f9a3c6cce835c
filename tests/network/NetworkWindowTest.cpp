// The network status window as the operator sees it (offscreen): one row of
// each kind, the check-box cells, the tint of a synchronised row and the
// debug box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <optional>
#include <tuple>


#include "NetworkTestSupport.h"
#include "network/NetClock.h"
#include "network/ui/WinNetWork_Controller.h"
#include "network/StationIdentity.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

using namespace tvk;
using namespace tvk::network;

namespace {

// Feeds made-up stations into the station table of a WinNetWork_Controller and reads the outcome
// back through its model, table view, question box and log text, with a ManualNetClock supplied as
// its clock. Stations enter through stationCheckedIn, and cells are then read by row, column and
// role, so a row's current position has to be found first. windowRow builds the stations of the
// two window tests. The last test opens no window: it calls computerDisplayName with a temporary
// file and the LocalStationName setting. Settings are shared through UserDefaults, so a test that
// changes them affects whatever runs after it.
std::shared_ptr<NetStationClass> windowRow(const QString &name, const QString &db, const QString &mode, double qrg)
{
    auto r = std::make_shared<NetStationClass>();
    r->stationName = name;
    r->dbName = db;
    r->ipAddress = QStringLiteral("127.0.0.1");
    r->port = 2237;
    r->mode = mode;
    r->qrg = qrg;
    r->appVersion = QStringLiteral("2.6.1");
    return r;
}

TEST(NetworkWindow, RowsOfEachKindAndTheirCells)
{
    platform::UserDefaults::standard().registerShippedDefaults();
    test::ScopedSettings settings;
    // Off before the window exists, so the first debug line posted further down must stay out of
    // the log.
    settings.set("IcomDebugInfo", false);
    settings.set("attic_log.tavl", true);
    settings.set("attic_log.tavl_PairedAddress", QStringLiteral("127.0.0.1"));
    // Declared before the window, which is handed its address, so it is destroyed after it.
    ManualNetClock clock;
    WinNetWork_Controller window(&clock);
    NetStationTable &t = window.stations();
    // The three "pc" rows share name, address and port and differ in dbName, yet each must keep
    // its own row: with STEMlab and the log that makes five.
    t.stationCheckedIn(windowRow("pc", "WSJT-X", "FT8", 14074.0));
    t.stationCheckedIn(windowRow("pc", "JTDX", "JT65", 7076.0));
    t.stationCheckedIn(windowRow("rx", "STEMlab", "FT8", 0.0));
    t.stationCheckedIn(windowRow("pc", "JS8Call", "JS8", 7078.0));
    auto station = windowRow("attic", "log.tavl", "", 0.0);
    station->port = test::freeTcpPort();  // nobody listens: the link stays down
    t.stationCheckedIn(station);
    window.show();
    NetStationModel *m = window.model();
    ASSERT_EQ(m->rowCount(), 5);

    const int syncColumn = int(NetStationModel::columns().indexOf(QStringLiteral("sync")));
    const int answerColumn = int(NetStationModel::columns().indexOf(QStringLiteral("wsjtAnswer")));
    const int qrgColumn = int(NetStationModel::columns().indexOf(QStringLiteral("qrg")));
    // The table keeps its own order, so rows are found by dbName rather than by order of check-in.
    // The map holds only until another station checks in, which may shift the rows.
    QHash<QString, int> rowOf;
    for (int r = 0; r < m->rowCount(); ++r)
        rowOf.insert(t.stations().at(r)->dbName, r);
    // A cell with no check state also reads as 0 here, the same number as Qt::Unchecked.
    const auto state = [&](const QString &db, int column) {
        return m->data(m->index(rowOf.value(db), column), Qt::CheckStateRole).toInt();
    };
    // Partially checked marks a box that does not apply to the row, as opposed to one that is
    // merely off; setData refuses such a box below.
    EXPECT_EQ(state("WSJT-X", syncColumn), Qt::PartiallyChecked);
    EXPECT_EQ(state("WSJT-X", answerColumn), Qt::Unchecked);
    EXPECT_EQ(state("JTDX", answerColumn), Qt::PartiallyChecked);  // JT65 is not an FT mode
    EXPECT_EQ(state("STEMlab", answerColumn), Qt::PartiallyChecked);
    EXPECT_EQ(state("log.tavl", syncColumn), Qt::Checked);
    EXPECT_FALSE(m->flags(m->index(rowOf.value("JS8Call"), syncColumn)) & Qt::ItemIsUserCheckable);
    // Its dial was given as 0.0, which shows as an empty cell instead of "0.000".
    EXPECT_TRUE(m->data(m->index(rowOf.value("STEMlab"), qrgColumn), Qt::DisplayRole).toString().isEmpty());
    EXPECT_EQ(m->data(m->index(rowOf.value("WSJT-X"), qrgColumn), Qt::DisplayRole).toString(), QStringLiteral("14074.000"));
    EXPECT_EQ(m->data(m->index(rowOf.value("log.tavl"), 0), Qt::BackgroundRole).value<QColor>().red(), 255);
    EXPECT_TRUE(m->setData(m->index(rowOf.value("WSJT-X"), answerColumn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(state("WSJT-X", answerColumn), Qt::Checked);
    EXPECT_FALSE(m->setData(m->index(rowOf.value("WSJT-X"), syncColumn), Qt::Checked, Qt::CheckStateRole));

    // The paired address is shown; another computer with the station's
    // name and log is a row of its own, tinted as a stranger.
    const int addressColumn = int(NetStationModel::columns().indexOf(QStringLiteral("ipAddress")));
    EXPECT_EQ(m->data(m->index(rowOf.value("log.tavl"), addressColumn), Qt::DisplayRole).toString(),
              QStringLiteral("127.0.0.1 (paired)"));
    auto forger = windowRow("attic", "log.tavl", "", 0.0);
    forger->ipAddress = QStringLiteral("127.0.0.2");
    // With the same port too, the address is the only thing that sets this row apart from the
    // paired one.
    forger->port = station->port;
    t.stationCheckedIn(forger);
    ASSERT_EQ(m->rowCount(), 6);
    // Looked up by pointer, because rowOf predates this row and both rows share the dbName it is
    // keyed by.
    const int strangerRow = int(t.stations().indexOf(forger));
    EXPECT_EQ(m->data(m->index(strangerRow, addressColumn), Qt::DisplayRole).toString(), QStringLiteral("127.0.0.2 (stranger)"));
    const QColor tint = m->data(m->index(strangerRow, 0), Qt::BackgroundRole).value<QColor>();
    EXPECT_EQ(std::tuple(tint.red(), tint.green()), std::tuple(255, 160));
    EXPECT_EQ(m->data(m->index(strangerRow, syncColumn), Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // A peer's deletion of many QSOs is asked here, naming it; Keep refuses.
    std::optional<bool> answer;
    // The call returns before there is an answer, which lets the test find the box by its object
    // name and click it.
    t.askToDeleteQsos(nullptr, QStringLiteral("attic"), QStringLiteral("127.0.0.2"), 10, [&](bool yes) { answer = yes; });
    auto *question = window.findChild<QMessageBox *>(QStringLiteral("remoteDeletionQuestion"));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->informativeText().contains(QStringLiteral("\"attic\" at 127.0.0.2")));
    EXPECT_TRUE(question->text().contains(QStringLiteral("10")));
    for (QAbstractButton *b : question->buttons())
        if (b->text() == QStringLiteral("Keep"))
            b->click();
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);

    // Debug lines follow the box, without a restart.
    platform::NotificationCenter::defaultCenter().post(notif::WriteDebug, QStringLiteral("first debug line"));
    // Ticking the box must both start the debug lines at once and store the setting, which is
    // checked last.
    window.debugBox()->setChecked(true);
    platform::NotificationCenter::defaultCenter().post(notif::WriteDebug, QStringLiteral("second debug line"));
    const QString log = window.statusView()->toPlainText();
    EXPECT_FALSE(log.contains(QStringLiteral("first debug line")));
    EXPECT_TRUE(log.contains(QStringLiteral("second debug line")));
    // Written while debugging was still off: check-ins are logged whatever the box says.
    EXPECT_TRUE(log.contains(QStringLiteral("[pc] WSJT-X checked in")));
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QStringLiteral("IcomDebugInfo")));

    if (const QByteArray dir = qgetenv("TVK_SCREENSHOT_DIR"); !dir.isEmpty()) {
        window.resize(900, 420);
        test::settle(100);
        window.grab().save(QString::fromUtf8(dir) + QStringLiteral("/network_window.png"));
    }
}

// A click on a column title orders the rows by it, both ways; a station
// checking in later takes its place in that order.
TEST(NetworkWindow, RowsFollowTheColumnTheOperatorSortsBy)
{
    platform::UserDefaults::standard().registerShippedDefaults();
    ManualNetClock clock;
    WinNetWork_Controller window(&clock);
    NetStationTable &t = window.stations();
    t.stationCheckedIn(windowRow("bravo", "WSJT-X", "FT8", 14074.0));
    t.stationCheckedIn(windowRow("alpha", "JTDX", "FT4", 7047.5));
    auto far = windowRow("charlie", "WSJT-X - 2", "FT8", 50313.0);
    far->ipAddress = QStringLiteral("192.168.1.20");
    t.stationCheckedIn(far);
    auto near = windowRow("delta", "JS8Call", "JS8", 0.0);
    near->ipAddress = QStringLiteral("192.168.1.3");
    t.stationCheckedIn(near);
    // Reads the table itself, so a sort has to reorder the stations and not just the view.
    const auto names = [&] {
        QStringList out;
        for (const auto &s : t.stations())
            out << s->stationName;
        return out.join(u' ');
    };
    EXPECT_EQ(names(), QStringLiteral("alpha bravo charlie delta"));  // by station at first
    const auto column = [](const char *c) { return int(NetStationModel::columns().indexOf(QLatin1String(c))); };
    const struct {
        const char *column;
        Qt::SortOrder order;
        const char *rows;
    } cases[] = {
        {"qrg", Qt::DescendingOrder, "charlie bravo alpha delta"},
        {"qrg", Qt::AscendingOrder, "delta alpha bravo charlie"},
        {"dbName", Qt::AscendingOrder, "delta alpha bravo charlie"},
        // Addresses by number: .3 before .20.
        {"ipAddress", Qt::AscendingOrder, "alpha bravo delta charlie"},
        {"stationName", Qt::DescendingOrder, "delta charlie bravo alpha"},
    };
    // One window serves all cases, so each sort starts from the order the previous one left.
    for (const auto &c : cases) {
        window.tableView()->sortByColumn(column(c.column), c.order);
        EXPECT_EQ(names(), QString::fromLatin1(c.rows)) << c.column;
        EXPECT_EQ(window.model()->data(window.model()->index(0, 0), Qt::DisplayRole).toString(),
                  QString::fromLatin1(c.rows).section(u' ', 0, 0)) << c.column;
    }
    // The last case sorted by name; with 28074 the newcomer belongs between charlie's 50313 and
    // bravo's 14074.
    window.tableView()->sortByColumn(column("qrg"), Qt::DescendingOrder);
    auto echo = windowRow("echo", "WSJT-X", "FT8", 28074.0);
    echo->port = 2238;  // not bravo's program under a new name
    t.stationCheckedIn(echo);
    EXPECT_EQ(names(), QStringLiteral("charlie echo bravo alpha delta"));
}

} // namespace

TEST(NetworkWindow, TitledByTheNamePeopleGaveTheComputer)
{
    QTemporaryDir dir;
    const QString info = dir.filePath(QStringLiteral("machine-info"));
    // The file is closed when the lambda returns, so the text is on disk before
    // computerDisplayName reads it.
    const auto write = [&](const QByteArray &text) {
        QFile f(info);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    auto &d = platform::UserDefaults::standard();
    // A stored station name would win over the file and hide what these cases check.
    d.removeObject(QStringLiteral("LocalStationName"));
    const struct {
        const char *machineInfo;  // nullptr: no such file
        const char *name;
    } cases[] = {
        {nullptr, ""},  // only a host name: no name for people
        {"CHASSIS=laptop\nPRETTY_HOSTNAME=\"Shack PC\"\n", "Shack PC"},
        {"PRETTY_HOSTNAME=Field laptop\n", "Field laptop"},
        {"CHASSIS=desktop\n", ""},
    };
    for (const auto &c : cases) {
        // Each case starts without the file, so the nullptr case really has none.
        QFile::remove(info);
        if (c.machineInfo)
            write(c.machineInfo);
        EXPECT_EQ(computerDisplayName(info), QString::fromUtf8(c.name)) << (c.machineInfo ? c.machineInfo : "none");
    }
    // The station name chosen in the settings comes first.
    d.setString(QStringLiteral("LocalStationName"), QStringLiteral(" Contest station 2 "));
    EXPECT_EQ(computerDisplayName(info), QStringLiteral("Contest station 2"));
    // Removed again so the name does not reach later tests in the same process.
    d.removeObject(QStringLiteral("LocalStationName"));
}
