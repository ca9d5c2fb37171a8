#pragma once

#include <QDialog>

namespace zvit {

class Prompter;
class Settings;

// "Параметри системи": edits the user settings of Params.ini. Every control carries its
// key in the property "hint" and is filled and written by its class, so adding a setting
// is adding a control. A value is written as it stands: nothing is validated here.
class SettingsDialog final : public QDialog {
    Q_OBJECT
public:
    // Fills the controls from the settings file.
    SettingsDialog(Settings& settings, Prompter& prompter, QWidget* parent = nullptr);

    // "ОК": writes every control; closes with OK, or shows the error and stays open
    // when the file cannot be written.
    void acceptSettings();

    // The command "Параметри системи": shows the dialog modally; returns its result.
    static int run(QWidget* parent, Settings& settings, Prompter& prompter);

    static constexpr const char* kHintProperty = "hint";
    // What a line edit shows for a key the file does not have, when not "0".
    static constexpr const char* kDefaultProperty = "defaultValue";

private:
    void fill();
    bool write();

    Settings& m_settings;
    Prompter& m_prompter;
};

}  // namespace zvit
