/*
 * Answers the prompter's messages on the error stream when no one is at the keyboard: inform
 * prints them, and ask picks an answer without reading any input.
 */
#include "ConsolePrompter.h"

#include <algorithm>

namespace zvit {

void ConsolePrompter::inform(const Message& message) { m_err << message.caption << ": " << message.text << "\n"; }

Button ConsolePrompter::ask(const Message& message)
{
    // A given answer is used only if the question offers it. For example, Yes on a question with
    // just OK and Cancel falls back to the default.
    const bool offered = m_answer && std::find(message.buttons.begin(), message.buttons.end(), *m_answer) !=
                                         message.buttons.end();
    const Button answer = offered ? *m_answer : message.defaultButton;
    m_err << message.caption << ": " << message.text << " -> " << buttonName(answer) << "\n";
    return answer;
}

}  // namespace zvit
