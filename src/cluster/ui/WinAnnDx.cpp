#include "common/ui/FixedPitchFont.h"
#include "cluster/ui/WinAnnDx.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPropertyAnimation>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "common/MyFunctions.h"
#include "common/ui/NamedColors.h"
#include "logbook/LogModel.h"
#include "logbook/LogModelSpotAnswers.h"
#include "logbook/QsoClass.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

using common::OneDxSpotClass;
using platform::NotificationCenter;


// ---- table model -------------------------------------------------------------

const QList<AnnouncedSpotModel::Column> &AnnouncedSpotModel::columns()
{
    static const QList<Column> list = {
        {QStringLiteral("qrg"), QStringLiteral("QRG"), QStringLiteral("qrg")},
        {QStringLiteral("mode"), QStringLiteral("Mode"), QStringLiteral("mode")},
        {QStringLiteral("band"), QStringLiteral("Band"), QStringLiteral("xBand")},
        {QStringLiteral("ago"), QStringLiteral("Age"), QStringLiteral("timeSince1970")},
        {QStringLiteral("dxDe"), QStringLiteral("Spotter"), QStringLiteral("dxDe")},
        {QStringLiteral("note"), QStringLiteral("Comment"), QStringLiteral("note")},
        {QStringLiteral("dxCall"), QStringLiteral("Call"), QStringLiteral("dxCall")},
        {QStringLiteral("dxcc"), QStringLiteral("DXCC"), QStringLiteral("dxcc")},
        {QStringLiteral("iota"), QStringLiteral("IOTA"), QStringLiteral("iota")},
    };
    return list;
}

std::pair<QColor, QColor> AnnouncedSpotModel::cellColors(const OneDxSpotClass &s, const QString &id) const
{
    // The panel shows the call in the colours of an announced call.
    if (id == QLatin1String("dxCall"))
        return {s.call2TextColor, s.call2BgColor};
    return SpotRowsModel::cellColors(s, id);
}

// ---- window ------------------------------------------------------------------

WinnAnnCall_WindowController::WinnAnnCall_WindowController(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinnAnnCall_WindowController"));
    // A panel: it takes the keyboard only when the user picks a row.
    setAttribute(Qt::WA_ShowWithoutActivating);
    buildWindow();

    auto &nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, notif::ClusterCfmModeHasChanged, [this](const QVariant &) { cfmModeHasChanged(); });
    nc.addObserver(this, notif::DxColorsChanged, [this](const QVariant &) { cfmModeHasChanged(); });
    for (const QString &name : {notif::NewQsoWasLogged, notif::QsoWasDeleted})
        nc.addObserver(this, name, [this](const QVariant &v) {
            if (v.canConvert<logbook::QsoClass>())
                newQsoLogged(v.value<logbook::QsoClass>());
        });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WinnAnnCall_WindowController::saveMyPosition);

    spotTimer = new QTimer(this);
    spotTimer->setInterval(kAnnouncedAgeingIntervalMs);
    connect(spotTimer, &QTimer::timeout, this, &WinnAnnCall_WindowController::updateSpotTime);
    spotTimer->start();
}

WinnAnnCall_WindowController::~WinnAnnCall_WindowController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void WinnAnnCall_WindowController::buildWindow()
{
    common::applyWindowBackground(this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    tableDX = new QTableView(this);
    m_model = new AnnouncedSpotModel(tableDX);
    m_model->setNumbersFont(tvk::common::ui::fixedPitchFont());
    tableDX->setModel(m_model);
    tableDX->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableDX->setSelectionMode(QAbstractItemView::SingleSelection);
    tableDX->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableDX->verticalHeader()->hide();
    tableDX->verticalHeader()->setDefaultSectionSize(tableDX->fontMetrics().height() + 4);
    tableDX->setSortingEnabled(true);
    tableDX->horizontalHeader()->setSortIndicator(3, Qt::DescendingOrder);
    tableDX->horizontalHeader()->setSectionsMovable(true);
    static const int widths[] = {75, 50, 45, 60, 85, 200, 90, 50, 60};
    for (int c = 0; c < m_model->columnCount() && c < int(std::size(widths)); ++c)
        tableDX->setColumnWidth(c, widths[c]);
    tableDX->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tableDX, &QWidget::customContextMenuRequested, this, &WinnAnnCall_WindowController::showContextMenu);
    tableDX->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tableDX->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            &WinnAnnCall_WindowController::showHeaderMenu);
    connect(tableDX, &QAbstractItemView::doubleClicked, this, &WinnAnnCall_WindowController::doubleClickInLogTable);
    connect(tableDX->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (tableDX->selectionModel()->hasSelection()) {
            raise();
            activateWindow();
        }
    });
    root->addWidget(tableDX);
    resize(640, 130);
}

void WinnAnnCall_WindowController::setMyIndex(qint64 index)
{
    if (m_myIndex == -1) {
        const QByteArray frame =
            platform::UserDefaults::standard().dataForKey(announcedPositionKey(index));
        if (!frame.isEmpty())
            restoreGeometry(frame);
    }
    m_myIndex = index;
    setWindowTitle(announcedWindowTitle(dxCallsign, index));
}

void WinnAnnCall_WindowController::saveMyPosition()
{
    if (m_myIndex >= 1)
        platform::UserDefaults::standard().setData(announcedPositionKey(m_myIndex), saveGeometry());
}

common::MyFunctions &WinnAnnCall_WindowController::myFucs()
{
    if (!m_myFucs) {
        m_myFucs = std::make_unique<common::MyFunctions>();
        m_myFucs->setMyLog(
            std::make_shared<logbook::LogModelSpotAnswers>(std::make_shared<logbook::LogModel>()));
    }
    return *m_myFucs;
}

void WinnAnnCall_WindowController::reloadRows()
{
    const SpotPtr selected = tableDX->selectionModel()->hasSelection()
                                 ? m_model->spotAt(tableDX->selectionModel()->selectedRows().value(0).row())
                                 : nullptr;
    m_model->setRows(m_store.rows(m_model->sortKeys()));
    if (selected)
        for (int r = 0; r < m_model->rowCount(); ++r) {
            const SpotPtr s = m_model->spotAt(r);
            if (s->dxCall == selected->dxCall && s->band == selected->band && s->xMode == selected->xMode) {
                tableDX->selectRow(r);
                break;
            }
        }
}

void WinnAnnCall_WindowController::addNewSpot(const OneDxSpotClass &spot)
{
    m_store.addNewSpot(spot);
    reloadRows();
    const auto keys = m_model->sortKeys();
    if (!keys.isEmpty() && m_model->rowCount() > 0) {
        if (keys.front().ascending)
            tableDX->scrollToBottom();
        else
            tableDX->scrollToTop();
    }
}

void WinnAnnCall_WindowController::updateSpotTime()
{
    m_store.age();
    reloadRows();
    if (m_model->rowCount() == 0)
        closeWindow();
}

void WinnAnnCall_WindowController::closeWindow()
{
    if (m_closed)
        return;
    m_closed = true;
    spotTimer->stop();
    saveMyPosition();
    hide();
    // The intake may drop this window's handle now; the window itself goes later.
    NotificationCenter::defaultCenter().post(notif::WinAnnCallClosedWithIdx, QVariant::fromValue(m_myIndex));
}

void WinnAnnCall_WindowController::closeQuietly()
{
    m_closed = true;
    spotTimer->stop();
    hide();
}

void WinnAnnCall_WindowController::cfmModeHasChanged()
{
    m_myFucs = std::make_unique<common::MyFunctions>();
    m_myFucs->setMyLog(std::make_shared<logbook::LogModelSpotAnswers>(std::make_shared<logbook::LogModel>()));
    m_store.recolorShown([this](OneDxSpotClass &s) { m_myFucs->makeColors(s, false); });
    reloadRows();
}

void WinnAnnCall_WindowController::newQsoLogged(const logbook::QsoClass &qso)
{
    common::MyFunctions &f = myFucs();
    m_store.recolorAdif(qso.adif, [&f](OneDxSpotClass &s) { f.makeColors(s, false); });
    reloadRows();
}

void WinnAnnCall_WindowController::postAll(const QStringList &names, const OneDxSpotClass &spot)
{
    for (const QString &name : names)
        NotificationCenter::defaultCenter().post(name, QVariant::fromValue(spot));
}

void WinnAnnCall_WindowController::doubleClickInLogTable(const QModelIndex &index)
{
    // Only a click that lies on this window counts.
    if (!frameGeometry().contains(QCursor::pos()))
        return;
    const SpotPtr stored = m_model->spotAt(index.row());
    if (!stored)
        return;
    OneDxSpotClass spot = *stored;
    const QString column = AnnouncedSpotModel::columns().value(index.column()).id;
    if (column == QLatin1String("qrg"))
        spot.doubleClickModifierFlags = quint64(QGuiApplication::keyboardModifiers().toInt());
    postAll(announcedDoubleClickPosts(column, spot), spot);
    tableDX->clearSelection();
}

void WinnAnnCall_WindowController::setClickedRow(int row) { m_clickedSpot = m_model->spotAt(row); }

void WinnAnnCall_WindowController::showContextMenu(const QPoint &pos)
{
    m_clickedSpot = m_model->spotAt(tableDX->rowAt(pos.y()));
    if (!clickedSpot())
        return;
    QMenu menu(this);
    menu.addAction(tr("QSY"), this, &WinnAnnCall_WindowController::menuCtxQsy);
    menu.addAction(tr("To Log"), this, &WinnAnnCall_WindowController::menuCtxToLog);
    menu.addAction(tr("QSY and To Log"), this, &WinnAnnCall_WindowController::menuCtxQsyToLog);
    menu.addSeparator();
    menu.addAction(tr("Remove Spot"), this, &WinnAnnCall_WindowController::menuCtxRemoveSpot);
    menu.exec(tableDX->viewport()->mapToGlobal(pos));
}

void WinnAnnCall_WindowController::showHeaderMenu(const QPoint &pos)
{
    QHeaderView *header = tableDX->horizontalHeader();
    QMenu menu(this);
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        QAction *a = menu.addAction(AnnouncedSpotModel::columns().value(logical).title);
        a->setCheckable(true);
        a->setChecked(!header->isSectionHidden(logical));
        connect(a, &QAction::toggled, tableDX, [header, logical](bool on) { header->setSectionHidden(logical, !on); });
    }
    menu.exec(header->mapToGlobal(pos));
}

void WinnAnnCall_WindowController::menuCtxRemoveSpot()
{
    const SpotPtr s = clickedSpot();
    if (!s)
        return;
    m_store.remove(*s);
    m_clickedSpot.reset();
    updateSpotTime();  // closes an emptied window at once
}

void WinnAnnCall_WindowController::menuCtxQsy()
{
    if (const SpotPtr s = clickedSpot())
        postAll({notif::SetTrx}, *s);
}

void WinnAnnCall_WindowController::menuCtxToLog()
{
    if (const SpotPtr s = clickedSpot())
        postAll(announcedToLogPosts(*s), *s);
}

void WinnAnnCall_WindowController::menuCtxQsyToLog()
{
    if (const SpotPtr s = clickedSpot())
        postAll(announcedQsyToLogPosts(*s), *s);
}

void WinnAnnCall_WindowController::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WinnAnnCall_WindowController::closeEvent(QCloseEvent *event)
{
    event->accept();
    closeWindow();
}

void WinnAnnCall_WindowController::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        tableDX->clearSelection();
    QWidget::changeEvent(event);
}

std::unique_ptr<AnnouncedCallWindow> WinnAnnCall_WindowController::makeForIntake()
{
    return std::make_unique<AnnouncedCallPanel>(new WinnAnnCall_WindowController);
}

// ---- the intake's handle -----------------------------------------------------------

AnnouncedCallPanel::~AnnouncedCallPanel()
{
    if (m_window) {
        m_window->closeQuietly();
        m_window->deleteLater();
    }
}

QString AnnouncedCallPanel::dxCallsign() const { return m_window ? m_window->dxCallsign : QString(); }

void AnnouncedCallPanel::setDxCallsign(const QString &call)
{
    if (m_window)
        m_window->dxCallsign = call;
}

void AnnouncedCallPanel::setMyIndex(int index)
{
    if (m_window)
        m_window->setMyIndex(index);
}

void AnnouncedCallPanel::addNewSpot(const OneDxSpotClass &spot)
{
    if (m_window)
        m_window->addNewSpot(spot);
}

void AnnouncedCallPanel::show()
{
    if (m_window)
        m_window->show();
}

void AnnouncedCallPanel::saveMyPosition()
{
    if (m_window)
        m_window->saveMyPosition();
}

void AnnouncedCallPanel::close()
{
    if (m_window)
        m_window->closeQuietly();
}

void AnnouncedCallPanel::moveIntoPlaceOf(AnnouncedCallWindow *previous)
{
    auto *prev = dynamic_cast<AnnouncedCallPanel *>(previous);
    if (!m_window || !prev || !prev->window())
        return;
    const QRect target = prev->window()->geometry();
    auto *anim = new QPropertyAnimation(m_window.data(), "geometry", m_window.data());
    anim->setDuration(200);
    anim->setEndValue(target);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tvk::cluster
