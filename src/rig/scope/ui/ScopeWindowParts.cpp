#include "rig/scope/ui/ScopeWindowParts.h"

#include <QStackedLayout>
#include <QWidget>

#include "common/MyFunctions.h"
#include "platform/UserDefaults.h"
#include "rig/scope/ui/ScopeViews.h"

namespace tvk::rig::scope::ui {

QWidget *stackTraceUnderGrid(ViewAmplitude *trace, ViewGrid *grid)
{
    auto *spectrum = new QWidget;
    auto *stack = new QStackedLayout(spectrum);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(grid);
    stack->addWidget(trace);
    trace->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->raise();
    spectrum->setAutoFillBackground(true);
    QPalette pal = spectrum->palette();
    pal.setColor(QPalette::Window, QColor(20, 20, 28));
    pal.setColor(QPalette::WindowText, QColor(200, 200, 200));
    spectrum->setPalette(pal);
    grid->setPalette(pal);
    return spectrum;
}

ScopeColours loadScopeColours()
{
    static const QColor fallback[4] = {QColor(Qt::white), QColor::fromRgbF(0.4f, 0.4f, 0.7f),
                                       QColor::fromRgbF(0.8f, 0.8f, 0.8f), QColor::fromRgbF(0.5f, 0.5f, 0.5f)};
    static const char *const keys[4] = {"ScopeLineColor", "ScopeFillColor", "ScopeMaxLineColor", "ScopeMaxFillColor"};
    ScopeColours out;
    out.map = std::make_shared<ScopeColorMap>();
    for (int i = 0; i < 6; ++i) {
        const auto c = common::MyFunctions::colorForKey(QStringLiteral("WaterfallColor_%1_IQ").arg(i));
        out.map->setAnchor(i, c ? ScopeRgb{c->redF(), c->greenF(), c->blueF()}
                                : ScopeColorMap::defaultAnchors()[size_t(i)]);
    }
    auto &d = platform::UserDefaults::standard();
    for (int i = 0; i < 4; ++i)
        out.map->setBreak(i, d.doubleForKey(QStringLiteral("WaterfallColorBreak%1_IQ").arg(i + 1)));
    out.map->rebuild();
    for (int i = 0; i < 4; ++i) {
        const auto c = common::MyFunctions::colorForKey(QString::fromLatin1(keys[i]));
        out.spectrum[size_t(i)] = c ? *c : fallback[i];
    }
    return out;
}

} // namespace tvk::rig::scope::ui
