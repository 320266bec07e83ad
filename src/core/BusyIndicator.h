#pragma once

// The busy pointer shown while the database works. The user interface installs a handler
// (it sets and restores the wait cursor); connecting and running statements hold a
// BusyScope. Scopes nest: the handler hears true when the first one starts and false when
// the last one ends. Without a handler nothing happens, so this layer pulls in no widgets.

#include <functional>

class BusyIndicator {
public:
    using Handler = std::function<void(bool ABusy)>;

    static void Install(Handler AHandler);
    static bool IsBusy();

private:
    friend class BusyScope;
    static void Enter();
    static void Leave();
};

class BusyScope {
public:
    BusyScope() { BusyIndicator::Enter(); }
    ~BusyScope() { BusyIndicator::Leave(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};
