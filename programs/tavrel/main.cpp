// tavrel: the back-office program on the Qt front end.
#include <exception>
#include <string>

#include "modules/base/w_system_error.hpp"
#include "programs/tavrel/tavrel.hpp"
#include "runtime/qt/qt_driver.hpp"

int main(int argc, char** argv) {
    rt::qt::qt_driver driver(argc, argv);
    tavrel_register_classes();
    std::string commandline;
    for (int i = 1; i < argc; ++i) commandline += (i > 1 ? " " : "") + std::string(argv[i]);

    tavrel app;
    app.create();
    int rc = 0;
    // A script that fails leaves its work unfinished: the error is shown and
    // the program ends rather than going on in that state.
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
