#pragma once
// The key-function editor window ("winEditButtons") of the IC-705, IC-9700
// and IC-7300 windows. Its pop-ups stay disabled until the radio has reported
// their setting; Save is offered once all have arrived, or after a wait,
// and then writes only the reported ones.
#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>

#include "rig/icom/IcomKeyEditor.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tvk::rig {
class RigTimer;
}
namespace tvk::rig::icom {
class IcomEngine;
}

namespace tvk::rig::icom::ui {

class IcomKeyEditorDialog : public QDialog {
    Q_OBJECT
public:
    // How long Save waits for replies that may never come.
    static constexpr int kReplyWaitMs = 3000;

    explicit IcomKeyEditorDialog(IcomEngine &engine, QWidget *parent = nullptr);
    ~IcomKeyEditorDialog() override;
    // Shows the editor and asks the radio for every setting again.
    void openEditor();
    QList<QComboBox *> popups() const { return m_popups; }
    QPushButton *saveButton() const { return m_save; }
    const IcomKeyEditor &editor() const { return m_editor; }

private:
    void settingReported(int item, const QByteArray &value);
    void updateSave();
    void save();

    QPointer<IcomEngine> m_engine;
    IcomKeyEditor m_editor;
    QList<QComboBox *> m_popups;
    QPushButton *m_save = nullptr;
    QLabel *m_status = nullptr;
    // On the radio's own clock, like the replies it waits for.
    std::unique_ptr<RigTimer> m_wait;
};

} // namespace tvk::rig::icom::ui
