// The lists people read, held to the program's: every item of the model's lists (menu_model.h) is named
// in the README's "Using the menus", in its menu's list of the manual page (data/menu.1) in the menu's
// order, and with its message in the page's list of messages; each failure names the item the text lacks
// and the list it belongs in. The messages come from the item table (items.h), which holds them to what
// a press writes.
#include "items.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace oracle;

using testkit::read_file;

// The text from the line `heading` to the next line that starts with `next` (or the end); "" if no
// line is `heading`.
std::string section(const std::string& text, const std::string& heading, const std::string& next) {
  std::istringstream in(text);
  std::string out, line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (inside && line.rfind(next, 0) == 0) break;
    if (inside) out += line + "\n";
    if (line == heading) inside = true;
  }
  return out;
}

// A roff request's arguments as roff splits them: at spaces, but not inside double quotes or after
// a backslash ("\ " a space, "\-" a minus).
std::vector<std::string> arguments(const std::string& rest) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '"') {
      quoted = !quoted, any = true;
    } else if (c == '\\' && i + 1 < rest.size()) {
      cur += rest[++i], any = true;
    } else if (c == ' ' && !quoted) {
      if (any) out.push_back(cur);
      cur.clear(), any = false;
    } else {
      cur += c, any = true;
    }
  }
  if (any) out.push_back(cur);
  return out;
}

// The words a line of roff sets in bold or italics: the whole of a .B or .I line, the bold and italic
// arguments of .BR, .RB, .IR, .RI, .BI and .IB (which alternate their fonts), each without the
// punctuation roff sets after it in roman.
std::vector<std::string> emphasised(const std::string& line) {
  static const char* const macros[] = {".B", ".I", ".BR", ".RB", ".IR", ".RI", ".BI", ".IB"};
  const std::size_t space = line.find(' ');
  const std::string macro = line.substr(0, space);
  if (std::find(std::begin(macros), std::end(macros), macro) == std::end(macros) || space == std::string::npos) return {};
  const std::vector<std::string> args = arguments(line.substr(space + 1));
  if (macro == ".B" || macro == ".I") {
    std::string all;
    for (const std::string& a : args) all += (all.empty() ? "" : " ") + a;
    return {all};
  }
  std::vector<std::string> out;
  for (std::size_t k = 0; k < args.size(); ++k)
    if (macro[1 + k % 2] != 'R') out.push_back(args[k]);
  return out;
}

// The names a part of the manual page sets in bold or italics, as a reader takes them: a run of them
// with commas or "or" in it names each, as ".B FILE, PROJECT or TEMPLATE" does.
std::vector<std::string> names_in(const std::string& part) {
  std::istringstream in(part);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line))
    for (std::string run : emphasised(line)) {
      for (const std::string& sep : {std::string(", "), std::string(" or "), std::string(" and ")})
        for (std::size_t at; (at = run.find(sep)) != std::string::npos;) run.replace(at, sep.size(), "\n");
      std::istringstream names(run);
      for (std::string name; std::getline(names, name);) {
        while (!name.empty() && std::string(",.;:").find(name.back()) != std::string::npos) name.pop_back();
        if (!name.empty()) out.push_back(name);
      }
    }
  return out;
}

// The manual page's tagged paragraphs in a part of it: the emphasised words of the line that follows
// each `.TP`.
std::vector<std::string> tags(const std::string& part) {
  std::istringstream in(part);
  std::vector<std::string> out;
  std::string line;
  bool after_tp = false;
  while (std::getline(in, line)) {
    if (after_tp) {
      const std::vector<std::string> e = emphasised(line);
      if (!e.empty()) out.push_back(e.front());
    }
    after_tp = line == ".TP";
  }
  return out;
}

// The text between \(dq and \(dq on the line after `.B tag`, roff's escapes undone: "" if none.
std::string quoted_after(const std::string& part, const std::string& tag) {
  const std::size_t at = part.find("\n.B " + tag + "\n");
  if (at == std::string::npos) return "";
  const std::size_t from = part.find('\n', at + 1) + 1;
  const std::string line = part.substr(from, part.find('\n', from) - from);
  const std::size_t open = line.find("\\(dq"), close = line.rfind("\\(dq");
  if (open == std::string::npos || close == open) return "";
  const std::string raw = line.substr(open + 4, close - open - 4);
  std::string out;
  bool in_quotes = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '"') {
      in_quotes = !in_quotes;  // an argument with spaces in it
    } else if (raw[i] == '\\' && i + 1 < raw.size()) {
      out += raw[++i];  // "\ " a space, "\-" a minus
    } else if (raw[i] != ' ' || in_quotes) {
      out += raw[i];  // outside quotes a space only separates the arguments
    }
  }
  return out;
}

// A message as the reader sees it: without the line feeds around it.
std::string shown(const char* message) {
  std::string m = message;
  while (!m.empty() && m.front() == '\n') m.erase(0, 1);
  while (!m.empty() && m.back() == '\n') m.pop_back();
  return m;
}

std::string list_of(Menu m) {
  return m == Menu::file ? "file_menu_items" : m == Menu::edit ? "edit_menu_items" : "submenu_items";
}

// The labels of a menu's items, top to bottom, as the model lists them.
std::vector<std::string> labels(Menu m) {
  std::vector<std::string> out;
  auto add = [&](const auto& list) {
    for (const Cell* c : list) out.push_back(c->text);
  };
  if (m == Menu::file) add(file_menu_items);
  if (m == Menu::edit) add(edit_menu_items);
  if (m == Menu::submenu) add(submenu_items);
  return out;
}

const std::string readme = read_file(MENU_SOURCE_DIR "/README.md");
const std::string page = read_file(MENU_SOURCE_DIR "/data/menu.1");

TEST(ListsTest, TheReadmeNamesEveryItem) {
  const std::string using_them = section(readme, "## Using the menus", "## ");
  ASSERT_FALSE(using_them.empty()) << "README.md has no section \"## Using the menus\"";
  for (Menu m : {Menu::file, Menu::submenu, Menu::edit})
    for (const std::string& label : labels(m))
      if (using_them.find('"' + label + '"') == std::string::npos)
        ADD_FAILURE() << "README.md's \"Using the menus\" does not name \"" << label << "\" of " << list_of(m)
                      << ": say there what it does";
}

// The README's first sentence names every item, each menu's in its order: the File items after
// "FILE", the submenu's after "NEW >" once more, the Edit items after "EDIT".
TEST(ListsTest, TheReadmesFirstSentenceNamesEveryItemInItsMenusOrder) {
  const std::size_t title = readme.find("\n\n");
  ASSERT_NE(title, std::string::npos) << "README.md has no paragraph after its title";
  std::string sentence;
  bool quoted = false;
  for (std::size_t i = title + 2; i < readme.size(); ++i) {
    const char c = readme[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '.' && (i + 1 == readme.size() || readme[i + 1] == ' ' || readme[i + 1] == '\n')) break;
    sentence += c;
  }
  struct Order {
    Menu menu;
    std::string after;  // the quoted name its items follow
  };
  for (const Order& o : {Order{Menu::file, "FILE"}, Order{Menu::submenu, "NEW >"}, Order{Menu::edit, "EDIT"}}) {
    std::size_t at = sentence.find('"' + o.after + '"');
    if (o.menu == Menu::submenu && at != std::string::npos) at = sentence.find('"' + o.after + '"', at + 1);
    ASSERT_NE(at, std::string::npos) << "README.md's first sentence does not name \"" << o.after << "\" before "
                                     << list_of(o.menu) << ": " << sentence;
    for (const std::string& label : labels(o.menu)) {
      const std::size_t next = sentence.find('"' + label + '"', at + 1);
      if (next == std::string::npos) {
        ADD_FAILURE() << "README.md's first sentence does not name \"" << label << "\" of " << list_of(o.menu)
                      << " after \"" << o.after << "\" and the items above it, in the menu's order: " << sentence;
        continue;
      }
      at = next;
    }
  }
}

TEST(ListsTest, TheManualPageListsEveryMenuInItsOrder) {
  const std::string menus = section(page, ".SH MENUS", ".SH ");
  ASSERT_FALSE(menus.empty()) << "data/menu.1 has no section MENUS";
  struct Part {
    Menu menu;
    std::string text;  // what of the section lists that menu
  };
  const Part parts[] = {{Menu::file, section(menus, ".SS FILE", ".SS ")},
                        {Menu::edit, section(menus, ".SS EDIT", ".SS ")}};
  for (const Part& p : parts) {
    const std::vector<std::string> want = labels(p.menu);
    const std::vector<std::string> listed = tags(p.text);
    for (const std::string& w : want)
      if (std::find(listed.begin(), listed.end(), w) == listed.end())
        ADD_FAILURE() << "data/menu.1's list of the " << (p.menu == Menu::file ? "FILE" : "EDIT")
                      << " menu (MENUS) does not name \"" << w << "\" of " << list_of(p.menu)
                      << ": add a tagged paragraph for it in its place";
    EXPECT_EQ(listed, want) << "data/menu.1's list of the " << (p.menu == Menu::file ? "FILE" : "EDIT")
                            << " menu (MENUS), top to bottom, against " << list_of(p.menu);
  }
  // the submenu, in NEW >'s paragraph: each of its items in bold or italics, as roff sets them
  const std::string new_part = section(parts[0].text, ".B NEW >", ".TP");
  const std::vector<std::string> named = names_in(new_part);
  for (const std::string& label : labels(Menu::submenu))
    if (std::find(named.begin(), named.end(), label) == named.end())
      ADD_FAILURE() << "data/menu.1's paragraph on NEW > (MENUS) does not name \"" << label << "\" of submenu_items "
                    << "in bold or italics";
}

TEST(ListsTest, TheManualPageListsEveryMessage) {
  const std::string output = section(page, ".SH OUTPUT", ".SH ");
  ASSERT_FALSE(output.empty()) << "data/menu.1 has no section OUTPUT";
  std::vector<std::string> want;
  for (const Item& i : items)
    if (*i.message != '\0') want.push_back(item_name(i));
  const std::vector<std::string> listed = tags(output);
  for (const Item& i : items) {
    if (*i.message == '\0') continue;
    const std::string name = item_name(i);
    if (std::find(listed.begin(), listed.end(), name) == listed.end()) {
      ADD_FAILURE() << "data/menu.1's list of messages (OUTPUT) does not name \"" << name << "\" of " << list_of(i.menu)
                    << ": add a tagged paragraph with its message, \"" << shown(i.message) << '"';
      continue;
    }
    EXPECT_EQ(quoted_after(output, name), shown(i.message))
        << "the message data/menu.1 (OUTPUT) gives for \"" << name << "\", between its quotes";
  }
  EXPECT_EQ(listed, want) << "data/menu.1's list of messages (OUTPUT), against the menus top to bottom";
}

}  // namespace
