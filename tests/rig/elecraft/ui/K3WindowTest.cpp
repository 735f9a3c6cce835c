// The K3, KX3 and KX2 window offscreen over its engine: read-outs and lamps
// follow the replies, buttons send, the frequency entry refuses text that is
// no number, the P3 capture opens an image window that copies and saves PNG,
// the macro editor, the pop-outs, the model changes and closing on link stop.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "../K3TestPrinters.h"
#include "rig/core/RigTestSupport.h"
#include "rig/elecraft/ui/WinK3Full_Controller.h"
#include "rig/icom/ui/IcomLamps.h"
#include "rig/icom/ui/IcomPopover.h"
#include "support/TestSupport.h"
#include "support/radio/FakeElecraftRadio.h"

using namespace tvk;
using namespace tvk::rig;
using namespace tvk::rig::elecraft;
using namespace tvk::rig::elecraft::ui;

namespace {

// The P3 screen as the fake radio sends it: 480 × 272, 8 bits, 131,638 bytes.
QByteArray p3Bitmap() { return test::FakeElecraftRadio::p3Screen(); }

class K3WindowTest : public rigtest::RigTest {
protected:
    void make(K3Model model = K3Model::K3)
    {
        window.reset();
        engine = makeK3Engine(K3Engine::modelName(model), 1, clock);
        engine->setWriter([this](const QByteArray &b) { sent += QString::fromLatin1(b); });
        engine->setIsActiveTrx(true);
        window = std::make_unique<WinK3Full_Controller>(*engine);
        window->show();
        sent.clear();
    }
    void TearDown() override
    {
        window.reset();
        engine.reset();
        rigtest::RigTest::TearDown();
    }
    void feed(const QString &r) { engine->newDataFromTrx(r.toLatin1()); }
    QString take()
    {
        const QString s = sent;
        sent.clear();
        return s;
    }
    QPushButton *button(const char *name) { return window->control<QPushButton>(name); }

    ManualScheduler clock;
    std::unique_ptr<K3Engine> engine;
    std::unique_ptr<WinK3Full_Controller> window;
    QString sent;
};

} // namespace

TEST_F(K3WindowTest, readOutsAndLampsFollowTheRadio)
{
    make();
    feed("FA00014025000;FB00014027000;FT1;MD2;BW0270;LK1;PA1;NB1;IC\x40\x20" "000;MD$3;");
    EXPECT_EQ(window->control<QLabel>("labelVfoAQrg")->text(), "14,025.000");
    EXPECT_EQ(window->control<QLabel>("labelVfoBQrg")->text(), "14,027.000");
    EXPECT_EQ(window->control<QLabel>("labelVfoAMode")->text(), "USB");
    EXPECT_EQ(window->control<QLabel>("labelVfoABandWidth")->text(), "2.700 kHz");
    EXPECT_EQ(window->control<QLabel>("labelSplit")->text(), "Split: +2.0");
    EXPECT_EQ(window->control<QLabel>("labelVfoBMode")->text(), "CW");
    struct Lamp {
        const char *name;
        icom::ui::IcomLamp colour;
    };
    for (const Lamp &l : {Lamp{"buttonVfoALock", icom::ui::IcomLamp::Red}, Lamp{"butonVfoAPre", icom::ui::IcomLamp::Green},
                          Lamp{"buttonVfoANb", icom::ui::IcomLamp::Yellow}, Lamp{"butonSplit", icom::ui::IcomLamp::Red},
                          Lamp{"butonVfoAAtt", icom::ui::IcomLamp::Grey}})
        EXPECT_EQ(icom::ui::lampOf(button(l.name)), l.colour) << l.name;
    // VFO B in CW: its widths, the sub receiver off: its K3 controls disabled.
    EXPECT_EQ(button("buttonWidth3")->text(), "400 Hz");
    EXPECT_FALSE(button("buttonVfoBPre")->isEnabled());
    button("buttonWidth3")->click();
    EXPECT_EQ(take(), "BW$0040;");
    feed("MD$5;SB1;");
    EXPECT_FALSE(button("buttonWidth1")->isEnabled());
    EXPECT_TRUE(button("buttonVfoBPre")->isEnabled());
    // A press sends the opposite of the report; the lamp waits for the radio.
    button("buttonVfoALock")->click();
    EXPECT_EQ(take(), "LK0;");
    EXPECT_EQ(icom::ui::lampOf(button("buttonVfoALock")), icom::ui::IcomLamp::Red);
    button("button160m")->click();
    button("buttonMode5")->click();
    EXPECT_EQ(take(), "BN00;MD6;DT3;");
}

TEST_F(K3WindowTest, frequencyEntryRefusesTextThatIsNoNumber)
{
    make();
    feed("FA00007025000;");
    take();
    window->buttonQrgInputPushed();
    auto *text = window->winQrgInput()->findChild<QLineEdit *>("textQrginput");
    text->setText("7O25");
    EXPECT_FALSE(window->buttonOkayPushed());
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(window->winQrgInput()->isVisible());
    text->setText("2");
    EXPECT_TRUE(window->buttonOkayPushed());
    EXPECT_EQ(take(), "SWT13;SWT13;FT1;FB00007027000;");
    EXPECT_FALSE(window->winQrgInput()->isVisible());
    // The split box is kept.
    window->buttonQrgInputPushed();
    window->winQrgInput()->findChild<QCheckBox *>("checkSetAandB")->click();
    EXPECT_TRUE(prefs().boolForKey("CheckQrgInputWithSplit"));
}

TEST_F(K3WindowTest, digitClicksWaitForAFrequencyAndAddToTheStoredOne)
{
    make(K3Model::KX3);
    auto *vfoA = window->control<common::ClickableTextField>("labelVfoAQrg");
    EXPECT_EQ(vfoA->text(), "Elecraft KX3");
    window->addValueClicked(10000, vfoA);
    EXPECT_EQ(take(), "");
    feed("FA00007025000;");
    window->addValueClicked(1, vfoA);
    EXPECT_EQ(take(), "FA00007026000;");
    EXPECT_EQ(vfoA->text(), "7,026.000") << "shown before the radio reports it";
}

TEST_F(K3WindowTest, p3CaptureOpensAnImageWindowThatCopiesAndSavesPng)
{
    make();
    window->openP3Window();
    take();
    window->winP3()->findChild<QPushButton *>("buttonCapture")->click();
    EXPECT_EQ(take(), "AI0;#BMP;");
    EXPECT_FALSE(window->winP3()->findChild<QPushButton *>("buttonCapture")->isEnabled());
    const QByteArray stream = QByteArray(1, '\xFE') + p3Bitmap() + "\r\n";
    for (qsizetype at = 0; at < stream.size(); at += 1000)
        engine->newDataFromTrx(stream.mid(at, 1000));
    EXPECT_EQ(take(), "AI2;");
    EXPECT_TRUE(window->winP3()->findChild<QPushButton *>("buttonCapture")->isEnabled());
    const auto images = window->p3ImageWinCntlrs();
    ASSERT_EQ(images.size(), 1);
    WinP3ImageView_Controller *w = images.first();
    EXPECT_EQ(w->image().size(), QSize(480, 272));
    EXPECT_EQ(w->image().pixelColor(0, 271), QColor(56, 28, 132));  // the bottom-up first row, palette entry 28
    w->buttonClipboardPushed();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(480, 272));
    QTemporaryDir dir;
    const QString path = dir.filePath("p3.png");
    QList<std::pair<bool, QString>> saved;
    const auto keep = [&](bool ok, const QString &error) { saved.append({ok, error}); };
    w->saveTo(path, keep);
    ASSERT_TRUE(test::waitUntil([&] { return saved.size() == 1; }));
    ASSERT_TRUE(saved.last().first) << saved.last().second.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(8).startsWith("\x89PNG"));
    EXPECT_EQ(QImage(path).size(), QSize(480, 272));
    // A folder that cannot be written leaves no file and says why.
    w->saveTo(dir.filePath("missing/p3.png"), keep);
    ASSERT_TRUE(test::waitUntil([&] { return saved.size() == 2; }));
    EXPECT_FALSE(saved.last().first);
    EXPECT_FALSE(saved.last().second.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/p3.png")));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->p3ImageWinCntlrs().isEmpty());
}

TEST_F(K3WindowTest, aStalledCaptureGivesTheButtonBackAndSaysSo)
{
    make();
    window->openP3Window();
    window->winP3()->findChild<QPushButton *>("buttonCapture")->click();
    engine->newDataFromTrx(p3Bitmap().left(4000));
    clock.advance(K3Engine::kCaptureTimeoutMs);
    EXPECT_TRUE(window->winP3()->findChild<QPushButton *>("buttonCapture")->isEnabled());
    EXPECT_FALSE(window->control<QLabel>("labelStatus")->text().isEmpty());
    EXPECT_TRUE(window->p3ImageWinCntlrs().isEmpty());
}

TEST_F(K3WindowTest, macroEditorRetitlesAndStoresThirtySixTexts)
{
    make(K3Model::KX2);
    window->buttonEditMacrosPushed();
    K3MacroEditorDialog *e = window->macroEditor();
    ASSERT_NE(e, nullptr);
    e->field(12)->setText("Tune");
    emit e->field(12)->editingFinished();
    EXPECT_EQ(button("buttonMacro43")->text(), "Tune");
    e->field(32)->setText("SWH44;");
    e->field(50)->setText("KS022;");
    window->closeMacroEditor();
    const QStringList stored = prefs().stringArrayForKey("TrxKx2MacrosData");
    ASSERT_EQ(stored.size(), 36);
    EXPECT_EQ(stored.at(2), "Tune");
    EXPECT_EQ(stored.at(18), "SWH44;");
    EXPECT_EQ(stored.at(32), "KS022;");
    EXPECT_TRUE(prefs().stringArrayForKey("TrxMacrosData").isEmpty());
    take();
    button("buttonMacro43")->click();
    EXPECT_EQ(take(), "SWH44;");
}

// The macro buttons keep the window's titles until the operator's macros
// are there; from then on each shows its stored title, an empty one empty.
TEST_F(K3WindowTest, storedMacroTitlesShowAsTheyStand)
{
    make();
    EXPECT_EQ(button("buttonMacro41")->text(), "Macro 1");
    QStringList stored(36, QString());
    stored[1] = "Tune";
    prefs().setObject("TrxMacrosData", stored);
    platform::NotificationCenter::defaultCenter().post(notif::TrxAuxDataHasChanged);
    EXPECT_EQ(button("buttonMacro41")->text(), "");
    EXPECT_EQ(button("buttonMacro42")->text(), "Tune");
    window->buttonEditMacrosPushed();
    K3MacroEditorDialog *e = window->macroEditor();
    ASSERT_NE(e, nullptr);
    e->field(11)->setText("");
    emit e->field(11)->editingFinished();
    EXPECT_EQ(button("buttonMacro42")->text(), "");
    window->closeMacroEditor();
    EXPECT_EQ(button("buttonMacro42")->text(), "");
    EXPECT_EQ(prefs().stringArrayForKey("TrxMacrosData").at(1), "");
}

TEST_F(K3WindowTest, memoriesTableAddsRecallsAndDeletes)
{
    make();
    feed("FA00014025000;MD3;BW0040;FB00014027000;MD$3;BW$0040;FT1;");
    button("buttonAddMemory")->click();
    QTableWidget *t = window->tableMemories();
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->item(0, 0)->text(), "14,025.000");
    EXPECT_EQ(t->item(0, 2)->text(), "CW");
    EXPECT_FALSE(button("buttonMemoryDelete")->isEnabled());
    take();
    emit t->cellDoubleClicked(0, 0);
    EXPECT_EQ(take(), "FA00014025000;MD3;BW0040;RT0;XT0;RO+0000;FB00014027000;MD$3;BW$0040;FT1;");
    t->selectRow(0);
    EXPECT_TRUE(button("buttonMemoryDelete")->isEnabled());
    button("buttonMemoryDelete")->click();
    EXPECT_EQ(t->rowCount(), 0);
    EXPECT_TRUE(prefs().arrayForKey("TrxMemoriesData").isEmpty());

    // Another Elecraft window stored a memory and the macros changed: a
    // settings change shows them here, and a double-click recalls what is shown.
    K3MemoryList other;
    TrxMemory m;
    m.qrgVfoA = 7030.0;
    m.modeA = "CW";
    other.add(m);
    other.save();
    K3MacroSet macros;
    macros.titles[0] = "Tune";
    macros.save("TrxMacrosData");
    platform::NotificationCenter::defaultCenter().post(notif::TrxAuxDataHasChanged);
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->item(0, 0)->text(), "7,030.000");
    EXPECT_EQ(button("buttonMacro41")->text(), "Tune");
    take();
    emit t->cellDoubleClicked(0, 0);
    EXPECT_TRUE(take().startsWith("FA00007030000;"));
}

TEST_F(K3WindowTest, onePopOutAtATimeAndModelChanges)
{
    make(K3Model::KX2);
    QPushButton *vfoA = button("buttonPopVfo_A");
    vfoA->click();
    for (auto *b : window->findChildren<QPushButton *>())
        if (b->objectName().startsWith("buttonPop")) {
            EXPECT_EQ(b->isEnabled(), b == vfoA) << b->objectName().toStdString();
        }
    window->findChild<icom::ui::IcomPopover *>("popoverVfo_A")->hide();
    for (auto *b : window->findChildren<QPushButton *>())
        if (b->objectName().startsWith("buttonPop")) {
            EXPECT_TRUE(b->isEnabled());
        }
    EXPECT_TRUE(button("buttonBank1")->isHidden());
    EXPECT_FALSE(button("buttonMem4")->isEnabled());
    EXPECT_FALSE(button("button160m")->isEnabled());
    EXPECT_FALSE(button("buttonDiversity")->isEnabled());
    EXPECT_EQ(window->windowTitle(), "Elecraft KX2");
    // The KX widths follow VFO B's mode while the sub receiver is off.
    EXPECT_FALSE(button("buttonWidth1")->isEnabled());
    feed("MD$3;");
    EXPECT_TRUE(button("buttonWidth1")->isEnabled());
    feed("SB1;");
    EXPECT_FALSE(button("buttonWidth1")->isEnabled());
    feed("RVM02.03;RVD01.50;RVA99.99;");
    EXPECT_EQ(window->windowTitle(), "MCU: 02.03  Main DSP: 01.50  ");
}

TEST_F(K3WindowTest, linkStopClosesFromTheEventLoopAndKeepsTheMiniWindow)
{
    make();
    window->winMini()->show();
    engine->deinitTrx();
    // Stored at once: on quitting, the program never returns to the event loop.
    EXPECT_TRUE(prefs().boolForKey("K3_Win_Mini_open"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(test::waitUntil([&] { return !window->isVisible(); }));
    EXPECT_TRUE(prefs().boolForKey("K3_Win_Mini_open"));
    EXPECT_FALSE(window->winMini()->isVisible());
    // The menu brings it back.
    platform::NotificationCenter::defaultCenter().post(notif::ShowWinK3);
    EXPECT_TRUE(window->isVisible());
    platform::NotificationCenter::defaultCenter().post(notif::ShowWinP3);
    EXPECT_TRUE(window->winP3()->isVisible());
}

// The marker strips follow the pointer through the box's own mouse events:
// a move at a quarter of marker A's width puts the marker a quarter into the
// span, and nothing moves until span and centre are known.
TEST_F(K3WindowTest, movingOverAMarkerStripSendsItsFrequency)
{
    make();
    window->openP3Window();
    // Each box reports at most one move per 50 ms, so each step uses a fresh box.
    const auto moveTo = [this](const char *name, double fraction) {
        auto *box = window->winP3()->findChild<common::MyClickableBox *>(name);
        ASSERT_NE(box, nullptr);
        const QPointF at(box->width() * fraction, box->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, box->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
    };
    take();
    moveTo("boxMarkerB", 0.25);
    EXPECT_EQ(take(), "");
    feed("#SPN001000;#CTF+00014050000;");
    take();
    moveTo("boxMarkerA", 0.25);
    EXPECT_EQ(take(), "#MFA 00014025000;");
}
