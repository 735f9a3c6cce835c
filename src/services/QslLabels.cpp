/*
 * Turns a list of QSOs into printed QSL labels: grouping and sorting them, composing their text
 * lines and placing them on label sheets. buildQslLabels picks the own callsign for each QSO,
 * groups by station, splits groups that exceed a label's capacity and sorts the result. The text
 * functions then work on one finished label each, while placeLabels needs just the stock and a
 * count. LabelLayoutState holds the chosen stock, and the remaining functions keep no state
 * between calls.
 */
#include "services/QslLabels.h"

#include <QObject>

#include <algorithm>

#include "common/MyCommonFucs.h"
#include "logbook/DateTVK.h"
#include "platform/UserDefaults.h"

namespace tvk::services::labels {

// The first value of each row equals its index, because apply uses the stored number directly as
// the index; inserting or reordering rows would change what a saved choice means. Single-label
// stocks can have zero pitches, since their column and row are both 0, and they carry no matrix
// name.
const std::array<LabelStock, kStockCount> &labelStocks()
{
    static const std::array<LabelStock, kStockCount> table = {{
        {0, "QslLabel3475_ViewController", 3, 8, 4, 198.0, 102.0, 3.0, 11.3, 102.0, 198.4, "matrix3475"},
        {1, "QslLabel5160_ViewController", 3, 10, 2, 189.0, 72.0, 13.5, 36.0, 72.0, 198.0, "matrix5160"},
        {2, "QslLabel3474_ViewController", 3, 8, 4, 198.0, 104.9, 3.0, 3.0, 104.9, 198.4, "matrix3475"},
        {3, "QslLabel4781_ViewController", 2, 6, 4, 275.0, 119.0, 22.7, 59.5, 119.0, 275.0, "matrix_6_2"},
        {4, "QslLabel5163_ViewController", 2, 5, 4, 288.0, 144.0, 12.2, 36.0, 144.0, 299.52, "matrix_5_2"},
        {5, "QslLabelDymo57x32", 1, 1, 2, 161.0, 90.0, 0.0, 0.0, 0.0, 0.0, nullptr},
        {6, "QslLabel5161_ViewController", 2, 10, 1, 288.0, 72.0, 11.232, 36.0, 72.0, 301.536, "matrix_10_2"},
        {7, "QslLabel3653_ViewController", 2, 7, 2, 298.0, 119.9, 0.0, 0.0, 119.9, 298.0, "matrix_7_2"},
        {8, "QslLabel8162_ViewController", 2, 8, 3, 280.91, 96.09, 13.24, 36.91, 96.09, 288.11, "matrix_8_2"},
        {9, "QslLabelDymo57x32_1", 1, 1, 1, 161.0, 90.0, 0.0, 0.0, 0.0, 0.0, nullptr},
        {10, "QslLabel7163_ViewController", 2, 7, 3, 280.91, 108.0, 13.238, 42.94, 108.0, 288.11, "matrix_7_2"},
        {11, "QslLabel3484_ViewController", 2, 8, 3, 297.64, 104.88, 0.0, 0.0, 104.88, 297.64, "matrix_8_2"},
        {12, "QslLabelDymo89x36", 1, 1, 3, 252.3, 102.0, 0.0, 0.0, 0.0, 0.0, nullptr},
        {13, "QslLabel7159_ViewController", 3, 8, 2, 181.42, 96.38, 20.41, 37.02, 96.38, 188.62, "matrix3475"},
        {14, "QslLabelDymo54x25Controller", 1, 1, 1, 153.0, 72.0, 0.0, 0.0, 0.0, 0.0, nullptr},
        {15, "QslLabelDymo102x54Controller", 1, 1, 4, 288.0, 153.0, 0.0, 0.0, 0.0, 0.0, nullptr},
        {16, "QslLabel8462_ViewController", 2, 7, 2, 288.0, 96.0, 11.232, 60.0, 96.0, 301.5, "matrix_7_2"},
        {17, "QslLabelDymo90x29ViewController", 1, 1, 2, 255.12, 82.2, 0.0, 0.0, 0.0, 0.0, nullptr},
        {18, "QslLabel3658_ViewController", 3, 8, 2, 183.12, 95.81, 22.96, 37.7, 95.81, 183.12, "matrix3475"},
        {19, "QslLabel5363_ViewController", 3, 8, 4, 202.5, 99.0, 0.0, 0.0, 99.0, 202.5, "matrix3475"},
        {20, "QslLabelUnknown_1_ViewController", 3, 7, 4, 198.42, 108.0, 0.0, 42.52, 108.0, 198.42, "matrix_7_3"},
        {21, "QslLabel3422_ViewController", 3, 8, 4, 198.4, 99.07, 0.0, 24.6, 99.07, 198.4, "matrix3475"},
        {22, "QslLabelDymo89x41", 1, 1, 3, 252.28, 116.22, 0.0, 0.0, 0.0, 0.0, nullptr},
        {23, "QslLabelDymo90x38", 1, 1, 3, 255.12, 107.72, -1.5, 3.0, 0.0, 0.0, nullptr},
        {24, "QslLabel3477_ViewController", 2, 7, 2, 297.64, 116.22, 0.0, 14.17, 116.22, 297.64, "matrix_7_2"},
        {25, "QslLabel4738_ViewController", 2, 5, 4, 198.4, 144.0, 70.86, 60.94, 144.0, 255.09, "matrix_5_2"},
        {26, "QslLabel4780_ViewController", 4, 10, 1, 137.48, 72.0, 22.67, 60.94, 72.0, 137.48, "matrix_10_4"},
        {27, "QslLabel6032_ViewController", 3, 8, 4, 180.0, 96.09, 20.55, 36.57, 96.09, 187.09, "matrix3475"},
        {28, "QslLabel3651_ViewController", 4, 10, 2, 148.818, 84.188, 0.0, 0.0, 84.188, 148.818, "matrix_10_4"},
        {29, "QslLabel3652_ViewController", 3, 7, 4, 198.0, 119.9, 0.0, 0.0, 119.9, 198.4, "matrix_7_3"},
        {30, "QslLabel3489_ViewController", 3, 10, 2, 198.0, 84.0, 0.0, 0.0, 84.0, 198.0, "matrix5160"},
        {31, "QslLabel3664_ViewController", 3, 8, 2, 198.0, 95.81, 0.0, 37.7, 95.81, 198.0, "matrix3475"},
    }};
    return table;
}

// Negative numbers select entry 0. A number past the table returns false and keeps the previous
// stock, whereas a stock without a matrix also returns false but has become the current one.
bool LabelLayoutState::apply(qint64 storedNumber)
{
    const qint64 n = std::max<qint64>(storedNumber, 0);
    if (n >= kStockCount)
        return false;
    m_stock = labelStocks()[size_t(n)];
    return m_stock->matrix != nullptr;
}

// Entry 0 stands in until apply has accepted a number, so callers get a usable stock in either
// case.
const LabelStock &LabelLayoutState::stock() const
{
    return m_stock ? *m_stock : labelStocks()[0];
}

// Returns one list per sheet, each label with its running index from 0 to count - 1. Cells fill
// left to right, then top to bottom. With 3 columns, 10 rows and the cell at column 1, row 2,
// normal mode starts there and puts 23 labels on the first sheet; last mode starts at the top left
// and ends the first sheet after 8. Later sheets are filled from the first cell in both modes.
QList<QList<PlacedLabel>> placeLabels(const LabelStock &stock, int count, bool lastMode, LabelCell cell)
{
    QList<QList<PlacedLabel>> pages;
    // At least one column and row keeps the clamp ranges below valid and lets each sheet take a
    // label.
    const int columns = std::max(stock.columns, 1), rows = std::max(stock.rows, 1);
    cell.column = std::clamp(cell.column, 0, columns - 1);
    cell.row = std::clamp(cell.row, 0, rows - 1);
    LabelCell pos = lastMode ? LabelCell{} : cell;
    // In last mode the first sheet ends at the cell.
    bool stopPending = lastMode;
    QList<PlacedLabel> page;
    for (int i = 0; i < count; ++i) {
        // The frame's y is measured from the bottom edge of the paper while row 0 is the top row,
        // so rows are counted backwards. With 10 rows, bottom 36 and pitch 72, row 0 lies at 36 +
        // 9 * 72 = 684.
        page.append({i, QRectF(stock.left + pos.column * stock.horizontalPitch,
                               stock.bottom + (rows - 1 - pos.row) * stock.verticalPitch, stock.width, stock.height)});
        bool endPage = false;
        // Tested before the position advances, so the label in the chosen cell still belongs to
        // this sheet. Clearing the flag lets the next sheets run full.
        if (stopPending && pos == cell) {
            stopPending = false;
            endPage = true;
        } else if (++pos.column >= columns) {
            pos.column = 0;
            endPage = ++pos.row >= rows;
        }
        if (endPage) {
            pages.append(page);
            page.clear();
            pos = {};
        }
    }
    // The last sheet is usually not full and has not been appended by the loop; a count of 0
    // yields no sheet.
    if (!page.isEmpty())
        pages.append(page);
    return pages;
}

// Converts a bottom-based frame to top-based coordinates. On a paper height of 792, a frame at y
// 684 with height 72 gets y 792 - 684 - 72 = 36.
QRectF topDownRect(const QRectF &frame, double paperHeight)
{
    return QRectF(frame.x(), paperHeight - frame.y() - frame.height(), frame.width(), frame.height());
}

// The end is exclusive, so a QSO at exactly that moment no longer matches. Periods with an invalid
// start or end are skipped, and of overlapping periods the first in the list wins.
QString callsignForDate(const QDateTime &date, const QList<logbook::FormerCallsign> &former, const QString &current)
{
    // A QSO made on the first day of a former call belongs to that call.
    for (const auto &f : former)
        if (f.start.isValid() && f.end.isValid() && f.start <= date && f.end > date)
            return f.callsign;
    return current;
}

// "DL/K1ABC/P" gives "K1ABC". On equal lengths the earlier part stays, because only a longer one
// replaces it.
QString longestCallPart(const QString &call)
{
    QString best;
    for (const QString &part : call.split(u'/'))
        if (part.size() > best.size())
            best = part;
    return best;
}

// Splits two entities by call area so that their labels sort by district. For 150, "VK2ABC" with
// prefix "VK" becomes "VK2".
QString refinedSortKey(const QString &dxcc, qint64 adif, const QString &sortCall)
{
    const auto digitAt = [&](int i) { return i < sortCall.size() && sortCall.at(i).isDigit(); };
    QString key = dxcc;
    if (adif == 150 && sortCall.size() >= 4)
        key += sortCall.at(2);
    if (adif == 291) {
        // For 291 the digit's position matters: "K4ABC" gives "K4", but "KA4ABC" gives "K4X". The
        // third character is tested last and overrides the second; with a digit in neither place
        // the prefix stays.
        if (digitAt(1))
            key = QStringLiteral("K") + sortCall.at(1);
        if (digitAt(2))
            key = sortCall.at(2) == u'4' ? QStringLiteral("K4X") : QStringLiteral("K") + sortCall.at(2);
    }
    return key;
}

namespace {
QString textOrEmpty(const QString &s)
{
    return s.isNull() ? QString(u""_qs) : s;
}
} // namespace

// Takes the list by value because it is consumed while grouping.
QList<QslLabel> buildQslLabels(logbook::QsoList working, const QString &myCall,
                               const QList<logbook::FormerCallsign> &former, int qsosPerLabel, const EntityOf &entityOf)
{
    // Sorting by time first makes the QSOs inside each label chronological, as grouping keeps
    // their order.
    std::stable_sort(working.begin(), working.end(),
                     [](const logbook::QsoClass &a, const logbook::QsoClass &b) { return a.sqlDateTime < b.sqlDateTime; });
    // Must precede the grouping, which compares the own callsign: QSOs made under different own
    // calls do not share a label.
    for (auto &q : working)
        q.myCallsign = callsignForDate(q.dateTime, former, myCall);
    QList<QslLabel> labels;
    while (!working.isEmpty()) {
        // A copy, since the working list is replaced below while this QSO is still being compared.
        // It matches itself, so each pass shortens the list and the loop ends.
        const logbook::QsoClass f = working.first();
        QslLabel label;
        label.callsign = f.callsign;
        label.myCallsign = f.myCallsign;
        label.manager = textOrEmpty(f.manager);
        // With a manager the label sorts under the manager's call, and the entity lookup uses that
        // call too, since the card travels there.
        label.sortCall = label.manager.isEmpty() ? longestCallPart(f.callsign) : label.manager;
        if (entityOf) {
            const auto [prefix, adif] = entityOf(label.sortCall);
            label.dxcc = prefix;
            label.adif = adif;
        }
        if (isSatellite(f)) {
            label.qsos.append(f);
            working.removeFirst();
        } else {
            logbook::QsoList rest;
            for (const auto &q : working) {
                if (textOrEmpty(q.callsign) == textOrEmpty(f.callsign) && textOrEmpty(q.manager) == label.manager &&
                    textOrEmpty(q.myCallsign) == textOrEmpty(f.myCallsign))
                    label.qsos.append(q);
                else
                    rest.append(q);
            }
            working = rest;
        }
        labels.append(label);
    }
    // Runs before the split so that continuation labels copy the refined key.
    for (auto &l : labels)
        l.dxcc = refinedSortKey(l.dxcc, l.adif, l.sortCall);
    const int per = std::max(qsosPerLabel, 1);
    QList<QslLabel> extra;
    // With 4 per label, 10 QSOs become 4 + 4 + 2. Continuations go to a separate list, because
    // appending to labels here would invalidate the running loop, and the original is cut last
    // since they are taken from it.
    for (auto &l : labels) {
        for (qsizetype from = per; from < l.qsos.size(); from += per) {
            QslLabel more = l;
            more.qsos = l.qsos.mid(from, per);
            extra.append(more);
        }
        l.qsos = l.qsos.mid(0, per);
    }
    labels += extra;
    // Labels for one manager end up together. The sort is stable and continuations were appended
    // at the end, so they stay behind the first label of their group.
    std::stable_sort(labels.begin(), labels.end(), [](const QslLabel &a, const QslLabel &b) {
        if (a.dxcc != b.dxcc)
            return a.dxcc < b.dxcc;
        if (a.sortCall != b.sortCall)
            return a.sortCall < b.sortCall;
        return a.callsign < b.callsign;
    });
    return labels;
}

// Pads on the left and does not cut: longer text is returned whole and pushes the following
// columns to the right.
QString padAddBeginning(const QString &text, int length)
{
    return text.size() >= length ? text : QString(length - text.size(), u' ') + text;
}

// Centres the text in exactly length characters, cutting longer text. "CW" in 9 gets 3 spaces on
// each side, which makes 8, and the odd space goes in front.
QString padToMid(const QString &text, int length)
{
    if (text.size() > length)
        return text.left(length);
    QString out = text;
    if (length - text.size() >= 2) {
        const QString side((length - text.size()) / 2, u' ');
        out = side + out + side;
    }
    if (out.size() < length)
        out.prepend(u' ');
    return out;
}

// Column widths after the date are 5, 9 and 4, so lines align only in a fixed-width font.
QString qsoLine(const logbook::QsoClass &qso, const QString &bandText)
{
    return u' ' + logbook::qslDateTime(qso.dateTime) + padAddBeginning(bandText, 5) + padToMid(qso.mode, 9) +
           padAddBeginning(qso.rsttx, 4);
}

QString rigKey(int tag)
{
    return QStringLiteral("QslRigPerBandText_") + QString::number(tag);
}

// Slot 0 holds the general text that rigLine falls back to, and slots 1 to 12 come from tags 901
// to 912. Slot 20 is read from tag 915, outside the pattern. The slots between stay null, which
// rigLine treats as no text of their own.
QStringList readRigTexts()
{
    auto &d = platform::UserDefaults::standard();
    QStringList texts(kRigSlots);
    texts[0] = d.stringForKey(rigKey(900));
    for (int i = 1; i <= 12; ++i)
        texts[i] = d.stringForKey(rigKey(900 + i));
    texts[20] = d.stringForKey(rigKey(915));
    return texts;
}

bool isSatellite(const logbook::QsoClass &qso)
{
    return qso.satName.size() >= 2;
}

// Names a band's rig only when the label holds a single QSO, because several QSOs may be on
// different bands. The satellite case comes before the band lookup, and an index outside the list
// or an empty slot yields the general text.
QString rigLine(const QslLabel &label, const QStringList &rigTexts)
{
    const QString fallback = rigTexts.value(0);
    if (label.qsos.size() != 1)
        return fallback;
    const auto &q = label.qsos.first();
    if (isSatellite(q))
        return QStringLiteral("Via satellite: %1 TX: %2 RX: %3").arg(q.satName, q.band, q.satRxBand);
    const qint64 index = common::MyCommonFucs::band2xBand(q.band);
    const QString own = index >= 0 && index < rigTexts.size() ? rigTexts.at(int(index)) : QString();
    return own.isEmpty() ? fallback : own;
}

QString replaceMyCall(const QString &text, const QString &myCall)
{
    QString out = text;
    return out.replace(QStringLiteral("<MYCALL>"), myCall);
}

// Returns exactly four lines in every case, so callers can address them by position. QSOs after
// the fourth are not printed, so labels should be built with at most 4 each.
QStringList qsoLines(const QslLabel &label, const SwlOptions &swl)
{
    QStringList lines;
    if (label.qsos.isEmpty())
        return {QString(), QString(), QString(), QString()};
    const auto &first = label.qsos.first();
    const bool satOnly = label.qsos.size() == 1 && isSatellite(first);
    lines << qsoLine(first, satOnly ? QStringLiteral("SAT") : first.band);
    // In this mode just the first QSO is used, and the remaining two lines are empty instead of
    // dashes. The field choice is clamped, so a stored value of 7 reads user_4.
    if (swl.on) {
        const QString fields[] = {first.user_1, first.user_2, first.user_3, first.user_4};
        QString second = QStringLiteral("You wkd: ") + fields[std::clamp(swl.userField, 0, 3)];
        if (swl.youGave)
            second += QStringLiteral(" You gave: %1").arg(first.rstrx);
        lines << second << QString() << QString();
        return lines;
    }
    for (int i = 1; i < 4; ++i)
        lines << (i < label.qsos.size() ? qsoLine(label.qsos[i], label.qsos[i].band) : QStringLiteral("-   -   -"));
    return lines;
}

// Offers wordings from longest to shortest: two with a manager, three without, so callers must not
// assume a fixed count.
QStringList routeTexts(const QslLabel &label)
{
    if (!label.manager.isEmpty())
        return {QStringLiteral("To: %1 via %2").arg(label.callsign, label.manager),
                QStringLiteral("%1 via %2").arg(label.callsign, label.manager)};
    return {QStringLiteral("To radio: %1").arg(label.callsign), QStringLiteral("To: %1").arg(label.callsign),
            label.callsign};
}

QString qsoCountText(int qsos)
{
    return qsos == 1 ? QObject::tr("There is one QSO to print") : QObject::tr("There are %1 QSOs to print").arg(qsos);
}

// 65 labels at 30 per sheet read as 2 sheets + 5. The count assumes sheets filled from the first
// cell and does not include a start position given to placeLabels.
QString labelCountText(int labels, int perSheet)
{
    if (labels == 1)
        return QObject::tr("There is one Label to print");
    const int per = std::max(perSheet, 1);
    return QObject::tr("There are %1 labels to print (%2 sheets + %3 label)").arg(labels).arg(labels / per).arg(labels % per);
}

} // namespace tvk::services::labels
