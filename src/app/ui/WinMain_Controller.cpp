#include "common/ui/FixedPitchFont.h"
#include "app/ui/WinMain_Controller.h"
#include "app/ui/MainWindow.h"
#include <future>
#include <QEventLoop>
#include "maps/ui/StationMapPanel.h"

#include "app/CallbookEntry.h"

#include "audio/ui/Win_Media_Controller.h"
#include "qsoedit/ui/WindowParts.h"
#include "services/ui/WinOqrsIn_Controller.h"
#include "services/ui/PaperQslField.h"
#include "services/ui/WinQslOut_Controller.h"

#include "app/AppDelegate.h"
#include "common/BandPlanDefaults.h"
#include "common/Formatters.h"
#include "app/LogTableModel.h"
#include "app/SpotSuggestions.h"
#include "common/ui/Widgets.h"
#include "common/MyCommonFucs.h"
#include "common/TimeZoneFinder.h"
#include "common/MyFunctions.h"
#include "logbook/LogModel.h"
#include "logbook/SqliteDb.h"
#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "qsoedit/ResultActions.h"
#include "platform/UserDefaults.h"
#include "reference/ClublogDxStuff.h"
#include "reference/DXCCModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTimeEdit>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace tvk::app {

// The shared widgets and entry formatters live below the app area.
using common::FormatterValidator;
using common::RestOfWordFilter;
using common::frequencyKHzToText;
using common::frequencyTextToKHz;
using common::MyStatic;
using common::setFormatter;
using common::setTextColour;

using logbook::QsoClass;
using logbook::QsoList;
using platform::NotificationCenter;
using platform::UserDefaults;

namespace {
// Runs fn at once when the window's logbook is open, else once its opening
// is done: the main thread never waits for a file's opening.
void whenLogbookOpened(WinMain_Controller *w, const std::function<void()> &fn)
{
    const logbook::LogModel *log = w->myLog();
    if (log && log->runAfterOpening(w, [w, fn] { whenLogbookOpened(w, fn); }))
        return;
    fn();
}

const QColor kOrange(255, 149, 0);
const QColor kPurple(175, 82, 222);
// The log table's column order, widths and hidden columns.
const QString kLogColumnsKey = QStringLiteral("WinMainLogTableColumns");
const QColor kBlue(0, 122, 255);
const QColor kRed(255, 59, 48);
const QColor kGreen(26, 191, 26);
const QColor kBrown(162, 132, 94);
const QColor kGrey(142, 142, 147);
constexpr double kSunHeight = -0.8333;

UserDefaults &defaults() { return UserDefaults::standard(); }

QString qrgText(double kHz)
{
    return frequencyKHzToText(kHz);
}

void setBackground(QWidget *w, const std::optional<QColor> &c)
{
    if (c)
        w->setStyleSheet(QStringLiteral("background-color: %1;").arg(c->name()));
    else
        w->setStyleSheet(QString());
}

// A field named by its caption, so that screen readers say what it is (an
// editable combo box is read through its text field).
void nameForScreenReaders(QWidget *field, const QString &caption)
{
    field->setAccessibleName(caption);
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(caption);
}

// The province menus a label carried: one is built per keystroke of a call,
// and each would otherwise stay until the window goes.
void dropMenusOf(QWidget *label)
{
    for (QMenu *m : label->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        m->deleteLater();
}

void useCaptionFont(QWidget *w)
{
    QFont f = w->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    w->setFont(f);
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    useCaptionFont(l);
    return l;
}

QComboBox *editableCombo(QWidget *parent, const QString &placeholder)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setPlaceholderText(placeholder);
    return c;
}

// Suggestions from spots are flagged by a magenta placeholder.
void spotsPlaceholder(QComboBox *c, bool spots)
{
    QPalette p = c->lineEdit()->palette();
    p.setColor(QPalette::PlaceholderText,
               spots ? QColor(Qt::magenta) : QApplication::palette(c->lineEdit()).color(QPalette::PlaceholderText));
    c->lineEdit()->setPalette(p);
}

const QStringList &searchBands()
{
    static const QStringList bands = {QStringLiteral("160m"), QStringLiteral("80m"),  QStringLiteral("40m"),
                                      QStringLiteral("30m"),  QStringLiteral("20m"),  QStringLiteral("17m"),
                                      QStringLiteral("15m"),  QStringLiteral("12m"),  QStringLiteral("10m"),
                                      QStringLiteral("6m"),   QStringLiteral("2m"),   QStringLiteral("70cm"),
                                      QString(),              QStringLiteral("33cm"), QStringLiteral("23cm"),
                                      QStringLiteral("13cm"), QStringLiteral("9cm"),  QStringLiteral("6cm"),
                                      QStringLiteral("3cm"),  QStringLiteral("1.25cm"), QString(),
                                      QStringLiteral("60m"),  QStringLiteral("4m"),   QStringLiteral("1.25m"),
                                      QString(),              QStringLiteral("2.2km"), QStringLiteral("630m"),
                                      QStringLiteral("8m"),   QString(),              QStringLiteral("Satellite")};
    return bands;
}
} // namespace

WinMain_Controller::WinMain_Controller(AppDelegate *delegate, QWidget *parent)
    : QWidget(parent), m_appDelegate(delegate)
{
    setObjectName(QStringLiteral("WinMain_Controller"));
    confirmRealTimeQsl = [this] {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tavrikon"), tr("You are logging in real time:"),
                        QMessageBox::NoButton, this);
        box.setInformativeText(tr("Check the QSL status, you can't have sent or received a QSL yet!"));
        QPushButton *save = box.addButton(tr("Save anyway"), QMessageBox::AcceptRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == save;
    };
    askOutsideEveryBand = [this](double typed, double asMHz) -> std::optional<double> {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrikon"),
                        tr("Save this QSO on %1 kHz?").arg(frequencyKHzToText(typed)), QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("outsideEveryBandQuestion"));
        const QString note = common::outsideBandPlanNote(typed, QStringLiteral("??"));
        box.setInformativeText(note.isEmpty() ? tr("%1 kHz is outside every band.").arg(frequencyKHzToText(typed)) : note);
        QPushButton *onMHz = asMHz > 0 ? box.addButton(tr("Save on %1 MHz").arg(QString::number(typed, 'f', 3)),
                                                       QMessageBox::AcceptRole)
                                       : nullptr;
        QPushButton *asTyped =
            box.addButton(tr("Save on %1 kHz").arg(frequencyKHzToText(typed)), QMessageBox::DestructiveRole);
        QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(onMHz ? onMHz : cancel);
        box.setEscapeButton(cancel);
        box.exec();
        if (onMHz && box.clickedButton() == onMHz)
            return asMHz;
        if (box.clickedButton() == asTyped)
            return typed;
        return std::nullopt;
    };
    buildUi();
    setupLogMenus();
    // Loading: radio state, observers, colours, set-up, first table load, clock.
    trxHasChanged();
    observe();
    setup();
    loadLogData();
    // The quit waits for the program's queues: a lookup waiting for a file
    // another program holds gives up at once.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [asks = m_lookupAsks] {
            for (auto &ask : *asks)
                ++ask;
        });
    m_timerClock = new QTimer(this);
    m_timerClock->setInterval(1000);
    connect(m_timerClock, &QTimer::timeout, this, &WinMain_Controller::updateLogTime);
    m_timerClock->start();
    updateLogTime();
}

WinMain_Controller::~WinMain_Controller()
{
    // Running jobs end at their next row; nothing waits for them.
    for (const auto &job : {m_searchCancel, m_exportCancel})
        if (job)
            job->store(true);
    m_xmlParser.reset();  // its answers must not reach a window going away
    m_clublogSearch.reset();
    NotificationCenter::defaultCenter().removeObserver(this);
    saveLogColumns();
    delete m_winQrz;
    // A lookup still waiting for the file gives up; nobody waits for it.
    for (auto &ask : *m_lookupAsks)
        ++ask;
    if (m_lookupQueue)
        platform::retireQueue(std::move(m_lookupQueue));
}

namespace {
// How long a lookup waits for another program to let go of the logbook
// before it reads anyway (and meets SQLite's own time-out).
constexpr qint64 kHeldWaitMs = 60000;
} // namespace

template <class T>
void WinMain_Controller::lookUp(Lookup kind, std::function<T(logbook::LogModel &)> read,
                                std::function<void(const T &)> apply, bool readsLogbook)
{
    if (!m_log)
        return;
    if (!m_lookupQueue)
        m_lookupQueue = std::make_shared<platform::SerialQueue>(QStringLiteral("logbookLookups"));
    const quint64 mine = ++(*m_lookupAsks)[size_t(kind)];
    std::shared_ptr<logbook::LogModel> log(m_log->twin());
    log->giveUpWaitingWhen([asks = m_lookupAsks, kind, mine] { return (*asks)[size_t(kind)].load() != mine; });
    m_lookupQueue->async([log, asks = m_lookupAsks, heldNow = m_logbookHeldNow, kind, mine, read = std::move(read),
                          apply = std::move(apply), self = QPointer<WinMain_Controller>(this), readsLogbook] {
        const auto wanted = [&] { return (*asks)[size_t(kind)].load() == mine; };
        // The flag is the queue's: set where the hold is seen, so the job
        // after one that gave up (a newer ask) still says it is let go.
        const auto tellHeld = [self, heldNow, kind](bool held) {
            heldNow->store(held);
            platform::runOnMain([self, held, kind] {
                if (self)
                    self->logbookHeld(held, kind);
            });
        };
        if (!wanted())
            return;
        // The logbook's own opening (its writes) is not another program's
        // hold; one that waits for another program's hold says so. The own
        // settings need only the settings rows, which the opening reads
        // before its longer part: they answer from those meanwhile.
        const bool settingsOnly = kind == Lookup::OwnSettings;
        if (readsLogbook) {
            while (wanted() && !log->waitForOpeningFor(std::chrono::milliseconds(50), settingsOnly))
                if (!heldNow->load() && log->anotherProgramHolds())
                    tellHeld(true);
            if (!wanted())
                return;
            if (settingsOnly)
                log->settingsFilePath();
            else
                log->logFilePath();
        }
        // Nothing of the file is read while its opening still runs.
        bool held = readsLogbook && !(settingsOnly && log->openingUnderWay()) && log->anotherProgramHolds();
        if (held) {
            tellHeld(true);
            QElapsedTimer waited;
            waited.start();
            // Until the other program lets go, or a newer ask makes this one moot.
            while (wanted() && waited.elapsed() < kHeldWaitMs && log->anotherProgramHolds())
                QThread::msleep(50);
            if (!wanted())
                return;
        }
        T answer = read(*log);
        if (readsLogbook && heldNow->load() && !log->anotherProgramHolds())
            tellHeld(false);
        platform::runOnMain([self, asks, kind, mine, apply, answer = std::move(answer)] {
            if (self && (*asks)[size_t(kind)].load() == mine)
                apply(answer);
        });
    });
}

// Also asked from the window's other parts (the boxes' lists).
template void WinMain_Controller::lookUp<logbook::QsoList>(Lookup, std::function<logbook::QsoList(logbook::LogModel &)>,
                                                          std::function<void(const logbook::QsoList &)>, bool);

void WinMain_Controller::readThen(Lookup kind, std::function<std::function<void()>(logbook::LogModel &)> read)
{
    lookUp<std::function<void()>>(kind, std::move(read), [](const std::function<void()> &then) {
        if (then)
            then();
    });
}

void WinMain_Controller::logbookHeld(bool held, Lookup kind)
{
    if (held == m_logbookHeldShown)
        return;
    m_logbookHeldShown = held;
    if (held) {
        QString text;
        switch (kind) {
        case Lookup::LotwUpload:
            text = tr("Another program holds the logbook: the LoTW upload begins when it lets go");
            break;
        case Lookup::EqslUpload:
            text = tr("Another program holds the logbook: the eQSL upload begins when it lets go");
            break;
        case Lookup::EqslImages:
            text = tr("Another program holds the logbook: the eQSL cards are asked for when it lets go");
            break;
        case Lookup::SotaExport:
            text = tr("Another program holds the logbook: the SOTA export begins when it lets go");
            break;
        case Lookup::MapCatchUp:
            text = tr("Another program holds the logbook: the map's QSOs follow when it lets go");
            break;
        case Lookup::PaperQsl:
            text = tr("Another program holds the logbook: the QSL labels follow when it lets go");
            break;
        case Lookup::QsoDeletion:
            text = tr("Another program holds the logbook: the QSOs are deleted when it lets go");
            break;
        default:
            text = tr("Another program holds the logbook: what it knows of the station follows when it lets go");
        }
        labelLogbookHeld->setText(text);
        setTextColour(labelLogbookHeld, kPurple);
        qInfo("%s", qPrintable(text));
    }
    labelLogbookHeld->setVisible(held);
}

reference::DXCCModel &WinMain_Controller::dx()
{
    if (!m_dx)
        m_dx = std::make_unique<reference::DXCCModel>();
    return *m_dx;
}

common::MyFunctions &WinMain_Controller::myFucs()
{
    if (!m_fucs)
        m_fucs = std::make_unique<common::MyFunctions>();
    return *m_fucs;
}

double WinMain_Controller::frequencyFieldKHz() const
{
    return frequencyTextToKHz(textFrequency->text());
}

QString WinMain_Controller::entryLocator() const
{
    return common::MyCommonFucs::normalizedLocator(textLocator->text());
}

// ----------------------------------------------------------------- building

void WinMain_Controller::buildUi()
{
    const QFont fixed = tvk::common::ui::fixedPitchFont();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    // ---- entry fields
    auto *entry = new QWidget(this);
    entry->setObjectName(QStringLiteral("viewEntryFields"));
    auto *g = new QGridLayout(entry);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);
    // A field is named by its caption, so that screen readers say what it is.
    auto place = [&](int row, int col, const QString &cap, QWidget *w, int span = 1) {
        g->addWidget(caption(cap, entry), row * 2, col, 1, span);
        g->addWidget(w, row * 2 + 1, col, 1, span);
        nameForScreenReaders(w, cap);
    };

    datePickerDate = new QDateEdit(entry);
    datePickerDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    datePickerDate->setAlignment(Qt::AlignCenter);
    datePickerTime = new QTimeEdit(entry);
    datePickerTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    datePickerTime->setLocale(QLocale(QStringLiteral("de_DE")));
    datePickerTime->setAlignment(Qt::AlignCenter);
    {
        // In manual time the clock never moves the pickers: they start at the
        // moment the window opens, not at the controls' own 2000-01-01.
        const QDateTime opened = QDateTime::currentDateTime();
        datePickerDate->setDate(opened.date());
        datePickerTime->setTime(opened.time());
    }
    popRealTime = new QComboBox(entry);
    popRealTime->addItems({tr("Real Time"), tr("Real Time until Call"), tr("Manual")});
    textCallsign = new QLineEdit(entry);
    textCallsign->setObjectName(QStringLiteral("textCallsign"));
    {
        QFont f = textCallsign->font();
        f.setPointSizeF(f.pointSizeF() * 1.5);
        f.setBold(true);
        textCallsign->setFont(f);
        textCallsign->setMinimumWidth(160);
    }
    setFormatter(textCallsign, FormatterValidator::Kind::Callsign);
    textFrequency = new QLineEdit(entry);
    textFrequency->setFont(fixed);
    textFrequency->setAlignment(Qt::AlignRight);
    textFrequency->setMinimumWidth(90);
    labelmBand = new QLabel(entry);
    labelmBand->setMinimumWidth(44);
    // Beside the band: a frequency the band plan does not cover is logged
    // all the same, with band "??"; the note says why the band is unknown.
    labelQrgNote = new QLabel(entry);
    labelQrgNote->setObjectName(QStringLiteral("labelQrgNote"));
    // A long note ("146.52 kHz is outside every band; ...") wraps beside
    // the band rather than widening the row past a small screen.
    // (Hidden, without a note, it takes no room at all.)
    labelQrgNote->setWordWrap(true);
    labelQrgNote->setMinimumWidth(labelQrgNote->fontMetrics().horizontalAdvance(
        QStringLiteral("1,296.25 kHz is outside every band;")));
    labelQrgNote->setMaximumWidth(labelQrgNote->minimumWidth() + 20);
    {
        QPalette p = labelQrgNote->palette();
        p.setColor(QPalette::WindowText, QColor(0xB0, 0x40, 0x00));
        labelQrgNote->setPalette(p);
    }
    labelQrgNote->hide();
    comboMode = editableCombo(entry, tr("Mode"));
    comboMode->setMinimumWidth(80);
    textRstTx = new QLineEdit(entry);
    textRstRx = new QLineEdit(entry);
    for (QLineEdit *e : {textRstTx, textRstRx})
        e->setMaximumWidth(50);
    buttonSave = new QPushButton(tr("Save QSO"), entry);
    buttonSave->setDefault(true);

    labelCallsign = caption(tr("Callsign"), entry);
    labelKhz = caption(tr("kHz"), entry);
    labelMode = caption(tr("Mode"), entry);
    nameForScreenReaders(textCallsign, labelCallsign->text());
    nameForScreenReaders(textFrequency, labelKhz->text());
    nameForScreenReaders(comboMode, labelMode->text());
    g->addWidget(caption(tr("Date (UTC)"), entry), 0, 0);
    g->addWidget(datePickerDate, 1, 0);
    nameForScreenReaders(datePickerDate, tr("Date (UTC)"));
    g->addWidget(caption(tr("Time (UTC)"), entry), 0, 1);
    g->addWidget(datePickerTime, 1, 1);
    nameForScreenReaders(datePickerTime, tr("Time (UTC)"));
    g->addWidget(caption(tr("Time Mode"), entry), 0, 2);
    g->addWidget(popRealTime, 1, 2);
    g->addWidget(labelCallsign, 0, 3, 1, 2);
    g->addWidget(textCallsign, 1, 3, 1, 2);
    g->addWidget(labelKhz, 0, 5);
    g->addWidget(textFrequency, 1, 5);
    g->addWidget(caption(tr("Band"), entry), 0, 6);
    {
        auto *bandCell = new QWidget(entry);
        auto *h = new QHBoxLayout(bandCell);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(labelmBand);
        h->addWidget(labelQrgNote);
        g->addWidget(bandCell, 1, 6);
    }
    g->addWidget(labelMode, 0, 7);
    g->addWidget(comboMode, 1, 7);
    place(0, 8, tr("Sent"), textRstTx);
    place(0, 9, tr("Rcvd"), textRstRx);
    g->addWidget(buttonSave, 1, 10);

    textName = new QLineEdit(entry);
    textQTH = new QLineEdit(entry);
    comboState = editableCombo(entry, QStringLiteral("State"));
    labelState = new MyStatic(entry);
    labelState->setText(tr("State"));
    labelState->changeInhibit = true;
    useCaptionFont(labelState);  // a caption like the others, though it may open a menu
    nameForScreenReaders(comboState, labelState->text());
    labelCounty = new MyStatic(entry);
    labelCounty->setMinimumWidth(90);
    menuCounty = new QMenu(this);
    textLocator = new QLineEdit(entry);
    setFormatter(textLocator, FormatterValidator::Kind::Locator);
    labelLocatorStatus = new QLabel(entry);
    comboIota = editableCombo(entry, QStringLiteral("CC-NNN"));
    setFormatter(comboIota->lineEdit(), FormatterValidator::Kind::Iota);
    labelIotaStatus = new QLabel(entry);
    comboManager = editableCombo(entry, QStringLiteral("Manager"));
    place(1, 0, tr("Name"), textName);
    place(1, 1, tr("QTH"), textQTH, 2);
    g->addWidget(labelState, 2, 3);
    g->addWidget(comboState, 3, 3);
    place(1, 4, tr("County"), labelCounty);
    place(1, 5, tr("Locator"), textLocator);
    place(1, 6, tr("Status"), labelLocatorStatus);
    place(1, 7, tr("IOTA"), comboIota);
    place(1, 8, tr("Status"), labelIotaStatus);
    place(1, 9, tr("Manager"), comboManager, 2);

    textCQ = new QLineEdit(entry);
    textITU = new QLineEdit(entry);
    textQSL = new QLineEdit(entry);
    textLoTW = new QLineEdit(entry);
    textEqsl = new QLineEdit(entry);
    for (QLineEdit *e : {textQSL, textLoTW, textEqsl}) {
        e->setMaxLength(1);
        e->setMaximumWidth(34);
        e->setAlignment(Qt::AlignCenter);
    }
    services::attachPaperQslFormatter(textQSL);
    for (QLineEdit *e : {textCQ, textITU})
        e->setMaximumWidth(50);
    textNote = new QLineEdit(entry);
    comboPower = editableCombo(entry, tr("Power"));
    comboPower->addItems({QStringLiteral("5"), QStringLiteral("100"), QStringLiteral("400"), QStringLiteral("750"),
                          QStringLiteral("1000")});
    popColorCodeLog = new QComboBox(entry);
    auto *qslRow = new QWidget(entry);
    auto *qslLay = new QHBoxLayout(qslRow);
    qslLay->setContentsMargins(0, 0, 0, 0);
    qslLay->addWidget(textQSL);
    qslLay->addWidget(textLoTW);
    qslLay->addWidget(textEqsl);
    place(2, 0, tr("CQ"), textCQ);
    place(2, 1, tr("ITU"), textITU);
    place(2, 2, tr("QSL  LoTW  eQSL"), qslRow);
    place(2, 3, tr("Power"), comboPower);
    place(2, 4, tr("Note"), textNote, 5);
    place(2, 9, tr("Colour"), popColorCodeLog, 2);

    for (int n = 0; n < 4; ++n) {
        labelUser[n] = caption(QStringLiteral("User_%1").arg(n + 1), entry);
        comboUser[n] = editableCombo(entry, QStringLiteral("User_%1").arg(n + 1));
        g->addWidget(labelUser[n], 6, n * 2, 1, 2);
        g->addWidget(comboUser[n], 7, n * 2, 1, 2);
    }
    popSatName = new QComboBox(entry);
    comboSatMode = editableCombo(entry, tr("Sat Mode"));
    popSatRxBand = new QComboBox(entry);
    auto *satRow = new QWidget(entry);
    auto *satLay = new QHBoxLayout(satRow);
    satLay->setContentsMargins(0, 0, 0, 0);
    satLay->addWidget(popSatName, 2);
    satLay->addWidget(comboSatMode, 1);
    satLay->addWidget(popSatRxBand, 1);
    g->addWidget(caption(tr("Satellite, Mode, RX Band"), entry), 6, 8, 1, 3);
    g->addWidget(satRow, 7, 8, 1, 3);
    root->addWidget(entry);

    // ---- information boxes and radio panel
    auto *boxes = new QHBoxLayout;
    auto makeBox = [&](const QString &title) {
        auto *box = new QGroupBox(title, this);
        auto *lay = new QVBoxLayout(box);
        lay->setSpacing(1);
        lay->setContentsMargins(8, 4, 8, 4);
        return box;
    };
    // The two information boxes report clicks (and the station box dropped files) to this window.
    auto makeClickableBox = [&](const QString &title, const QString &name) {
        auto *box = new common::MyClickableBox(this);
        box->setObjectName(name);
        box->setDelegate(this);
        auto *lay = new QVBoxLayout(box);
        lay->setSpacing(1);
        lay->setContentsMargins(8, 4, 8, 4);
        auto *caption = new QLabel(title, box);
        QFont f = caption->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        caption->setFont(f);
        lay->addWidget(caption);
        return box;
    };
    common::MyClickableBox *dxBox = makeClickableBox(tr("Entity"), QStringLiteral("myBoxDxccBox"));
    dxBox->setAcceptDrops(false);
    labelDxInfo1 = new QLabel(tr("Country"), dxBox);
    {
        QFont f = labelDxInfo1->font();
        f.setBold(true);
        labelDxInfo1->setFont(f);
    }
    labelDxInfo2 = new QLabel(dxBox);
    labelDxInfo3 = new QLabel(dxBox);
    labelDxInfo3->setFont(fixed);
    labelDxInfo4 = new QLabel(dxBox);
    labelDxInfo4->setFont(fixed);
    auto *stats = new QHBoxLayout;
    labelDxStatDxcc = new QLabel(tr("DXCC"), dxBox);
    labelDxStatBand = new QLabel(tr("Band"), dxBox);
    labelDxStatMode = new QLabel(tr("Mode"), dxBox);
    labelDxStatSlot = new QLabel(tr("Slot"), dxBox);
    labelDxStatMrtnDx = new QLabel(tr("Mrtn DX"), dxBox);
    labelDxStatMrtnCq = new QLabel(tr("Mrtn CQ"), dxBox);
    for (QLabel *l : {labelDxStatDxcc, labelDxStatBand, labelDxStatMode, labelDxStatSlot, labelDxStatMrtnDx,
                      labelDxStatMrtnCq}) {
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(48);
        l->setAutoFillBackground(true);
        l->setContentsMargins(4, 1, 4, 1);
        stats->addWidget(l);
    }
    stats->addStretch();
    imgNeedle = new QLabel(QStringLiteral("–"), dxBox);
    imgNeedle->setToolTip(tr("Heading"));
    stats->addWidget(imgNeedle);
    auto *dxLay = static_cast<QVBoxLayout *>(dxBox->layout());
    for (QWidget *w : {static_cast<QWidget *>(labelDxInfo1), static_cast<QWidget *>(labelDxInfo2),
                       static_cast<QWidget *>(labelDxInfo3), static_cast<QWidget *>(labelDxInfo4)})
        dxLay->addWidget(w);
    dxLay->addLayout(stats);
    boxes->addWidget(dxBox, 3);

    common::MyClickableBox *stnBox = makeClickableBox(tr("Station"), QStringLiteral("myBoxStationInfo"));
    labelCallInfo1 = new QLabel(tr("Callsign"), stnBox);
    {
        QFont f = labelCallInfo1->font();
        f.setBold(true);
        labelCallInfo1->setFont(f);
    }
    labelCallInfo2 = new QLabel(stnBox);
    labelCallInfo3 = new QLabel(stnBox);
    labelCallInfo3->setFont(fixed);
    labelCallInfo4 = new QLabel(stnBox);
    labelCallInfo4->setFont(fixed);
    labelCallInfo5 = new QLabel(stnBox);
    labelCallInfo6 = new QLabel(stnBox);
    datePickerTimeDx = new QTimeEdit(stnBox);
    datePickerTimeDx->setDisplayFormat(QStringLiteral("HH:mm"));
    datePickerTimeDx->setLocale(QLocale(QStringLiteral("de_DE")));
    datePickerTimeDx->setReadOnly(true);
    datePickerTimeDx->setButtonSymbols(QAbstractSpinBox::NoButtons);
    datePickerTimeDx->setAlignment(Qt::AlignCenter);
    datePickerTimeDx->setAccessibleName(tr("Station time"));
    datePickerTimeDx->hide();
    auto *stnLay = static_cast<QVBoxLayout *>(stnBox->layout());
    auto *top = new QHBoxLayout;
    top->addWidget(labelCallInfo1);
    top->addStretch();
    top->addWidget(labelCallInfo2);
    top->addWidget(datePickerTimeDx);
    stnLay->addLayout(top);
    for (QWidget *w : {labelCallInfo3, labelCallInfo4, labelCallInfo5, labelCallInfo6})
        stnLay->addWidget(w);
    boxes->addWidget(stnBox, 3);
    // The boxes keep their height whatever they show: an empty line or the
    // hidden DX time would otherwise let the log table below move up and
    // down as QSOs come in, under a pointer aiming at one of its rows.
    for (QLabel *l : {labelDxInfo1, labelDxInfo2, labelDxInfo3, labelDxInfo4, labelCallInfo1, labelCallInfo2,
                      labelCallInfo3, labelCallInfo4, labelCallInfo5, labelCallInfo6})
        l->setMinimumHeight(QFontMetrics(l->font()).height());
    {
        QSizePolicy keep = datePickerTimeDx->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        datePickerTimeDx->setSizePolicy(keep);
    }

    viewTrxCtrl = makeBox(tr("Radios"));
    auto *trxLay = new QGridLayout;
    labelTx1Frequency = new QLabel(viewTrxCtrl);
    labelTx2Frequency = new QLabel(viewTrxCtrl);
    labelTx1Mode = new QLabel(viewTrxCtrl);
    labelTx2Mode = new QLabel(viewTrxCtrl);
    QFont f12 = fixed;
    f12.setPointSize(12);
    labelTx1Frequency->setFont(f12);
    labelTx2Frequency->setFont(f12);
    buttonTx1Use = new QPushButton(tr("TRX 1"), viewTrxCtrl);
    buttonTx2Use = new QPushButton(tr("TRX 2"), viewTrxCtrl);
    buttonTx1Use->setEnabled(false);
    buttonTx2Use->setEnabled(false);
    checkAutoToggleTrx = new QCheckBox(tr("Auto toggle"), viewTrxCtrl);
    // Outside the radio panel: it matters with one radio, when the panel is hidden.
    checkModeRealTime = new QCheckBox(tr("Mode follows radio"), this);
    trxLay->addWidget(buttonTx1Use, 0, 0);
    trxLay->addWidget(labelTx1Frequency, 0, 1);
    trxLay->addWidget(labelTx1Mode, 0, 2);
    trxLay->addWidget(buttonTx2Use, 1, 0);
    trxLay->addWidget(labelTx2Frequency, 1, 1);
    trxLay->addWidget(labelTx2Mode, 1, 2);
    trxLay->addWidget(checkAutoToggleTrx, 2, 0, 1, 3);
    trxLay->setColumnStretch(1, 1);
    for (QLabel *l : {labelTx1Frequency, labelTx2Frequency}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(QFontMetrics(f12).horizontalAdvance(QStringLiteral("1,296,000.0 kHz")) + 4);
    }
    for (QLabel *l : {labelTx1Mode, labelTx2Mode})
        l->setMinimumWidth(QFontMetrics(l->font()).horizontalAdvance(QStringLiteral("RTTYR")) + 4);
    static_cast<QVBoxLayout *>(viewTrxCtrl->layout())->addLayout(trxLay);
    boxes->addWidget(viewTrxCtrl, 2);
    root->addLayout(boxes);

    auto *sunRow = new QHBoxLayout;
    labelMySunrise = new QLabel(this);
    disQrz_1 = new QCheckBox(tr("Hide side panel"), this);
    sunRow->addWidget(labelMySunrise);
    sunRow->addStretch();
    sunRow->addWidget(checkModeRealTime);
    sunRow->addWidget(disQrz_1);
    root->addLayout(sunRow);

    // ---- log table
    m_model = new LogTableModel(this);
    tableLog = new QTableView(this);
    tableLog->setObjectName(QStringLiteral("tableLog"));
    tableLog->setModel(m_model);
    tableLog->setSortingEnabled(true);
    tableLog->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    tableLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableLog->setAlternatingRowColors(true);
    tableLog->verticalHeader()->hide();
    tableLog->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
    tableLog->horizontalHeader()->setStretchLastSection(true);
    tableLog->horizontalHeader()->setSectionsMovable(true);
    m_model->setNumbersFont(fixed);
    root->addWidget(tableLog, 1);

    // ---- search fields
    viewSearchFields = new QWidget(this);
    auto *s = new QHBoxLayout(viewSearchFields);
    s->setContentsMargins(0, 0, 0, 0);
    checkSearchInvalidOnly = new QCheckBox(tr("Invalid only"), viewSearchFields);
    popSearchYear = new QComboBox(viewSearchFields);
    popSearchMonth = new QComboBox(viewSearchFields);
    popSearchMonth->addItem(tr("All"));
    for (int m = 1; m <= 12; ++m)
        popSearchMonth->addItem(QLocale(QLocale::English).monthName(m, QLocale::ShortFormat));
    searchSearchCallsign = new QLineEdit(viewSearchFields);
    searchSearchCallsign->setPlaceholderText(tr("Callsign"));
    popSearchBand = new QComboBox(viewSearchFields);
    popSearchMode = new QComboBox(viewSearchFields);
    popSearchCnt = new QComboBox(viewSearchFields);
    popSearchDXCC = new QComboBox(viewSearchFields);
    searchSearchNote = new QLineEdit(viewSearchFields);
    searchSearchNote->setPlaceholderText(tr("Note"));
    searchSearchManager = new QLineEdit(viewSearchFields);
    searchSearchManager->setPlaceholderText(tr("Manager"));
    searchSearchLocator = new QLineEdit(viewSearchFields);
    searchSearchLocator->setPlaceholderText(tr("Locator / IOTA"));
    popColorCode = new QComboBox(viewSearchFields);
    for (QWidget *w : std::initializer_list<QWidget *>{checkSearchInvalidOnly, popSearchYear, popSearchMonth,
                                                       searchSearchCallsign, popSearchBand, popSearchMode,
                                                       popSearchCnt, popSearchDXCC, searchSearchNote,
                                                       searchSearchManager, searchSearchLocator, popColorCode})
        s->addWidget(w, qobject_cast<QLineEdit *>(w) ? 3 : 1);
    root->addWidget(viewSearchFields);
    if (platform::UserDefaults::standard().boolForKey(QStringLiteral("MenuLogHideSearchOptions")))
        setSearchOptionsShown(false, false);

    auto *status = new QHBoxLayout;
    popNumberOfQs = new QComboBox(this);
    popNumberOfQs->addItems({tr("Last 500 QSOs"), tr("Last 2500 QSOs"), tr("This year"), tr("Since last year"),
                             tr("All QSOs")});
    labelNumberOfQs = new QLabel(this);
    labelLogMode = new QLabel(tr("Logging Mode"), this);
    labelLogbookHeld = new QLabel(this);
    labelLogbookHeld->hide();
    labelClublogStatus = new QLabel(this);
    progClublog = new QProgressBar(this);
    progClublog->setMaximumWidth(120);
    progClublog->setTextVisible(false);
    progClublog->hide();
    status->addWidget(popNumberOfQs);
    status->addWidget(labelNumberOfQs);
    status->addWidget(labelLogbookHeld);
    status->addStretch();
    status->addWidget(labelClublogStatus);
    status->addWidget(progClublog);
    status->addWidget(labelLogMode);
    root->addLayout(status);

    // ---- callbook side panel
    m_winQrz = new QWidget(nullptr, Qt::Tool);
    m_winQrz->setWindowTitle(tr("Callbook"));
    m_winQrz->setObjectName(QStringLiteral("winQrz"));
    auto *q = new QVBoxLayout(m_winQrz);
    segXmlSource = new QComboBox(m_winQrz);
    // In the services' numbering: 0 HamQTH, 1 QRZ, 2 QRZCQ, 3 the Russian callbook, 4 HamCall.
    segXmlSource->addItems({QStringLiteral("HamQTH"), QStringLiteral("QRZ.com"), QStringLiteral("QRZCQ"),
                            QStringLiteral("QRZ.ru"), QStringLiteral("HamCall")});
    checkUseXmlData = new QCheckBox(tr("Use callbook data in the entry"), m_winQrz);
    tableQrz = new QTableWidget(0, 2, m_winQrz);
    tableQrz->setHorizontalHeaderLabels({QStringLiteral("Entry"), QStringLiteral("Value")});
    tableQrz->horizontalHeader()->setStretchLastSection(true);
    tableQrz->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableQrz->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(tableQrz, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { doubleClickInQrzTable(row); });
    popoverClSearchResult = new QFrame(m_winQrz, Qt::Popup);
    popoverClSearchResult->setObjectName(QStringLiteral("popoverClSearchResult"));
    auto *pop = new QVBoxLayout(popoverClSearchResult);
    labelClSearchResultDxCall = new QLabel(popoverClSearchResult);
    tableClSearchResult = new QTableWidget(0, 4, popoverClSearchResult);
    tableClSearchResult->setHorizontalHeaderLabels({tr("Band"), QStringLiteral("CW"), tr("Data"), tr("Phone")});
    tableClSearchResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableClSearchResult->verticalHeader()->hide();
    tableClSearchResult->setFont(tvk::common::ui::fixedPitchFont());
    tableClSearchResult->setMinimumSize(300, 260);
    pop->addWidget(labelClSearchResultDxCall);
    pop->addWidget(tableClSearchResult);
    imageStationImage = new QLabel(m_winQrz);
    imageStationImage->setAlignment(Qt::AlignCenter);
    imageStationImage->setMaximumHeight(200);
    q->addWidget(segXmlSource);
    q->addWidget(checkUseXmlData);
    q->addWidget(imageStationImage);
    // Answer and map side by side in a wide panel, one above the other in a
    // tall one; each arrangement keeps its own divider.
    splitViewQrz = new QSplitter(Qt::Vertical, m_winQrz);
    splitViewQrz->setObjectName(QStringLiteral("splitViewQrz"));
    splitViewQrz->setChildrenCollapsible(false);
    splitViewQrz->addWidget(tableQrz);
    m_mapPanel = new maps::StationMapPanel(maps::StationMapSettings::loggingWindow(), nullptr, splitViewQrz);
    splitViewQrz->addWidget(m_mapPanel);
    q->addWidget(splitViewQrz, 1);
    connect(splitViewQrz, &QSplitter::splitterMoved, this, [this] {
        defaults().setData(splitViewQrz->orientation() == Qt::Horizontal ? QStringLiteral("SplitQrzVertical")
                                                                         : QStringLiteral("SplitQrzHorizontal"),
                           splitViewQrz->saveState());
    });
    m_winQrz->resize(320, 700);
    // The panel's own close and minimise buttons turn its switch off.
    m_winQrz->installEventFilter(this);
    buildWeatherViews(stnBox, m_winQrz);

    // Long list items (satellite names, entity prefixes) must not widen the window.
    for (QComboBox *c : findChildren<QComboBox *>()) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(4);
    }
    popSatName->setMinimumContentsLength(8);
    comboSatMode->setMinimumContentsLength(3);
    popSatRxBand->setMinimumContentsLength(4);
    popNumberOfQs->setMinimumContentsLength(13);
    popRealTime->setMinimumContentsLength(9);
    for (QComboBox *c : {popSearchYear, popSearchMonth, popSearchBand, popSearchMode, popSearchCnt, popSearchDXCC,
                         popColorCode})
        c->setMinimumContentsLength(5);
    static const QHash<QString, int> widths = {
        {QStringLiteral("qso"), 52},     {QStringLiteral("dateString"), 96}, {QStringLiteral("timeString"), 48},
        {QStringLiteral("callsign"), 96}, {QStringLiteral("band"), 52},      {QStringLiteral("qrgString"), 84},
        {QStringLiteral("mode"), 56},     {QStringLiteral("rsttx"), 44},     {QStringLiteral("rstrx"), 44},
        {QStringLiteral("dxcc"), 52},     {QStringLiteral("cnt"), 44},       {QStringLiteral("cq"), 36},
        {QStringLiteral("itu"), 36},      {QStringLiteral("name"), 110},     {QStringLiteral("qth"), 120},
        {QStringLiteral("state"), 48},    {QStringLiteral("county"), 90},    {QStringLiteral("locator"), 70},
        {QStringLiteral("iota"), 62},     {QStringLiteral("manager"), 76},   {QStringLiteral("qsl"), 40},
        {QStringLiteral("lotwqsl"), 44},  {QStringLiteral("eqsl"), 44},      {QStringLiteral("power"), 50},
        {QStringLiteral("note"), 200},    {QStringLiteral("rowid"), 56}};
    for (int col = 0; col < LogTableModel::columnIds().size(); ++col)
        tableLog->setColumnWidth(col, widths.value(LogTableModel::columnIds().at(col), 80));
    tableLog->horizontalHeader()->setStretchLastSection(false);
    // Order, widths and hidden columns as the operator left them.
    const QByteArray columns = defaults().dataForKey(kLogColumnsKey);
    if (!columns.isEmpty())
        tableLog->horizontalHeader()->restoreState(columns);
    tablePrefsChanged();
    tableLog->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tableLog->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu;
        initViewHeaderMenu(menu);
        menu.exec(tableLog->horizontalHeader()->mapToGlobal(pos));
    });
    connect(tableLog->horizontalHeader(), &QHeaderView::sectionMoved, this, &WinMain_Controller::saveLogColumns);

    // ---- timers
    m_timerAutoClear = new QTimer(this);
    m_timerAutoClear->setSingleShot(true);
    connect(m_timerAutoClear, &QTimer::timeout, this, [this] {
        m_autoClearIsInhibited = false;
        const double radio = m_numberOfUsedTrx == 1 ? m_tx1Frequency : m_numberOfUsedTrx == 2 ? m_tx2Frequency : 0.0;
        m_qrgAtPauseEnd = m_usedTrxOkay ? radio : 0.0;
    });
    m_timerCallQuerry = new QTimer(this);
    m_timerCallQuerry->setSingleShot(true);

    // ---- wiring
    connect(textCallsign, &QLineEdit::textEdited, this, &WinMain_Controller::callTextChanged);
    connect(textCallsign, &QLineEdit::editingFinished, this, &WinMain_Controller::callEditingFinished);
    // Return in any typed entry field logs the QSO, as it does in the call field.
    for (QLineEdit *e : {textCallsign, textFrequency, textRstTx, textRstRx, textCQ, textITU, textLocator, textQSL,
                         textLoTW, textEqsl, textName, textQTH, textNote})
        m_saveOnReturn.insert(e);
    // A combo box takes the key itself and hands it to its text field
    // directly, past that field's filters: both are watched.
    for (QComboBox *c : {comboMode, comboIota, comboManager, comboPower, comboUser[0], comboUser[1], comboUser[2],
                         comboUser[3]})
        if (c && c->lineEdit()) {
            m_saveOnReturn.insert(c);
            m_saveOnReturn.insert(c->lineEdit());
        }
    for (QObject *o : std::as_const(m_saveOnReturn))
        o->installEventFilter(this);
    // The combo box, not its text field, has the focus and loses it: the
    // leaving check of the IOTA field looks there.
    comboIota->installEventFilter(this);
    // What the operator types is the operator's own: the colour that told
    // where a value came from (an earlier QSO, a callbook, manual time) goes
    // with the first change. The call field does this in its own analysis.
    for (QLineEdit *e : {textFrequency, textRstTx, textRstRx, textCQ, textITU, textLocator, textQSL, textLoTW,
                         textEqsl, textName, textQTH, textNote})
        connect(e, &QLineEdit::textEdited, this, [e] { setTextColour(e, std::nullopt); });
    for (QComboBox *c : {comboMode, comboIota, comboManager, comboState, comboPower, comboUser[0], comboUser[1],
                         comboUser[2], comboUser[3]})
        if (c && c->lineEdit())
            connect(c->lineEdit(), &QLineEdit::textEdited, this, [c] { setTextColour(c, std::nullopt); });
    connect(textFrequency, &QLineEdit::editingFinished, this, &WinMain_Controller::frequencyEditingFinished);
    connect(textLocator, &QLineEdit::textEdited, this, [this] { setBackground(textLocator, std::nullopt); });
    connect(comboIota->lineEdit(), &QLineEdit::textEdited, this, [this] { setBackground(comboIota, std::nullopt); });
    connect(textLocator, &QLineEdit::editingFinished, this, &WinMain_Controller::locatorEditingFinished);
    // The combo box also reports its text as chosen when the operator leaves
    // the field for another one; the focus then stays where it went.
    connect(comboMode, &QComboBox::textActivated, this, [this] {
        const QWidget *f = QApplication::focusWidget();
        modeChosen(!f || f == comboMode || comboMode->isAncestorOf(f) || comboMode->view()->isAncestorOf(f));
    });
    // The formatter completes a typed letter to a mode; the sent report takes
    // the focus only once the mode is complete, so the letters typed after
    // the first never land in the report.
    comboMode->setCompleter(nullptr);
    FormatterValidator *modeFormatter = setFormatter(comboMode->lineEdit(), FormatterValidator::Kind::Mode);
    // Letters that begin none of the offered modes may begin one of the
    // mode list: "usb" is the submode USB of SSB.
    modeFormatter->setListedModes(myFucs().listedModes());
    connect(modeFormatter, &FormatterValidator::modeComplete, this, [this] {
        // The rest of the mode's name, should the operator type it on, is
        // the mode's, not the report's ("ssb": "s" already chose SSB).
        const QLineEdit *field = comboMode->lineEdit();
        const QString rest = field->text().mid(field->cursorPosition());
        modeChosen();
        if (QApplication::focusWidget() == textRstTx)
            m_modeRestToSkip->expect(rest);
    });
    m_modeRestToSkip = new RestOfWordFilter(textRstTx);
    textRstTx->installEventFilter(this);
    connect(comboMode->lineEdit(), &QLineEdit::textEdited, this, [this] { setRST(); });
    connect(comboMode->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (comboMode->lineEdit()->isModified()) {
            comboMode->lineEdit()->setModified(false);
            setRST();
            if (m_activeCntry.adif != 0)
                makeShortDxStats(-9999);
        }
    });
    connect(comboIota, &QComboBox::textActivated, this, [this](const QString &t) {
        comboIota->setEditText(t.section(u' ', 0, 0));
        setTextColour(comboIota, std::nullopt);
        checkForNewIOTA();
    });
    connect(comboIota->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString t = comboIota->currentText();
        if (t.isEmpty() || common::MyCommonFucs::iotaIsValid(t))
            checkForNewIOTA();
    });
    connect(comboManager->lineEdit(), &QLineEdit::editingFinished, this, [this] { postActiveQsoChanged(); });
    connect(comboState, &QComboBox::textActivated, this, [this](const QString &t) {
        menuStateAction(t);
    });
    connect(comboState->lineEdit(), &QLineEdit::editingFinished, this, &WinMain_Controller::fillCountyMenu);
    connect(comboPower->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { defaults().setString(QStringLiteral("ComboPowerText"), comboPower->currentText()); });
    // One letter per QSL field moves on to the next, which stands selected as
    // a field reached by Tab: the next letter typed replaces its letter. The
    // letters are capitals, whichever case was typed.
    const auto moveOn = [](QLineEdit *to) {
        to->setFocus(Qt::TabFocusReason);
        to->selectAll();
    };
    for (QLineEdit *e : {textLoTW, textEqsl})
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
    connect(textQSL, &QLineEdit::textEdited, this, [this, moveOn] { moveOn(textLoTW); });
    connect(textLoTW, &QLineEdit::textEdited, this, [this, moveOn] { moveOn(textEqsl); });
    connect(textEqsl, &QLineEdit::textEdited, this, [this, moveOn] { moveOn(textCQ); });
    connect(buttonSave, &QPushButton::clicked, this, &WinMain_Controller::buttonSavePressed);
    connect(popRealTime, &QComboBox::activated, this, [this](int index) {
        defaults().setInteger(QStringLiteral("PopRealTime"), index);
        popRealTimeHasChanged();
    });
    auto pickerChanged = [this] {
        if (popRealTime->currentIndex() != 2 || textCallsign->text().isEmpty())
            return;
        callForDxInfoChanged(textCallsign->text(), -9999, getLogDate());
        // With the entity just found for the new date: a whitelisted one
        // counts only in its period, as when the call is typed.
        m_currentOpsIsValid = dx().checkIfOperationIsValid(textCallsign->text(), getLogDate().value_or(QDateTime()),
                                                            &m_activeCntry);
        // The plain colour is none of the label's own, so it follows the appearance.
        const std::optional<QColor> c = m_currentOpsIsValid ? std::nullopt : std::optional<QColor>(kPurple);
        for (QLabel *l : {labelCallInfo1, labelCallInfo4, labelCallInfo5})
            setTextColour(l, c);
    };
    connect(datePickerDate, &QDateEdit::editingFinished, this, pickerChanged);
    connect(datePickerTime, &QTimeEdit::editingFinished, this, pickerChanged);
    connect(checkModeRealTime, &QCheckBox::toggled, this, [this](bool on) {
        labelMode->setPalette(on ? labelKhz->palette() : labelCallsign->palette());
    });
    connect(checkAutoToggleTrx, &QCheckBox::toggled, this,
            [](bool on) { defaults().setBool(QStringLiteral("TrxAutoToggle"), on); });
    connect(buttonTx1Use, &QPushButton::clicked, this, [this] { buttonUseTrxPushed(1); });
    connect(buttonTx2Use, &QPushButton::clicked, this, [this] { buttonUseTrxPushed(2); });
    connect(popSatName, &QComboBox::activated, this, [this](int index) {
        m_satNameFromRadio = false;  // the operator's choice
        comboSatMode->setEnabled(index > 0);
        popSatRxBand->setEnabled(index > 0);
        if (index == 0) {
            comboSatMode->setEditText(QString());
            popSatRxBand->setCurrentIndex(-1);
        }
    });
    connect(tableLog->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &WinMain_Controller::tableSelectionChanged);
    connect(tableLog->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] {
        countShownQSOs();
        scrollNewestIntoView();
    });
    for (QComboBox *c : {popSearchYear, popSearchMonth, popSearchBand, popSearchMode, popSearchCnt, popSearchDXCC,
                         popColorCode})
        connect(c, &QComboBox::activated, this, &WinMain_Controller::actionSearchItemChanged);
    // The search fields filter while they are typed in, once typing pauses;
    // Return filters at once.
    m_timerSearchTyping = new QTimer(this);
    m_timerSearchTyping->setSingleShot(true);
    m_timerSearchTyping->setInterval(300);
    connect(m_timerSearchTyping, &QTimer::timeout, this, &WinMain_Controller::actionSearchItemChanged);
    for (QLineEdit *e : {searchSearchCallsign, searchSearchNote, searchSearchManager, searchSearchLocator}) {
        connect(e, &QLineEdit::textEdited, m_timerSearchTyping, qOverload<>(&QTimer::start));
        connect(e, &QLineEdit::returnPressed, this, [this] {
            m_timerSearchTyping->stop();
            actionSearchItemChanged();
        });
    }
    connect(checkSearchInvalidOnly, &QCheckBox::toggled, this, &WinMain_Controller::actionSearchItemChanged);
    connect(popNumberOfQs, &QComboBox::activated, this, [this](int index) {
        defaults().setInteger(QStringLiteral("PopNumberOfQsIndex"), index);
        defaults().synchronize();
        loadLogData();
    });
    connect(disQrz_1, &QCheckBox::toggled, this, &WinMain_Controller::disQrzChanged);
    // What the operator types is the operator's, whatever filled the field before.
    for (QLineEdit *e : {textName, textQTH, textLocator})
        connect(e, &QLineEdit::textEdited, this, [this, e] { forgetCallbookFill(e); });
    for (QComboBox *c : {comboIota, comboManager, comboState, comboUser[0], comboUser[1], comboUser[2], comboUser[3]})
        if (c->lineEdit())
            connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, c] { forgetCallbookFill(c); });
    connect(segXmlSource, &QComboBox::activated, this, [this](int index) {
        clearWeather();
        defaults().setInteger(QStringLiteral("XML_Source_Index"), index);
        QString call = textCallsign->text();
        // With no call typed, the station of the QSO selected last is asked again.
        if (call.size() < 3 && tableLog->selectionModel() && tableLog->selectionModel()->hasSelection()) {
            const QModelIndex current = tableLog->selectionModel()->currentIndex();
            const QModelIndexList rows = tableLog->selectionModel()->selectedRows();
            const int row = current.isValid() && tableLog->selectionModel()->isRowSelected(current.row())
                                ? current.row()
                                : rows.last().row();
            if (row >= 0 && row < m_model->rowCount())
                call = m_model->qsoAt(row).callsign;
        }
        if (call.size() >= 3) {
            m_lastQuerriedCall.clear();
            if (allowCallQuerry(call))
                lookupCall(call, index, QDateTime(), true);
        }
    });
    connect(checkUseXmlData, &QCheckBox::toggled, this,
            [](bool on) { defaults().setInteger(QStringLiteral("XML_Use_Data"), on ? 1 : 0); });
    imgNeedle->installEventFilter(this);
    // The side panel is minimised and brought back with the logging window.
    if (window() != this)
        window()->installEventFilter(this);
    m_dxBox = dxBox;
    m_stnBox = stnBox;
}

void WinMain_Controller::observe()
{
    auto &nc = NotificationCenter::defaultCenter();
    auto on = [&](const QString &name, std::function<void(const QVariant &)> fn) {
        nc.addObserver(this, name, std::move(fn));
    };
    on(notif::LogWinMainChanged, [this](const QVariant &v) {
        if (v.canConvert<QsoClass>())
            loadLogData(v.value<QsoClass>());
        else
            loadLogData();
    });
    // The logbook's part of the settings is read off the main thread, after its opening.
    on(notif::MinorPrefsHaveChanged, [this](const QVariant &) { prefsChanged(); });
    on(notif::TablePrefsHaveChanged, [this](const QVariant &) { tablePrefsChanged(); });
    on(notif::NewFrequencyFromTrx, [this](const QVariant &v) { newFrequencyFromTrx(1, v.toDouble()); });
    on(notif::NewModeFromTrx, [this](const QVariant &v) { newModeFromTrx(1, v.toString()); });
    on(notif::NewFrequencyFromTrx_2, [this](const QVariant &v) { newFrequencyFromTrx(2, v.toDouble()); });
    on(notif::NewModeFromTrx_2, [this](const QVariant &v) { newModeFromTrx(2, v.toString()); });
    on(notif::NewSatRxFrequencyFromTrx, [this](const QVariant &v) { newSatRxFrequencyFromTrx(1, v.toDouble()); });
    on(notif::NewSatRxFrequencyFromTrx_2, [this](const QVariant &v) { newSatRxFrequencyFromTrx(2, v.toDouble()); });
    on(notif::SetLogWithSpot, [this](const QVariant &v) {
        if (v.canConvert<common::OneDxSpotClass>())
            setLogWithSpot(v.value<common::OneDxSpotClass>());
    });
    on(notif::SetLogWithQso, [this](const QVariant &v) {
        if (v.canConvert<QsoClass>())
            setLogWithQso(v.value<QsoClass>(), false);
    });
    on(notif::SetLogWithQso_2, [this](const QVariant &v) {
        if (v.canConvert<QsoClass>())
            setLogWithQso(v.value<QsoClass>(), true);
    });
    on(notif::TrxIsAvailableNotif, [this](const QVariant &v) {
        if (v.isValid())
            trxIsAvailableNotif(1, v.toInt());
    });
    on(notif::TrxIsAvailableNotif_2, [this](const QVariant &v) {
        if (v.isValid())
            trxIsAvailableNotif(2, v.toInt());
    });
    on(notif::NewLogfileIsInUse, [this](const QVariant &) { newLogfileIsInUse(); });
    on(notif::ShowQso, [this](const QVariant &v) {
        if (v.canConvert<QsoClass>())
            showQsoWith(v.value<QsoClass>());
    });
    on(notif::ShowTimeSlot, [this](const QVariant &v) {
        if (!v.canConvert<QDateTime>())
            return;
        const QDateTime slot = v.toDateTime();
        lookUp<QsoList>(
            Lookup::ListedQsos, [slot](logbook::LogModel &log) { return log.getQsosFromTimeSlot(slot); },
            [this](const QsoList &qsos) { showQsosFrom(qsos); });
    });
    on(notif::TrxHasChanged, [this](const QVariant &) { trxHasChanged(); });
    on(notif::TrxHasChanged_2, [this](const QVariant &) { trxHasChanged(); });
    // The OQRS window is made anew the next time it is asked for.
    on(notif::WindowClosed, [this](const QVariant &v) {
        if (m_winOqrs && v.value<QObject *>() == m_winOqrs.get())
            m_winOqrs.release()->deleteLater();  // it is still in its close event
    });
    on(notif::DxccBoxColorsChanged, [this](const QVariant &) { reloadDxccBoxColors(); });
    on(notif::SatellitesHaveChanged, [this](const QVariant &) { initSatellites(); });
    // Changes of the synced logbook not made by this program's own writes
    // (those are shown through "LogDataChanged") reload the table 2 s after
    // the last of them.
    on(notif::SyncedStoreDidChange, [this](const QVariant &v) { syncedStoreChanged(v.toBool()); });
}

void WinMain_Controller::syncedStoreChanged(bool fromOtherComputers)
{
    if (!m_log || !m_log->isSyncLog())
        return;
    // Other computers' changes are shown however fresh this program's own
    // writes are: nothing else would show them.
    auto backend = logbook::LogbookServices::syncedBackend();
    if (!fromOtherComputers && (!backend || backend->doNotRefreshLogTable()))
        return;
    if (!m_timerReloadLogTable) {
        m_timerReloadLogTable = new QTimer(this);
        m_timerReloadLogTable->setSingleShot(true);
        // Another computer's changes must not wipe what the operator is typing.
        connect(m_timerReloadLogTable, &QTimer::timeout, this, [this] {
            m_syncedReloadKeepsSearch = true;
            reloadLogTable();
        });
    }
    // A burst of changes is one reload, 2 s after the last of them.
    m_timerReloadLogTable->start(2000);
}

void WinMain_Controller::setup()
{
    auto &d = defaults();
    if (!d.boolForKey(QStringLiteral("CheckDxAlarm_521"))) {
        labelDxStatMrtnCq->hide();
        labelDxStatMrtnDx->hide();
    }
    m_log = std::make_unique<logbook::LogModel>();
    updateDxTable();
    showCountryDataDate();
    // The last QSO's mode and frequency come with the logbook's settings.
    m_lastQsoWanted = true;
    m_timerOneHour = new QTimer(this);
    m_timerOneHour->setInterval(3600 * 1000);
    connect(m_timerOneHour, &QTimer::timeout, this, &WinMain_Controller::oneHourActions);
    m_timerOneHour->start();
    m_timerOneMinute = new QTimer(this);
    m_timerOneMinute->setInterval(60 * 1000);
    connect(m_timerOneMinute, &QTimer::timeout, this, &WinMain_Controller::oneMinuteActions);
    m_timerOneMinute->start();
    // An amount the list does not know loads the latest 500, never the whole logbook.
    const qint64 amount = d.integerForKey(QStringLiteral("PopNumberOfQsIndex"));
    popNumberOfQs->setCurrentIndex(amount >= 0 && amount < popNumberOfQs->count() ? int(amount) : 0);
    popRealTime->setCurrentIndex(std::clamp<int>(int(d.integerForKey(QStringLiteral("PopRealTime"))), 0, 2));
    popRealTimeHasChanged();
    const QString power = d.stringForKey(QStringLiteral("ComboPowerText"));
    if (power.isEmpty())
        comboPower->setCurrentIndex(1);
    else
        comboPower->setEditText(power);
    prefsChanged();

    popSearchBand->addItem(tr("All"));
    for (const QString &b : searchBands()) {
        if (b.isEmpty())
            popSearchBand->insertSeparator(popSearchBand->count());
        else
            popSearchBand->addItem(b);
    }
    popSearchCnt->addItem(tr("All"));
    for (int c = 1; c <= 7; ++c)
        popSearchCnt->addItem(common::MyCommonFucs::xCont2Cont(c));
    // The resolver's list begins with "##" (invalid operations) and "??".
    popSearchDXCC->addItem(tr("All"));
    for (const reference::CountryClass &c : dx().getAllDXCCs()) {
        popSearchDXCC->addItem(c.dxcc);
        if (c.deleted)
            popSearchDXCC->setItemData(popSearchDXCC->count() - 1, QColor(kPurple), Qt::ForegroundRole);
    }
    labelCounty->clear();
    auto letter = [&](const char *key) {
        const QString v = d.stringForKey(QLatin1String(key));
        return v.isEmpty() ? QStringLiteral("W") : v;
    };
    textQSL->setText(letter("LastUsedQslStatus"));
    textLoTW->setText(letter("LastUsedLotwStatus"));
    textEqsl->setText(letter("LastUsedEqslStatus"));
    segXmlSource->setCurrentIndex(int(d.integerForKey(QStringLiteral("XML_Source_Index"))));
    checkUseXmlData->setChecked(d.integerForKey(QStringLiteral("XML_Use_Data")) != 0);
    initSatellites();
    popSatRxBand->clear();
    for (int b = 1; b <= 19; ++b) {
        if (b == 11)
            popSatRxBand->insertSeparator(popSatRxBand->count());
        popSatRxBand->addItem(common::MyCommonFucs::xBand2mBand(b));
    }
    popSatRxBand->setCurrentIndex(-1);
    comboSatMode->setEditText(QString());
    comboSatMode->setEnabled(false);
    popSatRxBand->setEnabled(false);
    // A logbook handed over is still being checked: the switch or its refusal
    // follows. One being opened is asked about once its opening is done.
    const auto *mainWindow = qobject_cast<const MainWindow *>(parentWidget());
    if (!(mainWindow && mainWindow->isCheckingLogbook()))
        checkLogbookAtStart();
    checkAutoToggleTrx->setChecked(d.boolForKey(QStringLiteral("TrxAutoToggle")));
    // Colour codes: "Nil" and nine colour swatches.
    popColorCodeLog->addItem(QStringLiteral("Nil"));
    popColorCode->addItem(tr("All"));
    popColorCode->addItem(tr("Nil"));
    // The swatch also as the item's icon: a closed pop-up draws no item
    // background, and the colour the next QSO gets must be seen.
    const QSize swatchSize(40, 12);
    for (QComboBox *p : {popColorCodeLog, popColorCode})
        p->setIconSize(swatchSize);
    for (int n = 1; n <= 9; ++n) {
        const QColor c = colorForCode(n, 204);
        QPixmap swatch(swatchSize);
        swatch.fill(c);
        for (QComboBox *p : {popColorCodeLog, popColorCode}) {
            p->addItem(QIcon(swatch), QStringLiteral("        "));
            p->setItemData(p->count() - 1, c, Qt::BackgroundRole);
        }
    }
    popColorCodeLog->setCurrentIndex(std::clamp<int>(int(d.integerForKey(QStringLiteral("LastUsedColorCode"))), 0, 9));
    QTimer::singleShot(1000, this, &WinMain_Controller::startUp);
    reloadDxccBoxColors();
    for (QLabel *l : {labelDxStatDxcc, labelDxStatBand, labelDxStatMode, labelDxStatSlot, labelDxStatMrtnDx,
                      labelDxStatMrtnCq})
        setStatusColour(l, kGrey);
}

void WinMain_Controller::checkLogbookAtStart()
{
    // Tried as a job: a logbook another program holds keeps no main thread
    // waiting; the alert comes when the check answers, unless another
    // logbook was chosen meanwhile.
    const QString named = defaults().stringForKey(QStringLiteral("LogFileUrlStringSecured"));
    m_startCheckPending = true;
    m_log->readSettingsInBg([](logbook::LogModel &log) { return QVariant(log.checkIfLogAvailable()); }, this,
                            [this, named](const QVariant &available) {
                                if (available.toBool()
                                    || defaults().stringForKey(QStringLiteral("LogFileUrlStringSecured")) != named) {
                                    startCheckAnswered();
                                    return;
                                }
                                noLogbookAlert([this] { startCheckAnswered(); });
                            });
}

void WinMain_Controller::whenStartCheckAnswered(QObject *context, std::function<void()> then)
{
    if (!m_startCheckPending) {
        then();
        return;
    }
    m_afterStartCheck.emplace_back(QPointer<QObject>(context), std::move(then));
}

void WinMain_Controller::startCheckAnswered()
{
    m_startCheckPending = false;
    for (auto &[context, then] : std::exchange(m_afterStartCheck, {}))
        if (context)
            then();
}

void WinMain_Controller::noLogbookAlert(std::function<void()> opened)
{
    // Which logbook and why it cannot be used stands in the title and the
    // status line; the sheet says what to do.
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrikon"), tr("No open log file!"),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("noLogfileAlert"));
    box->setInformativeText(tr("Use the Logbook menu to open or create a log file."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QTimer::singleShot(0, box, [box, opened = std::move(opened)] {
        common::whenNoModalWindow(box, [box, opened] {
            box->open();
            if (opened)
                opened();
        });
    });
}

void WinMain_Controller::startUp()
{
    if (defaults().boolForKey(QStringLiteral("Drawer_is_open"))) {
        if (window()->isVisible())
            showSidePanel();
        const QSignalBlocker block(disQrz_1);
        disQrz_1->setChecked(false);
    } else {
        m_winQrz->hide();
        const QSignalBlocker block(disQrz_1);
        disQrz_1->setChecked(true);
    }
}

void WinMain_Controller::initSatellites()
{
    // The list changes while a pass may be worked: the satellite the entry
    // shows stays chosen, with its mode, as long as it is still offered.
    const QString shown = popSatName->currentIndex() > 0 ? popSatName->currentText() : QString();
    const QString mode = comboSatMode->currentText();
    popSatName->clear();
    popSatName->addItem(tr("No Satellite"));
    popSatName->insertSeparator(1);
    popSatName->addItem(tr("Unknown Satellite"));
    popSatName->insertSeparator(3);
    if (m_appDelegate)
        for (const auto &sat : m_appDelegate->arraySatellites())
            if (sat.useSatellite)
                popSatName->addItem(QStringLiteral("%1, %2").arg(sat.shortName, sat.longName));
    comboSatMode->clear();
    comboSatMode->addItems(QStringLiteral("HV HU VU VL VS UV UL US SX").split(u' '));
    comboSatMode->setMaxVisibleItems(9);
    const int kept = shown.isEmpty() ? -1 : popSatName->findText(shown);
    if (kept > 0) {
        popSatName->setCurrentIndex(kept);
        comboSatMode->setEditText(mode);
        return;
    }
    // No satellite: nothing of the one before is left to be logged.
    popSatName->setCurrentIndex(0);
    comboSatMode->setEditText(QString());
    comboSatMode->setEnabled(false);
    popSatRxBand->setCurrentIndex(-1);
    popSatRxBand->setEnabled(false);
    m_satNameFromRadio = false;
}

void WinMain_Controller::reloadDxccBoxColors()
{
    const QList<QColor> list = myFucs().colorArrayForKey(QStringLiteral("DxccBoxColorArrayNew"));
    if (!defaults().boolForKey(QStringLiteral("DxUseSystemColors")) && list.size() == 3) {
        m_infoNotWkdColor = list[0];
        m_infoNotCfdColor = list[1];
        m_infoCfdColor = list[2];
    } else {
        m_infoNotWkdColor = kRed;
        m_infoNotCfdColor = QColor(255, 149, 0, 204);
        m_infoCfdColor = QColor::fromRgbF(0.1f, 0.75f, 0.1f);
    }
}

void WinMain_Controller::setStatusColour(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
}

bool WinMain_Controller::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_winQrz || (watched == window() && watched != this))
        sidePanelWindowEvent(watched, event);
    if (watched == textCallsign && event->type() == QEvent::FocusIn) {
        tableLog->clearSelection();
        countShownQSOs();
    }
    // Return in an entry field saves as the Save button does; the key goes no
    // further, so the field's end of editing runs once, before the save.
    if (event->type() == QEvent::KeyPress && m_saveOnReturn.contains(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            buttonSavePressed();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *me = static_cast<QMouseEvent *>(event);
        if (watched == imgNeedle) {
            // Left: short path; right: long path. The rotator is the UDP broadcaster's.
            // With no own place there is no heading to turn to.
            if (m_needlePosition < 0)
                return true;
            const int bearing = me->button() == Qt::RightButton ? longPathBearing(m_needlePosition) : m_needlePosition;
            if (m_appDelegate && m_appDelegate->myUdp())
                QMetaObject::invokeMethod(m_appDelegate->myUdp(), "turnRotorTo", Q_ARG(int, bearing),
                                          Q_ARG(QString, labelmBand->text()));
            return true;
        }
    }
    // Leaving the locator or IOTA field with an invalid text keeps the focus there.
    if (event->type() == QEvent::FocusOut) {
        if (watched == textLocator) {
            const QString t = entryLocator();
            if (!t.isEmpty() && !common::MyCommonFucs::locatorIsValid8(t)) {
                setBackground(textLocator, kOrange);
                // Say why the cursor stays.
                textLocator->setToolTip(tr("\"%1\" is no locator: 4, 6, 8 or 10 characters such as JO62 or JO62QM.")
                                            .arg(t));
                QToolTip::showText(textLocator->mapToGlobal(QPoint(0, textLocator->height())),
                                   textLocator->toolTip(), textLocator);
                QTimer::singleShot(0, textLocator, [this] { textLocator->setFocus(); });
            } else {
                textLocator->setToolTip(QString());
            }
        } else if (watched == comboIota || watched == comboIota->lineEdit()) {
            const QString t = comboIota->currentText();
            if (!t.isEmpty() && !common::MyCommonFucs::iotaIsValid(t)) {
                setBackground(comboIota, kOrange);
                QTimer::singleShot(0, comboIota, [this] { comboIota->setFocus(); });
            } else {
                setBackground(comboIota, std::nullopt);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WinMain_Controller::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
        return;
    }
    QWidget::keyPressEvent(event);
}

// -------------------------------------------------------------------- typing

void WinMain_Controller::callTextChanged(const QString &text)
{
    // The operator's keys own the entry now: what is still on its way for
    // the call before (a script's, a spot's) fills none of its fields.
    ++(*m_lookupAsks)[size_t(Lookup::EntryFinished)];
    setTextColour(textCallsign, std::nullopt);
    if (callFieldHoldsFrequency(text)) {
        setBackground(textCallsign, std::nullopt);
        return;
    }
    // The station saved or shown before stays in its box only until another
    // call is begun; the call typed is looked at when the field is left.
    if (text != m_shownStation || text.isEmpty())
        clearStationBox();
    comboState->clear();
    comboState->lineEdit()->setPlaceholderText(QStringLiteral("State"));
    const qint64 entityBefore = m_activeCntry.adif;
    callForDxInfoChanged(text, -9999, std::nullopt);
    labelState->changeInhibit = true;
    // A county is one entity's: the call of another one does not keep it.
    // Nor does a call deleted by hand leave its station's county (its state
    // went above) for whatever call comes next, typed or handed over.
    if (m_activeCntry.adif != entityBefore || text.isEmpty()) {
        labelCounty->clear();
        setTextColour(labelCounty, std::nullopt);
        menuCounty->clear();
    }
    if (m_activeCntry.adif == 0 && !text.isEmpty()) {
        setBackground(textCallsign, kOrange);
        textCQ->clear();
        textITU->clear();
    } else if (!text.isEmpty()) {
        setBackground(textCallsign, std::nullopt);
        textCQ->setText(QString::number(m_activeCntry.cq));
        textITU->setText(QString::number(m_activeCntry.itu));
        setTextColour(textCQ, std::nullopt);
        setTextColour(textITU, std::nullopt);
        applyStateChoices();
    } else {
        setBackground(textCallsign, std::nullopt);
    }
    if (text.isEmpty()) {
        textCQ->clear();
        textITU->clear();
        m_lastQrgForCallInput = 0;
    } else {
        m_lastQrgForCallInput = frequencyFieldKHz();
        m_autoClearIsInhibited = false;
        m_timerAutoClear->stop();
        m_qrgAtPauseEnd = 0;
    }
}

void WinMain_Controller::applyStateChoices()
{
    const StateChoices s = stateChoicesForEntity(m_activeCntry.adif);
    if (!s.hasRow) {
        comboState->setEditText(QString());
        return;
    }
    QStringList items;
    switch (s.list) {
    case StateList::UsStates: items = dx().getAllStates(); break;
    case StateList::JccStates: items = dx().getAllJccStates(); break;
    default: items = fixedStateList(s.list); break;
    }
    comboState->addItems(items);
    comboState->setEditText(s.stateText);
    comboState->lineEdit()->setPlaceholderText(s.placeholder);
    if (!s.provincePrefix.isEmpty()) {
        dropMenusOf(labelState);
        QMenu *menu = new QMenu(labelState);
        for (const QString &p : dx().getProvincesForDxcc(s.provincePrefix))
            menu->addAction(p, this, [this, p] { menuStateAction(p); });
        labelState->setContextMenuPolicy(Qt::CustomContextMenu);
        labelState->disconnect(this);
        connect(labelState, &QWidget::customContextMenuRequested, this,
                [menu = QPointer<QMenu>(menu), this](const QPoint &p) {
                    if (menu)
                        menu->popup(labelState->mapToGlobal(p));
                });
        labelState->changeInhibit = false;
    }
    if (s.countyMenu)
        fillCountyMenu();
    if (s.jccTen) {
        labelCounty->setText(QStringLiteral("10007"));
        setTextColour(labelCounty, kPurple);
        menuCounty->clear();
        for (const QString &c : dx().getAllJccCountiesForState(QStringLiteral("10")))
            menuCounty->addAction(c, this, [this, c] { menuCountyAction(c); });
    }
}

void WinMain_Controller::callForDxInfoChanged(const QString &call, qint64 adif, const std::optional<QDateTime> &date)
{
    schedulePublish();
    if (call.isEmpty())
        return;
    const qint64 previous = m_activeCntry.adif;
    if (adif != -9999) {
        // The entity given (a spot's, a script's) holds; its zones are the
        // call's own where the call lies in it (VE3 is CQ 4, not Canada's 5).
        const reference::CountryClass ofCall = dx().getDXCC(call, date.value_or(QDateTime::currentDateTime()));
        m_activeCntry = std::abs(ofCall.adif) == std::abs(adif) ? ofCall : dx().adifToCountry(std::abs(adif));
        if (m_activeCntry.whiteListed || m_activeCntry.cq == 0 || m_activeCntry.itu == 0)
            m_activeCntry = ofCall;
    } else {
        QDateTime when;  // now, through the resolver's cache
        if (popRealTime->currentIndex() == 2)
            when = getLogDate().value_or(QDateTime());
        m_activeCntry = dx().getDXCC(call, when);
    }
    labelDxInfo1->setText(QStringLiteral("%1, %2, %3").arg(m_activeCntry.dxcc, m_activeCntry.cntry, m_activeCntry.cnt));
    if (m_activeCntry.dxcc == QLatin1String("??") || m_activeCntry.dxcc == QLatin1String("##")) {
        labelDxInfo2->clear();
        labelDxInfo3->clear();
        labelDxInfo4->clear();
        m_shownDxcc.clear();
        m_locatorFromShownDxcc.clear();
        m_headingToCountry = -1;
        // The previous call's bearing must not stand for a call of no known place.
        showNeedle(-1);
    } else {
        if (!(adif == -9999 && m_activeCntry.adif == previous))
            refreshEntitySummary(m_activeCntry.adif);
        const QString loc = m_activeCntry.locator;
        const qint64 bearing = bearingFromOwnLocator(m_myLocator, loc);
        m_headingToCountry = bearing;
        showNeedle(bearing);
        m_shownDxcc = m_activeCntry.dxcc;
        m_locatorFromShownDxcc = loc;
        const QDateTime now = QDateTime::currentDateTime();
        labelDxInfo2->setText(entityInfoLine(
            m_activeCntry, common::MyCommonFucs::calcSunriseWithLocator(loc, kSunHeight, now),
            common::MyCommonFucs::calcSunsetWithLocator(loc, kSunHeight, now),
            common::MyCommonFucs::getDistanceFrom8WithLoc1(m_myLocator, loc), bearing, m_unitsIndex));
        NotificationCenter::defaultCenter().post(notif::ActiveDxccHasChanged, loc);
        setTextColour(labelDxInfo1, m_activeCntry.deleted ? std::optional<QColor>(kPurple) : std::nullopt);
    }
    if (m_activeCntry.adif != previous)
        makeShortDxStats(adif == -9999 ? -9999 : std::abs(adif));
}

void WinMain_Controller::refreshEntitySummary(qint64 adif)
{
    if (!m_log)
        return;
    const qint64 a = std::abs(adif);
    lookUp<QString>(
        Lookup::EntitySummary,
        [a](logbook::LogModel &log) { return log.getDxInfoStringWith60m(a) + u' ' + log.getDxInfoStringSatOnly(a); },
        [this](const QString &summary) {
            labelDxInfo3->setText(summary);
            labelDxInfo4->setText(makeModeInfoText(summary));
        });
}

void WinMain_Controller::makeShortDxStats(qint64 adif)
{
    QString band = labelmBand->text(), mode = comboMode->currentText();
    bool sat = popSatName->currentIndex() > 0;
    const QModelIndexList rows = tableLog->selectionModel()->selectedRows();
    const bool fromRow = adif != -9999 && !rows.isEmpty();
    if (fromRow) {
        const QsoClass &q = m_model->qsoAt(rows.last().row());
        band = q.band;
        mode = q.mode;
        sat = q.satName.size() > 1;
    }
    const qint64 xBand = common::MyCommonFucs::band2xBand(band);
    const qint64 xMode = common::MyCommonFucs::mode2xMode(mode);
    const QList<QLabel *> labels = {labelDxStatDxcc, labelDxStatBand, labelDxStatMode, labelDxStatSlot};
    const bool marathon = defaults().boolForKey(QStringLiteral("CheckDxAlarm_521"));
    labelDxStatMrtnDx->setVisible(marathon);
    labelDxStatMrtnCq->setVisible(marathon);
    if (m_activeCntry.adif == 0 || !m_log) {
        ++(*m_lookupAsks)[size_t(Lookup::DxStats)];  // an answer still on its way is for another entity
        for (QLabel *l : labels)
            setStatusColour(l, kGrey);
        setStatusColour(labelDxStatMrtnDx, kGrey);
        setStatusColour(labelDxStatMrtnCq, kGrey);
        return;
    }
    common::OneDxSpotClass s;
    s.isSat = sat;
    s.adif = m_activeCntry.adif;
    s.xBand = xBand;
    s.xMode = xMode;
    s.dxCQ = m_activeCntry.cq;
    // Worked and confirmed: for the entity, its band, its mode, the slot, the marathon's two.
    using Marks = std::array<bool, 10>;
    const bool marathonMarks = marathon && !fromRow;
    lookUp<Marks>(
        Lookup::DxStats,
        [s, marathonMarks](logbook::LogModel &log) {
            Marks m{};
            m[0] = log.dxWkd(s.adif);
            m[1] = log.dxCfd(s.adif);
            if (s.xBand >= 1) {
                m[2] = log.bandWkd(s);
                m[3] = log.bandCfd(s);
            }
            if (s.xMode >= 1) {
                m[4] = log.modeWkd(s);
                m[5] = log.modeCfd(s);
            }
            if (s.xBand >= 1 && s.xMode >= 1) {
                m[6] = log.bandModeWkd(s);
                m[7] = log.bandModeCfd(s);
            }
            if (marathonMarks) {
                m[8] = log.dxWkdForMarathon(s);
                m[9] = log.cqWkdForMarathon(s);
            }
            return m;
        },
        [this, xBand, xMode, marathon, marathonMarks](const Marks &m) {
            auto paint = [&](QLabel *l, bool wkd, bool cfd) {
                setStatusColour(l, cfd ? m_infoCfdColor : wkd ? m_infoNotCfdColor : m_infoNotWkdColor);
            };
            paint(labelDxStatDxcc, m[0], m[1]);
            if (xBand < 1)
                setStatusColour(labelDxStatBand, kGrey);
            else
                paint(labelDxStatBand, m[2], m[3]);
            if (xMode < 1)
                setStatusColour(labelDxStatMode, kGrey);
            else
                paint(labelDxStatMode, m[4], m[5]);
            if (xBand < 1 || xMode < 1)
                setStatusColour(labelDxStatSlot, kGrey);
            else
                paint(labelDxStatSlot, m[6], m[7]);
            if (marathon) {
                if (!marathonMarks) {
                    setStatusColour(labelDxStatMrtnDx, kGrey);
                    setStatusColour(labelDxStatMrtnCq, kGrey);
                } else {
                    setStatusColour(labelDxStatMrtnDx, m[8] ? m_infoCfdColor : m_infoNotWkdColor);
                    setStatusColour(labelDxStatMrtnCq, m[9] ? m_infoCfdColor : m_infoNotWkdColor);
                }
            }
        });
}

void WinMain_Controller::callEditingFinished()
{
    const QString call = textCallsign->text();
    if (callFieldHoldsFrequency(call)) {
        setBackground(textCallsign, std::nullopt);
        return;
    }
    callsignEntryFinished(call);
    if (m_comboTimeOn)
        m_comboTimeOn->setEditText(call.isEmpty() ? QString()
                                                  : QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")));
    postActiveQsoChanged();
}

void WinMain_Controller::frequencyEditingFinished()
{
    const QString text = textFrequency->text();
    const double kHz = frequencyFieldKHz();
    const QString band = myFucs().qrg2mBand(kHz);
    setBandLabel(band);
    setBackground(textFrequency, band == QLatin1String("??") ? std::optional<QColor>(kOrange) : std::nullopt);
    textFrequency->setText(kHz > 0 || text.trimmed() == QLatin1String("0") ? qrgText(kHz) : QStringLiteral("????"));
    checkForNewLocator();
    if (m_activeCntry.adif != 0)
        makeShortDxStats(-9999);
    postActiveQsoChanged();
}

void WinMain_Controller::locatorEditingFinished()
{
    // A refused locator keeps the focus (the leaving check): its editing has
    // not ended, so the station is not placed there nor announced.
    const QString t = entryLocator();
    if (!t.isEmpty() && !common::MyCommonFucs::locatorIsValid8(t))
        return;
    checkForNewLocator();
    callForStationInfoChanged(textCallsign->text(), entryLocator(), false);
    postActiveQsoChanged();
}

void WinMain_Controller::modeChosen(bool takeFocus)
{
    setRST();
    if (takeFocus) {
        // The report stands selected, as a field reached by Tab: what the
        // operator types next replaces it.
        textRstTx->setFocus(Qt::TabFocusReason);
        textRstTx->selectAll();
    }
    if (m_activeCntry.adif != 0)
        makeShortDxStats(-9999);
    if (m_appDelegate && m_appDelegate->cwInterface()) {
        if (comboMode->currentText() == QLatin1String("RTTY"))
            m_appDelegate->cwInterface()->switchRtty();
        else
            m_appDelegate->cwInterface()->switchCw();
    }
}

void WinMain_Controller::postActiveQsoChanged(bool withModeAndEntity)
{
    QsoClass q;
    q.callsign = textCallsign->text();
    q.manager = comboManager->currentText();
    q.locator = entryLocator();
    q.qrg = frequencyFieldKHz();
    if (withModeAndEntity) {
        q.mode = comboMode->currentText();
        q.adif = m_activeCntry.adif;
    }
    NotificationCenter::defaultCenter().post(notif::ActiveQSOhasChanged, QVariant::fromValue(q));
}

void WinMain_Controller::setRST()
{
    const QString rst = rstForMode(comboMode->currentText());
    textRstTx->setText(rst);
    textRstRx->setText(rst);
}

void WinMain_Controller::checkForNewLocator()
{
    lookUp<QString>(
        Lookup::LocatorStatus,
        [locator = entryLocator(), band = labelmBand->text()](logbook::LogModel &log) {
            return log.getLocatorStatus(locator, band);
        },
        [this](const QString &status) { labelLocatorStatus->setText(status); });
}

void WinMain_Controller::checkForNewIOTA()
{
    lookUp<QString>(
        Lookup::IotaStatus,
        [iota = comboIota->currentText()](logbook::LogModel &log) { return log.getIotaStatus(iota); },
        [this](const QString &status) { labelIotaStatus->setText(status); });
}

void WinMain_Controller::countShownQSOs()
{
    // Told once the logbook's opening is done: the window does not wait for it.
    if (m_log && m_log->runAfterOpening(this, [this] { countShownQSOs(); }))
        return;
    const int selected = int(tableLog->selectionModel()->selectedRows().size());
    // No logbook in use (refused, missing): no count that reads as an emptied log.
    if (m_log && !m_log->isSyncLog() && m_model->rowCount() == 0) {
        // Whether it is usable is known once its opening is done (another
        // program may hold the file meanwhile): counted again then.
        if (m_countAfterOpening)
            return;
        if (m_log->runAfterOpening(this, [this] {
                m_countAfterOpening = false;
                countShownQSOs();
            })) {
            m_countAfterOpening = true;
            labelNumberOfQs->setText(countLine(selected, 0));
            return;
        }
        if (m_log->logFilePath().isEmpty()) {
            labelNumberOfQs->setText(tr("No logbook in use"));
            return;
        }
    }
    labelNumberOfQs->setText(countLine(selected, m_model->rowCount()));
}

void WinMain_Controller::setSearchOptionsShown(bool shown, bool animated)
{
    // The fields slide in and out by their height; the table takes the room.
    const int full = viewSearchFields->sizeHint().height();
    auto finish = [this, shown] {
        viewSearchFields->setVisible(shown);
        viewSearchFields->setMaximumHeight(QWIDGETSIZE_MAX);
    };
    if (!animated) {
        finish();
        return;
    }
    if (shown) {
        viewSearchFields->setMaximumHeight(0);
        viewSearchFields->setVisible(true);
    }
    auto *animation = new QPropertyAnimation(viewSearchFields, "maximumHeight", viewSearchFields);
    animation->setDuration(200);
    animation->setStartValue(shown ? 0 : full);
    animation->setEndValue(shown ? full : 0);
    connect(animation, &QPropertyAnimation::finished, this, finish);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool WinMain_Controller::searchOptionsShown() const
{
    return !viewSearchFields->isHidden();
}

void WinMain_Controller::menuStateAction(const QString &title)
{
    comboState->setEditText(title.section(QStringLiteral(" - "), 0, 0));
    fillCountyMenu();
}

void WinMain_Controller::menuCountyAction(const QString &title)
{
    labelCounty->setText(title.section(QStringLiteral(" - "), 0, 0));
    setTextColour(labelCounty, kPurple);
}

void WinMain_Controller::fillCountyMenu()
{
    const QString state = comboState->currentText();
    const QList<QAction *> items = menuCounty->actions();
    if (items.size() >= 2 && items[1]->text().size() >= 4 && !state.isEmpty() &&
        items[1]->text().startsWith(state.left(2), Qt::CaseInsensitive))
        return;
    menuCounty->clear();
    labelCounty->clear();
    const qint64 adif = m_activeCntry.adif;
    QStringList counties;
    if (isUsCountyEntity(adif) && state.size() == 2) {
        comboState->setEditText(state.toUpper());
        counties = dx().getAllCountiesForState(state.toUpper());
    } else if (isJaCountyEntity(adif)) {
        counties = dx().getAllJccCountiesForState_2(state);
    } else {
        return;
    }
    labelCounty->setText(tr("Select County"));
    setTextColour(labelCounty, kRed);
    for (const QString &c : counties)
        menuCounty->addAction(c, this, [this, c] { menuCountyAction(c); });
    labelCounty->setContextMenuPolicy(Qt::CustomContextMenu);
    labelCounty->disconnect(this);
    connect(labelCounty, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { menuCounty->popup(labelCounty->mapToGlobal(p)); });
}

// ----------------------------------------------------------- station analysis

bool WinMain_Controller::allowCallQuerry(const QString &call)
{
    if (call == m_lastQuerriedCall)
        return false;
    m_lastQuerriedCall = call;
    return true;
}

void WinMain_Controller::callsignEntryFinished(const QString &call)
{
    // Before the logbook's values for the station come: what another call's
    // callbook answer left in the entry goes.
    dropCallbookFillOfOtherCall(textCallsign->text());
    clearWeather();  // it was the station shown before
    const bool prev = m_appDelegate && m_appDelegate->menuState(QStringLiteral("menuLogShowPrevQsos"));
    callForStationInfoChanged(call, entryLocator(), true);
    if (m_activeCntry.iota.size() >= 6 && call.size() >= 2) {
        comboIota->setEditText(m_activeCntry.iota);
        // The entity's island group, not the next call's.
        fillIsFor(call);
        rememberCallbookFill(comboIota, m_activeCntry.iota, std::nullopt);
        checkForNewIOTA();
    }
    if (call.size() < 3) {
        ++(*m_lookupAsks)[size_t(Lookup::EntryFinished)];  // an answer on its way is another call's
        return;
    }
    if (m_winQrz->isVisible() && allowCallQuerry(call)) {
        m_timerCallQuerry->stop();
        m_timerCallQuerry->disconnect();
        const int service = segXmlSource->currentIndex();
        connect(m_timerCallQuerry, &QTimer::timeout, this,
                [this, call, service] { lookupCall(call, service, QDateTime(), true); });
        m_timerCallQuerry->start(1000);
    }
    if (!m_log)
        return;
    // The fields the logbook's details go to; one typed into before they
    // arrive keeps what the operator typed.
    struct Field {
        QWidget *field;
        QString QsoClass::*value;
    };
    const std::vector<Field> fields = {
        {textName, &QsoClass::name},       {textQTH, &QsoClass::qth},         {comboManager, &QsoClass::manager},
        {comboState, &QsoClass::state},    {comboIota, &QsoClass::iota},      {textLocator, &QsoClass::locator},
        {textNote, &QsoClass::note},       {comboUser[0], &QsoClass::user_1}, {comboUser[1], &QsoClass::user_2},
        {comboUser[2], &QsoClass::user_3}, {comboUser[3], &QsoClass::user_4}};
    const auto textOf = [](QWidget *w) {
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->currentText();
        return static_cast<QLineEdit *>(w)->text();
    };
    QStringList asked;
    for (const Field &f : fields)
        asked << textOf(f.field);
    struct Found {
        QsoList earlier;
        QsoClass info;
    };
    lookUp<Found>(
        Lookup::EntryFinished,
        [call, prev](logbook::LogModel &log) {
            Found found;
            if (prev)
                found.earlier = log.getAllQSOsWith(call);
            found.info = log.getInfoForStation(call);
            return found;
        },
        [this, call, fields, asked, textOf](const Found &found) {
            if (!found.earlier.isEmpty()) {
                setTableRows(found.earlier, false);
                setLogMode(tr("Prev. QSOs"));
            }
            // What the earlier QSOs give is this station's, as a callbook
            // answer is: the next call typed takes it away.
            fillIsFor(call);
            for (size_t n = 0; n < fields.size(); ++n) {
                const QString value = found.info.*(fields[n].value);
                QWidget *field = fields[n].field;
                if (value.size() < 2 || textOf(field) != asked[int(n)])
                    continue;
                if (auto *c = qobject_cast<QComboBox *>(field))
                    c->setEditText(value);
                else
                    static_cast<QLineEdit *>(field)->setText(value);
                setTextColour(field, kBlue);
                rememberCallbookFill(field, value, kBlue);
                // The statuses beside them are of what the fields now hold.
                if (field == textLocator)
                    checkForNewLocator();
                else if (field == comboIota)
                    checkForNewIOTA();
            }
        });
}

void WinMain_Controller::callForStationInfoChanged(const QString &call, const QString &locatorIn, bool fromEntry)
{
    schedulePublish();
    if (m_winMedia && m_winMedia->isVisible())
        m_winMedia->searchForCall(call);
    QString locator = locatorIn;
    if (!call.isEmpty() && m_log) {
        // The service marks: Club Log (OQRS or plain), LoTW, eQSL.
        if (!m_xmlParser) {
            m_xmlParser = std::make_unique<services::XML_Parser>();
            m_xmlParser->setDelegate(this);
        }
        // The previous call's marks are not this one's.
        labelCallInfo5->clear();
        // The user lists are files of some MB, and a callbook answer may be
        // reading one: read and asked off the main thread.
        if (!m_userLists)
            m_userLists = std::shared_ptr<logbook::LogModel>(m_log->twin());
        lookUp<QString>(
            Lookup::ServiceMarks,
            [lists = m_userLists, clubLog = m_xmlParser->userLists(), call](logbook::LogModel &) {
                QString marks;
                if (clubLog->stnUsesOqrs(call))
                    marks += QStringLiteral("OQRS ");
                else if (clubLog->stnUsesCl(call))
                    marks += QStringLiteral("CL ");
                if (lists->isLotwUser(call))
                    marks += QStringLiteral("LoTW ");
                if (lists->isEqslUser(call))
                    marks += QStringLiteral("eQSL");
                return marks;
            },
            [this](const QString &marks) { labelCallInfo5->setText(marks); }, false);
        if (fromEntry) {
            m_currentOpsIsValid = dx().checkIfOperationIsValid(call, getLogDate().value_or(QDateTime::currentDateTime()),
                                                                &m_activeCntry);
        }
        // The plain colour is none of the label's own, so it follows the appearance.
        const std::optional<QColor> c = m_currentOpsIsValid ? std::nullopt : std::optional<QColor>(kPurple);
        for (QLabel *l : {labelCallInfo1, labelCallInfo4, labelCallInfo5})
            setTextColour(l, c);
        // The lists go; the texts stay.
        for (QComboBox *c : {comboManager, comboIota}) {
            const QString text = c->currentText();
            c->clear();
            c->setEditText(text);
        }
        comboManager->lineEdit()->setPlaceholderText(QStringLiteral("Manager"));
        comboIota->lineEdit()->setPlaceholderText(QStringLiteral("CC-NNN"));
        spotsPlaceholder(comboManager, false);
        spotsPlaceholder(comboIota, false);
        if (fromEntry && m_useDxSpotDatabase) {
            // With no application folder there is no spot database to read.
            const QString folder = platform::getApplicationDirectory();
            const QString db = folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("dx.db"));
            const QString oldest = oldestSpotDate(m_dxSpotTimeLimit, QDateTime::currentDateTime());
            const QStringList iotas = getIotaForCallsign(db, call, oldest);
            const QStringList managers = getManagerForCallsign(db, call, oldest);
            for (auto [c, items] : {std::pair{comboIota, iotas}, std::pair{comboManager, managers}}) {
                const QString text = c->currentText();
                c->addItems(items);  // offered, not chosen
                c->setCurrentIndex(-1);
                c->setEditText(text);
            }
            for (auto [c, items] : {std::pair{comboIota, iotas}, std::pair{comboManager, managers}}) {
                if (!items.isEmpty()) {
                    c->lineEdit()->setPlaceholderText(tr("DX Spots"));
                    spotsPlaceholder(c, true);
                }
            }
        }
        labelCallInfo1->setText(call);
        struct Station {
            QString summary;
            qint64 count = 0;
            QString locator;
        };
        const bool fromLog = locator.size() < 4;
        lookUp<Station>(
            Lookup::Station,
            [call, fromLog](logbook::LogModel &log) {
                Station st;
                st.summary = log.makeCallsignInfoString60m(call) + u' ' + log.makeCallsignInfoStringSat(call);
                st.count = log.numberOfQSOsWithCallsign(call);
                if (fromLog)
                    st.locator = log.getLocatorFromLog(call);
                return st;
            },
            [this, call, fromLog](const Station &st) {
                labelCallInfo3->setText(st.summary);
                labelCallInfo4->setText(makeModeInfoText(st.summary));
                labelCallInfo2->setText(qsoCountText(st.count));
                if (fromLog)
                    finishStationInfo(call, st.locator);
            });
        if (fromLog) {
            // No heading until the logbook says where the station is.
            labelCallInfo6->clear();
            m_shownStation = call;
            m_headingToStation = -1;
            m_locatorFromShownStation.clear();
            return;
        }
    } else {
        for (Lookup kind : {Lookup::Station, Lookup::ServiceMarks})
            ++(*m_lookupAsks)[size_t(kind)];  // an answer on its way is another call's
    }
    finishStationInfo(call, locator);
}

void WinMain_Controller::finishStationInfo(const QString &call, const QString &locator)
{
    if (!call.isEmpty() && m_log) {
        setTextColour(datePickerTimeDx, locator.size() < 4 ? std::optional<QColor>(kBrown) : std::nullopt);
        makeDxTime(locator.size() < 4 ? m_activeCntry.locator : locator);
    }
    labelCallInfo6->clear();
    m_shownStation = call;
    static const QList<qsizetype> lengths = {4, 6, 8, 10};
    if (!lengths.contains(locator.size())) {
        m_headingToStation = -1;
        m_locatorFromShownStation.clear();
        return;
    }
    if (call.isEmpty()) {
        labelCallInfo1->setText(locator);
        labelCallInfo2->clear();
        labelCallInfo4->clear();
        labelCallInfo5->clear();
    }
    NotificationCenter::defaultCenter().post(notif::ActiveDxccHasChanged, locator);
    updateGeoData(locator);
}

void WinMain_Controller::makeDxTime(const QString &locator)
{
    m_dxUtcOffset = 1.0;  // unknown
    if (locator.size() < 4)
        return;
    const double lat = common::MyCommonFucs::getLatFrom8(locator), lon = common::MyCommonFucs::getLonFrom8(locator);
    if (const auto offset = common::TimeZoneFinder::shared().utcOffsetForPosition(lat, lon, QDateTime::currentDateTimeUtc()))
        m_dxUtcOffset = double(*offset);
    // A zone exactly one second off UTC does not exist; 1.0 stays "unknown".
}

void WinMain_Controller::tablePrefsChanged()
{
    tableLog->horizontalHeader()->setStretchLastSection(qsoedit::WindowParts::applyColumnResizing(tableLog));
}

void WinMain_Controller::initViewHeaderMenu(QMenu &menu)
{
    // One item per column in the order shown, checked while it is visible.
    QHeaderView *header = tableLog->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        QAction *item = menu.addAction(m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        item->setCheckable(true);
        item->setChecked(!header->isSectionHidden(column));
        connect(item, &QAction::toggled, this, [this, column](bool on) { toggleColumn(column, on); });
    }
}

void WinMain_Controller::toggleColumn(int column, bool visible)
{
    QHeaderView *header = tableLog->horizontalHeader();
    // The last visible column stays: a table without columns cannot be brought back.
    if (!visible && header->count() - header->hiddenSectionCount() <= 1)
        return;
    header->setSectionHidden(column, !visible);
    saveLogColumns();
}

void WinMain_Controller::saveLogColumns()
{
    defaults().setData(kLogColumnsKey, tableLog->horizontalHeader()->saveState());
}

void WinMain_Controller::setBandLabel(const QString &band)
{
    labelmBand->setText(band);
    const double kHz = frequencyFieldKHz();
    const QString note = common::outsideBandPlanNote(kHz, band);
    labelQrgNote->setText(note);
    labelQrgNote->setToolTip(note.isEmpty() ? QString() : common::outsideBandPlanToolTip(kHz));
    labelQrgNote->setVisible(!note.isEmpty());
    schedulePublish();
}

void WinMain_Controller::schedulePublish()
{
    // The broadcaster hears every change once, after the event that made it.
    if (m_publishPending)
        return;
    m_publishPending = true;
    QTimer::singleShot(0, this, [this] {
        m_publishPending = false;
        publishStationState();
    });
}

void WinMain_Controller::publishStationState()
{
    QObject *udp = m_appDelegate ? m_appDelegate->myUdp() : nullptr;
    if (!udp)
        return;
    QMetaObject::invokeMethod(udp, "setHeadingToCountry", Q_ARG(qint64, m_headingToCountry));
    QMetaObject::invokeMethod(udp, "setHeadingToStation", Q_ARG(qint64, m_headingToStation));
    QMetaObject::invokeMethod(udp, "setShownDxcc", Q_ARG(QString, m_shownDxcc));
    QMetaObject::invokeMethod(udp, "setShownStation", Q_ARG(QString, m_shownStation));
    QMetaObject::invokeMethod(udp, "setLocatorFromShownDxcc", Q_ARG(QString, m_locatorFromShownDxcc));
    QMetaObject::invokeMethod(udp, "setLocatorFromShownStation", Q_ARG(QString, m_locatorFromShownStation));
    QMetaObject::invokeMethod(udp, "setBandLabel", Q_ARG(QString, labelmBand->text()));
}

void WinMain_Controller::showNeedle(qint64 bearing)
{
    m_needlePosition = int(bearing);
    imgNeedle->setText(bearing < 0 ? QString() : QStringLiteral("%1\u00BA").arg(bearing));
}

void WinMain_Controller::updateGeoData(const QString &locator)
{
    schedulePublish();
    const qint64 bearing = bearingFromOwnLocator(m_myLocator, locator);
    m_headingToStation = bearing;
    showNeedle(bearing);
    m_locatorFromShownStation = locator;
    const QDateTime now = QDateTime::currentDateTime();
    labelCallInfo6->setText(stationGeoLine(common::MyCommonFucs::calcSunriseWithLocator(locator, kSunHeight, now),
                                           common::MyCommonFucs::calcSunsetWithLocator(locator, kSunHeight, now),
                                           common::MyCommonFucs::getDistanceFrom8WithLoc1(m_myLocator, locator),
                                           bearing, m_unitsIndex));
}

// ---------------------------------------------------------------------- save

std::optional<QDateTime> WinMain_Controller::getLogDate() const
{
    // The pickers' texts read back: a cleared picker gives no log date. Each
    // shows its digits in its own locale (Arabic-Indic ones, say): read them so.
    const QDate d = datePickerDate->locale().toDate(datePickerDate->text(), datePickerDate->displayFormat());
    const QTime t = datePickerTime->locale().toTime(datePickerTime->text(), datePickerTime->displayFormat());
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, QTime(t.hour(), t.minute(), t.second()));
}

EntryValues WinMain_Controller::entryValues() const
{
    EntryValues v;
    v.logDate = getLogDate();
    v.callsign = textCallsign->text().trimmed();
    v.qrgKHz = frequencyFieldKHz();
    v.qrgString = v.qrgKHz > 0 ? qrgText(v.qrgKHz) : QString();
    v.band = labelmBand->text();
    v.mode = comboMode->currentText().trimmed();
    v.rsttx = textRstTx->text();
    v.rstrx = textRstRx->text();
    v.qsl = textQSL->text();
    v.lotwqsl = textLoTW->text();
    v.eqsl = textEqsl->text();
    v.cq = textCQ->text();
    v.itu = textITU->text();
    v.note = textNote->text();
    v.locator = entryLocator();
    v.manager = comboManager->currentText();
    v.iota = comboIota->currentText();
    v.power = comboPower->currentText();
    v.name = textName->text();
    v.qth = textQTH->text();
    v.state = comboState->currentText();
    v.county = labelCounty->text();
    if (popSatName->currentIndex() > 0) {
        v.satName = popSatName->currentText();
        v.satRxBand = popSatRxBand->currentText();
        v.satMode = comboSatMode->currentText();
    }
    for (int n = 0; n < 4; ++n)
        v.user[n] = comboUser[n]->currentText();
    v.colorCode = std::max(0, popColorCodeLog->currentIndex());
    return v;
}

namespace {
// The entry's QSOs, stored one after the other in the order logged.
platform::SerialQueue &entrySaveQueue()
{
    static platform::SerialQueue queue(QStringLiteral("entrySaves"));
    return queue;
}
} // namespace

void WinMain_Controller::storeDeletion(const QsoList &asked)
{
    QsoList qsos;
    for (const QsoClass &q : asked)
        if (!m_deletionsOnTheirWay.contains(q.rowid))
            qsos.append(q);
    if (qsos.isEmpty())
        return;
    for (const QsoClass &q : qsos)
        m_deletionsOnTheirWay.insert(q.rowid);
    // Only the window's end (the quit) ends the wait.
    const auto asks = m_lookupAsks;
    const quint64 mine = (*asks)[size_t(Lookup::QsoDeletion)].load();
    const QPointer<WinMain_Controller> self(this);
    qsoedit::ResultActions::storeWhenFree(
        qsoedit::ResultActions::deletionQueue(), std::shared_ptr<logbook::LogModel>(m_log->twin()),
        [asks, mine] { return (*asks)[size_t(Lookup::QsoDeletion)].load() != mine; },
        [self] {
            if (self)
                self->logbookHeld(true, Lookup::QsoDeletion);
        },
        [self, qsos](logbook::LogModel &log) -> qsoedit::ResultActions::Landing {
            const bool deleted = log.deleteQSOs(qsos);
            const QString failure = deleted ? QString() : log.lastSaveFailure();
            return [self, qsos, deleted, failure](bool told) {
                // The other windows hear of it also when the logging window is gone.
                if (deleted)
                    qsoedit::ResultActions::tellDeleted(qsos, qsoedit::ResultActions::LoggingWindowReload::Skip);
                if (!self)
                    return;
                for (const QsoClass &q : qsos)
                    self->m_deletionsOnTheirWay.remove(q.rowid);
                if (told)
                    self->logbookHeld(false, Lookup::QsoDeletion);
                if (deleted)
                    self->showDeleted(qsos);
                else
                    self->warn(tr("Database Error:"), failure.isEmpty()
                                                          ? tr("Error while deleting the QSO")
                                                          : tr("Error while deleting the QSO: %1.").arg(failure));
            };
        });
}

void WinMain_Controller::showCantLogAlert(const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Tavrikon"), tr("Can't save this QSO:"),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("cantLogAlert"));
    box->setInformativeText(tr(qPrintable(text)));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void WinMain_Controller::buttonSavePressed()
{
    // Asked again while a save waits (a script's logQSO, the window's
    // events flowing): the entry is that save's, stored once.
    if (m_saveRunning) {
        m_lastSaveFailure = tr("Another QSO is being saved; nothing was saved");
        return;
    }
    m_saveRunning = true;
    const auto saved = qScopeGuard([this] { m_saveRunning = false; });
    // The field being edited ends its editing first, the way leaving it does:
    // once, and never again after the entry was cleared.
    QPointer<QWidget> editing;
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f) && qobject_cast<QLineEdit *>(f)) {
        editing = f;
        f->clearFocus();
    }
    saveEntry();
    if (editing && !QApplication::focusWidget())
        editing->setFocus();
}

qint64 WinMain_Controller::storeQso(QsoClass &qso, QString *failure)
{
    if (!m_log)
        return -1;
    const bool synced = m_log->isSyncLog();
    const QString path = m_log->logFilePath();
    if (!synced && path.isEmpty()) {
        // No logbook to write: nothing waits, the answer says why.
        const qint64 id = m_log->saveNewQSOtoLog(qso);
        *failure = m_log->lastSaveFailure();
        return id;
    }
    // The write and what follows it (the entity's worked text, the Club Log
    // queue) run on a queue of their own, one QSO after the other; the
    // window waits with its event loop running: timers, drawing and the
    // answers of other jobs go on while the disk takes the QSO, and typing
    // and the sockets' traffic (a script's next command) follow once it is
    // stored, as they would after a save that held the thread.
    struct Outcome {
        qint64 id = -1;
        QsoClass qso;
        QString failure;
        std::promise<void> stored;
    };
    auto outcome = std::make_shared<Outcome>();
    std::future<void> stored = outcome->stored.get_future();
    QEventLoop waiting;
    QPointer<QEventLoop> loop(&waiting);
    entrySaveQueue().async([outcome, qso, synced, path, loop] {
        auto log = synced ? std::make_unique<logbook::LogModel>() : std::make_unique<logbook::LogModel>(path);
        outcome->qso = qso;
        outcome->id = log->saveNewQSOtoLog(outcome->qso);
        outcome->failure = log->lastSaveFailure();
        outcome->stored.set_value();
        platform::runOnMain([loop] {
            if (loop)
                loop->quit();
        });
    });
    if (stored.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        waiting.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    // The loop also ends when the program quits: the QSO is waited for then.
    stored.wait();
    qso = outcome->qso;
    *failure = outcome->failure;
    return outcome->id;
}

void WinMain_Controller::saveEntry()
{
    const QString callText = textCallsign->text();
    if (const auto kHz = tuneRequestFrequency(callText)) {
        common::OneDxSpotClass spot;
        spot.qrg = *kHz;
        spot.mode = myFucs().qrg2Mode(*kHz);
        NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
        textCallsign->clear();
        textCallsign->setFocus();
        setBackground(textCallsign, std::nullopt);
        return;
    }
    // A call typed over and saved without leaving its field.
    dropCallbookFillOfOtherCall(callText);
    EntryValues v = entryValues();
    // The station's entity as the entry holds it now: a question below runs
    // an event loop, in which a script or a spot may put another call into
    // the entry.
    reference::CountryClass entity = m_activeCntry;
    bool opIsValid = m_currentOpsIsValid;
    const quint64 takeovers = m_entryTakeovers;
    m_lastSaveFailure.clear();
    if (const auto refusal = saveRefusal(v)) {
        m_lastSaveFailure = *refusal;
        showCantLogAlert(*refusal);
        return;
    }
    // A frequency outside every band is most often MHz typed into the kHz
    // field: stored as it is, it would carry no band.
    if (v.qrgKHz >= 100.0 && common::bandOfFrequencyInAnyRegion(v.qrgKHz) == 0 && askOutsideEveryBand) {
        const double asMHz = v.qrgKHz * 1000.0;
        const auto chosen = askOutsideEveryBand(v.qrgKHz, common::bandOfFrequencyInAnyRegion(asMHz) != 0 ? asMHz : 0.0);
        if (!chosen) {
            m_lastSaveFailure = tr("The frequency outside every band was not confirmed");
            textFrequency->setFocus();
            return;
        }
        if (*chosen != v.qrgKHz) {
            textFrequency->setText(qrgText(*chosen));
            frequencyEditingFinished();
            // Only the frequency and its band from the entry: the rest is
            // the QSO as it was asked about.
            const EntryValues now = entryValues();
            v.qrgKHz = now.qrgKHz;
            v.qrgString = now.qrgString;
            v.band = now.band;
        }
    }
    if (needsRealTimeQslQuestion(popRealTime->currentIndex(), v.qsl, v.lotwqsl, v.eqsl) &&
        !(confirmRealTimeQsl && confirmRealTimeQsl())) {
        m_lastSaveFailure = tr("The real-time QSL upload was not confirmed");
        return;
    }
    QsoClass qso = buildQsoRecord(v, entity, opIsValid);
    QString reason;
    const qint64 answer = storeQso(qso, &reason);
    m_lastSaveFailure.clear();  // a request refused meanwhile was not this save's
    const bool takenOver = m_entryTakeovers != takeovers;
    // Any negative answer is a failure, whatever the record carries.
    if (answer < 0) {
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrikon"), tr("Database Error:"),
                                    QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("databaseErrorAlert"));
        while (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);  // the sentence below ends it
        m_lastSaveFailure = reason.isEmpty() ? tr("Error while saving the QSO")
                                             : tr("Error while saving the QSO: %1.").arg(reason);
        box->setInformativeText(m_lastSaveFailure);
        common::makeAlertTextsPlain(*box);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
        // Another program changed the file while it was open: it is not used
        // from now on, and every window says so as after a refusal at start.
        if (m_log && !m_log->isSyncLog() && !m_log->logFilePath().isEmpty()
            && logbook::sql::schemaRefusalOf(m_log->logFilePath())) {
            QTimer::singleShot(0, this, [] {
                platform::NotificationCenter::defaultCenter().post(notif::NewLogfileIsInUse);
            });
        }
    } else {
        if (QWidget *map = m_appDelegate ? m_appDelegate->window(QStringLiteral("winActivity_MyQSOs")) : nullptr)
            QMetaObject::invokeMethod(map, "newQsoLogged", Qt::DirectConnection, Q_ARG(tvk::logbook::QsoClass, qso));
        qso.rowid = answer;
        // A load that read the logbook after this write may have answered
        // while the save waited: the QSO is shown once.
        const bool shown = std::any_of(m_allQSOs.cbegin(), m_allQSOs.cend(), [&qso](const QsoClass &q) {
            return (!qso.uuid.isNull() && q.uuid == qso.uuid) || (qso.rowid > 0 && q.rowid == qso.rowid);
        });
        if (!shown)
            m_allQSOs.append(qso);
        // A load still on its way read the logbook before this QSO: ask again.
        if (m_loadPending)
            loadLastQsosInBackground();
        setTableRows(m_allQSOs, false);
        scrollNewestIntoView();
        m_lastQuerriedCall.clear();
        // A spot's or a program's station taken in meanwhile, or another call
        // a script put in while a question was open, is the next QSO: it stays.
        if (!takenOver || textCallsign->text() == callText) {
            clearFields();
            textCallsign->setFocus();
            refreshEntitySummary(qso.adif);
            callForStationInfoChanged(qso.callsign, qso.locator, false);
        }
        if (m_appDelegate)
            m_appDelegate->deliverUserNotification(tr("Success"), tr("A new QSO was logged: %1").arg(qso.callsign));
        NotificationCenter::defaultCenter().post(notif::NewQsoWasLogged, QVariant::fromValue(qso));
    }
    auto &d = defaults();
    d.setString(QStringLiteral("LastUsedQslStatus"), textQSL->text());
    d.setString(QStringLiteral("LastUsedLotwStatus"), textLoTW->text());
    d.setString(QStringLiteral("LastUsedEqslStatus"), textEqsl->text());
}

void WinMain_Controller::updateLogTime()
{
    const int mode = popRealTime->currentIndex();
    const bool callEmpty = textCallsign->text().isEmpty();
    if (mode == 0 || (mode == 1 && callEmpty)) {
        const QDateTime now = QDateTime::currentDateTime();
        datePickerDate->setDate(now.date());
        datePickerTime->setTime(now.time());
    }
    if (mode == 1) {
        const std::optional<QColor> c = callEmpty ? std::nullopt : std::optional<QColor>(kBlue);
        setTextColour(datePickerDate, c);
        setTextColour(datePickerTime, c);
    }
    if (m_dxUtcOffset == 1.0) {
        datePickerTimeDx->hide();
    } else {
        datePickerTimeDx->show();
        datePickerTimeDx->setTime(QDateTime::currentDateTimeUtc().addSecs(qint64(m_dxUtcOffset)).time());
    }
}

void WinMain_Controller::clearFields()
{
    // Answers on their way are for the entry just emptied.
    for (Lookup kind : {Lookup::EntryFinished, Lookup::LocatorStatus, Lookup::IotaStatus})
        ++(*m_lookupAsks)[size_t(kind)];
    m_lastQrgForCallInput = 0;
    m_qrgAtPauseEnd = 0;
    m_callbookFilled.clear();
    m_callbookFillCall.clear();
    if (m_mapPanel)
        m_mapPanel->clearStation();
    textCallsign->clear();
    setBackground(textCallsign, std::nullopt);
    setTextColour(textCallsign, std::nullopt);
    for (QLineEdit *e : {textName, textQTH, textCQ, textITU, textNote, textLocator}) {
        e->clear();
        setTextColour(e, std::nullopt);
    }
    comboState->clear();
    comboState->setEditText(QString());
    comboState->lineEdit()->setPlaceholderText(QStringLiteral("State"));
    labelState->setContextMenuPolicy(Qt::DefaultContextMenu);
    dropMenusOf(labelState);
    labelState->changeInhibit = true;
    menuCounty->clear();
    labelCounty->clear();
    labelLocatorStatus->clear();
    comboIota->clear();
    comboIota->lineEdit()->setPlaceholderText(QStringLiteral("CC-NNN"));
    comboIota->setEditText(QString());
    labelIotaStatus->clear();
    comboManager->clear();
    comboManager->setEditText(QString());
    comboManager->lineEdit()->setPlaceholderText(QStringLiteral("Manager"));
    for (QComboBox *c : {comboIota, comboManager, comboState})
        setTextColour(c, std::nullopt);
    spotsPlaceholder(comboIota, false);
    spotsPlaceholder(comboManager, false);
    for (int n = 0; n < 4; ++n)
        if (m_clearUserField[n]) {
            comboUser[n]->setEditText(QString());
            setTextColour(comboUser[n], std::nullopt);
        }
    resetLogTable();
    for (QLabel *l : {labelDxStatDxcc, labelDxStatBand, labelDxStatMode, labelDxStatSlot, labelDxStatMrtnDx,
                      labelDxStatMrtnCq})
        setStatusColour(l, kGrey);
    if (m_winMedia && m_winMedia->isVisible())
        m_winMedia->searchForCall(QString());
    // The cluster macros read the entry from the last of these: an emptied
    // entry must not leave them the station just saved or cleared.
    postActiveQsoChanged();
}

bool WinMain_Controller::entryIsBeingTyped() const
{
    for (const QLineEdit *e : {textCallsign, textName, textQTH, textNote, textLocator})
        if (!e->text().isEmpty())
            return true;
    for (const QComboBox *c : {comboIota, comboManager, comboState})
        if (!c->currentText().isEmpty())
            return true;
    return false;
}

void WinMain_Controller::resetLogTable()
{
    {
        const QSignalBlocker b(checkSearchInvalidOnly);
        checkSearchInvalidOnly->setChecked(false);
    }
    for (QComboBox *c : {popSearchYear, popSearchMonth, popSearchMode, popSearchBand, popSearchDXCC, popSearchCnt,
                         popColorCode})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    for (QLineEdit *e : {searchSearchCallsign, searchSearchManager, searchSearchNote, searchSearchLocator})
        e->clear();
    if (m_timerSearchTyping)
        m_timerSearchTyping->stop();  // a search typed before the clearing is void
    m_filterIsSet = false;
    cancelSearch();
    tableLog->clearSelection();
    setLogMode(tr("Logging Mode"));
    if (!m_qsoWasEdited) {
        setTableRows(m_allQSOs, false);
    } else if (m_log) {
        loadLastQsosInBackground();
        m_qsoWasEdited = false;
    }
    scrollNewestIntoView();
}

// ------------------------------------------------------------- from outside

void WinMain_Controller::startAutoClearPause()
{
    m_qrgAtPauseEnd = 0;
    m_timerAutoClear->start(3000);
    m_autoClearIsInhibited = true;
}

void WinMain_Controller::setFrequencyField(double kHz)
{
    textFrequency->setText(qrgText(kHz));
}

void WinMain_Controller::setLogWithSpot(const common::OneDxSpotClass &spot)
{
    if (!window()->isVisible())
        return;
    ++m_entryTakeovers;
    clearFields();
    textCallsign->setFocus();
    window()->raise();
    window()->activateWindow();
    const SpotFill f = fillFromSpot(spot, defaults().boolForKey(QStringLiteral("DxTransferNote")));
    if (!f.callsign.isEmpty())
        textCallsign->setText(f.callsign);
    if (f.qrg) {
        setFrequencyField(*f.qrg);
        setBandLabel(f.band.isEmpty() ? myFucs().qrg2mBand(*f.qrg) : f.band);
    }
    if (!f.mode.isEmpty()) {
        comboMode->setEditText(f.mode);
        setRST();
    }
    comboIota->setEditText(f.iota);
    comboManager->setEditText(f.manager);
    // The spot's verdict first: the station analysis that follows checks the operation itself.
    m_currentOpsIsValid = f.opIsValid;
    callForDxInfoChanged(f.callsign, f.adif, std::nullopt);
    callsignEntryFinished(f.callsign);
    textCQ->setText(QString::number(m_activeCntry.cq));
    textITU->setText(QString::number(m_activeCntry.itu));
    m_lastQrgForCallInput = spot.qrg;
    if (!f.note.isEmpty())
        textNote->setText(f.note);
    startAutoClearPause();
}

void WinMain_Controller::setLogWithQso(const QsoClass &qso, bool partial)
{
    ++m_entryTakeovers;
    const QString call = QString(qso.callsign).remove(u' ');
    if (call.isEmpty() && !partial) {
        clearFields();
        textCallsign->setFocus();
        return;
    }
    // A new station: what the entry holds belongs to the previous one (its
    // locator, name, QTH...), and the fields the record leaves empty must
    // not carry it over.
    const QString callBefore = QString(textCallsign->text()).remove(u' ');
    if (!call.isEmpty() && !callBefore.isEmpty() && call.compare(callBefore, Qt::CaseInsensitive) != 0)
        clearFields();
    if (call.size() >= 2) {
        textCallsign->setFocus();
        window()->raise();
        window()->activateWindow();
    }
    if (qso.dateTime.isValid() && popRealTime->currentIndex() == 2) {
        datePickerDate->setDate(qso.dateTime.date());
        datePickerTime->setTime(qso.dateTime.time());
    }
    if (!call.isEmpty()) {
        textCallsign->setText(call);
        textCallsign->setCursorPosition(int(call.size()));
        m_currentOpsIsValid = qso.opIsValid;
        callForDxInfoChanged(call, qso.adif != 0 ? qso.adif : -9999, std::nullopt);
        textCQ->setText(QString::number(m_activeCntry.cq));
        textITU->setText(QString::number(m_activeCntry.itu));
    }
    if (qso.qrg > 0) {
        setFrequencyField(qso.qrg);
        setBandLabel(qso.band.isEmpty() ? myFucs().qrg2mBand(qso.qrg) : qso.band);
        if (m_activeCntry.adif != 0)
            makeShortDxStats(-9999);
    }
    // A partial update runs the station analysis even for an empty call,
    // except that a set leaving the entry's call as it is keeps the analysis
    // of that call (a new locator re-runs it for the same call).
    const QString entryCall = QString(textCallsign->text()).remove(u' ');
    if (!partial || !call.isEmpty() || entryCall.isEmpty()) {
        callsignEntryFinished(call);
    } else if (!qso.locator.isEmpty()) {
        textLocator->setText(qso.locator);
        callsignEntryFinished(entryCall);
    }
    auto put = [](QLineEdit *e, const QString &v) {
        if (!v.isEmpty())
            e->setText(v);
    };
    if (!qso.mode.isEmpty()) {
        comboMode->setEditText(qso.mode);
        if (m_activeCntry.adif != 0)
            makeShortDxStats(-9999);
    }
    put(textRstTx, qso.rsttx);
    put(textRstRx, qso.rstrx);
    put(textName, qso.name);
    put(textQTH, qso.qth);
    put(textNote, qso.note);
    put(textLocator, qso.locator);
    if (!qso.power.isEmpty())
        comboPower->setEditText(qso.power);
    put(textQSL, qso.qsl);
    put(textLoTW, qso.lotwqsl);
    put(textEqsl, qso.eqsl);
    if (!qso.state.isEmpty())
        comboState->setEditText(qso.state);
    const QString users[4] = {qso.user_1, qso.user_2, qso.user_3, qso.user_4};
    for (int n = 0; n < 4; ++n)
        if (!users[n].isEmpty())
            comboUser[n]->setEditText(users[n]);
    m_lastQrgForCallInput = frequencyFieldKHz();
    startAutoClearPause();
}

void WinMain_Controller::newFrequencyFromTrx(int radio, double kHz)
{
    QLabel *label = radio == 1 ? labelTx1Frequency : labelTx2Frequency;
    double &last = radio == 1 ? m_tx1Frequency : m_tx2Frequency;
    label->setText(qrgText(kHz) + QStringLiteral(" kHz"));
    if (popRealTime->currentIndex() == 2) {
        last = kHz;
        return;
    }
    if (m_numberOfUsedTrx != radio) {
        if (std::abs(kHz - last) >= 0.001 && checkAutoToggleTrx->isChecked()) {
            last = kHz;
            buttonUseTrxPushed(radio);
        }
        last = kHz;
        return;
    }
    setFrequencyField(kHz);
    const QString band = myFucs().qrg2mBand(kHz);
    if (radio == 2 || band != labelmBand->text()) {
        setBandLabel(band);
        setBackground(textFrequency, band == QLatin1String("??") ? std::optional<QColor>(kOrange) : std::nullopt);
        if (radio == 1 && m_activeCntry.adif != 0)
            makeShortDxStats(-9999);
    }
    const bool clearOn = m_appDelegate && m_appDelegate->menuState(QStringLiteral("menuLogbookClearQsy"));
    // Away from the station filled in, and from where the radio stood when
    // the pause ended (a spot taken without tuning to it).
    if (!m_autoClearIsInhibited && m_usedTrxOkay && clearOn &&
        qsyClearsEntry(comboMode->currentText(), m_lastQrgForCallInput, kHz) &&
        (m_qrgAtPauseEnd <= 0 || qsyClearsEntry(comboMode->currentText(), m_qrgAtPauseEnd, kHz))) {
        clearFields();
        textCallsign->setFocus();
    }
    last = kHz;
}

void WinMain_Controller::newModeFromTrx(int radio, const QString &mode)
{
    if (mode.isEmpty())
        return;
    (radio == 1 ? labelTx1Mode : labelTx2Mode)->setText(mode);
    if (checkModeRealTime->isChecked() && m_numberOfUsedTrx == radio && popRealTime->currentIndex() != 2 &&
        mode != comboMode->currentText()) {
        comboMode->setEditText(mode);
        setRST();
        if (m_activeCntry.adif != 0)
            makeShortDxStats(-9999);
    }
}

void WinMain_Controller::newSatRxFrequencyFromTrx(int radio, double kHz)
{
    if (radio != m_numberOfUsedTrx)
        return;
    if (myFucs().qrg2xBand(kHz) < 1) {
        popSatRxBand->setCurrentIndex(-1);
        // The radio has left satellite work: a satellite only it chose goes
        // too, or the next QSO would be logged as one.
        if (m_satNameFromRadio && popSatName->currentIndex() == 2) {
            popSatName->setCurrentIndex(0);
            comboSatMode->setEditText(QString());
            comboSatMode->setEnabled(false);
            popSatRxBand->setEnabled(false);
        }
        m_satNameFromRadio = false;
        return;
    }
    popSatRxBand->setCurrentText(myFucs().qrg2mBand(kHz));
    if (popSatName->currentIndex() < 1) {
        m_satNameFromRadio = true;
        popSatName->setCurrentIndex(2);
        popSatRxBand->setEnabled(true);
        comboSatMode->setEnabled(true);
    }
}

void WinMain_Controller::applyRadioColours(bool connected)
{
    QPalette p = labelKhz->palette();
    p.setColor(QPalette::WindowText, connected ? kGreen : kRed);
    labelKhz->setPalette(p);
    labelMode->setPalette(checkModeRealTime->isChecked() ? p : labelCallsign->palette());
}

void WinMain_Controller::trxIsAvailableNotif(int radio, int state)
{
    const int other = radio == 1 ? 2 : 1;
    QPushButton *button = radio == 1 ? buttonTx1Use : buttonTx2Use;
    bool &okay = radio == 1 ? m_trx1Okay : m_trx2Okay;
    if (state == 1) {
        if (m_numberOfUsedTrx == 0) {
            m_numberOfUsedTrx = radio;
            NotificationCenter::defaultCenter().post(notif::ActiveTrxIsNow, radio);
        }
        button->setEnabled(true);
        if (m_numberOfUsedTrx != other) {
            applyRadioColours(true);
            button->setText(QStringLiteral("● TRX %1").arg(radio));
        } else {
            button->setText(QStringLiteral("◐ TRX %1").arg(radio));
        }
        okay = true;
    } else if (state == 0 || state == -1) {
        (radio == 1 ? labelTx1Mode : labelTx2Mode)->clear();
        (radio == 1 ? labelTx1Frequency : labelTx2Frequency)->clear();
        button->setEnabled(false);
        button->setText(state == 0 ? QStringLiteral("○ TRX %1").arg(radio) : QStringLiteral("TRX %1").arg(radio));
        if (m_numberOfUsedTrx != other) {
            if (state == 0) {
                applyRadioColours(false);
                m_numberOfUsedTrx = 0;
            } else if (radio == 2 || !m_bothTrxAreInUse) {
                labelKhz->setPalette(labelCallsign->palette());
                labelMode->setPalette(labelCallsign->palette());
                m_numberOfUsedTrx = 0;
            }
        }
        okay = false;
    }
    if (m_numberOfUsedTrx == radio)
        m_usedTrxOkay = okay;
}

void WinMain_Controller::trxHasChanged()
{
    auto &d = defaults();
    const bool one = d.boolForKey(QStringLiteral("TrxUseCat")), two = d.boolForKey(QStringLiteral("TrxUseCat_2"));
    m_bothTrxAreInUse = one && two;
    // The panel chooses between two radios: with one (or none) it has nothing to offer.
    viewTrxCtrl->setVisible(m_bothTrxAreInUse);
    if (one && !two) {
        m_numberOfUsedTrx = 1;
        NotificationCenter::defaultCenter().post(notif::ActiveTrxIsNow, 1);
    } else if (two && !one) {
        m_numberOfUsedTrx = 2;
        NotificationCenter::defaultCenter().post(notif::ActiveTrxIsNow, 2);
    } else if (!one && !two) {
        m_numberOfUsedTrx = 0;
        labelKhz->setPalette(labelCallsign->palette());
        labelMode->setPalette(labelCallsign->palette());
    }
}

void WinMain_Controller::buttonUseTrxPushed(int radio)
{
    const bool okay = radio == 1 ? m_trx1Okay : m_trx2Okay;
    const bool otherOkay = radio == 1 ? m_trx2Okay : m_trx1Okay;
    m_numberOfUsedTrx = radio;
    m_usedTrxOkay = okay;
    QPushButton *mine = radio == 1 ? buttonTx1Use : buttonTx2Use;
    QPushButton *other = radio == 1 ? buttonTx2Use : buttonTx1Use;
    if (okay)
        mine->setText(QStringLiteral("● TRX %1").arg(radio));
    if (otherOkay)
        other->setText(QStringLiteral("◐ TRX %1").arg(radio == 1 ? 2 : 1));
    NotificationCenter::defaultCenter().post(notif::ActiveTrxIsNow, radio);
    const QString mode = (radio == 1 ? labelTx1Mode : labelTx2Mode)->text();
    if (!mode.isEmpty() && mode != comboMode->currentText()) {
        comboMode->setEditText(mode);
        setRST();
    }
    const double kHz = radio == 1 ? m_tx1Frequency : m_tx2Frequency;
    setFrequencyField(kHz);
    const QString band = myFucs().qrg2mBand(kHz);
    setBandLabel(band);
    setBackground(textFrequency, band == QLatin1String("??") ? std::optional<QColor>(kOrange) : std::nullopt);
    applyRadioColours(okay);
}

// ------------------------------------------------------------------ log table

void WinMain_Controller::setLogMode(const QString &mode)
{
    labelLogMode->setText(mode);
    popNumberOfQs->setEnabled(mode == tr("Logging Mode"));
}

void WinMain_Controller::setTableRows(const QsoList &rows, bool keepOrder)
{
    Q_UNUSED(keepOrder);
    // A reload comes at any moment (a station of the network sends a QSO):
    // what the operator selected stays selected where it is still shown, so
    // the selection's menu items act on it and not on nothing.
    const QsoList selected = selectedQsos();
    m_model->setQsos(rows);
    if (!selected.isEmpty() && tableLog->selectionModel()) {
        QsoList shown;
        for (int r = 0; r < m_model->rowCount(); ++r)
            shown << m_model->qsoAt(r);
        QItemSelection selection;
        for (int r : rowsOfRecords(shown, selected))
            selection.select(m_model->index(r, 0), m_model->index(r, m_model->columnCount() - 1));
        // Selected again, not by the operator: the boxes keep what they show.
        m_reselecting = true;
        tableLog->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_reselecting = false;
    }
    countShownQSOs();
}

void WinMain_Controller::scrollNewestIntoView()
{
    if (m_model->sortKey() != QLatin1String("sqlDateTime") || m_model->rowCount() == 0)
        return;
    if (m_model->sortAscending())
        tableLog->scrollToBottom();
    else
        tableLog->scrollToTop();
}

void WinMain_Controller::loadLogData(const std::optional<QsoClass> &changed)
{
    // Imports, QSL downloads and edits elsewhere reload the table while the
    // operator types (or a program sets the entry): what is in the entry stays,
    // and so do the boxes that show its station.
    const bool typing = entryIsBeingTyped();
    if (typing)
        resetLogTable();
    else
        clearFields();
    reloadLogTable();
    if (changed && m_log && !typing) {
        const QsoClass &q = *changed;
        m_currentOpsIsValid = dx().checkIfOperationIsValid(q.callsign, q.dateTime, nullptr);
        m_activeCntry = dx().adifToCountry(std::abs(q.adif));
        callForDxInfoChanged(q.callsign, q.adif, std::nullopt);
        callForStationInfoChanged(q.callsign, q.locator, false);
        labelCallInfo6->clear();
        m_shownStation.clear();
        m_headingToStation = -1;
        schedulePublish();
    }
}

void WinMain_Controller::reloadLogTable()
{
    popSearchYear->clear();
    popSearchYear->addItem(tr("All"));
    if (m_log) {
        // The years the logbook spans, read beside the table's rows.
        lookUp<std::pair<qint64, qint64>>(
            Lookup::SearchYears,
            [](logbook::LogModel &log) { return std::pair{log.getYearOfFirstQso(), log.getYearOfLastQso()}; },
            [this](const std::pair<qint64, qint64> &years) {
                const auto [first, last] = years;
                for (qint64 y = last; y >= first && y > 0 && last - y < 200; --y)
                    popSearchYear->addItem(QString::number(y));
            });
        loadLastQsosInBackground();
    }
}

void WinMain_Controller::loadLastQsosInBackground()
{
    // The logbook answers on the main thread without ever waiting for it, and
    // only while this window lives. Only the latest load counts.
    const quint64 generation = ++m_loadGeneration;
    m_loadPending = true;
    if (!m_log) {
        m_loadPending = false;
        getLogFinished({});
        return;
    }
    m_log->getLastQsInBg(popNumberOfQs->currentIndex(), this, [this, generation](const QsoList &list) {
        if (m_loadGeneration != generation)
            return;
        m_loadPending = false;
        getLogFinished(list);
    });
}

void WinMain_Controller::getLogFinished(const QsoList &qsos)
{
    m_allQSOs = qsos;
    // A reload for the synced logbook's changes keeps a search the operator
    // has set, now over what is stored.
    const bool keepSearch = m_syncedReloadKeepsSearch && m_filterIsSet;
    m_syncedReloadKeepsSearch = false;
    if (keepSearch) {
        actionSearchItemChanged();
        return;
    }
    // A search started after the load keeps the table; the load is shown when it ends.
    if (m_filterIsSet)
        return;
    setTableRows(m_allQSOs, false);
    scrollNewestIntoView();
}

void WinMain_Controller::actionSearchItemChanged()
{
    m_filterIsSet = false;
    cancelSearch();
    QsoFilter f;
    f.invalidOnly = checkSearchInvalidOnly->isChecked();
    if (popSearchYear->currentIndex() > 0)
        f.year = popSearchYear->currentText();
    f.month = std::max(0, popSearchMonth->currentIndex());
    f.callsign = searchSearchCallsign->text();
    if (popSearchBand->currentIndex() > 0)
        f.band = popSearchBand->currentText();
    if (popSearchMode->currentIndex() > 0)
        f.mode = popSearchMode->currentText();
    if (popSearchCnt->currentIndex() > 0)
        f.continent = popSearchCnt->currentText();
    if (popSearchDXCC->currentIndex() > 0)
        f.dxcc = popSearchDXCC->currentText();
    f.note = searchSearchNote->text();
    f.manager = searchSearchManager->text();
    f.locator = searchSearchLocator->text();
    f.colorCode = popColorCode->currentIndex() > 0 ? popColorCode->currentIndex() - 1 : -1;
    if (!f.active()) {
        setLogMode(tr("Logging Mode"));
        setTableRows(m_allQSOs, false);
        scrollNewestIntoView();
        return;
    }
    m_filterIsSet = true;
    setTableRows({}, false);
    setLogMode(tr("Search Mode"));
    if (!m_log)
        return;
    // The whole logbook is searched in the background and only the matches
    // are kept; a call narrows the read to that call's rows (the call index).
    logbook::LogModel::QsoSearch search;
    search.callContains = f.callsign;
    search.matches = [f](const QsoClass &q) { return qsoMatches(q, f); };
    m_searchCancel = m_log->searchQsosInBg(std::move(search), this,
                                           [this](const QsoList &page, bool done) { searchPageArrived(page, done); });
}

void WinMain_Controller::cancelSearch()
{
    ++m_showGeneration;  // and a list still being read for the table
    if (m_searchCancel) {
        m_searchCancel->store(true);
        m_searchCancel.reset();
    }
}

void WinMain_Controller::searchPageArrived(const QsoList &page, bool done)
{
    const bool first = m_model->rowCount() == 0;
    m_model->appendQsos(page);
    if (first && !page.isEmpty())
        tableLog->scrollToTop();
    if (done)
        m_searchCancel.reset();
    countShownQSOs();
}

void WinMain_Controller::showQsosFrom(const QsoList &qsos)
{
    cancelSearch();
    setTableRows(qsos, false);
    setLogMode(tr("Search Mode"));
    tableLog->scrollToTop();
}

void WinMain_Controller::showQsosWithKind(logbook::ShowQsosKind kind, const QString &key, const QList<qint64> &adifs)
{
    if (key.isEmpty())
        return;
    showQsosReadInBackground([kind, key, adifs](logbook::LogModel &log) {
        using K = logbook::ShowQsosKind;
        switch (kind) {
        case K::Prefix: return log.getQsosWithPrefix(key);
        case K::Grid: return log.getQsosWithGrid(key);
        case K::County: return log.getQsosWithCounty(key);
        case K::Cq: return log.getQsosWithCq(key);
        case K::Itu: return log.getQsosWithItu(key);
        case K::Iota: return log.getQsosWithIota(key);
        case K::State: return log.getQsosWithState(key, adifs);
        case K::Gun: return log.getQsosWithGun(key);
        }
        return QsoList{};
    });
}

void WinMain_Controller::showQsosWithDxcc(const QString &prefix, const QString &year)
{
    showQsosReadInBackground([prefix, year](logbook::LogModel &log) { return log.getQsosWithDxcc(prefix, year); });
}

void WinMain_Controller::showQsosWithCq(qint64 zone, const QString &year)
{
    showQsosReadInBackground([zone, year](logbook::LogModel &log) { return log.getQsosWithCq(zone, year); });
}

void WinMain_Controller::showQsosReadInBackground(std::function<QsoList(logbook::LogModel &)> read)
{
    // These read the whole logbook: a job of their own; the latest ask wins.
    if (!m_log)
        return;
    const quint64 generation = ++m_showGeneration;
    m_log->readQsosInBg(std::move(read), this, [this, generation](const QsoList &list) {
        if (generation == m_showGeneration)
            showQsosFrom(list);
    });
}

void WinMain_Controller::showPrevQsos(const QsoList &qsos)
{
    setTableRows(qsos, false);
    setLogMode(tr("Prev. QSOs"));
}

void WinMain_Controller::showQsoWith(const QsoClass &qso)
{
    if (!m_appDelegate)
        return;
    const bool was = m_appDelegate->menuState(QStringLiteral("menuLogShowPrevQsos"));
    m_appDelegate->setMenuState(QStringLiteral("menuLogShowPrevQsos"), true);
    callsignEntryFinished(qso.callsign);
    callForDxInfoChanged(qso.callsign, -9999, std::nullopt);
    setLogMode(tr("Prev. QSOs"));
    m_appDelegate->setMenuState(QStringLiteral("menuLogShowPrevQsos"), was);
}

void WinMain_Controller::tableSelectionChanged()
{
    // The weather shown belongs to the station shown before.
    QItemSelectionModel *selection = tableLog->selectionModel();
    const QModelIndexList rows = selection->selectedRows();
    if (m_reselecting) {
        countShownQSOs();
        return;
    }
    clearWeather();
    if (!rows.isEmpty()) {
        // The row selected last is the current one while it is selected.
        const QModelIndex current = selection->currentIndex();
        const int row = current.isValid() && selection->isRowSelected(current.row()) ? current.row()
                                                                                      : rows.last().row();
        const QsoClass q = m_model->qsoAt(row);
        if (rows.size() == 1 && m_winQrz->isVisible() && allowCallQuerry(q.callsign))
            lookupCall(q.callsign, segXmlSource->currentIndex(), q.dateTime, true);
        m_currentOpsIsValid = q.opIsValid;
        callForDxInfoChanged(q.callsign, q.adif, q.dateTime);
        callForStationInfoChanged(q.callsign, q.locator, false);
    }
    countShownQSOs();
}

void WinMain_Controller::newLogfileIsInUse()
{
    // What the boxes show, and an answer still on its way, were read in the
    // logbook just left: gone at once, not only once the new one is open. An
    // upload, export or list the operator asked for there goes on with it.
    for (size_t kind = 0; kind < size_t(Lookup::LotwUpload); ++kind)
        ++(*m_lookupAsks)[kind];
    resetInfoBoxes();
    m_log = std::make_unique<logbook::LogModel>();
    if (m_winMedia)
        m_winMedia->setMyLog(m_log.get());
    // Its own call, locator and user fields follow once read (a switch also
    // tells of changed settings; one told by itself does not).
    askOwnSettings();
    // A call already in the entry (typed or set while the logbook was being
    // chosen) is looked up again in this one; its answers follow the settings.
    if (const QString call = QString(textCallsign->text()).remove(u' '); !call.isEmpty()) {
        callForDxInfoChanged(call, -9999, std::nullopt);
        callForStationInfoChanged(call, entryLocator(), false);
    }
    whenLogbookOpened(this, [this] {
        updateDxTable();
        loadLogData();
        // What the boxes showed was counted in the logbook just left; a call
        // entered since the switch was looked up in this one and keeps its boxes.
        if (textCallsign->text().isEmpty())
            resetInfoBoxes();
        textCallsign->setFocus();
    });
}

void WinMain_Controller::clearStationBox()
{
    // Answers still on their way are the cleared station's.
    for (Lookup kind : {Lookup::Station, Lookup::ServiceMarks})
        ++(*m_lookupAsks)[size_t(kind)];
    m_dxUtcOffset = 1.0;  // the station's local time goes with it
    datePickerTimeDx->hide();
    labelCallInfo1->setText(tr("Callsign"));
    for (QLabel *l : {labelCallInfo2, labelCallInfo3, labelCallInfo4, labelCallInfo5, labelCallInfo6})
        l->clear();
    for (QLabel *l : {labelCallInfo1, labelCallInfo4, labelCallInfo5})
        setTextColour(l, std::nullopt);
    m_shownStation.clear();
    m_locatorFromShownStation.clear();
    m_headingToStation = -1;
    schedulePublish();
}

void WinMain_Controller::resetInfoBoxes()
{
    m_activeCntry = reference::CountryClass();
    labelDxInfo1->setText(tr("Country"));
    setTextColour(labelDxInfo1, std::nullopt);
    for (QLabel *l : {labelDxInfo2, labelDxInfo3, labelDxInfo4})
        l->clear();
    showCountryDataDate();
    clearStationBox();
    m_shownDxcc.clear();
    m_headingToCountry = -1;
    m_needlePosition = 0;
    imgNeedle->setText(QStringLiteral("–"));
    m_qrzQueryResultArray.clear();
    if (tableQrz)
        tableQrz->setRowCount(0);
    if (imageStationImage)
        imageStationImage->clear();
    schedulePublish();
}

void WinMain_Controller::showCountryDataDate()
{
    // On a first start the country database is still being placed: the date
    // follows once it is there.
    QPointer<WinMain_Controller> self(this);
    const bool later = reference::DXCCModel::preparing();
    reference::DXCCModel::whenPrepared([self, later] {
        // An entity shown meanwhile keeps its line.
        if (!self || (later && (!self->m_shownDxcc.isEmpty() || self->m_activeCntry.adif != 0)))
            return;
        const QString lastUpdate = reference::ClublogDxStuff().getLastUpdateTime();
        if (!lastUpdate.isEmpty())
            self->labelDxInfo2->setText(tr("Club Log xml data from: ") + lastUpdate);
    });
}

void WinMain_Controller::countryDataImported()
{
    // An entity on show keeps its own line; the date returns with the next reset.
    if (m_shownDxcc.isEmpty() && m_activeCntry.adif == 0)
        showCountryDataDate();
}

// ----------------------------------------------------------- preferences

void WinMain_Controller::followOwnRegionInBandPlan()
{
    // The shipped band plan's segments are those of the own station's region;
    // a logbook without an own call leaves the region as it was.
    if (m_myCallsign.size() < 3)
        return;
    // At start the country index may still be loading (on a loaded machine
    // for a second and more): the region follows it, the window never waits.
    QPointer<WinMain_Controller> self(this);
    reference::DXCCModel::whenPrepared([self, call = m_myCallsign] {
        if (!self || self->m_myCallsign != call)
            return;
        const reference::CountryClass own = self->dx().getDXCC(call, QDateTime::currentDateTimeUtc());
        if (const int region = common::iaruRegionOfEntity(own.adif, own.cnt))
            common::setOwnIaruRegion(defaults(), region);
    });
}

void WinMain_Controller::prefsChanged()
{
    auto &d = defaults();
    m_unitsIndex = int(d.integerForKey(QStringLiteral("UnitsIndex")));
    m_twiLightIndex = d.integerForKey(QStringLiteral("TwiLightsIndex"));
    m_twiLightHeight = twiLightHeightForIndex(m_twiLightIndex);
    oneMinuteActions();
    oneHourActions();
    m_useDxSpotDatabase = d.boolForKey(QStringLiteral("UseDxSpotDatabase"));
    m_dxSpotTimeLimit = dxSpotTimeLimitForIndex(d.integerForKey(QStringLiteral("DxSpotDatabaseTimeLimitIdx")));
    const QString mode = comboMode->currentText();
    const QString searchMode = popSearchMode->currentIndex() > 0 ? popSearchMode->currentText() : QString();
    comboMode->clear();
    popSearchMode->clear();
    popSearchMode->addItem(tr("All"));
    const QVariantMap modes = d.dictionaryForKey(QStringLiteral("UsedOpModes"));
    for (auto it = modes.begin(); it != modes.end(); ++it)
        if (it.value().toInt() == 1) {
            comboMode->addItem(it.key());
            popSearchMode->addItem(it.key());
        }
    comboMode->setEditText(mode);
    // A table narrowed to a mode stays as the filters say: the mode kept while
    // it is offered, the table filtered again once it is not.
    if (!searchMode.isEmpty()) {
        const int at = popSearchMode->findText(searchMode);
        if (at > 0)
            popSearchMode->setCurrentIndex(at);
        else if (m_filterIsSet)
            actionSearchItemChanged();
    }
    // The user fields start empty again, as they do after a save; their
    // captions and lists come with the logbook's settings.
    for (QComboBox *c : comboUser)
        c->setEditText(QString());
    askOwnSettings(m_lastQsoWanted);
}

WinMain_Controller::OwnSettings WinMain_Controller::readOwnSettings(logbook::LogModel &log)
{
    OwnSettings s;
    // No file in use (a first start): nothing to read.
    if (!log.isSyncLog() && log.settingsFilePath().isEmpty())
        return s;
    const auto user = [](const char *what, int n) { return QStringLiteral("%1_%2").arg(QLatin1String(what)).arg(n + 1); };
    QStringList entries{QStringLiteral("mylocator"), QStringLiteral("mycall")};
    for (int n = 0; n < 4; ++n)
        entries << user("UserFieldName", n) << user("UserFieldAdifIdx", n) << user("TextUserPreset", n)
                << user("UserFieldRemember", n);
    const QHash<QString, QString> v = log.readPrefsForEntries(entries);
    s.locator = common::MyCommonFucs::normalizedLocator(v.value(QStringLiteral("mylocator")));
    s.call = v.value(QStringLiteral("mycall"));
    for (int n = 0; n < 4; ++n) {
        OwnSettings::UserField &u = s.user[size_t(n)];
        u.name = v.value(user("UserFieldName", n));
        u.adifIdx = logbook::LogModel::userFieldAdifIdxOf(v.value(user("UserFieldAdifIdx", n)));
        if (u.adifIdx != kAdifIdxPropMode)
            u.presets = v.value(user("TextUserPreset", n)).split(u'\n', Qt::SkipEmptyParts);
        u.remember = logbook::LogModel::userFieldRememberOf(v.value(user("UserFieldRemember", n)));
    }
    return s;
}

WinMain_Controller::LastQso WinMain_Controller::readLastQso(logbook::LogModel &log)
{
    LastQso q;
    if (!log.isSyncLog() && log.logFilePath().isEmpty())
        return q;
    const std::optional<QsoClass> last = log.getLastLoggedQSO();
    q.mode = last ? last->mode : QString();
    q.qrg = last ? last->qrgString : QString();
    return q;
}

void WinMain_Controller::askOwnSettings(bool withLastQso)
{
    if (!m_log) {
        ownSettingsArrived(OwnSettings());
        return;
    }
    // The newest ask answers with the settings as they are when it reads,
    // or read since no write of ours to the file: another (a switch also
    // tells of changed settings) would only queue behind the lookups asked
    // meanwhile, which wait for the whole opening.
    const quint64 asked = (*m_lookupAsks)[size_t(Lookup::OwnSettings)].load();
    OwnSettingsAsk &newest = *m_ownSettingsAsk;
    {
        std::lock_guard g(newest.lock);
        if (newest.ask != 0 && newest.ask == asked
            && (newest.readAt == 0 || (!m_log->isSyncLog() && newest.readAt == logbook::LogModel::writeGeneration() + 1)))
            return askLastQso(withLastQso);
        newest.ask = asked + 1;  // the number lookUp gives it
        newest.readAt = 0;
    }
    lookUp<OwnSettings>(
        Lookup::OwnSettings,
        [newest = m_ownSettingsAsk, mine = asked + 1](logbook::LogModel &log) {
            {
                std::lock_guard g(newest->lock);
                if (newest->ask == mine)
                    newest->readAt = logbook::LogModel::writeGeneration() + 1;
            }
            return readOwnSettings(log);
        },
        [this](const OwnSettings &s) { ownSettingsArrived(s); });
    askLastQso(withLastQso);
}

void WinMain_Controller::askLastQso(bool wanted)
{
    // Read apart: the settings need not wait for the logbook's rows.
    if (wanted)
        lookUp<LastQso>(
            Lookup::LastQso, [](logbook::LogModel &log) { return readLastQso(log); },
            [this](const LastQso &q) { lastQsoArrived(q); });
}

void WinMain_Controller::lastQsoArrived(const LastQso &q)
{
    if (!q.mode)
        return;
    m_lastQsoWanted = false;
    // Unless the operator, a script or the radio filled them meanwhile.
    if (q.mode->size() >= 2 && comboMode->currentText().isEmpty()) {
        comboMode->setEditText(*q.mode);
        setRST();
    }
    if (q.qrg && q.qrg->size() >= 2 && textFrequency->text().isEmpty()) {
        textFrequency->setText(*q.qrg);
        setBandLabel(myFucs().qrg2mBand(frequencyFieldKHz()));
    }
}

void WinMain_Controller::ownSettingsArrived(const OwnSettings &s)
{
    auto &d = defaults();
    const bool moved = s.locator != m_myLocator;
    m_myLocator = s.locator;
    m_myCallsign = s.call;
    if (m_log)
        followOwnRegionInBandPlan();
    if (m_mapPanel)
        m_mapPanel->setOwnStation(m_myCallsign, m_myLocator);
    oneMinuteActions();
    oneHourActions();
    // Headings shown before the own locator was known are taken from it now.
    if (moved) {
        if (!m_shownDxcc.isEmpty()) {
            const QString &loc = m_locatorFromShownDxcc;
            const qint64 bearing = bearingFromOwnLocator(m_myLocator, loc);
            m_headingToCountry = bearing;
            showNeedle(bearing);
            const QDateTime now = QDateTime::currentDateTime();
            labelDxInfo2->setText(entityInfoLine(
                m_activeCntry, common::MyCommonFucs::calcSunriseWithLocator(loc, kSunHeight, now),
                common::MyCommonFucs::calcSunsetWithLocator(loc, kSunHeight, now),
                common::MyCommonFucs::getDistanceFrom8WithLoc1(m_myLocator, loc), bearing, m_unitsIndex));
        }
        if (!m_locatorFromShownStation.isEmpty())
            updateGeoData(m_locatorFromShownStation);
        schedulePublish();
    }
    m_comboTimeOn = nullptr;
    for (int n = 0; n < 4; ++n) {
        const OwnSettings::UserField &u = s.user[size_t(n)];
        const QString cap = u.name.isEmpty() ? QStringLiteral("User_%1").arg(n + 1) : u.name;
        labelUser[n]->setText(cap);
        // What was typed while the settings were on their way stays.
        const QString typed = comboUser[n]->currentText();
        comboUser[n]->clear();
        comboUser[n]->lineEdit()->setPlaceholderText(cap);
        if (u.adifIdx == kAdifIdxPropMode)
            comboUser[n]->addItems(propagationModes());
        else
            comboUser[n]->addItems(u.presets);
        comboUser[n]->setEditText(QString());
        m_model->setHeaderTitle(QStringLiteral("user_%1").arg(n + 1), cap);
        m_clearUserField[n] = !u.remember;
        if (!typed.isEmpty()) {
            comboUser[n]->setEditText(typed);
        } else if (u.remember) {
            const QString kept = d.stringForKey(QStringLiteral("TextUserDefault_%1").arg(n + 1));
            if (!kept.isEmpty())
                comboUser[n]->setEditText(kept);
        }
        m_userFieldAdifIdx[size_t(n)] = u.adifIdx;
        if (u.adifIdx == kAdifIdxTimeOn)
            m_comboTimeOn = comboUser[n];
    }
}

void WinMain_Controller::popRealTimeHasChanged()
{
    const bool manual = popRealTime->currentIndex() == 2;
    datePickerDate->setEnabled(manual);
    datePickerTime->setEnabled(manual);
    const std::optional<QColor> c = manual ? std::optional<QColor>(kOrange) : std::nullopt;
    for (QWidget *w : {static_cast<QWidget *>(datePickerDate), static_cast<QWidget *>(datePickerTime),
                       static_cast<QWidget *>(textFrequency), static_cast<QWidget *>(comboMode)})
        setTextColour(w, c);
}

void WinMain_Controller::oneHourActions()
{
    if (m_myLocator.size() < 4) {
        labelMySunrise->clear();
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    using F = common::MyCommonFucs;
    labelMySunrise->setText(tr("My SR: %1-%2  My SS: %3-%4 %5")
                                .arg(F::calcSunriseWithLocator(m_myLocator, m_twiLightHeight, now),
                                     F::calcSunriseWithLocator(m_myLocator, kSunHeight, now),
                                     F::calcSunsetWithLocator(m_myLocator, kSunHeight, now),
                                     F::calcSunsetWithLocator(m_myLocator, m_twiLightHeight, now),
                                     twiLightName(m_twiLightIndex)));
}

void WinMain_Controller::oneMinuteActions()
{
    if (m_myLocator.size() < 4)
        return;
    const double elevation = common::MyCommonFucs::calcSunElevation(m_myLocator);
    const bool twilight = elevation < kSunHeight && elevation >= m_twiLightHeight;
    setTextColour(labelMySunrise, twilight ? std::optional<QColor>(kRed) : std::nullopt);
}

void WinMain_Controller::disQrzChanged()
{
    if (!disQrz_1->isChecked()) {
        showSidePanel();
        clearWeather();
        const QString call = textCallsign->text();
        if (call.size() >= 3) {
            m_lastQuerriedCall.clear();
            if (allowCallQuerry(call))
                lookupCall(call, segXmlSource->currentIndex(), QDateTime(), true);
        } else if (const QModelIndexList rows =
                       tableLog->selectionModel() ? tableLog->selectionModel()->selectedRows() : QModelIndexList();
                   rows.size() == 1 && rows.first().row() < m_model->rowCount()) {
            // No call typed: the panel shows the station of the one selected QSO, as of its date.
            const QsoClass q = m_model->qsoAt(rows.first().row());
            m_lastQuerriedCall.clear();
            if (allowCallQuerry(q.callsign))
                lookupCall(q.callsign, segXmlSource->currentIndex(), q.dateTime, true);
        }
    } else {
        m_winQrz->hide();
    }
}

QPoint WinMain_Controller::sidePanelPosition(const QRect &frame, const QSize &panel, const QRect &room)
{
    // On the window's right, else on its left, else inside the screen's right edge.
    int x = frame.right() + 1;
    if (x + panel.width() > room.right() + 1)
        x = frame.left() - panel.width() >= room.left() ? frame.left() - panel.width()
                                                         : room.right() + 1 - panel.width();
    x = std::max(x, room.left());
    const int y = std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - panel.height()));
    return {x, y};
}

void WinMain_Controller::showSidePanel()
{
    QWidget *main = window();
    if (main != m_winQrz && main != this) {
        // On its own the tool window may open behind the logging window;
        // tied to it, the window manager keeps it in front of it.
        main->winId();
        m_winQrz->winId();
        if (QWindow *panel = m_winQrz->windowHandle(); panel && main->windowHandle())
            panel->setTransientParent(main->windowHandle());
        if (!m_winQrzPlaced && main->isVisible()) {
            m_winQrzPlaced = true;
            const QRect frame = main->frameGeometry();
            const QScreen *screen = main->screen();
            const QRect room = screen ? screen->availableGeometry() : frame;
            const QSize size = m_winQrz->size().expandedTo(m_winQrz->minimumSizeHint()).boundedTo(room.size());
            m_winQrz->resize(size);
            m_winQrz->move(sidePanelPosition(frame, size, room));
        }
    }
    m_winQrz->show();
    m_winQrz->raise();
}

void WinMain_Controller::sidePanelWindowEvent(QObject *watched, QEvent *event)
{
    QWidget *main = window();
    auto panelSwitch = [this](bool off) {
        const QSignalBlocker block(disQrz_1);
        disQrz_1->setChecked(off);
    };
    if (watched == m_winQrz) {
        if (event->type() == QEvent::Resize) {
            const bool wide = m_winQrz->width() > m_winQrz->height();
            const Qt::Orientation o = wide ? Qt::Horizontal : Qt::Vertical;
            if (splitViewQrz->orientation() != o || !m_splitQrzRestored) {
                m_splitQrzRestored = true;
                const QByteArray state = defaults().dataForKey(wide ? QStringLiteral("SplitQrzVertical")
                                                                    : QStringLiteral("SplitQrzHorizontal"));
                if (state.isEmpty() || !splitViewQrz->restoreState(state))
                    splitViewQrz->setSizes({1, 1});
                splitViewQrz->setOrientation(o);  // a stored state carries its own
            }
        } else if (event->type() == QEvent::Close) {
            panelSwitch(true);
        } else if (event->type() == QEvent::WindowStateChange && !main->isMinimized()) {
            // Minimised by itself the panel counts as off; brought back by itself, as on.
            const bool was = static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized;
            if (m_winQrz->isMinimized())
                panelSwitch(true);
            else if (was)
                panelSwitch(false);
        }
        return;
    }
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (main->isMinimized() && m_winQrz->isVisible() && !m_winQrz->isMinimized())
        m_winQrz->showMinimized();
    else if (!main->isMinimized() && m_winQrz->isVisible() && m_winQrz->isMinimized())
        m_winQrz->showNormal();
}

void WinMain_Controller::openQrzIfReq()
{
    if (disQrz_1 && !disQrz_1->isChecked())
        disQrzChanged();
}

void WinMain_Controller::appQuitts()
{
    auto &d = defaults();
    d.setBool(QStringLiteral("Drawer_is_open"), m_winQrz->isVisible());
    d.setInteger(QStringLiteral("LastUsedColorCode"), popColorCodeLog->currentIndex());
    for (int n = 0; n < 4; ++n)
        if (!m_clearUserField[n])
            d.setString(QStringLiteral("TextUserDefault_%1").arg(n + 1), comboUser[n]->currentText());
}

logbook::QsoList WinMain_Controller::selectedQsos() const
{
    logbook::QsoList out;
    if (!tableLog || !tableLog->selectionModel())
        return out;
    QModelIndexList rows = tableLog->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &i : rows)
        if (i.row() >= 0 && i.row() < m_model->rowCount())
            out << m_model->qsoAt(i.row());
    return out;
}

} // namespace tvk::app
