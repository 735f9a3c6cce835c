#include "app/StallMeter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace tvk::app {

void startStallMeterIfAsked(QObject *owner)
{
    const QString path = qEnvironmentVariable("TAVRIKON_STALL_LOG");
    if (path.isEmpty())
        return;
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    auto *timer = new QTimer(owner);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(2);
    struct State {
        QElapsedTimer clock;
        qint64 lastNs = 0, secondStartNs = 0, longestNs = 0;
    };
    auto state = std::make_shared<State>();
    state->clock.start();
    QObject::connect(timer, &QTimer::timeout, owner, [file, state] {
        const qint64 now = state->clock.nsecsElapsed();
        state->longestNs = std::max(state->longestNs, now - state->lastNs);
        state->lastNs = now;
        if (now - state->secondStartNs >= 1000000000) {
            file->write(QStringLiteral("%1 %2\n")
                            .arg(now / 1000000000)
                            .arg(double(state->longestNs) / 1e6, 0, 'f', 2)
                            .toLatin1());
            file->flush();
            state->secondStartNs = now;
            state->longestNs = 0;
        }
    });
    timer->start();
}

} // namespace tvk::app
