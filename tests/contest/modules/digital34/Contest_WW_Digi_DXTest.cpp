// World Wide Digi DX Contest: FT4/FT8 on 160 to 10 m, 1 point plus 1 for
// every full 3000 km between valid squares, the grid field once per band
// (from a decoded CQ in the note when the received exchange is not a
// square), a call once per band in any mode. From JO31 on the contest
// sphere: HN50 2998.4 km, HM68 3000.5 km, AQ24 5999.4 km, AQ34 6000.2 km —
// worked out by hand.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital33/GridSquareFixture.h"
#include "contest/modules/digital34/Contest_WW_Digi_DX.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The zone is fixed before each test, since the Cabrillo lines below expect 1000 and 1005 whatever
// zone the machine runs in.
class WwDigiModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory wwDigiFactory() { return digitalFactory<Contest_WW_Digi_DX>(); }

// The operator's own square. The distance is measured from the sent exchange of the QSO, not from
// here: under this same setting a sent "jo31" leaves HM68 at 1 point, while "JO31" gives 2.
const DigitalSettings kWwDigiJo31{{QStringLiteral("ExchangeToSend"), QStringLiteral("JO31")}};

// m1 is the field a QSO is credited with, pm1 the one it carries even when an earlier QSO holds
// it. Points are 1 plus the whole part of the distance over 3000: HN50 gives 1 + 0, HM68 1 + 1,
// AQ24 just below 6000 km still 1 + 1, AQ34 just above it 1 + 2. In the first case HN, HM and AQ
// on 20 m, HN on 40 m and AQ on 160 m make the 5 multipliers.
std::vector<ModuleCase> wwDigiCases()
{
    const QString none;
    // Rows are numbered as the log stands after the last step: in the deletion case W1BB moves up
    // to row 0 and takes over HM. A step without a band is on 20 m. Designated initialisers must
    // follow the order of declaration, so a new QSO keeps call, band, time, mode, rx, tx, note.
    return {
        {.name = "a point plus one for every full 3000 km; the field once per band",
         .settings = kWwDigiJo31,
         .steps = {{.q = {.call = "W1AA", .mode = "FT8", .rx = "HN50", .tx = "JO31"}},
                   {.q = {.call = "W1BB", .time = "10:01", .mode = "FT8", .rx = "HM68", .tx = "JO31"}},
                   {.q = {.call = "W1CC", .time = "10:02", .mode = "FT4", .rx = "HN51", .tx = "JO31"}},
                   {.q = {.call = "W1DD", .band = "40m", .time = "10:03", .mode = "FT4", .rx = "HN50", .tx = "JO31"}},
                   {.q = {.call = "VK1AA", .time = "10:04", .mode = "FT8", .rx = "AQ24", .tx = "JO31"}},
                   {.q = {.call = "VK1BB", .band = "160m", .time = "10:05", .mode = "FT8", .rx = "AQ34", .tx = "JO31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("HN")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("HM")},
                             {.row = 2, .m1 = none, .pm1 = QStringLiteral("HN")},
                             {.row = 3, .p1 = 1, .m1 = QStringLiteral("HN")},
                             {.row = 4, .p1 = 2, .m1 = QStringLiteral("AQ")},
                             {.row = 5, .p1 = 3, .m1 = QStringLiteral("AQ")}},
                    .multipliers = 5}},
        {.name = "squares that are no locators give the base point only; a field still comes from 4 characters",
         .settings = kWwDigiJo31,
         .steps = {{.q = {.call = "W1AA", .mode = "FT8", .rx = "ZZ99", .tx = "JO31"}},
                   {.q = {.call = "W1BB", .time = "10:01", .mode = "FT8", .rx = "HM68", .tx = "jo31"}},
                   {.q = {.call = "W1CC", .time = "10:02", .mode = "FT8", .rx = "HM68AB", .tx = "JO31"}},
                   {.q = {.call = "W1DD", .time = "10:03", .mode = "FT8", .rx = "", .tx = ""}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("ZZ")}, {.row = 1, .p1 = 1},
                             {.row = 2, .p1 = 1, .pm1 = none}, {.row = 3, .p1 = 1, .pm1 = none}}},
         .decision = "valid-locators-only"},
        {.name = "a decoded CQ in the note gives the field when the exchange is no square",
         .settings = kWwDigiJo31,
         .steps = {{.q = {.call = "W1AA", .mode = "FT8", .rx = "HM68AB", .tx = "JO31",
                          .note = "CQ DX W1AA FN42 -12 1234"}},
                   {.q = {.call = "W1BB", .time = "10:01", .mode = "FT8", .rx = "HM68", .tx = "JO31",
                          .note = "CQ DX W1BB FN42 -12 1234"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("FN")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("HM")}}}},
        // The credit has no dupe test: the FT8 dupe is the first QSO with the field on the band.
        {.name = "CW on 40 m scores nothing and has no field, yet makes a later FT8 QSO a dupe that brings the field",
         .settings = kWwDigiJo31,
         .steps = {{.q = {.call = "W1AA", .band = "40m", .mode = "CW", .rx = "HM68", .tx = "JO31"}},
                   {.q = {.call = "W1AA", .band = "40m", .time = "10:01", .mode = "FT8", .rx = "HM68", .tx = "JO31"}},
                   {.road = Road::Type, .q = {.call = "W1AA", .band = "30m", .mode = "FT8"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("HM")}},
                    .banners = {{.step = 2, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 1}},
        {.name = "deleting the holder hands the field to the next QSO with it on the band",
         .settings = kWwDigiJo31,
         .steps = {{.q = {.call = "W1AA", .mode = "FT8", .rx = "HM68", .tx = "JO31"}},
                   {.q = {.call = "W1BB", .time = "10:01", .mode = "FT4", .rx = "HM69", .tx = "JO31"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("HM")}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(WwDigiModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(wwDigiFactory(), wwDigiCases());
    // Ties the decision labels of the cases to those the module declares, so a label changed on
    // one side alone fails here.
    EXPECT_EQ(caseLabels(wwDigiCases()), digitalDeclaredLabels<Contest_WW_Digi_DX>());
}

// The note is split at single blanks and needs at least five parts; the third from the end must
// have exactly four characters, and its first two are the field. Counting from the end lets a word
// such as DX stand after CQ: both "CQ W1AA FN42 -12 1234" and the longer form give FN.
TEST_F(WwDigiModule, TheFieldOfADecodedCqInTheNote)
{
    struct NoteRow {
        const char *note;
        const char *field;
    };
    // The x's are a seventh part, so the third from the end is now "-12" with three characters and
    // FN42 is not found. The array has a name of its own because the row keeps just a pointer to
    // its bytes.
    const QByteArray longNote = "CQ DX W1AA FN42 -12 1234 " + QByteArray(500, 'x');
    for (const NoteRow &row : {
             NoteRow{"CQ DX W1AA FN42 -12 1234", "FN"},  // six parts, the square third from the end
             NoteRow{"CQ W1AA FN42 -12 1234", "FN"},     // five parts
             NoteRow{"CQ W1AA FN42 -12", ""},            // four parts
             NoteRow{"CQ W1 FN42", ""},                  // shorter than 11 characters
             NoteRow{"QRZ W1AA FN42 -12 1234", ""},      // no CQ
             NoteRow{"cq W1AA FN42 -12 1234", ""},       // "CQ" in capitals only
             NoteRow{"CQ DX W1AA FN4 -12 1234", ""},     // third from the end of 3 characters
             NoteRow{"CQ DX W1AA FN42A -12 1234", ""},   // of 5 characters
             NoteRow{"CQ  W1AA FN42 -12 1234", "FN"},    // a double blank makes an empty part
             NoteRow{"", ""},
             NoteRow{longNote.constData(), ""},
         })
        EXPECT_EQ(Contest_WW_Digi_DX::fieldFromNote(QString::fromLatin1(row.note)), QString::fromLatin1(row.field))
            << row.note;
}

TEST_F(WwDigiModule, BannersValidityStatisticsAndCabrillo)
{
    // Both are declared before the harness so that they outlive it: its callback holds references
    // to them. The mutex lets a post arrive from another thread.
    std::mutex lock;
    QList<QVariant> posted;
    ModuleHarness h(wwDigiFactory(), kWwDigiJo31, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_WW_Digi_DX *>(&h.module());
    ASSERT_NE(m, nullptr);
    // A valid square has exactly four characters, its letters capitals from A to R, which rules
    // out ZZ99. The field credit is looser: the cases above still count ZZ.
    expectSquareValidity(h, {.call = "W1AA", .mode = "FT8"},
                         {{"HM68", true}, {"hm68", false}, {"HM6", false}, {"HM68AB", false}, {"", false},
                          {"ZZ99", false}});
    expectSentSquares(wwDigiFactory(), QStringLiteral("ExchangeToSend"),
                      {{"JO31", "JO31", false}, {"JO31AB", "JO31AB", true}, {"jo31", "jo31", true}, {"", "", true}});
    EXPECT_EQ(m->help_AllMultis_1(), QString(""));
    // This record is never saved, so it can be put to the module again after the log has grown and
    // the answers have changed.
    C_QsoClass probe = h.record({.call = "W1AA", .mode = "FT8", .rx = "HM68"});
    EXPECT_EQ(m->getSuggestedRxNumber(probe), QString(""));
    EXPECT_EQ(m->checkAfterNumRx(probe)->text, QStringLiteral("*** New Multiplier ***"));

    // Row 0 takes HM on 20 m, row 1 is a dupe in another mode, and row 2 is CW and holds nothing,
    // so FN on 40 m goes to row 3.
    h.save(h.record({.call = "W1AA", .mode = "FT8", .rx = "HM68", .tx = "JO31"}));
    h.save(h.record({.call = "W1AA", .time = "10:01", .mode = "FT4", .rx = "HM68", .tx = "JO31"}));
    h.save(h.record({.call = "W1BB", .band = "40m", .time = "10:02", .mode = "CW", .rx = "FN42", .tx = "JO31"}));
    h.save(h.record({.call = "W1CC", .band = "40m", .time = "10:03", .mode = "FT8", .rx = "FN42", .tx = "JO31"}));
    // HM is now held on 20 m: a reply still comes, but with an empty text. The same field is new
    // again on 40 m.
    EXPECT_EQ(m->checkAfterNumRx(probe)->text, QString());
    C_QsoClass fortyMetres = h.record({.call = "W1DD", .band = "40m", .mode = "FT8", .rx = "HM68"});
    EXPECT_EQ(m->checkAfterNumRx(fortyMetres)->text, QStringLiteral("*** New Multiplier ***"));
    EXPECT_EQ(m->getSuggestedRxNumber(probe), QStringLiteral("HM68"));
    EXPECT_EQ(m->checkForCallsign(probe)->text, QStringLiteral("*** DUPE station ***"));
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("FT8")), QStringLiteral("WW-DIGI"));
    EXPECT_EQ(m->sbMulti_1(h.rows().mid(0, 2)), 1);

    m->updateQsoStatsForAllQsos(h.rows().mid(0, 3), 6);
    m->updateMulti1Stats(h.rows());
    // Both updates must be done before the table and posted are read; posted is read below without
    // the lock.
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 9);
    // After the label come fields, QSOs without dupes, dupes and all QSOs. The CW QSO brings no
    // field but is counted, hence 0, 1, 0, 1; on 20 m one QSO and its dupe give 1, 1, 1, 2.
    EXPECT_EQ(t->at(2), QVariantList({QStringLiteral("40m:"), qint64(0), qint64(1), qint64(0), qint64(1)}));
    EXPECT_EQ(t->at(3), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(1), qint64(1), qint64(2)}));
    EXPECT_EQ(t->at(7).at(0), QStringLiteral("Total:"));
    EXPECT_EQ(t->at(7).at(1), qint64(1));  // the given list holds HM only
    EXPECT_EQ(t->at(8), QVariantList({QStringLiteral("Sum:"), qint64(1), qint64(2), qint64(1), qint64(3)}));
    ASSERT_EQ(posted.size(), 2);
    // All four rows went in: FN counts once on 40 m because the CW QSO has no field, and HM,
    // worked on 20 m, is listed with 0.
    EXPECT_EQ(digitalTableEntries(posted[1], QStringLiteral("m40")), QStringList({"FN:1", "HM:0"}));
    EXPECT_EQ(m->getTableColumnsForMulti1(700).size(), 7);

    // No reports; the sent square cut to 6 from 7 characters, the received one whole.
    C_QsoClass q = h.record({.call = "DL1ABC", .mode = "FT8", .rx = "JO40", .tx = "JO31"});
    q.qrg = 14074.0;
    C_QsoClass longer = h.record({.call = "DL1ABC", .time = "10:05", .mode = "FT4", .rx = "JO40ABCD", .tx = "JO31ABCD"});
    longer.qrg = 14080.0;
    //               0         1         2         3         4         5         6         7         8
    //               012345678901234567890123456789012345678901234567890123456789012345678901234567890
    EXPECT_EQ(m->makeCabrilloFromQsos({q, longer}, QStringLiteral("DK1XX")).toStdString(),
              "QSO: 14074 DG 2024-03-05 1000 DK1XX         JO31     DL1ABC        JO40        0\r\n"
              "QSO: 14080 DG 2024-03-05 1005 DK1XX         JO31AB   DL1ABC        JO40ABCD    0\r\n");
}
