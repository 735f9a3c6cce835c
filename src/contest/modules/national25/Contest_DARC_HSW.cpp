/*
 * Runs a DOK contest with serial and DOK as separate fields, one point per QSO and a class table
 * that can grow by the DOKs named in the settings. rules() and dokSpec() give the fixed
 * description; dokClasses() replaces the fixed table with one built from the current settings and
 * cached under a lock. candidates() and updateStates() keep the state in step with the received
 * DOK. getSummary() writes the German text sheet from the QSO list and adds the score of the log.
 */
#include "contest/modules/national25/Contest_DARC_HSW.h"

#include <QRegularExpression>

#include "contest/engine/ScoreEngine.h"
#include "contest/modules/core/PresetNational.h"
#include "logbook/DateTVK.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList &hswBands()
{
    static const QStringList bands{"80m", "10m", "2m", "70cm"};
    return bands;
}

// Never cuts: a text longer than the width comes back whole and pushes the rest of its line to the
// right.
QString hswPadRight(const QString &text, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), u' ');
}

// Sets a number flush right, so a serial "7" at width 3 becomes two blanks and "7".
QString hswPadLeft(const QString &text, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), u' ') + text;
}

} // namespace

Contest_DARC_HSW::Contest_DARC_HSW(const ModuleContext &ctx) : DokContestModule(ctx, &rules, dokSpec()) {}

dok::DokTable Contest_DARC_HSW::hswClasses(const QString &yearSdoks)
{
    QStringList specials{"DN", "LMM", "SAX", "DSA", "DVH", "DVS", "DVW", "YL", "YLH", "YLS", "YLW", "JR"};
    QString text = yearSdoks;
    // All white space goes before the split, so the settings text may run over several lines. From
    // "DN, 25HSW,,X" only "25HSW" is added: "DN" is built in already, and the empty piece and "X"
    // are too short. An empty text leaves just the built-in codes. The comparison is
    // case-sensitive.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString &piece : text.split(u','))
        if (piece.size() >= 2 && !specials.contains(piece))
            specials << piece;
    return {
        {.codes = specials, .mult = 0},
        {.codes = {"Z01", "Z08", "Z35", "Z47", "Z78", "Z84", "Z85", "Z91"}, .mult = 0},
        {.pattern = QStringLiteral("H##"), .mult = 0},
        {.pattern = QStringLiteral("S##"), .mult = 0},
        {.pattern = QStringLiteral("W##"), .mult = 0},
    };
}

dok::DokTraits Contest_DARC_HSW::dokSpec()
{
    dok::DokTraits s;
    s.bands = hswBands();
    // A static method has no settings to read, so this table holds the built-in codes alone. The
    // year's codes come in through dokClasses().
    s.classes = hswClasses({});
    // The DOK is the second part of the exchange, after the serial, so the base must not match the
    // whole text against the classes.
    s.field = dok::DokField::Num2Rx;
    s.callKey = {QStringLiteral("band")};
    s.flagged = {{"CW", 3560, 3800}, {"CW", 7040, 7200}, {"SSB", 3650, 3700}, {"SSB", 7080, 7140}};
    s.suggest = {.nonGerman = QString(""), .fromLog = true, .logDokPart = true};
    return s;
}

ContestRules Contest_DARC_HSW::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("HSW Aktivitätswettbewerb");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_BB_Autosave");
    r.id.adifName = QStringLiteral("HSW Contest");
    r.id.ops.insert(Op::UpdateStates).insert(Op::Summary);
    // The blank divides serial and DOK, so it has to be accepted in both directions.
    r.caps.allowSpacesRx = r.caps.allowSpacesTx = true;
    dok::serialAndDokExchange(r);
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = hswBands();
    // One key on every road: a station once per band, whatever the mode.
    r.dupeKey = Key::callBand();
    r.points = PointRule::constant(1);
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.suggest.cheat = CheatTable::Dl;
    // getSummary() takes the entry class from a single QSO, which is meaningful only if the log
    // keeps to one class.
    r.startAlert = dok::oneClassPerLogAlert();
    r.stats = StatsSources{};
    using C = StatCell;
    C cw = C::count();
    cw.modes = {QStringLiteral("CW")};
    C phone = C::count();
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    // Total adds columns 2 to 4, with Band as 0: CW, Phone and Dupes. The DOK column counts
    // multipliers, not QSOs, and stays out of the sum.
    presets::nationalStatistics(r, {{"Band", 60}, {"DOKs", 50}, {"CW", 50}, {"Phone", 50}, {"Dupes", 50}, {"Total", 48}},
                                presets::bandRows(hswBands()),
                                {presets::creditedAny(0), cw, phone, C::count(DupeFilter::Dupe),
                                 C::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
                                std::vector<C>{C::distinctCredits(0), C::fixed(""), C::fixed(""), C::fixed(""), C::fixed("")});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DOK"), QsoColumn::M1, hswBands(), 5);
    // Starts from the shared DOK layout and replaces its fields, because serial and DOK need a
    // column each on both sides.
    CabrilloSpec cab = dok::dokCabrillo();
    CabField sentDok = cabField(CabSource::Num2Tx, 60);
    sentDok.trailingBlank = true;
    cab.fields = {cabField(CabSource::OwnCall, 44),  cabField(CabSource::RstTx, 48, 3, 4),
                  cabField(CabSource::Num1Tx, 53, 6, 7), sentDok,
                  cabField(CabSource::Callsign, 74), cabField(CabSource::RstRx, 78, 3, 4),
                  cabField(CabSource::Num1Rx, 83),   cabField(CabSource::Num2Rx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"DARC-HSW"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB", "FM"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80m", "10M", "2m", "432"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    r.cabLocationHint = QString("");
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount groups a call by band and mode"),
         QStringLiteral("every road groups by call and band, so the other mode stays a dupe after an import")},
        {QStringLiteral("load-prefs-once"), QStringLiteral("the year's special DOKs are appended again at every settings read"),
         QStringLiteral("the list is built anew from the settings, once per change")}};
    return r;
}

dok::DokTable Contest_DARC_HSW::dokClasses() const
{
    const QString year = settings().value(QStringLiteral("SDOKs"));
    std::lock_guard lock(m_classesLock);
    // The test for a missing table is needed besides the text comparison: with an empty setting
    // the text equals the initial m_classesFrom, and the first call would otherwise read an empty
    // optional.
    if (!m_classes || year != m_classesFrom) {
        m_classes = hswClasses(year);
        m_classesFrom = year;
    }
    // Returns a copy, made while the lock is still held, so a caller can go on using its table
    // when another thread rebuilds the cached one.
    return *m_classes;
}

// The state takes the DOK part alone, without the serial. "NM" is looked for in the whole
// exchange, trimmed, so blanks around it make no difference.
void Contest_DARC_HSW::candidates(C_QsoClass &qso, Site site) const
{
    if (qso.adif == 230 && qso.numAllRx.trimmed() != QLatin1String("NM"))
        qso.state = qso.num2Rx;
    DokContestModule::candidates(qso, site);
}

// Works on the caller's list in place; stations outside Germany and those with "NM" in the second
// field keep the state they have.
void Contest_DARC_HSW::updateStates(C_QsoList &qsos)
{
    for (C_QsoClass &q : qsos)
        if (q.adif == 230 && q.num2Rx != QLatin1String("NM"))
            q.state = q.num2Rx;
}

QString Contest_DARC_HSW::getSummary(const C_QsoList &qsos) const
{
    if (qsos.isEmpty())
        return {};
    const C_QsoClass &first = qsos.first();
    QString entryClass = QStringLiteral("??");
    if (first.band == QLatin1String("2m"))
        entryClass = QStringLiteral("C");
    else if (first.band == QLatin1String("70cm"))
        entryClass = QStringLiteral("D");
    else if (first.mode == QLatin1String("CW"))
        entryClass = QStringLiteral("A");
    else if (first.mode == QLatin1String("SSB"))
        entryClass = QStringLiteral("B");
    const Settings s = settings();
    QString out = QStringLiteral("Contest: HSW Aktivitätswettbewerb\n");
    out += QStringLiteral("Rufzeichen: ") + s.value(QStringLiteral("MyCallsign")) + u'\n';
    out += QStringLiteral("DOK: ") + s.value(QStringLiteral("ExchangeToSend")) + u'\n';
    out += QStringLiteral("Wertungsklasse: ") + entryClass + u'\n';
    out += QStringLiteral("Adresse:\n\n\n");
    for (const C_QsoClass &q : qsos) {
        QString line = logbook::sqlDateTime(q.dateTime) + u' ' + hswPadRight(q.callsign, 12);
        // Two tests line up frequencies of four to six digits: 3650 gets two blanks, 28300 one and
        // 144300 none.
        if (q.qrg < 10000)
            line += u' ';
        if (q.qrg < 100000)
            line += u' ';
        line += q.qrgString + u' ';
        // A two-digit report such as 59 gets a blank to take the same room as 599; the received
        // report is treated alike below.
        if (q.rstTx.size() == 2)
            line += u' ';
        line += q.rstTx + u' ' + hswPadLeft(q.num1Tx, 3) + u' ' + q.num2Tx + u' ';
        if (q.rstRx.size() == 2)
            line += u' ';
        // The DOK is padded to 7 characters so that the points after it start in one column.
        line += q.rstRx + u' ' + hswPadLeft(q.num1Rx, 3) + u' ' + hswPadRight(q.num2Rx, 7);
        line += u' ' + QString::number(q.points1) + u' ';
        // The line ends with the multiplier this QSO was credited with, if it has one.
        if (!q.m1.isEmpty())
            line += q.m1;
        out += line + u'\n';
    }
    // The score of the whole log, as the window's score lines give it.
    const engine::ScoreFigures figures = scoreFigures();
    const QStringList lines = engine::scoreLines(figures.points, figures.multipliers);
    out += QStringLiteral("\n\n\n") + lines.join(u' ');
    return out;
}

} // namespace tvk::contest
