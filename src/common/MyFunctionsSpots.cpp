// Cluster spot lines ("DX de", SH/DX answers) and local decodes into spot
// records: filters, country lookups, user-list marks, state and IOTA.
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QTimeZone>

#include <cmath>
#include <sqlite3.h>

#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "common/MyFunctionsSpotState.h"
#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"

namespace tvk::common {

// Turns cluster lines and local decodes into spot records. spotFromDxDe() and spotFromShowDx()
// queue a line on statisticQueue, where parseDxDe() or parseShowDx() cuts it up, applies the band,
// mode and continent filters and has enrich() add country, state and IOTA; deliver() then passes
// the record to the delegate on the main thread. spotFromLocal() makes its caller wait and returns
// the record instead. Filters are atomics rewritten by loadDxClusterPrefs(), while shared pointers
// are copied under the lock and used after it is released. initSpots() must run first, as it
// creates the state behind all this.
Q_LOGGING_CATEGORY(lcSpots, "tavrikon.common.spots")

namespace {

// Longer lines come from no cluster node; they are refused unread.
constexpr qsizetype kMaxLineLength = 512;
// Own locator of local spots when the logbook has none.
const QString kDefaultLocator = QStringLiteral("JO62QM");

// Limits in kHz, the lower one included and the upper one not: 14074.0 counts as FT8, 14077.0 does
// not.
struct Ft8Window {
    double low, high;
};
constexpr Ft8Window kFt8Windows[] = {{1840, 1843},     {3573, 3576},   {7074, 7077},   {10136, 10139},
                                     {14074, 14077},   {18100, 18103}, {21074, 21077}, {24915, 24918},
                                     {28074, 28077},   {50333, 50337}, {144174, 144177}};

// The entities for which getStateFromCallsign() is asked. announce() has texts for all of them
// except 1.
bool isStateEntity(qint64 adif) { return adif == 291 || adif == 1 || adif == 6 || adif == 110 || adif == 230; }

// Removing characters shifts what follows, so word positions found in the raw line do not fit the
// result. parseDxDe() therefore cuts the tail out first and cleans it afterwards, while
// parseShowDx() searches the words again in the cleaned line.
QString withoutControl(const QString &text)
{
    QString out = text;
    out.remove(u'\r');
    out.remove(QChar(7));
    return out;
}

// Leading digits as a number (0 when there are none), like reading a number from text.
qint64 leadingNumber(QStringView text)
{
    qint64 n = 0;
    // Stopping after 12 digits keeps the sum well inside 64 bits, however long the run of digits
    // is.
    for (qsizetype i = 0; i < text.size() && i < 12 && text[i].isDigit(); ++i)
        n = n * 10 + text[i].digitValue();
    return n;
}

// Words separated by runs of blanks, with their start positions.
struct Word {
    qsizetype start, end;
};
// Gives positions instead of copies so that callers can go on reading the line right behind a
// word. It stops after max words; fewer come back when the line ends early, so callers check the
// count before indexing.
QList<Word> blankWords(const QString &line, int max)
{
    QList<Word> words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && words.size() < max) {
        while (i < n && line[i] == u' ')
            ++i;
        if (i >= n)
            break;
        const qsizetype s = i;
        while (i < n && line[i] != u' ')
            ++i;
        words.append({s, i});
    }
    return words;
}

// A spot's frequency as nodes write it: digits with at most one decimal
// point; no sign, exponent, "nan" or "inf".
bool spotFrequency(QStringView word, double &kHz)
{
    qsizetype digits = 0, points = 0;
    for (QChar c : word) {
        if (c == u'.')
            ++points;
        else if (c >= u'0' && c <= u'9')
            ++digits;
        else
            return false;
    }
    // "14074.0" passes with six digits and one point; ".5" and a lone point do not. Callers may
    // use kHz only after a true result, since a refused word can leave it unset.
    if (digits == 0 || digits > 16 || points > 1 || word.startsWith(u'.'))
        return false;
    bool ok = false;
    kHz = word.toDouble(&ok);
    return ok && std::isfinite(kHz) && kHz > 100.0 && MyCommonFucs::isAmateurFrequency(kHz);
}

// The time word of a "DX de " line: the last word, or the one before it
// when the last is a locator or a continent; empty when there is none.
QString dxDeTimeWord(const QStringList &parts)
{
    if (parts.size() <= 2)
        return QString();
    QString timeWord = parts.last();
    // A locator such as "JO62" or a continent such as "EU" starts with a letter, so its leading
    // number is 0 and the word before it is taken. "1234Z" has five characters and is used as it
    // is.
    if ((timeWord.size() == 4 || timeWord.size() == 2) && leadingNumber(timeWord) == 0)
        timeWord = parts.at(parts.size() - 2);
    return timeWord;
}

// "HHMM" or "HHMMZ" naming a time of day.
bool spotTimeOfDay(const QString &word)
{
    if (word.size() != 4 && !(word.size() == 5 && (word[4] == u'Z' || word[4] == u'z')))
        return false;
    for (int i = 0; i < 4; ++i)
        if (word[i] < u'0' || word[i] > u'9')
            return false;
    return word[0].digitValue() * 10 + word[1].digitValue() < 24 && word[2].digitValue() < 6;
}

// The word has no date, so today's UTC date is tried first, with the seconds of now. More than an
// hour ahead means yesterday: at 00:05 "2358" lies 23 h 53 min ahead and goes back one day. Up to
// an hour ahead is taken as a clock difference and becomes now. So does more than 22 hours behind:
// at 23:58 "0001" is 23 h 57 min back and belongs to the coming day.
QDateTime stampFromHHmm(const QString &word, const QDateTime &now)
{
    const qint64 h = leadingNumber(QStringView(word).left(2));
    const qint64 m = leadingNumber(QStringView(word).mid(2, 2));
    const QDateTime nowUtc = now.toUTC();
    const QTime t = nowUtc.time();
    QDateTime stamp = QDateTime(nowUtc.date(), QTime(0, 0), QTimeZone::utc())
                          .addMSecs((h * 3600 + m * 60 + t.second()) * 1000 + t.msec());
    const qint64 ahead = nowUtc.secsTo(stamp);
    if (ahead > 3600)
        stamp = stamp.addSecs(-86400);
    else if (ahead > 0 || -ahead > 79200)
        stamp = nowUtc;
    if (stamp > nowUtc)  // an hour that is no hour
        stamp = nowUtc;
    return stamp;
}

// "dd-MMM-yyyy HHmm" with English month names, UTC. Nodes write the first
// nine days of a month with one digit (" 5-Dec-2025"), as a date reader
// with that pattern takes them.
QDateTime parseShowDxDate(const QString &text)
{
    static const char *months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    QString t = text.trimmed();
    // With the day padded to two digits the text has a fixed layout of 16 characters: dashes at 2
    // and 6, a blank at 11. The cuts below rely on these positions. What does not fit gives an
    // invalid QDateTime, which parseShowDx() accepts as "no time".
    if (t.indexOf(u'-') == 1)
        t.prepend(u'0');
    if (t.size() != 16 || t[2] != u'-' || t[6] != u'-' || t[11] != u' ' || !t[0].isDigit() || !t[1].isDigit())
        return QDateTime();
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (t.mid(3, 3).compare(QLatin1String(months[i]), Qt::CaseInsensitive) == 0)
            month = i + 1;
    bool ok1, ok2, ok3, ok4;
    const int day = t.left(2).toInt(&ok1);
    const int year = t.mid(7, 4).toInt(&ok2);
    const int hh = t.mid(12, 2).toInt(&ok3);
    const int mm = t.mid(14, 2).toInt(&ok4);
    const QDate d(year, month, day);
    const QTime tm(hh, mm);
    if (!ok1 || !ok2 || !ok3 || !ok4 || month == 0 || !d.isValid() || !tm.isValid())
        return QDateTime();
    return QDateTime(d, tm, QTimeZone::utc());
}

// Only the general mode "Data" is refined from the comment, so "FT8" set from a frequency window
// stays. The note must be filled in before this is called.
void refineDataMode(OneDxSpotClass &spot)
{
    if (spot.mode != u"Data")
        return;
    if (spot.note.contains(QLatin1String("RTTY"), Qt::CaseInsensitive))
        spot.mode = QStringLiteral("RTTY");
    else if (spot.note.contains(QLatin1String("PSK"), Qt::CaseInsensitive))
        spot.mode = QStringLiteral("PSK");
}

QString ageText(const QDateTime &stamp, const QDateTime &now)
{
    // Half a minute, or a stamp in the future, gives "Now"; 12 minutes give "12 min" and 90
    // minutes give "1.5 h".
    const double minutes = double(stamp.msecsTo(now)) / 60000.0;
    if (minutes < 1)
        return QCoreApplication::translate("Spots", "Now");
    if (minutes < 60)
        return QCoreApplication::translate("Spots", "%1 min").arg(minutes, 0, 'f', 0);
    return QStringLiteral("%1 h").arg(double(float(minutes / 60.0)), 0, 'f', 1);
}

} // namespace

// The state has to exist before the two loaders write into it, and the observers come last because
// their handlers use it as well.
void MyFunctions::initSpots()
{
    m_spot = std::make_unique<SpotState>();
    m_spot->statisticQueue = std::make_unique<platform::SerialQueue>(QStringLiteral("statisticQueueMyFucs"));
    loadPrefs();
    loadDxClusterPrefs();
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.addObserver(this, notif::DxClusterForMyFucsChanged, [this](const QVariant &) {
        loadDxClusterPrefs();
        QMutexLocker g(&m_spot->lock);
        m_spot->colorsLoaded = false;
    });
    nc.addObserver(this, notif::DxColorsChanged, [this](const QVariant &) {
        QMutexLocker g(&m_spot->lock);
        m_spot->colorsLoaded = false;
    });
    nc.addObserver(this, notif::MinorPrefsHaveChanged, [this](const QVariant &) {
        loadPrefs();
        // The station's locator may have been entered or changed: the next
        // local spot reads it again, as the cluster spots' distances do.
        QMutexLocker g(&m_spot->lock);
        m_spot->myLocator.clear();
    });
    nc.addObserver(this, notif::DxVoiceChanged, [this](const QVariant &) { voicePrefsChanged(); });
}

void MyFunctions::finishSpots()
{
    // Observers go first so that no notification starts new work while the queue is being taken
    // down. Afterwards onStatisticQueue() runs its function directly, but spotFromDxDe() and
    // spotFromShowDx() need the queue and must not be called any more.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Pending spot work runs to its end before anything it uses goes away.
    m_spot->statisticQueue.reset();
    // The repeat timer is a child of this object and goes with it.
}

// Only a weak pointer is kept, so the delegate's owner decides how long it lives; deliver() checks
// it again on the main thread.
void MyFunctions::setDelegate(std::weak_ptr<DxSpotDelegate> delegate)
{
    QMutexLocker g(&m_spot->lock);
    m_spot->delegate = std::move(delegate);
}
void MyFunctions::setDx(std::shared_ptr<SpotResolver> resolver)
{
    QMutexLocker g(&m_spot->lock);
    m_spot->dx = std::move(resolver);
}
void MyFunctions::setMyLog(std::shared_ptr<SpotLogbook> log)
{
    QMutexLocker g(&m_spot->lock);
    m_spot->myLog = std::move(log);
}
void MyFunctions::setSpeechEngine(std::shared_ptr<SpeechEngine> engine)
{
    QMutexLocker g(&m_spot->lock);
    m_spot->speech = std::move(engine);
}
void MyFunctions::setNotifier(std::shared_ptr<DesktopNotifier> notifier)
{
    QMutexLocker g(&m_spot->lock);
    m_spot->notifier = std::move(notifier);
}
void MyFunctions::setCheatDbPath(const QString &path)
{
    QMutexLocker g(&m_spot->lock);
    m_spot->pathToCheatDb = path;
}

void MyFunctions::loadPrefs() { m_spot->unitsIndex = m_defaults.integerForKey(QStringLiteral("UnitsIndex")); }

void MyFunctions::loadDxClusterPrefs()
{
    SpotState &s = *m_spot;
    // List entry i belongs to filter i + 1, and filter 0 is not written here. A list shorter than
    // count is ignored as a whole and switches all these filters on.
    auto flags = [&](const QString &key, auto &target, int count) {
        const QVariantList list = m_defaults.arrayForKey(key);
        for (int i = 0; i < count; ++i)
            target[size_t(i + 1)] = list.size() < count ? true : list.at(i).toBool();
    };
    flags(QStringLiteral("AllowSpotterIsFrom"), s.showSpotterFromXcont, 7);
    flags(QStringLiteral("AllowDxIsFrom"), s.showDxFromXcont, 7);
    flags(QStringLiteral("AllowDxIsInMode"), s.showXmode, 3);
    const bool present = m_defaults.objectForKey(QStringLiteral("AllowDxIsOnBand")).isValid();
    const QVariantList bands = m_defaults.arrayForKey(QStringLiteral("AllowDxIsOnBand"));
    // Bands after the last entry are on; without the key "other bands" are off.
    for (size_t i = 1; i < s.showXband.size(); ++i)
        s.showXband[i] = true;
    // Entries 0 to 11 control bands 1 to 12. Entry 12 also decides filter 0, for other bands, and
    // entry 13 decides filter 20. Those two are set after this loop because the default fill and
    // the loop may have written the same places.
    for (qsizetype i = 0; i < bands.size() && i + 1 < qsizetype(s.showXband.size()); ++i)
        s.showXband[size_t(i + 1)] = bands.at(i).toBool();
    s.showXband[0] = bands.size() > 12 ? bands.at(12).toBool() : present;
    s.showXband[20] = bands.size() > 13 ? bands.at(13).toBool() : true;
    for (int i = 0; i < 18; ++i) {
        const qint64 v = m_defaults.integerForKey(QStringLiteral("CheckDxAlarm_%1").arg(510 + i));
        // A stored 1 turns on colour and voice, -1 only the colour, and any other value neither.
        // Flag 5 comes from the key CheckDxAlarm_515.
        s.newOneWithColor[size_t(i)] = v == 1 || v == -1;
        s.newOneWithVoice[size_t(i)] = v == 1;
    }
    QStringList marks;
    for (const QVariant &v : m_defaults.arrayForKey(QStringLiteral("CallsToMark")))
        marks << v.toString();
    QMutexLocker g(&s.lock);
    s.callsignsToMark = marks;
}

void MyFunctions::onStatisticQueue(const std::function<void()> &fn)
{
    // Waiting for a serial queue from its own thread would never end, so code already on the queue
    // runs directly. In each case fn has finished on return, which lets callers capture locals by
    // reference.
    if (!m_spot->statisticQueue || m_spot->statisticQueue->isCurrent())
        fn();
    else
        m_spot->statisticQueue->sync(fn);
}

// There is no isCurrent() test as in onStatisticQueue(), so call this from outside the queue. Once
// the queue is gone, fn is not called at all.
void MyFunctions::waitForStatisticQueue(const std::function<void()> &fn)
{
    if (m_spot->statisticQueue)
        m_spot->statisticQueue->sync([&] {
            if (fn)
                fn();
        });
}

void MyFunctions::deliver(const OneDxSpotClass &spot)
{
    std::weak_ptr<DxSpotDelegate> weak;
    {
        QMutexLocker g(&m_spot->lock);
        weak = m_spot->delegate;
    }
    if (weak.expired())
        return;
    // The delegate may go away before the main thread gets here, so the weak pointer is locked
    // again there. The spot is copied for the same delay.
    platform::runOnMain([weak, spot] {
        if (auto d = weak.lock())
            d->newSpotFromDxDeOrShowDx(spot);
    });
}

void MyFunctions::markCall(OneDxSpotClass &spot)
{
    std::shared_ptr<SpotLogbook> log;
    {
        QMutexLocker g(&m_spot->lock);
        log = m_spot->myLog;
    }
    // Starting from the bare call keeps marks from piling up when a call already carries one. The
    // suffix is ";" for a user of both LoTW and eQSL, "," for eQSL alone and "." for LoTW alone.
    const QString call = spot.bareCall();
    const bool lotw = log && log->isLotwUser(call);
    const bool eqsl = log && log->isEqslUser(call);
    spot.dxCall = call + (lotw && eqsl ? QStringLiteral(";") : eqsl ? QStringLiteral(",") : lotw ? QStringLiteral(".") : QString());
    spot.lotwUser = lotw;
}

void MyFunctions::enrich(OneDxSpotClass &spot, const SpotCountry &c, const QDateTime &, bool spotIsNew)
{
    std::shared_ptr<SpotResolver> dx;
    {
        QMutexLocker g(&m_spot->lock);
        dx = m_spot->dx;
    }
    spot.dxcc = c.dxcc;
    spot.dxContinent = c.cnt;
    spot.dxCountry = c.cntry;
    spot.adif = c.adif;
    spot.dxCQ = c.cq;
    spot.dxITU = c.itu;
    spot.locator = c.locator;
    spot.iota = c.iota;
    // The country's own IOTA wins. One found in the comment counts only if it fits the DX
    // continent: "NA-001" in the note of a spot from EU is ignored. This is why the note must be
    // complete before enrich() is called.
    if (spot.iota.isEmpty()) {
        const QString fromNote = getIotaFromNote(spot.note);
        if (!fromNote.isEmpty() && !spot.dxContinent.isEmpty() && fromNote.startsWith(spot.dxContinent.toUpper()))
            spot.iota = fromNote;
    }
    spot.spotManager = MyCommonFucs::getManagerFromNote(spot.note);
    spot.opIsValid = dx ? dx->checkIfOperationIsValid(spot.bareCall(), QDateTime::currentDateTimeUtc(), c) : true;
    if (isStateEntity(spot.adif))
        spot.state = getStateFromCallsign(spot.dxCall, spot.adif);
    makeColors(spot, spotIsNew);
}

namespace {
// E1 and E2: the spotter's and the DX station's continent filters.
bool passesContinents(SpotState &s, SpotResolver *dx, OneDxSpotClass &spot, const QDateTime &date, SpotCountry *dxCountry)
{
    // The DX country is looked up only once the spotter has passed, and is handed back so that the
    // caller need not repeat the lookup. A station whose country is unknown, adif 0 or less,
    // passes whatever its continent. The & 7 keeps the index inside the eight filters.
    const SpotCountry spotter = dx ? dx->getDXCC(spot.dxDe, date) : SpotCountry();
    if (!s.showSpotterFromXcont[size_t(MyCommonFucs::cont2xCont(spotter.cnt) & 7)])
        return false;
    *dxCountry = dx ? dx->getDXCC(spot.bareCall(), date) : SpotCountry();
    const qint64 cont = MyCommonFucs::cont2xCont(dxCountry->cnt) & 7;
    return s.showDxFromXcont[size_t(cont)] || dxCountry->adif <= 0;
}
} // namespace

std::optional<OneDxSpotClass> MyFunctions::parseDxDe(const QString &rawLine, const QString &source, const QDateTime &now)
{
    if (!rawLine.startsWith(QLatin1String("DX de ")) || rawLine.size() > kMaxLineLength)
        return std::nullopt;
    SpotState &s = *m_spot;
    std::shared_ptr<SpotResolver> dx;
    {
        QMutexLocker g(&s.lock);
        dx = s.dx;
    }
    OneDxSpotClass spot;
    spot.spotTimeStamp = now.toUTC();
    spot.source = source;
    const QList<Word> words = blankWords(rawLine, 5);
    if (words.size() < 5)
        return std::nullopt;
    auto word = [&](int i) { return rawLine.mid(words[i].start, words[i].end - words[i].start); };
    spot.dxDe = word(2);
    if (spot.dxDe.endsWith(u':'))
        spot.dxDe.chop(1);
    const SpotCountry spotter = dx ? dx->getDXCC(spot.dxDe, QDateTime()) : SpotCountry();
    if (!s.showSpotterFromXcont[size_t(MyCommonFucs::cont2xCont(spotter.cnt) & 7)])
        return std::nullopt;

    if (!spotFrequency(QStringView(rawLine).mid(words[3].start, words[3].end - words[3].start), spot.qrg)) {
        qCWarning(lcSpots, "Spot dropped: no frequency of an amateur band");
        return std::nullopt;
    }
    spot.band = qrg2mBand(spot.qrg);
    spot.xBand = qrg2xBand(spot.qrg);
    // Bands 1 to 12 and 20 have filters of their own; any other band number is folded into 0, the
    // filter for "other bands". This also keeps the index below inside the array.
    if (!((spot.xBand >= 1 && spot.xBand <= 12) || spot.xBand == 20))
        spot.xBand = 0;
    if (!s.showXband[size_t(spot.xBand)])
        return std::nullopt;
    bool ft8 = false;
    for (const auto &w : kFt8Windows)
        ft8 = ft8 || (spot.qrg >= w.low && spot.qrg < w.high);
    if (ft8) {
        spot.mode = QStringLiteral("FT8");
        spot.xMode = 2;
    } else {
        spot.mode = qrg2Mode(spot.qrg);
        spot.xMode = qrg2xMode(spot.qrg);
    }
    if (spot.xMode > 0 && !s.showXmode[size_t(spot.xMode & 3)])
        return std::nullopt;

    spot.dxCall = word(4);
    markCall(spot);

    const QString tail = withoutControl(rawLine.mid(words[4].end));
    const QStringList parts = tail.split(u' ');
    // 21 blanks behind the call mean that the comment column is empty. The next word is then
    // already the time and must not become the note.
    if (!tail.startsWith(QString(21, u' '))) {
        qsizetype i = 0;
        while (i < tail.size() && tail[i] == u' ')
            ++i;
        spot.note = tail.mid(i);
    } else {
        spot.note = QLatin1String("");
    }
    // Splitting keeps empty parts, and the tail starts with a blank. " 1234Z" alone thus gives two
    // parts and is refused; one more blank or word is needed.
    if (parts.size() <= 2) {
        qCWarning(lcSpots, "Error getting spot time 1");
        return std::nullopt;
    }
    const QString timeWord = dxDeTimeWord(parts);
    if (const QString &last = parts.last(); (last.size() == 4 || last.size() == 2) && leadingNumber(last) == 0) {
        // The note still runs to the end of the line, so trailing words are cut off with their
        // blank. "CQ 1234Z JO62" loses five characters and becomes "CQ 1234Z"; the cut for the
        // time below leaves "CQ ". The length tests keep short notes from being cut too far.
        if (last.size() == 4 && spot.note.size() > 6)
            spot.note.chop(5);
        else if (last.size() == 2 && spot.note.size() >= 5)
            spot.note.chop(3);
    }
    if (spot.note.size() >= 7)
        spot.note.chop(5);
    if (!spotTimeOfDay(timeWord)) {
        qCWarning(lcSpots, "Error getting spot time 2");
        return std::nullopt;
    }
    spot.spotTimeStamp = stampFromHHmm(timeWord, now);
    spot.timeSince1970 = double(spot.spotTimeStamp.toMSecsSinceEpoch()) / 1000.0;
    refineDataMode(spot);

    const SpotCountry c = dx ? dx->getDXCC(spot.bareCall(), QDateTime()) : SpotCountry();
    if (!s.showDxFromXcont[size_t(MyCommonFucs::cont2xCont(c.cnt) & 7)] && c.adif > 0)
        return std::nullopt;
    enrich(spot, c, QDateTime(), true);
    return spot;
}

// Tells why a line that looks like a spot cannot be read. It uses the same helpers as the two
// parsers, so a change to their frequency or time rules has to be matched here. Lines that are no
// spots give None, and the user's filters play no part.
MyFunctions::SpotLineFault MyFunctions::spotLineFault(const QString &rawLine)
{
    if (rawLine.size() > kMaxLineLength)
        return SpotLineFault::None;  // cut off before it gets here
    if (rawLine.startsWith(QLatin1String("DX de "))) {
        const QList<Word> words = blankWords(rawLine, 5);
        double kHz = 0.0;
        if (words.size() < 5 ||
            !spotFrequency(QStringView(rawLine).mid(words[3].start, words[3].end - words[3].start), kHz))
            return SpotLineFault::Frequency;
        if (!spotTimeOfDay(dxDeTimeWord(withoutControl(rawLine.mid(words[4].end)).split(u' '))))
            return SpotLineFault::Time;
        return SpotLineFault::None;
    }
    // A SH/DX answer: a number first, the spotter in angle brackets last.
    const QString line = withoutControl(rawLine).trimmed();
    if (line.size() < 60 || !line.endsWith(u'>') || line.lastIndexOf(u'<') < 0 ||
        !(line[0].isDigit() || line[0] == u'-' || line[0] == u'.' || line[0] == u'+'))
        return SpotLineFault::None;
    const QList<Word> words = blankWords(line, 2);
    double kHz = 0.0;
    if (words.size() < 2 || !spotFrequency(QStringView(line).mid(words[0].start, words[0].end - words[0].start), kHz))
        return SpotLineFault::Frequency;
    qsizetype d = words[1].end;
    while (d < line.size() && line[d] == u' ')
        ++d;
    // Only a line without a time has no comment to read; an unreadable date
    // is kept as a spot without a time.
    if (line.indexOf(u'Z', d) < 0)
        return SpotLineFault::Time;
    return SpotLineFault::None;
}

void MyFunctions::spotFromDxDe(const QString &line, const QString &source)
{
    if (!line.startsWith(QLatin1String("DX de ")))
        return;
    // The line is copied into the queue and the caller does not wait. Lines are handled one after
    // another, and a spot that fails a filter ends here silently.
    m_spot->statisticQueue->async([this, line, source] {
        if (auto spot = parseDxDe(line, source, QDateTime::currentDateTimeUtc()))
            deliver(*spot);
    });
}

std::optional<OneDxSpotClass> MyFunctions::parseShowDx(const QString &rawLine, const QString &source,
                                                       const QDateTime &now)
{
    if (rawLine.size() > kMaxLineLength)
        return std::nullopt;
    qsizetype i = 0;
    while (i < rawLine.size() && rawLine[i] == u' ')
        ++i;
    qsizetype j = i;
    while (j < rawLine.size() && rawLine[j] != u' ')
        ++j;
    double qrg = 0.0;
    // A number that is no band of the plan is no answer line.
    if (rawLine.size() < 71 || !spotFrequency(QStringView(rawLine).mid(i, j - i), qrg) || qrg2xBand(qrg) < 1)
        return std::nullopt;
    const QString line = withoutControl(rawLine);
    SpotState &s = *m_spot;
    std::shared_ptr<SpotResolver> dx;
    {
        QMutexLocker g(&s.lock);
        dx = s.dx;
    }
    OneDxSpotClass spot;
    spot.source = source;
    spot.qrg = qrg;
    spot.band = qrg2mBand(qrg);
    spot.xBand = qrg2xBand(qrg);
    if (!((spot.xBand >= 1 && spot.xBand <= 12) || spot.xBand == 20))
        spot.xBand = 0;
    if (!s.showXband[size_t(spot.xBand)])
        return std::nullopt;
    spot.mode = qrg2Mode(qrg);
    spot.xMode = qrg2xMode(qrg);
    if (spot.xMode > 0 && !s.showXmode[size_t(spot.xMode & 3)])
        return std::nullopt;
    const QList<Word> words = blankWords(line, 2);
    if (words.size() < 2)
        return std::nullopt;
    spot.dxCall = line.mid(words[1].start, words[1].end - words[1].start);
    markCall(spot);

    qsizetype d = words[1].end;
    while (d < line.size() && line[d] == u' ')
        ++d;
    // The search starts behind the call, so a 'Z' in the call is not mistaken for the end of the
    // time. English month names contain no capital 'Z', so the first one found ends the date.
    const qsizetype z = line.indexOf(u'Z', d);
    if (z < 0)
        return std::nullopt;  // no time: the comment has no start
    // A date the node wrote wrong leaves the spot without a time: it stays,
    // looked up undated and aged from its arrival by the spot list.
    spot.spotTimeStamp = parseShowDxDate(line.mid(d, z - d));
    if (spot.spotTimeStamp.isValid() && spot.spotTimeStamp > now)
        spot.spotTimeStamp = now.toUTC();
    // 0.0 marks a spot without a readable time.
    spot.timeSince1970 =
        spot.spotTimeStamp.isValid() ? double(spot.spotTimeStamp.toMSecsSinceEpoch()) / 1000.0 : 0.0;
    qsizetype lt = -1;
    // The last character is taken as the closing bracket, so the search runs backwards from the
    // one before it. A '<' inside the comment is thereby passed over, and the spotter is what lies
    // between the two brackets.
    for (qsizetype k = line.size() - 2; k >= 1; --k)
        if (line[k] == u'<') {
            lt = k;
            break;
        }
    // The note starts two places behind 'Z', after the blank. With the bracket exactly there the
    // note is empty; any earlier its length would be negative.
    if (lt < 0 || lt < z + 2)
        return std::nullopt;
    spot.dxDe = line.mid(lt + 1, line.size() - 1 - (lt + 1));
    spot.note = line.mid(z + 2, lt - (z + 2));
    if (!spot.note.isEmpty()) {
        refineDataMode(spot);
        spot.note = spot.note.trimmed();
    }
    const QDateTime date = spot.spotTimeStamp.isValid() ? spot.spotTimeStamp : QDateTime();
    SpotCountry c;
    if (!passesContinents(s, dx.get(), spot, date, &c))
        return std::nullopt;
    enrich(spot, c, date, false);
    spot.ago = spot.spotTimeStamp.isValid() ? ageText(spot.spotTimeStamp, now)
                                            : QCoreApplication::translate("Spots", "Now");
    return spot;
}

void MyFunctions::spotFromShowDx(const QString &line, const QString &source)
{
    m_spot->statisticQueue->async([this, line, source] {
        if (auto spot = parseShowDx(line, source, QDateTime::currentDateTimeUtc()))
            deliver(*spot);
    });
}

// Works on a copy and blocks the caller until the queue has run the block. A spot stopped by a
// filter is returned all the same, just without the fields that are set after that filter.
OneDxSpotClass MyFunctions::spotFromLocal(const OneDxSpotClass &input)
{
    OneDxSpotClass spot = input;
    onStatisticQueue([&] {
        SpotState &s = *m_spot;
        std::shared_ptr<SpotResolver> dx;
        std::shared_ptr<SpotLogbook> log;
        QString myLocator;
        {
            QMutexLocker g(&s.lock);
            dx = s.dx;
            log = s.myLog;
            myLocator = s.myLocator;
        }
        if (isStateEntity(spot.adif))
            spot.state = getStateFromCallsign(spot.dxCall, spot.adif);
        if (myLocator.isEmpty()) {
            myLocator = log ? log->getMyLocator() : QString();
            // A four-character locator such as "JO62" is extended to "JO62LL", because the
            // distance is worked out from six characters. Anything still shorter is replaced by
            // the default. The result is cached until MinorPrefsHaveChanged clears it.
            if (myLocator.size() == 4)
                myLocator += QStringLiteral("LL");
            if (myLocator.size() < 6)
                myLocator = kDefaultLocator;
            QMutexLocker g(&s.lock);
            s.myLocator = myLocator;
        }
        spot.band = qrg2mBand(spot.qrg);
        spot.xBand = qrg2xBand(spot.qrg);
        // The mode number comes from the caller and not from the frequency, so it is checked
        // against the four filters before it is used as an index. The band number is checked in
        // the same way.
        if (spot.xBand < 0 || spot.xBand >= qint64(s.showXband.size()) || !s.showXband[size_t(spot.xBand)]
            || spot.xMode < 0 || spot.xMode > 3 || !s.showXmode[size_t(spot.xMode)])
            return;
        markCall(spot);
        spot.timeSince1970 = double(spot.spotTimeStamp.toMSecsSinceEpoch()) / 1000.0;
        const SpotCountry c = dx ? dx->getDXCC(spot.bareCall(), QDateTime()) : SpotCountry();
        if (!s.showDxFromXcont[size_t(MyCommonFucs::cont2xCont(c.cnt) & 7)] && c.adif > 0)
            return;
        spot.dxcc = c.dxcc;
        // The continent as a cluster spot carries it: the automatic answer
        // to a "CQ DX" goes by it.
        spot.dxContinent = c.cnt;
        spot.dxCountry = c.cntry;
        spot.adif = c.adif;
        spot.dxCQ = c.cq;
        spot.dxITU = c.itu;
        if (spot.locator.size() < 4)
            spot.locator = c.locator;
        spot.iota = c.iota;
        spot.opIsValid = dx ? dx->checkIfOperationIsValid(spot.bareCall(), QDateTime::currentDateTimeUtc(), c) : true;
        if (isStateEntity(spot.adif))
            spot.state = getStateFromCallsign(spot.dxCall, spot.adif);
        if (spot.adif < 1) {
            spot.dist = 0;
            spot.hdg = 0;
        } else {
            qint64 km = qint64(MyCommonFucs::getDistanceFrom8WithLoc1(myLocator, spot.locator));
            // The distance is cut to whole numbers, not rounded: 1000 km become 539 with index 1
            // and 621 with index 2. Any other index leaves kilometres.
            if (s.unitsIndex == 1)
                km = qint64(double(km) / 1.852);
            else if (s.unitsIndex == 2)
                km = qint64(double(km) / 1.609);
            spot.dist = km;
            spot.hdg = MyCommonFucs::getBearingFrom8WithLoc1(myLocator, spot.locator);
        }
        spot.calcLongpath();
        // Set only around makeColors(), and both changes happen on the queue where announce()
        // reads the flag. It must be false again before this block ends, or queued announcements
        // would go on putting themselves off.
        s.callerWaits = true;
        makeColors(spot, true);
        s.callerWaits = false;
    });
    return spot;
}

// Opens the database for each call and gives an empty text when the file, the table or the entry
// is missing, so callers need no error path. An empty path is filled with the default one on first
// use.
QString MyFunctions::getStateFromCallsign(const QString &rawCall, qint64 adif)
{
    const QString call = OneDxSpotClass::stripMarks(rawCall);
    QString path;
    {
        QMutexLocker g(&m_spot->lock);
        if (m_spot->pathToCheatDb.isEmpty())
            m_spot->pathToCheatDb = platform::getApplicationDirectory() + QStringLiteral("/Cheat.db");
        path = m_spot->pathToCheatDb;
    }
    if (!QFileInfo(path).isFile())
        return QLatin1String("");
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        return QLatin1String("");
    }
    const char *q = adif == 1     ? "select value from ve where entry=?"
                    : adif == 230 ? "select value from dl where entry=? order by rowid desc limit 1"
                                  : "select value from w where entry=?";
    QString value;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, q, -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray c = call.toUtf8();
        sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    // The statement must be finalized before the close, which would otherwise refuse. If preparing
    // failed, st is null and this does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    // For entity 230 only the first word of the value is kept; a result of fewer than two
    // characters counts as none.
    if (adif == 230) {
        const qsizetype blank = value.indexOf(u' ');
        if (blank >= 0)
            value.truncate(blank);
    }
    return value.size() < 2 ? QString(QLatin1String("")) : value;
}

QString MyFunctions::getIotaFromNote(const QString &note)
{
    const QString text = note.toUpper();
    auto numberAfter = [&](qsizetype pos) {
        while (pos < text.size() && text[pos] == u' ')
            ++pos;
        return leadingNumber(QStringView(text).mid(pos));
    };
    static const char *conts[] = {"NA", "SA", "AS", "EU", "AF", "OC", "AN"};
    // The written form with a dash is tried first for all continents, as it is the more certain
    // one. Blanks before the number are skipped and it is padded to three digits, so "EU- 38"
    // gives "EU-038". The order of the list decides, not the place in the note, and only the first
    // hit for each continent is looked at.
    for (const char *c : conts) {
        const QString p = QLatin1String(c) + QLatin1Char('-');
        const qsizetype at = text.indexOf(p);
        if (at >= 0 && at < text.size() - 3) {
            const qint64 n = numberAfter(at + 3);
            if (n > 0)
                return p + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        }
    }
    // Without the dash the letters may be part of a word: "CHINA 5" gives "NA-005". enrich()
    // therefore compares the result with the DX continent before using it.
    for (const char *c : conts) {
        const QString p = QLatin1String(c);
        const qsizetype at = text.indexOf(p);
        if (at >= 0 && at < text.size() - 2) {
            const qint64 n = numberAfter(at + 2);
            if (n > 0)
                return p + QLatin1Char('-') + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        }
    }
    return QLatin1String("");
}

} // namespace tvk::common
