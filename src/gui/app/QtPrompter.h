#pragma once

#include "common/Prompter.h"

#include <QPointer>

class QWidget;

namespace zvit {

class ProgressWindow;

// The only place that shows message boxes: core's messages and questions as
// modal boxes over the given window, progress in the progress window drawn inside it.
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
    QPointer<ProgressWindow> m_progress;
    int m_progressDepth = 0;  // a nested operation reuses the window of the outer one
};

}  // namespace zvit
