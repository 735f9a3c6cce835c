// The callbook data window for many QSOs, offscreen, against a callbook
// double on 127.0.0.1 and a throw-away logbook.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include "logbook/LogbookTestSupport.h"
#include "logbook/PercentCoding.h"
#include "services/CallbookTestDoubles.h"
#include "services/ui/WinAddXmlData_Controller.h"
#include "support/TestSupport.h"

using namespace tvk::services;
using tvk::logbook::QsoClass;
using tvk::logbook::QsoList;
using tvk::test::CallbookReply;
using tvk::test::CallbookServer;
using tvk::test::waitUntil;

namespace {

// The session block carries the same key that SetUp stores for QRZ, so a run can go from call to
// call without a login in between.
QByteArray qrz(const QByteArray &body)
{
    return "<QRZDatabase><Callsign>" + body + "</Callsign><Session><Key>QRZKEY12345</Key></Session></QRZDatabase>";
}

// Takes what follows "callsign=" (9 characters) up to the next "&" and undoes the percent coding,
// so "callsign=QQ1ABC%2FP&agent=x" gives "QQ1ABC/P". The target has to contain "callsign=":
// without it indexOf returns -1 and the cut starts at a meaningless place.
QByteArray callOf(const QByteArray &target)
{
    return QByteArray::fromPercentEncoding(target.mid(target.indexOf("callsign=") + 9).split('&').first());
}

// Each test gets its own server and logbook, but the account settings live in process-wide
// defaults and have to be cleared by hand. A window is a local of the test body, so it is gone
// before TearDown runs and before the server and the logbook go.
class FillWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::test::setUpCallbookAccount(CallbookService::QRZ, server.base(), "secret", "QRZKEY12345");
        tvk::test::setUpCallbookAccount(CallbookService::QRZCQ, server.base(), "secret", "CQKEY12345");
    }
    void TearDown() override
    {
        // Goes through service indexes 0 to 4. A host key left behind would send a later test to
        // the address of a server that no longer exists.
        for (int i = 0; i < 5; ++i)
            tvk::platform::UserDefaults::standard().removeObject(callbookServiceInfo(CallbookService(i)).hostKey);
    }
    // Stores QSOs with these calls; answers them with their row ids.
    QsoList store(const QStringList &calls)
    {
        // This model is closed on return, before window() opens its own one on the same file.
        tvk::logbook::LogModel log(book.path);
        QsoList out;
        int n = 0;
        for (const QString &c : calls) {
            QsoClass q = tvk::test::fullQso(c, n++);
            // The row id is kept because column() finds the record by it after the save.
            q.rowid = log.saveNewQSOtoLog(q);
            out << q;
        }
        return out;
    }
    // The QSOs and the service have to be set before startParse. The window is shown first, since
    // Qt reports a child such as the progress bar as visible only while its window is.
    std::unique_ptr<WinAddXmlData_Controller> window(const QsoList &qsos, int service)
    {
        auto w = std::make_unique<WinAddXmlData_Controller>(nullptr,
                                                            std::make_unique<tvk::logbook::LogModel>(book.path));
        w->setQsoArray(qsos);
        w->setUseService(service);
        w->show();
        w->startParse();
        return w;
    }
    // Reads the text as it is stored, without decoding, so expected free text has to be percent
    // encoded as well. The column name goes into the SQL as it stands.
    QString column(qint64 id, const char *col)
    {
        return tvk::test::querySingle(book.path, QStringLiteral("select %1 from logbook where id=%2").arg(col).arg(id));
    }

    CallbookServer server;
    tvk::test::TempLogbook book;
};

} // namespace

TEST_F(FillWindow, EachCallIsLookedUpOnce)
{
    server.setHandler([](const QByteArray &t) {
        return CallbookReply{200, qrz("<call>" + callOf(t) + "</call><fname>Op " + callOf(t) + "</fname>")};
    });
    // The first and the third QSO share a call: three QSOs, but two requests and two result rows.
    const QsoList qsos = store({"QQ1AAA", "QQ2BBB", "QQ1AAA"});
    auto w = window(qsos, 1);
    // Checked before the first wait, while the run is still going; once it is done the bar has to
    // be hidden again.
    EXPECT_TRUE(w->progBar()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return w->run().state() == CallbookFillRun::State::Done; }));
    EXPECT_EQ(server.targets.size(), 2);
    ASSERT_EQ(w->run().resultArray().size(), 2);
    // Progress counts QSOs and not requests, so it ends at 3 of 3 after two lookups.
    EXPECT_EQ(w->progBar()->value(), 3);
    EXPECT_EQ(w->progBar()->maximum(), 3);
    EXPECT_FALSE(w->progBar()->isVisible());
    EXPECT_EQ(w->tableResult()->model()->rowCount(), 2);
    EXPECT_FALSE(w->buttonSave()->isEnabled());

    // Results keep their order of arrival; saving the first record fills
    // both QSOs of that call, and only those.
    EXPECT_EQ(w->run().resultArray().first().qso.callsign, "QQ1AAA");
    // Save stays disabled until a row is selected, because only selected results are written.
    w->tableResult()->selectRow(0);
    EXPECT_TRUE(w->buttonSave()->isEnabled());
    w->buttonSave()->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(column(qsos[0].rowid, "name"), "Op%20QQ1AAA");  // the store keeps free text encoded
    EXPECT_EQ(column(qsos[2].rowid, "name"), "Op%20QQ1AAA");
    // QQ2BBB has a result too, but its row was not selected, so its name is still the one store()
    // wrote.
    EXPECT_EQ(column(qsos[1].rowid, "name"), tvk::logbook::percentEncode(qsos[1].name));
}

TEST_F(FillWindow, AnswerForAnotherCallIsMarkedAndItsCallGoesIntoUserFieldOne)
{
    // Whatever is asked, the answer is for QQ1ABC. The empty addr2 and the lower-case state and
    // county are there for the checks on the saved columns.
    server.setHandler([](const QByteArray &) {
        return CallbookReply{200, qrz("<call>QQ1ABC</call><fname>Anna</fname><addr2></addr2>"
                                      "<state>ny</state><county>kings</county>")};
    });
    const QsoList qsos = store({"QQ1ABC/P"});
    auto w = window(qsos, 1);
    ASSERT_TRUE(waitUntil([&] { return w->run().state() == CallbookFillRun::State::Done; }));
    const QAbstractItemModel *m = w->tableResult()->model();
    const QModelIndex cell = m->index(0, 0);
    EXPECT_EQ(m->data(cell).toString(), "QQ1ABC/P");
    EXPECT_EQ(m->data(cell, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_EQ(m->data(cell, Qt::ToolTipRole).toString(), "Shown data are from QQ1ABC");
    // The county cell joins state and county in upper case: "ny" and "kings" give "NY,KINGS". The
    // state column keeps "ny" as it was answered.
    EXPECT_EQ(m->data(m->index(0, CallbookFillRun::columnIdentifiers().indexOf("county"))).toString(), "NY,KINGS");

    w->tableResult()->selectRow(0);
    w->buttonSave()->click();
    EXPECT_EQ(column(qsos[0].rowid, "user_1"), "QQ1ABC");  // the call that answered
    EXPECT_EQ(column(qsos[0].rowid, "name"), "Anna");
    EXPECT_EQ(column(qsos[0].rowid, "qth"), tvk::logbook::percentEncode(qsos[0].qth));  // empty: unchanged
    EXPECT_EQ(column(qsos[0].rowid, "state"), "ny");
    // Decoded before comparing, so the check does not depend on how the comma is stored.
    EXPECT_EQ(tvk::logbook::percentDecode(column(qsos[0].rowid, "county")), "NY,KINGS");
}

TEST_F(FillWindow, EditedCellsAreSaved)
{
    server.setHandler([](const QByteArray &) { return CallbookReply{200, qrz("<call>QQ1ABC</call><fname>Anna</fname>")}; });
    const QsoList qsos = store({"QQ1ABC"});
    auto w = window(qsos, 1);
    ASSERT_TRUE(waitUntil([&] { return w->run().state() == CallbookFillRun::State::Done; }));
    QAbstractItemModel *m = w->tableResult()->model();
    const int qth = int(CallbookFillRun::columnIdentifiers().indexOf("qth"));
    // Column 0 holds the call and must stay read-only; the other column used here accepts an edit.
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    // The answer has no town, so "Town" in the logbook can only come from this edit.
    ASSERT_TRUE(m->setData(m->index(0, qth), "Town", Qt::EditRole));
    w->tableResult()->selectRow(0);
    w->buttonSave()->click();
    EXPECT_EQ(column(qsos[0].rowid, "qth"), "Town");
}

// A cell still being edited when Save is pressed: its editor hands the text
// over as it loses the focus to the button, and the selected rows stay
// selected for the save.
TEST_F(FillWindow, CellBeingEditedIsSavedWithTheSelectedRows)
{
    server.setHandler([](const QByteArray &t) {
        return CallbookReply{200, qrz("<call>" + callOf(t) + "</call><fname>Op</fname>")};
    });
    const QsoList qsos = store({"QQ1AAA", "QQ2BBB"});
    auto w = window(qsos, 1);
    ASSERT_TRUE(waitUntil([&] { return w->run().state() == CallbookFillRun::State::Done; }));
    QTableView *t = w->tableResult();
    const QModelIndex cell = t->model()->index(1, int(CallbookFillRun::columnIdentifiers().indexOf("qth")));
    // The order matters: setting the current cell can replace the selection, so selectAll comes
    // after it. Opening the editor then leaves both rows selected.
    t->setCurrentIndex(cell);
    t->selectAll();
    t->edit(cell);
    // Qt makes an item editor a child of the viewport, not of the table itself.
    auto *editor = t->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Town");
    // click() does not move the focus, so the hand-over that a real mouse press causes is
    // triggered here. commitData is a protected slot, hence the call by name; the direct
    // connection finishes it before the next line.
    ASSERT_TRUE(QMetaObject::invokeMethod(t, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor)));
    // If the commit reset the selection, Save would write fewer rows than the user had marked.
    EXPECT_EQ(t->selectionModel()->selectedRows().size(), 2);
    EXPECT_TRUE(w->buttonSave()->isEnabled());
    w->buttonSave()->click();
    EXPECT_EQ(column(qsos[1].rowid, "qth"), "Town");
    EXPECT_EQ(column(qsos[0].rowid, "name"), "Op");
    EXPECT_EQ(column(qsos[1].rowid, "name"), "Op");
}

TEST_F(FillWindow, ErrorStopsTheRunAndKeepsTheResults)
{
    server.setHandler([](const QByteArray &t) {
        // The second call gets an answer with an error and no callsign block. The run has to stop
        // there, with one result kept and the third call not asked.
        if (callOf(t) == "QQ2BBB")
            return CallbookReply{200, "<QRZDatabase><Session><Error>Lookup limit reached</Error></Session></QRZDatabase>"};
        return CallbookReply{200, qrz("<call>" + callOf(t) + "</call>")};
    });
    const QsoList qsos = store({"QQ1AAA", "QQ2BBB", "QQ3CCC"});
    auto w = window(qsos, 1);
    ASSERT_TRUE(waitUntil([&] { return w->findChild<QMessageBox *>(); }));
    const QMessageBox *box = w->findChild<QMessageBox *>();
    EXPECT_EQ(box->text(), "Error 3 parsing QRZ.com:");
    EXPECT_EQ(box->informativeText(), "Lookup limit reached");
    EXPECT_EQ(w->run().state(), CallbookFillRun::State::Stopped);
    EXPECT_EQ(w->run().resultArray().size(), 1);
    // This wait is meant to run out: a third request within 300 ms would mean that the run went on
    // after the error.
    EXPECT_FALSE(waitUntil([&] { return server.targets.size() > 2; }, 300));
}

TEST_F(FillWindow, CancelWritesNothing)
{
    server.setHandler([](const QByteArray &) { return CallbookReply{200, qrz("<call>QQ1ABC</call><fname>Anna</fname>")}; });
    const QsoList qsos = store({"QQ1ABC"});
    auto w = window(qsos, 1);
    ASSERT_TRUE(waitUntil([&] { return w->run().state() == CallbookFillRun::State::Done; }));
    // With a row selected Save would write it, so the unchanged name below is due to the cancel.
    w->tableResult()->selectRow(0);
    w->buttonCancelPushed();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(column(qsos[0].rowid, "name"), tvk::logbook::percentEncode(qsos[0].name));
}

TEST(CallbookFill, RowsToResultRecord)
{
    tvk::test::TempLogbook book;
    tvk::logbook::LogModel log(book.path);
    ASSERT_TRUE(log.updateUserFieldAdifIdx(22, 2));  // user field 2 goes out as "email"
    // The service index decides which row key supplies the name: "nick" for 0, "fname" for 1,
    // "name" for 2.
    struct Case {
        const char *what;
        int service;
        CallbookRows rows;
        const char *name;
        const char *county;
        const char *state;
    };
    // A county is taken only together with a state: "kings" with "ny" gives "NY,KINGS", while
    // "kings" alone leaves the field empty. A DOK goes into the state field unchanged.
    const Case cases[] = {
        {"QRZ: first name", 1, {{"call", "QQ1ABC"}, {"fname", "Anna"}, {"nickname", "Ann"}, {"name", "Berg"}}, "Anna",
         "", ""},
        {"QRZCQ: name", 2, {{"call", "QQ1ABC"}, {"name", "Berg"}}, "Berg", "", ""},
        {"HamQTH: nick", 0, {{"callsign", "QQ1ABC"}, {"nick", "Anni"}, {"adr_name", "Anna Berg"}}, "Anni", "", ""},
        {"state first", 0, {{"callsign", "QQ1ABC"}, {"us_county", "kings"}, {"us_state", "ny"}}, "", "NY,KINGS", "ny"},
        {"county alone", 0, {{"callsign", "QQ1ABC"}, {"us_county", "kings"}}, "", "", ""},
        {"dok as state", 0, {{"callsign", "QQ1ABC"}, {"dok", "B01"}}, "", "", "B01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new run for each case, so nothing is carried over from the answer before. The lookup
        // function sends nothing; the rows handed over below are the only input.
        CallbookFillRun run([](const QString &, int, const QDateTime &) {}, &log);
        QsoClass q;
        q.callsign = "QQ1ABC";
        run.setQsoArray({q});
        run.setUseService(c.service);
        run.startParse();
        const CallbookResult r = run.resultFromRows(c.rows);
        EXPECT_EQ(r.qso.name, QString::fromUtf8(c.name));
        EXPECT_EQ(r.qso.county, QString::fromUtf8(c.county));
        EXPECT_EQ(r.qso.state, QString::fromUtf8(c.state));
        // A result is not tied to one stored QSO: it has no row id, and one result can fill
        // several QSOs of the same call.
        EXPECT_EQ(r.qso.rowid, 0);
    }
    CallbookFillRun run([](const QString &, int, const QDateTime &) {}, &log);
    QsoClass q;
    q.callsign = "QQ1ABC";
    run.setQsoArray({q});
    run.startParse();
    const CallbookResult r = run.resultFromRows(
        {{"call", "QQ1ABC"}, {"email", "anna@example.org"}, {"qslmgr", "QQ2MGR"}, {"ituzone", "28"}, {"cqzone", "14"},
         {"grid", "JO62QM"}, {"iota", "EU-001"}, {"addr2", "Town"}});
    // The address lands in user field 2 because of the mapping set at the top. User field 1 stays
    // empty since the answering call is the one that was asked.
    EXPECT_EQ(r.qso.user_2, "anna@example.org");
    EXPECT_TRUE(r.qso.user_1.isEmpty());
    EXPECT_EQ(r.qso.manager, "QQ2MGR");
    EXPECT_EQ(r.qso.itu, "28");
    EXPECT_EQ(r.qso.cq, "14");
    EXPECT_EQ(r.qso.locator, "JO62QM");
    EXPECT_EQ(r.qso.iota, "EU-001");
    EXPECT_EQ(r.qso.qth, "Town");

    // Only answers that name a call (or say "Not Found") belong to the run.
    EXPECT_TRUE(CallbookFillRun::takesAnswer({{"call", "QQ1ABC"}, {"Lost", "Connection"}}));
    EXPECT_TRUE(CallbookFillRun::takesAnswer({{"QQ1ABC", "Not Found"}}));
    // A login brings account rows like these ahead of the call's data, and they must not count as
    // the answer for a call.
    EXPECT_FALSE(CallbookFillRun::takesAnswer({{"My account:", ""}, {"Count", "3"}}));
}

TEST(CallbookFill, SortingAndShortCalls)
{
    QStringList asked;
    // The lookup function only notes the call, so the test itself decides when each answer
    // arrives. The null pointer means a run without a logbook.
    CallbookFillRun run([&](const QString &call, int, const QDateTime &) { asked << call; }, nullptr);
    QsoList qsos;
    for (const char *c : {"QQ2BBB", "Q1", "QQ1AAA"}) {
        QsoClass q;
        q.callsign = c;
        qsos << q;
    }
    run.setQsoArray(qsos);
    // Sorting applies to the results and not to the order of asking: QQ2BBB is asked first, yet
    // QQ1AAA, arriving second, takes row 0.
    run.sortBy("callsign", true);
    run.startParse();
    run.runNewQrzXmlDataAvailable({{"call", "QQ2BBB"}});
    // A call too short for any lookup is passed over instead of stalling the run.
    run.runNewQrzXmlDataAvailable({{"call", "QQ1AAA"}, {"fname", "Anna"}});
    EXPECT_EQ(asked, QStringList({"QQ2BBB", "QQ1AAA"}));
    EXPECT_EQ(run.state(), CallbookFillRun::State::Done);
    // The skipped "Q1" counts as done, otherwise the progress would end at 2 of 3.
    EXPECT_EQ(run.progressValue(), 3);
    EXPECT_EQ(run.valueFor(0, "callsign"), "QQ1AAA");
    run.sortBy("callsign", false);
    EXPECT_EQ(run.valueFor(0, "callsign"), "QQ2BBB");
    // Without a logbook nothing is saved, and the results stay.
    EXPECT_GT(run.save({1}), 0);
    // Both records are still there, including the one at row 1 that save was given.
    EXPECT_EQ(run.resultArray().size(), 2);
}
