/*
 * Answers one CAT dialect, with the differences between models chosen by the variant given at
 * construction. Bytes become commands in takeCommands, and each command runs through an ordered
 * chain where the bare query is tested before the set that shares its letters. The public members
 * are the radio's whole state, so a test can prepare or check them directly. Unasked messages
 * depend on ai: a turned dial sends a full IF line from level 1, a mode set is echoed from level
 * 2.
 */
#include "support/radio/FakeKenwoodRadio.h"

#include <cmath>

namespace tvk::test {

FakeKenwoodRadio::FakeKenwoodRadio(Variant v, FakeRadioOptions options, QObject *parent)
    : FakeRadio(options, parent), variant(v)
{
}

// 145500.0 kHz gives "00145500000". Rounding keeps a binary fraction from losing a hertz.
static QString kenwoodHz(double kHz) { return QStringLiteral("%1").arg(qint64(std::llround(kHz * 1000)), 11, 10, QLatin1Char('0')); }

QString FakeKenwoodRadio::ifAnswer() const
{
    // While DC has given control to the sub band of a TS-790, its frequency and mode replace the
    // main ones in the answer. Counted from zero, PTT is at 28 and the mode at 29 on all variants;
    // split is at 32, but at 30 on the TS-990.
    const bool sub = variant == Variant::TS790 && subControl;
    QString s = QStringLiteral("IF") + kenwoodHz(sub ? subFreq : freqA) + QStringLiteral("     ") +
                QStringLiteral("+0000") + QStringLiteral("000") + QStringLiteral("00") + QChar(ptt ? u'1' : u'0') +
                (sub ? subMode : mode);
    // VFO, scan, split (the TS-990 reports split right after the mode).
    if (variant == Variant::TS990)
        s += QString(split ? u'1' : u'0') + QStringLiteral("0000000");
    else if (variant == Variant::K3)
        s += QStringLiteral("00") + QChar(split ? u'1' : u'0') + u'0' + QString::number(dataSubMode) + QStringLiteral("00");
    else
        s += QStringLiteral("00") + QChar(split ? u'1' : u'0') + QStringLiteral("0000");
    // The semicolon is already included, so callers pass this to reply and not to the answer
    // helper, which would add a second one.
    return s + u';';
}

void FakeKenwoodRadio::turnDial(double kHz)
{
    freqA = kHz;
    emit stateChanged();
    if (ai >= 1)
        reply(ifAnswer().toLatin1());
}

void FakeKenwoodRadio::keyUp(bool on)
{
    // Nothing is sent to the host at any ai level; it learns of the change by asking for IF.
    ptt = on;
    emit stateChanged();
}

void FakeKenwoodRadio::onBytes(const QByteArray &bytes)
{
    for (const QByteArray &c : takeCommands(bytes, ';'))
        command(QString::fromLatin1(c));
}

void FakeKenwoodRadio::command(const QString &c)
{
    note(c);
    const auto answer = [this](const QString &a) { reply(a.toLatin1() + ';'); };
    const QString arg = c.mid(2);
    // Steers FA, MD and IF to the sub band. FB is not affected.
    const bool sub = variant == Variant::TS790 && subControl;
    if (c == u"ID")  // the radio's identity: K3 017, TS-990 024, TS-2000 (and the others) 019
        return answer(variant == Variant::K3 ? "ID017" : variant == Variant::TS990 ? "ID024" : "ID019");
    if (c == u"OM" && variant == Variant::K3)  // installed options: none
        return answer(QStringLiteral("OM ------------"));
    if (c == u"PS")
        return answer(QStringLiteral("PS1"));  // switched on
    // 270 is answered as "BW0270". On other variants the command reaches "?" at the end.
    if (c == u"BW" && variant == Variant::K3)
        return answer(QStringLiteral("BW%1").arg(bandwidth, 4, 10, QLatin1Char('0')));
    if (c.startsWith(u"BW") && variant == Variant::K3) { bandwidth = arg.toInt(); return; }
    if (c.startsWith(u"RV") && c.size() == 3 && variant == Variant::K3)  // firmware revisions
        return answer(c + QStringLiteral("05.67"));
    if (c == u"K2" || c == u"K3" || c == u"K4")
        return answer(c + u'1');
    // The exact queries must come before the prefix tests below, where an empty argument would
    // convert to 0 and tune the radio to zero.
    if (c == u"FA") return answer(QStringLiteral("FA") + kenwoodHz(sub ? subFreq : freqA));
    if (c == u"FB") return answer(QStringLiteral("FB") + kenwoodHz(freqB));
    if (c == u"IF") return reply(ifAnswer().toLatin1());
    if (c.startsWith(u"FA")) {
        (sub ? subFreq : freqA) = arg.toLongLong() / 1000.0;
        emit stateChanged();
        return;
    }
    if (c.startsWith(u"FB")) {
        freqB = arg.toLongLong() / 1000.0;
        emit stateChanged();
        return;
    }
    if (c == u"MD") return answer(QStringLiteral("MD") + (sub ? subMode : mode));
    if (c.startsWith(u"MD") && c.size() == 3) {
        (sub ? subMode : mode) = c.at(2);
        emit stateChanged();
        // Mode sets are echoed only from level 2, while turnDial already reports at level 1.
        if (ai >= 2)
            answer(QStringLiteral("MD") + c.at(2));
        return;
    }
    if (c.startsWith(u"OM0") && c.size() == 4) {
        // Stored as a character, so letters work as well as digits: "OM0D" makes the mode 'D'.
        mode = c.at(3);
        emit stateChanged();
        return;
    }
    if (c.startsWith(u"DA")) { dataOn = arg == u"1"; return; }
    if (c.startsWith(u"AI")) { ai = arg.toInt(); return; }
    if (c == u"FT") return answer(QStringLiteral("FT") + QChar(split ? u'1' : u'0'));
    // Both spellings set the same flag. The TS-990 confirms in the TB form even when FT was sent,
    // and does so at any ai level.
    if (c == u"FT1" || c == u"TB1") { split = true; emit stateChanged(); if (variant == Variant::TS990) answer("TB1"); return; }
    if (c == u"FT0" || c == u"TB0") { split = false; emit stateChanged(); if (variant == Variant::TS990) answer("TB0"); return; }
    if (c.startsWith(u"FR")) return;
    if (c.startsWith(u"TX")) { ptt = true; emit stateChanged(); return; }
    if (c == u"RX") { ptt = false; emit stateChanged(); return; }
    if (c == u"KS") return answer(QStringLiteral("KS%1").arg(keyerSpeed, 3, 10, QLatin1Char('0')));
    if (c.startsWith(u"KS")) { keyerSpeed = arg.toInt(); emit stateChanged(); return; }
    if (c == u"KY") return answer(QStringLiteral("KY") + QChar(cwBufferFull ? u'1' : u'0'));
    // The text is kept with its leading blank, and is recorded even while cwBufferFull is set;
    // that flag only changes the answer to the query.
    if (c.startsWith(u"KY")) { kySent << c.mid(2); return; }
    if (c == u"DT") return answer(QStringLiteral("DT%1").arg(dataSubMode));
    // digitValue gives -1 for a character that is not a digit.
    if (c.startsWith(u"DT") && c.size() == 3) { dataSubMode = c.at(2).digitValue(); emit stateChanged(); return; }
    if (c == u"TB") {
        // Each query takes up to 40 characters away. A text of 45 is answered first with "TB040"
        // and 40 characters, then with "TB005" and the last five.
        const QString t = decodedText.left(40);
        decodedText.remove(0, t.size());
        return answer(QStringLiteral("TB0%1").arg(t.size(), 2, 10, QLatin1Char('0')) + t);
    }
    if (c.startsWith(u"SW") || c.startsWith(u"AB")) { switches << c; return; }
    // Bare K2, K3 and K4 were answered above, so only their sets arrive here. Empty commands also
    // end here without an answer.
    if (c.startsWith(u"K3") || c.startsWith(u"K4") || c.startsWith(u"K2") || c.isEmpty()) return;
    if (c.startsWith(u"PB")) { voicePlayed << arg.toInt(); return; }
    if (c == u"DC") return answer(QStringLiteral("DC") + QChar(subControl ? u'1' : u'0'));
    if (c.startsWith(u"DC") && c.size() == 3) { subControl = c.at(2) != u'0'; return; }
    answer(QStringLiteral("?"));
}

QString FakeKenwoodRadio::stateJson() const
{
    // The mode goes out as a string because it may be a letter. The frequencies are those of VFO A
    // and B, even while the sub band has control.
    return vfoStateJson(freqA, freqB, QString(mode), split, ptt, {{"keyerSpeed", keyerSpeed}});
}

} // namespace tvk::test
