/*
 * Defines a contest whose exchange is a serial, a locator and a place name, and fills its entry
 * sheet. The rules split the exchange into three fields, and the later steps rely on that split:
 * rate() looks at the received place name, and the summary prints the sent locator and place.
 * showAlertAfterStart() checks the sent text in the settings, since a missing locator there leaves
 * no distance to count. getSummary() gathers template, total and date, then leaves the filling to
 * the static fillSummary(), which needs no module object.
 */
#include "contest/modules/vhf35/Contest_Moon.h"

#include <QDate>

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetVhf.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kMoonBands{"6m", "2m", "70cm", "23cm"};

// The padTo values are running line positions, not field widths: 44, 48, 56, 75 and 79. The sent
// report thus has the four columns after 44, and widening one field means raising every later
// value too.
CabrilloSpec moonCabrillo()
{
    CabrilloSpec c;
    c.frequency.bandTexts = CabBandTexts::Vhf3And23cm;
    c.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
               {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
               {QStringLiteral("SSB"), QStringLiteral(" PH ")},
               {QStringLiteral("FM"), QStringLiteral(" PH ")}};
    // A mode missing from the list goes out as DG, PSK among them; RTTY has its own RY, though the
    // statistics count the two together.
    c.otherMode = QStringLiteral(" DG ");
    // The single blanks before the worked call, its report and the received
    // exchange stay even when a longer field has pushed them to the right.
    c.fields = {{.source = CabSource::OwnCall, .padTo = 44},
                {.source = CabSource::RstTx, .padTo = 48, .cutTo = 3, .cutFrom = 4},
                {.source = CabSource::NumAllTx, .padTo = 56, .trailingBlank = true},
                {.source = CabSource::Callsign, .padTo = 75, .trailingBlank = true},
                {.source = CabSource::RstRx, .padTo = 79, .trailingBlank = true},
                {.source = CabSource::NumAllRx}};
    return c;
}

// 2 m has no test of its own: it takes the last return, as does any band not named here.
QString summaryCategory(const QString &band)
{
    if (band == QLatin1String("6m"))
        return QStringLiteral("50 MHz");
    if (band == QLatin1String("70cm"))
        return QStringLiteral("432 MHz");
    if (band == QLatin1String("23cm"))
        return QStringLiteral("1300 MHz");
    return QStringLiteral("144 MHz");
}

// Day and month have no leading zero: 5 March 2024 becomes 5.3.2024.
QString summaryDate(const QDate &date) { return date.toString(QStringLiteral("d.M.yyyy")); }

} // namespace

ContestRules Contest_Moon::rules(const Settings &)
{
    ContestRules r = presets::vhf(QStringLiteral("Contest_Moon"));
    // Assigning the whole set drops the operations the preset brought; one that is still wanted
    // has to be listed here.
    r.id.ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::Summary,
                Op::ShowAlertAfterStart};
    r.id.contestName = QStringLiteral("MOON Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_Moon_Autosave");
    r.id.adifName = QStringLiteral("MOON-Contest");
    r.caps.canExportCabrillo = true;

    // One serial for the whole log, then the own locator and place name.
    r.exchange.sent.counter = SerialCounter::Log;
    // "12 JO31AB Bonn" splits into 12, JO31AB and Bonn. The second part is the locator for the
    // distance, the third the place name that rate() asks for.
    r.exchange.splitRx = SplitSpec{.form = SplitForm::SerialLocatorRest, .locatorFromNum2 = true};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::SerialLocatorRest};
    // The preset's alert goes because showAlertAfterStart() tests the locator at the start of the
    // sent exchange instead.
    r.ownLocatorAlert.reset();

    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = kMoonBands;
    r.dupeKey = Key::callBandGroup(ModeGrouping::RttyPskPhoneElseExact);
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogLast, .field = SuggestRule::Field::LocatorAndPlace};

    r.stats = StatsSources{};
    const StatCell cw{.kind = StatCellKind::Count, .modes = {QStringLiteral("CW")}};
    const StatCell digital{.kind = StatCellKind::Count, .modes = {QStringLiteral("RTTY"), QStringLiteral("PSK")}};
    const StatCell phone{.kind = StatCellKind::Count, .modes = {QStringLiteral("SSB"), QStringLiteral("FM")}};
    // The total refers to columns 1 to 4 of its own row, so dupes are included: 10 CW, 2 digital,
    // 5 phone and 1 dupe give 18. A column inserted before it means renumbering these references.
    presets::nationalStatistics(r, {{"Band", 56}, {"CW", 50}, {"Digital", 50}, {"Phone", 50}, {"Dupe", 50}, {"Total", 50}},
                                presets::bandRows(kMoonBands),
                                {cw, digital, phone, StatCell::count(DupeFilter::Dupe),
                                 StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}})},
                                std::nullopt, true);

    // With the multiplier fixed at one, the points are already the total, which is why the score
    // line below can print them as such.
    r.score.points = PointsForm::P1PlusP2;
    r.score.multipliers = MultForm::One;
    r.score.lines = {ScoreLine{}, ScoreLine{.text = QStringLiteral("= %@ total points"),
                                            .args = {{ScoreValue::Points, NumberStyle::Grouped}}}};

    r.cabrillo = std::optional<CabrilloSpec>(moonCabrillo());
    r.cabrilloVersion = QStringLiteral("3.0");
    const QStringList notApplicable{QStringLiteral("Not applicable")};
    for (CabHeader h : {CabHeader::Category, CabHeader::Operator, CabHeader::Assisted, CabHeader::Power,
                        CabHeader::Transmitter, CabHeader::Overlay, CabHeader::Time, CabHeader::Certificate,
                        CabHeader::Station})
        r.cabLists[size_t(h)] = notApplicable;
    r.cabLists[size_t(CabHeader::Contest)] = {"MOON"};
    r.cabLists[size_t(CabHeader::Mode)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Band)] = {"2M", "6M", "432"};

    r.divergences = {
        {QStringLiteral("valid-locators"), QStringLiteral("a distance from any six received characters"),
         QStringLiteral("only between valid locators; a broken one scores 0")},
        {QStringLiteral("live-key-recount"),
         QStringLiteral("the full recount marks only calls whose band and exact mode repeat"),
         QStringLiteral("it replays the live key, so a single SSB and a single FM QSO of one call on a band "
                        "end as they were saved: the second a dupe")},
        {QStringLiteral("odx-km"), QStringLiteral("the summary's ODX prints the distance points as km"),
         QStringLiteral("it prints the points less one: the whole kilometres")},
    };
    return r;
}

// Filters before the common rating: "12 JO31AB" without a place gets empty points however valid
// the locator is.
Points Contest_Moon::rate(const C_QsoClass &qso) const
{
    // A QSO without the other station's place name scores nothing.
    if (qso.num3Rx.isEmpty())
        return {};
    return RuleDrivenModule::rate(qso);
}

std::optional<Alert> Contest_Moon::showAlertAfterStart()
{
    // Trimming comes first, because a leading blank would make the first section empty. "JO31AB
    // Bonn" yields JO31AB; an empty setting yields an empty text and so the warning.
    const QString sent = settings().value(QStringLiteral("ExchangeToSend")).trimmed();
    if (locatorHasForm(sent.section(u' ', 0, 0), LocatorForm::Six))
        return std::nullopt;
    return Alert{QStringLiteral("Your own locator is missing"),
                 QStringLiteral("Distances are counted from the locator you send. Enter your 6-character locator "
                                "and your place name (for example \"JO31AB Bonn\") as the exchange to send in the "
                                "contest settings: until then no QSO scores distance points.")};
}

// Returns an empty text for an empty log, without resources, or when the template cannot be read.
QString Contest_Moon::getSummary(const C_QsoList &qsos) const
{
    const ModuleContext &ctx = context();
    if (qsos.isEmpty() || !ctx.resources)
        return {};
    const std::optional<QByteArray> bytes = ctx.resources->bytes(QStringLiteral("MoonSummary.txt"));
    if (!bytes)
        return {};
    // Without a store, or when the count fails, the sheet is still filled, with 0 as its total.
    const std::optional<qint64> total = ctx.store ? ctx.store->countPoints_1() : std::nullopt;
    // The date is taken in UTC like the contest date in the sheet, so the two cannot differ by the
    // local time zone. The context's clock goes first, which lets a caller fix the day.
    const QDate today = (ctx.clock ? ctx.clock() : QDateTime::currentDateTimeUtc()).toUTC().date();
    return fillSummary(QString::fromUtf8(*bytes), qsos, settings().value(QStringLiteral("MyCallsign")),
                       total.value_or(0), today);
}

QString Contest_Moon::fillSummary(const QString &templateText, const C_QsoList &qsos, const QString &myCall,
                                  qint64 totalPoints, const QDate &today)
{
    // Guards what follows: with at least one QSO the loop is sure to set odx, and first() has an
    // element.
    if (qsos.isEmpty())
        return {};
    // valid leaves dupes out, the mode counters do not: three SSB QSOs with one dupe among them
    // give ssb 3 and valid 2.
    qint64 valid = 0, fm = 0, ssb = 0, data = 0, cw = 0;
    // Points into the caller's list, so it holds just as long as that list is left unchanged.
    const C_QsoClass *odx = nullptr;
    for (const C_QsoClass &q : qsos) {
        if (!q.dupe)
            ++valid;
        if (q.mode == QLatin1String("FM"))
            ++fm;
        else if (q.mode == QLatin1String("SSB"))
            ++ssb;
        else if (q.mode == QLatin1String("RTTY") || q.mode == QLatin1String("PSK"))
            ++data;
        else if (q.mode == QLatin1String("CW"))
            ++cw;
        // The highest points; of equal ones the earliest.
        if (!odx || q.points1 > odx->points1 || (q.points1 == odx->points1 && q.dateTime < odx->dateTime))
            odx = &q;
    }
    // The first in list order, not by time. It supplies the date and the category, while the own
    // locator and place come from the ODX record.
    const C_QsoClass &first = qsos.first();
    // The points are the whole kilometres plus one.
    const qint64 km = std::max<qint64>(0, odx->points1 - 1);
    // For the ODX, 351 points print as 350 km; 0 points print as 0 km, not -1.
    const std::pair<const char *, QString> values[] = {
        {"<dateContest>", summaryDate(first.dateTime.toUTC().date())},
        {"<myCall>", myCall},
        {"<category>", summaryCategory(first.band)},
        {"<myLocator>", odx->num2Tx},
        {"<myQth>", odx->num3Tx},
        {"<validQs>", QString::number(valid)},
        {"<fmQs>", QString::number(fm)},
        {"<ssbQs>", QString::number(ssb)},
        {"<dataQs>", QString::number(data)},
        {"<cwQs>", QString::number(cw)},
        {"<totalPts>", QString::number(totalPoints)},
        {"<odx>", QStringLiteral("%1, %2, %3 km").arg(odx->callsign, odx->locator).arg(km)},
        {"<dateSent>", summaryDate(today)},
    };
    QString out = templateText;
    // Replaces every occurrence of a placeholder; one that is not in the table stays in the text
    // as it is.
    for (const auto &[placeholder, value] : values)
        out.replace(QLatin1String(placeholder), value);
    return out;
}

} // namespace tvk::contest
