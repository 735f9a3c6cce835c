#pragma once
// Saving, editing and deleting contest QSOs without widgets: the refusals,
// completing the record in the order the module expects, the store, the
// module's re-rating and the broadcasts; and the rates and hour figures
// shown after each change.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "contest/store/C_QsoClass.h"
#include "reference/CountryClass.h"

namespace tvk::contest {

class C_LogModel;
class C_Udp;
class Contests;

// The entry's texts as they stand when saving.
struct ContestEntryTexts {
    QString call, rstRx, rstTx, numRx, numTx, op;
};

// The first refusal that applies, in the order call, received report, sent
// report, received number (only when the module needs it), sent number.
std::optional<QString> contestSaveRefusal(const ContestEntryTexts &texts, Contests &module, const C_QsoClass &active);
// The edit sheet's refusals: call, received report, sent report.
std::optional<QString> contestEditRefusal(const QString &call, const QString &rstRx, const QString &rstTx);

// "<Time>" becomes the QSO's time as "HHmm", so the tag is never stored.
QString fillContestTimeTag(const QString &text, const QDateTime &when);

struct ContestSaveContext {
    QDateTime now;
    // The band of a frequency in the program's band plan ("??" for none).
    std::function<QString(double kHz)> bandOfFrequency;
    double vfoA = 0.0, vfoB = 0.0;
};
// Stamps the record and lets the module fill it: operator, frequency kept
// inside the band, time, prefix, sent exchange, the DX-pedition note,
// points, candidates and credits, VFOs.
void completeContestRecord(C_QsoClass &qso, Contests &module, const QString &op, const ContestSaveContext &ctx);

struct ContestSaveHooks {
    std::function<void(const QString &refusal)> refuse;  // "Can't save this QSO:"
    std::function<bool()> askDoubtfulExchange;            // true: save it anyway
    // Shows the call check's banner (a dupe above all) before a question
    // hides the window behind it.
    std::function<void()> showCallCheck;
    std::function<void(const QString &why)> storeFailed;  // "Can't save QSO:" and why
};
enum class ContestSaveOutcome { Refused, Cancelled, StoreFailed, Saved };
struct ContestSaveResult {
    ContestSaveOutcome outcome = ContestSaveOutcome::Refused;
    C_QsoClass saved;  // the stored record (with its row id) when Saved
    QString reason;    // why nothing was saved (the refusal, the store's failure)
};
// The texts of the two store failures of a save.
QString contestStoreFailedText();
QString contestRatingReadFailedText();
// The whole save up to the store. The active QSO is completed as a copy:
// when the save stops anywhere, the entry and the active QSO stay as they
// were. A look into the log that fails while the module rates the record
// stops the save (a failed look is no "not worked before": it would store
// the QSO with no points or credit).
ContestSaveResult saveContestQso(const ContestEntryTexts &texts, C_QsoClass &active, Contests &module,
                                 C_LogModel &store, const ContestSaveContext &ctx, const ContestSaveHooks &hooks);

// The edit sheet's values.
struct ContestEditValues {
    QString call, band, mode;
    QDateTime dateTime;
    QString rstRx, rstTx, numRx, numTx, op;
};
enum class ContestEditOutcome { Refused, StoreFailed, Saved };
struct ContestEditResult {
    ContestEditOutcome outcome = ContestEditOutcome::Refused;
    QString refusal;
    C_QsoClass edited;
};
struct ContestEditContext {
    // The call's country at a date (the QSO is resolved afresh for its new date).
    std::function<reference::CountryClass(const QString &call, const QDateTime &date)> resolve;
    std::function<QString(double kHz)> bandOfFrequency;
};
// Refuses like saving, normalises the received exchange, resolves the call
// at the new date, lets the module fill the record, rewrites the row and
// keeps the old and new record in the history (one transaction), tells the
// module about the old record and then the new one, so both groups are
// rated again; then the broadcaster. A failed rewrite tells nobody.
ContestEditResult editContestQso(const C_QsoClass &before, const ContestEditValues &values, Contests &module,
                                 C_LogModel &store, C_Udp *udp, const ContestEditContext &ctx);

// Deletes the QSOs from the store and keeps them in its history, in one
// transaction; then tells the broadcaster and the module (which re-rates).
// False when the store refused: then nothing was deleted, no history row
// was written and nobody is told.
bool deleteContestQsos(const C_QsoList &qsos, Contests &module, C_LogModel &store, C_Udp *udp);

// ---- rates and hour figures

// "%.0f QSOs/h" over the n newest QSOs (newest first); "???" with fewer than
// n of them or when they all carry the same time.
QString contestRateText(const C_QsoList &newestFirst, int n);
// How often the band changes from one QSO to the next (in storing order).
qint64 contestBandChanges(const C_QsoList &inStoreOrder);
// "0 min ago" since the start of the newest run on one band (to the nearest
// minute), "> 1 hour" when the last hour holds fewer than two QSOs or no change.
QString contestLastBandChangeText(const C_QsoList &lastHourNewestFirst, const QDateTime &now);
// Minutes on and off (gaps under ten minutes are on), for everyone and for one operator.
struct ContestOnOffTimes {
    double allOn = 0.0, allOff = 0.0, opOn = 0.0, opOff = 0.0;
};
ContestOnOffTimes contestOnOffTimes(C_QsoList qsos, const QString &currentOp);
// Minutes as "0.0 h".
QString contestHoursText(double minutes);

struct ContestRateFigures {
    QString last10, last100, scoreLine1, scoreLine2;
};
// Reads the newest QSOs of the store (of one station when `station` is not empty).
ContestRateFigures makeContestRateFigures(C_LogModel &store, Contests *module, const QString &station);
struct ContestHourFigures {
    QString lastHour, bandChanges, lastBandChange, allOn, allOff, opOn, opOff;
};
ContestHourFigures makeContestHourFigures(C_LogModel &store, const C_QsoList &allQsos, const QString &currentOp,
                                          const QString &station, const QDateTime &now);

} // namespace tvk::contest
