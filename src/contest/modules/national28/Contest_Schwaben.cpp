/*
 * Rates QSOs by the received DOK, with higher points for bonus DOKs and for listed member calls.
 * The constructor reads the member list once, and rate() looks calls up in it. split() cuts the
 * received text into num1Rx and num2Rx, and has to run before rate(), updateStates() or the
 * locator test can trust those parts. The band decides whether a locator belongs to the exchange,
 * which the fixed rules cannot express, so the overrides add that step.
 */
#include "contest/modules/national28/Contest_Schwaben.h"

#include <QDebug>

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetContestFrame.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kSchwabenBands{"80m", "40m", "2m", "70cm"};
const QString kSchwabenMemberFile = QStringLiteral("Schwaben_Members.txt");

// Sending, splitting and validating all ask this one test, so they agree on which bands carry a
// locator.
bool schwabenLocatorBand(const QString &band) { return band == QLatin1String("2m") || band == QLatin1String("70cm"); }

// The integer a text starts with (blanks and a sign allowed first); 0 when it starts with none.
qint64 schwabenLeadingInteger(const QString &text)
{
    // Examples: " 12A" gives 12, "-5x" gives -5, while "P12" and a lone "+" give 0. A text of
    // zeros gives 0 as well, so the result alone does not tell "000" from a text without a number.
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    const qsizetype digitsFrom = end;
    // isDigit() also accepts digits of other scripts; the second test keeps the run to 0 to 9.
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
        ++end;
    if (end == digitsFrom)
        return 0;
    // toLongLong() returns 0 when the number is too large for 64 bits.
    return t.left(end).toLongLong();
}

} // namespace

Contest_Schwaben::Contest_Schwaben(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // No resources and an unreadable file end the same way: a warning is logged and the set stays
    // empty. The module still works, but ten points can then be reached only through the "/T"
    // ending.
    const std::optional<QByteArray> bytes = ctx.resources ? ctx.resources->bytes(kSchwabenMemberFile) : std::nullopt;
    if (!bytes)
        qWarning().noquote() << QStringLiteral("Can't read '%1'").arg(kSchwabenMemberFile);
    m_members = memberCallsFrom(bytes);
}

QSet<QString> Contest_Schwaben::memberCallsFrom(const std::optional<QByteArray> &bytes)
{
    QSet<QString> calls;
    if (!bytes)
        return calls;
    // Letter case is kept as in the file, and rate() compares whole calls exactly. A call listed
    // twice is held once, as this is a set.
    for (const QString &line : QString::fromUtf8(*bytes).split(u'\n')) {
        const QString call = line.trimmed();
        if (!call.isEmpty())
            calls.insert(call);
    }
    return calls;
}

bool Contest_Schwaben::isBonusDok(const QString &dok)
{
    // "T" and "T01" pass, "T012" is too long, and "t01" fails because the comparison is
    // case-sensitive.
    return dok == QLatin1String("Z30") || (dok.startsWith(u'T') && dok.size() <= 3);
}

ContestRules Contest_Schwaben::rules(const Settings &)
{
    ContestRules r = presets::frame28();
    r.id.contestName = QStringLiteral("Schwaben Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_Schwaben_Autosave");
    r.id.adifName = QStringLiteral("Schwaben Contest");
    // Goes with the updateStates() override below, which fills the state of logged QSOs.
    r.id.ops.insert(Op::UpdateStates);
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;

    // A repeat in the same mode on the same band is a dupe, on a contest band or not.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kSchwabenBands;
    // With the mode in the key, one station can count in CW, SSB and FM on the same band without
    // being a dupe.
    r.dupeKey = Key::callBandMode();
    r.banners.afterRx = BannerTexts::AfterRx::EmptyText;

    // The DOK, or a serial without one; the locator follows on 2 m and 70 cm
    // (nextNumberToSendFor).
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .serialWidth = 3,
                               .pieces = {{SentPieceKind::Ets, {}}},
                               .serialWhenEtsShorterThan = 1};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::FirstLast};
    // The received form depends on the band, so the rule takes the whole text and split() cuts it
    // again on the locator bands.
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Whole};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst,
                            .fallback = SuggestRule::Fallback::Empty,
                            .cheat = CheatTable::Dl,
                            .onlyEntities = {230},
                            .entitiesForEverySource = true};

    r.score.lines = {ScoreLine{QStringLiteral("%lu Total points"), {{ScoreValue::Points}}}, ScoreLine{}};
    r.stats = presets::frame28Sources();
    using C = StatCell;
    auto inMode = [](const char *mode) {
        C c = C::count();
        c.modes = {QString::fromLatin1(mode)};
        return c;
    };
    // Columns 1 to 3 are the mode counts, so Total leaves the dupes out: 10 CW, 5 SSB, 2 FM and 1
    // dupe show 17.
    presets::frame28Statistics(r, {"Band", "CW", "SSB", "FM", "Dupes", "Total"}, presets::bandRows(kSchwabenBands),
                               {inMode("CW"), inMode("SSB"), inMode("FM"), C::count(DupeFilter::Dupe),
                                C::sumOf({{-1, 1}, {-1, 2}, {-1, 3}})});

    CabrilloSpec line = presets::frame28Cabrillo();
    // FM has no entry and goes out as " PH ", together with SSB.
    line.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                  {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                  {QStringLiteral("PSK"), QStringLiteral(" PS ")}};
    line.otherMode = QStringLiteral(" PH ");
    // The sent exchange is written as one field because it has one part or two depending on the
    // band.
    CabField sent = cabField(CabSource::NumAllTx, 61);
    sent.trailingBlank = true;
    line.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4), sent,
                   cabField(CabSource::Callsign, 75), cabField(CabSource::RstRx, 79, 3, 4),
                   cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLocationHint = QStringLiteral("DOK");
    r.cabLists[size_t(CabHeader::Contest)] = {"Schwaben Contest"};
    r.cabLists[size_t(CabHeader::Category)] = {"A: KW-SSB", "B: KW-CW", "C: KW-Mixed (SSB,CW)", "D: UKW",
                                               "Checklog"};

    r.divergences = {
        {QStringLiteral("clear-unproduced-parts"),
         QStringLiteral("a one-part sent exchange keeps the second part of an earlier text"),
         QStringLiteral("the sent second part is cleared, as is the received one off 2 m and 70 cm")},
        {QStringLiteral("call-history-read-only"), QStringLiteral("the program's data folder is made when the module starts"),
         QStringLiteral("the call-history file is only read; a missing file creates nothing")},
    };
    return r;
}

std::optional<QString> Contest_Schwaben::nextNumberToSendFor(const C_QsoClass &qso)
{
    std::optional<QString> text = RuleDrivenModule::nextNumberToSendFor(qso);
    // A station without a DOK sends its serial and locator there too, as a
    // valid exchange on these bands needs the locator.
    if (text && schwabenLocatorBand(qso.band))
        *text += u' ' + settings().value(QStringLiteral("MyLocator"));
    return text;
}

void Contest_Schwaben::split(C_QsoClass &qso) const
{
    // The base has to go first, as it fills the parts by the Whole rule and would otherwise
    // overwrite the two set below. On 70cm "P12 JN48AA" ends as "P12" and "JN48AA".
    RuleDrivenModule::split(qso);
    if (schwabenLocatorBand(qso.band)) {
        const SplitParts parts = splitExchange(SplitSpec{.form = SplitForm::TwoParts}, qso.numAllRx, false);
        qso.num1Rx = parts.p1;
        qso.num2Rx = parts.p2;
    }
}

bool Contest_Schwaben::m1IsValidForQso(C_QsoClass &qso)
{
    // On 80m and 40m no locator is expected, so the QSO passes without being split.
    if (!schwabenLocatorBand(qso.band))
        return true;
    // Only exactly two parts fill the locator; anything else leaves it empty.
    split(qso);
    return locatorHasForm(qso.num2Rx, LocatorForm::Six);
}

Points Contest_Schwaben::rate(const C_QsoClass &qso) const
{
    // The DOK is tested before the call: a listed member sending "P12" gets 1 point, not 10. With
    // "T01" the same member gets 10, and a station neither listed nor signing "/T" gets 5.
    if (!isBonusDok(qso.num1Rx))
        return {1, 0};
    if (qso.callsign.endsWith(QLatin1String("/T")) || m_members.contains(qso.callsign))
        return {10, 0};
    return {5, 0};
}

void Contest_Schwaben::updateStates(C_QsoList &qsos)
{
    // A leading number marks a serial: "012" reads as 12 and is skipped, while "P12" reads as 0
    // and is taken as a DOK. The state receives the whole received text, not just its first part.
    for (C_QsoClass &q : qsos)
        if (q.adif == 230 && schwabenLeadingInteger(q.num1Rx) == 0)
            q.state = q.numAllRx;
}

bool Contest_Schwaben::frequencyOutOfContest(double kHz, const QString &mode) const
{
    // These ranges are the parts outside the contest, so a hit is returned without negation: CW on
    // 3570 kHz gives true, on 3530 kHz false. A frequency on 2m or 70cm lies in none of them.
    if (mode == QLatin1String("CW"))
        return presets::insideAnyRange(kHz, {{3560, 3800}, {7040, 7200}});
    if (mode == QLatin1String("SSB"))
        return presets::insideAnyRange(kHz, {{3650, 3700}, {7080, 7140}});
    return false;
}

} // namespace tvk::contest
