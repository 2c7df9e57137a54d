#pragma once

// A certificate authority made for one test with the openssl program, and a certificate it
// signed for 127.0.0.1 and localhost: what a TLS test checks the server's answers against.

#include <filesystem>

namespace testing_support {

struct TestCa {
    explicit TestCa(const std::filesystem::path& dir);

    std::filesystem::path caCertificate, certificate, key;
    bool made = false;  // false when openssl failed
};

}  // namespace testing_support
