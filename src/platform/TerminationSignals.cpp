#include "TerminationSignals.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

// What the watcher and the threads that register share. Never destroyed: the watcher may end the
// process while the main thread is already destroying the program's static objects.
struct Registry {
    std::mutex lock;  // held by the watcher from the moment it ends the process
    std::map<uint64_t, CleanupOnTermination::Action> actions;
    uint64_t nextId = 1;  // 0: no action
    QuitRoute* route = nullptr;
    std::atomic<int> signalNumber{0};  // the first request's
};

Registry& registry()
{
    static Registry* shared = new Registry;
    return *shared;
}

}  // namespace

int exitCodeAfterTermination(int result)
{
    const int signalNumber = registry().signalNumber;
    return signalNumber ? exitCodeForSignal(signalNumber) : result;
}

CleanupOnTermination::CleanupOnTermination(const std::function<Action()>& make)
{
    Registry& shared = registry();
    const std::lock_guard guard(shared.lock);
    if (Action action = make()) {
        id = shared.nextId++;
        shared.actions.emplace(id, std::move(action));
    }
}

CleanupOnTermination::~CleanupOnTermination()
{
    Registry& shared = registry();
    const std::lock_guard guard(shared.lock);
    shared.actions.erase(id);
}

QuitRoute::QuitRoute(std::function<void()> request) : request(std::move(request))
{
    Registry& shared = registry();
    const std::lock_guard guard(shared.lock);
    previous = shared.route;
    shared.route = this;
}

QuitRoute::~QuitRoute()
{
    Registry& shared = registry();
    const std::lock_guard guard(shared.lock);
    shared.route = previous;
}

bool beginTermination(int signalNumber)
{
    Registry& shared = registry();
    int none = 0;
    shared.signalNumber.compare_exchange_strong(none, signalNumber);
    // Under the lock, so that the route and what its request reaches outlive the call.
    const std::lock_guard guard(shared.lock);
    if (!shared.route)
        return false;
    shared.route->request();
    return true;
}

void endAfterTermination()
{
    Registry& shared = registry();
    shared.lock.lock();  // never released: nothing registers or unregisters any more
    for (auto it = shared.actions.rbegin(); it != shared.actions.rend(); ++it)
        it->second();
    std::_Exit(exitCodeForSignal(shared.signalNumber));
}
