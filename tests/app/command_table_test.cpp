// The command table against the help document: a command that the menu shows has its entry
// there, under its caption.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/command_table.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace talvoren {
namespace {

// What stands between <tag> and </tag>, for every such element of the document.
std::vector<std::string> elementTexts(const std::string& html, const std::string& tag) {
  const std::string open = "<" + tag + ">";
  const std::string close = "</" + tag + ">";
  std::vector<std::string> texts;
  for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at)) {
    at += open.size();
    const std::size_t end = html.find(close, at);
    if (end == std::string::npos) break;
    texts.push_back(html.substr(at, end - at));
  }
  return texts;
}

// The caption as the user reads it, without the mark of the access letter.
std::string shownCaption(const char* caption) {
  std::string shown;
  for (const char* c = caption; *c != 0; ++c)
    if (*c != '&') shown += *c;
  return shown;
}

TEST(CommandTableTest, TheHelpDocumentNamesEveryMenuCommandInAHeadingATermOrInBold) {
  const std::string html = test::readFile(test::sourceDir() + "/data/Talvoren.html");
  std::vector<std::string> names;
  for (const char* tag : {"h2", "dt", "b"})
    for (std::string& text : elementTexts(html, tag))
      names.push_back(std::move(text));
  ASSERT_FALSE(names.empty());
  for (const Menu& menu : kMainMenu)
    for (const Command& command : menu.items) {
      if (command.handler == nullptr) continue;
      const std::string caption = shownCaption(command.caption);
      bool named = false;
      for (const std::string& name : names)
        named = named || name.find(caption) != std::string::npos;
      EXPECT_TRUE(named) << command.name << ": " << caption;
    }
}

}  // namespace
}  // namespace talvoren
