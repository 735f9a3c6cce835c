#pragma once
// The editor of the nine CW or FSK messages stored in a microKEYER or
// digiKEYER: text, delay and jump per message; saving one writes it into
// the device and keeps a copy in the user defaults. Shown as a sheet.
#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tvk::rig::keyer {

class WinMicroKeyer_CW : public QDialog {
    Q_OBJECT
public:
    explicit WinMicroKeyer_CW(QWidget *parent = nullptr);

    bool mk_Cw = false, mk_Fsk = false, dk_Cw = false, dk_Fsk = false;
    quint8 startCommand = 16;

    // Reads the chosen set (call after setting the flags).
    void windowDidLoad();
    void stepperChanged(int n);
    void buttonSavePushed(int n);
    void buttonFinishedPushed() { close(); }

    QLabel *labelTitle() const { return m_labelTitle; }
    QLineEdit *text(int n) const { return m_text.value(n - 1); }
    QSpinBox *stepper(int n) const { return m_stepper.value(n - 1); }
    QLabel *label(int n) const { return m_label.value(n - 1); }
    QComboBox *pop(int n) const { return m_pop.value(n - 1); }

private:
    // Text, delay and jump keys of the chosen set; empty without one.
    QStringList keysFor(int n) const;

    QLabel *m_labelTitle;
    QList<QLineEdit *> m_text;
    QList<QSpinBox *> m_stepper;
    QList<QLabel *> m_label;
    QList<QComboBox *> m_pop;
};

} // namespace tvk::rig::keyer
