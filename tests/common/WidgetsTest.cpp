// The shared widgets talking to their delegates.
#include "common/ui/Widgets.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tvk::common;

namespace {

// Keeps the steps in click order, so a test can check both their number and their signs.
struct StepRecorder : ClickableTextFiedDelegate {
    QList<double> steps;
    void addValueClicked(double step, ClickableTextField *) override { steps << step; }
};

// The two flags are what the box is told when it asks whether its delegate wants movements or
// drops. Clearing one lets a test prove that the matching callback is then left out.
struct BoxRecorder : MyBoxClickedDelegate {
    int clicks = 0, moves = 0;
    bool takesMoves = true, takesDrops = true;
    QByteArray contents;
    QString mime, name;
    void boxClicked(MyClickableBox *) override { ++clicks; }
    bool answersMouseMoved() const override { return takesMoves; }
    void mouseMovedToPoint(const QPointF &, MyClickableBox *) override { ++moves; }
    bool answersDataDropped() const override { return takesDrops; }
    void dataDropped(const QByteArray &c, const QString &m, const QString &n) override
    {
        contents = c;
        mime = m;
        name = n;
    }
};

// Mouse movement delivered straight to the widget (no window system needed).
void moveTo(QWidget *w, QPoint p)
{
    // The event carries both the local and the global position and no pressed button, so it is a
    // hover and not a drag. sendEvent delivers it before returning, so callers can check the
    // result at once.
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

struct FocusRecorder : MyTextFieldDelegate {
    int count = 0;
    void becameFirstRespomder(MyTextField *) override { ++count; }
};

} // namespace

TEST(ClickableTextField, ClickOnADigitStepsThroughTheDelegate)
{
    ClickableTextField field;
    QFont f = field.font();
    // At this size the digit positions follow the measured font width; the 80 pixel test below
    // covers the fixed widths.
    f.setPixelSize(14);
    field.setFont(f);
    field.resize(300, 30);
    field.setText("14,074.000");
    StepRecorder rec;
    field.setClickDelegate(&rec);
    const double dw = QFontMetricsF(f).horizontalAdvance(QLatin1Char('1'));

    // The text is aligned to the right edge, so half a digit width in from x = 300 is the middle
    // of the last digit. The field is 30 high: y = 5 lies in the upper half and steps up, y = 25
    // in the lower half and steps down.
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(300 - int(dw / 2), 5));     // last digit, upper half
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(300 - int(dw / 2), 25));    // lower half
    ASSERT_EQ(rec.steps.size(), 2);
    EXPECT_DOUBLE_EQ(rec.steps[0], 0.001);
    EXPECT_DOUBLE_EQ(rec.steps[1], -0.001);

    // A display showing a value below 1.0 does nothing.
    field.setText("0.000");
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(295, 5));
    EXPECT_EQ(rec.steps.size(), 2);

    // Hovering highlights the digit under the pointer.
    field.setText("14,074.000");
    moveTo(&field, QPoint(300 - int(dw / 2), 5));
    // "14,074.000" has ten characters, separators included, so its last digit has index 9.
    EXPECT_EQ(field.highlightedIndex(), 9);
}

TEST(ClickableTextField, LargeDisplaysUseFixedWidths)
{
    ClickableTextField field;
    QFont f = field.font();
    f.setPixelSize(80);
    field.setFont(f);
    field.resize(400, 100);
    field.setText("14,074.000");
    // 24-point digits: 60 points from the right edge is the third digit (0.1 kHz).
    EXPECT_DOUBLE_EQ(*field.stepAt(QPointF(400 - 60, 10)), 0.1);
    // The three decimals take 3 * 24 = 72 points from the right edge, so 80 points falls on the
    // separator. stepAt still returns a value there, a step of 0.
    EXPECT_DOUBLE_EQ(*field.stepAt(QPointF(400 - 80, 10)), 0);  // the decimal separator
}

TEST(MyClickableBox, MovementsAreThrottledTo50ms)
{
    MyClickableBox box;
    box.resize(100, 100);
    BoxRecorder rec;
    box.setDelegate(&rec);
    // The first movement is passed on and starts the pause; the second falls into it and is
    // dropped, not kept for later. Otherwise the count after the third movement would be 3 instead
    // of 2.
    moveTo(&box, QPoint(10, 10));
    moveTo(&box, QPoint(20, 20));
    EXPECT_EQ(rec.moves, 1);
    EXPECT_TRUE(tvk::test::waitUntil([&] { return !box.doNotSendEvent(); }));
    moveTo(&box, QPoint(30, 30));
    EXPECT_EQ(rec.moves, 2);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(rec.clicks, 1);

    // A delegate that does not take movements never hears them.
    BoxRecorder deaf;
    deaf.takesMoves = false;
    MyClickableBox other;
    other.setDelegate(&deaf);
    moveTo(&other, QPoint(5, 5));
    EXPECT_EQ(deaf.moves, 0);
    // The pause starts only when a movement is really passed on.
    EXPECT_FALSE(other.doNotSendEvent());
}

TEST(MyClickableBox, DroppedFilesReachTheDelegate)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        const char *mime;
    } cases[] = {{"noextension", ""}, {"card.png", "image/png"}, {"notes.txt", "text/plain"}};
    MyClickableBox box;
    BoxRecorder rec;
    box.setDelegate(&rec);
    for (const auto &c : cases) {
        QFile f(dir.filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The contents are the same in all three files, so the differing MIME types expected here
        // come from the names. A name without an extension gives an empty type.
        f.write("data");
        f.close();
        ASSERT_TRUE(box.dropFile(QUrl::fromLocalFile(f.fileName()))) << c.name;
        EXPECT_EQ(rec.name, c.name);
        EXPECT_EQ(rec.contents, "data");
        EXPECT_EQ(rec.mime, c.mime) << c.name;
    }
    // A file that cannot be read is refused, and so is a readable one when the delegate takes no
    // drops.
    EXPECT_FALSE(box.dropFile(QUrl::fromLocalFile(dir.filePath("missing.png"))));
    rec.takesDrops = false;
    EXPECT_FALSE(box.dropFile(QUrl::fromLocalFile(dir.filePath("card.png"))));
}

TEST(MyTextField, ReportsTakingTheFocus)
{
    QWidget window;
    auto *a = new MyTextField(&window);
    auto *b = new QLineEdit(&window);
    FocusRecorder rec;
    a->setResponderDelegate(&rec);
    // The event is sent straight to the widgets, so the window need not be shown or active. The
    // plain QLineEdit goes first to show that a sibling's focus is not counted.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(b, &in);
    EXPECT_EQ(rec.count, 0);
    QApplication::sendEvent(a, &in);
    EXPECT_EQ(rec.count, 1);
}

TEST(ModalAlerts, AnAlertWaitsUntilEveryOpenOneIsAnswered)
{
    QWidget window;
    window.show();
    QObject context;
    int shown = 0;
    // Nothing open: shown at once.
    whenNoModalWindow(&context, [&] { ++shown; });
    EXPECT_EQ(shown, 1);
    // This alert deletes itself on close, while the second is only hidden and is deleted by hand
    // further down. Waiting alerts must cope with both ways of going away.
    auto *first = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("first"), QMessageBox::Ok, &window);
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->setWindowModality(Qt::WindowModal);
    first->open();
    auto *second = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("second"), QMessageBox::Ok);
    second->setWindowModality(Qt::ApplicationModal);
    second->open();
    ASSERT_EQ(QApplication::activeModalWidget(), second);
    bool overAnother = false;
    whenNoModalWindow(&context, [&] {
        ++shown;
        // Records whether a modal window was still active at the moment the callback ran, which
        // cannot be seen afterwards.
        overAnother = QApplication::activeModalWidget() != nullptr;
    });
    EXPECT_EQ(shown, 1);
    second->close();  // hidden, not deleted: the first one is still open below
    ASSERT_TRUE(tvk::test::waitUntil([&] { return QApplication::activeModalWidget() == first; }));
    // Gives a callback queued too early the chance to run, so that the unchanged count means
    // something.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
    first->close();  // deleted on close
    ASSERT_TRUE(tvk::test::waitUntil([&] { return shown == 2; }));
    EXPECT_FALSE(overAnother);
    delete second;
    // A context gone before the alerts close: nothing runs.
    auto *third = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("third"), QMessageBox::Ok, &window);
    third->setWindowModality(Qt::WindowModal);
    third->open();
    {
        // The context dies at the end of this block while the third alert is still open, so the
        // waiting callback must be dropped with it.
        QObject gone;
        whenNoModalWindow(&gone, [&] { ++shown; });
    }
    third->close();
    delete third;
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 2);
}

// An alert on the window in front follows the operator: when that window
// closes while the alert is up, the alert opens again on the home window
// once it shows, and never stays up unseen on a hidden window.
TEST(WidgetsAlerts, AnAlertLeavesAWindowThatCloses)
{
    const struct {
        const char *what;
        bool frontShown;
        bool frontCloses;
        bool endsOnHome;
    } cases[] = {
        {"the front window closes while the alert is up", true, true, true},
        {"the front window is hidden from the start", false, false, true},
        {"the front window stays", true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget home;
        auto *front = new QWidget;
        if (c.frontShown)
            front->show();
        // The QPointer turns null when the alert is deleted, which the checks below use to tell a
        // hidden alert from a destroyed one.
        QPointer<QMessageBox> box(new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("alert"), QMessageBox::Ok));
        box->setAttribute(Qt::WA_DeleteOnClose);
        openAlertOnFrontWindow(box, front, &home);
        EXPECT_EQ(box->isVisible(), c.frontShown);
        if (c.frontCloses) {
            front->close();
            delete front;
            front = nullptr;
            // An alert on the front window is its child and would be deleted with it, so it must
            // have been detached before the delete above.
            ASSERT_TRUE(box);
            EXPECT_FALSE(box->isVisible());
        }
        home.show();
        if (c.endsOnHome) {
            ASSERT_TRUE(tvk::test::waitUntil([&] { return box && box->isVisible(); }));
            EXPECT_EQ(box->parentWidget(), &home);
        } else {
            // Lets pending events run first, so that a wrong move to the home window would show up
            // here.
            QCoreApplication::processEvents();
            EXPECT_EQ(box->parentWidget(), front);
            EXPECT_TRUE(box->isVisible());
        }
        EXPECT_EQ(QApplication::activeModalWidget(), box.data());
        box->close();
        // WA_DeleteOnClose deletes through a posted DeferredDelete event, which processEvents()
        // does not handle outside an event loop, so it is sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(box);
        delete box.data();
        // Already null where the window was closed above; in the other two cases the window is
        // still owned here.
        delete front;
    }
}

// A server's page in an alert is shown as the text it is, not rendered.
TEST(ModalAlerts, AlertTextsCanBeMadePlain)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrikon"), QStringLiteral("<h1>Service Unavailable</h1>"));
    box.setInformativeText(QStringLiteral("<b>503</b> <a href=\"http://x\">x</a>"));
    makeAlertTextsPlain(box);
    // QMessageBox shows its main and informative texts in child labels. A match needs the
    // unchanged markup and the PlainText format on the same label.
    const QList<QLabel *> labels = box.findChildren<QLabel *>();
    const auto shows = [&](const QString &text) {
        return std::any_of(labels.begin(), labels.end(), [&](const QLabel *l) {
            return l->text() == text && l->textFormat() == Qt::PlainText;
        });
    };
    EXPECT_TRUE(shows(QStringLiteral("<h1>Service Unavailable</h1>")));
    EXPECT_TRUE(shows(QStringLiteral("<b>503</b> <a href=\"http://x\">x</a>")));
}
