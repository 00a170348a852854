// Each statement's forms grouped by their words, as one builtin or as more forms of the
// runtime's command of the same words.
#include "host/language/stand_in_statements.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/language/form_choice.h"

namespace language {

void AddStandInStatements(Vocabulary& vocabulary, runner::PluginScene& runner) {
  std::vector<std::string> order;
  std::map<std::string, std::vector<std::string>> formsOf;
  for (const auto& [words, letters] : runner.SceneForms()) {
    if (formsOf.count(words) == 0) order.push_back(words);
    formsOf[words].push_back(letters);
  }
  for (const std::string& words : order) {
    const std::vector<std::string> forms = formsOf[words];
    runner::PluginScene* r = &runner;
    auto run = [r, words, forms](const Call& c) {
      std::string why;
      if (!r->RunScene(words, forms[ChooseForm(c, forms)], ArgumentsOf(c), why)) c.Fail(why);
      return Value();
    };
    std::vector<int> counts;
    for (const std::string& form : forms) {
      const int count = static_cast<int>(form.size());
      if (std::find(counts.begin(), counts.end(), count) == counts.end()) counts.push_back(count);
    }
    const Builtin* own = vocabulary.Find(words);
    if (own == nullptr) {
      vocabulary.AddStatement(words, counts, run);
      continue;
    }
    // The runtime's command keeps its own numbers of arguments; the stand-in adds the others.
    std::vector<int> more;
    for (int count : counts) {
      if (std::find(own->counts.begin(), own->counts.end(), count) == own->counts.end()) {
        more.push_back(count);
      }
    }
    vocabulary.Extend(words, more, run);
  }
}

}  // namespace language
