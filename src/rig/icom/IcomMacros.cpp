/*
 * Turns operator text, mode codes and the time of day into CI-V data, and keeps the macro texts in
 * the user defaults. parseIcomMacro cleans and filters the comma pieces and hands each remaining
 * one to parseIcomMacroFrame, which checks the tokens first and the frame as a whole afterwards.
 * IcomMacroSet lays titles, commands and mode commands out in one flat list, so reading and
 * writing must agree on its order and length. The other functions are lookups by model and mode
 * code, plus clock frames computed from the moment passed in. Nothing here sends to the radio.
 */
#include "rig/icom/IcomMacros.h"

#include <QRegularExpression>

#include "platform/UserDefaults.h"
#include "rig/core/CivCodec.h"

namespace tvk::rig::icom {

namespace {

bool isHexToken(const QString &token)
{
    if (token.isEmpty())
        return false;
    for (QChar c : token)
        if (!c.isDigit() && !(c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')))
            return false;
    return true;
}

// Packs the two lowest decimal digits into one byte, tens in the high nibble: 59 gives 0x59.
// Higher digits are dropped, so a year has to be split into two values by the caller.
quint8 bcdByte(int value)
{
    return quint8(((value / 10) % 10) << 4 | (value % 10));
}

} // namespace

IcomMacroParse parseIcomMacroFrame(const QString &frameText)
{
    IcomMacroParse r;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString text = frameText.trimmed();
    // Blank text is no error: badPiece stays empty, so ok() is true although there is no frame to
    // send.
    if (text.isEmpty())
        return r;
    QByteArray bytes;
    for (const QString &token : text.split(blanks, Qt::SkipEmptyParts)) {
        if (!isHexToken(token)) {
            r.badPiece = token;
            r.problem = QObject::tr("\"%1\" is not a hexadecimal byte").arg(token);
            return r;
        }
        // Only the lowest byte counts ("1A05" gives 05), read from the last two digits.
        bytes.append(char(token.right(2).toUInt(nullptr, 16)));
    }
    // Six bytes make the shortest frame: two preambles, two addresses, one command byte and the
    // end byte. FD may stand only at the very end, because an earlier one would close the frame
    // and leave the rest as stray bytes.
    const bool whole = bytes.size() >= 6 && quint8(bytes[0]) == civ::kPreamble && quint8(bytes[1]) == civ::kPreamble
                       && quint8(bytes.back()) == civ::kEnd && !bytes.left(bytes.size() - 1).contains(char(civ::kEnd));
    if (!whole) {
        r.badPiece = text;
        r.problem = QObject::tr("\"%1\" is not a whole CI-V frame (FE FE … FD)").arg(text);
        return r;
    }
    r.frames << bytes;
    return r;
}

IcomMacroParse parseIcomMacro(const QString &command, IcomModel model)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    IcomMacroParse r;
    for (const QString &piece : command.split(QLatin1Char(','))) {
        const QString cleaned = piece.trimmed().replace(blanks, QStringLiteral(" "));
        // The length is taken after runs of blanks have shrunk to one. The skip comes before
        // parsing, so a short piece such as "zz" is passed over on the IC-9700 but refuses the
        // whole macro on the other models.
        if (cleaned.isEmpty() || (model == IcomModel::IC9700 && cleaned.size() < 4))
            continue;
        IcomMacroParse one = parseIcomMacroFrame(cleaned);
        // Returning the failed piece's own result leaves behind the frames gathered in r, so a bad
        // third piece also withholds the first two.
        if (!one.ok()) {
            one.frames.clear();
            return one;
        }
        r.frames << one.frames;
    }
    return r;
}

QString IcomMacroSet::settingsKey(IcomModel model)
{
    // These strings address texts already stored for the operator; with another spelling the saved
    // macros would no longer be found.
    switch (model) {
    case IcomModel::IC9700:
        return QStringLiteral("IC9700MacrosData");
    case IcomModel::IC705:
        return QStringLiteral("IC705MacrosData");
    case IcomModel::IC7300:
        return QStringLiteral("IC7300MacrosData");
    case IcomModel::IC7610:
        return QStringLiteral("IC7610MacrosData");
    }
    return {};
}

IcomMacroSet IcomMacroSet::fromStored(const QStringList &stored)
{
    IcomMacroSet set;
    // Titles sit at 0 to 15, commands at 16 to 31, mode commands at 32 to 35. mid() would quietly
    // return shorter lists for a wrong length, hence the check first.
    if (stored.size() != kStored)
        return set;
    set.titles = stored.mid(0, kMacros);
    set.commands = stored.mid(kMacros, kMacros);
    set.modeCommands = stored.mid(2 * kMacros, kModeMacros);
    return set;
}

QStringList IcomMacroSet::toStored() const
{
    QStringList out;
    const auto add = [&out](const QStringList &list, int n) {
        // value(i) gives an empty string past the end, so a short list is padded and a long one
        // cut. The result thus has the exact length fromStored insists on.
        for (int i = 0; i < n; ++i)
            out << list.value(i);
    };
    add(titles, kMacros);
    add(commands, kMacros);
    add(modeCommands, kModeMacros);
    return out;
}

IcomMacroSet IcomMacroSet::load(IcomModel model)
{
    return fromStored(platform::UserDefaults::standard().stringArrayForKey(settingsKey(model)));
}

void IcomMacroSet::save(IcomModel model) const
{
    platform::UserDefaults::standard().setObject(settingsKey(model), toStored());
}

int icomModeMacroIndex(IcomModel model, int code, bool data)
{
    // The data flag outranks the code: USB with data on gives 1, not 2.
    if (data)
        return 1;
    switch (code) {
    case 0x00:
    case 0x01:
        return 2;
    case 0x02:
    case 0x05:
        return 3;
    case 0x03:
    case 0x07:
        return 0;
    case 0x04:
        return 1;
    case 0x06:
        return -1;
    default:
        break;
    }
    switch (model) {
    case IcomModel::IC9700:
        // DV and DD run the CW macro on this radio's window.
        if (code == 0x17 || code == 0x22)
            return 0;
        return code == 0x08 ? 1 : -1;
    case IcomModel::IC7610:
        // The open range takes in the PSK codes 0x12 and 0x13 as well as RTTY-R.
        return code >= 0x08 ? 1 : -1;
    case IcomModel::IC7300:
    case IcomModel::IC705:
        return code == 0x08 ? 1 : -1;
    }
    return -1;
}

QStringList icomAutoSpanKeys(IcomModel model)
{
    const QString suffix = model == IcomModel::IC9700 ? QStringLiteral("_9k7") : QString();
    return {QStringLiteral("AutoScopeWidth_Cw") + suffix, QStringLiteral("AutoScopeWidth_Data") + suffix,
            QStringLiteral("AutoScopeWidth_Ssb") + suffix, QStringLiteral("AutoScopeWidth_Fm") + suffix};
}

// Picks by position from icomAutoSpanKeys, so the order there must hold. Codes without a case of
// their own, RTTY (0x04, 0x08) among them, end at the data key; unlike icomModeMacroIndex, an
// unknown code still gets an answer.
QString icomAutoSpanKey(IcomModel model, int code, bool data)
{
    const QStringList keys = icomAutoSpanKeys(model);
    if (data)
        return keys[1];
    switch (code) {
    case 0x00:
    case 0x01:
        return keys[2];
    case 0x02:
    case 0x05:
        return keys[3];
    case 0x03:
    case 0x07:
        return keys[0];
    case 0x06:
        return model == IcomModel::IC705 ? keys[3] : QString();
    case 0x17:
        if (model == IcomModel::IC705)
            return keys[3];
        break;
    default:
        break;
    }
    return keys[1];
}

std::optional<double> icomAutoSpanHalfKHz(int choice)
{
    static const int tags[] = {50, 100, 200, 500, 1000, 2000, 5000};
    if (choice < 1 || choice > 7)
        return std::nullopt;
    // Choice 4 picks 500, and 500 * 0.05 gives 25 kHz.
    return tags[choice - 1] * 0.05;
}

std::optional<IcomClockFrames> icomClockFrames(IcomModel model, const QDateTime &now)
{
    QByteArray dateItem, timeItem;
    switch (model) {
    case IcomModel::IC9700:
        dateItem = QByteArray::fromHex("0179");
        timeItem = QByteArray::fromHex("0180");
        break;
    case IcomModel::IC705:
        dateItem = QByteArray::fromHex("0165");
        timeItem = QByteArray::fromHex("0166");
        break;
    case IcomModel::IC7300:
        dateItem = QByteArray::fromHex("0094");
        timeItem = QByteArray::fromHex("0095");
        break;
    case IcomModel::IC7610:
        return std::nullopt;
    }
    // Date and time both come from the shifted moment, so a press at 23:59:30 on 31 December sends
    // 00:00 together with 1 January of the next year.
    const QDateTime t = now.addSecs(60);
    const QDate d = t.date();
    const QTime tm = t.time();
    IcomClockFrames f;
    f.dateBody = QByteArray::fromHex("1A05") + dateItem;
    f.dateBody.append(char(bcdByte(d.year() / 100)));
    f.dateBody.append(char(bcdByte(d.year() % 100)));
    f.dateBody.append(char(bcdByte(d.month())));
    f.dateBody.append(char(bcdByte(d.day())));
    f.timeBody = QByteArray::fromHex("1A05") + timeItem;
    f.timeBody.append(char(bcdByte(tm.hour())));
    f.timeBody.append(char(bcdByte(tm.minute())));
    // The fraction of the second counts too, so the frames leave 0.2 s
    // before the minute whatever moment within the second was pressed.
    const QTime was = now.time();
    // A press at 30.5 s waits 59800 - 30500 = 29300 ms. From 59.8 s on the difference is zero or
    // negative, and the delay is 0.
    f.delayMs = std::max<qint64>(0, 59800 - (was.second() * 1000 + was.msec()));
    return f;
}

} // namespace tvk::rig::icom
