#include "contest/window/ui/ContestFilePanel.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>

#include <memory>

namespace tvk::contest {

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

} // namespace

void typeFilesByExtensionOnly(QFileDialog &panel)
{
    // The panel does not own its provider: it lives as long as the panel.
    auto *provider = new ExtensionOnlyIconProvider;
    panel.setIconProvider(provider);
    QObject::connect(&panel, &QObject::destroyed, [provider] { delete provider; });
}

QFileDialog *makeContestFilePanel(QWidget *parent, const QString &title)
{
    auto *panel = new QFileDialog(parent, title);
    typeFilesByExtensionOnly(*panel);
    return panel;
}

} // namespace tvk::contest
