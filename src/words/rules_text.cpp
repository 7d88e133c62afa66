/*
 * RulesSection walks the data one line at a time, dropping a trailing carriage return, until a
 * line equals the language's mark exactly. It then gathers the lines up to the next one that
 * starts with "@@ ", or to the end of the data, and returns them as trimmed UTF-8. RulesText asks
 * for the requested language and, when that comes back empty, for language 0.
 */
#include "words/rules_text.h"

namespace words {

extern const std::string_view kRulesData;

QString RulesSection(std::string_view data, int language) {
  // The comparison is exact, so for language 1 the mark "@@ 1" does not match a line reading "@@
  // 10".
  const std::string mark = "@@ " + std::to_string(language);
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    if (line != mark) continue;
    // The section runs to the next mark or the end of the data.
    std::size_t stop = pos;
    // Any line starting with "@@ " ends the section, whatever follows the blank.
    while (stop < data.size() && data.substr(stop, 3) != "@@ ") {
      const std::size_t next = data.find('\n', stop);
      stop = next == std::string_view::npos ? data.size() : next + 1;
    }
    const std::string_view section = pos < data.size() ? data.substr(pos, stop - pos) : std::string_view();
    return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())).trimmed();
  }
  return {};
}

QString RulesText(int language) {
  QString text = RulesSection(kRulesData, language);
  if (text.isEmpty() && language != 0) text = RulesSection(kRulesData, 0);
  return text;
}

}  // namespace words
