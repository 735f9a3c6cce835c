/*
 * Edits a copy of the macro set in line edits and stores it when the dialog closes. Titles,
 * commands and mode macros share one running entry number, which entry() maps to the text and
 * field() to its widget. Finished edits pass through take(), which records changed entries in
 * m_changed; closeEditor() merges just those into a freshly loaded set, and takeStored() refreshes
 * the others. The span pop-ups stand apart from this and write to the user defaults at once.
 */
#include "rig/icom/ui/IcomMacroEditorDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/UserDefaults.h"

namespace tvk::rig::icom::ui {

namespace {
// Marked for translation here and looked up by tr() where shown. The order is that of the mode
// macros and of the span keys.
const char *const kModeNames[] = {QT_TRANSLATE_NOOP("IcomMacroEditorDialog", "CW"),
                                  QT_TRANSLATE_NOOP("IcomMacroEditorDialog", "Data"),
                                  QT_TRANSLATE_NOOP("IcomMacroEditorDialog", "SSB"),
                                  QT_TRANSLATE_NOOP("IcomMacroEditorDialog", "AM/FM")};
// The position in this list is the number stored in the user defaults, so reordering the items
// would change the meaning of saved choices.
const char *const kSpanItems[] = {"No change", "±2.5 kHz", "±5 kHz", "±10 kHz", "±25 kHz",
                                  "±50 kHz",   "±100 kHz", "±250 kHz"};
} // namespace

IcomMacroEditorDialog::IcomMacroEditorDialog(IcomModel model, const IcomMacroSet &macros, QWidget *parent)
    : QDialog(parent), m_model(model), m_macros(macros)
{
    setObjectName(QStringLiteral("winMacroEditor"));
    setWindowTitle(tr("Macros"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Title")), 0, 1);
    grid->addWidget(new QLabel(tr("CI-V frames (hexadecimal, frames separated by \",\")")), 0, 2);
    for (int i = 0; i < IcomMacroSet::kMacros; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("M%1").arg(i + 1)), i + 1, 0);
        auto *title = new QLineEdit(m_macros.titles.value(i));
        title->setObjectName(QStringLiteral("textMacroTitle_%1").arg(i + 1));
        title->setProperty("tag", 10 + i);
        title->setMaximumWidth(120);
        auto *command = new QLineEdit(m_macros.commands.value(i));
        command->setObjectName(QStringLiteral("textMacroCommand_%1").arg(i + 1));
        command->setProperty("tag", 30 + i);
        command->setMinimumWidth(360);
        grid->addWidget(title, i + 1, 1);
        grid->addWidget(command, i + 1, 2);
        m_titles << title;
        m_commands << command;
        // For a title the macro number i is also its entry number, so it goes to take() without an
        // offset.
        connect(title, &QLineEdit::editingFinished, this, [this, i, title] {
            take(i, title->text());
            emit titleChanged(i, title->text());
            emit macrosEdited();
        });
        // Commands follow the titles in the numbering: with 16 macros, the command of M1 is entry
        // 16.
        connect(command, &QLineEdit::editingFinished, this,
                [this, i, command] { commandEdited(command, IcomMacroSet::kMacros + i); });
    }
    int row = IcomMacroSet::kMacros + 1;
    grid->addWidget(new QLabel(tr("On a change of mode")), row++, 0, 1, 3);
    const QStringList spanKeys = icomAutoSpanKeys(model);
    for (int m = 0; m < IcomMacroSet::kModeMacros; ++m) {
        grid->addWidget(new QLabel(tr(kModeNames[m])), row, 0);
        auto *span = new QComboBox;
        span->setObjectName(QStringLiteral("popMacroWidth_%1").arg(m));
        for (const char *item : kSpanItems)
            span->addItem(tr(item));
        // A stored number outside the list is pulled to its nearest end, 9 to 7 for instance. The
        // signal is connected afterwards, so filling in the start value does not write it back.
        span->setCurrentIndex(
            std::clamp<int>(int(platform::UserDefaults::standard().integerForKey(spanKeys[m])), 0, 7));
        // The key is copied into the lambda because spanKeys ends with the constructor.
        connect(span, &QComboBox::currentIndexChanged, this, [key = spanKeys[m]](int index) {
            platform::UserDefaults::standard().setInteger(key, index);
        });
        auto *command = new QLineEdit(m_macros.modeCommands.value(m));
        command->setObjectName(QStringLiteral("textModeMacro_%1").arg(m));
        command->setProperty("tag", 50 + m);
        grid->addWidget(span, row, 1);
        grid->addWidget(command, row, 2);
        m_spans << span;
        m_modes << command;
        // Mode macros come after both blocks of 16, so m = 1 is entry 33.
        connect(command, &QLineEdit::editingFinished, this,
                [this, m, command] { commandEdited(command, 2 * IcomMacroSet::kMacros + m); });
        ++row;
    }
    layout->addLayout(grid);
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("labelMacroProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    // Room for four lines is kept from the start, so the first few problems do not push the layout
    // about.
    m_problem->setMinimumHeight(m_problem->fontMetrics().lineSpacing() * 4);
    m_problem->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_problem->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    layout->addWidget(m_problem);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    // Close has the reject role and thus arrives as rejected. Escape and the window's close button
    // reach the same method through reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &IcomMacroEditorDialog::closeEditor);
    showProblems();
}

// Gives a reference into m_macros, so assigning to it changes the set. For example, 20 is
// commands[4] and 33 is modeCommands[1]. The lists must have their full length here, as operator[]
// does not tolerate a missing element the way value() in the constructor does.
QString &IcomMacroEditorDialog::entry(int i)
{
    if (i < IcomMacroSet::kMacros)
        return m_macros.titles[i];
    if (i < 2 * IcomMacroSet::kMacros)
        return m_macros.commands[i - IcomMacroSet::kMacros];
    return m_macros.modeCommands[i - 2 * IcomMacroSet::kMacros];
}

QLineEdit *IcomMacroEditorDialog::field(int i) const
{
    if (i < IcomMacroSet::kMacros)
        return m_titles[i];
    if (i < 2 * IcomMacroSet::kMacros)
        return m_commands[i - IcomMacroSet::kMacros];
    return m_modes[i - 2 * IcomMacroSet::kMacros];
}

// editingFinished also comes when a field merely loses focus, so an equal text is not counted as a
// change. An entry once marked stays marked until the next store, even if the old text is typed
// again.
void IcomMacroEditorDialog::take(int i, const QString &text)
{
    if (entry(i) == text)
        return;
    entry(i) = text;
    m_changed.insert(i);
}

void IcomMacroEditorDialog::commandEdited(QLineEdit *field, int i)
{
    const QString upper = field->text().toUpper();
    // setText() moves the cursor to the end, so it is called only when the case really differs.
    if (field->text() != upper)
        field->setText(upper);
    take(i, upper);
    showProblems();
    emit macrosEdited();
}

void IcomMacroEditorDialog::takeStored(const IcomMacroSet &stored)
{
    // toStored() must list the texts in the order of the entry numbers, as the index serves for
    // both.
    const QStringList list = stored.toStored();
    for (int i = 0; i < IcomMacroSet::kStored; ++i) {
        if (m_changed.contains(i))
            continue;
        entry(i) = list[i];
        // The fields are handed out by the accessors, so a refresh from storage must not look like
        // typing to whoever listens to them.
        const QSignalBlocker quiet(field(i));
        field(i)->setText(list[i]);
    }
    showProblems();
}

// Checks the texts in m_macros, not those in the fields, so take() has to run first. Each call
// rebuilds the whole list and also removes the mark from fields that have become valid.
void IcomMacroEditorDialog::showProblems()
{
    QStringList lines;
    const auto check = [&lines](QLineEdit *field, const QString &name, const IcomMacroParse &p) {
        field->setStyleSheet(p.ok() ? QString() : QStringLiteral("QLineEdit { background: #ffd0d0; color: black; }"));
        if (!p.ok())
            lines << tr("%1 is not sent: %2.").arg(name, p.problem);
    };
    for (int i = 0; i < m_commands.size(); ++i)
        check(m_commands[i], QStringLiteral("M%1").arg(i + 1), parseIcomMacro(m_macros.commands[i], m_model));
    // Mode macros go through the parser for a single frame, which does not take the model; the
    // numbered ones go through parseIcomMacro(), which does.
    for (int m = 0; m < m_modes.size(); ++m)
        check(m_modes[m], tr(kModeNames[m]), parseIcomMacroFrame(m_macros.modeCommands[m]));
    m_problem->setText(lines.join(QLatin1Char('\n')));
}

void IcomMacroEditorDialog::closeEditor()
{
    // The field being typed in is taken too.
    for (int i = 0; i < m_titles.size(); ++i) {
        // Announces just the titles whose edit had not ended yet; finished ones were announced by
        // their field's own signal.
        if (m_macros.titles[i] != m_titles[i]->text()) {
            take(i, m_titles[i]->text());
            emit titleChanged(i, m_titles[i]->text());
        }
        take(IcomMacroSet::kMacros + i, m_commands[i]->text().toUpper());
    }
    for (int m = 0; m < m_modes.size(); ++m)
        take(2 * IcomMacroSet::kMacros + m, m_modes[m]->text().toUpper());
    // Loaded anew rather than taken from m_macros, which may be older than the storage. If
    // m_changed holds only 16, the command of M1 is replaced and the other 35 texts stay as
    // loaded.
    IcomMacroSet merged = IcomMacroSet::load(m_model);
    QStringList list = merged.toStored();
    for (int i : std::as_const(m_changed))
        list[i] = entry(i);
    merged = IcomMacroSet::fromStored(list);
    merged.save(m_model);
    // Cleared before takeStored(), which would otherwise skip the entries just saved and leave
    // their fields as typed.
    m_changed.clear();
    takeStored(merged);
    emit macrosStored();
    // done() ends the dialog directly; reject() is overridden to call this method and would start
    // it over.
    done(QDialog::Accepted);
}

} // namespace tvk::rig::icom::ui
