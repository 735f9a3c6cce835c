#pragma once
// One printed label: the QSL view and the address view of a stock, with
// their text fields as the shipped layout resource places them. The same
// drawing serves the printer and the label preview of the preferences, so
// what the preview shows is what prints.
#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

namespace tvk::services {

// Text alignment of a label line as the preferences store it.
enum class LabelAlignment { Left = 0, Centre = 1, Right = 2, Justified = 3 };

struct LabelField {
    QRectF rect;   // points, from the view's top-left corner
    QFont font;    // point size in points
    QString text;
    LabelAlignment alignment = LabelAlignment::Left;
};

struct LabelViewLayout {
    int number = -1;
    QString layout;
    double width = 0;
    double height = 0;
    QHash<QString, LabelField> qsl;
    QHash<QString, LabelField> address;
};

class LabelView_Controller {
public:
    enum class View { Qsl, Address };
    static const QStringList &qslOutlets();
    static const QStringList &addressOutlets();
    // The layouts of the resource, parsed once.
    static const QList<LabelViewLayout> &layouts();
    static std::optional<LabelViewLayout> layoutNamed(const QString &name);
    // Width of a text in points, independent of any screen.
    static double textWidth(const QFont &font, const QString &text);
    static LabelAlignment alignmentFromIndex(qint64 index);

    // Loads the stock's layout and applies the four stored alignments.
    explicit LabelView_Controller(const QString &layoutName);
    bool isValid() const { return m_valid; }
    const LabelViewLayout &layout() const { return m_layout; }
    LabelField *field(const QString &outlet);
    const LabelField *field(const QString &outlet) const;
    void setText(const QString &outlet, const QString &text);
    QString text(const QString &outlet) const;
    void setAlignment(const QString &outlet, LabelAlignment a);
    bool fits(const QString &outlet) const;
    // The route line: the first text that fits; when none fits the last is kept
    // and, with a manager, the font becomes bold monospace at 11 points.
    void setRouteText(const QStringList &candidates, bool viaManager);
    // Shrinks the line's font a point at a time until the text fits, down to minSize.
    void fitAddressLine(const QString &outlet, double minSize = kSmallestAddressFont);
    static constexpr double kSmallestAddressFont = 6.0;

    // Draws the view with its top-left corner at topLeft; the painter's units are points.
    void draw(QPainter &painter, View view, const QPointF &topLeft) const;

private:
    bool m_valid = false;
    LabelViewLayout m_layout;
};

// Painter scale that makes one unit one point on the painter's device.
double pointsToDevice(const QPainter &painter);

} // namespace tvk::services
