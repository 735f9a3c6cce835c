#pragma once
// Label stocks and the placement of labels on sheets; the QSL labels made
// from a queue of QSOs (grouping by station, splitting, bureau order) and
// the texts printed on them. No widgets and no printer here.
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

#include "logbook/LogbookServices.h"
#include "logbook/QsoClass.h"

namespace tvk::services::labels {

// One label stock; sizes in points (1/72 inch), y measured up from the paper's lower edge.
struct LabelStock {
    int number = 0;
    const char *layout = "";
    int columns = 1;
    int rows = 1;
    int qsosPerLabel = 1;
    double width = 0, height = 0, left = 0, bottom = 0, verticalPitch = 0, horizontalPitch = 0;
    const char *matrix = nullptr;  // first-label grid, none for single labels
    int labelsPerSheet() const { return columns * rows; }
};
inline constexpr int kStockCount = 32;
const std::array<LabelStock, kStockCount> &labelStocks();

// The stock in force, as the label windows keep it between set-ups.
class LabelLayoutState {
public:
    // A negative number counts as 0; above 31 the previous stock stays and no matrix is shown.
    // Answers whether a first-label matrix is to be shown.
    bool apply(qint64 storedNumber);
    // Stock 0 until one was applied.
    const LabelStock &stock() const;
    // One QSO per label in SWL mode.
    int qsosPerLabel(bool swl) const { return swl ? 1 : stock().qsosPerLabel; }
    // The SWL option is offered for two or more QSOs per label.
    bool swlEnabled() const { return stock().qsosPerLabel >= 2; }

private:
    std::optional<LabelStock> m_stock;
};

struct LabelCell {
    int column = 0;
    int row = 0;
    bool operator==(const LabelCell &) const = default;
};
struct PlacedLabel {
    int index;      // into the list of labels
    QRectF frame;   // x, y (up from the lower edge), width, height in points
};
// Pages of labels in printing order. lastMode: the cell is the last label of the first sheet.
QList<QList<PlacedLabel>> placeLabels(const LabelStock &stock, int count, bool lastMode, LabelCell cell);
// A frame with y up from the lower edge, as a rectangle with y down from the top of the paper.
QRectF topDownRect(const QRectF &frame, double paperHeight);

// ----- QSL labels -----
struct QslLabel {
    QString callsign;
    QString myCallsign;
    QString manager;
    QString sortCall;
    QString dxcc;
    qint64 adif = 0;
    logbook::QsoList qsos;
};
// The entity prefix and ADIF number of a call.
using EntityOf = std::function<std::pair<QString, qint64>(const QString &call)>;

// The own call at a date: a former call from its start day (inclusive) to before its end.
QString callsignForDate(const QDateTime &date, const QList<logbook::FormerCallsign> &former, const QString &current);
// The longest "/"-separated part (the first of equal ones).
QString longestCallPart(const QString &call);
// Grouped by call, manager and own call, split to qsosPerLabel, in bureau order.
QList<QslLabel> buildQslLabels(logbook::QsoList working, const QString &myCall,
                               const QList<logbook::FormerCallsign> &former, int qsosPerLabel, const EntityOf &entityOf);
// Call areas of Australia (150) and the USA (291) in the sort key.
QString refinedSortKey(const QString &dxcc, qint64 adif, const QString &sortCall);

QString padAddBeginning(const QString &text, int length);
QString padToMid(const QString &text, int length);
// One QSO line; bandText replaces the band (a satellite label shows "SAT").
QString qsoLine(const logbook::QsoClass &qso, const QString &bandText);
inline constexpr int kRigSlots = 21;
// The 21 rig texts, from "QslRigPerBandText_" + 900...912 and 915.
QStringList readRigTexts();
QString rigKey(int tag);
bool isSatellite(const logbook::QsoClass &qso);
QString rigLine(const QslLabel &label, const QStringList &rigTexts);
QString replaceMyCall(const QString &text, const QString &myCall);
// The four QSO lines; swl: second line for the listener.
struct SwlOptions {
    bool on = false;
    int userField = 0;  // 0..3 for user_1..user_4
    bool youGave = false;
};
QStringList qsoLines(const QslLabel &label, const SwlOptions &swl);
// Route texts tried in order until one fits.
QStringList routeTexts(const QslLabel &label);

QString qsoCountText(int qsos);
QString labelCountText(int labels, int perSheet);

} // namespace tvk::services::labels
