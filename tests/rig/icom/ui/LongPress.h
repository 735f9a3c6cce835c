#pragma once
// A press held until the button has reported its long click, however slowly
// the machine runs, then released: a fixed hold could end before a busy
// machine delivers the button's timer.
#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include "rig/icom/ui/LongClickButton.h"
#include "support/TestSupport.h"

namespace tvk::test {

inline void longPress(QAbstractButton *button)
{
    auto *longClick = qobject_cast<rig::icom::ui::LongClickButton *>(button);
    QTest::mousePress(button, Qt::LeftButton);
    if (longClick) {
        QSignalSpy reported(longClick, &rig::icom::ui::LongClickButton::longClicked);
        waitUntil([&] { return reported.count() > 0; });
    } else {
        QTest::qWait(rig::icom::ui::LongClickButton::kLongClickMs + 100);
    }
    QTest::mouseRelease(button, Qt::LeftButton);
}

} // namespace tvk::test
