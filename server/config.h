#pragma once

// The server's options, each from the command line, the environment or a configuration
// file (JSON): the command line wins over the environment, the environment over the file.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/companion_server.h"

namespace glimmerly::server {

struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Environment = std::function<const char*(const char* name)>;

// Throws ConfigError naming the option at fault.
ServerOptions loadOptions(const std::vector<std::string>& args, const Environment& environment);
std::string usage();

}  // namespace glimmerly::server
