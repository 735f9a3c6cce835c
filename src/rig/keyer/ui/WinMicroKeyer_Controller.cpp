/*
 * Builds, fills, stores and transmits the settings form shared by the microKEYER and digiKEYER
 * windows. The table mhsettings::controls() drives it: building, loading, saving and resetting
 * walk that table, and the digiKEYER form skips entries without a dkName. Widgets sit in
 * m_controls under the table's microKEYER name in both forms. A subclass constructor calls build()
 * and then loadSettingFromPrefs(), since loading writes into widgets that build() makes. Apply and
 * Save collect the widgets into one byte block for the router, and two further buttons open the
 * message editor.
 */
#include "rig/keyer/ui/WinMicroKeyer_Controller.h"

#include "common/ui/NamedColors.h"
#include "platform/UserDefaults.h"
#include "rig/keyer/MicroHam.h"
#include "rig/keyer/MicroHamSettings.h"
#include "rig/keyer/ui/WinMicroKeyer_CW.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvk::rig::keyer {

namespace {

using mhsettings::ControlKind;

// Three segments choosing one audio route; the value is the segment index.
class MicroKeyerSegments : public QWidget {
public:
    // Adds the buttons with ids 0, 1 and 2, so the checked id is the segment index; it is -1 while
    // none is checked.
    explicit MicroKeyerSegments(QWidget *parent) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        int id = 0;
        for (const QString &t : {QObject::tr("Mic"), QObject::tr("Line"), QObject::tr("Both")}) {
            auto *b = new QRadioButton(t, this);
            m_group.addButton(b, id++);
            row->addWidget(b);
        }
    }
    int selectedSegment() const { return m_group.checkedId(); }
    void setSelectedSegment(int s)
    {
        // An index outside 0 to 2 has no button and leaves the selection as it is.
        if (QAbstractButton *b = m_group.button(s))
            b->setChecked(true);
    }

private:
    QButtonGroup m_group;
};

// Item titles of the pop-up menus (only the baud, address and speed titles carry meaning).
QStringList microKeyerPopItems(const QString &name)
{
    // The caller passes the microKEYER name of the control in both windows. The position of a
    // title is the value that gets stored, so reordering a list changes what saved settings
    // select. An unknown name gives an empty menu.
    if (name == u"popCivAddress")
        return mhsettings::civAddressTitles();
    if (name == u"popKbSpeedStep")
        return mhsettings::speedStepTitles();
    if (name == u"popCivBaud" || name == u"popIlinkBaud")
        return mhsettings::baudTitles();
    if (name == u"popCwSideTone")
        return {"Off", "Paddle only", "Always", "400 Hz", "500 Hz", "600 Hz", "700 Hz", "800 Hz"};
    if (name == u"popModeKeyereMode")
        return {"Iambic A", "Iambic B", "Ultimatic", "Straight"};
    if (name == u"popKbLayout")
        return {"US", "German", "Czech"};
    if (name == u"popiLinkSmorf")
        return {"Off", "Mode 1", "Mode 2", "Mode 3"};
    if (name == u"popDisplayUpperLine" || name == u"popDisplayLowerLine")
        return {"Text", "Frequency", "Mode", "Voltage"};
    if (name == u"popAudioFrontMic")
        return {"Front", "Rear", "Auto"};
    if (name == u"popCivFunction" || name == u"popIlinkFunction")
        return {"Off", "CI-V", "Band data", "Both"};
    if (name.startsWith(u"popKbF")) {
        QStringList items{"None"};
        for (int i = 1; i <= 26; ++i)
            items << QStringLiteral("Function %1").arg(i);
        return items;
    }
    return {};
}

// "checkFskDiddle" → "Fsk Diddle".
QString microKeyerCaption(const QString &name)
{
    QString s = name;
    // Only the first matching prefix goes, and further down a space is put before a capital that
    // follows a non-capital: checkPtt2Digi gives "Ptt2 Digi".
    for (const char *p : {"check", "pop", "seg", "slider", "stepper"})
        if (s.startsWith(QLatin1String(p))) {
            s = s.mid(int(qstrlen(p)));
            break;
        }
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (i > 0 && s[i].isUpper() && !s[i - 1].isUpper())
            out += u' ';
        out += s[i];
    }
    return out;
}

const char *const kMicroKeyerSteppersWithLabels[] = {"stepperPttLnaPttTail", "stepperPttPaPttTail",
                                                     "stepperPttTrDelay", "stepperPttPttDelay",
                                                     "stepperDisplayTime"};

} // namespace

// The block starts as zeros, 43 bytes for the digiKEYER and 44 for the microKEYER, and is replaced
// whenever makeAllBytes() runs. Calling build() is left to the subclass constructors.
MicroHamKeyerSettingsWindow::MicroHamKeyerSettingsWindow(bool digi, QWidget *parent)
    : QWidget(parent, Qt::Window), m_digi(digi), m_x(digi ? 43 : 44, '\0')
{
    common::applyWindowBackground(this);
    // One entry per row of the event table. Loops index it from 0 to 25 without a size test, so
    // the list must keep 26 entries.
    m_eventsOnLine = QList<int>(26, 0);
}

MicroHamKeyerSettingsWindow::~MicroHamKeyerSettingsWindow() = default;

void MicroHamKeyerSettingsWindow::build()
{
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *form = new QFormLayout(inner);
    for (const mhsettings::Control &c : mhsettings::controls()) {
        if (m_digi && !c.dkName)
            continue;
        // name is the key for m_controls and keyOf() in both forms; outlet is only the object name
        // and the source of the caption, and may differ on the digiKEYER.
        const QString name = QLatin1String(c.name);
        const QString outlet = QLatin1String(m_digi ? c.dkName : c.name);
        QWidget *w = nullptr;
        switch (c.kind) {
        case ControlKind::Check:
            w = new QCheckBox(microKeyerCaption(outlet), inner);
            break;
        case ControlKind::Pop: {
            auto *box = new QComboBox(inner);
            box->addItems(microKeyerPopItems(name));
            // makeAllBytes() reads this item data rather than the index, so without it the tag
            // would be 0 for every choice.
            if (name == u"popIlinkFunction")
                for (int i = 0; i < box->count(); ++i)
                    box->setItemData(i, i);  // the item tag the block carries
            w = box;
            break;
        }
        case ControlKind::Segment:
            w = new MicroKeyerSegments(inner);
            break;
        case ControlKind::Slider: {
            auto *slider = new QSlider(Qt::Horizontal, inner);
            slider->setRange(0, c.maximum);
            w = slider;
            break;
        }
        case ControlKind::Stepper: {
            auto *spin = new QSpinBox(inner);
            spin->setRange(0, c.maximum);
            w = spin;
            break;
        }
        }
        w->setObjectName(outlet);
        m_controls.insert(name, w);
        if (c.kind == ControlKind::Check)
            form->addRow(w);
        else
            form->addRow(microKeyerCaption(outlet), w);
        if (c.kind == ControlKind::Stepper) {
            auto *label = new QLabel(inner);
            form->addRow(QString(), label);
            m_stepperLabels.insert(name, label);
            connect(static_cast<QSpinBox *>(w), &QSpinBox::valueChanged, this,
                    [this, name] { stepperChanged(name, false); });
        }
    }
    // Gives the labels their object names; value() returns null for a stepper this form lacks.
    // stepperPttPttDelay becomes labelPttDelay, so the names cannot be derived by just replacing
    // the prefix.
    for (const char *s : kMicroKeyerSteppersWithLabels)
        if (QLabel *l = m_stepperLabels.value(QLatin1String(s)))
            l->setObjectName(QLatin1String(s) == u"stepperPttLnaPttTail"  ? "labelPttLnaPttTail"
                             : QLatin1String(s) == u"stepperPttPaPttTail" ? "labelPttPaPttTail"
                             : QLatin1String(s) == u"stepperPttTrDelay"   ? "labelPttTrDelay"
                             : QLatin1String(s) == u"stepperPttPttDelay"  ? "labelPttDelay"
                                                                          : "labelDisplayTime");
    if (!m_digi) {
        m_textMessageUpperLine = new QLineEdit(QStringLiteral("Hello World"), inner);
        m_textMessageUpperLine->setObjectName(QStringLiteral("textMessageUpperLine"));
        m_textMessageLowerLine = new QLineEdit(WinMicroKeyer_Controller::kResetLowerLine, inner);
        m_textMessageLowerLine->setObjectName(QStringLiteral("textMessageLowerLine"));
        form->addRow(tr("Display line 1"), m_textMessageUpperLine);
        form->addRow(tr("Display line 2"), m_textMessageLowerLine);
        m_tableLineEvent = new QTableWidget(26, 2, inner);
        m_tableLineEvent->setObjectName(QStringLiteral("tableLineEvent"));
        m_tableLineEvent->setHorizontalHeaderLabels({tr("Event"), tr("Line")});
        m_tableLineEvent->horizontalHeader()->setStretchLastSection(true);
        m_tableLineEvent->setMinimumHeight(200);
        // Column 0 names the event and is read-only; column 1 holds a spin box from 0 to 2 whose
        // changes go straight into m_eventsOnLine, the list that is saved and sent.
        for (int row = 0; row < 26; ++row) {
            auto *item = new QTableWidgetItem(mhsettings::displayEvents().at(row));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_tableLineEvent->setItem(row, 0, item);
            auto *spin = new QSpinBox(m_tableLineEvent);
            spin->setRange(0, 2);
            m_tableLineEvent->setCellWidget(row, 1, spin);
            connect(spin, &QSpinBox::valueChanged, this, [this, row](int v) { m_eventsOnLine[row] = v; });
        }
        form->addRow(m_tableLineEvent);
        // Only the microKEYER III has the OOK boxes.
        for (const char *n : {"checkCwOok", "checkFskOok"})
            m_controls.value(QLatin1String(n))->setEnabled(false);
    }
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    auto *buttons = new QHBoxLayout;
    const struct {
        const char *name;
        const char *title;
        void (MicroHamKeyerSettingsWindow::*action)();
    } actions[] = {{"buttonReset", "Reset", &MicroHamKeyerSettingsWindow::buttonResetPushed},
                   {"buttonEditCw", "CW Messages…", &MicroHamKeyerSettingsWindow::buttonEditCwPushed},
                   {"buttonEditFsk", "FSK Messages…", &MicroHamKeyerSettingsWindow::buttonEditFskPushed},
                   {"buttonApply", "Apply", &MicroHamKeyerSettingsWindow::buttonApplyPushed},
                   {"buttonSave", "Save", &MicroHamKeyerSettingsWindow::buttonSavePushed}};
    for (const auto &a : actions) {
        auto *b = new QPushButton(tr(a.title), this);
        b->setObjectName(QLatin1String(a.name));
        // Copied out because a refers to the local table, which is gone when a click arrives.
        const auto action = a.action;
        connect(b, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    resize(560, 720);
}

// The casts find the widget type, and a null widget fails them all, so an unknown name gives 0. A
// popup without items gives -1. MicroKeyerSegments has no Q_OBJECT, so qobject_cast cannot pick it
// out and dynamic_cast is used.
int MicroHamKeyerSettingsWindow::controlValue(const QString &name) const
{
    QWidget *w = m_controls.value(name);
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return c->isChecked() ? 1 : 0;
    if (auto *p = qobject_cast<QComboBox *>(w))
        return p->currentIndex();
    if (auto *s = qobject_cast<QSlider *>(w))
        return s->value();
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return s->value();
    if (auto *s = dynamic_cast<MicroKeyerSegments *>(w))
        return s->selectedSegment();
    return 0;
}

// Sliders and spin boxes clamp a value to their range, segments ignore an index they lack, and an
// unknown name does nothing. A change emits the widget's signals, so callers that fill the whole
// form block them first.
void MicroHamKeyerSettingsWindow::setControlValue(const QString &name, int value)
{
    QWidget *w = m_controls.value(name);
    if (auto *c = qobject_cast<QCheckBox *>(w))
        c->setChecked(value != 0);
    else if (auto *p = qobject_cast<QComboBox *>(w))
        p->setCurrentIndex(value >= 0 && value < p->count() ? value : 0);  // an index off the menu: the first item
    else if (auto *s = qobject_cast<QSlider *>(w))
        s->setValue(value);
    else if (auto *s = qobject_cast<QSpinBox *>(w))
        s->setValue(value);
    else if (auto *s = dynamic_cast<MicroKeyerSegments *>(w))
        s->setSelectedSegment(value);
}

QString MicroHamKeyerSettingsWindow::keyOf(const QString &name) const
{
    for (const mhsettings::Control &c : mhsettings::controls())
        if (name == QLatin1String(c.name))
            return QLatin1String(m_digi ? c.dkKey : c.mkKey);
    return {};
}

// Refreshes the text that goes with a stepper. Four of the five count in steps of 10 ms, so 12
// reads "120 ms", while stepperPttTrDelay is shown unscaled, 12 as "12 ms". afterReset changes
// only the capital T in the display time label.
void MicroHamKeyerSettingsWindow::stepperChanged(const QString &name, bool afterReset)
{
    QLabel *label = m_stepperLabels.value(name);
    if (!label)
        return;
    const int v = controlValue(name);
    if (name == u"stepperPttLnaPttTail")
        label->setText(QStringLiteral("LNA PTT tail: %1 ms").arg(v * 10));
    else if (name == u"stepperPttPaPttTail")
        label->setText(QStringLiteral("PA PTT tail: %1 ms").arg(v * 10));
    else if (name == u"stepperPttTrDelay")
        label->setText(QStringLiteral("TX delay: %1 ms").arg(v));
    else if (name == u"stepperPttPttDelay")
        label->setText(QStringLiteral("PTT delay: %1 ms").arg(v * 10));
    else if (name == u"stepperDisplayTime")
        label->setText((afterReset ? QStringLiteral("Display Time: %1 ms") : QStringLiteral("Display time: %1 ms"))
                           .arg(v * 10));
}

void MicroHamKeyerSettingsWindow::loadSettingFromPrefs()
{
    auto &d = platform::UserDefaults::standard();
    if (!m_digi) {
        const QVariantList events = d.arrayForKey(QStringLiteral("MK_EventsOnLine"));
        // A stored list shorter than 26 is dropped as a whole and gives zeros; single values are
        // clamped, so 5 becomes 2.
        for (int i = 0; i < 26; ++i)
            m_eventsOnLine[i] = events.size() >= 26 ? qBound(0, events.at(i).toInt(), 2) : 0;
    }
    for (const mhsettings::Control &c : mhsettings::controls()) {
        if (m_digi && !c.dkName)
            continue;
        const QString name = QLatin1String(c.name);
        // The OOK boxes are read only for the microKEYER III form.
        if (!m_digi && (name == u"checkCwOok" || name == u"checkFskOok"))
            continue;
        // Blocked so that filling a stepper does not run stepperChanged() through its signal; the
        // labels are refreshed together after the loop.
        const QSignalBlocker block(m_controls.value(name));
        setControlValue(name, int(d.integerForKey(keyOf(name))));
    }
    for (auto it = m_stepperLabels.cbegin(); it != m_stepperLabels.cend(); ++it)
        stepperChanged(it.key(), true);
    // Loading words this label as T/R delay where stepperChanged() writes TX delay, so it has to
    // come after the loop that sets the labels.
    if (QLabel *l = m_stepperLabels.value(QStringLiteral("stepperPttTrDelay")))
        l->setText(QStringLiteral("T/R delay: %1 ms").arg(controlValue(QStringLiteral("stepperPttTrDelay"))));
    if (!m_digi) {
        if (d.objectForKey(QStringLiteral("MK_UpperLineText")).isValid())
            m_textMessageUpperLine->setText(d.stringForKey(QStringLiteral("MK_UpperLineText")));
        // saveSettingToPrefs() uses this exact spelling of the key; changing one side alone would
        // lose the stored text.
        if (d.objectForKey(QStringLiteral("MK_LoweLineText")).isValid())
            m_textMessageLowerLine->setText(d.stringForKey(QStringLiteral("MK_LoweLineText")));
        for (int row = 0; row < 26; ++row) {
            auto *spin = static_cast<QSpinBox *>(m_tableLineEvent->cellWidget(row, 1));
            const QSignalBlocker block(spin);
            spin->setValue(m_eventsOnLine[row]);
        }
    }
}

// Writes the controls of this form under the keys that loadSettingFromPrefs() reads. The
// microKEYER gets here through Save, the digiKEYER when its window closes.
void MicroHamKeyerSettingsWindow::saveSettingToPrefs()
{
    auto &d = platform::UserDefaults::standard();
    for (const mhsettings::Control &c : mhsettings::controls()) {
        if (m_digi && !c.dkName)
            continue;
        const QString name = QLatin1String(c.name);
        d.setInteger(keyOf(name), controlValue(name));
    }
    if (!m_digi) {
        QVariantList events;
        for (int e : m_eventsOnLine)
            events << e;
        d.setObject(QStringLiteral("MK_EventsOnLine"), events);
        d.setString(QStringLiteral("MK_UpperLineText"), m_textMessageUpperLine->text());
        d.setString(QStringLiteral("MK_LoweLineText"), m_textMessageLowerLine->text());
    }
}

// Gathers the widget values under their microKEYER names, whichever form is open, and lets
// mhsettings lay out the bytes. On a form without popIlinkFunction the tag keeps its default from
// BlockInput.
void MicroHamKeyerSettingsWindow::makeAllBytes()
{
    mhsettings::BlockInput in;
    in.digi = m_digi;
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it)
        in.values.insert(it.key(), controlValue(it.key()));
    in.eventsOnLine = m_eventsOnLine;
    if (auto *f = qobject_cast<QComboBox *>(m_controls.value(QStringLiteral("popIlinkFunction"))))
        in.iLinkFunctionTag = f->currentData().toInt();
    m_x = mhsettings::makeAllBytes(in);
}

// Sends the form as one block, then for the microKEYER the two display lines, numbered 0 and 1.
// Command 9 is Apply and 8 is Save, and only 8 also writes the user defaults. The digiKEYER
// returns after the block, as its defaults are written on close. With no router the method ends
// before anything is sent or stored.
void MicroHamKeyerSettingsWindow::applyOrSave(quint8 command)
{
    MicroHam *router = microHamProvider()(false);
    if (!router)
        return;
    makeAllBytes();
    router->sendCommand(command, m_x);
    if (m_digi)
        return;
    router->sendCommand(0x2E, mhsettings::displayLineParameter(0, m_textMessageUpperLine->text()));
    router->sendCommand(0x2E, mhsettings::displayLineParameter(1, m_textMessageLowerLine->text()));
    if (command == 8)
        saveSettingToPrefs();
}

void MicroHamKeyerSettingsWindow::buttonApplyPushed() { applyOrSave(9); }
void MicroHamKeyerSettingsWindow::buttonSavePushed() { applyOrSave(8); }

// Puts reset values into the form only; the router gets them with the next Apply or Save. A
// negative reset value in the table means that the control keeps what it has.
void MicroHamKeyerSettingsWindow::buttonResetPushed()
{
    for (const mhsettings::Control &c : mhsettings::controls()) {
        if ((m_digi && !c.dkName) || c.reset < 0)
            continue;
        // The digiKEYER's PTT box starts off.
        const int value = m_digi && QLatin1String(c.name) == u"checkPtt2Digi" ? 0 : c.reset;
        const QSignalBlocker block(m_controls.value(QLatin1String(c.name)));
        setControlValue(QLatin1String(c.name), value);
    }
    for (auto it = m_stepperLabels.cbegin(); it != m_stepperLabels.cend(); ++it)
        stepperChanged(it.key(), true);
    if (!m_digi) {
        m_eventsOnLine = mhsettings::displayEventResets();
        for (int row = 0; row < 26; ++row) {
            auto *spin = static_cast<QSpinBox *>(m_tableLineEvent->cellWidget(row, 1));
            const QSignalBlocker block(spin);
            spin->setValue(m_eventsOnLine[row]);
        }
        m_textMessageUpperLine->setText(QStringLiteral("Hello World"));
        m_textMessageLowerLine->setText(WinMicroKeyer_Controller::kResetLowerLine);
    }
}

// Opens a fresh editor for one of the four message sets. Flags and start command are put in place
// before windowDidLoad(), which picks the keys from the flags. Exactly one flag comes out true: on
// a digiKEYER with cw false it is dk_Fsk, and message 1 is stored with command 32.
void MicroHamKeyerSettingsWindow::openEditor(bool cw)
{
    if (m_winCW)
        m_winCW->deleteLater();
    auto *editor = new WinMicroKeyer_CW(
        [](quint8 command, const QByteArray &parameter) {
            // The router is looked up at each save, so it may come or go while the editor is open.
            if (MicroHam *router = microHamProvider()(false))
                router->sendCommand(command, parameter);
        },
        this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->mk_Cw = !m_digi && cw;
    editor->mk_Fsk = !m_digi && !cw;
    editor->dk_Fsk = m_digi && !cw;
    editor->dk_Cw = m_digi && cw;
    editor->startCommand = cw ? 16 : 32;
    editor->windowDidLoad();
    m_winCW = editor;
    editor->open();
}

void MicroHamKeyerSettingsWindow::buttonEditCwPushed() { openEditor(true); }
void MicroHamKeyerSettingsWindow::buttonEditFskPushed() { openEditor(false); }

WinMicroKeyer_Controller::WinMicroKeyer_Controller(QWidget *parent) : MicroHamKeyerSettingsWindow(false, parent)
{
    setWindowTitle(tr("microHAM microKEYER II"));
    build();
    loadSettingFromPrefs();
}

// Does nothing unless the III form is showing. Going back clears the two OOK boxes as well as
// disabling them, so makeAllBytes() does not carry a III choice over to a II.
void WinMicroKeyer_Controller::makeChangesForMKII()
{
    if (!m_mkIIIForm)
        return;
    m_mkIIIForm = false;
    setWindowTitle(tr("microHAM microKEYER II"));
    for (const char *name : {"checkCwOok", "checkFskOok"}) {
        setControlValue(QLatin1String(name), 0);
        m_controls.value(QLatin1String(name))->setEnabled(false);
    }
}

// loadSettingFromPrefs() skips the two OOK boxes, so their stored values are read here, once the
// product is known to be a III.
void WinMicroKeyer_Controller::makeChangesForMKIII()
{
    m_mkIIIForm = true;
    setWindowTitle(QStringLiteral("microHAM microKEYER III"));
    auto &d = platform::UserDefaults::standard();
    for (const auto &[name, key] : {std::pair{"checkCwOok", "MK_PseudoCw"}, std::pair{"checkFskOok", "MK_PseudoFsk"}}) {
        m_controls.value(QLatin1String(name))->setEnabled(true);
        setControlValue(QLatin1String(name), int(d.integerForKey(QLatin1String(key))));
    }
}

} // namespace tvk::rig::keyer
