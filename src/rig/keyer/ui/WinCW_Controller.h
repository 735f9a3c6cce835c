#pragma once
// The CW keyboard window: typing goes to the keyer word by word (type-ahead)
// or letter by letter, five buttons send the CW or RTTY memories, others the
// other station's call, name and report and the own call; it shows what went
// out and, on request, what the radio decoded. It is the CW engine's delegate.
#include <QString>
#include <QWidget>

#include <optional>

#include "rig/keyer/CW.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace tvk::rig::keyer {

class WinCW_Controller : public QWidget, public CwDelegate {
    Q_OBJECT
public:
    explicit WinCW_Controller(QWidget *parent = nullptr);
    ~WinCW_Controller() override;

    // Takes the engine, the speed and version shown, the buttons and the own call anew.
    Q_INVOKABLE void setup();
    void loadButtons();
    void clearFields();
    void addCwText(const QString &text);
    void buttonFkeyPushed(int memory);

    // CwDelegate
    void newStatus(int status) override;
    void newSpeed(int wpm) override;
    void newVersion(int version) override;
    void characterSent(const QString &text) override;
    void characterRcvd(const QString &text);

    // For tests and the layout.
    QString typeAheadBuffer() const { return m_textToSend.value_or(QString()); }
    QLabel *statusImage() const { return m_imageStatus; }
    QLabel *speedLabel() const { return m_staticSpeed; }
    QLabel *versionLabel() const { return m_staticWinkeyVersion; }
    QTextEdit *output() const { return m_textWkOut; }
    QLabel *typedLabel() const { return m_labelCwText; }
    QCheckBox *typeAheadBox() const { return m_checkTypeAhead; }
    QLineEdit *callField() const { return m_textCallsign; }
    QLineEdit *nameField() const { return m_textName; }
    QLineEdit *rstField() const { return m_textRst; }
    QPushButton *memoryButton(int n) const { return n >= 1 && n <= 5 ? m_memoryButtons[n - 1] : nullptr; }
    int shownStatus() const { return m_shownStatus; }

    // What the "My Call" button sends.
    const QString &myCallsign() const { return m_myCallsign; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void sendText(const QString &text);
    void appendOutput(const QString &text, bool received);
    void editEnded(QLineEdit *field);
    void bringToFrontAfter(int ms);

    std::optional<QString> m_textToSend;
    QString m_myCallsign;
    quint64 m_myCallAsk = 0;
    QLabel *m_imageStatus = nullptr;
    QLabel *m_staticSpeed = nullptr;
    QLabel *m_staticWinkeyVersion = nullptr;
    QTextEdit *m_textWkOut = nullptr;
    QCheckBox *m_checkTypeAhead = nullptr;
    QCheckBox *m_checkPollFromTrx = nullptr;
    QLineEdit *m_textCallsign = nullptr;
    QLineEdit *m_textName = nullptr;
    QLineEdit *m_textRst = nullptr;
    QLabel *m_labelCwText = nullptr;
    QPushButton *m_memoryButtons[5] = {};
    int m_shownStatus = 0;
};

} // namespace tvk::rig::keyer
