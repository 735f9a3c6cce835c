// The program's file panels: closing one writes nothing, and the next
// question starts as a new panel would.
#include "common/ui/FileDialogs.h"
#include "support/TestSupport.h"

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
