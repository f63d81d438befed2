/*
 * Builds the installer's command line: its path alone, with no arguments.
 */
#include "support/pty_session.hpp"

namespace testing_support {

std::vector<std::string> ProgramUnderTest() { return {QUIMBREL_INSTALL_PATH}; }

}  // namespace testing_support
