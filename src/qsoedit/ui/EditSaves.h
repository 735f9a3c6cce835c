#pragma once
// The edit windows' Save while another program may hold the logbook: the
// change is stored on the edit windows' queue once the file is free, the
// hold said once in the window's line; the window shows the outcome, or,
// closed meanwhile, hands it to landed.
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

#include "logbook/LogModel.h"
#include "qsoedit/ResultActions.h"

namespace tvk::qsoedit {

template <class Model>
void storeEditWhenFree(QWidget *window, QLabel *heldLine, const QString &heldText, logbook::LogModel &log,
                       std::shared_ptr<std::atomic_bool> quitting, typename Model::PreparedSave save,
                       std::function<void(const typename Model::SaveResult &, const typename Model::PreparedSave &)> shown,
                       std::function<QString(const typename Model::SaveResult &)> failure,
                       std::function<void(const QString &failure)> landed)
{
    const QPointer<QWidget> self(window);
    const QPointer<QLabel> line(heldLine);
    ResultActions::storeWhenFree(
        ResultActions::editSaveQueue(), std::shared_ptr<logbook::LogModel>(log.twin()),
        [quitting] { return quitting->load(); },
        [line, heldText] {
            if (!line)
                return;
            line->setText(heldText);
            line->show();
        },
        [self, save = std::move(save), shown = std::move(shown), failure = std::move(failure),
         landed = std::move(landed)](logbook::LogModel &store) -> ResultActions::Landing {
            const typename Model::SaveResult r = Model::storeSave(store, save);
            return [self, r, save, shown, failure, landed](bool) {
                if (self)
                    shown(r, save);
                else if (landed)
                    landed(r.saved ? QString() : failure(r));
            };
        });
}

} // namespace tvk::qsoedit
