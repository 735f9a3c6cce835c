/*
 * Builds the rules of a contest in which a station counts once over all bands and modes, and takes
 * apart an exchange typed into one field. The received exchange is tidied and copied to num1Rx,
 * and its last piece becomes the section in pm1; the sent one is parted into the serial and the
 * rest. ssAllowed() is the common test of band and entity for candidates, contest membership and
 * the call banners. The section list loaded by the constructor serves validity and help, so
 * finding a candidate does not depend on it.
 */
#include "contest/modules/qp30/Contest_ARRL_SS.h"

#include "contest/engine/ExchangeKit.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Used by ssAllowed() and by the gate in rules(), so banners and scoring go by the same bands.
const QStringList kSsBands = presets::sixContestBands();

const Banner kSsRefused{QStringLiteral("*** QSO is not allowed ***"), Colour::Red};

bool ssAllowed(const C_QsoClass &qso) { return kSsBands.contains(qso.band) && inEntitySet(qso.adif, EntitySet::WVe); }

} // namespace

Contest_ARRL_SS::Contest_ARRL_SS(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without resources m_sections stays as default-constructed; candidates() and the banners work
    // without it.
    if (ctx.resources)
        m_sections = loadCodeList(*ctx.resources, national::arrlSections());
}

QString Contest_ARRL_SS::normalisedExchange(const QString &text)
{
    // "123 A  72 CT " becomes "123 A 72 CT": the empty parts made by double and trailing blanks
    // are dropped before joining.
    return text.split(u' ', Qt::SkipEmptyParts).join(u' ');
}

QString Contest_ARRL_SS::lastPiece(const QString &text)
{
    const qsizetype blank = text.lastIndexOf(u' ');
    // In "72 CT" the blank is at 2, so mid(3) gives "CT"; in "72 CT " it is at 5 and mid(6) gives
    // an empty text.
    return blank < 0 ? text : text.mid(blank + 1);
}

void Contest_ARRL_SS::normaliseReceived(C_QsoClass &qso)
{
    // Tidying a tidied text changes nothing, so the several callers may run this repeatedly on the
    // same QSO.
    qso.numAllRx = normalisedExchange(qso.numAllRx);
    qso.num1Rx = qso.numAllRx;
}

ContestRules Contest_ARRL_SS::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("ARRL_SS_Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ARRL_SS_Autosave");
    // The phone name is the fixed one; adifNameForMode() gives the CW name for a CW QSO.
    r.id.adifName = QStringLiteral("ARRL-SS-SSB");
    // The whole exchange is typed into one field.
    r.caps.allowSpacesRx = r.caps.allowSpacesTx = true;
    r.caps.supportsShowAllMulti1 = true;
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("ARRL-SS-SSB"),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    // The serial, a blank and the fixed text (a blank alone when there is none).
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .pieces = {{SentPieceKind::Serial, {}},
                                          {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::Ets, {}}}};
    // A station counts once in the contest: the dupe test comes before the
    // band and entity test.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kSsBands;
    // Band and mode are not in the key, so a station worked on 80m is a dupe on 20m as well.
    r.dupeKey = Key::callOnly();
    r.points = PointRule::constant(2);
    // The section, once in the contest; a dupe may bring it.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::wholeLog()};
    r.stats = StatsSources{};
    using C = StatCell;
    // sumOf() counts columns from the label column as 0, so 2 and 3 are QSOs and Dupes: 40 and 3
    // show a total of 43. A column inserted before them shifts these numbers.
    r.statistics.layout.columns = {{"", 70}, {"Sections", 60}, {"QSOs", 60}, {"Dupes", 60}, {"Total", 57}};
    r.statistics.layout.rows = {StatRow{.label = QStringLiteral("All:"),
                                        .cells = {presets::creditedAny(0), C::count(), C::count(DupeFilter::Dupe),
                                                  C::sumOf({{-1, 2}, {-1, 3}})}}};
    TableSpec sections = TableSpec::singleCount(QStringLiteral("Section"), QsoColumn::M1);
    sections.columns.front().title = QStringLiteral("All");
    r.tables[0] = sections;
    // After the own call: the sent exchange from column 43, the call from
    // 58, the received exchange from 70; no report.
    CabrilloSpec line;
    line.modes = standardCabrilloModes();
    // The number is the column up to which a field is padded, and the last field needs none. The
    // sent exchange has columns 43 to 57, so up to 14 characters leave a blank before the call.
    line.fields = {cabField(CabSource::OwnCall, 42), cabField(CabSource::NumAllTx, 57),
                   cabField(CabSource::Callsign, 69), cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLocationHint = QStringLiteral("ARRL or RAC Section");
    r.cabLists[size_t(CabHeader::Contest)] = {"ARRL-SS-CW", "ARRL-SS-SSB"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.cabLists[size_t(CabHeader::Station)] = {"FIXED", "SCHOOL"};
    r.divergences = {
        {QStringLiteral("edit sheet tidies the exchange"),
         QStringLiteral("the edit sheet hands the exchange over as typed, so one edited to end in a blank loses its "
                        "section"),
         QStringLiteral("the edit sheet tidies the exchange as the entry field does; the section stays")},
        {QStringLiteral("Cabrillo fields kept apart"),
         QStringLiteral("an own call of 12 or more characters or a sent exchange of 15 or more runs into the next "
                        "Cabrillo field"),
         QStringLiteral("one blank always separates two fields")}};
    return r;
}

void Contest_ARRL_SS::split(C_QsoClass &qso) const
{
    normaliseReceived(qso);
    makeNumTxInfos(qso);
}

void Contest_ARRL_SS::makeNumTxInfos(C_QsoClass &qso) const
{
    // The serial is the first field, the rest the fixed part.
    qso.numAllTx = normalisedExchange(qso.numAllTx);
    // "15 B 72 CT" gives "15" in num1Tx and "B 72 CT" in num2Tx. takeFirst() also removes the
    // serial from the list, and it must not be called on an empty one.
    QStringList fields = qso.numAllTx.split(u' ', Qt::SkipEmptyParts);
    if (!fields.isEmpty())
        qso.num1Tx = fields.takeFirst();
    qso.num2Tx = fields.join(u' ');
}

void Contest_ARRL_SS::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    // Takes numAllRx as it stands, so split() has to have tidied it before: with a trailing blank
    // the section would be empty.
    if (ssAllowed(qso))
        qso.pm1 = lastPiece(qso.numAllRx);
}

bool Contest_ARRL_SS::inContest(const C_QsoClass &qso) const { return ssAllowed(qso); }

void Contest_ARRL_SS::makePossMultiInfos(C_QsoClass &qso) const
{
    // The section is the last piece of the exchange as handed in, before
    // the blanks are tidied.
    const QString section = lastPiece(qso.numAllRx);
    // Must come after lastPiece(): once tidied, "72 CT " would give "CT" instead of the empty text
    // that the typed blank stands for here.
    normaliseReceived(qso);
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (ssAllowed(qso))
        qso.pm1 = section;
}

Banner Contest_ARRL_SS::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (ssAllowed(qso))
        return {};
    // Removes a section found earlier, so that a refused QSO shows no candidate.
    qso.pm1 = qso.pm2 = noValue();
    return kSsRefused;
}

BannerReply Contest_ARRL_SS::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // A call ending in "/MM" loses its section but still goes through the band and entity test
    // below.
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    // The banner asks band and entity before the dupe, the reverse of r.gateOrder: a station
    // already worked shows the refusal on a band outside the list.
    if (!ssAllowed(qso))
        return kSsRefused;
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

BannerReply Contest_ARRL_SS::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.numAllRx.size() < 2)
        return Banner{};
    normaliseReceived(qso);
    // Neither the section list nor the band and entity are asked here.
    const QString section = lastPiece(qso.numAllRx);
    const std::optional<bool> held = national::logHolds(*context().store, {QStringLiteral("m1")}, {section});
    // The new-section banner needs a definite "not in the log"; when the lookup gives no answer,
    // the empty banner is returned.
    if (held && !*held)
        return Banner{QStringLiteral("*** New Section ***"), Colour::Green};
    return Banner{};
}

bool Contest_ARRL_SS::m1IsValidForQso(C_QsoClass &qso)
{
    normaliseReceived(qso);
    const QStringList fields = qso.numAllRx.split(u' ', Qt::SkipEmptyParts);
    // Four fields are enough, so "12 A 72 CT" passes without a call if CT is listed. The size test
    // comes first because last() needs a list that is not empty.
    return fields.size() >= 4 && m_sections.admits(fields.last());
}

QString Contest_ARRL_SS::adifNameForMode(const QString &mode) const
{
    // Any mode other than "CW" takes the phone name.
    return mode == QLatin1String("CW") ? QStringLiteral("ARRL-SS-CW") : QStringLiteral("ARRL-SS-SSB");
}

std::optional<QString> Contest_ARRL_SS::help_AllMultis_1() const
{
    return listHelpText(national::arrlSections(), m_sections);
}

} // namespace tvk::contest
