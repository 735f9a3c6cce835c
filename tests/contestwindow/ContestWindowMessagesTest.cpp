// The contest window sending its messages, as an operator uses it: ESM in
// CW running and searching, the call corrected while it is keyed, the RTTY
// routes, voice memories with phone auto-CQ, CW auto-CQ and the keyer's
// reports. Fakes of the keyer, fldigi, microHAM, decoder link and voice
// keyer record what they are asked to send.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "cluster/ui/BandMapView.h"
#include "common/OneDxSpotClass.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/ui/C_Win_BandMap_Controller.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::NotificationCenter;
using tvk::test::waitUntil;

namespace {

// Everything the window asked the outside to send, in one list per way.
struct SentByWindow {
    // Each fake appends to its own list, so a test can tell which way a message went and that the
    // other ways stayed silent. An entry in calls joins first letter, message and call with "|";
    // an entry in repeats joins text and pause with "@".
    QStringList cw, calls, repeats, fldigi, radioRtty, microHam, keyerRtty, sdc, typedCalls;
    QList<int> keyerMemories, voice;
    int voiceStops = 0;
    // This flag, fldigiLink and voiceSeconds are not records but the answers the fakes give; a
    // test changes them to play another station setup.
    bool trx1MemoriesOnly = false;
    bool fldigiLink = true;
    double voiceSeconds = 3.0;
    // Names of the menu items that are ticked. As it lives in this struct, assigning a fresh
    // SentByWindow{} also unticks them all.
    QSet<QString> menusOn;
};

// Opens a loaded CW contest window with ESM on, filled message memories and fakes behind the
// shared services. Tests act on the window as an operator would, or call it as the keyer would,
// then read what arrived in sent.
class ContestWindowMessages : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowMessages() : ContestWindowWalkFixture("messages.vexl") {}
    void SetUp() override
    {
        ContestWindowWalkFixture::SetUp();
        // Entry 0 is memory F1, so F3 is cw.at(2) and is stored as C_CwMemory_203. F5 and F8 are
        // left empty on purpose: the tests use F5 to show what becomes of a memory without text.
        const QStringList cw = {"CQ <MY CALL> TEST", "<RST> <NUMBER>", "<CORRECT> TU <MY CALL>", "<MY CALL>", "",
                                "<RST> <NUMBER> TU", "NR?", ""};
        const QStringList rtty = {"CQ <MY CALL>", "<RST> <NUMBER>", "TU <MY CALL> QRZ", "<MY CALL>", "",
                                  "<RST> <NUMBER> TU", "NR?", ""};
        for (int n = 1; n <= 8; ++n) {
            defaults().setString(QStringLiteral("C_CwMemory_%1").arg(200 + n), cw.at(n - 1));
            defaults().setString(QStringLiteral("C_RttyMemory_%1").arg(300 + n), rtty.at(n - 1));
        }
        defaults().setBool(QStringLiteral("ESMisOn"), true);
        // The fakes, memories and ESM setting are in place before the window opens, so nothing it
        // reads or sends on the way up bypasses them.
        installFakes();
        const NewContestForm form = tvk::test::germanContestForm(QStringLiteral("CQ WPX CW/SSB"));
        ASSERT_TRUE(createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created);
        w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts, &refusals);
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
        // Tests start in CW; those for other modes switch the popup themselves.
        w->popMode->setCurrentText(QStringLiteral("CW"));
    }
    void TearDown() override
    {
        // The window must go first: the fakes and observers it may still call write into sent and
        // aborts, and w is declared before them, so plain member destruction would remove it last.
        w.reset();
        // The memories and the ESM setting are removed again, so that a later test using the same
        // defaults does not inherit these texts.
        for (int n = 1; n <= 8; ++n) {
            defaults().removeObject(QStringLiteral("C_CwMemory_%1").arg(200 + n));
            defaults().removeObject(QStringLiteral("C_RttyMemory_%1").arg(300 + n));
        }
        defaults().removeObject(QStringLiteral("ESMisOn"));
        ContestWindowWalkFixture::TearDown();
    }
    void installFakes()
    {
        auto &s = ContestWindowServices::shared();
        s.cwSpeed = [] { return std::optional<int>(28); };
        s.setCwContestDelegate = [](QObject *) {};
        s.cwSendText = [this](const QString &t) { sent.cw << t; };
        s.cwSendKeyerMemory = [this](int n) { sent.keyerMemories << n; };
        s.cwTrx1MemoriesOnly = [this] { return sent.trx1MemoriesOnly; };
        // The call travels apart from the message, with its first letter given separately. The
        // keyer can then start at once and fetch the remaining letters while the operator still
        // types.
        s.cwStartCall = [this](const QString &first, const QString &message, const QString &call) {
            sent.calls << first + "|" + message + "|" + call;
        };
        s.cwNewCallSet = [this](const QString &call) { sent.typedCalls << call; };
        s.cwRepeatMessage = [this](const QString &t, double pause) {
            sent.repeats << t + "@" + QString::number(pause);
        };
        s.cwSendRttyText = [this](const QString &t) { sent.keyerRtty << t; };
        s.hasFldigi = [this] { return sent.fldigiLink; };
        // The text is recorded even when the link is down. An empty fldigi list therefore proves
        // that the window did not try to send, not merely that the sending failed.
        s.fldigiSendText = [this](const QString &t) {
            sent.fldigi << t;
            return sent.fldigiLink;
        };
        s.microHamSendRtty = [this](const QString &t) { sent.microHam << t; };
        s.sdcSendText = [this](const QString &t) { sent.sdc << t; };
        // The number is recorded before the answer is chosen, so a memory that plays nothing still
        // shows up in voice. The answer is the length of the recording in seconds, or no value
        // when voiceSeconds is 0.
        s.playVoiceMemory = [this](int n) -> std::optional<double> {
            sent.voice << n;
            return sent.voiceSeconds > 0 ? std::optional(sent.voiceSeconds) : std::nullopt;
        };
        s.stopVoice = [this] { ++sent.voiceStops; };
        s.menuState = [this](const QString &item) { return sent.menusOn.contains(item); };
        s.setMenuState = [this](const QString &item, bool on) {
            if (on)
                sent.menusOn.insert(item);
            else
                sent.menusOn.remove(item);
        };
        // RTTY through the radio does not use a service call but is posted as a notification, so
        // it is caught here. Aborts are caught the same way and only counted.
        NotificationCenter::defaultCenter().addObserver(&observer, tvk::notif::NewRttyTextToSend,
                                                        [this](const QVariant &v) { sent.radioRtty << v.toString(); });
        NotificationCenter::defaultCenter().addObserver(&observer, tvk::notif::AbortAllTransmissions,
                                                        [this](const QVariant &) { ++aborts; });
    }
    // setESM is called directly after the focus change, so a button title read next does not
    // depend on a focus event having been delivered.
    void focusCall()
    {
        w->textCallsign->setFocus();
        w->setESM();
    }
    // Nothing is cleared here: the keys go into the field as it stands. A test that needs an empty
    // field clears it first.
    void typeCall(const QString &call)
    {
        focusCall();
        QTest::keyClicks(w->textCallsign, call);
    }
    // Here setESM comes after the typing, because the ESM step depends on whether a received
    // number is present: "Number?" without one, a save title with one.
    void typeNumRx(const QString &text)
    {
        w->textNumRx->setFocus();
        QTest::keyClicks(w->textNumRx, text);
        w->setESM();
    }
    // Take this before the Return that logs the QSO. Afterwards the sent number may have moved on,
    // and the number last sent is found in lastSendNumTx.
    QString exchange() const { return w->textRstTx->text() + " " + w->textNumTx->text(); }

    std::unique_ptr<C_WInMain_Controller> w;
    SentByWindow sent;
    QObject observer;
    int aborts = 0;
    QList<Alert> alerts;
    QStringList refusals;
};

} // namespace

// Three QSOs as a running station: the call corrected while a keyer fetches it letter by letter,
// the call changed after it was sent whole, and a QSO logged by keypad Enter without thanks.
TEST_F(ContestWindowMessages, EsmRunsACwQsoWithOneKeyAndKeysCorrectionsOfTheCall)
{
    focusCall();
    EXPECT_EQ(w->saveButtonTitle(), QStringLiteral("CQ"));
    // With an empty call field Return sends F1, with <MY CALL> replaced by the own call DL9ME.
    QTest::keyClick(w->textCallsign, Qt::Key_Return);
    EXPECT_EQ(sent.cw, QStringList{"CQ DL9ME TEST"});

    typeCall(QStringLiteral("OK1XYZ"));
    EXPECT_EQ(w->saveButtonTitle(), QStringLiteral("Call+Exchange"));
    const QString ex = exchange();
    QTest::keyClick(w->textCallsign, Qt::Key_Return);
    ASSERT_EQ(sent.calls, QStringList{"O|" + ex + "|OK1XYZ"});
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("OK1XYZ"));  // the key was consumed
    // The keyer asks for the call as it goes; the operator corrects its end meanwhile.
    EXPECT_EQ(w->characterForCallPosition(2), QStringLiteral("K"));
    // Positions count from 1. O and K are already out, so changing the sixth letter from Z to W is
    // still in time: the keyer fetches 1, X, Y and W as positions 3 to 6.
    w->textCallsign->setText(QStringLiteral("OK1XYW"));
    for (int position = 3; position <= 6; ++position)
        EXPECT_TRUE(w->characterForCallPosition(position));
    // Position 7 lies past the six letters and gets an empty answer, which tells the keyer the
    // call is complete. Only then does sentCall hold what was really keyed, OK1XYW.
    EXPECT_FALSE(w->characterForCallPosition(7));
    EXPECT_EQ(w->sentCall, QStringLiteral("OK1XYW"));
    EXPECT_FALSE(w->doNotContinue);
    // Here the focus may move a little later, so it is waited for. After fullCallSent below it has
    // to have moved on return.
    ASSERT_TRUE(waitUntil([&] { return w->focusWidget() == w->textNumRx; }));

    typeNumRx(QStringLiteral("15"));
    EXPECT_EQ(w->saveButtonTitle(), QStringLiteral("TU msg + Save"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    EXPECT_EQ(sent.cw.last(), QStringLiteral(" TU DL9ME"));  // keyed as corrected: nothing to correct
    ASSERT_EQ(w->allQSOs().size(), 1);
    EXPECT_EQ(w->allQSOs().first().callsign, QStringLiteral("OK1XYW"));

    // A keyer that sends the whole call at once; the call changed after it went out.
    typeCall(QStringLiteral("OK2AB"));
    QTest::keyClick(w->textCallsign, Qt::Key_Return);
    // This sets the call that counts as sent to OK2AB. The later edit to OK2ABC differs from it,
    // so <CORRECT> in F3 becomes the full new call, where the QSO before left it empty and the
    // text began with a blank.
    w->fullCallSent(QStringLiteral("OK2AB"));
    EXPECT_EQ(w->focusWidget(), w->textNumRx);
    w->textCallsign->setText(QStringLiteral("OK2ABC"));
    typeNumRx(QStringLiteral("15"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    EXPECT_EQ(sent.cw.last(), QStringLiteral("OK2ABC TU DL9ME "));
    EXPECT_EQ(w->allQSOs().size(), 2);

    // Keypad Enter at the thanks logs without sending them.
    typeCall(QStringLiteral("OK3CD"));
    QTest::keyClick(w->textCallsign, Qt::Key_Return);
    typeNumRx(QStringLiteral("15"));
    const int sentBefore = sent.cw.size();
    // Qt reports the main Return as Key_Return and the keypad's as Key_Enter with KeypadModifier;
    // the window tells the two apart.
    QTest::keyClick(w->textNumRx, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(sent.cw.size(), sentBefore);
    EXPECT_EQ(w->allQSOs().size(), 3);
    // After logging, the last exchange still answers a repeat request.
    EXPECT_EQ(w->getTextForCwMemory(2), w->textRstTx->text() + " " + w->lastSendNumTx);
}

// The searching side of ESM: Return in the call field sends F4, in an empty number field F7, and
// with a number filled in F6, which also logs the QSO.
TEST_F(ContestWindowMessages, EsmSearchingSendsOwnCallAsksTheNumberAgainAndLogs)
{
    // The window starts as a running station, so one click turns it to searching; the assertion
    // guards against the opposite start, which would make each title below wrong.
    w->buttonRunning->click();
    ASSERT_FALSE(w->isRunningStn);
    typeCall(QStringLiteral("OK1XYZ"));
    EXPECT_EQ(w->saveButtonTitle(), QStringLiteral("My Call"));
    QTest::keyClick(w->textCallsign, Qt::Key_Return);
    EXPECT_EQ(sent.cw, QStringList{"DL9ME"});
    EXPECT_TRUE(w->allQSOs().isEmpty());

    // The number field is still empty, so the step is to ask for the number. Return then sends
    // "NR?" and logs nothing.
    w->textNumRx->setFocus();
    w->setESM();
    EXPECT_EQ(w->saveButtonTitle(), QStringLiteral("Number?"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    EXPECT_EQ(sent.cw.last(), QStringLiteral("NR?"));
    const QString ex = exchange();
    typeNumRx(QStringLiteral("15"));
    EXPECT_EQ(w->saveButtonTitle(), QStringLiteral("S&P Msg + Save"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    EXPECT_EQ(sent.cw.last(), ex + " TU");
    EXPECT_EQ(w->allQSOs().size(), 1);

    // A CQ from the memory key makes the station a running one again.
    w->menuCwMemory(1);
    EXPECT_TRUE(w->isRunningStn);
    EXPECT_EQ(sent.cw.last(), QStringLiteral("CQ DL9ME TEST"));
}

TEST_F(ContestWindowMessages, EsmOffReturnSendsTheThanksBeforeSavingAndWithoutAKeyerJustSaves)
{
    // The setting made in SetUp has ESM on, so this click turns it off and Return in the number
    // field becomes a plain save with thanks.
    w->buttonEsm->click();
    ASSERT_FALSE(w->esmIsOn);
    typeCall(QStringLiteral("OK1XYZ"));
    typeNumRx(QStringLiteral("15"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    // No call was keyed by the window, so the thanks carry it.
    EXPECT_EQ(sent.cw, QStringList{"OK1XYZ TU DL9ME "});
    EXPECT_EQ(w->allQSOs().size(), 1);

    // ESM on in a mode nothing can send in: Return still saves.
    w->buttonEsm->click();
    // A keyer without a speed counts as no keyer. The shared fake can be replaced freely, since
    // SetUp installs the full set again for the next test.
    ContestWindowServices::shared().cwSpeed = [] { return std::optional<int>(); };
    typeCall(QStringLiteral("OK2AB"));
    typeNumRx(QStringLiteral("15"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    // Still the one text from the first QSO: the second was saved without anything being keyed.
    EXPECT_EQ(sent.cw.size(), 1);
    EXPECT_EQ(w->allQSOs().size(), 2);
}

// The same memory is sent over five RTTY routes to show that each one reaches its own outlet with
// its own framing, then ESM off, a missing link and PSK are tried.
TEST_F(ContestWindowMessages, EachRttyRouteCarriesTheMessageAndEmptyTextsStayUnsent)
{
    w->popMode->setCurrentText(QStringLiteral("RTTY"));
    typeCall(QStringLiteral("OK1XYZ"));
    const QString tu = QStringLiteral("TU DL9ME QRZ");
    // The member pointer picks the list a route must fill. Route 1 puts a backspace and a blank
    // before the text, route 2 adds character 4 at its end, and the other three carry the text as
    // it is.
    struct Route {
        qint64 route;
        QStringList SentByWindow::*list;
        QString text;
    } routes[] = {
        {1, &SentByWindow::fldigi, QStringLiteral("\b ") + tu},
        {2, &SentByWindow::radioRtty, tu + QChar(4)},
        {3, &SentByWindow::microHam, tu},
        {4, &SentByWindow::keyerRtty, tu},
        {5, &SentByWindow::sdc, tu},
    };
    for (const Route &r : routes) {
        // Each route starts with empty lists, so a message from the route before cannot pass for
        // this one. Only the ticked menu items are carried over.
        sent = SentByWindow{.menusOn = sent.menusOn};
        w->rttyInterfaceIdx = r.route;
        w->menuCwMemory(3);
        EXPECT_EQ(sent.*(r.list), QStringList{r.text}) << r.route;
        w->menuCwMemory(5);  // empty
        // F5 has no text, so the count stays at the one message F3 left; framing characters alone
        // must not go out either.
        EXPECT_EQ((sent.*(r.list)).size(), 1) << r.route;
        EXPECT_TRUE(sent.cw.isEmpty() && sent.voice.isEmpty()) << r.route;
    }
    // ESM off: Return sends the thanks on the route before saving.
    w->buttonEsm->click();
    sent = SentByWindow{};
    w->rttyInterfaceIdx = 2;
    typeNumRx(QStringLiteral("15"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    // value(0) gives an empty string when nothing was sent, so a failure shows as a mismatch and
    // not as an access past the end of the list.
    EXPECT_EQ(sent.radioRtty.value(0), tu + QChar(4));
    EXPECT_EQ(w->allQSOs().size(), 1);
    // Without the fldigi link route 1 sends nothing; the other routes do not take PSK from the keyer.
    sent = SentByWindow{};
    sent.fldigiLink = false;
    w->rttyInterfaceIdx = 1;
    w->menuCwMemory(3);
    w->popMode->setCurrentText(QStringLiteral("PSK"));
    w->rttyInterfaceIdx = 4;
    w->menuCwMemory(3);
    EXPECT_TRUE(sent.fldigi.isEmpty() && sent.keyerRtty.isEmpty());
}

// F3 is greyed only while the menu is open. A disabled QAction does not react to its shortcut, so
// aboutToHide has to enable it again, even in FT8 where the menu does not offer it.
TEST_F(ContestWindowMessages, TheMessagesMenuOffersTheMemoriesOnlyWhereTheyCanGoOutAndTheKeysStayLive)
{
    auto *menu = w->findChild<QMenu *>(QStringLiteral("menuMessages"));
    auto *f3 = w->findChild<QAction *>(QStringLiteral("menuCwMemory_3"));
    ASSERT_TRUE(menu && f3);
    for (const auto &[mode, offered] : {std::pair{"CW", true}, {"FT8", false}, {"SSB", true}}) {
        w->popMode->setCurrentText(QLatin1String(mode));
        // The signals are emitted by hand, which runs the window's handlers without opening a
        // popup that would wait for the user.
        emit menu->aboutToShow();
        EXPECT_EQ(f3->isEnabled(), offered) << mode;
        emit menu->aboutToHide();
        EXPECT_TRUE(f3->isEnabled()) << mode;
    }
}

// The keyer is told the call after each key, already in capitals, so "ok1x" gives four reports.
// Digits alone, as in 14025, are a frequency to tune and are not reported.
TEST_F(ContestWindowMessages, TheKeyerHearsOfEachCallTypedButNotOfAFrequency)
{
    typeCall(QStringLiteral("ok1x"));
    EXPECT_EQ(sent.typedCalls, QStringList({"O", "OK", "OK1", "OK1X"}));
    // The field is cleared before the list, so a report caused by the clearing itself does not
    // count.
    w->textCallsign->clear();
    sent.typedCalls.clear();
    typeCall(QStringLiteral("14025"));
    EXPECT_TRUE(sent.typedCalls.isEmpty()) << sent.typedCalls.join(u' ').toStdString();
}

TEST_F(ContestWindowMessages, ACqMarksItsFrequencyOnTheBandMapInEveryMode)
{
    w->menuContestBandMap();
    C_Win_BandMap_Controller *map = w->bandMapWindow();
    ASSERT_NE(map, nullptr);
    // Spots are taken in through a queue, so the search waits for it before reading the list.
    // Comparing the frequency exactly works because the posted value is looked for unchanged.
    const auto cqAt = [&](double kHz) -> std::optional<tvk::common::OneDxSpotClass> {
        map->viewSpots()->waitForQueue();
        for (const tvk::common::OneDxSpotClass &s : map->viewSpots()->getAllSpots())
            if (s.dxCall == u"CQ" && s.qrg == kHz)
                return s;
        return std::nullopt;
    };
    // Each case has its own frequency. The markers of earlier cases stay on the map, and with a
    // shared frequency one of them could satisfy a later case.
    struct Case {
        const char *mode;
        qint64 route;
        double kHz;
        const char *typedCall;  // the station in the entry when F1 is pressed; null: Enter with ESM
    } cases[] = {
        {"RTTY", 2, 14082.0, nullptr},
        {"RTTY", 5, 14086.0, "OK1XYZ"},
        {"SSB", 0, 14250.0, nullptr},
        {"SSB", 0, 14260.0, "OK1XYZ"},
        {"CW", 0, 14025.0, "OK1XYZ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.mode)).arg(c.kHz).toStdString());
        // The frequency comes in as a report from the radio; the CQ marker is later expected at
        // exactly this value.
        NotificationCenter::defaultCenter().post(tvk::notif::NewFrequencyFromTrx, c.kHz);
        w->popMode->setCurrentText(QString::fromLatin1(c.mode));
        w->rttyInterfaceIdx = c.route;
        w->textCallsign->clear();
        if (c.typedCall) {
            typeCall(QString::fromLatin1(c.typedCall));
            w->menuCwMemory(1);
        } else {
            focusCall();
            ASSERT_EQ(w->saveButtonTitle(), QStringLiteral("CQ"));
            QTest::keyClick(w->textCallsign, Qt::Key_Return);
        }
        std::optional<tvk::common::OneDxSpotClass> marker;
        // The search is repeated until the marker turns up, and the found spot is kept by the
        // assignment inside the condition. The assertion ends the test before an empty marker
        // could be read.
        ASSERT_TRUE(waitUntil([&] { return (marker = cqAt(c.kHz)).has_value(); }));
        EXPECT_EQ(marker->mode, QString::fromLatin1(c.mode));
        EXPECT_EQ(marker->bandMapColor, QColor(175, 82, 222));
        // The station being typed is not the CQ's.
        EXPECT_EQ(marker->adif, 0);
        EXPECT_EQ(marker->dxCQ, 0);
        EXPECT_TRUE(marker->dxcc.isEmpty());
    }
}

TEST_F(ContestWindowMessages, RttyExchangeFillsInTheTimeAndGoesOutWithTheCall)
{
    w->popMode->setCurrentText(QStringLiteral("RTTY"));
    w->textNumTx->setText(QStringLiteral("<Time>"));
    typeCall(QStringLiteral("OK1XYZ"));
    w->rttyInterfaceIdx = 2;
    // The two start keys differ so that the test shows which one applies: in RTTY "+" starts the
    // exchange, and it does not end up in the call field.
    w->exchangeStartKey = QStringLiteral(";");
    w->rttyExchangeStartKey = QStringLiteral("+");
    sent.radioRtty.clear();  // the mode change told the radio to start
    QTest::keyClick(w->textCallsign, '+');
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("OK1XYZ"));
    ASSERT_EQ(sent.radioRtty.size(), 1);
    // Read back after sending, so the test does not depend on the clock. The same four digits must
    // be in the field, in the message and in the QSO to be logged.
    const QString hhmm = w->textNumTx->text();
    EXPECT_EQ(hhmm.size(), 4);
    EXPECT_EQ(sent.radioRtty.first(), "OK1XYZ " + w->textRstTx->text() + " " + hhmm + QChar(4));
    EXPECT_EQ(w->activeQSO.numAllTx, hhmm);

    // fldigi: its own opening, the call and the exchange.
    w->rttyInterfaceIdx = 1;
    // The step that sends call and exchange is set directly and sent without a key. On this route
    // the text opens with ".. " and has no character 4 at its end.
    w->esmAction = 2;
    w->sendRttyESM();
    EXPECT_EQ(sent.fldigi, QStringList{".. OK1XYZ " + w->textRstTx->text() + " " + hhmm});
    EXPECT_EQ(w->focusWidget(), w->textNumRx);
    EXPECT_EQ(w->sentCall, QStringLiteral("OK1XYZ"));
}

TEST_F(ContestWindowMessages, VoiceMemoriesPlayInPhoneAndAutoCqRepeatsAfterTheRecordingUntilEscape)
{
    w->popMode->setCurrentText(QStringLiteral("SSB"));
    // Ticks the phone auto-CQ item, which the window asks for through the menuState fake.
    sent.menusOn.insert(QStringLiteral("menuContestAutoCqPhone"));
    focusCall();
    QTest::keyClick(w->textCallsign, Qt::Key_Return);
    EXPECT_EQ(sent.voice, QList<int>{1});
    ASSERT_TRUE(w->timerAutoCqPhone->isActive());
    EXPECT_EQ(w->timerAutoCqPhone->interval(), 5000);  // 2-s pause after a 3-s CQ
    EXPECT_EQ(w->labelLogInfo->text(), QStringLiteral("*** Auto CQ ***"));
    // Called as the timer would call it, so the test need not wait five seconds. The CQ plays
    // again and the timer must be running for the next round.
    w->repeatCq();
    EXPECT_EQ(sent.voice, QList<int>({1, 1}));
    EXPECT_TRUE(w->timerAutoCqPhone->isActive());

    // Escape has to end everything at once: the recording, the pending repetition, the notice and
    // any other transmission.
    QTest::keyClick(w->textCallsign, Qt::Key_Escape);
    EXPECT_GE(sent.voiceStops, 1);
    EXPECT_FALSE(w->timerAutoCqPhone->isActive());
    EXPECT_TRUE(w->labelLogInfo->text().isEmpty());
    EXPECT_GE(aborts, 1);

    // ESM messages by number; a memory that plays nothing starts no repetition.
    typeCall(QStringLiteral("OK1XYZ"));
    EXPECT_EQ(w->saveButtonTitle(), QStringLiteral("Exchange"));
    QTest::keyClick(w->textCallsign, Qt::Key_Return);
    EXPECT_EQ(sent.voice.last(), 2);
    // Without a length the window has nothing to time the next CQ from, so the timer must stay off
    // even though auto-CQ is still ticked.
    sent.voiceSeconds = 0;
    w->menuCwMemory(1);
    EXPECT_FALSE(w->timerAutoCqPhone->isActive());
    // Other modes send nothing at all.
    w->popMode->setCurrentText(QStringLiteral("FT8"));
    const int played = sent.voice.size();
    w->sendMemory(3);
    EXPECT_EQ(sent.voice.size(), played);
}

// In CW the repetition is handed to the keyer as one request with text and pause, unlike in phone,
// where the window's own timer repeats. The second half feeds in the keyer's status, speed and
// sent characters.
TEST_F(ContestWindowMessages, CwAutoCqRepeatsUntilTypingOrAPaddleAndKeyerReportsShowOnTheWindow)
{
    sent.menusOn.insert(QStringLiteral("menuContestAutoCq"));
    w->menuCwMemory(1);
    EXPECT_EQ(sent.repeats, QStringList{"CQ DL9ME TEST@2"});
    EXPECT_TRUE(w->autoCqIsActive);
    EXPECT_EQ(w->labelLogInfo->text(), QStringLiteral("*** Auto CQ ***"));
    // Counted beforehand because only the difference matters: the first letter typed must abort
    // exactly once.
    const int abortsBefore = aborts;
    typeCall(QStringLiteral("O"));
    EXPECT_FALSE(w->autoCqIsActive);
    EXPECT_EQ(aborts, abortsBefore + 1);
    EXPECT_TRUE(w->labelLogInfo->text().isEmpty());

    w->menuCwMemory(1);
    w->paddleBreakIn();
    EXPECT_FALSE(w->autoCqIsActive);
    EXPECT_TRUE(w->labelLogInfo->text().isEmpty());

    // Status: a repeat changes nothing, idle ends the sent line with a blank.
    w->newStatus(2);
    const QString line = w->labelCwSent->text();
    w->newStatus(2);
    EXPECT_EQ(w->labelCwSent->text(), line);
    // In these reports 2 is sending, 1 idle and 3 the keyer gone. The blank at idle keeps the next
    // message from running into the last one.
    w->newStatus(1);
    EXPECT_EQ(w->labelCwSent->text(), line + " ");
    EXPECT_EQ(w->labelCwSpeed->text(), QStringLiteral("28 wpm"));
    w->newSpeed(32);
    EXPECT_EQ(w->labelCwSpeed->text(), QStringLiteral("32 wpm"));

    // The own call keyed: the last-ID clock starts; a keyer gone stops it.
    for (const QChar c : QStringLiteral("CQ TEST DE DL9ME "))
        w->characterSent(QString(c));
    EXPECT_TRUE(w->timerSixSeconds->isActive());
    EXPECT_TRUE(w->lastId.isValid());
    // Auto-CQ is started again so that the report of the lost keyer has something to end.
    w->menuCwMemory(1);
    ASSERT_TRUE(w->autoCqIsActive);
    // A lost keyer stops the ID clock and leaves the reminder, shows "-" for the speed and ends
    // auto-CQ.
    w->newStatus(3);
    EXPECT_FALSE(w->timerSixSeconds->isActive());
    EXPECT_EQ(w->labelLastId->text(), QStringLiteral("Don't forget!"));
    EXPECT_EQ(w->labelCwSpeed->text(), QStringLiteral("-"));
    // The keyer gone took its auto-CQ with it: the window no longer shows one.
    EXPECT_FALSE(w->autoCqIsActive);
    EXPECT_TRUE(w->labelLogInfo->text().isEmpty());
    // So does a change of mode; the speed keys go to the keyer.
    for (const QChar c : QStringLiteral("DE DL9ME K "))
        w->characterSent(QString(c));
    ASSERT_TRUE(w->timerSixSeconds->isActive());
    w->newTextFromSkimmer(QStringLiteral("CQ DL1ABC "));
    ASSERT_TRUE(w->labelCwRcvd->text().contains(QLatin1String("DL1ABC")));
    // The reminder from before is wiped, so that the next check can only pass if the change of
    // mode wrote it anew.
    w->labelLastId->clear();
    w->popMode->setCurrentText(QStringLiteral("SSB"));
    EXPECT_FALSE(w->timerSixSeconds->isActive());
    EXPECT_EQ(w->labelLastId->text(), QStringLiteral("Don't forget!"));
    // The lines keyed and skimmed in CW go with it, and do not come back with the next text.
    EXPECT_TRUE(w->labelCwSent->text().isEmpty());
    EXPECT_EQ(w->labelCwRcvd->text(), QStringLiteral(" "));
    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->newTextFromSkimmer(QStringLiteral("TEST"));
    EXPECT_FALSE(w->labelCwRcvd->text().contains(QLatin1String("DL1ABC")));
    EXPECT_TRUE(w->labelCwRcvd->text().contains(QLatin1String("TEST")));
    // Without a running clock the reminder is shown all the same.
    w->labelLastId->clear();
    w->popMode->setCurrentText(QStringLiteral("SSB"));
    EXPECT_EQ(w->labelLastId->text(), QStringLiteral("Don't forget!"));
    QList<int> steps;
    ContestWindowServices::shared().cwSpeedStep = [&](int step) { steps << step; };
    w->findChild<QAction *>(QStringLiteral("menuCwPlus2"))->trigger();
    w->findChild<QAction *>(QStringLiteral("menuCwMinus2"))->trigger();
    EXPECT_EQ(steps, QList<int>({2, -2}));
    // The sent line keeps its last 90 characters, and its row of the window
    // does not grow with it (the window would widen itself as CW goes out).
    QLayout *row = nullptr;
    // indexOf gives -1 for a layout that does not hold the label directly, so the loop finds the
    // row whose width is to be measured.
    for (QLayout *l : w->findChildren<QLayout *>())
        if (l->indexOf(w->labelCwSent) >= 0)
            row = l;
    ASSERT_NE(row, nullptr);
    w->labelCwSent->clear();
    // Shown and with its events processed, the window has a settled layout; the empty label gives
    // the smallest width to compare with.
    w->show();
    QCoreApplication::processEvents();
    const int narrowest = row->minimumSize().width();
    for (int i = 0; i < 100; ++i)
        w->characterSent(QStringLiteral("W"));
    QCoreApplication::processEvents();
    // Without trimming, the label would hold all 100 characters.
    EXPECT_LE(w->labelCwSent->text().size(), 91);
    EXPECT_EQ(row->minimumSize().width(), narrowest);
}

TEST_F(ContestWindowMessages, TheExchangeKeyAndTheKeyersOwnMemories)
{
    w->exchangeStartKey = QStringLiteral(";");
    typeCall(QStringLiteral("OK1XYZ"));
    QTest::keyClick(w->textCallsign, ';');
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("OK1XYZ"));
    EXPECT_EQ(sent.calls, QStringList{"O|" + exchange() + "|OK1XYZ"});
    // A one-letter call does not start.
    w->textCallsign->setText(QStringLiteral("O"));
    // The field holds only "O", too short for a call, so the count stays at the one exchange from
    // before.
    QTest::keyClick(w->textCallsign, ';');
    EXPECT_EQ(sent.calls.size(), 1);

    sent.trx1MemoriesOnly = true;
    // F5 is empty in the window's own list, yet it is sent here: in this setup only the number
    // goes out, and the text lies in the keyer.
    w->menuCwMemory(5);
    EXPECT_EQ(sent.keyerMemories, QList<int>{5});
    EXPECT_TRUE(sent.cw.isEmpty());

    // Typed control characters never reach the keyer.
    sent.trx1MemoriesOnly = false;
    // The literal is split because a hex escape takes in all hex digits that follow; written in
    // one piece, the 1 of the call would become part of the escape.
    w->textCallsign->setText(QStringLiteral("OK\x1b" "1XYZ"));
    w->menuCwMemory(3);
    EXPECT_EQ(sent.cw.last(), QStringLiteral("OK1XYZ TU DL9ME "));
}

TEST_F(ContestWindowMessages, ClosingTheWindowStopsItsAutoCq)
{
    sent.menusOn.insert(QStringLiteral("menuContestAutoCq"));
    w->menuCwMemory(1);
    ASSERT_TRUE(w->autoCqIsActive);
    const int abortsBefore = aborts;
    // close() ends the auto-CQ while w still owns the window object, so its flag can be read
    // afterwards.
    w->close();
    EXPECT_EQ(aborts, abortsBefore + 1);
    EXPECT_FALSE(w->autoCqIsActive);
}

TEST_F(ContestWindowMessages, MessagesAndFrequenciesThatGoNowhereAreToldInTheStatusLine)
{
    auto &s = ContestWindowServices::shared();
    const auto line = [this] { return w->statusBar()->currentMessage(); };
    // CW through the radio's keyer, the radio not connected: the memory is told unsent.
    bool radioLink = false;
    // Both fakes read the local radioLink by reference, so changing that one variable connects the
    // radio in the middle of the test.
    s.radioConnected = [&] { return radioLink; };
    s.cwWayClosedReason = [&] { return radioLink ? QString() : QStringLiteral("The radio is not connected."); };
    w->menuCwMemory(3);
    EXPECT_EQ(line(), QStringLiteral("The radio is not connected. F3 was not sent."));
    // No CW way at all.
    w->statusBar()->clearMessage();
    s.cwSpeed = [] { return std::optional<int>(); };
    // The closed-way reason still says the radio is not connected, yet the missing keyer is
    // reported: the missing speed takes precedence.
    w->sendMemory(2);
    EXPECT_EQ(line(), QStringLiteral("No keyer is connected (Preferences, Keyer): F2 was not sent."));

    // A frequency typed into the call field: not connected, then connected but silent, then heard.
    const auto typeFrequency = [this] {
        // The old message is cleared first, so that one left from the step before cannot pass for
        // a new one.
        w->statusBar()->clearMessage();
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QStringLiteral("14025"));
        w->buttonSaveQsoPushed();
    };
    typeFrequency();
    EXPECT_EQ(line(), QStringLiteral("The radio is not connected: 14025.0 kHz was not tuned."));
    radioLink = true;
    typeFrequency();
    EXPECT_EQ(line(), QStringLiteral("The radio does not answer: 14025.0 kHz was not tuned."));
    // Any frequency report proves that the radio answers; 7025 need not match the 14025 being
    // tuned.
    NotificationCenter::defaultCenter().post(tvk::notif::NewFrequencyFromTrx, 7025.0);
    typeFrequency();
    EXPECT_TRUE(line().isEmpty()) << line().toStdString();
    // With the radio answering and the keyer's way open, memories go out without a word.
    s.cwSpeed = [] { return std::optional<int>(28); };
    w->menuCwMemory(3);
    EXPECT_TRUE(line().isEmpty()) << line().toStdString();
    EXPECT_FALSE(sent.cw.isEmpty());
    // A restarted radio link has to answer again.
    NotificationCenter::defaultCenter().post(tvk::notif::TrxHasChanged);
    // The link still counts as connected, but what was heard before the restart no longer does, so
    // the message is again that of a silent radio.
    typeFrequency();
    EXPECT_EQ(line(), QStringLiteral("The radio does not answer: 14025.0 kHz was not tuned."));
    // These two refer to a local variable of this test and are not among the fakes SetUp replaces,
    // so they must be taken out before it ends.
    s.radioConnected = nullptr;
    s.cwWayClosedReason = nullptr;
}

TEST_F(ContestWindowMessages, TheSaveButtonShowsEachTitleWhole)
{
    // Wide enough for each title in the window's own font; "&" is shown, not taken as a shortcut mark.
    QPushButton probe;
    // The probe uses the save button's font, so its size hint is the width the real button needs
    // for each title.
    probe.setFont(w->buttonSaveQso->font());
    for (const QString &title : esmSaveTitles()) {
        probe.setText(C_WInMain_Controller::buttonText(title));
        EXPECT_GE(w->buttonSaveQso->width(), probe.sizeHint().width()) << title.toStdString();
    }
    // The flag is set directly to reach the S&P title, the one that contains "&". saveButtonTitle
    // gives it as it reads, while the button itself holds it doubled.
    w->isRunningStn = false;
    typeCall(QStringLiteral("OK1XYZ"));
    typeNumRx(QStringLiteral("15"));
    EXPECT_EQ(w->saveButtonTitle(), QStringLiteral("S&P Msg + Save"));
    EXPECT_EQ(w->buttonSaveQso->text(), QStringLiteral("S&&P Msg + Save"));
}
