#pragma once
// Row helpers of LogModel that the synced store shares (not part of the
// logbook's interface).
#include <QString>

#include "logbook/QsoClass.h"
#include "logbook/SqliteDb.h"

namespace tvk::logbook::rows {

// The synced store's insert: the file's columns with credits and
// iotacredits, then uuid, hlc and origin. Texts are stored as they are.
QString syncedInsertStatement();
bool bindSyncedInsert(sql::Statement &st, const QsoClass &q, const QString &uuid, qint64 hlc, const QString &origin);

// Recomputes and stores the three cached worked/confirmed texts of an entity
// on an open write connection.
void rewriteEntityDxInfo(sql::Connection &db, qint64 adif, const QString &dxcc);

} // namespace tvk::logbook::rows
