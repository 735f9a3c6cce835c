// The contest window's RTTY panel as an operator uses it: decoded text
// marked by contest value, a found call taken into the entry with one key,
// keyboard transmission, the RTTY decoder program and the CW skimmer over
// TCP (fake servers on 127.0.0.1 started here). With
// TAVRIKON_SCREENSHOTS=<folder> it leaves a picture of the panel there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "network/C_SDC_Modem.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::NotificationCenter;
using tvk::test::waitUntil;

namespace {

// A decoder or skimmer program: takes one connection, records what it is
// sent, sends what it is told.
class FakeProgram {
public:
    // Returns false when the port cannot be opened, which lets a test skip itself instead of
    // failing on a machine where the port is taken. Port 0 makes the system choose a free one.
    bool listen(quint16 port)
    {
        if (!server.listen(QHostAddress::LocalHost, port))
            return false;
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // Takes connections until nextPendingConnection returns null, so several that arrived
            // together are all accepted.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++connections;
                // Points at the newest connection, while received gathers the bytes of every
                // connection in one array.
                peer = s;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { received += s->readAll(); });
            }
        });
        return true;
    }
    // Waits for the total number of connections so far and for a peer that still exists; the
    // QPointer turns null once its socket is deleted.
    bool waitForPeer(int count = 1) { return waitUntil([&] { return connections >= count && peer; }); }
    // Needs a successful waitForPeer first, because peer is used directly. The flush and the short
    // wait hand over the bytes before the next call, so two sends can reach the reader as two
    // separate pieces.
    void send(const QByteArray &bytes)
    {
        peer->write(bytes);
        peer->flush();
        QTest::qWait(30);  // its own read on the other side
    }

    QTcpServer server;
    QPointer<QTcpSocket> peer;
    int connections = 0;
    QByteArray received;
};

// Hashes every column of every row in id order, so a changed, added or removed row gives another
// value. The byte 0x1f closes each field; without it the fields "ab", "c" and "a", "bc" would hash
// alike.
QString logChecksum(C_LogModel &log)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto rows = log.query(QStringLiteral("SELECT * FROM logbook ORDER BY id"));
    if (!rows)
        return QStringLiteral("unreadable");
    for (const QVariantList &row : *rows)
        for (const QVariant &v : row)
            hash.addData(v.toString().toUtf8() + '\x1f');
    return QString::fromLatin1(hash.result().toHex());
}

// The colour of the receive view's text at the last occurrence of a word.
QColor colourOf(const QPlainTextEdit &view, const QString &word)
{
    const qsizetype at = view.toPlainText().lastIndexOf(word);
    // A word that is not in the view gives an invalid colour, which matches none of the colours
    // the tests expect.
    if (at < 0)
        return QColor();
    QTextCursor c(view.document());
    // QTextCursor::charFormat describes the character before the cursor. For a word found at index
    // 4 the cursor goes to 5, so the format read is that of the word's first character.
    c.setPosition(int(at) + 1);
    return c.charFormat().foreground().color();
}

// Character by character, as a decoder delivers it.
void receive(C_WInMain_Controller &w, const QString &text)
{
    // The window gets one call per character, so a callsign has to be recognised across calls and
    // not within a single piece of text.
    for (const QChar c : text)
        w.newTextRcvd(QString(c));
}

// Keeps the order of the window's list, in which the call found last stands first.
QStringList foundCallTexts(const C_WInMain_Controller &w)
{
    QStringList out;
    for (const FoundCall &f : w.foundCalls().entries())
        out << f.call;
    return out;
}

// Replaces the links to fldigi, the decoder program and the radio with recorders, then opens the
// window on a fresh log. A test drives the window and reads from fldigi, sdc and radio what went
// out on which route, and in which order.
class ContestWindowRtty : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowRtty() : ContestWindowWalkFixture("rtty.vexl") {}
    void SetUp() override
    {
        ContestWindowWalkFixture::SetUp();
        // Values left behind by another run would choose a route or start the skimmer, so the keys
        // are cleared before the window reads them.
        for (const QString &key : settingKeys())
            defaults().removeObject(key);
        defaults().setBool(QStringLiteral("ESMisOn"), false);
        // This memory is the exchange sent when a found call is taken with Return; for the first
        // contact it becomes 599 001.
        defaults().setString(QStringLiteral("C_RttyMemory_302"), QStringLiteral("599 <NUMBER>"));
        auto &s = ContestWindowServices::shared();
        // The services are replaced before the window is made, so the window meets the recorders
        // from its first call on.
        s.hasFldigi = [] { return true; };
        s.setFldigiContestDelegate = [](QObject *) { return true; };
        s.fldigiSendText = [this](const QString &t) {
            fldigi << t;
            return true;
        };
        s.fldigiKeyboard = [this](const QString &t) {
            // An empty text is recorded as <ptt>; as an empty string it would be hard to tell from
            // real text in a failure message.
            fldigi << (t.isEmpty() ? QStringLiteral("<ptt>") : t);
            return true;
        };
        s.sdcSendText = [this](const QString &t) { sdc << t; };
        // Mode changes go into the same list as the text, so a test can check their order, for
        // example <tx>, CQ, <rx>.
        s.sdcTerminalMode = [this](bool on) { sdc << (on ? QStringLiteral("<tx>") : QStringLiteral("<rx>")); };
        NotificationCenter::defaultCenter().addObserver(&observer, tvk::notif::NewRttyTextToSend,
                                                        [this](const QVariant &v) { radio << v.toString(); });
        const NewContestForm form = tvk::test::germanContestForm(QStringLiteral("CQ WPX CW/SSB"));
        // A failed ASSERT leaves SetUp here with no window made. GoogleTest then does not run the
        // test body, but a derived SetUp carries on and has to check for the failure itself.
        ASSERT_TRUE(createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created);
        w = tvk::test::openQuietContestWindow(registry, defaults());
        w->activateWindow();
        // Focus and key tests need an active window, which not every platform grants on show.
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    }
    void TearDown() override
    {
        // The window goes first, so it is no longer there to react while the observer and the
        // settings are taken away.
        w.reset();
        NotificationCenter::defaultCenter().removeObserver(&observer);
        for (const QString &key : settingKeys())
            defaults().removeObject(key);
        defaults().removeObject(QStringLiteral("ESMisOn"));
        defaults().removeObject(QStringLiteral("C_RttyMemory_302"));
        ContestWindowWalkFixture::TearDown();
    }
    // The route and skimmer keys that tests of this fixture write. They are removed both before
    // and after a test; a key outside this list has to be removed by the code that sets it.
    static QStringList settingKeys()
    {
        return {"C_RttyInterface", "C_RttyRxInterface", "C_RttySdcHost", "C_RttySdcPort", "C_SkimmerUse",
                "C_SkimmerHost",   "C_SkimmerPort",     "C_SkimmerSkimmer"};
    }
    // Route and mode as the settings and the pop-up choose them.
    void openRoute(int route, const QString &mode = QStringLiteral("RTTY"))
    {
        // The setting is stored before the mode is chosen. The loadPrefs at the end is still
        // needed: choosing the mode already shown changes nothing in the combo box, and the new
        // route would go unnoticed.
        defaults().setInteger(QStringLiteral("C_RttyInterface"), route);
        w->popMode->setCurrentText(mode);
        w->loadPrefs();
    }
    // Band and mode are chosen before typing because the contact is logged under the values shown.
    // They stay chosen afterwards, which later checks of worked calls depend on.
    void logQso(const QString &call, const QString &band, const QString &mode)
    {
        w->popBand->setCurrentText(band);
        w->popMode->setCurrentText(mode);
        tvk::test::typeContestQso(*w, call, QStringLiteral("15"));
    }

    std::unique_ptr<C_WInMain_Controller> w;
    QObject observer;
    QStringList fldigi, sdc, radio;
};

} // namespace

TEST_F(ContestWindowRtty, DecodedCallsAreMarkedByTheirValueOnTheBandAndModeShown)
{
    // This contact makes OK1XYZ a dupe on 20 m RTTY, while on another band the call is merely
    // worked before.
    logQso(QStringLiteral("OK1XYZ"), QStringLiteral("20m"), QStringLiteral("RTTY"));
    ASSERT_EQ(w->allQSOs().size(), 1);
    openRoute(1);
    w->popBand->setCurrentText(QStringLiteral("20m"));
    ASSERT_TRUE(w->winRtty->isVisible());

    // Fifteen characters or fewer mark nothing, whatever they hold.
    EXPECT_TRUE(w->newTextRcvd(QStringLiteral("OK1XYZ OK1XYZ ")));
    // The text above has 14 characters, two calls of six and two spaces, so it stays under the
    // limit.
    EXPECT_TRUE(w->foundCalls().entries().isEmpty());
    receive(*w, QStringLiteral("599 OK1XYZ 599 DE SP5AB SP5AB K "));
    // SP5AB was received later and stands first. Both calls were received twice but are listed
    // once.
    EXPECT_EQ(foundCallTexts(*w), (QStringList{"SP5AB", "OK1XYZ"}));
    EXPECT_EQ(w->foundCalls().entries().at(1).finding, CallFinding::Dupe);
    EXPECT_EQ(w->foundCalls().entries().at(0).finding, CallFinding::Heard);
    EXPECT_EQ(colourOf(*w->textRttyIn, QStringLiteral("OK1XYZ")), foundCallTextColour(CallFinding::Dupe));
    EXPECT_EQ(colourOf(*w->textRttyIn, QStringLiteral("SP5AB")), QColor(Qt::lightGray));
    // The K belongs to no call and keeps the colour of plain received text.
    EXPECT_EQ(colourOf(*w->textRttyIn, QStringLiteral(" K ")), QColor(255, 204, 0));

    // Another band empties the list; the same call is now only worked before.
    w->popBand->setCurrentText(QStringLiteral("40m"));
    EXPECT_TRUE(w->foundCalls().entries().isEmpty());
    w->newTextRcvd(QStringLiteral("RYRYRY 599 OK1XYZ 599 K "));
    ASSERT_FALSE(w->foundCalls().entries().isEmpty());
    EXPECT_EQ(w->foundCalls().entries().first(), (FoundCall{"OK1XYZ", CallFinding::Worked}));
    EXPECT_EQ(colourOf(*w->textRttyIn, QStringLiteral("OK1XYZ")), foundCallTextColour(CallFinding::Worked));

    // Own text in white is never marked, even holding a worked call.
    w->popMode->setCurrentText(QStringLiteral("CW"));
    // The list still holds OK1XYZ from the 40 m text. The mode is changed away and back so that
    // the last check starts without it.
    w->popMode->setCurrentText(QStringLiteral("RTTY"));
    w->newTextSent(QStringLiteral("OK1XYZ DE DL9ME 599 001 OK1XYZ K "));
    // Received text follows the own text, so a marking pass started by it has the sent OK1XYZ
    // right before it in the view.
    w->newTextRcvd(QStringLiteral("RR"));
    EXPECT_TRUE(w->foundCalls().entries().isEmpty());
    EXPECT_EQ(colourOf(*w->textRttyIn, QStringLiteral("OK1XYZ")), QColor(Qt::white));
    // Sending the own call restarted the identification clock.
    EXPECT_TRUE(w->lastId.isValid());
    EXPECT_TRUE(w->timerSixSeconds->isActive());
}

TEST_F(ContestWindowRtty, AFoundCallGoesIntoTheEntryWithOneKeyAndIsMarkedWhenLogged)
{
    openRoute(1);
    w->popBand->setCurrentText(QStringLiteral("20m"));
    receive(*w, QStringLiteral("CQ CQ TEST DE OK1XYZ OK1XYZ K "));
    receive(*w, QStringLiteral("RYRYRY DE SP5AB SP5AB K "));
    // The order matters for the rows selected below: row 0 is SP5AB and row 1 is OK1XYZ.
    ASSERT_EQ(foundCallTexts(*w), (QStringList{"SP5AB", "OK1XYZ"}));

    // Down in the call field brings the panel's list to the keys.
    w->textCallsign->setFocus();
    QApplication::setActiveWindow(w.get());
    QTest::keyClick(w->textCallsign, Qt::Key_Down);
    EXPECT_EQ(w->tableFoundCalls->currentRow(), 0);

    // Space takes the call only.
    w->tableFoundCalls->selectRow(1);
    // Emptied first, so that an empty list after the key proves that Space sent nothing.
    fldigi.clear();
    QTest::keyClick(w->tableFoundCalls, Qt::Key_Space);
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("OK1XYZ"));
    EXPECT_TRUE(fldigi.isEmpty());
    // Return takes it and starts the exchange on the route.
    w->tableFoundCalls->selectRow(0);
    QTest::keyClick(w->tableFoundCalls, Qt::Key_Return);
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("SP5AB"));
    ASSERT_EQ(fldigi.size(), 1);
    // The call is followed by the memory 599 <NUMBER>, with 001 as the number because nothing has
    // been logged yet.
    EXPECT_TRUE(fldigi.first().contains(QStringLiteral("SP5AB 599 001"))) << fldigi.first().toStdString();
    // Without an active window Qt reports no focus widget at all, and that case is accepted too.
    EXPECT_TRUE(w->textNumRx->hasFocus() || QApplication::focusWidget() == nullptr);

    // Saved: its entry turns the logged red.
    w->textNumRx->setText(QStringLiteral("15"));
    w->saveQSO();
    ASSERT_EQ(w->allQSOs().size(), 1);
    const QList<FoundCall> &e = w->foundCalls().entries();
    // Still two entries: saving changes the finding of the existing entry and adds no second one.
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e.at(0), (FoundCall{"SP5AB", CallFinding::Logged}));
    // The list colour is optional, so reading it here also requires that a logged call has one.
    EXPECT_EQ(w->tableFoundCalls->item(0, 0)->foreground().color(), *foundCallListColour(CallFinding::Logged));

    // Selecting received text fills the empty call field.
    w->textCallsign->clear();
    QTextCursor c(w->textRttyIn->document());
    const int at = int(w->textRttyIn->toPlainText().indexOf(QStringLiteral("OK1XYZ")));
    c.setPosition(at);
    // The call has six characters. Moving to at + 6 with the anchor kept at its start selects
    // exactly the call.
    c.setPosition(at + 6, QTextCursor::KeepAnchor);
    w->textRttyIn->setTextCursor(c);
    // The release is sent to the viewport, since that is the widget in which a text edit receives
    // its mouse events.
    QTest::mouseRelease(w->textRttyIn->viewport(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return w->textCallsign->text() == QStringLiteral("OK1XYZ"); }));

    // A selection longer than the field it would go to is not taken, never cut.
    receive(*w, QStringLiteral("TU 599 001 002 003 004 005 006 007 008 009 010 011 012 013 014 015 016 017 K "));
    struct Case {
        const char *call;  // in the call field before the selection
        QLineEdit *field;  // where the selection would go
    } cases[] = {{"", w->textCallsign}, {"OK1XYZ", w->textNumRx}};
    // With an empty call field the selection would go to the call; with a call already entered it
    // would go to the received number. Both targets have to refuse it.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.call);
        // Cleared in each round, otherwise the message of the first case would satisfy the wait of
        // the second.
        w->labelLogInfo->clear();
        w->textCallsign->setText(QString::fromLatin1(k.call));
        w->textNumRx->clear();
        c.select(QTextCursor::Document);
        // Guards the test itself: if the text were short enough to fit, the checks below would say
        // nothing about refusal.
        ASSERT_GT(c.selectedText().size(), k.field->maxLength());
        w->textRttyIn->setTextCursor(c);
        QTest::mouseRelease(w->textRttyIn->viewport(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return w->labelLogInfo->text().contains(QStringLiteral("too long")); }));
        // The refused selection leaves both fields as they were, with no shortened part of it in
        // either one.
        EXPECT_EQ(w->textCallsign->text(), QString::fromLatin1(k.call));
        EXPECT_TRUE(w->textNumRx->text().isEmpty());
    }
}

TEST_F(ContestWindowRtty, MarkingAThousandLinesLeavesTheLogUnchanged)
{
    logQso(QStringLiteral("OK1XYZ"), QStringLiteral("20m"), QStringLiteral("RTTY"));
    // The band stays at 40 m after this contact. Of the calls received below, SP5AB is then logged
    // on the band shown, OK1XYZ on another band, and DL2CC and W1AW not at all.
    logQso(QStringLiteral("SP5AB"), QStringLiteral("40m"), QStringLiteral("RTTY"));
    openRoute(1);
    const QString before = logChecksum(*w->myLog());
    const QFileInfo file(path);
    // The time of the file is compared as well as its contents, so writing the same values again
    // could show up too.
    const QDateTime modified = file.lastModified();
    const QStringList calls = {"OK1XYZ", "SP5AB", "DL2CC", "W1AW"};
    // The four calls take turns: round 5 gives the line CQ DE SP5AB SP5AB 5 K.
    for (int i = 0; i < 1000; ++i)
        w->newTextRcvd(QStringLiteral("CQ DE %1 %1 %2 K\n").arg(calls.at(i % 4)).arg(i));
    EXPECT_FALSE(w->foundCalls().entries().isEmpty());
    EXPECT_EQ(logChecksum(*w->myLog()), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    // The view keeps only its tail.
    EXPECT_LE(w->textRttyIn->document()->characterCount(), kRttyViewMaxChars + 1);
    // One piece with no line break in it, so the bound has to hold for characters and cannot
    // depend on dropping whole lines.
    w->newTextRcvd(QString(200000, QLatin1Char('E')));
    // characterCount includes the paragraph end that a text document has even when empty, hence
    // the added 1.
    EXPECT_LE(w->textRttyIn->document()->characterCount(), kRttyViewMaxChars + 1);
}

TEST_F(ContestWindowRtty, EscapeEndsKeyboardModeOnTheRouteSoTheTransmitterDropsOut)
{
    openRoute(1);
    w->buttonRttySendText->click();
    ASSERT_TRUE(w->rttyKeyboardModeIsActive);
    // Drops what the start of keyboard mode sent, leaving the list to show just what the cancel
    // sends.
    fldigi.clear();
    w->cancelOperation();
    EXPECT_FALSE(w->rttyKeyboardModeIsActive);
    // fldigi reads ^r in its transmit text as the order to go back to receive once the text before
    // it is sent.
    EXPECT_EQ(fldigi, QStringList{QStringLiteral("^r")});
    // Nothing more once keyboard mode is off.
    w->cancelOperation();
    EXPECT_EQ(fldigi.size(), 1);

    openRoute(2);
    w->buttonRttySendText->click();
    radio.clear();
    w->cancelOperation();
    // On route 2 the end is the single character with code 4, delivered through the notification
    // for RTTY text.
    EXPECT_EQ(radio, QStringList{QString(QChar(4))});
}

TEST_F(ContestWindowRtty, TheKeyerSwitchesToFskOnItsOwnRouteAndBackToCwForCw)
{
    QStringList keyer;
    // The recorder refers to the local list, so the service has to be reset before this test
    // returns.
    ContestWindowServices::shared().cwSwitchMode = [&](bool rtty) { keyer << (rtty ? "RTTY" : "CW"); };
    struct Case {
        int route;
        const char *mode;
        QStringList expected;
    };
    // RTTY on route 4 switches the keyer to FSK, and CW switches it back on route 4 as well as on
    // route 0. PSK and SSB on route 4, and RTTY on route 1, leave the keyer alone.
    const Case cases[] = {{4, "RTTY", {"RTTY"}}, {4, "PSK", {}}, {1, "RTTY", {}}, {4, "CW", {"CW"}}, {0, "CW", {"CW"}},
                          {4, "SSB", {}}};
    for (const Case &c : cases) {
        // The route is chosen in the settings first, then the mode in the pop-up.
        w->popMode->setCurrentText(QStringLiteral("FM"));
        defaults().setInteger(QStringLiteral("C_RttyInterface"), c.route);
        w->loadPrefs();
        // Cleared after loadPrefs, so that just the choice of the mode counts. The mode was FM
        // before, which makes each choice below a real change.
        keyer.clear();
        w->popMode->setCurrentText(QString::fromLatin1(c.mode));
        // The same order may be given more than once for one change; the test is about which
        // orders are given, not how often.
        keyer.removeDuplicates();
        EXPECT_EQ(keyer, c.expected) << c.route << ' ' << c.mode;
    }
    ContestWindowServices::shared().cwSwitchMode = nullptr;
}

// Both RTTY texts use the bold system font of the chosen size.
TEST_F(ContestWindowRtty, TheTextsUseTheBoldSystemFont)
{
    // 15 differs from the fallback size of 12, so the check fails if the setting is not read.
    defaults().setInteger(QStringLiteral("C_RttyFontSize"), 15);
    w->loadPrefs();
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const QPlainTextEdit *view : {w->textRttyIn, w->textRttyOut}) {
        EXPECT_EQ(view->font().family(), system.family());
        EXPECT_TRUE(view->font().bold());
        EXPECT_EQ(view->font().pointSize(), 15);
    }
    // Removed here because the fixture's key list does not contain it.
    defaults().removeObject(QStringLiteral("C_RttyFontSize"));
}

// A log of an RTTY contest, open when the window is made, starts in RTTY
// with its route set up: the panel shown, fldigi reporting to the window
// and the RTTY reports in the entry.
TEST_F(ContestWindowRtty, ALogOfAnRttyContestOpensWithThePanel)
{
    // The fixture's window is on a CW/SSB log. It is closed first, because the panel has to come
    // from opening the RTTY log and not from a later change of mode.
    w.reset();
    QStringList delegates;
    ContestWindowServices::shared().setFldigiContestDelegate = [&](QObject *window) {
        delegates << (window ? QStringLiteral("window") : QStringLiteral("none"));
        return true;
    };
    defaults().setInteger(QStringLiteral("C_RttyInterface"), 1);
    const QString rttyPath = dir.filePath(QStringLiteral("wwrtty.vexl"));
    const NewContestForm form = tvk::test::germanContestForm(QStringLiteral("CQ WW DX Contest RTTY"));
    ASSERT_TRUE(createNewContestLogFile(defaults(), rttyPath, form.contest, newContestRows(form, {})).created);
    w = tvk::test::openQuietContestWindow(registry, defaults());
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    EXPECT_EQ(w->popMode->currentText(), QStringLiteral("RTTY"));
    EXPECT_TRUE(w->winRtty->isVisible());
    // Earlier calls may set or clear the delegate, so just the last one counts. QStringList::value
    // gives an empty string for an empty list, which fails the check without reading out of
    // bounds.
    EXPECT_EQ(delegates.value(delegates.size() - 1), QStringLiteral("window"));
    EXPECT_EQ(w->textRstTx->text(), QStringLiteral("599"));
    // The window lives until TearDown and may call the service again, by which time the local list
    // is gone. The replacement refers to nothing local.
    ContestWindowServices::shared().setFldigiContestDelegate = [](QObject *) { return true; };
}

TEST_F(ContestWindowRtty, KeyboardModeOnTheRadioKeepsTheEndCharacterUntilTheReceiveButton)
{
    openRoute(2);
    ASSERT_TRUE(w->winRtty->isVisible());
    radio.clear();
    // Text already in the field when keyboard mode starts goes out as one piece and the field is
    // emptied. Characters typed afterwards go out one at a time.
    w->textRttyOut->setPlainText(QStringLiteral("CQ TEST "));
    w->buttonRttySendText->click();
    EXPECT_TRUE(w->rttyKeyboardModeIsActive);
    EXPECT_TRUE(w->textRttyOut->toPlainText().isEmpty());
    QTest::keyClicks(w->textRttyOut, QStringLiteral("DL9"));
    EXPECT_EQ(radio, (QStringList{"CQ TEST ", "D", "L", "9"}));
    w->buttonRttyRcvText->click();
    EXPECT_EQ(radio.last(), QString(QChar(4)));
    // One piece of prepared text, three typed characters and the end character make five.
    EXPECT_EQ(radio.size(), 5);
    EXPECT_FALSE(w->rttyKeyboardModeIsActive);
    // Typing after the end sends nothing.
    QTest::keyClicks(w->textRttyOut, QStringLiteral("X"));
    EXPECT_EQ(radio.size(), 5);

    // On the decoder program the terminal switches; Escape ends keyboard mode.
    openRoute(5);
    // Typed in lower case on purpose: the program has to receive CQ.
    w->textRttyOut->setPlainText(QStringLiteral("cq"));
    w->buttonRttySendText->click();
    EXPECT_EQ(sdc, (QStringList{"<tx>", "CQ"}));
    int aborts = 0;
    QObject abortWatch;
    NotificationCenter::defaultCenter().addObserver(&abortWatch, tvk::notif::AbortAllTransmissions,
                                                    [&](const QVariant &) { ++aborts; });
    QTest::keyClick(w->textRttyOut, Qt::Key_Escape);
    // The watcher counts into a local variable, so it is removed before the variable goes out of
    // scope.
    NotificationCenter::defaultCenter().removeObserver(&abortWatch);
    EXPECT_EQ(aborts, 1);
    EXPECT_FALSE(w->rttyKeyboardModeIsActive);
    // The terminal goes back to receive with it, and typing after it sends nothing.
    EXPECT_EQ(sdc, (QStringList{"<tx>", "CQ", "<rx>"}));
    QTest::keyClicks(w->textRttyOut, QStringLiteral("x"));
    EXPECT_EQ(sdc.size(), 3);
}

// The decoder program over TCP, with the app's link made as the app makes it.
class ContestWindowSdc : public ContestWindowRtty {
protected:
    void SetUp() override
    {
        ContestWindowRtty::SetUp();
        // A fatal failure in the base SetUp returns to this method and not out of it, so going on
        // has to be prevented here.
        if (HasFatalFailure())
            return;
        auto &s = ContestWindowServices::shared();
        s.connectSdc = [this](const QString &host, int port) {
            // The modem is made at the first connection and kept for later ones, so a change of
            // settings reconnects the same object.
            if (!modem) {
                modem = std::make_unique<tvk::network::C_SDC_Modem>();
                modem->setDelegate(w.get());
            }
            connectedTo << QStringLiteral("%1:%2").arg(host).arg(port);
            modem->connectTo(host, quint16(port));
        };
        s.disconnectSdc = [this] {
            if (modem)
                modem->disconnect();
        };
        // This and the terminal switch use the modem directly. A test therefore opens route 5
        // first, which makes the modem through connectSdc.
        s.sdcSendText = [this](const QString &t) { modem->sendText(t); };
        s.sdcTerminalMode = [this](bool on) { modem->switchTerminalMode(on); };
    }
    void TearDown() override
    {
        // The modem outlives the window, so it has to let go of the window before the base
        // TearDown destroys it. The modem itself is deleted afterwards, because the closing window
        // may still call disconnectSdc.
        if (modem)
            modem->setDelegate(nullptr);
        ContestWindowRtty::TearDown();
        modem.reset();
    }
    std::unique_ptr<tvk::network::C_SDC_Modem> modem;
    QStringList connectedTo;
};

TEST_F(ContestWindowSdc, DecoderProgramFeedsThePanelAndTakesKeyboardText)
{
    FakeProgram sdcProgram;
    if (!sdcProgram.listen(40100))
        GTEST_SKIP() << "port 40100 is in use here";
    defaults().setString(QStringLiteral("C_RttySdcHost"), QStringLiteral("127.0.0.1"));
    defaults().setInteger(QStringLiteral("C_RttySdcPort"), 1023);  // below 1024: the usual port
    openRoute(5);
    ASSERT_TRUE(sdcProgram.waitForPeer());
    // The stored 1023 was replaced by 40100, and the window connected once.
    EXPECT_EQ(connectedTo, QStringList{"127.0.0.1:40100"});
    EXPECT_TRUE(waitUntil([&] { return w->textRttyIn->toPlainText().contains("*** SDC modem is connected ***"); }));

    // A message cut across two reads is joined.
    sdcProgram.send("rx_char:67;rx_ch");
    sdcProgram.send("ar:81;tx_char:75;");
    // The numbers are character codes: 67 is C, 81 is Q and 75 is K. The Q arrives just if rx_ch
    // and ar:81 are put together again.
    EXPECT_TRUE(waitUntil([&] { return w->textRttyIn->toPlainText().endsWith(QStringLiteral("CQK")); }));
    // rx_char text has the colour of received text, while tx_char text is white like other own
    // text.
    EXPECT_EQ(colourOf(*w->textRttyIn, QStringLiteral("CQ")), QColor(255, 204, 0));
    EXPECT_EQ(colourOf(*w->textRttyIn, QStringLiteral("K")), QColor(Qt::white));
    // An endless message is dropped at the bound; the stream goes on after its end.
    sdcProgram.send(QByteArray(200 * 1024, 'x'));
    // The long run of x has no semicolon, so this first one ends the dropped message. The 82 after
    // it is R and must appear straight after CQK, with no x between them.
    sdcProgram.send(";rx_char:82;");
    EXPECT_TRUE(waitUntil([&] { return w->textRttyIn->toPlainText().endsWith(QStringLiteral("CQKR")); }));

    // Keyboard text goes to the program.
    w->textRttyOut->setPlainText(QStringLiteral("tu"));
    w->buttonRttySendText->click();
    w->buttonRttyRcvText->click();
    // Waits for the last expected message, so the comparison below sees the complete stream.
    EXPECT_TRUE(waitUntil([&] { return sdcProgram.received.endsWith("TERMINAL: 0;"); }));
    EXPECT_EQ(sdcProgram.received, QByteArray("TERMINAL: 1;DIGI_MSG:TU;TERMINAL: 0;"));

    // Changed settings reconnect: port 1024 is taken as it is.
    FakeProgram other;
    if (!other.listen(1024))
        GTEST_SKIP() << "port 1024 is in use here";
    defaults().setInteger(QStringLiteral("C_RttySdcPort"), 1024);
    // The stored port alone changes nothing; this notification makes the window read its settings
    // again and reconnect.
    NotificationCenter::defaultCenter().post(tvk::notif::MinorPrefsHaveChanged);
    ASSERT_TRUE(other.waitForPeer());
    EXPECT_EQ(connectedTo.last(), QStringLiteral("127.0.0.1:1024"));
    // Code 55 is the digit 7, which has not appeared at the end of the view before and so must
    // come from the new connection.
    other.send("rx_char:55;");
    EXPECT_TRUE(waitUntil([&] { return w->textRttyIn->toPlainText().endsWith(QStringLiteral("7")); }));
}

TEST_F(ContestWindowRtty, SkimmerOfTheSettingsOffersItsLastCallToTheDownKey)
{
    FakeProgram skimmer;
    if (!skimmer.listen(12166))
        GTEST_SKIP() << "port 12166 is in use here";
    logQso(QStringLiteral("OK1XYZ"), QStringLiteral("20m"), QStringLiteral("CW"));
    // No host or port set: the usual ones.
    defaults().setBool(QStringLiteral("C_SkimmerUse"), true);
    // With this value the window listens to messages that begin with SKM:1; those with SKM:2
    // further down are ignored.
    defaults().setInteger(QStringLiteral("C_SkimmerSkimmer"), 1);
    w->initSdcSkimmer();
    ASSERT_TRUE(skimmer.waitForPeer());
    ASSERT_TRUE(w->skimmerClient());

    w->popMode->setCurrentText(QStringLiteral("CW"));
    skimmer.send("SKM:1:0:CQ OK1X");  // cut inside its message
    // The first message is completed here. The second holds a single space, which follows the call
    // each time in this test and closes it as a word.
    skimmer.send("YZ;SKM:1:0: ;");
    EXPECT_TRUE(waitUntil([&] { return w->lastDetectedCwCall == QStringLiteral("OK1XYZ"); }));
    EXPECT_TRUE(w->labelCwRcvd->text().contains(QStringLiteral("OK1XYZ")));
    if (const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS"); !folder.isEmpty())
        w->grab().save(QDir(folder).filePath(QStringLiteral("skimmer-line.png")));
    // Another channel and phone mode give no call.
    w->lastDetectedCwCall.clear();
    skimmer.send("SKM:2:0:OK1XYZ;SKM:2:0: ;");
    w->popMode->setCurrentText(QStringLiteral("SSB"));
    skimmer.send("SKM:1:0:OK1XYZ;SKM:1:0: ;");
    // There is no event to wait for when nothing should happen, so the window gets a fixed time to
    // read what was sent.
    QTest::qWait(100);
    EXPECT_TRUE(w->lastDetectedCwCall.isEmpty());

    w->popMode->setCurrentText(QStringLiteral("CW"));
    // The same text in CW gives the call again, so the silence before came from the channel and
    // the mode and not from a lost connection.
    skimmer.send("SKM:1:0:OK1XYZ;SKM:1:0: ;");
    ASSERT_TRUE(waitUntil([&] { return w->lastDetectedCwCall == QStringLiteral("OK1XYZ"); }));
    w->textCallsign->setFocus();
    QApplication::setActiveWindow(w.get());
    QTest::keyClick(w->textCallsign, Qt::Key_Down);
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("OK1XYZ"));
    // Taking the call uses it up, so it is not offered a second time.
    EXPECT_TRUE(w->lastDetectedCwCall.isEmpty());

    // Changed settings reconnect; switched off, the client goes.
    FakeProgram moved;
    // Port 0 gives a free port from the system, which is read back with serverPort for the
    // setting. No skip is needed here.
    ASSERT_TRUE(moved.listen(0));
    defaults().setInteger(QStringLiteral("C_SkimmerPort"), moved.server.serverPort());
    w->initSdcSkimmer();
    ASSERT_TRUE(moved.waitForPeer());
    defaults().setBool(QStringLiteral("C_SkimmerUse"), false);
    w->initSdcSkimmer();
    EXPECT_TRUE(waitUntil([&] { return w->skimmerClient() == nullptr; }));
}

TEST_F(ContestWindowRtty, PanelWithDecoderTrafficAndMarkedCalls)
{
    logQso(QStringLiteral("OK1XYZ"), QStringLiteral("20m"), QStringLiteral("RTTY"));
    // With 20 m chosen below, OK1XYZ is a dupe, SP5AB is worked on another band and DL2CC is new,
    // so the picture shows three kinds of mark.
    logQso(QStringLiteral("SP5AB"), QStringLiteral("40m"), QStringLiteral("RTTY"));
    openRoute(1);
    w->popBand->setCurrentText(QStringLiteral("20m"));
    w->sdcStatusMsg(QStringLiteral("SDC Connection error: Connection refused"));
    receive(*w, QStringLiteral("RYRYRY CQ TEST DE OK1XYZ OK1XYZ K\n"));
    w->newTextSent(QStringLiteral("OK1XYZ 599 001 001 DL9ME\n"));
    receive(*w, QStringLiteral("TU 599 017 017 DE OK1XYZ K\n"));
    receive(*w, QStringLiteral("CQ CQ DE SP5AB SP5AB SP5AB K\n"));
    receive(*w, QStringLiteral("QRZ? DE DL2CC DL2CC K\n"));
    // OK1XYZ was received in two lines but has one entry. DL9ME stands just in the sent text and
    // is not listed.
    EXPECT_EQ(foundCallTexts(*w), (QStringList{"DL2CC", "SP5AB", "OK1XYZ"}));
    w->winRtty->raise();
    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(200);
        w->winRtty->grab().save(QDir(folder).filePath(QStringLiteral("rtty-panel.png")));
    }
}
