#pragma once

#include "common/Prompter.h"

#include <optional>
#include <ostream>

namespace zvit {

// Messages go to standard error as "caption: text". Nobody is there to answer a
// question: it takes the given answer when that is one of its buttons (--yes), else
// its default button, and says which. Progress is not shown.
class ConsolePrompter final : public Prompter {
public:
    ConsolePrompter(std::ostream& err, std::optional<Button> answer) : m_err(err), m_answer(answer) {}

    void inform(const Message& message) override;
    Button ask(const Message& message) override;
    void beginProgress(const std::string&, int) override {}
    void setProgressText(const std::string&) override {}
    void setProgress(int) override {}
    void endProgress() override {}

private:
    std::ostream& m_err;
    std::optional<Button> m_answer;
};

}  // namespace zvit
