#pragma once
// The QSL label page of the preferences: the label stock, header and
// footer lines, the equipment line per band and the alignment of four
// lines, with a preview drawn exactly as the labels print. Every value is
// written when its control changes; nothing waits for Save.
#include <QWidget>

#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace tvk::services {
class LabelView_Controller;
}

namespace tvk::prefs {

class LabelPreview : public QWidget {
public:
    explicit LabelPreview(QWidget *parent = nullptr);
    void setLabel(std::unique_ptr<services::LabelView_Controller> label);
    services::LabelView_Controller *label() const { return m_label.get(); }
    // Where the label sits in the box, in points.
    QRectF labelRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<services::LabelView_Controller> m_label;
};

class PrefsPageQslLabels : public QWidget {
public:
    // myCall: the station page's own-call field, read for "<MYCALL>".
    explicit PrefsPageQslLabels(QLineEdit *myCall, QWidget *parent = nullptr);
    ~PrefsPageQslLabels() override;

    void drawLabel(const QString &equipment);
    QString nibFileName() const { return m_nibFileName; }

    QComboBox *popQslPaper = nullptr;
    QLineEdit *textQslHeader = nullptr;
    QLineEdit *textQslFooter = nullptr;
    QGroupBox *boxQslRig = nullptr;
    QLineEdit *textQslDefaultRig = nullptr;
    QComboBox *popQslAlgnmntToRadio = nullptr;
    QComboBox *popQslAlgnmntHeader = nullptr;
    QComboBox *popQslAlgnmntFooter = nullptr;
    QComboBox *popQslAlgnmntEqpmnt = nullptr;
    LabelPreview *viewQslLabelExample = nullptr;
    // The equipment field of a tag (900 to 912, 915), else none.
    QLineEdit *rigField(int tag) const;

private:
    QLineEdit *m_myCall;
    QString m_nibFileName;
};

} // namespace tvk::prefs
