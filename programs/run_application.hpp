// The life of a desktop program on the Qt front end: its application object
// is created, opened with the command line, runs until its last window
// closes, then closes and is destroyed. A script that fails leaves its work
// unfinished (a document or a sale half entered): the error is shown in
// w_system_error and the program ends rather than going on in that state.
#pragma once

#include <exception>
#include <string>

#include "modules/base/main/w_system_error.hpp"
#include "runtime/qt/qt_driver.hpp"

template <class Application>
int run_application(int argc, char** argv, void (*register_classes)()) {
    rt::qt::qt_driver driver(argc, argv);
    register_classes();
    std::string commandline;
    for (int i = 1; i < argc; ++i) commandline += (i > 1 ? " " : "") + std::string(argv[i]);

    Application app;
    app.create();
    int rc = 0;
    try {
        if (app.open(commandline)) rc = driver.run();
    } catch (const std::exception& e) {
        error_info = {.number = 1, .text = e.what(), .object = "", .objectevent = ""};
        app.systemerror();
        rc = 1;
    }
    app.close();
    app.destroy();
    return rc;
}
