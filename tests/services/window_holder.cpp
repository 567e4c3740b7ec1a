// Another program of the same user with a window open: started by the window
// tests, it opens a main window with the title given as its argument, says
// "ready", then follows its input: "title <text>" renames the window, "quit"
// (or the end of the input) closes it and ends the program.
#include <iostream>
#include <memory>
#include <string>

#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "runtime/ui/window.hpp"
#include "runtime/ui/window_titles.hpp"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    rt::ui::headless_driver ui;
    rt::ui::publish_window_titles(true);
    auto w = std::make_unique<rt::ui::window>("w_holder");
    rt::ui::window* held = w.get();
    w->set_title(argv[1]);
    if (rt::ui::open(std::move(w)) != 1) return 1;
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
        if (line.rfind("title ", 0) == 0) held->set_title(line.substr(6));
        std::cout << "ok" << std::endl;
    }
    return 0;
}
