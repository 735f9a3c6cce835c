/*
 * Asks the operator questions in application-modal message boxes and turns the button pressed into
 * a bool, an optional text or an index. The askers share one helper that builds the box, add their
 * own buttons, then block in exec(), which runs a nested event loop until the box closes. The box
 * lives only as long as the asking method, so the clicked button and the field's text are read
 * before it returns.
 */
#include "contestwindow/ui/ContestQuestionAlerts.h"

#include "common/ui/Widgets.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace tvk::contest {

namespace {

// An informational alert of the program; the first button added is the default.
QMessageBox *contestQuestionBox(QWidget *parent, const QString &message, const QString &informative)
{
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tavrikon"), message, QMessageBox::NoButton,
                                parent);
    box->setWindowModality(Qt::ApplicationModal);
    // The callers hold the box in a unique_ptr, so closing must not delete it as well; they also
    // still need it after exec() to read clickedButton().
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!informative.isEmpty())
        box->setInformativeText(informative);
    return box;
}

// The accessory field under the message and above the buttons, in the
// message's column.
void placeAboveButtons(QMessageBox &box, QWidget *field)
{
    // This relies on QMessageBox laying itself out with a QGridLayout that holds a button box.
    // Neither is promised by its interface, hence the checks and the fallback below.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    auto *buttons = box.findChild<QDialogButtonBox *>();
    const int at = grid && buttons ? grid->indexOf(buttons) : -1;
    if (at < 0) {
        // Without a button box to go by, the field gets a new last row across all columns.
        if (grid)
            grid->addWidget(field, grid->rowCount(), 0, 1, grid->columnCount());
        return;
    }
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    int textColumn = column;
    // The message label is recognised by its text, since the icon and the informative text are
    // labels too. If none matches, textColumn stays the column of the buttons.
    for (QLabel *label : box.findChildren<QLabel *>()) {
        const int i = grid->indexOf(label);
        if (i >= 0 && label->text() == box.text()) {
            int r = 0, rs = 0, cs = 0;
            grid->getItemPosition(i, &r, &textColumn, &rs, &cs);
        }
    }
    // The buttons give up their grid cell before the field takes the row: with buttons in row 2,
    // the field goes to row 2 and the buttons to row 3. removeWidget() only takes them out of the
    // layout; they remain children of the box.
    grid->removeWidget(buttons);
    grid->addWidget(field, row, textColumn, 1, 1, Qt::AlignLeft);
    grid->addWidget(buttons, row + 1, column, rows, columns);
}

} // namespace

bool ContestQuestionAlerts::askYesNo(const QString &message)
{
    std::unique_ptr<QMessageBox> box(contestQuestionBox(m_parent, message, QString()));
    QPushButton *no = box->addButton(QStringLiteral("No"), QMessageBox::RejectRole);
    QPushButton *yes = box->addButton(QStringLiteral("Yes"), QMessageBox::AcceptRole);
    box->setDefaultButton(no);
    // Escape counts as "No", so a dismissed question returns false.
    box->setEscapeButton(no);
    box->exec();
    return box->clickedButton() == yes;
}

std::optional<QString> ContestQuestionAlerts::askList(const QString &message, const QString &startText, bool tallField)
{
    std::unique_ptr<QMessageBox> box(contestQuestionBox(m_parent, message, QString()));
    QPushButton *okay = box->addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
    QPushButton *cancel =
        box->addButton(QCoreApplication::translate("C_WinSelect", "Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(okay);
    box->setEscapeButton(cancel);
    // The accessory field, below the message.
    auto *field = new QLineEdit(box.get());
    field->setObjectName(QStringLiteral("questionListField"));
    field->setFixedSize(200, tallField ? 72 : 24);
    field->setText(startText);
    common::setFormatter(field, common::FormatterValidator::Kind::Callsign);
    placeAboveButtons(*box, field);
    // The calls are typed at once; Return still answers "Okay".
    field->setFocus();
    box->exec();
    // Cancel and Escape give nullopt, which differs from an empty string: that means "Okay" with
    // an empty field.
    if (box->clickedButton() != okay)
        return std::nullopt;
    return field->text();
}

int ContestQuestionAlerts::askChoice(const QString &message, const QString &informative, const QStringList &buttons)
{
    std::unique_ptr<QMessageBox> box(contestQuestionBox(m_parent, message, informative));
    QList<QPushButton *> added;
    for (const QString &title : buttons)
        added << box->addButton(title, QMessageBox::ActionRole);
    if (!added.isEmpty())
        box->setDefaultButton(added.first());
    box->exec();
    // The result is the position in `buttons`: for three titles, the last gives 2. A clicked
    // button that is not in the list gives -1 from indexOf(), which becomes 0, so callers see the
    // same value as for the first title.
    const int pressed = int(added.indexOf(qobject_cast<QPushButton *>(box->clickedButton())));
    return pressed < 0 ? 0 : pressed;
}

} // namespace tvk::contest
