#pragma once

// For the tests that look at real modal windows: once the next modal window of type T is
// open, AAnswer inspects it and closes it. Polling keeps the test from depending on when
// exactly the modal loop starts; a window that never opens stops the polling after a minute,
// so that it cannot answer a later test's window.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

template <typename T> void answerNextModal(std::function<void(T*)> AAnswer) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    const QDeadlineTimer expiry(60'000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, AAnswer, expiry] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal && !expiry.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (modal)
            AAnswer(modal);
    });
    poll->start();
}
