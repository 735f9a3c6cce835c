#pragma once
// The coloured message log of the import windows: "Courier New" 13 pt runs.
#include <QTextEdit>

#include "adif/AdifImport.h"

namespace tvk::adif {

class ImportMessageView : public QTextEdit {
public:
    explicit ImportMessageView(QWidget *parent = nullptr);
    // Appends one piece in its colour (from any thread; shown on the main thread).
    void addMessageWithText(const QString &text, MessageRole role);
    // Several pieces at once, on the main thread (one edit of the document).
    void addMessages(const QList<QPair<QString, MessageRole>> &pieces);
};

} // namespace tvk::adif
