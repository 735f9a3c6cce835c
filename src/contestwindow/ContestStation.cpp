/*
 * Holds the contest station's decisions as functions over plain values: what a radio report means
 * for the entry, how spots are coloured, filtered, sorted and aged, which cluster lines are sent
 * and which calls are answered. Colouring turns a spot into a trial QSO, lets the contest module
 * rate it and writes colours and flags back; the filter and the auto answer then read the newOne
 * flag, so rating has to come first. SpotRater shares the module and the colours between threads
 * under a lock. The MemPad functions derive spot entries from QSOs and drop them once worked.
 */
#include "contestwindow/ContestStation.h"

#include <QLocale>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <functional>

#include "common/MyCommonFucs.h"
#include "contest/framework/Contests.h"

namespace tvk::contest {

using common::OneDxSpotClass;

// ---- radio

bool isUsableRadioFrequency(double kHz)
{
    // NaN and infinity are turned away as well as zero and negative values. The upper limit of
    // 300.0e6 kHz is 300 GHz and is itself accepted.
    return std::isfinite(kHz) && kHz > 0.0 && kHz <= 300.0e6;
}

bool frequencyMoved(double entryKHz, double reportedKHz)
{
    // Differences below 10 Hz count as no move: 14025.000 and 14025.004 are the same frequency. A
    // NaN on either side also gives false.
    return std::fabs(entryKHz - reportedKHz) >= 0.01;
}

// The distance in kHz the radio may move before the entry counts as left behind. Modes not named
// here get 1.0; the comparison is case-sensitive.
double qsyThreshold(const QString &mode)
{
    if (mode == u"CW")
        return 0.2;
    if (mode == u"SSB")
        return 1.5;
    if (mode == u"RTTY" || mode == u"PSK")
        return 0.4;
    return 1.0;
}

double vfoBQsyThreshold(const QString &mode)
{
    return mode == u"FT8" || mode == u"FT4" ? 3.5 : 1.0;
}

bool qsyClearsEntry(const QsyAutoClear &state, double reportedKHz, double threshold)
{
    // Any one of these keeps the entry, whatever the distance. A last frequency of zero or less
    // means there is no place to measure from.
    if (state.callFieldEmpty || state.inhibited || !state.clearOnQsy || state.lastQrgForCallInput <= 0)
        return false;
    // Reports come as decimal kHz; a hair of binary rounding must not tip an exact limit.
    return std::fabs(state.lastQrgForCallInput - reportedKHz) > threshold + 1e-9;
}

// Three values are codes and not offsets, so they must be tested before the number is formatted;
// otherwise 9998 would read as a split of that many kHz.
QString splitText(double value)
{
    if (value == 9999)
        return QString();
    if (value == 9998)
        return QStringLiteral("Split is off");
    if (value == 9997)
        return QStringLiteral("No info about split");
    if (!std::isfinite(value))
        return QStringLiteral("No info about split");
    // The number is formatted without its sign and the sign is put in front by hand, so a positive
    // split shows a plus: 5 becomes "+5.0" and -2.5 becomes "-2.5" with a decimal point, or with
    // the locale's own separator.
    const QString number = QLocale().toString(std::fabs(value), 'f', 1);
    return value < 0 ? QStringLiteral("Split: -%1 kHz").arg(number) : QStringLiteral("Split: +%1 kHz").arg(number);
}

RadioMode radioModeForPopup(const QString &radioMode)
{
    RadioMode m;
    // Any name containing PSK is folded into one entry, so "PSK31" becomes "PSK". Other names keep
    // their text even when the popup cannot select them.
    m.text = radioMode.contains(QLatin1String("PSK")) ? QStringLiteral("PSK") : radioMode;
    static const QStringList popupModes = {QStringLiteral("FM"), QStringLiteral("SSB"), QStringLiteral("CW"),
                                           QStringLiteral("RTTY"), QStringLiteral("PSK")};
    m.selectable = popupModes.contains(m.text);
    return m;
}

// ---- spots

bool isDigitalProgramSpot(const OneDxSpotClass &spot)
{
    return spot.dxDe.startsWith(QLatin1String("WSJT-X")) || spot.dxDe.startsWith(QLatin1String("JTDX")) ||
           spot.dxDe.startsWith(QLatin1String("STEMlab"));
}

// The trial record gets row id -1, as it is not a stored QSO. colourContestSpot asks for the
// placeholder exchange and wsjtCallColour does not, so a module that looks at the received
// exchange may rate the same spot differently for the two.
C_QsoClass ratingQsoForSpot(const OneDxSpotClass &spot, bool withPlaceholderExchange)
{
    C_QsoClass q = C_QsoClass::initWithDxSpot(spot);
    q.rowid = -1;
    q.qrg = spot.qrg;
    if (withPlaceholderExchange)
        q.num1Rx = q.num2Rx = QStringLiteral("JJ00AA");
    return q;
}

namespace {

// Writes into q, so callers read the dupe flag and the points before they call it. One filled
// field of the three is enough.
bool isNewMultiplier(C_QsoClass &q, const Contests &module)
{
    module.makePossMultiInfos(q);
    module.makeMultiInfos(q);
    return !q.m1.isEmpty() || !q.m2.isEmpty() || !q.m3.isEmpty();
}

void setCallColours(OneDxSpotClass &spot, const ContestSpotColours &colours, int pair)
{
    // The list holds text and background colour in turn: pair 0 is entries 0 and 1, pair 3 is
    // entries 6 and 7. If the list is too short for a pair, the spot keeps its colours.
    const int i = pair * 2;
    if (colours.spotColors.size() > i + 1) {
        spot.callTextColor = colours.spotColors.at(i);
        spot.callBgColor = colours.spotColors.at(i + 1);
    }
}

} // namespace

void colourContestSpot(OneDxSpotClass &spot, const Contests &module, const ContestSpotColours &colours,
                       bool spotIsNew)
{
    // A spot rated before still carries its old colours, and the rating below sets only some of
    // them. All are put back to neutral first.
    if (!spotIsNew) {
        const QColor label = OneDxSpotClass::labelColor();
        for (QColor *c : {&spot.callTextColor, &spot.qrgTextColor, &spot.modeTextColor, &spot.dxccTextColor,
                          &spot.cqTextColor, &spot.iotaTextColor, &spot.call2TextColor, &spot.bandMapColor})
            *c = label;
        for (QColor *c : {&spot.callBgColor, &spot.qrgBgColor, &spot.modeBgColor, &spot.dxccBgColor, &spot.cqBgColor,
                          &spot.iotaBgColor, &spot.call2BgColor})
            *c = QColor(Qt::transparent);
    }
    spot.newOne = false;
    C_QsoClass q = ratingQsoForSpot(spot, true);
    module.makePoints(q);
    // The dupe test comes first, so a worked station stays a dupe whatever points the module gave.
    // Points of either sign count as a new one; only a sum of zero is useless.
    if (q.dupe) {
        spot.stnWkdB4 = true;
        spot.bandMapColor = colours.dupe;
        setCallColours(spot, colours, 2);
    } else if (q.points1 + q.points2 != 0) {
        spot.newOne = true;
        spot.useful = true;
        spot.bandMapColor = colours.newOne;
        setCallColours(spot, colours, 1);
    } else {
        spot.useless = true;
        spot.bandMapColor = colours.noPoints;
        setCallColours(spot, colours, 3);
    }
    // A new multiplier outranks everything, dupes included.
    if (isNewMultiplier(q, module)) {
        spot.bandMapColor = colours.multi;
        setCallColours(spot, colours, 0);
        spot.newOne = true;
        spot.newMulti = true;
        spot.useless = false;
    }
}

namespace {

// Runs fn with the module's log questions sharing one reading connection;
// without one (none to be had) each question opens its own, as alone.
void inOneReadSession(const Contests *module, const std::function<void()> &fn)
{
    // Shows whether the session really ran fn. If it did not, fn runs below, so the work gets done
    // without a store or a connection, and it is not repeated after a session that worked.
    bool ran = false;
    auto run = [&] {
        ran = true;
        fn();
        return true;
    };
    // The shared pointer keeps the store alive until the session has ended.
    if (const std::shared_ptr<C_LogModel> store = module ? module->myLog() : nullptr)
        store->readSession(run);
    if (!ran)
        fn();
}

} // namespace

void colourContestSpots(QList<OneDxSpotClass> &spots, const Contests &module, const ContestSpotColours &colours,
                        bool spotsAreNew)
{
    inOneReadSession(&module, [&] {
        for (OneDxSpotClass &spot : spots)
            colourContestSpot(spot, module, colours, spotsAreNew);
    });
}

// Module and colours change under one lock, so a reader never gets the new module with the old
// colours.
void SpotRater::set(std::shared_ptr<Contests> module, const ContestSpotColours &colours)
{
    std::lock_guard g(m_lock);
    m_module = std::move(module);
    m_colours = colours;
}

std::pair<std::shared_ptr<Contests>, ContestSpotColours> SpotRater::current() const
{
    // The lock is held only for the copying, not for the rating. The copied shared pointer keeps
    // the module alive even if set() replaces it meanwhile.
    std::lock_guard g(m_lock);
    return {m_module, m_colours};
}

void SpotRater::colour(OneDxSpotClass &spot, bool spotIsNew) const
{
    const auto [module, colours] = current();
    if (module)
        colourContestSpot(spot, *module, colours, spotIsNew);
}

void SpotRater::inOneSession(const std::function<void()> &fn) const
{
    // The temporary pair lives until the whole call returns, and so does the module. The lock is
    // already released when fn runs, so fn may call colour() without a deadlock.
    inOneReadSession(current().first.get(), fn);
}

void SpotRater::colourAll(QList<OneDxSpotClass> &spots, bool spotsAreNew) const
{
    // One copy serves the whole list, so a change of contest in the middle cannot leave spots
    // rated by two modules.
    const auto [module, colours] = current();
    if (module)
        colourContestSpots(spots, *module, colours, spotsAreNew);
}

std::optional<QColor> wsjtCallColour(const OneDxSpotClass &spot, const Contests &module,
                                     const ContestSpotColours &colours)
{
    C_QsoClass q = ratingQsoForSpot(spot, false);
    module.makePoints(q);
    // A negative sum of points without a dupe matches none of the cases and leaves the result
    // empty, unless a new multiplier then sets blue, which also replaces the other colours.
    std::optional<QColor> colour;
    if (q.dupe)
        colour = colours.dupe;
    else if (q.points1 + q.points2 == 0)
        colour = QColor(Qt::black);
    else if (q.points1 + q.points2 > 0)
        colour = QColor::fromRgbF(0, 0.85f, 0, 1);
    if (isNewMultiplier(q, module))
        colour = QColor(Qt::blue);
    return colour;
}

// ---- cluster command lines

QString clusterSafeField(const QString &text, int maxLength)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Control characters would end the command early or start another one.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out.append(QLatin1Char(' '));
        else
            out.append(c);
    }
    // Each replaced character left a space, so words do not run together, and runs of spaces
    // shrink to one here. With a limit of 6, "AB", a line break and "CD EF" become "AB CD EF", are
    // cut to "AB CD " and trimmed to "AB CD".
    out = out.simplified();
    if (out.size() > maxLength)
        out = out.left(maxLength).trimmed();
    return out;
}

namespace {
// The cut to this length happens before the inner spaces are removed, so a call with spaces may
// end up shorter.
constexpr int kCallLength = 20;
constexpr int kModeLength = 12;
} // namespace

QString clusterSpotLine(double kHz, const QString &call, const QString &mode)
{
    // All fields are put in by one arg() call, so a "%1" inside a call or mode stays plain text.
    // The line break is added here and cannot come from the fields.
    return QStringLiteral("dx %1 %2 %3 \r\n")
        .arg(QString::number(kHz, 'f', 1), clusterSafeField(call, kCallLength).remove(QLatin1Char(' ')),
             clusterSafeField(mode, kModeLength));
}

std::optional<QString> clusterAnnounceLine(double kHz, const QString &call)
{
    const QString safe = clusterSafeField(call, kCallLength).remove(QLatin1Char(' '));
    // The length is tested after cleaning, so a call of nothing but spaces or control characters
    // is refused. 1800.0 itself is refused too, and the finite test catches NaN, which would pass
    // the comparison.
    if (!std::isfinite(kHz) || kHz <= 1800.0 || safe.size() < 2)
        return std::nullopt;
    return QStringLiteral("dx %1 %2 \r\n").arg(QString::number(kHz, 'f', 1), safe);
}

bool spotNeedsConsent(const QDateTime &qsoTime, const QDateTime &now)
{
    // Exactly ten minutes still need no consent; 601 seconds do. An invalid time or one in the
    // future gives false.
    return qsoTime.isValid() && qsoTime.secsTo(now) > 600;
}

// ---- WSJT-X auto answer

bool autoAnswerWanted(const AutoAnswerCheck &check, const OneDxSpotClass &spot)
{
    // All conditions must hold together. newOne comes from rating the spot, so an unrated one does
    // not qualify unless the flag was set elsewhere.
    return check.autoAnswerOn && (check.modeTitle == u"FT4" || check.modeTitle == u"FT8") &&
           spot.dxDe.startsWith(QLatin1String("WSJT-X")) && !spot.wsjtData.isEmpty() &&
           spot.note.startsWith(QLatin1String("CQ TEST")) && spot.newOne;
}

// Returns true once per call and remembers it. Old tries are dropped first, so a call tried at
// 12:00:00 is still refused at 12:03:00 and free again at 12:03:01. A refused attempt does not
// extend the wait.
bool claimTriedCall(QList<OneDxSpotClass> &triedCalls, const OneDxSpotClass &spot, const QDateTime &now)
{
    triedCalls.removeIf([&](const OneDxSpotClass &s) {
        return !s.spotTimeStamp.isValid() || s.spotTimeStamp.secsTo(now) > 180;
    });
    // Only the call is compared, so a try on one band also blocks the others.
    for (const OneDxSpotClass &s : std::as_const(triedCalls))
        if (s.dxCall == spot.dxCall)
            return false;
    OneDxSpotClass kept = spot;
    // The answer's time: the list forgets a call 180 s after it was tried.
    kept.spotTimeStamp = now;
    triedCalls.append(kept);
    return true;
}

// ---- spot list and MemPad

bool inFt8Window(double kHz)
{
    // The lower edge belongs to a window and the upper one does not: 14074 is inside, 14077 is
    // not.
    static const double windows[][2] = {{1840, 1843},   {3573, 3576},   {7074, 7077},   {10136, 10139},
                                        {14074, 14077}, {18100, 18103}, {21074, 21077}, {24915, 24918},
                                        {28074, 28077}, {50333, 50337}};
    for (const auto &w : windows)
        if (kHz >= w[0] && kHz < w[1])
            return true;
    return false;
}

bool spotPassesFilter(const OneDxSpotClass &spot, const SpotFilter &f)
{
    if (f.usefulOnly && !spot.newOne)
        return false;
    // With no mode chosen at all there is no mode filter, and every spot that passed the test
    // above is shown.
    if (!f.cw && !f.data && !f.phone && !f.ft8)
        return true;
    const bool ft8 = inFt8Window(spot.qrg);
    // The FT8 window lets a spot in by its frequency only while data is off, since data already
    // accepts the spots with xMode 2.
    bool ok = (f.cw && spot.xMode == 1) || (f.data && spot.xMode == 2) || (!f.data && f.ft8 && ft8) ||
              (f.phone && spot.xMode == 3);
    // Data without FT8 leaves out the windows: a spot with xMode 2 is dropped at 14075 and shown
    // at 14080.
    if (ok && f.data && !f.ft8 && ft8)
        ok = false;
    return ok;
}

QList<OneDxSpotClass> filterSpots(const QList<OneDxSpotClass> &spots, const SpotFilter &filter)
{
    QList<OneDxSpotClass> shown;
    for (const OneDxSpotClass &s : spots)
        if (spotPassesFilter(s, filter))
            shown.append(s);
    return shown;
}

void addOrReplaceSpot(QList<OneDxSpotClass> &spots, OneDxSpotClass spot)
{
    // The marks must go before the comparison, or a marked call would not match its earlier entry
    // and would be listed twice. The same call in another xMode or band stays as its own entry.
    spot.dxCall = OneDxSpotClass::stripMarks(spot.dxCall);
    spots.removeIf([&](const OneDxSpotClass &s) {
        return s.dxCall == spot.dxCall && s.xMode == spot.xMode && s.band == spot.band;
    });
    spots.append(spot);
}

// Below one minute, negative ages included, it says "Now"; 12 gives "12 min" and 90 gives "1.5 h".
QString spotAgeText(double minutes)
{
    if (minutes < 1)
        return QObject::tr("Now");
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(QString::number(minutes, 'f', 0));
    return QStringLiteral("%1 h").arg(QString::number(minutes / 60.0, 'f', 1));
}

// An unknown column compares empty texts, so the list keeps its order. The two age columns sort by
// the time stamp, which puts the oldest spot first when ascending.
void sortSpots(QList<OneDxSpotClass> &spots, const QString &column, bool ascending)
{
    // Negative, zero or positive as a orders before, with or after b.
    std::function<int(const OneDxSpotClass &, const OneDxSpotClass &)> order;
    const auto byNumber = [](auto key) {
        return [key](const OneDxSpotClass &a, const OneDxSpotClass &b) {
            const auto x = key(a), y = key(b);
            return x < y ? -1 : y < x ? 1 : 0;
        };
    };
    if (column == u"qrg")
        order = byNumber([](const OneDxSpotClass &s) { return s.qrg; });
    else if (column == u"dist")
        order = byNumber([](const OneDxSpotClass &s) { return s.dist; });
    else if (column == u"band")
        order = byNumber([](const OneDxSpotClass &s) { return s.xBand; });
    else if (column == u"ago" || column == u"timeSince1970")
        order = byNumber([](const OneDxSpotClass &s) { return s.spotTimeStamp.toMSecsSinceEpoch(); });
    else {
        const auto text = [column](const OneDxSpotClass &s) -> const QString & {
            // The function returns a reference, so the empty text has to outlive the call.
            static const QString none;
            return column == u"dxCall" ? s.dxCall : column == u"mode" ? s.mode : column == u"dxcc" ? s.dxcc
                   : column == u"dxDe" ? s.dxDe : column == u"note" ? s.note : none;
        };
        order = [text](const OneDxSpotClass &a, const OneDxSpotClass &b) {
            return QString::localeAwareCompare(text(a), text(b));
        };
    }
    // Descending turns the test around and does not reverse the list, so spots that compare equal
    // keep their order in both directions.
    std::stable_sort(spots.begin(), spots.end(), [&](const OneDxSpotClass &a, const OneDxSpotClass &b) {
        const int c = order(a, b);
        return ascending ? c < 0 : c > 0;
    });
}

int ageSpots(QList<OneDxSpotClass> &spots, const QDateTime &now, double maxHours)
{
    const qsizetype before = spots.size();
    for (OneDxSpotClass &s : spots) {
        // A spot without a valid time is treated as heard just now, and the removal below spares
        // it, so it stays however often the list is aged.
        const QDateTime t = s.spotTimeStamp.isValid() ? s.spotTimeStamp : now;
        s.timeSince1970 = double(t.toMSecsSinceEpoch()) / 1000.0;
        s.ago = spotAgeText(double(t.msecsTo(now)) / 60000.0);
    }
    spots.removeIf([&](const OneDxSpotClass &s) {
        // Only an age above the limit removes a spot: with one hour, exactly 60 minutes stay.
        return s.spotTimeStamp.isValid() && double(s.spotTimeStamp.msecsTo(now)) / 3600000.0 > maxHours;
    });
    return int(before - spots.size());
}

OneDxSpotClass spotOfQso(const C_QsoClass &qso, const QDateTime &when)
{
    OneDxSpotClass s;
    s.dxCall = qso.callsign;
    // An empty country leaves the new spot's own default in place.
    if (!qso.dxcc.isEmpty())
        s.dxcc = qso.dxcc;
    s.adif = qso.adif;
    // A zone that is not a number becomes 0.
    s.dxCQ = qso.cq.toLongLong();
    s.dxITU = qso.itu.toLongLong();
    s.band = qso.band;
    // xBand and xMode are derived from the texts so that sorting, filtering and replacing treat
    // this spot like any other.
    s.xBand = common::MyCommonFucs::band2xBand(qso.band);
    s.qrg = qso.qrg;
    s.mode = qso.mode;
    s.xMode = common::MyCommonFucs::mode2xMode(qso.mode);
    s.spotTimeStamp = when;
    return s;
}

OneDxSpotClass memPadEntryFor(const C_QsoClass &qso, const QDateTime &now)
{
    OneDxSpotClass e = spotOfQso(qso, now);
    e.timeSince1970 = double(now.toMSecsSinceEpoch()) / 1000.0;
    e.ago = QObject::tr("Now");
    // The received exchange is kept as the note, so it shows with the call in the list.
    e.note = qso.numAllRx;
    return e;
}

int removeWorkedFromMemPad(QList<OneDxSpotClass> &memPad, const C_QsoClass &qso)
{
    return int(memPad.removeIf([&](const OneDxSpotClass &e) {
        // Matches the mode by its text, while addOrReplaceSpot goes by xMode: the same call stays
        // in the list for another mode name or band. The result is the number of entries removed.
        return e.dxCall == qso.callsign && e.band == qso.band && e.mode == qso.mode;
    }));
}

} // namespace tvk::contest
