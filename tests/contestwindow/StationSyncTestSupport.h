#pragma once
// Contest stations of one entry for the tests: each a WPX log with its own
// module and the rules that apply what the other stations send.
#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <tuple>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx9/Contest_WPX.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/C_Udp.h"
#include "contestwindow/ContestSaveRoad.h"
#include "contestwindow/ContestStationSync.h"

namespace tvk::test::stations {

using namespace tvk::contest;

inline const std::vector<std::pair<QString, QString>> kWpxInEurope{
    {QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("MyContinentX"), QStringLiteral("1")}};

// WPX under another ADIF contest id.
class WpxNamed : public Contest_WPX {
public:
    WpxNamed(const ModuleContext &ctx, QString name) : Contest_WPX(ctx), m_name(std::move(name)) {}
    QString adifNameForMode(const QString &) const override { return m_name; }
    void recalcAllMultis() override
    {
        ++recounts;
        Contest_WPX::recalcAllMultis();
    }
    void qsoHasChanged(const C_QsoClass &q) override
    {
        ++perQso;
        Contest_WPX::qsoHasChanged(q);
    }
    int recounts = 0, perQso = 0;

private:
    QString m_name;
};

inline tvk::test::ModuleFactory wpxNamed(const QString &name = QStringLiteral("CQ-WPX-CW"))
{
    return [name](const ModuleContext &ctx) -> std::shared_ptr<Contests> { return std::make_shared<WpxNamed>(ctx, name); };
}

// One station: its own log, module and rules.
struct Station {
    explicit Station(const QString &name, const QString &adifName = QStringLiteral("CQ-WPX-CW"))
        : h(wpxNamed(adifName), kWpxInEurope), sync(*h.store(), h.module(), name), name(name)
    {
    }
    WpxNamed &wpx() { return static_cast<WpxNamed &>(h.module()); }
    // Logged here by the operator; answers the stored record.
    C_QsoClass log(HQ q)
    {
        C_QsoClass r = h.record(q);
        r.station = name;
        h.save(r);
        return h.rows().last();
    }
    void rerate(const ContestRerating &r) { applyContestRerating(h.module(), r); }
    ModuleHarness h;
    ContestStationSync sync;
    QString name;
};

inline void waitForStoreWrites() { C_LogModel::writeQueue().sync([] {}); }

// The values every station must agree on, row by row in time order.
inline QStringList scoreRows(const ModuleHarness &h)
{
    waitForStoreWrites();  // re-ratings write in the background
    C_QsoList rows = h.rows();
    std::sort(rows.begin(), rows.end(), [](const C_QsoClass &a, const C_QsoClass &b) {
        return std::tie(a.dateTime, a.callsign) < std::tie(b.dateTime, b.callsign);
    });
    QStringList out;
    for (const C_QsoClass &q : rows)
        out << QStringLiteral("%1 %2 %3 p1=%4 dupe=%5 m1=%6 stn=%7")
                   .arg(q.dateTime.toString(Qt::ISODate), q.band, q.callsign)
                   .arg(q.points1)
                   .arg(q.dupe)
                   .arg(q.m1, q.station);
    return out;
}

inline ContestEditValues editValuesOf(const C_QsoClass &q)
{
    ContestEditValues v;
    v.call = q.callsign;
    v.band = q.band;
    v.mode = q.mode;
    v.dateTime = q.dateTime;
    v.rstRx = q.rstRx;
    v.rstTx = q.rstTx;
    v.numRx = q.numAllRx;
    v.numTx = q.numAllTx;
    v.op = q.op;
    return v;
}

// The edit sheet's road at a station, as the operator there uses it.
inline C_QsoClass editAt(Station &s, RecordingContestUdp &udp, const C_QsoClass &before,
                  const std::function<void(ContestEditValues &)> &change)
{
    ContestEditValues v = editValuesOf(before);
    change(v);
    ContestEditContext ctx;
    ctx.resolve = [&s](const QString &call, const QDateTime &date) { return s.h.context().countries->getDXCC(call, date); };
    ctx.bandOfFrequency = [](double) { return QStringLiteral("20m"); };
    const ContestEditResult r = editContestQso(before, v, s.h.module(), *s.h.store(), &udp, ctx);
    EXPECT_EQ(r.outcome, ContestEditOutcome::Saved) << r.refusal.toStdString();
    return r.edited;
}

} // namespace tvk::test::stations
