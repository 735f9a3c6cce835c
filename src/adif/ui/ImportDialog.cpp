#include "adif/ui/ImportDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>

#include <climits>

#include "adif/ui/ImportMessageView.h"

namespace tvk::adif {

ImportDialog::ImportDialog(QWidget *parent)
    : QDialog(parent)
{
}

ImportSink ImportDialog::sink()
{
    ImportSink s;
    s.message = [this](const QString &t, MessageRole r) { m_textInfo->addMessageWithText(t, r); };
    s.progress = [this](qint64 v, qint64 max) {
        m_progbar->setVisible(true);
        m_progbar->setMaximum(int(qMin<qint64>(max, INT_MAX)));
        m_progbar->setValue(int(qMin<qint64>(v, INT_MAX)));
    };
    // Let the window redraw, not take clicks.
    s.pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10); };
    return s;
}

void ImportDialog::closeEvent(QCloseEvent *e)
{
    if (m_running) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void ImportDialog::reject()
{
    if (!m_running)
        QDialog::reject();
}

} // namespace tvk::adif
