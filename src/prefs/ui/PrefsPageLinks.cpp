// The program-link page: line reports, N1MM-style broadcasts, QSOs taken
// over from N1MM or a FlexRadio radio, and the WSJT-X/JTDX link.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSysInfo>
#include <QVBoxLayout>

#include "common/ui/Widgets.h"
#include "platform/UserDefaults.h"
#include "prefs/ui/WinPrefs_Controller.h"

namespace tvk::prefs {

namespace {

// The colour-code items: "Nil", then nine colours half transparent.
void fillColourCodes(QComboBox *pop)
{
    // Emptied first, so that filling the same popup twice does not double the entries. The index
    // of an entry is what gets stored, with "Nil" at 0, brown at 1 and red at 9, so the order of
    // the colours has to stay.
    pop->clear();
    pop->addItem(QObject::tr("Nil"));
    const QList<QColor> colours = {QColor(165, 42, 42), Qt::blue, QColor(128, 0, 128), Qt::magenta, Qt::cyan,
                                   Qt::green, Qt::yellow, QColor(255, 165, 0), Qt::red};
    // Taken by value because the alpha is changed on the copy; the list itself is const.
    for (QColor c : colours) {
        c.setAlphaF(0.5);
        // The text is only blanks, which give the row some width, and the colour shows as its
        // background. The item has to be added first, so that count() - 1 points at it.
        pop->addItem(QStringLiteral("            "));
        pop->setItemData(pop->count() - 1, c, Qt::BackgroundRole);
    }
}

} // namespace

// Builds the page without a parent and returns it, so the caller has to place or own it. It also
// fills udpSwitches and udpFieldEdits and sets the popup pointers, which loadLinks() and the two
// update methods use without a null test, so it has to run before them.
QWidget *WinPrefs_Controller::buildLinksPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Makes a switch that stores itself under key. Entering it in udpSwitches is enough for
    // loadLinks() to fill it, so a new switch needs no further code there.
    auto sw = [this](QWidget *parent, const QString &key, const QString &title) {
        auto *box = new QCheckBox(title, parent);
        box->setObjectName(key);
        udpSwitches.insert(key, box);
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            if (m_loading)
                return;
            m_ws->setUdpSwitch(key, on);
            // The two switches that depend on this one are refreshed at once, not just at the next
            // load.
            if (key == QLatin1String("UdbWsjtFillDx"))
                updateFillDxDependents();
        });
        return box;
    };
    // Makes an edit field whose finished text goes to endEditUdpField(), with that method's answer
    // handed back to lineEdit(). Port fields are kept narrow, as they hold just a number.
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
    // One line of the broadcast table. A null port means that the target has no port setting, as
    // for the line reports, whose title names the port instead. QT_TR_NOOP only marks the titles
    // for translation; tr() in the loop below looks them up.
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
    // Row 0 holds the headings. The six targets take rows 1 to 6, which leaves r at 7 for the
    // switch that follows the loop and spans all three columns.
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
    // Both popups share this list and store the index: 0 is off, 1 saves and 2 checks.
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
    // The index is stored, not the letter: 0 for "W" and 1 for "-". An index out of range loads as
    // 0, so it shows "W".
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

    // Several stations of this program on the local network.
    auto *net = new QGroupBox(tr("Several stations"), page);
    auto *ng = new QGridLayout(net);
    checkNetworkOnLan = new QCheckBox(tr("Accept stations of the local network"), net);
    checkNetworkOnLan->setObjectName(QStringLiteral("NetworkServersOnLan"));
    checkNetworkOnLan->setToolTip(tr("Off: the servers and listeners take only programs on this computer (127.0.0.1)."));
    textNetworkAllowedHosts = new QPlainTextEdit(net);
    textNetworkAllowedHosts->setObjectName(QStringLiteral("NetworkAllowedHosts"));
    textNetworkAllowedHosts->setToolTip(tr("One address (192.168.1.20) or subnet (192.168.1.0/24) a line; "
                                           "empty: the subnets of this computer."));
    // UDP carries no proof of its sender: the list is no lock against the LAN itself.
    auto *allowedNote = new QLabel(tr("The list filters connections and datagrams by their source address. Others "
                                      "on the local network can forge the source address of a datagram, so the "
                                      "list does not keep them from the UDP listeners (WSJT-X, N1MM, other "
                                      "loggers, paper QSL cards)."),
                                   net);
    allowedNote->setObjectName(QStringLiteral("labelNetworkAllowedNote"));
    allowedNote->setWordWrap(true);
    // Without this, Tab would type a tab character into the list instead of moving on to the next
    // field.
    textNetworkAllowedHosts->setTabChangesFocus(true);
    textNetworkAllowedHosts->setMaximumHeight(80);
    labelNetworkAllowedRefused = new QLabel(net);
    labelNetworkAllowedRefused->setObjectName(QStringLiteral("labelNetworkAllowedRefused"));
    common::setTextColour(labelNetworkAllowedRefused, Qt::red);
    textStationName = new QLineEdit(net);
    textStationName->setObjectName(QStringLiteral("LocalStationName"));
    // Shows the name that applies while the field is empty, without putting it in the field as
    // text.
    textStationName->setPlaceholderText(QSysInfo::machineHostName());
    textStationName->setToolTip(tr("The name the other stations know this one by; empty: the host name."));
    labelNetworkListening = new QLabel(net);
    labelNetworkListening->setObjectName(QStringLiteral("labelNetworkListening"));
    labelNetworkListening->setWordWrap(true);
    ng->addWidget(new QLabel(tr("Station name"), net), 0, 0);
    ng->addWidget(textStationName, 0, 1);
    ng->addWidget(checkNetworkOnLan, 1, 0, 1, 2);
    ng->addWidget(new QLabel(tr("Allowed hosts or subnets"), net), 2, 0, Qt::AlignTop);
    ng->addWidget(textNetworkAllowedHosts, 2, 1);
    ng->addWidget(labelNetworkAllowedRefused, 3, 1);
    ng->addWidget(allowedNote, 4, 1);
    ng->addWidget(labelNetworkListening, 5, 0, 1, 2);
    // The setting is changed first, because updateNetworkControls() reads it back from m_ws to
    // enable the list and choose the text below it.
    connect(checkNetworkOnLan, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_ws->setNetworkOnLan(on);
        updateNetworkControls();
    });
    // Runs on every change of the text, not just when the field is left. Refused lines are named
    // in the label and stay in the box, so a half-typed address such as "192.168." is not taken
    // away while the user is still typing.
    connect(textNetworkAllowedHosts, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        const QStringList refused = m_ws->setNetworkAllowedHosts(textNetworkAllowedHosts->toPlainText().split(QLatin1Char('\n')));
        labelNetworkAllowedRefused->setText(refused.isEmpty() ? QString()
                                                              : tr("Not an address or subnet, left out: %1").arg(refused.join(QStringLiteral(", "))));
    });
    // textEdited is sent for typing and not for setText, so loading the name does not store it
    // again.
    connect(textStationName, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!m_loading)
            m_ws->setStationName(t);
    });
    grid->addWidget(net, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    return page;
}

// Brings the network controls in line with m_ws. Called from a handler as well as from
// loadLinks(), it saves m_loading and puts the old value back at the end; simply clearing it would
// switch the handlers on again in the middle of a load.
void WinPrefs_Controller::updateNetworkControls()
{
    const bool loading = m_loading;
    m_loading = true;
    const bool on = m_ws->networkOnLan;
    checkNetworkOnLan->setChecked(on);
    textNetworkAllowedHosts->setEnabled(on);
    if (textNetworkAllowedHosts->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts) != m_ws->networkAllowedHosts
        && labelNetworkAllowedRefused->text().isEmpty())
        textNetworkAllowedHosts->setPlainText(m_ws->networkAllowedHosts.join(QLatin1Char('\n')));
    labelNetworkListening->setText(on ? tr("Save opens the servers to the stations listed.")
                                      : tr("Listening on 127.0.0.1 only: only programs on this computer link to this station."));
    m_loading = loading;
}

// Two switches make sense only while decodes become spots. With that off they are shown disabled
// and unticked, but their stored values are not changed here: if "Only CQ calls" was stored as on,
// it comes back ticked when the main switch is set again.
void WinPrefs_Controller::updateFillDxDependents()
{
    const bool fill = udpSwitches.value(QStringLiteral("UdbWsjtFillDx"))->isChecked();
    const bool loading = m_loading;
    // Keeps the setChecked calls below from reaching the switch handlers, which would store the
    // unticked state over the user's choice.
    m_loading = true;
    auto &d = m_ws->defaults();
    for (const char *key : {"UdbWsjtCqOnly", "UdbWsjtColorCall"}) {
        QCheckBox *box = udpSwitches.value(QLatin1String(key));
        box->setEnabled(fill);
        box->setChecked(fill && d.boolForKey(QLatin1String(key)));
    }
    m_loading = loading;
}

// Fills the page from the settings. It does not set m_loading for its own loops, so the caller has
// to hold it set; otherwise each switch that changes here would be stored again as if the user had
// clicked it.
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
    // Tested as a 64-bit number before the cast to int, so a huge stored value cannot wrap round
    // to a valid row; anything outside the list selects the first entry.
    auto select = [&](QComboBox *pop, const char *key) {
        const qint64 i = d.integerForKey(QLatin1String(key));
        pop->setCurrentIndex(i >= 0 && i < pop->count() ? int(i) : 0);
    };
    select(popUdpSaveFromFlex, "UdpSaveQsFromFlexIdx");
    select(popUdpSaveFromN1mm, "UdpSaveQsFromN1mmIdx");
    select(popUdpWsjtQsl, "WsjtDefaultQsl");
    select(popUdpWsjtColorCode, "WsjtQsoColorCode");
    // Comes after the loop over udpSwitches, which ticks the two dependent switches from their
    // stored values even when the switch they depend on is off.
    updateFillDxDependents();
    textStationName->setText(ws.stationName);
    // Cleared before updateNetworkControls() is called, because a note left from earlier typing
    // would keep that method from rewriting the list.
    labelNetworkAllowedRefused->clear();
    textNetworkAllowedHosts->setPlainText(ws.networkAllowedHosts.join(QLatin1Char('\n')));
    updateNetworkControls();
}

} // namespace tvk::prefs
