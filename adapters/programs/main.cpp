// SPDX-License-Identifier: MIT
// main() of PROGRAM-CONVENTION: one checker's core under one judge's
// convention, chosen when the executable is built: CHECKER_CORE names the
// core's header, CHECKER_NAMESPACE its namespace, CHECKER_CONVENTION the
// convention.
#include "adapters/driver.h"
#include "checkers/version.h"
#include CHECKER_CORE

int main(int argc, char** argv) {
    return adapters::main(adapters::CHECKER_CONVENTION, CHECKER_NAMESPACE::judge, CHECKER_FORM_NAME,
                          checkers::version, argc, argv);
}
