#include "rig/memories/ui/MemoryTableSupport.h"

#include <QFileDialog>

#include <cmath>

namespace tvk::rig::memories {

std::optional<double> kHzFromCell(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v < 0.0 || !std::isfinite(v) || v > 1e7)
        return std::nullopt;
    return v;
}

void openFileSheet(QWidget *window, const QString &title, bool save, const QString &nameFilter,
                   std::function<void(const QString &)> chosen)
{
    auto *d = new QFileDialog(window, title);
    if (save)
        d->setAcceptMode(QFileDialog::AcceptSave);
    else
        d->setFileMode(QFileDialog::ExistingFile);
    if (!nameFilter.isEmpty())
        d->setNameFilter(nameFilter);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    QObject::connect(d, &QFileDialog::fileSelected, window, std::move(chosen));
    d->open();
}

} // namespace tvk::rig::memories
