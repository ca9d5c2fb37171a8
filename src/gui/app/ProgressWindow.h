#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace zvit {

// The progress window of long operations: a line of text and a bar, no caption bar.
// With an owner it is drawn inside the owner's window, centred on it; without one it is
// a window of its own, centred on the desktop. It takes no input and has no cancel:
// the operation runs on the one thread and repaints it explicitly.
class ProgressWindow final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* owner = nullptr);

    // Sets the line and the number of steps, shows the window and paints it at once.
    void start(const QString& text, int steps);
    void setText(const QString& text);
    // The position reached: one more than before, or the record number.
    void setPosition(int position);

    QString text() const;
    int position() const;
    int maximum() const;

private:
    void paintNow();

    QLabel* m_label;
    QProgressBar* m_progress;
};

}  // namespace zvit
