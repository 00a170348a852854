// Where the evaluator keeps values: variables by scope, arrays, and the fields of records.
#include "host/language/evaluator.h"

namespace language {
namespace {

// Most elements one array may hold, so that a DIM cannot take all memory.
constexpr long long kMostElements = 1 << 20;

// Gives the sizes joined by commas, as "3, 4"; the callers put the parentheses around them in
// their messages.
std::string Dimensions(const std::vector<int32_t>& sizes) {
  std::string text;
  for (size_t k = 0; k < sizes.size(); ++k) text += (k == 0 ? "" : ", ") + std::to_string(sizes[k]);
  return text;
}

}  // namespace

// Looks a name up in order: a declared local of the function running (or of the main program)
// skips globals_, so it hides a global of the same name. Any other name is tried in globals_
// first, then in the scope itself, and is created there when neither has it.
Value& Evaluator::Variable(const std::string& name) {
  const Function* function = functionsRunning_.empty() ? nullptr : functionsRunning_.back();
  const Declarations& locals = function != nullptr ? function->locals : program_.mainLocals;
  const auto local = locals.find(name);
  if (local == locals.end()) {
    const auto global = globals_.find(name);
    if (global != globals_.end()) return global->second;
  }
  Variables& scope = frames_.empty() ? mainVariables_ : frames_.back();
  auto found = scope.find(name);
  if (found != scope.end()) return found->second;
  // A declared type wins over the one the name gives; a type taken from the name alone carries no
  // record.
  const TypeRef type = local != locals.end() ? local->second : TypeRef{TypeOfName(name), nullptr};
  return scope.emplace(name, Value::Initial(type)).first->second;
}

void Evaluator::Assign(const std::string& name, const Value& value, const Place& place) {
  Value& slot = Variable(name);
  // The slot's present value is the model for the conversion, so Variable has to create a missing
  // variable with its initial value first.
  slot = ConvertLike(value, slot, place, name);
}

void Evaluator::Assign(const Expression& target, const Value& value, const Place& place) {
  // The value is already evaluated when the target's indices are, since it comes in as an
  // argument.
  Value& slot = Slot(target);
  // Spells the target for a conversion error: field X of an element of A becomes "A().X", without
  // the indices.
  std::string what = target.name + (target.kind == Expression::Kind::kElement ? "()" : "");
  for (const std::string& field : target.fields) what += "." + field;
  slot = ConvertLike(value, slot, place, what);
}

Evaluator::Array& Evaluator::ArrayNamed(const std::string& name, const Place& place) {
  const auto found = arrays_.find(name);
  if (found == arrays_.end()) Fail(place, "array " + name + " is not dimensioned");
  return found->second;
}

// A DIM of a new array makes it; a DIM of one that exists resizes it, keeping the elements
// whose indices it still has.
void Evaluator::Dim(const Statement& s) {
  // The new array is built aside and stored last, so a DIM that fails leaves the old one as it
  // was.
  Array array;
  array.element = s.type;
  long long count = 1;
  for (const ExpressionPtr& size : s.values) {
    const int32_t n =
        ConvertTo(Evaluate(*size), Type::kInteger, size->place, "a DIM's size").integer;
    if (n < 0) Fail(size->place, "an array's size is 0 or more, not " + std::to_string(n));
    // A size n holds n + 1 elements, so sizes 3 and 4 make 4 * 5 = 20. Checking the limit after
    // each factor also keeps the product from overflowing: at most 2^20 times 2^31.
    count *= static_cast<long long>(n) + 1;
    if (count > kMostElements) {
      Fail(s.place, "array " + s.name + " would hold more than " + std::to_string(kMostElements) +
                        " elements");
    }
    array.sizes.push_back(n);
  }
  session_.Work(s.place, count);
  array.elements.assign(static_cast<size_t>(count), Value::Initial(s.type));
  const auto old = arrays_.find(s.name);
  if (old != arrays_.end()) {
    const Array& before = old->second;
    // A resize may change only the sizes; the element type, the record and the number of
    // dimensions must match.
    if (before.element.base != s.type.base || before.element.record != s.type.record ||
        before.sizes.size() != array.sizes.size()) {
      Fail(s.place, "array " + s.name + " is already dimensioned as (" + Dimensions(before.sizes) +
                        ") of another type or shape");
    }
    // Walk the old indices; copy each element that fits the new sizes.
    std::vector<int32_t> index(before.sizes.size(), 0);
    for (const Value& element : before.elements) {
      size_t at = 0;
      bool fits = true;
      for (size_t d = 0; d < index.size(); ++d) {
        fits = fits && index[d] <= array.sizes[d];
        // The position is worked out with the new sizes: going from (1, 2) to (2, 3), index (1, 2)
        // moves from 1 * 3 + 2 = 5 to 1 * 4 + 2 = 6. It is used only when every index fits.
        at = at * (static_cast<size_t>(array.sizes[d]) + 1) + static_cast<size_t>(index[d]);
      }
      if (fits) array.elements[at] = element;
      // Steps the index like an odometer, in the order the elements are stored: with old sizes (1,
      // 2), (0, 2) is followed by (1, 0).
      for (size_t d = index.size(); d-- > 0;) {
        if (++index[d] <= before.sizes[d]) break;
        index[d] = 0;
      }
    }
  }
  arrays_[s.name] = std::move(array);
}

// The reference returned points into the stored variable or array, so a later DIM that replaces
// the array's elements leaves it dangling.
Value& Evaluator::Slot(const Expression& e) {
  Value* value = nullptr;
  if (e.kind == Expression::Kind::kElement) {
    std::vector<int32_t> indices;
    for (const ExpressionPtr& index : e.operands) {
      indices.push_back(
          ConvertTo(Evaluate(*index), Type::kInteger, index->place, "an array's index").integer);
    }
    // The array is looked up after all indices are evaluated, because an index can call a function
    // whose DIM replaces the elements.
    Array& array = ArrayNamed(e.name, e.place);
    if (indices.size() != array.sizes.size()) {
      Fail(e.place, "array " + e.name + " has " + std::to_string(array.sizes.size()) +
                        (array.sizes.size() == 1 ? " dimension" : " dimensions") + ", not " +
                        std::to_string(indices.size()));
    }
    size_t at = 0;
    for (size_t d = 0; d < indices.size(); ++d) {
      if (indices[d] < 0 || indices[d] > array.sizes[d]) {
        Fail(e.operands[d]->place, "index " + std::to_string(indices[d]) + " is outside " + e.name +
                                       "(" + Dimensions(array.sizes) +
                                       "): each index runs from 0 to its size");
      }
      // Must match the layout Dim fills: with sizes (3, 4), index (2, 1) is element 2 * 5 + 1 =
      // 11.
      at = at * (static_cast<size_t>(array.sizes[d]) + 1) + static_cast<size_t>(indices[d]);
    }
    value = &array.elements[at];
  } else {
    value = &Variable(e.name);
  }
  for (const std::string& name : e.fields) {
    if (value->type != Type::kRecord) {
      Fail(e.place,
           "." + name + ": " + e.name + " holds " + TypeNameOf(*value) + ", which has no fields");
    }
    const std::vector<Field>& fields = value->record->fields;
    size_t k = 0;
    while (k < fields.size() && fields[k].name != name) ++k;
    if (k == fields.size()) Fail(e.place, "type " + value->record->name + " has no field " + name);
    // The values of a record stand in the order of its type's fields, so the position found there
    // serves here. The next field name is then looked up inside this value.
    value = &value->fields[k];
  }
  return *value;
}

}  // namespace language
