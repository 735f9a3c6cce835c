/*
 * Turns a sending shape and its inputs into one text, and cuts exchange text back into up to three
 * parts plus an optional locator. On the sending side highestSerial scans the QSOs, its result
 * travels in SentInputs, and sentExchange formats the serial that follows it. On the way back
 * splitReceived and splitSent pass the QSO's whole text through splitExchange and copy the parts
 * into the record. splitSent fills num1Tx, the field highestSerial reads, so a sent split decides
 * what the next scan counts. No state is kept between calls.
 */
#include "contest/engine/ExchangeKit.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace tvk::contest::engine {

QString trimmedBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    qsizetype start = 0;
    while (start < end && text.at(start) == u' ')
        ++start;
    return text.mid(start, end - start);
}

QString tidyExchange(const QString &text)
{
    // Five blanks show why the order matters: the first pass turns three of them into one and
    // leaves three, the second turns two of those into one and leaves two.
    QString out = text;
    // QString::replace works left to right without overlaps, as the tidy wants.
    out.replace(QStringLiteral("   "), QStringLiteral(" "));
    out.replace(QStringLiteral("  "), QStringLiteral(" "));
    return trimmedBlanks(out);
}

qint64 integerOfText(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t' || text.at(i) == u'\n' || text.at(i) == u'\r'))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            break;
        const int digit = int(c - u'0');
        // The test runs before the multiplication, because signed overflow is undefined. It is
        // true exactly when value * 10 + digit would pass the maximum, and the result then sticks
        // at the limit on the side of the sign.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

qint64 highestSerial(const QList<C_QsoClass> &qsos, const QString &band)
{
    // Starting at 0 means that empty, non-numeric and negative serials leave the result at "none".
    qint64 highest = 0;
    for (const C_QsoClass &q : qsos) {
        // A null band means no filter. An empty but non-null band is a filter and keeps just the
        // QSOs without a band.
        if (!band.isNull() && q.band != band)
            continue;
        highest = std::max(highest, integerOfText(q.num1Tx));
    }
    return highest;
}

QString nextSerialText(qint64 highest, int width)
{
    // A negative input counts as no serial yet and gives 1. The maximum is repeated, since adding
    // 1 to it would overflow.
    const qint64 next = highest < 0 ? 1 : (highest == std::numeric_limits<qint64>::max() ? highest : highest + 1);
    return QStringLiteral("%1").arg(next, std::max(1, width), 10, QLatin1Char('0'));
}

QString zeroPadded(const QString &text, int width)
{
    // A text that is already long enough is returned whole, never cut.
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), u'0') + text;
}

QString sentExchange(const SentSpec &shape, const SentInputs &in)
{
    const QString serial = nextSerialText(in.highestSerial, shape.serialWidth);
    // With a short enough exchangeToSend the serial alone is the exchange and the pieces are not
    // looked at. With a limit of 2, "" and "A" send "001" while "AB" goes on to the pieces.
    if (shape.counter != SerialCounter::None && shape.serialWhenEtsShorterThan > 0 &&
        in.exchangeToSend.size() < shape.serialWhenEtsShorterThan)
        return serial;
    QStringList values;
    values.reserve(qsizetype(shape.pieces.size()));
    // Each piece kind appends exactly one value, even an empty one, so values and shape.pieces
    // share their indexes. The joining loop below depends on that.
    for (const SentPiece &piece : shape.pieces) {
        switch (piece.kind) {
        case SentPieceKind::Serial: values.append(shape.counter == SerialCounter::None ? QString() : serial); break;
        case SentPieceKind::Ets: values.append(in.exchangeToSend); break;
        case SentPieceKind::MyLocator:
            // The length test comes before the cut. With emptyBelow 4 and leftChars 4, "JO62QM"
            // gives "JO62" and "JO" gives an empty value; leftChars 0 sends the locator whole.
            if (in.myLocator.size() < piece.emptyBelow)
                values.append(QString());
            else
                values.append(piece.leftChars > 0 ? in.myLocator.left(piece.leftChars) : in.myLocator);
            break;
        case SentPieceKind::Literal: values.append(piece.text); break;
        }
    }
    QString out;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // A literal is left out when the piece right after it is not a literal and came out empty.
        // Serial, " ", Ets with an empty Ets gives "001" and not "001 ". A literal followed by
        // another literal, or standing last, stays.
        const bool separatorBeforeEmpty = shape.dropSeparatorBeforeEmpty &&
                                          shape.pieces[size_t(i)].kind == SentPieceKind::Literal &&
                                          i + 1 < values.size() &&
                                          shape.pieces[size_t(i + 1)].kind != SentPieceKind::Literal &&
                                          values.at(i + 1).isEmpty();
        if (!separatorBeforeEmpty)
            out += values.at(i);
    }
    return out;
}

namespace {

QStringList wordsOfExchange(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

SplitParts splitExchange(const SplitSpec &shape, const QString &text, bool nrrlShortToNum2)
{
    SplitParts out;
    out.whole = text;
    // Tidying includes trimming, so it takes precedence when both are asked for. The TidiedWords
    // form is tidied whatever the flags say, because it counts words by single blanks.
    if (shape.tidyWriteBack || shape.form == SplitForm::TidiedWords)
        out.whole = tidyExchange(out.whole);
    else if (shape.trimWriteBack)
        out.whole = trimmedBlanks(out.whole);
    // Padding follows trimming so that outer blanks don't count towards the width. An empty text
    // stays empty here, or a missing exchange would turn into "00".
    if (shape.zeroPadTo > 0 && !out.whole.isEmpty())
        out.whole = zeroPadded(out.whole, shape.zeroPadTo);
    // This is a reference, not a copy. The forms that rebuild out.whole do it as their last step,
    // after the parts have been taken from t.
    const QString &t = out.whole;

    switch (shape.form) {
    case SplitForm::Whole:
        out.p1 = t;
        break;
    case SplitForm::TwoParts:
    case SplitForm::ThreeParts: {
        // Empty parts are kept, so "599  001" with two blanks yields three parts. In the two-part
        // form it then goes whole into p1 rather than being cut by guess.
        const QStringList parts = t.split(u' ');
        const qsizetype want = shape.form == SplitForm::TwoParts ? 2 : 3;
        if (parts.size() == want) {
            out.p1 = parts.at(0);
            out.p2 = parts.at(1);
            if (want == 3)
                out.p3 = parts.at(2);
        } else {
            out.p1 = t;
        }
        break;
    }
    case SplitForm::FirstLast: {
        const QStringList words = wordsOfExchange(t);
        if (words.size() >= 2) {
            out.p1 = words.first();
            out.p2 = words.last();
        } else if (words.size() == 1) {
            out.p1 = words.first();
        }
        break;
    }
    case SplitForm::Nrrl: {
        const QStringList parts = t.split(u' ');
        if (parts.size() == 2) {
            out.p1 = parts.at(0);
            // Without a blank the last two characters are taken as the second part: "123OS"
            // becomes "123" and "OS". A text under three characters is too short to cut, so the
            // flag decides which part gets it.
            out.p2 = parts.at(1);
        } else if (t.size() < 3) {
            (nrrlShortToNum2 ? out.p2 : out.p1) = t;
        } else {
            out.p1 = t.left(t.size() - 2);
            out.p2 = t.right(2);
        }
        break;
    }
    case SplitForm::SerialAndLocator: {
        const QStringList parts = trimmedBlanks(t).split(u' ');
        out.p1 = parts.at(0);
        if (parts.size() == 2)
            out.p2 = parts.at(1);
        // The text is rebuilt from the two parts, so the blank is there even when the second part
        // is empty: "001" becomes "001 ".
        out.whole = out.p1 + u' ' + out.p2;
        break;
    }
    case SplitForm::SlashOrBlankThree: {
        QString text = trimmedBlanks(t);
        text.replace(u'/', u' ');
        const QStringList parts = text.split(u' ');
        out.p1 = parts.at(0);
        if (parts.size() >= 2)
            out.p2 = parts.at(1);
        if (parts.size() >= 3)
            out.p3 = parts.at(2);
        out.whole = out.p1 + u' ' + out.p2 + u' ' + out.p3;
        break;
    }
    case SplitForm::SerialLocatorRest: {
        const QStringList parts = trimmedBlanks(t).split(u' ');
        out.p1 = parts.at(0);
        if (parts.size() >= 2)
            out.p2 = parts.at(1);
        // Everything from the third part on is gathered into p3. Empty parts before its first text
        // are skipped.
        for (qsizetype i = 2; i < parts.size(); ++i) {
            if (out.p3.isEmpty()) {
                out.p3 = parts.at(i);
                continue;
            }
            // An inner empty part keeps its blank, so the place name stays as typed.
            out.p3 += u' ' + parts.at(i);
        }
        out.whole = out.p1 + u' ' + out.p2 + u' ' + out.p3;
        break;
    }
    case SplitForm::TidiedWords: {
        const QStringList words = t.split(u' ');
        // A wrong word count leaves all three parts empty, unlike the TwoParts and ThreeParts
        // forms, which keep the text in p1. shape.words must be at least 2, since the second word
        // is read without a further test.
        if (words.size() == shape.words) {
            out.p1 = words.at(0);
            out.p2 = words.at(1);
            if (shape.words >= 3)
                out.p3 = words.at(2);
        }
        break;
    }
    }
    // Six characters is the whole test here; the form of the locator is not checked. When several
    // flags are set, the highest-numbered part of that length wins.
    if (shape.locatorFromNum1 && out.p1.size() == 6)
        out.locator = out.p1;
    if (shape.locatorFromNum2 && out.p2.size() == 6)
        out.locator = out.p2;
    if (shape.locatorFromNum3 && out.p3.size() == 6)
        out.locator = out.p3;
    return out;
}

namespace {

// Covers the forms whose whole text may differ from the input. For the others the stored exchange
// is left untouched; a new form that rebuilds out.whole has to be listed here or its text is
// dropped.
bool splitWritesBack(const SplitSpec &shape)
{
    return shape.trimWriteBack || shape.tidyWriteBack || shape.form == SplitForm::TidiedWords || shape.zeroPadTo > 0
           || shape.form == SplitForm::SerialAndLocator || shape.form == SplitForm::SlashOrBlankThree
           || shape.form == SplitForm::SerialLocatorRest;
}

} // namespace

void splitReceived(const SplitSpec &shape, C_QsoClass &qso, bool nrrlReceivedReading)
{
    const SplitParts parts = splitExchange(shape, qso.numAllRx, nrrlReceivedReading);
    if (splitWritesBack(shape))
        qso.numAllRx = parts.whole;
    qso.num1Rx = parts.p1;
    qso.num2Rx = parts.p2;
    qso.num3Rx = parts.p3;
    // The locator is overwritten even with an empty one, so a value from an earlier split can't
    // outlive a corrected exchange. Shapes without a locator flag leave the field alone.
    if (shape.locatorFromNum1 || shape.locatorFromNum2 || shape.locatorFromNum3)
        qso.locator = parts.locator;
}

// The sent side leaves qso.locator alone, because splitReceived fills it from the other station's
// exchange. A short NRRL text goes to num1Tx here.
void splitSent(const SplitSpec &shape, C_QsoClass &qso)
{
    const SplitParts parts = splitExchange(shape, qso.numAllTx, false);
    if (splitWritesBack(shape))
        qso.numAllTx = parts.whole;
    qso.num1Tx = parts.p1;
    qso.num2Tx = parts.p2;
    qso.num3Tx = parts.p3;
}

} // namespace tvk::contest::engine
