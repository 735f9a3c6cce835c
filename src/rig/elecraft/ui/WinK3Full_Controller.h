#pragma once
#include <functional>
// The control window of the K3, KX3 and KX2: the engine's state as lamps and
// read-outs, the front-panel buttons, frequency entry, quick memories and
// macros, the P3 (PX3) panadapter window with its markers and screen
// capture, and a mini window. It only shows the engine and calls it.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "common/ui/Widgets.h"
#include "rig/elecraft/K3Engine.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;

namespace tvk::rig::icom::ui {
class IcomPopover;
}

namespace tvk::rig::elecraft::ui {

class WinP3ImageView_Controller;

// The captured P3 screen: copy to the clipboard, save as PNG.
class WinP3ImageView_Controller : public QWidget {
    Q_OBJECT
public:
    explicit WinP3ImageView_Controller(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    void buttonClipboardPushed();
    // The save button asks for a file; this writes it (PNG, atomically) on a
    // job. `done` follows while the window lives; the reason when not saved.
    void saveTo(const QString &path, std::function<void(bool saved, const QString &error)> done = {});
    QLabel *p3Image() const { return m_view; }

signals:
    void windowWillClose(WinP3ImageView_Controller *window);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buttonSavePushed();
    QLabel *m_view;
    QImage m_image;
};

// The operator's 16 macros and 4 mode macros (tags 10-25, 30-45, 50-53).
class K3MacroEditorDialog : public QDialog {
    Q_OBJECT
public:
    K3MacroEditorDialog(const K3MacroSet &macros, QWidget *parent = nullptr);
    QLineEdit *field(int tag) const;
    K3MacroSet macros() const;

signals:
    void titleEdited(int index, const QString &title);

private:
    QList<QLineEdit *> m_fields;  // by tag
};

class WinK3Full_Controller : public QWidget, public common::ClickableTextFiedDelegate,
                             public common::MyBoxClickedDelegate {
    Q_OBJECT
public:
    explicit WinK3Full_Controller(K3Engine &engine, QWidget *parent = nullptr);
    ~WinK3Full_Controller() override;

    K3Engine &engine() const { return *m_engine; }
    // Named controls, for the tests.
    template <typename T>
    T *control(const char *name) const { return findChild<T *>(QLatin1String(name)); }
    QWidget *winP3() const { return m_winP3; }
    QWidget *winMini() const { return m_winMini; }
    QDialog *winQrgInput() const { return m_winQrgInput; }
    QTableWidget *tableMemories() const { return m_table; }
    QList<WinP3ImageView_Controller *> p3ImageWinCntlrs() const;

    void openK3Window();
    void openP3Window();
    void buttonQrgInputPushed();
    // OK of the frequency entry: false (with a beep) when the text is no number.
    bool buttonOkayPushed();
    void buttonEditMacrosPushed();
    K3MacroEditorDialog *macroEditor() const { return m_macroEditor; }
    void closeMacroEditor();

    // ClickableTextFiedDelegate, MyBoxClickedDelegate.
    void addValueClicked(double step, common::ClickableTextField *field) override;
    void boxClicked(common::MyClickableBox *box) override;
    // The marker and VFO strips follow the pointer, so the boxes must report moves.
    bool answersMouseMoved() const override { return true; }
    void mouseMovedToPoint(const QPointF &point, common::MyClickableBox *box) override;
    void mouseIn(common::MyClickableBox *box) override;
    void mouseOut(common::MyClickableBox *box) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMain();
    void buildP3();
    void buildMini();
    QPushButton *panelButton(const char *name, const QString &title, K3Panel action);
    void addPopOut(QGroupBox *box, const char *buttonName);
    void refresh();
    void refreshP3();
    void refreshMemories();
    void refreshMacroTitles();
    void makeModelChanges();
    void showCapture(const QByteArray &bitmap, const QString &title);
    void captureEnded(bool ok, const QString &message);
    void closeFromEngine();

    QPointer<K3Engine> m_engine;
    common::ClickableTextField *m_vfoA = nullptr, *m_vfoB = nullptr;
    QLabel *m_modeA = nullptr, *m_subModeA = nullptr, *m_bwA = nullptr, *m_centerA = nullptr, *m_rit = nullptr;
    QLabel *m_modeB = nullptr, *m_bwB = nullptr, *m_split = nullptr, *m_onAir = nullptr, *m_playing = nullptr;
    QLabel *m_status = nullptr;
    QList<QPushButton *> m_widthButtons;
    QList<QPushButton *> m_macroButtons;
    QList<icom::ui::IcomPopover *> m_popovers;
    QTableWidget *m_table = nullptr;
    QDialog *m_winQrgInput = nullptr;
    QLineEdit *m_textQrgInput = nullptr;
    QCheckBox *m_checkSetAandB = nullptr;
    QPointer<K3MacroEditorDialog> m_macroEditor;
    QWidget *m_winP3 = nullptr, *m_winMini = nullptr;
    QLabel *m_miniQrg = nullptr, *m_miniMode = nullptr;
    QLabel *m_labelP3NB = nullptr, *m_labelP3Ave = nullptr, *m_labelP3Level = nullptr, *m_labelP3Scale = nullptr;
    QLabel *m_boxP3Span = nullptr;
    QSpinBox *m_stepperP3NB = nullptr, *m_stepperP3Ave = nullptr;
    QSlider *m_sliderP3Level = nullptr, *m_sliderP3Scale = nullptr;
    QComboBox *m_popP3Font = nullptr;
    QCheckBox *m_checkP3ShowMeters = nullptr, *m_checkMarkerAoff = nullptr, *m_checkMarkerBoff = nullptr;
    QButtonGroup *m_spectrum = nullptr, *m_tracking = nullptr, *m_tuneMode = nullptr, *m_spanMode = nullptr;
    QProgressBar *m_progCapture = nullptr;
    QPushButton *m_buttonCapture = nullptr;
    common::MyClickableBox *m_boxMarkerA = nullptr, *m_boxMarkerB = nullptr, *m_boxVfoA = nullptr;
    QWidget *m_pointerMarkerA = nullptr, *m_pointerMarkerB = nullptr, *m_pointerVfoA = nullptr;
    QList<QPointer<WinP3ImageView_Controller>> m_imageWindows;
    bool m_refreshing = false;
};

// Makes the program's "K3-Ctrl", "KX3-Ctrl" and "KX2-Ctrl" engines come with
// their windows (shown at once and from the "K3" menu).
void installElecraftWindows();

} // namespace tvk::rig::elecraft::ui
