#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "app/cli/cli.h"
#include "engine/services/prefs_store.h"
#include "game/prefs_keys.h"

namespace dropline {

namespace {

struct PrefsCall {
  std::string path;
  bool text = false;
  std::vector<std::string> words;  // verb and its arguments
};

enum class NumberForm { NotANumber, Fits, OutOfRange };

// "-?[0-9]+" is an integer; one that does not fit 32 bits is a mistake, not a text.
NumberForm ParseInt32(const std::string& s, int32_t& out) {
  const size_t digits = !s.empty() && s[0] == '-' ? 1 : 0;
  if (digits == s.size()) return NumberForm::NotANumber;
  for (size_t i = digits; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return NumberForm::NotANumber;
  }
  const auto result = std::from_chars(s.data(), s.data() + s.size(), out);
  return result.ec == std::errc() ? NumberForm::Fits : NumberForm::OutOfRange;
}

// One entry per line, so the characters that would break a line or a column are escaped.
std::string EscapeForList(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

struct Verb {
  const char* name;
  size_t arguments;
};
constexpr Verb kVerbs[] = {{"list", 0}, {"get", 1}, {"set", 2}, {"delete", 1}, {"reset", 0}};

// What a checked call does: its verb, its key, and for set the value as it is stored.
struct Plan {
  const Verb* verb = nullptr;
  std::string key;
  bool storeText = false;
  int32_t number = 0;
  bool Is(const char* name) const { return std::string_view(verb->name) == name; }
};

// The verb and the number of its arguments; 0, or the exit code of a wrong call.
int CheckWords(const CLI::App& cmd, const PrefsCall& call, Plan& plan) {
  if (call.words.empty()) return ReportWrongCall(cmd, "missing verb");
  const std::string& verbName = call.words[0];
  for (const Verb& v : kVerbs) {
    if (verbName == v.name) plan.verb = &v;
  }
  if (plan.verb == nullptr) return ReportWrongCall(cmd, "unknown verb '" + verbName + "'");
  const size_t given = call.words.size() - 1;
  if (given < plan.verb->arguments) return ReportWrongCall(cmd, verbName + ": missing argument");
  if (given > plan.verb->arguments) {
    return ReportWrongCall(cmd, verbName + ": unexpected argument '" + call.words[plan.verb->arguments + 1] + "'");
  }
  if (call.text && !plan.Is("set")) return ReportWrongCall(cmd, "--text applies to set only");
  plan.key = given > 0 ? call.words[1] : std::string();
  if (given > 0 && plan.key.empty()) return ReportWrongCall(cmd, "empty key");
  return 0;
}

// Everything about a set is checked before the store is touched, so a wrong call writes nothing.
// A key the game knows keeps the game's type: a name that looks like a number is still a name,
// and a counter never becomes text.
int CheckValue(const CLI::App& cmd, const PrefsCall& call, Plan& plan) {
  plan.storeText = call.text;
  if (!plan.Is("set")) return 0;
  const std::string& key = plan.key;
  const std::string& value = call.words[2];
  const keys::KeyInfo* info = keys::FindKey(key);
  if (info && info->type == eng::PrefsStore::Type::Text) plan.storeText = true;
  const bool intKey = info && info->type == eng::PrefsStore::Type::Int;
  if (intKey && call.text) return ReportWrongCall(cmd, key + " holds an integer; --text does not apply");
  if (plan.storeText) return 0;
  switch (ParseInt32(value, plan.number)) {
    case NumberForm::Fits: break;
    case NumberForm::OutOfRange:
      return ReportWrongCall(cmd, "'" + value + "' is outside the 32-bit integer range (--text stores it as text)");
    case NumberForm::NotANumber:
      if (intKey) return ReportWrongCall(cmd, key + " holds an integer, not '" + value + "'");
      plan.storeText = true;
  }
  return 0;
}

// Looking opens the file read-only; nothing here creates a store except set, and nothing ever
// moves one aside: that is the game's business. -1 when the store is open, else the exit code.
int OpenStore(const std::string& path, const Plan& plan, eng::ToolOpen& opened) {
  const bool look = plan.Is("list") || plan.Is("get");
  opened = eng::OpenPrefsForTool(path, !look, plan.Is("set"));
  switch (opened.status) {
    case eng::ToolOpen::Status::Ok: break;
    case eng::ToolOpen::Status::Missing:
      if (!look) return 0;  // nothing to delete or clear
      break;
    case eng::ToolOpen::Status::Locked:
      std::cerr << "dropline prefs: the store is locked by another program (" << path << ")\n";
      return 1;
    case eng::ToolOpen::Status::NotAStore:
      std::cerr << "dropline prefs: " << path << " is not a Dropline store (" << opened.reason << ")\n";
      return 1;
    case eng::ToolOpen::Status::Failed:
      std::cerr << "dropline prefs: " << path << " cannot be opened (" << opened.reason << ")\n";
      return 1;
  }
  return -1;
}

int List(eng::PrefsStore& store) {
  for (const auto& e : store.Entries()) {
    std::cout << EscapeForList(e.key) << '\t';
    if (e.type == eng::PrefsStore::Type::Int) {
      std::cout << "int\t" << e.intValue << '\n';
    } else {
      std::cout << "text\t" << EscapeForList(e.text) << '\n';
    }
  }
  return 0;
}

int Get(eng::PrefsStore& store, const std::string& key) {
  for (const auto& e : store.Entries()) {
    if (e.key != key) continue;
    if (e.type == eng::PrefsStore::Type::Int) {
      std::cout << e.intValue << '\n';
    } else {
      std::cout << e.text << '\n';
    }
    return 0;
  }
  std::cerr << "dropline prefs: no key '" << key << "'\n";
  return 1;
}

// set, delete or reset, saved at once.
int Change(eng::PrefsStore& store, const PrefsCall& call, const Plan& plan) {
  if (plan.Is("set")) {
    if (plan.storeText) {
      store.SetString(plan.key, call.words[2]);
    } else {
      store.SetInt(plan.key, plan.number);
    }
  } else if (plan.Is("delete")) {
    store.DeleteKey(plan.key);
  } else {
    store.DeleteAll();
  }
  if (std::string why; !store.Flush(&why)) {
    std::cerr << "dropline prefs: nothing was saved (" << why << ")\n";
    return 1;
  }
  return 0;
}

int RunPrefs(const CLI::App& cmd, const PrefsCall& call, const std::string& topPath) {
  Plan plan;
  if (const int wrong = CheckWords(cmd, call, plan)) return wrong;
  if (const int wrong = CheckValue(cmd, call, plan)) return wrong;
  const std::string path = DroplinePrefsPath(call.path.empty() ? topPath : call.path);
  eng::ToolOpen opened;
  if (const int code = OpenStore(path, plan, opened); code >= 0) return code;
  eng::PrefsStore& store = *opened.store;
  if (plan.Is("list")) return List(store);
  if (plan.Is("get")) return Get(store, plan.key);
  return Change(store, call, plan);
}

}  // namespace

void AddPrefsCommand(CLI::App& app, int& exitCode) {
  auto call = std::make_shared<PrefsCall>();
  CLI::App* cmd = app.add_subcommand("prefs", "Look at or change the saved progress");
  cmd->footer("usage: dropline prefs [--prefs PATH] list | get KEY | set [--text] KEY VALUE | delete KEY | reset");
  cmd->add_option("--prefs", call->path, "Preference store file (as for dropline --prefs)")->type_name("PATH");
  cmd->add_flag("--text", call->text, "set: store VALUE as text even if it reads as an integer");
  cmd->add_option(
      "VERB", call->words,
      "list | get KEY | set KEY VALUE | delete KEY | reset (a VALUE starting with - needs -- before the verb)");
  const CLI::Option* topPath = app.get_option_no_throw("--prefs");
  cmd->callback([cmd, call, topPath, &exitCode] {
    const std::string top = topPath && topPath->count() > 0 ? topPath->results().front() : std::string();
    exitCode = RunPrefs(*cmd, *call, top);
  });
}

}  // namespace dropline
