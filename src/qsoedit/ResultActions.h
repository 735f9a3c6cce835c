#pragma once
// The actions both search windows offer on their QSO results: the two
// paper-QSL marks, the colour code, deletion, the map points and the
// stations that take OQRS requests.
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

#include "logbook/PairClass.h"
#include "logbook/QsoClass.h"
#include "reference/CountryClass.h"

namespace tvk::logbook {
class LogModel;
}
namespace tvk::reference {
class DXCCModel;
}
namespace tvk::platform {
class SerialQueue;
}

namespace tvk::qsoedit {

using logbook::PairClass;
using logbook::QsoClass;
using logbook::QsoList;

namespace ResultActions {

enum class QslMark { QslAgain, DoNotSend };
QString qslAgainLetter(const QString &current);
QString doNotSendLetter(const QString &current);

// Sets the letter on every QSO and stores it ("qsl"), all in one transaction;
// false (QSOs unchanged) when the logbook refused.
bool applyQslMark(logbook::LogModel &log, QsoList &qsos, QslMark mark, QString *error = nullptr);
// Colour code 0 to 9 ("arrlcredit"); the same rules.
bool applyColorCode(logbook::LogModel &log, QsoList &qsos, qint64 code, QString *error = nullptr);
// Whether a deletion tells the logging window to reload itself.
enum class LoggingWindowReload { Post, Skip };
// Deletes through the logbook; on success posts "QsoWasDeleted" per QSO and
// then, unless skipped, "LogWinMainChanged". The logging window skips it for
// its own deletions: that reload would clear the entry being typed.
bool deleteQsos(logbook::LogModel &log, const QsoList &qsos, LoggingWindowReload reload = LoggingWindowReload::Post);
// What deleteQsos posts once the QSOs are gone (on the main thread).
void tellDeleted(const QsoList &qsos, LoggingWindowReload reload = LoggingWindowReload::Post);

// The deletions of the logging and search windows ("entryDeletes") and the
// edit windows' saves ("qsoEditSaves"), each one after the other, also those
// of windows closed since; a deletion never waits behind a save.
platform::SerialQueue &deletionQueue();
platform::SerialQueue &editSaveQueue();
// A change stored on queue through log (a logbook object of the job's own)
// once another program no longer holds the file: held runs on the main
// thread once if it does; store runs on the job and gives what then runs on
// the main thread (told: held ran). Nothing more once moot says so.
using Landing = std::function<void(bool told)>;
void storeWhenFree(platform::SerialQueue &queue, std::shared_ptr<logbook::LogModel> log, std::function<bool()> moot,
                   std::function<void()> held, std::function<Landing(logbook::LogModel &)> store);

// Pins for QSOs: their own locator (2+ characters) with the call, else the
// entity's locator with its name; QSOs with neither are skipped.
QList<PairClass> mapPointsForQsos(const QsoList &qsos, reference::DXCCModel &dx);
// Pins for entities: each looked up again by number.
QList<PairClass> mapPointsForEntities(const QVector<reference::CountryClass> &entities, reference::DXCCModel &dx);

// Menu titles that depend on the selection.
QString exportAdifTitle(bool anySelected);
QString exportAdxTitle(bool anySelected);
QString paperQslTitle(bool anySelected);

} // namespace ResultActions

// The Club Log user list ("clublog_users.json" in the program's folder),
// read once per object: does a station answer OQRS requests?
class OqrsUsers {
public:
    OqrsUsers() = default;
    explicit OqrsUsers(const QString &path) : m_path(path) {}
    bool stnUsesOqrs(const QString &call);
    // Rows of the QSOs whose station uses OQRS.
    QList<int> rowsUsingOqrs(const QsoList &qsos);

private:
    void load();
    QString m_path;
    bool m_loaded = false;
    QHash<QString, bool> m_oqrs;
};

} // namespace tvk::qsoedit
