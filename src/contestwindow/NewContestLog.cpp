/*
 * Checks the station data, derives the exchange and the rows to store from the dialog's form, and
 * creates the log file from them. newContestRows() fixes the rows and their order;
 * createNewContestLogFile() writes them in one transaction, closes the store and opens the file as
 * the contest log. If a step fails after the file was created, the file is removed again and the
 * result carries an alert. The station check is not repeated during creation, so a caller runs it
 * beforehand.
 */
#include "contestwindow/NewContestLog.h"

#include "common/MyCommonFucs.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/NewContestList.h"
#include "platform/Queues.h"

#include <QFile>
#include <QFileInfo>

namespace tvk::contest {

namespace {

// Contests that send the own locator. The layout tables hide the exchange field for these names,
// so newContestRows() fills the exchange itself.
constexpr const char *kLocatorExchangeContestNames[] = {
    "DARC UKW-Winter-Fieldday",
    "DARC UKW-Sommer-Fieldday",
    "DARC UKW Frühlingswettbewerb",
    "DARC VHF-, UHF-, MW Juni",
    "DARC VHF-, UHF-, MW Juli",
    "DARC VHF-, UHF-, MW  Mai",
    "DARC VHF-, UHF-, MW  März",
    "IARU-Region-1 145 MHz September",
    "IARU-Region-1 6m/4m Contest",
    "IARU-Region-1 UHF/Microwaves October",
    "Nordic Activity Contest",
    "NAC open Tuesday",
    "ARRL 222 MHz and Up Distance Contest",
    "Baltic Open VUSHF Championship",
};

// Call it only after the C_LogModel on `path` is destroyed. The empty suffix is the database
// itself, the others are SQLite's side files; a missing one is simply passed over.
void removeHalfMadeContestLog(const QString &path)
{
    // The last store closes the file on the write queue; wait for that
    // (the queue never needs this thread).
    C_LogModel::writeQueue().sync([] {});
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

Alert cantCreateLogAlert(const QString &reason)
{
    return Alert{QStringLiteral("Can't create new logfile:"), reason};
}

} // namespace

// The call needs at least three characters. It is tested first, so with both values wrong the call
// is reported.
NewContestCheck checkNewContestStation(const QString &call, const QString &locator)
{
    if (call.size() <= 2)
        return NewContestCheck::CallTooShort;
    if (locator.isEmpty() || !common::MyCommonFucs::locatorIsValid(locator))
        return NewContestCheck::LocatorInvalid;
    return NewContestCheck::Ok;
}

QString normaliseExchangeToSend(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    QString out = text.mid(begin, end - begin);
    // Three blanks are replaced before two, so a run of four shrinks to two and then to one.
    out.replace(QLatin1String("   "), QLatin1String(" "));
    out.replace(QLatin1String("  "), QLatin1String(" "));
    return out;
}

QStringList locatorExchangeContests()
{
    QStringList out;
    for (const char *n : kLocatorExchangeContestNames)
        out << QString::fromUtf8(n);
    return out;
}

bool isLocatorExchangeContest(const QString &contest)
{
    static const QStringList names = locatorExchangeContests();
    return names.contains(contest);
}

// Unset means that there is nothing to prefill. For the VHF contest "JO62QM" gives "JO62"; a
// locator under four characters gives nothing.
std::optional<QString> exchangePrefillFor(const QString &contest, const QString &cqTitle, const QString &locator)
{
    if (contest == QLatin1String("CQ WW DX Contest CW") || contest == QLatin1String("CQ WW DX Contest SSB"))
        return cqTitle;
    if (contest == QLatin1String("CQ WW VHF Contest") && locator.size() >= 4)
        return locator.left(4);
    return std::nullopt;
}

bool newContestHasQtcTable(const QString &contest)
{
    return contest == QLatin1String("WAEDC CW/SSB") || contest == QLatin1String("WAEDC RTTY Contest");
}

SettingsRows newContestRows(const NewContestForm &form, const SettingsRows &answers)
{
    const auto row = [](const char *name, const QString &value) { return qMakePair(QString::fromUtf8(name), value); };
    SettingsRows rows;
    rows << row("appname", QStringLiteral("Tavrikon")) << row("C_DB_Version", QStringLiteral("1"))
         << row("ContestName", form.contest) << row("MyCallsign", form.call)
         << row("MyDxccOrWae", form.entityTitle) << row("MyDxccAdif", QString::number(form.dxccAdif))
         << row("MyContinentX", QString::number(form.continentIndex < 0 ? 0 : form.continentIndex + 1))
         << row("MyCqZone", form.cqTitle) << row("MyItuZone", form.ituTitle) << row("MyLocator", form.locator);
    QString exchange;
    // The locator wins over typed text. `exchangePrefilled` counts as well because a contest such
    // as "CQ WW DX Contest CW" hides the field and its zone would otherwise be dropped.
    if (isLocatorExchangeContest(form.contest))
        exchange = form.locator;
    else if (form.exchangeShown || form.exchangePrefilled)
        exchange = normaliseExchangeToSend(form.exchangeText);
    rows << row("ExchangeToSend", exchange);
    rows << answers;
    if (form.serialShown)
        rows << row("AddSerial", form.addSerial ? QStringLiteral("1") : QStringLiteral("0"));
    return rows;
}

NewContestResult createNewContestLogFile(platform::UserDefaults &defaults, const QString &path,
                                         const QString &contest, const SettingsRows &rows,
                                         const NewContestRowWriter &writeRow)
{
    QString error;
    if (!C_LogModel::createNewContestLog(path, &error))
        return {false, cantCreateLogAlert(error)};
    QString failedRow;
    bool written = false;
    {
        // The inner block ends the store's life before the file is removed or opened again below.
        C_LogModel store(path);
        written = store.inTransaction([&] {
            for (const auto &[name, value] : rows) {
                // A given `writeRow` replaces updatePrefs(); the first false ends the
                // transaction's work, and `failedRow` names the culprit in the alert.
                const bool ok = writeRow ? writeRow(store, name, value) : store.updatePrefs(name, value);
                if (!ok) {
                    failedRow = name;
                    return false;
                }
            }
            if (newContestHasQtcTable(contest) && !store.addWaedcTable()) {
                failedRow = QStringLiteral("qtc");
                return false;
            }
            if (!store.addHistoryTable()) {
                failedRow = QStringLiteral("history");
                return false;
            }
            return true;
        });
        // No step reported a failure, so the transaction itself failed; the alert then names
        // "prefs".
        if (!written && failedRow.isEmpty())
            failedRow = QStringLiteral("prefs");
    }
    // The store is gone: its connection is closed and the file complete.
    if (!written) {
        removeHalfMadeContestLog(path);
        return {false, cantCreateLogAlert(QStringLiteral("The new log's \"%1\" could not be written.").arg(failedRow))};
    }
    // A log that was written but cannot be opened is removed too, so no file stays behind after a
    // reported failure.
    ContestOpenResult opened = tryOpenContestFile(defaults, path);
    if (!opened.opened) {
        removeHalfMadeContestLog(path);
        return {false, cantCreateLogAlert(opened.alert ? opened.alert->message : QString())};
    }
    return {true, std::nullopt};
}

} // namespace tvk::contest
