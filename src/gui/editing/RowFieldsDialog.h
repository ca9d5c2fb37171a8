#pragma once

#include "common/DateTime.h"
#include "common/Result.h"
#include "editing/RowFieldLines.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zvit {

class Prompter;

// What the bulk entry ("Внесення даних") and the conditions ("Умови відбору") share: their
// lines of row fields, "ОК" (Button1) and "Відміна" (Button2) below them, a size fixed to
// what the lines need and a place in the middle of the screen, and the walk over the values
// given when OK is pressed.
class RowFieldsDialog : public QDialog {
    Q_OBJECT
public:
    ~RowFieldsDialog() override;

    const RowFieldLines& lines() const { return *m_lines; }

protected:
    RowFieldsDialog(const QString& objectName, const QString& caption, RowFieldLines::Use use,
                    RowFieldLines::Chooser chooser, Prompter& prompter, QChar decimalSeparator, QDate today,
                    QWidget* parent);

    // A value given in a line: a box's text or the chosen mark's number as text, or a ticked date.
    struct Given {
        std::string text;
        std::optional<Date> date;
    };
    using Take = std::function<Status(const RowFieldLines::Line& line, const Given& given)>;
    // Strips the boxes, then hands every value given to take, in the lines' order. The first
    // one refused is said and its box focused, and false comes back: the dialog stays open.
    bool takeGivenValues(const Take& take);

    void showEvent(QShowEvent* event) override;

private:
    Prompter& m_prompter;
    std::unique_ptr<RowFieldLines> m_lines;
    bool m_placed = false;
};

}  // namespace zvit
