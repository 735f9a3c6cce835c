/*
 * Builds a page of label settings that reads and writes the standard UserDefaults directly, and
 * shows a sample label beside them. The constructor fills the controls before it connects them,
 * then draws the first sample. From then on a handler stores its value and either calls drawLabel,
 * which makes a new label from the current controls, or, for an alignment, alters the label
 * already on show. The preview owns that label and paints it centred, working in points. Label
 * lines are addressed by name, and the same names must be used in the constructor and in
 * drawLabel.
 */
#include "prefs/ui/PrefsPageQslLabels.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "platform/UserDefaults.h"
#include "services/QslLabels.h"
#include "services/ui/LabelView_Controller.h"

namespace tvk::prefs {

namespace {

const char *const kQslLabelSampleRoute = "To: QQ1ABC via QQ2MGR";

// Makes a readable title from a layout name. "QslLabelDymo99_ViewController" with one column and
// one row first loses "QslLabel", then "_ViewController", gets a space after "Dymo" and ends as
// "Dymo 99 (1 × 1)". The longest ending has to be tried first: cutting "Controller" first would
// leave "_View" behind.
QString qslLabelStockTitle(const services::labels::LabelStock &s)
{
    QString name = QLatin1String(s.layout);
    name.remove(QStringLiteral("QslLabel"));
    for (const char *tail : {"_ViewController", "ViewController", "Controller"})
        if (name.endsWith(QLatin1String(tail)))
            name.chop(int(qstrlen(tail)));
    name.replace(u'_', u' ');
    if (name.startsWith(u"Dymo"))
        name.insert(4, u' ');
    return QStringLiteral("%1 (%2 × %3)").arg(name.trimmed()).arg(s.columns).arg(s.rows);
}

// The row is both the stored value and the argument of alignmentFromIndex, so the order of the
// entries is fixed. Stored values outside the list are pulled to its ends: 7 shows as Justified,
// -1 as Left.
QComboBox *qslAlignmentPopup(QWidget *parent, const QString &key)
{
    auto *pop = new QComboBox(parent);
    pop->addItems({QObject::tr("Left"), QObject::tr("Centred"), QObject::tr("Right"), QObject::tr("Justified")});
    pop->setCurrentIndex(int(std::clamp<qint64>(platform::UserDefaults::standard().integerForKey(key), 0, 3)));
    return pop;
}

} // namespace

LabelPreview::LabelPreview(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(320, 200);
}

// Takes ownership and destroys the label shown before, so a pointer got earlier from label() is no
// longer valid after this call.
void LabelPreview::setLabel(std::unique_ptr<services::LabelView_Controller> label)
{
    m_label = std::move(label);
    update();
}

// The widget size is turned from pixels into points before centring. At 96 dpi the scale is 4/3,
// so a box 320 pixels wide is 240 points, and a label of 180 points starts at x = 30. A label
// larger than the box gets a negative offset and is cut equally on both sides.
QRectF LabelPreview::labelRect() const
{
    if (!m_label)
        return {};
    const double scale = logicalDpiY() / 72.0;
    const double w = m_label->layout().width, h = m_label->layout().height;
    return QRectF((width() / scale - w) * 0.5, (height() / scale - h) * 0.5, w, h);
}

void LabelPreview::paintEvent(QPaintEvent *)
{
    if (!m_label)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Has to agree with the scale in labelRect, which works out the position in points; otherwise
    // the label would sit off centre.
    const double scale = services::pointsToDevice(p);
    p.scale(scale, scale);
    const QRectF r = labelRect();
    QPainterPath clip;
    clip.addRoundedRect(r, 5.0, 5.0);
    p.fillPath(clip, Qt::white);
    // The clip keeps the label's content inside the rounded corners. It is lifted again before the
    // outline is drawn, as it would cut away the outer half of the line.
    p.save();
    p.setClipPath(clip);
    m_label->draw(p, services::LabelView_Controller::View::Qsl, r.topLeft());
    p.restore();
    p.setPen(QPen(Qt::darkGray, 1.0));
    p.drawPath(clip);
}

// myCall belongs to another page and may be null. Only the pointer is kept and its text is read at
// each drawLabel, so the field must outlive its use here. Nothing here listens to it: a changed
// call shows at the next redraw.
PrefsPageQslLabels::PrefsPageQslLabels(QLineEdit *myCall, QWidget *parent) : QWidget(parent), m_myCall(myCall)
{
    auto &d = platform::UserDefaults::standard();
    auto *grid = new QGridLayout(this);
    auto *form = new QFormLayout;
    popQslPaper = new QComboBox(this);
    // The stock number travels as item data and is what gets stored, not the row. drawLabel uses
    // it as an index into labelStocks(), so each number must equal the position of its stock.
    for (const auto &s : services::labels::labelStocks())
        popQslPaper->addItem(qslLabelStockTitle(s), s.number);
    // A stored number that matches no stock gives -1, which becomes the first entry.
    const int stored = popQslPaper->findData(int(d.integerForKey(QStringLiteral("PopQslLabelSizeTag"))));
    popQslPaper->setCurrentIndex(std::max(stored, 0));
    textQslHeader = new QLineEdit(this);
    textQslFooter = new QLineEdit(this);
    for (auto [field, key] : {std::pair{textQslHeader, "QslHeaderText"}, std::pair{textQslFooter, "QslFooterText"}}) {
        const QString text = d.stringForKey(QLatin1String(key));
        if (!text.isNull())
            field->setText(text);
    }
    popQslAlgnmntToRadio = qslAlignmentPopup(this, QStringLiteral("PopQslAlgnRadioIdx"));
    popQslAlgnmntHeader = qslAlignmentPopup(this, QStringLiteral("PopQslAlgnHeaderIdx"));
    popQslAlgnmntFooter = qslAlignmentPopup(this, QStringLiteral("PopQslAlgnFooterIdx"));
    popQslAlgnmntEqpmnt = qslAlignmentPopup(this, QStringLiteral("PopQslAlgnEqmntIdx"));
    form->addRow(tr("Label stock"), popQslPaper);
    form->addRow(tr("Header (<MYCALL> is the own call)"), textQslHeader);
    form->addRow(tr("Footer"), textQslFooter);
    form->addRow(tr("Route line alignment"), popQslAlgnmntToRadio);
    form->addRow(tr("Header alignment"), popQslAlgnmntHeader);
    form->addRow(tr("Footer alignment"), popQslAlgnmntFooter);
    form->addRow(tr("Equipment alignment"), popQslAlgnmntEqpmnt);

    boxQslRig = new QGroupBox(tr("Equipment line per band"), this);
    auto *rigForm = new QFormLayout(boxQslRig);
    // The tag goes into rigKey, so changing one would cut a band off from its stored text. The
    // rows follow the bands, not the numbers, which is why 915 stands between 902 and 903.
    const std::pair<int, const char *> rigs[] = {{900, "Default"}, {901, "160m"}, {902, "80m"}, {915, "60m"},
                                                 {903, "40m"},     {904, "30m"},  {905, "20m"}, {906, "17m"},
                                                 {907, "15m"},     {908, "12m"},  {909, "10m"}, {910, "6m"},
                                                 {911, "2m"},      {912, "70cm"}};
    for (const auto &[tag, title] : rigs) {
        auto *field = new QLineEdit(boxQslRig);
        field->setProperty("tag", tag);
        const QString text = d.stringForKey(services::labels::rigKey(tag));
        if (!text.isNull())
            field->setText(text);
        rigForm->addRow(tag == 900 ? tr("Default") : QLatin1String(title), field);
        // The sample then shows the line just edited; changing the stock, the header or the footer
        // brings back the default equipment.
        QObject::connect(field, &QLineEdit::editingFinished, this, [this, field, tag] {
            platform::UserDefaults::standard().setString(services::labels::rigKey(tag), field->text());
            drawLabel(field->text());
        });
        if (tag == 900)
            textQslDefaultRig = field;
    }
    viewQslLabelExample = new LabelPreview(this);
    grid->addLayout(form, 0, 0);
    grid->addWidget(boxQslRig, 0, 1, 2, 1);
    grid->addWidget(viewQslLabelExample, 1, 0);

    // activated reports only the user's choices, so selecting the stored entry above wrote nothing
    // back.
    QObject::connect(popQslPaper, &QComboBox::activated, this, [this] {
        platform::UserDefaults::standard().setInteger(QStringLiteral("PopQslLabelSizeTag"),
                                                      popQslPaper->currentData().toInt());
        drawLabel(textQslDefaultRig->text());
    });
    for (auto [field, key] : {std::pair{textQslHeader, "QslHeaderText"}, std::pair{textQslFooter, "QslFooterText"}})
        QObject::connect(field, &QLineEdit::editingFinished, this, [this, field, key] {
            platform::UserDefaults::standard().setString(QLatin1String(key), field->text());
            drawLabel(textQslDefaultRig->text());
        });
    // The handlers outlive this array but keep only the widget pointer and pointers to string
    // literals, which stay valid.
    const std::tuple<QComboBox *, const char *, const char *> aligns[] = {
        {popQslAlgnmntToRadio, "PopQslAlgnRadioIdx", "labelToRadio"},
        {popQslAlgnmntHeader, "PopQslAlgnHeaderIdx", "labelCfm"},
        {popQslAlgnmntFooter, "PopQslAlgnFooterIdx", "labelTnxQso"},
        {popQslAlgnmntEqpmnt, "PopQslAlgnEqmntIdx", "labelRig"}};
    for (const auto &[pop, key, outlet] : aligns)
        QObject::connect(pop, &QComboBox::activated, this, [this, pop = pop, key = key, outlet = outlet](int index) {
            platform::UserDefaults::standard().setInteger(QLatin1String(key), index);
            // Only that line changes; the preview is not rebuilt.
            if (auto *label = viewQslLabelExample->label()) {
                label->setAlignment(QLatin1String(outlet), services::LabelView_Controller::alignmentFromIndex(index));
                viewQslLabelExample->update();
            }
        });
    drawLabel(textQslDefaultRig->text());
}

PrefsPageQslLabels::~PrefsPageQslLabels() = default;

// Finds the field by the "tag" property set in the constructor. A line edit without that property
// reads as 0 and matches no band.
QLineEdit *PrefsPageQslLabels::rigField(int tag) const
{
    for (QLineEdit *f : boxQslRig->findChildren<QLineEdit *>())
        if (f->property("tag").toInt() == tag)
            return f;
    return nullptr;
}

// Takes texts and alignments from the controls, not from the stored settings, and starts with a
// new label each time so nothing is left over from another stock. Only the equipment line is
// passed in, as the caller decides which band to show.
void PrefsPageQslLabels::drawLabel(const QString &equipment)
{
    const int tag = popQslPaper->currentData().toInt();
    // The range is checked before the number is used as an index. Outside it, the layout name of
    // the last drawing stays in use.
    if (tag >= 0 && tag < services::labels::kStockCount)
        m_nibFileName = QLatin1String(services::labels::labelStocks()[size_t(tag)].layout);
    auto label = std::make_unique<services::LabelView_Controller>(m_nibFileName);
    const std::pair<QComboBox *, const char *> aligns[] = {{popQslAlgnmntToRadio, "labelToRadio"},
                                                           {popQslAlgnmntHeader, "labelCfm"},
                                                           {popQslAlgnmntFooter, "labelTnxQso"},
                                                           {popQslAlgnmntEqpmnt, "labelRig"}};
    for (const auto &[pop, outlet] : aligns)
        label->setAlignment(QLatin1String(outlet), services::LabelView_Controller::alignmentFromIndex(pop->currentIndex()));
    // Without an own-call field, the header and footer get an empty call in place of <MYCALL>.
    const QString call = m_myCall ? m_myCall->text() : QString();
    label->setText(QStringLiteral("labelToRadio"), QLatin1String(kQslLabelSampleRoute));
    label->setText(QStringLiteral("labelCfm"), services::labels::replaceMyCall(textQslHeader->text(), call));
    label->setText(QStringLiteral("labelTnxQso"), services::labels::replaceMyCall(textQslFooter->text(), call));
    label->setText(QStringLiteral("labelRig"), equipment);
    // The QSO lines show a sample, as a layout file would hold one.
    label->setText(QStringLiteral("labelQso1"), QStringLiteral(" 05-Mar-2024 1742  20m    CW    599"));
    for (int i = 2; i <= 4; ++i)
        label->setText(QStringLiteral("labelQso%1").arg(i), QStringLiteral("-   -   -"));
    // Ownership passes to the preview, so the label must be complete by now; the local pointer is
    // null afterwards.
    viewQslLabelExample->setLabel(std::move(label));
}

} // namespace tvk::prefs
