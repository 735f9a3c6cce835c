/*
 * Runs the CQ 160 m contest with two multipliers that the module works out itself: the country in
 * pm1 and the state or province in pm2. candidates() fills both, and rate() then compares pm1 with
 * the own country, so it depends on candidates() having run. The banner checks repeat the country
 * lookup on the QSO being typed and ask the log store whether the value is already held. The state
 * list is loaded once in the constructor and serves validation, alternative codes and help. The
 * call-history switch is atomic because it can be set and read through separate calls.
 */
#include "contest/modules/dx24/Contest_CQWW_160m.h"

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/CallHistory.h"
#include "contest/framework/CountryResolver.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The two entities whose stations send a state or province. getSuggestedRxNumber() picks the
// call-history table by the same numbers: W for 291, Ve for 1.
bool cqww160IsWve(const C_QsoClass &qso) { return qso.adif == 291 || qso.adif == 1; }
bool cqww160OnBand(const C_QsoClass &qso) { return qso.band == QLatin1String("160m"); }
bool cqww160Maritime(const C_QsoClass &qso) { return qso.callsign.endsWith(QLatin1String("/MM")); }

// One place for the list description: loading, code lookup, help text and the state table use it
// and must agree on the code form.
ListSpec cqww160States()
{
    return ListSpec{.name = QStringLiteral("W49_VE14"), .padCodeTo = 3};
}

} // namespace

Contest_CQWW_160m::Contest_CQWW_160m(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without resources m_states simply stays an empty list.
    if (ctx.resources)
        m_states = loadCodeList(*ctx.resources, cqww160States());
    m_useCheatDb.store(national::useCheatDbDefault(ctx));
}

ContestRules Contest_CQWW_160m::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("CQ WW DX 160m");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_CQWW_160m_Autosave");
    r.id.adifName = QStringLiteral("CQ-160-CW");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts).insert(Op::UseCheatDb);
    r.caps.supportsShowAllMulti1 = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = {"160m"};
    // The mode is not part of the key, so a station worked in CW is a dupe when worked again in
    // SSB.
    r.dupeKey = Key::callBand();
    // Candidates are the module's own: a country for every station, the
    // state or province as typed for a W/VE station.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.stats = StatsSources{};
    using C = StatCell;
    // The indexes 0 and 1 are the multiplier slots set above; sbMulti_1() and sbMulti_2() count by
    // the same numbers.
    C countries = presets::creditedAny(0);
    C states = presets::creditedAny(1);
    // Total adds columns 3 and 4, QSOs and Dupes. A column put in before them shifts these
    // numbers.
    presets::nationalStatistics(r, {{"Band", 60}, {"DXCC", 50}, {"State", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
                                presets::bandRows({"160m"}),
                                {countries, states, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})},
                                std::nullopt, true);
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, {"160m"}, 2);
    r.tables[1] = national::listTable(QStringLiteral("State"), QsoColumn::M2, {"160m"}, 2, cqww160States());
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists[size_t(CabHeader::Contest)] = {"CQ-160-CW", "CQ-160-SSB"};
    r.cabLists[size_t(CabHeader::Category)] = {"SINGLE-OP 160M HIGH", "SINGLE-OP 160M LOW", "SINGLE-OP 160M QRP",
                                               "SINGLE-OP-ASSISTED 160M HIGH", "MULTI-ONE 160M HIGH", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"160M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "CLASSIC", "ROOKIE"};
    r.cabLists[size_t(CabHeader::Certificate)] = {"YES", "NO"};
    r.cabLocationHint = QStringLiteral("ARRL Section or 'DX'");
    r.divergences = {{QStringLiteral("points-same-on-every-road"),
                      QStringLiteral("own-country points compare with the candidate the typing checks left"),
                      QStringLiteral("the candidate is worked out inside the rating, the same on every road")}};
    return r;
}

QString Contest_CQWW_160m::countryOf(const C_QsoClass &qso, bool isFullCall) const
{
    // isFullCall is false while the call is still being typed and true once it is complete. A
    // "/MM" station has no country, so it gives no country multiplier.
    return cqww160Maritime(qso) ? noValue() : national::waeCountry(context(), qso, isFullCall);
}

void Contest_CQWW_160m::candidates(C_QsoClass &qso, Site) const
{
    // The clearing comes before the band test, so a QSO off 160 m ends with no candidates at all.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!cqww160OnBand(qso))
        return;
    qso.pm1 = countryOf(qso, true);
    if (cqww160IsWve(qso) && !qso.num1Rx.isEmpty())
        qso.pm2 = qso.num1Rx;
}

Points Contest_CQWW_160m::rate(const C_QsoClass &qso) const
{
    // Maritime comes first: such a QSO gets 5 points whatever continent its record carries.
    if (cqww160Maritime(qso))
        return {5, 0};
    const Settings s = settings();
    // For an own country of "DL", another DL gives 2, France 5 and Japan 10. The country is
    // compared as text, so a station whose setting is "IT9" gets 5 for working "I".
    if (cont2xCont(qso.cnt) == s.integer(QStringLiteral("MyContinentX")))
        return {qso.pm1 == s.value(QStringLiteral("MyDxccOrWae")) ? 2 : 5, 0};
    return {10, 0};
}

void Contest_CQWW_160m::loadPrefs()
{
    // The switch is read again after the base settings, which replaces a value set through
    // setUseCheatDb().
    RuleDrivenModule::loadPrefs();
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

Banner Contest_CQWW_160m::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // A partial call may not resolve yet; pm1 then keeps what it had. For "/MM" the empty result
    // is written on purpose, to drop the country found before the suffix was typed.
    const QString country = countryOf(qso, false);
    if (!country.isEmpty() || cqww160Maritime(qso))
        qso.pm1 = country;
    if (!cqww160OnBand(qso)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (qso.pm1.isEmpty())
        return {};
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.pm1, qso, true,
                                   QStringLiteral("*** New country %1 ***").arg(qso.pm1));
}

BannerReply Contest_CQWW_160m::checkAfterNumRx(C_QsoClass &qso)
{
    // States matter for W/VE stations alone, and one character is too short for a code. The reply
    // is an empty banner, not "no answer".
    if (!cqww160IsWve(qso) || qso.numAllRx.size() < 2)
        return Banner{};
    // An alternative code is tested as its canonical one.
    const QString code = canonicalCode(m_states, qso.numAllRx, cqww160States());
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), code, qso, false,
                                   QStringLiteral("*** New State/Province ***"));
}

BannerReply Contest_CQWW_160m::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // The country is set before the band is judged, by the same rule as while typing but with the
    // complete call.
    const QString country = countryOf(qso, true);
    if (!country.isEmpty() || cqww160Maritime(qso))
        qso.pm1 = country;
    return national::callBanner(*context().store, qso, cqww160OnBand(qso), {QStringLiteral("band")});
}

std::optional<QString> Contest_CQWW_160m::nextNumberToSendFor(const C_QsoClass &)
{
    // A W or VE station sends its own exchange text; everyone else sends the CQ zone.
    const Settings s = settings();
    const qint64 own = s.integer(QStringLiteral("MyDxccAdif"));
    return own == 1 || own == 291 ? s.value(QStringLiteral("ExchangeToSend")) : s.value(QStringLiteral("MyCqZone"));
}

std::optional<QString> Contest_CQWW_160m::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // The sources are tried in order: the exchange first received from this call in the log, then
    // the CQ zone for stations outside W/VE.
    std::optional<QString> answer = national::firstReceivedInLog(*context().store, qso.callsign);
    if (!answer && !cqww160IsWve(qso))
        answer = qso.cq;
    // The call-history value wins over the log's for a W/VE station.
    if (m_useCheatDb.load() && cqww160IsWve(qso) && context().cheat) {
        const std::optional<QString> cheat =
            context().cheat->suggestion(qso.adif == 291 ? CheatTable::W : CheatTable::Ve, qso.callsign);
        // A call-history entry shorter than two characters is ignored, so the answer from the log
        // stands.
        if (cheat && cheat->size() >= 2)
            answer = *cheat;
    }
    return answer;
}

std::optional<QString> Contest_CQWW_160m::help_AllMultis_1() const { return listHelpText(cqww160States(), m_states); }

bool Contest_CQWW_160m::m2IsValidForQso(C_QsoClass &qso)
{
    // Stations outside W/VE pass with any exchange; for W/VE the list decides.
    return !cqww160IsWve(qso) || m_states.admits(qso.numAllRx);
}

// Slot 0 holds the countries and slot 1 the states, as set in rules().
std::optional<qint64> Contest_CQWW_160m::sbMulti_1(const C_QsoList &qsos) const { return national::creditedIn(qsos, 0); }
std::optional<qint64> Contest_CQWW_160m::sbMulti_2(const C_QsoList &qsos) const { return national::creditedIn(qsos, 1); }

} // namespace tvk::contest
