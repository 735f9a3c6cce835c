#pragma once
// What the import windows share: the message log, the progress bar, the sink
// that feeds them, and a window that will not close while a run is going.
#include <QDialog>

#include "adif/AdifImport.h"

class QProgressBar;

namespace tvk::adif {

class ImportMessageView;

class ImportDialog : public QDialog {
public:
    ImportMessageView *textInfo() const { return m_textInfo; }

protected:
    explicit ImportDialog(QWidget *parent = nullptr);

    void closeEvent(QCloseEvent *e) override;
    void reject() override;

    // Messages to the log, progress to the bar; the run stays on this thread.
    ImportSink sink();

    bool m_running = false;
    QProgressBar *m_progbar = nullptr;
    ImportMessageView *m_textInfo = nullptr;
};

} // namespace tvk::adif
