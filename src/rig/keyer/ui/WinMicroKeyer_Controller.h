#pragma once
// The settings windows of the microKEYER (II and III) and the digiKEYER II:
// every control keeps its value in the user defaults, Apply puts the
// settings block into force in the device (control command 9), Save stores
// it there (command 8); the microKEYER also sends its two display lines and
// chooses the events its display reports. Both open the stored-message
// editor as a sheet.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "rig/keyer/ui/WinMicroKeyer_CW.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tvk::rig::keyer {

class MicroHamKeyerSettingsWindow : public QWidget {
    Q_OBJECT
public:
    ~MicroHamKeyerSettingsWindow() override;

    void loadSettingFromPrefs();
    void saveSettingToPrefs();
    void makeAllBytes();
    const QByteArray &settingsBlock() const { return m_x; }

    void buttonResetPushed();
    void buttonApplyPushed();
    void buttonSavePushed();
    void buttonEditCwPushed();
    void buttonEditFskPushed();

    // A control by its outlet name, and its value as the block reads it.
    QWidget *control(const QString &name) const { return m_controls.value(name); }
    int controlValue(const QString &name) const;
    void setControlValue(const QString &name, int value);
    QLabel *stepperLabel(const QString &stepper) const { return m_stepperLabels.value(stepper); }
    WinMicroKeyer_CW *winCW() const { return m_winCW; }

protected:
    explicit MicroHamKeyerSettingsWindow(bool digi, QWidget *parent = nullptr);
    void build();
    void applyOrSave(quint8 command);
    void openEditor(bool cw);
    void stepperChanged(const QString &name, bool afterReset);
    QString keyOf(const QString &name) const;

    const bool m_digi;
    QByteArray m_x;
    QHash<QString, QWidget *> m_controls;  // by microKEYER outlet name
    QHash<QString, QLabel *> m_stepperLabels;
    QPointer<WinMicroKeyer_CW> m_winCW;
    QTableWidget *m_tableLineEvent = nullptr;
    QLineEdit *m_textMessageUpperLine = nullptr;
    QLineEdit *m_textMessageLowerLine = nullptr;
    QList<int> m_eventsOnLine;
};

class WinMicroKeyer_Controller : public MicroHamKeyerSettingsWindow {
    Q_OBJECT
public:
    static inline const QString kResetLowerLine = QStringLiteral("73 de Tavrikon");
    explicit WinMicroKeyer_Controller(QWidget *parent = nullptr);

    // The microKEYER III: its title and the two OOK boxes, read again at every showing.
    void makeChangesForMKIII();
    // A microKEYER II found after a III: the window's own title, and the
    // OOK boxes as the window first had them.
    void makeChangesForMKII();

    QList<int> eventsOnLine() const { return m_eventsOnLine; }
    QLineEdit *textMessageUpperLine() const { return m_textMessageUpperLine; }
    QLineEdit *textMessageLowerLine() const { return m_textMessageLowerLine; }
    QTableWidget *tableLineEvent() const { return m_tableLineEvent; }

private:
    bool m_mkIIIForm = false;
};

} // namespace tvk::rig::keyer
