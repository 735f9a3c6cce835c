/*
 * Maps the name of a main-menu action to the MenuItem of whichever search window is in front, asks
 * that window's validateMenuItem for the state and calls the matching menu method. Each window
 * type has its own enum and its own lookup table, and a name missing from the table means the
 * window does not answer that action. performSearchMenuAction goes through searchMenuVerdict
 * first, so running an item follows the same rules as showing it.
 */
#include "qsoedit/ui/SearchWindowMenus.h"

#include <QHash>

#include "qsoedit/ui/WinQsoSearch_Conroller.h"
#include "qsoedit/ui/WinSearch_Controller.h"

namespace tvk::qsoedit {

namespace {

using QsoItem = WinQsoSearch_Conroller::MenuItem;
using EntityItem = WinSearch_Controller::MenuItem;

// Names match exactly, case included. A new item needs an entry here and a case in
// performSearchMenuAction, or it stays unanswered or does nothing.
std::optional<QsoItem> qsoItem(const QString &action)
{
    static const QHash<QString, QsoItem> items = {
        {QStringLiteral("menuLogExportAdif"), QsoItem::ExportAdif},
        {QStringLiteral("menuLogExportAdx"), QsoItem::ExportAdx},
        {QStringLiteral("menuLogbookExportSota"), QsoItem::ExportSota},
        {QStringLiteral("menuLogbookExportWWFF"), QsoItem::ExportWWFF},
        {QStringLiteral("menuQslPaperQslOut"), QsoItem::PaperQslOut},
        {QStringLiteral("menuQslResendPaper"), QsoItem::QslResendPaper},
        {QStringLiteral("menuQslMarkDoNotSend"), QsoItem::QslMarkDoNotSend},
        {QStringLiteral("menuQsoDelete"), QsoItem::QsoDelete},
        {QStringLiteral("menuQsoEdit"), QsoItem::QsoEdit},
        {QStringLiteral("menuQsoColorCode"), QsoItem::QsoColorCode},
        {QStringLiteral("menuQsoShowOnMap"), QsoItem::QsoShowOnMap},
        {QStringLiteral("menuQslLoadEqslImage"), QsoItem::LoadEqslImage},
        {QStringLiteral("menuLogClearFields"), QsoItem::ClearFields},
        {QStringLiteral("menuQsoSelectOqrs"), QsoItem::SelectOqrs},
    };
    // constFind tells an unknown name apart from a real item; value() would hand back a
    // default-constructed enum value instead.
    if (auto it = items.constFind(action); it != items.constEnd())
        return *it;
    return std::nullopt;
}

// The entity search answers fewer actions than the QSO search: SOTA and WWFF export, paper QSL
// printing, delete and edit have no entry. So "menuQsoDelete" gives nullopt here but QsoDelete in
// qsoItem.
std::optional<EntityItem> entityItem(const QString &action)
{
    static const QHash<QString, EntityItem> items = {
        {QStringLiteral("menuLogExportAdif"), EntityItem::ExportAdif},
        {QStringLiteral("menuLogExportAdx"), EntityItem::ExportAdx},
        {QStringLiteral("menuQslResendPaper"), EntityItem::QslResendPaper},
        {QStringLiteral("menuQslMarkDoNotSend"), EntityItem::QslMarkDoNotSend},
        {QStringLiteral("menuQsoColorCode"), EntityItem::QsoColorCode},
        {QStringLiteral("menuQslLoadEqslImage"), EntityItem::LoadEqslImage},
        {QStringLiteral("menuQsoShowOnMap"), EntityItem::QsoShowOnMap},
        {QStringLiteral("menuQsoSelectOqrs"), EntityItem::SelectOqrs},
        {QStringLiteral("menuLogClearFields"), EntityItem::ClearFields},
    };
    if (auto it = items.constFind(action); it != items.constEnd())
        return *it;
    return std::nullopt;
}

// The colour items carry the code 0 to 9 as their tag.
constexpr quint64 kLastColorCode = 9;

} // namespace

bool isSearchWindow(const QWidget *window)
{
    // dynamic_cast of a null pointer gives null, so no window at all counts as false.
    return dynamic_cast<const WinQsoSearch_Conroller *>(window) || dynamic_cast<const WinSearch_Controller *>(window);
}

std::optional<SearchMenuVerdict> searchMenuVerdict(const QWidget *window, const QString &action)
{
    // Starts enabled with empty texts, so whatever validateMenuItem leaves unwritten keeps the
    // item's own title and no tool tip.
    SearchMenuVerdict v;
    if (auto *qsos = dynamic_cast<const WinQsoSearch_Conroller *>(window)) {
        const auto item = qsoItem(action);
        // nullopt is not the same as disabled: it says the window has no such action, while
        // enabled = false says the window answers it but it is off now.
        if (!item)
            return std::nullopt;
        v.enabled = qsos->validateMenuItem(*item, &v.title, &v.toolTip);
        return v;
    }
    if (auto *entities = dynamic_cast<const WinSearch_Controller *>(window)) {
        const auto item = entityItem(action);
        if (!item)
            return std::nullopt;
        v.enabled = entities->validateMenuItem(*item, &v.title, &v.toolTip);
        return v;
    }
    // Reached for a null window and for a window of another kind.
    return std::nullopt;
}

// The result says whether the window answers the action, not whether something ran. A disabled
// item returns true and runs nothing, which keeps the caller from passing it on to the logging
// window.
bool performSearchMenuAction(QWidget *window, const QString &action, quint64 tag)
{
    // The menu may have stayed open while the window's state changed.
    const auto verdict = searchMenuVerdict(window, action);
    if (!verdict)
        return false;
    if (!verdict->enabled)
        return true;
    if (auto *w = dynamic_cast<WinQsoSearch_Conroller *>(window)) {
        // A verdict exists only when the same lookup found the action, so the optional is
        // dereferenced unchecked. The switch has no default, which lets compilers warn about an
        // enum value without a case.
        switch (*qsoItem(action)) {
        case QsoItem::ExportAdif: w->menuLogExportAdif(); break;
        case QsoItem::ExportAdx: w->menuLogExportAdx(); break;
        case QsoItem::ExportSota: w->menuLogbookExportSota(); break;
        case QsoItem::ExportWWFF: w->menuLogbookExportWWFF(); break;
        case QsoItem::PaperQslOut: w->menuQslPaperQslOut(); break;
        case QsoItem::QslResendPaper: w->menuQslResendPaper(); break;
        case QsoItem::QslMarkDoNotSend: w->menuQslMarkDoNotSend(); break;
        case QsoItem::QsoDelete: w->menuQsoDelete(); break;
        case QsoItem::QsoEdit: w->menuQsoEdit(); break;
        case QsoItem::QsoColorCode:
            // The tag is compared as quint64 before it is narrowed to int, so a huge value cannot
            // wrap into the range. Tag 0 or 9 is passed on; tag 10 sets no colour, yet the action
            // still counts as answered.
            if (tag <= kLastColorCode)
                w->menuQsoColorCode(int(tag));
            break;
        case QsoItem::QsoShowOnMap: w->menuQsoShowOnMap(); break;
        case QsoItem::LoadEqslImage: w->menuQslLoadEqslImage(); break;
        case QsoItem::ClearFields: w->menuLogClearFields(); break;
        case QsoItem::SelectOqrs: w->menuQsoSelectOqrs(); break;
        }
        return true;
    }
    // There is a verdict and the window is not the QSO search, so it must be the entity search and
    // the cast cannot give null.
    auto *w = dynamic_cast<WinSearch_Controller *>(window);
    switch (*entityItem(action)) {
    case EntityItem::ExportAdif: w->menuLogExportAdif(); break;
    case EntityItem::ExportAdx: w->menuLogExportAdx(); break;
    case EntityItem::QslResendPaper: w->menuQslResendPaper(); break;
    case EntityItem::QslMarkDoNotSend: w->menuQslMarkDoNotSend(); break;
    case EntityItem::QsoColorCode:
        if (tag <= kLastColorCode)
            w->menuQsoColorCode(int(tag));
        break;
    case EntityItem::LoadEqslImage: w->menuQslLoadEqslImage(); break;
    case EntityItem::QsoShowOnMap: w->menuQsoShowOnMap(); break;
    case EntityItem::SelectOqrs: w->menuQsoSelectOqrs(); break;
    case EntityItem::ClearFields: w->menuLogClearFields(); break;
    }
    return true;
}

} // namespace tvk::qsoedit
