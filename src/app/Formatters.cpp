#include "app/Formatters.h"

#include <QLocale>

#include <cmath>

namespace tvk::app {

DigitMetrics digitMetricsFor(double textHeight, double measuredDigitWidth, double measuredSeparatorWidth)
{
    if (textHeight > 60.0)
        return {24.0, 12.0};
    return {measuredDigitWidth, measuredSeparatorWidth};
}

int digitPosition(double d, const DigitMetrics &m)
{
    if (m.digitWidth <= 0)
        return 0;
    if (d > 6 * m.digitWidth + m.separatorWidth)
        d += m.digitWidth;
    else if (d > 3 * m.digitWidth)
        d += m.separatorWidth;
    return static_cast<int>(std::ceil(d / m.digitWidth));
}

double stepForPosition(int position)
{
    switch (position) {
    case 1: return 0.001;
    case 2: return 0.01;
    case 3: return 0.1;
    case 5: return 1;
    case 6: return 10;
    case 7: return 100;
    case 9: return 1000;
    case 10: return 10000;
    case 11: return 100000;
    default: return 0;  // 4 and 8 are the separators
    }
}

std::optional<double> clickStep(bool enabled, double value, double fieldWidth, double fieldHeight, double x, double y,
                                const DigitMetrics &m)
{
    if (!enabled || value < 1.0)
        return std::nullopt;
    const double step = stepForPosition(digitPosition(fieldWidth - x, m));
    return y > fieldHeight / 2 ? -step : step;
}

int hoverHighlightIndex(int position, int textLength)
{
    if (position == 4 || position == 8 || position < 1 || position > textLength || textLength < 2)
        return -1;
    return textLength - position;
}

} // namespace tvk::app

namespace tvk::app {
double frequencyTextToKHz(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Which separator is the decimal one: the last separator when the text
    // holds both kinds, or when only that one stands there and it cannot
    // group ("7074.25", "14085,35": groups are three digits after at most
    // three). "14.085" and "1.840" stay grouped thousands.
    const int lastDot = t.lastIndexOf(QLatin1Char('.')), lastComma = t.lastIndexOf(QLatin1Char(','));
    const int lastSep = std::max(lastDot, lastComma);
    bool decimal = false;
    if (lastSep >= 0) {
        const QChar sep = t.at(lastSep);
        const bool bothKinds = lastDot >= 0 && lastComma >= 0;
        const int digitsAfter = int(t.size()) - lastSep - 1;
        const int digitsBefore = lastSep;
        if (bothKinds)
            decimal = true;
        else if (t.count(sep) == 1)
            decimal = digitsAfter != 3 || digitsBefore > 3;
    }
    QString digits;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (decimal && i == lastSep)
                digits.append(QLatin1Char('.'));
            continue;
        }
        if (!c.isDigit())
            return 0;
        digits.append(c);
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0;
}

QString frequencyKHzToText(double kHz)
{
    // One decimal at least, three (hertz) at most, as far as they carry a value.
    QString text = QLocale(QLocale::English).toString(kHz, 'f', 3);
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 2)
        text.chop(1);
    return text;
}
} // namespace tvk::app
