// pos: the point-of-sale program on the Qt front end.
#include "programs/pos/pos.hpp"
#include "programs/run_application.hpp"

int main(int argc, char** argv) {
    return run_application<pos>(argc, argv, pos_register_classes);
}
