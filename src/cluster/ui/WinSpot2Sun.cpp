#include "cluster/ui/WinSpot2Sun.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "cluster/ui/PanoramaSpotStyle.h"
#include "common/ui/NamedColors.h"
#include "contest/store/C_QsoClass.h"
#include "logbook/QsoClass.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

namespace {

std::function<void(const QString &)> &spot2SunSender()
{
    static std::function<void(const QString &)> sender;
    return sender;
}

QString spot2SunColorKey(int tag) { return QStringLiteral("SunSpotColor_%1").arg(tag); }
QString spot2SunPriorityKey(int tag) { return QStringLiteral("SunSpotPriorityIdx_%1").arg(tag); }

} // namespace

void WinSpot2Sun::setSender(std::function<void(const QString &)> sender) { spot2SunSender() = std::move(sender); }

WinSpot2Sun::WinSpot2Sun(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WinSpot2Sun"));
    setWindowTitle(tr("Spots to TCI"));
    common::applyWindowBackground(this);
    auto *layout = new QVBoxLayout(this);
    m_tabSelect = new QTabWidget(this);
    m_tabSelect->setObjectName(QStringLiteral("tabSelect"));
    m_tabSelect->addTab(makeTab(1, 6, 0, 10,
                                {tr("New country"), tr("New band"), tr("New mode"), tr("New slot"),
                                 tr("Worked before"), tr("Others")}),
                        tr("Logbook"));
    m_tabSelect->addTab(makeTab(101, 105, 10, 0,
                                {tr("New multiplier"), tr("Needed QSO"), tr("Worked before"), tr("Useless"),
                                 tr("Others")}),
                        tr("Contest"));
    layout->addWidget(m_tabSelect);
    loadPrefs();
    loadPrefs_2();

    observePanoramaSpots(this, {[this](const common::OneDxSpotClass &s) { newDxSpotArrived(s); },
                                [this](const common::OneDxSpotClass &s) { newContestDxSpotArrived(s); },
                                [this](const QString &call, double, const QString &) { newQsoLogged(call); },
                                [this](const QString &call, double, const QString &) { newContestQsoLogged(call); }});
}

WinSpot2Sun::~WinSpot2Sun() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

QWidget *WinSpot2Sun::makeTab(int firstClass, int lastClass, int colourTagBase, int priorityTagBase,
                              const QStringList &titles)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(tr("Class")), 0, 0);
    grid->addWidget(new QLabel(tr("Colour")), 0, 1);
    grid->addWidget(new QLabel(tr("Priority")), 0, 2);
    for (int cls = firstClass; cls <= lastClass; ++cls) {
        const int row = cls - firstClass + 1;
        ClassControls c;
        c.classNumber = cls;
        c.colourTag = cls + colourTagBase;
        c.priorityTag = cls + priorityTagBase;
        c.colourWell = new QPushButton(page);
        c.colourWell->setObjectName(QStringLiteral("colorWell_%1").arg(c.colourTag));
        c.colourWell->setMinimumWidth(60);
        c.priority = new QComboBox(page);
        c.priority->setObjectName(QStringLiteral("popPriority_%1").arg(c.priorityTag));
        c.priority->addItems({tr("Send"), tr("Don't send")});
        grid->addWidget(new QLabel(titles.value(row - 1)), row, 0);
        grid->addWidget(c.colourWell, row, 1);
        grid->addWidget(c.priority, row, 2);
        const int colourTag = c.colourTag, priorityTag = c.priorityTag;
        connect(c.colourWell, &QPushButton::clicked, this, [this, colourTag] { chooseColor(colourTag); });
        connect(c.priority, &QComboBox::activated, this,
                [this, priorityTag](int index) { setClassPriority(priorityTag, index); });
        m_controls << c;
    }
    grid->setRowStretch(lastClass - firstClass + 2, 1);
    return page;
}

const WinSpot2Sun::ClassControls *WinSpot2Sun::controlsForTag(int tag) const
{
    for (const ClassControls &c : m_controls)
        if (c.colourTag == tag || c.priorityTag == tag)
            return &c;
    return nullptr;
}

QColor WinSpot2Sun::storedColor(int tag) { return storedPanoramaColor(spot2SunColorKey(tag)); }

void WinSpot2Sun::paintWell(QPushButton *well, const QColor &color) { paintColorWell(well, color); }

void WinSpot2Sun::loadPrefs()
{
    auto &d = platform::UserDefaults::standard();
    for (const ClassControls &c : std::as_const(m_controls)) {
        paintWell(c.colourWell, storedColor(c.colourTag));
        const qint64 index = d.integerForKey(spot2SunPriorityKey(c.priorityTag));
        c.priority->setCurrentIndex(index >= 0 && index < c.priority->count() ? int(index) : 0);
    }
    const qint64 tab = d.integerForKey(QStringLiteral("SunSelectedTabIdx"));
    m_tabSelect->setCurrentIndex(tab == 1 ? 1 : 0);
}

void WinSpot2Sun::loadPrefs_2()
{
    auto &d = platform::UserDefaults::standard();
    for (const ClassControls &c : std::as_const(m_controls)) {
        const ClassPref pref{d.integerForKey(spot2SunPriorityKey(c.priorityTag)), numberFromColor(storedColor(c.colourTag))};
        if (c.classNumber >= 1 && c.classNumber <= 6)
            m_prefArray[size_t(c.classNumber - 1)] = pref;
        else if (c.classNumber >= 101 && c.classNumber <= 105)
            m_prefArrayContest[size_t(c.classNumber - 101)] = pref;
    }
}

void WinSpot2Sun::chooseColor(int tag)
{
    const ClassControls *c = controlsForTag(tag);
    if (!c)
        return;
    const QColor chosen = pickPanoramaColor(this, c->colourWell);
    if (chosen.isValid())
        setClassColor(tag, chosen);
}

void WinSpot2Sun::setClassColor(int tag, const QColor &color)
{
    const ClassControls *c = controlsForTag(tag);
    if (!c || c->colourTag != tag)
        return;
    paintWell(c->colourWell, color);
    savePanoramaColor(spot2SunColorKey(tag), color);
    loadPrefs_2();
}

void WinSpot2Sun::setClassPriority(int tag, int index)
{
    const ClassControls *c = controlsForTag(tag);
    if (!c || c->priorityTag != tag)
        return;
    if (c->priority->currentIndex() != index)
        c->priority->setCurrentIndex(index);
    platform::UserDefaults::standard().setInteger(spot2SunPriorityKey(tag), index);
    loadPrefs_2();
}

QColor WinSpot2Sun::classColor(int tag) const
{
    const ClassControls *c = controlsForTag(tag);
    return c ? c->colourWell->property("color").value<QColor>() : QColor();
}

int WinSpot2Sun::classPriority(int tag) const
{
    const ClassControls *c = controlsForTag(tag);
    return c ? c->priority->currentIndex() : -1;
}

int WinSpot2Sun::selectedTab() const { return m_tabSelect->currentIndex(); }

void WinSpot2Sun::selectTab(int index) { m_tabSelect->setCurrentIndex(index); }

int WinSpot2Sun::logbookClass(const common::OneDxSpotClass &s)
{
    if (s.stnWkdB4)
        return 5;
    if (s.dxccNotCfd)
        return 1;
    if (s.bandNotCfd)
        return 2;
    if (s.modeNotCfd)
        return 3;
    if (s.slotNotCfd)
        return 4;
    return 6;
}

int WinSpot2Sun::contestClass(const common::OneDxSpotClass &s)
{
    if (s.newMulti)
        return 101;
    if (s.useful)
        return 102;
    if (s.stnWkdB4)
        return 103;
    if (s.useless)
        return 104;
    return 105;
}

quint32 WinSpot2Sun::numberFromColor(const QColor &color)
{
    if (!color.isValid())
        return 0xFF0000u;
    const QColor rgb = color.toRgb();
    const auto byte = [](float v) { return quint32(std::clamp(int(v * 255.99998474121094), 0, 255)); };
    return (255u - byte(rgb.alphaF())) << 24 | byte(rgb.redF()) << 16 | byte(rgb.greenF()) << 8 | byte(rgb.blueF());
}

QString WinSpot2Sun::cleanCall(const QString &call)
{
    QString c = call;
    c.remove(QLatin1Char('.'));
    c.remove(QLatin1Char(','));
    c.remove(QLatin1Char(';'));
    return c;
}

QString WinSpot2Sun::spotCommand(const common::OneDxSpotClass &spot, quint32 colour)
{
    const double kHz = spot.qrg + double(spot.audioFrequency) / 1000.0;
    QString mode;
    if (spot.mode.isEmpty())
        mode = QStringLiteral("USB");
    else if (spot.mode == u"CW")
        mode = QStringLiteral("CW");
    else
        mode = kHz < 11000.0 ? QStringLiteral("LSB") : QStringLiteral("USB");
    const quint64 hz = kHz > 0 ? quint64(std::floor(kHz * 1000.0 + 1e-6)) : 0;
    // The comment can neither add fields, end the command nor break the line.
    QString comment;
    for (const QChar c : spot.note)
        if (c != QLatin1Char(',') && c != QLatin1Char(';') && c.category() != QChar::Other_Control)
            comment += c;
    comment.truncate(kMaxComment);
    return QStringLiteral("SPOT:%1,%2,%3,%4,%5;").arg(cleanCall(spot.dxCall), mode).arg(hz).arg(colour).arg(comment);
}

QString WinSpot2Sun::deleteCommand(const QString &call) { return QStringLiteral("SPOT_DELETE:%1;").arg(cleanCall(call)); }

void WinSpot2Sun::send(const QString &command)
{
    if (spot2SunSender())
        spot2SunSender()(command);
}

void WinSpot2Sun::forward(const common::OneDxSpotClass &spot, const ClassPref &pref)
{
    if (pref.priority == kDoNotSend)
        return;
    send(spotCommand(spot, pref.colour));
}

void WinSpot2Sun::newDxSpotArrived(const common::OneDxSpotClass &spot)
{
    if (selectedTab() != 0)
        return;
    forward(spot, m_prefArray[size_t(logbookClass(spot) - 1)]);
}

void WinSpot2Sun::newContestDxSpotArrived(const common::OneDxSpotClass &spot)
{
    if (selectedTab() != 1)
        return;
    forward(spot, m_prefArrayContest[size_t(contestClass(spot) - 101)]);
}

void WinSpot2Sun::newQsoLogged(const QString &callsign)
{
    if (selectedTab() == 0 && !callsign.isEmpty())
        send(deleteCommand(callsign));
}

void WinSpot2Sun::newContestQsoLogged(const QString &callsign)
{
    if (selectedTab() == 1 && !callsign.isEmpty())
        send(deleteCommand(callsign));
}

void WinSpot2Sun::closeEvent(QCloseEvent *event)
{
    platform::UserDefaults::standard().setInteger(QStringLiteral("SunSelectedTabIdx"), selectedTab());
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    QWidget::closeEvent(event);
}

} // namespace tvk::cluster
