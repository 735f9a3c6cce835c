/*
 * Runs a two-band phone contest whose multipliers are cities from a list file and whose score is
 * formed band by band. The constructor loads the list once. For a QSO, split separates the number
 * from the city, candidates and rate work on those parts, and a credited city ends up in m1. The
 * score lines and the claimed score query the log through bandFigures, while getSummary works out
 * its figures from the QSOs handed to it. Points and cities have to stay apart per band until they
 * are multiplied.
 */
#include "contest/modules/national26/Contest_Frisian11.h"

#include <QByteArray>

#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QString kFrisianListFile = QStringLiteral("Frisian_Cities.txt");
const QStringList kFrisianBands{QStringLiteral("80m"), QStringLiteral("2m")};
constexpr qint64 kFrisianNetherlands = 263;

// The head, the declaration and the log of one band.
QString frisianBandPart(const QString &band, const QString &myCall, const C_QsoList &qsos)
{
    qint64 dupes = 0, points = 0, cities = 0;
    // A filled m1 marks a credited city, so counting these QSOs counts the band's multipliers.
    // Dupes are counted apart but remain in the QSO total below.
    for (const C_QsoClass &q : qsos) {
        dupes += q.dupe ? 1 : 0;
        points += q.points1;
        cities += q.m1.isEmpty() ? 0 : 1;
    }
    QString out = QStringLiteral("\n\n\n");
    out += QStringLiteral("Frisian Eleven Cities Contest %1 %2 \n\n").arg(band, myCall);
    out += QStringLiteral("Total QSOs %1:    %2 \n").arg(band).arg(qsos.size());
    out += QStringLiteral("Dupe QSOs %1:     %2 \n").arg(band).arg(dupes);
    out += QStringLiteral("QSO points %1:    %2 \n").arg(band).arg(points);
    out += QStringLiteral("Multipliers %1:   %2 \n\n").arg(band).arg(cities);
    out += QStringLiteral("Total points: %1: %2 \n").arg(band).arg(points * cities);
    out += QStringLiteral("\n\n\n");
    out += QStringLiteral("I declare that this station was operated strictly in accordance with the Rules and SPIRIT "
                          "of the Contest.I agree that the decision of the Contests Manager shall be final in all "
                          "cases of dispute.");
    out += QStringLiteral("\n\n\n\n\n\n");
    out += Contest_Frisian11::makeLogAsText(qsos);
    return out;
}

} // namespace

Contest_Frisian11::Contest_Frisian11(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    const std::optional<QByteArray> bytes = ctx.resources ? ctx.resources->bytes(kFrisianListFile) : std::nullopt;
    if (!bytes) {
        qWarning().noquote() << QStringLiteral("Can't read '%1'").arg(kFrisianListFile);
        // Both the text and the cities stay empty, so no QSO can bring a multiplier, while rate
        // still gives points because it doesn't use the list.
        return;
    }
    m_listText = QString::fromUtf8(*bytes);
    m_cities = citiesFrom(*bytes);
}

QStringList Contest_Frisian11::citiesFrom(const QByteArray &bytes)
{
    QStringList cities;
    for (const QString &line : QString::fromUtf8(bytes).split(u'\n')) {
        // Trimming also removes the CR of a CRLF line end, which would otherwise keep a city from
        // matching; blanks inside a name stay.
        const QString city = line.trimmed();
        if (!city.isEmpty())
            cities << city;
    }
    return cities;
}

ContestRules Contest_Frisian11::rules(const Settings &)
{
    ContestRules r = presets::national26();
    r.id.contestName = QStringLiteral("The Frisian Eleven Cities Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_Frisian_Autosave");
    r.id.adifName = QStringLiteral("FRISIAN11");
    // No Cabrillo: the summary is the entry.
    r.id.ops = {Op::Summary};
    r.caps.canExportCabrillo = false;
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.supportsShowAllMulti1 = true;
    r.exchange.splitRx.trimWriteBack = true;
    r.exchange.splitTx.form = SplitForm::TwoParts;
    // Off the bands or outside phone a QSO scores nothing and is never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = kFrisianBands;
    r.gate.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    r.dupeKey = Key::callBand();
    // The city candidate is the module's own (the list decides it).
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.banners.refusals.enabled = true;
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst};
    r.score.claimOperation = true;
    r.stats = StatsSources{};
    StatCell points = StatCell::points1();
    presets::nationalStatistics(r, {{"Band", 60}, {"Multi", 50}, {"QSOs", 50}, {"Points", 50}, {"Dupes", 50}, {"Total", 48}},
                                presets::bandRows(kFrisianBands),
                                {presets::creditedAny(0), StatCell::count(), points, StatCell::count(DupeFilter::Dupe),
                                 StatCell::sumOf({{-1, 2}, {-1, 4}})},
                                std::nullopt, true);
    r.tables[0] = TableSpec::perBand(QStringLiteral("Multiplier"), QsoColumn::M1, kFrisianBands, 3);
    // An empty optional leaves the contest without a Cabrillo layout, whatever the preset holds.
    r.cabrillo = std::optional<CabrilloSpec>{};
    r.divergences = {{QStringLiteral("claim-from-log"), QStringLiteral("the claimed score is all points times all cities"),
                      QStringLiteral("the sum over the bands of each band's points times its cities, as the score "
                                     "lines show")},
                     {QStringLiteral("one-list-policy"), QStringLiteral("a list line with a CR or blanks matches no city"),
                      QStringLiteral("CR and blanks around a line are dropped")}};
    return r;
}

void Contest_Frisian11::split(C_QsoClass &qso) const
{
    RuleDrivenModule::split(qso);
    // The first word, then the rest: a city may hold blanks.
    const qsizetype blank = qso.numAllRx.indexOf(u' ');
    // Reset first, so that an exchange without a blank has no city and keeps the num1Rx the base
    // class set.
    qso.num2Rx = noValue();
    if (blank >= 0) {
        qso.num1Rx = qso.numAllRx.left(blank);
        // Only leading blanks go: with two blanks after the number, 14  NEW TOWN becomes 14 and
        // NEW TOWN, its inner blank kept.
        QString rest = qso.numAllRx.mid(blank + 1);
        while (rest.startsWith(u' '))
            rest.remove(0, 1);
        qso.num2Rx = rest;
    }
}

void Contest_Frisian11::candidates(C_QsoClass &qso, Site) const
{
    // Clears all three first, so a QSO edited into one without a city doesn't keep its earlier
    // candidate. The number is compared as text, so 14 matches and 014 does not.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!inContest(qso) || qso.adif != kFrisianNetherlands || qso.num1Rx != QLatin1String("14"))
        return;
    // The list entry is upper-cased but the received city isn't, so num2Rx has to be in capitals
    // already to match. The candidate is stored in that same spelling.
    for (const QString &city : m_cities)
        if (city.toUpper() == qso.num2Rx) {
            qso.pm1 = qso.num2Rx;
            return;
        }
}

Points Contest_Frisian11::rate(const C_QsoClass &qso) const
{
    const bool meDutch = settings().integer(QStringLiteral("MyDxccAdif")) == kFrisianNetherlands;
    const bool workedDutch = qso.adif == kFrisianNetherlands;
    // Between two Dutch stations equal numbers give 1 point and different ones 5, for example 14
    // sent and 7 received; if either is missing there is nothing to compare and the QSO gets 0.
    if (meDutch && workedDutch) {
        if (qso.num1Rx.isEmpty() || qso.num1Tx.isEmpty())
            return {};
        return {qso.num1Rx == qso.num1Tx ? 1 : 5, 0};
    }
    // Exactly one Dutch side gives 2 points; two stations outside the Netherlands give each other
    // none.
    return {meDutch != workedDutch ? 2 : 0, 0};
}

BannerReply Contest_Frisian11::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.adif != kFrisianNetherlands || qso.num1Rx != QLatin1String("14") || qso.num2Rx.size() < 2)
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.num2Rx, qso, true,
                                   QStringLiteral("*** New Multiplier ***"));
}

std::optional<std::pair<qint64, qint64>> Contest_Frisian11::bandFigures(const QString &band) const
{
    C_LogModel &store = *context().store;
    // SQL's sum over no rows is NULL; IFNULL turns it into 0, so a band without QSOs has a figure
    // like the others.
    const std::optional<qint64> points =
        store.countFromQuery(QStringLiteral("SELECT IFNULL(sum(p1), 0) FROM logbook WHERE band = ?"), {band});
    const std::optional<qint64> cities = store.countFromQuery(
        QStringLiteral("SELECT count(*) FROM logbook WHERE band = ? AND ") + C_LogModel::hasValue(QStringLiteral("m1")),
        {band});
    if (!points || !cities)
        return std::nullopt;
    return std::pair{*points, *cities};
}

QStringList Contest_Frisian11::getScroreLines()
{
    QStringList lines;
    for (const QString &band : kFrisianBands) {
        const auto figures = bandFigures(band);
        if (!figures || figures->first < 1) {
            // An empty line keeps the band's place, so the 2 m figure stays second even when 80 m
            // has no points.
            lines << QString();
            continue;
        }
        const QString text = band == QLatin1String("80m") ? QStringLiteral("Total points 80m: %1")
                                                          : QStringLiteral("Total points 2m:  %1");
        lines << text.arg(figures->first * figures->second);
    }
    return lines;
}

qint64 Contest_Frisian11::getClaimedScore()
{
    // Each band on its own, as the score lines show it.
    qint64 claimed = 0;
    // With 50 points and 4 cities on 80 m and 12 points and 2 cities on 2 m the claim is 200 + 24
    // = 224, not 62 x 6 = 372. A band whose query fails adds nothing.
    for (const QString &band : kFrisianBands)
        if (const auto figures = bandFigures(band))
            claimed += figures->first * figures->second;
    return claimed;
}

QString Contest_Frisian11::getSummary(const C_QsoList &qsos) const
{
    const QString myCall = settings().value(QStringLiteral("MyCallsign"));
    C_QsoList perBand[2];
    for (const C_QsoClass &q : qsos)
        for (int b = 0; b < 2; ++b)
            if (q.band == kFrisianBands.at(b))
                perBand[b] << q;
    QString out;
    if (!perBand[0].isEmpty())
        out += frisianBandPart(kFrisianBands.at(0), myCall, perBand[0]);
    // Twelve line breaks are written even if a band is empty, so a log without QSOs on either band
    // still gives a text of blank lines.
    out += QStringLiteral("\n\n\n").repeated(4);
    if (!perBand[1].isEmpty())
        out += frisianBandPart(kFrisianBands.at(1), myCall, perBand[1]);
    return out;
}

QString Contest_Frisian11::makeLogAsText(const C_QsoList &qsos)
{
    QString out;
    for (const C_QsoClass &q : qsos) {
        out += q.dateTime.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ';
        out += q.callsign.leftJustified(12, u' ');
        // Pads by the size of the frequency so that the columns line up: 3650 gets two blanks,
        // 144300 none.
        if (q.qrg < 10000)
            out += u' ';
        if (q.qrg < 100000)
            out += u' ';
        out += q.qrgString + u' ';
        // A two-character report such as 59 gets a blank to take the same width as 599.
        out += (q.rstTx.size() == 2 ? QStringLiteral(" ") : QString()) + q.rstTx + u' ';
        out += q.num1Tx + u' ';
        out += q.num2Tx + u' ';
        out += (q.rstRx.size() == 2 ? QStringLiteral(" ") : QString()) + q.rstRx + u' ';
        out += q.num1Rx.leftJustified(4, u' ');
        out += q.num2Rx.leftJustified(15, u' ');
        out += QStringLiteral(" %1 \n").arg(q.points1);
    }
    return out;
}

} // namespace tvk::contest
