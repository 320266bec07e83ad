#pragma once

// Shows the busy pointer while the program works synchronously (a statement, a decode) and
// restores the previous pointer when it goes out of scope, also when an error leaves the
// scope. Busy cursors nest: the pointer comes back only when the outermost one ends.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();

    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
