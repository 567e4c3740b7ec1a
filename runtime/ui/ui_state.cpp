/*
 * Runs the life of windows (opening, activation, focus, closing) and the queue of posted calls.
 * Event code runs in nested dispatch scopes: when the depth falls back to the base of the current
 * loop, posted calls run and the pointer is reset, and at depth 0 closed windows and pages are
 * destroyed. A closed window is therefore only set aside while event code is still running.
 * Handlers can close or destroy what a method is working on, so life tokens, phases and the focus
 * are checked again after events.
 */
#include "runtime/ui/ui_state.hpp"

#include <algorithm>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/tab.hpp"
#include "runtime/ui/user_object.hpp"
#include "runtime/ui/window_titles.hpp"

namespace rt::ui::detail {

// Searches depth first in the order of controls(), so a button nested in an earlier control wins
// over a later one directly in the holder. A flagged button that is hidden or unusable is passed
// over and the search goes on.
command_button* find_button(const object& holder, bool want_default) {
    for (control* c : holder.controls()) {
        if (auto* b = dynamic_cast<command_button*>(c)) {
            bool flag = want_default ? b->is_default() : b->is_cancel();
            if (flag && b->shown() && b->usable()) return b;
        }
        if (command_button* inner = find_button(*c, want_default)) return inner;
    }
    return nullptr;
}

ui_state& state() {
    static ui_state s;
    return s;
}

dispatch_scope::~dispatch_scope() {
    ui_state& s = state();
    --s.depth;
    // Inner scopes of one event do not drain the queue. A modal loop entered at depth 2 makes 2
    // its base, so an event handled there at depth 3 drains on its return to 2.
    if (s.depth == s.loop_base) {
        s.drain_posted();
        // The event is done: whatever pointer its script left shown goes.
        if (s.depth == s.loop_base && s.pointer != s.loop_pointer) set_pointer(s.loop_pointer);
    }
    // Inside a nested loop the outer event's code is still on the stack and may belong to a closed
    // window, so destruction waits for depth 0.
    if (s.depth == 0) s.collect_garbage();
}

loop_scope::loop_scope(bool waits_for_user)
    : saved_base_(state().loop_base),
      saved_draining_(state().draining),
      saved_return_value_(state().message.return_value),
      saved_pointer_(state().pointer),
      saved_loop_pointer_(state().loop_pointer) {
    state().loop_base = state().depth;
    // The loop may start from within a posted call, while the outer drain is running. With the
    // flag left on, calls posted inside this loop would wait until the loop ended.
    state().draining = false;
    state().loop_pointer = waits_for_user ? pointer_shape::arrow : state().pointer;
    set_pointer(state().loop_pointer);
}

loop_scope::~loop_scope() {
    state().loop_base = saved_base_;
    state().draining = saved_draining_;
    state().loop_pointer = saved_loop_pointer_;
    // Events run inside the loop may have set a return value of their own; the outer event gets
    // its own back.
    state().message.return_value = saved_return_value_;
    set_pointer(saved_pointer_);
}

void ui_state::user_input() {
    if (idle_ms > 0 && drv) drv->set_idle_timer(idle_ms);
}

bool ui_state::is_open_window(const window* w) const {
    for (const auto& p : windows)
        if (p.get() == w) return w->is_open();
    return false;
}

// Windows are appended as they open, so an open modal window blocks those before it, while windows
// opened later, such as from the dialog itself, stay usable.
bool ui_state::blocked_by_modal(const window* w) const {
    bool after = false;
    for (const auto& p : windows) {
        if (p.get() == w)
            after = true;
        else if (after && p->is_modal() && p->is_open())
            return true;
    }
    return false;
}

window* ui_state::topmost_visible() const {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        window* w = it->get();
        if (w->is_open() && w->visible()) return w;
    }
    return nullptr;
}

// The life token is taken now, so that the drain can tell whether the target still exists without
// touching it. A call without a target runs unconditionally.
void ui_state::post(const object* target, std::function<void()> fn) {
    posted_call p;
    p.target = target;
    if (target) p.life = target->life();
    p.fn = std::move(fn);
    posted.push_back(std::move(p));
}

void ui_state::drain_posted() {
    // A posted call that opens and leaves a dispatch scope comes back here. The flag leaves the
    // rest to the outer loop, which keeps the calls in order.
    if (draining) return;
    draining = true;
    while (!posted.empty()) {
        posted_call p = std::move(posted.front());
        posted.pop_front();
        if (p.target) {
            // An event posted to an object that is gone, or whose window has
            // closed meanwhile, is dropped, as the window's messages are.
            if (!alive(p.life)) continue;
            window* w = p.target->parent_window();
            if (!w || w->is_closed()) continue;
        }
        event_scope scope;
        p.fn();
    }
    draining = false;
}

void ui_state::collect_garbage() {
    // Destroying a window may post nothing and open nothing, but take them out
    // of the lists first all the same: their destructors run with the lists
    // in a consistent state.
    auto ws = std::move(closed_windows);
    auto ps = std::move(closed_pages);
    closed_windows.clear();
    closed_pages.clear();
    ps.clear();
    ws.clear();
}

long ui_state::open_window(std::unique_ptr<window> w, window* owner) {
    if (!drv || !w) return -1;
    window& ref = *w;
    // Without an explicit owner the active window becomes the owner, and finish_close uses this
    // link to close owned windows.
    if (ref.type_ != window_type::main) ref.owner_ = owner ? owner : active;
    ref.phase_ = window::phase::opening;
    ref.return_string_.clear();
    ref.return_object_ = nullptr;
    windows.push_back(std::move(w));
    // Holds the depth above 0, so a window closed by its own open event is set aside and its
    // result can still be read below.
    dispatch_scope scope;
    auto life = ref.life();
    drv->realize(ref);
    ref.realized_ = true;
    window_titles_changed();
    if (ref.timer_ms_ > 0) drv->set_timer(ref, ref.timer_ms_);
    ref.open();
    // The open event may already have closed the window. That still counts as opened (1), and a
    // response window hands over its result.
    if (!alive(life) || !ref.is_open()) {
        if (alive(life) && ref.is_response()) {
            message.string_parm = ref.return_string_;
            message.power_object_parm = ref.return_object_;
        }
        return 1;
    }
    ref.phase_ = window::phase::open;
    ref.resize(ref.width_, ref.height_);
    if (!ref.is_open()) return 1;
    drv->changed(ref);
    if (ref.visible_) show_first_time(ref);
    if (ref.is_response() && ref.is_open()) {
        ref.modal_ = true;
        loop_scope loop(true);
        // Calls posted by the open event run before the modal loop blocks; otherwise they would
        // wait for the next event. One of them may close the window, hence the check that follows.
        drain_posted();
        if (ref.is_open()) drv->run_modal(ref);
    }
    if (ref.is_response()) {
        message.string_parm = ref.return_string_;
        message.power_object_parm = ref.return_object_;
    }
    return 1;
}

// Activates the window on each showing, but settles the initial focus only once. A focus already
// set is kept and passed to the driver; otherwise the first control in tab order gets it.
void ui_state::show_first_time(window& w) {
    make_active(w);
    if (w.shown_once_ || !w.is_open()) return;
    w.shown_once_ = true;
    if (w.focus_) {
        drv->focus_changed(w, w.focus_);
        return;
    }
    auto seq = tab_sequence(w);
    if (!seq.empty()) move_focus(w, seq.front());
}

void ui_state::make_active(window& w) {
    if (active == &w) {
        drv->activate(w);
        return;
    }
    window* old = active;
    active = &w;
    drv->activate(w);
    if (old && is_open_window(old)) old->deactivate();
    // The deactivate handler may have activated another window or closed this one, and then
    // activate must not run.
    if (active == &w && w.is_open()) w.activate();
}

void ui_state::window_visibility_changed(window& w) {
    if (w.visible_) {
        show_first_time(w);
    } else if (active == &w) {
        active = nullptr;
        if (window* next = topmost_visible()) make_active(*next);
    }
}

void ui_state::window_resized(window& w, int width, int height) {
    // An unchanged size raises no resize event.
    if (w.width_ == width && w.height_ == height) return;
    w.width_ = width;
    w.height_ = height;
    w.resize(width, height);
}

void ui_state::window_moved(window& w, int x, int y) {
    w.x_ = x;
    w.y_ = y;
}

long ui_state::close_window(window& w) {
    if (!w.is_open()) return -1;
    if (w.phase_ == window::phase::closing) {
        // Asked again while its own close query runs (the save that the query
        // started closes the window): close now, without asking again.
        finish_close(w);
        return 1;
    }
    auto before = w.phase_;
    w.phase_ = window::phase::closing;
    dispatch_scope scope;
    auto life = w.life();
    long q = w.closequery();
    // The query itself may have closed the window through the closing branch above; the work is
    // then done.
    if (!alive(life) || w.phase_ == window::phase::closed) return 1;
    if (q == 1) {
        // A refused close returns the window to its earlier phase, opening or open. The result is
        // dropped so that a later plain close does not hand it out.
        w.phase_ = before;
        w.return_string_.clear();
        w.return_object_ = nullptr;
        return -1;
    }
    finish_close(w);
    return 1;
}

long ui_state::close_with_return(window& w, std::string result, object* obj) {
    if (!w.is_open()) return -1;
    // Stored before closing, because a response window's open_window reads the result as soon as
    // its modal loop ends.
    w.return_string_ = std::move(result);
    w.return_object_ = obj;
    return close_window(w);
}

void ui_state::finish_close(window& w) {
    if (w.phase_ == window::phase::closed) return;
    // Set before any event runs, so that a close handler that closes the window again changes
    // nothing.
    w.phase_ = window::phase::closed;
    // Windows opened from this one close with it.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        window* o = windows[i].get();
        if (o != &w && o->owner_ == &w && o->is_open()) finish_close(*o);
    }
    if (w.timer_ms_ > 0 && w.realized_) drv->set_timer(w, 0);
    {
        dispatch_scope scope;
        w.close();
    }
    w.focus_ = nullptr;
    if (w.realized_) {
        drv->unrealize(w);
        w.realized_ = false;
    }
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (it->get() == &w) {
            // Ownership moves to closed_windows instead of ending here, since the window's own
            // handlers may still be on the stack. collect_garbage destroys it later.
            closed_windows.push_back(std::move(*it));
            windows.erase(it);
            break;
        }
    }
    window_titles_changed();
    if (active == &w) {
        active = nullptr;
        if (window* next = topmost_visible()) make_active(*next);
    }
}

bool ui_state::move_focus(window& w, control* target) {
    control* old = w.focus_;
    if (old == target) return true;
    if (old) {
        auto old_life = old->life();
        // A control that refuses to commit its edit keeps the focus, and the move fails.
        if (!old->commit_edit()) return false;
        if (!w.is_open()) return false;
        if (!alive(old_life)) old = nullptr;
        // The commit may have moved the focus itself (a check that failed).
        if (w.focus_ != old) return w.focus_ == target;
    }
    auto target_life = target ? target->life() : std::weak_ptr<const object*>();
    // The focus is recorded before the events, so handlers see the new state. If losefocus moves
    // it again or destroys the target, getfocus is skipped.
    w.focus_ = target;
    if (w.realized_) drv->focus_changed(w, target);
    if (old) old->losefocus();
    if (target && alive(target_life) && w.focus_ == target) target->getfocus();
    return true;
}

// Clears the focus without committing an edit or raising losefocus.
void ui_state::drop_focus(control& c) {
    window* w = c.parent_window();
    if (!w || !w->focus_) return;
    // The focus sits in c or inside it (a page being hidden).
    for (object* p = w->focus_; p; p = p->parent()) {
        if (p == &c) {
            w->focus_ = nullptr;
            if (w->realized_ && drv) drv->focus_changed(*w, nullptr);
            return;
        }
    }
}

namespace {

void collect_tab_order(const object& holder, std::vector<control*>& out) {
    std::vector<control*> cs;
    for (control* c : holder.controls()) {
        // A hidden or disabled holder is left out together with everything inside it.
        if (c->visible() && c->enabled()) cs.push_back(c);
    }
    std::stable_sort(cs.begin(), cs.end(), [](control* a, control* b) {
        // Holders without a tab order of their own keep their place by
        // creation order after the numbered controls.
        int ta = a->tab_order() > 0 ? a->tab_order() : 1 << 30;
        int tb = b->tab_order() > 0 ? b->tab_order() : 1 << 30;
        return ta < tb;
    });
    for (control* c : cs) {
        if (auto* t = dynamic_cast<tab*>(c)) {
            // The tab control itself comes before the controls of its page, and only the page
            // shown contributes.
            if (c->tab_order() > 0) out.push_back(c);
            for (user_object* page : t->pages())
                if (t->page_shown(*page)) collect_tab_order(*page, out);
            continue;
        }
        if (dynamic_cast<user_object*>(c)) {
            // A user object is no stop itself; its controls take its place in the sequence,
            // ordered among themselves.
            collect_tab_order(*c, out);
            continue;
        }
        if (c->tab_order() > 0 && c->takes_focus()) out.push_back(c);
    }
}

}  // namespace

std::vector<control*> ui_state::tab_sequence(window& w) const {
    std::vector<control*> out;
    collect_tab_order(w, out);
    return out;
}

}  // namespace rt::ui::detail
