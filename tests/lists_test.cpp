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

// The manual page's tagged paragraphs in a part of it: the words of each `.B` line that follows `.TP`.
std::vector<std::string> tags(const std::string& part) {
  std::istringstream in(part);
  std::vector<std::string> out;
  std::string line;
  bool after_tp = false;
  while (std::getline(in, line)) {
    if (after_tp && line.rfind(".B ", 0) == 0) out.push_back(line.substr(3));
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
  // the submenu, in NEW >'s paragraph: each of its items in bold
  const std::string new_part = section(parts[0].text, ".B NEW >", ".TP");
  for (const std::string& label : labels(Menu::submenu))
    if (new_part.find(".B " + label + "\n") == std::string::npos)
      ADD_FAILURE() << "data/menu.1's paragraph on NEW > (MENUS) does not name \"" << label << "\" of submenu_items";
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
