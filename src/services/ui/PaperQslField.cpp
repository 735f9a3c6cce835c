#include "services/ui/PaperQslField.h"

#include <QLineEdit>

#include "services/PaperQsl.h"

namespace tvk::services {

void attachPaperQslFormatter(QLineEdit *field)
{
    if (!field)
        return;
    // The formatter keeps the field to one letter; a pasted text must reach it whole.
    field->setMaxLength(32767);
    const char *kBefore = "paperQslBefore";
    field->setProperty(kBefore, field->text());
    QObject::connect(field, &QLineEdit::textEdited, field, [field, kBefore](const QString &text) {
        const QString kept = paperqsl::filterStatusEdit(text, field->property(kBefore).toString());
        if (kept != text)
            field->setText(kept);
        field->setProperty(kBefore, kept);
    });
    // A text set by the program is what an edit falls back to. The field's own
    // text, not the signal's: after a refused edit the field still announces
    // the refused text once more.
    QObject::connect(field, &QLineEdit::textChanged, field, [field, kBefore] {
        const QString now = field->text();
        if (now.size() <= 1)
            field->setProperty(kBefore, now);
    });
}

} // namespace tvk::services
