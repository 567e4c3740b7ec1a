// clockin: the time clock on the Qt front end.
#include "programs/clockin/clockin.hpp"
#include "programs/run_application.hpp"

int main(int argc, char** argv) {
    return run_application<clockin>(argc, argv, clockin_register_classes);
}
