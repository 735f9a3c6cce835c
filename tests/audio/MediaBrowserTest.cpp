// The QSO media browser: list rules, what is shown for each kind of item,
// playback controls without a sound device, and deleting after the question.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <optional>

#include "../logbook/LogbookTestSupport.h"
#include "audio/MediaList.h"
#include "audio/ui/Win_Media_Controller.h"
#include "logbook/LogModel.h"
#include "logbook/Media.h"
#include "platform/AtomicFile.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "support/MainLoopWatch.h"
#include "support/TestSupport.h"

using namespace tvk;
using audio::MediaList::Presentation;
using audio::Win_Media_Controller;
using logbook::MediaDataSet;

namespace {

// An item without content, for the tests of the list rules, which work on the listed fields alone.
MediaDataSet item(const QString &call, const QString &file = {}, const QString &date = {}, qint64 id = 0)
{
    MediaDataSet m;
    m.callsign = call;
    m.fileName = file;
    m.dateTime = date;
    m.rowId = id;
    return m;
}

// The order is kept, so one comparison checks both which items are listed and how they are sorted.
QStringList calls(const QList<MediaDataSet> &items)
{
    QStringList out;
    for (const auto &m : items)
        out << m.callsign;
    return out;
}

// The size is read back from the shown pixmap later, so the caller picks one that is unlikely to
// come from anywhere else, such as 37 by 21.
QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

} // namespace

TEST(MediaList, FilterByCall)
{
    // One call appears with and without a suffix to tell exact from contains, and some hold
    // characters that would mean something in a pattern. The last item has no call.
    const QList<MediaDataSet> all{item("DL1ABC"), item("dl1abc/p"), item("W1AW"), item("G4[X]"), item("K1\"Q"),
                                  item("OE.1A"), item("")};
    // Both kinds of search ignore case. An exact one needs the whole call: "Dl1aBc" finds DL1ABC
    // but not dl1abc/p, and "DL1" finds nothing.
    struct Case {
        QString search;
        bool exact;
        QStringList expected;
    } cases[] = {
        {"", false, calls(all)},
        {"", true, calls(all)},  // an empty search shows everything, exact or not
        {"dl1", false, {"DL1ABC", "dl1abc/p"}},
        {"DL1ABC", false, {"DL1ABC", "dl1abc/p"}},
        {"Dl1aBc", true, {"DL1ABC"}},
        {"DL1", true, {}},
        {"[X]", false, {"G4[X]"}},  // brackets, quotes and dots are plain characters
        {"[XY]", false, {}},
        {"\"", false, {"K1\"Q"}},
        {".", false, {"OE.1A"}},
        {"E.1", true, {}},
        {"%", false, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(calls(audio::MediaList::filtered(all, c.search, c.exact)), c.expected)
            << c.search.toStdString() << (c.exact ? " exact" : " contains");
}

TEST(MediaList, SortIsStableAndKeepsStoreOrderWithoutColumn)
{
    QList<MediaDataSet> items{item("b", "x", "2024-01-02 00:00:00", 1), item("A", "y", "2024-01-01 00:00:00", 2),
                              item("B", "z", "2023-12-31 00:00:00", 3)};
    // Column -1 means that no column is chosen, and the items must then stay as they are.
    audio::MediaList::sortBy(items, -1, Qt::AscendingOrder);
    EXPECT_EQ(calls(items), QStringList({"b", "A", "B"}));
    audio::MediaList::sortBy(items, 0, Qt::AscendingOrder);
    EXPECT_EQ(calls(items), QStringList({"A", "b", "B"}));  // equal apart from case: stored order kept
    // Column 3 is the date, which the last line of this test ties to its identifier. Newest first
    // gives b, A, B.
    audio::MediaList::sortBy(items, 3, Qt::DescendingOrder);
    EXPECT_EQ(calls(items), QStringList({"b", "A", "B"}));
    EXPECT_EQ(audio::MediaList::columnIdentifiers().indexOf("dateTime"), 3);
}

TEST(MediaList, PresentationAndSafeNames)
{
    EXPECT_EQ(audio::MediaList::presentationFor("audio/mpeg"), Presentation::Audio);
    EXPECT_EQ(audio::MediaList::presentationFor("audio/x-m4a"), Presentation::Audio);
    // The audio types are picked one by one, not by the "audio/" prefix: this one is not given to
    // the player.
    EXPECT_EQ(audio::MediaList::presentationFor("audio/wav"), Presentation::Other);
    EXPECT_EQ(audio::MediaList::presentationFor("image/jpeg"), Presentation::Picture);
    EXPECT_EQ(audio::MediaList::presentationFor("text/html"), Presentation::Text);
    EXPECT_EQ(audio::MediaList::presentationFor(""), Presentation::Other);

    // What follows the last slash or backslash is kept, then leading dots and NUL characters go.
    // If nothing is left, as with "dir/" or "..", the name becomes "attachment". The NUL case
    // passes its length of 3, because fromLatin1 would otherwise stop at the NUL.
    const std::pair<QString, QString> names[] = {
        {"card.pdf", "card.pdf"},   {"../../etc/passwd", "passwd"}, {"..\\..\\x.doc", "x.doc"},
        {".hidden", "hidden"},      {"..", "attachment"},           {"", "attachment"},
        {"dir/", "attachment"},     {QString::fromLatin1("a\0b", 3), "ab"},
    };
    for (const auto &[in, out] : names)
        EXPECT_EQ(audio::MediaList::safeFileName(in), out) << in.toStdString();
}

namespace {

// A logbook with attachments of every kind and a browser on it, shown.
struct BrowserFixture : ::testing::Test {
    void SetUp() override
    {
        // The items are stored in the order the list tests expect for an unsorted table: DL1ABC,
        // W1AW, dl1abc/p, G4[X], EA3ZZ. Change it and those expectations change too.
        log = std::make_unique<logbook::LogModel>(book.path);
        logbook::LogMedia media(*log);
        ASSERT_TRUE(media.saveData(png, "image/png", "card.png", "DL1ABC"));
        ASSERT_TRUE(media.saveData("not an mp3, but the player must cope", "audio/mpeg", "qso.mp3", "W1AW"));
        ASSERT_TRUE(media.saveData("<b>bold</b><script>alert(1)</script>", "text/html", "page.html", "dl1abc/p"));
        ASSERT_TRUE(media.saveData("%PDF-1.4 ...", "application/pdf", "../log.pdf", "G4[X]"));
        ASSERT_TRUE(media.saveData("\xFF\xD8 broken", "image/jpeg", "broken.jpg", "EA3ZZ"));
        win = std::make_unique<Win_Media_Controller>();
        // The log is set before the window is shown, so the list is filled when a test starts.
        win->setMyLog(log.get());
        win->show();
    }
    // The row in the list as filtered and sorted now, so it must be looked up again after a search
    // or a sort. The compare minds case, and an item filtered away gives -1.
    int rowOf(const QString &call) const
    {
        const auto &rows = win->tableDataArray();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].callsign == call)
                return i;
        return -1;
    }
    // Replaces the selection. The rows go through the selection model as a click would, so the
    // window reacts in the same way. A call that is not listed ends this helper with a failure,
    // but the test goes on.
    void select(const QStringList &callsToSelect)
    {
        win->tableMedia->clearSelection();
        for (const QString &c : callsToSelect) {
            const int r = rowOf(c);
            ASSERT_GE(r, 0) << c.toStdString();
            win->tableMedia->selectionModel()->select(
                win->tableMedia->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Answers the delete question with the button of that title.
    void answer(const QString &button)
    {
        // The question is a child of the window and does not block the code that asks it, so it is
        // looked for until it is visible. A box that is already closed does not count.
        QMessageBox *box = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            box = win->findChild<QMessageBox *>("deleteQuestion");
            return box && box->isVisible();
        }));
        EXPECT_EQ(box->text(), "Attention!");
        EXPECT_EQ(box->informativeText(), "Do you really want to delete the selected data?");
        // With exactly two buttons there is no third way out of the question that the tests would
        // miss.
        ASSERT_EQ(box->buttons().size(), 2);
        for (QAbstractButton *b : box->buttons())
            if (b->text() == button)
                b->click();
    }
    // Reads the store afresh and not the window's list, so the two can be checked against each
    // other.
    QStringList storedCalls() { return calls(logbook::LogMedia(*log).getAllMedia()); }

    QByteArray png = pngBytes(37, 21);
    // Members are destroyed from the last to the first: the window goes before the log it uses,
    // and the log before its file. Keep this order.
    test::TempLogbook book;
    std::unique_ptr<logbook::LogModel> log;
    std::unique_ptr<Win_Media_Controller> win;
};

} // namespace

TEST_F(BrowserFixture, ListsEverythingAndSearchesForCall)
{
    EXPECT_EQ(win->allDataArray().size(), 5);
    EXPECT_EQ(calls(win->tableDataArray()), QStringList({"DL1ABC", "W1AW", "dl1abc/p", "G4[X]", "EA3ZZ"}));
    EXPECT_EQ(win->tableMedia->model()->data(win->tableMedia->model()->index(0, 1)).toString(), "card.png");

    // A search from outside sets the text and ticks the exact box, so dl1abc/p is not listed
    // although it contains the call.
    win->searchForCall(QString("dl1abc"));
    EXPECT_TRUE(win->checkExact->isChecked());
    EXPECT_EQ(win->searchCallsign->text(), "dl1abc");
    EXPECT_EQ(calls(win->tableDataArray()), QStringList({"DL1ABC"}));

    win->searchForCall(std::nullopt);  // nothing changes
    EXPECT_TRUE(win->checkExact->isChecked());
    EXPECT_EQ(win->searchCallsign->text(), "dl1abc");
    EXPECT_EQ(win->tableDataArray().size(), 1);

    win->checkExact->setChecked(false);  // the box filters at once
    EXPECT_EQ(calls(win->tableDataArray()), QStringList({"DL1ABC", "dl1abc/p"}));
    // Typing filters at once as well. Brackets are plain characters and case is ignored, so "[x]"
    // finds G4[X].
    win->searchCallsign->setText("[x]");
    EXPECT_EQ(calls(win->tableDataArray()), QStringList({"G4[X]"}));

    // An empty string is not the same as no call: it clears the exact box and lists everything.
    win->searchForCall(QString(""));
    EXPECT_FALSE(win->checkExact->isChecked());
    EXPECT_EQ(win->tableDataArray().size(), 5);
}

TEST_F(BrowserFixture, SortingAndFilteringKeepTheChosenItem)
{
    // W1AW is in row 1 before the sort and in row 4 after it. The selection has to follow the
    // item, not the row number.
    select({"W1AW"});
    win->tableMedia->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(calls(win->tableDataArray()), QStringList({"DL1ABC", "dl1abc/p", "EA3ZZ", "G4[X]", "W1AW"}));
    const auto rows = win->tableMedia->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].row(), 4);

    // A new filter keeps its order; an item filtered away is no longer shown.
    win->searchCallsign->setText("1");
    // EA3ZZ and G4[X] have no "1" and drop out; the rest stays sorted by call. W1AW is still
    // listed, so it stays selected and its player stays open.
    EXPECT_EQ(calls(win->tableDataArray()), QStringList({"DL1ABC", "dl1abc/p", "W1AW"}));
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Audio);
    win->searchForCall(QString("DL1ABC"));
    EXPECT_TRUE(win->tableMedia->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Empty);
    EXPECT_FALSE(win->buttonDelete->isEnabled());
}

TEST_F(BrowserFixture, ShowsEachKindOfItem)
{
    EXPECT_FALSE(win->buttonDelete->isEnabled());
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Empty);

    select({"DL1ABC"});
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Picture);
    EXPECT_TRUE(win->buttonDelete->isEnabled());
    EXPECT_TRUE(win->viewWeb->isVisible());
    EXPECT_FALSE(win->player->isVisible());
    // The picture has its stored size, so it was decoded from the stored bytes and not scaled.
    EXPECT_EQ(win->imageView->pixmap().size(), QSize(37, 21));
    EXPECT_FALSE(win->buttonPlayStart->isEnabled());

    // Audio: the player replaces the item pane and starts at once; without a
    // sound device or a decodable stream nothing may crash.
    select({"W1AW"});
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Audio);
    EXPECT_FALSE(win->viewWeb->isVisible());
    EXPECT_TRUE(win->player->isVisible());
    EXPECT_TRUE(win->buttonPlayStart->isEnabled());
    EXPECT_TRUE(win->buttonPlayStop->isEnabled());
    EXPECT_TRUE(win->sliderProgress->isEnabled());
    win->buttonPlayStop->click();
    win->buttonPlayStart->click();
    // A seek may come while there is nothing to seek in. It must do no harm, as must stop and
    // start before it.
    win->tbSliderChanged(1234);
    // These bytes are no audio: the player says so itself, no alert.
    EXPECT_TRUE(test::waitUntil([&] { return win->labelPlayTime->text() == "Cannot play"; }));
    // No message box at all may hang on the window; the label is the one place where the error is
    // told.
    EXPECT_EQ(win->findChild<QMessageBox *>(), nullptr);

    // A picture again pauses the audio.
    select({"DL1ABC"});
    // The check is for "not playing" and not for "paused", because these bytes may never have
    // started to play.
    EXPECT_NE(win->mediaPlayer()->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Picture);
    EXPECT_FALSE(win->player->isVisible());
    EXPECT_EQ(win->sliderProgress->value(), 0);

    // Stored HTML is shown as its text: nothing of it is rendered or run.
    select({"dl1abc/p"});
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Text);
    EXPECT_EQ(win->textView->toPlainText(), "<b>bold</b><script>alert(1)</script>");

    select({"G4[X]"});
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Other);
    EXPECT_TRUE(win->buttonOpenExternally->isVisible());
    // What the write answers, once the disk has.
    const auto writeNow = [this] {
        // The optional tells "no answer yet" from an answer with an empty path, which stands for
        // an item that was not written.
        std::optional<QString> written;
        win->writeShownItemForOpening([&](const QString &p) { written = p; });
        EXPECT_TRUE(test::waitUntil([&] { return written.has_value(); }));
        return written.value_or(QString());
    };
    const QString path = writeNow();
    ASSERT_FALSE(path.isEmpty());
    // The item was stored as "../log.pdf". The path part is dropped, or the file would land one
    // folder above.
    EXPECT_EQ(QFileInfo(path).fileName(), "log.pdf");  // stays in the private folder
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "%PDF-1.4 ...");

    select({"EA3ZZ"});  // content that cannot be read: an empty page
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Empty);
    // An item without readable content can still be selected and deleted; otherwise it could never
    // be removed here.
    EXPECT_TRUE(win->buttonDelete->isEnabled());
    // With nothing to write the callback still comes, but with an empty path.
    EXPECT_TRUE(writeNow().isEmpty());

    win->tableMedia->clearSelection();
    EXPECT_FALSE(win->buttonDelete->isEnabled());
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Empty);
    EXPECT_TRUE(win->imageView->pixmap().isNull());
    EXPECT_FALSE(win->buttonPlayStart->isEnabled());
}

// On a busy disk the item written for another program is synced on a job:
// the window goes on meanwhile, and a window gone before the disk answered
// hears nothing of it.
TEST_F(BrowserFixture, AnItemWrittenForOpeningOnABusyDiskLeavesTheWindowGoing)
{
    select({"G4[X]"});
    ASSERT_EQ(win->shown(), Win_Media_Controller::Shown::Other);
    constexpr int kSyncMs = 1200;
    // The delay makes the sync slow enough to notice. It is a setting outside this fixture, so it
    // is put back to zero further down.
    platform::delaySyncsForTests(std::chrono::milliseconds(kSyncMs));
    QString path;
    {
        test::MainLoopWatch watch;
        win->writeShownItemForOpening([&](const QString &p) { path = p; });
        // The limit is far above the delay, so a slow machine does not fail the wait.
        const bool written = test::waitUntil([&] { return !path.isEmpty(); }, 60000);
        // The watch sees a stall at its next tick.
        test::settleEvents(50);
        ASSERT_TRUE(written);
        std::printf("a %d ms sync: longest stall %.1f ms\n", kSyncMs, watch.longestStallMs());
        // The limit is 1200 / 3 = 400 ms. A sync on the main thread would hold it up for the full
        // 1200 ms, so the margin allows for a loaded machine and still catches that.
        EXPECT_LT(watch.longestStallMs(), kSyncMs / 3);
    }
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "%PDF-1.4 ...");

    // heard lives in the test and not in the window, so it can still be checked after the window
    // is gone.
    bool heard = false;
    win->writeShownItemForOpening([&](const QString &) { heard = true; });
    // The window goes while the second write is still held up by the delay.
    win.reset();
    // The private folder goes once the late write has ended.
    const bool gone = test::waitUntil([&] { return !QFileInfo::exists(QFileInfo(path).path()); }, 60000);
    platform::delaySyncsForTests(std::chrono::milliseconds(0));
    EXPECT_TRUE(gone);
    // By now the folder is gone, so the late write has ended: false means that the callback was
    // dropped, not that it is still to come.
    EXPECT_FALSE(heard);
}

TEST_F(BrowserFixture, ItemGoneFromTheStoreShowsEmpty)
{
    const auto all = logbook::LogMedia(*log).getAllMedia();
    // The item is deleted in the store behind the window's back. The first one is DL1ABC, as
    // stored first.
    logbook::LogMedia(*log).deleteMediaWithId(all[0].rowId, {});
    // The empty job waits its turn on the write queue behind the delete, so the content is gone
    // before the item is selected.
    logbook::LogModel::writeQueue().sync([] {});
    select({"DL1ABC"});  // still listed, no content any more
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Empty);
    EXPECT_TRUE(win->buttonDelete->isEnabled());
}

TEST_F(BrowserFixture, DeletesTheSelectedItemsOnlyAfterYes)
{
    select({"DL1ABC", "W1AW", "G4[X]"});
    // The slot is called directly here and through the button further down; both must lead to the
    // same question.
    win->buttonDeletePushed();
    answer("Cancel");
    // Cancel leaves the store and the list alone.
    EXPECT_EQ(storedCalls().size(), 5);
    EXPECT_EQ(win->tableDataArray().size(), 5);

    win->buttonDelete->click();
    // A search from the logging window while the question is open does not
    // change which items the answer deletes.
    win->searchCallsign->setText("1");
    // G4[X] has no "1" and is no longer listed, yet it is deleted: the items are settled when the
    // question is asked, not when it is answered.
    answer("Yes");
    // The list is read after the store's deletes are done.
    EXPECT_TRUE(test::waitUntil([&] { return win->allDataArray().size() == 2; }));
    EXPECT_EQ(storedCalls(), QStringList({"dl1abc/p", "EA3ZZ"}));
    EXPECT_EQ(calls(win->allDataArray()), QStringList({"dl1abc/p", "EA3ZZ"}));
    // The search for "1" still holds after the list is read again, so EA3ZZ is left in the store
    // but not listed.
    EXPECT_EQ(calls(win->tableDataArray()), QStringList({"dl1abc/p"}));
    EXPECT_FALSE(win->buttonDelete->isEnabled());
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Empty);
}

TEST_F(BrowserFixture, ClearFieldsShowsEverything)
{
    win->searchForCall(QString("W1AW"));
    select({"W1AW"});
    // Clearing empties the search and the selection, so the audio item that was shown goes too.
    // The exact box was ticked by the search, but an empty text lists everything either way.
    win->menuLogClearFields();
    EXPECT_TRUE(win->searchCallsign->text().isEmpty());
    EXPECT_TRUE(win->tableMedia->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(win->tableDataArray().size(), 5);
    EXPECT_EQ(win->shown(), Win_Media_Controller::Shown::Empty);
}

TEST_F(BrowserFixture, UpdateReadsTheLogbookOpenNow)
{
    // Another logbook becomes the open one; the browser follows on update.
    test::TempLogbook other;
    {
        // The block closes this log before the browser opens the same file.
        logbook::LogModel otherLog(other.path);
        ASSERT_TRUE(logbook::LogMedia(otherLog).saveData("x", "text/plain", "a.txt", "K1ABC"));
    }
    auto &d = platform::UserDefaults::standard();
    // This key names the open logbook, and update looks there. The fixture's log, set through
    // setMyLog, is left behind.
    d.setString(QStringLiteral("LogFileUrlStringSecured"), other.path);
    win->searchForCall(QString("k1abc"));
    EXPECT_TRUE(win->tableDataArray().isEmpty());  // not read again by itself
    win->update();
    // The key is removed as soon as it has been read, or later tests would start with a logbook
    // whose file is gone.
    d.removeObject(QStringLiteral("LogFileUrlStringSecured"));
    EXPECT_EQ(calls(win->allDataArray()), QStringList({"K1ABC"}));
    // The search text outlives the update and is applied to the new list: "k1abc" finds K1ABC, as
    // case is ignored.
    EXPECT_EQ(calls(win->tableDataArray()), QStringList({"K1ABC"}));
    select({"K1ABC"});
    EXPECT_EQ(win->textView->toPlainText(), "x");  // content from the new store too

}

TEST(MediaBrowser, WithoutStoreShowsNothing)
{
    // No setMyLog here: the list is empty, and the search and playback calls below must get by
    // without a store or a selected item.
    Win_Media_Controller win;
    win.show();
    EXPECT_TRUE(win.allDataArray().isEmpty());
    win.searchForCall(QString("X"));
    win.tbPlayPushed();
    win.tbStopPushed();
    win.tbSliderChanged(100);
    win.buttonDeletePushed();  // nothing selected: no question
    EXPECT_EQ(win.findChild<QMessageBox *>("deleteQuestion"), nullptr);
}
