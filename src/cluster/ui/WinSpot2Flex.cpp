/*
 * Turns DX spots into records for radios 1 and 2, styled by the class of the spot, and lets the
 * user set colour, priority and lifetime per class on a logbook and a contest tab. Spots and
 * logged QSOs of both kinds arrive, but only those of the selected tab are passed on. A changed
 * setting is saved first; loadPrefs_2() then rebuilds the cached style arrays from which forward()
 * and recolour() are fed. Records leave through callbacks installed once with setRadios(), and
 * nothing is sent while the one needed is unset.
 */
#include "cluster/ui/WinSpot2Flex.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "cluster/ui/PanoramaSpotStyle.h"
#include "cluster/ui/WinSpot2Sun.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "common/ui/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

namespace {

// One set for the whole process, built on first use, so it can be installed before a window
// exists. Its callbacks may be empty, so test one before calling it.
WinSpot2Flex::Radios &flexRadios()
{
    static WinSpot2Flex::Radios radios;
    return radios;
}

// The tag is part of the stored key in all three families. Renumbering the tags would cut users
// off from the settings they saved.
QString flexColorKey(int tag) { return QStringLiteral("FlexSpotColor_%1").arg(tag); }
QString flexPriorityKey(int tag) { return QStringLiteral("FlexSpotPriorityIdx_%1").arg(tag); }
QString flexLifeTimeKey(int tag) { return QStringLiteral("FlexSpotLifeTimeIdx_%1").arg(tag); }

// Tags of one class: colour, priority, lifetime.
struct ClassTags {
    int colour, priority, lifeTime;
};
// The base number means colour on the logbook tab but priority on the contest tab. Entry 2 gives
// colour 3, priority 13, lifetime 23 for the logbook, and colour 113, priority 103, lifetime 123
// for a contest. The ranges do not overlap, which lets controlsForTag() search by a bare tag.
ClassTags tagsFor(bool contest, int entry)
{
    if (contest) {
        const int m = 101 + entry;
        return {m + 10, m, m + 20};
    }
    const int n = entry + 1;
    return {n, n + 10, n + 20};
}

} // namespace

void WinSpot2Flex::setRadios(Radios radios) { flexRadios() = std::move(radios); }

// An index outside the table, such as one from a damaged setting, takes the nearest end: -1 gives
// the first lifetime.
qint64 WinSpot2Flex::lifeTimeForIndex(qint64 index)
{
    return kLifeTimes[size_t(std::clamp<qint64>(index, 0, qint64(kLifeTimes.size()) - 1))];
}

// Writes alpha before the colours, so opaque red becomes "#FFFF0000". An invalid colour gives an
// empty string.
QString WinSpot2Flex::hexFromColor(const QColor &color)
{
    if (!color.isValid())
        return QString();
    const QColor rgb = color.toRgb();
    // int() cuts off the fraction, and the factor just below 256 lets 1.0 reach 255 without
    // overflowing the byte; 0.5 gives 127. The clamp keeps each part to two hex digits.
    const auto byte = [](float v) { return std::clamp(int(double(v) * 255.99998474121094), 0, 255); };
    return QString::asprintf("#%02x%02x%02x%02x", byte(rgb.alphaF()), byte(rgb.redF()), byte(rgb.greenF()),
                             byte(rgb.blueF()))
        .toUpper();
}

QString WinSpot2Flex::normalisedCall(const QString &call) { return WinSpot2Sun::cleanCall(call); }

// Builds the record without touching the window or the settings: the style and the current time
// come from the caller. Returns nothing for a spot that has no valid time or is too old.
std::optional<cluster::SpotForScope> WinSpot2Flex::recordForSpot(const common::OneDxSpotClass &spot,
                                                            const StylePref &style, const QString &source,
                                                            const QDateTime &now)
{
    // The audio offset is in Hz and the dial frequency in kHz: 14074 with an offset of 1500 gives
    // 14075.5, stored below as 14.0755 MHz.
    const double kHz = spot.qrg + double(spot.audioFrequency) / 1000.0;
    const double age = double(now.toMSecsSinceEpoch() - spot.spotTimeStamp.toMSecsSinceEpoch()) / 1000.0;
    // A time stamp slightly ahead of the clock gives a negative age and passes.
    if (!spot.spotTimeStamp.isValid() || age > kMaxAgeSeconds)
        return std::nullopt;
    cluster::SpotForScope r;
    r.index = -1;
    r.qrg = kHz / 1000.0;
    r.callsign = normalisedCall(spot.dxCall);
    r.mode = spot.mode.isEmpty() ? QStringLiteral("CW") : spot.mode;
    r.comment = spot.note;
    // Leaves no space in the comment, so the text stays a single word.
    r.comment.replace(QLatin1Char(' '), QChar(0x7F));
    // Whole seconds since the epoch; the milliseconds are cut off.
    r.timeStamp = spot.spotTimeStamp.toMSecsSinceEpoch() / 1000;
    r.spotter = spot.dxDe;
    r.colorHex = style.colorHex;
    r.priority = style.priority;
    r.lifeTime = style.lifeTime;
    r.source = source;
    r.xBand = spot.xBand;
    r.xMode = spot.xMode;
    return r;
}

WinSpot2Flex::StylePref WinSpot2Flex::styleFromSettings(int colourTag, int priorityTag, int lifeTimeTag)
{
    // The priority is stored as the index of the combo box, which starts at 0, while the record
    // counts from 1: index 4 means priority 5. The braces fill StylePref by position: lifetime,
    // priority, colour.
    auto &d = platform::UserDefaults::standard();
    return {lifeTimeForIndex(d.integerForKey(flexLifeTimeKey(lifeTimeTag))),
            d.integerForKey(flexPriorityKey(priorityTag)) + 1, hexFromColor(storedPanoramaColor(flexColorKey(colourTag)))};
}

WinSpot2Flex::WinSpot2Flex(QWidget *parent)
    : QWidget(parent), m_myFucs(std::make_unique<common::MyFunctions>()),
      m_now([] { return QDateTime::currentDateTimeUtc(); })
{
    setObjectName(QStringLiteral("WinSpot2Flex"));
    setWindowTitle(tr("Spots to FlexRadio"));
    common::applyWindowBackground(this);
    auto *layout = new QVBoxLayout(this);
    m_tabSelect = new QTabWidget(this);
    m_tabSelect->setObjectName(QStringLiteral("tabSelect"));
    // The order of the titles is binding. Their position selects the tags, the stored settings and
    // the spot class, so a new or moved title would shift the settings of those after it.
    m_tabSelect->addTab(makeTab(false, {tr("New country"), tr("New band"), tr("New mode"), tr("New slot"),
                                        tr("Worked before"), tr("Others")}),
                        tr("Logbook"));
    m_tabSelect->addTab(
        makeTab(true, {tr("New multiplier"), tr("Needed QSO"), tr("Worked before"), tr("Useless"), tr("Others")}),
        tr("Contest"));
    layout->addWidget(m_tabSelect);
    m_clear = new QPushButton(tr("Clear spots on radios"), this);
    m_clear->setObjectName(QStringLiteral("buttonClearSpots"));
    connect(m_clear, &QPushButton::clicked, this, &WinSpot2Flex::buttonClearSpotsPushed);
    layout->addWidget(m_clear, 0, Qt::AlignRight);
    // Needs the controls that makeTab() has collected, so both tabs come first.
    loadPrefs();
    loadPrefs_2();

    // Registered last, so that the first spot finds its styles loaded.
    observePanoramaSpots(this, {[this](const common::OneDxSpotClass &s) { newDxSpotArrived(s); },
                                [this](const common::OneDxSpotClass &s) { newContestDxSpotArrived(s); },
                                [this](const QString &call, double kHz, const QString &mode) {
                                    newQsoLogged(call, kHz, mode);
                                },
                                [this](const QString &call, double kHz, const QString &mode) {
                                    newContestQsoLogged(call, kHz, mode);
                                }});
}

// The callbacks registered in the constructor capture this, so they must not outlive the window.
WinSpot2Flex::~WinSpot2Flex() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Builds one tab and adds a ClassControls entry per title to m_controls. The page starts without a
// parent and is owned by the tab widget once the constructor adds it.
QWidget *WinSpot2Flex::makeTab(bool contest, const QStringList &titles)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(tr("Class")), 0, 0);
    grid->addWidget(new QLabel(tr("Colour")), 0, 1);
    grid->addWidget(new QLabel(tr("Priority")), 0, 2);
    grid->addWidget(new QLabel(tr("Lifetime")), 0, 3);
    for (int entry = 0; entry < titles.size(); ++entry) {
        const ClassTags tags = tagsFor(contest, entry);
        ClassControls c{entry, contest, tags.colour, tags.priority, tags.lifeTime};
        c.colourWell = new QPushButton(page);
        c.colourWell->setObjectName(QStringLiteral("colorWell_%1").arg(c.colourTag));
        c.colourWell->setMinimumWidth(60);
        c.priority = new QComboBox(page);
        c.priority->setObjectName(QStringLiteral("popPriority_%1").arg(c.priorityTag));
        for (int p = 1; p <= 5; ++p)
            c.priority->addItem(QString::number(p));
        c.lifeTime = new QComboBox(page);
        c.lifeTime->setObjectName(QStringLiteral("popLifeTime_%1").arg(c.lifeTimeTag));
        // Entries follow kLifeTimes one to one, so the chosen index is also the index
        // lifeTimeForIndex() expects. Values under a minute read "Off"; 300 seconds would read "5
        // min".
        for (qint64 s : kLifeTimes)
            c.lifeTime->addItem(s < 60 ? tr("Off") : tr("%1 min").arg(s / 60));
        grid->addWidget(new QLabel(titles[entry]), entry + 1, 0);
        grid->addWidget(c.colourWell, entry + 1, 1);
        grid->addWidget(c.priority, entry + 1, 2);
        grid->addWidget(c.lifeTime, entry + 1, 3);
        // The tags are captured by value because c is a local that is gone when the signal fires.
        connect(c.colourWell, &QPushButton::clicked, this, [this, t = c.colourTag] { chooseColor(t); });
        connect(c.priority, &QComboBox::activated, this, [this, t = c.priorityTag](int i) { setClassPriority(t, i); });
        connect(c.lifeTime, &QComboBox::activated, this, [this, t = c.lifeTimeTag](int i) { setClassLifeTime(t, i); });
        m_controls << c;
    }
    grid->setRowStretch(int(titles.size()) + 1, 1);
    return page;
}

// Matches any of the three tags of a class, so the setters check again that they got the kind they
// need. The pointer refers into m_controls and holds only while that list is unchanged.
const WinSpot2Flex::ClassControls *WinSpot2Flex::controlsForTag(int tag) const
{
    for (const ClassControls &c : m_controls)
        if (c.colourTag == tag || c.priorityTag == tag || c.lifeTimeTag == tag)
            return &c;
    return nullptr;
}

void WinSpot2Flex::loadPrefs()
{
    auto &d = platform::UserDefaults::standard();
    const auto select = [](QComboBox *box, qint64 index) {
        // A stored index beyond the list selects the nearest entry. Setting it in code emits no
        // "activated", so loading does not write the settings back.
        box->setCurrentIndex(int(std::clamp<qint64>(index, 0, box->count() - 1)));
    };
    for (const ClassControls &c : std::as_const(m_controls)) {
        paintColorWell(c.colourWell, storedPanoramaColor(flexColorKey(c.colourTag)));
        select(c.priority, d.integerForKey(flexPriorityKey(c.priorityTag)));
        select(c.lifeTime, d.integerForKey(flexLifeTimeKey(c.lifeTimeTag)));
    }
    // Any stored value other than 1 opens the logbook tab.
    m_tabSelect->setCurrentIndex(d.integerForKey(QStringLiteral("FlexSelectedTabIdx")) == 1 ? 1 : 0);
}

// Rereads all styles into the two arrays, so an arriving spot needs no settings lookup. Call it
// after each change to a colour, priority or lifetime, or spots keep the old style.
void WinSpot2Flex::loadPrefs_2()
{
    for (size_t e = 0; e < m_prefArray.size(); ++e) {
        const ClassTags t = tagsFor(false, int(e));
        m_prefArray[e] = styleFromSettings(t.colour, t.priority, t.lifeTime);
    }
    for (size_t e = 0; e < m_prefArrayContest.size(); ++e) {
        const ClassTags t = tagsFor(true, int(e));
        m_prefArrayContest[e] = styleFromSettings(t.colour, t.priority, t.lifeTime);
    }
}

void WinSpot2Flex::chooseColor(int colourTag)
{
    const ClassControls *c = controlsForTag(colourTag);
    if (!c)
        return;
    const QColor chosen = pickPanoramaColor(this, c->colourWell);
    // An invalid colour from the picker leaves the class as it is.
    if (chosen.isValid())
        setClassColor(colourTag, chosen);
}

void WinSpot2Flex::setClassColor(int colourTag, const QColor &color)
{
    const ClassControls *c = controlsForTag(colourTag);
    // A priority or lifetime tag would find the controls too, and the colour would then be saved
    // under a key that loading never reads.
    if (!c || c->colourTag != colourTag)
        return;
    paintColorWell(c->colourWell, color);
    savePanoramaColor(flexColorKey(colourTag), color);
    loadPrefs_2();
}

// Serves both the combo box and direct calls, hence the range check and setCurrentIndex(), which
// changes nothing if the user has just picked that entry. The index is saved before loadPrefs_2()
// reads it back.
void WinSpot2Flex::setClassPriority(int priorityTag, int index)
{
    const ClassControls *c = controlsForTag(priorityTag);
    if (!c || c->priorityTag != priorityTag || index < 0 || index >= c->priority->count())
        return;
    c->priority->setCurrentIndex(index);
    platform::UserDefaults::standard().setInteger(flexPriorityKey(priorityTag), index);
    loadPrefs_2();
}

void WinSpot2Flex::setClassLifeTime(int lifeTimeTag, int index)
{
    const ClassControls *c = controlsForTag(lifeTimeTag);
    if (!c || c->lifeTimeTag != lifeTimeTag || index < 0 || index >= c->lifeTime->count())
        return;
    c->lifeTime->setCurrentIndex(index);
    platform::UserDefaults::standard().setInteger(flexLifeTimeKey(lifeTimeTag), index);
    loadPrefs_2();
}

int WinSpot2Flex::selectedTab() const { return m_tabSelect->currentIndex(); }

void WinSpot2Flex::selectTab(int index) { m_tabSelect->setCurrentIndex(index); }

void WinSpot2Flex::forward(const common::OneDxSpotClass &spot, const StylePref &style, const QString &source)
{
    // The age is checked at the moment of sending, against the clock in m_now.
    const std::optional<cluster::SpotForScope> record = recordForSpot(spot, style, source, m_now());
    if (!record || !flexRadios().sendSpot)
        return;
    // Each radio gets a record of its own: its driver keeps and changes it.
    for (int radio : {1, 2})
        flexRadios().sendSpot(radio, cluster::SpotForScope(*record));
}

// Reports a logged QSO so that spots of that station can take on the worked-before colour. Only
// the call, band, mode and colour are filled in, along with the index of -1; priority and lifetime
// keep their defaults.
void WinSpot2Flex::recolour(const QString &callsign, double kHz, const QString &mode, const StylePref &workedBefore)
{
    if (callsign.isEmpty() || !flexRadios().sendLogged)
        return;
    cluster::SpotForScope logged;
    logged.index = -1;
    // Cleaned the same way as in recordForSpot(), so the logged call has the same form as the
    // spotted one.
    logged.callsign = normalisedCall(callsign);
    logged.xBand = m_myFucs->qrg2xBand(kHz);
    logged.xMode = common::MyCommonFucs::mode2xMode(mode);
    logged.colorHex = workedBefore.colorHex;
    for (int radio : {1, 2})
        flexRadios().sendLogged(radio, cluster::SpotForScope(logged));
}

void WinSpot2Flex::newDxSpotArrived(const common::OneDxSpotClass &spot)
{
    // Logbook classes count from 1, so class 5 uses entry 4, "Worked before". A class of 0 would
    // index outside the array.
    if (selectedTab() == 0)
        forward(spot, m_prefArray[size_t(WinSpot2Sun::logbookClass(spot) - 1)], QStringLiteral("DX-Spot"));
}

void WinSpot2Flex::newContestDxSpotArrived(const common::OneDxSpotClass &spot)
{
    if (selectedTab() == 1)
        forward(spot, m_prefArrayContest[size_t(WinSpot2Sun::contestClass(spot) - 101)], QStringLiteral("C_DX-Spot"));
}

void WinSpot2Flex::newQsoLogged(const QString &callsign, double kHz, const QString &mode)
{
    if (selectedTab() == 0)
        recolour(callsign, kHz, mode, m_prefArray[4]);
}

void WinSpot2Flex::newContestQsoLogged(const QString &callsign, double kHz, const QString &mode)
{
    if (selectedTab() == 1)
        recolour(callsign, kHz, mode, m_prefArrayContest[2]);
}

// Clears both radios whichever tab is selected.
void WinSpot2Flex::buttonClearSpotsPushed()
{
    if (!flexRadios().clearAll)
        return;
    for (int radio : {1, 2})
        flexRadios().clearAll(radio);
}

void WinSpot2Flex::closeEvent(QCloseEvent *event)
{
    // The selected tab is saved only here, unlike the class settings, which are saved at each
    // change.
    platform::UserDefaults::standard().setInteger(QStringLiteral("FlexSelectedTabIdx"), selectedTab());
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    QWidget::closeEvent(event);
}

} // namespace tvk::cluster
