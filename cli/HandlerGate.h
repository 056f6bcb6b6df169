#pragma once
// An object that a handler on a thread of its own may reach while it is open: the Windows console
// calls its Ctrl+C handler on a fresh thread at any time, also while the object is going away.
// Close makes it unreachable and returns only once every handler that reached it has let it go,
// so the object can be freed right after.

#include <atomic>
#include <chrono>
#include <thread>

template <typename T> class THandlerGate {
public:
    // What a handler holds while it uses the object; Get is nullptr when the gate was closed.
    class TPass {
    public:
        explicit TPass(THandlerGate& gate) : FGate(gate) {
            // counted in before looking: a Close that saw no handler in flight also made the
            // object unreachable before this look
            FGate.FInFlight.fetch_add(1);
            FObject = FGate.FObject.load();
        }
        ~TPass() { FGate.FInFlight.fetch_sub(1); }
        TPass(const TPass&) = delete;
        TPass& operator=(const TPass&) = delete;
        T* Get() const { return FObject; }

    private:
        THandlerGate& FGate;
        T* FObject = nullptr;
    };

    void Open(T* object) { FObject.store(object); }
    // After it returns no handler holds the object, and none will reach it.
    void Close() {
        FObject.store(nullptr);
        while (FInFlight.load() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int InFlight() const { return FInFlight.load(); }

private:
    std::atomic<T*> FObject{nullptr};
    std::atomic<int> FInFlight{0};
};
