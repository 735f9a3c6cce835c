#include "common/ui/NamedColors.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace tvk::common {

QColor namedColor(const QString &name)
{
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    if (name == QLatin1String("BoxBorder"))
        return dark ? QColor(90, 90, 96) : QColor(176, 176, 182);
    if (name == QLatin1String("BoxFill"))
        return dark ? QColor(38, 38, 41) : QColor(246, 246, 248);
    if (name == QLatin1String("WinBackground"))
        return dark ? QColor(45, 45, 48) : QColor(236, 236, 236);
    if (name == QLatin1String("BoxLabel"))
        return QApplication::palette().color(QPalette::WindowText);
    return QColor();
}

namespace {

void setWindowBackground(QWidget *window)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, namedColor(QStringLiteral("WinBackground")));
    window->setPalette(pal);
}

// The background set on a window is its own palette entry, which a new
// application palette leaves alone: without this a window open while the
// appearance changes keeps the old background under the new text colours.
class FollowAppearance final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange && watched == parent())
            setWindowBackground(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

void applyWindowBackground(QWidget *window)
{
    setWindowBackground(window);
    window->setAutoFillBackground(true);
    if (!window->findChild<FollowAppearance *>(QString(), Qt::FindDirectChildrenOnly))
        window->installEventFilter(new FollowAppearance(window));
}

} // namespace tvk::common
