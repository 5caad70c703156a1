#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <memory>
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

int RunPrefs(const CLI::App& cmd, const PrefsCall& call, const std::string& topPath) {
  if (call.words.empty()) return ReportWrongCall(cmd, "missing verb");
  const std::string& verbName = call.words[0];
  const Verb* verb = nullptr;
  for (const Verb& v : kVerbs) {
    if (verbName == v.name) verb = &v;
  }
  if (verb == nullptr) return ReportWrongCall(cmd, "unknown verb '" + verbName + "'");
  const size_t given = call.words.size() - 1;
  if (given < verb->arguments) return ReportWrongCall(cmd, verbName + ": missing argument");
  if (given > verb->arguments) {
    return ReportWrongCall(cmd, verbName + ": unexpected argument '" + call.words[verb->arguments + 1] + "'");
  }
  const bool isSet = verbName == "set";
  if (call.text && !isSet) return ReportWrongCall(cmd, "--text applies to set only");
  const std::string key = given > 0 ? call.words[1] : std::string();
  if (given > 0 && key.empty()) return ReportWrongCall(cmd, "empty key");

  // Everything about a set is checked before the store is touched, so a wrong call writes
  // nothing. A key the game knows keeps the game's type: a name that looks like a number is
  // still a name, and a counter never becomes text.
  bool storeText = call.text;
  int32_t number = 0;
  if (isSet) {
    const std::string& value = call.words[2];
    const keys::KeyInfo* info = keys::FindKey(key);
    if (info && info->type == eng::PrefsStore::Type::Text) storeText = true;
    const bool intKey = info && info->type == eng::PrefsStore::Type::Int;
    if (intKey && call.text) return ReportWrongCall(cmd, key + " holds an integer; --text does not apply");
    if (!storeText) {
      switch (ParseInt32(value, number)) {
        case NumberForm::Fits: break;
        case NumberForm::OutOfRange:
          return ReportWrongCall(cmd, "'" + value + "' is outside the 32-bit integer range (--text stores it as text)");
        case NumberForm::NotANumber:
          if (intKey) return ReportWrongCall(cmd, key + " holds an integer, not '" + value + "'");
          storeText = true;
      }
    }
  }

  const std::string path = DroplinePrefsPath(call.path.empty() ? topPath : call.path);
  // Looking opens the file read-only; nothing here creates a store except set, and nothing
  // ever moves one aside: that is the game's business.
  const bool look = verbName == "list" || verbName == "get";
  eng::ToolOpen opened = eng::OpenPrefsForTool(path, !look, isSet);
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
  std::unique_ptr<eng::PrefsStore>& store = opened.store;

  if (verbName == "list") {
    for (const auto& e : store->Entries()) {
      std::cout << EscapeForList(e.key) << '\t';
      if (e.type == eng::PrefsStore::Type::Int) {
        std::cout << "int\t" << e.intValue << '\n';
      } else {
        std::cout << "text\t" << EscapeForList(e.text) << '\n';
      }
    }
    return 0;
  }
  if (verbName == "get") {
    for (const auto& e : store->Entries()) {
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
  if (isSet) {
    if (storeText) {
      store->SetString(key, call.words[2]);
    } else {
      store->SetInt(key, number);
    }
  } else if (verbName == "delete") {
    store->DeleteKey(key);
  } else {
    store->DeleteAll();
  }
  if (std::string why; !store->Flush(&why)) {
    std::cerr << "dropline prefs: nothing was saved (" << why << ")\n";
    return 1;
  }
  return 0;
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
