#include "records/messages.h"

namespace records {

std::string_view EnglishText(Message message) {
  switch (message) {
    case Message::None: return {};
    case Message::CantFindFile: return text::CantFindFile;
    case Message::IncorrectFile: return text::IncorrectFile;
    case Message::IncorrectAttributes: return text::AttributesIncorrect;
    case Message::DiskWriteError: return text::DiskWriteError;
    case Message::CantSaveHistory: return text::CantSaveHistory;
    case Message::CantSaveOptions: return text::CantSaveOptions;
  }
  return {};
}

std::string ComposeFileMessage(std::string_view row, std::string_view path) {
  std::string out(row);
  out += " \"";
  out += path;
  out += "\"!";
  return out;
}

std::string ComposeAttributesMessage(std::string_view fileRow, std::string_view path,
                                     std::string_view incorrectRow, std::string_view warningRow) {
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
