// mirelo-import: reads a model file with assimp and writes its meshes as a mesh file, the file
// that the stand-in host's LOAD OBJECT reads (docs/host.md, "Model files").
//
//   mirelo-import [--answer FILE] MODEL MESHFILE
//
// Exit codes: 0 written, 1 the model cannot be imported (one line on standard error), 2 a bad
// command line. With --answer, FILE is written last, whole or not at all, holding "ok" or
// "error: REASON" instead of the line: for a caller that cannot wait for this process, as the
// runner under Wine, which starts it as a Linux program without its standard handles.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/import/supervised_import.h"

namespace {

int Usage() {
  std::fputs("usage: mirelo-import [--answer FILE] MODEL MESHFILE\n", stderr);
  return 2;
}

void Answer(const std::string& path, const std::string& text) {
  const std::string part = path + ".part";
  FILE* out = std::fopen(part.c_str(), "wb");
  if (out == nullptr) return;
  const bool ok = std::fputs(text.c_str(), out) >= 0;
  if (std::fclose(out) == 0 && ok) std::rename(part.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string answer;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--answer") == 0) {
    if (argc < 3) return Usage();
    answer = argv[2];
    first = 3;
  }
  if (argc - first != 2) return Usage();
  const std::string model = argv[first];
  std::string why;
  const bool ok = import::ImportSupervised(model, argv[first + 1], why);
  if (!answer.empty()) {
    Answer(answer, ok ? "ok\n" : "error: " + why + "\n");
  } else if (!ok) {
    std::fprintf(stderr, "mirelo-import: %s: error: %s\n", model.c_str(), why.c_str());
  }
  return ok ? 0 : 1;
}
