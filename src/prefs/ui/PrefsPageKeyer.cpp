/*
 * Builds the keyer page in code and keeps its widgets in step with m_keyer, which takes the
 * changes. Small helpers create the CW and RTTY widgets and enter each one in a map under its
 * settings key, so load() can fill them by walking the maps and a handler knows what to store from
 * the key it captured. While load() runs, m_loading stops the checkbox and slider handlers from
 * storing the values being shown; the combo boxes need no such guard, because they listen to
 * activated, which Qt sends for a user's choice and not for setCurrentIndex. Serial ports that
 * come or go refill the two port popups outside load().
 */
#include "prefs/ui/PrefsPageKeyer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/SerialPortManager.h"
#include "platform/UserDefaults.h"
#include "prefs/ui/PrefsPageRadio.h"

namespace tvk::prefs {

// Creates and connects the widgets but reads no settings, so the radio types stay empty and no
// stored value shows until load() has run. The page keeps ws as a reference, so the working set
// has to outlive it.
PrefsPageKeyer::PrefsPageKeyer(PrefsWorkingSet &ws, FieldFactory makeField, QWidget *parent)
    : QWidget(parent), m_ws(ws), m_keyer(ws), m_makeField(std::move(makeField))
{
    setObjectName(QStringLiteral("pageKeyer"));
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *v = new QVBoxLayout(content);

    // ---- microHAM
    auto *mh = new QGroupBox(tr("microHAM"), content);
    auto *mhForm = new QFormLayout(mh);
    popMicroHamPort = prefsComboBox(mh, QStringLiteral("popMicroHamPort"), {});
    connect(popMicroHamPort, &QComboBox::activated, this,
            [this](int i) { m_keyer.microHamPortChanged(i, popMicroHamPort->itemText(i)); });
    mhForm->addRow(tr("Port:"), popMicroHamPort);
    // Makes one microHAM switch. The guard on m_loading sits here, so the onChange functions
    // passed in can write without testing it. The object name and the map key are the same
    // settings key, and load() later reads the stored value by that key.
    auto mhCheck = [this, mh, mhForm](const QString &key, const QString &title, std::function<void(bool)> onChange) {
        auto *c = new QCheckBox(title, mh);
        c->setObjectName(key);
        connect(c, &QCheckBox::toggled, this, [this, onChange](bool on) {
            if (!m_loading)
                onChange(on);
        });
        microHamChecks.insert(key, c);
        mhForm->addRow(c);
    };
    for (const auto &[key, title] : QList<QPair<QString, QString>>{
             {QStringLiteral("MircroHamModeFollowsTrxMode"), tr("Keyer mode follows the radio's mode")},
             {QStringLiteral("MicroHamUseFskForRtty"), tr("RTTY as FSK")},
             {QStringLiteral("MicroHamSendTrxData"), tr("Send the radio's frequency to the device")}})
        mhCheck(key, title, [this, key](bool on) { m_keyer.microHamOptionChanged(key, on); });
    popMicroHamTrxType = prefsComboBox(mh, QStringLiteral("popMicroHamTrxType"), {});
    connect(popMicroHamTrxType, &QComboBox::activated, this, [this](int i) { m_keyer.microHamTrxTypeChanged(i); });
    mhForm->addRow(tr("Radio type:"), popMicroHamTrxType);
    // The list starts at address 1, so a row's index is one less than its address: index 0 shows
    // 0x01, index 147 shows 0x94 and index 254, the last, shows 0xFF. The handler below passes on
    // the index and load() reads it back as an index, so an entry added in front would shift the
    // stored choices.
    QStringList addresses;
    for (int a = 1; a <= 255; ++a)
        addresses << QStringLiteral("0x") + QStringLiteral("%1").arg(a, 2, 16, QLatin1Char('0')).toUpper();
    popMicroHamIcomAddress = prefsComboBox(mh, QStringLiteral("popMicroHamIcomAddress"), addresses);
    connect(popMicroHamIcomAddress, &QComboBox::activated, this,
            [this](int i) { m_keyer.microHamCatValueChanged(QStringLiteral("MicroHamIcomAddress"), i); });
    mhForm->addRow(tr("CI-V address:"), popMicroHamIcomAddress);
    // The index is what gets passed on, so the order of these four entries is part of the stored
    // setting.
    popMicroHamDogitalRule = prefsComboBox(mh, QStringLiteral("popMicroHamDogitalRule"),
                                            {tr("Off"), tr("Digital modes as data"), tr("Digital modes as FSK"),
                                             tr("Digital modes as AFSK")});
    connect(popMicroHamDogitalRule, &QComboBox::activated, this,
            [this](int i) { m_keyer.microHamCatValueChanged(QStringLiteral("MicroHamDigitalRuleIdx"), i); });
    mhForm->addRow(tr("Digital rule:"), popMicroHamDogitalRule);
    // These three share microHamCatValueChanged with the CI-V address and the digital rule, while
    // the switches above and the memory switches below each go to a method of their own. A new
    // switch has to join the loop whose method handles its key.
    for (const auto &[key, title] : QList<QPair<QString, QString>>{
             {QStringLiteral("MicroHamSimulateAI"), tr("Simulate the radio's auto-information")},
             {QStringLiteral("MicroHamUseDecoder"), tr("Use the device's CAT decoder")},
             {QStringLiteral("MicroHamDontInterfere"), tr("Do not interfere")}})
        mhCheck(key, title, [this, key](bool on) { m_keyer.microHamCatValueChanged(key, on); });
    for (const auto &[key, title] : QList<QPair<QString, QString>>{
             {QStringLiteral("MicroHamMsgForCw"), tr("CW memories from the device")},
             {QStringLiteral("MicroHamMsgForFsk"), tr("RTTY memories from the device")}})
        mhCheck(key, title, [this, key](bool on) { m_keyer.microHamMemoryOptionChanged(key, on); });
    v->addWidget(mh);

    // ---- CW keyer
    auto *cw = new QGroupBox(tr("CW keyer"), content);
    auto *cwForm = new QFormLayout(cw);
    // Kept because interfaceState() later hides and shows a whole row of this form, label
    // included.
    m_cwForm = cwForm;
    // Adds one line to the CW form. With a second label given, as for the sliders, both go into a
    // horizontal box where the stretch of 1 lets the slider take the spare width and the value
    // label keep its own.
    auto row = [cwForm](const QString &label, QWidget *w, QLabel *shown = nullptr) {
        if (!shown) {
            cwForm->addRow(label, w);
            return;
        }
        auto *h = new QHBoxLayout;
        h->addWidget(w, 1);
        h->addWidget(shown);
        cwForm->addRow(label, h);
    };
    // interfaceState() tests these indexes by number: 1 and 2 are the two WinKeyer paths and 3 is
    // the radio's keyer. Reordering the entries means changing it too.
    row(tr("CW through:"), cwPop(QStringLiteral("CwInterfaceIdx"),
                                 {tr("None"), tr("WinKeyer on a serial port"), tr("WinKeyer of the microHAM device"),
                                  tr("The radio's keyer")}));
    row(tr("Keyer:"), cwPop(QStringLiteral("CwWinKeyEmulator"), {tr("WinKeyer"), tr("WKmini / WKUSB"), tr("Emulator")}));
    row(tr("Keyer port:"), cwPop(QStringLiteral("CwWinkeyPortName"), {}));
    cwForm->addRow(cwCheck(QStringLiteral("CwUseWkButtons"), tr("Keyer buttons play the memories")));
    row(tr("Key mode:"), cwPop(QStringLiteral("CwKeymodeIdx"), {tr("Iambic B"), tr("Iambic A"), tr("Ultimatic"), tr("Bug")}));
    row(tr("Sidetone:"), cwPop(QStringLiteral("CwSideTonePitchIdx"), {"4000 Hz", "2000 Hz", "1333 Hz", "1000 Hz", "800 Hz",
                                                                       "666 Hz", "571 Hz", "500 Hz", "444 Hz", "400 Hz"}));
    row(tr("Ultimatic priority:"), cwPop(QStringLiteral("CwUltimateIdx"), {tr("Normal"), tr("Dah"), tr("Dit")}));
    row(tr("Paddle hang time:"), cwPop(QStringLiteral("CwHangTimeIdx"), {tr("1 wait"), tr("1.33 waits"), tr("1.66 waits"),
                                                                          tr("2 waits")}));
    // Key, label, lowest and highest slider position. The positions are the stored numbers, not
    // always the figures shown: the PTT times, for instance, count in steps of 10 ms, so 250
    // stands for 2500 ms.
    const QList<std::tuple<QString, QString, int, int>> sliders = {
        {QStringLiteral("CwDitDahRatio"), tr("Dit/dah ratio:"), 33, 66},
        {QStringLiteral("CwWeighting"), tr("Weighting:"), 10, 90},
        {QStringLiteral("CwFarnsworth"), tr("Farnsworth:"), 10, 99},
        {QStringLiteral("CwMinPot"), tr("Lowest speed:"), 5, 99},
        {QStringLiteral("CwMaxPot"), tr("Highest speed:"), 5, 99},
        {QStringLiteral("CwPttLead"), tr("PTT lead:"), 0, 250},
        {QStringLiteral("CwPttTail"), tr("PTT tail:"), 0, 250},
        {QStringLiteral("CwCompensation"), tr("Compensation:"), 0, 250},
        {QStringLiteral("CwFirstExtension"), tr("First extension:"), 0, 250},
        {QStringLiteral("CwWk3ToneFreqency"), tr("WinKeyer 3 sidetone:"), 500, 4000}};
    for (const auto &[key, label, lo, hi] : sliders) {
        // cwSlider() has to come first, since it also creates the value label that the next line
        // looks up in cwSliderLabels.
        QSlider *s = cwSlider(key, lo, hi);
        row(label, s, cwSliderLabels.value(key));
    }
    const QStringList boxTitles = {tr("Paddle watchdog off"), tr("Paddle echo"), tr("Serial echo"), tr("Swap paddles"),
                                   tr("Sidetone for the paddle only"), tr("Auto space"), tr("Contest spacing"),
                                   tr("Sidetone on"), tr("PTT on"), tr("Key output 1"), tr("Key output 2")};
    auto *boxes = new QGridLayout;
    // Eleven boxes, three to a row, with the title picked by the distance from 1131. Tag 1135 has
    // distance 4, so it gets the fifth title and lands in row 1, column 1. The tag is also part of
    // the settings key, so titles and tags have to stay in the same order.
    for (int tag = 1131; tag <= 1141; ++tag)
        boxes->addWidget(cwCheck(QStringLiteral("WinkeyCheck_%1").arg(tag), boxTitles.at(tag - 1131)), (tag - 1131) / 3,
                         (tag - 1131) % 3);
    cwForm->addRow(boxes);
    cwForm->addRow(cwCheck(QStringLiteral("CwWk2CutMode"), tr("WinKeyer 2: cut numbers")));
    cwForm->addRow(cwCheck(QStringLiteral("CwWk2PaddleStatus"), tr("WinKeyer 2: paddle status")));
    QStringList wk2Spaces;
    for (int i = 0; i < 16; ++i)
        wk2Spaces << QString::number(i);
    row(tr("WinKeyer 2 letter space:"), cwPop(QStringLiteral("CwWk2LetterSpaceIdx"), wk2Spaces));
    // Steps of two from 0 to 62 give 32 entries, and the stored index is half the percentage:
    // index 5 shows "10 %". For the WinKeyer 2 list above, index and number are the same.
    QStringList wk3Spaces;
    for (int n = 0; n <= 62; n += 2)
        wk3Spaces << QStringLiteral("%1 %").arg(n);
    row(tr("WinKeyer 3 letter space:"), cwPop(QStringLiteral("CwWk3LetterSpaceIdx"), wk3Spaces));
    row(tr("WinKeyer 3 duty:"), cwPop(QStringLiteral("CwWk3Duty"), {tr("Off"), tr("On")}));
    row(tr("WinKeyer 3 bank:"), cwPop(QStringLiteral("CwWk3Bank"), {tr("Off"), tr("On")}));
    row(tr("WinKeyer 3 user:"), cwPop(QStringLiteral("CwWk3User"), {tr("Off"), tr("On")}));
    row(tr("WinKeyer 3 volume:"), cwPop(QStringLiteral("CwWk3ToneVolumeIdx"), {tr("Low"), tr("High")}));
    auto *x2 = new QHBoxLayout;
    for (int n = 1; n <= 7; ++n)
        x2->addWidget(cwCheck(QStringLiteral("CwWk3X2mode_%1").arg(n), QStringLiteral("X2 %1").arg(n)));
    cwForm->addRow(tr("WinKeyer 3 X2 mode:"), x2);
    labelCwInfo = new QLabel(cw);
    labelCwInfo->setObjectName(QStringLiteral("labelCwInfo"));
    // Plain text keeps Qt from reading anything in the summary, such as a model name with angle
    // brackets, as markup.
    labelCwInfo->setTextFormat(Qt::PlainText);
    labelCwInfo->setWordWrap(true);
    cwForm->addRow(labelCwInfo);
    v->addWidget(cw);

    // ---- RTTY through the keyer
    auto *rtty = new QGroupBox(tr("RTTY through the keyer"), content);
    auto *rttyForm = new QFormLayout(rtty);
    rttyForm->addRow(cwCheck(QStringLiteral("WkRttyUse"), tr("The keyer sends RTTY")));
    rttyForm->addRow(tr("Speed:"), cwPop(QStringLiteral("WkRttyBaudIdx"), {"45.45", "50", "75", "100"}));
    for (const auto &[key, title] : QList<QPair<QString, QString>>{{QStringLiteral("WkRttyReverse"), tr("Reverse")},
                                                                   {QStringLiteral("WkRttyMonitor"), tr("Monitor")},
                                                                   {QStringLiteral("WkRttyAutoCrLf"), tr("Auto CR/LF")},
                                                                   {QStringLiteral("WkRttyFlipKeyPtt"), tr("Flip key and PTT")},
                                                                   {QStringLiteral("WkRttyTxUsos"), tr("Unshift on space")}})
        rttyForm->addRow(cwCheck(key, title));
    rttyForm->addRow(tr("Diddles:"), cwPop(QStringLiteral("WkRttyDiddleIdx"), {tr("None"), tr("LTRS"), tr("BLANK")}));
    rttyForm->addRow(tr("Stop bits:"), cwPop(QStringLiteral("WkRttyStopIdx"), {"1.5", "2"}));
    v->addWidget(rtty);

    // ---- memories
    auto *memories = new QGroupBox(tr("Memories"), content);
    auto *grid = new QGridLayout(memories);
    grid->addWidget(new QLabel(tr("Button")), 0, 1);
    grid->addWidget(new QLabel(tr("CW text")), 0, 2);
    grid->addWidget(new QLabel(tr("Button")), 0, 3);
    grid->addWidget(new QLabel(tr("RTTY text")), 0, 4);
    // Makes one memory field and files it under its tag. The tag is captured by value, because the
    // function given to m_makeField runs long after this loop has ended.
    auto field = [this](int tag) {
        QLineEdit *f = m_makeField(QStringLiteral("textMemory_%1").arg(tag), [this, tag](const QString &t) {
            m_keyer.endEditMemory(tag, t);
            return QString();
        }, false);
        memoryFields.insert(tag, f);
        return f;
    };
    // Four tag ranges run side by side, one per column. Row n = 2 is labelled 3 and holds 1122 (CW
    // button), 1112 (CW text), 1162 (RTTY button) and 1152 (RTTY text). load() works out the
    // settings key from these ranges, so they have to match there.
    for (int n = 0; n < 5; ++n) {
        grid->addWidget(new QLabel(QString::number(n + 1)), n + 1, 0);
        grid->addWidget(field(1120 + n), n + 1, 1);
        grid->addWidget(field(1110 + n), n + 1, 2);
        grid->addWidget(field(1160 + n), n + 1, 3);
        grid->addWidget(field(1150 + n), n + 1, 4);
    }
    v->addWidget(memories);
    v->addStretch();

    // The port manager is shared and not owned by the page. Passing this as the context makes Qt
    // drop both connections when the page is destroyed, so the lambdas cannot run on a deleted
    // page.
    auto &ports = platform::SerialPortManager::shared();
    connect(&ports, &platform::SerialPortManager::portsAdded, this, [this] { serialPortsChanged(); });
    connect(&ports, &platform::SerialPortManager::portsRemoved, this, [this] { serialPortsChanged(); });
}

// Makes a popup whose choice is stored under key, as an index except for the keyer port. The port
// is stored by its name, since its place in the list changes as ports come and go; row 0 or no row
// stores "NIL".
QComboBox *PrefsPageKeyer::cwPop(const QString &key, const QStringList &items)
{
    auto *pop = prefsComboBox(this, key, items);
    connect(pop, &QComboBox::activated, this, [this, key, pop](int i) {
        if (key == QLatin1String("CwWinkeyPortName"))
            m_keyer.setCw(key, i <= 0 ? QStringLiteral("NIL") : pop->itemText(i));
        else
            m_keyer.setCw(key, i);
        // Runs after setCw, and only for the one popup that decides which other rows apply.
        if (key == QLatin1String("CwInterfaceIdx"))
            interfaceState();
    });
    cwPops.insert(key, pop);
    return pop;
}

// Makes a slider together with its value label and enters both under the same key, so that
// showSliderLabel() can find the label by key alone.
QSlider *PrefsPageKeyer::cwSlider(const QString &key, int minimum, int maximum)
{
    auto *s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(key);
    // Set before valueChanged is connected: a new slider stands at 0, so a range such as 33 to 66
    // moves it to 33 at once, and a connected handler would store that as if the user had chosen
    // it.
    s->setRange(minimum, maximum);
    auto *shown = new QLabel(this);
    shown->setMinimumWidth(60);
    cwSliders.insert(key, s);
    cwSliderLabels.insert(key, shown);
    connect(s, &QSlider::valueChanged, this, [this, key](int v) {
        if (!m_loading)
            sliderMoved(key, v);
    });
    return s;
}

QCheckBox *PrefsPageKeyer::cwCheck(const QString &key, const QString &title)
{
    auto *c = new QCheckBox(title, this);
    c->setObjectName(key);
    connect(c, &QCheckBox::toggled, this, [this, key](bool on) {
        if (m_loading)
            return;
        // This one key is stored as the integer 0 or 1, the other switches as a bool.
        m_keyer.setCw(key, key == QLatin1String("CwUseWkButtons") ? QVariant(int(on)) : QVariant(on));
    });
    cwChecks.insert(key, c);
    return c;
}

// Turns a slider position into the text beside it; a key without a label is ignored. The loading
// flag matters only for the weighting, which reads "50%" when loaded and "50 %" once moved.
void PrefsPageKeyer::showSliderLabel(const QString &key, int v, bool loading)
{
    QLabel *shown = cwSliderLabels.value(key);
    if (!shown)
        return;
    // Position 50 is the ratio 1 : 3.0. The ends of the range, 33 and 66, give 1.98 and 3.96 and
    // so show as 1 : 2.0 and 1 : 4.0.
    if (key == QLatin1String("CwDitDahRatio"))
        shown->setText(QStringLiteral("1 : %1").arg(v / 50.0 * 3.0, 0, 'f', 1));
    else if (key == QLatin1String("CwWeighting"))
        shown->setText(loading ? QStringLiteral("%1%").arg(v) : QStringLiteral("%1 %").arg(v));
    else if (key == QLatin1String("CwPttLead") || key == QLatin1String("CwPttTail"))
        shown->setText(QStringLiteral("%1 ms").arg(v * 10));
    else if (key == QLatin1String("CwCompensation") || key == QLatin1String("CwFirstExtension"))
        shown->setText(QStringLiteral("%1 ms").arg(v));
    else if (key == QLatin1String("CwWk3ToneFreqency"))
        shown->setText(QStringLiteral("%1 Hz").arg(v));
    else
        shown->setText(QStringLiteral("%1 wpm").arg(v));
}

// Shows and stores a moved slider, then adjusts the range of the other speed slider if this was
// one of the two.
void PrefsPageKeyer::sliderMoved(const QString &key, int v)
{
    showSliderLabel(key, v, false);
    m_keyer.setCw(key, v);
    // setRange below can push the other slider to a new position, which calls this method again
    // from inside. That inner call still updates its label and stores its value, but stops here,
    // so the two sliders do not go on adjusting each other in turn.
    if (m_coupling)
        return;
    // The two speed sliders keep each other in range.
    m_coupling = true;
    if (key == QLatin1String("CwMinPot")) {
        const SliderRange r = maxSpeedRangeAfterMinMoved(v);
        cwSliders.value(QStringLiteral("CwMaxPot"))->setRange(r.minimum, r.maximum);
    } else if (key == QLatin1String("CwMaxPot")) {
        const SliderRange r = minSpeedRangeAfterMaxMoved(v);
        cwSliders.value(QStringLiteral("CwMinPot"))->setRange(r.minimum, r.maximum);
    }
    m_coupling = false;
}

// Fits the rows to the chosen CW path. The emulator popup can be changed only for the WinKeyer on
// a serial port (1); for the microHAM device (2) it is shown but fixed to the first entry, and for
// the other paths its row is hidden.
void PrefsPageKeyer::interfaceState()
{
    const int path = cwPops.value(QStringLiteral("CwInterfaceIdx"))->currentIndex();
    QComboBox *kind = cwPops.value(QStringLiteral("CwWinKeyEmulator"));
    m_cwForm->setRowVisible(kind, path == 1 || path == 2);
    kind->setEnabled(path == 1);
    // setCurrentIndex sends no activated signal, so this changes what is shown without a call to
    // setCw.
    if (path == 2)
        kind->setCurrentIndex(0);
    labelCwInfo->setVisible(path == 3);
}

// Refills just the two port popups, so other values on the page stay as they are. The microHAM
// choice is looked up in the stored settings.
void PrefsPageKeyer::serialPortsChanged()
{
    serialPortChoices(true);
    fillSerialPortPopup(popMicroHamPort, m_ws.defaults().stringForKey(QStringLiteral("microHamPort")));
    // The keyer port shows what the page holds, saved or not.
    fillSerialPortPopup(cwPops.value(QStringLiteral("CwWinkeyPortName")),
              m_keyer.cw.value(QStringLiteral("CwWinkeyPortName")).toString());
}

// Fills the whole page from the settings. m_keyer is loaded first, because the widgets below take
// their values from its cw map and its list of radio types.
void PrefsPageKeyer::load()
{
    m_loading = true;
    auto &d = m_ws.defaults();
    m_keyer.loadRadioTypes(QStringLiteral(":/MKII_TRCVR.txt"));
    m_keyer.load();
    popMicroHamTrxType->clear();
    for (const MkIITrxType &t : m_keyer.mkIITrxTypes)
        popMicroHamTrxType->addItem(t.title);
    // Compared as a 64-bit number before it is narrowed: 4294967297 would turn into 1 as an int
    // and pass for a valid row. A type outside the list leaves the popup without a selection,
    // while the popups below fall back to their first entry.
    const qint64 type = d.integerForKey(QStringLiteral("MicroHamTrxType"));
    popMicroHamTrxType->setCurrentIndex(type >= 0 && type < popMicroHamTrxType->count() ? int(type) : -1);
    const qint64 address = d.integerForKey(QStringLiteral("MicroHamIcomAddress"));
    popMicroHamIcomAddress->setCurrentIndex(address >= 0 && address < 255 ? int(address) : 0);
    const qint64 rule = d.integerForKey(QStringLiteral("MicroHamDigitalRuleIdx"));
    popMicroHamDogitalRule->setCurrentIndex(rule >= 0 && rule < popMicroHamDogitalRule->count() ? int(rule) : 0);
    for (auto it = microHamChecks.begin(); it != microHamChecks.end(); ++it)
        it.value()->setChecked(d.boolForKey(it.key()));
    fillSerialPortPopup(popMicroHamPort, d.stringForKey(QStringLiteral("microHamPort")));
    fillSerialPortPopup(cwPops.value(QStringLiteral("CwWinkeyPortName")), m_keyer.cw.value(QStringLiteral("CwWinkeyPortName")).toString());
    for (auto it = cwPops.begin(); it != cwPops.end(); ++it) {
        // The port is stored as text and was selected just above. Read as a number, a name such as
        // "COM3" gives 0, and the popup would jump back to its first row.
        if (it.key() == QLatin1String("CwWinkeyPortName"))
            continue;
        const qint64 i = m_keyer.cw.value(it.key()).toLongLong();
        it.value()->setCurrentIndex(i >= 0 && i < it.value()->count() ? int(i) : 0);
    }
    for (auto it = cwSliders.begin(); it != cwSliders.end(); ++it) {
        const int v = m_keyer.cw.value(it.key()).toInt();
        it.value()->setValue(v);
        // Set directly, because the slider's own handler is held back by m_loading and Qt sends no
        // signal at all when the value stays the same.
        showSliderLabel(it.key(), v, true);
    }
    for (auto it = cwChecks.begin(); it != cwChecks.end(); ++it)
        it.value()->setChecked(m_keyer.cw.value(it.key()).toBool());
    for (auto it = memoryFields.begin(); it != memoryFields.end(); ++it) {
        const int tag = it.key();
        // The tag ranges are tested from low to high, so each test needs only an upper bound: 1112
        // gives CwMemory_1112, 1122 CwMemoryButton_1122, 1152 RttyMemory_1152 and 1162
        // RttyMemoryButton_1162.
        const QString key = tag < 1120   ? QStringLiteral("CwMemory_%1").arg(tag)
                            : tag < 1150 ? QStringLiteral("CwMemoryButton_%1").arg(tag)
                            : tag < 1160 ? QStringLiteral("RttyMemory_%1").arg(tag)
                                         : QStringLiteral("RttyMemoryButton_%1").arg(tag);
        // A key with neither a stored value nor a default leaves the field's text alone instead of
        // blanking it.
        if (d.hasStoredValue(key) || !d.objectForKey(key).isNull())
            it.value()->setText(d.stringForKey(key));
    }
    // Has to follow the loop over cwPops, since it goes by the entry now selected for the CW path.
    interfaceState();
    makeCwInfo(m_model);
    m_loading = false;
}

// Remembers the model so that load() can build the text again without being told it. The text is
// set even while the label is hidden; interfaceState() alone decides whether it shows.
void PrefsPageKeyer::makeCwInfo(const QString &model)
{
    m_model = model;
    labelCwInfo->setText(cwInfoText(model));
}

} // namespace tvk::prefs
