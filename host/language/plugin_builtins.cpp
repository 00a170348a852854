// Calling the plug-in's rows from a program. When the command words have several rows, the
// arguments choose as they choose among any forms (form_choice.h): the number of arguments,
// then the most arguments whose type is the parameter's own; a remaining tie goes to the row
// listed first. Arguments are converted to the parameter's type as an assignment converts them.
#include "host/language/plugin_builtins.h"

#include <map>

#include "host/common/float_bits.h"
#include "host/language/form_choice.h"

namespace language {
namespace {

Value CallRow(runner::PluginScene& runner, const std::string& file,
              const std::vector<const runner::CommandRow*>& rows, const Call& c) {
  std::vector<std::string> forms;
  for (const runner::CommandRow* row : rows) forms.push_back(row->parameters);
  const runner::CommandRow& row = *rows[ChooseForm(c, forms)];
  uint32_t slots[runner::kMaxSlots] = {};
  for (size_t k = 0; k < row.parameters.size(); ++k) {
    slots[k] = row.parameters[k] == 'L' ? static_cast<uint32_t>(c.Int(k)) : BitsOf(c.Float(k));
  }
  const runner::CallValue result = runner.CallAt(row, slots, file, c.place.line);
  if (result.letter == 'L') return Value::Integer(result.integer);
  if (result.letter == 'O') return Value::Float(static_cast<float>(result.real));
  return Value();
}

}  // namespace

void AddPluginBuiltins(Vocabulary& vocabulary, runner::PluginScene& runner,
                       const std::string& file) {
  std::map<std::string, std::vector<const runner::CommandRow*>> byWords;
  std::vector<std::string> order;
  for (const runner::CommandRow& row : runner.commands()) {
    if (byWords.count(row.words) == 0) order.push_back(row.words);
    byWords[row.words].push_back(&row);
  }
  for (const std::string& words : order) {
    const std::vector<const runner::CommandRow*> rows = byWords[words];
    Builtin builtin;
    builtin.name = words;
    for (const runner::CommandRow* row : rows) {
      builtin.counts.push_back(static_cast<int>(row->parameters.size()));
      builtin.hasResult = builtin.hasResult || row->result != 0;
    }
    runner::PluginScene* r = &runner;
    builtin.run = [r, file, rows](const Call& c) { return CallRow(*r, file, rows, c); };
    vocabulary.Add(std::move(builtin));
  }
}

}  // namespace language
