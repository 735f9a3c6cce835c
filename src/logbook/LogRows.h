#pragma once
// Row helpers of LogModel that the synced store shares (not part of the
// logbook's interface).
#include <QList>
#include <QPair>
#include <QString>

#include "logbook/QsoClass.h"
#include "logbook/SqliteDb.h"

namespace tvk::logbook::rows {

// The synced store's insert: the file's columns with credits and
// iotacredits, then uuid, hlc and origin. Texts are stored as they are.
QString syncedInsertStatement();
bool bindSyncedInsert(sql::Statement &st, const QsoClass &q, const QString &uuid, qint64 hlc, const QString &origin);

// Recomputes and stores the three cached worked/confirmed texts of each
// entity (number, prefix) on an open write connection, in one pass over the
// log when they hold a good part of it.
void rewriteEntitiesDxInfo(sql::Connection &db, const QList<QPair<qint64, QString>> &entities);

} // namespace tvk::logbook::rows
