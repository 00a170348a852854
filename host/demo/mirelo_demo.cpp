// `make demo`: runs a scene script in the stand-in runtime with Mirelo.dll bound, then renders
// the current camera's view (or --camera N's) by picking every pixel, writes the picture and,
// on request, the hit map, and prints what was hit and the time per pick.
// Exit codes: 0 done, 1 bad command line, 2 scene script error, 3 cannot load the runtime or
// the plug-in (or it lacks a command the demo needs), 4 cannot write an output.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/demo/pick_map.h"
#include "host/demo/pick_map_output.h"
#include "host/language/program_runner.h"
#include "host/runner/plugin_scene.h"
#include "host/runner/source_file.h"

namespace {

const char kUsage[] =
    "usage: mirelo-demo [--size WxH] [--out PICTURE.png] [--hits HITS.json] [--camera N] "
    "SCENE\n"
    "  Runs SCENE, then picks every pixel of the camera's view at W x H (default 320x240):\n"
    "  the display, the camera's view rectangle and its aspect are set to the picture.\n";

bool ReadSize(const std::string& text, int& width, int& height) {
  char tail = 0;
  return std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) == 2 && width > 0 &&
         height > 0 && width <= 4096 && height <= 4096;
}

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "mirelo-demo: %s\n", message.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 320, height = 240, camera = -1;
  std::string picture = "pickmap.png", hits, scene;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue =
        arg == "--size" || arg == "--out" || arg == "--hits" || arg == "--camera";
    if (takesValue && i + 1 == argc) return Fail(1, arg + " needs a value\n" + kUsage);
    if (arg == "--size") {
      if (!ReadSize(argv[++i], width, height)) return Fail(1, "bad size " + std::string(argv[i]));
    } else if (arg == "--out") {
      picture = argv[++i];
    } else if (arg == "--hits") {
      hits = argv[++i];
    } else if (arg == "--camera") {
      camera = std::atoi(argv[++i]);
    } else if (scene.empty() && arg.rfind("--", 0) != 0) {
      scene = arg;
    } else {
      return Fail(1, "unexpected argument " + arg + "\n" + kUsage);
    }
  }
  if (scene.empty()) return Fail(1, std::string("no scene\n") + kUsage);

  std::string text;
  std::string unread;
  if (!runner::ReadSourceFile(scene, text, unread)) {
    return Fail(2, scene + ": error: cannot read the script: " + unread);
  }

  host::Runtime runtime;
  if (runtime.plugin() == nullptr || !runtime.error().empty()) {
    return Fail(3, "cannot load the plug-in: " + runtime.error());
  }
  runner::PluginScene runner(runtime);
  std::string why;
  if (!runner.Load(why)) return Fail(3, "cannot use the plug-in: " + why);
  language::ProgramOptions script;
  script.scales = language::Scales::kFactors;
  script.dialect = language::Dialect::kScript;
  std::string message;
  if (!language::RunProgram(runner, scene, text, script, nullptr, message)) return Fail(2, message);

  const host::CameraScene cameras = host::CameraSceneOf(runtime);
  if (camera < 0) camera = cameras.current();
  if (cameras.exists(camera) == 0)
    return Fail(2, "camera " + std::to_string(camera) + " does not exist");
  host::SetupSceneOf(runtime).setDisplaySize(width, height);
  cameras.setView(camera, 0, 0, width, height);
  cameras.setAspect(camera, float(width) / float(height));

  demo::PickMap map;
  if (!demo::MakePickMap(runner, camera, width, height, map, why)) return Fail(3, why);
  // The command that made the picture, without where it wrote its files.
  std::string command = "mirelo-demo";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--out" || arg == "--hits") && i + 1 < argc) {
      ++i;
    } else {
      command += " " + arg;
    }
  }
  const std::vector<std::string> legend = {"colour: an object, its limbs lighter in turn",
                                           "green: terrain; sky: nothing hit",
                                           "black cross: an object's centre (ZR CONVERT 3D TO 2D)",
                                           "shade: the normal of ZR GET PICK POLY", command};
  if (!demo::WritePicture(map, picture, legend)) return Fail(4, "cannot write " + picture);
  if (!hits.empty() && !demo::WriteHits(map, hits)) return Fail(4, "cannot write " + hits);
  demo::PrintSummary(map, stdout);
  std::printf("  picture: %s\n", picture.c_str());
  return 0;
}
