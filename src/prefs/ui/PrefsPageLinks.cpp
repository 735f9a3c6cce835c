// The program-link page: line reports, N1MM-style broadcasts, QSOs taken
// over from N1MM or a FlexRadio radio, and the WSJT-X/JTDX link.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/UserDefaults.h"
#include "prefs/ui/WinPrefs_Controller.h"

namespace tvk::prefs {

namespace {

// The colour-code items: "Nil", then nine colours half transparent.
void fillColourCodes(QComboBox *pop)
{
    pop->clear();
    pop->addItem(QObject::tr("Nil"));
    const QList<QColor> colours = {QColor(165, 42, 42), Qt::blue, QColor(128, 0, 128), Qt::magenta, Qt::cyan,
                                   Qt::green, Qt::yellow, QColor(255, 165, 0), Qt::red};
    for (QColor c : colours) {
        c.setAlphaF(0.5);
        pop->addItem(QStringLiteral("            "));
        pop->setItemData(pop->count() - 1, c, Qt::BackgroundRole);
    }
}

} // namespace

QWidget *WinPrefs_Controller::buildLinksPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    auto sw = [this](QWidget *parent, const QString &key, const QString &title) {
        auto *box = new QCheckBox(title, parent);
        box->setObjectName(key);
        udpSwitches.insert(key, box);
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            if (m_loading)
                return;
            m_ws->setUdpSwitch(key, on);
            if (key == QLatin1String("UdbWsjtFillDx"))
                updateFillDxDependents();
        });
        return box;
    };
    auto field = [this](const QString &key) {
        QLineEdit *e = lineEdit(key, [this, key](const QString &t) { return m_ws->endEditUdpField(key, t); });
        udpFieldEdits.insert(key, e);
        if (isUdpPortKey(key))
            e->setMaximumWidth(90);
        return e;
    };

    auto *bc = new QGroupBox(tr("Broadcasts"), page);
    auto *bg = new QGridLayout(bc);
    bg->addWidget(new QLabel(tr("Host"), bc), 0, 1);
    bg->addWidget(new QLabel(tr("Port"), bc), 0, 2);
    struct Row {
        const char *sw, *host, *port;
        const char *title;
    };
    const Row rows[] = {
        {"UdbFldigiEnable", "UdpFldigiHost", nullptr, QT_TR_NOOP("Line reports (port 9932)")},
        {"UdbN1mmInfoEnable", "UdpN1mmInfoHost", "UdpN1mmInfoPort", QT_TR_NOOP("Station information")},
        {"UdbN1mmRadioEnable", "UdpN1mmRadioHost", "UdpN1mmRadioPort", QT_TR_NOOP("Radio information")},
        {"UdbN1mmSpotEnable", "UdpN1mmSpotHost", "UdpN1mmSpotPort", QT_TR_NOOP("Spots")},
        {"UdbN1mmContactEnable", "UdpN1mmContactHost", "UdpN1mmContactPort", QT_TR_NOOP("Contacts")},
        {"UdbN1mmContactEnable_2", "UdpN1mmContactHost_2", "UdpN1mmContactPort_2", QT_TR_NOOP("Contacts, second target")},
    };
    int r = 1;
    for (const Row &row : rows) {
        bg->addWidget(sw(bc, QLatin1String(row.sw), tr(row.title)), r, 0);
        bg->addWidget(field(QLatin1String(row.host)), r, 1);
        if (row.port)
            bg->addWidget(field(QLatin1String(row.port)), r, 2);
        ++r;
    }
    bg->addWidget(sw(bc, QStringLiteral("UdbN1mmTavrikEnable"), tr("Listen to other Tavrikon stations")), r, 0, 1, 3);
    grid->addWidget(bc, 0, 0, 1, 2);

    auto *take = new QGroupBox(tr("QSOs from other programs"), page);
    auto *tg = new QGridLayout(take);
    const QStringList takeItems = {tr("Off"), tr("Save"), tr("Check")};
    popUdpSaveFromN1mm = new QComboBox(take);
    popUdpSaveFromN1mm->addItems(takeItems);
    popUdpSaveFromFlex = new QComboBox(take);
    popUdpSaveFromFlex->addItems(takeItems);
    tg->addWidget(new QLabel(QStringLiteral("N1MM"), take), 0, 0);
    tg->addWidget(popUdpSaveFromN1mm, 0, 1);
    tg->addWidget(field(QStringLiteral("UdpSaveFromN1mmPort")), 0, 2);
    tg->addWidget(new QLabel(QStringLiteral("FlexRadio"), take), 1, 0);
    tg->addWidget(popUdpSaveFromFlex, 1, 1);
    tg->addWidget(field(QStringLiteral("UdpSaveFromFlexPort")), 1, 2);
    popUdpWsjtColorCode = new QComboBox(take);
    fillColourCodes(popUdpWsjtColorCode);
    popUdpWsjtQsl = new QComboBox(take);
    popUdpWsjtQsl->addItems({QStringLiteral("W"), QStringLiteral("-")});
    tg->addWidget(new QLabel(tr("Colour code"), take), 2, 0);
    tg->addWidget(popUdpWsjtColorCode, 2, 1);
    tg->addWidget(new QLabel(tr("Paper QSL"), take), 3, 0);
    tg->addWidget(popUdpWsjtQsl, 3, 1);
    connect(popUdpSaveFromN1mm, &QComboBox::activated, this,
            [this](int i) { m_ws->setUdpTakeOver(QStringLiteral("UdpSaveQsFromN1mmIdx"), i); });
    connect(popUdpSaveFromFlex, &QComboBox::activated, this,
            [this](int i) { m_ws->setUdpTakeOver(QStringLiteral("UdpSaveQsFromFlexIdx"), i); });
    // Read with every QSO saved: no restart of the links needed.
    connect(popUdpWsjtColorCode, &QComboBox::activated, this,
            [this](int i) { m_ws->writeNow(QStringLiteral("WsjtQsoColorCode"), i); });
    connect(popUdpWsjtQsl, &QComboBox::activated, this,
            [this](int i) { m_ws->writeNow(QStringLiteral("WsjtDefaultQsl"), i); });
    grid->addWidget(take, 1, 0);

    auto *wsjt = new QGroupBox(QStringLiteral("WSJT-X / JTDX"), page);
    auto *wg = new QGridLayout(wsjt);
    wg->addWidget(new QLabel(tr("Port"), wsjt), 0, 0);
    wg->addWidget(field(QStringLiteral("UdpWjstPort")), 0, 1);
    wg->addWidget(sw(wsjt, QStringLiteral("UdbWsjtSaveQs"), tr("Save its QSOs")), 1, 0, 1, 2);
    wg->addWidget(sw(wsjt, QStringLiteral("UdbWsjtOverwriteUser"), tr("Fill user fields from its QSOs")), 2, 0, 1, 2);
    wg->addWidget(sw(wsjt, QStringLiteral("UdbWsjtPtt"), tr("Switch the transmitter with it")), 3, 0, 1, 2);
    wg->addWidget(sw(wsjt, QStringLiteral("UdbWsjtCallCheck"), tr("Hand its DX call to the logging window")), 4, 0, 1, 2);
    wg->addWidget(sw(wsjt, QStringLiteral("UdbWsjtNoContestQs"), tr("Leave out contest QSOs")), 5, 0, 1, 2);
    wg->addWidget(sw(wsjt, QStringLiteral("UdbWsjtFillDx"), tr("Decodes become spots")), 6, 0, 1, 2);
    wg->addWidget(sw(wsjt, QStringLiteral("UdbWsjtCqOnly"), tr("Only CQ calls")), 7, 0, 1, 2);
    wg->addWidget(sw(wsjt, QStringLiteral("UdbWsjtColorCall"), tr("Colour its calls")), 8, 0, 1, 2);
    wg->addWidget(sw(wsjt, QStringLiteral("UdbWsjtCat"), tr("Let it control the radio on port")), 9, 0);
    wg->addWidget(field(QStringLiteral("UdpWsjtCatPort")), 9, 1);
    grid->addWidget(wsjt, 1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

void WinPrefs_Controller::updateFillDxDependents()
{
    const bool fill = udpSwitches.value(QStringLiteral("UdbWsjtFillDx"))->isChecked();
    const bool loading = m_loading;
    m_loading = true;
    auto &d = m_ws->defaults();
    for (const char *key : {"UdbWsjtCqOnly", "UdbWsjtColorCall"}) {
        QCheckBox *box = udpSwitches.value(QLatin1String(key));
        box->setEnabled(fill);
        box->setChecked(fill && d.boolForKey(QLatin1String(key)));
    }
    m_loading = loading;
}

void WinPrefs_Controller::loadLinks()
{
    auto &ws = *m_ws;
    auto &d = ws.defaults();
    for (auto it = udpSwitches.begin(); it != udpSwitches.end(); ++it)
        it.value()->setChecked(d.boolForKey(it.key()));
    for (auto it = udpFieldEdits.begin(); it != udpFieldEdits.end(); ++it) {
        const bool host = !isUdpPortKey(it.key());
        // A host field keeps its laid-out text when nothing is stored.
        if (!host || d.hasStoredValue(it.key()) || !ws.udpFields.value(it.key()).isEmpty())
            it.value()->setText(ws.udpFields.value(it.key()));
    }
    auto select = [&](QComboBox *pop, const char *key) {
        const qint64 i = d.integerForKey(QLatin1String(key));
        pop->setCurrentIndex(i >= 0 && i < pop->count() ? int(i) : 0);
    };
    select(popUdpSaveFromFlex, "UdpSaveQsFromFlexIdx");
    select(popUdpSaveFromN1mm, "UdpSaveQsFromN1mmIdx");
    select(popUdpWsjtQsl, "WsjtDefaultQsl");
    select(popUdpWsjtColorCode, "WsjtQsoColorCode");
    updateFillDxDependents();
}

} // namespace tvk::prefs
