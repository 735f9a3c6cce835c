// The contest window's callbook side panel: lookups of the worked station,
// the answer table and picture, the station map, the info boxes that list
// QSOs in the log table, and the heading needle. The rules are in
// ContestCallbook; this file applies them to the widgets.
#include "contestwindow/ui/C_WInMain_Controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "contestwindow/ContestCallbook.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "maps/ui/StationMapPanel.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {

// Marks two things: the needle's arrow, and the call lines of an answer whose call did not match.
const QColor kQrzCallRed(255, 59, 48);

// Forwards the store's worked-before grid to the window (the partial-call
// list has a road of its own).
class ContestDxInfoReceiver : public ContestLogDelegate {
public:
    // The window owns this receiver through m_dxInfoReceiver, so the plain pointer back to it
    // needs no guard.
    explicit ContestDxInfoReceiver(C_WInMain_Controller *window) : m_window(window) {}
    void newDxInfoString(const QString &grid) override { m_window->newDxInfoString(grid); }

private:
    C_WInMain_Controller *m_window;
};

// Keeps the side panel's split in step with its shape and reports closing.
class QrzPanelWatcher : public QObject {
public:
    QrzPanelWatcher(C_WInMain_Controller *window, QObject *parent) : QObject(parent), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends the resize event after the widget has taken its new geometry, so
        // qrzPanelResized() already reads the new width and height.
        if (event->type() == QEvent::Resize)
            m_window->qrzPanelResized();
        else if (event->type() == QEvent::Close && event->spontaneous())
            m_window->qrzPanelClosedByUser();  // not when the program closes every window at quit
        // The base returns false, so the panel still gets the event and a close goes through as
        // usual.
        return QObject::eventFilter(watched, event);
    }

private:
    C_WInMain_Controller *m_window;
};

// A compass needle pointing to the heading, with the heading below it.
QPixmap qrzNeedlePixmap(int heading, const QSize &size, const QPalette &palette)
{
    QPixmap pixmap(size);
    // A new QPixmap holds undefined pixels, so it must be filled before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // 14 pixels at the bottom are kept for the heading text. A size of 60 by 74 gives side 60, a
    // circle of radius 29 around (30, 30) and an arrow reaching 26 pixels from the centre.
    const double side = std::min(size.width(), size.height() - 14);
    const QPointF centre(size.width() / 2.0, side / 2.0);
    p.setPen(QPen(palette.color(QPalette::Mid), 1.0));
    p.drawEllipse(centre, side / 2.0 - 1, side / 2.0 - 1);
    // A negative heading means none is known: the circle stays empty and a dash stands below it.
    if (heading >= 0) {
        p.save();
        p.translate(centre);
        // The arrow is laid out pointing up, as y grows downwards, and the painter turns
        // clockwise, so 0 points up and 90 to the right.
        p.rotate(heading);
        QPainterPath arrow;
        const double r = side / 2.0 - 4;
        arrow.moveTo(0, -r);
        arrow.lineTo(r * 0.18, 0);
        arrow.lineTo(0, r * 0.25);
        arrow.lineTo(-r * 0.18, 0);
        arrow.closeSubpath();
        p.fillPath(arrow, kQrzCallRed);
        // The text below is placed in pixmap coordinates, so the shift and turn must be undone
        // first.
        p.restore();
    }
    p.setPen(palette.color(QPalette::WindowText));
    p.drawText(QRectF(0, side, size.width(), size.height() - side), Qt::AlignCenter,
               heading >= 0 ? QStringLiteral("%1\u00BA").arg(heading) : QStringLiteral("-"));
    return pixmap;
}

// Collects the value of each line keyed "call" or "callsign"; newQrzXmlDataAvailable() uses them
// to tell whose answer has come.
QStringList qrzAnswerCalls(const services::CallbookRows &rows)
{
    QStringList calls;
    for (const auto &row : rows)
        if (row.key == QLatin1String("call") || row.key == QLatin1String("callsign"))
            calls << row.text();
    return calls;
}

} // namespace

// disQrz and imageNeedle must exist before this runs, since it connects to the one and draws on
// the other.
void C_WInMain_Controller::buildCallbookPanel()
{
    winQrz = new QWidget(this, Qt::Tool);
    winQrz->setObjectName(QStringLiteral("winQrz"));
    winQrz->setWindowTitle(tr("Callbook"));
    auto *column = new QVBoxLayout(winQrz);
    column->setContentsMargins(4, 4, 4, 4);
    splitViewQrz = new QSplitter(Qt::Vertical, winQrz);
    auto *answer = new QWidget(splitViewQrz);
    auto *rows = new QVBoxLayout(answer);
    rows->setContentsMargins(0, 0, 0, 0);
    segXmlSource = new QComboBox(answer);
    segXmlSource->setObjectName(QStringLiteral("segXmlSource"));
    // The position in this list is the service number: it is stored in the settings and passed to
    // the lookup and to qrzLineAddress(). Reordering the entries would change what a saved choice
    // means.
    segXmlSource->addItems({QStringLiteral("HamQTH"), QStringLiteral("QRZ"), QStringLiteral("QRZCQ"),
                            QStringLiteral("QRZ.ru"), QStringLiteral("HamCall")});
    tableQrz = new QTableWidget(0, 2, answer);
    tableQrz->setObjectName(QStringLiteral("tableQrz"));
    tableQrz->setHorizontalHeaderLabels({tr("Key"), tr("Value")});
    tableQrz->horizontalHeader()->setStretchLastSection(true);
    tableQrz->verticalHeader()->hide();
    tableQrz->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableQrz->setSelectionBehavior(QAbstractItemView::SelectRows);
    imageStationImage = new QLabel(answer);
    imageStationImage->setObjectName(QStringLiteral("imageStationImage"));
    imageStationImage->setAlignment(Qt::AlignCenter);
    imageStationImage->setMinimumHeight(120);
    // This maximum is also the height getXmlPicture() scales a picture to.
    imageStationImage->setMaximumHeight(200);
    rows->addWidget(segXmlSource);
    rows->addWidget(tableQrz, 1);
    rows->addWidget(imageStationImage);
    mapPanel = new maps::StationMapPanel(maps::StationMapSettings::contestWindow(), &m_defaults, splitViewQrz);
    mapPanel->setObjectName(QStringLiteral("mapView"));
    // Adding the widgets explicitly fixes their order, answer first and map second; a saved
    // divider state records sizes by position.
    splitViewQrz->addWidget(answer);
    splitViewQrz->addWidget(mapPanel);
    column->addWidget(splitViewQrz);
    winQrz->resize(420, 640);
    winQrz->installEventFilter(new QrzPanelWatcher(this, winQrz));

    m_dxInfoReceiver = std::make_unique<ContestDxInfoReceiver>(this);
    // A stored number outside the five entries is pulled to the nearest one, so 9 selects entry 4.
    segXmlSource->setCurrentIndex(int(std::clamp<qint64>(m_defaults.integerForKey(kQrzSourceIndexKey), 0, 4)));
    // The activated signal comes only from the user's choice, so setting the index from code
    // starts no lookup.
    connect(segXmlSource, &QComboBox::activated, this, [this] { segXmlSourceChanged(); });
    connect(tableQrz, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { doubleClickInQrzTable(row); });
    connect(disQrz, &QCheckBox::toggled, this, [this] { disQrzChanged(); });
    // Stores the divider under the key for the current orientation. The pairing of orientation and
    // key must stay the same as in qrzPanelResized(): a saved state includes the orientation, so
    // restoring the wrong one would turn the splitter back.
    connect(splitViewQrz, &QSplitter::splitterMoved, this, [this] {
        m_defaults.setData(splitViewQrz->orientation() == Qt::Horizontal ? kQrzSplitVerticalKey
                                                                          : kQrzSplitHorizontalKey,
                           splitViewQrz->saveState());
    });
    setNeedle(-1);
}

void C_WInMain_Controller::qrzPanelResized()
{
    // Side by side when the panel is wider than high; each shape keeps its own divider.
    const Qt::Orientation wanted = winQrz->width() > winQrz->height() ? Qt::Horizontal : Qt::Vertical;
    // Most resizes keep the shape; leaving here keeps the divider from being reset to the stored
    // state while the user drags the window edge.
    if (splitViewQrz->orientation() == wanted)
        return;
    splitViewQrz->setOrientation(wanted);
    const QByteArray state =
        m_defaults.dataForKey(wanted == Qt::Horizontal ? kQrzSplitVerticalKey : kQrzSplitHorizontalKey);
    // With nothing stored for this shape, the splitter keeps the sizes it has.
    if (!state.isEmpty())
        splitViewQrz->restoreState(state);
}

void C_WInMain_Controller::askCallbook(const QString &call, const QDateTime &date)
{
    // Recorded before the request goes out, because newQrzXmlDataAvailable() drops answers that do
    // not belong to this call.
    m_qrzAskedCall = call;
    const int service = segXmlSource->currentIndex();
    // A lookup function set from outside takes the place of the built-in client, which is then not
    // even created.
    if (callbookLookup) {
        callbookLookup(call, service, date);
        return;
    }
    // The client is made at the first lookup and kept. As its delegate, this window gets the
    // results in newQrzXmlDataAvailable() and qrzParserError().
    if (!m_xmlParser) {
        m_xmlParser = std::make_unique<services::XML_Parser>();
        m_xmlParser->setIsForContest(true);
        m_xmlParser->setDelegate(this);
    }
    m_xmlParser->parseNowWithCall(call, service, date, true);
}

void C_WInMain_Controller::winQrzOpens()
{
    QList<QPair<QString, QDateTime>> selected;
    for (int row : selectedLogRows()) {
        const C_QsoClass &qso = m_tableModel->qsos().at(row);
        selected.append({qso.callsign, qso.dateTime});
    }
    // qrzLookupFor() decides between the entry field and the selected rows; when it returns
    // nothing, no request is made and the old answer stays.
    if (const std::optional<QrzLookup> lookup = qrzLookupFor(textCallsign->text(), selected, false))
        askCallbook(lookup->call, lookup->date);
}

void C_WInMain_Controller::segXmlSourceChanged()
{
    // Saved before the lookup is decided, so the choice is kept even when there is no station to
    // ask about.
    m_defaults.setInteger(kQrzSourceIndexKey, segXmlSource->currentIndex());
    QList<QPair<QString, QDateTime>> selected;
    const QModelIndex current = tableLog->currentIndex();
    // A table can keep a current index after its selection is cleared, as showQsosOfBox() does, so
    // the current row counts only while something is selected.
    if (!selectedLogRows().isEmpty() && current.isValid() && current.row() < m_tableModel->rowCount()) {
        const C_QsoClass &qso = m_tableModel->qsos().at(current.row());
        selected.append({qso.callsign, qso.dateTime});
    }
    if (const std::optional<QrzLookup> lookup = qrzLookupFor(textCallsign->text(), selected, true))
        askCallbook(lookup->call, lookup->date);
}

void C_WInMain_Controller::disQrzChanged()
{
    // The box is checked when the panel is switched off, so unchecked means show it.
    if (!disQrz->isChecked()) {
        winQrz->show();
        winQrz->raise();
        winQrzOpens();
    } else {
        winQrz->hide();
    }
}

void C_WInMain_Controller::tbButtonSidePanelPushed()
{
    if (winQrz->isVisible()) {
        disQrz->setChecked(true);
        // Checking the box hides the panel through disQrzChanged(), but only if its state changes.
        // This call covers a panel that is visible with the box already checked.
        winQrz->hide();
    } else if (disQrz->isChecked()) {
        disQrz->setChecked(false);  // shows it and looks the station up
    } else {
        // The box is already unchecked, so setting it would send no signal; the slot is called
        // directly to show the panel.
        disQrzChanged();
    }
}

// Keeps the box in step with the closed panel, so the next push of the side panel button unchecks
// it and opens the panel again.
void C_WInMain_Controller::qrzPanelClosedByUser() { disQrz->setChecked(true); }

void C_WInMain_Controller::newQrzXmlDataAvailable(const services::CallbookRows &rows, bool callMatches)
{
    // Comes on the client's queue: the window is touched on its own thread only.
    const QPointer<C_WInMain_Controller> self(this);
    platform::runOnMain([self, rows, callMatches] {
        if (!self)
            return;
        // An answer for an earlier call must not cover the station being worked.
        if (!qrzAnswerBelongsTo(qrzAnswerCalls(rows), self->m_qrzAskedCall))
            return;
        // Must be set before the table is filled, as the filling reads it to colour the call
        // lines.
        self->xmlCallIsMatching = callMatches;
        self->runNewQrzXmlDataAvailable(rows);
    });
}

void C_WInMain_Controller::qrzParserError(const services::CallbookAlert &alert)
{
    // The list keeps the last answer; the alert is all that is shown.
    const QPointer<C_WInMain_Controller> self(this);
    platform::runOnMain([self, alert] {
        if (self)
            self->showAlert(Alert{alert.message, alert.informative});
    });
}

void C_WInMain_Controller::runNewQrzXmlDataAvailable(const services::CallbookRows &rows)
{
    // Kept in the same order as the table rows, so doubleClickInQrzTable() can use the table row
    // as an index into it.
    m_qrzQueryResultArray = rows;
    tableQrz->setRowCount(0);
    for (const auto &row : rows) {
        const int r = tableQrz->rowCount();
        tableQrz->insertRow(r);
        auto *key = new QTableWidgetItem(row.key);
        auto *value = new QTableWidgetItem(row.text());
        const bool callLine = row.key == QLatin1String("call") || row.key == QLatin1String("callsign");
        if (callLine && !xmlCallIsMatching) {
            key->setForeground(kQrzCallRed);
            value->setForeground(kQrzCallRed);
        }
        tableQrz->setItem(r, 0, key);
        tableQrz->setItem(r, 1, value);
    }
    // A new answer makes every picture still on its way stale.
    ++m_pictureGeneration;
    // Cleared at once, so the previous station's picture does not stand beside the new answer
    // while a download runs.
    imageStationImage->clear();
    // An answer may hold several picture lines. They share one generation and are fetched one
    // after another, so each result, even a failed one, replaces the one before.
    for (const auto &row : rows) {
        if (!isQrzPictureKey(row.key))
            continue;
        if (const std::optional<QUrl> url = qrzPictureUrl(row.text()))
            getXmlPicture(*url);
        else
            imageStationImage->clear();
    }
}

void C_WInMain_Controller::getXmlPicture(const QUrl &url)
{
    if (!m_pictureQueue)
        m_pictureQueue = std::make_shared<platform::SerialQueue>(QStringLiteral("qrzPictureQueue"));
    const QPointer<C_WInMain_Controller> self(this);
    // Taken when the download is queued: a picture queued at generation 4 is dropped if a new
    // answer has raised the counter to 5 by the time it arrives.
    const quint64 generation = m_pictureGeneration;
    const auto fetch = ContestWindowServices::shared().fetchPicture;
    m_pictureQueue->async([self, url, generation, fetch] {
        const ContestWindowServices::FetchedPicture result =
            fetch ? fetch(url, kQrzPictureMaxBytes, 20000)
                  : ContestWindowServices::FetchedPicture{false, {}, QStringLiteral("no downloads in this program")};
        QString why = result.error;
        // Decoding into a QImage may run on the queue; the QPixmap is made later on the main
        // thread, where Qt requires it.
        QImage image = result.ok ? decodeQrzPicture(result.body, &why) : QImage();
        if (image.isNull())
            qWarning("Station picture dropped: %s", qPrintable(why));
        platform::runOnMain([self, generation, image] {
            if (!self || generation != self->m_pictureGeneration)
                return;
            if (image.isNull()) {
                self->imageStationImage->clear();
                return;
            }
            QLabel *target = self->imageStationImage;
            // Fits the picture into the label's width, at least 64, and its maximum height. In a
            // label 400 wide, an 800 by 600 picture is limited by the height of 200 and becomes
            // 266 by 200.
            target->setPixmap(QPixmap::fromImage(image).scaled(std::max(target->width(), 64),
                                                               target->maximumHeight(), Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation));
        });
    });
}

void C_WInMain_Controller::doubleClickInQrzTable(int row)
{
    if (row < 0 || row >= m_qrzQueryResultArray.size())
        return;
    const services::CallbookRow &line = m_qrzQueryResultArray.at(row);
    const QUrl url = qrzLineAddress(line.key, line.text(), segXmlSource->currentIndex(),
                                    [this](const QString &key) { return m_defaults.stringForKey(key); });
    // An invalid address means this line has nothing to open, and the double click does nothing.
    if (!url.isValid())
        return;
    if (openUrl)
        openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

void C_WInMain_Controller::newDxInfoString(const QString &grid)
{
    labelDxInfo3->setText(grid);
    labelDxInfo4->setText(contestModeSummary(grid));
}

void C_WInMain_Controller::setNeedle(int heading)
{
    // The mouse handlers read this value, so the drawn needle and the heading sent to the rotor
    // stay the same; a negative one disables both clicks.
    needlePosition = heading;
    imageNeedle->setPixmap(qrzNeedlePixmap(heading, imageNeedle->size(), imageNeedle->palette()));
    imageNeedle->setToolTip(heading >= 0 ? tr("Click: turn the antenna; right click: long path") : QString());
}

void C_WInMain_Controller::showQsosOfBox(const C_QsoList &qsos)
{
    m_tableModel->setQsos(m_tableModel->sorted(qsos));
    // The view has no selection model until a model is set on it.
    if (tableLog->selectionModel())
        tableLog->selectionModel()->clearSelection();
    // Cleared selection first: the list stays until the entry is cleared.
    logTableIsInUse = true;
    validateMenus();
}

void C_WInMain_Controller::boxClicked(common::MyClickableBox *box)
{
    // A box with no matching QSOs still shows its empty list; only a click on some other box
    // leaves the table alone.
    C_QsoList shown;
    if (box == boxDxccInfo) {
        for (const C_QsoClass &q : m_allQSOs)
            if (q.adif == m_activeCntryAdif)
                shown.append(q);
    } else if (box == boxStationInfo) {
        // The call comes from the box's own label, not from the entry field, so the list fits what
        // the box shows.
        const QString call = labelCallsignInfo1->text();
        for (const C_QsoClass &q : m_allQSOs)
            if (q.callsign == call)
                shown.append(q);
    } else {
        return;
    }
    showQsosOfBox(shown);
}

void C_WInMain_Controller::clickImageViewMouseDown(common::ClickImageView *view, QMouseEvent *)
{
    if (view != imageNeedle || needlePosition < 0)
        return;
    m_udp->turnRotorTo(needlePosition, popBand->currentText());
}

void C_WInMain_Controller::clickImageViewRightMouseDown(common::ClickImageView *view, QMouseEvent *)
{
    if (view != imageNeedle || needlePosition < 0)
        return;
    // The long path runs the opposite way round, 220 for a heading of 40. needlePosition is left
    // as it is, so a later left click still turns to the short path.
    m_udp->turnRotorTo(qrzLongPathHeading(needlePosition), popBand->currentText());
}

} // namespace tvk::contest
