// The spot colour sheet: what it loads from the three stored lists, what
// each button stores, and how the wells paint the preview.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "cluster/SpotColours.h"
#include "cluster/ui/WinSpotColours.h"
#include "common/MyFunctions.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

using namespace tvk;
using namespace tvk::cluster;
using common::MyFunctions;
using platform::NotificationCenter;

namespace {

// Works on a settings file in a temporary directory, so the user's own colours are neither read
// nor changed. boxPosts counts the notifications that the box colours have changed.
struct SpotColoursTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        defaults = platform::UserDefaults::atPath(dir.filePath("colours.ini"));
        NotificationCenter::defaultCenter().addObserver(&observer, notif::DxccBoxColorsChanged,
                                                        [this](const QVariant &) { ++boxPosts; });
    }
    // The observer's callback captures this fixture, while the notification center lives on after
    // it. Without the removal a later post would call into a destroyed object.
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(&observer); }

    QList<QColor> stored(const QString &key) { return MyFunctions::colorArrayForKey(key, *defaults); }
    // The seed becomes the red part, so the three lists cannot be confused, and the index sets
    // green and alpha: shades(20, 1)[19] is (1, 190, 200, 147). A longer list begins with the same
    // colours as a shorter one of the same seed.
    static QList<QColor> shades(int n, int seed)
    {
        QList<QColor> out;
        for (int i = 0; i < n; ++i)
            out << QColor(seed, i * 10 % 256, 200, 128 + i);
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<platform::UserDefaults> defaults;
    QObject observer;
    int boxPosts = 0;
};

} // namespace

TEST_F(SpotColoursTest, FirstUseShowsDefaultsAndOkStoresThem)
{
    SpotColourSettings s(defaults.get());
    s.load();
    // Wells are numbered from 1 in three ranges: 1 to 20 are the spot list, 31 to 33 the box list
    // and 41 to 45 the band map list. Well 20 is therefore element 19, well 33 element 2 and well
    // 45 element 4.
    EXPECT_EQ(s.well(1), QColor(0, 0, 255));    // pure blue text for stations worked before
    EXPECT_EQ(s.well(2).alpha(), 0);            // on clear
    EXPECT_EQ(s.well(20), MyFunctions::setDefaultColors()[19]);
    EXPECT_EQ(s.well(33), QColor::fromRgbF(0.1f, 0.75f, 0.1f));
    EXPECT_EQ(s.well(45), MyFunctions::defaultBandMapColors()[4]);

    // Switched on beforehand to show that OK turns the system colours off again.
    defaults->setBool(kDxUseSystemColorsKey, true);
    s.pushOkay();
    EXPECT_EQ(stored(kDxSpotColorKey), defaultSpotColours());
    EXPECT_EQ(stored(kDxccBoxColorKey), defaultDxccBoxColours());
    EXPECT_EQ(stored(kBandMapColorKey), defaultBandMapColours());
    EXPECT_FALSE(defaults->boolForKey(kDxUseSystemColorsKey));
    EXPECT_EQ(boxPosts, 1);
}

TEST_F(SpotColoursTest, StoredListsOfTheWrongLengthGiveDefaults)
{
    struct Case {
        const char *name;
        int spot, box, band;   // stored lengths
        bool spotKept, boxKept, bandKept;
    };
    const Case cases[] = {
        {"all as expected", 20, 3, 5, true, true, true},
        {"longer spot list: first 20", 22, 3, 5, true, true, true},
        {"short spot list", 19, 3, 5, false, true, true},
        {"box list of 4", 20, 4, 5, true, false, true},
        {"band list of 6", 20, 3, 6, true, true, false},
        {"nothing stored", 0, 0, 0, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The OK at the end of the previous case stored all three lists. They are removed so that
        // a length of 0 really means nothing stored.
        for (const QString &k : {kDxSpotColorKey, kDxccBoxColorKey, kBandMapColorKey})
            defaults->removeObject(k);
        if (c.spot)
            MyFunctions::setColorArray(shades(c.spot, 1), kDxSpotColorKey, *defaults);
        if (c.box)
            MyFunctions::setColorArray(shades(c.box, 2), kDxccBoxColorKey, *defaults);
        if (c.band)
            MyFunctions::setColorArray(shades(c.band, 3), kBandMapColorKey, *defaults);
        SpotColourSettings s(defaults.get());
        s.load();
        // The last spot well is compared. For a stored list of 19 it is the one without a colour,
        // and for 22 it shows that the first 20 were taken, not the last.
        EXPECT_EQ(s.well(20), c.spotKept ? shades(20, 1)[19] : defaultSpotColours()[19]);
        EXPECT_EQ(s.well(31), c.boxKept ? shades(3, 2)[0] : defaultDxccBoxColours()[0]);
        EXPECT_EQ(s.well(45), c.bandKept ? shades(5, 3)[4] : defaultBandMapColours()[4]);
        // OK writes the lists back in their proper lengths, whatever was stored before: 22 spot
        // colours become 20, a box list of 4 becomes 3.
        s.pushOkay();
        EXPECT_EQ(stored(kDxSpotColorKey).size(), 20);
        EXPECT_EQ(stored(kDxccBoxColorKey).size(), 3);
        EXPECT_EQ(stored(kBandMapColorKey).size(), 5);
    }
}

TEST_F(SpotColoursTest, UndecodableElementsAreSkippedThenDefaultsApply)
{
    QVariantList list;
    for (const QColor &c : shades(20, 1))
        list << platform::archivedColor(c);
    list[4] = QByteArray("not an archive");
    defaults->setObject(kDxSpotColorKey, list);
    SpotColourSettings s(defaults.get());
    s.load();  // 19 colours decode: too few
    // The first element could be decoded, yet its well shows the default. A list that ends up too
    // short is replaced as a whole, not filled up.
    EXPECT_EQ(s.well(1), defaultSpotColours()[0]);
}

TEST_F(SpotColoursTest, DefaultThenCancelStoresNothing)
{
    // The stored colours differ from the defaults, so it would be noticed if the Default button
    // wrote to the settings. It changes the sheet's working colours, and nothing is stored or
    // posted until OK.
    MyFunctions::setColorArray(shades(20, 1), kDxSpotColorKey, *defaults);
    MyFunctions::setColorArray(shades(3, 2), kDxccBoxColorKey, *defaults);
    MyFunctions::setColorArray(shades(5, 3), kBandMapColorKey, *defaults);
    WinSelectDxColors_Controller sheet(nullptr, defaults.get());
    sheet.pushDefaultPushed();
    EXPECT_EQ(sheet.settings().well(1), defaultSpotColours()[0]);
    sheet.pushCancelPushed();
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(stored(kDxSpotColorKey), shades(20, 1));
    EXPECT_EQ(stored(kDxccBoxColorKey), shades(3, 2));
    EXPECT_EQ(stored(kBandMapColorKey), shades(5, 3));
    EXPECT_EQ(boxPosts, 0);
}

TEST_F(SpotColoursTest, SystemColoursKeepTheListsAndOkRestoresThem)
{
    MyFunctions::setColorArray(shades(20, 1), kDxSpotColorKey, *defaults);
    MyFunctions::setColorArray(shades(3, 2), kDxccBoxColorKey, *defaults);
    {
        WinSelectDxColors_Controller sheet(nullptr, defaults.get());
        // This button stores nothing but the switch and tells the observers. The colours remain in
        // the settings for a later return.
        sheet.pushUseSystemCol();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(defaults->boolForKey(kDxUseSystemColorsKey));
    EXPECT_EQ(boxPosts, 1);
    EXPECT_EQ(stored(kDxSpotColorKey), shades(20, 1));

    // A new sheet loads the kept lists, so a plain OK writes the same colours back and clears the
    // switch.
    WinSelectDxColors_Controller sheet(nullptr, defaults.get());
    sheet.pushOkayPushed();
    EXPECT_FALSE(defaults->boolForKey(kDxUseSystemColorsKey));
    EXPECT_EQ(stored(kDxSpotColorKey), shades(20, 1));
    EXPECT_EQ(stored(kDxccBoxColorKey), shades(3, 2));
    EXPECT_EQ(boxPosts, 2);  // the logging window drops the system box colours again
}

TEST_F(SpotColoursTest, WellsPaintThePreviewAndLabels)
{
    WinSelectDxColors_Controller sheet(nullptr, defaults.get());
    // The alpha of 200 matters: the comparisons below also fail if the transparency is lost on the
    // way to the preview or into the settings.
    const QColor pick(10, 20, 30, 200);
    auto cell = [&sheet](int row, int col, int role) {
        return sheet.previewModel()->data(sheet.previewModel()->index(row, col), role).value<QColor>();
    };
    // Columns: dxCall, locator (frequency colours), mode, iota, dxcc.
    struct Case {
        int well;
        QList<std::pair<int, int>> cells;  // row, column
        bool background;
    };
    // One well may paint several columns, for example well 9 the mode, locator and iota texts. No
    // cell occurs twice with the same role, so a colour left by an earlier case cannot make a
    // later one pass.
    const QList<Case> cases = {
        {3, {{1, 0}}, false},
        {8, {{3, 0}}, true},
        {9, {{1, 2}, {0, 1}, {1, 3}, {2, 3}}, false},
        {12, {{3, 2}, {2, 1}, {3, 3}, {4, 3}}, true},
        {15, {{5, 2}, {5, 1}}, false},
        {14, {{4, 2}, {4, 1}}, true},
        {19, {{2, 4}, {3, 4}}, false},
        {18, {{0, 4}, {1, 4}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.well);
        sheet.setWellColor(c.well, pick);
        for (auto [row, col] : c.cells)
            EXPECT_EQ(cell(row, col, c.background ? Qt::BackgroundRole : Qt::ForegroundRole), pick);
    }
    // Cells no well paints stay in the label colour on clear.
    EXPECT_EQ(cell(5, 0, Qt::BackgroundRole).alpha(), 0);
    EXPECT_EQ(sheet.previewModel()->data(sheet.previewModel()->index(1, 3), Qt::DisplayRole).toString(), "Not Wkd");

    sheet.setWellColor(32, pick);
    EXPECT_EQ(sheet.labelNotCfd->palette().color(QPalette::WindowText), pick);
    sheet.setWellColor(44, pick);
    EXPECT_EQ(sheet.labelBm[3]->palette().color(QPalette::WindowText), pick);
    sheet.setWellColor(5, QColor());  // a cancelled picker changes nothing
    EXPECT_TRUE(sheet.settings().well(5).isValid());

    sheet.pushOkayPushed();
    // Well 3 is element 2 of the spot list, well 32 element 1 of the box list and well 44 element
    // 3 of the band map list.
    EXPECT_EQ(stored(kDxSpotColorKey)[2], pick);
    EXPECT_EQ(stored(kDxccBoxColorKey)[1], pick);
    EXPECT_EQ(stored(kBandMapColorKey)[3], pick);
}
