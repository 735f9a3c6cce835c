// What an operator trying the contest window met: a CQ WW DX log made
// without the own zone but with it as the exchange to send, which could
// not save a QSO; a band picked by hand that left the frequency on another
// band; and a statistics column too narrow for its figures.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <QTest>

#include "contestwindow/C_Udp.h"
#include "contestwindow/ContestWindowTestSupport.h"

using namespace tvk::contest;

namespace {

class ContestWindowOperatorTrials : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowOperatorTrials() : ContestWindowWalkFixture("trials.vexl") {}
    void TearDown() override
    {
        w.reset();
        ContestWindowWalkFixture::TearDown();
    }
    void open(NewContestForm form)
    {
        w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts, &refusals);
        ASSERT_TRUE(createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created);
        ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    }
    static QString kHz(double f) { return QLocale().toString(f, 'f', 1); }

    std::unique_ptr<C_WInMain_Controller> w;
    QList<Alert> alerts;
    QStringList refusals;
};

TEST_F(ContestWindowOperatorTrials, ACqWwLogWithoutItsZoneSendsItsExchangeToSend)
{
    NewContestForm form = tvk::test::germanContestForm(QStringLiteral("CQ WW DX Contest CW"));
    form.exchangeText = QStringLiteral("14");  // no zone picked, the exchange typed
    form.exchangePrefilled = true;
    open(form);
    EXPECT_EQ(w->textNumTx->text().toStdString(), "14");
    w->popBand->setCurrentText(QStringLiteral("20m"));
    tvk::test::typeContestQso(*w, QStringLiteral("k1abc"), QStringLiteral("5"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 1; })) << refusals.join(u'/').toStdString();
    EXPECT_EQ(w->myLog()->getAllQsos().value().first().numAllTx.toStdString(), "14");
    EXPECT_EQ(w->textNumTx->text().toStdString(), "14") << "the next QSO sends it too";
}

TEST_F(ContestWindowOperatorTrials, TheBroadcasterKnowsTheStationItSpeaksFor)
{
    open(tvk::test::germanContestForm(QStringLiteral("CQ WPX CW/SSB")));
    const auto &udp = static_cast<RecordingContestUdp &>(w->udp());
    // What every contact sent to the other programs carries.
    EXPECT_EQ(udp.myCall, QStringLiteral("DL9ME"));
    EXPECT_EQ(udp.myLocator, QStringLiteral("JO62QM"));
    EXPECT_EQ(udp.contestName, QStringLiteral("CQ WPX CW/SSB"));
    // A broadcaster that comes later is told all the same.
    auto later = std::make_unique<RecordingContestUdp>();
    const RecordingContestUdp *fresh = later.get();
    w->setUdp(std::move(later));
    EXPECT_EQ(fresh->myCall, QStringLiteral("DL9ME"));
    EXPECT_EQ(fresh->contestName, QStringLiteral("CQ WPX CW/SSB"));
    // The operator, the frequency typed, and the station and heading the window shows.
    w->textOpCall->setText(QStringLiteral("DL2XX"));
    w->controlTextDidEndEditing(w->textOpCall);
    EXPECT_EQ(fresh->opCall, QStringLiteral("DL2XX"));
    w->textFrequency->setText(QStringLiteral("14025"));
    w->controlTextDidEndEditing(w->textFrequency);
    ASSERT_FALSE(fresh->events.isEmpty());
    EXPECT_EQ(fresh->events.last().kind, RecordingContestUdp::Event::Qrg);
    EXPECT_DOUBLE_EQ(fresh->events.last().kHz, 14025.0);
    w->callForDxInfoChanged(QStringLiteral("OK1XYZ"), -9999);
    EXPECT_EQ(fresh->shownDxcc, QStringLiteral("OK"));
    EXPECT_GE(fresh->headingToCountry, 0);
    w->textCallsign->setText(QStringLiteral("OK1XYZ"));
    w->controlTextDidEndEditing(w->textCallsign);
    EXPECT_EQ(fresh->shownStation, QStringLiteral("OK1XYZ"));
}

TEST_F(ContestWindowOperatorTrials, ABandPickedByHandTakesTheFrequencyAlong)
{
    open(tvk::test::germanContestForm(QStringLiteral("Dx-Pedition")));
    ASSERT_GE(w->popBand->findText(QStringLiteral("2m")), 0);
    const struct {
        const char *band;
        const char *typed;  // a frequency typed before, or nullptr
        double shown;
    } kPicks[] = {{"2m", nullptr, 144000.0}, {"20m", nullptr, 14000.0}, {"70cm", nullptr, 430000.0},
                  // one already on the band picked stays
                  {"40m", "7025.0", 7025.0}};
    for (const auto &p : kPicks) {
        SCOPED_TRACE(p.band);
        if (p.typed) {
            w->textFrequency->setText(QString::fromLatin1(p.typed));
            w->controlTextDidEndEditing(w->textFrequency);
            w->popBand->setCurrentText(QStringLiteral("20m"));  // the typed frequency left
            w->textFrequency->setText(QString::fromLatin1(p.typed));
            w->controlTextDidEndEditing(w->textFrequency);
        }
        w->popBand->setCurrentText(QString::fromLatin1(p.band));
        EXPECT_EQ(w->textFrequency->text(), kHz(p.shown));
        EXPECT_DOUBLE_EQ(w->activeQSO.qrg, p.shown);
        EXPECT_EQ(w->activeQSO.band.toStdString(), p.band);
        if (p.typed)
            continue;
        // The other stations hear of the frequency the band moved to.
        const auto &events = static_cast<RecordingContestUdp &>(w->udp()).events;
        double heard = 0.0;
        for (const RecordingContestUdp::Event &e : events)
            if (e.kind == RecordingContestUdp::Event::Qrg)
                heard = e.kHz;
        EXPECT_DOUBLE_EQ(heard, p.shown);
    }
    // A QSO typed now goes to the log with the band and frequency shown.
    w->popBand->setCurrentText(QStringLiteral("2m"));
    tvk::test::typeContestQso(*w, QStringLiteral("dl1abc"), QStringLiteral("59"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 1; })) << refusals.join(u'/').toStdString();
    const C_QsoClass stored = w->myLog()->getAllQsos().value().first();
    EXPECT_EQ(stored.band.toStdString(), "2m");
    EXPECT_DOUBLE_EQ(stored.qrg, 144000.0);
}

TEST_F(ContestWindowOperatorTrials, EveryStatisticsFigureFitsItsColumn)
{
    open(tvk::test::germanContestForm(QStringLiteral("Dx-Pedition")));
    // The operator's desktop font is larger than the module's widths were made for.
    QFont large = w->tableStatistic->font();
    large.setPointSize(14);
    w->tableStatistic->setFont(large);
    w->popBand->setCurrentText(QStringLiteral("20m"));
    tvk::test::typeContestQso(*w, QStringLiteral("k1abc"), QStringLiteral("59"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 1; })) << refusals.join(u'/').toStdString();
    QTableWidget *t = w->tableStatistic;
    const auto percentColumn = [&] {
        for (int c = 0; c < t->columnCount(); ++c)
            if (t->horizontalHeaderItem(c) && t->horizontalHeaderItem(c)->text() == QLatin1String("%"))
                return c;
        return -1;
    };
    ASSERT_TRUE(tvk::test::waitUntil([&] {
        const int c = percentColumn();
        for (int r = 0; c >= 0 && r < t->rowCount(); ++r)
            if (t->item(r, c) && t->item(r, c)->text().startsWith(QLatin1String("100")) && t->item(r, 0) &&
                t->item(r, 0)->text() == QLatin1String("20m:"))
                return true;
        return false;
    })) << "no 100 % in the table";
    for (int c = 0; c < t->columnCount(); ++c) {
        SCOPED_TRACE(t->horizontalHeaderItem(c)->text().toStdString());
        EXPECT_GE(t->columnWidth(c), static_cast<const QAbstractItemView *>(t)->sizeHintForColumn(c));
        for (int r = 0; r < t->rowCount(); ++r) {
            if (const QTableWidgetItem *item = t->item(r, c)) {
                EXPECT_LE(t->fontMetrics().horizontalAdvance(item->text()), t->columnWidth(c)) << item->text().toStdString();
            }
        }
    }
}

} // namespace
