// The K4's replies, one at a time without their ";": the radio state, the
// window's display values, the panadapter windows' markers and, through the
// state routines, the program-wide notifications.
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rig/core/TrcvrMaster.h"
#include "rig/elecraft/K4Engine.h"
#include "rig/elecraft/K4PanadapterView.h"

namespace tvk::rig::elecraft {

using platform::NotificationCenter;

namespace {

// Leading sign and digits, as a plain text-to-number conversion reads them;
// anything else reads as 0.
qint64 intValue(QStringView s)
{
    // Parsing skips leading spaces and takes one optional sign, so " -50" gives -50, while text
    // without leading digits gives 0. A caller can't tell such a 0 from a real one, which is why
    // the frequency replies are checked with allDigits first.
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    qint64 v = 0;
    // QChar::isDigit also accepts digits of other scripts, whose code minus '0' would be a wrong
    // value, hence the limit to ASCII. Once v reaches 10^12 further digits are read but no longer
    // added, so a long run of digits can't overflow the 64-bit value.
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i)
        if (v < 1'000'000'000'000LL)
            v = v * 10 + (s[i].unicode() - '0');
    return negative ? -v : v;
}

// Stricter than intValue: a sign, a space or an empty text fails, so a true result means that
// intValue will read the whole text as a number.
bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The locale is fixed rather than taken from the system, so read-outs look the same on every
// machine: 14074 kHz becomes "14,074.000".
const QLocale &english()
{
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}

QString qrgText(double kHz) { return english().toString(kHz, 'f', 3); }

QString signedHz(double hz)
{
    // The sign is taken from the rounded value and the digits from its absolute value, so -50
    // gives "-50 Hz" without a doubled minus. An offset that rounds to nothing shows as "+0 Hz".
    // Rounding also absorbs the floating-point error of the kHz to Hz conversion at the callers.
    const qint64 v = std::llround(hz);
    return QStringLiteral("%1%2 Hz").arg(v < 0 ? "-" : "+").arg(std::llabs(v));
}

QString khzOrHz(double kHz)
{
    // Values below 1 kHz are shown in whole hertz: 0.4 gives "400 Hz", while 2.8 gives "2.800
    // kHz".
    if (kHz < 1.0)
        return QStringLiteral("%1 Hz").arg(std::llround(kHz * 1000.0));
    return qrgText(kHz) + QStringLiteral(" kHz");
}

} // namespace

// Works like a set of radio buttons: each tag from first to last is rewritten, so the lamp lit
// before goes out without being remembered. An `on` outside the range darkens the whole group.
void K4Engine::showGroup(const QString &group, int first, int last, int on)
{
    for (int t = first; t <= last; ++t)
        setGreen(QStringLiteral("%1#%2").arg(group).arg(t), t == on);
}

void K4Engine::showBands(const QString &group, int band)
{
    // Tag 16 lies apart from the run 0 to 10 and needs its own call. Band 16 therefore darkens 0
    // to 10 and lights only #16, and a band such as 12 leaves the whole group dark.
    showGroup(group, 0, 10, band);
    setGreen(group + QStringLiteral("#16"), band == 16);
}

void K4Engine::setDataButtonsEnabled(bool sub, bool on)
{
    m_display.enabled[sub ? QStringLiteral("dataButtons_B") : QStringLiteral("dataButtons_A")] = on;
}

void K4Engine::showFrequency(bool vfoB) { showFrequency(vfoB, vfoB ? m_st.qrgB : m_st.qrgA); }

void K4Engine::showFrequency(bool vfoB, double kHz)
{
    m_display.labels[vfoB ? QStringLiteral("labelFrequency_B") : QStringLiteral("labelFrequency_A")] = qrgText(kHz);
}

// Shared by the TX and RX replies and by the IF reply, so state, lamp and controller stay in step.
// The stored flag is also what togglePtt inverts and what the FT reply checks before it recolours
// the TX labels.
void K4Engine::setPtt(bool on)
{
    m_st.pttIsOn = on;
    setRed(QStringLiteral("pushTx"), on);
    if (TrcvrMaster *c = trxCntrler())
        c->pttIsOn(on);
}

void K4Engine::newDataFromTrx(const QByteArray &bytes)
{
    // Bytes may still arrive while the driver is being stopped; from then on they must not change
    // state or send notifications.
    if (m_closing)
        return;
    // A block with line noise in it is dropped whole and the buffered tail
    // kept: skipping only the bad bytes would glue the rest into replies the
    // radio never sent.
    if (std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return quint8(c) > 0x7F; }))
        return;
    // append() returns just the replies completed by this block. An unfinished tail stays in the
    // buffer and is joined with the next block, so a reply may be split across reads at any point.
    const QStringList replies = m_dataFromTrx.append(bytes);
    for (const QString &r : replies)
        analyseOneCommand(r);
    // One refresh serves the whole block, however many replies it held, and a block that only
    // extends the tail causes none.
    if (!replies.isEmpty())
        touch();
}

// The order of the checks matters. Pending received text comes first, then the forms told by their
// prefix, then the replies of fixed length, and last those that exist for both receivers.
void K4Engine::analyseOneCommand(const QString &reply)
{
    // While received text is still incomplete, the next piece belongs to it whatever it looks
    // like. Text containing "TX" after a semicolon would otherwise be taken for a transmit reply
    // and switch the PTT state.
    if (m_st.missingTbCharacters >= 1) {
        tbContinuation(reply);
        return;
    }
    if (reply.startsWith(u'#')) {
        analysePanadapter(reply);
        return;
    }
    QString r = reply;
    // NB replies carry one character more than NR replies. Dropping the last one gives both the
    // same form, two level digits and an on flag, so "NB0510" becomes "NB051" and receiverForm can
    // handle them together.
    if (r.startsWith(u"NB") && r.size() >= 5)
        r.chop(1);
    // The mix title varies in length, so it is taken here before the length-based forms can see
    // it. "MXA.B" is shown as "A | B".
    if (r.startsWith(u"MX") && r.size() >= 4) {
        QString title = r.mid(2);
        title.replace(u'.', QStringLiteral(" | "));
        m_display.labels[QStringLiteral("popupAudioMix")] = title;
        return;
    }
    if (r.size() >= 5 && r.startsWith(u"TB")) {
        receivedText(r);
        return;
    }
    // A false result means that neither length and letters matched a fixed form, and the reply is
    // then tried as a receiver form. "LK1" takes this path, because its length is known here but
    // its letters are not.
    if (fixedForm(r))
        return;
    receiverForm(r);
}

bool K4Engine::fixedForm(const QString &r)
{
    const QStringView v(r);
    const QStringView letters = v.left(2);
    const auto is = [&](const char *l) { return letters == QLatin1String(l); };
    const QString one = r.size() >= 3 ? r.mid(2, 1) : QString();
    const bool x = one == u"1";
    // Length is checked together with the letters, so a truncated or overlong reply doesn't match
    // and its fields can be read at fixed positions.
    switch (r.size()) {
    case 2:
        if (r == u"TX" || r == u"RX") {
            const bool on = r == u"TX";
            setPtt(on);
            // In split the transmitter is on VFO B, so its label changes colour; otherwise it is
            // that of A. Brown marks the transmit VFO at rest, red the one on the air.
            const QString label = m_st.splitIsOn ? QStringLiteral("labelTX_B") : QStringLiteral("labelTX_A");
            m_display.colours[label] = on ? QStringLiteral("red") : QStringLiteral("brown");
            return true;
        }
        return false;
    case 3:
        if (is("LN")) setGreen(QStringLiteral("pushLink"), x);
        else if (is("DV")) setGreen(QStringLiteral("pushDiversity"), x);
        else if (is("AN")) m_display.popups[QStringLiteral("popupTxAnt")] = int(intValue(v.mid(2))) - 1;
        else if (is("TS")) setRed(QStringLiteral("pushTest"), x);
        else if (is("AT")) {
            // Zero disables both tuner buttons and leaves the ATU lamp as it was. Any other value
            // enables them, and the lamp is lit for 2 only.
            const qint64 n = intValue(v.mid(2));
            m_display.enabled[QStringLiteral("pushTune")] = n != 0;
            m_display.enabled[QStringLiteral("pushAtu")] = n != 0;
            if (n != 0)
                setGreen(QStringLiteral("pushAtu"), n == 2);
        } else if (is("SB")) {
            setGreen(QStringLiteral("pushSub"), x);
            m_st.subIsActive = x;
        } else if (is("FX")) {
            const int n = int(intValue(v.mid(2)));
            m_display.popups[QStringLiteral("popupAudioEffect")] = n;
            // The marks are rewritten for all eight items so that the old one goes out. Item 0 is
            // selected in the pop-up but never gets a mark.
            for (int i = 0; i < 8; ++i)
                setGreen(QStringLiteral("popupAudioEffect#%1").arg(i), i == n && n != 0);
        } else if (is("KY")) {
            m_st.cwBufferIsFull = intValue(v.mid(2)) != 0;
        } else if (is("FT")) {
            // Labels and split notification are handled only when the state changes, since the
            // same reply may come again with each poll. The lamp below is set every time.
            if (x != m_st.splitIsOn) {
                m_st.splitIsOn = x;
                // During transmission a TX label is red and must stay so; the colours of the
                // resting state are left alone until then.
                if (!m_st.pttIsOn) {
                    m_display.colours[QStringLiteral("labelTX_B")] = x ? "brown" : "quaternary";
                    m_display.colours[QStringLiteral("labelTX_A")] = x ? "quaternary" : "brown";
                }
                makeSplitInfo();
            }
            setRed(QStringLiteral("pushSplit"), m_st.splitIsOn);
        } else
            return false;
        return true;
    case 4:
        if (is("VX")) {
            setGreen(QStringLiteral("pushVox"), r.endsWith(u'1'));
            return true;
        }
        return false;
    case 5:
        if (is("KS")) {
            m_st.cwSpeed = int(intValue(v.mid(2)));
            if (TrcvrMaster *c = trxCntrler())
                c->gotNewCwSpeed(m_st.cwSpeed);
            return true;
        }
        return false;
    case 6:
        if (is("BL")) {
            setGreen(QStringLiteral("pushBalance"), x);
            // The balance is signed and follows the on flag: "BL1-20" lights the lamp and stores
            // -20.
            m_st.audioBalance = int(intValue(v.mid(3)));
            return true;
        }
        return false;
    case 7:
        if (is("SD")) {
            setGreen(QStringLiteral("pushQsk"), x);
            const int delay = int(intValue(v.mid(4)));
            // The letter at position 3 selects which of three separately kept delays is updated,
            // so "SD0C050" stores 50 in qskDelay_C and leaves the others untouched. An unknown
            // letter changes no delay, but the lamp is still set.
            switch (r.at(3).unicode()) {
            case 'C': m_st.qskDelay_C = delay; break;
            case 'V': m_st.qskDelay_V = delay; break;
            case 'D': m_st.qskDelay_D = delay; break;
            default: break;
            }
            return true;
        }
        return false;
    case 13:
        if (is("FA") || is("FB")) {
            // A reply with letters in its digits is line noise: posting it as
            // 0 kHz would move the logbook's frequency to nothing.
            if (!allDigits(v.mid(2)))
                return true;
            // Eleven digits in hertz: "FA00014074000" gives 14074.0 kHz.
            const double kHz = double(intValue(v.mid(2))) / 1000.0;
            const bool b = is("FB");
            (b ? m_st.qrgB : m_st.qrgA) = kHz;
            showFrequency(b);
            if (b)
                frequencyChanged_B();
            else
                frequencyChanged_A();
            if (m_st.splitIsOn)
                makeSplitInfo();
            return true;
        }
        return false;
    case 14:
        if (is("TM")) {
            // Four fields of three digits follow the letters, in the order ALC, compression, power
            // and SWR.
            const double a = double(intValue(v.mid(2, 3))), c = double(intValue(v.mid(5, 3)));
            const double p = double(intValue(v.mid(8, 3))), s = double(intValue(v.mid(11, 3)));
            m_display.levels[QStringLiteral("level_ALC")] = std::trunc(2 * a);
            // The raw compression value runs over 15 steps and is stretched to the meter range, so
            // 15 gives 30. Power is scaled the same way from percent to the 110 range: 50 gives
            // 55.
            m_display.levels[QStringLiteral("level_CMP")] = std::round(c * K4Meters::kCmpMax / 15.0);
            m_display.levels[QStringLiteral("level_Power")] = std::round(p * K4Meters::kPowerMax / 100.0);
            // The raw value is turned into a meter position by a quadratic curve: a raw 10 gives
            // 13.714 - 1.43 - 11.2143, about 1.07.
            m_display.levels[QStringLiteral("level_SWR")] = 1.3714 * s - 0.0143 * s * s - 11.2143;
            return true;
        }
        return false;
    default:
        // The highest position ifReply reads is 34, so the length check here is what keeps its
        // at() calls in range.
        if (r.size() >= 36 && is("IF")) {
            ifReply(r);
            return true;
        }
        return false;
    }
}

// The combined status reply, cut at fixed positions: frequency at 2 to 12, offset with sign at 18
// to 22, RIT at 23, XIT at 24, transmit at 28, mode at 29, split at 32 and data sub-mode at 34. It
// covers the main receiver only, plus the shared transmit and split state.
void K4Engine::ifReply(const QString &r)
{
    const QStringView v(r);
    m_st.qrgA = double(intValue(v.mid(2, 11))) / 1000.0;
    showFrequency(false);
    frequencyChanged_A();

    const int n = int(intValue(v.mid(29, 1)));
    m_st.k4Xmode_A = n;
    m_st.k4SubXmode_A = int(intValue(v.mid(34, 1)));
    m_st.trxMode_A = trxModeFromX(n);
    showGroup(QStringLiteral("viewModes_A"), 1, 9, n);
    // Modes 6 and 9 are the data modes, 9 being the reverse one. Their label needs the sub-mode as
    // well, which this reply carries, so unlike modeReply it can be written at once.
    m_st.dataModeIsOn_A = n == 6 || n == 9;
    m_st.dataModeIsReverse_A = n == 9;
    setDataButtonsEnabled(false, m_st.dataModeIsOn_A);
    if (!m_st.dataModeIsOn_A) {
        m_display.labels[QStringLiteral("labelMode_A")] = m_st.trxMode_A;
        allModeFromX(n);
    } else {
        m_st.trxSubMode_A = trxSubModeFromX(m_st.k4SubXmode_A);
        m_display.labels[QStringLiteral("labelMode_A")] = m_st.trxMode_A + u' ' + m_st.trxSubMode_A;
        allDataModeFromX(m_st.k4SubXmode_A);
    }

    m_st.ritIsOn_A = r.at(23) == u'1';
    m_st.xitIsOn_A = r.at(24) == u'1';
    m_st.ritOffset_A = double(intValue(v.mid(18, 5))) / 1000.0;
    layoutRit_A();

    setPtt(r.at(28) == u'1');

    const bool split = r.at(32) == u'1';
    if (split != m_st.splitIsOn) {
        m_st.splitIsOn = split;
        makeSplitInfo();
    }
    setRed(QStringLiteral("pushSplit"), m_st.splitIsOn);
    // Both frequencies are reported once more after mode, offset, transmit and split state have
    // been stored, so that the routines work from the state of the complete reply.
    frequencyChanged_A();
    frequencyChanged_B();
}

void K4Engine::receiverForm(const QString &r)
{
    if (r.size() < 3)
        return;
    // A "$" after the two letters addresses the sub receiver. Removing it gives both receivers the
    // same payload, so "RA$061" and "RA061" share one branch, and the length below counts only
    // what follows the letters and the "$".
    const bool sub = r.at(2) == u'$';
    const QString v = r.mid(sub ? 3 : 2);
    const QStringView letters = QStringView(r).left(2);
    const auto is = [&](const char *l) { return letters == QLatin1String(l); };
    const QString ab = sub ? QStringLiteral("_B") : QStringLiteral("_A");
    const bool x = v.left(1) == u"1";
    K4RadioState &s = m_st;
    switch (v.size()) {
    case 1:
        // FP values 1 to 3 share the lamp group with the modes, shifted to tags 21 to 23 to stay
        // clear of the modes at 1 to 9 and the data sub-modes at 10 to 13.
        if (is("LK")) setRed("pushLock" + ab, x);
        else if (is("NA")) setGreen("pushAn" + ab, x);
        else if (is("RT")) {
            (sub ? s.ritIsOn_B : s.ritIsOn_A) = x;
            sub ? layoutRit_B() : layoutRit_A();
        } else if (is("XT")) {
            (sub ? s.xitIsOn_B : s.xitIsOn_A) = x;
            sub ? layoutRit_B() : layoutRit_A();
        } else if (is("MD")) modeReply(sub, int(intValue(v)));
        else if (is("DT")) dataReply(sub, int(intValue(v)));
        else if (is("AR")) m_display.popups["popupRxAnt" + ab] = int(intValue(v));
        else if (is("FP")) showGroup("viewModes" + ab, 21, 23, int(intValue(v)) + 20);
        break;
    case 2:
        if (is("PA")) {
            (sub ? s.preAmpIdx_B : s.preAmpIdx_A) = int(intValue(QStringView(v).left(1)));
            setGreen("pushPreAmp" + ab, v.at(1) == u'1');
        } else if (is("AP")) {
            // The first digit is on or off and the second the choice: "0x" gives item 0, "10" item
            // 1, "11" item 2 and "12" item 3. As with the audio effects, item 0 means off and
            // carries no mark.
            int item = 0;
            if (v.at(0) == u'1')
                item = v.at(1) == u'1' ? 2 : v.at(1) == u'2' ? 3 : 1;
            m_display.popups["popupApf" + ab] = item;
            for (int i = 0; i < 4; ++i)
                setGreen(QStringLiteral("popupApf%1#%2").arg(ab).arg(i), i == item && item != 0);
        } else if (is("BN")) showBands("viewBands" + ab, int(intValue(v)));
        else if (is("SM")) m_display.levels["levelS" + ab] = double(intValue(v));
        break;
    case 3:
        if (is("RA")) {
            // A step the table does not know is −1 and never indexes it.
            (sub ? s.attIdx_B : s.attIdx_A) = int(attParameters().indexOf(v.left(2)));
            // The step and the on flag are separate, so the chosen step stays known while the
            // attenuator is off.
            const bool on = v.at(2) == u'1';
            (sub ? s.attIsOn_B : s.attIsOn_A) = on;
            setGreen("pushAtt" + ab, on);
        } else if (is("NB") || is("NR")) {
            const bool nb = is("NB");
            const int level = int(intValue(QStringView(v).left(2)));
            const bool on = v.at(2) == u'1';
            if (nb) {
                (sub ? s.nbLevel_B : s.nbLevel_A) = level;
                (sub ? s.nbIsOn_B : s.nbIsOn_A) = on;
            } else {
                (sub ? s.nrLevel_B : s.nrLevel_A) = level;
                (sub ? s.nrIsOn_B : s.nrIsOn_A) = on;
            }
            setGreen((nb ? "pushNb" : "pushNr") + ab, on);
        } else if (is("AG")) {
            const int gain = int(intValue(v));
            (sub ? s.audioGain_B : s.audioGain_A) = gain;
            // The red lamp signals a receiver turned down to nothing, the one gain that has a
            // lamp.
            setRed("pushAudio" + ab, gain == 0);
        }
        break;
    case 4:
        if (is("IS") || is("BW")) {
            // Centre and width come in units of 10 Hz: "BW0280" gives 2.8 kHz.
            const double kHz = double(intValue(v)) / 100.0;
            const bool centre = is("IS");
            forEachPanadapter([&](K4PanadapterView *p) {
                if (centre)
                    sub ? p->newCenterFrq_B(kHz) : p->newCenterFrq_A(kHz);
                else
                    sub ? p->newBandWidth_B(kHz) : p->newBandWidth_A(kHz);
            });
            m_display.labels[(centre ? "labelCenter" : "labelBandWidth") + ab] = khzOrHz(kHz);
        }
        break;
    case 5:
        if (is("NM")) {
            (sub ? s.mnFrequency_B : s.mnFrequency_A) = int(intValue(QStringView(v).left(4)));
            setGreen("pushMn" + ab, v.at(4) == u'1');
        } else if (is("RO")) {
            // Sign and four digits in hertz: "RO-0050" gives -0.05 kHz, shown as "-50 Hz".
            const double kHz = double(intValue(v)) / 1000.0;
            if (sub) {
                s.ritOffset_B = kHz;
                // The offset label of B must be written here, as layoutRit_B sets only lamps,
                // colour and marker; layoutRit_A writes the label of A itself.
                m_display.labels[QStringLiteral("labelOffset_B")] = signedHz(kHz * 1000.0);
                layoutRit_B();
            } else {
                s.ritOffset_A = kHz;
                layoutRit_A();
            }
        }
        break;
    default:
        break;
    }
}

void K4Engine::modeReply(bool sub, int n)
{
    // Zero means that the mode number alone doesn't settle the side band, as for data modes 6 and
    // 9. No code is sent from here then, and the sendSbInfoForData routines work it out from the
    // sub-mode.
    int code = 0;
    if (n == 1 || n == 3) code = 2;
    else if (n == 2 || n == 7) code = 3;
    else if (n == 4 || n == 5) code = 1;
    K4RadioState &s = m_st;
    if (sub) {
        if (code)
            forEachPanadapter([code](K4PanadapterView *p) { p->newSideBand_B(code); });
        s.k4Xmode_B = n;
        s.trxMode_B = trxModeFromX(n);
        showGroup(QStringLiteral("viewModes_B"), 1, 9, n);
        s.dataModeIsOn_B = n == 6 || n == 9;
        if (!s.dataModeIsOn_B) {
            m_display.labels[QStringLiteral("labelMode_B")] = s.trxMode_B;
            s.trxSubMode_B.clear();
        } else {
            // The sub-mode used here is the last one reported. The label is left alone until the
            // DT reply brings the current sub-mode; dataReply then writes it and sends the
            // side-band code again.
            sendSbInfoForData_Sub();
        }
        setDataButtonsEnabled(true, s.dataModeIsOn_B);
        return;
    }
    if (code)
        forEachPanadapter([code](K4PanadapterView *p) { p->newSideBand_A(code); });
    s.k4Xmode_A = n;
    s.trxMode_A = trxModeFromX(n);
    showGroup(QStringLiteral("viewModes_A"), 1, 9, n);
    s.dataModeIsOn_A = n == 6 || n == 9;
    s.dataModeIsReverse_A = n == 9;
    setDataButtonsEnabled(false, s.dataModeIsOn_A);
    if (!s.dataModeIsOn_A) {
        // A sub-mode left over from a data mode must not outlive it.
        s.trxSubMode_A.clear();
        allModeFromX(n);
        m_display.labels[QStringLiteral("labelMode_A")] = s.trxMode_A;
    } else {
        sendSbInfoForData_Main();
    }
}

void K4Engine::dataReply(bool sub, int sm)
{
    K4RadioState &s = m_st;
    if (sub) {
        // Sub-mode replies count only in a data mode, so the mode reply has to be handled before
        // the DT reply for the latter to take effect.
        if (!s.dataModeIsOn_B)
            return;
        // Stored before the call below, which reads it to choose the side-band code.
        s.k4SubXmode_B = sm;
        sendSbInfoForData_Sub();
        s.trxSubMode_B = trxSubModeFromX(sm);
        // Sub-modes 0 to 3 sit at lamp tags 10 to 13, behind the mode tags.
        showGroup(QStringLiteral("viewModes_B"), 10, 13, sm + 10);
        m_display.labels[QStringLiteral("labelMode_B")] = s.trxMode_B + u' ' + s.trxSubMode_B;
        return;
    }
    if (!s.dataModeIsOn_A)
        return;
    s.k4SubXmode_A = sm;
    sendSbInfoForData_Main();
    s.trxSubMode_A = trxSubModeFromX(sm);
    m_display.labels[QStringLiteral("labelMode_A")] = s.trxMode_A + u' ' + s.trxSubMode_A;
    allDataModeFromX(sm);
    showGroup(QStringLiteral("viewModes_A"), 10, 13, sm + 10);
}

namespace {
// Mode 6 normally gives code 3 and its reverse, 9, code 2, the same codes modeReply uses for the
// other modes. Sub-mode 2 has codes of its own, 4 and 5.
int dataSideBand(int mode, int subMode)
{
    if (mode == 6)
        return subMode == 2 ? 4 : 3;
    return subMode == 2 ? 5 : 2;
}
} // namespace

void K4Engine::sendSbInfoForData_Main()
{
    if (!m_st.dataModeIsOn_A || (m_st.k4Xmode_A != 6 && m_st.k4Xmode_A != 9))
        return;
    const int code = dataSideBand(m_st.k4Xmode_A, m_st.k4SubXmode_A);
    forEachPanadapter([code](K4PanadapterView *p) { p->newSideBand_A(code); });
}

void K4Engine::sendSbInfoForData_Sub()
{
    if (!m_st.dataModeIsOn_B || (m_st.k4Xmode_B != 6 && m_st.k4Xmode_B != 9))
        return;
    const int code = dataSideBand(m_st.k4Xmode_B, m_st.k4SubXmode_B);
    forEachPanadapter([code](K4PanadapterView *p) { p->newSideBand_B(code); });
}

void K4Engine::layoutRit_A()
{
    setRed(QStringLiteral("pushRit_A"), m_st.ritIsOn_A);
    setRed(QStringLiteral("pushXit_A"), m_st.xitIsOn_A);
    m_display.labels[QStringLiteral("labelOffset_A")] = signedHz(m_st.ritOffset_A * 1000.0);
    // The offset is shown even when it has no effect, but then in the dimmer colour; either RIT or
    // XIT is enough for the normal one.
    m_display.colours[QStringLiteral("labelOffset_A")] =
        m_st.ritIsOn_A || m_st.xitIsOn_A ? QStringLiteral("normal") : QStringLiteral("tertiary");
    // The panadapter marks the receive offset, so with only XIT on it is sent 0 although the label
    // shows the offset.
    const double rit = m_st.ritIsOn_A ? m_st.ritOffset_A : 0.0;
    forEachPanadapter([rit](K4PanadapterView *p) { p->newRit_A(rit); });
}

void K4Engine::layoutRit_B()
{
    setRed(QStringLiteral("pushRit_B"), m_st.ritIsOn_B);
    setRed(QStringLiteral("pushXit_B"), m_st.xitIsOn_B);
    m_display.colours[QStringLiteral("labelOffset_B")] =
        m_st.ritIsOn_B || m_st.xitIsOn_B ? QStringLiteral("normal") : QStringLiteral("tertiary");
    const double rit = m_st.ritIsOn_B ? m_st.ritOffset_B : 0.0;
    forEachPanadapter([rit](K4PanadapterView *p) { p->newRit_B(rit); });
}

void K4Engine::receivedText(const QString &r)
{
    const bool sub = r.size() > 2 && r.at(2) == u'$';
    // Remembered for tbContinuation, whose pieces no longer carry the "$".
    m_st.tbSubIsActive = sub;
    const QString v = r.mid(sub ? 3 : 2);
    if (v.size() < 3)
        return;
    // The payload is one digit of characters still waiting to be sent, two digits giving the
    // length of the received text, then the text itself.
    const int waiting = int(intValue(QStringView(v).left(1)));
    const int count = int(intValue(QStringView(v).mid(1, 2)));
    if (count >= 1 && v.size() >= 4) {
        const QString text = v.mid(3);
        // Text shorter than announced was cut at a semicolon. For "CQ;DX" the reply is "TB005CQ",
        // so 3 characters are missing, and the next piece is routed to tbContinuation.
        m_st.missingTbCharacters = text.size() < count ? count - int(text.size()) : 0;
        if (!sub && m_isActiveTrx)
            NotificationCenter::defaultCenter().post(notif::CwFromTrx, text);
    }
    // RTTY output is paced by these replies: each one, with or without received text, reports how
    // much is waiting and lets the next part go out.
    if (!m_textForRttyOutput.isEmpty())
        sendRttyWithTb(waiting);
}

void K4Engine::tbContinuation(const QString &piece)
{
    // The framing cut the received text at one of its ";".
    if (!m_st.tbSubIsActive && m_isActiveTrx)
        NotificationCenter::defaultCenter().post(notif::CwFromTrx, QStringLiteral(";") + piece);
    // The semicolon removed by the framing counts as text too. With 3 missing, the piece "DX" uses
    // up 2 + 1 and the text is complete; otherwise the following piece is taken as well.
    m_st.missingTbCharacters -= int(piece.size()) + 1;
    if (m_st.missingTbCharacters < 1)
        m_st.missingTbCharacters = 0;
}

void K4Engine::analysePanadapter(const QString &r)
{
    const QStringView v(r);
    const QString x = r.mid(4);
    const bool on = x == u"1";
    // The main receiver's form has its value right after the letters and so only four characters;
    // the "$" form further down has five.
    if (r.size() == 4 && r.startsWith(u"#MP")) {
        setGreen(QStringLiteral("pushMiniPan_A"), r.at(3) == u'1');
    } else if (r.startsWith(u"#SCL")) {
        const int value = int(intValue(v.mid(4)));
        m_display.sliders[QStringLiteral("sliderScale")] = value;
        m_display.labels[QStringLiteral("labelScale")] = QString::number(value);
    } else if (r.startsWith(u"#MP$")) {
        setGreen(QStringLiteral("pushMiniPan_B"), on);
    } else if (r.size() >= 6 && r.startsWith(u"#SPN$")) {
        const int hz = int(intValue(v.mid(5)));
        m_display.sliders[QStringLiteral("sliderSpan_B")] = hz;
        // The slider keeps hertz while the label shows kHz, so "#SPN$50000" reads 50. This branch
        // has to come before the plain "#SPN" one, whose prefix would match as well and then read
        // the "$" as 0.
        m_display.labels[QStringLiteral("labelSpan_B")] = QString::number(hz / 1000.0);
    } else if (r.startsWith(u"#SPN")) {
        const int hz = int(intValue(v.mid(4)));
        m_display.sliders[QStringLiteral("sliderSpan_A")] = hz;
        m_display.labels[QStringLiteral("labelSpan_A")] = QString::number(hz / 1000.0);
    } else if (r.startsWith(u"#WFH")) {
        m_st.wfHeight = int(intValue(v.mid(4)));
        setGreen(QStringLiteral("pushWfHeight"), m_st.wfHeight > 0);
    } else if (r.size() == 5) {
        // The remaining replies are a four-character head and a single digit, so anything longer
        // is ignored here.
        const int n = int(intValue(v.mid(4)));
        const QStringView head = v.left(4);
        if (head == u"#DSM") {
            m_st.displayMode = n;
            setGreen(QStringLiteral("pushDisplayMode"), n > 0);
        } else if (head == u"#VFA") {
            m_st.curserDisplayMode_A = n;
            setGreen(QStringLiteral("pushCurser_A"), n > 0);
        } else if (head == u"#VFB") {
            m_st.curserDisplayMode_B = n;
            setGreen(QStringLiteral("pushCurser_B"), n > 0);
        } else if (head == u"#DPM") {
            m_display.popups[QStringLiteral("popupDualPan")] = n;
        } else if (head == u"#PKM") {
            setGreen(QStringLiteral("pushPeakMode"), on);
        } else if (head == u"#FRZ") {
            setRed(QStringLiteral("pushFreeze"), on);
        } else if (head == u"#FXT") {
            m_st.fixedTuningModeIsOn = on;
            setGreen(QStringLiteral("pushFixed"), on);
            // Fixed tuning and following the dial exclude each other, so the views get the
            // inverted flag.
            forEachPanadapter([on](K4PanadapterView *p) { p->setCenterMode(!on); });
        } else if (head == u"#FXA") {
            m_display.popups[QStringLiteral("popupSpanMode")] = n;
        }
    }
}

} // namespace tvk::rig::elecraft
