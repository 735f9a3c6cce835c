/*
 * Prepares, reads, words and stores QTC series without any window. For sending, the offer query
 * picks QSOs and makeOutgoingQtc turns each into a line. For receiving, text is split into lines
 * of three words, with short times completed from the line before. Both directions end in
 * storeSeries, which writes the lines and the partner's points in one transaction. The row id
 * copied from the QSO is what later lets a sent series mark its QSOs as reported, so it must
 * survive any editing of the list.
 */
#include "contestwindow/QtcTraffic.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

#include "contest/store/C_LogModel.h"

namespace tvk::contest {

// ---------------------------------------------------------------- sending

qint64 qtcOfferCount(qint64 valid, qint64 available)
{
    // With 7 valid and 5 available, min(5, 3) offers 3; with 12 valid the difference is -2 and the
    // offer is 0.
    return std::max<qint64>(0, std::min(available, kQtcsPerPartner - valid));
}

QString qtcSeriesText(qint64 seriesNumber, qint64 count) { return QStringLiteral("%1/%2").arg(seriesNumber).arg(count); }

QString qtcOfferQuery()
{
    // A QSO whose m3 was never written has not been reported either.
    return QStringLiteral("SELECT * FROM logbook WHERE IFNULL(callsign,'') <> ? AND IFNULL(m3,'') <> 'X' "
                          "ORDER BY datetime, id LIMIT ?");
}

// The order matches the placeholders of qtcOfferQuery: the partner first, then the limit. A
// negative count becomes 0, which selects no rows.
QVariantList qtcOfferValues(const QString &partner, qint64 count) { return {partner, std::max<qint64>(0, count)}; }

QtcClass makeOutgoingQtc(const C_QsoClass &qso, const QtcOutContext &ctx)
{
    QtcClass q;
    // This is the row of the reported QSO; storeSeries writes the "X" in m3 to it.
    q.rowId = qso.rowid;
    q.sqlDateTime = ctx.now.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    q.fromCallsign = ctx.partner;
    q.band = ctx.band;
    q.mode = ctx.mode;
    q.points = 0;
    q.qtcWasSent = true;
    q.seriesNumber = ctx.seriesText;
    q.trx = ctx.trx;
    // Two times are kept apart: sqlDateTime is the moment the line was made, qtcTime the UTC time
    // of the QSO, so 09:05 becomes "0905".
    q.qtcTime = QLocale(QLocale::German, QLocale::Germany).toString(qso.dateTime.toUTC().time(), QStringLiteral("HHmm"));
    q.qtcCall = qso.callsign;
    q.qtcNumber = qso.numAllRx;
    return q;
}

QString qtcExchangedText(qint64 valid)
{
    return valid == 0 ? QStringLiteral("No QTCs exchanged yet.") : QStringLiteral("%1 QTCs already exchanged.").arg(valid);
}

QtcOutButtons qtcOutButtonsFor(int selectedRows)
{
    if (selectedRows == 1)
        return {.send = true, .remove = true, .defaultButton = QtcDefaultButton::Send};
    // Lines go out one at a time, so a multiple selection can only be removed.
    if (selectedRows > 1)
        return {.send = false, .remove = true, .defaultButton = QtcDefaultButton::None};
    return {};
}

QtcSendStep qtcSendStep(int row, int rowCount)
{
    if (row + 1 < rowCount)
        return {.nextRow = row + 1, .saveIsDefault = false};
    return {.nextRow = -1, .saveIsDefault = true};
}

// ---------------------------------------------------------------- receiving

namespace {

// The integer a text starts with, as a number field reads it ("3x" is 3, "x" is 0).
qint64 leadingInteger(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    qint64 value = 0;
    // isDigit also accepts digits of other scripts; the bound of 128 leaves only ASCII, which the
    // subtraction of '0' relies on.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        value = value * 10 + (t[i].unicode() - '0');
        // Stopping here keeps a long run of digits from overflowing, and the value is already far
        // above what expectedQtcsFromSeries accepts.
        if (value > 1000000)
            break;  // far beyond any series
    }
    return negative ? -value : value;
}

QString qtcTextForParsing(const QString &text)
{
    // Line breaks are kept, as parseReceivedQtcs splits on them afterwards.
    QString t = text.toUpper();
    t.replace(u'-', u' ');
    t.replace(u'_', u' ');
    return t;
}

} // namespace

int expectedQtcsFromSeries(const QString &seriesText)
{
    // "12/10" gives 10, while "12", "12/0" and "12/150" all give 99.
    const QStringList parts = seriesText.split(u'/');
    if (parts.size() != 2)
        return kQtcsUnknownCount;
    const qint64 count = leadingInteger(parts[1]);
    return count < 1 || count > kQtcsUnknownCount ? kQtcsUnknownCount : int(count);
}

// Only the space character separates words; a tab stays inside its word.
QStringList qtcWords(const QString &line) { return line.split(u' ', Qt::SkipEmptyParts); }

QString completeQtcTime(const QString &typed, const QString &previousTime)
{
    if (typed.size() >= 4 || previousTime.size() != 4)
        return typed;
    // "7" after "1342" takes "134" and becomes "1347"; "45" takes "13" and becomes "1345".
    return previousTime.left(4 - typed.size()) + typed;
}

std::optional<QtcClass> receivedQtcFromWords(const QStringList &words, const QString &previousTime,
                                             const QDateTime &now)
{
    if (words.size() != 3)
        return std::nullopt;
    // Partner, band, mode, station and series text stay unset here; saveReceivedQtcs fills them
    // for the whole list.
    QtcClass q;
    q.qtcWasSent = false;
    q.points = 0;
    q.sqlDateTime = now.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    q.qtcTime = completeQtcTime(words[0], previousTime);
    q.qtcCall = words[1];
    q.qtcNumber = words[2];
    return q;
}

std::optional<Alert> qtcEntryRefusal(const QString &typed)
{
    // The typed line is split as it stands, so words joined by "-" count as one here, unlike in
    // parseReceivedQtcs.
    if (qtcWords(typed).size() == 3)
        return std::nullopt;
    return Alert{QStringLiteral("Wrong entry!"), QStringLiteral("Three parts separated by a space are required.")};
}

QtcParseResult parseReceivedQtcs(const QString &text, const QString &previousTime, const QDateTime &now)
{
    QtcParseResult out;
    QString previous = previousTime;
    const QStringList lines = qtcTextForParsing(text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Splitting at the line feed leaves the carriage return of a CRLF ending, which would
        // otherwise stick to the number word.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Blank lines are counted too, so the number matches the line the operator sees in the
        // text.
        const int number = int(i + 1);
        if (i >= kQtcTextMaxLines) {
            out.skippedLines << number;
            // The list of skipped numbers is bounded as well: at 201 entries, earlier skips
            // included, the loop ends.
            if (out.skippedLines.size() > kQtcTextMaxLines)
                break;  // the rest is not looked at either
            continue;
        }
        // The length is checked before the line is split; 80 characters still pass, 81 do not.
        if (line.size() > kQtcLineMaxLength) {
            out.skippedLines << number;
            continue;
        }
        const std::optional<QtcClass> q = receivedQtcFromWords(qtcWords(line), previous, now);
        if (!q) {
            out.skippedLines << number;
            continue;
        }
        // The completed time is carried on, not the typed one, so a run "1342", "45", "7" reads as
        // 1342, 1345, 1347. A skipped line leaves it unchanged.
        previous = q->qtcTime;
        out.qtcs << *q;
    }
    return out;
}

QString qtcSkippedLinesText(const QList<int> &lines)
{
    if (lines.isEmpty())
        return QString();
    QStringList numbers;
    // At most ten numbers are shown; with twelve skipped lines the text ends in "...".
    for (qsizetype i = 0; i < lines.size() && i < 10; ++i)
        numbers << QString::number(lines[i]);
    if (lines.size() > 10)
        numbers << QStringLiteral("...");
    return QStringLiteral("Lines not read: %1").arg(numbers.join(QStringLiteral(", ")));
}

bool qtcSelectionLooksLikeQtcs(const QString &selection)
{
    // Line breaks do not separate parts here, so "A B" and "C" on two lines count as two parts.
    return qtcTextForParsing(selection).split(u' ').size() >= 3;
}

QtcDefaultButton qtcInDefaultAfterAdd(qsizetype listed, int expected)
{
    // With the unknown count of 99, Add stays the default until 99 lines are listed.
    return listed < expected ? QtcDefaultButton::Add : QtcDefaultButton::Save;
}

QtcInCheck checkQtcIn(const QString &partner, const QString &series)
{
    if (partner.size() < 3)
        return {QtcInField::Partner, {QStringLiteral("Missing data!"), QStringLiteral("Enter a callsign first.")}};
    // The shortest text that passes has the form "1/5"; its form is not checked here.
    if (series.size() < 3)
        return {QtcInField::Series,
                {QStringLiteral("Missing data!"), QStringLiteral("Enter the QTC series number first")}};
    return {};
}

// ---------------------------------------------------------------- messages

QString replaceQtcMacros(const QString &text, const QtcClass *qtc, const QString &myCall, const QString &hisCall)
{
    QString t = text;
    t.replace(QLatin1String("<MY CALL>"), myCall);
    t.replace(QLatin1String("<HIS CALL>"), hisCall);
    t.replace(QLatin1String("<NEW LINE>"), QLatin1String("\r\n"));
    // Without a QTC its placeholders stay in the text unreplaced.
    if (qtc) {
        t.replace(QLatin1String("<QTC SERIES>"), qtc->seriesNumber);
        t.replace(QLatin1String("<QTC TIME>"), qtc->qtcTime);
        t.replace(QLatin1String("<QTC CALL>"), qtc->qtcCall);
        t.replace(QLatin1String("<QTC NUMBER>"), qtc->qtcNumber);
    }
    return t;
}

std::optional<QString> qtcRttyText(RttyRouteKind route, const QString &text, int backspaces)
{
    // The emptiness test follows the clean-up, so a text that keyerSafeText reduces to nothing is
    // not sent, not even as bare backspaces.
    const QString safe = keyerSafeText(text, true);
    if (safe.isEmpty() || route == RttyRouteKind::None)
        return std::nullopt;
    // Only this route honours the backspace count; a negative count adds none.
    if (route == RttyRouteKind::Fldigi)
        return QString(std::max(0, backspaces), QChar(8)) + safe;
    return rttyRouteText(route, safe);
}

namespace {

QString qtcKey(const char *kind, QtcDirection direction, const QString &mode, int n)
{
    const char *dir = direction == QtcDirection::Out ? "Out" : "In";
    // CW, Out and 3 give "C_QTC_CW_Out_Macro_3". Other modes have no such settings and get an
    // empty key, which callers must expect.
    QString m;
    if (mode == QLatin1String("CW"))
        m = QStringLiteral("CW");
    else if (mode == QLatin1String("RTTY"))
        m = QStringLiteral("RTTY");
    else
        return QString();
    return QStringLiteral("C_QTC_%1_%2_%3_%4").arg(m, QLatin1String(dir), QLatin1String(kind)).arg(n);
}

} // namespace

QString qtcMacroKey(QtcDirection direction, const QString &mode, int n)
{
    const int last = direction == QtcDirection::Out ? 6 : 7;
    return n >= 1 && n <= last ? qtcKey("Macro", direction, mode, n) : QString();
}

QString qtcButtonKey(QtcDirection direction, const QString &mode, int n)
{
    // Phone has titles for receiving only, six of them; sending in SSB falls through to qtcKey and
    // gets an empty key.
    if (direction == QtcDirection::In && mode == QLatin1String("SSB"))
        return n >= 1 && n <= 6 ? QStringLiteral("C_QTC_Phone_In_Button_%1").arg(n) : QString();
    return n >= 1 && n <= 5 ? qtcKey("Button", direction, mode, n) : QString();
}

// ---------------------------------------------------------------- storing

namespace {

// The QSO marks (sent series only), the lines and the partner's points in
// one transaction: all of it is stored, or nothing and the series stays
// with the operator.
QtcSaveOutcome storeSeries(C_LogModel &store, const QtcList &qtcs, const QString &partner, const QString &myCall,
                           bool markQsos)
{
    QtcSaveOutcome outcome;
    // Each failed step leaves the lambda with false, so later steps are not tried and the result
    // counts as not stored.
    const bool stored = store.inTransaction([&] {
        if (markQsos)
            for (const QtcClass &q : qtcs)
                if (!store.updateLogbookField(QStringLiteral("m3"), q.rowId, QStringLiteral("X")))
                    return false;
        const SaveReport report = store.saveQtcArray(qtcs);
        if (!report.allStored())
            return false;
        outcome.stored = report.stored;
        // The points come last because they are counted again from lines that must already be in
        // the store.
        return store.updateQtcPointsFor(partner, myCall);
    });
    // The count was set before the points update, which may still have failed, so it is taken back
    // here.
    if (!stored)
        outcome.stored = 0;
    outcome.saved = stored;
    return outcome;
}

} // namespace

QtcSaveOutcome saveSentQtcs(C_LogModel &store, QtcList qtcs, const QString &seriesText, const QString &partner,
                            const QString &myCall)
{
    // The list is a copy, so the caller's lines keep their series text and points if the save
    // fails.
    for (QtcClass &q : qtcs) {
        q.seriesNumber = seriesText;
        q.points = 0;
    }
    return storeSeries(store, qtcs, partner, myCall, true);
}

QtcSaveOutcome saveReceivedQtcs(C_LogModel &store, QtcList qtcs, const QtcInContext &ctx, const QString &myCall)
{
    for (QtcClass &q : qtcs) {
        q.seriesNumber = ctx.seriesText;
        q.fromCallsign = ctx.partner;
        q.band = ctx.band;
        q.mode = ctx.mode;
        q.trx = ctx.trx;
    }
    // No QSOs are marked: these lines report the partner's contacts, and their row ids name no QSO
    // of this log.
    return storeSeries(store, qtcs, ctx.partner, myCall, false);
}

QString unsentQtcLine(QtcUnsent why)
{
    switch (why) {
    case QtcUnsent::NoKeyer:
        return QCoreApplication::translate("QtcTraffic", "No keyer is connected (Preferences, Keyer): the QTC was not "
                                                         "sent.");
    case QtcUnsent::EmptyMessage:
        return QCoreApplication::translate("QtcTraffic", "QTC message 6 is empty (Contest Preferences, QTC): the QTC "
                                                         "was not sent.");
    case QtcUnsent::NoRttyRoute:
        return QCoreApplication::translate("QtcTraffic", "Contest Preferences, RTTY: \"Send with\" is None: the QTC "
                                                         "was not sent.");
    case QtcUnsent::RouteFailed:
        return QCoreApplication::translate("QtcTraffic", "The RTTY route (Contest Preferences, RTTY) did not take the "
                                                         "text: the QTC was not sent.");
    case QtcUnsent::ModeWithoutRoute:
        return QCoreApplication::translate("QtcTraffic", "Nothing sends QTCs in this mode: the QTC was not sent.");
    }
    // Reached by a value without a case above; a new reason needs its own text or the window gets
    // an empty line.
    return QString();
}

} // namespace tvk::contest
