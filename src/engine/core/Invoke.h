#pragma once
// Named delayed actions in scaled game time, scheduled and cancelled by name per
// component.

#include <functional>
#include <string>
#include <vector>

namespace pf {

class Component;

class InvokeRunner {
public:
    void Schedule(Component* owner, const std::string& name, float delay, float repeatRate,
                  std::function<void()> action);
    void Cancel(Component* owner, const std::string& name);
    void CancelAll(Component* owner);
    bool IsPending(const Component* owner, const std::string& name) const;
    bool IsPending(const Component* owner) const;
    size_t count() const { return entries_.size(); }

    // Runs the actions that are due, in the order they fall due.
    void Run();

private:
    struct Entry {
        Component* owner;
        std::string name;
        double due;
        float repeatRate;  // <= 0: once
        std::function<void()> action;
        uint64_t order;
        bool cancelled = false;
    };
    std::vector<Entry> entries_;
    uint64_t nextOrder_ = 0;
    bool running_ = false;
};

}  // namespace pf
