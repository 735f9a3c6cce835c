/*
 * Switches the application between Fusion with a light or dark palette and the look it started
 * with. The first Light or Dark call stores the style name and palette then in force, and a later
 * System call restores them from the same static record.
 */
#include "app/ui/Appearance.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace tvk::app {

namespace {
// The platform's own look, kept from before the first change, so that
// "system" can bring it back while the program runs.
struct PlatformLook {
    bool kept = false;
    QString style;
    QPalette palette;
};
PlatformLook &platformLook()
{
    static PlatformLook look;
    return look;
}
} // namespace

void applyAppearance(Appearance appearance)
{
    PlatformLook &look = platformLook();
    if (appearance == Appearance::System) {
        // System asked for before a Light or Dark call finds nothing kept and changes nothing.
        if (look.kept) {
            if (QStyle *s = QStyleFactory::create(look.style))
                QApplication::setStyle(s);
            QApplication::setPalette(look.palette);
        }
        return;
    }
    if (!look.kept) {
        look.kept = true;
        // The name is kept, not the pointer, because QApplication::setStyle deletes the style it
        // replaces.
        look.style = QApplication::style() ? QApplication::style()->name() : QString();
        look.palette = QApplication::palette();
    }
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    if (appearance == Appearance::Light) {
        // Read after Fusion is set, so the palette comes from the new style.
        QApplication::setPalette(QApplication::style()->standardPalette());
        return;
    }
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230), disabled(120, 120, 120);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(90, 160, 255));
    p.setColor(QPalette::Highlight, QColor(42, 110, 200));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, disabled);
    // setColor without a group fills all groups, so the disabled colours must come after the
    // general ones or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    QApplication::setPalette(p);
}

} // namespace tvk::app
