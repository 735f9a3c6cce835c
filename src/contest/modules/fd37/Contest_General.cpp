/*
 * Runs a log that marks dupes, can number the sent exchange and writes Cabrillo, but gives every
 * QSO zero points. The log's own settings pick the dupe group and the serial in rules(), while the
 * dupe window sits in the program-wide UserDefaults. loadPrefs() takes over the sent text and, for
 * an empty log, puts the window back to the whole log. The sent text is shared between callers
 * under m_sendLock.
 */
#include "contest/modules/fd37/Contest_General.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/fd37/Contest_DX_Ped.h"
#include "contest/store/C_LogModel.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

using namespace engine;

// The stored preference names, used both for the window rule in rules() and for the reset in
// loadPrefs(). With a changed name, a value saved under the old one is no longer found.
const QString Contest_General::kWindowKey = QStringLiteral("C_DupeCheckMode");
const QString Contest_General::kResetKey = QStringLiteral("C_DupeResetDate");
const QString Contest_General::kMinutesKey = QStringLiteral("C_GeneralDupeMinutes");

namespace {

// Columns 45, 49, 54, 61, 75, 79 and 84 of the line: each field starts
// after the line was padded to one less.
CabrilloSpec generalCabrillo()
{
    CabrilloSpec shape;
    shape.frequency.bandTexts = CabBandTexts::Vhf3;
    shape.modes = standardCabrilloModes();
    auto field = [](CabSource source, int padTo, bool blank) {
        CabField f;
        f.source = source;
        f.padTo = padTo;
        f.trailingBlank = blank;
        return f;
    };
    // padTo is the line width after the field, so it sets where the next field starts: the 60 on
    // Num2Tx puts the callsign in column 61. Num2Rx ends the line and needs no padding.
    shape.fields = {
        field(CabSource::OwnCall, 44, false), field(CabSource::RstTx, 48, true),
        field(CabSource::Num1Tx, 53, true),   field(CabSource::Num2Tx, 60, true),
        field(CabSource::Callsign, 74, true), field(CabSource::RstRx, 78, true),
        field(CabSource::Num1Rx, 83, true),   field(CabSource::Num2Rx, 0, false),
    };
    return shape;
}

} // namespace

// Takes the sent text from the settings at once, so numberToSend() has it before the first
// loadPrefs().
Contest_General::Contest_General(const ModuleContext &ctx)
    : RuleDrivenModule(ctx, &rules), m_numberToSend(ctx.settings.value(QStringLiteral("ExchangeToSend")))
{
}

ContestRules Contest_General::rules(const Settings &s)
{
    ContestRules r = presets::base();
    r.id = {.contestName = QStringLiteral("General Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_General_Test_Autosave"),
            .adifName = QStringLiteral("Unknown Contest"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo,
                    Op::ShowAlertAfterStart, Op::NumberToSend}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.canExportCabrillo = true;
    r.numRxRequired = false;

    // Scores nothing: every QSO is in, and the point rule has no row.
    r.gateOrder = GateOrder::DupeFirst;
    // This is the log's own "DupeCheckMode", not the program-wide "C_DupeCheckMode" in kWindowKey:
    // the one here decides which QSOs are compared, the other how far back. Any value other than 0
    // to 2 compares by call alone.
    switch (s.integer(QStringLiteral("DupeCheckMode"))) {
    case 0: r.dupeKey = Key::callBandMode(); break;
    case 1: r.dupeKey = Key::callBand(); break;
    case 2: r.dupeKey = Key::callMode(); break;
    default: r.dupeKey = Key::callOnly(); break;
    }
    // Hands over the keys and not their values, so the rule set holds no copy of the operator's
    // choice.
    r.window = TimeWindow::operatorPolicy(kWindowKey, kResetKey, kMinutesKey);

    r.exchange.splitTx = SplitSpec{.form = SplitForm::TwoParts};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::TwoParts, .trimWriteBack = true};
    // nextNumberToSendFor() tests this counter to decide whether a serial goes in front of the
    // fixed text.
    if (s.value(QStringLiteral("AddSerial")) == QLatin1String("1"))
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3,
                                   .pieces = {{SentPieceKind::Serial, {}}}};

    // The entity once per band; shown in the multiplier window, never scored.
    r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::perBand()};

    r.stats = StatsSources{.multipliers = StatSource::Log};
    r.statistics = viewModeStatistics({"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m", "70cm"},
                                      false);
    // Ten bands, against twelve in the statistics above: 2m and 70cm have no column in the
    // multiplier window.
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1,
                                     {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"}, 11);
    // Scores nothing: the score lines are empty.
    r.score.points = PointsForm::Zero;
    r.score.multipliers = MultForm::Zero;
    r.score.lines = {ScoreLine{}, ScoreLine{}};
    r.cabrillo = std::optional<CabrilloSpec>(generalCabrillo());
    r.cabrilloVersion = QStringLiteral("3.0");
    r.cabLocationHint = QStringLiteral("Not applicable");
    const QString no = QStringLiteral("Do not use");
    // The lists carry no names and are told apart by position, so the empty tenth entry has to
    // keep its place.
    r.cabLists = {QStringList{"Contest Name"},
                  {no, "Category"},
                  {no, "SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {no, "ASSISTED", "NON-ASSISTED"},
                  {no, "MIXED", "CW", "SSB", "RTTY"},
                  {no, "ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M", "2M", "432"},
                  {no, "HIGH", "LOW", "QRP"},
                  {no, "ONE", "TWO", "UNLIMITED"},
                  {no, "ROOKIE", "BAND-LIMITED", "TB-WIRES", "NOVICE-TECH", "OVER-50"},
                  {},
                  {no, "YES", "NO"},
                  {no, "6-HOURS", "12-HOURS", "24-HOURS"},
                  {no, "FIXED", "MOBILE", "PORTABLE", "ROVER", "ROVER-LIMITED", "ROVER-UNLIMITED", "EXPEDITION",
                   "HQ", "SCHOOL"}};
    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("re-rating knows only the reset-date and minutes windows (other values act as the whole log); "
                        "the recount groups by call, band and mode whatever the settings"),
         QStringLiteral("every road replays the live group and window; a window other than 0-2 never makes a dupe")},
        {QStringLiteral("consistent-rerating"), QStringLiteral("an edit credits the first holder and leaves the others' m1"),
         QStringLiteral("an edit leaves exactly one holder per entity and band")},
        {QStringLiteral("clear-unproduced-parts"), QStringLiteral("num2Rx of an earlier split stays when the exchange has not two parts"),
         QStringLiteral("num2Rx is cleared")},
    };
    return r;
}

void Contest_General::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    {
        // The inner block releases the lock before the log is queried below, so the sent text is
        // not blocked while the store works.
        std::lock_guard lock(m_sendLock);
        m_numberToSend = settings().value(QStringLiteral("ExchangeToSend"));
    }
    platform::UserDefaults *defaults = context().defaults;
    // Below 1 the whole-log window is already set and there is nothing to reset. Any other value
    // is reset for an empty log, including those above 2 that never make a dupe.
    if (!defaults || defaults->integerForKey(kWindowKey) < 1)
        return;
    // A new log starts with the whole-log window; a log that cannot be
    // counted keeps the operator's choice.
    const std::optional<qint64> qsos = context().store->countFromQuery(QStringLiteral("SELECT count(*) FROM logbook"));
    if (!qsos || *qsos != 0)
        return;
    // The value is program-wide, so opening an empty log changes the window for the other General
    // logs too.
    defaults->setInteger(kWindowKey, 0);
    const QDateTime now = context().clock ? context().clock() : QDateTime::currentDateTimeUtc();
    // Stored as seconds since the epoch. The whole-log window does not use it, but if the operator
    // later picks window 1, it starts from this moment.
    defaults->setDouble(kResetKey, double(now.toSecsSinceEpoch()));
}

void Contest_General::makePoints(C_QsoClass &qso) const
{
    // The dupe test does not look at the row id: a stored record finds
    // itself, which is why no re-rating road rates stored rows here.
    C_QsoClass probe = qso.copy();
    probe.rowid = -1;
    // The base rates the copy, and only its dupe mark is carried back; points and whatever else it
    // sets there are dropped.
    RuleDrivenModule::makePoints(probe);
    qso.points1 = 0;
    qso.points2 = 0;
    qso.dupe = probe.dupe;
}

Banner Contest_General::checkForDxccWhileTyping(C_QsoClass &qso) { return newDxccBanner(*context().store, qso); }

BannerReply Contest_General::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE ***"));
}

std::optional<QString> Contest_General::nextNumberToSendFor(const C_QsoClass &qso)
{
    // The override below fills its optional on every path, hence no test before the dereference.
    // It locks m_sendLock, which is not recursive, so this method must not be called with that
    // lock held.
    const QString fixed = *numberToSend();
    // The base name is spelled out because the static rules(const Settings &) of this class hides
    // the inherited rules().
    if (RuleDrivenModule::rules().exchange.sent.counter == SerialCounter::None)
        return fixed;
    const std::optional<QString> serial = RuleDrivenModule::nextNumberToSendFor(qso);
    // Without a serial there is no answer at all, not the fixed text alone, which would drop the
    // number unnoticed.
    if (!serial)
        return std::nullopt;
    // The serial comes first: "007" with the fixed text "DL" gives "007 DL", and an empty fixed
    // text leaves "007" without a trailing blank.
    return fixed.isEmpty() ? *serial : *serial + u' ' + fixed;
}

// Takes the newest record of the call, so a station that changed its exchange is suggested with
// the latest one; the ARRL Field Day lookup takes the oldest.
std::optional<QString> Contest_General::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    const std::optional<C_QsoList> last = context().store->getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE callsign = ? ORDER BY id DESC LIMIT 1"), {qso.callsign});
    if (!last || last->isEmpty())
        return std::nullopt;
    return last->first().numAllRx;
}

std::optional<QString> Contest_General::numberToSend() const
{
    std::lock_guard lock(m_sendLock);
    return m_numberToSend;
}

// Changes the member only and writes no setting, so the next loadPrefs() replaces the text with
// "ExchangeToSend".
void Contest_General::setNumberToSend(const QString &text)
{
    std::lock_guard lock(m_sendLock);
    m_numberToSend = text;
}

std::optional<Alert> Contest_General::showAlertAfterStart()
{
    return Alert{QStringLiteral("Please note:"),
                 QStringLiteral("You can reset the dupe check in Contest Preferences --> General!")};
}

} // namespace tvk::contest
