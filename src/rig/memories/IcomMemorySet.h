#pragma once
// The memory lists of the IC-7300 and IC-7610 managers as set files: a keyed
// archive whose root is the list of records. A load checks every element
// (class, count) before anything is replaced; a refused file changes nothing.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include "rig/memories/IcomMemoryRecords.h"
#include "rig/memories/IcomRunScheduler.h"

namespace tvk::rig::memories {

template <class M>
QByteArray memorySetData(const QList<M> &list);

// 101 records, or 99 (the ordinary channels) to which P1 and P2 are added
// empty. Every channel is marked changed and numbered by its place. Nothing
// for anything else.
template <class M>
std::optional<QList<M>> memorySetFromData(const QByteArray &data);

// A list of exactly `count` records of class M, every element read; nothing
// for any other class, count or an element that cannot be read.
template <class M>
std::optional<QList<M>> memoryListFromData(const QByteArray &data, int count);

// The frequency check before a write (kHz): "Check Frequency 1 for memory
// 12" or empty. `checkB` false skips frequency B.
template <class M>
QString memoryFrequencyProblem(const M &m, double upperKHz, bool checkB);

// The read of all 101 channels of an IC-7300 or IC-7610, 20 ms apart; with
// no title it shows no progress sheet.
IcomRun readMemoriesRunHf(quint8 address, const QString &title);

} // namespace tvk::rig::memories
