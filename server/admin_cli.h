#pragma once

// `glimmerly-server admin ...`: the operator's command line. It works on the database
// directly (the servers may be running or not); the running servers pick up each action
// from the event log within a second.

#include <string>
#include <vector>

namespace glimmerly::server {

// args: what follows "admin". The exit status: 0 done, 1 failed, 2 a bad command line.
int runAdmin(const std::vector<std::string>& args);

}  // namespace glimmerly::server
