// Spoken spot announcements: what to say for a new spot, the phonetic
// spelling of calls, the speech queue and the suppression of repeats.
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QTimer>

#include "common/MyFunctions.h"
#include "common/MyFunctionsSpotState.h"

namespace tvk::common {

// Turns the findings about one spot into sentences and feeds them to the speech engine one at a
// time. announce() picks texts by finding and voice flag and hands each to speakText(), which
// drops repeats, spells the call and appends to textToSpeakArray. The head of that list is the
// text being spoken; speechSynthesizerDidFinishSpeaking() removes it and starts the next. The
// repeat lists belong to statisticQueue, while the text list, the language and the ready flag are
// guarded by speechLock. The voice is looked up on the first announcement and again after
// voicePrefsChanged().
Q_LOGGING_CATEGORY(lcSpeech, "tavrikon.common.speech")

namespace {

// Indexed by letter minus 'A', so the 26 words must stay in this order. The blank ending each word
// is the separator spellText() relies on.
const char *const kAlphabet[] = {"Alpha ",  "Bravo ",  "Charly ", "Delta ",  "Echo ",    "Fox ",    "Golf ",
                                 "Hotel ",  "India ",  "Juliet ", "Kilo ",   "Lima ",    "Mike ",   "November ",
                                 "Oscar ",  "Papa ",   "Quebeck ", "Romeo ", "Sierra ",  "Tango ",  "Uniform ",
                                 "Victor ", "Whiskey ", "X-ray ",  "Yankee ", "Zulu "};

struct Row {
    const char *en, *de;
};
// The spoken texts, English and German.
const Row W{"!call on %1 in %2.", "!call auf %1 in %2."};
const Row D1{"!call DXCC never worked before.", "!call DXCC noch nie gearbeitet."};
const Row D2{"!call DXCC not confirmed yet.", "!call DXCC noch nicht bestätigt."};
// The M and B rows may be joined to each other, so in both languages they must end in five
// characters, " and " or " und ". announce() cuts exactly that many off the finished text.
const Row M1{"never worked before in %1 and ", "noch nie gearbeitet in %1 und "};
const Row M2{"not confirmed yet in %1 and ", "noch nicht bestätigt in %1 und "};
const Row B1{"never worked before on %1 and ", "noch nie gearbeitet auf %1 und "};
const Row B2{"not confirmed yet on %1 and ", "noch nicht bestätigt auf %1 und "};
const Row S1{"!call never worked before on %1 in %2.", "!call noch nie gearbeitet auf %1 in %2."};
const Row S2{"!call not confirmed yet on %1 in %2.", "!call noch nicht bestätigt auf %1 in %2."};
const Row X1{"!call new for DX Marathon.", "!call neu für DX Marathon."};
const Row X2{"Zone %1 new for DX Marathon.", "Zone %1 neu für DX Marathon."};
const Row X3{"!call and zone %1 new for DX Marathon.", "!call und Zone %1 neu für DX Marathon."};
const Row I1{" never worked before.", " noch nie gearbeitet."};
const Row I2{" not confirmed yet.", " noch nicht bestätigt."};
const Row Z1{" not worked yet.", " noch nicht gearbeitet."};
const Row Z2{" not confirmed yet.", " noch nicht bestätigt."};
const Row Z3{" on %1 not worked yet.", " auf %1 noch nicht gearbeitet."};
const Row Z4{" on %1 not confirmed yet.", " auf %1 noch nicht bestätigt."};
const Row T[4] = {{"US State !call not worked yet.", "US Bundesstaat !call noch nicht gearbeitet."},
                  {"US State !call not confirmed yet.", "Bundesstaat !call noch nicht bestätigt."},
                  {"US state !call on %1 not worked yet.", "US Bundesstaat !call auf %1 noch nicht gearbeitet."},
                  {"US state !call on %1 not confirmed yet.", "US Bundesstaat !call auf %1 noch nicht bestätigt."}};
const Row K[4] = {{"German D.O.K. !call not worked yet.", "D.O.K. !call noch nicht gearbeitet."},
                  {"German D.O.K. !call not confirmed yet.", "D.O.K. !call noch nicht bestätigt."},
                  {"German D.O.K. !call on %1 not worked yet.", "D.O.K. !call auf %1 noch nicht gearbeitet."},
                  {"German !call D.O.K. on %1 not confirmed yet.", "D.O.K. !call auf %1 noch nicht bestätigt."}};

// Indexes 1 to 6 pick from the table, so 2 gives 120 seconds. Anything below 1 gives 0, which
// turns suppression off; anything above 6 gives 300 without touching the table.
qint64 repeatSecondsFor(qint64 idx)
{
    static const qint64 table[] = {0, 60, 120, 300, 600, 900, 1200};
    if (idx < 1)
        return 0;
    return idx > 6 ? 300 : table[idx];
}

} // namespace

// Takes speechLock, a mutex that is not recursive, so it must not be called with that lock held.
// spellText() and spellIota() come through here, which is why speakText() spells before it locks.
bool MyFunctions::speakGerman() const
{
    QMutexLocker g(&m_spot->speechLock);
    return m_spot->speakGerman;
}

void MyFunctions::announce(const OneDxSpotClass &spot, const SpotFindings &f)
{
    SpotState &st = *m_spot;
    // spotFromLocal() holds callerWaits true only during part of its own block on this queue. The
    // copy queued here runs after that block, finds the flag false and goes on instead of queuing
    // itself again.
    if (st.callerWaits && st.statisticQueue && st.statisticQueue->isCurrent()) {
        st.statisticQueue->async([this, spot, f] { announce(spot, f); });
        return;
    }
    bool lookUp;
    {
        // voiceLookedUp is set under the lock before the lookup, so one announcement does it and a
        // failed lookup is not repeated until voicePrefsChanged(). initVoiceSynthesizer() takes
        // speechLock itself and has to be called after this block.
        QMutexLocker g(&st.speechLock);
        lookUp = !st.synthesizerReady && !st.voiceLookedUp;
        st.voiceLookedUp = true;
    }
    if (lookUp)
        initVoiceSynthesizer();
    auto V = [&](int i) { return bool(st.newOneWithVoice[size_t(i)]); };
    const bool de = speakGerman();
    auto text = [&](const Row &r) { return QString::fromUtf8(de ? r.de : r.en); };
    QString band = spot.band;
    band.replace(u'm', QLatin1String(" Meter"));
    const QString call = spot.bareCall();
    const QString prefix = spot.dxcc;

    // A marked call gets this one sentence in place of the DXCC, band, mode and Marathon texts.
    // The IOTA, zone and state blocks below still run for it.
    if (f.marked && V(0)) {
        speakText(spot, text(W).arg(band, spot.mode), call);
    } else if (spot.adif >= 1) {
        if (!f.dxW) {
            if (V(1))
                speakText(spot, text(D1), prefix);
        } else {
            if (!f.dxC && V(6))
                speakText(spot, text(D2), prefix);
            // Mode and band parts are added behind these 7 characters, so a length of 11 or more
            // shows that there is a part. Cutting five characters then removes the last joining
            // word: "!call, never worked before on 20 Meter and " is spoken as "!call, never
            // worked before on 20 Meter."
            QString t = QStringLiteral("!call, ");
            if (f.modeW && !f.modeC && V(8))
                t += text(M2).arg(spot.mode);
            else if (!f.modeW && V(3))
                t += text(M1).arg(spot.mode);
            if (f.bandW && !f.bandC && V(7))
                t += text(B2).arg(band);
            else if (!f.bandW && V(2))
                t += text(B1).arg(band);
            if (t.size() >= 11) {
                t.chop(5);
                speakText(spot, t + QLatin1Char('.'), prefix);
            }
            if (f.bandC && f.modeC) {
                QString s;
                if (f.slotW && !f.slotC && V(9))
                    s = text(S2).arg(band, spot.mode);
                else if (!f.slotW && V(4))
                    s = text(S1).arg(band, spot.mode);
                if (s.size() >= 4)
                    speakText(spot, s, prefix);
            }
        }
        if (V(11)) {
            const QString zone = QString::number(spot.dxCQ);
            if (!f.dxMarathonW && f.cqMarathonW)
                speakText(spot, text(X1), prefix);
            else if (!f.cqMarathonW && f.dxMarathonW)
                speakText(spot, text(X2).arg(zone), QString());
            else if (!f.cqMarathonW && !f.dxMarathonW)
                speakText(spot, text(X3).arg(zone), prefix);
        }
    }
    if (spot.iota.size() == 6) {
        if (!f.iotaW && V(5))
            speakText(spot, spellIota(spot.iota) + text(I1), QString());
        else if (f.iotaW && !f.iotaC && V(10))
            speakText(spot, spellIota(spot.iota) + text(I2), QString());
    }
    {
        const QString zone = QStringLiteral("Zone %1 ").arg(spot.dxCQ);
        // At most one zone text is spoken, and the zone as a whole goes before the zone on this
        // band. With both flags on, a zone confirmed overall but not yet worked on this band
        // reaches the last branch.
        if (!f.cqW && V(12))
            speakText(spot, zone + text(Z1), QString());
        else if (f.cqW && !f.cqC && V(13))
            speakText(spot, zone + text(Z2), QString());
        else if (!V(12) || f.cqBandW) {
            if (V(13) && !f.cqBandC)
                speakText(spot, zone + text(Z4).arg(band), QString());
        } else {
            speakText(spot, zone + text(Z3).arg(band), QString());
        }
    }
    if (!spot.state.isEmpty()) {
        const bool us = spot.adif == 291 || spot.adif == 6 || spot.adif == 110;
        if (us || spot.adif == 230) {
            const Row *rows = us ? T : K;
            // The first flag of each pair asks for "not worked", the second for "not confirmed".
            // The rows of T and K must keep the order used below: overall not worked, overall not
            // confirmed, then the same two for the band.
            const bool A = V(us ? 14 : 16), B = V(us ? 15 : 17);
            if (A && !f.stateW)
                speakText(spot, text(rows[0]), spot.state);
            else if (B && !f.stateC)
                speakText(spot, text(rows[1]), spot.state);
            else if (A && !f.stateBandW)
                speakText(spot, text(rows[2]).arg(band), spot.state);
            else if (B && !f.stateBandC)
                speakText(spot, text(rows[3]).arg(band), spot.state);
        }
    }
}

void MyFunctions::speakText(const OneDxSpotClass &spot, const QString &rawText, const QString &call)
{
    SpotState &st = *m_spot;
    bool suppressed = false;
    onStatisticQueue([&] {
        // With suppression off, timerRunning stays false and the preference is read again for each
        // text. That is how switching it on takes effect, because voicePrefsChanged() restarts the
        // timer only while it is running. The nested onStatisticQueue() call runs directly, as
        // this block is already on the queue.
        if (!st.timerRunning)
            initNotRepeatTimer();
        // Band, mode and bare call make a repeat; the text is not compared. Search and append
        // share one block on the queue, so two threads cannot both find the call missing.
        if (st.spokenSpotsArray) {
            const QString bare = spot.bareCall();
            for (const auto &e : *st.spokenSpotsArray)
                if (e.band == spot.band && e.mode == spot.mode && e.call == bare) {
                    suppressed = true;
                    return;
                }
            st.spokenSpotsArray->append({spot.band, spot.mode, bare, spot.spotTimeStamp});
        }
    });
    if (suppressed)
        return;
    QString text = rawText;
    if (text.contains(QLatin1String("!call")))
        text.replace(QLatin1String("!call"), spellText(call));
    if (text.endsWith(QLatin1String("FT8.")))
        text.chop(1);
    std::shared_ptr<SpeechEngine> engine;
    {
        QMutexLocker g(&st.lock);
        engine = st.speech;
    }
    bool start = false;
    {
        QMutexLocker g(&st.speechLock);
        // Without a synthesizer a queued text would block every later one.
        if (!st.synthesizerReady || !engine) {
            qCInfo(lcSpeech) << "No voice chosen; not spoken:" << text;
            return;
        }
        st.textToSpeakArray.append(text);
        // A size of 1 after the append means nothing was being spoken, so the engine must be
        // started here; otherwise the finish handler gets to this text in its turn. speak() is
        // called after unlocking because that handler takes speechLock too.
        start = st.textToSpeakArray.size() == 1;
    }
    if (start)
        engine->speak(text);
}

void MyFunctions::speechSynthesizerDidFinishSpeaking()
{
    SpotState &st = *m_spot;
    std::shared_ptr<SpeechEngine> engine;
    {
        QMutexLocker g(&st.lock);
        engine = st.speech;
    }
    QString next;
    {
        QMutexLocker g(&st.speechLock);
        // The text just finished is still the head. The list can already be empty here, when
        // voicePrefsChanged() cleared it while a text was being spoken.
        if (!st.textToSpeakArray.isEmpty())
            st.textToSpeakArray.removeFirst();
        if (!st.textToSpeakArray.isEmpty() && st.synthesizerReady)
            next = st.textToSpeakArray.first();
    }
    if (!next.isEmpty() && engine)
        engine->speak(next);
}

QString MyFunctions::spellText(const QString &text) const
{
    // The marks that markCall() appends are cut off before spelling. In English "K1/P" gives "Kilo
    // ", "'1'", "Slash " and "Papa ", followed by one more blank.
    const QString t = OneDxSpotClass::stripMarks(text.toUpper());
    const bool de = speakGerman();
    QString out;
    for (QChar c : t) {
        if (c >= u'A' && c <= u'Z')
            out += QLatin1String(kAlphabet[c.unicode() - u'A']);
        else if (c.isDigit())
            out += QLatin1Char('\'') + c + QLatin1Char('\'');
        else if (c == u'/')
            out += de ? QStringLiteral("Strich ") : QStringLiteral("Slash ");
        else
            out += c + QLatin1Char(' ');
    }
    return out + QLatin1Char(' ');
}

QString MyFunctions::spellIota(const QString &iota) const
{
    // The digits are set apart so that they are read singly: "EU-038" gives "038", then "0 38",
    // then "0 3 8", and in English the result is "Europe 0 3 8 ".
    QString number = iota.mid(3);
    if (number.size() > 1)
        number.insert(1, u' ');
    if (number.size() > 3)
        number.insert(3, u' ');
    static const char *const conts[] = {"EU", "AS", "NA", "SA", "AF", "AN", "OC"};
    static const char *const en[] = {"Europe ", "Asia ", "North Amerika ", "South Amerika ", "Africa ",
                                     "Antartica ", "Oceania "};
    static const char *const de[] = {"Europa ", "Asien ", "Nord Amerika ", "Süd Amerika ", "Afrika ",
                                     "Antartika ", "Ozeanien "};
    const bool german = speakGerman();
    QString word;
    for (int i = 0; i < 7; ++i)
        if (iota.startsWith(QLatin1String(conts[i]))) {
            word = QString::fromUtf8(german ? de[i] : en[i]);
            break;
        }
    return word + number + QLatin1Char(' ');
}

void MyFunctions::initVoiceSynthesizer()
{
    SpotState &st = *m_spot;
    std::shared_ptr<SpeechEngine> engine;
    {
        QMutexLocker g(&st.lock);
        engine = st.speech;
    }
    const QString name = m_defaults.stringForKey(QStringLiteral("DxVoice"));
    if (!engine || name.isEmpty())
        return;
    std::optional<SpeechEngine::Voice> chosen;
    for (const auto &v : engine->availableVoices())
        if (v.name == name)
            chosen = v;  // the last of several voices with the name
    if (!chosen)
        return;
    const bool ok = engine->useVoice(chosen->identifier, m_defaults.doubleForKey(QStringLiteral("DxVoiceSpeed")),
                                     m_defaults.doubleForKey(QStringLiteral("DxVoiceVolume")));
    // Set before synthesizerReady, since without this handler the first text would stay at the
    // head of the list and no later one would be started.
    engine->didFinishSpeaking = [this] { speechSynthesizerDidFinishSpeaking(); };
    QMutexLocker g(&st.speechLock);
    st.speakGerman = chosen->locale.startsWith(QLatin1String("de_"));
    st.synthesizerReady = ok;
}

void MyFunctions::initNotRepeatTimer()
{
    SpotState &st = *m_spot;
    const qint64 seconds = repeatSecondsFor(m_defaults.integerForKey(QStringLiteral("DxVoiceRepeatIdx")));
    onStatisticQueue([&] {
        st.repeatSeconds = seconds;
        // An empty list means suppression is on with nothing spoken yet; no list at all means it
        // is off. Either way the entries collected so far are gone.
        if (seconds > 0) {
            st.spokenSpotsArray = QList<RepeatEntry>();
            st.notifiedSpotsArray = QList<RepeatEntry>();
        } else {
            st.spokenSpotsArray.reset();
            st.notifiedSpotsArray.reset();
        }
        st.timerRunning = seconds > 0;
    });
    // The timer lives on the main thread; its ticks hand the clean-up to the spot queue.
    // Without repeat suppression and without a timer there is nothing to tell it.
    if (seconds <= 0 && !st.timerMade)
        return;
    // Set here because the timer itself is made later, on the main thread. A following call with 0
    // seconds then still posts its stop.
    st.timerMade = true;
    QPointer<MyFunctions> self(this);
    platform::runOnMain([self, seconds] {
        if (!self)
            return;
        SpotState &s = *self->m_spot;
        if (s.speachResetTimer)
            s.speachResetTimer->stop();
        if (seconds <= 0)
            return;
        if (!s.speachResetTimer) {
            s.speachResetTimer = new QTimer(self);
            QObject::connect(s.speachResetTimer, &QTimer::timeout, self, [self] {
                if (self && self->m_spot->statisticQueue)
                    self->m_spot->statisticQueue->async([self] {
                        if (self)
                            self->repeatTimerTick();
                    });
            });
        }
        s.speachResetTimer->start(30000);
    });
}

void MyFunctions::repeatTimerTick(const QDateTime &now)
{
    SpotState &st = *m_spot;
    onStatisticQueue([&] {
        const qint64 limit = st.repeatSeconds;
        // Age counts from the spot's time stamp, not from the moment it was spoken. With a limit
        // of 120 seconds an entry goes at the first 30-second tick that finds it older than that.
        auto clean = [&](std::optional<QList<RepeatEntry>> &list) {
            if (list)
                list->removeIf([&](const RepeatEntry &e) { return e.stamp.secsTo(now) > limit; });
        };
        clean(st.spokenSpotsArray);
        clean(st.notifiedSpotsArray);
    });
}

// Drops what belongs to the old voice: current speech, waiting texts and both flags. The new voice
// is not looked up here but by the next announce().
void MyFunctions::voicePrefsChanged()
{
    SpotState &st = *m_spot;
    std::shared_ptr<SpeechEngine> engine;
    {
        QMutexLocker g(&st.lock);
        engine = st.speech;
    }
    {
        QMutexLocker g(&st.speechLock);
        if (st.synthesizerReady && engine)
            engine->stopSpeaking();
        st.synthesizerReady = false;
        st.voiceLookedUp = false;
        st.textToSpeakArray.clear();
    }
    // The repeat lists are emptied on their own queue, not on the posting thread.
    if (st.timerRunning && st.statisticQueue) {
        QPointer<MyFunctions> self(this);
        st.statisticQueue->async([self] {
            if (self)
                self->initNotRepeatTimer();
        });
    }
}

} // namespace tvk::common
