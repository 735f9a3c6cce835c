/*
 * Reads the label layouts from the program's JSON resource and draws one label from them. A
 * controller takes its own copy of the named layout, callers fill in texts by outlet name and
 * shrink what is too wide, and draw() paints one of the two views. Positions, widths and font
 * sizes are all in points, and text is measured on a 72 dpi image, so fitting gives the same
 * answer whatever device is drawn on later. The parsed layouts are shared by all controllers and
 * stay unchanged.
 */
#include "services/ui/LabelView_Controller.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintDevice>
#include <QPainter>

#include "platform/UserDefaults.h"

namespace tvk::services {

namespace {

LabelField labelFieldFromJson(const QJsonObject &o)
{
    LabelField f;
    f.rect = QRectF(o.value(u"x").toDouble(), o.value(u"y").toDouble(), o.value(u"width").toDouble(),
                    o.value(u"height").toDouble());
    f.font = QFont(o.value(u"font").toString());
    // A missing size reads as 0, which Qt refuses as a point size, so 1 point is the least a field
    // can get.
    f.font.setPointSizeF(std::max(o.value(u"size").toDouble(), 1.0));
    f.font.setBold(o.value(u"bold").toBool());
    return f;
}

QHash<QString, LabelField> labelFieldsFromJson(const QJsonObject &view, const QStringList &outlets)
{
    QHash<QString, LabelField> out;
    // Only listed names that the JSON view holds get an entry. An outlet a stock does not have is
    // simply absent, and field() then returns null for it.
    for (const QString &name : outlets)
        if (view.contains(name))
            out.insert(name, labelFieldFromJson(view.value(name).toObject()));
    return out;
}

// A 72 dpi device: font metrics on it are in points.
const QImage &pointDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // 72 / 0.0254 is 2834.6, rounded to 2835 dots per metre, which is 72.01 dpi: close enough
        // for one pixel to count as one point.
        const int dotsPerMeter = qRound(72.0 / 0.0254);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return image;
}

Qt::Alignment qtAlignment(LabelAlignment a)
{
    // Left, and a value outside the enumeration, leaves the switch and ends at AlignLeft.
    switch (a) {
    case LabelAlignment::Centre: return Qt::AlignHCenter;
    case LabelAlignment::Right: return Qt::AlignRight;
    case LabelAlignment::Justified: return Qt::AlignJustify;
    case LabelAlignment::Left: break;
    }
    return Qt::AlignLeft;
}

} // namespace

const QStringList &LabelView_Controller::qslOutlets()
{
    static const QStringList names = {QStringLiteral("labelToRadio"), QStringLiteral("labelCfm"),
                                      QStringLiteral("labelQso1"),    QStringLiteral("labelQso2"),
                                      QStringLiteral("labelQso3"),    QStringLiteral("labelQso4"),
                                      QStringLiteral("labelTnxQso"),  QStringLiteral("labelRig")};
    return names;
}

const QStringList &LabelView_Controller::addressOutlets()
{
    static const QStringList names = {QStringLiteral("labelAddress_1"), QStringLiteral("labelAddress_2"),
                                      QStringLiteral("labelAddress_3"), QStringLiteral("labelAddress_4")};
    return names;
}

const QList<LabelViewLayout> &LabelView_Controller::layouts()
{
    // Runs on the first call only. If the resource cannot be opened, the empty list is kept for
    // the rest of the program's run and every layout name is unknown.
    static const QList<LabelViewLayout> all = [] {
        QList<LabelViewLayout> out;
        QFile file(QStringLiteral(":/labels/layouts.json"));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        const QJsonArray stocks = QJsonDocument::fromJson(file.readAll()).object().value(u"stocks").toArray();
        for (const QJsonValue &v : stocks) {
            const QJsonObject s = v.toObject();
            LabelViewLayout l;
            l.number = s.value(u"number").toInt(-1);
            l.layout = s.value(u"layout").toString();
            l.width = s.value(u"width").toDouble();
            l.height = s.value(u"height").toDouble();
            l.qsl = labelFieldsFromJson(s.value(u"qsl").toObject(), qslOutlets());
            l.address = labelFieldsFromJson(s.value(u"address").toObject(), addressOutlets());
            out.append(l);
        }
        return out;
    }();
    return all;
}

// The first layout with exactly this name wins. The caller gets a copy, so changing its fields
// leaves the shared list alone.
std::optional<LabelViewLayout> LabelView_Controller::layoutNamed(const QString &name)
{
    for (const auto &l : layouts())
        if (l.layout == name)
            return l;
    return std::nullopt;
}

double LabelView_Controller::textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font, &pointDevice()).horizontalAdvance(text);
}

LabelAlignment LabelView_Controller::alignmentFromIndex(qint64 index)
{
    // Stored numbers are checked before the cast: 2 gives Right, while 4 or -1 falls back to Left.
    return index >= 0 && index <= 3 ? LabelAlignment(index) : LabelAlignment::Left;
}

LabelView_Controller::LabelView_Controller(const QString &layoutName)
{
    // An unknown name leaves the layout empty and isValid() false. The other methods still work
    // then: setters find no field and do nothing, and draw() paints nothing.
    if (auto l = layoutNamed(layoutName)) {
        m_layout = *l;
        m_valid = true;
    }
    auto &d = platform::UserDefaults::standard();
    const std::pair<const char *, const char *> stored[] = {{"labelToRadio", "PopQslAlgnRadioIdx"},
                                                            {"labelCfm", "PopQslAlgnHeaderIdx"},
                                                            {"labelTnxQso", "PopQslAlgnFooterIdx"},
                                                            {"labelRig", "PopQslAlgnEqmntIdx"}};
    // Needs the layout loaded above, since setAlignment() skips an outlet that is not in it.
    for (const auto &[outlet, key] : stored)
        setAlignment(QLatin1String(outlet), alignmentFromIndex(d.integerForKey(QLatin1String(key))));
}

// The QSL view is searched first, then the address view. The pointer leads into this controller's
// own hash and is null for an unknown outlet.
LabelField *LabelView_Controller::field(const QString &outlet)
{
    // find() detaches the hashes from the shared layouts before they are written.
    if (auto it = m_layout.qsl.find(outlet); it != m_layout.qsl.end())
        return &it.value();
    if (auto it = m_layout.address.find(outlet); it != m_layout.address.end())
        return &it.value();
    return nullptr;
}

const LabelField *LabelView_Controller::field(const QString &outlet) const
{
    if (auto it = m_layout.qsl.constFind(outlet); it != m_layout.qsl.cend())
        return &it.value();
    if (auto it = m_layout.address.constFind(outlet); it != m_layout.address.cend())
        return &it.value();
    return nullptr;
}

void LabelView_Controller::setText(const QString &outlet, const QString &text)
{
    if (LabelField *f = field(outlet))
        f->text = text;
}

QString LabelView_Controller::text(const QString &outlet) const
{
    const LabelField *f = field(outlet);
    return f ? f->text : QString();
}

void LabelView_Controller::setAlignment(const QString &outlet, LabelAlignment a)
{
    if (LabelField *f = field(outlet))
        f->alignment = a;
}

bool LabelView_Controller::fits(const QString &outlet) const
{
    const LabelField *f = field(outlet);
    // An outlet the layout lacks counts as fitting, so callers do not try to shrink or replace its
    // text.
    return !f || textWidth(f->font, f->text) <= f->rect.width();
}

void LabelView_Controller::setRouteText(const QStringList &candidates, bool viaManager)
{
    const QString outlet = QStringLiteral("labelToRadio");
    // Each candidate is really put into the field, because fits() measures the stored text; that
    // is also why the last one stays when all are too wide. If the layout has no such outlet, the
    // first round returns. With no candidates the old text stays, and the manager font below is
    // still applied.
    for (const QString &t : candidates) {
        setText(outlet, t);
        if (fits(outlet))
            return;
    }
    if (viaManager)
        if (LabelField *f = field(outlet)) {
            f->font = QFont(QStringLiteral("DejaVu Sans Mono"));
            f->font.setPointSizeF(11);
            f->font.setBold(true);
        }
}

void LabelView_Controller::fitAddressLine(const QString &outlet, double minSize)
{
    LabelField *f = field(outlet);
    if (!f)
        return;
    double size = f->font.pointSizeF();
    // The next size is tested before it is taken, so the font never drops below minSize. From 10.5
    // with a minimum of 6 the smallest size reached is 6.5, as 5.5 would be too small. The text
    // may still be too wide when the loop ends.
    while (textWidth(f->font, f->text) > f->rect.width() && size - 1.0 >= minSize) {
        size -= 1.0;
        f->font.setPointSizeF(size);
    }
}

double pointsToDevice(const QPainter &painter)
{
    // A painter that is not active has no device; the scale is then 1.
    const QPaintDevice *d = painter.device();
    return d ? d->logicalDpiY() / 72.0 : 1.0;
}

void LabelView_Controller::draw(QPainter &painter, View view, const QPointF &topLeft) const
{
    const auto &fields = view == View::Qsl ? m_layout.qsl : m_layout.address;
    // The hash has no fixed order, so the outlet list decides which field is painted first, and
    // with it what lies on top where fields overlap.
    const QStringList &order = view == View::Qsl ? qslOutlets() : addressOutlets();
    // Fonts are sized for the device; the painter's units are points, so undo the device's scale.
    const double deviceScale = pointsToDevice(painter);
    // The caller must already have scaled the painter by pointsToDevice(); this method only
    // corrects the fonts. Save and restore keep the pen and font changes from reaching the next
    // label.
    painter.save();
    painter.setPen(Qt::black);
    for (const QString &name : order) {
        const auto it = fields.find(name);
        if (it == fields.end() || it->text.isEmpty())
            continue;
        QFont f = it->font;
        // At 600 dpi a 10 point font is set to 1.2 points, which is 10 dots there. The painter's
        // scale of 8.33 enlarges these to 83 dots, and that is 10 points on paper.
        f.setPointSizeF(it->font.pointSizeF() / deviceScale);
        painter.setFont(f);
        const QRectF r = it->rect.translated(topLeft);
        painter.drawText(r, int(qtAlignment(it->alignment) | Qt::AlignVCenter | Qt::TextSingleLine), it->text);
    }
    painter.restore();
}

} // namespace tvk::services
