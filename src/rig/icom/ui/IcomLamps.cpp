/*
 * Draws and caches the lamp icons, puts them on buttons and paints a level bar. The button's
 * dynamic "lamp" property is the stored state: setLamp() compares with it and writes it, and
 * lampOf() reads it back.
 */
#include "rig/icom/ui/IcomLamps.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPixmap>

namespace tvk::rig::icom::ui {

QIcon lampIcon(IcomLamp lamp)
{
    static QIcon icons[4];
    QIcon &icon = icons[int(lamp)];
    // Each icon is drawn at first use, since a QPixmap needs the running GUI application, and
    // shared by all buttons afterwards.
    if (icon.isNull()) {
        static const QColor colours[] = {QColor(0x9e, 0x9e, 0x9e), QColor(0x2e, 0xb8, 0x4b), QColor(0xf2, 0xc2, 0x1b),
                                         QColor(0xe0, 0x3a, 0x2f)};
        QPixmap pm(12, 12);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colours[int(lamp)].darker(140), 1));
        p.setBrush(colours[int(lamp)]);
        p.drawEllipse(QRectF(1, 1, 10, 10));
        icon = QIcon(pm);
    }
    return icon;
}

void setLamp(QWidget *button, IcomLamp lamp)
{
    // Unchanged lamps are left alone: every report redraws the panel.
    if (!button || (button->property("lamp").isValid() && button->property("lamp").toInt() == int(lamp)))
        return;
    // A fresh button has no property, which lampOf() reads as 0, Grey. The isValid() test above
    // still lets a first Grey through, so that the button gets its icon.
    button->setProperty("lamp", int(lamp));
    if (auto *b = qobject_cast<QAbstractButton *>(button))
        b->setIcon(lampIcon(lamp));
}

IcomLamp lampOf(const QWidget *button) { return IcomLamp(button ? button->property("lamp").toInt() : 0); }

IcomLevelMeter::IcomLevelMeter(QWidget *parent) : QWidget(parent) { setMinimumSize(80, 10); }

void IcomLevelMeter::setLevel(int level)
{
    level = qBound(0, level, 255);
    if (level == m_level)
        return;
    m_level = level;
    update();
}

void IcomLevelMeter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, palette().base());
    // Integer scaling to the frame's width: with 159 pixels, level 120 gives 74 and level 255 the
    // full 159. The bar turns red from 121 on.
    const int w = r.width() * m_level / 255;
    p.fillRect(QRect(r.left(), r.top(), w, r.height()), m_level > 120 ? QColor(0xe0, 0x3a, 0x2f) : palette().highlight().color());
    p.setPen(palette().mid().color());
    p.drawRect(r);
}

} // namespace tvk::rig::icom::ui
