/*
 * Makes a throwaway certificate authority and a server certificate signed by it, by running
 * openssl through the shell.
 */
#include "test_ca.h"

#include <fstream>

#include "test_app.h"

namespace testing_support {

TestCa::TestCa(const std::filesystem::path& dir)
    : caCertificate(dir / "ca.pem"), certificate(dir / "server.pem"), key(dir / "server-key.pem") {
    std::filesystem::create_directories(dir);
    const std::string d = dir.string();
    // Clients match an address against the IP entries here, not against the subject's common name.
    std::ofstream(dir / "san.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
    const std::string quiet = " 2>&1";
    // The order matters: the third command signs the second's request with the first's key and
    // certificate.
    const std::string commands[] = {
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=Glimmerly-Test-CA"
        " -keyout " + d + "/ca-key.pem -out " + caCertificate.string(),
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 -keyout " + key.string() +
            " -out " + d + "/server.csr",
        "openssl x509 -req -in " + d + "/server.csr -CA " + caCertificate.string() + " -CAkey " + d +
            "/ca-key.pem -CAcreateserial -days 2 -extfile " + d + "/san.ext -out " + certificate.string(),
    };
    // The first failure returns early and leaves made false.
    for (const auto& command : commands) {
        if (runProgram(command + quiet).status != 0) return;
    }
    made = true;
}

}  // namespace testing_support
