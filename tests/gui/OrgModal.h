#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace zvit::test {

// Types a text key by key, Cyrillic included (QTest's own typing takes Latin-1 only).
inline void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Acts on the next modal window of class T as soon as its exec() shows it. A window that
// never comes is reported and the modal one that stands instead, if any, rejected, so
// that a fault fails the test instead of hanging it.
template <class T> void onModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, tries] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget()); window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(window);
            return;
        }
        if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            std::fprintf(stderr, "FAIL: the expected modal window %s never showed\n", T::staticMetaObject.className());
            if (QWidget* other = QApplication::activeModalWidget())
                QMetaObject::invokeMethod(other, "reject");
        }
    });
    timer->start();
}

}  // namespace zvit::test
