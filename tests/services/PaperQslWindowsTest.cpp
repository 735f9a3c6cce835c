/*
 * Exercises the windows for outgoing and incoming paper QSL cards, label printing and the
 * one-letter status field, with a temporary logbook, real PDF files and real UDP datagrams. The
 * base fixture sets the shared user defaults, and its helpers store QSOs and read single columns
 * back, so a result is judged by the logbook as well as by the window. Logbook reads and some
 * writes end later than the call that asked for them; tests therefore wait for a condition while
 * events run. Tests that need outside programs skip themselves without them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUdpSocket>

#include "support/TestSupport.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookTestSupport.h"
#include "platform/UserDefaults.h"
#include "services/QslLabels.h"
#include "services/ui/LabelPrinting.h"
#include "services/ui/LabelView_Controller.h"
#include "services/ui/PaperQslField.h"
#include "services/ui/WinQslIn_Controller.h"
#include "services/ui/WinQslOut_Controller.h"

using namespace tvk;
using namespace tvk::services;
using logbook::LogModel;
using logbook::QsoClass;
using logbook::QsoList;
using platform::UserDefaults;

namespace {

// Runs the event loop until the condition holds or the time is up. It does not tell which, so the
// caller checks the result afterwards; a condition that is never true makes it a plain pause.
void waitFor(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString today()
{
    return logbook::sqlDate(QDateTime::currentDateTime());
}

struct PdfWord {
    QString text;
    QRectF box;
};

// The words of a PDF page with their boxes in points (pdftotext -bbox).
QList<PdfWord> pdfWords(const QString &pdf)
{
    QProcess p;
    // The last "-" sends the result to standard output, where it is read back.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The captures are left, top, right and bottom, then the word. Entities in the word are not
    // decoded, which is enough for calls.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // pdftotext counts from the top of the page downwards, so these are the top left and
        // bottom right corners.
        out.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// Under Xvfb with TAVRIKON_SCREENSHOT_DIR set, the windows are saved for a look.
void saveShot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("TAVRIKON_SCREENSHOT_DIR");
    if (!dir.isEmpty() && w)
        w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Both tools are needed: one tells where the words are, the other draws the page for the ink
// check.
bool hasPoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

} // namespace

class PaperQslWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &d = UserDefaults::standard();
        d.setString(QStringLiteral("LogFileUrlStringSecured"), book.path);
        d.setString(QStringLiteral("QslHeaderText"), QStringLiteral("Cfm QSO with <MYCALL>"));
        d.setString(QStringLiteral("QslFooterText"), QStringLiteral("Tnx"));
        d.setInteger(QStringLiteral("QSL_LabelFirstOrLast"), 0);
        // Without a list only this machine's datagrams are accepted.
        d.removeObject(WinQslIn_Controller::kAllowedSendersKey);
        // No fixed port, so the windows opened by the tests do not compete for one.
        d.setInteger(WinQslIn_Controller::kPortKey, 0);
        LogModel(book.path).updatePrefs("mycall", QStringLiteral("QQ9ME"));
    }
    void TearDown() override
    {
        auto &d = UserDefaults::standard();
        // Includes the keys single tests set, so that they go even when a test stops halfway.
        for (const char *k : {"LogFileUrlStringSecured", "QslHeaderText", "QslFooterText", "PopQslLabelSizeTag",
                              "QslAllowedSenders", "QslSocketPort", "QslAutoCfm"})
            d.removeObject(QLatin1String(k));
        // The printer is shared by the whole process; PDF output would otherwise stay on for the
        // tests that follow.
        LabelPrinting::sharedPrinter().setOutputFormat(QPrinter::NativeFormat);
    }
    qint64 storeQso(const QString &call, const QString &qsl, const QDateTime &when, const QString &band = "20m")
    {
        QsoClass q;
        q.callsign = call;
        q.band = band;
        q.mode = QStringLiteral("CW");
        q.rsttx = QStringLiteral("599");
        q.dateTime = when;
        q.sqlDateTime = logbook::sqlDateTime(when);
        q.qsl = qsl;
        const qint64 id = LogModel(book.path).saveNewQSOtoLog(q);
        // EXPECT rather than ASSERT, because a function that returns a value cannot use
        // googletest's ASSERT.
        EXPECT_GT(id, 0);
        return id;
    }
    // The column name goes into the SQL as it is, so it must be one of the table's own.
    QString column(const QString &col, qint64 id)
    {
        return test::querySingle(book.path, QStringLiteral("select %1 from logbook where id=%2").arg(col).arg(id));
    }
    // The whole logbook in the order of storing, as the set to print.
    QsoList queue()
    {
        return LogModel(book.path).getQSOsFromQueryString(QStringLiteral("select * from logbook order by id"));
    }
    test::TempLogbook book;
    QTemporaryDir out;
};

// Every label's call is printed inside the cell the placement computes,
// and no ink falls outside the cells.
TEST_F(PaperQslWindowsTest, PrintedLabelsLandInTheirCells)
{
    if (!hasPoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    const QDateTime t0(QDate(2024, 3, 5), QTime(10, 0));
    storeQso(QStringLiteral("QQ1AA"), QStringLiteral("W"), t0);
    storeQso(QStringLiteral("QQ2BB"), QStringLiteral("R"), t0.addSecs(60));
    storeQso(QStringLiteral("QQ3CC"), QStringLiteral("X"), t0.addSecs(120));
    // Places in the table of label stocks, which the window reads from the user defaults.
    for (int stock : {0, 1, 5}) {
        SCOPED_TRACE(stock);
        UserDefaults::standard().setInteger(QStringLiteral("PopQslLabelSizeTag"), stock);
        const QString pdf = out.filePath(QStringLiteral("labels%1.pdf").arg(stock));
        // The window prints through this same object, so format and file name set here decide
        // where its job goes.
        QPrinter &printer = LabelPrinting::sharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        WinQslOut_Controller w;
        int asked = 0;
        // Stands in for the question after printing: it counts the call and, after the comma,
        // answers "No".
        w.askHook = [&](const QString &, const QString &) { return ++asked, false; };
        w.setQsos(queue());
        w.setWorkingQsos(queue());
        w.setup();
        // The print dialog would wait for a user.
        w.checkShowDialog()->setChecked(false);
        // One stock starts at a cell other than the first, as with a sheet already partly used.
        if (stock == 0)
            w.selectCell({1, 2});
        w.buttonPrintPushed();
        EXPECT_EQ(asked, 1);
        const auto &s = labels::labelStocks()[size_t(stock)];
        // The expected cells come from the same function and start cell as the window's own, so
        // this test checks the drawing against the placement, not the placement itself.
        const auto pages = labels::placeLabels(s, 3, false, w.selectedCell());
        const double paperHeight = LabelPrinting::paperSize().height();
        int page = 0;
        for (const auto &placed : pages) {
            ++page;
            const QString file = LabelPrinting::pdfPageFile(pdf, page);
            ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
            const auto words = pdfWords(file);
            for (const auto &l : placed) {
                // The index counts in the window's label list, which need not be in the order of
                // the queue.
                const QString call = w.labelList().at(l.index).callsign;
                // The frames have to be turned into the top-down coordinates of the words, for
                // which the paper height is needed. Half a point of slack takes up rounding.
                const QRectF cell = labels::topDownRect(l.frame, paperHeight).adjusted(-0.5, -0.5, 0.5, 0.5);
                bool found = false;
                for (const auto &word : words)
                    found = found || (word.text == call && cell.contains(word.box));
                EXPECT_TRUE(found) << call.toStdString() << " on page " << page;
            }
        }
        // There must be no page beyond those the placement asks for.
        EXPECT_EQ(QFile::exists(LabelPrinting::pdfPageFile(pdf, page + 1)), false);
        // Ink only inside label cells (page 1 at 72 dpi, one pixel a point).
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                                       QStringLiteral("-singlefile"), pdf, out.filePath(QStringLiteral("page"))});
        // With "-singlefile" the name gets no page number, and "-gray" makes it a .pgm.
        const QImage image(out.filePath(QStringLiteral("page.pgm")));
        ASSERT_FALSE(image.isNull());
        if (const QString dir = qEnvironmentVariable("TAVRIKON_SCREENSHOT_DIR"); !dir.isEmpty())
            image.save(dir + QStringLiteral("/printed-stock-%1.png").arg(stock));
        int ink = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Grey above 200 of 255 counts as paper, so the faint edges of smoothed letters
                // are not taken for ink.
                if (qGray(image.pixel(x, y)) > 200)
                    continue;
                ++ink;
                bool inside = false;
                // Only the first page was drawn, so only its cells count. The pixel is tested at
                // its centre, with one point of slack.
                for (const auto &l : pages.first())
                    inside = inside || labels::topDownRect(l.frame, paperHeight).adjusted(-1, -1, 1, 1).contains(x + 0.5, y + 0.5);
                outside += inside ? 0 : 1;
            }
        // A blank page would pass the next check without proving anything.
        EXPECT_GT(ink, 0);
        EXPECT_EQ(outside, 0);
    }
    // "No" marks nothing.
    for (const auto &q : queue())
        EXPECT_TRUE(column(QStringLiteral("qsloutdate"), q.rowid).isEmpty());
}

TEST_F(PaperQslWindowsTest, YesMarksSentAndFailedPrintMarksNothing)
{
    const QDateTime t0(QDate(2024, 3, 5), QTime(10, 0));
    // The four letters cover the changes at sending: "R" and "X" end as "X", "W" and "-" as "S".
    const qint64 ids[] = {storeQso(QStringLiteral("QQ1AA"), QStringLiteral("R"), t0),
                          storeQso(QStringLiteral("QQ1AB"), QStringLiteral("X"), t0.addSecs(60)),
                          storeQso(QStringLiteral("QQ1AC"), QStringLiteral("W"), t0.addSecs(120)),
                          storeQso(QStringLiteral("QQ1AD"), QStringLiteral("-"), t0.addSecs(180))};
    UserDefaults::standard().setInteger(QStringLiteral("PopQslLabelSizeTag"), 0);
    QPrinter &printer = LabelPrinting::sharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Counts over both windows, so the final 1 also shows that the failed job asked nothing.
    int asked = 0;
    {
        // A job that cannot be written asks nothing and marks nothing.
        printer.setOutputFileName(QStringLiteral("/nonexistent-folder/labels.pdf"));
        WinQslOut_Controller w;
        w.askHook = [&](const QString &, const QString &) { return ++asked, true; };
        w.setQsos(queue());
        w.setWorkingQsos(queue());
        w.setup();
        w.checkShowDialog()->setChecked(false);
        w.buttonPrintPushed();
        // Gives a marking that was queued by mistake the chance to run before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(w.lastPrintError().isEmpty());
        EXPECT_EQ(column(QStringLiteral("qsl"), ids[0]), QStringLiteral("R"));
    }
    printer.setOutputFileName(out.filePath(QStringLiteral("ok.pdf")));
    WinQslOut_Controller w;
    w.askHook = [&](const QString &m, const QString &i) {
        EXPECT_EQ(m, QStringLiteral("Printing finished!"));
        EXPECT_EQ(i, QStringLiteral("Was the print successful?"));
        return ++asked, true;
    };
    w.setQsos(queue());
    w.setWorkingQsos(queue());
    w.setup();
    EXPECT_EQ(w.labelNumberOfQsos()->text(), QStringLiteral("There are 4 QSOs to print"));
    saveShot(&w, QStringLiteral("qsl-labels-window"));
    w.checkShowDialog()->setChecked(false);
    w.buttonPrintPushed();
    // The marks are stored on a job: each QSO's letter, then its date.
    const char *expected[] = {"X", "X", "S", "S"};
    // Letter and date are separate writes, so both are waited for on all four QSOs before anything
    // is compared.
    waitFor([&] {
        for (int i = 0; i < 4; ++i)
            if (column(QStringLiteral("qsl"), ids[i]) != QLatin1String(expected[i])
                || column(QStringLiteral("qsloutdate"), ids[i]) != today())
                return false;
        return true;
    }, 30000);
    EXPECT_EQ(asked, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(column(QStringLiteral("qsl"), ids[i]), QLatin1String(expected[i]));
        EXPECT_EQ(column(QStringLiteral("qsloutdate"), ids[i]), today());
    }
}

TEST_F(PaperQslWindowsTest, AddressListIsTheOpenersAndLinesShrinkToFit)
{
    UserDefaults::standard().setInteger(QStringLiteral("PopQslLabelSizeTag"), 4);
    // Shared with the window, which edits this very list; the checks below read the opener's side.
    auto list = std::make_shared<QList<paperqsl::AddressClass>>();
    list->append({QStringLiteral("QQ1ABC"), QStringLiteral("Ann Smith"), QStringLiteral("1 Main St"),
                  QStringLiteral("Springfield"), QStringLiteral("USA")});
    list->append({QStringLiteral("Q1"), QStringLiteral("Bo"), {}, {}, {}});
    list->append({QStringLiteral("QQ3C"), QStringLiteral("Cy"), {}, {}, {}});
    WinQslOut_Controller w;
    w.setAddressArray(list);
    w.setup_2();
    EXPECT_EQ(w.labelInfoAddress()->text(), QStringLiteral("There are 3 labels to print"));
    saveShot(w.winAddresses(), QStringLiteral("address-labels-window"));
    // With a row selected the new address goes in at that row: "Name" takes place 2 and "Cy" moves
    // to 3.
    w.tableAddresses()->selectRow(2);
    w.buttonAddPushed();
    ASSERT_EQ(list->size(), 4);
    EXPECT_EQ(list->at(2).fullName, QStringLiteral("Name"));
    EXPECT_EQ(list->at(3).fullName, QStringLiteral("Cy"));
    // Without a selection it goes to the end, which makes five.
    w.tableAddresses()->clearSelection();
    w.buttonAddPushed();
    EXPECT_EQ(list->last().fullName, QStringLiteral("Name"));
    // Two selected rows go from the opener's list too.
    w.tableAddresses()->clearSelection();
    // In this mode selectRow() adds to the selection instead of replacing it.
    w.tableAddresses()->setSelectionMode(QAbstractItemView::MultiSelection);
    // Rows 2 and 4 are the two new "Name" entries. Once row 2 is gone the other one stands at 3,
    // so a deletion has to mind the shift; three addresses are left.
    w.tableAddresses()->selectRow(2);
    w.tableAddresses()->selectRow(4);
    EXPECT_TRUE(w.buttonDelete()->isEnabled());
    w.buttonDeletePushed();
    ASSERT_EQ(list->size(), 3);
    // An edited cell is plain text in the list.
    w.tableAddresses()->item(1, 2)->setText(QStringLiteral("2 High\nSt"));
    // Column 2 is the street. The line break becomes a space, since a field is one line on the
    // label.
    EXPECT_EQ(list->at(1).street_1, QStringLiteral("2 High St"));

    LabelView_Controller view(QLatin1String(labels::labelStocks()[4].layout));
    ASSERT_TRUE(view.isValid());
    const QString outlet = QStringLiteral("labelAddress_2");
    const double start = view.field(outlet)->font.pointSizeF();
    view.setText(outlet, QStringLiteral("Apartment 12, 1234 Long Boulevard of the Republic"));
    // The text must be too wide at first, or the shrinking below would prove nothing.
    ASSERT_FALSE(view.fits(outlet));
    view.fitAddressLine(outlet);
    const double fitted = view.field(outlet)->font.pointSizeF();
    EXPECT_LT(fitted, start);
    EXPECT_TRUE(view.fits(outlet));
    // One point more would be too wide again, so the line was not made smaller than needed.
    QFont bigger = view.field(outlet)->font;
    bigger.setPointSizeF(fitted + 1);
    EXPECT_GT(LabelView_Controller::textWidth(bigger, view.text(outlet)), view.field(outlet)->rect.width());
    // 400 wide letters do not fit at a readable size; the shrinking must end at the smallest font
    // instead of going on.
    view.setText(outlet, QString(400, u'W'));
    view.fitAddressLine(outlet);
    EXPECT_EQ(view.field(outlet)->font.pointSizeF(), LabelView_Controller::kSmallestAddressFont);

    // "NO" keeps the list, "Yes" empties it.
    w.addressPrintPanel = false;
    QPrinter &printer = LabelPrinting::sharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath(QStringLiteral("addresses.pdf")));
    w.askHook = [](const QString &, const QString &) { return false; };
    w.buttonPrintAddressPushed();
    // Lets a clearing that was queued by mistake run before the list is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->size(), 3);
    w.askHook = [](const QString &, const QString &) { return true; };
    w.buttonPrintAddressPushed();
    waitFor([&] { return list->isEmpty(); });
    EXPECT_TRUE(list->isEmpty());
}

TEST_F(PaperQslWindowsTest, EveryLayoutHasItsOutletsInsideTheLabel)
{
    const auto &layouts = LabelView_Controller::layouts();
    ASSERT_EQ(layouts.size(), labels::kStockCount);
    for (const auto &s : labels::labelStocks()) {
        const auto l = LabelView_Controller::layoutNamed(QLatin1String(s.layout));
        ASSERT_TRUE(l) << s.layout;
        EXPECT_EQ(l->number, s.number);
        // Labels are placed by the stock's size and drawn by the layout's, so the two must agree
        // or the text would drift out of its cell.
        EXPECT_DOUBLE_EQ(l->width, s.width);
        EXPECT_DOUBLE_EQ(l->height, s.height);
        const QRectF label(0, 0, s.width, s.height);
        // Pairs the names the code expects with the fields the layout has, so one loop checks the
        // QSL label and the address label.
        for (const auto &[outlets, fields] : {std::pair{&LabelView_Controller::qslOutlets(), &l->qsl},
                                              std::pair{&LabelView_Controller::addressOutlets(), &l->address}})
            for (const QString &o : *outlets) {
                ASSERT_TRUE(fields->contains(o)) << s.layout << " " << o.toStdString();
                const LabelField &f = fields->value(o);
                EXPECT_TRUE(label.contains(f.rect)) << s.layout << " " << o.toStdString();
                EXPECT_GT(f.font.pointSizeF(), 3.0);
                // A font taller than its field would be cut off.
                EXPECT_LE(f.font.pointSizeF(), f.rect.height());
            }
    }
}

// Adds nothing to the fixture; it gives the tests for incoming cards a suite of their own.
class PaperQslInTest : public PaperQslWindowsTest {};

TEST_F(PaperQslInTest, KeyboardConfirmationsAndFieldWrites)
{
    const QDateTime t0(QDate(2024, 3, 5), QTime(10, 0));
    const qint64 s = storeQso(QStringLiteral("QQ1AA"), QStringLiteral("S"), t0);
    const qint64 q = storeQso(QStringLiteral("QQ1AA"), QStringLiteral("Q"), t0.addDays(1));
    const qint64 w = storeQso(QStringLiteral("QQ1AA"), QStringLiteral("W"), t0.addDays(2));
    WinQslIn_Controller win;
    win.show();
    win.lookUpCall(QStringLiteral("QQ1AA"));
    ASSERT_TRUE(test::waitUntil([&] { return win.qsos().size() == 3; })) << win.qsos().size();
    // Finds a QSO's row by its id, because the window's order need not be that of storing.
    const auto rowOf = [&](qint64 id) {
        for (int i = 0; i < win.qsos().size(); ++i)
            if (win.qsos()[i].rowid == id)
                return i;
        return -1;
    };
    win.tableQsos()->selectRow(rowOf(s));
    saveShot(&win, QStringLiteral("paper-qsl-entry-window"));
    // "05" is stored as "5", while the one-character zone and state below count as unfinished
    // typing and are not written.
    win.textCq()->setText(QStringLiteral("05"));
    win.textItu()->setText(QStringLiteral("8"));
    win.comboState()->setCurrentText(QStringLiteral("A"));
    win.textLocator()->setText(QStringLiteral("JO31"));
    // Return books the card with the fields filled in above. It is known by its key code, since
    // its text is no status letter.
    EXPECT_TRUE(win.statusKey(Qt::Key_Return, QStringLiteral("\r")));
    EXPECT_EQ(column(QStringLiteral("qsl"), s), QStringLiteral("X"));
    EXPECT_EQ(column(QStringLiteral("qslindate"), s), today());
    EXPECT_EQ(column(QStringLiteral("cq"), s), QStringLiteral("5"));
    EXPECT_NE(column(QStringLiteral("itu"), s), QStringLiteral("8"));  // one character: not written
    EXPECT_NE(column(QStringLiteral("state"), s), QStringLiteral("A"));
    EXPECT_EQ(column(QStringLiteral("locator"), s), QStringLiteral("JO31"));
    // Return on "X" again: a beep, nothing written.
    win.tableQsos()->selectRow(rowOf(s));
    // The counter runs on through the test, so the checks compare with the value before.
    const int beeps = win.beeps();
    win.statusKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(win.beeps(), beeps + 1);
    // "Q" → "G"; the letter key "R" leaves the received date alone.
    win.tableQsos()->selectRow(rowOf(q));
    // Enter on the keypad carries another text than Return but has to do the same.
    win.statusKey(Qt::Key_Enter, QStringLiteral("\u0003"));
    EXPECT_EQ(column(QStringLiteral("qsl"), q), QStringLiteral("G"));
    win.tableQsos()->selectRow(rowOf(w));
    win.statusKey(Qt::Key_R, QStringLiteral("r"));
    EXPECT_EQ(column(QStringLiteral("qsl"), w), QStringLiteral("R"));
    EXPECT_TRUE(column(QStringLiteral("qslindate"), w).isEmpty());
    // False leaves the key to its normal handling.
    EXPECT_FALSE(win.statusKey(Qt::Key_K, QStringLiteral("k")));
    // One entry for each of the three QSOs booked; the second Return on "X" added none.
    EXPECT_EQ(win.qsls().size(), 3);
    EXPECT_EQ(win.qsosToUpdate().size(), 3);

    // One QSO for a call: confirming it resets the window for the next card.
    storeQso(QStringLiteral("QQ2BB"), QStringLiteral("W"), t0);
    win.lookUpCall(QStringLiteral("QQ2BB"));
    // The call is checked too, so that the list of the station before cannot be taken for the new
    // one.
    ASSERT_TRUE(test::waitUntil([&] { return win.qsos().size() == 1 && win.qsos().first().callsign == "QQ2BB"; }));
    win.tableQsos()->selectRow(0);
    win.statusKey(Qt::Key_Return, QStringLiteral("\r"));
    // With more than one QSO the list stays, as it did for QQ1AA above.
    EXPECT_TRUE(win.qsos().isEmpty());
    EXPECT_TRUE(win.textCallsign()->text().isEmpty());
    // An unknown call beeps.
    const int before = win.beeps();
    win.lookUpCall(QStringLiteral("QQ0NONE"));
    EXPECT_TRUE(test::waitUntil([&] { return win.beeps() == before + 1; })) << win.beeps() - before;

    // Typed as on the card, in small letters, and left with Tab: the station's QSOs are listed.
    win.buttonResetPushed();
    win.activateWindow();
    // Focus changes need an active window, and leaving the field is what starts the lookup below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    win.textCallsign()->setFocus();
    QTest::keyClicks(win.textCallsign(), QStringLiteral("qq1aa"));
    // The completion list opens on the typed call once the logbook answered;
    // Tab reaches it first, as a user's key does.
    QWidget *popup = win.textCallsign()->completer()->popup();
    // The result is not checked: if the list does not open in time, the next line sends Tab to the
    // field itself.
    test::waitUntil([&] { return popup->isVisible(); }, 5000);
    QTest::keyClick(popup->isVisible() ? popup : win.textCallsign(), Qt::Key_Tab);
    // Leaving the field puts the call in capitals.
    EXPECT_EQ(win.textCallsign()->text(), QStringLiteral("QQ1AA"));
    EXPECT_TRUE(test::waitUntil([&] { return win.qsos().size() == 3; })) << win.qsos().size();
}

// The logbook offers every call that holds the typed fragment, in any case;
// the completer must show them all, not only those starting with it as typed.
TEST_F(PaperQslInTest, CallCompletionOffersEveryCallHoldingTheFragment)
{
    const QDateTime t0(QDate(2024, 3, 5), QTime(10, 0));
    storeQso(QStringLiteral("QQ1ABC"), QStringLiteral("W"), t0);
    storeQso(QStringLiteral("QQ2ABC/P"), QStringLiteral("W"), t0);
    storeQso(QStringLiteral("ZZ9XY"), QStringLiteral("W"), t0);
    WinQslIn_Controller win;
    win.show();
    win.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    const struct {
        const char *typed;
        // Sorted by name, because the rows shown are sorted before they are compared.
        QStringList offered;
    } cases[] = {
        {"abc", {QStringLiteral("QQ1ABC"), QStringLiteral("QQ2ABC/P")}},
        {"qq1", {QStringLiteral("QQ1ABC")}},
        {"2AB", {QStringLiteral("QQ2ABC/P")}},
    };
    for (const auto &c : cases) {
        win.textCallsign()->clear();
        win.textCallsign()->setFocus();
        QTest::keyClicks(win.textCallsign(), QString::fromLatin1(c.typed));
        // This is the model after the completer's own filtering, the one the popup shows. A
        // completer that matched only beginnings would offer nothing for "abc", even with the
        // right calls loaded.
        QAbstractItemModel *shown = win.textCallsign()->completer()->completionModel();
        QStringList offered;
        // The calls are read off the main thread and offered when they arrive.
        test::waitUntil([&] {
            // Started anew at each look, since the model may fill or change between two of them.
            offered.clear();
            for (int r = 0; r < shown->rowCount(); ++r)
                offered << shown->index(r, 0).data().toString();
            offered.sort();
            return offered == c.offered;
        }, 5000);
        // Repeats the comparison so that a timeout reports the calls really offered.
        EXPECT_EQ(offered, c.offered) << c.typed;
    }
}

TEST_F(PaperQslInTest, CountyPickedForOneQsoIsNotWrittenIntoTheNext)
{
    const QDateTime t0(QDate(2024, 3, 5), QTime(10, 0));
    QsoList stored;
    qint64 ids[2];
    // Stored by hand, because storeQso() sets no entity, state or county, and the county list
    // depends on them.
    for (int i = 0; i < 2; ++i) {
        QsoClass q;
        q.callsign = QStringLiteral("QQ5US");
        q.band = QStringLiteral("20m");
        q.dateTime = t0.addDays(i);
        q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
        q.qsl = QStringLiteral("W");
        q.adif = 291;
        q.state = QStringLiteral("IL");
        q.county = QStringLiteral("Cook");
        ids[i] = LogModel(book.path).saveNewQSOtoLog(q);
    }
    WinQslIn_Controller win;
    win.show();
    win.lookUpCall(QStringLiteral("QQ5US"));
    ASSERT_TRUE(test::waitUntil([&] { return win.qsos().size() == 2; }));
    win.tableQsos()->selectRow(0);
    ASSERT_TRUE(win.popCounty()->isVisible());
    // One "no county" item, the first.
    QStringList titles;
    for (int i = 0; i < win.popCounty()->count(); ++i)
        titles << win.popCounty()->itemText(i);
    EXPECT_EQ(titles.value(0), QStringLiteral("??"));
    EXPECT_EQ(titles.count(QStringLiteral("??")), 1) << qPrintable(titles.join(u'|'));
    win.popCounty()->setCurrentIndex(0);  // "??"
    // Called directly, in place of a pick by the user.
    win.popCountyChanged();
    win.statusKey(Qt::Key_Return, QStringLiteral("\r"));
    // Which QSO stood in row 0 is not known beforehand; the last entry of the booked list tells
    // it, and the other id is the second.
    const qint64 first = win.qsls().last().rowid, second = first == ids[0] ? ids[1] : ids[0];
    EXPECT_EQ(column(QStringLiteral("county"), first), QString());
    // The selection moved on: the county choice went with it.
    win.statusKey(Qt::Key_Return, QStringLiteral("\r"));
    // No row was selected again: "W" became "R" here only because the first booking moved the
    // selection to the other QSO.
    EXPECT_EQ(column(QStringLiteral("qsl"), second), QStringLiteral("R"));
    EXPECT_EQ(column(QStringLiteral("county"), second), QStringLiteral("Cook"));
}

// Calls asked while another program holds the logbook: the newest ask is
// the one listed once the file is free, and a window that goes meanwhile
// neither waits for the read nor gets its answer.
TEST_F(PaperQslInTest, CallsAskedWhileTheLogbookIsHeld)
{
    const QDateTime t0(QDate(2024, 3, 5), QTime(10, 0));
    storeQso(QStringLiteral("QQ1AA"), QStringLiteral("W"), t0);
    storeQso(QStringLiteral("QQ2BB"), QStringLiteral("W"), t0);
    for (bool closeMeanwhile : {false, true}) {
        SCOPED_TRACE(closeMeanwhile);
        auto win = std::make_unique<WinQslIn_Controller>();
        win->show();
        win->lookUpCall(QStringLiteral("QQ1AA"));
        ASSERT_TRUE(test::waitUntil([&] { return win->qsos().size() == 1; }));
        // Keeps the logbook file locked until letGo().
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(book.path));
        win->lookUpCall(QStringLiteral("QQ1AA"));
        // The second ask comes while the first still waits for the file, so the first is out of
        // date before it can be answered.
        win->lookUpCall(QStringLiteral("QQ2BB"));
        // No row of the list before is left to be booked meanwhile.
        EXPECT_EQ(win->tableQsos()->rowCount(), 0);
        // The notice appears only after a read has been held up for a while, hence the long limit.
        ASSERT_TRUE(test::waitUntil([&] { return win->labelLogbookHeld()->isVisible(); }, 10000));
        if (closeMeanwhile) {
            // The lock is still held while the window is destroyed. A destructor that waited for
            // the read could not end before letGo(), which comes only after the measuring.
            QElapsedTimer closing;
            closing.start();
            win.reset();
            EXPECT_LT(closing.elapsed(), 500) << "the window waited for its read";
            other.letGo();
            continue;
        }
        other.letGo();
        ASSERT_TRUE(test::waitUntil([&] { return !win->qsos().isEmpty(); }));
        test::waitUntil([] { return false; }, 300);  // an older answer would come after
        // Exactly one: an answer for QQ1AA must neither replace nor join the newer list.
        ASSERT_EQ(win->qsos().size(), 1);
        EXPECT_EQ(win->qsos().first().callsign, QStringLiteral("QQ2BB"));
        EXPECT_FALSE(win->labelLogbookHeld()->isVisible());
    }
}

// A card booked while another program holds the logbook is booked once the
// file is free, with the fields given at the key, whether the window is
// still open then or was closed meanwhile.
TEST_F(PaperQslInTest, ACardBookedWhileTheLogbookIsHeldIsBookedOnceItIsFree)
{
    const QDateTime t0(QDate(2024, 3, 5), QTime(10, 0));
    for (bool closeMeanwhile : {false, true}) {
        SCOPED_TRACE(closeMeanwhile);
        // A call of its own for each round, so the second does not find the QSO booked in the
        // first.
        const qint64 id = storeQso(closeMeanwhile ? QStringLiteral("QQ4DD") : QStringLiteral("QQ3CC"),
                                   QStringLiteral("W"), t0);
        auto win = std::make_unique<WinQslIn_Controller>();
        win->show();
        win->lookUpCall(closeMeanwhile ? QStringLiteral("QQ4DD") : QStringLiteral("QQ3CC"));
        ASSERT_TRUE(test::waitUntil([&] { return win->qsos().size() == 1; }));
        win->tableQsos()->selectRow(0);
        win->textLocator()->setText(QStringLiteral("JO31"));
        test::OtherProgramHold other;
        ASSERT_TRUE(other.hold(book.path));
        // The key is accepted though nothing can be written yet; the booking waits with the values
        // the fields had at this moment.
        EXPECT_TRUE(win->statusKey(Qt::Key_Return, QStringLiteral("\r")));
        ASSERT_TRUE(test::waitUntil([&] { return win->labelLogbookHeld()->isVisible(); }, 10000));
        // Destroys the window with its booking still waiting; the write must not depend on the
        // window.
        if (closeMeanwhile)
            win.reset();
        other.letGo();
        // The card's fields are written one after the other: the letter
        // comes before the locator given with it.
        EXPECT_TRUE(test::waitUntil([&] {
            return column(QStringLiteral("qsl"), id) == QStringLiteral("R")
                   && column(QStringLiteral("locator"), id) == QStringLiteral("JO31");
        })) << column(QStringLiteral("qsl"), id).toStdString() << " " << column(QStringLiteral("locator"), id).toStdString();
        // The date is already there by now, although the wait above looks only at letter and
        // locator.
        EXPECT_EQ(column(QStringLiteral("qslindate"), id), today());
    }
}

TEST_F(PaperQslInTest, DatagramMatching)
{
    const QDateTime card(QDate(2024, 3, 5), QTime(17, 42));
    // Exactly 600 seconds off still fits and the next one, at 601, does not, so the card for
    // QQ1ABC has a single candidate.
    const qint64 exact = storeQso(QStringLiteral("QQ1ABC"), QStringLiteral("S"), card.addSecs(600));
    storeQso(QStringLiteral("QQ1ABC"), QStringLiteral("W"), card.addSecs(-601));
    // Both QSOs lie 60 seconds from the card, one on each side, so neither can be chosen.
    storeQso(QStringLiteral("QQ7TWO"), QStringLiteral("W"), card.addSecs(60), QStringLiteral("40m"));
    storeQso(QStringLiteral("QQ7TWO"), QStringLiteral("W"), card.addSecs(-60), QStringLiteral("40m"));
    const QHostAddress local(QHostAddress::LocalHost);
    WinQslIn_Controller win;
    const QByteArray one = "From: QQ1ABC\nDate: 05.03.24 Time: 17:42 Band: 20m";
    // A card's QSOs are read off the main thread, one card after the other.
    win.datagramReceived(one, local);
    ASSERT_TRUE(test::waitUntil([&] { return win.qsos().size() == 1; }));
    EXPECT_EQ(win.qsos().first().rowid, exact);
    win.datagramReceived(one, local);
    EXPECT_TRUE(test::waitUntil([&] { return win.qsos().size() == 2; }));  // listed again
    EXPECT_EQ(win.beeps(), 0);
    win.datagramReceived("From: QQ7TWO\nDate: 05.03.24 Time: 17:42 Band: 40m", local);
    EXPECT_TRUE(test::waitUntil([&] { return win.beeps() == 1; }));  // two candidates
    // The first lacks the band and has no complete card line; the second is not a card datagram at
    // all.
    win.datagramReceived("From: QQ1ABC\nDate: 05.03.24 Time: 17:42", local);
    win.datagramReceived("From: QQ1ABC", local);
    // Once a card sent after them is listed, they have had their turn.
    win.datagramReceived(one, local);
    ASSERT_TRUE(test::waitUntil([&] { return win.qsos().size() == 3; }));
    EXPECT_EQ(win.beeps(), 1);  // malformed: silent

    // From here on a card is booked as it arrives and goes to qsls(), not to the list of QSOs to
    // confirm.
    win.checkAutoCfm()->setChecked(true);
    // The sender comes in the mapped form and the lines end in CR LF; both have to be understood
    // as before.
    win.datagramReceived("From: QQ1ABC\r\nDate: 05.03.24 Time: 17:42 Band: 20m\r\n", QHostAddress("::ffff:127.0.0.1"));
    ASSERT_TRUE(test::waitUntil([&] { return win.qsls().size() == 1; }));
    EXPECT_EQ(column(QStringLiteral("qsl"), exact), QStringLiteral("X"));
    EXPECT_EQ(column(QStringLiteral("qslindate"), exact), today());
    // Counts what was really written, so the same card once more leaves it at 1 while qsls() grows
    // to 2.
    EXPECT_EQ(win.qsosToUpdate().size(), 1);
    win.datagramReceived(one, local);  // already "X": nothing written, listed again
    EXPECT_TRUE(test::waitUntil([&] { return win.qsls().size() == 2; }));
    EXPECT_EQ(win.qsosToUpdate().size(), 1);
    EXPECT_EQ(win.qsos().size(), 3);
    // Someone else on the network is not listened to.
    win.datagramReceived(one, QHostAddress(QStringLiteral("192.0.2.7")));
    // Cards take their turn in order, so when this one is listed as the fourth, the foreign one
    // has been dealt with. Accepted under automatic confirmation, it would have made qsls() three.
    win.checkAutoCfm()->setChecked(false);
    win.datagramReceived(one, local);
    ASSERT_TRUE(test::waitUntil([&] { return win.qsos().size() == 4; }));
    EXPECT_EQ(win.qsls().size(), 2);
}

TEST_F(PaperQslInTest, CardsOverUdpFromSocat)
{
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        GTEST_SKIP() << "socat is not installed";
    const QDateTime card(QDate(2024, 3, 5), QTime(17, 42));
    const qint64 id = storeQso(QStringLiteral("QQ1ABC"), QStringLiteral("W"), card);
    // Sends one card as a single datagram. Closing the input lets socat see its end and finish.
    const auto send = [](quint16 port) {
        QProcess p;
        p.start(QStringLiteral("socat"), {QStringLiteral("-u"), QStringLiteral("STDIN"),
                                          QStringLiteral("UDP4-SENDTO:127.0.0.1:%1").arg(port)});
        p.waitForStarted();
        p.write("From: QQ1ABC\nDate: 05.03.24 Time: 17:42 Band: 20m\n");
        p.closeWriteChannel();
        p.waitForFinished(5000);
    };
    const auto freePort = [] { return test::freePort(); };
    auto &d = UserDefaults::standard();
    for (bool autoConfirm : {false, true}) {
        SCOPED_TRACE(autoConfirm);
        // Port and confirmation mode are set before the window is built, because it listens from
        // its construction on.
        d.setInteger(WinQslIn_Controller::kPortKey, freePort());
        d.setBool(WinQslIn_Controller::kAutoConfirmKey, autoConfirm);
        WinQslIn_Controller win;
        ASSERT_NE(win.boundPort(), 0);
        send(win.boundPort());
        if (autoConfirm) {
            waitFor([&] { return !win.qsls().isEmpty(); });
            // "W" becomes "R" without a key pressed.
            EXPECT_EQ(column(QStringLiteral("qsl"), id), QStringLiteral("R"));
        } else {
            waitFor([&] { return !win.qsos().isEmpty(); });
            EXPECT_EQ(win.qsos().size(), 1);
            EXPECT_EQ(column(QStringLiteral("qsl"), id), QStringLiteral("W"));
            // Listed with the focus on the list: Return books the card.
            QTest::keyClick(win.tableQsos(), Qt::Key_Return);
            EXPECT_EQ(column(QStringLiteral("qsl"), id), QStringLiteral("R"));
            // Back to "W", or the second round would find the "R" of this one and pass without
            // booking anything.
            test::execSql(book.path, QStringLiteral("update logbook set qsl='W' where id=%1").arg(id));
        }
        win.close();
    }
    // Only another address allowed: the socket listens on every address,
    // and this machine's datagrams (seen as ::ffff:127.0.0.1) change nothing.
    d.setObject(WinQslIn_Controller::kAllowedSendersKey, QStringList{QStringLiteral("192.0.2.7")});
    d.setInteger(WinQslIn_Controller::kPortKey, freePort());
    // Automatic confirmation is still on from the last round, so an accepted datagram would show
    // in the logbook as "R".
    test::execSql(book.path, QStringLiteral("update logbook set qsl='W' where id=%1").arg(id));
    WinQslIn_Controller win;
    ASSERT_NE(win.boundPort(), 0);
    send(win.boundPort());
    // Nothing is expected to happen, so there is no condition to wait for; half a second gives the
    // datagram time to arrive.
    waitFor([] { return false; }, 500);
    EXPECT_TRUE(win.qsos().isEmpty() && win.qsls().isEmpty());
    EXPECT_EQ(column(QStringLiteral("qsl"), id), QStringLiteral("W"));
}

TEST(PaperQslField, KeepsOneLetterOfTheVocabulary)
{
    QLineEdit field;
    field.setText(QStringLiteral("W"));
    // Attached when "W" is already there, so that is the letter refused edits fall back to.
    attachPaperQslFormatter(&field);
    field.show();
    // The typed key replaces the whole text, so the "W" has to be put back, not merely kept.
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("k"));
    EXPECT_EQ(field.text(), QStringLiteral("W"));  // not a status letter: the text stays
    // What was refused or upper-cased is not what an edit falls back to.
    QTest::keyClick(&field, Qt::Key_Backspace);
    // An empty field is no status letter either, so deleting brings the letter back.
    EXPECT_EQ(field.text(), QStringLiteral("W"));
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("r"));
    EXPECT_EQ(field.text(), QStringLiteral("R"));
    QTest::keyClick(&field, Qt::Key_Backspace);
    // The fallback has moved on with the accepted edit: it is "R" now, neither the old "W" nor the
    // small "r" as typed.
    EXPECT_EQ(field.text(), QStringLiteral("R"));
    field.selectAll();
    field.insert(QStringLiteral("rw"));  // a paste
    emit field.textEdited(field.text());
    // Of two letters the last one stays, in capitals.
    EXPECT_EQ(field.text(), QStringLiteral("W"));
}
