#pragma once

#include "common/Prompter.h"

#include <deque>
#include <string>
#include <vector>

namespace zvit {

// A Prompter that plays a script: the messages expected, in order, and the answer to
// each question. Anything off the script (an unexpected message, a wrong text, a
// question where a notice was expected) is recorded as a fault; answers left over at
// the end are faults too. Tests check ok() and show report() when it fails.
class ScriptedPrompter final : public Prompter {
public:
    // A notice that will be shown.
    ScriptedPrompter& expect(Message message);
    // A question that will be asked, and the button pressed.
    ScriptedPrompter& expect(Message message, Button answer);

    void inform(const Message& message) override;
    Button ask(const Message& message) override;
    void beginProgress(const std::string& text, int maximum) override;
    void setProgressText(const std::string& text) override;
    void setProgress(int position) override;
    void endProgress() override;

    // Everything shown, in order.
    const std::vector<Message>& shown() const { return m_shown; }
    // Progress texts and maxima as "text/max", in order.
    const std::vector<std::string>& progressLog() const { return m_progress; }
    int lastProgressPosition() const { return m_lastPosition; }
    bool progressOpen() const { return m_progressDepth > 0; }

    // No fault and nothing left of the script.
    bool ok() const;
    std::string report() const;

private:
    struct Step {
        Message message;
        bool question;
        Button answer;
    };
    void check(const Message& message, bool question, Button* answer);

    std::deque<Step> m_script;
    std::vector<Message> m_shown;
    std::vector<std::string> m_faults;
    std::vector<std::string> m_progress;
    int m_lastPosition = 0;
    int m_progressDepth = 0;
};

}  // namespace zvit
