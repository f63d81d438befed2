#pragma once

#include <string>
#include <string_view>

#include "support/pty_session.hpp"

namespace testing_support {

std::u32string Widen(std::string_view ascii);

// Whether any row of the screen holds `text`.
bool Shows(const PtySession& session, std::u32string_view text);

// From the menu: C, both answers each with Enter, Y, and back at the menu.
void Configure(PtySession& session, std::string_view host, std::string_view module);

}  // namespace testing_support
