// The radio and keyer settings over the working set: each control's key and
// flag for both radios, model lists and addresses, the auxiliary views, the
// fldigi exclusions, the keyer's fallbacks and its save step, the microHAM
// radio types and the checks of what comes from outside.
#include <gtest/gtest.h>

#include <QTemporaryFile>

#include "prefs/PrefsKeyer.h"
#include "prefs/PrefsRadio.h"
#include "prefs/PrefsTestSupport.h"

using namespace tvk;
using prefs::PrefsFlag;
using prefs::PrefsRadio;

namespace {

// One bit per flag, so that a case can expect several at once: Trx | Fldigi is 1 + 4 = 5. None is
// a real expectation too, for settings that mark nothing.
enum RadioFlags { None = 0, Trx = 1, Aux = 2, Fldigi = 4 };

// One row of the control table: what to do, which key it must write with which value, and which
// flags it must raise. An empty key means that only the flags are checked.
struct ControlCase {
    const char *name;
    std::function<void(PrefsRadio &)> act;
    // Written without a suffix; the test derives radio 2's key from it through radioKey().
    QString key;  // radio-1 key
    QVariant value;
    int flags;           // radio 1
    // -1 says "same as radio 1". 0 could not serve for that, because it already means that no flag
    // is expected.
    int flagsRadio2 = -1;  // when it differs
};

// The actions take the radio as an argument, so the same row runs for radio 1 and radio 2. Where a
// call needs the radio's own tag, the row asks radio(): the receive buffer has tag 1 on radio 1
// and 3 on radio 2, the transmit buffer 2 and 4.
QList<ControlCase> radioControlCases()
{
    using R = PrefsRadio;
    // Captured by value in its row, because the returned actions outlive this local.
    QHash<QString, QString> flex = {{"ip", "192.168.1.20"}, {"port", "4992"}, {"model", "FLEX-6600"}};
    // Some rows also pin a conversion: "Not used" is stored as "NIL", the host loses its
    // surrounding blanks, and port texts become numbers for the commander and Icom ports but stay
    // text for the TCP port. The PTT row is the one whose flags differ, as radio 2 does not touch
    // fldigi.
    return {
        {"cat", [](R &r) { r.setUseCat(true); }, "TrxUseCat", 1, Trx},
        {"maker", [](R &r) { r.manufacturerChanged("Yaesu"); }, "TrxManufacturer", "Yaesu", Trx},
        {"model", [](R &r) { r.modelChanged("FT-991"); }, "TrxName", "FT-991", Trx},
        {"interface", [](R &r) { r.interfaceChanged(4); }, "TrxInterfaceIndex", 4, Trx},
        {"port not used", [](R &r) { r.serialPortChanged(0, "Not used"); }, "TrxSerialPort", "NIL", Trx},
        {"port", [](R &r) { r.serialPortChanged(2, "/dev/ttyUSB1"); }, "TrxSerialPort", "/dev/ttyUSB1", Trx},
        {"baud", [](R &r) { r.setTrxValue("TrxSerialBaudRate", "19200"); }, "TrxSerialBaudRate", "19200", Trx},
        {"stop bits", [](R &r) { r.setTrxValue("TrxSerialStoppBitsTag", 2); }, "TrxSerialStoppBitsTag", 2, Trx},
        {"rts", [](R &r) { r.setTrxValue("TrxSerialRTS", 1); }, "TrxSerialRTS", 1, Trx},
        {"usb discovery", [](R &r) { r.autoDiscoverChanged(true); }, "AuxIC7610AutoDiscover", 1, Trx | Aux},
        {"rtty port", [](R &r) { r.rttyBaudChanged(3); }, "AuxIC7610RttyBaudIdx", 3, Trx | Aux},
        {"ptt", [](R &r) { r.pttMethodChanged(2); }, "TrxPttForFldigiIdx", 2, Trx | Fldigi, Trx},
        {"rx buffer", [](R &r) { r.icomBufferChanged(r.radio() == 2 ? 3 : 1, 4); }, "IcomServer_Rx_BufferIdx", 4, Trx},
        {"tx buffer", [](R &r) { r.icomBufferChanged(r.radio() == 2 ? 4 : 2, 19); }, "IcomServer_Tx_BufferIdx", 19, Trx},
        {"tx bits", [](R &r) { r.icomBitsChanged(true, 1); }, "IcomServer_Tx_Bits_Idx", 1, Trx},
        {"tcp host", [](R &r) { r.endEditTcpHost(" k4.local "); }, "TrxTcpHost", "k4.local", Trx},
        {"tcp port", [](R &r) { r.endEditTcpPort("9200"); }, "TrxTcpPort", "9200", Trx},
        {"commander", [](R &r) { r.setTrxValue("TrxCmdrStart", true); }, "TrxCmdrStart", true, Trx},
        {"commander port", [](R &r) { r.endEditCmdrPort("5555"); }, "TrxCmdrPort", 5555, Trx},
        {"transverter", [](R &r) { r.endEditXvtrOffset("116000"); }, "XvtrOffset", 116000.0, None},
        {"icom host", [](R &r) { r.endEditIcomHost("ic705"); }, "TrxIcomServerHost", "ic705", Trx},
        {"icom user", [](R &r) { r.endEditIcomUserName("op"); }, "TrxIcomServerUserName", "op", Trx},
        {"icom audio port", [](R &r) { r.endEditIcomPort(2, "50013"); }, "TrxIcomServeAudioPort", 50013, Trx},
        {"model option", [](R &r) { r.setAuxValue("K3RttyModeIdx", 2); }, "K3RttyModeIdx", 2, Aux},
        {"kiwi zoom", [](R &r) { r.setAuxValue("AuxKiwiSdrZoomIdx", 3, false); }, "AuxKiwiSdrZoomIdx", 3, None},
        {"icom paired", [](R &r) { r.icomPaired("IC-705", "AA:BB:CC:DD:EE:FF"); }, "Icom_BLE_UUID", "AA:BB:CC:DD:EE:FF",
         None},
        {"flex found", [flex](R &r) { r.takeDiscoveredRadio(flex); }, "TrxTcpHost", "192.168.1.20", Trx},
        {"bluetooth scan", [](R &r) { r.bluetoothScanStarted(); }, QString(), QVariant(), Trx},
    };
}

// One radio's settings on throw-away stores; `prepare` fills the settings first.
struct RadioRig {
    explicit RadioRig(int radio, const std::function<void(platform::UserDefaults &)> &prepare = {})
    {
        // Has to run before setup() and load(), which read the settings; values stored later would
        // not show in the loaded fields.
        if (prepare)
            prepare(*rig.defaults);
        ws = rig.make();
        ws->setup();
        r = std::make_unique<PrefsRadio>(*ws, radio);
        r->load();
    }
    // The order of these three members matters. They are destroyed from the last to the first, so
    // the radio goes before the working set it refers to, and the working set before its stores.
    test::WorkingSetRig rig;
    std::unique_ptr<prefs::PrefsWorkingSet> ws;
    std::unique_ptr<PrefsRadio> r;
};

// Folds the working set's flags into one number that can be compared with a table row. The first
// two flags exist per radio; the fldigi flag is shared, so it shows up whichever radio is asked
// for.
int raisedFlags(prefs::PrefsWorkingSet &ws, int radio)
{
    int f = 0;
    if (ws.flag(radio == 2 ? PrefsFlag::trxHasChanged_2 : PrefsFlag::trxHasChanged))
        f |= Trx;
    if (ws.flag(radio == 2 ? PrefsFlag::trxAuxDataChanged_2 : PrefsFlag::trxAuxDataChanged))
        f |= Aux;
    if (ws.flag(PrefsFlag::fldigiHasChanged))
        f |= Fldigi;
    return f;
}

} // namespace

TEST(PrefsRadio, EveryControlWritesItsKeyAndSetsItsFlagForBothRadios)
{
    for (int radio : {1, 2}) {
        for (const ControlCase &c : radioControlCases()) {
            SCOPED_TRACE(QStringLiteral("radio %1, %2").arg(radio).arg(QLatin1String(c.name)).toStdString());
            // A fresh rig for each row, so that no flag or key from an earlier row can satisfy
            // this one.
            RadioRig rr(radio);
            auto &rig = rr.rig;
            auto &ws = rr.ws;
            c.act(*rr.r);
            if (!c.key.isEmpty()) {
                const QString key = prefs::radioKey(c.key, radio);
                EXPECT_EQ(rig.defaults->objectForKey(key), c.value);
                // Catches a missing suffix: with the plain key, radio 2's choice would overwrite
                // radio 1's setting.
                if (radio == 2) {
                    EXPECT_FALSE(rig.defaults->hasStoredValue(c.key)) << "radio 2 wrote radio 1's key";
                }
            }
            const int expected = radio == 2 && c.flagsRadio2 >= 0 ? c.flagsRadio2 : c.flags;
            EXPECT_EQ(raisedFlags(*ws, radio), expected);
            // The fldigi bit is masked out because it is common to both radios. PTT on radio 1
            // raises it, and it would then appear in radio 2's result as well.
            EXPECT_EQ(raisedFlags(*ws, radio == 2 ? 1 : 2) & (Trx | Aux), 0) << "the other radio was marked";
        }
    }
}

TEST(PrefsRadio, IcomAddressFollowsModelAndChoice)
{
    RadioRig rr(1);
    auto &rig = rr.rig;
    PrefsRadio &r = *rr.r;
    // The maker is set before the model because changing it removes the stored model.
    r.manufacturerChanged("Icom");
    r.modelChanged("IC-7300");
    EXPECT_EQ(rig.defaults->integerForKey("IcomAddress"), 0x94);
    // The item "5E" sits at index 0x5E: the separator keeps index 1.
    const QStringList items = prefs::icomAddressItems();
    // 224 entries cover 0x00 to 0xDF, so the index of an item is the address itself: index 0x5E =
    // 94 reads "5E".
    ASSERT_EQ(items.size(), 224);
    EXPECT_EQ(items.at(0x5E), "5E");
    EXPECT_EQ(items.at(0xDF), "DF");
    r.icomAddressChanged(0x5E);
    // Two keys take part: one for the operator's choice and one for the address in force. Here
    // both become 94.
    EXPECT_EQ(rig.defaults->integerForKey("TrxIcomAddress"), 94);
    EXPECT_EQ(rig.defaults->integerForKey("IcomAddress"), 94);
    r.icomAddressChanged(0);
    // Index 0 is no address but "use the model's default", so the address in force returns from
    // 0x5E to the IC-7300's 0x94.
    EXPECT_EQ(rig.defaults->integerForKey("IcomAddress"), 0x94);
    r.modelChanged("IC-905");
    EXPECT_EQ(rig.defaults->integerForKey("IcomAddress"), 0xAC);

    // Picked to cover variants too: a "-Ctrl" name, a "Plus" name, and two models that share 0x66.
    const QList<QPair<const char *, int>> spots = {{"IC-78", 0x62},   {"IC-735", 0x04},   {"IC-970", 0x2E},
                                                   {"IC-7760", 0xB2}, {"IC-7851", 0x8E},  {"ID-52 Plus", 0xB4},
                                                   {"IC-7400", 0x66}, {"IC-746PRO", 0x66}, {"IC-9700-Ctrl", 0xA2}};
    // value_or(-1) turns a missing address into a readable mismatch instead of reading an empty
    // optional.
    for (const auto &[model, address] : spots)
        EXPECT_EQ(prefs::icomDefaultAddress(model).value_or(-1), address) << model;
    // Guards additions to the model list: a new Icom entry without a default address fails here.
    for (const QString &model : prefs::trxNames(1, "Icom"))
        EXPECT_TRUE(prefs::icomDefaultAddress(model).has_value()) << model.toStdString();
    // A model that is no Icom has no address at all, which differs from having address 0.
    EXPECT_FALSE(prefs::icomDefaultAddress("FT-991").has_value());
}

TEST(PrefsRadio, ModelListsOfBothRadios)
{
    // The counts catch an entry lost or doubled while editing the lists. The last maker is taken
    // by position, so its title is not repeated here.
    const QList<QPair<QString, int>> counts = {{"Elecraft", 9}, {"Icom", 48}, {"Kenwood", 8},
                                               {"Yaesu", 19},   {"Ten-Tec", 2}, {prefs::trxManufacturers().last(), 5}};
    for (const auto &[maker, n] : counts)
        EXPECT_EQ(prefs::trxNames(1, maker).size(), n) << maker.toStdString();
    const QStringList elecraft2 = prefs::trxNames(2, "Elecraft");
    // Radio 2 has six Elecraft entries against nine for radio 1, whereas the Icom list is the same
    // for both.
    EXPECT_EQ(elecraft2, QStringList({"K2", "K3", "K4", "K4-Ctrl", "KX2", "KX3"}));
    EXPECT_EQ(prefs::trxNames(2, "Icom"), prefs::trxNames(1, "Icom"));
}

TEST(PrefsRadio, ManufacturerChangeClearsTheModelUntilOneIsChosen)
{
    // Starts from a complete, stored Yaesu setup, so there is an old model that could wrongly
    // survive the change.
    RadioRig rr(1, [](platform::UserDefaults &d) {
        d.setString("TrxManufacturer", "Yaesu");
        d.setString("TrxName", "FT-991");
    });
    auto &rig = rr.rig;
    auto &ws = rr.ws;
    PrefsRadio &r = *rr.r;
    EXPECT_EQ(r.model, "FT-991");
    r.manufacturerChanged("Icom");
    EXPECT_TRUE(r.model.isEmpty());
    // The key is removed and not set to an empty text, so a reader finds no model stored.
    EXPECT_FALSE(rig.defaults->hasStoredValue("TrxName"));
    // What the radio controller reads now: an Icom without a model, no Yaesu model.
    PrefsRadio reread(*ws, 1);
    reread.load();
    EXPECT_EQ(reread.manufacturer, "Icom");
    EXPECT_TRUE(reread.model.isEmpty());
    // A stored maker outside the list falls back to the first.
    rig.defaults->setString("TrxManufacturer", "Acme");
    reread.load();
    EXPECT_EQ(reread.manufacturer, "Elecraft");
}

TEST(PrefsRadio, FldigiExclusions)
{
    // Three switches before the action, the same three after it, and the flags expected. CAT and
    // fldigi as the frequency source exclude each other, and so do fldigi as source and sending to
    // fldigi.
    struct Case {
        const char *name;
        bool cat, fromFldigi, toFldigi;
        std::function<void(PrefsRadio &)> act;
        bool catAfter, fromAfter, toAfter;
        int flags;
    };
    // Flags follow real changes. Switching CAT on while fldigi is the source turns the source off
    // and raises both flags; with the source already off, the same click raises Trx alone and
    // leaves sending as it was.
    const QList<Case> cases = {
        {"cat on clears fldigi as source", false, true, false, [](PrefsRadio &r) { r.setUseCat(true); }, true, false,
         false, Trx | Fldigi},
        {"cat on alone", false, false, true, [](PrefsRadio &r) { r.setUseCat(true); }, true, false, true, Trx},
        {"fldigi as source clears cat and sending", true, false, true,
         [](PrefsRadio &r) { r.setUseFldigiForCat(true); }, false, true, false, Trx | Fldigi},
        {"fldigi as source without cat", false, false, false, [](PrefsRadio &r) { r.setUseFldigiForCat(true); }, false,
         true, false, Fldigi},
        {"sending clears fldigi as source", true, true, false, [](PrefsRadio &r) { r.setSendTrxDataToFldigi(true); },
         true, false, true, Fldigi},
        {"fldigi off touches nothing else", true, true, true, [](PrefsRadio &r) { r.setUseFldigiForCat(false); }, true,
         false, true, Fldigi},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing the row by reference is fine here, because the preparation runs inside the
        // constructor and is not kept.
        RadioRig rr(1, [&c](platform::UserDefaults &d) {
            d.setInteger("TrxUseCat", c.cat);
            d.setInteger("UseFldigiForCat", c.fromFldigi);
            d.setInteger("SendTrxDataToFldigi", c.toFldigi);
        });
        auto &rig = rr.rig;
        auto &ws = rr.ws;
        PrefsRadio &r = *rr.r;
        c.act(r);
        EXPECT_EQ(rig.defaults->integerForKey("TrxUseCat") != 0, c.catAfter);
        EXPECT_EQ(rig.defaults->integerForKey("UseFldigiForCat") != 0, c.fromAfter);
        EXPECT_EQ(rig.defaults->integerForKey("SendTrxDataToFldigi") != 0, c.toAfter);
        // The loaded field must agree with the store, since a forced change of CAT has to reach
        // both.
        EXPECT_EQ(r.useCat, c.catAfter);
        EXPECT_EQ(raisedFlags(*ws, 1), c.flags);
    }
    // Radio 2's CAT box leaves the fldigi link alone.
    RadioRig second(2, [](platform::UserDefaults &d) { d.setInteger("UseFldigiForCat", 1); });
    second.r->setUseCat(true);
    EXPECT_EQ(second.rig.defaults->integerForKey("UseFldigiForCat"), 1);
    EXPECT_FALSE(second.ws->flag(PrefsFlag::fldigiHasChanged));
}

TEST(PrefsRadio, AuxiliaryViewPerModel)
{
    using V = prefs::AuxView;
    // A model and its maker with the expected view group, view and list titles. The last two
    // fields default to false, so rows name them where they matter.
    struct Case {
        QString model, maker;
        int group;
        V view;
        QStringList rtty, psk;
        bool voice = false, extraPsk = false;
    };
    // At least one row per group from 1 to 20, where 20 is what an unknown model gets. Item order
    // counts: the FT-847 lists LSB first for RTTY but USB first for PSK. The FTdx10 and the FT-891
    // share group 13 and its titles, yet only the FTdx10 has the extra PSK item.
    const QList<Case> cases = {
        {"KX2-Ctrl", "Elecraft", 1, V::K3, {}, {}},
        {"FT-450", "Yaesu", 2, V::FT950, {"FSK", "FSK-R", "PKT-L", "PKT-U"}, {"PKT-L", "PKT-U"}},
        {"FT-1000 Mark-V", "Yaesu", 3, V::FT950, {"FSK-L", "FSK-U", "PKT-L", "PKT-F"}, {"PKT-L", "PKT-F"}},
        {"FT-847", "Yaesu", 4, V::FT847, {"LSB", "USB"}, {"USB", "LSB"}},
        {"FT-920", "Yaesu", 5, V::FT847, {"LSB-D", "USB-D"}, {"USB-D", "LSB-D"}},
        {"FT-817ND", "Yaesu", 6, V::FT857, {}, {}},
        {"IC-7300", "Icom", 7, V::FskAndData, {}, {}, true},
        {"IC-7410", "Icom", 7, V::FskAndData, {}, {}, false},
        {"TS-590SG", "Kenwood", 7, V::FskAndData, {}, {}, false},
        {"IC-7760", "Icom", 8, V::IC7610, {}, {}},
        {"IC-7851", "Icom", 9, V::FskPskAndData, {}, {}},
        {"ID-52", "Icom", 10, V::None, {}, {}},
        {"IC-706MKIIG", "Icom", 11, V::Basic, {}, {}},
        {"TS-2000", "Kenwood", 11, V::Basic, {}, {}},
        {"SdrDx", "Others", 11, V::Basic, {}, {}},
        {"FT-710", "Yaesu", 12, V::FT950, {"FSK", "FSK-R", "Data LSB", "Data USB"}, {"Data LSB", "Data USB"}},
        {"FTdx10", "Yaesu", 13, V::FT950, {"RTTY LSB", "RTTY USB", "Data LSB", "Data USB"}, {"Data LSB", "Data USB"},
         false, true},
        {"FT-891", "Yaesu", 13, V::FT950, {"RTTY LSB", "RTTY USB", "Data LSB", "Data USB"}, {"Data LSB", "Data USB"}},
        {"Omni VII", "Ten-Tec", 14, V::Orion, {}, {}},
        {"TS-990", "Kenwood", 15, V::TS990, {}, {}},
        {"Kiwi SDR", "Others", 16, V::KiwiSdr, {}, {}},
        {"Expert El. TCI", "Others", 17, V::Tci, {"DIGL", "DIGU"}, {}},
        {"flrig", "Others", 18, V::General, {}, {}},
        {"FLEX-6xxx", "Others", 19, V::Tci, {"RTTY", "DIGL", "DIGU"}, {}},
        {"TS-480", "Kenwood", 11, V::Basic, {}, {}},
        {"TS-850", "Kenwood", 11, V::Basic, {}, {}},
        {"FT-840", "Yaesu", 4, V::FT847, {"LSB", "USB"}, {"USB", "LSB"}},
        {"Nonesuch", "Acme", 20, V::None, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        // The whole choice is computed from two texts, so no window or working set is needed to
        // check it.
        const prefs::AuxViewChoice a = prefs::auxViewFor(c.model, c.maker);
        EXPECT_EQ(a.group, c.group);
        EXPECT_EQ(a.view, c.view);
        EXPECT_EQ(a.rttyTitles, c.rtty);
        EXPECT_EQ(a.pskTitles, c.psk);
        EXPECT_EQ(a.voiceKeyer, c.voice);
        EXPECT_EQ(a.pskExtraItem, c.extraPsk);
    }
    // Every model of every list finds a view group.
    for (int m = 0; m < prefs::trxManufacturers().size(); ++m)
        for (const QString &model : prefs::trxNames(1, m))
            EXPECT_LT(prefs::auxViewFor(model, prefs::trxManufacturers().at(m)).group, 20) << model.toStdString();
}

TEST(PrefsRadio, VoiceSourceListsStartWithNoSwitching)
{
    // A model without switchable voice sources has empty lists, without even a "No switching"
    // entry.
    EXPECT_TRUE(prefs::voiceSourceLists("IC-7410").normal.isEmpty());
    EXPECT_TRUE(prefs::voiceSourceLists("IC-7410").keying.isEmpty());
    const auto l705 = prefs::voiceSourceLists("IC-705"), l905 = prefs::voiceSourceLists("IC-905");
    EXPECT_EQ(l705.normal, l905.normal);
    EXPECT_EQ(l705.keying, l905.keying);
    EXPECT_EQ(l705.normal.last(), "WLAN");
    // Index k sends source k - 1: "MIC" is index 1, source 0.
    EXPECT_EQ(l705.normal.at(1), "MIC");
    // The two lists of the IC-705 differ in wording at the same index, so a title cannot be looked
    // up in the wrong one, though the position means the same place.
    EXPECT_EQ(l705.keying.at(3), "MIC, USB");
    EXPECT_EQ(l705.normal.at(3), "MIC/USB");
    // The sizes include "No switching". The IC-7300's 6 entries therefore stand for sources 0 to
    // 4.
    const QList<QPair<const char *, int>> sizes = {{"IC-7300-Ctrl", 6}, {"IC-9700", 7}, {"IC-7610-Ctrl", 7},
                                                   {"IC-7760", 11}};
    for (const auto &[model, n] : sizes) {
        const auto l = prefs::voiceSourceLists(model);
        EXPECT_EQ(l.normal.size(), n) << model;
        EXPECT_EQ(l.normal, l.keying) << model;
        // If "MIC" came first, every index would be off by one against the source number that is
        // sent.
        EXPECT_NE(l.normal.first(), "MIC") << model;
    }
}

TEST(PrefsRadio, KeyerSummaryPerModel)
{
    // The texts are compared whole, so the closing full stop, present for the Elecraft radios and
    // absent for the others, counts. Control variants answer with the base name: "K3-Ctrl" speaks
    // of the K3. An empty model gets the same answer as an unsupported one.
    const QList<QPair<QString, QString>> cases = {
        {"FT-450", "FT-450: Only the internal memory keyer is supported. Use the F1 - F3 keys to play."},
        {"FT-1000 Mark-V", "FT-1000 Mark-V: Only the internal memory keyer is supported. Use the F1 - F4 keys to play."},
        {"FTdx10", "FTdx10: Only the internal memory keyer is supported. Use the F1 - F5 keys to play."},
        {"K3-Ctrl", "The K3 supports CW keying via the CAT interface. You can use the CW Window."},
        {"K4", "The K4 supports CW keying via the CAT interface. You can use the CW Window."},
        {"KX2-Ctrl", "The KX2/3 supports CW keying via the CAT interface. You can use the CW Window."},
        {"IC-7300", "The IC-7300 supports CW keying via the CAT interface. You can use the CW Window"},
        {"FLEX-6xxx", "The FLEX-6xxx supports CW keying via the CAT interface. You can use the CW Window"},
        {"IC-7600", "The selected transceiver isn't supported for CW keying!"},
        {"", "The selected transceiver isn't supported for CW keying!"},
    };
    for (const auto &[model, text] : cases)
        EXPECT_EQ(prefs::cwInfoText(model), text) << model.toStdString();
}

TEST(PrefsRadio, OutsideInputIsChecked)
{
    // Ports.
    const QList<QPair<QString, bool>> ports = {{"1", true},      {"65535", true}, {"0", false},   {"65536", false},
                                               {"-3", false},    {"12a", false},  {" 4992 ", true}, {"", true}};
    // The function returns the reason for refusing, so an empty text means that the port is
    // accepted.
    for (const auto &[text, ok] : ports)
        EXPECT_EQ(prefs::radioPortRejection(text).isEmpty(), ok) << text.toStdString();
    // An empty field is accepted by default; the second argument makes a port mandatory.
    EXPECT_FALSE(prefs::radioPortRejection("", false).isEmpty());
    RadioRig rr(1);
    auto &rig = rr.rig;
    PrefsRadio &r = *rr.r;
    // The K4 also uses the port after the one entered, so its highest valid entry is 65534, which
    // puts the second port at 65535. The IC-7300 below has no second port and may take 65535
    // itself.
    r.modelChanged("K4");
    EXPECT_FALSE(r.endEditTcpPort("65535").isEmpty()) << "the K4's panadapter port would be 65536";
    EXPECT_TRUE(r.endEditTcpPort("65534").isEmpty());
    r.modelChanged("IC-7300");
    EXPECT_TRUE(r.endEditTcpPort("65535").isEmpty());
    EXPECT_FALSE(r.endEditCmdrPort("70000").isEmpty());
    // Unlike the TCP port, an Icom server port must not be left empty.
    EXPECT_FALSE(r.endEditIcomPort(0, "").isEmpty());
    EXPECT_FALSE(r.endEditXvtrOffset("abc").isEmpty());
    EXPECT_FALSE(r.endEditFldigiPort("0").isEmpty());
    // Buffers and bit depths take only their listed items.
    EXPECT_FALSE(r.icomBufferChanged(1, 21));
    EXPECT_FALSE(r.icomBufferChanged(2, 20));
    EXPECT_FALSE(r.icomBufferChanged(1, -1));
    EXPECT_FALSE(r.icomBitsChanged(false, 2));
    EXPECT_FALSE(r.icomBufferChanged(3, 2)) << "radio 2's tag on radio 1";
    // Refusing is not enough: a refused index must leave no trace in the settings either.
    EXPECT_FALSE(rig.defaults->hasStoredValue("IcomServer_Rx_BufferIdx"));
    EXPECT_FALSE(rig.defaults->hasStoredValue("IcomServer_Rx_Bits_Idx"));
    EXPECT_EQ(prefs::icomRxBufferItems().first(), "Off");
    EXPECT_EQ(prefs::icomTxBufferItems().first(), "50 ms");
    EXPECT_EQ(prefs::icomTxBufferItems().size(), 20);

    // Discovered radios.
    struct Flex {
        QString ip, port;
        bool ok;
    };
    // Only literal IPv4 and IPv6 addresses pass. A host name such as "radio.local" is refused
    // here, although the operator may type one into the host field by hand.
    const QList<Flex> flex = {{"192.168.1.20", "4992", true}, {"fe80::1", "4992", true},  {"2001:db8::5", "1", true},
                              {"radio.local", "4992", false}, {"192.168.1.20", "0", false}, {"192.168.1.20", "70000", false},
                              {"", "4992", false},            {"1.2.3.4; rm -rf /", "4992", false},
                              {"192.168.1.20", "49x", false}};
    for (const Flex &f : flex) {
        EXPECT_EQ(prefs::usableDiscoveredRadio({{"ip", f.ip}, {"port", f.port}}), f.ok) << f.ip.toStdString();
        // A new rig per row, so a host stored by an accepted row cannot hide a refusal in the
        // next. Verdict, stored host and flag must all agree.
        RadioRig second(2);
        EXPECT_EQ(second.r->takeDiscoveredRadio({{"ip", f.ip}, {"port", f.port}}), f.ok);
        EXPECT_EQ(second.rig.defaults->hasStoredValue("TrxTcpHost_2"), f.ok);
        EXPECT_EQ(second.ws->flag(PrefsFlag::trxHasChanged_2), f.ok);
    }

    // Names: plain text, at most 64 characters, no control characters, no broken pair.
    EXPECT_EQ(prefs::cutDeviceName(QString(100, 'x')).size(), 64);
    // Control characters vanish without a blank in their place, while markup stays as literal
    // characters.
    EXPECT_EQ(prefs::cutDeviceName("UART\x01\n<b>x</b>"), "UART<b>x</b>");
    // The emoji takes two UTF-16 units, so the text is 63 + 2 = 65 units long. Cutting at 64 would
    // keep half of the pair; the whole character is dropped and 63 remain.
    const QString emoji = QString(63, 'a') + QString::fromUtf8("\xF0\x9F\x93\xBB");
    EXPECT_EQ(prefs::cutDeviceName(emoji), QString(63, 'a'));
    // Port names: stable names first.
    EXPECT_EQ(prefs::orderedPortNames({"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI-if00", "ttyUSB0", "",
                                       "/dev/ttyUSB0"}),
              QStringList({"/dev/serial/by-id/usb-FTDI-if00", "/dev/ttyUSB0", "ttyUSB0"}));
    // Bluetooth devices: a name and a characteristic written with response.
    EXPECT_TRUE(prefs::acceptBleDevice("HC-08", {0x10, 0x08}));
    // The write bit is tested inside a combined value: 0x0A is 0x08 + 0x02, so it counts.
    EXPECT_TRUE(prefs::acceptBleDevice("HC-08", {0x0A}));
    EXPECT_FALSE(prefs::acceptBleDevice("HC-08", {0x10, 0x04})) << "write without response does not count";
    EXPECT_FALSE(prefs::acceptBleDevice("", {0x08}));
    // A name of blanks alone is treated like no name.
    EXPECT_FALSE(prefs::acceptBleDevice("  ", {0x08}));
}

TEST(PrefsRadio, IcomPasswordGoesToTheCredentialStoreOnly)
{
    // The settings start with a password in the older Base64 form, which must still be readable
    // until a new one is set.
    RadioRig rr(2, [](platform::UserDefaults &d) {
        d.setString("TrxIcomServerPassword_2", QString::fromLatin1(QByteArray("old-secret").toBase64()));
    });
    auto &rig = rr.rig;
    auto &ws = rr.ws;
    PrefsRadio &r = *rr.r;
    EXPECT_EQ(r.icomPassword(), "old-secret");
    // The call returns an error if there is one, so no value means success.
    EXPECT_FALSE(r.setIcomPassword("new-secret").has_value());
    EXPECT_EQ(rig.credentials.readPassword("IcomServer", "TrxIcomServerPassword_2"), QStringLiteral("new-secret"));
    // Setting the new password also removes the old entry; otherwise two different passwords would
    // remain stored.
    EXPECT_FALSE(rig.defaults->hasStoredValue("TrxIcomServerPassword_2"));
    EXPECT_TRUE(ws->flag(PrefsFlag::trxHasChanged_2));

    test::WorkingSetRig refusing;
    test::RefusingCredentialStore none;
    auto env = refusing.environment();
    // Swapped in before the working set is built from this environment. The refusing store is
    // declared earlier than the working set and so outlives it.
    env.credentials = &none;
    prefs::PrefsWorkingSet ws2(env);
    ws2.setup();
    PrefsRadio r2(ws2, 1);
    // When the credential store refuses, the error is handed back. The password must not end up in
    // the settings instead, and the radio is not marked, since nothing has changed.
    EXPECT_TRUE(r2.setIcomPassword("secret").has_value());
    EXPECT_FALSE(refusing.defaults->hasStoredValue("TrxIcomServerPassword"));
    EXPECT_FALSE(ws2.flag(PrefsFlag::trxHasChanged));
}

// ---------------------------------------------------------------- keyer

TEST(PrefsKeyer, FallbacksAtLoad)
{
    // A stored value and the one the page shows for it. A key may occur more than once, to probe
    // both sides of a limit.
    struct Case {
        const char *key;
        qint64 stored;
        qint64 shown;
    };
    // Values outside the range are replaced by a fixed default and not moved to the nearest limit:
    // a tone of 4001 becomes 650, not 4000. Both ends belong to the range, so 500 and 4000 are
    // shown unchanged.
    const QList<Case> cases = {{"CwWeighting", 5, 50},          {"CwWeighting", 10, 10},      {"CwFarnsworth", 0, 26},
                               {"CwMinPot", 0, 20},             {"CwMaxPot", 4, 40},          {"CwDitDahRatio", 0, 50},
                               {"CwWk3ToneFreqency", 4001, 650}, {"CwWk3ToneFreqency", 499, 650},
                               {"CwWk3ToneFreqency", 500, 500},  {"CwWk3ToneFreqency", 4000, 4000}};
    for (const Case &c : cases) {
        test::WorkingSetRig rig;
        rig.defaults->setInteger(c.key, c.stored);
        auto ws = rig.make();
        ws->setup();
        prefs::PrefsKeyer k(*ws);
        k.load();
        EXPECT_EQ(k.cw.value(c.key).toLongLong(), c.shown) << c.key << " " << c.stored;
        // The replacement lives in memory only. Opening the page must not alter the settings, so
        // the odd value is still stored afterwards.
        EXPECT_EQ(rig.defaults->integerForKey(c.key), c.stored) << "loading writes nothing";
    }
}

TEST(PrefsKeyer, SaveWritesEveryKeyerKeyOnlyAfterAChange)
{
    test::WorkingSetRig rig;
    // Stored as false so that two things can be told apart: an untouched save leaves it, a save
    // after a change forces it to true.
    rig.defaults->setBool("WinkeyCheck_1133", false);
    auto ws = rig.make();
    prefs::PrefsKeyer k(*ws);
    // The working set knows the keyer only through this hook, so it has to be in place before the
    // first save.
    ws->laterPages().saveCW = [&k] { k.saveCW(); };
    ws->setup();
    k.load();
    test::SaveRecorder rec(rig.center, test::saveNotificationNames());
    // Nothing has been changed, so this save may neither announce the keyer nor write any of its
    // keys.
    ws->save(0);
    EXPECT_FALSE(rec.seen.contains(notif::CwHasChanged));
    for (const QString &key : prefs::PrefsKeyer::cwKeys())
        EXPECT_FALSE(rig.defaults->hasStoredValue(key) && key != "WinkeyCheck_1133") << key.toStdString();
    EXPECT_FALSE(rig.defaults->boolForKey("WinkeyCheck_1133"));

    // A single change is enough to make the next save write the full set, defaults included: the
    // weighting appears as 50 and the port as "NIL", though nobody set them.
    k.setCw("CwKeymodeIdx", 2);
    ws->save(0);
    EXPECT_EQ(rec.seen.count(notif::CwHasChanged), 1);
    for (const QString &key : prefs::PrefsKeyer::cwKeys())
        EXPECT_TRUE(rig.defaults->hasStoredValue(key)) << key.toStdString();
    EXPECT_EQ(rig.defaults->integerForKey("CwKeymodeIdx"), 2);
    EXPECT_TRUE(rig.defaults->boolForKey("WinkeyCheck_1133")) << "serial echo is always on";
    EXPECT_EQ(rig.defaults->stringForKey("CwWinkeyPortName"), "NIL");
    EXPECT_EQ(rig.defaults->integerForKey("CwWeighting"), 50);
    // Save takes the flag back, otherwise the save further down would announce the keyer a second
    // time.
    EXPECT_FALSE(ws->flag(PrefsFlag::cwHasChanged));

    // Memory texts are stored at once; only button titles make Save announce them.
    k.endEditMemory(1111, "CQ TEST");
    // The number picks the key: 1111 is a memory text and 1162 a button title, each stored under
    // its own prefix.
    EXPECT_EQ(rig.defaults->stringForKey("CwMemory_1111"), "CQ TEST");
    EXPECT_FALSE(ws->flag(PrefsFlag::cw2HasChanged));
    k.endEditMemory(1162, "TU");
    EXPECT_EQ(rig.defaults->stringForKey("RttyMemoryButton_1162"), "TU");
    rec.seen.clear();
    ws->save(0);
    // The whole list is compared, so one notification for the titles and none for the keyer.
    EXPECT_EQ(rec.seen, QStringList({notif::Cw2HasChanged}));
}

TEST(PrefsKeyer, SpeedSlidersKeepEachOtherInRange)
{
    // The slider that was moved sets the bound of the other one: a minimum speed of 40 gives the
    // maximum slider the range 40 to 99.
    const auto a = prefs::maxSpeedRangeAfterMinMoved(40);
    EXPECT_EQ(a.minimum, 40);
    EXPECT_EQ(a.maximum, 99);
    const auto b = prefs::minSpeedRangeAfterMaxMoved(70);
    EXPECT_EQ(b.minimum, 7);
    EXPECT_EQ(b.maximum, 70);
    // Both ends depend on the minimum. At 3 the lower end stops at 5, and the upper end is 66
    // instead of 99.
    const auto c = prefs::maxSpeedRangeAfterMinMoved(3);
    EXPECT_EQ(c.minimum, 5);
    EXPECT_EQ(c.maximum, 66);
}

TEST(PrefsKeyer, MicroHamRadioTypesAndHandlers)
{
    // Each line is a hexadecimal byte, an equals sign and a title. With several equals signs the
    // title starts after the last, so "1A=x=Yaesu FT-1000" gives 0x1A = 26. Lines without a sign,
    // without a byte, with bad digits or above FF are skipped one by one, and the rest of the file
    // still counts. Titles are cut to 64 characters.
    const QList<QPair<QByteArray, QList<prefs::MkIITrxType>>> files = {
        {"01=Icom\n02=Kenwood\r\n", {{"Icom", 1}, {"Kenwood", 2}}},
        {"1A=x=Yaesu FT-1000\n", {{"Yaesu FT-1000", 0x1A}}},
        {"no equals sign\n=Empty byte\nZZ=Bad hex\n100=Too big\nFF=Last\n", {{"Last", 255}}},
        {"", {}},
        {"07=" + QByteArray(200, 'n'), {{QString(64, 'n'), 7}}},
    };
    for (const auto &[text, expected] : files) {
        const auto got = prefs::parseMkIITrcvrLines(text);
        // Stops here on a wrong count, because the loop below indexes both lists together.
        ASSERT_EQ(got.size(), expected.size()) << text.constData();
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].title, expected[i].title);
            EXPECT_EQ(got[i].byte, expected[i].byte);
        }
    }

    test::WorkingSetRig rig;
    auto ws = rig.make();
    ws->setup();
    prefs::PrefsKeyer k(*ws);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("05=Elecraft K3\n0A=Icom\n");
    // The loader opens the file by name, so the buffered text must have reached the disk first.
    file.flush();
    k.loadRadioTypes(file.fileName());
    ASSERT_EQ(k.mkIITrxTypes.size(), 2);
    // Listens from here on, so the radio type choices below are covered as well and must not post
    // either of the two names.
    test::SaveRecorder rec(rig.center, {notif::MicroHamPortHasChanged, notif::MicroHamPrefsHasChanged});

    // An index beyond the file stores the index and nothing else.
    k.microHamTrxTypeChanged(5);
    EXPECT_EQ(rig.defaults->integerForKey("MicroHamTrxType"), 5);
    EXPECT_FALSE(rig.defaults->hasStoredValue("MicroHamTrxByte"));
    EXPECT_FALSE(ws->flag(PrefsFlag::trxHasChanged));
    k.microHamTrxTypeChanged(1);
    // The byte comes from the file's second line, "0A", and not from the index: index 1 stores 10.
    EXPECT_EQ(rig.defaults->integerForKey("MicroHamTrxByte"), 0x0A);
    EXPECT_TRUE(ws->flag(PrefsFlag::trxHasChanged));

    k.microHamPortChanged(0, "Not used");
    EXPECT_EQ(rig.defaults->stringForKey("microHamPort"), "NIL");
    k.microHamOptionChanged("MicroHamUseFskForRtty", true);
    k.microHamMemoryOptionChanged("MicroHamMsgForCw", true);
    // Exactly two announcements for the whole sequence, the port's first. The type choices and the
    // three calls above add nothing further.
    EXPECT_EQ(rec.seen, QStringList({notif::MicroHamPortHasChanged, notif::MicroHamPrefsHasChanged}));
    EXPECT_TRUE(rig.defaults->boolForKey("MicroHamMsgForCw"));

    // A file that cannot be read leaves the list empty.
    k.loadRadioTypes("/nonexistent/MKII_TRCVR.txt");
    // The two entries loaded earlier are gone too: a failed load does not leave the previous
    // file's types on offer.
    EXPECT_TRUE(k.mkIITrxTypes.isEmpty());
}
