/*
 * Supplies the rules, entry banners and exchange checks for a contest whose multipliers are
 * Australian shires and, on the VK side, zones too. sharedRules() builds the rule set for one
 * side, while WavksModule reads the shire file once when constructed and answers the questions
 * asked during entry from that text. The banner methods judge the band first or the entity first,
 * depending on the method, and then ask the log through creditHeld() or dupeOrNeeded(). The
 * m_vkSide flag decides which entities are accepted and whether the sent shire is part of a
 * lookup.
 */
#include "contest/modules/national29/WavksContest.h"

#include <QDebug>
#include <QStringList>

#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetFrame29.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"
#include "reference/BandData.h"

namespace tvk::contest::wavks {

namespace {

const QStringList &wavksBands()
{
    static const QStringList list = presets::fiveContestBands();
    return list;
}

engine::TableSpec wavksTable(const QString &title, engine::QsoColumn column, engine::TableOrder order)
{
    engine::TableSpec t;
    t.title = title;
    t.column = column;
    t.order = order;
    t.divisor = 6;
    // Both columns of a band share key and title and differ in mode and mark bit, so the bits can
    // add up: CW alone is 1, SSB alone is 2, and both give 1 + 2 = 3, shown as "C+S". A third mode
    // would need bit 4 and texts for the new sums.
    for (const QString &band : wavksBands()) {
        const QString key = reference::BandData::keyForBand(band);
        t.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = {"CW"}, .markBit = 1});
        t.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = {"SSB"}, .markBit = 2});
    }
    t.markTexts = {{1, QStringLiteral("CW")}, {2, QStringLiteral("SSB")}, {3, QStringLiteral("C+S")}};
    return t;
}

} // namespace

// Every field takes four characters, the width of a heading such as "VK1 ", so its position in the
// line selects the call area: "ABC;;DEF" becomes "ABC ", four blanks and "DEF ". Empty fields must
// stay in the split, as dropping them would move later shires under the wrong heading.
QString shireGrid(const QString &fileText)
{
    QString out = QStringLiteral("VK1 VK2 VK3 VK4 VK5 VK6 VK7 VK8\n\n");
    for (QString line : fileText.split(u'\n')) {
        // A file saved with CR LF keeps its columns.
        if (line.endsWith(u'\r'))
            line.chop(1);
        for (const QString &field : line.split(u';'))
            out += field.size() == 3 ? field + u' ' : QStringLiteral("    ");
        out += u'\n';
    }
    return out;
}

// The length is tested first because contains() alone would accept an empty text or a fragment of
// a shire. The match is case-sensitive. Without a file only the length counts, so entry can go on.
bool shireIsValid(const QString &text, const std::optional<QString> &fileText)
{
    if (text.size() != 3)
        return false;
    return !fileText || fileText->contains(text);
}

// Starts from the preset frame and overwrites parts of it, so the preset call has to stay first.
// Table slot 1, the zones, is filled here for the VK side only, in line with the zone count in its
// score board and statistics.
ContestRules sharedRules(bool vkSide)
{
    using namespace engine;
    ContestRules r = presets::frame29();
    r.id.contestName = vkSide ? QStringLiteral("WAVKS_VK") : QStringLiteral("WAVKS_dx");
    r.id.logTableAutoSaveName = vkSide ? QStringLiteral("LogTable_WAVKS_VK_Autosave") : QStringLiteral("LogTable_WAVKS_dx_Autosave");
    r.id.adifName = QStringLiteral("VK-WAS");
    r.caps.supportsShowAllMulti1 = true;
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("VK-SHIRES"),
                                  .multiNames = {QStringLiteral("state"), QStringLiteral("zone"), std::nullopt},
                                  .counts = {std::vector<int>{0}, vkSide ? std::vector<int>{1} : std::vector<int>{},
                                             std::nullopt}};
    // The band comes first: a QSO off the bands is never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = wavksBands();
    r.stats = StatsSources{};
    r.tables[0] = wavksTable(QStringLiteral("Shire"), QsoColumn::M1, TableOrder::Text);
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame29Cabrillo(presets::Frame29Layout::B));
    r.cabrilloVersion = vkSide ? QStringLiteral("2.0") : QStringLiteral("3.0");
    r.cabLists[size_t(CabHeader::Contest)] = {"VKSHIRES"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Station)] = {"FIXED", "MOBILE", "PORTABLE", "ROVER"};
    // The Australian categories and the shire hint belong to the VK side,
    // the DX category and the "DX" hint to the other side.
    if (vkSide) {
        r.cabLists[size_t(CabHeader::Category)] = {"VK Single – OP All Band Rover", "VK Multi – Two All Band Rover ",
                                                   "VK Single Op All Band", "VK Multi – Two All Band",
                                                   "VK Single Op Foundation "};
        r.cabLocationHint = QStringLiteral("Shire");
    } else {
        r.cabLists[size_t(CabHeader::Category)] = {"Not applicable", "DX Single Op—All Band"};
        r.cabLocationHint = QStringLiteral("DX");
    }
    using C = StatCell;
    // Credit column 0 holds the shires and column 1 the zones. The five cells and the five total
    // entries follow the headings after "Band" by position, so a new column needs a change in all
    // three lists.
    if (vkSide) {
        presets::frame29Statistics(
            r, {{"Band", 64}, {"Shires\t", 50}, {"Zones", 50}, {"CW", 50}, {"SSB", 50}, {"Total", 50}}, wavksBands(),
            {presets::creditedAny(0), presets::creditedAny(1), presets::frame29ModeCount("CW"),
             presets::frame29ModeCount("SSB"), C::count(DupeFilter::Any)},
            std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    } else {
        C cw = presets::creditedAny(0);
        cw.modes = {"CW"};
        C ssb = presets::creditedAny(0);
        ssb.modes = {"SSB"};
        presets::frame29Statistics(
            r, {{"Band", 64}, {"M CW", 50}, {"M SSB", 50}, {"Qs CW", 50}, {"Qs SSB", 50}, {"Total", 50}}, wavksBands(),
            {cw, ssb, presets::frame29ModeCount("CW"), presets::frame29ModeCount("SSB"), C::count(DupeFilter::Any)},
            std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
    }
    if (vkSide)
        r.tables[1] = wavksTable(QStringLiteral("CQ"), QsoColumn::M2, TableOrder::Numeric);
    return r;
}

} // namespace tvk::contest::wavks

namespace tvk::contest {

WavksModule::WavksModule(const ModuleContext &ctx, Builder builder, bool vkSide)
    : RuleDrivenModule(ctx, std::move(builder)), m_vkSide(vkSide)
{
    // Missing resources and an unreadable file end the same way: a warning is logged, m_fileText
    // stays unset and the help grid stays empty. The unset text, unlike an empty one, is what
    // makes shireIsValid() accept by length alone.
    const std::optional<QByteArray> bytes =
        ctx.resources ? ctx.resources->bytes(QStringLiteral("VK_Shires.txt")) : std::nullopt;
    if (bytes) {
        m_fileText = QString::fromUtf8(*bytes);
        m_grid = wavks::shireGrid(*m_fileText);
    } else {
        qWarning().noquote() << QStringLiteral("Can't read 'VK_Shires.txt'");
    }
}

// Names and values are paired by position, so both lists must grow together. With num1tx added, a
// credit gained from one sent shire does not hide the same credit from another, which a moving VK
// station relies on.
std::optional<bool> WavksModule::creditHeld(const QString &column, const QString &value, const C_QsoClass &qso) const
{
    QStringList columns{column, QStringLiteral("band"), QStringLiteral("mode")};
    QVariantList values{value, qso.band, qso.mode};
    if (m_vkSide) {
        columns << QStringLiteral("num1tx");
        values << qso.numAllTx;
    }
    return national::logHolds(*context().store, columns, values);
}

// The tests run from the strongest refusal down: band, then entity, then zone. An Australian
// station leaves early with an empty banner because its multiplier is the shire, which
// checkAfterNumRx() handles.
Banner WavksModule::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!onContestBand(qso.band)) {
        qso.pm1 = qso.pm2 = engine::noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (qso.adif == wavks::kAustralia)
        return {};
    if (!m_vkSide)
        return {QStringLiteral("*** QSOs to VK only ***"), Colour::Red};
    // The zone typed, else the one the call's lookup gives.
    const QString zone = qso.numAllRx.isEmpty() ? qso.cq : qso.numAllRx;
    // toLongLong() gives 0 for text that is not a number, so "AB" ends here just as "0" or an
    // empty zone does.
    if (zone.isEmpty() || zone.toLongLong() <= 0)
        return {};
    const std::optional<bool> held = creditHeld(QStringLiteral("m2"), zone, qso);
    // An unset result means the store failed; no banner is shown then, rather than announcing a
    // zone that may already be credited.
    if (held && !*held)
        return {QStringLiteral("*** New zone %1 ***").arg(zone), Colour::Green};
    return {};
}

// On the VK side only Australian stations pass the first test, so the closing call to
// checkForDxccWhileTyping() can give just the band refusal or an empty banner.
BannerReply WavksModule::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.numAllRx.size() < 2 || (m_vkSide && qso.adif != wavks::kAustralia))
        return Banner{};
    const std::optional<bool> held = creditHeld(QStringLiteral("m1"), qso.numAllRx, qso);
    if (held && !*held)
        return Banner{QStringLiteral("*** New Shire ***"), Colour::Green};
    return m_vkSide ? checkForDxccWhileTyping(qso) : Banner{};
}

// An empty call returns nullopt, which is distinct from the empty Banner used elsewhere for
// "nothing to show". Exchange fields are set on a copy, so the QSO being typed keeps its own
// num1Rx and num1Tx.
BannerReply WavksModule::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const bool vk = qso.adif == wavks::kAustralia;
    if (!m_vkSide && !vk)
        return Banner{QStringLiteral("*** QSOs to VK only ***"), Colour::Red};
    // The typed key: the received shire only once three characters are in.
    C_QsoClass probe = qso.copy();
    probe.num1Rx = qso.numAllRx;
    probe.num1Tx = qso.numAllTx;
    engine::Key key = engine::Key::callBandMode();
    if (m_vkSide)
        key.exchange.push_back(engine::ExchangeColumn::Num1Tx);
    if (vk && qso.numAllRx.size() == 3)
        key.exchange.push_back(engine::ExchangeColumn::Num1Rx);
    return dupeOrNeeded(probe, QStringLiteral("*** DUPE station ***"), key);
}

// For a station outside Australia the answer depends on the side alone: the VK side accepts
// whatever was received, the other side accepts nothing.
bool WavksModule::m1IsValidForQso(C_QsoClass &qso)
{
    if (qso.adif != wavks::kAustralia)
        return m_vkSide;
    return wavks::shireIsValid(qso.numAllRx, m_fileText);
}

// The latest logged QSO wins, whatever its band or mode. The zone from the call lookup is offered
// only when the log has no entry, and only by the VK side for stations outside Australia; a store
// error ends without a suggestion.
std::optional<QString> WavksModule::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    const std::optional<C_QsoList> last = context().store->getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE callsign = ? ORDER BY id DESC LIMIT 1"), {qso.callsign});
    if (!last)
        return std::nullopt;
    if (!last->isEmpty())
        return last->first().numAllRx;
    if (m_vkSide && qso.adif != wavks::kAustralia)
        return qso.cq;
    return std::nullopt;
}

} // namespace tvk::contest
