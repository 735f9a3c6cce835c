#include "common/ui/FileDialogs.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QMutex>
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QLineEdit>
#include <QList>
#include <QPointer>

#include <memory>
#include <utility>

namespace tvk::common {

namespace {

void startInDocumentsUnlessPlaced(QFileDialog &panel);

// The panel's model asks for each file's icon and type on the main thread,
// for every file of a folder each time it is read; a type looked up by name
// costs a pattern match over the whole type database. Looked up once for
// each ending (its last two name parts: "adi", "tar.gz"), a folder of many
// files is listed without holding the main thread.
class ExtensionOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QAbstractFileIconProvider::icon(Folder);
        const QIcon themed = typeOf(info).icon;
        return themed.isNull() ? QAbstractFileIconProvider::icon(File) : themed;
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir() || !info.isFile())
            return QAbstractFileIconProvider::type(info);
        return typeOf(info).comment;
    }

private:
    struct Type {
        QString comment;
        QIcon icon;
    };

    Type typeOf(const QFileInfo &info) const
    {
        const QString name = info.fileName();
        const qsizetype last = name.lastIndexOf(QLatin1Char('.'));
        const qsizetype before = last > 0 ? name.lastIndexOf(QLatin1Char('.'), last - 1) : -1;
        // A name without an ending is typed by itself (a "Makefile").
        const QString ending = last <= 0 ? name : name.mid(before >= 0 ? before : last);
        const QMutexLocker lock(&m_lock);
        if (auto known = m_known.constFind(ending); known != m_known.cend())
            return *known;
        const QMimeType mime =
            m_types.mimeTypeForFile(last <= 0 ? name : QStringLiteral("file") + ending, QMimeDatabase::MatchExtension);
        if (m_known.size() >= kKnownAtMost)
            m_known.clear();
        return *m_known.insert(ending, Type{mime.comment(), QIcon::fromTheme(mime.iconName())});
    }

    static constexpr qsizetype kKnownAtMost = 4096;
    QMimeDatabase m_types;
    mutable QMutex m_lock;
    mutable QHash<QString, Type> m_known;
};

// The panels stay for the run. Qt's teardown of a panel holds the main
// thread: it saves the panel's state with a sync of its settings file, and
// waits for the panel's folder reader, which may be in the middle of a
// large or slow folder (one typed into its name field). A panel goes back
// to rest when it closes or its window goes: hidden, no window of its own
// (out of the window list and the accessibility tree), watching no folder,
// and given out again for a later question. They go at quit, and write
// their state then.
class PanelRest {
    struct WindowOf : QWidget {
        using QWidget::destroy;
    };

public:
    static PanelRest &the()
    {
        static PanelRest rest;
        return rest;
    }

    QFileDialog *take(QWidget *parent, const QString &title)
    {
        QFileDialog *panel = nullptr;
        while (!panel && !m_idle.isEmpty())
            panel = m_idle.takeLast();
        if (!panel)
            panel = make();
        // Over its window while it is in use, a window of its own again.
        panel->setParent(parent, m_flags);
        panel->setResult(0);
        panel->setWindowTitle(title);
        panel->setObjectName(QString());
        panel->setWindowModality(Qt::NonModal);
        panel->setOptions(QFileDialog::Options());
        panel->setAcceptMode(QFileDialog::AcceptOpen);
        panel->setFileMode(QFileDialog::AnyFile);
        panel->setDefaultSuffix(QString());
        panel->setNameFilter(QStringLiteral("All Files (*)"));
        if (QLineEdit *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->clear();
        if (QFileSystemModel *folders = model(panel)) {
            folders->setOption(QFileSystemModel::DontWatchForChanges, false);
            // Back where it was left, or where a new panel starts when that
            // folder is gone: listed afresh, and watched again. The model
            // lists a folder it read before only once it has left it: one
            // read while the panel rested (its views still ask for it, with
            // nothing watched) would show without the files written since.
            // It is read on the model's own reader thread, as for a new panel.
            const QString left = panel->property(kLeftIn).toString();
            if (!left.isEmpty()) {
                const QString folder = QFileInfo(left).isDir() ? left : panelStartFolder();
                if (!folders->canFetchMore(folders->index(folder))) {
                    folders->setRootPath(folder);
                    folders->setRootPath(QString());
                }
                panel->setDirectory(folder);
            }
        }
        auto *use = new QObject(panel);
        use->setObjectName(QLatin1String(kUse));
        if (parent)
            QObject::connect(parent, &QObject::destroyed, use, [this, panel] { giveBack(panel); });
        return panel;
    }

    // Hides the panel and puts it to rest; nothing of its last use is called
    // any more. A panel at rest already is left as it is.
    void giveBack(QFileDialog *panel)
    {
        QObject *use = useOf(panel);
        if (!use)
            return;
        delete use;
        panel->hide();
        if (QFileSystemModel *folders = model(panel)) {
            // Its folder unwatched and listed afresh when it is shown again;
            // no other folder watched while it rests.
            panel->setProperty(kLeftIn, panel->directory().absolutePath());
            folders->setRootPath(QString());
            folders->setOption(QFileSystemModel::DontWatchForChanges, true);
        }
        // A panel closed through its window (its own close, or accepted) is
        // no longer made but keeps that window, which Qt's reparenting then
        // leaves among the program's windows: it goes first.
        if (panel->windowHandle())
            (panel->*(&WindowOf::destroy))(true, true);
        QWidget *rest = restingPlace();
        panel->setParent(rest, Qt::Widget);
        // Given out again once its close has run its course: the one closing
        // it may still be in one of its signals.
        QPointer<QFileDialog> resting(panel);
        QMetaObject::invokeMethod(
            rest,
            [this, rest, resting] {
                if (resting && resting->parent() == rest && !m_idle.contains(resting))
                    m_idle.append(resting);
            },
            Qt::QueuedConnection);
    }

    // What the panel's present use holds: its answers go with it.
    static QObject *useOf(QFileDialog *panel)
    {
        return panel->findChild<QObject *>(QLatin1String(kUse), Qt::FindDirectChildrenOnly);
    }

private:
    static constexpr const char *kUse = "tvkPanelUse";
    static constexpr const char *kLeftIn = "tvkPanelLeftIn";

    // Never shown, never made a window: the panels in it are no windows.
    QWidget *restingPlace()
    {
        if (!m_rest) {
            m_rest = new QWidget;
            m_rest->setObjectName(QStringLiteral("restingFilePanels"));
            if (qApp)
                QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_rest, [this] {
                    m_idle.clear();
                    delete m_rest;
                });
        }
        return m_rest;
    }

    static QFileSystemModel *model(QFileDialog *panel)
    {
        return panel->findChild<QFileSystemModel *>(QString(), Qt::FindDirectChildrenOnly);
    }

    QFileDialog *make()
    {
        auto *panel = new QFileDialog(nullptr);
        m_flags = panel->windowFlags();
        typeFilesByExtensionOnly(*panel);
        if (qApp)
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, panel, [panel] { delete panel; });
        return panel;
    }

    QPointer<QWidget> m_rest;
    QList<QPointer<QFileDialog>> m_idle;
    Qt::WindowFlags m_flags;
};

QString ask(QWidget *parent, const QString &title, const QString &folder, const QString &filter,
            QFileDialog::AcceptMode accept, QFileDialog::FileMode mode, const QString &suffix = QString(),
            Qt::WindowModality modality = Qt::ApplicationModal)
{
    auto chosen = std::make_shared<QString>();
    QPointer<QFileDialog> panel = takeFilePanel(parent, title, [chosen](const QString &path) { *chosen = path; });
    panel->setAcceptMode(accept);
    panel->setFileMode(mode);
    if (mode == QFileDialog::Directory)
        panel->setOption(QFileDialog::ShowDirsOnly, true);
    if (!filter.isEmpty())
        panel->setNameFilter(filter);
    panel->setDefaultSuffix(suffix);
    panel->setWindowModality(modality);
    // Untitled, a panel is named for its question as a new one is.
    if (title.isEmpty())
        panel->setWindowTitle(mode == QFileDialog::Directory ? QFileDialog::tr("Find Directory")
                              : accept == QFileDialog::AcceptSave ? QFileDialog::tr("Save As")
                                                                  : QFileDialog::tr("Open"));
    // As a new panel takes its folder: a folder, or a file in one.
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
    panel->exec();
    return *chosen;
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

QFileDialog *takeFilePanel(QWidget *parent, const QString &title, std::function<void(const QString &)> answered)
{
    QFileDialog *panel = PanelRest::the().take(parent, title);
    QObject *use = PanelRest::useOf(panel);
    auto once = std::make_shared<std::function<void(const QString &)>>(std::move(answered));
    auto answer = [once](const QString &path) {
        if (auto call = std::exchange(*once, nullptr))
            call(path);
    };
    QObject::connect(panel, &QFileDialog::fileSelected, use, answer);
    QObject::connect(panel, &QDialog::finished, use, [panel, answer] {
        const auto unanswered = answer;  // the connection goes with the use
        PanelRest::the().giveBack(panel);
        unanswered(QString());
    });
    return panel;
}

QString askOpenFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    return ask(parent, title, folder, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString askSaveFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    return ask(parent, title, folder, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString askSaveFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter,
                        const QString &suffix, Qt::WindowModality modality)
{
    return ask(parent, title, folder, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile, suffix, modality);
}

QString askExistingFolder(QWidget *parent, const QString &title, const QString &folder)
{
    return ask(parent, title, folder, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory);
}

} // namespace tvk::common
