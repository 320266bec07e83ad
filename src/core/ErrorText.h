#pragma once

#include <QString>

#include <exception>

// The message of an error as the user should read it: the text of our own error types,
// the standard library's description for anything else.
QString ErrorText(const std::exception& AError);
