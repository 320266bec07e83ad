#pragma once

// The one error type of the database layer. The message is the client library's own text
// for anything the server or the library reported (a refused login, a lost connection, a
// rejected statement), or ours for misuse of the statement layer (an unknown parameter, a
// parameter left without a value).

#include <QString>

#include <stdexcept>

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString& AMessage, unsigned int AErrorCode = 0)
        : std::runtime_error(AMessage.toStdString()), FMessage(AMessage), FErrorCode(AErrorCode) {}

    const QString& Message() const { return FMessage; }
    // The client library's error number; 0 for errors of the statement layer itself.
    unsigned int ErrorCode() const { return FErrorCode; }

private:
    QString FMessage;
    unsigned int FErrorCode;
};
