#pragma once
// Helpers of the ADIF tests: a throw-away logbook, a fixture QSO and an
// Adif object with given user-field targets.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "adif/Adif.h"

namespace tvk::adiftest {

// A new empty logbook file in a temporary folder.
struct TempLog {
    TempLog();
    ~TempLog();  // after the program's jobs have ended
    QString path;
    std::unique_ptr<QTemporaryDir> dir;
};

// User-field targets used by the fixtures: sota_ref, time_on, prop_mode, default.
QStringList fixtureTargets();

// A logbook QSO with most fields set.
logbook::QsoClass fixtureQso(const QString &call = QStringLiteral("DL1ABC"), int n = 0);

QDateTime utc(int y, int mo, int d, int h, int mi, int s);

// The first record of a single-record text.
logbook::QsoClass readOne(adif::Adif &a, const QString &record);

} // namespace tvk::adiftest
