#include "ScanTestSupport.h"

#include "platform/Charset1252.h"

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string RenderedAsText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    AppendLineAsUtf8(text, line);
    text += '\n';
  }
  return text;
}
