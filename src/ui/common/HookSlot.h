#pragma once

// Each seam (message boxes, file dialogs, the text prompt) has one slot for a test hook. A
// hook occupies the slot for as long as it lives; a newer hook hides an older one and gives
// the slot back when it goes, so a helper may install its own inside a test that has one.
template <typename Hook> class HookSlot {
public:
    static Hook* active() { return current(); }

    HookSlot(const HookSlot&) = delete;
    HookSlot& operator=(const HookSlot&) = delete;

protected:
    explicit HookSlot(Hook* AHook) : FPrevious(current()) { current() = AHook; }
    ~HookSlot() { current() = FPrevious; }

private:
    static Hook*& current() {
        static Hook* hook = nullptr;
        return hook;
    }

    Hook* FPrevious;
};
