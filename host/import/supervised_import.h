// The import run in a child process with limits on its memory and processor time, so that a
// file that makes the import library fault, loop or allocate without end gives an error too.
#pragma once

#include <string>

namespace import {

constexpr unsigned kMostSeconds = 60;                  // processor time
constexpr unsigned long long kMostBytes = 4ull << 30;  // address space

// Imports the model and writes its mesh file to `output` (whole or not at all); false with the
// reason.
bool ImportSupervised(const std::string& model, const std::string& output, std::string& why);

}  // namespace import
