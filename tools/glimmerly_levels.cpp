// glimmerly-levels: checks level catalogues for level designers.
//
//   glimmerly-levels validate FILE
//
// FILE is a catalogue document (an object with "levels"; what the checks accept is in
// docs/LEVELS.md). Every problem is printed with
// the level's place and name. Exit 0 when every level is playable, 1 otherwise, 2 with
// the usage on a bad command line or an unreadable file.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/util.h"
#include "play/level.h"

namespace {

int usage() {
    std::cerr << "usage: glimmerly-levels validate FILE\n"
                 "  FILE: a level catalogue document, an object with \"levels\"\n";
    return 2;
}

int validate(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << path << ": cannot be read\n";
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    auto document = engine::parseJson(text.str());
    if (!document) {
        std::cout << path << ": not a JSON document\n";
        return 1;
    }
    auto problems = glimmerly::validateCatalogueDocument(*document);
    for (const auto& problem : problems) {
        std::cout << (problem.place == 0 ? path + ": " : std::string()) << problem.describe() << "\n";
    }
    if (!problems.empty()) return 1;
    std::cout << path << ": " << (*document)["levels"].size() << " levels, all playable\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "validate") return usage();
    return validate(argv[2]);
}
