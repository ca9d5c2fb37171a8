#pragma once

#include "common/Prompter.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

namespace zvit {

// The only place that shows message boxes: core's messages and questions as
// modal boxes over the given window, progress as a modal progress window.
class QtPrompter final : public Prompter {
public:
    explicit QtPrompter(QWidget* parent) : m_parent(parent) {}
    ~QtPrompter() override;

    void inform(const Message& message) override;
    Button ask(const Message& message) override;
    void beginProgress(const std::string& text, int maximum) override;
    void setProgressText(const std::string& text) override;
    void setProgress(int position) override;
    void endProgress() override;

private:
    QWidget* m_parent;
    QPointer<QProgressDialog> m_progress;
};

}  // namespace zvit
