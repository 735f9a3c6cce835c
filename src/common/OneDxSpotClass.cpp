/*
 * Sets up a spot's starting time and colours, and derives the bare call and the long-path heading
 * from its fields. Nothing recalculates by itself: after hdg changes, hdgLp stays old until
 * calcLongpath() runs.
 */
#include "common/OneDxSpotClass.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

namespace tvk::common {

OneDxSpotClass::OneDxSpotClass()
    : ago(QCoreApplication::translate("Spots", "Now")), spotTimeStamp(QDateTime::currentDateTimeUtc())
{
    resetColors();
    // Has to follow resetColors(), which leaves this background transparent.
    wsjtCallBgColor = QColor(Qt::white);
}

QColor OneDxSpotClass::labelColor()
{
    // Without a GUI (services, tests) the label colour is plain black.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::WindowText);
    return QColor(Qt::black);
}

void OneDxSpotClass::resetColors()
{
    // The colours are stored as copies, so a later palette change reaches this spot only through
    // another call.
    const QColor label = labelColor();
    const QColor clear(Qt::transparent);
    bandMapColor = label;
    callTextColor = qrgTextColor = modeTextColor = dxccTextColor = cqTextColor = stateTextColor = iotaTextColor =
        call2TextColor = label;
    callBgColor = qrgBgColor = modeBgColor = dxccBgColor = cqBgColor = stateBgColor = iotaBgColor = call2BgColor =
        clear;
    wsjtCallColor = QColor(Qt::black);
    wsjtCallBgColor = clear;
}

QString OneDxSpotClass::stripMarks(const QString &call)
{
    qsizetype b = 0, e = call.size();
    auto mark = [](QChar c) { return c == u'.' || c == u',' || c == u';'; };
    while (b < e && mark(call[b]))
        ++b;
    // The b bound stops a text made up only of marks at an empty result. ".,X1Y;" ends with b = 2
    // and e = 5, giving "X1Y".
    while (e > b && mark(call[e - 1]))
        --e;
    return (b == 0 && e == call.size()) ? call : call.mid(b, e - b);
}

QString OneDxSpotClass::bareCall() const { return stripMarks(dxCall); }

void OneDxSpotClass::calcLongpath()
{
    hdgLp = hdg + 180;
    // One subtraction is enough for hdg from 0 to 360, which lands in 1 to 360: 181 becomes 361,
    // then 1.
    if (hdgLp >= 361)
        hdgLp -= 360;
}

} // namespace tvk::common
