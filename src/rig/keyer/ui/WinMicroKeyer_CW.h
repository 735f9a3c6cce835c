#pragma once
// The editor of the nine CW or the nine FSK messages stored in a microKEYER
// or digiKEYER: per message its text, a delay and a jump to another
// message. Saving one writes it into the router (a CONTROL store command)
// and keeps a copy in the settings. The keyer settings windows open it as a
// sheet after choosing the message set; the router command goes through the
// function they hand over.
#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tvk::rig::keyer {

class WinMicroKeyer_CW : public QDialog {
    Q_OBJECT
public:
    // Sends a CONTROL command with its parameter to the router, when there is one.
    using SendCommand = std::function<void(quint8 command, const QByteArray &parameter)>;

    explicit WinMicroKeyer_CW(SendCommand sendCommand, QWidget *parent = nullptr);

    // Which set is edited; the opener sets exactly one before showing.
    bool mk_Cw = false, mk_Fsk = false, dk_Cw = false, dk_Fsk = false;
    // The command that stores message 1 (16 CW, 32 FSK).
    quint8 startCommand = 16;

    // Fills the fields from the chosen set (also on the first showing).
    void windowDidLoad();
    void buttonSavePushed(int message);
    void stepperChanged(int message);

    // Jump (popup index), delay and text of one message as the router stores them.
    static QByteArray messageRecord(int jumpIndex, int delaySeconds, const QString &text);

    QLabel *labelTitle() const { return m_labelTitle; }
    QLineEdit *text(int n) const { return n >= 1 && n <= 9 ? m_texts[n - 1] : nullptr; }
    QSpinBox *stepper(int n) const { return n >= 1 && n <= 9 ? m_steppers[n - 1] : nullptr; }
    QComboBox *pop(int n) const { return n >= 1 && n <= 9 ? m_pops[n - 1] : nullptr; }
    QLabel *label(int n) const { return n >= 1 && n <= 9 ? m_labels[n - 1] : nullptr; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Keys {
        QString title, text, delay, jump;
    };
    // The keys of the chosen set, or none when no flag is set.
    bool keys(Keys &k) const;

    SendCommand m_sendCommand;
    bool m_loaded = false;
    QLabel *m_labelTitle = nullptr;
    QLineEdit *m_texts[9] = {};
    QSpinBox *m_steppers[9] = {};
    QLabel *m_labels[9] = {};
    QComboBox *m_pops[9] = {};
};

} // namespace tvk::rig::keyer
