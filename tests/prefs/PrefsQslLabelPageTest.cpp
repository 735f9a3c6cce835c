// The QSL label page: every value written at once, the preview drawn as the
// labels print and following each change.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "platform/UserDefaults.h"
#include "prefs/ui/PrefsPageQslLabels.h"
#include "services/ui/LabelView_Controller.h"

using namespace tvk;
using platform::UserDefaults;

namespace {

// The page works on the standard defaults, which outlast a single test, so the keys are cleared
// both before and after. The tag range also takes in 913 and 914, for which the page has no field.
void removeQslLabelKeys()
{
    auto &d = UserDefaults::standard();
    for (const char *k : {"PopQslLabelSizeTag", "QslHeaderText", "QslFooterText", "PopQslAlgnRadioIdx",
                          "PopQslAlgnHeaderIdx", "PopQslAlgnFooterIdx", "PopQslAlgnEqmntIdx"})
        d.removeObject(QLatin1String(k));
    for (int tag = 900; tag <= 915; ++tag)
        d.removeObject(QStringLiteral("QslRigPerBandText_%1").arg(tag));
}

// Setting text from code does not emit editingFinished, the signal that the page reacts to, so it
// is sent by hand.
void editField(QLineEdit *field, const QString &text)
{
    field->setText(text);
    emit field->editingFinished();
}

} // namespace

// One page is taken through a run of edits. After each, the stored value or the preview is
// checked, and later steps build on the texts set before.
TEST(PrefsQslLabelPage, WritesAtOnceAndPreviewsWhatPrints)
{
    removeQslLabelKeys();
    auto &d = UserDefaults::standard();
    d.setInteger(QStringLiteral("PopQslLabelSizeTag"), 77);  // no such stock: the first item
    d.setString(QStringLiteral("QslRigPerBandText_905"), QStringLiteral("Yagi 20m"));
    QLineEdit myCall;
    myCall.setText(QStringLiteral("QQ9ME"));
    // The page keeps the pointer to the call field and reads it again when the preview is rebuilt,
    // so the field has to outlive the page.
    prefs::PrefsPageQslLabels page(&myCall);
    page.resize(900, 600);
    // Showing the page lays it out; the centring check at the end needs real widget sizes.
    page.show();
    EXPECT_EQ(page.popQslPaper->currentIndex(), 0);
    EXPECT_EQ(page.nibFileName(), QStringLiteral("QslLabel3475_ViewController"));
    EXPECT_EQ(page.rigField(905)->text(), QStringLiteral("Yagi 20m"));
    EXPECT_EQ(page.rigField(913), nullptr);
    EXPECT_EQ(page.rigField(914), nullptr);

    page.popQslPaper->setCurrentIndex(26);
    // activated stands for a choice by the user and is not emitted by setCurrentIndex, so both
    // calls are needed.
    emit page.popQslPaper->activated(26);
    EXPECT_EQ(d.integerForKey(QStringLiteral("PopQslLabelSizeTag")), 26);
    EXPECT_EQ(page.nibFileName(), QStringLiteral("QslLabel4780_ViewController"));

    editField(page.textQslHeader, QStringLiteral("<MYCALL> cfms <MYCALL>"));
    EXPECT_EQ(d.stringForKey(QStringLiteral("QslHeaderText")), QStringLiteral("<MYCALL> cfms <MYCALL>"));
    auto *label = page.viewQslLabelExample->label();
    ASSERT_NE(label, nullptr);
    // Both placeholders are filled in for the preview, while the stored text above keeps them as
    // typed.
    EXPECT_EQ(label->text(QStringLiteral("labelCfm")), QStringLiteral("QQ9ME cfms QQ9ME"));
    myCall.clear();
    editField(page.textQslFooter, QStringLiteral("73 <MYCALL>"));
    // With an empty call the placeholder disappears, but the blank before it stays.
    EXPECT_EQ(page.viewQslLabelExample->label()->text(QStringLiteral("labelTnxQso")), QStringLiteral("73 "));

    // The 20 m text previews the 20 m line; a new stock shows the default again.
    editField(page.rigField(905), QStringLiteral("Yagi 20m, 500 W"));
    EXPECT_EQ(d.stringForKey(QStringLiteral("QslRigPerBandText_905")), QStringLiteral("Yagi 20m, 500 W"));
    EXPECT_EQ(page.viewQslLabelExample->label()->text(QStringLiteral("labelRig")), QStringLiteral("Yagi 20m, 500 W"));
    editField(page.textQslDefaultRig, QStringLiteral("100 W, dipole"));
    page.popQslPaper->setCurrentIndex(5);
    emit page.popQslPaper->activated(5);
    EXPECT_EQ(page.viewQslLabelExample->label()->text(QStringLiteral("labelRig")), QStringLiteral("100 W, dipole"));
    EXPECT_EQ(page.viewQslLabelExample->label()->layout().width, 161.0);

    // An alignment changes that line of the same preview.
    services::LabelView_Controller *before = page.viewQslLabelExample->label();
    page.popQslAlgnmntHeader->setCurrentIndex(1);
    emit page.popQslAlgnmntHeader->activated(1);
    EXPECT_EQ(d.integerForKey(QStringLiteral("PopQslAlgnHeaderIdx")), 1);
    // The same object must still be there: an alignment change adjusts the shown label and does
    // not build a new one.
    EXPECT_EQ(page.viewQslLabelExample->label(), before);
    EXPECT_EQ(before->field(QStringLiteral("labelCfm"))->alignment, services::LabelAlignment::Centre);
    // The footer keeps its own setting, so centring the header must not move it.
    EXPECT_EQ(before->field(QStringLiteral("labelTnxQso"))->alignment, services::LabelAlignment::Left);
    // Labels made for printing read the stored alignment.
    services::LabelView_Controller printed(page.nibFileName());
    EXPECT_EQ(printed.field(QStringLiteral("labelCfm"))->alignment, services::LabelAlignment::Centre);

    // The preview is centred in its box.
    const QRectF r = page.viewQslLabelExample->labelRect();
    // The label is measured in points, 72 to the inch, and the widget in pixels; at 96 dpi the
    // factor is 1.33.
    const double scale = page.viewQslLabelExample->logicalDpiY() / 72.0;
    // Half the widget size is compared with one pixel to spare for rounding.
    EXPECT_NEAR(r.center().x() * scale, page.viewQslLabelExample->width() / 2.0, 1.0);
    EXPECT_NEAR(r.center().y() * scale, page.viewQslLabelExample->height() / 2.0, 1.0);
    const QString shots = qEnvironmentVariable("TAVRIKON_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        page.grab().save(shots + QStringLiteral("/qsl-label-page.png"));
    removeQslLabelKeys();
}
