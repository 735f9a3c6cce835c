/*
 * Builds the K3, KX3 and KX2 control window with its P3 window, mini window, frequency entry,
 * macro editor and captured-image windows, and wires them to one K3Engine. Clicks turn into engine
 * calls or command strings; the engine's signals lead to refresh() and refreshP3(), which copy its
 * state back into the widgets. Many widgets are found again by object name, so those names tie the
 * build methods to makeModelChanges() and the refresh methods, which must run after them.
 * installElecraftWindows() registers the factory that creates an engine together with its window.
 */
#include "common/ui/FixedPitchFont.h"
#include "rig/elecraft/ui/WinK3Full_Controller.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/ui/NamedColors.h"
#include "platform/AtomicFile.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "rig/core/RigServices.h"
#include "rig/icom/ui/IcomLamps.h"
#include "rig/icom/ui/IcomPopover.h"
#include "common/ui/FileDialogs.h"

namespace tvk::rig::elecraft::ui {

using common::ClickableTextField;
using common::MyClickableBox;
using icom::ui::IcomLamp;
using icom::ui::IcomPopover;
using icom::ui::setLamp;
using platform::NotificationCenter;

namespace {

// The English locale fixes the format whatever the system language: 14025.5 becomes "14,025.500",
// with grouping commas and three decimals, so the last digit is 1 Hz.
QString kHzText(double kHz)
{
    QLocale l(QLocale::English);
    return l.toString(kHz, 'f', 3);
}

// The value is clamped first so that the text keeps to two characters: 7 gives "07", 120 gives
// "99" and -3 gives "00".
QString twoDigits(int v) { return QStringLiteral("%1").arg(std::clamp(v, 0, 99), 2, 10, QLatin1Char('0')); }

// A null widget is ignored, so the result of a name lookup can be passed in directly. Off is shown
// as grey, whichever colour the lamp has when lit.
void lamp(QWidget *w, bool on, IcomLamp colour)
{
    if (w)
        setLamp(w, on ? colour : IcomLamp::Grey);
}

} // namespace

// ==================================================================== image window

WinP3ImageView_Controller::WinP3ImageView_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinP3ImageView_Controller"));
    // Closing deletes the window, so showCapture() needs no delete of its own, and whoever keeps a
    // pointer has to drop it on windowWillClose.
    setAttribute(Qt::WA_DeleteOnClose);
    common::applyWindowBackground(this);
    auto *v = new QVBoxLayout(this);
    m_view = new QLabel(this);
    m_view->setObjectName(QStringLiteral("p3Image"));
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setMinimumSize(480, 272);
    v->addWidget(m_view, 1);
    auto *row = new QHBoxLayout;
    auto *copy = new QPushButton(tr("Copy"), this);
    copy->setObjectName(QStringLiteral("buttonClipboard"));
    auto *save = new QPushButton(tr("Save…"), this);
    save->setObjectName(QStringLiteral("buttonSave"));
    row->addStretch();
    row->addWidget(copy);
    row->addWidget(save);
    v->addLayout(row);
    connect(copy, &QPushButton::clicked, this, &WinP3ImageView_Controller::buttonClipboardPushed);
    connect(save, &QPushButton::clicked, this, &WinP3ImageView_Controller::buttonSavePushed);
}

void WinP3ImageView_Controller::setImage(const QImage &image)
{
    // The image is stored even when it is null. Copy and Save test it later: after an unreadable
    // screen, Save reports that there is no image and Copy leaves the clipboard empty.
    m_image = image;
    if (image.isNull()) {
        m_view->setText(tr("The P3 sent a screen that is no readable bitmap."));
        return;
    }
    m_view->setPixmap(QPixmap::fromImage(image));
}

void WinP3ImageView_Controller::buttonClipboardPushed()
{
    if (QClipboard *c = QGuiApplication::clipboard()) {
        c->clear();
        if (!m_image.isNull())
            c->setImage(m_image);
    }
}

void WinP3ImageView_Controller::saveTo(const QString &path, std::function<void(bool saved, const QString &error)> done)
{
    // One closure reports all outcomes: nothing to save, encoding failed, or the result of the
    // write. It logs failures itself, which matters because buttonSavePushed() passes no `done`.
    const auto said = [done](bool saved, const QString &error) {
        if (!saved)
            qWarning("P3 image not saved: %s", qPrintable(error));
        if (done)
            done(saved, error);
    };
    if (m_image.isNull()) {
        said(false, tr("There is no image to save."));
        return;
    }
    // The PNG is encoded in memory before the path is used, so a failed encoding leaves an
    // existing file as it was.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!m_image.save(&buffer, "PNG")) {
        said(false, tr("The image could not be turned into PNG."));
        return;
    }
    platform::writeFileOnJob(this, path, png, said);
}

void WinP3ImageView_Controller::buttonSavePushed()
{
    // The callback gets the chosen path, and an empty one writes nothing. Filter, save mode and
    // suffix are set before open() shows the dialog; the suffix is added to a name typed without
    // an extension.
    auto *dialog = common::takeFilePanel(this, tr("Save the P3 screen"), [this](const QString &path) {
        if (!path.isEmpty())
            saveTo(path);
    });
    dialog->setNameFilter(tr("PNG image (*.png)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->open();
}

void WinP3ImageView_Controller::closeEvent(QCloseEvent *event)
{
    // The K3 window that made it forgets it.
    emit windowWillClose(this);
    QWidget::closeEvent(event);
}

// ==================================================================== macro editor

K3MacroEditorDialog::K3MacroEditorDialog(const K3MacroSet &macros, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("winMacroEditor"));
    setWindowTitle(tr("Macros"));
    common::applyWindowBackground(this);
    auto *grid = new QGridLayout(this);
    // Fields are indexed by tag: titles from 10, commands from 30, mode commands from 50, so 54
    // slots reach up to tag 53. Slots in the gaps stay null. More than 20 macros would let the
    // titles run into the command range.
    m_fields.resize(54);
    grid->addWidget(new QLabel(tr("Title"), this), 0, 1);
    grid->addWidget(new QLabel(tr("Commands (with their \";\")"), this), 0, 2);
    for (int i = 0; i < K3MacroSet::kMacros; ++i) {
        grid->addWidget(new QLabel(QString::number(i + 1), this), i + 1, 0);
        // value(i) gives an empty text when the set holds fewer entries than the dialog has rows.
        auto *t = new QLineEdit(macros.titles.value(i), this);
        auto *c = new QLineEdit(macros.commands.value(i), this);
        t->setObjectName(QStringLiteral("macroTitle%1").arg(10 + i));
        c->setObjectName(QStringLiteral("macroCommand%1").arg(30 + i));
        t->setMaxLength(12);
        grid->addWidget(t, i + 1, 1);
        grid->addWidget(c, i + 1, 2);
        m_fields[10 + i] = t;
        m_fields[30 + i] = c;
        // A title is reported as soon as its field is left, so the main window's button can change
        // while the editor is still open. Commands have no such signal and are collected by
        // macros() at the end.
        connect(t, &QLineEdit::editingFinished, this, [this, i, t] { emit titleEdited(i, t->text()); });
    }
    static const char *const modeNames[K3MacroSet::kModeMacros] = {"CW", "Data", "SSB", "AM/FM"};
    for (int i = 0; i < K3MacroSet::kModeMacros; ++i) {
        const int row = K3MacroSet::kMacros + 1 + i;
        grid->addWidget(new QLabel(tr("On %1").arg(QLatin1String(modeNames[i])), this), row, 1);
        auto *m = new QLineEdit(macros.modeCommands.value(i), this);
        m->setObjectName(QStringLiteral("macroMode%1").arg(50 + i));
        grid->addWidget(m, row, 2);
        m_fields[50 + i] = m;
    }
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("buttonClosed"));
    grid->addWidget(close, K3MacroSet::kMacros + K3MacroSet::kModeMacros + 1, 2, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Returns null for a tag outside the table and also for one in a gap between the tag ranges.
QLineEdit *K3MacroEditorDialog::field(int tag) const { return tag >= 0 && tag < m_fields.size() ? m_fields[tag] : nullptr; }

K3MacroSet K3MacroEditorDialog::macros() const
{
    K3MacroSet m;
    // Marks the set as the operator's own, which refreshMacroTitles() tests before it puts titles
    // on the buttons.
    m.operatorTexts = true;
    for (int i = 0; i < K3MacroSet::kMacros; ++i) {
        m.titles[i] = m_fields[10 + i]->text();
        m.commands[i] = m_fields[30 + i]->text();
    }
    for (int i = 0; i < K3MacroSet::kModeMacros; ++i)
        m.modeCommands[i] = m_fields[50 + i]->text();
    return m;
}

// ==================================================================== main window

WinK3Full_Controller::WinK3Full_Controller(K3Engine &engine, QWidget *parent)
    : QWidget(parent, Qt::Window), m_engine(&engine)
{
    setObjectName(QStringLiteral("WinK3Full_Controller"));
    common::applyWindowBackground(this);
    // The build methods come first: makeModelChanges() and the refresh calls below look widgets up
    // by name or use members that are set there.
    buildMain();
    buildP3();
    buildMini();
    makeModelChanges();
    connect(m_engine, &K3Engine::stateChanged, this, &WinK3Full_Controller::refresh);
    connect(m_engine, &K3Engine::p3Changed, this, &WinK3Full_Controller::refreshP3);
    // QProgressBar ignores a value above its maximum, so the count is capped. Without that, a
    // surplus byte would leave the bar short of full.
    connect(m_engine, &K3Engine::captureProgress, this, [this](int bytes) {
        m_progCapture->setValue(std::min(bytes, m_progCapture->maximum()));
    });
    connect(m_engine, &K3Engine::p3ImageCaptured, this, &WinK3Full_Controller::showCapture);
    connect(m_engine, &K3Engine::captureEnded, this, &WinK3Full_Controller::captureEnded);
    // The visibility is stored while the link is stopping, because closeFromEngine() hides the
    // mini window and the answer would then be false.
    connect(m_engine, &K3Engine::linkStopping, this, [this] {
        platform::UserDefaults::standard().setBool(QStringLiteral("K3_Win_Mini_open"), m_winMini->isVisible());
    });
    connect(m_engine, &K3Engine::closeRequested, this, &WinK3Full_Controller::closeFromEngine);
    // The list is shared with the other Elecraft windows and reread on a settings change.
    connect(m_engine, &K3Engine::prefsLoaded, this, [this] {
        refreshMemories();
        refreshMacroTitles();
    });
    auto &nc = NotificationCenter::defaultCenter();
    // Both observers capture `this`. The destructor removes them, so that a later notification
    // does not call into a deleted window.
    nc.addObserver(this, notif::ShowWinK3, [this](const QVariant &) { openK3Window(); });
    nc.addObserver(this, notif::ShowWinP3, [this](const QVariant &) { openP3Window(); });
    // Fills the widgets once from what the engine already holds; from here on its signals do it.
    refreshMemories();
    refreshMacroTitles();
    refresh();
    refreshP3();
    if (platform::UserDefaults::standard().boolForKey(QStringLiteral("K3_Win_Mini_open")))
        m_winMini->show();
}

WinK3Full_Controller::~WinK3Full_Controller()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // Image windows have no parent, so Qt does not delete them along with this one. deleteLater()
    // is used rather than close(), so no windowWillClose comes back while this object is being
    // destroyed.
    for (const auto &w : std::as_const(m_imageWindows))
        if (w)
            w->deleteLater();
}

QPushButton *WinK3Full_Controller::panelButton(const char *name, const QString &title, K3Panel action)
{
    // The name is the key under which refresh() finds the button for its lamp, so both spellings
    // must agree letter for letter, as with "butonVfoAPre". The button starts grey, and a click
    // does not light it: the lamp follows the state the engine reports.
    auto *b = new QPushButton(title, this);
    b->setObjectName(QLatin1String(name));
    b->setIcon(icom::ui::lampIcon(IcomLamp::Grey));
    connect(b, &QPushButton::clicked, this, [this, action] {
        if (m_engine)
            m_engine->pushPanel(action);
    });
    return b;
}

void WinK3Full_Controller::addPopOut(QGroupBox *box, const char *buttonName)
{
    // The box's content moves into a pop-out frame and back; one at a time.
    auto *content = box->findChild<QWidget *>(QStringLiteral("content"), Qt::FindDirectChildrenOnly);
    auto *button = new QPushButton(QStringLiteral("⇱"), this);
    button->setObjectName(QLatin1String(buttonName));
    button->setFixedWidth(26);
    button->setToolTip(tr("Show in a pop-out"));
    auto *pop = new IcomPopover(box, content, this);
    // The pop-out frame's name is derived from the button's: "buttonPopVfo_A" gives
    // "popoverVfo_A".
    pop->setObjectName(QString::fromLatin1(buttonName).replace(QStringLiteral("buttonPop"), QStringLiteral("popover")));
    m_popovers.append(pop);
    // The button goes into the box's outer layout, beside the content widget, so it stays in the
    // box while the content is out.
    box->layout()->addWidget(button);
    // The prefix "buttonPop" picks the pop-out buttons from all descendants. Opening one frame
    // disables the buttons of the others, and closing it enables them all again. Another button
    // given that prefix would be switched along with them.
    connect(button, &QPushButton::clicked, this, [this, pop, button] {
        for (auto *b : findChildren<QPushButton *>())
            if (b->objectName().startsWith(u"buttonPop"))
                b->setEnabled(b == button);
        pop->popOut(button);
    });
    connect(pop, &IcomPopover::closed, this, [this] {
        for (auto *b : findChildren<QPushButton *>())
            if (b->objectName().startsWith(u"buttonPop"))
                b->setEnabled(true);
    });
}

void WinK3Full_Controller::buildMain()
{
    const bool k3 = m_engine->model() == K3Model::K3;
    auto *grid = new QGridLayout(this);
    // Each section is a group box whose grid sits in a child widget named "content". addPopOut()
    // finds that child by name and hands it to the pop-out, so controls belong in the grid
    // returned through `inner`; anything put straight into the box would stay behind.
    const auto section = [this](const char *name, const QString &title, QGridLayout *&inner) {
        auto *box = new QGroupBox(title, this);
        box->setObjectName(QStringLiteral("box%1").arg(QLatin1String(name)));
        auto *outer = new QHBoxLayout(box);
        auto *content = new QWidget(box);
        content->setObjectName(QStringLiteral("content"));
        inner = new QGridLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(content, 1);
        return box;
    };

    // VFO A.
    QGridLayout *a = nullptr;
    QGroupBox *boxA = section("Vfo_A", tr("VFO A"), a);
    m_vfoA = new ClickableTextField(this);
    m_vfoA->setObjectName(QStringLiteral("labelVfoAQrg"));
    // The read-out reports its clicks to addValueClicked(), which tells the two VFOs apart by
    // comparing the field pointer.
    m_vfoA->setClickDelegate(this);
    QFont big = m_vfoA->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    m_vfoA->setFont(big);
    m_vfoA->setMinimumWidth(230);
    a->addWidget(m_vfoA, 0, 0, 1, 3);
    m_modeA = new QLabel(this), m_subModeA = new QLabel(this), m_bwA = new QLabel(this), m_centerA = new QLabel(this);
    m_rit = new QLabel(this);
    m_modeA->setObjectName(QStringLiteral("labelVfoAMode"));
    m_subModeA->setObjectName(QStringLiteral("labelVfoASubmode"));
    m_bwA->setObjectName(QStringLiteral("labelVfoABandWidth"));
    m_centerA->setObjectName(QStringLiteral("labelVfoACenter"));
    m_rit->setObjectName(QStringLiteral("labelRit"));
    a->addWidget(m_modeA, 1, 0);
    a->addWidget(m_subModeA, 1, 1);
    a->addWidget(m_rit, 1, 2);
    a->addWidget(m_bwA, 2, 0);
    a->addWidget(m_centerA, 2, 1);
    auto *rowA = new QHBoxLayout;
    rowA->addWidget(panelButton("buttonVfoALock", tr("Lock"), K3Panel::LockA));
    rowA->addWidget(panelButton("butonVfoAPre", tr("Pre"), K3Panel::PreA));
    rowA->addWidget(panelButton("butonVfoAAtt", tr("Att"), K3Panel::AttA));
    rowA->addWidget(panelButton("buttonVfoANb", tr("NB"), K3Panel::NbA));
    rowA->addWidget(panelButton("buttonVfoANr", tr("NR"), K3Panel::NrA));
    a->addLayout(rowA, 3, 0, 1, 3);
    grid->addWidget(boxA, 0, 0);
    addPopOut(boxA, "buttonPopVfo_A");

    // VFO B.
    QGridLayout *b = nullptr;
    QGroupBox *boxB = section("Vfo_B", tr("VFO B"), b);
    m_vfoB = new ClickableTextField(this);
    m_vfoB->setObjectName(QStringLiteral("labelVfoBQrg"));
    m_vfoB->setClickDelegate(this);
    QFont mid = m_vfoB->font();
    mid.setPointSizeF(mid.pointSizeF() * 1.6);
    m_vfoB->setFont(mid);
    m_vfoB->setMinimumWidth(180);
    b->addWidget(m_vfoB, 0, 0, 1, 4);
    m_modeB = new QLabel(this), m_bwB = new QLabel(this), m_split = new QLabel(this);
    m_modeB->setObjectName(QStringLiteral("labelVfoBMode"));
    m_bwB->setObjectName(QStringLiteral("labelVfoBBandWidth"));
    m_split->setObjectName(QStringLiteral("labelSplit"));
    b->addWidget(m_modeB, 1, 0);
    b->addWidget(m_bwB, 1, 1);
    b->addWidget(m_split, 1, 2, 1, 2);
    auto *rowB = new QHBoxLayout;
    rowB->addWidget(panelButton("buttonVfoBLock", tr("Lock"), K3Panel::LockB));
    rowB->addWidget(panelButton("buttonVfoBPre", tr("Pre"), K3Panel::PreB));
    rowB->addWidget(panelButton("butonVfoBAtt", tr("Att"), K3Panel::AttB));
    rowB->addWidget(panelButton("buttonVfoBNb", tr("NB"), K3Panel::NbB));
    rowB->addWidget(panelButton("buttonVfoBNr", tr("NR"), K3Panel::NrB));
    b->addLayout(rowB, 2, 0, 1, 4);
    for (int i = 0; i < 4; ++i) {
        auto *w = new QPushButton(QStringLiteral("—"), this);
        w->setObjectName(QStringLiteral("buttonWidth%1").arg(i + 1));
        w->setEnabled(false);
        // The caption is also the input for the command: the click passes the button's current
        // text to bandwidthButtonCommand(). refresh() writes the captions from bandwidthTitles(),
        // so rewording or translating them in the window would change what is passed. Until
        // refresh() has titles, the button shows a dash and is disabled.
        connect(w, &QPushButton::clicked, this, [this, w] {
            if (m_engine)
                m_engine->sendText(K3Engine::bandwidthButtonCommand(w->text()));
        });
        m_widthButtons.append(w);
        b->addWidget(w, 3, i);
    }
    grid->addWidget(boxB, 0, 1);
    addPopOut(boxB, "buttonPopVfo_B");

    // Panel: split, receivers, messages, on-air.
    QGridLayout *p = nullptr;
    QGroupBox *boxPanel = section("Keyer", tr("Panel"), p);
    p->addWidget(panelButton("butonSplit", tr("Split"), K3Panel::Split), 0, 0);
    p->addWidget(panelButton("buttonAtoB", tr("A>B"), K3Panel::AtoB), 0, 1);
    p->addWidget(panelButton("buttonVfoExchange", tr("A/B"), K3Panel::Exchange), 0, 2);
    p->addWidget(panelButton("buttonSubRx", tr("Sub"), K3Panel::SubRx), 1, 0);
    p->addWidget(panelButton("buttonLink", tr("Link"), K3Panel::Link), 1, 1);
    p->addWidget(panelButton("buttonDiversity", tr("Div"), K3Panel::Diversity), 1, 2);
    p->addWidget(panelButton("buttonModeTest", tr("Test"), K3Panel::ModeTest), 2, 0);
    p->addWidget(panelButton("buttonAbort", tr("Abort"), K3Panel::Abort), 2, 1);
    auto *qrg = new QPushButton(tr("QRG…"), this);
    qrg->setObjectName(QStringLiteral("buttonQrgInput"));
    connect(qrg, &QPushButton::clicked, this, &WinK3Full_Controller::buttonQrgInputPushed);
    p->addWidget(qrg, 2, 2);
    // The six buttons share one call with the numbers 1 to 6, so "Bank 1" passes 5 and "Bank 2"
    // passes 6. Those two get a lamp icon, which refresh() drives on the K3 and makeModelChanges()
    // removes on the KX3.
    for (int i = 0; i < 6; ++i) {
        QString title = tr("M%1").arg(i + 1);
        const char *names[6] = {"buttonMem1", "buttonMem2", "buttonMem3", "buttonMem4", "buttonBank1", "buttonBank2"};
        if (i >= 4)
            title = i == 4 ? tr("Bank 1") : tr("Bank 2");
        auto *m = new QPushButton(title, this);
        m->setObjectName(QLatin1String(names[i]));
        m->setProperty("tag", i + 1);
        if (i >= 4)
            m->setIcon(icom::ui::lampIcon(IcomLamp::Grey));
        connect(m, &QPushButton::clicked, this, [this, i] {
            if (m_engine)
                m_engine->startVoicePlayer(quint8(i + 1));
        });
        p->addWidget(m, 3 + i / 3, i % 3);
    }
    m_onAir = new QLabel(tr("ON AIR"), this);
    m_onAir->setObjectName(QStringLiteral("labelOnAir"));
    m_onAir->setStyleSheet(QStringLiteral("color: white; background: #c62828; padding: 2px 6px;"));
    m_playing = new QLabel(tr("playing"), this);
    m_playing->setObjectName(QStringLiteral("labelPlaying"));
    p->addWidget(m_onAir, 5, 0);
    p->addWidget(m_playing, 5, 1);
    grid->addWidget(boxPanel, 0, 2);
    addPopOut(boxPanel, "buttonPopKeyer");

    // Bands and modes.
    QGridLayout *bands = nullptr;
    QGroupBox *boxBand = section("Band", tr("Band"), bands);
    static const char *const bandTitles[] = {"160", "80", "60", "40", "30", "20", "17", "15", "12", "10", "6"};
    for (int i = 0; i < 11; ++i) {
        // The radio's band numbers: 160 m is 0, 60 m 2 … 6 m 10.
        auto *bb = new QPushButton(QLatin1String(bandTitles[i]), this);
        // The first and last band have names of their own, which makeModelChanges() uses to
        // disable them on the KX2. The others run from buttonBand2 to buttonBand10.
        bb->setObjectName(i == 0 ? QStringLiteral("button160m") : i == 10 ? QStringLiteral("button6m")
                                                                           : QStringLiteral("buttonBand%1").arg(i + 1));
        bb->setProperty("tag", i + 1);
        // bandCommand() gets the button number, which is one above the radio's band number: 60 m
        // has i = 2 and passes 3.
        connect(bb, &QPushButton::clicked, this, [this, i] {
            if (m_engine)
                m_engine->sendText(K3Engine::bandCommand(i + 1));
        });
        bands->addWidget(bb, i / 6, i % 6);
    }
    grid->addWidget(boxBand, 1, 0);
    addPopOut(boxBand, "buttonPopBand");

    QGridLayout *modes = nullptr;
    QGroupBox *boxMode = section("Mode", tr("Mode"), modes);
    static const char *const modeTitles[] = {"CW", "LSB", "USB", "FSK", "PSK", "DATA", "AFSK", "AM", "FM"};
    // The position in the list is the argument: FSK is the fourth title and passes 4 to
    // modeButtonCommand(). Reordering the titles would change what the buttons send.
    for (int i = 0; i < 9; ++i) {
        auto *mb = new QPushButton(QLatin1String(modeTitles[i]), this);
        mb->setObjectName(QStringLiteral("buttonMode%1").arg(i + 1));
        connect(mb, &QPushButton::clicked, this, [this, i] {
            if (m_engine)
                m_engine->sendText(K3Engine::modeButtonCommand(i + 1));
        });
        modes->addWidget(mb, i / 5, i % 5);
    }
    grid->addWidget(boxMode, 1, 1);
    addPopOut(boxMode, "buttonPopMode");

    // Quick memories.
    QGridLayout *mems = nullptr;
    QGroupBox *boxMems = section("Mems", tr("Quick memories"), mems);
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("tableMemories"));
    m_table->setHorizontalHeaderLabels({tr("VFO A"), tr("VFO B"), tr("Mode")});
    m_table->verticalHeader()->setVisible(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumSize(320, 150);
    QFont digits = tvk::common::ui::fixedPitchFont();
    digits.setPointSize(11);
    m_table->setFont(digits);
    mems->addWidget(m_table, 0, 0, 1, 2);
    auto *add = new QPushButton(tr("Add"), this);
    add->setObjectName(QStringLiteral("buttonAddMemory"));
    auto *del = new QPushButton(tr("Delete"), this);
    del->setObjectName(QStringLiteral("buttonMemoryDelete"));
    del->setEnabled(false);
    mems->addWidget(add, 1, 0);
    mems->addWidget(del, 1, 1);
    connect(add, &QPushButton::clicked, this, [this] {
        if (m_engine && m_engine->addMemory())
            refreshMemories();
    });
    connect(del, &QPushButton::clicked, this, [this] {
        if (!m_engine)
            return;
        // All row numbers are gathered first and handed over in one call, so they refer to the
        // same list and none is shifted by an earlier removal. The table is rebuilt after the list
        // has changed.
        QList<int> rows;
        for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
            rows << i.row();
        m_engine->memories().removeRows(rows);
        m_engine->memories().save();
        refreshMemories();
    });
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            [this, del] { del->setEnabled(!m_table->selectionModel()->selectedRows().isEmpty()); });
    // A table row serves directly as the index into the engine's memories, here and in Delete.
    // That holds because refreshMemories() fills the rows in list order and sorting is not enabled
    // on the table.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (m_engine)
            m_engine->recallMemory(row);
    });
    grid->addWidget(boxMems, 1, 2, 2, 1);
    addPopOut(boxMems, "buttonPopMem");

    // Macros.
    QGridLayout *mac = nullptr;
    QGroupBox *boxMacro = section("Macro", tr("Macros"), mac);
    for (int i = 0; i < K3MacroSet::kMacros; ++i) {
        auto *mb = new QPushButton(tr("Macro %1").arg(i + 1), this);
        // Names and tags count from 41 while sendMacro() gets an index from 0: buttonMacro43
        // passes 2.
        mb->setObjectName(QStringLiteral("buttonMacro%1").arg(41 + i));
        mb->setProperty("tag", 41 + i);
        connect(mb, &QPushButton::clicked, this, [this, i] {
            if (m_engine)
                m_engine->sendMacro(i);
        });
        // refreshMacroTitles() and the editor's titleEdited handler address this list by macro
        // index, so the buttons must be appended in macro order.
        m_macroButtons.append(mb);
        mac->addWidget(mb, i / 4, i % 4);
    }
    auto *edit = new QPushButton(tr("Edit…"), this);
    edit->setObjectName(QStringLiteral("buttonEditMacros"));
    connect(edit, &QPushButton::clicked, this, &WinK3Full_Controller::buttonEditMacrosPushed);
    mac->addWidget(edit, 4, 3);
    grid->addWidget(boxMacro, 2, 0, 1, 2);
    addPopOut(boxMacro, "buttonPopMacros");

    // Bottom row: P3, mini window, messages.
    auto *bottom = new QHBoxLayout;
    auto *p3 = new QPushButton(k3 ? tr("&P3…") : tr("&PX3…"), this);
    p3->setObjectName(QStringLiteral("buttonOpenP3"));
    connect(p3, &QPushButton::clicked, this, &WinK3Full_Controller::openP3Window);
    auto *mini = new QPushButton(tr("Mini"), this);
    mini->setObjectName(QStringLiteral("buttonMini"));
    // m_winMini is not created yet when this line runs. The slot reads the member at the click,
    // after buildMini() has set it.
    connect(mini, &QPushButton::clicked, this, [this] { m_winMini->show(), m_winMini->raise(); });
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("labelStatus"));
    bottom->addWidget(p3);
    bottom->addWidget(mini);
    bottom->addWidget(m_status, 1);
    grid->addLayout(bottom, 3, 0, 1, 3);

    // Frequency entry.
    m_winQrgInput = new QDialog(this);
    m_winQrgInput->setObjectName(QStringLiteral("winQrgInput"));
    m_winQrgInput->setWindowTitle(tr("Frequency"));
    common::applyWindowBackground(m_winQrgInput);
    auto *q = new QGridLayout(m_winQrgInput);
    q->addWidget(new QLabel(tr("kHz (VFO A; negative: VFO B; ±100: split offset)"), m_winQrgInput), 0, 0, 1, 2);
    m_textQrgInput = new QLineEdit(m_winQrgInput);
    m_textQrgInput->setObjectName(QStringLiteral("textQrginput"));
    q->addWidget(m_textQrgInput, 1, 0, 1, 2);
    m_checkSetAandB = new QCheckBox(tr("with split"), m_winQrgInput);
    m_checkSetAandB->setObjectName(QStringLiteral("checkSetAandB"));
    q->addWidget(m_checkSetAandB, 2, 0, 1, 2);
    auto *ok = new QPushButton(tr("OK"), m_winQrgInput);
    ok->setObjectName(QStringLiteral("buttonOkay"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), m_winQrgInput);
    cancel->setObjectName(QStringLiteral("buttonCancel"));
    q->addWidget(cancel, 3, 0);
    q->addWidget(ok, 3, 1);
    connect(ok, &QPushButton::clicked, this, &WinK3Full_Controller::buttonOkayPushed);
    connect(cancel, &QPushButton::clicked, m_winQrgInput, &QDialog::reject);
    // The choice is stored at each toggle rather than on OK, so it is kept even when the dialog is
    // cancelled. buttonQrgInputPushed() reads it back.
    connect(m_checkSetAandB, &QCheckBox::toggled, this, [](bool on) {
        platform::UserDefaults::standard().setBool(QStringLiteral("CheckQrgInputWithSplit"), on);
    });
}

void WinK3Full_Controller::buildP3()
{
    // The window flag makes this a separate top-level window, while the parent still sees to it
    // that it is deleted with the main one.
    m_winP3 = new QWidget(this, Qt::Window);
    m_winP3->setObjectName(QStringLiteral("winP3"));
    m_winP3->setWindowTitle(m_engine->model() == K3Model::K3 ? tr("Elecraft P3") : tr("Elecraft PX3"));
    common::applyWindowBackground(m_winP3);
    // Lets eventFilter() see this window's show and hide events and pass its visibility to the
    // engine.
    m_winP3->installEventFilter(this);
    auto *g = new QGridLayout(m_winP3);
    // The helpers and slots below copy this closure, so it goes on working after the method has
    // returned. It drops the text when m_engine is null.
    const auto send = [this](const QString &t) {
        if (m_engine)
            m_engine->sendText(t);
    };
    // Makes the button for one on/off setting. The flag is a pointer to member that is read at the
    // click, so the value sent is the opposite of the engine's latest state: with nbIsOn false, a
    // click sends "#NB1;#NB;". The bare command asks for the value, and the lamp changes later, in
    // refreshP3().
    const auto toggle = [this, send](const char *name, const QString &title, const char *cmd, bool P3State::*flag) {
        auto *b = new QPushButton(title, m_winP3);
        b->setObjectName(QLatin1String(name));
        b->setIcon(icom::ui::lampIcon(IcomLamp::Grey));
        const QString c = QLatin1String(cmd);
        connect(b, &QPushButton::clicked, this, [this, send, c, flag] {
            if (!m_engine)
                return;
            send(QStringLiteral("%1%2;%1;").arg(c).arg(m_engine->p3().*flag ? 0 : 1));
        });
        return b;
    };
    auto *row1 = new QHBoxLayout;
    row1->addWidget(toggle("pushP3NB", tr("NB"), "#NB", &P3State::nbIsOn));
    m_stepperP3NB = new QSpinBox(m_winP3);
    m_stepperP3NB->setObjectName(QStringLiteral("stepperP3NB"));
    m_stepperP3NB->setRange(0, 15);
    m_labelP3NB = new QLabel(m_winP3);
    m_labelP3NB->setObjectName(QStringLiteral("labelP3NB"));
    row1->addWidget(m_stepperP3NB);
    row1->addWidget(m_labelP3NB);
    // Acts on the operator's changes and ignores those made by refreshP3(), which raises
    // m_refreshing. A level chosen while NB is off switches it on first: level 5 then sends
    // "#NB1;" followed by "#NBL05;#NB;#NBL;".
    connect(m_stepperP3NB, &QSpinBox::valueChanged, this, [this, send](int v) {
        if (m_refreshing || !m_engine)
            return;
        if (!m_engine->p3().nbIsOn)
            send(QStringLiteral("#NB1;"));
        send(QStringLiteral("#NBL%1;#NB;#NBL;").arg(twoDigits(v)));
    });
    auto *ave = new QPushButton(tr("AVE"), m_winP3);
    ave->setObjectName(QStringLiteral("pushP3Ave"));
    ave->setIcon(icom::ui::lampIcon(IcomLamp::Grey));
    m_stepperP3Ave = new QSpinBox(m_winP3);
    m_stepperP3Ave->setObjectName(QStringLiteral("stepperP3Ave"));
    // Setting this range moves the value from 0 to 1. It happens before valueChanged is connected,
    // so building the window sends no command. The scale slider below relies on the same order
    // when its range moves it from 0 to 10.
    m_stepperP3Ave->setRange(1, 20);
    m_labelP3Ave = new QLabel(m_winP3);
    m_labelP3Ave->setObjectName(QStringLiteral("labelP3Ave"));
    connect(ave, &QPushButton::clicked, this, [this, send] {
        if (!m_engine)
            return;
        // 00 switches averaging off. Switching on sends the number shown in the stepper, so 8
        // gives "#AVG08;#AVG;".
        send(m_engine->p3().aveIsOn ? QStringLiteral("#AVG00;#AVG;")
                                    : QStringLiteral("#AVG%1;#AVG;").arg(twoDigits(m_stepperP3Ave->value())));
    });
    connect(m_stepperP3Ave, &QSpinBox::valueChanged, this, [this, send](int v) {
        if (!m_refreshing)
            send(QStringLiteral("#AVG%1;#AVG;").arg(twoDigits(v)));
    });
    row1->addWidget(ave);
    row1->addWidget(m_stepperP3Ave);
    row1->addWidget(m_labelP3Ave);
    row1->addWidget(toggle("pushP3Peakmode", tr("Peak"), "#PKM", &P3State::peakModeIsOn));
    row1->addWidget(toggle("pushP3ColoredWf", tr("Colour WF"), "#WFC", &P3State::coloredIsOn));
    row1->addWidget(toggle("pushP3WfAve", tr("WF avg"), "#WFA", &P3State::wfAveIsOn));
    row1->addWidget(toggle("pushP3WfMarker", tr("WF marker"), "#WFM", &P3State::wfMarkerIsOn));
    row1->addWidget(toggle("pushP3Labels", tr("Labels"), "#LBL", &P3State::labelIsOn));
    g->addLayout(row1, 0, 0, 1, 4);

    // Makes a row of radio buttons whose ids are their positions. The ids go into the commands as
    // they are, and refreshP3() looks the buttons up by them, so the order of the titles is part
    // of the protocol: "Static" has id 2 and sends "#FXT2;".
    const auto matrix = [this](const char *name, const QString &label, const QStringList &titles, QGridLayout *at,
                               int row) {
        auto *group = new QButtonGroup(m_winP3);
        group->setObjectName(QLatin1String(name));
        auto *box = new QHBoxLayout;
        for (int i = 0; i < titles.size(); ++i) {
            auto *r = new QRadioButton(titles.at(i), m_winP3);
            group->addButton(r, i);
            box->addWidget(r);
        }
        at->addLayout(box, row, 1, 1, 3);
        at->addWidget(new QLabel(label, m_winP3), row, 0);
        return group;
    };
    m_spectrum = matrix("matrixSpectrumMode", tr("Display"), {tr("Spectrum + waterfall"), tr("Spectrum")}, g, 1);
    m_checkP3ShowMeters = new QCheckBox(tr("Meters"), m_winP3);
    m_checkP3ShowMeters->setObjectName(QStringLiteral("checkP3ShowMeters"));
    g->addWidget(m_checkP3ShowMeters, 1, 4);
    // Two controls make up one digit, so either of them sends the combination of both. The
    // waterfall counts 1 and the meters 2: waterfall with meters is 3, the spectrum alone is 0.
    const auto dsm = [this, send] {
        if (m_refreshing)
            return;
        const bool meters = m_checkP3ShowMeters->isChecked();
        const int tag = m_spectrum->checkedId();
        send(tag == 1 ? (meters ? QStringLiteral("#DSM2;") : QStringLiteral("#DSM0;"))
                      : (meters ? QStringLiteral("#DSM3;") : QStringLiteral("#DSM1;")));
    };
    connect(m_spectrum, &QButtonGroup::idClicked, this, dsm);
    connect(m_checkP3ShowMeters, &QCheckBox::clicked, this, dsm);
    m_tracking = matrix("matrixP3TrackingMode", tr("Tracking"), {tr("Fixed"), tr("Tracking")}, g, 2);
    m_tuneMode = matrix("matrixP3TuneMode", tr("Tune mode"), {tr("Off"), tr("Slide"), tr("Static")}, g, 3);
    m_spanMode = matrix("matrixP3SpanMode", tr("Span mode"), {tr("Centre"), tr("Fixed")}, g, 4);
    // idClicked comes from a click, not from setChecked(), so refreshP3() can select a button
    // without a command going out. The same holds for the font box's activated signal.
    connect(m_tracking, &QButtonGroup::idClicked, this, [send](int id) { send(QStringLiteral("#FXA%1;").arg(id)); });
    connect(m_tuneMode, &QButtonGroup::idClicked, this, [send](int id) { send(QStringLiteral("#FXT%1;").arg(id)); });
    connect(m_spanMode, &QButtonGroup::idClicked, this, [send](int id) { send(QStringLiteral("#SPM%1;").arg(id)); });

    m_boxP3Span = new QLabel(tr("Panadapter Span: – kHz"), m_winP3);
    m_boxP3Span->setObjectName(QStringLiteral("boxP3Span"));
    g->addWidget(m_boxP3Span, 5, 0);
    auto *spans = new QHBoxLayout;
    for (int kHz : {2, 5, 10, 20, 50, 100, 200}) {
        auto *s = new QPushButton(QString::number(kHz), m_winP3);
        s->setObjectName(QStringLiteral("buttonSpan%1").arg(kHz));
        // The span is sent in tenths of a kHz, padded to six digits: 20 kHz becomes 200 and sends
        // "#SPN000200;#SPN;".
        connect(s, &QPushButton::clicked, this, [send, kHz] {
            send(QStringLiteral("#SPN%1;#SPN;").arg(kHz * 10, 6, 10, QLatin1Char('0')));
        });
        spans->addWidget(s);
    }
    g->addLayout(spans, 5, 1, 1, 3);

    m_sliderP3Level = new QSlider(Qt::Horizontal, m_winP3);
    m_sliderP3Level->setObjectName(QStringLiteral("sliderP3Level"));
    m_sliderP3Level->setRange(-170, 10);
    m_labelP3Level = new QLabel(m_winP3);
    m_labelP3Level->setObjectName(QStringLiteral("labelP3Level"));
    m_sliderP3Scale = new QSlider(Qt::Horizontal, m_winP3);
    m_sliderP3Scale->setObjectName(QStringLiteral("sliderP3Scale"));
    m_sliderP3Scale->setRange(10, 80);
    m_labelP3Scale = new QLabel(m_winP3);
    m_labelP3Scale->setObjectName(QStringLiteral("labelP3Scale"));
    // The sign is written apart from the amount, so that the amount keeps three digits: -60 sends
    // "#REF-060;" and 5 sends "#REF+005;".
    connect(m_sliderP3Level, &QSlider::valueChanged, this, [this, send](int v) {
        if (m_refreshing)
            return;
        send(QStringLiteral("#REF%1%2;").arg(QChar(v < 0 ? u'-' : u'+')).arg(std::abs(v), 3, 10, QLatin1Char('0')));
    });
    connect(m_sliderP3Scale, &QSlider::valueChanged, this, [this, send](int v) {
        if (!m_refreshing)
            send(QStringLiteral("#SCL%1;").arg(v, 3, 10, QLatin1Char('0')));
    });
    g->addWidget(new QLabel(tr("Ref level"), m_winP3), 6, 0);
    g->addWidget(m_sliderP3Level, 6, 1, 1, 2);
    g->addWidget(m_labelP3Level, 6, 3);
    g->addWidget(new QLabel(tr("Scale"), m_winP3), 7, 0);
    g->addWidget(m_sliderP3Scale, 7, 1, 1, 2);
    g->addWidget(m_labelP3Scale, 7, 3);
    m_popP3Font = new QComboBox(m_winP3);
    m_popP3Font->setObjectName(QStringLiteral("popP3Font"));
    m_popP3Font->addItems({tr("Font 0"), tr("Font 1"), tr("Font 2")});
    connect(m_popP3Font, &QComboBox::activated, this, [send](int i) { send(QStringLiteral("#FON%1;").arg(i)); });
    g->addWidget(m_popP3Font, 6, 4);

    // The strip: markers A and B and click-to-tune, with their pointers.
    const auto strip = [this](const char *box, const char *pointer, const QString &title) {
        // The three strips report to this window, which tells them apart by their box pointer. The
        // red pointer is a child of its box, so its position is in the same coordinates as the
        // mouse point. It stays hidden until mouseIn().
        auto *b = new MyClickableBox(m_winP3);
        b->setObjectName(QLatin1String(box));
        b->setDelegate(this);
        b->setMinimumSize(420, 22);
        b->setToolTip(title);
        auto *p = new QWidget(b);
        p->setObjectName(QLatin1String(pointer));
        p->setFixedSize(3, 22);
        p->setStyleSheet(QStringLiteral("background: #e53935;"));
        p->hide();
        return std::pair{b, p};
    };
    std::tie(m_boxMarkerA, m_pointerMarkerA) = strip("boxMarkerA", "pointerMarkerA", tr("Marker A"));
    std::tie(m_boxMarkerB, m_pointerMarkerB) = strip("boxMarkerB", "pointerMarkerB", tr("Marker B"));
    std::tie(m_boxVfoA, m_pointerVfoA) = strip("boxVfoA", "pointerVfoA", tr("Click to put VFO A there"));
    m_checkMarkerAoff = new QCheckBox(tr("off on leaving"), m_winP3);
    m_checkMarkerAoff->setObjectName(QStringLiteral("checkMarkerAoff"));
    m_checkMarkerBoff = new QCheckBox(tr("off on leaving"), m_winP3);
    m_checkMarkerBoff->setObjectName(QStringLiteral("checkMarkerBoff"));
    g->addWidget(new QLabel(tr("Marker A"), m_winP3), 8, 0);
    g->addWidget(m_boxMarkerA, 8, 1, 1, 3);
    g->addWidget(m_checkMarkerAoff, 8, 4);
    g->addWidget(new QLabel(tr("Marker B"), m_winP3), 9, 0);
    g->addWidget(m_boxMarkerB, 9, 1, 1, 3);
    g->addWidget(m_checkMarkerBoff, 9, 4);
    g->addWidget(new QLabel(tr("VFO A"), m_winP3), 10, 0);
    g->addWidget(m_boxVfoA, 10, 1, 1, 3);

    auto *place = new QHBoxLayout;
    const char *const placeNames[3] = {"buttonP3Left", "buttonP3Center", "buttonP3Right"};
    const QStringList placeTitles = {tr("◀ Left"), tr("Centre"), tr("Right ▶")};
    // side runs through -1, 0 and 1 for left, centre and right. The engine gets it as it is, while
    // side + 1 indexes the names and titles.
    for (int side = -1; side <= 1; ++side) {
        auto *pb = new QPushButton(placeTitles.at(side + 1), m_winP3);
        pb->setObjectName(QLatin1String(placeNames[side + 1]));
        connect(pb, &QPushButton::clicked, this, [this, side] {
            if (m_engine)
                m_engine->p3Place(side);
        });
        place->addWidget(pb);
    }
    g->addLayout(place, 11, 1, 1, 3);

    auto *keys = new QHBoxLayout;
    for (int n = 1; n <= 8; ++n) {
        auto *k = new QPushButton(tr("Fn %1").arg(n), m_winP3);
        // refreshP3() finds the key again by this name, numbered 101 to 108, to put the P3's own
        // label on it.
        k->setObjectName(QStringLiteral("buttonFucKey%1").arg(100 + n));
        k->setProperty("tag", 100 + n);
        connect(k, &QPushButton::clicked, this, [send, n] { send(QStringLiteral("#FNX%1;").arg(n)); });
        keys->addWidget(k);
    }
    g->addLayout(keys, 12, 0, 1, 5);

    m_buttonCapture = new QPushButton(tr("&Capture screen"), m_winP3);
    m_buttonCapture->setObjectName(QStringLiteral("buttonCapture"));
    m_progCapture = new QProgressBar(m_winP3);
    m_progCapture->setObjectName(QStringLiteral("progCapture"));
    m_progCapture->setRange(0, P3CaptureAssembler::kTotalBytes);
    m_progCapture->hide();
    connect(m_buttonCapture, &QPushButton::clicked, this, [this] {
        if (!m_engine)
            return;
        // The button stays disabled until captureEnded(), so it cannot start a second capture
        // while one is running. The display is prepared before startP3Capture(), so an end
        // reported during that call is not overwritten here.
        m_buttonCapture->setEnabled(false);
        m_progCapture->setValue(0);
        m_progCapture->show();
        m_engine->startP3Capture();
    });
    g->addWidget(m_buttonCapture, 13, 0);
    g->addWidget(m_progCapture, 13, 1, 1, 4);
}

void WinK3Full_Controller::buildMini()
{
    m_winMini = new QWidget(this, Qt::Tool);
    m_winMini->setObjectName(QStringLiteral("winMini"));
    // Showing the mini window, at start-up too, does not take the keyboard focus away from the
    // window in use.
    m_winMini->setAttribute(Qt::WA_ShowWithoutActivating);
    m_winMini->setWindowTitle(K3Engine::modelName(m_engine->model()));
    common::applyWindowBackground(m_winMini);
    auto *l = new QHBoxLayout(m_winMini);
    m_miniQrg = new QLabel(m_winMini);
    m_miniQrg->setObjectName(QStringLiteral("miniQrg"));
    QFont f = m_miniQrg->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    m_miniQrg->setFont(f);
    m_miniMode = new QLabel(m_winMini);
    l->addWidget(m_miniQrg);
    l->addWidget(m_miniMode);
}

void WinK3Full_Controller::makeModelChanges()
{
    const K3Model m = m_engine->model();
    setWindowTitle(m_engine->state().title);
    // The K3 keeps the controls as they were built; the other two models have some disabled,
    // hidden or renamed below. refresh() does not enable any of these again, so doing this once is
    // enough.
    if (m == K3Model::K3)
        return;
    const QString name = m == K3Model::KX3 ? QStringLiteral("Elecraft KX3") : QStringLiteral("Elecraft KX2");
    for (const char *n : {"buttonDiversity", "buttonLink", "buttonModeTest"})
        if (auto *b = control<QPushButton>(n))
            b->setEnabled(false);
    // On the KX3 the bank buttons become memories 5 and 6. They still pass 5 and 6 to
    // startVoicePlayer(), so the caption and icon are all that has to change. The KX2 hides them
    // instead.
    if (m == K3Model::KX3) {
        control<QPushButton>("buttonBank1")->setText(tr("Mem 5"));
        control<QPushButton>("buttonBank2")->setText(tr("Mem 6"));
        control<QPushButton>("buttonBank1")->setIcon(QIcon());
        control<QPushButton>("buttonBank2")->setIcon(QIcon());
    } else {
        control<QPushButton>("buttonBank1")->hide();
        control<QPushButton>("buttonBank2")->hide();
        control<QPushButton>("buttonMem4")->setEnabled(false);
        control<QPushButton>("button160m")->setEnabled(false);
        control<QPushButton>("button6m")->setEnabled(false);
    }
    m_vfoA->setText(name);
    m_vfoB->setText(name);
}

QList<WinP3ImageView_Controller *> WinK3Full_Controller::p3ImageWinCntlrs() const
{
    QList<WinP3ImageView_Controller *> out;
    // An entry can be null once its window has been deleted, so such entries are left out of the
    // result.
    for (const auto &w : m_imageWindows)
        if (w)
            out << w;
    return out;
}

void WinK3Full_Controller::refresh()
{
    if (!m_engine)
        return;
    const K3RadioState &s = m_engine->state();
    const bool kx = m_engine->model() != K3Model::K3;
    setWindowTitle(s.title);
    // A frequency that is not above 0 leaves the read-out as it is, so the model name that
    // makeModelChanges() puts there on a KX stays until a real value arrives.
    if (s.qrgA > 0)
        m_vfoA->setText(kHzText(s.qrgA));
    if (s.qrgB > 0)
        m_vfoB->setText(kHzText(s.qrgB));
    m_modeA->setText(s.trxMode);
    m_subModeA->setText(s.dataModeIsOn ? s.subMode : QString());
    // Widths are held in Hz and shown in kHz: 2700 gives "2.700 kHz". Dividing by 1000.0 keeps the
    // fraction, and 0 empties the label.
    m_bwA->setText(s.bandWidthA ? kHzText(s.bandWidthA / 1000.0) + QStringLiteral(" kHz") : QString());
    m_centerA->setText(s.afCenterFrequency ? kHzText(s.afCenterFrequency / 1000.0) + QStringLiteral(" kHz") : QString());
    m_rit->setText(m_engine->ritLabel());
    m_modeB->setText(s.modeB);
    m_bwB->setText(s.bandWidthB ? kHzText(s.bandWidthB / 1000.0) + QStringLiteral(" kHz") : QString());
    m_split->setText(m_engine->makeSplitLabel());
    m_onAir->setVisible(s.onAir);
    m_playing->setVisible(s.messagePlaying);
    // VFO B is shown faint while neither split nor the sub receiver uses it.
    const bool bInUse = s.splitIsOn || s.subRxIsOn;
    // The colour is taken from the window's palette, not from the labels, so full strength returns
    // when VFO B is in use again. A label's own palette may still carry the 0.3 alpha from an
    // earlier call.
    QPalette pal = palette();
    QColor c = pal.color(QPalette::WindowText);
    if (!bInUse)
        c.setAlphaF(0.3);
    for (QLabel *l : {static_cast<QLabel *>(m_vfoB), m_modeB}) {
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, c);
        l->setPalette(lp);
    }
    lamp(control<QWidget>("buttonVfoALock"), s.vfoAisLocked, IcomLamp::Red);
    lamp(control<QWidget>("butonVfoAPre"), s.vfoAPreIsOn, IcomLamp::Green);
    lamp(control<QWidget>("butonVfoAAtt"), s.vfoAAttIsOn, IcomLamp::Red);
    lamp(control<QWidget>("buttonVfoANb"), s.vfoANbIsOn, IcomLamp::Yellow);
    lamp(control<QWidget>("buttonVfoANr"), s.vfoANrIsOn, IcomLamp::Yellow);
    lamp(control<QWidget>("buttonVfoBLock"), s.vfoBisLocked, IcomLamp::Red);
    lamp(control<QWidget>("buttonVfoBPre"), s.vfoBPreIsOn, IcomLamp::Green);
    lamp(control<QWidget>("butonVfoBAtt"), s.vfoBAttIsOn, IcomLamp::Red);
    lamp(control<QWidget>("buttonVfoBNb"), s.vfoBNbIsOn, IcomLamp::Yellow);
    lamp(control<QWidget>("buttonVfoBNr"), s.vfoBNrIsOn, IcomLamp::Yellow);
    lamp(control<QWidget>("butonSplit"), s.splitIsOn, IcomLamp::Red);
    lamp(control<QWidget>("buttonSubRx"), s.subRxIsOn, IcomLamp::Green);
    lamp(control<QWidget>("buttonLink"), s.vfosAreLinked, IcomLamp::Yellow);
    lamp(control<QWidget>("buttonDiversity"), s.diversityIsOn, IcomLamp::Green);
    lamp(control<QWidget>("buttonModeTest"), s.testModeIsOn, IcomLamp::Red);
    // Both lamps show the same flag from opposite sides, so one is green and the other grey. The
    // KX models are left out because makeModelChanges() has turned these buttons into memories or
    // hidden them.
    if (m_engine->model() == K3Model::K3) {
        lamp(control<QWidget>("buttonBank1"), !s.bank2IsOn, IcomLamp::Green);
        lamp(control<QWidget>("buttonBank2"), s.bank2IsOn, IcomLamp::Green);
    }
    // VFO B controls: the K3's need the sub receiver, the KX widths need it off.
    if (!kx)
        for (const char *n : {"buttonVfoBNb", "buttonVfoBNr", "buttonVfoBPre", "butonVfoBAtt"})
            control<QWidget>(n)->setEnabled(s.subRxIsOn);
    // The captions follow VFO B's mode, and a click passes the caption on. Buttons beyond the end
    // of the list get a dash, and an empty list disables all of them.
    const QStringList titles = K3Engine::bandwidthTitles(s.modeBDigit);
    for (int i = 0; i < m_widthButtons.size(); ++i) {
        m_widthButtons[i]->setText(titles.value(i, QStringLiteral("—")));
        m_widthButtons[i]->setEnabled(!titles.isEmpty() && (!kx || !s.subRxIsOn));
    }
    // Unlike the large read-out, this one is emptied when no frequency is known.
    m_miniQrg->setText(s.qrgA > 0 ? kHzText(s.qrgA) : QString());
    m_miniMode->setText(s.trxMode);
}

void WinK3Full_Controller::refreshP3()
{
    if (!m_engine)
        return;
    const P3State &p = m_engine->p3();
    // Stays set until the end of the method. setValue() on the steppers and sliders emits
    // valueChanged, and without the flag the values reported by the P3 would be sent straight back
    // to it. A return added in between would leave the flag set and these controls would stop
    // sending.
    m_refreshing = true;
    lamp(control<QWidget>("pushP3NB"), p.nbIsOn, IcomLamp::Yellow);
    lamp(control<QWidget>("pushP3Ave"), p.aveIsOn, IcomLamp::Green);
    lamp(control<QWidget>("pushP3Peakmode"), p.peakModeIsOn, IcomLamp::Green);
    lamp(control<QWidget>("pushP3ColoredWf"), p.coloredIsOn, IcomLamp::Green);
    lamp(control<QWidget>("pushP3WfAve"), p.wfAveIsOn, IcomLamp::Green);
    lamp(control<QWidget>("pushP3WfMarker"), p.wfMarkerIsOn, IcomLamp::Green);
    lamp(control<QWidget>("pushP3Labels"), p.labelIsOn, IcomLamp::Green);
    m_stepperP3NB->setValue(p.nbLevel);
    m_labelP3NB->setText(QString::number(p.nbLevel));
    // While averaging is off the stepper keeps its last number, so the AVE button can switch back
    // on with it.
    if (p.aveIsOn) {
        m_stepperP3Ave->setValue(p.average);
        m_labelP3Ave->setText(QString::number(p.average));
    }
    // The span is held in Hz here, unlike the tenths of a kHz in the command: 20000 is shown as 20
    // kHz. With 0 the old text stays.
    if (p.span)
        m_boxP3Span->setText(tr("Panadapter Span: %1 kHz").arg(p.span / 1000));
    // button() returns null for an id the group does not have, so an unexpected value leaves the
    // selection as it was. The loop below treats the other three groups the same way.
    if (auto *b = m_spectrum->button(p.spectrumTag))
        b->setChecked(true);
    m_checkP3ShowMeters->setChecked(p.showMeters);
    for (auto [group, v] : {std::pair{m_tracking, p.tracking}, {m_tuneMode, p.tuneMode}, {m_spanMode, p.spanMode}})
        if (auto *b = group->button(v))
            b->setChecked(true);
    m_sliderP3Level->setValue(p.level);
    m_labelP3Level->setText(QStringLiteral("%1%2").arg(QChar(p.level < 0 ? u'-' : u'+')).arg(std::abs(p.level), 3, 10,
                                                                                            QLatin1Char('0')));
    m_sliderP3Scale->setValue(p.scale);
    m_labelP3Scale->setText(QStringLiteral("%1").arg(p.scale, 3, 10, QLatin1Char('0')));
    if (p.font >= 0 && p.font < m_popP3Font->count())
        m_popP3Font->setCurrentIndex(p.font);
    // Labels are stored under the key numbers 1 to 8, so index 0 is not read. A key without a
    // label keeps its present caption.
    for (int n = 1; n <= 8; ++n)
        if (!p.functionLabels[size_t(n)].isEmpty())
            if (auto *k = m_winP3->findChild<QPushButton *>(QStringLiteral("buttonFucKey%1").arg(100 + n)))
                k->setText(p.functionLabels[size_t(n)]);
    const QString base = m_engine->model() == K3Model::K3 ? tr("Elecraft P3") : tr("Elecraft PX3");
    m_winP3->setWindowTitle(p.firmware.isEmpty() ? base : base + QStringLiteral(" - ") + p.firmware);
    m_refreshing = false;
}

void WinK3Full_Controller::refreshMemories()
{
    if (!m_engine)
        return;
    const auto &items = m_engine->memories().items();
    // Setting the row count drops surplus rows. setItem() below deletes the item it replaces, so
    // repeated refreshes do not pile up items.
    m_table->setRowCount(int(items.size()));
    for (int r = 0; r < items.size(); ++r) {
        const TrxMemory &m = items.at(r);
        // VFO B's frequency is shown for split memories; for the others the cell is blank.
        const QStringList cells = {kHzText(m.qrgVfoA), m.splitIsOn ? kHzText(m.qrgVfoB) : QString(), m.modeText()};
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setTextAlignment(c < 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            m_table->setItem(r, c, item);
        }
    }
}

void WinK3Full_Controller::refreshMacroTitles()
{
    if (!m_engine)
        return;
    const K3MacroSet &m = m_engine->macros();
    // Without the operator's own texts the buttons keep the captions from buildMain(), "Macro 1"
    // and so on. A set returned by the editor has the flag set.
    if (!m.operatorTexts)
        return;
    for (int i = 0; i < m_macroButtons.size(); ++i)
        m_macroButtons[i]->setText(m.titles.value(i));
}

void WinK3Full_Controller::openK3Window()
{
    show();
    raise();
    activateWindow();
}

void WinK3Full_Controller::openP3Window()
{
    m_winP3->show();
    m_winP3->raise();
    if (m_engine) {
        // show() on a window that is already open brings no Show event, so eventFilter() may stay
        // silent and the engine is told here as well. initP3() runs at each opening, not just the
        // first.
        m_engine->setP3WindowVisible(true);
        m_engine->initP3();
    }
}

void WinK3Full_Controller::buttonQrgInputPushed()
{
    m_textQrgInput->clear();
    // If this changes the box, toggled fires and merely stores the same value again.
    m_checkSetAandB->setChecked(platform::UserDefaults::standard().boolForKey(QStringLiteral("CheckQrgInputWithSplit")));
    m_winQrgInput->open();
    // The sheet remembers the control used last time; the digits typed now belong in the field.
    m_textQrgInput->setFocus(Qt::OtherFocusReason);
}

bool WinK3Full_Controller::buttonOkayPushed()
{
    if (!m_engine)
        return false;
    // The text goes to the engine unparsed, and its answer decides. A refusal beeps, selects the
    // text for retyping and leaves the dialog open.
    if (!m_engine->qrgEntry(m_textQrgInput->text(), m_checkSetAandB->isChecked())) {
        QApplication::beep();
        m_textQrgInput->selectAll();
        return false;
    }
    m_winQrgInput->accept();
    return true;
}

void WinK3Full_Controller::buttonEditMacrosPushed()
{
    if (!m_engine)
        return;
    // One editor at a time: a second press raises the open one. Two dialogs would each write back
    // a complete set, and the one closed last would overwrite the other.
    if (m_macroEditor) {
        m_macroEditor->raise();
        return;
    }
    m_macroEditor = new K3MacroEditorDialog(m_engine->macros(), this);
    m_macroEditor->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_macroEditor, &K3MacroEditorDialog::titleEdited, this, [this](int i, const QString &t) {
        if (i >= 0 && i < m_macroButtons.size())
            m_macroButtons[i]->setText(t);
    });
    // finished is emitted on accept and on reject alike, so leaving with Escape saves the edits
    // just as the Close button does.
    connect(m_macroEditor, &QDialog::finished, this, &WinK3Full_Controller::closeMacroEditor);
    m_macroEditor->open();
}

void WinK3Full_Controller::closeMacroEditor()
{
    if (!m_macroEditor || !m_engine)
        return;
    // macros() reads the line edits, so the set has to be taken while the dialog still exists. It
    // replaces the engine's set as a whole before it is saved.
    m_engine->macros() = m_macroEditor->macros();
    m_engine->saveMacros();
    refreshMacroTitles();
    // The member is cleared before close(), so if closing leads back here, the test at the top
    // returns. The next press of the edit button then makes a new dialog.
    K3MacroEditorDialog *e = m_macroEditor;
    m_macroEditor = nullptr;
    e->close();
}

void WinK3Full_Controller::addValueClicked(double step, ClickableTextField *field)
{
    if (!m_engine || (field != m_vfoA && field != m_vfoB))
        return;
    const bool vfoB = field == m_vfoB;
    // The old value is read before the engine is called, because the call may change its state and
    // the step would then be counted twice. An accepted step of 0.1 from 14025 shows "14,025.100";
    // a refused one leaves the text alone.
    const double before = vfoB ? m_engine->state().qrgB : m_engine->state().qrgA;
    // The read-out shows the new value at once, before the radio confirms it.
    if (m_engine->addValueClicked(step, vfoB))
        field->setText(kHzText(before + step));
}

void WinK3Full_Controller::boxClicked(MyClickableBox *box)
{
    if (!m_engine)
        return;
    // Both marker strips send the same command, so it does not say which of the two was clicked.
    if (box == m_boxMarkerA || box == m_boxMarkerB) {
        m_engine->sendText(QStringLiteral("#QSY1;"));
    } else if (box == m_boxVfoA && box->width() > 0) {
        // The click brings no position with it, so the pointer's centre is used, which
        // mouseMovedToPoint() placed under the mouse. A centre of 210 in a box 420 wide gives the
        // fraction 0.5.
        const double x = m_pointerVfoA->geometry().center().x();
        m_engine->p3ClickToTune(x / box->width());
    }
}

void WinK3Full_Controller::mouseMovedToPoint(const QPointF &point, MyClickableBox *box)
{
    // Without a known span and centre a position cannot stand for a frequency, so the pointer is
    // not moved and the engine gets no marker position. The width test also keeps the division
    // below from dividing by zero.
    if (!m_engine || box->width() <= 0 || m_engine->p3().span == 0 || m_engine->p3().center == 0)
        return;
    QWidget *pointer = box == m_boxMarkerA ? m_pointerMarkerA : box == m_boxMarkerB ? m_pointerMarkerB : m_pointerVfoA;
    // Half the pointer's width, 3 / 2 = 1, is taken off so that its middle pixel lies on the
    // mouse: x = 210 puts the left edge at 209, and boxClicked() reads 210 back as the centre.
    pointer->move(int(point.x()) - pointer->width() / 2, 0);
    // On the marker strips the marker follows the mouse without a click; the VFO strip waits for
    // boxClicked(). The fraction counts from the left edge, so 105 of 420 is 0.25.
    if (box == m_boxMarkerA || box == m_boxMarkerB)
        m_engine->p3MoveMarker(box == m_boxMarkerB, point.x() / box->width());
}

void WinK3Full_Controller::mouseIn(MyClickableBox *box)
{
    if (!m_engine)
        return;
    // Entering a marker strip also sends the command that switches its marker on, while the VFO
    // strip just shows its pointer.
    if (box == m_boxMarkerA) {
        m_pointerMarkerA->show();
        m_engine->sendText(QStringLiteral("#MKA1;"));
    } else if (box == m_boxMarkerB) {
        m_pointerMarkerB->show();
        m_engine->sendText(QStringLiteral("#MKB1;"));
    } else {
        m_pointerVfoA->show();
    }
}

void WinK3Full_Controller::mouseOut(MyClickableBox *box)
{
    if (!m_engine)
        return;
    // The red pointer is hidden in any case. The marker's off command is sent only if the box
    // beside the strip is ticked; otherwise the marker is left on.
    if (box == m_boxMarkerA) {
        m_pointerMarkerA->hide();
        if (m_checkMarkerAoff->isChecked())
            m_engine->sendText(QStringLiteral("#MKA0;"));
    } else if (box == m_boxMarkerB) {
        m_pointerMarkerB->hide();
        if (m_checkMarkerBoff->isChecked())
            m_engine->sendText(QStringLiteral("#MKB0;"));
    } else {
        m_pointerVfoA->hide();
    }
}

void WinK3Full_Controller::showCapture(const QByteArray &bitmap, const QString &title)
{
    // Made without a parent, so it is a window independent of this one. The list lets the
    // destructor delete those still open.
    auto *w = new WinP3ImageView_Controller();
    w->setWindowTitle(title);
    // Data that cannot be decoded gives a null image. The window opens all the same and shows the
    // explanation from setImage().
    w->setImage(QImage::fromData(bitmap, "BMP"));
    // The entry is taken out while the window is still closing, before Qt deletes it.
    connect(w, &WinP3ImageView_Controller::windowWillClose, this, [this](WinP3ImageView_Controller *closing) {
        m_imageWindows.removeAll(closing);
    });
    m_imageWindows.append(w);
    w->show();
}

void WinK3Full_Controller::captureEnded(bool ok, const QString &message)
{
    // Undoes what the capture button did, after success and failure alike. A success also clears
    // the message of an earlier failure.
    m_progCapture->hide();
    m_buttonCapture->setEnabled(true);
    m_status->setText(ok ? QString() : message);
}

void WinK3Full_Controller::closeFromEngine()
{
    // The link stopped (the mini window was remembered then): close; the
    // window goes with its engine.
    m_winMini->hide();
    m_winP3->hide();
    if (m_engine)
        m_engine->setP3WindowVisible(false);
    hide();
}

void WinK3Full_Controller::closeEvent(QCloseEvent *event)
{
    // Closing only hides: the window is the radio's driver until the link stops.
    m_winP3->hide();
    if (m_engine)
        m_engine->setP3WindowVisible(false);
    // The mini window is left alone here, unlike in closeFromEngine().
    event->accept();
}

bool WinK3Full_Controller::eventFilter(QObject *watched, QEvent *event)
{
    // The P3 poll runs while the P3 window is visible.
    if (watched == m_winP3 && m_engine && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        m_engine->setP3WindowVisible(event->type() == QEvent::Show);
    // The event is passed on, so the filter observes the P3 window without swallowing anything.
    return QWidget::eventFilter(watched, event);
}

void installElecraftWindows()
{
    // Stores a factory in the shared rig services, so this has to run before a driver is requested
    // through it. The caller receives the engine and owns it; the window is not handed out. If
    // makeK3Engine() yields no engine, the result is null and no window is made.
    rigServices().makeFullElecraftDriver = [](const QString &model, int number,
                                              Scheduler &scheduler) -> std::unique_ptr<TrxDriver> {
        std::unique_ptr<K3Engine> engine = makeK3Engine(model, number, scheduler);
        if (!engine)
            return nullptr;
        // The window has no parent, and the engine's destroyed signal is what gets it deleted.
        // deleteLater() waits for the event loop, so the window still exists for a moment after
        // its engine; its slots test m_engine before they use it.
        auto *window = new WinK3Full_Controller(*engine);
        QObject::connect(engine.get(), &QObject::destroyed, window, &QObject::deleteLater);
        window->show();
        return engine;
    };
}

} // namespace tvk::rig::elecraft::ui
