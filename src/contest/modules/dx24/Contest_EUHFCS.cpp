#include "contest/modules/dx24/Contest_EUHFCS.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetFrame9.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

bool euhfOutsideEurope(const C_QsoClass &qso) { return qso.adif >= 1 && qso.cnt != QLatin1String("Eu"); }

const QString &euhfEuropeOnly()
{
    static const QString text = QStringLiteral("*** QSOs to Europe only ***");
    return text;
}

} // namespace

ContestRules Contest_EUHFCS::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    // The table layout is saved under the IARU HF name: both contests share it.
    r.id = {.contestName = QStringLiteral("EU_HF_CS"),
            .logTableAutoSaveName = QStringLiteral("LogTable_IARU_HF_CS_Autosave"),
            .adifName = QStringLiteral("EU-HF"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    // Every mode scores, as the rules say (the contest itself is CW and SSB).
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBandMode();
    r.exchange.sent = SentSpec{};  // "ExchangeToSend" for every QSO
    r.exchange.splitRx = SplitSpec{.zeroPadTo = 2};
    r.points.rows = {{.match = {.continents = {"Eu"}}, .p1 = 1}};
    r.mult[0] = MultRule{.cand = Cand{.kind = CandKind::Field, .continents = {"Eu"}}, .scope = Scope::perBand()};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .fallback = SuggestRule::Fallback::Nothing};

    presets::frame9ModeStatistics(r, QStringLiteral("Multi"));
    // By integer value (a text that is no number as 0), then as text.
    r.tables[0] = TableSpec::perBand(QStringLiteral("Multi"), QsoColumn::M1, presets::sixContestBands(), 7.0);
    r.tables[0]->order = TableOrder::Numeric;

    // The reference line up to the received exchange, which ends it.
    CabrilloSpec cab = presets::frame9Cabrillo();
    cab.fields.pop_back();
    cab.fields.back().padTo = 0;
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLocationHint = QStringLiteral("Not applicable");
    r.cabLists[size_t(CabHeader::Contest)] = {"EUHFC"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"Not applicable"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    for (CabHeader h : {CabHeader::Transmitter, CabHeader::Overlay, CabHeader::Certificate, CabHeader::Time,
                        CabHeader::Station})
        r.cabLists[size_t(h)] = {"Not applicable"};
    return r;
}

Banner Contest_EUHFCS::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!onContestBand(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (euhfOutsideEurope(qso))
        return {euhfEuropeOnly(), Colour::Red};
    return {};
}

BannerReply Contest_EUHFCS::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.numAllRx.isEmpty())
        return Banner{};
    // The typed text is compared as a number with the credits of the band
    // ("7" finds "07"); a text that is no number never matches (kept).
    bool isNumber = false;
    const qint64 typed = qso.numAllRx.toLongLong(&isNumber);
    const Banner fresh{QStringLiteral("*** New Multi ***"), Colour::Green};
    if (!isNumber)
        return fresh;
    const std::optional<qint64> held = myLog()->countFromQuery(
        QStringLiteral("SELECT count(*) FROM logbook WHERE band = ? AND ") + C_LogModel::hasValue(QStringLiteral("m1"))
            + QStringLiteral(" AND CAST(m1 AS INTEGER) = ?"),
        {qso.band, typed});
    if (!held)
        return Banner{};  // a store error announces nothing
    return *held > 0 ? Banner{} : fresh;
}

BannerReply Contest_EUHFCS::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (euhfOutsideEurope(qso))
        return Banner{euhfEuropeOnly(), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

} // namespace tvk::contest
