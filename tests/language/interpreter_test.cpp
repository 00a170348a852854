// The interpreter's rules and errors, one small program per case: what it prints, or the line,
// column and reason of its error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

#include "host/language/core_builtins.h"
#include "host/language/evaluator.h"
#include "host/language/parser.h"

namespace {

using language::MouseState;
using language::Place;

// Every output as one line: "print TEXT", "text X Y TEXT", "center X Y TEXT", "sync FRAME".
class Recorder : public language::Output {
 public:
  void Print(const Place&, const std::string& text) override { lines += "print " + text + "\n"; }
  void Text(const Place&, int x, int y, const std::string& text, bool centred) override {
    lines += (centred ? "center " : "text ") + std::to_string(x) + " " + std::to_string(y) + " " +
             text + "\n";
  }
  void FrameEnded(const Place&, int frame) override {
    lines += "sync " + std::to_string(frame) + "\n";
  }
  std::string lines;
};

struct Outcome {
  std::string output;
  bool failed = false;
  language::LanguageError error;
};

Outcome RunProgram(const std::string& text, std::vector<MouseState> mouse = {}, int frames = 1000) {
  Recorder recorder;
  language::Session session(recorder, std::move(mouse), frames);
  language::Vocabulary vocabulary;
  language::AddCoreBuiltins(vocabulary, session);
  Outcome run;
  try {
    const language::Program program = language::Parse(text, vocabulary);
    language::Evaluator(program, session).Run();
  } catch (const language::LanguageError& error) {
    run.failed = true;
    run.error = error;
  }
  run.output = recorder.lines;
  return run;
}

// RunProgram on a thread of its own with a stack large enough for the 2000 calls and GOSUBs
// the interpreter allows, also in a sanitized build, so that a test of the count is not cut
// short by the check of the stack left.
Outcome RunOnLargeStack(const std::string& text) {
  constexpr size_t kStack = 256u << 20;
  struct Job {
    const std::string& text;
    Outcome outcome;
#ifdef _WIN32
    static DWORD WINAPI Run(void* job) {
#else
    static void* Run(void* job) {
#endif
      static_cast<Job*>(job)->outcome = RunProgram(static_cast<Job*>(job)->text);
      return 0;
    }
  } job{text, {}};
#ifdef _WIN32
  HANDLE thread =
      CreateThread(nullptr, kStack, Job::Run, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  EXPECT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
#else
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStack);
  pthread_t thread;
  EXPECT_EQ(pthread_create(&thread, &attributes, Job::Run, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
#endif
  return job.outcome;
}

struct RuleCase {
  const char* rule;
  const char* program;
  const char* printed;  // the PRINT lines, each ending in "\n"
};

// Each family of constructs, a table of small programs and what they print.
void ExpectPrinted(const std::vector<RuleCase>& cases) {
  for (const RuleCase& c : cases) {
    const Outcome run = RunProgram(c.program);
    EXPECT_FALSE(run.failed) << c.rule << ": " << run.error.reason << " at line "
                             << run.error.place.line;
    std::string printed;
    for (size_t at = 0; at < run.output.size();) {
      const size_t end = run.output.find('\n', at);
      const std::string line = run.output.substr(at, end - at);
      if (line.rfind("print ", 0) == 0) printed += line.substr(6) + "\n";
      at = end + 1;
    }
    EXPECT_EQ(printed, c.printed) << c.rule;
  }
}

TEST(Interpreter, Rules) {
  ExpectPrinted({
      {"* before +, ^ before *", "print 2 + 3 * 4 ^ 2", "50\n"},
      {"parentheses", "print (2 + 3) * 4", "20\n"},
      {"unary minus after ^", "print -2 ^ 2; \" \"; 2 ^ -1", "-4 0.5\n"},
      {"^ groups from the left", "print 2 ^ 3 ^ 2; \" \"; 2 ^ -1 ^ 2", "64 0.25\n"},
      {"- and / from the left", "print 20 - 5 - 3; \" \"; 64 / 4 / 2", "12 8\n"},
      {"comparisons before AND before OR", "print 1 < 2 and 3 > 4 or 5 = 5; 1 = 2 or 0", "10\n"},
      {"NOT and XOR", "print not 0; not 7; 1 xor 1; 1 xor 0", "1001\n"},
      {"integer division truncates toward zero", "print 7 / 2; \" \"; -7 / 2; \" \"; 7 mod 3",
       "3 -3 1\n"},
      {"a float makes the division float", "print 7 / 2.0; \" \"; 7.0 / 2", "3.5 3.5\n"},
      {"float results print with a decimal", "a# = 6 / 3 : print a#; \" \"; 0.1 + 0.2",
       "2.0 0.3\n"},
      {"whole floats below a billion are written out, others in exponent form",
       "print 10000000000.0; \" \"; 0.00001; \" \"; 123456.0", "1e+10 1e-05 123456.0\n"},
      {"whole floats keep every digit up to a billion, which takes an exponent",
       "print 150000000.0; \" \"; -123456792.0; \" \"; 1000000000.0",
       "150000000.0 -123456792.0 1e+09\n"},
      {"floats are 32-bit", "print 16777216.0 + 1.0; \" \"; 1.0 / 3.0", "16777216.0 0.33333334\n"},
      {"integers wrap at 32 bits", "a = 2147483647 : print a + 1; \" \"; -2147483648",
       "-2147483648 -2147483648\n"},
      {"an integer variable drops a float's fraction",
       "i = 2.7 : j = -2.7 : k = 2.5 * 3 : print i; \" \"; j; \" \"; k", "2 -2 7\n"},
      {"a float variable takes an integer", "f# = 7 / 2 : print f#", "3.0\n"},
      {"suffixes name three variables", "a = 1 : a# = 2.5 : a$ = \"x\" : print a; a#; a$",
       "12.5x\n"},
      {"variables start at zero", "print n; \" \"; f#; \"[\"; s$; \"]\"", "0 0.0[]\n"},
      {"names ignore case", "Speed# = 1.5 : print SPEED#", "1.5\n"},
      {"strings join with +", "s$ = \"ab\" + \"cd\" : print s$ + str$(3) + str$(0.5)",
       "abcd30.5\n"},
      {"strings compare", "print \"a\" < \"b\"; \"a\" = \"a\"; \"b\" <> \"b\"", "110\n"},
      {"IF block and ELSE", "x = 3\nif x > 2\n print \"big\"\nelse\n print \"small\"\nendif",
       "big\n"},
      {"one-line IF with ELSE",
       "x = 1 : if x > 2 then print \"big\" else print \"small\" : x = 9\n"
       "print x",
       "small\n9\n"},
      {"FOR with STEP, the counter past the end",
       "for i = 10 to 1 step -4 : print i : next i\n"
       "print i",
       "10\n6\n2\n-2\n"},
      {"FOR that never starts", "for i = 5 to 1 : print i : next\nprint i", "5\n"},
      {"float FOR", "for t# = 0 to 1 step 0.5 : print t# : next", "0.0\n0.5\n1.0\n"},
      {"WHILE and REPEAT",
       "n = 0\nwhile n < 3 : n = n + 1 : endwhile\nrepeat : n = n * 2 : "
       "until n > 20\nprint n",
       "24\n"},
      {"EXIT leaves the innermost loop",
       "for i = 1 to 3\n do\n  if i = 2 then exit\n  print i : exit\n loop\nnext", "1\n3\n"},
      {"functions, results and recursion",
       "print fact(5); \" \"; half#(3)\nfunction fact(n)\n if n <= 1 then exitfunction 1\n"
       "endfunction n * fact(n - 1)\nfunction half#(v#)\nendfunction v# / 2",
       "120 1.5\n"},
      {"a parameter converts its argument", "show(2.9)\nfunction show(n)\n print n\nendfunction",
       "2\n"},
      {"a function's variables are its own",
       "x = 1 : f() : print x\nfunction f()\n x = 5\nendfunction", "1\n"},
      {"GLOBAL variables are shared",
       "global g = 1 : f() : print g\nfunction f()\n g = g + 1\n"
       "endfunction",
       "2\n"},
      {"GOSUB and RETURN", "gosub greet : print \"back\" : end\ngreet:\n print \"hi\"\nreturn",
       "hi\nback\n"},
      {"comments", "rem all of it\nprint 1 ` the rest\nremstart\nprint 2\nremend\nprint 3",
       "1\n3\n"},
      {"REMSTART runs to a line whose first word is REMEND",
       "remstart\nprint 1 remend\n  REMEND\nprint 2", "2\n"},
      {"a program's REMEND line goes on after the word", "remstart\nremend : print 3", "3\n"},
      {"a program's minus zero is the integer 0", "print -0", "0\n"},
      {"// starts a comment too, but not inside a string",
       "print 1 // the rest\nprint \"a//b`c\" // print 2", "1\na//b`c\n"},
      {"math in degrees", "print int(sin(30) * 1000); \" \"; sqrt(16.0); \" \"; abs(-3)",
       "500 4.0 3\n"},
      {"END stops", "print 1 : end : print 2", "1\n"},
  });
}

TEST(Interpreter, Declarations) {
  ExpectPrinted({
      {"#CONSTANT names a number or a string wherever it stands",
       "#constant MAXOBJ 5\n#CONSTANT LABEL$ = \"crate\"\n#constant HALF -0.5\n"
       "print MAXOBJ * 2; LABEL$; HALF; f()\nfunction f()\nendfunction MAXOBJ",
       "10crate-0.55\n"},
      {"AS gives a name without a suffix its type",
       "speed as float\nname as string\nspeed = 7 / 2.0 : name = \"x\"\nprint speed; name",
       "3.5x\n"},
      {"GLOBAL AS with a value, seen in functions",
       "global gravity as float = 9.5\nprint f#()\nfunction f#()\nendfunction gravity / 2",
       "4.75\n"},
      {"LOCAL hides a GLOBAL of the same name",
       "global n = 1\nf()\nprint n\nfunction f()\n local n as integer\n n = 5\nendfunction", "1\n"},
      {"a parameter AS FLOAT keeps its fraction",
       "print half#(3)\nfunction half#(v as float)\nendfunction v / 2", "1.5\n"},
      {"BOOLEAN and DWORD fields hold integers",
       "type flags\n on as boolean\n mask as dword\nendtype\nf as flags\nf.on = 1 : f.mask = 255\n"
       "print f.on; f.mask",
       "1255\n"},
  });
}

TEST(Interpreter, ArraysAndTypes) {
  ExpectPrinted({
      {"indices run from 0 to the declared size",
       "dim a(3)\nfor i = 0 to 3 : a(i) = i * i : next\nprint a(0); a(3); array count(a())",
       "093\n"},
      {"arrays of floats and strings by suffix",
       "dim wallZ#(2)\ndim names$(1)\nwallZ#(2) = 7.5 : names$(1) = \"b\"\nprint wallZ#(2); "
       "names$(1); "
       "names$(0)",
       "7.5b\n"},
      {"two and three dimensions",
       "dim g(2, 3)\ndim c(1, 1, 1)\ng(2, 3) = 6 : g(1, 2) = 5 : c(1, 0, 1) = 4\n"
       "print g(2, 3); g(1, 2); g(2, 2); c(1, 0, 1); c(0, 1, 1)",
       "65040\n"},
      {"an array of a type, with a nested type",
       "type vec\n x as float\n z as float\nendtype\ntype crate\n obj\n pos as vec\nendtype\n"
       "dim crates(2) as crate\nfor i = 0 to 2\n crates(i).obj = i + 1\n crates(i).pos.x = (i - 1) "
       "* 4\n"
       "next\nprint crates(2).obj; \" \"; crates(0).pos.x; \" \"; crates(1).pos.z",
       "3 -4.0 0.0\n"},
      {"a record copies as a whole",
       "type t\n a\nendtype\np as t\nq as t\np.a = 2\nq = p\np.a = 3\nprint q.a", "2\n"},
      {"arrays are global", "dim a(1)\nset()\nprint a(1)\nfunction set()\n a(1) = 9\nendfunction",
       "9\n"},
      {"a DIM again keeps the elements that still fit",
       "dim a(3)\na(1) = 5 : a(3) = 7\ndim a(1)\nprint a(1); array count(a())\ndim a(4)\nprint "
       "a(3)",
       "51\n0\n"},
      {"UNDIM, then a DIM anew", "dim a(2)\na(1) = 4\nundim a()\ndim a(2)\nprint a(1)", "0\n"},
      {"ARRAY COUNT of two dimensions: all elements less one",
       "dim g(2, 3)\nprint array count(g())", "11\n"},
      {"INC and DEC on elements and fields, once per index",
       "type t\n v#\nendtype\ndim a(3)\ndim r(1) as t\nk = 0\ninc a(next_k()), 5\ndec r(1).v#, "
       "0.25\n"
       "inc a(1)\nprint a(1); \" \"; r(1).v#; \" \"; k\n"
       "function next_k()\n k = 1\nendfunction 1",
       "6 -0.25 0\n"},
  });
}

TEST(Interpreter, ControlFlow) {
  ExpectPrinted({
      {"SELECT: the first matching CASE, values in a list",
       "for i = 1 to 4\n select i\n  case 1, 3\n   print \"odd\"\n  endcase\n  case 2\n"
       "   print \"two\"\n  endcase\n  case default\n   print \"other\"\n  endcase\n "
       "endselect\nnext",
       "odd\ntwo\nodd\nother\n"},
      {"SELECT on strings, no match and no DEFAULT",
       "s$ = \"b\"\nselect s$\n case \"a\"\n  print 1\n endcase\n case \"b\"\n  print 2\n endcase\n"
       "endselect\nselect 9\n case 1\n  print 3\n endcase\nendselect",
       "2\n"},
      {"EXIT inside a SELECT leaves the loop",
       "do\n inc n\n select n\n  case 3\n   exit\n  endcase\n endselect\nloop\nprint n", "3\n"},
      {"INC and DEC with and without an amount",
       "inc a : inc a, 4 : dec a : f# = 1.5 : inc f#, 0.25 : dec f#, 2 : print a; \" \"; f#",
       "4 -0.25\n"},
      {"INC of an integer drops the fraction of a float amount", "inc a, 2.75 : print a", "2\n"},
      {"INC's amount runs before its target is found: it may resize the array",
       "dim a(1)\na(1) = 3\ninc a(1), grow()\nprint a(1); \" \"; array count(a())\n"
       "function grow()\n dim a(5000)\nendfunction 2",
       "5 5000\n"},
      {"ELSEIF: the first arm whose condition holds, else ELSE",
       "for x = 1 to 4\n if x = 1\n  print \"one\"\n elseif x = 2\n  print \"two\"\n"
       " elseif x < 4\n  print \"three\"\n else\n  print \"more\"\n endif\nnext\n"
       "if 0\n print 1\nelseif 0\n print 2\nendif",
       "one\ntwo\nthree\nmore\n"},
      {"ELSE IF opens an IF inside the ELSE, with its own ENDIF",
       "for x = 1 to 3\n if x = 1\n  print \"one\"\n else if x = 2\n  print \"two\"\n else\n"
       "  print \"more\"\n endif\n endif\nnext",
       "one\ntwo\nmore\n"},
  });
}

TEST(Interpreter, Functions) {
  ExpectPrinted({
      {"RND after RANDOMIZE: the documented generator",
       "randomize 42\nprint rnd(100); \" \"; rnd(100); \" \"; rnd(0)\nrandomize 42\nprint rnd(100)",
       "22 92 0\n22\n"},
      {"RND stays within 0 to n",
       "dim seen(6)\nfor i = 1 to 2000\n r = rnd(6)\n if r < 0 or r > 6 then bad = 1\n"
       " if bad = 0 then inc seen(r)\nnext\nprint bad; seen(0) > 0; seen(6) > 0",
       "011\n"},
      {"WRAPVALUE", "print wrapvalue(-30); \" \"; wrapvalue(725); \" \"; wrapvalue(360)",
       "330.0 5.0 0.0\n"},
      {"WRAPVALUE of a tiny negative angle is 0, not 360",
       "print wrapvalue(-0.00001); \" \"; wrapvalue(-1e-30); \" \"; wrapvalue(-720.00001)",
       "0.0 0.0 0.0\n"},
      {"CURVEVALUE, a speed below 1 counts as 1",
       "print curvevalue(10, 0, 4); \" \"; curvevalue(10, 2, 0.5)", "2.5 10.0\n"},
      {"NEWXVALUE, NEWYVALUE, NEWZVALUE",
       "print newxvalue(1, 90, 2); \" \"; newyvalue(1, 90, 2); \" \"; newzvalue(1, 0, 2); \" \"; "
       "int(newzvalue(0, 60, 10) * 1000)",
       "3.0 -1.0 3.0 5000\n"},
      {"ATANFULL: the angle from z toward x",
       "print atanfull(1, 0); \" \"; atanfull(0, -1); \" \"; atanfull(-1, 1); \" \"; atanfull(1, "
       "1)",
       "90.0 180.0 -45.0 45.0\n"},
      {"ABS, INT toward zero, SQRT",
       "print abs(-2.5); \" \"; int(-2.7); \" \"; int(2.7); \" \"; sqrt(2.25)", "2.5 -2 2 1.5\n"},
  });
}

// "x = ((((...1...))))" with `depth` pairs of parentheses.
std::string DeepParentheses(int depth) {
  return "x = " + std::string(static_cast<size_t>(depth), '(') + "1" +
         std::string(static_cast<size_t>(depth), ')');
}

struct ErrorCase {
  const char* kind;
  std::string program;
  int line;
  int column;
  std::string reason;
};

// Each program fails at the line and column, for the reason, of its case.
void ExpectErrors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    const Outcome run = RunProgram(c.program);
    ASSERT_TRUE(run.failed) << c.kind;
    EXPECT_EQ(run.error.reason, c.reason) << c.kind;
    EXPECT_EQ(run.error.place.line, c.line) << c.kind;
    EXPECT_EQ(run.error.place.column, c.column) << c.kind;
  }
}

TEST(Interpreter, ErrorsNameLineAndColumn) {
  ExpectErrors({
      {"unknown command", "sync\n  make object cone 1, 2", 2, 3,
       "\"make object cone\" is not a command the runner provides (docs/host.md lists those it "
       "does)"},
      {"unknown function", "x = 1 + foo(2)", 1, 9, "unknown function FOO"},
      {"too many arguments", "print 1 : print abs(1, 2)", 1, 17, "ABS takes 1 argument, not 2"},
      {"too few arguments", "text 1, 2", 1, 1, "TEXT takes 3 arguments, not 2"},
      {"a function's arguments", "f(1)\nfunction f(a, b)\nendfunction", 1, 1,
       "F takes 2 arguments, not 1"},
      {"a string into a number", "a = \"x\"", 1, 1,
       "type mismatch: A takes an integer, not a string"},
      {"a number into a string", "x = 2\nname$ = x", 2, 1,
       "type mismatch: NAME$ takes a string, not an integer"},
      {"string + number", "s$ = \"a\" + 1", 1, 10, "type mismatch: a string + an integer"},
      {"a string argument", "text 1, 2, 3", 1, 1,
       "type mismatch: argument 3 of TEXT takes a string, not an integer"},
      {"a string condition", "if \"yes\" then print 1", 1, 4,
       "type mismatch: a condition is a number, not a string"},
      {"DO without LOOP", "print 1\ndo\n  print 2", 2, 1, "DO without LOOP"},
      {"IF without ENDIF", "if 1\nprint 2", 1, 1, "IF without ENDIF"},
      {"FOR without NEXT", "for i = 1 to 2\n", 1, 1, "FOR without NEXT"},
      {"FUNCTION without ENDFUNCTION", "function f()\n print 1", 1, 1,
       "FUNCTION without ENDFUNCTION"},
      {"REMSTART without REMEND", "print 1\n  remstart\nprint 2", 2, 3, "REMSTART without REMEND"},
      {"a string without its quote", "print \"abc", 1, 7, "a string without its closing quote"},
      {"LOOP without DO", "print 1 : loop", 1, 11, "LOOP without DO"},
      {"NEXT of another FOR", "for i = 1 to 2\nnext j", 2, 6, "NEXT J closes FOR I (line 1)"},
      {"EXIT outside a loop", "exit", 1, 1, "EXIT outside a loop"},
      {"no such label", "gosub nowhere", 1, 1, "no label NOWHERE"},
      {"RETURN without GOSUB", "print 1\nreturn", 2, 1, "RETURN without GOSUB"},
      {"division by zero", "a = 0\nb = 1 / a", 2, 7, "division by zero"},
      {"an integer out of range", "x = 2147483648", 1, 5,
       "integer 2147483648 is out of the 32-bit range"},
      {"a float without an integer value", "i = 3e9", 1, 1, "3e+09 has no 32-bit integer value"},
      {"a character outside the language", "x = 1 & 2", 1, 7, "unexpected character \"&\""},
      {"the line after blank lines", "print 1\n\n\r\n  \n  x = 1 & 2", 5, 9,
       "unexpected character \"&\""},
      {"a value missing", "x = 1 +\nprint 2", 1, 8, "expected a value at the end of the line"},
      {"two values", "x = 5 5", 1, 7, "expected the end of the statement, not 5"},
      {"a function named as a command", "function str$(n)\nendfunction", 1, 10,
       "STR$ is a command's name"},
      {"a function with no result used as a value", "x = f()\nfunction f()\nendfunction", 1, 5,
       "F gives no value"},
      {"a loop without SYNC", "do : loop", 1, 1, "frame 1 ran 50000000 statements without a SYNC"},
      {"nesting beyond the parser's depth", DeepParentheses(500), 1, 405,
       "blocks or expressions nested too deeply"},
      {"an index past the size", "dim a(3)\nprint a(1) + a(4)", 2, 16,
       "index 4 is outside A(3): each index runs from 0 to its size"},
      {"a negative index", "dim g(2, 2)\ng(1, -1) = 0", 2, 6,
       "index -1 is outside G(2, 2): each index runs from 0 to its size"},
      {"the wrong number of indices", "dim g(2, 2)\nprint g(1)", 2, 7,
       "array G has 2 dimensions, not 1"},
      {"an array after UNDIM", "dim a(2)\nundim a()\na(1) = 2", 3, 1, "array A is not dimensioned"},
      {"four dimensions", "dim a(1, 1, 1, 1)", 1, 5, "an array has 1 to 3 dimensions, not 4"},
      {"a negative size", "dim a(-1)", 1, 7, "an array's size is 0 or more, not -1"},
      {"a huge array", "dim a(1000, 1000, 1000)", 1, 1,
       "array A would hold more than 1048576 elements"},
      {"an unknown field", "type t\n x#\nendtype\np as t\np.y = 1", 5, 1, "type T has no field Y"},
      {"a field of a number", "n = 1\nprint n.x", 2, 7,
       ".X: N holds an integer, which has no fields"},
      {"an unknown type", "dim a(2) as crate", 1, 13, "unknown type CRATE"},
      {"a type used before its TYPE", "p as t\ntype t\n x\nendtype", 1, 6, "unknown type T"},
      {"a record into a number", "type t\n x\nendtype\np as t\nn = p", 5, 1,
       "type mismatch: N takes an integer, not a T"},
      {"TYPE without ENDTYPE", "type t\n x as integer", 1, 1, "TYPE without ENDTYPE"},
      {"a field type that is no type", "type t\n x as double\nendtype", 2, 7,
       "unknown type DOUBLE"},
      {"a suffix against AS", "x# as string", 1, 7,
       "type mismatch: X# is a float's name, not a string's"},
      {"assigning a constant", "#constant A 5\nA = 3", 2, 1, "A is a constant"},
      {"a constant's value is a literal", "#constant A 2 * 3", 1, 15,
       "expected the end of the statement, not *"},
      {"a constant from a variable", "#constant A b", 1, 13,
       "a #CONSTANT's value is a number or a string"},
      {"SELECT without ENDSELECT", "select 1\n case 1\n endcase", 1, 1, "SELECT without ENDSELECT"},
      {"CASE without ENDCASE", "select 1\n case 1\n  print 1\nendselect", 2, 2,
       "CASE without ENDCASE"},
      {"a statement between SELECT and CASE", "select 1\n print 2\nendselect", 2, 2,
       "expected CASE or ENDSELECT, not PRINT"},
      {"CASE outside SELECT", "case 1", 1, 1, "CASE without SELECT"},
      {"a CASE running to the end", "select 1\n case 1\n  print 1", 2, 2, "CASE without ENDCASE"},
      {"two CASE DEFAULTs", "select 1\ncase default\nendcase\ncase default\nendcase\nendselect", 4,
       1, "a second CASE DEFAULT"},
      {"a string CASE for a number", "select 1\n case \"a\"\n endcase\nendselect", 2, 2,
       "type mismatch: an integer = a string"},
      {"INC of a string", "inc s$", 1, 1, "type mismatch: INC takes numbers, not a string"},
      {"INC: the amount's error before the target's", "dim a(1)\ninc a(5), 1 / 0", 2, 13,
       "division by zero"},
      {"DEC: the amount's error before the target's", "dec s$, 1 / 0", 1, 11, "division by zero"},
      {"a DIM again with another record type",
       "type a\n x\nendtype\ntype b\n x\nendtype\ndim r(2) as a\ndim r(2) as b", 8, 1,
       "array R is already dimensioned as (2) of another type or shape"},
      {"a DIM again with another base type", "dim r(2)\ndim r(2) as float", 2, 1,
       "array R is already dimensioned as (2) of another type or shape"},
      {"a DIM again with another number of dimensions", "dim r(2)\ndim r(2, 2)", 2, 1,
       "array R is already dimensioned as (2) of another type or shape"},
      {"a #CONSTANT defined twice", "#constant A 1\n#constant A 2\nprint A", 2, 11,
       "constant A is already defined"},
      {"a field named twice", "type t\n x\n x as float\nendtype", 3, 2, "field X is named twice"},
      {"ELSEIF after ELSE", "if 1\nelse\nelseif 1\nendif", 3, 1, "ELSEIF without IF"},
      {"ELSEIF outside an IF", "print 1\nelseif 1", 2, 1, "ELSEIF without IF"},
      {"ELSEIF's condition ends its line", "if 0\nelseif 1 print 2\nendif", 2, 10,
       "expected THEN or the end of the line after ELSEIF's condition, not PRINT"},
      {"an IF with ELSEIFs without ENDIF", "if 0\nelseif 1\n print 2", 1, 1, "IF without ENDIF"},
      {"RND of a negative number", "x = rnd(-1)", 1, 5, "RND takes 0 or more, not -1"},
      {"an argument missing", "text 1, , \"a\"", 1, 9, "argument 2 is missing"},
      {"the first argument missing", "text , 1, \"a\"", 1, 6, "argument 1 is missing"},
      {"the last argument missing", "text 1, 2,", 1, 11, "argument 3 is missing"},
      {"an argument missing in parentheses", "print abs(1, )", 1, 14, "argument 2 is missing"},
  });
}

// A line outside the language names the command or function the runner does not provide as
// the text writes it, and where the list of those it does is.
TEST(Interpreter, ACommandOrFunctionNotProvidedIsNamedAsWritten) {
  const std::string lists = " the runner provides (docs/host.md lists those it does)";
  ExpectErrors({
      {"a command with a function in its arguments", "Ink RGB(255, 0, 0), 0", 1, 1,
       "\"Ink\" is not a command" + lists},
      {"a function of two words", "print screen fps()", 1, 7,
       "\"screen fps\" is not a function" + lists},
      {"a function of three words", "x = 1 + object screen x(1)", 1, 9,
       "\"object screen x\" is not a function" + lists},
      {"words after a keyword that takes none", "do\n exit prompt\nloop", 2, 2,
       "\"exit prompt\" is not a command" + lists},
      {"words after END", "end game", 1, 1, "\"end game\" is not a command" + lists},
      {"a longer name than a command's", "text shadow 1, 2, \"a\"", 1, 1,
       "\"text shadow\" is not a command" + lists},
      {"a command of the plug-in", "zr fly camera 1", 1, 1,
       "\"zr fly camera\" is not a command the runner provides (Mirelo.dll declares no such "
       "command)"},
  });
}

// However long the text at fault, an error quotes only its first characters.
TEST(Interpreter, AnErrorQuotesOnlyAnExcerptOfLongText) {
  const std::string digits(1 << 20, '7');
  const std::string letters(1 << 20, 'Q');
  const std::string cases[] = {
      "x = 1 + " + digits + "x",  // a bad number
      "x = " + digits,            // an integer out of range
      "x# = " + digits + ".5",    // a float out of range
      "x = 2" + letters,          // a word starting with a digit
      letters + " camera 1",      // a command the runner does not provide
      "x = " + letters + "(1)",   // an unknown function
      "x = 1 " + letters,         // what stands where the statement should end
  };
  for (const std::string& program : cases) {
    const Outcome run = RunProgram(program);
    ASSERT_TRUE(run.failed) << program.substr(0, 40);
    EXPECT_LT(run.error.reason.size(), 120u) << run.error.reason.substr(0, 200);
    EXPECT_NE(run.error.reason.find("..."), std::string::npos) << run.error.reason.substr(0, 200);
  }
}

// The first error reported is the one that comes first in the text, whether the lexer or the
// parser finds it.
TEST(Interpreter, ErrorsComeInTheOrderOfTheText) {
  ExpectErrors({
      {"a statement before a character", "print 1\nmake thing 3\nx = 1 & 2", 2, 1,
       "\"make thing\" is not a command the runner provides (docs/host.md lists those it does)"},
      {"a character before a statement", "x = 1 & 2\nmake thing 3", 1, 7,
       "unexpected character \"&\""},
      {"a character inside the bad statement", "x = 1 + & 2", 1, 9, "unexpected character \"&\""},
      {"a parse error before a character on its line", "x = 1 2 & 3", 1, 7,
       "expected the end of the statement, not 2"},
      {"a bad number in an expression", "print 1\nx = 0x10 + y", 2, 5, "bad number \"0x10\""},
      {"a string without its quote, then a statement", "print \"abc\nmake thing", 1, 7,
       "a string without its closing quote"},
      {"a statement before an unclosed REMSTART", "make thing\nremstart\nprint 1", 1, 1,
       "\"make thing\" is not a command the runner provides (docs/host.md lists those it does)"},
      {"an unclosed REMSTART inside an IF", "if 1\n remstart\nendif", 2, 2,
       "REMSTART without REMEND"},
      {"a GOSUB to a later label, then an error", "gosub later\nmake thing\nlater:\nreturn", 2, 1,
       "\"make thing\" is not a command the runner provides (docs/host.md lists those it does)"},
      {"a GOSUB to no label before a character", "gosub nowhere\nx = 1 & 2", 1, 1,
       "no label NOWHERE"},
      {"an error in a function before a later character",
       "print f(1)\nfunction f(a)\n make thing\nendfunction a\nx = 1 & 2", 3, 2,
       "\"make thing\" is not a command the runner provides (docs/host.md lists those it does)"},
  });
}

std::string Repeated(const std::string& text, size_t times) {
  std::string all;
  for (size_t k = 0; k < times; ++k) all += text;
  return all;
}

// "IF x = 0 ... ELSEIF x = k PRINT k ... ENDIF" with `arms` ELSEIFs, x the last one's k.
std::string ElseIfChain(size_t arms) {
  std::string program = "x = " + std::to_string(arms) + "\nif x = 0\n";
  for (size_t k = 1; k <= arms; ++k) {
    program += "elseif x = " + std::to_string(k) + "\nprint " + std::to_string(k) + "\n";
  }
  return program + "endif";
}

// Long expressions evaluate in loops; nesting that the text itself makes deep (parentheses,
// calls, blocks) stops at the parser's depth with an error instead of running out of stack.
TEST(Interpreter, NoInputRunsTheInterpreterOutOfStack) {
  const size_t n = 100000;
  const struct {
    const char* kind;
    std::string program;
    const char* printed;
  } evaluated[] = {
      {"a flat sum", "print 1" + Repeated(" + 1", n - 1), "100000\n"},
      {"a flat product and difference", "x = 1" + Repeated(" * 1 - 0", n) + " : print x", "1\n"},
      {"an even run of minus signs", "a = 3 : print " + Repeated("-", 20000) + "a", "3\n"},
      {"an odd run of minus signs", "print " + Repeated("-", 20001) + "3", "-3\n"},
      {"a run of NOTs", "print " + Repeated("not ", n) + "5", "1\n"},
      {"a chain of powers", "print 2" + Repeated(" ^ 1", n), "2\n"},
      {"a chain of comparisons and ANDs", "print 1" + Repeated(" and 1 = 1", n), "1\n"},
      {"a long string join", "s$ = \"\"" + Repeated(" + \"ab\"", n) + " : print len(s$)",
       "200000\n"},
      {"a long chain of ELSEIFs", ElseIfChain(n), "100000\n"},
  };
  for (const auto& c : evaluated) {
    const Outcome run = RunProgram(c.program);
    ASSERT_FALSE(run.failed) << c.kind << ": " << run.error.reason;
    EXPECT_EQ(run.output, std::string("print ") + c.printed) << c.kind;
  }
  const struct {
    const char* kind;
    std::string program;
  } tooDeep[] = {
      {"parentheses", "x = " + Repeated("(", n) + "1" + Repeated(")", n)},
      {"nested calls", "x = " + Repeated("abs(", n) + "1" + Repeated(")", n)},
      {"nested function calls",
       "x = " + Repeated("f(", n) + "1" + Repeated(")", n) + "\nfunction f(a)\nendfunction a"},
      {"signs and parentheses", "x = " + Repeated("-(", n) + "1" + Repeated(")", n)},
      {"nested IF blocks", Repeated("if 1\n", n) + Repeated("endif\n", n)},
      {"IFs nested in ELSE", "if 0\n" + Repeated("else\nif 0\n", n) + Repeated("endif\n", n + 1)},
      {"IFs nested in ELSEIF arms", Repeated("if 0\nelseif 1\n", n) + Repeated("endif\n", n)},
      {"nested loops", Repeated("do\n", n) + Repeated("loop\n", n)},
      {"nested FOR loops", Repeated("for i = 1 to 2\n", n) + Repeated("next\n", n)},
      {"nested WHILE loops", Repeated("while 1\n", n) + Repeated("endwhile\n", n)},
      {"nested REPEAT loops", Repeated("repeat\n", n) + Repeated("until 1\n", n)},
      {"nested SELECTs", Repeated("select 1\ncase 1\n", n) + Repeated("endcase\nendselect\n", n)},
      {"nested array indices", "dim a(1)\nx = " + Repeated("a(", n) + "0" + Repeated(")", n)},
      {"nested builtin calls in a statement's arguments",
       "text 0, 0, " + Repeated("str$(", n) + "1" + Repeated(")", n)},
  };
  for (const auto& c : tooDeep) {
    const Outcome run = RunProgram(c.program);
    ASSERT_TRUE(run.failed) << c.kind;
    EXPECT_EQ(run.error.reason, "blocks or expressions nested too deeply") << c.kind;
  }
  // The GOSUBs running count toward the 2000: with 1900 of them, the 101st call is refused.
  const Outcome afterGosubs = RunOnLargeStack(
      "gosub down\nend\ndown:\ninc d\nif d < 1900 then gosub down else f(1)\nreturn\n"
      "function f(n)\n print n\n f(n + 1)\nendfunction");
  ASSERT_TRUE(afterGosubs.failed);
  EXPECT_EQ(afterGosubs.error.reason, "functions nested too deeply in F");
  EXPECT_EQ(afterGosubs.error.place.line, 9);
  const size_t last = afterGosubs.output.rfind("print ");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(afterGosubs.output.substr(last), "print 100\n");
  // A recursion stops at 2000 calls, or sooner when each call nests deeply and the stack left
  // would not hold another.
  const std::string recursion = "\nfunction f(n)\n if n = 0 then exitfunction 0\nendfunction ";
  const std::string deepCall = Repeated("abs(", 390) + "1 + f(n - 1)" + Repeated(")", 390);
  for (const std::string& program :
       {"print f(100000)" + recursion + "1 + f(n - 1)", "print f(100000)" + recursion + deepCall}) {
    const Outcome run = RunProgram(program);
    ASSERT_TRUE(run.failed);
    EXPECT_EQ(run.error.reason, "functions nested too deeply in F");
  }
}

TEST(Interpreter, SyncEndsFramesUpToTheLimitAndTheMouseFollowsTheInput) {
  const Outcome run =
      RunProgram("sync on\ndo\n  text mousex(), mousey(), str$(mouseclick())\n  sync\nloop",
                 {{10, 20, 0, {}}, {30, 40, 1, {}}}, 3);
  EXPECT_FALSE(run.failed) << run.error.reason;
  // The last entry stays once the input runs out; the run ends at the frame limit.
  EXPECT_EQ(run.output, "text 10 20 0\nsync 1\ntext 30 40 1\nsync 2\ntext 30 40 1\nsync 3\n");
}

TEST(Interpreter, MouseInputReadsOneEntryPerFrame) {
  std::vector<MouseState> mouse;
  std::string why;
  ASSERT_TRUE(language::ReadMouseFile("# x, y, buttons\n320, 240\n\n0,0,1\r\n", mouse, why)) << why;
  ASSERT_EQ(mouse.size(), 2u);
  EXPECT_EQ(mouse[1].x, 0);
  EXPECT_EQ(mouse[1].buttons, 1);
  EXPECT_EQ(mouse[0].x, 320);
  EXPECT_EQ(mouse[0].y, 240);

  mouse.clear();
  ASSERT_TRUE(language::ReadMouseList("1,2;3,4,2", mouse, why)) << why;
  ASSERT_EQ(mouse.size(), 2u);
  EXPECT_EQ(mouse[1].buttons, 2);

  const struct {
    const char* list;
    const char* why;
  } bad[] = {{"1", "entry 1 (\"1\"): expected \"x,y[,buttons[,keys]]\""},
             {"1,2;3,x", "entry 2 (\"3,x\"): expected \"x,y[,buttons[,keys]]\""},
             {"1,2,3,up,4", "entry 1 (\"1,2,3,up,4\"): expected \"x,y[,buttons[,keys]]\""},
             {"1,2,0,warp", "entry 1 (\"1,2,0,warp\"): expected \"x,y[,buttons[,keys]]\""},
             {"1,2,0,256", "entry 1 (\"1,2,0,256\"): expected \"x,y[,buttons[,keys]]\""},
             {"", "no entries"}};
  for (const auto& c : bad) {
    mouse.clear();
    EXPECT_FALSE(language::ReadMouseList(c.list, mouse, why)) << c.list;
    EXPECT_EQ(why, c.why) << c.list;
  }
  // Keys by name, by letter or digit, and by scancode.
  mouse.clear();
  ASSERT_TRUE(language::ReadMouseList("1,2,0,Up space a 1 30", mouse, why)) << why;
  EXPECT_EQ(mouse[0].keys, (std::vector<int>{200, 57, 30, 2, 30}));
  mouse.clear();
  EXPECT_FALSE(language::ReadMouseFile("1, 2\n1, 2, 3,\n", mouse, why));
  EXPECT_EQ(why, "line 2: expected \"x, y[, buttons[, keys]]\"");
}

}  // namespace
