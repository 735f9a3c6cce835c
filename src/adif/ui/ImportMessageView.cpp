/*
 * Appends import messages, coloured by role, to the end of a read-only text view and scrolls down
 * to them. Single messages are passed to the main thread first; batches must already be on it.
 */
#include "common/ui/FixedPitchFont.h"
#include "adif/ui/ImportMessageView.h"

#include <QScrollBar>
#include <QTextCursor>

#include "platform/Queues.h"

namespace tvk::adif {

namespace {
QColor colourFor(const QWidget *w, MessageRole role)
{
    switch (role) {
    case MessageRole::Label: return w->palette().color(QPalette::Text);
    case MessageRole::Secondary: return w->palette().color(QPalette::PlaceholderText);
    case MessageRole::Error: return QColor(0xD7, 0x26, 0x1E);
    case MessageRole::Warning: return QColor(0xE0, 0x80, 0x00);
    case MessageRole::Info: return QColor(0x1E, 0x5A, 0xD7);
    case MessageRole::Success: return QColor(0x1E, 0x9E, 0x3A);
    }
    // Reached only by a value outside the listed roles, which gets the normal text colour.
    return w->palette().color(QPalette::Text);
}
} // namespace

ImportMessageView::ImportMessageView(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setObjectName(QStringLiteral("textInfo"));
}

void ImportMessageView::addMessageWithText(const QString &text, MessageRole role)
{
    platform::runOnMainSync([this, text, role] {
        QTextCharFormat f;
        const QFont font = tvk::common::ui::fixedPitchFont(QStringLiteral("Courier New"), 13);
        f.setFont(font);
        f.setForeground(colourFor(this, role));
        // A cursor of its own leaves the user's selection in the view as it is.
        QTextCursor c(document());
        c.movePosition(QTextCursor::End);
        c.insertText(text, f);
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    });
}

void ImportMessageView::addMessages(const QList<QPair<QString, MessageRole>> &pieces)
{
    const QFont font = tvk::common::ui::fixedPitchFont(QStringLiteral("Courier New"), 13);
    QTextCursor c(document());
    // One edit block lets the document update once for the whole batch instead of once per piece.
    c.beginEditBlock();
    c.movePosition(QTextCursor::End);
    for (const auto &[text, role] : pieces) {
        QTextCharFormat f;
        f.setFont(font);
        f.setForeground(colourFor(this, role));
        c.insertText(text, f);
    }
    c.endEditBlock();
    // Read after the block has ended, because the scroll range grows with the inserted text.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

} // namespace tvk::adif
