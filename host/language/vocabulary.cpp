// Builtins by name, and the typed reading of their arguments.
#include "host/language/vocabulary.h"

#include <sstream>

namespace language {

// k counts from 0 and the message from 1. Nothing here checks k against count(), so it must be
// below it.
int32_t Call::Int(size_t k) const {
  return ConvertTo(arguments[k], Type::kInteger, place,
                   "argument " + std::to_string(k + 1) + " of " + builtin.name)
      .integer;
}

float Call::Float(size_t k) const {
  return ConvertTo(arguments[k], Type::kFloat, place,
                   "argument " + std::to_string(k + 1) + " of " + builtin.name)
      .real;
}

// Returns a reference into the call's arguments, valid only as long as they are. It therefore
// tests the type itself instead of using ConvertTo, whose result would be a temporary.
const std::string& Call::String(size_t k) const {
  if (arguments[k].type != Type::kString) {
    language::Fail(place, "type mismatch: argument " + std::to_string(k + 1) + " of " +
                              builtin.name + " takes a string, not " + TypeName(arguments[k].type));
  }
  return arguments[k].text;
}

void Call::Fail(const std::string& reason) const { language::Fail(place, reason); }

bool Vocabulary::Add(Builtin builtin) {
  for (const Builtin& b : builtins_) {
    if (b.name == builtin.name) return false;
  }
  // Splits the name at white space, so "MAKE OBJECT SPHERE" gives three words for Match to compare
  // with one token each.
  std::istringstream words(builtin.name);
  std::string word;
  while (words >> word) builtin.words.push_back(word);
  // Appending to a deque leaves its elements where they are, so pointers already given out by Find
  // and Match stay valid.
  builtins_.push_back(std::move(builtin));
  return true;
}

const Builtin* Vocabulary::Find(const std::string& name) const {
  for (const Builtin& b : builtins_) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

bool Vocabulary::Extend(const std::string& name, const std::vector<int>& counts,
                        std::function<Value(const Call&)> run) {
  for (Builtin& b : builtins_) {
    if (b.name != name) continue;
    // Copied before the new counts are appended below; otherwise the wrapper would send those
    // calls to the old function as well.
    const std::vector<int> own = b.counts;
    std::function<Value(const Call&)> ownRun = std::move(b.run);
    // The earlier counts take precedence. If a builtin takes 2 and is extended by 4, two arguments
    // still run the old function and four run the new one. Extending again wraps this wrapper.
    b.run = [own, ownRun, run](const Call& c) {
      for (int count : own) {
        if (static_cast<size_t>(count) == c.count()) return ownRun(c);
      }
      return run(c);
    };
    b.counts.insert(b.counts.end(), counts.begin(), counts.end());
    b.isStatement = true;
    return true;
  }
  return false;
}

const Builtin* Vocabulary::Match(const std::vector<Token>& tokens, size_t at,
                                 size_t& length) const {
  const Builtin* best = nullptr;
  length = 0;
  for (const Builtin& b : builtins_) {
    // Skipping names no longer than the best match makes the longest win whatever the order of
    // adding. The second test keeps the comparison within the tokens.
    if (b.words.size() <= length || at + b.words.size() > tokens.size()) continue;
    bool same = true;
    for (size_t k = 0; k < b.words.size() && same; ++k) {
      const Token& t = tokens[at + k];
      same = t.kind == TokenKind::kWord && t.text == b.words[k] &&
             (k == 0 || t.place.line == tokens[at].place.line);
    }
    if (same) {
      best = &b;
      length = b.words.size();
    }
  }
  return best;
}

// True promises no match, since Match may still fail on the words that follow.
bool Vocabulary::StartsName(const std::string& word) const {
  for (const Builtin& b : builtins_) {
    if (b.words.front() == word) return true;
  }
  return false;
}

std::string Counts(const std::vector<int>& counts) {
  std::string text;
  for (size_t i = 0; i < counts.size(); ++i) {
    // For {1, 2, 3}, i = 1 puts ", " and i = 2, the last, puts " or ", giving "1, 2 or 3".
    if (i > 0) text += i + 1 == counts.size() ? " or " : ", ";
    text += std::to_string(counts[i]);
  }
  return text;
}

}  // namespace language
