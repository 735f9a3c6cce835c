// The logging window's information boxes (clicks list their QSOs, files
// dropped on the station box are attached to the station) and the status of
// the country-file import.
#include "app/ui/WinMain_Controller.h"

#include "audio/ui/Win_Media_Controller.h"
#include "logbook/LogModel.h"
#include "logbook/Media.h"
#include "platform/OutsideText.h"
#include "platform/Queues.h"

#include <QLabel>
#include <QPointer>

namespace tvk::app {

namespace {
const QColor kBoxesStatusRed(255, 59, 48);

// The call the station box shows; empty while it shows none: its text at
// start ("Callsign") or after the entry was cleared and reset ("Station Info").
QString stationOfBox(const QLabel *label)
{
    const QString call = label->text();
    if (call == WinMain_Controller::tr("Callsign") || call == QLatin1String("Station Info"))
        return QString();
    return call;
}
} // namespace

void WinMain_Controller::boxClicked(common::MyClickableBox *box)
{
    // Read on the lookup queue: another program may hold the file.
    const auto show = [this](const logbook::QsoList &qsos) { showPrevQsos(qsos); };
    if (box == m_dxBox) {
        const qint64 adif = m_activeCntry.adif;
        lookUp<logbook::QsoList>(
            Lookup::ListedQsos, [adif](logbook::LogModel &log) { return log.getQSOsFromDXCC(adif); }, show);
    } else if (box == m_stnBox) {
        const QString call = stationOfBox(labelCallInfo1);
        if (!call.isEmpty())
            lookUp<logbook::QsoList>(
                Lookup::ListedQsos, [call](logbook::LogModel &log) { return log.getAllQSOsWith(call); }, show);
    }
}

void WinMain_Controller::dataDropped(const QByteArray &contents, const QString &mime, const QString &name)
{
    // Attached to the station shown in the box; nothing while it shows none.
    const QString call = stationOfBox(labelCallInfo1);
    if (!m_log || call.isEmpty())
        return;
    if (!logbook::LogMedia(*m_log).saveData(contents, mime, name, call))
        return;
    if (m_winMedia)
        m_winMedia->update();
}

void WinMain_Controller::clublogStatus(const QString &text)
{
    common::setTextColour(labelClublogStatus, std::nullopt);
    labelClublogStatus->setTextFormat(Qt::PlainText);
    // The importer's own words, its spacing kept (the closing counts have two
    // blanks after each comma); only control characters are taken out.
    QString shown = text;
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    labelClublogStatus->setText(tr("Club Log xml: %1").arg(shown));
}

void WinMain_Controller::clublogError(const QString &rawText)
{
    // May come from the import's own thread. The status line keeps the error
    // after the alert is gone.
    const QString head = tr("Can't load Club Log data:");
    const QString text = platform::plainOutsideText(rawText);
    const QString line = platform::plainOutsideText(rawText, platform::kOutsideLineChars);
    QString detail = text;
    if (detail.startsWith(head))
        detail = detail.mid(head.size()).trimmed();
    if (detail.isEmpty())
        detail = tr("An unknown error occoured");
    QPointer<WinMain_Controller> self(this);
    platform::runOnMain([self, head, line, detail] {
        if (!self)
            return;
        common::setTextColour(self->labelClublogStatus, kBoxesStatusRed);
        self->labelClublogStatus->setTextFormat(Qt::PlainText);
        self->labelClublogStatus->setText(tr("Club Log xml error: %1").arg(line));
        self->warn(head, detail);
    });
}

} // namespace tvk::app
