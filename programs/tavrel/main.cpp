// tavrel: the back-office program on the Qt front end.
#include "programs/run_application.hpp"
#include "programs/tavrel/tavrel.hpp"

int main(int argc, char** argv) {
    return run_application<tavrel>(argc, argv, tavrel_register_classes);
}
