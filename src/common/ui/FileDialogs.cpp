#include "common/ui/FileDialogs.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

namespace tvk::common {

namespace {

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

QString ask(QWidget *parent, const QString &title, const QString &folder, const QString &filter,
            QFileDialog::AcceptMode accept, QFileDialog::FileMode mode)
{
    QFileDialog panel(parent, title, folder, filter);
    panel.setAcceptMode(accept);
    panel.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        panel.setOption(QFileDialog::ShowDirsOnly, true);
    typeFilesByExtensionOnly(panel);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return {};
    return panel.selectedFiles().constFirst();
}

} // namespace

void typeFilesByExtensionOnly(QFileDialog &panel)
{
    // The panel does not own its provider: it lives as long as the panel.
    auto *provider = new ExtensionOnlyIconProvider;
    panel.setIconProvider(provider);
    QObject::connect(&panel, &QObject::destroyed, [provider] { delete provider; });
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
