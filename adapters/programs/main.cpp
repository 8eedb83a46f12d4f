// main() of PROGRAM-CONVENTION: one checker's core under one judge's
// convention, chosen when the executable is built.
#include "driver.h"
#include "run.h"

int main(int argc, char** argv) {
    return adapters::main(adapters::CHECKER_CONVENTION, CHECKER_NAMESPACE::judge, CHECKER_FORM_NAME,
                          CHECKER_VERSION, argc, argv);
}
