/*
 * Supplies the contest names of the new-contest dialog and works out what its exchange field shows
 * for a chosen name and own entity. The data sits in constant tables of UTF-8 literals:
 * newContestEntries() walks the name list and, depending on the date, swaps two entries for their
 * side pairs, while exchangeLayoutFor() looks a name up among the fixed layouts first and then
 * among those that depend on the entity. A hash index over both layout tables is built on the
 * first lookup that needs it and shared from then on. The tables meet only through exact names, so
 * a spelling changed in one must change in the others too.
 */
#include "contestwindow/NewContestList.h"

#include <QHash>
#include <QTime>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tvk::contest {

namespace {

// The list after the two general entries, as the operator sees it today.
constexpr const char *kNewContestEntryNames[] = {
    "7th Call Area QSO Party",
    "Africa All Mode International DX Contest",
    "All Asian DX Contest",
    "AGCW HNY Contest",
    "AGCW QRP-QRP Contest",
    "AGCW VHF/UHF Contest",
    "Alabama QSO Party",
    "A.R.I. International DX Contest",
    "Arizona QSO Party",
    "Arkansas QSO Party",
    "ARRL 10m Contest W/VE/XE-side",
    "ARRL 10m Contest dx-side",
    "ARRL 160m Contest W-side",
    "ARRL 160m Contest dx-side",
    "ARRL 222 MHz and Up Distance Contest",
    "ARRL DX W-side",
    "ARRL DX dx-side",
    "ARRL Field Day",
    "ARRL International Digital Contest",
    "ARRL January VHF Contest",
    "ARRL June VHF Contest",
    "ARRL RTTY Roundup",
    "ARRL September VHF Contest",
    "ARRL Sweepstakes",
    "Australia Day Contest",
    "Baltic Open VUSHF Championship",
    "BARTG HF RTTY Contest",
    "BARTG Sprint Contest",
    "Brandenburg-Berlin Contest",
    "California QSO Party",
    "Colorado QSO Party",
    "CQ-M International DX Contest",
    "CQMM DX Contest",
    "CQ WPX CW/SSB",
    "CQ WPX RTTY",
    "CQ WW DX 160m",
    "CQ WW DX Contest CW",
    "CQ WW DX Contest RTTY",
    "CQ WW DX Contest SSB",
    "CQ WW VHF Contest",
    "Croatian CW Contest",
    "CWops Mini Contest",
    "DARC 10m Contest",
    "DARC Corona Contest",
    "DARC Februar QSO Party",
    "DARC FT4 Contest",
    "DARC Funk.Tag",
    "DARC Oster Contest",
    "DARC R Contest",
    "DARC RTTY Short Contest",
    "DARC UKW Frühlingswettbewerb",
    "DARC UKW-Sommer-Fieldday",
    "DARC UKW-Winter-Fieldday",
    "DARC VHF-, UHF-, MW  März",
    "DARC VHF-, UHF-, MW  Mai",
    "DARC VHF-, UHF-, MW Juni",
    "DARC VHF-, UHF-, MW Juli",
    "DARC XMAS Contest",  // before the change: the DL-side and dx-side entries
    "Deutscher Telegraphie-Contest",
    "DL-DX RTTY Contest",
    "DMC RTTY Contest",
    "ES-OPEN HF Championship",
    "EU DX Contest",
    "Eurasia Championship",
    "European HF Championship",
    "Florida QSO Party",
    "FOC QSO Party",
    "FT Challenge",
    "Global Mountain Activity Contest",
    "Hawai’i QSO Party",
    "HA-DX Contest",
    "Hamburg Contest",
    "Hessen Contest",
    "Hessen Contest VHF",
    "HSC Contest",
    "HSW Aktivitätswettbewerb",
    "IARU HF Championship",
    "IARU Region 1 Fieldday",
    "IARU-Region-1 6m/4m Contest",
    "IARU-Region-1 145 MHz September",
    "IARU-Region-1 UHF/Microwaves October",
    "ICWC MST (Medium Speed Test)",
    "Idaho QSO Party",
    "Illinois QSO Party",
    "International Naval Contest",
    "IRTS 80m & 40m Daytime Counties Contest",
    "IRTS 80m Evening Counties Contest",
    "Iowa QSO Party",
    "Japan International DX JA-side",
    "Japan International DX dx-side",
    "JARTS WW RTTY CONTEST",
    "Orvendale Memorial Field Day",
    "K1USN Slow Speed Open",
    "K1USN Slow Speed Test",
    "Kansas QSO Party",
    "KCJ Contest",
    "Kentucky QSO Party",
    "Köln-Aachen-Herbstcontest",
    "LZ DX Contest LZ-side",
    "LZ DX Contest dx-side",
    "Maidenhead Mayhem Contest",
    "Tellvarin Memorial Contest HF CW",
    "México RTTY International Contest",
    "Michigan QSO Party",
    "Minnesota QSO Party",
    "Missouri QSO Party",
    "MOON Contest",
    "National CW Contest",
    "Naval Day Contest",
    "NCCC Sprint",
    "Nevada QSO Party HF",
    "New England QSO Party",
    "New Hampshire QSO Party",
    "New Jersey QSO Party",
    "New Mexico QSO Party",
    "New York QSO Party",
    "Nordic Activity Contest",
    "NAC open Tuesday",
    "North American QSO Party",
    "North American Sprint",
    "NRAU-Baltic Contest",
    "NRAU VHF-UHF-SHF Christmas Contest",
    "NRRL Telefoni Contest",
    "Oceania DX Contest",
    "Ohio QSO Party",
    "Q7XRZ Memorial (MQX)",
    "OK-OM DX Contest",
    "OK DX RTTY Contest",
    "Oklahoma QSO Party",
    "Ontario QSO Party",
    "PACC PA-side",
    "PACC dx-side",
    "Pennsylvania QSO Party",
    "Portugal Day Contest",
    "Pro CW Contest",
    "RAC Canada Day Contest",
    "RDA Contest UA-side",
    "RDA Contest dx-side",
    "REF Contest F-side",
    "REF Contest dx-side",
    "RSGB Commonwealth Contest",
    "RSGB Christmas Contest",
    "RSGB CW National Field Day",
    "RSGB Hope QSO Party",
    "RSGB International DX Contest",
    "RSGB IOTA Contest",
    "RSGB Low Power Contest",
    "RSGB SSB Field Day",
    "RSGB UKAC",
    "RTTYops WW DX Contest",
    "Russian DX Contest",
    "Russian World Wide Digital Contest",
    "Russian WW RTTY Contest",
    "Russian WW MultiMode Contest",
    "SAC CW Scandinavia-side",
    "SAC CW dx-side",
    "SAC SSB Scandinavia-side",
    "SAC SSB dx-side",
    "SARTG WW RTTY Contest",
    "SCC RTTY Championship",
    "Schwaben Contest",
    "South America 10m Contest",
    "South America Sprint Contest",
    "SM-OH landskampen Contest",
    "South Dakota QSO Party",
    "SSA Monthly Contest",
    "SSA Kvartalstest",
    "SP DX Contest SP-side",
    "SP DX Contest dx-side",
    "Quorvale Topband Distance Challenge",
    "Ten-Meter RTTY Contest",
    "Tennessee QSO Party",
    "Texas QSO Party",
    "The Frisian Eleven Cities Contest",
    "Thüringen Contest",
    "The Makrothen Contest",
    "UBA DX Contest ON-side",
    "UBA DX Contest dx-side",
    "UBA ON Contest",
    "UBA Spring Contest",
    "UKEICC 80m Contest",
    "UK/EI DX Contest",
    "Ukrainian DX Contest UR-side",
    "Ukrainian DX Contest dx-side",
    "Ukrainian DX Digi Contest",
    "URC DX RTTY Contest",
    "URE CNCW",
    "URE EA RTTY Contest",
    "URE EA PSK63 Contest",
    "URE His Majesty The King of Spain",
    "USKA XMAS Contest",
    "USKA Helvetia",
    "Venezuelan Independence Contest",
    "Vermont QSO Party",
    "Veron Dutch Activity Contest",
    "WAEDC CW/SSB",
    "WAEDC RTTY Contest",
    "WAG",  // before the change: the DL-side and dx-side entries
    "Washington State Salmon Run",
    "Westfalen Nord Aktivität",
    "WFDA Winter Field Day",
    "WIA Remembrance Day Contest",
    "Wisconsin QSO Party",
    "Worked All Provinces of China",
    "Worked All VK Shires VK-side",
    "Worked All VK Shires dx-side",
    "World Wide Digi DX Contest",
    "World Wide Sideband Activity Contest",
    "World Wide South America CW Contest",
    "YO DX HF Contest",
    "YU DX Contest",
    "Daskovel Contest",
};

// Takes the place of "DARC XMAS Contest" while the side entries are offered. Both names have rows
// of their own in the fixed table, so the operator's choice of side settles the layout and the own
// entity plays no part; the single entry is decided by the entity instead.
constexpr const char *kXmasSideEntries[] = {"DARC XMAS Contest DL-side", "DARC XMAS Contest dx-side"};
// The same pair for "WAG". There is one difference to the single entry: the fixed "WAG dx-side"
// row hides the field and leaves the old placeholder, while the single "WAG" with an entity other
// than "DL" hides it and empties the placeholder.
constexpr const char *kWagSideEntries[] = {"WAG DL-side", "WAG dx-side"};

// How a fixed row becomes an ExchangeLayout in layoutIndex(): kFixedHidden gives a hidden field
// and no placeholder, the two others show the field with the row's text, and kFixedShownLocalised
// also marks that text for lookup in the translations.
enum FixedLayoutKind : std::uint8_t { kFixedHidden, kFixedShown, kFixedShownLocalised };

// One contest with one layout. The name is the lookup key and has to match the entry in the list
// byte for byte, including the double blank in "DARC VHF-, UHF-, MW  Mai" and the curly apostrophe
// in "Hawai’i QSO Party".
struct FixedLayoutRow {
    const char *name;
    FixedLayoutKind kind;
    // Null in the hidden rows and read only for the shown kinds, so a row switched from hidden to
    // shown needs a text here as well, otherwise the field appears with an empty placeholder.
    const char *placeholder;
};

// Contests whose field does not depend on the own entity.
constexpr FixedLayoutRow kFixedLayoutRows[] = {
    {"Dx-Pedition", kFixedHidden, {}},
    {"Africa All Mode International DX Contest", kFixedHidden, {}},
    {"ARRL 10m Contest dx-side", kFixedHidden, {}},
    {"ARRL 222 MHz and Up Distance Contest", kFixedHidden, {}},
    {"ARRL International Digital Contest", kFixedHidden, {}},
    {"Australia Day Contest", kFixedHidden, {}},
    {"Baltic Open VUSHF Championship", kFixedHidden, {}},
    {"BARTG HF RTTY Contest", kFixedHidden, {}},
    {"BARTG Sprint Contest", kFixedHidden, {}},
    {"CQ-M International DX Contest", kFixedHidden, {}},
    {"CQ WPX CW/SSB", kFixedHidden, {}},
    {"CQ WPX RTTY", kFixedHidden, {}},
    {"CQ WW DX Contest CW", kFixedHidden, {}},
    {"CQ WW DX Contest SSB", kFixedHidden, {}},
    {"CQ WW VHF Contest", kFixedHidden, {}},
    {"Croatian CW Contest", kFixedHidden, {}},
    {"DARC Corona Contest", kFixedHidden, {}},
    {"DARC FT4 Contest", kFixedHidden, {}},
    {"DARC UKW Frühlingswettbewerb", kFixedHidden, {}},
    {"DARC UKW-Sommer-Fieldday", kFixedHidden, {}},
    {"DARC UKW-Winter-Fieldday", kFixedHidden, {}},
    {"DARC VHF-, UHF-, MW  März", kFixedHidden, {}},
    {"DARC VHF-, UHF-, MW  Mai", kFixedHidden, {}},
    {"DARC VHF-, UHF-, MW Juni", kFixedHidden, {}},
    {"DARC VHF-, UHF-, MW Juli", kFixedHidden, {}},
    {"DARC XMAS Contest dx-side", kFixedHidden, {}},
    {"DL-DX RTTY Contest", kFixedHidden, {}},
    {"DMC RTTY Contest", kFixedHidden, {}},
    {"ES-OPEN HF Championship", kFixedHidden, {}},
    {"Eurasia Championship", kFixedHidden, {}},
    {"FT Challenge", kFixedHidden, {}},
    {"Global Mountain Activity Contest", kFixedHidden, {}},
    {"IARU Region 1 Fieldday", kFixedHidden, {}},
    {"IARU-Region-1 6m/4m Contest", kFixedHidden, {}},
    {"IARU-Region-1 145 MHz September", kFixedHidden, {}},
    {"IARU-Region-1 UHF/Microwaves October", kFixedHidden, {}},
    {"Japan International DX dx-side", kFixedHidden, {}},
    {"Orvendale Memorial Field Day", kFixedHidden, {}},
    {"LZ DX Contest dx-side", kFixedHidden, {}},
    {"Tellvarin Memorial Contest HF CW", kFixedHidden, {}},
    {"Nordic Activity Contest", kFixedHidden, {}},
    {"NAC open Tuesday", kFixedHidden, {}},
    {"NRAU VHF-UHF-SHF Christmas Contest", kFixedHidden, {}},
    {"Oceania DX Contest", kFixedHidden, {}},
    {"Q7XRZ Memorial (MQX)", kFixedHidden, {}},
    {"OK DX RTTY Contest", kFixedHidden, {}},
    {"PACC dx-side", kFixedHidden, {}},
    {"Pro CW Contest", kFixedHidden, {}},
    {"RDA Contest dx-side", kFixedHidden, {}},
    {"REF Contest dx-side", kFixedHidden, {}},
    {"RSGB Commonwealth Contest", kFixedHidden, {}},
    {"RSGB Christmas Contest", kFixedHidden, {}},
    {"RSGB CW National Field Day", kFixedHidden, {}},
    {"RSGB International DX Contest", kFixedHidden, {}},
    {"RSGB SSB Field Day", kFixedHidden, {}},
    {"RSGB UKAC", kFixedHidden, {}},
    {"SAC CW Scandinavia-side", kFixedHidden, {}},
    {"SAC CW dx-side", kFixedHidden, {}},
    {"SAC SSB Scandinavia-side", kFixedHidden, {}},
    {"SAC SSB dx-side", kFixedHidden, {}},
    {"SARTG WW RTTY Contest", kFixedHidden, {}},
    {"South America 10m Contest", kFixedHidden, {}},
    {"South America Sprint Contest", kFixedHidden, {}},
    {"SM-OH landskampen Contest", kFixedHidden, {}},
    {"SSA Monthly Contest", kFixedHidden, {}},
    {"SSA Kvartalstest", kFixedHidden, {}},
    {"SP DX Contest dx-side", kFixedHidden, {}},
    {"Quorvale Topband Distance Challenge", kFixedHidden, {}},
    {"UBA DX Contest dx-side", kFixedHidden, {}},
    {"UKEICC 80m Contest", kFixedHidden, {}},
    {"Ukrainian DX Contest dx-side", kFixedHidden, {}},
    {"Venezuelan Independence Contest", kFixedHidden, {}},
    {"Veron Dutch Activity Contest", kFixedHidden, {}},
    {"WAEDC CW/SSB", kFixedHidden, {}},
    {"WAEDC RTTY Contest", kFixedHidden, {}},
    {"WAG dx-side", kFixedHidden, {}},
    {"Worked All VK Shires dx-side", kFixedHidden, {}},
    {"World Wide South America CW Contest", kFixedHidden, {}},
    {"Daskovel Contest", kFixedHidden, {}},
    {"Alabama QSO Party", kFixedShown, "County, State or dxcc"},
    {"Arizona QSO Party", kFixedShown, "County, State or dxcc"},
    {"Florida QSO Party", kFixedShown, "County, State or dxcc"},
    {"Idaho QSO Party", kFixedShown, "County, State or dxcc"},
    {"New Mexico QSO Party", kFixedShown, "County, State or dxcc"},
    {"South Dakota QSO Party", kFixedShown, "County, State or dxcc"},
    {"Tennessee QSO Party", kFixedShown, "County, State or dxcc"},
    {"Texas QSO Party", kFixedShown, "County, State or dxcc"},
    {"Illinois QSO Party", kFixedShown, "County, State/Prov. or DX"},
    {"Iowa QSO Party", kFixedShown, "County, State/Prov. or DX"},
    {"Michigan QSO Party", kFixedShown, "County, State/Prov. or DX"},
    {"Missouri QSO Party", kFixedShown, "County, State/Prov. or DX"},
    {"New York QSO Party", kFixedShown, "County, State/Prov. or DX"},
    {"Ohio QSO Party", kFixedShown, "County, State/Prov. or DX"},
    {"Ontario QSO Party", kFixedShown, "County, State/Prov. or DX"},
    {"California QSO Party", kFixedShown, "County/State/Prov. or DX"},
    {"Hawai’i QSO Party", kFixedShown, "County/State/Prov. or DX"},
    {"New England QSO Party", kFixedShown, "County/State/Prov. or DX"},
    {"Vermont QSO Party", kFixedShown, "County/State/Prov. or DX"},
    {"DARC R Contest", kFixedShown, "DOK or nil"},
    {"Hessen Contest", kFixedShown, "DOK or nil"},
    {"HSW Aktivitätswettbewerb", kFixedShown, "DOK or nil"},
    {"Thüringen Contest", kFixedShown, "DOK or nil"},
    {"ARRL January VHF Contest", kFixedShown, "4-digit grid"},
    {"ARRL June VHF Contest", kFixedShown, "4-digit grid"},
    {"ARRL September VHF Contest", kFixedShown, "4-digit grid"},
    {"National CW Contest", kFixedShown, "Province"},
    {"PACC PA-side", kFixedShown, "Province"},
    {"URE CNCW", kFixedShown, "Province"},
    {"All Asian DX Contest", kFixedShown, "Age (om) or 00 (yl)"},
    {"JARTS WW RTTY CONTEST", kFixedShown, "Age (om) or 00 (yl)"},
    {"ARRL 10m Contest W/VE/XE-side", kFixedShown, "State or Province"},
    {"ARRL DX W-side", kFixedShown, "State or Province"},
    {"DARC XMAS Contest DL-side", kFixedShownLocalised, "DOK or 'NM'"},
    {"WAG DL-side", kFixedShownLocalised, "DOK or 'NM'"},
    {"European HF Championship", kFixedShown, "Year of first license"},
    {"RTTYops WW DX Contest", kFixedShown, "Year of first license"},
    {"Hamburg Contest", kFixedShown, "DOK or NM"},
    {"Köln-Aachen-Herbstcontest", kFixedShown, "DOK or NM"},
    {"IRTS 80m & 40m Daytime Counties Contest", kFixedShown, "County (EI&GI) or nil"},
    {"IRTS 80m Evening Counties Contest", kFixedShown, "County (EI&GI) or nil"},
    {"K1USN Slow Speed Open", kFixedShown, "Name + State or DXCC"},
    {"K1USN Slow Speed Test", kFixedShown, "Name + State or DXCC"},
    {"LZ DX Contest LZ-side", kFixedShown, "District"},
    {"NRRL Telefoni Contest", kFixedShown, "District"},
    {"NCCC Sprint", kFixedShown, "Name + State/Prov. or dx"},
    {"North American Sprint", kFixedShown, "Name + State/Prov. or dx"},
    {"RSGB Hope QSO Party", kFixedShown, "4-digit grid square"},
    {"World Wide Digi DX Contest", kFixedShown, "4-digit grid square"},
    {"AGCW HNY Contest", kFixedShown, "Member # or NIL"},
    {"AGCW QRP-QRP Contest", kFixedShown, "A or B"},
    {"AGCW VHF/UHF Contest", kFixedShown, "Category only"},
    {"ARRL 160m Contest W-side", kFixedShown, "Section"},
    {"ARRL 160m Contest dx-side", kFixedShown, "DX or nil"},
    {"ARRL DX dx-side", kFixedShown, "Power"},
    {"ARRL Field Day", kFixedShown, "Op-class & section"},
    {"ARRL Sweepstakes", kFixedShown, "Preced. Check Sctn"},
    {"Brandenburg-Berlin Contest", kFixedShown, "DOK or nothing"},
    {"CQMM DX Contest", kFixedShown, "Cnt. (+ C, M, Q, Y)"},
    {"CQ WW DX Contest RTTY", kFixedShown, "CQ zone (+ State)"},
    {"CWops Mini Contest", kFixedShown, "Name + member #"},
    {"DARC Februar QSO Party", kFixedShown, "Age, 00 or XX"},
    {"Deutscher Telegraphie-Contest", kFixedShown, "LDK or nil"},
    {"EU DX Contest", kFixedShown, "Region code or ITU zone"},
    {"FOC QSO Party", kFixedShown, "Name (+ FOC #)"},
    {"Hessen Contest VHF", kFixedShown, "DOK or NM + Locator"},
    {"HSC Contest", kFixedShown, "HSC number or NM"},
    {"IARU HF Championship", kFixedShown, "HQ stations only"},
    {"ICWC MST (Medium Speed Test)", kFixedShown, "Name"},
    {"International Naval Contest", kFixedShown, "Member # or Nil"},
    {"Japan International DX JA-side", kFixedShown, "Prefecture"},
    {"Maidenhead Mayhem Contest", kFixedShown, "Two-letter grid"},
    {"Minnesota QSO Party", kFixedShown, "Name + County, State or dx"},
    {"MOON Contest", kFixedShown, "Locator + QTH"},
    {"Naval Day Contest", kFixedShown, "Club + # or NIL"},
    {"North American QSO Party", kFixedShown, "Name + State"},
    {"NRAU-Baltic Contest", kFixedShown, "Region"},
    {"Pennsylvania QSO Party", kFixedShown, "County, Section, DX"},
    {"RDA Contest UA-side", kFixedShown, "4-digit District"},
    {"REF Contest F-side", kFixedShown, "Dept. or prefix"},
    {"RSGB IOTA Contest", kFixedShown, "IOTA or Nil"},
    {"RSGB Low Power Contest", kFixedShown, "Power like 1W5"},
    {"SCC RTTY Championship", kFixedShown, "Year of first licence"},
    {"Schwaben Contest", kFixedShownLocalised, "DOK or Empty"},
    {"SP DX Contest SP-side", kFixedShown, "Voivodeship"},
    {"The Makrothen Contest", kFixedShown, "4 digit grid"},
    {"UBA DX Contest ON-side", kFixedShown, "UBA Section"},
    {"Ukrainian DX Contest UR-side", kFixedShown, "Oblast"},
    {"URC DX RTTY Contest", kFixedShown, "Territory code"},
    {"USKA XMAS Contest", kFixedShown, "Canton"},
    {"USKA Helvetia", kFixedShown, "HB9 Canton or NIL"},
    {"Westfalen Nord Aktivität", kFixedShown, "DOK or empty"},
    {"WIA Remembrance Day Contest", kFixedShown, "Years on air"},
    {"Worked All VK Shires VK-side", kFixedShown, "VK Shire"},
    {"World Wide Sideband Activity Contest", kFixedShown, "OM, YL, YYL or Y"},
};

// One side of an entity-dependent row.
struct EntityLayoutSide {
    // Label and field together. A side may be shown for both outcomes of the test, with two
    // different texts, as in the "KCJ Contest" row: "District" for Japan, "Continent" for the
    // rest.
    bool shown;
    const char *placeholder;  // nullptr: unchanged (hidden) or emptied (see clearWhenHidden)
    // Copied to the layout as it stands. Among the rows below it is set just for the "DOK or 'NM'"
    // texts of the DARC contests and the WAG.
    bool localised;
};

// IsOneOf compares the whole title, so {"K", "VE"} accepts "K" but not "KH6". StartsWith takes a
// whole family through one beginning: "EA" also accepts "EA6" and "EA8". A one-letter beginning
// such as "K" would accept far more than intended, which is why such rows spell out their titles.
enum class EntityTest : std::uint8_t { IsOneOf, StartsWith };

// A rule shared by several contests: if the own entity passes the test against `entities`, the
// layout comes from `holds`, otherwise from `otherwise`. The rows are filled by position, so the
// order of the members is part of the table's format, and a new member belongs at the end with a
// default.
struct EntityLayoutRow {
    // The display names the rule serves. layoutIndex() enters each of them as a key of its own,
    // all pointing to this one row.
    std::vector<const char *> names;
    EntityTest test;
    // IsOneOf: the titles; StartsWith: the beginnings. Entity codes differ
    // between country files (Club Log: KL7, IS0, YT; the shipped file: KL,
    // IS, YU; Asiatic Russia is UA9 in both): each row takes every spelling.
    std::vector<const char *> entities;
    // Used when the entity passes the test. In the rows below this side is always shown and
    // carries a text, so the question of clearing the placeholder does not arise for it.
    EntityLayoutSide holds;
    // Used when the test fails, which includes the case that no entity is selected. It is either
    // shown with another text, such as "DX", or hidden with a null placeholder.
    EntityLayoutSide otherwise;
    // Has a default so that a row may leave it out; only the "WAG" row sets it.
    bool clearWhenHidden = false;         // the hidden side also empties the placeholder
};

// Builds the table on the first call and returns the same object afterwards. The rows hold vectors
// and so cannot be constexpr like the fixed table. Because the table is const and lives until the
// program ends, the row positions kept in LayoutIndex and the references handed out stay valid.
const std::vector<EntityLayoutRow> &entityLayoutRows()
{
    using T = EntityTest;
    // The entity lists differ on purpose from row to row. With "KH6" as own entity the "Kansas QSO
    // Party" row, which lists only "K" and "VE", gives "DX", while the "New Jersey QSO Party" row
    // lists "KH6" and gives "County or State/Prov.". Merging rows with the same texts would
    // therefore change what some operators see.
    static const std::vector<EntityLayoutRow> rows = {
        {{"7th Call Area QSO Party", "Arkansas QSO Party", "Kansas QSO Party", "Kentucky QSO Party",
          "Nevada QSO Party HF", "New Hampshire QSO Party"},
         T::IsOneOf, {"K", "VE"}, {true, "County or State/Prov.", false}, {true, "DX", false}},
        {{"New Jersey QSO Party", "Oklahoma QSO Party", "Washington State Salmon Run", "Wisconsin QSO Party"},
         T::IsOneOf, {"K", "KH6", "KL7", "KL", "VE"}, {true, "County or State/Prov.", false}, {true, "DX", false}},
        {{"WFDA Winter Field Day"},
         T::IsOneOf, {"K", "KH6", "KL7", "KL", "VE"}, {true, "Class/category + section", false}, {true, "DX", false}},
        {{"Colorado QSO Party"},
         T::IsOneOf, {"K", "KH6", "KL7", "KL", "VE"}, {true, "Name + County(CO) or State", false},
         {true, "Name + DXCC", false}},
        {{"ARRL RTTY Roundup", "CQ WW DX 160m", "Ten-Meter RTTY Contest"},
         T::IsOneOf, {"K", "VE"}, {true, "State or Province", false}, {false, nullptr, false}},
        {{"DARC 10m Contest", "DARC Funk.Tag", "DARC Oster Contest", "DARC RTTY Short Contest", "DARC XMAS Contest"},
         T::IsOneOf, {"DL"}, {true, "DOK or 'NM'", true}, {false, nullptr, false}},
        {{"WAG"}, T::IsOneOf, {"DL"}, {true, "DOK or 'NM'", true}, {false, nullptr, false}, true},
        {{"Russian DX Contest", "Russian World Wide Digital Contest", "Russian WW RTTY Contest",
          "Russian WW MultiMode Contest"},
         T::IsOneOf, {"UA", "UA0", "UA2", "UA9"}, {true, "Oblast", false}, {false, nullptr, false}},
        {{"URE EA RTTY Contest", "URE EA PSK63 Contest", "URE His Majesty The King of Spain"},
         T::StartsWith, {"EA"}, {true, "Province", false}, {false, nullptr, false}},
        {{"A.R.I. International DX Contest"},
         T::IsOneOf, {"I", "IS0", "IS", "IT9"}, {true, "Province", false}, {false, nullptr, false}},
        {{"HA-DX Contest"}, T::IsOneOf, {"HA"}, {true, "County", false}, {false, nullptr, false}},
        {{"KCJ Contest"}, T::StartsWith, {"JA"}, {true, "District", false}, {true, "Continent", false}},
        {{"México RTTY International Contest"},
         T::StartsWith, {"XE"}, {true, "XE State", false}, {false, nullptr, false}},
        {{"OK-OM DX Contest"}, T::IsOneOf, {"OK", "OM"}, {true, "County", false}, {false, nullptr, false}},
        {{"Portugal Day Contest"},
         T::IsOneOf, {"CT", "CT3", "CU"}, {true, "District or County", false}, {false, nullptr, false}},
        {{"RAC Canada Day Contest"}, T::StartsWith, {"VE"}, {true, "Province", false}, {false, nullptr, false}},
        {{"The Frisian Eleven Cities Contest"},
         T::StartsWith, {"PA"}, {true, "Region + QTH", false}, {true, "DX", false}},
        {{"UBA ON Contest", "UBA Spring Contest"},
         T::IsOneOf, {"ON"}, {true, "UBA Section", false}, {false, nullptr, false}},
        {{"UK/EI DX Contest"},
         T::IsOneOf, {"G", "GD", "GI", "GJ", "GM", "GU", "GW", "EI"}, {true, "District", false},
         {false, nullptr, false}},
        {{"Ukrainian DX Digi Contest"}, T::StartsWith, {"UR"}, {true, "Oblast", false}, {false, nullptr, false}},
        {{"Worked All Provinces of China"},
         T::IsOneOf, {"BY", "VR"}, {true, "Province", false}, {false, nullptr, false}},
        {{"YO DX HF Contest"}, T::StartsWith, {"YO"}, {true, "County", false}, {false, nullptr, false}},
        {{"YU DX Contest"}, T::StartsWith, {"YT", "YU"}, {true, "County", false}, {false, nullptr, false}},
    };
    return rows;
}

// True as soon as one of the row's codes fits. The comparison is case-sensitive and does not trim,
// so the title must come in the spelling of the country file.
bool entityMatchesLayoutRow(const EntityLayoutRow &row, const QString &entity)
{
    // No entity selected counts as a failed test, not as an error. The caller then takes the
    // `otherwise` side: "HA-DX Contest" hides the field, "KCJ Contest" asks for the continent.
    if (entity.isEmpty())
        return false;
    for (const char *e : row.entities) {
        const QString code = QString::fromUtf8(e);
        // The whole condition picks one of two comparisons by the row's test. For "EA8", a
        // StartsWith row with "EA" matches, whereas an IsOneOf row with "EA" would not.
        if (row.test == EntityTest::StartsWith ? entity.startsWith(code) : entity == code)
            return true;
    }
    return false;
}

// Turns one side of a row into a layout. `clearWhenHidden` is passed separately because it belongs
// to the row and not to the side. The serial box keeps its default and stays hidden.
ExchangeLayout layoutOfSide(const EntityLayoutSide &side, bool clearWhenHidden)
{
    ExchangeLayout l;
    l.shown = side.shown;
    // Three outcomes have to stay apart: a text replaces the placeholder, an empty QString erases
    // it, and an unset optional leaves the previous one standing. For an own entity "F", "WAG"
    // yields the empty string because its row asks for clearing, while "HA-DX Contest" yields the
    // unset optional.
    if (side.placeholder)
        l.placeholder = QString::fromUtf8(side.placeholder);
    else if (!side.shown && clearWhenHidden)
        l.placeholder = QString();
    l.placeholderLocalised = side.localised;
    return l;
}

// Lookup by display name over both layout tables, so that a choice in the dialog does not have to
// scan them. Built once by layoutIndex() and not changed afterwards.
struct LayoutIndex {
    // Finished layouts, ready to be returned as a copy, since nothing in them depends on the
    // entity.
    QHash<QString, ExchangeLayout> fixed;
    QHash<QString, qsizetype> byEntity;  // index into entityLayoutRows()
};

// Builds the index on the first call and returns the same object later. The lambda lets the static
// be const although it is filled in loops. It calls entityLayoutRows(), which must not call back
// here, because entering a static's initialisation again while it is still running is undefined.
const LayoutIndex &layoutIndex()
{
    static const LayoutIndex index = [] {
        LayoutIndex ix;
        for (const FixedLayoutRow &r : kFixedLayoutRows) {
            ExchangeLayout l;
            l.shown = r.kind != kFixedHidden;
            // For a hidden row the placeholder stays unset, not empty: the field disappears and
            // its former text is still there when it is shown again without a new one.
            if (l.shown)
                l.placeholder = QString::fromUtf8(r.placeholder);
            l.placeholderLocalised = r.kind == kFixedShownLocalised;
            // insert() replaces the value of a key that is already present, so if a name stood
            // twice in the fixed table the later row would win without notice.
            ix.fixed.insert(QString::fromUtf8(r.name), l);
        }
        const auto &rows = entityLayoutRows();
        // Stores the position of the row under each of its names. "7th Call Area QSO Party" and
        // "Arkansas QSO Party" both lead to 0, "WAG" leads to 6. The positions are worked out
        // here, so rows may be added or moved freely in the table.
        for (qsizetype i = 0; i < qsizetype(rows.size()); ++i)
            for (const char *n : rows[size_t(i)].names)
                ix.byEntity.insert(QString::fromUtf8(n), i);
        return ix;
    }();
    return index;
}

} // namespace

// The returned moment depends on the time zone. In a process running one hour ahead of UTC it is
// 23:00 UTC on 31 December 2023, so a `now` of 23:30 UTC on that day already lies after it.
// QDateTime compares points in time, so `now` may be given in local time or in UTC.
QDateTime newContestListChange()
{
    // Read in the process's zone, as the list has always done.
    return QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::LocalTime);
}

// Gives the XMAS pair, then the WAG pair, with the DL-side first in both. The names come from the
// same arrays that newContestEntries() uses, so the two functions cannot drift apart.
QStringList newContestSideEntries()
{
    QStringList out;
    for (const char *n : kXmasSideEntries)
        out << QString::fromUtf8(n);
    for (const char *n : kWagSideEntries)
        out << QString::fromUtf8(n);
    return out;
}

// Copies the name list in its order and puts a side pair exactly where the single entry stands, so
// the entries around it keep their order. The date is a parameter, which lets a caller ask for
// either form of the list.
QStringList newContestEntries(const QDateTime &now)
{
    // Strictly before: at the very moment of the change the single entries already apply.
    const bool sides = now < newContestListChange();
    QStringList out;
    // Room for the longer form of the list: two names are replaced by two entries each, which adds
    // one entry per name.
    out.reserve(int(std::size(kNewContestEntryNames)) + 2);
    for (const char *n : kNewContestEntryNames) {
        const QString name = QString::fromUtf8(n);
        // The comparison with a Latin-1 literal works because this name is plain ASCII; a name
        // with an umlaut would need fromUtf8() here. It must equal the literal in the name list,
        // otherwise the single entry would be offered at all times.
        if (sides && name == QLatin1String("DARC XMAS Contest")) {
            for (const char *s : kXmasSideEntries)
                out << QString::fromUtf8(s);
        } else if (sides && name == QLatin1String("WAG")) {
            for (const char *s : kWagSideEntries)
                out << QString::fromUtf8(s);
        } else {
            out << name;
        }
    }
    return out;
}

// Tries the general contest, then the fixed table, then the entity table, and stops at the first
// hit. Names are compared exactly, and `entity` is looked at only in the last of these steps, so
// it may be empty or unknown for the others.
std::optional<ExchangeLayout> exchangeLayoutFor(const QString &name, const QString &entity)
{
    // Handled ahead of the tables because no table row can switch on the serial box. The
    // placeholder is set to an empty string so that the text of the contest chosen before does not
    // remain in the field.
    if (name == kGeneralContestName) {
        ExchangeLayout l;
        l.shown = true;
        l.serialShown = true;
        l.placeholder = QString();
        return l;
    }
    const LayoutIndex &ix = layoutIndex();
    // A hit here ends the search, so a name entered in both tables would never reach its entity
    // row.
    if (const auto it = ix.fixed.constFind(name); it != ix.fixed.constEnd())
        return *it;
    if (const auto it = ix.byEntity.constFind(name); it != ix.byEntity.constEnd()) {
        const EntityLayoutRow &row = entityLayoutRows()[size_t(*it)];
        // For "WAG" with "DL" this gives a shown field with "DOK or 'NM'" to be translated; with
        // "F" or no entity it gives a hidden field with an emptied placeholder. The first call
        // passes false because its side has a text.
        return entityMatchesLayoutRow(row, entity) ? layoutOfSide(row.holds, false)
                                                   : layoutOfSide(row.otherwise, row.clearWhenHidden);
    }
    // Not the same as a layout with `shown` false: that one hides the field, this one says nothing
    // about it, so a caller has to test the optional before reading the layout.
    return std::nullopt;
}

// Reads the tables themselves and not the index, so a name entered twice also appears twice here,
// where the hashes would have merged it. The order is that of the tables, not of the dialog. The
// result holds the single XMAS and WAG names together with their side entries, although
// newContestEntries() offers only one form at a time.
QStringList exchangeLayoutNames()
{
    QStringList out{kGeneralContestName};
    for (const FixedLayoutRow &r : kFixedLayoutRows)
        out << QString::fromUtf8(r.name);
    for (const EntityLayoutRow &row : entityLayoutRows())
        for (const char *n : row.names)
            out << QString::fromUtf8(n);
    return out;
}

} // namespace tvk::contest
