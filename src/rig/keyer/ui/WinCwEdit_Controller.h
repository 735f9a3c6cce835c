#pragma once
// The editor of the CW messages stored inside a transceiver: reads them all
// from the radio that was active when it opened and writes one back at a
// time. Radios with fewer than eight messages get the rest disabled.
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tvk::rig::keyer {

class WinCwEdit_Controller : public QWidget {
    Q_OBJECT
public:
    explicit WinCwEdit_Controller(QWidget *parent = nullptr);

    // Set by the registry once, when it makes the editor.
    Q_INVOKABLE void setModelName(const QString &name);
    Q_INVOKABLE void setTrxNumber(int number);
    QString trxName() const { return m_trxName; }
    int trxNumber() const { return m_trxNumber; }

    // How many messages a model keeps.
    static int messageCount(const QString &model);

    void buttonReadAllPushed();
    void buttonSavePushed(int tag);
    // One stored message arrived from the radio.
    void gotNewCwMemory(const QString &text, int memory);

    QLabel *labelTrx() const { return m_labelTrx; }
    QLineEdit *field(int n) const { return n >= 1 && n <= 8 ? m_fields[n - 1] : nullptr; }
    QPushButton *saveButton(int n) const { return n >= 1 && n <= 8 ? m_saveButtons[n - 1] : nullptr; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpForRadio();

    QString m_trxName;
    int m_trxNumber = 0;
    bool m_setUpPending = false;
    QLabel *m_labelTrx = nullptr;
    QLineEdit *m_fields[8] = {};
    QPushButton *m_saveButtons[8] = {};
};

} // namespace tvk::rig::keyer
