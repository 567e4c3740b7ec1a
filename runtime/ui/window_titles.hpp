// The titles of the open top-level windows, published for the other programs
// of this user on this machine, so that a program can tell whether a window
// with a given title is open anywhere (the back-office program refuses to
// run twice).
//
// Each process keeps one small file in a private folder of the user
// ($XDG_RUNTIME_DIR/tavrel-windows, else /tmp/tavrel-windows-<uid>; mode
// 0700, owned by the user, anything else is neither written nor read): its
// first line names the process, its start time and its desktop (the X
// display without its screen number, or the Wayland display), every further
// line one title. A window counts only on the desktop of the one who looks. The runtime rewrites the file
// (atomically) when a window opens, closes or changes its title, and removes it when no window is left and at
// exit. A file whose process has ended, or whose number now belongs to
// another process, is ignored and removed by the next reader.
// TAVREL_WINDOW_TITLES, when it names an absolute folder, takes the place of
// both folders: programs started with it see only one another (each test
// runs in a space of its own, beside the user's running programs).
#pragma once

#include <cstdint>
#include <string_view>

namespace rt::ui {

// On by default. The headless driver switches it off, so that tests running
// side by side never see one another's windows; a test that needs another
// process's windows switches it on there.
void publish_window_titles(bool on);
bool publishing_window_titles();

// A number greater than 0 naming an open top-level window (any type but a
// child window, shown or hidden) whose title is exactly `title`, in this
// process or in another program of this user on this machine and desktop; 0
// when there is none. The number means nothing beyond that.
std::int64_t find_top_level_window(std::string_view title);

namespace detail {
// The set of open windows or a title changed: rewrites this process's file.
void window_titles_changed();
}  // namespace detail

}  // namespace rt::ui
