/*
 * Plays a test script: each shown notice or question is compared with the front of a queue of
 * expected steps, and every mismatch is recorded as a fault text. Progress calls are logged and
 * their nesting counted. After the operation under test ends, ok() and report() read the faults,
 * the unused steps and the open progress.
 */
#include "common/ScriptedPrompter.h"

namespace zvit {

namespace {

std::string describe(const Message& m)
{
    return "[" + m.caption + "] " + m.text;
}

}  // namespace

ScriptedPrompter& ScriptedPrompter::expect(Message message)
{
    m_script.push_back(Step{std::move(message), false, Button::Ok});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expect(Message message, Button answer)
{
    m_script.push_back(Step{std::move(message), true, answer});
    return *this;
}

// Every call consumes one step even when it mismatches, so one wrong message does not shift the
// rest of the script out of line; a call past the end of the script answers with the box's default
// button.
void ScriptedPrompter::check(const Message& message, bool question, Button* answer)
{
    m_shown.push_back(message);
    if (m_script.empty()) {
        m_faults.push_back("unexpected " + std::string(question ? "question " : "message ") + describe(message));
        if (answer)
            *answer = message.defaultButton;
        return;
    }
    Step step = std::move(m_script.front());
    m_script.pop_front();
    if (step.question != question)
        m_faults.push_back("expected a " + std::string(step.question ? "question" : "message") + " but got " +
                           describe(message));
    if (!(step.message == message))
        m_faults.push_back("expected " + describe(step.message) + " but got " + describe(message));
    // A notice scripted where a question came still yields the default button, not the scripted
    // answer.
    if (answer)
        *answer = step.question ? step.answer : message.defaultButton;
}

void ScriptedPrompter::inform(const Message& message) { check(message, false, nullptr); }

Button ScriptedPrompter::ask(const Message& message)
{
    Button answer = message.defaultButton;
    check(message, true, &answer);
    return answer;
}

void ScriptedPrompter::beginProgress(const std::string& text, int maximum)
{
    // Depth counts nesting, so an endProgress without a matching begin is a fault; the last
    // position starts again from 0 with each progress begun.
    ++m_progressDepth;
    m_lastPosition = 0;
    m_progress.push_back(text + "/" + std::to_string(maximum));
}

void ScriptedPrompter::setProgressText(const std::string& text) { m_progress.push_back(text); }

void ScriptedPrompter::setProgress(int position) { m_lastPosition = position; }

void ScriptedPrompter::endProgress()
{
    if (m_progressDepth == 0)
        m_faults.push_back("progress ended without being begun");
    else
        --m_progressDepth;
}

bool ScriptedPrompter::ok() const { return m_faults.empty() && m_script.empty() && m_progressDepth == 0; }

std::string ScriptedPrompter::report() const
{
    std::string out;
    for (const auto& f : m_faults)
        out += f + "\n";
    for (const auto& s : m_script)
        out += "never shown: " + describe(s.message) + "\n";
    if (m_progressDepth > 0)
        out += "progress left open\n";
    return out;
}

}  // namespace zvit
