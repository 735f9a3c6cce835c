/*
 * Plays the radio's end of a text protocol whose commands end in a semicolon. Incoming bytes are
 * cut into commands, and each one runs down a single chain of tests in which the first match wins,
 * so order matters. Frequencies, modes, split and PTT live in members that a test can read or set,
 * while plainer settings sit in a table as ready answer text. Host commands and the front-panel
 * calls change the same members and share one path for automatic reports, which stays silent until
 * ai is at least 1.
 */
#include "support/radio/FakeK4Radio.h"

#include <cmath>

namespace tvk::test {

namespace {
// Rounds before converting, since a product such as 14074.01 * 1000 may land just below the whole
// hertz and would be cut down. 14074.0 gives "00014074000".
QString hz11(double kHz) { return QStringLiteral("%1").arg(qint64(std::llround(kHz * 1000.0)), 11, 10, QLatin1Char('0')); }
} // namespace

FakeK4Radio::FakeK4Radio(FakeRadioOptions options, QObject *parent) : FakeRadio(options, parent)
{
    // Values are stored without their name, and the answer puts the key in front: "BW" is answered
    // "BW0270". The sub receiver has its own "$" entries.
    values = {{"PA", "10"},   {"PA$", "00"},   {"RA", "000"},   {"RA$", "000"},  {"NB", "0000"},  {"NB$", "0000"},
              {"NR", "000"},  {"NR$", "000"},  {"LK", "0"},     {"LK$", "0"},    {"NA", "0"},     {"NA$", "0"},
              {"IS", "0150"}, {"IS$", "0150"}, {"BW", "0270"},  {"BW$", "0270"}, {"NM", "10000"}, {"NM$", "10000"},
              {"AR", "0"},    {"AR$", "0"},    {"RT", "0"},     {"RT$", "0"},    {"XT", "0"},     {"XT$", "0"},
              {"FP", "2"},    {"FP$", "2"},    {"RO", "+0000"}, {"RO$", "+0000"}, {"LN", "0"},    {"DV", "0"},
              {"TS", "0"},    {"AG", "030"},   {"AG$", "030"},  {"AP", "00"},    {"AP$", "00"},   {"BN", "05"},
              {"BN$", "05"},  {"AN", "1"},     {"AT", "1"},     {"SD", "0C005"}, {"VX", "C0"},    {"BL", "0+00"},
              {"FX", "0"},    {"MX", "A.B"},   {"#VFA", "1"},   {"#VFB", "1"},   {"#DSM", "1"},   {"#WFH", "050"},
              {"#MP", "0"},   {"#MP$", "0"},   {"#PKM", "0"},   {"#DPM", "0"},   {"#FRZ", "0"},   {"#SPN", "50000"},
              {"#SPN$", "50000"}, {"#SCL", "70"}, {"#FXT", "0"}, {"#FXA", "0"}, {"SM", "05"}, {"SM$", "03"},
              {"TQ", "0"}};
}

QString FakeK4Radio::ifAnswer() const
{
    // The fields have fixed places: counted from zero, PTT is at 28, the mode at 29, split at 32
    // and the data sub-mode at 34. A mode of two digits would shift all that follows. The caller
    // adds the semicolon.
    return QStringLiteral("IF") + hz11(freqA) + QStringLiteral("     +0000") + QStringLiteral("00 00") +
           QChar(ptt ? u'1' : u'0') + QString::number(modeA) + QStringLiteral("00") + QChar(split ? u'1' : u'0') +
           u'0' + QString::number(dataA) + QStringLiteral("1 ");
}

void FakeK4Radio::report(const QString &text)
{
    if (ai >= 1)
        reply(text.toLatin1() + ';');
}

void FakeK4Radio::turnDial(double kHz)
{
    freqA = kHz;
    emit stateChanged();
    report(QStringLiteral("FA") + hz11(freqA));
}

void FakeK4Radio::keyUp(bool on)
{
    ptt = on;
    emit stateChanged();
    report(on ? QStringLiteral("TX") : QStringLiteral("RX"));
}

void FakeK4Radio::onBytes(const QByteArray &bytes)
{
    for (const QByteArray &c : takeCommands(bytes, ';'))
        command(QString::fromLatin1(c));
}

void FakeK4Radio::command(const QString &c)
{
    // Noted before any test, so empty and unknown commands are recorded too.
    note(c);
    const auto answer = [this](const QString &a) { reply(a.toLatin1() + ';'); };
    // "MD$3" splits into "MD$" and "3", "MD3" into "MD" and "3". Names led by "#" are longer and
    // are cut again further down.
    const bool isSub = c.size() >= 3 && c.at(2) == u'$';
    const QString name = c.left(isSub ? 3 : 2);
    const QString arg = c.mid(name.size());
    if (c.isEmpty())
        return;
    if (c == u"ID") return answer(QStringLiteral("ID017"));
    if (c == u"K2" || c == u"K3") return answer(c + QStringLiteral("1"));
    if (c == u"K4") return answer(QStringLiteral("K41"));
    if (c == u"OM") return answer(QStringLiteral("OM ------------"));
    if (c.startsWith(u"RV")) return answer(c + QStringLiteral("99.99"));
    if (c == u"PS") return answer(QStringLiteral("PS1"));
    if (c == u"AI") return answer(QStringLiteral("AI%1").arg(ai));
    // The bare query was answered above, so this one sets the level: "AI2" stores 2 and "AI0" ends
    // the reports. Neither gets an answer.
    if (c.startsWith(u"AI")) { ai = arg.toInt(); return; }
    if (c.startsWith(u"K4") || c.startsWith(u"K3") || c.startsWith(u"K2")) return;
    if (c == u"IF") return answer(ifAnswer());
    if (c == u"FA" || c == u"FB") return answer(c + hz11(c == u"FA" ? freqA : freqB));
    // Two letters and eleven digits make 13 characters. A set of another length falls through the
    // chain and ends at "?".
    if ((c.startsWith(u"FA") || c.startsWith(u"FB")) && c.size() == 13) {
        (c.at(1) == u'A' ? freqA : freqB) = arg.toLongLong() / 1000.0;
        emit stateChanged();
        report(c);
        return;
    }
    if (name == u"MD" || name == u"MD$") {
        // The reference lets one block serve both receivers. An empty argument must be tested
        // before toInt, which would turn a query into mode 0.
        int &m = isSub ? modeB : modeA;
        if (arg.isEmpty()) return answer(name + QString::number(m));
        m = arg.toInt();
        emit stateChanged();
        report(name + QString::number(m));
        return;
    }
    if (name == u"DT" || name == u"DT$") {
        int &d = isSub ? dataB : dataA;
        if (arg.isEmpty()) return answer(name + QString::number(d));
        d = arg.toInt();
        emit stateChanged();
        report(name + QString::number(d));
        return;
    }
    if (c == u"FT") return answer(QStringLiteral("FT") + QChar(split ? u'1' : u'0'));
    if (c == u"FT1" || c == u"FT0") {
        split = c == u"FT1";
        emit stateChanged();
        report(c);
        return;
    }
    if (c == u"FT/") {
        split = !split;
        emit stateChanged();
        // Reports the resulting state, not the toggle that was received.
        report(QStringLiteral("FT") + QChar(split ? u'1' : u'0'));
        return;
    }
    if (c == u"SB") return answer(QStringLiteral("SB") + QChar(sub ? u'1' : u'0'));
    if (c == u"SB/" || c == u"SB1" || c == u"SB0") {
        // stateJson does not contain this value and no stateChanged follows, so a test has to
        // watch the command or the query.
        sub = c == u"SB/" ? !sub : c == u"SB1";
        report(QStringLiteral("SB") + QChar(sub ? u'1' : u'0'));
        return;
    }
    // Shares keyUp with the front panel, so with reports on the host also gets its own TX or RX
    // back.
    if (c == u"TX" || c == u"RX") { keyUp(c == u"TX"); return; }
    if (c == u"TQ") return answer(QStringLiteral("TQ") + QChar(ptt ? u'1' : u'0'));
    if (c == u"KS") return answer(QStringLiteral("KS%1").arg(keyerSpeed, 3, 10, QLatin1Char('0')));
    if (c.startsWith(u"KS")) {
        keyerSpeed = arg.toInt();
        emit stateChanged();
        return;
    }
    if (c == u"KY") return answer(QStringLiteral("KY%1").arg(kyBuffer));
    // Has to stand before the general KY line, which would record "@" as text to send.
    if (c == u"KY@") { ++kyCancels; return; }
    if (c.startsWith(u"KY")) { kySent << arg; return; }
    if (name == u"TB" || name == u"TB$") {
        QString &text = isSub ? decodedTextSub : decodedText;
        // Hands out at most 40 characters and removes them, so repeated queries drain the text.
        // With "CQ" decoded and 12 characters waiting the answer is "TB902CQ": the waiting count
        // is capped at 9, and the length 02 tells the host where the text ends even if it contains
        // a semicolon.
        const QString t = text.left(40);
        text.remove(0, t.size());
        return answer(name + QString::number(qBound(0, tbWaiting, 9)) +
                      QStringLiteral("%1").arg(t.size(), 2, 10, QLatin1Char('0')) + t);
    }
    if (c.startsWith(u"PB")) { voicePlayed << arg.toInt(); return; }
    if (c.startsWith(u"UP") || c.startsWith(u"DN")) {
        // One step is 0.01 kHz, or 10 Hz, whatever digit follows the name. A trailing B picks VFO
        // B, and no report is sent.
        const double step = c.startsWith(u"UP") ? 0.01 : -0.01;
        (c.endsWith(u'B') ? freqB : freqA) += step;
        emit stateChanged();
        return;
    }
    // Accepted without an answer. Left out here, an unknown one would draw "?".
    if (c.startsWith(u"AB") || c.startsWith(u"SM") || c.startsWith(u"TM") || c.startsWith(u"FC") ||
        c.startsWith(u"FI") || c.startsWith(u"TU"))
        return;
    // A state the window polls: the query answers the stored value, a set
    // (anything after the name) stores it ("/" toggles are acknowledged).
    QString key = name;
    if (c.startsWith(u'#')) {
        // "#SPN20000" gives the key "#SPN", and "#SPN$20000" gives "#SPN$".
        key = c.left(c.size() > 4 && c.at(4) == u'$' ? 5 : 4);
    }
    if (values.contains(key)) {
        const QString rest = c.mid(key.size());
        if (rest.isEmpty())
            return answer(key + values.value(key));
        if (!rest.contains(u'/') && !rest.contains(u'~') && !rest.contains(u'+') && !rest.contains(u'-') &&
            !rest.contains(u'^'))
            values[key] = rest;
        report(key + values.value(key));
        return;
    }
    answer(QStringLiteral("?"));
}

QString FakeK4Radio::stateJson() const
{
    return vfoStateJson(freqA, freqB, modeA, split, ptt, {{"keyerSpeed", keyerSpeed}, {"modeB", modeB}});
}

} // namespace tvk::test
