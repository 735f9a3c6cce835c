/*
 * Books paper QSL cards into the logbook, from typed calls or from UDP datagrams. A typed call
 * goes through lookUpCall() into the list, and a key pressed there runs statusKey(), book(),
 * writeStatus() and storeCard(). A datagram is read, and if wanted booked, on the queue and ends
 * in cardRead(). Queue jobs use a twin of the LogModel and return to the main thread; the counters
 * in m_asks tell which answers are still wanted. m_closed, m_gone and m_quitting decide what
 * becomes of work still waiting. Changed QSOs gather in m_qsosToUpdate until closeEvent() passes
 * them on.
 */
#include "common/ui/FixedPitchFont.h"
#include "services/ui/WinQslIn_Controller.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QShowEvent>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkDatagram>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QTableWidget>
#include <QTimer>
#include <QUdpSocket>
#include <QVBoxLayout>

#include "common/MyCommonFucs.h"
#include "common/ui/NamedColors.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"
#include "services/PaperQsl.h"
#include "services/ui/QslWindowParts.h"

namespace tvk::services {

using logbook::QsoClass;
using logbook::QsoList;
namespace pq = paperqsl;

namespace {

// Puts the letter at index 5, between mode (4) and note (6). The titles in qslInTable() are in
// this fixed order, so a change to the columns has to be made there too.
QStringList qslInColumns()
{
    QStringList c = qslui::listColumns();
    c.insert(5, QStringLiteral("qsl"));
    return c;
}

// Rebuilds the whole table, so that table row n shows rows[n]; the key and selection handlers use
// the row number as an index into m_qsos. The table owns the items and frees the replaced ones.
void fillQslInTable(QTableWidget *table, const QsoList &rows)
{
    const QStringList cols = qslInColumns();
    table->clearContents();
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < cols.size(); ++c) {
            const QsoClass &q = rows[r];
            auto *item = new QTableWidgetItem(cols[c] == u"qsl" ? q.qsl : qslui::cellText(q, cols[c]));
            if (!q.opIsValid)
                item->setForeground(QColor(128, 0, 128));
            table->setItem(r, c, item);
        }
}

QTableWidget *qslInTable(QWidget *parent)
{
    auto *t = new QTableWidget(parent);
    const QStringList cols = qslInColumns();
    t->setColumnCount(int(cols.size()));
    t->setHorizontalHeaderLabels({QObject::tr("Date"), QObject::tr("Time"), QObject::tr("Call"), QObject::tr("Band"),
                                  QObject::tr("Mode"), QObject::tr("QSL"), QObject::tr("Note")});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With single selection, selectedRows().first() is the one row a key books.
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    QFont mono = tvk::common::ui::fixedPitchFont();
    t->setFont(mono);
    return t;
}

} // namespace

WinQslIn_Controller::WinQslIn_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinQslIn-Controller"));
    setWindowTitle(tr("Paper QSLs Received"));
    common::applyWindowBackground(this);

    m_textCallsign = new QLineEdit(this);
    m_textCallsign->setObjectName(QStringLiteral("textCallsign"));
    m_textCallsign->setPlaceholderText(tr("Callsign"));
    // The logbook offers every call holding the typed fragment, in any case;
    // the completer keeps them all rather than only those starting with it as typed.
    auto *completer = new QCompleter(new QStringListModel(m_textCallsign), m_textCallsign);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_textCallsign->setCompleter(completer);
    m_textCq = new QLineEdit(this);
    m_textItu = new QLineEdit(this);
    m_textIota = new QLineEdit(this);
    m_textLocator = new QLineEdit(this);
    m_comboState = new QComboBox(this);
    m_comboState->setEditable(true);
    // A flat button in place of a label, because it can carry the menu of provinces that
    // fillStateMenu() builds.
    m_labelState = new QPushButton(tr("State"), this);
    m_labelState->setFlat(true);
    m_popCounty = new QComboBox(this);
    m_labelCounty = new QLabel(tr("County"), this);
    m_textPort = new QLineEdit(this);
    // 0 is allowed and means that no port is opened, see initSocket().
    m_textPort->setValidator(new QIntValidator(0, 65535, m_textPort));
    m_checkAutoCfm = new QCheckBox(tr("Confirm received cards at once"), this);
    m_tableQsos = qslInTable(this);
    m_tableQsos->setObjectName(QStringLiteral("tableQsos"));
    m_tableQsls = qslInTable(this);
    m_tableQsls->setObjectName(QStringLiteral("tableQsls"));
    m_labelDxcc = new QLabel(tr("DXCC"), this);
    m_labelDxccInfoString = new QLabel(this);
    m_labelDxccMode = new QLabel(this);
    m_labelCallInfo = new QLabel(tr("Station"), this);
    m_labelCallInfoString = new QLabel(this);
    m_labelCallModeString = new QLabel(this);
    for (QLabel *l : {m_labelDxccInfoString, m_labelDxccMode, m_labelCallInfoString, m_labelCallModeString})
        l->setFont(tvk::common::ui::fixedPitchFont());
    auto *reset = new QPushButton(tr("Reset"), this);
    m_labelHeld = new QLabel(this);
    m_labelHeld->setObjectName(QStringLiteral("labelLogbookHeld"));
    m_labelHeld->setStyleSheet(QStringLiteral("color: purple"));
    m_labelHeld->setWordWrap(true);
    m_labelHeld->hide();

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Call"), this), 0, 0);
    grid->addWidget(m_textCallsign, 0, 1);
    grid->addWidget(new QLabel(tr("CQ"), this), 1, 0);
    grid->addWidget(m_textCq, 1, 1);
    grid->addWidget(new QLabel(tr("ITU"), this), 2, 0);
    grid->addWidget(m_textItu, 2, 1);
    grid->addWidget(new QLabel(tr("IOTA"), this), 3, 0);
    grid->addWidget(m_textIota, 3, 1);
    grid->addWidget(new QLabel(tr("Locator"), this), 4, 0);
    grid->addWidget(m_textLocator, 4, 1);
    grid->addWidget(m_labelState, 5, 0);
    grid->addWidget(m_comboState, 5, 1);
    grid->addWidget(m_labelCounty, 6, 0);
    grid->addWidget(m_popCounty, 6, 1);
    grid->addWidget(new QLabel(tr("UDP port"), this), 7, 0);
    grid->addWidget(m_textPort, 7, 1);
    grid->addWidget(m_checkAutoCfm, 8, 0, 1, 2);
    grid->addWidget(reset, 9, 1);
    auto *summary = new QGridLayout;
    summary->addWidget(m_labelDxcc, 0, 0);
    summary->addWidget(m_labelDxccInfoString, 0, 1);
    summary->addWidget(m_labelDxccMode, 0, 2);
    summary->addWidget(m_labelCallInfo, 1, 0);
    summary->addWidget(m_labelCallInfoString, 1, 1);
    summary->addWidget(m_labelCallModeString, 1, 2);
    auto *lists = new QVBoxLayout;
    lists->addWidget(m_labelHeld);
    lists->addLayout(summary);
    lists->addWidget(m_tableQsos, 2);
    lists->addWidget(new QLabel(tr("Confirmed"), this));
    lists->addWidget(m_tableQsls, 1);
    auto *top = new QHBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(lists, 1);
    m_popCounty->hide();
    m_labelCounty->hide();

    QObject::connect(m_textCallsign, &QLineEdit::textEdited, this, [this, completer](const QString &text) {
        // A key in the field drops the QSOs still on their way for the call before.
        ++(*m_asks)[size_t(Ask::Qsos)];
        auto *model = static_cast<QStringListModel *>(completer->model());
        // Fewer than three characters offer nothing: "DL" empties the list and drops an older
        // search, "DL1" starts a new one.
        if (text.size() < 3) {
            ++(*m_asks)[size_t(Ask::Similar)];
            model->setStringList({});
            return;
        }
        ask<QStringList>(
            Ask::Similar, [text](logbook::LogModel &log) { return log.getSimilarCallsigns(text); },
            [this, completer, model, text](const QStringList &calls) {
                model->setStringList(calls);
                // The keys went on while the logbook was read: offer them
                // only for the text they were read for, in the field typed in.
                if (m_textCallsign->text() != text || !m_textCallsign->hasFocus())
                    return;
                completer->setCompletionPrefix(text);
                if (completer->completionCount() > 0)
                    completer->complete();
            });
    });
    // Return, Tab or a click elsewhere ends the entry; calls are kept in capitals, so the card's call is too.
    QObject::connect(m_textCallsign, &QLineEdit::editingFinished, this, [this] {
        // Putting the capitals back with setText() does not emit textEdited, so the handler above
        // neither raises the counters nor searches again.
        const QString call = m_textCallsign->text().trimmed().toUpper();
        if (call.isEmpty())
            return;
        if (m_textCallsign->text() != call)
            m_textCallsign->setText(call);
        lookUpCall(call);
    });
    QObject::connect(m_textLocator, &QLineEdit::editingFinished, this, [this] {
        const QString t = m_textLocator->text();
        // An invalid locator keeps the field orange and the focus in it.
        if (!t.isEmpty() && !common::MyCommonFucs::locatorIsValid8(t)) {
            m_textLocator->setStyleSheet(QStringLiteral("background: orange"));
            // Taking the focus back also means that leaving the field again repeats the check; an
            // empty field passes.
            m_textLocator->setFocus();
        } else {
            m_textLocator->setStyleSheet(QString());
        }
    });
    QObject::connect(m_comboState->lineEdit(), &QLineEdit::editingFinished, this, [this] { stateEdited(); });
    QObject::connect(m_popCounty, &QComboBox::activated, this, [this] { popCountyChanged(); });
    QObject::connect(m_tableQsos, &QTableWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    QObject::connect(m_textPort, &QLineEdit::editingFinished, this, [this] { initSocket(); });
    QObject::connect(reset, &QPushButton::clicked, this, [this] { buttonResetPushed(); });
    m_tableQsos->installEventFilter(this);
    m_tableQsos->horizontalHeader()->setSortIndicatorShown(true);
    QObject::connect(m_tableQsos->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                     [this](int section, Qt::SortOrder order) {
                         const QString column = qslInColumns().value(section);
                         // The header handler sorts m_qsos itself and then refills the table,
                         // which keeps row numbers and list indexes the same.
                         const auto key = [&](const QsoClass &q) {
                             if (column == u"qsl")
                                 return q.qsl;
                             // Dates sort by their stored form, not the shown one.
                             return column == u"dateString" ? q.sqlDateTime : qslui::cellText(q, column);
                         };
                         // The stable sort keeps the earlier order among equal keys: sorting by
                         // band and then by call leaves each call's QSOs in band order. Descending
                         // swaps the two sides instead of negating the result, because equal keys
                         // must compare false both ways.
                         std::stable_sort(m_qsos.begin(), m_qsos.end(), [&](const QsoClass &a, const QsoClass &b) {
                             return order == Qt::AscendingOrder ? key(a) < key(b) : key(b) < key(a);
                         });
                         reloadQsos();
                     });

    // The quit waits for the program's queues: a read waiting for a file
    // another program holds gives up at once, also one left by a window gone.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [gone = m_gone, quitting = m_quitting] {
            // The flags are shared and captured by value, and the connection belongs to the
            // application, not the window. Both are needed for jobs that outlive the window to see
            // the quit.
            gone->store(true);
            quitting->store(true);
        });

    auto &d = platform::UserDefaults::standard();
    // Keeps the low 16 bits, so a stored value beyond the port range still gives a port number:
    // 65537 becomes 1.
    m_textPort->setText(QString::number(d.integerForKey(kPortKey) & 0xFFFF));
    m_checkAutoCfm->setChecked(d.boolForKey(kAutoConfirmKey));
    // Reads the port from the text field, so the field has to be filled first.
    initSocket();
    m_textCallsign->setFocus();
    resize(980, 560);
}

WinQslIn_Controller::~WinQslIn_Controller()
{
    // Hiding a focused field during destruction ends its editing; the look-up
    // it starts would use the logbook already freed with the members.
    QObject::disconnect(m_textCallsign, nullptr, this, nullptr);
    // The reads still queued give up; nobody waits for them.
    m_gone->store(true);
    // The queue is made with the first question and may be null here. It is handed over rather
    // than freed, as its jobs may still be running.
    if (m_queue)
        platform::retireQueue(std::move(m_queue));
}

// Asks the logbook off the main thread and applies just the newest answer of its kind. Each ask
// raises the counter of its kind and remembers the number: with the counter at 4 this ask is 5,
// and once a later ask or a plain ++ makes it 6, this one is moot. Kinds do not cancel one
// another. The counters are atomic because the queue reads them while the main thread raises them.
template <class T>
void WinQslIn_Controller::ask(Ask kind, std::function<T(logbook::LogModel &)> read,
                              std::function<void(const T &)> apply)
{
    const quint64 mine = ++(*m_asks)[size_t(kind)];
    onQueue<T>(
        [asks = m_asks, gone = m_gone, kind, mine] { return gone->load() || (*asks)[size_t(kind)].load() != mine; },
        false, std::move(read), std::move(apply));
}

// Runs read on the window's queue and apply on the main thread, with moot tested before, between
// and after. read must not touch the window, which may be gone by then; apply may, as it is called
// only while the window lives. Jobs run one after another in the order they were queued.
template <class T>
void WinQslIn_Controller::onQueue(std::function<bool()> moot, bool booking, std::function<T(logbook::LogModel &)> read,
                                  std::function<void(const T &)> apply)
{
    if (!m_queue)
        m_queue = std::make_shared<platform::SerialQueue>(QStringLiteral("paperQslLookups"));
    // The job gets a LogModel of its own, since myLog() goes on being used on the main thread. The
    // shared pointer keeps it alive until the job is done.
    std::shared_ptr<logbook::LogModel> log(myLog().twin());
    log->giveUpWaitingWhen(moot);
    m_queue->async([log, moot, booking, heldNow = m_heldNow, read = std::move(read), apply = std::move(apply),
                    self = QPointer<WinQslIn_Controller>(this)] {
        if (moot())
            return;
        const auto tellHeld = [self, heldNow, booking](bool held) {
            // The shared flag changes at once on the queue, the label later on the main thread.
            // The QPointer is tested there too, because that is the thread the window is destroyed
            // on.
            heldNow->store(held);
            platform::runOnMain([self, held, booking] {
                if (self)
                    self->logbookHeld(held, booking);
            });
        };
        // The logbook's own opening (its writes) is not another program's hold.
        log->logFilePath();
        if (!log->waitWhileAnotherProgramHolds(moot, [&] { tellHeld(true); }))
            return;
        T answer = read(*log);
        // The flag may have been set by an earlier job or by bookWhenFree(), so any job that finds
        // the file free takes the notice away.
        if (heldNow->load() && !log->anotherProgramHolds())
            tellHeld(false);
        // Tested here to save a needless trip, and again on the main thread, where a key may have
        // made the answer stale in the meantime.
        if (moot())
            return;
        platform::runOnMain([self, moot, apply, answer = std::move(answer)] {
            if (self && !moot())
                apply(answer);
        });
    });
}

void WinQslIn_Controller::logbookHeld(bool held, bool booking)
{
    // Called for each hold and release, but acts on a change alone. While the notice is up, a
    // further hold leaves its text as it is.
    if (held == m_heldShown)
        return;
    m_heldShown = held;
    if (held)
        m_labelHeld->setText(booking ? tr("Another program holds the logbook: the card is booked when it lets go")
                                     : tr("Another program holds the logbook: the call's QSOs follow when it lets go"));
    m_labelHeld->setVisible(held);
}

// Made on first use, for the main thread; queue jobs take a twin of it.
logbook::LogModel &WinQslIn_Controller::myLog()
{
    if (!m_log)
        m_log = std::make_unique<logbook::LogModel>();
    return *m_log;
}

reference::DXCCModel &WinQslIn_Controller::myDx()
{
    if (!m_dx)
        m_dx = std::make_unique<reference::DXCCModel>();
    return *m_dx;
}

void WinQslIn_Controller::beep()
{
    ++m_beeps;
    QApplication::beep();
}

void WinQslIn_Controller::reloadQsos()
{
    // Losing rows can change the selection, and selectionChanged() would then forget a picked
    // county in the middle of a refill. A caller that empties the list therefore calls
    // selectionChanged() itself.
    const QSignalBlocker block(m_tableQsos);
    fillQslInTable(m_tableQsos, m_qsos);
}

void WinQslIn_Controller::addConfirmed(const QsoClass &q)
{
    m_qsls.append(q);
    fillQslInTable(m_tableQsls, m_qsls);
    m_tableQsls->scrollToBottom();
}

namespace {
// Used by both lookUpCall() and showStationLabels(), so a station's line reads the same however it
// was asked for. It reads the logbook and runs on the queue.
QString stationInfo(logbook::LogModel &log, const QString &call)
{
    return log.makeCallsignInfoString60m(call) + u' ' + log.makeCallsignInfoStringSat(call);
}
} // namespace

void WinQslIn_Controller::showStationLabels(const QString &call)
{
    // Has its own kind of ask, so refreshing the station's lines does not cancel a look-up of
    // QSOs.
    ask<QString>(
        Ask::Station, [call](logbook::LogModel &log) { return stationInfo(log, call); },
        [this](const QString &info) {
            m_labelCallInfoString->setText(info);
            m_labelCallModeString->setText(pq::makeModeInfoText(info));
        });
}

void WinQslIn_Controller::showEntityLabels(const QsoClass &q)
{
    const auto country = myDx().adifToCountry(q.adif);
    m_labelDxcc->setText(q.dxcc + QStringLiteral(", ") + country.cntry);
    // Copied out, since q may refer to a list row that is replaced before the job runs. The number
    // can be negative: for -5 the first text is asked with 5 and the second with -5.
    const qint64 adif = q.adif;
    ask<QString>(
        Ask::Entity,
        [adif](logbook::LogModel &log) {
            return log.getDxInfoStringWith60m(std::abs(adif)) + u' ' + log.getDxInfoStringSatOnly(adif);
        },
        [this](const QString &info) {
            m_labelDxccInfoString->setText(info);
            m_labelDxccMode->setText(pq::makeModeInfoText(info));
        });
}

// Empties the list at once and fills it when the answer comes. The QSOs and the station's line are
// read in one job, so they appear together and belong to the same call.
void WinQslIn_Controller::lookUpCall(const QString &call)
{
    struct Found {
        QsoList qsos;
        QString info;
    };
    // The station's lines come with the QSOs; an older ask for them is moot.
    ++(*m_asks)[size_t(Ask::Station)];
    // Until they come, no row of the call before is there to be booked.
    if (!m_qsos.isEmpty()) {
        m_qsos.clear();
        reloadQsos();
        // The refill blocks the table's signals, so the placeholders and the current entity are
        // reset by hand.
        selectionChanged();
    }
    ask<Found>(
        Ask::Qsos,
        [call](logbook::LogModel &log) {
            Found f{log.getAllQSOsWith(call), stationInfo(log, call)};
            // Orders by letter and then by date. An empty letter sorts before any other, so the
            // QSOs without one come first, the oldest on top, and that row is the one
            // showQsosFound() selects.
            std::stable_sort(f.qsos.begin(), f.qsos.end(), [](const QsoClass &a, const QsoClass &b) {
                if (a.qsl != b.qsl)
                    return a.qsl < b.qsl;
                return a.sqlDateTime < b.sqlDateTime;
            });
            return f;
        },
        [this, call](const Found &f) {
            m_qsos = f.qsos;
            reloadQsos();
            m_labelCallInfo->setText(call);
            m_labelCallInfoString->setText(f.info);
            m_labelCallModeString->setText(pq::makeModeInfoText(f.info));
            showQsosFound(call);
        });
}

void WinQslIn_Controller::showQsosFound(const QString &call)
{
    if (!m_qsos.isEmpty()) {
        // The first QSO is selected, so Return books the card at once.
        m_tableQsos->selectRow(0);
        m_tableQsos->setFocus();
        // The notification carries a QSO with nothing but the call filled in.
        QsoClass shown;
        shown.callsign = call.toUpper();
        platform::NotificationCenter::defaultCenter().post(notif::ShowQso, QVariant::fromValue(shown));
    } else {
        // The timer is tied to the field, so it does not fire once the field is gone.
        beep();
        // Later, so that a Tab that ended the entry does not carry the focus on.
        QTimer::singleShot(0, m_textCallsign, [field = m_textCallsign] { field->setFocus(); });
    }
}

// Shows the selected QSO's values as placeholders, not as text. The text of the fields stays what
// the operator typed for this card, and cardFields() can take it without writing the logbook's own
// values back.
void WinQslIn_Controller::selectionChanged()
{
    // A county picked for one QSO is never written into another.
    m_countyChanged = false;
    const auto rows = m_tableQsos->selectionModel()->selectedRows();
    // Also reached with a list just emptied; then the fields fall back to their hints and no
    // entity is current.
    if (rows.isEmpty() || rows.first().row() >= m_qsos.size()) {
        for (QLineEdit *f : {m_textCq, m_textItu})
            f->setPlaceholderText(QString());
        m_comboState->lineEdit()->setPlaceholderText(QString());
        m_textIota->setPlaceholderText(QStringLiteral("CC-NNN"));
        m_textLocator->setPlaceholderText(tr("4 or 6 digits"));
        m_currentAdif = 0;
        return;
    }
    const QsoClass &q = m_qsos[rows.first().row()];
    // Set before fillCountyPopup() below, which picks its list by this number.
    m_currentAdif = q.adif;
    showEntityLabels(q);
    m_textCq->setPlaceholderText(q.cq);
    m_textItu->setPlaceholderText(q.itu);
    m_comboState->lineEdit()->setPlaceholderText(q.state);
    m_textIota->setPlaceholderText(q.iota.size() >= 2 ? q.iota : QStringLiteral("CC-NNN"));
    m_textLocator->setPlaceholderText(!q.locator.isEmpty() ? q.locator : tr("4 or 6 digits"));
    const auto kind = pq::countyListFor(q.adif);
    // A US state has to be exactly two characters, as for "CA"; for the JCC list any state will
    // do. Without a usable state there is no list to choose from.
    const bool showCounty = (kind == pq::CountyList::UsCounties && q.state.size() == 2) ||
                            (kind == pq::CountyList::JccCounties && !q.state.isEmpty());
    m_popCounty->setVisible(showCounty);
    m_labelCounty->setVisible(showCounty);
    if (showCounty) {
        fillCountyPopup(q.state);
        // The first match ends the loop. US entries are compared whole; JCC entries begin with a
        // code, and the " - " belongs to the comparison so that "1001" does not match "10012 - X".
        // With no match, -1 becomes 0, the "no county" item.
        int index = -1;
        for (int i = 0; i < m_popCounty->count() && index < 0; ++i) {
            const QString t = m_popCounty->itemText(i);
            if (kind == pq::CountyList::UsCounties ? t == q.county : t.startsWith(q.county + QStringLiteral(" - ")))
                index = i;
        }
        m_popCounty->setCurrentIndex(std::max(index, 0));
    }
    QString fixed;
    // Saved before clear(), which empties the edit field as well. An entity with a fixed state
    // overrides it; otherwise the typed text comes back.
    const QString typed = m_comboState->currentText();
    m_comboState->clear();
    m_comboState->addItems(pq::stateComboItems(q.adif, myDx(), &fixed));
    m_comboState->setCurrentText(fixed.isEmpty() ? typed : fixed);
    fillStateMenu(q.adif);
}

void WinQslIn_Controller::fillStateMenu(qint64 adif)
{
    const QString key = pq::stateMenuKey(adif);
    if (key.isEmpty())
        return;
    auto *menu = new QMenu(m_labelState);
    for (const QString &entry : myDx().getProvincesForDxcc(key))
        menu->addAction(entry, this, [this, entry] {
            // "CA - California" gives "CA". Setting the text from code does not end an edit, so
            // stateEdited() is not called and the counties are filled here.
            const QString code = entry.section(QStringLiteral(" - "), 0, 0);
            m_comboState->setCurrentText(code);
            fillCountyPopup(code);
        });
    // The button does not own its menu, so the replaced one has to be deleted. That is left to the
    // event loop, as the menu may still be in use.
    QMenu *old = m_labelState->menu();
    m_labelState->setMenu(menu);
    if (old)
        old->deleteLater();
}

// The list depends on the selected QSO's entity as well as on the state; an entity without
// counties leaves the popup empty.
void WinQslIn_Controller::fillCountyPopup(const QString &state)
{
    m_popCounty->clear();
    const auto kind = pq::countyListFor(m_currentAdif);
    if (kind == pq::CountyList::None)
        return;
    // The resolver's lists begin with the "no county" item ("??", "?? - ??").
    m_popCounty->addItems(kind == pq::CountyList::UsCounties ? myDx().getAllCountiesForState(state)
                                                             : myDx().getAllJccCountiesForState_2(state));
}

void WinQslIn_Controller::stateEdited()
{
    const QString state = m_comboState->currentText();
    // A changed state makes the shown counties wrong, so they are read anew and "no county" is
    // selected. Selecting it from code does not count as the operator's pick.
    if (m_popCounty->isVisible() && !state.isEmpty()) {
        fillCountyPopup(state);
        m_popCounty->setCurrentIndex(0);
    } else {
        m_popCounty->hide();
        m_labelCounty->hide();
    }
}

void WinQslIn_Controller::popCountyChanged()
{
    // The popup's activated signal comes from the user's choice and not from setCurrentIndex(), so
    // this flag marks a county the operator picked.
    m_countyChanged = true;
}

bool WinQslIn_Controller::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableQsos && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Shortcuts such as Ctrl+C stay with the table. Shift is not among these, so a capital
        // letter still works as a status key.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        return statusKey(key->key(), key->text());
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true when the key is used up here and false when the table should have it.
bool WinQslIn_Controller::statusKey(int key, const QString &text)
{
    const auto rows = m_tableQsos->selectionModel()->selectedRows();
    // With no QSO selected, status keys are swallowed so that the table does not act on them,
    // while arrows still pass.
    if (rows.isEmpty() || rows.first().row() >= m_qsos.size())
        return key == Qt::Key_Return || key == Qt::Key_Enter || !pq::letterForKey(text).isNull();
    const int row = rows.first().row();
    const bool received = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!received && pq::letterForKey(text).isNull())
        return false;  // arrows and the like move through the list
    // Taken at the key press: a booking that waits for the file must write what was typed for this
    // card, and by then the fields may hold the next one.
    const CardFields fields = cardFields();
    // The key builds on the letter the logbook holds: while another program
    // holds it, the booking waits off the main thread.
    if (myLog().anotherProgramHolds()) {
        bookWhenFree(m_qsos[row], text, received, fields);
        return true;
    }
    book(m_qsos[row], text, received, fields);
    return true;
}

// A snapshot of the typed fields, to be passed on by value to jobs that cannot touch the widgets.
WinQslIn_Controller::CardFields WinQslIn_Controller::cardFields() const
{
    CardFields f{m_textCq->text(), m_textItu->text(), m_textLocator->text(), m_textIota->text(),
                 m_comboState->currentText()};
    // The county goes along just when the operator picked one for this QSO and the popup is still
    // shown. Of "1001 - X" the part "1001" is kept; an entry without " - " is kept whole.
    f.writeCounty = m_countyChanged && m_popCounty->isVisible();
    if (f.writeCounty)
        f.county = m_popCounty->currentIndex() <= 0 ? QString(u""_qs)
                                                    : m_popCounty->currentText().section(QStringLiteral(" - "), 0, 0);
    return f;
}

// Finds a QSO by its uuid, or by its rowid when it has none. Returns -1 when the list no longer
// shows it, which happens after a booking that waited.
int WinQslIn_Controller::rowOf(const QsoClass &q) const
{
    for (int r = 0; r < m_qsos.size(); ++r)
        if (q.uuid.isNull() ? m_qsos[r].rowid == q.rowid : m_qsos[r].uuid == q.uuid)
            return r;
    return -1;
}

// Takes the QSO by value, because the list it came from is changed, and perhaps emptied, before
// the booking is finished.
void WinQslIn_Controller::book(QsoClass q, const QString &keyText, bool received, const CardFields &fields)
{
    takeStoredLetter(q);
    const QString letter = received ? pq::confirmedLetter(q.qsl) : pq::letterForKey(keyText);
    if (letter.isNull())
        return;
    // The logbook already holds this letter. Nothing is written, so the date of an earlier card
    // stays.
    if (letter == q.qsl) {
        beep();
        return;
    }
    writeStatus(q, letter, received, fields);
}

// Waits on the queue until the file is free, then books on the main thread if the window is still
// open, or without it if not. The operator can go on typing meanwhile. The QSO, key and fields
// travel by value, so the booking does not depend on what the window shows later.
void WinQslIn_Controller::bookWhenFree(const QsoClass &q, const QString &key, bool received, const CardFields &fields)
{
    if (!m_queue)
        m_queue = std::make_shared<platform::SerialQueue>(QStringLiteral("paperQslLookups"));
    logbookHeld(true, true);
    m_heldNow->store(true);
    std::shared_ptr<logbook::LogModel> log(myLog().twin());
    // A card the operator booked is booked once the file is free, also when
    // the window has gone meanwhile; only the quit drops it.
    const auto bookWithoutWindow = [log, q, key, received, fields, quitting = m_quitting] {
        QsoClass booked = q;
        if (bookOnLog(*log, booked, key, received, fields)) {
            tellBooked(*log, {booked}, quitting);
            platform::runOnMain([] { platform::NotificationCenter::defaultCenter().post(notif::LogDataChanged); });
        }
    };
    m_queue->async([log, gone = m_gone, quitting = m_quitting, self = QPointer<WinQslIn_Controller>(this), q, key,
                    received, fields, bookWithoutWindow] {
        if (!log->waitWhileAnotherProgramHolds([quitting] { return quitting->load(); }))
            return;
        // Already off the main thread here, so the booking can be done on the spot.
        if (gone->load()) {
            bookWithoutWindow();
            return;
        }
        platform::runOnMain([self, q, key, received, fields, bookWithoutWindow] {
            // The window may have closed between the wait and this call. The file work then goes
            // to a queue again, as this is the main thread.
            if (!self || self->m_closed) {
                logbook::LogModel::readQueue().async(bookWithoutWindow);
                return;
            }
            // The file was free when the wait ended, but another program can take it before this
            // runs. The whole wait then starts over with the same card.
            if (self->myLog().anotherProgramHolds()) {
                self->bookWhenFree(q, key, received, fields);  // taken again meanwhile
                return;
            }
            self->m_heldNow->store(false);
            self->logbookHeld(false, true);
            // Booked even when the list shows another call by now.
            self->book(q, key, received, fields);
        });
    });
}

void WinQslIn_Controller::takeStoredLetter(QsoClass &q)
{
    // A card from the network, another window or another station may have
    // changed the letter since the list was read: the key builds on the
    // logbook's, so a card booked meanwhile is not booked (and dated) again.
    for (const QsoClass &s : myLog().getAllQSOsWith(q.callsign))
        if (q.uuid.isNull() ? s.rowid == q.rowid : s.uuid == q.uuid) {
            // Both the caller's copy and the listed row take the logbook's letter. A QSO not found
            // in the logbook leaves both as they were.
            if (s.qsl != q.qsl) {
                q.qsl = s.qsl;
                if (const int row = rowOf(q); row >= 0) {
                    m_qsos[row].qsl = s.qsl;
                    reloadQsos();
                }
            }
            return;
        }
}

// The counterpart of book() for a window that is gone: the log is passed in and neither list nor
// label is touched. True means that something was written, so the caller has a change to announce.
bool WinQslIn_Controller::bookOnLog(logbook::LogModel &log, QsoClass &q, const QString &keyText, bool received,
                                    const CardFields &fields)
{
    // The letter builds on the logbook's, as a booking in the window does.
    for (const QsoClass &s : log.getAllQSOsWith(q.callsign))
        if (q.uuid.isNull() ? s.rowid == q.rowid : s.uuid == q.uuid) {
            q.qsl = s.qsl;
            break;
        }
    const QString letter = received ? pq::confirmedLetter(q.qsl) : pq::letterForKey(keyText);
    if (letter.isNull() || letter == q.qsl)
        return false;
    // Reached with a letter that differs from the stored one, so a card already booked is not
    // dated a second time.
    storeCard(log, q, letter, received, fields);
    return true;
}

// Writes one card through the given log and brings q to the same state, so the caller can list q
// without reading it again. It uses no member of the window and therefore also serves the queue
// jobs.
void WinQslIn_Controller::storeCard(logbook::LogModel &log, QsoClass &q, const QString &letter, bool received,
                                    const CardFields &fields)
{
    // Only a received card sets the date; a letter typed as a status leaves it alone.
    if (received)
        log.updateLogbookField(QStringLiteral("qslindate"), q, logbook::sqlDate(QDateTime::currentDateTime()));
    q.qsl = letter;
    log.updateLogbookField(QStringLiteral("qsl"), q, letter);
    // Text shorter than two characters leaves the column as it is, so an empty field overwrites
    // nothing. The number is stored without leading zeros: "05" is written as "5".
    const auto numberField = [&](const QString &text, const QString &column, QString &property) {
        if (text.size() < 2)
            return;
        property = QString::number(text.toInt());
        log.updateLogbookField(column, q, property);
    };
    numberField(fields.cq, QStringLiteral("cq"), q.cq);
    numberField(fields.itu, QStringLiteral("itu"), q.itu);
    const auto textField = [&](const QString &text, const QString &column, QString &property) {
        if (text.size() < 2)
            return;
        property = text;
        log.updateLogbookField(column, q, text);
    };
    textField(fields.locator, QStringLiteral("locator"), q.locator);
    textField(fields.iota, QStringLiteral("iota"), q.iota);
    textField(fields.state, QStringLiteral("state"), q.state);
    // Written whatever its length, since it comes from the popup and was picked on purpose; the
    // length rule above is for typed text.
    if (fields.writeCounty) {
        q.county = fields.county;
        log.updateLogbookField(QStringLiteral("county"), q, fields.county);
    }
    // Comes after the fields, so q carries the new letter and values when it is passed on.
    log.updateDxInfoStringFromExtern(q);
}

// Books a card in the open window: stores it, lists it as confirmed, refreshes the row and the
// labels, and moves on to the next QSO. The letter has to be settled before, as book() does.
bool WinQslIn_Controller::writeStatus(QsoClass q, const QString &letter, bool received, const CardFields &fields)
{
    // Two records for later: m_isDirty makes the next reset announce the change, and
    // m_qsosToUpdate is passed on at closing.
    m_isDirty = true;
    QsoClass listed = q;
    listed.qsl = letter;
    m_qsosToUpdate.append(listed);
    storeCard(myLog(), q, letter, received, fields);
    addConfirmed(q);
    const int row = rowOf(q);
    if (row < 0)
        return true;  // a booking that waited: the list shows another call by now
    m_qsos[row] = q;
    showEntityLabels(q);
    showStationLabels(m_labelCallInfo->text());
    reloadQsos();
    // A booking that waited for the file leaves a call typed meanwhile alone.
    const QString typed = m_textCallsign->text().trimmed().toUpper();
    // A call with a single QSO is finished by this booking, so the window is made ready for the
    // next card. An empty call field counts too, as the list may have come from the network.
    if (m_qsos.size() == 1 && (typed.isEmpty() || typed == m_labelCallInfo->text())) {
        buttonResetPushed();
    } else {
        // After the last row the selection stays on it.
        const int next = std::min(row + 1, int(m_qsos.size()) - 1);
        // Selecting fires selectionChanged(), which shows the next QSO's values. With three rows,
        // row 0 leads to 1, and row 2 stays at min(3, 2) = 2.
        m_tableQsos->selectRow(next);
        m_tableQsos->scrollToItem(m_tableQsos->item(next, 0));
    }
    return true;
}

// Makes the window ready for the next card. The station and entity lines stay, so the result of
// the last booking can still be read; menuLogClearAndResetFields() clears those too.
void WinQslIn_Controller::buttonResetPushed()
{
    // What is still on its way for the call before fills nothing.
    for (Ask kind : {Ask::Similar, Ask::Qsos})
        ++(*m_asks)[size_t(kind)];
    m_popCounty->hide();
    m_labelCounty->hide();
    for (QLineEdit *f : {m_textCallsign, m_textCq, m_textItu, m_textIota, m_textLocator})
        f->clear();
    m_comboState->clear();
    m_comboState->setCurrentText(QString());
    m_currentAdif = 0;
    m_countyChanged = false;
    m_qsos.clear();
    reloadQsos();
    // Called after the list is emptied: with no row left it puts the hints back into the fields.
    selectionChanged();
    m_textCallsign->setFocus();
    m_tableQsls->clearSelection();
    // One notification covers all bookings since the last reset.
    if (m_isDirty) {
        platform::NotificationCenter::defaultCenter().post(notif::LogDataChanged);
        m_isDirty = false;
    }
}

void WinQslIn_Controller::menuLogClearAndResetFields()
{
    buttonResetPushed();
    // Answers still on their way would fill the labels again after they are cleared.
    for (Ask kind : {Ask::Station, Ask::Entity})
        ++(*m_asks)[size_t(kind)];
    m_labelDxcc->setText(tr("DXCC"));
    m_labelCallInfo->setText(tr("Station"));
    for (QLabel *l : {m_labelDxccInfoString, m_labelDxccMode, m_labelCallInfoString, m_labelCallModeString})
        l->clear();
}

// The port really opened, or 0 when nothing is listening, which can differ from the number in the
// field.
quint16 WinQslIn_Controller::boundPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

// Closes the present listener and opens one for the port in the field. Called at the start and
// after each edit of the port; the allowed senders are read here, so a change from loopback to
// other hosts takes effect with the next call.
void WinQslIn_Controller::initSocket()
{
    if (m_socket) {
        // No readyRead may come from a socket on its way out. It is deleted later, in case one of
        // its own signals is still being handled.
        m_socket->disconnect(this);
        m_socket->close();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    const quint16 port = quint16(m_textPort->text().toLongLong() & 0xFFFF);
    if (port == 0)
        return;
    const QStringList allowed =
        platform::UserDefaults::standard().stringArrayForKey(kAllowedSendersKey);
    // Loopback only, unless the operator named other senders.
    const QHostAddress bindTo = pq::allowsRemoteSenders(allowed) ? QHostAddress(QHostAddress::Any)
                                                                 : QHostAddress(QHostAddress::LocalHost);
    // Both flags let the port be shared with other programs that listen on it.
    m_socket = new QUdpSocket(this);
    if (!m_socket->bind(bindTo, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        qWarning("Error starting  udpSocket listener (bind): %s", qPrintable(m_socket->errorString()));
        m_socket->deleteLater();
        // Set to null so that boundPort() reports 0 and no reading is tried.
        m_socket = nullptr;
        return;
    }
    QObject::connect(m_socket, &QUdpSocket::readyRead, this, [this] { readPending(); });
}

// Reads until nothing is pending, since one readyRead can stand for several datagrams.
void WinQslIn_Controller::readPending()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const qint64 size = m_socket->pendingDatagramSize();
        // The size is asked first, because receiving takes the datagram off the socket. At most
        // one byte over the limit is fetched, and an oversized datagram has to be fetched as well,
        // or the loop would find it pending again and again.
        const QNetworkDatagram d = m_socket->receiveDatagram(pq::kMaxDatagramBytes + 1);
        if (size > pq::kMaxDatagramBytes)
            continue;  // oversized: dropped whole
        datagramReceived(d.data(), d.senderAddress());
    }
}

// Filled on the queue and read by cardRead() on the main thread. confirmed and changed are
// appended together, so the same index means the same QSO.
struct WinQslIn_Controller::CardAnswer {
    QsoList listed;     // one QSO for each of the card's lines, when it is not confirmed at once
    QsoList confirmed;  // or confirmed: every one, as the logbook holds it now
    QList<bool> changed;  // beside each: its letter changed by this card
    QsoList booked;       // those changed
    int beeps = 0;      // lines with no QSO or more than one
};

// Drops what comes from a sender not allowed or cannot be parsed, then queues the work on the
// logbook.
void WinQslIn_Controller::datagramReceived(const QByteArray &data, const QHostAddress &sender)
{
    const QStringList allowed = platform::UserDefaults::standard().stringArrayForKey(kAllowedSendersKey);
    if (!pq::senderAllowed(sender, allowed))
        return;
    const auto card = pq::parseCardDatagram(data);
    if (!card)
        return;
    // Read now, on the main thread: the job cannot ask a widget, and the setting at arrival is the
    // one that counts for this card.
    const bool autoConfirm = m_checkAutoCfm->isChecked();
    // The card's QSOs are read, and booked when confirmed at once, on the
    // window's queue, after what was asked before. A card confirmed at once
    // is booked also when the window was closed meanwhile; only the quit
    // drops it. One only listed is dropped with the window.
    const auto moot = [gone = m_gone, quitting = m_quitting, autoConfirm] {
        return autoConfirm ? quitting->load() : gone->load();
    };
    const auto read = [card = *card, autoConfirm, quitting = m_quitting, gone = m_gone](logbook::LogModel &log) {
        CardAnswer a;
        const QsoList all = log.getAllQSOsWith(card.call);
        for (const pq::CardQsoLine &line : card.lines) {
            const auto found = pq::cardCandidates(all, pq::cardDateTime(line.date, line.time), line.band);
            // A line has to match exactly one QSO. With none or two there is no telling which to
            // book, so the operator hears a beep instead.
            if (found.size() != 1) {
                ++a.beeps;
                continue;
            }
            QsoClass q = all[found.first()];
            if (!autoConfirm) {
                a.listed.append(q);
                continue;
            }
            const QString letter = pq::confirmedLetter(q.qsl);
            // A QSO already confirmed is still listed as such, but not stored again, so its date
            // stays.
            const bool changed = letter != q.qsl;
            if (changed) {
                // The empty fields leave zones, locator, IOTA, state and county as the logbook has
                // them; the card brings the letter and the date.
                storeCard(log, q, letter, true, CardFields{});
                a.booked.append(q);
            }
            a.confirmed.append(q);
            a.changed.append(changed);
        }
        // No window to take them: told from here.
        if (gone->load() && !a.booked.isEmpty()) {
            // Without a window cardRead() is not called, so nobody else would pass these bookings
            // on.
            tellBooked(log, a.booked, quitting);
            platform::runOnMain([] { platform::NotificationCenter::defaultCenter().post(notif::LogDataChanged); });
        }
        return a;
    };
    // Queued directly and not through ask(), because a newer card must not make an older one moot.
    onQueue<CardAnswer>(moot, autoConfirm, read, [this, call = card->call, autoConfirm](const CardAnswer &a) {
        cardRead(call, autoConfirm, a);
    });
}

// Takes over what the queue read: confirmed cards go to the lower list, the others to the upper
// one for the operator to book.
void WinQslIn_Controller::cardRead(const QString &call, bool autoConfirm, const CardAnswer &a)
{
    if (m_closed) {
        // Closed (not yet gone) while the card was read: its bookings are told as at the closing.
        if (!a.booked.isEmpty()) {
            tellBooked(myLog(), a.booked, m_quitting);
            platform::NotificationCenter::defaultCenter().post(notif::LogDataChanged);
        }
        return;
    }
    for (int i = 0; i < a.beeps; ++i)
        beep();
    if (autoConfirm) {
        for (int i = 0; i < a.confirmed.size(); ++i) {
            const QsoClass &q = a.confirmed[i];
            // QSOs that were confirmed before this card are shown but not passed on as changes.
            if (a.changed[i]) {
                m_isDirty = true;
                m_qsosToUpdate.append(q);
            }
            showEntityLabels(q);
            showStationLabels(q.callsign);
            addConfirmed(q);
        }
        return;
    }
    if (!a.listed.isEmpty()) {
        // Added to the list, not in place of it, so several cards can wait there together.
        m_qsos += a.listed;
        reloadQsos();
    }
    m_labelCallInfo->setText(call);
    showStationLabels(call);
    // As after a typed call: a QSO is selected, so Return books the card.
    if (!m_qsos.isEmpty() && !m_tableQsos->selectionModel()->hasSelection())
        m_tableQsos->selectRow(0);
    // Never out of a field the operator is typing in: leaving a half-typed
    // call would look it up in place of the cards just listed, and the
    // rest of the typing would reach the list as status keys.
    const auto *typing = qobject_cast<const QLineEdit *>(focusWidget());
    if (!typing || !isAncestorOf(typing) || typing->text().isEmpty())
        m_tableQsos->setFocus();
}

// Passes booked QSOs on in two ways: a relay on the main thread and a Club Log update in a job of
// its own. It uses no window and may be called from any of the queues.
void WinQslIn_Controller::tellBooked(const logbook::LogModel &from, const QsoList &qsos,
                                     std::shared_ptr<std::atomic_bool> quitting)
{
    if (qsos.isEmpty())
        return;
    platform::runOnMain([qsos] { paperqsl::relayPaperQslChange(qsos, true); });
    // The Club Log settings and user fields are read, and the queue written,
    // on the job: a file another program holds is waited for there.
    std::shared_ptr<logbook::LogModel> log(from.twin());
    platform::detachJob(QStringLiteral("paperQslClublog"), [log, qsos, quitting] {
        // The wait fails when the program quits, and the update is then left out.
        if (log->waitWhileAnotherProgramHolds([quitting] { return quitting->load(); }))
            log->updateQsosForClublog(qsos);
    });
}

void WinQslIn_Controller::showEvent(QShowEvent *event)
{
    // From here on, waiting bookings and cards go to the window again.
    m_closed = false;
    QWidget::showEvent(event);
}

// Saves the settings, stops listening and passes on the bookings gathered so far.
void WinQslIn_Controller::closeEvent(QCloseEvent *event)
{
    auto &d = platform::UserDefaults::standard();
    d.setInteger(kPortKey, m_textPort->text().toLongLong() & 0xFFFF);
    d.setBool(kAutoConfirmKey, m_checkAutoCfm->isChecked());
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->close();
    }
    // Set before the list is passed on. A card read or a booking made after this point announces
    // itself and does not rely on m_qsosToUpdate.
    m_closed = true;
    tellBooked(myLog(), m_qsosToUpdate, m_quitting);
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    nc.post(notif::LogDataChanged);
    nc.post(notif::LogWinMainChanged);
    QWidget::closeEvent(event);
}

} // namespace tvk::services
