/*
 * Takes a contest QSO from the entry texts to the log, and later edits or deletes it, without any
 * widget. A save checks the texts, asks the module about doubtful exchanges, completes a copy of
 * the active QSO, watches for failed log reads while it is rated, and then stores it. Edits and
 * deletions pair the row change with a history row in one transaction, and the module and the
 * broadcaster hear of it only afterwards. The remaining functions turn lists of QSOs, in the order
 * their parameter names give, into the texts for rates, band changes and on/off times.
 */
#include "contestwindow/ContestSaveRoad.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "common/BandPlanDefaults.h"
#include "common/MyCommonFucs.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/framework/Contests.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/C_Udp.h"
#include "contestwindow/ContestEntry.h"
#include "logbook/PercentCoding.h"
#include "logbook/DateTVK.h"
#include "logbook/SqliteDb.h"
#include "reference/RefHelpers.h"

namespace tvk::contest {

namespace {

// The translations are looked up under this fixed context, so a different context name here would
// leave these texts untranslated.
QString saveRoadText(const char *text) { return QCoreApplication::translate("C_WInMain_Controller", text); }

// The record's time as the log shows it.
void stampContestTime(C_QsoClass &qso, const QDateTime &when)
{
    // All three fields come from the one UTC value, so date and time cannot disagree around
    // midnight: 00:30 at UTC+2 is kept as 22:30 of the day before.
    const QDateTime utc = when.toUTC();
    qso.dateTime = utc;
    qso.dateString = logbook::myUsedDateString(utc);
    qso.timeString = utc.toString(QStringLiteral("HH:mm:ss"));
}

// A frequency that is not in the record's band (a stale one from another
// band, or none) becomes the band's lower edge. Inside the band means by the
// plan in use or by the edges of any region: a narrower plan never moves a
// frequency the operator really used.
void keepContestQrgInBand(C_QsoClass &qso, const std::function<QString(double)> &bandOfFrequency)
{
    const QString band = bandOfFrequency ? bandOfFrequency(qso.qrg) : QString();
    // Both lookups must disagree with the record's band before the frequency is replaced. Without
    // a lookup function the first one yields an empty name, and the test over the regions decides
    // alone.
    if (band != qso.band && common::bandNameInAnyRegion(qso.qrg) != qso.band)
        qso.qrg = common::MyCommonFucs::mBand2qrg(qso.band);
}

// Reads qso.dateTime, so the record must be stamped first. The whole sent exchange and its three
// parts are separate texts, and each may carry the tag.
void fillContestTimeTags(C_QsoClass &qso)
{
    for (QString *f : {&qso.numAllTx, &qso.num1Tx, &qso.num2Tx, &qso.num3Tx})
        if (f->contains(QLatin1String("<Time>")))
            *f = fillContestTimeTag(*f, qso.dateTime);
}

// Rows of the logbook table for a bound query; an empty list on failure
// (the store logs it) so the figures show "???" rather than stale values.
C_QsoList contestRows(C_LogModel &store, const QString &query, const QVariantList &values)
{
    return store.getQSOsFromQueryString(query, values).value_or(C_QsoList());
}

// Adds one placeholder exactly when the station is not empty. Callers must bind the station under
// the same condition, or the number of values no longer fits the query.
QString stationClause(const QString &station) { return station.isEmpty() ? QString() : QStringLiteral(" AND stn=?"); }

} // namespace

// An empty result means the save may go on. The exchange texts are tested before the module is
// asked, so a filled field passes whatever the contest requires.
std::optional<QString> contestSaveRefusal(const ContestEntryTexts &texts, Contests &module, const C_QsoClass &active)
{
    if (const std::optional<QString> r = contestEditRefusal(texts.call, texts.rstRx, texts.rstTx))
        return r;
    if (texts.numRx.isEmpty() && module.numRxRequired(active))
        return saveRoadText("Received number is missing!");
    if (texts.numTx.isEmpty() && module.numTxRequired())
        return saveRoadText("Sent number is missing!");
    return std::nullopt;
}

std::optional<QString> contestEditRefusal(const QString &call, const QString &rstRx, const QString &rstTx)
{
    // The limits are plain lengths: a call needs three characters and a report two, so "5" is
    // refused and "59" passes. What the characters are is not checked here.
    if (call.size() < 3)
        return saveRoadText("No Callsign given!");
    if (rstRx.size() < 2)
        return saveRoadText("Received report is missing!");
    if (rstTx.size() < 2)
        return saveRoadText("Sent report is missing!");
    return std::nullopt;
}

// Replaces each occurrence of the tag and leaves other text alone: "599 <Time>" at 14:05 UTC
// becomes "599 1405". A local time is converted first.
QString fillContestTimeTag(const QString &text, const QDateTime &when)
{
    QString out = text;
    return out.replace(QLatin1String("<Time>"), when.toUTC().toString(QStringLiteral("HHmm")));
}

// The steps build on each other. The time must stand before the tags are filled, and the whole
// sent exchange is filled before the module works on it. The band must already be set, because the
// frequency is checked against it.
void completeContestRecord(C_QsoClass &qso, Contests &module, const QString &op, const ContestSaveContext &ctx)
{
    // A null operator becomes an empty text, so the record never carries a null string here.
    qso.op = op.isNull() ? QLatin1String("") : op;
    keepContestQrgInBand(qso, ctx.bandOfFrequency);
    // An invalid time in the context means the current time.
    stampContestTime(qso, ctx.now.isValid() ? ctx.now : QDateTime::currentDateTimeUtc());
    qso.prefix = common::MyCommonFucs::getPrefix(qso.callsign);
    qso.numAllTx = fillContestTimeTag(qso.numAllTx, qso.dateTime);
    module.makeNumTxInfos(qso);
    // Runs again after the module's call, so a tag that is in one of the sent parts by then is
    // filled as well.
    fillContestTimeTags(qso);
    // For this contest the received text moves to the note. It is copied before the field is
    // cleared, and both happen before rating, so the module sees an empty received exchange.
    if (module.contestName() == QLatin1String("Dx-Pedition")) {
        qso.note = qso.numAllRx;
        qso.numAllRx = QLatin1String("");
    }
    module.makePoints(qso);
    module.makePossMultiInfos(qso);
    module.makeMultiInfos(qso);
    qso.vfoA = ctx.vfoA;
    qso.vfoB = ctx.vfoB;
}

QString contestStoreFailedText() { return saveRoadText("Database error"); }

QString contestRatingReadFailedText()
{
    return saveRoadText("The log could not be read to rate the QSO, so it was not saved. The entry is kept.");
}

// Each early return leaves a different outcome: Refused is the default, Cancelled follows an
// unconfirmed doubt, and StoreFailed covers both a failed rating read and a failed write. All
// hooks are optional.
ContestSaveResult saveContestQso(const ContestEntryTexts &texts, C_QsoClass &active, Contests &module,
                                 C_LogModel &store, const ContestSaveContext &ctx, const ContestSaveHooks &hooks)
{
    ContestSaveResult result;
    if (const std::optional<QString> refusal = contestSaveRefusal(texts, module, active)) {
        result.reason = *refusal;
        if (hooks.refuse)
            hooks.refuse(*refusal);
        return result;
    }
    // The record is the entry as checked above: while the question below is
    // open, a script, a spot or the radio may change the entry.
    C_QsoClass record = active.copy();
    // The second validity question is asked only when the first said yes.
    C_QsoClass judged = active.copy();
    // The questions get a copy of their own, so whatever they write into it stays out of the
    // record that is stored.
    const bool valid = module.m1IsValidForQso(judged) && module.m2IsValidForQso(judged);
    if (!valid && hooks.showCallCheck)
        hooks.showCallCheck();
    // Without a hook to ask, a doubtful exchange counts as not confirmed and the save is
    // cancelled.
    if (!valid && !(hooks.askDoubtfulExchange && hooks.askDoubtfulExchange())) {
        result.outcome = ContestSaveOutcome::Cancelled;
        result.reason = saveRoadText("The doubtful exchange was not confirmed.");
        return result;
    }
    // Sets the outcome, tells the hook and hands back the result, so both store failures end the
    // save in the same way.
    const auto fail = [&](const QString &why) {
        result.outcome = ContestSaveOutcome::StoreFailed;
        result.reason = why;
        if (hooks.storeFailed)
            hooks.storeFailed(why);
        return result;
    };
    // The count must be taken before the record is rated. It is compared again afterwards, and a
    // difference means that a look into the log failed in between. It is this thread's count, so
    // the rating must run on this same thread.
    const quint64 failedReads = C_LogModel::failedReadsOnThisThread();
    // A log another program filled with SQL of its own is used no more: say so.
    const auto changedElsewhere = [&](const QString &text) {
        // Asked only once something has failed. With no refusal the plain failure text is returned
        // unchanged.
        const std::optional<QString> why = logbook::sql::schemaRefusalOf(store.logFilePath());
        return why ? text + QLatin1Char(' ') + saveRoadText("The log was changed by another program: %1").arg(*why)
                   : text;
    };
    completeContestRecord(record, module, texts.op, ctx);
    if (C_LogModel::failedReadsOnThisThread() != failedReads)
        return fail(changedElsewhere(contestRatingReadFailedText()));
    const std::optional<qint64> row = store.saveNewQSOtoLog(record);
    // A missing row id and a negative one both count as a failed write.
    if (!row || *row < 0)
        return fail(changedElsewhere(contestStoreFailedText()));
    // The id exists only after the insert. The returned record needs it to stand for the stored
    // row.
    record.rowid = *row;
    // The window's list shows the exchange as a reload of the log would
    // ("009 " of a split without its second part is "009").
    if (!record.num1Rx.isEmpty())
        record.numAllRx = C_LogModel::exchangeAsRead(record.num1Rx, record.num2Rx, record.num3Rx);
    result.outcome = ContestSaveOutcome::Saved;
    result.saved = record;
    return result;
}

ContestEditResult editContestQso(const C_QsoClass &before, const ContestEditValues &values, Contests &module,
                                 C_LogModel &store, C_Udp *udp, const ContestEditContext &ctx)
{
    ContestEditResult result;
    if (const std::optional<QString> refusal = contestEditRefusal(values.call, values.rstRx, values.rstTx)) {
        result.refusal = *refusal;
        return result;
    }
    // Starts from the old record, so fields the sheet does not offer keep their values, and the
    // unchanged "before" is still there for the history and the notices.
    C_QsoClass qso = before.copy();
    qso.callsign = values.call;
    qso.band = values.band;
    // Needs the new band. If the band goes from 20m to 40m while the frequency is still 14025 kHz,
    // the frequency becomes the lower edge of 40m.
    keepContestQrgInBand(qso, ctx.bandOfFrequency);
    qso.mode = values.mode;
    stampContestTime(qso, values.dateTime);
    qso.rstRx = values.rstRx;
    qso.rstTx = values.rstTx;
    qso.numAllRx = engine::tidyExchange(values.numRx);
    qso.numAllTx = values.numTx;
    qso.op = values.op;
    // Call and time are already the new ones here, since both decide the country. Without a
    // resolver the country data of the old record stays.
    if (ctx.resolve)
        applyCountryToContestQso(qso, ctx.resolve(qso.callsign, qso.dateTime), true);
    qso.prefix = common::MyCommonFucs::getPrefix(qso.callsign);
    (void)module.checkForDxccWhileTyping(qso);  // the banner is not shown here
    module.makeNumTxInfos(qso);
    module.makePossMultiInfos(qso);
    // The row and its history row together: the other stations catch up
    // only on an edit that really happened.
    const bool stored = store.inTransaction([&] {
        if (!store.updateQSO(qso))
            return false;
        store.saveOldQso(before, qso);
        return true;
    });
    if (!stored) {
        result.outcome = ContestEditOutcome::StoreFailed;
        return result;
    }
    // Reached only after the transaction has succeeded, so a module that reads the log now finds
    // the edited row.
    module.qsoHasChanged(before);
    module.qsoHasChanged(qso);
    if (udp)
        udp->qsoHasChangedOld(before, qso);
    result.outcome = ContestEditOutcome::Saved;
    result.edited = qso;
    return result;
}

// An empty list is a success that touches neither the store nor the listeners. The broadcaster may
// be null; the module may not.
bool deleteContestQsos(const C_QsoList &qsos, Contests &module, C_LogModel &store, C_Udp *udp)
{
    if (qsos.isEmpty())
        return true;
    const bool deleted = store.inTransaction([&] {
        if (!store.deleteQSOs(qsos))
            return false;
        store.saveDeletedQsos(qsos);
        return true;
    });
    if (!deleted)
        return false;
    if (udp)
        udp->qsosWereDeleted(qsos);
    module.qsosWereDeleted(qsos);
    return true;
}

// ---------------------------------------------------------------- figures

QString contestRateText(const C_QsoList &newestFirst, int n)
{
    if (n <= 0 || newestFirst.size() < n)
        return QStringLiteral("???");
    const QDateTime newest = newestFirst.first().dateTime;
    const QDateTime oldest = newestFirst.at(n - 1).dateTime;
    if (!newest.isValid() || !oldest.isValid())
        return QStringLiteral("???");
    const double minutes = double(oldest.secsTo(newest)) / 60.0;
    if (minutes <= 0.0)
        return QStringLiteral("???");  // a rate over no time is no rate
    return QStringLiteral("%1 QSOs/h").arg(QString::number(60.0 * n / minutes, 'f', 0));
}

// Compares each QSO with the one before it, so the bands 20m, 40m, 20m give 2. Starting at the
// second one makes an empty list or a single QSO give 0.
qint64 contestBandChanges(const C_QsoList &inStoreOrder)
{
    qint64 changes = 0;
    for (qsizetype i = 1; i < inStoreOrder.size(); ++i)
        if (inStoreOrder.at(i).band != inStoreOrder.at(i - 1).band)
            ++changes;
    return changes;
}

QString contestLastBandChangeText(const C_QsoList &lastHourNewestFirst, const QDateTime &now)
{
    const QString none = QStringLiteral("> 1 hour");
    if (lastHourNewestFirst.size() < 2)
        return none;
    const QString band = lastHourNewestFirst.first().band;
    for (qsizetype i = 1; i < lastHourNewestFirst.size(); ++i) {
        if (lastHourNewestFirst.at(i).band != band) {
            // The QSO just before the first other band in the list is the oldest of the current
            // run. With 20m at 12:00 and 11:50, 40m at 11:40 and now 12:05, the run began at
            // 11:50: "15 min ago".
            const QDateTime runStart = lastHourNewestFirst.at(i - 1).dateTime;
            // The pattern "0 min ago" rounds to the nearest minute, a half to the even one.
            const double minutes = std::nearbyint(double(runStart.secsTo(now)) / 60.0);
            // A run start later than now would give a negative age, which is shown as 0.
            return QStringLiteral("%1 min ago").arg(qint64(std::max(0.0, minutes)));
        }
    }
    return none;
}

// The list is taken by value because it is sorted here. Fewer than two QSOs have no gap, so all
// four times stay zero.
ContestOnOffTimes contestOnOffTimes(C_QsoList qsos, const QString &currentOp)
{
    ContestOnOffTimes t;
    if (qsos.size() < 2)
        return t;
    std::stable_sort(qsos.begin(), qsos.end(),
                     [](const C_QsoClass &a, const C_QsoClass &b) { return a.dateTime < b.dateTime; });
    // A gap counts as a whole for one side: 9.9 minutes are all on, 10 minutes are all off.
    const auto add = [](double gap, double &on, double &off) { (gap >= 10.0 ? off : on) += gap; };
    const C_QsoClass *lastOfOp = nullptr;
    for (qsizetype i = 0; i < qsos.size(); ++i) {
        const C_QsoClass &q = qsos.at(i);
        if (i > 0)
            add(double(qsos.at(i - 1).dateTime.secsTo(q.dateTime)) / 60.0, t.allOn, t.allOff);
        // The operator's gaps run from one own QSO to the next, across those of others. With own
        // QSOs at 12:00 and 12:12 and another operator's at 12:06, everyone has 12 minutes on and
        // this operator 12 minutes off.
        if (q.op == currentOp) {
            if (lastOfOp)
                add(double(lastOfOp->dateTime.secsTo(q.dateTime)) / 60.0, t.opOn, t.opOff);
            // Points into the sorted list, which must not be changed while the loop runs.
            lastOfOp = &q;
        }
    }
    return t;
}

QString contestHoursText(double minutes) { return QStringLiteral("%1 h").arg(QString::number(minutes / 60.0, 'f', 1)); }

ContestRateFigures makeContestRateFigures(C_LogModel &store, Contests *module, const QString &station)
{
    ContestRateFigures f;
    QVariantList values;
    // The station is compared in its percent-encoded form, so the value has to be encoded before
    // it is bound.
    if (!station.isEmpty())
        values << logbook::percentEncode(station);
    const QString where = station.isEmpty() ? QString() : QStringLiteral(" WHERE stn=?");
    // One query serves both rates: 100 rows are what the longer one needs, and the shorter one
    // takes the first ten. The id settles the order of QSOs with the same time.
    const C_QsoList newest = contestRows(
        store, QStringLiteral("SELECT * FROM logbook%1 ORDER BY datetime DESC, id DESC LIMIT 100").arg(where), values);
    f.last10 = contestRateText(newest.mid(0, 10), 10);
    f.last100 = contestRateText(newest, 100);
    const QStringList lines = module ? module->getScroreLines() : QStringList();
    f.scoreLine1 = lines.isEmpty() ? QStringLiteral("???") : lines.first();
    f.scoreLine2 = lines.isEmpty() ? QStringLiteral("???") : lines.last();
    return f;
}

ContestHourFigures makeContestHourFigures(C_LogModel &store, const C_QsoList &allQsos, const QString &currentOp,
                                          const QString &station, const QDateTime &now)
{
    ContestHourFigures f;
    QVariantList filter;
    if (!station.isEmpty())
        filter << logbook::percentEncode(station);
    const QDateTime utc = now.toUTC();
    // The time is bound first and the station after it, in the order of the placeholders.
    const C_QsoList lastHour = contestRows(
        store,
        QStringLiteral("SELECT * FROM logbook WHERE datetime >= ?%1 ORDER BY datetime DESC, id DESC").arg(stationClause(station)),
        QVariantList{reference::sqlDateTimeUtc(utc.addSecs(-3600))} + filter);
    f.lastHour = QStringLiteral("%1 QSOs/h").arg(lastHour.size());
    // Band changes count from the full clock hour, while the rate looks back 3600 seconds. At
    // 14:20 the first starts at 14:00 and the second at 13:20.
    const QString hourStart = utc.toString(QStringLiteral("yyyy-MM-dd HH:00:00"));
    const C_QsoList thisHour = contestRows(
        store, QStringLiteral("SELECT * FROM logbook WHERE datetime >= ?%1 ORDER BY id").arg(stationClause(station)),
        QVariantList{hourStart} + filter);
    f.bandChanges = QStringLiteral("%1 x").arg(thisHour.size() < 2 ? 0 : contestBandChanges(thisHour));
    f.lastBandChange = contestLastBandChangeText(lastHour, utc);
    // Works on the list as passed in; the station filter is not applied to it here.
    const ContestOnOffTimes t = contestOnOffTimes(allQsos, currentOp);
    f.allOn = contestHoursText(t.allOn);
    f.allOff = contestHoursText(t.allOff);
    f.opOn = contestHoursText(t.opOn);
    f.opOff = contestHoursText(t.opOff);
    return f;
}

} // namespace tvk::contest
