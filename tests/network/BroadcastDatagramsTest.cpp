#include <gtest/gtest.h>

#include "logbook/LogbookTestSupport.h"
#include "network/BroadcastDatagrams.h"
#include "NetworkTestSupport.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::childNames;

namespace {

XmlElement parsed(const QByteArray &bytes)
{
    QString error;
    auto root = readBroadcastDatagram(bytes, &error);
    EXPECT_TRUE(root.has_value()) << qPrintable(error) << "\n" << bytes.constData();
    return root.value_or(XmlElement());
}

logbook::QsoClass sampleQso()
{
    logbook::QsoClass q = test::fullQso(QStringLiteral("DL1ABC"));
    q.sqlDateTime = QStringLiteral("2024-03-05 14:32:00");
    q.qrg = 14025.5;
    return q;
}

} // namespace

TEST(BroadcastDatagrams, ContactInfoIsThePrettyDocumentWithEveryElementInOrder)
{
    logbook::QsoClass q = sampleQso();
    q.note = QStringLiteral("a <b> & c");
    q.satName.clear();
    q.satRxBand.clear();
    q.satMode.clear();
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<contactinfo>\n"
                                "    <contestname>Rag Chewing</contestname>\n"
                                "    <timestamp>2024-03-05 14:32:00</timestamp>\n"
                                "    <mycall>DK9ME</mycall>\n"
                                "    <band>14</band>\n"
                                "    <txfreq>1402550</txfreq>\n"
                                "    <mode>CW</mode>\n"
                                "    <call>DL1ABC</call>\n"
                                "    <countryprefix>DL</countryprefix>\n"
                                "    <wpxprefix>DL1</wpxprefix>\n"
                                "    <continent>EU</continent>\n"
                                "    <snt>599</snt>\n"
                                "    <rcv>579</rcv>\n"
                                "    <gridsquare>JO31AB</gridsquare>\n"
                                "    <comment>a &lt;b&gt; &amp; c</comment>\n"
                                "    <qth>K\xc3\xb6ln (city)</qth>\n"
                                "    <name>Zo\xc3\xab-Marie</name>\n"
                                "    <power>100</power>\n"
                                "    <zone>14</zone>\n"
                                "    <IsOriginal>YES</IsOriginal>\n"
                                "    <StationName>shack</StationName>\n"
                                "    <dxcc>230</dxcc>\n"
                                "</contactinfo>\n";
    EXPECT_EQ(datagram::contactInfo(q, QStringLiteral("DK9ME"), QStringLiteral("shack")), expected);
}

TEST(BroadcastDatagrams, ContactMessagesFollowTheQso)
{
    struct Case {
        const char *what;
        QString band, satName, satRxBand, satMode;
        bool checked;
        qint64 adif;
        QString wantBand, wantOriginal, wantDxcc;
        QStringList wantSatElements;
    } cases[] = {
        {"70 cm band", "70cm", "", "", "", false, 230, "440", "YES", "230", {}},
        {"unknown band unchanged", "23cm", "", "", "", false, 230, "23cm", "YES", "230", {}},
        {"satellite", "2m", "AO-7", "70cm", "B", false, 230, "144", "YES", "230", {"sat_name", "prop_mode", "band_rx", "sat_mode"}},
        {"satellite without rx band", "2m", "AO-7", "", "", false, 230, "144", "YES", "230", {"sat_name", "prop_mode"}},
        {"from another station", "20m", "", "", "", true, 230, "14", "NO", "230", {}},
        {"invalid operation keeps the entity", "20m", "", "", "", false, -230, "14", "YES", "230", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        logbook::QsoClass q = sampleQso();
        q.band = c.band;
        q.satName = c.satName;
        q.satRxBand = c.satRxBand;
        q.satMode = c.satMode;
        q.checked = c.checked;
        q.adif = c.adif;
        for (bool replace : {false, true}) {
            const XmlElement root = parsed(replace ? datagram::contactReplace(q, "DK9ME", "shack")
                                                   : datagram::contactInfo(q, "DK9ME", "shack"));
            EXPECT_EQ(root.name, replace ? "contactreplace" : "contactinfo");
            EXPECT_EQ(root.childText("band"), c.wantBand);
            EXPECT_EQ(root.childText("IsOriginal"), c.wantOriginal);
            EXPECT_EQ(root.childText("dxcc"), c.wantDxcc);
            QStringList sat;
            for (const auto &n : childNames(root))
                if (n.startsWith("sat_") || n == "prop_mode" || n == "band_rx")
                    sat << n;
            EXPECT_EQ(sat, c.wantSatElements);
            if (!c.satName.isEmpty()) {
                EXPECT_EQ(root.childText("prop_mode"), "SAT");
            }
            EXPECT_EQ(childNames(root).size(), 21 + c.wantSatElements.size());
        }
    }
}

TEST(BroadcastDatagrams, ContactDeleteHasTwoForms)
{
    const logbook::QsoClass q = sampleQso();
    const XmlElement deleted = parsed(datagram::contactDelete(q, "shack"));
    EXPECT_EQ(deleted.name, "contactdelete");
    EXPECT_EQ(childNames(deleted), QStringList({"timestamp", "call", "band", "mode", "StationName"}));
    EXPECT_EQ(deleted.childText("band"), "14");

    const XmlElement edited = parsed(datagram::contactDeleteBeforeReplace(q, "shack"));
    EXPECT_EQ(childNames(edited),
              QStringList({"timestamp", "call", "band", "mode", "dxcc", "StationName", "contactreplace"}));
    EXPECT_EQ(edited.childText("contactreplace"), "YES");
    EXPECT_EQ(edited.childText("dxcc"), "230");
}

TEST(BroadcastDatagrams, OwnQsoMessagesAndRotorCommand)
{
    logbook::QsoClass q = sampleQso();
    q.band = "70cm";  // the own messages keep the logbook's band name
    for (bool logged : {true, false}) {
        const XmlElement root = parsed(logged ? datagram::qsoLogged(q, "Tavrikon 1.0", "shack")
                                              : datagram::qsoDeleted(q, "Tavrikon 1.0", "shack"));
        EXPECT_EQ(root.name, logged ? "QsoLogged" : "QsoDeleted");
        EXPECT_EQ(childNames(root), QStringList({"AppVersion", "StationName", "Qso"}));
        EXPECT_EQ(root.childText("Qso"), "DL1ABC 70cm CW");
    }
    const XmlElement rotor = parsed(datagram::rotorCommand(271, "20m"));
    EXPECT_EQ(rotor.name, "RotorCommand");
    EXPECT_EQ(childNames(rotor), QStringList({"TurnTo", "UsedBand"}));
    EXPECT_EQ(rotor.childText("TurnTo"), "271");
    EXPECT_EQ(rotor.childText("UsedBand"), "20m");
}

TEST(BroadcastDatagrams, PeriodicAppInfoCarriesVersionAndLogbookAndWhatIsShown)
{
    struct Case {
        const char *what;
        WindowView view;
        QStringList want;
    } cases[] = {
        {"nothing shown", {}, {"Application", "AppVersion", "StationName", "dbname"}},
        {"country and station with locators",
         {"Germany", "DL1ABC", "JO40", "JO31AB", 45, 50, "20m"},
         {"Application", "AppVersion", "StationName", "dbname", "ShownDxcc", "HdgToDxcc", "ShownDxccLocation",
          "ShownStation", "HdgToStation", "ShownStationLocation", "CurrentBand"}},
        {"empty country locator left out, short band label left out",
         {"Germany", QString(), "", QString(), 45, -1, "?"},
         {"Application", "AppVersion", "StationName", "dbname", "ShownDxcc", "HdgToDxcc"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const XmlElement root = parsed(datagram::appInfo("shack", "Tavrikon 2.1", "my.tavl", c.view));
        EXPECT_EQ(root.name, "AppInfo");
        EXPECT_EQ(childNames(root), c.want);
        EXPECT_EQ(root.childText("Application"), "Tavrikon");
        EXPECT_EQ(root.childText("AppVersion"), "Tavrikon 2.1");
        EXPECT_EQ(root.childText("dbname"), "my.tavl");
        if (!c.view.shownDxcc.isNull()) {
            EXPECT_EQ(root.childText("HdgToDxcc"), QString::number(c.view.headingToCountry));
        }
    }
}

TEST(BroadcastDatagrams, HeadingAppInfoHasNeitherVersionNorLogbook)
{
    const WindowView view{"Germany", "DL1ABC", "JO40", "", 45, 50, "20m"};
    const XmlElement country = parsed(datagram::appInfoCountryHeading("shack", view, 46));
    EXPECT_EQ(childNames(country),
              QStringList({"Application", "StationName", "ShownDxcc", "ShownDxccLocation", "CurrentBand", "HdgToDxcc"}));
    EXPECT_EQ(country.childText("HdgToDxcc"), "46");
    const XmlElement station = parsed(datagram::appInfoStationHeading("shack", view, 51));
    EXPECT_EQ(childNames(station), QStringList({"Application", "StationName", "ShownStation", "HdgToStation"}));
    EXPECT_EQ(station.childText("HdgToStation"), "51");
}

TEST(BroadcastDatagrams, RadioInfoPerRadio)
{
    struct Case {
        const char *what;
        RadioState state;
        int radio;
        QString freq, txFreq, mode, transmitting, focus;
    } cases[] = {
        {"radio 1 split", {14074.0, 7000.0, 1.5, "PKTUSB", "SSB", false, 1}, 1, "1407400", "1407250", "PKTUSB", "False", "1"},
        {"half a ten-hertz step rounds up", {7000.125, 0, 0, "CW", "", false, 1}, 1, "700013", "700013", "CW", "False", "1"},
        {"negative transmit frequency is 0", {5.0, 0, 10.0, "CW", "", false, 1}, 1, "500", "0", "CW", "False", "1"},
        {"radio 2 uses its own frequency twice", {14074.0, 7074.0, 1.5, "PKTUSB", "SSB", false, 2}, 2, "707400", "707400", "SSB", "False", "2"},
        // One transmit flag for both radios: it belongs to the active one.
        {"ptt on radio 2 active, radio 1 doc", {14074.0, 7074.0, 0, "", "", true, 2}, 1, "1407400", "1407400", "", "False", "2"},
        {"ptt on radio 2 active, radio 2 doc", {14074.0, 7074.0, 0, "", "", true, 2}, 2, "707400", "707400", "", "True", "2"},
        {"ptt on radio 1 active", {14074.0, 7074.0, 0, "", "", true, 1}, 1, "1407400", "1407400", "", "True", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const XmlElement root = parsed(datagram::radioInfo("shack", c.state, c.radio));
        EXPECT_EQ(childNames(root),
                  QStringList({"StationName", "RadioNr", "Freq", "TXFreq", "Mode", "IsTransmitting", "FocusRadioNr"}));
        EXPECT_EQ(root.childText("RadioNr"), QString::number(c.radio));
        EXPECT_EQ(root.childText("Freq"), c.freq);
        EXPECT_EQ(root.childText("TXFreq"), c.txFreq);
        EXPECT_EQ(root.childText("Mode"), c.mode);
        EXPECT_EQ(root.childText("IsTransmitting"), c.transmitting);
        EXPECT_EQ(root.childText("FocusRadioNr"), c.focus);
    }
}

TEST(BroadcastDatagrams, SpotStatusAndElements)
{
    struct Case {
        bool wkd, dxcc, band, mode, slot;
        const char *status;
    } cases[] = {
        {true, true, true, true, true, "double mult"}, {false, true, false, false, true, "single mult"},
        {false, false, true, false, false, "single mult"}, {false, false, false, true, false, "single mult"},
        {false, false, false, false, true, "dupe"},     {false, false, false, false, false, "new qso"},
    };
    for (const auto &c : cases) {
        common::OneDxSpotClass s;
        s.stnWkdB4 = c.wkd;
        s.dxccNotCfd = c.dxcc;
        s.bandNotCfd = c.band;
        s.modeNotCfd = c.mode;
        s.slotNotCfd = c.slot;
        EXPECT_EQ(datagram::spotStatus(s), c.status);
    }

    common::OneDxSpotClass s;
    s.dxCall = "DL.1A;B,";
    s.qrg = 14025.04;
    s.mode = "CW";
    s.dxDe = "W1AW";
    s.note = "up 2";
    s.spotTimeStamp = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 7));
    s.stnWkdB4 = true;
    const QByteArray bytes = datagram::spot("shack", s, "2023-01-02 03:04:05");
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    const XmlElement root = parsed(bytes);
    EXPECT_EQ(childNames(root), QStringList({"StationName", "dxcall", "frequency", "mode", "spottercall", "comment",
                                             "action", "status", "timestamp", "wkdB4", "lastQsoDate", "dxccNotCfd",
                                             "bandNotCfd", "modeNotCfd", "slotNotCfd"}));
    EXPECT_EQ(root.childText("dxcall"), "DL1AB");
    EXPECT_EQ(root.childText("frequency"), "14025.0");
    EXPECT_EQ(root.childText("action"), "add");
    EXPECT_EQ(root.childText("status"), "double mult");
    EXPECT_EQ(root.childText("timestamp"), "2024-05-01 12:00:07");
    EXPECT_EQ(root.childText("wkdB4"), "true");
    EXPECT_EQ(root.childText("dxccNotCfd"), "false");
    EXPECT_EQ(root.childText("lastQsoDate"), "2023-01-02 03:04:05");

    // No date without a worked-before mark or without such a QSO, and no empty station name.
    s.stnWkdB4 = false;
    EXPECT_EQ(parsed(datagram::spot("shack", s, "2023-01-02 03:04:05")).child("lastQsoDate"), nullptr);
    s.stnWkdB4 = true;
    EXPECT_EQ(parsed(datagram::spot("shack", s, QString())).child("lastQsoDate"), nullptr);
    EXPECT_EQ(parsed(datagram::spot("", s, QString())).child("StationName"), nullptr);
}

TEST(BroadcastDatagrams, TextsThatXmlCannotCarryDoNotBreakTheDocument)
{
    logbook::QsoClass q = sampleQso();
    q.callsign = QString::fromUtf8("DL1<&>\x01\x1f\"'");
    q.note = QStringLiteral("line1\r\nline2");
    const XmlElement root = parsed(datagram::contactInfo(q, "DK9ME", "shack"));
    EXPECT_EQ(root.childText("call"), "DL1<&>\"'");
    EXPECT_EQ(root.childText("comment"), "line1\r\nline2");
}

TEST(BroadcastDatagrams, ReaderRefusesWhatNoSenderNeeds)
{
    const QByteArray big = "<a><b>" + QByteArray(kMaxDatagramBytes, 'x') + "</b></a>";
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"not xml", "\x00\xff garbage"},
        {"unclosed", "<RadioInfo><Freq>1</Freq>"},
        {"two roots", "<a/><b/>"},
        {"entity declarations", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"xxxxxxxx\">]><a><b>&x;&x;</b></a>"},
        {"nested deeper than a datagram", "<a><b><c>1</c></b></a>"},
        {"too large", big},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(readBroadcastDatagram(c.bytes, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
    // Whitespace between elements carries nothing; empty elements read as empty text.
    const auto ok = readBroadcastDatagram("<AppInfo>\r\n  <Application>Tavrikon</Application>\n  <ShownDxcc/>\n  "
                                          "<CurrentBand>\n  </CurrentBand></AppInfo>");
    ASSERT_TRUE(ok);
    EXPECT_EQ(childNames(*ok), QStringList({"Application", "ShownDxcc", "CurrentBand"}));
    EXPECT_EQ(ok->childText("ShownDxcc"), "");
    EXPECT_EQ(ok->childText("CurrentBand"), "");
}
