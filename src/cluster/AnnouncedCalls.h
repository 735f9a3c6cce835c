#pragma once
// The rules of one announced-call window: its own copies of the spots of one
// call, which of them are shown (the newest per band and mode class), how
// they age out, and what a double click or a menu choice posts. No widgets
// here: the window (ui/WinAnnDx) reads these and draws.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "cluster/SpotList.h"
#include "common/OneDxSpotClass.h"

namespace tvk::cluster {

inline constexpr int kAnnouncedAgeingIntervalMs = 20000;

// "WinAnnDxPosition_%li": the saved frame of the window at that place.
QString announcedPositionKey(qint64 index);
// "%@ (%li)": the window title.
QString announcedWindowTitle(const QString &call, qint64 index);

class AnnouncedCallStore {
public:
    // The clock; tests set their own.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    // Keeps a copy; among the copies of the same call (marks included), band
    // and mode class only the newest is shown, the earlier one on equal times.
    void addNewSpot(const common::OneDxSpotClass &spot);
    // Refreshes time and age text of every copy and drops those past two hours.
    void age();
    // Drops the stored copy that a shown row stands for.
    void remove(const common::OneDxSpotClass &shown);
    // Colours again: every copy shown, or every copy of one entity.
    void recolorShown(const std::function<void(common::OneDxSpotClass &)> &recolor);
    void recolorAdif(qint64 adif, const std::function<void(common::OneDxSpotClass &)> &recolor);

    // The rows: copies not marked doppelt, sorted by the keys (stable).
    SpotRows rows(const QList<SpotSortKey> &keys = {}) const;
    const QList<common::OneDxSpotClass> &all() const { return m_all; }
    bool isEmpty() const { return m_all.isEmpty(); }

private:
    QList<common::OneDxSpotClass> m_all;
};

// The tool tip: one line per shown row (spotter, frequency, mode, age, comment).
QString announcedToolTip(const SpotRows &rows);

// Notification names, in order, for a double click on a column of a row.
QStringList announcedDoubleClickPosts(const QString &column, const common::OneDxSpotClass &spot);
// ... and for the context menu's "To Log" and "QSY and To Log".
QStringList announcedToLogPosts(const common::OneDxSpotClass &spot);
QStringList announcedQsyToLogPosts(const common::OneDxSpotClass &spot);

} // namespace tvk::cluster
