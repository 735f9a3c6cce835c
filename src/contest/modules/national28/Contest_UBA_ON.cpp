/*
 * Supplies the rules and the entry checks of the UBA ON Contest, and the common part that the
 * Spring contest builds on. commonRules() sets the gate, the dupe key, the exchange and the
 * section multiplier; rules() adds the name, the statistics and the score board. Whether the
 * operator's own station is Belgian shapes both the rules and the checks made for each QSO. While
 * a QSO is entered, the typing check refuses wrong bands and stations, checkAfterNumRx() announces
 * a new section, and m1IsValidForQso() compares it with the section list. m_spring selects which
 * version of that list is used.
 */
#include "contest/modules/national28/Contest_UBA_ON.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/modules/core/PresetContestFrame.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kUbaBelgium = 209;
const QStringList kUbaBands{"80m", "6m", "2m"};

// The list is built on first use and then shared, so callers that want to change it need a copy.
// Its order is the one shown in the help window; "ZLZ" stands after "ZOV", so the list is not
// strictly alphabetical.
const QStringList &ubaAllSections()
{
    static const QStringList codes{
        "AAA", "ACC", "ALT", "ARC", "AST", "ATH", "ATO", "BDX", "BFA", "BLW", "BRC", "BSE", "BTS", "BXE", "CDZ",
        "CLR", "CPN", "CRD", "DNZ", "DRC", "DST", "EKO", "ERA", "ESM", "GBN", "GBX", "GDV", "GNT", "GRC", "GTM",
        "HAC", "HCC", "HOB", "HRT", "IPR", "KSD", "KTK", "LGE", "LIR", "LLV", "LUS", "LVN", "MCL", "MLB", "MNS",
        "MTT", "MWV", "NBT", "NLB", "NMR", "NNV", "NOK", "NOL", "ODE", "ONZ", "ORA", "OSA", "OSB", "OST", "RAC",
        "RAF", "RAM", "RAT", "RBO", "RCA", "RCB", "RCN", "REM", "RST", "RSX", "SBS", "SNW", "THN", "TLS", "TOR",
        "TRA", "TRC", "TRK", "TWS", "UBA", "VHF", "WLD", "WRA", "WRC", "WTN", "WTO", "XXX", "ZLB", "ZOV", "ZLZ",
        "ZTM"};
    return codes;
}

} // namespace

Contest_UBA_ON::Contest_UBA_ON(const ModuleContext &ctx) : Contest_UBA_ON(ctx, &rules, false) {}

// Lets a derived contest pass its own rule builder. The spring flag has to fit that builder, since
// it decides which section codes the checks and the help text accept.
Contest_UBA_ON::Contest_UBA_ON(const ModuleContext &ctx, Builder builder, bool spring)
    : RuleDrivenModule(ctx, std::move(builder)), m_spring(spring)
{
}

// The removal works on a copy, so the shared list keeps "ZOV" for the contest that uses it.
QStringList Contest_UBA_ON::sectionCodes(bool spring)
{
    QStringList codes = ubaAllSections();
    if (spring)
        codes.removeAll(QStringLiteral("ZOV"));
    return codes;
}

bool Contest_UBA_ON::isHomeStation(const Settings &settings)
{
    return settings.integer(QStringLiteral("MyDxccAdif")) == kUbaBelgium;
}

// The rules depend on the station's own entity: a Belgian station sends a section and sees a
// location hint for it, others do neither. A derived builder calls this first and then overrides
// or adds to the result.
ContestRules Contest_UBA_ON::commonRules(const Settings &s)
{
    const bool home = isHomeStation(s);
    ContestRules r = presets::frame28();
    // Both UBA contests share the saved frames of their section windows.
    r.id.contestName = QStringLiteral("UBA Spring Contest");
    // The exchange consists of words parted by blanks, such as "012 HCC", so blanks have to be
    // allowed in both directions.
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.supportsShowAllMulti1 = true;

    // One key on every road: a call counts once per mode, whatever the band.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kUbaBands;
    // The band is not part of the key. A call worked in CW on 80m and again in CW on 6m is a dupe
    // the second time, while SSB with the same call on either band is a new QSO.
    r.dupeKey = Key::callMode();
    r.points = PointRule::constant(3);

    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    // The blank between the two pieces is needed because splitTx takes the sent text apart by its
    // first and last word.
    if (home)
        r.exchange.sent.pieces = {{SentPieceKind::Serial, {}},
                                  {SentPieceKind::Literal, QStringLiteral(" ")},
                                  {SentPieceKind::Ets, {}}};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::FirstLast, .trimWriteBack = true};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::FirstLast};
    // The section a Belgian station sends, credited once per log (on every road).
    presets::frame28Mult(r, 0,
                         MultRule{.cand = Cand{.kind = CandKind::Field,
                                               .column = ExchangeColumn::Num2Rx,
                                               .minLength = 2,
                                               .entities = {kUbaBelgium},
                                               .entityFilter = EntityFilter::Only},
                                  .scope = Scope::wholeLog()});
    // The received section is suggested for Belgian stations only, since nobody else sends one.
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst,
                            .field = SuggestRule::Field::Num2Rx,
                            .onlyEntities = {kUbaBelgium},
                            .entitiesForEverySource = true};
    presets::frame28Table(r, 0, QStringLiteral("Section"), QsoColumn::M1, kUbaBands);

    CabrilloSpec line = presets::frame28Cabrillo();
    // The blanks around the codes are part of the text written to the line. A mode missing from
    // this list, such as SSB or FM, falls to the phone code in otherMode.
    line.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                  {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                  {QStringLiteral("PSK"), QStringLiteral(" PS ")}};
    line.otherMode = QStringLiteral(" PH ");
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"80M", "6M", "2M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "QRP"};
    r.cabLocationHint = home ? QStringLiteral("UBA Section") : QStringLiteral("Not applicable");

    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("a deletion and the full recount group by call, band and mode, and the full recount "
                        "credits each multiplier once per band"),
         QStringLiteral("every road keeps the live rules: a call once per mode on any band, each multiplier once "
                        "per log")},
    };
    return r;
}

ContestRules Contest_UBA_ON::rules(const Settings &s)
{
    ContestRules r = commonRules(s);
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_UBA_Local_2_Autosave");
    r.id.adifName = QStringLiteral("UBA-ON");
    using C = StatCell;
    // Makes a counting cell limited to the given modes. Phone takes SSB and FM together; a QSO in
    // RTTY or PSK appears in the Total column but in neither CW nor Phone.
    auto inModes = [](QStringList modes) {
        C c = C::count();
        c.modes = std::move(modes);
        return c;
    };
    r.stats = presets::frame28Sources();
    presets::nationalStatistics(r, {{"Band", 60}, {"UBA", 50}, {"CW", 50}, {"Phone", 50}, {"Dupes", 50}, {"Total", 48}},
                                presets::bandRows(kUbaBands),
                                {presets::creditedAny(0), inModes({"CW"}), inModes({"SSB", "FM"}),
                                 C::count(DupeFilter::Dupe), C::count(DupeFilter::Any)},
                                std::nullopt, true);
    // The sections go to the score board under the name "country", as the board expects.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("UBA-ON"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    r.cabLists[size_t(CabHeader::Contest)] = {"UBA-ON"};
    r.cabLists[size_t(CabHeader::Category)] = {"a", "a2", "c", "d"};
    // Appended, because commonRules() has already put an entry in this list that an assignment
    // would drop.
    r.divergences.push_back({QStringLiteral("score-board-kind-names"), QStringLiteral("the sections are named \"country\" on the board"),
                             QStringLiteral("kept as written")});
    return r;
}

// The base class fills the candidates first and pm2 is then set here, so the order matters. For a
// Belgian station on a contest band, a QSO with entity 209 or with an unresolved entity below 1
// gets no value, and any other entity gets its dxcc.
void Contest_UBA_ON::candidates(C_QsoClass &qso, Site site) const
{
    RuleDrivenModule::candidates(qso, site);
    // A Belgian station notes the entity of every station abroad it works
    // (only the Spring contest credits it).
    const bool abroad = qso.adif >= 1 && qso.adif != kUbaBelgium;
    qso.pm2 = isHomeStation(settings()) && abroad && onContestBand(qso.band) ? qso.dxcc : noValue();
}

// A Belgian station may count a QSO with anybody who passes the base rules; a station abroad needs
// a Belgian partner as well. The typing check below warns about the same case.
bool Contest_UBA_ON::inContest(const C_QsoClass &qso) const
{
    return RuleDrivenModule::inContest(qso) && (isHomeStation(settings()) || qso.adif == kUbaBelgium);
}

Banner Contest_UBA_ON::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!onContestBand(qso.band)) {
        // Candidates left from an earlier band would otherwise stay in the QSO after the refusal.
        qso.pm1.clear();
        qso.pm2.clear();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (!isHomeStation(settings()) && qso.adif != kUbaBelgium)
        return {QStringLiteral("*** QSOs to ON stations only ***"), Colour::Red};
    // The empty banner means that nothing was refused, and the Spring contest tests for it before
    // it goes on.
    return {};
}

BannerReply Contest_UBA_ON::checkAfterNumRx(C_QsoClass &qso)
{
    // The same lower limit of two characters as in the multiplier rule, so a shorter text is not
    // announced as a section that could not be credited.
    if (qso.num2Rx.size() < 2)
        return Banner{};
    // The lookup is not limited to the band, in line with the section's once-per-log credit.
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.num2Rx, qso, false,
                                   QStringLiteral("*** New UBA Section ***"));
}

// Besides judging the section, this writes num1Rx and num2Rx for a Belgian station. "012 HCC"
// passes with 012 and HCC stored, "012HCC" fails for want of a second word, and "12" passes as too
// short to judge. The comparison is case-sensitive, and a trailing blank makes the last word
// empty, which fails.
bool Contest_UBA_ON::m1IsValidForQso(C_QsoClass &qso)
{
    if (qso.adif != kUbaBelgium || qso.numAllRx.size() < 3)
        return true;
    const QStringList parts = qso.numAllRx.split(u' ');
    if (parts.size() < 2)
        return false;
    qso.num1Rx = parts.first();
    qso.num2Rx = parts.last();
    return sectionCodes(m_spring).contains(qso.num2Rx);
}

std::optional<QString> Contest_UBA_ON::help_AllMultis_1() const
{
    QString text;
    for (const QString &code : sectionCodes(m_spring))
        text += code + u'\n';
    return text;
}

// True means that the frequency lies outside the contest segments, so the ranges list the parts of
// 80 m to avoid. CW at 3530 kHz gives false and at 3600 kHz true. Frequencies on 6 m and 2 m lie
// far above these ranges and are not flagged.
bool Contest_UBA_ON::frequencyOutOfContest(double kHz, const QString &mode) const
{
    if (mode == QLatin1String("CW"))
        return presets::insideAnyRange(kHz, {{3500, 3510}, {3560, 3800}});
    if (mode == QLatin1String("SSB"))
        return presets::insideAnyRange(kHz, {{3650, 3700}, {3775, 3800}});
    // The other modes have no segment limits here.
    return false;
}

} // namespace tvk::contest
