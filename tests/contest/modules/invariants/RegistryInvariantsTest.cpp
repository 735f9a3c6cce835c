// The registry invariants, over every display name and every module that is
// registered: each name selects its class with its start parameter and the
// window's flags, and a module's gates and declared operations agree.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <QSet>

#include <cstdlib>
#include <typeinfo>

#include "contest/framework/CountryResolver.h"
#include "contest/framework/ModuleSignals.h"
#include "contest/framework/NullContest.h"
#include "contest/harness/RecordingContest.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestLoader.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;

namespace {

// ----- the expected table, written down by class as the factory lists it -----

struct FactoryClassNames {
    // Expected class name, compared as Latin-1 with the row's className, so it must be plain ASCII
    // text.
    const char *className;
    // Every display name that selects this class, in UTF-8. A name belongs to one class only:
    // listed under a second one, it would fail the class check for one of the two.
    std::vector<const char *> names;
};

// The apostrophe of "Hawai’i" is U+2019; "HSW Aktivitätswettbewerb" has an
// "a" with a combining diaeresis; two blanks before "Mai" and "März".
const FactoryClassNames kFactoryByClass[] = {
    {"Contest_DX_Ped", {"Dx-Pedition"}},
    {"Contest_General", {"General Contest"}},
    {"Contest_WWDX", {"CQ WW DX Contest CW", "CQ WW DX Contest SSB"}},
    {"Contest_WAG_DL", {"WAG DL-side"}},
    {"Contest_WAG_DX", {"WAG dx-side"}},
    {"Contest_WAG_2024", {"WAG"}},
    {"Contest_SAC_SM", {"SAC CW Scandinavia-side", "SAC SSB Scandinavia-side"}},
    {"Contest_SAC_DX", {"SAC CW dx-side", "SAC SSB dx-side"}},
    {"Contest_URDX_DX", {"Ukrainian DX Contest dx-side"}},
    {"Contest_URDX_UR", {"Ukrainian DX Contest UR-side"}},
    {"Contest_JADX_DX", {"Japan International DX dx-side"}},
    {"Contest_JADX_JA", {"Japan International DX JA-side"}},
    {"Contest_OK_OM_DX", {"OK-OM DX Contest dx-side"}},
    {"Contest_OK_OM_OK", {"OK-OM DX Contest OK/OM-side"}},
    {"Contest_OK_OM", {"OK-OM DX Contest"}},
    {"Contest_ARRL_160m_W", {"ARRL 160m Contest W-side"}},
    {"Contest_ARRL_160m_DX", {"ARRL 160m Contest dx-side"}},
    {"Contest_LZDX_DX", {"LZ DX Contest dx-side"}},
    {"Contest_LZDX_LZ", {"LZ DX Contest LZ-side"}},
    {"Contest_ARRL_10m", {"ARRL 10m Contest W/VE/XE-side", "ARRL 10m Contest dx-side"}},
    {"Contest_DARC_XMAS", {"DARC XMAS Contest DL-side", "DARC XMAS Contest dx-side"}},
    {"Contest_DARC_Oster_Xmas", {"DARC XMAS Contest", "DARC Oster Contest"}},
    {"Contest_Croatian_CW", {"Croatian CW Contest"}},
    {"Contest_Corona", {"DARC Corona Contest"}},
    {"Contest_OK_RTTY", {"OK DX RTTY Contest"}},
    {"Contest_10m_RTTY", {"Ten-Meter RTTY Contest"}},
    {"Contest_WAEDC_RTTY", {"WAEDC RTTY Contest"}},
    {"Contest_USKA_XMAS", {"USKA XMAS Contest"}},
    {"Contest_USKA_Helvetia_HB9", {"USKA Helvetia HB9-side"}},
    {"Contest_USKA_Helvetia_dx", {"USKA Helvetia dx-side"}},
    {"Contest_RTTY_Roundup", {"ARRL RTTY Roundup"}},
    {"Contest_DARC_10m", {"DARC 10m Contest"}},
    {"Contest_NAQP", {"North American QSO Party"}},
    {"Contest_DARC_BB", {"Brandenburg-Berlin Contest"}},
    {"Contest_REF_dx", {"REF Contest dx-side"}},
    {"Contest_REF_F", {"REF Contest F-side"}},
    {"Contest_CQWW_160m", {"CQ WW DX 160m"}},
    {"Contest_UBADX_dx", {"UBA DX Contest dx-side"}},
    {"Contest_UBADX_ON", {"UBA DX Contest ON-side"}},
    {"Contest_WPX_RTTY", {"CQ WPX RTTY"}},
    {"Contest_WPX", {"CQ WPX CW/SSB"}},
    {"Contest_ARRL_DX_dx", {"ARRL DX dx-side"}},
    {"Contest_ARRL_DX_W", {"ARRL DX W-side"}},
    {"Contest_PACC_DX", {"PACC dx-side"}},
    {"Contest_PACC_PA", {"PACC PA-side"}},
    {"Contest_UADX", {"Russian DX Contest"}},
    {"Contest_Commonwealth", {"RSGB Commonwealth Contest"}},
    {"Contest_SA_10m", {"South America 10m Contest"}},
    {"Contest_UBA_Spring", {"UBA Spring Contest"}},
    {"Contest_UBA_ON", {"UBA ON Contest"}},
    {"Contest_CWT", {"CWops Mini Contest"}},
    {"Contest_SPDX_SP", {"SP DX Contest SP-side"}},
    {"Contest_SPDX_DX", {"SP DX Contest dx-side"}},
    {"Contest_YUDX", {"YU DX Contest"}},
    {"Contest_Daskovel", {"Daskovel Contest"}},
    {"Contest_WAPC", {"Worked All Provinces of China"}},
    {"Contest_7QP", {"7th Call Area QSO Party"}},
    {"Contest_CQM", {"CQ-M International DX Contest"}},
    {"Contest_ARI", {"A.R.I. International DX Contest"}},
    {"Contest_URE_KingOfSpain", {"URE His Majesty The King of Spain"}},
    {"Contest_DARC_Hessen", {"Hessen Contest"}},
    {"Contest_DARC_Hessen_VHF", {"Hessen Contest VHF"}},
    {"Contest_DARC_Hamburg", {"Hamburg Contest"}},
    {"Contest_IARU_R1_Fieldday", {"IARU Region 1 Fieldday"}},
    {"Contest_RSGB_CW_FD", {"RSGB CW National Field Day"}},
    {"Contest_WAVKS_dx", {"Worked All VK Shires dx-side"}},
    {"Contest_WAVKS_VK", {"Worked All VK Shires VK-side"}},
    {"Contest_PDC", {"Portugal Day Contest"}},
    {"Contest_WWSACW", {"World Wide South America CW Contest"}},
    {"Contest_AllAsianDx", {"All Asian DX Contest"}},
    {"Contest_URDX_Digi", {"Ukrainian DX Digi Contest"}},
    {"Contest_RAC_Canada", {"RAC Canada Day Contest"}},
    {"Contest_YV_Independence", {"Venezuelan Independence Contest"}},
    {"Contest_DL_DX_RTTY", {"DL-DX RTTY Contest"}},
    {"Contest_IARU_HF_CS", {"IARU HF Championship"}},
    {"Contest_RSGB_Low_Pwr", {"RSGB Low Power Contest"}},
    {"Contest_RSGB_IOTA", {"RSGB IOTA Contest"}},
    {"Contest_EUHFCS", {"European HF Championship"}},
    {"Contest_RDA_dx", {"RDA Contest dx-side"}},
    {"Contest_RDA_UA", {"RDA Contest UA-side"}},
    {"Contest_YODX", {"YO DX HF Contest"}},
    {"Contest_KCJ", {"KCJ Contest"}},
    {"Contest_WAEDC", {"WAEDC CW/SSB"}},
    {"Contest_RSGB_SSB_FD", {"RSGB SSB Field Day"}},
    {"Contest_FOC_QP", {"FOC QSO Party"}},
    {"Contest_Africa_International_DX", {"Africa All Mode International DX Contest"}},
    {"Contest_New_England_QP", {"New England QSO Party"}},
    {"Contest_Oceania_DX", {"Oceania DX Contest"}},
    {"Contest_PAQP", {"Pennsylvania QSO Party"}},
    {"Contest_Rus_WW_Digi", {"Russian World Wide Digital Contest", "Russian WW MultiMode Contest"}},
    {"Contest_CAQP", {"California QSO Party"}},
    {"Contest_RSGB_INT_DX", {"RSGB International DX Contest"}},
    {"Contest_DTC", {"Deutscher Telegraphie-Contest"}},
    {"Contest_UK_EI_DX", {"UK/EI DX Contest"}},
    {"Contest_TMC", {"The Makrothen Contest"}},
    {"Contest_JARTS_RTTY", {"JARTS WW RTTY CONTEST"}},
    {"Contest_WWDX_RTTY", {"CQ WW DX Contest RTTY"}},
    {"Contest_NRRL_Telefonitest", {"NRRL Telefoni Contest"}},
    {"Contest_Koeln_Aachen", {"Köln-Aachen-Herbstcontest"}},
    {"Contest_ARRL_SS", {"ARRL Sweepstakes"}},
    {"Contest_HADX_DX", {"HA-DX Contest dx-side"}},
    {"Contest_HADX_HA", {"HA-DX Contest HA-side"}},
    {"Contest_HADX", {"HA-DX Contest"}},
    {"Contest_Helvetia", {"USKA Helvetia"}},
    {"Contest_AGCW_HNY", {"AGCW HNY Contest"}},
    {"Contest_ARRL_January_VHF", {"ARRL January VHF Contest", "ARRL June VHF Contest", "ARRL September VHF Contest"}},
    {"Contest_DARC_Feb_QP", {"DARC Februar QSO Party"}},
    {"Contest_DARC_VHF", {"DARC UKW-Winter-Fieldday", "DARC UKW-Sommer-Fieldday", "DARC UKW Frühlingswettbewerb",
                          "DARC VHF-, UHF-, MW Juni", "DARC VHF-, UHF-, MW Juli", "DARC VHF-, UHF-, MW  Mai",
                          "DARC VHF-, UHF-, MW  März", "IARU-Region-1 145 MHz September",
                          "IARU-Region-1 6m/4m Contest", "IARU-Region-1 UHF/Microwaves October"}},
    {"Contest_WI_QP", {"Wisconsin QSO Party"}},
    {"Contest_OK_QP", {"Oklahoma QSO Party"}},
    {"Contest_NAC", {"Nordic Activity Contest"}},
    {"Contest_NDC", {"Naval Day Contest"}},
    {"Contest_QRP_QRP", {"AGCW QRP-QRP Contest"}},
    {"Contest_ARRL_August", {"ARRL 222 MHz and Up Distance Contest", "ARRL August UHF Contest"}},
    {"Contest_Tellvarin_CW", {"Tellvarin Memorial Contest HF CW"}},
    {"Contest_CQWW_VHF", {"CQ WW VHF Contest"}},
    {"Contest_Remembrance_Day", {"WIA Remembrance Day Contest"}},
    {"Contest_Moon", {"MOON Contest", "Moon Contest"}},
    {"Contest_SSA_Monthly", {"SSA Monthly Contest"}},
    {"Contest_SA_Sprint", {"South America Sprint Contest"}},
    {"Contest_NYQP", {"New York QSO Party"}},
    {"Contest_IOQP", {"Iowa QSO Party"}},
    {"Contest_ILQP", {"Illinois QSO Party"}},
    {"Contest_DARC_Thueringen", {"Thüringen Contest"}},
    {"Contest_DARC_HSW", {"HSW Aktivita\u0308tswettbewerb"}},
    {"Contest_Quorvale", {"Quorvale Topband Distance Challenge"}},
    {"Contest_HSC", {"HSC Contest"}},
    {"Contest_Int_Naval", {"International Naval Contest"}},
    {"Contest_RSGB_UKAC", {"RSGB UKAC"}},
    {"Contest_CQMMDX", {"CQMM DX Contest"}},
    {"Contest_WinterFD", {"WFDA Winter Field Day"}},
    {"Contest_MIQP", {"Michigan QSO Party"}},
    {"Contest_OHQP", {"Ohio QSO Party"}},
    {"Contest_DMC_RTTY", {"DMC RTTY Contest"}},
    {"Contest_NRAU_Baltic", {"NRAU-Baltic Contest"}},
    {"Contest_ES_Open", {"ES-OPEN HF Championship"}},
    {"Contest_BARTG_Sprint_RTTY", {"BARTG Sprint Contest"}},
    {"Contest_BARTG_HF_RTTY", {"BARTG HF RTTY Contest"}},
    {"Contest_XE_RTTY", {"México RTTY International Contest"}},
    {"Contest_CNCW", {"National CW Contest", "URE CNCW"}},
    {"Contest_Ontario_QP", {"Ontario QSO Party"}},
    {"Contest_AGCW_VHF_UHF", {"AGCW VHF/UHF Contest"}},
    {"Contest_Wa_Salmon_Run", {"Washington State Salmon Run"}},
    {"Contest_SCC_RTTY", {"SCC RTTY Championship"}},
    {"Contest_SARTG_RTTY", {"SARTG WW RTTY Contest"}},
    {"Contest_WW_Digi_DX", {"World Wide Digi DX Contest"}},
    {"Contest_Schwaben", {"Schwaben Contest"}},
    {"Contest_Eurasia_Championship", {"Eurasia Championship"}},
    {"Contest_Frisian11", {"The Frisian Eleven Cities Contest"}},
    {"Contest_FunkTag", {"DARC Funk.Tag"}},
    {"Contest_RSGB_Hope_QP", {"RSGB Hope QSO Party"}},
    {"Contest_WWSAC", {"World Wide Sideband Activity Contest"}},
    {"Contest_NCCC_Sprint", {"NCCC Sprint"}},
    {"Contest_NA_Sprint", {"North American Sprint"}},
    {"Contest_Eu_Dx", {"EU DX Contest"}},
    {"Contest_MOQP", {"Missouri QSO Party"}},
    {"Contest_ORFD", {"Orvendale Memorial Field Day"}},
    {"Contest_ARRL_FD", {"ARRL Field Day"}},
    {"Contest_K1USN_SST", {"K1USN Slow Speed Test"}},
    {"Contest_ProCW", {"Pro CW Contest"}},
    {"Contest_RTTYopsWWDX", {"RTTYops WW DX Contest"}},
    {"Contest_COQP", {"Colorado QSO Party"}},
    {"Contest_Kvartal", {"SSA Kvartalstest"}},
    {"Contest_IRTS_HF", {"IRTS 80m Evening Counties Contest", "IRTS 80m & 40m Daytime Counties Contest"}},
    {"Contest_GMAC", {"Global Mountain Activity Contest"}},
    {"Contest_UKEICC80m", {"UKEICC 80m Contest"}},
    {"Contest_DAC", {"Veron Dutch Activity Contest"}},
    {"Contest_DARC_R", {"DARC R Contest"}},
    {"Contest_EA_RTTY_PSK63", {"URE EA RTTY Contest", "URE EA PSK63 Contest"}},
    {"Contest_ARRL_Digital", {"ARRL International Digital Contest"}},
    {"Contest_MNQP", {"Minnesota QSO Party"}},
    {"Contest_FLQP", {"Florida QSO Party"}},
    {"Contest_AZQP", {"Arizona QSO Party"}},
    {"Contest_Maidenhead_Mayhem", {"Maidenhead Mayhem Contest"}},
    {"Contest_VTQP", {"Vermont QSO Party"}},
    {"Contest_MST", {"ICWC MST (Medium Speed Test)"}},
    {"Contest_IDQP", {"Idaho QSO Party"}},
    {"Contest_DARC_FT4", {"DARC FT4 Contest"}},
    {"Contest_MQX", {"Q7XRZ Memorial (MQX)"}},
    {"Contest_DARC_RTTY_Kurz", {"DARC RTTY Short Contest"}},
    {"Contest_Australia_Day", {"Australia Day Contest"}},
    {"Contest_RSGB_XMAS", {"RSGB Christmas Contest"}},
    {"Contest_Landskampen", {"SM-OH landskampen Contest", "NRAU VHF-UHF-SHF Christmas Contest"}},
    {"Contest_ARQP", {"Arkansas QSO Party"}},
    {"Contest_KYQP", {"Kentucky QSO Party"}},
    {"Contest_ALQP", {"Alabama QSO Party"}},
    {"Contest_HIQP", {"Hawai\u2019i QSO Party"}},
    {"Contest_KSQP", {"Kansas QSO Party"}},
    {"Contest_TNQP", {"Tennessee QSO Party"}},
    {"Contest_TXQP", {"Texas QSO Party"}},
    {"Contest_NHQP", {"New Hampshire QSO Party"}},
    {"Contest_NJQP", {"New Jersey QSO Party"}},
    {"Contest_SDQP", {"South Dakota QSO Party"}},
    {"Contest_NVQP", {"Nevada QSO Party HF"}},
    {"Contest_Baltic_VUS_CS", {"Baltic Open VUSHF Championship"}},
    {"Contest_UAWW_RTTY", {"Russian WW RTTY Contest"}},
    {"Contest_URC_DX_RTTY", {"URC DX RTTY Contest"}},
    {"Contest_FT_Challenge", {"FT Challenge"}},
    {"Contest_Nac_Open_Tuesday", {"NAC open Tuesday"}},
    {"Contest_NMQP", {"New Mexico QSO Party"}},
    {"Contest_K1USN_SSO", {"K1USN Slow Speed Open"}},
    {"Contest_Westfalen_Nord", {"Westfalen Nord Aktivität"}},
};

// Names whose row must have longBandList set; any other name must have it clear. The check runs
// both ways, so a new row with the flag needs an entry here and a new count in the size check of
// the test below.
const char *const kLongBandNames[] = {
    "Dx-Pedition", "ARRL January VHF Contest", "ARRL June VHF Contest", "ARRL September VHF Contest",
    "DARC UKW-Winter-Fieldday", "DARC UKW-Sommer-Fieldday", "DARC UKW Frühlingswettbewerb",
    "DARC VHF-, UHF-, MW Juni", "DARC VHF-, UHF-, MW Juli", "DARC VHF-, UHF-, MW  Mai",
    "DARC VHF-, UHF-, MW  März", "Wisconsin QSO Party", "IARU-Region-1 145 MHz September",
    "IARU-Region-1 6m/4m Contest", "IARU-Region-1 UHF/Microwaves October", "Nordic Activity Contest",
    "NAC open Tuesday", "ARRL 222 MHz and Up Distance Contest", "ARRL August UHF Contest",
    "WIA Remembrance Day Contest", "New York QSO Party", "Iowa QSO Party", "RSGB UKAC", "ARRL Field Day",
    "Colorado QSO Party", "Veron Dutch Activity Contest", "MOON Contest", "DARC R Contest",
    "RSGB Christmas Contest", "SM-OH landskampen Contest", "NRAU VHF-UHF-SHF Christmas Contest",
    "Baltic Open VUSHF Championship",
};

// Names whose row must have centredPoints set. The list overlaps the one above but is not part of
// it: "AGCW VHF/UHF Contest", "Global Mountain Activity Contest" and "Australia Day Contest" stand
// only here, while "Nordic Activity Contest" stands only above.
const char *const kCentredPointsNames[] = {
    "DARC UKW-Winter-Fieldday", "DARC UKW-Sommer-Fieldday", "DARC UKW Frühlingswettbewerb",
    "DARC VHF-, UHF-, MW Juni", "DARC VHF-, UHF-, MW Juli", "DARC VHF-, UHF-, MW  Mai",
    "DARC VHF-, UHF-, MW  März", "IARU-Region-1 145 MHz September", "IARU-Region-1 UHF/Microwaves October",
    "IARU-Region-1 6m/4m Contest", "MOON Contest", "ARRL August UHF Contest",
    "ARRL 222 MHz and Up Distance Contest", "RSGB UKAC", "AGCW VHF/UHF Contest",
    "Global Mountain Activity Contest", "Veron Dutch Activity Contest", "Australia Day Contest",
    "RSGB Christmas Contest", "SM-OH landskampen Contest", "NRAU VHF-UHF-SHF Christmas Contest",
    "Baltic Open VUSHF Championship",
};

// One display name with a start parameter other than None.
struct RegistryStartCase {
    const char *name;
    // The value the row must hold. Where two names share a class, this is what tells the module
    // which of them was chosen.
    StartParam start;
};
// Names left out are expected to start with StartParam::None. The two ARRL 10m names show why the
// parameter is needed: both select Contest_ARRL_10m, and only FromDxNo against FromDxYes separates
// the W/VE/XE side from the dx side. "WAEDC CW/SSB" is the one name here whose class has no second
// name.
const RegistryStartCase kRegistryStarts[] = {
    {"CQ WW DX Contest CW", StartParam::UsedModeCw},       {"SAC CW Scandinavia-side", StartParam::UsedModeCw},
    {"SAC CW dx-side", StartParam::UsedModeCw},            {"CQ WW DX Contest SSB", StartParam::UsedModeSsb},
    {"SAC SSB Scandinavia-side", StartParam::UsedModeSsb}, {"SAC SSB dx-side", StartParam::UsedModeSsb},
    {"ARRL 10m Contest W/VE/XE-side", StartParam::FromDxNo}, {"DARC XMAS Contest DL-side", StartParam::FromDxNo},
    {"ARRL 10m Contest dx-side", StartParam::FromDxYes},   {"DARC XMAS Contest dx-side", StartParam::FromDxYes},
    {"WAEDC CW/SSB", StartParam::MeIsEuFromLog},
};

// Turns a name table into a set for quick look-up. The literals are decoded as UTF-8, since
// several hold umlauts that a Latin-1 reading would split into two characters. A name entered
// twice collapses into one, which the caller notices through the set's size.
QSet<QString> displayNameSet(const char *const *names, size_t count)
{
    QSet<QString> out;
    for (size_t i = 0; i < count; ++i)
        out.insert(QString::fromUtf8(names[i]));
    return out;
}

TEST(RegistryInvariantOne, EveryDisplayNameSelectsItsClassStartAndWindowFlags)
{
    // A bare registry is enough here: rows and flags are there without registerAllModules, which
    // supplies the creators.
    const ModuleRegistry registry;
    // The size is asserted first, before the sets are built, so a row added or lost stops the test
    // with a plain count instead of a long list of mismatches.
    ASSERT_EQ(registry.rows().size(), 226);
    // Sets drop repeats. As many distinct names as rows means no display name occurs twice, while
    // the smaller number of classes shows that names share them: Contest_DARC_VHF alone serves
    // ten.
    QSet<QString> rowNames, classes;
    for (const ModuleRow &row : registry.rows()) {
        rowNames.insert(row.displayName);
        classes.insert(row.className);
    }
    EXPECT_EQ(rowNames.size(), 226);
    EXPECT_EQ(classes.size(), 202);

    // Keyed by the decoded name, so the look-up further down can fall back to None for the names
    // that are not in the table.
    QHash<QString, StartParam> starts;
    for (const RegistryStartCase &c : kRegistryStarts)
        starts.insert(QString::fromUtf8(c.name), c.start);
    const QSet<QString> longBands = displayNameSet(kLongBandNames, std::size(kLongBandNames));
    const QSet<QString> centred = displayNameSet(kCentredPointsNames, std::size(kCentredPointsNames));
    // Both sizes guard the tables themselves. A name pasted twice would shrink its set and stop
    // the test here, before the flags are compared with a faulty expectation.
    ASSERT_EQ(longBands.size(), 32);
    ASSERT_EQ(centred.size(), 22);

    // Counts the names of the expected table while they are checked. The loop runs from table to
    // registry, so by itself it would not notice a registry row that the table lacks; the total
    // after the loop does that.
    int expectedNames = 0;
    for (const FactoryClassNames &c : kFactoryByClass) {
        for (const char *utf8 : c.names) {
            ++expectedNames;
            const QString name = QString::fromUtf8(utf8);
            const ModuleRow *row = registry.rowForName(name);
            // Asserted, not expected, because the lines below read through the pointer.
            ASSERT_NE(row, nullptr) << utf8;
            // Finding the row does not prove its spelling, as the look-up accepts the HSW name in
            // two forms. The stored bytes are therefore compared too: an "a" with a combining
            // diaeresis is 61 CC 88 in UTF-8, the single character is C3 A4. A row stored in the
            // wrong form would be found and still fail here.
            EXPECT_EQ(row->displayName.toUtf8(), QByteArray(utf8)) << "not byte-exact: " << utf8;
            EXPECT_EQ(row->className, QLatin1String(c.className)) << utf8;
            // A name missing from the start table must have None. "WAEDC RTTY Contest", for
            // instance, is not listed, so a start parameter on its row would fail.
            EXPECT_EQ(row->start, starts.value(name, StartParam::None)) << utf8;
            const WindowFlags &f = row->flags;
            EXPECT_EQ(f.longBandList, longBands.contains(name)) << utf8;
            EXPECT_EQ(f.centredPoints, centred.contains(name)) << utf8;
            // Two names have an entry layout of their own and all others share the contest layout.
            // The comparison is by display name and not by class, as the flags belong to the row.
            const EntryLayout layout = name == QLatin1String("Dx-Pedition")       ? EntryLayout::DxPedition
                                       : name == QLatin1String("General Contest") ? EntryLayout::General
                                                                                  : EntryLayout::Contest;
            EXPECT_EQ(f.layout, layout) << utf8;
            // Both names of Contest_CNCW, "National CW Contest" and "URE CNCW", must show the box
            // as second choice. Only "General Contest" has it enabled, and every other name hides
            // it.
            const DupeCheckBox box = name == QLatin1String("General Contest") ? DupeCheckBox::Enabled
                                     : name == QLatin1String("National CW Contest") || name == QLatin1String("URE CNCW")
                                         ? DupeCheckBox::SecondChoice
                                         : DupeCheckBox::Hidden;
            EXPECT_EQ(f.dupeCheckBox, box) << utf8;
            // The two WAEDC names differ: the CW/SSB one picks its QTC menus by continent, the
            // RTTY one has both. Any other name must have none.
            const QtcMenus qtc = name == QLatin1String("WAEDC CW/SSB")         ? QtcMenus::ByContinent
                                 : name == QLatin1String("WAEDC RTTY Contest") ? QtcMenus::Both
                                                                               : QtcMenus::None;
            EXPECT_EQ(f.qtcMenus, qtc) << utf8;
        }
    }
    // Equal to the number of rows checked at the top. Since every listed name was found and the
    // row names are distinct, a table without repeats covers the whole registry.
    EXPECT_EQ(expectedNames, 226);
}

TEST(RegistryInvariantOne, NamesThatAreEasyToConfuse)
{
    const ModuleRegistry registry;
    // May return null. The lines below use the pointer at once, so a name that disappears from the
    // registry ends the test program there, except for the two Moon names, which are asserted
    // first.
    const auto row = [&](const char *name) { return registry.rowForName(QString::fromUtf8(name)); };
    ASSERT_TRUE(row("Moon Contest") && row("MOON Contest"));
    // The two names differ only in case and select the same class, yet their flags differ: the
    // upper-case one has the long band list and centred points, the other has neither. Folding the
    // case in a look-up would mix up the two windows.
    EXPECT_EQ(row("Moon Contest")->className, row("MOON Contest")->className);
    EXPECT_TRUE(row("MOON Contest")->flags.longBandList && row("MOON Contest")->flags.centredPoints);
    EXPECT_FALSE(row("Moon Contest")->flags.longBandList || row("Moon Contest")->flags.centredPoints);

    // Three names that begin alike must give three classes, so a set of their class names has
    // three members. If any two were the same, its size would be 2 or less.
    const QSet<QString> wag = {row("WAG")->className, row("WAG DL-side")->className, row("WAG dx-side")->className};
    EXPECT_EQ(wag.size(), 3);
    // The name without a side is a contest of its own, not a short form: it selects
    // Contest_DARC_Oster_Xmas, the DL-side name Contest_DARC_XMAS.
    EXPECT_NE(row("DARC XMAS Contest")->className, row("DARC XMAS Contest DL-side")->className);

    // Look-ups are exact: another case, a lost blank or a trailing blank is another name.
    for (const char *other : {"moon contest", "DARC VHF-, UHF-, MW Mai", "WAG ", "Hawai'i QSO Party", ""})
        EXPECT_EQ(row(other), nullptr) << other;
    // The new-contest list spells the umlaut as one character; both spellings are the one row.
    const ModuleRow *composed = row("HSW Aktivitätswettbewerb");
    ASSERT_NE(composed, nullptr);
    // The pointers are compared, not the texts: both spellings must lead to the very same row, so
    // there is no second entry that could drift apart from the first in class or flags.
    EXPECT_EQ(composed, row("HSW Aktivita\u0308tswettbewerb"));
    EXPECT_EQ(composed->className, QStringLiteral("Contest_DARC_HSW"));
}

// ----- modules made on an empty log -----

class RegisteredModules : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }

    // Builds what a module needs to be created for one row. Every module of a test works on the
    // same store, so what one of them writes there is visible to the next. The settings are read
    // anew on each call.
    ModuleContext contextFor(const ModuleRow &row)
    {
        ModuleContext ctx = ContestLoader::programContext(nullptr);
        ctx.store = store;
        // The path is copied into the closure, so it does not depend on the fixture's members.
        // Each call opens another model on the same log file instead of handing out the shared
        // one.
        ctx.freshStore = [path = file.path] { return std::make_shared<C_LogModel>(path); };
        // If the store yields no settings, value_or puts an empty set in their place, so a context
        // can still be made. The row's start parameter is added here, because the stored rows
        // alone do not tell apart names that share a class, such as the CW and SSB names of
        // Contest_WWDX.
        ctx.settings = Settings(Settings::fromStore(*store).value_or(Settings()).rows(), startParameterOf(row.start));
        // A fixed moment in UTC, so a module that asks the context for the time gets the same
        // answer on each run and on any machine.
        ctx.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(12, 0), QTimeZone::utc()); };
        // The receiver ignores what it is given: the modules have an object to signal to, and the
        // tests look only at their results.
        ctx.moduleSignals = std::make_shared<ModuleSignals>([](const QString &, const QVariant &) {});
        return ctx;
    }

    // The class a module really is, by the last part of its type's name.
    static QString classNameOf(const Contests &module)
    {
        int status = 0;
        // Applied to a reference to a polymorphic base, typeid gives the type of the object
        // itself, which is what is wanted here. The demangled text comes in a buffer from malloc
        // that the caller must release with free.
        char *demangled = abi::__cxa_demangle(typeid(module).name(), nullptr, nullptr, &status);
        // If demangling fails, the raw type name is used. It will hardly match a class name, so
        // the row is then reported instead of passing unnoticed. The text is copied into the
        // QString, so the buffer can be freed afterwards.
        QString name = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(module).name());
        // Also right after a failure, as free accepts a null pointer.
        std::free(demangled);
        // Cuts off the namespaces: in "a::b::X" the last "::" is at 4, plus 2 gives 6, and "X"
        // remains. Without any "::" the position is -1 and nothing is added; mid(-1) then returns
        // the whole name.
        return name.mid(name.lastIndexOf(QLatin1String("::")) + (name.contains(QLatin1String("::")) ? 2 : 0));
    }

    // Invariant 1 for the built classes: every row whose class is registered
    // makes that class.
    QStringList unbuiltRows(const ModuleRegistry &registry)
    {
        // Collects every offending row instead of stopping at the first, so one run names them
        // all. An empty list means the invariant holds.
        QStringList out;
        for (const ModuleRow &row : registry.rows()) {
            if (!registry.hasCreator(row.className))
                continue;
            // A creation that is not built still carries a module, a NullContest, so reading
            // through the pointer below works in that case too. The message then says "makes
            // NullContest".
            const ModuleRegistry::Creation made = registry.create(row, contextFor(row));
            // Both halves are needed. The flag reports that the registry accepted the module, and
            // the type name shows that the creator registered under this class name makes this
            // class and not a neighbour copied by mistake.
            if (!made.built || classNameOf(*made.module) != row.className)
                out << row.displayName + QStringLiteral(": makes ") + classNameOf(*made.module);
        }
        return out;
    }

    // Invariant 2 for one module: a gate answering YES implies what stands
    // behind it; the operations are those the registry declares; the answers
    // do not change once the module is built.
    static QStringList gateViolations(Contests &module, const OpSet &declared)
    {
        QStringList out;
        // Walks all operations by number, which relies on Op running from 0 to kOpCount - 1
        // without gaps. A difference counts in either direction: declared but missing, or
        // implemented but not declared.
        for (int i = 0; i < kOpCount; ++i) {
            const Op op = Op(i);
            if (module.implements(op) != declared.contains(op))
                out << opName(op) + (declared.contains(op) ? QStringLiteral(" declared, missing")
                                                           : QStringLiteral(" not declared"));
        }
        // Reports one line for each operation that an open gate lacks. A closed gate demands
        // nothing, so an operation without its gate passes here and is judged only by the
        // declaration check above.
        const auto require = [&](bool gate, const char *gateName, std::initializer_list<Op> behind) {
            for (Op op : behind)
                if (gate && !module.implements(op))
                    out << QLatin1String(gateName) + QStringLiteral(" without ") + opName(op);
        };
        // A copy taken before loadPrefs, which the comparison at the end needs. The gates below
        // are checked against this first state.
        const Capabilities before = module.capabilities();
        require(before.canExportCabrillo, "canExportCabrillo", {Op::CabrilloVersion, Op::CabLists, Op::MakeCabrillo});
        require(before.canExportEdi, "canExportEdi", {Op::EdiHeader, Op::EdiQsos, Op::EdiSections});
        require(before.supportsMulti[0], "supportsMulti1Win", {Op::Multi1Columns});
        require(before.supportsMulti[1], "supportsMulti2Win", {Op::Multi2Columns});
        // The array index is one less than the window number, so [2] is the third window. That one
        // asks for two operations, its columns and the update, where the first two ask only for
        // columns.
        require(before.supportsMulti[2], "supportsMulti3Win", {Op::Multi3Columns, Op::UpdateMulti3});
        // Here an operation is itself the gate: a module that implements SbName must also bring
        // the names and counts that go with it.
        require(module.implements(Op::SbName), "sbContestNameForMode", {Op::SbMultiNames, Op::SbMultiCounts});
        require(module.implements(Op::IsMultiStation), "isMultiStation", {Op::MultiStnDelegate});
        // Only a class that declares multi-station operation offers it.
        if (module.allowMultiStation() && !declared.contains(Op::AllowMultiStation))
            out << QStringLiteral("allowMultiStation without its declaration");
        // Has to follow all the checks above, since it may change the module's state.
        module.loadPrefs();
        // Whoever asked for the capabilities before the preferences were loaded would otherwise
        // hold a stale answer.
        if (!(module.capabilities() == before))
            out << QStringLiteral("capabilities changed after loadPrefs");
        return out;
    }

    // Runs the check above for each row with a creator and puts the display name in front of each
    // message. Names that share a class are checked one by one, since each row has its own start
    // parameter and its own declared operations.
    QStringList gateViolations(const ModuleRegistry &registry)
    {
        QStringList out;
        for (const ModuleRow &row : registry.rows()) {
            if (!registry.hasCreator(row.className))
                continue;
            // A module the registry refused is replaced by a NullContest, which is then measured
            // against the row's declared operations. Such a row adds lines here only if it
            // declares any.
            const ModuleRegistry::Creation made = registry.create(row, contextFor(row));
            for (const QString &v : gateViolations(*made.module, row.ops))
                out << row.displayName + QStringLiteral(": ") + v;
        }
        return out;
    }

    // Must stay above the store: members are initialised in the order of declaration, and the
    // store's initialiser reads this path. On destruction the order is reversed, so the fixture
    // lets go of its store before the log file object goes.
    tvk::test::TempContestLog file;
    // Shared with each context, so a module may keep it for as long as it lives.
    std::shared_ptr<C_LogModel> store = std::make_shared<C_LogModel>(file.path);
};

TEST_F(RegisteredModules, EveryRegisteredModuleIsItsClassAndKeepsItsGates)
{
    ModuleRegistry registry;
    // Without this call hasCreator would skip the rows, and both lists below would be empty
    // without a single module having been made.
    registerAllModules(registry);
    // Compared with an empty list, not just tested for emptiness, so a failure prints the
    // offending rows.
    EXPECT_EQ(unbuiltRows(registry), QStringList());
    EXPECT_EQ(gateViolations(registry), QStringList());
    // The null module stands in wherever no real one can be made. Against an empty declaration it
    // must implement no operation at all and keep every gate closed that asks for one.
    NullContest none;
    EXPECT_EQ(gateViolations(none, OpSet()), QStringList());
}

TEST_F(RegisteredModules, ADeliberatelyWrongModuleFailsBothInvariants)
{
    // Opens the Cabrillo gate with one of its three operations, the third multiplier window
    // without its update, and two operations that serve as gates with nothing behind them.
    tvk::test::RecordingContestSetup wrong;
    wrong.capabilities.canExportCabrillo = true;
    wrong.capabilities.supportsMulti[2] = true;
    wrong.implemented = {Op::CabrilloVersion, Op::Multi3Columns, Op::SbName, Op::IsMultiStation};
    // Consistent in itself: the EDI gate has all three operations behind it. Its creator below
    // reports a lacking rule, so this module must still not be accepted.
    tvk::test::RecordingContestSetup right;
    right.capabilities.canExportEdi = true;
    right.implemented = {Op::EdiHeader, Op::EdiQsos, Op::EdiSections, Op::UpdateStates};

    // The program's rows stay in the list, but this registry gets creators for two classes only.
    // All other rows are skipped by hasCreator, so the results come from the two added rows alone.
    QList<ModuleRow> rows = ModuleRegistry::programRows();
    // Declares what the setup implements plus Op::Summary, which it does not. That surplus gives
    // the "getSummary declared, missing" line.
    rows.append({QStringLiteral("Wrong Contest"), QStringLiteral("RecordingContest"), StartParam::None, {},
                 {Op::CabrilloVersion, Op::Multi3Columns, Op::SbName, Op::IsMultiStation, Op::Summary}});
    // Declares no operations, so the NullContest that replaces its module agrees with the
    // declaration and adds nothing to the gate violations.
    rows.append({QStringLiteral("Missing Rules Contest"), QStringLiteral("Contest_Missing"), StartParam::None, {}, {}});
    ModuleRegistry registry(rows);
    auto log = std::make_shared<tvk::test::ContestCallLog>();
    registry.registerClass(QStringLiteral("RecordingContest"), tvk::test::recordingCreator(wrong, log));
    registry.registerClass(QStringLiteral("Contest_Missing"),
                           tvk::test::recordingCreator(right, log, {QStringLiteral("dupe key")}));

    // Set up before the first module is made, so that the message about the lacking rule is
    // caught.
    tvk::test::LogLines lines;
    // "Wrong Contest" is not in this list: its module is of the right class and was built, and
    // only its gates are wrong. The two invariants thus find different mistakes.
    EXPECT_EQ(unbuiltRows(registry), QStringList{QStringLiteral("Missing Rules Contest: makes NullContest")});
    // Counted before gateViolations makes the same row a second time.
    EXPECT_EQ(lines.count(QStringLiteral("lacks required rules (dupe key)")), 1);
    const QStringList violations = gateViolations(registry);
    // Each text is looked up on its own, so the order in which the checks report does not matter.
    // On a failure the whole list is printed with it.
    for (const char *expected :
         {"Wrong Contest: getSummary declared, missing", "Wrong Contest: canExportCabrillo without cab_lists",
          "Wrong Contest: canExportCabrillo without makeCabrilloFromQsos",
          "Wrong Contest: supportsMulti3Win without updateMulti3Stats",
          "Wrong Contest: sbContestNameForMode without sbMultiName", "Wrong Contest: sbContestNameForMode without sbMulti",
          "Wrong Contest: isMultiStation without multiStnDelegate"})
        EXPECT_TRUE(violations.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(violations.join(u'\n'));
    // The exact number rules out false reports: 1 from the declaration, 2 from Cabrillo, 1 from
    // the third multiplier window, 2 from SbName and 1 from multi-station make 7. Had the refused
    // module been used after all, its undeclared operations would raise the count.
    EXPECT_EQ(violations.size(), 7) << qPrintable(violations.join(u'\n'));
}

TEST_F(RegisteredModules, AnUnknownNameGivesNullContestAndNoNameOnlyTheTitle)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    const ContestLoader loader(registry, ContestLoader::programContext(nullptr));
    // The name has to be in the store before load is called, which takes the contest from there. A
    // failed write would leave the test without its unknown name, hence the assert.
    ASSERT_TRUE(store->updatePrefs(QStringLiteral("ContestName"), QStringLiteral("Contest Of The Future")));
    const LoadedContest unknown = loader.load(store, tvk::test::contestQso(QStringLiteral("QX1A")));
    // Besides the type this proves that there is a module at all, since a null pointer would give
    // a null cast. The caller gets something it can work with even for a name the registry does
    // not know.
    EXPECT_TRUE(dynamic_cast<NullContest *>(unknown.module.get()));
    // Asserted, because first() on an empty list is not allowed.
    ASSERT_EQ(unknown.alerts.size(), 1);
    EXPECT_EQ(unknown.alerts.first().message, QStringLiteral("This logfile can not be used!"));

    // A model made without a path stands for no open log. That is a normal state and not an error,
    // so the loader reports it by state and title and raises no alert, unlike the unknown name
    // above.
    const LoadedContest none = loader.load(std::make_shared<C_LogModel>(QString()), tvk::test::contestQso(QStringLiteral("QX1A")));
    EXPECT_EQ(none.state, LoadedContest::State::NoContestFile);
    EXPECT_EQ(none.title, QStringLiteral("No open contest file"));
    EXPECT_TRUE(none.alerts.isEmpty());
}

} // namespace
