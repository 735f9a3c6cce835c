#pragma once
// The contest questions as the operator sees them: one application-modal
// alert after the other, "No" first (the default) for Yes/No questions.
#include <QPointer>
#include <QWidget>

#include "contestwindow/ContestQuestions.h"

namespace tvk::contest {

class ContestQuestionAlerts : public QuestionAsker {
public:
    explicit ContestQuestionAlerts(QWidget *parent) : m_parent(parent) {}
    bool askYesNo(const QString &message) override;
    std::optional<QString> askList(const QString &message, const QString &startText, bool tallField) override;
    int askChoice(const QString &message, const QString &informative, const QStringList &buttons) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace tvk::contest
