/*
 * Maps message codes to their English texts and joins text rows and a file path into one message.
 */
#include "records/messages.h"

namespace records {

std::string_view EnglishText(Message message) {
  switch (message) {
    case Message::None: return {};
    case Message::CantFindFile: return text::kCantFindFile;
    case Message::IncorrectFile: return text::kIncorrectFile;
    case Message::IncorrectAttributes: return text::kAttributesIncorrect;
    case Message::DiskWriteError: return text::kDiskWriteError;
    case Message::CantSaveHistory: return text::kCantSaveHistory;
    case Message::CantSaveOptions: return text::kCantSaveOptions;
  }
  // Reached only for a value outside the listed enumerators.
  return {};
}

// Example: row X and path p give X "p"!
std::string ComposeFileMessage(std::string_view row, std::string_view path) {
  std::string out(row);
  out += " \"";
  out += path;
  out += "\"!";
  return out;
}

std::string ComposeAttributesMessage(std::string_view fileRow, std::string_view path,
                                     std::string_view incorrectRow, std::string_view warningRow) {
  // Unlike ComposeFileMessage, there is no space before the quote, and the warning row follows a
  // line break.
  std::string out(fileRow);
  out += '"';
  out += path;
  out += '"';
  out += incorrectRow;
  out += '\n';
  out += warningRow;
  return out;
}

}  // namespace records
