#pragma once
// QTC traffic of the WAE contests without widgets (who may send or receive
// is the menu gate's): the series offered to a partner, the received lines typed or parsed from
// decoder text, the message placeholders and storing a series (the "X" in
// m3 of every reported QSO and the partner's points anew).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

#include "contest/framework/Contests.h"
#include "contest/store/C_QsoClass.h"
#include "contest/store/QtcClass.h"
#include "contestwindow/ContestMessages.h"

namespace tvk::contest {

class C_LogModel;

// A partner exchanges at most this many scoring QTCs.
inline constexpr qint64 kQtcsPerPartner = 10;
// The count a received series text gives when it names none.
inline constexpr int kQtcsUnknownCount = 99;
// Bounds of the received text the parser reads.
inline constexpr int kQtcTextMaxLines = 200;
inline constexpr int kQtcLineMaxLength = 80;

// ---- sending

// How many QTCs the partner may still get: min(available, 10 - valid), never below 0.
qint64 qtcOfferCount(qint64 valid, qint64 available);
QString qtcSeriesText(qint64 seriesNumber, qint64 count);
// The oldest QSOs not yet reported, never the partner's own: the statement
// and its bound values for the store.
QString qtcOfferQuery();
QVariantList qtcOfferValues(const QString &partner, qint64 count);
// One line of a series to send, made from the QSO it reports.
struct QtcOutContext {
    QString partner, band, mode, seriesText, trx;
    QDateTime now;
};
QtcClass makeOutgoingQtc(const C_QsoClass &qso, const QtcOutContext &ctx);
// "No QTCs exchanged yet." or "%lu QTCs already exchanged.".
QString qtcExchangedText(qint64 valid);

// The state of the QTC-out buttons for a selection.
enum class QtcDefaultButton { None, Add, Send, Save, Parse };
struct QtcOutButtons {
    bool send = false;
    bool remove = false;
    QtcDefaultButton defaultButton = QtcDefaultButton::None;
};
QtcOutButtons qtcOutButtonsFor(int selectedRows);

// After Send on `row`: the row scores, and the next row is selected; past
// the last row nothing is selected and Save becomes the default.
struct QtcSendStep {
    int nextRow = -1;  // -1: none selected
    bool saveIsDefault = false;
};
QtcSendStep qtcSendStep(int row, int rowCount);

// ---- receiving

// The count m of the series text "n/m"; 99 when the text gives none.
int expectedQtcsFromSeries(const QString &seriesText);
// The parts of a line split at single spaces, empty parts dropped.
QStringList qtcWords(const QString &line);
// A short typed time takes its leading digits from the previous four-digit one.
QString completeQtcTime(const QString &typed, const QString &previousTime);
// One received line from its three words; nullopt unless there are exactly three.
std::optional<QtcClass> receivedQtcFromWords(const QStringList &words, const QString &previousTime,
                                             const QDateTime &now);
// The refusal of a typed line that is not three words.
std::optional<Alert> qtcEntryRefusal(const QString &typed);

struct QtcParseResult {
    QtcList qtcs;
    // 1-based numbers of the non-empty lines that gave no QTC (too long,
    // not three words, beyond the line bound).
    QList<int> skippedLines;
};
// Upper-cased, "-" and "_" read as blanks; one QTC per line of three words.
QtcParseResult parseReceivedQtcs(const QString &text, const QString &previousTime, const QDateTime &now);
// "Lines not read: 2, 5" or empty.
QString qtcSkippedLinesText(const QList<int> &lines);
// A selection of decoded text that may hold QTCs: at least three parts
// (empty ones counted) once upper-cased with "-" and "_" as blanks.
bool qtcSelectionLooksLikeQtcs(const QString &selection);
// Add while the list holds fewer than expected, else Save.
QtcDefaultButton qtcInDefaultAfterAdd(qsizetype listed, int expected);

// Which field of the QTC-in window failed, with its alert.
enum class QtcInField { None, Partner, Series };
struct QtcInCheck {
    QtcInField field = QtcInField::None;
    Alert alert;
    bool ok() const { return field == QtcInField::None; }
};
QtcInCheck checkQtcIn(const QString &partner, const QString &series);

// ---- messages

// The placeholders in order; the QTC ones only with a QTC.
QString replaceQtcMacros(const QString &text, const QtcClass *qtc, const QString &myCall, const QString &hisCall);
// The text on the RTTY route for a QTC message: fldigi gets `backspaces`
// backspace characters before it; nothing for an empty text.
std::optional<QString> qtcRttyText(RttyRouteKind route, const QString &text, int backspaces);

// Why a QTC went nowhere, and the line the window shows (the QTC stays
// unsent).
enum class QtcUnsent { NoKeyer, EmptyMessage, NoRttyRoute, RouteFailed, ModeWithoutRoute };
QString unsentQtcLine(QtcUnsent why);

// The settings of the QTC messages and F-key titles.
enum class QtcDirection { Out, In };
QString qtcMacroKey(QtcDirection direction, const QString &mode, int n);
QString qtcButtonKey(QtcDirection direction, const QString &mode, int n);

// ---- storing

struct QtcSaveOutcome {
    bool saved = false;
    qint64 stored = 0;  // lines stored (all of them or none)
};
// A sent series: each line gets the series text and 0 points and its QSO
// the "X" in m3; the marks, the lines and the partner's points, counted
// again, go in as one transaction (all or nothing).
QtcSaveOutcome saveSentQtcs(C_LogModel &store, QtcList qtcs, const QString &seriesText, const QString &partner,
                            const QString &myCall);
// A received series: every line gets the series text, the partner, band,
// mode and station, then as above without any mark (all or nothing).
struct QtcInContext {
    QString seriesText, partner, band, mode, trx;
};
QtcSaveOutcome saveReceivedQtcs(C_LogModel &store, QtcList qtcs, const QtcInContext &ctx, const QString &myCall);

} // namespace tvk::contest
