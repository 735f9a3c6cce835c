// The multi-QSO edit: one transaction for the whole save, refused writes
// reported with the logbook left as it was, only changed QSOs announced,
// reports written only when the operator edited them.
#include <gtest/gtest.h>

#include "QsoEditTestSupport.h"
#include "common/MyFunctions.h"
#include "logbook/LogbookServices.h"
#include "platform/NotificationNames.h"
#include "qsoedit/MultiEditLogic.h"
#include "reference/DXCCModel.h"

using namespace tvk;
using namespace tvk::qsoedit;
using tvk::logbook::QsoClass;
using tvk::logbook::QsoList;

namespace {

// The i-th QSO gets its own call and its own minute of one day, so i = 75 becomes DL75AB at 01:15.
// The hour wraps at 24, so times repeat from the 1441st QSO on while the calls stay distinct.
QsoList manyQsos(int n)
{
    QsoList l;
    for (int i = 0; i < n; ++i) {
        QsoClass q = test::fullQso(QStringLiteral("DL%1AB").arg(i), i);
        q.sqlDateTime = QStringLiteral("2024-03-05 %1:%2:00").arg(i / 60 % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        l.append(q);
    }
    return l;
}

struct MultiFixture : ::testing::Test {
    // Can be called again within a test to start over with another list. The model is given the
    // QSOs as read back from the logbook, not the list passed in, so its edits start from stored
    // rows.
    void make(const QsoList &qsos)
    {
        book = std::make_unique<test::StoredLogbook>(qsos);
        model = std::make_unique<MultiQsoEditModel>(*book->log, dx, fucs);
        model->setQsosToEdit(book->read());
    }
    // The order of these four members matters: they are destroyed in reverse, so the model goes
    // before the logbook, dx and fucs it was built on.
    reference::DXCCModel dx;
    common::MyFunctions fucs;
    std::unique_ptr<test::StoredLogbook> book;
    std::unique_ptr<MultiQsoEditModel> model;
};

// One operator entry is two calls: the changed text first, then the end of editing. Tests that
// type through this helper exercise both rules of a field.
void type(MultiQsoEditModel &m, MultiField f, const QString &text)
{
    m.textChanged(f, text);
    m.textDidEndEditing(f);
}

} // namespace

TEST_F(MultiFixture, FailureHalfWayLeavesTheLogbookUnchanged)
{
    make(manyQsos(1000));
    ASSERT_EQ(book->read().size(), 1000);
    // The logbook refuses the write of one row in the middle of the save.
    test::TempTriggers refuse({QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON main.logbook WHEN NEW.id = 500 "
                                              "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;")});
    // Taken after the rows are stored, so that only the refused save lies between this picture and
    // the one compared below.
    const QStringList before = test::rawRows(book->file.path);
    // Created after make(), so notices posted while the 1000 QSOs are stored do not count.
    test::NotificationRecorder rec({notif::LogDataChanged, notif::TcpInfoQsoChanged, notif::TcpInfoQsosDeleted,
                                    notif::TcpInfoQsosLogged});
    type(*model, MultiField::Note, QStringLiteral("bulk note"));
    type(*model, MultiField::Power, QStringLiteral("1kW"));
    const auto r = model->pushSavePushed();
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.error.contains(QStringLiteral("refused by test"))) << r.error.toStdString();
    // In SQLite, RAISE(ABORT) backs out just the statement it stops. Rows updated before id 500
    // would keep the new note and power if the save did not also roll back its transaction, and
    // this comparison of all rows would show them.
    EXPECT_EQ(test::rawRows(book->file.path), before);
    EXPECT_TRUE(rec.seen.isEmpty()) << rec.seen.join(QLatin1Char(' ')).toStdString();
    // The model's own QSOs must not keep the refused note either, or the edit would go on from
    // values the logbook never took.
    for (const auto &q : model->qsosToEdit())
        EXPECT_NE(q.note, QStringLiteral("bulk note"));
}

// Every QSO of the edit is announced as deleted and logged again, changed or not,
// and the windows are told once; an empty save writes nothing but announces the same.
TEST_F(MultiFixture, EverySaveAnnouncesEveryQsoAsDeletedThenLogged)
{
    // The exact sequence is part of the rule: all three deletions, then all three loggings, then a
    // single LogDataChanged. TcpInfoQsoChanged is recorded as well, so even one such notice would
    // make the comparison fail.
    const QStringList announced = {QStringLiteral("TcpInfoQsosDeleted:1"), QStringLiteral("TcpInfoQsosDeleted:1"),
                                   QStringLiteral("TcpInfoQsosDeleted:1"), QStringLiteral("TcpInfoQsosLogged:1"),
                                   QStringLiteral("TcpInfoQsosLogged:1"), QStringLiteral("TcpInfoQsosLogged:1"),
                                   QStringLiteral("LogDataChanged")};
    QsoList qsos = manyQsos(3);
    qsos[1].power = QStringLiteral("1kW");  // already as the edit wants it
    make(qsos);
    {
        test::NotificationRecorder rec({notif::LogDataChanged, notif::TcpInfoQsoChanged, notif::TcpInfoQsosDeleted,
                                        notif::TcpInfoQsosLogged});
        type(*model, MultiField::Power, QStringLiteral("1kW"));
        const auto r = model->pushSavePushed();
        ASSERT_TRUE(r.saved) << r.error.toStdString();
        // Two and not three: the QSO that already had 1kW is not counted as changed, yet it is
        // still among the announced ones.
        EXPECT_EQ(r.changedQsos, 2);
        EXPECT_EQ(rec.seen, announced);
        for (const auto &q : book->read())
            EXPECT_EQ(q.power, QStringLiteral("1kW"));
    }
    // A new logbook and a new model, so nothing typed for the first save can reach the second,
    // which runs with no field touched.
    make(manyQsos(3));
    const QStringList before = test::rawRows(book->file.path);
    test::NotificationRecorder rec({notif::LogDataChanged, notif::TcpInfoQsoChanged, notif::TcpInfoQsosDeleted,
                                    notif::TcpInfoQsosLogged});
    const auto r = model->pushSavePushed();
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(r.changedQsos, 0);
    EXPECT_EQ(rec.seen, announced);
    EXPECT_EQ(test::rawRows(book->file.path), before);
}

TEST_F(MultiFixture, AModeChangeWritesItsReportsAndTypedReportsAreWritten)
{
    make(manyQsos(2));  // CW QSOs with 599/579
    // Ending the mode entry fills both report fields by itself: 599 and 579 in CW become 59 and 59
    // in SSB. The save then writes them although no report was typed.
    type(*model, MultiField::Mode, QStringLiteral("SSB"));
    EXPECT_EQ(model->text(MultiField::RstTx), QStringLiteral("59"));
    EXPECT_EQ(model->text(MultiField::RstRx), QStringLiteral("59"));
    ASSERT_TRUE(model->pushSavePushed().saved);
    for (const auto &q : book->read()) {
        EXPECT_EQ(q.mode, QStringLiteral("SSB"));
        EXPECT_EQ(q.rsttx, QStringLiteral("59"));
        EXPECT_EQ(q.rstrx, QStringLiteral("59"));
    }
    // A report typed over the suggested one is what is written.
    model->setQsosToEdit(book->read());
    // The mode comes first because it fills both reports. The typed 449 then replaces one
    // suggestion, while the untouched sent report keeps the suggested 599.
    type(*model, MultiField::Mode, QStringLiteral("CW"));
    type(*model, MultiField::RstRx, QStringLiteral("449"));
    ASSERT_TRUE(model->pushSavePushed().saved);
    for (const auto &q : book->read()) {
        EXPECT_EQ(q.rstrx, QStringLiteral("449"));
        EXPECT_EQ(q.rsttx, QStringLiteral("599"));
    }
}

TEST_F(MultiFixture, FrequencyRulesAndClubLogRequeue)
{
    make(manyQsos(2));
    // Made after the QSOs are stored: its constructor notes what is queued by then, so
    // takeQueued() returns what the saves below add.
    test::ClubLogRealTime clublog(*book->log);
    // The entity's worked/confirmed text, marked so that a recomputation shows.
    const auto entityText = [&] {
        return test::querySingle(book->file.path, QStringLiteral("select info from dxlist where dxccadif=230"));
    };
    // Written after make() for the same reason: the text can then change only through a later
    // save. If it still reads 'stale', the entity was not counted again.
    ASSERT_TRUE(test::execSql(book->file.path,
                              QStringLiteral("replace into dxlist (dxcc, info, dxccadif) values ('DL','stale',230)")));

    // A refused entry must leave the flag down, otherwise the next save would treat the frequency
    // as edited.
    type(*model, MultiField::Frequency, QStringLiteral("500"));  // too low: nothing
    EXPECT_FALSE(model->flags().frequencyChanged);
    type(*model, MultiField::Frequency, QStringLiteral("14060"));  // same band (20m)
    EXPECT_TRUE(model->flags().frequencyChanged);
    EXPECT_EQ(model->band(), QStringLiteral("20m"));
    ASSERT_TRUE(model->pushSavePushed().saved);
    // A new frequency inside the same band is stored without being queued for upload: 14060 stays
    // in 20m.
    EXPECT_TRUE(clublog.takeQueued().isEmpty());
    EXPECT_EQ(entityText(), QStringLiteral("stale"));  // the band is the same: nothing to count again
    for (const auto &q : book->read())
        EXPECT_DOUBLE_EQ(q.qrg, 14060.0);

    model->setQsosToEdit(book->read());
    type(*model, MultiField::Frequency, QStringLiteral("7010"));  // another band
    ASSERT_TRUE(model->pushSavePushed().saved);
    // Going from 20m to 40m queues a deletion and then an upload for each QSO, one QSO after the
    // other, in row order.
    EXPECT_EQ(clublog.takeQueued(), QStringLiteral("del:DL0AB;up:DL0AB;del:DL1AB;up:DL1AB;"));
    EXPECT_NE(entityText(), QStringLiteral("stale"));
    for (const auto &q : book->read())
        EXPECT_EQ(q.band, QStringLiteral("40m"));
}

TEST_F(MultiFixture, PerStationFieldsOnlyForOneCallAndNoSatelliteClearsAllThree)
{
    make(manyQsos(2));
    EXPECT_FALSE(model->perStationFieldsEnabled());
    // Giving the second QSO the call of the first is the only difference from the list above, so
    // the call alone decides whether the fields are enabled.
    QsoList same = manyQsos(2);
    same[1].callsign = same[0].callsign;
    make(same);
    EXPECT_TRUE(model->perStationFieldsEnabled());
    // Index 0 is the "No Satellite" entry. Only the name pop-up is touched, yet the save has to
    // empty the mode and the receive band too.
    model->popSatNameChanged(0);
    ASSERT_TRUE(model->pushSavePushed().saved);
    for (const auto &q : book->read()) {
        EXPECT_TRUE(q.satName.isEmpty());
        EXPECT_TRUE(q.satMode.isEmpty());
        EXPECT_TRUE(q.satRxBand.isEmpty());
    }
}
