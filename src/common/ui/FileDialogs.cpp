#include "common/ui/FileDialogs.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QLineEdit>
#include <QList>
#include <QPointer>

namespace tvk::common {

namespace {

void startInDocumentsUnlessPlaced(QFileDialog &panel);

class ExtensionOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QAbstractFileIconProvider::icon(Folder);
        const QMimeType mime = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        const QIcon themed = QIcon::fromTheme(mime.iconName());
        return themed.isNull() ? QAbstractFileIconProvider::icon(File) : themed;
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir() || !info.isFile())
            return QAbstractFileIconProvider::type(info);
        return m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }

private:
    QMimeDatabase m_types;
};

// Qt keeps a panel's own state (the folders visited, the side bar) when the
// panel is destroyed, with a sync of its settings file and the teardown of
// the watcher of the folder shown: on a busy disk that held the main thread
// for a second. The panels are kept for the whole run and used again; they
// go at quit, and write their state then.
QList<QPointer<QFileDialog>> &idlePanels()
{
    static QList<QPointer<QFileDialog>> panels;
    return panels;
}

QFileDialog *takePanel(QWidget *parent)
{
    QFileDialog *panel = nullptr;
    while (!panel && !idlePanels().isEmpty())
        panel = idlePanels().takeLast();
    if (!panel) {
        panel = new QFileDialog(nullptr);
        typeFilesByExtensionOnly(*panel);

        if (qApp)
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, panel, [panel] {
                idlePanels().removeAll(panel);
                delete panel;
            });
    }
    // Over its window while it is shown, owned by none between uses.
    panel->setParent(parent, panel->windowFlags());
    return panel;
}

void giveBack(QFileDialog *panel)
{
    panel->hide();
    panel->setParent(nullptr, panel->windowFlags());
    idlePanels().append(panel);
}

QString ask(QWidget *parent, const QString &title, const QString &folder, const QString &filter,
            QFileDialog::AcceptMode accept, QFileDialog::FileMode mode)
{
    QPointer<QFileDialog> panel = takePanel(parent);
    panel->setWindowTitle(title);
    panel->setOptions(QFileDialog::Options());
    panel->setAcceptMode(accept);
    panel->setFileMode(mode);
    if (mode == QFileDialog::Directory)
        panel->setOption(QFileDialog::ShowDirsOnly, true);
    panel->setNameFilter(filter.isEmpty() ? QStringLiteral("All Files (*)") : filter);
    // As a new panel takes its folder: a folder, or a file in one.
    if (QLineEdit *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->clear();
    if (folder.isEmpty()) {
        startInDocumentsUnlessPlaced(*panel);
    } else {
        const QFileInfo info(folder);
        if (info.isDir()) {
            panel->setDirectory(folder);
        } else {
            panel->setDirectory(info.absolutePath());
            panel->selectFile(info.fileName());
        }
    }
    const bool accepted = panel->exec() == QDialog::Accepted;
    if (!panel)
        return {};  // gone with its window meanwhile
    const QStringList chosen = panel->selectedFiles();
    giveBack(panel);
    if (!accepted || chosen.isEmpty())
        return {};
    return chosen.constFirst();
}

// With no folder asked for, a panel starts in the user's documents (or
// home), not wherever the program was started from; a panel that was used
// before stays where it was left.
void startInDocumentsUnlessPlaced(QFileDialog &panel)
{
    const QDir shown = panel.directory();
    if (!shown.exists() || shown.absolutePath() == QDir::currentPath())
        panel.setDirectory(panelStartFolder());
}

} // namespace

QString panelStartFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void typeFilesByExtensionOnly(QFileDialog &panel)
{
    // The panel does not own its provider: it lives as long as the panel.
    auto *provider = new ExtensionOnlyIconProvider;
    panel.setIconProvider(provider);
    QObject::connect(&panel, &QObject::destroyed, [provider] { delete provider; });
    startInDocumentsUnlessPlaced(panel);
}

QString askOpenFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    return ask(parent, title, folder, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString askSaveFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    return ask(parent, title, folder, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString askExistingFolder(QWidget *parent, const QString &title, const QString &folder)
{
    return ask(parent, title, folder, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory);
}

} // namespace tvk::common
