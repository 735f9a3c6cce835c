/*
 * Runs both sides of one contest, with two tests steering nearly everything: ownSideIsRussian()
 * for the own station and stationIsFromUa() for the worked one. The first picks the sent exchange
 * in rules() and the points table in rate(). The second decides who can give an oblast, who is
 * rated as Russian and whose exchange is checked. Countries travel in pm1 as multiplier 0 and
 * oblasts in pm2 as multiplier 1; the rules supply the first, candidates() the second.
 */
#include "contest/modules/national28/Contest_UADX.h"

#include "contest/framework/CountryResolver.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetContestFrame.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kUadxBands = presets::sixContestBands();
// Used for the own station and the worked one alike, so a change here moves both sides.
const QList<qint64> kRussianEntities{15, 54, 126};

} // namespace

Contest_UADX::Contest_UADX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

const QStringList &Contest_UADX::oblasts()
{
    // Built once, at the first call. The codes are matched exactly and in upper case by
    // m2IsValidForQso(). "AN" has to stay in the list, because stationIsFromUa() takes that
    // exchange as the mark of a Russian station.
    static const QStringList codes{
        "AD", "AL", "AM", "AN", "AO", "AR", "BA", "BO", "BR", "BU", "CB", "CK", "CN", "CU", "DA", "EA", "FJ", "GA",
        "HA", "HK", "HM", "IN", "IR", "IV", "KA", "KB", "KC", "KE", "KG", "KI", "KK", "KL", "KM", "KN", "KO", "KR",
        "KS", "KT", "KU", "LO", "LP", "MA", "MD", "MG", "MO", "MR", "MU", "NN", "NO", "NS", "NV", "OB", "OM", "OR",
        "PE", "PK", "PM", "PS", "RA", "RK", "RP", "SA", "SE", "SL", "SM", "SO", "SP", "SR", "ST", "SV", "TA", "TB",
        "TL", "TN", "TO", "TU", "TV", "UD", "UL", "VG", "VL", "VO", "VR", "YA", "YN", "YR", "ZK"};
    return codes;
}

bool Contest_UADX::ownSideIsRussian(const Settings &s)
{
    // A value below 1 stands for an unknown entity. With entity 269 and the exchange "MO" the
    // answer is false; with entity 0 and "MO" it is true, and with 0 and "001" false again.
    const qint64 own = s.integer(QStringLiteral("MyDxccAdif"));
    if (kRussianEntities.contains(own))
        return true;
    // A station known to be outside Russia never sends an oblast, whatever its exchange.
    return own < 1 && s.value(QStringLiteral("ExchangeToSend")).size() == 2;
}

bool Contest_UADX::stationIsFromUa(const C_QsoClass &qso)
{
    // The last test reads the received text, so the answer for one call can turn from false to
    // true once "AN" has been entered.
    return kRussianEntities.contains(qso.adif) || qso.callsign.startsWith(antarcticPrefix())
           || qso.numAllRx == QLatin1String("AN");
}

int Contest_UADX::cont2xCont(const QString &continent) { return presets::frame28Continent(continent); }

ContestRules Contest_UADX::rules(const Settings &s)
{
    ContestRules r = presets::frame28();
    r.id.contestName = QStringLiteral("Russian DX Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_UADX_Autosave");
    r.id.adifName = QStringLiteral("RDXC");
    r.caps.supportsShowAllMulti1 = true;
    // The dupe test before the band test: a repeat off the bands is a dupe too.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kUadxBands;
    r.dupeKey = Key::callBandMode();
    // The Russian side drops the sent rule of the frame for a default one; other stations keep the
    // rule that frame28() brought.
    if (ownSideIsRussian(s))
        r.exchange.sent = SentSpec{};
    // A maritime mobile station gives no country here; the live checks below repeat this with
    // their "/MM" tests.
    presets::frame28Mult(r, 0,
                         MultRule{.cand = Cand{.kind = CandKind::WaeOrEntity, .maritimeNone = true, .withIg9 = true},
                                  .scope = Scope::perBand()});
    // The oblast of a Russian station, filled by the module's own candidate step.
    presets::frame28Mult(r, 1, MultRule{.cand = Cand{}, .scope = Scope::perBand()});

    r.stats = presets::frame28Sources();
    using C = StatCell;
    C cw = C::count();
    cw.modes = {"CW"};
    C ssb = C::count();
    ssb.modes = {"SSB"};
    // Total is a count of its own over all QSOs, dupes included, not a sum of the two mode
    // columns: 50 CW, 30 SSB and 2 dupes show 82.
    presets::frame28Statistics(r, {"Band", "DXCC", "Obl.", "CW", "SSB", "Total"}, presets::bandRows(kUadxBands),
                               {presets::creditedAny(0), presets::creditedAny(1), cw, ssb, C::count(DupeFilter::Any)},
                               std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C::fixed({}), C::fixed({}),
                                              C::fixed({})});
    presets::frame28Table(r, 0, QStringLiteral("DXCC"), QsoColumn::M1, kUadxBands);
    presets::frame28Table(r, 1, QStringLiteral("Obl."), QsoColumn::M2, kUadxBands);
    // The numbers in counts are multiplier indexes: 0 is reported as country and 1 as state.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("RDXC"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};

    r.cabrillo = std::optional<CabrilloSpec>(presets::frame28Cabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"RDXC"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO"};
    r.divergences = {
        {QStringLiteral("exchange-to-send-contents"),
         QStringLiteral("any own station with a two-character exchange counts as Russian"),
         QStringLiteral("only an own station whose entity is unknown is judged by its exchange")},
        {QStringLiteral("mode-or-band-blind-kept"), QStringLiteral("the dupe test comes before the band test"),
         QStringLiteral("kept: a repeat off the contest bands is a dupe")},
    };
    return r;
}

QString Contest_UADX::waeCountryOf(const QString &call, bool fullCall) const
{
    const auto &countries = context().countries;
    // An absent resolver gives an empty text, which both callers treat as "no WAE country found".
    return countries ? countries->getWaeCountry(call, true, fullCall) : QString();
}

void Contest_UADX::candidates(C_QsoClass &qso, Site site) const
{
    // The base runs first, as its rule for multiplier 1 has an empty candidate and would undo the
    // value set below.
    RuleDrivenModule::candidates(qso, site);
    // Reset before the test, so a QSO moved off the bands or changed to a non-Russian call does
    // not keep its old oblast.
    qso.pm2 = noValue();
    if (kUadxBands.contains(qso.band) && stationIsFromUa(qso))
        qso.pm2 = qso.num1Rx;
}

Points Contest_UADX::rate(const C_QsoClass &qso) const
{
    const Settings s = settings();
    const int own = int(s.integer(QStringLiteral("MyContinentX")));
    // MyContinentX has to use the numbering of cont2xCont(). An unknown continent becomes 0 and so
    // differs from an own continent of 1 to 7, which rates the QSO as intercontinental.
    const bool otherContinent = cont2xCont(qso.cnt) != own;
    const bool maritime = qso.callsign.endsWith(QLatin1String("/MM"));
    const bool russian = stationIsFromUa(qso);
    if (ownSideIsRussian(s)) {
        // The continent goes before the country: two Russian stations on different continents make
        // 5 points, on the same continent 2. Another country on the own continent makes 3.
        if (otherContinent || maritime)
            return {5, 0};
        return {russian ? 2 : 3, 0};
    }
    // For the other side the Russian test has to come first, as it gives 10 points even for
    // another continent or a "/MM" call.
    if (russian)
        return {10, 0};
    if (otherContinent || maritime)
        return {5, 0};
    return {qso.dxcc == s.value(QStringLiteral("MyDxccOrWae")) ? 2 : 3, 0};
}

Banner Contest_UADX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // A call still being typed is never matched against the whole-call lists.
    const QString wae = waeCountryOf(qso.callsign, false);
    // The WAE country wins over the DXCC entity. When neither is known, pm1 keeps what it held.
    if (!wae.isEmpty())
        qso.pm1 = wae;
    else if (qso.adif >= 1)
        qso.pm1 = qso.dxcc;
    // Comes after the lookups so that it overrides a country found from the call.
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    if (!kUadxBands.contains(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    // No news becomes an empty Banner, since this method has to return one.
    return newMultiplierBanner(0, qso, QStringLiteral("*** New country %1 ***")).value_or(Banner{});
}

BannerReply Contest_UADX::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // The call is complete now, so the whole-call lists may take part and can correct the country
    // set during typing. Without a WAE hit pm1 stays as it is.
    const QString wae = waeCountryOf(qso.callsign, true);
    if (!wae.isEmpty())
        qso.pm1 = wae;
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    if (!kUadxBands.contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

BannerReply Contest_UADX::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.pm2.isEmpty() || !stationIsFromUa(qso))
        return std::nullopt;
    return newMultiplierBanner(1, qso, QStringLiteral("*** New Oblast ***"));
}

std::optional<QString> Contest_UADX::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // An oblast stays the same from QSO to QSO and can be taken from the log; the serial of a
    // non-Russian station cannot.
    if (!stationIsFromUa(qso) || qso.callsign.isEmpty())
        return std::nullopt;
    return national::firstReceivedInLog(*context().store, qso.callsign);
}

std::optional<QString> Contest_UADX::help_AllMultis_1() const
{
    // The file is read at each call. Absent resources and a missing file both answer "Error".
    const auto &files = context().resources;
    const std::optional<QByteArray> text = files ? files->bytes(QStringLiteral("UA_Oblast.txt")) : std::nullopt;
    if (!text)
        return QStringLiteral("Error");
    return QString::fromUtf8(*text);
}

bool Contest_UADX::m2IsValidForQso(C_QsoClass &qso)
{
    // The whole received text has to be a code: "MO" passes, "MO 1" does not. A non-Russian
    // station passes without a look at its serial.
    return !stationIsFromUa(qso) || oblasts().contains(qso.numAllRx);
}

} // namespace tvk::contest
