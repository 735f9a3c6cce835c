// The program's file panels: closing one writes nothing, and the next
// question starts as a new panel would.
#include "common/ui/FileDialogs.h"
#include "support/MainLoopWatch.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace tvk;

namespace {

// Answers the panel once it shows.
void whenPanelShows(const std::function<void(QFileDialog *)> &answer)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(panel);
        }
    });
    timer->start(10);
}

} // namespace

// Qt saves a panel's own state with a sync of its settings file when the
// panel is destroyed; on a busy disk that held the main thread. The panels
// stay for the run: closing one writes nothing, and the next question does
// not take over the last one's file name.
TEST(FileDialogs, AClosedPanelWritesNothingAndStartsAfresh)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile(dir.filePath("old.adi")).open(QIODevice::WriteOnly);
    const QString qtState =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/QtProject.conf");
    QFile::remove(qtState);
    QWidget window;
    window.show();
    QPointer<QFileDialog> first;
    whenPanelShows([&](QFileDialog *panel) {
        first = panel;
        panel->setOption(QFileDialog::DontUseNativeDialog);
        panel->selectFile(dir.filePath("chosen.adi"));
        QMetaObject::invokeMethod(panel, "accept");
    });
    const QString chosen = common::askSaveFileName(&window, "Export", dir.path(), "ADIF files (*.adi)");
    EXPECT_EQ(QFileInfo(chosen).fileName(), QStringLiteral("chosen.adi"));
    test::settleEvents(20, 200);
    EXPECT_FALSE(QFile::exists(qtState)) << "the panel's state was written as it closed";
    EXPECT_FALSE(first.isNull());

    QString named;
    whenPanelShows([&](QFileDialog *panel) {
        if (QLineEdit *name = panel->findChild<QLineEdit *>("fileNameEdit"))
            named = name->text();
        panel->reject();
    });
    EXPECT_TRUE(common::askSaveFileName(&window, "Export", dir.path(), "ADIF files (*.adi)").isEmpty());
    EXPECT_TRUE(named.isEmpty()) << named.toStdString();
    test::settleEvents(20, 200);
    EXPECT_FALSE(QFile::exists(qtState));
}

// Asked with no folder, a panel starts in the user's documents (or home),
// not in the folder the program was started from.
TEST(FileDialogs, APanelAskedWithNoFolderStartsInTheDocumentsOrHome)
{
    QTemporaryDir started;
    ASSERT_TRUE(started.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started.path()));
    QWidget window;
    window.show();
    QString shown;
    whenPanelShows([&](QFileDialog *panel) {
        shown = panel->directory().absolutePath();
        panel->reject();
    });
    EXPECT_TRUE(common::askSaveFileName(&window, "Export", QString(), "ADIF files (*.adi)").isEmpty());
    // A panel a window makes itself (a new logbook, an export) as well.
    QFileDialog own(&window);
    common::typeFilesByExtensionOnly(own);
    const QString ownShown = own.directory().absolutePath();
    QDir::setCurrent(before);
    EXPECT_EQ(shown, QDir(common::panelStartFolder()).absolutePath());
    EXPECT_NE(shown, QDir(started.path()).absolutePath());
    EXPECT_EQ(ownShown, QDir(common::panelStartFolder()).absolutePath());
}

// A question asked without a title is named as a new panel names itself
// (scripts and screen readers find the panel by it), also when the panel
// given out answered a titled question before; a save question with a type
// gives a name typed without one that type, and is over its window only
// when asked so.
TEST(FileDialogs, AnUntitledQuestionIsNamedForWhatItAsks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QWidget window;
    window.show();
    const struct {
        const char *what;
        std::function<QString()> ask;
        QString title;
        QString suffix;
        Qt::WindowModality modality;
    } cases[] = {
        {"titled", [&] { return common::askSaveFileName(&window, "Export", dir.path(), "ADIF files (*.adi)"); },
         "Export", "", Qt::ApplicationModal},
        {"save", [&] { return common::askSaveFileName(&window, QString(), dir.path(), "CSV (*.csv)", "csv",
                                                       Qt::WindowModal); },
         "Save As", "csv", Qt::WindowModal},
        {"open", [&] { return common::askOpenFileName(&window, QString(), dir.path(), "ADIF files (*.adi)"); },
         "Open", "", Qt::ApplicationModal},
        {"folder", [&] { return common::askExistingFolder(&window, QString(), dir.path()); }, "Find Directory", "",
         Qt::ApplicationModal},
        {"save again", [&] { return common::askSaveFileName(&window, QString(), dir.path(), "ADIF files (*.adi)"); },
         "Save As", "", Qt::ApplicationModal},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString title, suffix;
        Qt::WindowModality modality = Qt::NonModal;
        whenPanelShows([&](QFileDialog *panel) {
            title = panel->windowTitle();
            suffix = panel->defaultSuffix();
            modality = panel->windowModality();
            panel->reject();
        });
        EXPECT_TRUE(c.ask().isEmpty());
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(suffix, c.suffix);
        EXPECT_EQ(modality, c.modality);
    }
}

namespace {

// A window of the program, as the window list and the accessibility tree
// see them: a top-level widget, or a widget with a window of its own.
bool isWindowOfTheProgram(QWidget *panel)
{
    return panel->isWindow() || QApplication::topLevelWidgets().contains(panel) || panel->windowHandle() != nullptr;
}

} // namespace

// Deleting a panel waits for its folder reader, which may be deep in a
// large or slow folder: a panel that closes, or whose window goes, is not
// deleted. It rests hidden and is no window of the program (a screen reader
// or a script looking for a window by its title does not find it), and its
// question gets one answer, none once the window is gone.
TEST(FileDialogs, APanelThatClosesOrLosesItsWindowRestsOutOfTheWindowList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    enum class End { Chosen, Cancelled, WindowGone, WindowGoneAfterClose };
    const struct {
        const char *name;
        End end;
        QStringList answers;
    } cases[] = {
        {"a file chosen", End::Chosen, {"chosen.vexl"}},
        {"cancelled", End::Cancelled, {""}},
        {"its window deleted while it is open", End::WindowGone, {}},
        {"its window deleted after it closed", End::WindowGoneAfterClose, {""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *window = new QWidget;
        window->show();
        QStringList answers;
        QPointer<QFileDialog> panel = common::takeFilePanel(window, "Save", [&](const QString &path) {
            answers << QFileInfo(path).fileName();
        });
        panel->setAcceptMode(QFileDialog::AcceptSave);
        panel->setDirectory(dir.path());
        panel->show();
        ASSERT_TRUE(panel->isWindow());
        switch (c.end) {
        case End::Chosen:
            panel->selectFile(dir.filePath("chosen.vexl"));
            QMetaObject::invokeMethod(panel, "accept");
            break;
        case End::Cancelled:
        case End::WindowGoneAfterClose:
            panel->close();
            break;
        case End::WindowGone:
            break;
        }
        EXPECT_FALSE(panel.isNull());
        if (c.end == End::WindowGone || c.end == End::WindowGoneAfterClose) {
            delete window;
            window = nullptr;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(panel.isNull()) << "the panel was deleted";
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(isWindowOfTheProgram(panel));
        EXPECT_EQ(answers, c.answers);
        delete window;
        test::settleEvents(5, 50);
    }
}

// A panel given out again keeps nothing of its last question (its title,
// name, modes, suffix, filter, typed name, and the answer it was asked
// for), and shows the folder it was left in.
TEST(FileDialogs, APanelGivenOutAgainKeepsNothingOfItsLastQuestion)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QWidget window;
    window.show();
    int firstAnswers = 0;
    QPointer<QFileDialog> first = common::takeFilePanel(&window, "Select the location", [&](const QString &) {
        ++firstAnswers;
    });
    first->setObjectName("contestSavePanel");
    first->setAcceptMode(QFileDialog::AcceptSave);
    first->setFileMode(QFileDialog::Directory);
    first->setDefaultSuffix("vexl");
    first->setNameFilter("Contest log (*.vexl)");
    first->setWindowModality(Qt::WindowModal);
    first->setDirectory(dir.path());
    first->show();
    if (QLineEdit *name = first->findChild<QLineEdit *>("fileNameEdit"))
        name->setText("typed");
    first->reject();
    ASSERT_EQ(firstAnswers, 1);
    test::settleEvents(5, 50);

    QStringList answers;
    QFileDialog *again = common::takeFilePanel(&window, "Import ADIF", [&](const QString &p) { answers << p; });
    EXPECT_EQ(again, first.data()) << "a new panel was made while one rested";
    EXPECT_EQ(again->windowTitle(), QStringLiteral("Import ADIF"));
    EXPECT_TRUE(again->objectName().isEmpty());
    EXPECT_EQ(again->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(again->fileMode(), QFileDialog::AnyFile);
    EXPECT_TRUE(again->defaultSuffix().isEmpty());
    EXPECT_EQ(again->nameFilters(), QStringList{"All Files (*)"});
    EXPECT_EQ(again->windowModality(), Qt::NonModal);
    EXPECT_EQ(again->parentWidget(), &window);
    EXPECT_EQ(again->directory().absolutePath(), QDir(dir.path()).absolutePath());
    if (QLineEdit *name = again->findChild<QLineEdit *>("fileNameEdit")) {
        EXPECT_TRUE(name->text().isEmpty()) << name->text().toStdString();
    }
    again->show();
    again->selectFile(dir.filePath("log.adi"));
    QMetaObject::invokeMethod(again, "accept");
    EXPECT_EQ(firstAnswers, 1) << "the last question was answered again";
    EXPECT_EQ(answers, QStringList{dir.filePath("log.adi")});
}

namespace {

// The names a panel lists in the folder it shows, as its list shows them.
QStringList listed(QFileDialog *panel)
{
    QStringList names;
    auto *view = panel->findChild<QAbstractItemView *>(QStringLiteral("listView"));
    if (!view || !view->model())
        return names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    return names;
}

} // namespace

// A panel given out again lists its folder as it is now: a file written
// there while it rested (an export just made, for the import asked next) is
// listed, also in a large folder, and the main thread is not held while it
// is read.
TEST(FileDialogs, APanelGivenOutAgainListsAFileWrittenWhileItRested)
{
    const struct {
        const char *name;
        int others;
    } cases[] = {
        {"a small folder", 1},
        {"a large folder", 20000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (int i = 0; i < c.others; ++i)
            QFile(dir.filePath(QStringLiteral("before%1.adi").arg(i))).open(QIODevice::WriteOnly);
        QWidget window;
        window.show();
        QFileDialog *first = common::takeFilePanel(&window, "Export", [](const QString &) {});
        first->setDirectory(dir.path());
        first->show();
        ASSERT_TRUE(test::waitUntil([&] { return listed(first).size() == c.others; }, 60'000))
            << listed(first).size();
        first->reject();
        // Resting, the panel may read its folder again: that reading is old
        // once the export is written.
        test::settleEvents(200, 2000);
        QFile(dir.filePath("written.adi")).open(QIODevice::WriteOnly);

        test::MainLoopWatch watch;
        QFileDialog *again = common::takeFilePanel(&window, "Import", [](const QString &) {});
        ASSERT_EQ(again, first) << "no panel was kept";
        again->show();
        EXPECT_TRUE(test::waitUntil([&] { return listed(again).contains("written.adi"); }, 60'000))
            << listed(again).size();
        // Each file's type is asked on the main thread as the model takes
        // the reading; a type looked up anew for each file held it for
        // seconds here.
        EXPECT_LT(watch.longestStallMs(), 1000.0);
        again->reject();
    }
}
