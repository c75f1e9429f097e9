#pragma once

// Standard types only: the Windows implementation is compiled without Qt.
#include <optional>
#include <string>

// Seals data so that only the current user of this machine can open it again.
// keyFolder is where a platform without a user keystore keeps its key file.
namespace DataProtection {

std::optional<std::string> protect(const std::string &plain, const std::string &keyFolder);
std::optional<std::string> unprotect(const std::string &sealed, const std::string &keyFolder);

} // namespace DataProtection
