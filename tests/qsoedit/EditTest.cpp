// The one-QSO edit: a save changes exactly the fields the operator edited and
// leaves every other byte of the row alone; the checks before saving; the
// report defaults; the county of entities without a county list; Club Log.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "QsoEditTestSupport.h"
#include "common/MyFunctions.h"
#include "logbook/DateTVK.h"
#include "logbook/LogbookServices.h"
#include "qsoedit/EditLogic.h"
#include "reference/DXCCModel.h"

using namespace tvk;
using namespace tvk::qsoedit;
using tvk::logbook::QsoClass;

namespace {

// RoundTripChangesEachEditedFieldAndNothingElse picks SO-50 by its place in the satellite pop-up
// (index 5), so adding an entry ahead of it or swapping the two can make that test pick something
// else.
QList<logbook::SatelliteInfo> satellites()
{
    logbook::SatelliteInfo a;
    a.shortName = QStringLiteral("AO-7");
    a.longName = QStringLiteral("AMSAT-OSCAR 7");
    logbook::SatelliteInfo b;
    b.shortName = QStringLiteral("SO-50");
    b.longName = QStringLiteral("SaudiSat-1C");
    return {a, b};
}

// Gives each test its own logbook holding one QSO, with an edit model already loaded from it.
// Members are destroyed in reverse order, so the model goes before the logbook it was built on,
// and both go before dx and fucs, which its constructor also received.
struct EditFixture : ::testing::Test {
    void SetUp() override
    {
        QsoClass q = test::fullQso(QStringLiteral("DL1ABC"));
        // dateTime and timeString are derived from sqlDateTime, so the three agree before the QSO
        // is stored.
        q.dateTime = logbook::dateFromSqlDateTime(q.sqlDateTime);
        q.timeString = logbook::timeHHmm(q.dateTime);
        book = std::make_unique<test::StoredLogbook>(logbook::QsoList{q});
        // The QSO is read back instead of reusing q, so the model starts from what the logbook's
        // reader returns, and rowid names the row that row() looks up.
        stored = book->read().first();
        model = std::make_unique<QsoEditModel>(*book->log, dx, fucs, satellites());
        model->setQsoToEdit(stored);
    }

    // The stored columns of the edited row by name, as raw text. Text values keep their SQL
    // quotes: a qth of abc appears here as 'abc', which the field length test relies on.
    QMap<QString, QString> row() const { return test::rawRow(book->file.path, stored.rowid); }

    reference::DXCCModel dx;
    common::MyFunctions fucs;
    std::unique_ptr<test::StoredLogbook> book;
    QsoClass stored;
    std::unique_ptr<QsoEditModel> model;
};

// Plays the operator typing into a field and leaving it. Effects such as the band of a new
// frequency or the reports of a new mode are expected after both calls; the locator checks call
// textChanged alone because they ask whether the field may be left at all.
void type(QsoEditModel &m, EditField f, const QString &text)
{
    m.textChanged(f, text);
    m.textDidEndEditing(f);
}

} // namespace

// Comparing raw rows is stricter than comparing two QsoClass values: a column rewritten in another
// form that reads back the same would still fail here.
TEST_F(EditFixture, SaveWithoutEditsLeavesTheRowByteForByte)
{
    const QStringList before = test::rawRows(book->file.path);
    const auto r = model->pushSavePushed();
    ASSERT_TRUE(r.saved) << r.alertText.toStdString();
    EXPECT_EQ(test::rawRows(book->file.path), before);
}

TEST_F(EditFixture, RoundTripChangesEachEditedFieldAndNothingElse)
{
    const auto before = row();
    // Three days back and one hour on, so the date and the time both differ from the stored ones
    // and the date, time and datetime columns all have to change.
    const QDateTime newTime = stored.dateTime.addDays(-3).addSecs(3600);
    model->pickerDateChanged(newTime);
    // Nothing below sets the entity directly. Changing DL1ABC to K1ABC is what moves adif from 230
    // to 291, and the dxcc, dxccadif and prefix columns checked at the end have to follow it.
    type(*model, EditField::Callsign, QStringLiteral("K1ABC"));
    type(*model, EditField::Frequency, QStringLiteral("7032.5"));
    // The mode has to come before the reports: ending the mode edit writes 59 into both report
    // fields, which would overwrite 57 and 55 if those were typed first.
    type(*model, EditField::Mode, QStringLiteral("SSB"));
    type(*model, EditField::RstTx, QStringLiteral("57"));
    type(*model, EditField::RstRx, QStringLiteral("55"));
    type(*model, EditField::Name, QStringLiteral("Jo \"Bob\" Smith"));
    type(*model, EditField::Qth, QStringLiteral("Springfield"));
    type(*model, EditField::State, QStringLiteral("MA"));
    type(*model, EditField::Locator, QStringLiteral("fn42"));  // kept in upper case
    type(*model, EditField::Iota, QStringLiteral("NA-046"));
    type(*model, EditField::Manager, QStringLiteral("W1MGR"));
    type(*model, EditField::Qsl, QStringLiteral("X"));
    type(*model, EditField::Lotw, QStringLiteral("S"));
    type(*model, EditField::Eqsl, QStringLiteral("R"));
    type(*model, EditField::Cq, QStringLiteral("5"));
    type(*model, EditField::Itu, QStringLiteral("8"));
    type(*model, EditField::Power, QStringLiteral("5W"));
    type(*model, EditField::Note, QStringLiteral("new note; 100%"));
    type(*model, EditField::User1, QStringLiteral("one"));
    type(*model, EditField::User2, QStringLiteral("two"));
    type(*model, EditField::User3, QStringLiteral("three"));
    type(*model, EditField::User4, QStringLiteral("four"));
    model->popSatNameChanged(5);  // "SO-50, SaudiSat-1C"
    model->popSatRxBandChanged(QStringLiteral("70cm"));
    type(*model, EditField::SatMode, QStringLiteral("VU"));
    model->popContinentChanged(QStringLiteral("NA"));
    // Clearing this box has to empty the credits column, while the IOTA credit set on the next
    // line goes to a column of its own, so neither may disturb the other.
    model->checkDxccCreditChanged(false);
    model->setIotaCredit(true);  // the list save stores no IOTA credit
    const auto r = model->pushSavePushed();
    ASSERT_TRUE(r.saved) << r.alertText.toStdString();

    const QsoClass got = book->read().first();
    EXPECT_EQ(got.callsign, QStringLiteral("K1ABC"));
    EXPECT_EQ(got.sqlDateTime, logbook::sqlDateTime(newTime));
    EXPECT_DOUBLE_EQ(got.qrg, 7032.5);
    // The band was never typed; it follows from the frequency, 7032.5 kHz giving 40m.
    EXPECT_EQ(got.band, QStringLiteral("40m"));
    EXPECT_EQ(got.mode, QStringLiteral("SSB"));
    EXPECT_EQ(got.rsttx, QStringLiteral("57"));
    EXPECT_EQ(got.rstrx, QStringLiteral("55"));
    EXPECT_EQ(got.name, QStringLiteral("Jo 'Bob' Smith"));  // double quotes end as single quotes
    EXPECT_EQ(got.qth, QStringLiteral("Springfield"));
    EXPECT_EQ(got.state, QStringLiteral("MA"));
    EXPECT_EQ(got.locator, QStringLiteral("FN42"));
    EXPECT_EQ(got.iota, QStringLiteral("NA-046"));
    EXPECT_EQ(got.manager, QStringLiteral("W1MGR"));
    EXPECT_EQ(got.qsl, QStringLiteral("X"));
    EXPECT_EQ(got.lotwqsl, QStringLiteral("S"));
    EXPECT_EQ(got.eqsl, QStringLiteral("R"));
    EXPECT_EQ(got.cq, QStringLiteral("5"));
    EXPECT_EQ(got.itu, QStringLiteral("8"));
    EXPECT_EQ(got.power, QStringLiteral("5W"));
    EXPECT_EQ(got.note, QStringLiteral("new note; 100%"));
    EXPECT_EQ(got.user_1, QStringLiteral("one"));
    EXPECT_EQ(got.user_4, QStringLiteral("four"));
    EXPECT_EQ(got.satName, QStringLiteral("SO-50"));
    EXPECT_EQ(got.satRxBand, QStringLiteral("70cm"));
    EXPECT_EQ(got.satMode, QStringLiteral("VU"));
    EXPECT_EQ(got.cnt, QStringLiteral("NA"));
    EXPECT_EQ(got.adif, 291);
    EXPECT_EQ(got.credits, QString());
    EXPECT_EQ(got.iotaCredits, QStringLiteral("IOTA"));

    // Columns no edit touches keep their exact stored bytes.
    const auto after = row();
    for (const char *col : {"id", "clublog", "arrlcredit", "qslindate", "qsloutdate"})
        EXPECT_EQ(after.value(QLatin1String(col)), before.value(QLatin1String(col))) << col;
    // Every edited column was written.
    for (const char *col : {"date", "time", "datetime", "callsign", "band", "qrg", "mode", "rsttx", "rstrx", "name",
                            "qth", "state", "locator", "iota", "manager", "qsl", "lotwqsl", "eqsl", "cq", "itu",
                            "power", "note", "user_1", "user_2", "user_3", "user_4", "satname", "satmode",
                            "satrxband", "cnt", "dxcc", "dxccadif", "prefix", "credits", "iotacredits"})
        EXPECT_NE(after.value(QLatin1String(col)), before.value(QLatin1String(col))) << col;
}

// The complement of the round trip: with a single edit, a save that rewrote any other column with
// a different value shows up by the name of that column.
TEST_F(EditFixture, OneFieldEditWritesOnlyThatColumn)
{
    const auto before = row();
    type(*model, EditField::Name, QStringLiteral("Hans"));
    ASSERT_TRUE(model->pushSavePushed().saved);
    const auto after = row();
    // Walks the columns found before the save, so a column added to the table later is covered
    // without a change here.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (it.key() != QLatin1String("name")) {
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    EXPECT_EQ(book->read().first().name, QStringLiteral("Hans"));
}

TEST_F(EditFixture, StoredCountyStaysWhenTheEntityHasNoCountyList)
{
    // A precondition of the test: with the pop-up hidden, the model has no county choice to offer,
    // and the save must not take that for an empty county.
    ASSERT_FALSE(model->countyVisible());  // entity 230 has no county list
    type(*model, EditField::Note, QStringLiteral("x"));
    ASSERT_TRUE(model->pushSavePushed().saved);
    EXPECT_EQ(book->read().first().county, QStringLiteral("Müller Co"));
}

// Covers the county pop-up when it is visible. The test builds its own logbook for each county
// because the fixture's station belongs to entity 230, where the pop-up is hidden.
TEST(EditCounty, AStoredCountyThePopUpCannotShowIsKeptUntilAnotherIsPicked)
{
    reference::DXCCModel dx;
    common::MyFunctions fucs;
    // Counties of a US station: one the county list knows nothing of, and a real one.
    for (const char *county : {"CT,Nowhere", "CT,Hartford"}) {
        QsoClass q = test::fullQso(QStringLiteral("W1AW"));
        q.dateTime = logbook::dateFromSqlDateTime(q.sqlDateTime);
        q.timeString = logbook::timeHHmm(q.dateTime);
        // Entity, state and county are set by hand on the sample QSO, since the pop-up needs
        // entity 291 together with a state.
        q.adif = 291;
        q.state = QStringLiteral("CT");
        q.county = QString::fromLatin1(county);
        test::StoredLogbook book(logbook::QsoList{q});
        const QsoClass stored = book.read().first();
        {
            // This model lives in an inner block, so it is gone before the second model is built
            // on the same log.
            QsoEditModel model(*book.log, dx, fucs, satellites());
            model.setQsoToEdit(stored);
            ASSERT_TRUE(model.countyVisible()) << county;  // the pop-up shows for entity 291 with a state
            type(model, EditField::Note, QStringLiteral("only the note"));
            ASSERT_TRUE(model.pushSavePushed().saved) << county;
        }
        EXPECT_EQ(book.read().first().county, QString::fromLatin1(county));
        EXPECT_EQ(book.read().first().note, QStringLiteral("only the note"));

        // The operator's pick replaces it, the first item ("??") too.
        QsoEditModel model(*book.log, dx, fucs, satellites());
        model.setQsoToEdit(book.read().first());
        // The call itself counts as a pick. Saving without it kept "CT,Nowhere", but after it the
        // same save empties the county, so the model has to tell an untouched pop-up from one set
        // to its first item.
        model.setCountyIndex(0);
        ASSERT_TRUE(model.pushSavePushed().saved);
        EXPECT_EQ(book.read().first().county, QString()) << county;
    }
}

TEST_F(EditFixture, AModeChangeWritesItsReportsIntoBothFields)
{
    // The stored QSO holds 599/579; each new mode overwrites both fields, typed or not.
    struct Case {
        const char *mode;
        const char *report;
    };
    for (const Case &c : {Case{"SSB", "59"}, Case{"FT8", "599"}, Case{"USB", "59"}, Case{"CW", "599"},
                          Case{"AM", "59"}, Case{"FM", "59"}, Case{"RTTY", "599"}}) {
        // Puts a value no mode produces into the sent report before each mode change, so an
        // expected 59 or 599 cannot be left over from the round before.
        type(*model, EditField::RstTx, QStringLiteral("44"));
        type(*model, EditField::Mode, QString::fromLatin1(c.mode));
        EXPECT_EQ(model->text(EditField::RstTx), QString::fromLatin1(c.report)) << c.mode;
        EXPECT_EQ(model->text(EditField::RstRx), QString::fromLatin1(c.report)) << c.mode;
    }
    // A report typed after the mode is what Save writes.
    type(*model, EditField::Mode, QStringLiteral("SSB"));
    // The loop ends with RTTY and 599 in both fields; SSB then sets both to 59, and this edit
    // replaces only the received one. The saved pair is therefore 59 sent and 57 received.
    type(*model, EditField::RstRx, QStringLiteral("57"));
    ASSERT_TRUE(model->pushSavePushed().saved);
    EXPECT_EQ(book->read().first().rsttx, QStringLiteral("59"));
    EXPECT_EQ(book->read().first().rstrx, QStringLiteral("57"));
}

TEST_F(EditFixture, SaveChecksRefuseWithTheirReason)
{
    struct Check {
        EditField field;
        QString text;
        const char *reason;
    };
    // Each row spoils one field of an otherwise valid QSO. "99.9" is a number and is still
    // refused, with the same reason as "abc", which is none; a callsign of a single letter counts
    // as not given.
    const Check checks[] = {
        {EditField::Callsign, QStringLiteral("D"), "No Callsign given!"},
        {EditField::Frequency, QStringLiteral("99.9"), "Frequency invalid!"},
        {EditField::Frequency, QStringLiteral("abc"), "Frequency invalid!"},
        {EditField::Mode, QString(), "No Mode given!"},
    };
    const QStringList before = test::rawRows(book->file.path);
    for (const Check &c : checks) {
        // Loads the stored QSO afresh, so the bad input of one row does not carry over and give
        // the next row the wrong reason.
        model->setQsoToEdit(stored);
        type(*model, c.field, c.text);
        const auto r = model->pushSavePushed();
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.alertMessage, QStringLiteral("Can't save this QSO:"));
        EXPECT_EQ(r.alertText.toStdString(), c.reason);
    }
    model->setQsoToEdit(stored);
    // An invalid QDateTime stands for an empty date picker. It is checked apart from the table
    // because the date is not set through a text field.
    model->pickerDateChanged(QDateTime());
    EXPECT_EQ(model->pushSavePushed().alertText, QStringLiteral("No Date given!"));
    EXPECT_EQ(test::rawRows(book->file.path), before);
}

// A field the logbook file could not be opened with again is refused by name;
// the longest it takes (65,536 bytes of three-byte letters) is saved.
TEST_F(EditFixture, AFieldLongerThanTheFileTakesIsRefusedByName)
{
    const QStringList before = test::rawRows(book->file.path);
    // The limit counts UTF-8 bytes, not letters: 30,000 letters would fit below 65,536, but at
    // three bytes each they take 90,000.
    type(*model, EditField::Qth, QString(30000, QChar(u'日')));
    const auto refused = model->pushSavePushed();
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.alertMessage, QStringLiteral("Database Error:"));
    EXPECT_EQ(refused.alertText, QStringLiteral("The field qth is longer than 64 KiB"));
    EXPECT_EQ(test::rawRows(book->file.path), before);

    // With a limit of 65,536 the division gives 21,845 letters, or 65,535 bytes, and the one-byte
    // "a" fills the last place. One more byte would be refused.
    const QString longest = QString(logbook::kMaxFieldLength / 3, QChar(u'日')) + QLatin1Char('a');
    // The refused text is still in the model, so the stored QSO is loaded again before the next
    // attempt.
    model->setQsoToEdit(stored);
    type(*model, EditField::Qth, longest);
    const auto saved = model->pushSavePushed();
    ASSERT_TRUE(saved.saved) << saved.alertText.toStdString();
    EXPECT_TRUE(row().value(QStringLiteral("qth")) == QLatin1Char('\'') + longest + QLatin1Char('\''));
}

TEST_F(EditFixture, FrequencyFieldShowsBandAndMarksBadInputAndOutOfPlanIsKept)
{
    // Text that is no number is replaced by a visible mark when the field is left, rather than
    // being kept as typed.
    type(*model, EditField::Frequency, QStringLiteral("abc"));
    EXPECT_EQ(model->text(EditField::Frequency), QStringLiteral("????"));
    type(*model, EditField::Frequency, QStringLiteral("14025"));
    EXPECT_EQ(model->band(), QStringLiteral("20m"));
    EXPECT_FALSE(model->frequencyWarning());
    EXPECT_FALSE(model->locatorWarning());
    // Three characters are too few to leave the field, while eight are accepted and lower case is
    // no obstacle. Only the question is asked here; the edit is never ended.
    model->textChanged(EditField::Locator, QStringLiteral("JO3"));
    EXPECT_FALSE(model->textShouldEndEditing(EditField::Locator));
    model->textChanged(EditField::Locator, QStringLiteral("JO31AB12"));
    EXPECT_TRUE(model->textShouldEndEditing(EditField::Locator));
    model->textChanged(EditField::Locator, QStringLiteral("io81ql"));  // typed in lower case
    EXPECT_TRUE(model->textShouldEndEditing(EditField::Locator));

    // Between the bands of the plan: kept as typed, band "??", said beside the band.
    for (const char *typed : {"5000", "14400"}) {
        model->setQsoToEdit(stored);
        type(*model, EditField::Frequency, QLatin1String(typed));
        EXPECT_EQ(model->band(), QStringLiteral("??")) << typed;
        EXPECT_TRUE(model->frequencyWarning()) << typed;
        EXPECT_EQ(model->frequencyNote(), QStringLiteral("outside your band plan")) << typed;
        const auto r = model->pushSavePushed();
        ASSERT_TRUE(r.saved) << typed << " " << r.alertText.toStdString();
        const QsoClass saved = book->read().first();
        EXPECT_DOUBLE_EQ(saved.qrg, QString::fromLatin1(typed).toDouble()) << typed;
        EXPECT_EQ(saved.band, QStringLiteral("??")) << typed;
        // The save has changed the row, so the next round has to start from what the logbook now
        // holds and not from the QSO of the fixture.
        stored = saved;
    }
    model->setQsoToEdit(stored);
    type(*model, EditField::Frequency, QStringLiteral("14025"));
    EXPECT_TRUE(model->frequencyNote().isEmpty());
}

TEST_F(EditFixture, ClubLogHearsOfTheEditsItHolds)
{
    // Created on the same log before the first save, so that it is there to queue what each save
    // triggers.
    test::ClubLogRealTime clublog(*book->log);
    struct Row {
        EditField field;
        const char *text;
        const char *queued;
    };
    // Expected uploads by kind of edit: a changed note replaces the QSO, a delete followed by an
    // upload; a changed QSL mark needs the upload only; a changed name queues nothing.
    const Row rows[] = {
        {EditField::Note, "changed", "del:DL1ABC;up:DL1ABC;"},
        {EditField::Qsl, "X", "up:DL1ABC;"},
        {EditField::Name, "Fritz", ""},
    };
    for (const Row &r : rows) {
        // Edits add up over the rounds, so each one loads the current row; otherwise the model
        // would start from values an earlier round has already replaced.
        model->setQsoToEdit(book->read().first());
        type(*model, r.field, QString::fromUtf8(r.text));
        ASSERT_TRUE(model->pushSavePushed().saved);
        // The last row expects an empty queue after two rounds that filled it, so takeQueued has
        // to empty the queue as it reads it.
        EXPECT_EQ(clublog.takeQueued().toStdString(), r.queued) << r.text;
    }
}
