#pragma once
// How a contest module hands a finished statistics or multiplier table to
// the windows: posted on the main thread as "StatCountFinished" (object: a
// StatTableSnapshot) and "Multi1CountFinished" to "Multi3CountFinished"
// (object: a MultiRowsSnapshot), from whatever thread the module counted on;
// and that a re-rating failed ("C_ReratingFailed").
// The snapshots are never changed after they are posted. Tests inject their
// own poster.
#include <QString>
#include <QVariant>

#include <functional>

#include "contest/framework/Contests.h"

namespace tvk::contest {

class ModuleSignals {
public:
    using Poster = std::function<void(const QString &name, const QVariant &object)>;

    // Posts through the notification centre's postOnMain.
    ModuleSignals();
    explicit ModuleSignals(Poster poster);

    void statCountFinished(StatTableSnapshot table) const;
    // n is the multiplier window (1 to 3); another n is logged and dropped.
    void multiCountFinished(int n, MultiRowsSnapshot rows) const;
    // "C_ReratingFailed": the re-rating after a change of these records
    // was rolled back, so their groups still hold the old figures.
    void reratingFailed(const Contests *module, const C_QsoList &records) const;

private:
    Poster m_poster;
};

} // namespace tvk::contest
