// The preferences window itself: controls bound to the working set, the
// field in editing reaching Save, refusals keeping the field, closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "platform/LocationService.h"
#include "prefs/PrefsTestSupport.h"
#include "prefs/PrefsValidation.h"
#include "prefs/ui/WinPrefs_Controller.h"
#include "prefs/ui/PrefsPageAudio.h"
#include "prefs/ui/PrefsPageKeyer.h"
#include "prefs/ui/PrefsPageQslLabels.h"
#include "prefs/ui/PrefsPageRadio.h"

using namespace tvk;
using prefs::PrefsFlag;
using prefs::WinPrefs_Controller;

namespace {

// Answers inside start itself, so a test can check the labels straight after pushing the button,
// without waiting for a real position.
class FakeLocation : public platform::LocationService {
public:
    enum Mode { Disabled, Denied, Fix, Fail } mode = Fix;
    // Latitude, longitude and accuracy; the 35 shows up in the window as +/- 35 m.
    platform::LocationFix fix{52.52, 13.405, 35.0};
    int starts = 0, stops = 0;
    void start() override
    {
        ++starts;
        switch (mode) {
        case Disabled: emit failed(Failure::Disabled, {}); break;
        case Denied: emit failed(Failure::NotAuthorized, {}); break;
        case Fix: emit locationUpdated(fix); break;
        case Fail: emit failed(Failure::NoPosition, {}); break;
        }
    }
    void stop() override { ++stops; }
};

// Opens the real window on throw-away stores and replaces the dialogs and services it would call
// by recorders. Anything the window reads while it is being built has to be set in rig before open
// is called.
struct WindowRig {
    test::WorkingSetRig rig;
    QList<prefs::PrefsAlert> alerts;
    std::unique_ptr<WinPrefs_Controller> w;
    FakeLocation *location = nullptr;
    FakeLocation::Mode locationMode = FakeLocation::Fix;
    std::function<void()> colourSheetDone;

    WindowRig()
    {
        // The services object is shared by the whole process, so what is set here also reaches
        // windows opened outside this rig.
        auto &s = prefs::PrefsWindowServices::shared();
        // Alerts are collected instead of shown, so no test stops at a dialog waiting for a click.
        s.showAlert = [this](QWidget *, const prefs::PrefsAlert &a, bool) { alerts << a; };
        s.makeLocationService = [this] {
            auto f = std::make_unique<FakeLocation>();
            // The mode is copied when the service is made, so a test sets locationMode before it
            // pushes the button.
            f->mode = locationMode;
            // The caller gets ownership; location only borrows the object and is valid no longer
            // than the service itself.
            location = f.get();
            return f;
        };
        s.installedVoices = [] {
            return QList<platform::SpeechVoiceInfo>{{"Alan", "en_GB"}, {"Anna", "de_DE"}, {"Amelie", "fr_FR"},
                                                    {"Petra", "de_AT"}, {"Sam", "en_US"}};
        };
        // Keeps the callback instead of opening a sheet; the test calls it to play the operator
        // closing the sheet.
        s.openSpotColours = [this](QWidget *, std::function<void()> done) { colourSheetDone = done; };
    }
    ~WindowRig()
    {
        // The window goes first, while the stores it points to and the hooks it may call still
        // exist.
        w.reset();
        auto &s = prefs::PrefsWindowServices::shared();
        s.showAlert = nullptr;
        s.openSpotColours = nullptr;
    }
    WinPrefs_Controller &open()
    {
        // Each call builds a new window on the same stores, so a second one shows what the first
        // left there.
        w = std::make_unique<WinPrefs_Controller>(rig.environment());
        w->show();
        return *w;
    }
};

// Sends real key events, which mark the field as modified the way an operator's typing does.
// Selecting everything first makes the new text replace the old. An empty text sends no keys and
// leaves the old content selected, so callers that want an empty field add a Backspace. The window
// must be active for the field to get the focus.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

TEST(WinPrefs, OpensWithEveryPageAndNoFlag)
{
    WindowRig r;
    r.rig.defaults->setInteger(QStringLiteral("WinPrefsLastUsedTabIdx"), 7);
    auto &w = r.open();
    EXPECT_EQ(w.tabView->currentIndex(), 7);
    for (const char *title : {"Station", "Band plan", "Satellites", "Exceptions", "QSL labels", "LoTW / eQSL", "Callbooks",
                              "DX cluster", "Alarms", "Radio 1", "Radio 2", "Keyer", "Audio", "Program links"})
        EXPECT_GE(w.tabIndexOf(QLatin1String(title)), 0) << title;
    // The radio and keyer pages are built when one of their tabs is first shown.
    EXPECT_EQ(w.pageRadio, nullptr);
    EXPECT_EQ(w.pageKeyer, nullptr);
    // Showing the second radio tab has to build the page of the first as well, and still leave the
    // keyer page unbuilt.
    w.tabView->setCurrentIndex(w.tabIndexOf(QStringLiteral("Radio 2")));
    ASSERT_NE(w.pageRadio, nullptr);
    EXPECT_EQ(w.pageKeyer, nullptr);
    w.tabView->setCurrentIndex(w.tabIndexOf(QStringLiteral("Keyer")));
    ASSERT_NE(w.pageKeyer, nullptr);
    // Pages built late must land in their own tab, not merely exist.
    EXPECT_TRUE(w.tabView->widget(w.tabIndexOf(QStringLiteral("Radio 1")))->isAncestorOf(w.pageRadio));
    EXPECT_TRUE(w.tabView->widget(w.tabIndexOf(QStringLiteral("Radio 2")))->isAncestorOf(w.pageRadio_2));
    EXPECT_TRUE(w.tabView->widget(w.tabIndexOf(QStringLiteral("Keyer")))->isAncestorOf(w.pageKeyer));
    // The label page is built and reads the own call of the station page.
    ASSERT_NE(w.pageQslLabels, nullptr);
    EXPECT_TRUE(w.tabView->widget(w.tabIndexOf(QStringLiteral("QSL labels")))->isAncestorOf(w.pageQslLabels));
    EXPECT_TRUE(w.tabView->widget(w.tabIndexOf(QStringLiteral("Audio")))->isAncestorOf(w.pageAudio));
    // Neither opening the window nor building pages may count as a change, or a Save without edits
    // would announce something.
    EXPECT_FALSE(w.workingSet().anyFlag());
    EXPECT_EQ(w.qrgFields.value(1)->text(), QStringLiteral("1800"));
    EXPECT_EQ(w.udpFieldEdits.value(QStringLiteral("UdpWjstPort"))->text(), QStringLiteral("2237"));
    // The announcement voices: German ones first (later ones before earlier), then English.
    QStringList voices;
    for (int i = 0; i < w.popDxVoice->count(); ++i)
        voices << w.popDxVoice->itemText(i);
    // The first entry of the list is skipped. Of the five installed voices, Anna and Petra are
    // German and come out reversed, Alan and Sam are English and keep their order, and the French
    // Amelie is left out.
    EXPECT_EQ(voices.mid(1), (QStringList{"Petra", "Anna", "Alan", "Sam"}));
    // A stored tab index the window lacks shows the first page.
    r.w.reset();
    r.rig.defaults->setInteger(QStringLiteral("WinPrefsLastUsedTabIdx"), 99);
    EXPECT_EQ(r.open().tabView->currentIndex(), 0);
}

// The operator pushes Save with the cursor still in a field, so Save itself has to end the editing
// and take the value over.
TEST(WinPrefs, FieldInEditingReachesSave)
{
    WindowRig r;
    auto &w = r.open();
    // Without an active window no field gets the keyboard focus and the check of the focus widget
    // below would fail.
    QApplication::setActiveWindow(&w);
    test::SaveRecorder rec(r.rig.center, test::saveNotificationNames());
    QObject closed;
    bool windowClosed = false;
    // Closing is announced on the default centre, not on the rig's, so the recorder above does not
    // see it.
    platform::NotificationCenter::defaultCenter().addObserver(&closed, notif::WindowClosed,
                                                              [&](const QVariant &v) { windowClosed = v.value<QObject *>() == &w; });
    w.tabView->setCurrentIndex(w.tabIndexOf(QStringLiteral("Band plan")));
    typeInto(w.qrgFields.value(2), QStringLiteral("1840"));
    // Makes sure that the field is still being edited when Save comes; otherwise the test would
    // prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), w.qrgFields.value(2));
    w.pushSavepushed();
    // The fields are numbered from 1 and the stored array from 0, so field 2 is element 1.
    EXPECT_EQ(r.rig.defaults->arrayForKey(QStringLiteral("QRGs")).value(1).toInt(), 1840);
    // Compares the whole list: the band plan is announced once and no unchanged group is announced
    // with it.
    EXPECT_EQ(rec.seen, QStringList{notif::QRGsInPrefsHaveChanged});
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(windowClosed);
    // Save remembers the tab in front, here the band plan at index 1.
    EXPECT_EQ(r.rig.defaults->integerForKey(QStringLiteral("WinPrefsLastUsedTabIdx")), 1);
}

TEST(WinPrefs, RefusedValueKeepsTheFieldAndTheWindow)
{
    WindowRig r;
    auto &w = r.open();
    QApplication::setActiveWindow(&w);
    w.tabView->setCurrentIndex(w.tabIndexOf(QStringLiteral("Band plan")));
    typeInto(w.qrgFields.value(1), QStringLiteral("1900"));  // above the end of CW
    w.pushSavepushed();
    // Stops the test here if no alert came, since the next line reads the first one.
    ASSERT_EQ(r.alerts.size(), 1);
    EXPECT_TRUE(r.alerts[0].informative.contains(QStringLiteral("must rise")));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.qrgFields.value(1));
    // Asks for a stored value, because reading the key could also return a shipped default.
    EXPECT_FALSE(r.rig.defaults->hasStoredValue(QStringLiteral("QRGs")));
    // A port that is no port, on the link page.
    w.tabView->setCurrentIndex(w.tabIndexOf(QStringLiteral("Program links")));
    r.alerts.clear();
    QLineEdit *port = w.udpFieldEdits.value(QStringLiteral("UdpN1mmInfoPort"));
    port->setModified(true);
    // Port numbers end at 65535, so this one is a number but not a port.
    port->setText(QStringLiteral("99999"));
    // Setting the text clears the modified mark, so it is set again to make the field look typed
    // in.
    port->setModified(true);
    EXPECT_FALSE(w.controlTextDidEndEditing(port));
    ASSERT_EQ(r.alerts.size(), 1);
    EXPECT_TRUE(r.alerts[0].informative.contains(QStringLiteral("port")));
}

// Two kinds of control are changed: cluster settings wait for Save, while a link switch is stored
// at once. Closing must drop the first kind and keep the second.
TEST(WinPrefs, ClosingWithoutSaveWritesNothingDeferred)
{
    WindowRig r;
    auto &w = r.open();
    test::SaveRecorder rec(r.rig.center, test::saveNotificationNames());
    w.clusterBoxes.value(401)->setChecked(false);
    w.udpSwitches.value(QStringLiteral("UdbWsjtSaveQs"))->setChecked(true);  // a switch is written at once
    w.buttonAddDxClusterPushed();
    // Shows that the change did reach the working set, so the empty stores below are due to
    // closing without Save.
    EXPECT_TRUE(w.workingSet().flag(PrefsFlag::dxClusterChangedForMyFucs));
    w.close();
    EXPECT_TRUE(rec.seen.isEmpty());
    EXPECT_FALSE(r.rig.defaults->hasStoredValue(QStringLiteral("AllowSpotterIsFrom")));
    EXPECT_FALSE(r.rig.defaults->hasStoredValue(QStringLiteral("ClusterAdressesNew")));
    // The tab index belongs to Save too, so merely closing does not remember it.
    EXPECT_FALSE(r.rig.defaults->hasStoredValue(QStringLiteral("WinPrefsLastUsedTabIdx")));
    EXPECT_TRUE(r.rig.defaults->boolForKey(QStringLiteral("UdbWsjtSaveQs")));
}

TEST(WinPrefs, StationFieldsAndLocation)
{
    WindowRig r;
    r.rig.log->entries.insert(QStringLiteral("mycall"), QStringLiteral("DL1ABC"));
    auto &w = r.open();
    test::SaveRecorder rec(r.rig.center, {notif::MinorPrefsHaveChanged});
    // Ending the own call's editing unchanged writes and posts nothing.
    w.textMyCallsign->setModified(true);
    // The field is marked as modified but holds the stored call, so the text has to be compared,
    // not just the mark.
    w.controlTextDidEndEditing(w.textMyCallsign);
    EXPECT_TRUE(rec.seen.isEmpty());
    w.textMyCallsign->setText(QStringLiteral("dl2xyz"));
    w.textMyCallsign->setModified(true);
    w.controlTextDidEndEditing(w.textMyCallsign);
    // Typed in lower case, stored in upper case.
    EXPECT_EQ(r.rig.log->entries.value(QStringLiteral("mycall")), QStringLiteral("DL2XYZ"));
    EXPECT_EQ(rec.seen.size(), 1);

    r.locationMode = FakeLocation::Fix;
    w.buttomGetLocationPushed();
    // Worked by the locator grid: longitude 13.405 + 180 = 193.405 gives field J (9 x 20), square
    // 6 and subsquare Q; latitude 52.52 + 90 = 142.52 gives field O (14 x 10), square 2 and
    // subsquare M.
    EXPECT_TRUE(w.textMyLocator->text().startsWith(QLatin1String("JO62QM"))) << w.textMyLocator->text().toStdString();
    EXPECT_EQ(w.textMyLocator->text().size(), 8);
    // A position found by the service is stored straight away, without the field's editing being
    // ended by hand.
    EXPECT_EQ(r.rig.log->entries.value(QStringLiteral("mylocator")), w.textMyLocator->text());
    EXPECT_EQ(w.labelLocationError->text(), QStringLiteral("+/- 35 m"));
    EXPECT_FALSE(w.buttomGetLocation->isEnabled());  // until the 5 s are over
    // One post for the changed call and one for the new locator.
    EXPECT_EQ(rec.seen.size(), 2);
}

TEST(WinPrefs, OwnLocatorIsTakenInUpperCaseOrRefused)
{
    // Accepted values come in whole pairs of four, six or ten characters; jo62q is refused because
    // its last pair is cut in half.
    const struct {
        const char *typed;
        const char *stored;  // nullptr: refused, nothing stored
    } cases[] = {
        {"io81ql", "IO81QL"}, {"jo62", "JO62"}, {"jo62qm12ab", "JO62QM12AB"},
        {"hello", nullptr},    // five letters: no locator
        {"zz99zz", nullptr},   // fields end at R
        {"jo62q", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh rig for each case, so no refused text or alert carries over to the next.
        WindowRig r;
        // A locator stored beforehand shows that a refusal leaves the old value alone.
        r.rig.log->entries.insert(QStringLiteral("mylocator"), QStringLiteral("JN58"));
        auto &w = r.open();
        QApplication::setActiveWindow(&w);
        typeInto(w.textMyLocator, QString::fromLatin1(c.typed));
        // Checked before the editing ends: the change to upper case happens during typing, even
        // for text that is refused later.
        EXPECT_EQ(w.textMyLocator->text(), QString::fromLatin1(c.typed).toUpper());  // shown as typed, in upper case
        const bool taken = w.controlTextDidEndEditing(w.textMyLocator);
        EXPECT_EQ(taken, c.stored != nullptr);
        if (c.stored) {
            EXPECT_EQ(r.rig.log->entries.value(QStringLiteral("mylocator")), QString::fromLatin1(c.stored));
            EXPECT_EQ(w.textMyLocator->text(), QString::fromLatin1(c.stored));
            EXPECT_TRUE(r.alerts.isEmpty());
        } else {
            EXPECT_EQ(r.rig.log->entries.value(QStringLiteral("mylocator")), QStringLiteral("JN58"));
            ASSERT_EQ(r.alerts.size(), 1);
            EXPECT_TRUE(r.alerts[0].informative.contains(QStringLiteral("no locator"))) << r.alerts[0].informative.toStdString();
            // The refused field keeps the focus so that the operator can correct it on the spot.
            EXPECT_EQ(QApplication::focusWidget(), w.textMyLocator);
            // Save does not go past the refused value either.
            w.pushSavepushed();
            EXPECT_TRUE(w.isVisible());
        }
    }
}

TEST(WinPrefs, StationFieldsWaitForALogbook)
{
    WindowRig r;
    int created = 0;
    // The hook refers to a local counter, so it is cleared again at the end of the test. It
    // creates nothing; the test itself plays the new logbook further down.
    prefs::PrefsWindowServices::shared().createLogbook = [&](QWidget *) { ++created; };
    // Set before the window opens, so the page is built without a logbook.
    r.rig.log->open = false;
    auto &w = r.open();
    // No logbook: nothing typed here could be kept, so nothing can be typed; the page says why.
    EXPECT_FALSE(w.textMyCallsign->isEnabled());
    EXPECT_FALSE(w.textMyLocator->isEnabled());
    EXPECT_FALSE(w.textMyName->isEnabled());
    // Asks for the label's own hidden state, which does not depend on which tab is in front.
    EXPECT_FALSE(w.labelStationNoLogbook->isHidden());
    EXPECT_TRUE(w.labelStationNoLogbook->text().contains(QStringLiteral("no logbook")));
    ASSERT_FALSE(w.buttonStationNewLogbook->isHidden());
    QTest::mouseClick(w.buttonStationNewLogbook, Qt::LeftButton);
    EXPECT_EQ(created, 1);
    // The new logbook is announced: its station data show and can be edited.
    r.rig.log->open = true;
    r.rig.log->entries.insert(QStringLiteral("mycall"), QStringLiteral("DL1ABC"));
    // The logbook is opened and filled before the post, because the window reads the station data
    // when it is told of the new logbook.
    r.rig.center.post(notif::NewLogfileIsInUse);
    EXPECT_TRUE(w.textMyCallsign->isEnabled());
    EXPECT_TRUE(w.textMyLocator->isEnabled());
    EXPECT_EQ(w.textMyCallsign->text(), QStringLiteral("DL1ABC"));
    EXPECT_TRUE(w.labelStationNoLogbook->isHidden());
    EXPECT_TRUE(w.buttonStationNewLogbook->isHidden());
    prefs::PrefsWindowServices::shared().createLogbook = nullptr;
}

// Runs through each broadcast host in the shared table, so a host added there is tested without a
// change here. Each one is first refused while empty and then saved with an address.
TEST(WinPrefs, BroadcastSwitchedOnWithoutHostIsRefused)
{
    for (const prefs::BroadcastHost &b : prefs::broadcastHosts()) {
        SCOPED_TRACE(b.hostKey);
        WindowRig r;
        auto &w = r.open();
        QApplication::setActiveWindow(&w);
        w.tabView->setCurrentIndex(w.tabIndexOf(QStringLiteral("Program links")));
        QLineEdit *host = w.udpFieldEdits.value(QLatin1String(b.hostKey));
        ASSERT_TRUE(host);
        // Typing an empty text only selects the old host; the Backspace that follows deletes it.
        typeInto(host, QString());
        QTest::keyClick(host, Qt::Key_Backspace);
        w.udpSwitches.value(QLatin1String(b.switchKey))->setChecked(true);
        // Leaves the page on purpose: Save must still find the empty host there and bring the
        // focus back to it.
        w.tabView->setCurrentIndex(0);
        // Created after the switch was set, so it records just what Save posts.
        test::SaveRecorder rec(r.rig.center, {notif::UdpHasChanged});
        w.pushSavepushed();
        ASSERT_EQ(r.alerts.size(), 1);
        EXPECT_TRUE(r.alerts[0].informative.contains(QStringLiteral("no host"))) << r.alerts[0].informative.toStdString();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), host);
        EXPECT_TRUE(rec.seen.isEmpty());
        EXPECT_FALSE(r.rig.defaults->hasStoredValue(QLatin1String(b.hostKey)));
        // A refused Save stops before it remembers the tab.
        EXPECT_FALSE(r.rig.defaults->hasStoredValue(QStringLiteral("WinPrefsLastUsedTabIdx")));
        // With a host the Save goes through.
        r.alerts.clear();
        typeInto(host, QStringLiteral("127.0.0.1"));
        w.pushSavepushed();
        EXPECT_TRUE(r.alerts.isEmpty());
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(r.rig.defaults->stringForKey(QLatin1String(b.hostKey)), QStringLiteral("127.0.0.1"));
        // The same window can be saved once the host is filled in, and the link change is
        // announced exactly once.
        EXPECT_EQ(rec.seen, QStringList{notif::UdpHasChanged});
    }
    // A broadcast switched off may keep an empty host.
    WindowRig r;
    auto &w = r.open();
    QApplication::setActiveWindow(&w);
    w.tabView->setCurrentIndex(w.tabIndexOf(QStringLiteral("Program links")));
    // The broadcast is not switched on here, so the empty host is a valid value and gets stored.
    typeInto(w.udpFieldEdits.value(QStringLiteral("UdpN1mmSpotHost")), QString());
    QTest::keyClick(w.udpFieldEdits.value(QStringLiteral("UdpN1mmSpotHost")), Qt::Key_Backspace);
    w.pushSavepushed();
    EXPECT_TRUE(r.alerts.isEmpty());
    // QString treats null and empty as equal, so this holds for either form.
    EXPECT_EQ(r.rig.defaults->stringForKey(QStringLiteral("UdpN1mmSpotHost")), QString());
}

// Each failure has its own text beside the button, and none of them may store a locator.
TEST(WinPrefs, LocationServiceFailures)
{
    struct Case {
        FakeLocation::Mode mode;
        const char *text;
        bool buttonBack;
    };
    for (const Case &c : {Case{FakeLocation::Disabled, "Location service is disabled", true},
                          Case{FakeLocation::Denied, "Missing authorization", true},
                          Case{FakeLocation::Fail, "Can't get position", false}}) {
        WindowRig r;
        r.locationMode = c.mode;
        auto &w = r.open();
        w.buttomGetLocationPushed();
        EXPECT_EQ(w.labelLocationError->text(), QLatin1String(c.text));
        // With the service disabled or not authorized the button is usable again at once; without
        // a position it stays disabled, as it does after a fix.
        EXPECT_EQ(w.buttomGetLocation->isEnabled(), c.buttonBack) << c.text;
        EXPECT_TRUE(r.rig.log->entries.value(QStringLiteral("mylocator")).isEmpty());
    }
}

TEST(WinPrefs, ClusterPageOpensTheColourSheetAndAnnouncesColours)
{
    WindowRig r;
    auto &w = r.open();
    w.buttonDxSetColorsChanged();
    ASSERT_TRUE(bool(r.colourSheetDone));
    // Opening the sheet changes nothing yet; the flag is set when the sheet reports that it is
    // done.
    EXPECT_FALSE(w.workingSet().flag(PrefsFlag::dxClusterChangedForMyFucs));
    r.colourSheetDone();
    EXPECT_TRUE(w.workingSet().flag(PrefsFlag::dxClusterChangedForMyFucs));
    // Alarm 510 off disables the extra window box; mixed enables it.
    QCheckBox *watch = w.clusterBoxes.value(510);
    watch->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(w.checkDxExtraWindow->isEnabled());
    // The alarm box has three states, and the mixed one counts as on for the box that depends on
    // it.
    watch->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(w.checkDxExtraWindow->isEnabled());
    // The legend boxes do not change.
    QTest::mouseClick(w.clusterBoxes.value(530), Qt::LeftButton);
    EXPECT_EQ(w.clusterBoxes.value(530)->checkState(), Qt::Checked);
    // A node added with a row selected goes above it.
    w.buttonAddDxClusterPushed();
    // Naming the first node makes it recognisable after the second one is added.
    w.tableClusterAddresses->item(0, 0)->setText(QStringLiteral("First"));
    w.tableClusterAddresses->selectRow(0);
    w.buttonAddDxClusterPushed();
    // The second node takes row 0 and pushes First down to row 1; a new node starts with port
    // 7300.
    EXPECT_EQ(w.workingSet().clusterAddresses.size(), 2);
    EXPECT_EQ(w.workingSet().clusterAddresses[1].name, QStringLiteral("First"));
    EXPECT_EQ(w.workingSet().clusterAddresses[0].portnumber, 7300);
}

// The dependent switch can be set only while the main one is on, and turning the main one off also
// clears it, on screen and in the store.
TEST(WinPrefs, FillDxSwitchGovernsItsDependents)
{
    WindowRig r;
    auto &w = r.open();
    QCheckBox *fill = w.udpSwitches.value(QStringLiteral("UdbWsjtFillDx"));
    QCheckBox *cq = w.udpSwitches.value(QStringLiteral("UdbWsjtCqOnly"));
    EXPECT_FALSE(cq->isEnabled());
    fill->setChecked(true);
    EXPECT_TRUE(cq->isEnabled());
    cq->setChecked(true);
    fill->setChecked(false);
    EXPECT_FALSE(cq->isEnabled());
    EXPECT_FALSE(cq->isChecked());
    // These switches are stored at once, so the cleared value must be in the defaults without a
    // Save.
    EXPECT_FALSE(r.rig.defaults->boolForKey(QStringLiteral("UdbWsjtCqOnly")));
    // Switching on again shows that the old choice was really cleared and not just hidden while
    // the box was disabled.
    fill->setChecked(true);
    EXPECT_FALSE(cq->isChecked());  // stays off until the operator sets it
}
