// The messages that the file code of this library asks the window side to
// show. The library never shows anything: it returns a `Message`, the window
// looks the row up in the word tables in the current language and composes
// it with the path where the message needs one (ComposeFileMessage,
// ComposeAttributesMessage).
//
// The English and Russian texts below are the rows exactly as the word tables
// hold them; they are kept here so that the tables can be checked against
// them and so that tests can show what the user would read.
#pragma once

#include <string>
#include <string_view>

namespace records {

enum class Message {
  None,
  CantFindFile,         // "Can`t find the file" + ' "path"!'; the program ends
  IncorrectFile,        // "The incorrect file" + ' "path"!'; the program ends
  IncorrectAttributes,  // club files are not written for the rest of the run
  DiskWriteError,       // a club file could not be rewritten
  CantSaveHistory,      // a history file could not be written
  CantSaveOptions,      // the settings file could not be written
};

namespace text {
inline constexpr std::string_view kCantFindFile = "Can`t find the file";
inline constexpr std::string_view kIncorrectFile = "The incorrect file";
inline constexpr std::string_view kAttributesFile = "The file ";
inline constexpr std::string_view kAttributesIncorrect = " has incorrect attributes!";
inline constexpr std::string_view kAttributesWarning = "The work of the program will be incorrect!";
inline constexpr std::string_view kDiskWriteError = "Error of disk writing!";
inline constexpr std::string_view kDiskWriteErrorRu = "Ошибка записи на диск!";
inline constexpr std::string_view kCantSaveHistory = "Cann`t save history!";
inline constexpr std::string_view kCantSaveOptions = "Can`t save options!";
inline constexpr std::string_view kCantSaveOptionsRu = "Не могу сохранить опции!";
}  // namespace text

// The English text of a message (empty for None); paths are not included.
std::string_view EnglishText(Message message);

// `row` + ' "' + path + '"!' as the missing and damaged file messages read.
std::string ComposeFileMessage(std::string_view row, std::string_view path);

// 'The file "path" has incorrect attributes!' + line break + warning, from the
// three rows in the current language.
std::string ComposeAttributesMessage(std::string_view fileRow, std::string_view path,
                                     std::string_view incorrectRow, std::string_view warningRow);

}  // namespace records
