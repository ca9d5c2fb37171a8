#pragma once

#include <string>
#include <vector>

namespace zvit {

enum class Icon { None, Information, Warning, Error, Question };

enum class Button { Ok, Cancel, Yes, No };

// A message box as a value: what core wants to say or ask. Texts are UTF-8.
struct Message {
    std::string caption;
    std::string text;
    Icon icon = Icon::None;
    std::vector<Button> buttons{Button::Ok};
    Button defaultButton = Button::Ok;

    // The system's standard boxes.
    static Message error(std::string text);        // "Помилка", error icon
    static Message warning(std::string text);      // "Попередження", warning icon
    static Message information(std::string text);  // "Повідомлення", information icon
    static Message question(std::string caption, std::string text, std::vector<Button> buttons,
                            Button defaultButton);

    bool operator==(const Message&) const = default;
};

// How core operations talk to the user. The GUI shows message boxes and the
// progress window, the command line prints to standard error, tests script it.
class Prompter {
public:
    virtual ~Prompter() = default;

    virtual void inform(const Message& message) = 0;
    virtual Button ask(const Message& message) = 0;

    // Progress of a long operation: begin, any number of steps, end.
    virtual void beginProgress(const std::string& text, int maximum) = 0;
    virtual void setProgressText(const std::string& text) = 0;
    virtual void setProgress(int position) = 0;
    virtual void endProgress() = 0;
};

// Opens progress on construction and closes it on every way out of a scope.
class ProgressScope {
public:
    ProgressScope(Prompter& prompter, const std::string& text, int maximum) : m_prompter(prompter)
    {
        m_prompter.beginProgress(text, maximum);
    }
    ~ProgressScope() { m_prompter.endProgress(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void step(int position) { m_prompter.setProgress(position); }
    void setText(const std::string& text) { m_prompter.setProgressText(text); }

private:
    Prompter& m_prompter;
};

const char* buttonName(Button button);

}  // namespace zvit
