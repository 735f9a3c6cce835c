#include "app/LogMenuLogic.h"

#include "platform/WebAddress.h"

#include "platform/UserDefaults.h"

#include <QSaveFile>

#include <memory>
#include <QUrl>

#include "adif/Adif.h"
#include "logbook/LogModel.h"
#include "qsoedit/QsoProperties.h"

#include <QObject>

namespace tvk::app {

namespace {
bool isOneOf(const QString &action, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (action == QLatin1String(n))
            return true;
    return false;
}
} // namespace

MenuVerdict validateLogMenuItem(const QString &action, const LogMenuState &s)
{
    MenuVerdict v;
    const bool any = s.selectedRows > 0;
    auto title = [&](const char *selected, const char *all) {
        v.title = any ? QObject::tr(selected) : QObject::tr(all);
    };
    if (isOneOf(action, {"menuLogbookChartsBand", "menuLogbookChartsYearByMode", "menuLogbookChartsYearByBand"}))
        v.enabled = !s.chartsAreComputing;
    else if (action == QLatin1String("ctxMenuResendUDP"))
        v.enabled = s.broadcastEnabled;
    else if (action == QLatin1String("ctxMenuResendTCP"))
        v.enabled = s.tcpClientConnected;
    else if (action == QLatin1String("menuQsoSelectOqrs"))
        v.enabled = s.shownQsos > 0;
    else if (action == QLatin1String("menuLogExportAdif"))
        title("Export selected QSOs as ADIF...", "Export all QSOs as ADIF...");
    else if (action == QLatin1String("menuLogExportAdx"))
        title("Export selected QSOs as ADX...", "Export all QSOs as ADX...");
    else if (action == QLatin1String("menuLogRecalcDxcc"))
        title("Recalculate DXCC for selected QSOs...", "Recalculate DXCC for all QSOs...");
    else if (action == QLatin1String("menuQslPaperQslOut"))
        title("Paper QSL out for selected QSOs...", "Paper QSL out for new QSOs...");
    else if (action == QLatin1String("menuQslEqslOut"))
        title("eQSL out for selected QSOs", "eQSL out for new QSOs");
    else if (action == QLatin1String("menuQslLotwOut")) {
        title("LoTW out for selected QSOs", "LoTW out for new QSOs");
        v.enabled = !s.tqslRunning;
    }
    else if (isOneOf(action, {"menuLogbookSyncDeleteAll", "menuLogbookSyncExport", "menuLogbookSyncImport",
                              "menuLogbookSyncStatus"}))
        v.enabled = s.syncLogInUse;
    else if (action == QLatin1String("menuLogbookSyncUseIt"))
        v.enabled = !s.syncLogInUse;
    else if (isOneOf(action, {"menuQsoDelete", "menuQsoEdit", "menuQslResendPaper", "menuQslMarkAsRequested",
                              "menuQsoColorCode", "menuQsoAddDataQrz", "menuQsoAddDataHam", "menuQsoAddDataQrzCq",
                              "menuLogbookExportSota", "menuQsoShowOnMap", "menuQslMarkDoNotSend",
                              "menuQslLoadEqslImage", "menuLogbookExportWWFF", "menuQsoClearField"}))
        v.enabled = any;
    else if (action == QLatin1String("menuQslAddAddress"))
        v.enabled = s.callbookAnswerEntries >= 5;
    else if (action == QLatin1String("menuQslPrintAddressLabel"))
        v.enabled = s.collectedAddresses > 0 || s.callbookAnswerEntries >= 5;
    else if (action == QLatin1String("menuLogbookSetQsoTime"))
        v.enabled = s.manualTimeEntry;
    return v;
}

MenuBadge logMenuBadge(const QString &action, int selectedRows)
{
    if (action == QLatin1String("menuLogUploadNewQsosToClublog"))
        return MenuBadge::NewForClublog;
    if (action == QLatin1String("menuQslPrintAddressLabel"))
        return MenuBadge::CollectedAddresses;
    if (selectedRows > 0)
        return MenuBadge::None;
    if (isOneOf(action, {"menuLogExportAdif", "menuLogExportAdx", "menuLogUploadFullClublog"}))
        return MenuBadge::TotalQsos;
    if (action == QLatin1String("menuQslPaperQslOut"))
        return MenuBadge::QslsToPrint;
    if (action == QLatin1String("menuQslLotwOut"))
        return MenuBadge::LotwOut;
    if (action == QLatin1String("menuQslEqslOut"))
        return MenuBadge::EqslOut;
    return MenuBadge::None;
}

QString titleWithBadge(const QString &title, qint64 count)
{
    if (count <= 0)
        return title;
    // A menu shows the text after a tab in its shortcut column.
    return title + QLatin1Char('\t') + QString::number(count);
}

QList<int> contextTargetRows(int clickedRow, int shownQsos, const QList<int> &selectedRows)
{
    if (clickedRow < 0 || clickedRow >= shownQsos)
        return {};
    if (!selectedRows.contains(clickedRow))
        return {clickedRow};
    QList<int> rows;
    for (int r : selectedRows)
        if (r >= 0 && r < shownQsos)
            rows << r;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QString stationWebPage(quint64 tag, const QString &call)
{
    // Base addresses are settings; the call is percent-encoded so that a
    // stored call can never change the address it is put into.
    struct Site {
        const char *key;
        const char *path;
    };
    static const Site sites[] = {
        {"WebPageHamQthBase", "/%1"},
        {"WebPageQrzBase", "/db/%1"},
        {"WebPageQrzCqBase", "/call/%1"},
        {"WebPageClublogBase", "/logsearch/%1"},
    };
    if (tag < 1 || tag > 4)
        return QString();
    const Site &site = sites[tag - 1];
    const QString base = platform::UserDefaults::standard().stringForKey(QLatin1String(site.key));
    return platform::webPageWithCall(base, QString::fromLatin1(site.path), call, "/");
}

QString dxSpotProposal(const logbook::QsoClass &q)
{
    // Always a decimal point, whatever the locale.
    return QStringLiteral("dx %1 %2 %3 ").arg(QString::number(q.qrg, 'f', 1), q.callsign, q.mode);
}

QString dxSpotLine(const logbook::QsoClass &q)
{
    return dxSpotProposal(q) + QStringLiteral("\r\n");
}

bool isOlderThanTenMinutes(const logbook::QsoClass &q, const QDateTime &now)
{
    return q.dateTime.isValid() && q.dateTime.secsTo(now) > 600;
}

logbook::QsoList qsosToSpot(const logbook::QsoList &set, const QDateTime &now, const std::function<bool()> &askForOld)
{
    logbook::QsoList out;
    int oldAnswer = -1;  // not asked yet
    for (const auto &q : set) {
        if (isOlderThanTenMinutes(q, now)) {
            if (oldAnswer < 0)
                oldAnswer = askForOld && askForOld() ? 1 : 0;
            if (oldAnswer == 0)
                continue;
        }
        out << q;
    }
    return out;
}

QString deleteQuestion(const logbook::QsoList &targets, bool fromContextMenu)
{
    if (fromContextMenu && targets.size() == 1)
        return QObject::tr("Do you really want to delete this QSO with %1?").arg(targets.first().callsign);
    return QObject::tr("Do you really want to delete the selected QSO(s)?");
}

QString trimSpaces(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

QList<int> dupeRowsToSelect(const logbook::QsoList &qsos)
{
    QList<int> chosen;
    QList<bool> taken(qsos.size(), false);
    for (int i = 0; i < qsos.size(); ++i) {
        const auto &a = qsos.at(i);
        for (int j = i + 1; j < qsos.size(); ++j) {
            if (taken.at(j))
                continue;
            const auto &b = qsos.at(j);
            if (a.dateTime.isValid() && b.dateTime.isValid() && a.dateTime.msecsTo(b.dateTime) > 2000)
                break;
            if (a.callsign == b.callsign && a.band == b.band && a.mode == b.mode) {
                taken[j] = true;
                chosen << j;
            }
        }
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

void setColorCodeOnTwins(logbook::QsoList &all, const logbook::QsoList &changed, qint64 code, bool syncLog)
{
    for (const auto &c : changed)
        for (auto &q : all)
            if (syncLog ? (!c.uuid.isNull() && q.uuid == c.uuid) : q.rowid == c.rowid)
                q.colorCode = code;
}

const QStringList &clearableFieldTitles()
{
    static const QStringList titles = {
        QStringLiteral("Name"),   QStringLiteral("QTH"),    QStringLiteral("Note"),   QStringLiteral("Manager"),
        QStringLiteral("Locator"), QStringLiteral("IOTA"),  QStringLiteral("State"),  QStringLiteral("County"),
        QStringLiteral("Power"),  QStringLiteral("User_1"), QStringLiteral("User_2"), QStringLiteral("User_3"),
        QStringLiteral("User_4")};
    return titles;
}

bool isClearableField(const QString &title)
{
    for (const QString &t : clearableFieldTitles())
        if (t.compare(title, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool clearFieldOnQsos(logbook::LogModel &log, logbook::QsoList &qsos, const QString &title)
{
    if (!isClearableField(title))
        return false;
    const QString field = title.toLower();
    const qsoedit::QsoProperty *p = qsoedit::QsoProperties::find(field);
    if (!p || p->kind != qsoedit::PropertyKind::Text)
        return false;
    const auto member = std::get<QString logbook::QsoClass::*>(p->member);
    for (auto &q : qsos) {
        if (!log.updateLogbookField(field, q, QString()))
            return false;
        q.*member = QString();
    }
    return true;
}

bool writeExportFile(const ExportRequest &request, const std::atomic_bool &cancelled,
                     const std::function<void(qint64 done, qint64 total)> &progress, QString *error)
{
    QSaveFile file(request.path);
    bool failed = !file.open(QIODevice::WriteOnly);
    auto put = [&](const QByteArray &bytes) {
        if (!failed && file.write(bytes) != bytes.size())
            failed = true;
    };
    qint64 done = 0, total = 0;
    auto writePage = [&](const logbook::QsoList &page) {
        put(request.adx ? adif::Adif::makeAdxRecords(page, request.settings)
                        : adif::Adif::makeAdifRecordsUtf8(page, request.settings));
        done += page.size();
        if (progress)
            progress(done, total);
    };
    put(request.adx ? adif::Adif::makeAdxOpening() : adif::Adif::makeAdifHeadUtf8());
    if (request.qsos) {
        total = request.qsos->size();
        constexpr qsizetype kPage = 20000;
        for (qsizetype from = 0; from < total && !failed && !cancelled.load(); from += kPage)
            writePage(request.qsos->mid(from, kPage));
    } else if (!failed) {
        auto log = request.synced ? std::make_unique<logbook::LogModel>()
                                  : std::make_unique<logbook::LogModel>(request.logPath);
        total = log->numberOfTotalQs();
        if (progress)
            progress(0, total);
        // Pages big enough for the writer's threads; only one page is held.
        logbook::LogModel::QsoSearch all;
        all.oldestFirst = true;
        all.firstPage = all.pageSize = 20000;
        log->searchQsos(all, cancelled, [&](const logbook::QsoList &page, bool) {
            if (!failed && !page.isEmpty())
                writePage(page);
        });
    }
    if (request.adx)
        put(adif::Adif::makeAdxClosing());
    if (cancelled.load()) {
        file.cancelWriting();
        if (error)
            error->clear();
        return false;
    }
    if (failed || !file.commit()) {
        if (error)
            *error = file.errorString().isEmpty() ? QStringLiteral("No Error") : file.errorString();
        return false;
    }
    return true;
}

} // namespace tvk::app
