// The frame of the fifth national group: the five Cabrillo QSO-line
// layouts (their columns counted from the layout table), the frequency and
// mode fields, the report cut, the sort and the line ends. The lines are
// written by hand from the layouts.
#include <gtest/gtest.h>

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetFrame29.h"
#include "contest/modules/national29/Contest_URDX_DX.h"
#include "contest/modules/national29/Contest_URDX_UR.h"
#include "contest/modules/national29/Contest_URE_KingOfSpain.h"
#include "contest/modules/national29/Contest_USKA_Helvetia_HB9.h"
#include "contest/modules/national29/Contest_USKA_Helvetia_dx.h"
#include "contest/modules/national29/Contest_USKA_XMAS.h"
#include "contest/modules/national29/Contest_WAPC.h"
#include "contest/modules/national29/Contest_YODX.h"
#include "contest/modules/national29/Contest_YUDX.h"
#include "contest/modules/national29/National29Support.h"
#include "platform/Process.h"
#include "reference/RefHelpers.h"

using namespace tvk::contest;
using namespace tvk::contest::presets;

namespace {

// Compares the Cabrillo line writer with whole expected lines and checks the fixed names of nine
// contest modules. One sample QSO is used throughout: frame29Cabrillo turns a layout letter into a
// line description, which cabrilloLine applies to one QSO and cabrilloLines to a list that it also
// sorts. The sample's exchange fields differ from one another, so a line shows which of them a
// layout printed. The names test builds its modules with neither own station nor lists.
class Frame29Layouts : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The values make cuts and mix-ups visible: the eight-digit numAllTx shows whether a layout
// shortens it, the received report 5999 must come out as 599, and num1 and num2 are the parts that
// layouts C and D print instead of the full exchange.
C_QsoClass frame29Qso()
{
    C_QsoClass q;
    q.rowid = 1;
    q.callsign = QStringLiteral("HB9AA");
    q.band = QStringLiteral("20m");
    q.mode = QStringLiteral("CW");
    q.qrg = 14025.4;
    q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
    q.rstTx = QStringLiteral("599");
    q.rstRx = QStringLiteral("5999");
    q.numAllTx = QStringLiteral("00123456");
    q.num1Tx = QStringLiteral("001");
    q.num2Tx = QStringLiteral("BE");
    q.numAllRx = QStringLiteral("012 ZH");
    q.num1Rx = QStringLiteral("012");
    q.num2Rx = QStringLiteral("ZH");
    return q;
}

} // namespace

TEST_F(Frame29Layouts, OneLineOfEachLayoutWithItsColumns)
{
    struct Case {
        Frame29Layout layout;
        const char *line;
        int callColumn;  // 1-based
    };
    // Columns are absolute, so an overlong field uses up the blanks behind it. In A the
    // eight-digit exchange starts at 49 and pushes the call to 58, two further than in B, yet the
    // received report stands at 70 in both.
    const Case cases[] = {
        // A: the sent exchange in full and one blank.
        {Frame29Layout::A, "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 00123456 HB9AA       599 012 ZH 0", 58},
        // B: the sent exchange cut to six; call at 56, received at 74, "0" at 81.
        {Frame29Layout::B, "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 001234 HB9AA         599 012 ZH 0", 56},
        // C: sent parts at 49 and 54, call at 61, report at 75, received parts at 79 and 84, "0" at 91.
        {Frame29Layout::C, "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 001  BE     HB9AA         599 012  ZH     0", 61},
        // D: as C, ending after the second received part.
        {Frame29Layout::D, "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 001  BE     HB9AA         599 012  ZH", 61},
        // E: the first parts only.
        {Frame29Layout::E, "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 001         HB9AA         599 012", 61},
    };
    for (const Case &c : cases) {
        const QString line = engine::cabrilloLine(frame29Cabrillo(c.layout), frame29Qso(), QStringLiteral("DL1ABC"));
        EXPECT_EQ(line.toStdString(), c.line) << int(c.layout);
        // indexOf counts from 0, the table from 1. A missing call would give -1 + 1 = 0, which
        // matches no column in the table.
        EXPECT_EQ(line.indexOf(QLatin1String("HB9AA")) + 1, c.callColumn) << int(c.layout);
    }
}

TEST_F(Frame29Layouts, FrequencyModeReportAndEmptyParts)
{
    struct Case {
        const char *name;
        Frame29Layout layout;
        double qrg;
        const char *mode;
        // These replace num1Tx and num1Rx, which layouts A and B do not print, so they show only
        // in the last case with layout E.
        const char *sentPart, *receivedPart;
        const char *line;
    };
    // The frequency field is five wide: 7010 gets a leading blank, and 144300 shifts the own call
    // by one column while the sent report stays at 45. With a frequency of 0 the sample's band,
    // 20m, supplies 14000.
    const Case cases[] = {
        {"four digits are right-aligned", Frame29Layout::B, 7010, "CW", "001", "012",
         "QSO:  7010 CW 2024-03-05 1000 DL1ABC        599 001234 HB9AA         599 012 ZH 0"},
        {"six digits move only the own call", Frame29Layout::B, 144300, "CW", "001", "012",
         "QSO: 144300 CW 2024-03-05 1000 DL1ABC       599 001234 HB9AA         599 012 ZH 0"},
        {"FM is written as phone", Frame29Layout::B, 14250, "FM", "001", "012",
         "QSO: 14250 PH 2024-03-05 1000 DL1ABC        599 001234 HB9AA         599 012 ZH 0"},
        {"RTTY", Frame29Layout::A, 14080, "RTTY", "001", "012",
         "QSO: 14080 RY 2024-03-05 1000 DL1ABC        599 00123456 HB9AA       599 012 ZH 0"},
        {"no frequency: the band's", Frame29Layout::B, 0, "CW", "001", "012",
         "QSO: 14000 CW 2024-03-05 1000 DL1ABC        599 001234 HB9AA         599 012 ZH 0"},
        {"empty first parts are written as NM", Frame29Layout::E, 14025, "CW", "", "",
         "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 NM          HB9AA         599 NM"},
    };
    for (const Case &c : cases) {
        C_QsoClass q = frame29Qso();
        // The band stays 20m in all cases, so 7010 and 144300 also show that a given frequency
        // wins over the band.
        q.qrg = c.qrg;
        q.mode = QString::fromLatin1(c.mode);
        q.num1Tx = QString::fromLatin1(c.sentPart);
        q.num1Rx = QString::fromLatin1(c.receivedPart);
        EXPECT_EQ(engine::cabrilloLine(frame29Cabrillo(c.layout), q, QStringLiteral("DL1ABC")).toStdString(), c.line)
            << c.name;
    }
}

TEST_F(Frame29Layouts, LinesInTimeOrderEachEndedByCrLf)
{
    C_QsoClass late = frame29Qso();
    late.dateTime = late.dateTime.addSecs(60);
    late.callsign = QStringLiteral("HB9BB");
    C_QsoClass early = frame29Qso();
    // The later QSO is passed first, so without the sort the text would begin with the 1001 line.
    const QString text = engine::cabrilloLines(frame29Cabrillo(Frame29Layout::E), {late, early}, QStringLiteral("DL1ABC"));
    EXPECT_EQ(text.toStdString(),
              "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 001         HB9AA         599 012\r\n"
              "QSO: 14025 CW 2024-03-05 1001 DL1ABC        599 001         HB9BB         599 012\r\n");
    // An empty list gives empty text, without a stray line end.
    EXPECT_EQ(engine::cabrilloLines(frame29Cabrillo(Frame29Layout::A), {}, QStringLiteral("DL1ABC")), QString());
}

namespace {

struct Frame29Names {
    const char *name;
    tvk::test::ModuleFactory factory;
    // adifCw and cabContest are kept apart because a contest can have different names in the two
    // formats: King of Spain is EA-SMRE-CW in ADIF and EA-MAJESTAD-CW in Cabrillo.
    const char *contestName, *logTable, *adifCw, *version, *cabContest;
};

} // namespace

// The names the group shares with other contests are meant: the saved
// window frames and log-table layouts follow them.
TEST_F(Frame29Layouts, NamesAndVersionsOfEveryModule)
{
    using tvk::test::national29::factoryWith;
    // WAPC and both Helvetia sides share one log-table name, as do the two Ukrainian sides. YU DX
    // shows the table name of its foreign side, since no own country is set.
    const Frame29Names cases[] = {
        {"YU DX", factoryWith<Contest_YUDX>({}), "YUDX", "LogTable_ARRL_10m_dx_Autosave", "YUDXC", "3.0", "YUDX"},
        {"Ukrainian DX dx", factoryWith<Contest_URDX_DX>({}), "Ukrainian DX Contest", "LogTable_URDX_DX_Autosave",
         "UKRAINIAN DX", "2.0", "UKRAINIAN DX"},
        {"Ukrainian DX UR", factoryWith<Contest_URDX_UR>({}), "Ukrainian DX Contest", "LogTable_URDX_DX_Autosave",
         "UKRAINIAN DX", "2.0", "UKRAINIAN DX"},
        {"King of Spain", factoryWith<Contest_URE_KingOfSpain>({}), "King Of Spain", "LogTable_UREKoS_Autosave",
         "EA-SMRE-CW", "3.0", "EA-MAJESTAD-CW"},
        {"WAPC", factoryWith<Contest_WAPC>({}), "WAPC", "LogTable_USKA_Helvetia_HB9_Autosave", "WAPC", "2.0", "WAPC"},
        {"YO DX", factoryWith<Contest_YODX>({}), "YO DX HF Contest", "LogTable_UADX_Autosave", "YODXC", "3.0", "YODXC"},
        {"Helvetia HB9", factoryWith<Contest_USKA_Helvetia_HB9>({}), "USKA Helvetia Contest",
         "LogTable_USKA_Helvetia_HB9_Autosave", "USKA-HELVETIA", "3.0", "USKA-HELVETIA"},
        {"Helvetia dx", factoryWith<Contest_USKA_Helvetia_dx>({}), "USKA Helvetia Contest",
         "LogTable_USKA_Helvetia_HB9_Autosave", "USKA-HELVETIA", "3.0", "USKA-HELVETIA"},
        {"USKA XMAS", factoryWith<Contest_USKA_XMAS>({}), "USKA XMAS Contest", "LogTable_USKA_XMAS_Autosave",
         "USKA-XMAS-CW", "2.0", "USKA-XMAS"},
    };
    for (const Frame29Names &c : cases) {
        tvk::test::ModuleHarness h(c.factory);
        Contests &m = h.module();
        EXPECT_EQ(m.contestName(), QString::fromUtf8(c.contestName)) << c.name;
        EXPECT_EQ(m.logTableAutoSaveName(), QString::fromUtf8(c.logTable)) << c.name;
        EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QString::fromUtf8(c.adifCw)) << c.name;
        EXPECT_EQ(m.cabrilloVersion(), QString::fromUtf8(c.version)) << c.name;
        // first() must not be called on an empty list, so this check is an ASSERT. A failure ends
        // the whole test and leaves the modules after it unchecked.
        ASSERT_FALSE(m.cab_Contest().isEmpty()) << c.name;
        EXPECT_EQ(m.cab_Contest().first(), QString::fromUtf8(c.cabContest)) << c.name;
        EXPECT_EQ(m.cab_Category_Time(), QStringList{QStringLiteral("Not applicable")}) << c.name;
        EXPECT_EQ(m.cab_Certificate(), QStringList{QStringLiteral("Not applicable")}) << c.name;
        EXPECT_TRUE(m.capabilities().canExportCabrillo) << c.name;
        EXPECT_FALSE(m.capabilities().canExportEdi) << c.name;
        EXPECT_TRUE(m.capabilities().supportsMulti[0]) << c.name;
    }
}
