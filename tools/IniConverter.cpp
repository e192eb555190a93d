/*
 * Registers the "ini" converter, which reads a source whole, runs the checks over it and copies
 * the text unchanged into the output bytes. A file that cannot be opened, or one with any reported
 * problem, fails with the reason in `error` and leaves `bytes` untouched.
 */
#include "tools/ContentBuilder.h"
#include "tools/IniCheck.h"

#include <fstream>
#include <iterator>

// Ini files are packed as they are, once the checker finds nothing the game would misread.
void RegisterIniConverter(ContentBuilder& builder)
{
    builder.Register({"ini", ResourceType::Ini,
                      [](const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error) {
                          // Binary mode keeps line endings as they are in the file, so the checker
                          // sees, and the output holds, its exact bytes.
                          std::ifstream in(source.path, std::ios::binary);
                          if (!in) {
                              error = "cannot be read";
                              return false;
                          }
                          const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                          std::vector<std::string> problems = CheckIniText(source.path.string(), text);
                          // The UI rules add to the general ones, and both lists are joined before
                          // refusing, so the author sees all the problems in one build.
                          if (source.name == "UI") {
                              const std::vector<std::string> more = CheckUiIniText(source.path.string(), text);
                              problems.insert(problems.end(), more.begin(), more.end());
                          }
                          if (!problems.empty()) {
                              error = "refused by the ini checker:";
                              for (const std::string& problem : problems)
                                  error += "\n  " + problem;
                              return false;
                          }
                          bytes.assign(text.begin(), text.end());
                          return true;
                      }});
}
