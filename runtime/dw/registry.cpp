/*
 * Keeps one process-wide map from lower-cased name to definition, with a mutex held around each
 * access. An entry arrives either as a finished definition or as a maker function; find_object
 * turns the second kind into the first on its first lookup and then hands out that same const
 * object. Replacing an entry leaves definitions already handed out alive, since their holders
 * share ownership.
 */
#include "runtime/dw/registry.hpp"

#include <algorithm>
#include <map>
#include <mutex>

namespace rt::dw {

namespace {

struct entry {
    std::shared_ptr<const dw_object> def;
    std::function<dw_object()> make;
};

std::string lower(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return r;
}

struct registry {
    std::mutex lock;
    std::map<std::string, entry> entries;
};

registry& the_registry() {
    // Built on the first call, so registrations made from static initialisers in other source
    // files find it ready.
    static registry r;
    return r;
}

}  // namespace

void register_object(dw_object def) {
    auto& r = the_registry();
    std::lock_guard g(r.lock);
    def.complete_layout();
    std::string key = lower(def.name);
    r.entries[key] = entry{std::make_shared<const dw_object>(std::move(def)), {}};
}

void register_object(std::string name, std::function<dw_object()> make) {
    auto& r = the_registry();
    std::lock_guard g(r.lock);
    r.entries[lower(name)] = entry{nullptr, std::move(make)};
}

std::shared_ptr<const dw_object> find_object(std::string_view name) {
    auto& r = the_registry();
    std::lock_guard g(r.lock);
    auto it = r.entries.find(lower(name));
    if (it == r.entries.end()) return nullptr;
    // The maker runs with the lock held, and std::mutex is not recursive, so it must not call back
    // into this registry.
    if (!it->second.def) {
        dw_object def = it->second.make();
        if (def.name.empty()) def.name = std::string(name);
        def.complete_layout();
        it->second.def = std::make_shared<const dw_object>(std::move(def));
    }
    return it->second.def;
}

bool object_registered(std::string_view name) {
    auto& r = the_registry();
    std::lock_guard g(r.lock);
    return r.entries.count(lower(name)) > 0;
}

std::vector<std::string> registered_names() {
    auto& r = the_registry();
    std::lock_guard g(r.lock);
    std::vector<std::string> names;
    names.reserve(r.entries.size());
    for (const auto& [name, e] : r.entries) names.push_back(name);
    return names;
}

}  // namespace rt::dw
