#pragma once

// The answers a test gives in advance to the questions the program asks the user (a file
// name, a text), each one either a value or a cancel, used in the order they were queued.
// Every question is recorded, answered or not, so a test can see what was asked.

#include <QList>
#include <QQueue>
#include <QString>
#include <QtDebug>

#include <optional>

template <typename Request> class AnswerQueue {
public:
    void queueValue(const QString& AValue) { FAnswers.enqueue(AValue); }
    void queueCancel() { FAnswers.enqueue(std::nullopt); }

    const QList<Request>& requests() const { return FRequests; }
    qsizetype pendingAnswers() const { return FAnswers.size(); }

    // A question with no answer left is cancelled and reported: the test forgot one.
    std::optional<QString> answer(const Request& ARequest) {
        FRequests.append(ARequest);
        if (FAnswers.isEmpty()) {
            qWarning("A test asked the user a question but queued no answer; cancelling it.");
            return std::nullopt;
        }
        return FAnswers.dequeue();
    }

private:
    QList<Request> FRequests;
    QQueue<std::optional<QString>> FAnswers;
};
