// pos: the point-of-sale program on the Qt front end.
#include <exception>
#include <string>

#include "modules/base/w_system_error.hpp"
#include "programs/pos/pos.hpp"
#include "runtime/qt/qt_driver.hpp"

int main(int argc, char** argv) {
    rt::qt::qt_driver driver(argc, argv);
    pos_register_classes();
    std::string commandline;
    for (int i = 1; i < argc; ++i) commandline += (i > 1 ? " " : "") + std::string(argv[i]);

    pos app;
    app.create();
    int rc = 0;
    // A script that fails leaves its work unfinished (a sale half entered):
    // the error is shown and the program ends rather than going on in that state.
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
