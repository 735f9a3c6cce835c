/*
 * Turns the DokTraits of a contest into candidates, banners, suggestions and frequency flags. A
 * received text goes from dokText() through classify(), whose result 0 or 1 selects pm1 or pm2 for
 * the rating and column m1 or m2 for the new-multiplier banner; -1 ends the path. The banner may
 * use a table of its own. The free functions in namespace dok hold no state and also supply
 * building blocks for the modules' rules.
 */
#include "contest/modules/national25/DokContest.h"

#include <utility>

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/CallHistory.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest::dok {

namespace {

bool dokCharMatches(QChar p, QChar c)
{
    switch (p.unicode()) {
    case u'#': return c.category() == QChar::Number_DecimalDigit;
    case u'@': return c.isLetter();
    case u'?': return true;
    default: return c == p;
    }
}

} // namespace

bool matchesPattern(const QString &pattern, const QString &text)
{
    // Taken first, because the repeat test below needs two characters and would leave a lone * as
    // a literal star.
    if (pattern == QLatin1String("*"))
        return !text.isEmpty();
    // "X*" at the end: any number (none included) of what X stands for.
    const bool repeats = pattern.size() >= 2 && pattern.endsWith(u'*');
    // For D#* fixed is 1 and the # at index 1 is the repeated character: D and D12 match, D1A
    // fails at the A. For F## fixed is 3 and the length must be exactly 3. The length test also
    // keeps text.at(i) within range in the first loop.
    const qsizetype fixed = repeats ? pattern.size() - 2 : pattern.size();
    if (repeats ? text.size() < fixed : text.size() != fixed)
        return false;
    for (qsizetype i = 0; i < fixed; ++i)
        if (!dokCharMatches(pattern.at(i), text.at(i)))
            return false;
    // Without a repeat the lengths are equal here, so this loop does not run and pattern.at(fixed)
    // is not read past the end.
    for (qsizetype i = fixed; i < text.size(); ++i)
        if (!dokCharMatches(pattern.at(fixed), text.at(i)))
            return false;
    return true;
}

int classify(const DokTable &table, const QString &text, qint64 adif)
{
    for (const DokRow &row : table) {
        const bool hit = row.codes.isEmpty() ? matchesPattern(row.pattern, text) : row.codes.contains(text);
        if (!hit)
            continue;
        // A German-only row that matches ends the search for other stations too; later rows are
        // not tried.
        if (row.germanOnly && adif != 230)
            return -1;
        return row.mult;
    }
    return -1;
}

bool inSpans(const std::vector<FreqSpan> &spans, double kHz, const QString &mode)
{
    for (const FreqSpan &s : spans) {
        if (!s.mode.isEmpty() && s.mode != mode)
            continue;
        // With the span 3500 to 3510 and toOpen set, 3509.9 lies inside and 3510 outside.
        const bool aboveFrom = s.fromOpen ? kHz > s.from : kHz >= s.from;
        const bool belowTo = s.toOpen ? kHz < s.to : kHz <= s.to;
        if (aboveFrom && belowTo)
            return true;
    }
    return false;
}

void serialAndDokExchange(ContestRules &rules)
{
    rules.exchange.sent = engine::SentSpec{.counter = engine::SerialCounter::Log,
                                           .serialWidth = 3,
                                           .pieces = {{engine::SentPieceKind::Serial, {}},
                                                      {engine::SentPieceKind::Literal, QStringLiteral(" ")},
                                                      {engine::SentPieceKind::Ets, {}}},
                                           .dropSeparatorBeforeEmpty = true};
    // trimWriteBack is set for the received side alone; the sent text stays as it was built.
    rules.exchange.splitRx = engine::SplitSpec{.form = engine::SplitForm::FirstLast, .trimWriteBack = true};
    rules.exchange.splitTx = engine::SplitSpec{.form = engine::SplitForm::FirstLast};
}

Alert oneClassPerLogAlert()
{
    return {QStringLiteral("Achtung"), QStringLiteral("Es kann pro Logbuch-Datei nur in einer Klasse geloggt werden!")};
}

engine::CabrilloSpec dokCabrillo()
{
    using engine::CabSource;
    using engine::cabField;
    engine::CabrilloSpec shape = engine::referenceCabrillo();
    // Order and number of these fields matter to callers: the Hamburg rules pick them by index.
    shape.fields = {
        cabField(CabSource::OwnCall, 44),
        cabField(CabSource::RstTx, 48, 3, 4),
        cabField(CabSource::Num1Tx, 60),
        cabField(CabSource::Callsign, 74),
        cabField(CabSource::RstRx, 78, 3, 4),
        cabField(CabSource::Num1Rx, 0),
    };
    return shape;
}

} // namespace tvk::contest::dok

namespace tvk::contest {

// The traits are fixed at construction. A module whose classes depend on a setting overrides
// dokClasses().
DokContestModule::DokContestModule(const ModuleContext &ctx, Builder builder, dok::DokTraits traits)
    : RuleDrivenModule(ctx, std::move(builder)), m_traits(std::move(traits))
{
}

QString DokContestModule::dokText(const C_QsoClass &qso) const
{
    switch (m_traits.field) {
    case dok::DokField::NumAllRx: return qso.numAllRx;
    case dok::DokField::Num1Rx: return qso.num1Rx;
    case dok::DokField::Num2Rx: return qso.num2Rx;
    }
    return qso.numAllRx;
}

void DokContestModule::candidates(C_QsoClass &qso, Site) const
{
    // Cleared before the tests, so that an early return leaves no candidate from an earlier text
    // or band.
    qso.pm1 = qso.pm2 = qso.pm3 = engine::noValue();
    const QString text = dokText(qso);
    if (text.isEmpty() || !onDokBand(qso))
        return;
    if (!m_traits.modes.isEmpty() && !m_traits.modes.contains(qso.mode))
        return;
    const int k = dok::classify(dokClasses(), text, qso.adif);
    if (k == 0)
        qso.pm1 = text;
    else if (k == 1)
        qso.pm2 = text;
}

Banner DokContestModule::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (onDokBand(qso))
        return {};
    qso.pm1 = qso.pm2 = engine::noValue();
    return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
}

// Expects k to be 0 or 1, as a negative k would be looked up in m2; checkAfterNumRx filters it
// out.
Banner DokContestModule::newDokBanner(int k, const QString &text, const C_QsoClass &qso) const
{
    const QString column = k == 0 ? QStringLiteral("m1") : QStringLiteral("m2");
    return national::newUnlessHeld(*context().store, column, text, qso, m_traits.newOnBand, m_traits.newText);
}

BannerReply DokContestModule::checkAfterNumRx(C_QsoClass &qso)
{
    const QString text = dokText(qso);
    // Without the length test a single typed F could fall through to a * row and be announced.
    if (text.size() < 2 || text == QLatin1String("NM"))
        return Banner{};
    const int k = dok::classify(m_traits.bannerClasses.empty() ? dokClasses() : m_traits.bannerClasses, text, qso.adif);
    if (k < 0)
        return Banner{};
    return newDokBanner(k, text, qso);
}

BannerReply DokContestModule::checkForCallsign(C_QsoClass &qso)
{
    // callKey should name the same columns as the dupeKey in the module's rules, or this banner
    // and the dupe rating disagree.
    return national::callBanner(*context().store, qso, onDokBand(qso), m_traits.callKey);
}

std::optional<QString> DokContestModule::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (qso.adif != 230)
        return m_traits.suggest.nonGerman;
    if (qso.callsign.isEmpty())
        return engine::noValue();
    // The log comes before the call-history table, and its first QSO with the call decides, on
    // whichever band it was made.
    if (m_traits.suggest.fromLog) {
        const std::optional<C_QsoList> earlier = firstQsoOfCall(qso.callsign);
        if (earlier && !earlier->isEmpty())
            return m_traits.suggest.logDokPart ? earlier->first().num2Rx : earlier->first().numAllRx;
    }
    // The pointer is tested because the context may carry no call-history table.
    if (useCheatDb() && context().cheat)
        if (std::optional<QString> known = context().cheat->suggestion(CheatTable::Dl, qso.callsign))
            return known;
    return engine::noValue();
}

bool DokContestModule::frequencyOutOfContest(double kHz, const QString &mode) const
{
    // An empty list flags nothing, which is how the VHF module leaves its bands unmarked.
    return dok::inSpans(m_traits.flagged, kHz, mode);
}

} // namespace tvk::contest
