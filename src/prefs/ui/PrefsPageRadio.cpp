/*
 * Builds the settings page for one radio and keeps its widgets in step with m_radio, which turns
 * edits into stored preferences. The constructor lays out the connection, Bluetooth,
 * model-specific and (for radio 1) fldigi groups; load() then fills them while m_loading keeps the
 * check boxes and the fldigi slider from writing back what was just read. Picking a manufacturer
 * or a model goes through m_radio first and then rebuilds the model-specific panel in
 * showAuxView(), since the panel is chosen from m_radio's fields. Bluetooth scanning, pairing,
 * network discovery and alerts go through PrefsWindowServices, and several of them answer later,
 * so their callbacks check that the page still exists.
 */
#include "prefs/ui/PrefsPageRadio.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "platform/SerialPortManager.h"
#include "platform/UserDefaults.h"
#include "prefs/PrefsBleScanner.h"
#include "prefs/ui/PrefsWindowServices.h"

namespace tvk::prefs {

namespace {

// Formats a value counted in tenths of a second, so 10 gives "1.0 s" and 25 gives "2.5 s". The
// poll controls of the model panel store these tenths; the fldigi slider counts in thousandths and
// has its own formatting.
QString radioPageTenths(double value) { return QStringLiteral("%1 s").arg(value / 10.0, 0, 'f', 1); }

// Preference keys of the serial line check boxes, without the per-radio form that m_radio.key()
// produces. The order matters: buildSerialView() pairs each key with the title at the same
// position, so an insertion here needs one there too. The keys also serve as object names and as
// keys of serialChecks.
const QStringList &radioPageSerialCheckKeys()
{
    static const QStringList keys = {QStringLiteral("TrxSerialRTS"), QStringLiteral("TrxSerialDTR"),
                                     QStringLiteral("TrxSerialDCD"), QStringLiteral("TrxSerialSetRts"),
                                     QStringLiteral("TrxSerialSetDtr")};
    return keys;
}

} // namespace

// Filling an empty combo box makes Qt select its first item, so a box made here with items starts
// at index 0 and one made with an empty list at -1. Callers that must show "no choice" therefore
// reset the index themselves after adding items.
QComboBox *prefsComboBox(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

// Returns the port names offered in the popups. The list is built on the first call and kept for
// the life of the process, shared by all callers; pass true to scan again after ports have come or
// gone.
QStringList serialPortChoices(bool rescan)
{
    static QStringList cached;
    static bool scanned = false;
    if (rescan || !scanned) {
        const QStringList ports = platform::SerialPortManager::shared().availablePorts();
        QStringList choices;
        // A port may be reported both by bare name and by path. With "ttyUSB0" and "/dev/ttyUSB0"
        // both present only the path is kept; a bare name without a matching path stays, since it
        // is then the sole way to pick that port.
        for (const QString &p : ports)
            if (p.contains(QLatin1Char('/')) || !ports.contains(QStringLiteral("/dev/") + p))
                choices << p;
        // Links in this directory keep their name when the numbering of the ttyUSB devices
        // changes, so they are offered beside the plain ports. QDir::System is needed in the
        // filter because the links lead to device nodes, which Qt does not count as ordinary
        // files. Where the directory does not exist the entry list is empty and nothing is added.
        const QDir byId(QStringLiteral("/dev/serial/by-id"));
        for (const QString &name : byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
            choices << byId.filePath(name);
        cached = orderedPortNames(choices);
        scanned = true;
    }
    return cached;
}

// The page shows no stored values until load() runs; the constructor just creates and connects
// widgets. Each build method parents its group box to the page under a fixed object name, and the
// constructor finds it by that name to place it in the scrolled content. Renaming a box in one
// place alone would make findChild return null.
PrefsPageRadio::PrefsPageRadio(PrefsWorkingSet &ws, int radio, FieldFactory makeField, QWidget *parent)
    : QWidget(parent), m_ws(ws), m_radio(ws, radio), m_makeField(std::move(makeField))
{
    setObjectName(radio == 2 ? QStringLiteral("pageRadio_2") : QStringLiteral("pageRadio"));
    // Ends a Bluetooth scan after ten seconds. A single-shot timer that is started again while
    // running begins anew, so pressing Scan twice gives the second scan its full time.
    m_scanTimer = new QTimer(this);
    m_scanTimer->setSingleShot(true);
    m_scanTimer->setInterval(10000);
    connect(m_scanTimer, &QTimer::timeout, this, [this] { stopBluetoothScan(); });
    // The page is taller than the window: it scrolls.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *v = new QVBoxLayout(content);
    buildConnection();
    v->addWidget(findChild<QWidget *>(QStringLiteral("radioConnection")));
    buildBluetooth();
    v->addWidget(findChild<QWidget *>(QStringLiteral("radioBluetooth")));
    boxTrxSpecific = new QGroupBox(tr("Model options"), this);
    boxTrxSpecific->setObjectName(QStringLiteral("boxTrxSpecific"));
    auto *auxLayout = new QVBoxLayout(boxTrxSpecific);
    m_auxHost = new QWidget(boxTrxSpecific);
    auxLayout->addWidget(m_auxHost);
    // The layout installs itself on m_auxHost through its parent argument. showAuxView() fetches
    // it with m_auxHost->layout(), so it must exist before the first call.
    new QVBoxLayout(m_auxHost);
    v->addWidget(boxTrxSpecific);
    // The fldigi group exists for radio 1 alone. That is why load() and refreshFldigiBoxes() test
    // checkUseFldigiForCat before touching any widget of this group.
    if (radio == 1) {
        buildFldigi();
        v->addWidget(findChild<QWidget *>(QStringLiteral("radioFldigi")));
    }
    v->addStretch();
    auto &ports = platform::SerialPortManager::shared();
    // The port manager is shared and not owned by the page. Passing this as the context object
    // makes Qt drop both connections when the page is destroyed, so no later port change reaches a
    // deleted page.
    connect(&ports, &platform::SerialPortManager::portsAdded, this, [this] { serialPortsChanged(); });
    connect(&ports, &platform::SerialPortManager::portsRemoved, this, [this] { serialPortsChanged(); });
}

// A scan may still be running when the page goes away. It is stopped here while the members its
// signals lead to still exist.
PrefsPageRadio::~PrefsPageRadio()
{
    if (m_scanner)
        m_scanner->stop();
}

// Shows a message without blocking the caller. An installed showAlert service takes the message
// instead of the message box; otherwise the box is opened modal to the window and deletes itself
// when closed, which is why it lives on the heap and is not touched after open().
void PrefsPageRadio::alert(const PrefsAlert &a, bool critical)
{
    auto &services = PrefsWindowServices::shared();
    if (services.showAlert) {
        services.showAlert(window(), a, critical);
        return;
    }
    auto *box = new QMessageBox(critical ? QMessageBox::Critical : QMessageBox::Information, QStringLiteral("Tavrikon"),
                                a.message, QMessageBox::Ok, window());
    // Messages can carry text that came from a radio or a Bluetooth device, such as its name.
    // Plain text keeps Qt from interpreting markup in it.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(a.informative);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// Two kinds of signal are used here. QComboBox::activated fires for a choice by the user and not
// for setCurrentIndex(), so those handlers need no guard. QCheckBox::toggled also fires for
// setChecked(), so those handlers test m_loading to avoid storing values while load() or
// refreshFldigiBoxes() sets the boxes.
void PrefsPageRadio::buildConnection()
{
    const int n = m_radio.radio();
    auto *box = new QGroupBox(n == 2 ? tr("Radio 2") : tr("Radio 1"), this);
    box->setObjectName(QStringLiteral("radioConnection"));
    auto *grid = new QGridLayout(box);
    checkTrxUseCat = new QCheckBox(tr("Control this radio"), box);
    checkTrxUseCat->setObjectName(QStringLiteral("checkTrxUseCat"));
    connect(checkTrxUseCat, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        // Changing this switch can affect the fldigi switches held by m_radio, so all of them are
        // read back afterwards instead of assuming that just the clicked box changed.
        m_radio.setUseCat(on);
        refreshFldigiBoxes();
    });
    grid->addWidget(checkTrxUseCat, 0, 0, 1, 2);

    popTrxManufacturer = prefsComboBox(box, QStringLiteral("popTrxManufacturer"), trxManufacturers());
    popTrxName = prefsComboBox(box, QStringLiteral("popTrxName"), {});
    popTrxIcomAddress = prefsComboBox(box, QStringLiteral("popTrxIcomAddress"), icomAddressItems());
    // Stored address indexes must keep their meaning, so the separator replaces the empty entry
    // instead of being added to it. Inserting at 1 moves the empty entry to 2 and a former entry 2
    // to 3; removing 2 brings that entry back to 2.
    popTrxIcomAddress->insertSeparator(1);
    popTrxIcomAddress->removeItem(2);  // the separator took the empty item's place
    grid->addWidget(new QLabel(tr("Manufacturer:")), 1, 0);
    grid->addWidget(popTrxManufacturer, 1, 1);
    grid->addWidget(new QLabel(tr("Model:")), 2, 0);
    grid->addWidget(popTrxName, 2, 1);
    m_icomAddressLabel = new QLabel(tr("CI-V address:"), box);
    grid->addWidget(m_icomAddressLabel, 3, 0);
    grid->addWidget(popTrxIcomAddress, 3, 1);
    connect(popTrxManufacturer, &QComboBox::activated, this, [this](int i) { manufacturerChosen(i); });
    connect(popTrxName, &QComboBox::activated, this, [this](int) { modelChosen(); });
    connect(popTrxIcomAddress, &QComboBox::activated, this, [this](int i) { m_radio.icomAddressChanged(i); });

    popTrxInterface = prefsComboBox(box, QStringLiteral("popTrxInterface"), trxInterfaceItems());
    grid->addWidget(new QLabel(tr("Link:")), 4, 0);
    grid->addWidget(popTrxInterface, 4, 1);
    // The true asks interfaceChosen() to store the choice. load() and flexFound() call the same
    // method with false, to bring the display in line without writing.
    connect(popTrxInterface, &QComboBox::activated, this, [this](int i) { interfaceChosen(i, true); });

    boxSerPortProperties = new QGroupBox(tr("CAT: Serial port"), box);
    boxSerPortProperties->setObjectName(QStringLiteral("boxSerPortProperties"));
    auto *serLayout = new QVBoxLayout(boxSerPortProperties);
    // The serial view and the Icom server view share this space. interfaceChosen() switches
    // between them by widget pointer, so the order in which the two build calls add them does not
    // matter.
    stackSerPort = new QStackedWidget(boxSerPortProperties);
    serLayout->addWidget(stackSerPort);
    buildSerialView();
    buildIcomServerView();
    grid->addWidget(boxSerPortProperties, 5, 0, 1, 4);

    checkAuxIC7610AutoDiscover = new QCheckBox(tr("Find the radio's USB ports by its model"), box);
    checkAuxIC7610AutoDiscover->setObjectName(QStringLiteral("checkAuxIC7610AutoDiscover"));
    popAuxIC7610RttyRate = prefsComboBox(box, QStringLiteral("popAuxIC7610RttyRate"),
                                          {tr("No RTTY port"), "4800", "9600", "19200", "38400"});
    popAuxIC7610RttyRate->setEnabled(false);
    // Turning the option off also puts the rate back to "No RTTY port". That reset does not emit
    // activated, so rttyBaudChanged() is not called for it. applyUsbDiscoveryState() comes last
    // because it enables or disables the rate and port popups from the box's new state.
    connect(checkAuxIC7610AutoDiscover, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_radio.autoDiscoverChanged(on);
        if (!on)
            popAuxIC7610RttyRate->setCurrentIndex(0);
        applyUsbDiscoveryState();
    });
    connect(popAuxIC7610RttyRate, &QComboBox::activated, this, [this](int i) { m_radio.rttyBaudChanged(i); });
    grid->addWidget(checkAuxIC7610AutoDiscover, 6, 0, 1, 2);
    grid->addWidget(new QLabel(tr("FSK port:")), 6, 2);
    grid->addWidget(popAuxIC7610RttyRate, 6, 3);

    popTrxPttFldigi = prefsComboBox(box, QStringLiteral("popTrxPttFldigi"), trxPttItems());
    connect(popTrxPttFldigi, &QComboBox::activated, this, [this](int i) { m_radio.pttMethodChanged(i); });
    grid->addWidget(new QLabel(tr("PTT:")), 7, 0);
    grid->addWidget(popTrxPttFldigi, 7, 1);

    // Text fields come from the factory passed to the constructor, which gets an object name, the
    // function to run on the edited text, and a flag that is true for the password field alone.
    // The end-edit functions of m_radio receive the text and return a string, which is handed
    // straight back to the field's code.
    textTrxTcpHost = m_makeField(QStringLiteral("textTrxTcpHost"),
                                 [this](const QString &t) { return m_radio.endEditTcpHost(t); }, false);
    textTrxTcpPort = m_makeField(QStringLiteral("textTrxTcpPort"),
                                 [this](const QString &t) { return m_radio.endEditTcpPort(t); }, false);
    grid->addWidget(new QLabel(tr("Host:")), 8, 0);
    grid->addWidget(textTrxTcpHost, 8, 1);
    grid->addWidget(new QLabel(tr("Port:")), 8, 2);
    grid->addWidget(textTrxTcpPort, 8, 3);

    checkTrxCmdrStart = new QCheckBox(tr("Commander-compatible server"), box);
    checkTrxCmdrStart->setObjectName(QStringLiteral("checkTrxCmdrStart"));
    connect(checkTrxCmdrStart, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_radio.setTrxValue(QStringLiteral("TrxCmdrStart"), on);
    });
    textTrxCmdrPort = m_makeField(QStringLiteral("textTrxCmdrPort"),
                                  [this](const QString &t) { return m_radio.endEditCmdrPort(t); }, false);
    grid->addWidget(checkTrxCmdrStart, 9, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Port:")), 9, 2);
    grid->addWidget(textTrxCmdrPort, 9, 3);

    textTrxXvtrOffset = m_makeField(QStringLiteral("textTrxXvtrOffset"),
                                    [this](const QString &t) { return m_radio.endEditXvtrOffset(t); }, false);
    grid->addWidget(new QLabel(tr("Transverter offset (kHz):")), 10, 0);
    grid->addWidget(textTrxXvtrOffset, 10, 1);
}

// Builds the view for a local serial line. The control values are stored in different forms: the
// port goes through serialPortChanged(), the speed is stored as text, stop bits and parity as
// button ids, and the check boxes as 0 or 1. load() reads each back in the same form.
void PrefsPageRadio::buildSerialView()
{
    viewSerPortProperties = new QWidget(stackSerPort);
    viewSerPortProperties->setObjectName(QStringLiteral("viewSerPortProperties"));
    auto *grid = new QGridLayout(viewSerPortProperties);
    popTrxSerialPort = prefsComboBox(viewSerPortProperties, QStringLiteral("popTrxSerialPort"), {});
    // Both the index and the text are passed on, because index 0 is the fixed "Not used" entry
    // while the other positions depend on which ports are present at the moment.
    connect(popTrxSerialPort, &QComboBox::activated, this,
            [this](int i) { m_radio.serialPortChanged(i, popTrxSerialPort->itemText(i)); });
    popTrxBaudRate = prefsComboBox(viewSerPortProperties, QStringLiteral("popTrxBaudRate"), baudRateItems());
    connect(popTrxBaudRate, &QComboBox::activated, this,
            [this](int i) { m_radio.setTrxValue(QStringLiteral("TrxSerialBaudRate"), popTrxBaudRate->itemText(i)); });
    grid->addWidget(new QLabel(tr("Port:")), 0, 0);
    grid->addWidget(popTrxSerialPort, 0, 1, 1, 3);
    grid->addWidget(new QLabel(tr("Speed:")), 1, 0);
    grid->addWidget(popTrxBaudRate, 1, 1);

    // Makes a row of radio buttons whose group ids are the stored values, so load() can find the
    // right one with button(id). The group is taken as a reference to the member pointer because
    // the lambda assigns it. idClicked answers to clicks and not to setChecked(), so loading
    // stores nothing.
    auto cells = [this, grid](QButtonGroup *&group, const QString &name, const QString &key, int row,
                              const QList<QPair<QString, int>> &items) {
        group = new QButtonGroup(viewSerPortProperties);
        group->setObjectName(name);
        auto *h = new QHBoxLayout;
        for (const auto &[title, tag] : items) {
            auto *b = new QRadioButton(title, viewSerPortProperties);
            group->addButton(b, tag);
            h->addWidget(b);
        }
        connect(group, &QButtonGroup::idClicked, this, [this, key](int tag) { m_radio.setTrxValue(key, tag); });
        grid->addLayout(h, row, 1, 1, 3);
    };
    grid->addWidget(new QLabel(tr("Stop bits:")), 2, 0);
    cells(matrixTrxStopBits, QStringLiteral("matrixTrxStopBits"), QStringLiteral("TrxSerialStoppBitsTag"), 2,
          {{QStringLiteral("1"), 1}, {QStringLiteral("2"), 2}});
    grid->addWidget(new QLabel(tr("Parity:")), 3, 0);
    cells(matrixTrxParity, QStringLiteral("matrixTrxParity"), QStringLiteral("TrxSerialParityTag"), 3,
          {{tr("None"), 0}, {tr("Odd"), 1}, {tr("Even"), 2}});
    const QStringList titles = {tr("RTS/CTS"), tr("DTR/DSR"), tr("DCD"), tr("Set RTS"), tr("Set DTR")};
    auto *h = new QHBoxLayout;
    // Keys and titles run in parallel: position 0 is TrxSerialRTS with "RTS/CTS" and position 4 is
    // TrxSerialSetDtr with "Set DTR".
    for (int i = 0; i < radioPageSerialCheckKeys().size(); ++i) {
        const QString key = radioPageSerialCheckKeys().at(i);
        auto *c = new QCheckBox(titles.at(i), viewSerPortProperties);
        c->setObjectName(key);
        connect(c, &QCheckBox::toggled, this, [this, key](bool on) {
            if (!m_loading)
                m_radio.setTrxValue(key, int(on));
        });
        serialChecks.insert(key, c);
        h->addWidget(c);
    }
    grid->addLayout(h, 4, 0, 1, 4);
    stackSerPort->addWidget(viewSerPortProperties);
}

// Builds the view for a radio reached through an Icom server. It becomes the second page of
// stackSerPort and appears when the link is kInterfaceIcomServer.
void PrefsPageRadio::buildIcomServerView()
{
    viewIcomServerProperties = new QWidget(stackSerPort);
    viewIcomServerProperties->setObjectName(QStringLiteral("viewIcomServerProperties"));
    auto *grid = new QGridLayout(viewIcomServerProperties);
    textTrxIcomHost = m_makeField(QStringLiteral("textTrxIcomHost"),
                                  [this](const QString &t) { return m_radio.endEditIcomHost(t); }, false);
    textTrxIcomUserName = m_makeField(QStringLiteral("textTrxIcomUserName"),
                                      [this](const QString &t) { return m_radio.endEditIcomUserName(t); }, false);
    textTrxIcomPassword = m_makeField(
        QStringLiteral("textTrxIcomPassword"),
        [this](const QString &t) {
            // The password has its own setter instead of an end-edit function. A failure to set it
            // is reported in an alert, so the field's code gets an empty string in either case.
            if (const auto failed = m_radio.setIcomPassword(t))
                alert(*failed);
            return QString();
        },
        true);
    grid->addWidget(new QLabel(tr("Host:")), 0, 0);
    grid->addWidget(textTrxIcomHost, 0, 1, 1, 3);
    grid->addWidget(new QLabel(tr("User:")), 1, 0);
    grid->addWidget(textTrxIcomUserName, 1, 1);
    grid->addWidget(new QLabel(tr("Password:")), 1, 2);
    grid->addWidget(textTrxIcomPassword, 1, 3);
    const QStringList names = {QStringLiteral("textTrxIcomControlPort"), QStringLiteral("textTrxIcomSerialPort"),
                               QStringLiteral("textTrxIcomAudioPort")};
    const QStringList titles = {tr("Control port:"), tr("Serial port:"), tr("Audio port:")};
    // Places three label and field pairs, two to a row: port 0 at row 2, columns 0 and 1; port 1
    // at row 2, columns 2 and 3; port 2 at row 3, columns 0 and 1. The same index selects the
    // stored key in PrefsRadio::icomPortKeys() when loading, so the order of names must match it.
    for (int i = 0; i < 3; ++i) {
        textTrxIcomPorts[i] = m_makeField(names.at(i), [this, i](const QString &t) { return m_radio.endEditIcomPort(i, t); },
                                          false);
        grid->addWidget(new QLabel(titles.at(i)), 2 + i / 2, (i % 2) * 2);
        grid->addWidget(textTrxIcomPorts[i], 2 + i / 2, (i % 2) * 2 + 1);
    }
    popTrxIcomRxBits = prefsComboBox(viewIcomServerProperties, QStringLiteral("popTrxIcomRxBits"),
                                      {tr("8 bits"), tr("16 bits")});
    popTrxIcomTxBits = prefsComboBox(viewIcomServerProperties, QStringLiteral("popTrxIcomTxBits"),
                                      {tr("8 bits"), tr("16 bits")});
    popTrxIcomRxBuffer = prefsComboBox(viewIcomServerProperties, QStringLiteral("popTrxIcomRxBuffer"), icomRxBufferItems());
    popTrxIcomTxBuffer = prefsComboBox(viewIcomServerProperties, QStringLiteral("popTrxIcomTxBuffer"), icomTxBufferItems());
    // The buffer popups are told apart by a tag. Radio 1 uses 1 for receive and 2 for transmit;
    // radio 2 uses 3 and 4.
    const int tagBase = m_radio.radio() == 2 ? 2 : 0;
    connect(popTrxIcomRxBits, &QComboBox::activated, this, [this](int i) { m_radio.icomBitsChanged(false, i); });
    connect(popTrxIcomTxBits, &QComboBox::activated, this, [this](int i) { m_radio.icomBitsChanged(true, i); });
    connect(popTrxIcomRxBuffer, &QComboBox::activated, this,
            [this, tagBase](int i) { m_radio.icomBufferChanged(tagBase + 1, i); });
    connect(popTrxIcomTxBuffer, &QComboBox::activated, this,
            [this, tagBase](int i) { m_radio.icomBufferChanged(tagBase + 2, i); });
    grid->addWidget(new QLabel(tr("Receive audio:")), 4, 0);
    grid->addWidget(popTrxIcomRxBits, 4, 1);
    grid->addWidget(new QLabel(tr("Transmit audio:")), 4, 2);
    grid->addWidget(popTrxIcomTxBits, 4, 3);
    grid->addWidget(new QLabel(tr("Receive buffer:")), 5, 0);
    grid->addWidget(popTrxIcomRxBuffer, 5, 1);
    grid->addWidget(new QLabel(tr("Transmit buffer:")), 5, 2);
    grid->addWidget(popTrxIcomTxBuffer, 5, 3);
    stackSerPort->addWidget(viewIcomServerProperties);
}

// Builds the scan and pairing row. Found devices carry their address as item data next to the
// shown name, and both are read when the choice is stored.
void PrefsPageRadio::buildBluetooth()
{
    auto *box = new QGroupBox(tr("Bluetooth"), this);
    box->setObjectName(QStringLiteral("radioBluetooth"));
    auto *h = new QHBoxLayout(box);
    pushTrxScanBt = new QPushButton(tr("Scan"), box);
    pushTrxScanBt->setObjectName(QStringLiteral("pushTrxScanBt"));
    // "Nil" at index 0 stands for no device. After a scan has refilled the list, real devices
    // start at index 1, and storeBluetoothDevice() relies on that.
    popTrxFoundBtInterfaces = prefsComboBox(box, QStringLiteral("popTrxFoundBtInterfaces"), {tr("Nil")});
    pushTrxPairIcom = new QPushButton(tr("Pair Icom"), box);
    pushTrxPairIcom->setObjectName(QStringLiteral("pushTrxPairIcom"));
    labelTrxUsedBtInterface = new QLabel(box);
    labelTrxUsedBtInterface->setObjectName(QStringLiteral("labelTrxUsedBtInterface"));
    labelTrxUsedBtInterface->setTextFormat(Qt::PlainText);
    connect(pushTrxScanBt, &QPushButton::clicked, this, &PrefsPageRadio::buttonTrxScanBtPushed);
    connect(pushTrxPairIcom, &QPushButton::clicked, this, &PrefsPageRadio::buttonTrxPairPushed);
    h->addWidget(pushTrxScanBt);
    h->addWidget(popTrxFoundBtInterfaces, 1);
    h->addWidget(pushTrxPairIcom);
    h->addWidget(labelTrxUsedBtInterface, 1);
}

// Builds the group for fldigi. Its settings are shared ones: load() reads them by their plain
// names and not through m_radio.key().
void PrefsPageRadio::buildFldigi()
{
    auto *box = new QGroupBox(tr("fldigi"), this);
    box->setObjectName(QStringLiteral("radioFldigi"));
    auto *grid = new QGridLayout(box);
    auto check = [this, box](const QString &name, const QString &title) {
        auto *c = new QCheckBox(title, box);
        c->setObjectName(name);
        return c;
    };
    checkUseFldigiForCat = check(QStringLiteral("checkUseFldigiForCat"), tr("Frequency and mode from fldigi"));
    checkFldigiDataToFldigi = check(QStringLiteral("checkFldigiDataToFldigi"), tr("Send the radio's data to fldigi"));
    checkFldigiUsePtt = check(QStringLiteral("checkFldigiUsePtt"), tr("fldigi keys the radio"));
    connect(checkUseFldigiForCat, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        // The model may adjust the related switches when one of them changes. refreshFldigiBoxes()
        // then shows what it settled on, with m_loading set so that the corrections do not run
        // these handlers again.
        m_radio.setUseFldigiForCat(on);
        refreshFldigiBoxes();
    });
    connect(checkFldigiDataToFldigi, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_radio.setSendTrxDataToFldigi(on);
        refreshFldigiBoxes();
    });
    connect(checkFldigiUsePtt, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_radio.setFldigiValue(QStringLiteral("UseForFldigiPtt"), int(on));
    });
    grid->addWidget(checkUseFldigiForCat, 0, 0, 1, 2);
    grid->addWidget(checkFldigiDataToFldigi, 1, 0, 1, 2);
    grid->addWidget(checkFldigiUsePtt, 2, 0, 1, 2);
    sliderFldigiPoll = new QSlider(Qt::Horizontal, box);
    sliderFldigiPoll->setObjectName(QStringLiteral("sliderFldigiPoll"));
    // The stored interval is in milliseconds, limited here to 0.1 to 5 seconds. Setting the range
    // also lifts the slider's value from 0 to 100, before any handler is connected.
    sliderFldigiPoll->setRange(100, 5000);
    labelFldigiPollTime = new QLabel(box);
    // valueChanged also fires when load() sets the slider, so the label is always updated but the
    // value is stored only for a change outside loading. A position of 2500 shows "2.5 s" and is
    // stored as 2500.0.
    connect(sliderFldigiPoll, &QSlider::valueChanged, this, [this](int v) {
        labelFldigiPollTime->setText(QStringLiteral("%1 s").arg(v / 1000.0, 0, 'f', 1));
        if (!m_loading)
            m_radio.setFldigiValue(QStringLiteral("FldigiPollInterval"), double(v));
    });
    grid->addWidget(new QLabel(tr("Poll interval:")), 3, 0);
    grid->addWidget(sliderFldigiPoll, 3, 1);
    grid->addWidget(labelFldigiPollTime, 3, 2);
    popFldigiModeFirst = prefsComboBox(box, QStringLiteral("popFldigiModeFirst"),
                                        {tr("Frequency first"), tr("Mode first")});
    connect(popFldigiModeFirst, &QComboBox::activated, this,
            [this](int i) { m_radio.setFldigiValue(QStringLiteral("FldigiSetModeFirstIndex"), i); });
    grid->addWidget(new QLabel(tr("When tuning fldigi:")), 4, 0);
    grid->addWidget(popFldigiModeFirst, 4, 1);
    textFldigiHost = m_makeField(QStringLiteral("textFldigiHost"),
                                 [this](const QString &t) { return m_radio.endEditFldigiHost(t); }, false);
    textFldigiPort = m_makeField(QStringLiteral("textFldigiPort"),
                                 [this](const QString &t) { return m_radio.endEditFldigiPort(t); }, false);
    grid->addWidget(new QLabel(tr("Host:")), 5, 0);
    grid->addWidget(textFldigiHost, 5, 1);
    grid->addWidget(new QLabel(tr("Port:")), 5, 2);
    grid->addWidget(textFldigiPort, 5, 3);
    popFldigiAutoQsl = prefsComboBox(box, QStringLiteral("popFldigiAutoQsl"), {"W", "Y", "N", "R", "Q"});
    // Stores the letter itself and not its position, unlike most popups of this group. load()
    // finds it again by text and falls back to "W" for an unknown or missing one.
    connect(popFldigiAutoQsl, &QComboBox::activated, this, [this](int i) {
        m_ws.defaults().setString(QStringLiteral("FldigiAutoQslText"), popFldigiAutoQsl->itemText(i));
    });
    popFldigiAutoColorcode = prefsComboBox(box, QStringLiteral("popFldigiAutoColorcode"), {tr("Nil")});
    const QList<QColor> colours = {QColor(0x99, 0x66, 0x33), Qt::blue, QColor(0x80, 0x00, 0x80), Qt::magenta,
                                   Qt::cyan, Qt::green, Qt::yellow, QColor(0xFF, 0x80, 0x00), Qt::red};
    // The position in this list is the stored colour code plus an offset of one for "Nil": index 1
    // is the first colour and index 9 is red. Reordering the colours would change the meaning of
    // settings already stored. The loop copies each colour because it changes the alpha value.
    for (QColor c : colours) {
        c.setAlphaF(0.5);
        // The entries have no name. Twelve blanks give the item some width, and the
        // half-transparent background is what the user sees.
        popFldigiAutoColorcode->addItem(QString(12, QLatin1Char(' ')));
        popFldigiAutoColorcode->setItemData(popFldigiAutoColorcode->count() - 1, c, Qt::BackgroundRole);
    }
    connect(popFldigiAutoColorcode, &QComboBox::activated, this,
            [this](int i) { m_ws.defaults().setInteger(QStringLiteral("FldigiAutoColorCodeIdx"), i); });
    grid->addWidget(new QLabel(tr("QSL status of fldigi's contacts:")), 6, 0);
    grid->addWidget(popFldigiAutoQsl, 6, 1);
    grid->addWidget(new QLabel(tr("Colour code:")), 6, 2);
    grid->addWidget(popFldigiAutoColorcode, 6, 3);
}

// Refills the popup from the cached port list and selects the stored port. An empty value and
// "NIL" both mean index 0, "Not used". For a port that is unplugged findText() gives -1; the
// stored name is left untouched, so the port is selected again once it is back and the list is
// refilled.
void fillSerialPortPopup(QComboBox *pop, const QString &stored)
{
    pop->clear();
    pop->addItem(QObject::tr("Not used"));
    pop->addItems(serialPortChoices());
    if (stored.isEmpty() || stored == QLatin1String("NIL"))
        pop->setCurrentIndex(0);
    else
        pop->setCurrentIndex(pop->findText(stored));  // a port that is not present is not selected
}

void PrefsPageRadio::serialPortsChanged()
{
    // The result is not needed here. The call renews the shared cache, which fillSerialPortPopup()
    // then reads without a second scan.
    serialPortChoices(true);
    const QSignalBlocker block(popTrxSerialPort);
    fillSerialPortPopup(popTrxSerialPort, m_ws.defaults().stringForKey(m_radio.key(QStringLiteral("TrxSerialPort"))));
    // The refill has just selected the stored port. With USB discovery on, the popup must show
    // "Not used" and stay disabled, so that rule is applied again after it.
    applyUsbDiscoveryState();
}

// Fills the whole page from the preferences. The order counts: m_radio.load() comes first because
// later lines read its manufacturer, model and switches, and the port popup and discovery box must
// be set before showAuxView(), which adjusts them for the model through applyUsbDiscoveryState().
void PrefsPageRadio::load()
{
    // From here until the end of the method the toggled and slider handlers do not store anything.
    // A return added in between would leave the flag set and later edits of those widgets would be
    // lost.
    m_loading = true;
    auto &d = m_ws.defaults();
    auto k = [this](const char *key) { return m_radio.key(QLatin1String(key)); };
    m_radio.load();
    // Icom server
    textTrxIcomHost->setText(d.stringForKey(k("TrxIcomServerHost")));
    textTrxIcomUserName->setText(d.stringForKey(k("TrxIcomServerUserName")));
    textTrxIcomPassword->setText(m_radio.icomPassword());
    for (int i = 0; i < 3; ++i)
        textTrxIcomPorts[i]->setText(
            QString::number(icomServerPortShown(d.integerForKey(m_radio.key(PrefsRadio::icomPortKeys().at(i))), i)));
    // Selects a stored index, or the first item when it is out of range, so a combo box with two
    // items and a stored 5 shows item 0. auxPop() deliberately differs and shows no choice in that
    // case.
    auto selectIndex = [](QComboBox *pop, qint64 index) {
        pop->setCurrentIndex(index >= 0 && index < pop->count() ? int(index) : 0);
    };
    selectIndex(popTrxIcomRxBits, d.integerForKey(k("IcomServer_Rx_Bits_Idx")) ? 1 : 0);
    selectIndex(popTrxIcomTxBits, d.integerForKey(k("IcomServer_Tx_Bits_Idx")) ? 1 : 0);
    selectIndex(popTrxIcomRxBuffer, d.integerForKey(k("IcomServer_Rx_BufferIdx")));
    selectIndex(popTrxIcomTxBuffer, d.integerForKey(k("IcomServer_Tx_BufferIdx")));
    const double xvtr = d.doubleForKey(k("XvtrOffset"));
    // A zero offset, which is also what a missing key reads as, is shown as an empty field. Other
    // values get three decimals, so 28000 appears as "28000.000".
    textTrxXvtrOffset->setText(xvtr == 0.0 ? QString() : QString::number(xvtr, 'f', 3));
    // fldigi
    if (checkUseFldigiForCat) {
        checkUseFldigiForCat->setChecked(m_radio.useFldigiForCat);
        checkFldigiDataToFldigi->setChecked(m_radio.sendTrxDataToFldigi);
        checkFldigiUsePtt->setChecked(d.integerForKey(QStringLiteral("UseForFldigiPtt")) != 0);
        sliderFldigiPoll->setValue(int(d.doubleForKey(QStringLiteral("FldigiPollInterval"))));
        // The label is set here as well because setValue() emits nothing when the value does not
        // change. A stored 100 equals the slider's starting value, and without this line the label
        // would stay empty.
        labelFldigiPollTime->setText(
            QStringLiteral("%1 s").arg(d.doubleForKey(QStringLiteral("FldigiPollInterval")) / 1000.0, 0, 'f', 1));
        selectIndex(popFldigiModeFirst, d.integerForKey(QStringLiteral("FldigiSetModeFirstIndex")) ? 1 : 0);
        textFldigiHost->setText(d.stringForKey(QStringLiteral("FldigiHost")));
        textFldigiPort->setText(d.stringForKey(QStringLiteral("FldigiPort")));
        const QString qsl = d.stringForKey(QStringLiteral("FldigiAutoQslText"));
        popFldigiAutoQsl->setCurrentIndex(std::max(0, popFldigiAutoQsl->findText(qsl)));
        selectIndex(popFldigiAutoColorcode, d.integerForKey(QStringLiteral("FldigiAutoColorCodeIdx")));
    }
    // Serial line
    fillSerialPortPopup(popTrxSerialPort, d.stringForKey(k("TrxSerialPort")));
    const QString baud = d.stringForKey(k("TrxSerialBaudRate"));
    // No stored speed means 9600. A stored speed that is not in the list gives -1 from findText(),
    // and std::max turns that into the first item.
    popTrxBaudRate->setCurrentIndex(std::max(0, popTrxBaudRate->findText(baud.isEmpty() ? QStringLiteral("9600") : baud)));
    // A missing key reads as 0, for which this group has no button, so the fallback selects one
    // stop bit. For parity below, 0 is a real id, "None", and the fallback is reached just for
    // values outside 0 to 2.
    if (QAbstractButton *b = matrixTrxStopBits->button(int(d.integerForKey(k("TrxSerialStoppBitsTag")))))
        b->setChecked(true);
    else
        matrixTrxStopBits->button(1)->setChecked(true);
    if (QAbstractButton *b = matrixTrxParity->button(int(d.integerForKey(k("TrxSerialParityTag")))))
        b->setChecked(true);
    else
        matrixTrxParity->button(0)->setChecked(true);
    for (auto it = serialChecks.begin(); it != serialChecks.end(); ++it)
        it.value()->setChecked(d.integerForKey(m_radio.key(it.key())) != 0);
    checkAuxIC7610AutoDiscover->setChecked(d.integerForKey(k("AuxIC7610AutoDiscover")) != 0);
    // The rate is restored only while discovery is on. showAuxView() further down calls
    // applyUsbDiscoveryState(), which has the last word on whether both widgets stay usable for
    // this model.
    if (checkAuxIC7610AutoDiscover->isChecked()) {
        popAuxIC7610RttyRate->setEnabled(true);
        selectIndex(popAuxIC7610RttyRate, d.integerForKey(k("AuxIC7610RttyBaudIdx")));
    }
    // Interface, maker and model
    selectIndex(popTrxInterface, d.integerForKey(k("TrxInterfaceIndex")));
    // False, because the index was just read from the preferences. The call is still needed to
    // pick the right view, title and Bluetooth name, since setting the popup does not emit
    // activated.
    interfaceChosen(popTrxInterface->currentIndex(), false);
    // An unknown manufacturer gives -1 and so an empty selection, and the same holds for an
    // unknown model name three lines on. Wrong names are thus shown as no choice and not as the
    // first entry.
    popTrxManufacturer->setCurrentIndex(int(trxManufacturers().indexOf(m_radio.manufacturer)));
    popTrxName->clear();
    popTrxName->addItems(trxNames(m_radio.radio(), m_radio.manufacturer));
    popTrxName->setCurrentIndex(int(popTrxName->findText(m_radio.model)));
    showIcomAddress(m_radio.manufacturer == QLatin1String("Icom"));
    popTrxIcomAddress->setCurrentIndex(m_radio.icomAddressIndex);
    showAuxView();
    // Tells the owner of the page which model is in effect, also on loading and not just after a
    // choice by the user.
    if (onModelChanged)
        onModelChanged(m_radio.model);
    // The rest
    selectIndex(popTrxPttFldigi, d.integerForKey(k("TrxPttForFldigiIdx")));
    textTrxTcpHost->setText(d.stringForKey(k("TrxTcpHost")));
    textTrxTcpPort->setText(d.stringForKey(k("TrxTcpPort")));
    checkTrxUseCat->setChecked(m_radio.useCat);
    checkTrxCmdrStart->setChecked(d.boolForKey(k("TrxCmdrStart")));
    const qint64 cmdr = d.integerForKey(k("TrxCmdrPort"));
    // Zero, a negative number or a missing key means that no port is set, and the field stays
    // empty.
    textTrxCmdrPort->setText(cmdr > 0 ? QString::number(cmdr) : QString());
    m_loading = false;
}

// The address applies to Icom radios alone. Popup and label are hidden together so that no lone
// label remains in the grid.
void PrefsPageRadio::showIcomAddress(bool on)
{
    popTrxIcomAddress->setVisible(on);
    m_icomAddressLabel->setVisible(on);
}

// Handles a new manufacturer, which leaves no model chosen. m_radio is told before showAuxView()
// runs, because the panel is built from m_radio's model and manufacturer and would otherwise still
// follow the former choice.
void PrefsPageRadio::manufacturerChosen(int index)
{
    const QString title = popTrxManufacturer->itemText(index);
    popTrxName->clear();
    popTrxName->addItems(trxNames(m_radio.radio(), index));
    // Adding items to the emptied popup selected the first model by itself. Going back to -1 makes
    // the user pick one explicitly.
    popTrxName->setCurrentIndex(-1);
    m_radio.manufacturerChanged(title);
    showAuxView();
    showIcomAddress(title == QLatin1String("Icom"));
    // Hiding the popup does not change its selection. It is reset so that an address picked for an
    // Icom radio does not reappear when the user returns to that manufacturer.
    if (title != QLatin1String("Icom"))
        popTrxIcomAddress->setCurrentIndex(0);
    if (onModelChanged)
        onModelChanged(QString());
}

// Passes the chosen name to m_radio first and then rebuilds the panel from it. Without a selected
// entry there is no name to store, and nothing happens.
void PrefsPageRadio::modelChosen()
{
    if (popTrxName->currentIndex() < 0)
        return;
    m_radio.modelChanged(popTrxName->currentText());
    showAuxView();
    if (onModelChanged)
        onModelChanged(m_radio.model);
}

// Brings the page in line with the chosen link: the matching view, its title and the name of the
// Bluetooth device in use. The preference is written only when store is true, that is for a choice
// made in the popup.
void PrefsPageRadio::interfaceChosen(int index, bool store)
{
    if (store)
        m_radio.interfaceChanged(index);
    const bool server = index == kInterfaceIcomServer;
    stackSerPort->setCurrentWidget(server ? viewIcomServerProperties : viewSerPortProperties);
    boxSerPortProperties->setTitle(server ? tr("CAT: Icom Server") : tr("CAT: Serial port"));
    // The two Bluetooth links keep their device names under different keys. For other links the
    // name stays empty and the label is not touched.
    QString used;
    if (index == kInterfaceBluetooth)
        used = m_ws.defaults().stringForKey(m_radio.btNameKey());
    else if (index == kInterfaceIcomBluetooth)
        used = m_ws.defaults().stringForKey(m_radio.key(QStringLiteral("Icom_BLE_Name")));
    if (!used.isEmpty())
        labelTrxUsedBtInterface->setText(cutDeviceName(used));
}

// Keeps the discovery box, the RTTY rate and the port popup consistent with the model. While
// discovery is on the port is not chosen by hand, so the popup shows "Not used" and is disabled.
// It must run after each change of the model, of the box or of the port list.
void PrefsPageRadio::applyUsbDiscoveryState()
{
    const bool possible = hasUsbDiscovery(m_radio.model);
    checkAuxIC7610AutoDiscover->setEnabled(possible);
    if (!possible && checkAuxIC7610AutoDiscover->isChecked()) {
        // Unchecking here follows from the model and is not a decision of the user. Blocking the
        // signal keeps the toggled handler, and with it autoDiscoverChanged(), from running. It
        // also avoids a nested call of this method from that handler.
        const QSignalBlocker block(checkAuxIC7610AutoDiscover);
        checkAuxIC7610AutoDiscover->setChecked(false);
    }
    const bool on = checkAuxIC7610AutoDiscover->isChecked();
    popAuxIC7610RttyRate->setEnabled(on);
    if (on)
        popTrxSerialPort->setCurrentIndex(0);
    popTrxSerialPort->setEnabled(!on);
}

// Shows the switches as m_radio now holds them. Called from toggled handlers, it would trigger
// them again through setChecked(), so m_loading is raised meanwhile.
void PrefsPageRadio::refreshFldigiBoxes()
{
    // The former value is restored instead of plain false, so that a call made during load() would
    // not end the loading state early.
    const bool was = m_loading;
    m_loading = true;
    checkTrxUseCat->setChecked(m_radio.useCat);
    if (checkUseFldigiForCat) {
        checkUseFldigiForCat->setChecked(m_radio.useFldigiForCat);
        checkFldigiDataToFldigi->setChecked(m_radio.sendTrxDataToFldigi);
    }
    m_loading = was;
}

// Adds one popup to the model panel. The key does three jobs: object name, preference key (after
// m_radio.key()) and key in auxPops, where k3ModeChanged() looks it up. The flag is passed
// unchanged to setAuxValue(). auxView and its form layout must already exist.
QComboBox *PrefsPageRadio::auxPop(const QString &key, const QString &label, const QStringList &items, bool flag)
{
    auto *pop = prefsComboBox(auxView, key, items);
    pop->setCurrentIndex(-1);
    // A missing key reads as 0. An index this model's items do not hold (kept
    // from another model sharing the key) shows no choice: showing the first
    // item would claim a mode the driver does not use.
    const qint64 stored = m_ws.defaults().integerForKey(m_radio.key(key));
    if (stored >= 0 && stored < pop->count())
        pop->setCurrentIndex(int(stored));
    connect(pop, &QComboBox::activated, this, [this, key, flag](int i) { m_radio.setAuxValue(key, i, flag); });
    static_cast<QFormLayout *>(auxView->layout())->addRow(label, pop);
    auxPops.insert(key, pop);
    return pop;
}

// Adds a poll time row in tenths of a second. A stored value under the given limit, which includes
// a missing key reading as 0, is replaced by the fallback: with limit 1 and fallback 10, a 0 shows
// 10 and "1.0 s". The spin box itself caps larger values at 100.
void PrefsPageRadio::auxTimer(const QString &key, const QString &label, int below, int fallback)
{
    auto *spin = new QSpinBox(auxView);
    spin->setObjectName(key);
    spin->setRange(1, 100);
    auto *shown = new QLabel(auxView);
    const qint64 stored = m_ws.defaults().integerForKey(m_radio.key(key));
    spin->setValue(stored < below ? fallback : int(stored));
    shown->setText(radioPageTenths(spin->value()));
    // Connected after the first setValue(), so displaying the fallback does not write it to the
    // preferences. It is stored only once the value changes.
    connect(spin, &QSpinBox::valueChanged, this, [this, key, shown](int v) {
        shown->setText(radioPageTenths(v));
        m_radio.setAuxValue(key, v);
    });
    auto *h = new QHBoxLayout;
    h->addWidget(spin);
    h->addWidget(shown);
    static_cast<QFormLayout *>(auxView->layout())->addRow(label, h);
    auxTimers.insert(key, spin);
    auxTimerLabels.insert(key, shown);
}

// Ties the data sub-mode popup to the main mode. Indexes 0 and 1 are LSB and USB, which have no
// sub-mode, so the popup is blanked and disabled; this also covers -1, no mode chosen. From index
// 2 on, DATA and DATA-R, it is enabled.
void PrefsPageRadio::k3ModeChanged(bool rtty, int index)
{
    QComboBox *sub = auxPops.value(rtty ? QStringLiteral("K3RttySubModeIdx") : QStringLiteral("K3PskSubModeIdx"));
    if (!sub)
        return;
    if (index < 2) {
        sub->setEnabled(false);
        sub->setCurrentIndex(-1);
    } else {
        sub->setEnabled(true);
        // A sub-mode already showing is kept. A blank one gets a starting choice: index 1, "AFSK
        // A", for RTTY and index 0, "DATA A", for PSK.
        if (sub->currentIndex() < 0)
            sub->setCurrentIndex(rtty ? 1 : 0);
    }
}

// Replaces the model-specific panel by one that fits m_radio's current model. The view is picked
// by auxViewFor(), and each case creates its rows with the keys of that radio family, so the panel
// exists only as long as the model is unchanged.
void PrefsPageRadio::showAuxView()
{
    // Deleting the panel deletes its child widgets too, so the maps and pointers to them are
    // cleared before anything can use them. An immediate delete is possible because the calls come
    // from load() and from the manufacturer and model popups, which are not inside the panel.
    delete auxView;
    auxView = nullptr;
    auxPops.clear();
    auxTimers.clear();
    auxTimerLabels.clear();
    sliderFT857Timer = nullptr;
    checkFT857SwitchToData = checkAuxTciDax = nullptr;
    pushAuxVoiceSet = buttonAuxTciDiscover = nullptr;
    // Placed before the early returns, so that the discovery widgets are also updated when no
    // model is chosen or the model has no panel.
    applyUsbDiscoveryState();
    if (m_radio.model.isEmpty()) {
        auxChoice = {};
        return;
    }
    auxChoice = auxViewFor(m_radio.model, m_radio.manufacturer);
    if (auxChoice.view == AuxView::None)
        return;
    auxView = new QWidget(m_auxHost);
    auxView->setObjectName(QStringLiteral("auxView"));
    new QFormLayout(auxView);
    m_auxHost->layout()->addWidget(auxView);
    // Replaces the leading item texts by model-specific ones and keeps the rest. Two titles over
    // FSK, FSK-R, PKT-L, PKT-U change the first two entries; surplus titles are ignored. The
    // number and order of items stay the same, so a stored index keeps pointing to the same
    // position.
    auto titled = [](QStringList items, const QStringList &titles) {
        for (int i = 0; i < titles.size() && i < items.size(); ++i)
            items[i] = titles.at(i);
        return items;
    };
    const QStringList like = {tr("like RTTY"), tr("like PSK")};
    const QStringList icomRtty = {"RTTY", "RTTY-R", "LSB-D", "USB-D"};
    const QStringList icomPsk = {"USB-D", "LSB-D", "PSK", "PSK-R"};
    const QStringList filters = {"FIL1", "FIL2", "FIL3"};
    const bool r2 = m_radio.radio() == 2;
    // Adds the button that opens the audio source sheet. The tag tells buttonVoiceAuxSetPushed()
    // both the radio and the set of keys: 1 and 2 for radio 1 and 2, 3 and 4 for the same radios
    // with the IC-7610 keys.
    auto voiceRow = [this](int tag) {
        pushAuxVoiceSet = new QPushButton(tr("Set…"), auxView);
        pushAuxVoiceSet->setObjectName(QStringLiteral("pushAuxVoiceSet"));
        connect(pushAuxVoiceSet, &QPushButton::clicked, this, [this, tag] { buttonVoiceAuxSetPushed(tag); });
        static_cast<QFormLayout *>(auxView->layout())->addRow(tr("Voice keyer audio source:"), pushAuxVoiceSet);
    };
    switch (auxChoice.view) {
    case AuxView::K3: {
        QComboBox *rtty = auxPop("K3RttyModeIdx", tr("RTTY:"), {"LSB", "USB", "DATA", "DATA-R"});
        auxPop("K3RttySubModeIdx", tr("RTTY data mode:"), {"DATA A", "AFSK A", "FSK D"});
        QComboBox *psk = auxPop("K3PskModeIdx", tr("PSK:"), {"LSB", "USB", "DATA", "DATA-R"});
        auxPop("K3PskSubModeIdx", tr("PSK data mode:"), {"DATA A", "PSK D"});
        auxPop("K3DataModeIdx", tr("Data:"), like);
        // The limit is 2 here, not 1 as for the other poll rows, so a stored 0 or 1 shows the
        // fallback of 20, "2.0 s".
        auxTimer("K3PollerIdx", tr("Poll:"), 2, 20);
        // The stored sub-mode shows only with a data mode.
        k3ModeChanged(true, rtty->currentIndex());
        k3ModeChanged(false, psk->currentIndex());
        // Connected after the initial calls, and in addition to the handler that auxPop()
        // attached: one choice both stores the mode and updates the sub-mode popup.
        connect(rtty, &QComboBox::activated, this, [this](int i) { k3ModeChanged(true, i); });
        connect(psk, &QComboBox::activated, this, [this](int i) { k3ModeChanged(false, i); });
        break;
    }
    case AuxView::FT950: {
        auxPop("FT-950RttyModeIdx", tr("RTTY:"), titled({"FSK", "FSK-R", "PKT-L", "PKT-U"}, auxChoice.rttyTitles));
        QStringList psk = titled({"PKT-L", "PKT-U"}, auxChoice.pskTitles);
        // The extra entry goes to the end, after the titles have been applied, so the indexes 0
        // and 1 mean the same with and without it.
        if (auxChoice.pskExtraItem)
            psk << QStringLiteral("PSK");
        auxPop("FT-950PskModeIdx", tr("PSK:"), psk);
        auxPop("FT-950DataModeIdx", tr("Data:"), like);
        auxTimer("FT-950_TimerIdx", tr("Poll:"), 1, 10);
        break;
    }
    case AuxView::FT847:
        auxPop("FT-847RttyModeIdx", tr("RTTY:"), titled({"LSB", "USB"}, auxChoice.rttyTitles));
        auxPop("FT-847PskModeIdx", tr("PSK:"), titled({"USB", "LSB"}, auxChoice.pskTitles));
        auxPop("FT-847DataModeIdx", tr("Data:"), titled({"USB", "LSB", tr("like PSK")}, auxChoice.dataTitles));
        auxTimer("FT-847_TimerIdx", tr("Poll:"), 1, 10);
        break;
    case AuxView::FT857: {
        sliderFT857Timer = new QSlider(Qt::Horizontal, auxView);
        sliderFT857Timer->setObjectName(QStringLiteral("sliderFT857Timer"));
        sliderFT857Timer->setRange(1, 50);
        const double stored = m_ws.defaults().doubleForKey(m_radio.key(QStringLiteral("FT-857_TimerIdx")));
        // Anything under 1, including a missing key, shows as 10, "1.0 s". The slider limits
        // larger values to 50. As the handler is connected afterwards, neither adjustment is
        // stored by itself. This timer is kept as a floating-point value, unlike those made by
        // auxTimer().
        sliderFT857Timer->setValue(stored < 1 ? 10 : int(stored));
        auto *shown = new QLabel(radioPageTenths(sliderFT857Timer->value()), auxView);
        connect(sliderFT857Timer, &QSlider::valueChanged, this, [this, shown](int v) {
            shown->setText(radioPageTenths(v));
            m_radio.setAuxValue(QStringLiteral("FT-857_TimerIdx"), double(v));
        });
        auto *h = new QHBoxLayout;
        h->addWidget(sliderFT857Timer);
        h->addWidget(shown);
        static_cast<QFormLayout *>(auxView->layout())->addRow(tr("Poll:"), h);
        checkFT857SwitchToData = new QCheckBox(tr("Digital mode while the voice keyer plays"), auxView);
        checkFT857SwitchToData->setObjectName(QStringLiteral("checkFT857SwitchToData"));
        checkFT857SwitchToData->setChecked(m_ws.defaults().boolForKey(m_radio.key(QStringLiteral("FT-857_Use_Data"))));
        connect(checkFT857SwitchToData, &QCheckBox::toggled, this,
                [this](bool on) { m_radio.setAuxValue(QStringLiteral("FT-857_Use_Data"), on); });
        static_cast<QFormLayout *>(auxView->layout())->addRow(checkFT857SwitchToData);
        break;
    }
    case AuxView::FskAndData:
        auxPop("AuxFskDataRttyModeIdx", tr("RTTY:"), icomRtty);
        auxPop("AuxFskDataPskModeIdx", tr("PSK:"), icomPsk);
        auxPop("AuxFskDataDataModeIdx", tr("Data:"), like);
        // Filter and voice audio source are offered just for models marked as having a voice keyer
        // source; the others share the three mode rows above.
        if (auxChoice.voiceKeyer) {
            auxPop("AuxFskDataFilterIdx", tr("Filter:"), filters);
            voiceRow(r2 ? 2 : 1);
        }
        break;
    case AuxView::IC7610:
        auxPop("AuxIC7610FskIdx", tr("RTTY:"), icomRtty);
        auxPop("AuxIC7610PskIdx", tr("PSK:"), icomPsk);
        auxPop("AuxIC7610WsjtIdx", tr("WSJT:"), {"USB-D1", "USB-D2", "USB-D3"});
        auxPop("AuxIC7610DataIdx", tr("Data:"), like);
        auxPop("AuxIC7610FilterIdx", tr("Filter:"), filters);
        voiceRow(r2 ? 4 : 3);
        break;
    case AuxView::FskPskAndData:
        auxPop("AuxFskPskDataRttyModeIdx", tr("RTTY:"), icomRtty);
        auxPop("AuxFskPskDataPskModeIdx", tr("PSK:"), icomPsk);
        auxPop("AuxFskPskDataDataModeIdx", tr("Data:"), like);
        break;
    case AuxView::Basic:
        auxPop("Icom1RttyModeIdx", tr("RTTY:"), icomRtty);
        auxPop("Icom1PskModeIdx", tr("PSK:"), icomPsk);
        auxPop("Icom1DataModeIdx", tr("Data:"), like);
        break;
    case AuxView::Orion:
        auxPop("OrionRttyModeIdx", tr("RTTY:"), {"FSK", "USB", "LSB"});
        auxPop("OrionPskModeIdx", tr("PSK:"), {"USB", "LSB"});
        auxPop("OrionDataModeIdx", tr("Data:"), like);
        auxTimer("Orion_TimerIdx", tr("Poll:"), 1, 10);
        break;
    case AuxView::TS990:
        auxPop("TS990RttyModeIdx", tr("RTTY:"), {"FSK", "FSK-R", "LSB-D", "USB-D"});
        auxPop("TS990PskModeIdx", tr("PSK:"), {"USB-D", "LSB-D"});
        auxPop("TS990DataModeIdx", tr("Data:"), like);
        break;
    case AuxView::KiwiSdr: {
        QStringList zooms;
        // One entry per zoom step from 0 to 14, so the stored index is the zoom value itself.
        for (int z = 0; z <= 14; ++z)
            zooms << QString::number(z);
        auxPop("AuxKiwiSdrZoomIdx", tr("Zoom:"), zooms, false);
        break;
    }
    case AuxView::Tci: {
        auxPop("TciRttyModeIdx", tr("RTTY:"), auxChoice.rttyTitles);
        auxPop("TciPskModeIdx", tr("PSK:"), {"DIGU", "DIGL", "PSK"});
        auxPop("TciDataModeIdx", tr("Data:"), like);
        if (!auxChoice.flex) {
            QStringList rx;
            for (int i = 0; i <= 9; ++i)
                rx << QStringLiteral("RX: %1").arg(i);
            auto *receiver = prefsComboBox(auxView, QStringLiteral("popAuxTciRxNumber"), rx);
            static_cast<QFormLayout *>(auxView->layout())->addRow(tr("Receiver:"), receiver);
            QStringList tx;
            for (int i = 0; i <= 9; ++i)
                tx << QStringLiteral("TX: %1").arg(i);
            auxPop("AuxTciTxIdx", tr("Channel:"), tx);
        } else {
            // A Flex radio is offered two fixed receive and transmit pairs instead of ten
            // channels. Both variants store under the same key, so an index above 1 kept from the
            // longer list shows as no choice here.
            auxPop("AuxTciTxIdx", tr("Channel:"), {"RX: A TX: B", "RX: C TX: D"});
            checkAuxTciDax = new QCheckBox(tr("Voice keyer through DAX"), auxView);
            checkAuxTciDax->setObjectName(QStringLiteral("checkAuxTciDax"));
            checkAuxTciDax->setChecked(m_ws.defaults().integerForKey(m_radio.key(QStringLiteral("AuxTciUseDax"))) != 0);
            connect(checkAuxTciDax, &QCheckBox::toggled, this,
                    [this](bool on) { m_radio.setAuxValue(QStringLiteral("AuxTciUseDax"), int(on), false); });
            static_cast<QFormLayout *>(auxView->layout())->addRow(checkAuxTciDax);
            buttonAuxTciDiscover = new QPushButton(tr("Discover"), auxView);
            buttonAuxTciDiscover->setObjectName(QStringLiteral("buttonAuxTciDiscover"));
            connect(buttonAuxTciDiscover, &QPushButton::clicked, this, &PrefsPageRadio::buttonAuxTciDiscoverPushed);
            static_cast<QFormLayout *>(auxView->layout())->addRow(buttonAuxTciDiscover);
        }
        break;
    }
    // The modes are not fixed but come from a list stored per radio. Because that list can change,
    // the choice is kept as text and looked up again. A stored text that is not in the list gives
    // -1 and shows no choice.
    case AuxView::General: {
        QStringList modes = m_ws.defaults().stringArrayForKey(r2 ? QStringLiteral("XmlRpcModes_2")
                                                                 : QStringLiteral("XmlRpcModes_1"));
        // The names are shortened before they are shown, and the shown text is what gets stored.
        // The lookup below therefore compares like with like.
        for (QString &m : modes)
            m = cutDeviceName(m);
        const QStringList keys = {"AuxGeneralCw", "AuxGeneralRtty", "AuxGeneralPsk"};
        const QStringList labels = {tr("CW:"), tr("RTTY:"), tr("PSK:")};
        for (int i = 0; i < 3; ++i) {
            const QString key = keys.at(i);
            auto *pop = prefsComboBox(auxView, key, modes);
            pop->setCurrentIndex(pop->findText(m_ws.defaults().stringForKey(m_radio.key(key))));
            connect(pop, &QComboBox::activated, this,
                    [this, key, pop](int idx) { m_radio.setAuxValue(key, pop->itemText(idx)); });
            static_cast<QFormLayout *>(auxView->layout())->addRow(labels.at(i), pop);
            auxPops.insert(key, pop);
        }
        auxPop("AuxGeneralDataIdx", tr("Data:"), like);
        break;
    }
    // The early return above already handles this value. The case keeps the switch complete,
    // without a default that would hide a newly added view from the compiler's check.
    case AuxView::None: break;
    }
}

// Opens a sheet for two audio sources: the normal one and the one used while the voice keyer
// sends. Tag 4, for example, reads the model from "TrxName_2" and uses the keys
// "IC7610AudioNormal_2" and "IC7610AudioKeyer_2". The source lists depend on the model, while the
// stored values are positions in them.
void PrefsPageRadio::buttonVoiceAuxSetPushed(int tag)
{
    // Tags 1 and 3 are radio 1's, 2 and 4 radio 2's; 3 and 4 the IC-7610 keys.
    const bool radio2 = tag == 2 || tag == 4;
    const bool ic7610 = tag == 3 || tag == 4;
    const QString model = radio2 ? m_ws.defaults().stringForKey(QStringLiteral("TrxName_2"))
                                 : m_ws.defaults().stringForKey(QStringLiteral("TrxName"));
    const QString suffix = radio2 ? QStringLiteral("_2") : QString();
    const QString normalKey = (ic7610 ? QStringLiteral("IC7610AudioNormal") : QStringLiteral("IC7300AudioNormal")) + suffix;
    const QString keyerKey = (ic7610 ? QStringLiteral("IC7610AudioKeyer") : QStringLiteral("IC7300AudioKeyer")) + suffix;
    auto *sheet = new QDialog(window());
    sheet->setObjectName(QStringLiteral("winVoiceAux"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto *form = new QFormLayout(sheet);
    popAuxVoiceNormal = prefsComboBox(sheet, QStringLiteral("popAuxVoiceNormal"), {});
    popAuxVoiceTx = prefsComboBox(sheet, QStringLiteral("popAuxVoiceTx"), {});
    const VoiceSourceLists lists = voiceSourceLists(model);
    popAuxVoiceNormal->addItems(lists.normal);
    popAuxVoiceTx->addItems(lists.keying);
    // An index that does not fit the model's list falls back to the first source. With an empty
    // list there is nothing to select and the index stays -1, which the OK handler takes as "do
    // not store".
    auto select = [this](QComboBox *pop, const QString &key) {
        const qint64 i = m_ws.defaults().integerForKey(key);
        pop->setCurrentIndex(i >= 0 && i < pop->count() ? int(i) : (pop->count() ? 0 : -1));
    };
    select(popAuxVoiceNormal, normalKey);
    select(popAuxVoiceTx, keyerKey);
    form->addRow(tr("Normal source:"), popAuxVoiceNormal);
    form->addRow(tr("Source while the voice keyer sends:"), popAuxVoiceTx);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet);
    form->addRow(buttons);
    // The preferences are written on OK alone; Cancel closes the sheet and leaves them as they
    // were. The values are read before accept(), because closing the sheet leads to its deletion
    // together with both popups.
    connect(buttons, &QDialogButtonBox::accepted, sheet, [this, sheet, normalKey, keyerKey] {
        if (popAuxVoiceNormal->currentIndex() >= 0)
            m_ws.defaults().setInteger(normalKey, popAuxVoiceNormal->currentIndex());
        if (popAuxVoiceTx->currentIndex() >= 0)
            m_ws.defaults().setInteger(keyerKey, popAuxVoiceTx->currentIndex());
        sheet->accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    winVoiceAux = sheet;
    sheet->open();
}

// ============================================================== Bluetooth

void PrefsPageRadio::setScanEnabled(bool on) { pushTrxScanBt->setEnabled(on); }

// Starts a fresh scan: the list goes back to "Nil", an earlier scanner is stopped and replaced,
// and the timer limits the run. The scan ends in stopBluetoothScan(), by the timer or because
// Bluetooth is unavailable.
void PrefsPageRadio::buttonTrxScanBtPushed()
{
    m_radio.bluetoothScanStarted();
    // If the owner has installed onScanning, it is told about the scan and enabling the button is
    // left to it, for which setScanEnabled() exists. Without it the page disables its own button.
    if (onScanning)
        onScanning(true);
    else
        setScanEnabled(false);
    popTrxFoundBtInterfaces->clear();
    popTrxFoundBtInterfaces->addItem(tr("Nil"));
    if (m_scanner)
        m_scanner->stop();
    auto &services = PrefsWindowServices::shared();
    m_scanner = services.makeBleScanner ? services.makeBleScanner() : makeSystemBleScanner();
    // The signals are connected and the timer is running before start() is called. If the scanner
    // reports at once that Bluetooth is missing, the handler is already in place and
    // stopBluetoothScan() also ends the timer.
    connect(m_scanner.get(), &BleScanner::unavailable, this, [this] {
        stopBluetoothScan();
        alert({tr("Error"), tr("Bluetooth isn't available")});
    });
    connect(m_scanner.get(), &BleScanner::deviceExamined, this, &PrefsPageRadio::bleDeviceExamined);
    connect(m_scanner.get(), &BleScanner::logLine, this, [](const QString &line) { qInfo("%s", qPrintable(line)); });
    m_scanTimer->start();
    m_scanner->start(bleSerialServiceUuids());
}

// Adds an accepted device to the list. The name is shortened and trimmed before the check, so a
// name made of blanks counts as empty. Rejected devices are dropped; those without a name leave a
// log line.
void PrefsPageRadio::bleDeviceExamined(const QString &name, const QString &address, const QList<quint32> &props)
{
    const QString shown = cutDeviceName(name).trimmed();
    if (!acceptBleDevice(shown, props)) {
        if (shown.isEmpty())
            qInfo("BT LE device without a name found");
        return;
    }
    popTrxFoundBtInterfaces->addItem(shown, address);
    // The newest device becomes the current one. The first device found lands at index 1, after
    // "Nil", and so is selected without a click.
    popTrxFoundBtInterfaces->setCurrentIndex(popTrxFoundBtInterfaces->count() - 1);
}

// Undoes what starting the scan did: timer, scanner, then the button or the owner's callback.
// Stopping an idle timer does nothing, so the method can be reached from the timer itself as well
// as from the unavailable signal.
void PrefsPageRadio::stopBluetoothScan()
{
    m_scanTimer->stop();
    if (m_scanner)
        m_scanner->stop();
    if (onScanning)
        onScanning(false);
    else
        setScanEnabled(true);
}

// Hands the selected device, name and address, to m_radio. Index 0 is not taken as a scan result
// and -1 means an empty list; in both cases the stored device remains unchanged.
void PrefsPageRadio::storeBluetoothDevice()
{
    const int i = popTrxFoundBtInterfaces->currentIndex();
    if (i < 1)
        return;
    m_radio.storeBluetoothDevice(popTrxFoundBtInterfaces->itemText(i), popTrxFoundBtInterfaces->itemData(i).toString());
}

void PrefsPageRadio::buttonTrxPairPushed()
{
    // The button stays disabled from the hint until the outcome is known, which prevents a second
    // pairing in parallel. Each way out of the finished handler, no service, success or failure,
    // has to enable it again.
    pushTrxPairIcom->setEnabled(false);
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tavrikon"), tr("To pair:"), QMessageBox::Ok,
                                window());
    box->setObjectName(QStringLiteral("pairIcomSheet"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(tr("On the IC-705 select: Menu -> Set -> Bluetooth Set -> <<Pairing Reception>>"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // finished is emitted however the box is closed, so pairing starts after the user has
    // dismissed the hint and had a chance to prepare the radio.
    connect(box, &QMessageBox::finished, this, [this] {
        auto &services = PrefsWindowServices::shared();
        if (!services.pairIcom) {
            alert({tr("Error during Pairing:"), tr("Bluetooth isn't available")});
            pushTrxPairIcom->setEnabled(true);
            return;
        }
        // The service answers through callbacks that may arrive after the page has been destroyed.
        // The guarded pointer becomes null in that case, and the callbacks return without touching
        // anything.
        const QPointer<PrefsPageRadio> self(this);
        services.pairIcom(
            this, m_radio.radio(),
            [self](const QString &name, const QString &address) {
                if (!self)
                    return;
                const QString shown = cutDeviceName(name);
                self->popTrxFoundBtInterfaces->clear();
                // The paired radio replaces the whole list, including "Nil", and sits at index 0,
                // which storeBluetoothDevice() skips. It does not need that path, as icomPaired()
                // receives name and address directly.
                self->popTrxFoundBtInterfaces->addItem(shown, address);
                self->popTrxFoundBtInterfaces->setCurrentIndex(0);
                self->m_radio.icomPaired(shown, address);
                self->alert({tr("Paired successfull with:"), shown}, false);
                self->pushTrxPairIcom->setEnabled(true);
            },
            [self](const QString &text) {
                if (!self)
                    return;
                self->alert({tr("Error during Pairing:"), text});
                self->pushTrxPairIcom->setEnabled(true);
            });
    });
    box->open();
}

// ============================================================== FlexRadio discovery

void PrefsPageRadio::buttonAuxTciDiscoverPushed()
{
    // Starts the network search for a Flex radio. Without an installed service the button has no
    // effect, since this page has no search of its own.
    auto &services = PrefsWindowServices::shared();
    if (!services.discoverFlexRadio)
        return;
    // One listener at a time: a second one on the port would answer the same
    // press with "not found" beside the radio the first one found.
    const QPointer<QPushButton> button(buttonAuxTciDiscover);
    // The button belongs to the model panel, which showAuxView() deletes when another model is
    // picked. A search can outlast it, so the button is held by a guarded pointer of its own,
    // separate from the one to the page.
    if (button)
        button->setEnabled(false);
    const auto ended = [button] {
        if (button)
            button->setEnabled(true);
    };
    const QPointer<PrefsPageRadio> self(this);
    services.discoverFlexRadio(
        this, m_radio.radio(),
        [self, ended](const QHash<QString, QString> &payload) {
            // The button is released before the result is handled, because flexFound() can wait in
            // a modal question for as long as the user likes.
            ended();
            if (self)
                self->flexFound(payload);
        },
        [self, ended](const QString &text) {
            ended();
            if (self)
                self->alert({tr("Error"), text});
        });
}

// Offers a found radio to the user and takes over its address after a Yes. Nothing is stored or
// shown in the fields if the data is unusable, the user declines, or m_radio refuses it.
void PrefsPageRadio::flexFound(const QHash<QString, QString> &payload)
{
    // Only an address and a port that a link can use fill the fields.
    if (!usableDiscoveredRadio(payload))
        return;
    const QString nickname = payload.contains(QStringLiteral("nickname")) ? payload.value(QStringLiteral("nickname"))
                                                                           : QStringLiteral("?");
    const QString ip = payload.value(QStringLiteral("ip")).trimmed();
    const QString port = payload.value(QStringLiteral("port")).trimmed();
    // The texts are passed to a single arg() call, which replaces all markers in one pass. With
    // chained calls a "%2" inside a model name received from the network would itself be replaced
    // by the next argument.
    const PrefsAlert question{QStringLiteral("Radio %1 (%2) found at %3:%4 ")
                                  .arg(cutDeviceName(payload.value(QStringLiteral("model"))), cutDeviceName(nickname), ip,
                                       port),
                              tr("Should I fill in tcp/ip data for this radio?")};
    auto &services = PrefsWindowServices::shared();
    bool yes = false;
    if (services.askYesCancel) {
        yes = services.askYesCancel(window(), question);
    } else {
        // Unlike alert(), this question needs its answer before going on, so the box runs its own
        // event loop and can live on the stack. Anything other than the Yes button, including
        // closing the box, counts as no.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tavrikon"), question.message, QMessageBox::NoButton,
                        window());
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(question.informative);
        QPushButton *yesButton = box.addButton(tr("Yes"), QMessageBox::AcceptRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.exec();
        yes = box.clickedButton() == yesButton;
    }
    // The evaluation order matters: takeDiscoveredRadio() is reached only after a Yes, and its
    // false result stops the fields from being filled.
    if (!yes || !m_radio.takeDiscoveredRadio(payload))
        return;
    popTrxInterface->setCurrentIndex(1);
    // Setting the popup emits no activated signal, so the view and title are updated by this call.
    // It passes false because the payload has already been handed to m_radio.
    interfaceChosen(1, false);
    textTrxTcpHost->setText(ip);
    textTrxTcpPort->setText(port);
}

} // namespace tvk::prefs
