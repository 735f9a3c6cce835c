#pragma once
// The face for views whose columns must line up (multiplier lists, summaries,
// frequency read-outs). The desktop's "fixed" font is not always fixed: some
// monospace families are marked dual-width and lay out proportionally.
#include <QFont>
#include <QString>

namespace tvk::common::ui {

// The desktop's fixed font when it really is fixed-pitch, else the first
// fixed-pitch family found; the desktop's size unless `pointSize` > 0.
QFont fixedPitchFont(qreal pointSize = 0);
// `family` when it is installed and fixed-pitch, else fixedPitchFont().
QFont fixedPitchFont(const QString &family, qreal pointSize);
// The family fixedPitchFont() uses (looked up once).
QString fixedPitchFamily();

} // namespace tvk::common::ui
