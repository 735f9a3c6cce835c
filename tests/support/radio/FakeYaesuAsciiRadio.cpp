/*
 * Answers semicolon-terminated ASCII commands from a set of public state fields. onBytes() lets
 * takeCommands() assemble whole commands, and command() tests them from top to bottom: the bare
 * form reads, the form with an argument sets. Sets get no answer, while an unknown command or a
 * rejected value gets "?;". A dial turn is sent unasked only while auto information is on.
 */
#include "support/radio/FakeYaesuAsciiRadio.h"

#include <cmath>

namespace tvk::test {

FakeYaesuAsciiRadio::FakeYaesuAsciiRadio(Variant v, FakeRadioOptions options, QObject *parent)
    : FakeRadio(options, parent), variant(v)
{
}

QString FakeYaesuAsciiRadio::hz(double kHz) const
{
    // The width depends on the model: 14074.0 kHz is "14074000" on the FT950 and "014074000" on
    // the others.
    return QStringLiteral("%1").arg(qint64(std::llround(kHz * 1000)), variant == Variant::FT950 ? 8 : 9, 10,
                                    QLatin1Char('0'));
}

QString FakeYaesuAsciiRadio::ifAnswer() const
{
    // Memory channel, frequency, clarifier, RX/TX clarifier, mode, VFO,
    // tone, two reserved digits, shift.
    return QStringLiteral("IF001") + hz(freqA) + QStringLiteral("+000000") + mode + QStringLiteral("00000;");
}

void FakeYaesuAsciiRadio::turnDial(double kHz)
{
    freqA = kHz;
    emit stateChanged();
    // Follows the level last set with "AI"; at 0 the program has to ask for the new frequency.
    if (ai >= 1)
        reply((QStringLiteral("FA") + hz(kHz) + u';').toLatin1());
}

void FakeYaesuAsciiRadio::keyUp(bool on)
{
    ptt = on;
    emit stateChanged();
}

void FakeYaesuAsciiRadio::onBytes(const QByteArray &bytes)
{
    for (const QByteArray &c : takeCommands(bytes, ';'))
        command(QString::fromLatin1(c));
}

void FakeYaesuAsciiRadio::command(const QString &c)
{
    note(c);
    const auto answer = [this](const QString &a) { reply(a.toLatin1() + ';'); };
    const auto changed = [this] { emit stateChanged(); };
    const QString head = c.left(2), arg = c.mid(2);
    if (c == u"ID") {
        // Indexed by the enum value, so the entries must stay in the order in which Variant
        // declares its models.
        static const char *ids[4] = {"ID0570", "ID0310", "ID0681", "ID0650"};
        return answer(QString::fromLatin1(ids[int(variant)]));
    }
    if (c == u"FA") return answer(QStringLiteral("FA") + hz(freqA));
    if (c == u"FB") return answer(QStringLiteral("FB") + hz(freqB));
    // ifAnswer() already ends in a semicolon, so it goes out through reply(); answer() would add a
    // second one.
    if (c == u"IF") return reply(ifAnswer().toLatin1());
    // At least eight digits are required, which admits the short and the long form. A shorter
    // argument falls through to the final "?", and text that is not a number is refused before
    // either VFO changes.
    if ((head == u"FA" || head == u"FB") && arg.size() >= 8) {
        bool ok = false;
        const qint64 v = arg.toLongLong(&ok);
        if (!ok)
            return answer(QStringLiteral("?"));
        (head == u"FA" ? freqA : freqB) = v / 1000.0;
        return changed();
    }
    if (c == u"MD0") return answer(QStringLiteral("MD0") + mode);
    if (c.startsWith(u"MD0") && c.size() == 4) {
        mode = c.at(3);
        return changed();
    }
    if (c == u"AI") return answer(QStringLiteral("AI%1").arg(ai));
    if (head == u"AI") { ai = arg.toInt(); return; }
    if (c == u"TX") return answer(ptt ? QStringLiteral("TX1") : QStringLiteral("TX0"));
    // The bare "TX" has been answered above, so an argument is present here; "0" releases PTT and
    // any other value keys it.
    if (head == u"TX") { ptt = arg != u"0"; return changed(); }
    if (c == u"FT") return answer(split ? QStringLiteral("FT1") : QStringLiteral("FT0"));
    if (head == u"FT") { split = arg != u"0"; return changed(); }
    if (c == u"AB") { freqB = freqA; return changed(); }
    // Quick split puts VFO B 5 kHz above A, so 14074.0 gives 14079.0, and turns split on.
    if (c == u"QS") { freqB = freqA + 5.0; split = true; return changed(); }
    if (c == u"VS") return answer(QStringLiteral("VS0"));
    if (c == u"PS") return answer(QStringLiteral("PS1"));
    if (head == u"BS") { bandSelects << arg; return; }
    if (c == u"KS") return answer(QStringLiteral("KS%1").arg(keyerSpeed, 3, 10, QLatin1Char('0')));
    if (head == u"KS") { keyerSpeed = arg.toInt(); return changed(); }
    if (head == u"KM" && arg.size() >= 1) {
        // digitValue() gives -1 for a character that is not a digit, so the range check refuses it
        // as well and keeps the array index within 0 to 4.
        const int n = arg.at(0).digitValue();
        if (n < 1 || n > 5)
            return answer(QStringLiteral("?"));
        // "KM3" reads the third memory, while "KM3CQ" stores "CQ" there.
        if (arg.size() == 1)
            return answer(QStringLiteral("KM%1").arg(n) + keyerMemories[size_t(n - 1)]);
        keyerMemories[size_t(n - 1)] = arg.mid(1);
        return;
    }
    if (head == u"KY" || head == u"PB") { played << c; return; }
    if (head == u"BI") { breakIn = arg == u"1"; return; }
    if (head == u"EX" && arg.size() >= 3) {
        // Menu items: read with the three-digit number alone, set with a value after it.
        const QString item = arg.left(3);
        // An item that was never set reads as "0", so "EX040" answers "EX0400"; "EX0401" then
        // stores "1" for it.
        if (arg.size() == 3)
            return answer(QStringLiteral("EX") + item + menu.value(item, QStringLiteral("0")));
        menu.insert(item, arg.mid(3));
        return;
    }
    if ((head == u"NA" || head == u"SH") && arg.size() >= 1) {
        // Narrow filter and width: read with the VFO digit alone, set with a value after it.
        const QString item = head + arg.at(0);
        // These settings share the menu map with the EX items; keys such as "SH0" keep their
        // letters and so stay apart from the numeric ones. Unset, "SH0" answers "SH016" and "NA0"
        // answers "NA00".
        if (arg.size() == 1)
            return answer(item + menu.value(item, head == u"SH" ? QStringLiteral("16") : QStringLiteral("0")));
        menu.insert(item, arg.mid(1));
        return;
    }
    answer(QStringLiteral("?"));
}

QString FakeYaesuAsciiRadio::stateJson() const
{
    return vfoStateJson(freqA, freqB, QString(mode), split, ptt, {{"keyerSpeed", keyerSpeed}});
}

} // namespace tvk::test
