#pragma once

#include <QApplication>

namespace zvit {

// The application object. An error that no command handles is shown with its own
// text and the program goes on, as the message loop of a desktop program should.
class ZvitApplication final : public QApplication {
    Q_OBJECT
public:
    ZvitApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zvit
