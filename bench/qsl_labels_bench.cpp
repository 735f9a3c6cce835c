// Printing paper QSL labels as the label window does it: 2,000 queued QSOs
// of 400 stations grouped, split, sorted for the bureau, filled into label
// views and printed page by page into PDF files on stock 0 (24 labels a sheet).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "services/QslLabels.h"
#include "services/ui/LabelPrinting.h"
#include "services/ui/LabelView_Controller.h"

using namespace tvk;
using namespace tvk::services;

namespace {

// Borrowed pointer to the output folder in main(), which has to be set before the benchmark runs.
QTemporaryDir *g_dir = nullptr;

// With 2000 QSOs each of the 400 stations gets five. As 400 is even, a station stays on one band:
// QQ0X has i = 0, 400, 800, 1200 and 1600, all on 40m.
logbook::QsoList queueOf(int count)
{
    logbook::QsoList qsos;
    const QDateTime start(QDate(2023, 1, 1), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        logbook::QsoClass q;
        q.callsign = QStringLiteral("QQ%1X").arg(i % 400);
        q.band = i % 2 ? QStringLiteral("20m") : QStringLiteral("40m");
        q.mode = QStringLiteral("CW");
        q.rsttx = QStringLiteral("599");
        q.dateTime = start.addSecs(qint64(i) * 600);
        q.sqlDateTime = q.dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        qsos << q;
    }
    return qsos;
}

// Stands in for the country lookup, so its cost stays out of the result. Every call in the queue
// starts with QQ, so all of them get the same pair.
std::pair<QString, qint64> benchEntity(const QString &call)
{
    return {call.left(2), 291};
}

void BM_PrintQslLabels(benchmark::State &state)
{
    const logbook::QsoList queue = queueOf(int(state.range(0)));
    const auto &stock = labels::labelStocks()[0];
    // printPages() is given no printer, so format and file name are set on the shared one
    // beforehand. Every pass prints to the same file name.
    QPrinter &printer = LabelPrinting::sharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(g_dir->filePath(QStringLiteral("labels.pdf")));
    const QStringList rig(labels::kRigSlots, QStringLiteral("100 W dipole"));
    size_t labelCount = 0;
    for (auto _ : state) {
        const auto list = labels::buildQslLabels(queue, QStringLiteral("QQ9ME"), {}, stock.qsosPerLabel, benchEntity);
        std::vector<std::unique_ptr<LabelView_Controller>> views;
        for (const auto &l : list) {
            auto v = std::make_unique<LabelView_Controller>(QLatin1String(stock.layout));
            v->setRouteText(labels::routeTexts(l), !l.manager.isEmpty());
            v->setText(QStringLiteral("labelCfm"), labels::replaceMyCall(QStringLiteral("Cfm QSO with <MYCALL>"), l.myCallsign));
            v->setText(QStringLiteral("labelRig"), labels::rigLine(l, rig));
            const QStringList lines = labels::qsoLines(l, {});
            // value() returns an empty string past the end of the list, so a label with two QSOs
            // gets empty text in rows 3 and 4 instead of an access out of range.
            for (int i = 0; i < 4; ++i)
                v->setText(QStringLiteral("labelQso%1").arg(i + 1), lines.value(i));
            views.push_back(std::move(v));
        }
        const auto pages = labels::placeLabels(stock, int(views.size()), false, {});
        // The callback gets a label index and draws views[i], so the vector must keep its order
        // and stay alive until printing has returned.
        const auto result = LabelPrinting::printPages(
            pages, [&](QPainter &p, int i, const QPointF &at) { views[size_t(i)]->draw(p, LabelView_Controller::View::Qsl, at); },
            false, nullptr);
        if (result != LabelPrinting::Result::Printed)
            state.SkipWithError("printing failed");
        labelCount = views.size();
    }
    state.counters["labels"] = double(labelCount);
    // The rate counts QSOs, not labels: three passes over 2000 QSOs make 6000 items. The number of
    // labels is reported separately.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrintQslLabels)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // The environment is set before the application object is built, because Qt picks its platform
    // plugin in that constructor. The XDG paths lead settings and data into a temporary folder,
    // away from the user's own, and offscreen needs no display.
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
