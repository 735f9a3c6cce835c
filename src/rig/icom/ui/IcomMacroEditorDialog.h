#pragma once
// The macro editor sheet ("winMacroEditor") of the Icom control windows:
// 16 titles and commands, the four mode macros and the span chosen per mode
// class. A command is checked as its editing ends; a refused one keeps its
// text, is marked, and the editor names the piece that is wrong.
#include <QDialog>
#include <QList>
#include <QSet>

#include "rig/icom/IcomMacros.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tvk::rig::icom::ui {

class IcomMacroEditorDialog : public QDialog {
    Q_OBJECT
public:
    IcomMacroEditorDialog(IcomModel model, const IcomMacroSet &macros, QWidget *parent = nullptr);

    QList<QLineEdit *> titleFields() const { return m_titles; }
    QList<QLineEdit *> commandFields() const { return m_commands; }
    QList<QLineEdit *> modeFields() const { return m_modes; }
    QLabel *problemLabel() const { return m_problem; }
    const IcomMacroSet &macros() const { return m_macros; }
    // Takes every field, stores the 36 texts under the model's key and closes.
    // Only the texts changed here go over what is stored by then: the other
    // radio's window of the model keeps its macros under the same key.
    void closeEditor();
    // What another window of the model stored: shown, except the texts
    // changed here and not yet stored.
    void takeStored(const IcomMacroSet &stored);
    void reject() override { closeEditor(); }

signals:
    void titleChanged(int macro, const QString &title);
    // A field's edit ended: the window runs the texts as they now stand.
    void macrosEdited();
    void macrosStored();

private:
    void commandEdited(QLineEdit *field, int entry);
    void showProblems();
    // Entries as stored: 0-15 titles, 16-31 commands, 32-35 mode macros.
    QString &entry(int i);
    QLineEdit *field(int i) const;
    void take(int i, const QString &text);

    IcomModel m_model;
    IcomMacroSet m_macros;
    QList<QLineEdit *> m_titles, m_commands, m_modes;
    QList<QComboBox *> m_spans;
    QLabel *m_problem = nullptr;
    QSet<int> m_changed;  // entries changed since the last store
};

} // namespace tvk::rig::icom::ui
