/*
 * Turns macro commands into text ready to send and limits what a terminal holds and shows.
 * expandClusterMacro fills the placeholders of the last logged QSO first, then those of the active
 * one, both through fillFrom. The terminal functions are independent of it: one cuts the stored
 * text, the other cuts long lines as chunks arrive. No state is kept here, so the caller carries
 * the line length between chunks.
 */
#include "cluster/ClusterMacros.h"

#include <algorithm>

namespace tvk::cluster {

namespace {

void fillFrom(QString &text, const logbook::QsoClass &q, const QString &prefix)
{
    // An empty prefix gives "<Call>", the prefix "Last" gives "<LastCall>", so neither pass
    // touches the other's placeholders.
    const auto tag = [&](const char *name) { return QLatin1Char('<') + prefix + QLatin1String(name) + QLatin1Char('>'); };
    const QString manager = q.manager.size() >= 3 ? QStringLiteral("via %1").arg(q.manager) : QString();
    const QString grid4 = q.locator.size() >= 5 ? q.locator.left(4) : q.locator;
    text.replace(tag("Call"), q.callsign);
    text.replace(tag("Manager"), manager);
    text.replace(tag("Grid4"), grid4);
    text.replace(tag("Grid6"), q.locator);
    text.replace(tag("QRG"), QString::asprintf("%0.1f", q.qrg));
}

} // namespace

std::optional<ExpandedMacro> expandClusterMacro(const QString &command, const logbook::QsoClass &active,
                                                const std::function<std::optional<logbook::QsoClass>()> &lastLogged)
{
    if (command.size() < 2)
        return std::nullopt;
    QString text = command;
    if (text.contains(QLatin1String("<Last"))) {
        const std::optional<logbook::QsoClass> last = lastLogged ? lastLogged() : std::nullopt;
        // With no callback or nothing logged, a default QSO fills these tags, so they don't stay
        // in the text as raw placeholders.
        fillFrom(text, last.value_or(logbook::QsoClass()), QStringLiteral("Last"));
    }
    fillFrom(text, active, QString());
    ExpandedMacro out;
    if (text.contains(QLatin1String("<TX>"))) {
        text.remove(QStringLiteral("<TX>"));
        text += QLatin1Char('\n');
        out.sendNow = true;
    }
    out.text = text;
    return out;
}

std::optional<int> clusterMacroIndexForTag(int tag)
{
    if (tag < 10 || tag >= 10 + kClusterMacroCount)
        return std::nullopt;
    return tag - 10;
}

std::optional<QString> clusterTrimmedTerminal(const QString &text)
{
    if (text.size() <= kClusterTerminalLimit)
        return std::nullopt;
    return text.right(kClusterTerminalKeep);
}

QString clusterTerminalText(const QString &chunk, qsizetype &lineLength, qsizetype maxLine)
{
    if (lineLength + chunk.size() <= maxLine && !chunk.contains(QLatin1Char('\n'))) {
        lineLength += chunk.size();
        return chunk;
    }
    QString shown;
    qsizetype from = 0;
    while (from <= chunk.size()) {
        const qsizetype lf = chunk.indexOf(QLatin1Char('\n'), from);
        const qsizetype end = lf < 0 ? chunk.size() : lf;
        const qsizetype room = std::max<qsizetype>(0, maxLine - lineLength);
        const qsizetype take = std::min(room, end - from);
        shown += QStringView(chunk).sliced(from, take);
        // The count stops at maxLine + 1. With maxLine 4096, a count of 4000 and 200 more
        // characters without an LF, 96 are taken and the count becomes 4097; room is then 0 until
        // an LF resets it.
        lineLength = std::min(lineLength + (end - from), maxLine + 1);
        if (lf < 0)
            break;
        shown += QLatin1Char('\n');
        lineLength = 0;
        from = lf + 1;
    }
    return shown;
}

} // namespace tvk::cluster
