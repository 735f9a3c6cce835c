#pragma once
// The K4 full-control window: the panel of the K4 engine. Its buttons,
// pop-ups, sliders and long clicks call the engine; what the radio reports
// comes back as the engine's display values and is painted here. Parts of
// the panel fold out into popovers; long clicks open a list or a slider.
#include <QHash>
#include <QPointer>
#include <QSlider>
#include <QWidget>

#include "common/ui/Widgets.h"
#include "rig/elecraft/K4Engine.h"

class QComboBox;
class QDialog;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tvk::rig::icom::ui {
class IcomPopover;
}

namespace tvk::rig::elecraft::ui {

using common::ClickableTextField;
using common::ClickableTextFiedDelegate;

// A slider whose scroll wheel moves it by 1/200 of its range per wheel step;
// in integer mode its action goes out only when the integer value changes.
class MySlider : public QSlider {
    Q_OBJECT
public:
    explicit MySlider(Qt::Orientation o, QWidget *parent = nullptr);
    bool isForInteger = false;
    int lastSendValue = -9999;

signals:
    void sliderAction(int value);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    double m_exact = 0;
};

class WinK4_Full_Controller : public QWidget, public ClickableTextFiedDelegate {
    Q_OBJECT
public:
    explicit WinK4_Full_Controller(K4Engine &engine, QWidget *parent = nullptr);
    ~WinK4_Full_Controller() override;

    K4Engine *engine() const { return m_engine; }
    // Paints the engine's display values now (normally coalesced).
    void refresh();
    QWidget *miniWindow() const { return m_winMini; }
    QFrame *listPopover() const { return m_popOverPopUp; }
    QFrame *sliderPopover() const { return m_popOverSlider; }
    QComboBox *popupPopover() const { return m_popupPopover; }
    MySlider *sliderPopoverSlider() const { return m_sliderPopover; }
    QDialog *macroEditor() const { return m_winMacroEditor; }
    void menuTrxOpenMiniWin();
    void openMyWindow();
    // The long click of a named button, as its gesture does.
    void buttonLongClicked(const QString &button);
    void addValueClicked(double step, ClickableTextField *field) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void layoutSetup();
    void codeSetup();
    QPushButton *lampButton(const QString &name, const QString &title, QWidget *parent = nullptr);
    QPushButton *longClickButton(const QString &name, const QString &title);
    // A lamp button (with a long click when asked) that calls the engine.
    QPushButton *engineButton(const QString &name, const QString &title, K4Engine::Button which,
                              bool longClick = false);
    QLabel *label(const QString &name, const QString &text = {});
    QComboBox *popup(const QString &name, const QStringList &items);
    QProgressBar *meter(const QString &name, int max);
    QGridLayout *addBox(const QString &name, const QString &title, int row, int column, int rowSpan = 1,
                        int columnSpan = 1);
    QWidget *receiverPanel(bool sub);
    QWidget *bandButtons(bool sub);
    QWidget *modeButtons(bool sub);
    void makeListPopover();
    void makeSliderPopover();
    void makeMacroEditor();
    void makeMiniWindow();
    void showAt(QFrame *frame, QWidget *anchor);
    void panadapterButtonPushed(int tag);
    void engineClosing();
    void scheduleRefresh();

    QPointer<K4Engine> m_engine;
    bool m_keyedHere = false;  // this window's TX button keyed the radio
    QHash<QString, QWidget *> m_lampWidgets;
    QHash<QString, QLabel *> m_labels;
    QHash<QString, QComboBox *> m_popups;
    QHash<QString, QProgressBar *> m_meters;
    QHash<QString, MySlider *> m_sliders;
    QList<QWidget *> m_dataButtons_A, m_dataButtons_B;
    QList<icom::ui::IcomPopover *> m_popovers;
    QList<QPushButton *> m_popoverButtons;
    QList<QPushButton *> m_macroButtons;
    ClickableTextField *m_labelFrequency_A = nullptr, *m_labelFrequency_B = nullptr;
    QFrame *m_popOverPopUp = nullptr, *m_popOverSlider = nullptr;
    QComboBox *m_popupPopover = nullptr;
    MySlider *m_sliderPopover = nullptr;
    QLabel *m_labelPopupSlider = nullptr;
    QDialog *m_winMacroEditor = nullptr;
    QWidget *m_winMini = nullptr;
    QLabel *m_miniFrequency = nullptr;
    QGridLayout *m_grid = nullptr;
    bool m_refreshPending = false;
    bool m_closed = false;
    bool m_panLampsWired = false;
    int m_trxNumber = 1;
};

// Makes the K4 window with each "K4-Ctrl" engine the radio controller creates.
void installK4Window();

} // namespace tvk::rig::elecraft::ui
