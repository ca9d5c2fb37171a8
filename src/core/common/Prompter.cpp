/*
 * Builds the standard message boxes as values, each with its Ukrainian caption, icon and a lone Ok
 * button as default, and gives each button's name as text.
 */
#include "common/Prompter.h"

namespace zvit {

Message Message::error(std::string text)
{
    return Message{"Помилка", std::move(text), Icon::Error, {Button::Ok}, Button::Ok};
}

Message Message::warning(std::string text)
{
    return Message{"Попередження", std::move(text), Icon::Warning, {Button::Ok}, Button::Ok};
}

Message Message::information(std::string text)
{
    return Message{"Повідомлення", std::move(text), Icon::Information, {Button::Ok}, Button::Ok};
}

Message Message::question(std::string caption, std::string text, std::vector<Button> buttons, Button defaultButton)
{
    return Message{std::move(caption), std::move(text), Icon::Question, std::move(buttons), defaultButton};
}

const char* buttonName(Button button)
{
    switch (button) {
    case Button::Ok: return "Ok";
    case Button::Cancel: return "Cancel";
    case Button::Yes: return "Yes";
    case Button::No: return "No";
    }
    // Reached only for a value outside the four enumerators, which a cast can produce.
    return "?";
}

}  // namespace zvit
