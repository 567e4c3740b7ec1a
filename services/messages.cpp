#include "services/messages.hpp"

#include <utility>

namespace services {
namespace {

message_hook& current_message_hook() {
    static message_hook hook;
    return hook;
}

yield_hook& current_yield_hook() {
    static yield_hook hook;
    return hook;
}

}  // namespace

int show_message(std::string_view title, std::string_view text, icon i, buttons b) {
    const auto& hook = current_message_hook();
    if (!hook) return 1;
    return hook(message_box{std::string(title), std::string(text), i, b});
}

void yield_events() {
    const auto& hook = current_yield_hook();
    if (hook) hook();
}

message_hook set_message_hook(message_hook hook) {
    return std::exchange(current_message_hook(), std::move(hook));
}

yield_hook set_yield_hook(yield_hook hook) {
    return std::exchange(current_yield_hook(), std::move(hook));
}

}  // namespace services
