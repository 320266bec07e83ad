#pragma once

// Raised when a content that starts like a JPEG or a bitmap cannot be decoded. The message is
// the decoder's own, so the box that reports it tells what was wrong with the picture.

#include <QString>

#include <stdexcept>

class PictureDecodeError : public std::runtime_error {
public:
    explicit PictureDecodeError(const QString& AMessage)
        : std::runtime_error(AMessage.toStdString()), FMessage(AMessage) {}

    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};
