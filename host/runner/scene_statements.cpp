// The scene statements as one list of forms, gathered from the families' tables (display and
// cameras, objects and limbs, models, terrain matrices, vector values), and the record of what they
// made. Every statement checks that the scene functions it calls exist and that the numbers it
// is given name what it needs, so that no script can make the stand-in host read past its data.
#include "host/runner/scene_statements.h"

#include "host/runner/scene_forms.h"

namespace runner {
namespace {

// The families in the order their forms are listed.
const std::vector<Form>* const kFamilies[] = {&kDisplayAndCameraForms, &kObjectForms, &kModelForms,
                                              &kMatrixForms, &kValueForms};

}  // namespace

SceneObject* SceneRecord::FindObject(int number) {
  for (SceneObject& o : objects) {
    if (o.number == number) return &o;
  }
  return nullptr;
}

SceneMatrix* SceneRecord::FindMatrix(int number) {
  for (SceneMatrix& m : matrices) {
    if (m.number == number) return &m;
  }
  return nullptr;
}

Scene::Scene(const host::Runtime& runtime) {
  state_.setup = host::SetupSceneOf(runtime);
  state_.camera = host::CameraSceneOf(runtime);
  state_.vectors = host::VectorsSceneOf(runtime);
  state_.basic3d = host::Basic3DSceneOf(runtime);
  state_.matrix = host::MatrixSceneOf(runtime);
}

std::vector<std::pair<std::string, std::string>> Scene::Forms() const {
  std::vector<std::pair<std::string, std::string>> forms;
  for (const std::vector<Form>* family : kFamilies) {
    for (const Form& form : *family) forms.emplace_back(form.words, form.letters);
  }
  return forms;
}

bool Scene::Run(const std::string& words, const std::string& letters,
                const std::vector<Argument>& arguments, std::string& why) {
  for (const std::vector<Form>* family : kFamilies) {
    for (const Form& form : *family) {
      if (words == form.words && letters == form.letters) {
        return form.run(state_, Values{arguments}, why);
      }
    }
  }
  why = "no scene statement " + words + " with the parameters " + letters;
  return false;
}

}  // namespace runner
