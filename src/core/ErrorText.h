#pragma once

#include <QString>

#include <exception>

// The message of an error as the user should read it, in Spanish. The program's own errors
// are written in Spanish (with the client library's or the system's message inside where
// there is one) and come through as they are. The standard library's own failures carry
// English jargon ("std::bad_alloc", "vector::at"): they get a Spanish sentence, with that
// text kept in brackets for whoever has to find the cause.
QString ErrorText(const std::exception& AError);

// The text for an error that says nothing of its own.
QString UnexpectedErrorText();
