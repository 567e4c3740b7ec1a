/*
 * Keeps named steps in one list for the whole process, filled by registration and run in order.
 */
#include "modules/base/main/after_sign_in.hpp"

#include <vector>

#include "runtime/ui/window.hpp"

namespace base {

namespace {

struct step_entry {
    std::string name;
    std::function<void(rt::ui::window&)> step;
};

std::vector<step_entry>& steps() {
    static std::vector<step_entry> all;
    return all;
}

}  // namespace

void register_after_sign_in(const std::string& name, std::function<void(rt::ui::window&)> step) {
    for (step_entry& s : steps())
        if (s.name == name) {
            // The new step takes the old one's place in the order.
            s.step = std::move(step);
            return;
        }
    steps().push_back({name, std::move(step)});
}

void run_after_sign_in(rt::ui::window& main) {
    // A copy, so a step that registers another cannot invalidate this loop.
    const std::vector<step_entry> now = steps();
    for (const step_entry& s : now) {
        if (!main.is_open()) return;
        s.step(main);
    }
}

}  // namespace base
