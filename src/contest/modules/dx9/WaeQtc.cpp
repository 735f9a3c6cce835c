#include "contest/modules/dx9/WaeQtc.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest {

namespace {

// Appends a field and pads the line to `stop` characters (0: no padding);
// a field that ran past the previous stop is still set off by one blank.
void waeQtcField(QString &line, const QString &text, qsizetype stop)
{
    // Typed from another station's report: a line break or tab inside a
    // field would break the file's lines, so it becomes a blank.
    QString value = text;
    for (QChar &c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    if (!value.isEmpty() && !line.endsWith(u' '))
        line += u' ';
    line += value;
    if (line.size() < stop)
        line.resize(stop, u' ');
}

} // namespace

std::optional<qint64> WaeQtc::qtcPoints(C_LogModel &store) { return store.countAllQtcPoints(); }

Banner WaeQtc::receivingPart(qint64 valid)
{
    if (valid <= 0)
        return {QStringLiteral("No QTCs exchanged yet *** "), Colour::Green};
    if (valid < kQtcsPerStation)
        return {QStringLiteral("%1 QTCs received ***").arg(valid), Colour::Orange};
    return {QStringLiteral("QTC exchange cmpltd ***"), Colour::Red};
}

Banner WaeQtc::sendingPart(qint64 valid, qint64 available)
{
    if (valid >= kQtcsPerStation)
        return {QStringLiteral("QTC exchange cmpltd ***"), Colour::Red};
    // Enough QSOs left to fill the station's remaining QTCs.
    if (kQtcsPerStation - valid <= available)
        return {QStringLiteral("%1 QTCs available *** ").arg(available), Colour::Green};
    return {QStringLiteral("%1 QTCs available ***").arg(available), Colour::Orange};
}

std::optional<Banner> WaeQtc::partFor(C_LogModel &store, const QString &call, bool receiving)
{
    const std::optional<qint64> valid = store.countValidQtcsFrom(call);
    if (!valid)
        return std::nullopt;
    if (receiving)
        return receivingPart(*valid);
    const std::optional<qint64> available = store.countAvailQtcsTo(call);
    if (!available)
        return std::nullopt;
    return sendingPart(*valid, *available);
}

QString WaeQtc::cabrilloLine(const QtcClass &qtc, const QString &myCall)
{
    QString line = QStringLiteral("QTC: ");
    line += engine::cabrilloFrequency(engine::CabFrequency{}, 0.0, qtc.band);
    engine::CabrilloSpec modes;
    modes.modes = engine::standardCabrilloModes();
    line += engine::cabrilloModeCode(modes, qtc.mode);
    // "yyyy-MM-dd HH" and the minutes: "yyyy-MM-dd HHmm".
    const QString &stamp = qtc.sqlDateTime;
    // A line without a full date keeps its columns all the same.
    line += stamp.size() >= 17 ? stamp.left(13) + stamp.mid(14, 2) : QString(15, u' ');
    line += u' ';
    const QString &sender = qtc.qtcWasSent ? myCall : qtc.fromCallsign;
    const QString &receiver = qtc.qtcWasSent ? qtc.fromCallsign : myCall;
    waeQtcField(line, receiver, 44);
    waeQtcField(line, qtc.seriesNumber, 55);
    waeQtcField(line, sender, 69);
    waeQtcField(line, qtc.qtcTime, 74);
    waeQtcField(line, qtc.qtcCall, 88);
    waeQtcField(line, qtc.qtcNumber, 0);
    return line;
}

QString WaeQtc::cabrilloLines(C_LogModel &store, const QString &myCall)
{
    const std::optional<QtcList> qtcs = store.getAllQtcs();
    if (!qtcs)
        return {};
    QString out;
    for (const QtcClass &q : *qtcs)
        out += cabrilloLine(q, myCall) + QStringLiteral("\r\n");
    return out;
}

} // namespace tvk::contest
