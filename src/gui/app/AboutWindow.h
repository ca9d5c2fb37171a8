#pragma once

#include "common/FileOps.h"

#include <QDialog>

class QLabel;
class QToolButton;

namespace zvit {

// The about window: the picture ZSplash.bmp of the program folder with the version on
// it, no border. A click on the picture, the version or the small button closes it.
class AboutWindow final : public QDialog {
    Q_OBJECT
public:
    // A picture that is missing or unreadable is left out; the labels still show.
    explicit AboutWindow(const fs::path& picture, QWidget* parent = nullptr);

    bool hasPicture() const { return m_hasPicture; }

    // "Про програму": shows the window modally.
    static void run(const fs::path& picture, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dismiss();

    QLabel* m_image;
    QLabel* m_version;
    QLabel* m_name;
    QToolButton* m_closeButton;
    bool m_hasPicture = false;
};

}  // namespace zvit
